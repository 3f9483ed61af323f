// script_parser.cpp - the scenario grammar: one handler per command that checks its arguments
// and builds its struct. Tokens come from the lexer; nothing here runs a command.
#include "script_parser.h"

#include "script_lexer.h"

#include "pocket/app_buttons.h"
#include "text/utf.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <sstream>
#include <type_traits>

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
    if (!t.quoted) {
        return "'" + t.raw + "'";
    }
    std::optional<std::string> utf8 = text::utf16ToUtf8Strict(t.text);
    return utf8 ? "\"" + *utf8 + "\"" : "a string";
}

// A word such as #1001, #-1 or #IDC_SLOTTEXT: a control where a command takes a TARGET, else the
// start of a comment (the lexer lets a `#` with anything else after it start one at once).
bool isHashWord(const Token& t) {
    return !t.quoted && !t.raw.empty() && t.raw[0] == '#';
}

// The arguments of one command, taken left to right; every misuse throws a Failure naming the
// command's usage. Outside a TARGET, a #word begins the line's comment.
class Args {
  public:
    Args(const std::vector<Token>& tokens, std::size_t from, std::string usage)
        : tokens_(tokens), at_(from), usage_(std::move(usage)) {}

    std::size_t left() const { return commentAt() - at_; }
    std::size_t at() const { return at_; }

    const Token& next(const char* what) {
        if (at_ >= commentAt()) {
            fail(std::string("missing ") + what);
        }
        return tokens_[at_++];
    }

    std::u16string string(const char* what) {
        const Token& t = next(what);
        if (!t.quoted) {
            fail(std::string(what) + " must be a quoted string, got " + shown(t));
        }
        return t.text;
    }

    // A name may be a word or a quoted string.
    std::u16string name(const char* what) { return next(what).text; }

    std::u16string nonEmptyName(const char* what) {
        std::u16string n = name(what);
        if (n.empty()) {
            fail(std::string(what) + " must not be empty");
        }
        return n;
    }

    long long integer(const char* what, long long min, long long max, bool hex = false) {
        const Token& t = next(what);
        auto bad = [&] {
            fail(std::string(what) + " must be an integer from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", got " + shown(t));
        };
        if (t.quoted || t.raw.empty()) {
            bad();
        }
        std::string_view s = t.raw;
        bool negative = s[0] == '-';
        if (negative) {
            s.remove_prefix(1);
        }
        int base = 10;
        if (hex && s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            s.remove_prefix(2);
        }
        if (s.empty()) {
            bad();
        }
        unsigned long long v = 0;
        for (char c : s) {
            int d = c >= '0' && c <= '9'                 ? c - '0'
                    : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
            if (d < 0 || v > (std::numeric_limits<unsigned long long>::max() >> 5)) {
                bad();
            }
            v = v * unsigned(base) + unsigned(d);
        }
        if (v > (1ULL << 62)) {
            bad();
        }
        long long value = negative ? -(long long)v : (long long)v;
        if (value < min || value > max) {
            bad();
        }
        return value;
    }

    // Whether a TARGET comes next (a #word or a quoted caption).
    bool targetNext() const {
        return at_ < tokens_.size() && (tokens_[at_].quoted || isHashWord(tokens_[at_]));
    }

    // #ID, #NAME or "caption".
    Target target() {
        if (at_ >= tokens_.size()) {
            fail("missing TARGET");
        }
        const Token& t = tokens_[at_++];
        if (t.quoted) {
            return {Target::Kind::Caption, 0, t.text, {}};
        }
        if (t.raw.size() < 2 || t.raw[0] != '#') {
            fail("TARGET must be #ID, #NAME or a quoted caption, got " + shown(t));
        }
        const std::string word = t.raw.substr(1);
        if (isControlNameStart(word[0])) {
            if (!isControlName(word)) {
                fail("a control's NAME is letters, digits and '_', got " + shown(t));
            }
            return {Target::Kind::Name, 0, {}, word};
        }
        Token id{false, word, {}};
        std::vector<Token> one{id};
        Args idArg(one, 0, usage_);
        return {Target::Kind::Id, int(idArg.integer("control id", 0, 65535)), {}, {}};
    }

    std::vector<std::u16string> rest() {
        std::vector<std::u16string> v;
        while (left() > 0) {
            v.push_back(tokens_[at_++].text);
        }
        return v;
    }

    void end() {
        if (left() > 0) {
            fail("unexpected argument " + shown(tokens_[at_]));
        }
    }

    // Where the rest of the line is a comment (the tokens' end when it has none).
    std::size_t commentAt() const {
        std::size_t i = at_;
        while (i < tokens_.size() && !isHashWord(tokens_[i])) {
            ++i;
        }
        return i;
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
Action startFromMenu(Args& a) {
    StartFromMenu s{a.string("LABEL")};
    if (s.label.empty()) {
        a.fail("LABEL must not be empty");
    }
    return finish(a, s);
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
    if (!a.targetNext() && a.left() > 0) {
        using Part = TapFrame::Part;
        static const std::map<std::string, Part> parts = {
            {"ok", Part::Ok}, {"close", Part::Close}, {"caption", Part::Caption}};
        const Token& word = a.next("TARGET");
        auto found = parts.find(lower(word.raw));
        if (found == parts.end()) {
            a.fail("TARGET must be #ID, #NAME, a quoted caption, ok, close or caption, got " +
                   shown(word));
        }
        return finish(a, TapFrame{found->second});
    }
    return finish(a, Tap{a.target()});
}
// Screen points, or points of a control when a TARGET comes first.
std::optional<Target> pointsWithin(Args& a) {
    return a.targetNext() ? std::optional(a.target()) : std::nullopt;
}
Action tapAt(Args& a) {
    TapAt t;
    t.within = pointsWithin(a);
    t.x = int(a.integer("X", 0, 239));
    t.y = int(a.integer("Y", 0, 319));
    return finish(a, t);
}
Action drag(Args& a) {
    Drag d;
    d.within = pointsWithin(a);
    d.x1 = int(a.integer("X1", 0, 239));
    d.y1 = int(a.integer("Y1", 0, 319));
    d.x2 = int(a.integer("X2", 0, 239));
    d.y2 = int(a.integer("Y2", 0, 319));
    return finish(a, d);
}
Action wheel(Args& a) {
    Wheel w;
    w.x = int(a.integer("X", 0, 239));
    w.y = int(a.integer("Y", 0, 319));
    w.notches = int(a.integer("N", -100, 100));
    if (w.notches == 0) {
        a.fail("N must not be 0");
    }
    return finish(a, w);
}
Action menu(Args& a) {
    Menu m{a.string("BUTTON"), {}};
    while (a.left() > 0) {
        m.items.push_back(a.string("ITEM"));
    }
    return m;
}
Action type(Args& a) {
    return finish(a, Type{a.string("TEXT")});
}

// The keys `key` names, as written in scripts and their virtual keys.
struct KeyName {
    const char* name;
    unsigned vk;
};
constexpr KeyName kKeyNames[] = {
    {"Enter", 0x0D}, {"Escape", 0x1B}, {"Tab", 0x09},      {"Back", 0x08},   {"Delete", 0x2E},
    {"Left", 0x25},  {"Right", 0x27},  {"Up", 0x26},       {"Down", 0x28},   {"Home", 0x24},
    {"End", 0x23},   {"PageUp", 0x21}, {"PageDown", 0x22}, {"Insert", 0x2D},
};

Action key(Args& a) {
    const Token& t = a.next("NAME");
    if (t.quoted) {
        a.fail("NAME must be a key name, got " + shown(t));
    }
    Key k;
    std::string rest = t.raw;
    for (;;) {
        std::size_t plus = rest.find('+');
        if (plus == std::string::npos || plus + 1 == rest.size()) {
            break;
        }
        std::string mod = lower(rest.substr(0, plus));
        bool& flag = mod == "shift" ? k.shift : k.ctrl;
        if ((mod != "shift" && mod != "ctrl") || flag) {
            a.fail("unknown or repeated modifier '" + rest.substr(0, plus) + "' in " + shown(t));
        }
        flag = true;
        rest = rest.substr(plus + 1);
    }
    const KeyName* named = nullptr;
    for (const KeyName& n : kKeyNames) {
        if (lower(n.name) == lower(rest)) {
            named = &n;
        }
    }
    if (named != nullptr) {
        k.vk = named->vk;
    } else if (k.ctrl && rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        k.vk = unsigned(std::toupper(static_cast<unsigned char>(rest[0])));
    } else {
        a.fail(
            "unknown key " + shown(t) +
            " (Enter Escape Tab Back Delete Left Right Up Down Home End PageUp PageDown Insert, or "
            "Ctrl+ a letter or digit)");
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
    return finish(a, AppButton{int(a.integer("N", 1, pocket::kAppButtons))});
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
    if (hex.size() % 2 != 0) {
        a.fail("HEX must have an even number of hex digits");
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        auto digit = [&](char16_t c) {
            if (c >= u'0' && c <= u'9') {
                return c - u'0';
            }
            if (c >= u'a' && c <= u'f') {
                return c - u'a' + 10;
            }
            if (c >= u'A' && c <= u'F') {
                return c - u'A' + 10;
            }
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
    if (a.left() > 0) {
        r.name = a.name("NAME");
    }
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
    if (who.quoted) {
        e.title = who.text;
    } else if (who.raw != "none") {
        a.fail("expected a quoted title or none, got " + shown(who));
    }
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
    std::optional<std::string> utf8 = text::utf16ToUtf8Strict(file);
    if (!utf8) {
        a.fail("FILE must be valid Unicode");
    }
    s.file = utf8.value_or(std::string());
    std::string tail = lower(s.file.size() >= 4 ? s.file.substr(s.file.size() - 4) : "");
    if (tail != ".png" || s.file.size() == 4) {
        a.fail("FILE must name a .png file");
    }
    return finish(a, s);
}
Action wait(Args& a) {
    Wait w;
    if (a.left() > 0) {
        w.milliseconds = std::uint32_t(a.integer("MS", 0, 3600000));
    }
    return finish(a, w);
}

struct Handler {
    const char* words; // one word, or two for `expect` and `reg`
    const char* usage;
    const char* summary;
    Action (*parse)(Args&); // null for `in`, which the parser handles itself
};

// The language, in the order the reference lists it.
const std::vector<Handler>& handlers() {
    using EW = ExpectWindow::State;
    using EC = ExpectControl::State;
    static const std::vector<Handler> table = {
        {"start", "start NAME [ARGS...]", "start a program with a command line", start},
        {"startmenu", "startmenu \"label\"",
         "tap Start, then the Start menu's entry with this label", startFromMenu},
        {"expect running", "expect running NAME", "a program of that name is running",
         expectRunning},
        {"expect exited", "expect exited NAME CODE", "the last start of NAME ended with this code",
         expectExited},
        {"tap", "tap #ID | tap #NAME | tap \"caption\" | tap ok | tap close | tap caption",
         "tap a control of the top dialog at its centre; the navigation bar's ok, the top "
         "dialog's close box or its caption",
         tap},
        {"tap-at", "tap-at [TARGET] X Y", "tap a screen point, or a point of a control", tapAt},
        {"drag", "drag [TARGET] X1 Y1 X2 Y2",
         "pen down at the first point, moved to the second, up there (of a control: its points)",
         drag},
        {"wheel", "wheel X Y N", "turn the host's mouse wheel N notches over a point (up; -N down)",
         wheel},
        {"menu", "menu \"BUTTON\" [\"ITEM\"...]",
         "pick an item from a menu-bar button's pop-up (none: leave the pop-up open)", menu},
        {"type", "type \"text\"", "type text into the focus window (\"\\r\\n\" is Enter)", type},
        {"key", "key [Shift+][Ctrl+]NAME",
         "press a key: Enter Escape Tab Back Delete Left Right Up "
         "Down Home End PageUp PageDown Insert, or Ctrl+ a letter or digit (Ctrl+C, Ctrl+X, "
         "Ctrl+V, Ctrl+Z in an edit box; Ctrl+A selects nothing there, as on the handheld)",
         key},
        {"select", "select TARGET START END", "set an edit box's selection (EM_SETSEL)", select},
        {"appbutton", "appbutton N (1 to 4)", "press hardware application button N", appButton},
        {"clipboard", "clipboard \"text\"", "put text on the device's clipboard", clipboard},
        {"clipboard-empty", "clipboard-empty", "empty the device's clipboard", clipboardEmpty},
        {"expect clipboard", "expect clipboard \"text\"", "the clipboard holds the text",
         expectClipboard},
        {"reg set", "reg set KEY NAME sz \"text\" | dword N | binary \"HEX\"",
         "write a registry value", regSet},
        {"reg delete", "reg delete KEY [NAME]", "delete a registry value, or the whole key",
         regDelete},
        {"expect reg", "expect reg KEY NAME sz \"text\" | dword N | missing",
         "a registry value is this, or is missing", expectReg},
        {"expect foreground", "expect foreground \"title\"", "the active window has this title",
         expectWindow<EW::Foreground>},
        {"expect visible", "expect visible \"title\"", "a window with this title is shown",
         expectWindow<EW::Visible>},
        {"expect hidden", "expect hidden \"title\"", "windows with this title exist, all hidden",
         expectWindow<EW::Hidden>},
        {"expect gone", "expect gone \"title\"", "no window has this title",
         expectWindow<EW::Gone>},
        {"expect text", "expect text TARGET \"text\"", "a control shows this text", expectText},
        {"expect selection", "expect selection TARGET START END", "an edit box's selection",
         expectSelection},
        {"expect focus", "expect focus TARGET", "a control has the focus",
         expectControl<EC::Focus>},
        {"expect enabled", "expect enabled TARGET", "a control is enabled",
         expectControl<EC::Enabled>},
        {"expect disabled", "expect disabled TARGET", "a control is disabled",
         expectControl<EC::Disabled>},
        {"expect launched", "expect launched NAME \"command line\"",
         "a start with this command line (each matches once)", expectLaunched},
        {"in", "in \"title\" COMMAND ...", "run one command against another visible dialog",
         nullptr},
        {"mark", "mark", "begin the record of broadcasts and registry writes", mark},
        {"expect broadcasts", "expect broadcasts N", "N button-change broadcasts since the mark",
         expectBroadcasts},
        {"expect hotkey", "expect hotkey N \"title\" | expect hotkey N none",
         "who holds hardware button N now", expectHotkey},
        {"expect reg-writes", "expect reg-writes KEY [NAME...]",
         "exactly these writes under KEY since the mark", expectRegWrites},
        {"reset", "reset", "soft reset: every program ends, the registry stays", reset},
        {"screenshot", "screenshot FILE.png", "write the screen to a PNG file", screenshot},
        {"wait", "wait [MS]", "let MS milliseconds of device time pass, then run it until idle",
         wait},
    };
    return table;
}

const Handler* findHandler(const std::string& words) {
    for (const Handler& h : handlers()) {
        if (words == h.words) {
            return &h;
        }
    }
    return nullptr;
}

Action parseCommand(const std::vector<Token>& tokens, std::size_t from, bool nested) {
    const Token& first = tokens[from];
    if (first.quoted) {
        throw Failure{"a line must start with a command, not a string"};
    }
    std::string word = first.raw;
    std::size_t args = from + 1;
    if ((word == "expect" || word == "reg") && args < tokens.size() && !tokens[args].quoted) {
        word += " " + tokens[args++].raw;
    }
    const Handler* handler = findHandler(word);
    if (handler == nullptr) {
        throw Failure{"unknown command '" + word + "'"};
    }
    Args a(tokens, args, handler->usage);
    if (handler->parse != nullptr) {
        return handler->parse(a);
    }
    if (nested) {
        throw Failure{"'in' cannot be nested"};
    }
    In in{a.string("TITLE"), nullptr};
    if (a.left() == 0) {
        a.fail("missing COMMAND");
    }
    in.command =
        std::make_shared<const InnerCommand>(InnerCommand{parseCommand(tokens, a.at(), true)});
    return in;
}

} // namespace

std::string ParseError::describe() const {
    return file + ":" + std::to_string(line) + ": " + message;
}

ParseResult parseScript(std::string_view text, std::string_view file) {
    ParseResult r;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        LexResult lex = lexLine(line);
        try {
            if (!lex) {
                throw Failure{lex.error()};
            }
            if (!lex->empty() && !isHashWord(lex->front())) {
                r.commands.push_back({lineNo, parseCommand(*lex, 0, false)});
            }
        } catch (const Failure& f) {
            if (r.errors.size() == kMaxParseErrors) {
                r.stoppedEarly = true;
                break;
            }
            r.errors.push_back(ParseError{std::string(file), lineNo, f.why});
        }
    }
    if (!r.errors.empty()) {
        r.commands.clear();
    }
    return r;
}

const std::vector<CommandHelp>& commandHelp() {
    static const std::vector<CommandHelp> help = [] {
        std::vector<CommandHelp> out;
        for (const Handler& h : handlers()) {
            out.push_back({h.usage, h.summary});
        }
        return out;
    }();
    return help;
}

bool isExpectation(const Action& action) {
    if (const In* in = std::get_if<In>(&action)) {
        return isExpectation(in->command->action);
    }
    return std::visit(
        [](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            return std::is_same_v<T, ExpectRunning> || std::is_same_v<T, ExpectExited> ||
                   std::is_same_v<T, ExpectClipboard> || std::is_same_v<T, ExpectReg> ||
                   std::is_same_v<T, ExpectWindow> || std::is_same_v<T, ExpectText> ||
                   std::is_same_v<T, ExpectSelection> || std::is_same_v<T, ExpectLaunched> ||
                   std::is_same_v<T, ExpectControl> || std::is_same_v<T, ExpectBroadcasts> ||
                   std::is_same_v<T, ExpectHotkey> || std::is_same_v<T, ExpectRegWrites>;
        },
        action);
}

std::optional<std::string> keyName(unsigned vk) {
    for (const KeyName& n : kKeyNames) {
        if (n.vk == vk) {
            return std::string(n.name);
        }
    }
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        return std::string(1, char(vk));
    }
    return std::nullopt;
}

std::string summary(const std::vector<Command>& commands) {
    std::size_t expectations = 0;
    for (const Command& c : commands) {
        expectations += isExpectation(c.action) ? 1 : 0;
    }
    auto counted = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return counted(commands.size(), "command", "commands") + ", " +
           counted(expectations, "expectation", "expectations") + " held";
}

} // namespace pocket::script
