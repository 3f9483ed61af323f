// commands.cpp - the scenario commands on a real Win32 desktop: one visitor case per command.
#include "commands.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "desktop_registry.h"
#include "desktop_view.h"
#include "done_button.h"
#include "input.h"
#include "menus.h"
#include "script_lexer.h"
#include "script_report.h"
#include "text/utf.h"

namespace pocket::winrunner {

using namespace script;

namespace {

StepResult held(std::string message) {
    return StepResult{StepResult::Kind::Held, std::move(message)};
}
StepResult failed(std::string message) {
    return StepResult{StepResult::Kind::Failed, std::move(message)};
}
StepResult notApplicable(std::string why) {
    return StepResult{StepResult::Kind::NotApplicable, std::move(why)};
}
StepResult notPerformed(std::string why) {
    return StepResult{StepResult::Kind::NotPerformed, std::move(why)};
}

// "stashpoint", "Stashpoint.EXE" and "stashpoint.exe" name the same program.
bool sameProgramName(std::u16string_view a, std::u16string_view b) {
    auto key = [](std::u16string_view s) {
        std::u16string k(s);
        for (char16_t& c : k) {
            c = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        }
        if (k.size() > 4 && k.ends_with(u".exe")) {
            k.resize(k.size() - 4);
        }
        return k;
    };
    return key(a) == key(b);
}

// The clipboard, opened for one use; another program may hold it for a moment.
class OpenedClipboard {
  public:
    OpenedClipboard() {
        for (int attempt = 0; attempt < 50 && !open_; ++attempt) {
            open_ = OpenClipboard(nullptr) != FALSE;
            if (!open_) {
                Sleep(20);
            }
        }
    }
    ~OpenedClipboard() {
        if (open_) {
            CloseClipboard();
        }
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool open() const { return open_; }

  private:
    bool open_ = false;
};

bool setClipboard(const std::u16string* text) {
    OpenedClipboard clipboard;
    if (!clipboard.open() || !::EmptyClipboard()) {
        return false;
    }
    if (text == nullptr) {
        return true;
    }
    size_t bytes = (text->size() + 1) * sizeof(char16_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) {
        return false;
    }
    void* data = GlobalLock(memory);
    std::memcpy(data, text->c_str(), bytes);
    GlobalUnlock(memory);
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

} // namespace

struct CommandRunner::Visitor {
    CommandRunner& r;
    HWND context = nullptr; // `in "title"`: the dialog commands address instead of the top one

    StepResult settled(std::string done) {
        std::string error;
        if (!r.programs_.settle(error)) {
            return failed(error);
        }
        return held(std::move(done));
    }

    HWND dialog() {
        if (context != nullptr) {
            return context;
        }
        std::vector<HWND> dialogs = visibleDialogs();
        return dialogs.empty() ? nullptr : dialogs.front();
    }

    HWND control(const Target& target, std::string& error) {
        HWND dlg = dialog();
        if (dlg == nullptr) {
            error = "no dialog is shown";
            return nullptr;
        }
        ControlLookup found = findControl(dlg, target);
        error = found.error;
        return found.control;
    }

    StepResult tapAt(POINT at, std::string done) {
        std::string error;
        if (!movePointer(at, error)) {
            return failed(error);
        }
        pressLeftButton();
        if (!r.programs_.settle(error)) {
            releaseLeftButton();
            return failed(error);
        }
        releaseLeftButton();
        return settled(std::move(done));
    }

    // A tap as quick as a hand's: down and up before the program takes either, so that nothing
    // held down (a scroll bar's arrow, a caption's button) repeats or tracks while the runner
    // waits for idle.
    StepResult click(POINT at, std::string done) {
        std::string error;
        if (!movePointer(at, error)) {
            return failed(error);
        }
        pressLeftButton();
        releaseLeftButton();
        return settled(std::move(done));
    }

    StepResult operator()(const Start& c) {
        std::u16string arguments;
        for (size_t i = 0; i < c.args.size(); ++i) {
            arguments += (i > 0 ? u" " : u"") + c.args[i];
        }
        std::string error;
        std::optional<DWORD> id = r.programs_.start(c.name, arguments, error);
        if (!id) {
            return failed(error);
        }
        return settled("started " + text::utf16ToUtf8(c.name) + " as process " +
                       std::to_string(*id));
    }

    // Running: any process of that name still runs; exited looks at the last start of the name.
    StepResult operator()(const ExpectRunning& c) {
        const Process* last = r.programs_.last(c.name);
        if (last == nullptr) {
            return failed("found no start of " + text::utf16ToUtf8(c.name));
        }
        if (r.programs_.running(c.name)) {
            return held(text::utf16ToUtf8(c.name) + " is running");
        }
        return failed("found it ended with exit code " + std::to_string(Programs::exitCode(*last)));
    }

    StepResult operator()(const ExpectExited& c) {
        const Process* p = r.programs_.last(c.name);
        if (p == nullptr) {
            return failed("found no start of " + text::utf16ToUtf8(c.name));
        }
        if (Programs::isRunning(*p)) {
            return failed("found it still running");
        }
        if (Programs::exitCode(*p) != c.code) {
            return failed("found exit code " + std::to_string(Programs::exitCode(*p)));
        }
        return held(text::utf16ToUtf8(c.name) + " ended with exit code " + std::to_string(c.code));
    }

    StepResult operator()(const Tap& c) {
        std::string error;
        HWND w = control(c.target, error);
        if (w == nullptr) {
            return failed(error);
        }
        POINT p = centreOf(w);
        // Where a person sees the control: its centre must show its own dialog, not another window
        // over it or the desktop beside a dialog too small for it.
        HWND there = WindowFromPoint(p);
        if (there == nullptr || GetAncestor(there, GA_ROOT) != GetAncestor(w, GA_ROOT)) {
            return failed("the centre of " + describeTarget(c.target) + " (" + std::to_string(p.x) +
                          ", " + std::to_string(p.y) + ") shows " +
                          windowName(there != nullptr ? GetAncestor(there, GA_ROOT) : nullptr) +
                          ", not its dialog");
        }
        return tapAt(p, "tapped " + describeTarget(c.target) + " at " + std::to_string(p.x) + ", " +
                            std::to_string(p.y));
    }

    // Where a person sees a window: the point must show that window, not another one over it.
    static std::optional<std::string> hiddenAt(POINT p, HWND w, const std::string& what) {
        HWND there = WindowFromPoint(p);
        if (there != nullptr && GetAncestor(there, GA_ROOT) == GetAncestor(w, GA_ROOT)) {
            return std::nullopt;
        }
        return what + " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") shows " +
               windowName(there != nullptr ? GetAncestor(there, GA_ROOT) : nullptr) +
               ", not its window";
    }

    static POINT middle(const RECT& r) {
        return POINT{(r.left + r.right - 1) / 2, (r.top + r.bottom - 1) / 2};
    }

    // The navigation bar's "ok" is the caption's close box of a dialog that asked for it (the
    // shell stand-in marks it); any other close box is the dialog's own.
    StepResult operator()(const TapFrame& c) {
        if (c.part == TapFrame::Part::Ok) {
            HWND active = GetForegroundWindow();
            RECT box = active != nullptr && GetPropW(active, kDoneButtonProperty) != nullptr
                           ? framePart(active, HTCLOSE)
                           : RECT{};
            if (box.right <= box.left) {
                return failed("the navigation bar shows no ok (the active window is " +
                              windowName(active) + ")");
            }
            return click(middle(box), "tapped the navigation bar's ok, the caption's close box");
        }
        HWND dlg = dialog();
        if (dlg == nullptr) {
            return failed("no dialog is shown");
        }
        bool ownClose = GetPropW(dlg, kDoneButtonProperty) == nullptr;
        RECT box = ownClose ? framePart(dlg, HTCLOSE) : RECT{};
        if (box.right <= box.left) {
            return failed(windowName(dlg) + " has no caption with a close box");
        }
        RECT part = c.part == TapFrame::Part::Close ? box : framePart(dlg, HTCAPTION);
        const char* what = c.part == TapFrame::Part::Close ? "the close box" : "the caption";
        if (part.right <= part.left) {
            return failed(windowName(dlg) + " has no caption");
        }
        POINT p = middle(part);
        if (auto hidden = hiddenAt(p, dlg, what)) {
            return failed(*hidden);
        }
        return click(p, std::string("tapped ") + what + " of " + windowName(dlg) + " at " +
                            std::to_string(p.x) + ", " + std::to_string(p.y));
    }

    // A point of a control, counted from its top left corner: the control is where the desktop
    // put it, and the point is the same part of it as on the handheld. A tap and the start of a
    // drag must be on the control; a drag may end past it.
    std::optional<POINT> pointOf(const Target& within, int x, int y, bool onControl,
                                 std::string& error) {
        HWND w = control(within, error);
        if (w == nullptr) {
            return std::nullopt;
        }
        RECT r = {};
        GetWindowRect(w, &r);
        POINT p{r.left + x, r.top + y};
        if (onControl && (p.x >= r.right || p.y >= r.bottom)) {
            error = "the point " + std::to_string(x) + ", " + std::to_string(y) + " is outside " +
                    describeTarget(within) + " (" + std::to_string(r.right - r.left) + " x " +
                    std::to_string(r.bottom - r.top) + ")";
            return std::nullopt;
        }
        if (onControl) {
            if (auto hidden = hiddenAt(p, w, "the point of " + describeTarget(within))) {
                error = *hidden;
                return std::nullopt;
            }
        }
        return p;
    }

    StepResult operator()(const TapAt& c) {
        if (!c.within) {
            return notPerformed("a point of the handheld's screen has no place on the desktop");
        }
        std::string error;
        std::optional<POINT> p = pointOf(*c.within, c.x, c.y, true, error);
        if (!p) {
            return failed(error);
        }
        return click(*p, "tapped " + std::to_string(p->x) + ", " + std::to_string(p->y));
    }

    // Pen down, moved in steps as a hand moves it (each taken before the next), up at the end.
    StepResult operator()(const Drag& c) {
        if (!c.within) {
            return notPerformed("points of the handheld's screen have no place on the desktop");
        }
        std::string error;
        std::optional<POINT> from = pointOf(*c.within, c.x1, c.y1, true, error);
        std::optional<POINT> to = from ? pointOf(*c.within, c.x2, c.y2, false, error) : from;
        if (!to) {
            return failed(error);
        }
        if (!movePointer(*from, error)) {
            return failed(error);
        }
        pressLeftButton();
        constexpr int kSteps = 8;
        bool moved = r.programs_.settle(error);
        for (int step = 1; moved && step <= kSteps; ++step) {
            POINT at{from->x + (to->x - from->x) * step / kSteps,
                     from->y + (to->y - from->y) * step / kSteps};
            moved = movePointer(at, error) && r.programs_.settle(error);
        }
        releaseLeftButton();
        if (!moved) {
            return failed(error);
        }
        return settled("dragged from " + std::to_string(from->x) + ", " + std::to_string(from->y) +
                       " to " + std::to_string(to->x) + ", " + std::to_string(to->y));
    }

    StepResult operator()(const Wheel&) {
        return notPerformed("a point of the handheld's screen has no place on the desktop");
    }

    StepResult operator()(const StartFromMenu&) {
        return notPerformed("the desktop has no Start menu of the handheld's");
    }

    StepResult operator()(const Menu& c) {
        MenuPicker picker;
        std::string error;
        auto tap = [&](POINT at) {
            StepResult step = tapAt(at, "");
            error = step.message;
            return step.kind == StepResult::Kind::Held;
        };
        auto wait = [&] { return r.programs_.settle(error); };
        if (!picker.pick(GetForegroundWindow(), c.button, c.items, tap, wait, error)) {
            return failed(error);
        }
        std::string done = "picked " + shown(c.button);
        for (const auto& name : c.items) {
            done += " > " + shown(name);
        }
        return held(done);
    }

    StepResult operator()(const Type& c) {
        typeText(c.text);
        return settled("typed " + shown(c.text));
    }

    StepResult operator()(const Key& c) {
        pressKey(c.vk, c.shift, c.ctrl);
        return settled("pressed key " + std::to_string(c.vk));
    }

    StepResult operator()(const Select& c) {
        std::string error;
        HWND w = control(c.target, error);
        if (w == nullptr) {
            return failed(error);
        }
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(w, EM_SETSEL, static_cast<WPARAM>(c.start), static_cast<LPARAM>(c.end),
                            SMTO_NORMAL, 5000, &ignored);
        return settled("selected " + std::to_string(c.start) + " to " + std::to_string(c.end) +
                       " of " + describeTarget(c.target));
    }

    StepResult operator()(const AppButton& c) {
        pressAppButton(c.button);
        return settled("pressed hardware button " + std::to_string(c.button));
    }

    StepResult operator()(const SetClipboard& c) {
        if (!setClipboard(&c.text)) {
            return failed("the clipboard could not be set: error " +
                          std::to_string(GetLastError()));
        }
        return held("the clipboard holds " + shown(c.text));
    }

    StepResult operator()(const EmptyClipboard&) {
        if (!setClipboard(nullptr)) {
            return failed("the clipboard could not be emptied");
        }
        return held("the clipboard is empty");
    }

    StepResult operator()(const ExpectClipboard& c) {
        std::u16string text;
        bool present = false;
        {
            OpenedClipboard clipboard;
            if (!clipboard.open()) {
                return failed("the clipboard could not be opened");
            }
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* chars = static_cast<const char16_t*>(GlobalLock(data))) {
                    text = chars;
                    present = true;
                    GlobalUnlock(data);
                }
            }
        }
        if (!present) {
            return failed("found the clipboard empty");
        }
        if (text != c.text) {
            return failed("found " + shown(text) + textDifference(c.text, text));
        }
        return held("the clipboard holds " + shown(c.text));
    }

    StepResult operator()(const RegSet& c) {
        std::string error;
        bool set = false;
        switch (c.value.type) {
        case RegValue::Type::Sz:
            set = setRegistryString(c.key, c.name, c.value.sz, error);
            break;
        case RegValue::Type::Dword:
            set = setRegistryDword(c.key, c.name, c.value.dword, error);
            break;
        case RegValue::Type::Binary:
            set = setRegistryBinary(c.key, c.name, c.value.binary, error);
            break;
        }
        if (!set) {
            return failed("the registry refused the value: " + error);
        }
        return held("set " + text::utf16ToUtf8(c.name));
    }

    StepResult operator()(const RegDelete& c) {
        std::string error;
        // Deleting what is not there is no failure: scenarios clear the key before they begin.
        if (!deleteRegistry(c.key, c.name ? &*c.name : nullptr, error)) {
            return failed(error);
        }
        return held("deleted");
    }

    StepResult operator()(const ExpectReg& c) {
        std::string error;
        std::optional<RegistryValue> value = readRegistry(c.key, c.name, error);
        if (!error.empty()) {
            return failed(error);
        }
        Verdict verdict =
            judgeReg(c, value ? std::optional(FoundValue{value->type, value->data}) : std::nullopt);
        return verdict.held ? held(verdict.message) : failed(verdict.message);
    }

    StepResult operator()(const ExpectWindow& c) {
        if (c.state == ExpectWindow::State::Foreground) {
            HWND active = GetForegroundWindow();
            if (active == nullptr) {
                return failed("found no active window");
            }
            std::wstring title = windowText(active);
            if (title != wide(c.title)) {
                return failed("found " + shown(title) + " in front");
            }
            return held(shown(c.title) + " is in front");
        }
        std::vector<HWND> titled = topLevelTitled(wide(c.title));
        bool anyVisible = std::any_of(titled.begin(), titled.end(),
                                      [](HWND w) { return IsWindowVisible(w) != FALSE; });
        Verdict verdict = judgeWindows(c, titled.size(), anyVisible);
        return verdict.held ? held(verdict.message) : failed(verdict.message);
    }

    StepResult operator()(const ExpectText& c) {
        std::string error;
        HWND w = control(c.target, error);
        if (w == nullptr) {
            return failed(error);
        }
        std::u16string text = utf16(controlText(w));
        if (text != c.text) {
            return failed("found " + shown(text) + textDifference(c.text, text));
        }
        return held(describeTarget(c.target) + " shows " + shown(text));
    }

    StepResult operator()(const ExpectSelection& c) {
        std::string error;
        HWND w = control(c.target, error);
        if (w == nullptr) {
            return failed(error);
        }
        if (className(w) != L"Edit") {
            return failed(describeTarget(c.target) + " is not an edit box");
        }
        DWORD_PTR packed = 0;
        SendMessageTimeoutW(w, EM_GETSEL, 0, 0, SMTO_NORMAL, 5000, &packed);
        int start = LOWORD(packed);
        int end = HIWORD(packed);
        if (start != c.start || end != c.end) {
            return failed("found " + std::to_string(start) + " " + std::to_string(end));
        }
        return held("the selection is " + std::to_string(start) + " to " + std::to_string(end));
    }

    // A start of the name with that command line, not yet matched by an earlier expectation.
    StepResult operator()(const ExpectLaunched& c) {
        auto launches = r.programs_.launches();
        r.launchTaken_.resize(launches.size(), false);
        std::string found;
        for (size_t i = 0; i < launches.size(); ++i) {
            const auto& [name, commandLine] = launches[i];
            if (sameProgramName(name, c.name) && commandLine == c.commandLine &&
                !r.launchTaken_[i]) {
                r.launchTaken_[i] = true;
                return held(text::utf16ToUtf8(name) + " was started with " + shown(commandLine));
            }
            found += " " + text::utf16ToUtf8(name) + " " + shown(commandLine) + ";";
        }
        return failed("found no further start of it" +
                      (found.empty() ? std::string() : " (starts:" + found + ")"));
    }

    StepResult operator()(const ExpectControl& c) {
        std::string error;
        HWND w = control(c.target, error);
        if (w == nullptr) {
            return failed(error);
        }
        switch (c.state) {
        case ExpectControl::State::Focus: {
            HWND focus = focusOfThread(w);
            if (focus != w) {
                return failed("found the focus on " + windowName(focus));
            }
            return held(describeTarget(c.target) + " has the focus");
        }
        case ExpectControl::State::Enabled:
            if (!IsWindowEnabled(w)) {
                return failed("found it disabled");
            }
            return held(describeTarget(c.target) + " is enabled");
        default:
            if (IsWindowEnabled(w)) {
                return failed("found it enabled");
            }
            return held(describeTarget(c.target) + " is disabled");
        }
    }

    StepResult operator()(const In& c) {
        HWND target = dialogTitled(wide(c.title));
        if (target == nullptr) {
            return failed("no dialog " + shown(c.title) + " is shown");
        }
        Visitor inner{r, target};
        return std::visit(inner, c.command->action);
    }

    // Nothing to record: what a mark starts cannot be seen on the desktop (below).
    StepResult operator()(const Mark&) { return held("marked"); }

    StepResult operator()(const ExpectBroadcasts&) {
        return notApplicable("a broadcast leaves no trace that another program can read");
    }

    StepResult operator()(const ExpectHotkey&) {
        return notApplicable("the desktop does not say which program holds a hotkey");
    }

    StepResult operator()(const ExpectRegWrites&) {
        return notApplicable("the desktop registry keeps no record of the writes made to it");
    }

    StepResult operator()(const Reset&) {
        r.programs_.endAll();
        if (!setClipboard(nullptr)) {
            return failed("the clipboard could not be emptied");
        }
        return settled("reset");
    }

    StepResult operator()(const Screenshot&) {
        return notApplicable("the desktop has no handheld screen to picture");
    }

    StepResult operator()(const Wait&) { return settled("idle"); }

    // A command added to the language after this runner: it cannot be performed here.
    template <typename Command> StepResult operator()(const Command&) {
        return notPerformed("the desktop runner does not know this command");
    }
};

StepResult CommandRunner::run(const script::Action& action) {
    Visitor visitor{*this};
    return std::visit(visitor, action);
}

} // namespace pocket::winrunner
