// Damage against defence, the spark and knock-back of a hit, whom the reports name, the grace and
// the per-attacker immunity, death and the dissolving of every link.
#include "game/files/globals.h"
#include "game/files/runtime_tables.h"
#include "game/flow/targets.h"
#include "game/play/tests/support/contact_fixture.h"
#include "project/command.h"
#include "project/database.h"
#include "project/flow.h"
#include "project/stage.h"

#include <gtest/gtest.h>

#include <new>

namespace
{

using playtest::cContactTest;

// Runs hits, reports and deaths on the stage that the contact fixture builds. The database, the
// runtime tables and the stage score are globals that outlive a test, so TearDown puts them back
// before the base class takes the stage down.
class Damage : public cContactTest
{
protected:
    void TearDown() override
    {
        ClearRuntimeTables();
        g_Database = cDatabase();
        g_Progress.m_nStageScore = 0;
        cContactTest::TearDown();
    }

    // A flow of the trigger that lasts a few sub-steps once running.
    static int AddWaitingFlow(cChara& chara, int nTrigger)
    {
        // The flow goes into the character's own record first and SetFlows then rebuilds the
        // running flows from that list. The new flow is therefore the last one, and its index is
        // the count less one.
        cEdFlow flow;
        flow.m_cTrigger = static_cast<unsigned char>(nTrigger);
        flow.m_vCond.clear();
        flow.m_vKeyCond.clear();
        flow.m_bTimingTarget = 0;
        cEdCmd cmd;
        cmd.m_cFamily = 0;
        cmd.m_cType = CMD_WAIT;
        // The parameter count is asked for only once family and type are set, and every parameter
        // starts at 0.
        cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
        // A wait longer than one sub-step keeps the flow from finishing in its first step, so that
        // a test can read how far it got.
        cmd.m_sTime = 5;
        cmd.m_sTimeClone = 0;
        flow.m_vCmd.assign(1, cmd);
        chara.m_Entry.m_vFlow.push_back(flow);
        chara.SetFlows(chara.m_Entry.m_vFlow, 0, 0);
        return chara.m_Flows.Count() - 1;
    }
};

TEST_F(Damage, PowerAgainstDefence)
{
    struct Case
    {
        // bGauge is whether the HP gauge's timer runs after the hit. The cases expect it when the
        // HP changed and the victim lives: not for a hit of no effect, and not for a killing one.
        int nPower, nDefence, nHP, nMaxHP, nWantHP, bKilled;
        bool bGauge;
    };
    // Positive power loses the defence and stops at 0: 5 against 10 does nothing, 15 against 10
    // takes 5. Negative power heals and ignores the defence, so -5 turns 50 into 55, and the
    // lowest int heals 10 only up to the maximum of 100. Power 0 does nothing even against defence
    // -50. One hit takes at most 999999, which leaves 1 of 1000000.
    const Case cases[] = {
        {5, 10, 100, 100, 100, 0, false},
        {-5, 10, 50, 100, 55, 0, true},
        {2000000, 0, 1000000, 2000000, 1, 0, true},
        {15, 10, 100, 100, 95, 0, true},
        {0, -50, 100, 100, 100, 0, false},
        {30, 0, 30, 100, 0, 1, false},
        {-2147483647 - 1, 0, 10, 100, 100, 0, true},
    };
    // Shots and body attacks must give the same figures, so each case runs through both entry
    // points.
    for (const bool bShot : {false, true})
    {
        for (const Case& c : cases)
        {
            // A fresh stage for each case keeps grace, gauge and HP of the case before out of this
            // one.
            MakeStage(playtest::cStageSpec());
            cStageChara& attacker = Chara(10, 2);
            cStageChara& victim = Chara(10, 1, c.nMaxHP);
            victim.m_nHP = c.nHP;
            victim.m_Entry.m_nDefence = c.nDefence;
            int bKilled = 0;
            if (bShot)
                bKilled = victim.TakeShotHit(ShotAt(victim, &attacker, -1, c.nPower));
            else
            {
                attacker.m_Entry.m_nBodyAttack = c.nPower;
                bKilled = victim.TakeBodyHit(attacker);
            }
            EXPECT_EQ(victim.m_nHP, c.nWantHP) << bShot << " " << c.nPower << " " << c.nDefence;
            EXPECT_EQ(bKilled, c.bKilled) << bShot << " " << c.nPower;
            EXPECT_EQ(victim.m_HPShow.m_nTimer > 0, c.bGauge) << bShot << " " << c.nPower;
            EXPECT_TRUE(Scene().m_Effects.empty()) << "no effect set";
            // The shot was made with this round's attacker as its owner, so it is removed before
            // the next round builds its stage.
            Scene().m_Shots.clear();
        }
    }
}

TEST_F(Damage, AKillingBlowStillSparksAndKnocksBack)
{
    // Four records make effect numbers 2 and 3 valid entries of the list.
    g_Database.m_vEffect.assign(4, cEdEffect());
    cStageChara& attacker = Chara(10, 2);
    attacker.m_Entry.m_nBodyAttack = 50;
    attacker.m_Entry.m_cBodyImpact = 4;
    attacker.m_Entry.m_sBodyEffect = 3;
    attacker.m_dVX = 2.0;
    // 10 HP against a body attack of 50: the hit kills, yet spark and push must still be there
    // afterwards.
    cStageChara& victim = Chara(10, 1, 10);
    EXPECT_EQ(victim.TakeBodyHit(attacker), 1);
    EXPECT_EQ(victim.m_nHP, 0);
    ASSERT_EQ(Scene().m_Effects.size(), 1u);
    EXPECT_EQ(Scene().m_Effects.front().m_nNo, 3);
    EXPECT_GT(victim.m_dForceVX, 0.0) << "pushed along the attacker's motion";

    cStageChara& second = Chara(20, 1, 10);
    // The same by a shot that flies left. Its spark is added behind the first one, hence the size
    // of 2 and the look at the back of the list, and the push takes the sign of the shot's speed.
    cShotObj& shot = ShotAt(second, &attacker, -1, 99);
    shot.m_Shot.m_sEffect = 2;
    shot.m_Shot.m_cImpact = 3;
    shot.m_dVX = -1.0;
    EXPECT_EQ(second.TakeShotHit(shot), 1);
    ASSERT_EQ(Scene().m_Effects.size(), 2u);
    EXPECT_EQ(Scene().m_Effects.back().m_nNo, 2);
    EXPECT_LT(second.m_dForceVX, 0.0);
}

// Whom triggers 1, 2, 18 and 19 name (each flow takes the named character as its target 1).
TEST_F(Damage, ReportsNameTheOwnerOfAShotAndOfAReportingAttack)
{
    cStageChara& victim = Chara(10, 1);
    cStageChara& owner = Chara(1, 2);
    cStageChara& attacker = Chara(10, 2);
    const int nHurt = AddFlow(victim, FLOWTRIGGER_DAMAGED, 0);
    const int nPushed = AddFlow(victim, FLOWTRIGGER_IMPACTED, 0);
    // The two ATTACK_DAMAGED flows differ in their flow ID, 3 and 4. The attacks below carry 3, so
    // only the first may start.
    const int nOwnerHurt = AddFlow(owner, FLOWTRIGGER_ATTACK_DAMAGED, 0, 3);
    const int nOwnerHurtOther = AddFlow(owner, FLOWTRIGGER_ATTACK_DAMAGED, 1, 4);
    const int nOwnerPushed = AddFlow(owner, FLOWTRIGGER_ATTACK_IMPACTED, 0, 3);
    // Stops the flows and empties target 1 on both sides, so that each round sees only what its
    // own report started and named.
    const auto reset = [&]
    {
        ResetFlows(victim);
        ResetFlows(owner);
        SetTargetSlot(victim, 0, nullptr, 1);
        SetTargetSlot(owner, 0, nullptr, 1);
    };

    // A shot without owner: trigger 1 with nobody named.
    cShotObj& stray = ShotAt(victim, nullptr, 2, 10);
    victim.ReportShotHit(stray);
    EXPECT_TRUE(Started(victim, nHurt));
    EXPECT_FALSE(Started(victim, nPushed));
    EXPECT_EQ(victim.m_Targets.At(0), nullptr);

    // A shot names its owner always; the owner hears of it only for an attack, by its flow ID.
    for (const int bAttack : {0, 1})
    {
        reset();
        cShotObj& shot = ShotAt(victim, &owner, -1, 10);
        shot.m_Shot.m_cImpact = 2;
        // With m_bAttack 0 the victim's side is unchanged, but the owner's flows must stay still.
        shot.m_bAttack = bAttack;
        shot.m_byFlowId = 3;
        victim.ReportShotHit(shot);
        EXPECT_TRUE(Started(victim, nHurt));
        EXPECT_TRUE(Started(victim, nPushed));
        EXPECT_EQ(victim.m_Targets.At(0), &owner);
        EXPECT_EQ(Started(owner, nOwnerHurt), bAttack == 1);
        EXPECT_FALSE(Started(owner, nOwnerHurtOther)) << "another flow ID";
        EXPECT_EQ(Started(owner, nOwnerPushed), bAttack == 1);
        if (bAttack)
        {
            EXPECT_EQ(owner.m_Targets.At(0), &victim);
        }
    }

    // A body attack by a summoned character names the owner only when it reports to it.
    attacker.m_pOwner = &owner;
    // For a body attack the report key plays the part of the shot's flow ID: 3 matches the owner's
    // first flow.
    attacker.m_byReportKey = 3;
    attacker.m_Entry.m_nBodyAttack = 5;
    for (const int bReport : {0, 1})
    {
        reset();
        attacker.m_bReportToOwner = bReport;
        victim.ReportBodyHit(attacker);
        EXPECT_TRUE(Started(victim, nHurt));
        EXPECT_FALSE(Started(victim, nPushed)) << "no impact";
        // Without reporting, the victim's target is the attacker itself and the owner hears
        // nothing.
        EXPECT_EQ(victim.m_Targets.At(0), bReport ? &owner : &attacker);
        EXPECT_EQ(Started(owner, nOwnerHurt), bReport == 1);
        EXPECT_FALSE(Started(owner, nOwnerPushed));
    }
    reset();
    attacker.m_pOwner = nullptr;
}

TEST_F(Damage, GraceAndImmunityBySideAndSetting)
{
    cStage& stage = g_LoadedStage;
    // The settings are multiplied by the stage's sub-steps. All four differ, so a mix-up of side
    // or kind would show in the countdowns.
    stage.m_nHeroDamageImmunity = 2;
    stage.m_nHeroSameCharaImmunity = 7;
    stage.m_nEnemyDamageImmunity = 1;
    stage.m_nEnemySameCharaImmunity = 0;
    const int n = stage.m_nSubSteps;
    cPlayerChara& player = Player(3, 1);
    cStageChara& enemy = Chara(10, 2);
    cStageChara& other = Chara(12, 2);

    player.AddImmunity(enemy);
    // The second call sets the general grace again instead of adding to it, so it stays 2 * n,
    // while the list takes a second entry for the same attacker.
    player.AddImmunity(enemy);
    EXPECT_EQ(player.m_nHitImmune, 2 * n);
    ASSERT_EQ(player.m_ImmuneFrom.size(), 2u) << "never merged";
    EXPECT_EQ(player.m_ImmuneFrom.front().m_nAttackerId, enemy.m_nId);
    EXPECT_EQ(player.m_ImmuneFrom.front().m_nCountdown, 7 * n);
    EXPECT_EQ(player.IsImmuneTo(other), 1) << "the general grace holds against everybody";
    // After 2 * n sub-steps the general grace is over, but the entries for the enemy still have 5
    // * n to go.
    for (int i = 0; i < 2 * n; ++i)
        player.CountDownImmunity();
    EXPECT_EQ(player.IsHitImmune(), 0);
    EXPECT_EQ(player.IsImmuneTo(other), 0);
    EXPECT_EQ(player.IsImmuneTo(enemy), 1);
    // One sub-step short of the full 7 * n the enemy is still held off; the next countdown removes
    // both entries at once.
    for (int i = 0; i < 5 * n - 1; ++i)
        player.CountDownImmunity();
    EXPECT_EQ(player.IsImmuneTo(enemy), 1);
    player.CountDownImmunity();
    EXPECT_EQ(player.IsImmuneTo(enemy), 0);
    EXPECT_TRUE(player.m_ImmuneFrom.empty());
    EXPECT_EQ(player.m_nHitImmune, 0) << "the grace stays at 0";

    // A per-attacker grace of 0 protects for no further sub-step.
    enemy.AddImmunity(player);
    EXPECT_EQ(enemy.m_nHitImmune, 1 * n);
    // The general grace is cleared by hand so that the answer comes from the per-attacker entry
    // alone. An entry with countdown 0 still protects until the next countdown drops it.
    enemy.m_nHitImmune = 0;
    EXPECT_EQ(enemy.IsImmuneTo(player), 1);
    enemy.CountDownImmunity();
    EXPECT_EQ(enemy.IsImmuneTo(player), 0);

    // Starts the general grace with no attacker given. It was at 0 before, so the value is this
    // call's doing.
    StartDamageInvincibility(enemy);
    EXPECT_EQ(enemy.m_nHitImmune, 1 * n);
}

TEST_F(Damage, DieRunsTheDeathFlowsAddsTheScoreAndUnlinks)
{
    // Three records make death effect 2 a valid number, and the tables must be built from them
    // before the death starts that effect.
    g_Database.m_vCharaEffect.assign(3, cEdCharaEffect());
    ASSERT_EQ(BuildRuntimeTables(), 1);
    cPlayerChara& player = Player(3, 1);
    cStageChara& c = Chara(10, 2);
    c.m_Entry.m_nScore = 40;
    c.m_Entry.m_sDeathEffect = 2;
    c.m_Entry.m_cDeathEffectRun = 1;
    const int nDeath = AddWaitingFlow(c, FLOWTRIGGER_DIED);
    const int nAlways = AddWaitingFlow(c, FLOWTRIGGER_ALWAYS);
    // This flow is already running when the character dies, so its elapsed time of 0 shows that
    // death holds it, not that it never started.
    c.m_Flows.At(nAlways).Start();
    SetTargetSlot(c, 0, &player, 1);
    g_Progress.m_nStageScore = 10;

    // The results of KillChara seen in these tests: 0 for a character that is dead, 1 for one kept
    // because the stage has a result, 2 for a player.
    EXPECT_EQ(Scene().KillChara(c), 0);
    EXPECT_EQ(c.m_bDead, 1);
    EXPECT_TRUE(Started(c, nDeath));
    EXPECT_EQ(c.m_Flows.At(nDeath).m_nElapsed, 1) << "its one step in dead mode";
    EXPECT_EQ(c.m_Flows.At(nAlways).m_nElapsed, 0) << "other flows stand";
    // 10 from before plus the character's 40. The second kill below must not add them again.
    EXPECT_EQ(g_Progress.m_nStageScore, 50);
    EXPECT_EQ(c.m_Targets.At(0), nullptr);
    EXPECT_TRUE(player.m_BackLinks.empty());
    EXPECT_EQ(c.m_Effect.m_sNo, 2);
    EXPECT_EQ(c.m_Effect.m_nExecType, 1);
    EXPECT_EQ(c.m_Effect.m_bLoop, 0);

    // Dead already: nothing more.
    EXPECT_EQ(Scene().KillChara(c), 0);
    EXPECT_EQ(g_Progress.m_nStageScore, 50);
    // A player is not killed here.
    EXPECT_EQ(Scene().KillChara(player), 2);
    EXPECT_EQ(player.m_bDead, 0);
}

TEST_F(Damage, TheScoreIsClampedAndAPendingClearKeepsTheCharacter)
{
    struct Case
    {
        int nTotal, nScore, nWant;
    };
    // The total is kept within 0 and 999999: 50 - 100 gives 0, 999990 + 100 gives 999999, and so
    // does the largest int added to 0.
    for (const Case& c : {Case{50, -100, 0}, Case{999990, 100, 999999}, Case{0, 2147483647, 999999}})
    {
        MakeStage(playtest::cStageSpec());
        cStageChara& chara = Chara(10, 2);
        chara.m_Entry.m_nScore = c.nScore;
        g_Progress.m_nStageScore = c.nTotal;
        EXPECT_EQ(chara.Die(), 0);
        EXPECT_EQ(g_Progress.m_nStageScore, c.nWant) << c.nTotal << " " << c.nScore;
    }

    cPlayerChara& player = Player(3, 1);
    cStageChara& chara = Chara(10, 2);
    chara.m_Entry.m_nScore = 5;
    SetTargetSlot(chara, 0, &player, 1);
    g_Progress.m_nStageScore = 0;
    // A stage result is already set when the character is killed, so KillChara stops after the
    // score and leaves the character alive and linked.
    Scene().m_nResult = 1;
    EXPECT_EQ(Scene().KillChara(chara), 1);
    EXPECT_EQ(chara.m_bDead, 0);
    EXPECT_EQ(chara.m_Targets.At(0), &player) << "still linked until the stage ends";
    EXPECT_EQ(player.m_BackLinks.size(), 1u);
    EXPECT_EQ(g_Progress.m_nStageScore, 5) << "the score was added first";
}

TEST_F(Damage, UnlinkClearsEveryLinkAndASecondCallDoesNothing)
{
    cStageChara& v = Chara(10, 1);
    cStageChara& x = Chara(11, 2); // holds v as its target 3
    cStageChara& y = Chara(12, 2); // summoned by v
    cStageChara& z = Chara(13, 2); // v's target 2
    cStageChara& w = Chara(14, 2); // v's summoner
    // SetTargetSlot enters the back link on the target by itself. An owner set by hand needs its
    // back link pushed by hand, as for y and w below, or Unlink could not find the other end.
    SetTargetSlot(x, 2, &v, 1);
    SetTargetSlot(x, 0, &z, 1);
    SetTargetSlot(v, 1, &z, 1);
    y.m_pOwner = &v;
    v.m_BackLinks.push_back({&y, kLinkOwner});
    v.m_pOwner = &w;
    w.m_BackLinks.push_back({&v, kLinkOwner});
    cShotObj& fired = ShotAt(z, &v);
    cShotObj& homing = ShotAt(z, &w);
    // Homing belongs to w and only aims at v. Unlinking v must clear the aim and leave the owner.
    homing.m_pTarget = &v;
    v.m_ShotLinks.push_back({&homing, 0});
    const int nFiredOwnerId = fired.m_nOwnerId;

    v.Unlink();
    EXPECT_EQ(x.m_Targets.At(2), nullptr);
    EXPECT_EQ(x.m_Targets.At(0), &z) << "the other slots stay";
    EXPECT_EQ(y.m_pOwner, nullptr);
    EXPECT_EQ(v.m_pOwner, nullptr);
    EXPECT_EQ(v.m_Targets.At(1), nullptr);
    EXPECT_EQ(fired.m_pOwner, nullptr);
    EXPECT_EQ(fired.m_nOwnerId, nFiredOwnerId) << "the owner's number stays for the reports";
    EXPECT_EQ(homing.m_pTarget, nullptr);
    EXPECT_EQ(homing.m_pOwner, &w);
    EXPECT_TRUE(v.m_BackLinks.empty());
    EXPECT_TRUE(v.m_ShotLinks.empty());
    EXPECT_TRUE(w.m_BackLinks.empty());
    ASSERT_EQ(z.m_BackLinks.size(), 1u) << "only x's link is left";
    EXPECT_EQ(z.m_BackLinks.At(0).m_pChara, &x);

    // With v's lists empty, a second call must not touch links that others hold among themselves,
    // such as x to z or w to its shot.
    v.Unlink();
    EXPECT_EQ(x.m_Targets.At(0), &z);
    EXPECT_EQ(z.m_BackLinks.size(), 1u);
    EXPECT_EQ(homing.m_pOwner, &w);
    EXPECT_EQ(w.m_ShotLinks.size(), 1u);
}

// Storage is reused as objects come and go: a new attacker, item or hit character at an old
// address is a new object to the grace, the touched list and the hit list.
TEST_F(Damage, ObjectsAreKnownByNumberNotByAddress)
{
    cStageChara& victim = Chara(10, 1);
    cStageChara& attacker = Chara(10, 2);
    attacker.m_Entry.m_nBodyAttack = 10;
    // Both stand in column 10, so their boxes meet: 100 HP less 10 leaves 90 and an immunity entry
    // for this attacker's number.
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    ASSERT_EQ(victim.m_nHP, 90);
    ASSERT_EQ(victim.IsImmuneTo(attacker), 1);

    cStageChara* pStorage = &attacker;
    const int nOldId = attacker.m_nId;
    // Destroying and rebuilding in place gives a new object at exactly the old address, with a new
    // number.
    pStorage->~cStageChara();
    new (pStorage) cStageChara();
    // The new object did not come from the fixture's Chara, so cell, HP, attack, screen flag and
    // boxes are set here. The boxes are synced last, after the placing.
    playtest::cCharaSpec spec;
    spec.m_nColumn = 10;
    spec.m_nRow = m_Spec.m_nHeight - 2;
    spec.m_nFaction = 2;
    PlaceOnCell(*pStorage, spec);
    pStorage->m_nHP = pStorage->m_Entry.m_nHp = 100;
    pStorage->m_Entry.m_nBodyAttack = 10;
    pStorage->m_bOnScreen = 1;
    SyncBoxes(*pStorage);
    ASSERT_NE(pStorage->m_nId, nOldId);
    // This also shows that no general grace is running, since that would hold against the newcomer
    // too.
    EXPECT_EQ(victim.IsImmuneTo(*pStorage), 0);
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(victim.m_nHP, 80) << "the newcomer hurts at once";

    // The touched items.
    cPlayerChara& player = Player(3, 1);
    // One aligned buffer holds both items in turn, so they are certain to share an address.
    // Placement new leaves the destructor calls to the test.
    alignas(cActState) unsigned char itemStorage[sizeof(cActState)];
    cActState* pItem = new (itemStorage) cActState();
    pItem->m_nId = 41;
    player.m_Touched.insert(pItem->m_nId);
    pItem->~cActState();
    pItem = new (itemStorage) cActState();
    pItem->m_nId = 42;
    EXPECT_EQ(player.NotTouched(pItem->m_nId), 1);
    EXPECT_EQ(player.NotTouched(41), 0);
    pItem->~cActState();
}

} // namespace
