// Tool bars, tool tips and status bars.
#pragma once

#include "windows.h"

// ---- Shared styles -------------------------------------------------------------------------------

// Where a tool bar or status bar puts itself inside its parent when the parent forwards WM_SIZE (or
// TB_AUTOSIZE): along the top (tool bars) or the bottom (status bars), as wide as the parent.
#define CCS_TOP 0x00000001L
#define CCS_BOTTOM 0x00000003L
#define CCS_NORESIZE 0x00000004L      // keeps the size it was given
#define CCS_NOPARENTALIGN 0x00000008L // keeps its place, still takes the parent's width
#define CCS_NODIVIDER 0x00000040L     // no two-pixel line above a tool bar

// ---- Tool bar ------------------------------------------------------------------------------------

#define TOOLBARCLASSNAMEA "ToolbarWindow32"
#define TOOLBARCLASSNAME TOOLBARCLASSNAMEA

// One button. The documented 32-bit structure is 20 bytes (TBBUTTON_SIZE32); here dwData and
// iString are pointer-sized, so the structure is laid out for 64 bits. The size field value of
// TB_BUTTONSTRUCTSIZE and CreateToolbarEx may be either; arrays are always read as TBBUTTON.
typedef struct _TBBUTTON
{
    int iBitmap;   // image index; for TBSTYLE_SEP the separator's width in pixels (0: the default)
    int idCommand; // the WM_COMMAND id
    BYTE fsState;  // TBSTATE_*
    BYTE fsStyle;  // TBSTYLE_*
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString; // kept with the button; buttons show no text labels here
} TBBUTTON, *PTBBUTTON, *LPTBBUTTON;
typedef const TBBUTTON* LPCTBBUTTON;
#define TBBUTTON_SIZE32 20

#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04

#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002 // a click toggles TBSTATE_CHECKED
#define TBSTYLE_GROUP 0x0004
// A radio group: the check-group buttons next to each other (up to a separator or a button of
// another style) have one checked button at most; a click checks it and clears the others.
#define TBSTYLE_CHECKGROUP (TBSTYLE_GROUP | TBSTYLE_CHECK)
// Window style: buttons without an edge until the mouse is over them, separators drawn as lines.
#define TBSTYLE_FLAT 0x0800

// Images for TB_ADDBITMAP: with hInst HINST_COMMCTRL and nID IDB_STD_SMALL_COLOR, the fifteen
// standard 16x15 images (STD_*); with hInst null, nID is a bitmap handle whose images lie side by
// side (the tool bar copies them, so the bitmap may be deleted after); otherwise nID is a bitmap
// resource of the module hInst.
typedef struct tagTBADDBITMAP
{
    HINSTANCE hInst;
    UINT_PTR nID;
} TBADDBITMAP, *LPTBADDBITMAP;

#define HINST_COMMCTRL ((HINSTANCE)((INT_PTR)-1))
#define IDB_STD_SMALL_COLOR 0

#define STD_CUT 0
#define STD_COPY 1
#define STD_PASTE 2
#define STD_UNDO 3
#define STD_REDOW 4
#define STD_DELETE 5
#define STD_FILENEW 6
#define STD_FILEOPEN 7
#define STD_FILESAVE 8
#define STD_PRINTPRE 9
#define STD_PROPERTIES 10
#define STD_HELP 11
#define STD_FIND 12
#define STD_REPLACE 13
#define STD_PRINT 14

// Messages. Buttons are named by command id (wParam) except where an index is said.
#define TB_ENABLEBUTTON (WM_USER + 1)     // lParam LOWORD: enable; TRUE, or FALSE for no such button
#define TB_CHECKBUTTON (WM_USER + 2)      // lParam LOWORD: check (a check-group button clears its group)
#define TB_ISBUTTONCHECKED (WM_USER + 10) // nonzero when checked; -1 for no such button
#define TB_SETSTATE (WM_USER + 17)        // lParam LOWORD: the whole TBSTATE_* byte; TRUE or FALSE
#define TB_GETSTATE (WM_USER + 18)        // the TBSTATE_* byte, or -1
#define TB_ADDBITMAP (WM_USER + 19)       // wParam images, lParam TBADDBITMAP*: first new index or -1
#define TB_ADDBUTTONSA (WM_USER + 20)     // wParam count, lParam TBBUTTON array: TRUE or FALSE
#define TB_BUTTONCOUNT (WM_USER + 24)
#define TB_COMMANDTOINDEX (WM_USER + 25) // the index of the button with the id, or -1
#define TB_GETITEMRECT (WM_USER + 29)    // wParam index, lParam RECT* (client coordinates)
#define TB_BUTTONSTRUCTSIZE (WM_USER + 30)
#define TB_SETBUTTONSIZE (WM_USER + 31) // lParam MAKELONG (cx, cy)
#define TB_SETBITMAPSIZE (WM_USER + 32) // lParam MAKELONG (cx, cy); before images are added
#define TB_AUTOSIZE (WM_USER + 33)      // places and sizes the bar in its parent again

// Creates a tool bar child of hwnd with style ws and id wID, sets the structure size, the bitmap
// and button sizes (each pair only when both are above 0), adds nBitmaps images from hBMInst /
// wBMID when nBitmaps is above 0 or hBMInst is HINST_COMMCTRL, and adds the iNumButtons buttons.
HWND CreateToolbarEx(HWND hwnd, DWORD ws, UINT wID, int nBitmaps, HINSTANCE hBMInst, UINT_PTR wBMID,
                     LPCTBBUTTON lpButtons, int iNumButtons, int dxButton, int dyButton, int dxBitmap,
                     int dyBitmap, UINT uStructSize);

// ---- Tool tip ------------------------------------------------------------------------------------

#define TOOLTIPS_CLASSA "tooltips_class32"
#define TOOLTIPS_CLASS TOOLTIPS_CLASSA

// Window style: the tip shows even while none of the program's windows is active.
#define TTS_ALWAYSTIP 0x01

// A tool: the rectangle (client coordinates of hwnd) over which the tip's text shows. A tool is
// named by hwnd and uId. lpszText is copied; MAKEINTRESOURCE (n) names string n of hinst. The
// documented 32-bit size is 44 bytes (TTTOOLINFOA_SIZE32); cbSize may be that or sizeof.
typedef struct tagTOOLINFOA
{
    UINT cbSize;
    UINT uFlags; // TTF_*
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
} TTTOOLINFOA, TOOLINFOA, *LPTOOLINFOA;
#define TTTOOLINFOA_SIZE32 44

// The tip watches the mouse messages of the tool's window itself (it subclasses the window), so no
// TTM_RELAYEVENT is needed.
#define TTF_SUBCLASS 0x0010

// Delays: the mouse must rest over a tool for the initial delay (GetDoubleClickTime) before the tip
// shows; the tip hides after ten times that, when the mouse leaves the tool, on a click or a key.
#define TTM_ACTIVATE (WM_USER + 1)        // wParam FALSE hides the tip and keeps it hidden
#define TTM_ADDTOOLA (WM_USER + 4)        // lParam TOOLINFOA*: TRUE or FALSE
#define TTM_DELTOOLA (WM_USER + 5)        // lParam TOOLINFOA* (hwnd, uId)
#define TTM_RELAYEVENT (WM_USER + 7)      // lParam MSG*: a mouse message of a tool's window
#define TTM_GETTEXTA (WM_USER + 11)       // lParam TOOLINFOA* (hwnd, uId, lpszText); wParam its size (0: 80)
#define TTM_UPDATETIPTEXTA (WM_USER + 12) // lParam TOOLINFOA* (hwnd, uId, lpszText, hinst)
#define TTM_GETTOOLCOUNT (WM_USER + 13)

// ---- Status bar ----------------------------------------------------------------------------------

#define STATUSCLASSNAMEA "msctls_statusbar32"
#define STATUSCLASSNAME STATUSCLASSNAMEA

// Window style: a size grip drawn at the right end.
#define SBARS_SIZEGRIP 0x0100

// The part index of the simple mode's text.
#define SB_SIMPLEID 0x00FF

// Drawing types (the high byte of SB_SETTEXTA's wParam, HIWORD of SB_GETTEXTA's result).
#define SBT_NOBORDERS 0x0100
#define SBT_POPOUT 0x0200

#define SB_SETTEXTA (WM_USER + 1)       // wParam part | type, lParam text: TRUE or FALSE
#define SB_GETTEXTA (WM_USER + 2)       // wParam part, lParam buffer of SB_GETTEXTLENGTHA + 1 bytes
#define SB_GETTEXTLENGTHA (WM_USER + 3) // MAKELONG (length, type)
#define SB_SETPARTS (WM_USER + 4)       // wParam count (1..256), lParam int[] right edges (-1: to the end)
#define SB_GETPARTS (WM_USER + 6)       // wParam array size, lParam int[]: the number of parts
#define SB_SIMPLE (WM_USER + 9)         // wParam TRUE shows the simple text alone
#define SB_GETRECT (WM_USER + 10)       // wParam part, lParam RECT*
#define SB_ISSIMPLE (WM_USER + 14)

// A status bar child of hwndParent at its bottom (CreateWindowExA of STATUSCLASSNAME).
HWND CreateStatusWindowA(LONG style, LPCSTR lpszText, HWND hwndParent, UINT wID);
