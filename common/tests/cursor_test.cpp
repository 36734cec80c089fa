// The menu cursor's stack of states: a fresh cursor, reset, and sub-menus opened and closed in each
// mode.
#include "common/cursor.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{

// A tuple lets one EXPECT_EQ compare all four members of a state.
auto Fields(const cCursorState& s)
{
    return std::make_tuple(s.m_nX, s.m_nY, s.m_nPixelX, s.m_nPixelY);
}

TEST(Cursor, StartsAndResetsToOneZeroedState)
{
    cCursor cursor;
    EXPECT_EQ(cursor.Stack().size(), 1u);
    EXPECT_EQ(cursor.Depth(), 0);
    EXPECT_EQ(Fields(cursor.Current()), std::make_tuple(0, 0, 0, 0));
    EXPECT_EQ(cursor.Previous(), nullptr);

    // Dirties the bottom state and two levels above it, so Reset has both depth and values to
    // clear.
    cursor.Current() = cCursorState{1, 2, 3, 4};
    cursor.Push(1);
    cursor.Push(0);
    cursor.Current() = cCursorState{9, 9, 9, 9};
    cursor.Reset();
    EXPECT_EQ(cursor.Stack().size(), 1u);
    EXPECT_EQ(Fields(cursor.Current()), std::make_tuple(0, 0, 0, 0));
    // Current refers into the stack's own storage, so writing through it changes the stack.
    EXPECT_EQ(&cursor.Current(), &cursor.Stack()[0]);
    EXPECT_EQ(cursor.Previous(), nullptr);
}

TEST(Cursor, SubMenusOpenAndCloseInEachMode)
{
    const cCursorState kParent{2, 5, 100, 200};
    const cCursorState kChild{7, 1, 40, 60};
    const auto kZero = std::make_tuple(0, 0, 0, 0);
    // Push mode 1 copies the parent, and 0 or 3 starts from zeros. Pop mode 0 clears the parent, 2
    // overwrites it with the child, and 1 or 3 leaves it as it was.
    struct cCase
    {
        const char* pszName;
        int nPushMode;
        int nPopMode;
        std::tuple<int, int, int, int> child;  // the sub-menu's state when it opens
        std::tuple<int, int, int, int> parent; // the parent's state when it closes
    } cases[] = {
        {"CopyThenBack", 1, 1, Fields(kParent), Fields(kParent)},
        {"CopyThenCleared", 1, 0, Fields(kParent), kZero},
        {"CopyThenTakeTheChildsPlace", 1, 2, Fields(kParent), Fields(kChild)},
        {"FreshThenBack", 0, 1, kZero, Fields(kParent)},
        {"FreshThenTakeTheChildsPlace", 0, 2, kZero, Fields(kChild)},
        {"OtherModesAreFreshAndKeep", 3, 3, kZero, Fields(kParent)},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        cCursor cursor;
        cursor.Current() = kParent;
        cursor.Push(c.nPushMode);
        EXPECT_EQ(cursor.Depth(), 1);
        EXPECT_EQ(Fields(cursor.Current()), c.child);
        ASSERT_NE(cursor.Previous(), nullptr);
        EXPECT_EQ(Fields(*cursor.Previous()), Fields(kParent)) << "the parent stays below";
        // The child gets values unlike both the parent and zero, so each pop mode leaves a
        // distinguishable result.
        cursor.Current() = kChild;
        cursor.Pop(c.nPopMode);
        EXPECT_EQ(cursor.Depth(), 0);
        EXPECT_EQ(Fields(cursor.Current()), c.parent);
        EXPECT_EQ(cursor.Previous(), nullptr);
    }
}

TEST(Cursor, DeepStacksKeepEveryLevelAndTheBottomIsNeverPopped)
{
    cCursor cursor;
    // Enough levels for the stack's storage to move: every level still finds its own state.
    for (int i = 1; i <= 40; ++i)
    {
        cursor.Push(1);
        cursor.Current().m_nY = i;
        // Push(1) copies m_nY as i - 1 and the line above changes the copy to i; the level below
        // must still hold i - 1.
        ASSERT_EQ(cursor.Previous()->m_nY, i - 1);
    }
    for (int i = 40; i >= 1; --i)
    {
        ASSERT_EQ(cursor.Current().m_nY, i);
        cursor.Pop(1);
    }
    EXPECT_EQ(cursor.Current().m_nY, 0);
    // A nonzero mark, since mode 0 would otherwise clear a state that is zero already and the
    // check would prove nothing.
    cursor.Current().m_nX = 3;
    for (int nMode : {0, 1, 2})
        cursor.Pop(nMode);
    EXPECT_EQ(cursor.Stack().size(), 1u);
    EXPECT_EQ(cursor.Current().m_nX, 3) << "a pop on one state is ignored, whatever the mode";
}

} // namespace
