// A run of palette entries moved, copied and deleted: the orders of the examples, the ends of the
// list, runs and targets that name no entry, and what the dialog's OK does around the operation
// (the selection, the inheritance by index, the clipboard, the changed marks).
#include "editor/shell/data_move.h"
#include "editor/shell/stage_doc.h"
#include "project/common_palette.h"
#include "project/stage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Entries 0 ... n - 1 whose graphic number is their index.
cVector<cEdBlock> Numbered(int n)
{
    cVector<cEdBlock> list;
    list.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        list[static_cast<size_t>(i)].m_sGraphic = static_cast<short>(i);
    return list;
}

// The comma goes before each entry but the first, so an empty list gives an empty string.
std::string Order(const cVector<cEdBlock>& list)
{
    std::string s;
    for (const cEdBlock& b : list)
        s += (s.empty() ? "" : ",") + std::to_string(b.m_sGraphic);
    return s;
}

TEST(DataMove, OperationsAsATable)
{
    struct cCase
    {
        const char* m_pszName;
        // The run includes both m_nFirst and m_nLast. The target is an index in the list as it was
        // before the operation, and the run goes in before the entry there; a target equal to the
        // count appends it.
        int m_nCount, m_nOperation, m_nFirst, m_nLast, m_nTarget;
        const char* m_pszOrder;
    };
    // In "move on" the run 5 to 7 goes before old entry 10: 8 and 9 close up to indexes 5 and 6,
    // and the run starts at 10 - 3 = 7. A target from the run's first index to one past its last
    // leaves the order alone. A last index past the end is cut for a delete, so 4 to 9 of six
    // entries removes 4 and 5, but a move with such a run does nothing.
    const cCase cases[] = {
        {"move back", 12, DATAMOVE_MOVE, 5, 7, 2, "0,1,5,6,7,2,3,4,8,9,10,11"},
        {"move on", 12, DATAMOVE_MOVE, 5, 7, 10, "0,1,2,3,4,8,9,5,6,7,10,11"},
        {"move to the end", 12, DATAMOVE_MOVE, 5, 7, 12, "0,1,2,3,4,8,9,10,11,5,6,7"},
        {"move to 1", 12, DATAMOVE_MOVE, 11, 11, 1, "0,11,1,2,3,4,5,6,7,8,9,10"},
        {"move onto itself", 12, DATAMOVE_MOVE, 5, 7, 5, "0,1,2,3,4,5,6,7,8,9,10,11"},
        {"move after itself", 12, DATAMOVE_MOVE, 5, 7, 8, "0,1,2,3,4,5,6,7,8,9,10,11"},
        {"copy inside", 6, DATAMOVE_COPY, 1, 2, 4, "0,1,2,3,1,2,4,5"},
        {"copy appends at count", 6, DATAMOVE_COPY, 4, 5, 6, "0,1,2,3,4,5,4,5"},
        {"delete", 6, DATAMOVE_DELETE, 2, 3, 1, "0,1,4,5"},
        {"delete stops at the end", 6, DATAMOVE_DELETE, 4, 9, 1, "0,1,2,3"},
        {"first above last", 6, DATAMOVE_DELETE, 4, 3, 1, "0,1,2,3,4,5"},
        {"only entry 0", 1, DATAMOVE_DELETE, 1, 0, 1, "0"},
        {"only entry 0, held at 1", 1, DATAMOVE_COPY, 1, 1, 1, "0"},
        // Runs and targets that name no entry do nothing rather than reach the checked list.
        {"entry 0 is never moved", 6, DATAMOVE_MOVE, 0, 1, 4, "0,1,2,3,4,5"},
        {"run past the end", 6, DATAMOVE_MOVE, 4, 7, 1, "0,1,2,3,4,5"},
        {"first past the end", 6, DATAMOVE_DELETE, 6, 7, 1, "0,1,2,3,4,5"},
        {"target past the end", 6, DATAMOVE_MOVE, 1, 1, 9, "0,1,2,3,4,5"},
        {"target 0", 6, DATAMOVE_COPY, 1, 1, 0, "0,1,2,3,4,5"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        // A fresh list for each row, so no case depends on the one before it.
        cVector<cEdBlock> list = Numbered(c.m_nCount);
        MoveRun(list, c.m_nOperation, c.m_nFirst, c.m_nLast, c.m_nTarget);
        EXPECT_EQ(c.m_pszOrder, Order(list));
    }
}

// The common palette is a global that outlives the test, so its blocks are saved before they are
// replaced and put back in TearDown. Both palettes start with the same ten entries, and a change
// to the wrong one shows in its order.
class cDataMoveApplyTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_StageDoc.Reset();
        g_Stage.Reset();
        ASSERT_EQ(1, g_Stage.SetSize(4, 4, 0, 0));
        g_Stage.m_vBlockPalette = Numbered(10);
        m_SavedCommon = g_CommonPalette.m_vBlock;
        g_CommonPalette.m_vBlock = Numbered(10);
        g_StageDoc.m_bStageChanged = 0;
        g_StageDoc.m_bCommonChanged = 0;
    }
    void TearDown() override
    {
        g_CommonPalette.m_vBlock = m_SavedCommon;
        g_Stage.Reset();
        g_StageDoc.Reset();
    }
    cVector<cEdBlock> m_SavedCommon;
};

TEST_F(cDataMoveApplyTest, DeletingUnderTheSelectionMovesItToTheLastEntry)
{
    g_StageDoc.m_nSelEntry = 8;
    // Set so that the check below can see the operation drop the clipboard.
    g_StageDoc.m_bClipValid = 1;
    // The second argument picks the palette: 1 is the stage's, 0 the common one, and only the
    // changed mark of that palette is set. Seven entries remain, so selection 8 is past the end
    // and is held at 6.
    ApplyDataMove(0, 1, DATAMOVE_DELETE, 5, 7, 1);
    EXPECT_EQ("0,1,2,3,4,8,9", Order(g_Stage.m_vBlockPalette));
    EXPECT_EQ(6, g_StageDoc.m_nSelEntry);
    EXPECT_EQ(0, g_StageDoc.m_bClipValid);
    EXPECT_EQ(1, g_StageDoc.m_bStageChanged);
    EXPECT_EQ(0, g_StageDoc.m_bCommonChanged);
    EXPECT_EQ("0,1,2,3,4,5,6,7,8,9", Order(g_CommonPalette.m_vBlock));

    // A selection inside the new end stays and names another entry; a pick's -1 is unsigned-large.
    g_StageDoc.m_nSelEntry = 2;
    ApplyDataMove(0, 0, DATAMOVE_MOVE, 1, 1, 5);
    EXPECT_EQ(2, g_StageDoc.m_nSelEntry);
    EXPECT_EQ(1, g_StageDoc.m_bCommonChanged);
    g_StageDoc.m_nSelEntry = -1;
    // Nine entries remain after this delete, so the last index is 8.
    ApplyDataMove(0, 0, DATAMOVE_DELETE, 9, 9, 1);
    EXPECT_EQ(8, g_StageDoc.m_nSelEntry);
}

// Inheritance goes by position: the placed block keeps index 6 although the entry it pointed to
// has moved to index 3, and its values are taken again from whatever entry is at 6 after the move.
TEST_F(cDataMoveApplyTest, APlacedEntryInheritsFromTheEntryNowAtItsIndex)
{
    for (size_t i = 0; i < g_Stage.m_vBlockPalette.size(); ++i)
    {
        cEdBlock& b = g_Stage.m_vBlockPalette[i];
        // The palette entries inherit nothing themselves, and each has its own frame number, so
        // the frame of the placed block tells which entry it came from.
        b.m_bbInherit.assign(cEdBlock::kGroupCount, 0);
        b.m_sFrame = static_cast<short>(100 + i);
    }
    cEdBlock& placed = g_Stage.m_vBlock[static_cast<size_t>(g_Stage.CellIndex(1, 1))];
    placed.m_sGraphic = 6;
    placed.m_cInheritSrc = INHERIT_STAGE;
    placed.m_sInheritIndex = 6;
    // All groups are switched on, so the frame is among the inherited values.
    placed.m_bbInherit.assign(cEdBlock::kGroupCount, 1);
    ApplyDataMove(0, 1, DATAMOVE_MOVE, 5, 7, 2);
    // Index 6 holds the old entry 3 now (0, 1, 5, 6, 7, 2, 3, ...).
    EXPECT_EQ(6, placed.m_sInheritIndex);
    EXPECT_EQ(103, placed.m_sFrame);
}

} // namespace
