// stashpoint: the pad, the program's main screen: one slot in a box, the clipboard buttons,
// "-" and the "Tools" menu. The slot store, the button and the other dialogs are called from here.
#include "stashpoint.h"

HWND PadWindow;
BOOL PadEnded;

// ---------------------------------------------------------------------------------------------
// The pad's procedure. It records its window first, on every message, for the hotkey pop-up.
INT_PTR CALLBACK PadDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    SHINITDLGINFO shidi;

    PadWindow = dialog;

    switch (message) {
    case WM_INITDIALOG:
        shidi.dwMask = 0;
        shidi.hDlg = dialog;
        shidi.dwFlags = 0;
        SHInitDialog(&shidi);
        CurrentSlot = 1;
        SetDlgItemTextW(dialog, IDC_SLOTLABEL, TEXT("1"));
        SetDlgItemTextW(dialog, IDC_SLOTTEXT, SlotBuffer[1]);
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

        case IDC_PAD_WORKDRAFT:
            CurrentSlot = 0;
            ShowSlot(dialog, 0);
            return TRUE;

        case IDC_PAD_PASTE:
            PasteFromClipboard(dialog, PASTE_REPLACE);
            CaptureSlot(dialog, CurrentSlot);
            SaveAllSlots();
            FocusSlotText(dialog);
            return TRUE;

        case IDC_PAD_INSERT:
            PasteFromClipboard(dialog, PASTE_INSERT);
            CaptureSlot(dialog, CurrentSlot);
            SaveAllSlots();
            FocusSlotText(dialog);
            return TRUE;

        case IDC_PAD_COPY:
            SendDlgItemMessageW(dialog, IDC_SLOTTEXT, EM_SETSEL, 0, -1);
            SendDlgItemMessageW(dialog, IDC_SLOTTEXT, WM_COPY, 0, 0);
            FocusSlotText(dialog);
            return TRUE;

        case IDC_PAD_UNDO:
            SendDlgItemMessageW(dialog, IDC_SLOTTEXT, WM_UNDO, 0, 0);
            return TRUE;

        // With a button to bring it back the pad only hides; without one "-" ends the program.
        case IDC_PAD_HIDE:
            if (HotkeyActive) {
                ShowWindow(dialog, SW_HIDE);
            } else {
                QuitFromPad(dialog, IDC_PAD_HIDE);
            }
            return TRUE;

        case IDCANCEL:
            QuitFromPad(dialog, IDCANCEL);
            return TRUE;

        // The Edit View may have moved to another slot: show that one, so the pad's box is
        // always the slot its next capture goes to.
        case IDC_PAD_EDITVIEW:
            ShowEditView(dialog);
            ShowSlot(dialog, CurrentSlot);
            return TRUE;

        case IDM_ABOUT:
            ShowAbout(dialog);
            return TRUE;

        case IDM_HELP:
            ShowHelp();
            return TRUE;

        case IDM_BUTTON1:
        case IDM_BUTTON2:
        case IDM_BUTTON3:
        case IDM_BUTTON4:
            ChooseButton(LOWORD(wParam) - IDM_BUTTON1 + 1);
            return TRUE;

        case IDM_DISABLEALL:
            ChooseButton(0);
            return TRUE;

        case IDM_EXIT:
            QuitFromPad(dialog, IDM_EXIT);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// Run the pad over the host window; it returns only when the program is ending.
INT_PTR RunPadDialog(HWND owner) {
    return RunDialog(IDD_PAD, owner, PadDialogProc);
}

// ---------------------------------------------------------------------------------------------
// Put the clipboard's text into the slot box: over the whole text, or over the selection.
void PasteFromClipboard(HWND dialog, int mode) {
    if (mode == PASTE_REPLACE) {
        SendDlgItemMessageW(dialog, IDC_SLOTTEXT, EM_SETSEL, 0, -1);
    }
    SendDlgItemMessageW(dialog, IDC_SLOTTEXT, WM_PASTE, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Give the focus back to the slot box after a tapped button took it. A box without the focus
// hides its selection, and the whole-text selection left by a capture or a copy is what the
// next "Insert" replaces: the user must see it.
void FocusSlotText(HWND dialog) {
    SetFocus(GetDlgItem(dialog, IDC_SLOTTEXT));
}

// ---------------------------------------------------------------------------------------------
// End the pad and the program. The host window itself goes with the process.
void QuitFromPad(HWND dialog, int code) {
    PadEnded = TRUE;
    EndDialog(dialog, code);
    DestroyWindow(HostMenuBar);
    PostQuitMessage(0);
}
