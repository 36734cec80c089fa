// cHitList: the characters a shot or sword has hit, by their stage-unique numbers, in the order it hit
// them. A piercing shot through a crowd hits hundreds, and every meeting with a character asks whether
// the shot hit it already: a plain list made each question a walk over all the earlier hits, so a
// shot's hits cost the square of their number. From kIndexFrom hits a set answers instead, so a
// question costs the same whatever the count; below it a short walk over contiguous numbers is cheaper
// than the set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

class cHitList
{
public:
    using const_iterator = std::vector<int32_t>::const_iterator;

    cHitList() = default;
    cHitList(const cHitList& src) : m_Ids(src.m_Ids) { Reindex(); }
    cHitList& operator=(const cHitList& src)
    {
        if (this != &src)
        {
            m_Ids = src.m_Ids;
            Reindex();
        }
        return *this;
    }

    bool Contains(int32_t nId) const
    {
        if (m_pIndex)
            return m_pIndex->count(nId) != 0;
        for (const int32_t n : m_Ids)
            if (n == nId)
                return true;
        return false;
    }

    // Appends the number (a number already held is appended again, as a list would).
    void push_back(int32_t nId)
    {
        m_Ids.push_back(nId);
        if (m_pIndex)
            m_pIndex->insert(nId);
        else if (m_Ids.size() >= kIndexFrom)
            Reindex();
    }

    void clear()
    {
        m_Ids.clear();
        m_pIndex.reset();
    }

    bool empty() const { return m_Ids.empty(); }
    size_t size() const { return m_Ids.size(); }
    const_iterator begin() const { return m_Ids.begin(); }
    const_iterator end() const { return m_Ids.end(); }
    // The numbers in the order they were hit.
    const std::vector<int32_t>& Ids() const { return m_Ids; }

private:
    static constexpr size_t kIndexFrom = 16;

    void Reindex()
    {
        if (m_Ids.size() < kIndexFrom)
        {
            m_pIndex.reset();
            return;
        }
        m_pIndex = std::make_unique<std::unordered_set<int32_t>>(m_Ids.begin(), m_Ids.end());
    }

    std::vector<int32_t> m_Ids;
    // Built once the list is long; absent for the short lists of most shots.
    std::unique_ptr<std::unordered_set<int32_t>> m_pIndex;
};
