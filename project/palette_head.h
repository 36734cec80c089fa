// The head that blocks, characters and items share: where the entry inherits from, its name, its
// appearance conditions, its position when placed and one inherit flag per member group.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"
#include "project/cond.h"
#include "project/flag_list.h"
#include "project/list_index.h"
#include "project/palette_context.h"

#include <cstdio>
#include <string>
#include <utility>

class cEdPaletteEntry : public cRecord
{
public:
    signed char m_cInheritSrc; // InheritSource
    short m_sInheritIndex;     // index in the source palette's list of the same kind
    std::string m_strName;
    unsigned char m_cCondType;  // "判定タイプ": 0 all conditions, 1 one or more
    unsigned char m_bCondLatch; // once satisfied, satisfied from then on
    // Not registered: the stage writer stores the cell's position here before it writes an entry.
    short m_sX;
    short m_sY;
    cFlagList m_bbInherit;  // one flag per member group: 1 take it from the source
    cVector<cCond> m_vCond; // appearance conditions ("出現条件")

protected:
    cEdPaletteEntry();
    // The head as SetDefaultHead (nGroups) leaves it, built so rather than filled in afterwards.
    explicit cEdPaletteEntry(int nGroups);
    cEdPaletteEntry(const cEdPaletteEntry& src);
    cEdPaletteEntry& operator=(const cEdPaletteEntry& src);
    // A move takes the lists and the name without copying them; the record base is copied, so its
    // own lists (addresses of its own members) stay with each object.
    cEdPaletteEntry(cEdPaletteEntry&&) = default;
    cEdPaletteEntry& operator=(cEdPaletteEntry&&) = default;
    // Every member of the head changes places with the other entry's; the record base stays.
    void SwapHead(cEdPaletteEntry& other) noexcept
    {
        std::swap(m_cInheritSrc, other.m_cInheritSrc);
        std::swap(m_sInheritIndex, other.m_sInheritIndex);
        m_strName.swap(other.m_strName);
        std::swap(m_cCondType, other.m_cCondType);
        std::swap(m_bCondLatch, other.m_bCondLatch);
        std::swap(m_sX, other.m_sX);
        std::swap(m_sY, other.m_sY);
        swap(m_bbInherit, other.m_bbInherit);
        m_vCond.swap(other.m_vCond);
    }

    // The head's registered members, first among every kind's.
    void RegisterHead();
    // Clear, then nGroups inherit flags of 0 and no conditions.
    void SetDefaultHead(int nGroups);

    // The extras after the record: x, y, the held item (when pnHeldItem is given), the inherit
    // flags and the conditions.
    void ReadHeadExtras(FILE* fp, int* pnHeldItem);
    void WriteHeadExtras(FILE* fp, const int* pnHeldItem);

    // The source entry to inherit from, or null when there is nothing to take. A source index
    // outside the list clears the source (the index is kept).
    template <class T> const T* FindInheritSource(const cVector<T>* pList)
    {
        if (m_sInheritIndex == 0 || m_cInheritSrc == INHERIT_NONE)
            return nullptr;
        if (m_cInheritSrc != INHERIT_COMMON && m_cInheritSrc != INHERIT_STAGE)
            return nullptr;
        if (pList == nullptr || !IsListIndex(m_sInheritIndex, pList->size()))
        {
            m_cInheritSrc = INHERIT_NONE;
            return nullptr;
        }
        const T* pSource = &(*pList)[static_cast<size_t>(m_sInheritIndex)];
        return static_cast<const void*>(pSource) == static_cast<const void*>(this) ? nullptr : pSource;
    }
    bool Inherits(int nGroup) const { return IsListIndex(nGroup, m_bbInherit.size()) && m_bbInherit[nGroup]; }
    // Group 1 of blocks and items, group 4 of characters.
    void CopyConditions(const cEdPaletteEntry& src);

    // The head's checks: a source that points past its list is dropped, the conditions validated.
    void ValidateHead(int nListCount);
};

// Bytes moved raw between a record file and memory; a read cut off by the end of the file marks the
// file damaged and leaves the target unchanged.
void ReadRawBytes(FILE* fp, void* p, size_t nBytes);
void WriteRawBytes(FILE* fp, const void* p, size_t nBytes);
