// The list box's keyboard and mouse: moving the caret, extending the selection from the anchor,
// toggling items, type-ahead, dragging, and the dropped list of a combo box following the mouse.
#include "user/listbox.h"
#include "user/list_common.h"
#include "user/scroll_bar.h"

#include <algorithm>

namespace plat::listbox
{
namespace
{

// The extended selection as a press or a drag leaves it: the base flags, with the items from the
// anchor to i set to the range state; the caret on i.
void ExtendTo(HWND h, cListBox& lb, int i)
{
    const int a = Valid(lb, lb.m_nAnchor) ? lb.m_nAnchor : i;
    const int lo = std::min(a, i), hi = std::max(a, i);
    for (int k = 0; k < Count(lb); ++k)
        lb.m_vItems[size_t(k)].m_bSel = (k >= lo && k <= hi)
                                            ? lb.m_bRangeState
                                            : (size_t(k) < lb.m_vBase.size() && lb.m_vBase[size_t(k)]);
    lb.m_nCaret = i;
    EnsureVisible(h, lb, i);
    Redraw(h);
}

std::vector<bool> NoFlags(const cListBox& lb)
{
    return std::vector<bool>(lb.m_vItems.size(), false);
}

// Moves to item i by keyboard; Shift extends from the anchor, Ctrl moves only the caret (extended
// selection). A multiple-selection list moves only its caret.
void KeyMoveTo(HWND h, cListBox& lb, int i, bool bShift, bool bCtrl)
{
    if (!IsMulti(h))
    {
        SelectSingle(h, lb, i);
        return;
    }
    if (!IsExtended(h) || (bCtrl && !bShift))
    {
        lb.m_nCaret = i;
        EnsureVisible(h, lb, i);
        Redraw(h);
        return;
    }
    if (bShift)
    {
        if (!Valid(lb, lb.m_nAnchor))
            lb.m_nAnchor = Valid(lb, lb.m_nCaret) ? lb.m_nCaret : i;
        lb.m_vBase = bCtrl ? Snapshot(lb).m_vFlags : NoFlags(lb);
        lb.m_bRangeState = true;
        ExtendTo(h, lb, i);
        return;
    }
    lb.m_vBase = NoFlags(lb);
    lb.m_bRangeState = true;
    lb.m_nAnchor = i;
    ExtendTo(h, lb, i);
}

} // namespace

bool KeyDown(HWND h, cListBox& lb, WPARAM vk)
{
    const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const int n = Count(lb);
    const bool bMulti = IsMulti(h);
    const int caret = Caret(lb, bMulti);
    const int page = std::max(1, PageLines(h, lb) - 1);
    int to;
    switch (vk)
    {
        case VK_UP:
        case VK_LEFT:
            to = caret - 1;
            break;
        case VK_DOWN:
        case VK_RIGHT:
            to = (!bMulti && lb.m_nSel < 0) ? 0 : caret + 1;
            break;
        case VK_PRIOR:
            to = caret - page;
            break;
        case VK_NEXT:
            to = caret + page;
            break;
        case VK_HOME:
            to = 0;
            break;
        case VK_END:
            to = n - 1;
            break;
        case VK_SPACE:
        {
            if (!bMulti || !Valid(lb, lb.m_nCaret))
                return true;
            const cSelState before = Snapshot(lb);
            cItem& it = lb.m_vItems[size_t(lb.m_nCaret)];
            if (!IsExtended(h) || bCtrl)
            {
                it.m_bSel = !it.m_bSel;
                lb.m_nAnchor = lb.m_nCaret;
            }
            else if (bShift)
                KeyMoveTo(h, lb, lb.m_nCaret, true, false);
            else
            {
                SetAllFlags(lb, false);
                it.m_bSel = true;
                lb.m_nAnchor = lb.m_nCaret;
            }
            Redraw(h);
            Changed(h, lb, before);
            return true;
        }
        default:
            return false;
    }
    if (n == 0)
        return true;
    const cSelState before = Snapshot(lb);
    KeyMoveTo(h, lb, std::clamp(to, 0, n - 1), bShift, bCtrl);
    Changed(h, lb, before);
    return true;
}

// A typed character moves to the next item that starts with it.
void TypeChar(HWND h, cListBox& lb, const std::string& ch)
{
    const LRESULT at = Find(lb, Caret(lb, IsMulti(h)), ch.c_str(), false);
    if (at < 0)
        return;
    const cSelState before = Snapshot(lb);
    KeyMoveTo(h, lb, static_cast<int>(at), false, false);
    Changed(h, lb, before);
}

// The item under a client y, clamped to the items (-1 when there are none).
int ItemAtY(const cListBox& lb, int y)
{
    if (lb.m_vItems.empty())
        return -1;
    const int row = y >= 0 ? y / lb.m_nItemHeight : -1 - (-y - 1) / lb.m_nItemHeight;
    return std::clamp(lb.m_nTop + row, 0, Count(lb) - 1);
}

bool InClient(HWND h, LPARAM lParam)
{
    RECT rc;
    GetClientRect(h, &rc);
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    return x >= 0 && y >= 0 && x < rc.right && y < rc.bottom;
}

// A press of the left button in a list box of its own (not a combo box's dropped list).
void Press(HWND h, cListBox& lb, WPARAM keys, LPARAM lParam)
{
    const int i = ItemAtY(lb, GET_Y_LPARAM(lParam));
    lb.m_Before = Snapshot(lb);
    if (i < 0)
        return;
    const bool bShift = (keys & MK_SHIFT) != 0, bCtrl = (keys & MK_CONTROL) != 0;
    if (!IsMulti(h))
        SelectSingle(h, lb, i);
    else if (!IsExtended(h))
    {
        lb.m_vItems[size_t(i)].m_bSel = !lb.m_vItems[size_t(i)].m_bSel;
        lb.m_nCaret = lb.m_nAnchor = i;
        EnsureVisible(h, lb, i);
        Redraw(h);
    }
    else
    {
        if (bCtrl)
        {
            lb.m_vBase = Snapshot(lb).m_vFlags;
            lb.m_bRangeState = bShift && Valid(lb, lb.m_nAnchor) ? lb.m_vItems[size_t(lb.m_nAnchor)].m_bSel
                                                                 : !lb.m_vItems[size_t(i)].m_bSel;
        }
        else
        {
            lb.m_vBase = NoFlags(lb);
            lb.m_bRangeState = true;
        }
        if (!bShift || !Valid(lb, lb.m_nAnchor))
            lb.m_nAnchor = i;
        ExtendTo(h, lb, i);
    }
    lb.m_bTracking = true;
    SetCapture(h);
}

void Drag(HWND h, cListBox& lb, LPARAM lParam)
{
    const int y = GET_Y_LPARAM(lParam);
    // Above or below the list the view scrolls a line at a time.
    if (y < 0 && lb.m_nTop > 0)
        SetTop(h, lb, lb.m_nTop - 1);
    else if (y >= ClientHeight(h) && lb.m_nTop < MaxTop(h, lb))
        SetTop(h, lb, lb.m_nTop + 1);
    const int i = ItemAtY(lb, std::clamp(y, 0, std::max(0, ClientHeight(h) - 1)));
    if (i < 0)
        return;
    if (!IsMulti(h))
        SelectSingle(h, lb, i);
    else if (IsExtended(h) && i != lb.m_nCaret)
        ExtendTo(h, lb, i);
}

void EndTracking(HWND h, cListBox& lb, bool bCancel)
{
    if (!lb.m_bTracking)
        return;
    lb.m_bTracking = false;
    if (GetCapture() == h)
        ReleaseCapture();
    if (bCancel)
    {
        if (!(Snapshot(lb) == lb.m_Before))
        {
            Restore(lb, lb.m_Before);
            Redraw(h);
        }
        Notify(h, lb, LBN_SELCANCEL);
        return;
    }
    Changed(h, lb, lb.m_Before);
}

// The dropped list of a combo box follows the mouse and reports the item the button is released on.
void ComboMouse(HWND h, cListBox& lb, UINT msg, LPARAM lParam)
{
    const bool bInside = InClient(h, lParam);
    const int i = bInside ? ItemAtY(lb, GET_Y_LPARAM(lParam)) : -1;
    switch (msg)
    {
        case WM_MOUSEMOVE:
            if (i >= 0)
                SelectSingle(h, lb, i);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (!bInside)
            {
                // The list's own scroll bar scrolls it and leaves it dropped: the only way to reach
                // the lines below the first page with the mouse. Any other place closes it.
                POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                ClientToScreen(h, &pt);
                if (SendMessageA(h, WM_NCHITTEST, 0, static_cast<LPARAM>(MAKELONG(pt.x, pt.y))) == HTVSCROLL)
                {
                    lb.m_bBarTracking = true;
                    TrackWindowScrollBar(h, HTVSCROLL, pt);
                    lb.m_bBarTracking = false;
                    if (IsWindow(h) && lb.m_bComboTracking)
                        SetCapture(h);
                    return;
                }
                SendMessageA(lb.m_hCombo, kCbListCancel, 0, 0);
                return;
            }
            lb.m_bPressedInside = true;
            if (i >= 0)
                SelectSingle(h, lb, i);
            break;
        case WM_LBUTTONUP:
        {
            const bool bPick = bInside && i >= 0 && (lb.m_bPressedInside || lb.m_bComboButtonHeld);
            lb.m_bPressedInside = false;
            lb.m_bComboButtonHeld = false;
            if (bPick)
                SendMessageA(lb.m_hCombo, kCbListPicked, static_cast<WPARAM>(i), 0);
            break;
        }
        default:
            break;
    }
}

} // namespace plat::listbox
