// Frame pacing and frames-per-second counting on the multimedia clock (timeGetTime, milliseconds).
// Both programs set the timer resolution to 1 ms at start, which the pacing relies on.
#pragma once

#include <windows.h>

#include <mmsystem.h>

// One pacer and one counter, and the frame's time stamp. The program keeps a single instance,
// g_FrameTimer, behind CountFrames, WaitFrame and GetTimeStamp; all are called from one thread at a
// time.
class cFrameTimer
{
public:
    // Stores now as the time stamp of the frame that starts.
    void GetTimeStamp() { m_dwTimeStamp = timeGetTime(); }

    // With bCount: counts this call, or, once a second has passed since the current window began,
    // publishes the calls counted in it and starts a new window (that call counted in neither).
    // Returns the last published count; without bCount it only returns it.
    int CountFrames(int bCount);

    // True when the next frame at nRate frames per second is due; the one after is then due
    // 1000 / nRate ms (integer division) from now, so late frames are not caught up. Rate 0 is always
    // due.
    bool WaitFrame(int nRate);

    enum
    {
        REPORT_SAMPLES = 16
    };

    DWORD m_dwTimeStamp = 0;

    // The game keeps its own frame timing beside the time stamp (its frame time, its every-n-frames
    // counter, the limiter of its Direct3D presentation and the pacer of its DirectDraw frame); the
    // game's timing functions own these.
    int m_nElapsed = 0;
    int m_nSkipCounter = 0;
    bool m_bLimitStarted = false;
    DWORD m_dwLimitSecondStart = 0;
    int m_nLimitFrames = 0;
    // The pacer of the DirectDraw frame: when its schedule began, its rate and the frames given on it.
    bool m_bPaceStarted = false;
    DWORD m_dwPaceStart = 0;
    int m_nPaceRate = 0;
    int m_nPaceFrames = 0;
    // 0 while the samples of the frame-rate report have been taken and the report is not drawn yet.
    int m_bReportToggle = 1;
    DWORD m_adwFpsSamples[REPORT_SAMPLES] = {};
    int m_nFpsSample = 0;
    DWORD m_dwFpsAverage = 0;
    DWORD m_adwTimeSamples[REPORT_SAMPLES] = {};
    int m_nTimeSample = 0;
    DWORD m_dwTimeAverage = 0;

private:
    bool m_bCountStarted = false;
    DWORD m_dwWindowStart = 0;
    int m_nCounted = 0;
    int m_nPublished = 0;

    bool m_bWaitStarted = false;
    DWORD m_dwDue = 0;
};

extern cFrameTimer g_FrameTimer;

int CountFrames(int bCount);
bool WaitFrame(int nRate);
void GetTimeStamp();
