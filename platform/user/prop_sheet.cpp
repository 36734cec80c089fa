// Property sheets: PropertySheetA, the sheet's dialog procedure (tabs, pages, OK, キャンセル and 適用,
// the PSM_ messages) and the modal loop. The sheet is an ordinary dialog of the dialog manager
// built from a template made here, so the program's callback may change that template before the
// window exists (PSCB_PRECREATE) as it would on Windows.
#include "kernel/handle_table.h"
#include "user/control_support.h"
#include "user/dialog_manager.h"
#include "user/prop_sheet_internal.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace plat
{
namespace
{

struct cSheetPage
{
    HPROPSHEETPAGE m_hPage = nullptr;
    cDlgTemplate m_Tmpl;
    HWND m_hWnd = nullptr;
    bool m_bChanged = false;
};

struct cSheet
{
    HWND m_hSheet = nullptr;
    HWND m_hTab = nullptr;
    std::vector<cSheetPage> m_vPages;
    int m_nStart = 0;
    int m_nCur = -1;
    DWORD m_dwFlags = 0;
    PFNPROPSHEETCALLBACK m_pfnCallback = nullptr;
    RECT m_rcDisplay{0, 0, 0, 0}; // where the pages go, in the sheet's client area
    bool m_bOpen = true;          // false once OK or キャンセル closed it
    bool m_bFailed = false;       // the start page could not be made
    INT_PTR m_nResult = 0;        // 1 once OK or 適用 applied
};

// Keyed by the sheets' windows; one lock for both, so that a sheet moves from the pending list to
// its window at once.
struct cSheetTable
{
    std::mutex m_Lock;
    cHandleMap<HWND, std::shared_ptr<cSheet>> m_Sheets;
    std::vector<std::shared_ptr<cSheet>> m_vPending; // being created: WM_INITDIALOG files them
};

cSheetTable& Sheets()
{
    static cSheetTable* p = new cSheetTable;
    return *p;
}

std::shared_ptr<cSheet> SheetOf(HWND h)
{
    cSheetTable& t = Sheets();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    const std::shared_ptr<cSheet>* p = t.m_Sheets.Find(h);
    return p ? *p : nullptr;
}

bool HeaderSizeKnown(DWORD dwSize)
{
    return dwSize == PROPSHEETHEADERA_V1_SIZE32 || dwSize == PROPSHEETHEADERA_SIZE32 ||
           dwSize >= sizeof(PROPSHEETHEADERA);
}

// The sheet's WM_NOTIFY to a page; the page's answer (its DWLP_MSGRESULT).
LRESULT NotifyPage(cSheet& s, int index, UINT code, LPARAM lParam = 0)
{
    HWND hPage = s.m_vPages[size_t(index)].m_hWnd;
    if (!hPage || !IsWindow(hPage))
        return 0;
    PSHNOTIFY n{};
    n.hdr.hwndFrom = s.m_hSheet;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    n.lParam = lParam;
    return SendMessageA(hPage, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

HWND CurrentPage(const cSheet& s)
{
    return s.m_nCur >= 0 ? s.m_vPages[size_t(s.m_nCur)].m_hWnd : nullptr;
}

// The page being left may keep the focus on itself (a TRUE answer to PSN_KILLACTIVE).
bool LeaveCurrent(cSheet& s)
{
    return s.m_nCur < 0 || NotifyPage(s, s.m_nCur, PSN_KILLACTIVE) == 0;
}

// Shows the page of the index, making its window the first time.
bool ShowPage(cSheet& s, int index)
{
    cSheetPage& p = s.m_vPages[size_t(index)];
    if (!p.m_hWnd)
    {
        p.m_hWnd = CreatePageWindow(p.m_hPage, p.m_Tmpl, s.m_hSheet);
        if (!p.m_hWnd)
            return false;
        SetWindowPos(p.m_hWnd, HWND_TOP, s.m_rcDisplay.left, s.m_rcDisplay.top,
                     s.m_rcDisplay.right - s.m_rcDisplay.left, s.m_rcDisplay.bottom - s.m_rcDisplay.top,
                     SWP_NOACTIVATE);
    }
    NotifyPage(s, index, PSN_SETACTIVE);
    HWND hOld = CurrentPage(s);
    const bool bFocusWasOnOld = hOld && GetFocus() && (GetFocus() == hOld || IsChild(hOld, GetFocus()));
    s.m_nCur = index;
    SendMessageA(s.m_hTab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (hOld && hOld != p.m_hWnd)
        ShowWindow(hOld, SW_HIDE);
    ShowWindow(p.m_hWnd, SW_SHOW);
    if (bFocusWasOnOld && hOld != p.m_hWnd)
        SetFocus(s.m_hTab);
    return true;
}

// A change of page asked for by the program or the keyboard: the current page may refuse it.
bool SelectPage(cSheet& s, int index)
{
    if (index < 0 || index >= static_cast<int>(s.m_vPages.size()))
        return false;
    if (index == s.m_nCur)
        return true;
    if (!LeaveCurrent(s))
        return false;
    return ShowPage(s, index);
}

void EnableApply(cSheet& s, bool bEnable)
{
    HWND hApply = GetDlgItem(s.m_hSheet, IDC_PROPSHEET_APPLYNOW);
    if (hApply)
        EnableWindow(hApply, bEnable && s.m_bOpen);
}

void Close(cSheet& s)
{
    s.m_bOpen = false;
    EnableApply(s, false);
    if (!(s.m_dwFlags & PSH_MODELESS))
        PostMessageA(s.m_hSheet, WM_NULL, 0, 0); // wakes the modal loop
}

// OK (bClose) or 適用: the current page lets go, then every page that has a window applies.
bool Apply(cSheet& s, bool bClose)
{
    if (!s.m_bOpen || !LeaveCurrent(s))
        return false;
    for (int i = 0; i < static_cast<int>(s.m_vPages.size()); ++i)
    {
        if (!s.m_vPages[size_t(i)].m_hWnd)
            continue;
        const LRESULT r = NotifyPage(s, i, PSN_APPLY, bClose ? TRUE : FALSE);
        if (r == PSNRET_INVALID)
        {
            ShowPage(s, i);
            return false;
        }
        if (r == PSNRET_INVALID_NOCHANGEPAGE)
        {
            if (s.m_nCur >= 0)
                NotifyPage(s, s.m_nCur, PSN_SETACTIVE);
            return false;
        }
    }
    for (cSheetPage& p : s.m_vPages)
        p.m_bChanged = false;
    EnableApply(s, false);
    s.m_nResult = 1;
    if (bClose)
        Close(s);
    else if (s.m_nCur >= 0)
        NotifyPage(s, s.m_nCur, PSN_SETACTIVE); // the page it let go of is current again
    return true;
}

void CancelSheet(cSheet& s)
{
    if (!s.m_bOpen)
        return;
    if (s.m_nCur >= 0 && NotifyPage(s, s.m_nCur, PSN_QUERYCANCEL))
        return;
    for (int i = 0; i < static_cast<int>(s.m_vPages.size()); ++i)
        NotifyPage(s, i, PSN_RESET);
    Close(s);
}

// Places the tab control, the display area and the buttons around the largest page, and sizes the
// sheet to fit.
void Lay(cSheet& s)
{
    LONG w = 0, h = 0;
    for (const cSheetPage& p : s.m_vPages)
    {
        const SIZE sz = PageSize(p.m_Tmpl);
        w = std::max(w, sz.cx);
        h = std::max(h, sz.cy);
    }
    RECT margin{0, 0, 7, 7}, button{0, 0, 50, 14}, gap{0, 0, 4, 4};
    MapDialogRect(s.m_hSheet, &margin);
    MapDialogRect(s.m_hSheet, &button);
    MapDialogRect(s.m_hSheet, &gap);
    const int m = margin.right, bw = button.right, bh = button.bottom, g = gap.right;

    // The tab control's rows depend on its width, which is known before its height.
    SetWindowPos(s.m_hTab, nullptr, m, m, w + 8, h + 8, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT tab{0, 0, w, h};
    SendMessageA(s.m_hTab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tab));
    const int tw = tab.right - tab.left, th = tab.bottom - tab.top;
    SetWindowPos(s.m_hTab, nullptr, m, m, tw, th, SWP_NOZORDER | SWP_NOACTIVATE);
    s.m_rcDisplay = RECT{m - tab.left, m - tab.top, m - tab.left + w, m - tab.top + h};

    std::vector<HWND> buttons{GetDlgItem(s.m_hSheet, IDOK), GetDlgItem(s.m_hSheet, IDCANCEL)};
    if (HWND hApply = GetDlgItem(s.m_hSheet, IDC_PROPSHEET_APPLYNOW))
    {
        if (s.m_dwFlags & PSH_NOAPPLYNOW)
            ShowWindow(hApply, SW_HIDE);
        else
            buttons.push_back(hApply);
    }
    const int n = static_cast<int>(buttons.size());
    const int clientW = std::max(tw + 2 * m, n * bw + (n - 1) * g + 2 * m);
    const int by = m + th + m;
    const int clientH = by + bh + m;
    for (int i = 0; i < n; ++i)
        SetWindowPos(buttons[size_t(i)], nullptr, clientW - m - (n - i) * bw - (n - 1 - i) * g, by, bw, bh,
                     SWP_NOZORDER | SWP_NOACTIVATE);

    RECT frame{0, 0, clientW, clientH};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(s.m_hSheet, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(s.m_hSheet, GWL_EXSTYLE)));
    const int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    // Centred over the owner, or over the work area without a visible one.
    RECT area{0, 0, 0, 0};
    HWND hOwner = GetWindow(s.m_hSheet, GW_OWNER);
    if (hOwner && IsWindowVisible(hOwner))
        GetWindowRect(hOwner, &area);
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    int x = area.left + (area.right - area.left - fw) / 2;
    int y = area.top + (area.bottom - area.top - fh) / 2;
    // Like a repositioned dialog, the sheet lies on the work area whatever its owner's place, its
    // caption first where it does not fit: a sheet centred over a small window near an edge would
    // otherwise start off the screen, its caption out of reach.
    RECT work{0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    x = std::max<int>(work.left, std::min<int>(x, work.right - fw));
    y = std::max<int>(work.top, std::min<int>(y, work.bottom - fh));
    SetWindowPos(s.m_hSheet, nullptr, x, y, fw, fh, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The sheet's controls in tab order with the current page's controls in the page's place.
std::vector<HWND> TabOrder(cSheet& s)
{
    std::vector<HWND> out;
    HWND hPage = CurrentPage(s);
    for (HWND c : DialogControls(s.m_hSheet))
    {
        if (c == hPage)
        {
            for (HWND pc : DialogControls(hPage))
                out.push_back(pc);
        }
        else if (GetParent(c) == s.m_hSheet && !IsDialogWindow(c))
            out.push_back(c);
    }
    return out;
}

void TabNavigate(cSheet& s, bool bBack)
{
    std::vector<HWND> order = TabOrder(s);
    if (order.empty())
        return;
    HWND focus = GetFocus();
    // The control of the list that holds the focus (the focus may be inside a control).
    while (focus && std::find(order.begin(), order.end(), focus) == order.end())
        focus = GetParent(focus);
    const int n = static_cast<int>(order.size());
    auto it = std::find(order.begin(), order.end(), focus);
    const int start = it == order.end() ? (bBack ? 0 : n - 1) : static_cast<int>(it - order.begin());
    for (int step = 1; step <= n; ++step)
    {
        HWND c = order[size_t(((start + (bBack ? -step : step)) % n + n) % n)];
        if ((GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c))
        {
            DlgSetFocus(GetParent(c), c);
            return;
        }
    }
}

void PressButton(cSheet& s, int id)
{
    HWND hButton = GetDlgItem(s.m_hSheet, id);
    if (hButton && !IsWindowEnabled(hButton))
    {
        MessageBeep(0);
        return;
    }
    SendMessageA(s.m_hSheet, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(hButton));
}

// The sheet's keyboard: Ctrl+Tab and Ctrl+Page Up / Down change pages, Tab walks through the
// sheet and its current page together, Enter and Escape are OK and キャンセル; everything else is
// the dialog handling of the page or of the sheet.
BOOL IsSheetMessage(cSheet& s, MSG* pMsg)
{
    if (!pMsg || !IsWindow(s.m_hSheet) || (pMsg->hwnd != s.m_hSheet && !IsChild(s.m_hSheet, pMsg->hwnd)))
        return FALSE;
    const int count = static_cast<int>(s.m_vPages.size());
    if (pMsg->message == WM_KEYDOWN)
    {
        const bool bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool bShift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        const LRESULT code =
            pMsg->hwnd ? SendMessageA(pMsg->hwnd, WM_GETDLGCODE, pMsg->wParam, reinterpret_cast<LPARAM>(pMsg))
                       : 0;
        if (bCtrl && count > 0 &&
            (pMsg->wParam == VK_TAB || pMsg->wParam == VK_PRIOR || pMsg->wParam == VK_NEXT))
        {
            const bool bBack = pMsg->wParam == VK_PRIOR || (pMsg->wParam == VK_TAB && bShift);
            SelectPage(s, ((s.m_nCur < 0 ? 0 : s.m_nCur) + (bBack ? count - 1 : 1)) % count);
            return TRUE;
        }
        if (!(code & DLGC_WANTALLKEYS))
        {
            if (pMsg->wParam == VK_TAB && !bCtrl && !(code & DLGC_WANTTAB))
            {
                TabNavigate(s, bShift);
                return TRUE;
            }
            if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
            {
                HWND focus = GetFocus();
                const LRESULT focusCode = focus ? SendMessageA(focus, WM_GETDLGCODE, 0, 0) : 0;
                if (pMsg->wParam == VK_RETURN && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                    SendMessageA(focus, BM_CLICK, 0, 0);
                else
                    PressButton(s, pMsg->wParam == VK_RETURN ? IDOK : IDCANCEL);
                return TRUE;
            }
        }
    }
    HWND hPage = CurrentPage(s);
    if (hPage && (pMsg->hwnd == hPage || IsChild(hPage, pMsg->hwnd)))
        return IsDialogMessageA(hPage, pMsg);
    return IsDialogMessageA(s.m_hSheet, pMsg);
}

INT_PTR Reply(HWND hDlg, LRESULT value)
{
    SetWindowLongPtrA(hDlg, DWLP_MSGRESULT, value);
    return TRUE;
}

int PageIndexOfWindow(const cSheet& s, HWND hPage)
{
    for (size_t i = 0; i < s.m_vPages.size(); ++i)
        if (s.m_vPages[i].m_hWnd && s.m_vPages[i].m_hWnd == hPage)
            return static_cast<int>(i);
    return -1;
}

INT_PTR CALLBACK SheetProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_INITDIALOG)
    {
        auto* created = reinterpret_cast<cSheet*>(lParam);
        std::shared_ptr<cSheet> sp;
        {
            cSheetTable& t = Sheets();
            std::lock_guard<std::mutex> guard(t.m_Lock);
            for (auto it = t.m_vPending.begin(); it != t.m_vPending.end(); ++it)
                if (it->get() == created)
                {
                    sp = *it;
                    t.m_vPending.erase(it);
                    t.m_Sheets.Set(hDlg, sp);
                    break;
                }
        }
        if (!sp)
            return FALSE;
        cSheet& s = *sp;
        s.m_hSheet = hDlg;
        s.m_hTab = GetDlgItem(hDlg, IDC_PROPSHEET_TABCONTROL);
        for (size_t i = 0; i < s.m_vPages.size(); ++i)
        {
            const std::string text = PageTabText(s.m_vPages[i].m_hPage, s.m_vPages[i].m_Tmpl);
            TCITEMA item{};
            item.mask = TCIF_TEXT;
            item.pszText = const_cast<char*>(text.c_str());
            SendMessageA(s.m_hTab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
        }
        Lay(s);
        if (!ShowPage(s, s.m_nStart))
        {
            s.m_bFailed = true;
            return FALSE;
        }
        if ((s.m_dwFlags & PSH_USECALLBACK) && s.m_pfnCallback)
            s.m_pfnCallback(hDlg, PSCB_INITIALIZED, 0);
        return TRUE;
    }
    std::shared_ptr<cSheet> sp = SheetOf(hDlg);
    if (!sp)
        return FALSE;
    cSheet& s = *sp;
    switch (msg)
    {
        case WM_COMMAND:
            if (HIWORD(wParam) != BN_CLICKED)
                return FALSE;
            switch (LOWORD(wParam))
            {
                case IDOK:
                    Apply(s, true);
                    return TRUE;
                case IDCANCEL:
                    CancelSheet(s);
                    return TRUE;
                case IDC_PROPSHEET_APPLYNOW:
                    Apply(s, false);
                    return TRUE;
                default:
                    return FALSE;
            }
        case WM_NOTIFY:
        {
            const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
            if (!nm || nm->hwndFrom != s.m_hTab)
                return FALSE;
            if (nm->code == TCN_SELCHANGING)
                return Reply(hDlg, LeaveCurrent(s) ? FALSE : TRUE);
            if (nm->code == TCN_SELCHANGE)
            {
                const int index = static_cast<int>(SendMessageA(s.m_hTab, TCM_GETCURSEL, 0, 0));
                if (index >= 0 && index < static_cast<int>(s.m_vPages.size()) && !ShowPage(s, index) &&
                    s.m_nCur >= 0)
                    SendMessageA(s.m_hTab, TCM_SETCURSEL, static_cast<WPARAM>(s.m_nCur), 0);
                return Reply(hDlg, 0);
            }
            return FALSE;
        }
        case PSM_SETCURSEL:
        {
            // A page handle of this sheet wins; anything else in lParam (programs pass -1 as well
            // as null) leaves the choice to the index.
            int index = static_cast<int>(wParam);
            for (size_t i = 0; i < s.m_vPages.size(); ++i)
                if (lParam && s.m_vPages[i].m_hPage == reinterpret_cast<HPROPSHEETPAGE>(lParam))
                    index = static_cast<int>(i);
            return Reply(hDlg, SelectPage(s, index) ? TRUE : FALSE);
        }
        case PSM_CHANGED:
        case PSM_UNCHANGED:
        {
            const int index = PageIndexOfWindow(s, reinterpret_cast<HWND>(wParam));
            if (index < 0)
                return Reply(hDlg, FALSE);
            s.m_vPages[size_t(index)].m_bChanged = msg == PSM_CHANGED;
            bool bAny = false;
            for (const cSheetPage& p : s.m_vPages)
                bAny |= p.m_bChanged;
            EnableApply(s, bAny);
            return Reply(hDlg, TRUE);
        }
        case PSM_GETTABCONTROL:
            return Reply(hDlg, reinterpret_cast<LRESULT>(s.m_hTab));
        case PSM_GETCURRENTPAGEHWND:
            return Reply(hDlg, s.m_bOpen ? reinterpret_cast<LRESULT>(CurrentPage(s)) : 0);
        case PSM_ISDIALOGMESSAGE:
            return Reply(hDlg, IsSheetMessage(s, reinterpret_cast<MSG*>(lParam)));
        case PSM_PRESSBUTTON:
            switch (wParam)
            {
                case PSBTN_OK:
                    PressButton(s, IDOK);
                    break;
                case PSBTN_CANCEL:
                    PressButton(s, IDCANCEL);
                    break;
                case PSBTN_APPLYNOW:
                    PressButton(s, IDC_PROPSHEET_APPLYNOW);
                    break;
                default:
                    break;
            }
            return Reply(hDlg, 0);
        case PSM_SETTITLEA:
            SetWindowTextA(
                hDlg, ResourceText(s.m_vPages.empty() ? nullptr : s.m_vPages[0].m_hPage->Page().hInstance,
                                   reinterpret_cast<LPCSTR>(lParam))
                          .c_str());
            return Reply(hDlg, 0);
        case WM_NCDESTROY:
        {
            // The sheet frees the pages it was given, once their windows are gone.
            {
                cSheetTable& t = Sheets();
                std::lock_guard<std::mutex> guard(t.m_Lock);
                t.m_Sheets.Remove(hDlg);
            }
            for (cSheetPage& p : s.m_vPages)
                FreePage(p.m_hPage, true);
            s.m_vPages.clear();
            s.m_nCur = -1;
            s.m_bOpen = false;
            return FALSE;
        }
        default:
            return FALSE;
    }
}

// The sheet's template: a dialog in the first page's font with the tab control and the three
// buttons. The bytes are what PSCB_PRECREATE gets to change.
std::vector<WORD> SheetTemplateBytes(const cDlgTemplate& first)
{
    std::vector<WORD> out(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* dt = reinterpret_cast<DLGTEMPLATE*>(out.data());
    dt->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP |
                (first.m_bHasFont ? DS_SETFONT : 0);
    dt->dwExtendedStyle = WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;
    out.push_back(0); // no menu
    out.push_back(0); // the dialog class
    out.push_back(0); // no title: the caption is set afterwards
    if (first.m_bHasFont)
    {
        out.push_back(first.m_nPointSize);
        const int n = MultiByteToWideChar(CP_ACP, 0, first.m_strFace.c_str(), -1, nullptr, 0);
        std::vector<WCHAR> face(static_cast<size_t>(std::max(n, 1)), 0);
        if (n > 0)
            MultiByteToWideChar(CP_ACP, 0, first.m_strFace.c_str(), -1, face.data(), n);
        for (WCHAR c : face)
            out.push_back(static_cast<WORD>(c));
    }
    return out;
}

void AddItem(cDlgTemplate& t, const char* cls, const char* text, DWORD style, WORD id)
{
    cDlgItemTemplate item;
    item.m_strClass = cls;
    item.m_strText = text;
    item.m_dwStyle = style | WS_CHILD | WS_VISIBLE;
    item.m_dwId = id;
    t.m_vItems.push_back(item);
}

void ReleasePages(std::vector<cSheetPage>& pages, const std::vector<bool>& made)
{
    for (size_t i = 0; i < pages.size(); ++i)
    {
        if (made[i])
        {
            FreePage(pages[i].m_hPage, true);
        }
        else
        {
            pages[i].m_hPage->m_bInSheet = false; // the caller's again
        }
    }
}

} // namespace
} // namespace plat

INT_PTR PropertySheetA(LPCPROPSHEETHEADERA lppsph)
{
    using namespace plat;
    const bool bModeless = lppsph && (lppsph->dwFlags & PSH_MODELESS);
    const INT_PTR failed = bModeless ? 0 : -1;
    if (!lppsph || !HeaderSizeKnown(lppsph->dwSize) || lppsph->nPages == 0 ||
        (!(lppsph->dwFlags & PSH_PROPSHEETPAGE) && !lppsph->phpage) ||
        ((lppsph->dwFlags & PSH_PROPSHEETPAGE) && !lppsph->ppsp))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return failed;
    }
    auto sp = std::make_shared<cSheet>();
    cSheet& s = *sp;
    s.m_dwFlags = lppsph->dwFlags;
    s.m_pfnCallback = lppsph->pfnCallback;
    std::vector<bool> made; // pages made here from PROPSHEETPAGEA structures
    bool bOk = true;
    const auto* next = reinterpret_cast<const unsigned char*>(lppsph->ppsp);
    for (UINT i = 0; i < lppsph->nPages && bOk; ++i)
    {
        cSheetPage p;
        if (lppsph->dwFlags & PSH_PROPSHEETPAGE)
        {
            const auto* psp = reinterpret_cast<LPCPROPSHEETPAGEA>(next);
            p.m_hPage = CreatePropertySheetPageA(psp);
            // The array's elements are as long as each says, but at least our structure.
            if (p.m_hPage)
                next += std::max<size_t>(psp->dwSize, sizeof(PROPSHEETPAGEA));
            bOk = p.m_hPage && TakePage(p.m_hPage);
            if (p.m_hPage && !bOk)
                FreePage(p.m_hPage, false);
        }
        else
        {
            p.m_hPage = lppsph->phpage[i];
            bOk = TakePage(p.m_hPage);
        }
        if (!bOk)
            break;
        made.push_back((lppsph->dwFlags & PSH_PROPSHEETPAGE) != 0);
        s.m_vPages.push_back(std::move(p));
        bOk = LoadPageTemplate(s.m_vPages.back().m_hPage, s.m_vPages.back().m_Tmpl);
    }
    if (!bOk)
    {
        ReleasePages(s.m_vPages, made);
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return failed;
    }
    s.m_nStart = lppsph->nStartPage < s.m_vPages.size() ? static_cast<int>(lppsph->nStartPage) : 0;

    std::vector<WORD> bytes = SheetTemplateBytes(s.m_vPages[0].m_Tmpl);
    if ((s.m_dwFlags & PSH_USECALLBACK) && s.m_pfnCallback)
        s.m_pfnCallback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(bytes.data()));
    cDlgTemplate t;
    if (!ParseDlgTemplate(bytes.data(), bytes.size() * sizeof(WORD), t))
    {
        ReleasePages(s.m_vPages, made);
        return failed;
    }
    t.m_dwStyle &= ~static_cast<DWORD>(WS_VISIBLE | WS_CHILD | DS_CENTER); // shown and placed once laid out
    AddItem(t, WC_TABCONTROLA, "", WS_TABSTOP | WS_GROUP | WS_CLIPSIBLINGS | TCS_MULTILINE,
            IDC_PROPSHEET_TABCONTROL);
    AddItem(t, "Button", "OK", WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK);
    AddItem(t, "Button", "キャンセル", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL);
    AddItem(t, "Button", "適用", WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, IDC_PROPSHEET_APPLYNOW);
    t.m_strCaption = ResourceText(lppsph->hInstance, lppsph->pszCaption);

    {
        cSheetTable& table = Sheets();
        std::lock_guard<std::mutex> guard(table.m_Lock);
        table.m_vPending.push_back(sp);
    }
    HWND hSheet = CreateDialogFromTemplate(lppsph->hInstance, t, lppsph->hwndParent, &SheetProc,
                                           reinterpret_cast<LPARAM>(&s));
    {
        cSheetTable& table = Sheets();
        std::lock_guard<std::mutex> guard(table.m_Lock);
        table.m_vPending.erase(std::remove(table.m_vPending.begin(), table.m_vPending.end(), sp),
                               table.m_vPending.end());
    }
    if (hSheet && s.m_bFailed)
    {
        DestroyWindow(hSheet); // frees the pages
        return failed;
    }
    if (!hSheet)
    {
        if (!s.m_vPages.empty())
            ReleasePages(s.m_vPages, made);
        return failed;
    }
    if (bModeless)
    {
        ShowWindow(hSheet, SW_SHOW);
        return reinterpret_cast<INT_PTR>(hSheet);
    }

    // The modal loop: the owner is disabled until the sheet closes.
    HWND hOwner = GetWindow(hSheet, GW_OWNER);
    const bool bDisableOwner = hOwner && IsWindowEnabled(hOwner);
    if (bDisableOwner)
        EnableWindow(hOwner, FALSE);
    ShowWindow(hSheet, SW_SHOWNORMAL);
    if (GetActiveWindow() != hSheet)
        SetActiveWindow(hSheet);
    bool bQuit = false;
    WPARAM quitCode = 0;
    while (s.m_bOpen && IsWindow(hSheet))
    {
        MSG m;
        const BOOL got = GetMessageA(&m, nullptr, 0, 0);
        if (got == 0)
        {
            bQuit = true;
            quitCode = m.wParam;
            break;
        }
        if (got < 0)
            break;
        if (!IsSheetMessage(s, &m))
        {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    const INT_PTR result = s.m_nResult;
    if (bDisableOwner && IsWindow(hOwner))
        EnableWindow(hOwner, TRUE);
    if (IsWindow(hSheet))
    {
        ShowWindow(hSheet, SW_HIDE);
        DestroyWindow(hSheet);
    }
    if (bDisableOwner && IsWindow(hOwner) && !GetActiveWindow())
        SetActiveWindow(hOwner);
    if (bQuit)
        PostQuitMessage(static_cast<int>(quitCode));
    return result;
}
