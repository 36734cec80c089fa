/* Ids of the lists test resources, from 2000. */
#define IDD_LISTS 2000
#define IDC_LIST 2001
#define IDC_COMBO 2002
#define IDC_DROPEDIT 2003
#define IDC_SINGLE 2004
