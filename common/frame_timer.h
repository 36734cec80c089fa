// Frame pacing and frames-per-second counting on the multimedia clock (timeGetTime, milliseconds).
// Both programs set the timer resolution to 1 ms at start, which the pacing relies on.
#pragma once

#include <windows.h>

// One pacer and one counter. The program keeps a single instance behind CountFrames and WaitFrame;
// both are called from one thread.
class cFrameTimer
{
public:
    // With bCount: counts this call, or, once a second has passed since the current window began,
    // publishes the calls counted in it and starts a new window (that call counted in neither).
    // Returns the last published count; without bCount it only returns it.
    int CountFrames(int bCount);

    // True when the next frame at nRate frames per second is due; the one after is then due
    // 1000 / nRate ms (integer division) from now, so late frames are not caught up. Rate 0 is always
    // due.
    bool WaitFrame(int nRate);

private:
    bool m_bCountStarted = false;
    DWORD m_dwWindowStart = 0;
    int m_nCounted = 0;
    int m_nPublished = 0;

    bool m_bWaitStarted = false;
    DWORD m_dwDue = 0;
};

int CountFrames(int bCount);
bool WaitFrame(int nRate);
