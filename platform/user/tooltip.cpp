// The tool tip control: a small popup with a tool's text that appears when the mouse has rested over
// the tool's rectangle for the initial delay, and hides when the mouse leaves it, on a click, on a
// key and after the automatic pop-down delay. Tools with TTF_SUBCLASS are watched through their
// window's own messages; other tools through TTM_RELAYEVENT.
#include "user/control_support.h"
#include "user/dialog_draw.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace plat
{
namespace
{

// Three timers carry a tip through its life. Mouse and key messages reach Relay from WatchProc,
// for subclassed tool windows, or from TTM_RELAYEVENT. Relay finds the tool under the mouse and
// starts the show and leave timers. ToolTipProc then handles their ticks: the show timer calls
// Show, which starts the pop timer, and the leave timer calls LeaveTool once the cursor has gone.
// The state is a cTip for each tip window and a cWatch for each subclassed tool window, so one
// tool window can serve several tips.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kLeaveTimer = 2; // checks that the mouse is still over the tool
constexpr UINT_PTR kPopTimer = 3;
constexpr UINT kLeaveCheckMs = 100;
constexpr int kPadX = 4, kPadY = 2;
// The window property that holds a tool window's cWatch. Finding it there tells WatchTip that the
// window is already subclassed.
constexpr const char* kWatchProp = "MgToolTipWatch";

// A tool is identified by the pair m_hWnd and m_uId, which is what FindTool compares.
struct cTool
{
    UINT m_uFlags = 0;
    HWND m_hWnd = nullptr;
    UINT_PTR m_uId = 0;
    // In client coordinates of m_hWnd; the right and bottom edges lie outside the tool.
    RECT m_rc{};
    HINSTANCE m_hInst = nullptr;
    // A copy taken when the tool is added or its text updated, so a resource string is loaded then
    // and not at each showing.
    std::string m_strText;
    LPARAM m_lParam = 0;
};

// Created in WM_NCCREATE and freed in WM_NCDESTROY. m_nCurrent is an index into m_vTools, so code
// that erases a tool must also correct the index.
struct cTip
{
    // Order counts: where rectangles of one window overlap, ToolAt picks the tool added first.
    std::vector<cTool> m_vTools;
    bool m_bActive = true;
    int m_nCurrent = -1; // the tool under the mouse
    bool m_bShown = false;
    bool m_bSuppressed =
        false; // hidden by a click, a key or the pop-down: stays so until the mouse leaves the tool
    bool m_bReshow = false; // the tip was up a moment ago: the next one comes sooner
    // With m_ptLast, tells a real move from a WM_MOUSEMOVE that Windows sends with the mouse at
    // rest. Such a message must not restart the wait for the tip.
    HWND m_hLastWindow = nullptr;
    POINT m_ptLast{-1, -1};
    HFONT m_hFont = nullptr;
};

// The tool windows that tips watch: one subclass a window, whatever the number of tips on it.
struct cWatch
{
    // The procedure WatchProc replaced; messages are passed on to it.
    WNDPROC m_pfnPrev = nullptr;
    // Holds each tip once, however many of its tools belong to the window.
    std::vector<HWND> m_vTips;
};

// Declared here because WatchProc calls both before their definitions.
void Relay(HWND hTip, cTip& t, const MSG& m);
void ForgetWindow(HWND hTip, cTip& t, HWND hTool);

// Filters both ways into Relay. There WM_MOUSEMOVE follows the mouse, and the other messages
// listed put the tip away.
bool IsRelayed(UINT msg)
{
    switch (msg)
    {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return true;
        default:
            return false;
    }
}

// Stands in for the tool window's own procedure: the tips see a message first, then the previous
// procedure gets it unchanged.
LRESULT CALLBACK WatchProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* w = reinterpret_cast<cWatch*>(GetPropA(h, kWatchProp));
    if (!w)
        return DefWindowProcA(h, msg, wParam, lParam);
    // Copied out because w may be gone by the time of the call below: it is deleted on
    // WM_NCDESTROY, and Unwatch may delete it if a tip is destroyed while relaying.
    const WNDPROC prev = w->m_pfnPrev;
    // The last message a window gets. The record is released here, and each tip drops its tools
    // for this window, so no tool keeps a dead handle.
    if (msg == WM_NCDESTROY)
    {
        RemovePropA(h, kWatchProp);
        const std::vector<HWND> tips = w->m_vTips;
        delete w;
        for (HWND tip : tips)
            if (cTip* t = CtlState<cTip>(tip))
                ForgetWindow(tip, *t, h);
        return CallWindowProcA(prev, h, msg, wParam, lParam);
    }
    if (IsRelayed(msg))
    {
        MSG m{};
        m.hwnd = h;
        m.message = msg;
        m.wParam = wParam;
        m.lParam = lParam;
        const std::vector<HWND> tips = w->m_vTips; // a tip may go away while it handles the message
        // The copied list may name a tip destroyed by an earlier turn of the loop, hence the
        // IsWindow check.
        for (HWND tip : tips)
            if (IsWindow(tip))
                if (cTip* t = CtlState<cTip>(tip))
                    Relay(tip, *t, m);
    }
    return CallWindowProcA(prev, h, msg, wParam, lParam);
}

// Makes sure the window is subclassed and the tip is on its list. On failure the property and the
// record are taken back and false is returned, so the caller can refuse the tool.
bool WatchTip(HWND hTool, HWND hTip)
{
    auto* w = reinterpret_cast<cWatch*>(GetPropA(hTool, kWatchProp));
    if (!w)
    {
        w = new cWatch;
        if (!SetPropA(hTool, kWatchProp, w))
        {
            delete w;
            return false;
        }
        w->m_pfnPrev = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hTool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc)));
        // A null previous procedure means the subclassing failed, as it does for a window of
        // another process.
        if (!w->m_pfnPrev)
        {
            RemovePropA(hTool, kWatchProp);
            delete w;
            return false;
        }
    }
    // A second tool on the same window must not add the tip again, or each message would be
    // relayed to it twice.
    if (std::find(w->m_vTips.begin(), w->m_vTips.end(), hTip) == w->m_vTips.end())
        w->m_vTips.push_back(hTip);
    return true;
}

// The tip no longer watches the window; the subclass goes when no tip needs it and nobody has
// subclassed the window after it.
void Unwatch(HWND hTool, HWND hTip)
{
    auto* w = reinterpret_cast<cWatch*>(GetPropA(hTool, kWatchProp));
    if (!w)
        return;
    w->m_vTips.erase(std::remove(w->m_vTips.begin(), w->m_vTips.end(), hTip), w->m_vTips.end());
    // If another subclass sits on top, it still calls WatchProc through its saved pointer. The
    // record then stays with an empty list and just passes messages on until WM_NCDESTROY.
    if (w->m_vTips.empty() && reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hTool, GWLP_WNDPROC)) == &WatchProc)
    {
        SetWindowLongPtrA(hTool, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(w->m_pfnPrev));
        RemovePropA(hTool, kWatchProp);
        delete w;
    }
}

// Asked after a tool has been erased: true while another subclassed tool of this tip still needs
// the window.
bool StillWatched(const cTip& t, HWND hTool)
{
    return std::any_of(t.m_vTools.begin(), t.m_vTools.end(),
                       [&](const cTool& tool)
                       { return tool.m_hWnd == hTool && (tool.m_uFlags & TTF_SUBCLASS); });
}

// The unit for the tip's other times too. With a double-click time of 500 ms, the first tip waits
// 500 ms, a following one 100 ms, and a tip stays up for 5000 ms.
UINT InitialDelay()
{
    return GetDoubleClickTime();
}

// Leaves m_nCurrent alone, so a tip hidden by a click or by time still knows which tool the mouse
// is on.
void Hide(HWND h, cTip& t)
{
    KillTimer(h, kPopTimer);
    if (!t.m_bShown)
        return;
    t.m_bShown = false;
    SetWindowPos(h, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The mouse left the tool (or the tool went away).
void LeaveTool(HWND h, cTip& t)
{
    // Has to come before Hide, which clears m_bShown.
    t.m_bReshow = t.m_bShown;
    Hide(h, t);
    KillTimer(h, kShowTimer);
    KillTimer(h, kLeaveTimer);
    t.m_nCurrent = -1;
    t.m_bSuppressed = false;
}

// The index of the first tool of the window that contains the client point, or -1. A rectangle
// 0,0,100,20 contains 99,19 but not 100,0.
int ToolAt(const cTip& t, HWND hWnd, POINT c)
{
    for (size_t i = 0; i < t.m_vTools.size(); ++i)
    {
        const cTool& tool = t.m_vTools[i];
        if (tool.m_hWnd == hWnd && c.x >= tool.m_rc.left && c.x < tool.m_rc.right && c.y >= tool.m_rc.top &&
            c.y < tool.m_rc.bottom)
            return static_cast<int>(i);
    }
    return -1;
}

// Whether the cursor is over the current tool now.
bool CursorOverCurrent(const cTip& t)
{
    if (t.m_nCurrent < 0)
        return false;
    const cTool& tool = t.m_vTools[static_cast<size_t>(t.m_nCurrent)];
    POINT pt;
    // The window under the cursor must be the tool window itself, so another window covering it,
    // or a child window in it, counts as leaving.
    if (!IsWindow(tool.m_hWnd) || !GetCursorPos(&pt) || WindowFromPoint(pt) != tool.m_hWnd)
        return false;
    ScreenToClient(tool.m_hWnd, &pt);
    // Comparing indexes, not just testing the rectangle, keeps the answer in step with Relay where
    // tools overlap.
    return ToolAt(t, tool.m_hWnd, pt) == t.m_nCurrent;
}

// Measures with the font PaintTip draws with; otherwise the window would not fit its text.
SIZE TextSize(HWND h, const cTip& t, const std::string& text)
{
    SIZE ext{0, 0};
    HDC hdc = GetDC(h);
    HGDIOBJ old = SelectCtlFont(hdc, t.m_hFont);
    GetTextExtentPoint32A(hdc, text.c_str(), static_cast<int>(text.size()), &ext);
    SelectObject(hdc, old);
    ReleaseDC(h, hdc);
    return ext;
}

// The tip below the cursor, kept on the screen; its border comes from WS_BORDER.
void Show(HWND h, cTip& t)
{
    // Needs a current tool. The WM_TIMER case makes sure of one by calling CursorOverCurrent
    // first.
    const cTool& tool = t.m_vTools[static_cast<size_t>(t.m_nCurrent)];
    if (tool.m_strText.empty())
        return;
    // Without TTS_ALWAYSTIP, the tip appears only if the tool's top-level window is the active
    // one.
    if (!(GetWindowLongA(h, GWL_STYLE) & TTS_ALWAYSTIP) &&
        GetActiveWindow() != GetAncestor(tool.m_hWnd, GA_ROOT))
        return;
    const SIZE ext = TextSize(h, t, tool.m_strText);
    // Padding on both sides plus one border pixel on each: text of 60 by 13 gives a window of 70
    // by 19.
    const int w = ext.cx + 2 * kPadX + 2, hgt = ext.cy + 2 * kPadY + 2;
    POINT pt;
    GetCursorPos(&pt);
    int x = pt.x, y = pt.y + GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
    // The outer max wins, so a tip wider than the screen starts at 0 and loses its right end.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - w));
    // At the bottom of the screen the tip flips above the cursor instead of sliding up, which
    // would put it under the cursor.
    if (y + hgt > GetSystemMetrics(SM_CYSCREEN))
        y = pt.y - hgt - 2;
    t.m_bShown = true;
    SetWindowPos(h, HWND_TOPMOST, x, y, w, hgt, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(h, nullptr, TRUE);
    SetTimer(h, kPopTimer, InitialDelay() * 10, nullptr);
}

// Follows the mouse from tool to tool. m.lParam is read as a point in client coordinates of
// m.hwnd.
void Relay(HWND hTip, cTip& t, const MSG& m)
{
    if (!t.m_bActive)
        return;
    if (m.message != WM_MOUSEMOVE)
    {
        // A click or a key puts the tip away until the mouse leaves the tool.
        Hide(hTip, t);
        KillTimer(hTip, kShowTimer);
        // m_nCurrent stays set, so further moves inside the same tool find no change of tool and
        // do not bring the tip back.
        if (t.m_nCurrent >= 0)
            t.m_bSuppressed = true;
        return;
    }
    const POINT c{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
    const int i = ToolAt(t, m.hwnd, c);
    // Worked out before the last window and point are overwritten below.
    const bool bMoved = m.hwnd != t.m_hLastWindow || c.x != t.m_ptLast.x || c.y != t.m_ptLast.y;
    t.m_hLastWindow = m.hwnd;
    t.m_ptLast = c;
    if (i != t.m_nCurrent)
    {
        // Read before LeaveTool, which overwrites m_bReshow. Either the old tool's tip is still
        // up, or it was up when the mouse left for a spot between tools.
        const bool bReshow = t.m_bShown || t.m_bReshow;
        LeaveTool(hTip, t);
        if (i < 0)
            return;
        t.m_nCurrent = i;
        SetTimer(hTip, kShowTimer, bReshow ? std::max<UINT>(InitialDelay() / 5, 10) : InitialDelay(),
                 nullptr);
        // Polling is needed because a mouse that jumps straight to another window sends no further
        // move to the tool window.
        SetTimer(hTip, kLeaveTimer, kLeaveCheckMs, nullptr);
    }
    else if (i >= 0 && !t.m_bShown && !t.m_bSuppressed && bMoved)
    {
        // The tip waits for the mouse to rest.
        SetTimer(hTip, kShowTimer, InitialDelay(), nullptr);
    }
}

// Drops the tools of a destroyed window and finds the current tool's new index.
void ForgetWindow(HWND hTip, cTip& t, HWND hTool)
{
    if (t.m_nCurrent >= 0 && t.m_vTools[static_cast<size_t>(t.m_nCurrent)].m_hWnd == hTool)
        LeaveTool(hTip, t);
    // Read after LeaveTool, so it is -1 if the current tool belonged to the window.
    const int current = t.m_nCurrent;
    // Only the id and the handle copied from keep are used after the erase, since erasing shifts
    // the elements it points into.
    const cTool* keep = current >= 0 ? &t.m_vTools[static_cast<size_t>(current)] : nullptr;
    const UINT_PTR keepId = keep ? keep->m_uId : 0;
    const HWND keepWnd = keep ? keep->m_hWnd : nullptr;
    t.m_vTools.erase(std::remove_if(t.m_vTools.begin(), t.m_vTools.end(),
                                    [&](const cTool& x) { return x.m_hWnd == hTool; }),
                     t.m_vTools.end());
    // With tools 0 and 1 on the destroyed window and tool 2 current, the current index becomes 0.
    if (current >= 0)
        for (size_t k = 0; k < t.m_vTools.size(); ++k)
            if (t.m_vTools[k].m_hWnd == keepWnd && t.m_vTools[k].m_uId == keepId)
                t.m_nCurrent = static_cast<int>(k);
    // Windows can give the same handle value to a new window, which must not pass for the old one.
    if (t.m_hLastWindow == hTool)
        t.m_hLastWindow = nullptr;
}

// Takes two structure sizes and refuses null. Callers check this before they read other fields.
bool SizeAccepted(const TOOLINFOA* p)
{
    return p && (p->cbSize == TTTOOLINFOA_SIZE32 || p->cbSize == sizeof(TOOLINFOA));
}

// Reads p without a check, so callers test SizeAccepted first.
int FindTool(const cTip& t, const TOOLINFOA* p)
{
    for (size_t i = 0; i < t.m_vTools.size(); ++i)
        if (t.m_vTools[i].m_hWnd == p->hwnd && t.m_vTools[i].m_uId == p->uId)
            return static_cast<int>(i);
    return -1;
}

// The text a TOOLINFOA names: a string, a string resource number of hinst, or none. (LPSTR) -1 asks
// the owner for the text on Windows; that request is not made here, and the tool has no text.
std::string TextOf(const TOOLINFOA* p)
{
    if (!p->lpszText || p->lpszText == reinterpret_cast<LPSTR>(static_cast<INT_PTR>(-1)))
        return {};
    // A pointer value below 65536 is not an address but a string resource number.
    if (IS_INTRESOURCE(p->lpszText))
    {
        // A longer resource string is cut to 1023 characters.
        char buf[1024];
        const int n = LoadStringA(p->hinst, static_cast<UINT>(reinterpret_cast<UINT_PTR>(p->lpszText)), buf,
                                  sizeof buf);
        return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
    }
    return p->lpszText;
}

void PaintTip(HWND h, cTip& t, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    FillSysColor(hdc, rc, COLOR_INFOBK);
    // A paint may arrive when no tool is current; then only the background is drawn.
    if (t.m_nCurrent < 0)
        return;
    HGDIOBJ old = SelectCtlFont(hdc, t.m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(COLOR_INFOTEXT));
    const std::string& text = t.m_vTools[static_cast<size_t>(t.m_nCurrent)].m_strText;
    RECT tr{rc.left + kPadX, rc.top + kPadY, rc.right, rc.bottom};
    // One line and no prefix handling, to match TextSize, which measures an ampersand as an
    // ordinary character.
    DrawTextA(hdc, text.c_str(), static_cast<int>(text.size()), &tr,
              DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, old);
}

LRESULT CALLBACK ToolTipProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cTip* t = CtlState<cTip>(h);
    // Some messages come before WM_NCCREATE has made the state, and some may come after
    // WM_NCDESTROY has cleared it.
    if (!t && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    switch (msg)
    {
        case WM_NCCREATE:
        {
            // Always a bordered popup over other windows, whatever style it was created with.
            const LONG style = GetWindowLongA(h, GWL_STYLE);
            SetWindowLongA(h, GWL_STYLE,
                           static_cast<LONG>((style & ~(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) | WS_POPUP |
                                             WS_BORDER));
            SetWindowLongA(h, GWL_EXSTYLE,
                           GetWindowLongA(h, GWL_EXSTYLE) | WS_EX_TOOLWINDOW | WS_EX_TOPMOST |
                               WS_EX_NOACTIVATE);
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(new cTip));
            break;
        }
        case WM_DESTROY:
        {
            KillTimer(h, kShowTimer);
            KillTimer(h, kLeaveTimer);
            KillTimer(h, kPopTimer);
            // The windows are collected before the tool list is cleared, each one once.
            std::vector<HWND> watched;
            for (const cTool& tool : t->m_vTools)
                if ((tool.m_uFlags & TTF_SUBCLASS) &&
                    std::find(watched.begin(), watched.end(), tool.m_hWnd) == watched.end())
                    watched.push_back(tool.m_hWnd);
            t->m_vTools.clear();
            t->m_nCurrent = -1;
            for (HWND w : watched)
                if (IsWindow(w))
                    Unwatch(w, h);
            break;
        }
        case WM_NCDESTROY:
            // Cleared before the delete, so a later message finds no state and goes to
            // DefWindowProcA.
            SetWindowLongPtrA(h, 0, 0);
            delete t;
            break;
        case TTM_ADDTOOLA:
        {
            const auto* p = reinterpret_cast<const TOOLINFOA*>(lParam);
            if (!SizeAccepted(p) || !IsWindow(p->hwnd))
                return FALSE;
            // Done before the tool is stored, so a failure leaves the tool list as it was.
            if ((p->uFlags & TTF_SUBCLASS) && !WatchTip(p->hwnd, h))
                return FALSE;
            cTool tool;
            tool.m_uFlags = p->uFlags;
            tool.m_hWnd = p->hwnd;
            tool.m_uId = p->uId;
            tool.m_rc = p->rect;
            tool.m_hInst = p->hinst;
            tool.m_strText = TextOf(p);
            // The shorter structure size may end before lParam, so the field is read only from the
            // full one.
            if (p->cbSize == sizeof(TOOLINFOA))
                tool.m_lParam = p->lParam;
            t->m_vTools.push_back(std::move(tool));
            return TRUE;
        }
        case TTM_DELTOOLA:
        {
            const auto* p = reinterpret_cast<const TOOLINFOA*>(lParam);
            const int i = SizeAccepted(p) ? FindTool(*t, p) : -1;
            if (i < 0)
                return 0;
            // The index is put right before the erase: deleting tool 1 while tool 3 is current
            // makes the current index 2.
            if (i == t->m_nCurrent)
                LeaveTool(h, *t);
            else if (t->m_nCurrent > i)
                --t->m_nCurrent;
            // Kept for Unwatch, because the tool itself is gone after the erase.
            const HWND hTool = t->m_vTools[static_cast<size_t>(i)].m_hWnd;
            t->m_vTools.erase(t->m_vTools.begin() + i);
            if (!StillWatched(*t, hTool))
                Unwatch(hTool, h);
            return 0;
        }
        case TTM_UPDATETIPTEXTA:
        {
            const auto* p = reinterpret_cast<const TOOLINFOA*>(lParam);
            const int i = SizeAccepted(p) ? FindTool(*t, p) : -1;
            if (i < 0)
                return 0;
            t->m_vTools[static_cast<size_t>(i)].m_strText = TextOf(p);
            // Only a visible tip needs a new size now; otherwise Show measures the text when its
            // time comes.
            if (i == t->m_nCurrent && t->m_bShown)
            {
                if (t->m_vTools[static_cast<size_t>(i)].m_strText.empty())
                {
                    Hide(h, *t);
                    return 0;
                }
                const SIZE ext = TextSize(h, *t, t->m_vTools[static_cast<size_t>(i)].m_strText);
                // Same size formula as in Show; the two must be changed together. The position
                // stays.
                SetWindowPos(h, nullptr, 0, 0, ext.cx + 2 * kPadX + 2, ext.cy + 2 * kPadY + 2,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                InvalidateRect(h, nullptr, TRUE);
            }
            return 0;
        }
        case TTM_GETTEXTA:
        {
            auto* p = reinterpret_cast<TOOLINFOA*>(lParam);
            const int i = SizeAccepted(p) ? FindTool(*t, p) : -1;
            if (!p || !p->lpszText)
                return 0;
            // wParam is the buffer size with the terminator. Zero is taken as 80, so cap - 1
            // cannot wrap. A size of 5 with the text Hello copies Hell and returns 4.
            const size_t cap = wParam ? wParam : 80;
            const std::string text = i >= 0 ? t->m_vTools[static_cast<size_t>(i)].m_strText : std::string();
            const size_t n = std::min(text.size(), cap - 1);
            std::memcpy(p->lpszText, text.data(), n);
            p->lpszText[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case TTM_GETTOOLCOUNT:
            return static_cast<LRESULT>(t->m_vTools.size());
        case TTM_ACTIVATE:
            t->m_bActive = wParam != 0;
            if (!t->m_bActive)
            {
                LeaveTool(h, *t);
                // LeaveTool may just have set this; after a deactivation the next tip waits the
                // full delay.
                t->m_bReshow = false;
            }
            return 0;
        case TTM_RELAYEVENT:
            if (const auto* m = reinterpret_cast<const MSG*>(lParam); m && IsRelayed(m->message))
                Relay(h, *t, *m);
            return 0;
        case WM_TIMER:
            if (wParam == kShowTimer)
            {
                // Windows timers repeat, so the show timer is stopped at its first tick.
                KillTimer(h, kShowTimer);
                // A tick already queued can still arrive after KillTimer, so the state is checked
                // again.
                if (!t->m_bActive || t->m_bSuppressed || t->m_bShown)
                    return 0;
                if (CursorOverCurrent(*t))
                    Show(h, *t);
                else
                    LeaveTool(h, *t);
                return 0;
            }
            if (wParam == kLeaveTimer)
            {
                if (!CursorOverCurrent(*t))
                {
                    LeaveTool(h, *t);
                    // Some time away from every tool, and the next tip waits the whole delay again.
                    t->m_bReshow = false;
                }
                return 0;
            }
            if (wParam == kPopTimer)
            {
                Hide(h, *t);
                // The tool stays current and the leave timer keeps running; once the cursor is
                // gone, LeaveTool lifts the suppression.
                t->m_bSuppressed = true;
                return 0;
            }
            break;
        case WM_SETFONT:
            // The font is borrowed: the tip does not delete it.
            t->m_hFont = reinterpret_cast<HFONT>(wParam);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(t->m_hFont);
        case WM_NCHITTEST:
            // Lets the mouse through to the window of the same thread beneath the tip.
            return HTTRANSPARENT;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            // PaintTip fills the whole client area itself, so erasing first would only add
            // flicker.
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { PaintTip(h, *t, hdc); });
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

} // namespace

// Has to run before the first tool tip window is created.
void RegisterToolTipClass()
{
    RegisterControlClass(TOOLTIPS_CLASS, &ToolTipProc, CS_DBLCLKS);
}

} // namespace plat
