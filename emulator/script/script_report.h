// script_report.h - how a scenario's results are judged and worded, the same wherever scenarios
// run (pocketsim's driver, the Win32 runner): texts as a script writes them, and the verdict of
// an expectation on what was found. Pure; finding things is each runner's own.
#pragma once

#include "script_commands.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pocket::script {

// A text as a script would write it, quoted, long texts shortened with their length.
std::string shownText(std::u16string_view text);
std::string describeTarget(const Target& target);
// Line `line` of a scenario's source, trimmed and shortened, for messages.
std::string sourceLine(std::string_view source, int line);
// Where two texts first differ, to follow "found TEXT": the index (in UTF-16 units, as a
// selection counts), the two characters' code points, and both texts around it, escaped so that
// line breaks and invisible characters show, with a caret under the difference. "" when equal.
std::string textDifference(std::u16string_view expected, std::u16string_view found);

// A registry value as found: its type and bytes.
struct FoundValue {
    std::uint32_t type = 0;
    std::span<const std::uint8_t> data;
};
// The text of string data, up to its first zero.
std::u16string regValueText(std::span<const std::uint8_t> data);
// "sz \"text\"", "dword 7", "a value of type 3 and 8 bytes", ...
std::string describeRegValue(const FoundValue& value);

struct Verdict {
    bool held = false;
    std::string message; // what held, or what was found instead
};
// `expect reg` on the value found (nothing: no such value).
Verdict judgeReg(const ExpectReg& expected, const std::optional<FoundValue>& found);
// `expect visible|hidden|gone` on the top-level windows of that title: how many, any shown.
Verdict judgeWindows(const ExpectWindow& expected, std::size_t found, bool anyShown);

} // namespace pocket::script
