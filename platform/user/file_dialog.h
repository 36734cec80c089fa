// The state of one open or save dialog, shared by its window procedure (file_dialog.cpp) and the
// checks of what the user chose (file_dialog_result.cpp). Internal to the platform layer.
#pragma once

#include "user/file_dialog_paths.h"

#include <commdlg.h>
#include <windows.h>

#include <string>
#include <vector>

namespace plat
{

struct cFileFilter
{
    std::string m_strDescription;
    std::vector<std::string> m_vPatterns; // "*.bmp", "*.*"
};

struct cListItem
{
    std::string m_strName;
    enum eKind
    {
        kUp,
        kFolder,
        kFile,
    } m_eKind;
};

struct cFileDialog
{
    explicit cFileDialog(OPENFILENAMEA& o) : m_Ofn(o) {}

    OPENFILENAMEA& m_Ofn;
    bool m_bSave = false;
    bool m_bMulti = false; // an open dialog with OFN_ALLOWMULTISELECT
    std::vector<cFileFilter> m_vFilters;
    size_t m_nFilter = 0;
    std::string m_strFolder;       // full path of the folder shown
    std::string m_strTypedPattern; // a typed "*.txt" that filters the list in place of the filter
    std::string m_strInitialName;
    std::vector<cListItem> m_vItems; // the list's entries, in its order
    HWND m_hDlg = nullptr;
    HWND m_hHookChild = nullptr;
    DWORD m_dwError = 0; // a failure that ends the dialog (CommDlgExtendedError)
};

// Lists the folder's subfolders and the files of the filter, and the folder combo box.
void FillFileList(cFileDialog& d);
// Shows another folder; false when it is no folder.
bool OpenFolder(cFileDialog& d, const std::string& path);
// The edit's text on OK: opens a typed folder, filters by a typed pattern, or checks the named
// files (asking and warning with message boxes) and writes the result into the OPENFILENAMEA.
// True when the dialog should end with the result; false to stay open, or with d.m_dwError set to
// end it with that failure.
bool ChooseTypedNames(cFileDialog& d, const std::string& text);

} // namespace plat
