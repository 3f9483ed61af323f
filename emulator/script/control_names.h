// control_names.h - the names a program's resource.h gives its controls, as the build writes them
// beside the program's module (PROGRAM.names), and what a scenario and a recording do with them:
// a scenario's #NAME becomes the control's id before the commands run, and a recording writes the
// name of the control it tapped. Reading the files from wherever a runner finds programs is the
// runner's part.
#pragma once

#include "pocket/expected.h"
#include "script_commands.h"
#include "script_parser.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocket::script {

// One control name: its id and the dialogs of the program's resource script that hold it.
struct ControlName {
    std::string name; // "IDC_SLOTTEXT"
    int id = 0;
    std::vector<std::string> dialogs; // "IDD_PAD", "IDD_EDITVIEW"
    bool operator==(const ControlName&) const = default;
};

// One program's control names. Two names may share an id when they are controls of different
// dialogs (the pad's Undo and the Edit View's Work Draft).
class ControlNames {
  public:
    // The text of a .names file: one control a line, "NAME ID [DIALOG...]"; blank lines and lines
    // starting with '#' are left out. Or why it is not that (with the line).
    static Expected<ControlNames> parse(std::string_view text);

    const ControlName* find(std::string_view name) const;
    // The names nearest to `name` as a person would mistype it, closest first, at most `count`.
    std::vector<std::string> nearest(std::string_view name, std::size_t count = 3) const;
    // The name to write for control `id` of a dialog whose controls have `dialogIds`: the one name
    // of that id, or among several the one whose dialog's named controls are all in `dialogIds`.
    // None when the program has no name for it or the dialog does not tell which.
    std::optional<std::string> nameFor(int id, const std::vector<int>& dialogIds) const;

    const std::vector<ControlName>& all() const { return names_; }

  private:
    std::vector<ControlName> names_;
};

// The names of a program, by the name a scenario starts it with ("stashpoint", "PegHelp.exe"),
// or null when the program has none.
using NamesOf = std::function<const ControlNames*(std::u16string_view program)>;

// Turns the #NAME targets of a scenario's commands into ids. A name is looked up in the program
// the scenario started last before its line, then in every other program the scenario starts
// (with `start` or `startmenu`), and in `alreadyRunning` (programs the runner started itself).
// A name none of them has, or that they give different ids, is an error of its line, with the
// nearest names. The commands keep their names beside the ids.
class NameResolver {
  public:
    explicit NameResolver(NamesOf namesOf, std::vector<std::u16string> alreadyRunning = {});

    std::vector<ParseError> resolve(std::vector<Command>& commands, std::string_view file);

  private:
    std::optional<std::string> resolveTarget(Target& target, const std::u16string* current,
                                             const std::vector<std::u16string>& programs);
    std::optional<std::string> resolveAction(Action& action, const std::u16string* current,
                                             const std::vector<std::u16string>& programs);

    NamesOf namesOf_;
    std::vector<std::u16string> started_; // before the commands still to resolve, in order
};

} // namespace pocket::script
