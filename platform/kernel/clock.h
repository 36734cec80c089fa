// The layer's clocks, which tests can replace with a manual clock (testhost.h).
#pragma once

#include <windef.h>

namespace plat
{

// Nanoseconds since the system started (the manual clock's reading while it is on).
ULONGLONG ClockNs();

// Nanoseconds since the system started plus what the fast clock (wait.h) skipped: the reading that
// fast-clock deadlines are measured on, the manual clock aside.
ULONGLONG FastClockNs();

// The real clock's reading (CLOCK_MONOTONIC, nanoseconds, with no fast clock's skip) at which a
// Sleep of dwMilliseconds begun now ends: once the millisecond clock has advanced by dwMilliseconds,
// at a whole millisecond, as a sleep ends on the system's timer tick. So the process's sleepers wake
// together on the same ticks, and a loop that sleeps 1 ms until timeGetTime reaches a time wakes at
// that millisecond, not up to a millisecond later: a frame paced so loses no time each frame.
ULONGLONG SleepEndNs(DWORD dwMilliseconds);

// Nanoseconds since 1970-01-01 UTC (the manual calendar while the manual clock is on).
LONGLONG CalendarNs();

} // namespace plat
