// A ranking file ("user_data\free\<stage>.rkg") through LoadRanking, and back through SaveRanking;
// then, as the game uses a ranking, every kind's window drawn with each row marked in turn and a
// result entered into every table.
#include "fuzz/fuzz_support.h"
#include "game/draw/draw.h"
#include "game/shell/rankings.h"

#include <windows.h>

#include <climits>

namespace
{
constexpr int kFreeMode = 2;
constexpr const char* kStem = "data\\vexa\\Stage1.";
} // namespace

FUZZ_TARGET(ranking)
{
    UseGameSettings();
    // From the read on: a damaged file is refused or brought into range, never indexed outside.
    cCloseCount closes;
    char szPath[MAX_PATH];
    FuzzCheck(MakeRankPath(szPath, kFreeMode, kStem, 0, 0, 0) == 1, "set-up: no ranking path");
    WriteInputFile(szPath, pData, nSize);
    cRankTableList set;
    const bool bLoaded = LoadRanking(set, kFreeMode, kStem, 0, 0, 0) != 0;
    if (bLoaded)
        CheckRoundTrip(
            set, [](cRankTableList& r, const char* p) { return r.Save(p); },
            [](cRankTableList& r, const char* p) { return ReadWholeRecord(r, p); });
    // Loaded or reset, the set is what the windows draw and the results enter.
    if (UseGameDisplay())
        for (int nKind = 0; nKind < RANK_KIND_COUNT; ++nKind)
            DrawRankTable(set, &g_BackBufferSD, 184, 64, nKind, nKind * 4 - 1);
    for (cRankTable& table : set.m_vTable)
        for (int nValue : {INT_MIN, 0, INT_MAX})
        {
            table.Insert("abc", nValue);
            FuzzCheck(table.m_vEntry.Count() == cRankTable::kEntryCount, "a table changed its length");
        }
    FuzzCheck(closes.Requests() == 0, "reading or using the ranking indexed outside a list");
    RemoveInputFile(szPath);
    return 0;
}
