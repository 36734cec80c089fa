// The world map on the null host: the marker's moves at the map's edges, into walls and impassable
// chips, the enter menu of a world that is not yet passable and its way back, cleared worlds with and
// without play after clear, the return from a stage (the marker back, the auto-save), the lives box
// and the marker's animation.
#include "game/shell/tests/support/map_fixture.h"
#include "game/shell/world_map_rules.h"
#include "game/shell/ini_settings.h"
#include "game/shell/rankings.h"
#include "game/shell/world_map_scene.h"

#include "testsupport/dialog_script.h"

#include <filesystem>
#include <set>

namespace
{

using maptest::cMapSceneTest;

// The tests rely on chip 5 letting the marker through and on chip 0 stopping it, unless a road
// lies on that cell.
constexpr int kPassableChip = 5;
constexpr int kBlockedChip = 0;

// Fills the event's page 0 and leaves its other fields, such as m_bPassUncleared, m_bVariation and
// m_bReplay, at their defaults. Tests that need those fields set them on the placed event through
// Page().
cWorldMapEvent Event(int nType, int nWorld = 0, const char* pszStage = "")
{
    cWorldMapEvent event;
    cWorldMapEventData& page = event.m_cgPageList.At(0);
    page.m_nType = nType;
    page.m_nWorldNo = nWorld;
    page.m_strStage = pszStage;
    page.m_strWorldName = "ワールド";
    return event;
}

class WorldMapSceneTest : public cMapSceneTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp ends just that function, so it has to be asked for
        // here before the map is filled on top of a fixture that did not come up.
        cMapSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        g_WorldMap.SetSize(30, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                g_WorldMap.SetCell(x, y, kPassableChip);
        // The view's corner is the marker's cell minus (9, 7), so this start puts cell (0, 0) in
        // the top left corner of the view.
        g_Progress.m_nWorldX = 9;
        g_Progress.m_nWorldY = 7;
    }
    void TearDown() override
    {
        // The scene goes first, so that it never outlives what the base fixture set up for it.
        m_pScene.reset();
        cMapSceneTest::TearDown();
    }

    // The scene takes its start position from g_Progress, so a test sets the record before calling
    // this. On a second call the new scene is built before the assignment deletes the old one;
    // tests that start again reset m_pScene first so that two scenes never overlap.
    cWorldMapScene& Start()
    {
        m_pScene = std::make_unique<cWorldMapScene>();
        EXPECT_TRUE(RunToState(*m_pScene, cWorldMapScene::STATE_WALK));
        return *m_pScene;
    }
    // The marker is the current entry of g_Cursor. While the enter menu is open, the current entry
    // is the menu's row instead, so these two give the marker's cell only while the scene is
    // walking.
    static int MarkerX() { return g_Cursor.Current().m_nX; }
    static int MarkerY() { return g_Cursor.Current().m_nY; }

    std::unique_ptr<cWorldMapScene> m_pScene;
};

TEST_F(WorldMapSceneTest, TheMarkerStopsAtEdgesWallsAndImpassableChipsAndKeepsItsTurn)
{
    g_Progress.m_nWorldX = 0;
    g_Progress.m_nWorldY = 0;
    g_WorldMap.SetCell(2, 1, kBlockedChip);
    g_WorldMap.PlaceEvent(Event(WMEVENT_WALL), 1, 2);
    // A road makes an impassable chip passable.
    g_WorldMap.SetCell(3, 2, kBlockedChip);
    g_WorldMap.PlaceEvent(Event(WMEVENT_ROAD), 3, 2);
    cWorldMapScene& scene = Start();
    // The view may lie outside the map.
    EXPECT_EQ(-9, scene.ViewX());
    EXPECT_EQ(-7, scene.ViewY());

    struct cStep
    {
        WORD m_wDirection;
        int m_nX, m_nY;      // after the step
        int m_nFacing;       // the scene's
        int m_nStoredFacing; // the progress record's: only a move that stands stores it
    };
    // The steps form one walk from (0, 0): each starts where the one before it ended, so a row
    // cannot be moved or dropped without working out the rows after it again. In row 4 the marker
    // stays at (1, 1) and turns right, while the record still holds down from row 3.
    const cStep steps[] = {
        {INPUT_LEFT, 0, 0, FACING_LEFT, FACING_LEFT}, // the edge: no further, the move stands
        {INPUT_UP, 0, 0, FACING_UP, FACING_UP},
        {INPUT_RIGHT, 1, 0, FACING_RIGHT, FACING_RIGHT},
        {INPUT_DOWN, 1, 1, FACING_DOWN, FACING_DOWN},
        {INPUT_RIGHT, 1, 1, FACING_RIGHT, FACING_DOWN},              // the impassable chip at 2, 1
        {INPUT_DOWN, 1, 1, FACING_DOWN, FACING_DOWN},                // the wall at 1, 2
        {INPUT_RIGHT | INPUT_DOWN, 1, 1, FACING_RIGHT, FACING_DOWN}, // one direction: right
        {INPUT_UP, 1, 0, FACING_UP, FACING_UP},
    };
    for (size_t i = 0; i < std::size(steps); ++i)
    {
        Press(scene, steps[i].m_wDirection);
        EXPECT_EQ(steps[i].m_nX, MarkerX()) << "step " << i;
        EXPECT_EQ(steps[i].m_nY, MarkerY()) << "step " << i;
        EXPECT_EQ(steps[i].m_nFacing, scene.Facing()) << "step " << i;
        // m_nEventKind is the field in which the record keeps the marker's facing.
        EXPECT_EQ(steps[i].m_nStoredFacing, g_Progress.m_nEventKind) << "step " << i;
        EXPECT_EQ(MarkerX() - 9, scene.ViewX());
        EXPECT_EQ(MarkerY() - 7, scene.ViewY());
    }
    // The marker is put at (3, 1) by hand, because the impassable chip at (2, 1) bars the straight
    // way from where the walk ended.
    g_Cursor.Current().m_nY = 1;
    // Down from (3, 1) onto the road over the impassable chip.
    g_Cursor.Current().m_nX = 3;
    Press(scene, INPUT_DOWN);
    EXPECT_EQ(3, MarkerX());
    EXPECT_EQ(2, MarkerY());

    // The far edges.
    g_Cursor.Current().m_nX = 29;
    // On a map of 30 x 20 cells the last cell is (29, 19), so neither of the next two moves may
    // change the position.
    g_Cursor.Current().m_nY = 19;
    Press(scene, INPUT_RIGHT);
    Press(scene, INPUT_DOWN);
    EXPECT_EQ(29, MarkerX());
    EXPECT_EQ(19, MarkerY());
}

TEST_F(WorldMapSceneTest, TheMapIsRenderedOnlyWhenTheViewMovesAndOutsideTheMapShowsTheBackground)
{
    g_WorldMap.m_nBackColor = 40;
    g_Progress.m_nWorldX = 0;
    g_Progress.m_nWorldY = 0;
    cWorldMapScene& scene = Start();
    // Starting may render more than once, so the checks below compare with this count and not with
    // a fixed number.
    const int nRenders = scene.RenderCount();
    EXPECT_GE(nRenders, 1);
    Frame(scene);
    Frame(scene);
    EXPECT_EQ(nRenders, scene.RenderCount()) << "a still view is not rendered again";
    Press(scene, INPUT_LEFT); // against the edge: the view stays
    EXPECT_EQ(nRenders, scene.RenderCount());
    Press(scene, INPUT_RIGHT);
    // The marker goes from (0, 0) to (1, 0) and the view from -9 to -8: one move of the view, one
    // render.
    EXPECT_EQ(nRenders + 1, scene.RenderCount());

    // A lost work surface is drawn again.
    g_Surfaces[WORLDMAP_SLOT_WORK].m_bLost = 1;
    Frame(scene);
    EXPECT_EQ(nRenders + 2, scene.RenderCount());
    EXPECT_EQ(0, g_Surfaces[WORLDMAP_SLOT_WORK].m_bLost);

    // Cell (-1, -1) of the view lies outside the map: the background colour; cell (0, 0) a chip.
    DDSURFACEDATA* lpWork = &g_Surfaces[WORLDMAP_SLOT_WORK];
    // The back buffer serves as a converter here: filling one of its pixels with colour 40 and
    // reading it back gives the raw value that this colour has in the display's pixel format,
    // which can then be compared with the work surface.
    DDFillRect(&g_BackBufferSD, 0, 0, 1, 1, 40);
    const DWORD dwBackground = drawtest::PixelAt(&g_BackBufferSD, 0, 0);
    // The view stands at (-8, -7) by now, so the map's cell (0, 0) begins 8 cells from the left
    // and 7 cells from the top of the work surface.
    const int nMapLeft = -scene.ViewX() * WORLDMAP_CELL;
    const int nMapTop = -scene.ViewY() * WORLDMAP_CELL;
    EXPECT_EQ(dwBackground, drawtest::PixelAt(lpWork, nMapLeft - 16, nMapTop - 16));
    EXPECT_EQ(dwBackground, drawtest::PixelAt(lpWork, 3, 3));
    // One differing pixel is enough, since a chip's picture may itself contain the background
    // colour.
    bool bChipDiffers = false;
    for (int y = 0; y < WORLDMAP_CELL && !bChipDiffers; ++y)
        for (int x = 0; x < WORLDMAP_CELL && !bChipDiffers; ++x)
            bChipDiffers = drawtest::PixelAt(lpWork, nMapLeft + x, nMapTop + y) != dwBackground;
    EXPECT_TRUE(bChipDiffers);
}

// Adds world 1 one cell to the right of the marker's start, so a single step right lands on it. As
// placed, the world is neither cleared nor passable; tests change that through Page() or the
// world's flag in g_Progress.
class WorldEntryTest : public WorldMapSceneTest
{
protected:
    void SetUp() override
    {
        WorldMapSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        // The file on disk ends in "_779" while the event names the stage without it. Loading has
        // to find the one from the other, and the test that removes this file relies on that.
        fronttest::WriteStageWithPlayer("data\\vexa\\w01-1.vexa_779");
        g_WorldMap.PlaceEvent(Event(WMEVENT_WORLD, 1, "data\\vexa\\w01-1.vexa"), 10, 7);
    }
    // This refers to the page on the live map, not to a copy, so a change made here is what the
    // scene reads next. Index 0 is the world from SetUp, because it is the first event placed.
    cWorldMapEventData& Page() { return g_WorldMap.m_cgEventList.At(0).m_cgPageList.At(0); }
};

TEST_F(WorldEntryTest, AnUnclearedImpassableWorldOpensTheMenuAtOnceAndCancelPutsTheMarkerBack)
{
    cWorldMapScene& scene = Start();
    Frame(scene, INPUT_RIGHT);
    EXPECT_EQ(cWorldMapScene::STATE_ENTER_MENU, scene.State());
    EXPECT_EQ(10, g_Progress.m_nWorldX) << "the map position is stored before the menu";
    // The menu opens on "やっぱりやめる".
    Frame(scene);
    EXPECT_EQ(1, LastSound());
    // The current cursor entry is now the menu's: row 1 is the way back and row 0 starts the
    // world. That is why tests that enter the world press up before they confirm.
    EXPECT_EQ(1, g_Cursor.Current().m_nY);
    Frame(scene, 0, kButtonConfirm);
    EXPECT_EQ(cWorldMapScene::STATE_WALK, scene.State());
    EXPECT_EQ(9, MarkerX());
    EXPECT_EQ(7, MarkerY());
    // The menu's cursor entry must be gone again, or the marker would not be the current entry and
    // the next moves would steer the wrong one.
    EXPECT_EQ(0, g_Cursor.Depth());

    // Again, and cancel does the same.
    Frame(scene);
    Frame(scene, INPUT_RIGHT);
    Frame(scene);
    Frame(scene, 0, kButtonCancel);
    EXPECT_EQ(2, LastSound());
    EXPECT_EQ(cWorldMapScene::STATE_WALK, scene.State());
    EXPECT_EQ(9, MarkerX());
    // Back on the map, cancel opens the world-map menu.
    Frame(scene, 0, kButtonCancel);
    Frame(scene);
    Frame(scene);
    Frame(scene, 0, kButtonCancel);
    EXPECT_EQ(4, LastSound());
    EXPECT_EQ(cWorldMapScene::STATE_END, scene.State());
}

TEST_F(WorldEntryTest, ChallengingTheWorldStartsItsFirstStage)
{
    g_SystemData.m_nStoryShareLives = 0;
    g_SystemData.m_vnInfiniteLives.At(0) = 0;
    // With lives neither shared nor infinite, the stage starts with exactly this number, checked
    // below as m_nStartLives.
    g_SystemData.m_vnInitLives.At(0) = 4;
    cWorldMapScene& scene = Start();
    Frame(scene, INPUT_RIGHT);
    Frame(scene);
    Press(scene, INPUT_UP);
    Frame(scene, 0, kButtonConfirm);
    // STATE_END means that the scene has made its request, not that the change has happened. The
    // current scene changes some frames later, which the loop at the end of this test waits for.
    EXPECT_EQ(cWorldMapScene::STATE_END, scene.State());
    EXPECT_EQ(SCENE_PLAY, g_GameMain.m_nRequestedScene);
    EXPECT_EQ(1, g_Progress.m_nStageNo);
    EXPECT_EQ(1, g_Progress.m_nPartNo);
    EXPECT_EQ(4, g_Progress.m_nStartLives);
    EXPECT_EQ("data\\vexa\\w01.", g_Progress.m_strStagePath);
    EXPECT_EQ(1, g_Progress.m_nStageSelect) << "the series goes on by number";
    // The addresses are compared: the play scene is handed the map's own page, so the map must
    // keep that page in place while the pointer is in use.
    EXPECT_EQ(&Page(), g_pCurrentWorldPage);
    EXPECT_EQ(FACING_RIGHT, g_Progress.m_nEventKind);
    for (int i = 0; i < 30 && g_GameMain.m_nCurrentScene != SCENE_PLAY; ++i)
        Frame(scene);
    EXPECT_EQ(SCENE_PLAY, g_GameMain.m_nCurrentScene.load());
    EXPECT_EQ(SCENE_WORLD_MAP, g_GameMain.m_nSceneLeft.load());
}

TEST_F(WorldEntryTest, SharedLivesCarryOverOrAreInfinite)
{
    struct cCase
    {
        int m_bShare, m_bInfinite, m_nLives, m_nStartLives;
    };
    // With sharing on, 3 lives in reserve become 4 at the start, the one in play being added, and
    // the infinite setting gives kUnlimitedLives. With sharing off, the initial 6 count, whatever
    // the reserve or the infinite setting says.
    const cCase cases[] = {{1, 0, 3, 4}, {1, 1, 3, cSaveRecord::kUnlimitedLives}, {0, 0, 3, 6}, {0, 1, 3, 6}};
    for (const cCase& c : cases)
    {
        g_SystemData.m_nStoryShareLives = c.m_bShare;
        g_SystemData.m_vnInfiniteLives.At(0) = c.m_bInfinite;
        g_SystemData.m_vnInitLives.At(0) = 6;
        g_Progress.m_nLives = c.m_nLives;
        g_Progress.m_nWorldX = 10;
        cWorldMapScene scene;
        // One update with the marker already on the world is enough to set Page(). StartWorld is
        // then called directly, past the menu, and the assertion before it makes sure that there
        // is a page to start.
        scene.Update();
        ASSERT_NE(nullptr, scene.Page());
        scene.StartWorld();
        EXPECT_EQ(c.m_nStartLives, g_Progress.m_nStartLives) << c.m_bShare << c.m_bInfinite;
    }
}

TEST_F(WorldEntryTest, ACannotBeLoadedWorldKeepsTheMenuWithOnlyTheWayBack)
{
    std::filesystem::remove("data/vexa/w01-1.vexa_779");
    cWorldMapScene& scene = Start();
    Frame(scene, INPUT_RIGHT);
    {
        // The answer object lives just for the frame that is expected to raise the error box,
        // which comes one frame after the step onto the world.
        cErrorBoxAnswer answer;
        Frame(scene);
        ASSERT_EQ(1u, answer.m_vTexts.size());
        EXPECT_NE(std::string::npos, answer.m_vTexts[0].find("data\\vexa\\w01-1.vexa"));
    }
    // A stage that cannot be loaded is reported to the player but must not ask the program to
    // close.
    EXPECT_EQ(0, cLogCapture::CloseRequests());
    Press(scene, INPUT_UP);
    Frame(scene, 0, kButtonConfirm);
    EXPECT_EQ(cWorldMapScene::STATE_WALK, scene.State()) << "row 0 without a stage goes back";
    EXPECT_EQ(9, MarkerX());
}

TEST_F(WorldEntryTest, AClearedWorldIsEnteredAgainOnlyWithPlayAfterClear)
{
    // The flag's index is the world number, 1 for the world that SetUp places.
    g_Progress.m_vnStageFlag.At(1) = 1;
    for (int bReplay : {0, 1})
    {
        Page().m_bReplay = bReplay;
        // Both runs start on the world itself, so no step is involved and the confirm button alone
        // decides whether the menu opens.
        g_Progress.m_nWorldX = 10;
        m_pScene.reset();
        cWorldMapScene& scene = Start();
        EXPECT_EQ(cWorldMapScene::STATE_WALK, scene.State()) << "a cleared world does not open the menu";
        Frame(scene, 0, kButtonConfirm);
        EXPECT_EQ(bReplay ? cWorldMapScene::STATE_ENTER_MENU : cWorldMapScene::STATE_WALK, scene.State())
            << bReplay;
    }
}

TEST_F(WorldEntryTest, StartingOnAnImpassableWorldEntersItAtOnceUnlessBackFromTheMenu)
{
    g_Progress.m_nWorldX = 10;
    // Coming back from the map menu must leave the player free to walk, or a player standing on
    // such a world would be thrown into its stage each time that menu closed.
    g_GameMain.m_nSceneLeft = SCENE_MAP_MENU;
    {
        cWorldMapScene scene;
        EXPECT_TRUE(RunToState(scene, cWorldMapScene::STATE_WALK));
    }
    g_GameMain.m_nSceneLeft = SCENE_TITLE;
    cWorldMapScene scene;
    EXPECT_TRUE(RunToState(scene, cWorldMapScene::STATE_END));
    EXPECT_EQ(SCENE_PLAY, g_GameMain.m_nRequestedScene);
    // m_nWorldPosX is the column the marker goes back to when the stage ends without a clear. No
    // step led here, so it is the world's own column.
    EXPECT_EQ(10, g_Progress.m_nWorldPosX);
    EXPECT_EQ(1, g_Progress.m_nStageNo);
}

TEST_F(WorldEntryTest, BackWithoutAClearTheMarkerReturnsToWhereItCameFrom)
{
    g_Progress.m_nWorldX = 10;
    g_Progress.m_nWorldPosX = 8;
    g_Progress.m_nWorldPosY = 6;
    g_Progress.m_nReturned = 1;
    cWorldMapScene& scene = Start();
    // The mark is used up by the first start. Left set, it would move the marker again the next
    // time the map opens.
    EXPECT_EQ(0, g_Progress.m_nReturned);
    EXPECT_EQ(8, MarkerX());
    EXPECT_EQ(6, MarkerY());
    EXPECT_EQ(-1, scene.ViewX());
    EXPECT_EQ(-1, scene.ViewY());
    // Cleared meanwhile: the marker stays on the world.
    m_pScene.reset();
    // The first start moved the marker and cleared the mark, so position and mark are both set
    // anew; the world's flag is then the one thing that differs between the two runs.
    g_Progress.m_nWorldX = 10;
    g_Progress.m_nWorldY = 7;
    g_Progress.m_nReturned = 1;
    g_Progress.m_vnStageFlag.At(1) = 1;
    Start();
    EXPECT_EQ(10, MarkerX());
}

TEST_F(WorldEntryTest, StandingOnAWorldKeysItsVariationAndShowsItsBestScore)
{
    // The marker has to walk across this world to reach the second one, so stepping on it must not
    // open the menu.
    Page().m_bPassUncleared = 1;
    Page().m_bVariation = 1;
    Page().m_nVarVar = 5;
    Page().m_nVarValue = 2;
    cStageScore score;
    score.m_strStagePath = "data\\vexa\\w01.";
    // The key is the stem without its final dot, then "_c", the variable in three digits, "_", the
    // value and the dot: variable 5 with value 2 gives "w01_c005_2.".
    score.m_strStageName = "data\\vexa\\w01_c005_2.";
    score.m_nEntryFlag = 1;
    score.m_nEntryVar = 5;
    score.m_nEntryValue = 2;
    score.m_nBestScore = 321;
    g_Progress.m_vStageScore.push_back(score);
    cWorldMapScene& scene = Start();
    // The total is recomputed from the worlds on the map.
    EXPECT_EQ(321, g_Progress.m_nBestTotal);
    Press(scene, INPUT_RIGHT);
    EXPECT_EQ(cWorldMapScene::STATE_WALK, scene.State()) << "passable: no menu";
    EXPECT_EQ("data\\vexa\\w01_c005_2.", g_Progress.m_strStageName);
    EXPECT_EQ(321, scene.WorldBestScore());
    // Another variation of the world has a score of its own.
    cWorldMapEvent other = g_WorldMap.m_cgEventList.At(0);
    // Value 3 makes the key "w01_c005_3.", for which no score is stored, so the best score shown
    // must fall to 0 and not stay at 321.
    other.m_cgPageList.At(0).m_nVarValue = 3;
    g_WorldMap.PlaceEvent(other, 12, 7);
    Press(scene, INPUT_RIGHT);
    Press(scene, INPUT_RIGHT);
    EXPECT_EQ("data\\vexa\\w01_c005_3.", g_Progress.m_strStageName);
    EXPECT_EQ(0, scene.WorldBestScore());
}

// The editor's file dialog names a world's stage relative to the project folder, as ".\data\..."; the
// stage loaded for it is named without the ".\". The score of the played world is the world's all
// the same: shown on it and counted in the total.
TEST_F(WorldEntryTest, AWorldNamingItsStageFromTheCurrentFolderKeepsItsScore)
{
    Page().m_strStage = ".\\data\\vexa\\w01-1.vexa_779";
    Page().m_bPassUncleared = 1;
    cWorldMapScene& scene = Start();
    Press(scene, INPUT_RIGHT);
    // The world is passable here, so stepping on it opens nothing and the confirm button has to
    // ask for the menu.
    Frame(scene, 0, kButtonConfirm);
    ASSERT_EQ(cWorldMapScene::STATE_ENTER_MENU, scene.State());
    Frame(scene);
    Press(scene, INPUT_UP);
    Frame(scene, 0, kButtonConfirm);
    ASSERT_EQ(cWorldMapScene::STATE_END, scene.State());
    // The play scene's clear records the score of the stage it played.
    g_Progress.m_nScore = 640;
    g_Progress.AddStageScore();

    m_pScene.reset();
    g_Progress.m_nWorldX = 10;
    g_Progress.m_nWorldY = 7;
    cWorldMapScene& back = Start();
    EXPECT_EQ(640, g_Progress.m_nBestTotal);
    EXPECT_EQ(640, back.WorldBestScore());
    // Played again with a better score, the world keeps one score.
    g_Progress.SetStage(g_StagePath.c_str(), 0, 0, 0);
    g_Progress.m_nScore = 700;
    g_Progress.AddStageScore();
    // The second play must find the entry of the first and raise it from 640 to 700. A second
    // entry would mean that the two plays were stored under different keys.
    EXPECT_EQ(1u, g_Progress.m_vStageScore.size());
    EXPECT_EQ(700, g_Progress.FindWorldScore(".\\data\\vexa\\w01."));
}

TEST_F(WorldMapSceneTest, CancelOpensTheWorldMapMenu)
{
    cWorldMapScene& scene = Start();
    // A step before the cancel shows that the current position is stored, 8 and not the 7 from
    // SetUp.
    Press(scene, INPUT_DOWN);
    Frame(scene, 0, kButtonCancel);
    EXPECT_EQ(4, LastSound());
    EXPECT_EQ(cWorldMapScene::STATE_END, scene.State());
    EXPECT_EQ(SCENE_MAP_MENU, g_GameMain.m_nRequestedScene);
    EXPECT_EQ(8, g_Progress.m_nWorldY);
    for (int i = 0; i < 30 && g_GameMain.m_nCurrentScene != SCENE_MAP_MENU; ++i)
        Frame(scene);
    EXPECT_EQ(SCENE_MAP_MENU, g_GameMain.m_nCurrentScene.load());
    EXPECT_EQ(SCENE_WORLD_MAP, g_GameMain.m_nSceneLeft.load());
}

TEST_F(WorldMapSceneTest, BackFromAStageTheAutoSaveSlotIsWritten)
{
    struct cCase
    {
        int m_bAutoSave, m_nSceneLeft, m_nSlot;
        bool m_bWritten;
    };
    const cCase cases[] = {
        {1, SCENE_PLAY, 3, true},
        {0, SCENE_PLAY, 3, false},
        {1, SCENE_MAP_MENU, 3, false},
        {1, SCENE_TITLE, 3, false},
        // A slot number no slot has (only a damaged file holds one): nothing is written.
        {1, SCENE_PLAY, -1, false},
        {1, SCENE_PLAY, 99, false},
    };
    for (const cCase& c : cases)
    {
        // The folder is emptied for each case, so any file found after the update was written by
        // that case, under whatever name.
        std::filesystem::remove_all("user_data/story");
        std::filesystem::create_directories("user_data/story");
        g_SlotList = MakeSaveSlotList();
        g_Progress.m_nAutoSave = c.m_bAutoSave;
        g_Progress.m_nSaveSlot = c.m_nSlot;
        g_GameMain.m_nSceneLeft = c.m_nSceneLeft;
        cWorldMapScene scene;
        // The save belongs to the scene's first update, so no further frames are run.
        scene.Update();
        const bool bAny = !std::filesystem::is_empty("user_data/story");
        EXPECT_EQ(c.m_bWritten, bAny) << c.m_bAutoSave << " " << c.m_nSceneLeft << " " << c.m_nSlot;
        if (c.m_bWritten)
        {
            // File numbers count from 1 and slots from 0, so slot 3 is Story04.dat.
            EXPECT_TRUE(std::filesystem::exists("user_data/story/Story04.dat"));
            EXPECT_EQ(1, g_SlotList.At(3).m_nUsed);
        }
    }
    EXPECT_EQ(0, cLogCapture::CloseRequests());
}

// The back buffer's pixels of a rectangle.
std::vector<DWORD> Pixels(int x0, int y0, int w, int h)
{
    std::vector<DWORD> pixels;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            pixels.push_back(drawtest::PixelAt(&g_BackBufferSD, x, y));
    return pixels;
}

TEST_F(WorldMapSceneTest, TheLivesBoxFitsTheLivesInReserve)
{
    struct cCase
    {
        int m_nLives;
        int m_nBoxWidth; // 16 x (digits + 1); one digit's room for the infinite sign; no sign counts
    };
    const cCase cases[] = {{cSaveRecord::kUnlimitedLives, 32}, {7, 32}, {12345, 96}, {-3, 32}};
    for (const cCase& c : cases)
    {
        g_Progress.m_nLives = c.m_nLives;
        g_SystemData.m_nStoryLivesOnMap = 0;
        m_pScene.reset();
        cWorldMapScene& scene = Start();
        Frame(scene);
        // The same spot is taken without and with the box, so whatever differs between the two
        // pictures belongs to the box or its frame.
        const std::vector<DWORD> without = Pixels(480, 17, 141, 20);
        g_SystemData.m_nStoryLivesOnMap = 1;
        Frame(scene);
        const std::vector<DWORD> with = Pixels(480, 17, 141, 20);
        // The first column that the box changed.
        int nLeft = -1;
        // Columns are searched on the outside and rows on the inside, so the first difference
        // found lies in the leftmost changed column. The break leaves just the rows; the test of
        // nLeft ends the columns.
        for (int x = 0; x < 141 && nLeft < 0; ++x)
            for (int y = 0; y < 20; ++y)
                if (with[static_cast<size_t>(y) * 141 + x] != without[static_cast<size_t>(y) * 141 + x])
                {
                    nLeft = 480 + x;
                    break;
                }
        // The frame lies outside the box.
        EXPECT_EQ(621 - c.m_nBoxWidth - g_Fonts[1].m_nFrameThickness, nLeft) << c.m_nLives;
    }
}

TEST_F(WorldMapSceneTest, TheMarkerChangesItsPictureEveryFortyFrames)
{
    for (WORD wFacing : {INPUT_DOWN, INPUT_LEFT, INPUT_UP, INPUT_RIGHT})
    {
        cWorldMapScene& scene = Start();
        Press(scene, wFacing);
        std::set<std::vector<DWORD>> pictures;
        // The view follows the marker, which therefore stays in the view's cell (9, 7). At 32
        // pixels a cell that is (288, 224), whichever way it has just walked.
        std::vector<DWORD> last = Pixels(288, 224, 32, 32);
        int nChanges = 0;
        // Eighty frames span two periods of forty, so there are exactly two changes wherever in a
        // period the count begins. Two distinct pictures then mean that the second change brings
        // back the first picture.
        for (int i = 0; i < 80; ++i)
        {
            Frame(scene);
            const std::vector<DWORD> now = Pixels(288, 224, 32, 32);
            nChanges += now != last ? 1 : 0;
            pictures.insert(now);
            last = now;
        }
        EXPECT_EQ(2, nChanges) << wFacing;
        EXPECT_EQ(2u, pictures.size()) << wFacing;
        m_pScene.reset();
    }
}

} // namespace

namespace
{

TEST_F(WorldEntryTest, EachVariationOfAWorldReadsItsOwnStoryRankingFile)
{
    g_GameMain.m_nRankingOn = 1;
    Page().m_bPassUncleared = 1;
    Page().m_bVariation = 1;
    Page().m_nVarVar = 5;
    Page().m_nVarValue = 2;
    cRankTableList ranking;
    ranking.m_vTable.At(0).Insert("abc", 777);
    ASSERT_EQ(1, SaveRanking(ranking, 0, "data\\vexa\\w01.", 1, 5, 2));
    // The file name carries the variation in the same form as the score key. If it did not, the
    // check for 777 below would fail without showing why.
    ASSERT_TRUE(std::filesystem::exists("user_data/story/w01_c005_2.rkg"));
    cWorldMapEvent other = g_WorldMap.m_cgEventList.At(0);
    other.m_cgPageList.At(0).m_nVarValue = 3;
    g_WorldMap.PlaceEvent(other, 12, 7);

    cWorldMapScene& scene = Start();
    Press(scene, INPUT_RIGHT);
    EXPECT_EQ(777, g_RankSet.m_vTable.At(0).m_vEntry.At(0).m_nValue);
    Press(scene, INPUT_RIGHT);
    Press(scene, INPUT_RIGHT);
    // The entries read for the first variation must not remain in g_RankSet when the next world
    // has no file.
    EXPECT_EQ(0, g_RankSet.m_vTable.At(0).m_vEntry.At(0).m_nUsed) << "the other variation has no file";
}

TEST_F(WorldEntryTest, TheRankingButtonsWorkOnAWorldWhileTheStoryRankingIsOn)
{
    Page().m_bPassUncleared = 1;
    g_Progress.m_nWorldX = 10;
    for (int bRankingOn : {0, 1})
    {
        g_GameMain.m_nRankingOn = bRankingOn;
        g_Progress.m_nRankSwitch = 1;
        g_Progress.m_nResultIndex = 0;
        m_pScene.reset();
        cWorldMapScene& scene = Start();
        // Sounds from the start of the scene are dropped, so the list compared below holds just
        // those that the button caused.
        m_Requests.m_vRequests.clear();
        Press(scene, 0, kButtonRanking);
        // On: toggled with the sound; off: a switch left on is cleared without one.
        EXPECT_EQ(0, g_Progress.m_nRankSwitch) << bRankingOn;
        EXPECT_EQ(bRankingOn ? std::vector<int>{6} : std::vector<int>{}, m_Requests.Sounds());
        Press(scene, 0, kButtonRankKind);
        // The kind begins at 0, so a working button leaves 1 and an idle one leaves 0, the same
        // numbers as bRankingOn.
        EXPECT_EQ(bRankingOn, g_Progress.m_nResultIndex) << "the next enabled kind";
    }
    // The window is shown over the map at (367, 64) while the switch is on.
    Press(*m_pScene, 0, kButtonRanking);
    ASSERT_EQ(1, g_Progress.m_nRankSwitch);
    Frame(*m_pScene);
    DDSURFACEDATA* lpWindow = &g_SceneSurfaces.At(0);
    // Two points inside the window are compared with the back buffer at the window's offset, which
    // checks both that it is drawn and where.
    EXPECT_EQ(drawtest::PixelAt(lpWindow, 10, 10), drawtest::PixelAt(&g_BackBufferSD, 367 + 10, 64 + 10));
    EXPECT_EQ(drawtest::PixelAt(lpWindow, 200, 300), drawtest::PixelAt(&g_BackBufferSD, 367 + 200, 64 + 300));
}

} // namespace

namespace
{

int g_nPlayFrames = 0;

// Stands in for the play scene: each frame ends the stage at once, back to the world map.
class cReturningPlayScene : public cPlayScene
{
public:
    // The scene change is written straight into the manager's fields, without a request or a fade,
    // so the manager's next frame already brings up the map. Setting m_nSceneLeft to SCENE_PLAY is
    // what makes the map save.
    void Update() override
    {
        ++g_nPlayFrames;
        g_GameMain.m_nSceneLeft = SCENE_PLAY;
        g_GameMain.m_nCurrentScene = SCENE_WORLD_MAP;
    }
    void SetQuit() override {}
    int GetStageFrameRate() const override { return 60; }
    void SetFramesPerSecond(int) override {}
    char* EntryName() override { return m_szName; }
    char m_szName[kEntryNameBytes] = {};
};

// The scene is handed over with its ownership: the manager that asked for it deletes it.
cScene* MakeReturningPlayScene()
{
    return new cReturningPlayScene;
}

class WorldHandOverTest : public WorldEntryTest
{
protected:
    void SetUp() override
    {
        WorldEntryTest::SetUp();
        RegisterSceneMaker(SCENE_WORLD_MAP, &MakeWorldMapScene);
        RegisterSceneMaker(SCENE_PLAY, &MakeReturningPlayScene);
        g_nPlayFrames = 0;
        m_nOldShowFps = g_IniSettings.m_nShowFps;
        g_IniSettings.m_nShowFps = 0;
        g_bPresentByCopy = 1;
    }
    void TearDown() override
    {
        // The manager lets go of its scenes before the makers are withdrawn and before the base
        // fixture takes down what those scenes draw on.
        g_GameMain.Release();
        RegisterSceneMaker(SCENE_PLAY, nullptr);
        RegisterSceneMaker(SCENE_WORLD_MAP, nullptr);
        g_IniSettings.m_nShowFps = m_nOldShowFps;
        WorldEntryTest::TearDown();
    }
    int m_nOldShowFps = 0;
};

TEST_F(WorldHandOverTest, TheManagerRunsTheStageTheMapEntersAndTheReturnWritesTheAutoSaveSlot)
{
    // On an uncleared world that cannot be walked through: the map enters it as soon as it has faded
    // in, and the stage's end brings the game back to the map, which saves.
    g_Progress.m_nWorldX = 10;
    g_Progress.m_nAutoSave = 1;
    g_Progress.m_nSaveSlot = 7;
    g_GameMain.m_nCurrentScene = SCENE_WORLD_MAP;
    // The limit leaves room for the fades and keeps a map that never enters the stage from looping
    // for ever. The loop stops after the first frame of the play scene.
    for (int i = 0; i < 80 && g_nPlayFrames == 0; ++i)
        ASSERT_EQ(1, g_GameMain.Frame());
    ASSERT_EQ(1, g_nPlayFrames) << "the play scene ran";
    // Slot 7 is Story08.dat. The save belongs to the way back, so the file must not exist yet.
    EXPECT_FALSE(std::filesystem::exists("user_data/story/Story08.dat")) << "nothing saved on the way in";
    EXPECT_EQ(1, g_Progress.m_nStageNo);
    // The play scene's single update named the map as the current scene; this one frame has to
    // delete the play scene, make the map and run its first update, which saves.
    ASSERT_EQ(1, g_GameMain.Frame());
    EXPECT_NE(nullptr, g_GameMain.m_pWorldMap);
    EXPECT_EQ(nullptr, g_GameMain.m_pPlay) << "the manager deleted the play scene";
    EXPECT_TRUE(std::filesystem::exists("user_data/story/Story08.dat"));
    EXPECT_EQ(1, g_SlotList.At(7).m_nUsed);
}

} // namespace

namespace
{

// At 8 bits the fade rewrites the palette: the windows drawn through it are drawn again first.
class WorldMapEightBitTest : public WorldEntryTest
{
protected:
    // Only the display's start is replaced, so the map, the world and the helpers of
    // WorldEntryTest are used unchanged at 8 bits.
    void StartSceneDisplay() override { StartDisplay(8, 0); }
};

TEST_F(WorldMapEightBitTest, TheMapWalksAndOpensItsMenusAtEightBits)
{
    // Without this check, a fixture that came up at another depth could pass the test without
    // touching the palette.
    ASSERT_TRUE(IsEightBitDisplay());
    g_GameMain.m_nRankingOn = 1;
    // With the ranking on and its switch set, the ranking window is in use too, so the lost
    // surface further down includes its own, g_SceneSurfaces 0.
    g_Progress.m_nRankSwitch = 1;
    cWorldMapScene& scene = Start();
    Press(scene, INPUT_UP);
    EXPECT_EQ(6, MarkerY());
    // The step back down returns the marker to row 7, from where a step right reaches the world.
    Press(scene, INPUT_DOWN);
    Frame(scene, INPUT_RIGHT);
    EXPECT_EQ(cWorldMapScene::STATE_ENTER_MENU, scene.State());
    Frame(scene);
    // Surfaces lost meanwhile are drawn again and their flags cleared.
    g_Surfaces[WORLDMAP_SLOT_WORK].m_bLost = 1;
    g_SceneSurfaces.At(0).m_bLost = 1;
    Frame(scene);
    EXPECT_EQ(0, g_Surfaces[WORLDMAP_SLOT_WORK].m_bLost);
    EXPECT_EQ(0, g_SceneSurfaces.At(0).m_bLost);
    // The first cancel closes the enter menu and returns to walking; the second, on the map
    // itself, leaves for the world-map menu.
    Press(scene, 0, kButtonCancel);
    EXPECT_EQ(cWorldMapScene::STATE_WALK, scene.State());
    Press(scene, 0, kButtonCancel);
    EXPECT_EQ(cWorldMapScene::STATE_END, scene.State());
    EXPECT_EQ(0, cLogCapture::CloseRequests());
}

} // namespace
