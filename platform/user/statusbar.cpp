// The status bar control: a row of text parts along the bottom of its parent (or one simple text),
// with a size grip at the right end. It places itself when the parent forwards WM_SIZE.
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

// Lays out, paints and answers messages for a bar of text parts. StatusProc keeps a cStatus in the
// window's own bytes from WM_NCCREATE to WM_NCDESTROY. Creation, a new font and WM_SIZE lead to
// PlaceStatusBar, which fits the bar to its parent, while changes of text or parts only invalidate
// it. PartRect is the one source of part geometry, for painting and for SB_GETRECT alike. The
// simple text is stored apart from the parts, so switching modes loses neither.
constexpr int kMinHeight = 20;
constexpr int kTopBorder = 2; // between the bar's top and its parts
constexpr int kPartGap = 2;   // between two parts
// SB_SETPARTS checks against this before it reads the caller's array.
constexpr size_t kMaxParts = 256;

struct cPart
{
    std::string m_strText;
    WORD m_wType = 0; // SBT_*
};

// The two vectors run in step: entry i of each describes the same part. They are never empty, so
// part 0, which holds the window text, can be used without a check.
struct cStatus
{
    std::vector<int> m_vEdges{-1}; // right edge of each part; -1 reaches the bar's end
    // Here the braces give a count, one empty part, whereas for the edges above they give the
    // value -1.
    std::vector<cPart> m_vParts{1};
    cPart m_Simple;
    bool m_bSimple = false;
    HFONT m_hFont = nullptr;
    // Set while the bar resizes itself. SetWindowPos sends WM_SIZE back to this window, which
    // would otherwise start the placing again.
    bool m_bSizing = false;
};

// The metrics are those of the font selected in the DC, so the bar's font goes in first. A text
// height of 12 gives the minimum of 20, one of 16 gives 22.
int BarHeight(HWND h, const cStatus& s)
{
    HDC hdc = GetDC(h);
    HGDIOBJ old = SelectCtlFont(hdc, s.m_hFont);
    TEXTMETRICA tm{};
    GetTextMetricsA(hdc, &tm);
    SelectObject(hdc, old);
    ReleaseDC(h, hdc);
    return std::max<int>(kMinHeight, tm.tmHeight + 6);
}

int GripWidth(HWND h)
{
    return (GetWindowLongA(h, GWL_STYLE) & SBARS_SIZEGRIP) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
}

// At the bottom of the parent's client area (at the top with CCS_TOP alone), as wide as it.
void PlaceStatusBar(HWND h, cStatus& s)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE));
    HWND parent = GetParent(h);
    if (!parent || (style & CCS_NORESIZE) || s.m_bSizing)
        return;
    RECT pc;
    GetClientRect(parent, &pc);
    const int height = BarHeight(h, s);
    // CCS_BOTTOM includes the CCS_TOP bit, so both bits are masked and compared. In a parent 300
    // high, a bar of 20 goes to y = 280.
    int x = 0, y = (style & CCS_BOTTOM) == CCS_TOP ? 0 : pc.bottom - height;
    // The bar stays where it is and only its size follows: the width runs from its present left to
    // the parent's right edge.
    if (style & CCS_NOPARENTALIGN)
    {
        RECT wr;
        GetWindowRect(h, &wr);
        POINT at{wr.left, wr.top};
        ScreenToClient(parent, &at);
        x = at.x;
        y = at.y;
    }
    s.m_bSizing = true;
    SetWindowPos(h, nullptr, x, y, pc.right - x, height, SWP_NOZORDER | SWP_NOACTIVATE);
    s.m_bSizing = false;
}

// With edges 100, 200, -1, a width of 300 and a grip of 16, the parts span 0 to 100, 102 to 200
// and 202 to 284. The simple text takes the full width.
RECT PartRect(HWND h, const cStatus& s, size_t i)
{
    RECT rc;
    GetClientRect(h, &rc);
    const int end = rc.right - GripWidth(h);
    if (s.m_bSimple)
        return RECT{0, kTopBorder, rc.right, rc.bottom};
    const int left = i == 0 ? 0 : std::max(0, s.m_vEdges[i - 1]) + kPartGap;
    int right = s.m_vEdges[i] < 0 ? rc.right : s.m_vEdges[i];
    // The last part, and one that reaches the end, stops short of the grip even if its edge lies
    // further right.
    if (s.m_vEdges[i] < 0 || i + 1 == s.m_vEdges.size())
        right = std::min(right, std::max(left, end));
    // Edges that run backwards give an empty part, not a negative width: after 100, an edge of 50
    // yields 102 to 102.
    return RECT{left, kTopBorder, std::max(left, right), rc.bottom};
}

void DrawPart(HDC hdc, const RECT& rc, const cPart& part)
{
    if (!(part.m_wType & SBT_NOBORDERS))
    {
        const COLORREF dark = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
        const bool bOut = (part.m_wType & SBT_POPOUT) != 0;
        // Dark at the top and left with light opposite looks sunken. SBT_POPOUT swaps the two, so
        // the part looks raised.
        DrawLine(hdc, rc.left, rc.bottom - 1, rc.left, rc.top, bOut ? light : dark);
        DrawLine(hdc, rc.left, rc.top, rc.right - 1, rc.top, bOut ? light : dark);
        DrawLine(hdc, rc.right - 1, rc.top, rc.right - 1, rc.bottom - 1, bOut ? dark : light);
        DrawLine(hdc, rc.left, rc.bottom - 1, rc.right, rc.bottom - 1, bOut ? dark : light);
    }
    RECT tr{rc.left + 3, rc.top + 1, rc.right - 2, rc.bottom - 1};
    SetTextColor(hdc, GetSysColor(COLOR_BTNTEXT));
    // DT_NOPREFIX keeps an "&" in the text visible as it is.
    DrawCtlText(hdc, part.m_strText, tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, true);
}

// Three diagonal ridges in the bottom right corner.
void DrawGrip(HDC hdc, const RECT& rc)
{
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    const int r = rc.right, b = rc.bottom;
    // Each ridge is one light line and two dark ones. The first takes offsets 12, 11 and 10, and 9
    // stays bare before the next begins at 8.
    for (int off = 12; off >= 4; off -= 4)
    {
        DrawLine(hdc, r - off, b, r, b - off, light);
        DrawLine(hdc, r - off + 1, b, r, b - off + 1, dark);
        DrawLine(hdc, r - off + 2, b, r, b - off + 2, dark);
    }
}

void PaintStatusBar(HWND h, cStatus& s, HDC hdc)
{
    RECT rc;
    GetClientRect(h, &rc);
    FillSysColor(hdc, rc, COLOR_BTNFACE);
    HGDIOBJ old = SelectCtlFont(hdc, s.m_hFont);
    if (s.m_bSimple)
    {
        // Works on a copy, so the type the program set for the simple text is still there for
        // SB_GETTEXTA.
        cPart plain = s.m_Simple;
        plain.m_wType |= SBT_NOBORDERS;
        DrawPart(hdc, PartRect(h, s, 0), plain);
    }
    else
    {
        for (size_t i = 0; i < s.m_vParts.size(); ++i)
            DrawPart(hdc, PartRect(h, s, i), s.m_vParts[i]);
    }
    SelectObject(hdc, old);
    // Comes last, so that the grip lies over the simple text, which may run beneath it.
    if (GetWindowLongA(h, GWL_STYLE) & SBARS_SIZEGRIP)
        DrawGrip(hdc, rc);
}

// The part a message names (SB_SIMPLEID: the simple text), or null.
cPart* PartOf(cStatus& s, WPARAM wParam)
{
    // Only the low byte is the index. In SB_SETTEXTA the byte above it carries the SBT_ type.
    const size_t i = wParam & 0xFF;
    if (i == SB_SIMPLEID)
        return &s.m_Simple;
    return i < s.m_vParts.size() ? &s.m_vParts[i] : nullptr;
}

LRESULT CALLBACK StatusProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam)
{
    cStatus* s = CtlState<cStatus>(h);
    if (!s && msg != WM_NCCREATE)
        return DefWindowProcA(h, msg, wParam, lParam);
    switch (msg)
    {
        case WM_NCCREATE:
            SetWindowLongPtrA(h, 0, reinterpret_cast<LONG_PTR>(new cStatus));
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrA(h, 0, 0);
            delete s;
            break;
        case WM_CREATE:
        {
            const auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
            // The name may be a resource number instead of a pointer, and must not be read as text
            // then.
            if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName))
                s->m_vParts[0].m_strText = cs->lpszName;
            PlaceStatusBar(h, *s);
            return 0;
        }
        case SB_SETTEXTA:
        {
            cPart* part = PartOf(*s, wParam);
            if (!part)
                return FALSE;
            part->m_strText = lParam ? reinterpret_cast<const char*>(lParam) : "";
            part->m_wType = static_cast<WORD>(wParam & 0xFF00);
            // Repaints only if the changed text is on show: the simple text in simple mode, or a
            // part otherwise.
            if ((part == &s->m_Simple) == s->m_bSimple)
                InvalidateRect(h, nullptr, FALSE);
            return TRUE;
        }
        case SB_GETTEXTA:
        case SB_GETTEXTLENGTHA:
        {
            const cPart* part = PartOf(*s, wParam);
            if (!part)
                return 0;
            if (msg == SB_GETTEXTA && lParam)
                std::memcpy(reinterpret_cast<char*>(lParam), part->m_strText.c_str(),
                            part->m_strText.size() + 1);
            // Length in the low word, type in the high one: five characters with SBT_POPOUT give
            // 0x02000005.
            return MAKELONG(part->m_strText.size(), part->m_wType);
        }
        case SB_SETPARTS:
        {
            const auto* edges = reinterpret_cast<const int*>(lParam);
            if (wParam == 0 || wParam > kMaxParts || !edges)
                return FALSE;
            s->m_vEdges.assign(edges, edges + wParam);
            // Parts that remain keep their text and type, and added ones start empty.
            s->m_vParts.resize(wParam);
            InvalidateRect(h, nullptr, FALSE);
            return TRUE;
        }
        case SB_GETPARTS:
            // Copies no more edges than the caller has room for but returns the full count, so a
            // null pointer simply asks for the number.
            if (auto* out = reinterpret_cast<int*>(lParam))
                std::copy_n(s->m_vEdges.begin(), std::min<size_t>(wParam, s->m_vEdges.size()), out);
            return static_cast<LRESULT>(s->m_vEdges.size());
        case SB_GETRECT:
        {
            auto* out = reinterpret_cast<RECT*>(lParam);
            // In simple mode the index does not matter, since there is only one rectangle.
            if (!out || (!s->m_bSimple && wParam >= s->m_vParts.size()))
                return FALSE;
            *out = PartRect(h, *s, s->m_bSimple ? 0 : wParam);
            return TRUE;
        }
        case SB_SIMPLE:
            if (s->m_bSimple != (wParam != 0))
            {
                s->m_bSimple = wParam != 0;
                InvalidateRect(h, nullptr, FALSE);
            }
            return 0;
        case SB_ISSIMPLE:
            return s->m_bSimple;
        // The window text is part 0's text. It is not passed on to DefWindowProcA, so WM_GETTEXT
        // and WM_GETTEXTLENGTH must read it from there as well.
        case WM_SETTEXT:
            s->m_vParts[0].m_strText = lParam ? reinterpret_cast<const char*>(lParam) : "";
            s->m_vParts[0].m_wType = 0;
            InvalidateRect(h, nullptr, FALSE);
            return TRUE;
        case WM_GETTEXTLENGTH:
            return static_cast<LRESULT>(s->m_vParts[0].m_strText.size());
        case WM_GETTEXT:
        {
            auto* out = reinterpret_cast<char*>(lParam);
            if (!out || wParam == 0)
                return 0;
            // wParam counts the terminator too: a buffer of 4 receives "Rea" from "Ready" and the
            // result is 3.
            const size_t n = std::min(s->m_vParts[0].m_strText.size(), wParam - 1);
            std::memcpy(out, s->m_vParts[0].m_strText.data(), n);
            out[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_SETFONT:
            s->m_hFont = reinterpret_cast<HFONT>(wParam);
            // A new font can change the bar's height, so the bar is placed again.
            PlaceStatusBar(h, *s);
            if (lParam)
                InvalidateRect(h, nullptr, FALSE);
            return 0;
        case WM_GETFONT:
            return reinterpret_cast<LRESULT>(s->m_hFont);
        // The message's own size is ignored and the parent measured afresh, so a WM_SIZE forwarded
        // by the parent works like the bar's own.
        case WM_SIZE:
            PlaceStatusBar(h, *s);
            InvalidateRect(h, nullptr, FALSE);
            return 0;
        // PaintStatusBar fills the whole client area, so erasing first would only add flicker.
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT:
            return PaintControl(h, [&](HDC hdc, const PAINTSTRUCT&) { PaintStatusBar(h, *s, hdc); });
        default:
            break;
    }
    return DefWindowProcA(h, msg, wParam, lParam);
}

} // namespace

void RegisterStatusBarClass()
{
    // Part edges and the grip depend on the bar's size, so a change in either direction redraws
    // all of it.
    RegisterControlClass(STATUSCLASSNAME, &StatusProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
}

} // namespace plat

// The zero size is only a start, since WM_CREATE places the bar in its parent. With CCS_NORESIZE
// it stays at zero until the program sizes it.
HWND CreateStatusWindowA(LONG style, LPCSTR lpszText, HWND hwndParent, UINT wID)
{
    HINSTANCE hInst =
        hwndParent ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwndParent, GWLP_HINSTANCE)) : nullptr;
    return CreateWindowExA(0, STATUSCLASSNAME, lpszText, static_cast<DWORD>(style), 0, 0, 0, 0, hwndParent,
                           reinterpret_cast<HMENU>(static_cast<UINT_PTR>(wID)), hInst, nullptr);
}
