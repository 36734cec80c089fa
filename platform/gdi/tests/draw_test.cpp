// Pens, lines, rectangles, FillRect, single pixels and logical palettes.
#include "dib_fixture.h"

namespace
{

// An 8-bit canvas whose indices 0..3 are black, white, red and blue, drawn as ". # r b".
const std::vector<RGBQUAD> kCanvasColours = {
    {0, 0, 0, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}, {255, 0, 0, 0}};
// The position of a character is the palette index it stands for, so its order must follow the
// table above. RGBQUAD lists blue first, which makes {0, 0, 255, 0} red and gives it the r.
const std::string kInk = ".#rb";

// Each test gets a new 12 x 5 canvas. The expected pictures rely on a new DIB section being all
// zeros, which prints as dots.
class Canvas : public ::testing::Test
{
protected:
    Canvas() : m_Dib(12, 5, 8, kCanvasColours) {}

    // Leaves the new pen selected and deletes the one it replaces, unless that is the stock pen
    // the DC started with. A test can therefore call it without keeping a pen handle.
    void UsePen(int style, int width, COLORREF color)
    {
        HPEN pen = CreatePen(style, width, color);
        ASSERT_NE(pen, nullptr);
        HGDIOBJ old = SelectObject(m_Dib.dc(), pen);
        if (old != GetStockObject(BLACK_PEN))
            DeleteObject(old);
    }

    void TearDown() override
    {
        // The pen must be out of the DC before it is deleted. This runs while m_Dib, and so the
        // DC, still exists.
        HGDIOBJ pen = SelectObject(m_Dib.dc(), GetStockObject(BLACK_PEN));
        if (pen != GetStockObject(BLACK_PEN))
            DeleteObject(pen);
    }

    std::vector<std::string> Picture() const { return m_Dib.Picture(kInk); }

    cTestDib m_Dib;
};

TEST_F(Canvas, LineToLeavesOutItsEndPointAndMovesThere)
{
    UsePen(PS_SOLID, 1, RGB(255, 255, 255));
    // Starts at -1 so that the zeros checked below must have been written by MoveToEx: a new DC
    // has its position at (0, 0).
    POINT old{-1, -1};
    ASSERT_TRUE(MoveToEx(m_Dib.dc(), 1, 1, &old));
    EXPECT_EQ(old.x, 0);
    EXPECT_EQ(old.y, 0);
    ASSERT_TRUE(LineTo(m_Dib.dc(), 5, 1));
    ASSERT_TRUE(LineTo(m_Dib.dc(), 5, 4));
    ASSERT_TRUE(MoveToEx(m_Dib.dc(), 7, 0, nullptr));
    ASSERT_TRUE(LineTo(m_Dib.dc(), 11, 4));
    // The second line starts where the first left off, so (5, 1) is drawn by it.
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             ".......#....",
                             ".#####..#...",
                             ".....#...#..",
                             ".....#....#.",
                             "............",
                         }));
}

TEST_F(Canvas, RowsDrawnEitherWayLeaveOutTheEndPointAndStayInsideThePicture)
{
    UsePen(PS_SOLID, 1, RGB(255, 255, 255));
    struct cRow
    {
        int m_nFrom, m_nTo, m_nY;
    };
    // From 2 to 6 sets columns 2 to 5, and from 6 to 2 sets 6 down to 3: the end point is missing
    // either way. From 20 to 9, just 11 and 10 lie inside the picture.
    for (const cRow& row : {cRow{2, 6, 0}, cRow{6, 2, 1}, cRow{-5, 3, 2}, cRow{20, 9, 3}, cRow{-3, 30, 4}})
    {
        MoveToEx(m_Dib.dc(), row.m_nFrom, row.m_nY, nullptr);
        ASSERT_TRUE(LineTo(m_Dib.dc(), row.m_nTo, row.m_nY));
    }
    MoveToEx(m_Dib.dc(), 0, -1, nullptr);
    LineTo(m_Dib.dc(), 12, -1); // above the picture: nothing
    MoveToEx(m_Dib.dc(), 4, 5, nullptr);
    LineTo(m_Dib.dc(), 8, 5); // below it
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "..####......",
                             "...####.....",
                             "###.........",
                             "..........##",
                             "############",
                         }));
}

TEST_F(Canvas, ADottedPenDrawsThreeOnThreeOffAndFillsTheGapsOnlyWhenOpaque)
{
    // Blue underneath tells a gap left alone (b) from a gap painted in the red background colour
    // (r).
    m_Dib.Fill(3);
    UsePen(PS_DOT, 1, RGB(255, 255, 255));
    SetBkColor(m_Dib.dc(), RGB(255, 0, 0));
    MoveToEx(m_Dib.dc(), 0, 0, nullptr);
    LineTo(m_Dib.dc(), 12, 0);
    // The first line relied on the DC's initial opaque mode; from here on the gaps must stay
    // untouched.
    SetBkMode(m_Dib.dc(), TRANSPARENT);
    MoveToEx(m_Dib.dc(), 0, 2, nullptr);
    LineTo(m_Dib.dc(), 12, 2);
    std::vector<std::string> p = Picture();
    EXPECT_EQ(p[0], "###rrr###rrr");
    EXPECT_EQ(p[2], "###bbb###bbb");
}

TEST_F(Canvas, ATwoPixelPenCoversThePathAndTheRowAboveIt)
{
    UsePen(PS_SOLID, 2, RGB(255, 0, 0));
    MoveToEx(m_Dib.dc(), 2, 2, nullptr);
    // The wide line covers columns 1 to 6, one before its start and up to its end point, where a
    // one-pixel pen would set 2 to 5.
    LineTo(m_Dib.dc(), 6, 2);
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "............",
                             ".rrrrrr.....",
                             ".rrrrrr.....",
                             "............",
                             "............",
                         }));
}

TEST_F(Canvas, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    UsePen(PS_SOLID, 1, RGB(255, 255, 255));
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(m_Dib.dc(), red);
    // The right and bottom edges are excluded, so the outline runs through columns 0 to 4 and rows
    // 0 to 3.
    ASSERT_TRUE(Rectangle(m_Dib.dc(), 0, 0, 5, 4));
    SelectObject(m_Dib.dc(), GetStockObject(HOLLOW_BRUSH));
    // Covers the same area as (6, 0, 9, 3). The hollow brush leaves the pixel in the middle, (7,
    // 1), as it was.
    ASSERT_TRUE(Rectangle(m_Dib.dc(), 9, 3, 6, 0)) << "corners in any order";
    SelectObject(m_Dib.dc(), red);
    SelectObject(m_Dib.dc(), GetStockObject(NULL_PEN));
    // With a pen this would span columns 9 to 11 and rows 0 to 4. Without one, columns 9 and 10
    // and rows 0 to 3 are filled.
    ASSERT_TRUE(Rectangle(m_Dib.dc(), 9, 0, 12, 5)) << "without a pen: one pixel less right and below";
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "#####.###rr.",
                             "#rrr#.#.#rr.",
                             "#rrr#.###rr.",
                             "#####....rr.",
                             "............",
                         }));
    // The red brush is still selected, and it has to leave the DC before it is deleted.
    SelectObject(m_Dib.dc(), oldBrush);
    DeleteObject(red);
}

TEST_F(Canvas, FillRectExcludesTheRightAndBottomEdgesAndIgnoresReversedRectangles)
{
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    // The first rectangle fills columns 1 to 3 of rows 1 and 2. The second has its right edge left
    // of its left edge and its bottom above its top: the call succeeds but sets nothing.
    RECT r{1, 1, 4, 3}, reversed{8, 3, 6, 1};
    EXPECT_TRUE(FillRect(m_Dib.dc(), &r, blue));
    EXPECT_TRUE(FillRect(m_Dib.dc(), &reversed, blue));
    // A number that is no brush handle makes the call fail, and the blue area stays as it was.
    EXPECT_FALSE(FillRect(m_Dib.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0x7777))));
    EXPECT_EQ(Picture(), (std::vector<std::string>{
                             "............",
                             ".bbb........",
                             ".bbb........",
                             "............",
                             "............",
                         }));
    DeleteObject(blue);
}

TEST(Pixels, SetPixelAnswersTheColourStoredAndBothRefuseOutsideTheBitmap)
{
    cTestDib d16(2, 2, 16);
    // A 16-bit DIB without masks is 5-5-5. The channels 0x13, 0x57 and 0x9F lose three bits and
    // become 2, 10 and 19; widened as v << 3 | v >> 2 they give 16, 82 and 156, which is 0x10,
    // 0x52 and 0x9C.
    EXPECT_EQ(SetPixel(d16.dc(), 0, 0, RGB(0x13, 0x57, 0x9F)), RGB(0x10, 0x52, 0x9C))
        << "5 bits widened back";
    EXPECT_EQ(d16.Value(0, 0), static_cast<DWORD>(2 << 10 | 10 << 5 | 19));
    EXPECT_EQ(GetPixel(d16.dc(), 0, 0), RGB(0x10, 0x52, 0x9C));
    EXPECT_EQ(SetPixel(d16.dc(), 1, 1, RGB(255, 255, 255)), RGB(255, 255, 255));
    // Column 2 is the first one outside a bitmap two pixels wide.
    EXPECT_EQ(SetPixel(d16.dc(), 2, 0, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(d16.dc(), 0, -1), CLR_INVALID);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
}

TEST(Palettes, GetNearestPaletteIndexTakesTheSmallestSquaredDistanceFirstOfEquals)
{
    // LOGPALETTE already contains one entry, so four more make room for five.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(storage.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 5;
    // Entry 3 repeats entry 1, so an exact match for (100, 0, 0) also has to choose the first of
    // two equals.
    PALETTEENTRY entries[5] = {
        {0, 0, 0, 0}, {100, 0, 0, 0}, {0, 100, 0, 0}, {100, 0, 0, 0}, {255, 255, 255, 0}};
    std::memcpy(lp->palPalEntry, entries, sizeof entries);
    HPALETTE pal = CreatePalette(lp);
    ASSERT_NE(pal, nullptr);
    // The distance is the sum of the squared channel differences. For (60, 60, 0) it is 5200 to
    // entries 1 and 2 but 7200 to black; for (50, 50, 0) it is 5000 to all of them, so black wins
    // as the first.
    struct
    {
        COLORREF color;
        UINT index;
    } cases[] = {
        {RGB(0, 0, 0), 0},       {RGB(100, 0, 0), 1},
        {RGB(90, 10, 0), 1},     {RGB(60, 60, 0), 1},     // equally far from 1, 2 and 3: the first
        {RGB(50, 50, 0), 0},                              // and from 0 too
        {RGB(40, 60, 0), 2},     {RGB(140, 140, 140), 4}, // 3 x 115^2 against 40^2 + 2 x 140^2 for entry 1
        {RGB(128, 128, 128), 1},                          // 28^2 + 2 x 128^2 against 3 x 127^2 for white
    };
    for (auto& c : cases)
        EXPECT_EQ(GetNearestPaletteIndex(pal, c.color), c.index) << std::hex << c.color;
    EXPECT_EQ(GetNearestPaletteIndex(nullptr, 0), CLR_INVALID);
    EXPECT_TRUE(DeleteObject(pal));
    // Uses the same storage again; a palette without entries must be refused.
    lp->palNumEntries = 0;
    EXPECT_EQ(CreatePalette(lp), nullptr);
}

} // namespace
