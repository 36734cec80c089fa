// The combo box control: a selection field over a list. CBS_DROPDOWNLIST shows the selected item in
// the field; CBS_DROPDOWN has an edit control there; CBS_SIMPLE shows its list under the edit all the
// time. The items live in the list ("ComboLBox", listbox.cpp), which tells the combo box what the
// user did with it; the combo box keeps the selection that was last chosen while the list is open,
// so that a cancelled drop puts it back.
#include "user/control_support.h"
#include "user/dialog_draw.h"
#include "user/list_common.h"

#include "kernel/cp932.h"

#include <algorithm>
#include <cstring>

namespace plat
{
namespace
{

// Handles a field window backed by a separate list window and sometimes an edit: item messages are
// turned into LB_ messages for the list, and text goes to the edit where there is one. One cCombo
// per window holds the state, reached through the window's extra bytes between WM_NCCREATE and
// WM_NCDESTROY. Drop opens the list; keys, clicks, focus loss and the list's own kCbList messages
// close it through CloseUp, which compares the list's selection with m_nCommitted to decide what
// the parent hears. The edit is subclassed with ComboEditProc, so its keys and focus end in the
// same helpers. A notified parent may destroy the window, so CloseUp and LostFocus test IsWindow
// before they go on.
constexpr int kEditId = 1001;
constexpr int kListId = 1000;

struct cCombo
{
    HWND m_hList = nullptr;
    // Null for CBS_DROPDOWNLIST. Much of the code tests this handle, not the style, to learn
    // whether text and caret keys belong to an edit.
    HWND m_hEdit = nullptr;
    // The procedure the edit had before ComboEditProc replaced it; messages not taken there go on
    // to it.
    WNDPROC m_pfnEditProc = nullptr;
    HFONT m_hFont = nullptr;
    // Font line height plus 8, set by Create and ApplyComboFont.
    int m_nFieldHeight = 20;
    int m_nDropHeight = 100; // the whole height with the list dropped, as the combo box was created
    // A lower bound, not the width itself: DropRect takes the larger of this and the window's
    // width, so 0 means as wide as the combo box.
    int m_nDroppedWidth = 0;
    bool m_bDropped = false;
    // Covers the combo box and its edit together, so that focus passing between the two raises no
    // second CBN_SETFOCUS.
    bool m_bFocus = false;
    // True while SetEditText writes, so that WM_COMMAND does not pass on the EN_UPDATE and
    // EN_CHANGE of a change the combo box made itself.
    bool m_bSettingEdit = false;
    int m_nCommitted = -1; // the selection chosen last while the list is dropped
};

enum eClose
{
    kClosePick,   // an item was clicked
    kCloseEnter,  // Enter keeps the item the list shows
    kCloseCancel, // Escape, a click outside, the focus gone
    kCloseQuiet,  // CB_SHOWDROPDOWN (FALSE)
};

// The type is a number in the low two bits (CBS_SIMPLE 1, CBS_DROPDOWN 2, CBS_DROPDOWNLIST 3), so
// it must be compared as a whole: a single-bit test would take 3 for either of the others.
DWORD ComboType(HWND h)
{
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & 3;
}

bool IsSimple(HWND h)
{
    return ComboType(h) == CBS_SIMPLE;
}

// Gives CB_ERR when the list is gone, so callers need only handle a negative result. LB_ERR and
// CB_ERR are both -1, which lets ComboProc return the list's answers unchanged.
LRESULT ToList(const cCombo& c, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return c.m_hList && IsWindow(c.m_hList) ? SendMessageA(c.m_hList, msg, wParam, lParam) : CB_ERR;
}

// -1 stands for no selection as well as for no list.
int CurSel(const cCombo& c)
{
    return static_cast<int>(ToList(c, LB_GETCURSEL));
}

// Asks for the length first, since LB_GETTEXT is given no buffer size. A text of 5 bytes gets a
// buffer of 6, for the terminator, and is cut back to 5. A bad index gives an empty string.
std::string ItemText(const cCombo& c, int i)
{
    const LRESULT n = ToList(c, LB_GETTEXTLEN, static_cast<WPARAM>(i));
    if (n < 0)
        return std::string();
    std::string s(static_cast<size_t>(n) + 1, '\0');
    ToList(c, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

int ButtonWidth(HWND h)
{
    return IsSimple(h) ? 0 : GetSystemMetrics(SM_CXVSCROLL);
}

// In client coordinates. With a client width of 100, a scroll bar width of 16 and a field height
// of 20 this is left 82, top 2, right 98, bottom 18. For CBS_SIMPLE left equals right, an empty
// button.
RECT ButtonRect(HWND h, const cCombo& c)
{
    RECT rc;
    GetClientRect(h, &rc);
    return RECT{rc.right - 2 - ButtonWidth(h), 2, rc.right - 2, c.m_nFieldHeight - 2};
}

// With the button's left at 82 and a field height of 20, the edit starts at 3 and is 78 wide and
// 14 high, ending one pixel short of the button. The lower bounds of 0 keep a tiny window from
// asking for negative sizes.
void LayoutCombo(HWND h, cCombo& c)
{
    RECT rc;
    GetClientRect(h, &rc);
    const RECT button = ButtonRect(h, c);
    if (c.m_hEdit)
        SetWindowPos(c.m_hEdit, nullptr, 3, 3, std::max<LONG>(0, button.left - 4),
                     std::max(0, c.m_nFieldHeight - 6), SWP_NOZORDER | SWP_NOACTIVATE);
    // Only this list is a child placed in client coordinates; the dropping one is a popup that
    // Drop places on the screen.
    if (IsSimple(h) && c.m_hList)
        SetWindowPos(c.m_hList, nullptr, 0, c.m_nFieldHeight, rc.right,
                     std::max<LONG>(0, rc.bottom - c.m_nFieldHeight), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Does nothing without an edit, so CB_RESETCONTENT can call it for each type.
void SetEditText(HWND h, cCombo& c, const std::string& text)
{
    if (!c.m_hEdit)
        return;
    c.m_bSettingEdit = true;
    SetWindowTextA(c.m_hEdit, text.c_str());
    // With the focus in the edit the new text is selected whole, so the next character typed
    // replaces it.
    if (GetFocus() == c.m_hEdit)
        SendMessageA(c.m_hEdit, EM_SETSEL, 0, -1);
    c.m_bSettingEdit = false;
    (void)h;
}

// The field shows the list's selection: the edit's text becomes the item's, or the field repaints.
void ShowSelection(HWND h, cCombo& c)
{
    const int sel = CurSel(c);
    if (c.m_hEdit)
        SetEditText(h, c, sel >= 0 ? ItemText(c, sel) : std::string());
    InvalidateRect(h, nullptr, FALSE);
}

// Where the list drops: below the combo box, or above it when the work area has no room below.
RECT DropRect(HWND h, const cCombo& c)
{
    RECT rw;
    GetWindowRect(h, &rw);
    const int width = std::max<int>(rw.right - rw.left, c.m_nDroppedWidth);
    // ToList may answer -1, and the height is a divisor below, hence at least 1.
    const int itemHeight = std::max<int>(1, static_cast<int>(ToList(c, LB_GETITEMHEIGHT)));
    const int count = std::max<int>(0, static_cast<int>(ToList(c, LB_GETCOUNT)));
    const int border = 2; // the list's WS_BORDER
    // The rows that fit the height the program asked for. A drop height of 100, a field of 20 and
    // items of 16 give 78 / 16 = 4 rows: ten items make a list 4 * 16 + 2 = 66 high, and an empty
    // list still shows one row, 18 high.
    const int room = std::max(1, (c.m_nDropHeight - c.m_nFieldHeight - border) / itemHeight);
    const int height = std::clamp(count, 1, room) * itemHeight + border;
    RECT area{0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    int y = rw.bottom;
    // It moves above only if it overflows below and fits above. In a work area from 0 to 600, a
    // combo box from 560 to 580 with a list 66 high would reach 646, so the list goes to 494. With
    // room on neither side it stays below.
    if (y + height > area.bottom && rw.top - height >= area.top)
        y = rw.top - height;
    return RECT{rw.left, y, rw.left + width, y + height};
}

// Opens the list unless it is open already, the type is CBS_SIMPLE or the list is gone.
// bButtonHeld tells the list that a mouse press opened it, so the button is still down.
void Drop(HWND h, cCombo& c, bool bButtonHeld)
{
    if (c.m_bDropped || IsSimple(h) || !c.m_hList || !IsWindow(c.m_hList))
        return;
    NotifyParent(h, CBN_DROPDOWN); // the parent may fill the list now
    // The parent may have destroyed the combo box, or dropped the list itself with
    // CB_SHOWDROPDOWN. IsWindow has to come first, because c is deleted along with the window.
    if (!IsWindow(h) || c.m_bDropped)
        return;
    // Read after CBN_DROPDOWN, as the parent may just have changed the items or the selection.
    // This is the index a cancel restores.
    c.m_nCommitted = CurSel(c);
    const RECT r = DropRect(h, c);
    SetWindowPos(c.m_hList, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    if (c.m_nCommitted >= 0)
        ToList(c, LB_SETCURSEL, static_cast<WPARAM>(c.m_nCommitted)); // in view at the new size
    else
        ToList(c, LB_SETTOPINDEX, 0);
    c.m_bDropped = true;
    ToList(c, kLbComboTracking, TRUE, bButtonHeld);
    // With the capture the list also gets mouse messages from outside its own window.
    SetCapture(c.m_hList);
    InvalidateRect(h, nullptr, FALSE);
}

// Hides the list, settles the selection and then notifies. Dropped with item 2 selected, a click
// on item 5 sends CBN_SELENDOK, CBN_CLOSEUP and CBN_SELCHANGE; Escape puts 2 back and sends
// CBN_SELENDCANCEL and CBN_CLOSEUP; kCloseQuiet also puts 2 back but sends CBN_CLOSEUP alone.
// nPicked is read for kClosePick only.
void CloseUp(HWND h, cCombo& c, eClose how, int nPicked = -1)
{
    if (!c.m_bDropped)
        return;
    // Cleared before the capture is released and the list hidden: if either leads back here, the
    // test above ends the second call, and nothing is notified twice.
    c.m_bDropped = false;
    ToList(c, kLbComboTracking, FALSE, 0);
    // A capture that has meanwhile gone to another window is left alone.
    if (GetCapture() == c.m_hList)
        ReleaseCapture();
    if (c.m_hList && IsWindow(c.m_hList))
        ShowWindow(c.m_hList, SW_HIDE);
    if (how == kClosePick)
        ToList(c, LB_SETCURSEL, static_cast<WPARAM>(nPicked));
    else if (how == kCloseCancel || how == kCloseQuiet)
        ToList(c, LB_SETCURSEL, static_cast<WPARAM>(c.m_nCommitted));
    // Must follow the calls that set the selection. kCloseEnter sets none, so here it compares
    // whatever the list has now with the selection last committed.
    const bool bChanged = CurSel(c) != c.m_nCommitted;
    if (bChanged)
        ShowSelection(h, c);
    InvalidateRect(h, nullptr, FALSE);
    if (how == kClosePick || how == kCloseEnter)
        NotifyParent(h, CBN_SELENDOK);
    else if (how == kCloseCancel)
        NotifyParent(h, CBN_SELENDCANCEL);
    // The parent's handler may have destroyed the window, and c with it, so c is not touched after
    // the notifications.
    if (!IsWindow(h))
        return;
    NotifyParent(h, CBN_CLOSEUP);
    if (bChanged && IsWindow(h))
        NotifyParent(h, CBN_SELCHANGE);
}

// The user chose another item with a key (or a click in CBS_SIMPLE): it is the selection at once.
void KeyChoseItem(HWND h, cCombo& c)
{
    // Committing at once means that a later Escape keeps this item, and that CloseUp sees no
    // difference and sends no second CBN_SELCHANGE.
    c.m_nCommitted = CurSel(c);
    ShowSelection(h, c);
    NotifyParent(h, CBN_SELCHANGE);
}

// The keys a combo box takes from its field (the edit's too); false for those it leaves alone.
bool Key(HWND h, cCombo& c, UINT msg, WPARAM vk)
{
    const bool bSys = msg == WM_SYSKEYDOWN;
    // Alt with Down or Up, or F4 alone, opens the list or closes it keeping the item. Alt+F4
    // arrives as WM_SYSKEYDOWN, fails this test and is left for DefWindowProcA, which turns it
    // into SC_CLOSE.
    if ((bSys && (vk == VK_DOWN || vk == VK_UP)) || (!bSys && vk == VK_F4))
    {
        if (c.m_bDropped)
            CloseUp(h, c, kCloseEnter);
        else
            Drop(h, c, false);
        return true;
    }
    if (bSys)
        return false;
    switch (vk)
    {
        // While the list is closed, Enter and Escape are refused, so that they keep their usual
        // meaning elsewhere.
        case VK_RETURN:
            if (!c.m_bDropped)
                return false;
            CloseUp(h, c, kCloseEnter);
            return true;
        case VK_ESCAPE:
            if (!c.m_bDropped)
                return false;
            CloseUp(h, c, kCloseCancel);
            return true;
        case VK_HOME:
        case VK_END:
        case VK_LEFT:
        case VK_RIGHT:
            if (c.m_hEdit)
                return false; // the edit's caret keys
            [[fallthrough]];
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT:
            ToList(c, WM_KEYDOWN, vk, 0); // the list moves and reports the new item
            return true;
        default:
            return false;
    }
}

// Enter and Escape belong to the combo box while its list is dropped, not to the dialog.
LRESULT DlgCode(const cCombo& c, LPARAM lParam)
{
    // WM_GETDLGCODE may come without a message, hence the null test. Callers OR the result into
    // their own dialog code, so 0 adds nothing.
    const auto* m = reinterpret_cast<const MSG*>(lParam);
    if (c.m_bDropped && m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE))
        return DLGC_WANTMESSAGE;
    return 0;
}

// Reached from the edit's WM_SETFOCUS, or from the combo box's own when it has no edit; the flag
// makes a repeat harmless.
void GainedFocus(HWND h, cCombo& c)
{
    if (c.m_bFocus)
        return;
    c.m_bFocus = true;
    InvalidateRect(h, nullptr, FALSE);
    NotifyParent(h, CBN_SETFOCUS);
}

void LostFocus(HWND h, cCombo& c)
{
    if (!c.m_bFocus)
        return;
    // Cleared before CloseUp, whose notifications may move the focus and lead back here. The
    // parent hears of the closed list first and gets CBN_KILLFOCUS last.
    c.m_bFocus = false;
    CloseUp(h, c, kCloseCancel);
    if (!IsWindow(h))
        return;
    InvalidateRect(h, nullptr, FALSE);
    NotifyParent(h, CBN_KILLFOCUS);
}

// Null unless the parent's state names this very edit. ComboEditProc then has no saved procedure
// to call and uses DefWindowProcA.
cCombo* ComboOfEdit(HWND hEdit)
{
    HWND parent = GetParent(hEdit);
    cCombo* c = parent ? CtlState<cCombo>(parent) : nullptr;
    return c && c->m_hEdit == hEdit ? c : nullptr;
}

// The edit of CBS_DROPDOWN and CBS_SIMPLE: its keys and its focus are the combo box's.
LRESULT CALLBACK ComboEditProc(HWND hEdit, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cCombo* c = ComboOfEdit(hEdit);
    if (!c)
        return DefWindowProcA(hEdit, msg, wParam, lParam);
    const WNDPROC proc = c->m_pfnEditProc;
    HWND h = GetParent(hEdit);
    switch (msg)
    {
        case WM_GETDLGCODE:
            return CallWindowProcA(proc, hEdit, msg, wParam, lParam) | DlgCode(*c, lParam);
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (Key(h, *c, msg, wParam))
                return 0;
            break;
        case WM_CHAR:
            if (c->m_bDropped && (wParam == '\r' || wParam == 0x1B))
                return 0;
            break;
        case WM_SETFOCUS:
        {
            // The edit's own focus handling runs first, so that it cannot disturb the selection
            // made after it.
            const LRESULT r = CallWindowProcA(proc, hEdit, msg, wParam, lParam);
            SendMessageA(hEdit, EM_SETSEL, 0, -1);
            GainedFocus(h, *c);
            return r;
        }
        case WM_KILLFOCUS:
        {
            const LRESULT r = CallWindowProcA(proc, hEdit, msg, wParam, lParam);
            HWND to = reinterpret_cast<HWND>(wParam);
            // Focus going to the combo box itself or to a child, such as the list of CBS_SIMPLE,
            // stays inside the control: no cancel and no CBN_KILLFOCUS.
            if (to != h && !(to && IsChild(h, to)))
                LostFocus(h, *c);
            return r;
        }
        default:
            break;
    }
    return CallWindowProcA(proc, hEdit, msg, wParam, lParam);
}

void DrawDropArrow(HDC hdc, const RECT& r, bool bDown, bool bEnabled)
{
    FillSysColor(hdc, r, COLOR_BTNFACE);
    if (bDown)
        DrawFrame(hdc, r, GetSysColor(COLOR_BTNSHADOW));
    else
        DrawEdge3d(hdc, r, false, true);
    const COLORREF col = GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    // A pressed arrow is shifted one pixel right and down.
    const int cx = (r.left + r.right) / 2 + (bDown ? 1 : 0), cy = (r.top + r.bottom) / 2 + (bDown ? 1 : 0);
    // The lines span 7, 5, 3 and 1 pixels, each one row lower and centred on cx, which makes a
    // triangle pointing down.
    for (int i = 0; i < 4; ++i)
        DrawLine(hdc, cx - 3 + i, cy - 1 + i, cx + 4 - i, cy - 1 + i, col);
}

// Draws the field, its frame and the button. With an edit it stops there, since the edit paints
// the text itself.
void PaintCombo(HWND h, cCombo& c, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    const bool bEnabled = IsWindowEnabled(h) != FALSE;
    // Limited to the field's height, because the list of CBS_SIMPLE lies below it in the same
    // client area.
    RECT field{0, 0, rc.right, std::min<LONG>(rc.bottom, c.m_nFieldHeight)};
    HBRUSH bg = CtlColorBrush(h, hdc, WM_CTLCOLORLISTBOX);
    // SetTextColor returns the colour it replaces, so this pair of calls reads the DC's text
    // colour and leaves it as it was.
    const COLORREF text = SetTextColor(hdc, 0); // what the parent chose
    SetTextColor(hdc, text);
    if (bEnabled)
        FillRect(hdc, &field, bg);
    else
        FillSysColor(hdc, field, COLOR_BTNFACE);
    DrawEdge3d(hdc, field, true, true);
    const RECT button = ButtonRect(h, c);
    if (!IsSimple(h))
        DrawDropArrow(hdc, button, c.m_bDropped, bEnabled);
    if (c.m_hEdit)
        return;
    const int sel = CurSel(c);
    RECT inner{3, 3, button.left - 1, c.m_nFieldHeight - 3};
    // The field is highlighted only while focused, enabled and closed; when dropped it goes back
    // to the plain colours.
    const bool bHighlight = c.m_bFocus && !c.m_bDropped && bEnabled;
    if (bHighlight)
        FillSysColor(hdc, inner, COLOR_HIGHLIGHT);
    if (sel >= 0)
    {
        HGDIOBJ oldFont = SelectCtlFont(hdc, c.m_hFont);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, !bEnabled    ? GetSysColor(COLOR_GRAYTEXT)
                          : bHighlight ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                       : text);
        const std::string s = ItemText(c, sel);
        RECT t{inner.left + 1, inner.top, inner.right, inner.bottom};
        // DT_NOPREFIX shows an ampersand in an item as it is, not as an underline.
        DrawTextA(hdc, s.c_str(), static_cast<int>(s.size()), &t,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(hdc, oldFont);
    }
    if (bHighlight)
        DrawFocusFrame(hdc, inner);
}

// Takes the field height from m_hFont, so the font must be stored first.
void ApplyComboFont(HWND h, cCombo& c)
{
    c.m_nFieldHeight = FontLineHeight(c.m_hFont) + 8;
    if (!IsSimple(h))
    {
        RECT rw;
        GetWindowRect(h, &rw);
        // m_nFieldHeight is already the new height here, so WM_WINDOWPOSCHANGING finds cy equal to
        // it and keeps m_nDropHeight. In the other order the field height would be taken for the
        // height of the dropped list.
        SetWindowPos(h, nullptr, 0, 0, rw.right - rw.left, c.m_nFieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Needed even after the resize: if the height did not change no WM_SIZE comes, and CBS_SIMPLE
    // is not resized at all.
    LayoutCombo(h, c);
    InvalidateRect(h, nullptr, FALSE);
}

// Builds the list and, except for CBS_DROPDOWNLIST, the edit. False becomes -1 from WM_CREATE,
// which makes the window's creation fail.
bool Create(HWND h, cCombo& c, const CREATESTRUCTA& cs)
{
    const DWORD type = cs.style & 3;
    const HINSTANCE inst = cs.hInstance;
    const DWORD sort = (cs.style & CBS_SORT) ? LBS_SORT : 0;
    c.m_nDropHeight = cs.cy;
    c.m_nFieldHeight = FontLineHeight(nullptr) + 8;
    // CBS_SIMPLE gets a visible child under the field. The other types get a popup without
    // WS_VISIBLE, which can reach beyond the parent and, with WS_EX_NOACTIVATE, does not take the
    // activation when shown. Both receive h as the creation parameter.
    if (type == CBS_SIMPLE)
        c.m_hList = CreateWindowExA(
            0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | sort,
            0, c.m_nFieldHeight, cs.cx, std::max(0, cs.cy - c.m_nFieldHeight), h,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), inst, h);
    else
        c.m_hList =
            CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "ComboLBox", "",
                            WS_POPUP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | sort, 0, 0, cs.cx,
                            std::max(c.m_nFieldHeight, cs.cy - c.m_nFieldHeight), h, nullptr, inst, h);
    if (!c.m_hList)
        return false;
    if (type != CBS_DROPDOWNLIST)
    {
        // Created with no size; LayoutCombo places it at the end.
        c.m_hEdit = CreateWindowExA(
            0, "Edit", "", WS_CHILD | WS_VISIBLE | ((cs.style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0), 0, 0,
            0, 0, h, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), inst, nullptr);
        if (!c.m_hEdit)
            return false;
        // m_hEdit has to be set before the procedure is swapped, as ComboOfEdit compares against
        // it.
        c.m_pfnEditProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(c.m_hEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ComboEditProc)));
    }
    if (type != CBS_SIMPLE)
        SetWindowPos(h, nullptr, 0, 0, cs.cx, c.m_nFieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    LayoutCombo(h, c);
    return true;
}

// The text of a drop-down list combo box is its selected item.
LRESULT GetListText(const cCombo& c, WPARAM cch, LPSTR buf)
{
    const int sel = CurSel(c);
    const std::string s = sel >= 0 ? ItemText(c, sel) : std::string();
    if (!buf || cch == 0)
        return 0;
    size_t n = 0;
    // Counts whole characters only, and cch includes the terminator. For a double-byte character,
    // a single byte and another double-byte character (5 bytes) with cch 5, the limit is 4: n goes
    // to 2, then 3, and the last character would reach 5, so 3 bytes are copied.
    while (n < s.size())
    {
        const size_t step = IsCp932LeadByte(static_cast<unsigned char>(s[n])) && n + 1 < s.size() ? 2 : 1;
        if (n + step > cch - 1)
            break;
        n += step;
    }
    std::memcpy(buf, s.data(), n);
    buf[n] = '\0';
    return static_cast<LRESULT>(n);
}

// An index outside the list clears the selection and returns CB_ERR: 7 in a list of 5 items does
// so, and so does a deliberate -1. No CBN_SELCHANGE is sent, as that reports the user's choices.
LRESULT SetCurSel(HWND h, cCombo& c, WPARAM wParam)
{
    const int i = static_cast<int>(wParam);
    const int count = static_cast<int>(ToList(c, LB_GETCOUNT));
    const int to = i >= 0 && i < count ? i : -1;
    ToList(c, LB_SETCURSEL, static_cast<WPARAM>(to));
    // Moved along with the selection, so that a cancel while the list is open returns to the item
    // the program set.
    c.m_nCommitted = to;
    ShowSelection(h, c);
    return to >= 0 ? to : CB_ERR;
}

LRESULT CALLBACK ComboProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cCombo* c = CtlState<cCombo>(h);
    // Before WM_NCCREATE and after WM_NCDESTROY there is no state, and those messages get default
    // handling.
    if (!c && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    switch (msg)
    {
        case WM_NCCREATE:
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(new cCombo));
            // WS_VSCROLL is meant for the list (which always has its bar): the field has none.
            SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL));
            break;
        case WM_CREATE:
            return Create(h, *c, *reinterpret_cast<const CREATESTRUCTA*>(lParam)) ? 0 : -1;
        case WM_DESTROY:
            if (c->m_hList && IsWindow(c->m_hList))
                DestroyWindow(c->m_hList);
            // From here on ToList answers CB_ERR for late messages.
            c->m_hList = nullptr;
            break;
        case WM_NCDESTROY:
            // If the edit still exists it gets its own procedure back, because ComboEditProc will
            // find no state behind it.
            if (c->m_hEdit && IsWindow(c->m_hEdit))
                SetWindowLongPtrA(c->m_hEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(c->m_pfnEditProc));
            // The pointer is cleared before the delete, so that a later message cannot reach freed
            // memory.
            SetWindowLongPtrA(h, 0, 0);
            delete c;
            break;
        case WM_WINDOWPOSCHANGING:
        {
            // A new height is the height of the dropped list; the combo box stays one field tall.
            auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
            // Resizing to a height of 120 with a field of 20 stores 120 as the drop height and
            // lets the window become 20 high. A request for exactly the field height passes
            // without touching m_nDropHeight, which Create and ApplyComboFont rely on.
            if (wp && !(wp->flags & SWP_NOSIZE) && !IsSimple(h) && wp->cy != c->m_nFieldHeight)
            {
                c->m_nDropHeight = wp->cy;
                wp->cy = c->m_nFieldHeight;
            }
            break;
        }
        case WM_SIZE:
            LayoutCombo(h, *c);
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_SETFONT:
            c->m_hFont = reinterpret_cast<HFONT>(wParam);
            ToList(*c, WM_SETFONT, wParam, FALSE);
            if (c->m_hEdit)
                SendMessageA(c->m_hEdit, WM_SETFONT, wParam, FALSE);
            ApplyComboFont(h, *c);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(c->m_hFont);
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS | DlgCode(*c, lParam);
        case WM_ENABLE:
            if (c->m_hEdit)
                EnableWindow(c->m_hEdit, wParam ? TRUE : FALSE);
            if (!wParam)
                CloseUp(h, *c, kCloseCancel);
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_SETTEXT:
            if (c->m_hEdit)
            {
                SetEditText(h, *c, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
                return TRUE;
            }
            {
                // Without an edit the text can only be that of an item: -1 searches from the
                // start, and when nothing matches the selection stays as it is.
                const LRESULT at = ToList(*c, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam);
                if (at < 0)
                    return CB_ERR;
                SetCurSel(h, *c, static_cast<WPARAM>(at));
                return TRUE;
            }
        case WM_GETTEXT:
            if (c->m_hEdit)
                return SendMessageA(c->m_hEdit, WM_GETTEXT, wParam, lParam);
            return GetListText(*c, wParam, reinterpret_cast<LPSTR>(lParam));
        case WM_GETTEXTLENGTH:
        {
            if (c->m_hEdit)
                return SendMessageA(c->m_hEdit, WM_GETTEXTLENGTH, 0, 0);
            const int sel = CurSel(*c);
            return sel >= 0 ? ToList(*c, LB_GETTEXTLEN, static_cast<WPARAM>(sel)) : 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { PaintCombo(h, *c, hdc); });

        // ---- Items
        case CB_ADDSTRING:
        case CB_INSERTSTRING:
        {
            const LRESULT at =
                ToList(*c, msg == CB_ADDSTRING ? LB_ADDSTRING : LB_INSERTSTRING, wParam, lParam);
            // An item inserted at or before the committed one pushes it down: with 3 committed, an
            // insertion at 3 makes it 4, while one at 4 changes nothing.
            if (at >= 0 && c->m_nCommitted >= at)
                ++c->m_nCommitted;
            return at;
        }
        case CB_DELETESTRING:
        {
            // Read before the deletion, after which the list's answer may differ.
            const int sel = CurSel(*c);
            const LRESULT r = ToList(*c, LB_DELETESTRING, wParam, lParam);
            if (r >= 0)
            {
                const int i = static_cast<int>(wParam);
                // Deleting item 2 turns a committed 2 into -1 and a committed 5 into 4, and leaves
                // a committed 1 alone.
                if (c->m_nCommitted == i)
                    c->m_nCommitted = -1;
                else if (c->m_nCommitted > i)
                    --c->m_nCommitted;
                if (sel == i)
                    InvalidateRect(h, nullptr, FALSE);
            }
            return r;
        }
        case CB_RESETCONTENT:
            ToList(*c, LB_RESETCONTENT);
            c->m_nCommitted = -1;
            SetEditText(h, *c, std::string());
            InvalidateRect(h, nullptr, FALSE);
            return CB_OKAY;
        case CB_GETCOUNT:
            return ToList(*c, LB_GETCOUNT);
        case CB_GETLBTEXT:
            return ToList(*c, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN:
            return ToList(*c, LB_GETTEXTLEN, wParam);
        case CB_GETITEMDATA:
            return ToList(*c, LB_GETITEMDATA, wParam);
        case CB_SETITEMDATA:
            return ToList(*c, LB_SETITEMDATA, wParam, lParam);
        case CB_FINDSTRING:
            return ToList(*c, LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT:
            return ToList(*c, LB_FINDSTRINGEXACT, wParam, lParam);

        // ---- Selection and the drop
        case CB_GETCURSEL:
            return CurSel(*c);
        case CB_SETCURSEL:
            return SetCurSel(h, *c, wParam);
        case CB_SELECTSTRING:
        {
            const LRESULT at = ToList(*c, LB_FINDSTRING, wParam, lParam);
            if (at < 0)
                return CB_ERR;
            return SetCurSel(h, *c, static_cast<WPARAM>(at));
        }
        case CB_SHOWDROPDOWN:
            if (wParam)
                Drop(h, *c, false);
            else
                CloseUp(h, *c, kCloseQuiet);
            return TRUE;
        case CB_GETDROPPEDSTATE:
            return c->m_bDropped ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT:
            if (!lParam)
                return CB_ERR;
            *reinterpret_cast<RECT*>(lParam) = DropRect(h, *c);
            return TRUE;
        case CB_SETDROPPEDWIDTH:
            // Stores the width, with negative values taken as 0, then falls through to return the
            // width that results.
            c->m_nDroppedWidth = std::max(0, static_cast<int>(wParam));
            [[fallthrough]];
        case CB_GETDROPPEDWIDTH:
        {
            RECT rw;
            GetWindowRect(h, &rw);
            return std::max<LRESULT>(rw.right - rw.left, c->m_nDroppedWidth);
        }
        case CB_LIMITTEXT:
            if (c->m_hEdit)
                SendMessageA(c->m_hEdit, EM_LIMITTEXT, wParam, 0);
            return TRUE;

        // ---- What the list and the edit report
        case kCbListSelChanged:
            KeyChoseItem(h, *c);
            return 0;
        case kCbListPicked:
            CloseUp(h, *c, kClosePick, static_cast<int>(wParam));
            return 0;
        case kCbListCancel:
            CloseUp(h, *c, kCloseCancel);
            return 0;
        case kCbListDblClk:
            NotifyParent(h, CBN_DBLCLK);
            return 0;
        case WM_COMMAND:
            // The null test matters: a WM_COMMAND that comes from no control has an lParam of 0,
            // which would equal the m_hEdit of a combo box without an edit.
            if (reinterpret_cast<HWND>(lParam) == c->m_hEdit && c->m_hEdit && !c->m_bSettingEdit)
            {
                if (HIWORD(wParam) == EN_UPDATE)
                    NotifyParent(h, CBN_EDITUPDATE);
                else if (HIWORD(wParam) == EN_CHANGE)
                    NotifyParent(h, CBN_EDITCHANGE);
            }
            return 0;

        // ---- Focus, keys, mouse
        case WM_SETFOCUS:
            // The edit takes over the focus, and ComboEditProc then calls GainedFocus.
            if (c->m_hEdit)
                SetFocus(c->m_hEdit);
            else
                GainedFocus(h, *c);
            return 0;
        case WM_KILLFOCUS:
            // With an edit, this message may just mean the hand-over to it; the edit's own
            // WM_KILLFOCUS decides whether the focus has left.
            if (!c->m_hEdit)
                LostFocus(h, *c);
            return 0;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (Key(h, *c, msg, wParam))
                return 0;
            break;
        case WM_CHAR:
            if (!c->m_hEdit)
                ToList(*c, WM_CHAR, wParam, lParam); // typing picks the item that starts so
            return 0;
        case WM_MOUSEWHEEL:
            // The wheel comes to the focus, the combo box: while its list is dropped it scrolls that.
            if (c->m_bDropped)
                return ToList(*c, WM_MOUSEWHEEL, wParam, lParam);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        {
            SetFocus(h);
            if (IsSimple(h) || !IsWindowEnabled(h))
                return 0;
            const RECT button = ButtonRect(h, *c);
            const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // With an edit only the button opens the list, and without one the whole field does.
            if (c->m_hEdit && (pt.x < button.left || pt.x >= button.right))
                return 0;
            Drop(h, *c, true);
            return 0;
        }
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

} // namespace

void RegisterComboBoxClass()
{
    // CS_DBLCLKS makes the second press of a quick pair arrive as WM_LBUTTONDBLCLK, which is why
    // ComboProc treats that like a plain press.
    RegisterControlClass("ComboBox", &ComboProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat
