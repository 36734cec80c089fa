// cLinkList<T>: the links other objects hold on one object (a character's back links, its shot
// links), in the order they were made. On a crowded stage one object is held by thousands (every
// character's first target is player 1), and a plain list made each link's "add once" and each
// removal a walk over all the others: the set-up of a stage with a character in every cell paired
// every character with every other one. Here a long list keeps an index from link to position, and
// a removal leaves a hole that a later compaction closes, so that adding, finding and removing cost
// the same whatever the length and the walk keeps the order the links were made in.
//
// T has an int32_t m_nKind and an overload LinkHash(const T&) found by its namespace; the kind
// kHoleKind marks a hole and is no link's kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

template <class T> class cLinkList
{
public:
    static constexpr int32_t kHoleKind = std::numeric_limits<int32_t>::min();

    // Walks the links in order, stepping over the holes.
    class const_iterator
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        const_iterator(const T* p, const T* pBegin, const T* pEnd) : m_p(p), m_pBegin(pBegin), m_pEnd(pEnd)
        {
            SkipForward();
        }
        reference operator*() const { return *m_p; }
        pointer operator->() const { return m_p; }
        const_iterator& operator++()
        {
            ++m_p;
            SkipForward();
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        const_iterator& operator--()
        {
            do
                --m_p;
            while (m_p != m_pBegin && m_p->m_nKind == kHoleKind);
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator old = *this;
            --*this;
            return old;
        }
        bool operator==(const const_iterator& other) const { return m_p == other.m_p; }
        bool operator!=(const const_iterator& other) const { return m_p != other.m_p; }

    private:
        void SkipForward()
        {
            while (m_p != m_pEnd && m_p->m_nKind == kHoleKind)
                ++m_p;
        }
        const T* m_p = nullptr;
        const T* m_pBegin = nullptr;
        const T* m_pEnd = nullptr;
    };
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    cLinkList() = default;
    cLinkList(const cLinkList& src) { Assign(src); }
    cLinkList& operator=(const cLinkList& src)
    {
        Assign(src);
        return *this;
    }

    // The links of src in their order, without its holes.
    void Assign(const cLinkList& src)
    {
        if (this == &src)
            return;
        if (src.empty())
        {
            clear();
            return;
        }
        cBody& body = Body();
        body.m_Slots.clear();
        body.m_Slots.reserve(src.size());
        for (const T& link : src)
            body.m_Slots.push_back(link);
        body.m_nHoles = 0;
        body.m_bMayRepeat = src.m_pBody->m_bMayRepeat;
        Reindex();
    }

    // Appends the link unless the list holds it; whether it was appended.
    bool AddOnce(const T& link)
    {
        if (Find(link) != kNone)
            return false;
        Append(link);
        return true;
    }

    // Appends the link even when the list holds it already.
    void push_back(const T& link)
    {
        if ((!m_pBody || !m_pBody->m_bMayRepeat) && Find(link) != kNone)
            m_pBody->m_bMayRepeat = true;
        Append(link);
    }

    bool Contains(const T& link) const { return Find(link) != kNone; }

    // Takes every copy of the link out; the others keep their order.
    void Remove(const T& link)
    {
        if (!m_pBody)
            return;
        cBody& body = *m_pBody;
        if (body.m_bMayRepeat)
        {
            RemoveEveryCopy(link);
            return;
        }
        const size_t nAt = Find(link);
        if (nAt == kNone)
            return;
        if (!body.m_Index.empty())
            Unindex(nAt);
        body.m_Slots[nAt].m_nKind = kHoleKind;
        ++body.m_nHoles;
        // Compacted once the holes outnumber the links, so that a walk stays linear in the links.
        if (body.m_nHoles >= kIndexFrom && body.m_nHoles > size())
            Compact();
    }

    void clear() { m_pBody.reset(); }

    size_t size() const { return m_pBody ? m_pBody->m_Slots.size() - m_pBody->m_nHoles : 0; }
    int Count() const { return static_cast<int>(size()); }
    bool empty() const { return size() == 0; }

    // The link at the position among the links (holes not counted); nIndex < size().
    const T& At(size_t nIndex) const
    {
        if (m_pBody->m_nHoles == 0)
            return m_pBody->m_Slots[nIndex];
        const_iterator it = begin();
        std::advance(it, static_cast<std::ptrdiff_t>(nIndex));
        return *it;
    }
    const T& operator[](size_t nIndex) const { return At(nIndex); }

    const_iterator begin() const { return const_iterator(Data(), Data(), Data() + SlotCount()); }
    const_iterator end() const { return const_iterator(Data() + SlotCount(), Data(), Data() + SlotCount()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

private:
    // Below this many slots a walk is as cheap as the index.
    static constexpr size_t kIndexFrom = 16;
    static constexpr size_t kNone = static_cast<size_t>(-1);

    static constexpr uint32_t kFree = std::numeric_limits<uint32_t>::max();

    const T* Data() const { return m_pBody ? m_pBody->m_Slots.data() : nullptr; }
    size_t SlotCount() const { return m_pBody ? m_pBody->m_Slots.size() : 0; }

    // The position of the link's first copy, or kNone.
    size_t Find(const T& link) const
    {
        if (!m_pBody)
            return kNone;
        const cBody& body = *m_pBody;
        if (!body.m_Index.empty())
        {
            for (size_t i = Home(link);; i = (i + 1) & (body.m_Index.size() - 1))
            {
                const uint32_t nAt = body.m_Index[i];
                if (nAt == kFree)
                    return kNone;
                if (body.m_Slots[nAt] == link)
                    return nAt;
            }
        }
        for (size_t i = 0; i < body.m_Slots.size(); ++i)
            if (body.m_Slots[i] == link)
                return i;
        return kNone;
    }

    void Append(const T& link)
    {
        cBody& body = Body();
        body.m_Slots.push_back(link);
        if (body.m_Index.empty() ? body.m_Slots.size() >= kIndexFrom
                                 : 2 * (body.m_nIndexed + 1) > body.m_Index.size())
            Reindex();
        else if (!body.m_Index.empty())
            Index(body.m_Slots.size() - 1);
    }

    void Compact()
    {
        cBody& body = *m_pBody;
        size_t nTo = 0;
        for (size_t i = 0; i < body.m_Slots.size(); ++i)
            if (body.m_Slots[i].m_nKind != kHoleKind)
                body.m_Slots[nTo++] = body.m_Slots[i];
        body.m_Slots.resize(nTo);
        body.m_nHoles = 0;
        Reindex();
    }

    void RemoveEveryCopy(const T& link)
    {
        cBody& body = *m_pBody;
        size_t nTo = 0;
        for (size_t i = 0; i < body.m_Slots.size(); ++i)
            if (body.m_Slots[i].m_nKind != kHoleKind && !(body.m_Slots[i] == link))
                body.m_Slots[nTo++] = body.m_Slots[i];
        body.m_Slots.resize(nTo);
        body.m_nHoles = 0;
        Reindex();
    }

    // The index of a long list: a table of slot positions, open addressing by the link's hash with
    // linear probing, at most half full, so that a quarter of a million links cost a few bytes each
    // and no allocation of their own. Each link is found at its first copy.
    size_t Home(const T& link) const
    {
        const uint64_t uMixed = static_cast<uint64_t>(LinkHash(link)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(uMixed >> m_pBody->m_nIndexShift);
    }

    // Files the slot at the position unless the table holds a copy of its link already.
    void Index(size_t nAt)
    {
        cBody& body = *m_pBody;
        const T& link = body.m_Slots[nAt];
        for (size_t i = Home(link);; i = (i + 1) & (body.m_Index.size() - 1))
        {
            if (body.m_Index[i] == kFree)
            {
                body.m_Index[i] = static_cast<uint32_t>(nAt);
                ++body.m_nIndexed;
                return;
            }
            if (body.m_Slots[body.m_Index[i]] == link)
                return;
        }
    }

    // Takes the slot at the position out of the table, the entries after it in its run moved back
    // so that no probe stops short of them.
    void Unindex(size_t nAt)
    {
        cBody& body = *m_pBody;
        const size_t nMask = body.m_Index.size() - 1;
        size_t i = Home(body.m_Slots[nAt]);
        while (body.m_Index[i] != nAt)
            i = (i + 1) & nMask;
        for (size_t j = (i + 1) & nMask; body.m_Index[j] != kFree; j = (j + 1) & nMask)
        {
            const size_t k = Home(body.m_Slots[body.m_Index[j]]);
            // An entry whose home lies cyclically in (i, j] is found from there without i.
            const bool bStays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
            if (bStays)
                continue;
            body.m_Index[i] = body.m_Index[j];
            i = j;
        }
        body.m_Index[i] = kFree;
        --body.m_nIndexed;
    }

    // The table made anew from the slots, a quarter full, or none for a short list.
    void Reindex()
    {
        cBody& body = *m_pBody;
        body.m_Index.clear();
        body.m_nIndexed = 0;
        if (body.m_Slots.size() < kIndexFrom)
        {
            body.m_Index.shrink_to_fit();
            return;
        }
        int nBits = 5;
        while ((static_cast<size_t>(1) << nBits) < 4 * (body.m_Slots.size() - body.m_nHoles))
            ++nBits;
        body.m_nIndexShift = 64 - nBits;
        body.m_Index.assign(static_cast<size_t>(1) << nBits, kFree);
        for (size_t i = 0; i < body.m_Slots.size(); ++i)
            if (body.m_Slots[i].m_nKind != kHoleKind)
                Index(i);
    }

    // The list's state, made with its first link: most objects are held by nobody, and a crowded
    // stage makes a quarter of a million characters with two lists each.
    struct cBody
    {
        std::vector<T> m_Slots;
        size_t m_nHoles = 0;
        // Set once push_back appended a link the list held: removals then take every copy.
        bool m_bMayRepeat = false;
        std::vector<uint32_t> m_Index; // empty: no index
        size_t m_nIndexed = 0;
        int m_nIndexShift = 63;
    };

    cBody& Body()
    {
        if (!m_pBody)
            m_pBody = std::make_unique<cBody>();
        return *m_pBody;
    }

    std::unique_ptr<cBody> m_pBody;
};
