// stashpoint: the program-wide globals and the operations its files share.
// Each file owns the globals and operations of one subsystem; this header only declares them.
#ifndef STASHPOINT_H
#define STASHPOINT_H

// The shell's header first: it brings <windows.h> with the handheld's wide entry.
#include <aygshell.h>
#include <windows.h>

#include "res/resource.h"

// Slots: 0 is the Work Draft, 1 to 4 the numbered slots.
#define SLOT_COUNT 5
#define SLOT_CHARS 4096          // code units in a slot buffer, terminating zero included
#define CAPTURE_LIMIT 2000       // a capture keeps at most 1999 characters and the zero
#define REGISTRY_TEXT_LIMIT 4096 // bytes read from a slot's registry value, zero included

// The two ways "Paste " and "Insert" put the clipboard's text into the slot box.
#define PASTE_REPLACE 1002 // replace the whole text
#define PASTE_INSERT 1003  // replace the selection, or insert at the caret

// The strip of the shell menu bar that is taken off the host window's height.
#define MENU_BAR_HEIGHT 26

// ---- main.cpp: start-up and host window ----
extern HINSTANCE Instance; // this program's module: every resource is loaded from it
extern HWND HostWindow;    // the invisible owner of the pad; receives the hardware-button hotkey
extern HWND HostMenuBar;   // the host window's menu bar, or none if it could not be made

BOOL StartInstance(HINSTANCE instance, int showCommand);
void RegisterHostClass(HINSTANCE instance, LPCWSTR className);
LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL HandOnActivation(HWND window);
HWND MakeMenuBar(HWND window);
INT_PTR RunDialog(UINT templateId, HWND owner, DLGPROC procedure);

// ---- slots.cpp: slot store and settings persistence ----
extern WCHAR SlotBuffer[SLOT_COUNT][SLOT_CHARS]; // the five slot texts, as last loaded or captured
extern int CurrentSlot;                          // the slot the pad and the Edit View work on

BOOL OpenSettingsKey(HKEY* key);
void LoadSettings(void);
void ShowSlot(HWND dialog, int slot);
void CaptureSlot(HWND dialog, int slot);
void SaveAllSlots(void);

// ---- button.cpp: hardware-button pop-up ----
extern int ButtonAssignment; // 0 = no button, 1 to 4 = application button 1 to 4
extern int PreviousButton;   // the assignment whose hotkey the next ReleaseButton removes
extern BYTE HotkeyActive;    // set while a button's hotkey is in force: "-" then hides the pad

void ChooseButton(int button);
void SelectButton(int button);
void ReleaseButton(void);
void ArmButton(int button);
void StoreButtonSetting(int button);

// ---- pad.cpp: the pad ----
extern HWND PadWindow; // the pad's window, recorded on its every message; shown by the hotkey
extern BOOL PadEnded;  // set as the pad ends: from then on nothing brings it back

INT_PTR CALLBACK PadDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR RunPadDialog(HWND owner);
void PasteFromClipboard(HWND dialog, int mode);
void FocusSlotText(HWND dialog);
void QuitFromPad(HWND dialog, int code);

// ---- editview.cpp: the Edit View ----
INT_PTR CALLBACK EditViewDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void ShowEditView(HWND owner);

// ---- about.cpp: About and help ----
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void ShowAbout(HWND owner);
void ShowHelp(void);

#endif
