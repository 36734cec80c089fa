// The button control: push and default push buttons, check boxes (two and three states, automatic
// or not), radio buttons (automatic ones clear the others of their group) and group boxes.
#include "user/control_support.h"
#include "user/dialog_draw.h"
#include "user/dialog_manager.h"

#include <algorithm>
#include <cstring>

// The buttons' multi-line style, which the resource scripts give and no program sets itself.
#ifndef BS_MULTILINE
#define BS_MULTILINE 0x00002000L
#endif

namespace plat
{
namespace
{

// Runs every kind of button from one window procedure, ButtonProc, which keeps a cButton per
// window in its extra bytes from WM_NCCREATE to WM_NCDESTROY. Mouse and key messages only move the
// pushed, tracking and space flags; a completed press ends in ClickPushButton, which updates the
// check state and then tells the parent. Visible changes just invalidate the window, and
// PaintButton later draws it from the flags and the style. The style is read from the window each
// time, so one changed by BM_SETSTYLE counts at once.
struct cButton
{
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE (0, 1, 2), though BM_SETCHECK stores other
    // values in a check box unchanged.
    UINT m_uCheck = BST_UNCHECKED;
    // Drawn down. During a mouse press it follows whether the pointer is inside, so at release it
    // decides between click and no click.
    bool m_bPushed = false;
    bool m_bFocus = false;
    bool m_bTracking = false; // the left button went down on it and is held
    // Set by the space key going down here; a key-up without it, from a press begun in another
    // window, does not click.
    bool m_bSpaceDown = false;
    // Borrowed from WM_SETFONT: it is not deleted with the state.
    HFONT m_hFont = nullptr;
};

// Masking leaves a value that can be compared with the BS_ kinds; flags such as BS_LEFTTEXT and
// BS_PUSHLIKE drop out and must be tested on the full style.
DWORD ButtonType(HWND h)
{
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & BS_TYPEMASK;
}

// A check box with BS_PUSHLIKE is not included: it looks like a push button but keeps a check
// state.
bool IsPush(DWORD t)
{
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON;
}

bool IsRadio(DWORD t)
{
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

// Asks for no erasing, since WM_ERASEBKGND does nothing here and the painting fills what it needs.
void RepaintButton(HWND h)
{
    InvalidateRect(h, nullptr, FALSE);
}

// The automatic radio buttons of the button's group, as the dialog orders them.
void ClearGroupRadios(HWND h)
{
    HWND parent = GetParent(h);
    if (!parent)
        return;
    // The walk is circular, so coming back to h ends it.
    for (HWND c = GetNextDlgGroupItem(parent, h, FALSE); c && c != h;
         c = GetNextDlgGroupItem(parent, c, FALSE))
    {
        // BM_SETCHECK lets each button repaint itself and sends the parent no BN_CLICKED for the
        // ones cleared.
        if (ButtonType(c) == BS_AUTORADIOBUTTON && SendMessageA(c, BM_GETCHECK, 0, 0))
            SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    // Disabled or hidden buttons of the group are skipped by the walk; clear those too.
    std::vector<HWND> all = DialogControls(parent);
    size_t at = 0;
    while (at < all.size() && all[at] != h)
        ++at;
    if (at == all.size())
        return;
    // The group starts at the nearest control at or before h with WS_GROUP, or at the first
    // control if none has it. With A (WS_GROUP), B, C (WS_GROUP) and h = B, at is 1 and first
    // becomes 0; the loop below clears A and stops at C.
    size_t first = at;
    while (first > 0 && !(GetWindowLongA(all[first], GWL_STYLE) & WS_GROUP))
        --first;
    for (size_t i = first; i < all.size(); ++i)
    {
        // The control at first usually carries WS_GROUP itself, so only a later one ends the
        // group.
        if (i > first && (GetWindowLongA(all[i], GWL_STYLE) & WS_GROUP))
            break;
        // No check of the state is needed, as BM_SETCHECK ignores a value that is already set.
        if (all[i] != h && ButtonType(all[i]) == BS_AUTORADIOBUTTON)
            SendMessageA(all[i], BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Shared by the mouse, the space key and BM_CLICK. The state changes before BN_CLICKED, so a
// parent that asks with BM_GETCHECK sees the new one. Kinds that are not automatic only notify.
// The notification stays last, and callers leave b alone afterwards: if the parent destroys the
// button in answer, WM_NCDESTROY deletes b.
void ClickPushButton(HWND h, cButton& b)
{
    switch (ButtonType(h))
    {
        case BS_AUTOCHECKBOX:
            // Anything but checked turns to checked, including an indeterminate 2 stored by
            // BM_SETCHECK.
            b.m_uCheck = b.m_uCheck == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            RepaintButton(h);
            break;
        case BS_AUTO3STATE:
            // Steps 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
            b.m_uCheck = (b.m_uCheck + 1) % 3;
            RepaintButton(h);
            break;
        case BS_AUTORADIOBUTTON:
            // A button already checked needs no repaint, but its group is still cleared and the
            // parent still told.
            if (b.m_uCheck != BST_CHECKED)
            {
                b.m_uCheck = BST_CHECKED;
                RepaintButton(h);
            }
            ClearGroupRadios(h);
            break;
        default:
            break;
    }
    NotifyParent(h, BN_CLICKED);
}

// Draws the same two-stroke tick three times, each a pixel lower, to make it thick. For a box at
// 0,0 the first one runs from 3,5 through 5,7 towards 10,2.
void DrawCheckMark(HDC hdc, const RECT& box, COLORREF c)
{
    const int x = box.left + 3, y = box.top + 5;
    for (int i = 0; i < 3; ++i)
    {
        DrawLine(hdc, x, y + i, x + 2, y + 2 + i, c);
        DrawLine(hdc, x + 2, y + 2 + i, x + 7, y - 3 + i, c);
    }
}

// A button's text goes on several lines with BS_MULTILINE, wrapped to the button's width, and so
// does a text that holds a line break: on one line the break would show as a box glyph and push
// the rest of the text out of the button. CR and LF never occur as the second byte of a double-byte
// character.
bool IsMultiLine(DWORD style, const char* text)
{
    return (style & BS_MULTILINE) != 0 || std::strpbrk(text, "\r\n") != nullptr;
}

// Where the text goes within rc and how it is drawn: one line centred vertically by the drawing
// itself, or the block of lines centred vertically as a whole (from rc's top when it is taller).
RECT TextPlace(HDC hdc, const char* text, const RECT& rc, UINT uAlign, bool bMulti, UINT& uFormat)
{
    if (!bMulti)
    {
        uFormat = uAlign | DT_VCENTER | DT_SINGLELINE;
        return rc;
    }
    // DT_VCENTER works only with DT_SINGLELINE, so a block of lines is measured first and placed
    // by hand.
    uFormat = uAlign | DT_WORDBREAK;
    // Starts with no height and the full width: DT_CALCRECT wraps to that width and moves the
    // bottom down to fit.
    RECT calc{rc.left, rc.top, rc.right, rc.top};
    DrawTextA(hdc, text, -1, &calc, uFormat | DT_CALCRECT);
    const LONG nHeight = calc.bottom - calc.top;
    RECT out = rc;
    // In a 40-pixel rc a 26-pixel block gets top 7 and bottom 33. A 60-pixel block would start at
    // -10, so it is held at 0 and cut off at 40.
    out.top = rc.top + std::max<LONG>((rc.bottom - rc.top - nHeight) / 2, 0);
    out.bottom = std::min<LONG>(rc.bottom, out.top + nHeight);
    return out;
}

// BS_PUSHLIKE is tested before the kind, so a check box or radio button with it takes the push
// button branch.
void PaintButton(HWND h, cButton& b, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    const DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    const DWORD type = style & BS_TYPEMASK;
    const bool bEnabled = IsWindowEnabled(h) != FALSE;
    // A longer caption is drawn only up to 1023 bytes.
    char text[1024];
    GetWindowTextA(h, text, sizeof text);
    HGDIOBJ oldFont = SelectCtlFont(hdc, b.m_hFont);
    HBRUSH bg = CtlColorBrush(h, hdc, WM_CTLCOLORBTN);
    // Comes after CtlColorBrush, so a text colour set in hdc during that call is replaced.
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    if (IsPush(type) || (style & BS_PUSHLIKE))
    {
        FillSysColor(hdc, rc, COLOR_BTNFACE);
        RECT edge = rc;
        // A push-like check box or radio button stays down for as long as it is checked.
        const bool bDown = b.m_bPushed || ((style & BS_PUSHLIKE) && b.m_uCheck == BST_CHECKED);
        if (type == BS_DEFPUSHBUTTON)
        {
            // The default button's dark frame takes the outermost pixel, so the edge moves one
            // pixel in.
            DrawFrame(hdc, rc, GetSysColor(COLOR_WINDOWFRAME));
            edge = RECT{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
        }
        if (bDown)
            DrawFrame(hdc, edge, GetSysColor(COLOR_BTNSHADOW));
        else
            DrawEdge3d(hdc, edge, false, true);
        RECT t = rc;
        // The text moves a pixel right and down with the pressed face.
        if (bDown)
            t = RECT{t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
        const bool bMulti = IsMultiLine(style, text);
        if (bMulti)
        {
            // The lines keep clear of the button's edge.
            t.left += 3;
            t.right -= 3;
        }
        UINT uFormat = 0;
        const RECT place = TextPlace(hdc, text, t, DT_CENTER, bMulti, uFormat);
        DrawCtlText(hdc, text, place, uFormat, bEnabled);
        if (b.m_bFocus)
        {
            RECT f{rc.left + 4, rc.top + 4, rc.right - 4, rc.bottom - 4};
            DrawFocusFrame(hdc, f);
        }
    }
    else if (type == BS_GROUPBOX)
    {
        // Only the frame and the label: the controls inside the box are its siblings and may paint
        // before it, so the box must not cover its inside (the parent's background shows there).
        SIZE ext{0, 0};
        GetTextExtentPoint32A(hdc, text, static_cast<int>(std::strlen(text)), &ext);
        // The frame's top line runs through the middle of the label: a 16-pixel text puts it 8
        // pixels down.
        const int top = ext.cy / 2;
        RECT frame{rc.left, rc.top + top, rc.right, rc.bottom};
        DrawFrame(hdc, frame, GetSysColor(COLOR_BTNSHADOW));
        // A light frame one pixel right and down of the dark one makes the line look engraved.
        RECT inner{frame.left + 1, frame.top + 1, frame.right + 1, frame.bottom + 1};
        DrawFrame(hdc, inner, GetSysColor(COLOR_BTNHIGHLIGHT));
        if (text[0])
        {
            // Filling behind the label breaks the frame's line there, with 2 pixels to spare on
            // each side of the text.
            RECT label{rc.left + 8, rc.top, rc.left + 8 + ext.cx + 4, rc.top + ext.cy};
            FillRect(hdc, &label, bg);
            label.left += 2;
            DrawCtlText(hdc, text, label, DT_LEFT | DT_TOP | DT_SINGLELINE, bEnabled);
        }
    }
    else
    {
        // Check boxes and radio buttons: a 13-pixel box at the left, the text beside it.
        FillRect(hdc, &rc, bg);
        const int size = 13;
        const int top = rc.top + (rc.bottom - rc.top - size) / 2;
        const bool bLeftText = (style & BS_LEFTTEXT) != 0;
        // With BS_LEFTTEXT the box sits at the right edge. Its right side is set on the next line,
        // from whichever left was chosen.
        RECT box{bLeftText ? rc.right - size : rc.left, top, 0, top + size};
        box.right = box.left + size;
        RECT inside{box.left + 2, box.top + 2, box.right - 2, box.bottom - 2};
        FillSysColor(hdc, inside, b.m_bPushed || !bEnabled ? COLOR_BTNFACE : COLOR_WINDOW);
        const COLORREF mark = GetSysColor(bEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        if (IsRadio(type))
        {
            // A round box: the edge drawn point by point on a circle.
            const COLORREF dark = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    // Offsets from the centre in half pixels, -12 to 12 for 13 pixels. Corner 0,0
                    // has d2 = 288, above 148, and gets the face colour; 0,6 has 144, above 100,
                    // and belongs to the ring, dark because dx + dy is negative. The dot takes d2
                    // up to 16, two pixels from the centre.
                    const int dx = 2 * x - (size - 1), dy = 2 * y - (size - 1);
                    const int d2 = dx * dx + dy * dy;
                    if (d2 > (size - 1) * (size - 1) + 4 && (x < 2 || y < 2 || x > size - 3 || y > size - 3))
                        SetPixel(hdc, box.left + x, box.top + y, GetSysColor(COLOR_BTNFACE));
                    else if (d2 > (size - 3) * (size - 3))
                        SetPixel(hdc, box.left + x, box.top + y, dx + dy < 0 ? dark : light);
                    else if (b.m_uCheck == BST_CHECKED && d2 <= 16)
                        SetPixel(hdc, box.left + x, box.top + y, mark);
                }
        }
        else
        {
            DrawEdge3d(hdc, box, true, true);
            if (b.m_uCheck == BST_CHECKED)
                DrawCheckMark(hdc, box, mark);
            else if (b.m_uCheck == BST_INDETERMINATE)
                DrawCheckMark(hdc, box, GetSysColor(COLOR_GRAYTEXT));
        }
        // Leaves 4 pixels between box and text, on whichever side the box is.
        RECT t{bLeftText ? rc.left : box.right + 4, rc.top, bLeftText ? box.left - 4 : rc.right, rc.bottom};
        const bool bMulti = IsMultiLine(style, text);
        UINT uFormat = 0;
        const RECT place = TextPlace(hdc, text, t, DT_LEFT, bMulti, uFormat);
        DrawCtlText(hdc, text, place, uFormat, bEnabled);
        if (b.m_bFocus && text[0])
        {
            // Round the text as drawn: its widest line, its lines' height.
            RECT ext{place.left, place.top, place.right, place.top};
            DrawTextA(hdc, text, -1, &ext, uFormat | DT_CALCRECT);
            const LONG nHeight = ext.bottom - ext.top;
            // A single line is centred by DrawTextA itself, so place still starts at rc's top and
            // the text's real top is worked out here: 4 for a 13-pixel text in 21 pixels.
            const LONG ty = bMulti ? place.top : rc.top + (rc.bottom - rc.top - nHeight) / 2;
            RECT f{t.left - 1, ty - 1, std::min<LONG>(ext.right + 1, rc.right), ty + nHeight + 1};
            DrawFocusFrame(hdc, f);
        }
    }
    SelectObject(hdc, oldFont);
}

LRESULT CALLBACK ButtonProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cButton* b = CtlState<cButton>(h);
    // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no state and get the
    // default handling.
    if (!b && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    switch (msg)
    {
        case WM_NCCREATE:
            // Goes on to DefWindowProcA, which must still do its own part of the creation.
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(new cButton));
            break;
        case WM_NCDESTROY:
            // Cleared before the delete, so that a later message finds null and not a freed
            // pointer.
            SetWindowLongPtrA(h, 0, 0);
            delete b;
            break;
        // Tells the dialog code what kind of control this is; a group box answers as static text,
        // so it is not taken for a button.
        case WM_GETDLGCODE:
            switch (ButtonType(h))
            {
                case BS_PUSHBUTTON:
                    return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
                case BS_DEFPUSHBUTTON:
                    return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
                case BS_RADIOBUTTON:
                case BS_AUTORADIOBUTTON:
                    return DLGC_BUTTON | DLGC_RADIOBUTTON;
                case BS_GROUPBOX:
                    return DLGC_STATIC;
                default:
                    return DLGC_BUTTON;
            }
        case BM_GETCHECK:
            return b->m_uCheck;
        case BM_SETCHECK:
        {
            const DWORD t = ButtonType(h);
            if (IsPush(t) || t == BS_GROUPBOX)
                return 0;
            // Two-state boxes keep what they are given (the programs store 0, 1 or 2 unchanged);
            // radio buttons know only checked and unchecked.
            const UINT v = IsRadio(t) ? (wParam ? BST_CHECKED : BST_UNCHECKED) : static_cast<UINT>(wParam);
            if (v != b->m_uCheck)
            {
                b->m_uCheck = v;
                RepaintButton(h);
            }
            return 0;
        }
        case BM_GETSTATE:
            // Check value in the low bits, BST_PUSHED 4, BST_FOCUS 8: a checked button with the
            // focus gives 9.
            return b->m_uCheck | (b->m_bPushed ? BST_PUSHED : 0) | (b->m_bFocus ? BST_FOCUS : 0);
        case BM_SETSTATE:
            // Changes only the look; no click follows.
            if (b->m_bPushed != (wParam != 0))
            {
                b->m_bPushed = wParam != 0;
                RepaintButton(h);
            }
            return 0;
        case BM_SETSTYLE:
        {
            const LONG style = GetWindowLongA(h, GWL_STYLE);
            // Replaces the low 16 bits, where the BS_ styles are; WS_VISIBLE, WS_GROUP and the
            // others above them stay.
            SetWindowLongA(h, GWL_STYLE, static_cast<LONG>((style & ~0xFFFF) | (wParam & 0xFFFF)));
            if (lParam)
                RepaintButton(h);
            return 0;
        }
        case BM_CLICK:
            if (IsWindowEnabled(h))
                ClickPushButton(h, *b);
            return 0;
        case WM_SETFONT:
            b->m_hFont = reinterpret_cast<HFONT>(wParam);
            if (lParam)
                RepaintButton(h);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(b->m_hFont);
        case WM_SETTEXT:
        case WM_ENABLE:
        {
            // The default handling stores the new text first; the repaint then draws it.
            const LRESULT r = DefWindowProcA(h, msg, wParam, lParam);
            RepaintButton(h);
            return r;
        }
        case WM_NCHITTEST:
            // Lets the mouse through to the sibling controls that lie inside the box.
            if (ButtonType(h) == BS_GROUPBOX)
                return HTTRANSPARENT;
            break;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { PaintButton(h, *b, hdc); });
        case WM_SETFOCUS:
            b->m_bFocus = true;
            RepaintButton(h);
            if (IsDialogWindow(GetParent(h)))
                DlgFocusChanged(GetParent(h), h);
            return 0;
        case WM_KILLFOCUS:
            // Losing the focus cancels a space press, so the key's release no longer clicks.
            b->m_bFocus = false;
            b->m_bSpaceDown = false;
            if (b->m_bPushed)
                b->m_bPushed = false;
            RepaintButton(h);
            // wParam is the window that gets the focus, and may be null.
            if (IsDialogWindow(GetParent(h)))
                DlgFocusChanged(GetParent(h), reinterpret_cast<HWND>(wParam));
            return 0;
        // The class has CS_DBLCLKS, so the second of two quick presses arrives as
        // WM_LBUTTONDBLCLK; it must count as a press or that click would be lost.
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (ButtonType(h) == BS_GROUPBOX)
                return 0;
            SetFocus(h);
            // Capture keeps the moves and the release coming here when the pointer leaves the
            // button.
            SetCapture(h);
            b->m_bTracking = true;
            b->m_bPushed = true;
            RepaintButton(h);
            return 0;
        case WM_MOUSEMOVE:
            if (b->m_bTracking)
            {
                RECT rc;
                GetClientRect(h, &rc);
                // The coordinates are signed: under capture they go negative left of or above the
                // button.
                const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
                const bool bInside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
                if (bInside != b->m_bPushed)
                {
                    b->m_bPushed = bInside;
                    RepaintButton(h);
                }
            }
            return 0;
        case WM_LBUTTONUP:
            if (b->m_bTracking)
            {
                // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED comes back to this
                // procedure and would otherwise be handled as a broken-off press. The click is
                // decided first, from m_bPushed, before that is reset.
                b->m_bTracking = false;
                const bool bClick = b->m_bPushed;
                b->m_bPushed = false;
                ReleaseCapture();
                RepaintButton(h);
                if (bClick)
                    ClickPushButton(h, *b);
            }
            return 0;
        case WM_CAPTURECHANGED:
            // Another window took the capture: the press ends without a click.
            if (b->m_bTracking && reinterpret_cast<HWND>(lParam) != h)
            {
                b->m_bTracking = false;
                b->m_bPushed = false;
                RepaintButton(h);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_SPACE && ButtonType(h) != BS_GROUPBOX)
            {
                b->m_bSpaceDown = true;
                b->m_bPushed = true;
                RepaintButton(h);
                return 0;
            }
            break;
        case WM_KEYUP:
            // The click comes on release, and only if the press began here.
            if (wParam == VK_SPACE && b->m_bSpaceDown)
            {
                b->m_bSpaceDown = false;
                b->m_bPushed = false;
                RepaintButton(h);
                ClickPushButton(h, *b);
                return 0;
            }
            break;
        case WM_CHAR:
            // The space was already handled as a key, so its character goes no further.
            if (wParam == ' ')
                return 0;
            break;
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

} // namespace

void RegisterButtonClass()
{
    // Text and box are placed from the window's size, so CS_HREDRAW and CS_VREDRAW repaint all of
    // it on a resize.
    RegisterControlClass("Button", &ButtonProc, CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat
