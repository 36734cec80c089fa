#include "project/prj_option.h"

#include "common/logs.h"
#include "common/strings.h"
#include "project/data_error.h"
#include "project/project_paths.h"
#include "project/record_lists.h"

#include <string>

cPrjOption g_PrjOption;

namespace
{
int g_nScreenWidth = -1; // unknown until the start-up sets it
int g_nScreenHeight = -1;

int Limit(int nValue, int nMax)
{
    if (nValue < 0)
        return 0;
    return nMax >= 0 && nValue > nMax ? nMax : nValue;
}

// Older files had fewer member groups; a group added later is inserted at its place, the vector
// keeping the length that the fix-up names.
void InsertFlag(cVector<unsigned char>& bb, int nSize, int nPos, unsigned char bValue)
{
    ResizeList(bb, nSize, static_cast<unsigned char>(0));
    InsertKeepLength(bb, nPos, bValue);
}

void ClearOptionInheritFlags(cEdPaletteEntry& entry)
{
    for (unsigned char& bFlag : entry.m_bbInherit)
        bFlag = 0;
}

// Older files had no window positions beyond these or stored them elsewhere; they are read and
// dropped.
constexpr int kOldWndPosCount = 11;
} // namespace

void SetWndPosScreenLimits(int nWidth, int nHeight)
{
    g_nScreenWidth = nWidth;
    g_nScreenHeight = nHeight;
}

// cWndPos

cWndPos::cWndPos()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cWndPos::cWndPos(const cWndPos& src) : cRecord(src)
{
    Register(g_nCurrentVersion);
    *this = src;
}

bool cWndPos::operator==(const cWndPos& other) const
{
    return m_nSaved == other.m_nSaved && m_nX == other.m_nX && m_nY == other.m_nY &&
           m_nWidth == other.m_nWidth && m_nHeight == other.m_nHeight && m_nShown == other.m_nShown;
}

void cWndPos::RegisterMembers(int nVersion)
{
    ClearMembers();
    if (nVersion > 71)
        AddInt(&m_nSaved);
    AddInt(&m_nX);
    AddInt(&m_nY);
    AddInt(&m_nWidth);
    AddInt(&m_nHeight);
    if (nVersion > 121)
        AddInt(&m_nShown);
}

void cWndPos::Read(FILE* fp)
{
    cRecord::Read(fp);
    m_nX = Limit(m_nX, g_nScreenWidth);
    m_nY = Limit(m_nY, g_nScreenHeight);
}

void cWndPos::SetDefault()
{
    Clear();
    m_nShown = 1;
}

// cPrjOption

cPrjOption::cPrjOption()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cPrjOption::cPrjOption(const cPrjOption& src) : cRecord(src)
{
    Register(g_nCurrentVersion);
    *this = src;
}

bool cPrjOption::operator==(const cPrjOption& other) const
{
    if (!RecordsEqual(*this, other) || !BlocksEqual(m_DefBlock, other.m_DefBlock) ||
        !(m_DefChara == other.m_DefChara) || !(m_DefItem == other.m_DefItem))
        return false;
    for (int nCase = 0; nCase < CASE_COUNT; ++nCase)
        for (int nKind = 0; nKind < KIND_COUNT; ++nKind)
            if (m_nDefInheritSource[nCase][nKind] != other.m_nDefInheritSource[nCase][nKind] ||
                m_bbDefInheritCheck[nCase][nKind] != other.m_bbDefInheritCheck[nCase][nKind])
                return false;
    return true;
}

void cPrjOption::RegisterMembers(int nVersion)
{
    ClearMembers();
    if (nVersion < 130)
        AddInt(&g_nDiscard);
    if (nVersion > 50)
        for (int& nSource : m_nDefInheritSource[CASE_STAGE])
            AddInt(&nSource);
    if (nVersion >= 70)
        for (int& nSource : m_nDefInheritSource[CASE_COMMON_PLACE])
            AddInt(&nSource);
    if (nVersion > 50)
        for (int& nSource : m_nDefInheritSource[CASE_STAGE_PLACE])
            AddInt(&nSource);
    AddInt(&m_nAutoGamePath);
    if (nVersion > 141)
        AddInt(&m_nOldVerStage);

    if (nVersion < 130)
        for (int i = 0; i < 3; ++i)
            AddString(&g_strDiscard);
    AddString(&m_strGamePath);
}

void cPrjOption::SetDefault()
{
    Clear();
    m_nAutoGamePath = 1;
    m_strGamePath.clear();
    // A new entry shows picture 1 rather than being the empty entry.
    m_DefBlock.SetDefault();
    m_DefBlock.m_sGraphic = 1;
    m_DefChara.SetDefault();
    m_DefChara.m_sGraphic = 1;
    m_DefItem.SetDefault();
    m_DefItem.m_sGraphic = 1;
    for (int nKind = 0; nKind < KIND_COUNT; ++nKind)
    {
        m_nDefInheritSource[CASE_STAGE][nKind] = 0;
        m_nDefInheritSource[CASE_COMMON_PLACE][nKind] = 1;
        m_nDefInheritSource[CASE_STAGE_PLACE][nKind] = 2;
        m_bbDefInheritCheck[CASE_STAGE][nKind].assign(static_cast<size_t>(s_nGroupCount[nKind]), 0);
        m_bbDefInheritCheck[CASE_COMMON_PLACE][nKind].assign(static_cast<size_t>(s_nGroupCount[nKind]), 1);
    }
    // A placed object keeps its own appearance conditions, and a character its facing, group and
    // held item, unless the user asks otherwise.
    cVector<unsigned char>* pbbPlace = m_bbDefInheritCheck[CASE_COMMON_PLACE];
    pbbPlace[KIND_BLOCK][1] = 0;
    for (int nGroup : {4, 5, 33, 35})
        pbbPlace[KIND_CHARA][static_cast<size_t>(nGroup)] = 0;
    pbbPlace[KIND_ITEM][1] = 0;
    for (int nKind = 0; nKind < KIND_COUNT; ++nKind)
        m_bbDefInheritCheck[CASE_STAGE_PLACE][nKind] = pbbPlace[nKind];
}

void cPrjOption::Read(FILE* fp)
{
    const int nVersion = g_nReadVersion;
    // Read aside, so that a file refused half-way leaves the options as they were.
    cPrjOption option(*this);
    option.cRecord::Read(fp);
    if (nVersion >= 120)
    {
        option.m_DefBlock.Read(fp);
        option.m_DefChara.Read(fp);
        option.m_DefItem.Read(fp);
    }
    if (nVersion > 70 && nVersion < 130)
    {
        cWndPos pos;
        for (int i = 0; i < kOldWndPosCount; ++i)
            pos.Read(fp);
    }
    if (nVersion >= 50)
    {
        for (int nCase = 0; nCase < CASE_COUNT; ++nCase)
        {
            if (nCase == CASE_COMMON_PLACE && nVersion < 70)
                continue;
            for (int nKind = 0; nKind < KIND_COUNT; ++nKind)
                ReadByteList(option.m_bbDefInheritCheck[nCase][nKind], fp);
        }
    }
    if (IsRecordFileDamaged(fp))
    {
        WriteReport("cPrjOption::Read : the file is damaged or cut off");
        return;
    }
    if (nVersion < g_nCurrentVersion)
        option.FixOldVersion(nVersion);
    // The stage and the palette window copy these vectors into entries of the kind, which hold one flag
    // per group; a damaged length would reach them.
    for (auto& bbCase : option.m_bbDefInheritCheck)
        for (int nKind = 0; nKind < KIND_COUNT; ++nKind)
            ResizeList(bbCase[nKind], s_nGroupCount[nKind], static_cast<unsigned char>(0));
    // A default entry is a template copied into palettes, where the copy gets the inheritance of its
    // place; flags of its own would make every new entry inherit without the user asking.
    ClearOptionInheritFlags(option.m_DefBlock);
    ClearOptionInheritFlags(option.m_DefChara);
    ClearOptionInheritFlags(option.m_DefItem);
    *this = option;
}

void cPrjOption::FixOldVersion(int nVersion)
{
    cVector<unsigned char>(&bb)[CASE_COUNT][KIND_COUNT] = m_bbDefInheritCheck;
    // A group inserted by a fix-up is not inherited by a new stage entry, and is by a placed object.
    const unsigned char bNew[CASE_COUNT] = {0, 1, 1};
    const int nChara = s_nGroupCount[KIND_CHARA];

    if (nVersion <= 80)
        for (auto& bbCase : bb)
            ResizeList(bbCase[KIND_CHARA], nChara, static_cast<unsigned char>(0));
    if (nVersion < 88)
        for (int nCase = 0; nCase < CASE_COUNT; ++nCase)
        {
            InsertFlag(bb[nCase][KIND_BLOCK], s_nGroupCount[KIND_BLOCK], 5, bNew[nCase]);
            InsertFlag(bb[nCase][KIND_CHARA], nChara, 14, bNew[nCase]);
            InsertFlag(bb[nCase][KIND_ITEM], s_nGroupCount[KIND_ITEM], 7, bNew[nCase]);
        }
    if (nVersion < 92)
        for (auto& bbCase : bb)
            ResizeList(bbCase[KIND_BLOCK], s_nGroupCount[KIND_BLOCK], static_cast<unsigned char>(0));
    if (nVersion < 105)
        for (int nCase = 0; nCase < CASE_COUNT; ++nCase)
            InsertFlag(bb[nCase][KIND_CHARA], nChara, 3, bNew[nCase]);
    if (nVersion < 142)
        m_nOldVerStage = 0;
    if (nVersion < 168)
        for (int nCase = 0; nCase < CASE_COUNT; ++nCase)
            InsertFlag(bb[nCase][KIND_CHARA], nChara, 27, bNew[nCase]);
    if (nVersion <= 200)
        for (int nCase = 0; nCase < CASE_COUNT; ++nCase)
            InsertFlag(bb[nCase][KIND_CHARA], nChara, 24, bNew[nCase]);
    if (nVersion < 210)
        for (int nCase = 0; nCase < CASE_COUNT; ++nCase)
            InsertFlag(bb[nCase][KIND_CHARA], nChara, 21, bNew[nCase]);
}

void cPrjOption::Write(FILE* fp)
{
    cRecord::Write(fp);
    m_DefBlock.Write(fp);
    m_DefChara.Write(fp);
    m_DefItem.Write(fp);
    for (auto& bbCase : m_bbDefInheritCheck)
        for (auto& bbFlags : bbCase)
            WriteByteList(bbFlags, fp);
}

int cPrjOption::LoadFile(const char* pszPath)
{
    FILE* fp = OpenRecordFile(pszPath != nullptr ? pszPath : g_lpszPath[PATH_PRJ_OPTION]);
    if (fp == nullptr)
        return 0;
    Read(fp);
    const bool bDamaged = IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    return bDamaged ? 0 : 1;
}

int cPrjOption::SaveFile(const char* pszPath)
{
    const char* pszTarget = pszPath != nullptr ? pszPath : g_lpszPath[PATH_PRJ_OPTION];
    if (Save(pszTarget))
        return 1;
    std::string strText;
    FormatString(strText, "%s の保存に失敗しました！", pszTarget);
    ReportDataError(strText.c_str());
    return 0;
}
