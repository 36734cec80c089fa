// How the system figures are read from Linux's own sources; separate from the calls so that tests
// can feed them the texts of other machines.
#pragma once

#include <sysinfoapi.h>

#include <string>

namespace plat
{

// The operating system text of szCSDVersion from uname's system name and release and the text of
// /etc/os-release: "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))". Bytes outside printable
// ASCII become '?', and the result is cut to 127 bytes.
std::string DescribeSystem(const std::string& sysname, const std::string& release,
                           const std::string& osRelease);

// major * 10000 + minor * 100 + patch level of a kernel release ("6.1.0-18-amd64" gives 60100);
// minor and patch level above 99 count as 99; 0 when the text does not start with a number.
DWORD KernelBuildNumber(const std::string& release);

// Fills a MEMORYSTATUS from the text of /proc/meminfo (values in kB) and the process's resident
// bytes.
void MemoryStatusFrom(const std::string& meminfo, ULONGLONG ullResidentBytes, LPMEMORYSTATUS pStatus);

} // namespace plat
