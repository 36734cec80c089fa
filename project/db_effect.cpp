/*
 * Implements two families of effect records. A bitmap effect has plain fields plus a list of
 * frames, which is copied, compared, read and written separately from the fields. Character and
 * screen effects share one base layout of kind, parameters and name, and differ in how Read
 * converts old files and in which parameter table SetKind uses. The conversions test
 * g_nReadVersion, so it must hold the file's version before Read is called.
 */
#include "project/db_effect.h"

#include "project/record_lists.h"
#include "vocab/effect_tables.h"

// ---- cEdEffectFrame ----

cEdEffectFrame::cEdEffectFrame()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cEdEffectFrame::cEdEffectFrame(const cEdEffectFrame& src)
    : cRecord(src), m_nFrame(src.m_nFrame), m_nTime(src.m_nTime)
{
    Register(g_nCurrentVersion);
}

cEdEffectFrame& cEdEffectFrame::operator=(const cEdEffectFrame& src)
{
    if (this != &src)
    {
        m_nFrame = src.m_nFrame;
        m_nTime = src.m_nTime;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cEdEffectFrame::operator==(const cEdEffectFrame& other) const
{
    return RecordsEqual(*this, other);
}

void cEdEffectFrame::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddInt(&m_nFrame);
    AddInt(&m_nTime);
}

void cEdEffectFrame::SetDefault()
{
    Clear();
    m_nTime = 1;
}

// ---- cEdEffect ----

cEdEffect::cEdEffect()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cEdEffect::cEdEffect(const cEdEffect& src)
    : cRecord(src), m_nNameFromFile(src.m_nNameFromFile), m_nWidth(src.m_nWidth), m_nHeight(src.m_nHeight),
      m_nAllowEnlarge(src.m_nAllowEnlarge), m_strName(src.m_strName), m_strPath(src.m_strPath),
      m_vFrame(src.m_vFrame)
{
    Register(g_nCurrentVersion);
}

cEdEffect& cEdEffect::operator=(const cEdEffect& src)
{
    if (this != &src)
    {
        m_nNameFromFile = src.m_nNameFromFile;
        m_nWidth = src.m_nWidth;
        m_nHeight = src.m_nHeight;
        m_nAllowEnlarge = src.m_nAllowEnlarge;
        m_strName = src.m_strName;
        m_strPath = src.m_strPath;
        CopyRecordList(m_vFrame, src.m_vFrame);
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cEdEffect::operator==(const cEdEffect& other) const
{
    return RecordsEqual(*this, other) && ListsEqual(m_vFrame, other.m_vFrame);
}

// Files of versions 151 and 152 do contain the flag, so it has to be registered for them even
// though Read then discards its value. A version 150 file starts with the width.
void cEdEffect::RegisterMembers(int nVersion)
{
    ClearMembers();
    if (nVersion >= 151)
        AddInt(&m_nNameFromFile);
    AddInt(&m_nWidth);
    AddInt(&m_nHeight);
    AddInt(&m_nAllowEnlarge);
    AddString(&m_strName);
    AddString(&m_strPath);
}

void cEdEffect::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadRecordVector(m_vFrame, fp);
    // The flag is kept from version 153 on; what files of versions 151 and 152 store is dropped.
    if (g_nReadVersion < 153)
        m_nNameFromFile = 0;
}

void cEdEffect::Write(FILE* fp)
{
    cRecord::Write(fp);
    WriteRecordVector(m_vFrame, fp);
}

void cEdEffect::SetDefault()
{
    Clear();
    m_nWidth = 32;
    m_nHeight = 32;
}

// ---- cEdParamEffect ----

cEdParamEffect::cEdParamEffect()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cEdParamEffect::cEdParamEffect(const cEdParamEffect& src) : cRecord(src)
{
    CopyData(src);
    Register(g_nCurrentVersion);
}

cEdParamEffect& cEdParamEffect::operator=(const cEdParamEffect& src)
{
    if (this != &src)
    {
        CopyData(src);
        Register(g_nCurrentVersion);
    }
    return *this;
}

// Shared by the copy constructor and the assignment. A field added to the record has to be added
// here as well as in RegisterMembers, or copies will lack it.
void cEdParamEffect::CopyData(const cEdParamEffect& src)
{
    m_nKind = src.m_nKind;
    for (int i = 0; i < EFFECT_PARAMS; ++i)
        m_nParam[i] = src.m_nParam[i];
    m_strName = src.m_strName;
}

bool cEdParamEffect::operator==(const cEdParamEffect& other) const
{
    if (!RecordsEqual(*this, other))
        return false;
    // Starts at 1 because RecordsEqual has already compared element 0. Two effects that differ
    // only in m_nParam[3] pass the first test and are told apart here.
    for (int i = 1; i < EFFECT_PARAMS; ++i)
        if (m_nParam[i] != other.m_nParam[i])
            return false;
    return true;
}

void cEdParamEffect::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddInt(&m_nKind);
    AddInt(m_nParam, EFFECT_PARAMS);
    AddString(&m_strName);
}

void cEdParamEffect::SetDefault()
{
    Clear();
    // Kind 0 means no effect, so a new entry starts with the first real kind.
    m_nKind = 1;
}

// Up to version 510 the wave and circle kinds had no roughness parameter; such files hold a value
// there that was never used, so it takes the roughness that those kinds had then.
static const int EFFECT_ROUGHNESS_FROM = 511;

void cEdCharaEffect::Read(FILE* fp)
{
    cRecord::Read(fp);
    if (g_nReadVersion < EFFECT_ROUGHNESS_FROM)
    {
        // The conversion runs after the base read because it depends on the kind just loaded. A
        // version 510 circle gets 2 in m_nParam[3] and keeps its other four parameters; a version
        // 511 circle is left as stored.
        if (m_nKind == 4 || m_nKind == 5) // wave, horizontal or vertical
            m_nParam[4] = 2;
        else if (m_nKind == 10) // circle
            m_nParam[3] = 2;
    }
}

void cEdScrEffect::Read(FILE* fp)
{
    cRecord::Read(fp);
    if (g_nReadVersion < EFFECT_ROUGHNESS_FROM)
    {
        // Kind numbers are not shared with character effects: the waves are 6 and 7 here but 4 and
        // 5 there. The two screen waves also differ from each other, with 8 for horizontal and 10
        // for vertical.
        if (m_nKind == 6) // wave, horizontal
            m_nParam[4] = 8;
        else if (m_nKind == 7) // wave, vertical
            m_nParam[4] = 10;
        else if (m_nKind == 10) // circle
            m_nParam[3] = 8;
    }
}

// Replaces all five parameters, even when the kind stays the same, so values of the caller's own
// must be set afterwards. The name is not touched.
void cEdCharaEffect::SetKind(int nKind)
{
    m_nKind = nKind;
    for (int i = 0; i < EFFECT_PARAMS; ++i)
        m_nParam[i] = CharaEffectParam(nKind, i).m_nDefault;
}

void cEdScrEffect::SetKind(int nKind)
{
    m_nKind = nKind;
    for (int i = 0; i < EFFECT_PARAMS; ++i)
        m_nParam[i] = ScrEffectParam(nKind, i).m_nDefault;
}
