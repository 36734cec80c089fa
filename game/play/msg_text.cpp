/*
 * Measures both lengths with strlen, so whatever follows a zero byte counts for neither helper;
 * StrSyncLen alone changes the string it is given.
 */
#include "game/play/msg_text.h"

#include <cstring>

int StrSyncLen(std::string& str)
{
    const size_t nZero = std::strlen(str.c_str());
    if (nZero < str.size())
        str.resize(nZero);
    return static_cast<int>(str.size());
}

std::string StrMid(const std::string& str, int nStart, int nCount)
{
    const long long nSize = static_cast<long long>(std::strlen(str.c_str()));
    long long nFrom = nStart;
    long long nTake = nCount;
    if (nTake == -1)
    {
        nFrom = nFrom < 0 ? 0 : nFrom;
        nTake = nSize;
    }
    else if (nFrom < 0)
    {
        // A start of -2 with a count of 5 takes 3 bytes from position 0.
        nTake += nFrom;
        nFrom = 0;
    }
    if (nTake <= 0 || nFrom >= nSize)
        return std::string();
    if (nTake > nSize - nFrom)
        nTake = nSize - nFrom;
    return str.substr(static_cast<size_t>(nFrom), static_cast<size_t>(nTake));
}
