// The contact pass as scenarios on small scenes: which pairs meet, what a meeting starts, hurts and
// removes, the grace times, the trigger order of two body attacks, shots against shots, and a death
// that ends the pass.
#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/flow/flow_runtime.h"
#include "game/play/tests/support/contact_fixture.h"
#include "project/command.h"
#include "project/cond.h"
#include "project/flow.h"
#include "project/stage.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using playtest::cContactTest;

constexpr int kHitSound = 7;
constexpr int kKillSound = 9;

bool InShots(const cShotObj* pShot)
{
    const cGameScene& scene = GameScene();
    for (const cShotObj& s : scene.m_Shots)
        if (&s == pShot)
        {
            const auto& faction = scene.m_FactionShots.At(s.m_nFaction);
            return std::find(faction.begin(), faction.end(), pShot) != faction.end();
        }
    return false;
}

class Contacts : public cContactTest
{
};

TEST_F(Contacts, SameFactionNeverTouches)
{
    cStageChara& a = Chara(3, 1);
    cStageChara& b = Chara(3, 1);
    a.m_Entry.m_nBodyAttack = 10;
    b.m_Entry.m_nBodyAttack = 10;
    const int nTouch = AddFlow(a, FLOWTRIGGER_HIT_CHARA);
    const int nShot = AddFlow(b, FLOWTRIGGER_HIT_SHOT);
    ShotAt(b, &a);

    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(a.m_nHP, 100);
    EXPECT_EQ(b.m_nHP, 100);
    EXPECT_FALSE(Started(a, nTouch));
    EXPECT_FALSE(Started(b, nShot));
    EXPECT_EQ(Scene().m_Shots.size(), 1u);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(Scene().m_bInContacts, 0);
}

TEST_F(Contacts, ASwordHitsEachCharacterOnceAndStays)
{
    cStageChara& owner = Chara(1, 1);
    cStageChara& c1 = Chara(10, 2);
    cStageChara& c2 = Chara(10, 2);
    cShotObj& sword = ShotAt(c1, &owner);
    sword.m_bShot = 0;
    for (int i = 0; i < 3; ++i)
    {
        c1.CountDownImmunity();
        c2.CountDownImmunity();
        EXPECT_EQ(Scene().ProcessContacts(), 0);
    }
    EXPECT_EQ(c1.m_nHP, 90);
    EXPECT_EQ(c2.m_nHP, 90);
    ASSERT_TRUE(InShots(&sword));
    EXPECT_EQ(sword.m_HitList.Ids(), (std::vector<int32_t>{c1.m_nId, c2.m_nId}));
    EXPECT_EQ(TakeSounds(), (std::vector<int>{kHitSound, kHitSound}));
}

// Who stops a shot: a character without the piercing that fits it. The shot is taken out once it
// has met the characters of that one list, so a character of a later list is not reached.
TEST_F(Contacts, PiercingDecidesWhetherAShotGoesOn)
{
    struct Case
    {
        bool bFirstIsBlock;
        bool bPierceChara;
        bool bPierceBlock;
        bool bGoesOn; // reaches the later character
        bool bStays;  // still in play after the pass
    };
    // The later character is no block character: only piercing characters keeps the shot.
    const Case cases[] = {
        {false, false, false, false, false}, {false, true, false, true, true},
        {false, false, true, false, false},  {true, false, false, false, false},
        {true, false, true, true, false},    {true, true, false, false, false},
        {true, true, true, true, true},
    };
    for (const Case& c : cases)
    {
        MakeStage(playtest::cStageSpec());
        cStageChara& owner = Chara(1, 1);
        cStageChara& first = Chara(10, 2);
        cStageChara& later = Chara(10, 3);
        first.m_Entry.m_cBlock = c.bFirstIsBlock ? 1 : 0;
        cShotObj& shot = ShotAt(first, &owner);
        shot.m_Shot.m_bPierceChara = c.bPierceChara;
        shot.m_Shot.m_bPierceBlockChara = c.bPierceBlock;
        const cShotObj* pShot = &shot;
        EXPECT_EQ(Scene().ProcessContacts(), 0);
        EXPECT_EQ(first.m_nHP, 90);
        EXPECT_EQ(later.m_nHP, c.bGoesOn ? 90 : 100) << c.bFirstIsBlock << c.bPierceChara << c.bPierceBlock;
        EXPECT_EQ(InShots(pShot), c.bStays);
        EXPECT_TRUE(owner.m_ShotLinks.empty() != c.bStays) << "a removed shot leaves its owner";
        Scene().m_Shots.clear();
    }

    // Within one list the shot is only marked: it meets every character of the list it overlaps.
    MakeStage(playtest::cStageSpec());
    cStageChara& owner = Chara(1, 1);
    cStageChara& a = Chara(10, 2);
    cStageChara& b = Chara(10, 2);
    ShotAt(a, &owner);
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(a.m_nHP, 90);
    EXPECT_EQ(b.m_nHP, 90);
    EXPECT_TRUE(Scene().m_Shots.empty());
}

TEST_F(Contacts, AShotWithoutEffectUnderBothSwitchValues)
{
    for (const int bOldPass : {0, 1})
    {
        MakeStage(playtest::cStageSpec());
        g_LoadedStage.m_nEnemyDamageImmunity = 5;
        g_SystemData.m_nCompat759Shot = bOldPass;
        cStageChara& owner = Chara(1, 1);
        cStageChara& c = Chara(10, 2);
        const int nFlow = AddFlow(c, FLOWTRIGGER_HIT_SHOT, 1);
        cShotObj& shot = ShotAt(c, &owner, -1, 0);
        const cShotObj* pShot = &shot;
        TakeSounds();

        EXPECT_EQ(Scene().ProcessContacts(), 0);
        EXPECT_TRUE(Started(c, nFlow));
        EXPECT_EQ(c.m_Targets.At(1), &owner) << "trigger 7 names the shot's owner";
        EXPECT_EQ(c.m_nHitImmune, 0) << "no grace from a shot without effect";
        if (!bOldPass)
        {
            EXPECT_EQ(TakeSounds(), std::vector<int>{kHitSound});
            EXPECT_FALSE(InShots(pShot));
            continue;
        }
        EXPECT_TRUE(TakeSounds().empty());
        ASSERT_TRUE(InShots(pShot));
        EXPECT_TRUE(shot.m_HitList.empty());
        // It passes through and keeps starting trigger 7 while the two overlap.
        ResetFlows(c);
        EXPECT_EQ(Scene().ProcessContacts(), 0);
        EXPECT_TRUE(Started(c, nFlow));
        EXPECT_TRUE(InShots(pShot));
        Scene().m_Shots.clear();
    }
}

TEST_F(Contacts, AnEffectiveShotRespectsTheGraceAndStartsIt)
{
    g_LoadedStage.m_nEnemyDamageImmunity = 3;
    cStageChara& owner = Chara(1, 1);
    cStageChara& c = Chara(10, 2);
    const int nFlow = AddFlow(c, FLOWTRIGGER_HIT_SHOT);
    cShotObj& first = ShotAt(c, &owner);
    first.m_Shot.m_bPierceChara = 1;
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(c.m_nHP, 90);
    EXPECT_EQ(c.m_nHitImmune, 3 * g_LoadedStage.m_nSubSteps);

    // A second shot meets the character during its grace: nothing at all happens.
    ResetFlows(c);
    cShotObj& second = ShotAt(c, &owner);
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(c.m_nHP, 90);
    EXPECT_FALSE(Started(c, nFlow));
    EXPECT_TRUE(InShots(&second));

    while (c.IsHitImmune())
        c.CountDownImmunity();
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(c.m_nHP, 80);
    EXPECT_FALSE(InShots(&second));
    EXPECT_TRUE(Started(c, nFlow));
}

// Defaults: no general grace, 30 frames against the same attacker.
TEST_F(Contacts, BodyAttacksWithTheDefaultGraceTimes)
{
    ASSERT_EQ(g_LoadedStage.m_nEnemyDamageImmunity, 0);
    ASSERT_EQ(g_LoadedStage.m_nEnemySameCharaImmunity, 30);
    cStageChara& c = Chara(10, 1);
    cStageChara& a = Chara(10, 2);
    a.m_Entry.m_nBodyAttack = 10;
    const int nTouch = AddFlow(c, FLOWTRIGGER_HIT_CHARA, 0);

    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(c.m_nHP, 90);
    EXPECT_TRUE(Started(c, nTouch));
    EXPECT_EQ(c.m_Targets.At(0), &a);
    EXPECT_EQ(TakeSounds(), std::vector<int>{kHitSound});
    EXPECT_EQ(a.m_nHP, 100);
    EXPECT_TRUE(a.m_ImmuneFrom.empty()) << "only a damaged character gains an immunity";

    // Safe from a for 30 x N sub-steps, and a touch starts no trigger 4 with it.
    const int nSubSteps = 30 * g_LoadedStage.m_nSubSteps;
    for (int i = 1; i < nSubSteps; ++i)
    {
        c.CountDownImmunity();
        ResetFlows(c);
        ASSERT_EQ(Scene().ProcessContacts(), 0);
        ASSERT_EQ(c.m_nHP, 90) << "sub-step " << i;
        ASSERT_FALSE(Started(c, nTouch));
    }
    // Another attacker hurts at once.
    cStageChara& b = Chara(10, 2);
    b.m_Entry.m_nBodyAttack = 5;
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(c.m_nHP, 85);
    c.CountDownImmunity();
    ASSERT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(c.m_nHP, 75) << "a's grace is over after 30 x N sub-steps, b's is not";
}

// The involved character's HP as each report sees it tells whether the other damage came first.
TEST_F(Contacts, TriggerOrderOfTwoBodyAttacks)
{
    for (const int bOld : {0, 1})
    {
        MakeStage(playtest::cStageSpec());
        g_SystemData.m_nCompat759Damage = bOld;
        cStageChara& p = Chara(10, 1);
        cStageChara& r = Chara(10, 2);
        p.m_Entry.m_nBodyAttack = 10;
        r.m_Entry.m_nBodyAttack = 10;
        // Each one's trigger 1 holds only while the other still has its full HP.
        for (cStageChara* pChara : {&p, &r})
        {
            const int n = AddFlow(*pChara, FLOWTRIGGER_DAMAGED, 0);
            cEdFlow& rec = pChara->m_Entry.m_vFlow.At(n);
            cCond cond;
            cond.m_cKind = COND_STATUS;
            cond.m_cLeftKind = 0;
            cond.m_cLeftObject = 1;
            cond.m_cLeftStatus = STATUS_HP;
            cond.m_cRightKind = 0;
            cond.m_nValue = 100;
            cond.m_cCompare = 0;
            cond.m_bPercent = 0;
            rec.m_vCond.push_back(cond);
            pChara->SetFlows(pChara->m_Entry.m_vFlow, 0, 0);
        }
        EXPECT_EQ(Scene().ProcessContacts(), 0);
        EXPECT_EQ(p.m_nHP, 90);
        EXPECT_EQ(r.m_nHP, 90);
        // Old order: p's triggers come before r's damage; new order: both damages come first.
        EXPECT_EQ(Started(p, 0), bOld == 1) << bOld;
        EXPECT_FALSE(Started(r, 0)) << bOld;
        EXPECT_EQ(TakeSounds(), std::vector<int>{kHitSound}) << "one sound for the pair";
    }
}

TEST_F(Contacts, ShotsAgainstShotsByStrength)
{
    struct Case
    {
        bool bRVanishes;
        int nR;
        bool bSVanishes;
        int nS;
        bool bRStays;
        bool bSStays;
    };
    const Case cases[] = {
        {true, 5, true, 3, true, false},  {true, 3, true, 5, false, true},  {true, 4, true, 4, false, false},
        {false, 0, true, 9, true, false}, {true, 9, false, 0, false, true}, {false, 0, false, 0, true, true},
        {true, -1, true, 1, false, true},
    };
    for (const Case& c : cases)
    {
        MakeStage(playtest::cStageSpec());
        cStageChara& spot = Chara(10, 7);
        cShotObj& r = ShotAt(spot, nullptr, 1, 0);
        cShotObj& s = ShotAt(spot, nullptr, 2, 0);
        spot.m_bActive = 0; // the spot itself takes no part
        r.m_Shot.m_bVanishOnShot = c.bRVanishes;
        r.m_Shot.m_cVanishValue = static_cast<signed char>(c.nR);
        s.m_Shot.m_bVanishOnShot = c.bSVanishes;
        s.m_Shot.m_cVanishValue = static_cast<signed char>(c.nS);
        const cShotObj* pR = &r;
        const cShotObj* pS = &s;
        EXPECT_EQ(Scene().ProcessContacts(), 0);
        EXPECT_EQ(InShots(pR), c.bRStays) << c.nR << " " << c.nS;
        EXPECT_EQ(InShots(pS), c.bSStays) << c.nR << " " << c.nS;
        Scene().m_Shots.clear();
        for (auto& list : Scene().m_FactionShots)
            list.clear();
    }
}

TEST_F(Contacts, AMarkedShotStillRemovesLaterOnes)
{
    cStageChara& spot = Chara(10, 7);
    spot.m_bActive = 0;
    cShotObj& r = ShotAt(spot, nullptr, 1, 0);
    cShotObj& strong = ShotAt(spot, nullptr, 2, 0);
    cShotObj& weak = ShotAt(spot, nullptr, 2, 0);
    for (cShotObj* p : {&r, &strong, &weak})
        p->m_Shot.m_bVanishOnShot = 1;
    r.m_Shot.m_cVanishValue = 5;
    strong.m_Shot.m_cVanishValue = 7;
    weak.m_Shot.m_cVanishValue = 3;
    const cShotObj* pR = &r;
    const cShotObj* pWeak = &weak;
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_FALSE(InShots(pR));
    EXPECT_TRUE(InShots(&strong));
    EXPECT_FALSE(InShots(pWeak));
}

TEST_F(Contacts, AShotThatKillsThePlayerEndsThePassAtOnce)
{
    cStageChara& enemy = Chara(1, 2);
    cPlayerChara& player = Player(10, 1, 5);
    cStageChara& friendOfEnemy = Chara(20, 3);
    cStageChara& toucher = Chara(20, 4);
    toucher.m_Entry.m_nBodyAttack = 10;
    ShotAt(player, &enemy);
    cShotObj& later = ShotAt(friendOfEnemy, &enemy);
    const cShotObj* pLater = &later;

    EXPECT_EQ(Scene().ProcessContacts(), 2);
    EXPECT_EQ(player.m_nHP, 0);
    EXPECT_EQ(player.m_bDead, 0) << "the player's death is the play frame's";
    EXPECT_EQ(friendOfEnemy.m_nHP, 100) << "the remaining pairs wait";
    EXPECT_TRUE(InShots(pLater));
    EXPECT_EQ(Scene().m_bInContacts, 0);
    EXPECT_TRUE(TakeSounds().empty()) << "no sound for the player's death here";
}

TEST_F(Contacts, BodyAttacksThatKill)
{
    // An enemy killed by a body attack dies; the survivor of the pair gains its immunity.
    cStageChara& weak = Chara(10, 2, 5);
    cStageChara& strong = Chara(10, 3);
    weak.m_Entry.m_nBodyAttack = 10;
    strong.m_Entry.m_nBodyAttack = 10;
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(weak.m_bDead, 1);
    EXPECT_EQ(strong.m_nHP, 90);
    EXPECT_EQ(strong.IsImmuneTo(weak), 1);
    EXPECT_EQ(TakeSounds(), (std::vector<int>{kHitSound, kKillSound}));

    // The player killed by a body attack ends the pass: the later pair waits.
    MakeStage(playtest::cStageSpec());
    cPlayerChara& player = Player(10, 0, 5);
    cStageChara& enemy = Chara(10, 1);
    cStageChara& a = Chara(20, 2);
    cStageChara& b = Chara(20, 3);
    for (cChara* p : {static_cast<cChara*>(&enemy), static_cast<cChara*>(&a), static_cast<cChara*>(&b)})
        p->m_Entry.m_nBodyAttack = 10;
    EXPECT_EQ(Scene().ProcessContacts(), 2);
    EXPECT_EQ(player.m_nHP, 0);
    EXPECT_EQ(enemy.m_nHP, 100);
    EXPECT_EQ(a.m_nHP, 100);
    EXPECT_EQ(b.m_nHP, 100);
    EXPECT_EQ(TakeSounds(), std::vector<int>{kHitSound});
}

TEST_F(Contacts, AKilledEnemyDiesAndThePassGoesOn)
{
    cStageChara& owner = Chara(1, 1);
    cStageChara& victim = Chara(10, 2, 5);
    cStageChara& other = Chara(20, 3);
    ShotAt(victim, &owner);
    ShotAt(other, &owner);
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(victim.m_bDead, 1);
    EXPECT_EQ(other.m_nHP, 90);
    EXPECT_EQ(TakeSounds(), (std::vector<int>{kKillSound, kHitSound}));
    EXPECT_TRUE(Scene().m_Shots.empty());
}

TEST_F(Contacts, TheOffScreenOption)
{
    for (const int bOption : {1, 0})
    {
        MakeStage(playtest::cStageSpec());
        g_LoadedStage.m_nNoDamageOffScreen = bOption;
        cStageChara& owner = Chara(1, 1);
        cStageChara& c = Chara(10, 2);
        cStageChara& d = Chara(10, 3);
        d.m_Entry.m_nBodyAttack = 10;
        c.m_bOnScreen = 0;
        cShotObj& offShot = ShotAt(d, &owner);
        offShot.m_bOnScreen = 0;
        ShotAt(c, &owner);
        EXPECT_EQ(Scene().ProcessContacts(), 0);
        // d stands in c's cell: with the option on, c takes part in nothing and the shot on screen
        // stops at d; with it off, c takes both shots and d's body attack.
        EXPECT_EQ(c.m_nHP, bOption ? 100 : 70) << bOption;
        EXPECT_EQ(d.m_nHP, bOption ? 90 : 100) << bOption;
        Scene().m_Shots.clear();
    }
}

TEST_F(Contacts, InvincibleCharactersAndTheShotSchedule)
{
    cStageChara& owner = Chara(1, 1);
    cStageChara& passes = Chara(10, 2);
    cStageChara& hits = Chara(20, 2);
    passes.m_Entry.m_cInvincible = 2;
    hits.m_Entry.m_cInvincible = 1;
    const int nFlow = AddFlow(hits, FLOWTRIGGER_HIT_SHOT);
    cShotObj& through = ShotAt(passes, &owner);
    cShotObj& stopped = ShotAt(hits, &owner);
    const cShotObj* pStopped = &stopped;

    // A sub-step that the schedule leaves out checks no shot.
    g_LoadedStage.m_nShotHitPrecision = 1;
    Scene().m_ShotCheckSubSteps.assign(2, 0);
    Scene().m_ShotCheckSubSteps.At(1) = 1;
    Scene().m_nSubStep = 1;
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_FALSE(Started(hits, nFlow));
    Scene().m_nSubStep = 2;
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_TRUE(Started(hits, nFlow));
    EXPECT_EQ(hits.m_nHP, 100) << "invincible, but hit";
    EXPECT_FALSE(InShots(pStopped));
    EXPECT_TRUE(InShots(&through)) << "the shot passes through";
}

// A shot marked for removal by a command while the pass ran (or before) goes in the pass's own
// sweep, and takes no part before it.
TEST_F(Contacts, ASpentShotIsSweptWithoutHitting)
{
    cStageChara& owner = Chara(1, 1);
    cStageChara& c = Chara(10, 2);
    cShotObj& shot = ShotAt(c, &owner);
    shot.m_bSpent = 1;
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(c.m_nHP, 100);
    EXPECT_TRUE(Scene().m_Shots.empty());
    EXPECT_TRUE(Scene().m_FactionShots.At(1).empty());
    EXPECT_TRUE(owner.m_ShotLinks.empty());
}

// A character that dies, and a new character built in its storage: the shot that hit the old one
// hits the new one too, since a hit list names characters by number.
TEST_F(Contacts, ANewCharacterInAnOldOnesStorageIsHitAgain)
{
    cStageChara& owner = Chara(1, 1);
    cStageChara& old = Chara(10, 2);
    cShotObj& sword = ShotAt(old, &owner);
    sword.m_bShot = 0;
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    ASSERT_EQ(old.m_nHP, 90);

    cStageChara* pStorage = &old;
    const int nOldId = old.m_nId;
    pStorage->~cStageChara();
    new (pStorage) cStageChara();
    cStageChara& fresh = *pStorage;
    playtest::cCharaSpec spec;
    spec.m_nColumn = 10;
    spec.m_nRow = m_Spec.m_nHeight - 2;
    spec.m_nFaction = 2;
    PlaceOnCell(fresh, spec);
    ASSERT_NE(fresh.m_nId, nOldId);
    fresh.m_Entry.m_nHp = fresh.m_nHP = 50;
    fresh.m_bOnScreen = 1;
    SyncBoxes(fresh);

    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(fresh.m_nHP, 40);
    EXPECT_EQ(sword.m_HitList.Ids(), (std::vector<int32_t>{nOldId, fresh.m_nId}));
}

// A death during the pass whose flow summons a character into the front of a list being walked and
// fires a shot into the shot list being walked: neither walk loses its place, the new shot is met
// later in the same pass, and the new character is met from the next pass on.
class ContactsWithCommands : public cContactTest
{
protected:
    void SetUp() override
    {
        cContactTest::SetUp();
        m_SavedWait = CharaCmdExecTable[CMD_WAIT];
        CharaCmdExecTable[CMD_WAIT] = &SummonAndFire;
        s_pTest = this;
    }
    void TearDown() override
    {
        CharaCmdExecTable[CMD_WAIT] = m_SavedWait;
        s_pTest = nullptr;
        cContactTest::TearDown();
    }

    static int SummonAndFire(cChara* pChara, cCmdInst*)
    {
        ContactsWithCommands& test = *s_pTest;
        cStageChara built;
        playtest::cCharaSpec spec;
        spec.m_nColumn = 10;
        spec.m_nRow = test.m_Spec.m_nHeight - 2;
        spec.m_nFaction = 2;
        test.PlaceOnCell(built, spec);
        built.m_Entry.m_nHp = built.m_nHP = 100;
        built.m_bOnScreen = 1;
        SyncBoxes(built);
        g_StageCharas.push_back(built);
        s_pSummoned = &g_StageCharas.back();
        GameScene().FileChara(*s_pSummoned, true);
        test.ShotAt(*s_pTarget, pChara->m_pOwner);
        return 0;
    }

    static ContactsWithCommands* s_pTest;
    static cStageChara* s_pSummoned;
    static cStageChara* s_pTarget;
    CharaCmdExec m_SavedWait = nullptr;
};

ContactsWithCommands* ContactsWithCommands::s_pTest = nullptr;
cStageChara* ContactsWithCommands::s_pSummoned = nullptr;
cStageChara* ContactsWithCommands::s_pTarget = nullptr;

TEST_F(ContactsWithCommands, ADeathThatSummonsAndFiresDuringThePass)
{
    cStageChara& owner = Chara(1, 1);
    cStageChara& victim = Chara(10, 2, 5);
    cStageChara& bystander = Chara(20, 2);
    victim.m_pOwner = &owner;
    owner.m_BackLinks.push_back({&victim, kLinkOwner});
    cEdFlow death;
    death.m_cTrigger = FLOWTRIGGER_DIED;
    death.m_vCond.clear();
    death.m_vKeyCond.clear();
    death.m_bTimingTarget = 0;
    cEdCmd cmd;
    cmd.m_cFamily = 0;
    cmd.m_cType = CMD_WAIT;
    cmd.m_vnParam.assign(cmd.GetParamCount(), 0);
    cmd.m_sTime = 1;
    cmd.m_sTimeClone = 0;
    death.m_vCmd.assign(1, cmd);
    victim.m_Entry.m_vFlow.assign(1, death);
    victim.SetFlows(victim.m_Entry.m_vFlow, 0, 0);
    s_pTarget = &bystander;
    s_pSummoned = nullptr;
    cShotObj& shot = ShotAt(victim, &owner);
    shot.m_Shot.m_bPierceChara = 1;

    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(victim.m_bDead, 1);
    ASSERT_NE(s_pSummoned, nullptr);
    EXPECT_EQ(Scene().m_FactionCharas.At(2).front(), s_pSummoned);
    EXPECT_EQ(bystander.m_nHP, 90) << "the new shot was met in the same pass";
    EXPECT_EQ(s_pSummoned->m_nHP, 100) << "summoned behind the walk";
    EXPECT_EQ(Scene().m_Shots.size(), 1u) << "the new shot stopped at the bystander";

    s_pSummoned->CountDownImmunity();
    EXPECT_EQ(Scene().ProcessContacts(), 0);
    EXPECT_EQ(s_pSummoned->m_nHP, 90);
}

} // namespace
