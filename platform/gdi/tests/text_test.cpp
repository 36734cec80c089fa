// Fonts and text: face matching, measuring code page 932 text, drawing it, DrawTextA's layout.
#include "dib_fixture.h"

#include <testdraw.h>

#include <set>

namespace
{

// Runs the GDI text calls on small bitmaps and checks the sizes they return and the pixels they
// leave. A TextCanvas joins a cTestDib to a selected font: tests draw through its dc() and read
// the outcome back with Ink, Values or SamePixels. Where a layout must match exactly, the same
// text is also drawn with plainer calls on a second canvas and the two bitmaps are compared;
// DrawTextLayout supplies such a pair. A font from MakeFont has to be handed to a TextCanvas,
// which deletes it.
HFONT MakeFont(const char* face, int height = 16, int width = 0, DWORD quality = DEFAULT_QUALITY)
{
    return CreateFontA(height, width, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH, face);
}

// A 32-bit DIB with a font selected; white background, black text unless set otherwise.
class TextCanvas
{
public:
    // Takes ownership of font, so one handle must not be given to two canvases.
    TextCanvas(int w, int h, HFONT font, int bpp = 32, const std::vector<RGBQUAD>& colors = {})
        : m_Dib(w, h, bpp, colors), m_hFont(font)
    {
        m_hOld = SelectObject(m_Dib.dc(), font);
        // Ink treats whatever is not white as drawn, so the bitmap has to start out white.
        PatBlt(m_Dib.dc(), 0, 0, w, h, WHITENESS);
    }
    ~TextCanvas()
    {
        // The old font goes back first because a font still selected into a DC cannot be deleted.
        // m_Dib is destroyed after this body, so its DC is still there to use.
        SelectObject(m_Dib.dc(), m_hOld);
        DeleteObject(m_hFont);
    }
    HDC dc() const { return m_Dib.dc(); }
    SIZE Extent(const char* text) const
    {
        // Starting from -1 keeps a failed call from passing for a real measurement of zero. The
        // length passed on is in bytes, not characters.
        SIZE s{-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(dc(), text, static_cast<int>(std::strlen(text)), &s));
        return s;
    }
    // The columns and rows that hold a pixel other than white.
    RECT Ink() const
    {
        // The box starts inside out, so a blank canvas gives right and bottom 0. An 8-bit bitmap
        // is compared with index 1, so its colour table must have white there.
        RECT r{m_Dib.m_nWidth, m_Dib.m_nHeight, 0, 0};
        for (int y = 0; y < m_Dib.m_nHeight; ++y)
            for (int x = 0; x < m_Dib.m_nWidth; ++x)
                if ((m_Dib.Value(x, y) & 0xFFFFFF) != (m_Dib.m_nBitCount == 8 ? 1u : 0xFFFFFFu))
                {
                    // Right and bottom are one past the last inked pixel, so right - left is the
                    // width of the ink.
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x + 1);
                    r.bottom = std::max<LONG>(r.bottom, y + 1);
                }
        return r;
    }
    // The distinct pixel values without their top byte: 0xRRGGBB at 32 bits, palette indexes at 8.
    // Their number tells whether glyph edges were blended.
    std::set<DWORD> Values() const
    {
        std::set<DWORD> v;
        for (int y = 0; y < m_Dib.m_nHeight; ++y)
            for (int x = 0; x < m_Dib.m_nWidth; ++x)
                v.insert(m_Dib.Value(x, y) & 0xFFFFFF);
        return v;
    }

    cTestDib m_Dib;

private:
    HFONT m_hFont;
    HGDIOBJ m_hOld;
};

// Walks the size of a, so b must be at least as large. Whole values are compared, including the
// top byte that Ink and Values mask off.
bool SamePixels(const cTestDib& a, const cTestDib& b)
{
    for (int y = 0; y < a.m_nHeight; ++y)
        for (int x = 0; x < a.m_nWidth; ++x)
            if (a.Value(x, y) != b.Value(x, y))
                return false;
    return true;
}

TEST(Fonts, TheFixedJapaneseFaceHasOneWidthForSingleBytesAndTwiceThatForDoubleBytes)
{
    TextCanvas c(64, 16, MakeFont("ＭＳ ゴシック"));
    EXPECT_EQ(c.Extent("i").cx, 8);
    EXPECT_EQ(c.Extent("W").cx, 8);
    EXPECT_EQ(c.Extent("あ").cx, 16);
    EXPECT_EQ(c.Extent("iW").cy, 16);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
    // With no internal leading the em is as tall as the cell, which is why a double-byte character
    // is 16 wide at height 16.
    EXPECT_EQ(tm.tmInternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "the flag is set for variable pitch";
    EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
}

TEST(Fonts, TheProportionalJapaneseFaceMeasuresEachCharacter)
{
    TextCanvas c(64, 16, MakeFont("ＭＳ Ｐゴシック"));
    EXPECT_LT(c.Extent("i").cx, c.Extent("W").cx);
    // The extent is the plain sum of the advances, with no kerning between the pair.
    EXPECT_EQ(c.Extent("iW").cx, c.Extent("i").cx + c.Extent("W").cx);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(c.dc(), &tm));
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
}

TEST(Fonts, HeightAndWidthScaleTheFace)
{
    TextCanvas narrow(64, 24, MakeFont("ＭＳ ゴシック", 24, 4));
    EXPECT_EQ(narrow.Extent("ab").cx, 8) << "width 4 is the width of a single-byte character";
    EXPECT_EQ(narrow.Extent("あ").cx, 8);
    EXPECT_EQ(narrow.Extent("ab").cy, 24);
    // A negative height asks for the em instead of the cell, so the double-byte character comes
    // out 20 wide.
    TextCanvas em(64, 24, MakeFont("ＭＳ ゴシック", -20));
    EXPECT_EQ(em.Extent("あ").cx, 20);
}

TEST(Fonts, OtherFaceNamesGoThroughFontconfigAndBorrowJapaneseGlyphs)
{
    for (const char* face : {"DejaVu Sans", "No Such Face At All", ""})
    {
        TextCanvas c(40, 20, MakeFont(face));
        EXPECT_GT(c.Extent("A").cx, 0) << face;
        ASSERT_TRUE(TextOutA(c.dc(), 0, 0, "剣", 2)) << face;
        // The default background is filled in white, which Ink ignores, so the box measures the
        // glyph alone.
        RECT ink = c.Ink();
        EXPECT_GT(ink.right - ink.left, 8) << face << ": the kanji is drawn from the Japanese face";
    }
}

TEST(Text, ATrailByteOf0x5CIsPartOfItsCharacter)
{
    // 表 is 0x95 0x5C and 能 is 0x94 0x5C: two characters, not four bytes with backslashes in them.
    const char text[] = "表示能";
    // Checks that the literal was compiled as code page 932. In another encoding the second byte
    // would be no backslash and the test would prove nothing.
    ASSERT_EQ(text[1], '\\');
    TextCanvas c(64, 16, MakeFont("ＭＳ ゴシック"));
    EXPECT_EQ(c.Extent(text).cx, 48);
    EXPECT_EQ(c.Extent("\\").cx, 8) << "a lone backslash is a single-byte character";

    TextCanvas whole(64, 16, MakeFont("ＭＳ ゴシック")), parts(64, 16, MakeFont("ＭＳ ゴシック"));
    ASSERT_TRUE(TextOutA(whole.dc(), 0, 0, text, 6));
    ASSERT_TRUE(TextOutA(parts.dc(), 0, 0, "表", 2));
    ASSERT_TRUE(TextOutA(parts.dc(), 16, 0, "示", 2));
    ASSERT_TRUE(TextOutA(parts.dc(), 32, 0, "能", 2));
    // Three cells of 16 put the characters at 0, 16 and 32, so drawing them one by one must give
    // the same picture.
    EXPECT_TRUE(SamePixels(whole.m_Dib, parts.m_Dib));
    // Two blank canvases would also be equal; ink beyond column 40 shows that the third character,
    // in columns 32 to 47, was drawn.
    EXPECT_GT(whole.Ink().right, 40);
}

TEST(Text, OpaqueBackgroundFillsTheCellAndTransparentLeavesIt)
{
    TextCanvas c(40, 20, MakeFont("ＭＳ ゴシック"));
    SetTextColor(c.dc(), RGB(255, 0, 0));
    SetBkColor(c.dc(), RGB(0, 0, 255));
    ASSERT_TRUE(TextOutA(c.dc(), 2, 1, "ab", 2));
    EXPECT_EQ(c.Ink().left, 2);
    EXPECT_EQ(c.Ink().top, 1);
    // Two cells of 8 from x = 2 end at 18, and a cell of 16 from y = 1 ends at 17.
    EXPECT_EQ(c.Ink().right, 18);
    EXPECT_EQ(c.Ink().bottom, 17);
    // Pixels hold red in the high byte, the reverse of a COLORREF, so RGB(255, 0, 0) reads back as
    // 0xFF0000.
    EXPECT_EQ(c.Values(), (std::set<DWORD>{0xFFFFFF, 0xFF0000, 0x0000FF}));

    TextCanvas t(40, 20, MakeFont("ＭＳ ゴシック"));
    SetBkMode(t.dc(), TRANSPARENT);
    SetBkColor(t.dc(), RGB(0, 0, 255));
    ASSERT_TRUE(TextOutA(t.dc(), 2, 1, "ab", 2));
    EXPECT_EQ(t.Values(), (std::set<DWORD>{0xFFFFFF, 0x000000}));
    EXPECT_GT(t.Ink().left, 2) << "only the glyphs";
}

TEST(Text, SmoothingFollowsTheQualityAndNeverReachesAPaletteBitmap)
{
    auto colours = [](DWORD quality, int bpp)
    {
        std::vector<RGBQUAD> table = GreyTable(256);
        table[0] = RGBQUAD{0, 0, 0, 0};
        table[1] = RGBQUAD{255, 255, 255, 0};
        TextCanvas c(40, 20, MakeFont("ＭＳ ゴシック", 16, 0, quality), bpp,
                     bpp == 8 ? table : std::vector<RGBQUAD>{});
        // Without a background fill, two values mean white plus one text colour, and more than two
        // mean blended edges.
        SetBkMode(c.dc(), TRANSPARENT);
        TextOutA(c.dc(), 0, 0, "あ", 2);
        return c.Values().size();
    };
    EXPECT_EQ(colours(DEFAULT_QUALITY, 32), 2u);
    EXPECT_EQ(colours(NONANTIALIASED_QUALITY, 32), 2u);
    EXPECT_GT(colours(ANTIALIASED_QUALITY, 32), 2u);
    EXPECT_EQ(colours(ANTIALIASED_QUALITY, 8), 2u);
}

TEST(Text, AGlyphDrawnInOneColour)
{
    // A golden picture of a glyph whose shape hinting cannot move: the box-drawing cross.
    TextCanvas c(16, 16, MakeFont("ＭＳ ゴシック"));
    SetBkMode(c.dc(), TRANSPARENT);
    ASSERT_TRUE(TextOutA(c.dc(), 0, 0, "┼", 2));
    std::vector<std::string> rows;
    for (int y = 0; y < 16; ++y)
    {
        // Only a pixel of value 0 becomes '#', so a grey one would show as '.'.
        std::string r;
        for (int x = 0; x < 16; ++x)
            r.push_back(c.m_Dib.Value(x, y) & 0xFFFFFF ? '.' : '#');
        rows.push_back(r);
    }
    const std::vector<std::string> expected = {
        "........#.......", "........#.......", "........#.......", "........#.......",
        "........#.......", "........#.......", "........#.......", "........#.......",
        "################", "........#.......", "........#.......", "........#.......",
        "........#.......", "........#.......", "........#.......", "........#.......",
    };
    EXPECT_EQ(rows, expected);
}

// Two equal canvases, one for DrawTextA and one for the expected picture. Each test gets a fresh
// fixture, so both start blank.
class DrawTextLayout : public ::testing::Test
{
protected:
    DrawTextLayout()
        : m_Text(80, 40, MakeFont("ＭＳ ゴシック")), m_Reference(80, 40, MakeFont("ＭＳ ゴシック"))
    {
    }

    TextCanvas m_Text;
    TextCanvas m_Reference;
};

TEST_F(DrawTextLayout, CalcRectMeasuresLinesAndTheWidestOne)
{
    // The box is only 1 by 1 to show that measuring replaces right and bottom and keeps left and
    // top. Three lines of 16 make 48, and so do the three double-byte characters of the widest
    // line.
    RECT r{5, 7, 6, 8};
    EXPECT_EQ(DrawTextA(m_Text.dc(), "ab\r\nあいう\nc", -1, &r, DT_CALCRECT), 48);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 7);
    EXPECT_EQ(r.right, 5 + 48);
    EXPECT_EQ(r.bottom, 7 + 48);
    // A line feed and a carriage return in either order end one line; two of a kind end two.
    const struct
    {
        const char* m_pszText;
        // 16 for each line: "ab\n\r\n\rcd" holds two pairs, so an empty line stands between the
        // others and the height is 48.
        int m_nHeight;
    } breaks[] = {{"ab\n\rcd", 32}, {"ab\r\ncd", 32}, {"ab\rcd", 32}, {"ab\n\ncd", 48}, {"ab\n\r\n\rcd", 48}};
    for (const auto& b : breaks)
    {
        RECT rc{0, 0, 0, 0};
        EXPECT_EQ(DrawTextA(m_Text.dc(), b.m_pszText, -1, &rc, DT_CALCRECT), b.m_nHeight) << b.m_pszText;
    }
    RECT one{0, 0, 0, 0};
    EXPECT_EQ(DrawTextA(m_Text.dc(), "ab\ncd", 5, &one, DT_CALCRECT | DT_SINGLELINE), 16);
    EXPECT_EQ(m_Text.Ink().right, 0) << "measuring draws nothing";
}

TEST_F(DrawTextLayout, WordBreakKeepsLinesInsideTheRectangle)
{
    // "ab cd" is 5 * 8 = 40 and fits exactly, since a line breaks only when it would go past the
    // width. The space after it is dropped.
    RECT r{0, 0, 40, 0};
    EXPECT_EQ(DrawTextA(m_Text.dc(), "ab cd ef", -1, &r, DT_CALCRECT | DT_WORDBREAK), 32) << "ab cd / ef";
    EXPECT_EQ(r.right, 40);
    // Two characters take 32 and a third would reach 48. The right edge then shrinks to the widest
    // line instead of staying at 40.
    RECT k{0, 0, 40, 0};
    EXPECT_EQ(DrawTextA(m_Text.dc(), "あいうえお", -1, &k, DT_CALCRECT | DT_WORDBREAK), 48)
        << "double-byte text breaks between any two characters: あい / うえ / お";
    EXPECT_EQ(k.right, 32);
}

// The lines a wrapped paragraph breaks into follow the rules of Japanese line breaking, and the
// record of drawn lines gives them with the breaks the wrapping made.
TEST_F(DrawTextLayout, WordBreakFollowsTheJapaneseLineBreakingRules)
{
    const struct
    {
        const char* m_pszText;
        LONG m_nWidth;
        // '|' marks a break made by the wrapping, '\n' the end of a paragraph. In "あいっ" at 32 two
        // characters fit, but no break is allowed before っ, so the line goes back to the break
        // before い.
        const char* m_pszLines;
    } cases[] = {
        {"あいう", 32, "あい|う"},
        {"あいっ", 32, "あ|いっ"},         // a small kana never starts a line
        {"あい。", 32, "あ|い。"},         // nor a punctuation mark
        {"あいー", 32, "あ|いー"},         // nor the prolonged sound
        {"あい）", 32, "あ|い）"},         // nor a closing bracket
        {"あ「い", 32, "あ|「い"},         // an opening bracket never ends one
        {"あ１２", 32, "あ|１２"},         // full-width digits are a word
        {"あAＢ", 32, "あ|AＢ"},           // and so are letters of both widths together
        {"ab cd", 24, "ab|cd"},            // Latin text breaks at its spaces
        {"あいう\nえ", 32, "あい|う\nえ"}, // the text's own line end is no break of the wrapping
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pszText);
        RECT r{0, 0, c.m_nWidth, 40};
        // Switching the record on also clears it, so each case sees only its own lines.
        PlatformTest_RecordDrawnText(TRUE);
        DrawTextA(m_Text.dc(), c.m_pszText, -1, &r, DT_WORDBREAK);
        std::string strLines;
        for (const cPlatformTestDrawnLine& line : PlatformTest_TakeDrawnText())
            strLines += line.m_strText + (line.m_bWrapped ? "|" : "\n");
        // Switching off clears the record too, so the lines have to be taken before this.
        PlatformTest_RecordDrawnText(FALSE);
        EXPECT_EQ(strLines, std::string(c.m_pszLines) + "\n");
    }
    RECT r{0, 0, 32, 40};
    DrawTextA(m_Text.dc(), "あいう", -1, &r, DT_WORDBREAK);
    EXPECT_TRUE(PlatformTest_TakeDrawnText().empty()) << "nothing is kept while the record is off";
}

TEST_F(DrawTextLayout, CentredSingleLineDrawsWhereTextOutWouldAndClipsToTheRectangle)
{
    RECT r{10, 4, 70, 36};
    // Centred vertically, the answer is the text's bottom below the rectangle's top.
    EXPECT_EQ(DrawTextA(m_Text.dc(), "あいう", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 8 + 16);
    // The line is 48 by 16 in a box of 60 by 32, so it moves in by 6 and down by 8, to (16, 12).
    TextOutA(m_Reference.dc(), 10 + (60 - 48) / 2, 4 + (32 - 16) / 2, "あいう", 6);
    EXPECT_TRUE(SamePixels(m_Text.m_Dib, m_Reference.m_Dib));

    // Wiped because Ink would otherwise still find the centred text.
    PatBlt(m_Text.dc(), 0, 0, 80, 40, WHITENESS);
    RECT narrow{0, 0, 20, 16};
    DrawTextA(m_Text.dc(), "あいう", -1, &narrow, DT_SINGLELINE);
    EXPECT_LE(m_Text.Ink().right, 20);
    PatBlt(m_Text.dc(), 0, 0, 80, 40, WHITENESS);
    DrawTextA(m_Text.dc(), "あいう", -1, &narrow, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(m_Text.Ink().right, 20);
}

TEST_F(DrawTextLayout, AnAmpersandUnderlinesTheNextCharacterUnlessNoPrefix)
{
    RECT r{0, 0, 80, 20};
    SetBkMode(m_Text.dc(), TRANSPARENT);
    SetBkMode(m_Reference.dc(), TRANSPARENT);
    DrawTextA(m_Text.dc(), "a&bc", -1, &r, DT_SINGLELINE);
    TextOutA(m_Reference.dc(), 0, 0, "abc", 3);
    TEXTMETRICA tm{};
    GetTextMetricsA(m_Reference.dc(), &tm);
    // Column 8 is the first of the "b" cell. Apart from the underline the canvases should be
    // equal, so the first row that differs there is the underline's.
    int underline = -1;
    for (int y = 0; y < 20 && underline < 0; ++y)
        if (m_Text.m_Dib.Value(8, y) != m_Reference.m_Dib.Value(8, y))
            underline = y;
    // Row tmAscent is the first below the baseline. The check also fails if no row differed and
    // underline is still -1.
    ASSERT_GT(underline, tm.tmAscent - 1) << "below the baseline";
    // Covers the three cells of 8: black is expected under "b", in columns 8 to 15, and wherever
    // the glyphs themselves are black in that row.
    for (int x = 0; x < 24; ++x)
        EXPECT_EQ(m_Text.m_Dib.Value(x, underline) == 0,
                  (x >= 8 && x < 16) || m_Reference.m_Dib.Value(x, underline) == 0)
            << x;

    // In a wrapped paragraph the underline goes with its character, on whichever line it lands:
    // "ab c&d" in a box two characters wide wraps to "ab" / "cd"; against the same text without the
    // prefix, only the pixels under the "d" of the second line differ.
    PatBlt(m_Text.dc(), 0, 0, 80, 40, WHITENESS);
    PatBlt(m_Reference.dc(), 0, 0, 80, 40, WHITENESS);
    RECT w{0, 0, 20, 40};
    // Without the prefix the text is "ab cd" and the mark is on character 4. The piece "cd" starts
    // at byte 3, so the mark becomes its character 1, at columns 8 to 15, one line height lower.
    DrawTextA(m_Text.dc(), "ab c&d", -1, &w, DT_WORDBREAK);
    RECT w2{0, 0, 20, 40};
    DrawTextA(m_Reference.dc(), "ab cd", -1, &w2, DT_WORDBREAK);
    int nDiffer = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            if (m_Text.m_Dib.Value(x, y) != m_Reference.m_Dib.Value(x, y))
            {
                ++nDiffer;
                EXPECT_TRUE(x >= 8 && x < 16 && y == underline + tm.tmHeight) << x << "," << y;
            }
    EXPECT_GT(nDiffer, 0) << "the d of the second line is underlined";

    RECT m{0, 0, 0, 0};
    DrawTextA(m_Text.dc(), "&&", -1, &m, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(m.right, 8) << "&& is one ampersand";
    // Reset so that the 8 from the first call cannot be mistaken for a result of the second.
    m = RECT{0, 0, 0, 0};
    DrawTextA(m_Text.dc(), "&&", -1, &m, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(m.right, 16);
}

} // namespace
