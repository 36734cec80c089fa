// The C runtime's path calls in their Windows form: fopen with the Windows modes (text mode
// included), remove and rename, each through the layer's path mapping; and the unlocked stream calls.
#include "kernel/path_map.h"
#include "kernel/thread_state.h"
#include "kernel/write_faults.h"

#include <testhost.h>

#include <io.h>
#include <wincrt.h>
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace plat
{
namespace
{

// errno for a Windows error code, as the Windows C runtime maps them.
int ErrnoFromError(DWORD dwError)
{
    switch (dwError)
    {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BAD_NETPATH:
        case ERROR_INVALID_DRIVE:
            return ENOENT;
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return EEXIST;
        case ERROR_NOT_SAME_DEVICE:
            return EXDEV;
        case ERROR_TOO_MANY_OPEN_FILES:
            return EMFILE;
        case ERROR_NOT_ENOUGH_MEMORY:
            return ENOMEM;
        case ERROR_DISK_FULL:
            return ENOSPC;
        case ERROR_INVALID_NAME:
        case ERROR_INVALID_PARAMETER:
            return EINVAL;
        default:
            return EACCES;
    }
}

// Text mode as the Windows C runtime keeps it: "\n" is written as "\r\n", "\r\n" reads as "\n",
// and a Ctrl+Z byte ends the file for reading. The stream is unbuffered above this cookie, which
// keeps its own raw buffer, so ftell and fseek see the file's real byte offsets as on Windows.
class cTextStream
{
public:
    explicit cTextStream(int fd) : m_fd(fd) {}

    ssize_t Read(char* out, size_t size)
    {
        size_t done = 0;
        while (done < size && !m_bCtrlZ)
        {
            if (m_nPos == m_nEnd && !Refill(0))
                break;
            const char c = m_acBuf[m_nPos];
            if (c == '\x1A')
            {
                m_bCtrlZ = true;
                break;
            }
            if (c == '\r')
            {
                if (m_nPos + 1 == m_nEnd)
                {
                    // Keep the CR and read on to see whether a LF follows it.
                    std::memmove(m_acBuf, m_acBuf + m_nPos, 1);
                    m_nStart += static_cast<off_t>(m_nPos);
                    m_nPos = 0;
                    m_nEnd = 1;
                    Refill(1);
                }
                if (m_nPos + 1 < m_nEnd && m_acBuf[m_nPos + 1] == '\n')
                {
                    out[done++] = '\n';
                    m_nPos += 2;
                    continue;
                }
            }
            out[done++] = c;
            ++m_nPos;
        }
        if (done == 0 && m_bError)
            return -1;
        return static_cast<ssize_t>(done);
    }

    ssize_t Write(const char* in, size_t size)
    {
        if (!DropReadAhead())
            return -1;
        std::string raw;
        raw.reserve(size + size / 16 + 2);
        for (size_t i = 0; i < size; ++i)
        {
            if (in[i] == '\n')
                raw += '\r';
            raw += in[i];
        }
        size_t written = 0;
        while (written < raw.size())
        {
            const ssize_t n = write(m_fd, raw.data() + written, raw.size() - written);
            if (n < 0)
            {
                if (errno == EINTR)
                    continue;
                break;
            }
            written += static_cast<size_t>(n);
        }
        if (written == raw.size())
            return static_cast<ssize_t>(size);
        // Report how much of the caller's text reached the file.
        size_t consumed = 0, rawCount = 0;
        while (consumed < size && rawCount + (in[consumed] == '\n' ? 2 : 1) <= written)
            rawCount += in[consumed++] == '\n' ? 2 : 1;
        return consumed == 0 ? -1 : static_cast<ssize_t>(consumed);
    }

    int Seek(off64_t* pos, int whence)
    {
        off_t target;
        if (whence == SEEK_CUR)
        {
            const off_t here = m_nEnd > 0 ? m_nStart + static_cast<off_t>(m_nPos) : lseek(m_fd, 0, SEEK_CUR);
            if (here < 0)
                return -1;
            target = lseek(m_fd, here + *pos, SEEK_SET);
        }
        else
            target = lseek(m_fd, *pos, whence);
        if (target < 0)
            return -1;
        m_nPos = m_nEnd = 0;
        m_bCtrlZ = false;
        m_bError = false;
        *pos = target;
        return 0;
    }

    int Close() { return close(m_fd); }

private:
    // Reads more raw bytes behind the first keep bytes of the buffer.
    bool Refill(size_t keep)
    {
        if (keep == 0)
        {
            const off_t start = lseek(m_fd, 0, SEEK_CUR);
            if (start < 0)
            {
                m_bError = true;
                return false;
            }
            m_nStart = start;
            m_nPos = m_nEnd = 0;
        }
        for (;;)
        {
            const ssize_t n = read(m_fd, m_acBuf + keep, sizeof m_acBuf - keep);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                m_bError = true;
            if (n <= 0)
                return false;
            m_nEnd = keep + static_cast<size_t>(n);
            return true;
        }
    }

    // Before a write, the file offset goes back to where the reader stands.
    bool DropReadAhead()
    {
        if (m_nEnd == 0)
            return true;
        const off_t here = m_nStart + static_cast<off_t>(m_nPos);
        m_nPos = m_nEnd = 0;
        return lseek(m_fd, here, SEEK_SET) >= 0;
    }

    int m_fd;
    char m_acBuf[4096];
    size_t m_nPos = 0, m_nEnd = 0; // unread raw bytes are m_acBuf[m_nPos, m_nEnd)
    off_t m_nStart = 0;            // file offset of m_acBuf[0]
    bool m_bCtrlZ = false;
    bool m_bError = false;
};

FILE* OpenTextStream(int fd, const char* mode)
{
    cookie_io_functions_t io;
    io.read = [](void* c, char* buf, size_t size) { return static_cast<cTextStream*>(c)->Read(buf, size); };
    io.write = [](void* c, const char* buf, size_t size)
    { return static_cast<cTextStream*>(c)->Write(buf, size); };
    io.seek = [](void* c, off64_t* pos, int whence)
    { return static_cast<cTextStream*>(c)->Seek(pos, whence); };
    io.close = [](void* c)
    {
        cTextStream* stream = static_cast<cTextStream*>(c);
        const int result = stream->Close();
        delete stream;
        return result;
    };
    cTextStream* stream = new cTextStream(fd);
    FILE* f = fopencookie(stream, mode, io);
    if (!f)
    {
        delete stream;
        return nullptr;
    }
    setvbuf(f, nullptr, _IONBF, 0);
    return f;
}

// A stream that a test ordered to fail (testhost.h) over the stream that does the work: its writes
// fail, or its close reports a failure after the inner stream closed.
struct cFaultStream
{
    FILE* m_pInner;
    int m_nWhere;
};

FILE* OpenFaultStream(FILE* inner, int nWhere, const char* mode)
{
    cookie_io_functions_t io;
    io.read = [](void* c, char* buf, size_t size) -> ssize_t
    {
        FILE* f = static_cast<cFaultStream*>(c)->m_pInner;
        const size_t n = std::fread(buf, 1, size, f);
        return n == 0 && std::ferror(f) ? -1 : static_cast<ssize_t>(n);
    };
    io.write = [](void* c, const char* buf, size_t size) -> ssize_t
    {
        cFaultStream* s = static_cast<cFaultStream*>(c);
        if (s->m_nWhere == PLATFORMTEST_FAIL_WRITE)
        {
            errno = ENOSPC;
            return -1;
        }
        const size_t n = std::fwrite(buf, 1, size, s->m_pInner);
        return n == 0 && size > 0 ? -1 : static_cast<ssize_t>(n);
    };
    io.seek = [](void* c, off64_t* pos, int whence)
    {
        FILE* f = static_cast<cFaultStream*>(c)->m_pInner;
        if (fseeko64(f, *pos, whence) != 0)
            return -1;
        *pos = ftello64(f);
        return 0;
    };
    io.close = [](void* c)
    {
        cFaultStream* s = static_cast<cFaultStream*>(c);
        const int result = std::fclose(s->m_pInner);
        const int nWhere = s->m_nWhere;
        delete s;
        if (nWhere == PLATFORMTEST_FAIL_CLOSE)
        {
            errno = EIO;
            return -1;
        }
        return result;
    };
    cFaultStream* s = new cFaultStream{inner, nWhere};
    FILE* f = fopencookie(s, mode, io);
    if (!f)
    {
        std::fclose(inner);
        delete s;
        return nullptr;
    }
    return f;
}

} // namespace
} // namespace plat

size_t plat::ReadUnlocked(void* buffer, size_t size, size_t count, FILE* stream)
{
    return fread_unlocked(buffer, size, count, stream);
}

size_t plat::WriteUnlocked(const void* buffer, size_t size, size_t count, FILE* stream)
{
    return fwrite_unlocked(buffer, size, count, stream);
}

FILE* win_fopen(const char* path, const char* mode)
{
    plat::CheckSuspend();
    if (!path || !mode)
    {
        errno = EINVAL;
        return nullptr;
    }
    int flags;
    switch (mode[0])
    {
        case 'r':
            flags = O_RDONLY;
            break;
        case 'w':
            flags = O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case 'a':
            flags = O_WRONLY | O_CREAT | O_APPEND;
            break;
        default:
            errno = EINVAL;
            return nullptr;
    }
    bool bPlus = false, bBinary = false, bText = false;
    for (const char* p = mode + 1; *p; ++p)
    {
        if (*p == '+' && !bPlus)
            bPlus = true;
        else if (*p == 'b' && !bBinary && !bText)
            bBinary = true;
        else if (*p == 't' && !bBinary && !bText)
            bText = true;
        else if (*p == 'x' && mode[0] == 'w' && !(flags & O_EXCL))
            flags |= O_EXCL;
        else
        {
            errno = EINVAL; // the Windows C runtime refuses modes it does not know
            return nullptr;
        }
    }
    if (bPlus)
        flags = (flags & ~(O_RDONLY | O_WRONLY)) | O_RDWR;

    DWORD dwError = ERROR_SUCCESS;
    const std::string linuxPath = plat::MapPath(path, &dwError);
    if (linuxPath.empty())
    {
        errno = plat::ErrnoFromError(dwError);
        return nullptr;
    }
    const int nFault =
        (flags & (O_WRONLY | O_RDWR)) ? plat::WriteFaultFor(linuxPath) : PLATFORMTEST_FAIL_NONE;
    if (nFault == PLATFORMTEST_FAIL_OPEN)
    {
        errno = EACCES;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Opened without waiting, so that a named pipe with nobody at its other end does not hold the
    // caller until one comes; it is refused below with every other file that is no regular file.
    const int fd = open(linuxPath.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
    {
        if (errno == ENXIO)
            errno = EACCES; // a pipe nobody reads, a device that is not there
        return nullptr;
    }
    struct stat st;
    const bool bStat = fstat(fd, &st) == 0;
    if (!bStat || !S_ISREG(st.st_mode))
    {
        const int err = bStat ? EACCES : errno;
        close(fd);
        // Windows opens no folder as a stream, and has no pipe or device among a folder's files.
        errno = err;
        return nullptr;
    }
    // The status flags the descriptor should keep are those it was opened with, less the one that
    // was only for the open: no need to ask for them first.
    fcntl(fd, F_SETFL, flags & O_APPEND);
    const char* cleanMode = mode[0] == 'r'   ? (bPlus ? "r+" : "r")
                            : mode[0] == 'w' ? (bPlus ? "w+" : "w")
                                             : (bPlus ? "a+" : "a");
    // Without "b" or "t" the Windows C runtime opens in text mode (its default _fmode).
    FILE* f = bBinary ? fdopen(fd, cleanMode) : plat::OpenTextStream(fd, cleanMode);
    if (!f)
    {
        const int err = errno;
        close(fd);
        errno = err;
        return nullptr;
    }
    if (nFault != PLATFORMTEST_FAIL_NONE)
        return plat::OpenFaultStream(f, nFault, cleanMode);
    return f;
}

int _fileno(FILE* stream)
{
    return stream ? fileno(stream) : (errno = EBADF, -1);
}

int _commit(int fd)
{
    plat::CheckSuspend();
    if (fsync(fd) == 0)
        return 0;
    // A file system that keeps nothing on a disk (a memory one) has nothing more to write.
    return errno == EINVAL ? 0 : -1;
}

long long _filelengthi64(int fd)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode))
    {
        errno = EINVAL;
        return -1;
    }
    return static_cast<long long>(st.st_size);
}

int win_remove(const char* path)
{
    if (!DeleteFileA(path))
    {
        errno = plat::ErrnoFromError(GetLastError());
        return -1;
    }
    return 0;
}

int win_rename(const char* oldname, const char* newname)
{
    // The Windows C runtime renames through MoveFileEx with copying allowed and no replacing.
    if (!MoveFileExA(oldname, newname, MOVEFILE_COPY_ALLOWED))
    {
        errno = plat::ErrnoFromError(GetLastError());
        return -1;
    }
    return 0;
}
