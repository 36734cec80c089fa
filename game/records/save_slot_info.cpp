/*
 * Sets up, copies and fills the entry of one save slot and builds the list of unused ones;
 * constructors and assignment register the entry's own members at the current version.
 */
#include "game/records/save_slot_info.h"

#include "game/records/save_record.h"

#include <cstring>

cSaveSlotInfo::cSaveSlotInfo()
{
    // The save time is not among the registered members, so it is zeroed here by itself.
    std::memset(&m_stSaveTime, 0, sizeof(m_stSaveTime));
    Register(g_nCurrentVersion);
    Clear();
}

cSaveSlotInfo::cSaveSlotInfo(const cSaveSlotInfo& src)
    : cRecord(src), m_nUsed(src.m_nUsed), m_stSaveTime(src.m_stSaveTime)
{
    // Registration takes member addresses, so a copy has to register its own.
    Register(g_nCurrentVersion);
}

cSaveSlotInfo& cSaveSlotInfo::operator=(const cSaveSlotInfo& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        m_nUsed = src.m_nUsed;
        m_stSaveTime = src.m_stSaveTime;
        Register(g_nCurrentVersion);
    }
    return *this;
}

void cSaveSlotInfo::RegisterMembers(int)
{
    ClearMembers();
    AddInt(&m_nUsed);
}

void cSaveSlotInfo::SetFrom(const cSaveRecord& record)
{
    m_nUsed = 1;
    m_stSaveTime = record.m_stSaveTime;
}

cVector<cSaveSlotInfo> MakeSaveSlotList()
{
    const cSaveSlotInfo def;
    return cVector<cSaveSlotInfo>(static_cast<size_t>(cSaveSlotInfo::kSlotCount), def);
}
