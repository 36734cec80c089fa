// The stage view on the null host driven by the pointer as a user drives it: the pens through the
// window's messages, the pick with its keys, drags that leave the view, nothing without a stage,
// and the view's picture read back from its surface.
#include "editor/shell/tests/stage_wnd_fixture.h"

#include "editor/shell/project_load.h"
#include "editor/shell/stage_view_paint.h"
#include "testsupport/window_picture.h"

#include <testhost_window.h>

#include <cstring>

namespace
{

using namespace stagetest;

class cStageViewTest : public cStageWndTest
{
protected:
    void OpenStage(int nWidth = 12, int nHeight = 10)
    {
        g_Stage.SetSize(nWidth, nHeight, 0, 0);
        g_StageDoc.InitUndo(g_Stage.m_nUndoSteps, g_Stage.m_nPitch, g_Stage.m_nHeight, 1ull << 32);
        g_StageDoc.m_bOpen = 1;
        g_StageDoc.m_bStageChanged = 0;
        Open();
    }
    void Brush(int nW, int nH)
    {
        g_StageDoc.m_nPenW = nW;
        g_StageDoc.m_nPenH = nH;
        g_StageDoc.m_vPenBlocks.assign(static_cast<size_t>(nW * nH), cEdBlock());
        for (int i = 0; i < nW * nH; ++i)
            g_StageDoc.m_vPenBlocks[static_cast<size_t>(i)].m_sGraphic = static_cast<short>(101 + i);
    }
    // The screen point of a view point.
    POINT Screen(int x, int y)
    {
        POINT pt{m_pWnd->m_rcView.left + x, m_pWnd->m_rcView.top + y};
        ClientToScreen(Wnd(), &pt);
        return pt;
    }
    void MoveToCell(int nX, int nY) { MoveTo(nX * 32 + 5, nY * 32 + 5); }
    void MoveTo(int x, int y)
    {
        POINT pt = Screen(x, y);
        PlatformTest_MouseMove(pt.x, pt.y);
        PumpMessages();
    }
    void Button(int vk, bool bDown)
    {
        PlatformTest_MouseButton(vk, bDown);
        PumpMessages();
    }
    void ClickCell(int nX, int nY, int vk = VK_LBUTTON)
    {
        MoveToCell(nX, nY);
        Button(vk, true);
        Button(vk, false);
    }
    COLORREF Pixel(int x, int y) { return GetPixel(m_pWnd->m_CtrlPicture.m_Surface.m_hDC, x, y); }
};

TEST_F(cStageViewTest, WithoutAStageClicksChangeNothing)
{
    g_StageDoc.m_bOpen = 0;
    Open();
    Brush(1, 1);
    ClickCell(1, 1);
    EXPECT_EQ(0, g_StageDoc.m_bStageChanged);
    EXPECT_EQ(0, CountBlocks());
    EXPECT_EQ(0, g_StageDoc.m_nUndoCount);
    m_pWnd->OnPaint();
    EXPECT_EQ(0u, Pixel(0, 0));
    EXPECT_EQ(0u, Pixel(304, 10));
}

TEST_F(cStageViewTest, StampPushesOnPressAndStampsWhileMoving)
{
    OpenStage();
    Brush(2, 1);
    MoveToCell(3, 2);
    Button(VK_LBUTTON, true);
    EXPECT_EQ(1, g_StageDoc.m_bStageChanged);
    EXPECT_EQ(1, g_StageDoc.m_nUndoCount);
    EXPECT_EQ(101, BlockAt(3, 2));
    EXPECT_EQ(102, BlockAt(4, 2));
    MoveToCell(3, 4);
    EXPECT_EQ(101, BlockAt(3, 4));
    Button(VK_LBUTTON, false);
    MoveToCell(6, 6);
    EXPECT_EQ(0, BlockAt(6, 6));
    EXPECT_EQ(1, g_StageDoc.m_nUndoCount);
    // The stamp's step holds all three layers.
    EXPECT_EQ(LAYER_ALL, g_StageDoc.m_vUndoFlags[0]);
}

// A move and a press handed over together, as a display with a busy queue hands them over: the
// button is down already when the move is handled, and the stamp still waits for the press's
// step, so that one undo takes the stamp back.
TEST_F(cStageViewTest, AMoveQueuedBeforeThePressStampsNothingAheadOfTheUndoStep)
{
    OpenStage();
    Brush(1, 1);
    MoveToCell(8, 8);
    const POINT pt = Screen(3 * 32 + 5, 2 * 32 + 5);
    PlatformTest_MouseMove(pt.x, pt.y);
    PlatformTest_MouseButton(VK_LBUTTON, TRUE);
    PumpMessages();
    Button(VK_LBUTTON, false);
    EXPECT_EQ(101, BlockAt(3, 2));
    EXPECT_EQ(1, g_StageDoc.m_nUndoCount);
    constexpr int kUndo = 40052; // "元に戻す"
    Command(kUndo);
    EXPECT_EQ(0, BlockAt(3, 2)) << "the press's step was taken before the stamp";
}

TEST_F(cStageViewTest, RectangleAndLinePushOnReleaseWithTheirLayers)
{
    OpenStage();
    Brush(2, 2);
    g_StageDoc.SetPen(2);
    MoveToCell(6, 6);
    Button(VK_LBUTTON, true);
    MoveToCell(2, 3);
    EXPECT_EQ(5, g_StageDoc.m_nRectW);
    EXPECT_EQ(4, g_StageDoc.m_nRectH);
    EXPECT_EQ(0, g_StageDoc.m_nUndoCount);
    Button(VK_LBUTTON, false);
    EXPECT_EQ(1, g_StageDoc.m_nUndoCount);
    EXPECT_EQ(LAYER_BLOCK, g_StageDoc.m_vUndoFlags[0]);
    EXPECT_EQ(101, BlockAt(2, 3));
    EXPECT_EQ(104, BlockAt(3, 4));
    EXPECT_EQ(101, BlockAt(6, 5));
    EXPECT_EQ(20, CountBlocks());

    g_StageDoc.SetPen(1);
    Brush(1, 1);
    MoveToCell(0, 9);
    Button(VK_LBUTTON, true);
    MoveToCell(4, 9);
    Button(VK_LBUTTON, false);
    for (int x = 0; x <= 4; ++x)
        EXPECT_EQ(101, BlockAt(x, 9)) << x;
    EXPECT_EQ(0, g_StageDoc.m_bDragging);
}

// Shift is read as it stood when the button message arrived, not when the handler runs: the key is
// let go before the messages are handled.
TEST_F(cStageViewTest, ShiftCountsAsItStoodAtTheRelease)
{
    OpenStage();
    Brush(1, 1);
    g_StageDoc.SetPen(2);
    MoveToCell(1, 1);
    Button(VK_LBUTTON, true);
    POINT pt = Screen(2 * 32 + 5, 2 * 32 + 5);
    PlatformTest_MouseMove(pt.x, pt.y);
    PlatformTest_Key(VK_SHIFT, TRUE, "");
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PlatformTest_Key(VK_SHIFT, FALSE, "");
    PumpMessages();
    ASSERT_EQ(1, g_StageDoc.m_nUndoCount);
    EXPECT_EQ(LAYER_ALL, g_StageDoc.m_vUndoFlags[0]);
    EXPECT_EQ(101, BlockAt(2, 2));
    EXPECT_EQ(0, GetKeyState(VK_SHIFT) & 0x8000);
}

TEST_F(cStageViewTest, RightButtonPicksAndQEmptiesThePick)
{
    OpenStage();
    PlaceBlock(1, 1, 7);
    PlaceBlock(2, 1, 8);
    MoveToCell(1, 1);
    Button(VK_RBUTTON, true);
    EXPECT_EQ(5, g_StageDoc.m_nPenMode);
    EXPECT_EQ(-1, g_StageDoc.m_nSelEntry);
    MoveToCell(2, 1);
    EXPECT_EQ(2, g_StageDoc.m_nPenW);
    Button(VK_RBUTTON, false);
    EXPECT_EQ(0, g_StageDoc.m_nPenMode);
    ASSERT_EQ(2u, g_StageDoc.m_vPenBlocks.size());
    EXPECT_EQ(7, g_StageDoc.m_vPenBlocks[0].m_sGraphic);
    EXPECT_EQ(8, g_StageDoc.m_vPenBlocks[1].m_sGraphic);

    // Q while held clears the rectangle; the release still copies it, empty now. (Started from
    // the other corner: a second press where the first one was would be a double-click.)
    MoveToCell(2, 1);
    Button(VK_RBUTTON, true);
    MoveToCell(1, 1);
    SendMessageA(Wnd(), WM_KEYDOWN, 'Q', 0);
    EXPECT_EQ(0, BlockAt(1, 1));
    EXPECT_EQ(0, BlockAt(2, 1));
    EXPECT_EQ(1, g_StageDoc.m_nUndoCount);
    Button(VK_RBUTTON, false);
    EXPECT_TRUE(g_StageDoc.m_vPenBlocks[0].IsEmpty());

    // D takes the pick into the brush, erases it and ends the pick.
    PlaceBlock(5, 5, 9);
    MoveToCell(5, 5);
    Button(VK_RBUTTON, true);
    SendMessageA(Wnd(), WM_KEYDOWN, 'D', 0);
    EXPECT_EQ(0, BlockAt(5, 5));
    EXPECT_EQ(9, g_StageDoc.m_vPenBlocks[0].m_sGraphic);
    EXPECT_EQ(0, g_StageDoc.m_nPenMode);
    Button(VK_RBUTTON, false);
    EXPECT_EQ(9, g_StageDoc.m_vPenBlocks[0].m_sGraphic);
}

TEST_F(cStageViewTest, ADragGoesOnOutsideTheViewAndAPressThereDropsIt)
{
    OpenStage(40, 10);
    Brush(1, 1);
    g_StageDoc.SetPen(1);
    MoveToCell(0, 0);
    Button(VK_LBUTTON, true);
    // Far to the right of the view: the cell is the view's last column.
    MoveTo(m_pWnd->m_rcView.right + 200, 5);
    m_pWnd->OnFrame();
    EXPECT_EQ(1, g_StageDoc.m_bDragging);
    const int nScroll = m_pWnd->m_nScrollX;
    EXPECT_GT(nScroll, 0); // more than a cell beyond the edge: it scrolls every frame
    Button(VK_LBUTTON, false);
    m_pWnd->OnFrame();
    EXPECT_EQ(0, g_StageDoc.m_bDragging);
    const int nLast = nScroll + m_pWnd->m_rcView.right / 32 - 1;
    EXPECT_EQ(101, BlockAt(0, 0));
    EXPECT_EQ(101, BlockAt(nLast, 0));
    EXPECT_EQ(1, g_StageDoc.m_nUndoCount);

    // Released where another window saw it, then pressed again outside the view: the drag ends
    // with no edit.
    MoveToCell(0, 5);
    Button(VK_LBUTTON, true);
    MoveTo(m_pWnd->m_rcView.right + 200, 5 * 32 + 5);
    m_pWnd->OnFrame();
    Button(VK_LBUTTON, false);
    cMouseState other;
    other.GetMouseButtons(7);
    Button(VK_LBUTTON, true);
    m_pWnd->OnFrame();
    EXPECT_EQ(0, g_StageDoc.m_bDragging);
    Button(VK_LBUTTON, false);
    m_pWnd->OnFrame();
    EXPECT_EQ(1, g_StageDoc.m_nUndoCount);
    EXPECT_EQ(0, BlockAt(0, 5));
}

TEST_F(cStageViewTest, FillAndEditTakeThePaletteKindsLayer)
{
    OpenStage(6, 4);
    Brush(1, 1);
    g_StageDoc.SetPen(3);
    ClickCell(0, 0);
    EXPECT_EQ(24, CountBlocks());
    EXPECT_EQ(LAYER_BLOCK, g_StageDoc.m_vUndoFlags[0]);

    // The edit pen on a cell that holds only an item switches to the item kind for the edit.
    g_StageDoc.SetPen(4);
    cEdItem item;
    item.m_sGraphic = 3;
    g_Stage.m_vItem[static_cast<size_t>(g_Stage.CellIndex(2, 2))] = item;
    g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(2, 2))] = cEdBlock();
    ClickCell(2, 2);
    EXPECT_EQ(2, g_StageDoc.m_nPaletteMode);
    EXPECT_EQ(0, g_StageDoc.m_nPrevPaletteMode);
    EXPECT_EQ(&g_Stage.m_vItem[static_cast<size_t>(g_Stage.CellIndex(2, 2))], g_StageDoc.m_pEditItem);
    EXPECT_EQ(EDIT_PLACED, g_StageDoc.m_nEditContext);
    // Nothing is disabled for the data window that is not there.
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
}

// From the start the view lies below the tool bar with its bars beside and under it, and the status
// bar under them along the window's bottom, where it shows the cursor's cell.
TEST_F(cStageViewTest, TheStatusBarUnderTheViewShowsTheCursorsCell)
{
    OpenStage(40, 30);
    MoveToCell(5, 6);
    m_pWnd->OnPaint();
    PumpMessages();
    RECT rcClient{};
    GetClientRect(Wnd(), &rcClient);
    const RECT rcTools = RectInParent(m_pWnd->m_hToolBar);
    const RECT rcView = RectInParent(GetDlgItem(Wnd(), 1006));
    const RECT rcHorz = RectInParent(GetDlgItem(Wnd(), 1008));
    const RECT rcVert = RectInParent(GetDlgItem(Wnd(), 1009));
    const RECT rcStatus = RectInParent(m_pWnd->m_hStatusBar);
    EXPECT_EQ(rcView.top, rcTools.bottom);
    EXPECT_EQ(rcVert.top, rcView.top) << "the vertical bar starts below the tool bar";
    EXPECT_EQ(rcVert.bottom, rcView.bottom);
    EXPECT_EQ(rcHorz.top, rcView.bottom);
    EXPECT_EQ(rcStatus.top, rcHorz.bottom);
    EXPECT_EQ(rcStatus.bottom, rcClient.bottom);
    char szText[64] = "";
    SendMessageA(m_pWnd->m_hStatusBar, SB_GETTEXTA, 255, reinterpret_cast<LPARAM>(szText));
    EXPECT_STREQ("座標 (5,6)", szText);
    // The text as the window shows it.
    EXPECT_GT(DotsWith(ReadWindowPicture(Wnd()), GetSysColor(COLOR_BTNTEXT), rcStatus), 40);
}

TEST_F(cStageViewTest, PictureShowsGridMarksLimitsAndCursor)
{
    OpenStage(40, 30);
    g_Stage.m_nScrollLimitOn[cStage::LIMIT_LEFT] = 1;
    g_Stage.m_nScrollLimit[cStage::LIMIT_LEFT] = 2;
    g_Stage.m_nScrollLimitOn[cStage::LIMIT_BOTTOM] = 1;
    g_Stage.m_nScrollLimit[cStage::LIMIT_BOTTOM] = 3;
    MoveToCell(5, 5);
    m_pWnd->OnPaint();
    EXPECT_EQ(0xFFFFFFu, Pixel(32, 10));  // grid
    EXPECT_EQ(0u, Pixel(40, 10));         // an empty cell is black
    EXPECT_EQ(0x2040FFu, Pixel(304, 10)); // centre marks
    EXPECT_EQ(0x2040FFu, Pixel(10, 256));
    EXPECT_EQ(0x40FF20u, Pixel(63, 10));         // left limit at (2 - 0) * 32 - 1
    EXPECT_EQ(0x40FF20u, Pixel(10, 4 * 32 + 1)); // bottom limit at (3 + 1) * 32 + 1
    // The cursor frame, 2 dots wide on the cell's edge.
    EXPECT_EQ(0xFF0080u, Pixel(5 * 32, 5 * 32 + 10));
    char szText[64] = "";
    SendMessageA(m_pWnd->m_hStatusBar, SB_GETTEXTA, 255, reinterpret_cast<LPARAM>(szText));
    EXPECT_STREQ("座標 (5,5)", szText);
    // The pick's frame has its own colour.
    Button(VK_RBUTTON, true);
    m_pWnd->OnPaint();
    EXPECT_EQ(0x8000FFu, Pixel(5 * 32, 5 * 32 + 10));
    Button(VK_RBUTTON, false);
}

} // namespace

namespace
{

// A 512 x 512 stage scrolled to the middle draws the same picture as a small stage that holds only
// the visible cells: only the visible cells are drawn, each in its place.
TEST(StageViewPicture, ALargeStageShowsExactlyItsVisiblePart)
{
    for (int i = PIC_BLOCK; i <= PIC_MARK; ++i)
    {
        ASSERT_TRUE(g_Bitmap[i].Create(512, 480, 32, false));
        for (int p = 0; p < 512 * 480; ++p)
        {
            BYTE* q = g_Bitmap[i].m_pBits + static_cast<size_t>(p) * 4;
            q[0] = static_cast<BYTE>(p % 512 / 2);
            q[1] = static_cast<BYTE>(p / 512 / 2);
            q[2] = static_cast<BYTE>(i * 10);
        }
    }
    auto fill = [](int nW, int nH, int nDx, int nDy)
    {
        g_Stage.Reset();
        g_Stage.SetSize(nW, nH, 0, 0);
        // The limits stand at each stage's own edges; they are not what is compared here.
        for (int& bOn : g_Stage.m_nScrollLimitOn)
            bOn = 0;
        for (int y = 0; y < nH; ++y)
            for (int x = 0; x < nW; ++x)
            {
                // The cell's look depends on its place in the large stage.
                const int gx = x + nDx, gy = y + nDy;
                const size_t i = static_cast<size_t>(g_Stage.CellIndex(x, y));
                g_Stage.m_vBlock[i].m_sGraphic = static_cast<short>(1 + (gx * 3 + gy) % 100);
                g_Stage.m_vBlock[i].m_cGraphicKind = 0;
                if ((gx + gy) % 3 == 0)
                {
                    g_Stage.m_vItem[i].m_sGraphic = static_cast<short>(1 + (gx + gy * 5) % 100);
                    g_Stage.m_vItem[i].m_cGraphicKind = 2;
                }
            }
    };
    cBitmap large, small;
    ASSERT_TRUE(large.Create(640, 480, 32, false));
    ASSERT_TRUE(small.Create(640, 480, 32, false));
    g_StageDoc.Reset();
    g_StageDoc.m_bOpen = 1;
    g_MapCursor.Reset();
    fill(512, 512, 0, 0);
    g_MapCursor.m_pCur->m_nX = 250;
    g_MapCursor.m_pCur->m_nY = 250;
    DrawStageView(large, 246, 248, false);
    // The small stage is one cell larger than the view each way, as the view shows a partial
    // last row and column.
    fill(21, 16, 246, 248);
    g_MapCursor.m_pCur->m_nX = 4;
    g_MapCursor.m_pCur->m_nY = 2;
    DrawStageView(small, 0, 0, false);
    int nFirst = -1, nDiffer = 0;
    for (int p = 0; p < 640 * 480; ++p)
        if (std::memcmp(large.m_pBits + p * 4, small.m_pBits + p * 4, 3) != 0)
        {
            if (nFirst < 0)
                nFirst = p;
            ++nDiffer;
        }
    EXPECT_EQ(0, nDiffer) << "first at (" << nFirst % 640 << ", " << nFirst / 640 << ")";
    // Something was drawn besides the grid.
    EXPECT_NE(0u, GetPixel(large.m_hDC, 40, 40) & 0xFF0000);

    g_StageDoc.m_bOpen = 0;
    DrawStageView(large, 0, 0, false);
    EXPECT_EQ(0u, GetPixel(large.m_hDC, 0, 0));
    EXPECT_EQ(0u, GetPixel(large.m_hDC, 304, 100));
    for (int i = PIC_BLOCK; i <= PIC_MARK; ++i)
        g_Bitmap[i].Release();
    g_Stage.Reset();
    g_StageDoc.Reset();
}

} // namespace
