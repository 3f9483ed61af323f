// The in-memory registry tree: lookup, creation and removal of keys and values by name.
// Names compare case-insensitively and keep the spelling they were first given.
#include "registry/key_tree.h"

#include "registry/text.h"

#include <algorithm>
#include <cassert>

namespace pocket::registry {

static constexpr std::u16string_view kRootNames[kRootCount] = {
    u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE", u"HKEY_USERS"};
static constexpr std::u16string_view kRootShortNames[kRootCount] = {u"HKCR", u"HKCU", u"HKLM",
                                                                    u"HKU"};

std::u16string_view rootName(Root root) {
    return kRootNames[static_cast<size_t>(root)];
}

std::optional<Root> rootFromName(std::u16string_view name) {
    for (size_t i = 0; i < kRootCount; ++i)
        if (equalsNoCase(name, kRootNames[i]) || equalsNoCase(name, kRootShortNames[i]))
            return static_cast<Root>(i);
    return std::nullopt;
}

bool isValidKeyName(std::u16string_view name) {
    if (name.empty() || name.size() > 255)
        return false;
    return std::none_of(name.begin(), name.end(),
                        [](char16_t c) { return c == u'\\' || isControl(c); });
}

bool isValidValueName(std::u16string_view name) {
    if (name.size() > 16383)
        return false;
    return std::none_of(name.begin(), name.end(), [](char16_t c) { return isControl(c); });
}

std::optional<std::vector<std::u16string>> splitSubkey(std::u16string_view subkey) {
    std::vector<std::u16string> parts;
    if (subkey.empty())
        return parts;
    if (subkey.back() == u'\\')
        subkey.remove_suffix(1);
    size_t start = 0;
    while (true) {
        size_t end = subkey.find(u'\\', start);
        std::u16string_view part =
            subkey.substr(start, end == subkey.npos ? subkey.npos : end - start);
        if (!isValidKeyName(part))
            return std::nullopt;
        parts.emplace_back(part);
        if (end == subkey.npos)
            break;
        start = end + 1;
    }
    return parts;
}

std::optional<KeyPath> parseKeyPath(std::u16string_view path) {
    size_t cut = path.find(u'\\');
    auto root = rootFromName(path.substr(0, cut));
    if (!root)
        return std::nullopt;
    KeyPath result;
    result.root = *root;
    if (cut != path.npos) {
        auto parts = splitSubkey(path.substr(cut + 1));
        if (!parts)
            return std::nullopt;
        result.components = std::move(*parts);
    }
    return result;
}

static auto lowerBound(const std::vector<std::shared_ptr<Key>>& v, std::u16string_view name) {
    return std::lower_bound(v.begin(), v.end(), name, [](const std::shared_ptr<Key>& k, auto n) {
        // Order by folded name only, so that a lookup in any spelling lands on the key.
        std::u16string_view a = k->name;
        size_t m = std::min(a.size(), n.size());
        for (size_t i = 0; i < m; ++i) {
            char16_t x = foldCase(a[i]), y = foldCase(n[i]);
            if (x != y)
                return x < y;
        }
        return a.size() < n.size();
    });
}

Key* Key::child(std::u16string_view name) const {
    return sharedChild(name).get();
}

std::shared_ptr<Key> Key::sharedChild(std::u16string_view name) const {
    auto it = lowerBound(children, name);
    if (it != children.end() && equalsNoCase((*it)->name, name))
        return *it;
    return nullptr;
}

std::pair<Key*, bool> Key::ensureChild(std::u16string_view name) {
    assert(isValidKeyName(name));
    auto it = lowerBound(children, name);
    if (it != children.end() && equalsNoCase((*it)->name, name))
        return {it->get(), false};
    auto k = std::make_shared<Key>();
    k->name = std::u16string(name);
    k->parent = this;
    Key* raw = k.get();
    children.insert(it, std::move(k));
    return {raw, true};
}

static void markDeleted(Key& k) {
    k.deleted = true;
    k.parent = nullptr;
    for (auto& c : k.children)
        markDeleted(*c);
}

bool Key::removeChild(std::u16string_view name) {
    auto it = lowerBound(children, name);
    if (it == children.end() || !equalsNoCase((*it)->name, name))
        return false;
    markDeleted(**it);
    children.erase(it);
    return true;
}

const Value* Key::value(std::u16string_view name) const {
    for (auto& v : values)
        if (equalsNoCase(v.name, name))
            return &v;
    return nullptr;
}

void Key::setValue(std::u16string_view name, DataType type, Bytes data) {
    for (auto& v : values) {
        if (equalsNoCase(v.name, name)) {
            v.type = type;
            v.data = std::move(data);
            return;
        }
    }
    values.push_back(Value{std::u16string(name), type, std::move(data)});
}

bool Key::removeValue(std::u16string_view name) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const Value& v) { return equalsNoCase(v.name, name); });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

std::u16string Key::fullPath() const {
    if (!parent)
        return name;
    std::u16string p = parent->fullPath();
    p += u'\\';
    p += name;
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
        if (!k)
            return nullptr;
    }
    return k;
}

Key& KeyTree::ensure(const KeyPath& path) {
    Key* k = roots_[static_cast<size_t>(path.root)].get();
    for (auto& c : path.components)
        k = k->ensureChild(c).first;
    return *k;
}

bool KeyTree::remove(const KeyPath& path) {
    if (path.components.empty())
        return false;
    KeyPath parentPath{path.root, {path.components.begin(), path.components.end() - 1}};
    Key* parent = find(parentPath);
    return parent && parent->removeChild(path.components.back());
}

static bool sameKey(const Key& a, const Key& b) {
    if (a.name != b.name || a.children.size() != b.children.size() ||
        a.values.size() != b.values.size())
        return false;
    for (size_t i = 0; i < a.values.size(); ++i) {
        const Value &x = a.values[i], &y = b.values[i];
        if (x.name != y.name || x.type != y.type || x.data != y.data)
            return false;
    }
    for (size_t i = 0; i < a.children.size(); ++i)
        if (!sameKey(*a.children[i], *b.children[i]))
            return false;
    return true;
}

bool KeyTree::operator==(const KeyTree& other) const {
    for (size_t i = 0; i < kRootCount; ++i)
        if (!sameKey(*roots_[i], *other.roots_[i]))
            return false;
    return true;
}

} // namespace pocket::registry
