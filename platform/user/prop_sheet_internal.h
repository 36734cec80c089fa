// Property sheet pages as the sheet keeps them. Internal to the platform layer.
#pragma once

#include "user/dialog_template.h"

#include <commctrl.h>

#include <memory>
#include <string>

// A page handle: the sheet's own copy of the caller's PROPSHEETPAGEA (with whatever the caller
// appended to it, when dwSize says it is longer), which the page's WM_INITDIALOG receives.
struct _PSP
{
    std::unique_ptr<unsigned char[]> m_pCopy;
    std::string m_strTitle;  // PSP_USETITLE with a string: kept here, pszTitle points at it
    bool m_bInSheet = false; // a sheet window holds it: only the sheet frees it
    PROPSHEETPAGEA& Page() { return *reinterpret_cast<PROPSHEETPAGEA*>(m_pCopy.get()); }
};

namespace plat
{

// Whether the handle is a page made by CreatePropertySheetPageA and not yet freed.
bool IsLivePage(HPROPSHEETPAGE hPage);
// Frees a page (PSPCB_RELEASE first); false when it is not a live page, or when it belongs to a
// sheet window and the sheet is not the one freeing it.
bool FreePage(HPROPSHEETPAGE hPage, bool bBySheet);
// Gives the page to a sheet; false when it is not a live page or another sheet has it.
bool TakePage(HPROPSHEETPAGE hPage);

// The page's template, read from its instance's resources.
bool LoadPageTemplate(HPROPSHEETPAGE hPage, cDlgTemplate& out);
// The text of the page's tab: its title with PSP_USETITLE, else the template's caption.
std::string PageTabText(HPROPSHEETPAGE hPage, const cDlgTemplate& t);
// The page's size in pixels, in the template's own font.
SIZE PageSize(const cDlgTemplate& t);
// Makes the page's window as a child of the sheet (hidden, at 0, 0); null when its callback refuses
// or its template fails. OK and Cancel that its dialog handling sends to the page itself (Enter and
// Escape with no such button on the page) go on to the sheet.
HWND CreatePageWindow(HPROPSHEETPAGE hPage, const cDlgTemplate& t, HWND hSheet);

// A caption or title given as text, or as a string resource number of the instance.
std::string ResourceText(HINSTANCE hInst, LPCSTR lpText);

} // namespace plat
