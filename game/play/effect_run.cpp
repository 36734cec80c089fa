#include "game/play/effect_run.h"

#include "game/files/globals.h"
#include "game/play/numeric.h"
#include "project/database.h"

#include <cmath>
#include <utility>

namespace
{
constexpr double kTenthPerFrame = 1.0 / 6.0;

// The record through the checked access; null only for an empty list, which has no entry to stand in.
template <class T> T* RecordAt(cVector<T>& list, int nNo)
{
    return list.empty() ? nullptr : &list.At(nNo);
}

// The per-frame change that takes the value from nFrom to nTo in nDuration tenths of a second. A
// duration below 1 gives a change that passes the end in one step, so the effect ends at once.
double Speed(int nFrom, int nTo, int nDuration)
{
    const double dDistance = std::fabs(static_cast<double>(nTo) - static_cast<double>(nFrom));
    if (nDuration < 1)
        return dDistance + 1.0;
    return dDistance / (static_cast<double>(nDuration) * 6.0);
}

bool IsRangeCharaKind(int nKind)
{
    return nKind >= 1 && nKind <= 16 && nKind != 6 && nKind != 14;
}
} // namespace

void PrepareCharaEffect(cCharaEffectRun& entry, int nNo, int bReversed)
{
    cVector<cEdCharaEffect>& list = bReversed ? g_Database.m_vCharaEffectRev : g_Database.m_vCharaEffect;
    cEdCharaEffect* pRec = RecordAt(list, nNo);
    entry.m_sNo = static_cast<int16_t>(nNo);
    entry.m_pRec = pRec;
    if (pRec == nullptr)
        return;
    int* p = pRec->m_nParam;
    const int nKind = pRec->m_nKind;
    if (IsRangeCharaKind(nKind))
    {
        entry.m_nDuration = p[0];
        if (bReversed)
            std::swap(p[1], p[2]);
        entry.m_nStart = p[1];
        entry.m_nEnd = p[2];
        entry.m_dValue = p[1];
        entry.m_dSpeed = Speed(p[1], p[2], p[0]);
        if (nKind == 4 || nKind == 5)
            entry.m_nWork1 = 0;
    }
    else if (nKind == 6 || nKind == 14)
    {
        // The value counts tenths of a second from 0 to the duration.
        entry.m_nStart = 0;
        entry.m_nEnd = p[0];
        entry.m_dValue = 0.0;
        entry.m_nDuration = p[0];
        entry.m_dSpeed = p[0] < 0 ? Speed(0, p[0], p[0]) : kTenthPerFrame;
        entry.m_nWork1 = 0;
        entry.m_nWork2 = 0;
    }
    if (nKind != 0 && entry.m_nStart == entry.m_nEnd)
    {
        // Nothing moves: the effect lasts its duration.
        entry.m_dSpeed = kTenthPerFrame;
        entry.m_dElapsed = 0.0;
    }
}

void PrepareScrEffect(cScrEffectRun& entry, int nNo, int bReversed)
{
    cVector<cEdScrEffect>& list = bReversed ? g_Database.m_vScrEffectRev : g_Database.m_vScrEffect;
    cEdScrEffect* pRec = RecordAt(list, nNo);
    entry.m_sNo = static_cast<int16_t>(nNo);
    entry.m_bTimed = 0;
    entry.m_pRec = pRec;
    if (pRec == nullptr)
        return;
    int* p = pRec->m_nParam;
    const int nKind = pRec->m_nKind;
    switch (nKind)
    {
        case 1: // "移動"
            if (bReversed)
            {
                std::swap(p[1], p[3]);
                std::swap(p[2], p[4]);
            }
            entry.m_dValue = 0.0;
            entry.m_dSpeed = kTenthPerFrame;
            entry.m_nWorkX = p[1];
            entry.m_nWorkY = p[2];
            break;
        case 2: // "振動（横）"
        case 3: // "振動（縦）"
            entry.m_dValue = 0.0;
            entry.m_dValue2 = 0.0;
            entry.m_dSpeed = kTenthPerFrame;
            entry.m_nWorkX = 0;
            break;
        case 8: // "点滅"
            entry.m_dValue = 0.0;
            entry.m_dSpeed = kTenthPerFrame;
            entry.m_nWorkX = 0;
            entry.m_nWorkY = 0;
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 9:
        case 10:
        case 11:
        case 12:
        case 13:
            if (bReversed)
                std::swap(p[1], p[2]);
            entry.m_dValue = p[1];
            entry.m_dSpeed = Speed(p[1], p[2], p[0]);
            if (nKind == 6 || nKind == 7)
                entry.m_nWorkX = 0;
            if (p[1] == p[2])
            {
                entry.m_bTimed = 1;
                entry.m_dSpeed = kTenthPerFrame;
                entry.m_dElapsed = 0.0;
                entry.m_nDuration = p[0];
            }
            break;
        default:
            return;
    }
    // A duration below 1 runs by time, which has then already passed at the first step.
    if (p[0] < 1)
    {
        entry.m_bTimed = 1;
        entry.m_dSpeed = kTenthPerFrame;
        entry.m_dElapsed = 0.0;
        entry.m_nDuration = p[0];
    }
}

namespace
{
// The template of effect nNo in the table the direction names; null when the table is empty (no
// database loaded), which leaves the run without an effect. A bad number takes the checked access.
template <class T> const T* TemplateAt(cVector<T>& forward, cVector<T>& reversed, int bReversed, int nNo)
{
    cVector<T>& table = bReversed ? reversed : forward;
    return table.empty() ? nullptr : &table.At(nNo);
}

void CopyWorkingValues(cCharaEffectRun& run, const cCharaEffectRun& from)
{
    run.m_pRec = from.m_pRec;
    run.m_nStart = from.m_nStart;
    run.m_nEnd = from.m_nEnd;
    run.m_dValue = from.m_dValue;
    run.m_dSpeed = from.m_dSpeed;
    run.m_dElapsed = from.m_dElapsed;
    run.m_nDuration = from.m_nDuration;
    run.m_nWork1 = from.m_nWork1;
    run.m_nWork2 = from.m_nWork2;
}

void CopyWorkingValues(cScrEffectRun& run, const cScrEffectRun& from)
{
    run.m_pRec = from.m_pRec;
    run.m_dValue = from.m_dValue;
    run.m_dValue2 = from.m_dValue2;
    run.m_dSpeed = from.m_dSpeed;
    run.m_nWorkX = from.m_nWorkX;
    run.m_nWorkY = from.m_nWorkY;
    run.m_bTimed = from.m_bTimed;
    run.m_dElapsed = from.m_dElapsed;
    run.m_nDuration = from.m_nDuration;
}

// Start and Restart of both run kinds: the working values of the entry in the direction's table.
// Without any table there is nothing to run.
template <class T> bool Load(T& run, cVector<T>& forward, cVector<T>& reversed, int nNo)
{
    const T* pEntry = TemplateAt(forward, reversed, run.m_bReversed, nNo);
    if (pEntry == nullptr)
    {
        run = T{};
        return false;
    }
    CopyWorkingValues(run, *pEntry);
    return true;
}

template <class T>
void StartRun(T& run, cVector<T>& forward, cVector<T>& reversed, int nNo, int nExecType, int bLoop)
{
    run.m_bReversed = nExecType == 1 ? 1 : 0;
    if (!Load(run, forward, reversed, nNo))
        return;
    run.m_sNo = static_cast<int16_t>(nNo);
    run.m_nExecType = nExecType;
    run.m_nCount = 0;
    run.m_bLoop = bLoop;
}

template <class T> void RestartRun(T& run, cVector<T>& forward, cVector<T>& reversed)
{
    if (run.m_nExecType == 2)
        run.m_bReversed = run.m_bReversed ? 0 : 1;
    if (Load(run, forward, reversed, run.m_sNo))
        run.m_nCount = 0;
}

// A finished run: looping, or the forward half of there and back, goes on with the next run.
template <class T> int Finish(T& run)
{
    if (run.m_bLoop || (run.m_nExecType == 2 && !run.m_bReversed))
    {
        run.Restart();
        return 0;
    }
    return 1;
}
} // namespace

void cCharaEffectRun::Start(int nNo, int nExecType, int bLoop)
{
    StartRun(*this, CharaEffectTemplates, CharaEffectTemplatesRev, nNo, nExecType, bLoop);
}

void cCharaEffectRun::Restart()
{
    RestartRun(*this, CharaEffectTemplates, CharaEffectTemplatesRev);
}

int cCharaEffectRun::Step()
{
    bool bGoing;
    if (m_nStart == m_nEnd)
    {
        m_dElapsed += m_dSpeed;
        bGoing = m_dElapsed <= m_nDuration;
    }
    else if (m_nEnd < m_nStart)
    {
        m_dValue -= m_dSpeed;
        bGoing = m_dValue >= m_nEnd;
    }
    else
    {
        m_dValue += m_dSpeed;
        bGoing = m_dValue <= m_nEnd;
    }
    return bGoing ? 0 : Finish(*this);
}

void cScrEffectRun::Start(int nNo, int nExecType, int bLoop)
{
    StartRun(*this, ScrEffectTemplates, ScrEffectTemplatesRev, nNo, nExecType, bLoop);
}

void cScrEffectRun::Restart()
{
    RestartRun(*this, ScrEffectTemplates, ScrEffectTemplatesRev);
}

int cScrEffectRun::Step(int nFrom, int nTo, double dStep)
{
    bool bGoing;
    if (m_bTimed)
    {
        m_dElapsed += m_dSpeed;
        bGoing = m_dElapsed <= m_nDuration;
    }
    else if (nTo < nFrom)
    {
        m_dValue -= dStep;
        bGoing = TruncToInt(m_dValue) >= nTo;
    }
    else
    {
        m_dValue += dStep;
        bGoing = nTo >= TruncToInt(m_dValue);
    }
    return bGoing ? 0 : Finish(*this);
}
