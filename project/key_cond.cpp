/*
 * Copies, compares, reads and writes a key condition. Its fixed fields go through the member table
 * that RegisterMembers fills; the key list has a variable length, so copying, comparison, Read and
 * Write each handle it separately. Files hold the fixed fields first, then the list.
 */
#include "project/key_cond.h"

#include "project/record_lists.h"

cKeyCond::cKeyCond()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cKeyCond::cKeyCond(const cKeyCond& src)
    : cRecord(src), m_vcKey(src.m_vcKey), m_bFrontBack(src.m_bFrontBack), m_sFrameMin(src.m_sFrameMin),
      m_sFrameMax(src.m_sFrameMax), m_bInfinite(src.m_bInfinite), m_cJudge(src.m_cJudge)
{
    // The table is built from addresses of members, so a copy registers its own.
    Register(g_nCurrentVersion);
}

cKeyCond& cKeyCond::operator=(const cKeyCond& src)
{
    if (this != &src)
    {
        m_vcKey = src.m_vcKey;
        m_bFrontBack = src.m_bFrontBack;
        m_sFrameMin = src.m_sFrameMin;
        m_sFrameMax = src.m_sFrameMax;
        m_bInfinite = src.m_bInfinite;
        m_cJudge = src.m_cJudge;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cKeyCond::operator==(const cKeyCond& other) const
{
    return RecordsEqual(*this, other) && m_vcKey == other.m_vcKey;
}

void cKeyCond::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddByte(&m_bFrontBack);
    AddShort(&m_sFrameMin);
    AddShort(&m_sFrameMax);
    AddByte(&m_bInfinite);
    AddByte(&m_cJudge);
}

void cKeyCond::Read(FILE* fp)
{
    cRecord::Read(fp);
    // The count is taken as stored: a file of another key layout keeps its own number of slots.
    ReadByteList(m_vcKey, fp);
    Validate();
}

void cKeyCond::Write(FILE* fp)
{
    Validate();
    cRecord::Write(fp);
    WriteByteList(m_vcKey, fp);
}

void cKeyCond::SetDefault()
{
    Clear();
    // 0 is KEYSTATE_ANY, so a new condition tests none of its 19 keys.
    m_vcKey.assign(KEYCOND_SLOTS, 0);
}
