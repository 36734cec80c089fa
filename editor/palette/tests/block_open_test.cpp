// The block data window opened from the editor's own windows once the program has installed it: a
// placed block from the stage palette window's slot, written with one undo step of the block layer,
// and a palette entry from its palette window, cancelled; the editor's windows come back either way.
#include "editor/palette/block_data_wnd.h"
#include "editor/palette/chara_data_wnd.h"
#include "editor/palette/item_data_wnd.h"
#include "editor/palette/window_install.h"
#include "editor/shell/entry_openers.h"
#include "editor/shell/palette_wnd.h"
#include "editor/shell/prj_option_wnd.h"
#include "project/prj_option.h"
#include "editor/shell/tests/stage_wnd_fixture.h"
#include "editor/shell/window_openers.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/log_capture.h"

#include <string>

namespace
{

using namespace stagetest;

// Fixture with the real stage editor and its palette windows, where the data windows open from the
// slots the program itself uses. The tests can therefore check the owner's slot, the undo count
// and the enabling of the editor, which a bare parent page would not show.
class BlockOpen : public cStageWndTest
{
protected:
    void SetUp() override
    {
        cStageWndTest::SetUp();
        WriteToolBarImages("e_bmp\\ToolBar_Pen.bmp", 5);
        WriteToolBarImages("e_bmp\\ToolBar_PltEdit.bmp", 2);
        g_Stage.m_vBlockPalette.assign(4, cEdBlock());
        // Entry 0 keeps its default values; names and graphics start at entry 1.
        for (int i = 1; i < 4; ++i)
        {
            g_Stage.m_vBlockPalette[static_cast<size_t>(i)].m_strName = "s" + std::to_string(i);
            g_Stage.m_vBlockPalette[static_cast<size_t>(i)].m_sGraphic = static_cast<short>(i);
        }
        g_StageDoc.m_bOpen = 1;
        g_StageDoc.m_nPaletteMode = 0;
        g_EditConfig.m_WndPos[WNDPOS_STAGE_BLOCK].m_nShown = 1;
        g_EditConfig.m_WndPos[WNDPOS_COMMON_BLOCK].m_nShown = 1;
        // The images, the palette and the window settings above are in place before the editor
        // opens, and the openers are installed before any test calls one.
        InstallEditorWindows();
        Open();
        m_pWnd->Layout();
        PumpMessages();
        // Cleared last, so whatever the setup did to the stage does not count, and a flag found
        // set later comes from the test's own edit.
        g_StageDoc.m_bStageChanged = 0;
    }
    void TearDown() override
    {
        // The opener table outlives a single test, so it is emptied here and the next test starts
        // from its own installation.
        ClearWindowOpeners();
        if (m_pWnd)
            for (cDlg*& p : m_pWnd->m_pPaletteWnd)
            {
                // The palette windows go before the base class takes down the editor. The loop
                // variable is a reference, so the slot itself becomes null and nothing can delete
                // or use the old window through it.
                delete p;
                p = nullptr;
            }
        cStageWndTest::TearDown();
    }
    cPaletteWnd& StagePalette()
    {
        // The slot is dereferenced without a check, so the editor must have created its stage
        // block palette by the time this is called.
        return *static_cast<cPaletteWnd*>(m_pWnd->m_pPaletteWnd[cStageEditWnd::PAL_STAGE_BLOCK]);
    }
    void Loop()
    {
        // WM_NULL has no effect on the window that gets it; posting it makes sure the queue holds
        // a message when the loop starts.
        PostMessageA(Wnd(), WM_NULL, 0, 0);
        dlgtest::RunLoop(&m_List);
    }
    // Clicks a button of the sheet and pumps twice, so messages posted during the first round are
    // handled before the caller looks at the results. The sheet may be deleted by then, which is
    // why pSheet is used for the click alone.
    void Finish(cPropSheet* pSheet, int nButton)
    {
        PlatformTest_Click(GetDlgItem(pSheet->m_hSheet, nButton), 2, 2, VK_LBUTTON);
        Loop();
        Loop();
    }
};

TEST_F(BlockOpen, APlacedBlockIsWrittenWithOneUndoStep)
{
    cEdBlock& placed = g_Stage.m_vBlock[5];
    placed.SetDefault();
    placed.m_sGraphic = 3;
    placed.m_strName = "old";
    // Undo steps are counted from here, so steps left by the setup do not matter.
    const int nUndo = g_StageDoc.m_nUndoCount;
    cPaletteWnd& owner = StagePalette();
    g_StageDoc.m_nEditContext = EDIT_PLACED;
    g_StageDoc.m_pEditBlock = &placed;
    OpenBlockDataWnd(&owner, owner.m_pBlockDataWnd);
    Loop();
    ASSERT_NE(owner.m_pBlockDataWnd, nullptr) << "the window is held in the stage palette's slot";
    // Both sides are cast to void pointers, so the addresses are compared whatever types the two
    // members are declared with.
    EXPECT_EQ(static_cast<void*>(g_StageDoc.m_pBlockDataWnd), static_cast<void*>(owner.m_pBlockDataWnd));
    EXPECT_FALSE(IsWindowEnabled(Wnd())) << "the editor waits for the window";
    HWND hPage = cBlockPage::s_pInstance->m_hWnd;
    dlgtest::Type(hPage, 1002, "new");
    Loop();
    Finish(owner.m_pBlockDataWnd, IDOK);
    EXPECT_EQ(owner.m_pBlockDataWnd, nullptr);
    EXPECT_EQ(g_StageDoc.m_pBlockDataWnd, nullptr);
    EXPECT_EQ(g_Stage.m_vBlock[5].m_strName, "new");
    EXPECT_EQ(g_StageDoc.m_nUndoCount, nUndo + 1);
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
    EXPECT_TRUE(IsWindowEnabled(Wnd())) << "the edit's end brings the editor back";
}

TEST_F(BlockOpen, APaletteEntryOpensFromItsPaletteAndCancelWritesNothing)
{
    const int nUndo = g_StageDoc.m_nUndoCount;
    // Has to exist before the entry is opened, so that close requests made during the opening are
    // counted too.
    cCloseRequestCount closes;
    // Goes through the palette's own command instead of filling in the document's fields, so the
    // edit context checked below was set by the palette.
    StagePalette().EditEntry(2);
    Loop();
    ASSERT_NE(StagePalette().m_pBlockDataWnd, nullptr);
    EXPECT_EQ(closes.Requests(), 0) << "every control the page enables is in one of its tables";
    EXPECT_EQ(g_StageDoc.m_nEditContext, EDIT_STAGE_PALETTE);
    HWND hPage = cBlockPage::s_pInstance->m_hWnd;
    EXPECT_EQ(dlgtest::Text(hPage, 1023), "No.2");
    dlgtest::Type(hPage, 1002, "gone");
    Loop();
    Finish(StagePalette().m_pBlockDataWnd, IDCANCEL);
    EXPECT_EQ(StagePalette().m_pBlockDataWnd, nullptr);
    EXPECT_EQ(g_Stage.m_vBlockPalette[2].m_strName, "s2");
    EXPECT_EQ(g_StageDoc.m_nUndoCount, nUndo);
    EXPECT_FALSE(g_StageDoc.m_bStageChanged);
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
}

TEST_F(BlockOpen, TheProjectOptionsOpenTheDefaultBlock)
{
    g_PrjOption.m_DefBlock.m_strName = "default";
    cPropSheet* pOptions = nullptr;
    // The local pointer is the slot of the options sheet: opening fills it and closing resets it
    // to null. The sheet must therefore be closed before the test returns.
    OpenPrjOptionWnd(pOptions, m_pWnd.get(), &m_List);
    Loop();
    ASSERT_NE(pOptions, nullptr);
    ASSERT_NE(cPrjGeneralPage::s_pInstance, nullptr);
    cPrjGeneralPage& page = *cPrjGeneralPage::s_pInstance;
    PlatformTest_Click(GetDlgItem(page.m_hWnd, IDC_PRJ_DEF_BLOCK), 2, 2, VK_LBUTTON);
    Loop();
    ASSERT_NE(page.m_pDefDataWnd[0], nullptr) << "held in the page's block slot";
    EXPECT_EQ(g_StageDoc.m_nEditContext, EDIT_DEFAULT_ENTRY);
    HWND hPage = cBlockPage::s_pInstance->m_hWnd;
    EXPECT_EQ(dlgtest::Text(hPage, 1002), "default");
    EXPECT_FALSE(dlgtest::Visible(hPage, 1023));
    dlgtest::Type(hPage, 1002, "changed");
    Loop();
    Finish(page.m_pDefDataWnd[0], IDOK);
    EXPECT_EQ(page.m_pDefDataWnd[0], nullptr);
    // The new name is in the project options while their own sheet is still open, so the OK of the
    // inner window writes it, not that of the options. Cancelling the options comes only after
    // this check.
    EXPECT_EQ(g_PrjOption.m_DefBlock.m_strName, "changed");
    PlatformTest_Click(GetDlgItem(pOptions->m_hSheet, IDCANCEL), 2, 2, VK_LBUTTON);
    Loop();
    Loop();
    EXPECT_EQ(pOptions, nullptr);
}

TEST_F(BlockOpen, APlacedCharacterIsWrittenWithOneUndoStepPerApply)
{
    cEdChara hero;
    hero.m_sGraphic = 2;
    hero.m_strName = "hero";
    g_Stage.PlaceCharaAt(1, 1, hero);
    cEdChara& placed = g_Stage.m_vChara[static_cast<size_t>(g_Stage.CellIndex(1, 1))];
    // Taken after the character has been placed, so a step pushed by the placement is not counted
    // as part of the edit.
    const int nUndo = g_StageDoc.m_nUndoCount;
    auto& owner = *static_cast<cPaletteWnd*>(m_pWnd->m_pPaletteWnd[cStageEditWnd::PAL_STAGE_CHARA]);
    g_StageDoc.m_nEditContext = EDIT_PLACED;
    g_StageDoc.m_pEditChara = &placed;
    // The sheet opens on the page remembered here, so 0 makes the first page, where the name is
    // typed, the visible one.
    g_EditConfig.m_nCharaSheetPage = 0;
    OpenCharaDataWnd(&owner, owner.m_pCharaDataWnd);
    Loop();
    ASSERT_NE(owner.m_pCharaDataWnd, nullptr) << "the window is held in the stage palette's slot";
    EXPECT_FALSE(IsWindowEnabled(Wnd())) << "the editor waits for the window";
    HWND hPage = cCharaPage1::s_pInstance->m_hWnd;
    dlgtest::Type(hPage, 1002, "first");
    Loop();
    // Apply writes the record and leaves the window open, so the same window can push a second
    // step: the count goes from nUndo to nUndo + 1 here and to nUndo + 2 on OK.
    PlatformTest_Click(GetDlgItem(owner.m_pCharaDataWnd->m_hSheet, IDC_PROPSHEET_APPLYNOW), 2, 2, VK_LBUTTON);
    Loop();
    EXPECT_EQ(placed.m_strName, "first");
    EXPECT_EQ(g_StageDoc.m_nUndoCount, nUndo + 1);
    dlgtest::Type(hPage, 1002, "second");
    Loop();
    Finish(owner.m_pCharaDataWnd, IDOK);
    EXPECT_EQ(owner.m_pCharaDataWnd, nullptr);
    EXPECT_EQ(g_StageDoc.m_pCharaDataWnd, nullptr);
    EXPECT_EQ(placed.m_strName, "second");
    EXPECT_EQ(g_StageDoc.m_nUndoCount, nUndo + 2) << "every apply pushes its own step";
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
    EXPECT_TRUE(IsWindowEnabled(Wnd())) << "the edit's end brings the editor back";
    // The undo takes back the second apply only.
    constexpr int kUndo = 40052; // the stage editor's "元に戻す"
    Command(kUndo);
    // Back to "first", not to "hero": one undo covers one apply. The character is looked up again
    // by its cell, so the check does not rely on the earlier reference after the undo.
    EXPECT_EQ(g_Stage.m_vChara[static_cast<size_t>(g_Stage.CellIndex(1, 1))].m_strName, "first");
}

TEST_F(BlockOpen, TheProjectOptionsOpenTheDefaultCharacter)
{
    g_PrjOption.m_DefChara.m_strName = "default";
    cPropSheet* pOptions = nullptr;
    OpenPrjOptionWnd(pOptions, m_pWnd.get(), &m_List);
    Loop();
    ASSERT_NE(cPrjGeneralPage::s_pInstance, nullptr);
    cPrjGeneralPage& page = *cPrjGeneralPage::s_pInstance;
    PlatformTest_Click(GetDlgItem(page.m_hWnd, IDC_PRJ_DEF_CHARA), 2, 2, VK_LBUTTON);
    Loop();
    // The three default windows have a slot each: 0 for the block, 1 for the character and 2 for
    // the item.
    ASSERT_NE(page.m_pDefDataWnd[1], nullptr) << "held in the page's character slot";
    EXPECT_EQ(g_StageDoc.m_nEditContext, EDIT_DEFAULT_ENTRY);
    HWND hPage = cCharaPage1::s_pInstance->m_hWnd;
    EXPECT_EQ(dlgtest::Text(hPage, 1002), "default");
    dlgtest::Type(hPage, 1002, "changed");
    Loop();
    Finish(page.m_pDefDataWnd[1], IDOK);
    EXPECT_EQ(page.m_pDefDataWnd[1], nullptr);
    EXPECT_EQ(g_PrjOption.m_DefChara.m_strName, "changed");
    PlatformTest_Click(GetDlgItem(pOptions->m_hSheet, IDCANCEL), 2, 2, VK_LBUTTON);
    Loop();
    Loop();
    EXPECT_EQ(pOptions, nullptr);
}

TEST_F(BlockOpen, APlacedItemIsWrittenWithOneUndoStepAndTheDefaultItemFromTheOptions)
{
    cEdItem coin;
    coin.m_sGraphic = 2;
    coin.m_strName = "coin";
    // Written straight into the cell. The reference taken next is to the stored item, not to the
    // local coin, because the window has to edit the stage's own record.
    g_Stage.m_vItem[static_cast<size_t>(g_Stage.CellIndex(2, 2))] = coin;
    cEdItem& placed = g_Stage.m_vItem[static_cast<size_t>(g_Stage.CellIndex(2, 2))];
    const int nUndo = g_StageDoc.m_nUndoCount;
    auto& owner = *static_cast<cPaletteWnd*>(m_pWnd->m_pPaletteWnd[cStageEditWnd::PAL_STAGE_ITEM]);
    g_StageDoc.m_nEditContext = EDIT_PLACED;
    g_StageDoc.m_pEditItem = &placed;
    g_EditConfig.m_nItemSheetPage = 0;
    OpenItemDataWnd(&owner, owner.m_pItemDataWnd);
    Loop();
    ASSERT_NE(owner.m_pItemDataWnd, nullptr);
    dlgtest::Type(cItemPage1::s_pInstance->m_hWnd, 1002, "gold");
    Loop();
    Finish(owner.m_pItemDataWnd, IDOK);
    EXPECT_EQ(owner.m_pItemDataWnd, nullptr);
    EXPECT_EQ(g_StageDoc.m_pItemDataWnd, nullptr);
    EXPECT_EQ(placed.m_strName, "gold");
    EXPECT_EQ(g_StageDoc.m_nUndoCount, nUndo + 1);
    EXPECT_TRUE(IsWindowEnabled(Wnd()));

    // The second half needs the placed item's window to be gone, since the item page is found
    // through one static instance that both windows would share.
    g_PrjOption.m_DefItem.m_strName = "default";
    cPropSheet* pOptions = nullptr;
    OpenPrjOptionWnd(pOptions, m_pWnd.get(), &m_List);
    Loop();
    ASSERT_NE(cPrjGeneralPage::s_pInstance, nullptr);
    cPrjGeneralPage& page = *cPrjGeneralPage::s_pInstance;
    PlatformTest_Click(GetDlgItem(page.m_hWnd, IDC_PRJ_DEF_ITEM), 2, 2, VK_LBUTTON);
    Loop();
    ASSERT_NE(page.m_pDefDataWnd[2], nullptr) << "held in the page's item slot";
    dlgtest::Type(cItemPage1::s_pInstance->m_hWnd, 1002, "changed");
    Loop();
    Finish(page.m_pDefDataWnd[2], IDOK);
    EXPECT_EQ(g_PrjOption.m_DefItem.m_strName, "changed");
    // Closes the options while the local slot still exists, which the window list needs in order
    // to clear it.
    PlatformTest_Click(GetDlgItem(pOptions->m_hSheet, IDCANCEL), 2, 2, VK_LBUTTON);
    Loop();
    Loop();
    EXPECT_EQ(pOptions, nullptr);
}

} // namespace
