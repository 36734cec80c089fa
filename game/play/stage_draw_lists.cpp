// The stage drawing's parts that walk the scene's lists: the window surfaces that the stage set-up
// resets.
#include "game/files/globals.h"
#include "game/play/game_scene.h"

void cGameScene::ClearMsgSurfaces()
{
    DDReleaseSurfaceList(g_MsgWinSurfaces);
    g_MsgWinSurfaces.clear();
    g_MsgWinDescs.clear();
}
