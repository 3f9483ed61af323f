// Notes: the program-wide globals and the operations its files share.
// Each file owns the globals and operations of one subsystem; this header only declares them.
#ifndef NOTES_H
#define NOTES_H

// The shell's header first: it brings <windows.h> with the handheld's wide entry.
#include <aygshell.h>
#include <shlobj.h>
#include <windows.h>

#include "resource.h"

// The most a note holds, in characters: what the box takes, and the largest note file read.
#define NOTE_LIMIT 65535

// The most wsprintf writes, with its zero: every text it makes has room for this many.
#define TEXT_LIMIT 1024

// A report for the person, posted so that it shows over the window, not before it.
#define WM_NOTES_REPORT (WM_USER + 100)

// main.cpp
extern HINSTANCE Instance; // this program's module
extern HWND NoteWindow;    // the window, once it is made
BOOL StartInstance(HINSTANCE instance);
HWND MakeMenuBar(HWND window);
INT_PTR RunDialog(UINT templateId, HWND owner, DLGPROC procedure);

// window.cpp
INT_PTR CALLBACK NotesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// notefile.cpp
extern TCHAR NotePath[MAX_PATH]; // \My Documents\Notes.txt
extern BOOL NoteWritable;        // FALSE while the file holds what Notes could not read
BOOL FindNoteFiles(void);
void RecoverNoteFiles(void);
UINT ReadNote(HWND box, UINT* reason, DWORD* error, TCHAR* keptName);
UINT WriteNote(HWND box, DWORD* error);

#endif
