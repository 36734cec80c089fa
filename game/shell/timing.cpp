#include "game/shell/timing.h"

#include "common/frame_timer.h"
#include "game/draw/draw.h"

#include <mmsystem.h>

namespace
{

// Puts a sample into a report ring; each time the ring fills, the average of its samples is taken.
void AddSample(DWORD* lpSamples, int* lpnIndex, DWORD* lpdwAverage, DWORD dwSample)
{
    lpSamples[(*lpnIndex)++] = dwSample;
    if (*lpnIndex < cFrameTimer::REPORT_SAMPLES)
        return;
    *lpnIndex = 0;
    DWORD dwSum = 0;
    for (int i = 0; i < cFrameTimer::REPORT_SAMPLES; ++i)
        dwSum += lpSamples[i];
    *lpdwAverage = dwSum / cFrameTimer::REPORT_SAMPLES;
}

} // namespace

int ElapsedTime(int bMeasure)
{
    cFrameTimer& t = g_FrameTimer;
    if (bMeasure)
        t.m_nElapsed = static_cast<int>(timeGetTime() - t.m_dwTimeStamp);
    return t.m_nElapsed;
}

int FrameSkipCounter(int nMode, DWORD n)
{
    cFrameTimer& t = g_FrameTimer;
    if (nMode == 0)
    {
        t.m_nSkipCounter = 0;
        return 0;
    }
    if (nMode == 2)
        return t.m_nSkipCounter == 0 ? 1 : 0;
    const DWORD dwCount = static_cast<DWORD>(t.m_nSkipCounter) + 1;
    if (dwCount >= n)
    {
        t.m_nSkipCounter = 0;
        return 1;
    }
    t.m_nSkipCounter = static_cast<int>(dwCount);
    return 0;
}

bool LimitFrame(int nRate, int bReport, DDSURFACEDATA* lpSheet)
{
    // A negative rate has no schedule either: every frame is due, as at rate 0.
    if (!lpDTCon || !lpDevice || nRate <= 0)
        return true;
    cFrameTimer& t = g_FrameTimer;
    const DWORD dwNow = timeGetTime();
    if (!t.m_bLimitStarted)
    {
        t.m_bLimitStarted = true;
        t.m_dwLimitSecondStart = dwNow;
    }
    const bool bReportNow = bReport && lpSheet;
    if (bReportNow && t.m_bReportToggle == 1)
    {
        t.m_bReportToggle = 0;
        AddSample(t.m_adwTimeSamples, &t.m_nTimeSample, &t.m_dwTimeAverage,
                  static_cast<DWORD>(ElapsedTime(0)));
        AddSample(t.m_adwFpsSamples, &t.m_nFpsSample, &t.m_dwFpsAverage, static_cast<DWORD>(CountFrames(0)));
    }
    // The schedule is measured from the second's start, never compared with the time itself, so that
    // the wrap of the 32-bit clock does not hold the frame back for good.
    const double dDue = 1000.0 / nRate * t.m_nLimitFrames;
    if (dDue > static_cast<double>(static_cast<DWORD>(dwNow - t.m_dwLimitSecondStart)))
        return false;
    if (++t.m_nLimitFrames >= nRate)
    {
        t.m_nLimitFrames = 0;
        t.m_dwLimitSecondStart = dwNow;
    }
    if (bReportNow)
    {
        DDTextOutF(&g_BackBufferSD, 0, 16, 8, 16, lpSheet,
                   "FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u",
                   static_cast<unsigned>(t.m_dwFpsAverage), static_cast<unsigned>(t.m_dwTimeAverage),
                   static_cast<unsigned>(t.m_dwLimitSecondStart), static_cast<unsigned>(t.m_nLimitFrames));
        t.m_bReportToggle = 1;
    }
    return true;
}

namespace
{

// How far the DirectDraw frame may fall behind and still be caught up: more than the busiest frames
// take, less than a stage's set-up.
constexpr LONGLONG kPaceMostBehindMs = 250;

// Milliseconds since the pacer's schedule began, negative while the start, moved on by a second, is
// still ahead; a signed difference, so that the 32-bit wrap of the clock does not matter.
LONGLONG PaceElapsed(const cFrameTimer& t, DWORD dwNow)
{
    return static_cast<LONG>(dwNow - t.m_dwPaceStart);
}

// Whether the time of frame llFrame of the schedule, 1000 llFrame / nRate ms after its start, has
// come, or has passed, llElapsed ms after the start (compared without rounding).
bool PaceTimeCome(LONGLONG llFrame, int nRate, LONGLONG llElapsed)
{
    return llFrame * 1000 <= llElapsed * nRate;
}

bool PaceTimePassed(LONGLONG llFrame, int nRate, LONGLONG llElapsed)
{
    return llFrame * 1000 < llElapsed * nRate;
}

} // namespace

bool PaceFrameDue(int nRate)
{
    if (nRate <= 0)
        return true;
    cFrameTimer& t = g_FrameTimer;
    const DWORD dwNow = timeGetTime();
    // The start is ahead of the clock by two frames at most; further ahead, the clock has wrapped
    // around since the last frame (no frame for 25 days), which is as far behind as can be.
    if (!t.m_bPaceStarted || t.m_nPaceRate != nRate || PaceElapsed(t, dwNow) < -1000)
    {
        t.m_bPaceStarted = true;
        t.m_dwPaceStart = dwNow;
        t.m_nPaceRate = nRate;
        t.m_nPaceFrames = 0;
    }
    const LONGLONG llElapsed = PaceElapsed(t, dwNow);
    // A frame may start once the time of the frame before it has passed, up to a frame early: where
    // the display's blank paces the frames, the blank starts them, and a frame held back to its exact
    // time would lose that part of the time to the next blank. Over the schedule that is one frame
    // ahead at most, never a faster rate.
    if (!PaceTimePassed(t.m_nPaceFrames - 1, nRate, llElapsed))
        return false;
    if (PaceTimeCome(t.m_nPaceFrames, nRate, llElapsed - kPaceMostBehindMs))
    {
        // Far behind (a stage that took long to set up, a stopped program): the missed frames are
        // dropped rather than run in a burst that the player would see as the game racing, and this
        // one begins a schedule from now.
        t.m_dwPaceStart = dwNow;
        t.m_nPaceFrames = 0;
    }
    // A whole second given moves the schedule's start on by exactly a second, so that the count stays
    // small and the frames keep their places.
    if (++t.m_nPaceFrames >= nRate)
    {
        t.m_nPaceFrames -= nRate;
        t.m_dwPaceStart += 1000;
    }
    return true;
}

bool FrameBehindSchedule(int nRate)
{
    const cFrameTimer& t = g_FrameTimer;
    if (nRate <= 0 || !t.m_bPaceStarted || t.m_nPaceRate != nRate)
        return false;
    return PaceTimeCome(t.m_nPaceFrames, nRate, PaceElapsed(t, timeGetTime()));
}
