/* The string ids of the classic program's resource script. */
#define IDS_TITLE 1
#define IDS_GREETING 2
