// Resource ids of the help viewer.
#pragma once
#define IDD_HELPVIEW 100
#define IDC_HELPTEXT 101
#define IDD_HELPPAGE 102
#define IDC_HELPPAGE 103

// The menu bar (its RCDATA has the menu's number) and its captions
#define IDR_HELPMENU 110
#define IDR_HELPMENUBAR 110
#define IDS_CONTENTS 111
#define IDS_BACK 112

// Menu-bar commands
#define IDM_CONTENTS 40001
#define IDM_BACK 40002
