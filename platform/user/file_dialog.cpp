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
        f.description = p;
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
                f.patterns.push_back(one);
            start = end + 1;
        }
        if (f.patterns.empty())
            f.patterns.push_back("*.*");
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
    t.dwStyle = WS_CHILD | DS_CONTROL;
    t_pendingHook = d.ofn.lpfnHook;
    d.hHookChild =
        CreateDialogFromTemplate(d.ofn.hInstance, t, d.hDlg, &HookThunk, reinterpret_cast<LPARAM>(&d.ofn));
    t_pendingHook = nullptr;
}

// ---- The list, the folder combo box and the filters ------------------------------------------------

void FillFolderCombo(cFileDialog& d)
{
    HWND h = GetDlgItem(d.hDlg, cmb2);
    SendMessageA(h, CB_RESETCONTENT, 0, 0);
    std::string root;
    const std::vector<std::string> parts = WinComponents(d.folder, &root);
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
    d.items.clear();
    std::string root;
    if (!WinComponents(d.folder, &root).empty())
        d.items.push_back(cListItem{"..", cListItem::kUp});
    std::vector<cFolderEntry> all;
    SearchEntries(JoinWinPath(d.folder, "*"), all);
    // Names that start with a dot are Linux's hidden files; the dialog hides them as Windows
    // hides hidden files.
    for (const cFolderEntry& e : all)
        if (e.bFolder && e.name[0] != '.')
            d.items.push_back(cListItem{e.name, cListItem::kFolder});
    std::set<std::string> matched;
    const std::vector<std::string> patterns = !d.typedPattern.empty()
                                                  ? std::vector<std::string>{d.typedPattern}
                                              : d.filters.empty() ? std::vector<std::string>{"*.*"}
                                                                  : d.filters[d.nFilter].patterns;
    for (const std::string& p : patterns)
    {
        std::vector<cFolderEntry> found;
        SearchEntries(JoinWinPath(d.folder, p), found);
        for (const cFolderEntry& e : found)
            if (!e.bFolder)
                matched.insert(e.name);
    }
    for (const cFolderEntry& e : all)
        if (!e.bFolder && e.name[0] != '.' && matched.count(e.name))
            d.items.push_back(cListItem{e.name, cListItem::kFile});

    HWND h = GetDlgItem(d.hDlg, lst1);
    SendMessageA(h, WM_SETREDRAW, FALSE, 0);
    SendMessageA(h, LB_RESETCONTENT, 0, 0);
    for (const cListItem& it : d.items)
    {
        const std::string line = it.kind == cListItem::kFile ? it.name : "[" + it.name + "]";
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
    d.folder = full;
    d.typedPattern.clear();
    FillFileList(d);
    return true;
}

namespace
{

// The list's selected entries (for a multiple-selection list all of them, else the one).
std::vector<int> SelectedItems(cFileDialog& d)
{
    HWND h = GetDlgItem(d.hDlg, lst1);
    std::vector<int> out;
    if (d.bMulti)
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
                             [&](int i) { return i < 0 || static_cast<size_t>(i) >= d.items.size(); }),
              out.end());
    return out;
}

// A folder entry (or "..") opens; true when it did.
bool OpenEntry(cFileDialog& d, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= d.items.size())
        return false;
    const cListItem& it = d.items[static_cast<size_t>(index)];
    if (it.kind == cListItem::kUp)
        return OpenFolder(d, ParentWinPath(d.folder));
    if (it.kind == cListItem::kFolder)
        return OpenFolder(d, JoinWinPath(d.folder, it.name));
    return false;
}

// The chosen files go into the name edit: one name as it is, several in double quotes.
void SelectionToEdit(cFileDialog& d)
{
    std::vector<std::string> names;
    for (int i : SelectedItems(d))
        if (d.items[static_cast<size_t>(i)].kind == cListItem::kFile)
            names.push_back(d.items[static_cast<size_t>(i)].name);
    if (names.empty())
        return;
    std::string text;
    if (names.size() == 1)
        text = names[0];
    else
        for (const std::string& n : names)
            text += (text.empty() ? "\"" : " \"") + n + "\"";
    SetDlgItemTextA(d.hDlg, edt1, text.c_str());
}

void OnOk(cFileDialog& d)
{
    HWND hList = GetDlgItem(d.hDlg, lst1);
    // Enter in the list on a single folder opens it.
    if (GetFocus() == hList)
    {
        const std::vector<int> sel = SelectedItems(d);
        if (sel.size() == 1 && OpenEntry(d, sel[0]))
            return;
    }
    const int len = GetWindowTextLengthA(GetDlgItem(d.hDlg, edt1));
    std::string text(static_cast<size_t>(len) + 1, '\0');
    GetDlgItemTextA(d.hDlg, edt1, text.data(), len + 1);
    text.resize(std::strlen(text.c_str()));
    if (ChooseTypedNames(d, text))
        EndDialog(d.hDlg, IDOK);
    else if (d.dwError)
        EndDialog(d.hDlg, IDABORT);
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
            d->hDlg = hDlg;
            HWND hTypes = GetDlgItem(hDlg, cmb1);
            for (const cFileFilter& f : d->filters)
                SendMessageA(hTypes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.description.c_str()));
            SendMessageA(hTypes, CB_SETCURSEL, d->nFilter, 0);
            FillFileList(*d);
            SetDlgItemTextA(hDlg, edt1, d->initialName.c_str());
            if (d->ofn.Flags & OFN_ENABLEHOOK)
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
                if (!OpenEntry(*d, i) && i >= 0 && static_cast<size_t>(i) < d->items.size())
                {
                    SetDlgItemTextA(hDlg, edt1, d->items[static_cast<size_t>(i)].name.c_str());
                    OnOk(*d);
                }
            }
            else if (id == cmb1 && code == CBN_SELCHANGE)
            {
                const LRESULT i = SendMessageA(GetDlgItem(hDlg, cmb1), CB_GETCURSEL, 0, 0);
                if (i >= 0 && static_cast<size_t>(i) < d->filters.size())
                    d->nFilter = static_cast<size_t>(i);
                d->typedPattern.clear();
                FillFileList(*d);
            }
            else if (id == cmb2 && code == CBN_SELCHANGE)
            {
                // An entry of the folder combo box names the folder that many levels down.
                const LRESULT i = SendMessageA(GetDlgItem(hDlg, cmb2), CB_GETCURSEL, 0, 0);
                std::string root;
                const std::vector<std::string> parts = WinComponents(d->folder, &root);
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

cDlgTemplate MakeTemplate(const cFileDialog& d)
{
    cDlgTemplate t;
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    t.strCaption = d.ofn.lpstrTitle && *d.ofn.lpstrTitle ? d.ofn.lpstrTitle
                   : d.bSave                             ? "名前を付けて保存"
                                                         : "ファイルを開く";
    SetSystemDialogFont(t);
    t.cx = 280;
    t.cy = 172;
    auto add = [&](const char* cls, const char* text, int id, DWORD style, short x, short y, short cx,
                   short cy) { AddTemplateItem(t, cls, text, id, style, x, y, cx, cy); };
    add("Static", "ファイルの場所(&I):", stc4, SS_LEFT, 7, 9, 60, 8);
    add("ComboBox", "", cmb2, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 70, 7, 203, 120);
    add("ListBox", "", lst1,
        LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP |
            (d.bMulti ? LBS_EXTENDEDSEL : 0),
        7, 25, 266, 104);
    add("Static", "ファイル名(&N):", stc3, SS_LEFT, 7, 137, 60, 8);
    add("Edit", "", edt1, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 135, 150, 12);
    add("Button", d.bSave ? "保存(&S)" : "開く(&O)", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 224, 134, 50, 14);
    add("Static", "ファイルの種類(&T):", stc2, SS_LEFT, 7, 155, 60, 8);
    add("ComboBox", "", cmb1, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 70, 153, 150, 80);
    add("Button", "キャンセル", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 224, 152, 50, 14);
    return t;
}

// Where the dialog starts: the folder of a proposed name that holds one, else the initial folder,
// else the current folder. The proposed name (its folder removed) fills the edit.
void ChooseStart(cFileDialog& d)
{
    const size_t room = d.ofn.nMaxFile;
    const std::string proposed(d.ofn.lpstrFile, strnlen(d.ofn.lpstrFile, room));
    d.initialName = proposed;
    const size_t cut = WinFileNameOffset(proposed);
    if (cut > 0)
    {
        const std::string folder = FullWinPath(proposed.substr(0, cut));
        if (!folder.empty() && IsExistingFolder(folder))
        {
            d.folder = folder;
            d.initialName = proposed.substr(cut);
        }
    }
    if (d.folder.empty() && d.ofn.lpstrInitialDir && *d.ofn.lpstrInitialDir)
    {
        const std::string folder = FullWinPath(d.ofn.lpstrInitialDir);
        if (!folder.empty() && IsExistingFolder(folder))
            d.folder = folder;
    }
    if (d.folder.empty())
        d.folder = FullWinPath(".");
    if (HasWildcards(d.initialName))
        d.typedPattern = d.initialName;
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
    d.bSave = bSave;
    d.bMulti = !bSave && (lpofn->Flags & OFN_ALLOWMULTISELECT);
    d.filters = ParseFilter(lpofn->lpstrFilter);
    d.nFilter =
        lpofn->nFilterIndex >= 1 && lpofn->nFilterIndex <= d.filters.size() ? lpofn->nFilterIndex - 1 : 0;
    ChooseStart(d);
    if (d.folder.empty())
    {
        t_dwCommDlgError = CDERR_INITIALIZATION;
        return FALSE;
    }

    HWND hOwner = lpofn->hwndOwner ? GetAncestor(lpofn->hwndOwner, GA_ROOT) : nullptr;
    HWND hDlg = CreateDialogFromTemplate(lpofn->hInstance, MakeTemplate(d), hOwner, &FileDialogProc,
                                         reinterpret_cast<LPARAM>(&d));
    if (!hDlg)
    {
        t_dwCommDlgError = CDERR_DIALOGFAILURE;
        return FALSE;
    }
    const INT_PTR r = RunModalDialog(hDlg, hOwner);
    if (r == IDOK)
        return TRUE;
    t_dwCommDlgError = r == IDCANCEL ? 0 : d.dwError ? d.dwError : CDERR_DIALOGFAILURE;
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
