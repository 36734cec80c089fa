// The index of the story save slots: for each of the 99 slots whether its file exists and when it was
// saved, so that the slot screens can list them without keeping 99 progress records.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"

#include <windows.h>

class cSaveRecord;

class cSaveSlotInfo : public cRecord
{
public:
    static constexpr int kSlotCount = 99;

    int m_nUsed;
    SYSTEMTIME m_stSaveTime; // meaningful only while used

    cSaveSlotInfo();
    cSaveSlotInfo(const cSaveSlotInfo& src);
    cSaveSlotInfo& operator=(const cSaveSlotInfo& src);

    void RegisterMembers(int nVersion) override;

    // The slot holds this record: used, with its save time.
    void SetFrom(const cSaveRecord& record);
};

// 99 entries, none used.
cVector<cSaveSlotInfo> MakeSaveSlotList();
