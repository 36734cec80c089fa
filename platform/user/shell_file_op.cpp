// SHFileOperationA: copying and deleting files and whole folders, with the shell's questions and
// error messages as message boxes. Built on the layer's file calls, so the paths are Windows paths
// in code page 932 and the names match without regard to case.
#include "kernel/path_map.h"
#include "user/file_dialog_paths.h"

#include <shellapi.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace plat
{
namespace
{

// Runs the copy and delete requests of SHFileOperationA to their end before it returns. The
// caller's lists are split into single sources, each source is expanded to full paths, and each
// path is then handled recursively, folders with their contents. A result of 0 means go on.
// Another value unwinds through the callers at once, so what was done before it stays done. The
// steps share the caller's structure for the flags and the owner window, and Stop records a cancel
// in it.
constexpr int kErrorCancelled = 1223; // ERROR_CANCELLED

// The list is strings laid end to end with an empty one closing it: "a\0b\0\0" gives a and b. The
// loop ends only at that empty string, so a list without the second null would be read past its
// end. A null list gives no entries.
std::vector<std::string> SplitPathList(LPCSTR list)
{
    std::vector<std::string> out;
    if (!list)
        return out;
    for (const char* p = list; *p; p += std::strlen(p) + 1)
        out.emplace_back(p);
    return out;
}

// Holds the caller's structure by reference, so an object must not outlive the call it serves.
class cFileOperation
{
public:
    explicit cFileOperation(SHFILEOPSTRUCTA& op) : m_Op(op) {}

    int Copy();
    int Delete();

private:
    bool Flag(FILEOP_FLAGS f) const { return (m_Op.fFlags & f) != 0; }
    // Needs no message box, since the user has just answered one. The flag lets the caller tell a
    // cancel from a failure.
    int Stop()
    {
        m_Op.fAnyOperationsAborted = TRUE;
        return kErrorCancelled;
    }
    int Fail(int code, const char* verb, const std::string& path);
    // The full paths a source names: itself, or what its wildcards match. Fills *pnError when the
    // source (or the folder of a pattern) does not exist.
    std::vector<std::string> Expand(const std::string& source, int* pnError);
    int CopyItem(const std::string& from, const std::string& to);
    int DeleteItem(const std::string& path);
    int MakeFolder(const std::string& path, bool bAsk);

    SHFILEOPSTRUCTA& m_Op;
};

// Hands the code back unchanged, so callers can report and return in one statement. GetLastError
// is read as an argument, before the message box could change it.
int cFileOperation::Fail(int code, const char* verb, const std::string& path)
{
    if (!Flag(FOF_NOERRORUI))
    {
        // snprintf cuts a longer text to this size, so a very long path loses the end of the
        // message.
        char text[MAX_PATH + 128];
        std::snprintf(text, sizeof text, "%s を%sできません。(エラー %d)", path.c_str(), verb, code);
        MessageBoxA(m_Op.hwnd, text, "エラー", MB_OK | MB_ICONERROR);
    }
    return code;
}

std::vector<std::string> cFileOperation::Expand(const std::string& source, int* pnError)
{
    std::vector<std::string> out;
    *pnError = 0;
    const std::string full = FullWinPath(source);
    if (full.empty())
    {
        *pnError = ERROR_INVALID_NAME;
        return out;
    }
    // Without wildcards the result is exactly one path or an error, which Copy relies on when it
    // looks at items[0].
    if (!HasWildcards(full))
    {
        if (GetFileAttributesA(full.c_str()) == INVALID_FILE_ATTRIBUTES)
            *pnError = ERROR_FILE_NOT_FOUND;
        else
            out.push_back(full);
        return out;
    }
    // The entries found carry names only, so the pattern's folder is put back in front of each.
    const std::string folder = ParentWinPath(full);
    std::vector<cFolderEntry> entries;
    if (!SearchEntries(full, entries))
    {
        *pnError = ERROR_PATH_NOT_FOUND;
        return out;
    }
    for (const cFolderEntry& e : entries)
        out.push_back(JoinWinPath(folder, e.m_strName));
    return out;
}

// An existing folder counts as success, which is what lets a folder copy merge into one already
// there.
int cFileOperation::MakeFolder(const std::string& path, bool bAsk)
{
    if (IsExistingFolder(path))
        return 0;
    if (bAsk && !Flag(FOF_NOCONFIRMMKDIR))
    {
        char text[MAX_PATH + 128];
        std::snprintf(text, sizeof text, "フォルダ %s はありません。\n作成しますか?", path.c_str());
        if (MessageBoxA(m_Op.hwnd, text, "フォルダの作成の確認", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return Stop();
    }
    // Folders missing above it are made too, as the shell makes them.
    const std::string parent = ParentWinPath(path);
    // With only C:\a present, C:\a\b\c first makes C:\a\b through this call and then itself. The
    // inner calls never ask, so one answer covers the whole chain.
    if (!parent.empty() && !IsExistingFolder(parent))
        if (int r = MakeFolder(parent, false))
            return r;
    if (!CreateDirectoryA(path.c_str(), nullptr))
        return Fail(static_cast<int>(GetLastError()), "作成", path);
    return 0;
}

// Copies one file, or a folder by making the target and calling itself for each entry. Existing
// files inside are asked about one by one.
int cFileOperation::CopyItem(const std::string& from, const std::string& to)
{
    const DWORD fromAttr = GetFileAttributesA(from.c_str());
    const DWORD toAttr = GetFileAttributesA(to.c_str());
    if (fromAttr == INVALID_FILE_ATTRIBUTES)
        return Fail(ERROR_FILE_NOT_FOUND, "コピー", from);
    if (fromAttr & FILE_ATTRIBUTE_DIRECTORY)
    {
        // A folder copied into itself would never end.
        const std::string a = MapPath(from.c_str()), b = MapPath(to.c_str());
        // The added slash keeps the test to whole names: from /d/x, the target /d/x/y is refused
        // but /d/xy is allowed.
        if (a.empty() || b.empty() || b == a || b.compare(0, a.size() + 1, a + "/") == 0)
            return Fail(ERROR_INVALID_PARAMETER, "コピー", from);
        if (toAttr != INVALID_FILE_ATTRIBUTES && !(toAttr & FILE_ATTRIBUTE_DIRECTORY))
            return Fail(ERROR_ALREADY_EXISTS, "コピー", from);
        if (int r = MakeFolder(to, false))
            return r;
        std::vector<cFolderEntry> entries;
        if (!SearchEntries(JoinWinPath(from, "*"), entries))
            return Fail(static_cast<int>(GetLastError()), "コピー", from);
        for (const cFolderEntry& e : entries)
            if (int r = CopyItem(JoinWinPath(from, e.m_strName), JoinWinPath(to, e.m_strName)))
                return r;
        return 0;
    }
    if (toAttr != INVALID_FILE_ATTRIBUTES)
    {
        // A file never replaces a folder of the same name, whatever the flags say.
        if (toAttr & FILE_ATTRIBUTE_DIRECTORY)
            return Fail(ERROR_ALREADY_EXISTS, "コピー", from);
        if (!Flag(FOF_NOCONFIRMATION))
        {
            char text[MAX_PATH + 128];
            std::snprintf(text, sizeof text, "%s は既にあります。\n置き換えますか?", to.c_str());
            const int answer =
                MessageBoxA(m_Op.hwnd, text, "ファイルの置き換えの確認", MB_YESNOCANCEL | MB_ICONQUESTION);
            // No skips this file alone: the 0 lets the rest of the copy go on. Cancel ends the
            // whole operation.
            if (answer == IDNO)
                return 0;
            if (answer != IDYES)
                return Stop();
        }
    }
    // FALSE lets an existing file be overwritten, because that question has been settled above.
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE))
        return Fail(static_cast<int>(GetLastError()), "コピー", from);
    return 0;
}

int cFileOperation::Copy()
{
    const std::vector<std::string> sources = SplitPathList(m_Op.pFrom);
    const std::vector<std::string> dests = SplitPathList(m_Op.pTo);
    if (sources.empty() || dests.empty())
        return ERROR_INVALID_PARAMETER;
    // With a single destination the flag does not pair the lists, and all sources share dests[0].
    const bool bMulti = Flag(FOF_MULTIDESTFILES) && dests.size() > 1;
    if (bMulti && dests.size() != sources.size())
        return ERROR_INVALID_PARAMETER;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const std::string dest = FullWinPath(dests[bMulti ? i : 0]);
        if (dest.empty())
            return Fail(ERROR_INVALID_NAME, "コピー", dests[bMulti ? i : 0]);
        int nError = 0;
        const std::vector<std::string> items = Expand(sources[i], &nError);
        if (nError)
            return Fail(nError, "コピー", sources[i]);
        // The destination is a folder that receives the items, or (a single source without
        // wildcards, or one of several with FOF_MULTIDESTFILES) the copy's own name. Such a
        // destination that is an existing folder receives the item too, unless FOF_MULTIDESTFILES
        // names it as the copy of a folder: then the two folders' contents merge.
        const bool bWildcards = HasWildcards(FullWinPath(sources[i]));
        // Own name means one source path and so one item. Copying a.txt to a missing b gives a
        // file b, while an existing folder b receives b\a.txt.
        const bool bOwnName = !bWildcards && (bMulti || sources.size() == 1);
        const bool bInto = !bOwnName || (IsExistingFolder(dest) &&
                                         !(Flag(FOF_MULTIDESTFILES) && IsExistingFolder(items[0])));
        if (bInto)
        {
            // The question can come up only for a missing folder. Once it is made for the first
            // source, later ones find it and do not ask again.
            if (int r = MakeFolder(dest, !bOwnName))
                return r;
        }
        for (const std::string& item : items)
            if (int r = CopyItem(item, bInto ? JoinWinPath(dest, LastWinComponent(item)) : dest))
                return r;
    }
    return 0;
}

// Works from the inside out, because RemoveDirectoryA takes only an empty folder. A failure midway
// leaves the folder with what was not yet deleted.
int cFileOperation::DeleteItem(const std::string& path)
{
    const DWORD attr = GetFileAttributesA(path.c_str());
    if (attr == INVALID_FILE_ATTRIBUTES)
        return Fail(ERROR_FILE_NOT_FOUND, "削除", path);
    if (attr & FILE_ATTRIBUTE_DIRECTORY)
    {
        std::vector<cFolderEntry> entries;
        if (!SearchEntries(JoinWinPath(path, "*"), entries))
            return Fail(static_cast<int>(GetLastError()), "削除", path);
        for (const cFolderEntry& e : entries)
            if (int r = DeleteItem(JoinWinPath(path, e.m_strName)))
                return r;
        if (!RemoveDirectoryA(path.c_str()))
            return Fail(static_cast<int>(GetLastError()), "削除", path);
        return 0;
    }
    if (!DeleteFileA(path.c_str()))
        return Fail(static_cast<int>(GetLastError()), "削除", path);
    return 0;
}

int cFileOperation::Delete()
{
    const std::vector<std::string> sources = SplitPathList(m_Op.pFrom);
    if (sources.empty())
        return ERROR_INVALID_PARAMETER;
    // One question covers the whole request. It shows the source as the caller wrote it, so a
    // pattern appears with its wildcards and counts as one item.
    if (!Flag(FOF_NOCONFIRMATION))
    {
        char text[MAX_PATH + 128];
        if (sources.size() == 1)
            std::snprintf(text, sizeof text, "%s を削除しますか?", sources[0].c_str());
        else
            std::snprintf(text, sizeof text, "これらの %d 個の項目を削除しますか?",
                          static_cast<int>(sources.size()));
        if (MessageBoxA(m_Op.hwnd, text, "ファイルの削除の確認", MB_YESNO | MB_ICONQUESTION) != IDYES)
            return Stop();
    }
    for (const std::string& source : sources)
    {
        // Each source is expanded only when its turn comes, so one that lies in a folder deleted
        // just before is reported as not found.
        int nError = 0;
        const std::vector<std::string> items = Expand(source, &nError);
        if (nError)
            return Fail(nError, "削除", source);
        for (const std::string& item : items)
            if (int r = DeleteItem(item))
                return r;
    }
    return 0;
}

} // namespace
} // namespace plat

int SHFileOperationA(LPSHFILEOPSTRUCTA lpFileOp)
{
    if (!lpFileOp)
        return ERROR_INVALID_PARAMETER;
    // The results are reset before the work starts, so values left from an earlier use of the
    // structure cannot be taken for this call's.
    lpFileOp->fAnyOperationsAborted = FALSE;
    lpFileOp->hNameMappings = nullptr;
    plat::cFileOperation op(*lpFileOp);
    switch (lpFileOp->wFunc)
    {
        case FO_COPY:
            return op.Copy();
        case FO_DELETE:
            return op.Delete();
        // FO_MOVE and FO_RENAME end here too, with nothing touched and no message shown.
        default:
            return ERROR_INVALID_FUNCTION;
    }
}
