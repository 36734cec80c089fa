// Conditions on the play-scene fixture: lists and judge types, the variable comparisons, the status
// conditions with their percent operand and widths, the state conditions and the distance bands.
#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/play/tests/support/play_fixture.h"
#include "project/cond.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using playtest::cCharaSpec;

cCond MakeCond(int nKind, int nCompare)
{
    cCond cond;
    cond.m_cKind = static_cast<unsigned char>(nKind);
    cond.m_cCompare = static_cast<unsigned char>(nCompare);
    return cond;
}

cCond CommonVarCond(int nVar, int nCompare, int nValue)
{
    cCond cond = MakeCond(COND_COMMON_VAR, nCompare);
    cond.m_sLeftVar = static_cast<short>(nVar);
    cond.m_nValue = nValue;
    return cond;
}

// A status condition: the left status of an object against a constant.
cCond StatusCond(int nObject, int nStatus, int nCompare, int nValue)
{
    cCond cond = MakeCond(COND_STATUS, nCompare);
    cond.m_cLeftKind = 0;
    cond.m_cLeftObject = static_cast<unsigned char>(nObject);
    cond.m_cLeftStatus = static_cast<unsigned char>(nStatus);
    cond.m_cRightKind = 0;
    cond.m_nValue = nValue;
    return cond;
}

class cConditionsTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        g_Progress.m_nLives = 3;
        g_Progress.m_nStageScore = 0;
        cCharaSpec spec;
        spec.m_nColumn = 8;
        spec.m_nRow = 10;
        m_pPlayer = &AddPlayer(spec);
        spec.m_nColumn = 12;
        m_pSelf = &AddStageChara(spec);
    }
    void TearDown() override
    {
        g_Progress.m_vnCommonVar.assign(cSaveRecord::kCommonVarCount, 0);
        cPlaySceneTest::TearDown();
    }

    bool Eval(cCond cond) { return EvalCondition(cond, *m_pSelf); }

    cPlayerChara* m_pPlayer = nullptr;
    cStageChara* m_pSelf = nullptr;
};

TEST_F(cConditionsTest, ListJudgeTypesAndWhereTheyStop)
{
    g_Progress.m_vnCommonVar.At(1) = 5;
    const cCond yes = CommonVarCond(1, 0, 5);
    const cCond no = CommonVarCond(1, 0, 6);
    struct Case
    {
        std::vector<cCond> conds;
        int nJudge;
        bool bExpected;
    };
    const Case cases[] = {
        {{}, 0, true},         {{}, 1, false},       {{yes}, 2, false},    {{yes, yes}, 0, true},
        {{yes, no}, 0, false}, {{no, no}, 1, false}, {{no, yes}, 1, true}, {{yes}, 255, false},
    };
    for (const Case& c : cases)
    {
        cVector<cCond> conds(c.conds.begin(), c.conds.end());
        EXPECT_EQ(EvalCondList(conds, c.nJudge, *m_pSelf), c.bExpected)
            << "judge " << c.nJudge << ", " << c.conds.size() << " conditions";
    }

    // A status condition keeps its right operand: the ones after the deciding condition are never
    // evaluated.
    m_pSelf->m_nHP = 0;
    cCond status = StatusCond(0, STATUS_HP, 0, 0);
    status.m_cRightKind = 3; // the variable
    status.m_cRightVarKind = 0;
    status.m_sRightVar = 1;
    status.m_nValue = -1;
    cVector<cCond> all{no, status};
    EXPECT_FALSE(EvalCondList(all, 0, *m_pSelf));
    EXPECT_EQ(all[1].m_nValue, -1);
    cVector<cCond> any{yes, status};
    EXPECT_TRUE(EvalCondList(any, 1, *m_pSelf));
    EXPECT_EQ(any[1].m_nValue, -1);
    cVector<cCond> evaluated{yes, status};
    EXPECT_FALSE(EvalCondList(evaluated, 0, *m_pSelf)); // HP 0 is not the variable's 5
    EXPECT_EQ(evaluated[1].m_nValue, 5);
}

TEST_F(cConditionsTest, VariableKindsAndTheEightComparisons)
{
    struct Case
    {
        int a, nCompare, b;
        bool bExpected;
    };
    const Case cases[] = {
        {4, 0, 4, true},  {4, 1, 4, false}, {4, 2, 4, true},  {3, 2, 4, false}, {4, 3, 4, true},
        {5, 3, 4, false}, {4, 4, 4, false}, {5, 4, 4, true},  {4, 5, 4, false}, {3, 5, 4, true},
        {-6, 6, 3, true}, {7, 6, 3, false}, {7, 6, 0, true},  {0, 6, 0, true},  {-6, 7, 3, false},
        {7, 7, 3, true},  {7, 7, 0, false}, {7, 6, -7, true}, {4, 8, 4, false}, {4, 200, 4, false},
    };
    for (const Case& c : cases)
    {
        // The same comparison through each of the three variable kinds.
        g_Progress.m_vnCommonVar.At(3) = c.a;
        Scene().m_StageVars.At(3) = c.a;
        m_pSelf->m_Vars.At(3) = c.a;
        for (int nKind : {COND_COMMON_VAR, COND_STAGE_VAR, COND_CHARA_VAR})
        {
            cCond cond = MakeCond(nKind, c.nCompare);
            cond.m_sLeftVar = 3;
            cond.m_nValue = c.b;
            EXPECT_EQ(Eval(cond), c.bExpected)
                << "kind " << nKind << ": " << c.a << " op " << c.nCompare << " " << c.b;
        }
    }
    // No kind, an unknown kind.
    EXPECT_FALSE(Eval(MakeCond(0, 0)));
    EXPECT_FALSE(Eval(MakeCond(8, 0)));
}

TEST_F(cConditionsTest, StatusOperandsPercentAndWidths)
{
    cChara& self = *m_pSelf;
    self.m_Entry.m_nHp = 99;
    self.m_Entry.m_cCharaId = 5;
    self.m_Entry.m_sMark = 5;
    self.m_Entry.m_cBodyImpact = -3;
    self.m_nControl = 1;

    // HP against 50 % of a maximum HP of 99: 49.5 rounds to 50.
    cCond hpHalf = StatusCond(0, STATUS_HP, 2, 50);
    hpHalf.m_bPercent = 1;
    self.m_nHP = 50;
    EXPECT_TRUE(Eval(hpHalf));
    self.m_nHP = 49;
    EXPECT_FALSE(Eval(hpHalf));
    // A percent of any other status has no base: the right operand becomes 0.
    cCond maxHpPercent = StatusCond(0, STATUS_MAX_HP, 0, 50);
    maxHpPercent.m_bPercent = 1;
    EXPECT_FALSE(Eval(maxHpPercent));
    self.m_Entry.m_nHp = 0;
    EXPECT_TRUE(Eval(maxHpPercent));
    self.m_Entry.m_nHp = 99;
    // A percent above 100 is clamped to the status's range: 300 % of 99 HP is 297.
    cCond hpTriple = StatusCond(0, STATUS_HP, 0, 300);
    hpTriple.m_bPercent = 1;
    self.m_nHP = 297;
    EXPECT_TRUE(Eval(hpTriple));

    // Widths: the byte-wide character ID against 200 (-56 as a byte), the 16-bit mark against
    // 65541 (5 in 16 bits), a signed byte status.
    EXPECT_FALSE(Eval(StatusCond(0, STATUS_CHARA_ID, 5, 200)));
    EXPECT_TRUE(Eval(StatusCond(0, STATUS_CHARA_ID, 4, 200)));
    EXPECT_TRUE(Eval(StatusCond(0, STATUS_MARK, 0, 65541)));
    EXPECT_TRUE(Eval(StatusCond(0, STATUS_BODY_IMPACT, 5, 0)));
    // int32 statuses compare whole.
    self.m_nHP = 5;
    EXPECT_FALSE(Eval(StatusCond(0, STATUS_HP, 0, 65541)));

    // The right operand from another status is kept in the constant.
    cChara& player = g_PlayerCharas[0];
    self.m_Targets.At(1) = &player;
    player.m_nHP = 5;
    cCond fromTarget = StatusCond(0, STATUS_HP, 0, 0);
    fromTarget.m_cRightKind = 2;
    fromTarget.m_cRightObject = 2;
    fromTarget.m_cRightStatus = STATUS_HP;
    EXPECT_TRUE(Eval(fromTarget));
    cCond kept = fromTarget;
    EXPECT_TRUE(EvalStatusCond(kept, self));
    EXPECT_EQ(kept.m_nValue, 5);
    // An empty target slot on either side fails.
    fromTarget.m_cRightObject = 3;
    EXPECT_FALSE(Eval(fromTarget));
    EXPECT_FALSE(Eval(StatusCond(3, STATUS_HP, 1, 12345)));
    // The sight of a computer character is not readable as a right operand; a player's is.
    cCond sight = StatusCond(0, STATUS_SIGHT, 0, 0);
    sight.m_cRightKind = 2;
    sight.m_cRightObject = 0;
    sight.m_cRightStatus = STATUS_SIGHT;
    EXPECT_FALSE(Eval(sight));
    sight.m_cRightObject = 2; // player 1
    sight.m_cLeftObject = 2;
    EXPECT_TRUE(Eval(sight));

    // A random right operand is drawn at every evaluation, between the bounds in either order.
    cCond random = StatusCond(0, STATUS_HP, 2, 0);
    random.m_cRightKind = 1;
    random.m_nRandMin = 9;
    random.m_nRandMax = 3;
    bool bSeen[10] = {};
    for (int i = 0; i < 200; ++i)
    {
        cCond c = random;
        EvalStatusCond(c, self);
        ASSERT_GE(c.m_nValue, 3);
        ASSERT_LE(c.m_nValue, 9);
        bSeen[c.m_nValue] = true;
    }
    EXPECT_TRUE(bSeen[3] && bSeen[9]);

    // Variables on the left, an unknown variable kind, the system values.
    Scene().m_StageVars.At(7) = -12;
    cCond var = StatusCond(0, 0, 0, -12);
    var.m_cLeftKind = 1;
    var.m_cLeftVarKind = 1;
    var.m_sLeftVar = 7;
    EXPECT_TRUE(Eval(var));
    var.m_cLeftVarKind = 2;
    EXPECT_FALSE(Eval(var));
    var.m_cLeftKind = 2;
    var.m_cLeftVarKind = 1;
    EXPECT_FALSE(Eval(var));
    g_Progress.m_nLives = 3;
    EXPECT_TRUE(Eval(StatusCond(kObjectSystem, SYSVAL_LIVES, 0, 3)));
    g_Progress.m_nLives = cSaveRecord::kUnlimitedLives;
    EXPECT_FALSE(Eval(StatusCond(kObjectSystem, SYSVAL_LIVES, 1, 3)));
    // The remaining time reads 0 on the right while the stage has no time limit.
    Scene().m_nTimeLeft = 40;
    Scene().m_bNoTimeLimit = 1;
    cCond time = StatusCond(kObjectSystem, SYSVAL_TIME, 0, 0);
    time.m_cRightKind = 2;
    time.m_cRightObject = kObjectSystem;
    time.m_cRightStatus = SYSVAL_TIME;
    EXPECT_FALSE(Eval(time));
    Scene().m_bNoTimeLimit = 0;
    EXPECT_TRUE(Eval(time));
}

TEST_F(cConditionsTest, StateConditions)
{
    cChara& self = *m_pSelf;
    cChara& player = g_PlayerCharas[0];
    self.m_Targets.At(0) = &player;
    self.m_bRight = 0;
    player.m_bRight = 1;

    auto state2 = [](int nObject, int nItem, int nCompare, int nValue)
    {
        cCond cond = MakeCond(COND_STATUS2, nCompare);
        cond.m_cLeftObject = static_cast<unsigned char>(nObject);
        cond.m_cLeftStatus = static_cast<unsigned char>(nItem);
        cond.m_sLeftVar = static_cast<short>(nValue);
        return cond;
    };
    player.m_Entry.m_cFly = 2;
    EXPECT_TRUE(Eval(state2(1, 3, 0, 2)));
    EXPECT_FALSE(Eval(state2(2, 3, 1, 2))); // empty slot
    EXPECT_FALSE(Eval(state2(0, 0, 1, 5))); // "消滅" is not comparable
    EXPECT_FALSE(Eval(state2(0, 7, 1, 5)));
    Scene().m_ScrollY.m_bAuto = 1;
    EXPECT_TRUE(Eval(state2(kObjectSystem, 1, 0, 1)));
    EXPECT_TRUE(Eval(state2(kObjectSystem, 0, 0, 0)));
    EXPECT_FALSE(Eval(state2(kObjectSystem, 2, 1, 7)));

    auto state3 = [](int nObject, int nPredicate, int nCompare)
    {
        cCond cond = MakeCond(COND_STATUS3, nCompare);
        cond.m_cLeftObject = static_cast<unsigned char>(nObject);
        cond.m_cLeftStatus = static_cast<unsigned char>(nPredicate);
        return cond;
    };
    EXPECT_TRUE(Eval(state3(0, 0, 0)));
    EXPECT_FALSE(Eval(state3(0, 1, 0)));
    EXPECT_TRUE(Eval(state3(1, 1, 0)));
    EXPECT_TRUE(Eval(state3(9, 1, 1))); // objects above 4 are self
    // Standing: a flying entry never stands; riding always does; a jump or fall does not.
    self.m_Entry.m_cFly = 0;
    self.m_bFalling = 0;
    self.m_bJumpRising = 0;
    EXPECT_TRUE(Eval(state3(0, 2, 0)));
    self.m_bFalling = 1;
    EXPECT_FALSE(Eval(state3(0, 2, 0)));
    self.m_bRiding = 1;
    EXPECT_TRUE(Eval(state3(0, 2, 0)));
    self.m_Entry.m_cFly = 1;
    EXPECT_FALSE(Eval(state3(0, 2, 0)));
    // On screen: a computer character as the play frame left it.
    self.m_bOnScreen = 0;
    EXPECT_FALSE(Eval(state3(0, 3, 0)));
    self.m_bOnScreen = 1;
    EXPECT_TRUE(Eval(state3(0, 3, 0)));
    // Existing: an empty slot with "でない" holds; a dead target does not exist.
    EXPECT_FALSE(Eval(state3(2, 4, 0)));
    EXPECT_TRUE(Eval(state3(2, 4, 1)));
    EXPECT_FALSE(Eval(state3(2, 0, 1))); // other predicates on an empty slot fail either way
    EXPECT_TRUE(Eval(state3(1, 4, 0)));
    player.m_bDead = 1;
    EXPECT_FALSE(Eval(state3(1, 4, 0)));
    self.m_bDead = 1;
    EXPECT_TRUE(Eval(state3(0, 4, 0)));
    EXPECT_FALSE(Eval(state3(0, 5, 0)));
    EXPECT_TRUE(Eval(state3(0, 5, 1)));
}

class cDistanceTest : public cConditionsTest
{
protected:
    // A distance condition against player 1; the player's screen span is set directly, as the
    // condition takes the other party's rectangle as last computed.
    bool Within(int nDistKind, int nHbl, int nDots, int nLeft, int nRight, int nTop = 0, int nBottom = 479)
    {
        cCond cond = MakeCond(COND_DISTANCE, 0);
        cond.m_cLeftObject = 0;
        cond.m_cDistType = static_cast<unsigned char>(nDistKind);
        cond.m_nValue = nHbl;
        cond.m_sRightVar = static_cast<short>(nDots);
        cChara& other = g_PlayerCharas[0];
        other.m_rcScreen.left = nLeft;
        other.m_rcScreen.top = nTop;
        other.m_rcScreen.right = nRight;
        other.m_rcScreen.bottom = nBottom;
        const bool bWithin = Eval(cond);
        cond.m_cCompare = 1;
        EXPECT_NE(Eval(cond), bWithin);
        return bWithin;
    }
};

TEST_F(cDistanceTest, BandsOnBothSidesAndFacings)
{
    cChara& self = *m_pSelf;
    self.UpdateCharaScreenRect();
    const int L = self.m_rcScreen.left;
    ASSERT_EQ(self.m_nGraphW, 32);
    ASSERT_EQ(g_PlayerCharas[0].m_nGraphOfsX, 4);
    // "横", 2 half blocks: the band [L - 32, L + 64]; the player's span is narrowed by 4 on each side.
    EXPECT_TRUE(Within(0, 2, 0, L - 100, L - 28));
    EXPECT_FALSE(Within(0, 2, 0, L - 100, L - 29));
    EXPECT_TRUE(Within(0, 2, 0, L + 60, L + 200));
    EXPECT_FALSE(Within(0, 2, 0, L + 61, L + 200));
    // Dots are added to the half blocks; no distance at all keeps the graphic's own width.
    EXPECT_TRUE(Within(0, 1, 16, L - 100, L - 28));
    EXPECT_TRUE(Within(0, 0, 0, L - 100, L + 4));
    EXPECT_FALSE(Within(0, 0, 0, L - 100, L + 3));

    struct Case
    {
        int bFacesRight;
        int nKind;
        bool bLeftSide, bRightSide;
    };
    // A party 20 dots left of self and one 20 dots right of self's graphic.
    const Case cases[] = {
        {1, 1, false, true},
        {1, 2, true, false},
        {0, 1, true, false},
        {0, 2, false, true},
    };
    for (const Case& c : cases)
    {
        self.m_bRight = c.bFacesRight;
        EXPECT_EQ(Within(c.nKind, 2, 0, L - 60, L - 16), c.bLeftSide) << c.bFacesRight << " kind " << c.nKind;
        EXPECT_EQ(Within(c.nKind, 2, 0, L + 48, L + 100), c.bRightSide)
            << c.bFacesRight << " kind " << c.nKind;
    }
    // The front band starts at the centre: an other party over self's back half is behind it.
    self.m_bRight = 1;
    EXPECT_FALSE(Within(1, 2, 0, L - 10, L + 15 + 4 - 1));
    EXPECT_TRUE(Within(2, 2, 0, L - 10, L + 15 + 4 - 1));
}

TEST_F(cDistanceTest, VerticalBandsCircleAndMissingParty)
{
    cChara& self = *m_pSelf;
    self.UpdateCharaScreenRect();
    const int T = self.m_rcScreen.top;
    const int L = self.m_rcScreen.left;
    // "縦" 1 half block: from T - 16; the other's top is narrowed by its graphic offset Y (2).
    const int nOfsY = g_PlayerCharas[0].m_nGraphOfsY;
    EXPECT_TRUE(Within(3, 1, 0, L, L + 31, T + 32 + 16 - nOfsY, T + 200));
    EXPECT_FALSE(Within(3, 1, 0, L, L + 31, T + 32 + 16 - nOfsY + 1, T + 200));

    // "円": the distance between the block boxes' centres.
    cChara& other = g_PlayerCharas[0];
    other.m_dX = self.m_dX + 30;
    other.m_dY = self.m_dY + 40; // 50 dots apart
    EXPECT_TRUE(Within(6, 3, 2, 0, 0));
    EXPECT_FALSE(Within(6, 3, 1, 0, 0));
    EXPECT_FALSE(Within(7, 30, 0, 0, 0));

    // An empty target slot fails both ways.
    cCond toTarget = MakeCond(COND_DISTANCE, 0);
    toTarget.m_cLeftObject = 2;
    toTarget.m_cDistType = 6;
    toTarget.m_nValue = 100;
    EXPECT_FALSE(Eval(toTarget));
    toTarget.m_cCompare = 1;
    EXPECT_FALSE(Eval(toTarget));
}

} // namespace
