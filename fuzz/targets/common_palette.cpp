// "data\CommonPalette.cjorp" through the game's load step.
#include "fuzz/fuzz_support.h"
#include "game/files/load_steps.h"
#include "project/common_palette.h"
#include "project/project_paths.h"

// Places the input where the load step looks, since LoadCommonPalette takes no path, then
// round-trips the global palette it filled; the second read goes into a fresh record through
// ReadWholeRecord.
FUZZ_TARGET(common_palette)
{
    UseGameSettings();
    const char* pszPath = g_lpszPath[PATH_COMMON_PALETTE];
    WriteInputFile(pszPath, pData, nSize);
    if (LoadCommonPalette())
        CheckRoundTrip(
            g_CommonPalette, [](cCommonPalette& r, const char* p) { return r.Save(p); },
            [](cCommonPalette& r, const char* p) { return ReadWholeRecord(r, p); });
    RemoveInputFile(pszPath);
    return 0;
}
