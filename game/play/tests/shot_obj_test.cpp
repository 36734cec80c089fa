// The shot object: its set-up from the firer and the command's record (damage box, scale, range,
// lifetime, acceleration, facing, clamping, swords), and the links between shots and characters
// through the scene's lists: registered once on the stored copy, removed with the shot, cleared
// when a character goes.
#include "game/play/shot_obj.h"

#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/flow_inst.h"
#include "game/play/motion.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/command.h"
#include "project/database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <type_traits>
#include <vector>

namespace
{

class ShotObjTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        m_SavedSwords = g_Database.m_vSwordType;
        // The two boxes differ from each other and in width and height, so a mix-up of side or
        // axis shows. In a 16-dot cell the player's 10 x 6 box is offset by (3, 5) and the
        // enemies' 4 x 12 box by (6, 2).
        g_LoadedStage.m_nHeroShotCharaBox[0] = 10;
        g_LoadedStage.m_nHeroShotCharaBox[1] = 6;
        g_LoadedStage.m_nEnemyShotCharaBox[0] = 4;
        g_LoadedStage.m_nEnemyShotCharaBox[1] = 12;
        m_Cmd.m_cType = kCmdShot;
        m_Inst.m_pCmd = &m_Cmd;
    }
    void TearDown() override
    {
        g_Database.m_vSwordType = m_SavedSwords;
        cPlaySceneTest::TearDown();
    }

    // Velocity and speed are passed separately and nothing here ties them together; the caller
    // keeps them in step, for example (3, 4) with speed 5.
    static cShotSpawn Spawn(int nX, int nY, double dVX, double dVY, double dSpeed)
    {
        cShotSpawn spawn;
        spawn.m_nX = nX;
        spawn.m_nY = nY;
        spawn.m_dVX = dVX;
        spawn.m_dVY = dVY;
        spawn.m_dSpeed = dSpeed;
        return spawn;
    }

    // Defaults to faction 1, so a target in a test is given another one to stand on the other
    // side.
    cStageChara& Enemy(int nColumn, int nFaction = 1)
    {
        playtest::cCharaSpec spec;
        spec.m_nColumn = nColumn;
        spec.m_nRow = 5;
        spec.m_nFaction = nFaction;
        return AddStageChara(spec);
    }

    cVector<cEdSwordType> m_SavedSwords;
    cEdCmd m_Cmd;
    cCmdInst m_Inst;
};

// Flattens the links to pairs that can be compared as a whole, in list order. Kind 4 is the link
// from a shot's owner and kind 0 the one from its target.
std::vector<std::pair<cShotObj*, int>> Links(const cChara& chara)
{
    std::vector<std::pair<cShotObj*, int>> v;
    for (const cShotLink& link : chara.m_ShotLinks)
        v.emplace_back(link.m_pShot, link.m_nKind);
    return v;
}

TEST_F(ShotObjTest, LinksAreRegisteredOnceOnTheStoredShotAndLeaveWithIt)
{
    cStageChara& firer = Enemy(3);
    cStageChara& target = Enemy(12, 2);
    firer.m_Targets.At(1) = &target;
    target.m_BackLinks.push_back(cCharaLink{&firer, 1});
    // Starting from 7 shows that numbers are taken from the scene's counter, which moves on by one
    // for each shot.
    Scene().m_nNextShotNo = 7;

    cEdShot homing;
    homing.m_cMoveType = 6; // "ターゲットへ誘導"
    homing.m_cMoveTarget = 1;
    // Off, the record's own faction 3 is used instead of the firer's 1, which decides the faction
    // list that the shots are filed in.
    homing.m_bUserFaction = 0;
    homing.m_cFaction = 3;
    cEdShot straight = homing;
    straight.m_cMoveType = 0;
    cShotSpawn spawn = Spawn(500, 400, 3.0, 0.0, 3.0);
    SpawnShot(&Scene().m_Shots, spawn, firer, &m_Inst, homing);
    SpawnShot(&Scene().m_Shots, spawn, firer, &m_Inst, straight);
    ASSERT_EQ(Scene().m_Shots.size(), 2u);
    // The links hold addresses, so they must point at the shots stored in the list and not at an
    // object used while spawning.
    cShotObj& first = Scene().m_Shots.front();
    cShotObj& second = Scene().m_Shots.back();
    EXPECT_EQ(first.m_nId, 7);
    EXPECT_EQ(second.m_nId, 8);
    EXPECT_EQ(Scene().m_nNextShotNo, 9);
    EXPECT_EQ(first.m_pTarget, &target);
    EXPECT_EQ(second.m_pTarget, nullptr); // only the target modes keep it
    EXPECT_EQ(first.m_pOwner, &firer);
    using L = std::vector<std::pair<cShotObj*, int>>;
    EXPECT_EQ(Links(firer), (L{{&first, 4}, {&second, 4}}));
    EXPECT_EQ(Links(target), (L{{&first, 0}}));
    // The faction list holds pointers to the stored shots in spawning order, beside the list that
    // owns them.
    EXPECT_EQ(Scene().m_FactionShots.At(3), (cList<cShotObj*>{&first, &second}));

    // Registering again adds nothing; a copy holds the pointers but is not registered.
    RegisterShotLinks(first);
    {
        // Has its own scope so that it is destroyed before the lists are checked again: the end of
        // a copy must not take away the links of the stored shot.
        cShotObj copy(first);
        EXPECT_EQ(copy.m_pTarget, &target);
        EXPECT_EQ(copy.m_pOwner, &firer);
        EXPECT_FALSE(HasShotLink(firer.m_ShotLinks, cShotLink{&copy, 4}));
    }
    EXPECT_EQ(Links(firer), (L{{&first, 4}, {&second, 4}}));
    EXPECT_EQ(Links(target), (L{{&first, 0}}));

    // Removing a shot takes it out of the faction list and both link lists and gives the next node.
    auto next = RemoveShot(Scene().m_Shots, Scene().m_Shots.begin());
    // The returned iterator is what lets loops remove shots while walking the list.
    EXPECT_EQ(&*next, &second);
    EXPECT_EQ(Links(firer), (L{{&second, 4}}));
    EXPECT_TRUE(target.m_ShotLinks.empty());
    EXPECT_EQ(Scene().m_FactionShots.At(3), (cList<cShotObj*>{&second}));
    EXPECT_EQ(std::next(next), Scene().m_Shots.end());
}

// A shot removed by its address leaves both lists with the others in their order, wherever it
// stands; a copy of a stored shot (or a shot never stored) is in neither list and removes nothing.
TEST_F(ShotObjTest, RemovingAShotByItsAddressKeepsTheOthersInOrder)
{
    // Used only as a pattern and never stored itself. It is overwritten for each shot, so the
    // pointers kept below have to be those of the stored copies.
    cShotObj proto;
    std::vector<cShotObj*> vShots;
    for (int i = 0; i < 6; ++i)
    {
        proto.m_nId = i;
        // Even numbers go to faction 5 and odd ones to 6, so each faction list holds every second
        // shot and its order can be checked apart from the main list.
        proto.m_nFaction = i % 2 == 0 ? 5 : 6;
        vShots.push_back(&AddShot(Scene().m_Shots, proto));
    }
    // Works on both kinds of list: the scene's list holds the shots themselves, the faction lists
    // hold pointers to them.
    auto ids = [](const auto& list)
    {
        std::vector<int> v;
        for (const auto& item : list)
        {
            if constexpr (std::is_pointer_v<std::decay_t<decltype(item)>>)
                v.push_back(item->m_nId);
            else
                v.push_back(item.m_nId);
        }
        return v;
    };
    {
        // Carries the number and faction of stored shot 2, so a removal that went by contents
        // would take the wrong one out. Only the address decides.
        cShotObj copy(*vShots[2]);
        RemoveShot(Scene().m_Shots, &copy);
        RemoveShot(Scene().m_Shots, &proto);
    }
    EXPECT_EQ(ids(Scene().m_Shots), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // One from the middle, one from the end and one from the front, which are the places where
    // unlinking can differ.
    for (int nId : {2, 5, 0})
        RemoveShot(Scene().m_Shots, vShots[static_cast<size_t>(nId)]);
    EXPECT_EQ(ids(Scene().m_Shots), (std::vector<int>{1, 3, 4}));
    // Faction 5 held 0, 2 and 4 and loses two of them; faction 6 held 1, 3 and 5 and loses only
    // the last.
    EXPECT_EQ(ids(Scene().m_FactionShots.At(5)), (std::vector<int>{4}));
    EXPECT_EQ(ids(Scene().m_FactionShots.At(6)), (std::vector<int>{1, 3}));
    // A stored shot assigned from another stays filed where it was.
    *vShots[3] = *vShots[1];
    // Both nodes now carry number 1, so contents cannot tell them apart. The assignment must leave
    // the node's place in the lists alone, or this removal would unlink its neighbour.
    RemoveShot(Scene().m_Shots, vShots[3]);
    EXPECT_EQ(ids(Scene().m_Shots), (std::vector<int>{1, 4}));
    EXPECT_EQ(ids(Scene().m_FactionShots.At(6)), (std::vector<int>{1}));
    RemoveShot(Scene().m_Shots, vShots[1]);
    RemoveShot(Scene().m_Shots, vShots[4]);
    EXPECT_TRUE(Scene().m_Shots.empty());
    EXPECT_TRUE(Scene().m_FactionShots.At(5).empty());
    EXPECT_TRUE(Scene().m_FactionShots.At(6).empty());
}

TEST_F(ShotObjTest, ACharacterThatGoesLeavesItsShotsWithNullPointers)
{
    cStageChara& firer = Enemy(3);
    cStageChara& target = Enemy(12, 2);
    firer.m_Targets.At(0) = &target;
    target.m_BackLinks.push_back(cCharaLink{&firer, 0});
    cEdShot rec;
    // One of the move types that keep a target pointer; with a type that keeps none the first half
    // of the test would have nothing to clear.
    rec.m_cMoveType = 3; // "ターゲットを狙う"
    cShotSpawn spawn = Spawn(500, 400, -3.0, 0.0, 3.0);
    SpawnShot(&Scene().m_Shots, spawn, firer, &m_Inst, rec);
    SpawnShot(&Scene().m_Shots, spawn, firer, &m_Inst, rec);
    // Taken now, because the firer no longer exists when it is compared.
    const int nFirerId = firer.m_nId;
    cShotObj& shot = Scene().m_Shots.front();
    ASSERT_EQ(shot.m_pTarget, &target);

    // Erasing needs an iterator, while the fixture hands out references, so the node is looked up
    // by its address.
    auto byAddress = [](cStageChara* p)
    {
        for (auto it = g_StageCharas.begin(); it != g_StageCharas.end(); ++it)
            if (&*it == p)
                return it;
        return g_StageCharas.end();
    };
    // The shots hold plain pointers. The character clears them through its own list of links as it
    // goes, and only those that point at it: the owner stays.
    g_StageCharas.erase(byAddress(&target));
    for (const cShotObj& s : Scene().m_Shots)
    {
        EXPECT_EQ(s.m_pTarget, nullptr);
        EXPECT_EQ(s.m_pOwner, &firer);
    }
    // The owner's number outlives the pointer, so a shot can still tell who fired it after that
    // character is gone.
    g_StageCharas.erase(byAddress(&firer));
    for (const cShotObj& s : Scene().m_Shots)
    {
        EXPECT_EQ(s.m_pOwner, nullptr);
        EXPECT_EQ(s.m_nOwnerId, nFirerId);
    }
    // Removing the shots now touches no character.
    auto it = Scene().m_Shots.begin();
    // With both pointers null, removal still has to take the shots out of their faction list.
    while (it != Scene().m_Shots.end())
        it = RemoveShot(Scene().m_Shots, it);
    EXPECT_TRUE(Scene().m_FactionShots.At(1).empty());
}

TEST_F(ShotObjTest, SetUpGivesTheDamageBoxScaleAndFacing)
{
    struct Case
    {
        int m_nControl;
        int m_nScale;
        double m_dVX;
        int m_bFirerRight;
        // expected
        int m_nBox, m_nOfsX, m_nOfsY, m_nW, m_nH, m_bRight;
    };
    // In the third row the 4 x 12 box in its 16-dot cell is doubled as a whole: cell 32, offset
    // (12, 4), size 8 x 24. The sign of the horizontal velocity decides the facing, so in the
    // first two rows the shot turns against its firer; only without such velocity does the firer's
    // facing count.
    const Case cases[] = {
        {0, 1, 2.0, 0, 16, 3, 5, 10, 6, 1},  // the player's range, centred in the cell
        {1, 1, -2.0, 1, 16, 6, 2, 4, 12, 0}, // the enemies' range
        {1, 2, 0.0, 1, 32, 12, 4, 8, 24, 1}, // scaled; standing: the firer's facing
        {1, 0, 0.0, 0, 16, 6, 2, 4, 12, 0},  // a stored 0 is scale 1
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_nControl * 100 + c.m_nScale * 10 + c.m_bFirerRight);
        playtest::cCharaSpec spec;
        spec.m_nColumn = 4;
        spec.m_nControl = c.m_nControl;
        spec.m_bFacesRight = c.m_bFirerRight;
        cStageChara& firer = AddStageChara(spec);
        cEdShot rec;
        rec.m_cEnlarge = static_cast<signed char>(c.m_nScale);
        rec.m_sGraphic = 17;
        // Switches to the firer's faction, so the 6 on the next line must not be used.
        rec.m_bUserFaction = 1;
        rec.m_cFaction = 6;
        rec.m_bAttack = 1;
        rec.m_cAttackFlow = 3;
        cShotObj shot;
        shot.SetUp(5, firer, kCmdShot, rec, Spawn(700, 650, c.m_dVX, 0.0, 2.0));
        // SetUp writes the corrected scale back into the record it was given, so the caller's
        // record changes from 0 to 1.
        EXPECT_EQ(rec.m_cEnlarge, c.m_nScale == 0 ? 1 : c.m_nScale);
        EXPECT_EQ(shot.m_bShot, 1);
        EXPECT_EQ(shot.m_nBoxW, c.m_nBox);
        EXPECT_EQ(shot.m_nBoxH, c.m_nBox);
        EXPECT_EQ(shot.m_nGraphW, c.m_nBox);
        EXPECT_EQ(shot.m_DamageBox.m_nOfsX, c.m_nOfsX);
        EXPECT_EQ(shot.m_DamageBox.m_nOfsY, c.m_nOfsY);
        EXPECT_EQ(shot.m_DamageBox.m_nW, c.m_nW);
        EXPECT_EQ(shot.m_DamageBox.m_nH, c.m_nH);
        EXPECT_EQ(shot.m_dX, 700.0);
        EXPECT_EQ(shot.m_dY, 650.0);
        EXPECT_EQ(shot.m_DamageBox.m_dLeft, 700.0 + c.m_nOfsX);
        // The edges are inclusive. For the player's box, left is 700 + 3 = 703 and right is 703 +
        // 10 - 1 = 712.
        EXPECT_EQ(shot.m_DamageBox.m_dRight, 700.0 + c.m_nOfsX + c.m_nW - 1);
        EXPECT_EQ(shot.m_DamageBox.m_dTop, 650.0 + c.m_nOfsY);
        EXPECT_EQ(shot.m_DamageBox.m_dBottom, 650.0 + c.m_nOfsY + c.m_nH - 1);
        EXPECT_EQ(shot.m_bRight, c.m_bRight);
        EXPECT_EQ(shot.m_nFaction, firer.m_nFaction);
        // The shot's copy of the record is brought in line too, so both places give the same
        // faction.
        EXPECT_EQ(shot.m_Shot.m_cFaction, firer.m_nFaction);
        EXPECT_EQ(shot.m_nControl, c.m_nControl);
        EXPECT_EQ(shot.m_nGraphic, 17);
        EXPECT_EQ(shot.m_nOwnerId, firer.m_nId);
        EXPECT_EQ(shot.m_bFlying, 1);
        EXPECT_EQ(shot.m_byBlockMode, 0);
        EXPECT_EQ(shot.m_Anime.GetAnimation(), 1);
        EXPECT_EQ(shot.m_bAttack, 1);
        EXPECT_EQ(shot.m_byFlowId, 3);
    }

    // Outside the world on either side: held at its edge at once.
    cStageChara& firer = Enemy(2);
    cEdShot rec;
    cShotObj left;
    // The edge of the world is applied within SetUp, before any step runs, so a shot fired from
    // beyond it starts inside.
    left.SetUp(1, firer, kCmdShot, rec, Spawn(-40, -30, 1.0, 0.0, 1.0));
    EXPECT_EQ(left.m_dX, 0.0);
    EXPECT_EQ(left.m_dY, 0.0);
    cShotObj right;
    right.SetUp(2, firer, kCmdShot, rec, Spawn(100000, 100000, 1.0, 0.0, 1.0));
    // The whole 16-dot box has to fit, so its left edge stops 16 short of the extent and its last
    // dot is extent - 1.
    EXPECT_EQ(right.m_dX, Scene().m_ScrollX.m_nMapExtent - 16.0);
    EXPECT_EQ(right.m_dY, Scene().m_ScrollY.m_nMapExtent - 16.0);
    EXPECT_EQ(right.m_dRight, Scene().m_ScrollX.m_nMapExtent - 1.0);
}

TEST_F(ShotObjTest, SetUpCountsRangeLifetimeAndAccelerationInSubSteps)
{
    // The expected counts below are written out for two sub-steps per frame.
    ASSERT_EQ(g_LoadedStage.m_nSubSteps, 2);
    cStageChara& firer = Enemy(4);
    struct Case
    {
        const char* m_pszName;
        // A half block is 16 dots, and the shot's own 16-dot box is taken off first: range 4 is 64
        // dots and leaves 48 to travel.
        int m_nRange; // half blocks
        double m_dSpeed, m_dVX, m_dVY;
        // expected
        int m_nRangeLeft;
        double m_dShotVX, m_dShotVY;
    };
    // In the second row 16 dots remain, less than the 40 of one frame, so the shot gets one frame
    // of two sub-steps at 8 dots each. These are shared by the sum of both components, 24 + 32 =
    // 56, not by the length of the vector: 3.43 across and -4.57 down. A count never falls below
    // one frame, so the range does not end in the step it starts.
    const Case cases[] = {
        {"far", 4, 3.0, 3.0, 0.0, 32, 1.5, 0.0}, // (64 - 16) / 1.5
        {"within a frame", 2, 40.0, 24.0, -32.0, 2, 16.0 / 2 * 24 / 56, 16.0 / 2 * -32 / 56},
        {"no room", 1, 3.0, 3.0, 0.0, 2, 1.5, 0.0},         // nothing left after the box: one frame
        {"no room, fast", 1, 40.0, 40.0, 0.0, 2, 0.0, 0.0}, // nothing to cover: it stands a frame
        {"standing", 2, 100.0, 0.0, 0.0, 2, 0.0, 0.0},      // no velocity to spread the range over
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        cEdShot rec;
        rec.m_bUseRange = 1;
        cShotSpawn spawn = Spawn(700, 650, c.m_dVX, c.m_dVY, c.m_dSpeed);
        // The range is read from the spawn data; the record only says whether it is used.
        spawn.m_nRange = c.m_nRange;
        cShotObj shot;
        shot.SetUp(1, firer, kCmdShot, rec, spawn);
        EXPECT_EQ(shot.m_nRangeLeft, c.m_nRangeLeft);
        EXPECT_DOUBLE_EQ(shot.m_dShotVX, c.m_dShotVX);
        EXPECT_DOUBLE_EQ(shot.m_dShotVY, c.m_dShotVY);
        // The shot's travel is kept in its own pair of fields, and the velocity shared with other
        // objects stays 0.
        EXPECT_EQ(shot.m_dVX, 0.0);
        EXPECT_EQ(shot.m_dVY, 0.0);
    }

    // Lifetime: tenths of a second at six frames of N sub-steps; off, nothing is counted.
    cEdShot rec;
    rec.m_bUseLife = 1;
    cShotSpawn spawn = Spawn(700, 650, 3.0, 4.0, 5.0);
    spawn.m_nLife = 15;
    spawn.m_nClone = 2;
    // The clone's number multiplies the increment: 30 + 2 * 10 = 50 tenths is 5.0 per frame or 2.5
    // per sub-step. Split along (3, 4) with factors 0.6 and 0.8 and divided by 2 * 60, it gives
    // 0.0125 and 0.0167.
    rec.m_bUseAccel = 1;
    rec.m_sAccel = 30;
    rec.m_sAccelClone = 10;
    cShotObj shot;
    shot.SetUp(1, firer, kCmdShot, rec, spawn);
    EXPECT_EQ(shot.m_nLifeLeft, 15 * 2 * 6);
    EXPECT_EQ(shot.m_sClone, 2);
    // (30 + 2 x 10) tenths per frame, per sub-step, split along (3, 4) per sub-step of a second.
    EXPECT_EQ(shot.m_bAccel, 1);
    EXPECT_DOUBLE_EQ(shot.m_dAccel, 2.5);
    EXPECT_DOUBLE_EQ(shot.m_dInertiaX, 2.5 * 0.6 / 2 / 60);
    EXPECT_DOUBLE_EQ(shot.m_dInertiaY, 2.5 * 0.8 / 2 / 60);
    EXPECT_EQ(shot.m_nRangeLeft, 0);

    cEdShot plain;
    cShotObj still;
    // A leftover that SetUp has to clear: a shot without acceleration must not take over the drift
    // of an object used before.
    still.m_dInertiaX = 9.0;
    still.SetUp(1, firer, kCmdShot, plain, Spawn(700, 650, 0.0, -4.0, 4.0));
    EXPECT_EQ(still.m_bAccel, 0);
    EXPECT_EQ(still.m_dInertiaX, 0.0);
    EXPECT_EQ(still.m_dInertiaY, 0.0);
    EXPECT_EQ(still.m_nLifeLeft, 0);
    // Start values other than 0, so that a component left unwritten would be noticed.
    double ax = 1.0, ay = 1.0;
    still.m_dAccel = 1.2;
    still.SetAccelDir(&ax, &ay, 0.0, -4.0);
    EXPECT_EQ(ax, 0.0);
    EXPECT_DOUBLE_EQ(ay, -1.2 / 2 / 60);
    // A direction of no length has to give 0 on both axes and must not be divided by its length.
    still.SetAccelDir(&ax, &ay, 0.0, 0.0);
    EXPECT_EQ(ax, 0.0);
    EXPECT_EQ(ay, 0.0);
}

TEST_F(ShotObjTest, SwordsTakeTheSizeOfTheirFirstFrame)
{
    cStageChara& firer = Enemy(4);
    g_Database.m_vSwordType.clear();
    cEdSwordType empty;
    empty.m_vPos.clear();
    cEdSwordType type;
    type.m_vPos.clear();
    cEdSwordPos pos;
    pos.m_nWidth = 40;
    pos.m_nHeight = 20;
    type.m_vPos.push_back(pos);
    // The type without positions comes first, so index 0 is the damaged one and index 1 the usable
    // one.
    g_Database.m_vSwordType.push_back(empty);
    g_Database.m_vSwordType.push_back(type);
    cEdShot rec;
    // For a sword the move type is the index into the sword types, not a way of moving.
    rec.m_cMoveType = 1;
    rec.m_cEnlarge = 2;
    cShotObj sword;
    sword.SetUp(1, firer, kCmdSword, rec, Spawn(700, 650, 0.0, 0.0, 0.0));
    EXPECT_EQ(sword.m_bShot, 0);
    // The 40 x 20 frame at scale 2. The damage box covers all of it without an offset, whereas a
    // shot takes its smaller box from the stage.
    EXPECT_EQ(sword.m_nBoxW, 80);
    EXPECT_EQ(sword.m_nBoxH, 40);
    EXPECT_EQ(sword.m_DamageBox.m_nW, 80);
    EXPECT_EQ(sword.m_DamageBox.m_nH, 40);
    EXPECT_EQ(sword.m_DamageBox.m_nOfsX, 0);
    EXPECT_EQ(sword.m_Anime.GetAnimation(), 0);

    rec.m_cMoveType = 0; // a damaged type without positions: no size, no bad index
    cShotObj none;
    none.SetUp(1, firer, kCmdSword, rec, Spawn(700, 650, 0.0, 0.0, 0.0));
    // An empty position list has to be noticed before the first frame is read; the sword then has
    // no size and no damage box.
    EXPECT_EQ(none.m_nBoxW, 0);
    EXPECT_EQ(none.m_DamageBox.m_nW, 0);
}

TEST_F(ShotObjTest, AScaleChangeKeepsTheVerticalCentre)
{
    cStageChara& firer = Enemy(4);
    cEdShot rec;
    cShotObj shot;
    shot.SetUp(1, firer, kCmdShot, rec, Spawn(700, 650, 1.0, 0.0, 1.0));
    // The position is that of the top left corner, so it has to move when the size changes or the
    // shot would grow down and to the right only.
    shot.SetScale(3, 1);
    // 16 -> 48: the box grows by 32, half of it above and half to the left.
    EXPECT_EQ(shot.m_dY, 650.0 - 16.0);
    EXPECT_EQ(shot.m_dX, 700.0 - 16.0);
    // The damage box follows the new scale from its base width of 4, as given for the enemies'
    // shots.
    EXPECT_EQ(shot.m_DamageBox.m_nW, 3 * 4);
}

} // namespace
