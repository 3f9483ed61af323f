// control_names.cpp - programs' control names: the .names files' reader, the resolution of a
// scenario's #NAME targets, and the name a recording writes for a control.
#include "control_names.h"

#include "script_lexer.h"
#include "text/utf.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <type_traits>

namespace pocket::script {
namespace {

std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Edits (insert, delete, change a character) from one name to the other, case aside.
std::size_t distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t change = diagonal + (upper(a[i - 1]) == upper(b[j - 1]) ? 0 : 1);
            row[j] = std::min({above + 1, row[j - 1] + 1, change});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The name a program is known by: no folder, no ".exe", letters folded.
std::u16string programKey(std::u16string_view name) {
    if (std::size_t slash = name.find_last_of(u"\\/"); slash != std::u16string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    std::u16string key(name);
    for (char16_t& c : key) {
        if (c >= u'A' && c <= u'Z') {
            c = char16_t(c - u'A' + u'a');
        }
    }
    if (key.size() > 4 && key.ends_with(u".exe")) {
        key.resize(key.size() - 4);
    }
    return key;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) {
        out += (out.empty() ? "#" : ", #") + n;
    }
    return out;
}

} // namespace

Expected<ControlNames> ControlNames::parse(std::string_view text) {
    ControlNames names;
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        const std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        const std::vector<std::string_view> words = wordsOf(line);
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        const std::string where = "line " + std::to_string(lineNo) + ": ";
        if (words.size() < 2 || !isControlName(words[0])) {
            return unexpected(where + "not NAME ID [DIALOG...]");
        }
        int id = 0;
        auto [end, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), id);
        if (ec != std::errc() || end != words[1].data() + words[1].size() || id < 0 || id > 65535) {
            return unexpected(where + "the id of " + std::string(words[0]) +
                              " is not a number from 0 to 65535");
        }
        if (names.find(words[0]) != nullptr) {
            return unexpected(where + std::string(words[0]) + " is named twice");
        }
        ControlName entry{std::string(words[0]), id, {}};
        for (std::size_t i = 2; i < words.size(); ++i) {
            entry.dialogs.emplace_back(words[i]);
        }
        names.names_.push_back(std::move(entry));
    }
    return names;
}

const ControlName* ControlNames::find(std::string_view name) const {
    for (const ControlName& n : names_) {
        if (n.name == name) {
            return &n;
        }
    }
    return nullptr;
}

std::vector<std::string> ControlNames::nearest(std::string_view name, std::size_t count) const {
    std::vector<std::pair<std::size_t, std::string>> ranked;
    ranked.reserve(names_.size());
    for (const ControlName& n : names_) {
        ranked.emplace_back(distance(name, n.name), n.name);
    }
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> out;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) {
        out.push_back(ranked[i].second);
    }
    return out;
}

std::optional<std::string> ControlNames::nameFor(int id, const std::vector<int>& dialogIds) const {
    std::vector<const ControlName*> candidates;
    for (const ControlName& n : names_) {
        if (n.id == id) {
            candidates.push_back(&n);
        }
    }
    if (candidates.size() == 1) {
        return candidates.front()->name;
    }
    // Several: the one of a dialog whose every named control is in the dialog at hand.
    auto dialogFits = [&](const std::string& dialog) {
        return std::all_of(names_.begin(), names_.end(), [&](const ControlName& n) {
            return std::find(n.dialogs.begin(), n.dialogs.end(), dialog) == n.dialogs.end() ||
                   std::find(dialogIds.begin(), dialogIds.end(), n.id) != dialogIds.end();
        });
    };
    const ControlName* chosen = nullptr;
    for (const ControlName* c : candidates) {
        if (std::any_of(c->dialogs.begin(), c->dialogs.end(), dialogFits)) {
            if (chosen != nullptr) {
                return std::nullopt;
            }
            chosen = c;
        }
    }
    return chosen != nullptr ? std::optional(chosen->name) : std::nullopt;
}

NameResolver::NameResolver(NamesOf namesOf, std::vector<std::u16string> alreadyRunning)
    : namesOf_(std::move(namesOf)), started_(std::move(alreadyRunning)) {}

std::optional<std::string>
NameResolver::resolveTarget(Target& target, const std::u16string* current,
                            const std::vector<std::u16string>& programs) {
    if (target.kind != Target::Kind::Name) {
        return std::nullopt;
    }
    const ControlNames* own = current != nullptr ? namesOf_(*current) : nullptr;
    if (const ControlName* found = own != nullptr ? own->find(target.name) : nullptr) {
        target.kind = Target::Kind::Id;
        target.id = found->id;
        return std::nullopt;
    }
    std::set<int> ids;
    std::string where;
    ControlNames everyName;
    std::vector<std::string> near;
    for (const std::u16string& program : programs) {
        const ControlNames* names = namesOf_(program);
        if (names == nullptr) {
            continue;
        }
        if (const ControlName* found = names->find(target.name)) {
            ids.insert(found->id);
            where += (where.empty() ? "" : ", ") + text::utf16ToUtf8(program) + " " +
                     std::to_string(found->id);
        }
        if (own == nullptr) {
            for (const std::string& n : names->nearest(target.name)) {
                near.push_back(n);
            }
        }
    }
    if (ids.size() == 1) {
        target.kind = Target::Kind::Id;
        target.id = *ids.begin();
        return std::nullopt;
    }
    if (ids.size() > 1) {
        return "#" + target.name + " names different controls: " + where;
    }
    if (own != nullptr) {
        return "no control named #" + target.name + " in " + text::utf16ToUtf8(*current) +
               "; nearest: " + joined(own->nearest(target.name));
    }
    if (near.empty()) {
        return "no program this scenario starts has control names, so #" + target.name +
               " names nothing (the build writes PROGRAM.names beside a program's module)";
    }
    std::sort(near.begin(), near.end(), [&](const std::string& a, const std::string& b) {
        return std::pair(distance(target.name, a), a) < std::pair(distance(target.name, b), b);
    });
    near.erase(std::unique(near.begin(), near.end()), near.end());
    near.resize(std::min<std::size_t>(near.size(), 3));
    return "no control named #" + target.name +
           " in the programs this scenario starts; nearest: " + joined(near);
}

std::optional<std::string>
NameResolver::resolveAction(Action& action, const std::u16string* current,
                            const std::vector<std::u16string>& programs) {
    return std::visit(
        [&](auto& c) -> std::optional<std::string> {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, In>) {
                InnerCommand inner = *c.command;
                std::optional<std::string> why = resolveAction(inner.action, current, programs);
                c.command = std::make_shared<const InnerCommand>(std::move(inner));
                return why;
            } else if constexpr (requires { c.target; }) {
                return resolveTarget(c.target, current, programs);
            } else if constexpr (requires { c.within; }) {
                return c.within ? resolveTarget(*c.within, current, programs) : std::nullopt;
            } else {
                return std::nullopt;
            }
        },
        action);
}

std::vector<ParseError> NameResolver::resolve(std::vector<Command>& commands,
                                              std::string_view file) {
    // Every program the scenario may address: those started before it and those it starts.
    std::vector<std::u16string> programs;
    auto add = [&](const std::u16string& name) {
        auto same = [&](const std::u16string& p) { return programKey(p) == programKey(name); };
        if (std::none_of(programs.begin(), programs.end(), same)) {
            programs.push_back(name);
        }
    };
    for (const std::u16string& p : started_) {
        add(p);
    }
    for (const Command& c : commands) {
        if (const Start* s = std::get_if<Start>(&c.action)) {
            add(s->name);
        } else if (const StartFromMenu* m = std::get_if<StartFromMenu>(&c.action)) {
            add(m->label);
        }
    }
    std::vector<ParseError> errors;
    for (Command& c : commands) {
        const std::u16string* current = started_.empty() ? nullptr : &started_.back();
        if (std::optional<std::string> why = resolveAction(c.action, current, programs)) {
            errors.push_back(ParseError{std::string(file), c.line, *why});
        }
        if (const Start* s = std::get_if<Start>(&c.action)) {
            started_.push_back(s->name);
        } else if (const StartFromMenu* m = std::get_if<StartFromMenu>(&c.action)) {
            started_.push_back(m->label);
        }
    }
    return errors;
}

} // namespace pocket::script
