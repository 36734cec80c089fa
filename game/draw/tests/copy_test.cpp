// Fills, clipping, copies and the draw list: the clipping rules of both branches as a table, keyed
// and opaque copies in every mode, the locked copy, the fill batch's blending and the runs the draw
// list forms.
#include "support/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

using drawtest::cDrawEnvironment;
using drawtest::cMode;
using drawtest::PixelAt;
using drawtest::SetPixelAt;

// ---- Clipping ---------------------------------------------------------------------------------

struct cClipCase
{
    // Printed with each failed comparison, since the loop checks all rows under one test name.
    const char* m_pszName;
    // Chooses the clipping branch: the loop points lpDTCon at a context for true and leaves it
    // null for false.
    bool m_bD3D;
    int x, y, dw, dh, sx, sy, sw, sh;
    // Expected values after the call. With eResult 0 the eight numbers before it are not compared.
    int ex, ey, edw, edh, esx, esy, esw, esh, eResult;
};

TEST(DrawClip, ClipsBothRectanglesAsEachBranchDoes)
{
    // Cutting a stretched copy scales the cut to the other rectangle. In "stretch left edge" 32 of
    // 64 destination pixels lie left of 0, so half of the 32 source pixels go too: sx 16, sw 16.
    // In "stretch right edge" 80 + 64 passes 100 by 44, leaving 20 pixels, which need 20 * 32 / 64
    // = 10 source pixels. In "stretch cut" the source runs from 48 to 80 on a 64-wide surface, so
    // 16 columns remain and the destination shrinks from 64 to 32.
    const cClipCase cases[] = {
        {"left edge", false, -10, 0, 32, 32, 0, 0, 32, 32, 0, 0, 22, 32, 10, 0, 22, 32, 1},
        {"right edge", true, 90, 0, 32, 32, 0, 0, 32, 32, 90, 0, 10, 32, 0, 0, 10, 32, 1},
        {"bottom edge", false, 0, 80, 32, 32, 0, 0, 32, 32, 0, 80, 32, 20, 0, 0, 32, 20, 1},
        // A negative source start is raised and the destination moves with it.
        {"negative source", true, 10, 10, 32, 32, -5, -3, 32, 32, 15, 13, 27, 29, 0, 0, 27, 29, 1},
        {"source end", false, 0, 0, 32, 32, 50, 0, 32, 32, 0, 0, 14, 32, 50, 0, 14, 32, 1},
        {"outside", false, 100, 0, 32, 32, 0, 0, 32, 32, 100, 0, 0, 32, 0, 0, 0, 32, 0},
        {"empty", true, 0, 0, 0, 32, 0, 0, 0, 32, 0, 0, 0, 32, 0, 0, 0, 32, 0},
        {"stretch cut", true, 0, 0, 64, 64, 48, 0, 32, 32, 0, 0, 32, 64, 48, 0, 16, 32, 1},
        {"stretch mirrored", true, 0, 0, 64, 64, 32, 0, -32, 32, 0, 0, 64, 64, 32, 0, -32, 32, 1},
        {"stretch left edge", false, -32, 0, 64, 64, 0, 0, 32, 32, 0, 0, 32, 64, 16, 0, 16, 32, 1},
        {"stretch right edge", false, 80, 0, 64, 64, 0, 0, 32, 32, 80, 0, 20, 64, 0, 0, 10, 32, 1},
        {"stretch wholly left", false, -70, 0, 64, 64, 0, 0, 32, 32, 0, 0, 0, 64, 0, 0, 32, 32, 0},
    };
    // Only the sizes are filled in, and the table's numbers depend on them: a 100 x 100
    // destination and a 64 x 64 source. Neither has pixels.
    DDSURFACEDATA dst{};
    dst.m_nWidth = dst.m_nHeight = 100;
    DDSURFACEDATA src{};
    src.m_nWidth = src.m_nHeight = 64;
    DTCONTEXT context;
    for (const cClipCase& c : cases)
    {
        lpDTCon = c.m_bD3D ? &context : nullptr;
        // DDClipBlt writes the clipped rectangles back through its pointers, so it gets copies and
        // the table row stays constant.
        int x = c.x, y = c.y, dw = c.dw, dh = c.dh, sx = c.sx, sy = c.sy, sw = c.sw, sh = c.sh;
        const int nResult = DDClipBlt(&dst, &x, &y, &dw, &dh, &src, &sx, &sy, &sw, &sh);
        // Put back before any check, so the global never keeps pointing at this local context once
        // the test has returned.
        lpDTCon = nullptr;
        EXPECT_EQ(nResult, c.eResult) << c.m_pszName;
        // Zero means nothing is left to draw, and then only the result counts.
        if (!nResult)
            continue;
        EXPECT_EQ(x, c.ex) << c.m_pszName;
        EXPECT_EQ(y, c.ey) << c.m_pszName;
        EXPECT_EQ(dw, c.edw) << c.m_pszName;
        EXPECT_EQ(dh, c.edh) << c.m_pszName;
        EXPECT_EQ(sx, c.esx) << c.m_pszName;
        EXPECT_EQ(sy, c.esy) << c.m_pszName;
        EXPECT_EQ(sw, c.esw) << c.m_pszName;
        EXPECT_EQ(sh, c.esh) << c.m_pszName;
    }
}

// ---- Copies in every mode ----------------------------------------------------------------------

class cCopyTest : public ::testing::TestWithParam<cMode>
{
protected:
    void SetUp() override
    {
        // Start has to come first: lpDTCon, which picks the key and the test colours below,
        // depends on the mode it starts.
        ASSERT_EQ(1, m_Env.Start(GetParam()));
        const int nBpp = GetParam().m_nBpp;
        if (!lpDTCon)
        {
            if (nBpp == 8)
                g_DDConfig.m_dwColorKey = 0;
            else if (nBpp == 16)
                g_DDConfig.m_dwColorKey = 0xF81F; // the 16-bit form of the call only notes itself in a box
            else
                DDSetTransmit(255, 0, 255);
        }
        // Under Direct3D a transparent pixel is plain 0, with no alpha. Under DirectDraw it is the
        // colour key set above.
        m_dwKey = lpDTCon ? 0 : g_DDConfig.m_dwColorKey;
        // Green in each true-colour format, palette number 5 in 8 bits. With Direct3D the alpha
        // must be set as well: 0x83E0 is the alpha bit 0x8000 plus five green bits 0x03E0, while
        // 0x07E0 is six green bits without alpha. Each value differs from the key of its mode.
        m_dwOpaque = lpDTCon ? (nBpp == 32 ? 0xFF00FF00u : 0x83E0u)
                             : (nBpp == 8    ? 5u
                                : nBpp == 16 ? 0x07E0u
                                             : 0xFF00u);
    }
    // Runs before m_Env is destroyed, so the surfaces go while the draw layer still exists. A test
    // may have created only one of the two; the other is then still a zeroed record.
    void TearDown() override
    {
        DDReleaseSurface(&m_Src);
        DDReleaseSurface(&m_Dst);
    }

    // A 32 x 32 source: columns 0 to 15 the transparent value, 16 to 31 opaque; column c of row 0
    // marks itself in the opaque half where the format allows.
    void MakeSource(int bColorKey)
    {
        ASSERT_TRUE(DDCreateSurface(&m_Src, 32, 32, bColorKey, 0));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                SetPixelAt(&m_Src, x, y, x < 16 ? m_dwKey : m_dwOpaque);
    }

    cDrawEnvironment m_Env;
    DDSURFACEDATA m_Src{};
    DDSURFACEDATA m_Dst{};
    DWORD m_dwKey = 0;
    DWORD m_dwOpaque = 0;
};

// The copy lands at 4, 4, so destination column 10 shows source column 6, which is transparent,
// and column 30 shows source column 26, which is opaque. Column 36 is the first one past the copy.
TEST_P(cCopyTest, AKeyedCopySkipsTheTransparentPixels)
{
    MakeSource(1);
    ASSERT_TRUE(DDCreateSurface(&m_Dst, 40, 40, 0, 0));
    DDFillRect(&m_Dst, 0, 0, 40, 40, 9);
    // The background is read back because palette number 9 becomes a different pixel value in each
    // format.
    const DWORD dwBack = PixelAt(&m_Dst, 0, 0);
    DDBlt(&m_Dst, 4, 4, 32, 32, &m_Src, 0, 0, 1);
    EXPECT_EQ(PixelAt(&m_Dst, 10, 10), dwBack) << "a transparent pixel";
    const DWORD dwCopied = PixelAt(&m_Dst, 30, 10);
    EXPECT_NE(dwCopied, dwBack);
    // The exact value is not compared for 16-bit Direct3D, where it is enough that the pixel
    // changed. In the other Direct3D modes the mask leaves the alpha byte out.
    if (GetParam().m_nBpp != 16 || !lpDTCon)
    {
        EXPECT_EQ(dwCopied & (lpDTCon ? 0x00FFFFFF : 0xFFFFFFFF),
                  m_dwOpaque & (lpDTCon ? 0x00FFFFFF : 0xFFFFFFFF));
    }
    EXPECT_EQ(PixelAt(&m_Dst, 36, 10), dwBack) << "past the copy";
}

// Ten columns are cut on the left, so source columns 10 to 31 land at 0 to 21.
TEST_P(cCopyTest, ACopyAtANegativeXStartsInsideTheSource)
{
    ASSERT_TRUE(DDCreateSurface(&m_Src, 32, 4, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&m_Dst, 40, 4, 0, 0));
    DDFillRect(&m_Dst, 0, 0, 40, 4, 3);
    const DWORD dwBack = PixelAt(&m_Dst, 0, 0);
    // Same palette number as the destination, so that only the marked column can show up as a
    // difference.
    DDFillRect(&m_Src, 0, 0, 32, 4, 3);
    DDFillRect(&m_Src, 10, 0, 1, 4, 200); // column 10 marked
    DDBlt(&m_Dst, -10, 0, 32, 4, &m_Src, 0, 0, 0);
    EXPECT_NE(PixelAt(&m_Dst, 0, 1), dwBack) << "source column 10 lands at 0";
    EXPECT_EQ(PixelAt(&m_Dst, 1, 1), dwBack);
    EXPECT_EQ(PixelAt(&m_Dst, 25, 1), dwBack) << "nothing beyond column 21";
}

TEST_P(cCopyTest, FillsWithPaletteNumbers)
{
    ASSERT_TRUE(DDCreateSurface(&m_Dst, 16, 16, 1, 0));
    DDFillRect(&m_Dst, 0, 0, 16, 16, 40);
    const DWORD dwForty = PixelAt(&m_Dst, 2, 2);
    // 256 is one past the last palette number. The call logs the error and still fills, with
    // colour 0.
    DDFillRect(&m_Dst, 0, 0, 16, 16, 256);
    EXPECT_TRUE(
        drawtest::Contains(cLogCapture::ErrorLogLines(), "PalNumToRGB(DWORD dwPalNum) Err dwPalNum = 256"));
    const DWORD dwZero = PixelAt(&m_Dst, 2, 2);
    EXPECT_EQ(dwZero, 0u) << "colour 0 (on a keyed texture a clear to transparent)";
    EXPECT_NE(dwForty, dwZero);
    // A rectangle from left of the surface: DirectDraw cuts it, Direct3D moves it to 0 keeping its width.
    DDFillRect(&m_Dst, -4, 0, 8, 16, 40);
    // Columns -4 to 3 were asked for. DirectDraw keeps 0 to 3, Direct3D fills 0 to 7, so column 3
    // is filled on both, column 5 tells the branches apart and column 9 stays as it was on both.
    EXPECT_EQ(PixelAt(&m_Dst, 3, 3), dwForty);
    EXPECT_EQ(PixelAt(&m_Dst, 5, 3), lpDTCon ? dwForty : dwZero);
    EXPECT_EQ(PixelAt(&m_Dst, 9, 3), dwZero);
}

INSTANTIATE_TEST_SUITE_P(Modes, cCopyTest, ::testing::ValuesIn(drawtest::kModes), drawtest::ModeName);

// ---- Direct3D only -------------------------------------------------------------------------------

class cQuadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, m_Env.Start(cMode{"", true, 32, 1}));
        // Magenta is the colour the opaque copy test expects to see on the back buffer.
        DDSetTransmit(255, 0, 255);
    }
    void TearDown() override
    {
        DDReleaseSurface(&m_Src);
        DDReleaseSurface(&m_Dst);
    }
    cDrawEnvironment m_Env;
    DDSURFACEDATA m_Src{};
    DDSURFACEDATA m_Dst{};
};

// With the last argument of DDBlt at 0 the transparent half is written too, and what it leaves
// depends on the target: a texture can hold the zero alpha, the back buffer gets the key colour.
TEST_F(cQuadTest, AnOpaqueCopyOfAKeyedSourceShowsTheClearColour)
{
    ASSERT_TRUE(DDCreateSurface(&m_Src, 8, 8, 1, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixelAt(&m_Src, x, y, x < 4 ? 0x00000000u : 0xFF112233u);
    ASSERT_TRUE(DDCreateSurface(&m_Dst, 8, 8, 0, 0));
    DDFillRectColor(&m_Dst, 0, 0, 8, 8, 0xFF445566u);
    DDBlt(&m_Dst, 0, 0, 8, 8, &m_Src, 0, 0, 0);
    EXPECT_EQ(PixelAt(&m_Dst, 1, 1), 0x00000000u) << "onto a texture: fully transparent";
    EXPECT_EQ(PixelAt(&m_Dst, 6, 1), 0xFF112233u);
    // Filled 16 wide although the copy covers 8, so that column 10 shows the copy stops at its
    // edge.
    DDFillRectColor(&g_BackBufferSD, 0, 0, 16, 16, 0xFF445566u);
    DDBlt(&g_BackBufferSD, 0, 0, 8, 8, &m_Src, 0, 0, 0);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 1, 1) & 0xFFFFFF, 0xFF00FFu) << "onto the back buffer: the key colour";
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 6, 1) & 0xFFFFFF, 0x112233u);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 10, 1) & 0xFFFFFF, 0x445566u);
}

TEST_F(cQuadTest, TheLockedCopyMirrorsAndKeepsTheSixteenBitRule)
{
    ASSERT_TRUE(DDCreateSurface(&m_Src, 8, 1, 0, 0));
    // Each pixel carries its own column in the blue byte, so the result shows which column was
    // read.
    for (int x = 0; x < 8; ++x)
        SetPixelAt(&m_Src, x, 0, 0xFF000000u | static_cast<DWORD>(x));
    ASSERT_TRUE(DDCreateSurface(&m_Dst, 8, 1, 0, 1, DTMEMORYTYPE_SYSTEM));
    // Guards the setup: the test is about a destination that is not a render target.
    ASSERT_EQ(m_Dst.m_lpDT->m_bRenderTarget, 0);
    // Starting at 8 with width -8 reads the columns from 7 down to 0, so destination column x
    // receives 7 - x.
    DDBltStretch(&m_Dst, 0, 0, 8, 1, &m_Src, 8, 0, -8, 1, 0);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(PixelAt(&m_Dst, x, 0), 0xFF000000u | static_cast<DWORD>(7 - x)) << x;
}

// A pixel is skipped only when bits 15 and 13 are both clear. 0x2000 has bit 13 and 0x8001 has bit
// 15, so both are copied; 0x4001 has neither and leaves the destination alone.
TEST(DrawLockedCopy, SixteenBitTransparencyNeedsBothBitsClear)
{
    // The fixture above starts in 32 bits, so this test starts its own 16-bit layer and must
    // release its surfaces itself before env goes out of scope.
    cDrawEnvironment env;
    ASSERT_EQ(1, env.Start(cMode{"", true, 16, 1}));
    DDSURFACEDATA src{}, dst{};
    ASSERT_TRUE(DDCreateSurface(&src, 3, 1, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&dst, 3, 1, 0, 1, DTMEMORYTYPE_SYSTEM));
    SetPixelAt(&src, 0, 0, 0x2000); // alpha bit clear, bit 13 set: opaque here
    SetPixelAt(&src, 1, 0, 0x4001); // both clear: transparent
    SetPixelAt(&src, 2, 0, 0x8001);
    // A background unlike any of the three source pixels, so a skipped pixel can be told from a
    // copied one.
    for (int x = 0; x < 3; ++x)
        SetPixelAt(&dst, x, 0, 0x1111);
    DDBlt(&dst, 0, 0, 3, 1, &src, 0, 0, 1);
    EXPECT_EQ(PixelAt(&dst, 0, 0), 0x2000u);
    EXPECT_EQ(PixelAt(&dst, 1, 0), 0x1111u);
    EXPECT_EQ(PixelAt(&dst, 2, 0), 0x8001u);
    DDReleaseSurface(&src);
    DDReleaseSurface(&dst);
}

// Alpha 0x80 is about one half: the first fill takes red from 0 to about 128, the second moves it
// half of the remaining 127, to about 192 or 0xC0. A batch that lost one entry would stop near
// 0x80, one that ignored alpha would give 0xFF.
TEST_F(cQuadTest, TheFillBatchBlendsByEachEntrysAlpha)
{
    ASSERT_TRUE(DDCreateSurface(&m_Dst, 8, 8, 0, 0));
    DDFillRectColor(&m_Dst, 0, 0, 8, 8, 0xFF000000u);
    DDBeginFillBatch();
    DDFillRectColor(&m_Dst, 0, 0, 4, 8, 0x80FF0000u);
    DDFillRectColor(&m_Dst, 0, 0, 4, 8, 0x80FF0000u);
    EXPECT_EQ(PixelAt(&m_Dst, 1, 1) & 0xFFFFFF, 0u) << "nothing drawn before the batch ends";
    DDEndFillBatch();
    const int nRed = static_cast<int>((PixelAt(&m_Dst, 1, 1) >> 16) & 0xFF);
    EXPECT_NEAR(nRed, 0xC0, 2) << "two half-way mixes toward red";
    EXPECT_EQ(PixelAt(&m_Dst, 6, 1) & 0xFFFFFF, 0u);
}

TEST_F(cQuadTest, TheVirtualBackBufferTakesTheScreenUntilItIsSwitchedOff)
{
    DDFillRectColor(&g_BackBufferSD, 0, 0, 8, 8, 0xFF000010u);
    DDSetVirtualBack(1);
    // The rest target is g_BackBufferSD while the virtual back buffer is on and g_VirBackBufferSD
    // after it is switched off.
    EXPECT_EQ(lpDTCon->m_lpRestTarget, &g_BackBufferSD);
    DDFillRectColor(&g_BackBufferSD, 0, 0, 8, 8, 0xFF000020u);
    EXPECT_EQ(PixelAt(&g_VirBackBufferSD, 1, 1), 0xFF000020u) << "drawn into the virtual back buffer";
    // Clearing the field directly skips the copy that DDSetVirtualBack(0) makes, so the real back
    // buffer still shows the 0x10 drawn before switching on. The field is set again below so that
    // the call finds the virtual buffer on.
    lpDTCon->m_bVirtualBack = 0; // look at the real back buffer without the copy
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 1, 1) & 0xFFFFFF, 0x10u);
    lpDTCon->m_bVirtualBack = 1;
    DDSetVirtualBack(0);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 1, 1) & 0xFFFFFF, 0x20u) << "copied once on switching off";
    EXPECT_EQ(lpDTCon->m_lpRestTarget, &g_VirBackBufferSD);
}

// The cell is kept and only its direction turns: asking for column 8 with cells 8 wide reads
// columns 15 down to 8, so destination column x receives 15 - x.
TEST_F(cQuadTest, AMirroredRecordDrawsItsMirrorsCellFromTheFarEdge)
{
    ASSERT_TRUE(DDCreateSurface(&m_Src, 16, 1, 0, 0));
    for (int x = 0; x < 16; ++x)
        SetPixelAt(&m_Src, x, 0, 0xFF000000u | static_cast<DWORD>(x));
    DDSURFACEDATA mirrored{};
    ASSERT_TRUE(DDCreateSurface(&mirrored, 16, 1, 0, 0, 0, &m_Src));
    mirrored.m_lpMirrorSD = &m_Src;
    mirrored.m_nMirrorWidth = 8;
    ASSERT_TRUE(DDCreateSurface(&m_Dst, 8, 1, 0, 0));
    DDBlt(&m_Dst, 0, 0, 8, 1, &mirrored, 8, 0, 0); // the second cell
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(PixelAt(&m_Dst, x, 0), 0xFF000000u | static_cast<DWORD>(15 - x)) << x;
    // A local record, which TearDown does not know. It was created from m_Src and is released
    // before it.
    DDReleaseSurface(&mirrored);
}

// One 8 x 8 quad at column x of the back buffer. Fields are filled by position, so this list must
// follow the order of DDDRAWENTRY. All but key, source and x are the same in each entry, so a run
// can break only on what a test varies.
DDDRAWENTRY Entry(int nKey, DDSURFACEDATA* lpSrc, int x)
{
    return DDDRAWENTRY{nKey, &g_BackBufferSD, lpSrc, x, 0, 8, 8, 0, 0, 8, 8, 1, 0xFFFFFFFF, 4, 2, 0};
}

TEST(DrawList, RunsFormWhereAComparedFieldChanges)
{
    // Zeroed records are enough: a and b differ only in their addresses, and that already
    // separates runs.
    DDSURFACEDATA a{}, b{};
    std::vector<DDDRAWENTRY> entries = {Entry(0, &a, 0), Entry(1, &a, 8), Entry(2, &b, 16), Entry(3, &a, 24)};
    entries[1].m_dwDiffuse = 0x80FFFFFF;
    auto runs = DDFormRuns(entries, 0);
    ASSERT_EQ(runs.size(), 4u) << "submission order; the diffuse breaks a run of one texture";
    // Without the changed diffuse the first two entries join. The last one uses a again but stays
    // apart, because b lies between them and mode 0 does not reorder.
    entries = {Entry(0, &a, 0), Entry(1, &a, 8), Entry(2, &b, 16), Entry(3, &a, 24)};
    runs = DDFormRuns(entries, 0);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].m_nCount, 2);
    // Sort mode 1 with b registered first (key base 100000): b's quads after all others.
    entries = {Entry(0, &a, 0), Entry(100001, &b, 8), Entry(2, &a, 16), Entry(100003, &b, 24),
               Entry(4, &a, 32)};
    // Mode 1 sorts the entries in place by key: 0, 2, 4, 100001, 100003. The x positions therefore
    // become 0, 16, 32, 8, 24, giving one run of three and one of two.
    runs = DDFormRuns(entries, 1);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].m_nCount, 3);
    EXPECT_EQ(entries[0].m_dx, 0);
    EXPECT_EQ(entries[2].m_dx, 32);
    EXPECT_EQ(entries[3].m_dx, 8);
    EXPECT_EQ(entries[4].m_dx, 24);
}

// A key is the source's registration number times 100000 plus the entry's place in the queue.
// m_Src registers first and is queued at place 1, giving 100001; m_Dst registers second and sits
// at place 2, giving 200002. An unregistered source has base 0.
TEST_F(cQuadTest, RegisteredSourcesGroupAndOutsideBatchingNothingRegisters)
{
    ASSERT_TRUE(DDCreateSurface(&m_Src, 8, 8, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&m_Dst, 8, 8, 0, 0));
    DDRegisterBatchSource(&m_Src); // before batching: ignored
    DDSetBatchMode(1);
    DDBlt(&g_BackBufferSD, 0, 0, 8, 8, &m_Src, 0, 0, 1);
    ASSERT_EQ(DDQueuedEntries().size(), 1u);
    EXPECT_EQ(DDQueuedEntries()[0].m_nKey, 0);
    DDRegisterBatchSource(&m_Src);
    DDRegisterBatchSource(&m_Dst);
    DDRegisterBatchSource(&m_Src); // already in: ignored
    DDBlt(&g_BackBufferSD, 0, 0, 8, 8, &m_Src, 0, 0, 1);
    DDBlt(&g_BackBufferSD, 0, 0, 8, 8, &m_Dst, 0, 0, 1);
    DDBlt(&g_BackBufferSD, 700, 0, 8, 8, &m_Dst, 0, 0, 1); // clipped to nothing: not queued
    ASSERT_EQ(DDQueuedEntries().size(), 3u);
    EXPECT_EQ(DDQueuedEntries()[1].m_nKey, 100001);
    EXPECT_EQ(DDQueuedEntries()[2].m_nKey, 200002);
    DDFlushDrawList();
    EXPECT_TRUE(DDQueuedEntries().empty());
    DDSetBatchMode(0);
    DDRegisterBatchSource(&m_Src); // sort mode 0: ignored
    DDBlt(&g_BackBufferSD, 0, 0, 8, 8, &m_Src, 0, 0, 1);
    // Key 0 also shows that the registration made under mode 1 no longer counts; otherwise it
    // would be 100000.
    EXPECT_EQ(DDQueuedEntries()[0].m_nKey, 0);
    // Empties the queue while m_Src still exists, since a queued entry points at its source and
    // TearDown releases it.
    DDFlushDrawList();
}

TEST_F(cQuadTest, ARunIsDrawnOnceWhenTheRestTargetCannotBeSetAgain)
{
    ASSERT_TRUE(DDCreateSurface(&m_Src, 8, 8, 0, 0));
    DDFillRectColor(&m_Src, 0, 0, 8, 8, 0xFFFFFFFFu);
    ASSERT_TRUE(DDCreateSurface(&m_Dst, 24, 8, 0, 0));
    DDFillRectColor(&m_Dst, 0, 0, 24, 8, 0xFF000000u);
    DDSetBatchMode(0);
    // Half-transparent quads make a repeated draw visible: white over black gives about 0x80 once
    // and about 0xC0 twice.
    DDSetDrawStateA(0x80FFFFFF);
    for (int i = 0; i < 3; ++i)
        DDBlt(&m_Dst, 8 * i, 0, 8, 8, &m_Src, 0, 0, 0);
    DDResetDrawStateA();
    // The run's own target is set, then setting the rest target fails.
    PlatformTest_FailCalls(PLATFORMTEST_D3D_SETRENDERTARGET, 1, 1);
    DDFlushDrawList();
    const DWORD first = PixelAt(&m_Dst, 2, 2);
    // Without this check three undrawn quads would be equal too, and the comparisons below would
    // pass.
    EXPECT_NE(first & 0xFFFFFF, 0u);
    EXPECT_EQ(PixelAt(&m_Dst, 10, 2), first) << "the second quad was drawn once";
    EXPECT_EQ(PixelAt(&m_Dst, 18, 2), first) << "the third quad was drawn once";
}

// The failures of a flush, as a table: a run of three quads of one source, then a run of one quad of
// another. A vertex buffer that cannot be made loses the run's first quad (its second entry starts a
// new run); one that cannot be locked loses the whole run; the runs after are drawn either way.
TEST_F(cQuadTest, AFailedRunIsSkippedAsItsFailureSaysAndTheNextRunsAreDrawn)
{
    struct cCase
    {
        // PLATFORMTEST_CALL_KINDS marks the row in which no call is made to fail.
        ePlatformTestCall m_eCall;
        // Indexed by quad from left to right: 0 to 2 come from m_Src, 3 from the other source.
        bool m_bDrawn[4];
        // Text expected among the report lines; null skips that check.
        const char* m_pszReport;
    };
    const cCase cases[] = {
        {PLATFORMTEST_D3D_CREATEVERTEXBUFFER, {false, true, true, true}, "CreateVertexBuffer Err"},
        {PLATFORMTEST_D3D_BUFFER_LOCK, {false, false, false, true}, nullptr},
        {PLATFORMTEST_CALL_KINDS, {true, true, true, true}, nullptr}, // nothing fails
    };
    DDSURFACEDATA other{};
    ASSERT_TRUE(DDCreateSurface(&m_Src, 8, 8, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&other, 8, 8, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&m_Dst, 32, 8, 0, 0));
    DDFillRectColor(&m_Src, 0, 0, 8, 8, 0xFFFFFFFFu);
    DDFillRectColor(&other, 0, 0, 8, 8, 0xFFFF0000u);
    for (const cCase& c : cases)
    {
        // Back to black for each case, or quads drawn by the case before would count as drawn in
        // this one.
        DDFillRectColor(&m_Dst, 0, 0, 32, 8, 0xFF000000u);
        DDSetBatchMode(0);
        for (int i = 0; i < 3; ++i)
            DDBlt(&m_Dst, 8 * i, 0, 8, 8, &m_Src, 0, 0, 1);
        DDBlt(&m_Dst, 24, 0, 8, 8, &other, 0, 0, 1);
        // Armed only after the copies are queued, so that the failure hits the flush and not the
        // setup.
        if (c.m_eCall != PLATFORMTEST_CALL_KINDS)
            PlatformTest_FailCalls(c.m_eCall, 0, 1);
        DDFlushDrawList();
        // A count of 0 withdraws the failure, so one left unused cannot spill into the next case.
        if (c.m_eCall != PLATFORMTEST_CALL_KINDS)
            PlatformTest_FailCalls(c.m_eCall, 0, 0);
        for (int i = 0; i < 4; ++i)
        {
            const DWORD dwDrawn = i < 3 ? 0xFFFFFFFFu : 0xFFFF0000u;
            // Column 8 * i + 3 lies well inside quad i, away from its edges.
            EXPECT_EQ(PixelAt(&m_Dst, 8 * i + 3, 3), c.m_bDrawn[i] ? dwDrawn : 0xFF000000u)
                << "failing call " << c.m_eCall << ", quad " << i;
        }
        if (c.m_pszReport)
        {
            EXPECT_TRUE(drawtest::Contains(cLogCapture::ReportLines(), c.m_pszReport));
        }
        // The queue is emptied even when a run was lost; entries left over would be drawn again in
        // the next case.
        EXPECT_TRUE(DDQueuedEntries().empty());
    }
    DDReleaseSurface(&other);
}

} // namespace
