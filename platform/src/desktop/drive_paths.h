// How the desktop shows the host's files: the host's / is drive Z:, with backslashes, in the
// desktop's ANSI code page (Latin-1; host names are UTF-8). No other drives, no network paths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace pocket::desktop {

// An absolute host path as the desktop shows it: "/home/ann" is "Z:\home\ann", "/" is "Z:\".
// A character the code page lacks becomes '?', as the platform's default character.
std::string hostToDrivePath(std::string_view hostPath);

// A desktop path as a host path. "Z:\x" and "\x" name /x; a path without a drive is taken
// relative to hostDirectory. Backslashes and slashes both separate. The error is an ERROR_ code
// (ERROR_PATH_NOT_FOUND for another drive or a network path).
std::variant<std::string, std::uint32_t> driveToHostPath(std::string_view drivePath,
                                                         std::string_view hostDirectory);

// The host's current directory, or an ERROR_ code.
std::variant<std::string, std::uint32_t> hostCurrentDirectory();

} // namespace pocket::desktop
