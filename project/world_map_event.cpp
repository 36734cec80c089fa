/*
 * Stores the parts of the world map as versioned records: chip kinds, events and the pages of an
 * event. Each class registers the addresses of its fields, and that list drives reading, writing
 * and comparing. Before a record is read, the counts stored in the file are held against what the
 * class registers for the file's version, and a count too high marks the file damaged. An event
 * carries its pages outside the registered part, so it reads, writes and compares them in a step
 * of its own.
 */
#include "project/world_map_event.h"

#include "common/logs.h"
#include "project/record_lists.h"

#include <cstdint>

bool WorldMapCountsFit(FILE* fp, cRecord& record, const char* pszClass)
{
    // True here only means no new damage was found; the record reader deals with such a file
    // itself.
    if (fp == nullptr || IsRecordFileDamaged(fp))
        return true;
    // Registered for the file's version just to count, then for the current one again, so the
    // record leaves with its full member list. A page counts 10 numbers up to version 208, 11 up
    // to 757 and 14 after that.
    record.RegisterMembers(g_nReadVersion);
    const int nMembers = record.GetMemberCount();
    const int nStrings = record.GetStringCount();
    record.RegisterMembers(g_nCurrentVersion);

    const long nStart = std::ftell(fp);
    if (nStart < 0)
        return true;
    int32_t nStoredMembers = 0;
    int32_t nStoredStrings = 0;
    bool bFit = true;
    // A record starts with its member count, then 4 bytes for each member, then the string count.
    // The member count is checked before it is used to skip ahead, so the seek stays within the
    // known size. Fewer than registered is accepted.
    if (std::fread(&nStoredMembers, 4, 1, fp) == 1)
    {
        if (nStoredMembers < 0 || nStoredMembers > nMembers)
            bFit = false;
        else if (std::fseek(fp, 4L * nStoredMembers, SEEK_CUR) == 0 &&
                 std::fread(&nStoredStrings, 4, 1, fp) == 1 &&
                 (nStoredStrings < 0 || nStoredStrings > nStrings))
            bFit = false;
    }
    // Back to the record's start; the seek also clears an end-of-file seen while looking ahead.
    std::fseek(fp, nStart, SEEK_SET);
    if (bFit)
        return true;
    WriteReport("%s::Read : %d members and %d strings stored, %d and %d known at version %d", pszClass,
                nStoredMembers, nStoredStrings, nMembers, nStrings, g_nReadVersion);
    MarkRecordFileDamaged(fp);
    return false;
}

// cWorldMapChip

cWorldMapChip::cWorldMapChip()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cWorldMapChip::cWorldMapChip(const cWorldMapChip& src) : cRecord(src)
{
    // Registration takes addresses, so the copy has to list its own fields; the assignment then
    // brings the values over.
    Register(g_nCurrentVersion);
    *this = src;
}

bool cWorldMapChip::operator==(const cWorldMapChip& other) const
{
    return RecordsEqual(*this, other);
}

void cWorldMapChip::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddInt(&m_nReserved);
    AddInt(&m_bNoPass);
    AddInt(&m_nGraphic);
    AddString(&m_strReserved);
    AddString(&m_strName);
}

void cWorldMapChip::Read(FILE* fp)
{
    if (WorldMapCountsFit(fp, *this, "cWorldMapChip"))
        cRecord::Read(fp);
}

void cWorldMapChip::SetDefault()
{
    Clear();
}

// cWorldMapEventData

cWorldMapEventData::cWorldMapEventData()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cWorldMapEventData::cWorldMapEventData(const cWorldMapEventData& src) : cRecord(src)
{
    Register(g_nCurrentVersion);
    *this = src;
}

bool cWorldMapEventData::operator==(const cWorldMapEventData& other) const
{
    return RecordsEqual(*this, other);
}

void cWorldMapEventData::RegisterMembers(int nVersion)
{
    ClearMembers();
    AddInt(&m_nType);
    AddInt(&m_nGraphic);
    AddInt(&m_nWorldNo);
    AddInt(&m_bPassUncleared);
    AddInt(&m_bReplay);
    AddInt(&m_nGameClear);
    AddInt(&m_nCondWorld);
    AddInt(&m_nCondVar);
    AddInt(&m_nCondValue);
    AddInt(&m_nCondCmp);
    // The order here is the order in the file, and later fields join only for versions that have
    // them; registering one too early would shift what is read after it.
    if (nVersion > 208)
        AddInt(&m_nCondScore);
    if (nVersion > 757)
    {
        AddInt(&m_bVariation);
        AddInt(&m_nVarVar);
        AddInt(&m_nVarValue);
    }
    AddString(&m_strWorldName);
    AddString(&m_strStage);
}

void cWorldMapEventData::Read(FILE* fp)
{
    const int nVersion = g_nReadVersion;
    if (!WorldMapCountsFit(fp, *this, "cWorldMapEventData"))
        return;
    cRecord::Read(fp);
    // Such files hold no score condition, so the page gets none.
    if (nVersion <= 208)
        m_nCondScore = 0;
}

void cWorldMapEventData::SetDefault()
{
    Clear();
    // The variation's variable numbers begin at 1, so 0 would be outside their range.
    m_nVarVar = 1;
}

void cWorldMapEventData::Validate()
{
    auto KeepInRange = [](int& nValue, int nHigh)
    {
        // Out of range becomes 0, meaning none, rather than the nearest bound: world 1000 turns
        // into 0, while variable 1000 is still allowed and 1001 is not.
        if (nValue < 0 || nValue > nHigh)
            nValue = 0;
    };
    KeepInRange(m_nWorldNo, WORLDMAP_MAX_WORLD_NO);
    KeepInRange(m_nCondWorld, WORLDMAP_MAX_WORLD_NO);
    KeepInRange(m_nCondVar, WORLDMAP_MAX_COND_VAR);
}

// cWorldMapEvent

cWorldMapEvent::cWorldMapEvent()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cWorldMapEvent::cWorldMapEvent(const cWorldMapEvent& src) : cRecord(src)
{
    Register(g_nCurrentVersion);
    *this = src;
}

bool cWorldMapEvent::operator==(const cWorldMapEvent& other) const
{
    // The page list is not a registered member, so it is compared separately.
    return RecordsEqual(*this, other) && ListsEqual(m_cgPageList, other.m_cgPageList);
}

void cWorldMapEvent::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddInt(&m_nX);
    AddInt(&m_nY);
    AddString(&m_strName);
}

void cWorldMapEvent::Read(FILE* fp)
{
    // After a refusal the pages are not read either, as the file position is still at the start of
    // the record.
    if (!WorldMapCountsFit(fp, *this, "cWorldMapEvent"))
        return;
    cRecord::Read(fp);
    ReadRecordVector(m_cgPageList, fp);
    Validate();
}

void cWorldMapEvent::Write(FILE* fp)
{
    Validate();
    cRecord::Write(fp);
    WriteRecordVector(m_cgPageList, fp);
}

void cWorldMapEvent::SetDefault()
{
    Clear();
    // A new event begins with exactly one default page.
    m_cgPageList.assign(1, cWorldMapEventData());
}

void cWorldMapEvent::Validate()
{
    for (cWorldMapEventData& page : m_cgPageList)
        page.Validate();
}
