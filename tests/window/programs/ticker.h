// ticker: ids of the recordings' test program.
#define IDD_TICKER 101
#define IDC_TICKER_LEFT 1001
#define IDC_TICKER_RIGHT 1002
#define IDC_TICKER_START 1003
#define IDC_TICKER_STATE 1004
