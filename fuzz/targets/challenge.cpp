// The challenge results ("user_data\challenge\Challenge.dat") through the challenge load, then used
// as the stage select and stage play use them.
#include "fuzz/fuzz_support.h"
#include "game/records/save_record.h"
#include "project/project_paths.h"

FUZZ_TARGET(challenge)
{
    UseGameSettings();
    // From the read on: a damaged file is refused or brought into range, never indexed outside.
    cCloseCount closes;
    const char* pszPath = g_lpszPath[PATH_CHALLENGE_FILE];
    WriteInputFile(pszPath, pData, nSize);
    cSaveRecord progress;
    if (progress.LoadChallenge())
    {
        cSaveRecord read;
        FuzzCheck(ReadWholeRecord(read, pszPath) != 0, "a challenge file that loads does not read whole");
        CheckRoundTrip(
            read, [](cSaveRecord& r, const char* p) { return r.Save(p); },
            [](cSaveRecord& r, const char* p) { return ReadWholeRecord(r, p); });
        UseProgress(progress);
    }
    FuzzCheck(closes.Requests() == 0, "reading or using the challenge file indexed outside a list");
    RemoveInputFile(pszPath);
    return 0;
}
