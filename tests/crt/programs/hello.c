/* A program as a handheld's author writes it, in C: the generic names, TEXT, _T and L"" text,
   TCHAR and the C library's wide calls, local memory. It says on the debugger's output what
   went otherwise and ends with the number of such things. */
#include <windows.h>
#include <tchar.h>
#include <string.h>

#include "hello.h"

static int Failures;

static void Check(BOOL ok, LPCTSTR what) {
    if (!ok) {
        OutputDebugString(what);
        Failures++;
    }
}

LRESULT CALLBACK HelloWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_USER:
        return lParam + 1;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(hWnd, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow) {
    WNDCLASS wc;
    HWND hWnd;
    MSG msg;
    TCHAR szTitle[32];
    TCHAR szFormat[64];
    TCHAR szLine[80];
    HLOCAL hMem;
    LPTSTR pText;

    UNREFERENCED_PARAMETER(hPrevInstance);
    UNREFERENCED_PARAMETER(lpCmdLine);
    UNREFERENCED_PARAMETER(nCmdShow);
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = HelloWndProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = TEXT("Hello");
    Check(RegisterClass(&wc) != 0, TEXT("RegisterClass"));

    Check(LoadString(hInstance, IDS_TITLE, szTitle, sizeof(szTitle) / sizeof(TCHAR)) == 5,
          TEXT("LoadString"));
    hWnd = CreateWindow(TEXT("Hello"), szTitle, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, hInstance, NULL);
    Check(hWnd != NULL, TEXT("CreateWindow"));
    Check(SendMessage(hWnd, WM_USER, 0, 41) == 42, TEXT("SendMessage"));
    Check(FindWindow(TEXT("Hello"), L"Hello") == hWnd, TEXT("FindWindow"));
    Check(GetWindowText(hWnd, szLine, 80) == (int)_tcslen(szTitle) && !_tcscmp(szLine, szTitle),
          TEXT("GetWindowText"));

    LoadString(hInstance, IDS_GREETING, szFormat, sizeof(szFormat) / sizeof(TCHAR));
    wsprintf(szLine, szFormat, TEXT("Ann"));
    Check(wcscmp(szLine, L"Good day, Ann!") == 0, TEXT("wsprintf"));
    _stprintf(szLine, _T("%s has %d letters"), szTitle, (int)wcslen(szTitle));
    Check(lstrcmp(szLine, TEXT("Hello has 5 letters")) == 0, TEXT("swprintf"));
    Check(_wcsicmp(szTitle, L"HELLO") == 0 && towupper(L'\x00e9') == L'\x00c9', TEXT("case"));
    Check(_ttoi(TEXT("  -120x")) == -120, TEXT("_wtoi"));
    Check(wcschr(szLine, L'5') == szLine + 10 && wcsstr(szLine, L"letters") == szLine + 12,
          TEXT("wcschr, wcsstr"));

    hMem = LocalAlloc(LPTR, 16 * sizeof(TCHAR));
    pText = (LPTSTR)LocalLock(hMem);
    Check(pText != NULL && pText[0] == 0 && LocalSize(hMem) == 16 * sizeof(TCHAR),
          TEXT("LocalAlloc"));
    _tcscpy(pText, szTitle);
    _tcscat(pText, TEXT("!"));
    Check(_tcscmp(pText, TEXT("Hello!")) == 0, TEXT("_tcscpy, _tcscat"));
    LocalUnlock(hMem);
    Check(LocalFree(hMem) == NULL, TEXT("LocalFree"));
    Check(sizeof(TCHAR) == 2 && sizeof(wchar_t) == 2 && sizeof(L"ab") == 6, TEXT("16 bits"));

    PostMessage(hWnd, WM_CLOSE, 0, 0);
    while (GetMessage(&msg, NULL, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return Failures;
}
