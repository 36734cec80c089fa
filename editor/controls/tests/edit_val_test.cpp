// The value edit on the test dialog, over its int, short, char and double members: text cleaned and
// clamped while it is typed, leaving the edit, the character filter and the input method's result,
// the up-down buddy at the ends of the range, and the decimals a step needs.
#include "editor/controls/edit_val.h"

#include "support/owner_fixture.h"

#include <commctrl.h>

using namespace ctrltest;

namespace
{

class ValueEdit : public OwnerDialog
{
protected:
    // What the member holds once the dialog has applied the edit.
    double Member(int nId) const
    {
        switch (nId)
        {
            case IDC_CTRL_INT:
                return m_Record.m_nCount;
            case IDC_CTRL_SHORT:
                return m_Record.m_sLevel;
            case IDC_CTRL_CHAR:
                return m_Record.m_cSmall;
            default:
                return m_Record.m_dSpeed;
        }
    }
    // One arrow press on the edit's buddy (+1 up, -1 down), as the up-down sends it.
    void Arrow(int nSpinId, int nArrow)
    {
        SendMessageA(Item(nSpinId), WM_KEYDOWN, nArrow > 0 ? VK_UP : VK_DOWN, 0);
        PumpMessages();
    }
};

TEST_F(ValueEdit, AttachingShowsTheMembersAndTakesNumberStylesAway)
{
    Open();
    EXPECT_EQ(TextOf(IDC_CTRL_INT), "5");
    EXPECT_EQ(TextOf(IDC_CTRL_SHORT), "100");
    EXPECT_EQ(TextOf(IDC_CTRL_CHAR), "3");
    EXPECT_EQ(TextOf(IDC_CTRL_DOUBLE), "1.50") << "two decimals for a step of 0.25";
    for (int nId : {IDC_CTRL_INT, IDC_CTRL_SHORT, IDC_CTRL_CHAR})
        EXPECT_FALSE(GetWindowLongA(Item(nId), GWL_STYLE) & ES_NUMBER) << nId;
    for (int nId : {IDC_CTRL_INT_SPIN, IDC_CTRL_SHORT_SPIN, IDC_CTRL_CHAR_SPIN, IDC_CTRL_DOUBLE_SPIN})
        EXPECT_FALSE(GetWindowLongA(Item(nId), GWL_STYLE) & UDS_SETBUDDYINT) << nId;
    EXPECT_EQ(m_pDlg->m_nApplies, 0) << "showing the record before the ready flag applies nothing";

    const cCtrlEditVal<int>& edit = m_pDlg->m_vEditInt.At(0).m_Ctrl;
    EXPECT_EQ(edit.m_nType, cCtrl::kTypeValueEdit);
    EXPECT_EQ(edit.m_nKind, 1);
    EXPECT_EQ(edit.m_nTypeCode, 4);
    EXPECT_EQ(edit.m_Spin.m_nType, cCtrl::kTypeSpin);
    EXPECT_EQ(edit.m_Spin.m_hBuddy, Item(IDC_CTRL_INT));
    EXPECT_EQ(m_pDlg->m_vEditDouble.At(0).m_Ctrl.m_nTypeCode, 7);
    EXPECT_TRUE(m_pDlg->m_vEditDouble.At(0).m_Ctrl.m_bFloat);
    EXPECT_EQ(m_pDlg->m_vEditChar.At(0).m_Ctrl.m_nTypeCode, 0);
    EXPECT_EQ(m_pDlg->m_vEditShort.At(0).m_Ctrl.m_nTypeCode, 2);
}

TEST_F(ValueEdit, TypedTextIsCleanedAndKeptWithinTheRanges)
{
    Open();
    struct cCase
    {
        int nId;
        const char* lpTyped;
        const char* lpShown;
        double dMember;
    } cases[] = {
        {IDC_CTRL_INT, "12a3", "123", 123},
        {IDC_CTRL_INT, "1あ2", "12", 12}, // double-byte characters go whole
        {IDC_CTRL_INT, "5000", "999", 999},
        {IDC_CTRL_INT, "99999999999999999999999", "999", 999}, // saturates, never wraps
        {IDC_CTRL_INT, "-", "-", 1},                           // the text as typed, the member in range
        {IDC_CTRL_INT, "-0", "-0", 1},
        {IDC_CTRL_INT, "7-", "7", 7},
        {IDC_CTRL_CHAR, "-", "-", 0},
        {IDC_CTRL_CHAR, "-00", "-0", 0},
        {IDC_CTRL_CHAR, "-07", "-7", -7},
        {IDC_CTRL_CHAR, "300", "50", 50}, // beyond the type, then beyond the binding
        {IDC_CTRL_CHAR, "-999", "-50", -50},
        {IDC_CTRL_SHORT, "40000", "32767", 32767},
        {IDC_CTRL_SHORT, "-5", "0", 0},
        {IDC_CTRL_DOUBLE, "1.5", "1.5", 1.5}, // within the range the typed text stays
        {IDC_CTRL_DOUBLE, "1.257", "1.257", 1.26},
        {IDC_CTRL_DOUBLE, "12", "10.00", 10},
        {IDC_CTRL_DOUBLE, "-3x.5", "-3.5", -3.5},
    };
    for (const cCase& c : cases)
    {
        Replace(c.nId, c.lpTyped);
        EXPECT_EQ(TextOf(c.nId), c.lpShown) << c.lpTyped;
        EXPECT_DOUBLE_EQ(Member(c.nId), c.dMember) << c.lpTyped;
        EXPECT_EQ(m_pDlg->m_wLastChanged, c.nId);
    }
}

TEST_F(ValueEdit, LeavingTheEditShowsTheFinalValue)
{
    Open();
    struct cCase
    {
        int nId;
        const char* lpTyped;
        const char* lpShown;
        double dMember;
    } cases[] = {
        {IDC_CTRL_INT, "", "1", 1}, // cleared: the minimum above 0
        {IDC_CTRL_CHAR, "", "0", 0},
        {IDC_CTRL_CHAR, "-", "-", 0}, // the pending minus wins over the formatted 0
        {IDC_CTRL_DOUBLE, "1.5", "1.50", 1.5},
        {IDC_CTRL_DOUBLE, "", "0.00", 0},
    };
    for (const cCase& c : cases)
    {
        Focus(c.nId);
        Replace(c.nId, c.lpTyped);
        Focus(IDC_CTRL_TEXT);
        EXPECT_EQ(TextOf(c.nId), c.lpShown) << c.nId << " " << c.lpTyped;
        EXPECT_DOUBLE_EQ(Member(c.nId), c.dMember) << c.nId << " " << c.lpTyped;
    }
}

TEST_F(ValueEdit, KeysPassTheFilterOnlyWhenTheyMakeANumber)
{
    Open();
    Focus(IDC_CTRL_INT);
    Replace(IDC_CTRL_INT, "");
    Type("1a.2 x3");
    EXPECT_EQ(TextOf(IDC_CTRL_INT), "123") << "the point is swallowed by an integer edit";

    Focus(IDC_CTRL_DOUBLE);
    Replace(IDC_CTRL_DOUBLE, "");
    Type("-2.5");
    EXPECT_EQ(TextOf(IDC_CTRL_DOUBLE), "-2.5");
    EXPECT_DOUBLE_EQ(m_Record.m_dSpeed, -2.5);

    // Backspace (a control code) passes.
    PlatformTest_TypeKey(VK_BACK);
    PumpMessages();
    EXPECT_EQ(TextOf(IDC_CTRL_DOUBLE), "-2.");
}

TEST_F(ValueEdit, AnInputMethodResultGivesItsDigitsSignAndPoint)
{
    Open();
    struct cCase
    {
        int nId;
        const char* lpResult;
        const char* lpShown;
    } cases[] = {
        {IDC_CTRL_DOUBLE, "１．２５", "1.25"},
        {IDC_CTRL_INT, "１２．５あ", "125"}, // no point in an integer edit, other characters dropped
        {IDC_CTRL_CHAR, "－３ｱ", "-3"},      // a half-width kana is no number either
        // Half-width typing, as the input method (and the Linux hosts) hand it over.
        {IDC_CTRL_INT, "42", "42"},
        {IDC_CTRL_DOUBLE, "-0.5", "-0.5"},
        {IDC_CTRL_INT, "1２x3", "123"},
    };
    for (const cCase& c : cases)
    {
        Focus(c.nId);
        Replace(c.nId, "");
        PlatformTest_CompositionResult(c.lpResult);
        PumpMessages();
        EXPECT_EQ(TextOf(c.nId), c.lpShown) << c.lpResult;
    }
}

TEST_F(ValueEdit, TheUpDownStepsTheValueAndStopsAtTheEnds)
{
    m_Record.m_nCount = 998;
    m_Record.m_sLevel = 32700;
    m_Record.m_cSmall = -49;
    m_Record.m_dSpeed = 1.2;
    Open();
    struct cCase
    {
        int nId;
        int nSpinId;
        int nArrow;
        const char* lpShown;
        double dMember;
    } cases[] = {
        {IDC_CTRL_INT, IDC_CTRL_INT_SPIN, 1, "999", 999},
        {IDC_CTRL_INT, IDC_CTRL_INT_SPIN, 1, "999", 999},
        {IDC_CTRL_SHORT, IDC_CTRL_SHORT_SPIN, 1, "32767", 32767}, // no wrap past the type
        {IDC_CTRL_SHORT, IDC_CTRL_SHORT_SPIN, -1, "32667", 32667},
        {IDC_CTRL_CHAR, IDC_CTRL_CHAR_SPIN, -1, "-50", -50},
        {IDC_CTRL_CHAR, IDC_CTRL_CHAR_SPIN, -1, "-50", -50},
        {IDC_CTRL_DOUBLE, IDC_CTRL_DOUBLE_SPIN, 1, "1.45", 1.45},
    };
    for (const cCase& c : cases)
    {
        Arrow(c.nSpinId, c.nArrow);
        EXPECT_EQ(TextOf(c.nId), c.lpShown) << c.nId;
        EXPECT_DOUBLE_EQ(Member(c.nId), c.dMember) << c.nId;
    }

    // The buddy's own position is never read: a typed value is where the next step starts.
    Replace(IDC_CTRL_INT, "500");
    Arrow(IDC_CTRL_INT_SPIN, -1);
    EXPECT_EQ(TextOf(IDC_CTRL_INT), "499");

    // A click on the upper arrow, as the user gives it.
    RECT rc;
    GetClientRect(Item(IDC_CTRL_INT_SPIN), &rc);
    PlatformTest_Click(Item(IDC_CTRL_INT_SPIN), rc.right / 2, 1, VK_LBUTTON);
    PumpMessages();
    EXPECT_EQ(TextOf(IDC_CTRL_INT), "500");
}

TEST_F(ValueEdit, SetRangeReachesTheBuddyAndLeavesTheText)
{
    Open();
    cCtrlEditVal<int>& edit = m_pDlg->m_vEditInt.At(0).m_Ctrl;
    edit.SetRange(10, 20);
    int nMin = 0, nMax = 0;
    SendMessageA(Item(IDC_CTRL_INT_SPIN), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nMin),
                 reinterpret_cast<LPARAM>(&nMax));
    EXPECT_EQ(nMin, 10);
    EXPECT_EQ(nMax, 20);
    EXPECT_EQ(TextOf(IDC_CTRL_INT), "5") << "not shown again";
    Arrow(IDC_CTRL_INT_SPIN, 1);
    EXPECT_EQ(TextOf(IDC_CTRL_INT), "10");

    // Floating limits are cut toward zero for the buddy.
    cCtrlEditVal<double>& floating = m_pDlg->m_vEditDouble.At(0).m_Ctrl;
    floating.SetRange(-2.7, 3.9);
    SendMessageA(Item(IDC_CTRL_DOUBLE_SPIN), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nMin),
                 reinterpret_cast<LPARAM>(&nMax));
    EXPECT_EQ(nMin, -2);
    EXPECT_EQ(nMax, 3);
    EXPECT_TRUE(floating.m_Spin.m_bNegative);
}

TEST_F(ValueEdit, EnablingTheEditEnablesItsBuddy)
{
    Open();
    ASSERT_NE(EnableCtrlById(m_pDlg->m_vEditShort, IDC_CTRL_SHORT, false), nullptr);
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_CTRL_SHORT)));
    EXPECT_FALSE(IsWindowEnabled(Item(IDC_CTRL_SHORT_SPIN)));
    EnableCtrlById(m_pDlg->m_vEditShort, IDC_CTRL_SHORT, true);
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_CTRL_SHORT)));
    EXPECT_TRUE(IsWindowEnabled(Item(IDC_CTRL_SHORT_SPIN)));
}

TEST(ValueEditDecimals, TheStepGivesTheDecimalsShown)
{
    const struct
    {
        double dStep;
        int nDecimals;
    } cases[] = {{1, 0},    {100, 0},  {0.1, 1},   {0.5, 1}, {2.5, 1},
                 {0.05, 2}, {0.25, 2}, {0.125, 3}, {0, 0},   {-0.5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(DecimalsOf(c.dStep), c.nDecimals) << c.dStep;
}

TEST_F(ValueEdit, AControlThatGoesBeforeItsWindowGivesTheWindowBack)
{
    Open();
    auto* pEdit = new cCtrlEditVal<int>;
    int nValue = 7;
    cEditValBind<int> bind;
    bind.Set(IDC_CTRL_TEXT, &nValue, 0, 100, 0, 1);
    const LONG_PTR pfnBefore = GetWindowLongPtrA(Item(IDC_CTRL_TEXT), GWLP_WNDPROC);
    pEdit->Attach(m_pDlg, bind);
    EXPECT_EQ(TextOf(IDC_CTRL_TEXT), "7");
    EXPECT_NE(GetWindowLongPtrA(Item(IDC_CTRL_TEXT), GWLP_WNDPROC), pfnBefore);
    delete pEdit;
    EXPECT_EQ(GetWindowLongPtrA(Item(IDC_CTRL_TEXT), GWLP_WNDPROC), pfnBefore);
    EXPECT_EQ(GetPropA(Item(IDC_CTRL_TEXT), "CTRL_EDITVAL_CLASS"), nullptr);
    // Letters reach the box again, and nothing calls into the deleted control.
    Focus(IDC_CTRL_TEXT);
    SendMessageA(Item(IDC_CTRL_TEXT), EM_SETSEL, 1, 1);
    Type("x");
    EXPECT_EQ(TextOf(IDC_CTRL_TEXT), "7x");
}

} // namespace
