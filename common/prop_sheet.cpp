/*
 * Shows a set of cDlg pages as one modeless Win32 property sheet. Pages are gathered in m_vPages
 * first; Create then ties each to the sheet, turns it into a page handle and opens the window, so
 * a page added later does not appear in it. The remaining methods work through m_hSheet, which
 * Create fills in. On destruction the object takes itself out of its registry by m_pRegistryKey
 * and shows an error box if that fails.
 */
#include "common/prop_sheet.h"

#include "common/dlg.h"
#include "common/message_box.h"
#include "common/window_list.h"
#include "common/wnd_base.h"

#include <new>

cPropSheet::cPropSheet(int bModeless, cWndBase* pOwner, cWindowList* pRegistry)
    : m_bModeless(bModeless), m_hParent(pOwner ? pOwner->m_hWnd : nullptr), m_pOwner(pOwner),
      m_pRegistry(pRegistry)
{
}

cPropSheet::~cPropSheet()
{
    // Frees only the array; page handles passed to PropertySheetA are destroyed by the sheet
    // itself.
    delete[] m_phPages;
    m_phPages = nullptr;
    if (!m_pRegistry || !m_pRegistry->RemoveSheet(static_cast<cPropSheet*>(m_pRegistryKey)))
        ErrorBox("ウインドウの破棄に失敗！");
}

void cPropSheet::AddPage(cDlg* pPage)
{
    m_vPages.push_back(pPage);
}

void cPropSheet::Create()
{
    m_bModeless = 1;
    for (cDlg* pPage : m_vPages)
    {
        // Linked before PropertySheetA, which already creates the start page during the call. The
        // page's m_hSheet can follow only once that call has returned. m_pParentDlg becomes null
        // when the owner is not a cDlg.
        pPage->m_bModeless = 1;
        pPage->m_pSheet = this;
        pPage->m_pParentDlg = dynamic_cast<cDlg*>(m_pOwner);
    }
    const auto hInstance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(m_hParent, GWLP_HINSTANCE));

    delete[] m_phPages;
    m_phPages = new (std::nothrow) HPROPSHEETPAGE[m_vPages.size() ? m_vPages.size() : 1];
    if (!m_phPages)
    {
        OutOfMemory();
        return;
    }
    for (int i = 0; i < m_vPages.Count(); ++i)
    {
        const cDlg* pPage = m_vPages.At(i);
        PROPSHEETPAGEA psp{};
        psp.dwSize = PROPSHEETPAGEA_SIZE32;
        psp.dwFlags = PSP_DEFAULT;
        psp.hInstance = hInstance;
        psp.pszTemplate = MAKEINTRESOURCEA(pPage->m_wTemplateId);
        psp.pfnDlgProc = pPage->m_pfnClassProc;
        psp.lParam = 0;
        m_phPages[i] = CreatePropertySheetPageA(&psp);
    }

    PROPSHEETHEADERA psh{};
    psh.dwSize = PROPSHEETHEADERA_SIZE32;
    // Without PSH_PROPSHEETPAGE the phpage member is read as an array of handles, as built above.
    // PSH_MODELESS makes PropertySheetA return at once with the window handle.
    psh.dwFlags = PSH_MODELESS | PSH_USECALLBACK;
    psh.hwndParent = m_hParent;
    psh.hInstance = hInstance;
    psh.nPages = static_cast<UINT>(m_vPages.size());
    psh.nStartPage = 0;
    psh.phpage = m_phPages;
    psh.pfnCallback = &cPropSheet::SheetCallback;
    m_hSheet = reinterpret_cast<HWND>(PropertySheetA(&psh));
    if (!m_hSheet)
    {
        ErrorMessage("ウインドウの生成に失敗！");
        PostMessageA(m_hParent, WM_CLOSE, 0, 0);
        return;
    }
    for (cDlg* pPage : m_vPages)
        pPage->m_hSheet = m_hSheet;
}

void cPropSheet::DestroySheetWindow()
{
    if (m_bModeless && m_hSheet)
    {
        DestroyWindow(m_hSheet);
        // Clearing the handle turns a second call into a no-op.
        m_hSheet = nullptr;
    }
}

void cPropSheet::SetCurPage(int nIndex)
{
    SendMessageA(m_hSheet, PSM_SETCURSEL, static_cast<WPARAM>(nIndex), -1);
}

int cPropSheet::GetCurPage()
{
    // The index is read from the sheet's tab control.
    HWND hTab = reinterpret_cast<HWND>(SendMessageA(m_hSheet, PSM_GETTABCONTROL, 0, 0));
    return static_cast<int>(SendMessageA(hTab, TCM_GETCURSEL, 0, 0));
}

void cPropSheet::PaintCurPage()
{
    if (!m_vPages.empty())
        m_vPages.At(GetCurPage())->OnPaint();
}

void cPropSheet::SetStyleBits(DWORD dwBits)
{
    SetWindowLongA(m_hSheet, GWL_STYLE,
                   static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(m_hSheet, GWL_STYLE)) | dwBits));
}

void cPropSheet::ClearStyleBits(DWORD dwBits)
{
    SetWindowLongA(m_hSheet, GWL_STYLE,
                   static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(m_hSheet, GWL_STYLE)) & ~dwBits));
}

int CALLBACK cPropSheet::SheetCallback(HWND hWnd, UINT uMsg, LPARAM lParam)
{
    (void)lParam;
    // Sent once the sheet's window exists; clearing the style then removes the "?" button from its
    // title bar.
    if (uMsg == PSCB_INITIALIZED)
        SetWindowLongA(
            hWnd, GWL_EXSTYLE,
            static_cast<LONG>(static_cast<DWORD>(GetWindowLongA(hWnd, GWL_EXSTYLE)) & ~WS_EX_CONTEXTHELP));
    return 0;
}
