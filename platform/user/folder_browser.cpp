// SHBrowseForFolderA: a modal dialog made in memory with a list box that shows the folders as a tree
// of one open branch, and the item id lists it hands out (one item: the folder's Windows path).
#include "user/dialog_manager.h"
#include "user/file_dialog_paths.h"

#include <shlobj.h>

#include <cstdlib>
#include <cstring>

namespace plat
{
namespace
{

// Runs a folder picker as a modal dialog whose whole state is one cBrowser on the caller's stack,
// reached from the dialog procedure through DWLP_USER. FillBrowser fills m_vNodes and the list box
// together, so that a line's index is also its node's index. A click changes only the selection,
// while a double click or BFFM_SETSELECTIONA opens a folder through OpenAndSelect;
// SelectionChanged then tells the caller's callback. OK leaves an id list in m_pResult, which
// SHBrowseForFolderA passes to its caller to free, and SHGetPathFromIDListA reads the path back
// out of it.
constexpr int kTreeId = 0x3741;
constexpr int kTitleId = 0x3742;
constexpr int kStatusId = 0x3743;
constexpr char kComputerName[] = "コンピューター";

// The computer's list holds an empty path.
PIDLIST_ABSOLUTE MakeIdList(const std::string& path)
{
    // The size counts itself, the path and its NUL, but not the closing zero USHORT: a path of 4
    // characters gives cb = 2 + 4 + 1 = 7 and a block of 9 bytes.
    const size_t cb = sizeof(USHORT) + path.size() + 1;
    auto* p = static_cast<BYTE*>(CoTaskMemAlloc(cb + sizeof(USHORT)));
    if (!p)
        return nullptr;
    const USHORT size = static_cast<USHORT>(cb), end = 0;
    std::memcpy(p, &size, sizeof size);
    std::memcpy(p + sizeof(USHORT), path.c_str(), path.size() + 1);
    // The end mark can fall on an odd offset, 7 in that example, so it is copied bytewise and not
    // written through a USHORT pointer.
    std::memcpy(p + cb, &end, sizeof end);
    return reinterpret_cast<PIDLIST_ABSOLUTE>(p);
}

// The path of one of our lists; false for anything else.
bool PathOfIdList(PCIDLIST_ABSOLUTE pidl, std::string& out)
{
    if (!pidl)
        return false;
    const auto* p = reinterpret_cast<const BYTE*>(pidl);
    USHORT cb;
    std::memcpy(&cb, p, sizeof cb);
    // The smallest list holds just a NUL (cb 3), the largest a path of 259 characters and its NUL.
    // The range is checked before cb is used as an offset.
    if (cb < sizeof(USHORT) + 1 || cb > sizeof(USHORT) + MAX_PATH)
        return false;
    const char* text = reinterpret_cast<const char*>(p + sizeof(USHORT));
    const size_t len = cb - sizeof(USHORT) - 1;
    USHORT next;
    std::memcpy(&next, p + cb, sizeof next);
    // The NUL must stand exactly at the end, with none earlier, and the next size must be 0, so a
    // list of several items is refused. Testing text[len] first keeps strlen inside the item.
    if (text[len] != '\0' || std::strlen(text) != len || next != 0)
        return false;
    out.assign(text, len);
    return true;
}

struct cNode
{
    std::string m_strPath; // empty for the computer
    int m_nDepth = 0;
};

struct cBrowser
{
    BROWSEINFOA& m_BrowseInfo;
    explicit cBrowser(BROWSEINFOA& b) : m_BrowseInfo(b) {}
    HWND m_hDlg = nullptr;
    std::vector<cNode> m_vNodes; // the list's entries, in its order
    std::string m_strOpen;       // the folder whose subfolders are shown ("" the computer)
    std::string m_strSelected;   // "" the computer
    // False until the first BFFM_SELCHANGED. It lets the first selection be reported even when it
    // equals the starting folder.
    bool m_bSelChangedSent = false;
    PIDLIST_ABSOLUTE m_pResult = nullptr; // the chosen folder, set by OK
};

std::string LabelOf(const cNode& n)
{
    if (n.m_strPath.empty())
        return kComputerName;
    const std::string name = LastWinComponent(n.m_strPath);
    // Two spaces for each level: a folder at depth 2 is indented by four. Where there is no last
    // component, the whole path is the label.
    return std::string(2 * n.m_nDepth, ' ') + (name.empty() ? n.m_strPath : name);
}

void Callback(cBrowser& b, UINT msg, LPARAM lParam)
{
    if (b.m_BrowseInfo.lpfn)
        b.m_BrowseInfo.lpfn(b.m_hDlg, msg, lParam, b.m_BrowseInfo.lParam);
}

void SelectionChanged(cBrowser& b)
{
    // The computer has no path to return, so OK is disabled for it when the caller wants file
    // system folders only.
    EnableWindow(GetDlgItem(b.m_hDlg, IDOK),
                 !(b.m_strSelected.empty() && (b.m_BrowseInfo.ulFlags & BIF_RETURNONLYFSDIRS)));
    // Set before the callback runs, because the callback may send BFFM_SETSELECTIONA and come back
    // through OpenAndSelect. Choosing the same folder again then reports nothing, and the
    // recursion ends.
    b.m_bSelChangedSent = true;
    // The list handed to the callback lives only while it runs, as the shell's does.
    PIDLIST_ABSOLUTE pidl = MakeIdList(b.m_strSelected);
    Callback(b, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl));
    CoTaskMemFree(pidl);
}

// Rebuilds the list: the computer, the root, the folders down to the open one, its subfolders.
void FillBrowser(cBrowser& b)
{
    b.m_vNodes.clear();
    b.m_vNodes.push_back(cNode{"", 0});
    if (!b.m_strOpen.empty())
    {
        std::string root;
        const std::vector<std::string> parts = WinComponents(b.m_strOpen, &root);
        std::string path = root;
        b.m_vNodes.push_back(cNode{path, 1});
        for (size_t k = 0; k < parts.size(); ++k)
        {
            path = JoinWinPath(path, parts[k]);
            b.m_vNodes.push_back(cNode{path, static_cast<int>(k) + 2});
        }
        std::vector<cFolderEntry> entries;
        SearchEntries(JoinWinPath(b.m_strOpen, "*"), entries);
        // With two components below the root, the computer has depth 0, the root 1, the components
        // 2 and 3, and the subfolders 2 + 2 = 4.
        const int depth = static_cast<int>(parts.size()) + 2;
        for (const cFolderEntry& e : entries)
            if (e.m_bFolder && e.m_strName[0] != '.') // Linux's hidden folders stay hidden
                b.m_vNodes.push_back(cNode{JoinWinPath(b.m_strOpen, e.m_strName), depth});
    }
    else
    {
        // The computer open: its drive.
        std::string root;
        // The drive shown is the one the current directory is on.
        WinComponents(FullWinPath("."), &root);
        b.m_vNodes.push_back(cNode{root, 1});
    }
    HWND h = GetDlgItem(b.m_hDlg, kTreeId);
    SendMessageA(h, WM_SETREDRAW, FALSE, 0);
    SendMessageA(h, LB_RESETCONTENT, 0, 0);
    int sel = 0;
    for (size_t i = 0; i < b.m_vNodes.size(); ++i)
    {
        SendMessageA(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(LabelOf(b.m_vNodes[i]).c_str()));
        if (b.m_vNodes[i].m_strPath == b.m_strSelected)
            sel = static_cast<int>(i);
    }
    SendMessageA(h, WM_SETREDRAW, TRUE, 0);
    SendMessageA(h, LB_SETCURSEL, sel, 0);
    InvalidateRect(h, nullptr, TRUE);
}

// Opens a folder and selects it; false when it is no folder.
bool OpenAndSelect(cBrowser& b, const std::string& path)
{
    std::string full;
    if (!path.empty())
    {
        full = FullWinPath(path);
        if (full.empty() || !IsExistingFolder(full))
            return false;
    }
    // From here on only the copy in full is used: a double click passes a node's own string as
    // path, and FillBrowser clears the nodes.
    b.m_strOpen = full;
    // Must be worked out before m_strSelected is overwritten.
    const bool bChanged = full != b.m_strSelected || !b.m_bSelChangedSent;
    b.m_strSelected = full;
    FillBrowser(b);
    if (bChanged)
        SelectionChanged(b);
    return true;
}

void ChooseBrowserFolder(cBrowser& b)
{
    // Made first, so that when memory runs out the dialog stays open and the caller's structure is
    // untouched.
    PIDLIST_ABSOLUTE pidl = MakeIdList(b.m_strSelected);
    if (!pidl)
        return;
    if (b.m_BrowseInfo.pszDisplayName)
    {
        std::string name = b.m_strSelected.empty() ? kComputerName : LastWinComponent(b.m_strSelected);
        if (name.empty())
            name = b.m_strSelected;
        // Writes at most MAX_PATH bytes with the NUL, so the caller's buffer must have that size.
        lstrcpynA(b.m_BrowseInfo.pszDisplayName, name.c_str(), MAX_PATH);
    }
    b.m_BrowseInfo.iImage = 0;
    CoTaskMemFree(b.m_pResult);
    b.m_pResult = pidl;
    EndDialog(b.m_hDlg, IDOK);
}

INT_PTR CALLBACK BrowserProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* b = reinterpret_cast<cBrowser*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    switch (msg)
    {
        case WM_INITDIALOG:
        {
            b = reinterpret_cast<cBrowser*>(lParam);
            SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
            b->m_hDlg = hDlg;
            b->m_strOpen = b->m_strSelected = FullWinPath(".");
            FillBrowser(*b);
            EnableWindow(GetDlgItem(hDlg, IDOK), TRUE);
            DlgSetFocus(hDlg, GetDlgItem(hDlg, kTreeId));
            // Told once the dialog is up; the selection it starts with is reported after that
            // unless the callback chose another meanwhile.
            PostMessageA(hDlg, WM_APP, 0, 0);
            // FALSE tells the dialog manager that the focus has already been set.
            return FALSE;
        }
        case WM_APP:
            if (b)
            {
                Callback(*b, BFFM_INITIALIZED, 0);
                if (!b->m_bSelChangedSent)
                    SelectionChanged(*b);
            }
            return TRUE;
        case BFFM_SETSTATUSTEXTA:
            SetDlgItemTextA(hDlg, kStatusId, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
            return TRUE;
        case BFFM_SETSELECTIONA:
        {
            if (!b)
                return TRUE;
            std::string path;
            // A nonzero wParam means lParam is a path string, zero that it is an id list.
            if (wParam)
                path = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
            else if (!PathOfIdList(reinterpret_cast<PCIDLIST_ABSOLUTE>(lParam), path))
                return TRUE;
            // An empty string is ignored, whereas an id list with an empty path selects the
            // computer.
            if (wParam && path.empty())
                return TRUE;
            OpenAndSelect(*b, path);
            return TRUE;
        }
        case WM_COMMAND:
        {
            if (!b)
                return FALSE;
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            HWND hTree = GetDlgItem(hDlg, kTreeId);
            if (id == IDOK && code == BN_CLICKED)
            {
                // The command can arrive without a click on the button, so its state is asked for
                // here.
                if (IsWindowEnabled(GetDlgItem(hDlg, IDOK)))
                    ChooseBrowserFolder(*b);
            }
            else if (id == IDCANCEL && code == BN_CLICKED)
                EndDialog(hDlg, IDCANCEL);
            else if (id == kTreeId && code == LBN_SELCHANGE)
            {
                const LRESULT i = SendMessageA(hTree, LB_GETCURSEL, 0, 0);
                // LB_GETCURSEL gives a negative value when no line is selected. Comparing the
                // paths keeps a click on the selected line from being reported twice.
                if (i >= 0 && static_cast<size_t>(i) < b->m_vNodes.size() &&
                    b->m_vNodes[static_cast<size_t>(i)].m_strPath != b->m_strSelected)
                {
                    b->m_strSelected = b->m_vNodes[static_cast<size_t>(i)].m_strPath;
                    SelectionChanged(*b);
                }
            }
            else if (id == kTreeId && code == LBN_DBLCLK)
            {
                const LRESULT i = SendMessageA(hTree, LB_GETCURSEL, 0, 0);
                if (i >= 0 && static_cast<size_t>(i) < b->m_vNodes.size())
                    OpenAndSelect(*b, b->m_vNodes[static_cast<size_t>(i)].m_strPath);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

cDlgTemplate MakeBrowserTemplate(const BROWSEINFOA& bi)
{
    cDlgTemplate t;
    t.m_dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.m_strCaption = "フォルダの参照";
    SetSystemDialogFont(t);
    // In dialog units, with margins of 7: 7 + 200 + 7 = 214 across, and the buttons end at 155 +
    // 14 = 169, 7 above the bottom.
    t.m_nCx = 214;
    t.m_nCy = 176;
    auto add = [&](const char* cls, const char* text, int id, DWORD style, short x, short y, short cx,
                   short cy) { AddTemplateItem(t, cls, text, id, style, x, y, cx, cy); };
    add("Static", bi.lpszTitle ? bi.lpszTitle : "", kTitleId, SS_LEFT | SS_NOPREFIX, 7, 7, 200, 16);
    add("Static", "", kStatusId, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 7, 25, 200, 8);
    add("ListBox", "", kTreeId, LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7,
        36, 200, 112);
    add("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 155, 50, 14);
    add("Button", "キャンセル", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 157, 155, 50, 14);
    return t;
}

} // namespace
} // namespace plat

PIDLIST_ABSOLUTE SHBrowseForFolderA(LPBROWSEINFOA lpbi)
{
    // A root other than the default is not supported; such a call gets null, just as a cancelled
    // dialog does.
    if (!lpbi || lpbi->pidlRoot || (lpbi->hwndOwner && !IsWindow(lpbi->hwndOwner)))
        return nullptr;
    plat::cBrowser b(*lpbi);
    HWND hOwner = lpbi->hwndOwner ? GetAncestor(lpbi->hwndOwner, GA_ROOT) : nullptr;
    HWND hDlg = plat::CreateDialogFromTemplate(nullptr, plat::MakeBrowserTemplate(*lpbi), hOwner,
                                               &plat::BrowserProc, reinterpret_cast<LPARAM>(&b));
    if (!hDlg)
        return nullptr;
    if (plat::RunModalDialog(hDlg, hOwner) == IDOK)
        return b.m_pResult;
    // Frees a list left behind when the dialog ended with something other than IDOK; null is fine
    // for free.
    CoTaskMemFree(b.m_pResult);
    return nullptr;
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE pidl, LPSTR pszPath)
{
    if (!pszPath)
        return FALSE;
    // Emptied before the checks, so a failed call leaves an empty string and not old text.
    pszPath[0] = '\0';
    std::string path;
    if (!plat::PathOfIdList(pidl, path) || path.empty())
        return FALSE;
    // PathOfIdList lets through at most 259 characters, so a buffer of MAX_PATH is enough.
    std::memcpy(pszPath, path.c_str(), path.size() + 1);
    return TRUE;
}

void ILFree(PIDLIST_ABSOLUTE pidl)
{
    CoTaskMemFree(pidl);
}

LPVOID CoTaskMemAlloc(SIZE_T cb)
{
    // Zero bytes become one, so null means only that memory ran out.
    return std::malloc(cb ? cb : 1);
}

void CoTaskMemFree(LPVOID pv)
{
    std::free(pv);
}
