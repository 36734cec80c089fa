/*
 * Lists, for three small stage records, the fields that are stored and their order, by handing the
 * address of each to the record base. The order of the Add calls is the file's order, and the
 * version decides which fields take part. Constructors register the object's own fields for the
 * current version; assignment copies values alone, since the addresses stay the same.
 */
#include "project/stage_parts.h"

#include <cstring>

// cStageSubRec

cStageSubRec::cStageSubRec()
{
    Register(g_nCurrentVersion);
    SetAll(0, 0);
}

cStageSubRec::cStageSubRec(const cStageSubRec& src) : cRecord(src)
{
    *this = src;
    // The member list holds addresses, so the copy registers its own fields rather than relying on
    // a list that names the source's.
    Register(g_nCurrentVersion);
}

cStageSubRec& cStageSubRec::operator=(const cStageSubRec& src)
{
    std::memcpy(m_nOn, src.m_nOn, sizeof(m_nOn));
    std::memcpy(m_nMargin, src.m_nMargin, sizeof(m_nMargin));
    return *this;
}

void cStageSubRec::RegisterMembers(int nVersion)
{
    ClearMembers();
    AddInt(&m_nOn[SIDE_LEFT]);
    // A record before 125 holds five integers, the left flag and four margins; from 125 it holds
    // eight.
    if (nVersion >= 125)
    {
        AddInt(&m_nOn[SIDE_RIGHT]);
        AddInt(&m_nOn[SIDE_TOP]);
        AddInt(&m_nOn[SIDE_BOTTOM]);
    }
    for (int& nMargin : m_nMargin)
        AddInt(&nMargin);
}

void cStageSubRec::SetAll(int nOn, int nMargin)
{
    for (int i = 0; i < SIDE_COUNT; ++i)
    {
        m_nOn[i] = nOn;
        m_nMargin[i] = nMargin;
    }
}

// cScrollLayer

cScrollLayer::cScrollLayer()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cScrollLayer::cScrollLayer(const cScrollLayer& src) : cRecord(src)
{
    *this = src;
    Register(g_nCurrentVersion);
}

// A new field needs a line here, in the comparison and in RegisterMembers, or copies lose it.
cScrollLayer& cScrollLayer::operator=(const cScrollLayer& src)
{
    m_nShowAtStart = src.m_nShowAtStart;
    m_nColorOnly = src.m_nColorOnly;
    m_nColor = src.m_nColor;
    m_nFront = src.m_nFront;
    m_dSpeedX = src.m_dSpeedX;
    m_dSpeedY = src.m_dSpeedY;
    m_nAutoScrollX = src.m_nAutoScrollX;
    m_nAutoScrollY = src.m_nAutoScrollY;
    m_strPicture = src.m_strPicture;
    m_dExtra[0] = src.m_dExtra[0];
    m_dExtra[1] = src.m_dExtra[1];
    return *this;
}

bool cScrollLayer::operator==(const cScrollLayer& other) const
{
    return m_nShowAtStart == other.m_nShowAtStart && m_nColorOnly == other.m_nColorOnly &&
           m_nColor == other.m_nColor && m_nFront == other.m_nFront && m_dSpeedX == other.m_dSpeedX &&
           m_dSpeedY == other.m_dSpeedY && m_nAutoScrollX == other.m_nAutoScrollX &&
           m_nAutoScrollY == other.m_nAutoScrollY && m_strPicture == other.m_strPicture &&
           m_dExtra[0] == other.m_dExtra[0] && m_dExtra[1] == other.m_dExtra[1];
}

void cScrollLayer::RegisterMembers(int nVersion)
{
    ClearMembers();
    if (nVersion >= 62)
        AddInt(&m_nShowAtStart);
    AddInt(&m_nColorOnly);
    AddInt(&m_nColor);
    AddInt(&m_nFront);
    if (nVersion >= 61)
    {
        AddDouble(&m_dSpeedX);
        AddDouble(&m_dSpeedY);
        AddInt(&m_nAutoScrollX);
        AddInt(&m_nAutoScrollY);
    }
    else
    {
        // The speeds were integers once; their values mean nothing today.
        AddInt(&g_nDiscard);
        AddInt(&g_nDiscard);
    }
    AddString(&m_strPicture);
    if (nVersion >= 62)
        AddDouble(m_dExtra, 2);
    else if (nVersion == 61)
    {
        // Version 61 has two integers where later ones have two doubles; they are read into a
        // throwaway so that the next record starts at the right byte.
        AddInt(&g_nDiscard);
        AddInt(&g_nDiscard);
    }
}

void cScrollLayer::SetDefault()
{
    Clear();
    m_nShowAtStart = 1;
    m_nColor = 16;
    m_dSpeedX = 0.1;
    m_dSpeedY = 0.1;
}

// cVarName

cVarName::cVarName()
{
    Register(g_nCurrentVersion);
}

cVarName::cVarName(const cVarName& src) : cRecord(src), m_strName(src.m_strName)
{
    Register(g_nCurrentVersion);
}

cVarName& cVarName::operator=(const cVarName& src)
{
    m_strName = src.m_strName;
    return *this;
}

// The same single string for every version. WriteVarNames and TakeBufferedName handle this shape
// by hand: "abc" is 0, 1, 4 and four text bytes, 16 in all. Another member here must be matched
// there.
void cVarName::RegisterMembers(int)
{
    ClearMembers();
    AddString(&m_strName);
}
