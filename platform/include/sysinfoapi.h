// System figures and clocks: the system report's operating system and memory lines, the tick count,
// the performance counter, the calendar time.
#pragma once

#include "minwinbase.h"

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

typedef struct _OSVERSIONINFOA
{
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;

// Reports an NT platform of version 10.0, which the system's own version names do not list, so it
// shows no Windows name. szCSDVersion describes the Linux system ("Linux 6.1.0-18-amd64 (Debian
// GNU/Linux 12 (bookworm))", ASCII, at most 127 bytes); dwBuildNumber is the kernel version as
// major * 10000 + minor * 100 + patch level. Fails with ERROR_INSUFFICIENT_BUFFER unless
// dwOSVersionInfoSize is sizeof (OSVERSIONINFOA).
BOOL GetVersionExA(LPOSVERSIONINFOA lpVersionInformation);

// The 32-bit layout of 32 bytes that the system expects. Byte counts above 4 GB read 0xFFFFFFFF, as
// on 32-bit Windows. The virtual figures describe a 2 GB user address space; its free part is that
// space less what the process has resident.
typedef struct _MEMORYSTATUS
{
    DWORD dwLength;
    DWORD dwMemoryLoad;
    DWORD dwTotalPhys;
    DWORD dwAvailPhys;
    DWORD dwTotalPageFile;
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual;
    DWORD dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

static_assert(sizeof(MEMORYSTATUS) == 32, "MEMORYSTATUS keeps its 32-bit layout");

// Fills the record and sets dwLength to 32.
void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);

// Milliseconds since the system started, wrapping at 2^32; the same clock as timeGetTime.
DWORD GetTickCount();

// A counter of 10 MHz on the same clock.
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);

// Calendar time in the local time zone and in UTC.
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
