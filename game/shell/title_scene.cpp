/*
 * Runs the title screen as a small state machine: RunState picks the step from m_nState, which
 * goes from fade-in (0) to the menu (1), the save slot list (2) and the fade-out (3). Init packs
 * the enabled menu entries into rows, so a cursor row has to be turned into an entry kind before
 * Confirm can act on it. Confirm and ContinueList prepare g_Progress and g_GameMain, name the next
 * scene and only then set state 3, because End hands over as soon as the fade-out finishes. The
 * functions at the end start a game without needing the scene object.
 */
#include "game/shell/title_scene.h"

#include "common/ctrl_text.h"
#include "common/path_helpers.h"
#include "game/draw/effects.h"
#include "game/files/globals.h"
#include "game/files/replay_files.h"
#include "game/files/save_slots.h"
#include "game/files/stage_load.h"
#include "game/play/system_sound.h"
#include "game/shell/cursor_moves.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/palette_cycle.h"
#include "game/shell/startup.h"

#include <algorithm>
#include <cstring>

namespace
{

// Picture indexes into g_Surfaces, followed by the menu and slot list layout in pixels.
constexpr int kTitlePicture = 47;
constexpr int kGameMode = 48;
constexpr int kTitleAccessory = 49;
constexpr int kTitleWindowFrame = 45;
constexpr int kMenuPitch = 32;
constexpr POINT kSlotListOrigin{160, 160};
constexpr int kSlotPitch = 16;

// Play modes of the system data's per-mode lists.
constexpr int kTitleStoryMode = 0;
constexpr int kTitleChallengeMode = 1;
constexpr int kFreeMode = 2;
constexpr int kReplayMode = 3;

// Paths of the game fit 260-byte buffers.
constexpr size_t kTitlePathBytes = MAX_PATH;

// A mode that the list has no entry for reads as 0, so a short list from the system data is never
// indexed past its end.
int ModeValue(const cVector<int>& values, int nMode)
{
    return nMode >= 0 && nMode < values.Count() ? values[nMode] : 0;
}

// The lives of a new game of the mode: unlimited (both counts 999999), or the mode's initial lives
// and one less in reserve.
void SetNewGameLives(int nMode, bool bUnlimited)
{
    if (bUnlimited || ModeValue(g_SystemData.m_vnInfiniteLives, nMode))
    {
        g_Progress.m_nStartLives = cSaveRecord::kUnlimitedLives;
        g_Progress.m_nLives = cSaveRecord::kUnlimitedLives;
        return;
    }
    // With 3 initial lives the start count is 3 and the lives left are 2, the life being played
    // not counted.
    const int nLives = ModeValue(g_SystemData.m_vnInitLives, nMode);
    g_Progress.m_nStartLives = nLives;
    g_Progress.m_nLives = nLives - 1;
}

} // namespace

cTitleScene::cTitleScene() : cFrontScene(kMenuTriggerMask) {}

cTitleScene::~cTitleScene()
{
    ReleaseScenePictures(g_TitleSceneSlots);
    ReleaseSceneSurfaces();
}

void cTitleScene::RunState()
{
    switch (m_nState)
    {
        case 0:
            FadeIn();
            break;
        case 1:
            MainMenu();
            break;
        case 2:
            ContinueList();
            break;
        case 3:
            End();
            break;
        default:
            break;
    }
}

void cTitleScene::Init()
{
    RequestFrontMusic(0);
    LoadScenePictures(g_TitleSceneSlots);
    g_Cursor.Reset();
    m_nItemCount = 0;
    const cVector<cCmd>& menu = g_SystemData.m_vTitleMenu;
    // Rows are packed without gaps: with entries 0, 2 and 5 enabled, m_anItemKinds begins 0, 2, 5,
    // and row 1 means kind 2. The kind is the entry's index in the system data's list, so that
    // order must match the TITLE_ values.
    for (int i = 0; i < menu.Count() && i < kMaxItems; ++i)
        if (menu[i].m_nEnabled)
            m_anItemKinds[m_nItemCount++] = i;
    // With nothing enabled the new story entry is still offered, so the menu has at least one row
    // for the cursor.
    if (m_nItemCount == 0)
    {
        m_anItemKinds[0] = TITLE_NEW_STORY;
        m_nItemCount = 1;
    }
    // The row of the kind confirmed last; a kind no longer shown keeps its number, which the first
    // cursor move brings into range.
    const int nLastKind = g_GameMain.m_nLastTitleMenuKind.load();
    int nRow = nLastKind;
    for (int i = 0; i < m_nItemCount; ++i)
        if (m_anItemKinds[i] == nLastKind)
        {
            nRow = i;
            break;
        }
    g_Cursor.Current().m_nY = nRow;
    // The row pictures start 32 pixels inside the window, so this origin centres them on the
    // 640-pixel screen: a width of 200 gives 188, and the rows span 220 to 420. A text menu keeps
    // the default origin.
    if (g_SystemData.m_nTitlePicture)
        m_MenuOrigin.x = 288 - g_Surfaces[kGameMode].m_nWidth / 2;
    CreateMenuWindow();
    m_nStep = 0;
}

void cTitleScene::CreateMenuWindow()
{
    ReleaseSceneSurfaces();
    int nWidth = 0;
    if (g_SystemData.m_nTitlePicture)
        nWidth = g_Surfaces[kGameMode].m_nWidth + 32;
    else
    {
        int nLongest = 0;
        for (int i = 0; i < m_nItemCount; ++i)
        {
            const int nKind = m_anItemKinds[i];
            // Only the fallback row of an empty menu list fails this test; it has no text to
            // measure.
            if (nKind < g_SystemData.m_vTitleMenu.Count())
                nLongest = std::max(nLongest, CountChars(g_SystemData.m_vTitleMenu[nKind].m_strText.c_str()));
        }
        // 32 pixels at the left for the cursor, 32 for each character and 2 for the edges: six
        // characters give 226.
        nWidth = 32 * nLongest + 34;
    }
    const int nHeight = kMenuPitch * m_nItemCount + 2;
    m_nMenuWindow = CreateSceneSurface(nWidth, nHeight, 1);
    DrawMenuWindow();
}

void cTitleScene::DrawMenuWindow()
{
    DDSURFACEDATA* lpMenu = SceneSurface(m_nMenuWindow);
    if (!lpMenu)
        return;
    if (g_SystemData.m_nTitlePicture)
    {
        // The source picture stacks its rows by kind, not by menu row: kind 5 is copied from y =
        // 160 wherever it stands in the menu.
        DDSURFACEDATA* lpRows = &g_Surfaces[kGameMode];
        DDFillSurface(lpMenu, 0);
        for (int i = 0; i < m_nItemCount; ++i)
            DDBlt(lpMenu, 32, kMenuPitch * i, lpRows->m_nWidth, kMenuPitch, lpRows, 0,
                  kMenuPitch * m_anItemKinds[i], 0);
        return;
    }
    DDBltFrame(lpMenu, 1, 1, lpMenu->m_nWidth - 2, lpMenu->m_nHeight - 2, &g_Surfaces[kTitleWindowFrame], 1,
               240);
    for (int i = 0; i < m_nItemCount; ++i)
    {
        const int nKind = m_anItemKinds[i];
        if (nKind < g_SystemData.m_vTitleMenu.Count())
            g_Fonts[2].DrawText(lpMenu, 32, kMenuPitch * i,
                                g_SystemData.m_vTitleMenu[nKind].m_strText.c_str());
    }
}

void cTitleScene::DrawFrame()
{
    DDBlt(&g_BackBufferSD, 0, 0, 640, 480, &g_Surfaces[kTitlePicture], 0, 0, 0);
    if (DDSURFACEDATA* lpMenu = SceneSurface(m_nMenuWindow))
    {
        // A lost surface no longer holds its picture, so the window is drawn again before it is
        // copied to the back buffer.
        if (lpMenu->m_bLost)
        {
            DrawMenuWindow();
            lpMenu->m_bLost = 0;
        }
        DDBlt(&g_BackBufferSD, m_MenuOrigin.x, m_MenuOrigin.y, lpMenu->m_nWidth, lpMenu->m_nHeight, lpMenu, 0,
              0, 1);
    }
    CyclePalette();
}

void cTitleScene::FadeIn()
{
    if (IsEightBitDisplay())
        DrawMenuWindow();
    DrawFrame();
    if (FadeInStep())
        m_nState = 1;
}

void cTitleScene::SetGameMode(int nMode)
{
    g_GameMain.m_nGameMode = nMode;
    // A mode beyond the end of the ranking list plays with the ranking off.
    const cVector<cSysFlagSet>& ranking = g_SystemData.m_vRanking;
    g_GameMain.m_nRankingOn = nMode < ranking.Count() ? ranking[nMode].m_nRankingOn : 0;
}

// State 3 is set only when there is something to go to. The free stage and replay entries stay in
// the menu when their request gives nothing, though the game mode has already changed by then. An
// unknown kind, such as -1, does nothing.
void cTitleScene::Confirm(int nKind)
{
    switch (nKind)
    {
        case TITLE_NEW_STORY:
            SetGameMode(kTitleStoryMode);
            StartNewStory();
            g_GameMain.m_nRequestedScene = SCENE_WORLD_MAP;
            m_nState = 3;
            break;
        case TITLE_CONTINUE:
            SetGameMode(kTitleStoryMode);
            // The slot list gets a cursor level of its own, which cancelling pops to return to the
            // menu's row. Step 0 makes ContinueList do its set-up.
            g_Cursor.Push(0);
            m_nState = 2;
            m_nStep = 0;
            break;
        case TITLE_CHALLENGE:
            SetGameMode(kTitleChallengeMode);
            if (!g_Progress.LoadChallenge())
            {
                g_Progress.Reset();
                // Without a stored challenge the progress starts empty, with one result for each
                // challenge world; a negative count is taken as 0.
                g_Progress.m_vStageResult.assign(std::max(g_SystemData.m_nChallengeWorlds, 0),
                                                 cStageResult());
            }
            g_GameMain.m_nRequestedScene = SCENE_STAGE_SELECT;
            m_nState = 3;
            break;
        case TITLE_FREE_STAGE:
            SetGameMode(kFreeMode);
            if (SelectFreeStage())
            {
                g_GameMain.m_nRequestedScene = SCENE_PLAY;
                m_nState = 3;
            }
            break;
        case TITLE_REPLAY:
            SetGameMode(kReplayMode);
            if (RequestReplayLoad())
            {
                g_GameMain.m_nRequestedScene = SCENE_PLAY;
                m_nState = 3;
            }
            break;
        case TITLE_OPTIONS:
            g_GameMain.m_nRequestedScene = SCENE_OPTION;
            m_nState = 3;
            break;
        case TITLE_QUIT:
            // No fade: the window's close ends the game thread.
            RequestGameClose();
            break;
        default:
            break;
    }
}

void cTitleScene::MainMenu()
{
    const cInput& input = FrontInput();
    Move(g_Cursor, input.m_wDirection, m_MenuOrigin.x, m_MenuOrigin.y, 0, kMenuPitch, 1, m_nItemCount);
    PlayCursorSound(input.m_wDirection, 2, 0);
    if (!(input.m_wButtons & kButtonConfirm))
    {
        DrawFrame();
        const cCursorState& cursor = g_Cursor.Current();
        DDBlt(&g_BackBufferSD, cursor.m_nPixelX, cursor.m_nPixelY, 32, 32, &g_Surfaces[kTitleAccessory], 0, 0,
              1);
        return;
    }
    PlaySystemSound(1);
    // A row still outside the menu gives -1, which Confirm ignores.
    const int nKind = ItemKind(g_Cursor.Current().m_nY);
    // Init reads this back to put the cursor on the same entry the next time the title is shown.
    g_GameMain.m_nLastTitleMenuKind = nKind;
    Confirm(nKind);
}

void cTitleScene::ContinueList()
{
    // Runs once for each entry into the list, so the slots are read afresh every time it is
    // opened.
    if (m_nStep == 0)
    {
        g_Cursor.Current() = cCursorState{};
        m_nSlotTop = 0;
        m_nStep = 1;
        cSaveList::Load(g_SlotList);
    }
    const int nSlots = g_SlotList.Count();
    // At most ten rows are shown: 25 slots give 10 rows and the list scrolls through m_nSlotTop,
    // while 4 slots give 4.
    m_nSlotRows = std::min(nSlots, kMaxSlotRows);
    const cInput& input = FrontInput();
    MoveList(g_Cursor, input.m_wDirection, 1, &m_nSlotTop, kSlotListOrigin.y, kSlotPitch, kSlotListOrigin.x,
             m_nSlotRows, nSlots, 1);
    PlayCursorSound(input.m_wDirection, 3, 0);
    if (input.m_wButtons & kButtonConfirm)
    {
        // The cursor's row counts in the whole list, not from the first visible row. The range is
        // tested before the slot is indexed, and LoadSlot comes last, so an unused slot never
        // reaches it.
        const int nSlot = g_Cursor.Current().m_nY;
        // An empty slot, and one whose file cannot be read, refuse alike: nothing is continued.
        if (nSlot >= 0 && nSlot < nSlots && g_SlotList[nSlot].m_nUsed && g_Progress.LoadSlot(nSlot))
        {
            PlaySystemSound(1);
            g_GameMain.m_nRequestedScene = SCENE_WORLD_MAP;
            m_nState = 3;
        }
        else
            PlaySystemSound(3);
        return;
    }
    // Confirm is tested first, so pressing both buttons at once counts as a confirm.
    if (input.m_wButtons & kButtonCancel)
    {
        PlaySystemSound(2);
        g_Cursor.Pop(1);
        m_nState = 1;
        m_nStep = 0;
        return;
    }
    DDBlt(&g_BackBufferSD, 0, 0, 640, 480, &g_Surfaces[kTitlePicture], 0, 0, 0);
    CyclePalette();
    DrawSlotList(&g_BackBufferSD, kSlotListOrigin.x, kSlotListOrigin.y, g_SlotList, m_nSlotTop, m_nSlotRows,
                 g_Fonts[1]);
    const cCursorState& cursor = g_Cursor.Current();
    DDBlt(&g_BackBufferSD, cursor.m_nPixelX, cursor.m_nPixelY, 16, 16, &g_Surfaces[kTitleAccessory], 64, 0,
          1);
}

void cTitleScene::End()
{
    if (FadeOutStep())
        HandOverScene(SCENE_TITLE, true);
}

int SelectFreeStage()
{
    return RequestDialog(WM_GAME_LOAD_STAGE, 0);
}

int StartNewGame(const char* pszPath, int bFindLatest)
{
    // A path that does not fit is handed on whole: the loader refuses it with its failure line, and
    // no other file is loaded under a cut name.
    char szPath[kTitlePathBytes] = {};
    // The comparison leaves room for the terminator: 259 bytes fit, 260 do not. A null path does
    // not fit either and is passed on as null.
    const bool bFits = pszPath && std::strlen(pszPath) < kTitlePathBytes;
    if (bFits)
        std::memcpy(szPath, pszPath, std::strlen(pszPath) + 1);
    // The reset comes before the load, so the earlier progress is gone even when the stage cannot
    // be loaded.
    g_Progress.Reset();
    if (!game::LoadStageThreaded(bFits ? szPath : pszPath, bFindLatest, &g_PlayStage))
        return 0;
    g_Progress.m_nStageNo = 1;
    g_Progress.m_nPartNo = 1;
    SetNewGameLives(kFreeMode, g_bTestPlay.load() != 0);
    // The path is made relative only after the loader has used it as given; the progress records
    // the relative form.
    MakeRelativePath(szPath);
    g_Progress.SetStage(szPath, 0, 0, 0);
    return 1;
}

void StartNewStory()
{
    // The reset comes first so that the start cell and lives set below remain. g_WorldMap must
    // already hold the map whose start cell is wanted.
    g_Progress.Reset();
    g_Progress.m_nWorldX = g_WorldMap.m_nStartX;
    g_Progress.m_nWorldY = g_WorldMap.m_nStartY;
    g_Progress.m_nSpare2 = 0;
    SetNewGameLives(kTitleStoryMode, false);
}

cScene* MakeTitleScene()
{
    return new cTitleScene;
}
