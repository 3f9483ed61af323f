// The recording: each input written as the scenario command that gives it again, decided from the
// device's state just before the input lands (what a tap hits), so that a replay on a fresh device
// with the same registry does the same; and, at the end, the registry it starts from and the
// state it must end in.
#include "window/recorder.h"

#include "device_view.h"
#include "pocket/device.h"
#include "pocket/inspect.h"
#include "program_names.h"
#include "registry/registry.h"
#include "script_lexer.h"
#include "script_parser.h"
#include "screen/output_file.h"
#include "text/utf.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace pocket::window {

namespace {

using inspect::WindowKind;
using inspect::WindowView;

// The device's double tap: a second pen-down within this time and square of the first.
constexpr std::uint32_t kDoubleTapTime = 500;
constexpr int kDoubleTapReach = 10;

// A name as a script word when it is one, else quoted.
std::string word(std::u16string_view text) {
    std::optional<std::string> utf8 = text::utf16ToUtf8Strict(text);
    const bool plain = !text.empty() && utf8 &&
                       utf8->find_first_of(" \t\"#") == std::string::npos &&
                       utf8->find_first_of("\r\n") == std::string::npos;
    return plain ? *utf8 : script::quoteString(text);
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

char16_t fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

std::u16string folded(std::u16string_view text) {
    std::u16string out(text);
    std::transform(out.begin(), out.end(), out.begin(), fold);
    return out;
}

// A key path with its root as a person writes it (HKLM\...).
std::u16string shortKey(std::u16string_view key) {
    static constexpr std::pair<std::u16string_view, std::u16string_view> kRoots[] = {
        {u"HKEY_LOCAL_MACHINE", u"HKLM"},
        {u"HKEY_CURRENT_USER", u"HKCU"},
        {u"HKEY_CLASSES_ROOT", u"HKCR"},
        {u"HKEY_USERS", u"HKU"}};
    const std::size_t cut = std::min(key.find(u'\\'), key.size());
    const std::u16string root = folded(key.substr(0, cut));
    for (const auto& [name, abbreviation] : kRoots) {
        if (root == folded(name)) {
            return std::u16string(abbreviation) + std::u16string(key.substr(cut));
        }
    }
    return std::u16string(key);
}

// Two spellings of one key compare equal by this.
std::u16string keyIdentity(std::u16string_view key) {
    std::u16string out = folded(shortKey(key));
    while (!out.empty() && out.back() == u'\\') {
        out.pop_back();
    }
    return out;
}

// A REG_SZ with exactly one terminating zero and none inside reads back from `sz "..."`.
std::optional<std::u16string> plainText(const registry::Value& v) {
    if (v.type != REG_SZ || v.data.size() < 2 || v.data.size() % 2 != 0) {
        return std::nullopt;
    }
    std::u16string text;
    for (std::size_t i = 0; i + 1 < v.data.size(); i += 2) {
        text.push_back(static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8)));
    }
    if (text.back() != 0) {
        return std::nullopt;
    }
    text.pop_back();
    if (text.find(u'\0') != std::u16string::npos) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::uint32_t> plainNumber(const registry::Value& v) {
    if (v.type != REG_DWORD || v.data.size() != 4) {
        return std::nullopt;
    }
    std::uint32_t n = 0;
    std::memcpy(&n, v.data.data(), 4);
    return n;
}

std::string valueName(const registry::Value& v) {
    return v.name.empty() ? "\"\"" : word(v.name);
}

std::string regSet(std::u16string_view key, const registry::Value& v) {
    std::string out = "reg set " + word(shortKey(key)) + " " + valueName(v) + " ";
    if (std::optional<std::u16string> text = plainText(v)) {
        return out + "sz " + script::quoteString(*text);
    }
    if (std::optional<std::uint32_t> n = plainNumber(v)) {
        return out + "dword " + std::to_string(*n);
    }
    out += "binary \"" + hex(v.data) + "\"";
    if (v.type != REG_BINARY) {
        out += " # of type " + std::to_string(v.type) + ", replayed as binary";
    }
    return out;
}

std::string expectReg(std::u16string_view key, const registry::Value& v) {
    std::string out = "expect reg " + word(shortKey(key)) + " " + valueName(v) + " ";
    if (std::optional<std::u16string> text = plainText(v)) {
        return out + "sz " + script::quoteString(*text);
    }
    if (std::optional<std::uint32_t> n = plainNumber(v)) {
        return out + "dword " + std::to_string(*n);
    }
    return "# " + word(shortKey(key)) + " " + valueName(v) + " changed to a value of type " +
           std::to_string(v.type) + " and " + std::to_string(v.data.size()) +
           " bytes, which no expectation checks";
}

bool contains(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The top-level window a window is in.
std::optional<WindowView> topLevelOf(const WindowView& window) {
    std::optional<WindowView> at = window;
    while (at && at->parent != nullptr) {
        at = inspect::window(at->parent);
    }
    return at;
}

// How a script names a control of `dialog`: by its caption when no other control of the dialog
// has it (push buttons and labels), else by the name its program's resource.h gives it, else by
// its number; none when neither finds this control.
std::optional<std::string> targetIn(const WindowView& control, const WindowView& dialog,
                                    driver::ProgramNames* names) {
    using script::Target;
    const bool captioned =
        control.kind == WindowKind::PushButton || control.kind == WindowKind::Static;
    if (captioned && !control.title.empty()) {
        const Target caption{Target::Kind::Caption, 0, control.title, {}};
        const driver::ControlLookup found = driver::findControl(dialog.handle, caption);
        if (found.control && found.control->handle == control.handle) {
            return script::quoteString(control.title);
        }
    }
    const Target id{Target::Kind::Id, control.id, {}, {}};
    const driver::ControlLookup found = driver::findControl(dialog.handle, id);
    if (control.id == 0 || !found.control || found.control->handle != control.handle) {
        return std::nullopt;
    }
    const script::ControlNames* own =
        names != nullptr && !control.program.empty() ? names->of(control.program) : nullptr;
    if (own != nullptr) {
        std::vector<int> ids;
        for (const WindowView& c : inspect::descendants(dialog.handle)) {
            ids.push_back(c.id);
        }
        if (std::optional<std::string> name = own->nameFor(control.id, ids)) {
            return "#" + *name;
        }
    }
    return "#" + std::to_string(control.id);
}

// How a script names a control of a visible dialog: the target alone when it is in the top
// dialog, `in "title" ...` when its own dialog is the one of that title; none otherwise.
std::optional<std::string> prefixFor(const WindowView& control, std::string& target,
                                     driver::ProgramNames* names) {
    const std::optional<WindowView> top = topLevelOf(control);
    if (!top || top->kind != WindowKind::Dialog || control.parent == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> named = targetIn(control, *top, names);
    if (!named) {
        return std::nullopt;
    }
    target = *named;
    if (std::optional<WindowView> shown = driver::topDialog();
        shown && shown->handle == top->handle) {
        return std::string();
    }
    if (std::optional<WindowView> titled = driver::dialogTitled(top->title);
        titled && titled->handle == top->handle) {
        return "in " + script::quoteString(top->title) + " ";
    }
    return std::nullopt;
}

// The frame's buttons a script names by what they are: the navigation bar's ok of the active
// window, the top dialog's close box and its caption.
std::optional<std::string> frameCommand(POINT p) {
    if (std::optional<inspect::DialogView> active = inspect::dialog(inspect::activeWindow());
        active && active->doneButton && contains(inspect::navigationBarOk(), p)) {
        return "tap ok";
    }
    const std::optional<WindowView> top = driver::topDialog();
    const std::optional<inspect::DialogView> frame =
        top ? inspect::dialog(top->handle) : std::nullopt;
    const std::optional<WindowView> hit = inspect::windowAt(p);
    if (!frame || !hit || hit->handle != top->handle ||
        frame->closeBox.right <= frame->closeBox.left) {
        return std::nullopt;
    }
    if (contains(frame->closeBox, p)) {
        return "tap close";
    }
    const RECT caption{top->rect.left + frame->frameWidth, frame->closeBox.top,
                       frame->closeBox.left, frame->closeBox.bottom};
    if (contains(caption, p)) {
        return "tap caption";
    }
    return std::nullopt;
}

// What a tap at a screen point is in a script. A push button, a check box, a static: any point
// of it does what its centre does, so the control. An edit box places the caret where it is
// tapped, so the point itself.
std::string tapCommand(POINT p, driver::ProgramNames* names) {
    if (std::optional<std::string> frame = frameCommand(p)) {
        return *frame;
    }
    std::string at = "tap-at " + std::to_string(p.x) + " " + std::to_string(p.y);
    const std::optional<WindowView> hit = inspect::windowAt(p);
    if (!hit || hit->kind == WindowKind::Edit || !inspect::children(hit->handle).empty()) {
        return at;
    }
    const bool control = hit->kind == WindowKind::PushButton || hit->kind == WindowKind::Button ||
                         hit->kind == WindowKind::Static;
    const std::optional<WindowView> atCentre = inspect::windowAt(driver::centreOf(*hit));
    if (!control || !atCentre || atCentre->handle != hit->handle) {
        return at;
    }
    std::string target;
    std::optional<std::string> prefix = prefixFor(*hit, target, names);
    return prefix ? *prefix + "tap " + target : at;
}

} // namespace

// The device as the recording began: its registry, its clipboard and the last process then.
struct Recorder::Snapshot {
    std::vector<std::pair<std::u16string, std::vector<registry::Value>>> keys; // in hive order
    std::optional<std::u16string> clipboard;
    std::uint32_t lastProcess = 0;
};

Recorder::Recorder(std::filesystem::path file, std::ofstream out)
    : file_(std::move(file)), out_(std::move(out)) {}

Recorder::~Recorder() = default;

std::unique_ptr<Recorder> Recorder::open(const std::filesystem::path& file, std::string& error) {
    // Refused before anything is opened (a FIFO without a reader would hold the open forever),
    // and where the whole recording could not be put at the end (a folder that takes no new
    // file, as /proc).
    if (Expected<screen::OutputFile> probe = screen::OutputFile::create(file); !probe) {
        error = "the recording cannot be written: " + probe.error();
        return nullptr;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "the recording cannot be written: cannot write " + file.string() + ": " +
                std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<Recorder>(new Recorder(file, std::move(out)));
}

void Recorder::line(const std::string& text) {
    body_.push_back(text);
    out_ << text << "\n";
    out_.flush(); // what is recorded so far survives a crash of the emulator
}

void Recorder::begin(Device& device) {
    device_ = &device;
    names_ = std::make_unique<driver::ProgramNames>(device);
    before_ = std::make_unique<Snapshot>();
    registry::Hive& hive = device.registry();
    for (const std::u16string& key : hive.keyPaths()) {
        before_->keys.emplace_back(key, hive.values(key));
    }
    before_->clipboard = device.clipboard();
    for (const ProcessInfo& p : device.processes()) {
        before_->lastProcess = std::max(before_->lastProcess, p.id);
    }
    seen_ = inspect::recordPosition();
    out_ << "# Being recorded by pocketsim --record: the registry it starts from and the end "
            "state's checks come when the window closes.\n";
    out_.flush();
}

void Recorder::collectWrites() {
    const inspect::RecordSince record = inspect::recordSince(seen_);
    writesLost_ = writesLost_ || record.dropped != 0;
    for (const inspect::Event& e : record.events) {
        if (e.kind == inspect::EventKind::RegistryWrite ||
            e.kind == inspect::EventKind::RegistryOpen) {
            usedKeys_.emplace(keyIdentity(e.text), e.text);
        }
    }
    seen_ = inspect::recordPosition();
}

void Recorder::flushTyping() {
    if (!typing_.empty()) {
        line("type " + script::quoteString(typing_));
    }
    typing_.clear();
}

void Recorder::flushMenu() {
    if (!menu_) {
        return;
    }
    std::string pick = "menu " + script::quoteString(menu_->button);
    for (const std::u16string& item : menu_->items) {
        pick += " " + script::quoteString(item);
    }
    menu_.reset();
    line(pick);
}

void Recorder::beforeInput() {
    collectWrites();
    flushTyping();
    // A pick that ran its command has closed its menus; one still open may go on.
    if (menu_ && inspect::openMenus().empty()) {
        flushMenu();
    }
    if (timerDue_) {
        flushMenu();
        line("wait " + std::to_string(pause_) + " # a program waited on the clock");
    }
    timerDue_ = false;
    pause_ = 0;
}

void Recorder::elapsed(std::uint32_t milliseconds) {
    if (device_ != nullptr) {
        const std::optional<std::uint32_t> wake = device_->untilNextWake();
        timerDue_ = timerDue_ || (wake && *wake <= milliseconds);
    }
    pause_ += milliseconds;
    sinceDown_ += milliseconds;
}

void Recorder::started(std::u16string_view program, bool started) {
    beforeInput();
    flushMenu();
    const std::string command = "start " + word(program);
    line(started ? command
                 : "# " + command + ": it did not start (" + text::utf16ToUtf8(program) +
                       " is not on the device)");
}

void Recorder::startedFromMenu(std::u16string_view label, std::u16string_view program,
                               bool started) {
    beforeInput();
    flushMenu();
    const std::string command = "startmenu " + script::quoteString(label);
    line(started ? command
                 : "# " + command + ": it did not start (" + text::utf16ToUtf8(program) +
                       " is not on the device)");
}

// A second pen-down near the first that the person made slower than a double tap would be one
// on replay, where a tap takes 100 ms: the pause is kept, as long as it needs to be.
void Recorder::notePause(int x, int y) {
    const bool near = lastDown_ && std::abs(x - lastDown_->x) <= kDoubleTapReach &&
                      std::abs(y - lastDown_->y) <= kDoubleTapReach;
    if (near && sinceDown_ > kDoubleTapTime) {
        flushMenu();
        line("wait " + std::to_string(kDoubleTapTime) + " # no double tap");
    }
    lastDown_ = POINT{x, y};
    sinceDown_ = 0;
}

void Recorder::penDown(int x, int y) {
    beforeInput();
    notePause(x, y);
    const POINT p{x, y};
    downMenu_.reset();
    const std::vector<inspect::PopupMenuView> popups = inspect::openMenus();
    if (!popups.empty()) {
        // An item of the front pop-up continues the pick, when the script's first item of that
        // text is this one.
        const std::vector<inspect::MenuItemView>& items = popups.front().items;
        for (std::size_t i = 0; menu_ && i < items.size(); ++i) {
            if (!contains(items[i].rect, p) || items[i].separator) {
                continue;
            }
            const auto first = std::find_if(items.begin(), items.end(), [&](const auto& it) {
                return !it.separator && it.text == items[i].text;
            });
            if (first == items.begin() + static_cast<std::ptrdiff_t>(i)) {
                downMenu_ = MenuStep{false, items[i].text};
            }
        }
    } else if (std::optional<inspect::MenuBarView> bar = inspect::menuBar()) {
        for (const inspect::MenuBarButtonView& b : bar->buttons) {
            if (contains(b.rect, p)) {
                const auto first =
                    std::find_if(bar->buttons.begin(), bar->buttons.end(),
                                 [&](const auto& other) { return other.caption == b.caption; });
                if (&*first == &b) {
                    downMenu_ = MenuStep{true, b.caption};
                }
                break;
            }
        }
    }
    down_ = tapCommand(p, names_.get());
    downX_ = x;
    downY_ = y;
    moved_ = false;
}

void Recorder::penMove(int x, int y) {
    if (down_ && (std::abs(x - downX_) > 2 || std::abs(y - downY_) > 2)) {
        moved_ = true;
    }
}

void Recorder::penUp(int x, int y) {
    if (!down_) {
        return;
    }
    penMove(x, y);
    if (moved_) {
        flushMenu();
        line("drag " + std::to_string(downX_) + " " + std::to_string(downY_) + " " +
             std::to_string(x) + " " + std::to_string(y));
    } else if (downMenu_ && downMenu_->opensMenu) {
        flushMenu();
        menu_ = PendingMenu{downMenu_->text, {}};
    } else if (downMenu_) {
        menu_->items.push_back(downMenu_->text);
    } else {
        flushMenu();
        line(*down_);
    }
    down_.reset();
    downMenu_.reset();
}

void Recorder::wheel(int x, int y, int notches) {
    beforeInput();
    flushMenu();
    line("wheel " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(notches));
}

void Recorder::keyDown(int vk) {
    if (vk == 0x10) {
        shift_ = true;
        return;
    }
    if (vk == 0x11) {
        ctrl_ = true;
        return;
    }
    if (!ctrl_ && (vk == 0x0D || vk == 0x20) && !menu_ && !timerDue_) {
        pause_ = 0;
        typing_ += vk == 0x0D ? u"\r\n" : u" ";
        return;
    }
    beforeInput();
    flushMenu();
    std::optional<std::string> name = script::keyName(static_cast<unsigned>(vk));
    const bool letter = vk < 0x80 && std::isalnum(vk);
    if (!name || (letter && !ctrl_)) {
        line("# a key the scenario language has no name for: " + std::to_string(vk));
        return;
    }
    line(std::string("key ") + (shift_ ? "Shift+" : "") + (ctrl_ ? "Ctrl+" : "") + *name);
}

void Recorder::keyUp(int vk) {
    if (vk == 0x10) {
        shift_ = false;
    }
    if (vk == 0x11) {
        ctrl_ = false;
    }
}

void Recorder::character(char16_t ch) {
    if (menu_ || timerDue_) {
        beforeInput();
        flushMenu();
    }
    pause_ = 0;
    typing_ += ch;
}

void Recorder::appButton(int n) {
    beforeInput();
    flushMenu();
    line("appbutton " + std::to_string(n));
}

void Recorder::reset() {
    beforeInput();
    flushMenu();
    line("reset");
}

void Recorder::clipboard(const std::u16string& text) {
    beforeInput();
    flushMenu();
    line("clipboard " + script::quoteString(text));
}

// The keys the programs opened, asked for or wrote, as they were when the recording began; a key
// that was not there then is deleted first, so the replay starts as the program's first run did.
// When the device's record lost some of them, every key.
std::vector<std::string> Recorder::preamble() const {
    registry::Hive& hive = device_->registry();
    std::map<std::u16string, std::u16string> now; // identity -> spelling
    for (const std::u16string& key : hive.keyPaths()) {
        now.emplace(keyIdentity(key), key);
    }
    std::vector<std::string> out;
    if (writesLost_) {
        out.push_back("# The device's record lost some of the keys the programs used: every key "
                      "follows.");
    }
    std::set<std::u16string> present;
    for (const auto& [key, values] : before_->keys) {
        const std::u16string id = keyIdentity(key);
        present.insert(id);
        if (!writesLost_ && !usedKeys_.contains(id)) {
            continue;
        }
        for (const registry::Value& v : values) {
            out.push_back(regSet(key, v));
        }
    }
    for (const auto& [id, asked] : usedKeys_) {
        if (present.contains(id)) {
            continue;
        }
        const auto spelled = now.find(id);
        out.push_back("reg delete " +
                      word(shortKey(spelled != now.end() ? spelled->second : asked)) +
                      " # not there when the recording began");
    }
    return out;
}

std::vector<std::string> Recorder::endState() const {
    std::vector<std::string> out;
    const std::optional<WindowView> active = inspect::window(inspect::activeWindow());
    if (active && active->visible) {
        out.push_back("expect foreground " + script::quoteString(active->title));
    } else {
        out.push_back("# The Today page: no program's window is in front.");
    }
    const std::optional<WindowView> focus = inspect::window(inspect::focusWindow());
    const std::optional<inspect::TextView> edit =
        focus ? inspect::editText(focus->handle) : std::nullopt;
    std::string target;
    std::optional<std::string> prefix =
        edit ? prefixFor(*focus, target, names_.get()) : std::optional<std::string>();
    if (prefix) {
        out.push_back(*prefix + "expect focus " + target);
        out.push_back(*prefix + "expect text " + target + " " + script::quoteString(edit->text));
        out.push_back(*prefix + "expect selection " + target + " " +
                      std::to_string(edit->selectionStart) + " " +
                      std::to_string(edit->selectionEnd));
    } else if (edit) {
        out.push_back("# the focused edit box is in no dialog a script can name");
    }
    // The programs' windows by title: shown, or there and all hidden.
    std::vector<std::u16string> titles;
    std::map<std::u16string, bool> shown;
    for (const WindowView& w : inspect::topLevelWindows()) {
        if (w.program.empty() || w.title.empty() ||
            (w.kind != WindowKind::Dialog && w.kind != WindowKind::Plain)) {
            continue;
        }
        if (!shown.contains(w.title)) {
            titles.push_back(w.title);
        }
        shown[w.title] = shown[w.title] || w.visible;
    }
    for (const std::u16string& title : titles) {
        out.push_back(std::string(shown[title] ? "expect visible " : "expect hidden ") +
                      script::quoteString(title));
    }
    // The programs started while recording, each by its last start.
    std::vector<std::u16string> programs;
    std::map<std::u16string, ProcessInfo> last;
    for (const ProcessInfo& p : device_->processes()) {
        if (p.id <= before_->lastProcess) {
            continue;
        }
        const std::u16string key = programKey(p.name);
        if (!last.contains(key)) {
            programs.push_back(key);
        }
        last[key] = p;
    }
    for (const std::u16string& program : programs) {
        const ProcessInfo& p = last[program];
        // The name as the device lists it, without its folder or ".exe".
        std::u16string name = p.name.substr(p.name.find_last_of(u"\\/") + 1);
        if (name.size() > 4 && folded(name.substr(name.size() - 4)) == u".exe") {
            name.resize(name.size() - 4);
        }
        out.push_back(p.running ? "expect running " + word(name)
                                : "expect exited " + word(name) + " " +
                                      std::to_string(static_cast<std::uint32_t>(p.exitCode)));
    }
    const std::optional<std::u16string> clipboard = device_->clipboard();
    if (clipboard && clipboard != before_->clipboard) {
        out.push_back("expect clipboard " + script::quoteString(*clipboard));
    }
    // The registry values the session changed, made or deleted.
    registry::Hive& hive = device_->registry();
    std::map<std::pair<std::u16string, std::u16string>, const registry::Value*> was;
    for (const auto& [key, values] : before_->keys) {
        for (const registry::Value& v : values) {
            was.emplace(std::pair(keyIdentity(key), folded(v.name)), &v);
        }
    }
    std::set<std::pair<std::u16string, std::u16string>> still;
    for (const std::u16string& key : hive.keyPaths()) {
        for (const registry::Value& v : hive.values(key)) {
            const auto id = std::pair(keyIdentity(key), folded(v.name));
            still.insert(id);
            const auto old = was.find(id);
            if (old == was.end() || old->second->type != v.type || old->second->data != v.data) {
                out.push_back(expectReg(key, v));
            }
        }
    }
    for (const auto& [key, values] : before_->keys) {
        for (const registry::Value& v : values) {
            if (!still.contains(std::pair(keyIdentity(key), folded(v.name)))) {
                out.push_back("expect reg " + word(shortKey(key)) + " " + valueName(v) +
                              " missing");
            }
        }
    }
    return out;
}

std::optional<std::string> Recorder::powerOff() {
    if (closed_ || device_ == nullptr) {
        return std::nullopt;
    }
    closed_ = true;
    beforeInput();
    flushMenu();
    std::string text = "# Recorded by pocketsim --record; replay with pocketsim --script " +
                       file_.filename().string() + ".\n";
    const std::vector<std::string> keys = preamble();
    if (!keys.empty()) {
        text += "# The registry keys the programs used, as they were when the recording began:\n";
    }
    for (const std::string& l : keys) {
        text += l + "\n";
    }
    text += "# What the person did:\n";
    for (const std::string& l : body_) {
        text += l + "\n";
    }
    text += "# The device when the window closed:\n";
    for (const std::string& l : endState()) {
        text += l + "\n";
    }
    out_.close();
    // The whole recording replaces what was written as it went, or nothing does (written beside
    // it, flushed, renamed over it, the folder flushed).
    if (Expected<void> written = screen::writeWhole(file_, text); !written) {
        std::string why = written.error();
        const std::string named = "cannot write " + file_.string() + ": ";
        if (why.rfind(named, 0) == 0) {
            why.erase(0, named.size());
        }
        return "the recording " + file_.string() + " is not complete: " + why;
    }
    return std::nullopt;
}

} // namespace pocket::window
