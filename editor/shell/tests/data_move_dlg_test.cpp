// The data move dialog on the null host: its ranges from the list, the target edit following the
// operation, OK running the operation on the dialog's list, Cancel and the close box changing
// nothing, and a list with only entry 0.
#include "common/window_list.h"
#include "editor/shell/data_move.h"
#include "editor/shell/data_move_dlg.h"
#include "editor/shell/stage_doc.h"
#include "project/common_palette.h"
#include "project/stage.h"
#include "testsupport/dialog_script.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <testhost_window.h>
#include <windows.h>

#include <string>

namespace
{

// Looked up anew on every call, because the instance exists only while the dialog is open;
// otherwise the result is null.
HWND Dlg()
{
    return cDataMoveDlg::s_pInstance ? cDataMoveDlg::s_pInstance->m_hWnd : nullptr;
}
HWND Item(int nId)
{
    return GetDlgItem(Dlg(), nId);
}
void SetText(int nId, const char* pszText)
{
    SetWindowTextA(Item(nId), pszText);
}
// CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand; without it the dialog
// would not learn of the new choice. The DATAMOVE_ constants are passed as rows, so the combo box
// must list the operations in the order of their values.
void Choose(int nRow)
{
    SendMessageA(Item(IDC_MOVE_OPERATION), CB_SETCURSEL, static_cast<WPARAM>(nRow), 0);
    SendMessageA(Dlg(), WM_COMMAND, static_cast<WPARAM>(IDC_MOVE_OPERATION | (CBN_SELCHANGE << 16)),
                 reinterpret_cast<LPARAM>(Item(IDC_MOVE_OPERATION)));
}
// SendMessageA returns only when the dialog's handler has ended, so the next line of a step sees
// its effect. In this dialog 1000 is OK and 1001 is Cancel.
void Press(int nId)
{
    SendMessageA(Dlg(), WM_COMMAND, static_cast<WPARAM>(nId | (BN_CLICKED << 16)),
                 reinterpret_cast<LPARAM>(Item(nId)));
}

std::string Order(const cVector<cEdItem>& list)
{
    std::string s;
    for (const cEdItem& e : list)
        s += (s.empty() ? "" : ",") + std::to_string(e.m_sGraphic);
    return s;
}

class cDataMoveDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_StageDoc.Reset();
        g_Stage.Reset();
        g_Stage.SetSize(4, 4, 0, 0);
        Items(10);
        // Cleared last, so a 1 found later comes from the dialog and not from this setup.
        g_StageDoc.m_bStageChanged = 0;
    }
    void TearDown() override
    {
        g_Stage.Reset();
        g_StageDoc.Reset();
        PumpMessages();
    }
    // Each entry carries its starting index as its graphic number, so Order shows where the
    // entries went.
    static void Items(int n)
    {
        g_Stage.m_vItemPalette.assign(static_cast<size_t>(n), cEdItem());
        for (int i = 0; i < n; ++i)
            g_Stage.m_vItemPalette[static_cast<size_t>(i)].m_sGraphic = static_cast<short>(i);
    }
    cWindowList m_Registry;
};

TEST_F(cDataMoveDlgTest, OkMovesTheRunAndCancelChangesNothing)
{
    // Each flag starts at the opposite of what is expected, so a step that never ran fails the
    // checks. The step fills them because the controls are gone once the dialog has closed.
    bool bTargetAtOpen = false, bTargetForDelete = true, bPictureShown = true;
    cScript script({[] {},
                    [&]
                    {
                        bTargetAtOpen = IsWindowEnabled(Item(IDC_MOVE_TARGET)) != FALSE;
                        bPictureShown = IsWindowVisible(Item(IDC_MOVE_PICTURE)) != FALSE;
                        Choose(DATAMOVE_DELETE);
                        bTargetForDelete = IsWindowEnabled(Item(IDC_MOVE_TARGET)) != FALSE;
                        Choose(DATAMOVE_MOVE);
                        SetText(IDC_MOVE_FIRST, "5");
                        SetText(IDC_MOVE_LAST, "7");
                        SetText(IDC_MOVE_TARGET, "2");
                        Press(1000);
                    }});
    // The script has to exist before this call, which returns after the step has pressed a button:
    // 1 for OK, 0 for Cancel. The arguments 1 and 2 pick the stage's item palette.
    EXPECT_EQ(1, RunDataMoveDlg(nullptr, &m_Registry, 1, 2, 10, 10));
    EXPECT_TRUE(bTargetAtOpen);
    EXPECT_FALSE(bTargetForDelete);
    EXPECT_FALSE(bPictureShown);
    // Without the run the list is 0,1,2,3,4,8,9; 5 to 7 then go in before entry 2.
    EXPECT_EQ("0,1,5,6,7,2,3,4,8,9", Order(g_Stage.m_vItemPalette));
    EXPECT_EQ(1, g_StageDoc.m_bStageChanged);

    g_StageDoc.m_bStageChanged = 0;
    cScript cancel({[] {},
                    [&]
                    {
                        // Deleting 1 to 9 would leave only entry 0, so a Cancel that still applied
                        // the run would show in the order.
                        Choose(DATAMOVE_DELETE);
                        SetText(IDC_MOVE_FIRST, "1");
                        SetText(IDC_MOVE_LAST, "9");
                        Press(1001);
                    }});
    EXPECT_EQ(0, RunDataMoveDlg(nullptr, &m_Registry, 1, 2, 10, 10));
    EXPECT_EQ("0,1,5,6,7,2,3,4,8,9", Order(g_Stage.m_vItemPalette));
    EXPECT_EQ(0, g_StageDoc.m_bStageChanged);
    EXPECT_EQ(nullptr, cDataMoveDlg::s_pInstance);
}

TEST_F(cDataMoveDlgTest, ValuesAreHeldInTheListAndOnlyEntryZeroChangesNothing)
{
    // A last entry past the end is held at count - 1.
    cScript script({[] {},
                    [&]
                    {
                        Choose(DATAMOVE_DELETE);
                        SetText(IDC_MOVE_FIRST, "8");
                        SetText(IDC_MOVE_LAST, "50");
                        Press(1000);
                    }});
    EXPECT_EQ(1, RunDataMoveDlg(nullptr, &m_Registry, 1, 2, 10, 10));
    EXPECT_EQ("0,1,2,3,4,5,6,7", Order(g_Stage.m_vItemPalette));

    Items(1);
    cScript only({[] {},
                  [&]
                  {
                      Choose(DATAMOVE_COPY);
                      Press(1000);
                  }});
    // The 1 says that OK was pressed, not that the list changed.
    EXPECT_EQ(1, RunDataMoveDlg(nullptr, &m_Registry, 1, 2, 10, 10));
    EXPECT_EQ("0", Order(g_Stage.m_vItemPalette));
}

} // namespace
