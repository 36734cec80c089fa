// The per-pixel effects' shared rules in every mode they handle (transparency at its boundary,
// clipping, failed and missing locks, 24 bits), and the blur, mosaic and lens on locked pixels.
#include "support/pixel_fixture.h"

#include <testdraw.h>

#include <gtest/gtest.h>

#include <climits>

namespace
{

using pixtest::cPixelTest;

enum eEffect
{
    BLUR,
    MOSAIC,
    COLOR_CHANGE,
    TRANSLUCENT,
    LENS,
    ROTATE,
};
const char* const kEffectNames[] = {"blur", "mosaic", "colour change", "translucent", "lens", "rotation"};
constexpr eEffect kEffects[] = {BLUR, MOSAIC, COLOR_CHANGE, TRANSLUCENT, LENS, ROTATE};

class cEffectRules : public cPixelTest
{
protected:
    // The effect over the w x h rectangle at (dx, dy) from (sx, sy): the lens and the rotation
    // centred on it (a 1 x 1 rectangle maps its one pixel one to one under every effect).
    bool Draw(eEffect e, DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx,
              int sy, int bTransparent)
    {
        switch (e)
        {
            case BLUR:
                return DDBltBlur(lpDst, dx, dy, w, h, 1, 1, lpSrc, sx, sy, bTransparent);
            case MOSAIC:
                return DDBltMosaic(lpDst, dx, dy, w, h, w > 1 ? 3 : 1, lpSrc, sx, sy, bTransparent);
            case COLOR_CHANGE:
                return DDBltColorChange(lpDst, dx, dy, w, h, lpSrc, sx, sy, bTransparent, g_WorkPal,
                                        m_Table.data(), 7, 1);
            case TRANSLUCENT:
                return DDBltTranslucent(lpDst, dx, dy, w, h, lpSrc, sx, sy, bTransparent, m_Table.data(),
                                        128);
            case LENS:
                if (w == 1)
                    return DDBltLens(lpDst, dx, dy, 1, 0, lpSrc, sx, sy, bTransparent, 0);
                return DDBltLens(lpDst, dx + w / 2, dy + h / 2, w / 2, w / 4, lpSrc, sx + w / 2, sy + h / 2,
                                 bTransparent, 1);
            case ROTATE:
                return DDBltRotate(lpDst, dx + w / 2, dy + h / 2, w, h, w / 2, h / 2, w > 1 ? 30 : 0, lpSrc,
                                   sx, sy, bTransparent);
        }
        return false;
    }
};

TEST_P(cEffectRules, TransparentSourcePixelsAreSkippedAtTheirBoundary)
{
    DDSURFACEDATA* lpSrc = Source(8, 8);
    DDSURFACEDATA* lpDst = Dest(16, 16);
    for (eEffect e : kEffects)
    {
        if (e == BLUR && Bpp() == 8)
            continue;
        // The value that counts as transparent and one just beside it that does not.
        DWORD dwClear = Key(), dwOpaque = Key() ^ 1;
        if (D3D() && e != ROTATE)
        {
            // Both bits 0xA000 clear, or bit 13 alone set; alpha 0, or alpha 1.
            dwClear = Bpp() == 16 ? 0x1FFFu : 0x00FFFFFFu;
            dwOpaque = Bpp() == 16 ? 0x2000u : 0x01000000u;
        }
        else if (D3D())
        {
            // The rotation compares with the colour key under Direct3D too: an alpha-clear pixel draws.
            g_DDConfig.m_dwColorKey = dwClear = Bpp() == 16 ? 0x9FFFu : 0xFF123456u;
            dwOpaque = Bpp() == 16 ? 0x1FFFu : 0x00123456u;
        }
        else if (e == TRANSLUCENT && Bpp() == 8)
        {
            // Index 0 is the 8-bit translucent copy's hole; the key is drawn.
            dwClear = 0;
            dwOpaque = Key();
        }
        for (const DWORD v : {dwClear, dwOpaque})
        {
            Fill(lpDst, Background());
            Set(lpSrc, 0, 0, v);
            EXPECT_TRUE(Draw(e, lpDst, 2, 2, 1, 1, lpSrc, 0, 0, 1)) << kEffectNames[e];
            if (v == dwClear)
                EXPECT_EQ(At(lpDst, 2, 2), Background()) << kEffectNames[e] << " " << std::hex << v;
            else
                EXPECT_NE(At(lpDst, 2, 2), Background()) << kEffectNames[e] << " " << std::hex << v;
        }
        if (D3D())
            g_DDConfig.m_dwColorKey = 0;
    }
}

TEST_P(cEffectRules, ARectanglePartlyOutsideIsTheSamePictureCropped)
{
    DDSURFACEDATA* lpSrc = Source(12, 12);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    // The same effect drawn wholly inside: a larger record of the same kind 8 pixels further in, or
    // on the 640 x 480 back buffer the same record 8 pixels toward its middle.
    DDSURFACEDATA* lpWhole = FullBack() ? lpDst : Make(32, 32, DTMEMORYTYPE_VIDEO_RT, 0);
    const int W = lpDst->m_nWidth, H = lpDst->m_nHeight, WW = lpWhole->m_nWidth;
    for (eEffect e : kEffects)
    {
        if (e == BLUR && Bpp() == 8)
            continue;
        // Over the top-left corner and over the bottom-right corner.
        struct
        {
            int m_x, m_y, m_nShift;
        } const places[] = {{-3, -5, 8}, {W - 7, H - 9, FullBack() ? -8 : 8}};
        for (const auto& p : places)
        {
            Fill(lpDst, Background());
            EXPECT_TRUE(Draw(e, lpDst, p.m_x, p.m_y, 12, 12, lpSrc, 0, 0, 1)) << kEffectNames[e];
            const std::vector<DWORD> clipped = Pixels(lpDst);
            Fill(lpWhole, Background());
            EXPECT_TRUE(Draw(e, lpWhole, p.m_x + p.m_nShift, p.m_y + p.m_nShift, 12, 12, lpSrc, 0, 0, 1))
                << kEffectNames[e];
            const std::vector<DWORD> whole = Pixels(lpWhole);
            int nDrawn = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                {
                    const int x2 = x + p.m_nShift, y2 = y + p.m_nShift;
                    if (x2 < 0 || y2 < 0 || x2 >= WW || y2 >= lpWhole->m_nHeight)
                        continue;
                    const DWORD got = clipped[static_cast<size_t>(y) * W + x];
                    ASSERT_EQ(got, whole[static_cast<size_t>(y2) * WW + x2])
                        << kEffectNames[e] << " at " << x << "," << y;
                    nDrawn += got != Background();
                }
            EXPECT_GT(nDrawn, 20) << kEffectNames[e];
        }
    }
}

TEST_P(cEffectRules, AFailedLockDrawsNothingAndLeavesBothRecordsUnlocked)
{
    DDSURFACEDATA* lpSrc = Source(8, 8);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    const ePlatformTestCall eLock = D3D() ? PLATFORMTEST_D3D_LOCKRECT : PLATFORMTEST_DD_LOCK;
    // A failed texture lock notes itself in a debug box while the error log is on.
    SetErrorLog(false, "");
    for (eEffect e : kEffects)
        for (const UINT nSkip : {0u, 1u}) // the destination's lock, then the source's
        {
            Fill(lpDst, Background());
            const std::vector<DWORD> before = Pixels(lpDst);
            PlatformTest_FailCalls(eLock, nSkip, 1);
            EXPECT_FALSE(Draw(e, lpDst, 2, 2, 8, 8, lpSrc, 0, 0, 0)) << kEffectNames[e] << " " << nSkip;
            PlatformTest_FailCalls(eLock, 0, 0);
            EXPECT_EQ(Pixels(lpDst), before) << kEffectNames[e] << " " << nSkip;
            EXPECT_EQ(Pixels(lpSrc).size(), 64u) << kEffectNames[e] << " " << nSkip;
        }
}

TEST_P(cEffectRules, NullRecordsGiveFalseButTheRotationTrue)
{
    DDSURFACEDATA* lpSD = Source(8, 8);
    for (eEffect e : kEffects)
    {
        EXPECT_EQ(Draw(e, nullptr, 0, 0, 4, 4, lpSD, 0, 0, 0), e == ROTATE) << kEffectNames[e];
        EXPECT_EQ(Draw(e, lpSD, 0, 0, 4, 4, nullptr, 0, 0, 0), e == ROTATE) << kEffectNames[e];
    }
}

TEST_P(cEffectRules, At24BitsEveryEffectDrawsNothingAndSucceeds)
{
    if (Bpp() != 32)
        GTEST_SKIP() << "a 24-bit depth stands in for a 32-bit start";
    DDSURFACEDATA* lpSrc = Source(8, 8);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    const std::vector<DWORD> before = Pixels(lpDst);
    g_DDConfig.m_nBpp = 24;
    for (eEffect e : kEffects)
        EXPECT_TRUE(Draw(e, lpDst, 2, 2, 8, 8, lpSrc, 0, 0, 0)) << kEffectNames[e];
    g_DDConfig.m_nBpp = 32;
    EXPECT_EQ(Pixels(lpDst), before);
}

INSTANTIATE_TEST_SUITE_P(Modes, cEffectRules, ::testing::ValuesIn(pixtest::kEffectModes), drawtest::ModeName);

// ---- Blur --------------------------------------------------------------------------------------

using cBlur = cPixelTest;

TEST_P(cBlur, AOnePixelBoxAveragesTheUpperAndLeftNeighbours)
{
    if (Bpp() == 8)
        GTEST_SKIP();
    // A 3 x 2 picture of channel values; each result is the average of the pixel, its left, upper
    // and upper-left neighbours inside the rectangle.
    const unsigned red[2][3] = {{10, 20, 31}, {0, 5, 7}};
    DDSURFACEDATA* lpSrc = Source(8, 8);
    Paint(lpSrc,
          [&](int x, int y) { return x < 3 && y < 2 ? Rgb(red[y][x], 2 * y + x, 31 - x) : Rgb(1, 1, 1); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltBlur(lpDst, 4, 5, 3, 2, 1, 1, lpSrc, 0, 0, 0));
    const unsigned expected[2][3][3] = {
        {{10, 0, 31}, {15, 0, 30}, {25, 1, 29}}, // the top row averages along it only
        {{5, 1, 31}, {8, 1, 30}, {15, 2, 29}},
    };
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            const unsigned* e = expected[y][x];
            EXPECT_EQ(At(lpDst, 4 + x, 5 + y), Computed(e[0], e[1], e[2], Background())) << x << "," << y;
        }
    EXPECT_EQ(At(lpDst, 7, 5), Background());
    EXPECT_EQ(At(lpDst, 4, 7), Background());
}

TEST_P(cBlur, AUniformAreaKeepsItsColourAndTransparentPixelsStayOut)
{
    if (Bpp() == 8)
        GTEST_SKIP();
    const DWORD dwClear = D3D() ? 0 : Key();
    DDSURFACEDATA* lpSrc = Source(8, 8);
    // Columns 0 to 3 one colour, 4 to 7 transparent; one pixel of another colour at (1, 1).
    Paint(lpSrc,
          [&](int x, int y) { return x == 1 && y == 1 ? Rgb(31, 0, 0)
                                     : x < 4          ? Rgb(3, 9, 27)
                                                      : dwClear; });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltBlur(lpDst, 0, 0, 8, 8, 2, 2, lpSrc, 0, 0, 1));
    // Far from the odd pixel the area keeps its colour; the opaque pixel beside the transparent
    // column averages only its opaque neighbours.
    EXPECT_EQ(At(lpDst, 3, 6), Computed(3, 9, 27, Background()));
    EXPECT_EQ(At(lpDst, 1, 4), Computed(3, 9, 27, Background()));
    // (2, 2): the box's rows 0 to 3 and columns 0 to 3, 16 pixels with one red among them.
    EXPECT_EQ(At(lpDst, 2, 2), Computed((15 * 3 + 31) / 16, 15 * 9 / 16, 15 * 27 / 16, Background()));
    for (int y = 0; y < 8; ++y)
        EXPECT_EQ(At(lpDst, 5, y), Background()) << "a transparent centre stays, row " << y;
    // Without the opacity flag the transparent pixels count and are drawn.
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltBlur(lpDst, 0, 0, 8, 8, 1, 1, lpSrc, 0, 0, 0));
    EXPECT_NE(At(lpDst, 5, 3), Background());
}

TEST_P(cBlur, EightBitsAndZeroOrNegativeRadiiDrawNothing)
{
    DDSURFACEDATA* lpSrc = Source(8, 8);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    const std::vector<DWORD> before = Pixels(lpDst);
    const ePlatformTestCall eLock = D3D() ? PLATFORMTEST_D3D_LOCKRECT : PLATFORMTEST_DD_LOCK;
    const UINT nLocks = PlatformTest_CallCount(eLock);
    EXPECT_TRUE(DDBltBlur(lpDst, 0, 0, 8, 8, 0, 4, lpSrc, 0, 0, 0));
    EXPECT_TRUE(DDBltBlur(lpDst, 0, 0, 8, 8, 4, 0, lpSrc, 0, 0, 0));
    EXPECT_EQ(PlatformTest_CallCount(eLock), nLocks) << "a zero radius locks nothing";
    EXPECT_TRUE(DDBltBlur(lpDst, 0, 0, 8, 8, -2, 3, lpSrc, 0, 0, 0));
    if (Bpp() == 8)
    {
        EXPECT_TRUE(DDBltBlur(lpDst, 0, 0, 8, 8, 2, 2, lpSrc, 0, 0, 0));
        EXPECT_TRUE(drawtest::Contains(cLogCapture::ErrorLogLines(), "8ビットぼかしは不可能！"));
    }
    EXPECT_EQ(Pixels(lpDst), before);
}

TEST_P(cBlur, AHugeRadiusAveragesTheWholeRectangleOnlyOnce)
{
    if (Bpp() == 8)
        GTEST_SKIP();
    DDSURFACEDATA* lpSrc = Source(8, 8);
    // Half the rectangle red 31, half red 1: every box holds the whole rectangle.
    Paint(lpSrc, [&](int x, int) { return Rgb(x < 2 ? 31 : 1, 4, 30); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltBlur(lpDst, -5, 1, 4 + 5, 3, INT_MAX, INT_MAX, lpSrc, -5, 0, 0));
    // Columns -5 to -1 of the rectangle lie off the source: only 4 x 3 pixels count.
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(At(lpDst, x, 2), Computed((31 * 2 + 1 * 2) / 4, 4, 30, Background())) << x;
    EXPECT_EQ(At(lpDst, 4, 2), Background());
}

INSTANTIATE_TEST_SUITE_P(Modes, cBlur, ::testing::ValuesIn(pixtest::kEffectModes), drawtest::ModeName);

// ---- Mosaic ------------------------------------------------------------------------------------

using cMosaic = cPixelTest;

TEST_P(cMosaic, BlockSizeOneCopiesExceptThe16BitRoundTrip)
{
    DDSURFACEDATA* lpSrc = Source(8, 8);
    const DWORD dwAlphaLess = Bpp() == 32 ? 0x01ABCDEFu : 0;
    Paint(lpSrc,
          [&](int x, int y) { return x == 0 && y == 0 && D3D() && Bpp() == 32 ? dwAlphaLess : Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltMosaic(lpDst, 3, 3, 8, 8, 1, lpSrc, 0, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const DWORD s = At(lpSrc, x, y);
            DWORD expected = Copied(s);
            if (Bpp() == 32)
                expected = D3D() ? s | 0xFF000000u : s; // alpha made 255; DirectDraw keeps byte 3
            if (!D3D() && Bpp() == 16)
            {
                // Each channel through 0..255 and back: 0 and the mask survive, 16 becomes 15 and 1 becomes
                // 0.
                const DDCHANNELS& c = g_TexChannels;
                auto trip = [](unsigned v, int m) { return (v * 255 / m) * m / 255; };
                expected = trip((s >> c.m_nRedShift) & c.m_nRedMask, c.m_nRedMask) << c.m_nRedShift |
                           trip((s >> c.m_nGreenShift) & c.m_nGreenMask, c.m_nGreenMask) << c.m_nGreenShift |
                           trip((s >> c.m_nBlueShift) & c.m_nBlueMask, c.m_nBlueMask) << c.m_nBlueShift;
            }
            EXPECT_EQ(At(lpDst, 3 + x, 3 + y), expected) << x << "," << y;
        }
    if (!D3D() && Bpp() == 16)
    {
        const DDCHANNELS& c = g_TexChannels;
        struct
        {
            unsigned m_nValue, m_nExpected;
        } const trips[] = {{16, 15}, {1, 0}, {0, 0}, {31, 31}};
        for (const auto& t : trips)
        {
            Set(lpSrc, 0, 0, t.m_nValue << c.m_nBlueShift);
            EXPECT_TRUE(DDBltMosaic(lpDst, 0, 0, 1, 1, 1, lpSrc, 0, 0, 0));
            EXPECT_EQ(At(lpDst, 0, 0), t.m_nExpected << c.m_nBlueShift) << t.m_nValue;
        }
    }
}

TEST_P(cMosaic, BlocksAreCutAtTheRectangleAndColouredByEachBranch)
{
    DDSURFACEDATA* lpSrc = Source(8, 8);
    // Red grows along x; the 8-bit picture its index.
    Paint(lpSrc, [&](int x, int y)
          { return Bpp() == 8 ? static_cast<DWORD>(20 + x + 10 * y) : Rgb(3 * x + 1, y, 8); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    // A 5 x 4 rectangle in blocks of 3: columns 0-2 and 3-4, rows 0-2 and 3.
    EXPECT_TRUE(DDBltMosaic(lpDst, 2, 2, 5, 4, 3, lpSrc, 1, 1, 0));
    auto expected = [&](int bx, int by, int bw, int bh) -> DWORD
    {
        if (Bpp() == 8)
            return static_cast<DWORD>(20 + (1 + bx) + 10 * (1 + by));
        if (D3D())
            return Bpp() == 32 ? Rgb(3 * (1 + bx) + 1, 1 + by, 8) : Copied(Rgb(3 * (1 + bx) + 1, 1 + by, 8));
        // DirectDraw: the block's average of the part inside the rectangle.
        unsigned r = 0, g = 0;
        for (int y = by; y < by + bh; ++y)
            for (int x = bx; x < bx + bw; ++x)
            {
                r += 3 * (1 + x) + 1;
                g += 1 + y;
            }
        const unsigned n = static_cast<unsigned>(bw * bh);
        if (Bpp() == 32)
            return Computed(r / n, g / n, 8, Background());
        const DDCHANNELS& c = g_TexChannels;
        auto scaled = [&](unsigned sum8, int m) { return (sum8 / n) * m / 255; };
        // Sums of the channels scaled to 0..255.
        unsigned r8 = 0, g8 = 0;
        for (int y = by; y < by + bh; ++y)
            for (int x = bx; x < bx + bw; ++x)
            {
                r8 += (3 * (1 + x) + 1) * 255 / c.m_nRedMask;
                g8 += (1 + y) * 255 / c.m_nGreenMask;
            }
        return scaled(r8, c.m_nRedMask) << c.m_nRedShift | scaled(g8, c.m_nGreenMask) << c.m_nGreenShift |
               ((8 * 255 / c.m_nBlueMask) * c.m_nBlueMask / 255) << c.m_nBlueShift;
    };
    const struct
    {
        int m_nX, m_nY, m_nW, m_nH;
    } blocks[] = {{0, 0, 3, 3}, {3, 0, 2, 3}, {0, 3, 3, 1}, {3, 3, 2, 1}};
    for (const auto& b : blocks)
        for (int y = b.m_nY; y < b.m_nY + b.m_nH; ++y)
            for (int x = b.m_nX; x < b.m_nX + b.m_nW; ++x)
                EXPECT_EQ(At(lpDst, 2 + x, 2 + y), expected(b.m_nX, b.m_nY, b.m_nW, b.m_nH)) << x << "," << y;
    EXPECT_EQ(At(lpDst, 7, 2), Background());
    EXPECT_EQ(At(lpDst, 2, 6), Background());
}

TEST_P(cMosaic, TransparentPixelsLeaveBlocksUntouched)
{
    DDSURFACEDATA* lpSrc = Source(8, 8);
    DDSURFACEDATA* lpDst = Dest(16, 16);
    const DWORD dwClear = D3D() ? 0 : Key();
    // Block 0: its top-left pixel transparent, the rest opaque. Block 1 under DirectDraw above 8
    // bits: keys only.
    const bool bAverages = !D3D() && Bpp() != 8;
    Paint(lpSrc,
          [&](int x, int y) { return (x == 0 && y == 0) || (bAverages && x >= 2) ? dwClear : Code(x, y); });
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltMosaic(lpDst, 0, 0, 4, 2, 2, lpSrc, 0, 0, 1));
    if (!bAverages)
    {
        // The block's colour is its top-left pixel: transparent, the block stays.
        EXPECT_EQ(At(lpDst, 1, 1), Background());
        EXPECT_EQ(At(lpDst, 3, 1), Copied(Code(2, 0)));
        return;
    }
    // The average leaves the keys out; a block of keys only stays.
    EXPECT_NE(At(lpDst, 0, 0), Background());
    EXPECT_EQ(At(lpDst, 2, 0), Background());
    EXPECT_EQ(At(lpDst, 3, 1), Background());
    // Pixels that are not the key but average to it: green 1 of 63 comes back 0 at 16 bits; at 32
    // bits byte 3 makes the pixel differ from the key while the average has none.
    const DWORD dwNearKey = Bpp() == 16 ? 0xF83Fu : 0x01FF00FFu;
    ASSERT_NE(dwNearKey, Key());
    Fill(lpSrc, dwNearKey);
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltMosaic(lpDst, 0, 0, 2, 2, 2, lpSrc, 0, 0, 1));
    EXPECT_EQ(At(lpDst, 0, 0), Background());
    EXPECT_TRUE(DDBltMosaic(lpDst, 0, 0, 2, 2, 2, lpSrc, 0, 0, 0));
    EXPECT_EQ(At(lpDst, 1, 1), Key());
}

TEST_P(cMosaic, TheFullScreenLayoutEndsWithAFullRowAndANarrowColumn)
{
    if (Bpp() == 8 || !D3D())
        GTEST_SKIP() << "the layout is the same in every mode; Direct3D's samples show it";
    DDSURFACEDATA* lpSrc = Source(640, 480);
    Paint(lpSrc, [&](int x, int y) { return Rgb(x / 60 + 1, y / 60 + 1, 9); });
    DDSURFACEDATA* lpDst = FullBack() ? &g_BackBufferSD : Make(640, 480, DTMEMORYTYPE_VIDEO_RT);
    EXPECT_TRUE(DDBltMosaic(lpDst, 0, 0, 640, 480, 60, lpSrc, 0, 0, 0));
    EXPECT_EQ(At(lpDst, 639, 479), Copied(Rgb(11, 8, 9))) << "the block at (600, 420)";
    EXPECT_EQ(At(lpDst, 600, 420), Copied(Rgb(11, 8, 9)));
    EXPECT_EQ(At(lpDst, 599, 479), Copied(Rgb(10, 8, 9))) << "the block at (540, 420)";
    EXPECT_EQ(At(lpDst, 639, 419), Copied(Rgb(11, 7, 9))) << "the block at (600, 360)";
}

TEST_P(cMosaic, ZeroAndNegativeBlockSizesDrawNothingAndAHugeOneIsOneBlock)
{
    DDSURFACEDATA* lpSrc = Source(8, 8);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    const std::vector<DWORD> before = Pixels(lpDst);
    EXPECT_TRUE(DDBltMosaic(lpDst, 0, 0, 8, 8, 0, lpSrc, 0, 0, 0));
    EXPECT_TRUE(DDBltMosaic(lpDst, 0, 0, 8, 8, -3, lpSrc, 0, 0, 0));
    EXPECT_EQ(Pixels(lpDst), before);
    EXPECT_TRUE(DDBltMosaic(lpDst, 0, 0, 4, 4, INT_MAX, lpSrc, 0, 0, 0));
    EXPECT_NE(At(lpDst, 0, 0), Background());
    EXPECT_EQ(At(lpDst, 3, 3), At(lpDst, 0, 0));
    EXPECT_EQ(At(lpDst, 4, 4), Background());
}

INSTANTIATE_TEST_SUITE_P(Modes, cMosaic, ::testing::ValuesIn(pixtest::kEffectModes), drawtest::ModeName);

// ---- Lens --------------------------------------------------------------------------------------

using cLens = cPixelTest;

TEST_P(cLens, EveryInnerPointOfAZeroDistanceReadsTheCentre)
{
    DDSURFACEDATA* lpSrc = Source(16, 16);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(24, 24);
    Fill(lpDst, Background());
    // r = 10, d = 0: F = 10; only the rim points (z = 0) read their own offset.
    EXPECT_TRUE(DDBltLens(lpDst, 12, 12, 10, 0, lpSrc, 8, 8, 0, 0));
    const struct
    {
        int m_x, m_y;
        bool m_bRim;
    } points[] = {{0, 0, false},  {3, -4, false}, {-9, 0, false}, {7, 7, false},
                  {-6, -8, true}, {-8, 6, true},  {6, -8, true},  {-8, -6, true}};
    for (const auto& p : points)
    {
        const DWORD s = p.m_bRim ? Code(8 + p.m_x, 8 + p.m_y) : Code(8, 8);
        EXPECT_EQ(At(lpDst, 12 + p.m_x, 12 + p.m_y), Copied(s)) << p.m_x << "," << p.m_y;
    }
    // Rim points whose own offset lies off the source draw nothing.
    EXPECT_EQ(At(lpDst, 22, 12), Background());
    EXPECT_EQ(At(lpDst, 20, 20), Background()) << "outside the disc";
}

TEST_P(cLens, TheWorkedCasesAndTheRoundingOfANegativeOffset)
{
    DDSURFACEDATA* lpSrc = Source(16, 16);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    const std::vector<DWORD> before = Pixels(lpDst);
    const ePlatformTestCall eLock = D3D() ? PLATFORMTEST_D3D_LOCKRECT : PLATFORMTEST_DD_LOCK;
    const UINT nLocks = PlatformTest_CallCount(eLock);
    // F = floor(sqrt(10100)) = 100 = d; r = 0; r = 1 with d = 5; a negative radius or distance.
    EXPECT_FALSE(DDBltLens(lpDst, 8, 8, 10, 100, lpSrc, 8, 8, 0, 0));
    EXPECT_FALSE(DDBltLens(lpDst, 8, 8, 0, 0, lpSrc, 8, 8, 0, 0));
    EXPECT_FALSE(DDBltLens(lpDst, 8, 8, 1, 5, lpSrc, 8, 8, 0, 0));
    EXPECT_FALSE(DDBltLens(lpDst, 8, 8, -1, 0, lpSrc, 8, 8, 0, 0));
    EXPECT_FALSE(DDBltLens(lpDst, 8, 8, 10, -1, lpSrc, 8, 8, 0, 0));
    EXPECT_EQ(PlatformTest_CallCount(eLock), nLocks) << "an empty disc locks nothing";
    EXPECT_EQ(Pixels(lpDst), before);

    // r = 100, d = 5 with the centre far off to the left: (50, 0) reads u = trunc(3.39) = 3, and
    // only the columns inside the destination are visited.
    EXPECT_TRUE(DDBltLens(lpDst, -42, 8, 100, 5, lpSrc, 4, 8, 0, 0));
    EXPECT_EQ(At(lpDst, 8, 8), Copied(Code(7, 8)));
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltLens(lpDst, 8, 8, 100, 5, lpSrc, 4, 8, 0, 0));
    EXPECT_EQ(At(lpDst, 8, 8), Copied(Code(4, 8))) << "the centre reads the source centre";

    // r = 10, d = 8: F = 12; (1, 0) gives trunc(8 / sqrt(143) + 0.5) = 1, (-1, 0) gives
    // trunc(-0.67 + 0.5) = 0, truncated toward zero.
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltLens(lpDst, 8, 8, 10, 8, lpSrc, 8, 8, 0, 0));
    EXPECT_EQ(At(lpDst, 9, 8), Copied(Code(9, 8)));
    EXPECT_EQ(At(lpDst, 7, 8), Copied(Code(8, 8)));
    EXPECT_EQ(At(lpDst, 8, 7), Copied(Code(8, 8)));
}

TEST_P(cLens, TheClearFlagAndTheTransparentPixelsOfEachBranch)
{
    DDSURFACEDATA* lpSrc = Source(16, 16);
    const DWORD dwClear = D3D() ? (Bpp() == 16 ? 0x1FFFu : 0x00FFFFFFu) : Key();
    Paint(lpSrc, [&](int x, int y) { return x == 8 && y == 8 ? dwClear : Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    for (const int bClear : {0, 1})
        for (const int bTransparent : {0, 1})
        {
            Fill(lpDst, Background());
            EXPECT_TRUE(DDBltLens(lpDst, 5, 5, 3, 2, lpSrc, 8, 8, bTransparent, bClear));
            const bool bClears = bClear == 1 && D3D() && Bpp() == 32;
            // The square's corner lies outside the disc.
            EXPECT_EQ(At(lpDst, 2, 2), bClears ? 0u : Background()) << bClear << bTransparent;
            EXPECT_EQ(At(lpDst, 8, 8), bClears ? 0u : Background()) << bClear << bTransparent;
            EXPECT_EQ(At(lpDst, 1, 5), Background()) << "outside the square";
            // The centre's source pixel is transparent: Direct3D 16 bits skips it under the flag only;
            // 32 bits (cleared with the flag) and DirectDraw whatever the flag.
            DWORD expected = Background();
            if (D3D() && Bpp() == 16 && bTransparent == 0)
                expected = Copied(dwClear);
            else if (bClears)
                expected = 0;
            EXPECT_EQ(At(lpDst, 5, 5), expected) << bClear << bTransparent;
        }
}

TEST_P(cLens, AHugeRadiusVisitsOnlyTheDestination)
{
    DDSURFACEDATA* lpSrc = Source(16, 16);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    // r² + d² needs 64 bits; the square is 4 billion pixels a side, the destination 16 (or 640).
    EXPECT_TRUE(DDBltLens(lpDst, 8, 8, INT_MAX, INT_MAX - 1, lpSrc, 8, 8, 0, 1));
    EXPECT_EQ(At(lpDst, 8, 8), Copied(Code(8, 8)));
    EXPECT_TRUE(DDBltLens(lpDst, INT_MIN, INT_MIN, INT_MAX, 0, lpSrc, 8, 8, 0, 1));
}

INSTANTIATE_TEST_SUITE_P(Modes, cLens, ::testing::ValuesIn(pixtest::kEffectModes), drawtest::ModeName);

} // namespace
