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
// The UTC calendar time of the manual clock from now on (its wDayOfWeek is ignored and recomputed).
void PlatformTest_SetManualDate(const SYSTEMTIME* pUtc);

// The free physical memory that GlobalMemoryStatus reports (dwAvailPhys, capped at 0xFFFFFFFF as
// Windows caps it), in place of the machine's own figure while bSet is TRUE; FALSE returns to it.
void PlatformTest_SetFreePhysicalMemory(BOOL bSet, ULONGLONG cbFree);
