// The palette pages' helpers: re-binding without registering again, the handler tables, the block
// step, the palette name lines and the number texts.
#include "editor/controls/page_helpers.h"

#include "support/owner_fixture.h"

#include <gtest/gtest.h>

using namespace ctrltest;

namespace
{

// Builds a WM_COMMAND parameter: notification code in the high word, control id in the low one.
// The casts keep a large id from spilling into the code.
WPARAM CommandOf(int nId, int nCode)
{
    return static_cast<WPARAM>((static_cast<DWORD>(nCode) << 16) | static_cast<WORD>(nId));
}
// BN_DOUBLECLICKED, which the system never asks for.
constexpr WORD kDoubleClicked = 5;

// The fixture plays the page: its member functions are the targets of the handler tables, and the
// two counters tell which of them ran.
class PageHelpers : public OwnerDialog
{
public:
    void OnVarChanged() { ++m_nHandled; }
    void OnModeChanged() { ++m_nOther; }

    int m_nHandled = 0;
    int m_nOther = 0;
};

TEST_F(PageHelpers, TwentyRebindingsLeaveEachControlOnceAndOneChangeRunsItsHandlerOnce)
{
    Open();
    const size_t nCtrls = m_pDlg->m_vCtrls.size();
    short sOther = 4;
    // A page re-binds with its ready flag down: the texts the controls get on the way raise
    // notifications that must not apply the old values to the new record.
    m_pDlg->m_bReady = 0;
    for (int i = 0; i < 20; ++i)
    {
        // A step to another record: every binding points at it, the controls are attached again.
        m_pDlg->m_vComboShort.At(0).m_Bind.m_pValue = i % 2 ? &m_Record.m_sVar : &sOther;
        m_pDlg->AttachCtrls(m_pDlg->m_vComboShort);
        m_pDlg->AttachCtrls(m_pDlg->m_vEditInt);
    }
    // Attaching a control that is already in the list must not add it again. Otherwise twenty
    // turns with two controls would leave forty extra entries, and one change would be applied
    // many times.
    EXPECT_EQ(m_pDlg->m_vCtrls.size(), nCtrls);
    // Loads the newly bound values while the flag is still down. Raising it first would let the
    // notifications of this load apply.
    m_pDlg->DataToCtrls();
    m_pDlg->m_bReady = 1;
    // The combo's value counts from one and its selection from zero.
    EXPECT_EQ(SendMessageA(Item(IDC_CTRL_COMBO_SHORT), CB_GETCURSEL, 0, 0), m_Record.m_sVar - 1);

    cHandlerEntry<PageHelpers> handlers[2];
    handlers[0].Set(cCtrl::kTypeCombo, IDC_CTRL_COMBO_SHORT, &PageHelpers::OnVarChanged);
    handlers[1].Set(cCtrl::kTypeCombo, IDC_CTRL_COMBO_INT, &PageHelpers::OnModeChanged);
    m_pDlg->m_OnCommand = [&](WPARAM w)
    {
        for (const auto& h : handlers)
            if (h.Matches(w))
            {
                (this->*h.m_pfnHandler)();
                break;
            }
        // Reports the command as not taken, so the dialog goes on to its own routing and the apply
        // happens besides the handler.
        return false;
    };
    const int nApplies = m_pDlg->m_nApplies;
    // CB_SETCURSEL sends no notification to the parent, so the test sends CBN_SELCHANGE itself.
    // Selection 6 is stored as 7.
    SendMessageA(Item(IDC_CTRL_COMBO_SHORT), CB_SETCURSEL, 6, 0);
    SendMessageA(m_pDlg->m_hWnd, WM_COMMAND, CommandOf(IDC_CTRL_COMBO_SHORT, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Item(IDC_CTRL_COMBO_SHORT)));
    PumpMessages();
    EXPECT_EQ(m_nHandled, 1);
    EXPECT_EQ(m_nOther, 0);
    EXPECT_EQ(m_pDlg->m_nApplies - nApplies, 1);
    EXPECT_EQ(m_Record.m_sVar, 7);
    EXPECT_EQ(sOther, 4);
    // The function refers to the local handler table, so it is removed before that table goes out
    // of scope and the dialog is closed.
    m_pDlg->m_OnCommand = {};
}

TEST(HandlerEntry, ItMatchesTheChangeNotificationOfItsKind)
{
    // BN_CLICKED is 0, so the picture and static rows with code 0 show that the kind has to fit as
    // well as the code. A value edit answers to EN_CHANGE but not to the EN_UPDATE that precedes
    // it.
    struct
    {
        int nKind;
        WORD wCode;
        bool bMatch;
    } cases[] = {
        {cCtrl::kTypeButton, BN_CLICKED, true},      {cCtrl::kTypeCheck, BN_CLICKED, true},
        {cCtrl::kTypeValueEdit, EN_CHANGE, true},    {cCtrl::kTypeValueEdit, EN_UPDATE, false},
        {cCtrl::kTypeTextEdit, EN_CHANGE, true},     {cCtrl::kTypeCombo, CBN_SELCHANGE, true},
        {cCtrl::kTypeCombo, CBN_DROPDOWN, false},    {cCtrl::kTypeList, LBN_SELCHANGE, true},
        {cCtrl::kTypeList, LBN_DBLCLK, false},       {cCtrl::kTypePicture, 0, false},
        {cCtrl::kTypeRadio, BN_CLICKED, false},      {cCtrl::kTypeStatic, 0, false},
        {cCtrl::kTypeButton, kDoubleClicked, false},
    };
    for (const auto& c : cases)
    {
        cHandlerEntry<PageHelpers> entry;
        entry.Set(c.nKind, 1234, &PageHelpers::OnVarChanged);
        EXPECT_EQ(entry.Matches(CommandOf(1234, c.wCode)), c.bMatch) << c.nKind << " " << c.wCode;
        // Another id never matches, even with the code that fits the kind.
        EXPECT_FALSE(entry.Matches(CommandOf(1235, c.wCode)));
    }
}

TEST(PageNumbers, WrapFormatAndPad)
{
    struct
    {
        // Both ends belong to the range: 5 + 1 wraps to 1 and 1 - 1 to 5. A range of a single
        // value stays on it.
        int nValue, nDelta, nMin, nMax, nResult;
    } wraps[] = {{5, 1, 1, 5, 1}, {1, -1, 1, 5, 5}, {3, 1, 1, 5, 4}, {3, -1, 1, 5, 2}, {1, 0, 1, 1, 1}};
    for (const auto& w : wraps)
        EXPECT_EQ(AddWrap(w.nValue, w.nDelta, w.nMin, w.nMax), w.nResult) << w.nValue << w.nDelta;

    struct
    {
        // The width counts digits only and the sign comes on top: -5 at width 3 gives "-005", and
        // blanks go between sign and digits, as in "+  42". -32768 is the edge case, since its
        // magnitude does not fit in a short. A null text means that only the length is checked,
        // for a width far too large.
        short sValue;
        int nWidth, bZero, bPlus;
        const char* pszText;
    } numbers[] = {
        {7, 3, 1, 0, "007"},         {-5, 3, 1, 0, "-005"},     {42, 4, 0, 1, "+  42"},
        {42, 1, 0, 0, "42"},         {0, 3, 0, 0, "  0"},       {0, 3, 1, 1, "+000"},
        {-32768, 3, 1, 0, "-32768"}, {32767, 0, 0, 0, "32767"}, {-7, 3, 0, 0, "-  7"},
        {12, 9999, 0, 0, nullptr},
    };
    for (const auto& n : numbers)
    {
        std::string str = "old";
        FormatNumber(str, n.sValue, n.nWidth, n.bZero, n.bPlus);
        if (n.pszText)
            EXPECT_EQ(str, n.pszText) << n.sValue;
        else
            EXPECT_LE(str.size(), 64u);
    }
    std::string str;
    NumToStr16(str, 7, 3);
    EXPECT_EQ(str, "007");
    NumToStr16(str, -5, 3);
    EXPECT_EQ(str, "-005");
    NumToStr(str, 123456, 3);
    // The width is a minimum: six digits at width 3 are not cut.
    EXPECT_EQ(str, "123456");
    NumToStr(str, -12, 4);
    EXPECT_EQ(str, "-0012");
}

TEST(PaletteNames, OneLinePerEntryFromEntryOne)
{
    cVector<std::string> lines{"stale"};
    cVector<cEdBlock> blocks(1);
    MakeNameList(lines, blocks);
    EXPECT_TRUE(lines.empty()) << "entry 0 only";
    MakeNameList(lines, cVector<cEdBlock>());
    EXPECT_TRUE(lines.empty());
    blocks.resize(3);
    blocks[1].m_strName = "土";
    blocks[2].m_strName = "";
    MakeNameList(lines, blocks);
    EXPECT_EQ(std::vector<std::string>(lines), (std::vector<std::string>{"001 土", "002 "}));
    // Numbers past 999 simply grow to four digits. The line at index 999 belongs to entry 1000,
    // because entry 0 has none.
    cVector<cEdItem> items(1001);
    items[1000].m_strName = "last";
    MakeNameList(lines, items);
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines[999], "1000 last");
}

// Plays the page for StepBlockEntry and notes each call, so that the order can be checked. Setup
// alone does real work: it copies the entry into the working copy, as the next step stores that
// copy back.
class BlockStep : public OwnerDialog, public cBlockStepPage
{
protected:
    void CtrlsToData() override { m_vCalls.push_back("c2d"); }
    cEdBlock& WorkingCopy() override { return m_Work; }
    cVector<cEdBlock>& PaletteCopy() override { return m_vPalette; }
    void Setup(cEdBlock* pEntry) override
    {
        m_vCalls.push_back("setup " + pEntry->m_strName);
        m_Work = *pEntry;
    }
    void DataToCtrls() override { m_vCalls.push_back("d2c"); }
    void Repaint() override { m_vCalls.push_back("paint"); }

    cEdBlock m_Work;
    cVector<cEdBlock> m_vPalette;
    std::vector<std::string> m_vCalls;
};

TEST_F(BlockStep, TheStepStoresTheEntryAndWrapsBetweenOneAndTheLast)
{
    Open();
    m_vPalette.resize(4);
    for (int i = 0; i < 4; ++i)
        m_vPalette[static_cast<size_t>(i)].m_strName = "b" + std::to_string(i);
    int nIndex = 3;
    cEdBlock* pEntry = &m_vPalette[3];
    m_Work = *pEntry;
    m_Work.m_strName = "edited";
    cCtrl& label = m_pDlg->m_vStatic.At(0).m_Ctrl;
    // From 3, the last entry, the step wraps to 1, passing over the default entry 0. The controls
    // are read first, so that the working copy is complete when it is stored in entry 3; only then
    // is it overwritten with entry 1.
    EXPECT_TRUE(StepBlockEntry(pEntry, nIndex, 1, *this, &label));
    EXPECT_EQ(nIndex, 1);
    EXPECT_EQ(pEntry, &m_vPalette[1]);
    EXPECT_EQ(m_vPalette[3].m_strName, "edited");
    EXPECT_EQ(m_vCalls, (std::vector<std::string>{"c2d", "setup b1", "d2c", "paint"}));
    EXPECT_EQ(TextOf(IDC_CTRL_LABEL), "No.1");
    EXPECT_TRUE(StepBlockEntry(pEntry, nIndex, -1, *this, nullptr));
    EXPECT_EQ(nIndex, 3);
    // Stepping back stored the working copy in entry 1. It held that entry's own data from Setup,
    // so the name is unchanged.
    EXPECT_EQ(m_vPalette[1].m_strName, "b1");
    EXPECT_EQ(TextOf(IDC_CTRL_LABEL), "No.1") << "no label given";

    // Only the default entry: nowhere to go, nothing touched.
    m_vPalette.resize(1);
    m_vCalls.clear();
    nIndex = 0;
    // Entry 3, where the pointer stood, went with the resize, so it is set again before the call.
    pEntry = &m_vPalette[0];
    EXPECT_FALSE(StepBlockEntry(pEntry, nIndex, 1, *this, &label));
    EXPECT_EQ(nIndex, 0);
    EXPECT_TRUE(m_vCalls.empty());
}

TEST_F(PageHelpers, TheNameComboKeepsItsValueWhenItsListIsRemade)
{
    Open();
    cVector<cEdBlock> blocks(12);
    for (int i = 0; i < 12; ++i)
        blocks[static_cast<size_t>(i)].m_strName = "b" + std::to_string(i);
    cVector<std::string> lines;
    // The value is set before the list is remade. Refilling a combo box loses its selection, so
    // the helper has to put the value back afterwards.
    m_pDlg->m_vComboShort.At(0).m_Ctrl.SetData(3);
    SetComboNameList(m_pDlg->m_vComboShort, IDC_CTRL_COMBO_SHORT, lines, blocks);
    EXPECT_EQ(lines.size(), 11u);
    EXPECT_EQ(SendMessageA(Item(IDC_CTRL_COMBO_SHORT), CB_GETCOUNT, 0, 0), 11);
    EXPECT_EQ(m_pDlg->m_vComboShort.At(0).m_Ctrl.GetData(), 3);
    char buf[64] = "";
    SendMessageA(Item(IDC_CTRL_COMBO_SHORT), CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buf));
    EXPECT_STREQ(buf, "003 b3");
}

} // namespace
