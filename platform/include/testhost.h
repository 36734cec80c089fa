// Controls that tests use to drive the layer. Not for the programs.
#pragma once

#include "minwinbase.h"

// The manual clock. While it is on, timeGetTime, GetTickCount, QueryPerformanceCounter,
// GetLocalTime and GetSystemTime read it instead of the system's clocks, and it moves only when a
// test moves it:
// - PlatformTest_UseManualClock switches it on with timeGetTime reading dwStartMs (a start close to
//   0xFFFFFFFF tests the 32-bit wrap). The calendar clocks read the moment the switch happened, or
//   the one PlatformTest_SetManualDate gave, plus the time advanced since.
// - PlatformTest_AdvanceClock moves it forward; every thread sees the new time at once.
// - Sleep and the time-outs of waits and message retrieval always last real time, so a thread that
//   sleeps or polls keeps running whatever the test does with the clock. With
//   PlatformTest_SetSleepAdvancesClock (TRUE), each Sleep (n) also advances the manual clock by n ms
//   after it slept, so a loop that sleeps until a time has passed gets there on its own.
// - Anything that busy-waits on a clock (the system report's clock rate measurement) waits until the
//   test advances the clock from another thread.
// PlatformTest_UseRealClock returns to the system's clocks.
void PlatformTest_UseManualClock(DWORD dwStartMs);
void PlatformTest_UseRealClock();
void PlatformTest_AdvanceClock(DWORD dwMs);
void PlatformTest_SetSleepAdvancesClock(BOOL bAdvances);
// The fast clock of a headless run (MOSSGROVE_FAST_CLOCK=1) on or off: while every thread the
// layer knows waits in the layer, the clocks jump to the earliest deadline of those waits.
void PlatformTest_UseFastClock(BOOL bOn);
// The UTC calendar time of the manual clock from now on (its wDayOfWeek is ignored and recomputed).
void PlatformTest_SetManualDate(const SYSTEMTIME* pUtc);

// The free physical memory that GlobalMemoryStatus reports (dwAvailPhys, capped at 0xFFFFFFFF as
// Windows caps it), in place of the machine's own figure while bSet is TRUE; FALSE returns to it.
void PlatformTest_SetFreePhysicalMemory(BOOL bSet, ULONGLONG cbFree);

// Writes that fail on demand, so that callers' handling of a full or broken disk can be reached.
// An order names a path in its Windows form: a file, or a folder, which covers the files directly
// inside it. A file opened for writing there (fopen with "w", "a" or "+"; CreateFileA with
// GENERIC_WRITE) then fails at the ordered point:
// - PLATFORMTEST_FAIL_OPEN: the open fails (ERROR_ACCESS_DENIED, errno EACCES); nothing is created;
// - PLATFORMTEST_FAIL_WRITE: the open works, every write fails (ERROR_DISK_FULL, errno ENOSPC);
// - PLATFORMTEST_FAIL_CLOSE: the writes reach the file, but closing the stream (fclose) reports a
//   failure; a handle's CloseHandle is not affected.
// PLATFORMTEST_FAIL_NONE withdraws the order for that path; PlatformTest_ClearWriteFaults all
// orders. Files already open keep the behaviour they were opened with.
enum
{
    PLATFORMTEST_FAIL_NONE = 0,
    PLATFORMTEST_FAIL_OPEN = 1,
    PLATFORMTEST_FAIL_WRITE = 2,
    PLATFORMTEST_FAIL_CLOSE = 3,
};
void PlatformTest_FailWrites(const char* pszWinPath, int nWhere);
void PlatformTest_ClearWriteFaults();
