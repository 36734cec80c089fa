// Fonts and glyph caches on both implementations: measurement, the caches' geometry for the game's
// three fonts, the fixed set, glyphs added once and copied afterwards, a full cache, cached and
// uncached text alike, the letter sheet, boxes, the restore after a loss and failed creation.
#include "game/draw/font.h"

#include "support/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

using drawtest::cDrawEnvironment;
using drawtest::cMode;
using drawtest::PixelAt;
using drawtest::SetPixelAt;

// The values are the mode's name, whether it runs on Direct3D, the bits per pixel and the window
// mode, 1 for a window and 0 for full screen.
const cMode kFontD3D32{"D3D32Window", true, 32, 1};
const cMode kFontD3D16{"D3D16Window", true, 16, 1};
const cMode kFontDD32{"DD32Window", false, 32, 1};
const cMode kFontDD8{"DD8Full", false, 8, 0};
const cMode kFontDD16{"DD16Full", false, 16, 0};

// The game's three descriptors (the box surface and the letter sheet are slots of the test's table).
FONTDESC Desc(int nHeight, int nPitch, int nLinePitch, int nCache)
{
    FONTDESC d{};
    std::strcpy(d.m_szFaceName, "ＭＳ ゴシック");
    d.m_nCharHeight = nHeight;
    d.m_nPitch = nPitch;
    d.m_nLinePitch = nLinePitch;
    d.m_nColor = 241;
    d.m_nBoxSurface = 0;
    d.m_nFrameThickness = 1;
    d.m_nFrameColor = 240;
    d.m_nLetterSheet = 1;
    d.m_nCacheMode = nCache;
    return d;
}
const FONTDESC kGameFonts[3] = {Desc(9, 10, 10, 1), Desc(16, 16, 16, 1), Desc(30, 32, 32, 0)};

using drawtest::Block;

// Text is assembled on colour 0, which must be the transparent colour, as in the game's palette.
void MakeColorZeroTransparent()
{
    if (lpDTCon)
        return;
    // At 16 bits the layer shows a debug box while the error log is on.
    SetErrorLog(false, "EC_Test.txt");
    // Palette entry 0 is read here, so a test calls this after Start has set up the display and
    // not before.
    DDSetTransmit(g_PalBuf[0].peRed, g_PalBuf[0].peGreen, g_PalBuf[0].peBlue);
    SetErrorLog(true, "EC_Test.txt");
}

int CountNot(const std::vector<DWORD>& v, DWORD dwBackground)
{
    int n = 0;
    for (DWORD d : v)
        n += d != dwBackground;
    return n;
}

// Members are destroyed in reverse order of declaration, so m_Env, standing first, outlives the
// fonts and the destination surface.
class FontTest : public ::testing::TestWithParam<cMode>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_Env.Start(GetParam()), 1);
        MakeColorZeroTransparent();
        // Slot 0: the box background; slot 1: the letter sheet of 26 cells of 16 x 16 in colours 1 to 26.
        ASSERT_TRUE(DDCreateSurface(&m_Env.m_Table[0], 640, 480, 0, 0));
        DDFillSurface(&m_Env.m_Table[0], 5);
        ASSERT_TRUE(DDCreateSurface(&m_Env.m_Table[1], 26 * 16, 16, 1, 0));
        // Colours start at 1 because 0 is the transparent colour; the cell for "a" would otherwise
        // vanish in a keyed copy.
        for (int c = 0; c < 26; ++c)
            DDFillRect(&m_Env.m_Table[1], c * 16, 0, 16, 16, static_cast<DWORD>(c + 1));
        ASSERT_TRUE(DDCreateSurface(&m_Dst, 320, 64, 0, 0));
        Clear();
    }
    void TearDown() override
    {
        // The fonts go before the surfaces because they hold pointers into m_Table, such as
        // m_lpBoxSurface. A test may have released them already, so this can be a second Release
        // on the same font.
        for (cFont& f : m_Fonts)
            f.Release();
        DDReleaseSurface(&m_Dst);
        DDReleaseSurface(&m_Env.m_Table[0]);
        DDReleaseSurface(&m_Env.m_Table[1]);
    }
    void Clear() { DDFillSurface(&m_Dst, 0); }
    DWORD Background() { return PixelAt(&m_Dst, 319, 63); }
    bool Direct3D() const { return GetParam().m_bDirect3D; }

    cDrawEnvironment m_Env;
    cFont m_Fonts[3];
    DDSURFACEDATA m_Dst{};
};

TEST_P(FontTest, MeasuresLinesOnTheGridAndThroughGdi)
{
    ASSERT_TRUE(CreateFonts(m_Fonts, kGameFonts, 3));
    cFont& f = m_Fonts[1];
    // Expected sizes on the 16 x 16 grid of font 1. Three double-byte characters take three cells,
    // 48 pixels, and the second line makes the height 32. Two line feeds make three lines, hence
    // 48 high at no width. A lead byte without its trail byte still counts as one cell.
    struct cCase
    {
        const char* pszText;
        LONG cx, cy;
    } cases[] = {
        {"", 0, 16},           {"ab", 32, 16},  {"ab\n", 32, 32},
        {"あいう\nx", 48, 32}, {"\n\n", 0, 48}, {"\x81", 16, 16},
    };
    for (const cCase& c : cases)
    {
        const SIZE s = f.MeasureFixed(c.pszText);
        EXPECT_EQ(s.cx, c.cx) << c.pszText;
        EXPECT_EQ(s.cy, c.cy) << c.pszText;
    }
    // Without a pitch the widths come from GDI: the longest line counts, a final line feed adds a line.
    cFont proportional;
    ASSERT_TRUE(proportional.Create("ＭＳ ゴシック", 0, 16, 0, 20, 241, nullptr, 0, 0, nullptr, 0));
    HDC hdc = CreateCompatibleDC(nullptr);
    const SIZE one = proportional.MeasureText(hdc, "ab");
    const SIZE two = proportional.MeasureText(hdc, "abab\nab\n");
    DeleteDC(hdc);
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(one.cy, 20);
    EXPECT_GT(two.cx, one.cx);
    EXPECT_EQ(two.cy, 60);
}

TEST_P(FontTest, CachesHaveTheGeometryOfEachFontAndTheFixedSetInOrder)
{
    ASSERT_TRUE(CreateFonts(m_Fonts, kGameFonts, 3));
    EXPECT_EQ(g_FontList.size(), 3u);
    EXPECT_EQ(m_Fonts[1].m_nSerial, m_Fonts[0].m_nSerial + 1);
    EXPECT_EQ(m_Fonts[1].m_bLetterSheet, 1);
    EXPECT_EQ(m_Fonts[1].m_lpBoxSurface, &m_Env.m_Table[0]);
    struct cGeometry
    {
        int nColumns, nRows;
    };
    // With 32 columns in both cases, Direct3D gets 1024 cells and DirectDraw 960. For font 1 that
    // is a surface of 512 x 512 against 512 x 480 pixels.
    const cGeometry full[2] = {Direct3D() ? cGeometry{32, 32} : cGeometry{32, 30},
                               Direct3D() ? cGeometry{32, 32} : cGeometry{32, 30}};
    for (int i = 0; i < 2; ++i)
    {
        const cFont& f = m_Fonts[i];
        ASSERT_NE(f.m_lpFastFont_Half, nullptr);
        ASSERT_NE(f.m_lpFastFont_FullAdd, nullptr);
        EXPECT_EQ(f.m_lpFastFont_Half->m_SD.m_nWidth, 16 * kGameFonts[i].m_nPitch);
        EXPECT_EQ(f.m_lpFastFont_Half->m_SD.m_nHeight, 16 * kGameFonts[i].m_nLinePitch);
        const cGlyphCache& c = *f.m_lpFastFont_FullAdd;
        EXPECT_EQ(c.m_nColumns, full[i].nColumns) << i;
        EXPECT_EQ(c.m_nRows, full[i].nRows) << i;
        EXPECT_EQ(c.m_SD.m_nWidth, c.m_nColumns * kGameFonts[i].m_nPitch);
        EXPECT_EQ(c.m_SD.m_nHeight, c.m_nRows * kGameFonts[i].m_nLinePitch);
        // The fixed set, in its order, one cell each.
        ASSERT_EQ(c.Count(), 256);
        // Character n takes bytes 2n and 2n + 1 of kFastSet and goes to column n % 32, row n / 32.
        // For n = 33 in font 1 that is pixel (16, 16). The bytes are cast to BYTE before they are
        // joined because a signed char of 0x80 or more would extend its sign over the other byte.
        for (int n = 0; n < 256; ++n)
        {
            const char* p = cFont::kFastSet + 2 * n;
            EXPECT_EQ(c.m_Glyphs[n].m_wChar,
                      static_cast<WORD>(static_cast<BYTE>(p[0]) << 8 | static_cast<BYTE>(p[1])));
            EXPECT_EQ(c.m_Glyphs[n].m_x, (n % c.m_nColumns) * kGameFonts[i].m_nPitch);
            EXPECT_EQ(c.m_Glyphs[n].m_y, (n / c.m_nColumns) * kGameFonts[i].m_nLinePitch);
        }
    }
    EXPECT_EQ(m_Fonts[2].m_lpFastFont_Half, nullptr);
    EXPECT_EQ(m_Fonts[2].m_lpFastFont_FullAdd, nullptr);

    // "ト" stands twice, "ド" not at all; a lookup takes the first.
    const cGlyphCache& c = *m_Fonts[1].m_lpFastFont_FullAdd;
    const std::string strTo = "ト", strDo = "ド";
    const WORD wTo = static_cast<WORD>(static_cast<BYTE>(strTo[0]) << 8 | static_cast<BYTE>(strTo[1]));
    const WORD wDo = static_cast<WORD>(static_cast<BYTE>(strDo[0]) << 8 | static_cast<BYTE>(strDo[1]));
    int nTo = 0;
    for (const GLYPHNODE& g : c.m_Glyphs)
        nTo += g.m_wChar == wTo;
    EXPECT_EQ(nTo, 2);
    EXPECT_EQ(c.Find(wDo), nullptr);
    // strstr gives a byte offset; halved, it is the character's number in the set, as each
    // character takes two bytes there.
    EXPECT_EQ(c.Find(wTo)->m_nCell,
              static_cast<int>(std::strstr(cFont::kFastSet, "ト") - cFont::kFastSet) / 2);
}

TEST_P(FontTest, ANewCharacterIsRenderedOnceThenCopiedAndAFullCacheStillDraws)
{
    ASSERT_TRUE(CreateFonts(m_Fonts, kGameFonts, 3));
    cFont& f = m_Fonts[1];
    cGlyphCache& c = *f.m_lpFastFont_FullAdd;
    const DWORD bg = Background();
    ASSERT_NE(f.DrawText(&m_Dst, 0, 0, "漢"), 0);
    ASSERT_EQ(c.Count(), 257);
    // Cell 256 is the first after the fixed set: column 0, row 8, so pixel (0, 128) on both
    // implementations.
    const GLYPHNODE node = c.m_Glyphs[256];
    EXPECT_EQ(node.m_x, (256 % c.m_nColumns) * 16);
    EXPECT_EQ(node.m_y, (256 / c.m_nColumns) * 16);
    const std::vector<DWORD> drawn = Block(&m_Dst, 0, 0, 16, 16);
    EXPECT_GT(CountNot(drawn, bg), 10) << "the glyph shows";
    Clear();
    f.DrawText(&m_Dst, 32, 16, "漢漢");
    EXPECT_EQ(c.Count(), 257) << "copied from its cell";
    EXPECT_EQ(Block(&m_Dst, 32, 16, 16, 16), drawn);
    EXPECT_EQ(Block(&m_Dst, 48, 16, 16, 16), drawn);

    // Fill the cache with further characters; the next one still shows, drawn straight.
    const int nFree = c.m_nCapacity - c.Count();
    // The loops offer 24 lead bytes with 63 trail bytes each, 1512 codes, more than the 1024 cells
    // of the larger cache. No trail byte goes past 0x7E, which keeps out 漢, already cached as
    // 0x8ABF; a repeated character would add no cell and leave the cache short of full.
    int nAdded = 0;
    std::string strText;
    for (int lead = 0x88; lead <= 0x9F && nAdded < nFree; ++lead)
        for (int trail = 0x40; trail <= 0x7E && nAdded < nFree; ++trail, ++nAdded)
        {
            strText += static_cast<char>(lead);
            strText += static_cast<char>(trail);
        }
    // The text is one long line on a surface that shows 20 cells, yet the count below expects
    // every character cached: adding a glyph must not depend on its being visible.
    f.DrawText(&m_Dst, 0, 0, strText.c_str());
    ASSERT_EQ(c.Count(), c.m_nCapacity);
    Clear();
    f.DrawText(&m_Dst, 0, 0, "鬱");
    EXPECT_EQ(c.Count(), c.m_nCapacity);
    EXPECT_EQ(c.Find(0xE59F), nullptr);
    EXPECT_GT(CountNot(Block(&m_Dst, 0, 0, 16, 16), bg), 10);
}

TEST_P(FontTest, KatakanaComeFromTheSingleByteCacheAndLettersFromTheSheet)
{
    ASSERT_TRUE(CreateFonts(m_Fonts, kGameFonts, 3));
    cFont& f = m_Fonts[1];
    const DWORD bg = Background();
    // Half-width "ｱ" (0xB1): column 1, row 11 of the single-byte cache.
    f.DrawText(&m_Dst, 0, 0, "\xB1");
    const std::vector<DWORD> drawn = Block(&m_Dst, 0, 0, 16, 16);
    EXPECT_GT(CountNot(drawn, bg), 5);
    // Byte 0xB1 splits into column 1 and row 11, so the cell starts at (16, 176). The copy is
    // cleared to colour 0 like m_Dst, so that untouched pixels agree as well.
    DDSURFACEDATA copy{};
    ASSERT_TRUE(DDCreateSurface(&copy, 16, 16, 0, 0));
    DDFillSurface(&copy, 0);
    DDBlt(&copy, 0, 0, 16, 16, &f.m_lpFastFont_Half->m_SD, 16, 11 * 16, 1);
    EXPECT_EQ(Block(&copy, 0, 0, 16, 16), drawn);
    DDReleaseSurface(&copy);

    // "abc" are the sheet's cells 0 to 2 and nothing of the font; "Z" is the font's.
    Clear();
    // Drawing starts at x = 16, so the three letters cover 16 to 63 and "Z" begins at 64. The
    // upper-case letter does not go to the sheet.
    f.DrawText(&m_Dst, 16, 0, "abcZ");
    EXPECT_EQ(Block(&m_Dst, 16, 0, 48, 16), Block(&m_Env.m_Table[1], 0, 0, 48, 16));
    EXPECT_GT(CountNot(Block(&m_Dst, 64, 0, 16, 16), bg), 5);
    // With the sheet off the letters are the font's.
    Clear();
    f.m_bLetterSheet = 0;
    f.DrawText(&m_Dst, 16, 0, "a");
    EXPECT_NE(Block(&m_Dst, 16, 0, 16, 16), Block(&m_Env.m_Table[1], 0, 0, 16, 16));
    EXPECT_GT(CountNot(Block(&m_Dst, 16, 0, 16, 16), bg), 5);
}

TEST_P(FontTest, BoxesCentreAt10000AndTextBoxesMeasureTheirText)
{
    ASSERT_TRUE(CreateFonts(m_Fonts, kGameFonts, 3));
    cFont& f = m_Fonts[1];
    DDSURFACEDATA& back = g_BackBufferSD;
    DDFillSurface(&back, 0);
    // A coordinate of 10000 asks for centring. On 640 x 480, a box of 200 x 100 starts at (220,
    // 190) and its last pixel is (419, 289); the frame lies outside that area.
    f.DrawBox(&back, 10000, 10000, 200, 100);
    const DWORD box = PixelAt(&m_Env.m_Table[0], 0, 0);
    EXPECT_EQ(PixelAt(&back, 220, 190), box);
    EXPECT_EQ(PixelAt(&back, 419, 289), box);
    EXPECT_NE(PixelAt(&back, 219, 190), box) << "the frame";
    EXPECT_NE(PixelAt(&back, 218, 190), PixelAt(&back, 219, 190)) << "one pixel thick";

    DDFillSurface(&back, 0);
    // Size 0 x 0 lets the text decide. "ab" is 32 wide and two lines are 32 high, so with the
    // margin of 4 the last box column is 85, and 86 is already outside.
    f.DrawTextBox(&back, 50, 60, 0, 0, "ab\nc", 4);
    EXPECT_EQ(PixelAt(&back, 50 + 4 + 32 - 1, 60 + 31), box) << "margin + width, two lines";
    EXPECT_NE(PixelAt(&back, 50 + 4 + 32, 60), box);
}

TEST_P(FontTest, DigitsAndACreationFailure)
{
    ASSERT_TRUE(CreateFonts(m_Fonts, kGameFonts, 3));
    DDSURFACEDATA digits[3]{};
    DDSURFACEDESC_REC descs[3]{};
    for (DDSURFACEDESC_REC& d : descs)
        d.m_bColorKey = 1;
    // Each surface holds the ten digits side by side in the pitch of its font: 10 x 16 gives 160
    // for font 1, and the 7 starts at x = 112. The top right corner, clear of the 9, serves as the
    // background value.
    ASSERT_TRUE(CreateDigitSurfaces(digits, descs, 3, m_Fonts, kGameFonts));
    EXPECT_EQ(digits[1].m_nWidth, 160);
    EXPECT_EQ(digits[1].m_nHeight, 16);
    const DWORD key = PixelAt(&digits[1], 159, 0);
    EXPECT_GT(CountNot(Block(&digits[1], 16 * 7, 0, 16, 16), key), 5) << "the 7";
    for (DDSURFACEDATA& d : digits)
        DDReleaseSurface(&d);

    for (cFont& f : m_Fonts)
        f.Release();
    EXPECT_TRUE(g_FontList.empty());
    // The numbers mean one call let through and then one failed, so font 0 is made and font 1 is
    // not. The fonts were released first to start from an empty list.
    PlatformTest_FailCalls(Direct3D() ? PLATFORMTEST_D3DX_CREATEFONT : PLATFORMTEST_GDI_CREATEFONT, 1, 1);
    EXPECT_FALSE(CreateFonts(m_Fonts, kGameFonts, 3)) << "the second font is not made";
    if (Direct3D())
    {
        // The failed run may have left font 0 standing, so the fonts are released before the next
        // attempt.
        for (cFont& f : m_Fonts)
            f.Release();
        PlatformTest_FailCalls(PLATFORMTEST_D3DX_CREATESPRITE, 0, 1);
        EXPECT_FALSE(CreateFonts(m_Fonts, kGameFonts, 3));
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, FontTest,
                         ::testing::Values(kFontD3D32, kFontD3D16, kFontDD32, kFontDD8, kFontDD16),
                         drawtest::ModeName);

TEST(FontPictures, DirectDrawTextIsTheSameWithAndWithoutTheCache)
{
    cDrawEnvironment env;
    ASSERT_EQ(env.Start(kFontDD32), 1);
    MakeColorZeroTransparent();
    // The two descriptors differ only in the cache mode. Both still name slots 0 and 1, which this
    // test leaves unfilled; the text has no lower-case letters, so the letter sheet is not needed.
    FONTDESC cached = kGameFonts[1], plain = kGameFonts[1];
    plain.m_nCacheMode = 0;
    cFont fonts[2];
    ASSERT_TRUE(CreateFonts(&fonts[0], &cached, 1));
    ASSERT_TRUE(CreateFonts(&fonts[1], &plain, 1));
    DDSURFACEDATA a{}, b{};
    ASSERT_TRUE(DDCreateSurface(&a, 320, 48, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&b, 320, 48, 0, 0));
    DDFillSurface(&a, 3);
    DDFillSurface(&b, 3);
    const char* kText = "あいう漢字ＡＢ、。\nXYZ 123 ｱｲｳ!?\n「テスト」";
    fonts[0].DrawText(&a, 4, 2, kText);
    fonts[1].DrawText(&b, 4, 2, kText);
    const std::vector<DWORD> pa = Block(&a, 0, 0, 320, 48), pb = Block(&b, 0, 0, 320, 48);
    EXPECT_EQ(pa, pb);
    EXPECT_GT(CountNot(pa, PixelAt(&a, 319, 47)), 200);
    DDReleaseSurface(&a);
    DDReleaseSurface(&b);
}

TEST(FontPictures, TextAt8BitsShowsAfterAStartAt16Bits)
{
    // The display started again at another depth in the same run: nothing of the first depth stays.
    {
        cDrawEnvironment first;
        ASSERT_EQ(first.Start(kFontDD16), 1);
        MakeColorZeroTransparent();
    }
    cDrawEnvironment env;
    ASSERT_EQ(env.Start(kFontDD8), 1);
    MakeColorZeroTransparent();
    FONTDESC d = kGameFonts[1];
    // With -1 the font has neither letter sheet nor box surface, as this test fills no slot of the
    // table.
    d.m_nLetterSheet = -1;
    d.m_nBoxSurface = -1;
    cFont font;
    ASSERT_TRUE(CreateFonts(&font, &d, 1));
    DDSURFACEDATA dst{};
    ASSERT_TRUE(DDCreateSurface(&dst, 64, 16, 0, 0));
    DDFillSurface(&dst, 0);
    font.DrawText(&dst, 0, 0, "7漢"); // a digit of the fixed set, then a glyph rendered anew
    EXPECT_GT(CountNot(Block(&dst, 0, 0, 16, 16), 0), 5) << "the digit";
    EXPECT_GT(CountNot(Block(&dst, 16, 0, 16, 16), 0), 10) << "the new glyph";
    DDReleaseSurface(&dst);
}

TEST(FontPictures, RestoreCachesPutsEveryGlyphBackAfterALoss)
{
    for (const cMode& mode : {kFontD3D32, cMode{"DD32Full", false, 32, 0}})
    {
        cDrawEnvironment env;
        ASSERT_EQ(env.Start(mode), 1);
        MakeColorZeroTransparent();
        FONTDESC d = kGameFonts[1];
        d.m_nLetterSheet = -1;
        d.m_nBoxSurface = -1;
        cFont font;
        ASSERT_TRUE(CreateFonts(&font, &d, 1));
        DDSURFACEDATA dst{};
        ASSERT_TRUE(DDCreateSurface(&dst, 64, 16, 0, 0));
        font.DrawText(&dst, 0, 0, "漢"); // a glyph beyond the fixed set
        cGlyphCache& full = *font.m_lpFastFont_FullAdd;
        // The added 漢 is in cell 256, row 8, so nine rows of 16 pixels are the least that cover
        // it.
        const std::vector<DWORD> before = Block(&full.m_SD, 0, 0, full.m_SD.m_nWidth, 9 * 16);
        const std::vector<DWORD> half = Block(&font.m_lpFastFont_Half->m_SD, 0, 0, 256, 256);

        // The restore can only follow once the display is back, so the loss and the return are
        // both played before it.
        PlatformTest_DisplayLost(env.Window());
        PlatformTest_DisplayRegained(env.Window());
        if (mode.m_bDirect3D)
            ASSERT_EQ(DDRestoreSurface(), 1);
        else
            ASSERT_EQ(DDRestore(), 1);
        // The list of characters has to outlive the loss, since it tells which glyph belongs in
        // which cell when the pixels are made again.
        EXPECT_EQ(full.Count(), 257);
        EXPECT_EQ(Block(&full.m_SD, 0, 0, full.m_SD.m_nWidth, 9 * 16), before) << mode.m_pszName;
        EXPECT_EQ(Block(&font.m_lpFastFont_Half->m_SD, 0, 0, 256, 256), half) << mode.m_pszName;
        DDReleaseSurface(&dst);
    }
}

} // namespace
