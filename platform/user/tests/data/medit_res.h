/* Ids of the medit test resources, from 2200. */
#define IDD_MEDIT 2200
#define IDC_MEDIT_WANT 2201
#define IDC_MEDIT_PLAIN 2202
