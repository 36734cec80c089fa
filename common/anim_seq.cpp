/*
 * Plays frame lists tick by tick: a read-only table holds the lists, and three counters
 * (animation, frame, ticks) mark this sequence's place in it. Step moves that place and acts on
 * the control entry it reaches; Set and the loaders put it back to frame 0. Reads of the table go
 * through CurrentEntry, so a sequence without animations yields picture 0.
 */
#include "common/anim_seq.h"

const AnimFrameEntry* cAnimSeq::CurrentEntry()
{
    if (m_pAnimations == nullptr || m_pAnimations->empty())
        return nullptr;
    const AnimFrameList& vFrames = m_pAnimations->At(m_nAnimation);
    if (vFrames.empty())
        return nullptr;
    return &vFrames.At(m_nFrame);
}

void cAnimSeq::SetAnimations(const cVector<AnimFrameList>& vAnimations)
{
    ShareAnimations(std::make_shared<const cVector<AnimFrameList>>(vAnimations));
}

void cAnimSeq::ShareAnimations(std::shared_ptr<const cVector<AnimFrameList>> pAnimations)
{
    m_pAnimations = std::move(pAnimations);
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
    // With frames {5, 2 ticks}, {6, 1 tick} and a loop entry, three calls return 5, 6, 5: the
    // third reaches the loop entry and goes back in the same call.
    if (m_nTicks >= lpEntry->m_nTicks)
    {
        ++m_nFrame;
        m_nTicks = 0;
        // Not null: the list had an entry above and is still the same list.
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
                // The tick count is already 0, so the held frame runs its ticks again and comes
                // back here.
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
    auto pAnimations = std::make_shared<cVector<AnimFrameList>>();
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
            // The negative entry is stored before the loop ends, since Step needs it to go on.
            if (lpFrame->m_nCode < 0)
                break;
        }
        pAnimations->push_back(vFrames);
    }
    m_pAnimations = std::move(pAnimations);
}

bool cAnimSeq::Change(int32_t nAnimation, bool bForce)
{
    if (nAnimation == m_nAnimation)
        return true;
    return Set(nAnimation, bForce);
}
