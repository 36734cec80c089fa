// The game's load of a stage file for play: the file is read into g_LoadedStage on the worker
// g_StageLoadThread while the calling thread keeps dispatching its messages, then checked for a
// player, and the stage's settings are copied into the play stage.
//
// The editor has a load of the same name (project/stage_file.h) that drops messages and repairs a
// damaged file from its backup; the game's never repairs, so it lives in the game's namespace.
#pragma once

#include "project/stage.h"

#include <atomic>
#include <string>

// The resolved path of the stage file passed to the worker last (also a replay's path once the main
// window loads one).
extern std::string g_StagePath;
// 1 once the worker has read the file whole.
extern std::atomic<int> g_StageLoaded;

namespace game
{

// 1 when the stage at the path was read into g_LoadedStage and has a player; then, unless pPlayStage
// is null, pPlayStage holds the loaded stage's settings with empty palettes and placement lists. With
// bFindLatest the newest numbered file "<name>.vexa_NNN" is loaded; none found gives 0 with no
// message. A damaged file or a stage without a player also asks the main window to close.
int LoadStageThreaded(const char* pszPath, int bFindLatest, cStage* pPlayStage);

// The play stage takes the loaded stage's settings (members and strings, scroll layers, variable
// names, sub-records, value list) and gives up its palettes and placement lists, storage included.
// Nothing happens when both are one stage.
void CopyStageSettings(cStage& playStage, const cStage& loadedStage);

// The worker: reads g_StagePath into g_LoadedStage; 1 and g_StageLoaded set when the file was read
// whole.
int StageLoadThreadProc();

// 0 after the damage message and the close request when the file is a stage file of version 174 or
// later whose last four bytes are not the end mark, or too short to hold its version word and the
// mark; 1 otherwise (also when it cannot be opened: the load that follows reports that).
int CheckStageFileIntact(const char* pszPath);

} // namespace game
