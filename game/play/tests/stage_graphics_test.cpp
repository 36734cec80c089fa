// The stage's graphic resources on both back ends: the three surface vectors with their creation
// records and shared-texture links, a missing bitmap logged and skipped, lists without entries, the
// mirrored special bitmaps, and the shot sheets composed from the 16-dot shot cells, again after
// their pictures were lost.
#include "game/play/stage_graphics.h"

#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/files/graphic_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace drawtest;

// Runs the loaders of special bitmaps, swords, effects and shot sheets in three display modes:
// Direct3D at 32 bits in a window, DirectDraw at 16 bits in a window and DirectDraw at 8 bits full
// screen. Each test writes small bitmaps whose pixels depend on their position, fills the global
// database and calls a loader. It then checks the surfaces, their creation records and the pixels
// read back. Links between surfaces are expected only under Direct3D; the DirectDraw modes must
// show the same pictures without them.
const cMode kResourceModes[] = {
    {"D3D32Window", true, 32, 1},
    {"DD16Window", false, 16, 1},
    {"DD8Full", false, 8, 0},
};

// A picture whose pixel (x, y) tells where it came from: x in the low bits, y above them, never 0
// (colour 0 is the transparent one). At 8 bits a palette index of a colour table whose entries are
// their own numbers.
DWORD Code(int x, int y, int nBits)
{
    // Gives 1 to 250: (0, 0) is 1, (63, 0) is 64 and (5, 2) is 12. Different pixels can share a
    // value, as (3, 0) and (0, 1) both give 4, so the tests compare spots whose values differ.
    if (nBits == 8)
        return static_cast<DWORD>(1 + (x + 3 * y) % 250);
    // The multiplication puts the value into all three colour bytes, so 4 becomes the grey
    // 0x040404. A 16-bit surface drops the low bits, which is why tests compare drawn surfaces
    // with each other and not with this function.
    return 0x00010101u * static_cast<DWORD>(1 + (x + 3 * y) % 250);
}

// Entry i is the grey i, the same table SetUp puts into g_PalBuf, so an 8-bit index means the same
// colour in the file and on the display.
std::vector<RGBQUAD> IdentityColours()
{
    std::vector<RGBQUAD> v(256);
    for (int i = 0; i < 256; ++i)
        v[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    return v;
}

// Opens the display in the mode of the test parameter and starts with a database without usable
// entries. The surface vectors are global, so each test must leave them released and empty.
class StageGraphicsTest : public ::testing::TestWithParam<cMode>
{
protected:
    void SetUp() override
    {
        // Filled before DDInit, so that the display starts with the palette that the test bitmaps
        // use.
        for (int i = 0; i < 256; ++i)
            g_PalBuf[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
        PlatformTest_SetDesktopRefreshRate(60);
        // A DirectDraw window draws at the depth of the desktop, so the desktop has to be set to
        // 16 bits first. Full screen and Direct3D skip this.
        if (!GetParam().m_bDirect3D && GetParam().m_nWindowMode == 1)
            PlatformTest_SetDesktopDepth(GetParam().m_nBpp);
        ASSERT_TRUE(DDInit(GetParam().m_bDirect3D ? 1 : 0, m_Env.Window(), 640, 480, GetParam().m_nBpp, 1,
                           GetParam().m_nWindowMode, 1, 60, 1, g_Surfaces, g_GraphicTable,
                           GRAPHIC_SLOT_COUNT));
        g_Database = cDatabase();
        // Entry 0 of the special bitmaps and of the effects is not loaded, so a size of 1 means
        // none. Sword types count from 0, so their empty list really has size 0.
        g_Database.m_vBmpCharaExc.resize(1);
        g_Database.m_vSwordType.clear();
        g_Database.m_vEffect.resize(1);
    }
    void TearDown() override
    {
        // The surfaces are released while the vectors still hold them; clearing first would lose
        // what has to be released.
        DDReleaseSurfaceArray(g_CharaBmpSurfaces);
        DDReleaseSurfaceArray(g_SwordSurfaces);
        DDReleaseSurfaceArray(g_EffectSurfaces);
        // Covers the numbered slots as well, which the shot sheet test fills itself.
        for (DDSURFACEDATA& sd : g_Surfaces)
            DDReleaseSurface(&sd);
        g_CharaBmpSurfaces.clear();
        g_CharaBmpDescs.clear();
        g_SwordSurfaces.clear();
        g_SwordDescs.clear();
        g_EffectSurfaces.clear();
        g_EffectDescs.clear();
        g_Database = cDatabase();
    }

    bool D3D() const { return GetParam().m_bDirect3D; }
    // Test bitmaps are palette files only in the 8-bit mode. The 16-bit and 32-bit modes both load
    // 24-bit files.
    int Bits() const { return GetParam().m_nBpp == 8 ? 8 : 24; }

    void WritePicture(const std::string& strName, int w, int h)
    {
        // Row by row from the top, so pixel (x, y) is at y * w + x, the same index the tests use
        // on the pixels read back.
        std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels[static_cast<size_t>(y) * w + x] = Code(x, y, Bits());
        WriteFile(strName, BmpBytes(w, h, Bits(), pixels, IdentityColours()));
    }

    // The picture a record draws, copied opaque onto a fresh surface and read back: a shared record
    // draws its source's texture, mirrored at draw time, a cell at a time as the game draws it (16
    // dots, which every mirror cell width here is a multiple of).
    std::vector<DWORD> Drawn(DDSURFACEDATA* lpSD, int w, int h)
    {
        DDSURFACEDATA dst{};
        EXPECT_TRUE(DDCreateSurface(&dst, w, h, 0, 0, DTMEMORYTYPE_VIDEO_RT));
        // Cleared first, so that dots the copy does not reach read as colour 0 and not as leftover
        // memory.
        DDFillSurface(&dst, 0);
        // A picture 128 dots wide takes eight copies, at x = 0, 16 and so on up to 112. The width
        // passed in must be a multiple of 16.
        for (int x = 0; x < w; x += 16)
            DDBlt(&dst, x, 0, 16, h, lpSD, x, 0, 0);
        const std::vector<DWORD> v = ReadPixels(&dst);
        DDReleaseSurface(&dst);
        return v;
    }

    cDrawEnvironment m_Env;
};

// Each test below runs once per mode, three times in all.
INSTANTIATE_TEST_SUITE_P(Modes, StageGraphicsTest, ::testing::ValuesIn(kResourceModes), ModeName);

TEST_P(StageGraphicsTest, SpecialBitmapsGetFourSurfacesEachWithTheirCreationRecordsAndLinks)
{
    WritePicture("sp1.bmp", 64, 32);
    WritePicture("sp2.bmp", 128, 64);
    // Entry 0 is skipped, so three bitmaps remain: one with 32-dot cells, one giant of size 2, and
    // one whose file does not exist.
    g_Database.m_vBmpCharaExc.resize(4);
    g_Database.m_vBmpCharaExc[1].m_strPath = "sp1.bmp";
    g_Database.m_vBmpCharaExc[2].m_strPath = "sp2.bmp";
    g_Database.m_vBmpCharaExc[2].m_nGiant = 1;
    g_Database.m_vBmpCharaExc[2].m_nGiantSize = 2;
    g_Database.m_vBmpCharaExc[3].m_strPath = "none.bmp";

    LoadSpecialBitmaps();
    // Three bitmaps with four surfaces each. The missing file keeps its four places, so the
    // positions of the others do not depend on which files load.
    ASSERT_EQ(g_CharaBmpSurfaces.Count(), 12);
    ASSERT_EQ(g_CharaBmpDescs.Count(), 12);
    // The mirror width is the cell width: 32 dots for a normal bitmap and 2 * 32 = 64 for the
    // giant of size 2.
    const int anMirror[3] = {32, 64, 32};
    for (int n = 1; n <= 3; ++n)
        for (int k = 0; k < 4; ++k)
        {
            // Bitmap n starts at 4 * (n - 1). Within its four, odd k is mirrored and k from 2 on
            // has m_nMemory 1, so n = 2 and k = 3 is index 7, mirrored with a width of 64.
            const DDSURFACEDESC_REC& d = g_CharaBmpDescs[4 * (n - 1) + k];
            const DDSURFACEDATA& sd = g_CharaBmpSurfaces[4 * (n - 1) + k];
            EXPECT_STREQ(d.m_szFileName, g_Database.m_vBmpCharaExc[n].m_strPath.c_str());
            EXPECT_EQ(d.m_bColorKey, 1);
            EXPECT_EQ(d.m_nMemory, k >= 2 ? 1 : 0) << n << " " << k;
            EXPECT_EQ(d.m_nMemoryType, 0);
            EXPECT_EQ(d.m_nMirrorWidth, k % 2 ? anMirror[n - 1] : 0) << n << " " << k;
            EXPECT_EQ(d.m_nMirrorHeight, 0);
            // Under Direct3D the first of the four owns the texture and the other three refer to
            // it. This is also expected of the bitmap whose file is missing.
            EXPECT_EQ(d.m_lpShared != nullptr, D3D() && k > 0) << n << " " << k;
            EXPECT_EQ(sd.m_lpMirrorSD, D3D() && k > 0 ? &g_CharaBmpSurfaces[4 * (n - 1)] : nullptr)
                << n << " " << k;
        }

    // Each 64-dot cell of the large-cell bitmap is flipped in place; the drawing and stretching sets
    // show the same pictures.
    const std::vector<DWORD> plain = Drawn(&g_CharaBmpSurfaces[4], 128, 64);
    const std::vector<DWORD> mirrored = Drawn(&g_CharaBmpSurfaces[5], 128, 64);
    EXPECT_EQ(Drawn(&g_CharaBmpSurfaces[6], 128, 64), plain);
    EXPECT_EQ(Drawn(&g_CharaBmpSurfaces[7], 128, 64), mirrored);
    for (int y : {0, 37})
        for (int x : {0, 5, 63, 64, 100, 127})
        {
            // Mirrors within the cell, not across the picture: x = 5 takes its dot from 58, and x
            // = 100 in the second cell from 64 + 63 - 36 = 91.
            const int xm = (x / 64) * 64 + 63 - x % 64;
            EXPECT_EQ(mirrored[static_cast<size_t>(y) * 128 + x], plain[static_cast<size_t>(y) * 128 + xm])
                << x << "," << y;
        }
    // Without two differing dots the mirror check would also pass on a blank picture.
    EXPECT_NE(plain[0], plain[63]);

    // The missing bitmap is logged once per surface and loading went on.
    int nLines = 0;
    for (const std::string& s : cLogCapture::ErrorLogLines())
        if (s == std::string("専用bmp none.bmp 読み込み失敗！"))
            ++nLines;
    EXPECT_EQ(nLines, 4);
    // The first bitmap, which has a file, still has a picture although the last one failed.
    EXPECT_GT(g_CharaBmpSurfaces[0].m_nWidth, 0);
}

TEST_P(StageGraphicsTest, SwordsFromTypeZeroAndEffectsFromOneWithTheirLinks)
{
    // The two bitmaps differ in width, 32 and 64 dots, so a mix-up of left and right shows in the
    // widths checked below.
    WritePicture("left.bmp", 32, 32);
    WritePicture("right.bmp", 64, 32);
    WritePicture("fx.bmp", 48, 16);
    g_Database.m_vSwordType.resize(2);
    for (cEdSwordType& t : g_Database.m_vSwordType)
    {
        t.m_strLeftBmp = "left.bmp";
        t.m_strRightBmp = "right.bmp";
    }
    g_Database.m_vEffect.resize(3);
    g_Database.m_vEffect[1].m_strPath = "fx.bmp";
    g_Database.m_vEffect[2].m_strPath = "fx.bmp";

    LoadSwordGraphics();
    ASSERT_EQ(g_SwordSurfaces.Count(), 8);
    ASSERT_EQ(g_SwordDescs.Count(), 8);
    for (int t = 0; t < 2; ++t)
    {
        // Type t starts at 4 * t, with type 0 included. Its four are left, right, then left and
        // right again with m_nMemory 1.
        const int b = 4 * t;
        EXPECT_STREQ(g_SwordDescs[b + 0].m_szFileName, "left.bmp");
        EXPECT_STREQ(g_SwordDescs[b + 1].m_szFileName, "right.bmp");
        EXPECT_STREQ(g_SwordDescs[b + 2].m_szFileName, "left.bmp");
        EXPECT_STREQ(g_SwordDescs[b + 3].m_szFileName, "right.bmp");
        EXPECT_EQ(g_SwordDescs[b + 1].m_nMemory, 0);
        EXPECT_EQ(g_SwordDescs[b + 2].m_nMemory, 1);
        EXPECT_EQ(g_SwordDescs[b + 1].m_lpShared, nullptr) << "the right-facing bitmap is its own";
        EXPECT_EQ(g_SwordDescs[b + 3].m_lpShared != nullptr, D3D());
        EXPECT_EQ(g_SwordSurfaces[b + 1].m_lpMirrorSD, nullptr);
        // Unlike the special bitmaps, a sword has two sources: the second left refers to the first
        // left and the second right to the first right.
        EXPECT_EQ(g_SwordSurfaces[b + 2].m_lpMirrorSD, D3D() ? &g_SwordSurfaces[b] : nullptr);
        EXPECT_EQ(g_SwordSurfaces[b + 3].m_lpMirrorSD, D3D() ? &g_SwordSurfaces[b + 1] : nullptr);
        EXPECT_EQ(g_SwordSurfaces[b + 1].m_nWidth, 64);
        EXPECT_EQ(g_SwordSurfaces[b + 3].m_nWidth, 64);
    }
    EXPECT_EQ(Drawn(&g_SwordSurfaces[7], 64, 32), Drawn(&g_SwordSurfaces[1], 64, 32));

    LoadEffectGraphics();
    // Of three entries, entry 0 is skipped and the other two get two surfaces each. Entry n + 1
    // thus owns the surfaces 2 * n and 2 * n + 1.
    ASSERT_EQ(g_EffectSurfaces.Count(), 4);
    for (int n = 0; n < 2; ++n)
    {
        EXPECT_EQ(g_EffectDescs[2 * n].m_nMemory, 0);
        EXPECT_EQ(g_EffectDescs[2 * n + 1].m_nMemory, 1);
        EXPECT_EQ(g_EffectSurfaces[2 * n + 1].m_lpMirrorSD, D3D() ? &g_EffectSurfaces[2 * n] : nullptr);
        EXPECT_EQ(g_EffectSurfaces[2 * n + 1].m_nWidth, 48);
    }
}

TEST_P(StageGraphicsTest, ListsWithoutEntriesGiveEmptyVectorsAndAReloadStartsAfresh)
{
    WritePicture("fx.bmp", 16, 16);
    g_Database.m_vEffect.resize(2);
    g_Database.m_vEffect[1].m_strPath = "fx.bmp";
    LoadEffectGraphics();
    ASSERT_EQ(g_EffectSurfaces.Count(), 2);
    // Loading twice must give the same count of 2, since the loader replaces what it loaded
    // before.
    LoadEffectGraphics();
    EXPECT_EQ(g_EffectSurfaces.Count(), 2) << "released and rebuilt, not appended";
    EXPECT_EQ(g_EffectDescs.Count(), 2);

    // Only entry 0, and a damaged database without even that.
    for (int nEntries : {1, 0})
    {
        // With size 0, counting the entries after entry 0 would give -1, which must end as an
        // empty vector. The effects loaded above must disappear too.
        g_Database.m_vBmpCharaExc.resize(nEntries);
        g_Database.m_vEffect.resize(nEntries);
        g_Database.m_vSwordType.resize(nEntries);
        LoadSpecialBitmaps();
        LoadSwordGraphics();
        LoadEffectGraphics();
        EXPECT_TRUE(g_CharaBmpSurfaces.empty()) << nEntries;
        EXPECT_TRUE(g_CharaBmpDescs.empty()) << nEntries;
        EXPECT_TRUE(g_EffectSurfaces.empty()) << nEntries;
        EXPECT_TRUE(g_EffectDescs.empty()) << nEntries;
        EXPECT_EQ(g_SwordSurfaces.Count(), 4 * nEntries) << "sword type 0 has its four surfaces";
    }
}

TEST_P(StageGraphicsTest, ShotSheetsCentreEachShotCellInA32DotCell)
{
    // 128 by 480 dots hold 8 columns and 30 rows of 16-dot cells. The sheets of 256 by 960 hold
    // the same 8 by 30 cells at 32 dots.
    WritePicture("Shot.bmp", 128, 480);
    ASSERT_EQ(DDCreateSurfaceFromFile(&g_Surfaces[20], "Shot.bmp", 1, GetParam().m_nBpp, 0), 0);
    // The same file as in slot 20, but with each 16-dot cell mirrored. Slot 20 is the source for
    // sheet 63 and slot 21 for sheet 64.
    ASSERT_EQ(
        DDCreateSurfaceFromFile(&g_Surfaces[21], "Shot.bmp", 1, GetParam().m_nBpp, 0, 0, nullptr, 0, 16), 0);
    for (int i : {63, 64})
        ASSERT_TRUE(DDCreateSurface(&g_Surfaces[i], 256, 960, 1, 1));

    // The second round starts from sheets overwritten with a fill colour, so it passes only if
    // BuildShotSheets draws both the cells and the empty frames anew.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        BuildShotSheets();
        const std::vector<DWORD> sheet = Drawn(&g_Surfaces[63], 256, 960);
        const std::vector<DWORD> other = Drawn(&g_Surfaces[64], 256, 960);
        const std::vector<DWORD> shots = Drawn(&g_Surfaces[20], 128, 480);
        const std::vector<DWORD> mirrored = Drawn(&g_Surfaces[21], 128, 480);
        // The top left dot lies in the frame of the first cell, so it shows what an empty dot
        // looks like in this mode.
        const DWORD dwEmpty = sheet[0];
        for (int r : {0, 13, 29})
            for (int c : {0, 5, 7})
                for (int j : {0, 15})
                    for (int i : {0, 9, 15})
                    {
                        const size_t at = static_cast<size_t>(32 * r + 8 + j) * 256 + 32 * c + 8 + i;
                        const size_t from = static_cast<size_t>(16 * r + j) * 128 + 16 * c + i;
                        EXPECT_EQ(sheet[at], shots[from]) << nRound << ": " << c << "," << r;
                        EXPECT_EQ(other[at], mirrored[from]) << nRound << ": " << c << "," << r;
                        // The cell's frame of 8 dots stays empty.
                        EXPECT_EQ(sheet[static_cast<size_t>(32 * r + j / 2) * 256 + 32 * c + i], dwEmpty);
                    }
        // Dot 0 and its mirror image, dot 15, differ in the test picture, so a sheet built from
        // the wrong source would be noticed.
        EXPECT_NE(shots[0], mirrored[0]);
        // The pictures are gone, as after a lost display: composing them again restores them.
        DDFillSurface(&g_Surfaces[63], 7);
        DDFillSurface(&g_Surfaces[64], 7);
    }
}

} // namespace
