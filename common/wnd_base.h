// The window base of every window of the library: messages turned into virtual handlers, the
// window's geometry (frame margins, tool bar rows, the view it draws in, scroll bars, status bar,
// size limits), its first placement, the mouse over its view and its accelerator tables; and
// cTopWnd, a window made without a template.
#pragma once

#include "common/bitmap.h"

#include <windows.h>

#include <list>

class cCtrl;
class cWindowList;

// The cursor over a window's view and the mouse buttons, with press and release edges.
struct cMouseState
{
    int m_nX = 0;
    int m_nY = 0;
    int m_nMask = 7;
    int m_bLeftDown = 0;
    int m_bRightDown = 0;
    int m_bLeftPressed = 0;
    int m_bRightPressed = 0;
    int m_bLeftReleased = 0;
    int m_bRightReleased = 0;

    // Flag 1: the buttons' state now; 2: the press edges; 4: the release edges. Always 1.
    int GetMouseButtons(int nFlags);
};

// Heights the editor sets from its settings after loading them.
extern int g_nToolBarRowHeight; // 28
extern int g_nStatusBarHeight;  // 20

class cWndBase
{
public:
    // The kind of a page of a property sheet.
    static constexpr int kKindPage = 2;

    cWndBase();
    cWndBase(int x, int y);
    cWndBase(cWndBase* pRelative, int bCentre);
    cWndBase(cCtrl* pRelative, int bCentre);
    virtual ~cWndBase();
    cWndBase(const cWndBase&) = delete;
    cWndBase& operator=(const cWndBase&) = delete;

    virtual void OnFrame() {}
    virtual void OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnMouseMove(WPARAM wParam, LPARAM lParam);
    virtual void OnLButtonDown(WPARAM wParam, LPARAM lParam);
    virtual void OnRButtonDown(WPARAM wParam, LPARAM lParam);
    virtual void OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    virtual void OnRButtonDblClk(WPARAM wParam, LPARAM lParam);
    virtual void OnLButtonUp(WPARAM wParam, LPARAM lParam);
    virtual void OnRButtonUp(WPARAM wParam, LPARAM lParam);
    virtual int DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The dispatcher; 1 when the message was handled.
    virtual int WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void RestoreListSel() {}
    virtual void OnPaint() {}

    void SetTemplate(int nId, HWND hParent, cWindowList* pRegistry);
    void SetSizeLimits(int nViewWidth, int nViewHeight, int nMinViewWidth, int nMinViewHeight,
                       int nMaxViewWidth, int nMaxViewHeight, DWORD dwStyle, int bMenu, int nToolBarRows,
                       int bStatusBar, int nReserved, DWORD dwViewFlags);
    void RefreshLayout();
    void RecomputeLayout();
    void ResizeClient(int nWidth, int nHeight);
    void PlaceInitial();
    void Move(int x, int y);
    // Moves the window, keeping its size, to the middle of the desktop.
    void CenterOnDesktop();
    POINT GetWindowPos() const;
    void GetClientRect(RECT* pRect) const;
    void FillMinMaxInfo(MINMAXINFO* pInfo) const;
    void SetStyle(DWORD dwBits);
    void ClearStyle(DWORD dwBits);
    void Show(bool bShow);
    void Enable(bool bEnable);
    bool GetCursorPos(bool bAlways, int nButtonFlags);
    bool WantsPopup();
    // The right-button popup menu at the popup point, owned by the window; its command comes as
    // WM_COMMAND once the menu has closed.
    void TrackPopupMenu(HMENU hMenu);
    // The accelerator table translates while the window is in front and, when hFocus is not the
    // window itself, while hFocus has the focus.
    void AddAccelerator(HACCEL hAccel, HWND hFocus);

    // View flags.
    static constexpr DWORD kHorzScroll = 1;
    static constexpr DWORD kVertScroll = 2;

    int m_nKind = 0;
    HWND m_hWnd = nullptr;
    HINSTANCE m_hInstance = nullptr;
    WORD m_wTemplateId = 0;
    HWND m_hParent = nullptr;
    HWND m_hSheet = nullptr;
    DLGPROC m_pfnClassProc = nullptr;
    void* m_pRegistryKey = nullptr;
    cWindowList* m_pRegistry = nullptr;
    cBitmap m_Bitmap1;
    cBitmap m_Bitmap2;
    int m_nX = 0;
    int m_nY = 0;
    RECT m_rcView{0, 0, 0, 0}; // x, y, width, height
    cMouseState m_Mouse;
    POINT m_ptPopup{0, 0};
    cMouseState m_MouseAtInit;
    int m_bPopupArmed = 0;
    RECT m_rcInitClient{0, 0, 0, 0};
    RECT m_rcClient{0, 0, 0, 0};
    RECT m_rcMinClient{0, 0, 0, 0};
    RECT m_rcMaxClient{0, 0, 0, 0};
    int m_nViewWidth = 0;
    int m_nViewHeight = 0;
    int m_nMinViewWidth = 0;
    int m_nMinViewHeight = 0;
    int m_nMaxViewWidth = 0;
    int m_nMaxViewHeight = 0;
    RECT m_rcWindowSize{0, 0, 0, 0};
    DWORD m_dwStyle = 0;
    int m_bMenu = 0;
    int m_nToolBarRows = 0;
    int m_bStatusBar = 0;
    DWORD m_dwViewFlags = 0;
    HWND m_hToolBar = nullptr;
    HWND m_hStatusBar = nullptr;
    int m_nMarginLeft = 0;
    int m_nMarginRight = 0;
    int m_nMarginTop = 0;
    int m_nMarginBottom = 0;
    HMENU m_hPopupMenu = nullptr;
    struct cAccelerator
    {
        HACCEL hAccel;
        HWND hFocus;
    };
    std::list<cAccelerator> m_Accelerators;
    int m_bReady = 0;
    int m_bInCommand = 0;
    int m_nStoredX = kNoPosition;
    int m_nStoredY = kNoPosition;
    cCtrl* m_pRelCtrl = nullptr;
    cWndBase* m_pRelWnd = nullptr;
    int m_bCentre = 0;

    static constexpr int kNoPosition = -1000;

    // The window of a control, as the control framework knows it: set by that framework, so the
    // window base can open a window over a control without knowing the control's class.
    static HWND (*s_pfnCtrlWindow)(const cCtrl* pCtrl);

protected:
    // The window that is the sheet's current page (PSM_GETCURRENTPAGEHWND), for pages.
    HWND CurrentPageOfSheet() const;
    bool IsInFront();

    int m_nReserved = 0;
};

// A window of kind 0 made without a template; it never registers. Its creator registers a class
// whose procedure is the class procedure and creates the window.
class cTopWnd : public cWndBase
{
public:
    using cWndBase::cWndBase;
    void Init(int nId, HWND hParent) { SetTemplate(nId, hParent, nullptr); }
    virtual void OnCreate(WPARAM wParam, LPARAM lParam)
    {
        (void)wParam;
        (void)lParam;
    }
    int WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
};
