// The command selector from its template, headless: an existing command goes straight to its
// type's dialog, a new one (and one of no type) shows the 39 command buttons, the close box runs
// nothing, and the command dialog base sizes the parameters, writes back on OK only and stands over
// the command list.
#include "editor/commands/cmd_select_dlg.h"
#include "editor/commands/cmd_small_dlgs.h"
#include "support/commands_fixture.h"
#include "vocab/command_tables.h"

#include <testhost_window.h>

#include <string>
#include <vector>

namespace
{

using namespace dlgtest;
using cmdtest::cCommandsTest;

// Adds nothing to the shared fixture; the name only groups these tests in the run's output and
// filters.
class Selector : public cCommandsTest
{
};

TEST_F(Selector, TemplatePlacesItsButtons)
{
    std::vector<cItemSpec> items = {{1006, "Static", SS_BITMAP}};
    // Ids 1267 to 1312 without 1299 make 45 buttons: 39 for the command types and six spare ones,
    // 1307 to 1312, that the running selector hides.
    for (int nId = 1267; nId <= 1312; ++nId)
        if (nId != 1299)
            items.push_back({nId, "Button", 0});
    CheckTemplate(IDD_CMD_SELECT, items);
}

TEST_F(Selector, AnExistingCommandOpensItsDialogWithoutShowingTheButtons)
{
    cEdCmd cmd = NewCmd();
    // The item family and the three parameters are deliberately wrong for a plain wait, so the
    // checks below can tell that opening the dialog alone puts both right.
    cmd.m_cFamily = CMD_FAMILY_ITEM;
    cmd.m_cType = CMD_WAIT;
    cmd.m_sTime = 25;
    cmd.m_vnParam.assign(3, 9);
    // Cancel has to come first: both rounds expect the edit to open with 25, and OK stores 40,
    // which a following round would then show.
    for (const bool bOk : {false, true})
    {
        HWND hSelector = nullptr;
        cDialogSteps steps;
        steps
            .On(207,
                [&](HWND h)
                {
                    // GetParent gives the owner only for a window with the popup style, so
                    // GW_OWNER is asked when it returns null.
                    hSelector = GetParent(h) ? GetParent(h) : GetWindow(h, GW_OWNER);
                    EXPECT_FALSE(IsWindowVisible(hSelector)) << "the selector is never seen";
                    EXPECT_EQ(Text(h, 1113), "25");
                    Type(h, 1113, "40");
                })
            .Press(207, bOk ? 1000 : 1001);
        EXPECT_EQ(RunSelector(cmd, 0, steps), bOk ? 1 : 0);
        EXPECT_EQ(cmd.m_cFamily, CMD_FAMILY_CHARA);
        EXPECT_EQ(cmd.m_cType, CMD_WAIT);
        EXPECT_TRUE(cmd.m_vnParam.empty()) << "cut to the type's count, even on cancel";
        EXPECT_EQ(cmd.m_sTime, bOk ? 40 : 25);
    }
}

TEST_F(Selector, ANewCommandShowsTheCommandButtonsCaptionedByType)
{
    cEdCmd cmd = NewCmd();
    cDialogSteps steps;
    steps
        .On(IDD_CMD_SELECT,
            [](HWND h)
            {
                EXPECT_TRUE(IsWindowVisible(h));
                EXPECT_EQ(CaptionOf(h), "コマンド");
                for (int nType = 1; nType <= 39; ++nType)
                {
                    // The ids skip 1299, so the offset grows by one after type 32: type 32 is
                    // 1298, type 33 is 1300 and type 39 is 1306.
                    const int nId = nType <= 32 ? 1266 + nType : 1267 + nType;
                    EXPECT_TRUE(Visible(h, nId)) << nId;
                    EXPECT_EQ(Text(h, nId), g_CmdNameTable.At(nType).m_pszName) << nId;
                }
                for (int nId = 1307; nId <= 1312; ++nId)
                    EXPECT_FALSE(Visible(h, nId)) << nId;
                // The loop compares captions with the name table itself; these two literals, for
                // types 8 and 33, also catch a table whose rows have shifted.
                EXPECT_EQ(Text(h, 1274), "移動の無効化");
                EXPECT_EQ(Text(h, 1300), "画面の色を変更");
            })
        .Press(IDD_CMD_SELECT, 1267)
        .On(207, [](HWND h) { EXPECT_EQ(CaptionOf(h), "ウエイト"); })
        .Press(207, 1000);
    EXPECT_EQ(RunSelector(cmd, 1, steps), 1);
    EXPECT_EQ(cmd.m_cType, CMD_WAIT);
    EXPECT_EQ(cmd.m_sTime, 1) << "a new wait's default";
}

TEST_F(Selector, ACommandOfNoKnownTypeShowsTheButtonsAndTakesTheChosenOne)
{
    // Type 0, a spare button's type and types no button has (a damaged file).
    for (const int nType : {0, 42, 45, 46, 200, 255})
    {
        SCOPED_TRACE(nType);
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(nType);
        // Without a movement part at the start, the final check proves that running the dialog
        // made one.
        cmd.m_spMove.reset();
        cDialogSteps steps;
        steps.On(IDD_CMD_SELECT, [](HWND h) { EXPECT_TRUE(IsWindowVisible(h)); })
            .Press(IDD_CMD_SELECT, 1274)
            .On(273,
                [](HWND h)
                {
                    EXPECT_EQ(CaptionOf(h), "移動の無効化");
                    EXPECT_TRUE(Visible(h, 1113));
                    EXPECT_TRUE(Visible(h, 1115));
                    EXPECT_TRUE(Visible(h, 1117));
                })
            .Press(273, 1001);
        EXPECT_EQ(RunSelector(cmd, 0, steps), 0);
        // The type is stored when the button is pressed, before the type's own dialog runs, so
        // cancelling that dialog gives 0 but does not bring the old type back.
        EXPECT_EQ(cmd.m_cType, CMD_STOP_MOVE);
        EXPECT_NE(cmd.Move(), nullptr) << "the dialog binds a movement part";
    }
}

// Closing the selector itself differs from cancelling a type's dialog: no button was pressed, so
// the type stays CMD_NONE and the result is 0.
TEST_F(Selector, TheCloseBoxRunsNoDialog)
{
    cEdCmd cmd = NewCmd();
    cDialogSteps steps;
    steps.On(IDD_CMD_SELECT, [](HWND h) { PlatformTest_CloseFromFrame(h); });
    EXPECT_EQ(RunSelector(cmd, 1, steps), 0);
    EXPECT_EQ(cmd.m_cType, CMD_NONE);
}

TEST_F(Selector, ACommandDialogStandsOverTheCommandList)
{
    cEdCmd cmd = NewCmd();
    cmd.m_cType = CMD_WAIT;
    m_pPage->Move(500, 400);
    RECT rcList{};
    // GetWindowRect gives screen coordinates for both the list and the dialog, so their middles
    // can be compared directly.
    GetWindowRect(m_Anchor.m_hWnd, &rcList);
    const POINT ptList{(rcList.left + rcList.right) / 2, (rcList.top + rcList.bottom) / 2};
    cDialogSteps steps;
    steps
        .On(207,
            [&](HWND h)
            {
                RECT rc{};
                GetWindowRect(h, &rc);
                // Centred by the client areas: the frame's own parts aside, the middles meet.
                EXPECT_NEAR((rc.left + rc.right) / 2, ptList.x, 8);
                // The vertical tolerance is wider because a caption bar adds height at the top
                // only and moves the middle of the whole window away from that of its client area.
                EXPECT_NEAR((rc.top + rc.bottom) / 2, ptList.y, 16);
            })
        .Press(207, 1001);
    RunSelector(cmd, 0, steps);

    // No command list found: the position the data window's page gives.
    g_pfnCmdListAnchor = nullptr;
    // With no anchor to centre on, the point from this callback is taken as the dialog's top left
    // corner, not as its middle.
    g_pfnCmdDialogPos = [](POINT* p)
    {
        *p = POINT{300, 200};
        return true;
    };
    cDialogSteps fallback;
    fallback
        .On(207,
            [](HWND h)
            {
                RECT rc{};
                GetWindowRect(h, &rc);
                EXPECT_EQ(rc.left, 300);
                EXPECT_EQ(rc.top, 200);
            })
        .Press(207, 1001);
    RunSelector(cmd, 0, fallback);
}

TEST_F(Selector, AnotherFileAddsTheDialogOfAType)
{
    const cCmdDlgRow* pOld = FindCmdDlgRow(225);
    // A copy, not the pointer, keeps the old template and maker for putting the row back below,
    // whatever the registration does to the table. A missing row is restored as an empty one.
    const cCmdDlgRow old = pOld ? *pOld : cCmdDlgRow{};
    // The row is registered under template 225 but its maker builds a wait dialog from 207, so
    // seeing 207 open proves that the maker was called.
    ASSERT_TRUE(
        SetCmdDlgRow(CMD_FLOW_OP, 225,
                     [](int, cDlg* pParent, const cEditTarget& target, cWindowList* pRegistry, cCtrl* pAnchor)
                     { return MakeCmdDlg<cCmdWaitDlg>(207, pParent, target, pRegistry, pAnchor); }));
    // Type 40 lies just past the 39 types that have a button, and the registration refuses it.
    EXPECT_FALSE(SetCmdDlgRow(40, 225, nullptr));
    cEdCmd cmd = NewCmd();
    cDialogSteps steps;
    // Button 1282 stands for type 16 (1282 - 1266), the flow command whose row was just replaced.
    steps.Press(IDD_CMD_SELECT, 1282).On(207, [](HWND) {}).Press(207, 1000);
    EXPECT_EQ(RunSelector(cmd, 1, steps), 1);
    EXPECT_EQ(cmd.m_cType, CMD_FLOW_OP);
    SetCmdDlgRow(CMD_FLOW_OP, old.m_nTemplate, old.m_pfnMake);

    // A type whose dialog no file provides runs nothing and gives 0.
    const cCmdDlgRow* pLoop = FindCmdDlgRow(280);
    // This part only runs while no row for template 280 is registered; with one present the test
    // passes without it. Button 1306 is type 39.
    if (!pLoop)
    {
        cEdCmd loop = NewCmd();
        cDialogSteps none;
        none.Press(IDD_CMD_SELECT, 1306);
        EXPECT_EQ(RunSelector(loop, 1, none), 0);
    }
}

TEST_F(Selector, AnItemCommandIsSizedFromTheItemTable)
{
    // Item type 3 is the character game wait (18); the dialog class does not matter to the base.
    cEdCmd cmd = NewCmd();
    cmd.m_cFamily = CMD_FAMILY_ITEM;
    cmd.m_cType = 3;
    cEditTarget target;
    target.m_pRecord = &cmd;
    {
        // Constructing the dialog is enough to size the parameters; no steps are run and OK is not
        // pressed. The inner scope ends this dialog before a second one is bound to the same
        // record.
        cCmdWaitDlg dlg(207, m_pPage, 1, target, &m_Registry, nullptr, 1);
        EXPECT_EQ(cmd.m_vnParam.Count(), CmdParamCount(CMD_FAMILY_ITEM, 3));
        EXPECT_GT(cmd.m_vnParam.Count(), 0);
    }
    cmd.m_cFamily = CMD_FAMILY_CHARA;
    cmd.m_cType = 200;
    // Four parameters are put in first, so that an empty list afterwards shows they were removed.
    cmd.m_vnParam.assign(4, 1);
    cCmdWaitDlg dlg(207, m_pPage, 1, target, &m_Registry, nullptr, 1);
    EXPECT_TRUE(cmd.m_vnParam.empty()) << "a type outside the table has no parameters";
}

} // namespace
