/*
 * Ties C++ control objects to the child windows of a dialog. Attach looks the window up by its id
 * in the owner, so the owner's window must exist first; the derived Attach methods call the base
 * one before they use m_hWnd. The picture control adds a window DC and an off-screen surface, the
 * spin control passes its limits on, and the scroll bar replaces the window procedure and finds
 * its object again through a window property. Positions are kept both on the screen and relative
 * to the owner's client area.
 */
#include "common/ctrl.h"

#include "common/dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>

namespace
{

// Names the window property that holds the cCtrlScroll pointer, which is how the static window
// procedure gets from a window to its object.
constexpr char kScrollProp[] = "CTRL_SCROLL_CLASS";

// The window base opens a window over a control through this, without knowing the control class.
HWND WindowOfCtrl(const cCtrl* pCtrl)
{
    return pCtrl ? pCtrl->m_hWnd : nullptr;
}

// The variable exists for its initializer: during static initialization it stores WindowOfCtrl in
// the window base, and the comma operator then yields true.
[[maybe_unused]] const bool g_bCtrlWindowSet = (cWndBase::s_pfnCtrlWindow = &WindowOfCtrl, true);

} // namespace

cCtrl::cCtrl() = default;

cCtrl::~cCtrl() = default;

cCtrl::cCtrl(const cCtrl& src)
{
    *this = src;
}

cCtrl& cCtrl::operator=(const cCtrl& src)
{
    // An entry vector that grows while its dialog's window exists leaves the control list and the
    // window's subclass pointing at freed entries.
    assert(!src.m_hWnd || !IsWindow(src.m_hWnd));
    if (this == &src)
        return *this;
    // Handles are copied as plain values; no window is created or subclassed for the copy.
    m_hWnd = src.m_hWnd;
    m_pfnSavedProc = src.m_pfnSavedProc;
    m_pOwner = src.m_pOwner;
    m_hOwner = src.m_hOwner;
    m_nType = src.m_nType;
    m_wId = src.m_wId;
    m_hPopupMenu = src.m_hPopupMenu;
    m_nScreenX = src.m_nScreenX;
    m_nScreenY = src.m_nScreenY;
    m_nRelX = src.m_nRelX;
    m_nRelY = src.m_nRelY;
    m_bBusy = src.m_bBusy;
    m_strText = src.m_strText;
    return *this;
}

void cCtrl::Enable(bool bEnable)
{
    EnableWindow(m_hWnd, bEnable ? TRUE : FALSE);
}

int cCtrl::OnNotify(WPARAM, LPARAM)
{
    return 0;
}

int cCtrl::OnScroll(WPARAM, LPARAM)
{
    return 0;
}

void cCtrl::OnKey(WPARAM, LPARAM, int) {}

void cCtrl::Attach(cDlg* pOwner, int nId)
{
    m_pOwner = pOwner;
    m_hOwner = pOwner ? pOwner->m_hWnd : nullptr;
    m_wId = static_cast<WORD>(nId);
    m_strText.clear();
    m_hWnd = m_hOwner ? GetDlgItem(m_hOwner, m_wId) : nullptr;
    // Comes last because it reads the owner and the window handle set above.
    UpdatePos();
}

void cCtrl::UpdatePos()
{
    RECT rc{0, 0, 0, 0};
    GetWindowRect(m_hWnd, &rc);
    m_nScreenX = rc.left;
    m_nScreenY = rc.top;
    if (m_pOwner && m_pOwner->m_hWnd)
    {
        // The owner's window rectangle less its frame margins is its client area.
        RECT ro{0, 0, 0, 0};
        GetWindowRect(m_pOwner->m_hWnd, &ro);
        // With the control at screen x 130, the owner's left edge at 100 and a left margin of 8,
        // the relative x is 22.
        m_nRelX = m_nScreenX - ro.left - m_pOwner->m_nMarginLeft;
        m_nRelY = m_nScreenY - ro.top - m_pOwner->m_nMarginTop;
    }
}

void cCtrl::Resize(int nWidth, int nHeight)
{
    if (!m_hWnd)
        return;
    // SetWindowPos takes a child's position in its parent's client area, so the relative position
    // is refreshed first and passed back unchanged; the control changes size without moving.
    UpdatePos();
    SetWindowPos(m_hWnd, nullptr, m_nRelX, m_nRelY, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void cCtrl::MoveTo(int x, int y)
{
    if (!m_hWnd)
        return;
    RECT rc{0, 0, 0, 0};
    GetWindowRect(m_hWnd, &rc);
    // x and y count from the parent's client area, while the size comes from the screen rectangle.
    // With no flags set, the null second argument means HWND_TOP, so the control also comes to the
    // front of its siblings.
    SetWindowPos(m_hWnd, nullptr, x, y, rc.right - rc.left, rc.bottom - rc.top, 0);
    UpdatePos();
}

// pt is in screen coordinates. The right and bottom edges count as inside: a rectangle from 10 to
// 30 accepts x = 30.
bool cCtrl::HitTest(POINT pt) const
{
    RECT rc;
    if (!GetWindowRect(m_hWnd, &rc))
        return false;
    return pt.x >= rc.left && pt.x <= rc.right && pt.y >= rc.top && pt.y <= rc.bottom;
}

void cCtrl::Show(bool bShow)
{
    ShowWindow(m_hWnd, bShow ? SW_SHOW : SW_HIDE);
}

void cCtrl::ClearStyle(DWORD dwBits)
{
    if (!m_hWnd)
        return;
    const DWORD dwStyle = static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE));
    SetWindowLongA(m_hWnd, GWL_STYLE, static_cast<LONG>(dwStyle & ~dwBits));
}

bool cCtrl::HasStyle(DWORD dwBits) const
{
    // All the bits asked for must be set: asking for 3 when the style holds just 1 of them gives
    // false.
    return (static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) & dwBits) == dwBits;
}

bool cCtrl::IsEnabled() const
{
    // Looks at the control's own style bit; a disabled parent does not show here.
    return !(static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) & WS_DISABLED);
}

void cCtrl::SetText(const char* lpText)
{
    SetWindowTextA(m_hWnd, lpText ? lpText : "");
}

void cCtrl::SetTextStr(const std::string& str)
{
    // Goes through the owner and the id, not through m_hWnd, so it depends on what Attach stored.
    SetDlgItemTextA(m_hOwner, m_wId, str.c_str());
}

void cCtrl::GetText(std::string& str) const
{
    char buf[1024];
    // Leaves an empty string if the call below writes nothing. The buffer limits the result to
    // 1023 characters.
    buf[0] = 0;
    GetWindowTextA(m_hWnd, buf, sizeof(buf));
    str = buf;
}

void cCtrl::AppendText(const char* lpText)
{
    std::string str;
    GetText(str);
    // The text is passed as an argument and not as the format, so percent signs in it stay as they
    // are.
    AppendFormat(str, "%s", lpText ? lpText : "");
    SetText(str.c_str());
}

void cCtrl::AppendTextF(const char* lpFormat, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, lpFormat);
    // Formatted output beyond 1023 characters is cut before it is appended.
    std::vsnprintf(buf, sizeof(buf), lpFormat, args);
    va_end(args);
    AppendText(buf);
}

cCtrlStatic::cCtrlStatic()
{
    m_nType = kTypeStatic;
}

void cCtrlStatic::Attach(cDlg* pOwner, const cButtonBind& bind)
{
    cCtrl::Attach(pOwner, bind.m_wId);
}

cCtrlButton::cCtrlButton()
{
    m_nType = kTypeButton;
}

void cCtrlButton::Attach(cDlg* pOwner, const cButtonBind& bind)
{
    cCtrl::Attach(pOwner, bind.m_wId);
}

template class cCtrlCheck<int>;
template class cCtrlCheck<signed char>;
template class cCtrlCheck<unsigned char>;
template class cCtrlRadio<int>;

cCtrlBitmap::cCtrlBitmap()
{
    m_nType = kTypePicture;
}

cCtrlBitmap::~cCtrlBitmap()
{
    // Runs before the members are destroyed, so m_WindowDc no longer holds the window's DC when
    // its own destructor runs.
    ReleaseWindowDc();
}

// Copies the base part alone: the DC and the surface belong to one object, so the copy starts
// without them until it is attached.
cCtrlBitmap::cCtrlBitmap(const cCtrlBitmap& src) : cCtrl(src) {}

cCtrlBitmap& cCtrlBitmap::operator=(const cCtrlBitmap& src)
{
    if (this != &src)
    {
        cCtrl::operator=(src);
        ReleaseWindowDc();
        m_Surface.Release();
    }
    return *this;
}

// Uses m_hDcWindow and not m_hWnd, because both callers that rebind the control have already
// overwritten m_hWnd by then, and a DC must go back to the window it was taken from.
void cCtrlBitmap::ReleaseWindowDc()
{
    // The DC came from GetDC: it goes back to its window, it is not deleted.
    if (m_WindowDc.m_hDC)
        ReleaseDC(m_hDcWindow, m_WindowDc.m_hDC);
    // Cleared before Release, so that Release does not find a borrowed DC there.
    m_WindowDc.m_hDC = nullptr;
    m_WindowDc.Release();
    m_hDcWindow = nullptr;
}

void cCtrlBitmap::Attach(cDlg* pOwner, const cBitmapBind& bind)
{
    cCtrl::Attach(pOwner, bind.m_wId);
    ReleaseWindowDc();
    if (m_hWnd)
    {
        m_WindowDc.m_hDC = GetDC(m_hWnd);
        m_hDcWindow = m_hWnd;
    }
    RECT rc{0, 0, 0, 0};
    // A size in the bind counts when both sides are nonzero, and the control is resized to it;
    // otherwise the surface takes the present client area. An empty area gets no surface.
    if (bind.m_nWidth && bind.m_nHeight)
    {
        Resize(bind.m_nWidth, bind.m_nHeight);
        rc.right = bind.m_nWidth;
        rc.bottom = bind.m_nHeight;
    }
    else if (m_hWnd)
        GetClientRect(m_hWnd, &rc);
    m_Surface.Release();
    if (rc.right > 0 && rc.bottom > 0)
        m_Surface.Create(rc.right, rc.bottom, 32, false);
}

cCtrlSpin::cCtrlSpin()
{
    m_nType = kTypeSpin;
}

void cCtrlSpin::Attach(cDlg* pOwner, const cSpinBind& bind)
{
    cCtrl::Attach(pOwner, bind.m_wId);
    m_pValue = bind.m_pValue;
    m_hBuddy = bind.m_hBuddy;
    m_dStep = bind.m_dStep;
    m_dMin = bind.m_dMin;
    m_dMax = bind.m_dMax;
    m_bNegative = bind.m_bNegative;
    // Also sets m_bNegative again, so the sign of the minimum decides it in the end.
    SetRange(m_dMin, m_dMax);
}

void cCtrlSpin::SetRange(double dMin, double dMax)
{
    m_dMin = dMin;
    m_dMax = dMax;
    m_bNegative = dMin < 0 ? 1 : 0;
    // Limits beyond 32 bits (an unsigned 32-bit member) stop at the ends of the control's range.
    auto toInt = [](double d)
    {
        const double dLow = -2147483648.0, dHigh = 2147483647.0;
        // An upper limit of 4294967295 becomes 2147483647, and a fraction is dropped, so 0.5
        // becomes 0. The members keep the exact limits.
        return static_cast<int>(std::clamp(d, dLow, dHigh));
    };
    SendMessageA(m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(toInt(dMin)), static_cast<LPARAM>(toInt(dMax)));
}

cCtrlScroll::cCtrlScroll()
{
    m_nType = kTypeScroll;
    m_phOwnerWnd = nullptr;
    m_pfnSavedProc = nullptr;
}

cCtrlScroll::~cCtrlScroll()
{
    // A bar that outlives its control must not keep calling into it.
    if (m_hWnd && IsWindow(m_hWnd) && GetPropA(m_hWnd, kScrollProp) == this)
    {
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSavedProc));
        RemovePropA(m_hWnd, kScrollProp);
    }
}

void cCtrlScroll::Attach(cDlg* pOwner, const cScrollBind& bind)
{
    cCtrl::Attach(pOwner, bind.wId);
    m_phOwnerWnd = bind.phOwnerWnd;
    m_nBar = bind.nBar;
    m_nReserved = bind.nReserved;
    m_nMin = bind.nMin;
    m_nMax = bind.nMax;
    m_nPage = bind.nPage;
    m_bRedraw = bind.bRedraw;

    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = m_nMin;
    si.nMax = m_nMax;
    si.nPage = static_cast<UINT>(m_nPage);
    // Range and page are set even without a control window, since the bar may be a standard one of
    // the window m_phOwnerWnd points to.
    SetScrollInfo(BarWindow(), BarKind(), &si, m_bRedraw);

    if (!m_hWnd)
        return;
    // Set before the procedure is swapped, because ScrollSubclassProc needs it to find the object
    // and the saved procedure.
    SetPropA(m_hWnd, kScrollProp, this);
    // Attaching the same bar again keeps the procedure saved the first time.
    const auto pfnNow = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
    if (pfnNow != &ScrollSubclassProc)
    {
        // Saving ScrollSubclassProc as its own predecessor would make it call itself without end.
        m_pfnSavedProc = pfnNow;
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollSubclassProc));
    }
}

HWND cCtrlScroll::BarWindow() const
{
    // The handle is read through the pointer at each call, so a later change of the owner's handle
    // is picked up. BarKind tests the same pointer, which keeps window and bar kind matched.
    return m_phOwnerWnd ? *m_phOwnerWnd : m_hWnd;
}

int cCtrlScroll::BarKind() const
{
    return m_phOwnerWnd ? m_nBar : SB_CTL;
}

int cCtrlScroll::GetInfo(SCROLLINFO& si) const
{
    si.cbSize = sizeof(si);
    // An empty mask asks for everything; a caller's own mask is kept.
    if (!si.fMask)
        si.fMask = SIF_ALL;
    return GetScrollInfo(BarWindow(), BarKind(), &si);
}

int cCtrlScroll::GetPos() const
{
    SCROLLINFO si{};
    si.fMask = SIF_POS;
    GetInfo(si);
    return si.nPos;
}

int cCtrlScroll::SetPos(int nPos, BOOL bRedraw)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS;
    si.nPos = nPos;
    SetScrollInfo(BarWindow(), BarKind(), &si, bRedraw);
    // Read back because Windows limits the position: with a range of 0 to 100 and a page of 10,
    // asking for 100 gives 91.
    return GetPos();
}

int cCtrlScroll::ScrollBy(int nDelta)
{
    return SetPos(GetPos() + nDelta, TRUE);
}

// Works on the control itself, whatever m_phOwnerWnd says, and tells whether the bar moved: at 91
// in a range of 0 to 100 with a page of 10, adding 5 leaves 91 and returns 0.
int cCtrlScroll::MoveBy(int nDelta)
{
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS;
    GetScrollInfo(m_hWnd, SB_CTL, &si);
    const int nOld = si.nPos;
    si.fMask = SIF_POS;
    si.nPos = nOld + nDelta;
    SetScrollInfo(m_hWnd, SB_CTL, &si, TRUE);
    si.fMask = SIF_POS;
    GetScrollInfo(m_hWnd, SB_CTL, &si);
    return si.nPos != nOld ? 1 : 0;
}

void cCtrlScroll::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    // The mask limits the change to the range; page and position are not taken from this
    // structure.
    si.fMask = SIF_RANGE;
    si.nMin = nMin;
    si.nMax = nMax;
    SetScrollInfo(BarWindow(), BarKind(), &si, TRUE);
}

void cCtrlScroll::SetPage(int nPage)
{
    m_nPage = nPage;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_PAGE;
    si.nPage = static_cast<UINT>(nPage);
    SetScrollInfo(BarWindow(), BarKind(), &si, TRUE);
}

LRESULT CALLBACK cCtrlScroll::ScrollSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pCtrl = static_cast<cCtrlScroll*>(GetPropA(hWnd, kScrollProp));
    if (!pCtrl || !pCtrl->m_pfnSavedProc)
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    // Fetched up front, so the final call does not need the object or the property that WM_DESTROY
    // removes.
    const WNDPROC pfnSaved = pCtrl->m_pfnSavedProc;
    switch (uMsg)
    {
        // Unhooks first and then lets the saved procedure handle the message. With the property
        // gone, the destructor leaves the window alone.
        case WM_DESTROY:
            SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnSaved));
            RemovePropA(hWnd, kScrollProp);
            break;
        case WM_RBUTTONUP:
            // No context menu on the bar.
            return 0;
        default:
            break;
    }
    return CallWindowProcA(pfnSaved, hWnd, uMsg, wParam, lParam);
}
