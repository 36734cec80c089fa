// What Windows reports about a file (attributes, times) from what Linux stores.
// Internal to the platform layer.
#pragma once

#include <windef.h>

#include <sys/stat.h>

namespace plat
{

// Folders are FILE_ATTRIBUTE_DIRECTORY, other files FILE_ATTRIBUTE_ARCHIVE as files written on
// Windows are; a file its owner may not write is also FILE_ATTRIBUTE_READONLY.
DWORD AttributesFromStat(const struct stat& st);

// 100-nanosecond intervals since 1601-01-01 UTC.
FILETIME FileTimeFromTimespec(const struct timespec& ts);

} // namespace plat
