// script_parser.h - turns a pocketsim scenario (one command a line) into commands with their line
// numbers, checking every argument, or reports the first error as FILE:LINE: why. Running the
// commands is the script driver's job.
#pragma once

#include "script_commands.h"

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

struct ParseResult {
    std::vector<Command> commands;
    std::optional<ParseError> error; // set: commands is empty
    bool ok() const { return !error; }
};

// `text` is the file's contents (UTF-8, LF or CRLF line ends, an optional BOM); `file` names it
// in errors.
ParseResult parseScript(std::string_view text, std::string_view file);

// Reads and parses a file; a file that cannot be read is an error at line 0.
ParseResult parseScriptFile(const std::string& path);

} // namespace pocket::script
