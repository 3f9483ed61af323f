// documents.cpp - a documents folder of the run's own, named in the shell's user folders.
#include "documents.h"

#include <vector>

namespace pocket::winrunner {

namespace {

constexpr wchar_t kUserFolders[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
constexpr wchar_t kPersonal[] = L"Personal";

std::optional<std::wstring> readValue(HKEY key) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, kPersonal, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, kPersonal, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                         &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(text.data());
}

bool writeValue(HKEY key, const std::wstring& value) {
    return RegSetValueExW(
               key, kPersonal, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

} // namespace

std::optional<DocumentsFolder> DocumentsFolder::make(std::string& error) {
    wchar_t temp[MAX_PATH] = L"";
    GetTempPathW(MAX_PATH, temp);
    DocumentsFolder folder;
    folder.path_ = std::filesystem::path(temp) /
                   (L"winscenario-" + std::to_wstring(GetCurrentProcessId()) + L"-documents");
    std::error_code failed;
    std::filesystem::remove_all(folder.path_, failed);
    if (!std::filesystem::create_directories(folder.path_, failed)) {
        error = "cannot make the run's documents folder: " + failed.message();
        return std::nullopt;
    }
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kUserFolders, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
        error = "cannot open the shell's user folders in the registry";
        return std::nullopt;
    }
    folder.previous_ = readValue(key);
    bool written = writeValue(key, folder.path_.wstring());
    RegCloseKey(key);
    if (!written) {
        error = "cannot name the run's documents folder in the registry";
        return std::nullopt;
    }
    folder.active_ = true;
    return folder;
}

DocumentsFolder::DocumentsFolder(DocumentsFolder&& other) noexcept
    : path_(std::move(other.path_)), previous_(std::move(other.previous_)), active_(other.active_) {
    other.active_ = false;
}

DocumentsFolder::~DocumentsFolder() {
    if (!active_) {
        return;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUserFolders, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        if (previous_) {
            writeValue(key, *previous_);
        } else {
            RegDeleteValueW(key, kPersonal);
        }
        RegCloseKey(key);
    }
    std::error_code failed;
    std::filesystem::remove_all(path_, failed);
}

} // namespace pocket::winrunner
