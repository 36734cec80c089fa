// The player's box marks and the held-item sign as drawn: where the marks lie, filled or outlined,
// and their colour step at 8, 16 and 32 bits; the sign's cycle of 96 drawn frames.
#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/play/chara_graph.h"
#include "project/system_data.h"
#include "support/play_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

using namespace drawtest;
using playtest::cCharaSpec;

const cMode kMarkModes[] = {
    {"D3D32Window", true, 32, 1},
    {"DD16Window", false, 16, 1},
    {"DD8Full", false, 8, 0},
};

class cPlayerDrawTest : public playtest::cPlaySceneTest
{
protected:
    void TearDown() override
    {
        g_SystemData.m_nColorAnime = 0;
        playtest::cPlaySceneTest::TearDown();
    }

    // The pixel that a fill in palette colour n leaves, read from a corner of the surface.
    DWORD ColourPixel(DDSURFACEDATA* pDst, int nColour)
    {
        DDFillRect(pDst, 630, 470, 4, 4, static_cast<DWORD>(nColour));
        return PixelAt(pDst, 631, 471);
    }
};

TEST_F(cPlayerDrawTest, BoxMarksFillOrOutlineTheirBoxesAndStepTheirColour)
{
    cStage& stage = g_LoadedStage;
    stage.m_nHeroShowBox[cStage::BOX_BLOCK] = 1; // filled, "青" (216)
    stage.m_nHeroBoxColor[cStage::BOX_BLOCK] = 2;
    stage.m_nHeroShowBox[cStage::BOX_SHOT] = 2; // outlined, "赤紫" (224)
    stage.m_nHeroBoxColor[cStage::BOX_SHOT] = 4;
    for (const int bColorAnime : {0, 1})
    {
        for (const cMode& mode : kMarkModes)
        {
            g_SystemData.m_nColorAnime = bColorAnime;
            cDrawEnvironment env;
            ASSERT_EQ(env.Start(mode), 1) << mode.m_pszName;
            DDSURFACEDATA dst{};
            ASSERT_TRUE(DDCreateSurface(&dst, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT)) << mode.m_pszName;
            std::map<int, DWORD> pixels;
            for (int c : {216, 217, 218, 219, 224, 225, 226, 227})
                pixels[c] = ColourPixel(&dst, c);
            ASSERT_NE(pixels[216], pixels[217]) << mode.m_pszName;

            cPlayerChara player;
            player.SetUpPlayer(1, cEdChara(), 0.0, 0.0);
            player.m_rcScreen = {100, 100, 131, 131};
            // The palette cycles these colours itself only at 8 bits with colour animation on.
            const bool bFixed = mode.m_nBpp == 8 && bColorAnime;
            for (int nFrame = 0; nFrame < 34; ++nFrame)
            {
                DDFillSurface(&dst, 0);
                const DWORD dwBackground = PixelAt(&dst, 0, 0);
                player.DrawBoxMarks(&dst);
                const int nStep = bFixed ? 0 : nFrame % 32 / 8;
                const std::string strWhat = std::string(mode.m_pszName) + " frame " + std::to_string(nFrame);
                // The block box: the graphic's offset (8, 8) from the screen rectangle, 16 x 24.
                EXPECT_EQ(PixelAt(&dst, 108, 108), pixels[216 + nStep]) << strWhat;
                EXPECT_EQ(PixelAt(&dst, 123, 131), pixels[216 + nStep]) << strWhat;
                EXPECT_EQ(PixelAt(&dst, 107, 108), dwBackground) << strWhat;
                EXPECT_EQ(PixelAt(&dst, 124, 131), dwBackground) << strWhat;
                EXPECT_EQ(PixelAt(&dst, 123, 132), dwBackground) << strWhat;
                // The shot box over it, 12 x 8 at (2, 4) from the block box: one dot of outline.
                EXPECT_EQ(PixelAt(&dst, 110, 112), pixels[224 + nStep]) << strWhat;
                EXPECT_EQ(PixelAt(&dst, 121, 119), pixels[224 + nStep]) << strWhat;
                EXPECT_EQ(PixelAt(&dst, 115, 115), pixels[216 + nStep]) << strWhat << ": inside the outline";
            }
            // Each drawn frame advanced the counters: 34 frames wrap once.
            for (const cBoxMark& mark : player.m_BoxMarks)
                EXPECT_EQ(mark.m_nCounter, mark.m_nDisplay ? 2 : 0) << mode.m_pszName;
            EXPECT_EQ(player.m_BoxMarks.At(0).m_nX, 108);
            EXPECT_EQ(player.m_BoxMarks.At(0).m_nY, 108);
            DDReleaseSurface(&dst);
            DDRelease();
        }
    }
}

TEST_F(cPlayerDrawTest, HeldItemSignShowsInTheLast33Of96DrawnFrames)
{
    cCharaSpec spec;
    spec.m_nColumn = 3;
    spec.m_nRow = 3;
    cStageChara& chara = AddStageChara(spec);
    chara.m_bOnScreen = 1;
    chara.HeldItem().m_bPresent = 1;
    std::vector<int> counts;
    for (int i = 0; i < 200; ++i)
    {
        chara.DrawHeldItemSign(nullptr);
        counts.push_back(chara.m_nSignCount);
    }
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[62], 63);
    EXPECT_EQ(counts[94], 95);
    EXPECT_EQ(counts[95], 0) << "restarts after the drawing at 96";
    EXPECT_EQ(counts[96], 1);
    EXPECT_EQ(counts[191], 0);

    // Nothing counts while the sign cannot show.
    struct
    {
        const char* pszName;
        int bPresent, bOnScreen, bTransparent, bItemHidden;
    } const aHidden[] = {
        {"no item", 0, 1, 0, 0},
        {"off screen", 1, 0, 0, 0},
        {"transparent character", 1, 1, 1, 0},
        {"hidden item", 1, 1, 0, 1},
    };
    for (const auto& c : aHidden)
    {
        chara.m_nSignCount = 10;
        chara.HeldItem().m_bPresent = c.bPresent;
        chara.m_bOnScreen = c.bOnScreen;
        chara.m_Entry.m_bTransparent = static_cast<unsigned char>(c.bTransparent);
        chara.HeldItem().m_Item.m_bTransparent = static_cast<unsigned char>(c.bItemHidden);
        chara.DrawHeldItemSign(nullptr);
        EXPECT_EQ(chara.m_nSignCount, 10) << c.pszName;
    }
}

TEST_F(cPlayerDrawTest, SightMaskCopiesItsWindowOntoTheScreen)
{
    cDrawEnvironment env;
    ASSERT_EQ(env.Start(kMarkModes[1]), 1);
    DDSURFACEDATA dst{};
    ASSERT_TRUE(DDCreateSurface(&dst, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT));
    const DWORD dwDark = ColourPixel(&dst, 216);
    const DWORD dwSpot = ColourPixel(&dst, 224);
    // A colour-keyed mask, as the stage set-up builds it.
    DDSURFACEDATA& mask = g_Surfaces[65];
    ASSERT_TRUE(DDCreateSurface(&mask, 1280, 960, 1, 0, DTMEMORYTYPE_VIDEO_RT));
    DDFillRect(&mask, 0, 0, 1280, 960, 216);
    DDFillRect(&mask, 700, 500, 10, 10, 224);

    cPlayerChara player;
    player.m_Entry.m_cSight = 1;
    player.m_nGraphW = 32;
    player.m_nGraphH = 32;
    player.m_rcScreen = {304, 224, 335, 255};
    DDFillSurface(&dst, 0);
    player.DrawSightMask(&dst);
    // The window starts at (320, 240) of the mask: its hole's centre over the character's.
    EXPECT_EQ(PixelAt(&dst, 0, 0), dwDark);
    EXPECT_EQ(PixelAt(&dst, 700 - 320, 500 - 240), dwSpot);
    EXPECT_EQ(PixelAt(&dst, 709 - 320, 509 - 240), dwSpot);
    EXPECT_EQ(PixelAt(&dst, 710 - 320, 500 - 240), dwDark);

    // Sight over the whole screen draws nothing.
    DDFillSurface(&dst, 0);
    const DWORD dwBackground = PixelAt(&dst, 0, 0);
    player.m_Entry.m_cSight = 0;
    player.DrawSightMask(&dst);
    EXPECT_EQ(PixelAt(&dst, 0, 0), dwBackground);
    DDReleaseSurface(&mask);
    mask = DDSURFACEDATA{};
    DDReleaseSurface(&dst);
    DDRelease();
}

} // namespace
