// ticker: a test program for recordings. Its dialog has two buttons captioned "Same", which a
// script tells apart only by name, and "Start", which arms a one-second timer; the label says
// which button was tapped last and "ticked" once the timer has fired. It opens with the greeting
// its registry key holds, if any.
#include <windows.h>

#include "ticker.h"

#define TICK_TIMER 1

// ---------------------------------------------------------------------------------------------
// The greeting kept under HKLM\Software\Ticker, shown on the label when there is one.
static void ShowGreeting(HWND dialog) {
    HKEY key;
    WCHAR text[64];
    DWORD size = sizeof(text) - sizeof(WCHAR);

    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, TEXT("Software\\Ticker"), 0, 0, &key) != ERROR_SUCCESS) {
        return;
    }
    if (RegQueryValueExW(key, TEXT("Greeting"), NULL, NULL, (LPBYTE)text, &size) == ERROR_SUCCESS) {
        text[size / sizeof(WCHAR)] = 0;
        SetDlgItemTextW(dialog, IDC_TICKER_STATE, text);
    }
    RegCloseKey(key);
}

// ---------------------------------------------------------------------------------------------
// The dialog: each button says what it did on the label.
static INT_PTR CALLBACK TickerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG:
        ShowGreeting(dialog);
        return TRUE;
    case WM_TIMER:
        KillTimer(dialog, TICK_TIMER);
        SetDlgItemTextW(dialog, IDC_TICKER_STATE, TEXT("ticked"));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_TICKER_LEFT:
            SetDlgItemTextW(dialog, IDC_TICKER_STATE, TEXT("left"));
            return TRUE;
        case IDC_TICKER_RIGHT:
            SetDlgItemTextW(dialog, IDC_TICKER_STATE, TEXT("right"));
            return TRUE;
        case IDC_TICKER_START:
            SetTimer(dialog, TICK_TIMER, 1000, NULL);
            SetDlgItemTextW(dialog, IDC_TICKER_STATE, TEXT("waiting"));
            return TRUE;
        case IDCANCEL:
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// The dialog is the whole program.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    DialogBoxParamW(instance, MAKEINTRESOURCEW(IDD_TICKER), NULL, TickerDialogProc, 0);
    return 0;
}
