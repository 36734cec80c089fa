// The bound combo box on the test dialog: lines and data values by offset and by conversion table,
// no selection, refills that keep the value, Adjust and SetMin, signed-byte values, and the debug
// texts of its author errors.
#include "editor/controls/combo.h"

#include "common/logs.h"
#include "support/owner_fixture.h"

using namespace ctrltest;

namespace
{

int Sel(HWND hCombo)
{
    return static_cast<int>(SendMessageA(hCombo, CB_GETCURSEL, 0, 0));
}

int Count(HWND hCombo)
{
    return static_cast<int>(SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
}

class Combo : public OwnerDialog
{
};

TEST_F(Combo, LinesStandForTheirPositionPlusTheOffset)
{
    m_Record.m_cKind = 0;
    Open();
    cCtrlCombo<char>& kind = m_pDlg->m_vComboChar.At(0).m_Ctrl;
    HWND hKind = Item(IDC_CTRL_COMBO_CHAR);
    EXPECT_EQ(kind.m_nType, cCtrl::kTypeCombo);
    EXPECT_EQ(Count(hKind), 3);
    EXPECT_EQ(Sel(hKind), 1) << "value 0 with the offset -1 is the second line";
    EXPECT_EQ(Sel(Item(IDC_CTRL_COMBO_INT)), 2);
    EXPECT_EQ(Sel(Item(IDC_CTRL_COMBO_SHORT)), 0);

    // Signed bytes: -1 is the first line, and a value without a line shows none.
    const struct
    {
        char cValue;
        int nSel;
    } cases[] = {{-1, 0}, {1, 2}, {2, -1}, {-2, -1}, {static_cast<char>(-128), -1}};
    for (const auto& c : cases)
    {
        m_Record.m_cKind = c.cValue;
        kind.DataToCtrl();
        EXPECT_EQ(Sel(hKind), c.nSel) << int(c.cValue);
    }
    // With no line selected the member becomes offset - 1.
    kind.CtrlToData();
    EXPECT_EQ(m_Record.m_cKind, -2);
    EXPECT_EQ(kind.GetData(), -2);

    // The user picks a line: the dialog applies it.
    Focus(IDC_CTRL_COMBO_INT);
    PlatformTest_TypeKey(VK_DOWN);
    PumpMessages();
    EXPECT_EQ(Sel(Item(IDC_CTRL_COMBO_INT)), 3);
    EXPECT_EQ(m_Record.m_nMode, 3);
    EXPECT_EQ(m_pDlg->m_wLastChanged, IDC_CTRL_COMBO_INT);

    // SetData selects without touching the member.
    kind.SetData(0);
    EXPECT_EQ(Sel(hKind), 1);
    EXPECT_EQ(m_Record.m_cKind, -2);
}

TEST_F(Combo, AVariableListOfNamesWithOffsetOne)
{
    m_vVarLines.clear();
    for (int i = 1; i <= 999; ++i)
        m_vVarLines.push_back(std::to_string(i));
    Open();
    cCtrlCombo<short>& var = m_pDlg->m_vComboShort.At(0).m_Ctrl;
    HWND hVar = Item(IDC_CTRL_COMBO_SHORT);
    const struct
    {
        short sValue;
        int nSel;
    } cases[] = {{1, 0}, {999, 998}, {0, -1}, {1000, -1}};
    for (const auto& c : cases)
    {
        m_Record.m_sVar = c.sValue;
        var.DataToCtrl();
        EXPECT_EQ(Sel(hVar), c.nSel) << c.sValue;
    }
    EXPECT_EQ(var.GetData(), 0) << "no variable";
}

TEST_F(Combo, RefillingKeepsTheSelectedValueWhereItStillHasALine)
{
    Open();
    cCtrlCombo<int>& mode = m_pDlg->m_vComboInt.At(0).m_Ctrl;
    HWND hMode = Item(IDC_CTRL_COMBO_INT);
    ASSERT_EQ(Sel(hMode), 2);

    static const char* const kThree[] = {"a", "b", "c", ""};
    mode.SetList(kThree);
    EXPECT_EQ(Count(hMode), 3);
    EXPECT_EQ(Sel(hMode), 2);

    static const char* const kTwo[] = {"a", "b", ""};
    mode.SetList(kTwo);
    EXPECT_EQ(Count(hMode), 2);
    EXPECT_EQ(Sel(hMode), 0) << "the value lost its line: Adjust selects the first";

    SendMessageA(hMode, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    cVector<std::string> texts = {"x", "y", "z", "w", "v"};
    mode.SetList(&texts);
    EXPECT_EQ(Count(hMode), 5);
    EXPECT_EQ(Sel(hMode), 0) << "a list without a selection gets its first line";
    EXPECT_EQ(mode.m_ppTexts, nullptr);

    // Every line of the list is a valid selection: Adjust leaves it.
    for (int i = 0; i < 5; ++i)
    {
        SendMessageA(hMode, CB_SETCURSEL, i, 0);
        mode.Adjust();
        EXPECT_EQ(Sel(hMode), i);
    }

    // Refresh refills from the vector the combo was given, a texts array whose first text is empty
    // gives an empty list.
    texts.push_back("u");
    mode.Refresh();
    EXPECT_EQ(Count(hMode), 6);
    static const char* const kNone[] = {""};
    mode.SetList(kNone);
    EXPECT_EQ(Count(hMode), 0);
    EXPECT_EQ(Sel(hMode), -1);

    // A string vector replaced with Assign before the refill, as the dialogs do.
    cVector<std::string> other = {"p", "q"};
    texts.Assign(other);
    EXPECT_EQ(texts, other);
    mode.SetList(&texts);
    EXPECT_EQ(Count(hMode), 2);
}

TEST_F(Combo, SetMinRaisesTheMemberAndKeepsTheLine)
{
    m_Record.m_sVar = 3;
    Open();
    cCtrlCombo<short>& var = m_pDlg->m_vComboShort.At(0).m_Ctrl;
    HWND hVar = Item(IDC_CTRL_COMBO_SHORT);
    ASSERT_EQ(Sel(hVar), 2);
    var.SetMin(5);
    EXPECT_EQ(m_Record.m_sVar, 5);
    EXPECT_EQ(Sel(hVar), 2) << "the line stays; it now stands for 7";
    EXPECT_EQ(var.GetData(), 7);

    SendMessageA(hVar, CB_SETCURSEL, 0, 0);
    var.SetMin(2);
    EXPECT_EQ(Sel(hVar), 0);
    EXPECT_EQ(var.GetData(), 2);
    EXPECT_EQ(m_Record.m_sVar, 5) << "a member above the minimum is left";
}

TEST_F(Combo, AConversionTableMapsLinesToItsEntries)
{
    // The debug box shows while the error log is on.
    SetErrorLog(true, "EC_Test.txt");
    cErrorBoxAnswer answers;
    cVector<int> table = {10, 20, 40, 80};
    m_Record.m_nMode = 20;
    Make();
    m_pDlg->m_vComboInt.At(0).m_Bind.SetTable(&table);
    Open();
    cCtrlCombo<int>& mode = m_pDlg->m_vComboInt.At(0).m_Ctrl;
    HWND hMode = Item(IDC_CTRL_COMBO_INT);
    EXPECT_EQ(Sel(hMode), 1);
    m_Record.m_nMode = 30;
    mode.DataToCtrl();
    EXPECT_EQ(Sel(hMode), -1);
    mode.CtrlToData();
    EXPECT_EQ(m_Record.m_nMode, -1) << "no selection: -1 + the offset";
    SendMessageA(hMode, CB_SETCURSEL, 2, 0);
    mode.CtrlToData();
    EXPECT_EQ(m_Record.m_nMode, 40);

    // Past the table's end (the fourth line has no entry once the table is shorter).
    table.resize(3);
    SendMessageA(hMode, CB_SETCURSEL, 3, 0);
    EXPECT_EQ(mode.GetData(), -1);
    mode.SetMin(1);
    EXPECT_EQ(mode.m_nOffset, 0) << "SetMin does nothing with a table";
    PumpMessages();

    const std::vector<std::string> expected = {
        "OK|Adjust Err 変換テーブルポインタには未対応です|", // the fill at attach time
        "OK|コンボボックスのPosToDataに失敗！|",
        "OK|SetMin Err 変換テーブルポインタには未対応です|",
    };
    EXPECT_EQ(answers.m_vTexts, expected);
    SetErrorLog(false, "");
}

} // namespace
