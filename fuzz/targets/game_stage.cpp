// A stage file through the game's stage load (end-mark check, the worker's read in the game's layout,
// the player check, the play stage's settings). A stage that loads is saved in the game's layout and
// must load again and save to the same bytes. Every input writes its file whole and every save
// replaces its file, so the files stay for the next input: a path that exists maps without a search
// of its folder.
#include "fuzz/fuzz_support.h"
#include "game/files/globals.h"
#include "game/files/stage_load.h"
#include "project/stage_file.h"

#include <string>

FUZZ_TARGET(game_stage)
{
    UseGameSettings();
    const std::string strPath = "data\\vexa\\Stage1." + StageFileExtension();
    WriteInputFile(strPath.c_str(), pData, nSize);
    if (game::LoadStageThreaded(strPath.c_str(), 0, &g_PlayStage))
    {
        FuzzCheck(g_LoadedStage.Save("roundtrip_1.vexa_779") != 0,
                  "round trip: a loaded stage cannot be saved");
        FuzzCheck(game::LoadStageThreaded("roundtrip_1.vexa_779", 0, &g_PlayStage) != 0,
                  "round trip: a saved stage does not load");
        FuzzCheck(g_LoadedStage.Save("roundtrip_2.vexa_779") != 0,
                  "round trip: a stage read back cannot be saved");
        FuzzCheck(ReadFileBytes("roundtrip_1.vexa_779") == ReadFileBytes("roundtrip_2.vexa_779"),
                  "round trip: saving again changes the bytes");
    }
    return 0;
}
