/*
 * Holds the parts of the database pages that do not depend on the record type: deriving a name
 * from a path, choosing a file, storing controls, and the base of the modal part dialogs. The
 * cDbPage template calls the browsing, storing and notifying helpers from its command handling.
 */
#include "editor/database/db_page.h"

#include "common/file_dialogs.h"
#include "common/path_helpers.h"

bool NameFromPath(const std::string& strPath, std::string& strName)
{
    // Works on a copy, so strName changes only on success: "bmp\effect\fire.bmp" becomes
    // "fire.bmp", then "fire".
    std::string strFile = strPath;
    StripFolderStr(strFile);
    if (!StripExtensionStr(strFile))
        return false;
    strName = strFile;
    return true;
}

void SyncNameWithPath(HWND hPage, cCtrlText& name, int nPathId, int nCheckId)
{
    if (!hPage || !name.m_hWnd)
        return;
    const bool bFollow = IsDlgButtonChecked(hPage, nCheckId) == BST_CHECKED;
    name.Enable(!bFollow);
    if (!bFollow)
        return;
    std::string strPath;
    GetDlgItemString(hPage, nPathId, strPath, MAX_PATH);
    std::string strName;
    if (!NameFromPath(strPath, strName))
        return;
    std::string strShown;
    name.GetText(strShown);
    // Setting an edit's text raises a change notification, so equal text is left alone.
    if (strShown != strName)
        name.SetText(strName.c_str());
}

bool BrowseRelative(HWND hOwner, std::string& strOut, const char* lpFolder, const char* lpTitle,
                    const char* lpFilter, const char* lpDefExt)
{
    char szPath[MAX_PATH] = "";
    if (!ChooseOpenFiles(hOwner, szPath, sizeof szPath, lpFolder, lpTitle, lpFilter, lpDefExt, false,
                         nullptr))
        return false;
    if (!MakeRelativePath(szPath))
        return false;
    strOut = szPath;
    return true;
}

void CtrlsToDataExceptLists(cDlg& dlg)
{
    for (cCtrl* pCtrl : dlg.m_vCtrls)
        if (pCtrl->m_nType != cCtrl::kTypeList)
            pCtrl->CtrlToData();
}

void TellSheetChanged(const cDlg& page)
{
    if (page.m_hSheet && page.m_hWnd)
        SendMessageA(page.m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(page.m_hWnd), 0);
}

void cPartDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    switch (LOWORD(wParam))
    {
        case 1000:
            CtrlsToData();
            // IDOK is returned only when a part was bound; otherwise even the OK button reports 0,
            // as Cancel does.
            Close(m_bBound ? IDOK : 0);
            break;
        case 1001:
        case IDCANCEL:
            Close(0);
            break;
        default:
            break;
    }
}

int cPartDlg::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The message is handled first; the switch then only decides the dialog result and turns the
    // close box into a cancel.
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_CLOSE:
            Close(0);
            return TRUE;
        default:
            return nResult;
    }
}
