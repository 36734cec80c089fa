// BitBlt, StretchBlt and PatBlt: raster operations, clipping, mirroring, scaling and the conversions
// between pixel formats.
#include "dib_fixture.h"

namespace
{

struct cRopCase
{
    const char* name;
    DWORD rop;
    DWORD (*expected)(DWORD p, DWORD s, DWORD d);
};

class RasterOperation : public ::testing::TestWithParam<cRopCase>
{
};

TEST_P(RasterOperation, CombinesPatternSourceAndDestinationBitwise)
{
    const cRopCase& c = GetParam();
    const DWORD p = 0x00F0A05A, s = 0x00CC33F0, d = 0x00AA0FCC;
    cTestDib src(3, 2, 32), dst(3, 2, 32);
    src.Fill(s);
    dst.Fill(d);
    HBRUSH brush = CreateSolidBrush(RGB(p >> 16, p >> 8, p)); // a COLORREF is red first: 0x00BBGGRR
    HGDIOBJ old = SelectObject(dst.dc(), brush);
    ASSERT_TRUE(BitBlt(dst.dc(), 1, 0, 2, 1, src.dc(), 0, 0, c.rop));
    // The fourth byte of a 32-bit pixel takes part too; the colour is in the low three.
    EXPECT_EQ(dst.Value(1, 0) & 0xFFFFFF, c.expected(p, s, d) & 0xFFFFFF) << c.name;
    EXPECT_EQ(dst.Value(2, 0) & 0xFFFFFF, c.expected(p, s, d) & 0xFFFFFF) << c.name;
    EXPECT_EQ(dst.Value(0, 0), d) << "outside the rectangle";
    EXPECT_EQ(dst.Value(1, 1), d) << "outside the rectangle";
    SelectObject(dst.dc(), old);
    DeleteObject(brush);
}

INSTANTIATE_TEST_SUITE_P(
    Named, RasterOperation,
    ::testing::Values(cRopCase{"SRCCOPY", SRCCOPY, [](DWORD, DWORD s, DWORD) { return s; }},
                      cRopCase{"SRCAND", SRCAND, [](DWORD, DWORD s, DWORD d) { return s & d; }},
                      cRopCase{"SRCPAINT", SRCPAINT, [](DWORD, DWORD s, DWORD d) { return s | d; }},
                      cRopCase{"SRCINVERT", SRCINVERT, [](DWORD, DWORD s, DWORD d) { return s ^ d; }},
                      cRopCase{"SRCERASE", SRCERASE, [](DWORD, DWORD s, DWORD d) { return s & ~d; }},
                      cRopCase{"NOTSRCCOPY", NOTSRCCOPY, [](DWORD, DWORD s, DWORD) { return ~s; }},
                      cRopCase{"NOTSRCERASE", NOTSRCERASE, [](DWORD, DWORD s, DWORD d) { return ~(s | d); }},
                      cRopCase{"MERGECOPY", MERGECOPY, [](DWORD p, DWORD s, DWORD) { return p & s; }},
                      cRopCase{"MERGEPAINT", MERGEPAINT, [](DWORD, DWORD s, DWORD d) { return ~s | d; }},
                      cRopCase{"PATCOPY", PATCOPY, [](DWORD p, DWORD, DWORD) { return p; }},
                      cRopCase{"PATPAINT", PATPAINT, [](DWORD p, DWORD s, DWORD d) { return p | ~s | d; }},
                      cRopCase{"PATINVERT", PATINVERT, [](DWORD p, DWORD, DWORD d) { return p ^ d; }},
                      cRopCase{"DSTINVERT", DSTINVERT, [](DWORD, DWORD, DWORD d) { return ~d; }},
                      cRopCase{"BLACKNESS", BLACKNESS, [](DWORD, DWORD, DWORD) { return 0u; }},
                      cRopCase{"WHITENESS", WHITENESS, [](DWORD, DWORD, DWORD) { return 0xFFFFFFu; }},
                      // DSPDxax, an operation without a name: where S is set P, elsewhere D (table 0xE2).
                      cRopCase{"0xE20746", 0x00E20746,
                               [](DWORD p, DWORD s, DWORD d) { return (d & ~s) | (p & s); }}),
    [](const auto& info)
    { return std::string(info.param.name).substr(0, 2) == "0x" ? "DSPDxax" : info.param.name; });

TEST(BitBlt, ClipsTheSourceStartByWhatTheDestinationLosesOnTheLeft)
{
    cTestDib src(32, 1, 8, GreyTable(256)), dst(32, 1, 8, GreyTable(256));
    for (int x = 0; x < 32; ++x)
        src.SetValue(x, 0, x + 100);
    ASSERT_TRUE(BitBlt(dst.dc(), -10, 0, 32, 1, src.dc(), 0, 0, SRCCOPY));
    for (int x = 0; x < 22; ++x)
        EXPECT_EQ(dst.Value(x, 0), static_cast<DWORD>(x + 110)) << x;
    for (int x = 22; x < 32; ++x)
        EXPECT_EQ(dst.Value(x, 0), 0u) << x;
}

TEST(BitBlt, LeavesPixelsWhoseSourceLiesOutsideTheSource)
{
    cTestDib src(4, 4, 32), dst(8, 8, 32);
    src.Fill(0x111111);
    dst.Fill(0x222222);
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 2, -1, SRCCOPY));
    EXPECT_EQ(dst.Value(0, 0), 0x222222u) << "source row -1";
    EXPECT_EQ(dst.Value(0, 1), 0x111111u);
    EXPECT_EQ(dst.Value(1, 4), 0x111111u);
    EXPECT_EQ(dst.Value(2, 1), 0x222222u) << "source column 4";
    EXPECT_EQ(dst.Value(0, 5), 0x222222u) << "source row 4";
}

TEST(BitBlt, OverlappingCopyOnOneBitmapReadsThePixelsAsTheyWere)
{
    cTestDib dib(6, 1, 8, GreyTable(256));
    for (int x = 0; x < 6; ++x)
        dib.SetValue(x, 0, x + 1);
    ASSERT_TRUE(BitBlt(dib.dc(), 1, 0, 5, 1, dib.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dib.Picture(".123456"), (std::vector<std::string>{"112345"}));
}

TEST(BitBlt, FailsOnABadDcAndNeedsNoSourceForPatternOperations)
{
    cTestDib dst(2, 2, 32);
    EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(nullptr, 0, 0, 2, 2, dst.dc(), 0, 0, SRCCOPY));
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 2, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(dst.Value(1, 1), 0xFFFFFFu);
}

// A 4 x 2 cell holding a, b, c, d / e, f, g, h, used by the mirroring cases.
const std::vector<std::string> kCell = {"abcd", "efgh"};
const std::string kLegend = ".abcdefgh";

void PaintCells(cTestDib& dib, int cells)
{
    for (int c = 0; c < cells; ++c)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                dib.SetValue(c * 4 + x, y, 1 + y * 4 + x);
}

TEST(StretchBlt, NegativeExtentsOnTheDestinationMirrorACellInPlace)
{
    struct
    {
        int dx, dy, dw, dh;
        std::vector<std::string> expected;
    } cases[] = {
        {3, 1, -4, -2, {"hgfe", "dcba"}}, // both ways, from the cell's far corner
        {3, 0, -4, 2, {"dcba", "hgfe"}},  // left to right
        {0, 1, 4, -2, {"efgh", "abcd"}},  // top to bottom
    };
    for (auto& c : cases)
    {
        cTestDib dib(4, 2, 8, GreyTable(16));
        PaintCells(dib, 1);
        ASSERT_TRUE(StretchBlt(dib.dc(), c.dx, c.dy, c.dw, c.dh, dib.dc(), 0, 0, 4, 2, SRCCOPY));
        EXPECT_EQ(dib.Picture(kLegend), c.expected) << c.dw << "," << c.dh;
    }
}

TEST(StretchBlt, MirroringCellByCellKeepsTheCellsInPlace)
{
    cTestDib dib(8, 2, 8, GreyTable(16));
    PaintCells(dib, 2);
    for (int c = 0; c < 2; ++c)
        ASSERT_TRUE(StretchBlt(dib.dc(), c * 4 + 3, 0, -4, 2, dib.dc(), c * 4, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(dib.Picture(kLegend), (std::vector<std::string>{"dcbadcba", "hgfehgfe"}));
}

TEST(StretchBlt, NegativeSourceExtentsMirrorAndBothNegativeDoNot)
{
    cTestDib src(4, 2, 8, GreyTable(16));
    PaintCells(src, 1);
    cTestDib a(4, 2, 8, GreyTable(16)), b(4, 2, 8, GreyTable(16));
    ASSERT_TRUE(StretchBlt(a.dc(), 0, 0, 4, 2, src.dc(), 3, 0, -4, 2, SRCCOPY));
    EXPECT_EQ(a.Picture(kLegend), (std::vector<std::string>{"dcba", "hgfe"}));
    ASSERT_TRUE(StretchBlt(b.dc(), 3, 1, -4, -2, src.dc(), 3, 1, -4, -2, SRCCOPY));
    EXPECT_EQ(b.Picture(kLegend), kCell);
}

TEST(StretchBlt, ScalesByTakingTheNearestSourcePixel)
{
    cTestDib src(4, 2, 8, GreyTable(16));
    PaintCells(src, 1);
    cTestDib small(2, 1, 8, GreyTable(16)), large(8, 4, 8, GreyTable(16));
    ASSERT_TRUE(StretchBlt(small.dc(), 0, 0, 2, 1, src.dc(), 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(small.Picture(kLegend), (std::vector<std::string>{"ac"}));
    ASSERT_TRUE(StretchBlt(large.dc(), 0, 0, 8, 4, src.dc(), 0, 0, 4, 2, SRCCOPY));
    EXPECT_EQ(large.Picture(kLegend),
              (std::vector<std::string>{"aabbccdd", "aabbccdd", "eeffgghh", "eeffgghh"}));
}

TEST(BlitConversion, IndexedSourcesShowTheirColoursOnDirectColourTargets)
{
    std::vector<RGBQUAD> table = {{0, 0, 0, 0}, {0x30, 0x20, 0x10, 0}, {0xFF, 0x80, 0x00, 0}};
    cTestDib src(3, 1, 8, table);
    src.SetValue(1, 0, 1);
    src.SetValue(2, 0, 2);
    cTestDib d32(3, 1, 32), d24(3, 1, 24), d16(3, 1, 16);
    for (cTestDib* d : {&d32, &d24, &d16})
        ASSERT_TRUE(BitBlt(d->dc(), 0, 0, 3, 1, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(d32.Value(1, 0), 0x102030u);
    EXPECT_EQ(d24.Value(2, 0), 0x0080FFu);
    // 5-5-5: each channel keeps its top five bits.
    EXPECT_EQ(d16.Value(1, 0), static_cast<DWORD>((0x10 >> 3) << 10 | (0x20 >> 3) << 5 | (0x30 >> 3)));
    EXPECT_EQ(d16.Value(2, 0), static_cast<DWORD>((0x80 >> 3) << 5 | 0x1F));
}

TEST(BlitConversion, IndexedToIndexedKeepsIndicesOnlyWhenTheTablesAgree)
{
    // Entries 1 and 2 are the same red: the copy must keep index 2, not collapse it to 1.
    std::vector<RGBQUAD> a = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
    std::vector<RGBQUAD> b = {{255, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 250, 0}};
    cTestDib src(4, 1, 8, a), same(4, 1, 8, a), other(4, 1, 8, b);
    for (int x = 0; x < 4; ++x)
        src.SetValue(x, 0, x);
    ASSERT_TRUE(BitBlt(same.dc(), 0, 0, 4, 1, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(same.Picture("0123"), (std::vector<std::string>{"0123"}));
    ASSERT_TRUE(BitBlt(other.dc(), 0, 0, 4, 1, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(other.Picture("0123"), (std::vector<std::string>{"1220"})) << "translated through the colours";
}

TEST(BlitConversion, DirectColourOntoAnIndexedTargetTakesTheNearestEntry)
{
    cTestDib src(2, 1, 32), dst(2, 1, 8, GreyTable(256));
    src.SetValue(0, 0, 0x00404040);
    src.SetValue(1, 0, 0x00FF0000); // red: nearest grey by squared distance is (85, 85, 85)
    ASSERT_TRUE(BitBlt(dst.dc(), 0, 0, 2, 1, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(dst.Value(0, 0), 0x40u);
    EXPECT_EQ(dst.Value(1, 0), 85u);
}

TEST(MaskedCopy, SrcAndOfTheMaskThenSrcPaintOfThePictureShowsTheBackgroundThroughIt)
{
    // The transparent copy the system makes everywhere: the mask is white where the picture is
    // transparent and black elsewhere, the picture black where it is transparent.
    for (int bpp : {8, 32})
    {
        std::vector<RGBQUAD> table = GreyTable(256);
        table[0x30] = RGBQUAD{0, 0, 255, 0};
        cTestDib picture(2, 1, bpp, bpp == 8 ? table : std::vector<RGBQUAD>{});
        cTestDib mask(2, 1, bpp, bpp == 8 ? table : std::vector<RGBQUAD>{});
        cTestDib back(2, 1, bpp, bpp == 8 ? table : std::vector<RGBQUAD>{});
        DWORD white = bpp == 8 ? 0xFF : 0xFFFFFF, red = bpp == 8 ? 0x30 : 0xFF0000,
              bg = bpp == 8 ? 0x77 : 0x123456;
        picture.SetValue(0, 0, 0);
        picture.SetValue(1, 0, red);
        mask.SetValue(0, 0, white);
        mask.SetValue(1, 0, 0);
        back.Fill(bg);
        ASSERT_TRUE(BitBlt(back.dc(), 0, 0, 2, 1, mask.dc(), 0, 0, SRCAND));
        ASSERT_TRUE(BitBlt(back.dc(), 0, 0, 2, 1, picture.dc(), 0, 0, SRCPAINT));
        EXPECT_EQ(back.Value(0, 0), bg) << bpp;
        EXPECT_EQ(back.Value(1, 0), red) << bpp;
    }
}

TEST(PatBlt, FillsWithTheBrushAndTakesBlackAndWhiteAsColours)
{
    // White at index 3 and black at index 2: WHITENESS and BLACKNESS mean the colours.
    std::vector<RGBQUAD> table = {{0, 0, 255, 0}, {0, 255, 0, 0}, {0, 0, 0, 0}, {255, 255, 255, 0}};
    cTestDib dib(4, 2, 8, table);
    ASSERT_TRUE(PatBlt(dib.dc(), 0, 0, 4, 2, WHITENESS));
    EXPECT_EQ(dib.Picture("RGKW"), (std::vector<std::string>{"WWWW", "WWWW"}));
    // Negative extents give the rectangle between x + w and x, as any rectangle is ordered.
    ASSERT_TRUE(PatBlt(dib.dc(), 3, 1, -2, -1, BLACKNESS));
    EXPECT_EQ(dib.Picture("RGKW"), (std::vector<std::string>{"WKKW", "WWWW"}));

    HBRUSH green = CreateSolidBrush(RGB(0, 250, 0));
    HGDIOBJ old = SelectObject(dib.dc(), green);
    ASSERT_TRUE(PatBlt(dib.dc(), 0, 0, 1, 2, PATCOPY));
    SelectObject(dib.dc(), GetStockObject(NULL_BRUSH));
    ASSERT_TRUE(PatBlt(dib.dc(), 0, 0, 4, 2, PATCOPY)) << "a hollow brush paints nothing";
    EXPECT_EQ(dib.Picture("RGKW"), (std::vector<std::string>{"GKKW", "GWWW"}));
    EXPECT_FALSE(PatBlt(dib.dc(), 0, 0, 1, 1, SRCCOPY)) << "no source operations";
    SelectObject(dib.dc(), old);
    DeleteObject(green);
}

} // namespace
