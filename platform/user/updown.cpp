// The up-down control: two arrow buttons that step a position within a range, with an optional buddy
// window whose text shows the position. Each step asks the parent with UDN_DELTAPOS before it moves
// and tells it with a scroll message afterwards; a held button repeats on a timer.
#include "user/control_support.h"
#include "user/dialog_draw.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace plat
{
namespace
{

constexpr UINT_PTR kUpDownRepeatTimer = 1;
constexpr UINT kArrowFirstDelayMs = 400; // from the press to the first repeat
constexpr UINT kArrowRepeatMs = 100;

struct cUpDown
{
    int m_nMin = 100; // the default range runs from 100 down to 0
    int m_nMax = 0;
    int m_nPos = 0;
    HWND m_hBuddy = nullptr;
    int m_nHeld = 0;         // +1 the up (right) arrow, -1 the down (left) arrow, 0 none
    bool m_bPressed = false; // the held arrow is drawn down while the cursor stays on it
};

DWORD UpDownStyle(HWND h)
{
    return static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
}

int Lowest(const cUpDown& u)
{
    return std::min(u.m_nMin, u.m_nMax);
}

int Highest(const cUpDown& u)
{
    return std::max(u.m_nMin, u.m_nMax);
}

// Digits with an optional sign, blanks around them, and thousands separators between digit groups.
bool ParseNumber(const std::string& text, int& out)
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool bNegative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        bNegative = text[i++] == '-';
    long long v = 0;
    bool bDigits = false;
    for (; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c >= '0' && c <= '9')
        {
            v = v * 10 + (c - '0');
            if (v > 0x80000000LL)
                return false;
            bDigits = true;
        }
        else if (c == ',' && bDigits)
            continue;
        else
            break;
    }
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (!bDigits || i != text.size())
        return false;
    v = bNegative ? -v : v;
    if (v > 0x7FFFFFFFLL)
        return false;
    out = static_cast<int>(v);
    return true;
}

std::string FormatUpDownNumber(int v, bool bThousands)
{
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%u",
                                v < 0 ? 0u - static_cast<unsigned>(v) : static_cast<unsigned>(v));
    std::string out;
    if (v < 0)
        out.push_back('-');
    for (int i = 0; i < n; ++i)
    {
        if (bThousands && i > 0 && (n - i) % 3 == 0)
            out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

bool HasBuddyInt(HWND h, const cUpDown& u)
{
    return (UpDownStyle(h) & UDS_SETBUDDYINT) && u.m_hBuddy && IsWindow(u.m_hBuddy);
}

// With UDS_SETBUDDYINT the buddy's text is where the position lives for the user: a number typed
// there (within the range) is taken before a step or a query. False when the text is no number.
bool ReadBuddy(HWND h, cUpDown& u)
{
    if (!HasBuddyInt(h, u))
        return true;
    char text[64];
    GetWindowTextA(u.m_hBuddy, text, sizeof text);
    int v = 0;
    if (!ParseNumber(text, v) || v < Lowest(u) || v > Highest(u))
        return false;
    u.m_nPos = v;
    return true;
}

void WriteBuddy(HWND h, const cUpDown& u)
{
    if (HasBuddyInt(h, u))
        SetWindowTextA(u.m_hBuddy, FormatUpDownNumber(u.m_nPos, !(UpDownStyle(h) & UDS_NOTHOUSANDS)).c_str());
}

int ClampPos(const cUpDown& u, long long v)
{
    return static_cast<int>(std::clamp<long long>(v, Lowest(u), Highest(u)));
}

// Places the control beside its buddy (UDS_ALIGNRIGHT / UDS_ALIGNLEFT), taking its width from the
// buddy, as a dialog template lays the pair out.
void AlignToBuddy(HWND h, const cUpDown& u)
{
    const DWORD style = UpDownStyle(h);
    if (!u.m_hBuddy || !IsWindow(u.m_hBuddy) || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)))
        return;
    HWND parent = GetParent(h);
    if (!parent || GetParent(u.m_hBuddy) != parent)
        return;
    RECT own, buddy;
    GetWindowRect(h, &own);
    GetWindowRect(u.m_hBuddy, &buddy);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&buddy), 2);
    const int w = own.right - own.left;
    const int bw = std::max<int>(0, buddy.right - buddy.left - w);
    const int bh = buddy.bottom - buddy.top;
    if (style & UDS_ALIGNRIGHT)
    {
        SetWindowPos(u.m_hBuddy, nullptr, buddy.left, buddy.top, bw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(h, nullptr, buddy.left + bw, buddy.top, w, bh, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    else
    {
        SetWindowPos(h, nullptr, buddy.left, buddy.top, w, bh, SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(u.m_hBuddy, nullptr, buddy.left + w, buddy.top, bw, bh, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The arrow keys go to the buddy, which has the focus; with UDS_ARROWKEYS the up-down takes them
// from it through a subclass of the buddy.
constexpr char kBuddyOwnerProp[] = "UpDownOwner";
constexpr char kBuddyProcProp[] = "UpDownBuddyProc";

LRESULT CALLBACK BuddyProc(HWND hBuddy, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto old = reinterpret_cast<WNDPROC>(GetPropA(hBuddy, kBuddyProcProp));
    HWND hUpDown = static_cast<HWND>(GetPropA(hBuddy, kBuddyOwnerProp));
    if (msg == WM_KEYDOWN &&
        (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT) && hUpDown &&
        IsWindow(hUpDown) && (GetWindowLongA(hUpDown, GWL_STYLE) & UDS_ARROWKEYS))
    {
        const bool bHorz = (GetWindowLongA(hUpDown, GWL_STYLE) & UDS_HORZ) != 0;
        if (bHorz == (wParam == VK_LEFT || wParam == VK_RIGHT))
            return SendMessageA(hUpDown, WM_KEYDOWN, wParam, lParam);
    }
    if (msg == WM_NCDESTROY)
    {
        RemovePropA(hBuddy, kBuddyOwnerProp);
        RemovePropA(hBuddy, kBuddyProcProp);
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hBuddy, GWLP_WNDPROC)) == &BuddyProc)
            SetWindowLongPtrA(hBuddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    }
    return old ? CallWindowProcA(old, hBuddy, msg, wParam, lParam)
               : DefWindowProcA(hBuddy, msg, wParam, lParam);
}

void HookBuddy(HWND h, HWND hBuddy)
{
    if (GetPropA(hBuddy, kBuddyProcProp))
    {
        SetPropA(hBuddy, kBuddyOwnerProp, h);
        return;
    }
    auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hBuddy, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc)));
    SetPropA(hBuddy, kBuddyProcProp, reinterpret_cast<HANDLE>(old));
    SetPropA(hBuddy, kBuddyOwnerProp, h);
}

// The old buddy stops forwarding; its subclass stays (another may have subclassed it since) but
// passes everything on.
void UnhookBuddy(HWND h, HWND hBuddy)
{
    if (hBuddy && IsWindow(hBuddy) && GetPropA(hBuddy, kBuddyOwnerProp) == h)
        SetPropA(hBuddy, kBuddyOwnerProp, nullptr);
}

void SetBuddy(HWND h, cUpDown& u, HWND hBuddy)
{
    UnhookBuddy(h, u.m_hBuddy);
    u.m_hBuddy = hBuddy && IsWindow(hBuddy) ? hBuddy : nullptr;
    if (u.m_hBuddy)
        HookBuddy(h, u.m_hBuddy);
    AlignToBuddy(h, u);
    WriteBuddy(h, u);
}

// One step of the arrow (+1 up or right, -1 down or left).
void StepUpDown(HWND h, cUpDown& u, int nArrow)
{
    ReadBuddy(h, u);
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = h;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(h));
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = u.m_nPos;
    // The delta is the change of the position; with a reversed range the up arrow lowers it.
    nm.iDelta = u.m_nMin <= u.m_nMax ? nArrow : -nArrow;
    HWND parent = GetParent(h);
    const bool bRefused =
        parent && SendMessageA(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0;
    if (!IsWindow(h))
        return;
    if (!bRefused && nm.iDelta != 0)
    {
        long long next = static_cast<long long>(u.m_nPos) + nm.iDelta;
        if (next < Lowest(u) || next > Highest(u))
        {
            if (UpDownStyle(h) & UDS_WRAP)
                next = next < Lowest(u) ? Highest(u) : Lowest(u);
            else
                next = ClampPos(u, next);
        }
        if (next != u.m_nPos)
        {
            u.m_nPos = static_cast<int>(next);
            WriteBuddy(h, u);
        }
    }
    if (parent)
        SendMessageA(parent, (UpDownStyle(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                     MAKELONG(SB_THUMBPOSITION, static_cast<WORD>(u.m_nPos)), reinterpret_cast<LPARAM>(h));
}

// Which arrow a client point is on: +1 up (right with UDS_HORZ), -1 down (left), 0 none.
int ArrowAt(HWND h, int x, int y)
{
    RECT rc;
    GetClientRect(h, &rc);
    if (x < 0 || y < 0 || x >= rc.right || y >= rc.bottom)
        return 0;
    if (UpDownStyle(h) & UDS_HORZ)
        return x < rc.right / 2 ? -1 : 1;
    return y < rc.bottom / 2 ? 1 : -1;
}

void DrawTriangle(HDC hdc, const RECT& r, int dir, COLORREF c)
{
    // dir: 0 up, 1 down, 2 left, 3 right.
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int size = std::max(1, std::min<int>((r.right - r.left) / 4, (r.bottom - r.top) / 3));
    for (int i = 0; i < size; ++i)
    {
        switch (dir)
        {
            case 0:
                DrawLine(hdc, cx - i, cy - size / 2 + i, cx + i + 1, cy - size / 2 + i, c);
                break;
            case 1:
                DrawLine(hdc, cx - i, cy + size / 2 - i, cx + i + 1, cy + size / 2 - i, c);
                break;
            case 2:
                DrawLine(hdc, cx - size / 2 + i, cy - i, cx - size / 2 + i, cy + i + 1, c);
                break;
            default:
                DrawLine(hdc, cx + size / 2 - i, cy - i, cx + size / 2 - i, cy + i + 1, c);
                break;
        }
    }
}

void PaintUpDown(HWND h, const cUpDown& u, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    const bool bHorz = (UpDownStyle(h) & UDS_HORZ) != 0;
    const bool bEnabled = IsWindowEnabled(h) && u.m_nMin != u.m_nMax;
    const COLORREF c = GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    RECT up = rc, down = rc;
    if (bHorz)
        down.right = up.left = rc.right / 2;
    else
        up.bottom = down.top = rc.bottom / 2;
    for (int arrow : {1, -1})
    {
        const RECT& r = arrow > 0 ? up : down;
        FillSysColor(hdc, r, COLOR_BTNFACE);
        const bool bDown = u.m_bPressed && u.m_nHeld == arrow;
        if (bDown)
            DrawFrame(hdc, r, GetSysColor(COLOR_BTNSHADOW));
        else
            DrawEdge3d(hdc, r, false, true);
        DrawTriangle(hdc, r, bHorz ? (arrow > 0 ? 3 : 2) : (arrow > 0 ? 0 : 1), c);
    }
}

void StopHolding(HWND h, cUpDown& u)
{
    if (!u.m_nHeld)
        return;
    u.m_nHeld = 0;
    u.m_bPressed = false;
    KillTimer(h, kUpDownRepeatTimer);
    if (GetCapture() == h)
        ReleaseCapture();
    InvalidateRect(h, nullptr, FALSE);
}

LRESULT CALLBACK UpDownProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cUpDown* u = CtlState<cUpDown>(h);
    if (!u && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    switch (msg)
    {
        case WM_NCCREATE:
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(new cUpDown));
            break;
        case WM_NCDESTROY:
            UnhookBuddy(h, u->m_hBuddy);
            SetWindowLongPtrA(h, 0, 0);
            delete u;
            break;
        case WM_CREATE:
            // A template lists the buddy just before its up-down; the sibling made before this one
            // is the next window in the window manager's child list (new children go in front).
            if (UpDownStyle(h) & UDS_AUTOBUDDY)
                SetBuddy(h, *u, GetWindow(h, GW_HWNDNEXT));
            return 0;
        case UDM_SETRANGE:
            u->m_nMax = static_cast<short>(LOWORD(lParam));
            u->m_nMin = static_cast<short>(HIWORD(lParam));
            u->m_nPos = ClampPos(*u, u->m_nPos);
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case UDM_GETRANGE:
            return MAKELONG(static_cast<WORD>(u->m_nMax), static_cast<WORD>(u->m_nMin));
        case UDM_SETRANGE32:
            u->m_nMin = static_cast<int>(wParam);
            u->m_nMax = static_cast<int>(lParam);
            u->m_nPos = ClampPos(*u, u->m_nPos);
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case UDM_GETRANGE32:
            if (wParam)
                *reinterpret_cast<LPINT>(wParam) = u->m_nMin;
            if (lParam)
                *reinterpret_cast<LPINT>(lParam) = u->m_nMax;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32:
        {
            const int old = u->m_nPos;
            const long long want =
                msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
            u->m_nPos = ClampPos(*u, want);
            WriteBuddy(h, *u);
            return msg == UDM_SETPOS ? static_cast<LRESULT>(static_cast<short>(old)) : old;
        }
        case UDM_GETPOS:
        {
            const bool bOk = ReadBuddy(h, *u);
            return MAKELONG(static_cast<WORD>(u->m_nPos), bOk ? 0 : 1);
        }
        case UDM_GETPOS32:
        {
            const bool bOk = ReadBuddy(h, *u);
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = bOk ? FALSE : TRUE;
            return u->m_nPos;
        }
        case UDM_SETBUDDY:
        {
            HWND old = u->m_hBuddy;
            SetBuddy(h, *u, reinterpret_cast<HWND>(wParam));
            return reinterpret_cast<LRESULT>(old);
        }
        case UDM_GETBUDDY:
            return reinterpret_cast<LRESULT>(u->m_hBuddy);
        case WM_ENABLE:
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { PaintUpDown(h, *u, hdc); });
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        {
            const int arrow = ArrowAt(h, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            if (!arrow || u->m_nMin == u->m_nMax)
                return 0;
            // The buddy keeps the keyboard, so that the value stays editable while the arrows run.
            if (u->m_hBuddy && IsWindow(u->m_hBuddy) && GetFocus() != u->m_hBuddy)
                SetFocus(u->m_hBuddy);
            u->m_nHeld = arrow;
            u->m_bPressed = true;
            SetCapture(h);
            InvalidateRect(h, nullptr, FALSE);
            SetTimer(h, kUpDownRepeatTimer, kArrowFirstDelayMs, nullptr);
            StepUpDown(h, *u, arrow);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (u->m_nHeld)
            {
                const bool bOn = ArrowAt(h, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) == u->m_nHeld;
                if (bOn != u->m_bPressed)
                {
                    u->m_bPressed = bOn;
                    InvalidateRect(h, nullptr, FALSE);
                }
            }
            return 0;
        case WM_TIMER:
            if (wParam == kUpDownRepeatTimer && u->m_nHeld)
            {
                SetTimer(h, kUpDownRepeatTimer, kArrowRepeatMs, nullptr);
                if (u->m_bPressed)
                    StepUpDown(h, *u, u->m_nHeld);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            StopHolding(h, *u);
            return 0;
        case WM_CAPTURECHANGED:
            if (reinterpret_cast<HWND>(lParam) != h)
                StopHolding(h, *u);
            return 0;
        case WM_KEYDOWN:
            if ((UpDownStyle(h) & UDS_ARROWKEYS) && u->m_nMin != u->m_nMax)
            {
                const bool bHorz = (UpDownStyle(h) & UDS_HORZ) != 0;
                int arrow = 0;
                if (wParam == (bHorz ? VK_RIGHT : VK_UP))
                    arrow = 1;
                else if (wParam == (bHorz ? VK_LEFT : VK_DOWN))
                    arrow = -1;
                if (arrow)
                {
                    StepUpDown(h, *u, arrow);
                    return 0;
                }
            }
            break;
        case WM_GETDLGCODE:
            return (UpDownStyle(h) & UDS_ARROWKEYS) ? DLGC_WANTARROWS : 0;
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

} // namespace

void RegisterUpDownClass()
{
    RegisterControlClass(UPDOWN_CLASSA, &UpDownProc, CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat
