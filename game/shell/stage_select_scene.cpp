/*
 * Runs the challenge world list as a scene of three states: fade in, choose, fade out and hand
 * over. Title, rows, marks and ranking are drawn into an off-screen surface, which is copied to
 * the back buffer before the cursor goes on top, so whatever changes their contents has to call
 * DrawList again. The chosen row in g_Cursor and the first row in view, m_nListTop, count from 0,
 * while worlds count from 1. Moving the cursor stores the world's stage in g_Progress and, with
 * the ranking on, loads g_RankSet, which the next drawing reads.
 */
#include "game/shell/stage_select_scene.h"

#include "common/ctrl_text.h"
#include "common/message_box.h"
#include "game/files/globals.h"
#include "game/files/menu_status.h"
#include "game/files/stage_load.h"
#include "game/play/system_sound.h"
#include "game/shell/cursor_moves.h"
#include "game/shell/palette_cycle.h"
#include "game/shell/rankings.h"
#include "project/project_paths.h"

#include <algorithm>
#include <cstdio>

namespace
{

constexpr int kSelectChallengeMode = 1;
constexpr int kTitleMenuChallenge = 2;
constexpr int kTermWorld = 0;       // "ワールド"
constexpr int kTermHighScore = 3;   // "ハイスコア"
constexpr int kSelectTermTotal = 4; // "トータルスコア"
constexpr int kListY = 160;
constexpr int kSelectRowPitch = 32;
constexpr int kSelectCursorX = 32;
constexpr int kRankX = 292;
constexpr int kRankY = 108;
constexpr int kSelectSlotAccessory = 49;

// An empty term table gives an empty text, so callers can draw and measure it without a check. The
// pointer belongs to the table's own string and holds only while that string is unchanged.
const char* SelectTerm(int nIndex)
{
    return g_SystemData.m_vstrTerm.empty() ? "" : g_SystemData.m_vstrTerm.At(nIndex).c_str();
}

// Both are needed: the ranking has to be on for the game mode, and the player has to have switched
// it on with the ranking button.
bool RankingShown()
{
    return g_GameMain.m_nRankingOn && g_Progress.m_nRankSwitch;
}

} // namespace

std::string ChallengeStagePath(int nWorld)
{
    char szPath[MAX_PATH];
    // World 3 gives "03" and world 12 gives "12"; from world 100 on the number takes three digits.
    std::snprintf(szPath, sizeof szPath, "%s%02d-1.%s", g_lpszPath[PATH_VEXA_C], nWorld,
                  g_lpszExt[EXT_STAGE]);
    return szPath;
}

void SelectWorldStage(int nWorld)
{
    // The stage is set first because LoadRanking names its file after the path just stored in
    // g_Progress.
    g_Progress.SetStage(ChallengeStagePath(nWorld).c_str(), 0, 0, 0);
    if (g_GameMain.m_nRankingOn)
        LoadRanking(g_RankSet, g_GameMain.m_nGameMode, g_Progress.m_strStagePath.c_str(), 0, 0, 0);
}

cStageSelectScene::cStageSelectScene() : cFrontScene(kMapTriggerMask) {}

cScene* MakeStageSelectScene()
{
    return new cStageSelectScene;
}

cStageSelectScene::~cStageSelectScene()
{
    ReleaseScenePictures(g_StageSelectSlots);
    ReleaseSceneSurfaces();
}

void cStageSelectScene::RunState()
{
    switch (m_nState)
    {
        case STATE_FADE_IN:
            FadeIn();
            break;
        case STATE_SELECT:
            Select();
            break;
        case STATE_END:
            End();
            break;
        default:
            break;
    }
}

void cStageSelectScene::CountRows()
{
    m_nWorldCount =
        g_SystemData.m_nChallengeAllWorlds ? g_SystemData.m_nChallengeWorlds : g_Progress.m_nOpenStage;
    // With 25 worlds and the top at 20, five rows are left; with the top at 0 the limit of ten
    // applies. The result depends on m_nListTop, so it has to be counted again after the top
    // moves.
    m_nVisibleRows = std::min(m_nWorldCount - m_nListTop, kRowsShown);
}

void cStageSelectScene::Init()
{
    RequestFrontMusic(2);
    if (!LoadScenePictures(g_StageSelectSlots))
        return;
    g_Cursor.Reset();
    // The row and top kept from the last visit, inside the list as it is now.
    m_nListTop = g_GameMain.m_nStageSelectTop;
    // Needed for the world count in the clamps below. The visible rows still follow the unclamped
    // top here; DrawList counts them again.
    CountRows();
    cCursorState& cursor = g_Cursor.Current();
    // The inner max keeps the upper bound from falling below 0 when there are no worlds. With 25
    // worlds a kept row of 30 becomes 24, and a kept top of 20 becomes 15, the last top that still
    // fills ten rows.
    cursor.m_nY = std::clamp(g_GameMain.m_nStageSelectRow, 0, std::max(m_nWorldCount - 1, 0));
    m_nListTop = std::clamp(m_nListTop, 0, std::max(m_nWorldCount - kRowsShown, 0));
    // Comes before DrawList, which may draw the ranking that is loaded here.
    SelectWorldStage(cursor.m_nY + 1);
    ReleaseSceneSurfaces();
    m_nListSurface = CreateSceneSurface(640, 480, 0);
    if (m_nListSurface < 0)
        return;
    DrawList();
    m_nStep = 0;
}

void cStageSelectScene::DrawList()
{
    DDSURFACEDATA* lpList = SceneSurface(m_nListSurface);
    if (!lpList)
        return;
    CountRows();
    lpList->m_bLost = 0;
    g_Fonts[2].DrawBox(lpList, 1, 1, 638, 478);
    const char* lpTitle = g_SystemData.m_vTitleMenu.empty()
                              ? ""
                              : g_SystemData.m_vTitleMenu.At(kTitleMenuChallenge).m_strText.c_str();
    g_Fonts[2].DrawText(lpList, 320 - 16 * CountChars(lpTitle), 32, lpTitle);
    const int nTotal = g_Progress.m_nBestTotal;
    if (g_SystemData.m_nChallengeTotalScore && nTotal > 0)
    {
        // Counts 16 pixels for each character and digit: a term of four characters with a total of
        // 250 is 112 wide and starts at x 264, centred on 320.
        const int w = 16 * (CountChars(SelectTerm(kSelectTermTotal)) + CountDigits(nTotal));
        g_Fonts[1].DrawTextF(lpList, 320 - w / 2, 88, "%s%d", SelectTerm(kSelectTermTotal), nTotal);
    }
    const bool bHighScore = g_SystemData.m_nChallengeHighScore != 0;
    if (!RankingShown() && bHighScore)
        g_Fonts[2].DrawTextF(lpList, 32, 128, "         %s", SelectTerm(kTermHighScore));
    // The rows start at x 64, so at 32 pixels a character this leaves two cells after the term for
    // the world number. A term of four characters puts the mark at 256 and the score at 320.
    const int nMarkX = 32 * (CountChars(SelectTerm(kTermWorld)) + 4);
    for (int i = 0; i < m_nVisibleRows; ++i)
    {
        const int nWorld = m_nListTop + i;
        const int y = kListY + kSelectRowPitch * i;
        g_Fonts[2].DrawTextF(lpList, 64, y, "%s%d", SelectTerm(kTermWorld), nWorld + 1);
        // The results are kept at the challenge's world count; a world beyond them has none yet.
        const cVector<cStageResult>& results = g_Progress.m_vStageResult;
        const cStageResult none;
        const cStageResult& result = nWorld < results.Count() ? results.At(nWorld) : none;
        if (result.m_nCleared)
            DDBlt(lpList, nMarkX, y, 32, 32, &g_Surfaces[kSelectSlotAccessory], 96, 0, 1);
        if (bHighScore)
            g_Fonts[2].DrawTextF(lpList, nMarkX + 64, y, "%d", result.m_nBestScore);
    }
    // Drawn last, so that the ranking window lies over the rows, whose scores are drawn even while
    // it is shown.
    if (RankingShown())
        DrawRankTable(g_RankSet, lpList, kRankX, kRankY, g_Progress.m_nResultIndex, -1);
}

void cStageSelectScene::DrawFrame()
{
    DDSURFACEDATA* lpList = SceneSurface(m_nListSurface);
    // A lost surface has to be drawn again before it is copied; DrawList clears the flag.
    if (lpList && lpList->m_bLost)
        DrawList();
    if (lpList)
        DDBlt(&g_BackBufferSD, 0, 0, 640, 480, lpList, 0, 0, 0);
    CyclePalette();
}

void cStageSelectScene::FadeIn()
{
    if (IsEightBitDisplay())
        DrawList();
    DrawFrame();
    if (FadeInStep())
        m_nState = STATE_SELECT;
}

void cStageSelectScene::Select()
{
    const cInput& input = FrontInput();
    CountRows();
    // Takes the visible rows just counted and may move the list top through the pointer; DrawList
    // then counts the rows for the new top.
    MoveList(g_Cursor, input.m_wDirection, 1, &m_nListTop, kListY, kSelectRowPitch, kSelectCursorX,
             m_nVisibleRows, m_nWorldCount, 1);
    PlayCursorSound(input.m_wDirection, 3, 0);
    const int nRow = g_Cursor.Current().m_nY;
    if (input.m_wDirection & (INPUT_LEFT | INPUT_RIGHT | INPUT_UP | INPUT_DOWN))
    {
        SelectWorldStage(nRow + 1);
        DrawList();
    }
    const WORD wButtons = input.m_wButtons;
    if (wButtons & kButtonConfirm)
    {
        const std::string strPath = ChallengeStagePath(nRow + 1);
        // The load comes before the lives, the stage number and the scene request are touched.
        // When it fails, the state stays STATE_SELECT and the player can choose again.
        if (!game::LoadStageThreaded(strPath.c_str(), 1, &g_PlayStage))
        {
            PlaySystemSound(3);
            ErrorBox("ステージファイル %s が読み込めません！", strPath.c_str());
            return;
        }
        PlaySystemSound(1);
        g_Progress.SetStage(g_StagePath.c_str(), 0, 0, 0);
        g_Progress.m_nStageNo = nRow + 1;
        g_Progress.m_nPartNo = 1;
        const cSystemData& sys = g_SystemData;
        const int bInfinite =
            sys.m_vnInfiniteLives.empty() ? 0 : sys.m_vnInfiniteLives.At(kSelectChallengeMode);
        const int nInitial = sys.m_vnInitLives.empty() ? 0 : sys.m_vnInitLives.At(kSelectChallengeMode);
        // Without unlimited lives the life being played is already taken off: an initial 3 gives 3
        // start lives and 2 in m_nLives.
        g_Progress.m_nStartLives = bInfinite ? cSaveRecord::kUnlimitedLives : nInitial;
        g_Progress.m_nLives = bInfinite ? cSaveRecord::kUnlimitedLives : nInitial - 1;
        // The play scene goes on with the world's following stages.
        g_Progress.m_nStageSelect = 1;
        // Init reads these back on the next visit. Cancelling does not store them, so the place of
        // the last confirmed world is kept.
        g_GameMain.m_nStageSelectRow = nRow;
        g_GameMain.m_nStageSelectTop = m_nListTop;
        g_GameMain.m_nRequestedScene = SCENE_PLAY;
        g_GameMain.m_nSceneLeft = SCENE_STAGE_SELECT;
        m_nState = STATE_END;
        return;
    }
    if (wButtons & kButtonCancel)
    {
        PlaySystemSound(2);
        g_GameMain.m_nRequestedScene = SCENE_TITLE;
        g_GameMain.m_nSceneLeft = SCENE_STAGE_SELECT;
        m_nState = STATE_END;
        return;
    }
    // This button wins when it is pressed together with the one for the ranking kind. With the
    // ranking off for the mode, the switch is forced to 0.
    if (wButtons & kButtonRanking)
    {
        if (g_GameMain.m_nRankingOn)
        {
            PlaySystemSound(6);
            g_Progress.m_nRankSwitch = g_Progress.m_nRankSwitch ? 0 : 1;
            DrawList();
        }
        else
            g_Progress.m_nRankSwitch = 0;
    }
    else if ((wButtons & kButtonRankKind) && g_GameMain.m_nRankingOn)
    {
        // A mode with fewer than two kinds has nothing to step to, so there is neither a sound nor
        // a change.
        if (CountMenuItems(g_SystemData, g_GameMain.m_nGameMode) >= 2)
        {
            PlaySystemSound(6);
            g_Progress.StepRankKind(g_GameMain.m_nGameMode, 1);
        }
        DrawList();
    }
    DrawFrame();
    const cCursorState& cursor = g_Cursor.Current();
    // The cursor goes straight onto the back buffer after the list is copied; drawn earlier, it
    // would be covered.
    DDBlt(&g_BackBufferSD, cursor.m_nPixelX, cursor.m_nPixelY, 32, 32, &g_Surfaces[kSelectSlotAccessory], 0,
          0, 1);
}

void cStageSelectScene::End()
{
    if (FadeOutStep())
        HandOverScene(SCENE_STAGE_SELECT, true);
}
