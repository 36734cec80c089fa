/*
 * Translates permission bits into Windows attributes, and Unix times into 64-bit tick counts split
 * over two 32-bit halves.
 */
#include "kernel/file_info.h"

#include <fileapi.h>

namespace plat
{

DWORD AttributesFromStat(const struct stat& st)
{
    DWORD dwAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if ((st.st_mode & S_IWUSR) == 0)
        dwAttributes |= FILE_ATTRIBUTE_READONLY;
    return dwAttributes;
}

FILETIME FileTimeFromTimespec(const struct timespec& ts)
{
    constexpr int64_t kSecondsFrom1601To1970 = 11644473600LL;
    const int64_t seconds = static_cast<int64_t>(ts.tv_sec) + kSecondsFrom1601To1970;
    // Times before 1601 become 0. For 1970-01-01 plus 250 ns the result is 116444736000000002, the
    // remainder being dropped.
    const uint64_t ticks = seconds < 0 ? 0 : static_cast<uint64_t>(seconds) * 10000000u + ts.tv_nsec / 100;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return ft;
}

} // namespace plat
