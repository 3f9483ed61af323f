// Every resource and command id of Notes. The .rc and the code use these names only.
#ifndef NOTES_RESOURCE_H
#define NOTES_RESOURCE_H

// Strings
#define IDS_TITLE 1
#define IDS_FILE 2
#define IDS_EDIT 3
#define IDS_NOTEFILE 4
#define IDS_NEWFILE 5
#define IDS_OLDFILE 6
#define IDS_KEPTFILE 7
#define IDS_NEWNOTE 10
#define IDS_NOTSAVED 11
#define IDS_KEPTASIDE 12
#define IDS_NOTREAD 13
#define IDS_WHY_FULL 20
#define IDS_WHY_READONLY 21
#define IDS_WHY_NOTREAD 22
#define IDS_WHY_ERROR 23
#define IDS_WHY_TOOLARGE 24
#define IDS_WHY_NOTTEXT 25
#define IDS_WHY_NOTOPENED 26

// Menu and menu bar (the bar is RCDATA of the same number as the menu)
#define IDR_MENU 101
#define IDR_MENUBAR 101

// The window
#define IDD_NOTES 102

// The note's text box, as scenarios and recordings address it
#define IDC_NOTE 100

// Menu commands
#define IDM_FILE 40001
#define IDM_EDIT 40002
#define IDM_NEW 40010
#define IDM_EXIT 40011
#define IDM_UNDO 40020
#define IDM_CUT 40021
#define IDM_COPY 40022
#define IDM_PASTE 40023
#define IDM_SELECTALL 40024

#endif
