// The editable list's lines and selection on the test owner dialog: numbering, hidden leading
// records and the extra line, the first selection, a bound vector that shrank under the caret, the
// selection read back from the list box and restored after an update, and the line under a right
// click.
#include "support/list_owner.h"

#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

using namespace ctrltest;

namespace
{

typedef cCtrlEntry<cListCtrl<cListRec>> cRecListEntry;

class ListSelect : public ListOwner
{
protected:
    // Opens the list of the case: id 1160 is a multi-selection box in the list dialog and a
    // single-selection one in the states dialog.
    void OpenList(cRecListEntry& entry, int bMulti)
    {
        m_nTemplateId = bMulti ? IDD_LIST_OWNER : IDD_LIST_STATES;
        Use(entry);
        Open();
        m_hList = Item(1160);
    }
    void Close()
    {
        delete m_pDlg;
        m_pDlg = nullptr;
        PumpMessages();
        m_vInits.clear();
        m_vRoutes.clear();
    }

    HWND m_hList = nullptr;
};

TEST_F(ListSelect, LinesAreNumberedFromTheFirstShownRecordAndEndWithTheExtraLine)
{
    struct
    {
        const char* pszName;
        int nRecords;
        int nOffset;
        int bNumbering;
        int bExtra;
        std::vector<std::string> lines;
    } cases[] = {
        {"offset 1", 3, 1, 1, 1, {"1 r1", "2 r2", kDashes}},
        {"no number", 2, 0, 0, 0, {"r0", "r1"}},
        {"nine shown", 10, 1, 1, 0, {"1 r1", "2 r2", "3 r3", "4 r4", "5 r5", "6 r6", "7 r7", "8 r8", "9 r9"}},
        {"ten shown",
         10,
         0,
         1,
         1,
         {"01 r0", "02 r1", "03 r2", "04 r3", "05 r4", "06 r5", "07 r6", "08 r7", "09 r8", "10 r9", kDashes}},
        {"offset past the records", 2, 3, 1, 1, {kDashes}},
        {"offset at the records", 1, 1, 1, 0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        cRecListEntry entry;
        cVector<cListRec> bound = Recs(c.nRecords), work;
        cListRec detail;
        entry.m_Bind.Set(1160, &bound, &work, &detail, 1, RecLine, c.bNumbering, 0, 999, c.nOffset, c.bExtra,
                         0);
        OpenList(entry, 1);
        cLogCapture log;
        EXPECT_EQ(LinesOf(m_hList), c.lines);
        EXPECT_EQ(entry.m_Ctrl.GetCount(), static_cast<int>(c.lines.size()));
        EXPECT_EQ(NamesOf(work), NamesOf(bound)) << "the work vector is a copy";
        EXPECT_EQ(cLogCapture::CloseRequests(), 0);
        Close();
    }

    // A box that asks for sorting shows the records in vector order.
    cRecListEntry entry;
    cVector<cListRec> work{cListRec("b", 0), cListRec("a", 1)};
    entry.m_Bind.Set(1157, nullptr, &work, nullptr, 1, RecLine, 0, 0, 9, 0, 0, 0);
    m_nTemplateId = IDD_LIST_OWNER;
    Use(entry);
    Open();
    EXPECT_EQ(LinesOf(Item(1157)), (std::vector<std::string>{"b", "a"}));
    EXPECT_FALSE(GetWindowLongA(Item(1157), GWL_STYLE) & LBS_SORT);
}

TEST_F(ListSelect, TheFirstLineIsCurrentOnceAttachedUnlessEmptySelectionIsAllowed)
{
    struct
    {
        const char* pszName;
        int bMulti;
        int nRecords;
        int nOffset;
        int bExtra;
        int nMin;
        int nCurSel;
        int nCurIndex;
        const char* pszDetail; // "-": default
        std::vector<int> selected;
    } cases[] = {
        {"single", 0, 3, 0, 0, 1, 0, 0, "r0", {0}},
        {"single, offset 1, extra", 0, 3, 1, 1, 1, 0, 1, "r1", {0}},
        {"multi, offset 1, extra", 1, 3, 1, 1, 1, 0, 1, "r1", {0}},
        {"multi, only the extra line", 1, 0, 0, 1, 1, 0, -1, "-", {0}},
        {"multi, offset 1, one record", 1, 1, 1, 1, 1, 0, -1, "-", {0}},
        {"multi, minimum 0, no extra line, empty", 1, 0, 0, 0, 0, -1, -1, "-", {}},
        {"single, minimum 0, no extra line, empty", 0, 0, 0, 0, 0, -1, -1, "-", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        cRecListEntry entry;
        cVector<cListRec> bound = Recs(c.nRecords), work;
        cListRec detail;
        entry.m_Bind.Set(1160, &bound, &work, &detail, c.bMulti, RecLine, 0, c.nMin, 99, c.nOffset, c.bExtra,
                         0);
        OpenList(entry, c.bMulti);
        cLogCapture log;
        cListCtrl<cListRec>& list = entry.m_Ctrl;
        EXPECT_EQ(list.GetCurSel(), c.nCurSel);
        EXPECT_EQ(list.GetCurIndex(), c.nCurIndex);
        EXPECT_EQ(detail.m_strName.empty() ? "-" : detail.m_strName, c.pszDetail);
        EXPECT_EQ(SelectedOf(m_hList), c.selected);
        EXPECT_EQ(list.m_bAllowNoSel, c.nMin <= 0 && !c.bExtra ? 1 : 0);
        EXPECT_EQ(cLogCapture::CloseRequests(), 0);
        Close();
    }
}

TEST_F(ListSelect, AShowAfterTheBoundVectorShrankMovesTheCaretToLineNMinusOne)
{
    struct
    {
        const char* pszName;
        int bMulti;
        int nOffset;
        int bExtra;
        int nCurIndex; // after the bound vector went from 6 records to 3
        const char* pszDetail;
    } cases[] = {
        {"single", 0, 0, 0, 2, "r2"},
        {"single, extra", 0, 0, 1, 2, "r2"},
        {"multi, extra", 1, 0, 1, 2, "r2"},
        // Line n - 1 is the extra line: no record is current and the detail record stays.
        {"multi, offset 1, extra", 1, 1, 1, -1, "r5"},
        {"single, offset 1, extra", 0, 1, 1, -1, "r5"},
        // Line n - 1 is past the lines: the restore falls back to the first line.
        {"multi, offset 1", 1, 1, 0, 1, "r5"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        cRecListEntry entry;
        cVector<cListRec> bound = Recs(6), work;
        cListRec detail;
        entry.m_Bind.Set(1160, &bound, &work, &detail, c.bMulti, RecLine, 1, 1, 99, c.nOffset, c.bExtra, 0);
        OpenList(entry, c.bMulti);
        cListCtrl<cListRec>& list = entry.m_Ctrl;
        ClickLine(m_hList, 5 - c.nOffset);
        ASSERT_EQ(list.GetCurIndex(), 5);
        ASSERT_EQ(detail.m_strName, "r5");

        cLogCapture log;
        bound.resize(3);
        m_pDlg->Refresh(0);
        m_pDlg->RestoreListSel();
        EXPECT_EQ(list.GetCurIndex(), c.nCurIndex);
        EXPECT_EQ(detail.m_strName, c.pszDetail);
        EXPECT_EQ(NamesOf(work), (std::vector<std::string>{"r0", "r1", "r2"}));
        // Whatever the list box still shows, the operations reach no record that is gone.
        list.StoreDetail();
        list.CopyItems();
        list.ClearItems();
        list.LoadDetail();
        EXPECT_EQ(work.size(), 3u);
        EXPECT_EQ(cLogCapture::CloseRequests(), 0);
        EXPECT_TRUE(cLogCapture::ReportLines().empty());
        Close();
    }
}

TEST_F(ListSelect, TheSelectionIsReadBackFromTheListBoxAndLoadsTheDetailRecord)
{
    for (int bMulti : {0, 1})
    {
        SCOPED_TRACE(bMulti ? "multi" : "single");
        cRecListEntry entry;
        cVector<cListRec> bound = Recs(4), work;
        cListRec detail;
        entry.m_Bind.Set(1160, &bound, &work, &detail, bMulti, RecLine, 0, 1, 99, 0, 1, 0);
        OpenList(entry, bMulti);
        cListCtrl<cListRec>& list = entry.m_Ctrl;

        ClickLine(m_hList, 2);
        EXPECT_EQ(list.m_nCaret, 2);
        EXPECT_EQ(list.GetCurIndex(), 2);
        EXPECT_EQ(detail.m_strName, "r2");

        // The extra line: the default record, and no record is current.
        ClickLine(m_hList, 4);
        EXPECT_EQ(list.GetCurIndex(), -1);
        EXPECT_EQ(detail, cListRec());
        EXPECT_EQ(list.SaveSel(), 0);

        // A changed detail record goes back into its record; on the extra line it goes nowhere.
        detail.m_strName = "x";
        EXPECT_EQ(list.StoreDetail(), 0);
        ClickLine(m_hList, 1);
        detail.m_strName = "changed";
        EXPECT_EQ(list.StoreDetail(), 1);
        EXPECT_EQ(LinesOf(m_hList)[1], "changed");
        EXPECT_EQ(work[1].m_strName, "changed");
        EXPECT_EQ(bound[1].m_strName, "r1") << "the bound vector changes on apply";
        m_pDlg->CtrlsToData();
        EXPECT_EQ(bound[1].m_strName, "changed");

        if (bMulti)
        {
            // Ctrl+click adds a line; taking the caret's line out moves the caret to the first
            // selected line.
            ClickLine(m_hList, 3, true);
            EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{1, 3}));
            EXPECT_EQ(list.m_nCaret, 3);
            EXPECT_EQ(detail.m_strName, "r3");
            ClickLine(m_hList, 3, true);
            EXPECT_EQ(list.m_nCaret, 1);
            EXPECT_EQ(list.GetCaretIndex(), 1);
            EXPECT_EQ(list.GetAnchorIndex(), 1);
            EXPECT_EQ(detail.m_strName, "changed");
            // Shift+click selects the range from the anchor.
            ClickLine(m_hList, 3, false, true);
            EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{1, 2, 3}));
            EXPECT_EQ(list.m_vSel, (cVector<int>{0, 1, 1, 1, 0}));
        }
        Close();
    }
}

TEST_F(ListSelect, RestoringBringsBackALostSelectionOrFallsBackToTheFirstLine)
{
    cRecListEntry entry;
    cVector<cListRec> work = Recs(4);
    entry.m_Bind.Set(1160, nullptr, &work, nullptr, 1, RecLine, 0, 1, 99, 0, 1, 0);
    OpenList(entry, 1);
    cListCtrl<cListRec>& list = entry.m_Ctrl;
    ClickLine(m_hList, 1);
    ClickLine(m_hList, 2, true);
    list.RestoreSel();
    ASSERT_EQ(SelectedOf(m_hList), (std::vector<int>{1, 2}));

    // An update wiped the flags: the previous ones come back while the line count is the same.
    list.m_vSel.assign(5, 0);
    list.Refill();
    EXPECT_TRUE(SelectedOf(m_hList).empty());
    list.RestoreSel();
    EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.m_nCaret, 2);

    // With another count, line 0.
    work.push_back(cListRec("r4", 4));
    list.m_vSel.assign(6, 0);
    list.Refill();
    list.RestoreSel();
    EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{0}));
    EXPECT_EQ(list.m_nCaret, 0);
    EXPECT_EQ(list.m_nAnchor, 0);

    // Flags beyond the lines are dropped; with none left set, line 0.
    work.resize(2);
    list.m_vSel.assign(6, 0);
    list.m_vSel[5] = 1;
    list.Refill();
    list.RestoreSel();
    EXPECT_EQ(list.m_vSel, (cVector<int>{1, 0, 0}));
    EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{0}));
    Close();

    // Single selection: no caret takes the previous one, else line 0; a caret past the lines line 0.
    cRecListEntry single;
    cVector<cListRec> work2 = Recs(4);
    single.m_Bind.Set(1160, nullptr, &work2, nullptr, 0, RecLine, 0, 1, 99, 0, 0, 0);
    OpenList(single, 0);
    cListCtrl<cListRec>& one = single.m_Ctrl;
    ClickLine(m_hList, 3);
    one.RestoreSel();
    one.m_nCaret = -1;
    one.RestoreSel();
    EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{3}));
    one.m_nCaret = one.m_nPrevCaret = -1;
    one.RestoreSel();
    EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{0}));
    one.m_nCaret = 9;
    one.RestoreSel();
    EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{0}));
}

TEST_F(ListSelect, ARightClickMakesTheLineUnderItCurrent)
{
    for (int bMulti : {0, 1})
    {
        SCOPED_TRACE(bMulti ? "multi" : "single");
        cRecListEntry entry;
        cVector<cListRec> work = Recs(3);
        cListRec detail;
        entry.m_Bind.Set(1160, nullptr, &work, &detail, bMulti, RecLine, 0, 1, 99, 0, 1, 0);
        OpenList(entry, bMulti);
        cListCtrl<cListRec>& list = entry.m_Ctrl;
        SetFocus(Item(IDC_LIST_OTHER));

        struct
        {
            int y; // from the top of the list box's window
            int nResult;
            int nCaret;
        } points[] = {
            {2 + 12 + 5, 1, 1}, // on line 1
            {2 + 24, 1, 2},     // between lines 1 and 2: the lower one
            {1, 1, 0},          // the top border counts as line 0
            {2 + 48 + 1, 0, 0}, // below the extra line
        };
        for (const auto& p : points)
        {
            SCOPED_TRACE(p.y);
            EXPECT_EQ(list.OnContextMenu(ScreenPoint(m_hList, 10, p.y)), p.nResult);
            EXPECT_EQ(list.m_nCaret, p.nCaret);
        }
        EXPECT_EQ(GetFocus(), m_hList);
        EXPECT_EQ(detail.m_strName, "r0");
        EXPECT_EQ(list.OnContextMenu(ScreenPoint(m_hList, -5, 10)), 0) << "outside the box";

        if (bMulti)
        {
            // On a selected line the whole selection stays; on another it becomes the only one.
            ClickLine(m_hList, 0);
            ClickLine(m_hList, 2, true);
            EXPECT_EQ(list.OnContextMenu(ScreenPoint(m_hList, 10, 2 + 5)), 1);
            EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{0, 2}));
            EXPECT_EQ(list.m_nCaret, 0);
            EXPECT_EQ(list.OnContextMenu(ScreenPoint(m_hList, 10, 2 + 12 + 5)), 1);
            EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{1}));
            EXPECT_EQ(list.m_vSel, (cVector<int>{0, 1, 0, 0}));
            EXPECT_EQ(detail.m_strName, "r1");
        }
        else
            EXPECT_EQ(SelectedOf(m_hList), (std::vector<int>{0}));
        Close();
    }
}

TEST_F(ListSelect, AListObjectThatGoesBeforeItsBoxGivesTheBoxBack)
{
    auto* pEntry = new cRecListEntry;
    cVector<cListRec> work = Recs(2);
    pEntry->m_Bind.Set(1160, nullptr, &work, nullptr, 1, RecLine, 0, 1, 99, 0, 1, 0);
    OpenList(*pEntry, 1);
    m_vInits.clear();
    m_vRoutes.clear();
    m_pDlg->m_vCtrls.clear();
    EXPECT_NE(GetPropA(m_hList, "CTRL_LIST_CLASS"), nullptr);
    delete pEntry;
    EXPECT_EQ(GetPropA(m_hList, "CTRL_LIST_CLASS"), nullptr);
    // The box still works and scrolls without its list object.
    SendMessageA(m_hList, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageA(m_hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ(SendMessageA(m_hList, LB_GETCOUNT, 0, 0), 4);
}

} // namespace
