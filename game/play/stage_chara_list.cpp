#include "game/play/stage_chara_list.h"

#include "game/play/stage_chara.h"

namespace
{
// The index is made for a list of at least this many slots, and kept at most half full.
constexpr size_t kFirstSlots = 32;
} // namespace

cStageCharaList::cStageCharaList() = default;

cStageCharaList::~cStageCharaList() = default;

cStageChara& cStageCharaList::front()
{
    return m_List.front();
}

cStageChara& cStageCharaList::back()
{
    return m_List.back();
}

const cStageChara& cStageCharaList::front() const
{
    return m_List.front();
}

const cStageChara& cStageCharaList::back() const
{
    return m_List.back();
}

cStageChara& cStageCharaList::At(int nIndex)
{
    return m_List.At(nIndex);
}

const cStageChara& cStageCharaList::At(int nIndex) const
{
    return m_List.At(nIndex);
}

void cStageCharaList::push_back(const cStageChara& chara)
{
    m_List.push_back(chara);
    ++m_nUnindexed;
}

cStageChara& cStageCharaList::emplace_back()
{
    cStageChara& chara = m_List.emplace_back();
    ++m_nUnindexed;
    return chara;
}

cStageCharaList::iterator cStageCharaList::erase(iterator it)
{
    // A character not indexed yet has no entry to take out: every node is unindexed, or it is the
    // last one and the last is (the set-up takes back a clone it has just appended).
    if (m_nUnindexed == m_List.size() || (m_nUnindexed > 0 && std::next(it) == m_List.end()))
    {
        --m_nUnindexed;
        return m_List.erase(it);
    }
    CatchUp();
    Unindex(*it);
    return m_List.erase(it);
}

void cStageCharaList::clear()
{
    m_List.clear();
    std::vector<cSlot>().swap(m_Slots);
    m_nUsed = 0;
    m_nUnindexed = 0;
    m_bStale = false;
}

void cStageCharaList::splice(const_iterator pos, cStageCharaList& from, const_iterator it)
{
    from.CatchUp();
    CatchUp();
    if (&from == this)
    {
        // Only the order changes, and a number held once is found wherever its character stands.
        m_List.splice(pos, m_List, it);
        return;
    }
    cStageChara& chara = *from.m_List.erase(it, it);
    from.Unindex(chara);
    m_List.splice(pos, from.m_List, it);
    Insert(chara);
}

cStageChara* cStageCharaList::FindById(int nId)
{
    for (int nTry = 0; nTry < 2; ++nTry)
    {
        CatchUp();
        const cSlot* pSlot = Probe(nId);
        if (pSlot == nullptr)
            return nullptr;
        if (pSlot->m_uState == kRepeated)
        {
            for (cStageChara& chara : m_List)
                if (chara.m_nId == nId)
                    return &chara;
            return nullptr;
        }
        if (pSlot->m_pChara->m_nId == nId)
            return pSlot->m_pChara;
        // Its number changed since it was indexed: the index is made anew, from the numbers as they are.
        m_bStale = true;
    }
    return nullptr;
}

bool cStageCharaList::IdMayRepeat(int nId)
{
    CatchUp();
    const cSlot* pSlot = Probe(nId);
    return pSlot != nullptr && pSlot->m_uState == kRepeated;
}

void cStageCharaList::CatchUp()
{
    if (m_bStale || (m_nUnindexed > 0 && m_nUnindexed == m_List.size()))
    {
        Rebuild();
        return;
    }
    if (m_nUnindexed == 0)
        return;
    auto it = m_List.end();
    for (size_t i = 0; i < m_nUnindexed; ++i)
        Insert(*--it);
    m_nUnindexed = 0;
}

void cStageCharaList::Rebuild()
{
    m_Slots.clear();
    m_nUsed = 0;
    m_nUnindexed = 0;
    m_bStale = false;
    if (m_List.empty())
    {
        m_Slots.shrink_to_fit();
        return;
    }
    size_t nSlots = kFirstSlots;
    while (nSlots < 2 * m_List.size())
        nSlots *= 2;
    Grow(nSlots);
    for (cStageChara& chara : m_List)
        Insert(chara);
}

// The table of the size, the entries it had filed again.
void cStageCharaList::Grow(size_t nSlots)
{
    std::vector<cSlot> old;
    old.swap(m_Slots);
    m_Slots.assign(nSlots, cSlot());
    int nBits = 0;
    while ((static_cast<size_t>(1) << nBits) < nSlots)
        ++nBits;
    m_nShift = 64 - nBits;
    for (const cSlot& slot : old)
    {
        if (slot.m_uState == kFree)
            continue;
        const size_t nMask = m_Slots.size() - 1;
        size_t i = Home(slot.m_nId);
        while (m_Slots[i].m_uState != kFree)
            i = (i + 1) & nMask;
        m_Slots[i] = slot;
    }
}

size_t cStageCharaList::Home(int32_t nId) const
{
    const uint64_t uMixed = static_cast<uint64_t>(static_cast<uint32_t>(nId)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(uMixed >> m_nShift);
}

cStageCharaList::cSlot* cStageCharaList::Probe(int32_t nId)
{
    if (m_Slots.empty())
        return nullptr;
    const size_t nMask = m_Slots.size() - 1;
    for (size_t i = Home(nId);; i = (i + 1) & nMask)
    {
        cSlot& slot = m_Slots[i];
        if (slot.m_uState == kFree)
            return nullptr;
        if (slot.m_nId == nId)
            return &slot;
    }
}

void cStageCharaList::Insert(cStageChara& chara)
{
    if (cSlot* pSlot = Probe(chara.m_nId))
    {
        if (pSlot->m_pChara != &chara)
        {
            pSlot->m_uState = kRepeated;
            pSlot->m_pChara = nullptr;
        }
        return;
    }
    if (2 * (m_nUsed + 1) > m_Slots.size())
        Grow(m_Slots.empty() ? kFirstSlots : 2 * m_Slots.size());
    const size_t nMask = m_Slots.size() - 1;
    size_t i = Home(chara.m_nId);
    while (m_Slots[i].m_uState != kFree)
        i = (i + 1) & nMask;
    m_Slots[i].m_nId = chara.m_nId;
    m_Slots[i].m_uState = kOne;
    m_Slots[i].m_pChara = &chara;
    ++m_nUsed;
}

void cStageCharaList::Unindex(cStageChara& chara)
{
    cSlot* pSlot = Probe(chara.m_nId);
    if (pSlot != nullptr && pSlot->m_uState == kRepeated)
        return;
    if (pSlot == nullptr || pSlot->m_pChara != &chara)
    {
        // Its number changed since it was indexed: its entry is somewhere under the old one.
        m_bStale = true;
        return;
    }
    // The entry goes, and the entries after it in its run move back so that no probe stops short.
    const size_t nMask = m_Slots.size() - 1;
    size_t i = static_cast<size_t>(pSlot - m_Slots.data());
    for (size_t j = (i + 1) & nMask; m_Slots[j].m_uState != kFree; j = (j + 1) & nMask)
    {
        const size_t k = Home(m_Slots[j].m_nId);
        // An entry whose home lies cyclically in (i, j] is found from there without i.
        const bool bStays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
        if (bStays)
            continue;
        m_Slots[i] = m_Slots[j];
        i = j;
    }
    m_Slots[i] = cSlot();
    --m_nUsed;
}
