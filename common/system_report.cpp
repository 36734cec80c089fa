// The system report of the report file and the figures it is made of.
#include "common/logs.h"

#include <intrin.h>

#include <cstring>

namespace
{

// Names the system and sets the numbers that IsWindowsAtLeast compares. NT systems keep the
// reported numbers, while platforms 0 and 1 get major 1 and an unlisted platform counts as 5.1. A
// version without an entry gives an empty name, never null, so the caller can format it.
const char* VersionNameOf(const OSVERSIONINFOA& info, int& nMajor, int& nMinor)
{
    nMajor = static_cast<int>(info.dwMajorVersion);
    nMinor = static_cast<int>(info.dwMinorVersion);
    switch (info.dwPlatformId)
    {
        case 0: // Win32s
            nMajor = 1;
            nMinor = 0;
            return "Windows 3.1";
        case 1: // the Windows 9x line counts below every NT version
            // Windows 98 reports 4.10 and becomes 1.10, so a check for 4.0 fails on it.
            nMajor = 1;
            if (info.dwMinorVersion == 0)
                return "Windows 95";
            if (info.dwMinorVersion == 10)
                return "Windows 98";
            if (info.dwMinorVersion == 90)
                return "Windows Me";
            return "";
        case 2: // NT
            if (info.dwMajorVersion == 3)
                return "Windows NT 3.51";
            if (info.dwMajorVersion == 4)
                return "Windows NT 4.0";
            if (info.dwMajorVersion == 5 && info.dwMinorVersion == 0)
                return "Windows 2000";
            if (info.dwMajorVersion == 5 && info.dwMinorVersion == 1)
                return "Windows XP";
            if (info.dwMajorVersion == 5 && info.dwMinorVersion == 2)
                return "Windows XP Professional x64 Edition ?";
            if (info.dwMajorVersion == 6 && info.dwMinorVersion == 0)
                return "Windows Vista";
            if (info.dwMajorVersion == 6 && info.dwMinorVersion == 1)
                return "Windows 7";
            return "";
        default:
            nMajor = 5;
            nMinor = 1;
            return "";
    }
}

typedef BOOL(WINAPI* GetDiskFreeSpaceExProc)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

} // namespace

// Either pointer may be null when the caller wants the text alone. The text joins name, service
// pack, platform and build, as in "Windows XP Service Pack 3 PID 2 Build 2600".
std::string GetWindowsVersionName(int* pnMajor, int* pnMinor)
{
    OSVERSIONINFOA info;
    std::memset(&info, 0, sizeof(info));
    // GetVersionExA tells the structure's variant by this size, so it must be set before the call.
    info.dwOSVersionInfoSize = sizeof(info);
    GetVersionExA(&info);

    int nMajor = 0;
    int nMinor = 0;
    const char* pszName = VersionNameOf(info, nMajor, nMinor);
    if (pnMajor)
        *pnMajor = nMajor;
    if (pnMinor)
        *pnMinor = nMinor;

    // One byte longer than the field, so the text ends in a zero even if the service pack name
    // fills the field.
    char szCSD[sizeof(info.szCSDVersion) + 1];
    std::memcpy(szCSD, info.szCSDVersion, sizeof(info.szCSDVersion));
    szCSD[sizeof(info.szCSDVersion)] = 0;
    std::string strText;
    FormatString(strText, "%s %s PID %d Build %d", pszName, szCSD, static_cast<int>(info.dwPlatformId),
                 static_cast<int>(info.dwBuildNumber));
    return strText;
}

bool IsWindowsAtLeast(int nMajor, int nMinor)
{
    int nRunningMajor = 0;
    int nRunningMinor = 0;
    GetWindowsVersionName(&nRunningMajor, &nRunningMinor);
    // The minor number counts only when the majors are equal: on 5.1 a check for 5.0 holds and one
    // for 6.0 does not.
    return nMajor < nRunningMajor || (nMajor == nRunningMajor && nRunningMinor >= nMinor);
}

void GetMemoryStatus(MEMORYSTATUS* pStatus)
{
    std::memset(pStatus, 0, sizeof(*pStatus));
    pStatus->dwLength = 32;
    GlobalMemoryStatus(pStatus);
}

DWORD GetFreeMemory()
{
    MEMORYSTATUS status;
    GetMemoryStatus(&status);
    return static_cast<DWORD>(status.dwAvailPhys);
}

// Gives the rate of the time stamp counter in Hz. It spins for about a second and so holds up the
// calling thread that long.
double MeasureCpuClock()
{
    LARGE_INTEGER t0, t1, t2, freq;
    QueryPerformanceCounter(&t0);
    // Two reads in a row give the cost of one read, t1 - t0. The time stamp is taken right after
    // t1, as c1 is right after t2, so both counters span the same wait.
    QueryPerformanceCounter(&t1);
    const unsigned long long c0 = __rdtsc();

    const DWORD dwStart = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to zero during the wait.
    while (GetTickCount() - dwStart < 1000)
    {
    }

    QueryPerformanceCounter(&t2);
    const unsigned long long c1 = __rdtsc();
    QueryPerformanceFrequency(&freq);

    // The measured span less the cost of one counter read.
    const double dTicks = static_cast<double>((t2.QuadPart - t1.QuadPart) - (t1.QuadPart - t0.QuadPart));
    // Guards the divisions below. With 10,000,000 ticks at a frequency of 10,000,000 the span is
    // one second, and 3,000,000,000 cycles give 3e9.
    if (dTicks <= 0.0 || freq.QuadPart <= 0)
        return 0.0;
    return static_cast<double>(c1 - c0) / (dTicks / static_cast<double>(freq.QuadPart));
}

void GetCpuInfo(cCpuInfo& info)
{
    int regs[4] = {0, 0, 0, 0};
    // The registers come back in the order EAX, EBX, ECX, EDX, but the vendor text runs EBX, EDX,
    // ECX, hence the indices 1, 3, 2.
    __cpuid(regs, 0);
    char szVendor[13];
    std::memcpy(szVendor + 0, &regs[1], 4); // EBX
    std::memcpy(szVendor + 4, &regs[3], 4); // EDX
    std::memcpy(szVendor + 8, &regs[2], 4); // ECX
    szVendor[12] = 0;
    info.m_strVendor = szVendor;

    info.m_strBrand.clear();
    __cpuid(regs, static_cast<int>(0x80000000u));
    // The reply is the highest extended leaf. It has its top bit set, so the comparison must be
    // unsigned. Without leaf 0x80000004 the brand stays empty.
    if (static_cast<unsigned>(regs[0]) >= 0x80000004u)
    {
        char szBrand[49];
        // Three leaves of 16 bytes each fill the first 48 bytes; the last byte is for the
        // terminator.
        for (unsigned i = 0; i < 3; ++i)
        {
            __cpuid(regs, static_cast<int>(0x80000002u + i));
            std::memcpy(szBrand + 16 * i, regs, 16);
        }
        szBrand[48] = 0;
        info.m_strBrand = szBrand;
    }

    info.m_dClock = MeasureCpuClock();
}

// Gives the bytes free to the caller, at most 2147483647, and 0 when the call is not there or
// fails. A null folder means the current drive.
LONG GetDiskFree(const char* pszFolder)
{
    // Looked up at run time: systems before it lack the call, and the report must not need it.
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    if (!hKernel)
        hKernel = LoadLibraryA("kernel32.dll");
    if (!hKernel)
        return 0;
    // Through void (*)(), the generic function pointer type, as FARPROC's own type differs.
    const GetDiskFreeSpaceExProc pfnGetDiskFreeSpaceEx = reinterpret_cast<GetDiskFreeSpaceExProc>(
        reinterpret_cast<void (*)()>(GetProcAddress(hKernel, "GetDiskFreeSpaceExA")));
    if (!pfnGetDiskFreeSpaceEx)
        return 0;
    ULARGE_INTEGER freeToCaller, total, totalFree;
    if (!pfnGetDiskFreeSpaceEx(pszFolder, &freeToCaller, &total, &totalFree))
        return 0;
    // LONG has 32 bits, so larger amounts are capped instead of wrapping to a wrong or negative
    // figure. The report then shows 2048MB.
    if (freeToCaller.QuadPart > 2147483647ull)
        return 2147483647;
    return static_cast<LONG>(freeToCaller.QuadPart);
}

int LogSystemInfo()
{
    // Gathered before the report file is opened: the clock measurement takes a second, and other
    // threads' lines should not wait for it.
    cCpuInfo cpu;
    GetCpuInfo(cpu);
    MEMORYSTATUS mem;
    GetMemoryStatus(&mem);
    const LONG nDiskFree = GetDiskFree(nullptr);

    const double dMB = 1048576.0;
    std::string lines[7];
    FormatString(lines[0], "OS : %s", GetWindowsVersionName(nullptr, nullptr).c_str());
    // The clock comes in Hz and is printed in whole MHz, cut and not rounded.
    FormatString(lines[1], "CPU : %s %s %d", cpu.m_strVendor.c_str(), cpu.m_strBrand.c_str(),
                 static_cast<int>(cpu.m_dClock * 1e-6));
    FormatString(lines[2], "Mem Total : %.3fMB", static_cast<double>(mem.dwTotalPhys) / dMB);
    // "%3.f" prints no decimals and pads to three characters, whereas "%.3f" of the totals prints
    // three decimals.
    FormatString(lines[3], "Mem Free : %3.fMB", static_cast<double>(mem.dwAvailPhys) / dMB);
    FormatString(lines[4], "Vir Total : %.3fMB", static_cast<double>(mem.dwTotalVirtual) / dMB);
    FormatString(lines[5], "Vir Free : %3.fMB", static_cast<double>(mem.dwAvailVirtual) / dMB);
    FormatString(lines[6], "HD Free : %3.fMB", static_cast<double>(nDiskFree) / dMB);
    return WriteReportLines(lines, 7);
}
