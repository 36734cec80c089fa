#include "game/shell/front_scene.h"
#include "game/shell/map_menu_scene.h"
#include "game/shell/stage_select_scene.h"
#include "game/shell/world_map_scene.h"

void InstallFrontEnd()
{
    // Each front-end scene's module adds its registration here.
    RegisterSceneMaker(SCENE_WORLD_MAP, &MakeWorldMapScene);
    RegisterSceneMaker(SCENE_MAP_MENU, &MakeSaveScene);
    RegisterSceneMaker(SCENE_STAGE_SELECT, &MakeStageSelectScene);
}
