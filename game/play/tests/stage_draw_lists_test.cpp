// The block cells of both layers in the screen's window, and the scene's picture windows as drawn each frame:
// by side, with their surfaces, and removed together with them when their time is up; the resets of the stage
// set-up.
#include "game/files/globals.h"
#include "game/play/block_map.h"
#include "game/play/chara_graph.h"
#include "project/cond.h"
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

class cBlockDrawTest : public playtest::cStageDrawTest
{
protected:
    // Block graphic 1 (sheet cell (0, 32)) in colour 40, graphic 16 ((32, 32)) in colour 41; mark
    // 16 ((32, 32) of the mark sheet) covers the upper half of its cell in colour 45.
    void MakeSheets()
    {
        DDSURFACEDATA* lpBlocks = MakeSlot(SLOT_BLOCK, 512, 480, 0);
        DDFillRect(lpBlocks, 0, 32, 32, 32, 40);
        DDFillRect(lpBlocks, 32, 32, 32, 32, 41);
        DDSURFACEDATA* lpMarks = MakeSlot(SLOT_MARK, 512, 480, 0);
        DDFillRect(lpMarks, 32, 32, 32, 16, 45);
    }

    static cEdBlock Block(int nGraphic, int bFront = 0)
    {
        cEdBlock block = MakeBlock(1);
        block.m_sGraphic = static_cast<short>(nGraphic);
        block.m_cGraphicKind = GRAPHIC_KIND_BLOCK;
        block.m_bFront = static_cast<unsigned char>(bFront);
        return block;
    }

    // The screen position of a stage cell with the view at (325, 327): 5 and 7 dots into the map's
    // column and row 10.
    static int ScreenX(int nColumn) { return 32 * nColumn - 5; }
    static int ScreenY(int nRow) { return 32 * nRow - 7; }

    DWORD At(int nColumn, int nRow, int dy = 8) { return Back(ScreenX(nColumn) + 8, ScreenY(nRow) + dy); }

    void DrawLayer(int nLayer)
    {
        DDFillSurface(&g_BackBufferSD, 1);
        Scene().DrawBlocks(&g_BackBufferSD, nLayer);
    }
};

TEST_F(cBlockDrawTest, CellsOfTheLayerInTheViewsWindow)
{
    for (const cMode& mode : {kDD32, cMode{"D3D32Window", true, 32, 1}})
    {
        StartDrawing(mode);
        MakeSheets();
        ClearBlocks();
        Scene().m_ScrollX.m_dPos = 325.9;
        Scene().m_ScrollY.m_dPos = 327.2;
        PutBlock(2, 3, Block(1));
        PutBlock(4, 3, Block(16, 1));
        cEdBlock clear = Block(1);
        clear.m_bTransparent = 1;
        PutBlock(6, 3, clear);
        PutBlock(8, 3, Block(0));
        cEdBlock marked = Block(16);
        marked.m_cMarkMode = 1;
        marked.m_sMark = 16;
        PutBlock(10, 3, marked);
        cEdBlock editorMark = marked;
        editorMark.m_cMarkMode = 2;
        PutBlock(12, 3, editorMark);
        // The last column and row of the window.
        PutBlock(20, 15, Block(1));

        DrawLayer(0);
        const std::string strMode = mode.m_pszName;
        EXPECT_EQ(Back(ScreenX(2), ScreenY(3)), Colour(40)) << strMode;
        EXPECT_EQ(Back(ScreenX(2) + 31, ScreenY(3) + 31), Colour(40)) << strMode;
        EXPECT_EQ(Back(ScreenX(2) - 1, ScreenY(3)), Colour(1)) << strMode;
        EXPECT_EQ(At(4, 3), Colour(1)) << strMode << ": in front";
        EXPECT_EQ(At(6, 3), Colour(1)) << strMode << ": transparent";
        EXPECT_EQ(At(8, 3), Colour(1)) << strMode << ": no graphic";
        EXPECT_EQ(At(10, 3, 4), Colour(45)) << strMode << ": the mark over the block";
        EXPECT_EQ(At(10, 3, 24), Colour(41)) << strMode;
        EXPECT_EQ(At(12, 3, 4), Colour(41)) << strMode << ": a mark for the editor only";
        EXPECT_EQ(Back(ScreenX(20) + 2, ScreenY(15) + 2), Colour(40)) << strMode;
        DrawLayer(1);
        EXPECT_EQ(At(4, 3), Colour(41)) << strMode;
        EXPECT_EQ(At(2, 3), Colour(1)) << strMode;
    }
}

TEST_F(cBlockDrawTest, ConditionsDecideAndMayLatch)
{
    StartDrawing(kDD32);
    MakeSheets();
    ClearBlocks();
    AddPlayer(playtest::cCharaSpec{});
    Scene().m_ScrollX.m_dPos = 325.0;
    Scene().m_ScrollY.m_dPos = 327.0;
    cCond cond;
    cond.m_cKind = COND_STAGE_VAR;
    cond.m_sLeftVar = 1;
    cond.m_nValue = 5;
    cond.m_cCompare = 0;
    for (const int bLatch : {0, 1})
    {
        cEdBlock block = Block(1);
        block.m_vCond.assign(1, cond);
        block.m_bCondLatch = static_cast<unsigned char>(bLatch);
        PutBlock(2, 3, block);
        Scene().m_StageVars.At(1) = 0;
        DrawLayer(0);
        EXPECT_EQ(At(2, 3), Colour(1)) << "latch " << bLatch;
        Scene().m_StageVars.At(1) = 5;
        DrawLayer(0);
        EXPECT_EQ(At(2, 3), Colour(40)) << "latch " << bLatch;
        Scene().m_StageVars.At(1) = 0;
        DrawLayer(0);
        EXPECT_EQ(At(2, 3), bLatch ? Colour(40) : Colour(1)) << "latch " << bLatch;
    }
    // A transparent block's conditions are still asked, and latch.
    cEdBlock clear = Block(1);
    clear.m_vCond.assign(1, cond);
    clear.m_bCondLatch = 1;
    clear.m_bTransparent = 1;
    BlockCell& cell = PutBlock(2, 3, clear);
    Scene().m_StageVars.At(1) = 5;
    DrawLayer(0);
    EXPECT_EQ(cell.m_bCondMet, 1);
    EXPECT_EQ(At(2, 3), Colour(1));
}

} // namespace
