// The play scene's constructor for the scene manager (scene 4).
#pragma once

class cScene;

cScene* MakeGameScene();
