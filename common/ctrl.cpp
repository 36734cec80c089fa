#include "common/ctrl.h"

#include "common/dlg.h"

#include <cstdarg>
#include <cstdio>

namespace
{

constexpr char kScrollProp[] = "CTRL_SCROLL_CLASS";

// The window base opens a window over a control through this, without knowing the control class.
HWND WindowOfCtrl(const cCtrl* pCtrl)
{
    return pCtrl ? pCtrl->m_hWnd : nullptr;
}

[[maybe_unused]] const bool g_bCtrlWindowSet = (cWndBase::s_pfnCtrlWindow = &WindowOfCtrl, true);

} // namespace

cCtrl::cCtrl() = default;

cCtrl::~cCtrl() = default;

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
        m_nRelX = m_nScreenX - ro.left - m_pOwner->m_nMarginLeft;
        m_nRelY = m_nScreenY - ro.top - m_pOwner->m_nMarginTop;
    }
}

void cCtrl::Resize(int nWidth, int nHeight)
{
    if (!m_hWnd)
        return;
    UpdatePos();
    SetWindowPos(m_hWnd, nullptr, m_nRelX, m_nRelY, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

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
    return (static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) & dwBits) == dwBits;
}

bool cCtrl::IsEnabled() const
{
    return !(static_cast<DWORD>(GetWindowLongA(m_hWnd, GWL_STYLE)) & WS_DISABLED);
}

void cCtrl::SetText(const char* lpText)
{
    SetWindowTextA(m_hWnd, lpText ? lpText : "");
}

void cCtrl::SetTextStr(const std::string& str)
{
    SetDlgItemTextA(m_hOwner, m_wId, str.c_str());
}

void cCtrl::GetText(std::string& str) const
{
    char buf[1024];
    buf[0] = 0;
    GetWindowTextA(m_hWnd, buf, sizeof(buf));
    str = buf;
}

void cCtrl::AppendText(const char* lpText)
{
    std::string str;
    GetText(str);
    AppendFormat(str, "%s", lpText ? lpText : "");
    SetText(str.c_str());
}

void cCtrl::AppendTextF(const char* lpFormat, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, lpFormat);
    std::vsnprintf(buf, sizeof(buf), lpFormat, args);
    va_end(args);
    AppendText(buf);
}

cCtrlBitmap::cCtrlBitmap()
{
    m_nType = kTypePicture;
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
    SetScrollInfo(BarWindow(), BarKind(), &si, m_bRedraw);

    if (!m_hWnd)
        return;
    SetPropA(m_hWnd, kScrollProp, this);
    // Attaching the same bar again keeps the procedure saved the first time.
    const auto pfnNow = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC));
    if (pfnNow != &ScrollSubclassProc)
    {
        m_pfnSavedProc = pfnNow;
        SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ScrollSubclassProc));
    }
}

HWND cCtrlScroll::BarWindow() const
{
    return m_phOwnerWnd ? *m_phOwnerWnd : m_hWnd;
}

int cCtrlScroll::BarKind() const
{
    return m_phOwnerWnd ? m_nBar : SB_CTL;
}

int cCtrlScroll::GetInfo(SCROLLINFO& si) const
{
    si.cbSize = sizeof(si);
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
    return GetPos();
}

int cCtrlScroll::ScrollBy(int nDelta)
{
    return SetPos(GetPos() + nDelta, TRUE);
}

LRESULT CALLBACK cCtrlScroll::ScrollSubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    auto* pCtrl = static_cast<cCtrlScroll*>(GetPropA(hWnd, kScrollProp));
    if (!pCtrl || !pCtrl->m_pfnSavedProc)
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    const WNDPROC pfnSaved = pCtrl->m_pfnSavedProc;
    switch (uMsg)
    {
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
