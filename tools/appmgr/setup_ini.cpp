// The Setup.ini reader: lines of [section], key = value, ; comments and blanks.
#include "setup_ini.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace pocket::appmgr {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
        s.remove_suffix(1);
    }
    return s;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// A value may be written in double quotes, which are not part of it.
std::string unquote(std::string_view v) {
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

struct Entry {
    std::string value;
    int line = 0;
};
using Section = std::map<std::string, Entry>; // by lower-case key

} // namespace

Expected<std::string> cabinetRelativePath(std::string_view name) {
    if (name.empty()) {
        return unexpected(std::string("an empty cabinet name"));
    }
    if (name.front() == '\\' || name.front() == '/') {
        return unexpected("\"" + std::string(name) +
                          "\" starts at the root, outside the package folder");
    }
    if (name.size() >= 2 && name[1] == ':') {
        return unexpected("\"" + std::string(name) +
                          "\" names a drive, outside the package folder");
    }
    std::string out;
    size_t at = 0;
    while (at <= name.size()) {
        size_t end = name.find_first_of("\\/", at);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        std::string_view part = name.substr(at, end - at);
        if (part == "..") {
            return unexpected("\"" + std::string(name) + "\" leaves the package folder");
        }
        if (part.empty() || part == ".") {
            return unexpected("\"" + std::string(name) + "\" has an empty folder name");
        }
        for (unsigned char c : part) {
            if (c < 0x20 ||
                std::string_view("<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos) {
                return unexpected("\"" + std::string(name) +
                                  "\" holds a character a file name cannot hold");
            }
        }
        if (!out.empty()) {
            out += '/';
        }
        out += part;
        at = end + 1;
    }
    return out;
}

std::variant<SetupIni, IniError> parseSetupIni(std::string_view bytes) {
    if (bytes.size() > kMaxSetupIni) {
        return IniError{0, "the file is larger than 64 KiB"};
    }
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        bytes.remove_prefix(3);
    }
    std::map<std::string, Section> sections;
    std::map<std::string, int> sectionLines;
    Section* current = nullptr;
    int lineNumber = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = trim(bytes.substr(at, end - at));
        at = end + 1;
        ++lineNumber;
        if (line.find('\0') != std::string_view::npos) {
            return IniError{lineNumber, "a zero byte: this is not a text file"};
        }
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 3) {
                return IniError{lineNumber, "a section header needs a name and a closing ]"};
            }
            std::string name = lower(trim(line.substr(1, line.size() - 2)));
            sectionLines.emplace(name, lineNumber);
            current = &sections[name];
            continue;
        }
        size_t equals = line.find('=');
        if (equals == std::string_view::npos || trim(line.substr(0, equals)).empty()) {
            return IniError{lineNumber, "\"" + std::string(line.substr(0, 60)) +
                                            "\" is neither a [section] nor a key = value line"};
        }
        if (current == nullptr) {
            return IniError{lineNumber, "a key before the first [section]"};
        }
        std::string key = lower(trim(line.substr(0, equals)));
        current->emplace(key, Entry{unquote(trim(line.substr(equals + 1))), lineNumber});
    }

    auto manager = sections.find("ceappmanager");
    if (manager == sections.end()) {
        return IniError{0, "there is no [CEAppManager] section"};
    }
    auto need = [&](const Section& s, const char* key, int sectionLine,
                    const std::string& section) -> std::variant<Entry, IniError> {
        auto it = s.find(key);
        if (it == s.end() || it->second.value.empty()) {
            return IniError{sectionLine, "[" + section + "] has no " + key};
        }
        return it->second;
    };
    auto version = need(manager->second, "version", sectionLines["ceappmanager"], "CEAppManager");
    if (auto* e = std::get_if<IniError>(&version)) {
        return *e;
    }
    if (std::get<Entry>(version).value != "1.0") {
        return IniError{std::get<Entry>(version).line,
                        "Version is \"" + std::get<Entry>(version).value + "\", not 1.0"};
    }
    auto component =
        need(manager->second, "component", sectionLines["ceappmanager"], "CEAppManager");
    if (auto* e = std::get_if<IniError>(&component)) {
        return *e;
    }
    SetupIni out;
    out.component = std::get<Entry>(component).value;
    auto section = sections.find(lower(out.component));
    if (section == sections.end()) {
        return IniError{std::get<Entry>(component).line,
                        "the component's section [" + out.component + "] is missing"};
    }
    int line = sectionLines[lower(out.component)];
    auto description = need(section->second, "description", line, out.component);
    if (auto* e = std::get_if<IniError>(&description)) {
        return *e;
    }
    out.description = std::get<Entry>(description).value;
    auto cabs = need(section->second, "cabfiles", line, out.component);
    if (auto* e = std::get_if<IniError>(&cabs)) {
        return *e;
    }
    if (auto it = section->second.find("uninstall"); it != section->second.end()) {
        out.uninstall = it->second.value;
    }
    std::string_view list = std::get<Entry>(cabs).value;
    size_t from = 0;
    while (from <= list.size()) {
        size_t comma = list.find(',', from);
        if (comma == std::string_view::npos) {
            comma = list.size();
        }
        std::string name = unquote(trim(list.substr(from, comma - from)));
        auto path = cabinetRelativePath(name);
        if (!path) {
            return IniError{std::get<Entry>(cabs).line, "CabFiles: " + path.error()};
        }
        out.cabFiles.push_back(*path);
        from = comma + 1;
    }
    return out;
}

} // namespace pocket::appmgr
