// The heavy stage of the speed checks holds what it promises, and its enemies' volley draws random
// numbers.
#include "game/play/tests/support/heavy_stage.h"

#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/flow_runtime.h"
#include "game/play/flow_inst.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/command.h"
#include "project/stage.h"

#include <wincrt.h>

#include <map>
#include <set>

namespace playtest
{
namespace
{

// The counts rest on the default spec, of which just the layer picture is set here. A change to
// those defaults has to be followed by the numbers below.
TEST(HeavyStage, HoldsTheBlocksCharactersLayersAndSubStepsAsked)
{
    cStage stage;
    cHeavyStageSpec spec;
    spec.m_strLayerPicture = "bmp\\back\\Sky.bmp";
    BuildHeavyStage(stage, spec);
    EXPECT_EQ(stage.m_nWidth, 200);
    EXPECT_EQ(stage.m_nHeight, 30);
    EXPECT_EQ(stage.m_nHitLevel, 14);
    EXPECT_EQ(stage.m_nSubSteps, 4);

    std::set<std::pair<int, int>> blocks;
    for (const cEdBlock& block : stage.m_vBlock)
    {
        EXPECT_TRUE(block.m_sX >= 0 && block.m_sX < 200 && block.m_sY >= 0 && block.m_sY < 30);
        // insert reports false in second when the cell is already in the set, which is how a
        // doubled block shows.
        EXPECT_TRUE(blocks.insert({block.m_sX, block.m_sY}).second) << "one block a cell";
    }
    int nGround = 0;
    for (const auto& [x, y] : blocks)
        nGround += y >= 28;
    // Rows 28 and 29 are the ground: 2 rows of 200 cells make 400, so both are filled without a
    // gap.
    EXPECT_EQ(nGround, 400);
    EXPECT_GE(blocks.size() - nGround, 4u * 18) << "platforms above the ground";

    std::map<int, int> factions;
    std::set<std::pair<int, int>> cells;
    int nHeroes = 0, nBlockCharas = 0;
    // The order of the tests matters: the hero is sorted out by its control first, then the block
    // characters, and what remains is counted by faction.
    for (const cEdChara& chara : stage.m_vChara)
    {
        EXPECT_TRUE(cells.insert({chara.m_sX, chara.m_sY}).second) << "one character a cell";
        EXPECT_EQ(blocks.count({chara.m_sX, chara.m_sY}), 0u) << "no character inside a block";
        if (chara.m_cControl == 0)
            ++nHeroes;
        else if (chara.m_cBlock != 0)
            ++nBlockCharas;
        else
            ++factions[chara.m_cFaction];
    }
    EXPECT_EQ(nHeroes, 1);
    EXPECT_EQ(nBlockCharas, 10);
    // Comparing the whole map also refuses a character of any other faction. 4 times 75 is 300
    // enemies.
    EXPECT_EQ(factions, (std::map<int, int>{{1, 75}, {2, 75}, {3, 75}, {4, 75}}));

    ASSERT_EQ(stage.m_vScrollLayer.size(), 4u);
    for (const cScrollLayer& layer : stage.m_vScrollLayer)
    {
        EXPECT_EQ(layer.m_nShowAtStart, 1);
        EXPECT_EQ(layer.m_nColorOnly, 0);
        EXPECT_EQ(layer.m_strPicture, "bmp\\back\\Sky.bmp");
    }

    spec.m_nEnemies = 0;
    BuildHeavyStage(stage, spec);
    // One hero and ten block characters make 11. The stage object is the one filled before, so
    // this also shows that building replaces the old characters and does not add to them.
    EXPECT_EQ(stage.m_vChara.size(), 11u) << "the same stage without enemies";
}

class cHeavyEnemyTest : public cPlaySceneTest
{
protected:
    void TearDown() override
    {
        Scene().m_Shots.clear();
        for (auto& list : Scene().m_FactionShots)
            list.clear();
        // The context holds a pointer to the firing character, so it is emptied before the base
        // class takes the scene down.
        Scene().m_FlowContext = cFlowContext();
        cPlaySceneTest::TearDown();
    }
};

// The shot command is run straight from the command table, without waiting for the flow's times to
// pass.
TEST_F(cHeavyEnemyTest, TheVolleyFiresThreeScatteredShotsAndDrawsARandomNumberForEach)
{
    MakeStage(cStageSpec{.m_nHitLevel = 14});
    ClearBlocks();
    cStageChara& firer = AddStageChara({.m_nColumn = 10, .m_nRow = 10, .m_nFaction = 2});
    firer.m_bActive = 1;
    firer.m_bOnScreen = 1;
    firer.m_Targets.Fill(nullptr);
    firer.m_Entry = MakeShootingEnemy(2);
    const cEdFlow& flow = firer.m_Entry.m_vFlow.At(0);
    EXPECT_EQ(flow.m_cTrigger, FLOWTRIGGER_ALWAYS);
    ASSERT_EQ(flow.m_vCmd.size(), 2u);
    EXPECT_EQ(flow.m_vCmd[0].m_sTime + flow.m_vCmd[1].m_sTime, 10) << "one volley a second";
    cEdCmd cmd = flow.m_vCmd[1];
    ASSERT_EQ(cmd.m_cType, CMD_SHOT);

    Scene().m_FlowContext.m_pChara = &firer;
    cCmdInst inst;
    inst.m_pCmd = &cmd;
    // The same seed gives the same volley; another seed another scatter.
    auto volley = [&](unsigned int uSeed)
    {
        // Shots of the volley before must go, or their speeds would be gathered again and the
        // count of three would not hold.
        Scene().m_Shots.clear();
        for (auto& list : Scene().m_FactionShots)
            list.clear();
        firer.m_ShotLinks.clear();
        win_srand(uSeed);
        // A new instance keeps the progress of the last run out of this one. It also loses the
        // command pointer, which is why that is set again.
        inst = cCmdInst();
        inst.m_pCmd = &cmd;
        CharaCmdExecTable[CMD_SHOT](&firer, &inst);
        std::vector<double> speeds;
        for (const cShotObj& shot : Scene().m_Shots)
        {
            speeds.push_back(shot.m_dShotVX);
            speeds.push_back(shot.m_dShotVY);
            EXPECT_EQ(shot.m_nFaction, 2);
        }
        return speeds;
    };
    const std::vector<double> first = volley(1);
    EXPECT_EQ(Scene().m_Shots.size(), 3u);
    // The expected state is worked out by hand from seed 1: the first step gives 214013 + 2531011
    // = 2745024, and later steps wrap round as unsigned numbers do.
    unsigned int uState = 1;
    // A draw for each shot and one after the last, as the firing draws them.
    for (int i = 0; i < 4; ++i)
        uState = uState * 214013u + 2531011u;
    // This must be read before the next volley, which seeds the generator anew.
    EXPECT_EQ(win_randstate(), uState);
    EXPECT_EQ(volley(1), first);
    EXPECT_NE(volley(99), first);
}

TEST_F(cHeavyEnemyTest, TheStageSetUpFilesEveryCharacterByFactionAtFourSubSteps)
{
    // The stage is built, its settings are copied to the play stage, and then the scene is set up
    // from them, in this order.
    BuildHeavyStage(g_LoadedStage, cHeavyStageSpec());
    g_PlayStage.CopySettingsFrom(g_LoadedStage, 1);
    Scene().SetStage(0, 1);
    EXPECT_EQ(g_LoadedStage.m_nSubSteps, 4);
    ASSERT_EQ(g_PlayerCharas.size(), 1u);
    // The 300 enemies and 10 block characters are here, while the hero is in the player list.
    EXPECT_EQ(g_StageCharas.size(), 310u);
    EXPECT_EQ(Scene().m_FactionCharas.At(0).size(), 1u);
    for (int f = 1; f <= 4; ++f)
        EXPECT_EQ(Scene().m_FactionCharas.At(f).size(), 75u) << f;
    // The block characters are filed under 7, so 1 + 300 + 10 accounts for all 311.
    EXPECT_EQ(Scene().m_FactionCharas.At(7).size(), 10u);
    // The play stage is global, so its copied settings would otherwise reach the next test.
    g_PlayStage.Reset();
}

} // namespace
} // namespace playtest
