// The flow operation dialog through the real selector: its new-command defaults, the rule that a
// target's flows are named by ID, and the conditions edited in a working copy through the real
// condition chain, with the list's keys and popup, changed only on OK.
#include "editor/commands/cmd_dlg_parts.h"
#include "editor/commands/cmd_flow_op_dlg.h"
#include "editor/palette/cond_dlgs.h"
#include "project/var_names.h"
#include "support/check_click.h"
#include "support/commands_fixture.h"

#include <testhost_window.h>

namespace
{

using namespace dlgtest;
using cmdtest::cCommandsTest;
using cmdtest::Tick;

// The fixture swaps three globals, the variable names, the condition clipboard and the condition
// anchor, for test values and puts them back afterwards. The tests queue their actions in a
// cDialogSteps and RunSelector plays them against the open dialogs, so the checks inside the
// lambdas run while the dialog is up.
class FlowOpDlg : public cCommandsTest
{
protected:
    void SetUp() override
    {
        cCommandsTest::SetUp();
        InstallCommandDialogs2();
        // Both globals are copied before they are overwritten below. The clipboard is emptied so
        // that a paste can only bring back what the test itself copied.
        m_vSavedNames = g_vVarName;
        m_vSavedClip = g_StageDoc.m_vClipConds;
        g_vVarName.assign(kCommonVarCount, cVarName());
        g_StageDoc.m_vClipConds.clear();
        // The condition dialogs stand over the open data window's condition list.
        m_pfnSavedAnchor = g_pfnEntryCondAnchor;
        // The hook is a plain function pointer, so the lambda must stay without captures.
        g_pfnEntryCondAnchor = [] { return s_pAnchor; };
    }
    // Undoes SetUp in reverse: the globals go back first, then the base fixture closes down.
    void TearDown() override
    {
        g_pfnEntryCondAnchor = m_pfnSavedAnchor;
        g_vVarName = m_vSavedNames;
        g_StageDoc.m_vClipConds = m_vSavedClip;
        cCommandsTest::TearDown();
    }
    // A flow operation with one common-variable condition, its conditions on.
    static cEdCmd WithOneCond()
    {
        cEdCmd cmd = NewCmd();
        cmd.m_cType = CMD_FLOW_OP;
        cmd.m_vnParam.assign(4, 0);
        // CondList() is written through on the next line, so the list has to be made first.
        cmd.NewCondList();
        cmd.CondList()->m_bEnabled = 1;
        cCond cond;
        cond.m_cKind = COND_COMMON_VAR;
        // The 3 is the mark by which the paste test knows the copied condition again.
        cond.m_sLeftVar = 3;
        cmd.CondList()->m_vCond.push_back(cond);
        return cmd;
    }
    // Sends one key to the condition list, which is given the focus first. A vkModifier of 0 means
    // a bare key. Otherwise the modifier goes down before the key and up after it, so that it is
    // held for the whole stroke.
    static void Keys(HWND hDlg, UINT vkModifier, UINT vk)
    {
        SetFocus(GetDlgItem(hDlg, 1044));
        if (vkModifier)
            PlatformTest_Key(vkModifier, TRUE, "");
        PlatformTest_Key(vk, TRUE, nullptr);
        PlatformTest_Key(vk, FALSE, nullptr);
        if (vkModifier)
            PlatformTest_Key(vkModifier, FALSE, "");
        PumpMessages();
    }

    cVector<cVarName> m_vSavedNames;
    cVector<cCond> m_vSavedClip;
    cCtrl* (*m_pfnSavedAnchor)() = nullptr;
};

TEST_F(FlowOpDlg, ANewCommandStartsItsOwnFlowAndATargetIsNamedById)
{
    cEdCmd cmd = NewCmd();
    cDialogSteps steps;
    steps.Press(IDD_CMD_SELECT, 1282)
        .On(IDD_CMD_FLOW_OP,
            [](HWND h)
            {
                EXPECT_EQ(CaptionOf(h), "フローの操作");
                EXPECT_EQ(ComboLine(h, 11174, ComboSel(h, 11174)), "自分");
                EXPECT_EQ(ComboLine(h, 11175, ComboSel(h, 11175)), "このフロー");
                EXPECT_EQ(ComboLine(h, 1178, ComboSel(h, 1178)), "開始");
                EXPECT_EQ(ComboLine(h, 1096, ComboSel(h, 1096)), "-");
                EXPECT_FALSE(Enabled(h, 1096));
                EXPECT_FALSE(Checked(h, 1482));
                // The list shows one line more than it has conditions. The later counts follow
                // from this: 2 lines mean one condition, 3 lines mean two.
                EXPECT_EQ(ListCount(h, 1044), 1) << "the closing line alone";
                for (int nId : {1044, 1255, 1041, 1042, 1043})
                    EXPECT_FALSE(Enabled(h, nId)) << nId;
                Tick(h, 1482);
                for (int nId : {1044, 1255, 1041, 1042, 1043})
                    EXPECT_TRUE(Enabled(h, nId)) << nId;

                Choose(h, 11174, 2);
                EXPECT_EQ(ComboSel(h, 11175), 2);
                EXPECT_FALSE(Enabled(h, 11175));
                EXPECT_TRUE(Enabled(h, 1096));
                Choose(h, 11174, 0);
                EXPECT_TRUE(Enabled(h, 11175));
                EXPECT_EQ(ComboSel(h, 11175), 2) << "kept until changed";
                Choose(h, 1096, 3);
                Choose(h, 11175, 1);
                EXPECT_FALSE(Enabled(h, 1096));
                Choose(h, 11175, 2);
            })
        .Press(IDD_CMD_FLOW_OP, 1000);
    EXPECT_EQ(RunSelector(cmd, 1, steps), 1);
    // In order: the target from 11174 (0), the flow from 11175 (2) and the ID from 1096 (3). The
    // last value stays 0.
    EXPECT_EQ(cmd.m_vnParam, (cVector<int>{0, 2, 3, 0}));
    EXPECT_EQ(cmd.m_bParallel, 1);
    EXPECT_EQ(cmd.m_sTime, 0);
    ASSERT_NE(cmd.CondList(), nullptr);
    EXPECT_EQ(cmd.CondList()->m_bEnabled, 1);
    // The tick on 1482 is stored although no condition was added: an enabled list may be empty.
    EXPECT_TRUE(cmd.CondList()->m_vCond.empty());
}

TEST_F(FlowOpDlg, ConditionsChangeOnlyOnOk)
{
    // Insert through the kind selector and the common-variable dialog, then cancel the command.
    cEdCmd cmd = WithOneCond();
    cDialogSteps cancelled;
    cancelled.Press(IDD_CMD_FLOW_OP, 1041)
        .On(IDD_COND_KIND, [](HWND h) { Tick(h, 1267); })
        .Press(IDD_COND_COMMON_VAR, 1000)
        .On(IDD_CMD_FLOW_OP, [](HWND h) { EXPECT_EQ(ListCount(h, 1044), 3); })
        .Press(IDD_CMD_FLOW_OP, 1001);
    // The dialog showed 3 lines, two conditions, before it was cancelled with 1001. The command
    // still has its one condition, because the insert went to the working copy.
    EXPECT_EQ(RunSelector(cmd, 0, cancelled), 0);
    EXPECT_EQ(cmd.CondList()->m_vCond.size(), 1u);

    // An insert whose editor is cancelled leaves the list as it was.
    cDialogSteps undone;
    undone.Press(IDD_CMD_FLOW_OP, 1041)
        .End(IDD_COND_KIND, 0)
        .On(IDD_CMD_FLOW_OP, [](HWND h) { EXPECT_EQ(ListCount(h, 1044), 2); })
        .Press(IDD_CMD_FLOW_OP, 1000);
    EXPECT_EQ(RunSelector(cmd, 0, undone), 1);
    EXPECT_EQ(cmd.CondList()->m_vCond.size(), 1u);

    // Copy and paste while the list has the focus, then OK.
    cDialogSteps pasted;
    pasted.On(IDD_CMD_FLOW_OP, AndPress(
                                   [](HWND h)
                                   {
                                       Select(h, 1044, 0);
                                       Keys(h, VK_CONTROL, 'C');
                                       Keys(h, VK_CONTROL, 'V');
                                       EXPECT_EQ(ListCount(h, 1044), 3);
                                       // The strokes are spelled out here because Keys() would
                                       // move the focus back to the list. With the focus on the
                                       // check box, the same Ctrl+V must add nothing.
                                       SetFocus(GetDlgItem(h, 1482));
                                       PlatformTest_Key(VK_CONTROL, TRUE, "");
                                       PlatformTest_Key('V', TRUE, nullptr);
                                       PlatformTest_Key('V', FALSE, nullptr);
                                       PlatformTest_Key(VK_CONTROL, FALSE, "");
                                       PumpMessages();
                                       EXPECT_EQ(ListCount(h, 1044), 3)
                                           << "the keys act only on the focused list";
                                   },
                                   1000));
    EXPECT_EQ(RunSelector(cmd, 0, pasted), 1);
    ASSERT_EQ(cmd.CondList()->m_vCond.size(), 2u);
    EXPECT_EQ(cmd.CondList()->m_vCond[1].m_sLeftVar, 3);

    cDialogSteps deleted;
    deleted.On(IDD_CMD_FLOW_OP, AndPress(
                                    [](HWND h)
                                    {
                                        Select(h, 1044, 1);
                                        Keys(h, 0, VK_DELETE);
                                        EXPECT_EQ(ListCount(h, 1044), 2);
                                    },
                                    1000));
    EXPECT_EQ(RunSelector(cmd, 0, deleted), 1);
    EXPECT_EQ(cmd.CondList()->m_vCond.size(), 1u);
}

TEST_F(FlowOpDlg, TheListsPopupOffersItsEditsAndAMissingListIsMade)
{
    // An existing command that had another type: no condition list yet.
    cEdCmd cmd = NewCmd();
    cmd.m_cType = CMD_FLOW_OP;
    cDialogSteps steps;
    steps
        .On(IDD_CMD_FLOW_OP,
            [](HWND h)
            {
                auto* pDlg = dynamic_cast<cCmdFlowOpDlg*>(DlgOf(h));
                // A failed ASSERT leaves just this lambda. The OK queued after it is still
                // pressed, so the dialog does not stay open.
                ASSERT_NE(pDlg, nullptr);
                HMENU hPopup = pDlg->m_CondList.m_Ctrl.m_hPopupMenu;
                ASSERT_NE(hPopup, nullptr);
                // GetMenuState returns -1 for an ID the menu does not have, so this tests that the
                // entries exist, not whether they are enabled.
                for (UINT uId : {40038u, 40039u, 40040u, 40042u, 40043u})
                    EXPECT_NE(GetMenuState(hPopup, uId, MF_BYCOMMAND), static_cast<UINT>(-1)) << uId;
            })
        .Press(IDD_CMD_FLOW_OP, 1000);
    EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
    ASSERT_NE(cmd.CondList(), nullptr);
    // The list made for the command starts switched off, so an OK without changes adds no active
    // conditions.
    EXPECT_EQ(cmd.CondList()->m_bEnabled, 0);
}

} // namespace
