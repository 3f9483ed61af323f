// Every resource and command id of stashpoint. The .rc and the code use these names only.
#ifndef STASHPOINT_RESOURCE_H
#define STASHPOINT_RESOURCE_H

// Strings
#define IDS_TITLE 1
#define IDS_CLASSNAME 3
#define IDS_TOOLS 104

// Icon
#define IDI_STASHPOINT 101

// Accelerator table, menu and menu bar (the bar is RCDATA of the same number as the menu)
#define IDR_ACCELERATORS 3
#define IDR_MENU 102
#define IDR_MENUBAR 102

// Dialogs
#define IDD_ABOUT 101
#define IDD_PAD 102
#define IDD_EDITVIEW 105

// Controls that no code addresses (pictures, fixed texts): <windows.h> does not name it
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Controls shared by the pad and the Edit View
#define IDC_SLOTTEXT 1001
#define IDC_SLOT1 1002
#define IDC_SLOT2 1003
#define IDC_SLOT3 1004
#define IDC_SLOT4 1005
#define IDC_SLOTLABEL 1006

// Pad controls
#define IDC_PAD_UNDO 1007
#define IDC_PAD_HIDE 1008
#define IDC_PAD_PASTE 1009
#define IDC_PAD_WORKDRAFT 1011
#define IDC_PAD_INSERT 1012
#define IDC_PAD_COPY 1013
#define IDC_PAD_EDITVIEW 1026

// Edit View controls (1007, 1009 and 1011 mean other things in the pad)
#define IDC_EV_WORKDRAFT 1007
#define IDC_EV_UNDO 1009
#define IDC_EV_SAVE 1011
#define IDC_EV_BACK 1020
#define IDC_EV_PASTESEL 1025
#define IDC_EV_CLEAR 1029
#define IDC_EV_COPYSEL 1030

// Menu commands
#define IDM_TOOLS 40001
#define IDM_ABOUT 40003
#define IDM_HELP 40004
#define IDM_BUTTON1 40006
#define IDM_BUTTON2 40007
#define IDM_BUTTON3 40008
#define IDM_BUTTON4 40009
#define IDM_DISABLEALL 40010
#define IDM_EXIT 40011

// Bitmaps (16 colours)
#define IDB_COPYDOC 107
#define IDB_FLOPPY 108
#define IDB_LOGO 112
#define IDB_DOCUMENT 114
#define IDB_CLIPOUT 116
#define IDB_CHIP 117
#define IDB_CHIPCROSSED 119
#define IDB_PASTE 121
#define IDB_EMBLEM 122
#define IDB_INSERT 124
#define IDB_HIDE 125
#define IDB_EDIT 126
#define IDB_UNDO 127
#define IDB_ABOUT 128
#define IDB_COPY 130

#endif
