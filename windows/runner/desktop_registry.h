// desktop_registry.h - the scenario runner's view of the desktop registry: keys named as the
// scenarios name them (HKLM\Software\..., or the long root names), values set, deleted and read.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pocket::winrunner {

struct RegistryValue {
    DWORD type = 0;
    std::vector<std::uint8_t> data;
};

bool setRegistryString(std::u16string_view key, std::u16string_view name, std::u16string_view text,
                       std::string& error);
bool setRegistryDword(std::u16string_view key, std::u16string_view name, std::uint32_t value,
                      std::string& error);
bool setRegistryBinary(std::u16string_view key, std::u16string_view name,
                       const std::vector<std::uint8_t>& bytes, std::string& error);
// `name` null: the whole key and everything under it. What is not there is no failure.
bool deleteRegistry(std::u16string_view key, const std::u16string* name, std::string& error);
// Nothing when the key or the value is missing; `error` set when the key path is not one.
std::optional<RegistryValue> readRegistry(std::u16string_view key, std::u16string_view name,
                                          std::string& error);

} // namespace pocket::winrunner
