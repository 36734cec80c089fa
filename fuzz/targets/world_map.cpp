// "data\WorldMap.dat" through the game's load step (cWorldMap::LoadFile, which refuses a map it cannot
// make safe), then its events' pages as the world map scene reads them.
#include "fuzz/fuzz_support.h"
#include "game/files/load_steps.h"
#include "game/records/save_record.h"
#include "game/shell/world_map_rules.h"
#include "project/project_paths.h"
#include "project/world_map.h"

FUZZ_TARGET(world_map)
{
    UseGameSettings();
    cCloseCount closes;
    const char* pszPath = g_lpszPath[PATH_WORLD_MAP];
    WriteInputFile(pszPath, pData, nSize);
    if (LoadWorldMap())
    {
        CheckRoundTrip(
            g_WorldMap, [](cWorldMap& r, const char* p) { return r.Save(p); },
            [](cWorldMap& r, const char* p) { return r.LoadFile(p); });
        // As the world map scene shows it: every event's page against a new story's progress, and
        // whether its world is cleared and may be walked through.
        cSaveRecord progress;
        for (cWorldMapEvent& event : g_WorldMap.m_cgEventList)
        {
            const cWorldMapEventData* pPage = ActivePage(&event, progress);
            (void)IsCleared(pPage, progress);
            (void)IsPassable(pPage);
        }
        progress.RecalcTotalScore(g_WorldMap);
    }
    FuzzCheck(closes.Requests() == 0, "reading the world map asked the game to close");
    RemoveInputFile(pszPath);
    return 0;
}
