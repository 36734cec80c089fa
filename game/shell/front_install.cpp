#include "game/shell/front_scene.h"
#include "game/shell/game_services.h"
#include "game/shell/option_scene.h"
#include "game/shell/title_scene.h"

namespace
{

bool StartStageService(const char* pszPath, int bFindLatest)
{
    return StartNewGame(pszPath, bFindLatest) != 0;
}

} // namespace

void InstallFrontEnd()
{
    RegisterSceneMaker(SCENE_TITLE, &MakeTitleScene);
    RegisterSceneMaker(SCENE_OPTION, &MakeOptionScene);
    g_GameServices.pfnStartNewGame = &StartStageService;
}
