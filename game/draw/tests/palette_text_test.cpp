// Palettes and pixels: the palette bitmap per branch, the swatch, the transparent colour, the bitmap
// copy with its cells and key protection, the palette index maps, palette colours, circles,
// rotation, sheet text and the full-screen message box.
#include "support/draw_fixture.h"

#include "common/message_box.h"
#include "testsupport/dlg_support.h"

#include <gtest/gtest.h>

namespace
{

using drawtest::cDrawEnvironment;
using drawtest::cMode;
using drawtest::PixelAt;

// RGBQUAD lists blue first, so entry i has blue i, green 255 - i and red i ^ 0x55. Three different
// formulas make a swapped channel or a neighbouring entry show up in the tests.
std::vector<RGBQUAD> Ramp()
{
    std::vector<RGBQUAD> colors(256);
    for (int i = 0; i < 256; ++i)
        colors[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i ^ 0x55), 0};
    return colors;
}

TEST(DrawPalette, ThePaletteBitmapFillsTheBufferPerBranch)
{
    // The 384 pixels count upwards and wrap at 256, so row 8 begins with index 128. An entry read
    // from the swatch therefore differs from the same entry of the colour table, and the tests can
    // tell which source won.
    std::vector<DWORD> indices(16 * 24);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = static_cast<DWORD>(i % 256);
    const std::string bmp = drawtest::BmpBytes(16, 24, 8, indices, Ramp());
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(cMode{"", true, 32, 1}));
        drawtest::WriteFile("Palette.bmp", bmp);
        PALETTEENTRY pal[256] = {};
        ASSERT_EQ(DDLoadPaletteFromFile(pal, "Palette.bmp", 0), 1);
        // The table first (flags 255), then the swatch of the picture: entry i from pixel
        // (i % 16, 8 + i / 16), which holds index 128 + i here.
        EXPECT_EQ(pal[3].peRed, 131 ^ 0x55);
        EXPECT_EQ(pal[3].peBlue, 131);
        EXPECT_EQ(pal[3].peGreen, 124);
        EXPECT_EQ(pal[3].peFlags, 255);
        EXPECT_EQ(pal[200].peBlue, 72);
        EXPECT_EQ(DDLoadPaletteFromFile(pal, "absent.bmp", 0), 0);
    }
    {
        cDrawEnvironment env;
        // An 8-bit full-screen display takes the colour table itself and not the swatch: red of
        // entry 100 is 100 ^ 0x55 = 49, where the swatch's index 228 would give 177.
        ASSERT_EQ(1, env.Start(cMode{"", false, 8, 0}));
        drawtest::WriteFile("Palette.bmp", bmp);
        PALETTEENTRY pal[256] = {};
        ASSERT_EQ(DDLoadPaletteFromFile(pal, "Palette.bmp", 0), 1);
        EXPECT_EQ(pal[5].peFlags, PC_EXPLICIT);
        EXPECT_EQ(pal[100].peFlags, PC_RESERVED);
        EXPECT_EQ(pal[250].peFlags, PC_EXPLICIT);
        PALETTEENTRY shown[256];
        ASSERT_EQ(DD_OK, lpDDPalette->GetEntries(0, 0, 256, shown));
        EXPECT_EQ(shown[100].peRed, 100 ^ 0x55) << "the display palette took it";
    }
}

TEST(DrawPalette, TheSwatchAtSixteenAndThirtyTwoBits)
{
    // Swatch entry i at (i % 16, 8 + i / 16); rows 0 to 7 carry other pixels.
    std::vector<DWORD> pixels(16 * 24, 0x010203);
    // Red counts up while blue counts down and green stays at 0xF8, so entry 17, at (1, 9), is
    // expected as 17, 0xF8 and 238.
    for (int i = 0; i < 256; ++i)
        pixels[static_cast<size_t>(8 + i / 16) * 16 + i % 16] =
            static_cast<DWORD>(i) << 16 | 0x00F800 | (255 - i);
    const std::string bmp = drawtest::BmpBytes(16, 24, 24, pixels);
    for (const cMode& mode :
         {cMode{"", true, 32, 1}, cMode{"", false, 32, 0}, cMode{"", true, 16, 1}, cMode{"", false, 16, 0}})
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(mode));
        drawtest::WriteFile("Palette.bmp", bmp);
        PALETTEENTRY pal[256] = {};
        ASSERT_EQ(DDLoadPaletteFromFile(pal, "Palette.bmp", 0), 1);
        if (mode.m_nBpp == 32)
        {
            EXPECT_EQ(pal[17].peRed, 17);
            EXPECT_EQ(pal[17].peGreen, 0xF8);
            EXPECT_EQ(pal[17].peBlue, 238);
        }
        else if (mode.m_bDirect3D)
        {
            // Red 255 is stored as 31 in five bits. The top bits are repeated below to fill the
            // byte, 248 | 7 = 255, instead of stopping at 248.
            EXPECT_EQ(pal[255].peRed, (255 & ~7) | (255 >> 5)) << "scaled back from five bits";
        }
        else
        {
            EXPECT_EQ(pal[255].peRed, 31) << "DirectDraw keeps the raw channel";
            EXPECT_NEAR(pal[255].peGreen, 62, 1);
        }
    }
}

TEST(DrawPalette, TransmitByColourAndByFile)
{
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(cMode{"", true, 32, 1}));
        // The back buffer's transparent value is opaque ARGB magenta, while textures mark
        // transparency with a pixel of 0.
        DDSetTransmit(255, 0, 255);
        EXPECT_EQ(lpDTCon->m_dwClearBack, 0xFFFF00FFu);
        EXPECT_EQ(lpDTCon->m_dwClearTexture, 0u);
        // Only the first of the four pixels is green, so the result shows that the colour is taken
        // from the top left pixel.
        drawtest::WriteFile("t.bmp", drawtest::BmpBytes(2, 2, 24, {0x00FF00, 0, 0, 0}));
        EXPECT_EQ(DDSetTransmit("t.bmp"), 1);
        EXPECT_EQ(lpDTCon->m_dwClearBack, 0xFF00FF00u);
        EXPECT_EQ(DDSetTransmit("absent.bmp"), 0);
    }
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(cMode{"", true, 16, 1}));
        // At 16 bits the caller passes channels of five bits, 0 to 31. With the alpha bit on top
        // the value is 0xFC1F.
        DDSetTransmit(31, 0, 31);
        EXPECT_EQ(lpDTCon->m_wTransmitBack_16, 0x8000 | 31 << 10 | 31);
    }
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(cMode{"", false, 32, 0}));
        DDSetTransmit(1, 2, 3);
        EXPECT_EQ(g_DDConfig.m_dwColorKey, 0x010203u);
        EXPECT_EQ(lpDDCon->m_rgbTransmit.rgbtRed, 1);
    }
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(cMode{"", false, 16, 0}));
        drawtest::WriteFile("black.bmp", drawtest::BmpBytes(2, 2, 24, {0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}));
        g_DDConfig.m_dwColorKey = 0;
        EXPECT_EQ(DDSetTransmit("black.bmp"), 1);
        EXPECT_EQ(g_DDConfig.m_dwColorKey, 0u);
        {
            // The script answers the modal debug box: its last step ends the dialog, without which
            // DDSetTransmit would go on waiting. The braces keep the script alive for this one
            // call.
            cScript script({[] {}, [] { EndDialog(GetActiveWindow(), IDOK); }});
            DDSetTransmit(255, 0, 255); // notes itself in a debug box while the error log is on
        }
        // Full red and full blue in R5G6B5 are 31 << 11 | 31 = 0xF81F; this call took 8-bit
        // channels, unlike the Direct3D one at 16 bits.
        EXPECT_EQ(g_DDConfig.m_dwColorKey, 0xF81Fu);
    }
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(cMode{"", false, 8, 0}));
        // At 8 bits the key is a palette index, so the file's first pixel gives 7 and not the
        // colour behind it.
        drawtest::WriteFile("p.bmp", drawtest::BmpBytes(2, 2, 8, {7, 1, 1, 1}, Ramp()));
        EXPECT_EQ(DDSetTransmit("p.bmp"), 1);
        EXPECT_EQ(g_DDConfig.m_dwColorKey, 7u);
    }
}

TEST(DrawBitmapCopy, CellsAreMirroredInPlaceAndSizesMustMatch)
{
    cDrawEnvironment env;
    ASSERT_EQ(1, env.Start(cMode{"", false, 8, 0}));
    // Column x holds index x + 1 in both rows, so each pixel tells which column it came from. With
    // cells 32 wide, cell 0 holds 1 to 32 and cell 1 holds 33 to 64; mirroring the whole sheet at
    // once would put 64 at x = 0 instead of 32.
    std::vector<DWORD> px(64 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 64; ++x)
            px[static_cast<size_t>(y) * 64 + x] = static_cast<DWORD>(x + 1);
    drawtest::WriteFile("sheet.bmp", drawtest::BmpBytes(64, 2, 8, px, Ramp()));
    DDSURFACEDATA sd{};
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "sheet.bmp", 0, 8, 0, 0, nullptr, 0, 32, 0), 0);
    EXPECT_EQ(PixelAt(&sd, 0, 0), 32u) << "cell 0 reversed";
    EXPECT_EQ(PixelAt(&sd, 31, 1), 1u);
    EXPECT_EQ(PixelAt(&sd, 32, 0), 64u) << "cell 1 reversed in its place";
    EXPECT_EQ(PixelAt(&sd, 63, 0), 33u);
    // A changed file of another size is not copied, and the surface keeps its size.
    drawtest::WriteFile("sheet.bmp", drawtest::BmpBytes(8, 8, 8, std::vector<DWORD>(64, 9), Ramp()));
    // The reload answers 1 although nothing was copied, so the return value does not tell; the log
    // line and the old pixel do.
    EXPECT_EQ(DDReloadBitmap(&sd, 8), 1);
    EXPECT_TRUE(
        drawtest::Contains(cLogCapture::ErrorLogLines(), "CopyBitmap Err sheet.bmp Surface(64,2) Bmp(8,8)"));
    EXPECT_EQ(PixelAt(&sd, 0, 0), 32u);
    EXPECT_EQ(sd.m_nWidth, 64);
    // An 8-bit surface takes only 8-bit bitmaps.
    drawtest::WriteFile("sheet.bmp", drawtest::BmpBytes(64, 2, 24, std::vector<DWORD>(128, 0xFFFFFF)));
    EXPECT_EQ(DDReloadBitmap(&sd, 8), 1);
    EXPECT_EQ(PixelAt(&sd, 0, 0), 32u);
    DDReleaseSurface(&sd);
}

TEST(DrawBitmapCopy, SixteenBitsKeepOpaquePixelsOffTheKey)
{
    cDrawEnvironment env;
    ASSERT_EQ(1, env.Start(cMode{"", false, 16, 0}));
    // Both values are written directly, after Start has made lpDDCon, so no debug box opens.
    // RGBTRIPLE lists blue, green, red.
    g_DDConfig.m_dwColorKey = 0xF81F;                // R5G6B5 magenta
    lpDDCon->m_rgbTransmit16 = RGBTRIPLE{0, 255, 0}; // pure green is the transparent colour
    drawtest::WriteFile("k.bmp", drawtest::BmpBytes(3, 1, 24, {0xFF00FF, 0x00FF00, 0x102030}));
    DDSURFACEDATA sd{};
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "k.bmp", 1, 16, 0), 0);
    // An opaque pixel equal to the key would be skipped in a keyed copy. Lowering 0xF81F to 0xF81E
    // keeps it visible at the cost of one step of blue, and frees the key value for the pixel that
    // was pure green.
    EXPECT_EQ(PixelAt(&sd, 0, 0), 0xF81Eu) << "magenta moved one step in blue";
    EXPECT_EQ(PixelAt(&sd, 1, 0), 0xF81Fu) << "the transparent colour becomes the key";
    DDReleaseSurface(&sd);
}

TEST(DrawBitmapCopy, PaletteIndexMapsAtSixteenAndThirtyTwoBits)
{
    for (const cMode& mode : {cMode{"", false, 32, 0}, cMode{"", true, 32, 1}, cMode{"", false, 16, 0}})
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(mode));
        // All entries are cleared so that red stands in entry 7 alone. At 16 bits DirectDraw holds
        // raw channels in the palette, so full red is 31 there and 0xFF otherwise.
        for (int i = 0; i < 256; ++i)
            g_PalBuf[i] = PALETTEENTRY{0, 0, 0, 0};
        g_PalBuf[7] = mode.m_nBpp == 16 ? PALETTEENTRY{31, 0, 0, 0} : PALETTEENTRY{0xFF, 0, 0, 0};
        drawtest::WriteFile("m.bmp", drawtest::BmpBytes(2, 1, 24, {0xFF0000, 0x123456}));
        DDSURFACEDATA sd{};
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "m.bmp", 0, mode.m_nBpp, 0, 0, nullptr, 1), 0);
        const BYTE* map = mode.m_bDirect3D ? sd.m_lpDT->m_lpPalIndex : sd.m_lpDD->m_lpPalIndex;
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map[0], 7);
        EXPECT_EQ(map[1], 0) << "a colour in no entry maps to 0";
        DDReleaseSurface(&sd);
    }
}

TEST(DrawColours, PaletteNumbersPerBranchAndDepth)
{
    // Expected numbers for entry 5, red 0x0A, green 0x14, blue 0x05. Direct3D gives opaque ARGB at
    // both depths, DirectDraw at 32 bits the same without alpha. At 16 bits the channels are
    // shifted in unscaled, 0x5000 | 0x280 | 5 = 0x5285, and at 8 bits the number itself comes
    // back.
    struct
    {
        cMode m_Mode;
        DWORD m_dwZero, m_dwFive;
    } cases[] = {{{"", true, 32, 1}, 0, 0xFF0A1405},
                 {{"", true, 16, 1}, 0, 0xFF0A1405},
                 {{"", false, 32, 0}, 0, 0x000A1405},
                 {{"", false, 16, 0}, 0, (0x05 << 0) | (0x14 << 5) | (0x0A << 11)},
                 {{"", false, 8, 0}, 0, 5}};
    for (const auto& c : cases)
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(c.m_Mode));
        // Entry 0 gets a visible colour, so a result of 0 for number 0 comes from the rule for
        // that number and not from a black entry.
        g_PalBuf[0] = PALETTEENTRY{9, 9, 9, 0};
        g_PalBuf[5] = PALETTEENTRY{0x0A, 0x14, 0x05, 0};
        if (c.m_Mode.m_bDirect3D)
        {
            EXPECT_EQ(PalNumToRGB(0), c.m_dwZero) << "number 0 is transparent";
        }
        EXPECT_EQ(PalNumToRGB(5), c.m_dwFive) << c.m_Mode.m_nBpp;
        EXPECT_EQ(PalNumToRGB(256), 0u);
    }
}

TEST(DrawColours, CircleAndRotation)
{
    cDrawEnvironment env;
    ASSERT_EQ(1, env.Start(cMode{"", false, 8, 0}));
    DDSURFACEDATA sd{};
    ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 0, 0));
    // Radius 1 leaves just the four neighbours of (3, 3); the centre stays empty. The surface is
    // not filled first, so the test also counts on a new surface reading 0.
    DDDrawCircle(&sd, 3, 3, 1, 9);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const bool bOn =
                (x == 2 && y == 3) || (x == 4 && y == 3) || (x == 3 && y == 2) || (x == 3 && y == 4);
            EXPECT_EQ(PixelAt(&sd, x, y), bOn ? 9u : 0u) << x << "," << y;
        }
    DDDrawCircle(&sd, 0, 0, 3, 9); // points outside are skipped
    DDReleaseSurface(&sd);

    PALETTEENTRY src[256], dst[256];
    for (int i = 0; i < 256; ++i)
        src[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
    // The range 16 to 207 has 192 entries. Direction 0 moves colours up: entry 16 lands on 32, and
    // entry 192 wraps round to 16. Entry 15 is outside and is copied as it is.
    DDRotatePalette(dst, 16, 207, 16, 0, src);
    EXPECT_EQ(dst[16].peRed, 192);
    EXPECT_EQ(dst[32].peRed, 16);
    EXPECT_EQ(dst[15].peRed, 15);
    DDRotatePalette(dst, 16, 207, 16, 1, src);
    EXPECT_EQ(dst[16].peRed, 32);
    EXPECT_EQ(dst[207].peRed, 31);
    DDRotatePalette(dst, 10, 13, 6, 0, src); // by 6 mod 4 = 2
    EXPECT_EQ(dst[12].peRed, 10);
    EXPECT_EQ(dst[10].peRed, 12);
    // Three kinds of bad bounds: the start after the end, a start below 0 and an end beyond 255.
    // Each gives an unrotated copy.
    for (auto bounds : {std::pair{200, 10}, std::pair{-1, 10}, std::pair{0, 256}})
    {
        DDRotatePalette(dst, bounds.first, bounds.second, 3, 0, src);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(dst[i].peRed, i) << "the plain copy";
    }
}

TEST(DrawText, SheetCellsLineFeedsAndWrap)
{
    cDrawEnvironment env;
    ASSERT_EQ(1, env.Start(cMode{"", false, 8, 0}));
    // A 16 x 16-cell sheet of 2 x 2 cells, cell (column, row) filled with 16 * row + column + 1.
    DDSURFACEDATA sheet{}, dst{};
    ASSERT_TRUE(DDCreateSurface(&sheet, 32, 32, 1, 0));
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            DDFillRect(&sheet, 2 * c, 2 * r, 2, 2, static_cast<DWORD>(16 * r + c + 1) & 0xFF);
    ASSERT_TRUE(DDCreateSurface(&dst, 640, 8, 0, 0));
    g_DDConfig.m_dwColorKey = 0;
    // 0x41 follows its two hex digits to row 4, column 1. The bytes 0xB0 and 0xC1 do not: they are
    // remapped to rows 1 and 8. The line feed returns to x = 0 and goes down one cell height, 2
    // pixels.
    DDTextOut(&dst, 0, 0, 2, 2, &sheet, "A\nB\xB0\xC1");
    EXPECT_EQ(PixelAt(&dst, 0, 0), 16u * 4 + 1 + 1) << "0x41: row 4, column 1";
    EXPECT_EQ(PixelAt(&dst, 0, 2), 16u * 4 + 2 + 1) << "B below A after the line feed";
    EXPECT_EQ(PixelAt(&dst, 2, 2), 16u * 1 + 0 + 1) << "0xB0: row 1, column 0";
    EXPECT_EQ(PixelAt(&dst, 4, 2), 16u * 8 + 1 + 1) << "0xC1: row 8, column 1";
    std::string line(321, 'A');
    DDTextOut(&dst, 0, 4, 2, 2, &sheet, line.c_str());
    EXPECT_EQ(PixelAt(&dst, 0, 6), 16u * 4 + 1 + 1) << "the 321st cell wraps to the next row";
    EXPECT_EQ(PixelAt(&dst, 2, 6), 0u);
    DDReleaseSurface(&sheet);
    DDReleaseSurface(&dst);
}

// Under Direct3D the cells are queued and drawn in one flush; the flush also drops what another
// caller had queued, and batching is over afterwards.
TEST(DrawText, Direct3DBatchesTheCellsAndDropsWhatWasQueuedBefore)
{
    cDrawEnvironment env;
    ASSERT_EQ(1, env.Start(cMode{"", true, 32, 1}));
    DDSetTransmit(255, 0, 255);
    // Cell (column, row) of 2 x 2 pixels in 0xFF000000 | (16 * row + column + 1); the top-left
    // pixel of the cell of 'A' is transparent.
    DDSURFACEDATA sheet{}, dst{}, other{};
    ASSERT_TRUE(DDCreateSurface(&sheet, 32, 32, 1, 0));
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            DDFillRectColor(&sheet, 2 * c, 2 * r, 2, 2, 0xFF000000u | static_cast<DWORD>(16 * r + c + 1));
    drawtest::SetPixelAt(&sheet, 2, 8, 0x00000000u);
    ASSERT_TRUE(DDCreateSurface(&dst, 640, 8, 0, 0));
    ASSERT_TRUE(DDCreateSurface(&other, 2, 2, 0, 0));
    DDFillRectColor(&other, 0, 0, 2, 2, 0xFFFFFFFFu);
    const DWORD dwBack = 0xFF101010u;
    DDFillRectColor(&dst, 0, 0, 640, 8, dwBack);
    auto cell = [](int nRow, int nColumn)
    { return 0xFF000000u | static_cast<DWORD>(16 * nRow + nColumn + 1); };

    // After this call DDBlt only queues its quad. The white quad aims at x = 600, far from the
    // text, so the pixel there shows by itself whether it was drawn.
    DDSetBatchMode(0);
    DDBlt(&dst, 600, 0, 2, 2, &other, 0, 0, 1); // queued by another caller, never flushed by it
    DDTextOut(&dst, 0, 0, 2, 2, &sheet, "A\nB\xB0\xC1");
    EXPECT_EQ(PixelAt(&dst, 600, 0), dwBack) << "the quad queued before was dropped";
    EXPECT_EQ(PixelAt(&dst, 0, 0), dwBack) << "the transparent pixel of A";
    EXPECT_EQ(PixelAt(&dst, 1, 0), cell(4, 1));
    EXPECT_EQ(PixelAt(&dst, 1, 1), cell(4, 1));
    EXPECT_EQ(PixelAt(&dst, 0, 2), cell(4, 2)) << "B below A after the line feed";
    EXPECT_EQ(PixelAt(&dst, 2, 2), cell(1, 0)) << "0xB0: row 1, column 0";
    EXPECT_EQ(PixelAt(&dst, 5, 3), cell(8, 1)) << "0xC1: row 8, column 1";
    EXPECT_EQ(PixelAt(&dst, 6, 2), dwBack);
    EXPECT_TRUE(DDQueuedEntries().empty());

    // A second text of more cells than the display is wide: the flush draws every cell again.
    const std::string line(321, 'B');
    DDTextOut(&dst, 0, 4, 2, 2, &sheet, line.c_str());
    EXPECT_EQ(PixelAt(&dst, 638, 4), cell(4, 2)) << "the 320th cell";
    EXPECT_EQ(PixelAt(&dst, 0, 6), cell(4, 2)) << "the 321st cell wraps to the next row";
    EXPECT_EQ(PixelAt(&dst, 2, 6), dwBack);

    // The same copy as before the text, now without DDSetBatchMode: it reaches the surface in the
    // call, and nothing is left queued.
    DDBlt(&dst, 600, 0, 2, 2, &other, 0, 0, 1);
    EXPECT_EQ(PixelAt(&dst, 600, 0), 0xFFFFFFFFu) << "batching ended with the text: drawn at once";
    EXPECT_TRUE(DDQueuedEntries().empty());
    DDReleaseSurface(&other);
    DDReleaseSurface(&sheet);
    DDReleaseSurface(&dst);
}

TEST(DrawMessageBox, InAWindowAndFullScreen)
{
    for (const cMode& mode :
         {cMode{"", true, 32, 1}, cMode{"", true, 32, 0}, cMode{"", false, 16, 1}, cMode{"", false, 16, 0}})
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(mode));
        // The route is not tied to env, so the round clears it again with
        // SetFullScreenBoxRoute(nullptr) at its end; a route left in place would carry over into
        // whatever runs next.
        DDInstallMessageBoxRoute();
        std::string strCaption;
        {
            // The box is modal, so ErrorBox returns only after the script's second step has read
            // the caption and ended the dialog. That step saves the caption for the check below
            // because the window is gone by then.
            cScript script({[] {},
                            [&]
                            {
                                char buf[256] = "";
                                GetWindowTextA(GetActiveWindow(), buf, sizeof buf);
                                strCaption = buf;
                                EndDialog(GetActiveWindow(), IDOK);
                            }});
            EXPECT_EQ(ErrorBox("%s", "問題"), mode.m_nWindowMode == 0 ? 1 : IDOK);
        }
        EXPECT_EQ(strCaption, "エラー");
        EXPECT_EQ(DDSetDialogMode(0), 1);
        SetFullScreenBoxRoute(nullptr);
    }
}

// The show count of the cursor, left as it was.
int CursorCount()
{
    // ShowCursor returns the count after its change, so one step up and one down leaves it
    // unchanged and yields the current value.
    ShowCursor(TRUE);
    return ShowCursor(FALSE);
}

// In a window the dialog mode leaves cursor and scene alone; full screen, on shows the cursor (and
// under Direct3D ends the scene) and off hides it until its count is negative.
TEST(DrawMessageBox, TheDialogModeActsOnlyFullScreen)
{
    for (const cMode& mode :
         {cMode{"", true, 32, 1}, cMode{"", true, 32, 0}, cMode{"", false, 16, 1}, cMode{"", false, 16, 0}})
    {
        SCOPED_TRACE(std::string(mode.m_bDirect3D ? "Direct3D" : "DirectDraw") +
                     (mode.m_nWindowMode ? " window" : " full screen"));
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(mode));
        const bool bFull = mode.m_nWindowMode == 0;
        if (mode.m_bDirect3D)
        {
            // A scene is opened first so that m_bInScene starts at 1; the check after
            // DDSetDialogMode(1) then shows whether full screen ended it or the window left it
            // running.
            ASSERT_EQ(DDBeginScene(), 1);
        }
        const int nBefore = CursorCount();
        EXPECT_EQ(DDSetDialogMode(1), 1);
        EXPECT_EQ(CursorCount(), bFull ? nBefore + 1 : nBefore);
        if (mode.m_bDirect3D)
        {
            EXPECT_EQ(lpDTCon->m_bInScene, bFull ? 0 : 1);
        }
        EXPECT_EQ(DDSetDialogMode(0), 1);
        if (bFull)
        {
            EXPECT_LT(CursorCount(), 0);
        }
        else
        {
            EXPECT_EQ(CursorCount(), nBefore);
        }
        // Full screen leaves the count negative, and the count outlives the environment. It is
        // brought back up to nBefore so that the next round does not start from a hidden cursor.
        while (CursorCount() < nBefore)
            ShowCursor(TRUE);
    }
}

// The swatch of a picture made in the test, entry i at (i % 16, 8 + i / 16): under Direct3D a fully
// transparent pixel keeps its entry, under DirectDraw every pixel is taken as it is.
TEST(DrawUnPal, ATransparentSwatchPixelKeepsItsEntryOnlyUnderDirect3D)
{
    const PALETTEENTRY kKept{1, 2, 3, 4};
    for (const cMode& mode :
         {cMode{"", true, 32, 1}, cMode{"", true, 16, 1}, cMode{"", false, 32, 0}, cMode{"", false, 16, 0}})
    {
        SCOPED_TRACE(std::string(mode.m_bDirect3D ? "Direct3D " : "DirectDraw ") +
                     std::to_string(mode.m_nBpp));
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(mode));
        DDSURFACEDATA pic{};
        ASSERT_TRUE(DDCreateSurface(&pic, 16, 24, 0, 0));
        const bool b32 = mode.m_nBpp == 32;
        for (int i = 0; i < 256; ++i)
        {
            // Opaque white but for entry 5: a colour with every alpha bit clear.
            DWORD v = b32 ? 0xFFFFFFFFu : 0xFFFFu;
            // 0x7FFF clears only the top bit, which is the alpha bit of the 16-bit Direct3D
            // format. DirectDraw reads the same word as R5G6B5, 01111 111111 11111, hence 15, 63
            // and 31 below.
            if (i == 5)
                v = b32 ? 0x00AABBCCu : 0x7FFFu;
            drawtest::SetPixelAt(&pic, i % 16, 8 + i / 16, v);
        }
        std::vector<PALETTEENTRY> pal(256, kKept);
        EXPECT_EQ(DDSetPalette_UnPal(pal.data(), &pic), 1);
        const PALETTEENTRY& e = pal[5];
        if (mode.m_bDirect3D)
        {
            EXPECT_EQ(e.peRed, kKept.peRed);
            EXPECT_EQ(e.peGreen, kKept.peGreen);
            EXPECT_EQ(e.peBlue, kKept.peBlue);
            EXPECT_EQ(e.peFlags, kKept.peFlags);
            EXPECT_EQ(pal[6].peRed, 255);
            EXPECT_EQ(pal[6].peBlue, 255);
        }
        else if (b32)
        {
            EXPECT_EQ(e.peRed, 0xAA);
            EXPECT_EQ(e.peGreen, 0xBB);
            EXPECT_EQ(e.peBlue, 0xCC);
            EXPECT_EQ(e.peFlags, 0) << "the flag is the alpha byte";
        }
        else
        {
            // 0x7FFF as R5G6B5: the raw channels.
            EXPECT_EQ(e.peRed, 15);
            EXPECT_EQ(e.peGreen, 63);
            EXPECT_EQ(e.peBlue, 31);
        }
        DDReleaseSurface(&pic);
    }
}

// A palette bitmap of 12 x 10 pixels holds only the top two rows of the swatch, and only their first
// 12 columns: those entries are read, every other one is kept, and nothing outside the picture is.
TEST(DrawUnPal, APaletteBitmapSmallerThanTheSwatchKeepsTheEntriesItLacks)
{
    std::vector<DWORD> pixels(12 * 10, 0x808080);
    for (int y = 8; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            pixels[static_cast<size_t>(y) * 12 + x] =
                static_cast<DWORD>(0x80 + 16 * (y - 8) + x) << 16 | 0xF8F8;
    const std::string bmp = drawtest::BmpBytes(12, 10, 24, pixels);
    const PALETTEENTRY kKept{1, 2, 3, 4};
    for (const cMode& mode :
         {cMode{"", true, 32, 1}, cMode{"", true, 16, 1}, cMode{"", false, 32, 0}, cMode{"", false, 16, 0}})
    {
        SCOPED_TRACE(std::string(mode.m_bDirect3D ? "Direct3D " : "DirectDraw ") +
                     std::to_string(mode.m_nBpp));
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(mode));
        drawtest::WriteFile("Palette.bmp", bmp);
        std::vector<PALETTEENTRY> pal(256, kKept);
        ASSERT_EQ(DDLoadPaletteFromFile(pal.data(), "Palette.bmp", 0), 1);
        for (int i = 0; i < 256; ++i)
        {
            // The picture covers entries 0 to 11 and 16 to 27, 24 in all. Entry 12 is the telling
            // one: reading on past column 11 would pick up the first pixel of the next row instead
            // of keeping the entry.
            const bool bInside = i % 16 < 12 && i / 16 < 2;
            const PALETTEENTRY& e = pal[i];
            if (!bInside)
            {
                ASSERT_EQ(e.peRed, kKept.peRed) << i;
                ASSERT_EQ(e.peGreen, kKept.peGreen) << i;
                ASSERT_EQ(e.peBlue, kKept.peBlue) << i;
                ASSERT_EQ(e.peFlags, kKept.peFlags) << i;
            }
            else if (mode.m_nBpp == 32)
            {
                ASSERT_EQ(e.peRed, 0x80 + i % 16 + 16 * (i / 16)) << i;
                ASSERT_EQ(e.peBlue, 0xF8) << i;
            }
            else
            {
                // At 16 bits DirectDraw gives raw channels and Direct3D scaled ones, so the test
                // only asks that blue has changed from the kept 3.
                ASSERT_NE(e.peBlue, kKept.peBlue) << i;
            }
        }
    }
}

TEST(DrawUnPal, FadeAndTint)
{
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(cMode{"", false, 32, 0}));
        DDSURFACEDATA pic{}, dst{};
        ASSERT_TRUE(DDCreateSurface(&pic, 4, 4, 0, 1));
        ASSERT_TRUE(DDCreateSurface(&dst, 4, 4, 0, 1));
        DDFillRectColor(&pic, 0, 0, 4, 4, 0x00804020);
        // The level runs to 256. At 128 each channel is half way to the given black: 0x80, 0x40,
        // 0x20 become 0x40, 0x20, 0x10; at 256 the picture comes through unchanged. The mask drops
        // the top byte, which is not part of the check.
        EXPECT_EQ(DDFade_UnPal(&dst, 128, 0, 0, 0, &pic), 1);
        EXPECT_EQ(PixelAt(&dst, 1, 1) & 0xFFFFFF, 0x402010u) << "half way to black";
        EXPECT_EQ(DDFade_UnPal(&dst, 256, 0, 0, 0, &pic), 1);
        EXPECT_EQ(PixelAt(&dst, 1, 1) & 0xFFFFFF, 0x804020u);
        DDReleaseSurface(&pic);
        DDReleaseSurface(&dst);
    }
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(cMode{"", true, 32, 1}));
        DDSURFACEDATA src{}, dst{};
        ASSERT_TRUE(DDCreateSurface(&src, 4, 4, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&dst, 4, 4, 0, 0));
        DDFillRectColor(&src, 0, 0, 4, 4, 0xFF808080u);
        DDFillRectColor(&dst, 0, 0, 4, 4, 0xFF000000u);
        // The first number after the source counts transparency, 0 for opaque and 255 for nothing
        // drawn; then come red, green and blue of the tint. Grey 0x80 with full red and no green
        // or blue gives 0x800000.
        EXPECT_EQ(DDChangeColor(&dst, 0, 0, 4, 4, &src, 0, 255, 0, 0), 1);
        EXPECT_EQ(PixelAt(&dst, 1, 1) & 0xFFFFFF, 0x800000u) << "the source tinted red, fully opaque";
        DDFillRectColor(&dst, 0, 0, 4, 4, 0xFF000000u);
        DDChangeColor(&dst, 0, 0, 4, 4, &src, 255, 255, 255, 255);
        EXPECT_EQ(PixelAt(&dst, 1, 1) & 0xFFFFFF, 0u) << "alpha 255 leaves nothing";
        DDReleaseSurface(&src);
        DDReleaseSurface(&dst);
    }
}

} // namespace
