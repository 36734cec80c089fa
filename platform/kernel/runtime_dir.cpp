/*
 * Finds a folder that belongs to the calling user alone and opens files in it. RuntimeDir tries
 * the session's folder first and one under /tmp second; both candidates end in MakePrivateFolder,
 * which accepts a folder only once IsPrivateFolder has looked at it. OpenRuntimeFile builds on
 * that and then checks the descriptor it got.
 */
#include "kernel/runtime_dir.h"

#include <winerror.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace plat
{
namespace
{

bool IsPrivateFolder(const std::string& path)
{
    struct stat st;
    // lstat does not follow a symbolic link, so a link fails S_ISDIR even when it leads to a
    // folder. Mode 0750 fails the 0077 test.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 0077) == 0;
}

bool MakePrivateFolder(const std::string& path)
{
    // An existing folder is no failure yet, but anyone may have made it, so the check below
    // decides.
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(path);
}

} // namespace

bool RuntimeDir(std::string* pPath, DWORD* pdwError)
{
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/' && IsPrivateFolder(xdg))
    {
        std::string path = std::string(xdg) + "/mossgrove";
        if (MakePrivateFolder(path))
        {
            *pPath = path;
            return true;
        }
    }
    std::string path = "/tmp/mossgrove-" + std::to_string(getuid());
    if (MakePrivateFolder(path))
    {
        *pPath = path;
        return true;
    }
    *pdwError = ERROR_ACCESS_DENIED;
    return false;
}

int OpenRuntimeFile(const std::string& name, DWORD* pdwError)
{
    std::string dir;
    if (!RuntimeDir(&dir, pdwError))
        return -1;
    int fd = open((dir + "/" + name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
    {
        *pdwError = errno == EMFILE || errno == ENFILE ? ERROR_TOO_MANY_OPEN_FILES : ERROR_ACCESS_DENIED;
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid())
    {
        close(fd);
        *pdwError = ERROR_ACCESS_DENIED;
        return -1;
    }
    return fd;
}

} // namespace plat
