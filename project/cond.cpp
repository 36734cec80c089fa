#include "project/cond.h"

#include "project/record_lists.h"

// ---- cCond ----

cCond::cCond()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cCond::cCond(const cCond& src)
    : cRecord(src), m_cKind(src.m_cKind), m_cLeftKind(src.m_cLeftKind), m_cLeftVarKind(src.m_cLeftVarKind),
      m_cLeftObject(src.m_cLeftObject), m_cLeftStatus(src.m_cLeftStatus), m_sLeftVar(src.m_sLeftVar),
      m_cRightKind(src.m_cRightKind), m_nValue(src.m_nValue), m_nRandMin(src.m_nRandMin),
      m_nRandMax(src.m_nRandMax), m_cRightObject(src.m_cRightObject), m_cRightStatus(src.m_cRightStatus),
      m_cRightVarKind(src.m_cRightVarKind), m_sRightVar(src.m_sRightVar), m_cCompare(src.m_cCompare),
      m_bPercent(src.m_bPercent), m_cDistType(src.m_cDistType)
{
    Register(g_nCurrentVersion);
}

cCond& cCond::operator=(const cCond& src)
{
    if (this != &src)
    {
        m_cKind = src.m_cKind;
        m_cLeftKind = src.m_cLeftKind;
        m_cLeftVarKind = src.m_cLeftVarKind;
        m_cLeftObject = src.m_cLeftObject;
        m_cLeftStatus = src.m_cLeftStatus;
        m_sLeftVar = src.m_sLeftVar;
        m_cRightKind = src.m_cRightKind;
        m_nValue = src.m_nValue;
        m_nRandMin = src.m_nRandMin;
        m_nRandMax = src.m_nRandMax;
        m_cRightObject = src.m_cRightObject;
        m_cRightStatus = src.m_cRightStatus;
        m_cRightVarKind = src.m_cRightVarKind;
        m_sRightVar = src.m_sRightVar;
        m_cCompare = src.m_cCompare;
        m_bPercent = src.m_bPercent;
        m_cDistType = src.m_cDistType;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cCond::operator==(const cCond& other) const
{
    return RecordsEqual(*this, other);
}

void cCond::RegisterMembers(int nVersion)
{
    ClearMembers();
    if (nVersion >= 110)
    {
        AddByte(&m_cKind);
        AddInt(&m_nValue);
        AddInt(&m_nRandMin);
        AddInt(&m_nRandMax);
        AddByte(&m_cLeftObject);
        AddByte(&m_cLeftStatus);
        AddByte(&m_cLeftKind);
        AddByte(&m_cLeftVarKind);
        AddShort(&m_sLeftVar);
        AddByte(&m_cRightKind);
        AddByte(&m_cRightObject);
        AddByte(&m_cRightStatus);
        AddByte(&m_cRightVarKind);
        AddShort(&m_sRightVar);
        AddByte(&m_cCompare);
        AddByte(&m_bPercent);
        AddByte(&m_cDistType);
        return;
    }
    // Before 110 a condition held two 16-bit operands that no longer mean anything; they are read
    // and thrown away, and the operands of today keep their defaults.
    AddByte(&m_cKind);
    AddInt(&m_nValue);
    AddShort(&g_shDiscard);
    AddShort(&g_shDiscard);
    AddByte(&m_cCompare);
    if (nVersion >= 43)
        AddByte(&m_bPercent);
    AddByte(&m_cDistType);
}

void cCond::Read(FILE* fp)
{
    cRecord::Read(fp);
    if (g_nReadVersion < 779)
        MigrateOldVersion(g_nReadVersion);
    Validate();
}

void cCond::Write(FILE* fp)
{
    Validate();
    cRecord::Write(fp);
}

void cCond::SetDefault()
{
    Clear();
}

// Kinds, statuses and objects were renumbered as they grew; each step brings a condition of an older
// file to the numbering of the next, so the order matters.
void cCond::MigrateOldVersion(int nVersion)
{
    if (nVersion < 160 && m_cKind > 4)
        m_cKind += 2;
    if (nVersion <= 160 && m_cKind == COND_STATUS3 && m_cLeftStatus == 2)
    {
        // The predicate "ブロックに乗っている" was stored with its sense reversed.
        if (m_cCompare == 0)
            m_cCompare = 1;
        else if (m_cCompare == 1)
            m_cCompare = 0;
    }
    // Two character statuses were inserted (before 168 after status 9, before 203 after status 4);
    // object 2 was the system then, whose statuses did not move.
    const int anInsertedAfter[2] = {9, 4};
    const int anBelow[2] = {168, 203};
    for (int i = 0; i < 2; ++i)
    {
        if (nVersion >= anBelow[i] || m_cKind != COND_STATUS)
            continue;
        if (m_cLeftKind == 0 && m_cLeftObject != 2 && m_cLeftStatus > anInsertedAfter[i])
            ++m_cLeftStatus;
        if (m_cRightKind == 2 && m_cRightObject != 2 && m_cRightStatus > anInsertedAfter[i])
            ++m_cRightStatus;
    }
    if (nVersion < 210 && m_cKind == COND_STATUS2 && m_cLeftObject != 2 && m_cLeftStatus >= 6)
        ++m_cLeftStatus;
    if (nVersion <= 656 && m_cKind == COND_DISTANCE)
        m_cLeftObject = 0;
    if (nVersion < 745 && m_cKind == COND_DISTANCE)
        m_cLeftKind = 0;
    if (nVersion < 746 && m_cKind == COND_DISTANCE)
    {
        m_cRightKind = 1;
        m_cRightObject = 1;
    }
    // Targets 2 to 4 arrived in 767 between target 1 and the system.
    if (nVersion <= 766 && (m_cKind == COND_STATUS || m_cKind == COND_STATUS2))
    {
        if (m_cLeftObject > 1)
            m_cLeftObject += 3;
        if (m_cRightObject > 1)
            m_cRightObject += 3;
    }
}

// ---- cCondList ----

cCondList::cCondList()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cCondList::cCondList(const cCondList& src)
    : cRecord(src), m_bEnabled(src.m_bEnabled), m_cJudge(src.m_cJudge), m_vCond(src.m_vCond)
{
    Register(g_nCurrentVersion);
}

cCondList& cCondList::operator=(const cCondList& src)
{
    if (this != &src)
    {
        m_bEnabled = src.m_bEnabled;
        m_cJudge = src.m_cJudge;
        CopyRecordList(m_vCond, src.m_vCond);
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cCondList::operator==(const cCondList& other) const
{
    return RecordsEqual(*this, other) && ListsEqual(m_vCond, other.m_vCond);
}

void cCondList::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddByte(&m_bEnabled);
    AddByte(&m_cJudge);
}

void cCondList::Read(FILE* fp)
{
    cRecord::Read(fp);
    // Versions 764 and 765 stored the two flags of a command's condition list but no conditions.
    if (g_nReadVersion >= 766)
        ReadRecordVector(m_vCond, fp);
    Validate();
}

void cCondList::Write(FILE* fp)
{
    Validate();
    cRecord::Write(fp);
    WriteRecordVector(m_vCond, fp);
}

void cCondList::SetDefault()
{
    Clear();
    m_vCond.clear();
}
