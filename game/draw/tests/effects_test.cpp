// Screen fades, frames, numbers and the copy effects: the fade angles on both branches, small
// pictures of a fade step, and the copy effects' geometry as tables of the copies they make.
#include "game/draw/effects.h"

#include "support/draw_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using drawtest::cDrawEnvironment;
using drawtest::cMode;
using drawtest::PixelAt;
using drawtest::SetPixelAt;

const cMode kDD32{"DD32Window", false, 32, 1};
const cMode kDD8{"DD8Full", false, 8, 0};
const cMode kD3D32{"D3D32Window", true, 32, 1};

void ResetFadeAngles()
{
    g_dFadeOutAngleD3D = g_dFadeOutAngleDD = 90.0;
    g_dFadeInAngleD3D = g_dFadeInAngleDD = 0.0;
}

// A started layer with a 64 x 64 source and the copies of the effect under test recorded.
class EffectsTest : public ::testing::TestWithParam<cMode>
{
protected:
    void SetUp() override
    {
        ResetFadeAngles();
        ASSERT_EQ(m_Env.Start(GetParam()), 1);
        ASSERT_TRUE(DDCreateSurface(&m_Src, 64, 64, 0, 0));
        DDRecordEffectCopies(&m_Copies);
    }
    void TearDown() override
    {
        DDRecordEffectCopies(nullptr);
        DDReleaseSurface(&m_Src);
        ResetFadeAngles();
    }
    // The copies as (dx, dy, dw, dh, sx, sy, sw, sh).
    std::vector<std::vector<int>> Copies()
    {
        std::vector<std::vector<int>> v;
        for (const DDEFFECTCOPY& c : m_Copies)
            v.push_back({c.m_dx, c.m_dy, c.m_dw, c.m_dh, c.m_sx, c.m_sy, c.m_sw, c.m_sh});
        m_Copies.clear();
        return v;
    }

    cDrawEnvironment m_Env;
    DDSURFACEDATA m_Src{};
    std::vector<DDEFFECTCOPY> m_Copies;
};

typedef std::vector<std::vector<int>> tCopies;

TEST_P(EffectsTest, FadeAnglesStepRestartAndContinue)
{
    PALETTEENTRY pal[256]{};
    auto Out = [&](double dStep, BYTE bRestart = 0)
    { return DDFadeOut(pal, 0, 255, 0, 0, 0, dStep, g_PalBuf, bRestart); };
    auto In = [&](double dStep, BYTE bRestart = 0)
    { return DDFadeIn(pal, 0, 255, 0, 0, 0, dStep, g_PalBuf, bRestart); };
    double& dOut = GetParam().m_bDirect3D ? g_dFadeOutAngleD3D : g_dFadeOutAngleDD;
    double& dIn = GetParam().m_bDirect3D ? g_dFadeInAngleD3D : g_dFadeInAngleDD;

    std::vector<int> results;
    for (int i = 0; i < 4; ++i)
        results.push_back(Out(30));
    EXPECT_EQ(results, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(dOut, 90.0);
    results.clear();
    for (int i = 0; i < 3; ++i)
        results.push_back(In(45));
    EXPECT_EQ(results, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(dIn, 0.0);

    // A step that does not divide 90 stops at the end, not past it.
    EXPECT_EQ(Out(50), 0);
    EXPECT_EQ(dOut, 40.0);
    // Abandoned half way: the next fade of that kind goes on from 40.
    EXPECT_EQ(Out(50), 0);
    EXPECT_EQ(dOut, 0.0);
    EXPECT_EQ(Out(50), 1);

    // A restart ends either kind on its first call.
    EXPECT_EQ(Out(10), 0);
    EXPECT_EQ(Out(10, 1), 1);
    EXPECT_EQ(dOut, 90.0);
    EXPECT_EQ(In(10), 0);
    EXPECT_EQ(In(10, 1), 1);
    EXPECT_EQ(dIn, 0.0);
}

TEST_P(EffectsTest, FramesNumbersStripsBurstAndFlipAsCopies)
{
    // DDDrawNumber: 7 with three digits, centred, starts one digit right; 305 with none.
    DDDrawNumber(&g_BackBufferSD, 100, 50, 8, 12, &m_Src, 0, 20, 1, 7, 3, 1);
    EXPECT_EQ(Copies(), (tCopies{{108, 50, 8, 12, 56, 20, 8, 12}}));
    DDDrawNumber(&g_BackBufferSD, 100, 50, 8, 12, &m_Src, 0, 20, 1, 7, 3, 0);
    EXPECT_EQ(Copies(), (tCopies{{116, 50, 8, 12, 56, 20, 8, 12}}));
    DDDrawNumber(&g_BackBufferSD, 0, 0, 8, 12, &m_Src, 2, 0, 1, 305, 2, 1);
    EXPECT_EQ(
        Copies(),
        (tCopies{{0, 0, 8, 12, 26, 0, 8, 12}, {8, 0, 8, 12, 2, 0, 8, 12}, {16, 0, 8, 12, 42, 0, 8, 12}}));
    DDDrawNumber(&g_BackBufferSD, 0, 0, 8, 12, &m_Src, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(Copies(), (tCopies{{0, 0, 8, 12, 0, 0, 8, 12}}));

    // Strips: 100 wide in strips of 30 draws three and leaves the last 10 undrawn.
    DDBltStrips(&g_BackBufferSD, 10, 20, 100, 40, 30, 5, &m_Src, 1, 2, 1, 1);
    EXPECT_EQ(Copies(), (tCopies{{10, 25, 30, 40, 1, 2, 30, 40},
                                 {40, 15, 30, 40, 31, 2, 30, 40},
                                 {70, 25, 30, 40, 61, 2, 30, 40}}));
    DDBltStrips(&g_BackBufferSD, 10, 20, 40, 50, 20, 3, &m_Src, 0, 0, 1, 0);
    EXPECT_EQ(Copies(), (tCopies{{13, 20, 40, 20, 0, 0, 40, 20}, {7, 40, 40, 20, 0, 20, 40, 20}}));
    DDBltStrips(&g_BackBufferSD, 10, 20, 40, 50, 0, 3, &m_Src, 0, 0, 1, 0);
    EXPECT_EQ(Copies(), (tCopies{{10, 20, 40, 50, 0, 0, 40, 50}}));

    // Burst: the odd pixel goes to the right and bottom quarters.
    DDBltBurst(&g_BackBufferSD, 100, 100, 33, 21, &m_Src, 4, 6, 3, 1);
    EXPECT_EQ(Copies(), (tCopies{{97, 97, 16, 10, 4, 6, 16, 10},
                                 {119, 97, 17, 10, 20, 6, 17, 10},
                                 {97, 113, 16, 11, 4, 16, 16, 11},
                                 {119, 113, 17, 11, 20, 16, 17, 11}}));

    // The turning card over 64 pixels: 64, 62 ... 2 at step 31, back up, the back side for 32 to 95.
    DDSURFACEDATA back{};
    ASSERT_TRUE(DDCreateSurface(&back, 64, 64, 0, 0));
    for (int nStep = 0; nStep < 130; ++nStep)
    {
        DDBltFlip(&g_BackBufferSD, 10, 20, 64, 40, &m_Src, 1, 2, &back, 3, 4, 60, 30, 1, nStep, 0);
        ASSERT_EQ(m_Copies.size(), 1u);
        const DDEFFECTCOPY c = m_Copies[0];
        m_Copies.clear();
        const int nTurn = nStep % 64;
        const int nExpectWidth = nTurn < 32 ? 64 - 2 * nTurn : 2 + 2 * (nTurn - 32);
        EXPECT_EQ(c.m_dw, nExpectWidth) << nStep;
        EXPECT_EQ(c.m_dx, 10 + (64 - nExpectWidth) / 2) << nStep;
        EXPECT_EQ(c.m_dh, 40);
        const bool bBack = (nStep >= 32 && nStep <= 95);
        EXPECT_EQ(c.m_lpSrc, bBack ? &back : &m_Src) << nStep;
        EXPECT_EQ(c.m_sx, bBack ? 3 : 1);
        EXPECT_EQ(c.m_sw, 60);
    }
    DDBltFlip(&g_BackBufferSD, 10, 20, 64, 40, &m_Src, 1, 2, &back, 3, 4, 60, 30, 1, 5, 1);
    EXPECT_EQ(Copies(), (tCopies{{10, 25, 64, 30, 1, 2, 60, 30}}));
    DDBltFlip(&g_BackBufferSD, 10, 20, 64, 40, &m_Src, 1, 2, &back, 3, 4, 60, 30, 1, 5, 2);
    EXPECT_TRUE(Copies().empty()) << "no such direction";
    // Below 2 pixels there is nothing to turn: the front, unchanged (no division by zero).
    DDBltFlip(&g_BackBufferSD, 10, 20, 1, 40, &m_Src, 1, 2, &back, 3, 4, 60, 30, 1, 5, 0);
    EXPECT_EQ(Copies(), (tCopies{{10, 20, 1, 40, 1, 2, 60, 30}}));
    DDReleaseSurface(&back);
}

TEST_P(EffectsTest, WaveLinesAndCircleRows)
{
    // Columns of 8 over 20 pixels: 8, 8, 4, each shifted by the summed angle's sine.
    DDBltWaveLines(&g_BackBufferSD, 10, 20, 20, 30, 2, 5.0, 10.0, 8, &m_Src, 0, 0, 1, 1);
    const double dStep = 360.0 * 8 / 20;
    double a = 10.0;
    std::vector<int> d;
    for (int k = 0; k < 3; ++k)
    {
        a += dStep;
        d.push_back(static_cast<int>(5.0 * std::sin(2 * 0.017453292519943295 * a)));
    }
    EXPECT_EQ(Copies(), (tCopies{{10, 20 + d[0], 8, 30, 0, 0, 8, 30},
                                 {18, 20 + d[1], 8, 30, 8, 0, 8, 30},
                                 {26, 20 + d[2], 4, 30, 16, 0, 4, 30}}));
    // Rows of 8 over 16: the angles 180 and 360, whose sines are not quite 0 and truncate to 0, then
    // with the phase -90 the angles 90 and 270.
    DDBltWaveLines(&g_BackBufferSD, 10, 20, 30, 16, 1, 4.0, 0.0, 8, &m_Src, 0, 0, 1, 0);
    EXPECT_EQ(Copies(), (tCopies{{10, 20, 30, 8, 0, 0, 30, 8}, {10, 28, 30, 8, 0, 8, 30, 8}}));
    DDBltWaveLines(&g_BackBufferSD, 10, 20, 30, 16, 1, 4.0, -90.0, 8, &m_Src, 0, 0, 1, 0);
    EXPECT_EQ(Copies(), (tCopies{{14, 20, 30, 8, 0, 0, 30, 8}, {6, 28, 30, 8, 0, 8, 30, 8}}));
    DDBltWaveLines(&g_BackBufferSD, 10, 20, 30, 16, 1, 4.0, 0.0, 0, &m_Src, 0, 0, 1, 0);
    EXPECT_TRUE(Copies().empty());

    // Radius 2: rows +1, 0, -1 two pixels wide from the centre - 1, row -2 empty.
    DDBltCircle(&g_BackBufferSD, 100, 100, 20, 20, 2, 1, &m_Src, 30, 30, 1);
    EXPECT_EQ(Copies(), (tCopies{{99, 101, 2, 1, 29, 31, 2, 1},
                                 {99, 100, 2, 1, 29, 30, 2, 1},
                                 {99, 99, 2, 1, 29, 29, 2, 1}}));
    // Radius 3 (half widths 2, 2, 3 lowered to 2, 2, 2, 0), the span cut at the source's left edge.
    DDBltCircle(&g_BackBufferSD, 100, 100, 20, 20, 3, 1, &m_Src, 1, 10, 1);
    EXPECT_EQ(Copies(), (tCopies{{99, 102, 3, 1, 0, 12, 3, 1},
                                 {99, 101, 3, 1, 0, 11, 3, 1},
                                 {99, 100, 3, 1, 0, 10, 3, 1},
                                 {99, 99, 3, 1, 0, 9, 3, 1},
                                 {99, 98, 3, 1, 0, 8, 3, 1}}));
    DDBltCircle(&g_BackBufferSD, 100, 100, 1, 20, 3, 1, &m_Src, 30, 10, 1);
    EXPECT_EQ(Copies().size(), 5u);
    // Bands of 2 from radius - 2 down, each as wide as at its middle, kept within the half height.
    DDBltCircle(&g_BackBufferSD, 100, 100, 20, 20, 4, 2, &m_Src, 30, 30, 1);
    EXPECT_EQ(Copies(), (tCopies{{98, 102, 4, 2, 28, 32, 4, 2},
                                 {97, 100, 6, 2, 27, 30, 6, 2},
                                 {97, 98, 6, 2, 27, 28, 6, 2},
                                 {98, 96, 4, 2, 28, 26, 4, 2}}));
    DDBltCircle(&g_BackBufferSD, 100, 100, 20, 3, 4, 2, &m_Src, 30, 30, 1);
    EXPECT_EQ(Copies(), (tCopies{{98, 102, 4, 1, 28, 32, 4, 1},
                                 {97, 100, 6, 2, 27, 30, 6, 2},
                                 {97, 98, 6, 2, 27, 28, 6, 2},
                                 {98, 97, 4, 1, 28, 27, 4, 1}}));
    // A huge radius walks only the rows shown.
    DDBltCircle(&g_BackBufferSD, 100, 100, 20, 3, 2000000000, 1, &m_Src, 30, 30, 1);
    EXPECT_EQ(Copies().size(), 6u);
    DDBltCircle(&g_BackBufferSD, 100, 100, 20, 3, 2000000000, 4, &m_Src, 30, 30, 1);
    EXPECT_EQ(Copies().size(), 2u);
    DDBltCircle(&g_BackBufferSD, 100, 100, 20, 20, 0, 1, &m_Src, 30, 30, 1);
    DDBltCircle(&g_BackBufferSD, 100, 100, 20, 20, 5, 0, &m_Src, 30, 30, 1);
    EXPECT_TRUE(Copies().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, EffectsTest, ::testing::Values(kD3D32, kDD32), drawtest::ModeName);

TEST(EffectsPictures, FramesAroundTheBackground)
{
    cDrawEnvironment env;
    ASSERT_EQ(env.Start(kDD32), 1);
    DDSURFACEDATA bg{};
    ASSERT_TRUE(DDCreateSurface(&bg, 16, 16, 0, 0));
    DDFillSurface(&bg, 7);
    DDFillSurface(&g_BackBufferSD, 0);
    DDBltFrame(&g_BackBufferSD, 10, 10, 4, 3, &bg, 2, 9);
    const DWORD c0 = PixelAt(&g_BackBufferSD, 0, 0), c7 = PixelAt(&bg, 0, 0);
    DDSURFACEDATA tmp{};
    ASSERT_TRUE(DDCreateSurface(&tmp, 1, 1, 0, 0));
    DDFillSurface(&tmp, 9);
    const DWORD c9 = PixelAt(&tmp, 0, 0);
    for (int y = 7; y < 16; ++y)
        for (int x = 7; x < 17; ++x)
        {
            const bool bInside = x >= 10 && x < 14 && y >= 10 && y < 13;
            const bool bFrame = !bInside && x >= 8 && x < 16 && y >= 8 && y < 15;
            EXPECT_EQ(PixelAt(&g_BackBufferSD, x, y), bInside ? c7 : bFrame ? c9 : c0) << x << "," << y;
        }
    DDReleaseSurface(&tmp);
    DDReleaseSurface(&bg);
}

TEST(EffectsPictures, DirectDrawFadesMixThePaletteAndThePixels)
{
    ResetFadeAngles();
    {
        cDrawEnvironment env;
        ASSERT_EQ(env.Start(kDD8), 1);
        PALETTEENTRY src[256], out[256]{};
        for (int i = 0; i < 256; ++i)
            src[i] = PALETTEENTRY{static_cast<BYTE>(i), 200, 0, 0};
        g_dFadeOutAngleDD = 30.0; // weight trunc(sin 30 x 256) = 127
        EXPECT_EQ(DDFadeOut(out, 1, 3, 100, 50, 10, 30.0, src, 0), 0);
        EXPECT_EQ(out[0].peRed, 0);
        EXPECT_EQ(out[1].peRed, (100 * 129 + 127 * 1) >> 8);
        EXPECT_EQ(out[3].peGreen, (50 * 129 + 127 * 200) >> 8);
        EXPECT_EQ(out[3].peBlue, (10 * 129) >> 8);
        EXPECT_EQ(out[3].peFlags, 1);
        EXPECT_EQ(out[4].peRed, 0) << "only the range";
        PALETTEENTRY device[256]{};
        lpDDPalette->GetEntries(0, 0, 256, device);
        EXPECT_EQ(device[3].peGreen, out[3].peGreen);
    }
    ResetFadeAngles();
    {
        cDrawEnvironment env;
        ASSERT_EQ(env.Start(kDD32), 1);
        // The picture is saved at the fade's start and mixed from the saved copy on every step.
        SetPixelAt(&g_BackBufferSD, 5, 5, 0x00C08040);
        EXPECT_EQ(DDFadeOut(nullptr, 0, 255, 0, 0, 0, 60.0, g_PalBuf, 0), 0); // weight 256: unchanged
        EXPECT_EQ(PixelAt(&g_BackBufferSD, 5, 5) & 0xFFFFFF, 0xC08040u);
        SetPixelAt(&g_BackBufferSD, 5, 5, 0x00FFFFFF); // drawn after the start: not what is faded
        EXPECT_EQ(DDFadeOut(nullptr, 0, 255, 0, 0, 0, 60.0, g_PalBuf, 0), 0); // angle 30, weight 127
        const DWORD p = PixelAt(&g_BackBufferSD, 5, 5);
        EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0xC0 * 127 / 256, 1);
        EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x80 * 127 / 256, 1);
        EXPECT_EQ(DDFadeOut(nullptr, 0, 255, 0, 0, 0, 60.0, g_PalBuf, 0), 1); // angle 0: black
        EXPECT_EQ(PixelAt(&g_BackBufferSD, 5, 5) & 0xFFFFFF, 0u);
    }
    ResetFadeAngles();
}

TEST(EffectsPictures, Direct3DFadeDarkensByTheSine)
{
    ResetFadeAngles();
    cDrawEnvironment env;
    ASSERT_EQ(env.Start(kD3D32), 1);
    DDFillRectColor(&g_BackBufferSD, 0, 0, 640, 480, 0xFFC08040);
    g_dFadeOutAngleD3D = 30.0; // s = trunc(sin 30 x 255) = 127: black at alpha 128 over the picture
    EXPECT_EQ(DDFadeOut(nullptr, 0, 255, 0, 0, 0, 10.0, g_PalBuf, 0), 0);
    DDEndScene();
    const DWORD p = PixelAt(&g_BackBufferSD, 320, 240);
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 0xC0 * 127 / 255, 1);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 0x80 * 127 / 255, 1);
    EXPECT_NEAR(static_cast<int>(p & 0xFF), 0x40 * 127 / 255, 1);
    EXPECT_EQ(g_dFadeOutAngleD3D, 20.0);
    // A failed scene begin gives 0 and leaves the angle.
    PlatformTest_FailCalls(PLATFORMTEST_D3D_BEGINSCENE, 0, 1);
    EXPECT_EQ(DDFadeOut(nullptr, 0, 255, 0, 0, 0, 10.0, g_PalBuf, 0), 0);
    EXPECT_EQ(g_dFadeOutAngleD3D, 20.0);
    ResetFadeAngles();
}

TEST(EffectsPictures, BlendTableNeedsAllItsBytes)
{
    cDrawEnvironment env;
    ASSERT_EQ(env.Start(kDD8), 1);
    std::vector<BYTE> table(65536, 0x11);
    drawtest::WriteFile("short.dat", std::string(65535, '\x22'));
    EXPECT_FALSE(DDLoadBlendTable(table.data(), "short.dat"));
    EXPECT_EQ(table[0], 0x11);
    EXPECT_FALSE(DDLoadBlendTable(table.data(), "missing.dat"));
    std::string bytes(65536, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    drawtest::WriteFile("hbt05.dat", bytes + "extra");
    EXPECT_TRUE(DDLoadBlendTable(table.data(), "hbt05.dat"));
    EXPECT_EQ(table[1], 7);
    EXPECT_EQ(table[65535], static_cast<BYTE>(65535 * 7));
}

} // namespace
