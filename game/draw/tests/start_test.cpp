// Starting the drawing layer in each mode the game can start: formats and channel descriptors, the
// presentation parameters taken from the caps and the display, the fall-back from a failed Direct3D
// start to DirectDraw, the start palettes, and the names of start and creation errors.
#include "support/draw_fixture.h"

#include "testsupport/dlg_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

using drawtest::cDrawEnvironment;
using drawtest::cMode;

// The tests run once for each entry of kModes. Each run gets a fresh environment, whose destructor
// releases the layer again.
class cStartTest : public ::testing::TestWithParam<cMode>
{
protected:
    cDrawEnvironment m_Env;
};

TEST_P(cStartTest, StartsWithTheFormatsOfItsMode)
{
    const cMode& mode = GetParam();
    // The checks below go through the context pointers, so a failed start has to end the test
    // here.
    ASSERT_EQ(1, m_Env.Start(mode));
    EXPECT_EQ(1, g_DDConfig.m_bInitialised);
    EXPECT_TRUE(drawtest::Contains(cLogCapture::ReportLines(), "VSync : 1"));
    // One of the two contexts exists after a start and the other stays null; which one is set
    // tells the implementation in use.
    if (mode.m_bDirect3D)
    {
        ASSERT_NE(lpDTCon, nullptr);
        EXPECT_EQ(lpDDCon, nullptr);
        // At 16 bits a window gets 1-5-5-5 and full screen 5-6-5, while the textures are 1-5-5-5
        // in both. The two channel descriptors can therefore differ.
        const D3DFORMAT back = mode.m_nBpp == 32         ? D3DFMT_X8R8G8B8
                               : mode.m_nWindowMode == 1 ? D3DFMT_A1R5G5B5
                                                         : D3DFMT_R5G6B5;
        EXPECT_EQ(lpDTCon->m_fmtBackBuffer, back);
        EXPECT_EQ(lpDTCon->m_fmtPresent, back);
        EXPECT_EQ(lpDTCon->m_fmtTexture, mode.m_nBpp == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_A1R5G5B5);
        if (mode.m_nBpp == 16)
        {
            // A1R5G5B5 has blue at bit 0, green at 5, red at 10 and alpha at 15. Masks are taken
            // after the shift, so five bits give 31; the six green bits of R5G6B5 give 63 and push
            // red up to bit 11.
            EXPECT_EQ(g_TexChannels.m_nRedShift, 10);
            EXPECT_EQ(g_TexChannels.m_nAlphaShift, 15);
            EXPECT_EQ(g_TexChannels.m_nGreenMask, 31);
            EXPECT_EQ(g_BackChannels.m_nRedShift, mode.m_nWindowMode == 1 ? 10 : 11);
            EXPECT_EQ(g_BackChannels.m_nGreenMask, mode.m_nWindowMode == 1 ? 31 : 63);
        }
        else
        {
            EXPECT_EQ(g_TexChannels.m_nRedShift, 16);
            EXPECT_EQ(g_TexChannels.m_nAlphaShift, 24);
            EXPECT_EQ(g_TexChannels.m_nAlphaMask, 255);
        }
        // The software device has no hardware vertex processing.
        EXPECT_TRUE(drawtest::Contains(cLogCapture::ReportLines(), "Device HAL-SOFT"));
        EXPECT_EQ(lpDTCon->m_dwDrawAlphaOp, D3DTOP_SELECTARG1);
        // The counter holds the next number to hand out.
        EXPECT_EQ(lpDTCon->m_dwTexCounter, 3u) << "the virtual back buffer and the work texture took 1 and 2";
        EXPECT_STREQ(g_VirBackBufferSD.m_szName, "VirBackBuffer");
        EXPECT_STREQ(g_WorkSD.m_szName, "WorkSD");
        EXPECT_EQ(g_BackBufferSD.m_lpDT->m_bRenderTarget, 1);
        EXPECT_EQ(lpDTCon->m_lpRestTarget, &g_VirBackBufferSD);
        // 0 is D3DPRESENT_INTERVAL_DEFAULT.
        EXPECT_EQ(lpDTCon->m_pp.PresentationInterval, 0u)
            << "VSync at 60 Hz presents on the default interval";
        EXPECT_EQ(lpDTCon->m_pp.SwapEffect, D3DSWAPEFFECT_DISCARD);
    }
    else
    {
        ASSERT_NE(lpDDCon, nullptr);
        EXPECT_EQ(lpDTCon, nullptr);
        ASSERT_NE(lpDirectDraw, nullptr);
        // The palette is created at 16 and 32 bits too, not just in the 8-bit mode.
        ASSERT_NE(lpDDPalette, nullptr);
        EXPECT_EQ(g_FadeWorkSD.m_bSystemMemory, 1);
        EXPECT_EQ(g_BackBufferSD.m_nWidth, 640);
        if (mode.m_nWindowMode == 1)
        {
            ASSERT_NE(lpDDClipper, nullptr);
            EXPECT_EQ(g_ClientRect.right - g_ClientRect.left, 640);
            // A DirectDraw window takes the desktop's depth, which Start set to that of the mode
            // beforehand.
            EXPECT_EQ(g_nDesktopBpp, mode.m_nBpp);
        }
        if (mode.m_nBpp == 16)
        {
            // DirectDraw uses 5-6-5 in a window as well, unlike the Direct3D window above.
            EXPECT_EQ(g_TexChannels.m_nRedShift, 11);
            EXPECT_EQ(g_TexChannels.m_nGreenMask, 63);
        }
        else if (mode.m_nBpp == 32)
        {
            EXPECT_EQ(g_TexChannels.m_nRedShift, 16);
        }
    }
}

TEST_P(cStartTest, ReleaseLeavesNothingAndASecondStartWorks)
{
    const cMode& mode = GetParam();
    ASSERT_EQ(1, m_Env.Start(mode));
    DDSURFACEDATA sd{};
    ASSERT_TRUE(DDCreateSurface(&sd, 16, 8, 1, 0));
    DDReleaseSurface(&sd);
    DDReleaseSurface(&sd); // twice is harmless
    {
        // No leak box: the script would answer it, and the count shows none was up.
        cScript script({});
        // The release happens while the empty script is in force, so a message box raised by a
        // leaked surface would be noticed.
        DDRelease();
    }
    EXPECT_EQ(lpDTCon, nullptr);
    EXPECT_EQ(lpDDCon, nullptr);
    EXPECT_EQ(lpDirectDraw, nullptr);
    EXPECT_EQ(lpDevice, nullptr);
    // The texture list has to be empty too; an entry left behind would belong to a device that is
    // gone.
    EXPECT_TRUE(g_TextureList.empty());
    DDRelease(); // nothing started: nothing happens
    // The same window and tables are used again, so this start works only if the release cleared
    // the state of the first.
    ASSERT_EQ(1, m_Env.Start(mode));
}

// ModeName puts the mode into the test's name, so a failure shows which mode it belongs to.
INSTANTIATE_TEST_SUITE_P(Modes, cStartTest, ::testing::ValuesIn(drawtest::kModes), drawtest::ModeName);

TEST(DrawStart, AFailedDirect3DStartFallsBackToDirectDraw)
{
    cDrawEnvironment env;
    PlatformTest_FailDirect3DCreate9(TRUE);
    // The layer does not switch by itself: the start returns 0, and the caller releases and starts
    // again with Direct3D off.
    EXPECT_EQ(0, env.Start(cMode{"", true, 16, 0}));
    EXPECT_TRUE(
        drawtest::Contains(cLogCapture::ReportLines(), "ビデオカードがDirectX9をサポートしていません！"));
    DDRelease();
    EXPECT_EQ(lpDTCon, nullptr);
    ASSERT_EQ(1, env.Start(cMode{"", false, 16, 0}));
    ASSERT_NE(lpDDCon, nullptr);
    // Every operation takes its DirectDraw branch now.
    DDSURFACEDATA sd{};
    ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 0, 0));
    // A surface record holds either a DirectDraw surface or a Direct3D texture, and the other
    // pointer stays null.
    EXPECT_NE(sd.m_lpDD, nullptr);
    EXPECT_EQ(sd.m_lpDT, nullptr);
    DDFillRect(&sd, 0, 0, 8, 8, 7);
    // Start filled entry 7 with red 7, green 248 and blue 3. The fill takes the palette index and
    // must store that colour in 16-bit form.
    EXPECT_EQ(drawtest::PixelAt(&sd, 3, 3), DDPalToRGB16(&g_PalBuf[7]));
    EXPECT_EQ(1, DDRestoreSurface()) << "a Direct3D call under DirectDraw only notes it";
    DDReleaseSurface(&sd);
}

TEST(DrawStart, Direct3DRefusesOtherDepthsWithoutADevice)
{
    cDrawEnvironment env;
    // 24 bits is refused in a window, where 16 and 32 both start.
    EXPECT_EQ(0, env.Start(cMode{"", true, 24, 1}));
    EXPECT_EQ(lpDevice, nullptr);
}

TEST(DrawStart, AWindowAtAnotherRefreshRateLosesVSync)
{
    cDrawEnvironment env;
    PlatformTest_SetDesktopRefreshRate(75);
    for (int i = 0; i < 256; ++i)
        g_PalBuf[i] = PALETTEENTRY{};
    // DDInit is called directly because Start would set the desktop back to 60 Hz. Here 60 is
    // requested while the desktop stays at 75.
    ASSERT_EQ(1, DDInit(1, env.Window(), 640, 480, 32, 1, 1, 1, 60, 1, env.m_Table, env.m_Descs, env.kSlots));
    const auto lines = cLogCapture::ReportLines();
    EXPECT_TRUE(drawtest::Contains(lines, "ChangeDisplaySettings != DISP_CHANGE_SUCCESSFUL"));
    EXPECT_TRUE(drawtest::Contains(lines, "RefreshRate : 75"));
    EXPECT_TRUE(
        drawtest::Contains(lines, "リフレッシュレートの変更に失敗しました！垂直同期が無効になります！"));
    // The start still succeeds; the loss of VSync shows in the configuration and in the immediate
    // presentation interval.
    EXPECT_EQ(g_DDConfig.m_bVSync, 0);
    EXPECT_EQ(lpDTCon->m_pp.PresentationInterval, static_cast<UINT>(D3DPRESENT_INTERVAL_IMMEDIATE));
}

TEST(DrawStart, SwapEffectAndTextureRulesComeFromTheCaps)
{
    cDrawEnvironment env;
    PlatformTest_SetD3DCaps(D3DPTEXTURECAPS_POW2, 4096, 4096, 0, 0);
    // Start leaves the caps alone, so those set above are the ones read. With the default caps the
    // swap effect is DISCARD, as the mode test checks.
    ASSERT_EQ(1, env.Start(cMode{"", true, 32, 0}));
    EXPECT_EQ(lpDTCon->m_pp.SwapEffect, D3DSWAPEFFECT_COPY);
    EXPECT_EQ(lpDTCon->m_bPow2, 1);
    EXPECT_EQ(lpDTCon->m_bSquareOnly, 0);
    EXPECT_EQ(lpDTCon->m_bDynamicTextures, 0);
}

TEST(DrawStart, DirectDrawWithAnotherWindowModeStartsNothingAndSaysSo)
{
    cDrawEnvironment env;
    // Window mode 2 is neither full screen (0) nor window (1).
    EXPECT_EQ(0, DDInit(0, env.Window(), 640, 480, 16, 1, 2, 1, 60, 1, env.m_Table, env.m_Descs, env.kSlots));
    EXPECT_EQ(g_DDConfig.m_bInitialised, 0);
    EXPECT_EQ(lpDDCon, nullptr);
}

TEST(DrawStart, BothDirectDrawStartPalettes)
{
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(cMode{"", false, 8, 0}));
        PALETTEENTRY e[256];
        ASSERT_EQ(DD_OK, lpDDPalette->GetEntries(0, 0, 256, e));
        // Start filled g_PalBuf with green 250 for entry 5 and 5 for entry 250. Equal red and
        // green here show that the start palette is a grey ramp of its own and not that buffer.
        EXPECT_EQ(e[0].peBlue, 255);
        EXPECT_EQ(e[5].peRed, 5);
        EXPECT_EQ(e[5].peGreen, 5);
        EXPECT_EQ(e[250].peGreen, 250);
    }
    {
        cDrawEnvironment env;
        ASSERT_EQ(1, env.Start(cMode{"", false, 8, 1}));
        PALETTEENTRY e[256];
        ASSERT_EQ(DD_OK, lpDDPalette->GetEntries(0, 0, 256, e));
        // Windows reserves the first and last ten entries for its system colours. 5 and 250 fall
        // among them and lose the ramp's green, while 100 lies between and keeps it.
        EXPECT_EQ(e[5].peGreen, 0) << "the system colours";
        EXPECT_EQ(e[250].peRed, 250);
        EXPECT_EQ(e[250].peGreen, 0);
        EXPECT_EQ(e[100].peGreen, 100);
    }
}

// A row with a name expects result 0 and that name in the error log; a row without one expects 1.
struct cCodeName
{
    int m_nCode;
    const char* m_pszName; // null: none, result 1
};

TEST(DrawStart, StartAndCreationErrorsAreNamed)
{
    cDrawEnvironment env; // the logs in a scratch folder
    const cCodeName starts[] = {{0, nullptr},
                                {1, "CREATEEX_ERR"},
                                {2, "SETCOOPLEVEL_ERR"},
                                {3, "SETDISPLAYMODE_ERR"},
                                {4, "CREATESURFACE_ERR"},
                                {5, "GETATTACHEDSURFACE_ERR"},
                                {6, "CREATEPALETTE_ERR"},
                                {7, "SETPALETTE_ERR"},
                                {8, nullptr},
                                {10, "CLIPPER_ERR"},
                                {11, "SETHWND_ERR"},
                                {12, "SETCLIPPER_ERR"}};
    for (const cCodeName& c : starts)
    {
        const size_t nBefore = cLogCapture::ErrorLogLines().size();
        EXPECT_EQ(DDLogInitError(c.m_nCode), c.m_pszName ? 0 : 1) << c.m_nCode;
        const auto lines = cLogCapture::ErrorLogLines();
        if (c.m_pszName)
        {
            // The log line must be the bare name, with nothing before or after it.
            EXPECT_EQ(lines.back(), c.m_pszName);
        }
        else
        {
            // Codes without a name must add nothing to the log.
            EXPECT_EQ(lines.size(), nBefore);
        }
    }
    // Creation errors have their own numbering: 8 is LOADIMAGE_ERR here but has no name among the
    // start errors.
    const cCodeName creates[] = {{0, nullptr},         {1, nullptr},           {4, "CREATESURFACE_ERR"},
                                 {8, "LOADIMAGE_ERR"}, {9, "SETCOLORKEY_ERR"}, {-5, nullptr}};
    for (const cCodeName& c : creates)
    {
        EXPECT_EQ(DDReportError(c.m_nCode), c.m_pszName ? 0 : 1) << c.m_nCode;
        if (c.m_pszName)
        {
            EXPECT_EQ(cLogCapture::ErrorLogLines().back(), c.m_pszName);
        }
    }
}

} // namespace
