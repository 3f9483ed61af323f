// script_parser.cpp - the scenario grammar: one handler per command that checks its arguments
// and builds its struct. Tokens come from the lexer; nothing here runs a command.
#include "script_parser.h"

#include "script_lexer.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <sstream>

namespace pocket::script {
namespace {

struct Failure {
    std::string why;
};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); });
    return s;
}

std::string shown(const Token& t) {
    if (!t.quoted)
        return "'" + t.raw + "'";
    std::string utf8;
    return utf16ToUtf8(t.text, utf8) ? "\"" + utf8 + "\"" : "a string";
}

// The arguments of one command, taken left to right; every misuse throws a Failure naming the
// command's usage.
class Args {
  public:
    Args(const std::vector<Token>& tokens, std::size_t from, std::string usage)
        : tokens_(tokens), at_(from), usage_(std::move(usage)) {}

    std::size_t left() const { return tokens_.size() - at_; }

    const Token& next(const char* what) {
        if (at_ >= tokens_.size())
            fail(std::string("missing ") + what);
        return tokens_[at_++];
    }
    const Token& peek() const { return tokens_[at_]; }

    std::u16string string(const char* what) {
        const Token& t = next(what);
        if (!t.quoted)
            fail(std::string(what) + " must be a quoted string, got " + shown(t));
        return t.text;
    }

    // A name may be a word or a quoted string.
    std::u16string name(const char* what) { return next(what).text; }

    std::u16string nonEmptyName(const char* what) {
        std::u16string n = name(what);
        if (n.empty())
            fail(std::string(what) + " must not be empty");
        return n;
    }

    long long integer(const char* what, long long min, long long max, bool hex = false) {
        const Token& t = next(what);
        auto bad = [&] {
            fail(std::string(what) + " must be an integer from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", got " + shown(t));
        };
        if (t.quoted || t.raw.empty())
            bad();
        std::string_view s = t.raw;
        bool negative = s[0] == '-';
        if (negative)
            s.remove_prefix(1);
        int base = 10;
        if (hex && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            s.remove_prefix(2);
        }
        if (s.empty())
            bad();
        unsigned long long v = 0;
        for (char c : s) {
            int d = c >= '0' && c <= '9'                 ? c - '0'
                    : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
            if (d < 0 || v > (std::numeric_limits<unsigned long long>::max() >> 5))
                bad();
            v = v * unsigned(base) + unsigned(d);
        }
        if (v > (1ULL << 62))
            bad();
        long long value = negative ? -(long long)v : (long long)v;
        if (value < min || value > max)
            bad();
        return value;
    }

    // #ID or "caption".
    Target target() {
        const Token& t = next("TARGET");
        if (t.quoted)
            return {Target::Kind::Caption, 0, t.text};
        if (t.raw.size() < 2 || t.raw[0] != '#')
            fail("TARGET must be #ID or a quoted caption, got " + shown(t));
        Token id{false, t.raw.substr(1), {}};
        std::vector<Token> one{id};
        Args idArg(one, 0, usage_);
        return {Target::Kind::Id, int(idArg.integer("control id", 0, 65535)), {}};
    }

    std::vector<std::u16string> rest() {
        std::vector<std::u16string> v;
        while (at_ < tokens_.size())
            v.push_back(tokens_[at_++].text);
        return v;
    }

    void end() {
        if (at_ < tokens_.size())
            fail("unexpected argument " + shown(tokens_[at_]));
    }

    [[noreturn]] void fail(const std::string& why) const {
        throw Failure{why + " (usage: " + usage_ + ")"};
    }

  private:
    const std::vector<Token>& tokens_;
    std::size_t at_;
    std::string usage_;
};

template <class T> Action finish(Args& a, T value) {
    a.end();
    return value;
}

// --- commands -----------------------------------------------------------------------------------

Action start(Args& a) {
    Start s{a.nonEmptyName("NAME"), {}};
    s.args = a.rest();
    return s;
}
Action expectRunning(Args& a) {
    return finish(a, ExpectRunning{a.nonEmptyName("NAME")});
}
Action expectExited(Args& a) {
    ExpectExited e;
    e.name = a.nonEmptyName("NAME");
    e.code = std::uint32_t(a.integer("CODE", std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::uint32_t>::max(), true));
    return finish(a, e);
}
Action tap(Args& a) {
    return finish(a, Tap{a.target()});
}
Action tapAt(Args& a) {
    TapAt t;
    t.x = int(a.integer("X", 0, 239));
    t.y = int(a.integer("Y", 0, 319));
    return finish(a, t);
}
Action menu(Args& a) {
    Menu m{a.string("BUTTON"), {}};
    if (a.left() == 0)
        a.fail("missing ITEM");
    while (a.left() > 0)
        m.items.push_back(a.string("ITEM"));
    return m;
}
Action type(Args& a) {
    return finish(a, Type{a.string("TEXT")});
}

Action key(Args& a) {
    static const std::map<std::string, unsigned> names = {
        {"enter", 0x0D},  {"escape", 0x1B}, {"tab", 0x09},   {"back", 0x08},
        {"delete", 0x2E}, {"left", 0x25},   {"right", 0x27}, {"up", 0x26},
        {"down", 0x28},   {"home", 0x24},   {"end", 0x23},
    };
    const Token& t = a.next("NAME");
    if (t.quoted)
        a.fail("NAME must be a key name, got " + shown(t));
    Key k;
    std::string rest = t.raw;
    for (;;) {
        std::size_t plus = rest.find('+');
        if (plus == std::string::npos || plus + 1 == rest.size())
            break;
        std::string mod = lower(rest.substr(0, plus));
        bool& flag = mod == "shift" ? k.shift : k.ctrl;
        if ((mod != "shift" && mod != "ctrl") || flag)
            a.fail("unknown or repeated modifier '" + rest.substr(0, plus) + "' in " + shown(t));
        flag = true;
        rest = rest.substr(plus + 1);
    }
    auto it = names.find(lower(rest));
    if (it != names.end()) {
        k.vk = it->second;
    } else if (k.ctrl && rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        k.vk = unsigned(std::toupper(static_cast<unsigned char>(rest[0])));
    } else {
        a.fail("unknown key " + shown(t) +
               " (Enter Escape Tab Back Delete Left Right Up Down Home End, or Ctrl+ a letter or "
               "digit)");
    }
    return finish(a, k);
}

Action select(Args& a) {
    Select s;
    s.target = a.target();
    s.start = int(a.integer("START", -1, std::numeric_limits<std::int32_t>::max()));
    s.end = int(a.integer("END", -1, std::numeric_limits<std::int32_t>::max()));
    return finish(a, s);
}
Action appButton(Args& a) {
    return finish(a, AppButton{int(a.integer("N", 1, 4))});
}
Action clipboard(Args& a) {
    return finish(a, SetClipboard{a.string("TEXT")});
}
Action clipboardEmpty(Args& a) {
    return finish(a, EmptyClipboard{});
}
Action expectClipboard(Args& a) {
    return finish(a, ExpectClipboard{a.string("TEXT")});
}

std::vector<std::uint8_t> hexBytes(Args& a, const std::u16string& hex) {
    if (hex.size() % 2 != 0)
        a.fail("HEX must have an even number of hex digits");
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto digit = [&](char16_t c) {
            if (c >= u'0' && c <= u'9')
                return c - u'0';
            if (c >= u'a' && c <= u'f')
                return c - u'a' + 10;
            if (c >= u'A' && c <= u'F')
                return c - u'A' + 10;
            a.fail("HEX must hold only hex digits");
        };
        bytes.push_back(std::uint8_t(digit(hex[i]) * 16 + digit(hex[i + 1])));
    }
    return bytes;
}

Action regSet(Args& a) {
    RegSet r{a.nonEmptyName("KEY"), a.name("NAME"), {}};
    const Token& type = a.next("TYPE");
    std::string kind = type.quoted ? "" : lower(type.raw);
    if (kind == "sz") {
        r.value.type = RegValue::Type::Sz;
        r.value.sz = a.string("TEXT");
    } else if (kind == "dword") {
        r.value.type = RegValue::Type::Dword;
        r.value.dword = std::uint32_t(a.integer("N", 0, 0xFFFFFFFFLL, true));
    } else if (kind == "binary") {
        r.value.type = RegValue::Type::Binary;
        r.value.binary = hexBytes(a, a.string("HEX"));
    } else {
        a.fail("TYPE must be sz, dword or binary, got " + shown(type));
    }
    return finish(a, r);
}
Action regDelete(Args& a) {
    RegDelete r{a.nonEmptyName("KEY"), std::nullopt};
    if (a.left() > 0)
        r.name = a.name("NAME");
    return finish(a, r);
}
Action expectReg(Args& a) {
    ExpectReg r;
    r.key = a.nonEmptyName("KEY");
    r.name = a.name("NAME");
    const Token& type = a.next("sz, dword or missing");
    std::string kind = type.quoted ? "" : lower(type.raw);
    if (kind == "sz") {
        r.kind = ExpectReg::Kind::Sz;
        r.sz = a.string("TEXT");
    } else if (kind == "dword") {
        r.kind = ExpectReg::Kind::Dword;
        r.dword = std::uint32_t(a.integer("N", 0, 0xFFFFFFFFLL, true));
    } else if (kind == "missing") {
        r.kind = ExpectReg::Kind::Missing;
    } else {
        a.fail("expected sz, dword or missing, got " + shown(type));
    }
    return finish(a, r);
}

template <ExpectWindow::State S> Action expectWindow(Args& a) {
    return finish(a, ExpectWindow{S, a.string("TITLE")});
}
template <ExpectControl::State S> Action expectControl(Args& a) {
    return finish(a, ExpectControl{S, a.target()});
}
Action expectText(Args& a) {
    ExpectText e;
    e.target = a.target();
    e.text = a.string("TEXT");
    return finish(a, e);
}
Action expectSelection(Args& a) {
    ExpectSelection e;
    e.target = a.target();
    e.start = int(a.integer("START", 0, std::numeric_limits<std::int32_t>::max()));
    e.end = int(a.integer("END", 0, std::numeric_limits<std::int32_t>::max()));
    return finish(a, e);
}
Action expectLaunched(Args& a) {
    ExpectLaunched e;
    e.name = a.nonEmptyName("NAME");
    e.commandLine = a.string("COMMAND LINE");
    return finish(a, e);
}
Action mark(Args& a) {
    return finish(a, Mark{});
}
Action expectBroadcasts(Args& a) {
    return finish(
        a, ExpectBroadcasts{int(a.integer("N", 0, std::numeric_limits<std::int32_t>::max()))});
}
Action expectHotkey(Args& a) {
    ExpectHotkey e{int(a.integer("N", 1, 4)), std::nullopt};
    const Token& who = a.next("\"title\" or none");
    if (who.quoted)
        e.title = who.text;
    else if (who.raw != "none")
        a.fail("expected a quoted title or none, got " + shown(who));
    return finish(a, e);
}
Action expectRegWrites(Args& a) {
    ExpectRegWrites e{a.nonEmptyName("KEY"), {}};
    e.names = a.rest();
    return e;
}
Action reset(Args& a) {
    return finish(a, Reset{});
}
Action screenshot(Args& a) {
    std::u16string file = a.nonEmptyName("FILE");
    Screenshot s;
    if (!utf16ToUtf8(file, s.file))
        a.fail("FILE must be valid Unicode");
    std::string tail = lower(s.file.size() >= 4 ? s.file.substr(s.file.size() - 4) : "");
    if (tail != ".png" || s.file.size() == 4)
        a.fail("FILE must name a .png file");
    return finish(a, s);
}
Action wait(Args& a) {
    return finish(a, Wait{});
}

struct Handler {
    const char* usage;
    Action (*parse)(Args&);
};

// Command words (two for `expect` and `reg`) and their handlers; `in` is handled apart.
const std::map<std::string, Handler>& handlers() {
    static const std::map<std::string, Handler> table = {
        {"start", {"start NAME [ARGS...]", start}},
        {"expect running", {"expect running NAME", expectRunning}},
        {"expect exited", {"expect exited NAME CODE", expectExited}},
        {"tap", {"tap #ID | tap \"caption\"", tap}},
        {"tap-at", {"tap-at X Y", tapAt}},
        {"menu", {"menu \"BUTTON\" \"ITEM\" [\"ITEM\"...]", menu}},
        {"type", {"type \"text\"", type}},
        {"key", {"key [Shift+][Ctrl+]NAME", key}},
        {"select", {"select TARGET START END", select}},
        {"appbutton", {"appbutton N (1 to 4)", appButton}},
        {"clipboard", {"clipboard \"text\"", clipboard}},
        {"clipboard-empty", {"clipboard-empty", clipboardEmpty}},
        {"expect clipboard", {"expect clipboard \"text\"", expectClipboard}},
        {"reg set", {"reg set KEY NAME sz \"text\" | dword N | binary \"HEX\"", regSet}},
        {"reg delete", {"reg delete KEY [NAME]", regDelete}},
        {"expect reg", {"expect reg KEY NAME sz \"text\" | dword N | missing", expectReg}},
        {"expect foreground",
         {"expect foreground \"title\"", expectWindow<ExpectWindow::State::Foreground>}},
        {"expect visible",
         {"expect visible \"title\"", expectWindow<ExpectWindow::State::Visible>}},
        {"expect hidden", {"expect hidden \"title\"", expectWindow<ExpectWindow::State::Hidden>}},
        {"expect gone", {"expect gone \"title\"", expectWindow<ExpectWindow::State::Gone>}},
        {"expect text", {"expect text TARGET \"text\"", expectText}},
        {"expect selection", {"expect selection TARGET START END", expectSelection}},
        {"expect launched", {"expect launched NAME \"command line\"", expectLaunched}},
        {"expect focus", {"expect focus TARGET", expectControl<ExpectControl::State::Focus>}},
        {"expect enabled", {"expect enabled TARGET", expectControl<ExpectControl::State::Enabled>}},
        {"expect disabled",
         {"expect disabled TARGET", expectControl<ExpectControl::State::Disabled>}},
        {"mark", {"mark", mark}},
        {"expect broadcasts", {"expect broadcasts N", expectBroadcasts}},
        {"expect hotkey", {"expect hotkey N \"title\" | expect hotkey N none", expectHotkey}},
        {"expect reg-writes", {"expect reg-writes KEY [NAME...]", expectRegWrites}},
        {"reset", {"reset", reset}},
        {"screenshot", {"screenshot FILE.png", screenshot}},
        {"wait", {"wait", wait}},
    };
    return table;
}

Action parseCommand(const std::vector<Token>& tokens, std::size_t from, bool nested) {
    const Token& first = tokens[from];
    if (first.quoted)
        throw Failure{"a line must start with a command, not a string"};
    std::string word = first.raw;
    std::size_t args = from + 1;
    if ((word == "expect" || word == "reg") && args < tokens.size() && !tokens[args].quoted)
        word += " " + tokens[args++].raw;
    if (word == "in") {
        if (nested)
            throw Failure{"'in' cannot be nested"};
        Args a(tokens, args, "in \"title\" COMMAND ...");
        In in{a.string("TITLE"), nullptr};
        if (a.left() == 0)
            a.fail("missing COMMAND");
        std::size_t inner = tokens.size() - a.left();
        in.command =
            std::make_shared<const InnerCommand>(InnerCommand{parseCommand(tokens, inner, true)});
        return in;
    }
    auto it = handlers().find(word);
    if (it == handlers().end())
        throw Failure{"unknown command '" + word + "'"};
    Args a(tokens, args, it->second.usage);
    return it->second.parse(a);
}

} // namespace

std::string ParseError::describe() const {
    return file + ":" + std::to_string(line) + ": " + message;
}

ParseResult parseScript(std::string_view text, std::string_view file) {
    ParseResult r;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        LexResult lex = lexLine(line);
        try {
            if (!lex.error.empty())
                throw Failure{lex.error};
            if (!lex.tokens.empty())
                r.commands.push_back({lineNo, parseCommand(lex.tokens, 0, false)});
        } catch (const Failure& f) {
            r.commands.clear();
            r.error = ParseError{std::string(file), lineNo, f.why};
            return r;
        }
    }
    return r;
}

ParseResult parseScriptFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ParseResult r;
        r.error = ParseError{path, 0, "cannot read the file"};
        return r;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseScript(text, path);
}

} // namespace pocket::script
