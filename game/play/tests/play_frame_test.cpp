// The play frame as scenarios on a stage made in code: what ends a frame and when (a block
// character's death before the player moves, the player's death in the first sub-step, the time
// limit), the play time, lifetimes and removals by sub-step, crushing with and without safe
// steps, the actions of the block under the player and the item it holds, and the appearance
// conditions.
#include "common/logs.h"
#include "game/files/globals.h"
#include "game/flow/move_routines.h"
#include "game/play/tests/support/contact_fixture.h"
#include "game/records/runtime_utils.h"
#include "game/shell/timing.h"
#include "common/main_window.h"
#include "platform/include/testhost_window.h"
#include "project/command.h"
#include "project/flow.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace
{

using playtest::cCharaSpec;

constexpr int kSoundPlayerDeath = 8;
constexpr int kSoundKill = 9;
constexpr int kSoundJumpBlock = 10;
constexpr int kItemStageClear = 2;
constexpr int kStatePlay = 2;
constexpr int kStateStageEnd = 4;
constexpr const char* kLogFile = "EC_PlayFrame.txt";

class cPlayFrameTest : public playtest::cContactTest
{
protected:
    void SetUp() override
    {
        cContactTest::SetUp();
        std::remove(kLogFile);
        SetErrorLog(true, kLogFile);
        g_GameMain.m_nLastTitleMenuKind = 0;
        m_SavedProgress = g_Progress;
        m_nOldReplayKey = g_SystemData.m_nReplayKey;
        g_SystemData.m_nReplayKey = 0;
        g_SystemData.m_nDeathEffectByCmd = 0;
        g_Inputs.At(0).ClearDirection();
        g_Inputs.At(0).ClearButtons();
        FrameSkipCounter(0, 0);
        cGameScene& scene = Scene();
        scene.m_ShotCheckSubSteps.assign(g_LoadedStage.m_nSubSteps, 1);
        scene.m_nTimeLeft = 999;
        scene.m_bNoTimeLimit = 1;
        scene.m_nState = kStatePlay;
        scene.m_nSubState = 1;
        m_pPlayer = &Player(3, 0);
        // The player stands on the floor: a first frame lands it.
        RunFrames(1);
        TakeSounds();
        ReadLog();
    }

    void TearDown() override
    {
        g_StageItems.clear();
        g_Replay.Reset();
        g_GameMain.m_nLastTitleMenuKind = 0;
        g_Progress = m_SavedProgress;
        g_SystemData.m_nReplayKey = m_nOldReplayKey;
        g_SystemData.m_nDeathEffectByCmd = 0;
        SetErrorLog(false, "");
        std::remove(kLogFile);
        cContactTest::TearDown();
    }

    void RunFrames(int nFrames)
    {
        for (int i = 0; i < nFrames; ++i)
            Scene().PlayFrame();
    }

    // The error log's lines written since the last call.
    std::vector<std::string> ReadLog()
    {
        std::vector<std::string> lines;
        std::ifstream in(kLogFile);
        std::string line;
        while (std::getline(in, line))
        {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        std::vector<std::string> fresh(lines.begin() + std::min(m_nLogLines, lines.size()), lines.end());
        m_nLogLines = lines.size();
        return fresh;
    }

    // A flow of trigger 0 with one wait command, running for a second once started (so that it
    // shows the character ran); once it has stepped, a character whose HP is 0 ends its run (a
    // command killed it). Its index.
    static int AddWaitFlow(cChara& chara)
    {
        cEdFlow flow;
        flow.m_cTrigger = FLOWTRIGGER_ALWAYS;
        flow.m_vCond.clear();
        flow.m_vKeyCond.clear();
        cEdCmd wait;
        wait.m_cFamily = 0;
        wait.m_cType = CMD_WAIT;
        wait.m_vnParam.assign(wait.GetParamCount(), 0);
        wait.m_sTime = 10;
        flow.m_vCmd.assign(1, wait);
        chara.m_Entry.m_vFlow.push_back(flow);
        chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
        return chara.m_Flows.Count() - 1;
    }

    static cEdItem ClearItem()
    {
        cEdItem item;
        cEdCmd clear;
        clear.m_cFamily = 1;
        clear.m_cType = kItemStageClear;
        clear.m_vnParam.assign(clear.GetParamCount(), 0);
        clear.m_vnParam.At(0) = 3;
        item.m_vCmd.assign(1, clear);
        return item;
    }

    // A stage character standing on the floor in the column, on screen.
    cStageChara& Walker(int nColumn, int nFaction = 1) { return Chara(nColumn, nFaction); }

    static bool Has(const std::vector<int>& sounds, int nSound)
    {
        return std::find(sounds.begin(), sounds.end(), nSound) != sounds.end();
    }

    static bool Listed(const cStageChara* pChara)
    {
        for (const cStageChara& chara : g_StageCharas)
            if (&chara == pChara)
                return true;
        return false;
    }

    cPlayerChara* m_pPlayer = nullptr;
    size_t m_nLogLines = 0;
    int m_nOldReplayKey = 0;
    cSaveRecord m_SavedProgress;
};

// A stage variable condition: variable 1 equals 1.
cCond StageVarIsOne()
{
    cCond cond;
    cond.m_cKind = COND_STAGE_VAR;
    cond.m_sLeftVar = 1;
    cond.m_nValue = 1;
    cond.m_cCompare = 0;
    return cond;
}

} // namespace

TEST_F(cPlayFrameTest, ABlockCharactersDeathEndsTheFrameBeforeThePlayerMoves)
{
    // A block character carrying a clear item is killed by its own command in sub-step 1: its
    // death begins the stage end, and nothing after it in the frame runs.
    cStageChara& block = Walker(10);
    block.m_Entry.m_cBlock = 1;
    block.m_nHP = 0;
    AddWaitFlow(block);
    cEdItem clear = ClearItem();
    block.HeldItem().Assign(0, clear, 1);
    block.HeldItem().m_bPresent = 1;
    cStageChara& other = Walker(14);
    int nOtherFlow = AddWaitFlow(other);

    const int nPlayerFlow = AddWaitFlow(*m_pPlayer);
    // In the air: its step would move it.
    m_pPlayer->m_dY -= 40.0;
    m_pPlayer->m_dBottom -= 40.0;
    const double dPlayerY = m_pPlayer->m_dY;
    const int nSubSteps = Scene().m_nSubStepCount;
    RunFrames(1);
    EXPECT_EQ(Scene().m_nState, kStateStageEnd);
    EXPECT_EQ(Scene().m_nSubStep, 1);
    EXPECT_EQ(Scene().m_nSubStepCount, nSubSteps + 1);
    EXPECT_FALSE(Listed(&block)) << "removed with the clear";
    EXPECT_EQ(m_pPlayer->m_dY, dPlayerY) << "the player did not move";
    EXPECT_FALSE(Started(*m_pPlayer, nPlayerFlow)) << "nor run";
    EXPECT_FALSE(Started(other, nOtherFlow)) << "the other characters did not run";
}

TEST_F(cPlayFrameTest, AKilledBlockCharacterWithoutAClearLetsTheFrameGoOn)
{
    for (const int bDeathEffect : {0, 1})
    {
        g_SystemData.m_nDeathEffectByCmd = bDeathEffect;
        cStageChara& block = Walker(10);
        block.m_Entry.m_cBlock = 1;
        block.m_nHP = 0;
        AddWaitFlow(block);
        const int nPlayerFlow = AddWaitFlow(*m_pPlayer);
        // The sub-step alone: the frame's drawing would end the death display at once.
        Scene().m_nSubStep = 1;
        EXPECT_EQ(Scene().RunSubStep(*m_pPlayer), 0);
        EXPECT_EQ(Scene().m_nState, kStatePlay);
        EXPECT_TRUE(Started(*m_pPlayer, nPlayerFlow)) << "the player ran after it";
        // With the death effect the character stays for its death display, with its sound.
        EXPECT_EQ(Listed(&block), bDeathEffect != 0);
        EXPECT_EQ(Has(TakeSounds(), kSoundKill), bDeathEffect != 0);
        if (bDeathEffect)
        {
            EXPECT_EQ(block.m_bDead, 1);
        }
        g_StageCharas.clear();
        Scene().m_FactionCharas.At(1).clear();
    }
}

TEST_F(cPlayFrameTest, ThePlayerDyingInTheFirstSubStepEndsTheFrame)
{
    // A block that kills the player where it stands: the first check of sub-step 1 meets it.
    PutBlock(3, m_Spec.m_nHeight - 2, 2);
    cStageChara& other = Walker(14);
    const int nOtherFlow = AddWaitFlow(other);
    const int nSubSteps = Scene().m_nSubStepCount;
    RunFrames(1);
    EXPECT_EQ(m_pPlayer->m_bDead, 1);
    EXPECT_EQ(Scene().m_nSubStep, 1);
    EXPECT_EQ(Scene().m_nSubStepCount, nSubSteps + 1);
    EXPECT_EQ(Scene().m_nState, kStatePlay) << "the miss follows from the drawing";
    EXPECT_FALSE(Started(other, nOtherFlow));
    EXPECT_TRUE(Has(TakeSounds(), kSoundPlayerDeath));
    EXPECT_EQ(ReadLog(), std::vector<std::string>{"Dead 1"});
    EXPECT_EQ(m_pPlayer->m_nDeathFrames, 0) << "the frame of the death is not drawn";

    // From now on nobody moves: the dead player's frames run every sub-step without the
    // characters, and no second death is heard.
    RunFrames(2);
    EXPECT_EQ(m_pPlayer->m_nDeathFrames, 2) << "the next frames draw the death";
    EXPECT_EQ(Scene().m_nSubStepCount, nSubSteps + 1 + 2 * g_LoadedStage.m_nSubSteps);
    EXPECT_FALSE(Started(other, nOtherFlow));
    EXPECT_FALSE(Has(TakeSounds(), kSoundPlayerDeath));
}

TEST_F(cPlayFrameTest, AKillingCommandAndTheResultWordEndThePlayersStep)
{
    // The player's own command brings its HP to 0: a death without a text of its own.
    m_pPlayer->m_nHP = 0;
    AddWaitFlow(*m_pPlayer);
    RunFrames(1);
    EXPECT_EQ(m_pPlayer->m_bDead, 1);
    EXPECT_TRUE(ReadLog().empty());
    EXPECT_EQ(Scene().m_nSubStep, 1);
}

TEST_F(cPlayFrameTest, TheTimeLimitCountsEverySixtiethFrameAndKillsAtZero)
{
    cGameScene& scene = Scene();
    scene.m_bNoTimeLimit = 0;
    scene.m_nTimeLeft = 2;
    FrameSkipCounter(0, 0);
    RunFrames(59);
    EXPECT_EQ(scene.m_nTimeLeft, 2);
    RunFrames(1);
    EXPECT_EQ(scene.m_nTimeLeft, 1);
    RunFrames(59);
    EXPECT_EQ(m_pPlayer->m_bDead, 0);
    const int nSubSteps = scene.m_nSubStepCount;
    RunFrames(1);
    EXPECT_EQ(scene.m_nTimeLeft, 0);
    EXPECT_EQ(m_pPlayer->m_bDead, 1);
    EXPECT_TRUE(Has(TakeSounds(), kSoundPlayerDeath));
    EXPECT_EQ(scene.m_nSubStepCount, nSubSteps) << "the frame of the death runs no sub-step";
    EXPECT_EQ(scene.m_nState, kStatePlay);

    // The count itself: the limit held at 999, and no limit at all.
    struct
    {
        int m_bNoLimit, m_nLeft, m_nStep, m_nWantLeft, m_nWantResult;
    } const kCases[] = {
        {0, 999, 1, 999, 0}, {0, 5, -1, 4, 0},     {0, 1, -1, 0, 1},
        {0, -3, -1, 0, 1},   {1, 999, -1, 999, 0}, {1, 0, -1, 0, 0},
    };
    for (const auto& c : kCases)
    {
        scene.m_bNoTimeLimit = c.m_bNoLimit;
        scene.m_nTimeLeft = c.m_nLeft;
        FrameSkipCounter(0, 0);
        int nResult = 0;
        for (int i = 0; i < 60; ++i)
            nResult |= scene.StepTimeLimit(c.m_nStep);
        EXPECT_EQ(scene.m_nTimeLeft, c.m_nWantLeft) << c.m_nLeft << " step " << c.m_nStep;
        EXPECT_EQ(nResult, c.m_nWantResult) << c.m_nLeft << " step " << c.m_nStep;
    }
}

TEST_F(cPlayFrameTest, ThePlayTimeCountsHundredthsUpToItsCap)
{
    cGameScene& scene = Scene();
    struct
    {
        int m_nFrames, m_nTime, m_nWantFrames, m_nWantTime;
    } const kCases[] = {
        {0, 0, 1, 1},
        {2, 3, 3, 5},
        {59, 98, 60, 100},
        {359998, 599996, 359999, 599998},
        {359999, 599998, 360000, 599999},
        {360000, 599999, 360000, 599999}, // stopped
        {400000, 700000, 400000, 700000}, // already past: left alone
    };
    for (const auto& c : kCases)
    {
        scene.m_nPlayFrames = c.m_nFrames;
        scene.m_nPlayTime = c.m_nTime;
        scene.StepPlayTime();
        EXPECT_EQ(scene.m_nPlayFrames, c.m_nWantFrames) << c.m_nFrames;
        EXPECT_EQ(scene.m_nPlayTime, c.m_nWantTime) << c.m_nFrames;
    }
}

TEST_F(cPlayFrameTest, LifetimesCountSubStepsOnlyWhilePlayerOneLives)
{
    const int nSubSteps = g_LoadedStage.m_nSubSteps; // 2
    cStageChara& chara = Walker(12);
    chara.m_nLife = 2 * nSubSteps; // runs out in the middle of the third frame
    cStageChara& lasting = Walker(13);
    lasting.m_nLife = 2147483647;
    cActState item;
    item.m_nId = 900;
    item.m_nLife = nSubSteps;
    g_StageItems.push_back(item);
    cActState forever;
    forever.m_nId = 901;
    forever.m_nLife = 2147483647;
    g_StageItems.push_back(forever);

    RunFrames(1);
    EXPECT_EQ(chara.m_nLife, nSubSteps);
    ASSERT_EQ(g_StageItems.size(), 2u);
    EXPECT_EQ(g_StageItems.front().m_nLife, 0) << "0 is still alive";
    RunFrames(1);
    EXPECT_EQ(chara.m_nLife, 0);
    ASSERT_EQ(g_StageItems.size(), 1u);
    EXPECT_EQ(g_StageItems.front().m_nId, 901);
    RunFrames(1);
    EXPECT_FALSE(Listed(&chara));
    EXPECT_TRUE(Listed(&lasting));
    EXPECT_EQ(lasting.m_nLife, 2147483647);

    // With player 1 dead nothing counts down.
    cStageChara& later = Walker(15);
    later.m_nLife = 1;
    m_pPlayer->m_bDead = 1;
    RunFrames(3);
    EXPECT_TRUE(Listed(&later));
    EXPECT_EQ(later.m_nLife, 1);
}

TEST_F(cPlayFrameTest, CharactersAndItemsLeaveTheAreasOnlyInTheFirstSubStep)
{
    cGameScene& scene = Scene();
    for (const int nArea : {cStage::SUBREC_ENEMY, cStage::SUBREC_ENEMY_BLOCK, cStage::SUBREC_ITEM})
    {
        g_LoadedStage.m_SubRec[nArea].m_nOn[cStageSubRec::SIDE_RIGHT] = 1;
        g_LoadedStage.m_SubRec[nArea].m_nMargin[cStageSubRec::SIDE_RIGHT] = 1;
    }
    scene.m_bCullCharas = 1;
    scene.m_bCullBlockCharas = 1;
    scene.m_bCullItems = 1;
    // Far right of the view (which shows columns 0 to 19): outside every area.
    cStageChara& far = Walker(30);
    cStageChara& farBlock = Walker(31);
    farBlock.m_Entry.m_cBlock = 1;
    cStageChara& near = Walker(8);
    cActState item;
    item.m_nId = 900;
    item.m_nLife = 2147483647;
    item.m_dX = MapX(32);
    item.m_dY = MapY(m_Spec.m_nHeight - 2);
    item.m_dRight = item.m_dX + 31;
    item.m_dBottom = item.m_dY + 31;
    g_StageItems.push_back(item);

    scene.m_nSubStep = 2;
    EXPECT_EQ(scene.RunSubStep(*m_pPlayer), 0);
    EXPECT_TRUE(Listed(&far));
    EXPECT_TRUE(Listed(&farBlock));
    EXPECT_EQ(g_StageItems.size(), 1u);

    // Each switch on its own.
    scene.m_bCullBlockCharas = 0;
    scene.m_bCullItems = 0;
    scene.m_nSubStep = 1;
    EXPECT_EQ(scene.RunSubStep(*m_pPlayer), 0);
    EXPECT_FALSE(Listed(&far));
    EXPECT_TRUE(Listed(&farBlock));
    EXPECT_TRUE(Listed(&near));
    EXPECT_EQ(g_StageItems.size(), 1u);
    scene.m_bCullBlockCharas = 1;
    scene.m_bCullItems = 1;
    scene.m_nSubStep = 1;
    EXPECT_EQ(scene.RunSubStep(*m_pPlayer), 0);
    EXPECT_FALSE(Listed(&farBlock));
    EXPECT_TRUE(g_StageItems.empty());
    EXPECT_TRUE(Listed(&near));
    // The faction list let them go too.
    for (cChara* pChara : scene.m_FactionCharas.At(1))
        EXPECT_TRUE(pChara != static_cast<cChara*>(&far) && pChara != static_cast<cChara*>(&farBlock));
}

TEST_F(cPlayFrameTest, ACrushedPlayerSurvivesWhileItsSafeStepsRun)
{
    // A box wider than the gap between two blocks: the horizontal check pushes it from both sides.
    const int nRow = m_Spec.m_nHeight - 2;
    PutBlock(2, nRow, 1);
    PutBlock(4, nRow, 1);
    const double dTop = m_pPlayer->m_dY;
    auto wedge = [&](cChara& chara)
    {
        chara.m_nBoxW = 40;
        chara.m_dX = MapX(3) - 4;
        chara.m_dRight = chara.m_dX + 39;
        chara.m_dY = dTop;
        chara.m_dBottom = dTop + chara.m_nBoxH - 1;
        chara.m_dVY = 0.0;
        chara.AfterMoveX();
        chara.AfterMoveY();
    };
    wedge(*m_pPlayer);
    m_pPlayer->m_nSafeSteps = 100;
    RunFrames(1);
    EXPECT_EQ(m_pPlayer->m_bDead, 0);
    EXPECT_TRUE(ReadLog().empty());

    m_pPlayer->m_nSafeSteps = 0;
    wedge(*m_pPlayer);
    RunFrames(1);
    EXPECT_EQ(m_pPlayer->m_bDead, 1);
    const std::vector<std::string> log = ReadLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind("Player[P1].LRUD = 1,1,", 0), 0u) << log[0];
    EXPECT_EQ(log[1], "Dead SP");
}

TEST_F(cPlayFrameTest, ACrushedCharacterDies)
{
    const int nRow = m_Spec.m_nHeight - 2;
    PutBlock(11, nRow, 1);
    PutBlock(13, nRow, 1);
    cStageChara& chara = Walker(12);
    chara.m_nBoxW = 40;
    chara.m_dX = MapX(12) - 4;
    chara.m_dRight = chara.m_dX + 39;
    chara.m_nSafeSteps = 100; // no exception for characters
    chara.AfterMoveX();
    // One sub-step: the frame's drawing would take the dead character away.
    Scene().m_nSubStep = 1;
    EXPECT_EQ(Scene().RunSubStep(*m_pPlayer), 0);
    ASSERT_TRUE(Listed(&chara));
    EXPECT_EQ(chara.m_bDead, 1);
    EXPECT_TRUE(Has(TakeSounds(), kSoundKill));
    EXPECT_EQ(m_pPlayer->m_bDead, 0);
}

TEST_F(cPlayFrameTest, TheActionsOfTheBlockUnderThePlayer)
{
    cGameScene& scene = Scene();
    cPlayerChara& player = *m_pPlayer;
    const cStage& stage = g_LoadedStage;
    const int nSubSteps = stage.m_nSubSteps;
    auto standOn = [&](int nAction, int nX)
    {
        cEdBlock block = MakeBlock(1);
        block.m_cAction = static_cast<unsigned char>(nAction);
        block.m_nActionX = nX;
        player.m_pFloor = &PutBlock(3, m_Spec.m_nHeight - 1, block);
        player.m_nBlockActLeft = 0;
        player.m_nBlockAct = 0;
        player.m_dVX = 0.0;
        player.m_dVY = 0.0;
        player.m_dInertiaX = 0.0;
        player.m_bJumpArmed = 1;
        player.m_bFlying = 0;
    };

    // Jump: the take-off speed of X half blocks and the hold to the apex.
    standOn(1, 6);
    player.m_bNoJump = 1;
    EXPECT_EQ(scene.ApplyBlockEffect(player), 0);
    const double dSpeed = JumpSpeed(player, 6);
    EXPECT_EQ(player.m_dVY, dSpeed);
    EXPECT_EQ(player.m_bJumping, 1);
    EXPECT_EQ(player.m_bJumpRising, 1);
    EXPECT_EQ(player.m_bJumpArmed, 0);
    EXPECT_EQ(player.m_bNoJump, 0);
    EXPECT_EQ(player.m_nJumpHold, static_cast<int>(stage.m_dSubSteps - dSpeed / stage.m_dGravityPerSub2));
    EXPECT_EQ(TakeSounds(), std::vector<int>{kSoundJumpBlock});

    // No jump, set until a block of another action.
    standOn(2, 0);
    scene.ApplyBlockEffect(player);
    EXPECT_EQ(player.m_bNoJump, 1);
    standOn(0, 0);
    scene.ApplyBlockEffect(player);
    EXPECT_EQ(player.m_bNoJump, 0);

    // Speed change over N sub-steps; at the end a step down (the vertical speed was not upwards).
    standOn(3, 50);
    for (int i = 0; i < nSubSteps; ++i)
    {
        player.m_dVX = 4.0;
        scene.ApplyBlockEffect(player);
        EXPECT_EQ(player.m_dVX, 2.0) << i;
    }
    EXPECT_EQ(player.m_nBlockActLeft, 0);
    EXPECT_EQ(player.m_dVY, 1.0);

    // Left and right moves: X tenths a frame split over the sub-steps; inertia against the push is
    // dropped. The block acts again only once the count is over.
    for (const int nAction : {4, 5})
    {
        standOn(nAction, 20);
        const double dStep = 20 * 0.1 / stage.m_dSubSteps;
        player.m_dInertiaX = nAction == 4 ? 1.5 : -1.5;
        player.m_dVY = -3.0;
        scene.ApplyBlockEffect(player);
        EXPECT_EQ(player.m_dVX, nAction == 4 ? -dStep : dStep);
        EXPECT_EQ(player.m_dInertiaX, 0.0);
        EXPECT_EQ(player.m_nBlockActLeft, nSubSteps - 1);
        player.m_dVX = 0.0;
        for (int i = 1; i < nSubSteps; ++i)
            scene.ApplyBlockEffect(player);
        EXPECT_EQ(player.m_dVX, (nAction == 4 ? -dStep : dStep) * (nSubSteps - 1));
        EXPECT_EQ(player.m_dVY, -3.0) << "rising: no step down";
    }

    // Flying, or a block whose faction is the player's disabled one: nothing.
    standOn(3, 50);
    player.m_bFlying = 1;
    player.m_dVX = 4.0;
    scene.ApplyBlockEffect(player);
    EXPECT_EQ(player.m_dVX, 4.0);
    EXPECT_EQ(player.m_nBlockActLeft, 0);
    cEdBlock disabled = MakeBlock(1, player.m_nFaction);
    disabled.m_cAction = 3;
    disabled.m_nActionX = 50;
    standOn(0, 0);
    player.m_pFloor = &PutBlock(3, m_Spec.m_nHeight - 1, disabled);
    scene.ApplyBlockEffect(player);
    EXPECT_EQ(player.m_nBlockActLeft, 0);
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(cPlayFrameTest, TheItemHeldByTheBlockUnderThePlayerAndItsWait)
{
    cGameScene& scene = Scene();
    cPlayerChara& player = *m_pPlayer;
    const int nSubSteps = g_LoadedStage.m_nSubSteps;
    // The stage palette's item 1 sounds when it runs: database sound 5 is request 21.
    g_LoadedStage.m_vItemPalette.resize(2);
    g_LoadedStage.m_vItemPalette.At(1).m_sSound = 5;
    g_LoadedStage.m_vItemPalette.At(1).m_vCmd.clear();
    cEdBlock holder = MakeBlock(1);
    holder.m_cItemSrc = ITEMSOURCE_STAGE;
    holder.m_sItemIndex = 1;
    BlockCell& cell = PutBlock(3, m_Spec.m_nHeight - 1, holder);
    BlockCell& plain = PutBlock(4, m_Spec.m_nHeight - 1, MakeBlock(1));
    auto standOn = [&](BlockCell& on)
    {
        player.m_pFloor = &on;
        player.m_pLastFloor = &on;
        player.m_pPrevFloor = &on;
        player.m_bFalling = 0;
    };

    standOn(cell);
    player.m_nBlockItemWait = 0;
    EXPECT_EQ(scene.RunFloorBlockItem(player), 0);
    EXPECT_EQ(TakeSounds(), std::vector<int>{21});
    EXPECT_EQ(player.m_nBlockItemWait, nSubSteps * 60 - 1);
    // Standing on: it waits for a second of sub-steps.
    for (int i = 1; i < nSubSteps * 60; ++i)
        scene.RunFloorBlockItem(player);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(player.m_nBlockItemWait, 0);
    scene.RunFloorBlockItem(player);
    EXPECT_EQ(TakeSounds(), std::vector<int>{21});

    // Falling ends the wait; so does stepping onto another block, with a step down.
    player.m_bFalling = 1;
    scene.RunFloorBlockItem(player);
    EXPECT_EQ(player.m_nBlockItemWait, 0);
    standOn(cell);
    scene.RunFloorBlockItem(player);
    TakeSounds();
    standOn(plain);
    player.m_pPrevFloor = &cell;
    player.m_dVY = 0.0;
    scene.RunFloorBlockItem(player);
    EXPECT_EQ(player.m_nBlockItemWait, 0);
    EXPECT_EQ(player.m_dVY, 1.0);
    EXPECT_TRUE(TakeSounds().empty());

    // A clear item's result comes back at once; a missing entry or a flying player runs nothing.
    g_LoadedStage.m_vItemPalette.At(1) = ClearItem();
    standOn(cell);
    player.m_nBlockItemWait = 0;
    EXPECT_EQ(scene.RunFloorBlockItem(player), 1);
    EXPECT_EQ(player.m_nBlockItemWait, 0);
    g_LoadedStage.m_vItemPalette.resize(1);
    EXPECT_EQ(scene.RunFloorBlockItem(player), 0);
    EXPECT_EQ(player.m_nBlockItemWait, 0);
    scene.m_nResult = 0;
}

TEST_F(cPlayFrameTest, AppearanceConditions)
{
    cGameScene& scene = Scene();
    cStageChara& always = Walker(8);
    cStageChara& latched = Walker(9);
    cStageChara& plain = Walker(10);
    for (cStageChara* pChara : {&latched, &plain})
    {
        pChara->m_Entry.m_vCond.assign(1, StageVarIsOne());
        pChara->m_Entry.m_cCondType = 0;
    }
    latched.m_Entry.m_bCondLatch = 1;
    plain.m_Entry.m_bCondLatch = 0;
    cActState item;
    item.m_Item.m_vCond.assign(1, StageVarIsOne());
    item.m_Item.m_bCondLatch = 1;
    item.m_dX = MapX(11);
    item.m_dY = MapY(m_Spec.m_nHeight - 2);
    item.m_dRight = item.m_dX + 31;
    item.m_dBottom = item.m_dY + 31;
    item.m_nLife = 2147483647;
    g_StageItems.push_back(item);
    cActState& placed = g_StageItems.back();

    // An empty list appears from the first sub-step; the others wait for their condition.
    scene.m_StageVars.At(1) = 0;
    scene.UpdateActivity();
    EXPECT_EQ(always.m_bActive, 1);
    EXPECT_EQ(always.m_bOnScreen, 1);
    EXPECT_EQ(latched.m_bActive, 0);
    EXPECT_EQ(plain.m_bActive, 0);
    EXPECT_EQ(plain.m_bOnScreen, 0);
    EXPECT_EQ(placed.m_bActive, 0);
    scene.m_StageVars.At(1) = 1;
    scene.UpdateActivity();
    EXPECT_EQ(latched.m_bActive, 1);
    EXPECT_EQ(plain.m_bActive, 1);
    EXPECT_EQ(placed.m_bActive, 1);
    EXPECT_EQ(placed.m_bOnScreen, 1);
    // Once true stays true; without the option the character goes again.
    scene.m_StageVars.At(1) = 0;
    scene.UpdateActivity();
    EXPECT_EQ(latched.m_bActive, 1);
    EXPECT_EQ(plain.m_bActive, 0);
    EXPECT_EQ(placed.m_bActive, 1);
    EXPECT_EQ(m_pPlayer->m_bActive, 1);
}

TEST_F(cPlayFrameTest, SpaceOpensThePauseMenuAtOnceAlsoInPlayback)
{
    cGameScene& scene = Scene();
    for (const int nGameType : {0, 4})
    {
        g_GameMain.m_nLastTitleMenuKind = nGameType;
        scene.m_nState = kStatePlay;
        scene.m_nSubState = 1;
        const int nFrame = scene.m_nFrame;
        const int nSubSteps = scene.m_nSubStepCount;
        PlatformTest_Key(VK_SPACE, TRUE, nullptr);
        RunFrames(1);
        PlatformTest_Key(VK_SPACE, FALSE, nullptr);
        EXPECT_EQ(scene.m_nState, 3) << nGameType;
        EXPECT_EQ(scene.m_nSubState, 0);
        EXPECT_EQ(scene.m_nSavedState, kStatePlay);
        EXPECT_EQ(scene.m_nSavedSubState, 1);
        EXPECT_EQ(scene.m_nFrame, nFrame) << "nothing of the frame ran";
        EXPECT_EQ(scene.m_nSubStepCount, nSubSteps);
        EXPECT_EQ(TakeSounds(), std::vector<int>{4});
    }
    EXPECT_EQ(scene.CheckPauseKey(), 0);
}

TEST_F(cPlayFrameTest, TheInputIsRecordedWithHeldButtonsKeptOff)
{
    cGameScene& scene = Scene();
    cInput& input = g_Inputs.At(0);
    g_SystemData.m_nReplayKey = 1;
    g_Replay.Reset();
    // A button that a window took is held off until every button is up.
    scene.m_bHoldButtons = 1;
    const struct
    {
        WORD m_wDirection, m_wButtons, m_wRecordedButtons;
        int m_bHoldAfter;
    } kFrames[] = {
        {INPUT_RIGHT, 1, 0, 1},
        {INPUT_RIGHT, 3, 0, 1},
        {0, 0, 0, 0},
        {INPUT_LEFT, 2, 2, 0},
    };
    for (const auto& f : kFrames)
    {
        input.m_wDirection = f.m_wDirection;
        input.m_wButtons = f.m_wButtons;
        RunFrames(1);
        EXPECT_EQ(scene.m_bHoldButtons, f.m_bHoldAfter);
        EXPECT_EQ(input.GetPastInput(1, 0), f.m_wRecordedButtons) << "the history has what play saw";
    }
    WORD wDirection = 0, wButtons = 0;
    g_Replay.Rewind();
    for (const auto& f : kFrames)
    {
        ASSERT_EQ(g_Replay.Play(wDirection, wButtons), 0);
        EXPECT_EQ(wDirection, f.m_wDirection);
        EXPECT_EQ(wButtons, f.m_wRecordedButtons);
    }
    EXPECT_EQ(g_Replay.Play(wDirection, wButtons), 1);

    // Without the system's replay switch nothing is recorded.
    g_SystemData.m_nReplayKey = 0;
    g_Replay.Reset();
    RunFrames(2);
    EXPECT_TRUE(g_Replay.IsEmpty());
}

TEST_F(cPlayFrameTest, PlaybackPutsTheRecordedInputInAndStartsAgainAtItsEnd)
{
    cGameScene& scene = Scene();
    cInput& input = g_Inputs.At(0);
    g_Replay.Reset();
    g_Replay.Record(INPUT_LEFT | INPUT_UP, 4);
    g_Replay.Record(INPUT_RIGHT, 0);
    g_Replay.Rewind();
    g_GameMain.m_nLastTitleMenuKind = 4;
    g_Progress.m_nLives = 7;
    g_Progress.m_nStartSnapLives = 3;
    // What the user presses does not count.
    input.m_wDirection = INPUT_DOWN;
    input.m_wButtons = 1;
    const int nFrame = scene.m_nFrame;
    RunFrames(1);
    EXPECT_EQ(input.m_wDirection, INPUT_LEFT | INPUT_UP);
    EXPECT_EQ(input.m_wButtons, 4);
    EXPECT_EQ(input.m_nNumDir, 1); // up-left, counted from the top row
    EXPECT_EQ(input.GetPastInput(1, 0), 4);
    input.m_wDirection = INPUT_DOWN;
    RunFrames(1);
    EXPECT_EQ(input.m_wDirection, INPUT_RIGHT);
    EXPECT_EQ(input.m_wButtons, 0);
    EXPECT_EQ(input.m_nNumDir, 6);
    EXPECT_EQ(scene.m_nFrame, nFrame + 2);
    EXPECT_EQ(scene.m_nState, kStatePlay);
    // Used up: the progress the stage started with, and the stage again from its start.
    RunFrames(1);
    EXPECT_EQ(scene.m_nState, 1);
    EXPECT_EQ(g_Progress.m_nLives, 3);
    // The stage set-up ran: the frame counters start again.
    EXPECT_EQ(scene.m_nFrame, 0);
}

TEST_F(cPlayFrameTest, AQuitRequestClosesTheWindowAndPlaysNothing)
{
    cGameScene& scene = Scene();
    scene.m_bQuit = 1;
    const int nFrame = scene.m_nFrame;
    RunFrames(1);
    EXPECT_EQ(scene.m_nFrame, nFrame);
    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, GetMainWindow(), WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_CLOSE));
    scene.m_bQuit = 0;
}
