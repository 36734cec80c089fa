/*
 * Keeps rankings on three levels: a list of tables, each table with its sort direction and rows,
 * each row with a used flag, a value and a name. Reading and writing go down these levels, the
 * base part first and the nested vector after it. Reading also repairs the shape, so that later
 * code can index a full set of rows and tables whatever the file held. A new score finds its row
 * by the table's direction and pushes the lower rows down.
 */
#include "game/records/rank_table.h"

#include "project/record_lists.h"

namespace
{
// Before this version a ranking file could hold fewer tables, and the HP and SP tables had no order.
constexpr int kFiveTablesVersion = 181;
// Indexed by table kind: 1 ranks the highest value first, 0 the lowest, so only kind 2 favours
// small values.
constexpr int kDescendingOfKind[cRankTableList::kTableCount] = {1, 1, 0, 1, 1};
} // namespace

// ---- cRankEntry ----

cRankEntry::cRankEntry()
{
    Register(g_nCurrentVersion);
    Clear();
}

cRankEntry::cRankEntry(const cRankEntry& src)
    : cRecord(src), m_nUsed(src.m_nUsed), m_strName(src.m_strName), m_nValue(src.m_nValue)
{
    Register(g_nCurrentVersion);
}

cRankEntry& cRankEntry::operator=(const cRankEntry& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        m_nUsed = src.m_nUsed;
        m_strName = src.m_strName;
        m_nValue = src.m_nValue;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cRankEntry::operator==(const cRankEntry& other) const
{
    return m_nUsed == other.m_nUsed && m_strName == other.m_strName && m_nValue == other.m_nValue;
}

void cRankEntry::RegisterMembers(int)
{
    ClearMembers();
    AddInt(&m_nUsed);
    AddInt(&m_nValue);
    AddString(&m_strName);
}

// ---- cRankTable ----

cRankTable::cRankTable()
{
    Register(g_nCurrentVersion);
    Reset();
}

cRankTable::cRankTable(const cRankTable& src) : cRecord(src), m_nDescending(src.m_nDescending)
{
    CopyRecordList(m_vEntry, src.m_vEntry);
    Register(g_nCurrentVersion);
}

cRankTable& cRankTable::operator=(const cRankTable& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        m_nDescending = src.m_nDescending;
        CopyRecordList(m_vEntry, src.m_vEntry);
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cRankTable::operator==(const cRankTable& other) const
{
    return m_nDescending == other.m_nDescending && m_vEntry == other.m_vEntry;
}

// Only the direction is registered; the rows are records themselves and follow through Read and
// Write.
void cRankTable::RegisterMembers(int)
{
    ClearMembers();
    AddInt(&m_nDescending);
}

void cRankTable::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadRecordVector(m_vEntry, fp);
    // Every user of a table indexes its 20 rows; a file may hold any count.
    const cRankEntry def;
    ResizeList(m_vEntry, kEntryCount, def);
}

void cRankTable::Write(FILE* fp)
{
    cRecord::Write(fp);
    WriteRecordVector(m_vEntry, fp);
}

void cRankTable::Reset()
{
    Clear();
    const cRankEntry def;
    ResizeList(m_vEntry, kEntryCount, def);
}

// Relies on the rows being in order with the unused ones last. Returns -1 when every row is used
// and none is beaten.
int cRankTable::FindPos(int nValue) const
{
    for (int i = 0; i < m_vEntry.Count(); ++i)
    {
        const cRankEntry& entry = m_vEntry[static_cast<size_t>(i)];
        if (entry.m_nUsed == 0)
            return i;
        // The comparison is strict, so a tie goes below the earlier entry: in a descending table
        // of 300, 200, 100 a new 200 gets index 2.
        if (m_nDescending ? entry.m_nValue < nValue : entry.m_nValue > nValue)
            return i;
    }
    return -1;
}

void cRankTable::Insert(const char* pszName, int nValue)
{
    cRankEntry entry;
    entry.m_nUsed = 1;
    entry.m_strName = pszName ? pszName : "";
    entry.m_nValue = nValue;
    m_vEntry.InsertAt(FindPos(nValue), entry);
    // The insertion made the list one row longer; dropping the last row brings it back to its
    // former count.
    m_vEntry.pop_back();
}

// ---- cRankTableList ----

cRankTableList::cRankTableList()
{
    Register(g_nCurrentVersion);
    Reset();
}

cRankTableList::cRankTableList(const cRankTableList& src) : cRecord(src)
{
    CopyRecordList(m_vTable, src.m_vTable);
    Register(g_nCurrentVersion);
}

cRankTableList& cRankTableList::operator=(const cRankTableList& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        CopyRecordList(m_vTable, src.m_vTable);
        Register(g_nCurrentVersion);
    }
    return *this;
}

void cRankTableList::RegisterMembers(int)
{
    ClearMembers();
}

void cRankTableList::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadRecordVector(m_vTable, fp);
    // Old files are cut to five tables; newer ones keep any tables beyond five. A file with fewer
    // gains the missing kinds as new tables ranked the way a new list ranks them, because the windows
    // and the result entry index all five.
    if (g_nReadVersion < kFiveTablesVersion && m_vTable.Count() > kTableCount)
        m_vTable.resize(kTableCount);
    const cRankTable def;
    // Starts at the first missing kind: a file with two tables gains kinds 2, 3 and 4 with
    // directions 0, 1 and 1.
    for (int nKind = m_vTable.Count(); nKind < kTableCount; ++nKind)
    {
        m_vTable.push_back(def);
        m_vTable.back().m_nDescending = kDescendingOfKind[nKind];
    }
    // Overrides the directions of tables read from an old file too. Indexes 3 and 4 exist by now
    // because the loop above has filled the list to five.
    if (g_nReadVersion < kFiveTablesVersion)
    {
        m_vTable[3].m_nDescending = 1;
        m_vTable[4].m_nDescending = 1;
    }
}

void cRankTableList::Write(FILE* fp)
{
    cRecord::Write(fp);
    WriteRecordVector(m_vTable, fp);
}

void cRankTableList::Reset()
{
    Clear();
    // Emptied first because the loop appends; otherwise a second Reset would leave ten tables
    // instead of five.
    m_vTable.clear();
    const cRankTable def;
    for (int nDescending : kDescendingOfKind)
    {
        m_vTable.push_back(def);
        m_vTable.back().m_nDescending = nDescending;
    }
}
