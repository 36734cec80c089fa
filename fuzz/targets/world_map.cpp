// "data\WorldMap.dat" through the game's load step (cWorldMap::LoadFile, which refuses a map it cannot
// make safe).
#include "fuzz/fuzz_support.h"
#include "game/files/load_steps.h"
#include "project/project_paths.h"
#include "project/world_map.h"

FUZZ_TARGET(world_map)
{
    UseGameSettings();
    const char* pszPath = g_lpszPath[PATH_WORLD_MAP];
    WriteInputFile(pszPath, pData, nSize);
    if (LoadWorldMap())
        CheckRoundTrip(
            g_WorldMap, [](cWorldMap& r, const char* p) { return r.Save(p); },
            [](cWorldMap& r, const char* p) { return r.LoadFile(p); });
    RemoveInputFile(pszPath);
    return 0;
}
