#include "game/files/menu_status.h"

#include "common/ctrl_text.h"
#include "game/files/globals.h"

#include <algorithm>

namespace
{
// The term through the checked access; a list without terms has no entry 0 to stand in.
const std::string& StatusTerm(int nIndex)
{
    static const std::string s_strNone;
    const cVector<std::string>& terms = g_SystemData.m_vstrTerm;
    return terms.empty() ? s_strNone : terms.At(nIndex);
}
} // namespace

int CountMenuItems(const cSystemData& data, int nSet)
{
    if (data.m_vRanking.empty())
        return 0;
    const cSysFlagSet& set = data.m_vRanking.At(nSet);
    if (set.m_nRankingOn == 0)
        return 0;
    return static_cast<int>(std::count_if(set.m_bbCriteria.begin(), set.m_bbCriteria.end(),
                                          [](unsigned char c) { return c != 0; }));
}

int GetMenuWidth(int nFirst, int nCount, int bCursor)
{
    int nWidth = 0;
    for (int i = 0; i < nCount; ++i)
        nWidth = std::max(nWidth, CountChars(StatusTerm(nFirst + i).c_str()));
    return bCursor ? nWidth + 1 : nWidth;
}

int GetMenuLeft(int nCentreX, int nFirst, int nCount, int bCursor)
{
    return nCentreX - GetMenuWidth(nFirst, nCount, bCursor) * MENU_CELL / 2;
}

std::string BuildMenuText(int nFirst, int nCount, int bCursor)
{
    std::string strText;
    for (int i = 0; i < nCount; ++i)
    {
        if (bCursor)
            strText += ' ';
        strText += StatusTerm(nFirst + i);
        strText += '\n';
    }
    return strText;
}

void DrawTextList(DDSURFACEDATA* /*lpIgnored*/, int x, int y, int nFirst, int nCount, int bCursor)
{
    if (nCount <= 0)
        return;
    const int nWidth = GetMenuWidth(nFirst, nCount, bCursor);
    const std::string strText = BuildMenuText(nFirst, nCount, bCursor);
    g_Fonts[1].DrawTextBox(&g_BackBufferSD, x, y, nWidth * MENU_CELL, nCount * MENU_CELL, strText.c_str(), 0);
}

int IsStatusLow(int nItem, int nValue, int nMax)
{
    if (g_SystemData.m_vStatus.empty())
        return 0;
    const cSysStatusItem& item = g_SystemData.m_vStatus.At(nItem);
    if (item.m_nThresholdUnit == 0)
        return nValue <= item.m_nBarThreshold ? 1 : 0;
    // No share of nothing: a value of 0 or more is never low, a negative one always is (as the
    // infinite share of the division would have it).
    if (nMax == 0)
        return nValue < 0 ? 1 : 0;
    const double dPercent = nValue * 100.0 / nMax;
    return item.m_nBarThreshold >= dPercent ? 1 : 0;
}
