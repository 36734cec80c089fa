#include "game/shell/front_scene.h"

void InstallFrontEnd()
{
    // Each front-end scene's module adds its registration here.
}
