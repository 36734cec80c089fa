// The screen colour over its frames under each back end: the device blends the picture toward the
// colour, the 8-bit DirectDraw display mixes its palette, a deeper DirectDraw display drops the
// change; flashes, returning, and frozen frames.
#include "game/files/globals.h"
#include "game/play/numeric.h"
#include "project/command.h"
#include "support/stage_draw_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using drawtest::cMode;

const cMode kD3D32 = {"D3D32Window", true, 32, 1};
const cMode kDD8 = {"DD8Full", false, 8, 0};
const cMode kColourDD32 = {"DD32Window", false, 32, 1};

class cScreenColourTest : public playtest::cStageDrawTest
{
protected:
    void StartWith(const cMode& mode)
    {
        StartDrawing(mode);
        Scene().m_ScreenColour.Reset();
        if (mode.m_bDirect3D)
            MakeSlot(67, 640, 480, 0, 0);
    }

    // Frames until the change ends, with the weight of each frame's blend.
    std::vector<int> RunToEnd(int bFrozen = 0, int nLimit = 1000)
    {
        std::vector<int> weights;
        while (Scene().m_ScreenColour.m_bActive && static_cast<int>(weights.size()) < nLimit)
        {
            Scene().DrawScreenColour(bFrozen);
            weights.push_back(Scene().m_ScreenColour.m_nWeight);
        }
        return weights;
    }

    cScreenColour& Colour() { return Scene().m_ScreenColour; }
};

TEST_F(cScreenColourTest, DeviceFadesTowardTheColourAndHoldsIt)
{
    StartWith(kD3D32);
    // 50 % red over one second.
    Colour().Set(255, 0, 0, 50, 0, 10, 0, 0);
    EXPECT_EQ(Colour().m_nFrames, 60);
    std::vector<int> weights;
    for (int i = 0; i <= 60; ++i)
    {
        DDFillSurface(&g_BackBufferSD, 100);
        Scene().DrawScreenColour(0);
        weights.push_back(Colour().m_nWeight);
    }
    EXPECT_EQ(weights[0], 255);
    EXPECT_EQ(weights[30], 191); // 255 - 63.75
    EXPECT_EQ(weights[60], 127); // 255 - 127.5
    // The last frame's blend on the picture: colour 100 is (100, 155, 188).
    const DWORD px = drawtest::PixelAt(&g_BackBufferSD, 10, 10);
    const int r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF;
    EXPECT_NEAR(r, (255 * 128 + 100 * 127) / 255, 2);
    EXPECT_NEAR(g, 155 * 127 / 255, 2);
    // The colour stays on: every later frame blends with the final weight.
    for (int i = 0; i < 5; ++i)
        Scene().DrawScreenColour(0);
    EXPECT_EQ(Colour().m_bActive, 1);
    EXPECT_EQ(Colour().m_nWeight, 127);

    // Returning fades back from that weight to the picture over its own time, then ends.
    Colour().Set(0, 0, 0, 0, 1, 5, 0, 0);
    EXPECT_EQ(Colour().m_byR, 255) << "the previous colour is kept";
    const std::vector<int> back = RunToEnd();
    ASSERT_EQ(back.size(), 31u);
    EXPECT_EQ(back.front(), 127);
    EXPECT_EQ(back[15], 191); // 15/30 of the way from 127 to 255
    EXPECT_EQ(back.back(), 255);
    // Nothing to return from now: a second return is ignored.
    Colour().Set(0, 0, 0, 0, 1, 5, 0, 0);
    EXPECT_EQ(Colour().m_bActive, 0);

    // A strength of 0 ends when its time is reached.
    Colour().Set(0, 0, 255, 0, 0, 1, 0, 0);
    EXPECT_EQ(RunToEnd().size(), 7u);
}

TEST_F(cScreenColourTest, ThroughTheVirtualBackBufferTheColourComesFromTheWorkSurface)
{
    StartWith(kD3D32);
    DDSetVirtualBack(1);
    DDFillSurface(&g_BackBufferSD, 100);
    // At once and at full strength: weight 0, the pure colour.
    Colour().Set(255, 0, 0, 100, 0, 0, 0, 0);
    Scene().DrawScreenColour(0);
    EXPECT_EQ(Colour().m_nWeight, 0);
    const DWORD px = drawtest::PixelAt(&g_BackBufferSD, 10, 10);
    EXPECT_NEAR(static_cast<int>((px >> 16) & 0xFF), 255, 2);
    EXPECT_NEAR(static_cast<int>((px >> 8) & 0xFF), 0, 2);
    DDSetVirtualBack(0);
}

TEST_F(cScreenColourTest, FlashesBuildUpAndVanishAtOnce)
{
    StartWith(kD3D32);
    Colour().Set(255, 255, 255, 100, 0, 1, 1, 2);
    const std::vector<int> weights = RunToEnd();
    // Six frames of build-up, a frame of the plain picture, twice.
    const std::vector<int> want = {255, 212, 170, 127, 85, 42};
    ASSERT_EQ(weights.size(), 14u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(weights[i], want[i]) << i;
    EXPECT_EQ(weights[6], 0) << "the built-up weight is kept while the frame shows the picture";
    EXPECT_EQ(weights[7], 255);
    EXPECT_EQ(Colour().m_nFlashDone, 2);

    // Frozen frames draw without counting.
    Colour().Set(255, 255, 255, 100, 0, 1, 1, 1);
    for (int i = 0; i < 10; ++i)
        Scene().DrawScreenColour(1);
    EXPECT_EQ(Colour().m_nCount, 0);
    EXPECT_EQ(Colour().m_bActive, 1);
}

TEST_F(cScreenColourTest, EightBitPaletteMixesEveryEntry)
{
    StartWith(kDD8);
    ASSERT_NE(lpDDPalette, nullptr);
    auto Entry = [](int k)
    {
        PALETTEENTRY pe[256];
        lpDDPalette->GetEntries(0, 0, 256, pe);
        return pe[k];
    };
    // Returning before any colour was set does nothing.
    Colour().Set(0, 0, 0, 0, 1, 5, 0, 0);
    EXPECT_EQ(Colour().m_bActive, 0);

    Colour().Set(0, 0, 200, 100, 0, 1, 0, 0);
    // Frozen: nothing changes at all, not even the palette.
    const PALETTEENTRY before = Entry(100);
    Scene().DrawScreenColour(1);
    EXPECT_EQ(Colour().m_nCount, 0);
    EXPECT_EQ(Entry(100).peGreen, before.peGreen);
    for (int i = 0; i < 3; ++i)
        Scene().DrawScreenColour(0);
    // t = 255 - 2/6 x 255 (about 170): (c (256 - t) + base t) >> 8.
    const int t = TruncToInt(255.0 - 2.0 / 6 * 100 * 2.55);
    const PALETTEENTRY mixed = Entry(100);
    EXPECT_EQ(mixed.peRed, (100 * t) >> 8);
    EXPECT_EQ(mixed.peGreen, (155 * t) >> 8);
    EXPECT_EQ(mixed.peBlue, (200 * (256 - t) + g_WorkPal[100].peBlue * t) >> 8);
    // The palette mode ends the change once its time is reached and keeps the last mix.
    const std::vector<int> rest = RunToEnd();
    EXPECT_EQ(rest.size(), 4u);
    EXPECT_EQ(Entry(100).peBlue, 200 * 256 >> 8) << "t = 0: the pure colour";
    EXPECT_EQ(Colour().m_bActive, 0);
    // A return is accepted now, since a colour was set.
    Colour().Set(0, 0, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(Colour().m_bActive, 1);
    RunToEnd();
    EXPECT_EQ(Entry(100).peGreen, (155 * 255) >> 8);
}

TEST_F(cScreenColourTest, DeeperDirectDrawDropsTheChange)
{
    StartWith(kColourDD32);
    Colour().Set(255, 0, 0, 100, 0, 10, 0, 0);
    DDFillSurface(&g_BackBufferSD, 100);
    const DWORD px = drawtest::PixelAt(&g_BackBufferSD, 5, 5);
    Scene().DrawScreenColour(1);
    EXPECT_EQ(Colour().m_bActive, 1) << "a frozen frame leaves it pending";
    Scene().DrawScreenColour(0);
    EXPECT_EQ(Colour().m_bActive, 0);
    EXPECT_EQ(drawtest::PixelAt(&g_BackBufferSD, 5, 5), px);
}

TEST_F(cScreenColourTest, TheCommandsParametersInOrder)
{
    StartWith(kD3D32);
    cEdCmd cmd;
    cmd.m_vnParam.assign(8, 0);
    const int p[8] = {10, 20, 30, 40, 0, 7, 1, 3};
    for (int i = 0; i < 8; ++i)
        cmd.m_vnParam.At(i) = p[i];
    Colour().Set(cmd);
    EXPECT_EQ(Colour().m_byR, 10);
    EXPECT_EQ(Colour().m_byG, 20);
    EXPECT_EQ(Colour().m_byB, 30);
    EXPECT_EQ(Colour().m_nPercent, 40);
    EXPECT_EQ(Colour().m_nFrames, 42);
    EXPECT_EQ(Colour().m_bFlash, 1);
    EXPECT_EQ(Colour().m_nFlashCount, 3);
    EXPECT_EQ(Colour().m_bHasColour, 1);
    EXPECT_EQ(Colour().m_nPrevWeight, 0) << "the weight of the change it replaced";
    // A short record counts its missing parameters as 0.
    cmd.m_vnParam.assign(3, 5);
    Colour().Set(cmd);
    EXPECT_EQ(Colour().m_nPercent, 0);
    EXPECT_EQ(Colour().m_nFrames, 0);
}

} // namespace
