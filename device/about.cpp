// stashpoint: the About dialog and the help viewer.
// The help page itself is res/Stashpoint.htm; the viewer belongs to the device.
#include "stashpoint.h"

// ---------------------------------------------------------------------------------------------
// The About dialog's procedure: it closes on its close box or Escape, and Enter does nothing.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    SHINITDLGINFO shidi;

    switch (message) {
    case WM_INITDIALOG:
        // No shell adjustments: the dialog keeps its template size, centred, with no Done button.
        shidi.dwMask = 0;
        shidi.hDlg = dialog;
        shidi.dwFlags = 0;
        SHInitDialog(&shidi);
        return TRUE;

    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Run the About dialog over the given window.
void ShowAbout(HWND owner) {
    RunDialog(IDD_ABOUT, owner, AboutDialogProc);
}

// ---------------------------------------------------------------------------------------------
// Start the device's help viewer on this program's help page, without waiting for it.
void ShowHelp(void) {
    WCHAR commandLine[] = TEXT("Stashpoint.htm");

    CreateProcessW(TEXT("PegHelp.exe"), commandLine, NULL, NULL, FALSE, 0, NULL, NULL, NULL, NULL);
}
