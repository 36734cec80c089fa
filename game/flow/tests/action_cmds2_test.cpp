// The shot and the sword over a run time, the warp free, blocked, outside and pinned to the screen,
// and the vanish kinds in and out of the contact step.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/flow_runtime.h"
#include "game/play/chara.h"
#include "game/play/flow_inst.h"
#include "game/play/shot_obj.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/command.h"
#include "project/database.h"
#include "project/move_shot.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Builds a character command whose parameters are zero except the leading ones given; values past
// the command's own parameter count are dropped.
cEdCmd Cmd(int nType, std::vector<int> params = {})
{
    cEdCmd cmd;
    cmd.m_cFamily = 0;
    cmd.m_cType = static_cast<unsigned char>(nType);
    // The family and type have to be set by now, because the count is read from the record itself.
    cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
    for (size_t i = 0; i < params.size() && i < cmd.m_vnParam.size(); ++i)
        cmd.m_vnParam.At(static_cast<int>(i)) = params[i];
    return cmd;
}

// Gives the tests a stage without blocks and puts back what they change outside the scene: the
// sword types of the database and the compatibility switch.
class cActionCmd2Test : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        m_SavedSwords = g_Database.m_vSwordType;
        g_SystemData.m_nCompat720 = 0;
        ClearBlocks();
    }
    void TearDown() override
    {
        // The shot list and the faction lists are emptied together, so no faction list keeps an
        // entry of a shot that is gone.
        Scene().m_Shots.clear();
        for (auto& list : Scene().m_FactionShots)
            list.clear();
        g_Database.m_vSwordType = m_SavedSwords;
        g_SystemData.m_nCompat720 = 0;
        // A test may point the context at a flow on its own stack, so it must not outlive the
        // test.
        Scene().m_FlowContext = cFlowContext();
        cPlaySceneTest::TearDown();
    }

    // A stage character that counts as alive, active and on screen, with four empty target slots;
    // a test that needs another state overwrites the flags afterwards.
    cStageChara& Chara(int nColumn, int nRow, int nFaction = 1)
    {
        cStageChara& chara = AddStageChara({.m_nColumn = nColumn, .m_nRow = nRow, .m_nFaction = nFaction});
        chara.m_nHP = 10;
        chara.m_bActive = 1;
        chara.m_bOnScreen = 1;
        chara.m_Targets.Fill(nullptr);
        return chara;
    }

    // Runs the instance's executor for the sub-steps from a fresh start.
    static void Run(CharaCmdExec pfn, cChara& chara, cCmdInst& inst, int nSubSteps)
    {
        // The counter is left as the caller has it, so a second call goes on where the first one
        // stopped.
        for (int i = 0; i < nSubSteps; ++i)
            pfn(&chara, &inst);
    }

    // A shot of the firer (faction list and owner link as a volley files it), through the scene's
    // lists.
    cShotObj& ChildShot(cChara& owner, bool bOnScreen = true)
    {
        cShotObj shot;
        shot.m_nFaction = owner.m_nFaction;
        shot.m_bActive = 1;
        shot.m_bOnScreen = bOnScreen ? 1 : 0;
        shot.m_pOwner = &owner;
        // The owner's link must hold the address of the stored shot, as the local one ends with
        // this function.
        cShotObj& stored = AddShot(Scene().m_Shots, shot);
        owner.m_ShotLinks.push_back(cShotLink{&stored, 4});
        return stored;
    }

    // Links the two both ways, as a summon does. Number 4 lies past the target slots 0 to 3, so
    // this back-link stands for ownership and not for a target.
    static void Summoned(cChara& owner, cChara& child)
    {
        child.m_pOwner = &owner;
        owner.m_BackLinks.push_back(cCharaLink{&child, 4});
    }

    cVector<cEdSwordType> m_SavedSwords;
};

// Counts volleys over 36 sub-steps with one shot each: they fall on calls 1, 13 and 25, where the
// counter is 0.
TEST_F(cActionCmd2Test, ShotsFireAtCounterZeroAndEveryTenthOfASecond)
{
    cStageChara& firer = Chara(10, 10);
    cEdCmd cmd = Cmd(CMD_SHOT);
    cmd.NewShot();
    cmd.Shot()->m_cCount = 1;
    cmd.Shot()->m_cClones = 0;
    cCmdInst inst;
    inst.m_pCmd = &cmd;
    const int nTenth = TenthSubSteps();
    ASSERT_EQ(nTenth, 12); // N = 2

    CharaCmdExecTable[CMD_SHOT](&firer, &inst);
    EXPECT_EQ(Scene().m_Shots.size(), 1u) << "the first sub-step fires";
    // Eleven more calls make twelve; the last one brings the counter round to 0 but does not fire,
    // as the check for 0 comes before the advance.
    Run(CharaCmdExecTable[CMD_SHOT], firer, inst, nTenth - 1);
    EXPECT_EQ(Scene().m_Shots.size(), 1u);
    // A run time of three tenths: three volleys.
    Run(CharaCmdExecTable[CMD_SHOT], firer, inst, 2 * nTenth);
    EXPECT_EQ(Scene().m_Shots.size(), 3u);
    // 36 calls are three whole tenths, so the run ends exactly on a wrap.
    EXPECT_EQ(inst.m_nCounter, 0);
}

// A sword is made once at counter 0 and not repeated like a volley, however long the command runs.
TEST_F(cActionCmd2Test, OneSwordPerStartLinkedToItsOwner)
{
    cStageChara& user = Chara(10, 10);
    cEdSwordType type;
    // Emptied first, so that the 40 by 20 stroke pushed below is the sole one whatever a new type
    // starts with.
    type.m_vPos.clear();
    cEdSwordPos pos;
    pos.m_nWidth = 40;
    pos.m_nHeight = 20;
    type.m_vPos.push_back(pos);
    g_Database.m_vSwordType.clear();
    g_Database.m_vSwordType.push_back(type);

    cEdCmd cmd = Cmd(CMD_SWORD);
    cmd.NewShot();
    cmd.Shot()->m_cMoveType = 0;
    cmd.Shot()->m_cEnlarge = 1;
    cCmdInst inst;
    inst.m_pCmd = &cmd;
    const int nBefore = Scene().m_nNextShotNo;
    // Five tenths are 60 calls; a command that repeated like the shot would have left five swords
    // here.
    Run(CharaCmdExecTable[CMD_SWORD], user, inst, 5 * TenthSubSteps());
    ASSERT_EQ(Scene().m_Shots.size(), 1u);
    cShotObj& sword = Scene().m_Shots.front();
    EXPECT_EQ(sword.m_nBoxW, 40);
    EXPECT_EQ(sword.m_nBoxH, 20);
    EXPECT_EQ(sword.m_pTarget, nullptr);
    // The running shot number moves on by one, so the later calls do not use up numbers either.
    EXPECT_EQ(Scene().m_nNextShotNo, nBefore + 1);
    EXPECT_EQ(user.m_ShotLinks.Count(), 1);
    EXPECT_TRUE(HasShotLink(user.m_ShotLinks, cShotLink{&sword, 4}));
    EXPECT_GT(inst.m_nCounter, TenthSubSteps()) << "the sword's counter does not wrap";

    // A new start makes a new sword.
    inst.m_nCounter = 0;
    // The counter at 0 is all that makes a start; the first sword stays in the list beside the
    // second.
    CharaCmdExecTable[CMD_SWORD](&user, &inst);
    EXPECT_EQ(Scene().m_Shots.size(), 2u);
}

// Two ways to have nothing to swing: a database without sword types, then one type without any
// stroke. Neither may leave a shot or a link behind.
TEST_F(cActionCmd2Test, SwordWithoutSwordTypesOrStrokesMakesNothing)
{
    cStageChara& user = Chara(10, 10);
    cEdCmd cmd = Cmd(CMD_SWORD);
    cmd.NewShot();
    cCmdInst inst;
    inst.m_pCmd = &cmd;
    g_Database.m_vSwordType.clear();
    CharaCmdExecTable[CMD_SWORD](&user, &inst);
    cEdSwordType type;
    type.m_vPos.clear();
    g_Database.m_vSwordType.push_back(type);
    // Without this the second call would make nothing just because the counter had moved on, and
    // the empty type would go untested.
    inst.m_nCounter = 0;
    CharaCmdExecTable[CMD_SWORD](&user, &inst);
    EXPECT_TRUE(Scene().m_Shots.empty());
    EXPECT_TRUE(user.m_ShotLinks.empty());
}

// One warp per row. The move expected is relative to the start, so 0, 0 stands for a warp that was
// undone or never made.
struct cWarpCase
{
    const char* m_pszName;
    // The distance counts half blocks of 16 dots: 4 gives 64.
    int m_nSet, m_nDir, m_nDistance;
    // Read for setting 5: cells of 32 dots plus single dots, so 2 cells and 3 dots give 67, and -1
    // cell gives -32.
    int m_nTargetType, m_nTX, m_nTY, m_nDotX, m_nDotY;
    bool m_bBlock;       // a solid block at the cell to the right of the start by two
    double m_dDX, m_dDY; // expected move
};

TEST_F(cActionCmd2Test, WarpsMoveFreeAndAreUndoneWhenBlockedOrOutside)
{
    // A diagonal keeps its length: 64 dots become about 45.25 on each axis. Direction 0 is ahead,
    // which is negative for a character facing left. The 64 half blocks to the left are 1024 dots,
    // far past the stage edge from column 5.
    const cWarpCase cases[] = {
        {"right 4 half blocks", 0, 3, 4, 0, 0, 0, 0, 0, false, 64, 0},
        {"right into a block", 0, 3, 4, 0, 0, 0, 0, 0, true, 0, 0},
        {"left 2 (facing left = ahead)", 0, 0, 2, 0, 0, 0, 0, 0, false, -32, 0},
        {"up 2", 0, 6, 2, 0, 0, 0, 0, 0, false, 0, -32},
        {"right-up 4 diagonal", 0, 10, 4, 0, 0, 0, 0, 0, false, 64 * 0.7071067811865476,
         -64 * 0.7071067811865476},
        {"left off the stage", 0, 2, 64, 0, 0, 0, 0, 0, false, 0, 0},
        {"relative 2 blocks and 3 dots", 5, 0, 0, 0, 2, -1, 3, 0, false, 67, -32},
        {"unknown setting", 6, 3, 4, 0, 0, 0, 0, 0, false, 0, 0},
        {"empty target slot", 2, 3, 4, 0, 0, 0, 0, 0, false, 0, 0},
    };
    for (const cWarpCase& c : cases)
    {
        // The block of one row must not stand in the way of the next.
        ClearBlocks();
        cStageChara& chara = Chara(5, 10);
        chara.m_bFlying = 1;
        chara.m_dVY = 3.0;
        // Column 7 is where 64 dots from column 5 end, so the block lies on the landing place
        // itself.
        if (c.m_bBlock)
            PutBlock(7, 10, 1);
        const double dX = chara.m_dX, dY = chara.m_dY;
        cEdCmd cmd = Cmd(CMD_WARP);
        cmd.NewMove();
        cEdMove& move = *cmd.Move();
        move.m_cSetType = static_cast<unsigned char>(c.m_nSet);
        move.m_cDir = static_cast<unsigned char>(c.m_nDir);
        move.m_sDistance = static_cast<short>(c.m_nDistance);
        move.m_sDistanceClone = 0;
        move.m_cTargetType = static_cast<unsigned char>(c.m_nTargetType);
        move.m_sTargetX = static_cast<short>(c.m_nTX);
        move.m_sTargetY = static_cast<short>(c.m_nTY);
        move.m_sTargetDotX = static_cast<short>(c.m_nDotX);
        move.m_sTargetDotY = static_cast<short>(c.m_nDotY);
        cCmdInst inst;
        inst.m_pCmd = &cmd;
        // Both pins start set, so the check below shows that the X pin is released in each row,
        // also when the warp is undone or its setting is unknown.
        chara.m_bPinScreenX = chara.m_bPinScreenY = 1;
        CharaCmdExecTable[CMD_WARP](&chara, &inst);
        EXPECT_DOUBLE_EQ(chara.m_dX, dX + c.m_dDX) << c.m_pszName;
        EXPECT_DOUBLE_EQ(chara.m_dY, dY + c.m_dDY) << c.m_pszName;
        // The right edge is inclusive and must follow the left one, also after an undone move: a
        // box 32 wide at 100 ends at 131.
        EXPECT_DOUBLE_EQ(chara.m_dRight, chara.m_dX + chara.m_nBoxW - 1) << c.m_pszName;
        EXPECT_EQ(chara.m_bPinScreenX, 0) << c.m_pszName;
        EXPECT_DOUBLE_EQ(chara.m_dVY, 3.0) << c.m_pszName << ": a flying character keeps its speed";
    }
}

// Setting 1 starts from the character in slot 0 and adds the distance, here 2 half blocks down,
// which is 32 dots. The walker loses its falling speed of 4, where a flying character keeps its
// speed.
TEST_F(cActionCmd2Test, WarpOfAWalkerEndsItsFallAndTheTargetWarpCentresOnTheTarget)
{
    cStageChara& chara = Chara(5, 10);
    cStageChara& target = Chara(12, 8);
    target.m_bFlying = 1;
    chara.m_Targets.At(0) = &target;
    chara.m_dVY = 4.0;
    cEdCmd cmd = Cmd(CMD_WARP);
    cmd.NewMove();
    cmd.Move()->m_cSetType = 1;
    cmd.Move()->m_cDir = 7; // down
    cmd.Move()->m_sDistance = 2;
    cmd.Move()->m_sDistanceClone = 0;
    ExecWarp(chara, cmd);
    // Centres are those of the graphics, not of the boxes: the graphic's offset leads from the box
    // to the graphic's corner, and half its size to the middle.
    const double dCentreX = chara.m_dX - chara.m_nGraphOfsX + chara.m_nGraphW / 2;
    const double dCentreY = chara.m_dY - chara.m_nGraphOfsY + chara.m_nGraphH / 2;
    EXPECT_DOUBLE_EQ(dCentreX, target.m_dX - target.m_nGraphOfsX + target.m_nGraphW / 2);
    EXPECT_DOUBLE_EQ(dCentreY, target.m_dY - target.m_nGraphOfsY + target.m_nGraphH / 2 + 32);
    EXPECT_DOUBLE_EQ(chara.m_dVY, 0.0);
}

// "入力方向" of a walking character: a diagonal only when the older switch is off, since the warp
// then resolves it as for a flying one.
TEST_F(cActionCmd2Test, WarpByInputDirectionFollowsTheOldSwitch)
{
    // With the switch off, right and up moves about 45.25 dots on both axes; with it on, the
    // walker goes the full 64 to the right and stays at its height.
    for (int bOld = 0; bOld <= 1; ++bOld)
    {
        g_SystemData.m_nCompat720 = bOld;
        cStageChara& chara = Chara(5, 10);
        const double dX = chara.m_dX, dY = chara.m_dY;
        cFlowInst flow;
        flow.m_nInputDir = 7; // right and up
        // Direction 12 takes the input from the flow in the context, so the warp needs one to be
        // set although no flow is running.
        Scene().m_FlowContext.m_pFlow = &flow;
        cEdCmd cmd = Cmd(CMD_WARP);
        cmd.NewMove();
        cmd.Move()->m_cSetType = 0;
        cmd.Move()->m_cDir = 12;
        cmd.Move()->m_sDistance = 4;
        cmd.Move()->m_sDistanceClone = 0;
        ExecWarp(chara, cmd);
        // Must come before the end of the round, when the flow it points to is destroyed.
        Scene().m_FlowContext = cFlowContext();
        const double k = bOld ? 1.0 : 0.7071067811865476;
        EXPECT_DOUBLE_EQ(chara.m_dX, dX + 64 * k) << bOld;
        EXPECT_DOUBLE_EQ(chara.m_dY, dY - (bOld ? 0.0 : 64 * k)) << bOld;
    }
}

// The target is a place on the screen: 3 cells and 4 dots give 100 across, and 2 cells give 64
// down.
TEST_F(cActionCmd2Test, WarpToScreenCoordinatesPinsTheGraphicThere)
{
    // The scroll position has to be set up first, as it is part of the sum that turns a screen
    // place into a stage place.
    SetUpScrollAxes(MapX(0), MapY(0));
    cStageChara& chara = Chara(5, 10);
    chara.m_bFlying = 1;
    cEdCmd cmd = Cmd(CMD_WARP);
    cmd.NewMove();
    cmd.Move()->m_cSetType = 5;
    cmd.Move()->m_cTargetType = 2;
    cmd.Move()->m_sTargetX = 3;
    cmd.Move()->m_sTargetDotX = 4;
    cmd.Move()->m_sTargetY = 2;
    cmd.Move()->m_sTargetDotY = 0;
    ExecWarp(chara, cmd);
    // Taking off the graphic's offset and the scroll position gives the graphic's place on the
    // screen, which is what the command names.
    EXPECT_DOUBLE_EQ(chara.m_dX - chara.m_nGraphOfsX - Scene().m_ScrollX.m_dPos, 100.0);
    EXPECT_DOUBLE_EQ(chara.m_dY - chara.m_nGraphOfsY - Scene().m_ScrollY.m_dPos, 64.0);
    EXPECT_EQ(chara.m_bPinScreenX, 1);
    EXPECT_EQ(chara.m_bPinScreenY, 1);
    // The pin holds the corner of the refreshed screen rectangle, so that rectangle must already
    // show the new place when the pin is stored.
    EXPECT_EQ(chara.m_nPinScreenX, chara.m_rcScreen.left);
    EXPECT_EQ(chara.m_nPinScreenY, chara.m_rcScreen.top);
}

TEST_F(cActionCmd2Test, WarpToAnAbsoluteCellAddsTheDotsAsStored)
{
    cStageChara& chara = Chara(5, 10);
    chara.m_bRight = 1;
    // A character of the same size put on the cell by the cell placement itself.
    cStageChara& ref = Chara(1, 1);
    // The cell placement brings in whatever the character's size adds to a cell's corner, so the
    // test need not repeat that sum.
    ref.SetBlockPos(20, 12);
    cEdCmd cmd = Cmd(CMD_WARP);
    cmd.NewMove();
    cmd.Move()->m_cSetType = 5;
    cmd.Move()->m_cTargetType = 1;
    cmd.Move()->m_sTargetX = 20;
    cmd.Move()->m_sTargetY = 12;
    cmd.Move()->m_sTargetDotX = 5;
    // Facing right with this flag set, the 5 dots are still added as +5 and not mirrored to -5.
    cmd.Move()->m_bFlipX = 1;
    // The item table starts at character type 15 and holds the body directly; it takes the record
    // without an instance, so no counter is involved.
    EXPECT_EQ(ItemCmdExecTable[CMD_WARP - 15], &ExecWarp);
    ItemCmdExecTable[CMD_WARP - 15](chara, cmd);
    EXPECT_DOUBLE_EQ(chara.m_dX, ref.m_dX + 5);
    EXPECT_DOUBLE_EQ(chara.m_dY, ref.m_dY);
}

// The parameters are the kind (0 for characters of a faction), the faction and the range, where 0
// reaches those on screen and 1 the whole stage.
TEST_F(cActionCmd2Test, VanishOfAFactionKillsOnlyThoseInRange)
{
    cStageChara& self = Chara(5, 10, 1);
    cStageChara& near = Chara(8, 10, 2);
    cStageChara& far = Chara(30, 10, 2);
    // The flag alone decides the range here; no draw or scroll works it out again before the
    // command runs.
    far.m_bOnScreen = 0;
    cStageChara& other = Chara(9, 10, 3);
    cPlayerChara& hero = AddPlayer({.m_nColumn = 10, .m_nRow = 10, .m_nFaction = 2, .m_nControl = 0});
    hero.m_nHP = 5;
    hero.m_bActive = 1;
    hero.m_bOnScreen = 1;
    cEdCmd cmd = Cmd(CMD_VANISH, {0, 2, 0});
    cCmdInst inst;
    inst.m_pCmd = &cmd;
    CharaCmdExecTable[CMD_VANISH](&self, &inst);
    EXPECT_EQ(near.m_bVanish, 1);
    EXPECT_EQ(far.m_bVanish, 0);
    EXPECT_EQ(other.m_bVanish, 0);
    EXPECT_EQ(hero.m_nHP, 0) << "a player loses its HP";
    EXPECT_EQ(hero.m_bVanish, 0);
    // Raised because others than the executing character were hit; the later HP check has to find
    // them.
    EXPECT_EQ(Scene().m_bCheckHp, 1);
    cmd.m_vnParam.At(2) = 1; // the whole stage
    ExecVanish(self, cmd);
    EXPECT_EQ(far.m_bVanish, 1);

    // The executing character killing its own faction: no HP check for itself alone.
    Scene().m_bCheckHp = 0;
    // Faction 1 holds just the executing character, so it marks itself and the check flag stays
    // down.
    cEdCmd own = Cmd(CMD_VANISH, {0, 1, 1});
    ExecVanish(self, own);
    EXPECT_EQ(self.m_bVanish, 1);
    EXPECT_EQ(Scene().m_bCheckHp, 0);
    // A faction outside the eight lists does nothing.
    cEdCmd bad = Cmd(CMD_VANISH, {0, 99, 1});
    // No expectation follows: the call just has to return without reaching past the lists.
    ExecVanish(self, bad);
}

// Inside the contact step a shot is marked as spent and stays in its list, since the step may
// still be walking it. Outside, it is removed together with its faction entry and its owner's
// link.
TEST_F(cActionCmd2Test, VanishOfShotsMarksThemDuringContacts)
{
    cStageChara& self = Chara(5, 10, 1);
    cStageChara& enemy = Chara(8, 10, 2);
    cShotObj& a = ChildShot(enemy);
    ChildShot(enemy, false);
    cEdCmd cmd = Cmd(CMD_VANISH, {1, 2, 0});
    Scene().m_bInContacts = 1;
    ExecVanish(self, cmd);
    EXPECT_EQ(Scene().m_Shots.size(), 2u);
    EXPECT_EQ(a.m_bSpent, 1);
    EXPECT_EQ(Scene().m_Shots.back().m_bSpent, 0) << "off screen";
    Scene().m_bInContacts = 0;
    // The wider range now takes the shot off screen too, and the one already marked goes with it.
    cmd.m_vnParam.At(2) = 1;
    ExecVanish(self, cmd);
    EXPECT_TRUE(Scene().m_Shots.empty());
    EXPECT_TRUE(Scene().m_FactionShots.At(2).empty());
    EXPECT_TRUE(enemy.m_ShotLinks.empty());
}

// A chain of three characters with one shot each shows how far the kinds reach: 2 takes the
// descendants, 3 the character's own shots, 4 both with the descendants' shots, and 5 the same as
// 4 but for the own shots.
TEST_F(cActionCmd2Test, VanishOfDescendantsByKind)
{
    struct Case
    {
        int m_nKind;
        bool m_bChildGone, m_bGrandGone, m_bOwnShotGone, m_bChildShotGone, m_bGrandShotGone;
    };
    const Case cases[] = {
        {2, true, true, false, false, false},
        {3, false, false, true, false, false},
        {4, true, true, true, true, true},
        {5, true, true, false, true, true},
    };
    for (const Case& c : cases)
    {
        // The rounds share the scene, so shots that the previous kind spared have to go first.
        Scene().m_Shots.clear();
        for (auto& list : Scene().m_FactionShots)
            list.clear();
        cStageChara& self = Chara(5, 10);
        cStageChara& child = Chara(6, 10);
        cStageChara& grand = Chara(7, 10);
        Summoned(self, child);
        Summoned(child, grand);
        cShotObj* pOwn = &ChildShot(self);
        cShotObj* pChild = &ChildShot(child);
        cShotObj* pGrand = &ChildShot(grand);
        // Compares addresses and never reads through the pointer, as the shot may already have
        // been removed.
        auto Present = [&](cShotObj* p)
        {
            for (cShotObj& shot : Scene().m_Shots)
                if (&shot == p)
                    return true;
            return false;
        };
        cEdCmd cmd = Cmd(CMD_VANISH, {c.m_nKind, 0, 0});
        ItemCmdExecTable[CMD_VANISH - 15](self, cmd);
        EXPECT_EQ(child.m_bVanish == 1, c.m_bChildGone) << c.m_nKind;
        EXPECT_EQ(grand.m_bVanish == 1, c.m_bGrandGone) << c.m_nKind;
        // The character at the head of the chain survives in all four kinds.
        EXPECT_EQ(self.m_bVanish, 0) << c.m_nKind;
        EXPECT_EQ(!Present(pOwn), c.m_bOwnShotGone) << c.m_nKind;
        EXPECT_EQ(!Present(pChild), c.m_bChildShotGone) << c.m_nKind;
        EXPECT_EQ(!Present(pGrand), c.m_bGrandShotGone) << c.m_nKind;
        // The next round clears the shot list directly, which would leave these links pointing at
        // shots that no longer exist.
        self.m_ShotLinks.clear();
        child.m_ShotLinks.clear();
        grand.m_ShotLinks.clear();
    }
}

// The owner's link must survive as long as the marked shot does: the shot is still in the list,
// and both are left for removal after the contacts.
TEST_F(cActionCmd2Test, VanishChildShotsDuringContactsKeepsThePairs)
{
    cStageChara& self = Chara(5, 10);
    cShotObj& shot = ChildShot(self);
    Scene().m_bInContacts = 1;
    VanishChildShots(self);
    Scene().m_bInContacts = 0;
    EXPECT_EQ(shot.m_bSpent, 1);
    EXPECT_EQ(self.m_ShotLinks.Count(), 1);
    EXPECT_EQ(Scene().m_Shots.size(), 1u);
}

// Each of the two is the other's child. The call has to end, and here the starting character is
// marked as well, because it is reached again through its own child.
TEST_F(cActionCmd2Test, VanishDescendantsStopsOnASummonLoop)
{
    cStageChara& a = Chara(5, 10);
    cStageChara& b = Chara(6, 10);
    Summoned(a, b);
    Summoned(b, a);
    VanishDescendants(a, 0);
    EXPECT_EQ(a.m_bVanish, 1);
    EXPECT_EQ(b.m_bVanish, 1);
}

} // namespace
