// Property sheets: a dialog with a tab control, one page (a child dialog from a template) per tab,
// and the OK, キャンセル and 適用 buttons.
//
// A page's window is made the first time its tab is shown (the start page at once); its dialog
// procedure gets WM_INITDIALOG with lParam = the sheet's copy of its PROPSHEETPAGEA. The sheet talks
// to its pages with WM_NOTIFY (PSHNOTIFY, hwndFrom = the sheet); a page answers through
// DWLP_MSGRESULT:
// - changing tabs: PSN_KILLACTIVE to the page being left (TRUE keeps it), then PSN_SETACTIVE to the
//   new one;
// - OK and 適用: PSN_KILLACTIVE to the current page, then PSN_APPLY (lParam TRUE for OK) to every page
//   that has a window, in tab order; a page answering PSNRET_INVALID becomes the current page and
//   the sheet stays open, PSNRET_INVALID_NOCHANGEPAGE keeps the sheet open as it is;
// - キャンセル and the close box: PSN_QUERYCANCEL to the current page (TRUE keeps the sheet open),
//   then PSN_RESET to every page that has a window.
// 適用 is greyed until a page sends PSM_CHANGED and again after it applied. A modal sheet runs its
// own loop (the owner disabled meanwhile) and returns 1 when OK or 適用 applied, 0 otherwise, -1 when
// it could not be made. A modeless sheet (PSH_MODELESS) returns its window; after OK or キャンセル it
// answers PSM_GETCURRENTPAGEHWND with null and waits for its owner to destroy it. The sheet frees
// the pages given to it when its window goes.
#pragma once

#include "commctrl_ctrls.h"
#include "windows.h"

struct _PSP;
typedef struct _PSP* HPROPSHEETPAGE;

struct _PROPSHEETPAGEA;
typedef UINT(CALLBACK* LPFNPSPCALLBACKA)(HWND hwnd, UINT uMsg, struct _PROPSHEETPAGEA* ppsp);
typedef int(CALLBACK* PFNPROPSHEETCALLBACK)(HWND hwndDlg, UINT uMsg, LPARAM lParam);

// Page flags.
#define PSP_DEFAULT 0x0000
#define PSP_USETITLE 0x0008 // pszTitle (a string or a string resource id) instead of the template's caption
#define PSP_USECALLBACK                                                                                      \
    0x0080 // pfnCallback: PSPCB_CREATE before the window (0 refuses it), PSPCB_RELEASE at the end

#define PSPCB_RELEASE 1
#define PSPCB_CREATE 2

// The system writes the 32-bit sizes into dwSize: PROPSHEETPAGEA_V1_SIZE32 (40),
// PROPSHEETPAGEA_SIZE32 (48) and PROPSHEETHEADERA_SIZE32 (52) are taken as well as the sizes of the
// structures below (which have 64-bit pointers here).
#define PROPSHEETPAGEA_V1_SIZE32 40
#define PROPSHEETPAGEA_SIZE32 48
#define PROPSHEETHEADERA_V1_SIZE32 40
#define PROPSHEETHEADERA_SIZE32 52

typedef struct _PROPSHEETPAGEA
{
    DWORD dwSize;
    DWORD dwFlags;
    HINSTANCE hInstance;
    union
    {
        LPCSTR pszTemplate;
        LPCDLGTEMPLATEA pResource;
    };
    union
    {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszTitle;
    DLGPROC pfnDlgProc;
    LPARAM lParam;
    LPFNPSPCALLBACKA pfnCallback;
    UINT* pcRefParent;
    LPCSTR pszHeaderTitle;
    LPCSTR pszHeaderSubTitle;
} PROPSHEETPAGEA, *LPPROPSHEETPAGEA;
typedef const PROPSHEETPAGEA* LPCPROPSHEETPAGEA;
typedef PROPSHEETPAGEA PROPSHEETPAGE;

// Sheet flags.
#define PSH_DEFAULT 0x0000
#define PSH_PROPSHEETPAGE 0x0008 // ppsp: an array of PROPSHEETPAGEA instead of phpage
#define PSH_NOAPPLYNOW 0x0080    // no 適用 button
#define PSH_USECALLBACK 0x0100   // pfnCallback: PSCB_PRECREATE (lParam the DLGTEMPLATE), PSCB_INITIALIZED
#define PSH_MODELESS 0x0400

#define PSCB_INITIALIZED 1
#define PSCB_PRECREATE 2

typedef struct _PROPSHEETHEADERA
{
    DWORD dwSize;
    DWORD dwFlags;
    HWND hwndParent;
    HINSTANCE hInstance;
    union
    {
        HICON hIcon;
        LPCSTR pszIcon;
    };
    LPCSTR pszCaption; // a string or a string resource id
    UINT nPages;
    union
    {
        UINT nStartPage;
        LPCSTR pStartPage;
    };
    union
    {
        LPCPROPSHEETPAGEA ppsp;
        HPROPSHEETPAGE* phpage;
    };
    PFNPROPSHEETCALLBACK pfnCallback;
    union
    {
        HBITMAP hbmWatermark;
        LPCSTR pszbmWatermark;
    };
    HPALETTE hplWatermark;
    union
    {
        HBITMAP hbmHeader;
        LPCSTR pszbmHeader;
    };
} PROPSHEETHEADERA, *LPPROPSHEETHEADERA;
typedef const PROPSHEETHEADERA* LPCPROPSHEETHEADERA;
typedef PROPSHEETHEADERA PROPSHEETHEADER;

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA lppsp);
// FALSE for a handle that is not a live page (one the sheet already freed, for example).
BOOL DestroyPropertySheetPage(HPROPSHEETPAGE hPage);
INT_PTR PropertySheetA(LPCPROPSHEETHEADERA lppsph);

#define CreatePropertySheetPage CreatePropertySheetPageA
#define PropertySheet PropertySheetA

// Notifications to the pages.
typedef struct _PSHNOTIFY
{
    NMHDR hdr;
    LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)

#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

// Messages to the sheet.
#define PSM_SETCURSEL (WM_USER + 101) // wParam index, lParam a page handle of the sheet (wins over the index)
#define PSM_CHANGED (WM_USER + 104)   // wParam the page window
#define PSM_UNCHANGED (WM_USER + 109) // wParam the page window
#define PSM_SETTITLEA (WM_USER + 111) // lParam the title (a string or a string resource id)
#define PSM_PRESSBUTTON (WM_USER + 113) // wParam PSBTN_*
#define PSM_GETTABCONTROL (WM_USER + 116)
#define PSM_ISDIALOGMESSAGE (WM_USER + 117) // lParam LPMSG; TRUE when the sheet handled it
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)

#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5

// The ids of the sheet's own controls.
#define IDC_PROPSHEET_TABCONTROL 0x3020
#define IDC_PROPSHEET_APPLYNOW 0x3021

#define PropSheet_SetCurSel(hDlg, hpage, index)                                                              \
    SendMessageA(hDlg, PSM_SETCURSEL, (WPARAM)(index), (LPARAM)(hpage))
#define PropSheet_Changed(hDlg, hwndPage) SendMessageA(hDlg, PSM_CHANGED, (WPARAM)(hwndPage), 0)
#define PropSheet_UnChanged(hDlg, hwndPage) SendMessageA(hDlg, PSM_UNCHANGED, (WPARAM)(hwndPage), 0)
#define PropSheet_GetTabControl(hDlg) ((HWND)SendMessageA(hDlg, PSM_GETTABCONTROL, 0, 0))
#define PropSheet_GetCurrentPageHwnd(hDlg) ((HWND)SendMessageA(hDlg, PSM_GETCURRENTPAGEHWND, 0, 0))
#define PropSheet_IsDialogMessage(hDlg, pMsg)                                                                \
    ((BOOL)SendMessageA(hDlg, PSM_ISDIALOGMESSAGE, 0, (LPARAM)(pMsg)))
#define PropSheet_PressButton(hDlg, iButton) PostMessageA(hDlg, PSM_PRESSBUTTON, (WPARAM)(iButton), 0)
