// A replay file ("user_data\quib\<name>.quib_779") through the title menu's load, over the game's two
// stages; one that loads is saved again and must load to the same replay, progress and bytes. Then it
// is played as the play scene plays it: its progress taken into the stage, and its frames given out
// until it ends.
#include "fuzz/fuzz_support.h"
#include "game/files/game_stage.h"
#include "game/files/globals.h"
#include "game/files/replay_files.h"
#include "game/files/replay_stage.h"
#include "game/records/replay.h"
#include "game/records/save_record.h"

#include <string>

namespace
{
// Far more than a short input's runs, few enough for every input's second.
constexpr int kPlayedFrames = 3600;
} // namespace

FUZZ_TARGET(replay)
{
    UseGameSettings();
    const std::string strPath = "user_data\\quib\\Fuzz." + ReplayFileExtension();
    WriteInputFile(strPath.c_str(), pData, nSize);
    cGameReplayStage stage;
    cReplay replay;
    cSaveRecord progress;
    if (LoadReplayFile(replay, strPath.c_str(), stage, progress))
    {
        const char* const kFirst = "user_data\\quib\\First.quib_779";
        const char* const kSecond = "user_data\\quib\\Second.quib_779";
        FuzzCheck(SaveReplayFile(replay, kFirst, stage, progress) != 0,
                  "round trip: a loaded replay cannot be saved");
        cReplay again;
        cSaveRecord progressAgain;
        FuzzCheck(LoadReplayFile(again, kFirst, stage, progressAgain) != 0,
                  "round trip: a saved replay does not load");
        FuzzCheck(SameRecord(replay, again), "round trip: the replay read back differs");
        FuzzCheck(SameRecord(progress, progressAgain), "round trip: the progress read back differs");
        FuzzCheck(SaveReplayFile(again, kSecond, stage, progressAgain) != 0,
                  "round trip: a replay read back cannot be saved");
        FuzzCheck(ReadFileBytes(kFirst) == ReadFileBytes(kSecond),
                  "round trip: saving again changes the bytes");
        RemoveInputFile(kFirst);
        RemoveInputFile(kSecond);

        FuzzCheck(game::FindPlayer(g_LoadedStage) >= 0, "a replay that loads has no player to play");
        UseProgress(progress);
        cCloseCount closes;
        WORD wDirection = 0, wButtons = 0;
        for (int i = 0; i < kPlayedFrames && replay.Play(wDirection, wButtons) == 0; ++i)
        {
        }
        FuzzCheck(closes.Requests() == 0, "playing the replay read indexed outside a list");
    }
    RemoveInputFile(strPath.c_str());
    return 0;
}
