// Resource ids of the help viewer.
#pragma once
#define IDD_HELPVIEW 100
#define IDC_HELPTEXT 101
#define IDD_HELPPAGE 102
#define IDC_HELPPAGE 103
