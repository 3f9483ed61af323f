// stashpoint: the Edit View, the large editor over the pad for one slot at a time.
// Nothing here is stored until "SAVE"; the slot store is slots.cpp's.
#include "stashpoint.h"

// ---------------------------------------------------------------------------------------------
// The Edit View's procedure.
INT_PTR CALLBACK EditViewDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    SHINITDLGINFO shidi;

    switch (message) {
    case WM_INITDIALOG:
        // The whole screen above the menu bar; it ends only through "< Back", so no Done button.
        shidi.dwMask = SHIDIM_FLAGS;
        shidi.hDlg = dialog;
        shidi.dwFlags = SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
        SHInitDialog(&shidi);
        ShowSlot(dialog, CurrentSlot);
        MakeMenuBar(dialog);
        return TRUE;

    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_SLOT1:
        case IDC_SLOT2:
        case IDC_SLOT3:
        case IDC_SLOT4:
            CurrentSlot = LOWORD(wParam) - IDC_SLOT1 + 1;
            ShowSlot(dialog, CurrentSlot);
            return TRUE;

        case IDC_EV_WORKDRAFT:
            CurrentSlot = 0;
            ShowSlot(dialog, 0);
            return TRUE;

        case IDC_EV_UNDO:
            SendDlgItemMessageW(dialog, IDC_SLOTTEXT, WM_UNDO, 0, 0);
            return TRUE;

        case IDC_EV_SAVE:
            CaptureSlot(dialog, CurrentSlot);
            SaveAllSlots();
            return TRUE;

        case IDC_EV_BACK:
            EndDialog(dialog, IDC_EV_BACK);
            return TRUE;

        case IDC_EV_PASTESEL:
            SendDlgItemMessageW(dialog, IDC_SLOTTEXT, WM_PASTE, 0, 0);
            return TRUE;

        case IDC_EV_CLEAR:
            SetDlgItemTextW(dialog, IDC_SLOTTEXT, TEXT(""));
            return TRUE;

        case IDC_EV_COPYSEL:
            SendDlgItemMessageW(dialog, IDC_SLOTTEXT, WM_COPY, 0, 0);
            return TRUE;

        case IDM_ABOUT:
            ShowAbout(dialog);
            return TRUE;

        case IDM_HELP:
            ShowHelp();
            return TRUE;

        // The button assignment touches no text, so it can change here as in the pad.
        // "Exit Stashpoint" is left to the pad, so the text being edited is never lost unasked.
        case IDM_BUTTON1:
        case IDM_BUTTON2:
        case IDM_BUTTON3:
        case IDM_BUTTON4:
            ChooseButton(LOWORD(wParam) - IDM_BUTTON1 + 1);
            return TRUE;

        case IDM_DISABLEALL:
            ChooseButton(0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Run the Edit View over the given window, until "< Back".
void ShowEditView(HWND owner) {
    RunDialog(IDD_EDITVIEW, owner, EditViewDialogProc);
}
