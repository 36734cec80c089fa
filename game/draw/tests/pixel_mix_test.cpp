// The colour change, the translucent copy and the rotation: their locked-pixel arithmetic in every
// mode, the device quad where Direct3D draws them, and the reading of a mirrored source.
#include "game/draw/draw_internal.h"
#include "support/pixel_fixture.h"

#include <testdraw.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

namespace
{

using pixtest::cPixelTest;

// A pixel of 8-bit channels at 32 bits, opaque under Direct3D.
DWORD Rgb32(bool bD3D, unsigned r, unsigned g, unsigned b)
{
    // Under Direct3D the top byte must be 255 for the pixel to count as opaque; DirectDraw leaves
    // that byte zero.
    return (bD3D ? 0xFF000000u : 0u) | r << 16 | g << 8 | b;
}

// ---- Colour change -----------------------------------------------------------------------------

class cColorChange : public cPixelTest
{
protected:
    // One palette target for each direct-colour branch of the strength test: entry 7 at 32 bits, 9
    // for Direct3D at 16 and 11 for DirectDraw at 16. The 8-bit branch uses 7 only as a column
    // number in its lookup table, so the RGB value there has no effect.
    void SetUp() override
    {
        // The base fixture is set up first, since Change() falls back on its m_Table when no table
        // is passed.
        cPixelTest::SetUp();
        m_Palette[7] = PALETTEENTRY{100, 255, 20, 0};
        m_Palette[9] = PALETTEENTRY{255, 0, 128, 0};
        m_Palette[11] = PALETTEENTRY{0, 255, 128, 0};
    }
    // Draws a 2 x 2 block at (1, 1) from the source's top-left corner, so destination (x, y) takes
    // source (x - 1, y - 1). The block covers columns and rows 1 to 2, which makes (2, 2) its last
    // pixel and (3, 1) the first one outside on the right. A null lpTable selects the fixture's
    // own table.
    bool Change(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int nColor, int nStrength, int bTransparent = 0,
                const BYTE* lpTable = nullptr)
    {
        return DDBltColorChange(lpDst, 1, 1, 2, 2, lpSrc, 0, 0, bTransparent, m_Palette,
                                lpTable ? lpTable : m_Table.data(), nColor, nStrength);
    }
    // Value-initialised, so an entry that SetUp() does not assign is black.
    PALETTEENTRY m_Palette[256]{};
};

// Runs one branch per mode, because the rounding and the meaning of a large strength differ
// between them. The expected numbers are written out instead of being computed by a copy of the
// formula, so a change of rounding in the drawing code shows up here.
TEST_P(cColorChange, EachStrengthOnLockedPixels)
{
    DDSURFACEDATA* lpSrc = Source(4, 4);
    DDSURFACEDATA* lpDst = Dest(8, 8);
    struct cCase
    {
        int m_nStrength;
        unsigned m_r, m_g, m_b;
    };
    if (Bpp() == 32)
    {
        // Source (200, 0, 10) toward (100, 255, 20). Direct3D weighs in single precision (strength 2
        // gives 191 where double precision would give 190) and a strength above 4 is the colour;
        // DirectDraw halves strength times, and a huge strength is as quick as the few steps that
        // change anything.
        const cCase d3d[] = {{1, 150, 127, 15}, {2, 125, 191, 17}, {3, 112, 223, 18},
                             {4, 106, 239, 19}, {5, 100, 255, 20}, {INT_MAX, 100, 255, 20}};
        // Each DirectDraw step is (value + target) >> 1. Green goes 0, 127, 191, 223, 239, 247,
        // 251, 253, 254 and then stays, because (254 + 255) >> 1 is 254 again. Blue stops at 19
        // for the same reason, so the result never quite reaches the colour, and strengths 10 and
        // INT_MAX agree.
        const cCase dd[] = {{1, 150, 127, 15}, {2, 125, 191, 17},  {3, 112, 223, 18},
                            {5, 103, 247, 19}, {10, 100, 254, 19}, {INT_MAX, 100, 254, 19}};
        Fill(lpSrc, Rgb32(D3D(), 200, 0, 10));
        for (const cCase& c : D3D() ? d3d : dd)
        {
            // Refilled for each strength, so that a call which draws nothing cannot pass on the
            // pixels of the case before.
            Fill(lpDst, Background());
            EXPECT_TRUE(Change(lpDst, lpSrc, 7, c.m_nStrength));
            EXPECT_EQ(At(lpDst, 2, 2), Computed(c.m_r, c.m_g, c.m_b, Background())) << c.m_nStrength;
            EXPECT_EQ(At(lpDst, 3, 1), Background());
        }
    }
    else if (Bpp() == 16 && D3D())
    {
        // Channels (0, 31, 10) toward (31, 0, 15), the target brought to five bits.
        const cCase cases[] = {
            {1, 15, 15, 12}, {2, 23, 7, 13}, {3, 27, 3, 14}, {4, 29, 1, 14}, {6, 31, 0, 15}};
        // Target entry 9 has blue 128, which becomes 128 x 31 / 255 = 15 in five bits; a plain
        // shift by three would give 16. At strength 1 blue is then (10 + 15) / 2 = 12 with the
        // fraction dropped, and at strength 6 the result is the target itself.
        Fill(lpSrc, Rgb(0, 31, 10));
        for (const cCase& c : cases)
        {
            Fill(lpDst, Background());
            EXPECT_TRUE(Change(lpDst, lpSrc, 9, c.m_nStrength));
            // The greens are 31 and 0. Half of that is 15 in a five-bit field, while their sum 31
            // is about half of a six-bit field's 63, hence the separate value for the full-screen
            // back buffer.
            DWORD expected = Computed(c.m_r, c.m_g, c.m_b);
            // On the R5G6B5 back buffer strength 1 sums the five-bit greens into the six-bit field.
            if (FullBack() && c.m_nStrength == 1)
                expected = 15u << 11 | 31u << 5 | 12u;
            EXPECT_EQ(At(lpDst, 2, 2), expected) << c.m_nStrength;
        }
    }
    else if (Bpp() == 16)
    {
        const DDCHANNELS& t = g_TexChannels;
        // The literals below shift red by 11 and green by 5, which is right only for a six-bit
        // green. The fatal assertion ends the test before they are compared in another layout.
        ASSERT_EQ(t.m_nGreenMask, 63) << "the cases are for R5G6B5";
        // Channels (31, 0, 10) toward (0, 255, 128), scaled to 0..255, halved and scaled back.
        const cCase cases[] = {
            {1, 15, 31, 12}, {2, 7, 47, 14}, {3, 3, 55, 14}, {5, 0, 61, 15}, {10, 0, 62, 15}};
        // Blue shows the round trip through 0..255: 10 becomes 82, the half sum with 128 is 105,
        // and 105 x 31 / 255 comes back as 12. Green at strength 10 has settled at 254, which
        // comes back as 62 and not 63.
        Fill(lpSrc, 31u << 11 | 10u);
        for (const cCase& c : cases)
        {
            // There is no refill in this loop, but neighbouring cases expect different values, so
            // a pixel left over from the previous strength would still fail.
            EXPECT_TRUE(Change(lpDst, lpSrc, 11, c.m_nStrength));
            EXPECT_EQ(At(lpDst, 2, 2), c.m_r << 11 | c.m_g << 5 | c.m_b) << c.m_nStrength;
        }
    }
    else
    {
        // Each step is a lookup: index v toward colour 7 through entry v x 256 + 7.
        std::vector<BYTE> table(65536, 0);
        // Only column 7 is filled. A lookup that used another colour, or swapped index and colour,
        // would mostly read 0 instead of v + 1. Three steps give 10, 11, 12, 13.
        for (int v = 0; v < 256; ++v)
            table[static_cast<size_t>(v) * 256 + 7] = static_cast<BYTE>(v + 1);
        Fill(lpSrc, 10);
        EXPECT_TRUE(Change(lpDst, lpSrc, 7, 3, 0, table.data()));
        EXPECT_EQ(At(lpDst, 2, 2), 13u) << "three lookups";
        // A walk that enters a cycle: 10 -> 0 -> 1 -> 2 -> 0 ...; a huge strength takes the steps
        // after the first modulo the cycle.
        for (int v = 0; v < 256; ++v)
            table[static_cast<size_t>(v) * 256 + 7] = v < 3 ? static_cast<BYTE>((v + 1) % 3) : 0;
        // The first step leads from 10 to 0, and the other INT_MAX - 1 steps go round the cycle 0,
        // 1, 2. INT_MAX - 1 is divisible by 3, so the walk ends on 0.
        EXPECT_TRUE(Change(lpDst, lpSrc, 7, INT_MAX, 0, table.data()));
        EXPECT_EQ(At(lpDst, 2, 2), static_cast<DWORD>((INT_MAX - 1) % 3));
        // 0x307 must select column 7, as its low byte does. Used whole, it would index past the
        // row for v and, for high v, past the 65536 entries. Three steps from 10 pass 0 and 1 and
        // end on 2.
        EXPECT_TRUE(Change(lpDst, lpSrc, 0x307, 3, 0, table.data())) << "the colour's low byte";
        EXPECT_EQ(At(lpDst, 2, 2), 2u);
    }
}

// Draws the same source over two different fills. The three opaque pixels must come out equal both
// times, which they could not if the destination took part in the mix, while the transparent one
// must keep whichever fill was there.
TEST_P(cColorChange, TransparentPixelsStayAndTheDestinationIsNeverRead)
{
    DDSURFACEDATA* lpSrc = Source(4, 4);
    // The transparent value depends on the mode: a zero pixel under Direct3D, the colour key under
    // DirectDraw.
    const DWORD dwClear = D3D() ? 0 : Key();
    Paint(lpSrc, [&](int x, int y) { return x == 1 && y == 0 ? dwClear : Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(8, 8);
    std::vector<DWORD> results[2];
    for (int i = 0; i < 2; ++i)
    {
        Fill(lpDst, i == 0 ? Background() : Code(5, 5));
        EXPECT_TRUE(Change(lpDst, lpSrc, 7, 2, 1));
        EXPECT_EQ(At(lpDst, 2, 1), i == 0 ? Background() : Code(5, 5)) << "a transparent source pixel";
        // The block's other three pixels; (2, 1) is left out because it shows the fill and so
        // differs between the runs on purpose.
        for (const auto& [x, y] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 2}})
            results[i].push_back(At(lpDst, x, y));
    }
    EXPECT_EQ(results[0], results[1]);
}

// Doing nothing still counts as success: the call returns true and the whole surface, not just the
// block, is compared with its earlier contents. A negative strength is tried under Direct3D only.
TEST_P(cColorChange, AZeroStrengthDrawsNothing)
{
    DDSURFACEDATA* lpSrc = Source(4, 4);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(8, 8);
    Fill(lpDst, Background());
    const std::vector<DWORD> before = Pixels(lpDst);
    EXPECT_TRUE(Change(lpDst, lpSrc, 7, 0));
    if (D3D())
    {
        EXPECT_TRUE(Change(lpDst, lpSrc, 7, -1));
    }
    EXPECT_EQ(Pixels(lpDst), before);
}

// A TEST_P body runs only through an instantiation: once here for each entry of kEffectModes, with
// ModeName supplying the readable suffix.
INSTANTIATE_TEST_SUITE_P(Modes, cColorChange, ::testing::ValuesIn(pixtest::kEffectModes), drawtest::ModeName);

// ---- Translucent copy --------------------------------------------------------------------------

using cTranslucent = cPixelTest;

// On locked pixels nAlpha has no influence: 0, 128 and 255 must give the same half-and-half
// result. The flag is 1, but the chosen source colours are not transparent ones, so the mix
// applies.
TEST_P(cTranslucent, LockedPixelsMixHalfWayWhateverTheTransparency)
{
    DDSURFACEDATA* lpSrc = Source(4, 4);
    DDSURFACEDATA* lpDst = Dest(8, 8);
    DWORD s = 0, d = 0, expected = 0;
    switch (Bpp())
    {
        case 8:
            s = 100, d = 40, expected = 70; // the blend table's entry 40 x 256 + 100
            break;
        // In the DirectDraw case blue 10 and 20 give 14, not 15. Taken through 0..255 they are 82
        // and 164, their half sum is 123, and 123 x 31 / 255 drops to 14.
        case 16:
            if (FullBack())
            {
                // The back buffer's six-bit green: (63 + 31 x 2) >> 1 = 62.
                s = Rgb(31, 31, 10), d = 0u << 11 | 63u << 5 | 20u, expected = 15u << 11 | 62u << 5 | 15u;
            }
            else if (D3D())
                s = Rgb(31, 0, 10), d = Rgb(0, 31, 20) & 0x7FFF, expected = Rgb(15, 15, 15);
            else
                s = 31u << 11 | 10u, d = 63u << 5 | 20u, expected = 15u << 11 | 31u << 5 | 14u;
            break;
        // Worked out, red is (200 + 52) >> 1 = 126, green 86 >> 1 = 43 and blue (10 + 120) >> 1 =
        // 65. The top byte is not mixed: DirectDraw keeps the destination's 0x12, Direct3D writes
        // 255.
        default:
            s = Rgb32(D3D(), 200, 0, 10), d = 0x12345678u,
            expected = (D3D() ? 0xFF000000u : 0x12000000u) | ((200 + 0x34) >> 1) << 16 | (0x56 >> 1) << 8 |
                       ((10 + 0x78) >> 1);
    }
    Fill(lpSrc, s);
    for (const int nAlpha : {0, 128, 255})
    {
        Fill(lpDst, d);
        EXPECT_TRUE(DDBltTranslucent(lpDst, 1, 1, 2, 2, lpSrc, 0, 0, 1, m_Table.data(), nAlpha));
        EXPECT_EQ(At(lpDst, 2, 2), expected) << nAlpha;
        EXPECT_EQ(At(lpDst, 3, 2), d);
    }
}

// Compares whole surfaces, so the two functions must agree on skipped pixels as well as on mixed
// ones. The destination is painted afresh before the second call, since mixing reads it and a
// second pass over the first result would differ.
TEST_P(cTranslucent, TheHalfCopyIsTheTranslucentCopyAt128)
{
    DDSURFACEDATA* lpSrc = Source(4, 4);
    // Column 1 is transparent, so that the skipping is part of the comparison.
    Paint(lpSrc,
          [this](int x, int y) {
              return x == 1 ? (D3D() ? 0u : Bpp() == 8 ? 0u : Key()) : Code(x, y);
          });
    DDSURFACEDATA* lpDst = Dest(8, 8);
    // The swapped coordinates give the destination a varied pattern of its own, so an error in
    // position changes the mix.
    Paint(lpDst, [this](int x, int y) { return Code(y, x); });
    EXPECT_TRUE(DDBltTranslucent(lpDst, 1, 1, 4, 3, lpSrc, 0, 0, 1, m_Table.data(), 128));
    const std::vector<DWORD> expected = Pixels(lpDst);
    Paint(lpDst, [this](int x, int y) { return Code(y, x); });
    EXPECT_TRUE(DDBltTranslucentHalf(lpDst, 1, 1, 4, 3, lpSrc, 0, 0, 1, m_Table.data()));
    EXPECT_EQ(Pixels(lpDst), expected);
    // A null destination is refused with false.
    EXPECT_FALSE(DDBltHalf(nullptr, 1, 1, 4, 3, lpSrc, 0, 0, 1, m_Table.data()));
}

// Under DirectDraw a destination pixel holding the transparent value is a hole with nothing to mix
// with, so it takes the source colour whole. The value that marks a hole is index 0 at 8 bits and
// the key otherwise.
TEST_P(cTranslucent, HolesAreFilledAndTransparentSourcePixelsSkipped)
{
    if (D3D())
        GTEST_SKIP() << "DirectDraw's holes";
    DDSURFACEDATA* lpSrc = Source(4, 4);
    DDSURFACEDATA* lpDst = Dest(8, 8);
    // The source: its column 0 transparent (index 0 at 8 bits, the key otherwise), the rest one colour.
    const DWORD dwSrc = Bpp() == 8 ? 100u : Code(3, 3);
    const DWORD dwHole = Bpp() == 8 ? 0u : Key();
    Paint(lpSrc, [&](int x, int) { return x == 0 ? dwHole : dwSrc; });
    Fill(lpDst, Background());
    Set(lpDst, 2, 1, dwHole);
    if (Bpp() == 8)
        Set(lpDst, 2, 2, Key()); // the key is an ordinary index here
    // Destination column 1 reads the transparent source column 0, and column 2 reads the plain
    // one. The call therefore meets a skipped pixel at (1, 1), a hole at (2, 1) and an ordinary
    // mix at (2, 2).
    EXPECT_TRUE(DDBltTranslucent(lpDst, 1, 1, 2, 2, lpSrc, 0, 0, 1, m_Table.data(), 0));
    EXPECT_EQ(At(lpDst, 1, 1), Background()) << "a transparent source pixel";
    EXPECT_EQ(At(lpDst, 2, 1), dwSrc) << "a hole takes the source pixel unchanged";
    if (Bpp() == 8)
        EXPECT_EQ(At(lpDst, 2, 2), (Key() + dwSrc) >> 1);
    else
        EXPECT_NE(At(lpDst, 2, 2), dwSrc);
    // Without the flag the transparent source pixels mix like any other.
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltTranslucent(lpDst, 1, 1, 2, 2, lpSrc, 0, 0, 0, m_Table.data(), 0));
    EXPECT_NE(At(lpDst, 1, 1), Background());
}

INSTANTIATE_TEST_SUITE_P(Modes, cTranslucent, ::testing::ValuesIn(pixtest::kEffectModes), drawtest::ModeName);

// ---- Rotation on locked pixels -----------------------------------------------------------------

using cRotate = cPixelTest;

// Builds the expected picture by placing each source pixel through the turn's two functions and
// compares the entire destination, so gaps, doubled pixels and stray writes all fail. In the
// quarter turn the 5 x 3 block becomes 3 x 5: source (4, 2) lands on (9 - 2, 6 + 4) = (7, 10).
TEST_P(cRotate, WhereEachSourcePixelLands)
{
    DDSURFACEDATA* lpSrc = Source(5, 3);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    // Pivot (2, 1) onto (8, 8): at 0 degrees (and 1440) a plain copy; at 90 a quarter turn clockwise,
    // the source's top-left corner at offset (py, -px) = (1, -2).
    struct
    {
        // The angle in degrees; 1440 is four full turns and must act as 0. The two functions after
        // it give the destination column and row for source pixel (u, v).
        int m_nAngle;
        int (*m_pfnX)(int u, int v);
        int (*m_pfnY)(int u, int v);
    } const turns[] = {
        {0, [](int u, int) { return 6 + u; }, [](int, int v) { return 7 + v; }},
        {1440, [](int u, int) { return 6 + u; }, [](int, int v) { return 7 + v; }},
        {90, [](int, int v) { return 9 - v; }, [](int u, int) { return 6 + u; }},
    };
    for (const auto& t : turns)
    {
        Fill(lpDst, Background());
        EXPECT_TRUE(DDBltRotate(lpDst, 8, 8, 5, 3, 2, 1, t.m_nAngle, lpSrc, 0, 0, 1));
        const std::vector<DWORD> got = Pixels(lpDst);
        std::vector<DWORD> expected(got.size(), Background());
        const int W = lpDst->m_nWidth;
        for (int v = 0; v < 3; ++v)
            for (int u = 0; u < 5; ++u)
                expected[static_cast<size_t>(t.m_pfnY(u, v)) * W + t.m_pfnX(u, v)] = Code(u, v); // unchanged
        EXPECT_EQ(got, expected) << t.m_nAngle;
    }
}

// Checks the rounding of the inverse mapping, from destination back to source. 724 is 1024 times
// the cosine of 45 degrees, cut to a whole number. For (9, 8), one pixel right of the pivot, the
// source offsets are 724 and -724; divided by 1024 and rounded down they are 0 and -1, so pixel
// (2, 0) is read, the "20" in the second row. A source pixel can thus appear twice, like "21", or
// not at all, like "00".
TEST_P(cRotate, FortyFiveDegreesInFixedPoint)
{
    DDSURFACEDATA* lpSrc = Source(4, 3);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(16, 16);
    Fill(lpDst, Background());
    // C = S = 724: rows 7 to 10, columns 6 to 9; "uv" names the source pixel, ".." the fill.
    EXPECT_TRUE(DDBltRotate(lpDst, 8, 8, 4, 3, 2, 1, 45, lpSrc, 0, 0, 0));
    const char* const rows[] = {"..0110..", "02112120", "..222131", "....32.."};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            // Two characters stand for one pixel, source column first and then row.
            const char* p = rows[r] + 2 * c;
            const DWORD expected = p[0] == '.' ? Background() : Code(p[0] - '0', p[1] - '0');
            EXPECT_EQ(At(lpDst, 6 + c, 7 + r), expected) << 6 + c << "," << 7 + r;
        }
}

// The source consists of nothing but the key. With the last argument 1 the key is skipped and the
// fill stays; with 0 it is drawn like any colour. The probe at (4, 4) is where the pivot lands, so
// it is inside the picture at 30 degrees as at any other angle.
TEST_P(cRotate, TheKeyIsDrawnWithoutTheOpacityFlag)
{
    DDSURFACEDATA* lpSrc = Source(4, 4);
    g_DDConfig.m_dwColorKey = Code(1, 1);
    Fill(lpSrc, Key());
    DDSURFACEDATA* lpDst = Dest(8, 8);
    Fill(lpDst, Background());
    EXPECT_TRUE(DDBltRotate(lpDst, 4, 4, 4, 4, 2, 2, 30, lpSrc, 0, 0, 1));
    EXPECT_EQ(At(lpDst, 4, 4), Background());
    EXPECT_TRUE(DDBltRotate(lpDst, 4, 4, 4, 4, 2, 2, 30, lpSrc, 0, 0, 0));
    EXPECT_EQ(At(lpDst, 4, 4), Key());
}

// Guards the coordinate arithmetic. In the first call destination pixels map to source positions
// near INT_MAX / 2, inside the stated rectangle but far outside the 4 x 4 surface, and must be
// left alone. In the second even the distance 0 - INT_MIN does not fit in an int.
TEST_P(cRotate, AHugeRectangleVisitsOnlyTheDestination)
{
    DDSURFACEDATA* lpSrc = Source(4, 4);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDSURFACEDATA* lpDst = Dest(8, 8);
    Fill(lpDst, Background());
    // Corners two billion pixels away: the box is cut to the destination, the products kept in 64 bits.
    EXPECT_TRUE(DDBltRotate(lpDst, 4, 4, INT_MAX, INT_MAX, INT_MAX / 2, INT_MAX / 2, 37, lpSrc, 0, 0, 0));
    EXPECT_TRUE(DDBltRotate(lpDst, INT_MIN, INT_MAX, 4, 4, INT_MIN, INT_MAX, 180, lpSrc, 0, 0, 0));
    EXPECT_EQ(At(lpDst, 0, 0), Background()) << "nothing of the source lands there";
}

TEST_P(cRotate, TheScreenRotationOnLockedPixelsLeavesTheFillInTheCorners)
{
    if (D3D())
        GTEST_SKIP() << "Direct3D draws it by the device (cDeviceQuad)";
    DDSURFACEDATA* lpWork = Make(640, 480, DTMEMORYTYPE_SYSTEM, 1);
    DDFillRect(lpWork, 0, 0, 640, 480, 40);
    DDFillRect(&g_BackBufferSD, 0, 0, 640, 480, 16);
    // Read back instead of written as a literal, because the pixel that colour 16 becomes depends
    // on the mode.
    const DWORD dwFill = At(&g_BackBufferSD, 0, 0);
    EXPECT_TRUE(DDBltRotate(&g_BackBufferSD, 320, 240, 640, 480, 320, 240, 45, lpWork, 0, 0, 0));
    // Turned back by 45 degrees, corner (0, 0) lies (320 + 240) x 0.707, about 396 columns from
    // the middle, beyond the picture's half width of 320. The other corners fall outside in the
    // same way.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{0, 479}, std::pair{639, 479}})
        EXPECT_EQ(At(&g_BackBufferSD, x, y), dwFill) << x << "," << y;
    EXPECT_EQ(At(&g_BackBufferSD, 320, 240), At(lpWork, 0, 0));
    // 220 rows above the middle, this point maps to source offsets of about -156 in both
    // directions, within the half sizes 320 and 240, so it must show the picture.
    EXPECT_EQ(At(&g_BackBufferSD, 320, 20), At(lpWork, 0, 0)) << "the picture's middle column, turned";
}

INSTANTIATE_TEST_SUITE_P(Modes, cRotate, ::testing::ValuesIn(pixtest::kEffectModes), drawtest::ModeName);

// ---- The device quad ---------------------------------------------------------------------------

const pixtest::cMode kDeviceModes[] = {
    {"D3D16Window", true, 16, 1},
    {"D3D16Full", true, 16, 0},
    {"D3D32", true, 32, 1},
};

// Tells the device path from the locked one by what the draw leaves behind: whether LockRect was
// called, and which colour was written into the source's quad. The same call is made with a
// render-target source and a system-memory source, and each is held to its own arithmetic.
class cDeviceQuad : public cPixelTest
{
protected:
    // A render-target source (the device draws) or a system-memory one (locked pixels).
    DDSURFACEDATA* Texture(int w, int h, bool bRenderTarget)
    {
        return Make(w, h, bRenderTarget ? DTMEMORYTYPE_VIDEO_RT : DTMEMORYTYPE_SYSTEM);
    }
    // A running total, so tests take it just before a draw and compare just after, ahead of their
    // own pixel reads.
    UINT Locks() const { return PlatformTest_CallCount(PLATFORMTEST_D3D_LOCKRECT); }
    // The diffuse colour of the source's quad.
    static D3DCOLOR QuadDiffuse(DDSURFACEDATA* lpSrc)
    {
        void* p = nullptr;
        // The vertices are copied out before Unlock(), after which the pointer may no longer be
        // used. Only the first of the four is inspected, and it shows the most recent draw from
        // this source.
        EXPECT_TRUE(SUCCEEDED(lpSrc->m_lpDT->m_lpVertexBuffer->Lock(0, kQuadBytes, &p, 0)));
        cQuadVertex v[4];
        std::memcpy(v, p, sizeof v);
        lpSrc->m_lpDT->m_lpVertexBuffer->Unlock();
        return v[0].m_dwDiffuse;
    }
};

// Draws pure red toward pure green, so the red of the result directly shows the source's weight.
// Strength 2 leaves red 80 and green 175 on the device, but 64 and 191 on locked pixels. The
// lookup table is null, since none of these modes has 8-bit pixels.
TEST_P(cDeviceQuad, TheColourChangeWeighsByTheFactorAlpha)
{
    PALETTEENTRY palette[256]{};
    palette[3] = PALETTEENTRY{0, 255, 0, 0};
    DDSURFACEDATA* lpDst = Dest(8, 8);
    for (const bool bDevice : {true, false})
    {
        DDSURFACEDATA* lpSrc = Texture(4, 4, bDevice);
        Fill(lpSrc, Bpp() == 32 ? 0xFFFF0000u : 0xFC00u); // red 255, green 0
        const struct
        {
            int m_nStrength;
            DWORD m_dwDevice, m_dwLocked; // red of the result: A on the device, 255 W / 255 locked
        } cases[] = {{1, 128, 127}, {2, 80, 64}, {3, 48, 32}, {4, 16, 16}, {5, 0, 0}};
        for (const auto& c : cases)
        {
            Fill(lpDst, Background());
            const UINT nLocks = Locks();
            EXPECT_TRUE(
                DDBltColorChange(lpDst, 2, 2, 4, 4, lpSrc, 0, 0, 0, palette, nullptr, 3, c.m_nStrength));
            // Works in both directions: a device draw must add no lock, and a locked draw must add
            // at least one.
            EXPECT_EQ(Locks() == nLocks, bDevice) << "drawn by the device exactly when it can";
            if (bDevice)
            {
                DWORD dwFactor = 0;
                lpDevice->GetRenderState(D3DRS_TEXTUREFACTOR, &dwFactor);
                EXPECT_EQ(dwFactor, c.m_dwDevice << 24 | 0x00FF00u) << c.m_nStrength << " stays set";
            }
            // At 16 bits only the fact that something was drawn is checked; the exact weights are
            // compared at 32 bits, where the channels keep them.
            if (Bpp() != 32)
            {
                EXPECT_NE(At(lpDst, 3, 3), Background()) << c.m_nStrength;
                continue;
            }
            // Texel red 255 and green 0 toward green 255: red keeps the weight, green the rest.
            const DWORD r = bDevice ? c.m_dwDevice : c.m_dwLocked;
            // At strength 1 the locked path gives 127 for green as for red: half of 255 is 127.5
            // and both drop the fraction, so the two do not add up to 255.
            const DWORD g = bDevice ? 255 - c.m_dwDevice : (c.m_nStrength == 1 ? 127 : 255 - c.m_dwLocked);
            EXPECT_EQ(At(lpDst, 3, 3), 0xFF000000u | r << 16 | g << 8) << c.m_nStrength << " " << bDevice;
            EXPECT_EQ(At(lpDst, 6, 3), Background());
        }
    }
}

// On the device nAlpha becomes a vertex alpha of 255 - nAlpha, so 0 is a plain copy and 255 leaves
// the picture as it was. The locked path gives the half mix for all three values.
TEST_P(cDeviceQuad, TheTranslucentCopyTakesItsTransparencyOnTheDeviceOnly)
{
    DDSURFACEDATA* lpDst = Dest(8, 8);
    const DWORD dwSrc = Bpp() == 32 ? 0xFF2040C0u : 0x8000u | 4u << 10 | 8u << 5 | 24u;
    const DWORD dwBack = Bpp() == 32
                             ? 0xFF604020u
                             : (FullBack() ? 12u << 11 | 16u << 5 | 4u : 0x8000u | 12u << 10 | 8u << 5 | 4u);
    for (const bool bDevice : {true, false})
    {
        DDSURFACEDATA* lpSrc = Texture(4, 4, bDevice);
        Fill(lpSrc, dwSrc);
        for (const int nAlpha : {0, 128, 255})
        {
            Fill(lpDst, dwBack);
            const UINT nLocks = Locks();
            EXPECT_TRUE(DDBltTranslucent(lpDst, 2, 2, 4, 4, lpSrc, 0, 0, 0, nullptr, nAlpha));
            EXPECT_EQ(Locks() == nLocks, bDevice);
            if (bDevice && nAlpha == 128)
            {
                EXPECT_EQ(QuadDiffuse(lpSrc), 0x7FFFFFFFu);
                const DWORD dwTranslucent = At(lpDst, 3, 3);
                // The background is restored first, because the half copy blends with what it
                // finds there.
                Fill(lpDst, dwBack);
                EXPECT_TRUE(DDBltTranslucentHalf(lpDst, 2, 2, 4, 4, lpSrc, 0, 0, 0, nullptr));
                EXPECT_EQ(QuadDiffuse(lpSrc), 0x7FFFFFFFu) << "the half copy";
                EXPECT_EQ(At(lpDst, 3, 3), dwTranslucent);
            }
            const DWORD got = At(lpDst, 3, 3);
            if (bDevice)
            {
                EXPECT_EQ(QuadDiffuse(lpSrc), static_cast<DWORD>(255 - nAlpha) << 24 | 0xFFFFFFu);
                if (nAlpha == 0)
                    EXPECT_EQ(got, Copied(dwSrc)) << "an ordinary copy";
                else if (nAlpha == 255)
                    EXPECT_EQ(got, dwBack) << "invisible";
                else if (Bpp() == 32)
                {
                    // Vertex alpha 127: 127/255 of the source over 128/255 of the picture.
                    const int expected[3] = {(0x20 * 127 + 0x60 * 128) / 255, 0x40,
                                             (0xC0 * 127 + 0x20 * 128) / 255};
                    // The device may round a blend differently, so one unit either way is
                    // accepted. Red works out as (32 x 127 + 96 x 128) / 255 = 64; green is 0x40
                    // on both sides and must stay.
                    for (int k = 0; k < 3; ++k)
                        EXPECT_NEAR(static_cast<int>((got >> (16 - 8 * k)) & 0xFF), expected[k], 1) << k;
                }
            }
            else if (Bpp() == 32)
                EXPECT_EQ(got, 0xFF000000u | ((0x20 + 0x60) >> 1) << 16 | 0x40u << 8 | ((0xC0 + 0x20) >> 1))
                    << nAlpha;
            else
                EXPECT_EQ(got, FullBack() ? 8u << 11 | 16u << 5 | 14u : 0x8000u | 8u << 10 | 8u << 5 | 14u)
                    << nAlpha;
        }
    }
}

// Draws the same picture once by the device and once on locked pixels and compares the two
// surfaces whole, then checks at 32 bits that the draw states reach the quad.
TEST_P(cDeviceQuad, TheRotationTakesTheDrawStatesAndTurnsAsTheLockedPathDoes)
{
    DDSURFACEDATA* lpDevicePicture = Make(16, 16, DTMEMORYTYPE_VIDEO_RT);
    DDSURFACEDATA* lpLockedPicture = Make(16, 16, DTMEMORYTYPE_VIDEO_RT);
    DDSURFACEDATA* lpRT = Texture(5, 3, true);
    DDSURFACEDATA* lpSys = Texture(5, 3, false);
    for (DDSURFACEDATA* lpSD : {lpRT, lpSys})
        Paint(lpSD, [this](int x, int y) { return Code(x, y); });
    // The quad turns the texture about the corner between texels, the locked path about the pivot
    // pixel: the two agree where the turn is whole.
    for (const int nAngle : {0, 1440})
    {
        Fill(lpDevicePicture, Background());
        Fill(lpLockedPicture, Background());
        const UINT nLocks = Locks();
        EXPECT_TRUE(DDBltRotate(lpDevicePicture, 8, 8, 5, 3, 2, 1, nAngle, lpRT, 0, 0, 0));
        EXPECT_EQ(Locks(), nLocks);
        EXPECT_TRUE(DDBltRotate(lpLockedPicture, 8, 8, 5, 3, 2, 1, nAngle, lpSys, 0, 0, 0));
        EXPECT_GT(Locks(), nLocks);
        // The pivot lands on (8, 8) when it is the rectangle's middle on both paths.
        EXPECT_EQ(Pixels(lpDevicePicture), Pixels(lpLockedPicture)) << nAngle;
        EXPECT_EQ(At(lpDevicePicture, 8, 8), Code(2, 1)) << nAngle;
    }
    if (Bpp() != 32)
        return;
    // The quad's diffuse and colour operation are the draw states: half grey modulates to half.
    DDSetDrawStateA(0xFF808080);
    Fill(lpDevicePicture, Background());
    EXPECT_TRUE(DDBltRotate(lpDevicePicture, 8, 8, 5, 3, 2, 1, 0, lpRT, 0, 0, 0));
    // Reset straight after the draw, so that the half grey does not carry over into later ones.
    DDResetDrawStateA();
    EXPECT_EQ(QuadDiffuse(lpRT), 0xFF808080u);
    const DWORD c = Code(2, 1);
    // Modulation multiplies each channel by 128 / 255; adding 127 before the division rounds to
    // the nearest value. A channel of 1 gives (128 + 127) / 255 = 1, where plain truncation would
    // give 0.
    EXPECT_EQ(At(lpDevicePicture, 8, 8), 0xFF000000u | (((c >> 16) & 0xFF) * 128 + 127) / 255 << 16 |
                                             (((c >> 8) & 0xFF) * 128 + 127) / 255 << 8 |
                                             ((c & 0xFF) * 128 + 127) / 255);
}

// The device's counterpart of the locked screen rotation, with the same geometry. The draw runs
// with the colour operation set to D3DTOP_DISABLE, and the middle is only required to differ from
// the fill.
TEST_P(cDeviceQuad, TheScreenRotationLeavesTheFillInTheCorners)
{
    DDSURFACEDATA* lpWork = Make(640, 480, DTMEMORYTYPE_VIDEO_RT);
    DDFillRect(lpWork, 0, 0, 640, 480, 40);
    DDFillRect(&g_BackBufferSD, 0, 0, 640, 480, 16);
    const DWORD dwFill = At(&g_BackBufferSD, 0, 0);
    DDSetDrawStateC(D3DTOP_DISABLE);
    EXPECT_TRUE(DDBltRotate(&g_BackBufferSD, 320, 240, 640, 480, 320, 240, 45, lpWork, 0, 0, 0));
    DDResetDrawStateC();
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 0}, std::pair{0, 479}, std::pair{639, 479}})
        EXPECT_EQ(At(&g_BackBufferSD, x, y), dwFill) << x << "," << y;
    EXPECT_NE(At(&g_BackBufferSD, 320, 240), dwFill);
}

TEST_P(cDeviceQuad, AMirroredSourceReadsFlippedOnBothPaths)
{
    // A record drawn through its mirror record with cells 4 wide shows each cell flipped: on either
    // path the three effects draw it as they draw a record holding the flipped cell itself.
    auto code = [this](int x, int y) { return Code(x, y); };
    // Reverses each cell of four by itself: columns 0 to 3 read 3 to 0, and columns 4 to 7 read 7
    // to 4.
    auto flipped = [this](int x, int y) { return Code(x < 4 ? 3 - x : 11 - x, y); };
    struct cPair
    {
        DDSURFACEDATA* m_lpMirrorOf;
        DDSURFACEDATA* m_lpFlipped;
        // Has no pixels of its own: it only refers to m_lpMirrorOf, which must stay valid while
        // this record is drawn.
        DDSURFACEDATA m_Mirrored{};
    };
    cPair pairs[2];
    for (int i = 0; i < 2; ++i)
    {
        cPair& p = pairs[i];
        p.m_lpMirrorOf = Texture(8, 2, i == 0);
        p.m_lpFlipped = Texture(8, 2, i == 0);
        Paint(p.m_lpMirrorOf, code);
        Paint(p.m_lpFlipped, flipped);
        p.m_Mirrored.m_lpMirrorSD = p.m_lpMirrorOf;
        // The cell width, not the surface width. With 8 here the two cells would also change
        // places.
        p.m_Mirrored.m_nMirrorWidth = 4;
        p.m_Mirrored.m_nWidth = 8;
        p.m_Mirrored.m_nHeight = 2;
    }
    // The list below covers the first cell, the second cell (source column 4) and, in the colour
    // change, a part of a cell: columns 1 and 2 must read 2 and 1 of the original.
    DDSURFACEDATA* lpPicture = Make(16, 16, DTMEMORYTYPE_VIDEO_RT);
    const std::function<bool(DDSURFACEDATA*)> effects[] = {
        [&](DDSURFACEDATA* s) { return DDBltRotate(lpPicture, 3, 3, 4, 2, 2, 1, 0, s, 0, 0, 0); },
        [&](DDSURFACEDATA* s) { return DDBltRotate(lpPicture, 9, 3, 4, 2, 2, 1, 0, s, 4, 0, 0); },
        [&](DDSURFACEDATA* s) { return DDBltTranslucent(lpPicture, 1, 2, 4, 2, s, 0, 0, 0, nullptr, 0); },
        [&](DDSURFACEDATA* s)
        { return DDBltColorChange(lpPicture, 1, 2, 2, 2, s, 1, 0, 0, g_WorkPal, nullptr, 0, 1); },
    };
    int nEffect = 0;
    for (const auto& effect : effects)
    {
        for (cPair& p : pairs)
        {
            Fill(lpPicture, Background());
            EXPECT_TRUE(effect(&p.m_Mirrored));
            const std::vector<DWORD> got = Pixels(lpPicture);
            Fill(lpPicture, Background());
            EXPECT_TRUE(effect(p.m_lpFlipped));
            EXPECT_EQ(got, Pixels(lpPicture)) << nEffect << (&p == &pairs[0] ? " device" : " locked");
        }
        ++nEffect;
    }
    // The rotation's copy shows the flip itself.
    Fill(lpPicture, Background());
    EXPECT_TRUE(DDBltRotate(lpPicture, 3, 3, 4, 2, 2, 1, 0, &pairs[1].m_Mirrored, 0, 0, 0));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(At(lpPicture, 1 + x, 2), Code(3 - x, 0)) << x;
    // The blur, mosaic and lens read the mirror record as it is.
    Fill(lpPicture, Background());
    // With a block size of 1 the mosaic is a plain copy, so the columns appear in their stored
    // order and show that no flip took place.
    EXPECT_TRUE(DDBltMosaic(lpPicture, 1, 2, 4, 2, 1, &pairs[1].m_Mirrored, 0, 0, 0));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(At(lpPicture, 1 + x, 2), Code(x, 0)) << x;
}

// While the virtual back buffer is on, drawing addressed to g_BackBufferSD must land in
// g_VirBackBufferSD. The screen is filled with 16 before the switch and the virtual buffer with 40
// after it, so the two can be told apart.
TEST_P(cDeviceQuad, TheScreenIsTheVirtualBackBufferWhileThatIsOn)
{
    DDSURFACEDATA* lpSrc = Texture(4, 4, false);
    Paint(lpSrc, [this](int x, int y) { return Code(x, y); });
    DDFillRect(&g_BackBufferSD, 0, 0, 640, 480, 16);
    DDSetVirtualBack(1);
    DDFillRect(&g_BackBufferSD, 0, 0, 640, 480, 40);
    const DWORD dwVirtual = At(&g_VirBackBufferSD, 0, 0);
    EXPECT_TRUE(DDBltMosaic(&g_BackBufferSD, 0, 0, 4, 4, 1, lpSrc, 0, 0, 0));
    // Pivot (2, 2) on (12, 2) puts the copy in columns 10 to 13, clear of the mosaic in columns 0
    // to 3. Source pixel (1, 2) therefore appears at (1, 2) and again at (11, 2).
    EXPECT_TRUE(DDBltRotate(&g_BackBufferSD, 12, 2, 4, 4, 2, 2, 0, lpSrc, 0, 0, 0));
    // Written into the virtual back buffer, as a texture (no R5G6B5 packing); the screen untouched.
    EXPECT_EQ(At(&g_VirBackBufferSD, 1, 2), Code(1, 2) | (Bpp() == 32 ? 0xFF000000u : 0u));
    EXPECT_EQ(At(&g_VirBackBufferSD, 11, 2), Code(1, 2));
    EXPECT_EQ(At(&g_VirBackBufferSD, 5, 5), dwVirtual);
    // With the flag cleared, the reads below are meant for the screen itself. Neither draw covers
    // (100, 100), so it serves as the reference for the two places that would have changed.
    lpDTCon->m_bVirtualBack = 0;
    const DWORD dwScreen = At(&g_BackBufferSD, 100, 100);
    EXPECT_EQ(At(&g_BackBufferSD, 1, 2), dwScreen);
    EXPECT_EQ(At(&g_BackBufferSD, 11, 2), dwScreen);
}

// Runs in kDeviceModes only: these tests need a Direct3D device, and they pass null lookup tables,
// which suits 16 and 32 bits but not 8.
INSTANTIATE_TEST_SUITE_P(Modes, cDeviceQuad, ::testing::ValuesIn(kDeviceModes), drawtest::ModeName);

} // namespace
