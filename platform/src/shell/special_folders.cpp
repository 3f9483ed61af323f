// SHGetSpecialFolderPath: the folders of the store that the shell names by number. Leaves out
// the folders the device does not have (the desktop, favorites, recent documents, fonts).
#include <shlobj.h>

#include <algorithm>
#include <string_view>

#include "runtime/kernel.h"
#include "store/store.h"

namespace {

struct SpecialFolder {
    int id;
    std::u16string_view path;
};

// Where a Pocket PC keeps them.
constexpr SpecialFolder kSpecialFolders[] = {
    {CSIDL_PERSONAL, pocket::store::kMyDocumentsFolder},
    {CSIDL_PROGRAMS, pocket::store::kStartMenuProgramsFolder},
    {CSIDL_STARTMENU, pocket::store::kStartMenuFolder},
    {CSIDL_WINDOWS, pocket::store::kWindowsFolder},
    {CSIDL_PROGRAM_FILES, pocket::store::kProgramFilesFolder},
};

} // namespace

extern "C" BOOL WINAPI SHGetSpecialFolderPathW(HWND, LPWSTR lpszPath, int nFolder, BOOL fCreate) {
    if (!pocket::kernel::answerPlaceGiven(lpszPath)) {
        return FALSE;
    }
    const auto* folder =
        std::find_if(std::begin(kSpecialFolders), std::end(kSpecialFolders),
                     [nFolder](const SpecialFolder& f) { return f.id == nFolder; });
    if (folder == std::end(kSpecialFolders)) {
        pocket::kernel::setLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::u16string path(folder->path);
    if (fCreate && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES &&
        !CreateDirectoryW(path.c_str(), nullptr)) {
        return FALSE;
    }
    std::copy(path.begin(), path.end(), lpszPath);
    lpszPath[path.size()] = 0;
    return TRUE;
}
