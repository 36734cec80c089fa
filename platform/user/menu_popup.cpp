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

constexpr const char* kPopupClass = "#32768";
constexpr int kBorder = 3;      // the raised edge around the items
constexpr int kCheckWidth = 18; // the column of check marks
constexpr int kArrowWidth = 16; // the column of a popup item's arrow
constexpr int kShortcutGap = 20;
constexpr int kSeparatorHeight = 8;

// One open level: a popup window, or the menu bar of the window the loop runs for.
struct cLevel
{
    HMENU hMenu = nullptr;
    HWND hWnd = nullptr; // the popup's window; the bar's window for the bar
    bool bBar = false;
    std::vector<cItemView> items;
    std::vector<RECT> rects; // popups: client coordinates; the bar: screen coordinates
    int nSel = -1;
    int nOpenedFrom = -1; // the parent level's item that opened it
};

struct cTracker
{
    HWND hOwner = nullptr;
    UINT uFlags = 0;
    bool bNotify = true;
    std::vector<cLevel> levels;
    bool bDone = false;
    UINT_PTR uChosen = 0;
    HWND hCapture = nullptr;
};

thread_local cTracker* t_pTracker = nullptr;

int ItemHeight()
{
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

int TextWidth(HDC dc, const std::string& s, UINT uFormat)
{
    if (s.empty())
        return 0;
    RECT r{0, 0, 0, 0};
    DrawTextA(dc, s.c_str(), static_cast<int>(s.size()), &r, uFormat | DT_SINGLELINE | DT_CALCRECT);
    return r.right - r.left;
}

// Lays out a popup level's items; returns the window size.
SIZE LayOut(cLevel& lv)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MenuFont());
    int nLabel = 0, nShortcut = 0;
    for (const cItemView& it : lv.items)
    {
        nLabel = std::max(nLabel, TextWidth(dc, it.text.label, 0));
        nShortcut = std::max(nShortcut, TextWidth(dc, it.text.shortcut, DT_NOPREFIX));
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    int width =
        kBorder + kCheckWidth + nLabel + (nShortcut ? kShortcutGap + nShortcut : 0) + kArrowWidth + kBorder;
    width = std::max(width, 80);
    lv.rects.clear();
    int y = kBorder;
    for (const cItemView& it : lv.items)
    {
        int h = (it.uFlags & MF_SEPARATOR) ? kSeparatorHeight : ItemHeight();
        lv.rects.push_back(RECT{kBorder, y, width - kBorder, y + h});
        y += h;
    }
    return SIZE{width, y + kBorder};
}

cLevel* LevelOfWindow(HWND hWnd)
{
    if (!t_pTracker)
        return nullptr;
    for (cLevel& lv : t_pTracker->levels)
        if (!lv.bBar && lv.hWnd == hWnd)
            return &lv;
    return nullptr;
}

void DrawCheck(HDC dc, const RECT& rcItem, bool bRadio, COLORREF color)
{
    int cx = rcItem.left + kCheckWidth / 2, cy = (rcItem.top + rcItem.bottom) / 2;
    if (bRadio)
    {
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

void DrawArrow(HDC dc, const RECT& rcItem, COLORREF color)
{
    int x = rcItem.right - kArrowWidth / 2 - 2, cy = (rcItem.top + rcItem.bottom) / 2;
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
    if (!lv)
        return;
    HGDIOBJ old = SelectObject(dc, MenuFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < lv->items.size(); ++i)
    {
        const cItemView& it = lv->items[i];
        const RECT& r = lv->rects[i];
        if (it.uFlags & MF_SEPARATOR)
        {
            int y = (r.top + r.bottom) / 2 - 1;
            DrawLine(dc, r.left + 1, y, r.right - 1, y, GetSysColor(COLOR_BTNSHADOW));
            DrawLine(dc, r.left + 1, y + 1, r.right - 1, y + 1, GetSysColor(COLOR_BTNHIGHLIGHT));
            continue;
        }
        const bool bSel = static_cast<int>(i) == lv->nSel;
        const bool bEnabled = !(it.uFlags & (MF_GRAYED | MF_DISABLED));
        if (bSel)
            FillSysColor(dc, r, COLOR_HIGHLIGHT);
        COLORREF text = bSel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_MENUTEXT);
        if (!bEnabled && bSel)
            text = GetSysColor(COLOR_GRAYTEXT);
        if (it.uFlags & MF_CHECKED)
            DrawCheck(dc, r, (it.uFlags & MFT_RADIOCHECK) != 0,
                      bEnabled ? text : GetSysColor(COLOR_GRAYTEXT));
        if (it.hSub)
            DrawArrow(dc, r, bEnabled ? text : GetSysColor(COLOR_GRAYTEXT));
        RECT rl{r.left + kCheckWidth, r.top, r.right - kArrowWidth, r.bottom};
        SetTextColor(dc, text);
        const bool bEmboss = !bEnabled && !bSel;
        DrawCtlText(dc, it.text.label, rl, DT_SINGLELINE | DT_VCENTER | DT_LEFT, !bEmboss);
        if (!it.text.shortcut.empty())
        {
            SetTextColor(dc, text);
            DrawCtlText(dc, it.text.shortcut, rl, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX,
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
            return 1;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

void RegisterPopupClass()
{
    static std::once_flag once;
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

void Redraw(cLevel& lv)
{
    if (lv.bBar)
        PaintMenuBar(lv.hWnd, lv.nSel);
    else if (lv.hWnd)
    {
        InvalidateRect(lv.hWnd, nullptr, FALSE);
        UpdateWindow(lv.hWnd);
    }
}

void NotifySelect(cTracker& tr, const cLevel& lv)
{
    if (!tr.bNotify)
        return;
    if (lv.nSel < 0)
        return;
    const cItemView& it = lv.items[static_cast<size_t>(lv.nSel)];
    UINT flags = (it.uFlags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR)) | MF_HILITE;
    WPARAM id = it.hSub ? static_cast<WPARAM>(lv.nSel) : static_cast<WPARAM>(it.uId);
    SendMessageA(tr.hOwner, WM_MENUSELECT, static_cast<DWORD>(MAKELONG(id, flags)),
                 reinterpret_cast<LPARAM>(lv.hMenu));
}

void CloseLevelsAbove(cTracker& tr, size_t nKeep)
{
    while (tr.levels.size() > nKeep)
    {
        HWND h = tr.levels.back().hWnd;
        bool bBar = tr.levels.back().bBar;
        tr.levels.pop_back();
        if (!bBar && h)
            DestroyWindow(h);
    }
}

void Select(cTracker& tr, size_t nLevel, int nItem)
{
    cLevel& lv = tr.levels[nLevel];
    if (lv.nSel == nItem)
        return;
    lv.nSel = nItem;
    Redraw(tr.levels[nLevel]);
    NotifySelect(tr, tr.levels[nLevel]);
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
    if (x + sz.cx > cxScreen)
        x = (prcFrom ? prcFrom->left : pt.x) - sz.cx;
    if (y + sz.cy > cyScreen)
        y = (prcFrom ? prcFrom->bottom : pt.y) - sz.cy;
    x = std::max(0, std::min(x, cxScreen - static_cast<int>(sz.cx)));
    y = std::max(0, std::min(y, cyScreen - static_cast<int>(sz.cy)));
    return POINT{x, y};
}

int FirstSelectable(const cLevel& lv)
{
    for (size_t i = 0; i < lv.items.size(); ++i)
        if (lv.items[i].Selectable())
            return static_cast<int>(i);
    return -1;
}

// Opens the popup of the level's item nItem as a new level (closing what was open beyond it).
bool OpenSubmenu(cTracker& tr, size_t nLevel, int nItem, bool bSelectFirst)
{
    CloseLevelsAbove(tr, nLevel + 1);
    cLevel& parent = tr.levels[nLevel];
    if (nItem < 0 || static_cast<size_t>(nItem) >= parent.items.size())
        return false;
    const cItemView& it = parent.items[static_cast<size_t>(nItem)];
    if (!it.hSub || !it.Selectable())
        return false;
    HMENU hSub = it.hSub;
    if (tr.bNotify)
        SendMessageA(tr.hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hSub), MAKELONG(nItem, 0));
    cLevel lv;
    lv.hMenu = hSub;
    lv.items = ViewItems(hSub);
    lv.nOpenedFrom = nItem;
    if (lv.items.empty())
        return false;
    SIZE sz = LayOut(lv);
    POINT pt;
    RECT from;
    if (parent.bBar)
    {
        from = parent.rects[static_cast<size_t>(nItem)];
        pt = POINT{from.left, from.bottom};
        // Above the bar item when it does not fit below.
        from.bottom = from.top;
    }
    else
    {
        RECT wr;
        GetWindowRect(parent.hWnd, &wr);
        const RECT& r = parent.rects[static_cast<size_t>(nItem)];
        pt = POINT{wr.right - kBorder, wr.top + r.top - kBorder};
        from = RECT{wr.left + kBorder, wr.top + r.top - kBorder, wr.right, wr.top + r.bottom + kBorder};
    }
    POINT at = PlacePopup(pt, sz, 0, &from);
    HWND hOwnerTop = GetAncestor(tr.hOwner, GA_ROOT);
    lv.hWnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "",
                              WS_POPUP | WS_CLIPSIBLINGS, at.x, at.y, sz.cx, sz.cy, hOwnerTop, nullptr,
                              nullptr, nullptr);
    if (!lv.hWnd)
        return false;
    if (bSelectFirst)
        lv.nSel = FirstSelectable(lv);
    tr.levels.push_back(std::move(lv));
    ShowWindow(tr.levels.back().hWnd, SW_SHOWNOACTIVATE);
    UpdateWindow(tr.levels.back().hWnd);
    NotifySelect(tr, tr.levels.back());
    return true;
}

void Choose(cTracker& tr, const cItemView& it)
{
    tr.uChosen = it.uId;
    tr.bDone = true;
}

void Cancel(cTracker& tr)
{
    tr.uChosen = 0;
    tr.bDone = true;
}

// The level and item under a screen point, deepest level first; false outside every level.
bool Inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool HitTest(const cTracker& tr, POINT pt, size_t* pLevel, int* pItem)
{
    for (size_t n = tr.levels.size(); n-- > 0;)
    {
        const cLevel& lv = tr.levels[n];
        POINT p = pt;
        if (lv.bBar)
        {
            for (size_t i = 0; i < lv.rects.size(); ++i)
                if (Inside(lv.rects[i], p))
                {
                    *pLevel = n;
                    *pItem = static_cast<int>(i);
                    return true;
                }
            continue;
        }
        RECT wr;
        if (!GetWindowRect(lv.hWnd, &wr) || !Inside(wr, p))
            continue;
        p.x -= wr.left;
        p.y -= wr.top;
        *pLevel = n;
        *pItem = -1;
        for (size_t i = 0; i < lv.rects.size(); ++i)
            if (Inside(lv.rects[i], p) && !(lv.items[i].uFlags & MF_SEPARATOR))
                *pItem = static_cast<int>(i);
        return true;
    }
    return false;
}

void OnMouse(cTracker& tr, const MSG& msg)
{
    size_t nLevel = 0;
    int nItem = -1;
    const bool bHit = HitTest(tr, msg.pt, &nLevel, &nItem);
    const bool bRightChooses = (tr.uFlags & TPM_RIGHTBUTTON) != 0;
    switch (msg.message)
    {
        case WM_MOUSEMOVE:
        {
            if (!bHit)
                return;
            cLevel& lv = tr.levels[nLevel];
            if (lv.bBar)
            {
                // Over another bar item while a popup is open: that item's popup instead.
                if (nItem >= 0 && nItem != lv.nSel)
                {
                    CloseLevelsAbove(tr, nLevel + 1);
                    Select(tr, nLevel, nItem);
                    OpenSubmenu(tr, nLevel, nItem, false);
                }
                return;
            }
            if (nItem == lv.nSel)
                return;
            if (nItem < 0)
            {
                // Off the items: the selection stays only where it opened a popup.
                if (nLevel + 1 == tr.levels.size())
                    Select(tr, nLevel, -1);
                return;
            }
            CloseLevelsAbove(tr, nLevel + 1);
            Select(tr, nLevel, nItem);
            if (lv.items[static_cast<size_t>(nItem)].hSub)
                OpenSubmenu(tr, nLevel, nItem, false);
            return;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
            if (!bHit)
            {
                Cancel(tr);
                return;
            }
            if (tr.levels[nLevel].bBar && nItem == tr.levels[nLevel].nSel && tr.levels.size() > 1)
            {
                Cancel(tr); // a second click on the open bar item closes the menu
                return;
            }
            if (tr.levels[nLevel].bBar && nItem >= 0)
            {
                CloseLevelsAbove(tr, nLevel + 1);
                Select(tr, nLevel, nItem);
                OpenSubmenu(tr, nLevel, nItem, false);
            }
            return;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        {
            if (msg.message == WM_RBUTTONUP && !bRightChooses)
                return;
            if (!bHit || nItem < 0)
                return;
            const cItemView it = tr.levels[nLevel].items[static_cast<size_t>(nItem)];
            if (it.hSub || !it.Selectable())
                return;
            Choose(tr, it);
            return;
        }
    }
}

size_t BarLevel(const cTracker& tr)
{
    return !tr.levels.empty() && tr.levels[0].bBar ? 0 : static_cast<size_t>(-1);
}

// Moves the bar to its next (or previous) item and opens that item's popup.
void StepBar(cTracker& tr, int nStep)
{
    cLevel& bar = tr.levels[0];
    const int n = static_cast<int>(bar.items.size());
    if (n == 0)
        return;
    const bool bWasOpen = tr.levels.size() > 1;
    int sel = bar.nSel;
    for (int i = 0; i < n; ++i)
    {
        sel = ((sel < 0 ? (nStep > 0 ? -1 : 0) : sel) + nStep + n) % n;
        if (!(bar.items[static_cast<size_t>(sel)].uFlags & MF_SEPARATOR))
            break;
    }
    CloseLevelsAbove(tr, 1);
    Select(tr, 0, sel);
    if (bWasOpen)
        OpenSubmenu(tr, 0, sel, true);
}

void StepItem(cTracker& tr, cLevel& lv, int nStep)
{
    const int n = static_cast<int>(lv.items.size());
    int sel = lv.nSel;
    for (int i = 0; i < n; ++i)
    {
        sel = sel < 0 ? (nStep > 0 ? 0 : n - 1) : (sel + nStep + n) % n;
        if (lv.items[static_cast<size_t>(sel)].Selectable())
        {
            Select(tr, tr.levels.size() - 1, sel);
            return;
        }
    }
}

// Enter on the item, or its mnemonic: a popup opens, a command is chosen.
void Activate(cTracker& tr, size_t nLevel, int nItem)
{
    cLevel& lv = tr.levels[nLevel];
    if (nItem < 0)
        return;
    const cItemView it = lv.items[static_cast<size_t>(nItem)];
    if (!it.Selectable())
        return;
    if (it.hSub)
    {
        Select(tr, nLevel, nItem);
        OpenSubmenu(tr, nLevel, nItem, true);
        return;
    }
    Choose(tr, it);
}

void OnKey(cTracker& tr, UINT vk)
{
    const size_t nTop = tr.levels.size() - 1;
    cLevel& lv = tr.levels[nTop];
    const bool bUnderBar = BarLevel(tr) == 0 && nTop == 1;
    switch (vk)
    {
        case VK_UP:
        case VK_DOWN:
            if (lv.bBar)
            {
                if (lv.nSel >= 0)
                    OpenSubmenu(tr, nTop, lv.nSel, true);
                return;
            }
            StepItem(tr, lv, vk == VK_DOWN ? 1 : -1);
            return;
        case VK_LEFT:
            if (lv.bBar || bUnderBar)
                StepBar(tr, -1);
            else if (nTop > 0)
                CloseLevelsAbove(tr, nTop);
            return;
        case VK_RIGHT:
            if (lv.bBar)
            {
                StepBar(tr, 1);
                return;
            }
            if (lv.nSel >= 0 && lv.items[static_cast<size_t>(lv.nSel)].hSub &&
                lv.items[static_cast<size_t>(lv.nSel)].Selectable())
                OpenSubmenu(tr, nTop, lv.nSel, true);
            else if (BarLevel(tr) == 0)
                StepBar(tr, 1);
            return;
        case VK_RETURN:
            Activate(tr, nTop, lv.nSel);
            return;
        case VK_ESCAPE:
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
    if (ch > 0x7F || ch < 0x20)
        return;
    const size_t nTop = tr.levels.size() - 1;
    cLevel& lv = tr.levels[nTop];
    const char want = static_cast<char>(std::toupper(static_cast<int>(ch)));
    std::vector<int> matches;
    for (size_t i = 0; i < lv.items.size(); ++i)
        if (lv.items[i].text.mnemonic == want && !(lv.items[i].uFlags & MF_SEPARATOR))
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
    auto next = std::upper_bound(matches.begin(), matches.end(), lv.nSel);
    Select(tr, nTop, next == matches.end() ? matches[0] : *next);
}

bool IsMouseMessage(UINT u)
{
    return u >= WM_MOUSEFIRST && u <= WM_MOUSELAST && u != WM_MOUSEWHEEL;
}

// Runs the loop until the tracker is done.
void Track(cTracker& tr)
{
    bool bIdleSent = false;
    while (!tr.bDone)
    {
        if (!IsWindow(tr.hOwner) || tr.levels.empty())
        {
            Cancel(tr);
            break;
        }
        if (tr.hCapture && GetCapture() != tr.hCapture)
            SetCapture(tr.hCapture);
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (tr.bNotify && !bIdleSent)
            {
                bIdleSent = true;
                SendMessageA(tr.hOwner, WM_ENTERIDLE, MSGF_MENU,
                             reinterpret_cast<LPARAM>(tr.levels.back().hWnd));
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
    explicit cLoopScope(cTracker& tr) : m_bOk(!t_pTracker)
    {
        if (m_bOk)
            t_pTracker = &tr;
    }
    ~cLoopScope()
    {
        if (m_bOk)
            t_pTracker = nullptr;
    }
    bool m_bOk;
};

void Finish(cTracker& tr, bool bPopup)
{
    if (tr.hCapture && GetCapture() == tr.hCapture)
        ReleaseCapture();
    CloseLevelsAbove(tr, 0);
    if (tr.bNotify && IsWindow(tr.hOwner))
    {
        SendMessageA(tr.hOwner, WM_MENUSELECT, static_cast<DWORD>(MAKELONG(0, 0xFFFF)), 0);
        SendMessageA(tr.hOwner, WM_EXITMENULOOP, bPopup ? TRUE : FALSE, 0);
    }
}

} // namespace

HFONT MenuFont()
{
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
    tr.hOwner = hOwner;
    tr.uFlags = uFlags;
    tr.bNotify = !(uFlags & TPM_NONOTIFY);
    if (tr.bNotify)
    {
        SendMessageA(hOwner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessageA(hOwner, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        SendMessageA(hOwner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), MAKELONG(0, 0));
    }
    cLevel lv;
    lv.hMenu = hMenu;
    lv.items = ViewItems(hMenu);
    if (!lv.items.empty() && IsWindow(hOwner))
    {
        SIZE sz = LayOut(lv);
        POINT at = PlacePopup(pt, sz, uFlags, nullptr);
        lv.hWnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPopupClass, "",
                                  WS_POPUP | WS_CLIPSIBLINGS, at.x, at.y, sz.cx, sz.cy,
                                  GetAncestor(hOwner, GA_ROOT), nullptr, nullptr, nullptr);
    }
    if (lv.hWnd)
    {
        tr.hCapture = lv.hWnd;
        tr.levels.push_back(std::move(lv));
        ShowWindow(tr.hCapture, SW_SHOWNOACTIVATE);
        UpdateWindow(tr.hCapture);
        SetCapture(tr.hCapture);
        Track(tr);
    }
    Finish(tr, true);
    return tr.uChosen;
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
    tr.hOwner = hWnd;
    tr.uFlags = TPM_LEFTALIGN;
    SendMessageA(hWnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessageA(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
    cLevel bar;
    bar.bBar = true;
    bar.hMenu = hMenu;
    bar.hWnd = hWnd;
    bar.items = ViewItems(hMenu);
    bar.rects = MenuBarItemRects(hWnd);
    if (bar.items.empty() || bar.rects.size() != bar.items.size())
    {
        Finish(tr, false);
        return 0;
    }
    tr.levels.push_back(std::move(bar));
    tr.hCapture = hWnd;
    SetCapture(hWnd);
    if (chMnemonic)
    {
        OnChar(tr, static_cast<unsigned char>(chMnemonic));
        if (tr.levels.size() == 1)
            tr.bDone = true; // no item of the bar has it
    }
    else if (nBarItem >= 0)
    {
        Select(tr, 0, nBarItem);
        OpenSubmenu(tr, 0, nBarItem, !bByMouse);
    }
    else
    {
        int first = -1;
        for (size_t i = 0; i < tr.levels[0].items.size() && first < 0; ++i)
            if (!(tr.levels[0].items[i].uFlags & MF_SEPARATOR))
                first = static_cast<int>(i);
        Select(tr, 0, first);
    }
    Track(tr);
    PaintMenuBar(hWnd, -1);
    Finish(tr, false);
    return tr.uChosen;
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
    if (t_pTracker)
    {
        SetLastError(1446L); // ERROR_POPUP_ALREADY_ACTIVE
        return FALSE;
    }
    UINT_PTR chosen = RunPopupMenu(hMenu, uFlags, POINT{x, y}, hWnd);
    if (uFlags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && !(uFlags & TPM_NONOTIFY) && IsWindow(hWnd))
        PostMessageA(hWnd, WM_COMMAND, static_cast<WPARAM>(chosen & 0xFFFF), 0);
    return TRUE;
}
