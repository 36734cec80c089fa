// The boot record, "user_data\Boot.dat": the drawing implementation the player chose in the start
// dialog and whether to ask again at the next start.
#pragma once

#include "common/record.h"

#include <cstdint>

inline constexpr char kBootRecordPath[] = "user_data\\Boot.dat";

class cBootRecord : public cRecord
{
public:
    int32_t m_nMode;       // 1 Direct3D, 0 DirectDraw; any other stored value is kept as it is
    int32_t m_bSkipDialog; // 1: start without the dialog

    cBootRecord();
    cBootRecord(const cBootRecord& src);
    cBootRecord& operator=(const cBootRecord& src);

    void RegisterMembers(int nVersion) override;
    void SetDefault();
};

extern cBootRecord g_BootRecord;

// Takes the file's two values only when the file holds the whole record as the game writes it (the
// version word, a member count of 2, both members and a string count of 0): a missing, short or
// damaged file leaves the record at its defaults, without a message. 1 when the file's values were
// taken.
int LoadBootRecord(cBootRecord* lpRecord, const char* lpPath);
