// The challenge stage select on the null host: the worlds reached or all of them, paging through 40
// worlds, starting a world (its lives, the series, the row kept for the return) and a world whose
// first stage is missing.
#include "game/shell/stage_select_scene.h"
#include "game/shell/tests/support/map_fixture.h"

#include "testsupport/dialog_script.h"

namespace
{

using maptest::cMapSceneTest;

class StageSelectSceneTest : public cMapSceneTest
{
protected:
    void SetUp() override
    {
        cMapSceneTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so this one has to check
        // for it before it goes on.
        if (HasFatalFailure())
            return;
        g_GameMain.m_nGameMode = 1;
        // Forty worlds are configured but not all offered, so the list depends on the progress.
        // Tests that need more rows raise m_nOpenStage or set this switch.
        g_SystemData.m_nChallengeAllWorlds = 0;
        g_SystemData.m_nChallengeWorlds = 40;
        g_Progress.m_vStageResult.resize(40);
    }
    void TearDown() override
    {
        m_pScene.reset();
        cMapSceneTest::TearDown();
    }
    cStageSelectScene& Start()
    {
        // The new scene is constructed before the assignment destroys the old one. A reference
        // from an earlier Start() dangles after this line.
        m_pScene = std::make_unique<cStageSelectScene>();
        // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns
        // void.
        EXPECT_TRUE(RunToState(*m_pScene, cStageSelectScene::STATE_SELECT));
        return *m_pScene;
    }
    static int Row() { return g_Cursor.Current().m_nY; }
    std::unique_ptr<cStageSelectScene> m_pScene;
};

// Two digits are the minimum width, not a limit: world 1 is padded to c01, while world 100 keeps
// its three digits.
TEST(ChallengeStagePathTest, WorldsAreNumberedInTwoDigits)
{
    EXPECT_EQ("data\\vexa\\c01-1.vexa", ChallengeStagePath(1));
    EXPECT_EQ("data\\vexa\\c40-1.vexa", ChallengeStagePath(40));
    EXPECT_EQ("data\\vexa\\c100-1.vexa", ChallengeStagePath(100));
}

TEST_F(StageSelectSceneTest, ANewChallengeShowsOneWorldTheCursorCannotLeave)
{
    cStageSelectScene& scene = Start();
    EXPECT_EQ(1, scene.WorldCount());
    EXPECT_EQ(1, scene.VisibleRows());
    for (WORD w : {INPUT_DOWN, INPUT_UP, INPUT_RIGHT, INPUT_LEFT})
    {
        Press(scene, w);
        EXPECT_EQ(0, Row());
        EXPECT_EQ(0, scene.ListTop());
    }
    // The current stage is world 1's, without variation.
    EXPECT_EQ("data\\vexa\\c01.", g_Progress.m_strStagePath);
    EXPECT_EQ("data\\vexa\\c01.", g_Progress.m_strStageName);
}

TEST_F(StageSelectSceneTest, FortyWorldsPageByNineRows)
{
    g_SystemData.m_nChallengeAllWorlds = 1;
    cStageSelectScene& scene = Start();
    EXPECT_EQ(40, scene.WorldCount());
    EXPECT_EQ(10, scene.VisibleRows());
    struct cStep
    {
        WORD m_wDirection;
        int m_nRow, m_nTop;
    };
    // Left and right move both cursor and list top by 9, one less than the ten visible rows, so
    // neighbouring pages share a row. Each is clamped by itself: from row 27, top 27, a page right
    // gives row 36 but top 30, as 40 - 10 is the last top. The next gives row 39, not 45. Up from
    // row 30 to 29 leaves the top at 21, since rows 21 to 30 are in view.
    const cStep steps[] = {
        {INPUT_RIGHT, 9, 9},   {INPUT_RIGHT, 18, 18}, {INPUT_RIGHT, 27, 27}, {INPUT_RIGHT, 36, 30},
        {INPUT_RIGHT, 39, 30}, {INPUT_DOWN, 39, 30},  {INPUT_LEFT, 30, 21},  {INPUT_UP, 29, 21},
        {INPUT_UP, 28, 21},    {INPUT_LEFT, 19, 12},  {INPUT_LEFT, 10, 3},   {INPUT_LEFT, 1, 0},
        {INPUT_LEFT, 0, 0},
    };
    for (const cStep& s : steps)
    {
        Press(scene, s.m_wDirection);
        EXPECT_EQ(s.m_nRow, Row()) << s.m_wDirection;
        EXPECT_EQ(s.m_nTop, scene.ListTop()) << s.m_wDirection;
        EXPECT_EQ(10, scene.VisibleRows());
        // The current stage follows the cursor.
        char szStem[32];
        // Rows count from 0 and worlds from 1, so row 9 expects c10.
        std::snprintf(szStem, sizeof szStem, "data\\vexa\\c%02d.", s.m_nRow + 1);
        EXPECT_EQ(szStem, g_Progress.m_strStagePath);
    }
}

TEST_F(StageSelectSceneTest, StartingAWorldSetsItsLivesAndComesBackToTheSameRow)
{
    struct cCase
    {
        int m_bInfinite, m_nInitial, m_nStartLives, m_nLives;
    };
    // With 3 initial lives the start count stays 3 and the lives left are 2. With infinite lives
    // both fields hold kUnlimitedLives: the initial 3 is ignored and nothing is taken off.
    const cCase cases[] = {{0, 3, 3, 2}, {1, 3, cSaveRecord::kUnlimitedLives, cSaveRecord::kUnlimitedLives}};
    // World 13's first stage has to exist, or confirming would end in the error box instead of
    // starting the world.
    fronttest::WriteStageWithPlayer("data\\vexa\\c13-1.vexa_779");
    g_Progress.m_nOpenStage = 20;
    for (const cCase& c : cases)
    {
        g_SystemData.m_vnInfiniteLives.At(1) = c.m_bInfinite;
        g_SystemData.m_vnInitLives.At(1) = c.m_nInitial;
        // The first case leaves its row and top behind for the return, so the second has to begin
        // again from the head of the list.
        g_GameMain.m_nStageSelectRow = 0;
        g_GameMain.m_nStageSelectTop = 0;
        cStageSelectScene& scene = Start();
        // One page right reaches row 9 and three steps down reach row 12, which is world 13.
        Press(scene, INPUT_RIGHT);
        Press(scene, INPUT_DOWN);
        Press(scene, INPUT_DOWN);
        Press(scene, INPUT_DOWN);
        ASSERT_EQ(12, Row());
        // Kept as a number because the scene it is read from is destroyed by the second Start()
        // below.
        const int nTop = scene.ListTop();
        Frame(scene, 0, kButtonConfirm);
        EXPECT_EQ(1, LastSound());
        EXPECT_EQ(cStageSelectScene::STATE_END, scene.State());
        EXPECT_EQ(SCENE_PLAY, g_GameMain.m_nRequestedScene);
        EXPECT_EQ(SCENE_STAGE_SELECT, g_GameMain.m_nSceneLeft.load());
        EXPECT_EQ(13, g_Progress.m_nStageNo);
        EXPECT_EQ(1, g_Progress.m_nPartNo);
        EXPECT_EQ(1, g_Progress.m_nStageSelect);
        EXPECT_EQ("data\\vexa\\c13.", g_Progress.m_strStagePath);
        EXPECT_EQ(c.m_nStartLives, g_Progress.m_nStartLives);
        EXPECT_EQ(c.m_nLives, g_Progress.m_nLives);
        // The request is made at once, but the current scene may change some frames later. The
        // limit of 30 turns a change that never comes into a failed check instead of an endless
        // loop.
        for (int i = 0; i < 30 && g_GameMain.m_nCurrentScene != SCENE_PLAY; ++i)
            Frame(scene);
        EXPECT_EQ(SCENE_PLAY, g_GameMain.m_nCurrentScene.load());

        // Back from the stage: the same world under the cursor, the same list top.
        cStageSelectScene& again = Start();
        // The scene object is new, so the position has to come from state kept outside it, which
        // this case has not reset since the world was started.
        EXPECT_EQ(12, Row());
        EXPECT_EQ(nTop, again.ListTop());
        EXPECT_EQ("data\\vexa\\c13.", g_Progress.m_strStagePath);
    }
}

TEST_F(StageSelectSceneTest, AMissingFirstStageGivesTheErrorAndTheListStays)
{
    g_Progress.m_nOpenStage = 2;
    cStageSelectScene& scene = Start();
    Press(scene, INPUT_DOWN);
    {
        // The answer object has to live while the frame runs, as it collects the text of the error
        // box raised there.
        cErrorBoxAnswer answer;
        Frame(scene, 0, kButtonConfirm);
        ASSERT_EQ(1u, answer.m_vTexts.size());
        EXPECT_NE(std::string::npos, answer.m_vTexts[0].find("data\\vexa\\c02-1.vexa")) << answer.m_vTexts[0];
    }
    EXPECT_EQ(3, LastSound());
    EXPECT_EQ(cStageSelectScene::STATE_SELECT, scene.State());
    // The missing file is reported without asking the game to close, and the list still takes
    // input: cancel then leads to the title.
    EXPECT_EQ(0, cLogCapture::CloseRequests());
    Frame(scene);
    Frame(scene, 0, kButtonCancel);
    EXPECT_EQ(2, LastSound());
    EXPECT_EQ(SCENE_TITLE, g_GameMain.m_nRequestedScene);
    EXPECT_EQ(cStageSelectScene::STATE_END, scene.State());
}

TEST_F(StageSelectSceneTest, TheRankingWindowNeedsTheRankingOn)
{
    for (int bRankingOn : {0, 1})
    {
        g_GameMain.m_nRankingOn = bRankingOn;
        g_Progress.m_nRankSwitch = 1;
        cStageSelectScene& scene = Start();
        // Drops the requests made while the scene opened, so that Sounds() holds only what the
        // button caused.
        m_Requests.m_vRequests.clear();
        Press(scene, 0, kButtonRanking);
        EXPECT_EQ(0, g_Progress.m_nRankSwitch) << "toggled off, or cleared";
        // The switch ends at 0 in both cases, so the sound tells them apart: 6 for a real toggle,
        // none with the ranking off.
        EXPECT_EQ(bRankingOn ? std::vector<int>{6} : std::vector<int>{}, m_Requests.Sounds());
        if (bRankingOn)
        {
            Press(scene, 0, kButtonRanking);
            EXPECT_EQ(1, g_Progress.m_nRankSwitch);
        }
    }
}

} // namespace

namespace
{

TEST_F(StageSelectSceneTest, AClearedWorldShowsTheClearMark)
{
    g_Progress.m_nOpenStage = 3;
    // Results are indexed by row, so At(1) belongs to world 2. Worlds 1 and 3 stay uncleared as
    // neighbours to compare with.
    g_Progress.m_vStageResult.At(1).m_nCleared = 1;
    g_Progress.m_vStageResult.At(1).m_nBestScore = 4321;
    Start();
    DDSURFACEDATA* lpList = &g_SceneSurfaces.At(0);
    // The expected colour is read from the source graphic, 16 pixels into the mark, and the list
    // is sampled at the same offset.
    const DWORD dwMark = drawtest::PixelAt(&g_Surfaces[49], 96 + 16, 16);
    // The mark's column: 32 x (characters of "ワールド" + 4).
    const int nMarkX = 32 * (4 + 4);
    // List rows are 32 pixels apart from y = 160, which puts world 2 at 192 and world 3 at 224;
    // the mark's column starts at x = 256.
    EXPECT_NE(dwMark, drawtest::PixelAt(lpList, nMarkX + 16, 160 + 16)) << "world 1 is not cleared";
    EXPECT_EQ(dwMark, drawtest::PixelAt(lpList, nMarkX + 16, 192 + 16)) << "world 2 is";
    EXPECT_NE(dwMark, drawtest::PixelAt(lpList, nMarkX + 16, 224 + 16));
}

} // namespace
