#include "kernel/path_map.h"

#include "kernel/cp932.h"
#include "kernel/unicode.h"

#include <winerror.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace plat
{
namespace
{

bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool IsAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string JoinLinux(const std::string& dir, const std::string& name)
{
    if (dir.empty())
        return name;
    if (dir == "/")
        return "/" + name;
    return dir + "/" + name;
}

bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// The entry of a folder whose name equals the wanted one without regard to case. When the folder
// holds several (Linux allows "a" beside "A"), the first in byte order is taken so the choice is
// the same on every run. The entries are read into a buffer on the stack: a name about to be
// created is searched for on every save, and opendir would take 32 KB of heap for each search.
bool FindNoCase(const std::string& dir, const std::string& wanted, std::string& found)
{
    const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_NONBLOCK | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool bFound = false;
    alignas(dirent64) char buffer[8192];
    for (;;)
    {
        const ssize_t nRead = getdents64(fd, buffer, sizeof buffer);
        if (nRead <= 0)
            break;
        for (ssize_t nAt = 0; nAt < nRead;)
        {
            const dirent64* e = reinterpret_cast<const dirent64*>(buffer + nAt);
            nAt += e->d_reclen;
            const std::string_view name = e->d_name;
            if (name == "." || name == "..")
                continue;
            if (NamesEqualNoCase(name, wanted) && (!bFound || name < found))
            {
                found = name;
                bFound = true;
            }
        }
    }
    close(fd);
    return bFound;
}

// Looks up one component in a folder; false when it does not exist in any case.
bool ResolveComponent(const std::string& dir, const std::string& name, std::string& resolved)
{
    if (Exists(JoinLinux(dir, name)))
    {
        resolved = name;
        return true;
    }
    return FindNoCase(dir, name, resolved);
}

bool HasExtensionNoCase(const std::string& name, const char* ext)
{
    const size_t n = std::strlen(ext);
    return name.size() > n && NamesEqualNoCase(std::string_view(name).substr(name.size() - n), ext);
}

bool IsInvalidNameChar(char32_t c)
{
    return c < 0x20 || c == U'<' || c == U'>' || c == U':' || c == U'"' || c == U'|' || c == U'?' ||
           c == U'*';
}

} // namespace

cWinPath SplitWinPath(std::string_view path)
{
    cWinPath out;
    size_t i = 0;
    if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':')
    {
        out.m_cDrive = path[0];
        i = 2;
        if (i < path.size() && IsPathSeparator(path[i]))
        {
            out.m_Root = cWinPath::kAbsolute;
            ++i;
        }
        else
            out.m_Root = cWinPath::kDriveRelative;
    }
    else if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]))
    {
        out.m_Root = cWinPath::kUnc;
        i = 2;
    }
    else if (!path.empty() && IsPathSeparator(path[0]))
    {
        out.m_Root = cWinPath::kRooted;
        i = 1;
    }

    std::string part;
    out.m_bTrailingSeparator = false;
    while (i < path.size())
    {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsCp932LeadByte(c) && i + 1 < path.size() &&
            IsCp932TrailByte(static_cast<unsigned char>(path[i + 1])))
        {
            part += path[i];
            part += path[i + 1];
            i += 2;
            out.m_bTrailingSeparator = false;
            continue;
        }
        if (IsPathSeparator(path[i]))
        {
            if (!part.empty())
                out.m_Parts.push_back(std::move(part));
            part.clear();
            out.m_bTrailingSeparator = true;
        }
        else
        {
            part += path[i];
            out.m_bTrailingSeparator = false;
        }
        ++i;
    }
    if (!part.empty())
        out.m_Parts.push_back(std::move(part));
    return out;
}

size_t WinFileNameOffset(std::string_view path)
{
    size_t offset = 0;
    for (size_t i = 0; i < path.size(); ++i)
    {
        if (IsCp932LeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size())
            ++i;
        else if (IsPathSeparator(path[i]) || (i == 1 && path[i] == ':' && IsAsciiLetter(path[0])))
            offset = i + 1;
    }
    return offset;
}

void NormalizeWinPath(cWinPath& path)
{
    std::vector<std::string> parts;
    const bool bAnchored = path.m_Root == cWinPath::kAbsolute || path.m_Root == cWinPath::kRooted;
    for (std::string& part : path.m_Parts)
    {
        if (part == ".")
            continue;
        if (part == "..")
        {
            if (!parts.empty() && parts.back() != "..")
                parts.pop_back();
            else if (!bAnchored)
                parts.push_back(part);
            continue;
        }
        // Windows drops trailing dots and spaces, so "a.txt." and "a.txt " name "a.txt". A trail
        // byte is never a dot or a space, so cutting bytes from the end cannot split a character.
        while (!part.empty() && (part.back() == '.' || part.back() == ' '))
            part.pop_back();
        if (!part.empty())
            parts.push_back(std::move(part));
    }
    path.m_Parts = std::move(parts);
}

std::string MapPath(const char* winPath, DWORD* pdwError)
{
    auto fail = [&](DWORD dwError)
    {
        if (pdwError)
            *pdwError = dwError;
        SetLastError(dwError);
        return std::string();
    };
    if (!winPath)
        return fail(ERROR_INVALID_PARAMETER);
    const size_t len = std::strlen(winPath);
    if (len == 0)
        return fail(ERROR_PATH_NOT_FOUND);
    if (len >= MAX_PATH)
        return fail(ERROR_FILENAME_EXCED_RANGE);

    cWinPath path = SplitWinPath(std::string_view(winPath, len));
    if (path.m_Root == cWinPath::kUnc)
        return fail(ERROR_BAD_NETPATH);
    NormalizeWinPath(path);

    std::vector<std::string> names;
    names.reserve(path.m_Parts.size());
    for (std::string& part : path.m_Parts)
    {
        // Code page 932 and UTF-8 both keep the bytes below 0x80 as they are: a name of those alone
        // (most of the system's own) is its own Linux form.
        if (std::all_of(part.begin(), part.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        {
            for (char c : part)
                if (IsInvalidNameChar(static_cast<unsigned char>(c)))
                    return fail(ERROR_INVALID_NAME);
            names.push_back(std::move(part));
            continue;
        }
        std::u32string wide = Cp932ToUtf32(part);
        for (char32_t c : wide)
            if (IsInvalidNameChar(c) || c == 0xFFFD)
                return fail(ERROR_INVALID_NAME);
        names.push_back(Utf32ToUtf8(wide));
    }

    const bool bAnchored = path.m_Root == cWinPath::kAbsolute || path.m_Root == cWinPath::kRooted;
    std::string dir = bAnchored ? "/" : "";
    // A path whose every component exists as given maps to itself: the walk below would find each
    // one as given, and a path that exists has every folder before it. One look at the disk then
    // stands for one a component.
    if (!names.empty())
    {
        std::string whole = dir;
        for (const std::string& name : names)
            whole = JoinLinux(whole, name);
        if (Exists(whole))
            return whole;
    }
    bool bFolderExists = true; // once a folder is missing, nothing below it can be looked up
    for (size_t k = 0; k < names.size(); ++k)
    {
        const std::string& name = names[k];
        const bool bLast = k + 1 == names.size();
        std::string resolved = name;
        if (name != ".." && bFolderExists)
        {
            if (!ResolveComponent(dir, name, resolved))
            {
                resolved = name;
                bool bProgram = false;
                if (bLast && HasExtensionNoCase(name, ".exe"))
                {
                    std::string program;
                    if (ResolveComponent(dir, name.substr(0, name.size() - 4), program) &&
                        IsProgramFile(JoinLinux(dir, program)))
                    {
                        resolved = program;
                        bProgram = true;
                    }
                }
                else if (bLast && HasExtensionNoCase(name, ".dll"))
                {
                    std::string module;
                    if (ResolveComponent(dir, name.substr(0, name.size() - 4) + ".so", module))
                    {
                        resolved = module;
                        bProgram = true;
                    }
                }
                if (!bProgram)
                    bFolderExists = false;
            }
        }
        dir = JoinLinux(dir, resolved);
    }
    if (dir.empty())
        dir.push_back('.'); // a relative path of nothing but "." and "..": the current folder
    return dir;
}

std::string WinPathFromLinux(std::string_view linuxPath)
{
    std::string out = "C:";
    std::string_view rest = linuxPath;
    while (!rest.empty() && rest.front() == '/')
        rest.remove_prefix(1);
    // Trailing separators go before conversion: afterwards a 0x5C at the end may be a trail byte.
    while (!rest.empty() && rest.back() == '/')
        rest.remove_suffix(1);
    out += '\\';
    std::string converted = Utf8ToCp932(rest);
    for (size_t i = 0; i < converted.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(converted[i]);
        if (IsCp932LeadByte(c) && i + 1 < converted.size())
        {
            out += converted[i];
            out += converted[++i];
        }
        else if (converted[i] == '/')
            out += '\\';
        else if (converted[i] == '\\')
            out += '?'; // a Linux name may hold a backslash; in Windows form it would split the name
        else
            out += converted[i];
    }
    return out;
}

std::string CurrentDirectoryWin()
{
    std::string buf(256, '\0');
    for (;;)
    {
        if (getcwd(buf.data(), buf.size()))
            return WinPathFromLinux(buf.c_str());
        if (errno != ERANGE || buf.size() > (1u << 20))
            return std::string();
        buf.resize(buf.size() * 2);
    }
}

bool IsProgramFile(const std::string& linuxPath)
{
    struct stat st;
    if (stat(linuxPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 0111) == 0)
        return false;
    const size_t slash = linuxPath.rfind('/');
    const std::string_view name = slash == std::string::npos ? std::string_view(linuxPath)
                                                             : std::string_view(linuxPath).substr(slash + 1);
    return name.find('.') == std::string_view::npos;
}

DWORD ErrorFromErrno(int err)
{
    switch (err)
    {
        case 0:
            return ERROR_SUCCESS;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
            return ERROR_ACCESS_DENIED;
        case EEXIST:
            return ERROR_ALREADY_EXISTS;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case EBUSY:
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        case ELOOP:
            return ERROR_CANT_RESOLVE_FILENAME;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EIO:
            return ERROR_WRITE_FAULT;
        default:
            return ERROR_ACCESS_DENIED;
    }
}

DWORD ErrorFromErrno(int err, const std::string& linuxPath)
{
    if (err == ENOENT)
    {
        const size_t slash = linuxPath.rfind('/');
        const std::string parent =
            slash == std::string::npos ? "." : (slash == 0 ? "/" : linuxPath.substr(0, slash));
        struct stat st;
        if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return ERROR_PATH_NOT_FOUND;
        return ERROR_FILE_NOT_FOUND;
    }
    return ErrorFromErrno(err);
}

} // namespace plat
