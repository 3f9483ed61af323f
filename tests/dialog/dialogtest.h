// Ids of the dialog manager's test resources.
#define IDD_OUTER 200
#define IDC_MULTI 201
#define IDC_FIRST 202
#define IDC_DEFAULT 203
#define IDC_SINGLE 204
#define IDC_OPEN 206
#define IDD_INNER 210
#define IDC_INNER_OK 211
#define IDD_BADCLASS 220
#define IDB_PICTURE 300
#define IDR_BAR 400
#define IDS_TOOLS 401
#define IDM_PICK 500
#define IDM_DEEP 501
#define IDR_GARBAGE 600
// The dialogs of tests/dialog/oracle/dialog-probe.cpp, as templates of our own.
#define IDD_PROBE_PAD 700
#define IDD_PROBE_VIEW 701
#define IDD_PROBE_ABOUT 702
#define IDC_PROBE_TEXT 1001
#define IDC_PROBE_BUTTON 1008
#define IDC_PROBE_BACK 1020
// The menu of tests/shell/oracle/menu-probe.cpp on a menu bar of its own.
#define IDD_MENU_OWNER 710
#define IDR_PROBE_BAR 711
#define IDM_ONE 101
#define IDM_TWO 102
#define IDM_THREE 103
#define IDM_DEEPER 201
// The dialogs of tests/dialog/oracle/dialog-rules-probe.cpp, as templates of our own.
#define IDD_RULES 720
#define IDD_RULES_HIDDEN 721
#define IDD_RULES_EMPTY 722
#define IDD_RULES_STYLES 723
#define IDD_RULES_LABEL 724
#define IDC_RULES_MULTI 1001
#define IDC_RULES_SINGLE 1002
#define IDC_RULES_ONE 1003
#define IDC_RULES_PLAIN 1004
#define IDC_RULES_POPUP 7
#define IDC_RULES_BORDER 8
