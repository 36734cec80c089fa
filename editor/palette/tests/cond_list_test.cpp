// The condition chain through a real condition list, as the entry pages run it: a new condition
// inserted at the caret goes through the selector and its kind's dialog, centred on the list, and
// the list shows its line; an existing one opens its kind at once and Cancel keeps its line.
#include "editor/controls/list_instances.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/palette/cond_text.h"
#include "project/cond.h"
#include "support/palette_fixture.h"

#include <string>

namespace
{

using namespace dlgtest;

constexpr int kListPageTemplate = 9001;

class CondList : public palettetest::cPaletteDlgTest
{
protected:
    void SetUp() override
    {
        cPaletteDlgTest::SetUp();
        g_StageDoc.m_nPaletteMode = 0;
        m_pListPage = new cTestDlgOf<2>(kListPageTemplate, &m_Registry);
        m_pListPage->m_OnInit = [this]
        {
            kListSetupCond.Bind(m_List.m_Bind, &m_vConds, &m_vWork, nullptr, &MakeCondText);
            m_pListPage->AddListCtrl(m_List);
            kListSetupCond.SetUpIds(m_List.m_Ctrl);
        };
        m_pListPage->CreateModeless(0, true);
        PumpMessages();
        ASSERT_TRUE(IsWindow(m_pListPage->m_hWnd));
        // Away from the screen's edges, which would push a centred dialog aside.
        SetWindowPos(m_pListPage->m_hWnd, nullptr, 300, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        s_pAnchor = &m_List.m_Ctrl;
    }
    void TearDown() override
    {
        s_pAnchor = &m_Anchor;
        delete m_pListPage;
        PumpMessages();
        cPaletteDlgTest::TearDown();
    }
    int Edit(int bNew, cDialogSteps& steps)
    {
        cEditTarget target;
        target.m_pRecord = m_vWork.PtrAt(m_List.m_Ctrl.GetCurIndex());
        target.m_bNew = bNew;
        cCondKindDlg* pHolder = nullptr;
        int nResult = -1;
        steps.Run(
            [&] {
                nResult = m_List.m_Ctrl.EditItem(pHolder, IDD_COND_KIND, target, &m_Registry, 0, 1, nullptr);
            });
        EXPECT_EQ(pHolder, nullptr) << "the dialog is gone afterwards";
        return nResult;
    }
    std::string Line(int n) const { return ListLine(m_pListPage->m_hWnd, 1044, n); }

    cTestDlgOf<2>* m_pListPage = nullptr;
    cCondListEntry m_List;
    cVector<cCond> m_vConds;
    cVector<cCond> m_vWork;
};

TEST_F(CondList, ANewConditionTakesItsLineAndAnExistingOneOpensItsKind)
{
    ASSERT_EQ(m_List.m_Ctrl.InsertItem(), 1);
    PumpMessages();
    RECT rcList{};
    GetWindowRect(m_List.m_Ctrl.m_hWnd, &rcList);
    cDialogSteps steps;
    steps.On(IDD_COND_KIND, [](HWND h) { EXPECT_FALSE(Enabled(h, 1273)) << "no distance for a block"; })
        .Press(IDD_COND_KIND, 1267)
        .On(IDD_COND_COMMON_VAR,
            [&](HWND h)
            {
                RECT rc{};
                GetWindowRect(h, &rc);
                // The placement centres the client areas, so the frames may shift it a little.
                EXPECT_NEAR((rc.left + rc.right) / 2, (rcList.left + rcList.right) / 2, 16)
                    << "centred on the list";
                EXPECT_NEAR((rc.top + rc.bottom) / 2, (rcList.top + rcList.bottom) / 2, 16);
                Choose(h, 1045, 6);
                Type(h, 1046, "3");
                Choose(h, 1048, 2);
            })
        .Press(IDD_COND_COMMON_VAR, 1000);
    EXPECT_EQ(Edit(1, steps), 1);
    ASSERT_EQ(m_vWork.Count(), 1);
    EXPECT_EQ(Line(0), "コモン変数条件 ： 「007 c7」 が 3 以上");

    cDialogSteps existing;
    existing.On(IDD_COND_COMMON_VAR,
                [](HWND h)
                {
                    EXPECT_EQ(ComboSel(h, 1045), 6);
                    Type(h, 1046, "99");
                    Click(h, 1001);
                });
    EXPECT_EQ(Edit(0, existing), 0);
    EXPECT_EQ(m_vWork[0].m_nValue, 3);
    EXPECT_EQ(Line(0), "コモン変数条件 ： 「007 c7」 が 3 以上");
    EXPECT_TRUE(IsWindowEnabled(m_pListPage->m_hWnd));
}

} // namespace
