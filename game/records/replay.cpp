/*
 * Builds, plays back and stores two independent run-length streams of input words. Recording only
 * touches the ends of the lists, while playback moves a position and a frame count for each
 * stream. Each value list must stay as long as its run list, because playback checks its position
 * against the values alone. A full copy takes the playback state along, so Rewind is needed before
 * playing such a copy from the start.
 */
#include "game/records/replay.h"

#include "project/record_lists.h"

#include <climits>

namespace
{

void RecordWord(cVector<WORD>& vwWord, cVector<int>& vnRun, WORD wWord)
{
    // A run stops at the largest count a file can hold; the next frame starts a run of its own.
    if (!vwWord.empty() && vwWord.back() == wWord && !vnRun.empty() && vnRun.back() < INT_MAX)
    {
        // The words 5, 5, 5, 8 end up as the values 5, 8 with the runs 3, 1.
        ++vnRun.back();
        return;
    }
    vwWord.push_back(wWord);
    vnRun.push_back(1);
}

// nCount holds the frames already given from the current run: for a run of 3 it goes 1, 2, then
// back to 0 as nPos moves on, so the word is returned three times.
WORD PlayWord(const cVector<WORD>& vwWord, const cVector<int>& vnRun, int& nPos, int& nCount)
{
    const WORD wWord = vwWord.At(nPos);
    // A run of 0 or less, which no writer stores, lasts one frame rather than for ever.
    if (++nCount >= vnRun.At(nPos))
    {
        nCount = 0;
        ++nPos;
    }
    return wWord;
}

void ReadWordList(cVector<WORD>& vwWord, FILE* fp)
{
    // Cleared first, so that a count that cannot be read leaves an empty list.
    vwWord.clear();
    int nCount = 0;
    if (!ReadRecordCount(fp, nCount, static_cast<int>(sizeof(WORD))))
        return;
    vwWord.resize(static_cast<size_t>(nCount));
    if (nCount > 0 && std::fread(vwWord.data(), sizeof(WORD), vwWord.size(), fp) != vwWord.size())
        MarkRecordFileDamaged(fp);
}

void WriteWordList(const cVector<WORD>& vwWord, FILE* fp)
{
    WriteRecordCount(fp, vwWord.Count());
    if (!vwWord.empty())
        std::fwrite(vwWord.data(), sizeof(WORD), vwWord.size(), fp);
}

} // namespace

cReplay::cReplay()
{
    // Reset leaves the seed to Clear, so the seed has to be registered beforehand.
    Register(g_nCurrentVersion);
    Reset();
}

cReplay::cReplay(const cReplay& src)
    : cRecord(src), m_vwWord1(src.m_vwWord1), m_vwWord2(src.m_vwWord2), m_vnRun1(src.m_vnRun1),
      m_vnRun2(src.m_vnRun2), m_nSeed(src.m_nSeed), m_nPos1(src.m_nPos1), m_nPos2(src.m_nPos2),
      m_nCount1(src.m_nCount1), m_nCount2(src.m_nCount2)
{
    // Registration takes the address of a member, so the copy registers its own seed.
    Register(g_nCurrentVersion);
}

cReplay& cReplay::operator=(const cReplay& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        Assign(src);
        m_nPos1 = src.m_nPos1;
        m_nPos2 = src.m_nPos2;
        m_nCount1 = src.m_nCount1;
        m_nCount2 = src.m_nCount2;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cReplay::operator==(const cReplay& other) const
{
    // The playback state is left out: a half-played replay equals a rewound one.
    return m_nSeed == other.m_nSeed && m_vwWord1 == other.m_vwWord1 && m_vwWord2 == other.m_vwWord2 &&
           m_vnRun1 == other.m_vnRun1 && m_vnRun2 == other.m_vnRun2;
}

void cReplay::RegisterMembers(int)
{
    ClearMembers();
    AddInt(&m_nSeed);
}

void cReplay::Reset()
{
    Clear();
    m_vwWord1.clear();
    m_vwWord2.clear();
    m_vnRun1.clear();
    m_vnRun2.clear();
    Rewind();
}

void cReplay::Rewind()
{
    m_nPos1 = 0;
    m_nPos2 = 0;
    m_nCount1 = 0;
    m_nCount2 = 0;
}

void cReplay::Record(WORD wWord1, WORD wWord2)
{
    RecordWord(m_vwWord1, m_vnRun1, wWord1);
    RecordWord(m_vwWord2, m_vnRun2, wWord2);
}

int cReplay::Play(WORD& wWord1, WORD& wWord2)
{
    // Both streams are checked before either advances, so the end never gives half a frame and the
    // caller's words stay as they were.
    if (m_nPos1 < 0 || m_nPos1 >= m_vwWord1.Count() || m_nPos2 < 0 || m_nPos2 >= m_vwWord2.Count())
        return 1;
    wWord1 = PlayWord(m_vwWord1, m_vnRun1, m_nPos1, m_nCount1);
    wWord2 = PlayWord(m_vwWord2, m_vnRun2, m_nPos2, m_nCount2);
    return 0;
}

void cReplay::Assign(const cReplay& src)
{
    if (this == &src)
        return;
    m_vwWord1 = src.m_vwWord1;
    m_vwWord2 = src.m_vwWord2;
    m_vnRun1 = src.m_vnRun1;
    m_vnRun2 = src.m_vnRun2;
    m_nSeed = src.m_nSeed;
}

void cReplay::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadWordList(m_vwWord1, fp);
    ReadWordList(m_vwWord2, fp);
    ReadIntList(m_vnRun1, fp);
    ReadIntList(m_vnRun2, fp);
    // A value without its run (or the other way round) cannot be played: the file is damaged.
    if (!IsRecordFileDamaged(fp) &&
        (m_vwWord1.size() != m_vnRun1.size() || m_vwWord2.size() != m_vnRun2.size()))
        MarkRecordFileDamaged(fp);
    // Also catches damage met in the reads above, which may have left some lists filled.
    if (IsRecordFileDamaged(fp))
        Reset();
    Rewind();
}

void cReplay::Write(FILE* fp)
{
    cRecord::Write(fp);
    WriteWordList(m_vwWord1, fp);
    WriteWordList(m_vwWord2, fp);
    WriteIntList(m_vnRun1, fp);
    WriteIntList(m_vnRun2, fp);
}
