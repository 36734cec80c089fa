// The flows that block collision and block characters start: the side pushes' triggers, the
// rider's contact and riding triggers and the ridden block character's triggers, at the landing and
// on every sub-step of the ride.
#include "game/files/globals.h"
#include "game/flow/tests/support/flow_fixture.h"
#include "game/play/block_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using Log = std::vector<std::string>;

class cBlockTriggersTest : public flowtest::cFlowTest
{
protected:
    void SetUp() override
    {
        cFlowTest::SetUp();
        ClearBlocks();
    }

    cStageChara& Add(double dX, double dY, int nW, int nH, std::vector<int> triggers)
    {
        playtest::cCharaSpec spec;
        spec.m_nBoxW = nW;
        spec.m_nBoxH = nH;
        cStageChara& chara = AddStageChara(spec);
        chara.m_Entry.m_cGiant = 1;
        chara.m_nHP = 100;
        chara.m_dX = dX;
        chara.m_dY = dY;
        chara.AfterMoveX();
        chara.AfterMoveY();
        chara.SavePosition();
        std::vector<flowtest::cFlowSpec> flows;
        for (int nTrigger : triggers)
            flows.push_back({nTrigger, 0, 0, {{std::to_string(nTrigger), 1}}});
        GiveFlows(chara, flows);
        return chara;
    }

    // The labels of the flows of the character that the call started.
    template <class F> Log Fired(cChara& chara, F&& call)
    {
        Take();
        chara.ResetFlowFrameFlags();
        call();
        chara.StepFlows(0);
        return Take();
    }
};

TEST_F(cBlockTriggersTest, SidePushes)
{
    const std::vector<int> triggers = {FLOWTRIGGER_HIT_BLOCK, FLOWTRIGGER_BLOCK_SIDE, FLOWTRIGGER_BLOCK_LEFT,
                                       FLOWTRIGGER_BLOCK_RIGHT, FLOWTRIGGER_BLOCK_VERTICAL};
    cStageChara& chara = Add(645.5, 480.0, 24, 30, triggers);
    PutBlock(10, 5, 1);
    EXPECT_EQ(Fired(chara, [&] { Scene().CheckBlockLeft(chara); }), (Log{"9", "10", "11"}));
    cStageChara& other = Add(669.5, 480.0, 24, 30, triggers);
    PutBlock(11, 5, 1);
    EXPECT_EQ(Fired(other, [&] { Scene().CheckBlockRight(other); }), (Log{"9", "10", "12"}));
    // A deadly block kills a player-controlled character before anything is fired.
    cStageChara& hero = Add(645.5, 480.0, 24, 30, triggers);
    hero.m_nControl = 0;
    PutBlock(10, 5, 2);
    EXPECT_EQ(Fired(hero, [&] { EXPECT_EQ(Scene().CheckBlockLeft(hero), 2); }), Log{});
}

TEST_F(cBlockTriggersTest, LandingAndHeadBump)
{
    const std::vector<int> triggers = {FLOWTRIGGER_HIT_BLOCK, FLOWTRIGGER_BLOCK_SIDE,
                                       FLOWTRIGGER_BLOCK_VERTICAL, FLOWTRIGGER_BLOCK_ABOVE,
                                       FLOWTRIGGER_BLOCK_BELOW};
    PutBlock(10, 5, 1);
    // The feet ten dots into the block.
    cStageChara& lander = Add(645.5, 480.0 - 20.0, 24, 30, triggers);
    EXPECT_EQ(Fired(lander, [&] { EXPECT_EQ(Scene().CheckBlockDown(lander), 0); }), (Log{"9", "13", "15"}));
    EXPECT_EQ(lander.m_pFloor, &BlockCellOf(BlockCellIndexOfCell(20, 15)));
    // The head ten dots into it.
    cStageChara& bumper = Add(645.5, 480.0 + 22.0, 24, 30, triggers);
    EXPECT_EQ(Fired(bumper, [&] { EXPECT_EQ(Scene().CheckBlockUp(bumper), 0); }), (Log{"9", "13", "14"}));
}

TEST_F(cBlockTriggersTest, LandingOnAndRidingABlockChara)
{
    for (int nControl : {1, 0})
    {
        g_StageCharas.clear();
        Scene().m_FactionCharas.At(1).clear();
        cStageChara& ride =
            Add(600.0, 520.0, 64, 16, {FLOWTRIGGER_RIDDEN_BY_HERO, FLOWTRIGGER_RIDDEN_BY_CHARA});
        ride.m_Entry.m_cBlock = 1;
        cStageChara& rider =
            Add(610.0, 491.0, 24, 30, {FLOWTRIGGER_HIT_BLOCK_CHARA, FLOWTRIGGER_ON_BLOCK_CHARA});
        rider.m_nControl = nControl;
        const Log rideLog = nControl == 0 ? Log{"16", "17"} : Log{"17"};
        // The landing: the feet one dot into the block character.
        ride.ResetFlowFrameFlags();
        Take();
        rider.ResetFlowFrameFlags();
        EXPECT_EQ(Scene().ProcessBlockCharas(rider), 0);
        ASSERT_EQ(rider.m_bRiding, 1);
        rider.StepFlows(0);
        EXPECT_EQ(Take(), (Log{"5", "6"})) << nControl;
        ride.StepFlows(0);
        EXPECT_EQ(Take(), rideLog) << nControl;
        // Every further sub-step of the ride: the carry starts the ride's triggers, the rider's own
        // come from riding without touching.
        for (int i = 0; i < 3; ++i)
        {
            ride.ResetFlowFrameFlags();
            rider.ResetFlowFrameFlags();
            rider.SavePosition();
            Scene().CarryRider(rider);
            EXPECT_EQ(Scene().ProcessBlockCharas(rider), 0);
            rider.StepFlows(0);
            EXPECT_EQ(Take(), (Log{"5", "6"})) << nControl << ", sub-step " << i;
            ride.StepFlows(0);
            EXPECT_EQ(Take(), rideLog) << nControl << ", sub-step " << i;
        }
    }
}

} // namespace
