// Resource ids of Remove Programs (unload).
#pragma once
#define IDD_REMOVEPROGRAMS 200
#define IDC_REMOVEHEADING 201
#define IDC_REMOVE 202
#define IDC_PROGRAM0 210 // IDC_PROGRAM0 + n, for the n-th installed program
#define kProgramSlots 6
#define IDD_CONFIRMREMOVE 300
#define IDC_CONFIRMTEXT 301
