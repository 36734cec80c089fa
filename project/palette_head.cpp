/*
 * Builds, copies, reads, writes and checks the head that palette entries share. RegisterHead hands
 * the record base the members it stores; the position, an optional held item, the inherit flags
 * and the conditions go through WriteHeadExtras and ReadHeadExtras, which have to agree on order
 * and widths. Reading first tries to take the whole run from the stream's buffer and otherwise
 * reads it piece by piece. A short read leaves a damage mark on the stream, which the raw reads
 * here test before they touch it.
 */
#include "project/palette_head.h"

#include "project/record_lists.h"

#include <wincrt.h>

#include <cstdint>
#include <cstring>
#include <vector>

cEdPaletteEntry::cEdPaletteEntry()
    : m_cInheritSrc(0), m_sInheritIndex(0), m_cCondType(0), m_bCondLatch(0), m_sX(0), m_sY(0)
{
}

cEdPaletteEntry::cEdPaletteEntry(int nGroups)
    : m_cInheritSrc(0), m_sInheritIndex(0), m_cCondType(0), m_bCondLatch(0), m_sX(0), m_sY(0),
      m_bbInherit(static_cast<size_t>(nGroups), 0)
{
}

// The members are listed by hand, so a new head member also has to be added here, in operator= and
// in SwapHead, or copies and swaps lose it.
cEdPaletteEntry::cEdPaletteEntry(const cEdPaletteEntry& src)
    : cRecord(src), m_cInheritSrc(src.m_cInheritSrc), m_sInheritIndex(src.m_sInheritIndex),
      m_strName(src.m_strName), m_cCondType(src.m_cCondType), m_bCondLatch(src.m_bCondLatch), m_sX(src.m_sX),
      m_sY(src.m_sY), m_bbInherit(src.m_bbInherit)
{
    CopyRecordList(m_vCond, src.m_vCond);
}

cEdPaletteEntry& cEdPaletteEntry::operator=(const cEdPaletteEntry& src)
{
    // The record base is not assigned, so its lists keep pointing at this object's own members.
    if (this != &src)
    {
        m_cInheritSrc = src.m_cInheritSrc;
        m_sInheritIndex = src.m_sInheritIndex;
        m_strName = src.m_strName;
        m_cCondType = src.m_cCondType;
        m_bCondLatch = src.m_bCondLatch;
        m_sX = src.m_sX;
        m_sY = src.m_sY;
        m_bbInherit = src.m_bbInherit;
        CopyRecordList(m_vCond, src.m_vCond);
    }
    return *this;
}

void cEdPaletteEntry::RegisterHead()
{
    AddByte(&m_cInheritSrc);
    AddShort(&m_sInheritIndex);
    AddString(&m_strName);
    AddByte(&m_cCondType);
    AddByte(&m_bCondLatch);
}

void cEdPaletteEntry::SetDefaultHead(int nGroups)
{
    Clear();
    // The position, flags and conditions are not registered with the record, so they are reset one
    // by one.
    m_sX = 0;
    m_sY = 0;
    m_bbInherit.assign(static_cast<size_t>(nGroups), 0);
    m_vCond.clear();
}

void ReadRawBytes(FILE* fp, void* p, size_t nBytes)
{
    if (fp == nullptr || IsRecordFileDamaged(fp))
        return;
    // A stage reads a cell index before every placed entry: taken from the stream's buffer when it
    // holds the bytes, as the read below would have taken them.
    if (nBytes <= 8)
        if (const unsigned char* pBuffered = win_stream_peek(fp, nBytes))
        {
            std::memcpy(p, pBuffered, nBytes);
            win_stream_skip(fp, nBytes);
            return;
        }
    // Reading into a local buffer first keeps p unchanged when the file ends early. Its size is
    // also the limit of a request: more than 8 bytes marks the file damaged without reading.
    unsigned char buffer[8];
    if (nBytes > sizeof(buffer) || _fread_nolock(buffer, 1, nBytes, fp) != nBytes)
    {
        MarkRecordFileDamaged(fp);
        return;
    }
    std::memcpy(p, buffer, nBytes);
}

void WriteRawBytes(FILE* fp, const void* p, size_t nBytes)
{
    if (fp != nullptr)
        _fwrite_nolock(p, 1, nBytes, fp);
}

void cEdPaletteEntry::ReadHeadExtras(FILE* fp, int* pnHeldItem)
{
    // The common entry: a few inherit flags and no conditions, all of it in the stream's buffer, taken
    // from there as the reads below would have taken it.
    const size_t nHead = pnHeldItem != nullptr ? 8 : 4;
    // Four bytes past the head are enough to see the flag count, which decides how far the entry
    // reaches.
    const unsigned char* p =
        fp != nullptr && !IsRecordFileDamaged(fp) ? win_stream_peek(fp, nHead + 4) : nullptr;
    if (p != nullptr)
    {
        int32_t nFlags = 0;
        std::memcpy(&nFlags, p + nHead, 4);
        // Head, flag count, flags, condition count: with a held item and 3 flags, 8 + 4 + 3 + 4 =
        // 19 bytes. A negative count gives a meaningless size, which the next test rejects before
        // it is used.
        const size_t nBytes = nHead + 4 + static_cast<size_t>(nFlags) + 4;
        if (nFlags >= 0 && static_cast<size_t>(nFlags) <= cFlagList::kInline)
            if (const unsigned char* q = win_stream_peek(fp, nBytes))
            {
                int32_t nConds = 0;
                std::memcpy(&nConds, q + nBytes - 4, 4);
                // With conditions present nothing has been skipped yet, so the reads below start
                // again at the position.
                if (nConds == 0)
                {
                    std::memcpy(&m_sX, q, 2);
                    std::memcpy(&m_sY, q + 2, 2);
                    if (pnHeldItem != nullptr)
                        std::memcpy(pnHeldItem, q + 4, 4);
                    m_bbInherit.assign(q + nHead + 4, static_cast<size_t>(nFlags));
                    m_vCond.clear();
                    win_stream_skip(fp, nBytes);
                    return;
                }
            }
    }
    // The position and the held item in one read; a field cut off by the end of the file keeps its
    // value, as each read alone would have left it.
    if (fp != nullptr && !IsRecordFileDamaged(fp))
    {
        unsigned char buffer[8];
        const size_t nRead = _fread_nolock(buffer, 1, nHead, fp);
        if (nRead >= 2)
            std::memcpy(&m_sX, buffer, 2);
        if (nRead >= 4)
            std::memcpy(&m_sY, buffer + 2, 2);
        // Eight bytes can arrive only when nHead is 8, so pnHeldItem is not null here.
        if (nRead == 8)
            std::memcpy(pnHeldItem, buffer + 4, 4);
        if (nRead != nHead)
            MarkRecordFileDamaged(fp);
    }
    ReadByteList(m_bbInherit, fp);
    ReadRecordVector(m_vCond, fp);
}

void cEdPaletteEntry::WriteHeadExtras(FILE* fp, const int* pnHeldItem)
{
    if (fp == nullptr)
        return;
    // Position, held item and the inherit flags with their count in one write.
    unsigned char buffer[12 + cFlagList::kInline];
    const size_t nFlags = m_bbInherit.size();
    // The buffer's 12 fixed bytes are x, y, the held item and the count (2 + 2 + 4 + 4); a list
    // longer than kInline would overrun it and is written separately, after the head.
    const bool bFlagsInline = nFlags <= cFlagList::kInline;
    size_t nBytes = 0;
    auto put = [&](const void* p, size_t n)
    {
        std::memcpy(buffer + nBytes, p, n);
        nBytes += n;
    };
    put(&m_sX, 2);
    put(&m_sY, 2);
    if (pnHeldItem != nullptr)
        put(pnHeldItem, 4);
    if (bFlagsInline)
    {
        const int32_t nCount = static_cast<int32_t>(nFlags);
        put(&nCount, 4);
        if (nFlags)
            put(m_bbInherit.data(), nFlags);
    }
    _fwrite_nolock(buffer, 1, nBytes, fp);
    if (!bFlagsInline)
        WriteByteList(m_bbInherit, fp);
    WriteRecordVector(m_vCond, fp);
}

void cEdPaletteEntry::CopyConditions(const cEdPaletteEntry& src)
{
    CopyRecordList(m_vCond, src.m_vCond);
    m_cCondType = src.m_cCondType;
    m_bCondLatch = src.m_bCondLatch;
}

void cEdPaletteEntry::ValidateHead(int nListCount)
{
    // A negative list count is treated as an empty list. Unlike FindInheritSource, this resets the
    // index along with the source.
    if ((m_cInheritSrc == INHERIT_COMMON || m_cInheritSrc == INHERIT_STAGE) &&
        !IsListIndex(m_sInheritIndex, static_cast<size_t>(nListCount < 0 ? 0 : nListCount)))
    {
        m_cInheritSrc = INHERIT_NONE;
        m_sInheritIndex = 0;
    }
    for (cCond& cond : m_vCond)
        cond.Validate();
}
