// The characters' state routines and the jump arithmetic on a character of its own: the reset at
// set-up, the animation set, the body box in its cell, the feet kept in place as a character grows,
// the impact speed's vertical step and decay.
#include "game/files/globals.h"
#include "game/flow/move_routines.h"
#include "game/play/chara.h"
#include "project/database.h"
#include "project/system_data.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <cmath>

namespace
{

class cCharaStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_LoadedStage.Reset();
        g_LoadedStage.m_dGravity = 0.4;
        g_LoadedStage.SetHitLevel(2); // N = 2
    }
    void TearDown() override
    {
        g_LoadedStage.Reset();
        g_Database.m_vAnimeSet.clear();
        g_SystemData.m_nCompat260 = 0;
    }
};

TEST_F(cCharaStateTest, ResetStateStartsTheCharacterAfresh)
{
    cEdChara entry;
    entry.m_nHp = 30;
    entry.m_nSp = 12;
    entry.m_cSightRange = 5;
    entry.m_sInertiaStop = 50;
    entry.m_bAutoScrollSync = 1;

    cChara other;
    cChara chara;
    // Left over from an earlier run on the same object.
    chara.m_Targets.At(2) = &other;
    chara.m_pOwner = &other;
    chara.m_BackLinks.push_back({&other, 1});
    chara.m_nNextFlowId = 9;
    chara.m_GroupBusy.Fill(1);
    chara.m_bGroupEnded = 1;
    chara.m_dForceVX = 2.0;
    chara.m_bDead = 1;
    chara.m_bRiding = 1;
    chara.m_Vars.Fill(7);
    chara.m_nHitImmune = 5;
    chara.m_ImmuneFrom.push_back({4, 10});
    chara.m_bReportToOwner = 1;
    chara.m_HPShow.m_nTimer = 3;

    chara.ResetState(&entry, 100.0, 200.0, 3);
    EXPECT_EQ(chara.m_sClone, 3);
    EXPECT_TRUE(chara.m_BackLinks.empty());
    ASSERT_EQ(chara.m_Targets.size(), 4u);
    for (cChara* pTarget : chara.m_Targets)
        EXPECT_EQ(pTarget, nullptr);
    EXPECT_EQ(chara.m_pOwner, nullptr);
    EXPECT_EQ(chara.m_nNextFlowId, 0);
    EXPECT_EQ(chara.m_GroupBusy, (cFixedVector<uint8_t, kFlowGroups>()));
    EXPECT_EQ(chara.m_GroupEnded.size(), 27u);
    EXPECT_EQ(chara.m_GroupStarted.size(), 27u);
    EXPECT_EQ(chara.m_bGroupEnded, 0);
    EXPECT_EQ(chara.m_dHomeX, 100.0);
    EXPECT_EQ(chara.m_dHomeY, 200.0);
    EXPECT_EQ(chara.m_dForceVX, 0.0);
    EXPECT_EQ(chara.m_nLastBlockSide, -1);
    EXPECT_EQ(chara.m_bFalling, 1);
    EXPECT_EQ(chara.m_bDead, 0);
    EXPECT_EQ(chara.m_bRiding, 0);
    EXPECT_EQ(chara.m_Vars, (cFixedVector<int32_t, kCharaVars>()));
    EXPECT_EQ(chara.m_nHitImmune, 0);
    EXPECT_TRUE(chara.m_ImmuneFrom.empty());
    EXPECT_EQ(chara.m_bReportToOwner, 0);
    EXPECT_EQ(chara.m_HPShow.m_nTimer, 0);
    EXPECT_EQ(chara.m_nHP, 30);
    EXPECT_EQ(chara.m_nSP, 12);
    EXPECT_EQ(chara.m_bScrollSync, 1);
    EXPECT_EQ(chara.m_nSightDots, 80);
    EXPECT_DOUBLE_EQ(chara.m_dFriction, 50 * 0.01 / 4.0);

    // Without an entry the character keeps its own and starts with no HP.
    chara.ResetState(nullptr, 0.0, 0.0, 0);
    EXPECT_EQ(chara.m_nHP, 0);
    EXPECT_EQ(chara.m_Entry.m_nHp, 30);
}

TEST_F(cCharaStateTest, SetAnimeSetBuildsTheTableAndKeepsTheAnimation)
{
    cEdAnimeSet set;
    set.m_vAnime.clear();
    for (int a = 0; a < 2; ++a)
    {
        cEdAnime anime;
        anime.m_vFrame.clear();
        for (int f = 0; f < 2; ++f)
        {
            cEdAnimeFrame frame;
            frame.m_nFrame = 10 * a + f + 1;
            frame.m_nTime = f + 1; // tenths of a second: 6 and 12 ticks
            anime.m_vFrame.push_back(frame);
        }
        set.m_vAnime.push_back(anime);
    }
    g_Database.m_vAnimeSet.assign(2, cEdAnimeSet());
    g_Database.m_vAnimeSet.At(1) = set;

    cChara chara;
    chara.m_Entry.m_sAnimeSet = 1;
    chara.SetAnimeSet(1, 1);
    EXPECT_EQ(chara.m_Anime.GetAnimation(), 0);
    EXPECT_EQ(chara.m_Anime.Current(), 1);
    chara.m_Anime.Set(1, true);
    for (int i = 0; i < 6; ++i)
        chara.m_Anime.Step();
    EXPECT_EQ(chara.m_Anime.Current(), 12);
    // Every frame is locked: an unforced change is refused.
    EXPECT_FALSE(chara.m_Anime.Set(0, false));
    for (int i = 0; i < 12; ++i)
        chara.m_Anime.Step();
    EXPECT_EQ(chara.m_Anime.Current(), 11) << "the closing frame loops to the first";

    // The same set again without force changes nothing; forced, the frames start anew in the same
    // animation.
    chara.m_Anime.Step();
    chara.SetAnimeSet(1, 0);
    EXPECT_EQ(chara.m_Anime.GetTicks(), 1);
    chara.SetAnimeSet(1, 1);
    EXPECT_EQ(chara.m_Anime.GetAnimation(), 1);
    EXPECT_EQ(chara.m_Anime.GetFrame(), 0);
    EXPECT_EQ(chara.m_Anime.GetTicks(), 0);
}

// The characters of one set share its table; a set changed in the database since is played as it
// is now, never from the table made before, and a character keeps the frames it was given.
TEST_F(cCharaStateTest, SetAnimeSetPlaysTheSetAsItIsNow)
{
    auto setOf = [](std::vector<std::vector<std::pair<int, int>>> animes)
    {
        cEdAnimeSet set;
        set.m_vAnime.clear();
        for (const auto& frames : animes)
        {
            cEdAnime anime;
            anime.m_vFrame.clear();
            for (const auto& [nPicture, nTenths] : frames)
            {
                cEdAnimeFrame frame;
                frame.m_nFrame = nPicture;
                frame.m_nTime = nTenths;
                anime.m_vFrame.push_back(frame);
            }
            set.m_vAnime.push_back(anime);
        }
        return set;
    };
    auto shown = [](cChara& chara, int nSteps)
    {
        std::vector<int> v;
        for (int i = 0; i < nSteps; ++i)
            v.push_back(chara.m_Anime.Step());
        return v;
    };
    g_Database.m_vAnimeSet.assign(3, cEdAnimeSet());
    g_Database.m_vAnimeSet.At(2) = setOf({{{4, 1}, {5, 1}}});
    cChara first, second;
    first.SetAnimeSet(2, 1);
    second.SetAnimeSet(2, 1);
    EXPECT_EQ(shown(first, 7), (std::vector<int>{4, 4, 4, 4, 4, 5, 5}));
    EXPECT_EQ(shown(second, 1), (std::vector<int>{4})) << "each character steps its own frames";

    // The same frame count with other pictures and times, then another count of animations.
    const std::vector<cEdAnimeSet> changes = {setOf({{{4, 2}, {5, 1}}}), setOf({{{7, 1}, {5, 1}}}),
                                              setOf({{{4, 1}, {5, 1}, {6, 1}}}), setOf({{{8, 1}}, {{9, 1}}})};
    std::vector<std::vector<int>> expected = {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 5},
                                              {7, 7, 7, 7, 7, 5, 5, 5, 5, 5, 5, 7},
                                              {4, 4, 4, 4, 4, 5, 5, 5, 5, 5, 5, 6},
                                              {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}};
    for (size_t i = 0; i < changes.size(); ++i)
    {
        g_Database.m_vAnimeSet.At(2) = changes[i];
        cChara later;
        later.SetAnimeSet(2, 1);
        EXPECT_EQ(shown(later, 12), expected[i]) << "change " << i;
    }
    EXPECT_EQ(shown(first, 6), (std::vector<int>{5, 5, 5, 5, 4, 4}))
        << "a character made before the change keeps its frames";
}

TEST_F(cCharaStateTest, SetAnimeSetWithoutAnySetLeavesNoAnimations)
{
    cChara chara;
    chara.SetAnimeSet(3, 1);
    EXPECT_EQ(chara.m_Entry.m_sAnimeSet, 3);
    EXPECT_EQ(chara.m_Anime.Step(), 0);
}

TEST_F(cCharaStateTest, SetCellBoxesCentresOrStandsTheBodyBox)
{
    struct
    {
        int nGraphOfsX, nGraphOfsY, bBottom, nW, nH;
        int nOfsX, nOfsY;
    } const aCases[] = {
        {8, 8, 1, 12, 24, 2, 0},   // walking enemy, feet at the cell's bottom
        {8, 8, 0, 12, 16, 2, 0},   // flying enemy, centred
        {0, 0, 0, 32, 32, 0, 0},   // the whole cell
        {8, 8, 0, 30, 30, -7, -7}, // wider than the block box
        {8, 8, 0, -3, -3, 10, 10}, // a negative size halves downwards
        {4, 2, 1, 15, 9, 5, 21},   // odd sizes
    };
    for (const auto& c : aCases)
    {
        cChara chara;
        chara.m_nGraphOfsX = c.nGraphOfsX;
        chara.m_nGraphOfsY = c.nGraphOfsY;
        chara.SetCellBoxes(c.bBottom, c.nW, c.nH);
        EXPECT_EQ(chara.m_BodyBox.m_nOfsX, c.nOfsX) << c.nW;
        EXPECT_EQ(chara.m_BodyBox.m_nOfsY, c.nOfsY) << c.nH;
        EXPECT_EQ(chara.m_BodyBox.m_nW, c.nW);
        EXPECT_EQ(chara.m_BodyBox.m_nH, c.nH);
        EXPECT_EQ(chara.m_BodyBox.m_nBaseOfsX, c.nOfsX);
        EXPECT_EQ(chara.m_BodyBox.m_nBaseOfsY, c.nOfsY);
        EXPECT_EQ(chara.m_BodyBox.m_nBaseW, c.nW);
        EXPECT_EQ(chara.m_BodyBox.m_nBaseH, c.nH);
    }
}

TEST_F(cCharaStateTest, ReanchorLiftsByTheGraphicOrByTheBoxWithTheOldSwitch)
{
    struct
    {
        int bOld, nNew, nOld, nBaseGraphOfsY, nBaseBoxH;
        double dLift;
    } const aCases[] = {
        {0, 3, 1, 8, 16, 2 * (32 - 8)}, // a flying box centred in its cell
        {1, 3, 1, 8, 16, 2 * 16},
        {0, 2, 1, 8, 24, 24}, // standing on the cell's bottom both agree
        {1, 2, 1, 8, 24, 24},
        {0, 1, 3, 8, 16, -2 * 24}, // shrinking lowers
        {0, 2, 2, 8, 16, 0},
    };
    for (const auto& c : aCases)
    {
        g_SystemData.m_nCompat260 = c.bOld;
        cChara chara;
        chara.m_nBaseGraphH = 32;
        chara.m_nBaseGraphOfsY = c.nBaseGraphOfsY;
        chara.m_nBaseBoxH = c.nBaseBoxH;
        chara.m_dY = 500.25;
        chara.Reanchor(c.nNew, c.nOld);
        EXPECT_DOUBLE_EQ(500.25 - chara.m_dY, c.dLift) << c.bOld << " " << c.nNew << " " << c.nOld;
    }
}

TEST_F(cCharaStateTest, VerticalImpactStep)
{
    // Flying: the impact speed is added to the speed.
    cChara flying;
    flying.m_bFlying = 1;
    flying.m_dVY = 1.0;
    flying.m_dForceVY = 0.5;
    flying.StepVerticalImpact();
    EXPECT_DOUBLE_EQ(flying.m_dVY, 1.5);
    EXPECT_DOUBLE_EQ(flying.m_dPrevForceVY, 0.5);

    // Walking on a block character: a downward impact is lost at once.
    cChara riding;
    riding.m_bRiding = 1;
    riding.m_dVY = 0.0;
    riding.m_dForceVY = 2.0;
    riding.StepVerticalImpact();
    EXPECT_EQ(riding.m_dForceVY, 0.0);
    EXPECT_EQ(riding.m_dVY, 0.0);
    EXPECT_EQ(riding.m_dPrevForceVY, 0.0);

    // Walking in the air: last sub-step's impact is taken out before the new one goes in, so
    // gravity accumulates beside it.
    cChara walking;
    walking.m_dVY = 3.0;
    walking.m_dPrevForceVY = -1.0;
    walking.m_dForceVY = -0.5;
    walking.StepVerticalImpact();
    EXPECT_DOUBLE_EQ(walking.m_dVY, 3.0 + 1.0 - 0.5);
    EXPECT_DOUBLE_EQ(walking.m_dPrevForceVY, -0.5);
    // An upward impact on the ground is not lost.
    walking.m_bRiding = 1;
    walking.StepVerticalImpact();
    EXPECT_DOUBLE_EQ(walking.m_dVY, 3.5);
    // No impact: nothing but the remembered value.
    walking.m_dForceVY = 0.0;
    walking.StepVerticalImpact();
    EXPECT_DOUBLE_EQ(walking.m_dVY, 3.5);
    EXPECT_EQ(walking.m_dPrevForceVY, 0.0);
}

TEST_F(cCharaStateTest, ImpactDecaysByOneOverNWithoutCrossingZero)
{
    // N = 2: 0.5 per sub-step.
    const double aCases[][2] = {{1.2, 0.7}, {0.3, 0.0}, {0.5, 0.0}, {-1.2, -0.7}, {-0.3, 0.0}, {0.0, 0.0}};
    for (const auto& c : aCases)
    {
        cChara chara;
        chara.m_dForceVX = c[0];
        chara.m_dForceVY = -c[0];
        chara.DecayImpactX();
        chara.DecayImpactY();
        EXPECT_DOUBLE_EQ(chara.m_dForceVX, c[1]) << c[0];
        EXPECT_DOUBLE_EQ(chara.m_dForceVY, -c[1]) << c[0];
    }
}

TEST_F(cCharaStateTest, StopRidingAndTheGround)
{
    cChara chara;
    chara.m_bRiding = 1;
    chara.m_dVY = 2.0;
    EXPECT_EQ(chara.OnGround(), 1);
    chara.StopRiding(0);
    EXPECT_EQ(chara.m_bRiding, 0);
    EXPECT_EQ(chara.m_dVY, 0.0);
    EXPECT_EQ(chara.m_nWalkWork1, 0);
    EXPECT_EQ(chara.OnGround(), 0);

    // An impact under way keeps the vertical speed; a turn asks the walking moves to turn back.
    chara.m_bRiding = 1;
    chara.m_dVY = 2.0;
    chara.m_dForceVY = -1.0;
    chara.StopRiding(1);
    EXPECT_EQ(chara.m_dVY, 2.0);
    EXPECT_EQ(chara.m_nWalkWork1, 1);
}

TEST_F(cCharaStateTest, JumpArithmetic)
{
    // N = 2, G = 0.4: g = 0.1 per sub-step squared.
    cChara computer;
    computer.m_nControl = 1;
    const double dG = 0.4 / 4.0;
    const double dSpeed = (-dG - std::sqrt(dG * (dG + 8.0 * 64.0))) / 2.0;
    EXPECT_DOUBLE_EQ(JumpSpeed(computer, 4), dSpeed);
    // The rising speed of that jump carries the character 64 dots up, less one sub-step's fall.
    EXPECT_NEAR(dSpeed * dSpeed / (2.0 * dG), 64.0, 2.0);

    cChara player;
    player.m_nControl = 0;
    EXPECT_DOUBLE_EQ(JumpSpeed(player, 4), dSpeed * (0.99 - 0.025 * 0.4));
    EXPECT_DOUBLE_EQ(JumpSpeed(computer, 0), -dG);

    EXPECT_EQ(HblToDots(5), 80);
    EXPECT_EQ(HblToDots(-2), -32);
    EXPECT_DOUBLE_EQ(StopToFriction(200), 200 * 0.01 / 4.0);
    EXPECT_EQ(StopToFriction(0), 0.0);
}

} // namespace

namespace
{

TEST_F(cCharaStateTest, ResetStateStartsTheEntrysInitialEffect)
{
    CharaEffectTemplates.assign(3, cCharaEffectRun());
    CharaEffectTemplatesRev.assign(3, cCharaEffectRun());
    CharaEffectTemplates.At(2).m_nEnd = 40;
    CharaEffectTemplatesRev.At(2).m_nEnd = 7;
    cEdChara entry;
    entry.m_sStartEffect = 2;
    entry.m_cStartEffectRun = 1;
    entry.m_bStartEffectLoop = 1;
    cChara chara;
    chara.m_Effect.m_nCount = 9;
    chara.ResetState(&entry, 0.0, 0.0, 0);
    EXPECT_EQ(chara.m_Effect.m_sNo, 2);
    EXPECT_EQ(chara.m_Effect.m_nExecType, 1);
    EXPECT_EQ(chara.m_Effect.m_bLoop, 1);
    EXPECT_EQ(chara.m_Effect.m_nEnd, 7) << "reversed: from the reversed table";
    EXPECT_EQ(chara.m_Effect.m_nCount, 0);

    // Without an initial effect the running one is cleared.
    entry.m_sStartEffect = 0;
    chara.ResetState(&entry, 0.0, 0.0, 0);
    EXPECT_EQ(chara.m_Effect.m_sNo, 0);
    EXPECT_EQ(chara.m_Effect.m_nEnd, 0);
    CharaEffectTemplates.clear();
    CharaEffectTemplatesRev.clear();
}

} // namespace
