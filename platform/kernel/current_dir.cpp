// The current folder, full path names and the free space of a disk.
#include "kernel/path_map.h"

#include <windows.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace plat
{
namespace
{

// Copies a result the Windows way: the length without the zero byte when it fits, else the size the
// caller must provide, with the buffer left alone.
DWORD CopyOut(const std::string& text, DWORD nBufferLength, LPSTR lpBuffer)
{
    // For the 7 characters of "C:\game", a buffer of 8 gets the text and the result is 7; a buffer
    // of 7 stays as it was and the result is 8. So a result below nBufferLength means success.
    if (!lpBuffer || text.size() + 1 > nBufferLength)
        return static_cast<DWORD>(text.size() + 1);
    std::memcpy(lpBuffer, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

} // namespace
} // namespace plat

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer)
{
    const std::string dir = plat::CurrentDirectoryWin();
    if (dir.empty())
    {
        SetLastError(plat::ErrorFromErrno(errno));
        return 0;
    }
    return plat::CopyOut(dir, nBufferLength, lpBuffer);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName)
{
    const std::string path = plat::MapPath(lpPathName);
    if (path.empty())
        return FALSE;
    if (chdir(path.c_str()) != 0)
    {
        // ENOTDIR gets its own code here instead of going through the general errno mapping.
        SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : plat::ErrorFromErrno(errno, path));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart)
{
    // Cleared first, so that failures and a buffer that is too small leave no stale pointer with
    // the caller.
    if (lpFilePart)
        *lpFilePart = nullptr;
    if (!lpFileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t len = std::strlen(lpFileName);
    if (len == 0)
    {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    // The limit applies to the name as given, not to the completed result, which may be longer.
    if (len >= MAX_PATH)
    {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return 0;
    }
    plat::cWinPath path = plat::SplitWinPath(lpFileName);
    std::string result;
    // A network path is already complete: it takes neither drive nor current folder, only
    // normalizing and joining again behind two backslashes.
    if (path.m_Root == plat::cWinPath::kUnc)
    {
        plat::NormalizeWinPath(path);
        result = "\\\\";
        for (size_t k = 0; k < path.m_Parts.size(); ++k)
            result += (k ? "\\" : "") + path.m_Parts[k];
    }
    else
    {
        // Windows completes a name lexically, without looking at the disk: "a\..\b" is "b" whether
        // "a" exists or not.
        plat::cWinPath full;
        full.m_Root = plat::cWinPath::kAbsolute;
        full.m_cDrive = 'C';
        const bool bCurrentDrive = path.m_cDrive == 0 || path.m_cDrive == 'C' || path.m_cDrive == 'c';
        // Only the drive C has a current folder here. With "C:\game" current, "a" and "C:a" both
        // give "C:\game\a", while "D:a" starts at the root and gives "D:\a".
        if (path.m_Root == plat::cWinPath::kRelative ||
            (path.m_Root == plat::cWinPath::kDriveRelative && bCurrentDrive))
        {
            const std::string cwd = plat::CurrentDirectoryWin();
            if (cwd.empty())
            {
                SetLastError(plat::ErrorFromErrno(errno));
                return 0;
            }
            full = plat::SplitWinPath(cwd);
        }
        // The letter the caller wrote wins, in the case it was written.
        if (path.m_cDrive)
            full.m_cDrive = path.m_cDrive;
        full.m_Parts.insert(full.m_Parts.end(), path.m_Parts.begin(), path.m_Parts.end());
        // Normalizing comes after the joining, so that a leading ".." can climb out of the current
        // folder: "..\b" in "C:\game" gives "C:\b".
        plat::NormalizeWinPath(full);
        result = std::string(1, full.m_cDrive) + ":\\";
        for (size_t k = 0; k < full.m_Parts.size(); ++k)
            result += (k ? "\\" : "") + full.m_Parts[k];
        // A bare root already ends in a backslash and must not get a second one.
        if (path.m_bTrailingSeparator && !full.m_Parts.empty())
            result += '\\';
    }
    const DWORD dwResult = plat::CopyOut(result, nBufferLength, lpBuffer);
    // CopyOut returns the bare length only when it has filled the buffer; otherwise lpBuffer may
    // be null or hold other text, and no pointer into it is given.
    if (dwResult == result.size() && lpFilePart)
    {
        // The name after the last separator; a trail byte 0x5C never counts as one, so a path that
        // ends in "ソ" (83 5C) still has a file part.
        const size_t cut = plat::WinFileNameOffset(result);
        // A result that ends in a separator has no file part, and the pointer stays null.
        if (cut < result.size())
            *lpFilePart = lpBuffer + cut;
    }
    return dwResult;
}

BOOL GetDiskFreeSpaceExA(LPCSTR lpDirectoryName, PULARGE_INTEGER lpFreeBytesAvailableToCaller,
                         PULARGE_INTEGER lpTotalNumberOfBytes, PULARGE_INTEGER lpTotalNumberOfFreeBytes)
{
    std::string dir = ".";
    if (lpDirectoryName)
    {
        dir = plat::MapPath(lpDirectoryName);
        if (dir.empty())
            return FALSE;
    }
    struct stat st;
    if (stat(dir.c_str(), &st) != 0)
    {
        SetLastError(plat::ErrorFromErrno(errno, dir));
        return FALSE;
    }
    // statvfs would also accept a plain file, so the folder check has to be made separately.
    if (!S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    struct statvfs vfs;
    if (statvfs(dir.c_str(), &vfs) != 0)
    {
        SetLastError(plat::ErrorFromErrno(errno, dir));
        return FALSE;
    }
    // The block counts are in units of f_frsize; f_bsize stands in when a file system reports 0
    // there.
    const ULONGLONG unit = vfs.f_frsize ? vfs.f_frsize : vfs.f_bsize;
    // f_bavail leaves out the blocks reserved for privileged users, which f_bfree below includes,
    // so this figure can be the smaller. The cast makes the product 64 bits wide.
    if (lpFreeBytesAvailableToCaller)
        lpFreeBytesAvailableToCaller->QuadPart = static_cast<ULONGLONG>(vfs.f_bavail) * unit;
    if (lpTotalNumberOfBytes)
        lpTotalNumberOfBytes->QuadPart = static_cast<ULONGLONG>(vfs.f_blocks) * unit;
    if (lpTotalNumberOfFreeBytes)
        lpTotalNumberOfFreeBytes->QuadPart = static_cast<ULONGLONG>(vfs.f_bfree) * unit;
    return TRUE;
}
