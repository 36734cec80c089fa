// The dialog driver's scripted steps, which every dialog test of the editor stands on: a step acts
// only once the step before it has ended, however slow the machine, and a step that meets another
// window than its own dialog (another dialog, or the caller's window while the caller pumps) waits
// for its own.
#include "common/main_window.h"
#include "common/window_list.h"

#include "data/dlg_res.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/dlg_support.h"

#include <gtest/gtest.h>

namespace
{

using namespace dlgtest;

typedef cTestDlgOf<20> cOuterDlg;
typedef cTestDlgOf<21> cInnerDlg;

cInnerDlg* g_pInner = nullptr;
int g_nInnerResult = -1;

// Opens the inner dialog a while after it was asked for, as a dialog that a posted request opens.
void CALLBACK OpenInner(HWND, UINT, UINT_PTR uId, DWORD)
{
    KillTimer(nullptr, uId);
    g_nInnerResult = g_pInner->DoModal(0);
}

class DialogSteps : public ::testing::Test
{
protected:
    void SetUp() override { m_hMain = OpenTestMainWindow("MgDialogStepsMain"); }
    void TearDown() override { CloseTestMainWindow(m_hMain); }

    HWND m_hMain = nullptr;
    cWindowList m_Registry;
};

TEST_F(DialogSteps, AStepThatPumpsRunsNoFurtherStepInsideIt)
{
    cOuterDlg dlg(IDD_DLG_TEXT, &m_Registry);
    std::string strSeen = "not run";
    cDialogSteps steps;
    steps
        .On(IDD_DLG_TEXT,
            [](HWND h)
            {
                // As slow as a step on a loaded machine: the script's timer is due again before the
                // click is handled.
                Sleep(50);
                Click(h, IDC_TEXT_EDIT);
                Type(h, IDC_TEXT_EDIT, "typed after the click");
            })
        .On(IDD_DLG_TEXT,
            [&](HWND h)
            {
                strSeen = Text(h, IDC_TEXT_EDIT);
                EndDialog(h, 7);
            });
    int nResult = -1;
    steps.Run([&] { nResult = dlg.DoModal(0); });
    EXPECT_EQ(nResult, 7);
    EXPECT_EQ(strSeen, "typed after the click") << "the second step ran inside the first";
}

TEST_F(DialogSteps, AStepThatMeetsAnotherDialogWaitsForItsOwn)
{
    cOuterDlg outer(IDD_DLG_PLAIN, &m_Registry);
    cInnerDlg inner(IDD_DLG_TEXT, &m_Registry);
    g_pInner = &inner;
    g_nInnerResult = -1;
    int nOuterActiveMet = 0;
    cDialogSteps steps;
    steps.On(IDD_DLG_PLAIN, [](HWND) { SetTimer(nullptr, 0, 200, &OpenInner); })
        .Then([&] { nOuterActiveMet += TemplateOf(GetActiveWindow()) == IDD_DLG_PLAIN; })
        .End(IDD_DLG_TEXT, 3)
        .End(IDD_DLG_PLAIN, 5);
    int nResult = -1;
    steps.Run([&] { nResult = outer.DoModal(0); });
    EXPECT_EQ(nOuterActiveMet, 1) << "the inner dialog's step came before the inner dialog";
    EXPECT_EQ(g_nInnerResult, 3);
    EXPECT_EQ(nResult, 5);
    g_pInner = nullptr;
}

TEST_F(DialogSteps, AStepWaitsThroughTheCallersOwnPumpingForItsDialog)
{
    // A click on a view opens its dialog at the release, and the move, the press and the release
    // are each handled by a pump of their own first; on a slow machine the script's timer is due
    // at every one of them, while the view's window is the active one.
    cOuterDlg dlg(IDD_DLG_TEXT, &m_Registry);
    std::string strSeen = "not run";
    cDialogSteps steps;
    steps.On(IDD_DLG_TEXT, [](HWND h) { Type(h, IDC_TEXT_EDIT, "typed in the dialog"); })
        .On(IDD_DLG_TEXT,
            [&](HWND h)
            {
                strSeen = Text(h, IDC_TEXT_EDIT);
                EndDialog(h, 7);
            });
    int nResult = -1;
    steps.Run(
        [&]
        {
            for (int i = 0; i < 3; ++i)
            {
                Sleep(20);
                PumpMessages();
            }
            nResult = dlg.DoModal(0);
        });
    EXPECT_EQ(nResult, 7);
    EXPECT_EQ(strSeen, "typed in the dialog");
}

} // namespace
