// The list box's keyboard and mouse: moving the caret, extending the selection from the anchor,
// toggling items, type-ahead, dragging, and the dropped list of a combo box following the mouse.
#include "user/listbox.h"
#include "user/list_common.h"

#include <algorithm>

namespace plat::listbox
{
namespace
{

// The extended selection as a press or a drag leaves it: the base flags, with the items from the
// anchor to i set to the range state; the caret on i.
void ExtendTo(HWND h, cListBox& lb, int i)
{
    const int a = Valid(lb, lb.nAnchor) ? lb.nAnchor : i;
    const int lo = std::min(a, i), hi = std::max(a, i);
    for (int k = 0; k < Count(lb); ++k)
        lb.items[size_t(k)].bSel =
            (k >= lo && k <= hi) ? lb.bRangeState : (size_t(k) < lb.base.size() && lb.base[size_t(k)]);
    lb.nCaret = i;
    EnsureVisible(h, lb, i);
    Redraw(h);
}

std::vector<bool> NoFlags(const cListBox& lb)
{
    return std::vector<bool>(lb.items.size(), false);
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
        lb.nCaret = i;
        EnsureVisible(h, lb, i);
        Redraw(h);
        return;
    }
    if (bShift)
    {
        if (!Valid(lb, lb.nAnchor))
            lb.nAnchor = Valid(lb, lb.nCaret) ? lb.nCaret : i;
        lb.base = bCtrl ? Snapshot(lb).flags : NoFlags(lb);
        lb.bRangeState = true;
        ExtendTo(h, lb, i);
        return;
    }
    lb.base = NoFlags(lb);
    lb.bRangeState = true;
    lb.nAnchor = i;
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
            to = (!bMulti && lb.nSel < 0) ? 0 : caret + 1;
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
            if (!bMulti || !Valid(lb, lb.nCaret))
                return true;
            const cSelState before = Snapshot(lb);
            cItem& it = lb.items[size_t(lb.nCaret)];
            if (!IsExtended(h) || bCtrl)
            {
                it.bSel = !it.bSel;
                lb.nAnchor = lb.nCaret;
            }
            else if (bShift)
                KeyMoveTo(h, lb, lb.nCaret, true, false);
            else
            {
                SetAllFlags(lb, false);
                it.bSel = true;
                lb.nAnchor = lb.nCaret;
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
    if (lb.items.empty())
        return -1;
    const int row = y >= 0 ? y / lb.nItemHeight : -1 - (-y - 1) / lb.nItemHeight;
    return std::clamp(lb.nTop + row, 0, Count(lb) - 1);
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
    lb.before = Snapshot(lb);
    if (i < 0)
        return;
    const bool bShift = (keys & MK_SHIFT) != 0, bCtrl = (keys & MK_CONTROL) != 0;
    if (!IsMulti(h))
        SelectSingle(h, lb, i);
    else if (!IsExtended(h))
    {
        lb.items[size_t(i)].bSel = !lb.items[size_t(i)].bSel;
        lb.nCaret = lb.nAnchor = i;
        EnsureVisible(h, lb, i);
        Redraw(h);
    }
    else
    {
        if (bCtrl)
        {
            lb.base = Snapshot(lb).flags;
            lb.bRangeState = bShift && Valid(lb, lb.nAnchor) ? lb.items[size_t(lb.nAnchor)].bSel
                                                             : !lb.items[size_t(i)].bSel;
        }
        else
        {
            lb.base = NoFlags(lb);
            lb.bRangeState = true;
        }
        if (!bShift || !Valid(lb, lb.nAnchor))
            lb.nAnchor = i;
        ExtendTo(h, lb, i);
    }
    lb.bTracking = true;
    SetCapture(h);
}

void Drag(HWND h, cListBox& lb, LPARAM lParam)
{
    const int y = GET_Y_LPARAM(lParam);
    // Above or below the list the view scrolls a line at a time.
    if (y < 0 && lb.nTop > 0)
        SetTop(h, lb, lb.nTop - 1);
    else if (y >= ClientHeight(h) && lb.nTop < MaxTop(h, lb))
        SetTop(h, lb, lb.nTop + 1);
    const int i = ItemAtY(lb, std::clamp(y, 0, std::max(0, ClientHeight(h) - 1)));
    if (i < 0)
        return;
    if (!IsMulti(h))
        SelectSingle(h, lb, i);
    else if (IsExtended(h) && i != lb.nCaret)
        ExtendTo(h, lb, i);
}

void EndTracking(HWND h, cListBox& lb, bool bCancel)
{
    if (!lb.bTracking)
        return;
    lb.bTracking = false;
    if (GetCapture() == h)
        ReleaseCapture();
    if (bCancel)
    {
        if (!(Snapshot(lb) == lb.before))
        {
            Restore(lb, lb.before);
            Redraw(h);
        }
        Notify(h, lb, LBN_SELCANCEL);
        return;
    }
    Changed(h, lb, lb.before);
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
                SendMessageA(lb.hCombo, kCbListCancel, 0, 0);
                return;
            }
            lb.bPressedInside = true;
            if (i >= 0)
                SelectSingle(h, lb, i);
            break;
        case WM_LBUTTONUP:
        {
            const bool bPick = bInside && i >= 0 && (lb.bPressedInside || lb.bComboButtonHeld);
            lb.bPressedInside = false;
            lb.bComboButtonHeld = false;
            if (bPick)
                SendMessageA(lb.hCombo, kCbListPicked, static_cast<WPARAM>(i), 0);
            break;
        }
        default:
            break;
    }
}

} // namespace plat::listbox
