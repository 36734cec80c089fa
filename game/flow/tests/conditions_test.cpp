/*
 * Checks the evaluators that decide whether a flow's conditions hold, from single comparisons up
 * to whole lists judged together. The fixture supplies one computer character as the party under
 * test, and each test fills a condition by hand, sets the state it reads and compares the verdict.
 * Operands come from shared state: the global progress, the scene's stage variables and the
 * character itself. The common variables outlive a test, so the fixture swaps them out and puts
 * them back.
 */
#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/cond.h"

#include <gtest/gtest.h>

namespace
{

class Conditions : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the character is added to the scene it prepares.
        cPlaySceneTest::SetUp();
        m_pSelf = &AddStageChara(playtest::cCharaSpec());
        // Ten zeroed variables replace the saved ones, so index 3 used below exists and starts
        // from a known value.
        m_SavedCommon = g_Progress.m_vnCommonVar;
        g_Progress.m_vnCommonVar.assign(10, 0);
    }
    void TearDown() override
    {
        g_Progress.m_vnCommonVar = m_SavedCommon;
        cPlaySceneTest::TearDown();
    }
    // Sets just the kind and the comparison; the tests fill in the operands their evaluator reads.
    static cCond Make(int nKind, int nCompare)
    {
        cCond cond;
        cond.m_cKind = static_cast<unsigned char>(nKind);
        cond.m_cCompare = static_cast<unsigned char>(nCompare);
        return cond;
    }
    cStageChara* m_pSelf = nullptr;
    cVector<int> m_SavedCommon;
};

} // namespace

TEST_F(Conditions, VariablesAndTheComparisons)
{
    struct cCase
    {
        int m_nLeft, m_nCompare, m_nRight;
        bool m_bResult;
    };
    // Codes 6 and 7 act as "divisible" and "not divisible": -6 by 3 holds under 6, -6 by 4 holds
    // under 7. A zero divisor must not reach a division; it counts as divisible, so 7 and 0 give
    // true under 6 and false under 7. Code 8 is past the known comparisons and gives false.
    const cCase cases[] = {
        {5, 0, 5, true},  {5, 1, 5, false}, {5, 2, 5, true},  {4, 3, 5, true},
        {5, 4, 5, false}, {4, 5, 5, true},  {-6, 6, 3, true}, {7, 6, 0, true},
        {7, 7, 0, false}, {-6, 7, 4, true}, {5, 8, 5, false},
    };
    // Relies on the variable kinds having consecutive values.
    for (int nKind = COND_COMMON_VAR; nKind <= COND_CHARA_VAR; ++nKind)
    {
        for (const cCase& c : cases)
        {
            // All three stores get the left value, so the same condition serves whichever kind is
            // being tried.
            g_Progress.m_vnCommonVar.At(3) = c.m_nLeft;
            Scene().m_StageVars.At(3) = c.m_nLeft;
            m_pSelf->m_Vars.At(3) = c.m_nLeft;
            cCond cond = Make(nKind, c.m_nCompare);
            cond.m_sLeftVar = 3;
            cond.m_nValue = c.m_nRight;
            EXPECT_EQ(EvalCondition(cond, *m_pSelf), c.m_bResult)
                << "kind " << nKind << ": " << c.m_nLeft << " op " << c.m_nCompare << " " << c.m_nRight;
        }
    }
    cCond unknown = Make(9, 0);
    EXPECT_FALSE(EvalCondition(unknown, *m_pSelf));
}

// Type 0 needs every condition and type 1 needs one, which also settles the empty list: true for
// 0, false for 1. With one of two conditions holding, type 2 is false.
TEST_F(Conditions, JudgeTypesOfAList)
{
    cVector<cCond> none;
    EXPECT_TRUE(EvalCondList(none, 0, *m_pSelf));
    EXPECT_FALSE(EvalCondList(none, 1, *m_pSelf));
    cVector<cCond> conds(2, Make(COND_STAGE_VAR, 0));
    conds.At(0).m_sLeftVar = 1;
    conds.At(0).m_nValue = 1;
    Scene().m_StageVars.At(1) = 1;
    conds.At(1).m_sLeftVar = 2;
    conds.At(1).m_nValue = 1;
    EXPECT_FALSE(EvalCondList(conds, 0, *m_pSelf));
    EXPECT_TRUE(EvalCondList(conds, 1, *m_pSelf));
    EXPECT_FALSE(EvalCondList(conds, 2, *m_pSelf));
}

// Status conditions: the percent of the maximum, the byte and short widths, the stored right
// operand, an empty target.
TEST_F(Conditions, StatusConditions)
{
    // The entry's HP is the maximum that percentages refer to; the current HP is m_nHP, set per
    // case.
    m_pSelf->m_Entry.m_nHp = 99;
    m_pSelf->m_Entry.m_cCharaId = -56;
    m_pSelf->m_Entry.m_sMark = 7;
    struct cCase
    {
        const char* m_pszName;
        int m_nStatus, m_nCompare, m_nValue, m_bPercent, m_nHP;
        bool m_bResult;
    };
    // Worked values: 99 * 50 / 100 = 49.5, rounded to 50; 200 - 256 = -56 as a signed byte; 65543
    // - 65536 = 7 as a short. 65586 would also shrink to 50 as a short, so the last case fails
    // only because HP is compared unshortened.
    const cCase cases[] = {
        {"50 % of 99 rounds to 50: 50 holds", 1, 2, 50, 1, 50, true},
        {"50 % of 99 rounds to 50: 49 fails", 1, 2, 50, 1, 49, false},
        {"a percent of the maximum itself compares against 0", 3, 0, 50, 1, 0, false},
        {"a percent is clamped to the range", 1, 0, -50, 1, 0, true},
        {"the ID as a byte: 200 is -56", 5, 0, 200, 0, 0, true},
        {"the mark as int16: 65543 is 7", 7, 0, 65543, 0, 0, true},
        {"HP at full width", 1, 0, 65586, 0, 50, false},
    };
    for (const cCase& c : cases)
    {
        m_pSelf->m_nHP = c.m_nHP;
        cCond cond = Make(COND_STATUS, c.m_nCompare);
        cond.m_cLeftKind = 0;
        cond.m_cLeftObject = 0;
        cond.m_cLeftStatus = static_cast<unsigned char>(c.m_nStatus);
        cond.m_cRightKind = 0;
        cond.m_nValue = c.m_nValue;
        cond.m_bPercent = static_cast<unsigned char>(c.m_bPercent);
        EXPECT_EQ(EvalStatusCond(cond, *m_pSelf), c.m_bResult) << c.m_pszName;
    }

    // The right operand from a variable is stored into the condition.
    cCond fromVar = Make(COND_STATUS, 0);
    fromVar.m_cLeftStatus = 1;
    fromVar.m_cRightKind = 3;
    // Variable kind 1 selects the stage variables, here number 4.
    fromVar.m_cRightVarKind = 1;
    fromVar.m_sRightVar = 4;
    Scene().m_StageVars.At(4) = 77;
    m_pSelf->m_nHP = 77;
    EXPECT_TRUE(EvalStatusCond(fromVar, *m_pSelf));
    // Evaluation writes to the condition, so m_nValue holds the fetched operand afterwards.
    EXPECT_EQ(fromVar.m_nValue, 77);

    // An empty target slot on either side makes the condition false.
    cCond target = Make(COND_STATUS, 1);
    target.m_cLeftObject = 2;
    target.m_cLeftStatus = 1;
    EXPECT_FALSE(EvalStatusCond(target, *m_pSelf));
    // A computer character's sight is no operand.
    cCond sight = Make(COND_STATUS, 2);
    sight.m_cLeftStatus = 8;
    EXPECT_FALSE(EvalStatusCond(sight, *m_pSelf));
}

TEST_F(Conditions, StateItemsAndPredicates)
{
    m_pSelf->m_Entry.m_cFly = 2;
    cCond fly = Make(COND_STATUS2, 0);
    fly.m_cLeftStatus = 3;
    // For state items the value to compare with is in m_sLeftVar, not in m_nValue.
    fly.m_sLeftVar = 2;
    EXPECT_TRUE(EvalStatus2Cond(fly, *m_pSelf));
    fly.m_cLeftStatus = 0; // "消滅" is not comparable
    EXPECT_FALSE(EvalStatus2Cond(fly, *m_pSelf));

    m_pSelf->m_bRight = 0;
    cCond left = Make(COND_STATUS3, 0);
    left.m_cLeftStatus = 0;
    EXPECT_TRUE(EvalStatus3Cond(left, *m_pSelf));
    // For predicates, comparison 1 negates the result.
    left.m_cCompare = 1;
    EXPECT_FALSE(EvalStatus3Cond(left, *m_pSelf));
    // "存在している" of an empty target slot: false, so "でない" holds.
    cCond exists = Make(COND_STATUS3, 1);
    exists.m_cLeftObject = 1;
    exists.m_cLeftStatus = 4;
    EXPECT_TRUE(EvalStatus3Cond(exists, *m_pSelf));
    exists.m_cLeftStatus = 0;
    EXPECT_FALSE(EvalStatus3Cond(exists, *m_pSelf)) << "other predicates of an empty slot are false";
}

// "横" within 2 half blocks: the other party's narrowed span reaches into the band of 32 dots on
// either side of self.
TEST_F(Conditions, DistanceBands)
{
    cPlayerChara& player = AddPlayer(playtest::cCharaSpec());
    struct cCase
    {
        int m_nKind;
        int m_bSelfRight;
        double m_dOtherShift; // dots from self
        bool m_bWithin;
    };
    // Two half blocks are 32 dots. Kind 0 looks to both sides, kind 1 ahead and kind 2 behind, so
    // the side that kinds 1 and 2 accept flips with the facing: kind 1 takes -50 when facing left
    // and +50 when facing right.
    const cCase cases[] = {
        {0, 0, 50.0, true},   {0, 0, 80.0, false}, {0, 0, -50.0, true},
        {0, 0, -80.0, false}, {1, 0, -50.0, true}, {1, 0, 50.0, false},
        {1, 1, 50.0, true},   {2, 1, -50.0, true}, {2, 1, 50.0, false},
    };
    for (const cCase& c : cases)
    {
        m_pSelf->m_bRight = c.m_bSelfRight;
        player.m_dX = m_pSelf->m_dX + c.m_dOtherShift;
        player.m_dY = m_pSelf->m_dY;
        // The screen rectangle has to follow the position just assigned, or it would still
        // describe the previous case.
        player.UpdateCharaScreenRect();
        cCond cond = Make(COND_DISTANCE, 0);
        cond.m_cLeftObject = 0;
        cond.m_nValue = 2;
        cond.m_sRightVar = 0;
        cond.m_cDistType = static_cast<unsigned char>(c.m_nKind);
        EXPECT_EQ(EvalDistanceCond(cond, *m_pSelf), c.m_bWithin)
            << "kind " << c.m_nKind << " facing right " << c.m_bSelfRight << " shift " << c.m_dOtherShift;
        // The opposite comparison must give the exact complement, inside and outside the band.
        cond.m_cCompare = 1;
        EXPECT_EQ(EvalDistanceCond(cond, *m_pSelf), !c.m_bWithin);
    }
    // The circle between the box centres.
    player.m_dX = m_pSelf->m_dX + 30.0;
    cCond circle = Make(COND_DISTANCE, 0);
    circle.m_nValue = 2;
    circle.m_cDistType = 6;
    EXPECT_TRUE(EvalDistanceCond(circle, *m_pSelf));
    player.m_dX = m_pSelf->m_dX + 33.0;
    EXPECT_FALSE(EvalDistanceCond(circle, *m_pSelf));
}
