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

bool IsMulti(HWND h)
{
    return (Style(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool IsExtended(HWND h)
{
    return (Style(h) & LBS_EXTENDEDSEL) != 0;
}

int Count(const cListBox& lb)
{
    return static_cast<int>(lb.items.size());
}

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
    return std::max(1, ClientHeight(h) / lb.nItemHeight);
}

int MaxTop(HWND h, const cListBox& lb)
{
    return std::max(0, Count(lb) - PageLines(h, lb));
}

cSelState Snapshot(const cListBox& lb)
{
    cSelState s;
    s.flags.reserve(lb.items.size());
    for (const cItem& it : lb.items)
        s.flags.push_back(it.bSel);
    s.nSel = lb.nSel;
    s.nCaret = lb.nCaret;
    s.nAnchor = lb.nAnchor;
    return s;
}

void Restore(cListBox& lb, const cSelState& s)
{
    for (size_t i = 0; i < lb.items.size() && i < s.flags.size(); ++i)
        lb.items[i].bSel = s.flags[i];
    lb.nSel = Valid(lb, s.nSel) ? s.nSel : -1;
    lb.nCaret = s.nCaret;
    lb.nAnchor = s.nAnchor;
}

void Redraw(HWND h)
{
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
    si.nMax = std::max(0, Count(lb) - 1);
    si.nPage = static_cast<UINT>(PageLines(h, lb));
    si.nPos = lb.nTop;
    SetScrollInfo(h, SB_VERT, &si, TRUE);
}

void SetTop(HWND h, cListBox& lb, int top)
{
    top = std::clamp(top, 0, MaxTop(h, lb));
    if (top != lb.nTop)
    {
        lb.nTop = top;
        Redraw(h);
    }
    UpdateScroll(h, lb);
}

void EnsureVisible(HWND h, cListBox& lb, int i)
{
    if (!Valid(lb, i))
        return;
    const int lines = PageLines(h, lb);
    if (i < lb.nTop)
        SetTop(h, lb, i);
    else if (i >= lb.nTop + lines)
        SetTop(h, lb, i - lines + 1);
}

void Notify(HWND h, const cListBox& lb, WORD code)
{
    if (lb.hCombo)
        return;
    const bool bNeedsNotify = code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL;
    if (bNeedsNotify && !(Style(h) & LBS_NOTIFY))
        return;
    NotifyParent(h, code);
}

// After a user action: the parent hears of a changed selection or caret; a combo box of a new
// selection.
void Changed(HWND h, const cListBox& lb, const cSelState& before)
{
    if (lb.hCombo)
    {
        if (lb.nSel != before.nSel)
            SendMessageA(lb.hCombo, kCbListSelChanged, static_cast<WPARAM>(lb.nSel), 0);
        return;
    }
    if (!(Snapshot(lb) == before))
        Notify(h, lb, LBN_SELCHANGE);
}

// The caret as LB_GETCARETINDEX gives it: a single-selection list's selected item, when it has one.
int Caret(const cListBox& lb, bool bMulti)
{
    return !bMulti && lb.nSel >= 0 ? lb.nSel : lb.nCaret;
}

void AfterCountChanged(HWND h, cListBox& lb)
{
    lb.nTop = std::clamp(lb.nTop, 0, MaxTop(h, lb));
    UpdateScroll(h, lb);
    Redraw(h);
}

LRESULT Insert(HWND h, cListBox& lb, LONG_PTR at, LPCSTR text, bool bSorted)
{
    const std::string s = text ? text : "";
    const int n = Count(lb);
    int i;
    if (bSorted)
    {
        // After the items that sort before it or equal to it.
        auto pos = std::upper_bound(lb.items.begin(), lb.items.end(), s,
                                    [](const std::string& v, const cItem& it)
                                    { return lstrcmpiA(v.c_str(), it.text.c_str()) < 0; });
        i = static_cast<int>(pos - lb.items.begin());
    }
    else if (at == -1)
        i = n;
    else if (at < 0 || at > n)
        return LB_ERR;
    else
        i = static_cast<int>(at);
    try
    {
        lb.items.insert(lb.items.begin() + i, cItem{s, 0, false});
    }
    catch (const std::bad_alloc&)
    {
        Notify(h, lb, static_cast<WORD>(LBN_ERRSPACE));
        return LB_ERRSPACE;
    }
    if (lb.nSel >= i)
        ++lb.nSel;
    if (n > 0 && lb.nCaret >= i)
        ++lb.nCaret;
    if (lb.nAnchor >= i)
        ++lb.nAnchor;
    AfterCountChanged(h, lb);
    return i;
}

void Remove(HWND h, cListBox& lb, int i)
{
    lb.items.erase(lb.items.begin() + i);
    if (lb.nSel == i)
        lb.nSel = -1;
    else if (lb.nSel > i)
        --lb.nSel;
    if (lb.nCaret > i)
        --lb.nCaret;
    lb.nCaret = std::clamp(lb.nCaret, 0, std::max(0, Count(lb) - 1));
    if (lb.nAnchor == i)
        lb.nAnchor = -1;
    else if (lb.nAnchor > i)
        --lb.nAnchor;
    AfterCountChanged(h, lb);
}

LRESULT Find(const cListBox& lb, LONG_PTR after, LPCSTR text, bool bExact)
{
    const int n = Count(lb);
    if (n == 0)
        return LB_ERR;
    const std::string s = text ? text : "";
    const int start = Valid(lb, after) ? static_cast<int>(after) + 1 : 0;
    for (int k = 0; k < n; ++k)
    {
        const int i = (start + k) % n;
        const std::string& t = lb.items[size_t(i)].text;
        if (bExact ? lstrcmpiA(t.c_str(), s.c_str()) == 0 : ListTextStartsWith(t, s))
            return i;
    }
    return LB_ERR;
}

// Selects one item of a single-selection list (-1: none); the caret follows.
void SelectSingle(HWND h, cListBox& lb, int i)
{
    if (i != lb.nSel)
    {
        lb.nSel = i;
        Redraw(h);
    }
    if (i >= 0)
    {
        lb.nCaret = i;
        EnsureVisible(h, lb, i);
    }
}

void SetAllFlags(cListBox& lb, bool bSel)
{
    for (cItem& it : lb.items)
        it.bSel = bSel;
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
    if ((Style(h) & LBS_NOINTEGRALHEIGHT) || lb.bSizing)
        return;
    const int ch = ClientHeight(h);
    const int extra = ch % lb.nItemHeight;
    if (extra == 0 || ch <= lb.nItemHeight)
        return;
    RECT rw;
    GetWindowRect(h, &rw);
    lb.bSizing = true;
    SetWindowPos(h, nullptr, 0, 0, rw.right - rw.left, rw.bottom - rw.top - extra,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    lb.bSizing = false;
}

void ApplyFont(HWND h, cListBox& lb)
{
    lb.nItemHeight = FontLineHeight(lb.hFont);
    FitIntegralHeight(h, lb);
    AfterCountChanged(h, lb);
}

void Paint(HWND h, cListBox& lb, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    const bool bEnabled = IsWindowEnabled(h) != FALSE;
    HBRUSH bg = CtlColorBrush(h, hdc, WM_CTLCOLORLISTBOX);
    const COLORREF parentText = SetTextColor(hdc, 0); // what the parent chose
    const COLORREF text = bEnabled ? parentText : GetSysColor(COLOR_GRAYTEXT);
    FillRect(hdc, &rc, bg);
    HGDIOBJ oldFont = SelectCtlFont(hdc, lb.hFont);
    SetBkMode(hdc, TRANSPARENT);
    const bool bMulti = IsMulti(h);
    for (int i = lb.nTop, y = 0; i < Count(lb) && y < rc.bottom; ++i, y += lb.nItemHeight)
    {
        const cItem& it = lb.items[size_t(i)];
        RECT row{0, y, rc.right, y + lb.nItemHeight};
        const bool bSel = bMulti ? it.bSel : i == lb.nSel;
        if (bSel && bEnabled)
        {
            FillSysColor(hdc, row, COLOR_HIGHLIGHT);
            SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        else
            SetTextColor(hdc, text);
        RECT t{row.left + kTextMargin, row.top, row.right, row.bottom};
        DrawTextA(hdc, it.text.c_str(), static_cast<int>(it.text.size()), &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (lb.bFocus && !lb.hCombo && i == Caret(lb, bMulti))
            DrawFocusFrame(hdc, row);
    }
    if (lb.bFocus && !lb.hCombo && lb.items.empty())
        DrawFocusFrame(hdc, RECT{0, 0, rc.right, lb.nItemHeight});
    SelectObject(hdc, oldFont);
}

void Scroll(HWND h, cListBox& lb, WPARAM wParam)
{
    const int page = PageLines(h, lb);
    switch (LOWORD(wParam))
    {
        case SB_LINEUP:
            SetTop(h, lb, lb.nTop - 1);
            break;
        case SB_LINEDOWN:
            SetTop(h, lb, lb.nTop + 1);
            break;
        case SB_PAGEUP:
            SetTop(h, lb, lb.nTop - page);
            break;
        case SB_PAGEDOWN:
            SetTop(h, lb, lb.nTop + page);
            break;
        case SB_TOP:
            SetTop(h, lb, 0);
            break;
        case SB_BOTTOM:
            SetTop(h, lb, MaxTop(h, lb));
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            SetTop(h, lb, static_cast<int>(HIWORD(wParam)));
            break;
        default:
            break;
    }
}

LRESULT ListProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam, bool bComboList)
{
    cListBox* lb = CtlState<cListBox>(h);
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
                state->hCombo = static_cast<HWND>(cs->lpCreateParams);
            state->nItemHeight = FontLineHeight(nullptr);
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
            SetWindowLongPtrA(h, 0, 0);
            delete lb;
            break;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_SETFONT:
            lb->hFont = reinterpret_cast<HFONT>(wParam);
            ApplyFont(h, *lb);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(lb->hFont);
        case WM_SIZE:
            FitIntegralHeight(h, *lb);
            AfterCountChanged(h, *lb);
            return 0;
        case WM_SETREDRAW:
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
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { Paint(h, *lb, hdc); });

        // ---- Items
        case LB_ADDSTRING:
            return Insert(h, *lb, -1, reinterpret_cast<LPCSTR>(lParam), (Style(h) & LBS_SORT) != 0);
        case LB_INSERTSTRING:
            return Insert(h, *lb, static_cast<LONG_PTR>(wParam), reinterpret_cast<LPCSTR>(lParam), false);
        case LB_DELETESTRING:
            if (!Valid(*lb, static_cast<LONG_PTR>(wParam)))
                return LB_ERR;
            Remove(h, *lb, static_cast<int>(wParam));
            return Count(*lb);
        case LB_RESETCONTENT:
            lb->items.clear();
            lb->nSel = -1;
            lb->nCaret = 0;
            lb->nAnchor = -1;
            lb->nTop = 0;
            AfterCountChanged(h, *lb);
            return 0;
        case LB_GETCOUNT:
            return Count(*lb);
        case LB_GETTEXT:
        {
            if (!Valid(*lb, static_cast<LONG_PTR>(wParam)))
                return LB_ERR;
            const std::string& t = lb->items[wParam].text;
            if (lParam)
                std::memcpy(reinterpret_cast<char*>(lParam), t.c_str(), t.size() + 1);
            return static_cast<LRESULT>(t.size());
        }
        case LB_GETTEXTLEN:
            return Valid(*lb, static_cast<LONG_PTR>(wParam))
                       ? static_cast<LRESULT>(lb->items[wParam].text.size())
                       : LB_ERR;
        case LB_GETITEMDATA:
            return Valid(*lb, static_cast<LONG_PTR>(wParam)) ? lb->items[wParam].data : LB_ERR;
        case LB_SETITEMDATA:
            if (static_cast<LONG_PTR>(wParam) == -1)
            {
                for (cItem& it : lb->items)
                    it.data = lParam;
                return LB_OKAY;
            }
            if (!Valid(*lb, static_cast<LONG_PTR>(wParam)))
                return LB_ERR;
            lb->items[wParam].data = lParam;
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
                SetAllFlags(*lb, false);
                lb->items[size_t(at)].bSel = true;
                lb->nCaret = lb->nAnchor = static_cast<int>(at);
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
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(wParam));
            if (i == -1)
            {
                SelectSingle(h, *lb, -1);
                return LB_ERR;
            }
            if (!Valid(*lb, i))
                return LB_ERR;
            SelectSingle(h, *lb, static_cast<int>(i));
            return i;
        }
        case LB_GETCURSEL:
            if (bMulti)
                return Valid(*lb, lb->nCaret) ? lb->nCaret : LB_ERR;
            return lb->nSel;
        case LB_SETSEL:
        {
            if (!bMulti)
                return LB_ERR;
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(lParam));
            if (i == -1)
            {
                SetAllFlags(*lb, wParam != 0);
                Redraw(h);
                return LB_OKAY;
            }
            if (!Valid(*lb, i))
                return LB_ERR;
            if (lb->items[size_t(i)].bSel != (wParam != 0))
            {
                lb->items[size_t(i)].bSel = wParam != 0;
                Redraw(h);
            }
            if (wParam)
                EnsureVisible(h, *lb, static_cast<int>(i));
            return LB_OKAY;
        }
        case LB_GETSEL:
        {
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(wParam));
            if (!Valid(*lb, i))
                return LB_ERR;
            return bMulti ? (lb->items[size_t(i)].bSel ? 1 : 0) : (i == lb->nSel ? 1 : 0);
        }
        case LB_GETSELCOUNT:
            if (!bMulti)
                return LB_ERR;
            return std::count_if(lb->items.begin(), lb->items.end(), [](const cItem& it) { return it.bSel; });
        case LB_GETSELITEMS:
        {
            if (!bMulti)
                return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            LRESULT n = 0;
            for (int i = 0; i < Count(*lb) && n < static_cast<LRESULT>(wParam) && out; ++i)
                if (lb->items[size_t(i)].bSel)
                    out[n++] = i;
            return n;
        }
        case LB_SETCARETINDEX:
        {
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(wParam));
            if (!Valid(*lb, i) || (!bMulti && lb->nSel >= 0))
                return LB_ERR;
            lb->nCaret = static_cast<int>(i);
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
            lb->nAnchor = static_cast<int>(i);
            return LB_OKAY;
        }
        case LB_GETANCHORINDEX:
            return lb->nAnchor;

        // ---- Geometry
        case LB_SETTOPINDEX:
        {
            const LONG_PTR i = static_cast<LONG_PTR>(static_cast<int>(wParam));
            if (!Valid(*lb, i) && !(i == 0 && lb->items.empty()))
                return LB_ERR;
            SetTop(h, *lb, static_cast<int>(i));
            return LB_OKAY;
        }
        case LB_GETTOPINDEX:
            return lb->nTop;
        case LB_GETITEMHEIGHT:
            return lb->nItemHeight;
        case LB_SETITEMHEIGHT:
        {
            const int height = LOWORD(lParam);
            if (height < 1 || height > 255)
                return LB_ERR;
            lb->nItemHeight = height;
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
            const int y = (static_cast<int>(wParam) - lb->nTop) * lb->nItemHeight;
            *r = RECT{0, y, rc.right, y + lb->nItemHeight};
            return LB_OKAY;
        }
        case LB_ITEMFROMPOINT:
        {
            const int y = GET_Y_LPARAM(lParam);
            const int i = ItemAtY(*lb, y);
            const bool bOutside = !InClient(h, lParam) || i < 0 || y >= (i - lb->nTop + 1) * lb->nItemHeight;
            return MAKELONG(std::max(i, 0), bOutside ? 1 : 0);
        }
        case WM_VSCROLL:
            Scroll(h, *lb, wParam);
            return 0;
        case WM_MOUSEWHEEL:
        {
            lb->nWheel += GET_WHEEL_DELTA_WPARAM(wParam);
            const int lines = lb->nWheel / WHEEL_DELTA * 3;
            lb->nWheel %= WHEEL_DELTA;
            if (lines)
                SetTop(h, *lb, lb->nTop - lines);
            return 0;
        }

        // ---- Focus, keys, mouse
        case WM_SETFOCUS:
            lb->bFocus = true;
            Redraw(h);
            Notify(h, *lb, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            lb->bFocus = false;
            lb->cLead = 0;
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
            if (lb->cLead)
            {
                const std::string ch{lb->cLead, c};
                lb->cLead = 0;
                TypeChar(h, *lb, ch);
                return 0;
            }
            if (IsCp932LeadByte(static_cast<unsigned char>(c)))
            {
                lb->cLead = c;
                return 0;
            }
            if (static_cast<unsigned char>(c) > 0x20 && c != 0x7F)
                TypeChar(h, *lb, std::string(1, c));
            return 0;
        }
        case WM_MOUSEACTIVATE:
            if (bComboList && !(Style(h) & WS_CHILD))
                return MA_NOACTIVATE;
            break;
        case kLbComboTracking:
            lb->bComboTracking = wParam != 0;
            lb->bComboButtonHeld = wParam && lParam;
            lb->bPressedInside = false;
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (lb->bComboTracking)
            {
                ComboMouse(h, *lb, msg, lParam);
                return 0;
            }
            SetFocus(lb->hCombo ? lb->hCombo : h);
            Press(h, *lb, wParam, lParam);
            if (msg == WM_LBUTTONDBLCLK && !lb->items.empty())
            {
                if (lb->hCombo)
                    SendMessageA(lb->hCombo, kCbListDblClk, static_cast<WPARAM>(lb->nSel), 0);
                else
                    Notify(h, *lb, LBN_DBLCLK);
            }
            return 0;
        case WM_MOUSEMOVE:
            if (lb->bComboTracking)
                ComboMouse(h, *lb, msg, lParam);
            else if (lb->bTracking)
                Drag(h, *lb, lParam);
            return 0;
        case WM_LBUTTONUP:
            if (lb->bComboTracking)
                ComboMouse(h, *lb, msg, lParam);
            else
                EndTracking(h, *lb, false);
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) == h)
                return 0;
            if (lb->bComboTracking)
                SendMessageA(lb->hCombo, kCbListCancel, 0, 0);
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
