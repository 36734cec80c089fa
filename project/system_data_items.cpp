/*
 * Defines the small records that the system data keeps in lists, and the index and layout
 * arithmetic for menus built from them. Each record registers its members in file order, and the
 * base class uses that registration to read, write and compare them. Values outside the
 * registration, such as the ranking flags, are moved and compared by hand. Copies register again,
 * so that the registration points at the members of the copy itself.
 */
#include "project/system_data_items.h"

#include "common/ctrl_text.h"
#include "common/message_box.h"
#include "common/strings.h"
#include "project/record_lists.h"

// ---- cCmd ----

namespace
{
// Rows of the game's menus and the room before the text.
constexpr int kMenuCell = 16;
} // namespace

int cCmd::CountEnabled(const cVector<cCmd>& menu)
{
    int nCount = 0;
    for (const cCmd& cmd : menu)
        nCount += cmd.m_nEnabled != 0 ? 1 : 0;
    return nCount;
}

// Turns a position among the enabled rows, counted from 0, into an index into the whole menu. With
// enabled flags 1, 0, 1, 1 and n = 1, row 0 raises nSeen to 1, row 1 is skipped and 2 is returned.
// Valid values of n run from 0 to CountEnabled - 1; others bring up the message and give 0, the
// same result as a hit on the first row.
int cCmd::GetCmdNum(int n, const cVector<cCmd>& menu)
{
    int nSeen = 0;
    for (int i = 0; i < menu.Count(); ++i)
    {
        if (menu[i].m_nEnabled == 0)
            continue;
        if (nSeen == n)
            return i;
        ++nSeen;
    }
    DebugBox("cCmd::GetCmdNum 番号が不正です！");
    return 0;
}

// Disabled rows do not count, so a long hidden text cannot widen the menu. The result is 0 for a
// menu with no enabled row.
int cCmd::LongestText(const cVector<cCmd>& menu)
{
    int nLongest = 0;
    for (const cCmd& cmd : menu)
    {
        if (cmd.m_nEnabled == 0)
            continue;
        const int nChars = CountChars(cmd.m_strText.c_str());
        if (nChars > nLongest)
            nLongest = nChars;
    }
    return nLongest;
}

int cCmd::GetCenteredX(int x, const cVector<cCmd>& menu)
{
    const int nLongest = LongestText(menu);
    if (nLongest == 0)
        return x;
    // The added 1 is the cell of room before the text. For x = 320 and a longest text of 5
    // characters, the width is 6 * 16 = 96 and the menu starts at 320 - 48 = 272.
    return x - (nLongest + 1) * kMenuCell / 2;
}

cCmd::cCmd()
{
    Register(g_nCurrentVersion);
    Clear();
    m_nEnabled = 1;
}

// The default constructor runs first and does the registering and clearing, so the values set here
// are not wiped afterwards.
cCmd::cCmd(int nEnabled, const char* pszText) : cCmd()
{
    m_nEnabled = nEnabled;
    AssignString(m_strText, pszText);
}

cCmd::cCmd(const cCmd& src) : cRecord(src), m_nEnabled(src.m_nEnabled), m_strText(src.m_strText)
{
    Register(g_nCurrentVersion);
}

cCmd& cCmd::operator=(const cCmd& src)
{
    if (this != &src)
    {
        m_nEnabled = src.m_nEnabled;
        m_strText = src.m_strText;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cCmd::operator==(const cCmd& other) const
{
    return RecordsEqual(*this, other);
}

void cCmd::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddInt(&m_nEnabled);
    AddString(&m_strText);
}

// ---- cSysStatusItem ----

cSysStatusItem::cSysStatusItem()
{
    Register(g_nCurrentVersion);
    Clear();
}

cSysStatusItem::cSysStatusItem(const cSysStatusItem& src) : cRecord(src)
{
    CopyData(src);
    Register(g_nCurrentVersion);
}

cSysStatusItem& cSysStatusItem::operator=(const cSysStatusItem& src)
{
    if (this != &src)
    {
        CopyData(src);
        Register(g_nCurrentVersion);
    }
    return *this;
}

// Used by both the copy constructor and the assignment, so a new field needs a line here as well
// as in RegisterMembers.
void cSysStatusItem::CopyData(const cSysStatusItem& src)
{
    m_nShow = src.m_nShow;
    m_nSymbol = src.m_nSymbol;
    m_nMaxDigits = src.m_nMaxDigits;
    m_nShowNumber = src.m_nShowNumber;
    m_nBarThreshold = src.m_nBarThreshold;
    m_nThresholdUnit = src.m_nThresholdUnit;
    m_strText = src.m_strText;
}

bool cSysStatusItem::operator==(const cSysStatusItem& other) const
{
    return RecordsEqual(*this, other);
}

// The layout grew at the end: files before version 204 hold four members, those from 204 to 586
// five, and those from 587 on seven.
void cSysStatusItem::RegisterMembers(int nVersion)
{
    ClearMembers();
    AddInt(&m_nShow);
    AddInt(&m_nSymbol);
    AddString(&m_strText);
    AddInt(&m_nMaxDigits);
    if (nVersion >= 204)
        AddInt(&m_nShowNumber);
    if (nVersion >= 587)
    {
        AddInt(&m_nBarThreshold);
        AddInt(&m_nThresholdUnit);
    }
}

// The test looks at the version of the file being read, so g_nReadVersion has to be set before
// this is called. The value is put in after the base read, which has nothing in the file for it.
void cSysStatusItem::Read(FILE* fp)
{
    cRecord::Read(fp);
    // Before version 204 the HP and SP values were always shown.
    if (g_nReadVersion < 204)
        m_nShowNumber = 1;
}

// ---- cSysFlagSet ----

cSysFlagSet::cSysFlagSet()
{
    Register(g_nCurrentVersion);
    Clear();
    // The flags are looked up by position, so even a new set has its full length, with every
    // criterion off.
    m_bbCriteria.assign(RANKCRIT_COUNT, 0);
}

cSysFlagSet::cSysFlagSet(const cSysFlagSet& src)
    : cRecord(src), m_nRankingOn(src.m_nRankingOn), m_bbCriteria(src.m_bbCriteria)
{
    Register(g_nCurrentVersion);
}

cSysFlagSet& cSysFlagSet::operator=(const cSysFlagSet& src)
{
    if (this != &src)
    {
        m_nRankingOn = src.m_nRankingOn;
        m_bbCriteria = src.m_bbCriteria;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cSysFlagSet::operator==(const cSysFlagSet& other) const
{
    // RecordsEqual sees only the registered m_nRankingOn, so the flags need their own comparison.
    return RecordsEqual(*this, other) && m_bbCriteria == other.m_bbCriteria;
}

void cSysFlagSet::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddInt(&m_nRankingOn);
}

// The flag list follows the registered member, in the same order as in Write. It may come out
// shorter than RANKCRIT_COUNT; cSystemData::FillShortLists pads it later.
void cSysFlagSet::Read(FILE* fp)
{
    cRecord::Read(fp);
    ReadByteList(m_bbCriteria, fp);
}

void cSysFlagSet::Write(FILE* fp)
{
    cRecord::Write(fp);
    WriteByteList(m_bbCriteria, fp);
}

// ---- cIniEntry ----

cIniEntry::cIniEntry()
{
    Register(g_nCurrentVersion);
    Clear();
}

cIniEntry::cIniEntry(const cIniEntry& src)
    : cRecord(src), m_nKind(src.m_nKind), m_nIntDefault(src.m_nIntDefault), m_strKey(src.m_strKey),
      m_strTextDefault(src.m_strTextDefault)
{
    Register(g_nCurrentVersion);
}

cIniEntry& cIniEntry::operator=(const cIniEntry& src)
{
    if (this != &src)
    {
        m_nKind = src.m_nKind;
        m_nIntDefault = src.m_nIntDefault;
        m_strKey = src.m_strKey;
        m_strTextDefault = src.m_strTextDefault;
        Register(g_nCurrentVersion);
    }
    return *this;
}

bool cIniEntry::operator==(const cIniEntry& other) const
{
    return RecordsEqual(*this, other);
}

void cIniEntry::RegisterMembers(int /*nVersion*/)
{
    ClearMembers();
    AddInt(&m_nKind);
    AddInt(&m_nIntDefault);
    AddString(&m_strKey);
    AddString(&m_strTextDefault);
}

// Sets the key, the kind and the integer only. A text default from an earlier SetText stays in the
// entry and still counts in comparisons, and SetText likewise leaves the integer alone.
void cIniEntry::SetInt(const char* pszKey, int nValue)
{
    AssignString(m_strKey, pszKey);
    m_nKind = KIND_INT;
    m_nIntDefault = nValue;
}

void cIniEntry::SetText(const char* pszKey, const char* pszText)
{
    AssignString(m_strKey, pszKey);
    m_nKind = KIND_TEXT;
    AssignString(m_strTextDefault, pszText);
}
