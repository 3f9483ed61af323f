// The deb-src stanzas of a private apt configuration, derived from the machine's own sources in
// either of apt's two formats. Nothing but the entries' own fields is kept: no host name is ever
// written by us, and an entry that switches verification off is refused.
#include <algorithm>
#include <sstream>

#include "conformance.h"

namespace conformance {
namespace {

struct Stanza {
    std::string uris, suites, components, signedBy;
};

std::string trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) {
        return "";
    }
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

std::vector<std::string> words(std::string_view s) {
    std::vector<std::string> out;
    std::istringstream in{std::string(s)};
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

bool hasWord(std::string_view list, std::string_view word) {
    for (const auto& w : words(list)) {
        if (w == word) {
            return true;
        }
    }
    return false;
}

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// "deb [opt=value ...] uri suite [component ...]"
void oneLine(const SourceFile& file, std::vector<Stanza>& out, std::vector<std::string>* refused) {
    std::istringstream in(file.text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string text = trim(line.substr(0, line.find('#')));
        if (text.empty()) {
            continue;
        }
        auto fields = words(text);
        if (fields.empty() || (fields[0] != "deb" && fields[0] != "deb-src")) {
            continue;
        }
        Stanza s;
        bool trusted = false;
        size_t next = 1;
        if (next < fields.size() && fields[next].front() == '[') {
            std::string options;
            while (next < fields.size()) {
                options += fields[next] + " ";
                if (fields[next++].back() == ']') {
                    break;
                }
            }
            for (auto option : words(options)) {
                option.erase(std::remove(option.begin(), option.end(), '['), option.end());
                option.erase(std::remove(option.begin(), option.end(), ']'), option.end());
                size_t eq = option.find('=');
                if (eq == std::string::npos) {
                    continue;
                }
                std::string key = lower(option.substr(0, eq));
                std::string value = option.substr(eq + 1);
                if (key == "signed-by") {
                    s.signedBy = value;
                } else if (key == "trusted" && lower(value) == "yes") {
                    trusted = true;
                }
            }
        }
        if (next + 1 >= fields.size()) {
            continue;
        }
        s.uris = fields[next];
        s.suites = fields[next + 1];
        for (size_t i = next + 2; i < fields.size(); ++i) {
            s.components += (s.components.empty() ? "" : " ") + fields[i];
        }
        if (trusted) {
            if (refused != nullptr) {
                refused->push_back(file.name + ":" + std::to_string(number) + ": trusted=yes");
            }
            continue;
        }
        out.push_back(s);
    }
}

// Stanzas of "Field: value" lines (a value goes on in lines that start with a blank).
void deb822(const SourceFile& file, std::vector<Stanza>& out, std::vector<std::string>* refused) {
    std::istringstream in(file.text);
    std::string line;
    std::map<std::string, std::string> fields;
    std::string last;
    int number = 0;
    int start = 0;
    auto finish = [&] {
        if (fields.empty()) {
            return;
        }
        bool binaryOrSource =
            hasWord(fields["types"], "deb") || hasWord(fields["types"], "deb-src");
        bool enabled = lower(trim(fields["enabled"])) != "no";
        if (binaryOrSource && enabled && !trim(fields["uris"]).empty()) {
            if (lower(trim(fields["trusted"])) == "yes") {
                if (refused != nullptr) {
                    refused->push_back(file.name + ":" + std::to_string(start) + ": Trusted: yes");
                }
            } else {
                for (const auto& uri : words(fields["uris"])) {
                    out.push_back({uri, trim(fields["suites"]), trim(fields["components"]),
                                   fields["signed-by"]});
                }
            }
        }
        fields.clear();
        last.clear();
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty() && line[0] == '#') {
            continue;
        }
        if (trim(line).empty()) {
            finish();
            continue;
        }
        if ((line[0] == ' ' || line[0] == '\t') && !last.empty()) {
            fields[last] += "\n" + line;
            continue;
        }
        size_t colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        if (fields.empty()) {
            start = number;
        }
        last = lower(trim(line.substr(0, colon)));
        fields[last] = trim(line.substr(colon + 1));
    }
    finish();
}

} // namespace

std::string debSrcStanzas(const std::vector<SourceFile>& files, std::vector<std::string>* refused) {
    std::vector<Stanza> all;
    for (const auto& file : files) {
        bool isDeb822 =
            file.name.size() >= 8 && file.name.compare(file.name.size() - 8, 8, ".sources") == 0;
        if (isDeb822) {
            deb822(file, all, refused);
        } else {
            oneLine(file, all, refused);
        }
    }
    std::string out;
    std::set<std::string> seen;
    for (const auto& s : all) {
        std::string stanza = "Types: deb-src\nURIs: " + s.uris + "\nSuites: " + s.suites + "\n";
        if (!s.components.empty()) {
            stanza += "Components: " + s.components + "\n";
        }
        if (!s.signedBy.empty()) {
            stanza += "Signed-By: " + s.signedBy + "\n";
        }
        if (seen.insert(stanza).second) {
            out += (out.empty() ? "" : "\n") + stanza;
        }
    }
    return out;
}

std::string versionProblem(const std::string& package, const std::string& pinned,
                           const std::vector<std::string>& offered) {
    if (std::find(offered.begin(), offered.end(), pinned) != offered.end()) {
        return "";
    }
    if (offered.empty()) {
        return "no registry reached offers the source package " + package + " (the stage is " +
               "pinned to " + pinned + ")";
    }
    std::string list;
    for (const auto& v : offered) {
        list += (list.empty() ? "" : ", ") + v;
    }
    return "the registry offers " + package + " " + list + ", the stage is pinned to " + pinned +
           ": review the lists for the new version (docs/conformance.md, \"When the pinned " +
           "version changes\") before changing tests/conformance/PINNED";
}

} // namespace conformance
