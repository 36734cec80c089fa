// The stage settings sheet opened from the stage editor as its command opens it, driven as a user
// drives it: every binding of the three pages against its member, the size change with its
// directions, clamp and memory check, the memory and hidden-width labels, the enabling rules, the
// background list with its layer dialog, the default labels of the hit boxes, Cancel; and the
// templates holding every control the pages bind.
#include "editor/tools/stage_sheet.h"

#include "common/window_list.h"
#include "editor/palette/window_install.h"
#include "editor/shell/tests/stage_wnd_fixture.h"
#include "editor/shell/window_openers.h"
#include "project/database.h"
#include "project/edit_config.h"
#include "project/project_paths.h"
#include "project/stage.h"
#include "editor/tools/tests/support/settings_specs.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/dialog_script.h"
#include "testsupport/window_picture.h"

#include <gtest/gtest.h>
#include <commctrl.h>
#include <prsht.h>
#include <testhost.h>
#include <testhost_window.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{

using namespace stagetest;
using namespace settingstest;

// Drives the real sheet over the globals g_Stage, g_StageDoc and g_EditConfig. A test sets those
// globals first, then opens the sheet, since the controls take their starting state from them; it
// edits through window messages, and reads the members back after OK or Apply.
class StageSheet : public cStageWndTest
{
protected:
    void SetUp() override
    {
        cStageWndTest::SetUp();
        // Set before Open(), so the document already counts as open when the editor window is
        // made.
        g_StageDoc.m_bOpen = 1;
        InstallEditorWindows();
        Open();
        // Cleared after Open(), so that a set flag later in a test comes from the sheet and not
        // from the setup.
        g_StageDoc.m_bStageChanged = 0;
        // 256ull << 20 is 268435456 bytes, or 256 MiB. The fixed figure keeps the size change and
        // the memory labels independent of the machine that runs the tests.
        PlatformTest_SetFreePhysicalMemory(TRUE, 256ull << 20);
    }
    void TearDown() override
    {
        // Some tests end with the sheet still open, such as the one for the hit box labels, and a
        // failed ASSERT leaves a test early. The sheet is destroyed here while the editor window
        // still exists, and the base TearDown comes last.
        if (m_pWnd && m_pWnd->m_pStageSheet)
            DestroyHeldSheet(m_pWnd->m_pStageSheet);
        Loop();
        // The flag ends the faked figure, not the 0: TRUE with 0 is itself used by tests to mean
        // that no memory is free.
        PlatformTest_SetFreePhysicalMemory(FALSE, 0);
        ClearWindowOpeners();
        cStageWndTest::TearDown();
    }
    void Loop()
    {
        // WM_NULL asks for no work; it gives the loop at least one message for the editor window.
        // TearDown calls this too, so a window that is absent is allowed for.
        if (m_pWnd && m_pWnd->m_hWnd)
            PostMessageA(Wnd(), WM_NULL, 0, 0);
        dlgtest::RunLoop(&m_List);
    }
    cStageSheet& OpenSheet()
    {
        Command(IDM_TOOL_STAGE_SETTINGS);
        Loop();
        EXPECT_NE(m_pWnd->m_pStageSheet, nullptr);
        // m_pStageSheet is held under another type and static_cast makes no check at run time, so
        // this relies on the command having stored a cStageSheet there.
        return *static_cast<cStageSheet*>(m_pWnd->m_pStageSheet);
    }
    // Becomes null once the editor has let go of the sheet, so it must be asked for again after OK
    // or Cancel rather than kept.
    HWND Sheet() const { return m_pWnd->m_pStageSheet ? m_pWnd->m_pStageSheet->m_hSheet : nullptr; }
    static HWND Basic()
    {
        // The page is found through its static instance pointer, so the result follows whichever
        // sheet is open now and is null when no basic page exists.
        return cStageBasicPage::s_pInstance ? cStageBasicPage::s_pInstance->m_hWnd : nullptr;
    }
    // The page at the tab, made when first shown.
    HWND ShowPage(int nIndex)
    {
        // With a null page handle the sheet selects by index. The instances of pages 1 and 2 are
        // read only after the loop, because a page's window does not exist before its tab is first
        // selected.
        PropSheet_SetCurSel(Sheet(), nullptr, nIndex);
        Loop();
        if (nIndex == 1)
            return cStageAdvPage::s_pInstance->m_hWnd;
        if (nIndex == 2)
            return cStageAdv2Page::s_pInstance->m_hWnd;
        return Basic();
    }
    void Press(int nButton)
    {
        // OK, Cancel and Apply belong to the sheet's frame and not to a page, so the button is
        // looked up in Sheet().
        PlatformTest_Click(GetDlgItem(Sheet(), nButton), 2, 2, VK_LBUTTON);
        Loop();
        // A second pass handles whatever the first one left behind, so callers can check at once
        // whether the sheet has closed.
        Loop();
    }
    static void Tick(HWND hDlg, int nId) { dlgtest::Click(hDlg, nId); }
};

// One edit to type into and the member it must reach. The expected value is kept apart from the
// text because a number out of range is clamped: "900" in edit 1259 arrives as 480.
struct cValueCase
{
    int m_nPage;
    int m_nId;
    const char* m_pszText;
    // Points straight into g_Stage, so the same row serves for typing before the apply and for
    // comparing after it.
    int* m_pMember;
    int m_nExpected;
};

// Every value edit of the three pages lands in its member, within the edit's range.
TEST_F(StageSheet, EveryValueEditLandsInItsMember)
{
    cStage& s = g_Stage;
    // The page is part of the key because control numbers repeat: 11230 is a bottom margin on page
    // 1 and a hit box size on page 2. Three rows go over their range on purpose: 900 becomes 480,
    // 40 becomes 32 and 20 becomes 16.
    const cValueCase aCases[] = {
        {0, 11214, "3", &s.m_nScrollLimit[cStage::LIMIT_LEFT], 3},
        {0, 11216, "25", &s.m_nScrollLimit[cStage::LIMIT_RIGHT], 25},
        {0, 11218, "2", &s.m_nScrollLimit[cStage::LIMIT_TOP], 2},
        {0, 11220, "20", &s.m_nScrollLimit[cStage::LIMIT_BOTTOM], 20},
        {0, 1256, "-7", &s.m_nAutoScrollSpeedX, -7},
        {0, 1259, "900", &s.m_nAutoScrollSpeedY, 480},
        {0, 1258, "321", &s.m_nTimeLimit, 321},
        {0, 1262, "45", &s.m_nWarningTime, 45},
        {0, 1273, "11", &s.m_nHeroDamageImmunity, 11},
        {0, 1275, "12", &s.m_nHeroSameCharaImmunity, 12},
        {0, 1277, "13", &s.m_nEnemyDamageImmunity, 13},
        {0, 1279, "14", &s.m_nEnemySameCharaImmunity, 14},
        {1, 11222, "90", &s.m_nFrameRate, 90},
        {1, 11223, "5", &s.m_SubRec[cStage::SUBREC_ENEMY].m_nMargin[cStageSubRec::SIDE_LEFT], 5},
        {1, 11230, "6", &s.m_SubRec[cStage::SUBREC_ENEMY_BLOCK].m_nMargin[cStageSubRec::SIDE_BOTTOM], 6},
        {1, 11232, "7", &s.m_SubRec[cStage::SUBREC_ITEM].m_nMargin[cStageSubRec::SIDE_RIGHT], 7},
        {1, 11242, "8", &s.m_SubRec[cStage::SUBREC_ENEMY_SHOT].m_nMargin[cStageSubRec::SIDE_BOTTOM], 8},
        // The hit boxes, walking then flying, the hero's and the enemy's, the shots' at most 16.
        {2, 1312, "10", &s.m_nHeroBlockBox[0], 10},
        {2, 11232, "20", &s.m_nHeroBlockBox[1], 20},
        {2, 1315, "12", &s.m_nHeroBlockBox[2], 12},
        {2, 11237, "14", &s.m_nHeroBlockBox[3], 14},
        {2, 1270, "18", &s.m_nHeroCharaBox[0], 18},
        {2, 11224, "22", &s.m_nHeroCharaBox[1], 22},
        {2, 1304, "6", &s.m_nHeroFlyCharaBox[0], 6},
        {2, 11230, "8", &s.m_nHeroFlyCharaBox[1], 8},
        {2, 1272, "4", &s.m_nHeroItemBox[0], 4},
        {2, 11226, "2", &s.m_nHeroShotBox[1], 2},
        {2, 1320, "26", &s.m_nEnemyBlockBox[0], 26},
        {2, 11239, "28", &s.m_nEnemyBlockBox[3], 28},
        {2, 1280, "30", &s.m_nEnemyCharaBox[0], 30},
        {2, 11231, "24", &s.m_nEnemyFlyCharaBox[1], 24},
        {2, 1288, "32", &s.m_nEnemyShotBox[0], 32},
        {2, 11228, "40", &s.m_nItemCharaBox[1], 32},
        {2, 1284, "20", &s.m_nHeroShotCharaBox[0], 16},
        {2, 11234, "4", &s.m_nHeroShotShotBox[1], 4},
        {2, 1296, "6", &s.m_nEnemyShotCharaBox[0], 6},
        {2, 11236, "2", &s.m_nEnemyShotShotBox[1], 2},
    };
    OpenSheet();
    // A braced list is evaluated from left to right, so page 2 ends up in front. The earlier
    // handles stay usable, because a property sheet hides a page it leaves instead of destroying
    // it.
    HWND ahPages[3] = {Basic(), ShowPage(1), ShowPage(2)};
    // Typing reaches pages that are not in front, so no tab has to be selected here, unlike for
    // the clicks in the check box test.
    for (const cValueCase& c : aCases)
        dlgtest::Type(ahPages[c.m_nPage], c.m_nId, c.m_pszText);
    // The real edits: gravity on the basic page.
    dlgtest::Type(ahPages[0], 11223, "0.7");
    Loop();
    // One OK applies the edits of all three pages, so an edit bound to the wrong member shows up
    // as a mismatch in the rows below.
    Press(IDOK);
    EXPECT_EQ(m_pWnd->m_pStageSheet, nullptr) << "OK closes the sheet";
    for (const cValueCase& c : aCases)
        EXPECT_EQ(*c.m_pMember, c.m_nExpected) << "page " << c.m_nPage << " edit " << c.m_nId;
    // Gravity is a double and cannot go through the int pointers of the table, so it is typed and
    // compared on its own.
    EXPECT_DOUBLE_EQ(g_Stage.m_dGravity, 0.7);
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
    EXPECT_TRUE(IsWindowEnabled(Wnd())) << "the closing sheet brings the editor back";
}

// Holds no expected value: the box is clicked once, so the result must be the opposite of what the
// member held before.
struct cCheckCase
{
    int m_nPage;
    int m_nId;
    int* m_pMember;
};

TEST_F(StageSheet, EveryCheckBoxAndComboLandsInItsMember)
{
    cStage& s = g_Stage;
    const cCheckCase aChecks[] = {
        {0, 1265, &s.m_nScrollLimitOn[cStage::LIMIT_LEFT]},
        {0, 1268, &s.m_nScrollLimitOn[cStage::LIMIT_BOTTOM]},
        {0, 1269, &s.m_nTimeLimitOn},
        {0, 1284, &s.m_nStatusWindow},
        {0, 1448, &s.m_nBgmLoop},
        {0, 1449, &s.m_nKeepBgm},
        {0, 1285, &s.m_nNoKeyWaitAfterClear},
        {0, 1271, &s.m_nStatusFromStock},
        {0, 1272, &s.m_nStatusToStock},
        {0, 1281, &s.m_nCaptionStage},
        {0, 1288, &s.m_nCaptionReady},
        {0, 1282, &s.m_nCaptionClear},
        {0, 1283, &s.m_nCaptionGameOver},
        {0, 1316, &s.m_vnRanking[0]},
        {0, 1320, &s.m_vnRanking[4]},
        {1, 1272, &s.m_nZOrderOn},
        {1, 1273, &s.m_nNoDamageOffScreen},
        {1, 1434, &s.m_SubRec[cStage::SUBREC_ENEMY].m_nOn[cStageSubRec::SIDE_LEFT]},
        {1, 1443, &s.m_SubRec[cStage::SUBREC_ITEM].m_nOn[cStageSubRec::SIDE_RIGHT]},
        {1, 1453, &s.m_SubRec[cStage::SUBREC_ENEMY_SHOT].m_nOn[cStageSubRec::SIDE_BOTTOM]},
    };
    // The ranking boxes are disabled while 1285 is on: clicked before it.
    std::vector<int> vBefore;
    // Read before the sheet opens and kept in the order of aChecks, so that vBefore[i] belongs to
    // aChecks[i] in the comparison after OK.
    for (const cCheckCase& c : aChecks)
        vBefore.push_back(*c.m_pMember);
    OpenSheet();
    HWND ahPages[3] = {Basic(), ShowPage(1), ShowPage(2)};
    // A click reaches only the page in front.
    for (int nPage = 0; nPage < 3; ++nPage)
    {
        ShowPage(nPage);
        // Only box 1285 of page 0 is held back. Clicking it earlier would disable 1316 and 1320,
        // and their clicks would then change nothing.
        for (const cCheckCase& c : aChecks)
            if (c.m_nPage == nPage && (c.m_nId != 1285 || nPage != 0))
                Tick(ahPages[nPage], c.m_nId);
    }
    // The loop ended with page 2 in front, so the basic page must come forward again before 1285
    // can be clicked.
    ShowPage(0);
    Tick(ahPages[0], 1285);
    dlgtest::Choose(ahPages[0], 1263, 1);
    dlgtest::Choose(ahPages[0], 1264, 1);
    // 1286 and 1287 are the directions of the size change. They are stored in g_EditConfig, not in
    // g_Stage like the scroll modes chosen just above.
    dlgtest::Choose(ahPages[0], 1286, 1);
    dlgtest::Choose(ahPages[0], 1287, 1);
    // The hit level is stored as the index plus one, so index 10 gives 11. The combo on the next
    // line stores its index unchanged, 3 for 3.
    dlgtest::Choose(ahPages[1], IDC_ADV_HIT_LEVEL, 10);
    dlgtest::Choose(ahPages[1], 1279, 3);
    dlgtest::Choose(ahPages[2], 1314, 0);
    dlgtest::Choose(ahPages[2], 1311, 1);
    dlgtest::Choose(ahPages[2], 1318, 2);
    dlgtest::Choose(ahPages[2], 1319, 4);
    dlgtest::Choose(ahPages[2], 1274, 1);
    dlgtest::Choose(ahPages[2], 1275, 7);
    dlgtest::Choose(ahPages[2], 1278, 1);
    dlgtest::Choose(ahPages[2], 1279, 5);
    Loop();
    Press(IDOK);
    // Any nonzero value counts as on, so the click must write 0 for it; a member that was 0 must
    // become exactly 1.
    for (size_t i = 0; i < std::size(aChecks); ++i)
        EXPECT_EQ(*aChecks[i].m_pMember, vBefore[i] ? 0 : 1)
            << "page " << aChecks[i].m_nPage << " check " << aChecks[i].m_nId;
    EXPECT_EQ(s.m_nScrollModeX, 1);
    EXPECT_EQ(s.m_nScrollModeY, 1);
    EXPECT_EQ(g_EditConfig.m_nSizeChangeX, 1);
    EXPECT_EQ(g_EditConfig.m_nSizeChangeY, 1);
    EXPECT_EQ(s.m_nHitLevel, 11) << "\"レベル1 (速度制限=600)\" is level 11";
    EXPECT_EQ(s.m_nShotHitPrecision, 3);
    EXPECT_EQ(s.m_nHeroBlockBoxPos[0], 0);
    EXPECT_EQ(s.m_nEnemyCharaBoxPos[1], 1);
    EXPECT_EQ(s.m_nHeroShowBox[cStage::BOX_BLOCK], 2);
    EXPECT_EQ(s.m_nHeroBoxColor[cStage::BOX_BLOCK], 4);
    EXPECT_EQ(s.m_nHeroShowBox[cStage::BOX_ITEM], 1);
    EXPECT_EQ(s.m_nHeroBoxColor[cStage::BOX_ITEM], 7);
    EXPECT_EQ(s.m_nHeroShowBox[cStage::BOX_SHOT], 1);
    EXPECT_EQ(s.m_nHeroBoxColor[cStage::BOX_SHOT], 5);
    // The directions reach the settings file through the second round of the apply.
    EditConfig saved;
    // Reads the file into a fresh object, because comparing g_EditConfig again would not show that
    // anything was written. ASSERT stops the test if the load fails, as the values below would
    // then mean nothing.
    ASSERT_EQ(saved.Load(g_lpszPath[PATH_EDIT_CONFIG]), 1);
    EXPECT_EQ(saved.m_nSizeChangeX, 1);
    EXPECT_EQ(saved.m_nSizeChangeY, 1);
}

TEST_F(StageSheet, CancelAppliesNothing)
{
    // A copy, since comparing g_Stage with itself after Cancel would prove nothing.
    const std::string strName = g_Stage.m_strName;
    OpenSheet();
    dlgtest::Type(Basic(), IDC_STAGE_NAME, "changed");
    dlgtest::Type(Basic(), IDC_STAGE_WIDTH, "60");
    // An edit on a second page shows that Cancel drops the changes of the whole sheet, not just
    // those of the page in front at the start.
    HWND hAdv = ShowPage(1);
    dlgtest::Type(hAdv, 11222, "100");
    Loop();
    Press(IDCANCEL);
    EXPECT_EQ(m_pWnd->m_pStageSheet, nullptr);
    EXPECT_EQ(g_Stage.m_strName, strName);
    EXPECT_EQ(g_Stage.m_nWidth, 32);
    EXPECT_EQ(g_Stage.m_nFrameRate, 60);
    EXPECT_FALSE(g_StageDoc.m_bStageChanged);
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
}

TEST_F(StageSheet, ANarrowWidthIsRaisedToTheScreenAndTheEditKeepsIt)
{
    OpenSheet();
    dlgtest::Type(Basic(), IDC_STAGE_WIDTH, "5");
    dlgtest::Type(Basic(), IDC_STAGE_HEIGHT, "3");
    Loop();
    // Apply instead of OK, so that the sheet stays open and the text of the width edit can still
    // be read below.
    Press(IDC_PROPSHEET_APPLYNOW);
    // 5 by 3 is raised to 20 by 15 in the stage, while the edit goes on showing the 5 that was
    // typed.
    EXPECT_EQ(g_Stage.m_nWidth, 20);
    EXPECT_EQ(g_Stage.m_nHeight, 15);
    EXPECT_EQ(dlgtest::Text(Basic(), IDC_STAGE_WIDTH), "5");
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
}

// Growing and shrinking in both directions: the content keeps the edge the direction names.
TEST_F(StageSheet, TheSizeChangesTowardTheChosenEdges)
{
    struct cCase
    {
        int m_nDirX, m_nDirY;
        const char* m_pszW;
        const char* m_pszH;
        int m_nX, m_nY; // where the block of (31, 31) lands
    };
    // Direction 0 keeps the left or top edge, so the block stays at 31. Direction 1 keeps the
    // right or bottom edge and moves it by the difference: growing gives 31 + 42 - 32 = 41 and 31
    // + 40 - 32 = 39, shrinking gives 31 + 30 - 32 = 29 and 31 + 20 - 32 = 19.
    const cCase aCases[] = {
        {0, 0, "42", "40", 31, 31},
        {1, 1, "42", "40", 41, 39},
        {1, 0, "30", "32", 29, 31},
        {0, 1, "32", "20", 31, 19},
    };
    for (const cCase& c : aCases)
    {
        // Undoes the size left by the previous case, so that each one starts at 32 by 32.
        g_Stage.SetSize(32, 32, 0, 0);
        // Clears the block the previous case left, without which the count of one at the end of
        // the loop would fail.
        g_Stage.m_vBlock.ForEachBuilt([](cEdBlock& block) { block.SetDefault(); });
        PlaceBlock(31, 31, 7);
        // Set before the sheet opens, because its direction combos start from these values and OK
        // stores them back.
        g_EditConfig.m_nSizeChangeX = c.m_nDirX;
        g_EditConfig.m_nSizeChangeY = c.m_nDirY;
        OpenSheet();
        dlgtest::Type(Basic(), IDC_STAGE_WIDTH, c.m_pszW);
        dlgtest::Type(Basic(), IDC_STAGE_HEIGHT, c.m_pszH);
        Loop();
        Press(IDOK);
        EXPECT_EQ(g_Stage.m_nWidth, atoi(c.m_pszW));
        EXPECT_EQ(g_Stage.m_nHeight, atoi(c.m_pszH));
        EXPECT_EQ(BlockAt(c.m_nX, c.m_nY), 7) << c.m_nDirX << c.m_nDirY << " " << c.m_pszW << "x" << c.m_pszH;
        // Exactly one block shows that the content was moved and not copied, and that the added
        // area holds none.
        EXPECT_EQ(CountBlocks(), 1);
    }
}

TEST_F(StageSheet, GrowingWithoutTheMemoryKeepsTheSizeAndStoresTheRest)
{
    // 1024 bytes are too few for growing from 32 to 64 columns, so the memory check must refuse
    // the change.
    PlatformTest_SetFreePhysicalMemory(TRUE, 1024);
    OpenSheet();
    dlgtest::Type(Basic(), IDC_STAGE_WIDTH, "64");
    dlgtest::Type(Basic(), IDC_STAGE_NAME, "named");
    Loop();
    // Must exist before OK is pressed, because the error boxes appear during the press and their
    // texts are collected here.
    cErrorBoxAnswer boxes;
    Press(IDOK);
    EXPECT_EQ(g_Stage.m_nWidth, 32);
    EXPECT_EQ(g_Stage.m_strName, "named");
    // ASSERT, so that the first text is not read from an empty list when no box came up.
    ASSERT_EQ(boxes.m_vTexts.size(), 2u) << "each round of the apply tries once";
    EXPECT_NE(boxes.m_vTexts[0].find("メモリ不足により、サイズの変更に失敗しました！"), std::string::npos);
    EXPECT_TRUE(IsWindow(Wnd())) << "the editor runs on";
}

TEST_F(StageSheet, ShrinkingNeverAsksForMemory)
{
    // No free memory at all, which would make any growth fail. The new width of 25 lies above the
    // least width of 20, so the clamp plays no part here.
    PlatformTest_SetFreePhysicalMemory(TRUE, 0);
    OpenSheet();
    dlgtest::Type(Basic(), IDC_STAGE_WIDTH, "25");
    Loop();
    cErrorBoxAnswer boxes;
    Press(IDOK);
    EXPECT_EQ(g_Stage.m_nWidth, 25);
    EXPECT_EQ(g_Stage.m_nHeight, 32);
    EXPECT_TRUE(boxes.m_vTexts.empty());
}

TEST_F(StageSheet, TheMemoryLabelsFollowTheEditedSize)
{
    // The number of undo steps wanted. The warning appears only when the memory allows fewer than
    // this.
    g_Stage.m_nUndoSteps = 10;
    const uint64_t nStep40 = cStageDoc::StepBytes(40, 32);
    const uint64_t nCurrent = cStageDoc::StepBytes(32, 32);
    // Room for the two steps and three more.
    const uint64_t nFree = 2 * nStep40 + 3 * nStep40 - nCurrent + 10;
    PlatformTest_SetFreePhysicalMemory(TRUE, nFree);
    OpenSheet();
    dlgtest::Type(Basic(), IDC_STAGE_WIDTH, "40");
    Loop();
    char szExpected[128];
    // The first line is what two steps of the edited size need, the second the free memory plus
    // the present step. Both are cut down to whole KB by the integer division.
    std::snprintf(szExpected, sizeof szExpected, "%9u KB\r\n%9u KB\r\n",
                  static_cast<unsigned>(2 * nStep40 / 1024),
                  static_cast<unsigned>((nFree + nCurrent) / 1024));
    EXPECT_EQ(dlgtest::Text(Basic(), IDC_STAGE_MEMORY), szExpected);
    EXPECT_EQ(dlgtest::Text(Basic(), IDC_STAGE_UNDO_WARNING), "※元に戻せる回数 10 → 3");
    EXPECT_EQ(g_StageDoc.m_nUndoCount, 0) << "the estimate empties the history";

    // With all the memory a 32-bit figure can say, the sum passes 4 GiB: no wrap to a small number.
    PlatformTest_SetFreePhysicalMemory(TRUE, 0xFFFFFFFFull);
    // Typing another width makes the labels be worked out again; changing the faked memory alone
    // tells the sheet nothing.
    dlgtest::Type(Basic(), IDC_STAGE_WIDTH, "33");
    Loop();
    // The sum is made in 64 bits and divided by 1024 before it is narrowed to unsigned. About 4
    // GiB is roughly 4194304 KB, which fits easily, while the sum in bytes would not.
    const uint64_t nAvailable = 0xFFFFFFFFull + nCurrent;
    std::snprintf(szExpected, sizeof szExpected, "%9u KB\r\n%9u KB\r\n",
                  static_cast<unsigned>(2 * cStageDoc::StepBytes(33, 32) / 1024),
                  static_cast<unsigned>(nAvailable / 1024));
    EXPECT_EQ(dlgtest::Text(Basic(), IDC_STAGE_MEMORY), szExpected);
    EXPECT_EQ(dlgtest::Text(Basic(), IDC_STAGE_UNDO_WARNING), "");

    // Not even one step more than the two: 0.
    PlatformTest_SetFreePhysicalMemory(TRUE, 0);
    // Only the memory of the present 32 by 32 step is available, less than two steps of 512 by 32
    // need. The count must stop at 0 and not go below it or wrap.
    dlgtest::Type(Basic(), IDC_STAGE_WIDTH, "512");
    Loop();
    EXPECT_EQ(dlgtest::Text(Basic(), IDC_STAGE_UNDO_WARNING), "※元に戻せる回数 10 → 0");
}

TEST_F(StageSheet, TheHiddenWidthsUseTheLimitsClampedToTheEditedSize)
{
    g_Stage.m_nScrollLimit[cStage::LIMIT_LEFT] = 0;
    OpenSheet();
    dlgtest::Type(Basic(), IDC_STAGE_WIDTH, "30");
    dlgtest::Type(Basic(), 11214, "25");
    dlgtest::Type(Basic(), 11216, "25");
    dlgtest::Type(Basic(), IDC_STAGE_HEIGHT, "20");
    dlgtest::Type(Basic(), 11218, "2");
    dlgtest::Type(Basic(), 11220, "100");
    Loop();
    // With 30 columns and a screen of 20, the left limit 25 is held to 30 - 20 = 10. The right
    // limit 25 leaves 30 - 1 - 25 = 4 columns. With 20 rows the top limit 2 stands, and the bottom
    // limit 100 is held to the last row, 19, which leaves 0.
    EXPECT_EQ(dlgtest::Text(Basic(), 1429), "隠れる幅 10(bl)");
    EXPECT_EQ(dlgtest::Text(Basic(), 1430), "隠れる幅 4(bl)");
    EXPECT_EQ(dlgtest::Text(Basic(), 1431), "隠れる幅 2(bl)");
    EXPECT_EQ(dlgtest::Text(Basic(), 1432), "隠れる幅 0(bl)");
}

TEST_F(StageSheet, TheEnablingRulesFollowTheirControls)
{
    // The switches are put into known states before the sheet opens, so each check below starts
    // from a fixed side and a change can only come from the click.
    g_Stage.m_nScrollLimitOn[cStage::LIMIT_TOP] = 0;
    g_Stage.m_nTimeLimitOn = 0;
    g_Stage.m_nNoKeyWaitAfterClear = 0;
    g_Stage.m_nHeroShowBox[cStage::BOX_CHARA] = 1;
    g_Stage.m_nHeroBoxColor[cStage::BOX_CHARA] = 3;
    g_Stage.m_SubRec[cStage::SUBREC_ITEM].m_nOn[cStageSubRec::SIDE_TOP] = 0;
    OpenSheet();
    HWND h = Basic();
    EXPECT_FALSE(dlgtest::Enabled(h, 11218));
    EXPECT_FALSE(dlgtest::Enabled(h, 1431));
    // The switch of a limit governs both its edit and its hidden-width label.
    Tick(h, 1267);
    EXPECT_TRUE(dlgtest::Enabled(h, 11218));
    EXPECT_TRUE(dlgtest::Enabled(h, 1431));
    EXPECT_FALSE(dlgtest::Enabled(h, 1258));
    EXPECT_FALSE(dlgtest::Enabled(h, 1262));
    Tick(h, 1269);
    EXPECT_TRUE(dlgtest::Enabled(h, 1258));
    EXPECT_TRUE(dlgtest::Enabled(h, 1262));
    // Checked before the click on 1285, so that the disabled state below is known to be its
    // effect. This rule runs the other way: switching 1285 on turns the ranking boxes off.
    EXPECT_TRUE(dlgtest::Enabled(h, 1318));
    Tick(h, 1285);
    for (int nId = 1316; nId <= 1320; ++nId)
        EXPECT_FALSE(dlgtest::Enabled(h, nId)) << nId;

    HWND hAdv = ShowPage(1);
    EXPECT_FALSE(dlgtest::Enabled(hAdv, 11233));
    Tick(hAdv, 1444);
    EXPECT_TRUE(dlgtest::Enabled(hAdv, 11233));

    HWND hAdv2 = ShowPage(2);
    // On this page 1269 is the colour combo, not the time limit switch that has the same number on
    // the basic page.
    EXPECT_TRUE(dlgtest::Enabled(hAdv2, 1269));
    // Entry 0 shows no box, so its colour has no use and the combo is disabled. It is still
    // applied on OK, which is why the stored 3 survives.
    dlgtest::Choose(hAdv2, 1268, 0);
    EXPECT_FALSE(dlgtest::Enabled(hAdv2, 1269));
    Loop();
    Press(IDOK);
    EXPECT_EQ(g_Stage.m_nHeroShowBox[cStage::BOX_CHARA], 0);
    EXPECT_EQ(g_Stage.m_nHeroBoxColor[cStage::BOX_CHARA], 3) << "the colour is kept";
}

TEST_F(StageSheet, TheHitBoxLabelsShowTheirDefaults)
{
    OpenSheet();
    HWND h = ShowPage(2);
    // The labels are looked up by number because their wording repeats with other figures: the
    // walking label against characters reads (16,24) at 12860 and (12,24) at 1291.
    const std::pair<int, const char*> aLabels[] = {
        {12862, "歩行時：対ブロック (16,24,下)"},
        {12863, "飛行時：対ブロック (16,16,中)"},
        {12860, "歩行時：対キャラ (16,24,下)"},
        {12861, "飛行時：対キャラ (16,16,中)"},
        {1287, "対アイテム (16,16)"},
        {1290, "対ショット (12,8)"},
        {1326, "歩行時：対ブロック (16,24,下)"},
        {1327, "飛行時：対ブロック (16,16,中)"},
        {1291, "歩行時：対キャラ (12,24,下)"},
        {1308, "飛行時：対キャラ (12,16,中)"},
        {1292, "対ショット (30,30)"},
        {1293, "対キャラ (28,28)"},
        {1300, "対キャラ (16,16)"},
        {1301, "対ショット (16,16)"},
        {1302, "対キャラ (16,16)"},
        {1303, "対ショット (16,16)"},
    };
    for (const auto& label : aLabels)
        EXPECT_EQ(dlgtest::Text(h, label.first), label.second) << label.first;
}

// ---- the background list and its dialog --------------------------------------------------------

TEST_F(StageSheet, TheBackgroundListShowsItsLayersAndTakesEightAtMost)
{
    // Two layers cover both forms of a line: a colour number or a picture path, with ○ for a layer
    // shown at the start and ‐ for one that is not.
    g_Stage.m_vScrollLayer.assign(2, cScrollLayer());
    g_Stage.m_vScrollLayer[0].m_nShowAtStart = 1;
    g_Stage.m_vScrollLayer[0].m_nColorOnly = 1;
    g_Stage.m_vScrollLayer[0].m_nColor = 20;
    g_Stage.m_vScrollLayer[1].m_nShowAtStart = 0;
    g_Stage.m_vScrollLayer[1].m_nColorOnly = 0;
    g_Stage.m_vScrollLayer[1].m_strPicture = "bmp\\back\\sky.bmp";
    OpenSheet();
    HWND h = Basic();
    ASSERT_EQ(dlgtest::ListCount(h, IDC_STAGE_BACK_LIST), 3) << "two layers and the extra line";
    EXPECT_NE(dlgtest::ListLine(h, IDC_STAGE_BACK_LIST, 0).find("○ 色番号20"), std::string::npos);
    EXPECT_NE(dlgtest::ListLine(h, IDC_STAGE_BACK_LIST, 1).find("‐ bmp\\back\\sky.bmp"), std::string::npos);

    // Six more, each kept with OK; the ninth is refused without a dialog.
    for (int i = 0; i < 7; ++i)
    {
        dlgtest::cDialogSteps steps;
        // 1000 is the dialog's OK and 1001 its Cancel. The seventh round gets no step, as no
        // dialog may open once there are eight layers.
        if (i < 6)
            steps.Press(IDD_BACK_LAYER, 1000);
        steps.Run([&] { Tick(h, IDC_STAGE_BACK_INSERT); });
    }
    // Eight layers and the extra line at the end.
    EXPECT_EQ(dlgtest::ListCount(h, IDC_STAGE_BACK_LIST), 9);

    // All deleted: an empty list is allowed.
    HWND hList = GetDlgItem(h, IDC_STAGE_BACK_LIST);
    for (int i = 0; i < 8; ++i)
        SendMessageA(hList, LB_SETSEL, TRUE, i);
    // A list box sends no LBN_SELCHANGE when its selection is set by message, so the test sends it
    // as a user's click would, with the code in the high word and the control number in the low
    // one.
    SendMessageA(h, WM_COMMAND, static_cast<WPARAM>((LBN_SELCHANGE << 16) | IDC_STAGE_BACK_LIST),
                 reinterpret_cast<LPARAM>(hList));
    Tick(h, IDC_STAGE_BACK_DELETE);
    EXPECT_EQ(dlgtest::ListCount(h, IDC_STAGE_BACK_LIST), 1);
    EXPECT_EQ(g_Stage.m_vScrollLayer.Count(), 2) << "the work copy until the apply";
    Press(IDOK);
    EXPECT_EQ(g_Stage.m_vScrollLayer.Count(), 0);
}

TEST_F(StageSheet, TheLayerDialogStoresOnOkAndForgetsOnCancel)
{
    g_Stage.m_vScrollLayer.assign(1, cScrollLayer());
    cScrollLayer& first = g_Stage.m_vScrollLayer[0];
    first.m_nColorOnly = 0;
    first.m_strPicture = "old.bmp";
    first.m_dSpeedX = 1.0;
    MakeFolder("bmp");
    MakeFolder("bmp/back");
    // Only the two letters that begin a bitmap file. The test follows the path through the dialogs
    // and does not depend on a picture being drawn.
    MakeFile("bmp/back/hill.bmp", "BM");
    OpenSheet();
    HWND h = Basic();
    std::vector<cShown> shown;

    // Cancel after a browse: the layer keeps its file.
    std::string strBrowsed;
    dlgtest::cDialogSteps()
        .On(IDD_BACK_LAYER,
            [&](HWND hDlg)
            {
                EXPECT_TRUE(dlgtest::Enabled(hDlg, IDC_BACK_FILE));
                EXPECT_FALSE(dlgtest::Enabled(hDlg, IDC_BACK_COLOUR));
                // Opens the file dialog, so the next step answers that one. The step after it
                // finds the layer dialog again with the chosen path filled in.
                Tick(hDlg, IDC_BACK_BROWSE);
            })
        .Then(ChooseFile(shown, "ビットマップの選択", "hill.bmp"))
        .On(IDD_BACK_LAYER, [&](HWND hDlg) { strBrowsed = dlgtest::Text(hDlg, IDC_BACK_FILE); })
        .Press(IDD_BACK_LAYER, 1001)
        .Run([&] { dlgtest::DoubleClickLine(h, IDC_STAGE_BACK_LIST, 0); });
    EXPECT_EQ(strBrowsed, ".\\bmp\\back\\hill.bmp");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].m_strCaption, "ビットマップの選択");

    // OK stores every field, the disabled ones too.
    dlgtest::cDialogSteps()
        .On(IDD_BACK_LAYER,
            [&](HWND hDlg)
            {
                // Typed before the automatic scroll is ticked, because that tick disables the
                // speed edit. The typed value must be stored all the same.
                dlgtest::Type(hDlg, IDC_BACK_SPEED_X, "-2.5");
                Tick(hDlg, IDC_BACK_AUTO_X);
                Tick(hDlg, IDC_BACK_BY_COLOUR);
                EXPECT_FALSE(dlgtest::Enabled(hDlg, IDC_BACK_SPEED_X));
                EXPECT_TRUE(dlgtest::Enabled(hDlg, IDC_BACK_COLOUR));
                dlgtest::Type(hDlg, IDC_BACK_COLOUR, "40");
                Tick(hDlg, IDC_BACK_FRONT);
                Tick(hDlg, IDC_BACK_SHOW);
            })
        .Press(IDD_BACK_LAYER, 1000)
        .Run([&] { Tick(h, IDC_STAGE_BACK_EDIT); });
    // The line changes as soon as the layer dialog closes with OK, before the sheet itself is
    // applied.
    EXPECT_NE(dlgtest::ListLine(h, IDC_STAGE_BACK_LIST, 0).find("色番号40"), std::string::npos);
    Press(IDOK);
    // Taken anew after the apply and not read through the earlier reference, since the apply may
    // have replaced the list's contents.
    const cScrollLayer& layer = g_Stage.m_vScrollLayer[0];
    // Proves two things: the path browsed before Cancel was forgotten, and the file edit, disabled
    // once the layer goes by colour, still stores its old text.
    EXPECT_EQ(layer.m_strPicture, "old.bmp");
    EXPECT_DOUBLE_EQ(layer.m_dSpeedX, -2.5);
    EXPECT_EQ(layer.m_nAutoScrollX, 1);
    EXPECT_EQ(layer.m_nColorOnly, 1);
    EXPECT_EQ(layer.m_nColor, 40);
    EXPECT_EQ(layer.m_nFront, 1);
}

// The list stays as drawn behind the layer dialog it opened (its redraw is off until the command
// that opened the dialog ends).
TEST_F(StageSheet, TheBackgroundListStaysDrawnWhileItsLayerDialogIsOpen)
{
    g_Stage.m_vScrollLayer.assign(2, cScrollLayer());
    OpenSheet();
    HWND h = Basic();
    HWND hList = GetDlgItem(h, IDC_STAGE_BACK_LIST);
    // Counts the dots in the text colour inside the list's rectangle. GetWindowRect gives screen
    // coordinates, so the two corners are mapped into the sheet, whose picture is the one being
    // read.
    auto listDots = [&]
    {
        RECT rc{};
        GetWindowRect(hList, &rc);
        MapWindowPoints(nullptr, Sheet(), reinterpret_cast<POINT*>(&rc), 2);
        return DotsWith(ReadWindowPicture(Sheet()), GetSysColor(COLOR_WINDOWTEXT), rc);
    };
    // Lets the waiting paint messages through, so that the first count is taken from a finished
    // list.
    Loop();
    const int nBefore = listDots();
    // Without this an empty picture would pass, since zero dots before would equal zero dots
    // behind the dialog.
    ASSERT_GT(nBefore, 100) << "the list's lines";
    // No count can be -1, so the last comparison also fails if the dialog step never ran.
    int nBehind = -1;
    dlgtest::cDialogSteps()
        .On(IDD_BACK_LAYER, [&](HWND) { nBehind = listDots(); })
        .Press(IDD_BACK_LAYER, 1001)
        .Run([&] { dlgtest::DoubleClickLine(h, IDC_STAGE_BACK_LIST, 0); });
    EXPECT_EQ(nBehind, nBefore);
}

TEST_F(StageSheet, AnInsertedLayerCancelledIsGoneAgain)
{
    g_Stage.m_vScrollLayer.assign(1, cScrollLayer());
    OpenSheet();
    HWND h = Basic();
    dlgtest::cDialogSteps().Press(IDD_BACK_LAYER, 1001).Run([&] { Tick(h, IDC_STAGE_BACK_INSERT); });
    // One layer and the extra line, the same as before the insert.
    EXPECT_EQ(dlgtest::ListCount(h, IDC_STAGE_BACK_LIST), 2);
    Press(IDOK);
    EXPECT_EQ(g_Stage.m_vScrollLayer.Count(), 1);
}

TEST_F(StageSheet, TheMusicComboListsTheRecordsAfterNone)
{
    g_Database.m_vBgm.assign(3, cEdBgm());
    g_Database.m_vBgm[1].m_strName = "one";
    g_Database.m_vBgm[2].m_strName = "two";
    g_Stage.m_nBgm = 2;
    OpenSheet();
    HWND h = Basic();
    ASSERT_EQ(dlgtest::ComboCount(h, IDC_STAGE_BGM), 3);
    EXPECT_EQ(dlgtest::ComboLine(h, IDC_STAGE_BGM, 0), "なし");
    EXPECT_EQ(dlgtest::ComboLine(h, IDC_STAGE_BGM, 1), "001 one");
    EXPECT_EQ(dlgtest::ComboSel(h, IDC_STAGE_BGM), 2);
    dlgtest::Choose(h, IDC_STAGE_BGM, 1);
    Loop();
    Press(IDOK);
    EXPECT_EQ(g_Stage.m_nBgm, 1);
    // g_Database outlives the test, so the added records are removed and only record 0 is left.
    g_Database.m_vBgm.assign(1, cEdBgm());
}

// ---- the templates -------------------------------------------------------------------------------

TEST(StageSheetTemplates, EveryBoundControlIsThereAsItsKind)
{
    // Gives the pages built below a known stage, whatever the tests before left in it.
    g_Stage.Reset();
    {
        // The page is built without a window, only for its binding tables. Controls in those
        // tables are checked without being named here; one handled outside them must be added by
        // hand below.
        cStageBasicPage page(nullptr, nullptr);
        std::vector<dlgtest::cItemSpec> v;
        AddValueSpecs(v, page.m_vValues);
        // Gravity is a single binding outside m_vValues, so it is wrapped in a list to go through
        // the same helper.
        AddValueSpecs(v, std::vector{page.m_Gravity});
        AddSpecs(v, page.m_vCombos, "ComboBox");
        AddSpecs(v, page.m_vChecks, "Button");
        v.push_back({IDC_STAGE_NAME, "Edit", 0});
        // The style is part of the check because deleting several layers at once needs a list that
        // allows more than one selected line.
        v.push_back({IDC_STAGE_BACK_LIST, "ListBox", LBS_EXTENDEDSEL});
        for (int nId :
             {IDC_STAGE_BGM_PLAY, IDC_STAGE_BACK_INSERT, IDC_STAGE_BACK_EDIT, IDC_STAGE_BACK_DELETE})
            v.push_back({nId, "Button", 0});
        for (int nId : std::initializer_list<int>{IDC_STAGE_MEMORY, IDC_STAGE_UNDO_WARNING, 1429, 1430, 1431,
                                                  1432, 1075})
            v.push_back({nId, "Static", 0});
        dlgtest::CheckTemplate(IDD_STAGE_BASIC, v);
    }
    {
        cStageAdvPage page(nullptr, nullptr);
        std::vector<dlgtest::cItemSpec> v;
        AddValueSpecs(v, page.m_vValues);
        AddSpecs(v, page.m_vCombos, "ComboBox");
        AddSpecs(v, page.m_vChecks, "Button");
        dlgtest::CheckTemplate(IDD_STAGE_ADV, v);
    }
    {
        cStageAdv2Page page(nullptr, nullptr);
        std::vector<dlgtest::cItemSpec> v;
        AddValueSpecs(v, page.m_vValues);
        AddSpecs(v, page.m_vCombos, "ComboBox");
        for (int nId : {12862, 12863, 12860, 12861, 1287, 1290, 1326, 1327, 1291, 1308, 1292, 1293, 1300,
                        1301, 1302, 1303})
            v.push_back({nId, "Static", 0});
        dlgtest::CheckTemplate(IDD_STAGE_ADV2, v);
    }
    {
        // The dialog gets the address of this layer, so the layer is declared first and outlives
        // it.
        cScrollLayer layer;
        cBackDlg dlg(nullptr, nullptr, &layer);
        std::vector<dlgtest::cItemSpec> v;
        AddSpecs(v, dlg.m_vChecks, "Button");
        v.push_back({IDC_BACK_FILE, "Edit", ES_AUTOHSCROLL});
        v.push_back({IDC_BACK_COLOUR, "Edit", 0});
        // UDS_SETBUDDYINT makes the arrows write their position into the edit beside them; without
        // the style they would turn and the number would stay.
        v.push_back({1252, "msctls_updown32", UDS_SETBUDDYINT});
        v.push_back({IDC_BACK_SPEED_X, "Edit", 0});
        v.push_back({1257, "msctls_updown32", UDS_SETBUDDYINT});
        v.push_back({IDC_BACK_SPEED_Y, "Edit", 0});
        v.push_back({1260, "msctls_updown32", UDS_SETBUDDYINT});
        v.push_back({IDC_BACK_BROWSE, "Button", 0});
        v.push_back({IDC_BACK_PREVIEW, "Static", 0});
        // The default button is the one Enter presses, so the style has to sit on 1000 and not on
        // Cancel.
        v.push_back({1000, "Button", BS_DEFPUSHBUTTON});
        v.push_back({1001, "Button", 0});
        dlgtest::CheckTemplate(IDD_BACK_LAYER, v);
    }
}

} // namespace
