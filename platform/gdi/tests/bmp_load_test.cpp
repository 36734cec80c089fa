// LoadImageA of BMP files: every depth, the file header's pixel offset and short colour tables, and
// damaged files refused without harm.
#include "dib_fixture.h"

#include "testsupport/bmp_image.h"
#include "testsupport/rle_pictures.h"

#include <filesystem>
#include <fstream>

namespace
{

// Builds BMP files byte by byte in memory, saves them in a folder of the running test and loads
// them back through LoadImageA. A cBmpSpec describes the picture, MakeBmp lays it out, and
// BmpFiles::Load writes the bytes and returns a bitmap that the caller must delete. SpecPixel is
// the shared rule for pixel values: MakeBmp stores what it gives, and ExpectPixelsOf holds what
// StoredPixel reads back against it. The refusal tests damage a good file and expect a null
// bitmap. The run-length tests take pictures from rletest or put hand-written runs behind a
// MakeBmp header.
void Put16(std::vector<BYTE>& v, size_t at, uint32_t x)
{
    v[at] = static_cast<BYTE>(x);
    v[at + 1] = static_cast<BYTE>(x >> 8);
}

// Stores the low byte first, as BMP fields are kept: 1078 (0x0436) becomes 36 04 00 00. The vector
// must already reach at + 4, since nothing here makes it grow.
void Put32(std::vector<BYTE>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<BYTE>(x >> (8 * i));
}

// A BMP file made in code. Pixel (x, y), counted from the top, gets the value pixel(x, y) at the
// file's depth; rows are stored bottom-up unless topDown.
struct cBmpSpec
{
    int width = 4;
    int height = 3;
    int bpp = 8;
    bool topDown = false;
    // Goes into the header as it stands, where zero means the full table of the depth. It does not
    // change how much MakeBmp writes, so a short table needs tableEntries set to match.
    uint32_t clrUsed = 0;
    int tableEntries = 256; // entries written to the file
    int gap = 0;            // bytes between the colour table and the rows, named by bfOffBits
    uint32_t compression = BI_RGB;
    std::vector<uint32_t> masks; // written after the header for BI_BITFIELDS
};

// Neighbours differ by 7 across and 3 down, so a shifted column or a swapped row shows up as a
// wrong value. Pixel (0, 0) is 1 and pixel (1, 0) is 8.
uint32_t SpecPixel(int x, int y, int bpp)
{
    uint32_t v = static_cast<uint32_t>(x * 7 + y * 3 + 1);
    // The multiplier gives the colour bytes different values, so a changed byte order is noticed:
    // 8 becomes 0x081828. From 32 bits up no mask is made, because shifting 1u by 32 is undefined.
    return bpp >= 32 ? v * 0x010305 : bpp == 24 ? (v * 0x010305) & 0xFFFFFF : v & ((1u << bpp) - 1);
}

std::vector<BYTE> MakeBmp(const cBmpSpec& s)
{
    // Rows are padded to whole 32-bit words: 30 pixels of 24 bits are 720 bits, which need 23
    // words or 92 bytes.
    size_t stride = (static_cast<size_t>(s.width) * s.bpp + 31) / 32 * 4;
    size_t table = (s.masks.size() + s.tableEntries) * 4;
    size_t off = 14 + 40 + table + s.gap;
    // The zero fill matters: header fields not set below stay 0, and the pixels under 8 bits are
    // ORed into their bytes. The default spec gives 1078 bytes before the rows and 1090 in all.
    std::vector<BYTE> f(off + stride * s.height, 0);
    f[0] = 'B';
    f[1] = 'M';
    Put32(f, 2, static_cast<uint32_t>(f.size()));
    Put32(f, 10, static_cast<uint32_t>(off));
    Put32(f, 14, 40);
    Put32(f, 18, static_cast<uint32_t>(s.width));
    // A negative height, stored as its two's complement, is how a BMP says that its first row is
    // the top one.
    Put32(f, 22, static_cast<uint32_t>(s.topDown ? -s.height : s.height));
    Put16(f, 26, 1);
    Put16(f, 28, static_cast<uint32_t>(s.bpp));
    Put32(f, 30, s.compression);
    Put32(f, 46, s.clrUsed);
    size_t at = 54;
    // The masks take the place right behind the 40-byte header, at offset 54, and the colour table
    // follows them. The variable at runs on through both and ends where the gap begins.
    for (uint32_t m : s.masks)
    {
        Put32(f, at, m);
        at += 4;
    }
    for (int i = 0; i < s.tableEntries; ++i, at += 4)
    {
        f[at] = static_cast<BYTE>(i);           // blue
        f[at + 1] = static_cast<BYTE>(255 - i); // green
        f[at + 2] = static_cast<BYTE>(i * 3);   // red
    }
    for (size_t i = at; i < off; ++i)
        f[i] = 0xEE; // the gap holds junk that must not be read as pixels
    for (int y = 0; y < s.height; ++y)
    {
        // For a bottom-up file of height 3, y = 0 lands in the third stored row and y = 2 in the
        // first.
        size_t row = off + stride * static_cast<size_t>(s.topDown ? y : s.height - 1 - y);
        for (int x = 0; x < s.width; ++x)
        {
            uint32_t v = SpecPixel(x, y, s.bpp);
            size_t bit = static_cast<size_t>(x) * s.bpp;
            // The leftmost pixel sits in the highest bits of its byte. At 4 bits, x = 0 is shifted
            // left by 4 and x = 1 by 0.
            if (s.bpp < 8)
                f[row + bit / 8] |= static_cast<BYTE>(v << (8 - s.bpp - bit % 8));
            else
                for (int b = 0; b < s.bpp / 8; ++b)
                    f[row + bit / 8 + b] = static_cast<BYTE>(v >> (8 * b));
        }
    }
    return f;
}

class BmpFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's name in the folder name keeps tests of this fixture from overwriting one
        // another's pic.bmp.
        m_Dir = std::filesystem::temp_directory_path() /
                ("mg_gdi_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_Dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_Dir); }

    // Writes the bytes and answers the file's name in the Windows form the system passes.
    std::string Write(const std::vector<BYTE>& bytes, const char* name = "pic.bmp")
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is loaded. Opening it cuts off older content, so a shorter file written
        // under the same name leaves no old tail.
        std::ofstream(m_Dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string path = (m_Dir / name).string();
        std::replace(path.begin(), path.end(), '/', '\\');
        return "C:" + path;
    }

    // Writes to the same pic.bmp at each call, so a later call replaces the file of an earlier
    // one. The zero sizes ask for the picture's own width and height.
    HBITMAP Load(const std::vector<BYTE>& bytes, UINT flags = LR_CREATEDIBSECTION | LR_LOADFROMFILE)
    {
        return static_cast<HBITMAP>(LoadImageA(nullptr, Write(bytes).c_str(), IMAGE_BITMAP, 0, 0, flags));
    }

    std::filesystem::path m_Dir;
};

// The stored value of pixel (x, y) counted from the top, read through BITMAP as the system reads it.
uint32_t StoredPixel(const BITMAP& bm, int x, int y, bool topDown)
{
    // Needs a DIB section, as bmBits is null for a device bitmap. BITMAP does not tell the row
    // order, so the caller has to pass it.
    const BYTE* row = static_cast<const BYTE*>(bm.bmBits) +
                      static_cast<size_t>(topDown ? y : bm.bmHeight - 1 - y) * bm.bmWidthBytes;
    size_t bit = static_cast<size_t>(x) * bm.bmBitsPixel;
    if (bm.bmBitsPixel < 8)
        return (row[bit / 8] >> (8 - bm.bmBitsPixel - bit % 8)) & ((1u << bm.bmBitsPixel) - 1);
    uint32_t v = 0;
    for (int b = 0; b < bm.bmBitsPixel / 8; ++b)
        v |= static_cast<uint32_t>(row[bit / 8 + b]) << (8 * b);
    return v;
}

// A failed ASSERT leaves this helper but not the test that called it, so the test still goes on to
// its clean-up.
void ExpectPixelsOf(HBITMAP hbm, const cBmpSpec& s)
{
    ASSERT_NE(hbm, nullptr) << s.bpp << " bits";
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(hbm, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, s.width);
    EXPECT_EQ(bm.bmHeight, s.height);
    EXPECT_EQ(bm.bmBitsPixel, s.bpp);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            ASSERT_EQ(StoredPixel(bm, x, y, s.topDown), SpecPixel(x, y, s.bpp))
                << s.bpp << " bits at " << x << "," << y;
}

TEST_F(BmpFiles, EveryDepthLoadsWithItsRowsInPlace)
{
    for (int bpp : {1, 4, 8, 16, 24, 32})
        for (bool topDown : {false, true})
        {
            cBmpSpec s;
            s.width = 30; // odd row lengths: 24 bits pad 90 bytes to 92
            s.height = 5;
            s.bpp = bpp;
            s.topDown = topDown;
            // Up to 8 bits the table is written in full, 2, 16 or 256 entries, which is what the
            // clrUsed of zero promises. Deeper pixels carry their colours themselves and get no
            // table.
            s.tableEntries = bpp <= 8 ? 1 << bpp : 0;
            HBITMAP hbm = Load(MakeBmp(s));
            ExpectPixelsOf(hbm, s);
            DeleteObject(hbm);
        }
}

TEST_F(BmpFiles, AShortColourTableAndAGapBeforeThePixelsAreHonoured)
{
    cBmpSpec s;
    s.clrUsed = 16;
    s.tableEntries = 16;
    // The rows start at 54 + 64 + 10 = 128. A reader that took them from the end of the table, at
    // 118, would get the 0xEE junk. Pixel values run up to 28, past the 16 colours, and must still
    // come back as stored.
    s.gap = 10;
    HBITMAP hbm = Load(MakeBmp(s));
    ExpectPixelsOf(hbm, s);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, hbm);
    RGBQUAD table[256] = {};
    // Asks for 256 entries but expects the 16 that the file has. Entry 15 was written as blue 15,
    // green 240, red 45.
    EXPECT_EQ(GetDIBColorTable(dc, 0, 256, table), 16u);
    EXPECT_EQ(table[15].rgbRed, 45);
    EXPECT_EQ(table[15].rgbGreen, 240);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(3, 254, 1)) << "pixel value 1 shows colour 1";
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(hbm);
}

TEST_F(BmpFiles, BitfieldsGiveTheMasksOfSixteenBitPixels)
{
    cBmpSpec s;
    s.bpp = 16;
    s.tableEntries = 0;
    s.compression = BI_BITFIELDS;
    // Red, green and blue of the 5-6-5 layout, in the order in which the file holds them. They
    // fill 12 bytes, so the rows start at 66.
    s.masks = {0xF800, 0x07E0, 0x001F};
    std::vector<BYTE> f = MakeBmp(s);
    HBITMAP hbm = Load(f);
    ExpectPixelsOf(hbm, s);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, hbm);
    // Pixel (1, 0) holds 8: blue 8 of 31.
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, (8 << 3) | (8 >> 2)));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(hbm);
}

TEST_F(BmpFiles, WithoutCreateDibSectionTheBitmapIsADeviceBitmapAndSizesScaleIt)
{
    cBmpSpec s;
    // Without LR_CREATEDIBSECTION the 8-bit file takes the display's 32 bits, and there is no
    // pointer to its pixels.
    HBITMAP ddb = Load(MakeBmp(s), LR_LOADFROMFILE);
    ASSERT_NE(ddb, nullptr);
    BITMAP bm{};
    GetObjectA(ddb, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmBits, nullptr);
    DeleteObject(ddb);

    HANDLE big = LoadImageA(nullptr, Write(MakeBmp(s)).c_str(), IMAGE_BITMAP, 8, 6,
                            LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    ASSERT_NE(big, nullptr);
    GetObjectA(big, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, 8);
    EXPECT_EQ(bm.bmHeight, 6);
    // Twice the size each way, so target pixel (3, 5) comes from source pixel (1, 2), whose value
    // is 7 + 6 + 1 = 14.
    EXPECT_EQ(StoredPixel(bm, 3, 5, false), SpecPixel(1, 2, 8));
    DeleteObject(big);
}

TEST_F(BmpFiles, DamagedFilesAreRefused)
{
    cBmpSpec good;
    std::vector<BYTE> base = MakeBmp(good);
    // Each case spoils one property of a file that otherwise loads. The plain rows read as runs
    // begin with 7, 14: seven pixels in a row that holds four. The height of -2^31 has no positive
    // counterpart in 32 bits, so it cannot simply be negated.
    struct cDamage
    {
        const char* what;
        void (*apply)(std::vector<BYTE>&);
    } cases[] = {
        {"last pixel byte missing", [](std::vector<BYTE>& f) { f.pop_back(); }},
        {"not BM", [](std::vector<BYTE>& f) { f[1] = 'A'; }},
        {"pixel offset past the end", [](std::vector<BYTE>& f) { Put32(f, 10, 0x7FFFFFF0); }},
        {"pixel offset inside the colour table", [](std::vector<BYTE>& f) { Put32(f, 10, 100); }},
        {"more colours than eight bits hold", [](std::vector<BYTE>& f) { Put32(f, 46, 257); }},
        {"zero width", [](std::vector<BYTE>& f) { Put32(f, 18, 0); }},
        {"zero height", [](std::vector<BYTE>& f) { Put32(f, 22, 0); }},
        {"two planes", [](std::vector<BYTE>& f) { Put16(f, 26, 2); }},
        {"seven bits", [](std::vector<BYTE>& f) { Put16(f, 28, 7); }},
        {"plain rows marked run-length coded", [](std::vector<BYTE>& f) { Put32(f, 30, BI_RLE8); }},
        {"run-length coding at 24 bits", [](std::vector<BYTE>& f) { Put32(f, 30, BI_RLE4); }},
        {"bit fields at eight bits", [](std::vector<BYTE>& f) { Put32(f, 30, BI_BITFIELDS); }},
        {"an unknown header size", [](std::vector<BYTE>& f) { Put32(f, 14, 1000); }},
        {"a picture far larger than the file",
         [](std::vector<BYTE>& f)
         {
             // At 8 bits these sizes call for 1,600,000,000 bytes of rows, while the file has 1090
             // bytes.
             Put32(f, 18, 40000);
             Put32(f, 22, 40000);
         }},
        {"height of -2^31", [](std::vector<BYTE>& f) { Put32(f, 22, 0x80000000u); }},
    };
    for (auto& c : cases)
    {
        // A fresh copy for each case, so that the damage does not add up.
        std::vector<BYTE> f = base;
        c.apply(f);
        // Cleared first, so that an error code left by an earlier case cannot satisfy the check
        // below.
        SetLastError(0);
        EXPECT_EQ(Load(f), nullptr) << c.what;
        EXPECT_NE(GetLastError(), 0u) << c.what;
    }
    // Every truncation of a good file is refused, down to nothing.
    for (size_t n = 0; n < base.size(); ++n)
        ASSERT_EQ(Load(std::vector<BYTE>(base.begin(), base.begin() + n)), nullptr) << n << " bytes";
    SetLastError(0);
    EXPECT_EQ(LoadImageA(nullptr, "C:\\no\\such\\folder\\x.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr);
    // The folder is missing too, yet the expected code is the one for a missing file.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(BmpFiles, RunLengthEncodedFilesLoadAsTheirUncompressedTwins)
{
    rletest::CopyTwins(m_Dir);
    auto path = [&](const char* pszName) { return rletest::WindowsPath(m_Dir, pszName); };
    for (const rletest::cTwin& twin : rletest::kTwins)
    {
        cLoadedBmp rle, plain;
        ASSERT_TRUE(LoadBmpThroughGdi(path(twin.m_pszRle).c_str(), rle)) << twin.m_pszRle;
        ASSERT_TRUE(LoadBmpThroughGdi(path(twin.m_pszPlain).c_str(), plain)) << twin.m_pszPlain;
        EXPECT_EQ(rle.m_nWidth, plain.m_nWidth);
        EXPECT_EQ(rle.m_nHeight, plain.m_nHeight);
        EXPECT_EQ(rle.m_nBpp, 8);
        EXPECT_TRUE(rle.m_vPixels == plain.m_vPixels) << twin.m_pszRle;
        // Has to be an ASSERT: the memcmp below reads the length of the first table from both of
        // them.
        ASSERT_EQ(rle.m_vColours.size(), plain.m_vColours.size());
        EXPECT_EQ(std::memcmp(rle.m_vColours.data(), plain.m_vColours.data(), rle.m_vColours.size() * 4), 0);
    }
    for (const rletest::cDamage& d : rletest::DamagedRuns())
    {
        SetLastError(0);
        EXPECT_EQ(Load(std::vector<BYTE>(d.m_strFile.begin(), d.m_strFile.end())), nullptr) << d.m_pszWhat;
        EXPECT_NE(GetLastError(), 0u) << d.m_pszWhat;
    }
}

// Beyond 4 M pixels a picture is read when its runs set it: 2040 x 2100, each row set by eight runs
// of 255 pixels, index 7 at the top left and 1 elsewhere.
TEST_F(BmpFiles, ARunLengthPictureBeyondFourMillionPixelsIsReadWhenItsRunsSetIt)
{
    constexpr int kWidth = 2040, kHeight = 2100;
    std::vector<unsigned char> runs;
    for (int nRow = 0; nRow < kHeight; ++nRow)
    {
        for (int i = 0; i < 8; ++i)
            runs.insert(runs.end(), {255, static_cast<unsigned char>(nRow == kHeight - 1 && i == 0 ? 7 : 1)});
        // Rows run from the bottom up, so the last one made is the top row. The pair 0, 0 ends a
        // row and 0, 1 ends the picture. With eight runs a row takes 18 bytes, 37,800 for the
        // whole picture.
        runs.insert(runs.end(), {0, static_cast<unsigned char>(nRow == kHeight - 1 ? 1 : 0)});
    }
    std::string file = rletest::WithRuns(runs);
    // Overwrites width and height in the header: 0x07F8 is 2040 and 0x0834 is 2100, low byte
    // first. The explicit length of 8 is needed because the literal contains zero bytes.
    file.replace(18, 8, std::string("\xF8\x07\0\0\x34\x08\0\0", 8));
    HBITMAP hbm = Load(std::vector<BYTE>(file.begin(), file.end()));
    ASSERT_NE(hbm, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectA(hbm, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, kWidth);
    EXPECT_EQ(bm.bmHeight, kHeight);
    EXPECT_EQ(StoredPixel(bm, 0, 0, false), 7u);
    // Column 254 is the last of the first run and column 255 the first of the second, so the
    // border between runs is checked on both sides.
    EXPECT_EQ(StoredPixel(bm, 254, 0, false), 7u);
    EXPECT_EQ(StoredPixel(bm, 255, 0, false), 1u);
    EXPECT_EQ(StoredPixel(bm, kWidth - 1, kHeight - 1, false), 1u);
    DeleteObject(hbm);
}

// What no conversion program here writes: moves over pixels, which keep index 0, and the 4-bit form
// with its runs of two alternating pixels and its literal runs of half bytes.
TEST_F(BmpFiles, RunLengthMovesLeavePixelsAtZeroAndFourBitRunsAlternate)
{
    struct cCase
    {
        int m_nBpp;
        // A literal run is padded to an even number of bytes: three 8-bit pixels are followed by
        // one zero, and five 4-bit pixels take three bytes and one zero.
        std::vector<BYTE> m_Runs;
        std::vector<uint32_t> m_Want; // 5 x 3, from the top row
    } cases[] = {
        // Bottom row: two 7s, a move of 2 right and 1 up; there a 9; end of row; top row: 3 literal 4 5 6.
        {8,
         {2, 7, 0, 2, 2, 1, 1, 9, 0, 0, 0, 3, 4, 5, 6, 0, 0, 1},
         {4, 5, 6, 0, 0, /**/ 0, 0, 0, 0, 9, /**/ 7, 7, 0, 0, 0}},
        // Bottom row: five of 0x12 alternating; middle row: literal 3, 4, 5, 6, 7; top row left at zero.
        {4,
         {5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 0, 1},
         {0, 0, 0, 0, 0, /**/ 3, 4, 5, 6, 7, /**/ 1, 2, 1, 2, 1}},
    };
    for (const cCase& c : cases)
    {
        cBmpSpec spec;
        spec.width = 5;
        spec.bpp = c.m_nBpp;
        spec.tableEntries = 1 << c.m_nBpp;
        spec.compression = c.m_nBpp == 8 ? BI_RLE8 : BI_RLE4;
        std::vector<BYTE> f = MakeBmp(spec);
        // Two bytes are enough for the offsets in use here: 1078 at 8 bits and 118 at 4 bits.
        const size_t nOffset = f[10] | f[11] << 8;
        // Drops the plain rows of MakeBmp so that the runs take their place. The file size in the
        // header still counts those rows, 1102 against 1096 real bytes in the 8-bit case, and the
        // file has to load all the same.
        f.resize(nOffset);
        f.insert(f.end(), c.m_Runs.begin(), c.m_Runs.end());
        HBITMAP hbm = Load(f);
        ASSERT_NE(hbm, nullptr) << c.m_nBpp << " bits";
        BITMAP bm{};
        ASSERT_EQ(GetObjectA(hbm, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmBitsPixel, c.m_nBpp);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(StoredPixel(bm, x, y, false), c.m_Want[static_cast<size_t>(y) * 5 + x])
                    << c.m_nBpp << " bits at " << x << "," << y;
        DeleteObject(hbm);
        // The same runs marked top-down: run-length pictures are stored bottom-up only.
        Put32(f, 22, static_cast<uint32_t>(-3));
        EXPECT_EQ(Load(f), nullptr) << c.m_nBpp << " bits top-down";
    }
}

} // namespace
