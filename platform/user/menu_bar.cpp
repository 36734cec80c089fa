// Menu bars: the menu of a top-level window, an SM_CYMENU high row between the frame and the client
// area, drawn with the window's non-client part and opened by the mouse or the keyboard.
#include "user/dialog_draw.h"
#include "user/menu_internal.h"

#include <algorithm>
#include <map>

namespace plat
{
namespace
{

constexpr int kItemPadding = 8; // each side of a bar item's text

struct cBar
{
    HMENU m_hMenu = nullptr;
    int m_nHot = -1; // the item the menu loop highlights
};

// Under WmLock.
std::map<HWND, cBar>& Bars()
{
    static auto* bars = new std::map<HWND, cBar>; // used until the last thread ends
    return *bars;
}

// The thread's window whose Alt key went down with no other key since: its release opens the bar.
thread_local HWND t_hAltPending = nullptr;

// The bar's row in window coordinates; false without a bar.
bool BarRect(HWND hWnd, RECT* prc)
{
    cWmGuard guard(WmLock());
    cWindow* w = FindWnd(hWnd);
    auto it = Bars().find(hWnd);
    if (!w || w->m_hParent || it == Bars().end())
        return false;
    RECT m = FrameMargins(w->m_dwStyle, w->m_dwExStyle, false, false);
    LONG width = w->m_rcWindow.right - w->m_rcWindow.left;
    *prc = RECT{m.left, m.top, std::max(m.left, width - m.right), m.top + GetSystemMetrics(SM_CYMENU)};
    return true;
}

// The items' rectangles in window coordinates, left to right in one row.
std::vector<RECT> ItemRects(HWND hWnd, const std::vector<cItemView>& items)
{
    std::vector<RECT> out;
    RECT bar;
    if (!BarRect(hWnd, &bar))
        return out;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    int x = bar.left;
    for (const cItemView& it : items)
    {
        RECT r{0, 0, 0, 0};
        if (!it.m_Text.m_strLabel.empty())
            DrawTextA(dc, it.m_Text.m_strLabel.c_str(), static_cast<int>(it.m_Text.m_strLabel.size()), &r,
                      DT_SINGLELINE | DT_CALCRECT);
        int w = (it.m_uFlags & MF_SEPARATOR) ? kItemPadding : r.right - r.left + 2 * kItemPadding;
        out.push_back(RECT{x, bar.top, x + w, bar.bottom - 1});
        x += w;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return out;
}

void TrackBar(HWND hWnd, int nItem, bool bByMouse, char chMnemonic)
{
    UINT_PTR chosen = RunMenuBar(hWnd, nItem, bByMouse, chMnemonic);
    if (chosen && IsWindow(hWnd))
        PostMessageA(hWnd, WM_COMMAND, static_cast<WPARAM>(chosen & 0xFFFF), 0);
}

// The top-level window with a menu bar that a key of hWnd (or a child of it) opens.
HWND BarWindowFor(HWND hWnd)
{
    HWND hTop = GetAncestor(hWnd, GA_ROOT);
    return hTop && HasMenuBar(hTop) ? hTop : nullptr;
}

} // namespace

HMENU WindowMenu(HWND hWnd)
{
    cWmGuard guard(WmLock());
    auto it = Bars().find(hWnd);
    return it == Bars().end() ? nullptr : it->second.m_hMenu;
}

bool HasMenuBar(HWND hWnd)
{
    return WindowMenu(hWnd) != nullptr;
}

std::vector<RECT> MenuBarItemRects(HWND hWnd)
{
    std::vector<RECT> rects = ItemRects(hWnd, ViewItems(WindowMenu(hWnd)));
    RECT wr;
    if (!GetWindowRect(hWnd, &wr))
        return {};
    for (RECT& r : rects)
        r = RECT{r.left + wr.left, r.top + wr.top, r.right + wr.left, r.bottom + wr.top};
    return rects;
}

void PaintMenuBar(HWND hWnd, int nHot)
{
    {
        cWmGuard guard(WmLock());
        auto it = Bars().find(hWnd);
        if (it == Bars().end())
            return;
        it->second.m_nHot = nHot;
    }
    RECT bar;
    if (!BarRect(hWnd, &bar))
        return;
    std::vector<cItemView> items = ViewItems(WindowMenu(hWnd));
    std::vector<RECT> rects = ItemRects(hWnd, items);
    HDC dc = GetWindowDC(hWnd);
    if (!dc)
        return;
    FillSysColor(dc, bar, COLOR_MENU);
    // The line between the bar and the client area.
    DrawLine(dc, bar.left, bar.bottom - 1, bar.right, bar.bottom - 1, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, MenuFont());
    for (size_t i = 0; i < items.size() && i < rects.size(); ++i)
    {
        const cItemView& it = items[i];
        if (it.m_uFlags & MF_SEPARATOR)
            continue;
        const bool bHot = static_cast<int>(i) == nHot;
        const bool bEnabled = !(it.m_uFlags & (MF_GRAYED | MF_DISABLED));
        if (bHot)
            FillSysColor(dc, rects[i], COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(bHot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
        DrawCtlText(dc, it.m_Text.m_strLabel, rects[i], DT_SINGLELINE | DT_VCENTER | DT_CENTER,
                    bEnabled || bHot);
    }
    SelectObject(dc, old);
    ReleaseDC(hWnd, dc);
}

void ForgetWindowMenu(HWND hWnd)
{
    HMENU hMenu = nullptr;
    {
        cWmGuard guard(WmLock());
        auto it = Bars().find(hWnd);
        if (it == Bars().end())
            return;
        hMenu = it->second.m_hMenu;
        Bars().erase(it);
    }
    DestroyMenu(hMenu);
}

void AttachWindowMenu(HWND hWnd, HMENU hMenu)
{
    cWmGuard guard(WmLock());
    if (hMenu && FindMenuLocked(hMenu))
        Bars()[hWnd].m_hMenu = hMenu;
    else
        Bars().erase(hWnd);
}

bool MenuBarMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    *pResult = 0;
    switch (uMsg)
    {
        case WM_NCHITTEST:
        {
            RECT bar, wr;
            if (!BarRect(hWnd, &bar) || !GetWindowRect(hWnd, &wr))
                return false;
            POINT p{GET_X_LPARAM(lParam) - wr.left, GET_Y_LPARAM(lParam) - wr.top};
            if (p.x < bar.left || p.x >= bar.right || p.y < bar.top || p.y >= bar.bottom)
                return false;
            *pResult = HTMENU;
            return true;
        }
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
        {
            if (wParam != HTMENU || !HasMenuBar(hWnd))
                return false;
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            std::vector<RECT> rects = MenuBarItemRects(hWnd);
            for (size_t i = 0; i < rects.size(); ++i)
                if (pt.x >= rects[i].left && pt.x < rects[i].right && pt.y >= rects[i].top &&
                    pt.y < rects[i].bottom + 1)
                {
                    TrackBar(hWnd, static_cast<int>(i), true, 0);
                    break;
                }
            return true;
        }
        case WM_NCPAINT:
        {
            int nHot = -1;
            {
                cWmGuard guard(WmLock());
                auto it = Bars().find(hWnd);
                if (it == Bars().end())
                    return false;
                nHot = it->second.m_nHot;
            }
            PaintMenuBar(hWnd, nHot);
            return false; // the frame's own drawing goes on
        }
        case WM_SYSKEYDOWN:
            // Alt alone, released before another key, opens the bar; F10 opens it at once.
            if (wParam == VK_MENU)
            {
                if (!(lParam & (1 << 30)))
                    t_hAltPending = hWnd;
                return false;
            }
            t_hAltPending = nullptr;
            if (wParam == VK_F10 && !(lParam & (1 << 29)) && BarWindowFor(hWnd))
            {
                SendMessageA(hWnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
                return true;
            }
            return false;
        case WM_KEYDOWN:
            // Alt comes as a plain key when it was let go before the window saw it go down.
            t_hAltPending = wParam == VK_MENU && !(lParam & (1 << 30)) ? hWnd : nullptr;
            return false;
        case WM_SYSKEYUP:
        case WM_KEYUP:
            if (wParam == VK_MENU && t_hAltPending == hWnd)
            {
                t_hAltPending = nullptr;
                if (BarWindowFor(hWnd))
                {
                    SendMessageA(hWnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
                    return true;
                }
            }
            return false;
        case WM_SYSCHAR:
            t_hAltPending = nullptr;
            if (!(lParam & (1 << 29)) || !BarWindowFor(hWnd))
                return false;
            SendMessageA(hWnd, WM_SYSCOMMAND, SC_KEYMENU, wParam & 0xFF);
            return true;
        case WM_SYSCOMMAND:
        {
            if ((wParam & 0xFFF0) != SC_KEYMENU)
                return false;
            HWND hBar = BarWindowFor(hWnd);
            if (!hBar)
                return false;
            char ch = static_cast<char>(lParam & 0xFF);
            TrackBar(hBar, -1, false, ch);
            return true;
        }
    }
    return false;
}

} // namespace plat

using namespace plat;

BOOL SetMenu(HWND hWnd, HMENU hMenu)
{
    {
        cWmGuard guard(WmLock());
        cWindow* w = FindWnd(hWnd);
        if (!w)
        {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->m_hParent || (w->m_dwStyle & WS_CHILD))
        {
            SetLastError(1436L); // ERROR_CHILD_WINDOW_MENU
            return FALSE;
        }
        if (hMenu && !FindMenuLocked(hMenu))
        {
            SetLastError(1401L); // ERROR_INVALID_MENU_HANDLE
            return FALSE;
        }
        AttachWindowMenu(hWnd, hMenu);
    }
    // The window keeps its size; the client area gives the bar its room.
    SetWindowPos(hWnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

HMENU GetMenu(HWND hWnd)
{
    return WindowMenu(hWnd);
}

BOOL DrawMenuBar(HWND hWnd)
{
    if (!IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    int nHot = -1;
    {
        cWmGuard guard(WmLock());
        auto it = Bars().find(hWnd);
        if (it == Bars().end())
            return TRUE;
        nHot = it->second.m_nHot;
    }
    PaintMenuBar(hWnd, nHot);
    return TRUE;
}
