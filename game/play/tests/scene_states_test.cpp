// The play scene's states frame by frame on the null host: the banners before play, the fade-in,
// the fade-out handing the game to the next scene, a life taken, a session reset, and Update's
// guard against a state that throws.
#include "game/files/globals.h"
#include "game/files/stage_load.h"
#include "game/play/player_chara.h"
#include "game/shell/front_scene.h"
#include "game/shell/game_services.h"
#include "game/shell/game_window.h"
#include "game/shell/startup.h"
#include "project/stage.h"
#include "support/stage_draw_fixture.h"
#include "testsupport/dialog_script.h"
#include "platform/include/testhost_window.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace
{

using playtest::cCharaSpec;

const drawtest::cMode kDD32 = {"DD32Window", false, 32, 1};

// Values the tests put in g_GameMain.m_nLastTitleMenuKind to choose the kind of game. The
// challenge kind, 2, has no name here and appears as a plain number in the table of misses.
constexpr int kTypeStory = 1;
constexpr int kTypeFree = 3;
constexpr int kTypeReplay = 4;

// The tests write m_nState directly and then run frames. The numbers they use: 0 fade-in, 1
// banners before play, 2 play, 3 pause menu, 4 stage end, 5 retry menu, 6 game over, 7 fade-out,
// and -1 once the fade-out is done. Everything but the scene itself is global, so whatever a test
// changes there has to be put back for the tests after it.
class cSceneStatesTest : public playtest::cStageDrawTest
{
protected:
    void SetUp() override
    {
        cStageDrawTest::SetUp();
        StartDrawing(kDD32);
        // Without this the stage's time limit could end a state while a test counts its frames.
        Scene().m_bNoTimeLimit = 1;
        g_GameMain.m_nFadeSteps = 10;
        g_GameMain.m_nLastTitleMenuKind = kTypeStory;
        g_GameMain.m_nGameMode = 0;
        g_GameMain.m_nRankingOn = 0;
        g_Progress.Reset();
    }

    void TearDown() override
    {
        // No button left down or waiting for its release: later tests read this input too.
        cInput& input = g_Inputs.At(0);
        input.m_wButtons = 0;
        input.m_wDirection = 0;
        // The trigger is updated only after the buttons and direction are cleared, so it sees a
        // released input; the pending flag is cleared last, because that update comes before it.
        input.UpdateTrigger(0);
        input.m_bTriggerPending = 0;
        g_Option.m_nRankMode = 0;
        g_GameMain.m_nGameMode = 0;
        g_GameMain.m_nRankingOn = 0;
        g_bTestPlay = 0;
        g_bStartedByEditor = 0;
        g_GameMain.m_nLastTitleMenuKind = 0;
        g_GameMain.m_nCurrentScene = 0;
        g_GameMain.m_nRequestedScene = 0;
        g_GameMain.m_nSceneLeft = 0;
        g_GameMain.m_nFrameRate = 60;
        g_Progress.Reset();
        cStageDrawTest::TearDown();
    }

    // Frames of Update until the state changes (at most nLimit); how many ran.
    int FramesInState(int nLimit = 1000)
    {
        // The state is read once, before the first frame, and the frame that changes it is
        // counted: a state that moves on at its first Update gives 1. A state that never moves on
        // gives nLimit, so callers also check the state they end in.
        const int nState = Scene().m_nState;
        int n = 0;
        while (Scene().m_nState == nState && n < nLimit)
        {
            Scene().Update();
            ++n;
        }
        return n;
    }
};

TEST_F(cSceneStatesTest, TheBannersBeforePlay)
{
    // A banner takes 79 frames and the step to state 2 takes one more: none gives 1, one gives 79
    // + 1 = 80, both give 79 + 79 + 1 = 159. Replay shows a single banner whatever the two stage
    // flags say, and test play started from the editor shows none even with both set.
    struct
    {
        const char* pszName;
        int nType, bEditor, bTestPlay, bStageBanner, bStartBanner;
        int nFrames; // in state 1, the frame that goes on to state 2 included
    } const aCases[] = {
        {"no banner", kTypeStory, 0, 0, 0, 0, 1},
        {"stage number only", kTypeStory, 0, 0, 1, 0, 80},
        {"start banner only", kTypeStory, 0, 0, 0, 1, 80},
        {"both, one after the other", kTypeStory, 0, 0, 1, 1, 159},
        {"replay: its banner alone", kTypeReplay, 0, 0, 1, 1, 80},
        {"test play from the editor: none", kTypeFree, 1, 1, 1, 1, 1},
        {"test play not from the editor", kTypeFree, 0, 1, 0, 1, 80},
    };
    for (const auto& c : aCases)
    {
        MakeStage(m_Spec);
        cCharaSpec spec;
        spec.m_nColumn = 3;
        spec.m_nRow = 5;
        cPlayerChara& player = AddPlayer(spec);
        player.m_bFlying = c.nType == kTypeReplay;
        // Animation 5 is neither of the two expected at the end (0 standing, 2 flying), so the
        // last check passes only if state 1 itself sets the animation.
        player.m_Anime.Set(5, true);
        g_GameMain.m_nLastTitleMenuKind = c.nType;
        g_bStartedByEditor = c.bEditor;
        g_bTestPlay = c.bTestPlay;
        g_LoadedStage.m_nCaptionStage = c.bStageBanner;
        g_LoadedStage.m_nCaptionReady = c.bStartBanner;
        Scene().m_nState = 1;
        EXPECT_EQ(FramesInState(), c.nFrames) << c.pszName;
        EXPECT_EQ(Scene().m_nState, 2) << c.pszName;
        EXPECT_EQ(Scene().m_nBannerFrames, 0) << c.pszName;
        // Play starts with the standing animation, or the flying one.
        EXPECT_EQ(g_PlayerCharas.At(0).m_Anime.GetAnimation(), player.m_bFlying ? 2 : 0) << c.pszName;
    }
}

TEST_F(cSceneStatesTest, TheStageNumberBannerShowsTheChainsNumberInDigits)
{
    // A stand-alone word sheet in slot 51: the label is a 128 x 32 block of colour 40 at the top,
    // and the digits lie in a row at y = 128, each 32 dots wide, digit d in colour 60 + d. Any dot
    // on the screen then tells which piece was drawn there.
    DDSURFACEDATA* lpWord = MakeSlot(51, 320, 192, 0);
    DDFillRect(lpWord, 0, 0, 128, 32, 40);
    for (int d = 0; d < 10; ++d)
        DDFillRect(lpWord, 32 * d, 128, 32, 32, static_cast<DWORD>(60 + d));
    g_LoadedStage.m_nCaptionStage = 1;
    g_Progress.m_nPartNo = 27;
    Scene().m_nState = 1;
    Scene().Update();
    EXPECT_EQ(Scene().m_nState, 1);
    // Opposite corners of each part are checked. The label covers x 256 to 383; the digits of 27
    // follow without a gap, 2 (colour 62) from 384 to 415 and 7 (colour 67) from 416 to 447.
    EXPECT_EQ(Back(256, 224), Colour(40));
    EXPECT_EQ(Back(383, 255), Colour(40));
    EXPECT_EQ(Back(384, 224), Colour(62));
    EXPECT_EQ(Back(447, 255), Colour(67));
}

TEST_F(cSceneStatesTest, TheFadeInLeadsToTheBanners)
{
    Scene().m_nState = 0;
    // The limit of 100 is well above the 10 fade steps set in SetUp; a fade that never ended would
    // return exactly 100 and fail the upper check.
    const int nFrames = FramesInState(100);
    EXPECT_GT(nFrames, 1);
    EXPECT_LT(nFrames, 100);
    EXPECT_EQ(Scene().m_nState, 1);
}

TEST_F(cSceneStatesTest, TheFadeOutHandsTheGameToTheNextScene)
{
    cLogCapture capture;
    // Three different scene numbers, so each hand-over can be told apart: the requested 1 must
    // become the current scene, and the current 4 must become the scene left, replacing the 2.
    g_GameMain.m_nCurrentScene = 4;
    g_GameMain.m_nRequestedScene = 1;
    g_GameMain.m_nSceneLeft = 2;
    // A stage may run at its own rate; starting from 30 shows that the fade-out sets the rate back
    // to 60 for the next scene.
    g_GameMain.m_nFrameRate = 30;
    Scene().m_nState = 7;
    const int nFrames = FramesInState(100);
    EXPECT_GT(nFrames, 1);
    EXPECT_EQ(Scene().m_nState, -1);
    EXPECT_EQ(g_GameMain.m_nCurrentScene.load(), 1);
    EXPECT_EQ(g_GameMain.m_nSceneLeft.load(), 4);
    EXPECT_EQ(g_GameMain.m_nFrameRate.load(), 60);
    EXPECT_EQ(Back(0, 0), Colour(16));
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
}

TEST_F(cSceneStatesTest, AFreeStageWithoutAChainIsLoadedAgainAndAFailedLoadClosesTheGame)
{
    // The fade-out reads the stage file again only when the game is of the free kind and
    // m_nStageSelect is 0. Either condition failing skips the load, which shows as no error box
    // and no close request, since the file named below does not exist.
    struct
    {
        const char* pszName;
        int nType, bChain;
        bool bLoads;
    } const aCases[] = {
        {"free stage without a chain", kTypeFree, 0, true},
        {"free stage of a chain", kTypeFree, 1, false},
        {"story", kTypeStory, 0, false},
    };
    // TearDown does not restore this path, so the test keeps it and puts it back after the loop.
    const std::string strOldPath = g_StagePath;
    for (const auto& c : aCases)
    {
        // Both helpers are made anew for each case, so a box or close request of the first case is
        // not counted in the later ones.
        cLogCapture capture;
        cErrorBoxAnswer answer;
        g_Progress.Reset();
        // The record holds the path without its extension while g_StagePath holds it in full, so
        // the text of the box shows which of the two the loader was given.
        g_Progress.m_strStagePath = "data\\stage\\no_such_stage.";
        g_StagePath = "data\\stage\\no_such_stage.vexa_779";
        g_Progress.m_nStageSelect = c.bChain;
        g_GameMain.m_nLastTitleMenuKind = c.nType;
        g_GameMain.m_nRequestedScene = 4;
        Scene().m_nState = 7;
        FramesInState(100);
        // The scene change is completed even when the load fails; closing the game is a request
        // made beside it, not a way out of the fade.
        EXPECT_EQ(Scene().m_nState, -1) << c.pszName;
        EXPECT_EQ(g_GameMain.m_nCurrentScene.load(), 4) << c.pszName;
        // The stage file is missing: the loader says so and the game closes.
        EXPECT_EQ(answer.m_vTexts.size(), c.bLoads ? 1u : 0u) << c.pszName;
        EXPECT_EQ(cLogCapture::CloseRequests() > 0, c.bLoads) << c.pszName;
        // The file that was played is named, not the progress record's stem of it.
        if (c.bLoads && !answer.m_vTexts.empty())
        {
            EXPECT_NE(answer.m_vTexts[0].find("no_such_stage.vexa_779"), std::string::npos)
                << answer.m_vTexts[0];
        }
    }
    g_StagePath = strOldPath;
}

TEST_F(cSceneStatesTest, ALifeTaken)
{
    // The result says whether play may go on. A count of zero or below is refused and left as it
    // is, so it never sinks further; 999999 stands for unlimited and is not counted down; in test
    // play the count is neither checked nor changed.
    struct
    {
        const char* pszName;
        int bTestPlay, nLives;
        int nResult, nLivesAfter;
    } const aCases[] = {
        {"lives left", 0, 3, 1, 2},        {"the last one", 0, 1, 1, 0},        {"none left", 0, 0, 0, 0},
        {"a damaged count", 0, -4, 0, -4}, {"unlimited", 0, 999999, 1, 999999}, {"test play", 1, 0, 1, 0},
    };
    for (const auto& c : aCases)
    {
        g_bTestPlay = c.bTestPlay;
        cSaveRecord progress;
        progress.m_nLives = c.nLives;
        // UseLife is static and works on the record it is passed, so a local one is enough here
        // and g_Progress stays out of it.
        EXPECT_EQ(cGameScene::UseLife(progress), c.nResult) << c.pszName;
        EXPECT_EQ(progress.m_nLives, c.nLivesAfter) << c.pszName;
    }
}

TEST_F(cSceneStatesTest, ASessionStartsFromTheProgressRecordsStart)
{
    // Replay playback differs in two ways: the entry value is not written to the common variable,
    // and both recordings are kept. Only single-stage test play sets the part number back to 1;
    // the others keep the 4.
    struct
    {
        const char* pszName;
        int nType, bTestPlay;
        bool bVariationSet, bReplayCleared;
        int nPartNo;
    } const aCases[] = {
        {"story", kTypeStory, 0, true, true, 4},
        {"single-stage test play", kTypeFree, 1, true, true, 1},
        {"replay playback", kTypeReplay, 0, false, false, 4},
    };
    for (const auto& c : aCases)
    {
        g_GameMain.m_nLastTitleMenuKind = c.nType;
        g_bTestPlay = c.bTestPlay;
        cSaveRecord& progress = g_Progress;
        progress.Reset();
        // The variables need their full count here, because index 12 is written by the reset and
        // read by the check.
        progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        progress.m_nEntryFlag = 1;
        progress.m_nEntryVar = 12;
        progress.m_nEntryValue = 77;
        // The start count and the current count differ, so the 5 expected afterwards can only come
        // from m_nStartLives.
        progress.m_nStartLives = 5;
        progress.m_nLives = 1;
        progress.m_nStageScore = 10;
        progress.m_nScore = 20;
        progress.m_nResultTotal[0] = progress.m_nResultTotal[3] = 30;
        progress.m_nRestart = 1;
        progress.m_nPartNo = 4;
        g_Replay.Reset();
        // One entry in each recording makes IsEmpty false beforehand; otherwise the check for a
        // cleared recording would pass without any clearing.
        g_Replay.Record(1, 2);
        g_PrevReplay.Reset();
        g_PrevReplay.Record(3, 4);
        // Everything from here to the message window is given a value the reset has to remove, so
        // a field it forgets shows up as a leftover.
        Scene().m_ScrollX.m_dPos = 500.0;
        Scene().m_nBannerFrames = Scene().m_nBanner2Frames = 9;
        Scene().m_bHoldButtons = Scene().m_bRanked = 1;
        Scene().m_nTimeLeft = 100;
        Scene().m_MsgWins.emplace_back();

        Scene().ResetSession();
        EXPECT_EQ(progress.m_vnCommonVar[12], c.bVariationSet ? 77 : 0) << c.pszName;
        EXPECT_EQ(progress.m_nLives, 5) << c.pszName;
        EXPECT_EQ(progress.m_nStageScore, 0) << c.pszName;
        EXPECT_EQ(progress.m_nScore, 0) << c.pszName;
        EXPECT_EQ(progress.m_nResultTotal[0] + progress.m_nResultTotal[3], 0) << c.pszName;
        EXPECT_EQ(progress.m_nRestart, 0) << c.pszName;
        EXPECT_EQ(progress.m_nPartNo, c.nPartNo) << c.pszName;
        EXPECT_EQ(g_Replay.IsEmpty(), c.bReplayCleared) << c.pszName;
        EXPECT_EQ(g_PrevReplay.IsEmpty(), c.bReplayCleared) << c.pszName;
        EXPECT_EQ(Scene().m_ScrollX.m_dPos, 0.0) << c.pszName;
        EXPECT_EQ(Scene().m_nBannerFrames + Scene().m_nBanner2Frames, 0) << c.pszName;
        EXPECT_EQ(Scene().m_bHoldButtons + Scene().m_bRanked + Scene().m_nTimeLeft, 0) << c.pszName;
        EXPECT_TRUE(Scene().m_MsgWins.empty()) << c.pszName;
    }
}

TEST_F(cSceneStatesTest, TheGameRegistersThePlaySceneAsSceneFour)
{
    // InstallFrontEnd registers the scene makers, and SetScene then builds the play scene through
    // its maker. The new scene takes over g_pGameScene, and Release clears that pointer again.
    InstallFrontEnd();
    g_GameMain.SetScene(SCENE_PLAY);
    cPlayScene* pScene = g_GameMain.PlayScene();
    ASSERT_NE(pScene, nullptr);
    cGameScene* pGameScene = dynamic_cast<cGameScene*>(pScene);
    ASSERT_NE(pGameScene, nullptr);
    EXPECT_EQ(g_pGameScene.load(), pScene);
    EXPECT_EQ(pGameScene->m_nState, -1);
    g_GameMain.Release();
    EXPECT_EQ(g_pGameScene.load(), nullptr);
    // The makers and the service are global, so they are taken out again for later tests. The
    // fixture's own scene has to go back into g_pGameScene as well, since Release left it null.
    for (int n = 0; n < SCENE_COUNT; ++n)
        RegisterSceneMaker(n, nullptr);
    g_GameServices.pfnStartNewGame = nullptr;
    g_pGameScene = m_pScene;
}

// A stage run made by the stage set-up from a placed player, whose death display has just ended.
class cSceneMissTest : public cSceneStatesTest
{
protected:
    void SetUp() override
    {
        cSceneStatesTest::SetUp();
        // Despite its name, this setting decides in these tests whether a story miss leads to the
        // retry menu (state 5) or straight to a restart (state 1).
        g_SystemData.m_nStoryMapAfterDeath = 0;
        g_LoadedStage.m_vChara.clear();
        g_LoadedStage.m_vItem.clear();
        cEdChara player;
        player.m_sGraphic = 1;
        player.m_cControl = 0;
        player.m_sX = 3;
        player.m_sY = 5;
        g_LoadedStage.m_vChara.push_back(player);
        g_PlayStage.CopySettingsFrom(g_LoadedStage, 1);
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
    }

    void TearDown() override
    {
        g_SystemData.m_nStoryMapAfterDeath = 0;
        g_StageItems.clear();
        g_PlayStage.Reset();
        cSceneStatesTest::TearDown();
    }

    // The stage started as Init starts it, then player 1 dead with its display over.
    void StartAndDie()
    {
        Scene().SetStage(0, 1);
        Scene().m_nState = 2;
        ASSERT_FALSE(g_PlayerCharas.empty());
        g_PlayerCharas.At(0).m_bDead = 1;
        // Far past the length of the death display, which is about one second of frames, so the
        // next played frame already handles the miss.
        g_PlayerCharas.At(0).m_nDeathFrames = 1000;
    }
};

TEST_F(cSceneMissTest, AMissByGameTypeAndLives)
{
    // A life is paid at the miss itself, also when the retry menu follows: 3 becomes 2 in state 5
    // just as in state 1. Game over comes only when there is no life to pay with, so the last life
    // still gives one more attempt and leaves 0.
    struct
    {
        const char* pszName;
        int nType, nMode, bEditor, bTestPlay, bRetryMenu, nLives;
        int nState, nLivesAfter;
    } const aCases[] = {
        {"lives left", kTypeStory, 0, 0, 0, 0, 3, 1, 2},
        {"the last life", kTypeStory, 0, 0, 0, 0, 1, 1, 0},
        {"none left: game over", kTypeStory, 0, 0, 0, 0, 0, 6, 0},
        {"unlimited lives", kTypeFree, 2, 0, 0, 0, 999999, 1, 999999},
        {"story with the retry menu", kTypeStory, 0, 0, 0, 1, 3, 5, 2},
        {"challenge ignores the story's menu", 2, 1, 0, 0, 1, 3, 1, 2},
        {"test play from the editor costs nothing", kTypeFree, 2, 1, 1, 0, 0, 1, 0},
    };
    for (const auto& c : aCases)
    {
        g_GameMain.m_nLastTitleMenuKind = c.nType;
        g_GameMain.m_nGameMode = c.nMode;
        g_bStartedByEditor = c.bEditor;
        g_bTestPlay = c.bTestPlay;
        g_SystemData.m_nStoryMapAfterDeath = c.bRetryMenu;
        g_Progress.m_nLives = c.nLives;
        StartAndDie();
        // Set to 1 so that the check for the retry menu can see it go back to 0 on entering state
        // 5.
        Scene().m_nSubState = 1;
        // The miss is handled while the frame is drawn, not in Update: one Draw call is enough to
        // change the state and the lives.
        Scene().Draw(1, 0, 1, 1);
        EXPECT_EQ(Scene().m_nState, c.nState) << c.pszName;
        EXPECT_EQ(g_Progress.m_nLives, c.nLivesAfter) << c.pszName;
        // A restart builds the run again: player 1 lives; the retry menu and the game over keep
        // the dead player on screen.
        EXPECT_EQ(g_PlayerCharas.At(0).m_bDead, c.nState == 1 ? 0 : 1) << c.pszName;
        if (c.nState == 5)
        {
            EXPECT_EQ(Scene().m_nSubState, 0) << c.pszName;
        }
    }
}

TEST_F(cSceneMissTest, AMissRestoresTheWorldScoreAndAReplayEverything)
{
    // In story the lives are not rolled back: the 9 reached during the attempt loses one and gives
    // 8, while the score returns from 150 to the 100 of the start. In playback the lives return to
    // the 4 of the start and no life is taken.
    struct
    {
        const char* pszName;
        int nType;
        int nLivesAfter, nScoreAfter;
    } const aCases[] = {
        {"story: one life less, the world score of the start", kTypeStory, 8, 100},
        // The set-up starts every played-back run from a cleared score.
        {"replay playback: as the attempt started", kTypeReplay, 4, 0},
    };
    for (const auto& c : aCases)
    {
        g_GameMain.m_nLastTitleMenuKind = c.nType;
        // Both values must be set before StartAndDie, because SetStage runs inside it and the miss
        // goes back to what held when the stage started.
        g_Progress.m_nLives = 4;
        g_Progress.m_nScore = 100;
        StartAndDie();
        // What the attempt changed before the miss.
        g_Progress.m_nScore = 150;
        g_Progress.m_nLives = 9;
        g_PlayerCharas.At(0).m_bDead = 1;
        Scene().DrawPlayer(0);
        EXPECT_EQ(Scene().m_nState, 1) << c.pszName;
        EXPECT_EQ(g_Progress.m_nScore, c.nScoreAfter) << c.pszName;
        EXPECT_EQ(g_Progress.m_nLives, c.nLivesAfter) << c.pszName;
    }
}

TEST_F(cSceneMissTest, AFrozenFrameDoesNotEndTheDeathDisplay)
{
    g_Progress.m_nLives = 3;
    StartAndDie();
    // Undoes the 1000 from StartAndDie, so the display has to be counted from its beginning.
    g_PlayerCharas.At(0).m_nDeathFrames = 0;
    // The argument 1 marks a frozen frame. 200 of them would be more than enough to end the
    // display if they counted.
    for (int i = 0; i < 200; ++i)
        Scene().DrawPlayer(1);
    EXPECT_EQ(Scene().m_nState, 2);
    EXPECT_EQ(g_Progress.m_nLives, 3);
    // Played frames count it out after one second of the stage's frame rate.
    int n = 0;
    while (Scene().m_nState == 2 && n < 200)
    {
        Scene().DrawPlayer(0);
        ++n;
    }
    // n includes the call that leaves state 2, hence the one extra: at a rate of 60 the display
    // ends on call 61. The bound of 200 only stops the loop if the state never changes.
    EXPECT_EQ(n, g_LoadedStage.m_nFrameRate + 1);
    EXPECT_EQ(g_Progress.m_nLives, 2);
}

// After a clear: a free stage without a chain, whose way on is the same stage again.
class cSceneEndTest : public cSceneStatesTest
{
protected:
    void SetUp() override
    {
        cSceneStatesTest::SetUp();
        g_GameMain.m_nLastTitleMenuKind = kTypeFree;
        g_GameMain.m_nGameMode = 3; // no ranking files to write
        g_GameMain.m_nRankingOn = 0;
        g_Option.m_nRankMode = 0;
        g_LoadedStage.m_nStatusToStock = 0;
        g_Inputs.At(0).m_wButtons = 0;
        // These tests enter state 4 without running Init, which otherwise gives the ranking lists
        // their size, so they are sized here with -1 as position and 0 as value.
        Scene().m_RankPos.assign(kRankTableCount, -1);
        Scene().m_RankValue.assign(kRankTableCount, 0);
        Scene().m_nState = 4;
        Scene().m_nSubState = 0;
    }

    void TearDown() override
    {
        g_Inputs.At(0).m_wButtons = 0;
        g_Option.m_nRankMode = 0;
        PlatformTest_Key(VK_F3, FALSE, nullptr);
        cSceneStatesTest::TearDown();
    }
};

TEST_F(cSceneEndTest, AnAutomaticEndLeavesFiftyFramesAfterTheClearOrAtOnceWithoutItsBanner)
{
    // With the banner, 50 frames pass and the next one leaves, 51 in all; without it the state
    // leaves on its second frame.
    struct
    {
        const char* pszName;
        int bClearBanner;
        int nFrames;
    } const aCases[] = {
        {"with the clear banner", 1, 51},
        {"without it", 0, 2},
    };
    for (const auto& c : aCases)
    {
        g_LoadedStage.m_nNoKeyWaitAfterClear = 1;
        g_LoadedStage.m_nCaptionClear = c.bClearBanner;
        // Cleared in each case, so the SCENE_PLAY found afterwards was requested by this run and
        // not left by the one before.
        g_GameMain.m_nRequestedScene = 0;
        Scene().m_nState = 4;
        Scene().m_nSubState = 0;
        EXPECT_EQ(FramesInState(), c.nFrames) << c.pszName;
        EXPECT_EQ(Scene().m_nState, 7) << c.pszName;
        EXPECT_EQ(Scene().m_nSubState, 0) << c.pszName;
        EXPECT_EQ(Scene().m_nBannerFrames, 0) << c.pszName;
        EXPECT_EQ(g_GameMain.m_nRequestedScene.load(), SCENE_PLAY) << c.pszName;
    }
}

TEST_F(cSceneEndTest, WithoutAutomaticEndButtonOneLeavesOnceTheBannerHasSettled)
{
    g_LoadedStage.m_nNoKeyWaitAfterClear = 0;
    g_LoadedStage.m_nCaptionClear = 1;
    // Held from the start: a press before the banner has settled does nothing.
    for (int i = 0; i < 40; ++i)
    {
        g_Inputs.At(0).m_wButtons = 1; // as the frame's input read leaves it
        Scene().Update();
    }
    EXPECT_EQ(Scene().m_nState, 4);
    // Released for 300 frames, the state has to stay at 4: this gives the banner time to settle
    // and also shows that without the automatic end nothing but the button leaves.
    g_Inputs.At(0).m_wButtons = 0;
    for (int i = 0; i < 300; ++i)
        Scene().Update();
    EXPECT_EQ(Scene().m_nState, 4);
    g_Inputs.At(0).m_wButtons = 1;
    Scene().Update();
    EXPECT_EQ(Scene().m_nState, 7);
    EXPECT_EQ(g_GameMain.m_nRequestedScene.load(), SCENE_PLAY);
}

TEST_F(cSceneEndTest, TheRankingEntryByF3OrOnLeaving)
{
    // Mode 1 enters the ranking only on F3 and not on leaving. Mode 3 ignores F3 and enters the
    // result when the player leaves, which is why its flag is 0 before the button and 1 after it.
    struct
    {
        const char* pszName;
        int nRankMode;
        bool bF3;
        int bRankedBeforeLeaving, bRankedAfter;
    } const aCases[] = {
        {"manual, F3", 1, true, 1, 1},
        {"manual, no F3", 1, false, 0, 0},
        {"automatic: on leaving", 3, true, 0, 1},
    };
    for (const auto& c : aCases)
    {
        g_LoadedStage.m_nNoKeyWaitAfterClear = 0;
        g_LoadedStage.m_nCaptionClear = 0;
        g_GameMain.m_nRankingOn = 1;
        g_Option.m_nRankMode = c.nRankMode;
        Scene().m_bAutoRankable = 1;
        Scene().m_bRanked = 0;
        Scene().m_nState = 4;
        Scene().m_nSubState = 0;
        PlatformTest_Key(VK_F3, c.bF3 ? TRUE : FALSE, nullptr);
        // Two frames without a banner are enough for the stage end to accept keys, and with no
        // button down it stays in state 4, so the first check of m_bRanked sees the effect of F3
        // alone.
        Scene().Update();
        Scene().Update();
        EXPECT_EQ(Scene().m_nState, 4) << c.pszName;
        EXPECT_EQ(Scene().m_bRanked, c.bRankedBeforeLeaving) << c.pszName;
        // F3 is let go before the button is pressed, so an entry made on leaving cannot come from
        // the key.
        PlatformTest_Key(VK_F3, FALSE, nullptr);
        g_Inputs.At(0).m_wButtons = 1;
        Scene().Update();
        g_Inputs.At(0).m_wButtons = 0;
        EXPECT_EQ(Scene().m_nState, 7) << c.pszName;
        EXPECT_EQ(Scene().m_bRanked, c.bRankedAfter) << c.pszName;
    }
}

TEST_F(cSceneEndTest, TheGameOverGoesToTheTitleOnAFreshPress)
{
    g_LoadedStage.m_nCaptionGameOver = 1;
    Scene().m_nState = 6;
    g_GameMain.m_nRequestedScene = SCENE_PLAY;
    // Held from play: not a press.
    g_Inputs.At(0).m_wButtons = 1;
    // Updating the trigger with the button already down uses up the press, so the ten frames that
    // follow see a held button and not a new one. The single released frame after them is what
    // makes the next press count.
    g_Inputs.At(0).UpdateTrigger(0);
    for (int i = 0; i < 10; ++i)
    {
        g_Inputs.At(0).m_wButtons = 1;
        Scene().Update();
    }
    EXPECT_EQ(Scene().m_nState, 6);
    g_Inputs.At(0).m_wButtons = 0;
    Scene().Update();
    g_Inputs.At(0).m_wButtons = 1;
    Scene().Update();
    EXPECT_EQ(Scene().m_nState, 7);
    EXPECT_EQ(g_GameMain.m_nRequestedScene.load(), SCENE_TITLE);
}

TEST_F(cSceneEndTest, SpaceOpensThePauseMenuFromTheStageEndAndTheGameOver)
{
    for (const int nState : {4, 6})
    {
        g_LoadedStage.m_nNoKeyWaitAfterClear = 0;
        Scene().m_nState = nState;
        // A nonzero sub-state shows that opening the menu starts it from 0, while m_nSavedState
        // keeps the state it was opened from.
        Scene().m_nSubState = 1;
        PlatformTest_Key(VK_SPACE, TRUE, nullptr);
        Scene().Update();
        PlatformTest_Key(VK_SPACE, FALSE, nullptr);
        EXPECT_EQ(Scene().m_nState, 3) << nState;
        EXPECT_EQ(Scene().m_nSubState, 0) << nState;
        EXPECT_EQ(Scene().m_nSavedState, nState) << nState;
    }
}

TEST_F(cSceneMissTest, InitAfterThePlaySceneKeepsTheSessionAndNamesTheLayerPictures)
{
    cLogCapture capture;
    cScrollLayer picture;
    picture.SetDefault();
    picture.m_nColorOnly = 0;
    picture.m_strPicture = "bmp\\layer_of_this_stage.bmp";
    cScrollLayer colour = picture;
    colour.m_nColorOnly = 1;
    // Layer n uses graphic slot 55 + n. Slot 55 gets the picture's name; slot 56 stays empty
    // although its layer has a name too, because that layer is colour only; slot 57 has no layer
    // and must lose the name left in it.
    g_LoadedStage.m_vScrollLayer.assign({picture, colour});
    g_PlayStage.CopySettingsFrom(g_LoadedStage, 1);
    SetGraphicFileName(g_GraphicTable[57], "bmp\\left_from_before.bmp");
    // This makes Init treat the entry as the next stage of a running session; otherwise it would
    // start a new session and change the lives and score set below.
    g_GameMain.m_nSceneLeft = SCENE_PLAY;
    g_Progress.m_nLives = 3;
    g_Progress.m_nScore = 40;
    Scene().m_nSubState = 1;
    Scene().Init();
    EXPECT_STREQ(g_GraphicTable[55].m_szFileName, "bmp\\layer_of_this_stage.bmp");
    EXPECT_STREQ(g_GraphicTable[56].m_szFileName, "");
    EXPECT_STREQ(g_GraphicTable[57].m_szFileName, "");
    // The next stage of a session: no life taken, the world score kept, the stage built.
    EXPECT_EQ(g_Progress.m_nLives, 3);
    EXPECT_EQ(g_Progress.m_nScore, 40);
    EXPECT_EQ(Scene().m_nSubState, 0);
    EXPECT_EQ(Scene().m_RankPos.Count(), kRankTableCount);
    ASSERT_EQ(g_PlayerCharas.Count(), 1);
    EXPECT_EQ(g_PlayerCharas.At(0).m_bDead, 0);
    // Init wrote this test's layer names into the global table, so the table is filled afresh for
    // later tests.
    FillGraphicTable(g_GraphicTable);
}

// A scene with a state that fails the way a checked access fails.
class cFailingScene : public cGameScene
{
public:
    // Two kinds of throw, because a handler for std::exception catches the first but not the
    // second, which is a bare character pointer.
    void Fail() { throw std::out_of_range("invalid vector<T> subscript"); }
    void FailWithText() { throw "a damaged record"; }
};

TEST_F(cSceneStatesTest, UpdateKeepsWhatAStateThrowsInsideTheGameThread)
{
    cLogCapture capture;
    cFailingScene scene;
    scene.m_nState = 2;
    // The cast to the base class's member pointer type is valid only because the scene it is
    // called on really is a cFailingScene; the same entry in a plain cGameScene would be undefined
    // behaviour.
    scene.m_aStateProc[2] = static_cast<cGameScene::StateProc>(&cFailingScene::Fail);
    EXPECT_NO_THROW(scene.Update());
    scene.m_aStateProc[2] = static_cast<cGameScene::StateProc>(&cFailingScene::FailWithText);
    EXPECT_NO_THROW(scene.Update());
    // The log goes on from earlier tests of the run: its last two lines.
    const std::vector<std::string> lines = cLogCapture::ErrorLogLines();
    // An ASSERT, since with fewer than two lines the index size() - 2 would wrap round to a huge
    // unsigned number.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "invalid vector<T> subscript");
    EXPECT_EQ(lines.back(), "a damaged record");
}

} // namespace
