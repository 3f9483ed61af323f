// driver.cpp - the scenario commands against a running device: each action gives its input and
// waits for idle; each expectation compares one piece of device state and says what it found.
#include "driver.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "device_view.h"
#include "pocket/inspect.h"
#include "registry/registry.h"
#include "registry/text.h"
#include "start_entries.h"

#include "renderer/renderer.h"
#include "text/utf.h"

namespace pocket::driver {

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

std::string windowName(const std::optional<WindowView>& w) {
    if (!w) {
        return "nothing";
    }
    std::string out = w->id != 0 && w->parent != nullptr ? "#" + std::to_string(w->id) : "a window";
    if (!w->title.empty()) {
        out += " " + shownText(w->title);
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

    std::optional<WindowView> dialog() {
        if (context != nullptr) {
            return inspect::window(context);
        }
        return topDialog();
    }

    // The control a command names, or why there is none.
    std::optional<WindowView> control(const Target& target, std::string& error) {
        std::optional<WindowView> dlg = dialog();
        if (!dlg) {
            error = "no dialog is shown";
            return std::nullopt;
        }
        ControlLookup found = findControl(dlg->handle, target);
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
        const std::optional<ProcessInfo> last = lastProcessNamed(device(), c.name);
        if (!last) {
            return fail("found no start of " + text::utf16ToUtf8(c.name));
        }
        for (const ProcessInfo& p : device().processes()) {
            if (p.running && sameProgramName(p.name, c.name)) {
                return ok(text::utf16ToUtf8(c.name) + " is running");
            }
        }
        return fail("found it ended with exit code " + std::to_string(last->exitCode));
    }

    StepResult operator()(const ExpectExited& c) {
        const std::optional<ProcessInfo> p = lastProcessNamed(device(), c.name);
        if (!p) {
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

    // The top-level window a window is part of.
    static HWND rootOf(HWND window) {
        std::optional<WindowView> at = inspect::window(window);
        while (at && at->parent != nullptr) {
            at = inspect::window(at->parent);
        }
        return at ? at->handle : nullptr;
    }

    StepResult operator()(const Tap& c) {
        std::string error;
        std::optional<WindowView> w = control(c.target, error);
        if (!w) {
            return fail(error);
        }
        POINT p = centreOf(*w);
        // Where a person sees the control: its centre must show its own dialog, not another
        // window over it, as the Win32 runner holds it.
        std::optional<WindowView> there = inspect::windowAt(p);
        HWND shown = there ? rootOf(there->handle) : nullptr;
        if (shown == nullptr || shown != rootOf(w->handle)) {
            return fail("the centre of " + describeTarget(c.target) + " (" + std::to_string(p.x) +
                        ", " + std::to_string(p.y) + ") shows " +
                        windowName(inspect::window(shown)) + ", not its dialog");
        }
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
            const HWND active = inspect::activeWindow();
            std::optional<inspect::DialogView> state = inspect::dialog(active);
            if (!state || !state->doneButton) {
                return fail("the navigation bar shows no ok (the active window is " +
                            windowName(inspect::window(active)) + ")");
            }
            POINT p = middle(inspect::navigationBarOk());
            return tapAt(p.x, p.y, "tapped the navigation bar's ok");
        }
        std::optional<WindowView> dlg = dialog();
        std::optional<inspect::DialogView> frame =
            dlg ? inspect::dialog(dlg->handle) : std::nullopt;
        if (!frame) {
            return fail("no dialog is shown");
        }
        RECT box = frame->closeBox;
        if (box.right <= box.left) {
            return fail(windowName(dlg) + " has no caption with a close box");
        }
        if (c.part == TapFrame::Part::Close) {
            POINT p = middle(box);
            return tapAt(p.x, p.y, "tapped the close box of " + windowName(dlg));
        }
        // The caption between the frame and the close box.
        POINT p = middle(RECT{dlg->rect.left + frame->frameWidth, box.top, box.left, box.bottom});
        return tapAt(p.x, p.y, "tapped the caption of " + windowName(dlg));
    }

    // A point of the screen, or of the control `within` names, counted from its top left corner;
    // a tap or the start of a drag must be on the control (a drag may end past it).
    std::optional<POINT> pointOf(const std::optional<Target>& within, int x, int y,
                                 std::string& error, bool onControl = true) {
        if (!within) {
            return POINT{x, y};
        }
        std::optional<WindowView> w = control(*within, error);
        if (!w) {
            return std::nullopt;
        }
        const RECT r = w->rect;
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
        for (int level = 0; level < inspect::deepestMenus() && !inspect::openMenus().empty();
             ++level) {
            device().keyDown(VK_ESCAPE);
            device().keyUp(VK_ESCAPE);
            device().waitIdle();
        }
    }

    StepResult operator()(const Menu& c) {
        std::optional<inspect::MenuBarView> bar = inspect::menuBar();
        if (!bar) {
            return fail("no menu bar is shown");
        }
        int button = -1;
        for (size_t i = 0; i < bar->buttons.size(); ++i) {
            if (bar->buttons[i].caption == c.button) {
                button = static_cast<int>(i);
                break;
            }
        }
        if (button < 0) {
            std::string found;
            for (const auto& b : bar->buttons) {
                found += " " + shownText(b.caption);
            }
            return fail("the menu bar has no button " + shownText(c.button) + "; it has" +
                        (found.empty() ? " none" : found));
        }
        const RECT& r = bar->buttons[static_cast<size_t>(button)].rect;
        StepResult step = tapAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, "");
        if (!step.ok) {
            return step;
        }
        for (const std::u16string& name : c.items) {
            std::vector<inspect::PopupMenuView> popups = inspect::openMenus();
            if (popups.empty()) {
                return fail("no pop-up menu is open to pick " + shownText(name) + " from");
            }
            const inspect::PopupMenuView& menu = popups.front();
            int index = -1;
            std::string found;
            for (size_t i = 0; i < menu.items.size(); ++i) {
                const inspect::MenuItemView& it = menu.items[i];
                if (it.separator) {
                    continue;
                }
                if (it.text == name && index < 0) {
                    index = static_cast<int>(i);
                }
                found += " " + shownText(it.text);
            }
            if (index < 0) {
                closeMenus();
                return fail("the menu has no item " + shownText(name) + "; it has" + found);
            }
            const RECT& item = menu.items[static_cast<size_t>(index)].rect;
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
        std::optional<WindowView> w = control(c.target, error);
        if (!w) {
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
            std::optional<WindowView> active = inspect::window(inspect::activeWindow());
            if (!active) {
                return fail("found no active window");
            }
            if (active->title != c.title) {
                return fail("found " + shownText(active->title) + " in front" +
                            textDifference(c.title, active->title));
            }
            return ok(shownText(c.title) + " is in front");
        }
        std::vector<WindowView> titled = topLevelTitled(c.title);
        bool anyVisible = std::any_of(titled.begin(), titled.end(),
                                      [](const WindowView& w) { return w.visible; });
        script::Verdict verdict = judgeWindows(c, titled.size(), anyVisible);
        return StepResult{verdict.held, std::move(verdict.message)};
    }

    StepResult operator()(const ExpectText& c) {
        std::string error;
        std::optional<WindowView> w = control(c.target, error);
        if (!w) {
            return fail(error);
        }
        std::optional<inspect::TextView> edit = inspect::editText(w->handle);
        std::u16string text = edit ? edit->text : w->title;
        if (text != c.text) {
            return fail("found " + shownText(text) + textDifference(c.text, text));
        }
        return ok(describeTarget(c.target) + " shows " + shownText(text));
    }

    StepResult operator()(const ExpectSelection& c) {
        std::string error;
        std::optional<WindowView> w = control(c.target, error);
        if (!w) {
            return fail(error);
        }
        std::optional<inspect::TextView> edit = inspect::editText(w->handle);
        if (!edit) {
            return fail(describeTarget(c.target) + " is not an edit box");
        }
        const std::size_t start = edit->selectionStart;
        const std::size_t end = edit->selectionEnd;
        if (start != static_cast<size_t>(c.start) || end != static_cast<size_t>(c.end)) {
            return fail("found " + std::to_string(start) + " " + std::to_string(end));
        }
        return ok("the selection is " + std::to_string(start) + " to " + std::to_string(end));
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
        std::optional<WindowView> w = control(c.target, error);
        if (!w) {
            return fail(error);
        }
        switch (c.state) {
        case ExpectControl::State::Focus:
            if (inspect::focusWindow() != w->handle) {
                return fail("found the focus on " +
                            windowName(inspect::window(inspect::focusWindow())));
            }
            return ok(describeTarget(c.target) + " has the focus");
        case ExpectControl::State::Enabled:
            if (!w->enabled) {
                return fail("found it disabled");
            }
            return ok(describeTarget(c.target) + " is enabled");
        default:
            if (w->enabled) {
                return fail("found it enabled");
            }
            return ok(describeTarget(c.target) + " is disabled");
        }
    }

    StepResult operator()(const In& c) {
        std::optional<WindowView> target = dialogTitled(c.title);
        if (!target) {
            return fail("no dialog " + shownText(c.title) + " is shown");
        }
        Runner inner{d, target->handle};
        return std::visit(inner, c.command->action);
    }

    StepResult operator()(const Mark&) {
        d.mark_ = inspect::recordPosition();
        return ok("marked");
    }

    // The record since the last mark, or why it cannot be counted on.
    std::optional<std::vector<inspect::Event>> sinceMark(std::string& error) {
        inspect::RecordSince record = inspect::recordSince(d.mark_);
        if (record.dropped != 0) {
            error = "the device's record since the mark lost its " +
                    std::to_string(record.dropped) + " oldest events (it keeps the last " +
                    std::to_string(record.kept) + "); mark nearer to this expectation";
            return std::nullopt;
        }
        return std::move(record.events);
    }

    StepResult operator()(const ExpectBroadcasts& c) {
        std::string error;
        auto events = sinceMark(error);
        if (!events) {
            return fail(error);
        }
        int count = 0;
        for (const inspect::Event& e : *events) {
            if (e.kind == inspect::EventKind::Broadcast && e.message == WM_SETTINGCHANGE &&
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
        for (const inspect::Event& e : *events) {
            if (e.kind == inspect::EventKind::RegistryWrite && sameKeyPath(e.text, c.key)) {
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
        if (!device().passTime(c.milliseconds)) {
            return lost(device().error());
        }
        return idle(c.milliseconds > 0 ? std::to_string(c.milliseconds) + " ms later, idle"
                                       : "idle");
    }
};

Driver::Driver(Device& device) : device_(device) {
    mark_ = inspect::recordPosition();
    launchesSeen_ = mark_;
}

void Driver::collectLaunches() {
    inspect::RecordSince record = inspect::recordSince(launchesSeen_);
    launchesLost_ += record.dropped;
    for (const inspect::Event& e : record.events) {
        if (e.kind == inspect::EventKind::ProcessStarted ||
            e.kind == inspect::EventKind::ProcessStartFailed) {
            launches_.push_back(Launch{e.text, e.text2});
        }
    }
    launchesSeen_ = inspect::recordPosition();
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
