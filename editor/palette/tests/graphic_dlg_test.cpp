// The graphic chooser from its template over a sheet made in the test: the white frame follows the
// mouse cell by cell, a click writes the cell's number (column x 15 + row), the close box writes
// nothing, and the kind of a bitmap of its own opens nothing.
#include "editor/palette/graphic_dlg.h"
#include "editor/shell/project_load.h"
#include "support/palette_fixture.h"

#include <testhost_window.h>

namespace
{

using namespace dlgtest;

// Any colour but white would do, since the tests tell the frame from the sheet by its white
// pixels.
constexpr COLORREF kSheetColour = RGB(0, 0, 128);

class GraphicDlg : public palettetest::cPaletteDlgTest
{
protected:
    void SetUp() override
    {
        cPaletteDlgTest::SetUp();
        // Each sheet is 256 x 480, which gives 8 columns and 15 rows of 32-pixel cells, numbered 0
        // to 119. The fifth is green, so that a test can tell from one pixel that it is the sheet
        // shown.
        for (int i = 0; i < 5; ++i)
        {
            cBitmap& sheet = g_Bitmap[PIC_SHEET_BLOCK + i];
            ASSERT_TRUE(sheet.Create(256, 480, 24, false));
            sheet.Fill(i == 4 ? RGB(0, 128, 0) : kSheetColour);
        }
    }
    void TearDown() override
    {
        // The sheets are global bitmaps, so they are released here and not left for the next test.
        for (int i = 0; i < 5; ++i)
            g_Bitmap[PIC_SHEET_BLOCK + i].Release();
        cPaletteDlgTest::TearDown();
    }
    static HWND Picture(HWND hDlg) { return GetDlgItem(hDlg, 1006); }
    // The mouse over a point of the picture, handled.
    static void Hover(HWND hDlg, int x, int y)
    {
        POINT pt{x, y};
        // The simulated mouse works in screen coordinates, so the point is converted from the
        // picture's own. Pumping the messages lets the dialog redraw its frame before a pixel is
        // read.
        ClientToScreen(Picture(hDlg), &pt);
        PlatformTest_MouseMove(pt.x, pt.y);
        PumpMessages();
    }
};

TEST_F(GraphicDlg, TheFrameFollowsTheMouseAndAClickWritesTheCell)
{
    CheckTemplate(IDD_GRAPHIC, {{1006, "Static", 0}});
    // -1 is no cell number, so any write by the click shows.
    short sTarget = -1;
    cDialogSteps steps;
    steps.On(IDD_GRAPHIC,
             [](HWND h)
             {
                 // The point lies in cell 0. The frame covers the cell's border only, so its
                 // corner turns white and its middle keeps the sheet's colour.
                 Hover(h, 10, 10);
                 EXPECT_EQ(PlatformTest_GetPixel(Picture(h), 0, 0), RGB(255, 255, 255)) << "cell 0 framed";
                 EXPECT_EQ(PlatformTest_GetPixel(Picture(h), 16, 16), kSheetColour);
                 // The point is (69, 101): 69 / 32 gives column 2 and 101 / 32 gives row 3, so the
                 // click below writes 2 x 15 + 3 = 33. The cell's top left corner is (64, 96).
                 Hover(h, 2 * 32 + 5, 3 * 32 + 5);
                 EXPECT_EQ(PlatformTest_GetPixel(Picture(h), 0, 0), kSheetColour) << "the old frame is gone";
                 EXPECT_EQ(PlatformTest_GetPixel(Picture(h), 64, 96), RGB(255, 255, 255));
                 EXPECT_EQ(PlatformTest_GetPixel(Picture(h), 64 + 31, 96 + 16), RGB(255, 255, 255));
                 EXPECT_EQ(PlatformTest_GetPixel(Picture(h), 64 + 16, 96 + 16), kSheetColour);
                 // The button events carry no position, so the click falls where the last Hover
                 // left the mouse.
                 PlatformTest_MouseButton(VK_LBUTTON, TRUE);
                 PlatformTest_MouseButton(VK_LBUTTON, FALSE);
                 PumpMessages();
             });
    int nResult = -1;
    steps.Run([&] { nResult = OpenGraphicDlg(&sTarget, 0, m_pPage, &m_Anchor); });
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(sTarget, 33);
    EXPECT_EQ(g_StageDoc.m_pGraphicTarget, &sTarget);
    EXPECT_EQ(g_StageDoc.m_nGraphicKind, 0);

    cDialogSteps last;
    last.On(IDD_GRAPHIC,
            [](HWND h)
            {
                EXPECT_EQ(PlatformTest_GetPixel(Picture(h), 100, 100), RGB(0, 128, 0)) << "the mark sheet";
                // The last pixel of the sheet is in column 7, row 14, so the number is 7 x 15 + 14
                // = 119.
                Hover(h, 255, 479);
                PlatformTest_MouseButton(VK_LBUTTON, TRUE);
                PlatformTest_MouseButton(VK_LBUTTON, FALSE);
                PumpMessages();
            });
    last.Run([&] { nResult = OpenGraphicDlg(&sTarget, 4, m_pPage, &m_Anchor); });
    EXPECT_EQ(nResult, 1);
    EXPECT_EQ(sTarget, 119);
}

TEST_F(GraphicDlg, ClosingWritesNothingAndABitmapOfItsOwnOpensNothing)
{
    short sTarget = 7;
    cDialogSteps steps;
    steps.On(IDD_GRAPHIC,
             [](HWND h)
             {
                 Hover(h, 100, 100);
                 PlatformTest_CloseFromFrame(h);
                 PumpMessages();
             });
    int nResult = -1;
    steps.Run([&] { nResult = OpenGraphicDlgByKind(&sTarget, 2, m_pPage, &m_Anchor); });
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(sTarget, 7);
    EXPECT_EQ(g_StageDoc.m_nGraphicKind, 2);

    // No step is listed, because no dialog may appear. Kind 4 means a bitmap of its own here,
    // whereas the 4 passed to OpenGraphicDlg above is the mark sheet; the two functions number
    // differently.
    cDialogSteps none;
    none.Run([&] { nResult = OpenGraphicDlgByKind(&sTarget, 4, m_pPage, &m_Anchor); });
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(sTarget, 7);
    EXPECT_EQ(g_StageDoc.m_nGraphicKind, 2) << "nothing was handed over";

    cDialogSteps other;
    other.End(IDD_GRAPHIC, 0);
    // Kind 2 is still in the document from the first call, so reading 0 afterwards shows that this
    // call set it.
    other.Run([&] { nResult = OpenGraphicDlgByKind(&sTarget, 9, m_pPage, &m_Anchor); });
    EXPECT_EQ(g_StageDoc.m_nGraphicKind, 0) << "any other kind shows sheet 0";
}

} // namespace
