// A control's creation data in the fetched resource script ("CONTROL ... { 1, 2, 3 }"), which
// llvm-rc refuses: the script is compiled without it, and the data is then written into the
// compiled dialog template, where the resource compiler would have put it.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <regex>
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

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The statements that make one control of a dialog each.
bool isControlStatement(const std::string& word) {
    static const char* const kStatements[] = {
        "CONTROL",      "PUSHBUTTON", "DEFPUSHBUTTON", "PUSHBOX",     "LTEXT",
        "RTEXT",        "CTEXT",      "EDITTEXT",      "GROUPBOX",    "CHECKBOX",
        "AUTOCHECKBOX", "STATE3",     "AUTO3STATE",    "RADIOBUTTON", "AUTORADIOBUTTON",
        "LISTBOX",      "COMBOBOX",   "SCROLLBAR",     "ICON"};
    return std::any_of(std::begin(kStatements), std::end(kStatements),
                       [&](const char* s) { return word == s; });
}

// "1, 0x20, 3L" as the resource compiler lays it out: a WORD each, a DWORD with an L suffix,
// little-endian. Strings are refused: the tests' data has none, and their layout differs
// between compilers.
bool dataBytes(const std::string& list, std::vector<std::uint8_t>* bytes, std::string* why) {
    static const std::regex number(R"(^(-?)(0[xX][0-9a-fA-F]+|[0-9]+)([uU]?)([lL]?)$)");
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        item = trim(item);
        std::smatch m;
        if (!std::regex_match(item, m, number)) {
            *why = "\"" + item + "\" is not a number (only numbers are put in)";
            return false;
        }
        long long value = std::stoll(m[2].str(), nullptr, 0);
        if (m[1].length() > 0) {
            value = -value;
        }
        int size = m[4].length() > 0 ? 4 : 2;
        for (int i = 0; i < size; ++i) {
            bytes->push_back(static_cast<std::uint8_t>(
                (static_cast<unsigned long long>(value) >> (8 * i)) & 0xFF));
        }
    }
    if (bytes->empty()) {
        *why = "the braces hold nothing";
        return false;
    }
    return true;
}

// ---- the compiled resources ----

struct Reader {
    std::string_view bytes;
    size_t at = 0;
    bool ok = true;
    std::uint16_t u16() {
        if (at + 2 > bytes.size()) {
            ok = false;
            return 0;
        }
        auto v = static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                            (static_cast<unsigned char>(bytes[at + 1]) << 8));
        at += 2;
        return v;
    }
    std::uint32_t u32() {
        std::uint32_t low = u16();
        return low | (static_cast<std::uint32_t>(u16()) << 16);
    }
    void skip(size_t n) {
        if (at + n > bytes.size()) {
            ok = false;
        }
        at = std::min(at + n, bytes.size());
    }
    // A name or an ordinal (0xFFFF then the number); a name comes back in `name`, upper-cased.
    void nameOrOrdinal(std::string* name = nullptr, bool* isOrdinal = nullptr,
                       std::uint16_t* ordinal = nullptr) {
        std::uint16_t first = u16();
        if (first == 0xFFFF) {
            std::uint16_t n = u16();
            if (isOrdinal != nullptr) {
                *isOrdinal = true;
            }
            if (ordinal != nullptr) {
                *ordinal = n;
            }
            return;
        }
        if (isOrdinal != nullptr) {
            *isOrdinal = false;
        }
        for (std::uint16_t c = first; ok && c != 0; c = u16()) {
            if (name != nullptr) {
                name->push_back(static_cast<char>(std::toupper(c < 0x80 ? c : '?')));
            }
        }
    }
    // A template's text: zero-terminated UTF-16.
    void text() {
        while (ok && u16() != 0) {
        }
    }
};

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32At(std::string& out, size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

void padTo4(std::string& out, size_t origin) {
    while ((out.size() - origin) % 4 != 0) {
        out.push_back(0);
    }
}

constexpr std::uint16_t kDialogType = 5; // RT_DIALOG
constexpr std::uint32_t kSetFont = 0x40; // DS_SETFONT

// The template with the given items' data put in; nullopt with `error` when it cannot be.
std::optional<std::string>
withData(std::string_view tmpl, const std::vector<const ControlData*>& data, std::string* error) {
    Reader r{tmpl};
    bool extended = tmpl.size() >= 4 && r.u16() == 1 && r.u16() == 0xFFFF;
    r.at = 0;
    std::uint32_t style = 0;
    std::uint16_t count = 0;
    if (extended) {
        r.skip(4 + 4 + 4); // version and signature, help id, extended style
        style = r.u32();
        count = r.u16();
    } else {
        style = r.u32();
        r.skip(4); // extended style
        count = r.u16();
    }
    r.skip(8);         // x, y, cx, cy
    r.nameOrOrdinal(); // menu
    r.nameOrOrdinal(); // class
    r.text();          // title
    if ((style & kSetFont) != 0) {
        r.skip(extended ? 6 : 2); // point size (weight, italic, character set)
        r.text();                 // typeface
    }
    for (const ControlData* d : data) {
        if (d->item >= count) {
            *error = d->dialog + " has " + std::to_string(count) + " controls, not " +
                     std::to_string(d->item + 1);
            return std::nullopt;
        }
    }
    std::string out(tmpl.substr(0, r.at));
    for (int item = 0; item < count && r.ok; ++item) {
        r.at = (r.at + 3) & ~size_t{3};
        padTo4(out, 0);
        size_t start = r.at;
        r.skip(extended ? 24 : 18); // the fixed part, up to the id
        r.nameOrOrdinal();          // class
        r.nameOrOrdinal();          // title
        out.append(tmpl.substr(start, r.at - start));
        std::uint16_t extra = r.u16();
        auto it = std::find_if(data.begin(), data.end(),
                               [&](const ControlData* d) { return d->item == item; });
        if (it == data.end()) {
            put16(out, extra);
            out.append(tmpl.substr(r.at, std::min<size_t>(extra, tmpl.size() - r.at)));
            r.skip(extra);
            continue;
        }
        if (extra != 0) {
            *error = (*it)->dialog + "'s control " + std::to_string(item + 1) +
                     " has creation data already";
            return std::nullopt;
        }
        put16(out, static_cast<std::uint16_t>((*it)->bytes.size()));
        out.append((*it)->bytes.begin(), (*it)->bytes.end());
    }
    if (!r.ok) {
        *error = "a dialog template is cut short";
        return std::nullopt;
    }
    return out;
}

} // namespace

ConvertedScript convertScript(std::string_view rc) {
    ConvertedScript result;
    static const std::regex dialogStart(R"(^\s*(\w+)\s+DIALOG(EX)?\b.*)");
    static const std::regex withBraces(R"(^(\s*(\w+)\b.*?)\s*\{([^}]*)\}\s*$)");
    std::string dialog; // the dialog whose header or body this is
    int depth = 0;      // of its body
    int item = -1;      // its control so far
    bool inComment = false;
    std::istringstream in{std::string(rc)};
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string code = trim(line);
        bool commentLine = inComment || code.rfind("/*", 0) == 0 || code.rfind("//", 0) == 0 ||
                           code.rfind('#', 0) == 0;
        if (inComment || code.rfind("/*", 0) == 0) {
            inComment = code.find("*/") == std::string::npos;
        }
        std::smatch m;
        if (commentLine) {
            result.text += line + "\n";
            continue;
        }
        if (depth == 0 && std::regex_match(line, m, dialogStart)) {
            dialog = m[1].str();
            item = -1;
        } else if (!dialog.empty() && (code == "{" || upper(code) == "BEGIN")) {
            ++depth;
        } else if (!dialog.empty() && (code == "}" || upper(code) == "END")) {
            if (--depth == 0) {
                dialog.clear();
            }
        } else if (depth == 1) {
            std::string word = code.substr(0, code.find_first_of(" \t"));
            if (isControlStatement(upper(word))) {
                ++item;
            }
            if (std::regex_match(line, m, withBraces) && isControlStatement(upper(m[2].str()))) {
                ControlData d{dialog, item, number, {}};
                std::string why;
                if (dataBytes(m[3].str(), &d.bytes, &why)) {
                    result.data.push_back(std::move(d));
                } else {
                    result.errors.push_back(std::to_string(number) + ": " + dialog +
                                            "'s control data {" + m[3].str() +
                                            "} cannot be put in: " + why);
                }
                result.text += m[1].str() + "\n";
                continue;
            }
        }
        result.text += line + "\n";
    }
    return result;
}

std::string writeControlData(const std::vector<ControlData>& data) {
    std::string out;
    for (const auto& d : data) {
        out += d.dialog + " " + std::to_string(d.item) + " " + std::to_string(d.line);
        for (std::uint8_t b : d.bytes) {
            out += " " + std::to_string(b);
        }
        out += "\n";
    }
    return out;
}

std::optional<std::vector<ControlData>> readControlData(std::string_view text) {
    std::vector<ControlData> data;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        if (trim(line).empty()) {
            continue;
        }
        std::istringstream fields(line);
        ControlData d;
        if (!(fields >> d.dialog >> d.item >> d.line)) {
            return std::nullopt;
        }
        int b = 0;
        while (fields >> b) {
            if (b < 0 || b > 255) {
                return std::nullopt;
            }
            d.bytes.push_back(static_cast<std::uint8_t>(b));
        }
        if (!fields.eof() || d.bytes.empty()) {
            return std::nullopt;
        }
        data.push_back(std::move(d));
    }
    return data;
}

std::optional<std::string>
putControlData(std::string_view res, const std::vector<ControlData>& data, std::string* error) {
    std::string out;
    std::vector<bool> done(data.size(), false);
    Reader r{res};
    while (r.ok && r.at < res.size()) {
        size_t entry = r.at;
        std::uint32_t dataSize = r.u32();
        std::uint32_t headerSize = r.u32();
        bool typeIsOrdinal = false;
        std::uint16_t type = 0;
        std::string name;
        bool nameIsOrdinal = false;
        r.nameOrOrdinal(nullptr, &typeIsOrdinal, &type);
        r.nameOrOrdinal(&name, &nameIsOrdinal);
        if (!r.ok || headerSize < 8 || entry + headerSize + dataSize > res.size()) {
            *error = "the compiled resources are cut short";
            return std::nullopt;
        }
        std::string_view header = res.substr(entry, headerSize);
        std::string_view body = res.substr(entry + headerSize, dataSize);
        std::vector<const ControlData*> mine;
        if (typeIsOrdinal && type == kDialogType && !nameIsOrdinal) {
            for (size_t i = 0; i < data.size(); ++i) {
                if (upper(data[i].dialog) == name) {
                    mine.push_back(&data[i]);
                    done[i] = true;
                }
            }
        }
        std::string newBody(body);
        if (!mine.empty()) {
            auto patched = withData(body, mine, error);
            if (!patched) {
                return std::nullopt;
            }
            newBody = *patched;
        }
        size_t start = out.size();
        out.append(header);
        put32At(out, start, static_cast<std::uint32_t>(newBody.size()));
        out.append(newBody);
        padTo4(out, 0);
        r.at = (entry + headerSize + dataSize + 3) & ~size_t{3};
    }
    for (size_t i = 0; i < data.size(); ++i) {
        if (!done[i]) {
            *error = "no dialog " + data[i].dialog + " in the compiled resources";
            return std::nullopt;
        }
    }
    return out;
}

} // namespace conformance
