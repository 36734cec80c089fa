// The list box control: single, extended (LBS_EXTENDEDSEL) and multiple (LBS_MULTIPLESEL)
// selection, a caret and an anchor, sorted or unsorted items with a value each, the keyboard and
// the mouse as on Windows, and the window's vertical scroll bar. The same procedure runs the list of
// a combo box ("ComboLBox"), which reports to its combo box instead of notifying a parent.
#include "user/listbox.h"
#include "user/control_support.h"
#include "user/dialog_draw.h"
#include "user/list_common.h"

#include "kernel/cp932.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace plat::listbox
{

DWORD Style(HWND h)
{
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
}

// In such a list the selection lives in the m_bSel flag of each item; otherwise it is the one
// index m_nSel.
bool IsMulti(HWND h)
{
    return (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool IsExtended(HWND h)
{
    return (Style(h) & LBS_EXTENDEDSEL) != 0;
}

// Signed, so that it can be compared with -1 and take part in subtractions that go below zero.
int Count(const cListBox& lb)
{
    return static_cast<int>(lb.m_vItems.size());
}

// Takes the full LONG_PTR, so a wide message parameter is checked before it is cut down to int. -1
// ("none") fails the test.
bool Valid(const cListBox& lb, LONG_PTR i)
{
    return i >= 0 && i < Count(lb);
}

int ClientHeight(HWND h)
{
    RECT rc;
    GetClientRect(h, &rc);
    return rc.bottom;
}

// The lines that fit whole, at least one.
int PageLines(HWND h, const cListBox& lb)
{
    // A client height of 10 with 16-pixel items gives 0 whole lines, which is raised to 1 so that
    // paging still moves. m_nItemHeight must not be 0 here; LB_SETITEMHEIGHT refuses that value
    // for this reason too.
    return std::max(1, ClientHeight(h) / lb.m_nItemHeight);
}

// The highest top index that still fills the page: 10 items with 4 whole lines give 6. It is 0
// when everything fits.
int MaxTop(HWND h, const cListBox& lb)
{
    return std::max(0, Count(lb) - PageLines(h, lb));
}

// Copies what a user action can change in the selection, so that Changed can compare the state
// before and after. Texts, item values and the top index are left out.
cSelState Snapshot(const cListBox& lb)
{
    cSelState s;
    s.m_vFlags.reserve(lb.m_vItems.size());
    for (const cItem& it : lb.m_vItems)
        s.m_vFlags.push_back(it.m_bSel);
    s.m_nSel = lb.m_nSel;
    s.m_nCaret = lb.m_nCaret;
    s.m_nAnchor = lb.m_nAnchor;
    return s;
}

void Restore(cListBox& lb, const cSelState& s)
{
    // Stops at the shorter of the two lists, since items may have been added or deleted after the
    // snapshot was taken.
    for (size_t i = 0; i < lb.m_vItems.size() && i < s.m_vFlags.size(); ++i)
        lb.m_vItems[i].m_bSel = s.m_vFlags[i];
    // A selected index past the end of the present list becomes "no selection".
    lb.m_nSel = Valid(lb, s.m_nSel) ? s.m_nSel : -1;
    lb.m_nCaret = s.m_nCaret;
    lb.m_nAnchor = s.m_nAnchor;
}

void Redraw(HWND h)
{
    // No erase is asked for, because PaintList fills the whole client area itself.
    InvalidateRect(h, nullptr, FALSE);
}

void UpdateScroll(HWND h, const cListBox& lb)
{
    if (!(Style(h) & WS_VSCROLL))
        return;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // The range is inclusive, so it ends at the last index. With 10 items and a page of 4 the bar
    // stops at 9 - 4 + 1 = 6, the same limit as MaxTop.
    si.nMax = std::max(0, Count(lb) - 1);
    si.nPage = static_cast<UINT>(PageLines(h, lb));
    si.nPos = lb.m_nTop;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
}

// Clamps the wanted top, so callers can pass results such as m_nTop - 1 or m_nTop + page without
// checking them.
void SetTop(HWND h, cListBox& lb, int top)
{
    top = std::clamp(top, 0, MaxTop(h, lb));
    if (top != lb.m_nTop)
    {
        lb.m_nTop = top;
        Redraw(h);
    }
    // Done even when the top stays the same, so that the bar again agrees with the list after a
    // request that was clamped.
    UpdateScroll(h, lb);
}

void EnsureVisible(HWND h, cListBox& lb, int i)
{
    if (!Valid(lb, i))
        return;
    // Scrolls by the least amount. With top 2 and 4 lines, items 2 to 5 show; item 7 then gives
    // top 7 - 4 + 1 = 4 and appears on the last line, while item 1 becomes the top line.
    const int lines = PageLines(h, lb);
    if (i < lb.m_nTop)
        SetTop(h, lb, i);
    else if (i >= lb.m_nTop + lines)
        SetTop(h, lb, i - lines + 1);
}

void Notify(HWND h, const cListBox& lb, WORD code)
{
    // The list of a combo box reports through the kCbList messages instead, so no LBN code leaves
    // it.
    if (lb.m_hCombo)
        return;
    // These codes depend on LBS_NOTIFY. Focus changes and LBN_ERRSPACE reach the parent without
    // that style.
    const bool bNeedsNotify = code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL;
    if (bNeedsNotify && !(Style(h) & LBS_NOTIFY))
        return;
    NotifyParent(h, code);
}

// After a user action: the parent hears of a changed selection or caret; a combo box of a new
// selection.
void Changed(HWND h, const cListBox& lb, const cSelState& before)
{
    if (lb.m_hCombo)
    {
        // Moves of the caret or anchor alone are not reported to the combo box.
        if (lb.m_nSel != before.m_nSel)
            SendMessageA(lb.m_hCombo, kCbListSelChanged, static_cast<WPARAM>(lb.m_nSel), 0);
        return;
    }
    // Takes a second full snapshot to compare, which also catches a flag changed on any item of a
    // multiple-selection list.
    if (!(Snapshot(lb) == before))
        Notify(h, lb, LBN_SELCHANGE);
}

// The caret as LB_GETCARETINDEX gives it: a single-selection list's selected item, when it has one.
int Caret(const cListBox& lb, bool bMulti)
{
    return !bMulti && lb.m_nSel >= 0 ? lb.m_nSel : lb.m_nCaret;
}

// Needed after anything MaxTop depends on has changed: the item count, the item height or the
// window height. With 4 lines and top 6, going from 10 items to 9 pulls the top back to 5.
void AfterCountChanged(HWND h, cListBox& lb)
{
    lb.m_nTop = std::clamp(lb.m_nTop, 0, MaxTop(h, lb));
    UpdateScroll(h, lb);
    Redraw(h);
}

// Returns the index of the new item, LB_ERR for a position outside the list, or LB_ERRSPACE. A
// sorted insert ignores the position given; -1 appends.
LRESULT Insert(HWND h, cListBox& lb, LONG_PTR at, LPCSTR text, bool bSorted)
{
    const std::string s = text ? text : "";
    const int n = Count(lb);
    int i;
    if (bSorted)
    {
        // After the items that sort before it or equal to it.
        auto pos = std::upper_bound(lb.m_vItems.begin(), lb.m_vItems.end(), s,
                                    [](const std::string& v, const cItem& it)
                                    { return lstrcmpiA(v.c_str(), it.m_strText.c_str()) < 0; });
        i = static_cast<int>(pos - lb.m_vItems.begin());
    }
    else if (at == -1)
        i = n;
    else if (at < 0 || at > n)
        return LB_ERR;
    else
        i = static_cast<int>(at);
    // The indices below are shifted after the insertion has succeeded, so running out of memory
    // leaves them matching the old items.
    try
    {
        lb.m_vItems.insert(lb.m_vItems.begin() + i, cItem{s, 0, false});
    }
    catch (const std::bad_alloc&)
    {
        Notify(h, lb, static_cast<WORD>(LBN_ERRSPACE));
        return LB_ERRSPACE;
    }
    // Indices at or after the new item move up to stay on the same item: with item 3 selected, an
    // insert at 3 makes it 4. A value of -1 is below every i and stays.
    if (lb.m_nSel >= i)
        ++lb.m_nSel;
    // In an empty list the caret is 0 without standing for an item. The first item inserted must
    // therefore find it at 0, not push it to 1.
    if (n > 0 && lb.m_nCaret >= i)
        ++lb.m_nCaret;
    if (lb.m_nAnchor >= i)
        ++lb.m_nAnchor;
    AfterCountChanged(h, lb);
    return i;
}

// The index must be valid; LB_DELETESTRING checks it before calling. Removing the selected item
// leaves no selection, and the parent is not notified.
void Remove(HWND h, cListBox& lb, int i)
{
    lb.m_vItems.erase(lb.m_vItems.begin() + i);
    if (lb.m_nSel == i)
        lb.m_nSel = -1;
    else if (lb.m_nSel > i)
        --lb.m_nSel;
    if (lb.m_nCaret > i)
        --lb.m_nCaret;
    // A caret on the removed item keeps its index and so passes to the item that follows. If the
    // last was removed there is none: with 3 items and caret 2, removing item 2 gives caret 1. An
    // emptied list gets 0.
    lb.m_nCaret = std::clamp(lb.m_nCaret, 0, std::max(0, Count(lb) - 1));
    if (lb.m_nAnchor == i)
        lb.m_nAnchor = -1;
    else if (lb.m_nAnchor > i)
        --lb.m_nAnchor;
    AfterCountChanged(h, lb);
}

// Searches in a circle, beginning after the given item and looking at that item last. With 5 items
// and after = 3 the order is 4, 0, 1, 2, 3. An invalid index such as -1 starts at item 0.
LRESULT Find(const cListBox& lb, LONG_PTR after, LPCSTR text, bool bExact)
{
    const int n = Count(lb);
    // Also keeps the remainder below from dividing by zero.
    if (n == 0)
        return LB_ERR;
    const std::string s = text ? text : "";
    const int start = Valid(lb, after) ? static_cast<int>(after) + 1 : 0;
    for (int k = 0; k < n; ++k)
    {
        const int i = (start + k) % n;
        const std::string& t = lb.m_vItems[size_t(i)].m_strText;
        if (bExact ? lstrcmpiA(t.c_str(), s.c_str()) == 0 : ListTextStartsWith(t, s))
            return i;
    }
    return LB_ERR;
}

// Selects one item of a single-selection list (-1: none); the caret follows.
void SelectSingle(HWND h, cListBox& lb, int i)
{
    // Selecting the same item again causes no repaint here, but it still brings the item back into
    // view below.
    if (i != lb.m_nSel)
    {
        lb.m_nSel = i;
        Redraw(h);
    }
    // Clearing the selection leaves the caret where it was, so the keyboard position is not lost.
    if (i >= 0)
    {
        lb.m_nCaret = i;
        EnsureVisible(h, lb, i);
    }
}

// Changes the flags alone; the caller has to redraw.
void SetAllFlags(cListBox& lb, bool bSel)
{
    for (cItem& it : lb.m_vItems)
        it.m_bSel = bSel;
}

} // namespace plat::listbox

namespace plat
{
namespace
{

using namespace listbox;

constexpr int kTextMargin = 2;

void ApplyFont(HWND h, cListBox& lb);

// Without LBS_NOINTEGRALHEIGHT the list is made as tall as its whole lines.
void FitIntegralHeight(HWND h, cListBox& lb)
{
    // SetWindowPos below sends WM_SIZE before it returns, and that handler calls this function
    // again. m_bSizing stops the nested call.
    if ((Style(h) & LBS_NOINTEGRALHEIGHT) || lb.m_bSizing)
        return;
    const int ch = ClientHeight(h);
    const int extra = ch % lb.m_nItemHeight;
    // A list no taller than one line is left alone. At a height of 10 with 16-pixel items the
    // remainder is 10, and cutting it off would leave nothing.
    if (extra == 0 || ch <= lb.m_nItemHeight)
        return;
    RECT rw;
    GetWindowRect(h, &rw);
    lb.m_bSizing = true;
    // The remainder comes off the outer height, so the borders keep their size. A client height of
    // 100 with 16-pixel items loses 4 pixels and shows 6 whole lines.
    SetWindowPos(h, nullptr, 0, 0, rw.right - rw.left, rw.bottom - rw.top - extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    lb.m_bSizing = false;
}

void ApplyFont(HWND h, cListBox& lb)
{
    // The new height must be set first, since both calls below calculate with it. It replaces a
    // height given earlier with LB_SETITEMHEIGHT.
    lb.m_nItemHeight = FontLineHeight(lb.m_hFont);
    FitIntegralHeight(h, lb);
    AfterCountChanged(h, lb);
}

void PaintList(HWND h, cListBox& lb, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    const bool bEnabled = IsWindowEnabled(h) != FALSE;
    HBRUSH bg = CtlColorBrush(h, hdc, WM_CTLCOLORLISTBOX);
    // SetTextColor returns the previous colour, which is the way to read it here. The 0 is not
    // drawn with, as each row sets its own colour before its text.
    const COLORREF parentText = SetTextColor(hdc, 0); // what the parent chose
    const COLORREF text = bEnabled ? parentText : GetSysColor(COLOR_GRAYTEXT);
    FillRect(hdc, &rc, bg);
    HGDIOBJ oldFont = SelectCtlFont(hdc, lb.m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    const bool bMulti = IsMulti(h);
    // Goes on until y passes the client area, so a last line that fits only in part is painted
    // too: 100 pixels with 16-pixel items give 7 rows.
    for (int i = lb.m_nTop, y = 0; i < Count(lb) && y < rc.bottom; ++i, y += lb.m_nItemHeight)
    {
        const cItem& it = lb.m_vItems[size_t(i)];
        RECT row{0, y, rc.right, y + lb.m_nItemHeight};
        const bool bSel = bMulti ? it.m_bSel : i == lb.m_nSel;
        // A disabled list shows its selected items in grey text without the highlight.
        if (bSel && bEnabled)
        {
            FillSysColor(hdc, row, COLOR_HIGHLIGHT);
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        else
            SetTextColor(hdc, text);
        RECT t{row.left + kTextMargin, row.top, row.right, row.bottom};
        // DT_NOPREFIX draws an ampersand as it stands instead of underlining the next letter.
        DrawTextA(hdc, it.m_strText.c_str(), static_cast<int>(it.m_strText.size()), &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (lb.m_bFocus && !lb.m_hCombo && i == Caret(lb, bMulti))
            DrawFocusFrame(hdc, row);
    }
    // An empty list has no caret item to frame, so the frame goes where the first line would be to
    // show the focus.
    if (lb.m_bFocus && !lb.m_hCombo && lb.m_vItems.empty())
        DrawFocusFrame(hdc, RECT{0, 0, rc.right, lb.m_nItemHeight});
    SelectObject(hdc, oldFont);
}

void Scroll(HWND h, cListBox& lb, WPARAM wParam)
{
    const int page = PageLines(h, lb);
    switch (LOWORD(wParam))
    {
        case SB_LINEUP:
            SetTop(h, lb, lb.m_nTop - 1);
            break;
        case SB_LINEDOWN:
            SetTop(h, lb, lb.m_nTop + 1);
            break;
        case SB_PAGEUP:
            SetTop(h, lb, lb.m_nTop - page);
            break;
        case SB_PAGEDOWN:
            SetTop(h, lb, lb.m_nTop + page);
            break;
        case SB_TOP:
            SetTop(h, lb, 0);
            break;
        case SB_BOTTOM:
            SetTop(h, lb, MaxTop(h, lb));
            break;
        // Handling both codes makes the list follow the thumb during the drag and settle where it
        // is released.
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetTop(h, lb, static_cast<int>(HIWORD(wParam)));
            break;
        default:
            break;
    }
}

// Serves both window classes; bComboList tells them apart. The state is allocated in WM_NCCREATE,
// kept in the window's extra bytes at offset 0 and freed in WM_NCDESTROY. Cases that break out of
// the switch go on to DefWindowProcA.
LRESULT ListProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, bool bComboList)
{
    cListBox* lb = CtlState<cListBox>(h);
    // Windows sends some messages before WM_NCCREATE, such as WM_GETMINMAXINFO, when there is no
    // state yet.
    if (!lb && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    const bool bMulti = lb && IsMulti(h);
    switch (msg)
    {
        case WM_NCCREATE:
        {
            auto* state = new cListBox;
            const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            if (bComboList && cs)
                state->m_hCombo = static_cast<HWND>(cs->lpCreateParams);
            // The height must be set before the first size message arrives, because the layout
            // code divides by it.
            state->m_nItemHeight = FontLineHeight(nullptr);
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(state));
            break;
        }
        case WM_CREATE:
            FitIntegralHeight(h, *lb);
            UpdateScroll(h, *lb);
            if (Style(h) & LBS_NOREDRAW)
                SendMessageA(h, WM_SETREDRAW, FALSE, 0);
            return 0;
        case WM_NCDESTROY:
            // The pointer is cleared before the state is freed, so a later message finds null and
            // takes the default path.
            SetWindowLongPtrA(h, 0, 0);
            delete lb;
            break;
        case WM_GETDLGCODE:
            // Tells the dialog manager to leave the arrow keys and typed characters to the list.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            lb->m_hFont = reinterpret_cast<HFONT>(wParam);
            ApplyFont(h, *lb);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(lb->m_hFont);
        case WM_SIZE:
            FitIntegralHeight(h, *lb);
            AfterCountChanged(h, *lb);
            return 0;
        case WM_SETREDRAW:
            // The default procedure does the actual switching of redraw. When it is turned on
            // again, the bar and the picture catch up with changes made in the meantime.
            DefWindowProcA(h, msg, wParam, lParam);
            if (wParam)
            {
                UpdateScroll(h, *lb);
                Redraw(h);
            }
            return 0;
        case WM_ENABLE:
            Redraw(h);
            return 0;
        case WM_ERASEBKGND:
            // Reports the background as erased; PaintList fills it, which avoids a flash between
            // erasing and drawing.
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { PaintList(h, *lb, hdc); });

        // ---- Items
        case LB_ADDSTRING:
            return Insert(h, *lb, -1, reinterpret_cast<LPCSTR>(lParam), (Style(h) & LBS_SORT) != 0);
        case LB_INSERTSTRING:
            // The position given counts even in a list with LBS_SORT, so this message can break
            // the sort order.
            return Insert(h, *lb, static_cast<LONG_PTR>(wParam), reinterpret_cast<LPCSTR>(lParam), false);
        case LB_DELETESTRING:
            if (!Valid(*lb, static_cast<LONG_PTR>(wParam)))
                return LB_ERR;
            Remove(h, *lb, static_cast<int>(wParam));
            return Count(*lb);
        case LB_RESETCONTENT:
            // Items, selection, caret, anchor and top are reset together, since the indices would
            // otherwise point at items that are gone. Font and item height stay.
            lb->m_vItems.clear();
            lb->m_nSel = -1;
            lb->m_nCaret = 0;
            lb->m_nAnchor = -1;
            lb->m_nTop = 0;
            AfterCountChanged(h, *lb);
            return 0;
        case LB_GETCOUNT:
            return Count(*lb);
        case LB_GETTEXT:
        {
            if (!Valid(*lb, static_cast<LONG_PTR>(wParam)))
                return LB_ERR;
            const std::string& t = lb->m_vItems[wParam].m_strText;
            // The caller's buffer must hold the text and its terminating null, one byte more than
            // LB_GETTEXTLEN returns.
            if (lParam)
                std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
            return static_cast<LRESULT>(t.size());
        }
        case LB_GETTEXTLEN:
            return Valid(*lb, static_cast<LONG_PTR>(wParam))
                       ? static_cast<LRESULT>(lb->m_vItems[wParam].m_strText.size())
                       : LB_ERR;
        case LB_GETITEMDATA:
            // LB_ERR is -1, so an item whose stored value is -1 looks the same as an invalid
            // index.
            return Valid(*lb, static_cast<LONG_PTR>(wParam)) ? lb->m_vItems[wParam].m_lData : LB_ERR;
        case LB_SETITEMDATA:
            if (static_cast<LONG_PTR>(wParam) == -1)
            {
                for (cItem& it : lb->m_vItems)
                    it.m_lData = lParam;
                return LB_OKAY;
            }
            if (!Valid(*lb, static_cast<LONG_PTR>(wParam)))
                return LB_ERR;
            lb->m_vItems[wParam].m_lData = lParam;
            return LB_OKAY;
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT:
            return Find(*lb, static_cast<LONG_PTR>(wParam), reinterpret_cast<LPCSTR>(lParam),
                        msg == LB_FINDSTRINGEXACT);
        case LB_SELECTSTRING:
        {
            const LRESULT at =
                Find(*lb, static_cast<LONG_PTR>(wParam), reinterpret_cast<LPCSTR>(lParam), false);
            if (at < 0)
                return LB_ERR;
            if (bMulti)
            {
                // The match becomes the sole selected item and takes both caret and anchor. As
                // with the single-selection branch, no notification is sent.
                SetAllFlags(*lb, false);
                lb->m_vItems[size_t(at)].m_bSel = true;
                lb->m_nCaret = lb->m_nAnchor = static_cast<int>(at);
                EnsureVisible(h, *lb, static_cast<int>(at));
                Redraw(h);
            }
            else
                SelectSingle(h, *lb, static_cast<int>(at));
            return at;
        }

        // ---- Selection, caret, anchor
        case LB_SETCURSEL:
        {
            if (bMulti)
                return LB_ERR;
            // The cast through int restores a -1 that was passed as an unsigned 32-bit value and
            // so arrives in a 64-bit parameter as 4294967295.
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(wParam));
            if (i == -1)
            {
                SelectSingle(h, *lb, -1);
                // Clearing the selection returns LB_ERR although it worked, as on Windows.
                return LB_ERR;
            }
            if (!Valid(*lb, i))
                return LB_ERR;
            SelectSingle(h, *lb, static_cast<int>(i));
            return i;
        }
        case LB_GETCURSEL:
            // A multiple-selection list answers with its caret item, whether or not that item is
            // selected.
            if (bMulti)
                return Valid(*lb, lb->m_nCaret) ? lb->m_nCaret : LB_ERR;
            return lb->m_nSel;
        case LB_SETSEL:
        {
            if (!bMulti)
                return LB_ERR;
            // Here the item is in lParam and the new state in wParam; -1 addresses all items.
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(lParam));
            if (i == -1)
            {
                SetAllFlags(*lb, wParam != 0);
                Redraw(h);
                return LB_OKAY;
            }
            if (!Valid(*lb, i))
                return LB_ERR;
            if (lb->m_vItems[size_t(i)].m_bSel != (wParam != 0))
            {
                lb->m_vItems[size_t(i)].m_bSel = wParam != 0;
                Redraw(h);
            }
            // Deselecting an item does not scroll to it. Caret and anchor stay put either way.
            if (wParam)
                EnsureVisible(h, *lb, static_cast<int>(i));
            return LB_OKAY;
        }
        case LB_GETSEL:
        {
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(wParam));
            if (!Valid(*lb, i))
                return LB_ERR;
            return bMulti ? (lb->m_vItems[size_t(i)].m_bSel ? 1 : 0) : (i == lb->m_nSel ? 1 : 0);
        }
        case LB_GETSELCOUNT:
            if (!bMulti)
                return LB_ERR;
            return std::count_if(lb->m_vItems.begin(), lb->m_vItems.end(),
                                 [](const cItem& it) { return it.m_bSel; });
        case LB_GETSELITEMS:
        {
            if (!bMulti)
                return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            LRESULT n = 0;
            // Writes indices in ascending order and stops after wParam entries. A null buffer ends
            // the loop at once and gives 0.
            for (int i = 0; i < Count(*lb) && n < static_cast<LRESULT>(wParam) && out; ++i)
                if (lb->m_vItems[size_t(i)].m_bSel)
                    out[n++] = i;
            return n;
        }
        case LB_SETCARETINDEX:
        {
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(wParam));
            // While a single-selection list has a selected item, Caret reports that item, so a
            // separate caret position is refused.
            if (!Valid(*lb, i) || (!bMulti && lb->m_nSel >= 0))
                return LB_ERR;
            lb->m_nCaret = static_cast<int>(i);
            EnsureVisible(h, *lb, static_cast<int>(i));
            Redraw(h);
            return LB_OKAY;
        }
        case LB_GETCARETINDEX:
            return Caret(*lb, bMulti);
        case LB_SETANCHORINDEX:
        {
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(wParam));
            if (!Valid(*lb, i))
                return LB_ERR;
            // No redraw follows, because the anchor is not drawn.
            lb->m_nAnchor = static_cast<int>(i);
            return LB_OKAY;
        }
        case LB_GETANCHORINDEX:
            return lb->m_nAnchor;

        // ---- Geometry
        case LB_SETTOPINDEX:
        {
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(wParam));
            // Index 0 is accepted for an empty list as well. A valid index near the end still
            // returns LB_OKAY but is clamped: 9 of 10 items with 4 lines gives top 6.
            if (!Valid(*lb, i) && !(i == 0 && lb->m_vItems.empty()))
                return LB_ERR;
            SetTop(h, *lb, static_cast<int>(i));
            return LB_OKAY;
        }
        case LB_GETTOPINDEX:
            return lb->m_nTop;
        case LB_GETITEMHEIGHT:
            return lb->m_nItemHeight;
        case LB_SETITEMHEIGHT:
        {
            const int height = LOWORD(lParam);
            // The lower bound protects the divisions by the item height.
            if (height < 1 || height > 255)
                return LB_ERR;
            lb->m_nItemHeight = height;
            FitIntegralHeight(h, *lb);
            AfterCountChanged(h, *lb);
            return LB_OKAY;
        }
        case LB_GETITEMRECT:
        {
            auto* r = reinterpret_cast<RECT*>(lParam);
            if (!r || !Valid(*lb, static_cast<LONG_PTR>(static_cast<int>(wParam))))
                return LB_ERR;
            RECT rc;
            GetClientRect(h, &rc);
            // Items scrolled off above get negative coordinates: with top 5 and 16-pixel items,
            // item 3 starts at -32.
            const int y = (static_cast<int>(wParam) - lb->m_nTop) * lb->m_nItemHeight;
            *r = RECT{0, y, rc.right, y + lb->m_nItemHeight};
            return LB_OKAY;
        }
        case LB_ITEMFROMPOINT:
        {
            const int y = GET_Y_LPARAM(lParam);
            const int i = ItemAtY(*lb, y);
            // A point below the row of the item found counts as outside. With top 0 and 16-pixel
            // items, item 2 ends at 48, so y = 60 sets the high word to 1.
            const bool bOutside =
                !InClient(h, lParam) || i < 0 || y >= (i - lb->m_nTop + 1) * lb->m_nItemHeight;
            return MAKELONG(std::max(i, 0), bOutside ? 1 : 0);
        }
        case WM_VSCROLL:
            Scroll(h, *lb, wParam);
            return 0;
        case WM_MOUSEWHEEL:
        {
            // Fine wheels send parts of a notch, which add up here. Three steps of 40 reach 120,
            // which is one notch or 3 lines; the remainder is kept for the next message. A
            // positive sum lowers the top index, which scrolls up.
            lb->m_nWheel += GET_WHEEL_DELTA_WPARAM(wParam);
            const int lines = lb->m_nWheel / WHEEL_DELTA * 3;
            lb->m_nWheel %= WHEEL_DELTA;
            if (lines)
                SetTop(h, *lb, lb->m_nTop - lines);
            return 0;
        }

        // ---- Focus, keys, mouse
        case WM_SETFOCUS:
            lb->m_bFocus = true;
            Redraw(h);
            Notify(h, *lb, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            lb->m_bFocus = false;
            // Forgets the first half of a double-byte character, so that it does not join with a
            // key typed after the focus returns.
            lb->m_cLead = 0;
            EndTracking(h, *lb, false);
            Redraw(h);
            Notify(h, *lb, LBN_KILLFOCUS);
            return 0;
        case WM_KEYDOWN:
            if (KeyDown(h, *lb, wParam))
                return 0;
            break;
        case WM_CHAR:
        {
            const char c = static_cast<char>(wParam & 0xFF);
            // A double-byte character arrives as two messages. The held byte is checked first,
            // because a second byte can itself lie in the lead byte range: 0x82 is held, then 0xA0
            // completes the character.
            if (lb->m_cLead)
            {
                const std::string ch{lb->m_cLead, c};
                lb->m_cLead = 0;
                TypeChar(h, *lb, ch);
                return 0;
            }
            if (IsCp932LeadByte(static_cast<unsigned char>(c)))
            {
                lb->m_cLead = c;
                return 0;
            }
            // The cast keeps bytes from 0x80 up from counting as negative where char is signed;
            // half-width katakana would otherwise be dropped. Space and control characters do not
            // start a search.
            if (static_cast<unsigned char>(c) > 0x20 && c != 0x7F)
                TypeChar(h, *lb, std::string(1, c));
            return 0;
        }
        case WM_MOUSEACTIVATE:
            // A click on a list that is a popup must not activate it, so the window that was
            // active stays so.
            if (bComboList && !(Style(h) & WS_CHILD))
                return MA_NOACTIVATE;
            break;
        case kLbComboTracking:
            lb->m_bComboTracking = wParam != 0;
            // The held flag is set just when tracking starts with the button down; closing clears
            // it whatever lParam says.
            lb->m_bComboButtonHeld = wParam && lParam;
            lb->m_bPressedInside = false;
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (lb->m_bComboTracking)
            {
                ComboMouse(h, *lb, msg, lParam);
                return 0;
            }
            // The list of a combo box does not keep the focus itself but hands it to the combo
            // box.
            SetFocus(lb->m_hCombo ? lb->m_hCombo : h);
            Press(h, *lb, wParam, lParam);
            // Press has run before this, so the selection is already up to date when the double
            // click is reported. A double click in an empty list is not reported.
            if (msg == WM_LBUTTONDBLCLK && !lb->m_vItems.empty())
            {
                if (lb->m_hCombo)
                    SendMessageA(lb->m_hCombo, kCbListDblClk, static_cast<WPARAM>(lb->m_nSel), 0);
                else
                    Notify(h, *lb, LBN_DBLCLK);
            }
            return 0;
        case WM_MOUSEMOVE:
            if (lb->m_bComboTracking)
                ComboMouse(h, *lb, msg, lParam);
            else if (lb->m_bTracking)
                Drag(h, *lb, lParam);
            return 0;
        case WM_LBUTTONUP:
            if (lb->m_bComboTracking)
                ComboMouse(h, *lb, msg, lParam);
            else
                EndTracking(h, *lb, false);
            return 0;
        case WM_CAPTURECHANGED:
            // Capture passing to this same window is not a loss, nor is a change while
            // m_bBarTracking is set.
            if (reinterpret_cast<HWND>(lParam) == h || lb->m_bBarTracking)
                return 0;
            if (lb->m_bComboTracking)
                SendMessageA(lb->m_hCombo, kCbListCancel, 0, 0);
            else
                EndTracking(h, *lb, true);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

LRESULT CALLBACK ListBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ListProc(h, msg, wParam, lParam, false);
}

LRESULT CALLBACK ComboLBoxProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return ListProc(h, msg, wParam, lParam, true);
}

void Register(const char* name, WNDPROC proc)
{
    // Without CS_DBLCLKS Windows would send a second WM_LBUTTONDOWN instead of WM_LBUTTONDBLCLK,
    // and double clicks would go unreported.
    RegisterControlClass(name, proc, CS_DBLCLKS | CS_PARENTDC);
}

} // namespace

void RegisterListBoxClass()
{
    Register("ListBox", &ListBoxProc);
}

void RegisterComboLBoxClass()
{
    Register("ComboLBox", &ComboLBoxProc);
}

} // namespace plat
