/*
 * Answers the Windows calls for system version and memory with figures read from uname, os-release
 * and /proc. GetVersionExA and GlobalMemoryStatus gather the raw texts and hand them to
 * DescribeSystem, KernelBuildNumber and MemoryStatusFrom, which work on their arguments alone and
 * touch no file. Figures too large for a 32-bit field are held at its maximum instead of wrapping.
 * A free memory figure set by a test is kept in two atomics and laid over the machine's own after
 * the structure has been filled.
 */
#include "kernel/system_info.h"

#include <testhost.h>
#include <windows.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace plat
{
namespace
{

// A file that cannot be opened gives an empty string, on which GetVersionExA relies to try its
// second path. Reading to the end of the stream needs no size beforehand, which matters because
// files under /proc report a size of 0.
std::string ReadWholeFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// PRETTY_NAME (else NAME) of an os-release text, with its shell quoting removed.
std::string OsName(const std::string& osRelease)
{
    std::string pretty, name;
    std::istringstream lines(osRelease);
    std::string line;
    while (std::getline(lines, line))
    {
        size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = line.substr(0, eq);
        std::string value = line.substr(eq + 1);
        // The outer quotes go first and the backslashes after them, so "A \"B\"" becomes A "B".
        // Lines without "=" have been skipped already.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        std::string unescaped;
        for (size_t i = 0; i < value.size(); ++i)
        {
            if (value[i] == '\\' && i + 1 < value.size())
                ++i;
            unescaped += value[i];
        }
        if (key == "PRETTY_NAME")
            pretty = unescaped;
        else if (key == "NAME")
            name = unescaped;
    }
    return pretty.empty() ? name : pretty;
}

DWORD Clamp32(ULONGLONG value)
{
    return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(value);
}

// The second field of statm is the resident size in pages, so it is multiplied by the page size; 0
// when the file cannot be read.
ULONGLONG ResidentBytes()
{
    std::ifstream in("/proc/self/statm");
    unsigned long long pagesTotal = 0, pagesResident = 0;
    if (!(in >> pagesTotal >> pagesResident))
        return 0;
    long pageSize = sysconf(_SC_PAGESIZE);
    return pagesResident * static_cast<unsigned long long>(pageSize > 0 ? pageSize : 4096);
}

// The user address space of a 32-bit Windows process: 2 GB less the 64 KB guard regions at both ends.
constexpr ULONGLONG kUserSpace = 0x7FFE0000ull;

} // namespace

std::string DescribeSystem(const std::string& sysname, const std::string& release,
                           const std::string& osRelease)
{
    std::string text = sysname;
    if (!release.empty())
        text += (text.empty() ? "" : " ") + release;
    std::string os = OsName(osRelease);
    if (!os.empty())
        text += (text.empty() ? "" : " ") + ("(" + os + ")");
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    // GetVersionExA copies this text into the 128 bytes of szCSDVersion without checking its
    // length; the cut leaves room there for the terminator.
    if (text.size() > 127)
        text.resize(127);
    return text;
}

DWORD KernelBuildNumber(const std::string& release)
{
    // Parts that the text lacks stay 0: "5.15" gives 5 * 10000 + 15 * 100 = 51500.
    unsigned long parts[3] = {0, 0, 0};
    const char* p = release.c_str();
    for (int i = 0; i < 3; ++i)
    {
        // Checked before strtoul, which would also accept leading blanks and a sign.
        if (*p < '0' || *p > '9')
        {
            if (i == 0)
                return 0;
            break;
        }
        char* end = nullptr;
        parts[i] = std::strtoul(p, &end, 10);
        p = end;
        if (*p != '.')
            break;
        ++p;
    }
    // The cap keeps the sum within 32 bits: 400000 * 10000 + 99 * 100 + 99 = 4000009999, below
    // 4294967295.
    unsigned long major = std::min(parts[0], 400000ul);
    return static_cast<DWORD>(major * 10000 + std::min(parts[1], 99ul) * 100 + std::min(parts[2], 99ul));
}

void MemoryStatusFrom(const std::string& meminfo, ULONGLONG ullResidentBytes, LPMEMORYSTATUS pStatus)
{
    ULONGLONG total = 0, free = 0, available = 0, swapTotal = 0, swapFree = 0;
    bool bAvailable = false;
    std::istringstream lines(meminfo);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string key;
        unsigned long long kb = 0;
        // A line that is not a key followed by a number is skipped; a figure that never turns up
        // stays 0.
        if (!(fields >> key >> kb))
            continue;
        ULONGLONG bytes = kb * 1024ull;
        if (key == "MemTotal:")
            total = bytes;
        else if (key == "MemFree:")
            free = bytes;
        else if (key == "MemAvailable:")
            available = bytes, bAvailable = true;
        else if (key == "SwapTotal:")
            swapTotal = bytes;
        else if (key == "SwapFree:")
            swapFree = bytes;
    }
    if (!bAvailable) // kernels before 3.14 have no estimate of their own
        available = free;
    // Keeps total - available from wrapping below zero in the load.
    available = std::min(available, total);

    pStatus->dwLength = sizeof(MEMORYSTATUS);
    // Computed from the 64-bit figures before they are clamped: 16 GB with 4 GB available gives a
    // load of 75, although both size fields may be held at the 32-bit maximum. Without a total the
    // load is 0, which avoids a division by zero.
    pStatus->dwMemoryLoad = total ? static_cast<DWORD>((total - available) * 100 / total) : 0;
    pStatus->dwTotalPhys = Clamp32(total);
    pStatus->dwAvailPhys = Clamp32(available);
    // The page file figures are the commit space: memory and swap together.
    pStatus->dwTotalPageFile = Clamp32(total + swapTotal);
    // With both parts capped by their totals, the available figure cannot exceed dwTotalPageFile.
    pStatus->dwAvailPageFile = Clamp32(available + std::min(swapFree, swapTotal));
    pStatus->dwTotalVirtual = static_cast<DWORD>(kUserSpace);
    // The resident bytes stand for the address space in use; capping them at kUserSpace makes a
    // larger process report 0 instead of a wrapped value.
    pStatus->dwAvailVirtual = static_cast<DWORD>(kUserSpace - std::min(ullResidentBytes, kUserSpace));
}

} // namespace plat

BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation)
{
    // Only the exact size of OSVERSIONINFOA is accepted, so a caller that passes another structure
    // size or leaves the field unset gets an error and an untouched structure.
    if (!lpVersionInformation || lpVersionInformation->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA))
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    utsname names;
    // These values remain if uname fails: the text then starts with "Linux" and the build number
    // is 0.
    std::string sysname = "Linux", release;
    if (uname(&names) == 0)
    {
        sysname = names.sysname;
        release = names.release;
    }
    std::string osRelease = plat::ReadWholeFile("/etc/os-release");
    if (osRelease.empty())
        osRelease = plat::ReadWholeFile("/usr/lib/os-release");
    std::string text = plat::DescribeSystem(sysname, release, osRelease);

    lpVersionInformation->dwMajorVersion = 10;
    lpVersionInformation->dwMinorVersion = 0;
    lpVersionInformation->dwBuildNumber = plat::KernelBuildNumber(release);
    lpVersionInformation->dwPlatformId = VER_PLATFORM_WIN32_NT;
    // The zeroed field supplies the terminator, since the copy below takes the characters alone.
    std::memset(lpVersionInformation->szCSDVersion, 0, sizeof(lpVersionInformation->szCSDVersion));
    std::memcpy(lpVersionInformation->szCSDVersion, text.data(), text.size());
    return TRUE;
}

namespace
{
// The free physical memory a test set, or none: the machine's own figure.
std::atomic<bool> g_bFreeMemorySet{false};
std::atomic<ULONGLONG> g_ullFreeMemory{0};
} // namespace

void PlatformTest_SetFreePhysicalMemory(BOOL bSet, ULONGLONG cbFree)
{
    // The figure is stored before the flag, so a thread that sees the flag set does not read a
    // figure older than this one.
    g_ullFreeMemory = cbFree;
    g_bFreeMemorySet = bSet != FALSE;
}

void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer)
{
    if (!lpBuffer)
        return;
    plat::MemoryStatusFrom(plat::ReadWholeFile("/proc/meminfo"), plat::ResidentBytes(), lpBuffer);
    if (g_bFreeMemorySet.load())
    {
        // The set figure is what the machine has free; the total keeps at least that much, so the
        // load stays between 0 and 100.
        const ULONGLONG cbFree = g_ullFreeMemory.load();
        // With a total of 4000 and a set figure of 1000 the load becomes 3000 * 100 / 4000 = 75. A
        // set figure of 5000 raises the total to 5000, and the load is 0.
        lpBuffer->dwAvailPhys = plat::Clamp32(cbFree);
        if (lpBuffer->dwTotalPhys < lpBuffer->dwAvailPhys)
            lpBuffer->dwTotalPhys = lpBuffer->dwAvailPhys;
        lpBuffer->dwMemoryLoad = lpBuffer->dwTotalPhys
                                     ? static_cast<DWORD>((lpBuffer->dwTotalPhys - lpBuffer->dwAvailPhys) *
                                                          100ull / lpBuffer->dwTotalPhys)
                                     : 0;
    }
}
