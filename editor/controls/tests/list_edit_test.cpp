// The editable list's operations at and near their limits: what each does to the records, the
// detail record and the caret, when it refuses with a beep, and the last-operation code it leaves.
#include "support/list_owner.h"

#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

using namespace ctrltest;

namespace
{

typedef cCtrlEntry<cListCtrl<cListRec>> cRecListEntry;

// These values only choose the call in RunOp. They are not the codes that the list leaves in
// m_nLastOp: kCopy is 0 here, while a copy leaves 1.
enum eOp
{
    kCopy,
    kPaste,
    kCut,
    kAppend,
    kInsert,
    kDelete,
    kClear,
    kSetCount
};

// The rows of the table are filled by position, so a field added or moved here shifts the meaning
// of the values in them.
struct cEditCase
{
    const char* pszName;
    int bMulti;
    int nOffset;
    // Both limits count shown records. Three records with offset 1 are two shown ones: an append
    // passes with a maximum of 3 and is refused with a maximum of 2.
    int nMin;
    int nMax;
    int nRecords;
    std::vector<int> clicks; // the first a plain click, the others with Ctrl
    int nClip;               // records "c0", "c1" ... in the clipboard before
    eOp op;
    // Used by kSetCount alone, and it also counts shown records: 4 with offset 1 leaves five
    // records.
    int nArg;
    int nResult;
    int nBeeps;
    // A refused append, insert or delete still leaves its own code. A cut that succeeds leaves 0,
    // but one refused at the minimum leaves 6, the code of a delete.
    int nLastOp;
    std::vector<std::string> records; // "-" for a default record
    const char* pszDetail;
    // This is a line, not a record index. Deleting the last of three records moves it from 2 to 1,
    // and cutting the count below it sets it back to 0.
    int nCaret;
    // Left empty, it means an unchanged clipboard, except after copy and cut, where it means an
    // empty one.
    std::vector<std::string> clip;
};

class ListEdit : public ListOwner
{
};

int RunOp(cListCtrl<cListRec>& list, eOp op, int nArg)
{
    switch (op)
    {
        case kCopy:
            return list.CopyItems();
        case kPaste:
            return list.PasteItems();
        case kCut:
            return list.CutItems();
        case kAppend:
            return list.AppendItem();
        case kInsert:
            return list.InsertItem();
        case kDelete:
            // With -1 and 0 the list deletes what is selected, as its key command does, and not a
            // given line.
            return list.DeleteItems(-1, 0);
        case kClear:
            return list.ClearItems();
        case kSetCount:
            return list.SetCount(nArg);
    }
    // No row expects -1, so an operation without a branch above would fail its case.
    return -1;
}

TEST_F(ListEdit, EveryOperationAtAndNearItsLimits)
{
    const std::vector<std::string> r3{"r0", "r1", "r2"};
    // A multiple delete stops at the minimum: with all three lines selected and a minimum of 1,
    // "r0" and "r1" go and "r2" stays, and this counts as success. A paste is refused only when
    // the list is already full, so three records pasted into four with a maximum of 5 give seven.
    // On the extra line a single-selection copy beeps and keeps the clipboard, while a
    // multi-selection copy succeeds and empties it.
    const cEditCase cases[] = {
        {"append", 1, 0, 1, 5, 3, {1}, 0, kAppend, 0, 1, 0, 3, {"r0", "r1", "r2", "-"}, "-", 3, {}},
        {"append at the maximum", 1, 0, 1, 3, 3, {1}, 0, kAppend, 0, 0, 1, 3, r3, "r1", 1, {}},
        {"append below the maximum of shown records",
         1,
         1,
         1,
         3,
         3,
         {0},
         0,
         kAppend,
         0,
         1,
         0,
         3,
         {"r0", "r1", "r2", "-"},
         "-",
         2,
         {}},
        {"append, shown records at the maximum", 1, 1, 1, 2, 3, {0}, 0, kAppend, 0, 0, 1, 3, r3, "r1", 0, {}},
        {"insert", 0, 0, 1, 5, 3, {1}, 0, kInsert, 0, 1, 0, 4, {"r0", "-", "r1", "r2"}, "-", 1, {}},
        {"insert on the extra line",
         0,
         0,
         1,
         5,
         3,
         {3},
         0,
         kInsert,
         0,
         1,
         0,
         4,
         {"r0", "r1", "r2", "-"},
         "-",
         3,
         {}},
        {"insert, multi", 1, 0, 1, 5, 3, {1}, 0, kInsert, 0, 1, 0, 4, {"r0", "-", "r1", "r2"}, "-", 1, {}},
        {"insert at the maximum", 0, 0, 1, 3, 3, {1}, 0, kInsert, 0, 0, 1, 4, r3, "r1", 1, {}},
        {"delete", 0, 0, 1, 5, 3, {1}, 0, kDelete, 0, 1, 0, 6, {"r0", "r2"}, "r2", 1, {}},
        {"delete the last record", 0, 0, 1, 5, 3, {2}, 0, kDelete, 0, 1, 0, 6, {"r0", "r1"}, "r1", 1, {}},
        {"delete on the extra line", 0, 0, 1, 5, 3, {3}, 0, kDelete, 0, 1, 0, 6, r3, "-", 3, {}},
        {"delete at the minimum", 0, 0, 3, 5, 3, {1}, 0, kDelete, 0, 0, 1, 6, r3, "r1", 1, {}},
        {"delete the only record, minimum 0", 0, 0, 0, 5, 1, {0}, 0, kDelete, 0, 1, 0, 6, {}, "-", 0, {}},
        {"delete two, multi", 1, 0, 1, 5, 4, {0, 2}, 0, kDelete, 0, 1, 0, 6, {"r1", "r3"}, "r3", 1, {}},
        {"delete all three, multi, keeps the minimum",
         1,
         0,
         1,
         5,
         3,
         {0, 1, 2},
         0,
         kDelete,
         0,
         1,
         0,
         6,
         {"r2"},
         "r2",
         0,
         {}},
        {"delete the extra line only, multi", 1, 0, 1, 5, 3, {3}, 0, kDelete, 0, 0, 1, 6, r3, "-", 3, {}},
        {"delete at the minimum, multi", 1, 0, 3, 5, 3, {0}, 0, kDelete, 0, 0, 1, 6, r3, "r0", 0, {}},
        {"delete with offset 1 spares record 0",
         1,
         1,
         1,
         5,
         3,
         {0, 1},
         0,
         kDelete,
         0,
         1,
         0,
         6,
         {"r0", "r2"},
         "r2",
         0,
         {}},
        {"cut", 0, 0, 1, 5, 3, {1}, 0, kCut, 0, 1, 0, 0, {"r0", "r2"}, "r2", 1, {"r1"}},
        {"cut at the minimum copies and keeps",
         1,
         0,
         1,
         5,
         1,
         {0},
         0,
         kCut,
         0,
         0,
         1,
         6,
         {"r0"},
         "r0",
         0,
         {"r0"}},
        {"copy", 0, 0, 1, 5, 3, {2}, 0, kCopy, 0, 1, 0, 1, r3, "r2", 2, {"r2"}},
        {"copy on the extra line beeps", 0, 0, 1, 5, 3, {3}, 2, kCopy, 0, 0, 1, 1, r3, "-", 3, {"c0", "c1"}},
        {"copy, multi, extra line left out",
         1,
         0,
         1,
         5,
         3,
         {0, 2, 3},
         0,
         kCopy,
         0,
         1,
         0,
         1,
         r3,
         "-",
         3,
         {"r0", "r2"}},
        {"copy, multi, only the extra line", 1, 0, 1, 5, 3, {3}, 2, kCopy, 0, 1, 0, 1, r3, "-", 3, {}},
        {"paste three one short of the maximum",
         1,
         0,
         1,
         5,
         4,
         {1},
         3,
         kPaste,
         0,
         1,
         0,
         2,
         {"r0", "c0", "c1", "c2", "r1", "r2", "r3"},
         "c0",
         1,
         {"c0", "c1", "c2"}},
        {"paste at the maximum",
         1,
         0,
         1,
         4,
         4,
         {1},
         1,
         kPaste,
         0,
         0,
         1,
         2,
         {"r0", "r1", "r2", "r3"},
         "r1",
         1,
         {"c0"}},
        {"paste on the extra line",
         0,
         0,
         1,
         9,
         2,
         {2},
         2,
         kPaste,
         0,
         1,
         0,
         2,
         {"r0", "r1", "c0", "c1"},
         "c0",
         2,
         {"c0", "c1"}},
        {"paste an empty clipboard", 0, 0, 1, 9, 2, {1}, 0, kPaste, 0, 1, 0, 2, {"r0", "r1"}, "r1", 1, {}},
        {"clear", 0, 0, 1, 5, 3, {1}, 0, kClear, 0, 1, 0, 5, {"r0", "-", "r2"}, "-", 1, {}},
        {"clear on the extra line", 0, 0, 1, 5, 3, {3}, 0, kClear, 0, 1, 0, 5, r3, "-", 3, {}},
        {"clear, multi", 1, 0, 1, 5, 3, {0, 2}, 0, kClear, 0, 1, 0, 5, {"-", "r1", "-"}, "-", 2, {}},
        {"set count smaller",
         1,
         1,
         1,
         999,
         6,
         {1},
         0,
         kSetCount,
         3,
         1,
         0,
         0,
         {"r0", "r1", "r2", "r3"},
         "r2",
         1,
         {}},
        {"set count under the caret",
         1,
         1,
         1,
         999,
         6,
         {4},
         0,
         kSetCount,
         2,
         1,
         0,
         0,
         {"r0", "r1", "r2"},
         "r1",
         0,
         {}},
        {"set count larger",
         0,
         1,
         1,
         999,
         3,
         {0},
         0,
         kSetCount,
         4,
         1,
         0,
         0,
         {"r0", "r1", "r2", "-", "-"},
         "r1",
         0,
         {}},
        {"set count below the minimum", 0, 1, 1, 999, 3, {0}, 0, kSetCount, 0, 0, 1, 0, r3, "r1", 0, {}},
        {"set count above the maximum", 0, 1, 1, 999, 3, {0}, 0, kSetCount, 1000, 0, 1, 0, r3, "r1", 0, {}},
        {"set count to the maximum",
         0,
         0,
         1,
         7,
         3,
         {0},
         0,
         kSetCount,
         7,
         1,
         0,
         0,
         {"r0", "r1", "r2", "-", "-", "-", "-"},
         "r0",
         0,
         {}},
    };
    for (const cEditCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // The list works directly on these locals of the loop, so the page has to be deleted
        // before the pass ends.
        cRecListEntry entry;
        cVector<cListRec> work = Recs(c.nRecords);
        cListRec detail;
        entry.m_Bind.Set(1160, nullptr, &work, &detail, c.bMulti, RecLine, 0, c.nMin, c.nMax, c.nOffset, 1,
                         0);
        // The list box's selection mode belongs to its window, so the flag in the binding needs
        // the template that matches it.
        m_nTemplateId = c.bMulti ? IDD_LIST_OWNER : IDD_LIST_STATES;
        Use(entry);
        Open();
        cListCtrl<cListRec>& list = entry.m_Ctrl;
        const HWND hList = Item(1160);
        // The first click is a plain one and the later ones are made with Ctrl; the last one
        // leaves the caret on its line.
        for (size_t i = 0; i < c.clicks.size(); ++i)
            ClickLine(hList, c.clicks[i], i > 0);
        cVector<cListRec> clip;
        for (int i = 0; i < c.nClip; ++i)
            clip.push_back(cListRec(("c" + std::to_string(i)).c_str(), 100 + i));
        // The clipboard is filled directly, so no copy has run before the operation and its code
        // and beeps are not mixed with those of another.
        list.AssignRecords(clip);

        cLogCapture log;
        // Read right before the operation, so that beeps from the setup are not counted.
        const int nBeeps = PlatformTest_BeepCount();
        EXPECT_EQ(RunOp(list, c.op, c.nArg), c.nResult);
        EXPECT_EQ(PlatformTest_BeepCount() - nBeeps, c.nBeeps);
        EXPECT_EQ(list.m_nLastOp, c.nLastOp);
        EXPECT_EQ(NamesOf(work), c.records);
        // A default record has an empty name, which the table writes as "-".
        EXPECT_EQ(detail.m_strName.empty() ? "-" : detail.m_strName, c.pszDetail);
        EXPECT_EQ(list.m_nCaret, c.nCaret);
        // Copy and cut are compared with the row even when it is empty. Other operations with an
        // empty row must leave the clipboard as it was filled above.
        EXPECT_EQ(NamesOf(list.m_vClip),
                  c.clip.empty() && c.op != kCopy && c.op != kCut ? NamesOf(clip) : c.clip);
        // The lines always show the records.
        std::vector<std::string> lines = LinesOf(hList);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), kDashes);
        // The records before the offset are not shown and the extra line is added: two records
        // with offset 1 make two lines.
        EXPECT_EQ(static_cast<int>(lines.size()), c.nRecords == 0 && c.records.empty()
                                                      ? 1
                                                      : static_cast<int>(c.records.size()) - c.nOffset + 1);
        // A refusal is answered with a beep; it must not go as far as asking the program to close.
        EXPECT_EQ(cLogCapture::CloseRequests(), 0);

        // The page goes first, then the setup entries, because both still refer to this pass's
        // entry and records.
        delete m_pDlg;
        m_pDlg = nullptr;
        PumpMessages();
        m_vInits.clear();
        m_vRoutes.clear();
    }
}

} // namespace
