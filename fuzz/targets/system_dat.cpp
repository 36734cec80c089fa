// "data\System.dat" through the game's load step, which reads it aside and checks its music indexes
// against the database.
#include "fuzz/fuzz_support.h"
#include "game/files/load_steps.h"
#include "project/project_paths.h"
#include "project/system_data.h"

FUZZ_TARGET(system_dat)
{
    UseGameSettings();
    cCloseCount closes;
    const char* pszPath = g_lpszPath[PATH_SYSTEM];
    WriteInputFile(pszPath, pData, nSize);
    if (LoadSystemData())
        CheckRoundTrip(
            g_SystemData, [](cSystemData& r, const char* p) { return r.Save(p); },
            [](cSystemData& r, const char* p) { return ReadWholeRecord(r, p); });
    FuzzCheck(closes.Requests() == 0, "reading the system data asked the game to close");
    RemoveInputFile(pszPath);
    return 0;
}
