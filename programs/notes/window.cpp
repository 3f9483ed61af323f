// Notes' window: the note's box filling the screen above the menu bar, the File and Edit
// commands, and closing the note, which writes it.
#include "notes.h"

// What to tell the person once the window shows: the report's string (0 for nothing), the
// reason's string, the error code it may name, and where an unreadable note was kept.
static UINT PendingReport;
static UINT PendingReason;
static DWORD PendingError;
static TCHAR PendingKeptName[MAX_PATH];

static void FitNoteBox(HWND dialog);
static void OpenNote(HWND dialog);
static void NewNote(HWND dialog);
static void CloseNote(HWND dialog);
static void SaveQuietly(HWND dialog);
static void ShowReport(HWND dialog);
static void ReasonText(UINT reason, DWORD error, TCHAR* text);

// ---------------------------------------------------------------------------------------------
// The window's procedure.
INT_PTR CALLBACK NotesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    HWND box = GetDlgItem(dialog, IDC_NOTE);

    switch (message) {
    case WM_INITDIALOG: {
        SHINITDLGINFO shidi;
        shidi.dwMask = SHIDIM_FLAGS;
        shidi.hDlg = dialog;
        shidi.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN;
        SHInitDialog(&shidi);
        NoteWindow = dialog;
        MakeMenuBar(dialog);
        FitNoteBox(dialog);
        OpenNote(dialog);
        // The caret at the start of the note, nothing selected: typing adds, never replaces.
        SetFocus(box);
        SendMessage(box, EM_SETSEL, 0, 0);
        if (PendingReport) {
            PostMessage(dialog, WM_NOTES_REPORT, 0, 0);
        }
        return FALSE;
    }

    case WM_NOTES_REPORT:
        ShowReport(dialog);
        return TRUE;

    case WM_SIZE:
        FitNoteBox(dialog);
        return TRUE;

    // Whatever the person switches to, the note is on file: a reset then keeps it.
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            SaveQuietly(dialog);
        }
        return FALSE;

    case WM_CLOSE:
        CloseNote(dialog);
        return TRUE;

    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL:
        case IDM_EXIT:
            CloseNote(dialog);
            return TRUE;

        case IDM_NEW:
            NewNote(dialog);
            return TRUE;

        case IDM_UNDO:
            SendMessage(box, WM_UNDO, 0, 0);
            return TRUE;

        case IDM_CUT:
            SendMessage(box, WM_CUT, 0, 0);
            return TRUE;

        case IDM_COPY:
            SendMessage(box, WM_COPY, 0, 0);
            return TRUE;

        case IDM_PASTE:
            SendMessage(box, WM_PASTE, 0, 0);
            return TRUE;

        case IDM_SELECTALL:
            SendMessage(box, EM_SETSEL, 0, -1);
            return TRUE;
        }
        return FALSE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// The box fills the window's client area.
static void FitNoteBox(HWND dialog) {
    RECT client;

    GetClientRect(dialog, &client);
    MoveWindow(GetDlgItem(dialog, IDC_NOTE), 0, 0, client.right, client.bottom, TRUE);
}

// ---------------------------------------------------------------------------------------------
// The note on file goes into the box; what could not be read is reported once the window shows.
static void OpenNote(HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_NOTE);

    SendMessage(box, EM_LIMITTEXT, NOTE_LIMIT, 0);
    PendingReport = 0;
    PendingError = 0;
    if (!FindNoteFiles()) {
        PendingReport = IDS_NOTREAD;
        PendingReason = IDS_WHY_NOTOPENED;
        PendingError = GetLastError();
        NoteWritable = FALSE;
        return;
    }
    RecoverNoteFiles();
    PendingReport = ReadNote(box, &PendingReason, &PendingError, PendingKeptName);
    SendMessage(box, EM_SETMODIFY, FALSE, 0);
}

// ---------------------------------------------------------------------------------------------
// A new note: asked first when the note holds text, cleared so that Undo brings it back.
static void NewNote(HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_NOTE);
    TCHAR title[100] = {0};
    TCHAR question[300] = {0};

    if (GetWindowTextLength(box) > 0) {
        LoadString(Instance, IDS_TITLE, title, 100);
        LoadString(Instance, IDS_NEWNOTE, question, 300);
        if (MessageBox(dialog, question, title, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            SetFocus(box);
            return;
        }
    }
    SendMessage(box, EM_SETSEL, 0, -1);
    SendMessage(box, WM_CLEAR, 0, 0);
    SetFocus(box);
}

// ---------------------------------------------------------------------------------------------
// The note is written, then the window ends. A note that cannot be written stays in the window,
// and the person is told why; an empty one has nothing to lose, so the window ends all the same.
static void CloseNote(HWND dialog) {
    HWND box = GetDlgItem(dialog, IDC_NOTE);
    TCHAR title[100] = {0};
    TCHAR format[300] = {0};
    TCHAR reason[TEXT_LIMIT] = {0};
    TCHAR text[TEXT_LIMIT] = {0};
    DWORD error = 0;
    UINT failed;

    failed = WriteNote(box, &error);
    if (failed && GetWindowTextLength(box) > 0) {
        LoadString(Instance, IDS_TITLE, title, 100);
        LoadString(Instance, IDS_NOTSAVED, format, 300);
        ReasonText(failed, error, reason);
        wsprintf(text, format, NotePath, reason);
        MessageBox(dialog, text, title, MB_OK | MB_ICONERROR);
        SetFocus(box);
        return;
    }
    EndDialog(dialog, IDOK);
}

// ---------------------------------------------------------------------------------------------
// Written without a word: a note that cannot be written now is reported when it is closed.
static void SaveQuietly(HWND dialog) {
    DWORD error = 0;

    WriteNote(GetDlgItem(dialog, IDC_NOTE), &error);
}

// ---------------------------------------------------------------------------------------------
// What became of the note on file at the start, when it could not simply be read.
static void ShowReport(HWND dialog) {
    TCHAR title[100] = {0};
    TCHAR format[300] = {0};
    TCHAR reason[TEXT_LIMIT] = {0};
    TCHAR text[TEXT_LIMIT] = {0};

    if (!PendingReport) {
        return;
    }
    LoadString(Instance, IDS_TITLE, title, 100);
    LoadString(Instance, PendingReport, format, 300);
    ReasonText(PendingReason, PendingError, reason);
    // A note kept aside names the file that holds it now.
    wsprintf(text, format, NotePath, reason, PendingKeptName);
    PendingReport = 0;
    MessageBox(dialog, text, title, MB_OK | MB_ICONWARNING);
    SetFocus(GetDlgItem(dialog, IDC_NOTE));
}

// ---------------------------------------------------------------------------------------------
// A reason in the person's words (TEXT_LIMIT characters of room): its string, with the error code
// where it names one.
static void ReasonText(UINT reason, DWORD error, TCHAR* text) {
    TCHAR format[200] = {0};

    LoadString(Instance, reason, format, 200);
    wsprintf(text, format, error);
}
