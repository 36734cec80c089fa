// Stored indexes into lists are checked as unsigned values, so a negative index counts as past the end
// and is repaired with the others.
#pragma once

#include <cstddef>

inline bool IsListIndex(int nIndex, size_t nCount)
{
    return static_cast<unsigned>(nIndex) < nCount;
}
