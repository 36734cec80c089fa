/* Ids of the menus test resources, from 2600. */
#define IDM_MAIN 2600
#define IDM_CONTEXT 2601
#define IDA_MAIN 2602
#define IDD_MENUDLG 2603

/* A menu command reaches its window in the low word of WM_COMMAND's wParam, so an id here must fit
   in 16 bits to arrive unchanged. */
#define IDM_OPEN 2610
#define IDM_SAVE 2611
#define IDM_ONE 2612
#define IDM_TWO 2613
#define IDM_CUT 2620
#define IDM_COPY 2621
#define IDM_HELP 2630

#define IDM_CTX_CUT 2640
#define IDM_CTX_COPY 2641
#define IDM_CTX_PASTE 2642
#define IDM_CTX_CLEAR 2643
#define IDM_CTX_DEEP 2644

#define IDA_REFRESH 2650
#define IDA_SHIFTED 2651
#define IDA_LETTER 2652
#define IDA_DELETE 2653
#define IDA_ALTQ 2654
#define IDC_MENUDLG_EDIT 2660
