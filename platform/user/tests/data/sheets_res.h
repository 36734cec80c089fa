/* Ids of the sheets test resources, from 2800. */
#define IDD_PAGE_FIRST 2800
#define IDD_PAGE_SECOND 2801
#define IDD_PAGE_THIRD 2802
#define IDD_SPINS 2803

#define IDC_PAGE_EDIT 2810
#define IDC_PAGE_PUSH 2811

#define IDC_SPIN_EDIT 2820
#define IDC_SPIN 2821
#define IDC_PLAIN_EDIT 2822
#define IDC_PLAIN_SPIN 2823
#define IDC_SLIDER 2824

#define IDS_PAGE_TITLE 2830
