// The Windows command-line rules: splitting parameters, quoting arguments back, skipping the
// program's name, and the command line WinMain is given.
#include "desktop/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pocket::desktop::joinCommandLine;
using pocket::desktop::quoteArgument;
using pocket::desktop::skipProgramName;
using pocket::desktop::splitCommandLine;
using Args = std::vector<std::string>;

struct SplitCase {
    const char* name;
    const char* parameters;
    Args expected;
};

const SplitCase kSplitCases[] = {
    {"empty", "", {}},
    {"only blanks and tabs", " \t  ", {}},
    {"one word", "abc", {"abc"}},
    {"blanks and tabs separate", "a b\tc", {"a", "b", "c"}},
    {"runs of blanks count once", "  a   b  ", {"a", "b"}},
    {"quoted blank stays", "\"a b\" c", {"a b", "c"}},
    {"quoted path of the launcher",
     "\"Z:\\home\\ann\\My Pkg\\Setup.ini\"",
     {"Z:\\home\\ann\\My Pkg\\Setup.ini"}},
    {"drive root doubles the backslash", "\"Z:\\\\Setup.ini\"", {"Z:\\\\Setup.ini"}},
    {"quotes inside a word", "a\"b c\"d", {"ab cd"}},
    {"empty quotes give an empty argument", "\"\" a", {"", "a"}},
    {"unclosed quote runs to the end", "\"a b", {"a b"}},
    {"backslashes without a quote are literal", "a\\\\b\\c", {"a\\\\b\\c"}},
    {"one backslash escapes a quote", "a\\\"b", {"a\"b"}},
    {"two backslashes before a quote give one", "\"a\\\\\" b", {"a\\", "b"}},
    {"three backslashes before a quote give one and a quote", "a\\\\\\\"b", {"a\\\"b"}},
    {"four backslashes then a quote opens quotes", "a\\\\\\\\\"b c\"", {"a\\\\b c"}},
    {"trailing backslashes stay", "a\\\\", {"a\\\\"}},
    {"doubled quote inside quotes is a quote", "\"a\"\"b\" c", {"a\"b", "c"}},
    {"doubled quote keeps the quotes open", "\"a\"\"b c\"", {"a\"b c"}},
    {"doubled quote outside quotes opens and closes", "a\"\"b", {"ab"}},
    {"tab inside quotes stays", "\"a\tb\"", {"a\tb"}},
    {"quote closes, word goes on", "\"a\"b", {"ab"}},
};

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    for (const SplitCase& c : kSplitCases) {
        EXPECT_EQ(splitCommandLine(c.parameters), c.expected)
            << c.name << ": [" << c.parameters << "]";
    }
}

TEST(QuoteArgument, SplitsBackToTheSameArgument) {
    const char* arguments[] = {"",
                               "plain",
                               "a b",
                               "a\tb",
                               "a\"b",
                               "\"",
                               "\\",
                               "a\\",
                               "a\\\\",
                               "a\\\"b",
                               "\\\"\\\"",
                               "ends in \\",
                               "\"\"",
                               "x\"\"y",
                               "Z:\\\\Setup.ini",
                               "Z:\\My Pkg\\Setup.ini"};
    for (const char* argument : arguments) {
        std::string quoted = quoteArgument(argument);
        EXPECT_EQ(splitCommandLine(quoted), Args{argument})
            << "[" << argument << "] as [" << quoted << "]";
    }
}

TEST(QuoteArgument, LeavesPlainWordsAlone) {
    EXPECT_EQ(quoteArgument("plain"), "plain");
    EXPECT_EQ(quoteArgument("a\\b"), "a\\b");
    EXPECT_EQ(quoteArgument(""), "\"\"");
    EXPECT_EQ(quoteArgument("a b\\"), "\"a b\\\\\"");
}

struct SkipCase {
    const char* name;
    const char* line;
    const char* rest;
};

const SkipCase kSkipCases[] = {
    {"name only", "setuplauncher", ""},
    {"unquoted name", "setuplauncher a b", "a b"},
    {"unquoted name then blanks and tabs", "setuplauncher \t  a", "a"},
    {"quoted name with a blank", "\"C:\\My Tools\\setuplauncher.exe\" /x", "/x"},
    {"quoted name runs to its closing quote only", "\"a\"b c", "b c"},
    {"unclosed quoted name takes the whole line", "\"a b c", ""},
    {"quote inside an unquoted name is part of it", "a\"b c\" d", "c\" d"},
    {"trailing blanks leave nothing", "prog   ", ""},
    {"rest keeps its own spacing", "prog a  \"b c\"  ", "a  \"b c\"  "},
    {"empty line", "", ""},
};

TEST(SkipProgramName, SkipsQuotedOrUnquotedName) {
    for (const SkipCase& c : kSkipCases) {
        EXPECT_EQ(skipProgramName(c.line), c.rest) << c.name << ": [" << c.line << "]";
    }
}

TEST(JoinCommandLine, NameThenQuotedArguments) {
    EXPECT_EQ(joinCommandLine({"/usr/bin/setuplauncher"}), "/usr/bin/setuplauncher");
    EXPECT_EQ(joinCommandLine({"/opt/my tools/setuplauncher", "a b", "c"}),
              "\"/opt/my tools/setuplauncher\" \"a b\" c");
    EXPECT_EQ(joinCommandLine({"odd\"name", "x"}), "oddname x");
}

TEST(JoinCommandLine, WinMainSeesTheArgumentsAfterTheName) {
    Args argv = {"/opt/my tools/setuplauncher", "a b", "\"q\"", "c\\"};
    std::string line = joinCommandLine(argv);
    Args back = splitCommandLine(skipProgramName(line));
    EXPECT_EQ(back, Args(argv.begin() + 1, argv.end())) << line;
}

} // namespace
