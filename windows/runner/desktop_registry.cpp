// desktop_registry.cpp - the registry calls behind the scenario runner's reg commands.
#include "desktop_registry.h"

#include "desktop_view.h"

namespace pocket::winrunner {

namespace {

struct KeyName {
    HKEY root = nullptr;
    std::wstring path;
};

std::optional<KeyName> splitKey(std::u16string_view key, std::string& error) {
    static const std::pair<const wchar_t*, HKEY> roots[] = {
        {L"HKLM", HKEY_LOCAL_MACHINE}, {L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {L"HKCU", HKEY_CURRENT_USER},  {L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
        {L"HKCR", HKEY_CLASSES_ROOT},  {L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {L"HKU", HKEY_USERS},          {L"HKEY_USERS", HKEY_USERS}};
    std::wstring text = wide(key);
    size_t slash = text.find(L'\\');
    std::wstring root = text.substr(0, slash);
    for (const auto& [name, handle] : roots) {
        if (_wcsicmp(root.c_str(), name) == 0) {
            return KeyName{handle, slash == std::wstring::npos ? L"" : text.substr(slash + 1)};
        }
    }
    error = "not a key path with a known root: " + shown(key);
    return std::nullopt;
}

bool setValue(std::u16string_view key, std::u16string_view name, DWORD type, const void* data,
              DWORD bytes, std::string& error) {
    std::optional<KeyName> k = splitKey(key, error);
    if (!k) {
        return false;
    }
    HKEY opened = nullptr;
    LONG status = RegCreateKeyExW(k->root, k->path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                  &opened, nullptr);
    if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(opened, wide(name).c_str(), 0, type, static_cast<const BYTE*>(data),
                                bytes);
        RegCloseKey(opened);
    }
    if (status != ERROR_SUCCESS) {
        error = "error " + std::to_string(status);
        return false;
    }
    return true;
}

} // namespace

bool setRegistryString(std::u16string_view key, std::u16string_view name, std::u16string_view text,
                       std::string& error) {
    std::u16string terminated(text);
    return setValue(key, name, REG_SZ, terminated.c_str(),
                    static_cast<DWORD>((terminated.size() + 1) * 2), error);
}

bool setRegistryDword(std::u16string_view key, std::u16string_view name, std::uint32_t value,
                      std::string& error) {
    return setValue(key, name, REG_DWORD, &value, 4, error);
}

bool setRegistryBinary(std::u16string_view key, std::u16string_view name,
                       const std::vector<std::uint8_t>& bytes, std::string& error) {
    return setValue(key, name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()), error);
}

bool deleteRegistry(std::u16string_view key, const std::u16string* name, std::string& error) {
    std::optional<KeyName> k = splitKey(key, error);
    if (!k) {
        return false;
    }
    LONG status = ERROR_SUCCESS;
    if (name == nullptr) {
        status = RegDeleteTreeW(k->root, k->path.c_str());
        if (status == ERROR_SUCCESS) {
            status = RegDeleteKeyW(k->root, k->path.c_str());
        }
    } else {
        HKEY opened = nullptr;
        status = RegOpenKeyExW(k->root, k->path.c_str(), 0, KEY_SET_VALUE, &opened);
        if (status == ERROR_SUCCESS) {
            status = RegDeleteValueW(opened, wide(*name).c_str());
            RegCloseKey(opened);
        }
    }
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
        error = "the registry refused the deletion: error " + std::to_string(status);
        return false;
    }
    return true;
}

std::optional<RegistryValue> readRegistry(std::u16string_view key, std::u16string_view name,
                                          std::string& error) {
    std::optional<KeyName> k = splitKey(key, error);
    if (!k) {
        return std::nullopt;
    }
    HKEY opened = nullptr;
    if (RegOpenKeyExW(k->root, k->path.c_str(), 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    RegistryValue value;
    DWORD bytes = 0;
    std::wstring valueName = wide(name);
    LONG status =
        RegQueryValueExW(opened, valueName.c_str(), nullptr, &value.type, nullptr, &bytes);
    if (status == ERROR_SUCCESS) {
        value.data.resize(bytes);
        status = RegQueryValueExW(opened, valueName.c_str(), nullptr, &value.type,
                                  value.data.data(), &bytes);
        value.data.resize(bytes);
    }
    RegCloseKey(opened);
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

} // namespace pocket::winrunner
