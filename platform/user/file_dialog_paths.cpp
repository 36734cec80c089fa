/*
 * Builds, splits and tests Windows path strings and lists the entries a search pattern finds. The
 * functions that cut or join a path ask WinFileNameOffset where its last name begins, so a 0x5C
 * trail byte is not taken for a separator. FullWinPath makes the form the others expect, since
 * ParentWinPath treats a path that ends in a separator as a root. No state is kept between calls,
 * and failure shows as an empty string or false.
 */
#include "user/file_dialog_paths.h"

#include "kernel/path_map.h"

namespace plat
{

std::string FullWinPath(const std::string& path)
{
    if (path.empty())
        return std::string();
    char buf[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buf, nullptr);
    // 0 means failure, and a buffer that is too small gives the size needed instead of a length,
    // so buf holds a path only between the two.
    if (n == 0 || n >= MAX_PATH)
        return std::string();
    std::string out(buf, n);
    // A trailing separator goes, except after a drive's root; a trail byte 0x5C is part of its
    // character, which WinFileNameOffset knows.
    while (out.size() > 3 && WinFileNameOffset(out) == out.size())
        out.pop_back();
    return out;
}

std::string JoinWinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (WinFileNameOffset(folder) == folder.size())
        return folder + name;
    return folder + "\\" + name;
}

std::string ParentWinPath(const std::string& fullPath)
{
    const size_t cut = WinFileNameOffset(fullPath);
    // "C:\" has its name offset at 3, which is its size, so a root gives an empty string.
    if (cut == 0 || cut >= fullPath.size())
        return std::string();
    std::string parent = fullPath.substr(0, cut);
    if (parent.size() > 3)
        parent.pop_back(); // "C:\a\" becomes "C:\a"; "C:\" stays
    return parent;
}

std::string LastWinComponent(const std::string& path)
{
    return path.substr(WinFileNameOffset(path));
}

std::vector<std::string> WinComponents(const std::string& fullPath, std::string* pRoot)
{
    const cWinPath split = SplitWinPath(fullPath);
    if (pRoot)
        *pRoot = split.m_cDrive ? std::string(1, split.m_cDrive) + ":\\" : std::string("\\");
    return split.m_Parts;
}

bool IsExistingFolder(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFile(const std::string& path)
{
    const DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool HasWildcards(const std::string& path)
{
    // The search starts at the last component, so "C:\a*\b" gives false.
    return path.find_first_of("*?", WinFileNameOffset(path)) != std::string::npos;
}

bool SearchEntries(const std::string& pattern, std::vector<cFolderEntry>& out)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern.c_str(), &fd);
    // The last error is read at once, before another call can replace it.
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    do
    {
        const std::string name = fd.cFileName;
        if (name == "." || name == "..")
            continue;
        out.push_back(cFolderEntry{name, (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return true;
}

} // namespace plat
