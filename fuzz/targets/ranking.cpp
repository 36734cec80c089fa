// A ranking file ("user_data\free\<stage>.rkg") through LoadRanking, and back through SaveRanking.
#include "fuzz/fuzz_support.h"
#include "game/shell/rankings.h"

#include <windows.h>

namespace
{
constexpr int kFreeMode = 2;
constexpr const char* kStem = "data\\vexa\\Stage1.";
} // namespace

FUZZ_TARGET(ranking)
{
    UseGameSettings();
    char szPath[MAX_PATH];
    FuzzCheck(MakeRankPath(szPath, kFreeMode, kStem, 0, 0, 0) == 1, "set-up: no ranking path");
    WriteInputFile(szPath, pData, nSize);
    cRankTableList set;
    if (LoadRanking(set, kFreeMode, kStem, 0, 0, 0))
        CheckRoundTrip(
            set, [](cRankTableList& r, const char* p) { return r.Save(p); },
            [](cRankTableList& r, const char* p) { return ReadWholeRecord(r, p); });
    RemoveInputFile(szPath);
    return 0;
}
