// The stage drawing on the null host: the play-scene fixture with the drawing layer started over
// the game's own surface table, the fonts made, and palette colours read back as the surface
// holds them.
#pragma once

#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/play/tests/support/play_fixture.h"

#include <map>
#include <memory>

namespace playtest
{

class cStageDrawTest : public cPlaySceneTest
{
protected:
    void TearDown() override
    {
        for (cFont& font : g_Fonts)
            font.Release();
        for (DDSURFACEDATA& sd : g_Surfaces)
        {
            DDReleaseSurface(&sd);
            sd = DDSURFACEDATA{};
        }
        DDReleaseSurface(&m_Scratch);
        m_Scratch = DDSURFACEDATA{};
        Scene().ReleaseCondRangeCache();
        m_pEnv.reset();
        cPlaySceneTest::TearDown();
    }

    // The layer over the game's surface table, the back buffer cleared to colour 0.
    void StartDrawing(const drawtest::cMode& mode, bool bFonts = false)
    {
        for (DDSURFACEDATA& sd : g_Surfaces)
        {
            DDReleaseSurface(&sd);
            sd = DDSURFACEDATA{};
        }
        DDReleaseSurface(&m_Scratch);
        m_Scratch = DDSURFACEDATA{};
        Scene().ReleaseCondRangeCache();
        m_pEnv.reset();
        m_pEnv = std::make_unique<drawtest::cDrawEnvironment>();
        PlatformTest_SetDesktopRefreshRate(60);
        if (!mode.m_bDirect3D && mode.m_nWindowMode == 1)
            PlatformTest_SetDesktopDepth(mode.m_nBpp);
        for (int i = 0; i < 256; ++i)
            g_PalBuf[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i),
                                       static_cast<BYTE>((i * 7) & 0xFF), 0};
        std::copy(g_PalBuf, g_PalBuf + 256, g_WorkPal);
        ASSERT_EQ(DDInit(mode.m_bDirect3D ? 1 : 0, m_pEnv->Window(), 640, 480, mode.m_nBpp, 1,
                         mode.m_nWindowMode, 1, 60, 1, g_Surfaces, g_GraphicTable, GRAPHIC_SLOT_COUNT),
                  1)
            << mode.m_pszName;
        // Palette colour 0 is the transparent colour, as the game sets it from its palette.
        DDSetTransmit(g_PalBuf[0].peRed, g_PalBuf[0].peGreen, g_PalBuf[0].peBlue);
        ASSERT_TRUE(DDCreateSurface(&m_Scratch, 16, 16, 0, 0));
        m_Colours.clear();
        if (bFonts)
        {
            ASSERT_TRUE(CreateFonts(g_Fonts, g_FontDescs, GAME_FONT_COUNT));
        }
        DDFillSurface(&g_BackBufferSD, 0);
    }

    // The pixel value of palette colour n on a plain surface.
    DWORD Colour(int n)
    {
        auto it = m_Colours.find(n);
        if (it != m_Colours.end())
            return it->second;
        DDFillSurface(&m_Scratch, static_cast<DWORD>(n));
        const DWORD v = drawtest::PixelAt(&m_Scratch, 0, 0);
        m_Colours[n] = v;
        return v;
    }

    // A surface of the table, made blank and filled with one colour.
    DDSURFACEDATA* MakeSlot(int nSlot, int w, int h, int nColour, int bColorKey = 1)
    {
        DDSURFACEDATA* lpSD = &g_Surfaces[nSlot];
        DDReleaseSurface(lpSD);
        *lpSD = DDSURFACEDATA{};
        EXPECT_TRUE(DDCreateSurface(lpSD, w, h, bColorKey, 0, DTMEMORYTYPE_VIDEO_RT));
        DDFillSurface(lpSD, static_cast<DWORD>(nColour));
        return lpSD;
    }

    DWORD Back(int x, int y) { return drawtest::PixelAt(&g_BackBufferSD, x, y); }

    std::unique_ptr<drawtest::cDrawEnvironment> m_pEnv;
    DDSURFACEDATA m_Scratch{};
    std::map<int, DWORD> m_Colours;
};

} // namespace playtest
