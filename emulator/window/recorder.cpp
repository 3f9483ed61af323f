// The recording: each input written as the scenario command that gives it again, decided from the
// device's state just before the input lands (what a tap hits), so that a replay on a fresh device
// with the same registry does the same.
#include "window/recorder.h"

#include "device_view.h"
#include "pocket/device.h"
#include "pocket/inspect.h"
#include "program_names.h"
#include "registry/registry.h"
#include "script_lexer.h"
#include "script_parser.h"
#include "text/utf.h"

#include <cstdlib>
#include <cstring>

namespace pocket::window {

namespace {

using inspect::WindowView;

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

std::string regSet(std::u16string_view key, const registry::Value& v) {
    std::string out = "reg set " + word(key) + " " + (v.name.empty() ? "\"\"" : word(v.name)) + " ";
    if (std::optional<std::u16string> text = plainText(v)) {
        return out + "sz " + script::quoteString(*text);
    }
    if (v.type == REG_DWORD && v.data.size() == 4) {
        std::uint32_t n = 0;
        std::memcpy(&n, v.data.data(), 4);
        return out + "dword " + std::to_string(n);
    }
    out += "binary \"" + hex(v.data) + "\"";
    if (v.type != REG_BINARY) {
        out += " # of type " + std::to_string(v.type) + ", replayed as binary";
    }
    return out;
}

// The top-level window a window is in.
std::optional<WindowView> topLevelOf(const WindowView& window) {
    std::optional<WindowView> at = window;
    while (at && at->parent != nullptr) {
        at = inspect::window(at->parent);
    }
    return at;
}

// The control as a script names it: the name its program's resource.h gives it, when the
// program has one for it in this dialog, else its number.
std::string targetWord(const WindowView& control, const WindowView& dialog,
                       driver::ProgramNames* names) {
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

// How a script names a control of a visible dialog: `#NAME` (or `#ID`) when the top dialog's
// lookup finds it, `in "title" ... #NAME` when its own dialog is the one of that title; none
// otherwise.
std::optional<std::string> prefixFor(const WindowView& control, std::string& target,
                                     driver::ProgramNames* programNames) {
    const std::optional<WindowView> top = topLevelOf(control);
    if (!top || top->kind != inspect::WindowKind::Dialog || control.id == 0 ||
        control.parent == nullptr) {
        return std::nullopt;
    }
    const script::Target id{script::Target::Kind::Id, control.id, {}, {}};
    auto names = [&](const WindowView& dialog) {
        const driver::ControlLookup found = driver::findControl(dialog.handle, id);
        return found.control && found.control->handle == control.handle;
    };
    target = targetWord(control, *top, programNames);
    if (std::optional<WindowView> shown = driver::topDialog();
        shown && shown->handle == top->handle && names(*top)) {
        return std::string();
    }
    if (std::optional<WindowView> titled = driver::dialogTitled(top->title);
        titled && titled->handle == top->handle && names(*top)) {
        return "in " + script::quoteString(top->title) + " ";
    }
    return std::nullopt;
}

// What a tap at a screen point is in a script. A push button, a check box, a static: any point
// of it does what its centre does, so `tap #ID`. An edit box places the caret where it is
// tapped, so the point itself.
std::string tapCommand(int x, int y, driver::ProgramNames* names) {
    using inspect::WindowKind;
    std::string at = "tap-at " + std::to_string(x) + " " + std::to_string(y);
    const std::optional<WindowView> hit = inspect::windowAt(POINT{x, y});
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

Recorder::Recorder(std::filesystem::path file, std::ofstream out)
    : file_(std::move(file)), out_(std::move(out)) {}

Recorder::~Recorder() = default;

std::unique_ptr<Recorder> Recorder::open(const std::filesystem::path& file, std::string& error) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the recording " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    return std::unique_ptr<Recorder>(new Recorder(file, std::move(out)));
}

void Recorder::line(const std::string& text) {
    out_ << text << "\n";
    out_.flush(); // what is recorded so far survives a crash of the emulator
}

void Recorder::begin(Device& device) {
    names_ = std::make_unique<driver::ProgramNames>(device);
    line("# Recorded by pocketsim --record; replay with pocketsim --script " +
         file_.filename().string() + ".");
    line("# The device's registry when the recording began:");
    registry::Hive& hive = device.registry();
    for (const std::u16string& key : hive.keyPaths()) {
        for (const registry::Value& v : hive.values(key)) {
            line(regSet(key, v));
        }
    }
    line("# What the person did:");
}

void Recorder::flushTyping() {
    if (!typing_.empty()) {
        line("type " + script::quoteString(typing_));
    }
    typing_.clear();
}

void Recorder::elapsed(std::uint32_t milliseconds) {
    quiet_ += milliseconds;
}

void Recorder::started(std::u16string_view program) {
    flushTyping();
    line("start " + word(program));
}

void Recorder::penDown(int x, int y) {
    flushTyping();
    // Pen-downs within a double tap's time (500 ms) are written without a pause between them; a
    // longer gap is kept, less the 100 ms a scenario's tap takes, so the replay's gap is the same.
    if (quiet_ >= 500) {
        line("wait " + std::to_string(quiet_ - 100));
    }
    quiet_ = 0;
    down_ = tapCommand(x, y, names_.get());
    downX_ = lastX_ = x;
    downY_ = lastY_ = y;
    moved_ = false;
}

void Recorder::penMove(int x, int y) {
    if (down_ && (std::abs(x - downX_) > 2 || std::abs(y - downY_) > 2)) {
        moved_ = true;
    }
    lastX_ = x;
    lastY_ = y;
}

void Recorder::penUp(int x, int y) {
    if (!down_) {
        return;
    }
    penMove(x, y);
    if (moved_) {
        line("drag " + std::to_string(downX_) + " " + std::to_string(downY_) + " " +
             std::to_string(x) + " " + std::to_string(y));
    } else {
        line(*down_);
    }
    down_.reset();
}

void Recorder::wheel(int x, int y, int notches) {
    flushTyping();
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
    if (!ctrl_ && (vk == 0x0D || vk == 0x20)) {
        typing_ += vk == 0x0D ? u"\r\n" : u" ";
        return;
    }
    flushTyping();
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
    typing_ += ch;
}

void Recorder::appButton(int n) {
    flushTyping();
    line("appbutton " + std::to_string(n));
}

void Recorder::reset() {
    flushTyping();
    line("reset");
}

void Recorder::clipboard(const std::u16string& text) {
    flushTyping();
    line("clipboard " + script::quoteString(text));
}

void Recorder::powerOff() {
    if (closed_) {
        return;
    }
    closed_ = true;
    flushTyping();
    line("# The device when it was switched off:");
    if (const std::optional<WindowView> active = inspect::window(inspect::activeWindow())) {
        line("expect foreground " + script::quoteString(active->title));
    }
    const std::optional<WindowView> focus = inspect::window(inspect::focusWindow());
    const std::optional<inspect::TextView> edit =
        focus ? inspect::editText(focus->handle) : std::nullopt;
    std::string target;
    std::optional<std::string> prefix =
        edit ? prefixFor(*focus, target, names_.get()) : std::optional<std::string>();
    if (prefix) {
        line(*prefix + "expect text " + target + " " + script::quoteString(edit->text));
        line(*prefix + "expect selection " + target + " " + std::to_string(edit->selectionStart) +
             " " + std::to_string(edit->selectionEnd));
    } else if (edit) {
        line("# the focused edit box is in no dialog a script can name");
    }
    out_.close();
}

} // namespace pocket::window
