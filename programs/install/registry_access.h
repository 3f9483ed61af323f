// The installer's registry work, through the device's Reg* calls on the active hive: key paths
// ("HKLM\Software\...") split and spelled one way, values read, written and deleted, and the
// texts, numbers and lists the uninstall records hold. Leaves out every root but HKLM, HKCU and
// HKCR.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pocket::install {

struct KeyRef {
    HKEY root = nullptr;
    std::u16string sub;
};

// A key path's root and the rest; none when it names no key under a root we know.
std::optional<KeyRef> splitKey(std::u16string_view path);
// The key path as the installer records and compares it: the root by its short name ("HKLM\"),
// the rest as written. Empty when it names no key.
std::u16string canonicalKey(std::u16string_view path);
// Whether `key` is `folder` or lies under it, as key paths compare (without case).
bool keyWithin(std::u16string_view key, std::u16string_view folder);

struct RegValue {
    DWORD type = 0;
    std::vector<BYTE> data;
    bool operator==(const RegValue&) const = default;
};

bool keyExists(const KeyRef& key);
// No values and no keys under it.
bool keyIsEmpty(std::u16string_view keyPath);
std::optional<RegValue> readValue(const KeyRef& key, std::u16string_view name);
// Makes the key (and every missing one above it) when it is missing.
bool writeValue(const KeyRef& key, std::u16string_view name, const RegValue& value);
bool deleteValue(const KeyRef& key, std::u16string_view name);
bool createKey(const KeyRef& key);
// The key with everything under it.
bool deleteKey(const KeyRef& key);

RegValue stringValue(std::u16string_view text);
RegValue dwordValue(std::uint32_t n);
// A list of texts as REG_MULTI_SZ.
RegValue listValue(const std::vector<std::u16string>& items);
std::vector<std::u16string> listOf(const std::optional<RegValue>& v);
std::u16string textOf(const std::optional<RegValue>& v);
std::optional<std::uint32_t> numberOf(const std::optional<RegValue>& v);

} // namespace pocket::install
