// Folder searches: FindFirstFileA, FindNextFileA, FindClose.
#include "kernel/cp932.h"
#include "kernel/file_info.h"
#include "kernel/kobject.h"
#include "kernel/path_map.h"
#include "kernel/thread_state.h"
#include "kernel/unicode.h"

#include <windows.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace plat
{
namespace
{

class cFindObject : public cKObject
{
public:
    std::vector<WIN32_FIND_DATAA> m_Entries;
    size_t m_nNext = 0;
};

// Windows wildcards: "*" any run of characters, "?" any one character, letters without regard to
// case. A pattern ending in ".*" also matches names without that dot, so "*.*" matches every name
// and "readme.*" matches "readme"; a pattern ending in "." matches names without a dot ("*."), as
// Windows' searches do.
bool MatchFrom(const std::u32string& pat, size_t p, const std::u32string& name, size_t n)
{
    while (p < pat.size())
    {
        if (pat[p] == U'*')
        {
            while (p < pat.size() && pat[p] == U'*')
                ++p;
            if (p == pat.size())
                return true;
            for (size_t k = n; k <= name.size(); ++k)
                if (MatchFrom(pat, p, name, k))
                    return true;
            return false;
        }
        if (n == name.size())
            return false;
        if (pat[p] != U'?' && UpcaseChar(pat[p]) != UpcaseChar(name[n]))
            return false;
        ++p;
        ++n;
    }
    return n == name.size();
}

bool MatchWildcard(const std::u32string& pat, const std::u32string& name)
{
    if (MatchFrom(pat, 0, name, 0))
        return true;
    if (pat.size() >= 2 && pat[pat.size() - 2] == U'.' && pat.back() == U'*')
        return MatchFrom(pat.substr(0, pat.size() - 2), 0, name, 0);
    if (!pat.empty() && pat.back() == U'.' && name.find(U'.') == std::u32string::npos)
        return MatchFrom(pat.substr(0, pat.size() - 1), 0, name, 0);
    return false;
}

struct cCandidate
{
    std::string m_strName; // UTF-8, as listed (an executable "X" is listed as "X.exe")
    struct stat m_St;
};

bool FillFindData(const cCandidate& c, WIN32_FIND_DATAA& fd)
{
    const std::string name = Utf8ToCp932(c.m_strName);
    if (name.size() >= MAX_PATH)
        return false; // Windows would list it under its short name; there is none here
    std::memset(&fd, 0, sizeof fd);
    fd.dwFileAttributes = AttributesFromStat(c.m_St);
    fd.ftCreationTime = FileTimeFromTimespec(c.m_St.st_mtim); // Linux keeps no birth time here
    fd.ftLastAccessTime = FileTimeFromTimespec(c.m_St.st_atim);
    fd.ftLastWriteTime = FileTimeFromTimespec(c.m_St.st_mtim);
    if (!S_ISDIR(c.m_St.st_mode))
    {
        const uint64_t size = static_cast<uint64_t>(c.m_St.st_size);
        fd.nFileSizeHigh = static_cast<DWORD>(size >> 32);
        fd.nFileSizeLow = static_cast<DWORD>(size);
    }
    std::memcpy(fd.cFileName, name.c_str(), name.size() + 1);
    return true;
}

} // namespace
} // namespace plat

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData)
{
    plat::CheckSuspend();
    if (!lpFileName || !lpFindFileData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (std::strlen(lpFileName) >= MAX_PATH)
    {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return INVALID_HANDLE_VALUE;
    }
    const std::string text = lpFileName;
    const size_t cut = plat::WinFileNameOffset(text);
    const std::string folderWin = text.substr(0, cut), patternWin = text.substr(cut);
    if (patternWin.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    std::string folder = ".";
    if (!folderWin.empty())
    {
        folder = plat::MapPath(folderWin.c_str());
        if (folder.empty())
            return INVALID_HANDLE_VALUE;
    }
    // Windows drops trailing dots and spaces of a name, but a pattern such as "*." keeps its dot.
    const std::u32string pattern = plat::Cp932ToUtf32(patternWin);

    DIR* d = opendir(folder.c_str());
    if (!d)
    {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : plat::ErrorFromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    std::vector<plat::cCandidate> dots, found;
    std::vector<std::string> names;
    while (dirent* e = readdir(d))
        names.push_back(e->d_name);
    closedir(d);
    for (const std::string& name : names)
    {
        plat::cCandidate c;
        const std::string full = folder == "/" ? "/" + name : folder + "/" + name;
        if (stat(full.c_str(), &c.m_St) != 0)
            continue; // a dangling link has nothing to report
        c.m_strName = name;
        if (plat::IsProgramFile(full))
        {
            // Listed as "X.exe" unless a real "X.exe" lies beside it, which then keeps that name.
            const std::string program = name + ".exe";
            if (std::none_of(names.begin(), names.end(),
                             [&](const std::string& other)
                             { return plat::NamesEqualNoCase(other, program); }))
                c.m_strName = program;
        }
        const bool bDot = name == "." || name == "..";
        if (bDot && folder == "/")
            continue; // the root of a Windows drive has no "." and ".."
        if (!plat::MatchWildcard(pattern, plat::Utf8ToUtf32(c.m_strName)))
            continue;
        (bDot ? dots : found).push_back(std::move(c));
    }
    std::sort(dots.begin(), dots.end(),
              [](const plat::cCandidate& a, const plat::cCandidate& b) { return a.m_strName < b.m_strName; });
    std::sort(found.begin(), found.end(),
              [](const plat::cCandidate& a, const plat::cCandidate& b)
              { return plat::CompareNamesNtfs(a.m_strName, b.m_strName) < 0; });
    auto search = std::make_shared<plat::cFindObject>();
    for (const auto* list : {&dots, &found})
        for (const plat::cCandidate& c : *list)
        {
            WIN32_FIND_DATAA fd;
            if (plat::FillFindData(c, fd))
                search->m_Entries.push_back(fd);
        }
    if (search->m_Entries.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *lpFindFileData = search->m_Entries[0];
    search->m_nNext = 1;
    SetLastError(ERROR_SUCCESS);
    return plat::AddHandle(search);
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData)
{
    auto search = plat::LookupHandleAs<plat::cFindObject>(hFindFile);
    if (!search)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpFindFileData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // One handle is used by one thread at a time, as on Windows; the position is its own.
    if (search->m_nNext >= search->m_Entries.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    *lpFindFileData = search->m_Entries[search->m_nNext++];
    return TRUE;
}

BOOL FindClose(HANDLE hFindFile)
{
    if (!plat::LookupHandleAs<plat::cFindObject>(hFindFile) || !plat::RemoveHandle(hFindFile))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
