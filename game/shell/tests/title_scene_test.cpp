// The title scene on the null host: the item list and the menu window, what each kind does to the
// manager and the progress, the continue list over used, empty and unreadable slots, and the lives
// of the new-game starts.
#include "game/files/save_slots.h"
#include "game/files/stage_load.h"
#include "game/shell/startup.h"
#include "game/shell/title_scene.h"
#include "game/shell/tests/support/front_fixture.h"

#include "project/project_paths.h"
#include "testsupport/dialog_script.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using fronttest::cFrontEndTest;

class TitleSceneTest : public cFrontEndTest
{
protected:
    void SetUp() override
    {
        cFrontEndTest::SetUp();
        StartDisplay();
    }

    static void EnableOnly(const std::vector<int>& kinds)
    {
        for (cCmd& cmd : g_SystemData.m_vTitleMenu)
            cmd.m_nEnabled = 0;
        for (int k : kinds)
            g_SystemData.m_vTitleMenu.At(k).m_nEnabled = 1;
    }
    // A title opened into its main menu.
    static std::unique_ptr<cTitleScene> OpenTitle()
    {
        auto pScene = std::make_unique<cTitleScene>();
        EXPECT_TRUE(RunToState(*pScene, 1));
        return pScene;
    }
    static void Tap(cScene& scene, WORD wDirection, WORD wButtons = 0)
    {
        Frame(scene, wDirection, wButtons);
        Frame(scene);
    }
};

TEST_F(TitleSceneTest, TheItemsAreTheEnabledKindsInListOrderAndNoneEnabledGivesTheNewStory)
{
    struct cCase
    {
        std::vector<int> m_vEnabled;
        std::vector<int> m_vItems;
    };
    const cCase cases[] = {
        {{0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}},
        {{6, 1, 5}, {1, 5, 6}},
        {{}, {0}},
    };
    for (const cCase& c : cases)
    {
        EnableOnly(c.m_vEnabled);
        cTitleScene scene;
        Frame(scene);
        std::vector<int> items;
        for (int i = 0; i < scene.ItemCount(); ++i)
            items.push_back(scene.ItemKind(i));
        EXPECT_EQ(c.m_vItems, items);
    }
}

TEST_F(TitleSceneTest, AListLongerThanSevenShowsItsFirstSeven)
{
    g_SystemData.m_vTitleMenu.resize(12, cCmd(1, "extra"));
    for (cCmd& cmd : g_SystemData.m_vTitleMenu)
        cmd.m_nEnabled = 1;
    cTitleScene scene;
    Frame(scene);
    EXPECT_EQ(cTitleScene::kMaxItems, scene.ItemCount());
    EXPECT_EQ(6, scene.ItemKind(6));
}

TEST_F(TitleSceneTest, TheMenuWindowFitsThePictureMenuOrTheLongestText)
{
    // Picture menu: GameMode's width + 32, centred on x 288 (200 wide: 232 at x 188).
    EnableOnly({0, 1, 5});
    g_SystemData.m_nTitlePicture = 1;
    {
        cTitleScene scene;
        Frame(scene);
        ASSERT_NE(nullptr, scene.MenuWindow());
        EXPECT_EQ(232, scene.MenuWindow()->m_nWidth);
        EXPECT_EQ(3 * 32 + 2, scene.MenuWindow()->m_nHeight);
        EXPECT_EQ(188, scene.MenuOrigin().x);
        EXPECT_EQ(240, scene.MenuOrigin().y);
        // The rows of the shown kinds (kind k is row k of GameMode.bmp, colour k + 1) at (32, 32 i).
        EXPECT_EQ(0x100000u * 1, drawtest::PixelAt(scene.MenuWindow(), 40, 10) & 0xFFFFFF);
        EXPECT_EQ(0x100000u * 2, drawtest::PixelAt(scene.MenuWindow(), 40, 42) & 0xFFFFFF);
        EXPECT_EQ(0x100000u * 6, drawtest::PixelAt(scene.MenuWindow(), 40, 74) & 0xFFFFFF);
    }
    // Text menu: 32 per character of the longest shown text (a double-byte one counts 1, a line feed
    // nothing) + 34; the origin stays at (192, 240).
    g_SystemData.m_nTitlePicture = 0;
    g_SystemData.m_vTitleMenu.At(0).m_strText = "ab";
    g_SystemData.m_vTitleMenu.At(1).m_strText = "続き\nから"; // 4 characters
    g_SystemData.m_vTitleMenu.At(5).m_strText = "abc";
    cTitleScene scene;
    Frame(scene);
    ASSERT_NE(nullptr, scene.MenuWindow());
    EXPECT_EQ(32 * 4 + 34, scene.MenuWindow()->m_nWidth);
    EXPECT_EQ(3 * 32 + 2, scene.MenuWindow()->m_nHeight);
    EXPECT_EQ(192, scene.MenuOrigin().x);
    EXPECT_EQ(1, g_SceneSurfaces.Count()) << "the window is the scene's one surface";
    // Framed in colour 240 around Window.bmp's picture, which fills the rest.
    DDSURFACEDATA sample{};
    ASSERT_TRUE(DDCreateSurface(&sample, 4, 4, 0, 0));
    DDFillSurface(&sample, 240);
    EXPECT_EQ(drawtest::PixelAt(&sample, 0, 0), drawtest::PixelAt(scene.MenuWindow(), 0, 0));
    EXPECT_EQ(drawtest::PixelAt(&sample, 0, 0), drawtest::PixelAt(scene.MenuWindow(), 161, 97));
    DDReleaseSurface(&sample);
    EXPECT_EQ(0x000080u, drawtest::PixelAt(scene.MenuWindow(), 8, 40) & 0xFFFFFF);
}

TEST_F(TitleSceneTest, TheCursorStartsOnTheLastConfirmedKindOrWrapsIntoRangeOnItsFirstMove)
{
    struct cCase
    {
        std::vector<int> m_vEnabled;
        int m_nLastKind;
        WORD m_wFirstMove;
        int m_nRowAfterMove;
    };
    const cCase cases[] = {
        {{0, 1, 2, 5, 6}, 5, 0, 3},             // shown: its row
        {{0, 1, 2, 5, 6}, 5, INPUT_DOWN, 4},    // and the move goes on from there
        {{0, 5, 6}, 4, INPUT_DOWN, 0},          // not shown, 4 past the three rows: down wraps to 0
        {{0, 5, 6}, 4, INPUT_UP, 0},            // up from 4 lands on 3, past the end: 0 as well
        {{0, 1, 2, 3, 5, 6}, 4, INPUT_DOWN, 5}, // not shown but a valid row: it stays a row
    };
    for (const cCase& c : cases)
    {
        EnableOnly(c.m_vEnabled);
        g_GameMain.m_nLastTitleMenuKind = c.m_nLastKind;
        auto pScene = OpenTitle();
        Frame(*pScene, c.m_wFirstMove);
        EXPECT_EQ(c.m_nRowAfterMove, g_Cursor.Current().m_nY) << "last kind " << c.m_nLastKind;
        EXPECT_EQ(240 + 32 * c.m_nRowAfterMove, g_Cursor.Current().m_nPixelY);
    }
}

TEST_F(TitleSceneTest, EachKindSetsTheModeAndTheRankingSwitchAndAsksForItsScene)
{
    // Ranking switched on for story and free play only: the flag follows the mode.
    for (int m = 0; m < 4; ++m)
        g_SystemData.m_vRanking.At(m).m_nRankingOn = m == 0 || m == 2;
    struct cCase
    {
        int m_nKind;
        int m_nDialogAnswer; // free stage and replay: what the file dialog gives
        int m_nMode;         // -1: unchanged
        int m_nRankingOn;
        int m_nRequested; // -1: none, the menu stays
        int m_nState;
        UINT m_uRequest; // the dialog request made, 0 none
    };
    const cCase cases[] = {
        {TITLE_NEW_STORY, 0, 0, 1, SCENE_WORLD_MAP, 3, 0},
        {TITLE_CONTINUE, 0, 0, 1, -1, 2, 0},
        {TITLE_CHALLENGE, 0, 1, 0, SCENE_STAGE_SELECT, 3, 0},
        {TITLE_FREE_STAGE, 1, 2, 1, SCENE_PLAY, 3, WM_GAME_LOAD_STAGE},
        {TITLE_FREE_STAGE, 0, 2, 1, -1, 1, WM_GAME_LOAD_STAGE},
        {TITLE_REPLAY, 1, 3, 0, SCENE_PLAY, 3, WM_GAME_LOAD_REPLAY},
        {TITLE_REPLAY, 0, 3, 0, -1, 1, WM_GAME_LOAD_REPLAY},
        {TITLE_OPTIONS, 0, -1, -1, SCENE_OPTION, 3, 0},
    };
    for (const cCase& c : cases)
    {
        ResetManager();
        g_GameMain.m_nGameMode = 7;
        g_GameMain.m_nRankingOn = 7;
        g_GameMain.m_nRequestedScene = -1;
        g_GameMain.m_nLastTitleMenuKind = c.m_nKind;
        m_Requests = fronttest::cRequestLog();
        m_Requests.m_fnLoadStage = [&] { return c.m_nDialogAnswer; };
        m_Requests.m_fnLoadReplay = [&] { return c.m_nDialogAnswer; };
        auto pScene = OpenTitle();
        Frame(*pScene, 0, kButtonConfirm);
        SCOPED_TRACE(testing::Message() << "kind " << c.m_nKind << " answer " << c.m_nDialogAnswer);
        EXPECT_EQ(c.m_nMode < 0 ? 7 : c.m_nMode, g_GameMain.m_nGameMode.load());
        EXPECT_EQ(c.m_nRankingOn < 0 ? 7 : c.m_nRankingOn, g_GameMain.m_nRankingOn.load());
        EXPECT_EQ(c.m_nRequested, g_GameMain.m_nRequestedScene.load());
        EXPECT_EQ(c.m_nState, pScene->State());
        EXPECT_EQ(c.m_nKind, g_GameMain.m_nLastTitleMenuKind.load());
        EXPECT_EQ(std::vector<int>{1}, m_Requests.Sounds());
        for (UINT uMsg : {WM_GAME_LOAD_STAGE, WM_GAME_LOAD_REPLAY})
            EXPECT_EQ(uMsg == c.m_uRequest ? 1 : 0, m_Requests.Count(uMsg));
        EXPECT_EQ(0, cLogCapture::CloseRequests());
        if (c.m_nState != 3)
            continue;
        // The end fades out, then hands over: scene left 0, the requested scene current.
        EXPECT_TRUE(RunToState(*pScene, 3));
        for (int i = 0; i < 30 && g_GameMain.m_nCurrentScene == 0; ++i)
            Frame(*pScene);
        EXPECT_EQ(c.m_nRequested, g_GameMain.m_nCurrentScene.load());
        EXPECT_EQ(0, g_GameMain.m_nSceneLeft.load());
    }
}

TEST_F(TitleSceneTest, QuittingClosesTheGameAtOnceWithoutAFade)
{
    g_GameMain.m_nLastTitleMenuKind = TITLE_QUIT;
    g_GameMain.m_nRequestedScene = 3;
    auto pScene = OpenTitle();
    Frame(*pScene, 0, kButtonConfirm);
    EXPECT_EQ(TITLE_QUIT, g_GameMain.m_nLastTitleMenuKind.load());
    EXPECT_EQ(std::vector<int>{1}, m_Requests.Sounds());
    EXPECT_EQ(1, cLogCapture::CloseRequests());
    EXPECT_EQ(1, pScene->State()) << "the menu stays until the window closes";
    EXPECT_EQ(3, g_GameMain.m_nRequestedScene.load());
    EXPECT_EQ(0, g_GameMain.m_nCurrentScene.load());
}

TEST_F(TitleSceneTest, TheChallengeTakesItsFileOrStartsAfreshWithItsResults)
{
    g_SystemData.m_nChallengeWorlds = 5;
    // Without Challenge.dat: a new game with five cleared results.
    g_Progress.m_nScore = 900;
    g_GameMain.m_nLastTitleMenuKind = TITLE_CHALLENGE;
    {
        auto pScene = OpenTitle();
        Frame(*pScene, 0, kButtonConfirm);
    }
    EXPECT_EQ(0, g_Progress.m_nScore);
    EXPECT_EQ(-1, g_Progress.m_nSaveSlot);
    ASSERT_EQ(5u, g_Progress.m_vStageResult.size());
    for (const cStageResult& r : g_Progress.m_vStageResult)
        EXPECT_TRUE(r == cStageResult());

    // With the file: its progress.
    cSaveRecord saved;
    saved.m_nScore = 4321;
    saved.m_nOpenStage = 3;
    ASSERT_EQ(1, saved.Save(g_lpszPath[PATH_CHALLENGE_FILE]));
    g_Progress.Reset();
    auto pScene = OpenTitle();
    Frame(*pScene, 0, kButtonConfirm);
    EXPECT_EQ(4321, g_Progress.m_nScore);
    EXPECT_EQ(3, g_Progress.m_nOpenStage);
    EXPECT_EQ(SCENE_STAGE_SELECT, g_GameMain.m_nRequestedScene.load());
}

TEST_F(TitleSceneTest, TheContinueListLoadsAUsedSlotAndRefusesAnEmptyOrUnreadableOne)
{
    // Slot 1 (the second) and slot 3 hold games; slot 2 is empty.
    for (int nSlot : {0, 2})
    {
        cSaveRecord saved;
        saved.m_nScore = 100 + nSlot;
        char szPath[MAX_PATH];
        MakeStorySlotPath(szPath, nSlot);
        ASSERT_EQ(1, saved.Save(szPath));
    }
    g_GameMain.m_nLastTitleMenuKind = TITLE_CONTINUE;
    auto pScene = OpenTitle();
    Frame(*pScene, 0, kButtonConfirm);
    ASSERT_EQ(2, pScene->State());
    Frame(*pScene); // reads the slot headers
    EXPECT_EQ(10, pScene->SlotRows());
    ASSERT_TRUE(g_SlotList.At(0).m_nUsed);
    ASSERT_FALSE(g_SlotList.At(1).m_nUsed);

    // The empty second slot: the refusal sound, and nothing changes.
    m_Requests = fronttest::cRequestLog();
    g_Progress.m_nScore = 7;
    Tap(*pScene, INPUT_DOWN);
    EXPECT_EQ(1, g_Cursor.Current().m_nY);
    EXPECT_EQ(160 + 16, g_Cursor.Current().m_nPixelY);
    Frame(*pScene, 0, kButtonConfirm);
    Frame(*pScene);
    EXPECT_EQ(std::vector<int>{3}, m_Requests.Sounds());
    EXPECT_EQ(2, pScene->State());
    EXPECT_EQ(7, g_Progress.m_nScore);

    // The third slot was listed as used, but its file went bad since: refused as an empty one.
    Tap(*pScene, INPUT_DOWN);
    char szPath[MAX_PATH];
    MakeStorySlotPath(szPath, 2);
    drawtest::WriteFile(std::string("user_data/story/") + (std::strrchr(szPath, '\\') + 1), "broken");
    Frame(*pScene, 0, kButtonConfirm);
    Frame(*pScene);
    EXPECT_EQ((std::vector<int>{3, 3}), m_Requests.Sounds());
    EXPECT_EQ(2, pScene->State());
    EXPECT_EQ(7, g_Progress.m_nScore);

    // The first slot loads and leads to the world map.
    Tap(*pScene, INPUT_UP);
    Tap(*pScene, INPUT_UP);
    EXPECT_EQ(0, g_Cursor.Current().m_nY);
    Frame(*pScene, 0, kButtonConfirm);
    EXPECT_EQ((std::vector<int>{3, 3, 1}), m_Requests.Sounds());
    EXPECT_EQ(100, g_Progress.m_nScore);
    EXPECT_EQ(SCENE_WORLD_MAP, g_GameMain.m_nRequestedScene.load());
    EXPECT_EQ(3, pScene->State());
}

TEST_F(TitleSceneTest, CancellingTheContinueListGoesBackToTheMenuRow)
{
    EnableOnly({0, 1, 6});
    g_GameMain.m_nLastTitleMenuKind = TITLE_CONTINUE;
    auto pScene = OpenTitle();
    Frame(*pScene, 0, kButtonConfirm);
    Frame(*pScene);
    Tap(*pScene, INPUT_DOWN);
    // Ten of the 99 slots at a time; right turns a page, less the row kept in sight.
    EXPECT_EQ(10, pScene->SlotRows());
    Tap(*pScene, INPUT_RIGHT);
    EXPECT_EQ(9, pScene->SlotTop());
    EXPECT_EQ(10, g_Cursor.Current().m_nY);
    EXPECT_EQ(160 + 16, g_Cursor.Current().m_nPixelY);
    Frame(*pScene, 0, kButtonCancel);
    EXPECT_EQ(1, pScene->State());
    EXPECT_EQ(0, pScene->Step());
    EXPECT_EQ(0, g_Cursor.Depth());
    EXPECT_EQ(1, g_Cursor.Current().m_nY) << "the continue entry's row";
    EXPECT_EQ((std::vector<int>{1, 2}), m_Requests.Sounds());
}

class NewGameTest : public cFrontEndTest
{
};

TEST_F(NewGameTest, NewStoryAndNewGameLivesFollowTheirModeAndTestPlay)
{
    struct cCase
    {
        bool m_bStory;
        int m_bTestPlay;
        int m_bInfinite;
        int m_nInitial;
        int m_nLives, m_nReserve;
    };
    const cCase cases[] = {
        {true, 0, 0, 3, 3, 2},
        {true, 0, 1, 3, 999999, 999999},
        {true, 1, 0, 4, 4, 3}, // test play does not touch the story
        {false, 0, 0, 5, 5, 4},
        {false, 0, 1, 5, 999999, 999999},
        {false, 1, 0, 5, 999999, 999999},
    };
    // A stage with a player for the one-stage start.
    fronttest::WriteStageWithPlayer("one.vexa_779");
    g_WorldMap.m_nStartX = 4;
    g_WorldMap.m_nStartY = 6;
    for (const cCase& c : cases)
    {
        const int nMode = c.m_bStory ? 0 : 2;
        g_SystemData.m_vnInfiniteLives.At(nMode) = c.m_bInfinite;
        g_SystemData.m_vnInitLives.At(nMode) = c.m_nInitial;
        g_bTestPlay = c.m_bTestPlay;
        g_Progress.m_nScore = 55;
        g_Progress.m_vnCommonVar.assign(3, 9);
        if (c.m_bStory)
        {
            StartNewStory();
            EXPECT_EQ(4, g_Progress.m_nWorldX);
            EXPECT_EQ(6, g_Progress.m_nWorldY);
        }
        else
        {
            ASSERT_EQ(1, StartNewGame("one.vexa_779", 0));
            EXPECT_EQ(1, g_Progress.m_nStageNo);
            EXPECT_EQ(1, g_Progress.m_nPartNo);
            // The stage recorded as its stem, which is also its key.
            EXPECT_EQ("one.", g_Progress.m_strStagePath);
            EXPECT_EQ("one.", g_Progress.m_strStageName);
        }
        g_bTestPlay = 0;
        SCOPED_TRACE(testing::Message() << "story " << c.m_bStory << " test play " << c.m_bTestPlay
                                        << " infinite " << c.m_bInfinite);
        EXPECT_EQ(c.m_nLives, g_Progress.m_nStartLives);
        EXPECT_EQ(c.m_nReserve, g_Progress.m_nLives);
        // The progress reset came first.
        EXPECT_EQ(0, g_Progress.m_nScore);
        EXPECT_EQ(1001u, g_Progress.m_vnCommonVar.size());
        EXPECT_EQ(-1, g_Progress.m_nSaveSlot);
        EXPECT_EQ("aaa", g_Progress.m_strRankName);
    }
}

TEST_F(NewGameTest, AStageThatCannotBeLoadedGivesNothingAndAPathTooLongIsNotCut)
{
    cErrorBoxAnswer boxes;
    EXPECT_EQ(0, StartNewGame("missing.vexa_779", 0));
    g_StagePath = "unchanged";
    // 300 bytes: refused whole, not loaded as its first 259.
    const std::string strLong = std::string(300 - 12, 'a') + ".vexa_779";
    EXPECT_EQ(0, StartNewGame(strLong.c_str(), 0));
    ASSERT_EQ(2u, boxes.m_vTexts.size());
    // The loader's failure box, and the loader did not take the path.
    EXPECT_EQ(0u, boxes.m_vTexts[1].find("OK|ステージファイル aaaa"));
    EXPECT_EQ("unchanged", g_StagePath);
}

} // namespace
