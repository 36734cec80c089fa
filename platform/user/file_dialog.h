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
    std::string description;
    std::vector<std::string> patterns; // "*.bmp", "*.*"
};

struct cListItem
{
    std::string name;
    enum eKind
    {
        kUp,
        kFolder,
        kFile,
    } kind;
};

struct cFileDialog
{
    explicit cFileDialog(OPENFILENAMEA& o) : ofn(o) {}

    OPENFILENAMEA& ofn;
    bool bSave = false;
    bool bMulti = false; // an open dialog with OFN_ALLOWMULTISELECT
    std::vector<cFileFilter> filters;
    size_t nFilter = 0;
    std::string folder;       // full path of the folder shown
    std::string typedPattern; // a typed "*.txt" that filters the list in place of the filter
    std::string initialName;
    std::vector<cListItem> items; // the list's entries, in its order
    HWND hDlg = nullptr;
    HWND hHookChild = nullptr;
    DWORD dwError = 0; // a failure that ends the dialog (CommDlgExtendedError)
};

// Lists the folder's subfolders and the files of the filter, and the folder combo box.
void FillFileList(cFileDialog& d);
// Shows another folder; false when it is no folder.
bool OpenFolder(cFileDialog& d, const std::string& path);
// The edit's text on OK: opens a typed folder, filters by a typed pattern, or checks the named
// files (asking and warning with message boxes) and writes the result into the OPENFILENAMEA.
// True when the dialog should end with the result; false to stay open, or with d.dwError set to
// end it with that failure.
bool ChooseTypedNames(cFileDialog& d, const std::string& text);

} // namespace plat
