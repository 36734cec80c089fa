/*
 * Moves one scroll axis and holds the view between its limits; Step adds the speed and clamps at
 * once, and the edge flag kept there is what lets IsMoving report a scroll that has stopped.
 */
#include "game/play/scroll.h"

#include "game/files/globals.h"

void cScroll::Clamp()
{
    if (m_dPos < m_nMin)
    {
        m_dPos = m_nMin;
        m_bAtEdge = 1;
    }
    else if (m_dPos + m_nScreen >= m_nMax)
    {
        m_dPos = m_nMax - m_nScreen;
        // A stage smaller than the view keeps the view at its start.
        if (m_dPos < m_nMin)
            m_dPos = m_nMin;
        m_bAtEdge = 1;
    }
    else
        m_bAtEdge = 0;
}

void cScroll::Step()
{
    m_dPos += m_dSpeed;
    Clamp();
}

void cScroll::SetSpeed(int bOn, int nValue)
{
    if (bOn)
    {
        m_bAuto = 1;
        m_dSpeed = nValue * 0.1 / g_LoadedStage.m_dSubSteps;
    }
    else
    {
        m_dSpeed = 0.0;
        m_bAuto = 0;
    }
}

void cScroll::SetLimits(int nMinBlocks, int nMaxBlocks, int bMinOn, int bMaxOn)
{
    m_nMin = bMinOn ? m_nDefMin + nMinBlocks * 32 : m_nDefMin;
    if (bMaxOn)
    {
        // The far edge includes the named block: with the stage starting at 320, nMaxBlocks 19
        // gives 320 + 608 + 32 = 960, exactly one 640-dot view.
        m_nMax = m_nDefMin + nMaxBlocks * 32 + 32;
        if (m_nMax < m_nMin)
            m_nMax = m_nMin;
    }
    else
        m_nMax = m_nDefMax;
}
