// The story mode's world map (scene 1): a marker walks over the map's cells; a placed event's active
// page makes its cell a world, a road or a wall. Standing on a world shows its name, its best score
// and, with the story ranking on, its ranking window; confirming on a world, or stepping onto one
// that is not yet passable, opens the two-entry menu that starts the world's first stage, and cancel
// opens the world-map menu. Coming back from a stage with the auto-save on writes the auto-save slot.
#pragma once

#include "common/cursor.h"
#include "game/shell/front_scene.h"
#include "project/world_map.h"

// The page the world being played was entered by, for the play scene: the progress record's 32-bit
// member cannot hold the reference. Null until a world is started.
extern cWorldMapEventData* g_pCurrentWorldPage;

// Facings of the marker, as the progress record keeps them.
enum
{
    FACING_DOWN,
    FACING_UP,
    FACING_LEFT,
    FACING_RIGHT
};

class cWorldMapScene : public cFrontScene
{
public:
    enum
    {
        STATE_FADE_IN,
        STATE_WALK,
        STATE_ENTER_MENU,
        STATE_END
    };

    cWorldMapScene();
    ~cWorldMapScene() override;

    void Init() override;
    void FadeIn() override;
    void End() override;
    void Walk();
    void EnterMenu();

    // The world under the marker becomes the progress's current stage, with its best score and its
    // ranking.
    void SelectWorld();
    // The loaded first stage of the world under the marker is the one to play.
    void StartWorld();

    // For the tests.
    int ViewX() const { return m_nViewX; }
    int ViewY() const { return m_nViewY; }
    int Facing() const { return m_nFacing; }
    int WorldBestScore() const { return m_nWorldBest; }
    const cWorldMapEventData* Page() const { return m_pPage; }
    // How many times the map was rendered into the work surface.
    int RenderCount() const { return m_nRenderCount; }

private:
    void RunState() override;
    void DrawFrame(bool bInfo);
    void DrawLives();
    void DrawWorldInfo();
    void RedrawRankWindow();
    void LookAtMarker();
    void MoveMarker(WORD wDirection);
    // The view follows the marker; the map is rendered again when the view origin changed.
    void FollowMarker();
    void Render();
    void RankButtons(WORD wButtons);
    void LeaveEnterMenu();

    int m_nViewX = 0;
    int m_nViewY = 0;
    cWorldMapEvent* m_pEvent = nullptr;
    cWorldMapEventData* m_pPage = nullptr;
    int m_nFacing = FACING_DOWN;
    cCursorState m_BeforeMove{};
    cCursorState m_InfoPos{};
    int m_nWorldBest = 0;
    int m_nRankWindow = -1; // in the scene surface list
    int m_nRenderedX = 0;
    int m_nRenderedY = 0;
    bool m_bRendered = false;
    int m_nRenderCount = 0;
    int m_bStageLoaded = 0; // the enter menu's load of the first stage
};

// The scene manager's constructor of scene 1.
cScene* MakeWorldMapScene();
