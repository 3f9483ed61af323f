// driver.cpp - the scenario commands against a running device: each action gives its input and
// waits for idle; each expectation compares one piece of device state and says what it found.
#include "driver.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "controls/edit_control.h"
#include "device_view.h"
#include "dialog/dialog.h"
#include "gfx/look.h"
#include "runtime/kernel.h"
#include "registry/registry.h"
#include "registry/text.h"
#include "shell/shell.h"
#include "start_entries.h"

#include "renderer/renderer.h"
#include "text/utf.h"

namespace pocket::driver {

using kernel::Window;
using namespace script;

namespace {

StepResult ok(std::string message) {
    return StepResult{true, std::move(message)};
}
StepResult fail(std::string message) {
    return StepResult{false, std::move(message)};
}
StepResult lost(const std::string& error) {
    return StepResult{false, "the device did not settle: " + error, true};
}

kernel::WindowManager& windows() {
    return kernel::kernel().windows;
}

std::string windowName(const Window* w) {
    if (w == nullptr) {
        return "nothing";
    }
    std::string out = w->id != 0 && w->isChild() ? "#" + std::to_string(w->id) : "a window";
    if (!w->text.empty()) {
        out += " " + shownText(w->text);
    }
    return out;
}

script::FoundValue found(const registry::Value& v) {
    return script::FoundValue{v.type, v.data};
}

} // namespace

// One command: the visitor over the command variant.
struct Driver::Runner {
    Driver& d;
    HWND context = nullptr; // `in "title"`: the dialog commands address instead of the top one

    Device& device() { return d.device_; }

    StepResult idle(std::string done) {
        if (!device().waitIdle()) {
            return lost(device().error());
        }
        return ok(std::move(done));
    }

    Window* dialog() {
        if (context != nullptr) {
            return windows().find(context);
        }
        return topDialog();
    }

    // The control a command names, or why there is none.
    Window* control(const Target& target, std::string& error) {
        Window* dlg = dialog();
        if (dlg == nullptr) {
            error = "no dialog is shown";
            return nullptr;
        }
        ControlLookup found = findControl(*dlg, target);
        error = found.error;
        return found.control;
    }

    StepResult tapAt(int x, int y, std::string done) {
        if (!device().tap(x, y)) {
            return lost(device().error());
        }
        return ok(std::move(done));
    }

    StepResult press(int vk, bool shift, bool ctrl) {
        auto step = [&](bool down, int key) {
            if (down) {
                device().keyDown(key);
            } else {
                device().keyUp(key);
            }
            return device().waitIdle();
        };
        bool settled = (!ctrl || step(true, VK_CONTROL)) && (!shift || step(true, VK_SHIFT)) &&
                       step(true, vk) && step(false, vk) && (!shift || step(false, VK_SHIFT)) &&
                       (!ctrl || step(false, VK_CONTROL));
        if (!settled) {
            return lost(device().error());
        }
        return ok("");
    }

    StepResult operator()(const Start& c) {
        std::u16string commandLine;
        for (size_t i = 0; i < c.args.size(); ++i) {
            commandLine += (i > 0 ? u" " : u"") + c.args[i];
        }
        auto id = device().start(c.name, commandLine);
        if (!id) {
            return fail("there is no program " + shownText(c.name));
        }
        return idle("started " + text::utf16ToUtf8(c.name) + " as process " + std::to_string(*id));
    }

    // As the window's Start menu starts it: the entry's program, found by the entry's label.
    StepResult operator()(const StartFromMenu& c) {
        const std::vector<StartEntry> entries = devicePrograms();
        std::string labels;
        for (const StartEntry& e : entries) {
            if (e.label == c.label) {
                auto id = device().start(e.program);
                if (!id) {
                    return fail("the Start menu's " + shownText(c.label) + " starts " +
                                shownText(e.program) + ", which is not on the device");
                }
                return idle("started " + text::utf16ToUtf8(e.program) +
                            " from the Start menu as process " + std::to_string(*id));
            }
            labels += (labels.empty() ? "" : ", ") + shownText(e.label);
        }
        return fail("the Start menu has no " + shownText(c.label) + "; it has " +
                    (labels.empty() ? std::string("nothing") : labels));
    }

    // Running: any process of that name still runs (a second instance that gave way does not
    // hide the first); exited looks at the last start of the name.
    StepResult operator()(const ExpectRunning& c) {
        const kernel::Process* last = lastProcessNamed(c.name);
        if (last == nullptr) {
            return fail("found no start of " + text::utf16ToUtf8(c.name));
        }
        for (const auto& p : kernel::kernel().processes) {
            if (p->running && sameProgramName(p->name, c.name)) {
                return ok(text::utf16ToUtf8(c.name) + " is running");
            }
        }
        return fail("found it ended with exit code " + std::to_string(last->exitCode));
    }

    StepResult operator()(const ExpectExited& c) {
        const kernel::Process* p = lastProcessNamed(c.name);
        if (p == nullptr) {
            return fail("found no start of " + text::utf16ToUtf8(c.name));
        }
        if (p->running) {
            return fail("found it still running");
        }
        if (static_cast<uint32_t>(p->exitCode) != c.code) {
            return fail("found exit code " + std::to_string(static_cast<uint32_t>(p->exitCode)));
        }
        return ok(text::utf16ToUtf8(c.name) + " ended with exit code " + std::to_string(c.code));
    }

    StepResult operator()(const Tap& c) {
        std::string error;
        Window* w = control(c.target, error);
        if (w == nullptr) {
            return fail(error);
        }
        POINT p = centreOf(*w);
        return tapAt(p.x, p.y,
                     "tapped " + describeTarget(c.target) + " at " + std::to_string(p.x) + ", " +
                         std::to_string(p.y));
    }

    static POINT middle(const RECT& r) {
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    StepResult operator()(const TapFrame& c) {
        if (c.part == TapFrame::Part::Ok) {
            // Shown for the active window when it is a dialog that asked for it.
            Window* active = windows().find(windows().active());
            dialog::DialogState* state =
                active != nullptr ? dialog::dialogOf(active->handle) : nullptr;
            if (state == nullptr || !state->doneButton) {
                return fail("the navigation bar shows no ok (the active window is " +
                            windowName(active) + ")");
            }
            gfx::Rect r = gfx::layoutNavigationBar(true).ok;
            POINT p = middle(RECT{r.left, r.top, r.right, r.bottom});
            return tapAt(p.x, p.y, "tapped the navigation bar's ok");
        }
        Window* dlg = dialog();
        if (dlg == nullptr) {
            return fail("no dialog is shown");
        }
        RECT box = dialog::closeBoxRect(*dlg);
        if (box.right <= box.left) {
            return fail(windowName(dlg) + " has no caption with a close box");
        }
        if (c.part == TapFrame::Part::Close) {
            POINT p = middle(box);
            return tapAt(p.x, p.y, "tapped the close box of " + windowName(dlg));
        }
        // The caption between the frame and the close box.
        RECT r = windows().screenRect(*dlg);
        int frame = kernel::WindowManager::nonClientInsets(*dlg).left;
        POINT p = middle(RECT{r.left + frame, box.top, box.left, box.bottom});
        return tapAt(p.x, p.y, "tapped the caption of " + windowName(dlg));
    }

    // A point of the screen, or of the control `within` names, counted from its top left corner;
    // a tap or the start of a drag must be on the control (a drag may end past it).
    std::optional<POINT> pointOf(const std::optional<Target>& within, int x, int y,
                                 std::string& error, bool onControl = true) {
        if (!within) {
            return POINT{x, y};
        }
        Window* w = control(*within, error);
        if (w == nullptr) {
            return std::nullopt;
        }
        RECT r = windows().screenRect(*w);
        POINT p{r.left + x, r.top + y};
        if (onControl && (p.x >= r.right || p.y >= r.bottom)) {
            error = "the point " + std::to_string(x) + ", " + std::to_string(y) + " is outside " +
                    describeTarget(*within) + " (" + std::to_string(r.right - r.left) + " x " +
                    std::to_string(r.bottom - r.top) + ")";
            return std::nullopt;
        }
        return p;
    }

    StepResult operator()(const TapAt& c) {
        std::string error;
        std::optional<POINT> p = pointOf(c.within, c.x, c.y, error);
        if (!p) {
            return fail(error);
        }
        return tapAt(p->x, p->y, "tapped " + std::to_string(p->x) + ", " + std::to_string(p->y));
    }

    StepResult operator()(const Drag& c) {
        std::string error;
        std::optional<POINT> from = pointOf(c.within, c.x1, c.y1, error);
        std::optional<POINT> to = from ? pointOf(c.within, c.x2, c.y2, error, false) : std::nullopt;
        if (!to) {
            return fail(error);
        }
        if (!device().drag(from->x, from->y, to->x, to->y)) {
            return lost(device().error());
        }
        return ok("dragged from " + std::to_string(from->x) + ", " + std::to_string(from->y) +
                  " to " + std::to_string(to->x) + ", " + std::to_string(to->y));
    }

    StepResult operator()(const Wheel& c) {
        device().wheel(c.x, c.y, c.notches);
        return idle("turned the wheel " + std::to_string(c.notches) + " at " + std::to_string(c.x) +
                    ", " + std::to_string(c.y));
    }

    // Closes whatever pop-up a failed menu command left open, as a person would.
    // Escape closes one level of an open menu at a time.
    void closeMenus() {
        for (int level = 0; level < resources::kMaxMenuDepth && !openPopupMenus().empty();
             ++level) {
            device().keyDown(VK_ESCAPE);
            device().keyUp(VK_ESCAPE);
            device().waitIdle();
        }
    }

    StepResult operator()(const Menu& c) {
        Window* bar = shell::visibleMenuBar();
        shell::MenuBarState* state = bar != nullptr ? shell::menuBarOf(*bar) : nullptr;
        if (state == nullptr) {
            return fail("no menu bar is shown");
        }
        std::vector<gfx::Rect> rects = shell::menuBarButtonRects(*state);
        int button = -1;
        for (size_t i = 0; i < state->buttons.size() && i < rects.size(); ++i) {
            if (gfx::withoutMnemonics(state->buttons[i].caption) == c.button) {
                button = static_cast<int>(i);
                break;
            }
        }
        if (button < 0) {
            std::string found;
            for (const auto& b : state->buttons) {
                found += " " + shownText(gfx::withoutMnemonics(b.caption));
            }
            return fail("the menu bar has no button " + shownText(c.button) + "; it has" +
                        (found.empty() ? " none" : found));
        }
        const gfx::Rect& r = rects[static_cast<size_t>(button)];
        StepResult step = tapAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, "");
        if (!step.ok) {
            return step;
        }
        for (const std::u16string& name : c.items) {
            std::vector<Window*> popups = openPopupMenus();
            if (popups.empty()) {
                return fail("no pop-up menu is open to pick " + shownText(name) + " from");
            }
            Window* popup = popups.front();
            shell::PopupMenuState* menu = shell::popupMenuOf(*popup);
            int index = -1;
            std::string found;
            for (size_t i = 0; i < menu->texts.size() && i < menu->look.size(); ++i) {
                std::u16string shown = gfx::withoutMnemonics(menu->texts[i]);
                if (auto tab = shown.find(u'\t'); tab != std::u16string::npos) {
                    shown.resize(tab);
                }
                if (menu->look[i].separator) {
                    continue;
                }
                if (shown == name && index < 0) {
                    index = static_cast<int>(i);
                }
                found += " " + shownText(shown);
            }
            if (index < 0) {
                closeMenus();
                return fail("the menu has no item " + shownText(name) + "; it has" + found);
            }
            RECT pr = windows().screenRect(*popup);
            gfx::Rect item =
                gfx::popupMenuItemRect(gfx::Rect{pr.left, pr.top, pr.right, pr.bottom}, menu->look,
                                       static_cast<size_t>(index), gfx::standardFonts());
            step = tapAt((item.left + item.right) / 2, (item.top + item.bottom) / 2, "");
            if (!step.ok) {
                return step;
            }
        }
        std::string done = "picked " + shownText(c.button);
        for (const auto& name : c.items) {
            done += " > " + shownText(name);
        }
        return ok(done);
    }

    StepResult operator()(const Type& c) {
        const std::u16string& t = c.text;
        for (size_t i = 0; i < t.size(); ++i) {
            char16_t ch = t[i];
            StepResult step = ok("");
            if (ch == u'\r' || ch == u'\n') {
                if (ch == u'\r' && i + 1 < t.size() && t[i + 1] == u'\n') {
                    ++i;
                }
                step = press(VK_RETURN, false, false);
            } else if (ch >= u'a' && ch <= u'z') {
                step = press(ch - u'a' + 'A', false, false);
            } else if (ch >= u'A' && ch <= u'Z') {
                step = press(ch, true, false);
            } else if (ch >= u'0' && ch <= u'9') {
                step = press(ch, false, false);
            } else if (ch == u' ') {
                step = press(VK_SPACE, false, false);
            } else {
                device().character(ch);
                if (!device().waitIdle()) {
                    step = lost(device().error());
                }
            }
            if (!step.ok) {
                return step;
            }
        }
        return ok("typed " + shownText(t));
    }

    StepResult operator()(const Key& c) {
        StepResult step = press(static_cast<int>(c.vk), c.shift, c.ctrl);
        if (step.ok) {
            step.message = "pressed key " + std::to_string(c.vk);
        }
        return step;
    }

    StepResult operator()(const Select& c) {
        std::string error;
        Window* w = control(c.target, error);
        if (w == nullptr) {
            return fail(error);
        }
        SendMessageW(w->handle, EM_SETSEL, static_cast<WPARAM>(c.start),
                     static_cast<LPARAM>(c.end));
        return idle("selected " + std::to_string(c.start) + " to " + std::to_string(c.end) +
                    " of " + describeTarget(c.target));
    }

    StepResult operator()(const AppButton& c) {
        device().pressAppButton(c.button);
        return idle("pressed hardware button " + std::to_string(c.button));
    }

    StepResult operator()(const SetClipboard& c) {
        device().setClipboard(c.text);
        return ok("the clipboard holds " + shownText(c.text));
    }

    StepResult operator()(const EmptyClipboard&) {
        device().setClipboard(std::nullopt);
        return ok("the clipboard is empty");
    }

    StepResult operator()(const ExpectClipboard& c) {
        auto text = device().clipboard();
        if (!text) {
            return fail("found the clipboard empty");
        }
        if (*text != c.text) {
            return fail("found " + shownText(*text) + textDifference(c.text, *text));
        }
        return ok("the clipboard holds " + shownText(c.text));
    }

    StepResult saveHive(std::string done) {
        if (auto failure = device().registry().save()) {
            return fail("the registry could not be saved: " + *failure);
        }
        return ok(std::move(done));
    }

    StepResult operator()(const RegSet& c) {
        registry::Hive& hive = device().registry();
        bool set = false;
        switch (c.value.type) {
        case RegValue::Type::Sz:
            set = hive.setString(c.key, c.name, c.value.sz);
            break;
        case RegValue::Type::Dword:
            set = hive.setDword(c.key, c.name, c.value.dword);
            break;
        case RegValue::Type::Binary:
            set = hive.setValue(c.key, c.name, REG_BINARY, c.value.binary);
            break;
        }
        if (!set) {
            return fail("the registry refused the value");
        }
        return saveHive("set " + text::utf16ToUtf8(c.name));
    }

    StepResult operator()(const RegDelete& c) {
        registry::Hive& hive = device().registry();
        // Deleting what is not there is no failure: scenarios clear the key before they begin.
        if (c.name) {
            hive.deleteValue(c.key, *c.name);
        } else {
            hive.deleteKey(c.key);
        }
        return saveHive("deleted");
    }

    StepResult operator()(const ExpectReg& c) {
        auto value = device().registry().getValue(c.key, c.name);
        script::Verdict verdict = judgeReg(c, value ? std::optional(found(*value)) : std::nullopt);
        return StepResult{verdict.held, std::move(verdict.message)};
    }

    StepResult operator()(const ExpectWindow& c) {
        if (c.state == ExpectWindow::State::Foreground) {
            Window* active = windows().find(windows().active());
            if (active == nullptr) {
                return fail("found no active window");
            }
            if (active->text != c.title) {
                return fail("found " + shownText(active->text) + " in front");
            }
            return ok(shownText(c.title) + " is in front");
        }
        std::vector<Window*> titled = topLevelTitled(c.title);
        bool anyVisible =
            std::any_of(titled.begin(), titled.end(), [](Window* w) { return w->visible(); });
        script::Verdict verdict = judgeWindows(c, titled.size(), anyVisible);
        return StepResult{verdict.held, std::move(verdict.message)};
    }

    StepResult operator()(const ExpectText& c) {
        std::string error;
        Window* w = control(c.target, error);
        if (w == nullptr) {
            return fail(error);
        }
        controls::EditControlState* edit = controls::editOf(*w);
        std::u16string text = edit != nullptr ? edit->model.text : w->text;
        if (text != c.text) {
            return fail("found " + shownText(text) + textDifference(c.text, text));
        }
        return ok(describeTarget(c.target) + " shows " + shownText(text));
    }

    StepResult operator()(const ExpectSelection& c) {
        std::string error;
        Window* w = control(c.target, error);
        if (w == nullptr) {
            return fail(error);
        }
        controls::EditControlState* edit = controls::editOf(*w);
        if (edit == nullptr) {
            return fail(describeTarget(c.target) + " is not an edit box");
        }
        edit::Selection sel = edit::getSel(edit->model);
        if (sel.start != static_cast<size_t>(c.start) || sel.end != static_cast<size_t>(c.end)) {
            return fail("found " + std::to_string(sel.start) + " " + std::to_string(sel.end));
        }
        return ok("the selection is " + std::to_string(sel.start) + " to " +
                  std::to_string(sel.end));
    }

    StepResult operator()(const ExpectLaunched& c) {
        d.collectLaunches();
        std::string found;
        for (Driver::Launch& launch : d.launches_) {
            if (sameProgramName(launch.name, c.name) && launch.commandLine == c.commandLine &&
                !launch.matched) {
                launch.matched = true;
                return ok(text::utf16ToUtf8(launch.name) + " was started with " +
                          shownText(launch.commandLine));
            }
            found +=
                " " + text::utf16ToUtf8(launch.name) + " " + shownText(launch.commandLine) + ";";
        }
        std::string lost;
        if (d.launchesLost_ != 0) {
            lost = " (" + std::to_string(d.launchesLost_) +
                   " starts left the device's record before they were seen)";
        }
        return fail("found no further start of it" +
                    (found.empty() ? std::string() : " (starts:" + found + ")") + lost);
    }

    StepResult operator()(const ExpectControl& c) {
        std::string error;
        Window* w = control(c.target, error);
        if (w == nullptr) {
            return fail(error);
        }
        switch (c.state) {
        case ExpectControl::State::Focus:
            if (windows().focus() != w->handle) {
                return fail("found the focus on " + windowName(windows().find(windows().focus())));
            }
            return ok(describeTarget(c.target) + " has the focus");
        case ExpectControl::State::Enabled:
            if (!w->enabled()) {
                return fail("found it disabled");
            }
            return ok(describeTarget(c.target) + " is enabled");
        default:
            if (w->enabled()) {
                return fail("found it enabled");
            }
            return ok(describeTarget(c.target) + " is disabled");
        }
    }

    StepResult operator()(const In& c) {
        Window* target = dialogTitled(c.title);
        if (target == nullptr) {
            return fail("no dialog " + shownText(c.title) + " is shown");
        }
        Runner inner{d, target->handle};
        return std::visit(inner, c.command->action);
    }

    StepResult operator()(const Mark&) {
        d.mark_ = kernel::kernel().trace.size();
        return ok("marked");
    }

    // The record since the last mark, or why it cannot be counted on.
    std::optional<kernel::Trace::View> sinceMark(std::string& error) {
        const kernel::Trace& trace = kernel::kernel().trace;
        kernel::Trace::View view = trace.since(d.mark_);
        if (!view.complete()) {
            error = "the device's record since the mark lost its " +
                    std::to_string(view.dropped()) + " oldest events (it keeps the last " +
                    std::to_string(trace.capacity()) + "); mark nearer to this expectation";
            return std::nullopt;
        }
        return view;
    }

    StepResult operator()(const ExpectBroadcasts& c) {
        std::string error;
        auto events = sinceMark(error);
        if (!events) {
            return fail(error);
        }
        int count = 0;
        for (const kernel::Event& e : *events) {
            if (e.kind == kernel::EventKind::Broadcast && e.message == WM_SETTINGCHANGE &&
                e.wParam == SPI_APPBUTTONCHANGE) {
                ++count;
            }
        }
        if (count != c.count) {
            return fail("found " + std::to_string(count));
        }
        return ok(std::to_string(count) + " button-change broadcasts");
    }

    StepResult operator()(const ExpectHotkey& c) {
        const std::optional<ButtonHolder> held = device().appButtonHolder(c.button);
        auto heldBy = [&] {
            return "found it held by " +
                   (held->program.empty() ? std::string("a window gone") : shownText(held->title));
        };
        if (!c.title) {
            if (held) {
                return fail(heldBy());
            }
            return ok("no program holds button " + std::to_string(c.button));
        }
        if (!held) {
            return fail("found no program holding it");
        }
        if (held->program.empty() || held->title != *c.title) {
            return fail(heldBy());
        }
        return ok(shownText(*c.title) + " holds button " + std::to_string(c.button));
    }

    StepResult operator()(const ExpectRegWrites& c) {
        std::string error;
        auto events = sinceMark(error);
        if (!events) {
            return fail(error);
        }
        std::vector<std::u16string> names;
        for (const kernel::Event& e : *events) {
            if (e.kind == kernel::EventKind::RegistryWrite && sameKeyPath(e.text, c.key)) {
                names.push_back(e.text2);
            }
        }
        bool same =
            names.size() == c.names.size() &&
            std::equal(names.begin(), names.end(), c.names.begin(),
                       [](const auto& a, const auto& b) { return registry::equalsNoCase(a, b); });
        std::string found;
        for (const auto& n : names) {
            found += " " + text::utf16ToUtf8(n);
        }
        if (!same) {
            return fail("found" + (found.empty() ? std::string(" none") : found));
        }
        return ok("written:" + (found.empty() ? std::string(" none") : found));
    }

    StepResult operator()(const Reset&) {
        device().reset();
        return idle("reset");
    }

    StepResult operator()(const Screenshot& c) {
        if (Expected<void> written = pocket::writeScreenshot(std::filesystem::path(c.file));
            !written) {
            return fail("the screenshot could not be written: " + written.error());
        }
        return ok("wrote " + c.file);
    }

    StepResult operator()(const Wait& c) {
        device().advanceClock(c.milliseconds);
        return idle(c.milliseconds > 0 ? std::to_string(c.milliseconds) + " ms later, idle"
                                       : "idle");
    }
};

Driver::Driver(Device& device) : device_(device) {
    mark_ = kernel::kernel().trace.size();
    launchesSeen_ = mark_;
}

void Driver::collectLaunches() {
    const kernel::Trace& trace = kernel::kernel().trace;
    kernel::Trace::View view = trace.since(launchesSeen_);
    launchesLost_ += view.dropped();
    for (const kernel::Event& e : view) {
        if (e.kind == kernel::EventKind::ProcessStarted ||
            e.kind == kernel::EventKind::ProcessStartFailed) {
            launches_.push_back(Launch{e.text, e.text2});
        }
    }
    launchesSeen_ = trace.size();
}

StepResult Driver::run(const script::Action& action) {
    Runner runner{*this};
    StepResult result = std::visit(runner, action);
    collectLaunches();
    // What the device holds in memory and what is on disk must not part unnoticed: expectations
    // read the registry, and a person's next run reads the file.
    if (result.ok) {
        if (auto failure = device_.registry().saveFailure()) {
            return fail("the registry is not saved: " + failure->reason() + " (" +
                        failure->message + ")");
        }
    }
    return result;
}

int Driver::runScript(const std::vector<script::Command>& commands, std::string_view file,
                      std::string_view source, std::ostream& errors) {
    for (const script::Command& command : commands) {
        StepResult result = run(command.action);
        if (!result.ok) {
            errors << file << ":" << command.line << ": " << sourceLine(source, command.line)
                   << ": " << result.message << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace pocket::driver
