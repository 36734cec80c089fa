// Operations on files and folders by name: attributes, creating and removing, moving and copying.
#include "kernel/cp932.h"
#include "kernel/file_info.h"
#include "kernel/path_map.h"
#include "kernel/thread_state.h"

#include <windows.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace plat
{
namespace
{

BOOL FailErrno(const std::string& path)
{
    SetLastError(ErrorFromErrno(errno, path));
    return FALSE;
}

std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, const char* p, size_t n)
{
    while (n > 0)
    {
        const ssize_t done = write(fd, p, n);
        if (done < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

// Copies a regular file's bytes, permissions and modification time to a temporary file beside the
// target and moves that into place: the target is never left half-written, and with bReplace false
// an existing target is never touched (link() refuses to replace atomically).
DWORD CopyRegularFile(const std::string& from, const std::string& to, bool bReplace)
{
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return ErrorFromErrno(errno, from);
    struct stat st;
    if (fstat(in, &st) != 0)
    {
        const DWORD dwError = ErrorFromErrno(errno);
        close(in);
        return dwError;
    }
    if (S_ISDIR(st.st_mode))
    {
        close(in);
        return ERROR_ACCESS_DENIED;
    }
    const std::string parent = ParentOf(to);
    const std::string folder = parent.empty() ? std::string() : parent + "/";
    // The temporary file has a name of its own target's, so that the one a copy left when its process
    // was killed is taken up (and so removed) by the next copy to the target, rather than lying in
    // the folder for good. A copy to the same target that is still running holds the file's lock;
    // then this one takes a name of its own.
    std::string temp = folder + "." + to.substr(folder.size()) + ".mgcopy";
    int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out >= 0 && (flock(out, LOCK_EX | LOCK_NB) != 0 || ftruncate(out, 0) != 0))
    {
        close(out);
        out = -1;
    }
    if (out < 0)
    {
        temp = folder + ".mgcopy-XXXXXX";
        out = mkostemp(temp.data(), O_CLOEXEC);
    }
    if (out < 0)
    {
        const DWORD dwError = ErrorFromErrno(errno, to);
        close(in);
        return dwError;
    }
    DWORD dwError = ERROR_SUCCESS;
    char buf[65536];
    for (;;)
    {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            dwError = ERROR_READ_FAULT;
            break;
        }
        if (n == 0)
            break;
        if (!WriteAll(out, buf, static_cast<size_t>(n)))
        {
            dwError = ErrorFromErrno(errno);
            break;
        }
    }
    close(in);
    if (dwError == ERROR_SUCCESS)
    {
        fchmod(out, st.st_mode & 07777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(out, times); // Windows keeps the source's last-write time on the copy
    }
    // The lock stays held (by a second descriptor of the same open file) until the temporary name
    // is gone, so that no other copy takes the file up meanwhile.
    const int held = dup(out);
    if (close(out) != 0 && dwError == ERROR_SUCCESS)
        dwError = ErrorFromErrno(errno);
    bool bNameGone = false;
    if (dwError == ERROR_SUCCESS)
    {
        if (bReplace)
        {
            if (rename(temp.c_str(), to.c_str()) != 0)
                dwError = ErrorFromErrno(errno, to);
            else
                bNameGone = true;
        }
        else if (link(temp.c_str(), to.c_str()) != 0)
            dwError = errno == EEXIST ? ERROR_FILE_EXISTS : ErrorFromErrno(errno, to);
    }
    if (!bNameGone)
        unlink(temp.c_str()); // after link() it is the extra name
    if (held >= 0)
        close(held);
    return dwError;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The last component of a Windows path as given, decoded, with Windows' trimming applied.
std::string GivenLastName(const char* winPath)
{
    cWinPath path = SplitWinPath(winPath);
    NormalizeWinPath(path);
    return path.m_Parts.empty() ? std::string() : Cp932ToUtf8(path.m_Parts.back());
}

} // namespace
} // namespace plat

DWORD GetFileAttributesA(LPCSTR lpFileName)
{
    const std::string path = plat::MapPath(lpFileName);
    if (path.empty())
        return INVALID_FILE_ATTRIBUTES;
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
    {
        SetLastError(plat::ErrorFromErrno(errno, path));
        return INVALID_FILE_ATTRIBUTES;
    }
    return plat::AttributesFromStat(st);
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/)
{
    const std::string path = plat::MapPath(lpPathName);
    if (path.empty())
        return FALSE;
    if (mkdir(path.c_str(), 0777) != 0)
        return plat::FailErrno(path);
    return TRUE;
}

BOOL RemoveDirectoryA(LPCSTR lpPathName)
{
    const std::string path = plat::MapPath(lpPathName);
    if (path.empty())
        return FALSE;
    if (rmdir(path.c_str()) != 0)
    {
        if (errno == ENOTDIR)
        {
            SetLastError(ERROR_DIRECTORY);
            return FALSE;
        }
        return plat::FailErrno(path);
    }
    return TRUE;
}

BOOL DeleteFileA(LPCSTR lpFileName)
{
    const std::string path = plat::MapPath(lpFileName);
    if (path.empty())
        return FALSE;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(path.c_str()) != 0)
        return plat::FailErrno(path);
    return TRUE;
}

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags)
{
    plat::CheckSuspend();
    if (!lpNewFileName || (dwFlags & ~static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::string from = plat::MapPath(lpExistingFileName);
    if (from.empty())
        return FALSE;
    std::string to = plat::MapPath(lpNewFileName);
    if (to.empty())
        return FALSE;
    struct stat stFrom, stTo;
    if (lstat(from.c_str(), &stFrom) != 0)
        return plat::FailErrno(from);
    const bool bTargetExists = lstat(to.c_str(), &stTo) == 0;
    if (bTargetExists && plat::SameFile(stFrom, stTo))
    {
        // The new name matched the file itself without regard to case: Windows renames it to the
        // case given, so "a.txt" can become "A.txt".
        const std::string name = plat::GivenLastName(lpNewFileName);
        const std::string parent = plat::ParentOf(to);
        to = parent.empty() ? name : (parent == "/" ? "/" + name : parent + "/" + name);
        if (to == from || rename(from.c_str(), to.c_str()) == 0)
            return TRUE;
        return plat::FailErrno(to);
    }
    const bool bReplace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
    if (bTargetExists && !bReplace)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (bTargetExists && (S_ISDIR(stTo.st_mode) || S_ISDIR(stFrom.st_mode)))
    {
        SetLastError(ERROR_ACCESS_DENIED); // Windows replaces files only, never folders
        return FALSE;
    }
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), bReplace ? 0 : RENAME_NOREPLACE) == 0)
        return TRUE;
    int err = errno;
    if (err == EINVAL && !bReplace)
    {
        // File systems without the no-replace flag: the target was seen missing just above.
        if (rename(from.c_str(), to.c_str()) == 0)
            return TRUE;
        err = errno;
    }
    if (err == EEXIST)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (err == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && S_ISREG(stFrom.st_mode))
    {
        const DWORD dwError = plat::CopyRegularFile(from, to, bReplace);
        if (dwError != ERROR_SUCCESS)
        {
            SetLastError(dwError == ERROR_FILE_EXISTS ? ERROR_ALREADY_EXISTS : dwError);
            return FALSE;
        }
        if (unlink(from.c_str()) != 0)
            return plat::FailErrno(from);
        return TRUE;
    }
    SetLastError(plat::ErrorFromErrno(err, to));
    return FALSE;
}

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists)
{
    plat::CheckSuspend();
    const std::string from = plat::MapPath(lpExistingFileName);
    if (from.empty())
        return FALSE;
    const std::string to = plat::MapPath(lpNewFileName);
    if (to.empty())
        return FALSE;
    struct stat stFrom, stTo;
    if (stat(from.c_str(), &stFrom) != 0)
        return plat::FailErrno(from);
    if (S_ISDIR(stFrom.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (stat(to.c_str(), &stTo) == 0)
    {
        if (bFailIfExists)
        {
            SetLastError(ERROR_FILE_EXISTS);
            return FALSE;
        }
        if (plat::SameFile(stFrom, stTo))
        {
            SetLastError(ERROR_SHARING_VIOLATION); // Windows cannot open a file over itself
            return FALSE;
        }
        if (S_ISDIR(stTo.st_mode) || (plat::AttributesFromStat(stTo) & FILE_ATTRIBUTE_READONLY))
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    const DWORD dwError = plat::CopyRegularFile(from, to, !bFailIfExists);
    if (dwError != ERROR_SUCCESS)
    {
        SetLastError(dwError);
        return FALSE;
    }
    return TRUE;
}
