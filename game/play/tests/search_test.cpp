// The target searches: filters, order and ties, and the on-screen preference.
#include "game/play/tests/support/play_fixture.h"

#include "game/files/globals.h"
#include "game/play/chara_search.h"

#include <gtest/gtest.h>

namespace
{

using playtest::cCharaSpec;
using playtest::cPlaySceneTest;

// Three characters added in the order A, B, C stand in one faction list, and the search tests ask
// which of them a filter, link number or point picks. They differ in id, variable 1 and being on
// screen, so a wrong rule returns a different pointer. Tests then change flags on them step by
// step, so later expectations rest on earlier changes. The last two tests need no scene and check
// scroll limits and rectangle overlap on plain values.
class cSearchTest : public cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        // The view shows stage columns 0 to 19 and rows 0 to 14.
        SetUpScrollAxes(320.0, 320.0);
        m_pA = &AddStageChara(cCharaSpec{2, 5});
        m_pB = &AddStageChara(cCharaSpec{6, 5});
        m_pC = &AddStageChara(cCharaSpec{25, 5}); // off screen
        m_pA->m_Vars.At(1) = 6;
        m_pB->m_Vars.At(1) = -9;
        m_pC->m_Vars.At(1) = 0;
        m_pA->m_Entry.m_cCharaId = 4;
        m_pB->m_Entry.m_cCharaId = 5;
        m_pC->m_Entry.m_cCharaId = 5;
        // The flag is stored, not worked out by the search, so it has to be set after the scroll
        // axes and the positions are in place.
        for (cStageChara* p : {m_pA, m_pB, m_pC})
            p->m_bOnScreen = p->IsOnScreen();
    }
    const cList<cChara*>& List() { return Scene().m_FactionCharas.At(1); }
    cCharaFilter ByVar(int nCompare, int nValue)
    {
        cCharaFilter f;
        f.m_bByVar = 1;
        f.m_nVarIndex = 1;
        f.m_nCompare = nCompare;
        f.m_nValue = nValue;
        return f;
    }
    cStageChara* m_pA = nullptr;
    cStageChara* m_pB = nullptr;
    cStageChara* m_pC = nullptr;
};

TEST_F(cSearchTest, FirstThatPassesTheFilters)
{
    EXPECT_EQ(FindChara(List(), cCharaFilter()), m_pA);
    cCharaFilter byId;
    byId.m_bById = 1;
    byId.m_nCharaId = 5;
    EXPECT_EQ(FindChara(List(), byId), m_pB);
    // B and C share id 5, so C can only be found once B drops out; death excludes a character
    // without any filter flag.
    m_pB->m_bDead = 1;
    EXPECT_EQ(FindChara(List(), byId), m_pC);
    m_pB->m_bDead = 0;

    cCharaFilter f;
    f.m_bSkipSelf = 1;
    f.m_nSelfId = m_pA->m_nId;
    EXPECT_EQ(FindChara(List(), f), m_pB);
    f = cCharaFilter();
    m_pA->m_Entry.m_cInvincible = 1;
    m_pB->m_Entry.m_cInvincible = 2;
    // This flag alone skips value 1 but lets value 2 through; adding the second flag below skips
    // both, which leaves C.
    f.m_bSkipInvOn = 1;
    EXPECT_EQ(FindChara(List(), f), m_pB);
    f.m_bSkipInvPass = 1;
    EXPECT_EQ(FindChara(List(), f), m_pC);
    f = cCharaFilter();
    // The fresh filter ignores invincibility again, so B passes although its value is still 2.
    f.m_bSkipBlocks = 1;
    m_pA->m_Entry.m_cBlock = 1;
    EXPECT_EQ(FindChara(List(), f), m_pB);
}

TEST_F(cSearchTest, VariableComparisons)
{
    // The values in list order are 6, -9 and 0, and the first match wins: comparison 3 accepts -9
    // at the limit -9 but nothing at -10.
    EXPECT_EQ(FindChara(List(), ByVar(0, -9)), m_pB);
    EXPECT_EQ(FindChara(List(), ByVar(1, 6)), m_pB);
    EXPECT_EQ(FindChara(List(), ByVar(2, 7)), nullptr);
    EXPECT_EQ(FindChara(List(), ByVar(3, -10)), nullptr);
    EXPECT_EQ(FindChara(List(), ByVar(3, -9)), m_pB);
    EXPECT_EQ(FindChara(List(), ByVar(4, 0)), m_pA);
    EXPECT_EQ(FindChara(List(), ByVar(5, 0)), m_pB);
    // Multiples: |-9| of 3; a divisor of 0 accepts everyone under 6 and no one under 7.
    EXPECT_EQ(FindChara(List(), ByVar(6, 9)), m_pB);
    EXPECT_EQ(FindChara(List(), ByVar(6, 0)), m_pA);
    EXPECT_EQ(FindChara(List(), ByVar(7, 0)), nullptr);
    // 6, -9 and 0 are all multiples of 3, so nobody passes; with 4, A passes since 6 leaves 2.
    EXPECT_EQ(FindChara(List(), ByVar(7, 3)), nullptr);
    EXPECT_EQ(FindChara(List(), ByVar(7, 4)), m_pA);
}

TEST_F(cSearchTest, LinkedFromTheLastLink)
{
    cChara holder;
    holder.m_BackLinks.push_back({m_pA, 1});
    holder.m_BackLinks.push_back({m_pB, 4});
    holder.m_BackLinks.push_back({m_pC, 1});
    // A and C both hold link number 1; the later entry wins, and A is reached only once C is dead.
    EXPECT_EQ(FindLinked(holder.m_BackLinks, 1, cCharaFilter()), m_pC);
    EXPECT_EQ(FindLinked(holder.m_BackLinks, 4, cCharaFilter()), m_pB);
    EXPECT_EQ(FindLinked(holder.m_BackLinks, 0, cCharaFilter()), nullptr);
    m_pC->m_bDead = 1;
    EXPECT_EQ(FindLinked(holder.m_BackLinks, 1, cCharaFilter()), m_pA);
}

TEST_F(cSearchTest, NearestPrefersTheScreen)
{
    // From the off-screen character's own centre it is the nearest, but mode 0 takes the screen.
    const double dX = m_pC->ScreenCentreX(), dY = m_pC->ScreenCentreY();
    EXPECT_EQ(FindNearestChara(dX, dY, List(), 0, cCharaFilter()), m_pB);
    EXPECT_EQ(FindNearestChara(dX, dY, List(), 1, cCharaFilter()), m_pC);
    EXPECT_EQ(FindNearestChara(dX, dY, List(), 2, cCharaFilter()), m_pB);
    // Nobody on screen: mode 0 falls back to the others, mode 2 finds none.
    m_pA->m_bActive = 0;
    // A still has its on-screen flag set; being inactive is enough to rule it out.
    m_pB->m_bDead = 1;
    EXPECT_EQ(FindNearestChara(0, 0, List(), 0, cCharaFilter()), m_pC);
    EXPECT_EQ(FindNearestChara(0, 0, List(), 2, cCharaFilter()), nullptr);
}

TEST_F(cSearchTest, NearestTiesGoToTheFirst)
{
    // Midway between A and B (four columns apart): equal distances.
    const double dX = (m_pA->ScreenCentreX() + m_pB->ScreenCentreX()) / 2.0;
    const double dY = m_pA->ScreenCentreY();
    EXPECT_EQ(FindNearestChara(dX, dY, List(), 0, cCharaFilter()), m_pA);
    // Half a dot toward B is enough to break the tie.
    EXPECT_EQ(FindNearestChara(dX + 0.5, dY, List(), 0, cCharaFilter()), m_pB);
}

TEST_F(cSearchTest, NearestToAGuidedShot)
{
    cGameObj shot;
    shot.m_rcScreen = {static_cast<LONG>(m_pC->ScreenCentreX()), 0, 0, 0};
    shot.m_rcScreen.top = m_pC->ScreenCentreY();
    // With no size, the shot's centre falls on its corner, which is C's centre.
    shot.m_nGraphW = shot.m_nGraphH = 0;
    g_LoadedStage.m_nNoDamageOffScreen = 0;
    EXPECT_EQ(NearestToMe(shot, List()), m_pB);
    // The guided shot passes over value 2 without being given a filter.
    m_pB->m_Entry.m_cInvincible = 2;
    EXPECT_EQ(NearestToMe(shot, List()), m_pA);
    // A stage that spares characters off screen keeps the shot to those on screen.
    m_pA->m_bActive = 0;
    EXPECT_EQ(NearestToMe(shot, List()), m_pC);
    g_LoadedStage.m_nNoDamageOffScreen = 1;
    EXPECT_EQ(NearestToMe(shot, List()), nullptr);
}

TEST(Scroll, ClampStepSpeedAndLimits)
{
    cScroll s;
    s.m_nScreen = 640;
    s.m_nDefMin = 320;
    s.m_nDefMax = 1600;
    s.SetLimits(2, 30, 1, 1);
    // Cells are 32 dots: 320 + 2 x 32 = 384, and the right limit includes its own column, 320 + 31
    // x 32 = 1312.
    EXPECT_EQ(s.m_nMin, 384);
    EXPECT_EQ(s.m_nMax, 1312);
    s.SetLimits(2, 30, 0, 0);
    EXPECT_EQ(s.m_nMin, 320);
    EXPECT_EQ(s.m_nMax, 1600);
    // A right limit left of the left one gives an empty range at the left limit.
    s.SetLimits(10, 3, 1, 1);
    EXPECT_EQ(s.m_nMin, 640);
    EXPECT_EQ(s.m_nMax, 640);
    s.m_dPos = 900.0;
    s.Clamp();
    EXPECT_EQ(s.m_dPos, 640.0);
    EXPECT_EQ(s.m_bAtEdge, 1);

    s.SetLimits(0, 0, 0, 0);
    s.m_dPos = 319.0;
    s.Clamp();
    EXPECT_EQ(s.m_dPos, 320.0);
    EXPECT_EQ(s.m_bAtEdge, 1);
    s.m_dPos = 959.0; // 959 + 640 < 1600
    s.Clamp();
    EXPECT_EQ(s.m_bAtEdge, 0);
    // 960 + 640 is exactly 1600: the position is not moved, yet it counts as at the edge.
    s.m_dPos = 960.0;
    s.Clamp();
    EXPECT_EQ(s.m_dPos, 960.0);
    EXPECT_EQ(s.m_bAtEdge, 1);

    // A stage narrower than the view stays at its start.
    s.m_nDefMax = 640;
    // The limits must be set again for the new default to take effect.
    s.SetLimits(0, 0, 0, 0);
    s.m_dPos = 400.0;
    s.Clamp();
    EXPECT_EQ(s.m_dPos, 320.0);
}

TEST(Rect, OverlapsWithItsEdges)
{
    const cRectD a{10, 10, 20, 20};
    // Sharing just the corner point (20, 20) counts as overlap.
    EXPECT_TRUE(a.Overlaps(cRectD{20, 20, 30, 30}));
    EXPECT_FALSE(a.Overlaps(cRectD{20.5, 10, 30, 20}));
    EXPECT_TRUE(a.Overlaps(cRectD{12, 12, 13, 13}));
    // The horizontal ranges overlap, but a gap on one axis is enough to separate them.
    EXPECT_FALSE(a.Overlaps(cRectD{0, 21, 30, 30}));
    cRectD b{1, 2, 3, 4}, c{5, 6, 7, 8};
    ClearRectPair(b, c);
    EXPECT_EQ(b.m_dRight + c.m_dBottom, 0.0);
    b.Copy(a);
    EXPECT_EQ(b.m_dBottom, 20.0);
}

} // namespace
