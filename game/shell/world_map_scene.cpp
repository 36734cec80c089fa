/*
 * Runs the story mode's world map as a four-state scene: fade in, walk, the menu that offers a
 * stage, and fade out. Init places the marker from the progress record. After that, RunState calls
 * the handler of the current state, and leaving means setting the requested scene and switching to
 * the end state. The marker is the current entry of the shared cursor, and the menu pushes an
 * entry of its own over it. After the marker moves, the view and the page under it must be brought
 * up to date, because drawing, blocking and stage selection all depend on them.
 */
#include "game/shell/world_map_scene.h"

#include "common/ctrl_text.h"
#include "common/message_box.h"
#include "game/files/globals.h"
#include "game/files/menu_status.h"
#include "game/files/save_slots.h"
#include "game/files/stage_load.h"
#include "game/files/world_lookup.h"
#include "game/play/system_sound.h"
#include "game/shell/cursor_moves.h"
#include "game/shell/palette_cycle.h"
#include "game/shell/rankings.h"
#include "game/shell/world_map_rules.h"

#include <cstdio>
#include <cstring>

cWorldMapEventData* g_pCurrentWorldPage = nullptr;

namespace
{

constexpr int kMapStoryMode = 0;
// The marker stays at this fixed screen place while the map scrolls beneath it. With cells of 32
// pixels, column 9 gives 288 and row 7 gives 224, so these values and the two cell offsets below
// must change together.
constexpr int kMarkerX = 288;
constexpr int kMarkerY = 224;
// The marker's cell sits this many cells from the view's top-left cell.
constexpr int kMarkerColumn = 9;
constexpr int kMarkerRow = 7;
constexpr int kRankWindowX = 367;
constexpr int kRankWindowY = 64;
constexpr int kRankWindowWidth = 272;
constexpr int kRankWindowHeight = 352;
constexpr int kEnterMenuY = 260;
constexpr int kEnterMenuTerm = 10; // "ステージに挑む", "やっぱりやめる"
constexpr int kScoreTerm = 2;      // "スコア"
constexpr int kInfoCentreX = 304;
constexpr int kMapSlotAccessory = 49;
constexpr int kMarkerPhaseFrames = 40;

// Shared by every world-map scene object, so that the marker's step goes on across visits.
int s_nMarkerFrame = 0;

// An empty term list gives an empty string, so callers can measure and print the result without a
// check of their own.
const char* MapTerm(int nIndex)
{
    return g_SystemData.m_vstrTerm.empty() ? "" : g_SystemData.m_vstrTerm.At(nIndex).c_str();
}

bool MapHasSaveSlot(int nSlot)
{
    return nSlot >= 0 && nSlot < g_SlotList.Count();
}

} // namespace

cWorldMapScene::cWorldMapScene() : cFrontScene(kMapTriggerMask) {}

cScene* MakeWorldMapScene()
{
    return new cWorldMapScene;
}

cWorldMapScene::~cWorldMapScene()
{
    ReleaseScenePictures(g_WorldMapSceneSlots);
    ReleaseSceneSurfaces();
}

void cWorldMapScene::RunState()
{
    switch (m_nState)
    {
        case STATE_FADE_IN:
            FadeIn();
            break;
        case STATE_WALK:
            Walk();
            break;
        case STATE_ENTER_MENU:
            EnterMenu();
            break;
        case STATE_END:
            End();
            break;
        default:
            break;
    }
}

void cWorldMapScene::Init()
{
    RequestFrontMusic(1);
    // An empty path keeps the table's own picture (a map without a background picture shows none).
    if (!g_WorldMap.m_strBackBmp.empty())
        SetGraphicFileName(g_GraphicTable[GRAPHIC_SLOT_WORLD_BACK], g_WorldMap.m_strBackBmp.c_str());
    // When the pictures fail to load, the page stays unset and the rank window keeps its invalid
    // index, which later code tests for.
    if (!LoadScenePictures(g_WorldMapSceneSlots))
        return;
    g_Cursor.Reset();
    g_Progress.RecalcTotalScore();

    cCursorState& marker = g_Cursor.Current();
    marker.m_nX = g_Progress.m_nWorldX;
    marker.m_nY = g_Progress.m_nWorldY;
    marker.m_nPixelX = kMarkerX;
    marker.m_nPixelY = kMarkerY;
    // The origin is not clamped to the map: a marker at (12, 10) gives (3, 3), and one at (0, 0)
    // gives (-9, -7).
    m_nViewX = marker.m_nX - kMarkerColumn;
    m_nViewY = marker.m_nY - kMarkerRow;
    m_nFacing = g_Progress.m_nEventKind;
    LookAtMarker();
    m_BeforeMove = marker;
    // Marks this cell as already selected, so that Walk does not load the same world's score and
    // ranking again on its first frame.
    m_InfoPos = marker;

    ReleaseSceneSurfaces();
    m_nRankWindow = CreateSceneSurface(kRankWindowWidth, kRankWindowHeight, 0);
    if (m_nRankWindow < 0)
        return;
    RedrawRankWindow();

    // The page comes from LookAtMarker above, and SelectWorld redraws the rank window, so both
    // have to be in place by now.
    if (m_pPage && m_pPage->m_nType == WMEVENT_WORLD)
        SelectWorld();
    // Back from a stage: the auto-save slot takes the progress (a slot number no slot has, which only
    // a damaged file could give, is not written).
    if (g_Progress.m_nAutoSave && g_GameMain.m_nSceneLeft == SCENE_PLAY &&
        MapHasSaveSlot(g_Progress.m_nSaveSlot))
        g_Progress.Stamp(g_Progress.m_nSaveSlot, g_SlotList);
    Render();
    m_nStep = 0;
}

// Must run after each change of the marker's cell, or m_pPage still describes the old one. A null
// page means that no event page governs the cell.
void cWorldMapScene::LookAtMarker()
{
    const cCursorState& marker = g_Cursor.Current();
    const int anCell[2] = {marker.m_nX, marker.m_nY};
    m_pEvent = FindWorldEventAt(g_WorldMap, anCell);
    m_pPage = ActivePage(m_pEvent);
}

void cWorldMapScene::Render()
{
    RenderWorldMap(m_nViewX, m_nViewY);
    // Remembers which origin the work surface shows, so that FollowMarker can tell whether it is
    // out of date.
    m_nRenderedX = m_nViewX;
    m_nRenderedY = m_nViewY;
    m_bRendered = true;
    ++m_nRenderCount;
}

void cWorldMapScene::FollowMarker()
{
    cCursorState& marker = g_Cursor.Current();
    m_nViewX = marker.m_nX - kMarkerColumn;
    m_nViewY = marker.m_nY - kMarkerRow;
    marker.m_nPixelX = kMarkerX;
    marker.m_nPixelY = kMarkerY;
    // Rendering is skipped while the origin is unchanged, as after a blocked step or a push
    // against the map's edge.
    if (!m_bRendered || m_nViewX != m_nRenderedX || m_nViewY != m_nRenderedY)
        Render();
}

void cWorldMapScene::RedrawRankWindow()
{
    DDSURFACEDATA* lpWindow = SceneSurface(m_nRankWindow);
    if (!lpWindow)
        return;
    DrawRankTable(g_RankSet, lpWindow, 0, 0, g_Progress.m_nResultIndex, -1);
    // The contents are fresh again, so DrawWorldInfo need not redraw the window until the surface
    // is next lost.
    lpWindow->m_bLost = 0;
}

void cWorldMapScene::DrawLives()
{
    if (!g_SystemData.m_nStoryLivesOnMap)
        return;
    const int nLives = g_Progress.m_nLives;
    const bool bInfinite = nLives == cSaveRecord::kUnlimitedLives;
    const int nDigits = bInfinite ? 1 : std::min(CountDigits(nLives), 10);
    // One cell for the icon plus one for each digit: 25 lives take three cells. The box keeps its
    // right edge at x = 621 and grows to the left.
    const int w = MENU_CELL * (nDigits + 1);
    g_Fonts[1].DrawBox(&g_BackBufferSD, 621 - w, 17, w, 20);
    DDBlt(&g_BackBufferSD, 621 - w, 19, 16, 16, &g_Surfaces[kMapSlotAccessory], 0, 48, 1);
    if (bInfinite)
        g_Fonts[1].DrawText(&g_BackBufferSD, 637 - w, 19, "∞");
    else
        g_Fonts[1].DrawTextF(&g_BackBufferSD, 637 - w, 19, "%d", nLives);
}

void cWorldMapScene::DrawWorldInfo()
{
    if (g_GameMain.m_nRankingOn && g_Progress.m_nRankSwitch)
    {
        DDSURFACEDATA* lpWindow = SceneSurface(m_nRankWindow);
        if (lpWindow)
        {
            // A lost surface has no usable contents, so the table is drawn again before it is
            // copied to the back buffer.
            if (lpWindow->m_bLost)
                RedrawRankWindow();
            DDBlt(&g_BackBufferSD, kRankWindowX, kRankWindowY, kRankWindowWidth, kRankWindowHeight, lpWindow,
                  0, 0, 0);
        }
    }
    const bool bScore = g_SystemData.m_nStoryHighScore && m_nWorldBest > 0;
    // With a score, the name stands at 184 and the score 20 pixels lower at 204. Without one, the
    // name itself takes 204.
    const int y = bScore ? 184 : 204;
    const char* lpName = m_pPage->m_strWorldName.c_str();
    const int nChars = CountChars(lpName);
    if (nChars > 0)
        g_Fonts[1].DrawTextBox(&g_BackBufferSD, kInfoCentreX - nChars * MENU_CELL / 2, y, nChars * MENU_CELL,
                               MENU_CELL, lpName, 0);
    if (bScore)
    {
        const int w = (CountChars(MapTerm(kScoreTerm)) + CountDigits(m_nWorldBest)) * MENU_CELL;
        g_Fonts[1].DrawTextBoxF(&g_BackBufferSD, kInfoCentreX - w / 2, y + 20, w, MENU_CELL, "%s%d",
                                MapTerm(kScoreTerm), m_nWorldBest);
    }
}

void cWorldMapScene::DrawFrame(bool bInfo)
{
    DDSURFACEDATA* lpWork = &g_Surfaces[WORLDMAP_SLOT_WORK];
    // The work surface holds the rendered map between frames. When it is lost, the map is rendered
    // again at the current origin before the copy.
    if (lpWork->m_bLost)
    {
        lpWork->m_bLost = 0;
        Render();
    }
    DDBlt(&g_BackBufferSD, 0, 0, 640, 480, lpWork, 0, 0, 0);

    // Source corners in the order of the facing values: down, up, left, right. The second walking
    // picture lies one cell to the right of each.
    static const int kMarkerSource[4][2] = {{0, 64}, {64, 64}, {64, 96}, {0, 96}};
    // The facing can come from the progress record, so a value outside the table falls back to
    // down instead of indexing past it.
    const int nFacing = m_nFacing >= FACING_DOWN && m_nFacing <= FACING_RIGHT ? m_nFacing : FACING_DOWN;
    // The counter runs from 1 to 80: 1 to 40 show the first picture, 41 to 80 the second, and 81
    // wraps to 1.
    if (++s_nMarkerFrame > 2 * kMarkerPhaseFrames)
        s_nMarkerFrame = 1;
    const int sx = kMarkerSource[nFacing][0] + (s_nMarkerFrame > kMarkerPhaseFrames ? WORLDMAP_CELL : 0);
    DDBlt(&g_BackBufferSD, kMarkerX, kMarkerY, WORLDMAP_CELL, WORLDMAP_CELL, &g_Surfaces[kMapSlotAccessory],
          sx, kMarkerSource[nFacing][1], 1);

    DrawLives();
    if (bInfo && m_pPage && m_pPage->m_nType == WMEVENT_WORLD)
        DrawWorldInfo();
}

void cWorldMapScene::FadeIn()
{
    if (IsEightBitDisplay())
        RedrawRankWindow();
    // The world's name, score and ranking stay hidden while the return flag is set, since the
    // marker may still be moved off this world below.
    DrawFrame(g_Progress.m_nReturned == 0);
    if (!FadeInStep())
        return;
    const bool bWorld = m_pPage && m_pPage->m_nType == WMEVENT_WORLD;
    if (bWorld && g_Progress.m_nReturned)
    {
        g_Progress.m_nReturned = 0;
        // A world left uncleared sends the marker back to the recorded cell: the one it stood on
        // before its last move, or the world's own cell if the automatic start below recorded
        // that. A cleared world keeps the marker.
        if (!IsCleared(m_pPage))
        {
            cCursorState& marker = g_Cursor.Current();
            marker.m_nX = g_Progress.m_nWorldPosX;
            marker.m_nY = g_Progress.m_nWorldPosY;
            FollowMarker();
            LookAtMarker();
            m_BeforeMove = marker;
        }
        m_nState = STATE_WALK;
        return;
    }
    // An uncleared world that cannot be passed starts at once, without the menu. Coming from the
    // map menu is excepted; Walk then opens the entry menu instead.
    if (bWorld && g_GameMain.m_nSceneLeft != SCENE_MAP_MENU && !IsCleared(m_pPage) && !IsPassable(m_pPage))
    {
        if (!game::LoadStageThreaded(m_pPage->m_strStage.c_str(), 1, &g_PlayStage))
        {
            ErrorBox("ステージファイル %s が読み込めません！", m_pPage->m_strStage.c_str());
            RequestGameClose();
            // The map stays until the window closes; the load is not tried again every frame.
            m_nState = STATE_WALK;
            return;
        }
        // Has to follow the successful load, because StartWorld takes the stage path from
        // g_StagePath and not from the page.
        StartWorld();
        g_Progress.m_nWorldPosX = g_Cursor.Current().m_nX;
        g_Progress.m_nWorldPosY = g_Cursor.Current().m_nY;
        m_nStep = 0;
        g_GameMain.m_nRequestedScene = SCENE_PLAY;
        m_nState = STATE_END;
        return;
    }
    m_nState = STATE_WALK;
}

void cWorldMapScene::MoveMarker(WORD wDirection)
{
    if (!(wDirection & (INPUT_LEFT | INPUT_RIGHT | INPUT_UP | INPUT_DOWN)))
        return;
    cCursorState& marker = g_Cursor.Current();
    m_BeforeMove = marker;
    // Recorded before the step, so that FadeIn can put the marker back here after an uncleared
    // stage.
    g_Progress.m_nWorldPosX = marker.m_nX;
    g_Progress.m_nWorldPosY = marker.m_nY;
    // One axis moves per call, with left first, then right, up and down: left and up together move
    // left only. At the map's edge the marker turns without moving.
    if (wDirection & INPUT_LEFT)
    {
        m_nFacing = FACING_LEFT;
        if (marker.m_nX > 0)
            --marker.m_nX;
    }
    else if (wDirection & INPUT_RIGHT)
    {
        m_nFacing = FACING_RIGHT;
        if (marker.m_nX < g_WorldMap.m_nWidth - 1)
            ++marker.m_nX;
    }
    else if (wDirection & INPUT_UP)
    {
        m_nFacing = FACING_UP;
        if (marker.m_nY > 0)
            --marker.m_nY;
    }
    else
    {
        m_nFacing = FACING_DOWN;
        if (marker.m_nY < g_WorldMap.m_nHeight - 1)
            ++marker.m_nY;
    }
    LookAtMarker();
    // The chip decides only where there is no page. A page overrides it, so a page that is not a
    // wall opens a cell whose chip would block.
    const bool bBlockedChip =
        m_pPage == nullptr &&
        g_WorldMap.m_cgChipList.At(g_WorldMap.GetCell(marker.m_nX, marker.m_nY)).m_bNoPass;
    if (bBlockedChip || (m_pPage && m_pPage->m_nType == WMEVENT_WALL))
    {
        // The marker turned but stays; the record keeps the facing of the last move that stood.
        marker = m_BeforeMove;
        LookAtMarker();
    }
    else
        g_Progress.m_nEventKind = m_nFacing;
    FollowMarker();
}

void cWorldMapScene::RankButtons(WORD wButtons)
{
    const int bRankingOn = g_GameMain.m_nRankingOn;
    if (wButtons & kButtonRanking)
    {
        if (bRankingOn)
        {
            PlaySystemSound(6);
            g_Progress.m_nRankSwitch = g_Progress.m_nRankSwitch ? 0 : 1;
            RedrawRankWindow();
        }
        else if (g_Progress.m_nRankSwitch)
        {
            // With the ranking off the button cannot turn the window on; it only clears a switch
            // left on, without a sound.
            g_Progress.m_nRankSwitch = 0;
            RedrawRankWindow();
        }
    }
    else if ((wButtons & kButtonRankKind) && bRankingOn)
    {
        if (CountMenuItems(g_SystemData, g_GameMain.m_nGameMode) >= 2)
        {
            PlaySystemSound(6);
            g_Progress.StepRankKind(g_GameMain.m_nGameMode, 1);
        }
        RedrawRankWindow();
    }
}

void cWorldMapScene::Walk()
{
    const cInput& input = FrontInput();
    const WORD wButtons = input.m_wButtons;
    MoveMarker(input.m_wDirection);
    PlayCursorSound(input.m_wDirection, 3, 0);
    LookAtMarker();
    cCursorState& marker = g_Cursor.Current();
    if (m_pPage && m_pPage->m_nType == WMEVENT_WORLD)
    {
        // Score and ranking are loaded only when the marker reaches a different world from the
        // last one selected, not on each frame spent standing there.
        if (marker.m_nX != m_InfoPos.m_nX || marker.m_nY != m_InfoPos.m_nY)
        {
            SelectWorld();
            m_InfoPos = marker;
        }
        const bool bCleared = IsCleared(m_pPage);
        const bool bMayPlay = !bCleared || m_pPage->m_bReplay;
        // A world that cannot be passed opens the menu without a button. Elsewhere confirm is
        // needed, and a cleared world must also allow replay.
        if (!IsPassable(m_pPage) || ((wButtons & kButtonConfirm) && bMayPlay))
        {
            g_Progress.m_nWorldX = marker.m_nX;
            g_Progress.m_nWorldY = marker.m_nY;
            // The menu gets its own cursor entry, which leaves the marker's position intact
            // underneath until LeaveEnterMenu pops it.
            g_Cursor.Push(0);
            m_nStep = 0;
            m_nState = STATE_ENTER_MENU;
            return;
        }
        if (wButtons & kButtonConfirm)
            return;
        RankButtons(wButtons);
    }
    if (wButtons & kButtonCancel)
    {
        PlaySystemSound(4);
        g_Progress.m_nWorldX = marker.m_nX;
        g_Progress.m_nWorldY = marker.m_nY;
        m_nStep = 0;
        g_GameMain.m_nRequestedScene = SCENE_MAP_MENU;
        m_nState = STATE_END;
        return;
    }
    DrawFrame(true);
}

void cWorldMapScene::LeaveEnterMenu()
{
    // The pop comes first so that Current() is the marker again; otherwise the restored position
    // would go into the menu's entry.
    g_Cursor.Pop(1);
    // The marker must step back off a world that cannot be passed, or Walk would open the menu
    // again on the next frame.
    if (!IsPassable(m_pPage))
    {
        g_Cursor.Current() = m_BeforeMove;
        FollowMarker();
        LookAtMarker();
    }
    m_nStep = 0;
    m_nState = STATE_WALK;
}

void cWorldMapScene::EnterMenu()
{
    if (!m_pPage)
    {
        LeaveEnterMenu();
        return;
    }
    // The stage is loaded once, as the menu opens. If that fails the menu stays up, but confirming
    // either entry then only leaves it.
    if (m_nStep == 0)
    {
        PlaySystemSound(1);
        m_bStageLoaded = game::LoadStageThreaded(m_pPage->m_strStage.c_str(), 1, &g_PlayStage);
        if (!m_bStageLoaded)
            ErrorBox("ステージファイル %s が読み込めません！", m_pPage->m_strStage.c_str());
        // The menu opens on row 1, the entry that declines; row 0 starts the stage.
        g_Cursor.Current().m_nY = 1;
        m_nStep = 1;
    }
    const cInput& input = FrontInput();
    const int x = GetMenuLeft(kInfoCentreX, kEnterMenuTerm, 2, 1);
    Move(g_Cursor, input.m_wDirection, x, kEnterMenuY, 0, MENU_CELL, 1, 2);
    PlayCursorSound(input.m_wDirection, 2, 0);
    if (input.m_wButtons & kButtonConfirm)
    {
        PlaySystemSound(1);
        if (g_Cursor.Current().m_nY == 0 && m_bStageLoaded)
        {
            // MoveMarker records the facing only for steps that stood, so a turn against a wall is
            // stored here before the scene is left.
            g_Progress.m_nEventKind = m_nFacing;
            StartWorld();
            m_nStep = 0;
            g_GameMain.m_nRequestedScene = SCENE_PLAY;
            m_nState = STATE_END;
        }
        else
            LeaveEnterMenu();
        return;
    }
    if (input.m_wButtons & kButtonCancel)
    {
        PlaySystemSound(2);
        LeaveEnterMenu();
        return;
    }
    RankButtons(input.m_wButtons);
    DrawFrame(true);
    DrawTextList(&g_BackBufferSD, x, kEnterMenuY, kEnterMenuTerm, 2, 1);
    const cCursorState& cursor = g_Cursor.Current();
    DDBlt(&g_BackBufferSD, cursor.m_nPixelX, cursor.m_nPixelY, 16, 16, &g_Surfaces[kMapSlotAccessory], 64, 0,
          1);
}

void cWorldMapScene::End()
{
    DrawFrame(true);
    if (FadeOutStep())
        HandOverScene(SCENE_WORLD_MAP, true);
}

void cWorldMapScene::SelectWorld()
{
    if (!m_pPage)
        return;
    const cWorldMapEventData& page = *m_pPage;
    // SetStage cuts the path at its last "-1" and puts a dot there: "a-1.stg" becomes "a." and is
    // marked as a series, while "b.stg" becomes "b." and is not.
    g_Progress.SetStage(page.m_strStage.c_str(), page.m_bVariation, page.m_nVarVar, page.m_nVarValue);
    // Needs the name SetStage has just stored. That name carries the variation suffix when the
    // page has one, so the score is looked up per variation.
    m_nWorldBest = g_Progress.FindWorldScore(g_Progress.m_strStageName);
    if (g_GameMain.m_nRankingOn)
    {
        LoadRanking(g_RankSet, g_GameMain.m_nGameMode, g_Progress.m_strStagePath.c_str(), page.m_bVariation,
                    page.m_nVarVar, page.m_nVarValue);
        g_Progress.StepRankKind(g_GameMain.m_nGameMode, 0);
        RedrawRankWindow();
    }
}

void cWorldMapScene::StartWorld()
{
    if (!m_pPage)
        return;
    const cWorldMapEventData& page = *m_pPage;
    g_pCurrentWorldPage = m_pPage;
    g_Progress.SetStage(g_StagePath.c_str(), page.m_bVariation, page.m_nVarVar, page.m_nVarValue);
    g_Progress.m_nStageNo = page.m_nWorldNo;
    g_Progress.m_nPartNo = 1;
    const cSystemData& sys = g_SystemData;
    // An empty list counts as 0, so neither lookup indexes a list without entries.
    const int bInfinite = sys.m_vnInfiniteLives.empty() ? 0 : sys.m_vnInfiniteLives.At(kMapStoryMode);
    const int nInitial = sys.m_vnInitLives.empty() ? 0 : sys.m_vnInitLives.At(kMapStoryMode);
    // With shared lives the start value comes from the record plus one, so 3 lives give 4, unless
    // the mode's lives are infinite. Otherwise the mode's initial count is used.
    if (sys.m_nStoryShareLives)
        g_Progress.m_nStartLives = bInfinite ? cSaveRecord::kUnlimitedLives : g_Progress.m_nLives + 1;
    else
        g_Progress.m_nStartLives = nInitial;
}
