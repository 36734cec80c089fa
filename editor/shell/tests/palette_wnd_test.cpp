// The palette windows on the null host: made by the stage editor's layout over the project's lists,
// placed, titled, fitted to their entries, picking the pen entry and drawing their cells.
#include "editor/shell/palette_wnd.h"

#include "stage_wnd_fixture.h"
#include "testsupport/dialog_driver.h"

#include <commctrl.h>
#include <testdraw.h>

#include <string>

namespace
{

using namespace stagetest;

// Lets the stage editor build all its palette windows and gives tests direct access to them.
// Lists, options and stored placements are set first; LaidOut then opens the editor, runs its
// layout and returns one palette. From there a test either calls the window's methods directly
// after Point has set the mouse fields, or sends messages and injects input, and checks window
// members and the global stage document. Palettes stay hidden unless a test opens a stage and
// marks the window as shown. The clipboard tests further down build on this fixture.
class cPaletteWndTest : public cStageWndTest
{
protected:
    void SetUp() override
    {
        cStageWndTest::SetUp();
        // Written before any window is opened. The five and two images match the five pen commands
        // and the two right-click modes on the tool bar.
        WriteToolBarImages("e_bmp\\ToolBar_Pen.bmp", 5);
        WriteToolBarImages("e_bmp\\ToolBar_PltEdit.bmp", 2);
    }
    void TearDown() override
    {
        // Null when a test ended before opening the editor, in which case no palette exists
        // either.
        if (m_pWnd)
            for (cDlg*& p : m_pWnd->m_pPaletteWnd)
            {
                delete p;
                p = nullptr;
            }
        cStageWndTest::TearDown();
    }
    cPaletteWnd& Palette(int nSlot) { return *static_cast<cPaletteWnd*>(m_pWnd->m_pPaletteWnd[nSlot]); }
    // Data that the layout depends on must be in place before this call. The reference it returns
    // ends with the next Layout, which replaces the windows.
    cPaletteWnd& LaidOut(int nSlot)
    {
        Open();
        m_pWnd->Layout();
        PumpMessages();
        return Palette(nSlot);
    }
    static void NameBlocks(cVector<cEdBlock>& list, int nCount)
    {
        // Resizing keeps the other fields of entries that are already there, such as their
        // inheritance source. Tests that depend on such a field set it themselves.
        list.resize(static_cast<size_t>(nCount));
        // Entry 0 gets a name too, "b0", so a fallback to entry 0 can be recognised by name.
        for (int i = 0; i < nCount; ++i)
        {
            list[static_cast<size_t>(i)].m_strName = "b" + std::to_string(i);
            list[static_cast<size_t>(i)].m_sGraphic = static_cast<short>(i);
        }
    }
    static std::string StatusText(const cPaletteWnd& w)
    {
        char buf[300] = "";
        // 255 addresses the text of the status bar's simple mode. The buffer starts empty, so a
        // bar without text gives an empty string.
        SendMessageA(w.m_hStatusBar, SB_GETTEXTA, 255, reinterpret_cast<LPARAM>(buf));
        return buf;
    }
    void Point(cPaletteWnd& w, int x, int y)
    {
        // Writes canvas coordinates straight into the window's mouse state. No message is sent, so
        // the test calls the method that reads them itself.
        w.m_Mouse.m_nX = x;
        w.m_Mouse.m_nY = y;
    }
};

TEST_F(cPaletteWndTest, LayoutMakesSixTitledWindowsOverTheirLists)
{
    Open();
    m_pWnd->Layout();
    PumpMessages();
    // One row for each combination of owner and kind. A mix-up of two windows shows in the list
    // address or the placement even where the titles are right.
    const struct
    {
        int nSlot;
        const char* pszTitle;
        int bStage;
        int nKind;
        const void* pList;
        int nPlacement;
    } rows[] = {
        {cStageEditWnd::PAL_COMMON_BLOCK, "[コモン]ブロックパレット", 0, 0, &g_CommonPalette.m_vBlock,
         WNDPOS_COMMON_BLOCK},
        {cStageEditWnd::PAL_COMMON_CHARA, "[コモン]キャラパレット", 0, 1, &g_CommonPalette.m_vChara,
         WNDPOS_COMMON_CHARA},
        {cStageEditWnd::PAL_COMMON_ITEM, "[コモン]アイテムパレット", 0, 2, &g_CommonPalette.m_vItem,
         WNDPOS_COMMON_ITEM},
        {cStageEditWnd::PAL_STAGE_BLOCK, "[ステージ]ブロックパレット", 1, 0, &g_Stage.m_vBlockPalette,
         WNDPOS_STAGE_BLOCK},
        {cStageEditWnd::PAL_STAGE_CHARA, "[ステージ]キャラパレット", 1, 1, &g_Stage.m_vCharaPalette,
         WNDPOS_STAGE_CHARA},
        {cStageEditWnd::PAL_STAGE_ITEM, "[ステージ]アイテムパレット", 1, 2, &g_Stage.m_vItemPalette,
         WNDPOS_STAGE_ITEM},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.pszTitle);
        cPaletteWnd& w = Palette(row.nSlot);
        ASSERT_TRUE(IsWindow(w.m_hWnd));
        EXPECT_EQ(Text(w.m_hWnd), row.pszTitle);
        EXPECT_EQ(w.m_bStage, row.bStage);
        EXPECT_EQ(w.m_nKind, row.nKind);
        // A palette uses one of three typed list pointers. The first that is set counts, and the
        // addresses are compared untyped because the element types differ.
        const void* pShown = w.m_pvBlocks   ? static_cast<const void*>(w.m_pvBlocks)
                             : w.m_pvCharas ? static_cast<const void*>(w.m_pvCharas)
                                            : static_cast<const void*>(w.m_pvItems);
        EXPECT_EQ(pShown, row.pList);
        EXPECT_EQ(w.m_pPlacement, &g_EditConfig.m_WndPos[row.nPlacement]);
        // Registration is keyed by owner and kind, which is how one palette finds another without
        // knowing the editor's slots.
        EXPECT_EQ(cPaletteWnd::Registered(row.bStage, row.nKind), &w);
        // No stage is open: nothing is shown.
        EXPECT_FALSE(IsWindowVisible(w.m_hWnd));
        // The close box leaves the window to the stage editor.
        SendMessageA(w.m_hWnd, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(w.m_hWnd));
    }
    // A second layout replaces the windows; the registrations follow the new ones.
    m_pWnd->Layout();
    PumpMessages();
    EXPECT_EQ(cPaletteWnd::Registered(1, 2), &Palette(cStageEditWnd::PAL_STAGE_ITEM));
}

TEST_F(cPaletteWndTest, DefaultPlacementStandsBesideTheEditorAndTheStagePaletteBelowTheCommonOne)
{
    // A desktop that holds the windows where they ask to stand.
    PlatformTest_SetDesktopSize(3000, 3000);
    Open();
    m_pWnd->Layout();
    PumpMessages();
    RECT rcMain{}, rcCommon{}, rcStage{};
    GetWindowRect(Wnd(), &rcMain);
    GetWindowRect(Palette(cStageEditWnd::PAL_COMMON_CHARA).m_hWnd, &rcCommon);
    GetWindowRect(Palette(cStageEditWnd::PAL_STAGE_CHARA).m_hWnd, &rcStage);
    EXPECT_EQ(rcCommon.left, rcMain.right + 8);
    EXPECT_EQ(rcCommon.top, rcMain.top + 8);
    EXPECT_EQ(rcStage.left, rcMain.right + 8);
    // The common window starts 8 below the editor's top, so top + height + 8 is exactly its bottom
    // edge: the two palettes touch without overlapping.
    EXPECT_EQ(rcStage.top, rcMain.top + (rcCommon.bottom - rcCommon.top) + 8);
    // The desktop size outlives the test, so it is set back for the tests that follow.
    PlatformTest_SetDesktopSize(1920, 1080);
}

TEST_F(cPaletteWndTest, OnAnOrdinaryDesktopEachStagePaletteStartsBelowItsFittedCommonOne)
{
    // A desktop lower than a palette of the largest canvas: the windows are placed at the height their
    // entries need, not at the one they are made with.
    PlatformTest_SetDesktopSize(1280, 1024);
    // Twenty blocks need three rows, while the other lists keep what the fixture gave them, so the
    // pairs are checked at more than one height.
    NameBlocks(g_CommonPalette.m_vBlock, 20);
    Open();
    m_pWnd->Layout();
    PumpMessages();
    RECT rcMain{};
    GetWindowRect(Wnd(), &rcMain);
    const struct
    {
        int nCommon;
        int nStage;
        const char* pszKind;
    } pairs[] = {
        {cStageEditWnd::PAL_COMMON_BLOCK, cStageEditWnd::PAL_STAGE_BLOCK, "blocks"},
        {cStageEditWnd::PAL_COMMON_CHARA, cStageEditWnd::PAL_STAGE_CHARA, "characters"},
        {cStageEditWnd::PAL_COMMON_ITEM, cStageEditWnd::PAL_STAGE_ITEM, "items"},
    };
    for (const auto& pair : pairs)
    {
        SCOPED_TRACE(pair.pszKind);
        cPaletteWnd& common = Palette(pair.nCommon);
        cPaletteWnd& stage = Palette(pair.nStage);
        RECT rcCommon{}, rcStage{};
        GetWindowRect(common.m_hWnd, &rcCommon);
        GetWindowRect(stage.m_hWnd, &rcStage);
        // Fitted to its rows, the common window is far lower than the desktop.
        EXPECT_EQ(common.m_rcView.bottom, ((common.GetCount() - 1) / 8 + 1) * 32);
        EXPECT_EQ(rcCommon.left, rcMain.right + 8);
        EXPECT_EQ(rcCommon.top, rcMain.top + 8);
        EXPECT_EQ(rcStage.left, rcMain.right + 8);
        EXPECT_EQ(rcStage.top, rcMain.top + (rcCommon.bottom - rcCommon.top) + 8);
        // The stage palette must start at or below the common one's lower edge, and the next check
        // keeps its own lower edge on the 1024 pixel desktop.
        EXPECT_GE(rcStage.top, rcCommon.bottom);
        EXPECT_LE(rcStage.bottom, 1024);
    }
    PlatformTest_SetDesktopSize(1920, 1080);
}

TEST_F(cPaletteWndTest, StoredPlacementIsUsed)
{
    cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_STAGE_ITEM];
    // Marks the placement as stored. It has to be filled in before the layout, which decides where
    // the new window goes.
    pos.m_nSaved = 1;
    pos.m_nX = 321;
    pos.m_nY = 123;
    pos.m_nWidth = 256;
    pos.m_nHeight = 64;
    // Just the corner is compared below, as a palette's size is fitted to its entries.
    cPaletteWnd& w = LaidOut(cStageEditWnd::PAL_STAGE_ITEM);
    RECT rc{};
    GetWindowRect(w.m_hWnd, &rc);
    EXPECT_EQ(rc.left, 321);
    EXPECT_EQ(rc.top, 123);
}

TEST_F(cPaletteWndTest, ToolBarHoldsThePensAndTheRightClickModesWithTheCurrentOnesChecked)
{
    // Set before the windows are made, so the buttons must take their first state from the
    // document and not from a click.
    g_StageDoc.m_nPen = 2;
    g_StageDoc.m_nRClickMode = 1;
    cPaletteWnd& w = LaidOut(cStageEditWnd::PAL_COMMON_BLOCK);
    ASSERT_NE(w.m_hToolBar, nullptr);
    // TB_BUTTONCOUNT counts separators too, so the bar can hold one item more than the seven
    // commands listed below.
    EXPECT_EQ(SendMessageA(w.m_hToolBar, TB_BUTTONCOUNT, 0, 0), 8);
    const struct
    {
        int nId;
        bool bChecked;
    } rows[] = {{40044, false}, {40045, false}, {40046, true}, {40047, false},
                {40087, false}, {40139, false}, {40140, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.nId);
        // TB_GETSTATE answers -1 for an unknown id. As a bit mask that would pass for enabled,
        // hence the check for -1 before the state is tested.
        const LRESULT lState = SendMessageA(w.m_hToolBar, TB_GETSTATE, row.nId, 0);
        ASSERT_NE(lState, -1);
        EXPECT_NE(lState & TBSTATE_ENABLED, 0);
        EXPECT_EQ(SendMessageA(w.m_hToolBar, TB_ISBUTTONCHECKED, row.nId, 0) != 0, row.bChecked);
    }
    HMENU hMenu = GetMenu(w.m_hWnd);
    ASSERT_NE(hMenu, nullptr);
    HMENU hEdit = GetSubMenu(hMenu, 0);
    ASSERT_NE(hEdit, nullptr);
    EXPECT_EQ(GetMenuItemID(hEdit, 0), 40088u);
    EXPECT_EQ(GetMenuItemID(hEdit, 1), 40089u);
    ASSERT_NE(w.m_hPopupMenu, nullptr);
    const UINT popup[] = {40141, 40142, 40143, 40144, 40147, 40146, 40145, 40151, 40152};
    // The count is settled first, because the loop below reads nine positions.
    ASSERT_EQ(GetMenuItemCount(w.m_hPopupMenu), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(GetMenuItemID(w.m_hPopupMenu, i), popup[i]);
}

// The pen picked in one kind's palette is the pen of every kind: after a change of kind, both
// palette windows of the new kind show it pressed.
TEST_F(cPaletteWndTest, BothPalettesOfTheNewKindShowThePenChosenBeforeAKindSwitch)
{
    // With a stage open, the windows of the current kind are shown, so their buttons can be
    // clicked.
    g_StageDoc.m_bOpen = 1;
    LaidOut(cStageEditWnd::PAL_COMMON_BLOCK);
    // Returns the index of the pressed pen, or -1 when none is pressed. A second pressed pen fails
    // the check inside the loop instead of hiding behind the first.
    auto pressedPen = [this](int nSlot)
    {
        int nPressed = -1;
        for (int i = 0; i < 5; ++i)
            if (SendMessageA(Palette(nSlot).m_hToolBar, TB_ISBUTTONCHECKED, cPaletteWnd::kPenCommands[i], 0))
            {
                EXPECT_EQ(nPressed, -1) << "one pen pressed at a time";
                nPressed = i;
            }
        return nPressed;
    };
    const struct
    {
        int nPenSlot;    // the window whose pen button is clicked
        int nPen;        // the pen clicked
        int nKindButton; // then the stage editor's kind button
        int nSlots[2];   // the new kind's windows
    } steps[] = {
        {cStageEditWnd::PAL_COMMON_BLOCK,
         4,
         40049,
         {cStageEditWnd::PAL_COMMON_CHARA, cStageEditWnd::PAL_STAGE_CHARA}},
        {cStageEditWnd::PAL_STAGE_CHARA,
         0,
         40048,
         {cStageEditWnd::PAL_COMMON_BLOCK, cStageEditWnd::PAL_STAGE_BLOCK}},
        {cStageEditWnd::PAL_STAGE_BLOCK,
         2,
         40050,
         {cStageEditWnd::PAL_COMMON_ITEM, cStageEditWnd::PAL_STAGE_ITEM}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.nKindButton);
        dlgtest::ClickToolButton(Palette(step.nPenSlot).m_hToolBar, cPaletteWnd::kPenCommands[step.nPen]);
        ASSERT_EQ(g_StageDoc.m_nPen, step.nPen);
        dlgtest::ClickToolButton(m_pWnd->m_hToolBar, step.nKindButton);
        // The kind buttons run from 40048 to 40050 and map to modes 0 to 2; 40049 gives mode 1,
        // the characters.
        ASSERT_EQ(g_StageDoc.m_nPaletteMode, step.nKindButton - 40048);
        for (int nSlot : step.nSlots)
        {
            EXPECT_TRUE(IsWindowVisible(Palette(nSlot).m_hWnd)) << nSlot;
            // Checked in both windows, although the pen was clicked in a palette of another kind
            // that is hidden by now.
            EXPECT_EQ(pressedPen(nSlot), step.nPen) << nSlot;
        }
    }
}

TEST_F(cPaletteWndTest, ScrollRangeFollowsTheCount)
{
    NameBlocks(g_Stage.m_vBlockPalette, 20);
    cPaletteWnd& w = LaidOut(cStageEditWnd::PAL_STAGE_BLOCK);
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ASSERT_NE(w.m_ScrollV.m_hWnd, nullptr);
    GetScrollInfo(w.m_ScrollV.m_hWnd, SB_CTL, &si);
    EXPECT_EQ(si.nMin, 0);
    // Twenty entries end at index 19, and 19 / 8 = 2 is the last row. With nine entries it is 8 /
    // 8 = 1.
    EXPECT_EQ(si.nMax, 2);
    // Three rows: the canvas is no higher than they are.
    EXPECT_LE(w.m_rcView.bottom, 3 * 32);
    NameBlocks(g_Stage.m_vBlockPalette, 9);
    // The list was changed behind the window's back, so the test has to ask for the new range
    // itself.
    w.Relayout();
    GetScrollInfo(w.m_ScrollV.m_hWnd, SB_CTL, &si);
    EXPECT_EQ(si.nMax, 1);
    EXPECT_LE(w.m_rcView.bottom, 2 * 32);
}

// The window resized as the user would drag its frame: WM_SIZE fits the canvas to the client area
// and pulls the top row back when the rows from it would reach past the largest height.
TEST_F(cPaletteWndTest, AResizeFitsTheCanvasAndClampsTheTopRow)
{
    NameBlocks(g_Stage.m_vBlockPalette, 40); // five rows: the canvas is at most 160 high
    // The window has to be showing, as it would be when a user drags its frame, so the stage is
    // open and the placement marked as shown.
    g_StageDoc.m_bOpen = 1;
    g_StageDoc.m_nPaletteMode = 0;
    g_EditConfig.m_WndPos[WNDPOS_STAGE_BLOCK].m_nShown = 1;
    cPaletteWnd& w = LaidOut(cStageEditWnd::PAL_STAGE_BLOCK);
    ASSERT_EQ(w.m_nMaxViewHeight, 5 * 32);
    // Adds the wanted change of the canvas to the present window size, so borders and bars need
    // not be known. From a canvas of 256 by 160, asking for 296 by 96 makes the window 40 wider
    // and 64 lower.
    auto resizeCanvas = [&](int nWidth, int nHeight)
    {
        RECT rc;
        GetWindowRect(w.m_hWnd, &rc);
        SetWindowPos(w.m_hWnd, nullptr, 0, 0, rc.right - rc.left + (nWidth - w.m_rcView.right),
                     rc.bottom - rc.top + (nHeight - w.m_rcView.bottom), SWP_NOMOVE | SWP_NOZORDER);
        PumpMessages();
    };
    const struct
    {
        int m_nFromTop;
        int m_nHeight; // asked for
        int m_nCanvas; // given: between one row and all five
        int m_nTop;
    } rows[] = {
        {0, 64, 64, 0},   {1, 96, 96, 1}, // 1 * 32 + 96 stays short of 160
        {2, 96, 96, 2},                   // 64 + 96 reaches it: (160 - 96) / 32 is the same row
        {3, 128, 128, 1},                 // 96 + 128 reaches past: back to (160 - 128) / 32
        {1, 400, 160, 0}, {0, 10, 32, 0}, // no higher than the rows, no lower than one
        {3, 32, 32, 3},   {4, 64, 64, 3},
    };
    for (const auto& row : rows)
    {
        // Sets the field without the bar, so a position that is already allowed leaves the bar
        // where it was.
        w.m_nTopRow = row.m_nFromTop;
        // Asks for 40 pixels too many on purpose, to show that the width is brought back to eight
        // cells.
        resizeCanvas(256 + 40, row.m_nHeight);
        EXPECT_EQ(w.m_rcView.right, 256) << "the width stays at eight cells";
        EXPECT_EQ(w.m_rcView.bottom, row.m_nCanvas) << row.m_nHeight;
        RECT canvas{};
        GetClientRect(w.m_CtrlPicture.m_hWnd, &canvas);
        EXPECT_EQ(canvas.right, 256);
        EXPECT_EQ(canvas.bottom, row.m_nCanvas) << "the canvas follows the client area";
        // From row 4 with 64 pixels, 4 * 32 + 64 = 192 passes 160, so the top row becomes (160 -
        // 64) / 32 = 3.
        EXPECT_EQ(w.m_nTopRow, row.m_nTop) << "from row " << row.m_nFromTop << " to " << row.m_nHeight;
        // The bar's page is the rows the canvas shows, so the bar reaches the last row.
        SCROLLINFO si{sizeof si, SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
        GetScrollInfo(w.m_ScrollV.m_hWnd, SB_CTL, &si);
        EXPECT_EQ(static_cast<int>(si.nPage), row.m_nCanvas / 32) << row.m_nHeight;
        // The bar is compared just when the resize moved the top row, because in the other cases
        // the test itself has left field and bar apart.
        if (row.m_nTop != row.m_nFromTop)
        {
            EXPECT_EQ(si.nPos, row.m_nTop) << "the bar follows the top row";
        }
    }
}

TEST_F(cPaletteWndTest, HitCellCountsEightToARowFromTheTopRow)
{
    cPaletteWnd& w = LaidOut(cStageEditWnd::PAL_COMMON_BLOCK);
    const struct
    {
        int x, y, nTop, nCell;
    } rows[] = {{0, 0, 0, 0},  {31, 31, 0, 0},  {32, 0, 0, 1},  {255, 0, 0, 7},
                {0, 32, 0, 8}, {40, 70, 0, 17}, {40, 70, 3, 41}};
    // The cell is (y / 32 + top row) * 8 + x / 32. For (40, 70) with top row 3 that is (2 + 3) * 8
    // + 1 = 41.
    for (const auto& row : rows)
    {
        Point(w, row.x, row.y);
        w.m_nTopRow = row.nTop;
        EXPECT_EQ(w.HitCell(), row.nCell) << row.x << "," << row.y << " top " << row.nTop;
    }
}

TEST_F(cPaletteWndTest, SelectingSetsThePenWithTheInheritanceOfItsPalette)
{
    NameBlocks(g_CommonPalette.m_vBlock, 4);
    NameBlocks(g_Stage.m_vBlockPalette, 4);
    // The two palettes get different sources, 1 and 2, so the pen shows which palette's setting
    // was applied.
    g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_COMMON_PLACE][cPrjOption::KIND_BLOCK] = 1;
    g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_STAGE_PLACE][cPrjOption::KIND_BLOCK] = 2;
    Open();
    m_pWnd->Layout();
    PumpMessages();
    const struct
    {
        int nSlot;
        int bStage;
    } rows[] = {{cStageEditWnd::PAL_COMMON_BLOCK, 0}, {cStageEditWnd::PAL_STAGE_BLOCK, 1}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.bStage);
        cPaletteWnd& w = Palette(row.nSlot);
        // Starts from a pen of 3 by 2 cells, as left by a larger pick, so the reset to a single
        // cell can be seen.
        g_StageDoc.m_nPenW = 3;
        g_StageDoc.m_nPenH = 2;
        // x = 69 falls in column 2 and y = 3 in row 0, which is entry 2.
        Point(w, 2 * 32 + 5, 3);
        w.SelectAtMouse();
        EXPECT_EQ(g_StageDoc.m_nSelPalette, row.bStage);
        EXPECT_EQ(g_StageDoc.m_nSelEntry, 2);
        EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "b2");
        EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_cInheritSrc, row.bStage ? 2 : 1);
        EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_sInheritIndex, 2);
        EXPECT_EQ(g_StageDoc.m_nPenW, 1);
        EXPECT_EQ(g_StageDoc.m_nPenH, 1);
        // A cell past the last entry selects nothing.
        Point(w, 0, 32);
        w.SelectAtMouse();
        EXPECT_EQ(g_StageDoc.m_nSelEntry, 2);
    }
    // Entry 0 can be selected.
    cPaletteWnd& w = Palette(cStageEditWnd::PAL_STAGE_BLOCK);
    Point(w, 0, 0);
    w.SelectAtMouse();
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 0);
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "b0");
}

TEST_F(cPaletteWndTest, UpdatePenFallsBackToTheEmptyEntryPastTheEndAndIgnoresAMapPick)
{
    NameBlocks(g_Stage.m_vBlockPalette, 3);
    // Entry 0 has no source while the default for placing is 2, which tells a copied entry apart
    // from one given the default.
    g_Stage.m_vBlockPalette[0].m_cInheritSrc = 0;
    g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_STAGE_PLACE][cPrjOption::KIND_BLOCK] = 2;
    cPaletteWnd& w = LaidOut(cStageEditWnd::PAL_STAGE_BLOCK);
    g_StageDoc.m_nSelPalette = 1;
    // Index 7 is past the three entries. The selection itself is reset to 0, not just the pen.
    g_StageDoc.m_nSelEntry = 7; // the list shrank under it
    w.UpdatePen();
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 0);
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "b0");
    // The default source 2 is not applied to entry 0; the pen must stay free of inheritance there.
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_cInheritSrc, 0);

    // -1 stands for a pen picked from the map. UpdatePen has no entry to rebuild it from and must
    // leave its contents and its size alone.
    g_StageDoc.m_nSelEntry = -1;
    g_StageDoc.m_vPenBlocks[0].m_strName = "picked";
    g_StageDoc.m_nPenW = 4;
    w.UpdatePen();
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "picked");
    EXPECT_EQ(g_StageDoc.m_nPenW, 4);
}

TEST_F(cPaletteWndTest, PaintDrawsTheSelectionFrameAndNamesTheEntry)
{
    NameBlocks(g_Stage.m_vBlockPalette, 12);
    cPaletteWnd& w = LaidOut(cStageEditWnd::PAL_STAGE_BLOCK);
    cBitmap& canvas = w.m_CtrlPicture.m_Surface;
    ASSERT_NE(canvas.m_hDC, nullptr);
    g_StageDoc.m_nSelPalette = 1;
    // The cell covers pixels 32 to 63 both ways, so (32, 48) lies on the left edge of its frame
    // and (48, 32) on the top edge.
    g_StageDoc.m_nSelEntry = 9; // row 1, column 1
    // Called directly, so the surface can be read at once without waiting for a paint message.
    w.OnPaint();
    EXPECT_EQ(GetPixel(canvas.m_hDC, 32, 48) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(GetPixel(canvas.m_hDC, 48, 32) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(StatusText(w), "9 : b9");
    // No frame in the other palette, and no name there.
    cPaletteWnd& common = Palette(cStageEditWnd::PAL_COMMON_BLOCK);
    // The selection belongs to the stage palette, so the same index must mark nothing here.
    common.OnPaint();
    EXPECT_EQ(GetPixel(common.m_CtrlPicture.m_Surface.m_hDC, 32, 48) & 0xFFFFFF, 0u);
    EXPECT_EQ(StatusText(common), "");
    // Scrolled down a row, the frame moves up with its cell.
    w.m_nTopRow = 1;
    // With top row 1 the cell is drawn from y = 0, so its left edge passes through (32, 16) and
    // the old place at (32, 48) is black again.
    w.OnPaint();
    EXPECT_EQ(GetPixel(canvas.m_hDC, 32, 16) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(GetPixel(canvas.m_hDC, 32, 48) & 0xFFFFFF, 0u);
    // A selection past the end draws no name.
    g_StageDoc.m_nSelEntry = 40;
    w.OnPaint();
    EXPECT_EQ(StatusText(w), "");
}

TEST_F(cPaletteWndTest, AClickSelectsTheCellUnderThePointer)
{
    NameBlocks(g_Stage.m_vBlockPalette, 5);
    g_StageDoc.m_bOpen = 1;
    g_StageDoc.m_nPaletteMode = 0;
    g_EditConfig.m_WndPos[WNDPOS_STAGE_BLOCK].m_nShown = 1;
    cPaletteWnd& w = LaidOut(cStageEditWnd::PAL_STAGE_BLOCK);
    // Injected input reaches a window that is on the screen, so a hidden palette would make the
    // click test meaningless.
    ASSERT_TRUE(IsWindowVisible(w.m_hWnd));
    // x = 100 lies in the fourth cell, index 3, a little way in from its left edge.
    POINT p{3 * 32 + 4, 4};
    ClientToScreen(w.m_CtrlPicture.m_hWnd, &p);
    // Move, press and release are queued in this order and handled by the pump below, as for a
    // real click.
    PlatformTest_MouseMove(p.x, p.y);
    PlatformTest_MouseButton(VK_LBUTTON, TRUE);
    PlatformTest_MouseButton(VK_LBUTTON, FALSE);
    PumpMessages();
    EXPECT_EQ(g_StageDoc.m_nSelPalette, 1);
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 3);
}

} // namespace

namespace
{

using namespace stagetest;

// Tests how cut, copy, insert, paste and delete change the two block lists and the indexes that
// point into them: the clipboard's frame and the selection. The lists read "cb0" to "cb4" and "b0"
// to "b4", so a name tells where an entry came from. No stage is opened, so the windows stay
// hidden; commands are sent to them or their methods are called directly.
class cPaletteClipTest : public cPaletteWndTest
{
protected:
    void SetUp() override
    {
        cPaletteWndTest::SetUp();
        // The names come out as "b0" to "b4" and get a "c" put in front, which keeps them apart
        // from the stage entries of the same index.
        NameBlocks(g_CommonPalette.m_vBlock, 5);
        for (cEdBlock& b : g_CommonPalette.m_vBlock)
            b.m_strName = "c" + b.m_strName;
        NameBlocks(g_Stage.m_vBlockPalette, 5);
        g_PrjOption.m_DefBlock.m_strName = "new";
        // Opened after the lists are filled, so the layout fits the windows to five entries.
        Open();
        m_pWnd->Layout();
        PumpMessages();
    }
    cPaletteWnd& Common() { return Palette(cStageEditWnd::PAL_COMMON_BLOCK); }
    cPaletteWnd& Stage() { return Palette(cStageEditWnd::PAL_STAGE_BLOCK); }
    static std::string Names(const cVector<cEdBlock>& list)
    {
        std::string s;
        for (const cEdBlock& b : list)
            s += (s.empty() ? "" : " ") + b.m_strName;
        return s;
    }
    static void Select(int bStage, int nIndex)
    {
        // The pen is not rebuilt here, so a pen that changes later was changed by the command.
        g_StageDoc.m_nSelPalette = bStage;
        g_StageDoc.m_nSelEntry = nIndex;
    }
    static void Send(cPaletteWnd& w, int nId)
    {
        SendMessageA(w.m_hWnd, WM_COMMAND, static_cast<WPARAM>(nId), 0);
    }
};

TEST_F(cPaletteClipTest, ACutMovesFromTheCommonPaletteIntoTheStagePalette)
{
    g_Stage.m_vBlockPalette[3].m_cInheritSrc = 0;
    // The common entry has a source of its own, so the pasted entry's source 0 further down must
    // come from the insert.
    g_CommonPalette.m_vBlock[2].m_cInheritSrc = 2;
    Select(0, 2);
    // The cut records palette and index but removes nothing yet. The source entry goes when the
    // insert succeeds.
    Send(Common(), 40142);
    ASSERT_TRUE(g_StageDoc.m_bClipValid);
    EXPECT_TRUE(g_StageDoc.m_bClipCut);
    EXPECT_EQ(g_StageDoc.m_nClipPalette, 0);
    EXPECT_EQ(g_StageDoc.m_nClipEntry, 2);
    Stage().InsertCopied(1);
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "b0 cb2 b1 b2 b3 b4");
    // A stage entry never inherits from its own palette by a pasted index.
    EXPECT_EQ(g_Stage.m_vBlockPalette[1].m_cInheritSrc, 0);
    EXPECT_EQ(Names(g_CommonPalette.m_vBlock), "cb0 cb1 cb3 cb4");
    // A cut can be inserted once: after the move the clipboard is empty, unlike after a copy.
    EXPECT_FALSE(g_StageDoc.m_bClipValid);
    EXPECT_FALSE(g_StageDoc.m_bClipCut);
    // The selection lay on the cut entry: it falls to entry 0.
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 0);
}

TEST_F(cPaletteClipTest, ACopyInsertsTwiceAndPastesOnlyWhenCopied)
{
    Select(1, 4);
    Send(Stage(), 40143);
    ASSERT_TRUE(g_StageDoc.m_bClipValid);
    EXPECT_FALSE(g_StageDoc.m_bClipCut);
    // An index past the end appends. The frame at entry 4 stays, because the new entry comes after
    // it.
    Stage().InsertCopied(999);
    // An insert at 1 pushes the copied entry from index 4 to 5, and the frame must go with it.
    Stage().InsertCopied(1);
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "b0 b4 b1 b2 b3 b4 b4");
    EXPECT_TRUE(g_StageDoc.m_bClipValid);
    // The frame followed the insert before it.
    EXPECT_EQ(g_StageDoc.m_nClipEntry, 5);
    // Pasting replaces an entry and keeps the length: cb2 gives way to the held b4. Other than a
    // cut, the copy can be used again and in the other palette.
    Common().PasteEntry(2);
    EXPECT_EQ(Names(g_CommonPalette.m_vBlock), "cb0 cb1 b4 cb3 cb4");
    // Past the end pastes over the last entry.
    Common().PasteEntry(999);
    EXPECT_EQ(Names(g_CommonPalette.m_vBlock), "cb0 cb1 b4 cb3 b4");
}

TEST_F(cPaletteClipTest, TheFrameAndTheSelectionFollowInsertsAndDeletes)
{
    // The frame is placed by hand on entry 3, the same entry as the selection, so the two can be
    // seen to move differently.
    g_StageDoc.m_bClipValid = 1;
    g_StageDoc.m_nClipPalette = 1;
    g_StageDoc.m_nClipEntry = 3;
    Select(1, 3);
    // The insert at 2 lies before the frame, which goes from 3 to 4 with b3. The selection keeps
    // its number and now stands on b2.
    Stage().InsertNew(2);
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "b0 b1 new b2 b3 b4");
    EXPECT_EQ(g_StageDoc.m_nClipEntry, 4);
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 3); // the selection is not moved by an insert
    Stage().InsertNew(999);
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "b0 b1 new b2 b3 b4 new");
    EXPECT_EQ(g_StageDoc.m_nClipEntry, 4);
    // An insert in the other palette leaves this palette's frame alone.
    Common().InsertNew(1);
    EXPECT_EQ(g_StageDoc.m_nClipEntry, 4);

    // Deleting an earlier entry lowers both indexes by one, so frame and selection stay on b3 and
    // b2.
    Stage().DeleteEntry(1);
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "b0 new b2 b3 b4 new");
    EXPECT_EQ(g_StageDoc.m_nClipEntry, 3);
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 2);
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "b2");
    // Entry 3 is the framed b3 itself, so the clipboard is emptied. The selection at 2 lies before
    // it and stays.
    Stage().DeleteEntry(3);
    EXPECT_FALSE(g_StageDoc.m_bClipValid);
    // Deletes the selected entry: the selection falls back to entry 0 and the pen is rebuilt from
    // it.
    Stage().DeleteEntry(2);
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 0);
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "b0");
}

TEST_F(cPaletteClipTest, IndexesOutsideTheListChangeNothing)
{
    const std::string strBefore = Names(g_Stage.m_vBlockPalette);
    // Emptied first, so that a null pointer after the call shows that nothing was copied.
    g_StageDoc.m_spClipBlock.reset();
    Stage().CopyToClipboard(50);
    EXPECT_EQ(g_StageDoc.m_spClipBlock, nullptr);
    Stage().DeleteEntry(50);
    // A negative index must be turned away as well as one past the end, since either would reach
    // outside the vector.
    Stage().DeleteEntry(-1);
    Stage().PasteEntry(2); // nothing held
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), strBefore);
    // Entry 0 and a selection of the other palette are never cut.
    Select(1, 0);
    Send(Stage(), 40142);
    // The selection is in the common palette while the command goes to the stage window, which
    // must not apply the index to its own list.
    Select(0, 3);
    Send(Stage(), 40143);
    EXPECT_FALSE(g_StageDoc.m_bClipValid);
}

TEST_F(cPaletteClipTest, PenAndRightClickButtonsFollowInTheTwin)
{
    // Sent to the common window and checked in the stage window: the pen is shared, so the twin's
    // buttons have to follow.
    Send(Common(), 40046);
    EXPECT_EQ(g_StageDoc.m_nPen, 2);
    EXPECT_NE(SendMessageA(Stage().m_hToolBar, TB_ISBUTTONCHECKED, 40046, 0), 0);
    EXPECT_EQ(SendMessageA(Stage().m_hToolBar, TB_ISBUTTONCHECKED, 40044, 0), 0);
    // A held clipboard is faked here, so the change of the right-click mode can be seen to drop
    // it.
    g_StageDoc.m_bClipValid = 1;
    Send(Stage(), 40140);
    EXPECT_EQ(g_StageDoc.m_nRClickMode, 1);
    EXPECT_FALSE(g_StageDoc.m_bClipValid);
    EXPECT_NE(SendMessageA(Common().m_hToolBar, TB_ISBUTTONCHECKED, 40140, 0), 0);
    EXPECT_EQ(SendMessageA(Common().m_hToolBar, TB_ISBUTTONCHECKED, 40139, 0), 0);
}

} // namespace
