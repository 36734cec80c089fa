/* Ids of the property sheet test resources. */
#define IDD_SHEET_PAGE0 7100 /* ten pages: 7100 to 7109 */
#define IDC_SHEET_EDIT 7120
