// DIB sections, their colour tables, and the handle rules of drawing objects.
#include "dib_fixture.h"

namespace
{

// Builds the header of an uncompressed section. Fields left out stay zero, so biCompression is
// BI_RGB and biClrUsed 0 asks for the full table of the depth. A BITMAPINFO has room for one
// colour entry, so a caller that makes an indexed section copies the result into a larger buffer.
BITMAPINFO Header(LONG w, LONG h, WORD bpp)
{
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = bpp;
    return bmi;
}

struct cSectionCase
{
    LONG width;
    LONG height;
    WORD bpp;
    // The expected bytes per row. The bits are rounded up to a multiple of 32, as ((width * bpp +
    // 31) / 32) * 4: for 30 pixels of 24 bits that is (720 + 31) / 32 = 23 units, so 92 bytes, and
    // 9 pixels of 1 bit still take 4.
    LONG stride;
};

class DibSectionShape : public ::testing::TestWithParam<cSectionCase>
{
};

TEST_P(DibSectionShape, GetObjectDescribesTheSection)
{
    const cSectionCase& c = GetParam();
    std::vector<BYTE> info(sizeof(BITMAPINFO) + 256 * sizeof(RGBQUAD));
    *reinterpret_cast<BITMAPINFO*>(info.data()) = Header(c.width, c.height, c.bpp);
    void* bits = nullptr;
    HBITMAP hbm = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                   nullptr, 0);
    ASSERT_NE(hbm, nullptr);
    BITMAP bm{};
    EXPECT_EQ(GetObjectA(hbm, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    ASSERT_EQ(GetObjectA(hbm, sizeof bm, &bm), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(bm.bmType, 0);
    EXPECT_EQ(bm.bmWidth, c.width);
    EXPECT_EQ(bm.bmHeight, c.height < 0 ? -c.height : c.height); // positive for top-down sections too
    EXPECT_EQ(bm.bmWidthBytes, c.stride);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, c.bpp);
    EXPECT_EQ(bm.bmBits, bits);
    const BYTE* p = static_cast<const BYTE*>(bits);
    size_t size = static_cast<size_t>(c.stride) * bm.bmHeight;
    EXPECT_EQ(std::count(p, p + size, 0), static_cast<long>(size)) << "a new section is zeroed";
    EXPECT_TRUE(DeleteObject(hbm));
}

INSTANTIATE_TEST_SUITE_P(Depths, DibSectionShape,
                         ::testing::Values(cSectionCase{9, 3, 1, 4}, cSectionCase{9, -3, 4, 8},
                                           cSectionCase{3, 2, 8, 4}, cSectionCase{5, -2, 8, 8},
                                           cSectionCase{3, 2, 16, 8}, cSectionCase{30, 2, 24, 92},
                                           cSectionCase{3, -2, 32, 12}));

TEST(DibSection, RowsRunBottomUpUnlessTheHeightIsNegative)
{
    for (bool topDown : {true, false})
    {
        cTestDib dib(4, 3, 32, {}, topDown);
        ASSERT_NE(SetPixel(dib.dc(), 1, 0, RGB(0x11, 0x22, 0x33)), CLR_INVALID);
        BITMAP bm{};
        GetObjectA(dib.bitmap(), sizeof bm, &bm);
        // A row is 4 pixels of one DWORD, so column 1 of memory row 2 is element 2 * 4 + 1 = 9. A
        // COLORREF has red in its low byte and the pixel has blue there, which is why RGB(0x11,
        // 0x22, 0x33) reads back as 0x112233.
        const DWORD* memory = static_cast<const DWORD*>(bm.bmBits);
        // Memory row 0 is the top row of a top-down section and the bottom row of the other.
        EXPECT_EQ(memory[topDown ? 1 : 2 * 4 + 1], 0x112233u) << "topDown " << topDown;
    }
}

TEST(DibSection, RefusesWhatCannotBeMade)
{
    // Each case breaks one rule of an otherwise plain request. The 60000 squared one needs 240000
    // * 60000 = 14,400,000,000 bytes; worked out in 32 bits, that size would wrap to about
    // 1,515,000,000 and look possible.
    struct cBad
    {
        const char* what;
        BITMAPINFO bmi;
        UINT usage;
    } cases[] = {
        {"zero width", Header(0, 4, 8), DIB_RGB_COLORS},
        {"zero height", Header(4, 0, 8), DIB_RGB_COLORS},
        {"negative width", Header(-4, 4, 8), DIB_RGB_COLORS},
        {"seven bits", Header(4, 4, 7), DIB_RGB_COLORS},
        {"sixty thousand squared", Header(60000, 60000, 32), DIB_RGB_COLORS},
        {"palette indices", Header(4, 4, 8), 1},
    };
    for (auto& c : cases)
    {
        // Starts as a non-null value, so the check below proves that a failed call clears the
        // pointer rather than leaving it alone.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &c.bmi, c.usage, &bits, nullptr, 0), nullptr) << c.what;
        EXPECT_EQ(bits, nullptr) << c.what;
    }
    BITMAPINFO tooManyColours = Header(4, 4, 8);
    // An 8-bit pixel can index 2^8 = 256 entries, so 257 is one too many.
    tooManyColours.bmiHeader.biClrUsed = 257;
    EXPECT_EQ(CreateDIBSection(nullptr, &tooManyColours, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(DibColorTable, ReadsAndWritesTheSelectedSectionsTable)
{
    cTestDib dib(2, 2, 8, GreyTable(16)); // a short table: 16 entries
    RGBQUAD table[256] = {};
    EXPECT_EQ(GetDIBColorTable(dib.dc(), 0, 256, table), 16u);
    EXPECT_EQ(table[15].rgbGreen, 15);
    // Reads are cut at the end of the table: from 14 there remain entries 14 and 15, and a start
    // of 16 is already past the end.
    EXPECT_EQ(GetDIBColorTable(dib.dc(), 14, 10, table), 2u);
    EXPECT_EQ(GetDIBColorTable(dib.dc(), 16, 1, table), 0u);

    RGBQUAD red{0, 0, 255, 0};
    // Three entries are asked for at 15 but one fits. The count has to be cut before the source is
    // read, because red is a single RGBQUAD.
    EXPECT_EQ(SetDIBColorTable(dib.dc(), 15, 3, &red), 1u);
    dib.SetValue(0, 0, 15);
    EXPECT_EQ(GetPixel(dib.dc(), 0, 0), RGB(255, 0, 0)) << "pixels show the new entry";

    cTestDib deep(2, 2, 32);
    EXPECT_EQ(GetDIBColorTable(deep.dc(), 0, 1, table), 0u);
}

TEST(DibColorTable, ColoursDrawnOnAnIndexedSectionTakeTheNearestEntryFirstOfEquals)
{
    std::vector<RGBQUAD> t = {{0, 0, 0, 0}, {0, 0, 200, 0}, {0, 0, 200, 0}, {255, 255, 255, 0}};
    cTestDib dib(2, 1, 8, t);
    // SetPixel returns the colour that was really drawn. By squared distance, (190, 10, 0) is 100
    // + 100 = 200 away from entries 1 and 2 alike, and the lower index wins.
    EXPECT_EQ(SetPixel(dib.dc(), 0, 0, RGB(190, 10, 0)), RGB(200, 0, 0));
    EXPECT_EQ(dib.Value(0, 0), 1u);
    // Grey 140 is 3 * 115 * 115 = 39675 from white, 42800 from the two reds and 58800 from black,
    // so white is taken.
    EXPECT_EQ(SetPixel(dib.dc(), 1, 0, RGB(140, 140, 140)), RGB(255, 255, 255));
    EXPECT_EQ(dib.Value(1, 0), 3u);
}

TEST(GdiHandles, DeleteObjectAndSelectObjectCheckTheirHandles)
{
    EXPECT_FALSE(DeleteObject(nullptr));
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x104))));
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(brush, nullptr);
    EXPECT_FALSE(CloseHandle(brush)) << "drawing objects are not kernel handles";
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)) << "a handle is deleted once";

    HDC dc = CreateCompatibleDC(nullptr);
    // The brush was deleted above, so its old handle value must be refused just like a number that
    // was never handed out.
    EXPECT_EQ(SelectObject(dc, brush), nullptr);
    EXPECT_EQ(SelectObject(dc, reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(0x2222))), nullptr);
    EXPECT_FALSE(DeleteObject(dc)) << "DCs end with DeleteDC";
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(GdiHandles, ASelectedBitmapStaysInItsDcUntilReplaced)
{
    BITMAPINFO bmi = Header(2, 2, 32);
    HBITMAP hbm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, nullptr, nullptr, 0);
    HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr);
    HGDIOBJ first = SelectObject(a, hbm);
    ASSERT_NE(first, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(first, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 1) << "a new memory DC holds a 1x1 monochrome bitmap";
    EXPECT_EQ(bm.bmBitsPixel, 1);

    EXPECT_EQ(SelectObject(b, hbm), nullptr) << "one DC at a time";
    EXPECT_FALSE(DeleteObject(hbm)) << "selected bitmaps cannot be deleted";
    EXPECT_EQ(SelectObject(a, first), hbm);
    EXPECT_NE(SelectObject(b, hbm), nullptr) << "free again once replaced";
    // Here hbm is still selected into b. Deleting the DC releases the bitmap without destroying
    // it, so the DeleteObject that follows succeeds.
    EXPECT_TRUE(DeleteDC(b));
    EXPECT_TRUE(DeleteObject(hbm)) << "and once its DC is gone";
    EXPECT_TRUE(DeleteDC(a));
}

TEST(GdiHandles, SelectObjectReturnsThePreviousObjectOfTheSameKind)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
    HBRUSH brush = CreateSolidBrush(RGB(2, 2, 2));
    HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ ゴシック");
    // Pen, brush and font are held separately, so each first selection returns the stock object a
    // new DC starts with, whatever was selected before it.
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, GetStockObject(NULL_PEN)), pen);
    // A pen deleted while selected stays usable by its DC, as on Windows.
    HPEN other = CreatePen(PS_SOLID, 1, RGB(3, 3, 3));
    SelectObject(dc, other);
    EXPECT_TRUE(DeleteObject(other));
    // The handle still comes back as the previous pen although it has been deleted; this selection
    // is also what takes it out of the DC.
    EXPECT_EQ(SelectObject(dc, pen), other);
    EXPECT_TRUE(DeleteDC(dc));
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(font)})
        EXPECT_TRUE(DeleteObject(h));
}

TEST(GdiHandles, StockObjectsOutliveDeleteObject)
{
    HGDIOBJ brush = GetStockObject(LTGRAY_BRUSH);
    ASSERT_NE(brush, nullptr);
    // Deleting a stock object reports success and does nothing; the GetObject call below proves
    // that the brush is still there.
    EXPECT_TRUE(DeleteObject(brush));
    LOGBRUSH lb{};
    ASSERT_EQ(GetObjectA(brush, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, RGB(192, 192, 192));
    EXPECT_EQ(GetStockObject(9), nullptr) << "no stock object has that number";
    EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
}

TEST(GdiHandles, GetObjectDescribesPensFontsAndPalettes)
{
    HPEN pen = CreatePen(PS_DOT, 1, RGB(9, 8, 7));
    LOGPEN lp{};
    ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
    HPEN wide = CreatePen(PS_DOT, 2, 0);
    GetObjectA(wide, sizeof lp, &lp);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID)) << "styled pens wider than 1 are solid";

    HFONT font = CreateFontA(-20, 5, 0, 0, FW_BOLD, 1, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "ＭＳ Ｐゴシック");
    LOGFONTA lf{};
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfWidth, 5);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_STREQ(lf.lfFaceName, "ＭＳ Ｐゴシック");

    LOGPALETTE lpal{0x300, 1, {{1, 2, 3, 0}}};
    HPALETTE pal = CreatePalette(&lpal);
    WORD count = 0;
    // For a palette GetObject gives just the number of entries, as a 2-byte WORD.
    EXPECT_EQ(GetObjectA(pal, sizeof count, &count), 2);
    EXPECT_EQ(count, 1);
    for (HGDIOBJ h : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(font),
                      static_cast<HGDIOBJ>(pal)})
        EXPECT_TRUE(DeleteObject(h));
}

} // namespace
