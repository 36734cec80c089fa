// The stage set-up: the map geometry, the contact schedule, the music of new starts and retries,
// placed characters with their clones and held items, the faction lists, the stock before the
// music and the time, the flows before the start and the repairs of a damaged stage.
#include "game/play/game_scene.h"

#include "common/main_window.h"
#include "game/files/globals.h"
#include "game/flow/flow_runtime.h"
#include "game/play/tests/support/play_fixture.h"
#include "game/shell/dialog_requests.h"
#include "game/shell/game_window.h"
#include "game/shell/startup.h"
#include "project/command.h"
#include "project/flow.h"
#include "project/system_data.h"

#include <windows.h>
#include <wincrt.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <list>
#include <string>
#include <vector>

namespace
{

// Holds the lParam of the recorded music requests in order of arrival. It is a global because a
// window procedure has no access to the fixture, and SetUp empties it so that nothing carries over
// from the test before.
std::vector<LPARAM> g_MusicRequests;

// Stands in as the main window's procedure. Only WM_GAME_MUSIC with wParam 4 is noted; the same
// message with another wParam goes on to DefWindowProcA and leaves no entry, so an empty list
// means that no request of this one kind came.
LRESULT CALLBACK RecordMusic(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_GAME_MUSIC && wParam == 4)
    {
        g_MusicRequests.push_back(lParam);
        return 0;
    }
    // DefWindowProcA would answer WM_CLOSE by destroying the window, and the handle kept in m_hWnd
    // would then be dead before TearDown gets to it.
    if (uMsg == WM_CLOSE)
        return 0; // the set-up's close requests are not this test's business
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// What the stage-start flows did, in order: the character's number and the command's text.
std::vector<std::string> g_FlowLog;

// Takes the place of the CMD_SOUND handler. The command's text is both the log entry and the
// order: "vanish" sets the vanish flag, "die" sets the HP to 0, and other texts are only logged.
// Character 2 with "die" gives the entry "2:die".
int RecordStartCommand(cChara* pChara, cCmdInst* pCmd)
{
    const std::string& strText = pCmd->m_pCmd->m_strText;
    g_FlowLog.push_back(std::to_string(pChara->m_nId) + ":" + strText);
    if (strText == "vanish")
        pChara->m_bVanish = 1;
    else if (strText == "die")
        pChara->m_nHP = 0;
    return 0;
}

// SetStage reads and changes globals, so the fixture saves the progress record and the CMD_SOUND
// handler, sets the switches to known values and leaves the stage without characters or items. A
// test then adds its entries, runs SetStage(restore, new start) and looks at the scene and the
// global lists.
class StageSetupTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        m_SavedProgress = g_Progress;
        // Taken before a test can put RecordStartCommand into the table, so that TearDown has the
        // real CMD_SOUND handler to put back.
        m_pfnSavedWait = CharaCmdExecTable[CMD_SOUND];
        g_FlowLog.clear();
        g_MusicRequests.clear();
        g_Progress.m_nRestart = 0;
        g_Progress.m_nSpare = 0;
        g_GameMain.m_nLastTitleMenuKind = 0;
        g_SystemData.m_nReplayKey = 0;
        g_SystemData.m_nCompat696 = 0;
        g_SystemData.m_nCompat759Move = 0;
        // Comes last because it empties the loaded stage, which the base class's SetUp has to have
        // made ready first.
        PreparePlacements();
    }

    // Undoes this class's own changes first and calls the base class last, the reverse of SetUp.
    void TearDown() override
    {
        CharaCmdExecTable[CMD_SOUND] = m_pfnSavedWait;
        // Only tests that called ListenForMusic have a window. The old main window is put back
        // before this one is destroyed, so the program's main window handle does not name a
        // destroyed window in between.
        if (m_hWnd)
        {
            SetMainWindow(m_hOldMain);
            DestroyWindow(m_hWnd);
        }
        g_StageItems.clear();
        g_Progress = m_SavedProgress;
        g_GameMain.m_nLastTitleMenuKind = 0;
        g_SystemData.m_nReplayKey = 0;
        g_SystemData.m_nCompat696 = 0;
        g_SystemData.m_nCompat759Move = 0;
        g_SystemData.m_bbStock.assign(SYS_HERO_PROPERTIES, 0);
        g_PlayStage.Reset();
        cPlaySceneTest::TearDown();
    }

    // The stage of the fixture with nothing placed but its blocks, and the loaded settings copied
    // as the loader copies them.
    void PreparePlacements()
    {
        g_LoadedStage.m_vChara.clear();
        g_LoadedStage.m_vItem.clear();
        // g_PlayStage is the copy that SetStage(1, ...) takes its settings from. A test that
        // changes settings in g_LoadedStage and then restores has to copy again or set both, or
        // else the values from here come back.
        g_PlayStage.CopySettingsFrom(g_LoadedStage, 1);
    }

    // Builds the stage anew and empties its placements, so it has to be called before the test's
    // Place calls; characters or items placed earlier would be lost.
    void MakeStageOf(int nWidth, int nHeight, int nHitLevel)
    {
        playtest::cStageSpec spec;
        spec.m_nWidth = nWidth;
        spec.m_nHeight = nHeight;
        spec.m_nHitLevel = nHitLevel;
        MakeStage(spec);
        PreparePlacements();
    }

    // The cell is counted from the stage's own corner, without the 10 margin cells that SetStage
    // adds. Control 0 makes the player's entry and 1 a computer character. The result is the
    // stored entry, not the local one, so callers can set further fields before SetStage runs.
    static cEdChara& Place(int nColumn, int nRow, int nControl, int nFaction)
    {
        cEdChara chara;
        chara.m_sGraphic = 1;
        chara.m_cControl = static_cast<signed char>(nControl);
        chara.m_cFaction = static_cast<signed char>(nFaction);
        chara.m_sX = static_cast<short>(nColumn);
        chara.m_sY = static_cast<short>(nRow);
        g_LoadedStage.m_vChara.push_back(chara);
        return g_LoadedStage.m_vChara.back();
    }
    static cEdChara& PlacePlayer(int nColumn, int nRow, int nFaction = 0)
    {
        return Place(nColumn, nRow, 0, nFaction);
    }
    static cEdChara& PlaceEnemy(int nColumn, int nRow, int nFaction = 1)
    {
        return Place(nColumn, nRow, 1, nFaction);
    }
    static cEdItem& PlaceItem(int nColumn, int nRow, int nGraphic)
    {
        cEdItem item;
        item.m_sGraphic = static_cast<short>(nGraphic);
        item.m_sX = static_cast<short>(nColumn);
        item.m_sY = static_cast<short>(nRow);
        g_LoadedStage.m_vItem.push_back(item);
        return g_LoadedStage.m_vItem.back();
    }

    // A stage-start flow of one recorded command (a stage-start flow runs its parallel commands).
    static void GiveStartFlow(cEdChara& chara, const char* pszText)
    {
        // The command's text is what RecordStartCommand logs and obeys, so the flow is only useful
        // here after RecordStartFlows; without it the real sound handler would get the command.
        // The parameters are filled with zeros up to the count that the command itself reports,
        // and the flow's conditions are emptied so that nothing but the trigger decides whether it
        // runs.
        cEdCmd cmd;
        cmd.m_cFamily = 0;
        cmd.m_cType = CMD_SOUND;
        cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
        cmd.m_strText = pszText;
        cmd.m_bParallel = 1;
        cmd.m_sTime = 0;
        cEdFlow flow;
        flow.m_cTrigger = FLOWTRIGGER_BEFORE_STAGE;
        flow.m_vCond.clear();
        flow.m_vKeyCond.clear();
        flow.m_vCmd.push_back(cmd);
        chara.m_vFlow.push_back(flow);
    }

    void RecordStartFlows() { CharaCmdExecTable[CMD_SOUND] = &RecordStartCommand; }

    // A main window that notes the music requests.
    void ListenForMusic()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = RecordMusic;
        wc.lpszClassName = "MgStageSetupTest";
        // From the second test of the same process on, this call fails because the class is still
        // registered. That does no harm: the window is made from the existing class, and only its
        // handle is checked.
        RegisterClassA(&wc);
        m_hWnd =
            CreateWindowExA(0, "MgStageSetupTest", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hWnd, nullptr);
        m_hOldMain = GetMainWindow();
        SetMainWindow(m_hWnd);
    }

    // Numbers in list order. Player 1 lives in g_PlayerCharas and has number 0, so it does not
    // show up here and the first placed computer character is 1.
    static std::vector<int> StageCharaIds()
    {
        std::vector<int> ids;
        for (const cStageChara& chara : g_StageCharas)
            ids.push_back(chara.m_nId);
        return ids;
    }

    cSaveRecord m_SavedProgress;
    CharaCmdExec m_pfnSavedWait = nullptr;
    HWND m_hWnd = nullptr;
    HWND m_hOldMain = nullptr;
};

TEST_F(StageSetupTest, MapRowsArePowersOfTwoHoldingTheStageAndItsMargins)
{
    // The pitch is the smallest power of two that holds the width plus 10 margin cells on either
    // side. Width 12 needs 32 cells and fits exactly, 13 needs 33 and goes to 64; 44 needs 64 and
    // 45 needs 65, hence 128. The pairs sit on both sides of each step to catch an error of one.
    // The rows are not rounded: 15 + 20 = 35.
    struct
    {
        int nWidth, nPitch, nShift;
    } const cases[] = {{1, 32, 5}, {12, 32, 5}, {13, 64, 6}, {14, 64, 6}, {44, 64, 6}, {45, 128, 7}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nWidth);
        MakeStageOf(c.nWidth, 15, 2);
        PlacePlayer(0, 3);
        Scene().SetStage(0, 1);
        EXPECT_EQ(Scene().m_ScrollX.m_nPitch, c.nPitch);
        EXPECT_EQ(Scene().m_ScrollX.m_nPitchShift, c.nShift);
        EXPECT_EQ(Scene().m_ScrollX.m_nMapCells, c.nWidth + 20);
        EXPECT_EQ(Scene().m_ScrollX.m_nDefMax, (c.nWidth + 10) * 32);
        EXPECT_EQ(Scene().m_ScrollY.m_nPitch, 35);
        EXPECT_EQ(g_BlockMap.Count(), 35 * c.nPitch);
        // The floor of the fixture's stage lies on its last row, 10 cells into the margin.
        EXPECT_EQ(CellAt(0, 14)->m_cBlockType, 1);
        EXPECT_TRUE(CellAt(0, 13)->IsEmpty());
        // These are map cells with the margin counted in: row 24 is the floor's row 14 + 10, and
        // column 9 is the last one before stage column 0 at map column 10. The floor must not
        // spill over into it.
        EXPECT_TRUE(BlockCellOf(BlockCellIndexOfCell(9, 24)).Entry().IsEmpty()) << "margin left of the floor";
    }
}

TEST_F(StageSetupTest, ContactsAreCheckedInTheSubStepsThePrecisionSpreads)
{
    // The checks lie sub-steps / precision apart, and each position is cut down to a whole
    // sub-step. Four sub-steps with two checks give 0 and 2; three sub-steps with two checks give
    // 0 and 1.5, which marks sub-steps 0 and 1. A precision of 0 marks all sub-steps.
    struct
    {
        int nHitLevel, nPrecision;
        std::vector<int> expected;
    } const cases[] = {
        {4, 3, {1, 1, 1, 0}}, // x = 0, 1.33, 2.67: three entries, as many as asked
        {4, 1, {1, 0, 0, 0}},  {4, 0, {1, 1, 1, 1}}, {4, 2, {1, 0, 1, 0}}, {3, 2, {1, 1, 0}}, // x = 0, 1.5
        {14, 3, {1, 1, 1, 0}}, // level 14 is four sub-steps as well
        {2, 9, {1, 1}},        // more checks than sub-steps: every sub-step
        {4, -1, {1, 1, 1, 1}}, // a damaged precision checks every sub-step
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.nHitLevel << " " << c.nPrecision);
        MakeStageOf(20, 15, c.nHitLevel);
        PlacePlayer(2, 3);
        g_LoadedStage.m_nShotHitPrecision = c.nPrecision;
        Scene().SetStage(0, 1);
        const std::vector<int> got(Scene().m_ShotCheckSubSteps.begin(), Scene().m_ShotCheckSubSteps.end());
        EXPECT_EQ(got, c.expected);
        // The damaged value is repaired in the loaded stage itself, so later readers of the
        // setting do not meet a negative one.
        EXPECT_GE(g_LoadedStage.m_nShotHitPrecision, 0);
    }
}

TEST_F(StageSetupTest, ADamagedStagePlaysAtSixtyFramesWithALevelInRange)
{
    // Levels of 0 and below give one sub-step, and 40 comes out at nine just as 19 does. Only the
    // frame rates of 0 and below are replaced by 60; a rate of 1 is odd but valid and stays.
    struct
    {
        int nHitLevel, nFrameRate, nSubSteps, nRate;
    } const cases[] = {{0, 0, 1, 60}, {-5, -30, 1, 60}, {40, 30, 9, 30}, {19, 1, 9, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nHitLevel);
        MakeStageOf(20, 15, 2);
        PlacePlayer(2, 3);
        // Both ways in: the settings restored from the loaded copy, and the stage as it stands.
        for (int bRestore : {1, 0})
        {
            // Both copies get the damaged values in each pass, because SetStage repairs the loaded
            // stage and the second pass would otherwise start from sound values and prove nothing.
            g_PlayStage.m_nHitLevel = c.nHitLevel;
            g_PlayStage.m_nFrameRate = c.nFrameRate;
            g_LoadedStage.m_nHitLevel = c.nHitLevel;
            g_LoadedStage.m_nFrameRate = c.nFrameRate;
            Scene().SetStage(bRestore, 1);
            EXPECT_EQ(g_LoadedStage.m_nSubSteps, c.nSubSteps) << bRestore;
            EXPECT_EQ(Scene().m_ShotCheckSubSteps.Count(), c.nSubSteps) << bRestore;
            EXPECT_EQ(g_LoadedStage.m_nFrameRate, c.nRate) << bRestore;
            EXPECT_EQ(g_GameMain.m_nFrameRate.load(), c.nRate) << bRestore;
        }
    }
}

TEST_F(StageSetupTest, ARestartTakesTheLoadedSettingsButKeepsThePlacements)
{
    PlacePlayer(2, 3);
    PlaceEnemy(8, 3);
    g_PlayStage.CopySettingsFrom(g_LoadedStage, 1);
    g_PlayStage.m_nTimeLimitOn = 1;
    g_PlayStage.m_nTimeLimit = 120;
    g_LoadedStage.m_nTimeLimitOn = 1;
    g_LoadedStage.m_nTimeLimit = 7; // changed during the last run
    // With the restore the time limit has to come from g_PlayStage, 120 and not 7. The placed
    // entries are still two, the player and the enemy, but g_StageCharas holds only the enemy.
    Scene().SetStage(1, 0);
    EXPECT_EQ(Scene().m_nTimeLeft, 120);
    EXPECT_EQ(Scene().m_bNoTimeLimit, 0);
    EXPECT_EQ(g_LoadedStage.m_vChara.Count(), 2);
    EXPECT_EQ(g_StageCharas.size(), 1u);

    g_LoadedStage.m_nTimeLimitOn = 0;
    // Without the restore the loaded stage counts as it stands. The limit is now off there while
    // g_PlayStage still has it on, so 999 with the no-limit flag shows that nothing was copied.
    Scene().SetStage(0, 0);
    EXPECT_EQ(Scene().m_nTimeLeft, 999);
    EXPECT_EQ(Scene().m_bNoTimeLimit, 1);
}

// A new start asks for the music unless the keep switch is on and the same music plays; a retry
// asks only if another one plays and pays no heed to the switch. Music 0 is the exception: on a
// new start it is requested even when kept and already silent.
TEST_F(StageSetupTest, MusicRestartsByTheKeepSwitchOnANewStartAndOnlyWhenOtherOnARetry)
{
    ListenForMusic();
    struct
    {
        const char* pszWhat;
        int bNewStart, bKeep, nMusic, nPlaying;
        std::vector<LPARAM> expected;
    } const cases[] = {
        {"new start, not kept", 1, 0, 3, 3, {3}},
        {"new start, kept and playing", 1, 1, 3, 3, {}},
        {"new start, kept but other playing", 1, 1, 3, 2, {3}},
        {"new start, kept silence", 1, 1, 0, 0, {0}},
        {"retry, playing", 0, 0, 3, 3, {}},
        {"retry, kept and playing", 0, 1, 3, 3, {}},
        {"retry, other playing", 0, 0, 3, 2, {3}},
    };
    PlacePlayer(2, 3);
    for (const auto& c : cases)
    {
        g_LoadedStage.m_nBgm = c.nMusic;
        g_LoadedStage.m_nBgmLoop = 5;
        g_LoadedStage.m_nKeepBgm = c.bKeep;
        g_Progress.m_nMessageValue = c.nPlaying;
        // A value that the set-up does not write, so that the 5 expected below can only come from
        // this run's m_nBgmLoop.
        g_Progress.m_nMusicAction = -1;
        g_MusicRequests.clear();
        Scene().SetStage(0, c.bNewStart);
        // The list is compared without a message loop in between, so SetStage has to have
        // delivered its request by the time it returns.
        EXPECT_EQ(g_MusicRequests, c.expected) << c.pszWhat;
        if (!c.expected.empty())
        {
            EXPECT_EQ(g_Progress.m_nMusicAction, 5) << c.pszWhat;
        }
    }
}

// Three sources compete for each value. The loaded stage is overwritten by the restore (limit 100,
// music 2), and the stock then replaces those with 45 and 8. Were the stock applied before the
// restore, 100 would win; were it applied after the music, the request for 8 would be missing.
TEST_F(StageSetupTest, TheStockIsAppliedAfterTheRestoreAndBeforeTheMusicAndTheTime)
{
    ListenForMusic();
    cEdChara& entry = PlacePlayer(2, 3);
    entry.m_nHp = 50;
    g_SystemData.m_bbStock.assign(SYS_HERO_PROPERTIES, 0);
    const int kHp = 11, kTime = 22, kMusic = 24;
    g_SystemData.m_bbStock[kHp] = 1;
    g_SystemData.m_bbStock[kTime] = 1;
    g_SystemData.m_bbStock[kMusic] = 1;
    g_Progress.StoreCarryOver(0, entry, 17, 0, 0, 0, 0, 45, 3, 8);

    g_LoadedStage.m_nStatusFromStock = 1;
    g_LoadedStage.m_nTimeLimitOn = 1;
    g_LoadedStage.m_nBgm = 2;
    // Copied after the stock switch is set, because the restore brings back g_PlayStage's switch
    // as well, and before the limit is changed to 100, which the copy would overwrite.
    g_PlayStage.CopySettingsFrom(g_LoadedStage, 1);
    g_PlayStage.m_nTimeLimit = 100;
    g_Progress.m_nMessageValue = 2;
    Scene().SetStage(1, 1);
    EXPECT_EQ(Scene().m_nTimeLeft, 45);
    EXPECT_EQ(g_MusicRequests, std::vector<LPARAM>({8}));
    EXPECT_EQ(g_PlayerCharas.At(0).m_nHP, 17) << "HP after the player's set-up";

    // Without the stage's switch the stock is left alone.
    g_LoadedStage.m_nStatusFromStock = 0;
    // The restore takes the switch from this copy, so clearing only the loaded stage's one would
    // not be enough.
    g_PlayStage.m_nStatusFromStock = 0;
    g_MusicRequests.clear();
    Scene().SetStage(1, 1);
    EXPECT_EQ(Scene().m_nTimeLeft, 100);
    EXPECT_EQ(g_PlayerCharas.At(0).m_nHP, 50);
}

TEST_F(StageSetupTest, ClonesOutsideTheMapAreDroppedWithoutANumber)
{
    MakeStageOf(12, 15, 2);
    PlacePlayer(0, 3);
    cEdChara& single = PlaceEnemy(2, 3);
    single.m_cClone = 0;
    // Three clones 300 dots apart from column 8: the map ends at 12 + 20 columns, so the third lies
    // outside it.
    cEdChara& row = PlaceEnemy(8, 3);
    // m_cClone counts the additional ones: 0 gives one character, 2 gives three and -1 gives none
    // at all. The first stands at (8 + 10) * 32 + 16 = 592, the second at 892 and the third at
    // 1192, beyond the map's end at 32 * 32 = 1024. The dropped one uses up no number, so the last
    // enemy is 4 and the next free number is 5.
    row.m_cClone = 2;
    row.m_sOffsetXClone = 300;
    cEdChara& none = PlaceEnemy(4, 3);
    none.m_cClone = -1;
    PlaceEnemy(5, 3);
    Scene().SetStage(0, 1);

    EXPECT_EQ(g_PlayerCharas.At(0).m_nId, 0);
    EXPECT_EQ(StageCharaIds(), std::vector<int>({1, 2, 3, 4})) << "one, two clones of three, none, one";
    EXPECT_EQ(Scene().m_nNextCharaNo, 5);
    auto it = g_StageCharas.begin();
    std::advance(it, 1);
    EXPECT_EQ(it->m_sClone, 0);
    EXPECT_DOUBLE_EQ(it->m_dHomeX, (8 + 10) * 32 + 16);
    // The clone offsets move the home as well, unless the old behaviour is asked for.
    row.m_cClone = 1;
    row.m_sOffsetXClone = 64;
    Scene().SetStage(0, 1);
    // Position 0 is the single enemy, 1 the first of the row and 2 its clone. The clone's home is
    // now 592 + 64 = 656; with the old behaviour it goes back to 592 while the clone itself still
    // stands 64 dots further on.
    it = std::next(g_StageCharas.begin(), 2);
    ASSERT_EQ(it->m_sClone, 1);
    EXPECT_DOUBLE_EQ(it->m_dHomeX, (8 + 10) * 32 + 16 + 64);
    EXPECT_DOUBLE_EQ(it->m_dX, std::prev(it)->m_dX + 64);
    g_SystemData.m_nCompat759Move = 1;
    Scene().SetStage(0, 1);
    it = std::next(g_StageCharas.begin(), 2);
    EXPECT_DOUBLE_EQ(it->m_dHomeX, (8 + 10) * 32 + 16);
    EXPECT_DOUBLE_EQ(it->m_dX, std::prev(it)->m_dX + 64);
}

TEST_F(StageSetupTest, AHeldItemGoesWithItsCharaAndIsNotPlacedFree)
{
    PlacePlayer(0, 3);
    PlaceItem(3, 3, 7);
    PlaceItem(6, 3, 9);
    cEdChara& carrier = PlaceEnemy(6, 3);
    // The value is an index into the stage's items, so 1 means the second one placed, graphic 9.
    // That entry then belongs to the character and is left out of g_StageItems. Held items get
    // their numbers first, so it has 0, the free item has 1 and 2 is the next to be given.
    carrier.m_nHeldItem = 1;
    PlaceEnemy(9, 3).m_nHeldItem = 5; // no such item: carries nothing
    Scene().SetStage(0, 1);

    ASSERT_EQ(g_StageCharas.size(), 2u);
    cStageChara& held = g_StageCharas.front();
    EXPECT_EQ(held.HeldItem().m_bPresent, 1);
    EXPECT_EQ(held.HeldItem().m_Item.m_sGraphic, 9);
    EXPECT_EQ(held.HeldItem().m_nId, 0) << "numbered before the free items";
    EXPECT_EQ(g_StageCharas.back().HeldItem().m_bPresent, 0);
    ASSERT_EQ(g_StageItems.size(), 1u);
    EXPECT_EQ(g_StageItems.front().m_Item.m_sGraphic, 7);
    EXPECT_EQ(g_StageItems.front().m_nId, 1);
    EXPECT_EQ(Scene().m_nNextItemNo, 2);
}

TEST_F(StageSetupTest, ACarriedItemIsMadeWhenFirstNeededAsTheSetUpWouldHaveMadeIt)
{
    PlacePlayer(0, 3, 2);
    PlaceItem(2, 3, 4);
    cEdItem& entry = PlaceItem(6, 3, 9);
    entry.m_sFrame = 3;
    entry.m_cGiant = 0;
    entry.m_cGraphicKind = 1;
    entry.m_vCmd.resize(2);
    cEdChara& carrier = PlaceEnemy(6, 3);
    carrier.m_nHeldItem = 1;
    carrier.m_cClone = 1;
    Scene().SetStage(0, 1);

    // What the set-up made of the entry before it made the items on demand.
    cEdItem copy = g_LoadedStage.m_vItem[1];
    cActState made;
    made.Assign(0, copy, 1);
    made.m_bPresent = 1;
    // Asks CarriesItem before anything else, since that answer must not depend on the item having
    // been made already. GetHeldItem and HeldItem then have to lead to the same object, and its
    // fields must match the one built directly by Assign.
    const auto expectMade = [&](cStageChara& chara, const char* pszWhich)
    {
        ASSERT_TRUE(chara.CarriesItem()) << pszWhich;
        cActState* pHeld = chara.GetHeldItem();
        ASSERT_EQ(pHeld, &chara.HeldItem()) << pszWhich;
        EXPECT_EQ(pHeld->m_nId, made.m_nId) << pszWhich;
        EXPECT_EQ(pHeld->m_nGraphic, made.m_nGraphic) << pszWhich;
        EXPECT_EQ(pHeld->m_nGraphW, made.m_nGraphW) << pszWhich;
        EXPECT_EQ(pHeld->m_nGraphH, made.m_nGraphH) << pszWhich;
        EXPECT_EQ(pHeld->m_nBoxW, made.m_nBoxW) << pszWhich;
        EXPECT_EQ(pHeld->m_nBoxH, made.m_nBoxH) << pszWhich;
        EXPECT_EQ(pHeld->m_nGraphOfsX, made.m_nGraphOfsX) << pszWhich;
        EXPECT_EQ(pHeld->m_bActive, made.m_bActive) << pszWhich;
        EXPECT_EQ(pHeld->m_bHeldRelease, made.m_bHeldRelease) << pszWhich;
        EXPECT_EQ(pHeld->m_bPresent, 1) << pszWhich;
        EXPECT_EQ(pHeld->m_Item.m_sGraphic, 9) << pszWhich;
        EXPECT_EQ(pHeld->m_Item.m_sFrame, 3) << pszWhich;
        EXPECT_EQ(pHeld->m_Item.m_cGiant, 1) << pszWhich;
        EXPECT_EQ(pHeld->m_Item.m_vCmd.size(), made.m_Item.m_vCmd.size()) << pszWhich;
    };
    ASSERT_EQ(g_StageCharas.size(), 2u) << "both clones carry it";
    cStageChara& first = g_StageCharas.front();
    cStageChara& clone = g_StageCharas.back();
    // A copy taken before the item was made makes it alike; so does the character itself.
    cStageChara before(first);
    expectMade(before, "a copy made before");
    expectMade(first, "the character");
    expectMade(clone, "its clone");
    cStageChara after(first);
    expectMade(after, "a copy made after");
    EXPECT_NE(after.GetHeldItem(), first.GetHeldItem()) << "a copy has an item of its own";
    ASSERT_EQ(g_StageItems.size(), 1u);
    // Two characters carry the entry, yet it took only number 0: the number goes to the placed
    // entry and its clones share it.
    EXPECT_EQ(g_StageItems.front().m_nId, 1) << "the carried item was numbered first";
}

TEST_F(StageSetupTest, FactionListsMatchPlainListsOverFilingsAndRemovals)
{
    PlacePlayer(0, 3, 2);
    Scene().SetStage(0, 1);
    // The lists as a plain search would keep them: filed at either end, removed by a walk.
    std::vector<std::list<cChara*>> plain(kFactionCount);
    for (int f = 0; f < kFactionCount; ++f)
        plain[static_cast<size_t>(f)].assign(Scene().m_FactionCharas.At(f).begin(),
                                             Scene().m_FactionCharas.At(f).end());
    // A fixed seed makes each run do the same 600 operations, so a failure named by its operation
    // number can be repeated. The lowest 8 bits are shifted out because they repeat after short
    // cycles in a generator of this kind.
    uint32_t uSeed = 12345;
    const auto below = [&uSeed](int n)
    {
        uSeed = uSeed * 1664525u + 1013904223u;
        return static_cast<int>((uSeed >> 8) % static_cast<uint32_t>(n));
    };
    for (int op = 0; op < 600; ++op)
    {
        // About two of three operations add a character, so the lists grow while removals still
        // hit their front, middle and end.
        if (g_StageCharas.empty() || below(3) != 0)
        {
            playtest::cCharaSpec spec;
            spec.m_nColumn = below(30);
            spec.m_nRow = below(10);
            spec.m_nFaction = below(kFactionCount);
            const bool bFront = below(2) == 0;
            cStageChara built;
            PlaceOnCell(built, spec);
            g_StageCharas.push_back(built);
            // The lists hold pointers, so it is the element stored in g_StageCharas that gets
            // filed; the local one it was copied from is gone at the end of this block.
            cStageChara& chara = g_StageCharas.back();
            Scene().FileChara(chara, bFront);
            std::list<cChara*>& list = plain[static_cast<size_t>(chara.m_nFaction)];
            if (bFront)
                list.push_front(&chara);
            else
                list.push_back(&chara);
        }
        else
        {
            auto it = std::next(g_StageCharas.begin(), below(static_cast<int>(g_StageCharas.size())));
            cChara* pChara = &*it;
            // The plain lists drop the pointer before the character is erased. A character made
            // later may get the same address, and an entry left behind would then look like a
            // valid one.
            for (std::list<cChara*>& list : plain)
                list.remove(pChara);
            Scene().EraseChara(it);
        }
        for (int f = 0; f < kFactionCount; ++f)
        {
            const cList<cChara*>& list = Scene().m_FactionCharas.At(f);
            ASSERT_EQ(std::vector<cChara*>(list.begin(), list.end()),
                      std::vector<cChara*>(plain[static_cast<size_t>(f)].begin(),
                                           plain[static_cast<size_t>(f)].end()))
                << "faction " << f << " after operation " << op;
        }
    }
}

// Numbers follow the order of placing: player 0 and enemy 2 are in faction 2, enemies 1 and 3 in
// faction 5. The last check compares addresses, because the list has to hold the player itself and
// not a copy.
TEST_F(StageSetupTest, FactionListsHoldPlayerOneFirstThenTheCharasInOrder)
{
    PlacePlayer(0, 3, 2);
    PlaceEnemy(3, 3, 5);
    PlaceEnemy(4, 3, 2);
    PlaceEnemy(5, 3, 5);
    Scene().SetStage(0, 1);
    const auto ids = [&](int nFaction)
    {
        std::vector<int> out;
        for (const cChara* p : Scene().m_FactionCharas.At(nFaction))
            out.push_back(p->m_nId);
        return out;
    };
    EXPECT_EQ(Scene().m_FactionCharas.Count(), kFactionCount);
    EXPECT_EQ(ids(2), std::vector<int>({0, 2}));
    EXPECT_EQ(ids(5), std::vector<int>({1, 3}));
    EXPECT_TRUE(ids(1).empty());
    EXPECT_EQ(Scene().m_FactionCharas.At(2).front(), &g_PlayerCharas.At(0));
}

// All four flows are logged although two of the characters are gone afterwards, so the removal
// must not cut the walk short. The numbers are not closed up: the survivor keeps 3. The faction
// list must have lost the same two, or it would hold pointers to erased characters.
TEST_F(StageSetupTest, StartFlowsRunBeforeTheFirstFrameAndTheirDeadAreGone)
{
    RecordStartFlows();
    g_SystemData.m_nCompat696 = 1; // every chara takes part
    GiveStartFlow(PlacePlayer(0, 3), "player");
    GiveStartFlow(PlaceEnemy(3, 3), "vanish");
    cEdChara& victim = PlaceEnemy(4, 3);
    victim.m_nScore = 30;
    GiveStartFlow(victim, "die");
    GiveStartFlow(PlaceEnemy(5, 3), "stay");
    g_Progress.m_nStageScore = 0;
    Scene().SetStage(0, 1);

    EXPECT_EQ(g_FlowLog, std::vector<std::string>({"0:player", "1:vanish", "2:die", "3:stay"}));
    EXPECT_EQ(StageCharaIds(), std::vector<int>({3}));
    EXPECT_EQ(g_Progress.m_nStageScore, 30) << "the dead chara was killed, not only removed";
    const cList<cChara*>& faction = Scene().m_FactionCharas.At(1);
    ASSERT_EQ(faction.size(), 1u);
    EXPECT_EQ(faction.front(), &g_StageCharas.front());
}

TEST_F(StageSetupTest, WithoutTheOldSwitchCharasNotPresentRunNoStartFlows)
{
    RecordStartFlows();
    GiveStartFlow(PlacePlayer(0, 3), "player");
    cEdChara& absent = PlaceEnemy(3, 3);
    GiveStartFlow(absent, "absent");
    // Stage variable 1 is 0 at the start: this chara does not appear yet.
    cCond cond;
    cond.m_cKind = COND_STAGE_VAR;
    cond.m_cCompare = 0;
    cond.m_sLeftVar = 1;
    cond.m_nValue = 1;
    absent.m_vCond.push_back(cond);
    GiveStartFlow(PlaceEnemy(4, 3), "present");
    // Player 1 always takes part; a chara only once it is present in the stage.
    g_SystemData.m_nCompat696 = 0;
    Scene().SetStage(0, 1);
    // The absent character has its number 1 all the same, which is why the present one logs as 2.
    EXPECT_EQ(g_FlowLog, std::vector<std::string>({"0:player", "2:present"}));
    g_FlowLog.clear();
    g_SystemData.m_nCompat696 = 1;
    Scene().SetStage(0, 1);
    EXPECT_EQ(g_FlowLog, std::vector<std::string>({"0:player", "1:absent", "2:present"}));
}

// The restart cell 15 is counted without the margin, so the player ends up in map column 25; the
// shift by 5 turns dots into cells of 32. The facing is placed as 0 and forced to 1 to show that
// it changes, and the home remains (2 + 10) * 32 + 16 = 400.
TEST_F(StageSetupTest, TheForcedStartPlacesPlayerOneAndTheViewFollows)
{
    PlacePlayer(2, 3).m_bRight = 0;
    g_Progress.m_nRestart = 1;
    g_Progress.m_nRestartX = 15;
    g_Progress.m_nRestartY = 5;
    g_Progress.m_nRestartValue = 1;
    Scene().SetStage(0, 1);
    const cPlayerChara& player = g_PlayerCharas.At(0);
    EXPECT_EQ(player.m_bRight, 1);
    EXPECT_EQ(static_cast<int>(player.m_dX) >> 5, 15 + 10);
    EXPECT_DOUBLE_EQ(player.m_dHomeX, (2 + 10) * 32 + 16) << "the home stays the placed cell";
    const cScroll& sx = Scene().m_ScrollX;
    EXPECT_DOUBLE_EQ(sx.m_dPos, player.m_dX + player.m_nBoxW / 2 - 320);
}

TEST_F(StageSetupTest, ScoresAndCountersStartAgain)
{
    PlacePlayer(2, 3);
    g_Progress.m_nStageScore = 500;
    g_Progress.m_nScore = 1200;
    g_Progress.m_nResultTotal[3] = 9;
    Scene().m_nResult = 2;
    Scene().m_StageVars.At(4) = 3;
    Scene().m_ToggledCells.Add(5);
    Scene().SetStage(0, 1);
    EXPECT_EQ(g_Progress.m_nStageScore, 0);
    EXPECT_EQ(g_Progress.m_nScore, 1200) << "the world score stays in a normal run";
    EXPECT_EQ(Scene().m_nResult, 0);
    EXPECT_EQ(Scene().m_StageVars.At(4), 0);

    // Single-stage test play started by the editor, and replay playback, start from no world score
    // or totals.
    g_bStartedByEditor = 1;
    g_bTestPlay = 1;
    Scene().SetStage(0, 1);
    // Switched off as soon as the set-up is done, since TearDown does not reset these two flags.
    g_bStartedByEditor = 0;
    g_bTestPlay = 0;
    EXPECT_EQ(g_Progress.m_nScore, 0);
    EXPECT_EQ(g_Progress.m_nResultTotal[3], 0);
    EXPECT_EQ(g_Progress.m_nStageScore, 0);
    // The editor run has just cleared both values; without new ones the checks for zero would hold
    // even if playback cleared nothing.
    g_Progress.m_nScore = 1200;
    g_Progress.m_nResultTotal[3] = 9;
    g_GameMain.m_nLastTitleMenuKind = 4;
    g_Replay.Reset();
    g_Replay.m_nSeed = 77;
    Scene().SetStage(0, 1);
    EXPECT_EQ(g_Progress.m_nScore, 0);
    EXPECT_EQ(g_Progress.m_nResultTotal[3], 0);
    EXPECT_EQ(Scene().m_nRandSeed, 77);
}

TEST_F(StageSetupTest, RecordingKeepsTheLastRunForSavingAndSeedsTheSequence)
{
    PlacePlayer(2, 3);
    g_SystemData.m_nReplayKey = 1;
    g_Replay.Reset();
    // The recorded input, the seed 99 and the 4 lives stand for the last run. SetStage has to move
    // them to the g_Prev globals before it empties the recording and stores the present progress
    // with its 6 lives as the new starting point.
    g_Replay.Record(1, 2);
    g_Replay.Record(1, 2);
    g_Replay.m_nSeed = 99;
    g_ReplayStartProgress.m_nLives = 4;
    g_Progress.m_nLives = 6;
    Scene().SetStage(0, 1);

    EXPECT_TRUE(g_Replay.IsEmpty());
    EXPECT_EQ(g_Replay.m_nSeed, Scene().m_nRandSeed);
    EXPECT_FALSE(g_PrevReplay.IsEmpty());
    EXPECT_EQ(g_PrevReplay.m_nSeed, 99);
    EXPECT_EQ(g_PrevReplayStartProgress.m_nLives, 4);
    EXPECT_EQ(g_ReplayStartProgress.m_nLives, 6);
    // The stage's random numbers follow from the seed alone.
    const int nFirst = win_rand();
    win_srand(static_cast<unsigned int>(Scene().m_nRandSeed));
    EXPECT_EQ(win_rand(), nFirst);

    // Playing it back takes the recorded seed and starts the input from the first frame.
    g_SystemData.m_nReplayKey = 0;
    g_GameMain.m_nLastTitleMenuKind = 4;
    g_Replay.Record(3, 4);
    g_Replay.m_nSeed = 1234;
    WORD w1 = 0, w2 = 0;
    // Uses up the one recorded frame, so the Play after SetStage can give it again only if the
    // set-up went back to the start.
    g_Replay.Play(w1, w2);
    Scene().SetStage(0, 1);
    EXPECT_EQ(Scene().m_nRandSeed, 1234);
    ASSERT_EQ(g_Replay.Play(w1, w2), 0);
    EXPECT_EQ(w1, 3);
    win_srand(1234);
    const int nExpected = win_rand();
    Scene().SetStage(0, 1);
    EXPECT_EQ(win_rand(), nExpected);

    // Neither recording nor playing: the seed of the run before stays.
    g_GameMain.m_nLastTitleMenuKind = 0;
    Scene().SetStage(0, 1);
    EXPECT_EQ(Scene().m_nRandSeed, 1234);
    // Neither SetUp nor TearDown of this class empties the two recordings, so the test does it
    // itself.
    g_Replay.Reset();
    g_PrevReplay.Reset();
}

} // namespace
