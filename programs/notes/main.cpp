// Notes: program entry, the one-instance rule, the menu bar and running the window.
// The window lives in window.cpp, the note's file in notefile.cpp.
#include "notes.h"

#include <string.h>

HINSTANCE Instance;
HWND NoteWindow;

// The resource type of dialog templates, as a type name whichever way the headers spell it.
#define DIALOG_RESOURCE ((LPCTSTR)(ULONG_PTR)RT_DIALOG)

// ---------------------------------------------------------------------------------------------
// Program entry: give way to a running Notes, or run the window until the note is closed.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPTSTR, int) {
    if (!StartInstance(instance)) {
        return 0;
    }
    RunDialog(IDD_NOTES, NULL, NotesDialogProc);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// A Notes already running comes forward, with whatever it shows over its window; this start
// then ends.
BOOL StartInstance(HINSTANCE instance) {
    TCHAR title[100] = {0};
    HWND running;

    Instance = instance;
    LoadString(instance, IDS_TITLE, title, 100);
    running = FindWindow(NULL, title);
    if (running) {
        SetForegroundWindow((HWND)((ULONG_PTR)running | 1));
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// The window's menu bar 101: "File" and "Edit".
HWND MakeMenuBar(HWND window) {
    SHMENUBARINFO mbi;

    memset(&mbi, 0, sizeof(mbi));
    mbi.cbSize = sizeof(mbi);
    mbi.hwndParent = window;
    mbi.dwFlags = 0;
    mbi.nToolBarId = IDR_MENUBAR;
    mbi.hInstRes = Instance;
    mbi.nBmpId = 0;
    mbi.cBmpImages = 0;
    if (!SHCreateMenuBar(&mbi)) {
        return NULL;
    }
    return mbi.hwndMB;
}

// ---------------------------------------------------------------------------------------------
// Run a dialog of this program modally from its template, with parameter 0. A template that
// cannot be found or loaded shows nothing and gives -1, as a dialog that could not be made.
INT_PTR RunDialog(UINT templateId, HWND owner, DLGPROC procedure) {
    HRSRC found;
    HGLOBAL loaded;
    LPCDLGTEMPLATEW dialogTemplate;

    found = FindResource(Instance, MAKEINTRESOURCE(templateId), DIALOG_RESOURCE);
    if (!found) {
        return -1;
    }
    loaded = LoadResource(Instance, found);
    if (!loaded) {
        return -1;
    }
    dialogTemplate = (LPCDLGTEMPLATEW)LockResource(loaded);
    if (!dialogTemplate) {
        return -1;
    }
    return DialogBoxIndirectParam(Instance, dialogTemplate, owner, procedure, 0);
}
