// DCs on pixels owned elsewhere (window back stores, DirectDraw surfaces), the display figures, and
// bitmaps from packed DIBs.
#include "dib_fixture.h"

#include "../gdi_surface.h"

namespace
{

// A 16-bit 5-6-5 or 8-bit buffer standing for a DirectDraw surface.
class cBufferTarget : public plat::cDcTarget
{
public:
    // Takes depths of 8 or 16 bits. Rows are not padded, so the pitch is the width times the bytes
    // of a pixel, 16 for eight pixels of 16 bits, and the pixels start at zero.
    cBufferTarget(int w, int h, int bpp)
        : m_nWidth(w), m_nHeight(h), m_nBitCount(bpp), m_Pixels(w * h * (bpp / 8))
    {
    }

    // Hands out pointers into m_Pixels and m_Palette, so neither vector may be resized while a
    // description is in use. The 5-6-5 masks are filled in at 8 bits too. False stands for a lost
    // surface.
    bool Describe(plat::cPixelSurface& out) override
    {
        if (m_bLost)
            return false;
        out.m_pTop = m_Pixels.data();
        out.m_nPitch = m_nWidth * (m_nBitCount / 8);
        out.m_nWidth = m_nWidth;
        out.m_nHeight = m_nHeight;
        out.m_nBitCount = m_nBitCount;
        out.m_dwRedMask = 0xF800;
        out.m_dwGreenMask = 0x07E0;
        out.m_dwBlueMask = 0x001F;
        out.m_pColors = m_Palette.data();
        out.m_nColors = static_cast<int>(m_Palette.size());
        return true;
    }
    void Touched(const RECT& r) override { m_Touched.push_back(r); }

    // Reads the buffer itself and not the DC, so a test sees what was really stored. The low byte
    // comes first at 16 bits.
    DWORD At(int x, int y) const
    {
        if (m_nBitCount == 8)
            return m_Pixels[y * m_nWidth + x];
        size_t i = (y * m_nWidth + x) * 2;
        return m_Pixels[i] | (m_Pixels[i + 1] << 8);
    }

    int m_nWidth, m_nHeight, m_nBitCount;
    std::vector<BYTE> m_Pixels;
    std::vector<RGBQUAD> m_Palette;
    // The reported rectangles in order of arrival; nothing here empties the list.
    std::vector<RECT> m_Touched;
    bool m_bLost = false;
};

TEST(TargetDc, DrawsInTheTargetsOwnFormatAndReportsWhatChanged)
{
    // Shared, so the test keeps its own hold on the target and can look into it after drawing.
    auto target = std::make_shared<cBufferTarget>(8, 4, 16);
    HDC dc = plat::CreateTargetDC(target);
    ASSERT_NE(dc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r{1, 1, 3, 2};
    ASSERT_TRUE(FillRect(dc, &r, red));
    EXPECT_EQ(target->At(1, 1), 0xF800u);
    EXPECT_EQ(target->At(3, 1), 0u);
    // Checked before the BitBlt below, which would be free to add a report of its own. The right
    // edge is reported as 3, the excluded edge of the filled rectangle.
    ASSERT_EQ(target->m_Touched.size(), 1u);
    EXPECT_EQ(target->m_Touched[0].left, 1);
    EXPECT_EQ(target->m_Touched[0].right, 3);

    cTestDib src(2, 1, 32);
    // Pure green in the 32-bit source, 0x00RRGGBB, has to arrive as 0x07E0, the green mask of the
    // target.
    src.SetValue(0, 0, 0x0000FF00);
    src.SetValue(1, 0, 0x00FFFFFF);
    ASSERT_TRUE(BitBlt(dc, 6, 3, 2, 1, src.dc(), 0, 0, SRCCOPY));
    EXPECT_EQ(target->At(6, 3), 0x07E0u);
    EXPECT_EQ(target->At(7, 3), 0xFFFFu);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16) << "a surface's DC answers the surface's depth";
    EXPECT_EQ(SelectObject(dc, src.bitmap()), nullptr) << "no bitmap goes into a surface DC";

    // The surface is lost after the DC was made, so the drawing call itself must notice it. The DC
    // can still be deleted.
    target->m_bLost = true;
    EXPECT_FALSE(FillRect(dc, &r, red)) << "a lost surface cannot be drawn on";
    EXPECT_TRUE(DeleteDC(dc));
    DeleteObject(red);
}

TEST(TargetDc, AnIndexedTargetMapsColoursThroughItsPaletteAsItIsAtEachCall)
{
    auto target = std::make_shared<cBufferTarget>(4, 1, 8);
    // With a grey table the index equals the brightness, so RGB(200, 200, 200) is stored as 200.
    target->m_Palette = GreyTable(256);
    HDC dc = plat::CreateTargetDC(target);
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(200, 200, 200)), RGB(200, 200, 200));
    EXPECT_EQ(target->At(0, 0), 200u);
    // The glyph cache's trick: set an entry to the text colour, and drawing picks that entry.
    target->m_Palette[7] = RGBQUAD{10, 200, 30, 0};
    // RGBQUAD holds blue first, so entry 7 is now exactly this colour. It was changed after the DC
    // was created, so a palette remembered from then would miss it.
    SetPixel(dc, 1, 0, RGB(30, 200, 10));
    EXPECT_EQ(target->At(1, 0), 7u);
    DeleteDC(dc);
}

TEST(TargetDc, TheViewPlacesTheOriginAndLimitsDrawing)
{
    auto target = std::make_shared<cBufferTarget>(8, 8, 16);
    HDC dc = plat::CreateTargetDC(target);
    RECT visible{2, 2, 6, 6};
    // The visible rectangle is in the target's coordinates: DC point (0, 0) is target pixel (2,
    // 2), its first corner. Point (4, 0) is target pixel (6, 2), just past the excluded right
    // edge.
    ASSERT_TRUE(plat::SetTargetDCView(dc, POINT{2, 2}, &visible));
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(255, 255, 255)), RGB(255, 255, 255));
    EXPECT_EQ(target->At(2, 2), 0xFFFFu);
    EXPECT_EQ(SetPixel(dc, 4, 0, RGB(255, 255, 255)), CLR_INVALID) << "outside the visible part";
    // Covers the whole 8 x 8 target once the origin is added, yet only the 4 x 4 visible pixels
    // may turn white.
    ASSERT_TRUE(PatBlt(dc, -2, -2, 8, 8, WHITENESS));
    int white = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            white += target->At(x, y) == 0xFFFF;
    EXPECT_EQ(white, 16);
    DeleteDC(dc);
}

TEST(DisplayFormat, MemoryDcsDescribeTheDisplay)
{
    // The display format is shared by all DCs, so it is kept here and put back below. The checks
    // in between are EXPECTs, which let the test go on to the restore even when one fails.
    plat::cDisplayFormat saved = plat::GetDisplayFormat();
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    plat::cDisplayFormat eight = saved;
    eight.nBitCount = 8;
    plat::SetDisplayFormat(eight);
    // The DC was created while the display had 32 bits, yet it must answer with the new depth.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    plat::SetDisplayFormat(saved);
    EXPECT_EQ(GetDeviceCaps(nullptr, BITSPIXEL), 0);
    DeleteDC(dc);
}

TEST(PackedDib, ABitmapResourceBecomesABitmap)
{
    // A header of 40 bytes, two colours of 4 and one row of 4: 52 bytes, without the file header
    // that a BMP file has in front.
    std::vector<BYTE> dib(40 + 2 * 4 + 4, 0);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
    h->biSize = 40;
    h->biWidth = 2;
    h->biHeight = 1;
    h->biPlanes = 1;
    h->biBitCount = 1;
    h->biClrUsed = 2;
    dib[40 + 4] = dib[40 + 5] = dib[40 + 6] = 255; // colour 1 white
    // The highest bit is the leftmost pixel, so 0x40, binary 01000000, holds 0 and then 1.
    dib[48] = 0x40;                                // pixels 0, 1
    HBITMAP hbm = plat::CreateBitmapFromPackedDib(dib.data(), dib.size(), true);
    ASSERT_NE(hbm, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, hbm);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(hbm);
    // The byte left out is just padding of the row, since two pixels need only two bits, but the
    // row must be there in full.
    EXPECT_EQ(plat::CreateBitmapFromPackedDib(dib.data(), dib.size() - 1, true), nullptr);
}

} // namespace
