#include "common/anim_seq.h"

const AnimFrameEntry* cAnimSeq::CurrentEntry()
{
    if (m_vAnimations.empty())
        return nullptr;
    const AnimFrameList& vFrames = m_vAnimations.At(m_nAnimation);
    if (vFrames.empty())
        return nullptr;
    return &vFrames.At(m_nFrame);
}

void cAnimSeq::SetAnimations(const cVector<AnimFrameList>& vAnimations)
{
    m_vAnimations = vAnimations;
    m_nAnimation = 0;
    m_nFrame = 0;
    m_nTicks = 0;
}

bool cAnimSeq::Set(int32_t nAnimation, bool bForce)
{
    const AnimFrameEntry* lpEntry = CurrentEntry();
    if (!bForce && lpEntry != nullptr && lpEntry->m_nNoInterrupt)
        return false;
    m_nAnimation = nAnimation;
    m_nFrame = 0;
    m_nTicks = 0;
    return true;
}

int32_t cAnimSeq::Step()
{
    const AnimFrameEntry* lpEntry = CurrentEntry();
    if (lpEntry == nullptr)
        return 0;
    ++m_nTicks;
    if (m_nTicks >= lpEntry->m_nTicks)
    {
        ++m_nFrame;
        m_nTicks = 0;
        const AnimFrameEntry* lpNext = CurrentEntry();
        switch (lpNext->m_nPattern)
        {
            case AnimFrameEntry::kJump:
                Set(lpNext->m_nTicks, true);
                break;
            case AnimFrameEntry::kLoop:
                m_nFrame = 0;
                break;
            case AnimFrameEntry::kHold:
                --m_nFrame;
                break;
            default:
                break;
        }
    }
    return Current();
}

int32_t cAnimSeq::Current()
{
    const AnimFrameEntry* lpEntry = CurrentEntry();
    return lpEntry != nullptr ? lpEntry->m_nPattern : 0;
}

void cAnimSeq::LoadFrames(const AnimFrameTriple* const* lplpTable)
{
    if (lplpTable == nullptr)
        return;
    m_vAnimations.clear();
    m_nAnimation = 0;
    m_nFrame = 0;
    m_nTicks = 0;
    for (const AnimFrameTriple* const* lplp = lplpTable; *lplp != nullptr; ++lplp)
    {
        AnimFrameList vFrames;
        for (const AnimFrameTriple* lpFrame = *lplp;; ++lpFrame)
        {
            AnimFrameEntry entry;
            entry.m_nPattern = lpFrame->m_nCode;
            entry.m_nTicks = lpFrame->m_nTicks;
            entry.m_nNoInterrupt = static_cast<uint8_t>(lpFrame->m_nLock);
            vFrames.push_back(entry);
            if (lpFrame->m_nCode < 0)
                break;
        }
        m_vAnimations.push_back(vFrames);
    }
}

bool cAnimSeq::Change(int32_t nAnimation, bool bForce)
{
    if (nAnimation == m_nAnimation)
        return true;
    return Set(nAnimation, bForce);
}
