// GetOpenFileNameA and GetSaveFileNameA: a modal dialog made in memory, like the message box, from
// the layer's own static, list box, combo box, edit and button controls. What the user chooses is
// checked and written back in file_dialog_result.cpp.
#include "user/file_dialog.h"

#include "kernel/path_map.h"
#include "user/dialog_manager.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace plat
{
namespace
{

thread_local DWORD t_dwCommDlgError = 0;

std::vector<cFileFilter> ParseFilter(LPCSTR p)
{
    std::vector<cFileFilter> out;
    while (p && *p)
    {
        cFileFilter f;
        f.m_strDescription = p;
        p += std::strlen(p) + 1;
        const std::string patterns = p;
        p += *p ? std::strlen(p) + 1 : 0;
        size_t start = 0;
        while (start <= patterns.size())
        {
            size_t end = patterns.find(';', start);
            if (end == std::string::npos)
                end = patterns.size();
            std::string one = patterns.substr(start, end - start);
            one.erase(0, one.find_first_not_of(' '));
            one.erase(one.find_last_not_of(' ') + 1);
            if (!one.empty())
                f.m_vPatterns.push_back(one);
            start = end + 1;
        }
        if (f.m_vPatterns.empty())
            f.m_vPatterns.push_back("*.*");
        out.push_back(std::move(f));
    }
    return out;
}

bool StructSizeAccepted(DWORD n)
{
    return n == sizeof(OPENFILENAMEA) || n == offsetof(OPENFILENAMEA, pvReserved) ||
           n == OPENFILENAME_SIZE_VERSION_400A || n == 88;
}

// ---- The hook's child dialog ----------------------------------------------------------------------

constexpr char kHookProp[] = "MgOfnHook";
thread_local LPOFNHOOKPROC t_pendingHook = nullptr;

INT_PTR CALLBACK HookThunk(HWND hChild, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto hook = reinterpret_cast<LPOFNHOOKPROC>(GetPropA(hChild, kHookProp));
    if (!hook && t_pendingHook)
    {
        hook = t_pendingHook;
        SetPropA(hChild, kHookProp, reinterpret_cast<HANDLE>(hook));
    }
    if (msg == WM_NCDESTROY)
        RemovePropA(hChild, kHookProp);
    return hook ? static_cast<INT_PTR>(hook(hChild, msg, wParam, lParam)) : FALSE;
}

void CreateHookChild(cFileDialog& d)
{
    cDlgTemplate t;
    t.m_dwStyle = WS_CHILD | DS_CONTROL;
    t_pendingHook = d.m_Ofn.lpfnHook;
    d.m_hHookChild = CreateDialogFromTemplate(d.m_Ofn.hInstance, t, d.m_hDlg, &HookThunk,
                                              reinterpret_cast<LPARAM>(&d.m_Ofn));
    t_pendingHook = nullptr;
}

// ---- The list, the folder combo box and the filters ------------------------------------------------

void FillFolderCombo(cFileDialog& d)
{
    HWND h = GetDlgItem(d.m_hDlg, cmb2);
    SendMessageA(h, CB_RESETCONTENT, 0, 0);
    std::string root;
    const std::vector<std::string> parts = WinComponents(d.m_strFolder, &root);
    SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(root.c_str()));
    for (size_t k = 0; k < parts.size(); ++k)
    {
        const std::string line = std::string(2 * (k + 1), ' ') + parts[k];
        SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SendMessageA(h, CB_SETCURSEL, parts.size(), 0);
}

} // namespace

void FillFileList(cFileDialog& d)
{
    d.m_vItems.clear();
    std::string root;
    if (!WinComponents(d.m_strFolder, &root).empty())
        d.m_vItems.push_back(cListItem{"..", cListItem::kUp});
    std::vector<cFolderEntry> all;
    SearchEntries(JoinWinPath(d.m_strFolder, "*"), all);
    // Names that start with a dot are Linux's hidden files; the dialog hides them as Windows
    // hides hidden files.
    for (const cFolderEntry& e : all)
        if (e.m_bFolder && e.m_strName[0] != '.')
            d.m_vItems.push_back(cListItem{e.m_strName, cListItem::kFolder});
    std::set<std::string> matched;
    const std::vector<std::string> patterns = !d.m_strTypedPattern.empty()
                                                  ? std::vector<std::string>{d.m_strTypedPattern}
                                              : d.m_vFilters.empty() ? std::vector<std::string>{"*.*"}
                                                                     : d.m_vFilters[d.m_nFilter].m_vPatterns;
    for (const std::string& p : patterns)
    {
        std::vector<cFolderEntry> found;
        SearchEntries(JoinWinPath(d.m_strFolder, p), found);
        for (const cFolderEntry& e : found)
            if (!e.m_bFolder)
                matched.insert(e.m_strName);
    }
    for (const cFolderEntry& e : all)
        if (!e.m_bFolder && e.m_strName[0] != '.' && matched.count(e.m_strName))
            d.m_vItems.push_back(cListItem{e.m_strName, cListItem::kFile});

    HWND h = GetDlgItem(d.m_hDlg, lst1);
    SendMessageA(h, WM_SETREDRAW, FALSE, 0);
    SendMessageA(h, LB_RESETCONTENT, 0, 0);
    for (const cListItem& it : d.m_vItems)
    {
        const std::string line = it.m_eKind == cListItem::kFile ? it.m_strName : "[" + it.m_strName + "]";
        SendMessageA(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    }
    SendMessageA(h, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(h, nullptr, TRUE);
    FillFolderCombo(d);
}

bool OpenFolder(cFileDialog& d, const std::string& path)
{
    const std::string full = FullWinPath(path);
    if (full.empty() || !IsExistingFolder(full))
        return false;
    d.m_strFolder = full;
    d.m_strTypedPattern.clear();
    FillFileList(d);
    return true;
}

namespace
{

// The list's selected entries (for a multiple-selection list all of them, else the one).
std::vector<int> SelectedItems(cFileDialog& d)
{
    HWND h = GetDlgItem(d.m_hDlg, lst1);
    std::vector<int> out;
    if (d.m_bMulti)
    {
        const LRESULT n = SendMessageA(h, LB_GETSELCOUNT, 0, 0);
        if (n > 0)
        {
            out.resize(static_cast<size_t>(n));
            SendMessageA(h, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(out.data()));
        }
    }
    else
    {
        const LRESULT i = SendMessageA(h, LB_GETCURSEL, 0, 0);
        if (i >= 0)
            out.push_back(static_cast<int>(i));
    }
    out.erase(std::remove_if(out.begin(), out.end(),
                             [&](int i) { return i < 0 || static_cast<size_t>(i) >= d.m_vItems.size(); }),
              out.end());
    return out;
}

// A folder entry (or "..") opens; true when it did.
bool OpenEntry(cFileDialog& d, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= d.m_vItems.size())
        return false;
    const cListItem& it = d.m_vItems[static_cast<size_t>(index)];
    if (it.m_eKind == cListItem::kUp)
        return OpenFolder(d, ParentWinPath(d.m_strFolder));
    if (it.m_eKind == cListItem::kFolder)
        return OpenFolder(d, JoinWinPath(d.m_strFolder, it.m_strName));
    return false;
}

// The chosen files go into the name edit: one name as it is, several in double quotes.
void SelectionToEdit(cFileDialog& d)
{
    std::vector<std::string> names;
    for (int i : SelectedItems(d))
        if (d.m_vItems[static_cast<size_t>(i)].m_eKind == cListItem::kFile)
            names.push_back(d.m_vItems[static_cast<size_t>(i)].m_strName);
    if (names.empty())
        return;
    std::string text;
    if (names.size() == 1)
        text = names[0];
    else
        for (const std::string& n : names)
            text += (text.empty() ? "\"" : " \"") + n + "\"";
    SetDlgItemTextA(d.m_hDlg, edt1, text.c_str());
}

void OnOk(cFileDialog& d)
{
    HWND hList = GetDlgItem(d.m_hDlg, lst1);
    // Enter in the list on a single folder opens it.
    if (GetFocus() == hList)
    {
        const std::vector<int> sel = SelectedItems(d);
        if (sel.size() == 1 && OpenEntry(d, sel[0]))
            return;
    }
    const int len = GetWindowTextLengthA(GetDlgItem(d.m_hDlg, edt1));
    std::string text(static_cast<size_t>(len) + 1, '\0');
    GetDlgItemTextA(d.m_hDlg, edt1, text.data(), len + 1);
    text.resize(std::strlen(text.c_str()));
    if (ChooseTypedNames(d, text))
        EndDialog(d.m_hDlg, IDOK);
    else if (d.m_dwError)
        EndDialog(d.m_hDlg, IDABORT);
}

INT_PTR CALLBACK FileDialogProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* d = reinterpret_cast<cFileDialog*>(GetWindowLongPtrA(hDlg, DWLP_USER));
    switch (msg)
    {
        case WM_INITDIALOG:
        {
            d = reinterpret_cast<cFileDialog*>(lParam);
            SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
            d->m_hDlg = hDlg;
            HWND hTypes = GetDlgItem(hDlg, cmb1);
            for (const cFileFilter& f : d->m_vFilters)
                SendMessageA(hTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.m_strDescription.c_str()));
            SendMessageA(hTypes, CB_SETCURSEL, d->m_nFilter, 0);
            FillFileList(*d);
            SetDlgItemTextA(hDlg, edt1, d->m_strInitialName.c_str());
            if (d->m_Ofn.Flags & OFN_ENABLEHOOK)
                CreateHookChild(*d);
            DlgSetFocus(hDlg, GetDlgItem(hDlg, edt1));
            return FALSE;
        }
        case WM_COMMAND:
        {
            if (!d)
                return FALSE;
            const int id = LOWORD(wParam), code = HIWORD(wParam);
            if (id == IDOK && code == BN_CLICKED)
                OnOk(*d);
            else if (id == IDCANCEL && code == BN_CLICKED)
                EndDialog(hDlg, IDCANCEL);
            else if (id == lst1 && code == LBN_SELCHANGE)
                SelectionToEdit(*d);
            else if (id == lst1 && code == LBN_DBLCLK)
            {
                const int i = static_cast<int>(SendMessageA(GetDlgItem(hDlg, lst1), LB_GETCARETINDEX, 0, 0));
                if (!OpenEntry(*d, i) && i >= 0 && static_cast<size_t>(i) < d->m_vItems.size())
                {
                    SetDlgItemTextA(hDlg, edt1, d->m_vItems[static_cast<size_t>(i)].m_strName.c_str());
                    OnOk(*d);
                }
            }
            else if (id == cmb1 && code == CBN_SELCHANGE)
            {
                const LRESULT i = SendMessageA(GetDlgItem(hDlg, cmb1), CB_GETCURSEL, 0, 0);
                if (i >= 0 && static_cast<size_t>(i) < d->m_vFilters.size())
                    d->m_nFilter = static_cast<size_t>(i);
                d->m_strTypedPattern.clear();
                FillFileList(*d);
            }
            else if (id == cmb2 && code == CBN_SELCHANGE)
            {
                // An entry of the folder combo box names the folder that many levels down.
                const LRESULT i = SendMessageA(GetDlgItem(hDlg, cmb2), CB_GETCURSEL, 0, 0);
                std::string root;
                const std::vector<std::string> parts = WinComponents(d->m_strFolder, &root);
                std::string target = root;
                for (LRESULT k = 0; k < i && static_cast<size_t>(k) < parts.size(); ++k)
                    target = JoinWinPath(target, parts[static_cast<size_t>(k)]);
                if (i >= 0)
                    OpenFolder(*d, target);
            }
            return TRUE;
        }
        default:
            return FALSE;
    }
}

cDlgTemplate MakeFileDialogTemplate(const cFileDialog& d)
{
    cDlgTemplate t;
    t.m_dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.m_strCaption = d.m_Ofn.lpstrTitle && *d.m_Ofn.lpstrTitle ? d.m_Ofn.lpstrTitle
                     : d.m_bSave                               ? "名前を付けて保存"
                                                               : "ファイルを開く";
    SetSystemDialogFont(t);
    t.m_nCx = 280;
    t.m_nCy = 172;
    auto add = [&](const char* cls, const char* text, int id, DWORD style, short x, short y, short cx,
                   short cy) { AddTemplateItem(t, cls, text, id, style, x, y, cx, cy); };
    add("Static", "ファイルの場所(&I):", stc4, SS_LEFT, 7, 9, 60, 8);
    add("ComboBox", "", cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 70, 7, 203, 120);
    add("ListBox", "", lst1,
        LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP |
            (d.m_bMulti ? LBS_EXTENDEDSEL : 0),
        7, 25, 266, 104);
    add("Static", "ファイル名(&N):", stc3, SS_LEFT, 7, 137, 60, 8);
    add("Edit", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 135, 150, 12);
    add("Button", d.m_bSave ? "保存(&S)" : "開く(&O)", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 224, 134, 50, 14);
    add("Static", "ファイルの種類(&T):", stc2, SS_LEFT, 7, 155, 60, 8);
    add("ComboBox", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 153, 150, 80);
    add("Button", "キャンセル", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 224, 152, 50, 14);
    return t;
}

// Where the dialog starts: the folder of a proposed name that holds one, else the initial folder,
// else the current folder. The proposed name (its folder removed) fills the edit.
void ChooseStart(cFileDialog& d)
{
    const size_t room = d.m_Ofn.nMaxFile;
    const std::string proposed(d.m_Ofn.lpstrFile, strnlen(d.m_Ofn.lpstrFile, room));
    d.m_strInitialName = proposed;
    const size_t cut = WinFileNameOffset(proposed);
    if (cut > 0)
    {
        const std::string folder = FullWinPath(proposed.substr(0, cut));
        if (!folder.empty() && IsExistingFolder(folder))
        {
            d.m_strFolder = folder;
            d.m_strInitialName = proposed.substr(cut);
        }
    }
    if (d.m_strFolder.empty() && d.m_Ofn.lpstrInitialDir && *d.m_Ofn.lpstrInitialDir)
    {
        const std::string folder = FullWinPath(d.m_Ofn.lpstrInitialDir);
        if (!folder.empty() && IsExistingFolder(folder))
            d.m_strFolder = folder;
    }
    if (d.m_strFolder.empty())
        d.m_strFolder = FullWinPath(".");
    if (HasWildcards(d.m_strInitialName))
        d.m_strTypedPattern = d.m_strInitialName;
}

BOOL RunFileDialog(LPOPENFILENAMEA lpofn, bool bSave)
{
    t_dwCommDlgError = 0;
    if (!lpofn)
    {
        t_dwCommDlgError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (!StructSizeAccepted(lpofn->lStructSize))
    {
        t_dwCommDlgError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (!lpofn->lpstrFile || lpofn->nMaxFile == 0)
    {
        t_dwCommDlgError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if ((lpofn->Flags & OFN_ENABLEHOOK) && !lpofn->lpfnHook)
    {
        t_dwCommDlgError = CDERR_NOHOOK;
        return FALSE;
    }
    if (lpofn->hwndOwner && !IsWindow(lpofn->hwndOwner))
    {
        t_dwCommDlgError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    cFileDialog d(*lpofn);
    d.m_bSave = bSave;
    d.m_bMulti = !bSave && (lpofn->Flags & OFN_ALLOWMULTISELECT);
    d.m_vFilters = ParseFilter(lpofn->lpstrFilter);
    d.m_nFilter =
        lpofn->nFilterIndex >= 1 && lpofn->nFilterIndex <= d.m_vFilters.size() ? lpofn->nFilterIndex - 1 : 0;
    ChooseStart(d);
    if (d.m_strFolder.empty())
    {
        t_dwCommDlgError = CDERR_INITIALIZATION;
        return FALSE;
    }

    HWND hOwner = lpofn->hwndOwner ? GetAncestor(lpofn->hwndOwner, GA_ROOT) : nullptr;
    HWND hDlg = CreateDialogFromTemplate(lpofn->hInstance, MakeFileDialogTemplate(d), hOwner, &FileDialogProc,
                                         reinterpret_cast<LPARAM>(&d));
    if (!hDlg)
    {
        t_dwCommDlgError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    const INT_PTR r = RunModalDialog(hDlg, hOwner);
    if (r == IDOK)
        return TRUE;
    t_dwCommDlgError = r == IDCANCEL ? 0 : d.m_dwError ? d.m_dwError : CDERR_DIALOGFAILURE;
    return FALSE;
}

} // namespace
} // namespace plat

BOOL GetOpenFileNameA(LPOPENFILENAMEA lpofn)
{
    return plat::RunFileDialog(lpofn, false);
}

BOOL GetSaveFileNameA(LPOPENFILENAMEA lpofn)
{
    return plat::RunFileDialog(lpofn, true);
}

DWORD CommDlgExtendedError()
{
    return plat::t_dwCommDlgError;
}
