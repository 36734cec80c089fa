// The property sheet container: the base of every sheet of the editor (the database window, the
// data windows of the palette entries, the settings sheets). A derived sheet makes its pages (cDlg
// objects of the page kind), appends them in tab order, calls Create and sets the caption. Every
// sheet is modeless; the window registry destroys and deletes it once the user has closed it.
#pragma once

#include "common/checked_vector.h"

#include <commctrl.h>
#include <windows.h>

class cDlg;
class cWindowList;
class cWndBase;

class cPropSheet
{
public:
    // bModeless is kept, but Create makes every sheet modeless.
    cPropSheet(int bModeless, cWndBase* pOwner, cWindowList* pRegistry);
    // Frees the page handles and leaves the registry; neither destroys the window nor deletes the
    // pages (the derived sheet owns them and deletes them first).
    virtual ~cPropSheet();
    cPropSheet(const cPropSheet&) = delete;
    cPropSheet& operator=(const cPropSheet&) = delete;

    // Appends a page; the append order is the tab order.
    void AddPage(cDlg* pPage);
    // Makes one sheet page per page and the modeless sheet window over the owner.
    void Create();
    void DestroySheetWindow();
    void SetCurPage(int nIndex);
    // The selected tab, 0-based.
    int GetCurPage();
    // OnPaint of the page of the selected tab.
    void PaintCurPage();
    void SetStyleBits(DWORD dwBits);
    void ClearStyleBits(DWORD dwBits);

    // The callback given to PropertySheetA: at PSCB_INITIALIZED it takes the "?" button off the
    // caption (WS_EX_CONTEXTHELP).
    static int CALLBACK SheetCallback(HWND hWnd, UINT uMsg, LPARAM lParam);

    int m_bModeless = 0;
    HWND m_hParent = nullptr;
    cWndBase* m_pOwner = nullptr;
    void* m_pRegistryKey = nullptr;
    cWindowList* m_pRegistry = nullptr;
    cVector<cDlg*> m_vPages;
    HPROPSHEETPAGE* m_phPages = nullptr;
    HWND m_hSheet = nullptr;
    int m_nReserved = 0;
};
