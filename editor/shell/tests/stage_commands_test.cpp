// The stage editor window's command table on the null host: which rows need a stage, the questions
// answered Yes and No, and the document, the files, the history and the marks afterwards.
#include "common/logs.h"
#include "editor/shell/project_load.h"
#include "editor/shell/stage_commands.h"
#include "editor/shell/tests/stage_wnd_fixture.h"
#include "project/project_paths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{

using namespace stagetest;

// Each test prepares the global g_StageDoc and g_Stage, builds the window with Open, sends command
// ids through Command and then reads back the globals, the files, the menu states or the pixels. A
// command that asks a question gets a scripted Answer along with its id, and the box it met is
// kept in m_vShown. The slot windows further down stand in for the palettes, so that showing and
// hiding can be checked without building real ones.
class StageCommands : public cStageWndTest
{
};

TEST_F(StageCommands, SavingNeedsAStageButTheCommonPaletteCanBeWrittenAnyTime)
{
    Open();
    // Marked by hand, so a save that ran would show twice: the file would appear and the mark
    // would drop to 0.
    g_StageDoc.m_bCommonChanged = 1;
    // Ctrl+S and its menu item without a stage: nothing at all, not even the common palette.
    for (int nId : {ID_SAVE_KEY, ID_SAVE_ITEM})
        Command(nId);
    EXPECT_FALSE(Exists("data/CommonPalette.cjorp"));
    EXPECT_EQ(g_StageDoc.m_bCommonChanged, 1);

    Command(ID_SAVE_COMMON);
    EXPECT_TRUE(Exists("data/CommonPalette.cjorp"));
    EXPECT_EQ(g_StageDoc.m_bCommonChanged, 0);

    // A write that fails is told, and the palette stays marked.
    g_StageDoc.m_bCommonChanged = 1;
    PlatformTest_FailWrites("data", PLATFORMTEST_FAIL_WRITE);
    // Must exist before the command, so that the error box is answered and its text kept.
    cErrorBoxAnswer errors;
    Command(ID_SAVE_COMMON);
    // Cleared before the first ASSERT, which would leave the test at once and skip this line.
    PlatformTest_ClearWriteFaults();
    ASSERT_EQ(errors.m_vTexts.size(), 1u);
    EXPECT_NE(errors.m_vTexts[0].find("data\\CommonPalette.cjorp の保存に失敗しました！"), std::string::npos);
    EXPECT_EQ(g_StageDoc.m_bCommonChanged, 1);
}

TEST_F(StageCommands, CloseDiscardsTheStageWithoutAQuestion)
{
    MakeOpenStage("data\\vexa\\a.vexa_779");
    g_StageDoc.m_bStageChanged = 1;
    // Taken before the close, so that the comparison below proves the unsaved change was not
    // written to the file either.
    const std::string strBefore = ReadBytes("data/vexa/a.vexa_779");
    Open();
    Command(ID_CLOSE); // a box would be left open by the missing script: the test would hang
    EXPECT_EQ(g_StageDoc.m_bOpen, 0);
    EXPECT_EQ(g_StageDoc.m_strPath, "");
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 0);
    EXPECT_EQ(CountBlocks(), 0);
    EXPECT_EQ(ReadBytes("data/vexa/a.vexa_779"), strBefore);
    // The rebuild request is looked for only after the waiting messages have been handled.
    PumpMessages();
    EXPECT_EQ(Requests(), std::vector<WPARAM>{1}) << "the window is rebuilt on the empty stage";
    EXPECT_EQ(g_StageDoc.HistoryDepth(), g_Stage.m_nUndoSteps);
}

TEST_F(StageCommands, ClearQuestionsChangeNothingOnNo)
{
    // bBlocks and bCharas say whether the block and the hero are gone after Yes. Both are false
    // for the items row, where the two have to survive.
    struct cCase
    {
        int nId;
        const char* pszQuestion;
        bool bBlocks, bCharas;
    };
    const cCase cases[] = {
        {ID_CLEAR_ALL, "全ての配置データ（ブロック・キャラ・アイテム）をクリアしますか？", true, true},
        {ID_CLEAR_BLOCKS, "全てのブロックをクリアしますか？", true, false},
        {ID_CLEAR_CHARAS, "全てのキャラをクリアしますか？", false, true},
        {ID_CLEAR_ITEMS, "全てのアイテムをクリアしますか？", false, false},
    };
    g_StageDoc.m_bOpen = 1;
    Open();
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.nId);
        // Every row starts from an empty history and a new map, because the undo counts below are
        // absolute: 0 after No, 1 after Yes.
        g_StageDoc.ClearHistory();
        g_Stage.Reset();
        g_Stage.SetSize(32, 32, 0, 0);
        g_Stage.m_nUndoSteps = 10;
        // 4 GiB is ample, so the depth of 10 is not lowered: a 32 x 32 step takes 2325 x 1024 =
        // 2380800 bytes, and 10 steps need room for 21 of them, about 50 MB.
        g_StageDoc.InitUndo(10, g_Stage.m_nPitch, g_Stage.m_nHeight, 1ull << 32);
        PlaceBlock(1, 1, 5);
        PlaceHero(2, 2);
        // Lowered after the placing, so a mark seen later can only come from the command.
        g_StageDoc.m_bStageChanged = 0;

        m_vShown.clear();
        Command(c.nId, {Answer(m_vShown, "データクリアの確認", IDNO)});
        ASSERT_EQ(m_vShown.size(), 1u);
        EXPECT_EQ(m_vShown[0].m_strCaption, "データクリアの確認");
        EXPECT_EQ(m_vShown[0].m_strText, c.pszQuestion);
        // The snapshot may be taken only after the answer; one pushed before the question would
        // leave a count of 1 here.
        EXPECT_EQ(g_StageDoc.m_nUndoCount, 0);
        EXPECT_EQ(g_StageDoc.m_bStageChanged, 0);
        EXPECT_EQ(CountBlocks(), 1);

        Command(c.nId, {Answer(m_vShown, "データクリアの確認", IDYES)});
        // The whole clear is a single step, which is why one undo below is enough to bring
        // everything back.
        EXPECT_EQ(g_StageDoc.m_nUndoCount, 1);
        EXPECT_EQ(g_StageDoc.m_bStageChanged, 1);
        EXPECT_EQ(CountBlocks(), c.bBlocks ? 0 : 1);
        int x = 0, y = 0;
        EXPECT_EQ(g_Stage.GetPlayerPos(x, y), c.bCharas ? 0 : 1);

        // The step undone brings back what was cleared, and redone clears it again.
        Command(ID_UNDO_KEY);
        EXPECT_EQ(CountBlocks(), 1);
        EXPECT_EQ(g_Stage.GetPlayerPos(x, y), 1);
        Command(ID_REDO_ITEM);
        EXPECT_EQ(CountBlocks(), c.bBlocks ? 0 : 1);
    }
}

TEST_F(StageCommands, UndoAndRedoNeedAStageAndAlwaysMarkItChanged)
{
    Open();
    PlaceBlock(1, 1, 5);
    // The snapshot holds block 5 and the cell is emptied next, so an undo that restored it would
    // put 5 back.
    m_pWnd->PushUndo(LAYER_BLOCK);
    PlaceBlock(1, 1, 0);
    Command(ID_UNDO_KEY);
    EXPECT_EQ(BlockAt(1, 1), 0) << "no stage is open";
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 0);

    g_StageDoc.m_bOpen = 1;
    // Sizing the history also sets both counts to 0, so the undo and the redo below find nothing
    // to step to.
    g_StageDoc.InitUndo(10, g_Stage.m_nPitch, g_Stage.m_nHeight, 1ull << 32);
    Command(ID_UNDO_ITEM);
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 1) << "an empty history marks the stage all the same";
    g_StageDoc.m_bStageChanged = 0;
    Command(ID_REDO_KEY);
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 1);

    // A push empties the redo side and enables the undo button and menu item.
    PlaceBlock(1, 1, 5);
    m_pWnd->PushUndo(LAYER_BLOCK);
    PlaceBlock(1, 1, 6);
    m_pWnd->PushUndo(LAYER_BLOCK);
    Command(ID_UNDO_KEY);
    EXPECT_EQ(g_StageDoc.m_nRedoCount, 1);
    m_pWnd->PushUndo(LAYER_BLOCK);
    // The undo count went 2, 1, 2 over the last three calls, while the redo count went 0, 1, 0.
    EXPECT_EQ(g_StageDoc.m_nRedoCount, 0);
    // Read straight after PushUndo with no command in between, so the push itself has to refresh
    // the menu.
    EXPECT_EQ(GetMenuState(GetMenu(Wnd()), ID_UNDO_ITEM, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(GetMenu(Wnd()), ID_REDO_ITEM, MF_BYCOMMAND) & MF_GRAYED,
              static_cast<UINT>(MF_GRAYED));
    m_pWnd->ClearUndo();
    EXPECT_EQ(g_StageDoc.m_nUndoCount, 0);
    EXPECT_NE(GetMenuState(GetMenu(Wnd()), ID_UNDO_ITEM, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

// The view shows what a command did to the map at once, whether the command came from a key, the
// menu or the tool bar: nothing else repaints it until the pointer moves over it.
TEST_F(StageCommands, CommandsThatChangeTheMapRepaintTheView)
{
    // Not 0, the colour expected of an emptied cell, so the two results cannot be confused.
    constexpr COLORREF kSheet = 0x3366CC;
    ASSERT_TRUE(g_Bitmap[PIC_BLOCK].Create(256, 480, 32, false));
    g_Bitmap[PIC_BLOCK].Fill(kSheet);
    struct cRelease
    {
        // The sheet is global; a destructor releases it even when an ASSERT leaves the test early.
        ~cRelease() { g_Bitmap[PIC_BLOCK].Release(); }
    } release;
    PlaceHero(2, 3);
    g_StageDoc.m_bOpen = 1;
    cStageEditWnd& wnd = Open();
    // The pixel read below is right only for an unscrolled view: cell (5, 4) has its middle at 5 *
    // 32 + 16 = 176 and 4 * 32 + 16 = 144.
    ASSERT_EQ(wnd.m_nScrollX, 0);
    ASSERT_EQ(wnd.m_nScrollY, 0);
    auto shown = [&] { return GetPixel(wnd.m_CtrlPicture.m_Surface.m_hDC, 5 * 32 + 16, 4 * 32 + 16); };
    // Paints by hand to get a known picture before the command. A failing ASSERT in here leaves
    // only the lambda, not the test.
    auto place = [&]
    {
        PlaceBlock(5, 4, 1);
        wnd.OnPaint();
        ASSERT_EQ(shown(), kSheet);
    };
    struct cCase
    {
        const char* pszName;
        int nId;
        bool bBlockAfter;
        bool bYes; // the clear commands ask first
    };
    const cCase cases[] = {
        {"Ctrl+Z", ID_UNDO_KEY, false, false},    {"undo item and button", ID_UNDO_ITEM, false, false},
        {"Ctrl+Y", ID_REDO_KEY, true, false},     {"redo item and button", ID_REDO_ITEM, true, false},
        {"clear all", ID_CLEAR_ALL, false, true}, {"clear blocks", ID_CLEAR_BLOCKS, false, true},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        g_StageDoc.InitUndo(10, g_Stage.m_nPitch, g_Stage.m_nHeight, 1ull << 32);
        // The cell is emptied before the push, so the step holds an empty cell and undoing it
        // removes the block placed next.
        PlaceBlock(5, 4, 0);
        wnd.PushUndo(LAYER_BLOCK);
        place();
        // A redo needs a step that was undone. The view is painted again afterwards, so it is
        // black beforehand and the block's colour can only come from the redo.
        if (c.nId == ID_REDO_KEY || c.nId == ID_REDO_ITEM)
        {
            Command(ID_UNDO_KEY);
            ASSERT_EQ(BlockAt(5, 4), 0);
            wnd.OnPaint();
            ASSERT_EQ(shown(), 0u);
        }
        if (c.bYes)
            Command(c.nId, {Answer(m_vShown, "データクリアの確認", IDYES)});
        else
            Command(c.nId);
        ASSERT_EQ(BlockAt(5, 4) != 0, c.bBlockAfter);
        // No OnPaint is called after the command; without a repaint of its own the old pixel would
        // still be here.
        EXPECT_EQ(shown(), c.bBlockAfter ? kSheet : 0u);
    }
}

TEST_F(StageCommands, PaletteModeCommandsSwitchTheDocument)
{
    Open();
    Command(ID_MODE_CHARA);
    EXPECT_EQ(g_StageDoc.m_nPaletteMode, 0) << "no stage is open";
    g_StageDoc.m_bOpen = 1;
    // Each row leads to another kind than the one before (0, 1, 2, 0, 2), so a command that did
    // nothing would be noticed.
    const int rows[][2] = {{ID_MODE_CHARA, 1}, {ID_TB_ITEM, 2}, {ID_TB_BLOCK, 0}, {ID_MODE_ITEM, 2}};
    for (const auto& row : rows)
    {
        Command(row[0]);
        EXPECT_EQ(g_StageDoc.m_nPaletteMode, row[1]) << row[0];
    }
}

// A palette window in a slot: only shown and hidden by the commands.
class cSlotWnd : public cDlg
{
public:
    explicit cSlotWnd(HWND hParent) : cDlg(0, nullptr, 0, nullptr)
    {
        // Created without WS_VISIBLE, so it stays hidden until a command shows it.
        m_hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, hParent, nullptr, nullptr, nullptr);
    }
    ~cSlotWnd() override
    {
        // A popup is destroyed together with its owner, so the handle may already be dead here.
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
};

TEST_F(StageCommands, ViewCommandsInvertAllThreeFlagsAndShowOnlyTheCurrentKind)
{
    g_StageDoc.m_bOpen = 1;
    g_StageDoc.m_nPaletteMode = 1;
    cStageEditWnd& wnd = Open();
    for (int nSlot = 0; nSlot < cStageEditWnd::PAL_COUNT; ++nSlot)
        wnd.m_pPaletteWnd[nSlot] = new cSlotWnd(Wnd());
    wnd.m_pGroupBar = new cSlotWnd(Wnd());
    // All three start at 0, so inverting each must give 1, also for the two kinds that are not
    // current.
    for (int nPlacement : {WNDPOS_COMMON_BLOCK, WNDPOS_COMMON_CHARA, WNDPOS_COMMON_ITEM})
        g_EditConfig.m_WndPos[nPlacement].m_nShown = 0;

    Command(ID_VIEW_COMMON);
    EXPECT_EQ(g_EditConfig.m_WndPos[WNDPOS_COMMON_BLOCK].m_nShown, 1);
    EXPECT_EQ(g_EditConfig.m_WndPos[WNDPOS_COMMON_CHARA].m_nShown, 1);
    EXPECT_EQ(g_EditConfig.m_WndPos[WNDPOS_COMMON_ITEM].m_nShown, 1);
    // The flags are now equal; the palette mode 1 set above decides that only the character window
    // appears.
    EXPECT_TRUE(IsWindowVisible(wnd.m_pPaletteWnd[cStageEditWnd::PAL_COMMON_CHARA]->m_hWnd));
    EXPECT_FALSE(IsWindowVisible(wnd.m_pPaletteWnd[cStageEditWnd::PAL_COMMON_BLOCK]->m_hWnd));
    EXPECT_FALSE(IsWindowVisible(wnd.m_pPaletteWnd[cStageEditWnd::PAL_COMMON_ITEM]->m_hWnd));
    EXPECT_TRUE(GetMenuState(GetMenu(Wnd()), ID_VIEW_COMMON, MF_BYCOMMAND) & MF_CHECKED);
    // Written at once.
    EditConfig stored;
    // Loaded into a separate object, so the value comes from the file and not from g_EditConfig.
    ASSERT_TRUE(stored.Load(g_lpszPath[PATH_EDIT_CONFIG]));
    EXPECT_EQ(stored.m_WndPos[WNDPOS_COMMON_CHARA].m_nShown, 1);

    // The starting value is taken as it is, and the test expects its opposite.
    const int bStageChara = g_EditConfig.m_WndPos[WNDPOS_STAGE_CHARA].m_nShown;
    Command(ID_VIEW_STAGE);
    EXPECT_EQ(g_EditConfig.m_WndPos[WNDPOS_STAGE_CHARA].m_nShown, bStageChara ? 0 : 1);
    EXPECT_EQ(IsWindowVisible(wnd.m_pPaletteWnd[cStageEditWnd::PAL_STAGE_CHARA]->m_hWnd) != 0,
              g_EditConfig.m_WndPos[WNDPOS_STAGE_CHARA].m_nShown != 0);

    const int bGroup = g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO].m_nShown;
    Command(ID_VIEW_GROUP);
    EXPECT_EQ(g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO].m_nShown, 1 - bGroup);
    EXPECT_EQ(IsWindowVisible(wnd.m_pGroupBar->m_hWnd) != 0, bGroup == 0);
}

TEST_F(StageCommands, RowsOfWindowsNotYetBuiltOnlyReport)
{
    const std::string strReport = WinPath("report.txt");
    // Set before the commands run, so that their reports end up in a file the test can read.
    ASSERT_TRUE(SetReportFile(strReport.c_str()));
    Open();
    // A second visible window in the list: a command that switched windows could hide or disable
    // it, or the editor.
    cSlotWnd other(nullptr);
    m_List.Add(&other);
    ShowWindow(other.m_hWnd, SW_SHOW);
    for (int nId : {ID_SETTINGS, ID_DATABASE, ID_WORLD_MAP, ID_SYSTEM, ID_BMP_CONV})
        Command(nId);
    // The list holds a pointer to a local, so it is taken out before the checks and before the
    // object goes.
    m_List.Remove(&other);
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    EXPECT_TRUE(IsWindowVisible(other.m_hWnd));
    EXPECT_TRUE(IsWindowEnabled(other.m_hWnd));
    const std::string strLines = ReadBytes("report.txt");
    for (const char* pszName :
         {"ステージの設定", "データベース", "ワールドマップ", "システムの設定", "ビットマップ変換ツール"})
        EXPECT_NE(strLines.find(std::string(pszName) + " はこのプログラムにありません。"), std::string::npos)
            << pszName;
}

} // namespace
