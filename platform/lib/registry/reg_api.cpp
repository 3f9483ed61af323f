// The Reg* entry points of <winreg.h> on the active hive: key handles (validated tokens, never
// pointers), value reads and writes with the platform's size protocol, commits on close.
// No enumeration calls, no security, no notifications: the programs use none of them.
#include <windows.h>

#include "registry/hive_state.h"
#include "registry/text.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace pocket::registry {
namespace {

// Handles are counted up from here in steps of 4 and never reused, so a closed handle stays
// invalid; they stay clear of the predefined roots at 0x80000000.
std::atomic<std::uintptr_t> gNextHandle{0x1000};

// allowed() is satisfied by either of these, so a handle opened with one of the two rights may
// delete a key.
constexpr DWORD kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;

std::optional<Root> predefinedRoot(HKEY h) {
    if (h == HKEY_CLASSES_ROOT) {
        return Root::ClassesRoot;
    }
    if (h == HKEY_CURRENT_USER) {
        return Root::CurrentUser;
    }
    if (h == HKEY_LOCAL_MACHINE) {
        return Root::LocalMachine;
    }
    if (h == HKEY_USERS) {
        return Root::Users;
    }
    return std::nullopt;
}

// The key a handle names, resolved under the hive's mutex.
struct Resolved {
    // Check this before using key, which is null for an unknown handle and set for a deleted one.
    LONG status = ERROR_SUCCESS;
    std::shared_ptr<Key> key;
    OpenHandle* handle = nullptr; // null for a predefined root
    DWORD access = KEY_ALL_ACCESS;
};

// Call with the hive's mutex held, and keep it while handle is in use, since that points into the
// handle table. A token is just a lookup key here: an unknown one fails as invalid and is not
// treated as an address.
Resolved resolve(Hive::State& s, HKEY h) {
    Resolved r;
    if (auto root = predefinedRoot(h)) {
        r.key = s.tree.sharedRoot(*root);
        return r;
    }
    auto it = s.handles.find(reinterpret_cast<std::uintptr_t>(h));
    if (it == s.handles.end()) {
        r.status = ERROR_INVALID_HANDLE;
        return r;
    }
    r.handle = &it->second;
    r.key = it->second.key;
    r.access = it->second.access;
    if (r.key->deleted) {
        r.status = ERROR_KEY_DELETED;
    }
    return r;
}

// One matching bit in rights is enough, not the full set. The device flavor skips the check
// altogether.
bool allowed(const Hive::State& s, const Resolved& r, DWORD rights) {
    if (s.options.flavor == Flavor::Device) {
        return true;
    }
    return (r.access & rights) != 0;
}

// Records a change made through r; a change through a predefined root is committed at once,
// since nobody closes those handles.
void noteChange(Hive::State& s, Resolved& r) {
    // dirty belongs to the hive and changed to the handle; RegCloseKey hands the latter to
    // commitOnClose.
    s.dirty = true;
    if (r.handle) {
        r.handle->changed = true;
    } else {
        (void)s.commit();
    }
}

// The table entry shares ownership of the key, so a key removed from the tree lives on until its
// handles close.
HKEY newHandle(Hive::State& s, std::shared_ptr<Key> key, DWORD access, bool changed) {
    std::uintptr_t token = gNextHandle.fetch_add(4);
    s.handles.emplace(token, OpenHandle{std::move(key), access, changed});
    return reinterpret_cast<HKEY>(token);
}

// A null name becomes an empty one, which means the default value in value calls and the key
// itself in open calls.
std::u16string_view nameOf(LPCWSTR name) {
    return name ? std::u16string_view(name) : std::u16string_view();
}

// Deterministic non-zero filler for hostile mode.
void fillWithGarbage(BYTE* data, DWORD size) {
    static std::atomic<std::uint32_t> seed{0x9E3779B9u};
    std::uint32_t x = seed.fetch_add(0x6D2B79F5u);
    for (DWORD i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        BYTE b = static_cast<BYTE>(x >> 24);
        // Zero bytes are replaced so that the filler holds no terminator a caller could stop at by
        // luck.
        data[i] = b ? b : 0xA5;
    }
}

// Walks the existing part of the path, then creates the rest if create is set. A key that already
// exists is opened even in a read-only hive. asked stays empty when the handle does not resolve,
// which tells openKey to notify nobody.
LONG openKeyLocked(Hive::State& s, HKEY hKey, const std::vector<std::u16string>& parts,
                   std::u16string_view subkey, DWORD access, bool create, PHKEY result,
                   LPDWORD disposition, std::u16string& asked) {
    Resolved r = resolve(s, hKey);
    if (r.status != ERROR_SUCCESS) {
        return r.status;
    }
    std::shared_ptr<Key> key = r.key;
    // Keeps the caller's spelling for a lookup that fails; success replaces it with the stored
    // one.
    asked = key->fullPath();
    if (!parts.empty()) {
        asked += u"\\" + std::u16string(subkey);
    }
    // Ends as the number of components that exist: for A\B\C with just A present it stops at 1,
    // leaving B and C to create.
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        auto next = key->sharedChild(parts[i]);
        if (!next) {
            break;
        }
        key = std::move(next);
    }
    bool created = false;
    if (i < parts.size()) {
        if (!create) {
            return ERROR_FILE_NOT_FOUND;
        }
        // Checked before the first insertion, so a refusal leaves the tree untouched. A key at
        // level 510 can take two more levels, not three.
        if (key->depth() + (parts.size() - i) > kMaxKeyDepth) {
            return ERROR_INVALID_PARAMETER;
        }
        if (s.options.readOnly || !allowed(s, r, KEY_CREATE_SUB_KEY)) {
            return ERROR_ACCESS_DENIED;
        }
        for (; i < parts.size(); ++i) {
            // ensureChild returns a bare pointer, so the child is looked up again for the shared
            // owner that the new handle needs.
            key = key->sharedChild(key->ensureChild(parts[i]).first->name);
        }
        created = true;
        s.dirty = true;
    }
    if (disposition) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    DWORD granted = s.options.flavor == Flavor::Device ? KEY_ALL_ACCESS : access;
    asked = key->fullPath();
    *result = newHandle(s, std::move(key), granted, created);
    return ERROR_SUCCESS;
}

// Opens (or creates) a key, and tells the open observer which key was asked for.
LONG openKey(HKEY hKey, std::u16string_view subkey, DWORD access, bool create, PHKEY result,
             LPDWORD disposition) {
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    Hive* hive = activeHive();
    if (!hive) {
        return ERROR_BADKEY;
    }
    // Splitting needs nothing from the hive, so it is done before the lock is taken.
    auto parts = splitSubkey(subkey);
    if (!parts) {
        return ERROR_INVALID_PARAMETER;
    }
    std::u16string asked;
    LONG status = ERROR_SUCCESS;
    {
        Hive::State& s = hive->state();
        std::lock_guard guard(s.mutex);
        status = openKeyLocked(s, hKey, *parts, subkey, access, create, result, disposition, asked);
    }
    // Runs after the guard's block, so observers are not called with the mutex held. Failures
    // other than a missing key are not reported.
    if (!asked.empty() && (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND)) {
        notifyOpen(asked, status == ERROR_SUCCESS);
    }
    return status;
}

// Reads a value, converting string data to ANSI when asked.
LONG queryValue(HKEY hKey, std::u16string_view name, LPDWORD reserved, LPDWORD type, LPBYTE data,
                LPDWORD size, bool ansi) {
    // A buffer without a size is refused, as its length would be unknown. Leaving out both is
    // allowed and tests that the value exists.
    if (reserved || (data && !size)) {
        return ERROR_INVALID_PARAMETER;
    }
    Hive* hive = activeHive();
    if (!hive) {
        return ERROR_BADKEY;
    }
    Hive::State& s = hive->state();
    std::lock_guard guard(s.mutex);
    Resolved r = resolve(s, hKey);
    if (r.status != ERROR_SUCCESS) {
        return r.status;
    }
    if (!allowed(s, r, KEY_QUERY_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    const Value* v = r.key->value(name);
    if (!v) {
        return ERROR_FILE_NOT_FOUND;
    }
    std::string converted;
    const BYTE* bytes = v->data.data();
    size_t count = v->data.size();
    // Numbers and binary data go out as stored, also to ANSI callers. For text, the size reported
    // below is that of the converted form.
    if (ansi && (v->type == REG_SZ || v->type == REG_EXPAND_SZ || v->type == REG_MULTI_SZ)) {
        std::u16string text;
        // Joins the bytes low one first; the i + 1 test drops a last odd byte.
        for (size_t i = 0; i + 1 < v->data.size(); i += 2) {
            text.push_back(static_cast<char16_t>(v->data[i] | (v->data[i + 1] << 8)));
        }
        converted = utf16ToAnsi(text);
        bytes = reinterpret_cast<const BYTE*>(converted.data());
        count = converted.size();
    }
    // Filled in before the size checks, so a caller whose buffer is too small still learns the
    // type.
    if (type) {
        *type = v->type;
    }
    if (!size) {
        return ERROR_SUCCESS;
    }
    if (count > 0xFFFFFFFFu) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    DWORD needed = static_cast<DWORD>(count);
    // A short buffer gets no part of the value, just the size to ask for: 10 bytes of data with
    // *size at 4 gives ERROR_MORE_DATA and sets *size to 10. With a null data the size is returned
    // with ERROR_SUCCESS.
    if (data && *size < needed) {
        if (hostileMode()) {
            fillWithGarbage(data, *size);
        }
        *size = needed;
        return ERROR_MORE_DATA;
    }
    // An empty value may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (data && needed > 0) {
        std::memcpy(data, bytes, needed);
    }
    *size = needed;
    return ERROR_SUCCESS;
}

} // namespace
} // namespace pocket::registry

using namespace pocket::registry;

extern "C" {

LONG WINAPI RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
                            DWORD dwOptions, REGSAM samDesired,
                            LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                            LPDWORD lpdwDisposition) {
    (void)Reserved, (void)lpClass, (void)dwOptions, (void)lpSecurityAttributes;
    return openKey(hKey, nameOf(lpSubKey), samDesired, true, phkResult, lpdwDisposition);
}

LONG WINAPI RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                          PHKEY phkResult) {
    (void)ulOptions;
    return openKey(hKey, nameOf(lpSubKey), samDesired, false, phkResult, nullptr);
}

LONG WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                          PHKEY phkResult) {
    (void)ulOptions;
    std::u16string subkey = lpSubKey ? ansiToUtf16(lpSubKey) : std::u16string();
    return openKey(hKey, subkey, samDesired, false, phkResult, nullptr);
}

LONG WINAPI RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                             LPBYTE lpData, LPDWORD lpcbData) {
    return queryValue(hKey, nameOf(lpValueName), lpReserved, lpType, lpData, lpcbData, false);
}

LONG WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                             LPBYTE lpData, LPDWORD lpcbData) {
    std::u16string name = lpValueName ? ansiToUtf16(lpValueName) : std::u16string();
    return queryValue(hKey, name, lpReserved, lpType, lpData, lpcbData, true);
}

LONG WINAPI RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType,
                           const BYTE* lpData, DWORD cbData) {
    (void)Reserved;
    std::u16string_view name = nameOf(lpValueName);
    // A null pointer is accepted with a size of zero, which stores an empty value.
    if ((!lpData && cbData > 0) || !isValidValueName(name)) {
        return ERROR_INVALID_PARAMETER;
    }
    Hive* hive = activeHive();
    if (!hive) {
        return ERROR_BADKEY;
    }
    Hive::State& s = hive->state();
    std::u16string keyPath;
    {
        std::lock_guard guard(s.mutex);
        Resolved r = resolve(s, hKey);
        if (r.status != ERROR_SUCCESS) {
            return r.status;
        }
        if (s.options.readOnly || !allowed(s, r, KEY_SET_VALUE)) {
            return ERROR_ACCESS_DENIED;
        }
        // Copied under the lock, because notifyWrite runs after it is released, when the key may
        // have been removed.
        keyPath = r.key->fullPath();
        // A value set to what it holds, in a hive with nothing pending, leaves the file as it
        // is: no change to write when the handle closes (stashpoint stores its button at every
        // start).
        const Value* old = r.key->value(name);
        // The sizes must match before std::equal runs, as it reads as many bytes of lpData as the
        // old value holds.
        bool same = old != nullptr && old->type == dwType && old->data.size() == cbData &&
                    std::equal(old->data.begin(), old->data.end(), lpData);
        if (!same || s.dirty) {
            r.key->setValue(name, dwType, Bytes(lpData, lpData + cbData));
            noteChange(s, r);
        }
    }
    // Observers hear of the write even when the value was unchanged and nothing was stored.
    notifyWrite(keyPath, name, dwType);
    return ERROR_SUCCESS;
}

LONG WINAPI RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    Hive* hive = activeHive();
    if (!hive) {
        return ERROR_BADKEY;
    }
    Hive::State& s = hive->state();
    std::lock_guard guard(s.mutex);
    Resolved r = resolve(s, hKey);
    if (r.status != ERROR_SUCCESS) {
        return r.status;
    }
    if (s.options.readOnly || !allowed(s, r, KEY_SET_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    if (!r.key->removeValue(nameOf(lpValueName))) {
        return ERROR_FILE_NOT_FOUND;
    }
    noteChange(s, r);
    return ERROR_SUCCESS;
}

LONG WINAPI RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    // An empty path would name the handle's own key, which this call does not delete. The check
    // also gives parts at least one entry, so back() below is valid.
    if (!lpSubKey || !*lpSubKey) {
        return ERROR_INVALID_PARAMETER;
    }
    auto parts = splitSubkey(lpSubKey);
    if (!parts) {
        return ERROR_INVALID_PARAMETER;
    }
    Hive* hive = activeHive();
    if (!hive) {
        return ERROR_BADKEY;
    }
    Hive::State& s = hive->state();
    std::lock_guard guard(s.mutex);
    Resolved r = resolve(s, hKey);
    if (r.status != ERROR_SUCCESS) {
        return r.status;
    }
    Key* parent = r.key.get();
    // Stops at the parent of the last component, since removal goes through the parent's list; for
    // A\B the loop runs once.
    for (size_t i = 0; i + 1 < parts->size() && parent; ++i) {
        parent = parent->child((*parts)[i]);
    }
    Key* victim = parent ? parent->child(parts->back()) : nullptr;
    if (!victim) {
        return ERROR_FILE_NOT_FOUND;
    }
    // Checked after the lookup, so a missing key gives ERROR_FILE_NOT_FOUND even in a read-only
    // hive.
    if (s.options.readOnly || !allowed(s, r, kWriteRights)) {
        return ERROR_ACCESS_DENIED;
    }
    // The desktop refuses a key that still has subkeys; the handheld deletes the whole subtree.
    if (s.options.flavor == Flavor::Desktop && !victim->children.empty()) {
        return ERROR_ACCESS_DENIED;
    }
    parent->removeChild(parts->back());
    noteChange(s, r);
    return ERROR_SUCCESS;
}

LONG WINAPI RegFlushKey(HKEY hKey) {
    Hive* hive = activeHive();
    if (!hive) {
        return ERROR_BADKEY;
    }
    Hive::State& s = hive->state();
    std::lock_guard guard(s.mutex);
    Resolved r = resolve(s, hKey);
    // A handle to a removed key may still flush, since the commit is for the hive and not for that
    // key.
    if (r.status != ERROR_SUCCESS && r.status != ERROR_KEY_DELETED) {
        return r.status;
    }
    if (s.options.readOnly) {
        return ERROR_SUCCESS;
    }
    return s.commit() ? ERROR_CANTWRITE : ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY hKey) {
    if (predefinedRoot(hKey)) {
        return ERROR_SUCCESS;
    }
    Hive* hive = activeHive();
    if (!hive) {
        return ERROR_BADKEY;
    }
    Hive::State& s = hive->state();
    std::lock_guard guard(s.mutex);
    // Looked up directly instead of through resolve, so a handle whose key was removed closes like
    // the others.
    auto it = s.handles.find(reinterpret_cast<std::uintptr_t>(hKey));
    if (it == s.handles.end()) {
        return ERROR_INVALID_HANDLE;
    }
    // Read before the erase, which destroys the entry and may free the key with it.
    bool changed = it->second.changed;
    s.handles.erase(it);
    // The handle is gone either way; a failed write stays pending and every close retries it.
    if (s.commitOnClose(changed)) {
        return ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
}

} // extern "C"
