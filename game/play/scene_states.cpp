// The play scene's life: entering it (graphics, session, stage), the fade-in, the banners before
// play, the miss, the stage-end and game-over states and the fade-out that hands the game to the
// next scene. Also the scene's registration with the scene manager.
#include "game/play/game_scene.h"

#include "common/logs.h"
#include "common/main_window.h"
#include "game/draw/effects.h"
#include "game/files/globals.h"
#include "game/files/replay_files.h"
#include "game/files/stage_load.h"
#include "game/play/system_sound.h"
#include "game/flow/flow_runtime.h"
#include "game/play/player_chara.h"
#include "game/play/scene_maker.h"
#include "game/play/stage_graphics.h"
#include "game/shell/front_scene.h"
#include "game/shell/game_window.h"
#include "game/shell/rankings.h"
#include "game/shell/startup.h"
#include "game/shell/title_scene.h"
#include "project/stage.h"
#include "project/system_data.h"

#include <windows.h>

#include <algorithm>
#include <exception>

namespace
{
constexpr int kTypeFree = 3;
constexpr int kTypeReplay = 4;
constexpr int kModeStory = 0;
constexpr int kStateUnlimitedLives = 999999;

constexpr int kSlotWord = 51; // "bmp\Word.bmp": the banners and their digits
// The counters are raised before the comparison, so a banner is drawn for 79 frames and the 80th
// falls through to whatever follows.
constexpr int kBannerFrames = 80;

// These values index m_aStateProc in Update. -1 lies outside the table and asks for Init. The
// order of the table and these numbers must change together.
constexpr int kStateFadeIn = 0;
constexpr int kSceneStateReady = 1;
constexpr int kStatePlay = 2;
constexpr int kMenuState = 3;
constexpr int kStateRetryMenu = 5;
constexpr int kStateGameOver = 6;
constexpr int kStateEnd = 7;

constexpr int kButton1 = 1;
constexpr int kStateSoundConfirm = 1;
constexpr int kTermRankHint = 28;
constexpr int kClearBannerEnd = 200;
constexpr int kClearBannerSettled = 100;
constexpr int kClearBannerStep = 4;

// The ranking registration modes of the options: 0 and 1 by F3, 2 and 3 automatically.
bool ManualRanking()
{
    return g_Option.m_nRankMode == 0 || g_Option.m_nRankMode == 1;
}

// With no input registered this answers false, so the states that wait for the button simply keep
// waiting.
bool ButtonOnePressed()
{
    return !g_Inputs.empty() && (g_Inputs.At(0).m_wButtons & kButton1) != 0;
}

// The kind last chosen in the title menu doubles as the type of the running game.
int GameType()
{
    return g_GameMain.m_nLastTitleMenuKind.load();
}

// Single-stage test play that the editor started: no banners.
bool EditorTestPlay()
{
    return g_bStartedByEditor.load() && g_bTestPlay.load();
}

// An index outside the term list gives "". The pointer otherwise belongs to g_SystemData, so use
// it at once and do not keep it.
const char* StateTerm(int nIndex)
{
    const cVector<std::string>& terms = g_SystemData.m_vstrTerm;
    return nIndex >= 0 && nIndex < terms.Count() ? terms[nIndex].c_str() : "";
}

// One size serves source and destination. In the word sheet, rows 0, 32, 64 and 96 hold the stage,
// replay, clear and game-over banners, the start banner sits at x 160 of row 0, and the digits
// begin at row 128.
void CopyWord(int x, int y, int w, int h, int sx, int sy)
{
    DDBlt(&g_BackBufferSD, x, y, w, h, &g_Surfaces[kSlotWord], sx, sy, 1);
}

// Graphics slots 55 to 62 take the pictures of the stage's background layers 0 to 7.
void NameLayerPictures()
{
    // Reads g_LoadedStage, so the stage must be loaded before the scene is entered. Init calls
    // this ahead of LoadScenePictures, so the table names this stage's layers when loading begins.
    const cStage& stage = g_LoadedStage;
    for (int i = 0; i < GRAPHIC_BACK_LAYER_COUNT; ++i)
    {
        DDSURFACEDESC_REC& entry = g_GraphicTable[GRAPHIC_SLOT_FIRST_BACK_LAYER + i];
        if (i < stage.m_vScrollLayer.Count() && !stage.m_vScrollLayer[i].m_nColorOnly)
        {
            const char* pszName = stage.m_vScrollLayer[i].m_strPicture.c_str();
            SetGraphicFileName(entry, pszName);
            // Under DirectDraw a picture larger than the screen stays in system memory; Direct3D
            // leaves the entry as it is.
            DDCheckBitmapSize(&entry.m_nMemory, entry.m_szFileName, 640, 480);
        }
        else
        {
            // Colour-only layers and slots past the stage's last layer lose their name, or a
            // picture named for an earlier stage would remain in the table.
            entry.m_szFileName[0] = '\0';
        }
    }
}
} // namespace

void cGameScene::RunState(StateProc pfnState)
{
    if (pfnState)
        (this->*pfnState)();
}

void cGameScene::Update()
{
    // A failed check anywhere in a state (an empty container, a damaged record) ends the game with
    // its line in the fatal log; nothing unwinds out of the game thread.
    try
    {
        if (m_nState == -1)
        {
            // Init has its own handlers so that its failures are logged without a state number,
            // which would still be -1 here.
            try
            {
                Init();
            }
            catch (const char* pszText)
            {
                WriteErrorLogAndClose(GetMainWindow(), "%s", pszText);
            }
            catch (const std::exception& e)
            {
                WriteErrorLogAndClose(GetMainWindow(), "%s", e.what());
            }
            catch (...)
            {
                WriteErrorLogAndClose(GetMainWindow(), "cGameScene::Init failed");
            }
            m_nState = kStateFadeIn;
        }
        // Not an else: after Init the same call already runs the fade-in, so entering costs no
        // empty frame. A state outside the table runs nothing.
        if (m_nState >= 0 && m_nState < kSceneStateCount)
            RunState(m_aStateProc[m_nState]);
    }
    catch (const char* pszText)
    {
        WriteErrorLogAndClose(GetMainWindow(), "%s", pszText);
    }
    catch (const std::exception& e)
    {
        WriteErrorLogAndClose(GetMainWindow(), "%s", e.what());
    }
    catch (...)
    {
        WriteErrorLogAndClose(GetMainWindow(), "cGameScene::Update : state %d failed", m_nState);
    }
}

void cGameScene::Init()
{
    m_RankPos.resize(kRankTableCount, 0);
    m_RankValue.resize(kRankTableCount, 0);
    ResetFlowRuntime();
    NameLayerPictures();
    // Coming from the play scene means the session goes on: the sheets and effect graphics are not
    // built again, and ResetSession is skipped so that score and lives carry over.
    const bool bAfterPlay = g_GameMain.m_nSceneLeft.load() == SCENE_PLAY;
    if (!LoadScenePictures(PlaySceneSlots(bAfterPlay)))
        return;
    if (!bAfterPlay)
    {
        BuildShotSheets();
        LoadSpecialBitmaps();
        LoadSwordGraphics();
        LoadEffectGraphics();
        ResetSession();
        // The first try is paid from the stock. With 3 start lives play begins with 2 left; two
        // misses bring that to 0 and the third is the game over, three tries in all.
        UseLife(g_Progress);
    }
    SetStage(bAfterPlay ? 1 : 0, 1);
    g_Cursor.Reset();
    m_nSubState = 0;
}

void cGameScene::FadeIn()
{
    Draw(0, 1, 0, 1);
    if (FadeInStep())
        m_nState = kSceneStateReady;
}

void cGameScene::ReadyState()
{
    Draw(0, 1, 0, 1);
    const cStage& stage = g_LoadedStage;
    if (!EditorTestPlay())
    {
        // The stage number's banner and the replay's share the first counter; the start banner
        // follows with its own.
        if (GameType() == kTypeReplay)
        {
            // A replay shows only this banner: once its 80 frames are counted, the type check
            // further down also skips the start banner.
            if (++m_nBannerFrames < kBannerFrames)
            {
                CopyWord(256, 224, 128, 32, 0, 32);
                return;
            }
        }
        else if (stage.m_nCaptionStage && ++m_nBannerFrames < kBannerFrames)
        {
            CopyWord(256, 224, 128, 32, 0, 0);
            // The stage banner covers x 256 to 383, so the part number starts flush at 384.
            DDDrawNumber(&g_BackBufferSD, 384, 224, 32, 32, &g_Surfaces[kSlotWord], 0, 128, 1,
                         g_Progress.m_nPartNo, 1, 0);
            return;
        }
        if (GameType() != kTypeReplay && stage.m_nCaptionReady && ++m_nBanner2Frames < kBannerFrames)
        {
            CopyWord(280, 224, 80, 32, 160, 0);
            return;
        }
    }
    if (!g_PlayerCharas.empty())
    {
        cPlayerChara& player = g_PlayerCharas.At(0);
        player.m_Anime.Set(player.m_bFlying ? 2 : 0, true);
    }
    // The first counter is cleared because EndState uses it too. The second is left as it is;
    // ResetSession clears it for a new session.
    m_nBannerFrames = 0;
    m_nState = kStatePlay;
}

void cGameScene::EndState()
{
    const cStage& stage = g_LoadedStage;
    // A stage that ends by itself takes no pause, replay or ranking keys and needs no button; it
    // leaves as soon as the banner count is reached.
    const bool bAutoEnd = stage.m_nNoKeyWaitAfterClear != 0;
    if (!bAutoEnd)
    {
        if (CheckPauseKey())
        {
            // m_nSubState is shared by the states, so it goes back to 0 before another state takes
            // over.
            m_nSubState = 0;
            m_nState = kMenuState;
            return;
        }
        CheckReplayKeys();
        if (ManualRanking() && (GetAsyncKeyState(VK_F3) & 0x8000) != 0)
            RegisterRanking();
    }
    // The first frame resets the count left from earlier use and goes straight on; sub-state 1 is
    // the running stage end, and other values do nothing.
    if (m_nSubState == 0)
    {
        m_nBannerFrames = 0;
        m_nSubState = 1;
    }
    else if (m_nSubState != 1)
    {
        return;
    }
    if (!g_Inputs.empty())
    {
        cInput& input = g_Inputs.At(0);
        input.UpdateTrigger(0);
        input.UpdateRepeat();
    }
    // Tested before this frame's step is added, so the button counts only from the frame after the
    // banner time is full. At 4 per frame, 200 takes 50 frames.
    if (m_nBannerFrames >= kClearBannerEnd && (bAutoEnd || ButtonOnePressed()))
    {
        if (!bAutoEnd)
        {
            // In the automatic modes the confirming press registers the ranking, if the play
            // qualifies; otherwise it only sounds. This comes before FinishStage decides the next
            // scene.
            if (m_bAutoRankable && !ManualRanking())
                RegisterRanking();
            else
                PlaySystemSound(kStateSoundConfirm);
        }
        g_GameMain.m_nRequestedScene = FinishStage();
        m_nBannerFrames = 0;
        m_nSubState = 0;
        m_nState = kStateEnd;
        return;
    }
    // The F3 hint appears only while pressing it still matters: manual mode, not yet registered,
    // and at least one table with a position other than -1.
    const bool bRankHint = !bAutoEnd && !m_bRanked && ManualRanking() &&
                           std::any_of(m_RankPos.begin(), m_RankPos.end(), [](int n) { return n != -1; });
    if (bRankHint)
    {
        Draw(0, 1, 0, 0);
        DrawCentredHint(&g_BackBufferSD, StateTerm(kTermRankHint));
    }
    else
    {
        Draw(0, 1, 0, 1);
    }
    if (stage.m_nCaptionClear)
    {
        // The strips close in as the count rises: their offset is 96 at count 4 and 4 at count 96.
        // From 100 on the banner is copied whole.
        m_nBannerFrames += kClearBannerStep;
        if (m_nBannerFrames < kClearBannerSettled)
            DDBltStrips(&g_BackBufferSD, 256, 192, 128, 32, 8, kClearBannerSettled - m_nBannerFrames,
                        &g_Surfaces[kSlotWord], 0, 64, 1, 0);
        else
            CopyWord(256, 192, 128, 32, 0, 64);
    }
    else
    {
        // Without a clear banner the wait counts as over at once, so the result shows in this
        // frame and the button works from the next.
        m_nBannerFrames = kClearBannerEnd;
    }
    // ShowResult gets a bare pointer, so the count is checked here first to make sure that every
    // table has its entry.
    if (m_nBannerFrames >= kClearBannerEnd && g_GameMain.m_nRankingOn.load() && !bAutoEnd &&
        m_RankPos.Count() >= kRankTableCount)
        ShowResult(&g_BackBufferSD, 336, 224, m_RankPos.data());
}

void cGameScene::GameOverState()
{
    if (CheckPauseKey())
    {
        m_nSubState = 0;
        m_nState = kMenuState;
        return;
    }
    // A non-zero result ends the frame here, before the button is looked at or anything is drawn.
    if (CheckReplayKeys())
        return;
    // One-shot like the stage end's: a button still held from play does not skip the game over.
    if (!g_Inputs.empty())
        g_Inputs.At(0).UpdateTrigger(0);
    if (ButtonOnePressed())
    {
        PlaySystemSound(kStateSoundConfirm);
        g_GameMain.m_nRequestedScene = SCENE_TITLE;
        m_nState = kStateEnd;
        return;
    }
    Draw(0, 1, 0, 1);
    if (g_LoadedStage.m_nCaptionGameOver)
        CopyWord(248, 224, 144, 32, 0, 96);
}

void cGameScene::HandleMiss()
{
    cSaveRecord& progress = g_Progress;
    // A replay uses no life and never reaches the game over from here; it restores the stage start
    // and runs the stage again.
    if (GameType() == kTypeReplay)
    {
        progress.RestoreStageStart(1);
        SetStage(1, 1);
        m_nState = kSceneStateReady;
        return;
    }
    if (!UseLife(progress))
    {
        m_nState = kStateGameOver;
        return;
    }
    // The order matters: a life must be available before the carried-over status is reset, and the
    // stage start is restored after that reset.
    if (g_LoadedStage.m_nStatusFromStock)
        progress.ResetCarryOverOnMiss();
    progress.RestoreStageStart(0);
    // In story mode the system data can ask for the retry menu instead; the stage is then not set
    // up here.
    if (g_GameMain.m_nGameMode.load() == kModeStory && g_SystemData.m_nStoryMapAfterDeath)
    {
        m_nSubState = 0;
        m_nState = kStateRetryMenu;
        return;
    }
    SetStage(1, 0);
    m_nState = kSceneStateReady;
}

void cGameScene::End()
{
    Draw(0, 1, 0, 1);
    // The scene keeps being drawn until the fade-out reports its end; the hand-over below then
    // runs once.
    if (!FadeOutStep())
        return;
    DDFillSurface(&g_BackBufferSD, 16);
    if (GameType() == kTypeFree && !g_Progress.m_nStageSelect)
    {
        // The same stage file again, as the stage-end state decided: the file that was loaded, not
        // the progress record's stem of it, which names no file.
        const std::string strPath = g_StagePath;
        if (!StartNewGame(strPath.c_str(), 0))
            RequestGameClose();
    }
    g_GameMain.m_nFrameRate = 60;
    // The requested scene becomes current only now, after the fade. m_nSceneLeft tells the next
    // Init whether it follows a play, and -1 makes this scene run Init if it is updated again.
    g_GameMain.m_nCurrentScene = g_GameMain.m_nRequestedScene.load();
    g_GameMain.m_nSceneLeft = SCENE_PLAY;
    m_nState = -1;
}

void cGameScene::ResetSession()
{
    cSaveRecord& progress = g_Progress;
    const bool bReplay = GameType() == kTypeReplay;
    // The entry variable comes from the progress record, so its index is checked against the
    // common variables; a replay leaves them untouched.
    if (!bReplay && progress.m_nEntryFlag && progress.m_nEntryVar >= 0 &&
        progress.m_nEntryVar < progress.m_vnCommonVar.Count())
        progress.m_vnCommonVar[progress.m_nEntryVar] = progress.m_nEntryValue;
    progress.m_nLives = progress.m_nStartLives;
    progress.m_nStageScore = 0;
    progress.m_nScore = 0;
    for (int& nTotal : progress.m_nResultTotal)
        nTotal = 0;
    progress.m_nRestart = 0;
    m_ScrollX.m_dPos = 0.0;
    m_ScrollY.m_dPos = 0.0;
    m_nSubState = 0;
    m_nBannerFrames = 0;
    m_nBanner2Frames = 0;
    m_bHoldButtons = 0;
    m_nTimeLeft = 0;
    m_bRanked = 0;
    m_MsgWins.clear();
    // When a replay is being played both records are kept, since clearing them would throw away
    // the input to be played back.
    if (!bReplay)
    {
        g_Replay.Reset();
        g_PrevReplay.Reset();
    }
    if (g_bTestPlay.load())
        progress.m_nPartNo = 1;
    // The ranking is loaded by mode, stage path and entry variable, so this follows the progress
    // set-up above.
    if (g_GameMain.m_nRankingOn.load())
        LoadRanking(g_RankSet, g_GameMain.m_nGameMode.load(), progress.m_strStagePath.c_str(),
                    progress.m_nEntryFlag, progress.m_nEntryVar, progress.m_nEntryValue);
}

// Returns 1 if a try may start and 0 if the stock is empty. Test play and a stock of 999999 are
// never counted down, so a miss there cannot end the game.
int cGameScene::UseLife(cSaveRecord& progress)
{
    if (g_bTestPlay.load())
        return 1;
    if (progress.m_nLives == kStateUnlimitedLives)
        return 1;
    if (progress.m_nLives <= 0)
        return 0;
    --progress.m_nLives;
    return 1;
}

// Each call allocates a new scene, which the caller then owns.
cScene* MakeGameScene()
{
    return new cGameScene;
}
