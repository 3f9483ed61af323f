// The installer's registry helpers over the device's Reg* calls.
#include "install/registry_access.h"

#include <cstring>

#include "registry/registry.h"
#include "registry/text.h"

namespace pocket::install {

namespace {

struct Root {
    std::u16string_view shortName; // with its separator
    std::u16string_view longName;
    HKEY handle;
};
const Root kRoots[] = {
    {u"HKLM\\", u"HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE},
    {u"HKCU\\", u"HKEY_CURRENT_USER\\", HKEY_CURRENT_USER},
    {u"HKCR\\", u"HKEY_CLASSES_ROOT\\", HKEY_CLASSES_ROOT},
};

// The root a path starts with and the length of its spelling there.
const Root* rootOf(std::u16string_view path, size_t& length) {
    for (const Root& root : kRoots) {
        for (std::u16string_view spelling : {root.shortName, root.longName}) {
            if (path.size() > spelling.size() &&
                registry::equalsNoCase(path.substr(0, spelling.size()), spelling)) {
                length = spelling.size();
                return &root;
            }
        }
    }
    return nullptr;
}

// The hive's own spelling of a key path ("HKEY_LOCAL_MACHINE\...").
std::u16string hivePath(std::u16string_view keyPath) {
    size_t length = 0;
    const Root* root = rootOf(keyPath, length);
    if (root == nullptr) {
        return u"";
    }
    return std::u16string(root->longName) + std::u16string(keyPath.substr(length));
}

} // namespace

std::optional<KeyRef> splitKey(std::u16string_view path) {
    size_t length = 0;
    const Root* root = rootOf(path, length);
    if (root == nullptr) {
        return std::nullopt;
    }
    return KeyRef{root->handle, std::u16string(path.substr(length))};
}

std::u16string canonicalKey(std::u16string_view path) {
    size_t length = 0;
    const Root* root = rootOf(path, length);
    if (root == nullptr) {
        return u"";
    }
    return std::u16string(root->shortName) + std::u16string(path.substr(length));
}

bool keyWithin(std::u16string_view key, std::u16string_view folder) {
    std::u16string k = canonicalKey(key);
    std::u16string f = canonicalKey(folder);
    if (k.empty() || f.empty() || k.size() < f.size() ||
        !registry::equalsNoCase(std::u16string_view(k).substr(0, f.size()), f)) {
        return false;
    }
    return k.size() == f.size() || k[f.size()] == u'\\';
}

bool keyExists(const KeyRef& key) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(key.root, key.sub.c_str(), 0, 0, &h) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(h);
    return true;
}

bool keyIsEmpty(std::u16string_view keyPath) {
    registry::Hive* hive = registry::activeHive();
    if (hive == nullptr) {
        return false;
    }
    const std::u16string path = hivePath(keyPath);
    if (!hive->values(path).empty()) {
        return false;
    }
    for (const std::u16string& other : hive->keyPaths()) {
        if (other.size() > path.size() && other[path.size()] == u'\\' &&
            registry::equalsNoCase(std::u16string_view(other).substr(0, path.size()), path)) {
            return false;
        }
    }
    return true;
}

std::optional<RegValue> readValue(const KeyRef& key, std::u16string_view name) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(key.root, key.sub.c_str(), 0, 0, &h) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::u16string n(name);
    RegValue v;
    DWORD size = 0;
    LONG r = RegQueryValueExW(h, n.c_str(), nullptr, &v.type, nullptr, &size);
    if (r == ERROR_SUCCESS) {
        v.data.resize(size);
        r = RegQueryValueExW(h, n.c_str(), nullptr, &v.type, v.data.data(), &size);
        v.data.resize(size);
    }
    RegCloseKey(h);
    if (r != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return v;
}

bool writeValue(const KeyRef& key, std::u16string_view name, const RegValue& v) {
    HKEY h = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(key.root, key.sub.c_str(), 0, nullptr, 0, 0, nullptr, &h, &disposition) !=
        ERROR_SUCCESS) {
        return false;
    }
    std::u16string n(name);
    LONG r =
        RegSetValueExW(h, n.c_str(), 0, v.type, v.data.data(), static_cast<DWORD>(v.data.size()));
    LONG closed = RegCloseKey(h);
    return r == ERROR_SUCCESS && closed == ERROR_SUCCESS;
}

bool deleteValue(const KeyRef& key, std::u16string_view name) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(key.root, key.sub.c_str(), 0, 0, &h) != ERROR_SUCCESS) {
        return false;
    }
    std::u16string n(name);
    LONG r = RegDeleteValueW(h, n.c_str());
    LONG closed = RegCloseKey(h);
    return r == ERROR_SUCCESS && closed == ERROR_SUCCESS;
}

bool createKey(const KeyRef& key) {
    HKEY h = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExW(key.root, key.sub.c_str(), 0, nullptr, 0, 0, nullptr, &h, &disposition) !=
        ERROR_SUCCESS) {
        return false;
    }
    return RegCloseKey(h) == ERROR_SUCCESS;
}

bool deleteKey(const KeyRef& key) {
    return RegDeleteKeyW(key.root, key.sub.c_str()) == ERROR_SUCCESS;
}

RegValue stringValue(std::u16string_view text) {
    RegValue v{REG_SZ, {}};
    const auto* bytes = reinterpret_cast<const BYTE*>(text.data());
    v.data.assign(bytes, bytes + text.size() * 2);
    v.data.push_back(0);
    v.data.push_back(0);
    return v;
}

RegValue dwordValue(std::uint32_t n) {
    RegValue v{REG_DWORD, std::vector<BYTE>(4)};
    std::memcpy(v.data.data(), &n, 4);
    return v;
}

RegValue listValue(const std::vector<std::u16string>& items) {
    std::u16string all;
    for (const auto& item : items) {
        all += item;
        all += u'\0';
    }
    all += u'\0';
    RegValue v{REG_MULTI_SZ, {}};
    const auto* bytes = reinterpret_cast<const BYTE*>(all.data());
    v.data.assign(bytes, bytes + all.size() * 2);
    return v;
}

std::vector<std::u16string> listOf(const std::optional<RegValue>& v) {
    std::vector<std::u16string> out;
    if (!v) {
        return out;
    }
    std::u16string all(v->data.size() / 2, u'\0');
    std::memcpy(all.data(), v->data.data(), all.size() * 2);
    size_t at = 0;
    while (at < all.size()) {
        size_t end = all.find(u'\0', at);
        if (end == std::u16string::npos) {
            end = all.size();
        }
        if (end > at) {
            out.push_back(all.substr(at, end - at));
        }
        at = end + 1;
    }
    return out;
}

std::u16string textOf(const std::optional<RegValue>& v) {
    if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) {
        return u"";
    }
    std::u16string s(v->data.size() / 2, u'\0');
    std::memcpy(s.data(), v->data.data(), s.size() * 2);
    return s.substr(0, s.find(u'\0'));
}

std::optional<std::uint32_t> numberOf(const std::optional<RegValue>& v) {
    if (!v || v->data.size() != 4) {
        return std::nullopt;
    }
    std::uint32_t n = 0;
    std::memcpy(&n, v->data.data(), 4);
    return n;
}

} // namespace pocket::install
