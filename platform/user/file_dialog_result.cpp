// What the file dialogs do with the typed names on OK: folders open, patterns filter, names are
// completed and checked against the flags, and the choice is written into the OPENFILENAMEA.
#include "kernel/path_map.h"
#include "user/dialog_manager.h"
#include "user/file_dialog.h"

#include <shlwapi.h>

#include <cstdio>
#include <cstring>

namespace plat
{
namespace
{

// Only spaces are cut, and only at the ends; text of nothing but spaces gives an empty string.
std::string Trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// One name, or with multiple selection the names in double quotes ('"' is never the second byte
// of a character).
std::vector<std::string> SplitNames(const std::string& text, bool bMulti)
{
    std::vector<std::string> out;
    const std::string all = Trimmed(text);
    if (all.empty())
        return out;
    // Without quotes the whole text is one name, even with multiple selection, so a name such as a
    // b.txt keeps its space.
    if (all.find('"') == std::string::npos)
    {
        out.push_back(all);
        return out;
    }
    // For a single name the quotes are simply dropped wherever they stand: "a" "b" becomes a b.
    if (!bMulti)
    {
        std::string one;
        for (char c : all)
            if (c != '"')
                one += c;
        one = Trimmed(one);
        if (!one.empty())
            out.push_back(one);
        return out;
    }
    size_t p = 0;
    // Only text between a pair of quotes counts; "a" x "b" gives a and b. Each round starts after
    // the closing quote of the last pair, so a closing quote is not taken for an opening one.
    while ((p = all.find('"', p)) != std::string::npos)
    {
        const size_t end = all.find('"', p + 1);
        const std::string one =
            Trimmed(all.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1));
        if (!one.empty())
            out.push_back(one);
        // With no closing quote, the rest of the text was the last name.
        if (end == std::string::npos)
            break;
        p = end + 1;
    }
    return out;
}

std::string Caption(const cFileDialog& d)
{
    char buf[256] = "";
    GetWindowTextA(d.m_hDlg, buf, sizeof buf);
    return buf;
}

// Shows the name with the reason below it, then puts the focus back in the edit so the user can
// correct the text. Callers return false afterwards, which keeps the dialog open.
void Warn(cFileDialog& d, const std::string& name, const char* what)
{
    const std::string text = name + "\n" + what;
    MessageBoxA(d.m_hDlg, text.c_str(), Caption(d).c_str(), MB_OK | MB_ICONEXCLAMATION);
    DlgSetFocus(d.m_hDlg, GetDlgItem(d.m_hDlg, edt1));
}

// A typed name taken from the folder shown (an absolute one as it is), made full; empty when that
// cannot be done (too long) or the name has characters no file name may hold.
std::string Resolve(const cFileDialog& d, const std::string& name)
{
    const std::string full =
        FullWinPath(PathIsRelativeA(name.c_str()) ? JoinWinPath(d.m_strFolder, name) : name);
    if (full.empty() || MapPath(full.c_str()).empty())
        return std::string();
    return full;
}

// A name without an extension gets the default one. Opening, a typed name that exists as it is
// while the completed one does not is taken as typed.
std::string WithDefaultExtension(const cFileDialog& d, const std::string& full)
{
    std::string ext = d.m_Ofn.lpstrDefExt ? d.m_Ofn.lpstrDefExt : "";
    // Both "txt" and ".txt" end up as "txt". A string of dots alone becomes empty, because the
    // search then gives npos and everything is erased.
    ext.erase(0, ext.find_first_not_of('.'));
    // Only the last component is searched for a dot: with "txt", "C:\v1.0\a" still becomes
    // "C:\v1.0\a.txt".
    if (ext.empty() || LastWinComponent(full).find('.') != std::string::npos)
        return full;
    const std::string completed = full + "." + ext;
    if (!d.m_bSave && !IsExistingFile(completed) && IsExistingFile(full))
        return full;
    return completed;
}

// Sets the error that ends the dialog and leaves the size needed in the first two bytes of
// lpstrFile, capped at 0xFFFF. The result is false in each case, so that WriteResult can return it
// directly.
bool TooSmall(cFileDialog& d, size_t needed)
{
    d.m_dwError = FNERR_BUFFERTOOSMALL;
    if (d.m_Ofn.nMaxFile >= 2)
    {
        const WORD n = static_cast<WORD>(needed > 0xFFFF ? 0xFFFF : needed);
        std::memcpy(d.m_Ofn.lpstrFile, &n, sizeof n);
    }
    return false;
}

// Builds the whole result in local strings and checks both buffer sizes before it copies anything,
// so a failure leaves no half-written result. It needs at least one path, and several paths must
// share a folder, since only the first one's folder is written; ChooseTypedNames sees to both.
bool WriteResult(cFileDialog& d, const std::vector<std::string>& paths)
{
    std::string out;
    WORD offset, extension = 0;
    std::string title;
    if (paths.size() == 1)
    {
        const std::string& p = paths[0];
        out = p;
        // The zero byte is part of out, so the size check and the copy below both count it.
        out.push_back('\0');
        offset = static_cast<WORD>(WinFileNameOffset(p));
        title = p.substr(offset);
        const size_t dot = title.rfind('.');
        // For "C:\a\b.txt" the offset is 5 and the dot is at 1 in the title, so the extension is
        // at 7. Without a dot it points at the terminating zero (6 for "C:\a\b"), and a name that
        // ends in a dot gives 0.
        extension = static_cast<WORD>(dot == std::string::npos  ? p.size()
                                      : dot + 1 == title.size() ? 0
                                                                : offset + dot + 1);
    }
    else
    {
        // The folder, then each name, each with its zero byte, and one more zero byte.
        const std::string folder = ParentWinPath(paths[0]);
        out = folder;
        out.push_back('\0');
        for (const std::string& p : paths)
        {
            out += LastWinComponent(p);
            out.push_back('\0');
        }
        out.push_back('\0');
        // The first name follows the folder's zero byte: for "C:\a" that is 5.
        offset = static_cast<WORD>(folder.size() + 1);
    }
    if (out.size() > d.m_Ofn.nMaxFile)
        return TooSmall(d, out.size());
    // With several files the title is still empty, so the title buffer receives just a zero byte.
    if (d.m_Ofn.lpstrFileTitle && d.m_Ofn.nMaxFileTitle > 0 && title.size() + 1 > d.m_Ofn.nMaxFileTitle)
        return TooSmall(d, title.size() + 1);
    std::memcpy(d.m_Ofn.lpstrFile, out.data(), out.size());
    if (d.m_Ofn.lpstrFileTitle && d.m_Ofn.nMaxFileTitle > 0)
        std::memcpy(d.m_Ofn.lpstrFileTitle, title.c_str(), title.size() + 1);
    d.m_Ofn.nFileOffset = offset;
    d.m_Ofn.nFileExtension = extension;
    // nFilterIndex counts from 1, m_nFilter from 0.
    if (!d.m_vFilters.empty())
        d.m_Ofn.nFilterIndex = static_cast<DWORD>(d.m_nFilter + 1);
    if (!(d.m_Ofn.Flags & OFN_NOCHANGEDIR))
        SetCurrentDirectoryA(ParentWinPath(paths[0]).c_str());
    return true;
}

} // namespace

// Tries the text as a pattern, then as a folder, then as file names. The first name that fails a
// check ends the call with a warning, and nothing reaches the OPENFILENAMEA until each name has
// passed. False therefore covers a changed list, a refused name and a failure; only m_dwError
// tells the last one apart.
bool ChooseTypedNames(cFileDialog& d, const std::string& text)
{
    const std::vector<std::string> names = SplitNames(text, d.m_bMulti);
    if (names.empty())
        return false;
    if (names.size() == 1 && HasWildcards(names[0]))
    {
        const std::string full =
            FullWinPath(PathIsRelativeA(names[0].c_str()) ? JoinWinPath(d.m_strFolder, names[0]) : names[0]);
        const std::string folder = ParentWinPath(full);
        if (full.empty() || folder.empty() || !IsExistingFolder(folder))
        {
            Warn(d, names[0], "パスが見つかりません。\nパスが正しいかどうかを確認してください。");
            return false;
        }
        // Typing "C:\a\*.txt" shows "C:\a" with the pattern "*.txt". Both fields are set before
        // the list is filled, as it is filled from them.
        d.m_strFolder = folder;
        d.m_strTypedPattern = LastWinComponent(full);
        FillFileList(d);
        return false;
    }
    const DWORD flags = d.m_Ofn.Flags;
    // Saving needs the folder whatever the flags say. OFN_FILEMUSTEXIST brings the folder check
    // with it, so a missing folder is reported as such and not as a missing file.
    const bool bPathMustExist = d.m_bSave || (flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST));
    std::vector<std::string> paths;
    for (const std::string& name : names)
    {
        std::string full = Resolve(d, name);
        if (full.empty())
        {
            Warn(d, name, "ファイル名が正しくありません。");
            return false;
        }
        // This comes before the default extension is added; otherwise a typed folder "C:\a" would
        // be looked for as "C:\a.txt".
        if (IsExistingFolder(full))
        {
            if (names.size() > 1)
            {
                Warn(d, name, "ファイル名が正しくありません。");
                return false;
            }
            OpenFolder(d, full);
            SetDlgItemTextA(d.m_hDlg, edt1, "");
            return false;
        }
        // From here on the checks and the overwrite question work on the completed name.
        full = WithDefaultExtension(d, full);
        if (bPathMustExist && !IsExistingFolder(ParentWinPath(full)))
        {
            Warn(d, name, "パスが見つかりません。\nパスが正しいかどうかを確認してください。");
            return false;
        }
        if (!d.m_bSave && (flags & OFN_FILEMUSTEXIST) && !IsExistingFile(full))
        {
            Warn(d, LastWinComponent(full), "ファイルが見つかりません。\nファイル名を確認してください。");
            return false;
        }
        // The result has room for one folder only, so each path is compared with the first one's
        // folder, ignoring case.
        if (!paths.empty() && lstrcmpiA(ParentWinPath(full).c_str(), ParentWinPath(paths[0]).c_str()) != 0)
        {
            Warn(d, name, "複数のファイルは同じフォルダから選んでください。");
            return false;
        }
        paths.push_back(full);
    }
    // The first path is enough, because multiple selection belongs to open dialogs and a save has
    // one name.
    if (d.m_bSave && (flags & OFN_OVERWRITEPROMPT) && IsExistingFile(paths[0]))
    {
        const std::string question = LastWinComponent(paths[0]) + " は既に存在します。\n上書きしますか?";
        // "No" is the default button, so pressing Enter by habit does not overwrite the file.
        if (MessageBoxA(d.m_hDlg, question.c_str(), Caption(d).c_str(),
                        MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
        {
            DlgSetFocus(d.m_hDlg, GetDlgItem(d.m_hDlg, edt1));
            return false;
        }
    }
    return WriteResult(d, paths);
}

} // namespace plat
