// The vertical block collision's responses: where landing and a head bump put the character, what
// they reset, and the order in which they fire the block triggers.
#include "game/flow/tests/support/flow_fixture.h"

#include <gtest/gtest.h>

namespace
{

using Log = std::vector<std::string>;

class cLandTest : public flowtest::cFlowTest
{
protected:
    cStageChara& Chara()
    {
        if (!m_pChara)
        {
            m_pChara = &AddStageChara(playtest::cCharaSpec());
            m_pChara->m_nHP = 100;
        }
        return *m_pChara;
    }
    // One flow per trigger, each with one command labelled by its trigger: the labels of the flows
    // that the response started, in list order.
    Log Fired(bool bCeiling)
    {
        cStageChara& c = Chara();
        std::vector<flowtest::cFlowSpec> flows;
        for (int nTrigger : {FLOWTRIGGER_HIT_BLOCK, FLOWTRIGGER_BLOCK_SIDE, FLOWTRIGGER_BLOCK_VERTICAL,
                             FLOWTRIGGER_BLOCK_ABOVE, FLOWTRIGGER_BLOCK_BELOW, FLOWTRIGGER_HIT_CHARA})
            flows.push_back({nTrigger, 0, 0, {{std::to_string(nTrigger), 1}}});
        GiveFlows(c, flows);
        Take();
        c.ResetFlowFrameFlags();
        if (bCeiling)
            c.HitCeiling();
        else
            c.Land();
        c.StepFlows(0);
        return Take();
    }
    cStageChara* m_pChara = nullptr;
};

TEST_F(cLandTest, LandingRestsTheFeetOnTheCellAndResetsTheJump)
{
    cStageChara& c = Chara();
    c.m_dY = 420.7 - (c.m_dBottom - c.m_dY); // the bottom at 420.7: 4 dots into its cell
    c.m_dBottom = 420.7;
    const double dTop = c.m_dY;
    c.m_dVY = 3.0;
    c.m_dInertiaY = 1.0;
    c.m_bFalling = c.m_bJumping = c.m_bJumpRising = c.m_bCmdJump = c.m_bHeadBump = 1;
    c.m_nNoFloor = 9;
    c.m_nControl = 1;
    c.Land();
    EXPECT_DOUBLE_EQ(c.m_dY, dTop - 5);
    EXPECT_EQ(c.m_dVY, 0.0);
    EXPECT_EQ(c.m_dInertiaY, 0.0);
    EXPECT_EQ(c.m_bPushD, 1);
    EXPECT_EQ(c.m_bFalling + c.m_bJumping + c.m_bJumpRising + c.m_bCmdJump + c.m_nNoFloor + c.m_bHeadBump, 0);
    // A player-controlled character keeps its head-bump mark.
    c.m_bHeadBump = 1;
    c.m_nControl = 0;
    c.Land();
    EXPECT_EQ(c.m_bHeadBump, 1);
}

TEST_F(cLandTest, HeadBumpPutsTheTopOnTheNextBoundary)
{
    cStageChara& c = Chara();
    c.m_dY = 330.25; // 10 dots into its cell
    c.m_dVY = -4.0;
    c.m_dInertiaY = -1.0;
    c.HitCeiling();
    EXPECT_DOUBLE_EQ(c.m_dY, 352.25);
    EXPECT_EQ(c.m_dVY, 0.0);
    EXPECT_EQ(c.m_dInertiaY, 0.0);
    EXPECT_EQ(c.m_bJumping + c.m_bJumpRising + c.m_bPushU + c.m_bHeadBump, 4);
}

TEST_F(cLandTest, BlockTriggers)
{
    // Landing: "ブロックに当たった時", "自分の上下に…" and "自分の下に…"; the head bump the first two and
    // "自分の上に…".
    EXPECT_EQ(Fired(false), (Log{"9", "13", "15"}));
    EXPECT_EQ(Fired(true), (Log{"9", "13", "14"}));
}

} // namespace
