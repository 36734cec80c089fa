/*
 * Turns window messages into virtual handler calls and keeps the window's geometry in step with
 * its style and client size. WndProc stores the window handle and samples the mouse before it
 * dispatches, so a handler finds the cursor and button state already in m_Mouse. Sizes flow one
 * way: SetSizeLimits or RefreshLayout sets the client rectangle and style, and RecomputeLayout
 * derives margins, window size and view from them. PlaceInitial, Move and ResizeClient rely on
 * those results, so a layout must have been computed before they run. The button latches are
 * shared by the windows, so one press is reported once.
 */
#include "common/wnd_base.h"

#include "common/logs.h"
#include "common/main_window.h"
#include "common/window_list.h"

// Both heights are read at each layout, but SetSizeLimits also bakes them into the minimum and
// maximum client sizes. A later change of height does not reach those limits until SetSizeLimits
// runs again.
int g_nToolBarRowHeight = 28;
int g_nStatusBarHeight = 20;

// While this is null, PlaceInitial ignores m_pRelCtrl and falls back to the stored position.
HWND (*cWndBase::s_pfnCtrlWindow)(const cCtrl* pCtrl) = nullptr;

namespace
{

// Shared by every window: the button states of the previous call and the latches that remember a
// press was already reported.
int g_bPrevLeftDown = 0;
int g_bPrevRightDown = 0;
// A button held while the cursor passes from one window's view to another's gives no second press,
// because the latch stays set until a sample finds the button up.
int g_bLeftPressLatch = 0;
int g_bRightPressLatch = 0;

// The sheet's message for its current page (the common controls' PSM_GETCURRENTPAGEHWND).
constexpr UINT kGetCurrentPage = WM_USER + 118;

} // namespace

// With flags 7 on successive calls, a button that goes up, down, down, up gives pressed 0, 1, 0, 0
// and released 0, 0, 0, 1.
int cMouseState::GetMouseButtons(int nFlags)
{
    // The previous state is this object's own, taken before the new sample. Without flag 1 it
    // equals the current state, so flag 4 alone reports no release.
    g_bPrevLeftDown = m_bLeftDown;
    g_bPrevRightDown = m_bRightDown;
    if (nFlags & 1)
    {
        // The high bit means the button is down now; the low bit is ignored.
        m_bLeftDown = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) ? 1 : 0;
        m_bRightDown = (GetAsyncKeyState(VK_RBUTTON) & 0x8000) ? 1 : 0;
    }
    if (nFlags & 2)
    {
        m_bLeftPressed = m_bLeftDown && !g_bLeftPressLatch;
        g_bLeftPressLatch = m_bLeftDown;
        m_bRightPressed = m_bRightDown && !g_bRightPressLatch;
        g_bRightPressLatch = m_bRightDown;
    }
    if (nFlags & 4)
    {
        m_bLeftReleased = g_bPrevLeftDown && !m_bLeftDown;
        m_bRightReleased = g_bPrevRightDown && !m_bRightDown;
    }
    return 1;
}

cWndBase::cWndBase() = default;

cWndBase::cWndBase(int x, int y) : m_nStoredX(x), m_nStoredY(y) {}

// The pointer is only stored here and is followed in PlaceInitial, so the relative window must
// still exist then.
cWndBase::cWndBase(cWndBase* pRelative, int bCentre) : m_pRelWnd(pRelative), m_bCentre(bCentre) {}

cWndBase::cWndBase(cCtrl* pRelative, int bCentre) : m_pRelCtrl(pRelative), m_bCentre(bCentre) {}

cWndBase::~cWndBase() = default;

// The handlers do nothing by default, yet WndProc still returns 1 for their messages.
void cWndBase::OnCommand(WPARAM, LPARAM) {}
void cWndBase::OnMouseMove(WPARAM, LPARAM) {}
void cWndBase::OnLButtonDown(WPARAM, LPARAM) {}
void cWndBase::OnRButtonDown(WPARAM, LPARAM) {}
void cWndBase::OnLButtonDblClk(WPARAM, LPARAM) {}
void cWndBase::OnRButtonDblClk(WPARAM, LPARAM) {}
void cWndBase::OnLButtonUp(WPARAM, LPARAM) {}
void cWndBase::OnRButtonUp(WPARAM, LPARAM) {}

int cWndBase::DlgProc(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

int cWndBase::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Taken from the message itself, so handlers can use m_hWnd while the window is still being
    // created.
    m_hWnd = hWnd;
    if (uMsg == WM_COMMAND)
    {
        // A command sent to the window while its OnCommand runs is dropped.
        if (m_bInCommand)
            return 0;
        // Set before OnCommand and cleared after it returns, which covers a nested message loop
        // such as a modal dialog's. The object must therefore outlive its OnCommand.
        m_bInCommand = 1;
    }
    // Samples the buttons only when the cursor is over the view; otherwise m_Mouse keeps its
    // earlier values. An edge lasts until the next sample, so a handler has to use it at once.
    GetCursorPos(false, 7);
    switch (uMsg)
    {
        case WM_DESTROY:
            // With the handle gone, SetStyle, ClearStyle and GetClientRect do nothing, and
            // GetWindowPos returns the last recorded position.
            m_hWnd = nullptr;
            return 1;
        case WM_MOVE:
        {
            // The message's own coordinates are those of the client area, so the window's corner
            // is read instead.
            POINT p = GetWindowPos();
            m_nX = p.x;
            m_nY = p.y;
            return 1;
        }
        case WM_SIZE:
            // Must come first: the status bar below is placed from the new m_rcClient and
            // m_rcView.
            RefreshLayout();
            if (m_hToolBar)
                SendMessageA(m_hToolBar, WM_SIZE, wParam, lParam);
            if (m_hStatusBar)
            {
                // With a client height of 500 and a bar of 20, the bar starts at 480.
                MoveWindow(m_hStatusBar, 0, m_rcClient.bottom - g_nStatusBarHeight, m_rcView.right,
                           g_nStatusBarHeight, TRUE);
                SendMessageA(m_hStatusBar, WM_SIZE, wParam, lParam);
            }
            return 1;
        case WM_ACTIVATEAPP:
            return 1;
        case WM_PAINT:
        {
            PAINTSTRUCT ps;
            // BeginPaint validates the update region; without it WM_PAINT would be sent again and
            // again.
            BeginPaint(hWnd, &ps);
            OnPaint();
            EndPaint(hWnd, &ps);
            return 1;
        }
        case WM_GETMINMAXINFO:
            FillMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 1;
        case WM_COMMAND:
            OnCommand(wParam, lParam);
            m_bInCommand = 0;
            return 1;
        case WM_MOUSEMOVE:
            OnMouseMove(wParam, lParam);
            return 1;
        case WM_LBUTTONDOWN:
            OnLButtonDown(wParam, lParam);
            return 1;
        case WM_LBUTTONUP:
            OnLButtonUp(wParam, lParam);
            return 1;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(wParam, lParam);
            return 1;
        case WM_RBUTTONDOWN:
            OnRButtonDown(wParam, lParam);
            return 1;
        case WM_RBUTTONUP:
            OnRButtonUp(wParam, lParam);
            return 1;
        case WM_RBUTTONDBLCLK:
            OnRButtonDblClk(wParam, lParam);
            return 1;
    }
    return 0;
}

void cWndBase::SetTemplate(int nId, HWND hParent, cWindowList* pRegistry)
{
    m_wTemplateId = static_cast<WORD>(nId);
    m_hParent = hParent;
    m_pRegistry = pRegistry;
    // The window that GetMainWindow returns must exist by now, or the instance is null.
    m_hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(GetMainWindow(), GWLP_HINSTANCE));
}

// Converts view sizes to client sizes by adding what shares the client area with the view. A view
// of 640 x 480 with one tool bar row of 28 and a status bar of 20 needs a client of 640 x 528,
// from which RecomputeLayout gets 640 x 480 back.
void cWndBase::SetSizeLimits(int nViewWidth, int nViewHeight, int nMinViewWidth, int nMinViewHeight,
                             int nMaxViewWidth, int nMaxViewHeight, DWORD dwStyle, int bMenu,
                             int nToolBarRows, int bStatusBar, int nReserved, DWORD dwViewFlags)
{
    m_nViewWidth = nViewWidth;
    m_nViewHeight = nViewHeight;
    m_nMinViewWidth = nMinViewWidth;
    m_nMinViewHeight = nMinViewHeight;
    m_nMaxViewWidth = nMaxViewWidth;
    m_nMaxViewHeight = nMaxViewHeight;
    m_dwStyle = dwStyle;
    m_bMenu = bMenu;
    m_nToolBarRows = nToolBarRows;
    m_bStatusBar = bStatusBar;
    m_nReserved = nReserved;
    m_dwViewFlags = dwViewFlags;
    m_rcView.left = 0;
    // Set before nExtraHeight, which includes it.
    m_rcView.top = nToolBarRows * g_nToolBarRowHeight;
    int nExtraWidth = (dwViewFlags & kVertScroll) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    int nExtraHeight = ((dwViewFlags & kHorzScroll) ? GetSystemMetrics(SM_CYHSCROLL) : 0) +
                       (bStatusBar ? g_nStatusBarHeight : 0) + m_rcView.top;
    m_rcInitClient = RECT{0, 0, nViewWidth + nExtraWidth, nViewHeight + nExtraHeight};
    m_rcClient = m_rcInitClient;
    m_rcMinClient = RECT{0, 0, nMinViewWidth + nExtraWidth, nMinViewHeight + nExtraHeight};
    m_rcMaxClient = RECT{0, 0, nMaxViewWidth + nExtraWidth, nMaxViewHeight + nExtraHeight};
    RecomputeLayout();
}

// Takes style and client size from the live window, replacing whatever was stored.
void cWndBase::RefreshLayout()
{
    m_dwStyle = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
    ::GetClientRect(m_hWnd, &m_rcClient);
    RecomputeLayout();
}

// Works from stored values alone, so it can run before the window exists. In m_rcView, right and
// bottom hold width and height; in m_rcWindowSize they hold the whole window's size.
void cWndBase::RecomputeLayout()
{
    m_rcWindowSize = m_rcClient;
    m_nMarginLeft = m_nMarginRight = m_nMarginTop = m_nMarginBottom = 0;
    if (m_dwStyle & WS_CAPTION)
        m_nMarginTop += GetSystemMetrics(SM_CYCAPTION);
    // Tested before WS_DLGFRAME because WS_CAPTION contains that bit: a sizable window with a
    // caption would otherwise get both frames.
    if (m_dwStyle & WS_THICKFRAME)
    {
        m_nMarginLeft += GetSystemMetrics(SM_CXFRAME);
        m_nMarginRight += GetSystemMetrics(SM_CXFRAME);
        m_nMarginTop += GetSystemMetrics(SM_CYFRAME);
        m_nMarginBottom += GetSystemMetrics(SM_CYFRAME);
    }
    else if (m_dwStyle & WS_DLGFRAME)
    {
        m_nMarginLeft += GetSystemMetrics(SM_CXDLGFRAME);
        m_nMarginRight += GetSystemMetrics(SM_CXDLGFRAME);
        m_nMarginTop += GetSystemMetrics(SM_CYDLGFRAME);
        m_nMarginBottom += GetSystemMetrics(SM_CYDLGFRAME);
    }
    // Scroll bars given by style lie outside the client area and widen the margins. Those given by
    // the view flags lie inside it and are taken from the view further down.
    if (m_dwStyle & WS_HSCROLL)
        m_nMarginBottom += GetSystemMetrics(SM_CYHSCROLL);
    if (m_dwStyle & WS_VSCROLL)
        m_nMarginRight += GetSystemMetrics(SM_CXVSCROLL);
    if (m_bMenu)
        m_nMarginTop += GetSystemMetrics(SM_CYMENU);
    int nClientWidth = m_rcClient.right - m_rcClient.left;
    int nClientHeight = m_rcClient.bottom - m_rcClient.top;
    m_rcWindowSize.right = nClientWidth + m_nMarginLeft + m_nMarginRight;
    m_rcWindowSize.bottom = nClientHeight + m_nMarginTop + m_nMarginBottom;
    m_rcView.left = 0;
    m_rcView.top = m_nToolBarRows ? m_nToolBarRows * g_nToolBarRowHeight : 0;
    m_rcView.right = nClientWidth;
    m_rcView.bottom = nClientHeight - m_rcView.top;
    if (m_dwViewFlags & kHorzScroll)
        m_rcView.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    if (m_dwViewFlags & kVertScroll)
        m_rcView.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (m_bStatusBar)
        m_rcView.bottom -= g_nStatusBarHeight;
}

// Uses the margins of the last layout and passes the current corner back, so the window only
// changes size.
void cWndBase::ResizeClient(int nWidth, int nHeight)
{
    m_rcClient = RECT{0, 0, nWidth, nHeight};
    RECT rw{0, 0, 0, 0};
    GetWindowRect(m_hWnd, &rw);
    SetWindowPos(m_hWnd, nullptr, rw.left, rw.top, nWidth + m_nMarginLeft + m_nMarginRight,
                 nHeight + m_nMarginTop + m_nMarginBottom, SWP_NOZORDER | SWP_NOACTIVATE);
    RecomputeLayout();
}

// The first source that exists wins: relative window, control, stored position. With none of them
// the window stays where it is.
void cWndBase::PlaceInitial()
{
    POINT p;
    bool bStored = false;
    HWND hCtrl = m_pRelCtrl && s_pfnCtrlWindow ? s_pfnCtrlWindow(m_pRelCtrl) : nullptr;
    if (m_pRelWnd)
    {
        p = m_pRelWnd->GetWindowPos();
        if (m_bCentre)
        {
            RECT theirs{0, 0, 0, 0};
            m_pRelWnd->GetClientRect(&theirs);
            // Halves of the client sizes are compared: over a client 800 wide, one 300 wide is
            // shifted by 400 - 150 = 250.
            p.x += theirs.right / 2 - (m_rcClient.right - m_rcClient.left) / 2;
            p.y += theirs.bottom / 2 - (m_rcClient.bottom - m_rcClient.top) / 2;
        }
    }
    else if (hCtrl)
    {
        RECT rw{0, 0, 0, 0};
        GetWindowRect(hCtrl, &rw);
        p = POINT{rw.left, rw.top};
        if (m_bCentre)
        {
            RECT theirs{0, 0, 0, 0};
            ::GetClientRect(hCtrl, &theirs);
            p.x += theirs.right / 2 - (m_rcClient.right - m_rcClient.left) / 2;
            p.y += theirs.bottom / 2 - (m_rcClient.bottom - m_rcClient.top) / 2;
        }
    }
    else if (m_nStoredX != kNoPosition && m_nStoredY != kNoPosition)
    {
        p = POINT{m_nStoredX, m_nStoredY};
        bStored = true;
    }
    else
    {
        return;
    }
    RECT work{0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // Pulls the window into the work area: at x 1700 with width 400 and a right edge of 1920, x
    // becomes 1520.
    if (p.x < 0)
        p.x = 0;
    else if (p.x + m_rcWindowSize.right >= work.right)
        p.x = work.right - m_rcWindowSize.right;
    if (p.y < 0)
        p.y = 0;
    else if (p.y + m_rcWindowSize.bottom >= work.bottom)
        p.y = work.bottom - m_rcWindowSize.bottom;
    // Only a stored position is written back, so that it holds the corrected place.
    if (bStored)
    {
        m_nStoredX = p.x;
        m_nStoredY = p.y;
    }
    Move(p.x, p.y);
}

// Also sets the size, from m_rcWindowSize, so a stale layout would resize the window.
void cWndBase::Move(int x, int y)
{
    SetWindowPos(m_hWnd, nullptr, x, y, m_rcWindowSize.right, m_rcWindowSize.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    m_nX = x;
    m_nY = y;
    RecomputeLayout();
}

void cWndBase::CenterOnDesktop()
{
    RECT rcDesktop{};
    RECT rcWindow{};
    GetWindowRect(GetDesktopWindow(), &rcDesktop);
    GetWindowRect(m_hWnd, &rcWindow);
    // Left minus right is the negative width, so this is half the free space: for a window from
    // 100 to 500 on a desktop of 1920, (100 + 1920 - 500) / 2 = 760.
    Move((rcWindow.left + rcDesktop.right - rcWindow.right) / 2,
         (rcWindow.top + rcDesktop.bottom - rcWindow.bottom) / 2);
}

POINT cWndBase::GetWindowPos() const
{
    RECT rw;
    if (!GetWindowRect(m_hWnd, &rw))
        return POINT{m_nX, m_nY};
    return POINT{rw.left, rw.top};
}

// Without a window the rectangle is left untouched, so callers should initialise it, as
// PlaceInitial does.
void cWndBase::GetClientRect(RECT* pRect) const
{
    if (m_hWnd)
        ::GetClientRect(m_hWnd, pRect);
}

void cWndBase::FillMinMaxInfo(MINMAXINFO* pInfo) const
{
    if (!pInfo)
        return;
    // Windows expects whole window sizes here, so the margins are added to the client limits.
    pInfo->ptMinTrackSize.x = m_rcMinClient.right + m_nMarginLeft + m_nMarginRight;
    pInfo->ptMinTrackSize.y = m_rcMinClient.bottom + m_nMarginTop + m_nMarginBottom;
    pInfo->ptMaxTrackSize.x = m_rcMaxClient.right + m_nMarginLeft + m_nMarginRight;
    pInfo->ptMaxTrackSize.y = m_rcMaxClient.bottom + m_nMarginTop + m_nMarginBottom;
}

void cWndBase::SetStyle(DWORD dwBits)
{
    if (!m_hWnd)
        return;
    // Starts from the window's live style, so bits changed elsewhere, such as WS_VISIBLE, are
    // kept.
    DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) | dwBits;
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(dwStyle));
    m_dwStyle = dwStyle;
    RefreshLayout();
}

void cWndBase::ClearStyle(DWORD dwBits)
{
    if (!m_hWnd)
        return;
    DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) & ~dwBits;
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(dwStyle));
    m_dwStyle = dwStyle;
    RefreshLayout();
}

void cWndBase::Show(bool bShow)
{
    ShowWindow(m_hWnd, bShow ? SW_SHOW : SW_HIDE);
}

// Changes the style bit directly instead of calling EnableWindow, so no WM_ENABLE is sent.
void cWndBase::Enable(bool bEnable)
{
    if (bEnable)
        ClearStyle(WS_DISABLED);
    else
        SetStyle(WS_DISABLED);
}

// Returns false outside the view unless bAlways is set, and then changes neither position nor
// buttons. A button released outside is thus reported as released at the first sample back inside.
bool cWndBase::GetCursorPos(bool bAlways, int nButtonFlags)
{
    POINT pt{0, 0};
    if (!::GetCursorPos(&pt))
        WriteErrorLog("GetCursorPos失敗！");
    POINT c = pt;
    ScreenToClient(m_hWnd, &c);
    // Makes the position relative to the view: client (50, 40) below a tool bar of 28 becomes (50,
    // 12). The test below can then compare with width and height.
    c.x -= m_rcView.left;
    c.y -= m_rcView.top;
    if (!bAlways && (c.x < 0 || c.x >= m_rcView.right || c.y < 0 || c.y >= m_rcView.bottom))
        return false;
    m_Mouse.m_nX = c.x;
    m_Mouse.m_nY = c.y;
    // Kept in screen coordinates, as the popup menu needs them.
    m_ptPopup = pt;
    m_Mouse.GetMouseButtons(nButtonFlags);
    return true;
}

HWND cWndBase::CurrentPageOfSheet() const
{
    return m_hSheet ? reinterpret_cast<HWND>(SendMessageA(m_hSheet, kGetCurrentPage, 0, 0)) : nullptr;
}

bool cWndBase::IsInFront()
{
    // A page is a child of its sheet and so is never the active window; the sheet is asked
    // instead. This does not tell whether the sheet itself is active.
    if (m_nKind == kKindPage)
        return m_hWnd && CurrentPageOfSheet() == m_hWnd;
    return m_hWnd && GetActiveWindow() == m_hWnd;
}

bool cWndBase::WantsPopup()
{
    if (!m_bReady)
        return false;
    // The right button must first be seen up, and the call that sees it still returns false. If
    // the button was already held when the window became ready, its release only arms the menu;
    // the next right click opens it.
    if (!m_bPopupArmed)
    {
        if (!m_Mouse.m_bRightDown)
            m_bPopupArmed = 1;
        return false;
    }
    return !m_Mouse.m_bLeftDown && m_Mouse.m_bRightReleased && IsInFront();
}

void cWndBase::TrackPopupMenu(HMENU hMenu)
{
    ::TrackPopupMenu(hMenu, TPM_RIGHTBUTTON, m_ptPopup.x, m_ptPopup.y, 0, m_hWnd, nullptr);
}

void cWndBase::AddAccelerator(HACCEL hAccel, HWND hFocus)
{
    // PreTranslate tries the tables in the order they were added, so an earlier one wins a shared
    // key.
    m_Accelerators.push_back(cAccelerator{hAccel, hFocus});
}

int cTopWnd::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The base runs first so that m_hWnd is set when OnCreate is called. It has no case for
    // WM_CREATE, so the result is 0 even though OnCreate ran.
    int nResult = cWndBase::WndProc(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_CREATE)
        OnCreate(wParam, lParam);
    return nResult;
}
