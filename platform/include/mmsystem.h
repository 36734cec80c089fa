// The multimedia interfaces: the millisecond timer.
#pragma once

#include "windef.h"

typedef UINT MMRESULT;

#define TIMERR_NOERROR 0
#define TIMERR_BASE 96
#define TIMERR_NOCANDO (TIMERR_BASE + 1)

// Milliseconds since the system started, wrapping at 2^32 (every 49.7 days); see testhost.h for the
// manual clock of tests.
DWORD timeGetTime();

// Periods of 1 to 1000 ms are accepted and counted, each begin to be ended with the same period;
// anything else, or an end without its begin, gives TIMERR_NOCANDO. Sleep and the clocks here keep
// 1 ms resolution whatever the period, so a begin is needed for nothing but balance.
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);
