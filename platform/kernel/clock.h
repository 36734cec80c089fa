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

// Nanoseconds since 1970-01-01 UTC (the manual calendar while the manual clock is on).
LONGLONG CalendarNs();

} // namespace plat
