/* Ids of the dialog manager's test resources. */
#define IDD_SETTINGS 101
#define IDD_NESTED 102
#define IDD_PLAIN 103
#define IDB_GREEN 110
#define IDI_APP 111
#define IDS_GREETING 1
#define IDS_LONG 17
#define IDS_GAME 40

#define IDC_NAME 1000
#define IDC_CHECK 1001
/* SettingsProc finds the checked button by looping from IDC_RADIO1 to IDC_RADIO3, so these ids
   must stay consecutive and ascending: 1002, 1003, 1004. */
#define IDC_RADIO1 1002
#define IDC_RADIO2 1003
#define IDC_RADIO3 1004
#define IDC_GROUP 1005
#define IDC_PICTURE 1006
#define IDC_LABEL 1007
#define IDC_HSCROLL 1008
#define IDC_VSCROLL 1009
#define IDC_COUNT 1010
#define IDC_OPEN 1011
#define IDC_PUSH 1012
