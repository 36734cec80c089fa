// Property sheet pages: the handles CreatePropertySheetPageA makes, their templates, and their
// windows, child dialogs of the sheet.
#include "host/headless.h"
#include "kernel/handle_table.h"
#include "user/control_support.h"
#include "user/dialog_manager.h"
#include "user/prop_sheet_internal.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <memory>

namespace plat
{
namespace
{

// The live pages, keyed by their own addresses (the handle is the page) and owning them.
struct cPageTable
{
    std::mutex m_Lock;
    cHandleMap<HPROPSHEETPAGE, std::unique_ptr<_PSP>> m_Live;
};

cPageTable& Pages()
{
    static cPageTable* p = new cPageTable;
    return *p;
}

// The sizes a caller may give: the system's 32-bit ones, this layout's own, or a longer structure
// that carries the caller's data after ours.
bool KnownSize(DWORD dwSize)
{
    return dwSize == PROPSHEETPAGEA_V1_SIZE32 || dwSize == PROPSHEETPAGEA_SIZE32 ||
           dwSize >= sizeof(PROPSHEETPAGEA);
}

constexpr char kPageProcProp[] = "PropSheetPageProc";

// On a page, Enter and Escape become IDOK and IDCANCEL sent to the page by its dialog handling; the
// buttons are the sheet's, so the commands go on to it.
LRESULT CALLBACK PageSubclassProc(HWND hPage, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto old = reinterpret_cast<WNDPROC>(GetPropA(hPage, kPageProcProp));
    if (msg == WM_NCDESTROY)
    {
        RemovePropA(hPage, kPageProcProp);
        if (reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hPage, GWLP_WNDPROC)) == &PageSubclassProc)
            SetWindowLongPtrA(hPage, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    }
    const LRESULT r =
        old ? CallWindowProcA(old, hPage, msg, wParam, lParam) : DefDlgProcA(hPage, msg, wParam, lParam);
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
        (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) && IsWindow(hPage) &&
        !GetDlgItem(hPage, LOWORD(wParam)))
    {
        HWND hSheet = GetParent(hPage);
        HWND hButton = hSheet ? GetDlgItem(hSheet, LOWORD(wParam)) : nullptr;
        if (hButton && IsWindowEnabled(hButton))
            SendMessageA(hSheet, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(hButton));
    }
    return r;
}

} // namespace

std::string ResourceText(HINSTANCE hInst, LPCSTR lpText)
{
    if (!lpText)
        return std::string();
    if (!IS_INTRESOURCE(lpText))
        return lpText;
    char buf[256];
    const int n = LoadStringA(hInst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpText)), buf, sizeof buf);
    return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

bool IsLivePage(HPROPSHEETPAGE hPage)
{
    cPageTable& t = Pages();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    return hPage && t.m_Live.Contains(hPage);
}

bool TakePage(HPROPSHEETPAGE hPage)
{
    cPageTable& t = Pages();
    std::lock_guard<std::mutex> guard(t.m_Lock);
    if (!hPage || !t.m_Live.Contains(hPage) || hPage->m_bInSheet)
        return false;
    hPage->m_bInSheet = true;
    return true;
}

bool FreePage(HPROPSHEETPAGE hPage, bool bBySheet)
{
    std::unique_ptr<_PSP> pGone;
    {
        cPageTable& t = Pages();
        std::lock_guard<std::mutex> guard(t.m_Lock);
        if (!hPage || !t.m_Live.Contains(hPage) || hPage->m_bInSheet != bBySheet)
            return false;
        t.m_Live.Take(hPage, pGone);
    }
    PROPSHEETPAGEA& psp = pGone->Page();
    if ((psp.dwFlags & PSP_USECALLBACK) && psp.pfnCallback)
        psp.pfnCallback(nullptr, PSPCB_RELEASE, &psp);
    return true;
}

bool LoadPageTemplate(HPROPSHEETPAGE hPage, cDlgTemplate& out)
{
    const PROPSHEETPAGEA& psp = hPage->Page();
    HRSRC hRes = FindResourceA(psp.hInstance, psp.pszTemplate, RT_DIALOG);
    const void* p = hRes ? LockResource(LoadResource(psp.hInstance, hRes)) : nullptr;
    return p && ParseDlgTemplate(p, SizeofResource(psp.hInstance, hRes), out);
}

std::string PageTabText(HPROPSHEETPAGE hPage, const cDlgTemplate& t)
{
    const PROPSHEETPAGEA& psp = hPage->Page();
    if (psp.dwFlags & PSP_USETITLE)
        return ResourceText(psp.hInstance, psp.pszTitle);
    return t.m_strCaption;
}

SIZE PageSize(const cDlgTemplate& t)
{
    HFONT hFont = CreateDlgFont(t);
    const RECT r = DlgUnitsToPixels(DlgBaseUnits(hFont), 0, 0, t.m_nCx, t.m_nCy);
    if (hFont)
        DeleteObject(hFont);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

HWND CreatePageWindow(HPROPSHEETPAGE hPage, const cDlgTemplate& tmpl, HWND hSheet)
{
    PROPSHEETPAGEA& psp = hPage->Page();
    if ((psp.dwFlags & PSP_USECALLBACK) && psp.pfnCallback && !psp.pfnCallback(nullptr, PSPCB_CREATE, &psp))
        return nullptr;
    // A page is a control of the sheet whatever its template says: no frame, no caption, not
    // disabled, and shown by the sheet when its tab is.
    cDlgTemplate t = tmpl;
    t.m_dwStyle &= ~static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE |
                                       WS_DISABLED | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_MODALFRAME |
                                       DS_CENTER | DS_ABSALIGN | DS_SYSMODAL | DS_CONTEXTHELP);
    t.m_dwStyle |= WS_CHILD | DS_CONTROL;
    t.m_dwExStyle &= ~static_cast<DWORD>(WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP | WS_EX_TOPMOST);
    t.m_dwExStyle |= WS_EX_CONTROLPARENT;
    t.m_nX = t.m_nY = 0;
    HWND hWnd =
        CreateDialogFromTemplate(psp.hInstance, t, hSheet, psp.pfnDlgProc, reinterpret_cast<LPARAM>(&psp));
    if (!hWnd)
        return nullptr;
    // A headless run's script finds a page by its template, as it finds a dialog.
    NoteWindowTemplate(hWnd, psp.pszTemplate);
    auto old = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PageSubclassProc)));
    SetPropA(hWnd, kPageProcProp, reinterpret_cast<HANDLE>(old));
    return hWnd;
}

} // namespace plat

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA lppsp)
{
    if (!lppsp || !plat::KnownSize(lppsp->dwSize))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The whole of our structure is the caller's (the 32-bit sizes name the same fields), and a
    // longer one carries its own data behind it, which the page sees in its WM_INITDIALOG.
    const size_t n = std::max<size_t>(lppsp->dwSize, sizeof(PROPSHEETPAGEA));
    auto pPage = std::make_unique<_PSP>();
    _PSP* page = pPage.get();
    page->m_pCopy.reset(new unsigned char[n]);
    std::memcpy(page->m_pCopy.get(), lppsp, n);
    PROPSHEETPAGEA& psp = page->Page();
    if (lppsp->dwSize == PROPSHEETPAGEA_V1_SIZE32)
        psp.pszHeaderTitle = psp.pszHeaderSubTitle = nullptr; // not part of the older structure
    if ((psp.dwFlags & PSP_USETITLE) && psp.pszTitle && !IS_INTRESOURCE(psp.pszTitle))
    {
        page->m_strTitle = psp.pszTitle;
        psp.pszTitle = page->m_strTitle.c_str();
    }
    {
        plat::cPageTable& t = plat::Pages();
        std::lock_guard<std::mutex> guard(t.m_Lock);
        t.m_Live.Set(page, std::move(pPage));
    }
    return page;
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE hPage)
{
    if (!plat::FreePage(hPage, false))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
