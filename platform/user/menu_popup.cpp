// The menu loop: popup menus as windows of their own, opened by TrackPopupMenu or from a menu bar,
// tracked with the mouse (the first popup holds the capture) and the keyboard until the user
// chooses an item or cancels. The loop retrieves the thread's messages itself: input goes to the
// menu, everything else is dispatched, so sent messages, painting and timers go on meanwhile.
#include "user/dialog_draw.h"
#include "user/menu_internal.h"
#include "user/window_class.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace plat
{
namespace
{

// Runs a menu as a stack of levels, one per open popup, with the menu bar at the bottom when the
// loop runs for a bar. RunPopupMenu and RunMenuBar fill a cTracker on their own stack, publish it
// through t_pTracker, push the first level and enter Track, which turns messages into calls on
// OnMouse, OnKey and OnChar. Those handlers change the selection, push or pop levels, or set
// m_bDone with the chosen command. PopupProc reaches the same state through t_pTracker, so a level
// must be on the stack before its window paints. FinishMenu then gives back the capture, destroys
// the popups and tells the owner.
constexpr const char* kPopupClass = "#32768";
constexpr int kBorder = 3;      // the raised edge around the items
constexpr int kCheckWidth = 18; // the column of check marks
constexpr int kArrowWidth = 16; // the column of a popup item's arrow
constexpr int kShortcutGap = 20;
constexpr int kSeparatorHeight = 8;

// One open level: a popup window, or the menu bar of the window the loop runs for.
struct cLevel
{
    HMENU m_hMenu = nullptr;
    HWND m_hWnd = nullptr; // the popup's window; the bar's window for the bar
    bool m_bBar = false;
    // Runs parallel to m_vRects: the same index names the item and its rectangle, so the two must
    // have the same size before anything paints or hit-tests the level.
    std::vector<cItemView> m_vItems;
    std::vector<RECT> m_vRects; // popups: client coordinates; the bar: screen coordinates
    // Index into m_vItems, or -1 when nothing is highlighted. Check it for negative values before
    // using it as an index.
    int m_nSel = -1;
    int m_nOpenedFrom = -1; // the parent level's item that opened it
};

// State of one running loop. It lives on the stack of the function that started it, and the
// handlers end the loop by setting m_bDone, not by returning a result.
struct cTracker
{
    HWND m_hOwner = nullptr;
    UINT m_uFlags = 0;
    // Cleared by TPM_NONOTIFY; it then holds back every menu message this loop would send to the
    // owner.
    bool m_bNotify = true;
    std::vector<cLevel> m_vLevels;
    bool m_bDone = false;
    // Stays 0 unless an item is chosen, so a command whose id is 0 reads the same as a cancelled
    // menu.
    UINT_PTR m_uChosen = 0;
    // The first popup's window, or the bar's own window. Track takes the capture back for it on
    // each pass, and submenus opened later do not change it.
    HWND m_hCapture = nullptr;
};

// One pointer per thread, so each thread can run a loop of its own but not two nested ones. It
// points at a stack object and is valid only while a cLoopScope holds it.
thread_local cTracker* t_pTracker = nullptr;

int ItemHeight()
{
    // Measured once, on first use, and kept for the life of the process. A font 13 pixels high
    // gives 13 + 6 = 19; anything below 12 is raised to the minimum of 18.
    static int h = []
    {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, MenuFont());
        TEXTMETRICA tm{};
        GetTextMetricsA(dc, &tm);
        SelectObject(dc, old);
        DeleteDC(dc);
        return std::max<int>(tm.tmHeight + 6, 18);
    }();
    return h;
}

// Expects the menu font to be selected into dc already. Without DT_NOPREFIX an "&" mark adds no
// width, which suits labels; shortcut text passes the flag so that an "&" in it counts as a
// character.
int MenuTextWidth(HDC dc, const std::string& s, UINT uFormat)
{
    if (s.empty())
        return 0;
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only measures: it draws nothing and stores the extent in r.
    DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, uFormat | DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

// Lays out a popup level's items; returns the window size.
SIZE LayOut(cLevel& lv)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    int nLabel = 0, nShortcut = 0;
    for (const cItemView& it : lv.m_vItems)
    {
        nLabel = std::max(nLabel, MenuTextWidth(dc, it.m_Text.m_strLabel, 0));
        nShortcut = std::max(nShortcut, MenuTextWidth(dc, it.m_Text.m_strShortcut, DT_NOPREFIX));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    // The shortcut column takes room only when some item has a shortcut. With a widest label of 60
    // and no shortcuts the width is 3 + 18 + 60 + 16 + 3 = 100; a widest shortcut of 40 adds 20 +
    // 40 and makes it 160.
    int width =
        kBorder + kCheckWidth + nLabel + (nShortcut ? kShortcutGap + nShortcut : 0) + kArrowWidth + kBorder;
    width = std::max(width, 80);
    // One rectangle is stored per item, separators included, to keep the indexes in step. With
    // 18-pixel items, an item, a separator and an item take y 3-21, 21-29 and 29-47, and the
    // window is 50 high.
    lv.m_vRects.clear();
    int y = kBorder;
    for (const cItemView& it : lv.m_vItems)
    {
        int h = (it.m_uFlags & MF_SEPARATOR) ? kSeparatorHeight : ItemHeight();
        lv.m_vRects.push_back(RECT{kBorder, y, width - kBorder, y + h});
        y += h;
    }
    return SIZE{width, y + kBorder};
}

// Finds the level a popup window belongs to on this thread, or null. Bar levels are passed over
// because their m_hWnd is the application's window, not a popup. The pointer goes stale as soon as
// a level is pushed or popped.
cLevel* LevelOfWindow(HWND hWnd)
{
    if (!t_pTracker)
        return nullptr;
    for (cLevel& lv : t_pTracker->m_vLevels)
        if (!lv.m_bBar && lv.m_hWnd == hWnd)
            return &lv;
    return nullptr;
}

void DrawCheck(HDC dc, const RECT& rcItem, bool bRadio, COLORREF color)
{
    int cx = rcItem.left + kCheckWidth / 2, cy = (rcItem.top + rcItem.bottom) / 2;
    if (bRadio)
    {
        // Fills a dot from a 5 x 5 square without its four corners: (2, 1) gives 5 and is drawn,
        // (2, 2) gives 8 and is not.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (dx * dx + dy * dy <= 5)
                    SetPixel(dc, cx + dx, cy + dy, color);
        return;
    }
    // A tick: down to the right, then up.
    for (int i = 0; i < 3; ++i)
    {
        DrawLine(dc, cx - 3, cy - 1 + i, cx - 1, cy + 1 + i, color);
        DrawLine(dc, cx - 1, cy + 1 + i, cx + 4, cy - 4 + i, color);
    }
}

void DrawMenuArrow(HDC dc, const RECT& rcItem, COLORREF color)
{
    // Centred in the arrow column, which LayOut reserves in every popup whether or not an item
    // needs it.
    int x = rcItem.right - kArrowWidth / 2 - 2, cy = (rcItem.top + rcItem.bottom) / 2;
    // Vertical lines that shrink by one pixel at both ends, spanning 7, 5, 3 and 1, form a
    // triangle pointing right.
    for (int i = 0; i < 4; ++i)
        DrawLine(dc, x + i, cy - 3 + i, x + i, cy + 4 - i, color);
}

void PaintLevel(HWND hWnd, HDC dc)
{
    cLevel* lv = LevelOfWindow(hWnd);
    RECT rc;
    GetClientRect(hWnd, &rc);
    FillSysColor(dc, rc, COLOR_MENU);
    DrawEdge3d(dc, rc, false, true);
    // The background and edge are drawn even when no level matches the window; only the items need
    // one.
    if (!lv)
        return;
    HGDIOBJ old = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < lv->m_vItems.size(); ++i)
    {
        const cItemView& it = lv->m_vItems[i];
        const RECT& r = lv->m_vRects[i];
        if (it.m_uFlags & MF_SEPARATOR)
        {
            int y = (r.top + r.bottom) / 2 - 1;
            DrawLine(dc, r.left + 1, y, r.right - 1, y, GetSysColor(COLOR_BTNSHADOW));
            DrawLine(dc, r.left + 1, y + 1, r.right - 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
            continue;
        }
        const bool bSel = static_cast<int>(i) == lv->m_nSel;
        const bool bEnabled = !(it.m_uFlags & (MF_GRAYED | MF_DISABLED));
        if (bSel)
            FillSysColor(dc, r, COLOR_HIGHLIGHT);
        COLORREF text = bSel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
        // A disabled item can still be highlighted by the mouse. It then keeps the highlight bar
        // but takes gray text, and the embossed look below is left to disabled items that are not
        // selected.
        if (!bEnabled && bSel)
            text = GetSysColor(COLOR_GRAYTEXT);
        if (it.m_uFlags & MF_CHECKED)
            DrawCheck(dc, r, (it.m_uFlags & MFT_RADIOCHECK) != 0,
                      bEnabled ? text : GetSysColor(COLOR_GRAYTEXT));
        if (it.m_hSub)
            DrawMenuArrow(dc, r, bEnabled ? text : GetSysColor(COLOR_GRAYTEXT));
        // Label and shortcut share this rectangle, one aligned left and the other right. They stay
        // apart because LayOut added the widest of each plus the gap.
        RECT rl{r.left + kCheckWidth, r.top, r.right - kArrowWidth, r.bottom};
        SetTextColor(dc, text);
        const bool bEmboss = !bEnabled && !bSel;
        DrawCtlText(dc, it.m_Text.m_strLabel, rl, DT_SINGLELINE | DT_VCENTER | DT_LEFT, !bEmboss);
        if (!it.m_Text.m_strShortcut.empty())
        {
            SetTextColor(dc, text);
            DrawCtlText(dc, it.m_Text.m_strShortcut, rl, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX,
                        !bEmboss);
        }
    }
    SelectObject(dc, old);
}

LRESULT CALLBACK PopupProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
        case WM_PAINT:
        {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hWnd, &ps);
            if (dc)
                PaintLevel(hWnd, dc);
            EndPaint(hWnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            // Reports the background as erased, since PaintLevel fills the whole client area
            // itself; erasing first would only add flicker.
            return 1;
        case WM_MOUSEACTIVATE:
            // A click on a popup must not take activation away from the owner, whose window stays
            // active while its menu is open.
            return MA_NOACTIVATE;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void RegisterPopupClass()
{
    static std::once_flag once;
    // Loops may start on several threads at once, and the class must be registered just once for
    // all of them.
    std::call_once(once,
                   []
                   {
                       EnsureBuiltinClasses();
                       WNDCLASSEXA wc{};
                       wc.cbSize = sizeof wc;
                       wc.style = CS_SAVEBITS;
                       wc.lpfnWndProc = &PopupProc;
                       wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
                       wc.lpszClassName = kPopupClass;
                       RegisterSystemClass(wc);
                   });
}

// ---- The loop's actions -------------------------------------------------------------------------------

void RedrawMenu(cLevel& lv)
{
    if (lv.m_bBar)
        PaintMenuBar(lv.m_hWnd, lv.m_nSel);
    else if (lv.m_hWnd)
    {
        // The update follows at once instead of waiting for a WM_PAINT from the queue, so the
        // highlight keeps up with the mouse and keys.
        InvalidateRect(lv.m_hWnd, nullptr, FALSE);
        UpdateWindow(lv.m_hWnd);
    }
}

void NotifySelect(cTracker& tr, const cLevel& lv)
{
    if (!tr.m_bNotify)
        return;
    // Clearing the selection sends nothing; the owner hears only of items that become highlighted,
    // and of the end of the menu from FinishMenu.
    if (lv.m_nSel < 0)
        return;
    const cItemView& it = lv.m_vItems[static_cast<size_t>(lv.m_nSel)];
    UINT flags = (it.m_uFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR)) | MF_HILITE;
    // WM_MENUSELECT names an item that opens a popup by its position and any other by its command
    // id. The third item sends 2 if it has a submenu, otherwise its m_uId.
    WPARAM id = it.m_hSub ? static_cast<WPARAM>(lv.m_nSel) : static_cast<WPARAM>(it.m_uId);
    SendMessageA(tr.m_hOwner, WM_MENUSELECT, static_cast<DWORD>(MAKELONG(id, flags)),
                 reinterpret_cast<LPARAM>(lv.m_hMenu));
}

// Pops levels until nKeep are left, deepest first. Passing nLevel + 1 keeps the level itself and
// closes what hangs off it; passing 0 closes everything. The selection in the remaining levels is
// left as it is.
void CloseLevelsAbove(cTracker& tr, size_t nKeep)
{
    while (tr.m_vLevels.size() > nKeep)
    {
        HWND h = tr.m_vLevels.back().m_hWnd;
        bool bBar = tr.m_vLevels.back().m_bBar;
        // The level leaves the stack before its window is destroyed, so messages sent during the
        // destruction no longer find it through LevelOfWindow.
        tr.m_vLevels.pop_back();
        // The bar's m_hWnd is the window that owns the menu and must survive the loop.
        if (!bBar && h)
            DestroyWindow(h);
    }
}

void SelectMenuItem(cTracker& tr, size_t nLevel, int nItem)
{
    cLevel& lv = tr.m_vLevels[nLevel];
    // Mouse moves arrive in quick succession; leaving early here saves redraws and repeated
    // WM_MENUSELECT messages for the same item.
    if (lv.m_nSel == nItem)
        return;
    lv.m_nSel = nItem;
    RedrawMenu(tr.m_vLevels[nLevel]);
    NotifySelect(tr, tr.m_vLevels[nLevel]);
}

// Where a popup of w x h goes at the point, kept on the screen: flipped to the other side of the
// point (or of the rectangle it opens from) when it would run off, then pushed inside.
POINT PlacePopup(POINT pt, SIZE sz, UINT uFlags, const RECT* prcFrom)
{
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN), cyScreen = GetSystemMetrics(SM_CYSCREEN);
    int x = pt.x, y = pt.y;
    if (uFlags & TPM_CENTERALIGN)
        x -= sz.cx / 2;
    else if (uFlags & TPM_RIGHTALIGN)
        x -= sz.cx;
    if (uFlags & TPM_VCENTERALIGN)
        y -= sz.cy / 2;
    else if (uFlags & TPM_BOTTOMALIGN)
        y -= sz.cy;
    // On a screen 800 wide, a popup of 160 at x 700 would end at 860, so it flips to 700 - 160 =
    // 540.
    if (x + sz.cx > cxScreen)
        x = (prcFrom ? prcFrom->left : pt.x) - sz.cx;
    if (y + sz.cy > cyScreen)
        y = (prcFrom ? prcFrom->bottom : pt.y) - sz.cy;
    // The outer max wins, so a popup larger than the screen starts at 0 and loses its right or
    // bottom part rather than its first items.
    x = std::max(0, std::min(x, cxScreen - static_cast<int>(sz.cx)));
    y = std::max(0, std::min(y, cyScreen - static_cast<int>(sz.cy)));
    return POINT{x, y};
}

int FirstSelectable(const cLevel& lv)
{
    for (size_t i = 0; i < lv.m_vItems.size(); ++i)
        if (lv.m_vItems[i].Selectable())
            return static_cast<int>(i);
    return -1;
}

// Opens the popup of the level's item nItem as a new level (closing what was open beyond it).
bool OpenSubmenu(cTracker& tr, size_t nLevel, int nItem, bool bSelectFirst)
{
    // This happens before any check, so a call for an item without a popup still closes the deeper
    // levels and then returns false.
    CloseLevelsAbove(tr, nLevel + 1);
    cLevel& parent = tr.m_vLevels[nLevel];
    if (nItem < 0 || static_cast<size_t>(nItem) >= parent.m_vItems.size())
        return false;
    const cItemView& it = parent.m_vItems[static_cast<size_t>(nItem)];
    if (!it.m_hSub || !it.Selectable())
        return false;
    HMENU hSub = it.m_hSub;
    // Must come before ViewItems: the owner may add, gray or check items while it handles
    // WM_INITMENUPOPUP, and the level works on a copy taken afterwards.
    if (tr.m_bNotify)
        SendMessageA(tr.m_hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), MAKELONG(nItem, 0));
    cLevel lv;
    lv.m_hMenu = hSub;
    lv.m_vItems = ViewItems(hSub);
    lv.m_nOpenedFrom = nItem;
    // A popup that is empty after the owner's turn is not opened; the parent level keeps its
    // selection.
    if (lv.m_vItems.empty())
        return false;
    SIZE sz = LayOut(lv);
    POINT pt;
    RECT from;
    if (parent.m_bBar)
    {
        from = parent.m_vRects[static_cast<size_t>(nItem)];
        pt = POINT{from.left, from.bottom};
        // Above the bar item when it does not fit below.
        from.bottom = from.top;
    }
    else
    {
        RECT wr;
        GetWindowRect(parent.m_hWnd, &wr);
        const RECT& r = parent.m_vRects[static_cast<size_t>(nItem)];
        // Raised by the border so that the first item of the new popup, which starts at y 3 inside
        // it, lines up with the item that opened it. The popup also overlaps its parent by 3
        // pixels.
        pt = POINT{wr.right - kBorder, wr.top + r.top - kBorder};
        // The edges PlacePopup flips to: the popup's right side overlaps the parent's left border,
        // or its last item lines up with the bottom of the opening item.
        from = RECT{wr.left + kBorder, wr.top + r.top - kBorder, wr.right, wr.top + r.bottom + kBorder};
    }
    POINT at = PlacePopup(pt, sz, 0, &from);
    HWND hOwnerTop = GetAncestor(tr.m_hOwner, GA_ROOT);
    lv.m_hWnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "",
                                WS_POPUP | WS_CLIPSIBLINGS, at.x, at.y, sz.cx, sz.cy, hOwnerTop, nullptr,
                                nullptr, nullptr);
    if (!lv.m_hWnd)
        return false;
    if (bSelectFirst)
        lv.m_nSel = FirstSelectable(lv);
    // The push may move the whole vector, so parent and it must not be used from here on. It also
    // has to precede ShowWindow and UpdateWindow, because painting looks the level up on the
    // stack.
    tr.m_vLevels.push_back(std::move(lv));
    ShowWindow(tr.m_vLevels.back().m_hWnd, SW_SHOWNOACTIVATE);
    UpdateWindow(tr.m_vLevels.back().m_hWnd);
    NotifySelect(tr, tr.m_vLevels.back());
    return true;
}

void ChooseMenuItem(cTracker& tr, const cItemView& it)
{
    tr.m_uChosen = it.m_uId;
    tr.m_bDone = true;
}

void Cancel(cTracker& tr)
{
    tr.m_uChosen = 0;
    tr.m_bDone = true;
}

// The level and item under a screen point, deepest level first; false outside every level.
bool InsideMenu(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Takes a screen point and searches from the deepest level, since a submenu overlaps its parent.
// For a popup, *pItem is -1 over the border or a separator and the result is still true; the bar
// counts as hit only on an item. On false the outputs are untouched.
bool MenuHitTest(const cTracker& tr, POINT pt, size_t* pLevel, int* pItem)
{
    for (size_t n = tr.m_vLevels.size(); n-- > 0;)
    {
        const cLevel& lv = tr.m_vLevels[n];
        POINT p = pt;
        if (lv.m_bBar)
        {
            for (size_t i = 0; i < lv.m_vRects.size(); ++i)
                if (InsideMenu(lv.m_vRects[i], p))
                {
                    *pLevel = n;
                    *pItem = static_cast<int>(i);
                    return true;
                }
            continue;
        }
        RECT wr;
        if (!GetWindowRect(lv.m_hWnd, &wr) || !InsideMenu(wr, p))
            continue;
        // Popup rectangles are relative to the window, so the point is shifted before it is
        // compared with them.
        p.x -= wr.left;
        p.y -= wr.top;
        *pLevel = n;
        *pItem = -1;
        for (size_t i = 0; i < lv.m_vRects.size(); ++i)
            if (InsideMenu(lv.m_vRects[i], p) && !(lv.m_vItems[i].m_uFlags & MF_SEPARATOR))
                *pItem = static_cast<int>(i);
        return true;
    }
    return false;
}

void OnMouse(cTracker& tr, const MSG& msg)
{
    size_t nLevel = 0;
    int nItem = -1;
    // msg.pt is in screen coordinates, whichever window the capture sent the message to, so no
    // conversion from lParam is needed.
    const bool bHit = MenuHitTest(tr, msg.pt, &nLevel, &nItem);
    const bool bRightChooses = (tr.m_uFlags & TPM_RIGHTBUTTON) != 0;
    switch (msg.message)
    {
        case WM_MOUSEMOVE:
        {
            if (!bHit)
                return;
            cLevel& lv = tr.m_vLevels[nLevel];
            if (lv.m_bBar)
            {
                // Over another bar item while a popup is open: that item's popup instead.
                if (nItem >= 0 && nItem != lv.m_nSel)
                {
                    CloseLevelsAbove(tr, nLevel + 1);
                    SelectMenuItem(tr, nLevel, nItem);
                    OpenSubmenu(tr, nLevel, nItem, false);
                }
                return;
            }
            // Also keeps an open submenu in place while the pointer moves within the item that
            // opened it.
            if (nItem == lv.m_nSel)
                return;
            if (nItem < 0)
            {
                // Off the items: the selection stays only where it opened a popup.
                if (nLevel + 1 == tr.m_vLevels.size())
                    SelectMenuItem(tr, nLevel, -1);
                return;
            }
            // Levels beyond this one belong to the item being left, so they go before the new
            // selection is shown.
            CloseLevelsAbove(tr, nLevel + 1);
            SelectMenuItem(tr, nLevel, nItem);
            if (lv.m_vItems[static_cast<size_t>(nItem)].m_hSub)
                OpenSubmenu(tr, nLevel, nItem, false);
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            // A press outside every level cancels. Track does not dispatch mouse messages to the
            // window below, so that press only closes the menu.
            if (!bHit)
            {
                Cancel(tr);
                return;
            }
            if (tr.m_vLevels[nLevel].m_bBar && nItem == tr.m_vLevels[nLevel].m_nSel &&
                tr.m_vLevels.size() > 1)
            {
                Cancel(tr); // a second click on the open bar item closes the menu
                return;
            }
            if (tr.m_vLevels[nLevel].m_bBar && nItem >= 0)
            {
                CloseLevelsAbove(tr, nLevel + 1);
                SelectMenuItem(tr, nLevel, nItem);
                OpenSubmenu(tr, nLevel, nItem, false);
            }
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        {
            // The right button chooses an item only if the caller passed TPM_RIGHTBUTTON; the left
            // button can always do so.
            if (msg.message == WM_RBUTTONUP && !bRightChooses)
                return;
            // Releasing outside the items is ignored, so the release that belongs to the click
            // which opened the menu does not close it.
            if (!bHit || nItem < 0)
                return;
            const cItemView it = tr.m_vLevels[nLevel].m_vItems[static_cast<size_t>(nItem)];
            if (it.m_hSub || !it.Selectable())
                return;
            ChooseMenuItem(tr, it);
            return;
        }
    }
}

// Gives 0 when the loop runs for a bar and the largest size_t otherwise. RunMenuBar pushes the bar
// first, so it can only be at index 0.
size_t BarLevel(const cTracker& tr)
{
    return !tr.m_vLevels.empty() && tr.m_vLevels[0].m_bBar ? 0 : static_cast<size_t>(-1);
}

// Moves the bar to its next (or previous) item and opens that item's popup.
void StepBar(cTracker& tr, int nStep)
{
    cLevel& bar = tr.m_vLevels[0];
    const int n = static_cast<int>(bar.m_vItems.size());
    if (n == 0)
        return;
    // Read before the popups are closed: the next item opens its popup only if one was open,
    // otherwise just the highlight moves.
    const bool bWasOpen = tr.m_vLevels.size() > 1;
    int sel = bar.m_nSel;
    for (int i = 0; i < n; ++i)
    {
        // Adding n keeps the left operand from going negative. With 5 items, stepping back from 0
        // gives (0 - 1 + 5) % 5 = 4 and forward from 4 gives 0; with no selection, forward starts
        // at 0 and back at 4. Only separators are skipped, so a grayed bar item can be
        // highlighted.
        sel = ((sel < 0 ? (nStep > 0 ? -1 : 0) : sel) + nStep + n) % n;
        if (!(bar.m_vItems[static_cast<size_t>(sel)].m_uFlags & MF_SEPARATOR))
            break;
    }
    CloseLevelsAbove(tr, 1);
    SelectMenuItem(tr, 0, sel);
    if (bWasOpen)
        OpenSubmenu(tr, 0, sel, true);
}

// Moves the selection within the top level, wrapping at the ends; lv must be that level, because
// the result is applied to the last one on the stack. At most n tries are made, so a popup without
// a selectable item keeps its selection.
void StepItem(cTracker& tr, cLevel& lv, int nStep)
{
    const int n = static_cast<int>(lv.m_vItems.size());
    int sel = lv.m_nSel;
    for (int i = 0; i < n; ++i)
    {
        sel = sel < 0 ? (nStep > 0 ? 0 : n - 1) : (sel + nStep + n) % n;
        if (lv.m_vItems[static_cast<size_t>(sel)].Selectable())
        {
            SelectMenuItem(tr, tr.m_vLevels.size() - 1, sel);
            return;
        }
    }
}

// Enter on the item, or its mnemonic: a popup opens, a command is chosen.
void Activate(cTracker& tr, size_t nLevel, int nItem)
{
    cLevel& lv = tr.m_vLevels[nLevel];
    if (nItem < 0)
        return;
    // A copy, because OpenSubmenu may reallocate the levels that lv refers to.
    const cItemView it = lv.m_vItems[static_cast<size_t>(nItem)];
    if (!it.Selectable())
        return;
    if (it.m_hSub)
    {
        SelectMenuItem(tr, nLevel, nItem);
        OpenSubmenu(tr, nLevel, nItem, true);
        return;
    }
    ChooseMenuItem(tr, it);
}

// Keys act on the deepest open level. Track guarantees that at least one level exists, otherwise
// nTop would wrap around.
void OnKey(cTracker& tr, UINT vk)
{
    const size_t nTop = tr.m_vLevels.size() - 1;
    cLevel& lv = tr.m_vLevels[nTop];
    // True for a popup hanging directly from the bar. There Left moves to the neighbouring bar
    // item, while in deeper popups it closes only the current one.
    const bool bUnderBar = BarLevel(tr) == 0 && nTop == 1;
    switch (vk)
    {
        case VK_UP:
        case VK_DOWN:
            if (lv.m_bBar)
            {
                if (lv.m_nSel >= 0)
                    OpenSubmenu(tr, nTop, lv.m_nSel, true);
                return;
            }
            StepItem(tr, lv, vk == VK_DOWN ? 1 : -1);
            return;
        case VK_LEFT:
            if (lv.m_bBar || bUnderBar)
                StepBar(tr, -1);
            else if (nTop > 0)
                CloseLevelsAbove(tr, nTop);
            return;
        case VK_RIGHT:
            if (lv.m_bBar)
            {
                StepBar(tr, 1);
                return;
            }
            if (lv.m_nSel >= 0 && lv.m_vItems[static_cast<size_t>(lv.m_nSel)].m_hSub &&
                lv.m_vItems[static_cast<size_t>(lv.m_nSel)].Selectable())
                OpenSubmenu(tr, nTop, lv.m_nSel, true);
            else if (BarLevel(tr) == 0)
                StepBar(tr, 1);
            return;
        case VK_RETURN:
            Activate(tr, nTop, lv.m_nSel);
            return;
        case VK_ESCAPE:
            // Escape goes back one level at a time. From a popup under the bar it returns to the
            // highlighted bar, and the next Escape cancels.
            if (nTop > 0)
                CloseLevelsAbove(tr, nTop);
            else
                Cancel(tr);
            return;
        case VK_MENU:
        case VK_F10:
            Cancel(tr);
            return;
    }
}

void OnChar(cTracker& tr, WPARAM ch)
{
    // Drops control characters too: Enter and Escape also arrive as WM_CHAR after OnKey has
    // handled them, and would otherwise cause a beep.
    if (ch > 0x7F || ch < 0x20)
        return;
    const size_t nTop = tr.m_vLevels.size() - 1;
    cLevel& lv = tr.m_vLevels[nTop];
    const char want = static_cast<char>(std::toupper(static_cast<int>(ch)));
    std::vector<int> matches;
    // Grayed items count as matches, so their mnemonic does not beep; Activate then ignores them.
    for (size_t i = 0; i < lv.m_vItems.size(); ++i)
        if (lv.m_vItems[i].m_Text.m_cMnemonic == want && !(lv.m_vItems[i].m_uFlags & MF_SEPARATOR))
            matches.push_back(static_cast<int>(i));
    if (matches.empty())
    {
        MessageBeep(MB_OK);
        return;
    }
    if (matches.size() == 1)
    {
        Activate(tr, nTop, matches[0]);
        return;
    }
    // Several items share it: each press selects the next one.
    auto next = std::upper_bound(matches.begin(), matches.end(), lv.m_nSel);
    SelectMenuItem(tr, nTop, next == matches.end() ? matches[0] : *next);
}

bool IsMouseMessage(UINT u)
{
    // The wheel is left out, so Track dispatches it like any message that is not the menu's.
    return u >= WM_MOUSEFIRST && u <= WM_MOUSELAST && u != WM_MOUSEWHEEL;
}

// Runs the loop until the tracker is done.
void Track(cTracker& tr)
{
    bool bIdleSent = false;
    while (!tr.m_bDone)
    {
        // Checked on every pass, because handling a message can destroy the owner. It also guards
        // the back() and size() - 1 uses below against an empty stack.
        if (!IsWindow(tr.m_hOwner) || tr.m_vLevels.empty())
        {
            Cancel(tr);
            break;
        }
        // A window that takes the capture while its messages are dispatched would cut the menu off
        // from the mouse.
        if (tr.m_hCapture && GetCapture() != tr.m_hCapture)
            SetCapture(tr.m_hCapture);
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // WM_ENTERIDLE goes out once when the queue runs empty. The queue is then checked
            // again, since the owner's handler may have posted something, before the thread
            // sleeps.
            if (tr.m_bNotify && !bIdleSent)
            {
                bIdleSent = true;
                SendMessageA(tr.m_hOwner, WM_ENTERIDLE, MSGF_MENU,
                             reinterpret_cast<LPARAM>(tr.m_vLevels.back().m_hWnd));
                continue;
            }
            WaitMessage();
            bIdleSent = false;
            continue;
        }
        bIdleSent = false;
        if (msg.message == WM_QUIT)
        {
            // The loop's caller ends too: the quit stays for its loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            Cancel(tr);
            break;
        }
        if (IsMouseMessage(msg.message))
        {
            OnMouse(tr, msg);
            continue;
        }
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
        {
            // Posts the WM_CHAR that brings a letter to OnChar on a later pass; OnKey itself
            // handles only the navigation keys.
            TranslateMessage(&msg);
            OnKey(tr, static_cast<UINT>(msg.wParam));
            continue;
        }
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR)
        {
            OnChar(tr, msg.wParam);
            continue;
        }
        // The menu holds the capture, so no non-client mouse message is its; key releases are
        // nobody's while it runs.
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP || msg.message == WM_DEADCHAR ||
            (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Starts a loop on the calling thread; null when one runs already.
struct cLoopScope
{
    // Takes the thread's slot only when it is free; the caller must check m_bOk before going on.
    // Declare it after the tracker, so that it clears the pointer before the tracker is destroyed.
    explicit cLoopScope(cTracker& tr) : m_bOk(!t_pTracker)
    {
        if (m_bOk)
            t_pTracker = &tr;
    }
    ~cLoopScope()
    {
        // A refused scope must leave the pointer alone, because it belongs to the loop that is
        // still running.
        if (m_bOk)
            t_pTracker = nullptr;
    }
    bool m_bOk;
};

void FinishMenu(cTracker& tr, bool bPopup)
{
    // Released only while it is still the menu's, so a capture another window has taken meanwhile
    // is kept.
    if (tr.m_hCapture && GetCapture() == tr.m_hCapture)
        ReleaseCapture();
    CloseLevelsAbove(tr, 0);
    if (tr.m_bNotify && IsWindow(tr.m_hOwner))
    {
        // Flags of 0xFFFF with a null menu are the WM_MENUSELECT form for "the menu has closed".
        SendMessageA(tr.m_hOwner, WM_MENUSELECT, static_cast<DWORD>(MAKELONG(0, 0xFFFF)), 0);
        SendMessageA(tr.m_hOwner, WM_EXITMENULOOP, bPopup ? TRUE : FALSE, 0);
    }
}

} // namespace

HFONT MenuFont()
{
    // A stock object: callers select it but need not delete it.
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

UINT_PTR RunPopupMenu(HMENU hMenu, UINT uFlags, POINT pt, HWND hOwner)
{
    cTracker tr;
    cLoopScope scope(tr);
    if (!scope.m_bOk)
    {
        SetLastError(1446L); // ERROR_POPUP_ALREADY_ACTIVE
        return 0;
    }
    RegisterPopupClass();
    tr.m_hOwner = hOwner;
    tr.m_uFlags = uFlags;
    tr.m_bNotify = !(uFlags & TPM_NONOTIFY);
    // Sent before the items are copied, so the owner can still update the menu. Such a handler may
    // also destroy the owner, which is why IsWindow is asked again below.
    if (tr.m_bNotify)
    {
        SendMessageA(hOwner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageA(hOwner, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        SendMessageA(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELONG(0, 0));
    }
    cLevel lv;
    lv.m_hMenu = hMenu;
    lv.m_vItems = ViewItems(hMenu);
    if (!lv.m_vItems.empty() && IsWindow(hOwner))
    {
        SIZE sz = LayOut(lv);
        POINT at = PlacePopup(pt, sz, uFlags, nullptr);
        lv.m_hWnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "",
                                    WS_POPUP | WS_CLIPSIBLINGS, at.x, at.y, sz.cx, sz.cy,
                                    GetAncestor(hOwner, GA_ROOT), nullptr, nullptr, nullptr);
    }
    if (lv.m_hWnd)
    {
        tr.m_hCapture = lv.m_hWnd;
        tr.m_vLevels.push_back(std::move(lv));
        ShowWindow(tr.m_hCapture, SW_SHOWNOACTIVATE);
        UpdateWindow(tr.m_hCapture);
        SetCapture(tr.m_hCapture);
        Track(tr);
    }
    // Runs even when no popup was shown, so each WM_ENTERMENULOOP is matched by a WM_EXITMENULOOP
    // as long as the owner exists.
    FinishMenu(tr, true);
    return tr.m_uChosen;
}

UINT_PTR RunMenuBar(HWND hWnd, int nBarItem, bool bByMouse, char chMnemonic)
{
    HMENU hMenu = WindowMenu(hWnd);
    if (!hMenu)
        return 0;
    cTracker tr;
    cLoopScope scope(tr);
    if (!scope.m_bOk)
        return 0;
    RegisterPopupClass();
    tr.m_hOwner = hWnd;
    tr.m_uFlags = TPM_LEFTALIGN;
    SendMessageA(hWnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
    cLevel bar;
    bar.m_bBar = true;
    bar.m_hMenu = hMenu;
    bar.m_hWnd = hWnd;
    bar.m_vItems = ViewItems(hMenu);
    // Items and rectangles are both read after WM_INITMENU, as its handler may change the bar. If
    // their counts differ the loop does not start, since one index is used for both.
    bar.m_vRects = MenuBarItemRects(hWnd);
    if (bar.m_vItems.empty() || bar.m_vRects.size() != bar.m_vItems.size())
    {
        FinishMenu(tr, false);
        return 0;
    }
    tr.m_vLevels.push_back(std::move(bar));
    tr.m_hCapture = hWnd;
    SetCapture(hWnd);
    if (chMnemonic)
    {
        OnChar(tr, static_cast<unsigned char>(chMnemonic));
        if (tr.m_vLevels.size() == 1)
            tr.m_bDone = true; // no item of the bar has it
    }
    else if (nBarItem >= 0)
    {
        SelectMenuItem(tr, 0, nBarItem);
        // From the keyboard the popup opens with its first selectable item highlighted; after a
        // click nothing is selected until the mouse moves onto an item.
        OpenSubmenu(tr, 0, nBarItem, !bByMouse);
    }
    else
    {
        int first = -1;
        for (size_t i = 0; i < tr.m_vLevels[0].m_vItems.size() && first < 0; ++i)
            if (!(tr.m_vLevels[0].m_vItems[i].m_uFlags & MF_SEPARATOR))
                first = static_cast<int>(i);
        SelectMenuItem(tr, 0, first);
    }
    Track(tr);
    // FinishMenu drops the bar level without repainting it, so the highlight is removed here.
    PaintMenuBar(hWnd, -1);
    FinishMenu(tr, false);
    return tr.m_uChosen;
}

} // namespace plat

using namespace plat;

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect)
{
    (void)nReserved;
    (void)prcRect;
    if (!IsMenu(hMenu))
    {
        SetLastError(1401L); // ERROR_INVALID_MENU_HANDLE
        return FALSE;
    }
    if (!IsWindow(hWnd))
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Refused here before the owner receives any message of a second menu.
    if (t_pTracker)
    {
        SetLastError(1446L); // ERROR_POPUP_ALREADY_ACTIVE
        return FALSE;
    }
    UINT_PTR chosen = RunPopupMenu(hMenu, uFlags, POINT{x, y}, hWnd);
    // With TPM_RETURNCMD the result is the command itself, 0 for a cancelled menu, and no
    // WM_COMMAND is posted.
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // Posted, not sent, so the command runs after this call has returned and the menu is gone.
    // Only the low 16 bits fit: 0x12345 arrives as 0x2345. The high word stays 0, which marks a
    // command from a menu.
    if (chosen && !(uFlags & TPM_NONOTIFY) && IsWindow(hWnd))
        PostMessageA(hWnd, WM_COMMAND, static_cast<WPARAM>(chosen & 0xFFFF), 0);
    // Without TPM_RETURNCMD a cancelled menu also returns TRUE; the result says only that the menu
    // call was accepted.
    return TRUE;
}
