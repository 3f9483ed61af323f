// The in-memory registry: the predefined roots, their keys (case-insensitive names that keep their
// spelling, children kept in case-insensitive order) and typed values (kept in the order first
// set). No files, no handles, no locking: those belong to the hive and the Reg* entry points.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocket::registry {

using DataType = std::uint32_t;
using Bytes = std::vector<std::uint8_t>;

struct Value {
    std::u16string name; // as first spelled; empty for the default value
    DataType type = 0;
    Bytes data;
};

struct Key {
    std::u16string name;                        // as first spelled
    Key* parent = nullptr;                      // null for a root
    std::vector<std::shared_ptr<Key>> children; // case-insensitive order
    std::vector<Value> values;                  // order first set
    bool deleted = false; // set when removed from the tree while a handle still holds it

    Key* child(std::u16string_view name) const;
    // Finds or creates the child; the bool says whether it was created.
    std::pair<Key*, bool> ensureChild(std::u16string_view name);
    std::shared_ptr<Key> sharedChild(std::u16string_view name) const;
    bool removeChild(std::u16string_view name); // marks the subtree deleted

    const Value* value(std::u16string_view name) const;
    void setValue(std::u16string_view name, DataType type, Bytes data);
    bool removeValue(std::u16string_view name);

    // Root name and path as spelled: "HKEY_LOCAL_MACHINE\Software\Example".
    std::u16string fullPath() const;
};

// The predefined roots, in the order they are written out.
enum class Root { ClassesRoot = 0, CurrentUser = 1, LocalMachine = 2, Users = 3 };
inline constexpr size_t kRootCount = 4;
std::u16string_view rootName(Root root);
// Accepts the long names and HKCR, HKCU, HKLM, HKU, case-insensitively.
std::optional<Root> rootFromName(std::u16string_view name);

// A parsed key path: a root and its components ("HKLM\Software\X" or "HKEY_LOCAL_MACHINE\...").
struct KeyPath {
    Root root = Root::LocalMachine;
    std::vector<std::u16string> components;
};
// Splits a subkey path: components separated by single backslashes, one trailing backslash
// allowed. Nullopt for an empty component or a component no key may have.
std::optional<std::vector<std::u16string>> splitSubkey(std::u16string_view subkey);
std::optional<KeyPath> parseKeyPath(std::u16string_view path);

// What a key or value name may hold so that it survives the hive file: no control characters,
// no backslash in a key name, at most 255 code units for a key name and 16383 for a value name.
bool isValidKeyName(std::u16string_view name);
bool isValidValueName(std::u16string_view name);

class KeyTree {
  public:
    KeyTree();
    KeyTree(const KeyTree&) = delete;
    KeyTree& operator=(const KeyTree&) = delete;
    KeyTree(KeyTree&&) = default;
    KeyTree& operator=(KeyTree&&) = default;

    Key& root(Root r) { return *roots_[static_cast<size_t>(r)]; }
    const Key& root(Root r) const { return *roots_[static_cast<size_t>(r)]; }
    std::shared_ptr<Key> sharedRoot(Root r) const { return roots_[static_cast<size_t>(r)]; }
    Key* find(const KeyPath& path) const;
    Key& ensure(const KeyPath& path);
    // Removes the key at path with its subtree; false when missing or a root.
    bool remove(const KeyPath& path);

    // Every key in writing order (pre-order, roots first), each with its full path.
    template <class F> void forEach(F&& visit) const {
        for (auto& r : roots_)
            walk(*r, visit);
    }

    bool operator==(const KeyTree& other) const;

  private:
    template <class F> static void walk(const Key& k, F& visit) {
        visit(k);
        for (auto& c : k.children)
            walk(*c, visit);
    }
    std::array<std::shared_ptr<Key>, kRootCount> roots_;
};

} // namespace pocket::registry
