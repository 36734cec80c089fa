// The scene's picture windows as drawn each frame: by side, with their surfaces, and removed
// together with them when their time is up; the resets of the stage set-up.
#include "game/files/globals.h"
#include "support/stage_draw_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using drawtest::cMode;
using drawtest::PixelAt;

const cMode kDD32 = {"DD32Window", false, 32, 1};

class cPictureListTest : public playtest::cStageDrawTest
{
protected:
    void TearDown() override
    {
        Scene().ClearPictures();
        Scene().ClearMsgSurfaces();
        cStageDrawTest::TearDown();
    }

    // A window at screen (x, 0) of nW x 8 dots in colour nColour, for nFrames frames (kind 2) or
    // until removed (kind 0); its surface and creation record at the end of their lists.
    void AddPicture(int x, int nW, int nColour, int bInFront, int nTimeKind, int nFrames)
    {
        cPictureWin win;
        win.Set(1, Scene().m_ScrollX.m_dPos + x, Scene().m_ScrollY.m_dPos, nW, 8, 0, bInFront, 100, nTimeKind,
                nFrames, 0, 0, 0);
        Scene().m_Pictures.push_back(win);
        g_PictureSurfaces.push_back(DDSURFACEDATA{});
        ASSERT_TRUE(DDCreateSurface(&g_PictureSurfaces.back(), nW, 8, 1, 0));
        DDFillSurface(&g_PictureSurfaces.back(), static_cast<DWORD>(nColour));
        DDSURFACEDESC_REC desc{};
        desc.m_nWidth = nW;
        g_PictureDescs.push_back(desc);
    }

    std::vector<int> DescWidths()
    {
        std::vector<int> v;
        for (const DDSURFACEDESC_REC& d : g_PictureDescs)
            v.push_back(d.m_nWidth);
        return v;
    }
};

TEST_F(cPictureListTest, EndedWindowsLeaveWithTheirSurfaces)
{
    StartDrawing(kDD32);
    AddPicture(0, 10, 40, 0, 2, 2);   // behind, two frames
    AddPicture(100, 20, 41, 1, 0, 0); // in front
    AddPicture(200, 30, 42, 0, 0, 0); // behind, until removed
    for (int nFrame = 0; nFrame < 2; ++nFrame)
    {
        DDFillSurface(&g_BackBufferSD, 1);
        Scene().DrawPictures(&g_BackBufferSD, 0, 0);
        EXPECT_EQ(PixelAt(&g_BackBufferSD, 5, 4), Colour(40)) << nFrame;
        EXPECT_EQ(PixelAt(&g_BackBufferSD, 205, 4), Colour(42)) << nFrame;
        EXPECT_EQ(PixelAt(&g_BackBufferSD, 105, 4), Colour(1)) << "not this side";
    }
    // Frozen frames do not count its time.
    Scene().DrawPictures(&g_BackBufferSD, 0, 1);
    EXPECT_EQ(Scene().m_Pictures.size(), 3u);
    // The third frame ends it: the window, its surface and its record go, the others keep theirs.
    DDFillSurface(&g_BackBufferSD, 1);
    Scene().DrawPictures(&g_BackBufferSD, 0, 0);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 5, 4), Colour(1));
    ASSERT_EQ(Scene().m_Pictures.size(), 2u);
    ASSERT_EQ(g_PictureSurfaces.size(), 2u);
    EXPECT_EQ(DescWidths(), (std::vector<int>{20, 30}));
    EXPECT_EQ(g_PictureSurfaces.front().m_nWidth, 20);
    EXPECT_EQ(g_PictureSurfaces.back().m_nWidth, 30);
    // The front pass draws the front window from its own surface.
    Scene().DrawPictures(&g_BackBufferSD, 1, 0);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 105, 4), Colour(41));
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 205, 4), Colour(42));

    // The stage set-up's reset empties all three lists.
    Scene().ClearPictures();
    EXPECT_TRUE(Scene().m_Pictures.empty());
    EXPECT_TRUE(g_PictureSurfaces.empty());
    EXPECT_TRUE(g_PictureDescs.empty());
    g_MsgWinSurfaces.push_back(DDSURFACEDATA{});
    ASSERT_TRUE(DDCreateSurface(&g_MsgWinSurfaces.back(), 8, 8, 1, 0));
    g_MsgWinDescs.push_back(DDSURFACEDESC_REC{});
    Scene().ClearMsgSurfaces();
    EXPECT_TRUE(g_MsgWinSurfaces.empty());
    EXPECT_TRUE(g_MsgWinDescs.empty());
}

} // namespace
