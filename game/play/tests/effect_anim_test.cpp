// Effect animations: the script's timing and end as drawn patterns, the frozen scene and the effects
// that run through it, stretched drawing and its source, the hit spark's place, size and jitter, and
// the effect numbers that the list does not hold.
#include "game/play/effect_anim.h"

#include "common/path_helpers.h"
#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/files/runtime_tables.h"
#include "game/play/tests/support/play_fixture.h"
#include "game/shell/ini_settings.h"
#include "project/database.h"

#include <wincrt.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using drawtest::PixelAt;

cEdEffect MakeEffect(int nW, int nH, int bEnlarge, const std::vector<std::pair<int, int>>& frames)
{
    cEdEffect rec;
    rec.m_nWidth = nW;
    rec.m_nHeight = nH;
    rec.m_nAllowEnlarge = bEnlarge;
    for (const auto& [nPattern, nTenths] : frames)
    {
        cEdEffectFrame frame;
        frame.m_nFrame = nPattern;
        frame.m_nTime = nTenths;
        rec.m_vFrame.push_back(frame);
    }
    return rec;
}

// The database's effects for these tests: 0 the special one, 1 three patterns of 4 x 4 shown 1, 2
// and 1 tenths, 2 a 10 x 6 pattern that may be enlarged, 3 the same without, 4 no frames.
class EffectRunTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        m_SavedEffects = g_Database.m_vEffect;
        g_Database.m_vEffect.clear();
        g_Database.m_vEffect.push_back(MakeEffect(32, 32, 0, {{0, 1}}));
        g_Database.m_vEffect.push_back(MakeEffect(4, 4, 0, {{0, 1}, {1, 2}, {2, 1}}));
        g_Database.m_vEffect.push_back(MakeEffect(10, 6, 1, {{0, 5}}));
        g_Database.m_vEffect.push_back(MakeEffect(10, 6, 0, {{0, 5}}));
        g_Database.m_vEffect.push_back(MakeEffect(4, 4, 0, {}));
        BuildEffectFrameTables(EffectFrameTables);
        Scene().m_ScrollX.m_dPos = 1000.0;
        Scene().m_ScrollY.m_dPos = 500.0;
    }
    void TearDown() override
    {
        for (DDSURFACEDATA& sd : g_EffectSurfaces)
            DDReleaseSurface(&sd);
        g_EffectSurfaces.clear();
        g_Database.m_vEffect = m_SavedEffects;
        EffectFrameTables.clear();
        g_IniSettings.m_nDD_VideoStretch = 0;
        cPlaySceneTest::TearDown();
    }

    cVector<cEdEffect> m_SavedEffects;
};

TEST_F(EffectRunTest, ScriptEndsAfterItsFramesAndFreezingHoldsIt)
{
    // No surfaces: the timing alone. The sequencer advances before the first pattern is shown, so
    // 4 tenths (24 frames) end at the 24th draw.
    cEffectRun run;
    run.Set(1, 0.0, 0.0, 4, 4, 0);
    EXPECT_EQ(run.m_bScaled, 0);
    std::vector<int> patterns;
    int nDraws = 0;
    while (nDraws < 100)
    {
        ++nDraws;
        if (run.Draw(nullptr, 0))
            break;
        patterns.push_back(run.m_Anime.Current());
    }
    EXPECT_EQ(nDraws, 24);
    std::vector<int> expected(5, 0);
    expected.insert(expected.end(), 12, 1);
    expected.insert(expected.end(), 6, 2);
    EXPECT_EQ(patterns, expected);

    // Frozen, an effect stands; started to run through the pause, it goes on.
    cEffectRun still;
    still.Set(1, 0.0, 0.0, 4, 4, 0);
    cEffectRun paused;
    paused.Set(1, 0.0, 0.0, 4, 4, 1);
    int nPausedDraws = 0;
    for (int i = 0; i < 200; ++i)
    {
        EXPECT_EQ(still.Draw(nullptr, 1), 0);
        if (nPausedDraws == 0 && paused.Draw(nullptr, 1))
            nPausedDraws = i + 1;
    }
    EXPECT_EQ(nPausedDraws, 24);
    EXPECT_EQ(still.m_Anime.GetFrame(), 0);
    EXPECT_EQ(still.m_Anime.GetTicks(), 0);

    cEffectRun empty;
    empty.Set(4, 0.0, 0.0, 4, 4, 0);
    EXPECT_EQ(empty.Draw(nullptr, 0), 1);
}

TEST_F(EffectRunTest, HitSparkCentresOnTheOverlapAndJittersByScale)
{
    const cRectD a{100.0, 50.0, 139.0, 89.0};
    const cRectD b{120.0, 60.0, 200.0, 70.0}; // overlap 120..139 x 60..70
    struct Case
    {
        int m_nNo;
        int m_nScale;
        int m_nW, m_nH, m_bScaled;
        double m_dX, m_dY; // before the jitter
        int m_nJitter;     // dots either way
    };
    const Case cases[] = {
        {2, 3, 30, 18, 1, 120 + 10 - 15, 60 + 5 - 9, 12},
        {2, 1, 10, 6, 0, 120 + 10 - 5, 60 + 5 - 3, 4},
        {3, 3, 10, 6, 0, 120 + 10 - 5, 60 + 5 - 3, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_nNo * 10 + c.m_nScale);
        int nMin = 1000, nMax = -1000;
        for (unsigned nSeed = 1; nSeed <= 300; ++nSeed)
        {
            win_srand(nSeed);
            cEffectRun run;
            run.SetHit(c.m_nNo, a, b, c.m_nScale);
            // The two draws, x first.
            win_srand(nSeed);
            const int jx = Random(-c.m_nJitter, c.m_nJitter);
            const int jy = Random(-c.m_nJitter, c.m_nJitter);
            ASSERT_EQ(run.m_dX, c.m_dX + jx);
            ASSERT_EQ(run.m_dY, c.m_dY + jy);
            EXPECT_EQ(run.m_nW, c.m_nW);
            EXPECT_EQ(run.m_nH, c.m_nH);
            EXPECT_EQ(run.m_bScaled, c.m_bScaled);
            EXPECT_EQ(run.m_bPauseFlag, 0);
            nMin = std::min(nMin, static_cast<int>(run.m_dX - c.m_dX));
            nMax = std::max(nMax, static_cast<int>(run.m_dX - c.m_dX));
        }
        EXPECT_GE(nMin, -c.m_nJitter);
        EXPECT_LE(nMax, c.m_nJitter);
        EXPECT_GT(nMax, c.m_nJitter - 3);
        EXPECT_LT(nMin, 3 - c.m_nJitter);
    }

    // Boxes apart: the overlap is the empty box at 0, 0.
    win_srand(5);
    cEffectRun apart;
    apart.SetHit(3, cRectD{0, 0, 9, 9}, cRectD{20, 20, 29, 29}, 1);
    win_srand(5);
    const int jx = Random(-4, 4);
    const int jy = Random(-4, 4);
    EXPECT_EQ(apart.m_dX, -5.0 + jx);
    EXPECT_EQ(apart.m_dY, -3.0 + jy);
}

TEST_F(EffectRunTest, NumbersOutsideTheListUseEffectZero)
{
    const std::string strRecord = std::to_string(sizeof(cEdEffect));
    struct Case
    {
        int m_nNo;
        std::string m_strLine;
    };
    // The top bit of the 16-bit number makes it negative; a number past the list is refused too.
    const Case cases[] = {
        {0x8001, "err V[-32767] ( 5 , " + strRecord + " )"},
        {5, "err V[5] ( 5 , " + strRecord + " )"},
        {0x18002, "err V[-32766] ( 5 , " + strRecord + " )"},
    };
    for (const Case& c : cases)
    {
        cLogCapture logs;
        cEffectRun run;
        run.Set(c.m_nNo, 0.0, 0.0, 32, 32, 0);
        const std::vector<std::string> lines = cLogCapture::ReportLines();
        ASSERT_FALSE(lines.empty()) << c.m_nNo;
        EXPECT_EQ(lines.front(), c.m_strLine);
        // Record 0 stands in: its width is the one asked for, and its looping script never ends.
        EXPECT_EQ(run.m_bScaled, 0);
        EXPECT_EQ(run.m_Anime.Current(), 0);
    }
    // A number whose low 16 bits are in range is that effect.
    cEffectRun run;
    run.Set(0x10001, 0.0, 0.0, 4, 4, 0);
    EXPECT_EQ(EffectRecord(run.m_nNo), &g_Database.m_vEffect.At(1));
}

// Drawing: the pattern of the current frame at the position on screen, stretched from the enlarged
// copy (or, under DirectDraw asked to stretch in video memory, from the plain surface).
class EffectDrawTest : public EffectRunTest, public ::testing::WithParamInterface<drawtest::cMode>
{
protected:
    void SetUp() override
    {
        EffectRunTest::SetUp();
        ASSERT_EQ(m_Env.Start(GetParam()), 1);
        // Effect n has surfaces 2n - 2 and 2n - 1: effects 1 and 2 here.
        g_EffectSurfaces.resize(4);
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(DDCreateSurface(&g_EffectSurfaces[i], 40, 8, 1, 0));
        // Effect 1: patterns in colours 10, 11, 12 on the plain surface; the enlarged copy in 20 ..
        DDFillSurface(&g_EffectSurfaces[0], 9);
        DDFillSurface(&g_EffectSurfaces[1], 9);
        for (int p = 0; p < 3; ++p)
        {
            DDFillRect(&g_EffectSurfaces[0], p * 4, 0, 4, 4, 10 + p);
            DDFillRect(&g_EffectSurfaces[1], p * 4, 0, 4, 4, 20 + p);
        }
        ASSERT_TRUE(DDCreateSurface(&m_Dst, 64, 64, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&m_Sample, 40, 1, 0, 0));
        for (int c = 0; c < 40; ++c)
            DDFillRect(&m_Sample, c, 0, 1, 1, c);
    }
    void TearDown() override
    {
        DDReleaseSurface(&m_Dst);
        DDReleaseSurface(&m_Sample);
        for (DDSURFACEDATA& sd : g_EffectSurfaces)
            DDReleaseSurface(&sd);
        g_EffectSurfaces.clear();
        EffectRunTest::TearDown();
    }
    DWORD Colour(int nPal) { return PixelAt(&m_Sample, nPal, 0); }

    drawtest::cDrawEnvironment m_Env;
    DDSURFACEDATA m_Dst{};
    DDSURFACEDATA m_Sample{};
};

TEST_P(EffectDrawTest, PatternsAtTheScreenPositionAndStretchedFromTheirSource)
{
    // Stage (1010.7, 520.2) is screen (10, 20).
    cEffectRun run;
    run.Set(1, 1010.7, 520.2, 4, 4, 0);
    std::vector<DWORD> seen;
    for (int i = 0; i < 23; ++i)
    {
        DDFillSurface(&m_Dst, 0);
        ASSERT_EQ(run.Draw(&m_Dst, 0), 0);
        DDFlushDrawList();
        seen.push_back(PixelAt(&m_Dst, 13, 23));
        EXPECT_EQ(PixelAt(&m_Dst, 14, 23), Colour(0));
        EXPECT_EQ(PixelAt(&m_Dst, 9, 20), Colour(0));
    }
    EXPECT_EQ(seen[0], Colour(10));
    EXPECT_EQ(seen[4], Colour(10));
    EXPECT_EQ(seen[5], Colour(11));
    EXPECT_EQ(seen[16], Colour(11));
    EXPECT_EQ(seen[17], Colour(12));
    EXPECT_EQ(seen[22], Colour(12));
    EXPECT_EQ(run.Draw(&m_Dst, 0), 1);

    // Twice the size: stretched, from the enlarged copy unless DirectDraw stretches the plain one.
    for (int nVideoStretch = 0; nVideoStretch <= 1; ++nVideoStretch)
    {
        g_IniSettings.m_nDD_VideoStretch = nVideoStretch;
        cEffectRun big;
        big.Set(1, 1000.0, 500.0, 8, 8, 0);
        EXPECT_EQ(big.m_bScaled, 1);
        DDFillSurface(&m_Dst, 0);
        ASSERT_EQ(big.Draw(&m_Dst, 0), 0);
        DDFlushDrawList();
        const bool bPlain = !GetParam().m_bDirect3D && nVideoStretch != 0;
        EXPECT_EQ(PixelAt(&m_Dst, 7, 7), Colour(bPlain ? 10 : 20)) << nVideoStretch;
        EXPECT_EQ(PixelAt(&m_Dst, 8, 8), Colour(0));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EffectDrawTest,
                         ::testing::Values(drawtest::kModes[2], drawtest::kModes[7], drawtest::kModes[4]),
                         drawtest::ModeName);

} // namespace
