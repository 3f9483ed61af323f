// The in-memory registry tree: lookup, creation and removal of keys and values by name.
// Names compare case-insensitively and keep the spelling they were first given.
#include "registry/key_tree.h"

#include "registry/text.h"

#include <algorithm>
#include <cassert>

namespace pocket::registry {

// Parses registry paths into a root and components, and keeps keys in a tree of shared nodes.
// Children sit in a vector sorted by case-folded name, and lookup, insertion and removal share one
// binary search over it, so changing the name of a key in place can break that order. Values sit
// in insertion order beside a map from folded name to position, which setValue and removeValue
// keep in step. Walks over whole subtrees use an explicit list, so nesting depth costs no stack.
static constexpr std::u16string_view kRootNames[kRootCount] = {
    u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS"};
static constexpr std::u16string_view kRootShortNames[kRootCount] = {u"HKCR", u"HKCU", u"HKLM",
                                                                    u"HKU"};

// The enum's number is the index, so both name tables have to follow the order of the Root
// enumerators.
std::u16string_view rootName(Root root) {
    return kRootNames[static_cast<size_t>(root)];
}

// The whole name must match apart from case: "hklm" gives LocalMachine, but "HKLM\Software" gives
// nullopt, so callers cut at the first backslash.
std::optional<Root> rootFromName(std::u16string_view name) {
    for (size_t i = 0; i < kRootCount; ++i) {
        if (equalsNoCase(name, kRootNames[i]) || equalsNoCase(name, kRootShortNames[i])) {
            return static_cast<Root>(i);
        }
    }
    return std::nullopt;
}

bool isValidKeyName(std::u16string_view name) {
    if (name.empty() || name.size() > 255) {
        return false;
    }
    return std::none_of(name.begin(), name.end(),
                        [](char16_t c) { return c == u'\\' || isControl(c); });
}

bool isValidValueName(std::u16string_view name) {
    if (name.size() > 16383) {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char16_t c) { return isControl(c); });
}

// The length is tested first, so a refusal by isValidValueName further down can only mean a
// control character. The limit has to stay equal to the one there.
std::optional<std::string> valueNameProblem(std::u16string_view name) {
    if (name.size() > 16383) {
        return "it has " + std::to_string(name.size()) + " characters (at most 16383)";
    }
    if (!isValidValueName(name)) {
        return "it has a control character";
    }
    return std::nullopt;
}

// An empty subkey gives an empty list, meaning the key itself, which is not the same as nullopt.
// "A\B\" gives A and B, while "A\\B", "\A" and a lone "\" are refused because a component comes
// out empty. Depth is left to the callers.
std::optional<std::vector<std::u16string>> splitSubkey(std::u16string_view subkey) {
    std::vector<std::u16string> parts;
    if (subkey.empty()) {
        return parts;
    }
    if (subkey.back() == u'\\') {
        subkey.remove_suffix(1);
    }
    // One allocation for the list, as deep as a key may be at most.
    auto separators = static_cast<size_t>(std::count(subkey.begin(), subkey.end(), u'\\'));
    parts.reserve(std::min(separators, kMaxKeyDepth) + 1);
    size_t start = 0;
    while (true) {
        size_t end = subkey.find(u'\\', start);
        std::u16string_view part =
            subkey.substr(start, end == subkey.npos ? subkey.npos : end - start);
        if (!isValidKeyName(part)) {
            return std::nullopt;
        }
        parts.emplace_back(part);
        if (end == subkey.npos) {
            break;
        }
        start = end + 1;
    }
    return parts;
}

std::optional<KeyPath> parseKeyPath(std::u16string_view path) {
    // An accepted path has at most 513 separators: one after the root, 511 between 512 components,
    // and one trailing.
    if (std::count(path.begin(), path.end(), u'\\') >
        static_cast<std::ptrdiff_t>(kMaxKeyDepth) + 1) {
        return std::nullopt; // too deep whatever the components, without splitting them all
    }
    size_t cut = path.find(u'\\');
    auto root = rootFromName(path.substr(0, cut));
    if (!root) {
        return std::nullopt;
    }
    KeyPath result;
    result.root = *root;
    if (cut != path.npos) {
        auto parts = splitSubkey(path.substr(cut + 1));
        if (!parts) {
            return std::nullopt;
        }
        // The count above still lets 513 components through when there is no trailing backslash,
        // so the exact depth is checked on the parts.
        if (parts->size() > kMaxKeyDepth) {
            return std::nullopt;
        }
        result.components = std::move(*parts);
    }
    return result;
}

// Runs the parser, then repeats its checks in order to find the one that failed. Past the root
// check a backslash must exist, since a bare root name would have parsed, so cut + 1 is a valid
// start.
std::optional<std::string> keyPathProblem(std::u16string_view path) {
    if (parseKeyPath(path)) {
        return std::nullopt;
    }
    size_t cut = path.find(u'\\');
    if (!rootFromName(path.substr(0, cut))) {
        return "it does not start with a known root (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, "
               "HKEY_CLASSES_ROOT, HKEY_USERS, or HKLM, HKCU, HKCR, HKU)";
    }
    std::u16string_view subkey = path.substr(cut + 1);
    if (!subkey.empty() && subkey.back() == u'\\') {
        subkey.remove_suffix(1);
    }
    // Counts the separators passed, one less than the components, hence the + 1 in the message.
    // Leaving the loop means that no single component is at fault, which leaves the depth as the
    // reason.
    size_t levels = 0;
    for (size_t start = 0;; ++levels) {
        size_t end = subkey.find(u'\\', start);
        std::u16string_view part = subkey.substr(start, end == subkey.npos ? end : end - start);
        if (part.empty()) {
            return "it has an empty key name (two backslashes in a row)";
        }
        if (part.size() > 255) {
            return "it has a key name of " + std::to_string(part.size()) +
                   " characters (at most 255)";
        }
        if (std::any_of(part.begin(), part.end(), [](char16_t c) { return isControl(c); })) {
            return "it has a key name with a control character";
        }
        if (end == subkey.npos) {
            break;
        }
        start = end + 1;
    }
    return "it is " + std::to_string(levels + 1) + " levels deep (keys nest at most " +
           std::to_string(kMaxKeyDepth) + " levels)";
}

// Gives the first child that does not sort before the name: the match, or the place to insert it.
// Callers must still compare, as it may be the end or another key. The folding has to agree with
// equalsNoCase, or a present key would be missed. A prefix sorts first, so "Soft" comes before
// "Software".
static auto lowerBound(const std::vector<std::shared_ptr<Key>>& v, std::u16string_view name) {
    return std::lower_bound(v.begin(), v.end(), name, [](const std::shared_ptr<Key>& k, auto n) {
        // Order by folded name only, so that a lookup in any spelling lands on the key.
        std::u16string_view a = k->name;
        size_t m = std::min(a.size(), n.size());
        for (size_t i = 0; i < m; ++i) {
            char16_t x = foldCase(a[i]), y = foldCase(n[i]);
            if (x != y) {
                return x < y;
            }
        }
        return a.size() < n.size();
    });
}

Key* Key::child(std::u16string_view name) const {
    return sharedChild(name).get();
}

std::shared_ptr<Key> Key::sharedChild(std::u16string_view name) const {
    auto it = lowerBound(children, name);
    if (it != children.end() && equalsNoCase((*it)->name, name)) {
        return *it;
    }
    return nullptr;
}

std::pair<Key*, bool> Key::ensureChild(std::u16string_view name) {
    assert(isValidKeyName(name));
    // The position searched for doubles as the insertion point, which keeps the children sorted.
    // An existing key is returned with its first spelling.
    auto it = lowerBound(children, name);
    if (it != children.end() && equalsNoCase((*it)->name, name)) {
        return {it->get(), false};
    }
    auto k = std::make_shared<Key>();
    k->name = std::u16string(name);
    k->parent = this;
    Key* raw = k.get();
    children.insert(it, std::move(k));
    return {raw, true};
}

Key::~Key() {
    // Take over the children that only this key holds, and theirs, so that each key dies with
    // no children left and the destructor never nests.
    std::vector<std::shared_ptr<Key>> pending = std::move(children);
    while (!pending.empty()) {
        std::shared_ptr<Key> k = std::move(pending.back());
        pending.pop_back();
        // A count of one means that this list is the last owner, so the key dies at the end of
        // this turn and its children must be taken first. A key that a handle still shares keeps
        // its children.
        if (k.use_count() == 1) {
            for (auto& c : k->children) {
                pending.push_back(std::move(c));
            }
            k->children.clear();
        }
    }
}

size_t Key::depth() const {
    size_t n = 0;
    for (const Key* k = parent; k != nullptr; k = k->parent) {
        ++n;
    }
    return n;
}

// Clears the parent link throughout the subtree, not just at the top, so a descendant kept alive
// by a handle does not point to a parent that may be freed. From then on fullPath gives its bare
// name and depth gives 0.
static void markDeleted(Key& top) {
    std::vector<Key*> pending{&top};
    while (!pending.empty()) {
        Key* k = pending.back();
        pending.pop_back();
        k->deleted = true;
        k->parent = nullptr;
        for (auto& c : k->children) {
            pending.push_back(c.get());
        }
    }
}

bool Key::removeChild(std::u16string_view name) {
    auto it = lowerBound(children, name);
    if (it == children.end() || !equalsNoCase((*it)->name, name)) {
        return false;
    }
    // Marking has to come before the erase, which may free the key.
    markDeleted(**it);
    children.erase(it);
    return true;
}

static std::u16string folded(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) {
        c = foldCase(c);
    }
    return out;
}

const Value* Key::value(std::u16string_view name) const {
    auto it = valueIndex_.find(folded(name));
    return it == valueIndex_.end() ? nullptr : &values[it->second];
}

void Key::setValue(std::u16string_view name, DataType type, Bytes data) {
    // Finds the existing place or records the one that push_back is about to fill: with two values
    // present, a new name gets index 2. An overwrite keeps the position and the first spelling.
    auto [it, added] = valueIndex_.try_emplace(folded(name), values.size());
    if (!added) {
        values[it->second].type = type;
        values[it->second].data = std::move(data);
        return;
    }
    values.push_back(Value{std::u16string(name), type, std::move(data)});
}

bool Key::removeValue(std::u16string_view name) {
    auto it = valueIndex_.find(folded(name));
    if (it == valueIndex_.end()) {
        return false;
    }
    const size_t place = it->second;
    valueIndex_.erase(it);
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(place));
    // The erase moved later values down by one, so their indexes follow: removing place 1 of four
    // turns 2 and 3 into 1 and 2.
    for (auto& [key, index] : valueIndex_) {
        if (index > place) {
            --index;
        }
    }
    return true;
}

std::u16string Key::fullPath() const {
    std::vector<const Key*> chain;
    size_t length = 0;
    for (const Key* k = this; k != nullptr; k = k->parent) {
        chain.push_back(k);
        length += k->name.size() + 1;
    }
    std::u16string p;
    p.reserve(length);
    for (auto k = chain.rbegin(); k != chain.rend(); ++k) {
        if (!p.empty()) {
            p += u'\\';
        }
        p += (*k)->name;
    }
    return p;
}

KeyTree::KeyTree() {
    for (size_t i = 0; i < kRootCount; ++i) {
        roots_[i] = std::make_shared<Key>();
        roots_[i]->name = std::u16string(kRootNames[i]);
    }
}

Key* KeyTree::find(const KeyPath& path) const {
    Key* k = roots_[static_cast<size_t>(path.root)].get();
    for (auto& c : path.components) {
        k = k->child(c);
        if (!k) {
            return nullptr;
        }
    }
    return k;
}

Key& KeyTree::ensure(const KeyPath& path) {
    Key* k = roots_[static_cast<size_t>(path.root)].get();
    for (auto& c : path.components) {
        k = k->ensureChild(c).first;
    }
    return *k;
}

bool KeyTree::remove(const KeyPath& path) {
    if (path.components.empty()) {
        return false;
    }
    // Removal goes through the parent, whose list owns the key. The empty check above makes end()
    // - 1 valid.
    KeyPath parentPath{path.root, {path.components.begin(), path.components.end() - 1}};
    Key* parent = find(parentPath);
    return parent && parent->removeChild(path.components.back());
}

// The two subtrees hold the same keys and values in the same order; compared without recursion.
static bool sameKey(const Key& top, const Key& other) {
    std::vector<std::pair<const Key*, const Key*>> pending{{&top, &other}};
    while (!pending.empty()) {
        auto [a, b] = pending.back();
        pending.pop_back();
        // Names compare with their spelling here, so trees that differ in case alone are unequal.
        // Equal sizes are needed before the loops below index both sides.
        if (a->name != b->name || a->children.size() != b->children.size() ||
            a->values.size() != b->values.size()) {
            return false;
        }
        for (size_t i = 0; i < a->values.size(); ++i) {
            const Value &x = a->values[i], &y = b->values[i];
            if (x.name != y.name || x.type != y.type || x.data != y.data) {
                return false;
            }
        }
        for (size_t i = 0; i < a->children.size(); ++i) {
            pending.emplace_back(a->children[i].get(), b->children[i].get());
        }
    }
    return true;
}

bool KeyTree::operator==(const KeyTree& other) const {
    for (size_t i = 0; i < kRootCount; ++i) {
        if (!sameKey(*roots_[i], *other.roots_[i])) {
            return false;
        }
    }
    return true;
}

} // namespace pocket::registry
