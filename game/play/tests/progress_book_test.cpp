// The progress record across stage attempts: the status stock, the stage-start snapshot and its
// restores, the world scores and a new round of the world map.
#include "game/records/save_record.h"

#include "game/files/globals.h"
#include "game/shell/game_main.h"
#include "game/shell/startup.h"
#include "project/stage.h"
#include "project/system_data.h"
#include "project/world_map.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{

// Runs a save record through the steps of a stage attempt and checks which values cross to the
// next one. A store takes hero values for the items flagged in the global system data and marks
// them, an apply writes marked values into a new entry and stage, and a miss can remove marks. The
// later tests cover the stage-start snapshot, the world scores and the new round. The record reads
// its switches from globals, so the fixture saves those before a test and puts them back after it.
// Flags must be set before the store, because that is when items are marked.
class cProgressBookTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedSystem = g_SystemData;
        m_nSavedMode = g_GameMain.m_nGameMode.load();
        m_nSavedTestPlay = g_bTestPlay.load();
        // Both lists get their full length here, so a test can switch on a single item by index
        // and leave the rest at 0.
        g_SystemData.m_bbStock.assign(SYS_HERO_PROPERTIES, 0);
        g_SystemData.m_bbResetAfterDeath.assign(SYS_HERO_PROPERTIES, 0);
        g_bTestPlay = 0;
        m_Record.Reset();
    }
    void TearDown() override
    {
        // The whole settings object goes back, so a test may change any of its fields without
        // cleaning up itself.
        g_SystemData = m_SavedSystem;
        g_GameMain.m_nGameMode = m_nSavedMode;
        g_bTestPlay = m_nSavedTestPlay;
    }

    // An entry whose stocked fields all differ from a new entry's.
    static cEdChara StoredEntry()
    {
        // The values must differ from a new entry's, or a test could not tell an applied item from
        // one left alone.
        cEdChara entry;
        entry.m_cGraphicKind = 2;
        entry.m_sGraphic = 17;
        entry.m_sGraphicOffset = 3;
        entry.m_sAnimeSet = 5;
        entry.m_cZ = 6;
        entry.m_bTransparent = 1;
        entry.m_sStartEffect = 99; // the running effect is stocked, not this
        // Taken as the opposite of the default, so it differs whichever way the default is set.
        entry.m_bFixedDir = cEdChara().m_bFixedDir ? 0 : 1;
        entry.m_cFly = 2;
        entry.m_cInvincible = 2;
        entry.m_cGiant = 3;
        entry.m_bAutoScrollSync = 1;
        entry.m_cSight = 4;
        entry.m_cSightRange = 12;
        entry.m_nHp = 250;
        entry.m_nSp = 70;
        entry.m_cBodyHitRange = 2;
        entry.m_nBodyAttack = 45;
        entry.m_cBodyImpact = -7;
        entry.m_nDefence = 11;
        entry.m_cImpactResist = 1;
        entry.m_sInertiaStop = 9;
        // The flows are told apart by their number alone, so three empty ones are enough.
        entry.m_vFlow.resize(3);
        return entry;
    }

    // After the entry come the current HP 33 and SP 44, the running effect 8 with run 2 and loop
    // 1, the time limit 120, the lives 7 and the music 12. The expectations below repeat these
    // numbers, so a change here must be made there too.
    void Store(const cEdChara& entry) { m_Record.StoreCarryOver(0, entry, 33, 44, 8, 2, 1, 120, 7, 12); }

    cSaveRecord m_Record;
    cSystemData m_SavedSystem;
    int m_nSavedMode = 0;
    int m_nSavedTestPlay = 0;
};

// One stock item: what the stage's own entry and settings say after the stock is applied.
struct cStockCase
{
    // The index shared by the stock flags, the reset-after-death flags and the record's marks.
    int m_nItem;
    const char* m_pszWhat;
    // Used in two ways: it must be true after its own item is applied and false after another's.
    // It therefore has to be false for a new entry, for the stage's own 300 and 2, and for 3
    // lives.
    std::function<bool(const cEdChara&, const cStage&, const cSaveRecord&)> m_Applied;
};

TEST_F(cProgressBookTest, EachStockItemCarriesItsOwnFieldsAndNothingElse)
{
    // Items 11 and 12 are absent because the current HP and SP come back through a call of their
    // own, which the next test covers.
    const std::vector<cStockCase> cases = {
        {0, "graphic",
         [](const cEdChara& e, const cStage&, const cSaveRecord&)
         { return e.m_cGraphicKind == 2 && e.m_sGraphic == 17 && e.m_sGraphicOffset == 3; }},
        {1, "animation set",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_sAnimeSet == 5; }},
        {2, "z", [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_cZ == 6; }},
        {3, "transparency",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_bTransparent == 1; }},
        {4, "running effect",
         [](const cEdChara& e, const cStage&, const cSaveRecord&)
         { return e.m_sStartEffect == 8 && e.m_cStartEffectRun == 2 && e.m_bStartEffectLoop == 1; }},
        {5, "fixed facing",
         [](const cEdChara& e, const cStage&, const cSaveRecord&)
         { return e.m_bFixedDir != cEdChara().m_bFixedDir; }},
        {6, "flight", [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_cFly == 2; }},
        {7, "invincible",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_cInvincible == 2; }},
        {8, "scale", [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_cGiant == 3; }},
        {9, "scroll sync",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_bAutoScrollSync == 1; }},
        {10, "sight",
         [](const cEdChara& e, const cStage&, const cSaveRecord&)
         { return e.m_cSight == 4 && e.m_cSightRange == 12; }},
        {13, "max HP", [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_nHp == 250; }},
        {14, "max SP", [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_nSp == 70; }},
        {15, "body box",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_cBodyHitRange == 2; }},
        {16, "body power",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_nBodyAttack == 45; }},
        {17, "body impact",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_cBodyImpact == -7; }},
        {18, "defence",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_nDefence == 11; }},
        {19, "impact resistance",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_cImpactResist == 1; }},
        {20, "stop",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_sInertiaStop == 9; }},
        {21, "flows",
         [](const cEdChara& e, const cStage&, const cSaveRecord&) { return e.m_vFlow.size() == 3; }},
        {22, "time",
         [](const cEdChara&, const cStage& s, const cSaveRecord&) { return s.m_nTimeLimit == 120; }},
        {23, "lives", [](const cEdChara&, const cStage&, const cSaveRecord& r) { return r.m_nLives == 7; }},
        {24, "music", [](const cEdChara&, const cStage& s, const cSaveRecord&) { return s.m_nBgm == 12; }},
    };
    for (const cStockCase& c : cases)
    {
        // Marks outlast a later store that does not stock their item, so without a reset the items
        // of earlier rounds would be applied as well.
        m_Record.Reset();
        // Differs from the stored 7, so the lives check holds only if the stock was applied.
        m_Record.m_nLives = 3;
        g_SystemData.m_bbStock.assign(SYS_HERO_PROPERTIES, 0);
        g_SystemData.m_bbStock[c.m_nItem] = 1;
        Store(StoredEntry());
        // The store sets the mark, before anything is applied.
        EXPECT_EQ(m_Record.m_vnSpare[c.m_nItem], 1) << c.m_pszWhat;

        cEdChara entry;
        cStage stage;
        // The stage's own time and music differ from the stored 120 and 12, so an item that leaks
        // in shows up.
        stage.m_nTimeLimit = 300;
        stage.m_nBgm = 2;
        m_Record.ApplyCarryOver(0, entry, stage);
        EXPECT_TRUE(c.m_Applied(entry, stage, m_Record)) << c.m_pszWhat;
        // Nothing of the other items came along.
        for (const cStockCase& other : cases)
            if (other.m_nItem != c.m_nItem && other.m_Applied(entry, stage, m_Record))
                ADD_FAILURE() << c.m_pszWhat << " also applied " << other.m_pszWhat;
        // The loop above shows only that the time is not the stored 120; this shows that the
        // stage's own value was not touched at all.
        if (c.m_nItem < 22)
        {
            EXPECT_EQ(stage.m_nTimeLimit, 300);
        }
    }
}

// The set-up and the HP and SP restore are separate steps: the first leaves the entry's maximum
// alone, the second overwrites the two running values passed to it.
TEST_F(cProgressBookTest, HpAndSpComeAfterTheSetUpAndOnlyWhenMarked)
{
    g_SystemData.m_bbStock[11] = 1;
    g_SystemData.m_bbStock[12] = 1;
    Store(StoredEntry());
    cEdChara entry;
    cStage stage;
    m_Record.ApplyCarryOver(0, entry, stage);
    EXPECT_EQ(entry.m_nHp, cEdChara().m_nHp); // the current HP is not the maximum
    // 100 is neither stored value, so a result of 100 means that nothing was applied.
    int nHp = 100, nSp = 100;
    m_Record.ApplyCarryOverHpSp(0, nHp, nSp);
    EXPECT_EQ(nHp, 33);
    EXPECT_EQ(nSp, 44);

    // Only HP is flagged for reset, so after the miss HP stays at 100 while SP still becomes 44.
    g_SystemData.m_bbResetAfterDeath[11] = 1;
    m_Record.ResetCarryOverOnMiss();
    // The first restore left 33 and 44 here; without new values an HP that was not applied would
    // still read 33.
    nHp = nSp = 100;
    m_Record.ApplyCarryOverHpSp(0, nHp, nSp);
    EXPECT_EQ(nHp, 100);
    EXPECT_EQ(nSp, 44);
}

TEST_F(cProgressBookTest, AStoreWithNoStockFlagStillMarksTheStockStoredAndAppliesNothing)
{
    // The roles are swapped: the stored entry is a default one and the target is the filled one,
    // so any field applied by mistake would change the target.
    const cEdChara before = StoredEntry();
    Store(cEdChara());
    // This says that a store took place, apart from the marks that say which items it took.
    EXPECT_EQ(m_Record.m_nSpare, 1);
    cEdChara entry = before;
    cStage stage;
    stage.m_nTimeLimit = 60;
    m_Record.m_nLives = 4;
    m_Record.ApplyCarryOver(0, entry, stage);
    int nHp = 5, nSp = 6;
    m_Record.ApplyCarryOverHpSp(0, nHp, nSp);
    EXPECT_EQ(entry, before);
    EXPECT_EQ(stage.m_nTimeLimit, 60);
    EXPECT_EQ(m_Record.m_nLives, 4);
    EXPECT_EQ(nHp, 5);
}

TEST_F(cProgressBookTest, NothingIsAppliedBeforeAnyStoreEvenWithMarks)
{
    g_SystemData.m_bbStock.assign(SYS_HERO_PROPERTIES, 1);
    // Flags and marks are all on, so the one thing lacking is a store, and that alone must hold
    // the apply back.
    m_Record.m_vnSpare.assign(SYS_HERO_PROPERTIES, 1); // an older file's marks
    cEdChara entry = StoredEntry();
    const cEdChara before = entry;
    cStage stage;
    m_Record.ApplyCarryOver(0, entry, stage);
    EXPECT_EQ(entry, before);
}

TEST_F(cProgressBookTest, GraphicZeroAppliesAsOneAndUnlimitedLivesStayUnlimited)
{
    g_SystemData.m_bbStock[0] = 1;
    g_SystemData.m_bbStock[23] = 1;
    cEdChara stored = StoredEntry();
    stored.m_sGraphic = 0;
    // Called directly because the lives must be the unlimited value; the zeros belong to items
    // that are not flagged here.
    m_Record.StoreCarryOver(0, stored, 0, 0, 0, 0, 0, 0, cSaveRecord::kUnlimitedLives, 0);
    cEdChara entry;
    cStage stage;
    // A finite count beforehand shows that the unlimited value was written over it.
    m_Record.m_nLives = 2;
    m_Record.ApplyCarryOver(0, entry, stage);
    EXPECT_EQ(entry.m_sGraphic, 1);
    EXPECT_EQ(m_Record.m_nLives, cSaveRecord::kUnlimitedLives);
}

TEST_F(cProgressBookTest, AnItemNotStockedAtALaterClearKeepsItsEarlierValueAndMark)
{
    g_SystemData.m_bbStock[1] = 1;
    g_SystemData.m_bbStock[2] = 1;
    Store(StoredEntry());
    // With the flag off, the second store must pass over z: its 1 is ignored and the 6 of the
    // first store stays.
    g_SystemData.m_bbStock[2] = 0;
    cEdChara later = StoredEntry();
    later.m_sAnimeSet = 8;
    later.m_cZ = 1;
    Store(later);
    // Switched on again so that the result depends on what the second store did, not on how an
    // apply treats an item whose flag is off.
    g_SystemData.m_bbStock[2] = 1;
    cEdChara entry;
    cStage stage;
    m_Record.ApplyCarryOver(0, entry, stage);
    EXPECT_EQ(entry.m_sAnimeSet, 8);
    EXPECT_EQ(entry.m_cZ, 6);
}

TEST_F(cProgressBookTest, AMissUnmarksTheResetItemsSoTheStageKeepsItsOwnUntilTheNextClear)
{
    g_SystemData.m_bbStock.assign(SYS_HERO_PROPERTIES, 1);
    g_SystemData.m_bbResetAfterDeath[24] = 1;
    g_SystemData.m_bbResetAfterDeath[1] = 1;
    Store(StoredEntry());
    // The miss clears the marks of items 1 and 24 alone. Item 2 is stocked but not flagged for
    // reset, so z still arrives as 6.
    m_Record.ResetCarryOverOnMiss();
    EXPECT_EQ(m_Record.m_nSpare, 1);
    EXPECT_EQ(m_Record.m_vnSpare[1], 0);
    EXPECT_EQ(m_Record.m_vnSpare[2], 1);
    cEdChara entry;
    cStage stage;
    stage.m_nBgm = 2;
    m_Record.ApplyCarryOver(0, entry, stage);
    EXPECT_EQ(stage.m_nBgm, 2);
    EXPECT_EQ(entry.m_sAnimeSet, cEdChara().m_sAnimeSet);
    EXPECT_EQ(entry.m_cZ, 6);
    // The stored value is still there once the item is stored again.
    EXPECT_EQ(m_Record.m_vSaveChara[0].m_nValue[4], 12);
}

TEST_F(cProgressBookTest, TheFullRestoreReturnsToTheAttemptsStart)
{
    m_Record.m_vnCommonVar[5] = 50;
    m_Record.m_nLives = 3;
    m_Record.m_nScore = 1200;
    // Everything changed after this call is what the restore has to undo.
    m_Record.SnapshotStageStart();
    m_Record.m_vnCommonVar[5] = 51;
    m_Record.m_vnCommonVar.push_back(9); // a longer list comes back to the snapshot's length
    m_Record.m_nLives = 1;
    m_Record.m_nScore = 1900;
    EXPECT_EQ(m_Record.RestoreStageStart(1), 1200);
    EXPECT_EQ(m_Record.m_vnCommonVar[5], 50);
    EXPECT_EQ(m_Record.m_vnCommonVar.Count(), cSaveRecord::kCommonVarCount);
    EXPECT_EQ(m_Record.m_nLives, 3);
    // The snapshot goes with a copy of the record (the replay start keeps one).
    cSaveRecord copy = m_Record;
    // With the copy's score wiped, 1200 can come only from the snapshot it carries.
    copy.m_nScore = 0;
    copy.RestoreStageStart(1);
    EXPECT_EQ(copy.m_nScore, 1200);
}

TEST_F(cProgressBookTest, TheMissRestoreFollowsTheModesSwitchAndKeepsTheLives)
{
    struct cCase
    {
        // Also the index into the switch table below; mode 3 has no switch there.
        int m_nMode;
        // Test play has its own switch, which counts in place of the mode's.
        int m_bTestPlay;
        int m_bSwitchOn;
        bool m_bVarsBack;
    };
    const cCase cases[] = {
        {0, 0, 0, false}, {0, 0, 1, true}, {1, 0, 0, false}, {1, 0, 1, true}, {2, 0, 0, false},
        {2, 0, 1, true},  {3, 0, 0, true}, {0, 1, 0, false}, {0, 1, 1, true},
    };
    for (const cCase& c : cases)
    {
        g_GameMain.m_nGameMode = c.m_nMode;
        g_bTestPlay = c.m_bTestPlay;
        // Only the switch that applies is on: another mode's would give the wrong answer.
        g_SystemData.m_nStoryResetOnReturn = 0;
        g_SystemData.m_nChallengeResetOnDeath = 0;
        g_SystemData.m_nFreeResetOnDeath = 0;
        g_SystemData.m_nTestResetOnDeath = 0;
        // The order must follow the mode numbers 0, 1 and 2.
        int* apSwitch[] = {&g_SystemData.m_nStoryResetOnReturn, &g_SystemData.m_nChallengeResetOnDeath,
                           &g_SystemData.m_nFreeResetOnDeath};
        if (c.m_bTestPlay)
            g_SystemData.m_nTestResetOnDeath = c.m_bSwitchOn;
        else if (c.m_nMode < 3)
            *apSwitch[c.m_nMode] = c.m_bSwitchOn;
        // For the row of mode 1 with its switch off, the switches of modes 0 and 2 and of test
        // play become 1, and the variable must still stay at 11.
        if (!c.m_bSwitchOn)
        {
            // The other switches on, to catch a look at the wrong one.
            for (int i = 0; i < 3; ++i)
                if (c.m_bTestPlay || i != c.m_nMode)
                    *apSwitch[i] = 1;
            if (!c.m_bTestPlay)
                g_SystemData.m_nTestResetOnDeath = 1;
        }
        m_Record.Reset();
        m_Record.m_vnCommonVar[1] = 10;
        m_Record.m_nScore = 400;
        m_Record.m_nLives = 3;
        m_Record.SnapshotStageStart();
        m_Record.m_vnCommonVar[1] = 11;
        m_Record.m_nScore = 700;
        m_Record.m_nLives = 2;
        // The score at the start is returned whether or not the variables go back.
        EXPECT_EQ(m_Record.RestoreStageStart(0), 400);
        EXPECT_EQ(m_Record.m_vnCommonVar[1], c.m_bVarsBack ? 10 : 11)
            << "mode " << c.m_nMode << " test play " << c.m_bTestPlay << " switch " << c.m_bSwitchOn;
        // Unlike the full restore, this one leaves the lost life lost, even in the rows where the
        // variables return.
        EXPECT_EQ(m_Record.m_nLives, 2);
    }
}

// The total runs 500, then 500 again after the lower 300, then 800 as the best rises by 300, then
// 900 with the second variation's 100, and 1100 when the first world goes from 800 to 1000.
TEST_F(cProgressBookTest, WorldScoresKeepTheBestPerKeyAndTheTotalGrowsByIncreasesOnly)
{
    m_Record.RecordWorldScore("w1.", "w1.", 0, 0, 0, 500);
    EXPECT_EQ(m_Record.m_nBestTotal, 500);
    m_Record.RecordWorldScore("w1.", "w1.", 0, 0, 0, 300); // lower: nothing
    EXPECT_EQ(m_Record.m_nBestTotal, 500);
    EXPECT_EQ(m_Record.FindWorldScore("w1."), 500);
    m_Record.RecordWorldScore("w1.", "w1.", 0, 0, 0, 800); // higher: the difference
    EXPECT_EQ(m_Record.m_nBestTotal, 800);
    // A second variation of the world is its own entry.
    m_Record.RecordWorldScore("w1.", "w1.#5=2", 1, 5, 2, 100);
    ASSERT_EQ(m_Record.m_vStageScore.Count(), 2);
    EXPECT_EQ(m_Record.m_vStageScore[1].m_nEntryValue, 2);
    EXPECT_EQ(m_Record.m_nBestTotal, 900);
    // The record's own world goes the same way.
    m_Record.m_strStagePath = "w1.";
    // Path and name match the first entry, so the score raises that entry's best instead of adding
    // a third.
    m_Record.m_strStageName = "w1.";
    m_Record.m_nScore = 1000;
    m_Record.AddStageScore();
    EXPECT_EQ(m_Record.FindWorldScore("w1."), 1000);
    EXPECT_EQ(m_Record.m_nBestTotal, 1100);
}

TEST_F(cProgressBookTest, ANewRoundClearsEveryWorldAndGoesToTheMapStart)
{
    // The fixture does not save the world map, so this test keeps its own copy and puts it back at
    // the end.
    const cWorldMap savedMap = g_WorldMap;
    g_WorldMap.m_nStartX = 4;
    g_WorldMap.m_nStartY = 6;
    m_Record.m_vnStageFlag[0] = 1;
    m_Record.m_vnStageFlag[12] = 1;
    m_Record.m_nWorldX = 9;
    m_Record.m_nSpare2 = 1;
    m_Record.StartNextCycle();
    for (int nFlag : m_Record.m_vnStageFlag)
        ASSERT_EQ(nFlag, 0);
    // The loop above would also pass on an emptied list, so the length is checked as well.
    EXPECT_EQ(m_Record.m_vnStageFlag.Count(), cSaveRecord::kStageFlagCount);
    // The round counter goes up by one, from 1 to 2.
    EXPECT_EQ(m_Record.m_nSpare2, 2);
    EXPECT_EQ(m_Record.m_nWorldX, 4);
    EXPECT_EQ(m_Record.m_nWorldY, 6);
    g_WorldMap = savedMap;
}

} // namespace
