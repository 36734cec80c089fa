// The runtime objects: the flight mapping, what the copies take over, the links a destroyed
// character leaves behind, the scale change and the centring snaps.
#include "game/play/tests/support/play_fixture.h"

#include "game/files/globals.h"
#include "game/play/fixed_vector.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

using playtest::cCharaSpec;
using playtest::cPlaySceneTest;

// Each row runs on a fresh object, so no row can pass on what the one before it left behind.
TEST(FlightMapping, SetsFlyingAndBlockModeTogether)
{
    struct
    {
        int nFlight;
        int bFlying;
        int nBlockMode;
    } const aCases[] = {
        {0, 0, 1},
        {1, 1, 0},
        {2, 1, 1},
        {3, 1, 2},
        // Any other value leaves both as they were.
        {4, 7, 9},
        {-1, 7, 9},
        {255, 7, 9},
    };
    for (const auto& c : aCases)
    {
        cGameObj obj;
        // The seeds 7 and 9 are values no mapped row yields, so a member that ApplyFlight leaves
        // alone can be told from one it writes. For 4 both seeds must survive, while for 3 they
        // become 1 and 2.
        obj.m_bFlying = 7;
        obj.m_byBlockMode = 9;
        obj.ApplyFlight(c.nFlight);
        EXPECT_EQ(obj.m_bFlying, c.bFlying) << c.nFlight;
        EXPECT_EQ(obj.m_byBlockMode, c.nBlockMode) << c.nFlight;
    }
}

TEST(GameObj, ConstructionAndInitObject)
{
    cGameObj obj;
    EXPECT_EQ(obj.m_nLife, INT_MAX);
    EXPECT_EQ(obj.m_bActive, 0);
    EXPECT_EQ(obj.m_dX, 0.0);
    EXPECT_EQ(obj.m_Anime.Current(), 0);

    // The first number of an animation's first row is what Current() reports at the start: 8 for
    // animation 1, where animation 0 would give 5.
    const AnimFrameTriple aFrames0[] = {{5, 2, 0}, {-2, 0, 0}};
    const AnimFrameTriple aFrames1[] = {{8, 1, 0}, {-1, 0, 0}};
    const AnimFrameTriple* const apTable[] = {aFrames0, aFrames1, nullptr};
    // These members are moved off their initial values first. Otherwise the checks after
    // InitObject would also pass if it reset nothing and the constructor's values were still
    // there.
    obj.m_dVX = obj.m_dVY = obj.m_dInertiaX = obj.m_dInertiaY = 3.0;
    obj.m_bActive = obj.m_bOnScreen = 1;
    obj.m_nLife = 5;
    obj.InitObject(17, 1, 0, 3, 42, apTable, 1, 4, 2, 24, 30, 32, 32, 1, 3, 2);
    EXPECT_EQ(obj.m_nId, 17);
    EXPECT_EQ(obj.m_nFaction, 3);
    EXPECT_EQ(obj.m_nGraphic, 42);
    EXPECT_EQ(obj.m_nLife, INT_MAX);
    EXPECT_EQ(obj.m_Anime.GetAnimation(), 1);
    EXPECT_EQ(obj.m_Anime.Current(), 8);
    EXPECT_EQ(obj.m_nGraphOfsX, 4);
    EXPECT_EQ(obj.m_nBaseGraphOfsY, 2);
    EXPECT_EQ(obj.m_nBoxW, 24);
    EXPECT_EQ(obj.m_nBaseBoxH, 30);
    EXPECT_EQ(obj.m_sClone, 2);
    EXPECT_EQ(obj.m_bRight, 1);
    // One sum covers four members: each was 3.0, so a single one left unreset would already make
    // it 3.
    EXPECT_EQ(obj.m_dVX + obj.m_dVY + obj.m_dInertiaX + obj.m_dInertiaY, 0.0);
    EXPECT_EQ(obj.m_bActive, 0);
    EXPECT_EQ(obj.m_bOnScreen, 0);
    // Flying 1 with block mode 2 is the pair that ApplyFlight gives for 3, so InitObject has to
    // set the two together as well.
    EXPECT_EQ(obj.m_bFlying, 1);
    EXPECT_EQ(obj.m_byBlockMode, 2);
}

// Fill prepares the source character for both copy tests. A member added to the copied set needs a
// value here that differs from its initial one, or a copy that forgets it goes unnoticed.
class cObjectModelTest : public cPlaySceneTest
{
protected:
    // A character whose every copied member holds a value of its own.
    void Fill(cStageChara& c)
    {
        PlaceOnCell(c, cCharaSpec{5, 10});
        c.m_nGraphicKind = 4;
        c.m_bScrollSync = 1;
        c.m_dInertiaX = 1.25;
        c.m_dFriction = 0.5;
        c.m_bReportToOwner = 1;
        c.m_byReportKey = 7;
        c.m_Entry.m_nHp = 50;
        c.m_Entry.m_vFlow.resize(2);
        // The entry's records and the running instances are sized alike: flow 1 has three commands
        // on both sides, so the instance's command 2 has a record to point to.
        c.m_Entry.m_vFlow[1].m_vCmd.resize(3);
        c.m_Entry.m_vFlow[1].m_vKeyCond.resize(1);
        c.m_Flows.resize(2);
        c.m_Flows[1].m_vCmds.resize(3);
        c.m_Flows[1].m_nUid = 9;
        c.m_nNextFlowId = 2;
        // This has to come after the resizes above, since the instances hold pointers into the
        // entry's vectors and a later resize could move the records they point to.
        c.RelinkFlows();
        c.m_GroupBusy.At(3) = 1;
        c.m_dForceVX = -2.5;
        c.m_nLastBlockSide = 1;
        c.m_bJumping = 1;
        c.m_nHP = 44;
        c.m_HPShow.m_dLoss = 3.5;
        c.m_Vars.At(8) = -6;
        c.m_ImmuneFrom.push_back({12, 30});
        c.m_Overlays.emplace_back();
        c.m_Overlays.back().m_nKey = 9;
        c.m_Effect.m_sNo = 3;
        c.m_nSightDots = 160;
        c.m_BodyBox.m_nW = 20;
        c.m_ShotBox.m_dLeft = 11.0;
        // This member and the next two are set so that the copy tests can see who takes them over:
        // AssignAll takes none of the three, copy construction takes the last two.
        c.m_bMoveByCmd = 1;
        c.m_nActWord = 1;
        c.m_bActs = 1;
        c.HeldItem().m_bPresent = 1;
        c.HeldItem().m_nGraphic = 33;
        c.HeldItem().m_Item.m_sGraphic = 33;
        c.m_nSignCount = 70;
    }
};

// The destination is a plain cChara while the source is a cStageChara, so only what the two kinds
// share can be carried over.
TEST_F(cObjectModelTest, AssignAllCopiesTheCharacterButNotItsRunAndActivityWords)
{
    cStageChara src;
    Fill(src);
    cChara dst;
    // Set by hand so that the check for 0 below does not lean on what the constructor leaves here.
    dst.m_bMoveByCmd = 0;
    dst.AssignAll(src);

    EXPECT_EQ(dst.m_nId, src.m_nId);
    EXPECT_EQ(dst.m_dX, src.m_dX);
    EXPECT_EQ(dst.m_nCellR, src.m_nCellR);
    EXPECT_EQ(dst.m_nGraphicKind, 4);
    EXPECT_EQ(dst.m_bScrollSync, 1);
    EXPECT_EQ(dst.m_dInertiaX, 1.25);
    EXPECT_EQ(dst.m_dFriction, 0.5);
    EXPECT_EQ(dst.m_byReportKey, 7);
    EXPECT_EQ(dst.m_Entry.m_nHp, 50);
    EXPECT_EQ(dst.m_nNextFlowId, 2);
    EXPECT_EQ(dst.m_GroupBusy.At(3), 1);
    EXPECT_EQ(dst.m_dForceVX, -2.5);
    EXPECT_EQ(dst.m_nLastBlockSide, 1);
    EXPECT_EQ(dst.m_bJumping, 1);
    EXPECT_EQ(dst.m_nHP, 44);
    EXPECT_EQ(dst.m_HPShow.m_dLoss, 3.5);
    EXPECT_EQ(dst.m_Vars.At(8), -6);
    ASSERT_EQ(dst.m_ImmuneFrom.size(), 1u);
    EXPECT_EQ(dst.m_ImmuneFrom.front().m_nAttackerId, 12);
    ASSERT_EQ(dst.m_Overlays.size(), 1u);
    EXPECT_EQ(dst.m_Overlays.front().m_nKey, 9);
    EXPECT_EQ(dst.m_Effect.m_sNo, 3);
    EXPECT_EQ(dst.m_nSightDots, 160);
    EXPECT_EQ(dst.m_BodyBox.m_nW, 20);
    EXPECT_EQ(dst.m_ShotBox.m_dLeft, 11.0);
    // Not copied: cleared by every run, and the words of the character's own kind.
    EXPECT_EQ(dst.m_bMoveByCmd, 0);
    EXPECT_EQ(dst.m_nActWord, 0);
    EXPECT_EQ(dst.m_bActs, 0);

    // The flow instances are the copy's: bound to its own records, not to the source's.
    ASSERT_EQ(dst.m_Flows.Count(), 2);
    EXPECT_EQ(dst.m_Flows[1].m_nUid, 9);
    EXPECT_EQ(dst.m_Flows[1].m_nIndex, 1);
    // Addresses are compared, not contents: a pointer taken over as it stands would aim into
    // src.m_Entry, whose records hold equal values, and would dangle once the source is gone.
    EXPECT_EQ(dst.m_Flows[1].m_pFlow, &dst.m_Entry.m_vFlow[1]);
    EXPECT_EQ(dst.m_Flows[1].m_vCmds[2].m_pCmd, &dst.m_Entry.m_vFlow[1].m_vCmd[2]);
    ASSERT_EQ(dst.m_Flows[1].m_vKeyConds.Count(), 1);
    EXPECT_EQ(dst.m_Flows[1].m_vKeyConds[0], &dst.m_Entry.m_vFlow[1].m_vKeyCond[0]);
}

TEST_F(cObjectModelTest, CopyConstructionsTakeTheKindsOwnMembers)
{
    cStageChara src;
    Fill(src);
    // Unlike AssignAll, the copy constructor also brings the stage character's own words and its
    // held item. The per-run m_bMoveByCmd still starts at 0, although the source has 1.
    cStageChara copy(src);
    EXPECT_EQ(copy.m_nActWord, 1);
    EXPECT_EQ(copy.m_bActs, 1);
    EXPECT_EQ(copy.m_bMoveByCmd, 0);
    EXPECT_EQ(copy.HeldItem().m_bPresent, 1);
    EXPECT_EQ(copy.HeldItem().m_nGraphic, 33);
    EXPECT_EQ(copy.HeldItem().m_Item.m_sGraphic, 33);
    EXPECT_EQ(copy.m_nSignCount, 70);
    EXPECT_EQ(copy.m_nHP, 44);

    cPlayerChara player;
    PlaceOnCell(player, cCharaSpec{2, 10});
    player.m_pInput = &g_Inputs.At(0);
    player.m_nJumpHold = 5;
    player.m_bJumpArmed = 1;
    player.m_dWalkAccel = 2.0;
    player.m_Touched.insert(31);
    player.m_ItemBox.m_nH = 14;
    player.m_BoxMarks.resize(4);
    player.m_BoxMarks[2].m_nColour = 99;
    player.m_FlowChanges.resize(1);
    player.m_ItemArrange.push_back(cVector<int32_t>{1, 2});
    player.m_bMoveByCmd = 1;
    const cPlayerChara playerCopy(player);
    // The pointer itself is copied, so the copy and the original read the same entry of the
    // controls.
    EXPECT_EQ(playerCopy.m_pInput, &g_Inputs.At(0));
    EXPECT_EQ(playerCopy.m_nJumpHold, 5);
    EXPECT_EQ(playerCopy.m_bJumpArmed, 1);
    EXPECT_EQ(playerCopy.m_dWalkAccel, 2.0);
    EXPECT_EQ(playerCopy.m_Touched, std::unordered_set<int32_t>{31});
    EXPECT_EQ(playerCopy.m_ItemBox.m_nH, 14);
    EXPECT_EQ(playerCopy.m_BoxMarks[2].m_nColour, 99);
    EXPECT_EQ(playerCopy.m_FlowChanges.size(), 1u);
    EXPECT_EQ(playerCopy.m_ItemArrange.front(), (cVector<int32_t>{1, 2}));
    EXPECT_EQ(playerCopy.m_bMoveByCmd, 0);
    EXPECT_EQ(playerCopy.m_dX, player.m_dX);
}

TEST_F(cObjectModelTest, HeldItemOfEachKind)
{
    cPlayerChara player;
    cChara chara;
    cStageChara stage;
    EXPECT_EQ(player.GetHeldItem(), nullptr);
    EXPECT_EQ(chara.GetHeldItem(), nullptr);
    // The member itself, even while the character carries nothing.
    EXPECT_EQ(stage.HeldItem().m_bPresent, 0);
    EXPECT_EQ(stage.GetHeldItem(), &stage.HeldItem());
    // Asked through a reference to the base, the character must still answer by its real kind; a
    // plain cChara would give null here.
    cChara& asChara = stage;
    EXPECT_EQ(asChara.GetHeldItem(), &stage.HeldItem());
}

// Links as the target command and the summons make them: both sides.
void LinkTarget(cChara& holder, int nSlot, cChara& target)
{
    // The back link names the holder and the slot, so that a target that goes away can find the
    // exact pointer to clear. Setting one side without the other would leave that pointer
    // dangling.
    holder.m_Targets.At(nSlot) = &target;
    target.m_BackLinks.push_back({&holder, nSlot});
}

void LinkOwner(cChara& summoned, cChara& owner)
{
    // The owner pointer is not one of the numbered target slots, so the back link carries
    // kLinkOwner in place of a slot number.
    summoned.m_pOwner = &owner;
    owner.m_BackLinks.push_back({&summoned, kLinkOwner});
}

// The one character that goes is linked in every direction: held by others, holding another,
// summoned and summoner. Each survivor must lose its links to it and keep the rest.
TEST_F(cObjectModelTest, DestroyedCharacterLeavesEveryLinkListOfTheOthers)
{
    cPlayerChara& hero = AddPlayer(cCharaSpec{1, 10});
    cStageChara& x = AddStageChara(cCharaSpec{3, 10});
    cStageChara& y = AddStageChara(cCharaSpec{4, 10});
    cStageChara& gone = AddStageChara(cCharaSpec{5, 10});
    cStageChara& t = AddStageChara(cCharaSpec{6, 10});

    LinkTarget(x, 1, gone);    // x holds gone as its target 2
    LinkTarget(hero, 0, gone); // the player as its target 1
    LinkOwner(y, gone);        // gone summoned y
    LinkTarget(gone, 3, t);    // gone holds t as its target 4
    // The same target sits in two slots, so t gets two back links from gone, and dropping just the
    // first one found would not be enough.
    LinkTarget(gone, 0, t);    //   and as its target 1
    LinkOwner(gone, hero);     // gone was summoned by the player
    LinkTarget(x, 2, t);       // a link between others stays
    // An entry with a null pointer, which the character's end has to get past.
    gone.m_ShotLinks.push_back({nullptr, 4});

    for (auto& scene : Scene().m_FactionCharas)
        scene.remove(&gone);
    // Removing the list element destroys the character, and nothing here calls Unlink, so the
    // clearing checked below is the destructor's work. The references to the other characters stay
    // valid, as list elements do not move.
    g_StageCharas.remove_if([&](const cStageChara& c) { return &c == &gone; });

    EXPECT_EQ(x.m_Targets.At(1), nullptr);
    EXPECT_EQ(hero.m_Targets.At(0), nullptr);
    EXPECT_EQ(y.m_pOwner, nullptr);
    EXPECT_TRUE(hero.m_BackLinks.empty());
    // Three back links stood here: gone with slot 3, gone with slot 0 and x with slot 2. Only the
    // last may remain.
    ASSERT_EQ(t.m_BackLinks.size(), 1u);
    EXPECT_EQ(t.m_BackLinks[0].m_pChara, &x);
    EXPECT_EQ(x.m_Targets.At(2), &t);
}

TEST_F(cObjectModelTest, UnlinkedCharacterIsDestroyedWithoutFurtherEffect)
{
    cStageChara& x = AddStageChara(cCharaSpec{3, 10});
    cStageChara& gone = AddStageChara(cCharaSpec{5, 10});
    LinkTarget(x, 1, gone);
    // Unlink clears both sides, the holder's slot and the character's own back links. Were the
    // back links kept, a later call would clear the same slot again.
    gone.Unlink();
    EXPECT_EQ(x.m_Targets.At(1), nullptr);
    EXPECT_TRUE(gone.m_BackLinks.empty());
    // x aims at another character again; gone's end must not touch it.
    cStageChara& other = AddStageChara(cCharaSpec{7, 10});
    // The slot is deliberately the one that gone occupied: a stale back link to x and slot 1 would
    // now wipe out the new target.
    LinkTarget(x, 1, other);
    gone.Unlink();
    g_StageCharas.remove_if([&](const cStageChara& c) { return &c == &gone; });
    EXPECT_EQ(x.m_Targets.At(1), &other);
    EXPECT_EQ(other.m_BackLinks.size(), 1u);
}

// Records the order in which the scale change calls the character's slots.
class cScaleProbe : public cChara
{
public:
    void Reanchor(int nNew, int nOld) override
    {
        // Both scales go into one number, so a change from 1 to 2 is recorded as 201. ScaleBoxes
        // records the bare scale, which keeps the two calls apart in the list.
        m_Calls.push_back(100 * nNew + nOld);
        m_dYAtReanchor = m_dY;
        m_nBoxWAtReanchor = m_nBoxW;
    }
    void ScaleBoxes(int nScale) override { m_Calls.push_back(nScale); }
    std::vector<int> m_Calls;
    double m_dYAtReanchor = 0.0;
    int m_nBoxWAtReanchor = 0;
};

TEST_F(cObjectModelTest, SetScaleGrowsAboutTheBoxCentreThenReanchorsAndScalesTheBoxes)
{
    cScaleProbe c;
    PlaceOnCell(c, cCharaSpec{10, 10, 24, 30});
    const double dX = c.m_dX, dY = c.m_dY;

    // With equal scales the call changes nothing and reaches neither slot.
    c.SetScale(3, 3);
    EXPECT_TRUE(c.m_Calls.empty());
    EXPECT_EQ(c.m_dX, dX);
    EXPECT_EQ(c.m_nBoxW, 24);

    c.SetScale(2, 1);
    EXPECT_EQ(c.m_nBoxW, 48);
    EXPECT_EQ(c.m_nBoxH, 60);
    EXPECT_EQ(c.m_nGraphW, 64);
    EXPECT_EQ(c.m_nGraphH, 64);
    EXPECT_EQ(c.m_nGraphOfsX, 8);
    EXPECT_EQ(c.m_nGraphOfsY, 4);
    // The box widens from 24 to 48, and half of the 24 gained goes to the left, hence 12. The
    // right edge is inclusive, so it lies 47 past the left one.
    EXPECT_EQ(c.m_dX, dX - 12);
    // The right edge and cells follow the clamp to the map.
    EXPECT_EQ(c.m_dRight, c.m_dX + 47);
    // The feet are the character's own slot's: it sees the new sizes and the old height; the contact
    // boxes follow last.
    EXPECT_EQ(c.m_dYAtReanchor, dY);
    EXPECT_EQ(c.m_nBoxWAtReanchor, 48);
    // Reanchor comes first with 201, then ScaleBoxes with 2; swapping the two would fail here.
    EXPECT_EQ(c.m_Calls, (std::vector<int>{201, 2}));
}

TEST_F(cObjectModelTest, SetScaleKeepsAGrowingCharacterInsideTheMap)
{
    cChara c;
    PlaceOnCell(c, cCharaSpec{-10, 10, 24, 30});
    // Growing from 24 to 96 moves the left edge by 36, so from anywhere below 12 it would end up
    // negative and the clamp must act.
    ASSERT_LT(c.m_dX, 12.0);
    c.SetScale(4, 1);
    EXPECT_EQ(c.m_dX, 0.0);
    EXPECT_EQ(c.m_nCellL, 0);
}

TEST_F(cObjectModelTest, CentringUsesTheLastScreenRectangle)
{
    cChara c;
    PlaceOnCell(c, cCharaSpec{10, 10});
    const LONG nLeft = c.m_rcScreen.left;
    const LONG nTop = c.m_rcScreen.top;
    // Moved since the rectangle was made: the snap still measures from the old rectangle.
    c.m_dX += 40.0;
    const double dX = c.m_dX, dY = c.m_dY;
    // The rectangle is 32 wide, so its centre is left + 16 and the target lies 5 beyond it. The 5
    // is added to the moved position; measured from a refreshed rectangle the step would be 5 - 40
    // = -35.
    c.SetCentreX(nLeft + 16 + 5);
    EXPECT_EQ(c.m_dX, dX + 5);
    c.SetCentreY(nTop + 16 - 7);
    EXPECT_EQ(c.m_dY, dY - 7);

    cCmdInst cmd;
    cmd.m_dVx = 1.5;
    cmd.m_dVy = -2.0;
    cmd.m_dSpeed = 3.0;
    // The rectangle is refreshed so that the target below is exactly the centre. The snap then has
    // no distance to cover, and what is checked is that it stops the command's velocity but keeps
    // its speed.
    c.UpdateCharaScreenRect();
    c.SetCentreEnd(c.m_rcScreen.left + 16, c.m_rcScreen.top + 16, &cmd);
    EXPECT_EQ(cmd.m_dVx, 0.0);
    EXPECT_EQ(cmd.m_dVy, 0.0);
    EXPECT_EQ(cmd.m_dSpeed, 3.0);
}

// The character's fixed lists answer every index as the vector they replaced: the element, or the
// report of a bad index with element 0 standing in.
TEST_F(cObjectModelTest, FixedListsAnswerEveryIndexAsTheVectorDid)
{
    cFixedVector<int32_t, 4> fixed;
    cVector<int32_t> vector(4, 0);
    // Element 0 holds 10, a value no other element has, so an answer that falls back to it for a
    // bad index can be recognised.
    for (int i = 0; i < 4; ++i)
        fixed.At(i) = vector.At(i) = 10 + i;
    EXPECT_EQ(fixed.Count(), vector.Count());
    EXPECT_EQ(fixed.size(), vector.size());
    // The first and last valid index, the ones just outside them, one far beyond and the lowest
    // int there is.
    for (const int nIndex : {0, 3, -1, 4, 100, INT_MIN})
    {
        std::vector<std::string> fixedLines, vectorLines;
        int32_t nFixed = 0, nVector = 0;
        {
            // Each read has a capture of its own, so the reports of the two containers can be
            // compared line by line without mixing.
            cLogCapture logs;
            nFixed = fixed.At(nIndex);
            fixedLines = cLogCapture::ReportLines();
        }
        {
            cLogCapture logs;
            nVector = vector.At(nIndex);
            vectorLines = cLogCapture::ReportLines();
        }
        EXPECT_EQ(nFixed, nVector) << nIndex;
        EXPECT_EQ(fixedLines, vectorLines) << nIndex;
    }
    fixed.Fill(7);
    for (const int32_t n : fixed)
        EXPECT_EQ(n, 7);
    cFixedVector<int32_t, 4> copy;
    copy.Assign(fixed);
    EXPECT_EQ(copy, fixed);
}

} // namespace
