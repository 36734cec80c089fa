// The game's runtime utilities, as tables of cases.
#include "game/records/clone_offsets.h"
#include "game/records/runtime_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{

// Operator numbers 0 to 5 are expected to work as ==, !=, >=, <=, > and <. 6 asks whether b
// divides a, 7 whether it does not, and any other number, such as 8 or ~0u, gives 0.
TEST(RuntimeUtilsTest, CompareByOperator)
{
    struct Case
    {
        int a, b;
        unsigned nOperator;
        int nExpected;
    };
    // A zero divisor counts as dividing: 7 and 0 give 1 under operator 6 and 0 under 7. INT_MIN
    // with -1 needs care because the quotient does not fit an int, which makes a plain %
    // undefined.
    const Case aCases[] = {
        {5, 5, 0, 1},   {5, 6, 0, 0},       {5, 6, 1, 1},        {5, 5, 1, 0},       {5, 5, 2, 1},
        {4, 5, 2, 0},   {4, 5, 3, 1},       {6, 5, 3, 0},        {5, 5, 4, 0},       {6, 5, 4, 1},
        {4, 5, 5, 1},   {5, 5, 5, 0},       {-6, 3, 6, 1},       {7, 0, 6, 1},       {7, 2, 6, 0},
        {-7, -7, 6, 1}, {7, 0, 7, 0},       {7, 2, 7, 1},        {-6, 3, 7, 0},      {5, 5, 8, 0},
        {5, 5, ~0u, 0}, {INT_MIN, 2, 6, 1}, {INT_MIN, -1, 7, 0}, {INT_MIN, 3, 7, 1},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(CompareByOperator(c.a, c.b, c.nOperator), c.nExpected)
            << c.a << " " << c.b << " " << c.nOperator;
}

TEST(RuntimeUtilsTest, PercentRound)
{
    struct Case
    {
        int nValue, nPercent, nExpected;
    };
    // Halves round away from zero: 3 at 50 % is 1.5 and gives 2, -3 gives -2. Results beyond int
    // stop at INT_MAX or INT_MIN, and 100000 at 100000 % needs a wider intermediate, since the
    // product is 10^10.
    const Case aCases[] = {
        {3, 50, 2},
        {-3, 50, -2},
        {7, 10, 1},
        {200, -25, -50},
        {1, 50, 1},
        {-1, 50, -1},
        {1, 49, 0},
        {0, 100, 0},
        {150, 100, 150},
        {-5, -10, 1},
        {INT_MAX, 200, INT_MAX},
        {INT_MAX, -200, INT_MIN},
        {100000, 100000, 100000000},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(PercentRound(c.nValue, c.nPercent), c.nExpected) << c.nValue << " " << c.nPercent;
}

TEST(RuntimeUtilsTest, GetItemEntryNamesTheEntryInItsPalette)
{
    cVector<int> vCommon = {10, 11, 12};
    cVector<int> vStage = {20, 21};
    struct Case
    {
        signed char cSource;
        short sIndex;
        int* pExpected;
    };
    // Source 1 picks the first list and 2 the second. The expected values are addresses, so a
    // pointer to a copy would fail, and the lists must not be resized once this table is built.
    const Case aCases[] = {
        {1, 0, &vCommon[0]}, {1, 2, &vCommon[2]}, {1, 3, nullptr}, {1, -1, nullptr}, {2, 1, &vStage[1]},
        {2, 2, nullptr},     {0, 0, nullptr},     {3, 0, nullptr}, {-1, 0, nullptr},
    };
    for (const Case& c : aCases)
        EXPECT_EQ(GetItemEntry(vCommon, vStage, c.cSource, c.sIndex), c.pExpected)
            << int(c.cSource) << " " << c.sIndex;
}

TEST(RuntimeUtilsTest, ListHelpersStayInsideTheList)
{
    auto Values = [](const cList<int>& list) { return std::vector<int>(list.begin(), list.end()); };
    cList<int> list = {1, 2, 3};
    // A negative position is raised to the first node, whereas the erase below refuses -1 and
    // leaves the list as it was.
    EXPECT_EQ(*ListNodeAt(list, -5), 1);
    EXPECT_EQ(*ListNodeAt(list, 2), 3);
    EXPECT_EQ(ListNodeAt(list, 3), list.end());

    for (int n : {3, -1})
    {
        EXPECT_EQ(ListEraseAt(list, n), list.end());
        EXPECT_EQ(Values(list), std::vector<int>({1, 2, 3}));
    }
    EXPECT_EQ(*ListEraseAt(list, 1), 3);
    EXPECT_EQ(Values(list), std::vector<int>({1, 3}));

    ListInsertAt(list, 0, 0);
    ListInsertAt(list, 2, 2);
    ListInsertAt(list, 4, 4);  // at the size: appended
    ListInsertAt(list, -1, 5); // negative: appended
    EXPECT_EQ(Values(list), std::vector<int>({0, 1, 2, 3, 4, 5}));
}

TEST(RuntimeUtilsTest, ShotHitRectangleFollowsTheWholeDotPosition)
{
    cShotHitRect rect;
    // 10.9 is cut to 10, the offset -2 gives left 8, and a width of 8 dots ends at 8 + 8 - 1 = 15,
    // as the right edge is inclusive.
    UpdateShotHitRectX(rect, 10.9, -2, 8);
    UpdateShotHitRectY(rect, -3.7, 4, 1);
    EXPECT_EQ(rect.m_dLeft, 8);
    EXPECT_EQ(rect.m_dRight, 15);
    EXPECT_EQ(rect.m_dTop, 1); // -3.7 truncates toward zero to -3
    EXPECT_EQ(rect.m_dBottom, 1);
}

TEST(RuntimeUtilsTest, CloneOffsetsMirrorOnlyWhenFacingRightWithTheFlag)
{
    cEdChara chara;
    chara.m_sOffsetX = 16;
    chara.m_sOffsetXClone = 32;
    chara.m_sOffsetY = -8;
    chara.m_sOffsetYClone = 4;
    chara.m_bMirrorX = 1;
    chara.m_bMirrorY = 0;
    EXPECT_EQ(ScaledOffsetX(chara, 0, 1), -16);
    EXPECT_EQ(ScaledOffsetX(chara, 0, 0), 16);
    // Clone 2 lies at 16 + 2 * 32 = 80, and the mirror negates the whole sum, not just the base
    // offset.
    EXPECT_EQ(ScaledOffsetX(chara, 2, 1), -80);
    EXPECT_EQ(ScaledOffsetY(chara, 3, 1), 4);
    chara.m_bMirrorX = 0;
    EXPECT_EQ(ScaledOffsetX(chara, 0, 1), 16);
}

TEST(RuntimeUtilsTest, InputToDir)
{
    // Indexed by input code. Only codes 0 and 9 depend on the facing, giving 3 when the second
    // argument is 1 and 2 when it is 0.
    const int anRight[] = {3, 2, 3, 6, 7, 8, 9, 10, 11, 3};
    const int anLeft[] = {2, 2, 3, 6, 7, 8, 9, 10, 11, 2};
    for (int nCode = 0; nCode <= 9; ++nCode)
    {
        EXPECT_EQ(InputToDir(nCode, 1), anRight[nCode]) << nCode;
        EXPECT_EQ(InputToDir(nCode, 0), anLeft[nCode]) << nCode;
    }
}

} // namespace
