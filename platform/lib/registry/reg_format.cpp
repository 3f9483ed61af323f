// Reading and writing the .reg text of a hive. Plain "..." strings only for REG_SZ data that is
// well-formed text with one trailing zero and no controls; everything else as hex, so every value
// comes back byte for byte (and every editor reads it). Quoted strings are read with the escapes
// the desktop's editors write. The older REGEDIT4 (ANSI) form is not read.
#include "registry/reg_format.h"

#include "registry/text.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace pocket::registry {

namespace {

// Turns a KeyTree into .reg text, and such text back into a list of changes. Writing runs from
// formatRegText through appendValue, which tries the quoted form and falls back to dword or hex;
// encodeHiveFile then makes the file's bytes. Reading runs through decode, splitLines and Reader,
// where an error is thrown by fail() and becomes the result's error in parseRegFile. The changes
// touch no tree until applyChanges plays them in file order. Both directions must agree on the
// header, the escapes and the line continuation, or a written hive would not read back.
constexpr std::u16string_view kHeader = u"Windows Registry Editor Version 5.00";
constexpr DataType kSz = 1, kBinary = 3, kDword = 4;
constexpr size_t kWrapColumn = 77; // regedit breaks hex lines once they reach this width

// Control characters pass through as they are, so a name must have passed isValidValueName, or a
// line break in it would split the line.
void appendEscaped(std::u16string& out, std::u16string_view text) {
    for (char16_t c : text) {
        if (c == u'\\' || c == u'"') {
            out += u'\\';
        }
        out += c;
    }
}

// Appends a REG_SZ in the plain form, quoted and escaped, when its data is well-formed text with
// one trailing zero and no controls; else leaves `out` as it was and says no. One pass over the
// data: a hive is written whole at every commit, and its slots are the bulk of it.
bool appendPlainText(std::u16string& out, const Value& v) {
    // The shortest data accepted is the two-byte terminator alone, which comes out as "". An odd
    // length could not be rebuilt from text.
    if (v.type != kSz || v.data.size() < 2 || v.data.size() % 2 != 0) {
        return false;
    }
    const size_t units = v.data.size() / 2 - 1; // the trailing zero left out
    // Without a terminator in the data the reader would still add one, and the value would come
    // back two bytes longer.
    if (v.data[2 * units] != 0 || v.data[2 * units + 1] != 0) {
        return false;
    }
    auto unit = [&](size_t i) {
        return static_cast<char16_t>(v.data[2 * i] | (v.data[2 * i + 1] << 8));
    };
    // Room for every unit escaped; what is left over is cut off at the end.
    const size_t start = out.size();
    // Two units for each character and two for the quotes is the most needed: the three units a\b
    // get room for 8 and use 6.
    out.resize(start + 2 * units + 2);
    char16_t* p = out.data() + start;
    *p++ = u'"';
    for (size_t i = 0; i < units; ++i) {
        char16_t c = unit(i);
        if (isControl(c)) {
            // Takes back the partly written text, so that the caller can append the hex form in
            // the same place.
            out.resize(start);
            return false;
        }
        if (text::isSurrogate(c)) {
            // Only a whole pair is text; a lone half goes out as hex.
            if (!text::isHighSurrogate(c) || i + 1 == units || !text::isLowSurrogate(unit(i + 1))) {
                out.resize(start);
                return false;
            }
            *p++ = c;
            *p++ = unit(++i);
            continue;
        }
        if (c == u'\\' || c == u'"') {
            *p++ = u'\\';
        }
        *p++ = c;
    }
    *p++ = u'"';
    out.resize(static_cast<size_t>(p - out.data()));
    return true;
}

void appendHexByte(std::u16string& out, std::uint8_t b) {
    static constexpr char16_t digits[] = u"0123456789abcdef";
    out += digits[b >> 4];
    out += digits[b & 15];
}

// lineStart is an offset into out, so it survives the resize, and the width includes the name and
// type before the first byte. Empty data adds nothing, and readHexList reads the bare "hex:" as no
// bytes.
void appendHexList(std::u16string& out, size_t lineStart, const Bytes& data) {
    static constexpr char16_t digits[] = u"0123456789abcdef";
    static constexpr std::u16string_view kContinued = u"\\\r\n  ";
    // Room for the most a byte takes: two digits, a comma and a continued line.
    const size_t start = out.size();
    out.resize(start + data.size() * (3 + kContinued.size()));
    char16_t* text = out.data();
    size_t end = start;
    for (size_t i = 0; i < data.size(); ++i) {
        text[end++] = digits[data[i] >> 4];
        text[end++] = digits[data[i] & 15];
        if (i + 1 == data.size()) {
            break;
        }
        text[end++] = u',';
        if (end - lineStart >= kWrapColumn) {
            kContinued.copy(text + end, kContinued.size());
            end += kContinued.size();
            // The new line begins at the two spaces that end kContinued.
            lineStart = end - 2;
        }
    }
    out.resize(end);
}

// A DWORD as dword:, anything else as hex bytes (typed hex(n): but for REG_BINARY).
void appendNumberOrHex(std::u16string& out, size_t lineStart, const Value& v) {
    // A DWORD whose data is not four bytes long would lose its length in the dword form, so it
    // goes out as hex(4): instead.
    if (v.type == kDword && v.data.size() == 4) {
        std::uint32_t n = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                          (static_cast<std::uint32_t>(v.data[3]) << 24);
        out += u"dword:";
        // Highest byte first: the stored bytes 01 00 00 00 become 00000001.
        for (int shift = 24; shift >= 0; shift -= 8) {
            appendHexByte(out, static_cast<std::uint8_t>(n >> shift));
        }
    } else {
        if (v.type == kBinary) {
            out += u"hex:";
        } else {
            static constexpr char16_t digits[] = u"0123456789abcdef";
            std::u16string t;
            DataType n = v.type;
            // Builds the type from its lowest digit up, without leading zeros; type 18 gives
            // hex(12):. The test comes last so that type 0 still writes one digit.
            do {
                t.insert(t.begin(), digits[n & 15]);
                n >>= 4;
            } while (n);
            out += u"hex(" + t + u"):";
        }
        appendHexList(out, lineStart, v.data);
    }
}

void appendValue(std::u16string& out, const Value& v) {
    size_t lineStart = out.size();
    if (v.name.empty()) {
        out += u'@';
    } else {
        out += u'"';
        appendEscaped(out, v.name);
        out += u'"';
    }
    out += u'=';
    if (!appendPlainText(out, v)) {
        appendNumberOrHex(out, lineStart, v);
    }
    out += u"\r\n";
}

} // namespace

// Keys come in forEach's order, parents before children, and values in their stored order, so
// equal trees give equal text.
std::u16string formatRegText(const KeyTree& tree) {
    std::u16string out;
    out += kHeader;
    out += u"\r\n\r\n";
    tree.forEach([&](const Key& k) {
        // A root without values can be left out, since a KeyTree has its roots from the start.
        // Other keys get their line even when empty, or they would be lost on reading.
        if (!k.parent && k.values.empty()) {
            return;
        }
        out += u'[';
        out += k.fullPath();
        out += u"]\r\n";
        for (auto& v : k.values) {
            appendValue(out, v);
        }
        out += u"\r\n";
    });
    return out;
}

// Writes the FF FE mark that decode looks for, then the units low byte first. On a little-endian
// machine they already have that order and are copied whole.
Bytes encodeHiveFile(std::u16string_view text) {
    Bytes out(2 + text.size() * 2);
    out[0] = 0xFF;
    out[1] = 0xFE;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out.data() + 2, text.data(), text.size() * 2);
    } else {
        for (size_t i = 0; i < text.size(); ++i) {
            out[2 + 2 * i] = static_cast<std::uint8_t>(text[i] & 0xFF);
            out[3 + 2 * i] = static_cast<std::uint8_t>(text[i] >> 8);
        }
    }
    return out;
}

// ---- Reading ----

namespace {

struct Line {
    std::u16string text;
    int number;
};

// Carries an error out of the nested parsing to parseRegFile, which catches it.
struct Failure {
    ParseError error;
};

[[noreturn]] void fail(int line, std::string message) {
    throw Failure{{line, std::move(message)}};
}

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view trim(std::u16string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits decoded text into lines; LF or CRLF end a line.
std::vector<Line> splitLines(std::u16string_view text, bool requireFinalLineEnd) {
    std::vector<Line> lines;
    int number = 1;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        if (end == text.npos) {
            std::u16string_view rest = text.substr(start);
            // A last line without a line feed can mean that the file was cut short, so it is
            // refused on request. Blanks alone pass, as they hold nothing.
            if (requireFinalLineEnd && !trim(rest).empty()) {
                fail(number, "the file ends inside a line (truncated?)");
            }
            lines.push_back({std::u16string(rest), number});
            break;
        }
        std::u16string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
        }
        lines.push_back({std::u16string(line), number});
        ++number;
        start = end + 1;
    }
    return lines;
}

std::u16string decode(std::span<const std::uint8_t> bytes) {
    bool utf16 = false;
    size_t offset = 0;
    // Gives -1 past the end, which equals no byte, so the tests below need no length checks.
    auto at = [&](size_t i) { return i < bytes.size() ? bytes[i] : -1; };
    // UTF-32 with its mark either way round, or a first character of four bytes.
    if ((at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) ||
        (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) ||
        (at(0) > 0 && at(1) == 0 && at(2) == 0 && at(3) == 0)) {
        fail(1, "UTF-32 files are not read; save it as UTF-16LE or UTF-8");
    }
    // Has to come after the UTF-32 test, since FF FE 00 00 begins with the same two bytes.
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        utf16 = true, offset = 2;
    } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        fail(1, "UTF-16 big-endian files are not read; save it as UTF-16LE or UTF-8");
    } else if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        offset = 3;
    } else if (bytes.size() >= 2 && bytes[0] != 0 && bytes[1] == 0) {
        utf16 = true; // UTF-16LE without its BOM
    }
    std::u16string text;
    if (utf16) {
        size_t units = (bytes.size() - offset) / 2;
        text.reserve(units);
        for (size_t i = 0; i < units; ++i) {
            text.push_back(
                static_cast<char16_t>(bytes[offset + 2 * i] | (bytes[offset + 2 * i + 1] << 8)));
        }
        // One byte is left over; its line is found by counting the line feeds decoded before it.
        if ((bytes.size() - offset) % 2 != 0) {
            int line = 1;
            for (char16_t c : text) {
                line += c == u'\n';
            }
            fail(line, "the file ends in half a UTF-16 character (truncated?)");
        }
        return text;
    }
    // UTF-8, decoded line by line so that a bad sequence is reported where it is.
    int line = 1;
    size_t start = offset;
    // The <= gives the empty stretch after a final line feed one turn, and an empty file too; the
    // break below then ends the loop.
    while (start <= bytes.size()) {
        size_t end = start;
        // Splitting on this byte cuts no character in two, since the bytes of a multi-byte UTF-8
        // character are 0x80 or above.
        while (end < bytes.size() && bytes[end] != '\n') {
            ++end;
        }
        std::string_view chunk(reinterpret_cast<const char*>(bytes.data()) + start, end - start);
        auto decoded = text::utf8ToUtf16(chunk);
        if (!decoded) {
            fail(line, "the line is not valid UTF-8");
        }
        text += *decoded;
        if (end == bytes.size()) {
            break;
        }
        text += u'\n';
        ++line;
        start = end + 1;
    }
    return text;
}

int hexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Reads a quoted string starting at s[pos] == '"'; returns the text and moves pos past the quote.
std::u16string readQuoted(std::u16string_view s, size_t& pos, int line) {
    assert(pos < s.size() && s[pos] == u'"');
    std::u16string out;
    for (++pos; pos < s.size(); ++pos) {
        char16_t c = s[pos];
        if (c == u'"') {
            ++pos;
            return out;
        }
        if (c == u'\\') {
            // A backslash at the very end escapes nothing, so the string counts as unclosed.
            if (pos + 1 >= s.size()) {
                break;
            }
            // \\ and \" are every editor's; \n and \r are how the desktop's editor (Wine's regedit)
            // writes line breaks in a text. Anything else is no escape anyone writes.
            char16_t e = s[++pos];
            if (e == u'n') {
                out += u'\n';
            } else if (e == u'r') {
                out += u'\r';
            } else if (e == u'\\' || e == u'"') {
                out += e;
            } else {
                fail(line, "unknown escape in a quoted string (the escapes are \\\\, \\\", \\n and "
                           "\\r)");
            }
        } else {
            out += c;
        }
    }
    fail(line, "a quoted string has no closing quote");
}

std::uint32_t readHexNumber(std::u16string_view digits, int line, const char* what) {
    if (digits.empty()) {
        fail(line, std::string(what) + " has no digits");
    }
    // One digit is kept so that 0 stays a number. 0000000012 is read as 12, while 100000000 keeps
    // nine digits and is refused; eight digits fill 32 bits, so the shift below loses nothing.
    while (digits.size() > 1 && digits.front() == u'0') {
        digits.remove_prefix(1); // leading zeros make no number bigger
    }
    if (digits.size() > 8) {
        fail(line, std::string(what) + " is too big for 32 bits");
    }
    std::uint32_t n = 0;
    for (char16_t c : digits) {
        int d = hexDigit(c);
        if (d < 0) {
            fail(line, std::string(what) + " holds a character that is not a hex digit");
        }
        n = n << 4 | static_cast<std::uint32_t>(d);
    }
    return n;
}

Bytes readHexList(std::u16string_view list, int line) {
    Bytes out;
    list = trim(list);
    if (list.empty()) {
        return out;
    }
    size_t pos = 0;
    // After a trailing comma pos equals list.size(), and the <= gives that empty last item a turn
    // to be accepted. An empty item elsewhere, as in "01,,02", is an error.
    while (pos <= list.size()) {
        size_t comma = list.find(u',', pos);
        std::u16string_view item =
            trim(list.substr(pos, comma == list.npos ? list.npos : comma - pos));
        if (item.empty()) {
            if (comma == list.npos && pos > 0) {
                break; // one trailing comma is allowed
            }
            fail(line, "an empty item in a hex byte list");
        }
        // Checked before readHexNumber, which skips leading zeros and would take 001 as a byte.
        if (item.size() > 2) {
            fail(line, "a hex byte has more than two digits");
        }
        out.push_back(static_cast<std::uint8_t>(readHexNumber(item, line, "a hex byte")));
        if (comma == list.npos) {
            break;
        }
        pos = comma + 1;
    }
    return out;
}

// Puts the low byte first; withZero adds the terminator that the quoted form leaves out.
Bytes utf16Bytes(std::u16string_view text, bool withZero) {
    Bytes out;
    out.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c & 0xFF));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    if (withZero) {
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

// Goes through the lines once and turns them into changes. readSection sets the current key, and
// the values that follow belong to it until the next section, so the order of lines matters. run
// moves its result out, so a Reader serves for one call.
class Reader {
  public:
    Reader(std::vector<Line> lines) : lines_(std::move(lines)) {}

    std::vector<RegChange> run() {
        size_t i = 0;
        while (i < lines_.size() && trim(lines_[i].text).empty()) {
            ++i;
        }
        if (i == lines_.size()) {
            fail(1, "the file is empty; a hive starts with \"Windows Registry Editor Version "
                    "5.00\"");
        }
        if (trim(lines_[i].text) != kHeader) {
            fail(lines_[i].number,
                 "not a registry file: expected \"Windows Registry Editor Version 5.00\"");
        }
        for (++i; i < lines_.size(); ++i) {
            std::u16string_view t = trim(lines_[i].text);
            int number = lines_[i].number;
            if (t.empty() || t.front() == u';') {
                continue;
            }
            if (t.front() == u'[') {
                readSection(t, number);
            } else {
                std::u16string joined(t);
                // A hex list continues on the next line after a trailing backslash.
                while (!joined.empty() && joined.back() == u'\\') {
                    joined.pop_back();
                    if (++i >= lines_.size()) {
                        fail(number, "the file ends inside a continued value (truncated?)");
                    }
                    joined += trim(lines_[i].text);
                }
                readValue(joined, number);
            }
        }
        return std::move(changes_);
    }

  private:
    void readSection(std::u16string_view t, int line) {
        // Testing the last character lets a key name hold a closing bracket itself, and refuses a
        // lone "[".
        if (t.back() != u']') {
            fail(line, "a key line has no closing ']'");
        }
        t = t.substr(1, t.size() - 2);
        bool remove = !t.empty() && t.front() == u'-';
        if (remove) {
            t.remove_prefix(1);
        }
        auto path = parseKeyPath(t);
        if (!path) {
            fail(line, "not a key path: " + keyPathProblem(t).value_or("?"));
        }
        RegChange c;
        c.kind = remove ? RegChange::Kind::DeleteKey : RegChange::Kind::CreateKey;
        if (remove && path->components.empty()) {
            fail(line, "a root key cannot be deleted");
        }
        // The changes of one section share this path, and applyChanges compares the pointer to see
        // that the key is still the same.
        current_ = std::make_shared<const KeyPath>(std::move(*path));
        c.key = current_;
        currentDeleted_ = remove;
        haveKey_ = true;
        changes_.push_back(std::move(c));
    }

    void readValue(std::u16string_view t, int line) {
        if (!haveKey_) {
            fail(line, "a value before the first key line");
        }
        // Setting a value creates its key when applied, which would bring the deleted key back.
        if (currentDeleted_) {
            fail(line, "a value under a key that is being deleted");
        }
        RegChange c;
        c.key = current_;
        size_t pos = 0;
        if (t.front() == u'@') {
            pos = 1;
        } else if (t.front() == u'"') {
            c.name = readQuoted(t, pos, line); // "" names the default value, as @ does
            if (!isValidValueName(c.name)) {
                fail(line, "a value name with control characters");
            }
        } else {
            fail(line, "expected a key line [...], a value \"name\"=... or @=...");
        }
        std::u16string_view rest = trim(t.substr(pos));
        if (rest.empty() || rest.front() != u'=') {
            fail(line, "expected '=' after the value name");
        }
        rest = trim(rest.substr(1));
        // A bare minus deletes the value, while a minus in quotes is a text of one character.
        if (rest == u"-") {
            c.kind = RegChange::Kind::DeleteValue;
        } else if (!rest.empty() && rest.front() == u'"') {
            size_t p = 0;
            std::u16string text = readQuoted(rest, p, line);
            if (!trim(rest.substr(p)).empty()) {
                fail(line, "text after the closing quote");
            }
            c.kind = RegChange::Kind::SetValue;
            c.type = kSz;
            // Puts the terminator back: "hi" becomes 68 00 69 00 00 00, which appendPlainText
            // writes as "hi" again.
            c.data = utf16Bytes(text, true);
        } else if (rest.substr(0, 6) == u"dword:") {
            c.kind = RegChange::Kind::SetValue;
            c.type = kDword;
            std::uint32_t n = readHexNumber(trim(rest.substr(6)), line, "a dword value");
            // Low byte first on every machine: dword:00000102 is stored as 02 01 00 00.
            c.data = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                      static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
        } else if (rest.substr(0, 4) == u"hex:") {
            c.kind = RegChange::Kind::SetValue;
            c.type = kBinary;
            c.data = readHexList(rest.substr(4), line);
        } else if (rest.substr(0, 4) == u"hex(") {
            size_t close = rest.find(u')');
            if (close == rest.npos || close + 1 >= rest.size() || rest[close + 1] != u':') {
                fail(line, "expected hex(type): before the bytes");
            }
            c.kind = RegChange::Kind::SetValue;
            // The type is read as hex, as the writer puts it, so hex(12): is type 18.
            c.type = readHexNumber(rest.substr(4, close - 4), line, "a value type");
            c.data = readHexList(rest.substr(close + 2), line);
        } else {
            fail(line, "unknown value form: expected \"text\", dword:, hex:, hex(type): or -");
        }
        changes_.push_back(std::move(c));
    }

    std::vector<Line> lines_;
    std::vector<RegChange> changes_;
    std::shared_ptr<const KeyPath> current_;
    bool currentDeleted_ = false;
    // Set by the first key line; until then current_ is null and a value line is an error.
    bool haveKey_ = false;
};

} // namespace

// An error anywhere empties the list, so a caller is not handed half a file. Exceptions other than
// Failure, such as running out of memory, pass through.
ParseResult parseRegFile(std::span<const std::uint8_t> bytes, ParseOptions options) {
    ParseResult result;
    try {
        std::u16string text = decode(bytes);
        Reader reader(splitLines(text, options.requireFinalLineEnd));
        result.changes = reader.run();
    } catch (const Failure& f) {
        result.changes.clear();
        result.error = f.error;
    }
    return result;
}

// Plays the changes in order, so a later line wins over an earlier one. Deleting what is absent
// does nothing.
void applyChanges(const std::vector<RegChange>& changes, KeyTree& tree) {
    // The values under one key line find their key once, not once each.
    const KeyPath* lastPath = nullptr;
    Key* lastKey = nullptr;
    auto keyOf = [&](const RegChange& c) {
        // Compares the address of the path, not its contents, so a section repeated later costs
        // one more lookup. Adding keys or values does not move a Key, which keeps the cached
        // pointer good.
        if (c.key.get() != lastPath) {
            lastPath = c.key.get();
            lastKey = &tree.ensure(*c.key);
        }
        return lastKey;
    };
    for (auto& c : changes) {
        switch (c.kind) {
        case RegChange::Kind::CreateKey:
            keyOf(c);
            break;
        case RegChange::Kind::DeleteKey:
            tree.remove(*c.key);
            // The cached key may have been in the subtree just removed and freed, so it is
            // forgotten and looked up afresh.
            lastPath = nullptr;
            lastKey = nullptr;
            break;
        case RegChange::Kind::SetValue:
            keyOf(c)->setValue(c.name, c.type, c.data);
            break;
        case RegChange::Kind::DeleteValue:
            // Falls back on find instead of ensure, so that deleting a value does not create a
            // missing key.
            if (Key* k = c.key.get() == lastPath ? lastKey : tree.find(*c.key)) {
                k->removeValue(c.name);
            }
            break;
        }
    }
}

} // namespace pocket::registry
