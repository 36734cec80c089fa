/*
 * Wraps the Windows file and folder choosers in three calls that return 1 for a choice and 0 for
 * none, with the path in the caller's buffer. Opening and saving share MakeOpenFileName and differ
 * in flags and in how the buffer starts out. ChooseSaveFile and ChooseFolder take no size, so
 * their buffers must hold MAX_PATH characters.
 */
#include "common/file_dialogs.h"

#include "common/path_helpers.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cstring>

namespace
{

constexpr DWORD kCommonFlags = OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;

HINSTANCE InstanceOf(HWND hOwner)
{
    return hOwner ? reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hOwner, GWLP_HINSTANCE)) : nullptr;
}

// The structure only points to the strings and the path buffer, so these must stay alive until the
// dialog has closed. Flags is left 0 for the caller to fill in.
OPENFILENAMEA MakeOpenFileName(HWND hOwner, char* lpPath, DWORD dwSize, const char* lpInitialFolder,
                               const char* lpTitle, const char* lpFilter, const char* lpDefExt)
{
    OPENFILENAMEA ofn;
    std::memset(&ofn, 0, sizeof ofn);
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = hOwner;
    ofn.hInstance = InstanceOf(hOwner);
    ofn.lpstrFilter = lpFilter;
    ofn.lpstrFile = lpPath;
    ofn.nMaxFile = dwSize;
    ofn.lpstrFileTitle = nullptr;
    ofn.nMaxFileTitle = MAX_PATH;
    ofn.lpstrInitialDir = lpInitialFolder;
    ofn.lpstrTitle = lpTitle;
    ofn.lpstrDefExt = lpDefExt;
    return ofn;
}

// Preselects the initial folder when the browser opens and shows every selected folder's path.
int CALLBACK BrowseCallback(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData)
{
    if (uMsg == BFFM_INITIALIZED)
        SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, lpData);
    else if (uMsg == BFFM_SELCHANGED)
    {
        char szPath[MAX_PATH];
        SHGetPathFromIDListA(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), szPath);
        SendMessageA(hWnd, BFFM_SETSTATUSTEXTA, 0, reinterpret_cast<LPARAM>(szPath));
    }
    return 0;
}

} // namespace

int ChooseOpenFiles(HWND hOwner, char* lpPath, DWORD dwSize, const char* lpInitialFolder, const char* lpTitle,
                    const char* lpFilter, const char* lpDefExt, bool bMultiple,
                    std::vector<std::string>* pList)
{
    // A buffer of size 0 has no room even for the zero byte written next.
    if (dwSize == 0)
        return 0;
    lpPath[0] = '\0';
    OPENFILENAMEA ofn =
        MakeOpenFileName(hOwner, lpPath, dwSize, lpInitialFolder, lpTitle, lpFilter, lpDefExt);
    ofn.Flags = kCommonFlags | OFN_NOCHANGEDIR | (bMultiple ? OFN_ALLOWMULTISELECT : 0);
    if (!GetOpenFileNameA(&ofn))
        return 0;
    if (pList)
    {
        // A multiple choice puts the first name after the folder's zero byte; a single one inside
        // the full path.
        const size_t nFirst = std::strlen(lpPath);
        // For a single choice nFileOffset lies inside the string: a 13-character path with its
        // name at 8 is added whole. With several names the buffer holds a 7-character folder, a
        // zero byte, then the names from 8 on; 8 is greater than 7, so each name is joined to the
        // folder until an empty one ends the list.
        if (ofn.nFileOffset <= nFirst)
            pList->push_back(lpPath);
        else
            for (const char* p = lpPath + nFirst + 1; *p; p += std::strlen(p) + 1)
                pList->push_back(std::string(lpPath) + "\\" + p);
    }
    return 1;
}

int ChooseSaveFile(HWND hOwner, char* lpPath, const char* lpInitialFolder, const char* lpTitle,
                   const char* lpFilter, const char* lpDefExt, bool bKeep)
{
    // With bKeep the buffer's text is the name first shown, so it must already be a
    // zero-terminated string.
    if (!bKeep)
        lpPath[0] = '\0';
    OPENFILENAMEA ofn =
        MakeOpenFileName(hOwner, lpPath, MAX_PATH, lpInitialFolder, lpTitle, lpFilter, lpDefExt);
    ofn.Flags = kCommonFlags | OFN_ALLOWMULTISELECT | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT;
    return GetSaveFileNameA(&ofn) ? 1 : 0;
}

int ChooseFolder(HWND hOwner, char* lpOut, const char* lpInitialFolder, const char* lpTitle)
{
    lpOut[0] = '\0';
    char szInitial[MAX_PATH] = "";
    // A null or overlong folder leaves szInitial empty.
    if (lpInitialFolder && std::strlen(lpInitialFolder) < MAX_PATH)
    {
        std::strcpy(szInitial, lpInitialFolder);
        MakeAbsolutePath(szInitial);
    }
    char szName[MAX_PATH];
    BROWSEINFOA bi;
    std::memset(&bi, 0, sizeof bi);
    bi.hwndOwner = hOwner;
    bi.pszDisplayName = szName;
    bi.lpszTitle = lpTitle;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = &BrowseCallback;
    // BrowseCallback receives this pointer as lpData; the local array outlives the browser because
    // the call below blocks.
    bi.lParam = reinterpret_cast<LPARAM>(szInitial);
    PIDLIST_ABSOLUTE pidl = SHBrowseForFolderA(&bi);
    if (!pidl)
        return 0;
    // An item without a file system path gives 0 here. The id list belongs to the caller and is
    // freed in both cases.
    const BOOL bPath = SHGetPathFromIDListA(pidl, lpOut);
    CoTaskMemFree(pidl);
    return bPath ? 1 : 0;
}
