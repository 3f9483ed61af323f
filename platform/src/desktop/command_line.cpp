// The Windows command-line rules: splitting, quoting and skipping the program's name.
// Follows the current C run-time's rules (inside quotes, "" is a quote and the quotes go on).
#include "desktop/command_line.h"

namespace pocket::desktop {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::vector<std::string> splitCommandLine(std::string_view text) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false; // something (if only a pair of quotes) has started an argument
    bool inQuotes = false;
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (isBlank(c) && !inQuotes) {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            size_t run = 0;
            while (i + run < text.size() && text[i + run] == '\\') {
                ++run;
            }
            i += run;
            if (i < text.size() && text[i] == '"') {
                current.append(run / 2, '\\');
                if (run % 2 == 1) {
                    current.push_back('"');
                    ++i;
                }
                // An even run leaves the quote to open or close a quoted part.
            } else {
                current.append(run, '\\');
            }
            continue;
        }
        if (c == '"') {
            if (inQuotes && i + 1 < text.size() && text[i + 1] == '"') {
                current.push_back('"');
                i += 2;
                continue;
            }
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        current.push_back(c);
        ++i;
    }
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

std::string quoteArgument(std::string_view argument) {
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped; others stay as they are.
        out.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        out.push_back(c);
    }
    // The closing quote follows: the backslashes before it are doubled.
    out.append(backslashes * 2, '\\');
    out.push_back('"');
    return out;
}

std::string_view skipProgramName(std::string_view line) {
    size_t i = 0;
    if (!line.empty() && line[0] == '"') {
        size_t close = line.find('"', 1);
        i = close == std::string_view::npos ? line.size() : close + 1;
    } else {
        while (i < line.size() && !isBlank(line[i])) {
            ++i;
        }
    }
    while (i < line.size() && isBlank(line[i])) {
        ++i;
    }
    return line.substr(i);
}

std::string joinCommandLine(const std::vector<std::string>& argv) {
    std::string line;
    if (!argv.empty()) {
        std::string name;
        for (char c : argv[0]) {
            if (c != '"') {
                name.push_back(c);
            }
        }
        bool quote = name.empty() || name.find_first_of(" \t") != std::string::npos;
        line = quote ? "\"" + name + "\"" : name;
    }
    for (size_t i = 1; i < argv.size(); ++i) {
        line.push_back(' ');
        line += quoteArgument(argv[i]);
    }
    return line;
}

} // namespace pocket::desktop
