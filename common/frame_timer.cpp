#include "common/frame_timer.h"

#include <mmsystem.h>

cFrameTimer g_FrameTimer;

// Times are compared by their difference, never by their order, so that the 32-bit wrap of
// timeGetTime (every 49.7 days) neither stalls the pacer nor lets every call through.

int cFrameTimer::CountFrames(int bCount)
{
    if (!m_bCountStarted)
    {
        m_bCountStarted = true;
        m_dwWindowStart = timeGetTime();
    }
    if (!bCount)
        return m_nPublished;

    DWORD dwNow = timeGetTime();
    if (static_cast<DWORD>(dwNow - m_dwWindowStart) >= 1000)
    {
        m_nPublished = m_nCounted;
        m_nCounted = 0;
        m_dwWindowStart = dwNow;
        return m_nPublished;
    }
    ++m_nCounted;
    return m_nPublished;
}

bool cFrameTimer::WaitFrame(int nRate)
{
    DWORD dwNow = timeGetTime();
    if (!m_bWaitStarted)
    {
        m_bWaitStarted = true;
        m_dwDue = dwNow;
    }
    if (nRate == 0)
        return true;
    if (static_cast<LONG>(dwNow - m_dwDue) < 0)
        return false;
    m_dwDue = dwNow + static_cast<DWORD>(1000 / nRate);
    return true;
}

int CountFrames(int bCount)
{
    return g_FrameTimer.CountFrames(bCount);
}

bool WaitFrame(int nRate)
{
    return g_FrameTimer.WaitFrame(nRate);
}

void GetTimeStamp()
{
    g_FrameTimer.GetTimeStamp();
}
