// The numbered name lines of the database lists that the editor's combo boxes choose from
// (animations, sounds, effects, sword types, anime sets, character and screen effects, pictures,
// music).
#pragma once

#include "common/checked_vector.h"
#include "common/strings.h"
#include "editor/controls/page_helpers.h"

#include <string>

// One line per record from nFirst on: "%s %s", the number nOffset + index with at least nDigits
// digits and the record's name; with a first text, record nFirst's line is that text alone. Line p
// stands for record nFirst + p. A list of no more than nFirst records gives no lines.
template <class R>
void FillDbNameList(cVector<std::string>& lines, const cVector<R>& records, const char* pszFirst, int nFirst,
                    int nDigits, int nOffset)
{
    const int nCount = records.Count();
    lines.assign(nCount > nFirst ? static_cast<size_t>(nCount - nFirst) : 0, std::string());
    std::string strNumber;
    for (int i = nFirst; i < nCount; ++i)
    {
        std::string& strLine = lines.At(i - nFirst);
        if (i == nFirst && pszFirst)
        {
            FormatString(strLine, "%s", pszFirst);
            continue;
        }
        NumToStr(strNumber, nOffset + i, nDigits);
        FormatString(strLine, "%s %s", strNumber.c_str(), records.At(i).m_strName.c_str());
    }
}
