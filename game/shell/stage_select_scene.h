// The challenge mode's list of worlds (scene 3): every world reached so far (or all of them when the
// system data opens them from the start), the cleared ones marked, their best scores and, on
// request, the world's challenge ranking. Confirming starts the world's first stage, the newest
// numbered file of "data\vexa\cNN-1".
#pragma once

#include "game/shell/front_scene.h"

#include <string>

// The first stage of challenge world n (from 1): "data\vexa\c01-1.vexa" for world 1.
std::string ChallengeStagePath(int nWorld);
// World n becomes the progress's current stage (no variation), and its challenge ranking is loaded
// when the ranking is on for the game mode.
void SelectWorldStage(int nWorld);

class cStageSelectScene : public cFrontScene
{
public:
    static constexpr int kRowsShown = 10;
    enum
    {
        STATE_FADE_IN,
        STATE_SELECT,
        STATE_END
    };

    cStageSelectScene();
    ~cStageSelectScene() override;

    void Init() override;
    void FadeIn() override;
    void End() override;
    void Select();

    int ListTop() const { return m_nListTop; }
    int WorldCount() const { return m_nWorldCount; }
    int VisibleRows() const { return m_nVisibleRows; }

private:
    void RunState() override;
    // The world count (all worlds, or those reached) and the rows it leaves below the list top.
    void CountRows();
    void DrawList();
    void DrawFrame();

    int m_nListTop = 0;
    int m_nWorldCount = 0;
    int m_nVisibleRows = 0;
    int m_nListSurface = -1; // in the scene surface list
};

// The scene manager's constructor of scene 3.
cScene* MakeStageSelectScene();
