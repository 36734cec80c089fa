// The palette windows' commands and messages on the null host: the number of entries, the data
// move, editing an entry, the right button in both modes with the menu, the commands of the menu
// with the refresh that follows them, the wheel, the size, the keys and the stored placement.
#include "editor/shell/palette_wnd.h"

#include "common/logs.h"
#include "editor/shell/data_move_dlg.h"
#include "editor/shell/input_dlgs.h"
#include "project/project_paths.h"

#include "stage_wnd_fixture.h"

#include <commctrl.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace stagetest;

// Drives two palette windows, the common and the stage block palette, through a real stage editor
// window. SetUp fills the global lists and options first, then opens the editor and lets its
// Layout make the palettes, so the windows start from known data. A test then sends a command, a
// message or injected mouse input and reads the outcome from the shared globals: the lists, the
// selection, the pen, the clipboard fields and the changed flags. Commands that open a dialog need
// their script built before the command is sent. TearDown deletes the palettes ahead of the base
// fixture's own teardown.
class cPaletteCmdTest : public cStageWndTest
{
protected:
    void SetUp() override
    {
        cStageWndTest::SetUp();
        WriteToolBarImages("e_bmp\\ToolBar_Pen.bmp", 5);
        WriteToolBarImages("e_bmp\\ToolBar_PltEdit.bmp", 2);
        // Five entries each: an unnamed entry 0 and four named ones, so the stage list reads "- s1
        // s2 s3 s4" through Names.
        Name(g_CommonPalette.m_vBlock, 5, "c");
        Name(g_Stage.m_vBlockPalette, 5, "s");
        // Entries created by a command are copies of this default, which is why "new" marks them
        // in the expected lists.
        g_PrjOption.m_DefBlock.m_strName = "new";
        g_PrjOption.m_DefBlock.m_sGraphic = 77;
        // With no default source a created stage entry keeps the name "new". The first count test
        // turns the inheritance on for itself.
        g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_STAGE][0] = 0;
        // The open stage, palette mode 0 and the two shown flags together make the block palettes
        // visible, which injected mouse input depends on.
        g_StageDoc.m_bOpen = 1;
        g_StageDoc.m_nPaletteMode = 0;
        g_EditConfig.m_WndPos[WNDPOS_STAGE_BLOCK].m_nShown = 1;
        g_EditConfig.m_WndPos[WNDPOS_COMMON_BLOCK].m_nShown = 1;
        Open();
        m_pWnd->Layout();
        PumpMessages();
        // Side by side in the middle of the desktop, clear of the stage editor.
        MoveWindow(Common().m_hWnd, 1000, 40, 280, 400, TRUE);
        // The common window covers x 1000 to 1280 and this one starts at 1400, so a click meant
        // for one cannot land on the other.
        MoveWindow(Stage().m_hWnd, 1400, 40, 280, 400, TRUE);
        PumpMessages();
        // Cleared after the set-up is finished, so a flag found set later was set by the test's
        // own command.
        g_StageDoc.m_bStageChanged = 0;
        g_StageDoc.m_bCommonChanged = 0;
    }
    void TearDown() override
    {
        // A test that failed before the editor window was made leaves nothing to delete.
        if (m_pWnd)
            for (cDlg*& p : m_pWnd->m_pPaletteWnd)
            {
                delete p;
                // The loop variable is a reference, so this clears the slot itself and the base
                // teardown finds no pointer to a deleted window.
                p = nullptr;
            }
        cStageWndTest::TearDown();
    }
    // The cast is unchecked: the slot must have been filled by Layout and not yet been deleted by
    // the test.
    cPaletteWnd& Palette(int nSlot) { return *static_cast<cPaletteWnd*>(m_pWnd->m_pPaletteWnd[nSlot]); }
    cPaletteWnd& Common() { return Palette(cStageEditWnd::PAL_COMMON_BLOCK); }
    cPaletteWnd& Stage() { return Palette(cStageEditWnd::PAL_STAGE_BLOCK); }

    static void Name(cVector<cEdBlock>& list, int nCount, const std::string& strPrefix)
    {
        // Assigning instead of resizing replaces every entry, so inheritance or names left by an
        // earlier case do not leak into the next one.
        list.assign(static_cast<size_t>(nCount), cEdBlock());
        // Starts at 1 because entry 0 stays a default, nameless block. The graphic number equals
        // the index.
        for (int i = 1; i < nCount; ++i)
        {
            list[static_cast<size_t>(i)].m_strName = strPrefix + std::to_string(i);
            list[static_cast<size_t>(i)].m_sGraphic = static_cast<short>(i);
        }
    }
    // Joins the names with blanks and writes "-" for a nameless entry, so a single comparison
    // checks the length, the order and the contents of a list.
    static std::string Names(const cVector<cEdBlock>& list)
    {
        std::string s;
        for (const cEdBlock& b : list)
            s += (s.empty() ? "" : " ") + (b.m_strName.empty() ? std::string("-") : b.m_strName);
        return s;
    }
    static void Select(int bStage, int nIndex)
    {
        // Sets the two globals and nothing else. The pen is left as it was, so a pen change seen
        // afterwards comes from the command under test.
        g_StageDoc.m_nSelPalette = bStage;
        g_StageDoc.m_nSelEntry = nIndex;
    }
    static void Send(cPaletteWnd& w, int nId)
    {
        // SendMessageA returns after the handler has finished, including any dialog it ran, so
        // callers can check the result on the next line.
        SendMessageA(w.m_hWnd, WM_COMMAND, static_cast<WPARAM>(nId), 0);
    }
    // A placed block at (1, 1) that takes its name from an entry of a palette.
    static cEdBlock& PlaceInheriting(int nSource, int nIndex)
    {
        // The cell is the same on each call, so a second call overwrites the first block. The
        // reference stays good as long as the stage's block vector is not reallocated.
        cEdBlock& placed = g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(1, 1))];
        placed = cEdBlock();
        placed.m_sGraphic = 9;
        placed.m_cInheritSrc = static_cast<signed char>(nSource);
        placed.m_sInheritIndex = static_cast<short>(nIndex);
        // Eleven inherit flags, with just the first one set. That one covers the name, so a
        // refresh rewrites m_strName from the source entry while the block starts out nameless.
        placed.m_bbInherit.assign(11, 0);
        placed.m_bbInherit[0] = 1;
        return placed;
    }
    // The screen point of a canvas cell's middle.
    static POINT CellPoint(const cPaletteWnd& w, int nIndex)
    {
        // Eight cells of 32 pixels to a row. Index 9 with top row 0 gives column 1, row 1 and the
        // point (48, 48); with top row 1 the same cell lies at (48, 16).
        POINT p{nIndex % 8 * 32 + 16, (nIndex / 8 - w.m_nTopRow) * 32 + 16};
        // Mouse input is injected in screen coordinates, so the canvas point has to be converted.
        ClientToScreen(w.m_CtrlPicture.m_hWnd, &p);
        return p;
    }
    static void RightClick(const cPaletteWnd& w, int nIndex)
    {
        const POINT p = CellPoint(w, nIndex);
        // The pointer must be over the cell before the button goes down, because the window takes
        // the cell from the pointer's position.
        PlatformTest_MouseMove(p.x, p.y);
        PlatformTest_MouseButton(VK_RBUTTON, TRUE);
        // The menu is due when the window sees the button go up after it saw it down.
        PumpMessages();
        // The release is left for the caller to pump. Checks made before the next PumpMessages
        // would come too early.
        PlatformTest_MouseButton(VK_RBUTTON, FALSE);
    }
    static std::string Report()
    {
        // If the file cannot be opened the result is an empty string, so a search for the expected
        // message then fails the test.
        std::ifstream in("Report_Test.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Meant for use inside a script step, while the value dialog is the active window.
    static HWND ValueDlg() { return GetActiveWindow(); }
};

TEST_F(cPaletteCmdTest, TheCountChangeResizesWithDefaultsAndInheritsInTheStagePalette)
{
    // A new stage entry asks for its name from the common palette: source common, with the first
    // of the eleven flags checked.
    g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_STAGE][0] = INHERIT_COMMON;
    g_PrjOption.m_bbDefInheritCheck[cPrjOption::CASE_STAGE][0].assign(11, 0);
    g_PrjOption.m_bbDefInheritCheck[cPrjOption::CASE_STAGE][0][0] = 1;
    struct cCase
    {
        const char* m_pszTyped; // null: Cancel
        int bStage;
        // The number the dialog offers first: five entries are shown as 4, since entry 0 is left
        // out.
        const char* m_pszShown;
        const char* m_pszNames;
    } cases[] = {
        {"2", 1, "4", "- s1 s2"},
        // A new stage entry takes its name from the common entry at its own index, when there is one.
        {"6", 1, "4", "- s1 s2 s3 s4 c5 new"},
        {nullptr, 1, "4", "- s1 s2 s3 s4"},
        {"7", 0, "5", "- c1 c2 c3 c4 c5 new new"},
        {"1", 0, "5", "- c1"},
    };
    // Typing n leaves n + 1 entries. Typing 6 in the stage palette grows the list to indexes 0 to
    // 6: index 5 finds c5 in the common list, index 6 finds no counterpart there and keeps the
    // default name.
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszTyped ? c.m_pszTyped : "cancel");
        // The common list gets one entry more than the stage list, so that index 5 exists there
        // when the stage palette grows past its own end.
        Name(g_CommonPalette.m_vBlock, 6, "c");
        Name(g_Stage.m_vBlockPalette, 5, "s");
        g_StageDoc.m_bStageChanged = 0;
        g_StageDoc.m_bCommonChanged = 0;
        // The clipboard is marked as held before each case, so that an accepted count can be seen
        // to drop it and Cancel to keep it.
        g_StageDoc.m_bClipValid = 1;
        std::string strShown, strCaption;
        // The script has to exist before the command is sent, because Send does not return until
        // the dialog is closed. Its second step reads the texts while the dialog still exists and
        // stores them for the checks below.
        cScript script({[] {},
                        [&]
                        {
                            HWND hDlg = ValueDlg();
                            strCaption = Text(hDlg);
                            strShown = Text(GetDlgItem(hDlg, IDC_INPUT_EDIT));
                            if (c.m_pszTyped)
                                SetWindowTextA(GetDlgItem(hDlg, IDC_INPUT_EDIT), c.m_pszTyped);
                            // 1000 accepts the typed value and 1001 cancels.
                            SendMessageA(hDlg, WM_COMMAND, c.m_pszTyped ? 1000 : 1001, 0);
                        }});
        Send(c.bStage ? Stage() : Common(), ID_PALETTE_COUNT);
        EXPECT_EQ(strCaption, "データ数");
        EXPECT_EQ(strShown, c.m_pszShown) << "entry 0 is not counted";
        const cVector<cEdBlock>& list = c.bStage ? g_Stage.m_vBlockPalette : g_CommonPalette.m_vBlock;
        EXPECT_EQ(Names(list), c.m_pszNames);
        EXPECT_TRUE(IsWindowEnabled(m_pWnd->m_hWnd)) << "the windows are enabled again";
        if (!c.m_pszTyped)
        {
            EXPECT_TRUE(g_StageDoc.m_bClipValid) << "Cancel changes nothing";
            EXPECT_FALSE(g_StageDoc.m_bStageChanged);
            continue;
        }
        EXPECT_FALSE(g_StageDoc.m_bClipValid);
        // The flag of the palette that was resized is set and the other stays clear, whichever of
        // the two it was.
        EXPECT_EQ(g_StageDoc.m_bStageChanged, c.bStage);
        EXPECT_EQ(g_StageDoc.m_bCommonChanged, 1 - c.bStage);
        // In the case that types 6, this is index 6, which has no common entry to inherit from:
        // the default source must have been dropped and not left pointing past the end.
        EXPECT_EQ(list[list.size() - 1].m_cInheritSrc, 0);
        // True for one case, the stage list grown to seven entries. The shrunk list has no index 5
        // to look at.
        if (c.bStage && list.size() > 5)
        {
            EXPECT_EQ(list[5].m_cInheritSrc, INHERIT_COMMON);
            EXPECT_EQ(list[5].m_sInheritIndex, 5);
        }
    }
}

TEST_F(cPaletteCmdTest, TheCountChangeReachesTheEndsAndValidatesWhatNowLiesPastTheEnd)
{
    // The placed block refers to the last stage entry, so a shrinking list makes its reference
    // invalid.
    cEdBlock& placed = PlaceInheriting(INHERIT_STAGE, 4);
    auto run = [&](const char* pszTyped)
    {
        cScript script({[] {},
                        [&]
                        {
                            SetWindowTextA(GetDlgItem(ValueDlg(), IDC_INPUT_EDIT), pszTyped);
                            SendMessageA(ValueDlg(), WM_COMMAND, 1000, 0);
                        }});
        Send(Stage(), ID_PALETTE_COUNT);
    };
    // 999 entries and entry 0 make 1000. The placed block had no name before, so finding "s4"
    // shows that the refresh ran after the resize.
    run("999");
    EXPECT_EQ(g_Stage.m_vBlockPalette.size(), 1000u);
    EXPECT_EQ(placed.m_strName, "s4");
    run("1");
    ASSERT_EQ(g_Stage.m_vBlockPalette.size(), 2u);
    // Nothing is renumbered: the reference past the end is dropped.
    EXPECT_EQ(placed.m_cInheritSrc, 0);
    // Dropping the reference leaves the value last inherited in the block itself.
    EXPECT_EQ(placed.m_strName, "s4");
    // Zero is raised to one, which together with entry 0 gives the two entries that are there
    // already.
    run("0");
    EXPECT_EQ(g_Stage.m_vBlockPalette.size(), 2u) << "the dialog keeps at least one entry";
}

TEST_F(cPaletteCmdTest, TheDataMoveRunsOverThisPaletteAndRefreshes)
{
    cEdBlock& placed = PlaceInheriting(INHERIT_STAGE, 1);
    // Index 4 holds s4 before the move and s2 after it, which lets the pen check tell an index
    // from an entry.
    Select(1, 4);
    cScript script({[] {},
                    [&]
                    {
                        HWND hDlg = GetActiveWindow();
                        // Moves entries 3 to 4 in front of entry 1, so s1 and s2 shift up by two
                        // places: "- s1 s2 s3 s4" becomes "- s3 s4 s1 s2".
                        SetWindowTextA(GetDlgItem(hDlg, IDC_MOVE_FIRST), "3");
                        SetWindowTextA(GetDlgItem(hDlg, IDC_MOVE_LAST), "4");
                        SetWindowTextA(GetDlgItem(hDlg, IDC_MOVE_TARGET), "1");
                        SendMessageA(hDlg, WM_COMMAND, 1000 | (BN_CLICKED << 16),
                                     reinterpret_cast<LPARAM>(GetDlgItem(hDlg, 1000)));
                    }});
    Send(Stage(), ID_PALETTE_MOVE);
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "- s3 s4 s1 s2");
    // The placed entry inherits from what stands at its index now.
    EXPECT_EQ(placed.m_strName, "s3");
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "s2") << "the pen follows the selected index";
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
    EXPECT_TRUE(IsWindowEnabled(m_pWnd->m_hWnd));
}

TEST_F(cPaletteCmdTest, TheRightButtonEditsInModeZeroAndOnlyMarksInModeOne)
{
    // The edit step is observed through a line in the report file, so the test cannot go on if
    // that file is not set.
    ASSERT_TRUE(SetReportFile("Report_Test.txt"));
    g_StageDoc.m_nRClickMode = 0;
    g_StageDoc.m_bClipValid = 1;
    RightClick(Stage(), 3);
    PumpMessages();
    EXPECT_EQ(g_StageDoc.m_nSelPalette, 1);
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 3);
    EXPECT_EQ(g_StageDoc.m_nEditContext, EDIT_STAGE_PALETTE);
    // Compares addresses: the edit works on the entry inside the list and not on a copy. Such a
    // pointer holds until the list is resized.
    EXPECT_EQ(g_StageDoc.m_pEditBlock, &g_Stage.m_vBlockPalette[3]);
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "s3");
    EXPECT_EQ(g_StageDoc.m_nPenW, 1);
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
    EXPECT_NE(Report().find("block data window for entry 3 of the stage palette is not available"),
              std::string::npos);
    EXPECT_TRUE(IsWindowEnabled(m_pWnd->m_hWnd)) << "no window is disabled for a window that is not there";

    // The common palette: the stage is marked all the same; a cell past the end edits nothing.
    g_StageDoc.m_bStageChanged = 0;
    RightClick(Common(), 2);
    PumpMessages();
    EXPECT_EQ(g_StageDoc.m_nEditContext, EDIT_COMMON_PALETTE);
    EXPECT_EQ(g_StageDoc.m_pEditBlock, &g_CommonPalette.m_vBlock[2]);
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
    EXPECT_FALSE(g_StageDoc.m_bCommonChanged);
    // Emptied first, because the pointer still holds common entry 2 and a click that edits nothing
    // would otherwise look like one that edits.
    g_StageDoc.m_pEditBlock = nullptr;
    g_StageDoc.m_bStageChanged = 0;
    // The list ends at index 4, so cell 6 lies in the first row but past the last entry. The stage
    // is marked as changed even so.
    RightClick(Common(), 6);
    PumpMessages();
    EXPECT_EQ(g_StageDoc.m_pEditBlock, nullptr);
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
    RightClick(Common(), 0);
    PumpMessages();
    EXPECT_EQ(g_StageDoc.m_pEditBlock, nullptr) << "entry 0 is never edited";

    // Mode 1 marks the palette's own flag; a click past the end opens no menu.
    g_StageDoc.m_nRClickMode = 1;
    g_StageDoc.m_bStageChanged = 0;
    bool bMenu = false;
    {
        // A menu that opened by mistake is noted and closed again; none is expected, so the step
        // waits for one without a time limit.
        cScript script({});
        cScript::cStep closer = dlgtest::MenuStep(
            [&](HWND)
            {
                bMenu = true;
                PlatformTest_TypeKey(VK_ESCAPE);
            });
        // Without the time limit's handler, the expected absence of a menu does not count as a
        // failure of the script.
        closer.m_TimedOut = nullptr;
        script.Add(std::move(closer));
        RightClick(Common(), 6);
        PumpMessages();
    }
    EXPECT_FALSE(bMenu);
    EXPECT_TRUE(g_StageDoc.m_bCommonChanged);
    EXPECT_FALSE(g_StageDoc.m_bStageChanged);
}

TEST_F(cPaletteCmdTest, TheMenuOpensOverAnEntryAndItsChoiceRuns)
{
    g_StageDoc.m_nRClickMode = 1;
    PumpMessages();
    bool bMenu = false;
    UINT uPaste = 0, uAppend = 0;
    dlgtest::cDialogSteps()
        .OnMenu(
            [&](HWND hMenu)
            {
                bMenu = true;
                // The states are read while the menu is up, since the window sets them for the
                // entry under the pointer. The callback's own argument is the menu's window, not
                // its menu handle.
                uPaste = GetMenuState(Stage().m_hPopupMenu, 40144, MF_BYCOMMAND);
                uAppend = GetMenuState(Stage().m_hPopupMenu, 40152, MF_BYCOMMAND);
                RECT rc;
                GetClientRect(hMenu, &rc);
                // The last of the nine items: "末尾へ新規作成".
                PlatformTest_Click(hMenu, 20, rc.bottom - 3 - 4, VK_LBUTTON);
            })
        .Run(
            [&]
            {
                RightClick(Stage(), 2);
                PumpMessages();
            });
    ASSERT_TRUE(bMenu);
    EXPECT_TRUE(uPaste & MF_GRAYED) << "nothing held";
    EXPECT_FALSE(uAppend & MF_GRAYED);
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 2) << "the menu's click selects";
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "- s1 s2 s3 s4 new");
    EXPECT_TRUE(g_StageDoc.m_bStageChanged);
}

TEST_F(cPaletteCmdTest, TheMenuItemsFollowTheEntryAndTheClipboard)
{
    cPaletteWnd& w = Stage();
    enum Clip
    {
        NONE,
        COPIED,
        CUT
    };
    // In the order of the popup menu from top to bottom, so the position of a digit in the
    // expected strings is the position of the item.
    const int ids[] = {40141, 40142, 40143, 40144, 40147, 40146, 40145, 40151, 40152};
    struct cCase
    {
        int nIndex;
        Clip clip;
        // Entry 0 allows appending a new entry and, with something held, appending that. Entry 3
        // with a cut entry has every item but 40144, as a cut can be inserted but not pasted over
        // an entry.
        const char* m_pszEnabled; // per item of ids
    } cases[] = {
        {0, NONE, "000000001"}, {0, COPIED, "000000011"}, {0, CUT, "000000011"},
        {3, NONE, "111001101"}, {3, COPIED, "111111111"}, {3, CUT, "111011111"},
    };
    for (const cCase& c : cases)
    {
        g_StageDoc.m_bClipValid = c.clip != NONE;
        g_StageDoc.m_bClipCut = c.clip == CUT;
        w.EnablePopupItems(c.nIndex);
        std::string s;
        // For an id that is not in the menu GetMenuState returns -1, which has the grayed bit set,
        // so an absent item reads as 0.
        for (int nId : ids)
            s += (GetMenuState(w.m_hPopupMenu, static_cast<UINT>(nId), MF_BYCOMMAND) & MF_GRAYED) ? '0' : '1';
        EXPECT_EQ(s, c.m_pszEnabled) << c.nIndex << " clip " << c.clip;
    }
}

TEST_F(cPaletteCmdTest, EditCommandsRefreshTheInheritanceAndThePen)
{
    cEdBlock& fromCommon = g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(2, 2))];
    // The helper fills cell (1, 1) and the result is copied to (2, 2). The next call reuses (1,
    // 1), so this copy has to come first.
    fromCommon = PlaceInheriting(INHERIT_COMMON, 2);
    cEdBlock& placed = PlaceInheriting(INHERIT_STAGE, 3);
    Select(1, 3);

    // The new entry takes index 3 and pushes s3 to 4. References and selection keep the number 3
    // and therefore now mean the new entry.
    Send(Stage(), 40146); // new entry before the selection
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "- s1 s2 new s3 s4");
    EXPECT_EQ(placed.m_strName, "new") << "the refresh followed: nothing is renumbered";
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "new") << "the pen follows the selected index";

    // The copied s3 stands at index 4 since the insert above.
    Select(1, 4);
    Send(Stage(), 40143); // copy s3
    Select(1, 1);
    Send(Stage(), 40144); // paste over s1
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "- s3 s2 new s3 s4");
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "s3");

    Send(Stage(), 40151); // the copy at the end; the pen stays
    // A marker name that no entry has: if the append rebuilt the pen, the marker would be gone.
    g_StageDoc.m_vPenBlocks[0].m_strName = "pen";
    Send(Stage(), 40152);
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "- s3 s2 new s3 s4 s3 new");
    EXPECT_EQ(g_StageDoc.m_vPenBlocks[0].m_strName, "pen");

    // Index 2 holds s2 here. Deleting the selected entry sends the selection to entry 0.
    Select(1, 2);
    Send(Stage(), 40145); // delete s2
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "- s3 new s3 s4 s3 new");
    EXPECT_EQ(g_StageDoc.m_nSelEntry, 0);

    // A cut common entry moves into the stage palette at the selection.
    g_CommonPalette.m_vBlock[2].m_strName = "c2";
    Select(0, 2);
    // The cut leaves the entry in place for now. It is taken out of the common list when the
    // insert below uses it.
    Send(Common(), 40142);
    Select(1, 1);
    Send(Stage(), 40147);
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), "- c2 s3 new s3 s4 s3 new");
    // With c2 gone, c3 moves down to index 2, the index the block at (2, 2) inherits from.
    EXPECT_EQ(Names(g_CommonPalette.m_vBlock), "- c1 c3 c4");
    EXPECT_FALSE(g_StageDoc.m_bClipValid);
    EXPECT_EQ(fromCommon.m_strName, "c3") << "the common refresh reached the placed entries";
}

TEST_F(cPaletteCmdTest, EntryCommandsRefuseEntryZeroAndTheOtherPalettesSelection)
{
    const std::string strStage = Names(g_Stage.m_vBlockPalette);
    // A complete, valid copy is held, so a paste that does nothing was refused because of the
    // selection and not for want of content.
    g_StageDoc.m_bClipValid = 1;
    g_StageDoc.m_bClipCut = 0;
    g_StageDoc.m_nClipPalette = 1;
    g_StageDoc.m_nClipEntry = 2;
    g_StageDoc.m_spClipBlock = std::make_shared<cEdBlock>(g_Stage.m_vBlockPalette[2]);
    // The commands that work on the selected entry. The two that append at the end are left out,
    // since they need no selection.
    for (int nId : {40141, 40144, 40145, 40146, 40147})
    {
        Select(1, 0);
        Send(Stage(), nId);
        Select(0, 3); // a selection of the twin window
        Send(Stage(), nId);
    }
    EXPECT_EQ(Names(g_Stage.m_vBlockPalette), strStage);
    EXPECT_EQ(g_StageDoc.m_pEditBlock, nullptr);
    EXPECT_TRUE(g_StageDoc.m_bClipValid);
}

TEST_F(cPaletteCmdTest, EditingFromTheMenuEmptiesTheClipboard)
{
    g_StageDoc.m_bClipValid = 1;
    // Selects in the window that gets the command; a selection in the twin would be refused.
    Select(0, 4);
    Send(Common(), 40141);
    EXPECT_EQ(g_StageDoc.m_pEditBlock, &g_CommonPalette.m_vBlock[4]);
    EXPECT_EQ(g_StageDoc.m_nEditContext, EDIT_COMMON_PALETTE);
    EXPECT_FALSE(g_StageDoc.m_bClipValid);
}

TEST_F(cPaletteCmdTest, TheWheelScrollsRowsAndTheSizeClampsTheTopRow)
{
    // 400 entries fill indexes 0 to 399, eight to a row.
    Name(g_Stage.m_vBlockPalette, 400, "s"); // 50 rows
    cPaletteWnd& w = Stage();
    w.Relayout();
    // The window was no higher than its one row: with the rows there it can be made higher.
    MoveWindow(w.m_hWnd, 1400, 40, 280, 400, TRUE);
    PumpMessages();
    ASSERT_GT(w.m_rcView.bottom, 9 * 32);
    ASSERT_NE(w.m_ScrollV.m_hWnd, nullptr);
    struct cCase
    {
        short sDelta;
        int nStart;
        int nTop;
    } cases[] = {
        {-120, 5, 6},                                // toward the user: one row down
        {-1200, 5, 6},                               // however far
        {120, 5, 4},                                 // away: a row up per notch
        {360, 5, 2},   {1080, 20, 11}, {1200, 5, 6}, // ten notches or more read as toward the user
        {60, 5, 5},                                  // less than a notch
    };
    for (const cCase& c : cases)
    {
        // Sets the bar alone. The expected row counts from this position, so the handler must
        // start from the bar and not from the old m_nTopRow.
        w.m_ScrollV.SetPos(c.nStart, TRUE);
        // The wheel delta travels in the high word. The cast to WORD keeps the bits of a negative
        // delta, which the receiver reads back as a signed short.
        SendMessageA(w.m_hWnd, WM_MOUSEWHEEL, static_cast<WPARAM>(MAKELONG(0, static_cast<WORD>(c.sDelta))),
                     0);
        EXPECT_EQ(w.m_nTopRow, c.nTop) << c.sDelta << " from " << c.nStart;
    }
    // A top row whose rows would reach past the window's largest height comes back.
    w.m_ScrollV.SetPos(40, TRUE);
    // Bar and field are set together, as they would be after scrolling, before the size message
    // has to correct both.
    w.m_nTopRow = 40;
    RECT rc;
    GetWindowRect(w.m_hWnd, &rc);
    // Takes two rows of 32 pixels off the height to bring on WM_SIZE while the width and the
    // position stay.
    SetWindowPos(w.m_hWnd, nullptr, 0, 0, rc.right - rc.left, rc.bottom - rc.top - 64,
                 SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    EXPECT_EQ(w.m_nTopRow, (w.m_nMaxViewHeight - w.m_rcView.bottom) / 32);
    EXPECT_EQ(w.m_ScrollV.GetPos(), w.m_nTopRow);
    EXPECT_EQ(w.m_rcView.right, 256) << "the width never changes";
}

// What the stage editor window receives from a palette window.
std::vector<std::pair<UINT, WPARAM>> g_vForwarded;
// The editor's own procedure, kept while RecordingProc stands in for it. It must be set while the
// window is subclassed, because other messages are handed on to it.
WNDPROC g_pfnEditorProc = nullptr;
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_KEYDOWN || uMsg == WM_COMMAND)
    {
        // Recorded and swallowed, so the editor does not carry out the command while the test is
        // looking at the routing.
        g_vForwarded.emplace_back(uMsg, wParam);
        return 0;
    }
    return CallWindowProcA(g_pfnEditorProc, hWnd, uMsg, wParam, lParam);
}

TEST_F(cPaletteCmdTest, SpaceF5AndF7GoToTheStageEditorAndOtherKeysDoNothing)
{
    g_vForwarded.clear();
    g_pfnEditorProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Wnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    // The three forwarded keys are mixed with A and F6, so the recorded list shows both which keys
    // pass and in what order.
    for (WPARAM wKey : {WPARAM('A'), WPARAM(VK_SPACE), WPARAM(VK_F5), WPARAM(VK_F7), WPARAM(VK_F6)})
        SendMessageA(Stage().m_hWnd, WM_KEYDOWN, wKey, 0);
    // Put back before the checks, so that the teardown runs with the editor's own procedure again.
    SetWindowLongPtrA(Wnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnEditorProc));
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_KEYDOWN, VK_SPACE}, {WM_COMMAND, 40006}, {WM_COMMAND, 40133}};
    EXPECT_EQ(g_vForwarded, expected);
}

TEST_F(cPaletteCmdTest, TheCloseBoxIsIgnoredAndTheDestroyStoresThePlacement)
{
    cPaletteWnd& w = Common();
    SendMessageA(w.m_hWnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(w.m_hWnd));
    // A rectangle different from the one SetUp chose, so an old stored placement cannot satisfy
    // the checks.
    MoveWindow(w.m_hWnd, 40, 50, 300, 200, TRUE);
    RECT rc;
    // The window may adjust the size it was given, so the stored values are compared with the real
    // rectangle.
    GetWindowRect(w.m_hWnd, &rc);
    g_EditConfig.m_WndPos[WNDPOS_COMMON_BLOCK].m_nSaved = 0;
    delete m_pWnd->m_pPaletteWnd[cStageEditWnd::PAL_COMMON_BLOCK];
    // TearDown deletes whatever the slots hold; a null pointer there makes that a no-op instead of
    // a second delete.
    m_pWnd->m_pPaletteWnd[cStageEditWnd::PAL_COMMON_BLOCK] = nullptr;
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_COMMON_BLOCK];
    EXPECT_EQ(pos.m_nSaved, 1);
    EXPECT_EQ(pos.m_nX, rc.left);
    EXPECT_EQ(pos.m_nY, rc.top);
    EXPECT_EQ(pos.m_nWidth, rc.right - rc.left);
    EXPECT_EQ(pos.m_nHeight, rc.bottom - rc.top);
    // Loading into a separate object shows that the placement reached the file and not just the
    // global configuration.
    EditConfig saved;
    ASSERT_TRUE(saved.Load(g_lpszPath[PATH_EDIT_CONFIG]));
    EXPECT_EQ(saved.m_WndPos[WNDPOS_COMMON_BLOCK].m_nX, rc.left);
}

TEST_F(cPaletteCmdTest, StageSettingsRelayTheScrollRange)
{
    Name(g_Stage.m_vBlockPalette, 100, "s");
    m_pWnd->AfterStageSettings();
    SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
    // Indexes 0 to 99 end in row 99 / 8 = 12, which is the largest scroll position. SB_CTL is
    // needed because the bar is a control of its own.
    GetScrollInfo(Stage().m_ScrollV.m_hWnd, SB_CTL, &si);
    EXPECT_EQ(si.nMax, 12);
}

} // namespace
