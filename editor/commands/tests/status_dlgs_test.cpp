// The status operation, state change, vanish and item dialogs through the real selector: the left
// status against the operand ranges and "％で指定", the variable lists, the state choices of each
// owner, and the item lists by palette and editing context.
#include "editor/commands/cmd_dlg_parts.h"
#include "editor/commands/cmd_status_dlgs.h"
#include "editor/controls/dlg_ids.h"
#include "project/common_palette.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "support/commands_fixture.h"
#include "vocab/status_tables.h"

#include <testhost_window.h>

#include <string>
#include <vector>

namespace
{

using namespace dlgtest;
using cmdtest::cCommandsTest;

// The tests script a dialog run: cDialogSteps queues which dialog is expected and what to press or
// check in it, RunSelector opens the dialogs for a command and plays the steps, and the command's
// parameters are compared afterwards. Button 1000 makes RunSelector return 1, button 1001 makes it
// return 0. With a second argument of 1 the run goes through IDD_CMD_SELECT first; with 0 the
// command's own dialog opens at once. The dialogs work on global variable names, palettes and
// window pointers, so the fixture fills these before a test and puts the former values back after
// it.
class StatusDlgs : public cCommandsTest
{
protected:
    void SetUp() override
    {
        cCommandsTest::SetUp();
        InstallCommandDialogs2();
        InitScrollAxisTable(g_ScrollAxisTable);
        // The remembered status is static and outlives a dialog: the first test leaves it at 6.
        // Without this reset a dialog's starting status could depend on which test ran before.
        cCmdStatusOpDlg::s_nRememberedStatus = -1;
        m_vSavedCommon = g_vVarName;
        m_vSavedStage = g_Stage.m_vVarName;
        m_vSavedCommonItems = g_CommonPalette.m_vItem;
        m_vSavedStageItems = g_Stage.m_vItemPalette;
        m_pSavedChara = g_StageDoc.m_pCharaDataWnd;
        m_pSavedItem = g_StageDoc.m_pItemDataWnd;
        m_pSavedFlows = g_StageDoc.m_pItemFlowList;
        g_vVarName.assign(kCommonVarCount, cVarName());
        g_vVarName[1].m_strName = "扉";
        g_Stage.m_vVarName.assign(1000, cVarName());
        g_Stage.m_vVarName[2].m_strName = "面";
        // The size counts the unlisted slot 0 as well: 3 leaves two common items and 2 leaves one
        // stage item. The different counts and names tell which palette filled a list.
        Name(g_CommonPalette.m_vItem, 3, "共");
        Name(g_Stage.m_vItemPalette, 2, "面");
    }
    void TearDown() override
    {
        cCmdStatusOpDlg::s_nRememberedStatus = -1;
        g_vVarName = m_vSavedCommon;
        g_Stage.m_vVarName = m_vSavedStage;
        g_CommonPalette.m_vItem = m_vSavedCommonItems;
        g_Stage.m_vItemPalette = m_vSavedStageItems;
        g_StageDoc.m_pCharaDataWnd = m_pSavedChara;
        g_StageDoc.m_pItemDataWnd = m_pSavedItem;
        g_StageDoc.m_pItemFlowList = m_pSavedFlows;
        // The base fixture goes last, the reverse of SetUp, so the globals are restored before its
        // own cleanup runs.
        cCommandsTest::TearDown();
    }
    // Builds a command as if it had been saved before, for runs that skip the selection dialog. A
    // test gives just the leading parameters it cares about; the resize brings the list to the
    // length the type requires, and would cut a longer one.
    static cEdCmd Existing(int nType, std::vector<int> params)
    {
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(nType);
        cmd.m_vnParam.assign(params.begin(), params.end());
        cmd.m_vnParam.resize(static_cast<size_t>(CmdParamCount(0, nType)));
        return cmd;
    }

    cVector<cVarName> m_vSavedCommon, m_vSavedStage;
    cVector<cEdItem> m_vSavedCommonItems, m_vSavedStageItems;
    // These pointers are only kept and put back; the fixture does not own the windows behind them.
    cCharaDataWnd* m_pSavedChara = nullptr;
    cItemDataWnd* m_pSavedItem = nullptr;
    cFlowList* m_pSavedFlows = nullptr;
    // Its address is used as a non-null window pointer where a test needs a window to count as
    // open. No window object lies there, so the dialog paths run by these tests may compare the
    // pointer but must not read through it.
    int m_nStandIn = 0;
};

// One long run in which each choice builds on the one before, so the order of the steps matters.
// The saved parameters at the end reflect the last state of the controls, including values whose
// control was disabled on the way.
TEST_F(StatusDlgs, StatusOperationFollowsItsLeftStatusAndOperand)
{
    cEdCmd cmd = NewCmd();
    cDialogSteps steps;
    steps.Press(IDD_CMD_SELECT, 1288)
        .On(IDD_CMD_STATUS_OP,
            [](HWND h)
            {
                EXPECT_EQ(ComboLine(h, 1401, ComboSel(h, 1401)), "キャラ変数");
                EXPECT_EQ(ComboCount(h, 1402), 8);
                EXPECT_EQ(ComboLine(h, 1402, ComboSel(h, 1402)), "1 キャラ変数-1");
                EXPECT_FALSE(Enabled(h, 1405));
                EXPECT_FALSE(Enabled(h, 11176));

                Choose(h, 1401, 1); // HP
                EXPECT_FALSE(Enabled(h, 1175));
                EXPECT_TRUE(Enabled(h, 11180));
                EXPECT_TRUE(Enabled(h, 1398));
                EXPECT_FALSE(Enabled(h, 1402));
                Choose(h, 1401, 5); // キャラID: no percentage
                EXPECT_FALSE(Enabled(h, 1175));
                EXPECT_FALSE(Enabled(h, 11180));
                EXPECT_FALSE(Enabled(h, 1398));
                Choose(h, 1401, 11); // 防御力
                EXPECT_TRUE(Enabled(h, 1175));
                EXPECT_FALSE(Enabled(h, 11180));

                // HP accepts 50, so the value is typed there first; the switch to Z座標 must then
                // narrow text that is already in the edit. The resulting 8 is what slot 7 holds
                // after OK, although later operand choices disable 1403.
                Choose(h, 1401, 1);
                Type(h, 1403, "50");
                Choose(h, 1401, 6); // Z座標
                EXPECT_EQ(Text(h, 1403), "8") << "narrowed to -8..8";

                Choose(h, 1400, 5);
                EXPECT_EQ(ComboCount(h, 1401), 5);
                EXPECT_EQ(ComboLine(h, 1401, 3), "スコア");
                EXPECT_FALSE(Enabled(h, 1399));

                // The left side is now a variable: the owner combo is locked, renaming through
                // 1405 opens up, and 1402 changes from the eight character variables to the common
                // ones, then to the stage's through 11176.
                Choose(h, 11175, 1);
                EXPECT_FALSE(Enabled(h, 1400));
                EXPECT_TRUE(Enabled(h, 1405));
                EXPECT_EQ(ComboLine(h, 1402, 0), "001 扉");
                Choose(h, 11176, 1);
                EXPECT_EQ(ComboLine(h, 1402, 1), "002 面");
                Choose(h, 1402, 1);

                // Operand kinds 2 and 3 share combo 1051, which has to be refilled on each switch:
                // character variables for 2, common variables for 3. Kind 1 uses neither and locks
                // it.
                Choose(h, 11177, 2);
                EXPECT_FALSE(Enabled(h, 1403));
                EXPECT_TRUE(Enabled(h, 1176));
                EXPECT_EQ(ComboLine(h, 1051, ComboSel(h, 1051)), "1 キャラ変数-1")
                    << "the operand's キャラ変数";
                EXPECT_FALSE(Enabled(h, 1052));
                Choose(h, 11177, 3);
                EXPECT_TRUE(Enabled(h, 11179));
                EXPECT_TRUE(Enabled(h, 1052));
                EXPECT_EQ(ComboLine(h, 1051, 0), "001 扉");
                Choose(h, 11177, 1);
                EXPECT_TRUE(Enabled(h, 1048));
                EXPECT_TRUE(Enabled(h, 1054));
                EXPECT_FALSE(Enabled(h, 1051));
            })
        .Press(IDD_CMD_STATUS_OP, 1000);
    EXPECT_EQ(RunSelector(cmd, 1, steps), 1);
    EXPECT_EQ(cmd.m_vnParam, (cVector<int>{1, 1, 2, 5, 0, 0, 1, 8, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}))
        << "the system has no sixth status";
    EXPECT_EQ(cmd.m_bParallel, 1);
    // The last status picked by hand stays remembered, even though the owner change made the saved
    // one 0.
    EXPECT_EQ(cCmdStatusOpDlg::s_nRememberedStatus, 6);
}

// Parameters {1, 0, 1} mean a variable, from the common list, number 1. Button 1405 opens dialog
// 102 on top; after its OK the status dialog must already list the new name. The run then ends
// with 1001, which shows that cancelling the command does not undo the rename and that no names
// file is written.
TEST_F(StatusDlgs, StatusOperationRenamesKeepTheNamesInMemory)
{
    cEdCmd cmd = Existing(CMD_STATUS_OP, {1, 0, 1});
    cDialogSteps steps;
    steps.Press(IDD_CMD_STATUS_OP, 1405)
        .On(102,
            [](HWND h)
            {
                Type(h, 1003, "鍵");
                Click(h, 1000);
            })
        .On(IDD_CMD_STATUS_OP, [](HWND h) { EXPECT_EQ(ComboLine(h, 1402, 0), "001 鍵"); })
        .Press(IDD_CMD_STATUS_OP, 1001);
    EXPECT_EQ(RunSelector(cmd, 0, steps), 0);
    EXPECT_EQ(g_vVarName[1].m_strName, "鍵");
    EXPECT_FALSE(Exists("data/GValInfo.dat"));
}

TEST_F(StatusDlgs, TheOperandTakesANumberTypedThroughTheInputMethod)
{
    // The system's score (owner システム, status 3) plus a constant typed into 1403 as a Linux host
    // hands typing over: an input-method result of half-width digits, which the edit dropped.
    cEdCmd cmd = NewCmd();
    cDialogSteps steps;
    steps.Press(IDD_CMD_SELECT, 1288)
        .On(IDD_CMD_STATUS_OP,
            [](HWND h)
            {
                // The owner comes before the status, because choosing an owner refills the list
                // that status 3 is picked from.
                Choose(h, 1400, kSystemOwner);
                Choose(h, 1401, 3);
                Choose(h, 1174, 1);
                HWND hEdit = GetDlgItem(h, 1403);
                // A composition result goes to the window with the focus, so the edit is clicked
                // first and the focus asserted. Selecting all the text makes "25" replace the old
                // content instead of being inserted beside it.
                PlatformTest_Click(hEdit, 5, 5, VK_LBUTTON);
                PumpMessages();
                ASSERT_EQ(GetFocus(), hEdit);
                SendMessageA(hEdit, EM_SETSEL, 0, -1);
                PlatformTest_CompositionResult("25");
                PumpMessages();
                EXPECT_EQ(Text(h, 1403), "25");
            })
        .Press(IDD_CMD_STATUS_OP, 1000);
    EXPECT_EQ(RunSelector(cmd, 1, steps), 1);
    EXPECT_EQ(cmd.m_vnParam.At(3), kSystemOwner);
    EXPECT_EQ(cmd.m_vnParam.At(4), 3);
    EXPECT_EQ(cmd.m_vnParam.At(7), 25);
}

// One command and what its dialog must show. The parameters are owner, state and stored value; the
// two lists are compared line by line from the top, so longer lists in the dialog would still
// pass.
struct cStateCase
{
    std::vector<int> m_vParams;
    std::vector<std::string> m_vStates;
    std::vector<std::string> m_vChoices;
    int m_nChoiceSel;
};

TEST_F(StatusDlgs, StateChangeListsTheOwnersStatesWithTheirStoredValues)
{
    const std::vector<cStateCase> cases = {
        {{0, 0, 0}, {"消滅", "透明"}, {"ON"}, 0},
        {{2, 3, 2}, {"消滅", "透明"}, {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)"}, 2},
        {{4, 5, 3}, {"消滅", "透明"}, {"しない", "×4", "×9"}, 2},
        {{5, 1, 1},
         {"横スクロール", "縦スクロール"},
         {"主人公の位置に合わせてスクロール", "オートスクロール"},
         1},
        {{7, 1, 1}, {"消滅", "透明"}, {"OFF", "ON"}, 1},
    };
    for (const cStateCase& c : cases)
    {
        SCOPED_TRACE(c.m_vParams[0]);
        cEdCmd cmd = Existing(CMD_STATUS_OP2, c.m_vParams);
        cDialogSteps steps;
        steps
            .On(IDD_CMD_STATUS_OP2,
                [&](HWND h)
                {
                    for (size_t i = 0; i < c.m_vStates.size(); ++i)
                        EXPECT_EQ(ComboLine(h, 1173, static_cast<int>(i)), c.m_vStates[i]);
                    for (size_t i = 0; i < c.m_vChoices.size(); ++i)
                        EXPECT_EQ(ComboLine(h, 1397, static_cast<int>(i)), c.m_vChoices[i]);
                    EXPECT_EQ(ComboSel(h, 1397), c.m_nChoiceSel);
                })
            .Press(IDD_CMD_STATUS_OP2, 1000);
        // OK without touching anything must write back the same stored value, not the line number.
        EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
        EXPECT_EQ(cmd.m_vnParam.At(2), c.m_vParams[2]) << "stored as shown";
    }

    // Starts on owner 0 and moves to owner 5, which refills both lists. The state is chosen before
    // its value, since the choices belong to the state.
    cEdCmd cmd = Existing(CMD_STATUS_OP2, {0, 5, 1});
    cDialogSteps steps;
    steps
        .On(IDD_CMD_STATUS_OP2,
            [](HWND h)
            {
                EXPECT_EQ(ComboLine(h, 1397, 0), "しない");
                Choose(h, 11174, 5);
                EXPECT_EQ(ComboCount(h, 1173), 2);
                EXPECT_EQ(ComboLine(h, 1397, 1), "オートスクロール");
                Choose(h, 1173, 0);
                Choose(h, 1397, 1);
            })
        .Press(IDD_CMD_STATUS_OP2, 1000);
    EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
    EXPECT_EQ(cmd.m_vnParam, (cVector<int>{5, 0, 1}));
}

TEST_F(StatusDlgs, VanishAndGetItemFollowTheirChoices)
{
    cEdCmd vanish = NewCmd();
    cDialogSteps steps;
    steps.Press(IDD_CMD_SELECT, 1290)
        .On(IDD_CMD_VANISH,
            [](HWND h)
            {
                EXPECT_TRUE(Enabled(h, 1261));
                // Choice 3 needs no further settings, so both controls lock and the other two
                // parameters are saved as 0.
                Choose(h, 11175, 3);
                EXPECT_FALSE(Enabled(h, 1261));
                EXPECT_FALSE(Enabled(h, 1391));
            })
        .Press(IDD_CMD_VANISH, 1000);
    EXPECT_EQ(RunSelector(vanish, 1, steps), 1);
    EXPECT_EQ(vanish.m_vnParam, (cVector<int>{3, 0, 0}));

    // From the common palette's window only the common palette is offered; a character's flows show
    // the note on items that add flows.
    g_StageDoc.m_nEditContext = EDIT_COMMON_PALETTE;
    g_StageDoc.m_pCharaDataWnd = reinterpret_cast<cCharaDataWnd*>(&m_nStandIn);
    cEdCmd item = NewCmd();
    cDialogSteps common;
    common.Press(IDD_CMD_SELECT, 1291)
        .On(IDD_CMD_GET_ITEM,
            [](HWND h)
            {
                EXPECT_EQ(ComboCount(h, 1408), 1);
                EXPECT_EQ(ComboCount(h, 1409), 2);
                EXPECT_EQ(ComboLine(h, 1409, 1), "002 共2");
                EXPECT_TRUE(Visible(h, 1450));
                Choose(h, 1409, 1);
            })
        .Press(IDD_CMD_GET_ITEM, 1000);
    EXPECT_EQ(RunSelector(item, 1, common), 1);
    EXPECT_EQ(item.m_vnParam, (cVector<int>{0, 2}));

    // An item's own command list: no note; the stage palette refills the items.
    g_StageDoc.m_nEditContext = EDIT_STAGE_PALETTE;
    // The character window set above has to be cleared, or it would still count as open in this
    // run.
    g_StageDoc.m_pCharaDataWnd = nullptr;
    g_StageDoc.m_pItemDataWnd = reinterpret_cast<cItemDataWnd*>(&m_nStandIn);
    g_StageDoc.m_pItemFlowList = nullptr;
    cDialogSteps stage;
    // The same command is opened again, now as an existing one holding item 2. The stage palette
    // has just one item, so the list must shrink to it.
    stage
        .On(IDD_CMD_GET_ITEM,
            [](HWND h)
            {
                EXPECT_FALSE(Visible(h, 1450));
                Choose(h, 1408, 1);
                EXPECT_EQ(ComboCount(h, 1409), 1);
                EXPECT_EQ(ComboLine(h, 1409, 0), "001 面1");
            })
        .Press(IDD_CMD_GET_ITEM, 1000);
    EXPECT_EQ(RunSelector(item, 0, stage), 1);
    EXPECT_EQ(item.m_vnParam.At(0), 1);
}

} // namespace
