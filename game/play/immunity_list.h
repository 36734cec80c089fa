// cImmunityList: the attackers a character cannot be hurt by until each entry's countdown runs out,
// in the order the entries were made (a second touch by the same attacker adds a second entry, which
// runs out on its own). Every touch of an attacker asks whether the list holds it: with the general
// grace off, a character in a swarm holds an entry for every attacker that hit it lately, and a walk
// of the list for each touch made the contact pass grow with attackers times attackers. From
// kIndexFrom entries the list keeps a count of the entries of each attacker. A character that was
// never hit holds no list at all: its state is made with its first entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// An attacker that cannot hurt the character until the countdown runs out. Attackers are named by
// their stage-unique number, never by address: storage is reused as objects come and go.
struct cImmunity
{
    int32_t m_nAttackerId = 0;
    int32_t m_nCountdown = 0; // sub-steps
};

class cImmunityList
{
public:
    cImmunityList() = default;
    cImmunityList(const cImmunityList& src) { *this = src; }
    cImmunityList& operator=(const cImmunityList& src)
    {
        if (this == &src)
            return *this;
        m_pBody.reset();
        for (const cImmunity& entry : src)
            push_back(entry);
        return *this;
    }

    void push_back(const cImmunity& entry)
    {
        if (!m_pBody)
            m_pBody = std::make_unique<cBody>();
        m_pBody->m_Entries.push_back(entry);
        if (m_pBody->m_pCounts)
            ++(*m_pBody->m_pCounts)[entry.m_nAttackerId];
        else if (m_pBody->m_Entries.size() >= kIndexFrom)
            Count();
    }
    void clear() { m_pBody.reset(); }

    // Every entry counts down one sub-step; those that run out go, the others keep their order.
    void CountDown()
    {
        if (!m_pBody)
            return;
        std::vector<cImmunity>& entries = m_pBody->m_Entries;
        size_t nTo = 0;
        for (cImmunity& entry : entries)
        {
            entry.m_nCountdown -= 1;
            if (entry.m_nCountdown > 0)
                entries[nTo++] = entry;
            else if (m_pBody->m_pCounts)
                Uncount(entry.m_nAttackerId);
        }
        entries.resize(nTo);
        if (entries.empty())
            m_pBody.reset();
    }

    bool Holds(int32_t nAttackerId) const
    {
        if (!m_pBody)
            return false;
        if (m_pBody->m_pCounts)
            return m_pBody->m_pCounts->count(nAttackerId) != 0;
        for (const cImmunity& entry : m_pBody->m_Entries)
            if (entry.m_nAttackerId == nAttackerId)
                return true;
        return false;
    }

    bool empty() const { return !m_pBody; }
    size_t size() const { return m_pBody ? m_pBody->m_Entries.size() : 0; }
    const cImmunity& front() const { return m_pBody->m_Entries.front(); }
    const cImmunity* begin() const { return m_pBody ? m_pBody->m_Entries.data() : nullptr; }
    const cImmunity* end() const
    {
        return m_pBody ? m_pBody->m_Entries.data() + m_pBody->m_Entries.size() : nullptr;
    }

private:
    // Below this many entries a walk is as cheap as the count.
    static constexpr size_t kIndexFrom = 16;

    void Count()
    {
        m_pBody->m_pCounts = std::make_unique<std::unordered_map<int32_t, int32_t>>();
        for (const cImmunity& entry : m_pBody->m_Entries)
            ++(*m_pBody->m_pCounts)[entry.m_nAttackerId];
    }
    void Uncount(int32_t nAttackerId)
    {
        const auto it = m_pBody->m_pCounts->find(nAttackerId);
        if (it != m_pBody->m_pCounts->end() && --it->second == 0)
            m_pBody->m_pCounts->erase(it);
    }

    struct cBody
    {
        std::vector<cImmunity> m_Entries; // never empty
        std::unique_ptr<std::unordered_map<int32_t, int32_t>> m_pCounts;
    };
    std::unique_ptr<cBody> m_pBody;
};
