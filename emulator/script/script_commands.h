// script_commands.h - the commands of a pocketsim scenario, one small struct each, as the parser
// makes them and the script driver visits them. No parsing or device access here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pocket::script {

// A control of the topmost dialog: by id (#1001), by the name its program's resource.h gives the
// id (#IDC_SLOTTEXT), or by caption ("Paste "). A name is resolved to its id before the commands
// run (control_names.h); it stays beside the id for what the reports say.
struct Target {
    enum class Kind { Id, Name, Caption };
    Kind kind = Kind::Id;
    int id = 0;
    std::u16string caption;
    std::string name; // the control's name as written, without '#'; empty for a number
    bool operator==(const Target&) const = default;
};

struct Start {
    std::u16string name;
    std::vector<std::u16string> args;
    bool operator==(const Start&) const = default;
};
// The Start button, then the entry of the Start menu with this label: a program started as a
// person starts it.
struct StartFromMenu {
    std::u16string label;
    bool operator==(const StartFromMenu&) const = default;
};
struct ExpectRunning {
    std::u16string name;
    bool operator==(const ExpectRunning&) const = default;
};
struct ExpectExited {
    std::u16string name;
    std::uint32_t code = 0; // compared as the process's DWORD exit code
    bool operator==(const ExpectExited&) const = default;
};
struct Tap {
    Target target;
    bool operator==(const Tap&) const = default;
};
// A button a window's frame shows, named by what it is wherever the platform draws it: the
// navigation bar's "ok" of the active window that asked for it, the close box of the top dialog's
// caption, or that caption away from its close box.
struct TapFrame {
    enum class Part { Ok, Close, Caption };
    Part part = Part::Ok;
    bool operator==(const TapFrame&) const = default;
};
// A screen point, or with `within` a point of that control counted from its top left corner.
struct TapAt {
    int x = 0;
    int y = 0;
    std::optional<Target> within;
    bool operator==(const TapAt&) const = default;
};
// Pen down at the first point, moved to the second, up there (points as TapAt's).
struct Drag {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    std::optional<Target> within;
    bool operator==(const Drag&) const = default;
};
// The host's mouse wheel over a screen point: notches, positive away from the person (up).
struct Wheel {
    int x = 0;
    int y = 0;
    int notches = 0;
    bool operator==(const Wheel&) const = default;
};
// A bar button's caption, then the item names down the pop-up and its sub-menus; with no items
// the button's pop-up is left open.
struct Menu {
    std::u16string button;
    std::vector<std::u16string> items;
    bool operator==(const Menu&) const = default;
};
struct Type {
    std::u16string text;
    bool operator==(const Type&) const = default;
};
struct Key {
    unsigned vk = 0; // the virtual key (VK_RETURN, 'C', ...)
    bool shift = false;
    bool ctrl = false;
    bool operator==(const Key&) const = default;
};
struct Select {
    Target target;
    int start = 0;
    int end = 0;
    bool operator==(const Select&) const = default;
};
struct AppButton {
    int button = 1; // hardware application button 1 to 4
    bool operator==(const AppButton&) const = default;
};
struct SetClipboard {
    std::u16string text;
    bool operator==(const SetClipboard&) const = default;
};
struct EmptyClipboard {
    bool operator==(const EmptyClipboard&) const = default;
};
struct ExpectClipboard {
    std::u16string text;
    bool operator==(const ExpectClipboard&) const = default;
};

// A registry value to write: REG_SZ text, REG_DWORD or REG_BINARY bytes.
struct RegValue {
    enum class Type { Sz, Dword, Binary };
    Type type = Type::Sz;
    std::u16string sz;
    std::uint32_t dword = 0;
    std::vector<std::uint8_t> binary;
    bool operator==(const RegValue&) const = default;
};
struct RegSet {
    std::u16string key;  // e.g. HKLM\Software\Example
    std::u16string name; // empty for the default value
    RegValue value;
    bool operator==(const RegSet&) const = default;
};
struct RegDelete {
    std::u16string key;
    std::optional<std::u16string> name; // none: the whole key
    bool operator==(const RegDelete&) const = default;
};
struct ExpectReg {
    enum class Kind { Sz, Dword, Missing };
    std::u16string key;
    std::u16string name;
    Kind kind = Kind::Missing;
    std::u16string sz;
    std::uint32_t dword = 0;
    bool operator==(const ExpectReg&) const = default;
};

// expect foreground / visible / hidden / gone "title"
struct ExpectWindow {
    enum class State { Foreground, Visible, Hidden, Gone };
    State state = State::Visible;
    std::u16string title;
    bool operator==(const ExpectWindow&) const = default;
};
struct ExpectText {
    Target target;
    std::u16string text;
    bool operator==(const ExpectText&) const = default;
};
struct ExpectSelection {
    Target target;
    int start = 0;
    int end = 0;
    bool operator==(const ExpectSelection&) const = default;
};
struct ExpectLaunched {
    std::u16string name;
    std::u16string commandLine;
    bool operator==(const ExpectLaunched&) const = default;
};
// expect focus / enabled / disabled TARGET
struct ExpectControl {
    enum class State { Focus, Enabled, Disabled };
    State state = State::Focus;
    Target target;
    bool operator==(const ExpectControl&) const = default;
};

struct InnerCommand;
// One command run against another visible dialog.
struct In {
    std::u16string title;
    std::shared_ptr<const InnerCommand> command; // never null
    bool operator==(const In& o) const;
};

struct Mark {
    bool operator==(const Mark&) const = default;
};
struct ExpectBroadcasts {
    int count = 0;
    bool operator==(const ExpectBroadcasts&) const = default;
};
struct ExpectHotkey {
    int button = 1;
    std::optional<std::u16string> title; // none: no program holds the button
    bool operator==(const ExpectHotkey&) const = default;
};
struct ExpectRegWrites {
    std::u16string key;
    std::vector<std::u16string> names; // in the order written; empty: none
    bool operator==(const ExpectRegWrites&) const = default;
};
struct Reset {
    bool operator==(const Reset&) const = default;
};
struct Screenshot {
    std::string file; // UTF-8 host path
    bool operator==(const Screenshot&) const = default;
};
struct Wait {
    std::uint32_t milliseconds = 0; // device time to let pass first (GetTickCount)
    bool operator==(const Wait&) const = default;
};

using Action =
    std::variant<Start, StartFromMenu, ExpectRunning, ExpectExited, Tap, TapFrame, TapAt, Drag,
                 Wheel, Menu, Type, Key, Select, AppButton, SetClipboard, EmptyClipboard,
                 ExpectClipboard, RegSet, RegDelete, ExpectReg, ExpectWindow, ExpectText,
                 ExpectSelection, ExpectLaunched, ExpectControl, In, Mark, ExpectBroadcasts,
                 ExpectHotkey, ExpectRegWrites, Reset, Screenshot, Wait>;

struct InnerCommand {
    Action action;
    bool operator==(const InnerCommand&) const = default;
};

inline bool In::operator==(const In& o) const {
    return title == o.title &&
           (command == o.command || (command && o.command && *command == *o.command));
}

// A command with the line of the file it came from.
struct Command {
    int line = 0;
    Action action;
    bool operator==(const Command&) const = default;
};

} // namespace pocket::script
