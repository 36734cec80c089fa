// The arrange item table: which types have items, each item's name, range and field, and the
// building at start-up.
#include "vocab/arrange_table.h"
#include "vocab/command_tables.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// Builds the arrange item table afresh for each test and checks it against expected values. The
// tests reach an item by command type and item number, either through ArrangeItemTable or through
// the lookups FindArrangeField and ArrangeItemDefs, and expect the two ways to agree. Some walk
// all 40 types for counts and field rules, others pin single items or numbers outside a list. The
// table is shared by the whole process, so a repeated build has to leave it with the same
// contents.
class ArrangeItems : public testing::Test
{
protected:
    // Runs before each test, so the table is built many times in one run. A build must replace the
    // old items: if it appended, type 11 would show 58 items instead of 29 after the second test.
    void SetUp() override { InitArrangeTable(); }
};

// Types with items and how many; every other type has an empty list.
const std::map<int, int> s_ItemCounts = {{2, 6},  {5, 6},  {6, 6},  {11, 29}, {12, 4}, {13, 6}, {14, 8},
                                         {15, 7}, {17, 5}, {19, 5}, {20, 6},  {21, 3}, {22, 2}, {24, 1},
                                         {26, 2}, {29, 5}, {32, 6}, {33, 4},  {34, 1}};

TEST_F(ArrangeItems, FortyListsWith112ItemsOverNineteenTypes)
{
    const cArrangeTable& table = ArrangeItemTable();
    // An assertion that ends the test, because the loop below indexes types 0 to 39.
    ASSERT_EQ(table.Count(), 40);
    int nTotal = 0;
    int nTypesWithItems = 0;
    for (int t = 0; t < 40; ++t)
    {
        // A type without an entry in s_ItemCounts expects an empty list, so giving items to a new
        // type needs a new entry there.
        const auto it = s_ItemCounts.find(t);
        const int nExpected = it != s_ItemCounts.end() ? it->second : 0;
        EXPECT_EQ(table.At(t).Count(), nExpected) << "type " << t;
        EXPECT_EQ(static_cast<int>(ArrangeItemDefs(t).size()), nExpected) << "type " << t;
        nTotal += table.At(t).Count();
        nTypesWithItems += table.At(t).empty() ? 0 : 1;
    }
    // The totals guard the expected counts themselves. An item added to both the table and
    // s_ItemCounts passes the loop but makes this 113.
    EXPECT_EQ(nTotal, 112);
    EXPECT_EQ(nTypesWithItems, 19);
}

// One expected item: type and item number say where to look, the rest is what must be found there.
// m_nIndex picks one value of a field that holds several, as in the third formation parameter with
// index 2; the fields with one value have 0 here.
struct cItemCase
{
    int m_nType;
    int m_nItem;
    const char* m_pszName;
    int m_nLowest;
    int m_nHighest;
    eArrangeRecord m_eRecord;
    eArrangeField m_eField;
    int m_nIndex;
    int m_nWidth;
};

TEST_F(ArrangeItems, SpotItemsWithTheirFields)
{
    using F = eArrangeField;
    using R = eArrangeRecord;
    // For Param items the index is a position in the command's parameter list, not the item
    // number: item 0 of type 17 is parameter 1, and item 2 of type 21 is parameter 13.
    const cItemCase aCases[] = {
        {2, 0, "目標X(bl)", -640, 640, R::Move, F::MoveTargetXBl, 0, 2},
        {2, 5, "分身値による増加角度", -7200, 7200, R::Move, F::MoveAngleClone, 0, 2},
        {5, 3, "目標Y(dot)", -640, 640, R::Move, F::MoveTargetYDot, 0, 2},
        {6, 0, "誘導性能の悪さ", 0, 10, R::Move, F::MoveRadius, 0, 2},
        {6, 1, "分身値による増加誘導性能の悪さ", 0, 10, R::Move, F::MoveRadiusClone, 0, 2},
        {11, 0, "グラフィック", 1, 120, R::Shot, F::ShotGraphic, 0, 2},
        {11, 1, "Z座標", 0, 7, R::Shot, F::ShotZ, 0, 1},
        {11, 4, "フォーメーション固有3", 0, 2147483647, R::Shot, F::ShotFormParam, 2, 2},
        {11, 5, "発射数", 1, 127, R::Shot, F::ShotShotNum, 0, 1},
        {11, 17, "移動タイプ固有3", 0, 2147483647, R::Shot, F::ShotMoveParam, 2, 2},
        {11, 25, "分身値よる増加存在時間", -99, 99, R::Shot, F::ShotLifeTimeClone, 0, 2},
        {11, 26, "消滅値", 1, 9, R::Shot, F::ShotVanishValue, 0, 1},
        {11, 27, "威力", -999999, 999999, R::Shot, F::ShotPower, 0, 4},
        {11, 28, "衝撃", -20, 20, R::Shot, F::ShotImpact, 0, 1},
        {12, 0, "勢力", 0, 7, R::Shot, F::ShotSide, 0, 1},
        {13, 3, "数", 1, 127, R::Shot, F::ShotShotNum, 0, 1},
        {14, 0, "存在時間(1/10s)", 1, 9999, R::Shot, F::ShotDistance, 0, 2},
        {15, 6, "召喚位置のズレY(dot)", -640, 640, R::Shot, F::ShotPosY, 0, 2},
        {17, 0, "次のステージの番号", 1, 99, R::Param, F::Param, 1, 4},
        {17, 4, "クリア後のワールドマップの位置Y", 0, 999, R::Param, F::Param, 4, 4},
        {19, 0, "メッセージID", 0, 999, R::Param, F::Param, 13, 4},
        {20, 0, "距離(hbl)", 0, 64, R::Move, F::MoveDistance, 0, 2},
        {20, 4, "目標Xのズレ(dot)", -640, 640, R::Move, F::MoveTargetXDot, 0, 2},
        {21, 2, "キャラ変数と比較する数値", -999999, 999999, R::Param, F::Param, 13, 4},
        {22, 1, "乱数の最大値", -999999, 999999, R::Param, F::Param, 9, 4},
        {24, 0, "対象勢力", 0, 7, R::Param, F::Param, 1, 4},
        {26, 0, "グラフィック", 1, 119, R::Param, F::Param, 1, 4},
        {29, 4, "表示倍率(%)", 1, 1000, R::Param, F::Param, 6, 4},
        {32, 0, "ピクチャーID", 0, 999, R::Param, F::Param, 13, 4},
        {32, 5, "表示倍率(%)", 1, 1000, R::Param, F::Param, 7, 4},
        {33, 3, "%", 0, 100, R::Param, F::Param, 3, 4},
        {34, 0, "背景番号", 1, 8, R::Param, F::Param, 0, 4},
    };
    const cArrangeTable& table = ArrangeItemTable();
    for (const cItemCase& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.m_nType << "/" << c.m_nItem);
        const cArrangeItem& item = table.At(c.m_nType).At(c.m_nItem);
        EXPECT_EQ(item.m_strName, c.m_pszName);
        EXPECT_EQ(item.m_nLowest, c.m_nLowest);
        EXPECT_EQ(item.m_nHighest, c.m_nHighest);
        EXPECT_EQ(item.m_Field.m_eField, c.m_eField);
        EXPECT_EQ(item.m_Field.m_nIndex, c.m_nIndex);
        EXPECT_EQ(item.m_Field.Record(), c.m_eRecord);
        EXPECT_EQ(item.m_Field.Width(), c.m_nWidth);
        // The same item by the other way. This lookup is also expected to answer before
        // InitArrangeTable has run, so its result is compared separately from the built table.
        const cArrangeField* pField = FindArrangeField(c.m_nType, c.m_nItem);
        ASSERT_NE(pField, nullptr);
        EXPECT_EQ(pField->m_eField, c.m_eField);
        EXPECT_EQ(pField->m_nIndex, c.m_nIndex);
    }
}

// Every item's field lies in the part of the command its type keeps its settings in, and a
// parameter item never points past the type's parameter list.
TEST_F(ArrangeItems, FieldsLieInTheRecordOfTheirType)
{
    const cArrangeTable& table = ArrangeItemTable();
    for (int t = 0; t < 40; ++t)
    {
        for (const cArrangeItem& item : table.At(t))
        {
            SCOPED_TRACE(testing::Message() << t << " " << item.m_strName);
            const cArrangeField& field = item.m_Field;
            // The record follows from the type alone: 2, 5, 6 and 20 use the move settings, 11 to
            // 15 the shot settings, and the remaining types that have items use parameters. A type
            // with an empty list does not enter the inner loop.
            if (t == 2 || t == 5 || t == 6 || t == 20)
                EXPECT_EQ(field.Record(), eArrangeRecord::Move);
            else if (t >= 11 && t <= 15)
                EXPECT_EQ(field.Record(), eArrangeRecord::Shot);
            else
            {
                EXPECT_EQ(field.Record(), eArrangeRecord::Param);
                EXPECT_GE(field.m_nIndex, 0);
                // The bound comes from the command tables, so shortening a parameter list there
                // can fail here. Type 34 has 2 parameters, which allows index 0 or 1.
                EXPECT_LT(field.m_nIndex, CmdParamCount(CMD_FAMILY_CHARA, t));
            }
            // Both of these fields hold three values, so index 2, the one used by the items whose
            // names end in 3, is the last.
            if (field.m_eField == eArrangeField::ShotFormParam ||
                field.m_eField == eArrangeField::ShotMoveParam)
            {
                EXPECT_GE(field.m_nIndex, 0);
                EXPECT_LT(field.m_nIndex, 3);
            }
            EXPECT_LE(item.m_nLowest, item.m_nHighest);
        }
    }
}

TEST_F(ArrangeItems, ShotAndSummonShareTheDistanceField)
{
    const cArrangeTable& table = ArrangeItemTable();
    const cVector<cArrangeItem>& shot = table.At(11);
    ASSERT_EQ(shot.Count(), 29);
    EXPECT_EQ(shot.At(22).m_strName, "飛距離(hbl)");
    // One field serves two meanings: item 22 of a shot is a distance, while item 0 of a character
    // summon is a life time in tenths of a second. A change to ShotDistance therefore touches
    // types 11, 14 and 15.
    EXPECT_EQ(shot.At(22).m_Field.m_eField, table.At(14).At(0).m_Field.m_eField);
    EXPECT_EQ(table.At(15).At(0).m_Field.m_eField, eArrangeField::ShotDistance);
    // The straight and charge moves have the same items.
    ASSERT_EQ(table.At(5).Count(), table.At(2).Count());
    // The equal counts asserted above let one index walk both lists.
    for (int k = 0; k < table.At(2).Count(); ++k)
    {
        EXPECT_EQ(table.At(5).At(k).m_strName, table.At(2).At(k).m_strName);
        EXPECT_EQ(table.At(5).At(k).m_Field.m_eField, table.At(2).At(k).m_Field.m_eField);
    }
}

TEST_F(ArrangeItems, NoFieldOutsideATypesList)
{
    // The edges of each limit: type 11 ends at item 28 and type 34 at item 0, types 0, 3 and 38
    // have no items, and 40 and -1 lie outside the types.
    const struct
    {
        int m_nType;
        int m_nItem;
    } aCases[] = {{11, 29}, {11, -1}, {0, 0}, {3, 0}, {38, 0}, {40, 0}, {-1, 0}, {34, 1}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.m_nType << "/" << c.m_nItem);
        EXPECT_EQ(FindArrangeField(c.m_nType, c.m_nItem), nullptr);
    }
    EXPECT_TRUE(ArrangeItemDefs(40).empty());
    EXPECT_TRUE(ArrangeItemDefs(-5).empty());
}

// Built again, the table is the same; the game's start-up name builds the same table.
TEST_F(ArrangeItems, RebuildingGivesTheSameTable)
{
    // Taken by value, since the builds below write to the table that ArrangeItemTable refers to; a
    // reference would compare the table with itself.
    const cArrangeTable before = ArrangeItemTable();
    InitArrangeTable();
    BuildArrangeItems();
    const cArrangeTable& after = ArrangeItemTable();
    ASSERT_EQ(after.Count(), before.Count());
    for (int t = 0; t < after.Count(); ++t)
    {
        ASSERT_EQ(after.At(t).Count(), before.At(t).Count());
        for (int k = 0; k < after.At(t).Count(); ++k)
            EXPECT_EQ(after.At(t).At(k).m_strName, before.At(t).At(k).m_strName);
    }
    // Both names must give the same object, not two equal tables, so that a build is seen through
    // either.
    EXPECT_EQ(&ArrangeTable(), &ArrangeItemTable());
}

} // namespace
