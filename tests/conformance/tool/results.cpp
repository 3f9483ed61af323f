// What one start of a test function left on its results channel, and the ledgers the stage holds
// it to: the list of differences kept on purpose, the pending failures, and what cannot apply.
#include <sstream>

#include "conformance.h"

namespace conformance {
namespace {

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) {
        return "";
    }
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::string cell;
    for (size_t i = 1; i < row.size(); ++i) {
        if (row[i] == '|' && row[i - 1] != '\\') {
            out.push_back(trim(cell));
            cell.clear();
        } else {
            cell += row[i];
        }
    }
    return out;
}

bool isNumber(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

bool separatorRow(const std::vector<std::string>& c) {
    return !c.empty() && c[0].find("---") != std::string::npos;
}

} // namespace

UnitRun readResults(std::string_view text) {
    UnitRun run;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof() && !text.empty() && text.back() != '\n') {
            break; // cut off mid-line by a crash
        }
        if (line.size() < 1) {
            continue;
        }
        char kind = line[0];
        std::istringstream fields(line.substr(1));
        int site = 0;
        std::string place;
        switch (kind) {
        case 'U':
            run.entered = true;
            break;
        case 'E':
            run.ended = true;
            break;
        case 'M':
            run.missing = trim(line.substr(1));
            break;
        case 'H':
            run.hung = trim(line.substr(1));
            break;
        case 'P':
            if (fields >> site) {
                run.sites[site].passes = 1;
            }
            break;
        case 'F':
            if (fields >> site >> place) {
                std::string message;
                std::getline(fields, message);
                SiteRun& s = run.sites[site];
                ++s.failures;
                s.messages.push_back(place + ": " + trim(message));
            }
            break;
        case 'S':
            if (fields >> site >> place) {
                std::string message;
                std::getline(fields, message);
                run.skips.emplace_back(site, trim(message));
            }
            break;
        default:
            break;
        }
    }
    return run;
}

std::string cutOff(const UnitRun& run) {
    std::string after = run.lastSite > 0 ? " after line " + std::to_string(run.lastSite) : "";
    if (!run.missing.empty()) {
        return "missing " + run.missing;
    }
    if (!run.hung.empty()) {
        return "hung (" + run.hung + ")" + after;
    }
    if (run.signal != 0) {
        return "crashed (signal " + std::to_string(run.signal) + ")" + after;
    }
    if (!run.ended) {
        return "ended early (exit code " + std::to_string(run.exitCode) + ")" + after;
    }
    return "";
}

std::vector<Entry> readListed(std::string_view markdown, std::vector<std::string>* errors) {
    std::vector<Entry> out;
    std::istringstream in{std::string(markdown)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind("| ", 0) != 0) {
            continue;
        }
        auto c = cells(line);
        if (c.size() < 5 || separatorRow(c) || !isNumber(c[2])) {
            continue;
        }
        Entry e{c[0], c[1], std::stoi(c[2]), "", c[3], number};
        if (c[3].empty() || c[4].empty()) {
            if (errors != nullptr) {
                errors->push_back("line " + std::to_string(number) + ": a listed difference " +
                                  "needs its cause and its source");
            }
            continue;
        }
        e.words = c[3] + " (" + c[4] + ")";
        out.push_back(e);
    }
    return out;
}

std::vector<Entry> readPending(std::string_view text, std::vector<std::string>* errors) {
    std::vector<Entry> out;
    std::istringstream in{std::string(text)};
    std::string line;
    std::string words;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string t = trim(line);
        if (t.empty()) {
            continue;
        }
        if (t.rfind("## ", 0) == 0) {
            words = trim(t.substr(3));
            continue;
        }
        if (t[0] == '#') {
            continue;
        }
        std::istringstream fields(t);
        Entry e;
        std::string third, rest;
        fields >> e.file >> e.function >> third;
        std::getline(fields, rest);
        e.words = words;
        e.sourceLine = number;
        if (isNumber(third)) {
            e.line = std::stoi(third);
        } else if (third == "crashed" || third == "hung") {
            e.what = third;
        } else {
            if (errors != nullptr) {
                errors->push_back("line " + std::to_string(number) +
                                  ": expected \"file function line\" or \"file function " +
                                  "crashed|hung\"");
            }
            continue;
        }
        if (words.empty()) {
            if (errors != nullptr) {
                errors->push_back("line " + std::to_string(number) +
                                  ": an entry needs a \"## what is wrong\" heading above it");
            }
            continue;
        }
        out.push_back(e);
    }
    return out;
}

std::string prunePending(std::string_view text, const std::set<int>& ledgerLines) {
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (ledgerLines.count(number) == 0) {
            lines.push_back(line);
        }
    }
    // A heading whose entries are all gone goes too.
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("## ", 0) == 0) {
            size_t j = i + 1;
            while (j < lines.size() && trim(lines[j]).empty()) {
                ++j;
            }
            if (j >= lines.size() || lines[j].rfind('#', 0) == 0) {
                continue;
            }
        }
        out += lines[i] + "\n";
    }
    while (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') {
        out.pop_back();
    }
    return out;
}

std::vector<Entry> readNotApplicable(std::string_view markdown, std::vector<std::string>* errors) {
    std::vector<Entry> out;
    std::istringstream in{std::string(markdown)};
    std::string line;
    int number = 0;
    bool inSection = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.rfind('#', 0) == 0) {
            inSection = line.find("What cannot apply") != std::string::npos;
            continue;
        }
        if (!inSection || line.rfind("| ", 0) != 0) {
            continue;
        }
        auto c = cells(line);
        if (c.size() < 3 || separatorRow(c) || c[0] == "File") {
            continue;
        }
        if (c[2].empty()) {
            if (errors != nullptr) {
                errors->push_back("line " + std::to_string(number) + ": say why it cannot apply");
            }
            continue;
        }
        out.push_back({c[0], c[1], 0, "", c[2], number});
    }
    return out;
}

} // namespace conformance
