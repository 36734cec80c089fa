#include "game/shell/boot_record.h"

#include <wincrt.h>

#include <cstdio>
#include <cstring>

cBootRecord g_BootRecord;

cBootRecord::cBootRecord()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cBootRecord::cBootRecord(const cBootRecord& src)
    : cRecord(src), m_nMode(src.m_nMode), m_bSkipDialog(src.m_bSkipDialog)
{
    Register(g_nCurrentVersion);
}

cBootRecord& cBootRecord::operator=(const cBootRecord& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        m_nMode = src.m_nMode;
        m_bSkipDialog = src.m_bSkipDialog;
        Register(g_nCurrentVersion);
    }
    return *this;
}

void cBootRecord::RegisterMembers(int)
{
    ClearMembers();
    AddInt(&m_nMode);
    AddInt(&m_bSkipDialog);
}

void cBootRecord::SetDefault()
{
    Clear();
    m_nMode = 1;
    m_bSkipDialog = 0;
}

namespace
{

// The record as the game writes it: version word, member count, the two members, string count.
constexpr size_t kBootFileBytes = 20;

int32_t WordAt(const unsigned char* p)
{
    int32_t n;
    std::memcpy(&n, p, sizeof n);
    return n;
}

} // namespace

int LoadBootRecord(cBootRecord* lpRecord, const char* lpPath)
{
    // The common reader would take a member cut off by the end of the file, or read a stored count
    // larger than the record's as a bad index that closes the game; a boot record that is not whole
    // is no choice of the player's, so the file is checked before it is read.
    FILE* fp = win_fopen(lpPath, "rb");
    if (!fp)
        return 0;
    unsigned char bytes[kBootFileBytes];
    const size_t nRead = std::fread(bytes, 1, sizeof bytes, fp);
    std::fclose(fp);
    if (nRead != sizeof bytes || WordAt(bytes + 4) != 2 || WordAt(bytes + 16) != 0)
        return 0;
    cBootRecord record;
    if (!record.Load(lpPath))
        return 0;
    *lpRecord = record;
    return 1;
}
