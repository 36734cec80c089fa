/*
 * Builds, copies, compares, loads and saves three nested records: a set holds animations, and an
 * animation holds frames. RegisterMembers lists a record's plain fields for a given file version,
 * and the base class works from that list. The nested lists stay outside it, so assignment,
 * comparison, Read and Write handle them in a step of their own. Read and Write both take the
 * fields first and the nested list second, and must stay in step.
 */
#include "project/db_anime.h"

#include "project/record_lists.h"

// ---- cEdAnimeFrame ----

cEdAnimeFrame::cEdAnimeFrame()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

// The member list is built from addresses, so the copy registers again to point at its own fields
// instead of the source's.
cEdAnimeFrame::cEdAnimeFrame(const cEdAnimeFrame& src)
    : cRecord(src), m_nFrame(src.m_nFrame), m_nTime(src.m_nTime), m_nRunCmd(src.m_nRunCmd)
{
    Register(g_nCurrentVersion);
}

cEdAnimeFrame& cEdAnimeFrame::operator=(const cEdAnimeFrame& src)
{
    if (this != &src)
    {
        m_nFrame = src.m_nFrame;
        m_nTime = src.m_nTime;
        m_nRunCmd = src.m_nRunCmd;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cEdAnimeFrame::operator==(const cEdAnimeFrame& other) const
{
    return RecordsEqual(*this, other);
}

void cEdAnimeFrame::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddInt(&m_nFrame);
    AddInt(&m_nTime);
    AddInt(&m_nRunCmd);
}

void cEdAnimeFrame::SetDefault()
{
    Clear();
    m_nTime = 1;
}

// ---- cEdAnime ----

cEdAnime::cEdAnime()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cEdAnime::cEdAnime(const cEdAnime& src)
    : cRecord(src), m_sSampleNo(src.m_sSampleNo), m_cSampleKind(src.m_cSampleKind),
      m_sSampleStart(src.m_sSampleStart), m_strName(src.m_strName), m_vFrame(src.m_vFrame)
{
    Register(g_nCurrentVersion);
}

cEdAnime& cEdAnime::operator=(const cEdAnime& src)
{
    if (this != &src)
    {
        m_sSampleNo = src.m_sSampleNo;
        m_cSampleKind = src.m_cSampleKind;
        m_sSampleStart = src.m_sSampleStart;
        m_strName = src.m_strName;
        CopyRecordList(m_vFrame, src.m_vFrame);
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cEdAnime::operator==(const cEdAnime& other) const
{
    return RecordsEqual(*this, other) && ListsEqual(m_vFrame, other.m_vFrame);
}

// In a version 54 file the name is the sole field; from 55 on the three sample fields come before
// it.
void cEdAnime::RegisterMembers(int nVersion)
{
    ClearMembers();
    // The preview sample arrived in version 55; older animations keep the default sample.
    if (nVersion >= 55)
    {
        AddShort(&m_sSampleNo);
        AddByte(&m_cSampleKind);
        AddShort(&m_sSampleStart);
    }
    AddString(&m_strName);
}

void cEdAnime::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadRecordVector(m_vFrame, fp);
}

void cEdAnime::Write(FILE* fp)
{
    cRecord::Write(fp);
    WriteRecordVector(m_vFrame, fp);
}

// Emptying the list before adding the new frame means that an animation with ten frames ends up
// with one, shown for a time of 1.
void cEdAnime::SetDefault()
{
    Clear();
    m_cSampleKind = 1;
    m_vFrame.clear();
    m_vFrame.push_back(cEdAnimeFrame());
}

// ---- cEdAnimeSet ----

namespace
{
// Indexed by ANIMESET_*, so the order must follow that enum; both SetDefault and the conversion in
// Read take names from here.
const char* const g_lpszAnimeStateName[ANIMESET_STATES] = {"立ち", "立ち移動", "飛行", "飛行移動"};
}

cEdAnimeSet::cEdAnimeSet()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cEdAnimeSet::cEdAnimeSet(const cEdAnimeSet& src)
    : cRecord(src), m_nInvincibleOffset(src.m_nInvincibleOffset), m_nBlockOffset(src.m_nBlockOffset),
      m_nFlyOffset(src.m_nFlyOffset), m_strName(src.m_strName), m_vAnime(src.m_vAnime)
{
    Register(g_nCurrentVersion);
}

cEdAnimeSet& cEdAnimeSet::operator=(const cEdAnimeSet& src)
{
    if (this != &src)
    {
        m_nInvincibleOffset = src.m_nInvincibleOffset;
        m_nBlockOffset = src.m_nBlockOffset;
        m_nFlyOffset = src.m_nFlyOffset;
        m_strName = src.m_strName;
        CopyRecordList(m_vAnime, src.m_vAnime);
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cEdAnimeSet::operator==(const cEdAnimeSet& other) const
{
    return RecordsEqual(*this, other) && ListsEqual(m_vAnime, other.m_vAnime);
}

void cEdAnimeSet::RegisterMembers(int nVersion)
{
    ClearMembers();
    AddInt(&m_nInvincibleOffset);
    AddInt(&m_nBlockOffset);
    if (nVersion >= 119)
        AddInt(&m_nFlyOffset);
    AddString(&m_strName);
}

void cEdAnimeSet::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadRecordVector(m_vAnime, fp);

    // Characters take the states by position: older sets are brought to exactly four, and before 128
    // the two flying states get their standard names.
    if (g_nReadVersion < 119)
        ResizeList(m_vAnime, ANIMESET_STATES);
    // A version 100 set has already been resized above, while a version 120 set is resized here.
    // The resize must precede the naming, since a shorter list has no entries 2 and 3. Names that
    // the file gave the two flying states are overwritten; the two ground states keep theirs.
    if (g_nReadVersion < 128)
    {
        ResizeList(m_vAnime, ANIMESET_STATES);
        m_vAnime.At(ANIMESET_FLY).m_strName = g_lpszAnimeStateName[ANIMESET_FLY];
        m_vAnime.At(ANIMESET_FLYMOVE).m_strName = g_lpszAnimeStateName[ANIMESET_FLYMOVE];
    }
}

void cEdAnimeSet::Write(FILE* fp)
{
    cRecord::Write(fp);
    WriteRecordVector(m_vAnime, fp);
}

void cEdAnimeSet::SetDefault()
{
    Clear();
    m_nInvincibleOffset = 4;
    m_nBlockOffset = 8;
    m_vAnime.clear();
    // The list is cleared first so that all four animations are new; a resize alone would keep
    // existing ones with their frames.
    m_vAnime.resize(ANIMESET_STATES);
    for (int i = 0; i < ANIMESET_STATES; ++i)
        m_vAnime.At(i).m_strName = g_lpszAnimeStateName[i];
}
