// File handles: CreateFileA and the calls on the handle it returns.
#include "kernel/kobject.h"
#include "kernel/path_map.h"
#include "kernel/thread_state.h"
#include "kernel/write_faults.h"

#include <testhost.h>
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace plat
{
namespace
{

class cFileObject : public cKObject
{
public:
    cFileObject(int fd, DWORD dwAccess) : m_fd(fd), m_dwAccess(dwAccess) {}
    // The descriptor lives as long as the object. A call in progress holds its own shared_ptr from
    // LookupFile, so the descriptor cannot be closed and its number reused under a running read or
    // write.
    ~cFileObject() override { close(m_fd); }

    int m_fd;
    // Access as requested at open. The I/O calls test it before touching the descriptor, so a
    // refusal gives ERROR_ACCESS_DENIED whatever mode the descriptor has.
    DWORD m_dwAccess;
    int m_nFault = PLATFORMTEST_FAIL_NONE; // what a test ordered for the file's writes
};

// Sets the last error itself when the handle is not a file, so callers only return their own
// failure value.
std::shared_ptr<cFileObject> LookupFile(HANDLE h)
{
    std::shared_ptr<cFileObject> file = LookupHandleAs<cFileObject>(h);
    if (!file)
        SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

} // namespace
} // namespace plat

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                   LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE /*hTemplateFile*/)
{
    plat::CheckSuspend();
    const std::string path = plat::MapPath(lpFileName);
    if (path.empty())
        return INVALID_HANDLE_VALUE;

    const bool bRead = (dwDesiredAccess & GENERIC_READ) != 0;
    const bool bWrite = (dwDesiredAccess & GENERIC_WRITE) != 0;
    // With neither access bit set, the file still opens as O_RDONLY, which serves size and
    // position queries; ReadFile refuses such a handle through m_dwAccess.
    int flags = O_CLOEXEC | (bWrite ? (bRead ? O_RDWR : O_WRONLY) : O_RDONLY);
    switch (dwCreationDisposition)
    {
        case CREATE_NEW:
            // O_EXCL makes the existence check and the creation one atomic step; its EEXIST
            // becomes ERROR_FILE_EXISTS below.
            flags |= O_CREAT | O_EXCL;
            break;
        case CREATE_ALWAYS:
            flags |= O_CREAT | O_TRUNC;
            break;
        case OPEN_EXISTING:
            break;
        case OPEN_ALWAYS:
            flags |= O_CREAT;
            break;
        case TRUNCATE_EXISTING:
            if (!bWrite)
            {
                SetLastError(ERROR_INVALID_PARAMETER);
                return INVALID_HANDLE_VALUE;
            }
            flags |= O_TRUNC;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_HANDLE_VALUE;
    }

    // The fault is looked up once, at open, and only for writable handles. An ordered open failure
    // returns before open(), so nothing is created or truncated; other faults are kept on the
    // object for WriteFile.
    const int nFault = bWrite ? plat::WriteFaultFor(path) : PLATFORMTEST_FAIL_NONE;
    if (nFault == PLATFORMTEST_FAIL_OPEN)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    struct stat before;
    // Must run before open(), which may create the file and so hide whether it was there already.
    const bool bExisted = stat(path.c_str(), &before) == 0;
    if (bExisted && S_ISDIR(before.st_mode))
    {
        SetLastError(ERROR_ACCESS_DENIED); // folders open only with backup semantics on Windows
        return INVALID_HANDLE_VALUE;
    }
    // The mode matters only if open() creates the file, and the umask still narrows it. A new file
    // made with 0444 remains writable through this handle, since permissions are checked at later
    // opens.
    const mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    const int fd = open(path.c_str(), flags, mode);
    if (fd < 0)
    {
        const int err = errno;
        SetLastError(err == EEXIST ? ERROR_FILE_EXISTS : plat::ErrorFromErrno(err, path));
        return INVALID_HANDLE_VALUE;
    }
    auto file = std::make_shared<plat::cFileObject>(fd, dwDesiredAccess);
    file->m_nFault = nFault;
    HANDLE h = plat::AddHandle(file);
    const bool bReportsExisting =
        dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
    // Success also sets the last error: OPEN_ALWAYS on a present file returns a valid handle with
    // ERROR_ALREADY_EXISTS, while OPEN_EXISTING gives ERROR_SUCCESS.
    SetLastError(bReportsExisting && bExisted ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped)
{
    plat::CheckSuspend();
    // Cleared before any check, so every early failure reports zero bytes.
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = 0;
    auto file = plat::LookupFile(hFile);
    if (!file)
        return FALSE;
    // A null buffer is accepted for a zero-byte request, which skips the loop and succeeds.
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToRead != 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(file->m_dwAccess & GENERIC_READ))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD dwDone = 0;
    // One read() may return less than asked, so the loop goes on until the buffer is full or the
    // file ends. For a request of 100, results of 60, 30 and 0 give TRUE with 90 bytes.
    while (dwDone < nNumberOfBytesToRead)
    {
        const ssize_t n =
            read(file->m_fd, static_cast<char*>(lpBuffer) + dwDone, nNumberOfBytesToRead - dwDone);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            // The error is saved before other calls can change errno, and bytes already read are
            // still reported with the failure.
            const int err = errno;
            if (lpNumberOfBytesRead)
                *lpNumberOfBytesRead = dwDone;
            SetLastError(err == EIO ? ERROR_READ_FAULT : plat::ErrorFromErrno(err));
            return FALSE;
        }
        if (n == 0)
            break; // end of file: success with fewer bytes, as Windows reports it
        dwDone += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesRead)
        *lpNumberOfBytesRead = dwDone;
    return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped)
{
    plat::CheckSuspend();
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = 0;
    auto file = plat::LookupFile(hFile);
    if (!file)
        return FALSE;
    if (lpOverlapped || (!lpBuffer && nNumberOfBytesToWrite != 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!(file->m_dwAccess & GENERIC_WRITE))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The ordered fault fails the call before any byte is written; zero-byte writes still succeed.
    if (file->m_nFault == PLATFORMTEST_FAIL_WRITE && nNumberOfBytesToWrite > 0)
    {
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
    DWORD dwDone = 0;
    // Short writes are continued from dwDone, so TRUE means the full count was accepted. After an
    // error the file may hold the first dwDone bytes.
    while (dwDone < nNumberOfBytesToWrite)
    {
        const ssize_t n =
            write(file->m_fd, static_cast<const char*>(lpBuffer) + dwDone, nNumberOfBytesToWrite - dwDone);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            const int err = errno;
            if (lpNumberOfBytesWritten)
                *lpNumberOfBytesWritten = dwDone;
            SetLastError(err == EIO ? ERROR_WRITE_FAULT : plat::ErrorFromErrno(err));
            return FALSE;
        }
        dwDone += static_cast<DWORD>(n);
    }
    if (lpNumberOfBytesWritten)
        *lpNumberOfBytesWritten = dwDone;
    return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LPLONG lpDistanceToMoveHigh, DWORD dwMoveMethod)
{
    auto file = plat::LookupFile(hFile);
    if (!file)
        return INVALID_SET_FILE_POINTER;
    int64_t distance = lDistanceToMove;
    // With a high part, the two halves form one signed 64-bit distance, and the low half must not
    // be sign-extended: high 0 with low bits 0xFFFFFFF0 means 4294967280, high -1 with the same
    // low means -16. Without a high part, those low bits alone mean -16.
    if (lpDistanceToMoveHigh)
        distance =
            static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                                 static_cast<uint32_t>(lDistanceToMove));
    off_t base;
    switch (dwMoveMethod)
    {
        case FILE_BEGIN:
            base = 0;
            break;
        case FILE_CURRENT:
            // A zero-distance seek only reads the current position.
            base = lseek(file->m_fd, 0, SEEK_CUR);
            break;
        case FILE_END:
        {
            struct stat st;
            // The size comes from fstat() rather than a seek to the end, so the position stays
            // unchanged if a later check fails.
            base = fstat(file->m_fd, &st) == 0 ? st.st_size : -1;
            break;
        }
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return INVALID_SET_FILE_POINTER;
    }
    if (base < 0)
    {
        SetLastError(plat::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    // Tested before adding, because signed overflow is undefined. Only the upper bound needs it:
    // base is not negative here, so adding a negative distance cannot underflow.
    if ((distance > 0 && base > INT64_MAX - distance))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    const int64_t target = base + distance;
    if (target < 0)
    {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    if (!lpDistanceToMoveHigh && target > 0xFFFFFFFELL)
    {
        // Without the high part the caller could not tell the result from the failure value.
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The target may lie past the end of the file; the seek alone does not make the file longer.
    if (lseek(file->m_fd, target, SEEK_SET) < 0)
    {
        SetLastError(plat::ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    // A target of 0x100000005 stores 1 here and returns 5.
    if (lpDistanceToMoveHigh)
        *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    SetLastError(ERROR_SUCCESS); // a low part of 0xFFFFFFFF is then told from a failure
    return static_cast<DWORD>(target);
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh)
{
    auto file = plat::LookupFile(hFile);
    if (!file)
        return INVALID_FILE_SIZE;
    struct stat st;
    if (fstat(file->m_fd, &st) != 0)
    {
        SetLastError(plat::ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    if (lpFileSizeHigh)
        *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    // Lets a caller tell a low half of 0xFFFFFFFF from INVALID_FILE_SIZE, which has the same
    // value.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

BOOL FlushFileBuffers(HANDLE hFile)
{
    plat::CheckSuspend();
    auto file = plat::LookupFile(hFile);
    if (!file)
        return FALSE;
    if (!(file->m_dwAccess & GENERIC_WRITE))
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (fsync(file->m_fd) != 0)
    {
        SetLastError(plat::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
