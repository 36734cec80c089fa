// The stage options dialog from the editor's template: the undo count raised with enough and with
// too little free memory, lowered, left alone, typed beyond its range; the wheel direction; Cancel.
#include "common/main_window.h"
#include "common/safe_delete.h"
#include "common/window_list.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_option_dlg.h"
#include "project/stage.h"
#include "testsupport/dialog_script.h"
#include "testsupport/dlg_support.h"

#include <testhost.h>
#include <testhost_window.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Drives the modal stage options dialog as a user would and checks what it leaves in g_Stage,
// g_StageDoc and the recorded error boxes. SetUp and SetHistory bring both globals to a known
// state with one undo step, a test then sets the free memory the dialog will see, and Run plays
// the input and returns the dialog's result. The script is built before the dialog opens because
// the dialog call blocks until a button ends it. The globals outlive a test, so TearDown puts them
// back.
class StageOptionDlg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_hMain = dlgtest::OpenTestMainWindow("MgStageOptionMain", DefWindowProcA, 0, 0);
        g_StageDoc.Reset();
        g_Stage.Reset();
        g_Stage.m_nWheelDir = 0;
        // Taken after the reset, as it depends on the stage's pitch and height; free memory is
        // later given as multiples of it.
        m_nStep = cStageDoc::StepBytes(g_Stage.m_nPitch, g_Stage.m_nHeight);
        SetHistory(1);
    }
    void TearDown() override
    {
        // The dialogs go before m_Registry, which m_pOther was given a pointer to and which lives
        // until the fixture is destroyed.
        SafeDelete(m_pHolder);
        delete m_pOther;
        PumpMessages();
        g_StageDoc.ClearHistory();
        g_Stage.Reset();
        // Ends the override of free memory, so that later tests don't inherit it.
        PlatformTest_SetFreePhysicalMemory(FALSE, 0);
        dlgtest::CloseTestMainWindow(m_hMain);
    }

    // A history sized for nCount steps with one step in it; the stage not changed.
    void SetHistory(int nCount)
    {
        g_Stage.m_nUndoSteps = nCount;
        // The last argument is a fixed value, not the free memory a test sets, so the starting
        // history doesn't depend on the case before.
        g_StageDoc.InitUndo(nCount, g_Stage.m_nPitch, g_Stage.m_nHeight, 1ull << 31);
        g_StageDoc.PushSnapshot(LAYER_ALL, g_StageDoc.m_vUndoBlocks, g_StageDoc.m_vUndoCharas,
                                g_StageDoc.m_vUndoItems, g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem,
                                g_StageDoc.m_nUndoCount, g_StageDoc.m_vUndoFlags);
        // Cleared last, so that a 1 found after Run comes from the dialog and not from this
        // preparation.
        g_StageDoc.m_bStageChanged = 0;
    }

    static HWND Dlg()
    {
        // Looked up on each call, since the instance exists only while the dialog runs; the
        // script's steps call this from inside that time.
        return cStageOptionDlg::s_pInstance ? cStageOptionDlg::s_pInstance->m_hWnd : nullptr;
    }
    static HWND Item(int nId) { return GetDlgItem(Dlg(), nId); }

    // The count typed over the whole text (keys, queued for the dialog's loop), the wheel line
    // chosen when not -1, then the button.
    int Run(const char* pszTyped, int nWheelLine, int nButton)
    {
        cScript script({[] {},
                        [&]
                        {
                            // Sampled while the dialog is up; -1 means the test opened no other
                            // window.
                            m_bOtherEnabled = m_pOther ? IsWindowEnabled(m_pOther->m_hWnd) : -1;
                            if (pszTyped)
                            {
                                SetFocus(Item(IDC_STAGE_UNDO_COUNT));
                                // Selecting 0 to -1 marks the whole text, so the first key
                                // replaces the old count instead of adding a digit to it.
                                SendMessageA(Item(IDC_STAGE_UNDO_COUNT), EM_SETSEL, 0, -1);
                                for (const char* p = pszTyped; *p; ++p)
                                {
                                    const char ch[2] = {*p, 0};
                                    // A digit's character code is also its virtual key code, so
                                    // the cast works for the counts typed here; it would not for
                                    // lower-case letters or punctuation.
                                    PlatformTest_Key(static_cast<unsigned char>(*p), TRUE, ch);
                                    PlatformTest_Key(static_cast<unsigned char>(*p), FALSE, "");
                                }
                            }
                            if (nWheelLine >= 0)
                            {
                                SendMessageA(Item(IDC_STAGE_WHEEL_DIR), CB_SETCURSEL,
                                             static_cast<WPARAM>(nWheelLine), 0);
                                // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification a
                                // user's choice would cause is sent by hand, with the control id
                                // in the low word and the code in the high word.
                                SendMessageA(Dlg(), WM_COMMAND,
                                             static_cast<WPARAM>(IDC_STAGE_WHEEL_DIR | (CBN_SELCHANGE << 16)),
                                             reinterpret_cast<LPARAM>(Item(IDC_STAGE_WHEEL_DIR)));
                            }
                        },
                        [&] { PlatformTest_Click(Item(nButton), 3, 3, VK_LBUTTON); }});
        return RunStageOptionDlg(m_pHolder, nullptr, &m_Registry);
    }

    HWND m_hMain = nullptr;
    cWindowList m_Registry;
    // Passed to RunStageOptionDlg, which leaves it null after Cancel; TearDown deletes whatever is
    // still there.
    cDlg* m_pHolder = nullptr;
    dlgtest::cTestDlgOf<3>* m_pOther = nullptr;
    int m_bOtherEnabled = -1;
    uint64_t m_nStep = 0;
};

TEST_F(StageOptionDlg, UndoCountChangesSizeTheHistoryWhenMemoryHoldsIt)
{
    struct cCase
    {
        const char* m_pszName;
        int m_nBefore;
        const char* m_pszTyped;
        uint64_t m_nFreeSteps; // free memory in history steps
        int m_nCount;          // the stage's undo count afterwards
        int m_nDepth;          // the history's depth afterwards
        int m_nUndoCount;      // steps in the history afterwards
        bool m_bMemoryBox;
    };
    // Raising 1 to 9 needs (9 - 1) x 2 = 16 free steps, so 15 is refused and the old history keeps
    // its one step. A changed count empties the history, even when lowered, while an unchanged one
    // leaves the step in place.
    const std::vector<cCase> cases = {
        {"raised with enough memory", 1, "9", 1000, 9, 9, 0, false},
        // (9 - 1) x 2 steps pass the check; sizing the history then keeps only what 16 steps hold.
        {"raised with just enough memory", 1, "9", 16, 7, 7, 0, false},
        {"raised with too little memory", 1, "9", 15, 1, 1, 1, true},
        {"lowered", 5, "2", 1000, 2, 2, 0, false},
        {"typed beyond the range", 1, "12", 1000, 9, 9, 0, false},
        {"unchanged", 3, nullptr, 1000, 3, 3, 1, false},
        {"lowered to none", 3, "0", 1000, 0, 0, 0, false},
    };
    for (const cCase& c : cases)
    {
        // Rebuilt for each case, as the run before may have resized or emptied the history.
        SetHistory(c.m_nBefore);
        PlatformTest_SetFreePhysicalMemory(TRUE, m_nStep * c.m_nFreeSteps);
        cErrorBoxAnswer errors;
        EXPECT_EQ(Run(c.m_pszTyped, -1, 1000), 1) << c.m_pszName;
        EXPECT_EQ(g_Stage.m_nUndoSteps, c.m_nCount) << c.m_pszName;
        EXPECT_EQ(g_StageDoc.HistoryDepth(), c.m_nDepth) << c.m_pszName;
        EXPECT_EQ(g_StageDoc.m_nUndoCount, c.m_nUndoCount) << c.m_pszName;
        EXPECT_EQ(g_StageDoc.m_bStageChanged, 1) << c.m_pszName << ": OK marks the stage changed";
        const std::vector<std::string> expected =
            c.m_bMemoryBox
                ? std::vector<std::string>{"OK|メモリ不足により、「元に戻せる回数」が変更できませんでした！|"}
                : std::vector<std::string>{};
        // Comparing the whole list also proves that no box appeared in the other cases.
        EXPECT_EQ(errors.m_vTexts, expected) << c.m_pszName;
    }
}

TEST_F(StageOptionDlg, WheelDirectionIsAppliedEvenWhenTheCountIsRefused)
{
    // Going from 1 to 5 needs (5 - 1) x 2 = 8 free steps and there is one, so the count stays at 1
    // with one box shown, yet the dialog still returns 1.
    PlatformTest_SetFreePhysicalMemory(TRUE, m_nStep);
    cErrorBoxAnswer errors;
    EXPECT_EQ(Run("5", 1, 1000), 1);
    EXPECT_EQ(g_Stage.m_nWheelDir, 1);
    EXPECT_EQ(g_Stage.m_nUndoSteps, 1);
    EXPECT_EQ(errors.m_vTexts.size(), 1u);
}

TEST_F(StageOptionDlg, CancelChangesNothingAndTheOtherWindowsAreDisabledMeanwhile)
{
    // Shares m_Registry with the dialog call, which is how the dialog finds the window to disable.
    m_pOther = new dlgtest::cTestDlgOf<3>(IDD_STAGE_OPTION, &m_Registry);
    m_pOther->CreateModeless(0, true);
    PumpMessages();
    // Plenty of free memory, so that a refused count can't be mistaken for the effect of Cancel.
    PlatformTest_SetFreePhysicalMemory(TRUE, 1ull << 31);
    EXPECT_EQ(Run("7", 1, 1001), 0);
    EXPECT_EQ(m_bOtherEnabled, 0);
    // Enabled again once the dialog has returned.
    EXPECT_TRUE(IsWindowEnabled(m_pOther->m_hWnd));
    EXPECT_EQ(g_Stage.m_nUndoSteps, 1);
    EXPECT_EQ(g_Stage.m_nWheelDir, 0);
    EXPECT_EQ(g_StageDoc.m_nUndoCount, 1);
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 0);
    EXPECT_EQ(m_pHolder, nullptr);
}

} // namespace
