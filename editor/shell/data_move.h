// Moving, duplicating and deleting a run of consecutive entries of one palette list, as the data
// move dialog of the palette windows asks for it. Positions count from 0; entry 0 is the reserved
// entry that a run never includes. Nothing is renumbered: entries that inherit by index inherit
// from whatever entry stands at that index afterwards.
#pragma once

#include "common/checked_vector.h"

#include <algorithm>
#include <vector>

enum
{
    DATAMOVE_MOVE = 0,  // "移動"
    DATAMOVE_COPY = 1,  // "コピー＆挿入"
    DATAMOVE_DELETE = 2 // "削除"
};

// The operation on the list. A run or a target that names no entry of the list (entry 0
// included) changes nothing; first > last changes nothing.
template <class T> void MoveRun(cVector<T>& list, int nOperation, int nFirst, int nLast, int nTarget)
{
    const int nCount = list.Count();
    const int n = nLast - nFirst + 1;
    if (n <= 0 || nFirst < 1 || nFirst >= nCount)
        return;
    if (nOperation == DATAMOVE_DELETE)
    {
        const int nEnd = std::min(nLast + 1, nCount);
        list.erase(list.begin() + nFirst, list.begin() + nEnd);
        return;
    }
    if (nLast >= nCount || nTarget < 1)
        return;
    std::vector<T> run(list.begin() + nFirst, list.begin() + nLast + 1);
    if (nOperation == DATAMOVE_MOVE)
    {
        if (nTarget >= nFirst && nTarget <= nLast + 1)
            return;
        if (nTarget > nCount)
            return;
        list.erase(list.begin() + nFirst, list.begin() + nLast + 1);
        const int nAt = nTarget < nFirst ? nTarget : nTarget - n;
        for (int i = 0; i < n; ++i)
            list.insert(list.begin() + nAt + i, run[static_cast<size_t>(i)]);
        return;
    }
    if (nOperation != DATAMOVE_COPY)
        return;
    for (int i = 0; i < n; ++i)
    {
        const int nAt = nTarget + i;
        if (nAt >= list.Count())
            list.push_back(run[static_cast<size_t>(i)]);
        else
            list.insert(list.begin() + nAt, run[static_cast<size_t>(i)]);
    }
}

// The data move dialog's OK after its controls were read: the operation on the list of the kind
// (0 blocks, 1 characters, 2 items) of the stage palette (bStage) or of the common palette, the
// selection kept inside the list, the inheritance re-applied, the palette clipboard emptied and
// the palette marked changed.
void ApplyDataMove(int nKind, int bStage, int nOperation, int nFirst, int nLast, int nTarget);
