/*
 * Builds numbered lines from the names after entry 0, sizing the output first so that the loop
 * writes into existing entries.
 */
#include "editor/controls/ctrl_tables.h"

#include "common/strings.h"

void MakeNameList(cVector<std::string>& lines, const cVector<cVarName>& names)
{
    const int nCount = names.Count();
    // An empty source list gives no lines.
    lines.assign(nCount > 1 ? static_cast<size_t>(nCount - 1) : 0, std::string());
    for (int i = 1; i < nCount; ++i)
    {
        std::string strNumber;
        FormatString(strNumber, "%03d", i);
        FormatString(lines.At(i - 1), "%s %s", strNumber.c_str(), names.At(i).m_strName.c_str());
    }
}
