// The assignment arithmetic at its three widths (with the products and sums that once wrapped), the
// status operation on variables, system values and characters, and the HP and SP changes with their
// gauges.
#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/flow/status_op.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/command.h"
#include "project/stage.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

struct AssignCase
{
    int t, v, nOperator, nLow, nHigh, nExpected;
};

TEST(AssignTest, IntWidth)
{
    const AssignCase cases[] = {
        {5, 9, ASSIGN_SET, -999999, 999999, 9},
        {5, 9, ASSIGN_ADD, -999999, 999999, 14},
        {5, 9, ASSIGN_SUB, -999999, 999999, -4},
        {5, 2000000, ASSIGN_SET, -999999, 999999, 999999},
        // Products past 32 bits: clamped, never wrapped into the range.
        {50000, 50000, ASSIGN_MUL, -999999, 999999, 999999},
        {100000, 100000, ASSIGN_MUL, -999999, 999999, 999999},
        {-50000, 50000, ASSIGN_MUL, -999999, 999999, -999999},
        {65536, 65537, ASSIGN_MUL, -999999, 999999, 999999},
        {-3, -4, ASSIGN_MUL, -999999, 999999, 12},
        {0, -4, ASSIGN_MUL, -999999, 999999, 0},
        {INT_MAX, 1, ASSIGN_ADD, INT_MIN, INT_MAX, INT_MAX},
        {INT_MIN, 1, ASSIGN_SUB, INT_MIN, INT_MAX, INT_MIN},
        {INT_MIN, -1, ASSIGN_DIV, INT_MIN, INT_MAX, INT_MAX},
        {INT_MIN, -1, ASSIGN_MOD, INT_MIN, INT_MAX, 0},
        // Division truncates; the remainder takes the target's sign; by 0 the target stays.
        {-7, 2, ASSIGN_DIV, -999999, 999999, -3},
        {-7, 3, ASSIGN_MOD, -999999, 999999, -1},
        {7, -3, ASSIGN_MOD, -999999, 999999, 1},
        {7, 0, ASSIGN_DIV, -999999, 999999, 7},
        {7, 0, ASSIGN_MOD, -999999, 999999, 7},
        {2000000, 0, ASSIGN_DIV, -999999, 999999, 999999},
        // Percent rounds half away from zero.
        {7, 50, ASSIGN_PERCENT, -999999, 999999, 4},
        {-7, 50, ASSIGN_PERCENT, -999999, 999999, -4},
        {999999, 999999, ASSIGN_PERCENT, -999999, 999999, 999999},
        {5, 9, 7, 0, 3, 3}, // an unknown operator only clamps
    };
    for (const AssignCase& c : cases)
    {
        int32_t t = c.t;
        AssignInt(t, c.v, c.nOperator, c.nLow, c.nHigh);
        EXPECT_EQ(t, c.nExpected) << c.t << " op " << c.nOperator << " " << c.v;
    }
}

TEST(AssignTest, ShortAndByteWidths)
{
    const AssignCase shorts[] = {
        {100, 100, ASSIGN_ADD, 0, 119, 119},
        {200, 200, ASSIGN_MUL, 0, 200, 200}, // 40000 wraps below 0 in 16 bits
        {-200, 200, ASSIGN_MUL, -32768, 32767, -32768},
        {150, 50, ASSIGN_PERCENT, 0, 200, 75},
        {30, 7, ASSIGN_MOD, 0, 200, 2},
        {30, 70000, ASSIGN_SET, 0, 200, 200},
    };
    for (const AssignCase& c : shorts)
    {
        int16_t t = static_cast<int16_t>(c.t);
        AssignShort(t, c.v, c.nOperator, c.nLow, c.nHigh);
        EXPECT_EQ(t, c.nExpected) << c.t << " op " << c.nOperator << " " << c.v;
    }
    const AssignCase bytes[] = {
        {99, 99, ASSIGN_ADD, 0, 99, 99}, // 198 is -58 as a byte
        {20, 20, ASSIGN_MUL, -20, 20, 20},      {-20, 20, ASSIGN_MUL, -20, 20, -20},
        {-20, 1, ASSIGN_SUB, -20, 20, -20},     {7, 50, ASSIGN_PERCENT, 0, 7, 4},
        {-15, 50, ASSIGN_PERCENT, -20, 20, -8}, {5, 0, ASSIGN_DIV, 0, 7, 5},
        {5, 300, ASSIGN_SET, 0, 7, 7},
    };
    for (const AssignCase& c : bytes)
    {
        int8_t t = static_cast<int8_t>(c.t);
        AssignByte(t, c.v, c.nOperator, c.nLow, c.nHigh);
        EXPECT_EQ(t, c.nExpected) << c.t << " op " << c.nOperator << " " << c.v;
    }
}

// The command with its 18 parameters.
cEdCmd StatusCmd(std::initializer_list<std::pair<int, int>> params)
{
    cEdCmd cmd;
    cmd.m_vnParam.assign(18, 0);
    for (const auto& p : params)
        cmd.m_vnParam.At(p.first) = p.second;
    return cmd;
}

class cStatusOpTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        g_Progress.m_nLives = 3;
        g_Progress.m_nStageScore = 0;
        playtest::cCharaSpec spec;
        spec.m_nColumn = 8;
        spec.m_nRow = 10;
        m_pPlayer = &AddPlayer(spec);
        spec.m_nColumn = 12;
        m_pSelf = &AddStageChara(spec);
        m_pSelf->m_Entry.m_nHp = 100;
        m_pSelf->m_nHP = 80;
        m_pSelf->m_Entry.m_nSp = 50;
        m_pSelf->m_nSP = 20;
        m_pSelf->m_Entry.m_cInvincible = 0;
        m_pSelf->m_Targets.At(0) = m_pPlayer;
    }
    void TearDown() override
    {
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        cPlaySceneTest::TearDown();
    }

    cPlayerChara* m_pPlayer = nullptr;
    cStageChara* m_pSelf = nullptr;
};

TEST_F(cStatusOpTest, VariablesAndSystemValues)
{
    // Common variable 4 × 50000: the product passes 32 bits and stops at the bound.
    g_Progress.m_vnCommonVar.At(4) = 50000;
    const cEdCmd mul = StatusCmd({{0, 1}, {1, 0}, {2, 4}, {5, ASSIGN_MUL}, {7, 50000}});
    StatusOperation(*m_pSelf, mul);
    EXPECT_EQ(g_Progress.m_vnCommonVar.At(4), 999999);
    // A stage variable set to another stage variable, then to 50 % of itself.
    Scene().m_StageVars.At(9) = -31;
    StatusOperation(*m_pSelf, StatusCmd({{0, 1}, {1, 1}, {2, 8}, {6, 3}, {10, 1}, {11, 9}}));
    EXPECT_EQ(Scene().m_StageVars.At(8), -31);
    StatusOperation(*m_pSelf, StatusCmd({{0, 1}, {1, 1}, {2, 8}, {5, ASSIGN_SET}, {7, 50}, {14, 1}}));
    EXPECT_EQ(Scene().m_StageVars.At(8), -16);
    // An unknown variable kind ends the command.
    StatusOperation(*m_pSelf, StatusCmd({{0, 1}, {1, 2}, {2, 8}, {7, 5}}));
    EXPECT_EQ(Scene().m_StageVars.At(8), -16);

    // The scroll speed is bounded and reaches the running scroll.
    Scene().m_ScrollX.m_bAuto = 1;
    StatusOperation(*m_pSelf, StatusCmd({{3, kObjectSystem}, {4, SYSVAL_SCROLL_SPEED_X}, {7, 600}}));
    EXPECT_EQ(g_LoadedStage.m_nAutoScrollSpeedX, 480);
    EXPECT_DOUBLE_EQ(Scene().m_ScrollX.m_dSpeed, 48.0 / g_LoadedStage.m_dSubSteps);
    // Lives: 0 to 99, untouched while unlimited; the score from the lives.
    StatusOperation(*m_pSelf, StatusCmd({{3, kObjectSystem}, {4, SYSVAL_LIVES}, {5, ASSIGN_ADD}, {7, 200}}));
    EXPECT_EQ(g_Progress.m_nLives, 99);
    StatusOperation(
        *m_pSelf,
        StatusCmd({{3, kObjectSystem}, {4, SYSVAL_SCORE}, {6, 2}, {12, kObjectSystem}, {13, SYSVAL_LIVES}}));
    EXPECT_EQ(g_Progress.m_nStageScore, 99);
    g_Progress.m_nLives = cSaveRecord::kUnlimitedLives;
    StatusOperation(*m_pSelf, StatusCmd({{3, kObjectSystem}, {4, SYSVAL_LIVES}, {7, 5}}));
    EXPECT_EQ(g_Progress.m_nLives, cSaveRecord::kUnlimitedLives);
    // Unlimited lives read as 0.
    StatusOperation(
        *m_pSelf,
        StatusCmd({{3, kObjectSystem}, {4, SYSVAL_SCORE}, {6, 2}, {12, kObjectSystem}, {13, SYSVAL_LIVES}}));
    EXPECT_EQ(g_Progress.m_nStageScore, 0);
    // A parameter list too short for its type reads through the checked access; none at all reads 0.
    cEdCmd empty;
    g_Progress.m_vnCommonVar.At(0) = 0;
    StatusOperation(*m_pSelf, empty);
}

TEST_F(cStatusOpTest, CharacterStatuses)
{
    cChara& self = *m_pSelf;
    // Byte and 16-bit statuses saturate at their bounds.
    self.m_Entry.m_cCharaId = 99;
    StatusOperation(self, StatusCmd({{4, STATUS_CHARA_ID}, {5, ASSIGN_ADD}, {7, 99}}));
    EXPECT_EQ(self.m_Entry.m_cCharaId, 99);
    StatusOperation(self, StatusCmd({{4, STATUS_MARK}, {7, 300}}));
    EXPECT_EQ(self.m_Entry.m_sMark, 119);
    StatusOperation(self, StatusCmd({{4, STATUS_BODY_IMPACT}, {7, -30}}));
    EXPECT_EQ(self.m_Entry.m_cBodyImpact, -20);
    // The stopping status renews the friction; a percent of the present value.
    self.m_Entry.m_sInertiaStop = 100;
    StatusOperation(self, StatusCmd({{4, STATUS_STOP}, {7, 50}, {14, 1}}));
    EXPECT_EQ(self.m_Entry.m_sInertiaStop, 50);
    EXPECT_DOUBLE_EQ(self.m_dFriction, 50 * 0.01 / g_LoadedStage.m_dSubSteps2);
    // Sight changes only for a player-controlled character, in half blocks and dots.
    self.m_Entry.m_cSightRange = 3;
    StatusOperation(self, StatusCmd({{4, STATUS_SIGHT}, {7, 10}}));
    EXPECT_EQ(self.m_Entry.m_cSightRange, 3);
    StatusOperation(self, StatusCmd({{3, 1}, {4, STATUS_SIGHT}, {7, 50}}));
    EXPECT_EQ(m_pPlayer->m_Entry.m_cSightRange, 40);
    EXPECT_EQ(m_pPlayer->m_nSightDots, 640);
    // The sight of a computer character as the source ends the command.
    self.m_Vars.At(2) = 7;
    StatusOperation(self, StatusCmd({{2, 2}, {4, STATUS_VAR}, {6, 2}, {12, 0}, {13, STATUS_SIGHT}}));
    EXPECT_EQ(self.m_Vars.At(2), 7);
    // An empty target slot, as the changed object or as the source, changes nothing.
    StatusOperation(self, StatusCmd({{2, 2}, {3, 2}, {4, STATUS_VAR}, {7, 1}}));
    StatusOperation(self, StatusCmd({{2, 2}, {4, STATUS_VAR}, {6, 2}, {12, 3}, {13, STATUS_HP}}));
    EXPECT_EQ(self.m_Vars.At(2), 7);
    // Maximum HP: raising it leaves HP, lowering it below HP lowers HP.
    StatusOperation(self, StatusCmd({{4, STATUS_MAX_HP}, {7, 150}}));
    EXPECT_EQ(self.m_nHP, 80);
    StatusOperation(self, StatusCmd({{4, STATUS_MAX_HP}, {7, 60}}));
    EXPECT_EQ(self.m_nHP, 60);
    EXPECT_EQ(Scene().m_bCheckHp, 0);
}

TEST_F(cStatusOpTest, HpAndSpThroughTheCommand)
{
    cChara& self = *m_pSelf;
    // 25 % of the maximum taken away, with the gauge.
    StatusOperation(self, StatusCmd({{4, STATUS_HP}, {5, ASSIGN_SUB}, {7, 25}, {15, 1}, {16, 1}}));
    EXPECT_EQ(self.m_nHP, 55);
    EXPECT_EQ(self.m_HPShow.m_nTimer, 120);
    // 50 % of the present value added, no gauge.
    self.m_HPShow = cGaugeShow();
    StatusOperation(self, StatusCmd({{4, STATUS_HP}, {5, ASSIGN_ADD}, {7, 50}, {15, 2}}));
    EXPECT_EQ(self.m_nHP, 83);
    EXPECT_EQ(self.m_HPShow.m_nTimer, 0);
    // An unknown calculation mode changes nothing.
    StatusOperation(self, StatusCmd({{4, STATUS_HP}, {7, 1}, {15, 3}}));
    EXPECT_EQ(self.m_nHP, 83);
    // An invincible character loses HP to the command unless the command spares the invincible.
    self.m_Entry.m_cInvincible = 1;
    StatusOperation(self, StatusCmd({{4, STATUS_HP}, {7, 0}, {17, 1}}));
    EXPECT_EQ(self.m_nHP, 83);
    StatusOperation(self, StatusCmd({{4, STATUS_HP}, {7, 0}}));
    EXPECT_EQ(self.m_nHP, 0);
    EXPECT_EQ(Scene().m_bCheckHp, 0); // self dies in its own time
    // A target brought to 0 asks the play frame to check HP.
    m_pPlayer->m_Entry.m_nHp = 10;
    m_pPlayer->m_nHP = 10;
    StatusOperation(self, StatusCmd({{3, 1}, {4, STATUS_HP}, {5, ASSIGN_MUL}, {7, 0}}));
    EXPECT_EQ(m_pPlayer->m_nHP, 0);
    EXPECT_EQ(Scene().m_bCheckHp, 1);
    // SP by the maximum.
    StatusOperation(self, StatusCmd({{4, STATUS_SP}, {5, ASSIGN_SET}, {7, 10}, {15, 1}}));
    EXPECT_EQ(self.m_nSP, 5);
}

TEST_F(cStatusOpTest, HpChangeAndGauge)
{
    cChara& c = *m_pSelf;
    EXPECT_EQ(c.ChangeHP(-20, 0, 1), 0);
    EXPECT_EQ(c.m_nHP, 60);
    EXPECT_EQ(c.m_HPShow.m_nTimer, 120);
    EXPECT_EQ(c.m_HPShow.m_nLength, 30);
    EXPECT_DOUBLE_EQ(c.m_HPShow.m_dLoss, -10.0);
    EXPECT_DOUBLE_EQ(c.m_HPShow.m_dLossStep, -10.0 / 60);
    // Healing stops at the maximum and shows only what was gained.
    c.m_HPShow = cGaugeShow();
    EXPECT_EQ(c.ChangeHP(70, 0, 1), 0);
    EXPECT_EQ(c.m_nHP, 100);
    EXPECT_DOUBLE_EQ(c.m_HPShow.m_dLoss, 20.0);
    // At the maximum a heal changes nothing and shows nothing.
    c.m_HPShow = cGaugeShow();
    EXPECT_EQ(c.ChangeHP(5, 0, 1), 0);
    EXPECT_EQ(c.m_HPShow.m_nTimer, 0);
    // Invincible: no loss unless forced.
    c.m_Entry.m_cInvincible = 2;
    EXPECT_EQ(c.ChangeHP(-30, 0, 1), 0);
    EXPECT_EQ(c.m_nHP, 100);
    EXPECT_EQ(c.ChangeHP(-30, 1, 0), 0);
    EXPECT_EQ(c.m_nHP, 70);
    // Reaching 0 reports death and draws no gauge; a huge loss does not wrap.
    c.m_HPShow = cGaugeShow();
    EXPECT_EQ(c.ChangeHP(INT_MIN, 1, 1), 1);
    EXPECT_EQ(c.m_nHP, 0);
    EXPECT_EQ(c.m_HPShow.m_nTimer, 0);
    c.m_nHP = 100;
    EXPECT_EQ(c.ChangeHP(INT_MAX, 1, 1), 0);
    EXPECT_EQ(c.m_nHP, 100);

    // SP: the same rule; without a maximum nothing is shown.
    EXPECT_EQ(c.m_nSP, 20);
    c.ChangeSP(-10, 1);
    EXPECT_EQ(c.m_nSP, 10);
    EXPECT_EQ(c.m_SPShow.m_nTimer, 120);
    EXPECT_EQ(c.m_SPShow.m_nLength, 10);
    EXPECT_DOUBLE_EQ(c.m_SPShow.m_dLoss, -10.0);
    c.ChangeSP(100, 0);
    EXPECT_EQ(c.m_nSP, 50);
    c.m_Entry.m_nSp = 0;
    c.m_SPShow = cGaugeShow();
    c.ChangeSP(-5, 1);
    EXPECT_EQ(c.m_nSP, 0);
    EXPECT_EQ(c.m_SPShow.m_nTimer, 0);
}

} // namespace
