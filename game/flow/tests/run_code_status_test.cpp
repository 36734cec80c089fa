// Run code's stores: every status and system value with its range, its width and its sign-extended
// read, the follow-ups of an assignment, the gauges after a run, and the run in a play scene.
#include "game/files/globals.h"
#include "game/flow/run_code.h"
#include "game/flow/tests/support/code_fixture.h"
#include "game/play/tests/support/play_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using codetest::cCodeTest;

class RunCodeStoreTest : public cCodeTest
{
};

// One status: the member it names and the bounds an assignment keeps.
struct cStatusRow
{
    const char* m_pszName;
    int m_nLower, m_nUpper;
    int (*m_pfnRead)(cChara&);
    void (*m_pfnWrite)(cChara&, int);
};

#define MEMBER_ROW(name, lower, upper, member, type)                                                         \
    {                                                                                                        \
        name, lower, upper, [](cChara& c) -> int { return c.member; },                                       \
            [](cChara& c, int v) { c.member = static_cast<type>(v); }                                        \
    }

const cStatusRow g_aStatuses[] = {
    MEMBER_ROW("v1", -999999, 999999, m_Vars[1], int32_t),
    MEMBER_ROW("v8", -999999, 999999, m_Vars[8], int32_t),
    MEMBER_ROW("sp", 0, 40, m_nSP, int32_t),
    MEMBER_ROW("msp", 1, 999999, m_Entry.m_nSp, int32_t),
    MEMBER_ROW("cid", 0, 99, m_Entry.m_cCharaId, signed char),
    MEMBER_ROW("z", 0, 7, m_Entry.m_cZ, signed char),
    MEMBER_ROW("mark", 0, 119, m_Entry.m_sMark, short),
    MEMBER_ROW("sight", 0, 40, m_Entry.m_cSightRange, signed char),
    MEMBER_ROW("power", -999999, 999999, m_Entry.m_nBodyAttack, int32_t),
    MEMBER_ROW("imp", -20, 20, m_Entry.m_cBodyImpact, signed char),
    MEMBER_ROW("def", 0, 999999, m_Entry.m_nDefence, int32_t),
    MEMBER_ROW("impd", 0, 20, m_Entry.m_cImpactResist, signed char),
    MEMBER_ROW("stop", 0, 200, m_Entry.m_sInertiaStop, short),
    MEMBER_ROW("getsc", -999999, 999999, m_Entry.m_nScore, int32_t),
};

#undef MEMBER_ROW

// Each status is clamped at both ends, written at its width (the entry's other members stay as
// they were) and read back sign-extended.
TEST_F(RunCodeStoreTest, EveryStatusRangeWidthAndRead)
{
    for (const cStatusRow& row : g_aStatuses)
    {
        const std::string strName = row.m_pszName;
        SCOPED_TRACE(strName);
        for (const int v : {row.m_nLower - 1000, row.m_nUpper + 1000, row.m_nLower, row.m_nUpper})
        {
            Reset();
            cEdChara before = m_aTargets[1].m_Entry;
            const int nOldHP = m_aTargets[1].m_nHP;
            ASSERT_EQ(Run("tg2." + strName + " = " + std::to_string(v)), 1);
            const int nWant = v < row.m_nLower ? row.m_nLower : v > row.m_nUpper ? row.m_nUpper : v;
            EXPECT_EQ(row.m_pfnRead(m_aTargets[1]), nWant) << v;
            // Nothing else of the entry changed: put the one member back and compare.
            cEdChara after = m_aTargets[1].m_Entry;
            cChara probe;
            probe.m_Entry = after;
            cChara original;
            original.m_Entry = before;
            row.m_pfnWrite(probe, row.m_pfnRead(original));
            EXPECT_TRUE(probe.m_Entry == before) << v;
            EXPECT_EQ(m_aTargets[1].m_nHP, nOldHP);
            EXPECT_EQ(m_Me.m_Entry.m_nSp, 40) << "the running character is not the target";
        }
        // Negative values read sign-extended (one- and two-byte members included).
        Reset();
        row.m_pfnWrite(m_aTargets[1], row.m_nLower < 0 ? row.m_nLower : -3);
        ASSERT_EQ(Run("C7 = tg2." + strName), 1);
        const int nStored = row.m_pfnRead(m_aTargets[1]);
        const int nClamped = nStored < -999999 ? -999999 : nStored;
        EXPECT_EQ(m_CommonVars[7], nClamped);
        EXPECT_LT(m_CommonVars[7], 0);
    }
}

// "hp" is bounded by the max HP read when its token was made, so "mhp" assigned in parentheses
// first bounds it anew.
TEST_F(RunCodeStoreTest, HpIsBoundedByTheMaxHpWhenItsTokenWasMade)
{
    EXPECT_EQ(Run("hp = 500"), 1);
    EXPECT_EQ(m_Me.m_nHP, 100);
    Reset();
    EXPECT_EQ(Run("hp = -5"), 1);
    EXPECT_EQ(m_Me.m_nHP, 0);
    Reset();
    EXPECT_EQ(Run("hp = 150 + (mhp = 200) * 0"), 1);
    EXPECT_EQ(m_Me.m_Entry.m_nHp, 200);
    EXPECT_EQ(m_Me.m_nHP, 150);
}

TEST_F(RunCodeStoreTest, FollowUpsOfStatuses)
{
    // HP of another character at 0 or less asks for the death check; the running one's does not.
    EXPECT_EQ(Run("tg3.hp = 0"), 1);
    EXPECT_EQ(m_bCheckHp, 1);
    Reset();
    EXPECT_EQ(Run("tg3.hp = 1"), 1);
    EXPECT_EQ(m_bCheckHp, 0);
    Reset();
    EXPECT_EQ(Run("hp = 0"), 1);
    EXPECT_EQ(m_bCheckHp, 0);

    // A new maximum bounds HP and SP into 1..the maximum, raising them from 0.
    Reset();
    m_Me.m_nHP = 0;
    m_Me.m_nSP = 0;
    EXPECT_EQ(Run("mhp = 30"), 1);
    EXPECT_EQ(m_Me.m_nHP, 1);
    EXPECT_EQ(Run("msp = 0"), 1);
    EXPECT_EQ(m_Me.m_Entry.m_nSp, 1);
    EXPECT_EQ(m_Me.m_nSP, 1);
    Reset();
    EXPECT_EQ(Run("msp = 15"), 1);
    EXPECT_EQ(m_Me.m_nSP, 15);

    // Sight: assigned for every character; the dots and the mask only for a player-controlled one.
    Reset();
    EXPECT_EQ(Run("sight = 10"), 1);
    EXPECT_EQ(m_Me.m_Entry.m_cSightRange, 10);
    EXPECT_EQ(m_Me.m_nSightDots, 64);
    EXPECT_EQ(SightRebuilds(), 0);
    EXPECT_EQ(Run("pl.sight = 10"), 1);
    EXPECT_EQ(m_Player.m_Entry.m_cSightRange, 10);
    EXPECT_EQ(m_Player.m_nSightDots, 160);
    EXPECT_EQ(SightRebuilds(), 1);
    // Without a scene to draw it the mask is simply not rebuilt.
    m_Context.m_pfnRebuildSightMask = nullptr;
    EXPECT_EQ(Run("pl.sight = 0"), 1);
    EXPECT_EQ(m_Player.m_nSightDots, 0);
}

TEST_F(RunCodeStoreTest, SystemValues)
{
    const struct
    {
        const char* m_pszName;
        int32_t RunCodeStoreTest::*m_pStore;
        int m_nLower, m_nUpper;
    } aCases[] = {
        {"time", &RunCodeStoreTest::m_nTimeLeft, 0, 999},
        {"scrlx", &RunCodeStoreTest::m_nSpeedX, -480, 480},
        {"scrly", &RunCodeStoreTest::m_nSpeedY, -480, 480},
        {"score", &RunCodeStoreTest::m_nScore, 0, 999999},
        {"life", &RunCodeStoreTest::m_nLives, 0, 99},
    };
    for (const auto& c : aCases)
    {
        const std::string strName = c.m_pszName;
        SCOPED_TRACE(strName);
        for (const int v : {c.m_nLower - 5, c.m_nUpper + 5, 7})
        {
            Reset();
            ASSERT_EQ(Run(strName + " = " + std::to_string(v)), 1);
            EXPECT_EQ(this->*c.m_pStore, v < c.m_nLower ? c.m_nLower : v > c.m_nUpper ? c.m_nUpper : v);
        }
        Reset();
        this->*c.m_pStore = 77;
        ASSERT_EQ(Run("C1 = " + strName), 1);
        EXPECT_EQ(m_CommonVars[1], 77);
    }

    // A new scroll speed goes to its axis with the stage's switch: on for x, off for y.
    Reset();
    ASSERT_EQ(Run("scrlx = 30"), 1);
    EXPECT_EQ(m_ScrollX.m_bAuto, 1);
    EXPECT_DOUBLE_EQ(m_ScrollX.m_dSpeed, 30 * 0.1 / 2.0);
    m_ScrollY.m_bAuto = 1;
    m_ScrollY.m_dSpeed = 9.0;
    ASSERT_EQ(Run("scrly = -30"), 1);
    EXPECT_EQ(m_nSpeedY, -30);
    EXPECT_EQ(m_ScrollY.m_bAuto, 0);
    EXPECT_EQ(m_ScrollY.m_dSpeed, 0.0);

    // Unlimited lives read 0 and stay unlimited.
    Reset();
    m_nLives = 999999;
    ASSERT_EQ(Run("C1 = life"), 1);
    EXPECT_EQ(m_CommonVars[1], 0);
    ASSERT_EQ(Run("life = life + 1"), 1);
    EXPECT_EQ(m_nLives, 999999);
}

// The gauges of the running character show what a successful run changed; a failed run, and the
// HP of other characters, start none.
TEST_F(RunCodeStoreTest, GaugesAfterARun)
{
    ASSERT_EQ(Run("hp = hp - 20"), 1);
    EXPECT_EQ(m_Me.m_HPShow.m_nTimer, 120);
    EXPECT_EQ(m_Me.m_HPShow.m_nLength, 15);
    EXPECT_DOUBLE_EQ(m_Me.m_HPShow.m_dLoss, -10.0);
    EXPECT_DOUBLE_EQ(m_Me.m_HPShow.m_dLossStep, -10.0 / 60);
    EXPECT_EQ(m_Me.m_SPShow.m_nTimer, 0);

    Reset();
    ASSERT_EQ(Run("sp = 40"), 1);
    EXPECT_EQ(m_Me.m_SPShow.m_nTimer, 120);
    EXPECT_EQ(m_Me.m_SPShow.m_nLength, 50);
    EXPECT_DOUBLE_EQ(m_Me.m_SPShow.m_dLoss, 20 * 50.0 / 40);
    EXPECT_EQ(m_Me.m_HPShow.m_nTimer, 0);

    // Assigned the value it had: no change, no gauge.
    Reset();
    ASSERT_EQ(Run("hp = 50"), 1);
    EXPECT_EQ(m_Me.m_HPShow.m_nTimer, 0);

    Reset();
    ASSERT_EQ(Run("sp = 1 hp = 5 + (5 / 0)"), 0);
    EXPECT_EQ(m_Me.m_nHP, 5);
    EXPECT_EQ(m_Me.m_HPShow.m_nTimer, 0);
    EXPECT_EQ(m_Me.m_SPShow.m_nTimer, 0);

    Reset();
    ASSERT_EQ(Run("tg1.hp = 5 tg1.sp = 3"), 1);
    EXPECT_EQ(m_aTargets[0].m_HPShow.m_nTimer, 0);
    EXPECT_EQ(m_aTargets[0].m_SPShow.m_nTimer, 0);
}

// The run of a command: the context comes from the running play scene and the progress record.
class RunCodeSceneTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        playtest::cPlaySceneTest::SetUp();
        m_SavedProgress = g_Progress;
        g_Progress.m_vnCommonVar.assign(1001, 0);
        g_Progress.m_nLives = 3;
        g_Progress.m_nStageScore = 0;
    }
    void TearDown() override
    {
        g_Progress = m_SavedProgress;
        g_SystemData.m_nCompat751 = 0;
        playtest::cPlaySceneTest::TearDown();
    }

    cSaveRecord m_SavedProgress;
};

TEST_F(RunCodeSceneTest, ReachesTheScenesStores)
{
    cPlayerChara& player = AddPlayer(playtest::cCharaSpec());
    playtest::cCharaSpec spec;
    spec.m_nColumn = 5;
    cStageChara& chara = AddStageChara(spec);
    chara.m_Entry.m_nHp = 100;
    chara.m_nHP = 40;
    player.m_Entry.m_nHp = 100;
    player.m_nHP = 80;
    chara.InitTargets(nullptr);
    ASSERT_EQ(chara.m_Targets[0], &g_PlayerCharas[0]);
    Scene().m_nTimeLeft = 999;
    g_LoadedStage.m_nScrollModeX = 1;

    EXPECT_EQ(RunCode("C1 = 3 S999 = 4 time = time - 9 score = 12 life = 5", &chara), 1);
    EXPECT_EQ(g_Progress.m_vnCommonVar[1], 3);
    EXPECT_EQ(Scene().m_StageVars[999], 4);
    EXPECT_EQ(Scene().m_nTimeLeft, 990);
    EXPECT_EQ(g_Progress.m_nStageScore, 12);
    EXPECT_EQ(g_Progress.m_nLives, 5);

    EXPECT_EQ(RunCode("scrlx = 20 hp = pl.hp tg1.hp = 0", &chara), 1);
    EXPECT_EQ(g_LoadedStage.m_nAutoScrollSpeedX, 20);
    EXPECT_EQ(Scene().m_ScrollX.m_bAuto, 1);
    EXPECT_DOUBLE_EQ(Scene().m_ScrollX.m_dSpeed, 20 * 0.1 / g_LoadedStage.m_dSubSteps);
    EXPECT_EQ(chara.m_nHP, 80);
    EXPECT_EQ(chara.m_HPShow.m_nTimer, 120);
    EXPECT_EQ(player.m_nHP, 0);
    EXPECT_EQ(Scene().m_bCheckHp, 1);

    // The compatibility switch of the system data chooses the reduction.
    g_SystemData.m_nCompat751 = 1;
    EXPECT_EQ(RunCode("C1 = 2 * 3 + 4", &chara), 1);
    EXPECT_EQ(g_Progress.m_vnCommonVar[1], 6);
}

} // namespace
