/*
 * Connects scene numbers, the play scene's included, to the functions that make the scenes, and
 * points the stage-start service at StartNewGame.
 */
#include "game/play/scene_maker.h"
#include "game/shell/front_scene.h"
#include "game/shell/game_services.h"
#include "game/shell/map_menu_scene.h"
#include "game/shell/option_scene.h"
#include "game/shell/stage_select_scene.h"
#include "game/shell/title_scene.h"
#include "game/shell/world_map_scene.h"

namespace
{

// Adapts StartNewGame to the service pointer's signature, which returns bool; any nonzero result
// counts as success.
bool StartStageService(const char* pszPath, int bFindLatest)
{
    return StartNewGame(pszPath, bFindLatest) != 0;
}

} // namespace

void InstallFrontEnd()
{
    RegisterSceneMaker(SCENE_TITLE, &MakeTitleScene);
    RegisterSceneMaker(SCENE_WORLD_MAP, &MakeWorldMapScene);
    RegisterSceneMaker(SCENE_MAP_MENU, &MakeSaveScene);
    RegisterSceneMaker(SCENE_STAGE_SELECT, &MakeStageSelectScene);
    RegisterSceneMaker(SCENE_OPTION, &MakeOptionScene);
    RegisterSceneMaker(SCENE_PLAY, &MakeGameScene);
    g_GameServices.pfnStartNewGame = &StartStageService;
}
