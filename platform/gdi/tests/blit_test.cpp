// BitBlt, StretchBlt and PatBlt: raster operations, clipping, mirroring, scaling and the conversions
// between pixel formats.
#include "dib_fixture.h"

#include "../pixel_surface.h"

#include <cstdio>
#include <iterator>
#include <string>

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
    // The top bytes F0, CC and AA line up the eight combinations of a pattern, source and
    // destination bit, so the red byte of the result spells out the operation's truth table. For
    // DSPDxax it is (AA & ~CC) | (F0 & CC) = 22 | C0 = E2, the same byte that leads the code
    // 0x00E20746.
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

// Formulas leave unnamed the operands their operation ignores. An inverted result also sets the
// top byte, ~0x00CC33F0 being 0xFF33CC0F, which the test masks off before comparing.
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
    // Ten columns fall off the left edge, so destination x shows source column x + 10, which holds
    // x + 10 + 100. The rectangle ends at -10 + 32 = 22, so columns 22 to 31 keep their initial 0.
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
    // Destination (x, y) reads source (x + 2, y - 1). The 4 x 4 source therefore covers columns 0
    // and 1 of rows 1 to 4: (1, 4) reads its last pixel (3, 3), while (2, 1) asks for column 4 and
    // stays untouched.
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
    // Copies one pixel to the right within a row. Reading pixels already written would spread the
    // first value and give 111111; reading them as they were gives 112345, with column 0 outside
    // the rectangle.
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

// Fills cells side by side from the left with the same values 1 to 8; column 2 of row 1 gets 1 + 4
// + 2 = 7, shown as g. The section must be at least cells * 4 wide and 2 high.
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
        // A negative extent counts backwards from the start pixel, which is itself included: dx 3
        // with dw -4 covers columns 3, 2, 1, 0, and source column 0 lands on column 3. Starting at
        // 4 would shift the picture by one.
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
    // From source column 3 with extent -4 the columns are read as 3, 2, 1, 0. In the second call
    // both sides run backwards, the two mirrorings cancel and the cell comes out as it went in.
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
    // Two source pixels share one destination pixel in both directions; the first of each pair is
    // taken, columns 0 and 2 of row 0, and nothing is averaged. Enlarging repeats each pixel twice
    // across and twice down.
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
    // In this table blue is entry 0, black 1 and a slightly darker red 2. The source indices 0 to
    // 3 stand for black, red, red and blue, so they come out as 1, 2, 2 and 0.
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
    // Against a grey g the squared distance is (255 - g) * (255 - g) + 2 * g * g, smallest at g =
    // 85 with 28900 + 14450 = 43350.
    EXPECT_EQ(dst.Value(1, 0), 85u);
}

TEST(MaskedCopy, SrcAndOfTheMaskThenSrcPaintOfThePictureShowsTheBackgroundThroughIt)
{
    // The transparent copy the system makes everywhere: the mask is white where the picture is
    // transparent and black elsewhere, the picture black where it is transparent.
    for (int bpp : {8, 32})
    {
        // At 8 bits per pixel the raster operations combine index bits, not colours. The masking
        // works there because index 0 is black with no bits set and index 0xFF is white with all
        // eight set. The three sections share one table, so no index is translated on the way.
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
        // The first pixel keeps the background, 0x77 & 0xFF = 0x77, and the second is cleared to
        // 0. SRCPAINT then adds 0 to the first and 0x30 to the cleared second. Doing the two steps
        // in the other order would wipe the picture out again.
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
    // From x 3 with width -2 the filled columns are 1 and 2, and from y 1 with height -1 the row
    // is 0. The start pixel is left out, unlike in the StretchBlt mirroring above, where it is
    // included.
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

// The loops the common operations have of their own against the general path, byte for byte, over
// every pixel format, conversions between them, clipping, mirroring, scaling and copies onto the
// same pixels. The whole buffer is compared, row padding included, so a loop that strays past its
// pixels is caught too.
struct cFormat
{
    const char* m_pszName;
    int m_nBits;
    // Channel masks in the order red, green, blue. cRandomDib tests the first one to tell whether
    // they are set, so a format that uses them needs a non-zero red mask.
    DWORD m_dwMasks[3]; // BI_BITFIELDS when set
    int m_nTable;       // which colour table indexed formats get: the same number, the same entries
};

// The surfaces test below names formats by their position here, so a new entry belongs at the end
// or its index pairs must be renumbered.
const cFormat kFormats[] = {
    {"1", 1, {}, 1},
    {"4", 4, {}, 1},
    {"8", 8, {}, 1},
    {"8 other table", 8, {}, 2},
    {"16 555", 16, {}, 0},
    {"16 565", 16, {0xF800, 0x07E0, 0x001F}, 0},
    {"24", 24, {}, 0},
    {"32", 32, {}, 0},
    {"32 bgr", 32, {0x0000FF, 0x00FF00, 0xFF0000}, 0},
};

// A section filled with repeatable noise and selected into a DC of its own. The same arguments
// give the same bytes, which lets one drawing be run twice from an equal start. The object owns
// its DC and bitmap.
class cRandomDib
{
public:
    // The stride has to match what CreateDIBSection uses, since Size() and the fill rely on it: 37
    // pixels of 4 bits give (148 + 31) / 32 = 5 units, so 20 bytes.
    cRandomDib(const cFormat& f, int width, int height, bool topDown, unsigned seed)
        : m_nStride(((width * f.m_nBits + 31) / 32) * 4), m_nHeight(height)
    {
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
        bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi->bmiHeader.biWidth = width;
        bmi->bmiHeader.biHeight = topDown ? -height : height;
        bmi->bmiHeader.biPlanes = 1;
        bmi->bmiHeader.biBitCount = static_cast<WORD>(f.m_nBits);
        if (f.m_dwMasks[0])
        {
            bmi->bmiHeader.biCompression = BI_BITFIELDS;
            std::memcpy(bmi->bmiColors, f.m_dwMasks, sizeof f.m_dwMasks);
        }
        else if (f.m_nBits <= 8)
        {
            // The same table number gives the same entries, whatever the depth.
            for (int i = 0; i < (1 << f.m_nBits); ++i)
            {
                // The multiplication wraps in unsigned arithmetic, and three of the bytes become
                // the colour. Adding 1 to the index keeps entry 0 from coming out as 0 in both
                // tables.
                unsigned h = (static_cast<unsigned>(i) + 1) * 2654435761u * static_cast<unsigned>(f.m_nTable);
                bmi->bmiColors[i] = RGBQUAD{static_cast<BYTE>(h >> 8), static_cast<BYTE>(h >> 16),
                                            static_cast<BYTE>(h >> 24), 0};
            }
        }
        void* bits = nullptr;
        m_hBitmap = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_pBits = static_cast<BYTE*>(bits);
        m_hDC = CreateCompatibleDC(nullptr);
        m_hOld = SelectObject(m_hDC, m_hBitmap);
        unsigned x = seed * 7919u + 1;
        for (size_t i = 0; i < Size(); ++i)
        {
            x = x * 1103515245u + 12345u;
            // Takes bits 16 to 23 because the low bits of such a generator repeat after short
            // periods. The fill runs over the row padding as well, so stray writes there change a
            // known value.
            m_pBits[i] = static_cast<BYTE>(x >> 16);
        }
    }
    ~cRandomDib()
    {
        // The order matters: a bitmap that is still selected cannot be deleted, so it leaves the
        // DC first.
        SelectObject(m_hDC, m_hOld);
        DeleteDC(m_hDC);
        DeleteObject(m_hBitmap);
    }
    cRandomDib(const cRandomDib&) = delete;
    cRandomDib& operator=(const cRandomDib&) = delete;

    HDC Dc() const { return m_hDC; }
    size_t Size() const { return static_cast<size_t>(m_nStride) * m_nHeight; }
    std::vector<BYTE> Bytes() const { return std::vector<BYTE>(m_pBits, m_pBits + Size()); }

private:
    int m_nStride, m_nHeight;
    HBITMAP m_hBitmap = nullptr;
    HDC m_hDC = nullptr;
    HGDIOBJ m_hOld = nullptr;
    BYTE* m_pBits = nullptr;
};

struct cBlitRect
{
    int m_nX, m_nY, m_nW, m_nH, m_nSx, m_nSy, m_nSw, m_nSh;
};

const DWORD kSpecialisedRops[] = {SRCCOPY, SRCAND, SRCPAINT, SRCINVERT};

// Draws with the specialised loops, then again from the same start with the general path only.
template <class tDraw> void ExpectSameBytes(tDraw draw, const std::string& what)
{
    // draw has to build its surfaces anew on each call, or the second run would start from the
    // first one's result. The switch is state outside this function, so it is turned off again
    // before the comparison; left on, later tests would compare the general path with itself.
    std::vector<BYTE> fast = draw();
    plat::SetGeneralRasterOnly(true);
    std::vector<BYTE> general = draw();
    plat::SetGeneralRasterOnly(false);
    EXPECT_EQ(fast, general) << what;
}

std::string Describe(const char* from, const char* to, const cBlitRect& r, DWORD rop)
{
    char text[160];
    std::snprintf(text, sizeof text, "%s onto %s, %d,%d %dx%d from %d,%d %dx%d, rop %06lX", from, to, r.m_nX,
                  r.m_nY, r.m_nW, r.m_nH, r.m_nSx, r.m_nSy, r.m_nSw, r.m_nSh,
                  static_cast<unsigned long>(rop));
    return text;
}

TEST(SpecialisedRaster, GivesTheGeneralPathsPixelsBetweenSurfaces)
{
    // Source index into kFormats, destination index: the same format for each, then conversions.
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < static_cast<int>(std::size(kFormats)); ++i)
        pairs.push_back({i, i});
    pairs.insert(pairs.end(),
                 {{2, 7}, {3, 2}, {1, 2}, {7, 2}, {0, 7}, {6, 4}, {8, 7}, {4, 6}, {7, 0}, {5, 4}});
    struct
    {
        // Widths 32 and 30 take the same stride at 8 bits: (240 + 31) / 32 = 8 units, 32 bytes, as
        // for 32 pixels. A loop that joined rows by stride alone would then copy two bytes of
        // padding into columns 30 and 31.
        int m_nDw, m_nDh, m_nSw, m_nSh;
        bool m_bDstTopDown, m_bSrcTopDown;
    } geometries[] = {
        {37, 9, 29, 11, false, true}, // odd sizes, mixed row orders
        {32, 8, 32, 8, true, true},   // whole rows that lie one after the other
        {32, 8, 32, 8, false, false}, {32, 8, 32, 8, false, true},
        {32, 8, 30, 8, true, true}, // the same row length in bytes from 1 bit up, not the same pixels
    };
    const cBlitRect rects[] = {
        {0, 0, 40, 12, 0, 0, 40, 12},   // everything, clipped to both surfaces
        {3, 2, 13, 5, 1, 1, 13, 5},     // odd width inside
        {-5, -3, 20, 20, 2, 1, 20, 20}, // clipped at the top and left
        {25, 5, 20, 10, 0, 0, 20, 10},  // clipped at the right and bottom
        {2, 1, 10, 5, -3, 7, 10, 5},    // partly outside the source
        {20, 7, -13, -5, 1, 1, 13, 5},  // mirrored both ways by the destination
        {2, 1, 13, 5, 14, 6, -13, -5},  // mirrored both ways by the source
        {1, 1, 30, 7, 2, 2, 9, 4},      // enlarged
        {33, 8, -25, -7, 0, 0, 29, 11}, // shrunk and mirrored
        {5, 5, 1, 1, 3, 3, 1, 1},       // one pixel
        {1, 0, 7, 3, 0, 0, 7, 3},       // starting in the middle of a byte, shifted against the source
    };
    int changed = 0, cases = 0;
    for (auto [from, to] : pairs)
        for (const auto& g : geometries)
            for (const cBlitRect& r : rects)
                for (DWORD rop : kSpecialisedRops)
                {
                    std::vector<BYTE> before;
                    // Captures before by reference, so each call also records the destination as
                    // it was ahead of the blit. Uses EXPECT_TRUE, because ASSERT_TRUE returns
                    // without a value and cannot stand in a lambda that gives one back.
                    auto draw = [&]
                    {
                        cRandomDib src(kFormats[from], g.m_nSw, g.m_nSh, g.m_bSrcTopDown, 1);
                        cRandomDib dst(kFormats[to], g.m_nDw, g.m_nDh, g.m_bDstTopDown, 2);
                        before = dst.Bytes();
                        EXPECT_TRUE(StretchBlt(dst.Dc(), r.m_nX, r.m_nY, r.m_nW, r.m_nH, src.Dc(), r.m_nSx,
                                               r.m_nSy, r.m_nSw, r.m_nSh, rop));
                        return dst.Bytes();
                    };
                    std::vector<BYTE> after = draw();
                    // Two paths that both drew nothing would agree, so this counts the cases in
                    // which the bytes really changed. It is not asked of all of them: a single
                    // pixel at 1 bit may already hold the result.
                    changed += after != before;
                    ++cases;
                    ExpectSameBytes(draw, Describe(kFormats[from].m_pszName, kFormats[to].m_pszName, r, rop));
                }
    EXPECT_GT(changed, cases * 9 / 10) << "the blits draw";
}

TEST(SpecialisedRaster, GivesTheGeneralPathsPixelsOnTheSamePixels)
{
    // Scrolls every way, in-place mirrors and scaling onto the pixels being read.
    const cBlitRect rects[] = {
        {3, 2, 20, 5, 0, 0, 20, 5},    {0, 0, 20, 5, 3, 2, 20, 5},   {1, 0, 30, 9, 0, 0, 30, 9},
        {0, 0, 30, 9, 1, 0, 30, 9},    {0, 1, 37, 8, 0, 0, 37, 8},   {0, 0, 37, 8, 0, 1, 37, 8},
        {36, 8, -37, -9, 0, 0, 37, 9}, {20, 0, -15, 9, 6, 0, 15, 9}, {2, 1, 30, 8, 0, 0, 20, 6},
        {0, 0, 20, 6, 2, 1, 30, 8},    {5, 3, 9, 4, 5, 3, 9, 4},     {-2, 1, 37, 9, 0, 0, 37, 9},
    };
    // The whole-surface mirror {36, 8, -37, -9} swaps (0, 0) with (36, 8), so a loop that writes
    // as it reads would use pixels it has already replaced. The scrolls come in opposite
    // directions, since a fixed copying order suits one and spoils the other.
    for (const cFormat& f : kFormats)
        for (bool topDown : {true, false})
            for (const cBlitRect& r : rects)
                for (DWORD rop : kSpecialisedRops)
                    ExpectSameBytes(
                        [&]
                        {
                            cRandomDib dib(f, 37, 9, topDown, 3);
                            EXPECT_TRUE(StretchBlt(dib.Dc(), r.m_nX, r.m_nY, r.m_nW, r.m_nH, dib.Dc(),
                                                   r.m_nSx, r.m_nSy, r.m_nSw, r.m_nSh, rop));
                            return dib.Bytes();
                        },
                        Describe(f.m_pszName, "itself", r, rop));
}

TEST(SpecialisedRaster, PatternFillsGiveTheGeneralPathsPixels)
{
    // The rectangle {20, 8, 7, 3} has its corners swapped: the extents become 7 - 20 = -13 and 3 -
    // 8 = -5, which fill columns 7 to 19 and rows 3 to 7. {-4, -2, 6, 18} sticks out at the top,
    // left and bottom.
    const RECT rects[] = {{3, 2, 16, 7}, {-4, -2, 6, 18}, {5, 5, 6, 6},
                          {0, 0, 37, 9}, {20, 8, 7, 3},   {1, 0, 2, 9}};
    for (const cFormat& f : kFormats)
        for (const RECT& r : rects)
            for (DWORD rop : {PATCOPY, BLACKNESS, WHITENESS})
                ExpectSameBytes(
                    [&]
                    {
                        cRandomDib dib(f, 37, 9, false, 4);
                        HBRUSH brush = CreateSolidBrush(RGB(0x9A, 0x35, 0xC6));
                        HGDIOBJ old = SelectObject(dib.Dc(), brush);
                        EXPECT_TRUE(PatBlt(dib.Dc(), r.left, r.top, r.right - r.left, r.bottom - r.top, rop));
                        SelectObject(dib.Dc(), old);
                        DeleteObject(brush);
                        return dib.Bytes();
                    },
                    std::string(f.m_pszName) + " fill " + std::to_string(r.left) + "," +
                        std::to_string(r.top) + " to " + std::to_string(r.right) + "," +
                        std::to_string(r.bottom) + " rop " + std::to_string(rop));
}

} // namespace
