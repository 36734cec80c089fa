/*
 * Checks how cBitmap loads, mirrors, masks and draws pictures. The file tests build a BMP in
 * memory with MakeBmp, store it with Write, load it with LoadFile and then read pixels through At
 * or compare the raw bits. Their fixture sets the library palette and the transparent colours
 * before each test, since these are global and decide what a load gives. The last two tests draw
 * on created bitmaps and need no file.
 */
#include "common/bitmap.h"

#include "testsupport/rle_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Stores the value low byte first, as BMP headers need it whatever the host's byte order: 54
// becomes 36 00 00 00 in hex. The four bytes must already exist in the vector.
void Put32(std::vector<BYTE>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<BYTE>(x >> (8 * i));
}

// A bottom-up BMP file: tableEntries colours (blue i, green i, red 255 - i), gap junk bytes before the
// rows, pixels given top row first as BGR triples (24/32 bits) or indices (8 bits).
std::vector<BYTE> MakeBmp(int w, int h, int bpp, const std::vector<uint32_t>& pixels, int tableEntries = 0,
                          int gap = 0)
{
    // Rows are padded to a multiple of four bytes: 30 pixels at 24 bits are 720 bits, (720 + 31) /
    // 32 = 23 words, so 92 bytes of which 2 are padding.
    size_t stride = (static_cast<size_t>(w) * bpp + 31) / 32 * 4;
    // File header 14 and info header 40 bytes make the 54. With 4 colours and a gap of 6 the rows
    // start at 54 + 16 + 6 = 76.
    size_t off = 54 + tableEntries * 4 + gap;
    std::vector<BYTE> f(off + stride * h, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, static_cast<uint32_t>(f.size()));
    Put32(f, 10, static_cast<uint32_t>(off));
    Put32(f, 14, 40);
    Put32(f, 18, w);
    Put32(f, 22, h);
    f[26] = 1;
    f[28] = static_cast<BYTE>(bpp);
    // The number of colours used. A full table of 256 is written as 0, which the format reads as
    // the full count for the depth; a shorter table must give its size.
    Put32(f, 46, bpp == 8 && tableEntries != 256 ? tableEntries : 0);
    for (int i = 0; i < tableEntries; ++i)
        f[54 + i * 4] = f[54 + i * 4 + 1] = static_cast<BYTE>(i),
                   f[54 + i * 4 + 2] = static_cast<BYTE>(255 - i);
    // The filler is not zero, so a loader that takes the rows from right behind the table instead
    // of from the header's offset shows wrong pixels.
    for (size_t i = 54 + tableEntries * 4; i < off; ++i)
        f[i] = 0xEE;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t v = pixels[y * w + x];
            // Row 0 of the input goes last in the file, because a positive height means bottom-up
            // rows.
            BYTE* p = &f[off + stride * (h - 1 - y) + x * (bpp / 8)];
            // Low byte first, so 0xRRGGBB lands as blue, green, red. At 8 bits the one byte is the
            // index, and at 32 bits the fourth byte comes from the top of the value.
            for (int b = 0; b < bpp / 8; ++b)
                p[b] = static_cast<BYTE>(v >> (8 * b));
        }
    return f;
}

// Gives each test its own folder and a known set of global colours.
class BitmapFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name is part of the folder, so tests that run side by side in separate
        // processes do not overwrite each other's pic.bmp.
        m_Dir = std::filesystem::temp_directory_path() /
                (std::string("mg_bitmap_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
        // Blue and red are i and green is 0, unlike the tables MakeBmp writes, so a pixel's colour
        // tells which of the two palettes was used.
        for (int i = 0; i < 256; ++i)
            g_LibPalette[i] = RGBQUAD{static_cast<BYTE>(i), 0, static_cast<BYTE>(i), 0};
        const BYTE trans[4] = {0, 0, 0, 0}, mask[3] = {15, 0, 15};
        SetTransparentColour(trans);
        SetMaskColour(mask);
        // Magenta, which the tests write as 0xFF00FF. Red and blue are equal, so the byte order
        // makes no difference here.
        const BYTE key24[4] = {255, 0, 255, 0};
        SetTransparentColour24(key24);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    // Stores the bytes as pic.bmp, replacing the one before, and returns its path. A test that
    // needs two files at once can't get them from here.
    std::string Write(const std::vector<BYTE>& bytes)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a load opens it.
        std::ofstream(m_Dir / "pic.bmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string path = (m_Dir / "pic.bmp").string();
        // The loader is given a Windows path: /tmp/a/pic.bmp becomes C:\tmp\a\pic.bmp.
        std::replace(path.begin(), path.end(), '/', '\\');
        return "C:" + path;
    }

    std::filesystem::path m_Dir;
};

// A COLORREF has red in its low byte, the reverse of the 0xRRGGBB values given to MakeBmp, so
// expectations go through RGB().
DWORD At(const cBitmap& b, int x, int y)
{
    COLORREF c = GetPixel(b.m_hDC, x, y);
    return c;
}

TEST_F(BitmapFiles, AnEightBitFileShowsWithTheLibraryPaletteWhateverItsTableAndOffset)
{
    // A short colour table of 4 entries and 6 bytes of junk before the rows.
    std::vector<BYTE> f = MakeBmp(4, 2, 8, {0, 1, 2, 255, 3, 3, 3, 3}, 4, 6);
    cBitmap b;
    ASSERT_TRUE(b.LoadFile(Write(f).c_str(), 8, false, 0, 0));
    EXPECT_EQ(b.m_nWidth, 4);
    EXPECT_EQ(b.m_nHeight, 2);
    EXPECT_EQ(At(b, 0, 0), RGB(0, 0, 0)) << "index 0 is black";
    // The file's own entry 1 would give RGB(254, 1, 1).
    EXPECT_EQ(At(b, 1, 0), RGB(1, 0, 1)) << "library colour 1, not the file's";
    // The palette from SetUp has RGB(255, 0, 255) at 255, so white shows that the load does not
    // take this entry from it.
    EXPECT_EQ(At(b, 3, 0), RGB(255, 255, 255)) << "index 255 is white";
    EXPECT_EQ(At(b, 2, 1), RGB(3, 0, 3));
}

TEST_F(BitmapFiles, TwentyFourBitRowsKeepTheirPlacesAcrossPadding)
{
    std::vector<uint32_t> px(30 * 3);
    // No two pixels have the same value, so a row read without its 2 padding bytes would be
    // noticed.
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = static_cast<uint32_t>(i * 0x010203);
    cBitmap b;
    ASSERT_TRUE(b.LoadFile(Write(MakeBmp(30, 3, 24, px)).c_str(), 24, false, 0, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 30; ++x)
        {
            uint32_t v = px[y * 30 + x];
            ASSERT_EQ(At(b, x, y), RGB(v >> 16, v >> 8, v)) << x << "," << y;
        }
}

TEST_F(BitmapFiles, OtherDepthsAndDamagedFilesAreRefused)
{
    cBitmap b;
    std::vector<BYTE> sixteen = MakeBmp(2, 2, 16, {1, 2, 3, 4});
    EXPECT_FALSE(b.LoadFile(Write(sixteen).c_str(), 16, false, 0, 0));
    EXPECT_TRUE(b.LoadFile(Write(MakeBmp(2, 2, 32, {1, 2, 3, 4})).c_str(), 32, false, 0, 0));
    std::vector<BYTE> good = MakeBmp(8, 8, 24, std::vector<uint32_t>(64, 0x123456));
    // The cuts leave an empty file, a part of the headers, the headers with 6 bytes of pixels, and
    // a file that lacks just its last byte.
    for (size_t n : {size_t{0}, size_t{20}, size_t{60}, good.size() - 1})
        EXPECT_FALSE(
            b.LoadFile(Write(std::vector<BYTE>(good.begin(), good.begin() + n)).c_str(), 24, false, 0, 0))
            << n;
    std::vector<BYTE> huge = good;
    // The header now claims 150000 x 50000 = 7,500,000,000 bytes of rows, more than 32 bits can
    // count, while the file still has the pixels of an 8 x 8 picture.
    Put32(huge, 18, 50000);
    Put32(huge, 22, 50000);
    EXPECT_FALSE(b.LoadFile(Write(huge).c_str(), 24, false, 0, 0));
    EXPECT_FALSE(b.LoadFile("C:\\no\\such\\file.bmp", 24, false, 0, 0));
}

TEST_F(BitmapFiles, MirroringTurnsEachCellOverInItsPlace)
{
    // A 64 x 2 sheet of two 32-wide cells; pixel x of each cell is its column number.
    std::vector<uint32_t> px(64 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 64; ++x)
            px[y * 64 + x] = static_cast<uint32_t>((x % 32) + 1 + y * 100);
    cBitmap b;
    ASSERT_TRUE(b.LoadFile(Write(MakeBmp(64, 2, 24, px)).c_str(), 24, false, 32, 0));
    EXPECT_EQ(At(b, 0, 0), RGB(0, 0, 32)) << "column 31 of cell 0";
    EXPECT_EQ(At(b, 31, 0), RGB(0, 0, 1));
    EXPECT_EQ(At(b, 32, 0), RGB(0, 0, 32)) << "cell 1 mirrored by itself";
    EXPECT_EQ(At(b, 63, 1), RGB(0, 0, 101));

    cBitmap both;
    // With a cell height of 2 the rows swap as well, so the corner shows column 31 of row 1: 32 +
    // 100.
    ASSERT_TRUE(both.LoadFile(Write(MakeBmp(64, 2, 24, px)).c_str(), 24, false, 32, 2));
    EXPECT_EQ(At(both, 0, 0), RGB(0, 0, 132)) << "turned over both ways";
}

// The cell mirroring as the drawing calls do it: each whole cell of a w x h picture copied onto
// itself through a stretch of negative sides.
void MirrorByStretching(HDC hdc, int w, int h, int mw, int mh)
{
    if (mw > 0 && mh > 0)
    {
        // A negative side draws backwards from the given start: for cell 0 of width 32 the target
        // begins at column 31 and runs left to 0. The divisions count whole cells only, so of 70
        // columns the last 6 stay as they are.
        for (int cy = 0; cy < h / mh; ++cy)
            for (int cx = 0; cx < w / mw; ++cx)
                StretchBlt(hdc, (cx + 1) * mw - 1, (cy + 1) * mh - 1, -mw, -mh, hdc, cx * mw, cy * mh, mw, mh,
                           SRCCOPY);
    }
    else if (mw > 0)
    {
        // Without a cell height the columns are turned over the full height, with no remainder
        // rows.
        for (int cx = 0; cx < w / mw; ++cx)
            StretchBlt(hdc, (cx + 1) * mw - 1, 0, -mw, h, hdc, cx * mw, 0, mw, h, SRCCOPY);
    }
    else if (mh > 0)
    {
        for (int cy = 0; cy < h / mh; ++cy)
            StretchBlt(hdc, 0, (cy + 1) * mh - 1, w, -mh, hdc, 0, cy * mh, w, mh, SRCCOPY);
    }
}

TEST_F(BitmapFiles, MirroredCellsAreTheStretchedCopiesOfThemselvesAtEveryDepthWithTheRemaindersLeft)
{
    // 70 x 45: whole cells and remainders on both sides for most cell sizes; some transparent pixels.
    std::vector<uint32_t> px(70 * 45);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = i % 7 == 0 ? 0xFF00FF : static_cast<uint32_t>((i * 2654435761u) >> 8) & 0xFFFFFF;
    for (int bpp : {8, 24, 32})
    {
        std::vector<uint32_t> values = px;
        if (bpp == 8)
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = i % 7 == 0 ? 0 : values[i] & 0xFF;
        const std::string path = Write(MakeBmp(70, 45, bpp, values, bpp == 8 ? 256 : 0));
        // A size of 0 leaves that direction alone. 1 x 1 and 100 x 0 must change nothing, the
        // latter because no whole cell fits; 70 x 45 turns the whole picture.
        for (auto [mw, mh] :
             {std::pair{32, 32}, {32, 0}, {0, 32}, {5, 7}, {1, 1}, {70, 45}, {100, 0}, {0, 9}})
        {
            cBitmap mirrored, expected;
            ASSERT_TRUE(mirrored.LoadFile(path.c_str(), bpp, true, mw, mh));
            ASSERT_TRUE(expected.LoadFile(path.c_str(), bpp, true, 0, 0));
            // The mask is turned like the picture, or the transparent places would no longer match
            // it.
            MirrorByStretching(expected.m_hDC, 70, 45, mw, mh);
            MirrorByStretching(expected.m_hMaskDC, 70, 45, mw, mh);
            // Equal row lengths come first, since the comparison below runs over whole rows with
            // their padding.
            ASSERT_EQ(mirrored.m_Bitmap.bmWidthBytes, expected.m_Bitmap.bmWidthBytes);
            const size_t nBytes = static_cast<size_t>(expected.m_Bitmap.bmWidthBytes) * expected.m_nHeight;
            EXPECT_EQ(std::memcmp(mirrored.m_pBits, expected.m_pBits, nBytes), 0)
                << bpp << " bits, cells " << mw << " x " << mh;
            EXPECT_EQ(std::memcmp(mirrored.m_pMaskBits, expected.m_pMaskBits, nBytes), 0)
                << "the mask, " << bpp << " bits, cells " << mw << " x " << mh;
        }
    }
}

// What the loader reported, kept by KeepShown. It outlives a single load, so it is cleared before
// each one.
std::vector<std::string> g_Shown;

void KeepShown(const char* pszText)
{
    g_Shown.push_back(pszText);
}

TEST_F(BitmapFiles, RunLengthEncodedFilesLoadAsTheirTwinsAndDamagedRunsAreRefusedWithTheMessage)
{
    rletest::CopyTwins(m_Dir);
    auto path = [&](const char* pszName) { return rletest::WindowsPath(m_Dir, pszName); };
    for (const rletest::cTwin& twin : rletest::kTwins)
        for (int nMirror : {0, 8})
        {
            cBitmap rle, plain;
            // Both twins are mirrored the same way, so their bits and masks must agree with and
            // without mirroring.
            ASSERT_TRUE(rle.LoadFile(path(twin.m_pszRle).c_str(), 8, true, nMirror, 0)) << twin.m_pszRle;
            ASSERT_TRUE(plain.LoadFile(path(twin.m_pszPlain).c_str(), 8, true, nMirror, 0))
                << twin.m_pszPlain;
            ASSERT_EQ(rle.m_nWidth, plain.m_nWidth);
            ASSERT_EQ(rle.m_nHeight, plain.m_nHeight);
            const size_t nBytes = static_cast<size_t>(rle.m_Bitmap.bmWidthBytes) * rle.m_nHeight;
            EXPECT_EQ(std::memcmp(rle.m_pBits, plain.m_pBits, nBytes), 0)
                << twin.m_pszRle << " mirror " << nMirror;
            EXPECT_EQ(std::memcmp(rle.m_pMaskBits, plain.m_pMaskBits, nBytes), 0) << twin.m_pszRle;
        }
    // The route is global. The loop below uses EXPECT and not ASSERT, so a failed check doesn't
    // return early and the old route is put back at the end.
    const LoadErrorRoute pfnOld = SetLoadErrorRoute(&KeepShown);
    for (const rletest::cDamage& damage : rletest::DamagedRuns())
    {
        g_Shown.clear();
        cBitmap b;
        const std::string strPath =
            Write(std::vector<BYTE>(damage.m_strFile.begin(), damage.m_strFile.end()));
        EXPECT_FALSE(b.LoadFile(strPath.c_str(), 8, true, 0, 0)) << damage.m_pszWhat;
        // Comparing the whole vector also demands that the message comes exactly once.
        EXPECT_EQ(g_Shown, std::vector<std::string>{strPath + " が読み込めません！"}) << damage.m_pszWhat;
    }
    SetLoadErrorRoute(pfnOld);
}

TEST_F(BitmapFiles, TheMaskShowsTheBackgroundWhereThePictureHasItsTransparentColour)
{
    // Pixel 0 is the transparent colour (magenta), pixel 1 red.
    cBitmap sprite;
    ASSERT_TRUE(sprite.LoadFile(Write(MakeBmp(2, 1, 24, {0xFF00FF, 0xFF0000})).c_str(), 24, true, 0, 0));
    cBitmap back;
    ASSERT_TRUE(back.Create(2, 1, 24, false));
    back.Fill(RGB(0, 0, 255));
    back.Blt(0, 0, 2, 1, sprite, 0, 0, false);
    EXPECT_EQ(At(back, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(At(back, 1, 0), RGB(255, 0, 0));
    back.Fill(RGB(0, 0, 255));
    back.Blt(0, 0, 2, 1, sprite, 0, 0, true);
    EXPECT_EQ(At(back, 0, 0), RGB(0, 0, 0)) << "without the mask the transparent colour is black";

    // A stretched copy through the mask, drawn mirrored: the 16 x 16 event previews use it.
    back.Fill(RGB(0, 0, 255));
    // Starting at column 1 with width -2, source pixel 0 goes to column 1 and pixel 1 to column 0.
    // The transparent one leaves the blue there.
    back.StretchBlt(1, 0, -2, 1, sprite, 0, 0, 2, 1, false);
    EXPECT_EQ(At(back, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(At(back, 1, 0), RGB(0, 0, 255));
}

TEST(Bitmap, GridDrawsEveryCellLineAndTheFarEdges)
{
    cBitmap b;
    ASSERT_TRUE(b.Create(10, 6, 32, false));
    b.Fill(RGB(0, 0, 0));
    b.Grid(0, 0, 10, 6, 4, 4, RGB(255, 255, 255));
    std::string row0, row2;
    for (int x = 0; x < 10; ++x)
    {
        row0.push_back(At(b, x, 0) ? '#' : '.');
        row2.push_back(At(b, x, 2) ? '#' : '.');
    }
    EXPECT_EQ(row0, "##########");
    // Row 2 lies between the horizontal lines, so it shows the vertical ones: columns 0, 4 and 8,
    // and the far edge at 9.
    EXPECT_EQ(row2, "#...#...##");
    EXPECT_EQ(b.m_hPen, nullptr) << "the grid's pen is gone afterwards";
}

TEST(Bitmap, DrawTextPutsEachLineTwentyPixelsBelowThePrevious)
{
    cBitmap b;
    ASSERT_TRUE(b.Create(40, 50, 32, false));
    b.Fill(RGB(0, 0, 0));
    ASSERT_TRUE(b.CreateFont("ＭＳ ゴシック", 0, 16));
    DrawTextF(b, 0, 0, "%s\n%s", "┼", "┼");
    int first = -1, second = -1;
    // Only the cross's horizontal bar lights both columns in one row. The first such row goes to
    // first and later ones to second, so a third match would overwrite second.
    for (int y = 0; y < 50; ++y)
        if (At(b, 8, y) == RGB(255, 255, 255) && At(b, 0, y) == RGB(255, 255, 255))
            (first < 0 ? first : second) = y;
    ASSERT_GE(first, 0);
    // The step is 20 although the font size is 16, so lines are not spaced by the glyph height.
    EXPECT_EQ(second, first + 20);
}

} // namespace
