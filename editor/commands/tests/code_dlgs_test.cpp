// The run-code, arrange and loop dialogs through the real selector: the code is taken only when the
// checker passes it, the arrange items follow the target type, and the new-command defaults.
#include "editor/commands/cmd_code_dlgs.h"
#include "editor/commands/cmd_dlg_parts.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "support/commands_fixture.h"
#include "testsupport/dialog_script.h"
#include "vocab/arrange_table.h"

#include <string>

namespace
{

using namespace dlgtest;
using cmdtest::cCommandsTest;

// Gives the dialogs fixed variable names to list, so the combo lines can be compared exactly.
// Entry 1 is named differently in the common and the stage list, which lets a test tell from a
// line such as "001 扉" or "001 面" which list filled the combo.
class CodeDlgs : public cCommandsTest
{
protected:
    void SetUp() override
    {
        cCommandsTest::SetUp();
        InstallCommandDialogs2();
        InitArrangeTable();
        // Both name lists are globals, so they are kept here before being overwritten and put back
        // in TearDown; otherwise the test names would leak into later tests.
        m_vSavedCommon = g_vVarName;
        m_vSavedStage = g_Stage.m_vVarName;
        g_vVarName.assign(kCommonVarCount, cVarName());
        g_vVarName[1].m_strName = "扉";
        g_Stage.m_vVarName.assign(1000, cVarName());
        g_Stage.m_vVarName[1].m_strName = "面";
    }
    void TearDown() override
    {
        g_vVarName = m_vSavedCommon;
        g_Stage.m_vVarName = m_vSavedStage;
        cCommandsTest::TearDown();
    }

    cVector<cVarName> m_vSavedCommon, m_vSavedStage;
};

TEST_F(CodeDlgs, CodeIsStoredOnlyOnceTheCheckerPassesIt)
{
    cEdCmd cmd = NewCmd();
    cmd.m_cType = CMD_RUN_CODE;
    cmd.m_strText = "C1 = 1";
    // Collects the text of each error box while it is in scope, so it must exist before
    // RunSelector starts the steps that raise one.
    cErrorBoxAnswer boxes;
    cDialogSteps steps;
    steps.On(IDD_CMD_CODE, [](HWND h) { Type(h, 1377, "C1 ="); })
        .Press(IDD_CMD_CODE, 1000)
        .On(IDD_CMD_CODE,
            [&](HWND h)
            {
                EXPECT_EQ(boxes.m_vTexts.size(), 1u) << "the checker told what it refused";
                EXPECT_EQ(Text(h, 1377), "C1 =") << "the dialog stays open with the text";
                Type(h, 1377, "hp = hp + 10");
            })
        .Press(IDD_CMD_CODE, 1000);
    // With 0 as second argument the dialog of the command's own type opens directly; the tests
    // that pass 1 start at the selector instead. The result is 1 although the first OK was
    // refused.
    EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
    EXPECT_EQ(cmd.m_strText, "hp = hp + 10");

    // Ends by cancelling, since a refused text keeps the dialog open: result 0, and the text
    // stored by the first run remains.
    cDialogSteps refused;
    refused.On(IDD_CMD_CODE, [](HWND h) { Type(h, 1377, "+ 3"); })
        .Press(IDD_CMD_CODE, 1000)
        .Press(IDD_CMD_CODE, 1001);
    EXPECT_EQ(RunSelector(cmd, 0, refused), 0);
    EXPECT_EQ(cmd.m_strText, "hp = hp + 10") << "untouched by a refused text";
}

TEST_F(CodeDlgs, ArrangeItemsFollowTheTargetType)
{
    cEdCmd cmd = NewCmd();
    cDialogSteps steps;
    steps.Press(IDD_CMD_SELECT, 1305)
        .On(IDD_CMD_ARRANGE,
            [](HWND h)
            {
                EXPECT_EQ(ComboCount(h, 1473), 39);
                EXPECT_EQ(ComboLine(h, 1473, ComboSel(h, 1473)), "直線移動");
                EXPECT_EQ(ComboLine(h, 1470, ComboSel(h, 1470)), "目標X(bl)");
                EXPECT_EQ(ComboLine(h, 1174, ComboSel(h, 1174)), "＝");
                EXPECT_EQ(ComboLine(h, 1472, ComboSel(h, 1472)), "001 扉");
                EXPECT_TRUE(Enabled(h, 1050));

                // A type with nothing to arrange leaves one placeholder line and disables the
                // value controls. The type combo must stay enabled, or the user could not leave
                // this state.
                Choose(h, 1473, 0); // ウエイト
                EXPECT_EQ(ComboCount(h, 1470), 1);
                EXPECT_EQ(ComboLine(h, 1470, 0), "×　非対応");
                for (int nId : {1471, 1472, 1174, 1050})
                    EXPECT_FALSE(Enabled(h, nId)) << nId;
                EXPECT_TRUE(Enabled(h, 1473));
                EXPECT_TRUE(Enabled(h, 1470));

                Choose(h, 1473, 10); // ショット
                EXPECT_GT(ComboCount(h, 1470), 1);
                EXPECT_TRUE(Enabled(h, 1174));
                // Row 2 of 1471 switches 1472 to the eight character variables, which have no
                // rename button; row 1 below switches it to the stage's names.
                Choose(h, 1471, 2);
                EXPECT_FALSE(Enabled(h, 1050));
                EXPECT_EQ(ComboCount(h, 1472), 8);
                EXPECT_EQ(ComboLine(h, 1472, 2), "3 キャラ変数-3");
                Choose(h, 1472, 2);
                Choose(h, 1471, 1);
                EXPECT_TRUE(Enabled(h, 1050));
                EXPECT_EQ(ComboLine(h, 1472, 0), "001 面");
            })
        .Press(IDD_CMD_ARRANGE, 1000);
    EXPECT_EQ(RunSelector(cmd, 1, steps), 1);
    // The last two values are the source row 1 and variable 3. Row 2 of 1472 was chosen while
    // character variables were listed; it survives the switch to the stage list and is stored as 2
    // + 1 = 3.
    EXPECT_EQ(cmd.m_vnParam, (cVector<int>{CMD_SHOT, 0, 0, 1, 3}));
    EXPECT_EQ(cmd.m_bParallel, 1);
}

TEST_F(CodeDlgs, ANewLoopRepeatsOneCommandTwice)
{
    cEdCmd cmd = NewCmd();
    cDialogSteps steps;
    steps.Press(IDD_CMD_SELECT, 1306)
        .On(IDD_CMD_LOOP,
            [](HWND h)
            {
                EXPECT_EQ(Text(h, 1183), "1");
                EXPECT_EQ(Text(h, 1261), "2");
            })
        .Press(IDD_CMD_LOOP, 1000);
    EXPECT_EQ(RunSelector(cmd, 1, steps), 1);
    // Stored in the reverse of the order checked above: first the 2 of control 1261, then the 1 of
    // control 1183.
    EXPECT_EQ(cmd.m_vnParam, (cVector<int>{2, 1}));
}

} // namespace
