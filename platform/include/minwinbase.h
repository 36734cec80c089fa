// Structures that several kernel interfaces share: security attributes (threads, events, mutexes,
// files) and the broken-down time of the system clock.
#pragma once

#include "windef.h"

// Accepted for the Windows signatures; the layer has no access control between objects of one user,
// so the descriptor is ignored. bInheritHandle is ignored too: handles never pass to child processes.
typedef struct _SECURITY_ATTRIBUTES
{
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *PSECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

// 16 bytes, as the system's files and replays store it. wDayOfWeek counts from Sunday = 0.
typedef struct _SYSTEMTIME
{
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME is 16 bytes");

// The exit code a thread reports while it still runs (STATUS_PENDING).
#define STILL_ACTIVE 259
