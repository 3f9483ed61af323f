// script_parser.h - turns a pocketsim scenario (one command a line) into commands with their line
// numbers, checking every argument, or reports its errors as FILE:LINE: why. Running the
// commands is the script driver's job.
#pragma once

#include "script_commands.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocket::script {

struct ParseError {
    std::string file;
    int line = 0;
    std::string message;
    std::string describe() const; // "FILE:LINE: message"
    bool operator==(const ParseError&) const = default;
};

// At most this many errors are reported for one script; parsing stops at the next.
inline constexpr std::size_t kMaxParseErrors = 20;

struct ParseResult {
    std::vector<Command> commands;
    std::vector<ParseError> errors; // in line order; any: commands is empty
    bool stoppedEarly = false;      // more errors followed the last one reported
    bool ok() const { return errors.empty(); }
};

// `text` is the file's contents (UTF-8, LF or CRLF line ends, an optional BOM); `file` names it
// in errors.
ParseResult parseScript(std::string_view text, std::string_view file);

// The commands of the language, in the order the reference lists them: how each is written and
// what it does.
struct CommandHelp {
    std::string usage;
    std::string summary;
};
const std::vector<CommandHelp>& commandHelp();

// Whether a command checks the device's state rather than acting on it (`in` asks of its command).
bool isExpectation(const Action& action);

// How `key` names a virtual key ("Enter", "PageUp", "C" for use after Ctrl+), or none.
std::optional<std::string> keyName(unsigned vk);

// What a script that passed did: "N commands, M expectations held".
std::string summary(const std::vector<Command>& commands);

} // namespace pocket::script
