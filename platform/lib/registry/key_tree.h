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
#include <unordered_map>
#include <vector>

namespace pocket::registry {

using DataType = std::uint32_t;
using Bytes = std::vector<std::uint8_t>;

struct Value {
    std::u16string name; // as first spelled; empty for the default value
    DataType type = 0;
    Bytes data;
};

// How deep keys nest below their root, as on the platform.
inline constexpr size_t kMaxKeyDepth = 512;

struct Key {
    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    // Frees the subtree one key at a time: a deep tree never recurses.
    ~Key();

    std::u16string name;                        // as first spelled
    Key* parent = nullptr;                      // null for a root
    std::vector<std::shared_ptr<Key>> children; // case-insensitive order
    std::vector<Value> values;                  // order first set; change with setValue/removeValue
    bool deleted = false; // set when removed from the tree while a handle still holds it

    // Levels below its root (0 for a root).
    size_t depth() const;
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

  private:
    std::unordered_map<std::u16string, size_t> valueIndex_; // folded name -> place in values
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
// Nullopt as well for a path more than kMaxKeyDepth levels deep.
std::optional<KeyPath> parseKeyPath(std::u16string_view path);
// Why parseKeyPath refuses a path, as a person reads it ("a key name of 256 characters (at most
// 255)"); nullopt when it accepts it.
std::optional<std::string> keyPathProblem(std::u16string_view path);

// What a key or value name may hold so that it survives the hive file: no control characters,
// no backslash in a key name, at most 255 code units for a key name and 16383 for a value name.
bool isValidKeyName(std::u16string_view name);
bool isValidValueName(std::u16string_view name);
// Why isValidValueName refuses a name, as a person reads it; nullopt when it accepts it.
std::optional<std::string> valueNameProblem(std::u16string_view name);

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

    // Every key in writing order (pre-order, roots first), without recursion.
    template <class F> void forEach(F&& visit) const {
        std::vector<const Key*> pending;
        for (auto r = roots_.rbegin(); r != roots_.rend(); ++r) {
            {
                { pending.push_back(r->get()); }
            }
        }
        while (!pending.empty()) {
            const Key* k = pending.back();
            pending.pop_back();
            visit(*k);
            for (auto c = k->children.rbegin(); c != k->children.rend(); ++c) {
                {
                    { pending.push_back(c->get()); }
                }
            }
        }
    }

    bool operator==(const KeyTree& other) const;

  private:
    std::array<std::shared_ptr<Key>, kRootCount> roots_;
};

} // namespace pocket::registry
