/* The desktop subset used by the install launcher. Included by <windows.h>. */
#ifndef POCKET_WINBASE_DESKTOP_H
#define POCKET_WINBASE_DESKTOP_H

#ifndef RC_INVOKED

#ifdef __cplusplus
extern "C" {
#endif

DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer);
void WINAPI OutputDebugStringA(LPCSTR lpOutputString);
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName);

#ifdef __cplusplus
}
#endif

#endif /* RC_INVOKED */
#endif /* POCKET_WINBASE_DESKTOP_H */
