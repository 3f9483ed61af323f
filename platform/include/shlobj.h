/* The shell's special folders: where the device keeps documents, programs and the Start menu. */
#ifndef POCKET_SHLOBJ_H
#define POCKET_SHLOBJ_H

#include <windows.h>

#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_STARTMENU 0x000B
#define CSIDL_WINDOWS 0x0024
#define CSIDL_PROGRAM_FILES 0x0026

#ifndef RC_INVOKED

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the folder's path (at most MAX_PATH characters with the zero) to lpszPath; with fCreate,
   makes the folder when it is missing. */
BOOL WINAPI SHGetSpecialFolderPathW(HWND hwndOwner, LPWSTR lpszPath, int nFolder, BOOL fCreate);
#ifdef UNICODE
#define SHGetSpecialFolderPath SHGetSpecialFolderPathW
#endif

#ifdef __cplusplus
}
#endif

#endif /* RC_INVOKED */
#endif /* POCKET_SHLOBJ_H */
