// The radio-button control on the null host: a group of buttons bound to one member, each with a
// value of its own, shown from the member and read back into it.
#include "common/ctrl.h"
#include "common/dlg.h"
#include "common/main_window.h"
#include "common/window_list.h"

#include "data/dlg_res.h"
#include "testsupport/dlg_support.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

#include <vector>

using namespace dlgtest;

namespace
{

typedef cTestDlgOf<40> cRadioDlg;

class Radio : public ::testing::Test
{
protected:
    void SetUp() override { m_hMain = OpenTestMainWindow("MgRadioTestMain"); }
    void TearDown() override { CloseTestMainWindow(m_hMain); }

    // The three buttons A, B and C of the first group stand for 10, 20 and 30 of m_nValue; the lone
    // button of the second group stands for 1 of m_nOther.
    void Bind(cRadioDlg& dlg)
    {
        m_vEntries.resize(4);
        m_vEntries[0].m_Bind.Set(IDC_RADIO_A, &m_nValue, 10);
        m_vEntries[1].m_Bind.Set(IDC_RADIO_B, &m_nValue, 20);
        m_vEntries[2].m_Bind.Set(IDC_RADIO_C, &m_nValue, 30);
        m_vEntries[3].m_Bind.Set(IDC_RADIO_OTHER, &m_nOther, 1);
        dlg.m_OnInit = [&]
        {
            dlg.AddCtrls(m_vEntries);
            dlg.DataToCtrls();
        };
    }
    static int Checked(const cRadioDlg& dlg, int nId)
    {
        return static_cast<int>(SendDlgItemMessageA(dlg.m_hWnd, nId, BM_GETCHECK, 0, 0));
    }

    HWND m_hMain = nullptr;
    int m_nValue = 0;
    int m_nOther = 0;
    std::vector<cCtrlEntry<cCtrlRadio<int>>> m_vEntries;
};

TEST_F(Radio, TheButtonOfTheStoredValueIsCheckedAndNoneForAValueOutsideTheGroup)
{
    struct
    {
        int nStored;
        int bA, bB, bC;
    } cases[] = {{10, 1, 0, 0}, {20, 0, 1, 0}, {30, 0, 0, 1}, {5, 0, 0, 0}, {0, 0, 0, 0}};
    for (const auto& c : cases)
    {
        cWindowList registry;
        cRadioDlg dlg(IDD_DLG_RADIO, &registry);
        Bind(dlg);
        m_nValue = c.nStored;
        int bA = -1, bB = -1, bC = -1;
        cScript script({[&]
                        {
                            bA = Checked(dlg, IDC_RADIO_A);
                            bB = Checked(dlg, IDC_RADIO_B);
                            bC = Checked(dlg, IDC_RADIO_C);
                            dlg.Close(IDOK);
                        }});
        ASSERT_EQ(dlg.DoModal(0), IDOK);
        EXPECT_EQ(bA, c.bA) << c.nStored;
        EXPECT_EQ(bB, c.bB) << c.nStored;
        EXPECT_EQ(bC, c.bC) << c.nStored;
        EXPECT_EQ(m_vEntries[0].m_Ctrl.m_nType, cCtrl::kTypeRadio);
    }
}

TEST_F(Radio, TheCheckedButtonWritesItsOwnValueAndNoCheckLeavesTheMember)
{
    cWindowList registry;
    cRadioDlg dlg(IDD_DLG_RADIO, &registry);
    Bind(dlg);
    m_nValue = 5; // outside the group: nothing checked
    m_nOther = 7;
    int nAfterNoChoice = -1, nAfterClick = -1, nAfterSecondClick = -1, nOther = -1;
    cScript script({[&]
                    {
                        // Reading back with no button checked keeps the stored value.
                        dlg.CtrlsToData();
                        nAfterNoChoice = m_nValue;
                    },
                    [&] { PlatformTest_Click(GetDlgItem(dlg.m_hWnd, IDC_RADIO_B), 2, 2, VK_LBUTTON); },
                    [&]
                    {
                        dlg.CtrlsToData();
                        nAfterClick = m_nValue;
                        nOther = m_nOther;
                        PlatformTest_Click(GetDlgItem(dlg.m_hWnd, IDC_RADIO_C), 2, 2, VK_LBUTTON);
                    },
                    [&]
                    {
                        // The group's automatic buttons uncheck B, so only C's value is written.
                        dlg.CtrlsToData();
                        nAfterSecondClick = m_nValue;
                        dlg.Close(IDOK);
                    }});
    ASSERT_EQ(dlg.DoModal(0), IDOK);
    EXPECT_EQ(nAfterNoChoice, 5);
    EXPECT_EQ(nAfterClick, 20);
    EXPECT_EQ(nOther, 7) << "the other group's unchecked button leaves its member";
    EXPECT_EQ(nAfterSecondClick, 30);
}

} // namespace
