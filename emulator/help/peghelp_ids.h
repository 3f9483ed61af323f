// Resource ids of the help viewer.
#pragma once
#define IDD_HELPVIEW 100
#define IDC_HELPTEXT 101
