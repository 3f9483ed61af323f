/* Shell execution for the desktop launcher. */
#ifndef POCKET_SHELLAPI_H
#define POCKET_SHELLAPI_H

#include <windows.h>

#ifndef RC_INVOKED

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _SHELLEXECUTEINFOA {
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    LPCSTR lpVerb;
    LPCSTR lpFile;
    LPCSTR lpParameters;
    LPCSTR lpDirectory;
    int nShow;
    HINSTANCE hInstApp;
    void* lpIDList;
    LPCSTR lpClass;
    HKEY hkeyClass;
    DWORD dwHotKey;
    union {
        HANDLE hIcon;
        HANDLE hMonitor;
    };
    HANDLE hProcess;
} SHELLEXECUTEINFOA, *LPSHELLEXECUTEINFOA;

BOOL WINAPI ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo);

#ifdef __cplusplus
}
#endif

#endif /* RC_INVOKED */
#endif /* POCKET_SHELLAPI_H */
