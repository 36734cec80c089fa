/*
 * Implements the sword stroke, a record with a list of positions, and the special character
 * bitmap, a record without a list. RegisterMembers decides which plain fields a file of a given
 * version holds, and the base class reads, writes and compares by that list. The positions are
 * handled separately, after the fields in both Read and Write. Read tests g_nReadVersion, which
 * must hold the file's version by then.
 */
#include "project/db_sword.h"

#include "project/record_lists.h"

// Indexed by SWORDDIR_*, so the order must match that enum: index 1 is SWORDDIR_BACK, "後". The
// empty text sits at index SWORDDIR_COUNT.
const char* const g_strSwordDirName[SWORDDIR_COUNT + 1] = {"前", "後", "上", "下", ""};

// The name-from-file flag is kept from version 153 on; the value that files of versions 151 and 152
// store is dropped.
static const int NAME_FROM_FILE_TRUSTED = 153;

// ---- cEdSwordPos ----

cEdSwordPos::cEdSwordPos()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cEdSwordPos::cEdSwordPos(const cEdSwordPos& src) : cRecord(src)
{
    CopyData(src);
    Register(g_nCurrentVersion);
}

cEdSwordPos& cEdSwordPos::operator=(const cEdSwordPos& src)
{
    if (this != &src)
    {
        CopyData(src);
        Register(g_nCurrentVersion);
    }
    return *this;
}

// Used by both the copy constructor and the assignment. A new field needs a line here and one in
// RegisterMembers; missing here, it would be lost whenever a position is copied.
void cEdSwordPos::CopyData(const cEdSwordPos& src)
{
    m_nOffsetX = src.m_nOffsetX;
    m_nOffsetY = src.m_nOffsetY;
    m_nMirrorX = src.m_nMirrorX;
    m_nMirrorY = src.m_nMirrorY;
    m_nDirection = src.m_nDirection;
    m_nSrcX = src.m_nSrcX;
    m_nSrcY = src.m_nSrcY;
    m_nWidth = src.m_nWidth;
    m_nHeight = src.m_nHeight;
    m_nTime = src.m_nTime;
}

bool cEdSwordPos::operator==(const cEdSwordPos& other) const
{
    return RecordsEqual(*this, other);
}

void cEdSwordPos::RegisterMembers(int nVersion)
{
    ClearMembers();
    AddInt(&m_nOffsetX);
    AddInt(&m_nOffsetY);
    // The mirror pair sits between the offsets and the direction, so a version 137 position has
    // eight integers and a version 138 position has ten.
    if (nVersion >= 138)
    {
        AddInt(&m_nMirrorX);
        AddInt(&m_nMirrorY);
    }
    AddInt(&m_nDirection);
    AddInt(&m_nSrcX);
    AddInt(&m_nSrcY);
    AddInt(&m_nWidth);
    AddInt(&m_nHeight);
    AddInt(&m_nTime);
}

void cEdSwordPos::SetDefault()
{
    Clear();
    // Offset X is mirrored by default, so a new position changes sides when the character turns
    // round; offset Y is not.
    m_nMirrorX = 1;
}

// ---- cEdSwordType ----

cEdSwordType::cEdSwordType()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cEdSwordType::cEdSwordType(const cEdSwordType& src)
    : cRecord(src), m_nNameFromFile(src.m_nNameFromFile), m_strName(src.m_strName),
      m_strLeftBmp(src.m_strLeftBmp), m_strRightBmp(src.m_strRightBmp), m_vPos(src.m_vPos)
{
    Register(g_nCurrentVersion);
}

cEdSwordType& cEdSwordType::operator=(const cEdSwordType& src)
{
    if (this != &src)
    {
        m_nNameFromFile = src.m_nNameFromFile;
        m_strName = src.m_strName;
        m_strLeftBmp = src.m_strLeftBmp;
        m_strRightBmp = src.m_strRightBmp;
        CopyRecordList(m_vPos, src.m_vPos);
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cEdSwordType::operator==(const cEdSwordType& other) const
{
    return RecordsEqual(*this, other) && ListsEqual(m_vPos, other.m_vPos);
}

void cEdSwordType::RegisterMembers(int nVersion)
{
    ClearMembers();
    if (nVersion >= 151)
        AddInt(&m_nNameFromFile);
    AddString(&m_strName);
    AddString(&m_strLeftBmp);
    AddString(&m_strRightBmp);
}

void cEdSwordType::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadRecordVector(m_vPos, fp);
    // This must follow the base read, which would otherwise put the stored flag back.
    if (g_nReadVersion < NAME_FROM_FILE_TRUSTED)
        m_nNameFromFile = 0;
}

void cEdSwordType::Write(FILE* fp)
{
    cRecord::Write(fp);
    WriteRecordVector(m_vPos, fp);
}

void cEdSwordType::SetDefault()
{
    Clear();
    m_vPos.clear();
    m_vPos.push_back(cEdSwordPos());
    // The defaults of a position set no display time, so the first position of a new stroke is
    // given a tenth of a second here.
    m_vPos.At(0).m_nTime = 1;
}

// ---- cEdBmpCharaExc ----

cEdBmpCharaExc::cEdBmpCharaExc()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cEdBmpCharaExc::cEdBmpCharaExc(const cEdBmpCharaExc& src)
    : cRecord(src), m_nNameFromFile(src.m_nNameFromFile), m_nGiant(src.m_nGiant),
      m_nGiantSize(src.m_nGiantSize), m_strName(src.m_strName), m_strPath(src.m_strPath)
{
    Register(g_nCurrentVersion);
}

cEdBmpCharaExc& cEdBmpCharaExc::operator=(const cEdBmpCharaExc& src)
{
    if (this != &src)
    {
        m_nNameFromFile = src.m_nNameFromFile;
        m_nGiant = src.m_nGiant;
        m_nGiantSize = src.m_nGiantSize;
        m_strName = src.m_strName;
        m_strPath = src.m_strPath;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cEdBmpCharaExc::operator==(const cEdBmpCharaExc& other) const
{
    return RecordsEqual(*this, other);
}

void cEdBmpCharaExc::RegisterMembers(int nVersion)
{
    ClearMembers();
    // The flag starts at 152 in this record, one version later than in the sword type. A version
    // 152 file therefore has it but Read drops it, a version 160 file keeps it and has no giant
    // fields, and from 172 on all three are present.
    if (nVersion >= 152)
        AddInt(&m_nNameFromFile);
    if (nVersion >= 172)
    {
        AddInt(&m_nGiant);
        AddInt(&m_nGiantSize);
    }
    AddString(&m_strName);
    AddString(&m_strPath);
}

void cEdBmpCharaExc::Read(FILE* fp)
{
    cRecord::Read(fp);
    if (g_nReadVersion < NAME_FROM_FILE_TRUSTED)
        m_nNameFromFile = 0;
}

void cEdBmpCharaExc::SetDefault()
{
    Clear();
    // 2 is the smallest valid side, so the size is already in range when the giant flag is
    // switched on.
    m_nGiantSize = 2;
}
