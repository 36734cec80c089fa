// Up-down controls, track bars and tab controls.
#pragma once

#include "windows.h"

// The header of every WM_NOTIFY: the control that sends it, its id and the notification code.
#ifndef MG_NMHDR_DECLARED
#define MG_NMHDR_DECLARED
typedef struct tagNMHDR
{
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;
#endif

// ---- Up-down control ----------------------------------------------------------------------------
//
// Two arrows that move a position within a range. Each step asks the parent first with UDN_DELTAPOS
// (a nonzero answer refuses it; the parent may also change iDelta), then tells it WM_VSCROLL (or
// WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION with the position, refused or not. With UDS_SETBUDDYINT
// the buddy window's text shows the position, and a number typed into it is the position the next
// step starts from. The default range is 100 (minimum) to 0 (maximum), so the up arrow goes down.

#define UPDOWN_CLASSA "msctls_updown32"
#define UPDOWN_CLASS UPDOWN_CLASSA

#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010 // the control made just before it in the dialog
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080

#define UD_MAXVAL 0x7FFF
#define UD_MINVAL (-UD_MAXVAL)

#define UDM_SETRANGE (WM_USER + 101) // lParam MAKELONG(maximum, minimum), 16 bits each
#define UDM_GETRANGE (WM_USER + 102) // MAKELONG(maximum, minimum)
#define UDM_SETPOS (WM_USER + 103)   // lParam MAKELONG(position, 0); the old position
#define UDM_GETPOS                                                                                           \
    (WM_USER + 104) // MAKELONG(position, error): error nonzero when the buddy's text is no number
#define UDM_SETBUDDY (WM_USER + 105) // wParam the buddy; the old buddy
#define UDM_GETBUDDY (WM_USER + 106)
#define UDM_SETRANGE32 (WM_USER + 111) // wParam minimum, lParam maximum
#define UDM_GETRANGE32 (WM_USER + 112) // wParam LPINT minimum, lParam LPINT maximum (either may be null)
#define UDM_SETPOS32 (WM_USER + 113)   // lParam position; the old position
#define UDM_GETPOS32 (WM_USER + 114)   // lParam LPBOOL error (may be null); the position

#define UDN_FIRST (0U - 721U)
#define UDN_DELTAPOS (UDN_FIRST - 1)

typedef struct _NM_UPDOWN
{
    NMHDR hdr;
    int iPos;   // the position before the step
    int iDelta; // the proposed change of the position
} NMUPDOWN, *LPNMUPDOWN;

// ---- Track bar ----------------------------------------------------------------------------------
//
// A thumb on a channel. What the user does is told to the parent with WM_HSCROLL (WM_VSCROLL with
// TBS_VERT), the code in the low word of wParam (with the position in the high word for
// TB_THUMBTRACK and TB_THUMBPOSITION) and the track bar as lParam; a key or click ends with
// TB_ENDTRACK. The default range is 0 to 100, the page 20 and the line 1.

#define TRACKBAR_CLASSA "msctls_trackbar32"
#define TRACKBAR_CLASS TRACKBAR_CLASSA

#define TBS_AUTOTICKS 0x0001
#define TBS_VERT 0x0002
#define TBS_HORZ 0x0000
#define TBS_TOP 0x0004
#define TBS_BOTTOM 0x0000
#define TBS_LEFT 0x0004
#define TBS_RIGHT 0x0000
#define TBS_BOTH 0x0008
#define TBS_NOTICKS 0x0010

#define TBM_GETPOS (WM_USER)
#define TBM_GETRANGEMIN (WM_USER + 1)
#define TBM_GETRANGEMAX (WM_USER + 2)
#define TBM_SETPOS (WM_USER + 5)       // wParam redraw, lParam position
#define TBM_SETRANGE (WM_USER + 6)     // wParam redraw, lParam MAKELONG(minimum, maximum)
#define TBM_SETRANGEMIN (WM_USER + 7)  // wParam redraw, lParam minimum
#define TBM_SETRANGEMAX (WM_USER + 8)  // wParam redraw, lParam maximum
#define TBM_SETTICFREQ (WM_USER + 20)  // wParam: a tick every n positions (TBS_AUTOTICKS)
#define TBM_SETPAGESIZE (WM_USER + 21) // lParam; the old page size
#define TBM_GETPAGESIZE (WM_USER + 22)
#define TBM_SETLINESIZE (WM_USER + 23) // lParam; the old line size
#define TBM_GETLINESIZE (WM_USER + 24)
#define TBM_GETTHUMBRECT (WM_USER + 25)   // lParam LPRECT, client coordinates
#define TBM_GETCHANNELRECT (WM_USER + 26) // lParam LPRECT, client coordinates

#define TB_LINEUP 0
#define TB_LINEDOWN 1
#define TB_PAGEUP 2
#define TB_PAGEDOWN 3
#define TB_THUMBPOSITION 4
#define TB_THUMBTRACK 5
#define TB_TOP 6
#define TB_BOTTOM 7
#define TB_ENDTRACK 8

// ---- Tab control --------------------------------------------------------------------------------
//
// A row of tabs over a display area (TCM_ADJUSTRECT converts between the two). The user changes the
// tab by clicking one, by the arrow keys and by Ctrl+Tab / Ctrl+Shift+Tab while it has the focus;
// the parent is asked first with TCN_SELCHANGING (nonzero keeps the tab) and told afterwards with
// TCN_SELCHANGE. TCM_SETCURSEL sends neither. Tabs that do not fit in one row go on into further
// rows with TCS_MULTILINE (the row of the selected tab touching the display area); without it the
// row scrolls, with two arrows at its right end.

#define WC_TABCONTROLA "SysTabControl32"
#define WC_TABCONTROL WC_TABCONTROLA

#define TCS_SINGLELINE 0x0000
#define TCS_MULTILINE 0x0200
#define TCS_FOCUSNEVER 0x8000

#define TCIF_TEXT 0x0001
#define TCIF_PARAM 0x0008

typedef struct tagTCITEMA
{
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
} TCITEMA, *LPTCITEMA;
typedef TCITEMA TCITEM;

#define TCM_FIRST 0x1300
#define TCM_GETITEMCOUNT (TCM_FIRST + 4)
#define TCM_GETITEMA (TCM_FIRST + 5)    // wParam index, lParam LPTCITEMA
#define TCM_SETITEMA (TCM_FIRST + 6)    // wParam index, lParam LPTCITEMA
#define TCM_INSERTITEMA (TCM_FIRST + 7) // wParam index, lParam LPTCITEMA; the new index or -1
#define TCM_DELETEITEM (TCM_FIRST + 8)
#define TCM_DELETEALLITEMS (TCM_FIRST + 9)
#define TCM_GETITEMRECT (TCM_FIRST + 10) // wParam index, lParam LPRECT, client coordinates
#define TCM_GETCURSEL (TCM_FIRST + 11)   // -1 without tabs
#define TCM_SETCURSEL (TCM_FIRST + 12)   // the old selection, -1 for an index that is not there
#define TCM_GETROWCOUNT (TCM_FIRST + 44)
#define TCM_ADJUSTRECT (TCM_FIRST + 40) // wParam TRUE: display area to window; FALSE: the reverse
#define TCM_GETITEM TCM_GETITEMA
#define TCM_INSERTITEM TCM_INSERTITEMA

#define TCN_FIRST (0U - 550U)
#define TCN_SELCHANGE (TCN_FIRST - 1)
#define TCN_SELCHANGING (TCN_FIRST - 2)
