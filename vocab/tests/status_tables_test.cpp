// Status and state tables: the rows with their ranges and flags, the choices of each state, and the
// lists an object index selects.
#include "vocab/status_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// What holds for every row of a status list, so that an edit to any row that breaks it is caught
// whichever row it is.
void ExpectSoundRows(const cStatusTable& table, int nCount)
{
    ASSERT_EQ(table.Size(), nCount);
    std::set<std::string> names;
    for (int i = 0; i < table.Size(); ++i)
    {
        const cStatusEntry& row = table[i];
        SCOPED_TRACE(row.m_pszName);
        EXPECT_EQ(table.Find(i), &row);
        EXPECT_STRNE(row.m_pszName, "");
        EXPECT_TRUE(names.insert(row.m_pszName).second) << "a name given twice";
        EXPECT_LE(row.m_nLow, row.m_nHigh);
        EXPECT_LE(row.m_nOperandLow, row.m_nOperandHigh);
        // A constant or random operand reaches every value of the status.
        EXPECT_LE(row.m_nOperandLow, row.m_nLow);
        EXPECT_EQ(row.m_nOperandHigh, row.m_nHigh);
        EXPECT_EQ(row.m_nReserved, 0);
        EXPECT_TRUE(row.m_bPercentInCond == 0 || row.m_bPercentInCond == 1);
        EXPECT_TRUE(row.m_bPercentInOp == 0 || row.m_bPercentInOp == 1);
    }
    // Past the last row: no row, and an empty one where a row is read anyway.
    EXPECT_EQ(table.Find(nCount), nullptr);
    EXPECT_EQ(table.Find(-1), nullptr);
    EXPECT_STREQ(table[nCount].m_pszName, "");
    EXPECT_EQ(table[nCount].m_nLow, 0);
    EXPECT_EQ(table[nCount].m_nHigh, 0);
    EXPECT_EQ(table[nCount].m_nOperandHigh, 0);
}

TEST(StatusTables, EveryStatusRowIsSound)
{
    ExpectSoundRows(g_CharaStatusTable, 15);
    ExpectSoundRows(g_SystemStatusTable, 5);
    EXPECT_EQ(&StatusKindTable, &g_CharaStatusTable);
    EXPECT_EQ(&SystemValueTable, &g_SystemStatusTable);
}

TEST(StatusTables, OperandRangesAreSymmetricButForTheMarkNumber)
{
    // Projects were made against the mark number's -121, so it stays the one exception.
    for (const cStatusTable* pTable : {&g_CharaStatusTable, &g_SystemStatusTable})
        for (int i = 0; i < pTable->Size(); ++i)
        {
            const cStatusEntry& row = (*pTable)[i];
            if (pTable == &g_CharaStatusTable && i == 7)
                continue;
            EXPECT_EQ(row.m_nOperandLow, -row.m_nOperandHigh) << row.m_pszName;
        }
    const cStatusEntry& mark = g_CharaStatusTable[7];
    EXPECT_STREQ(mark.m_pszName, "マーク番号");
    EXPECT_EQ(mark.m_nLow, 0);
    EXPECT_EQ(mark.m_nHigh, 119);
    EXPECT_EQ(mark.m_nOperandLow, -121);
}

TEST(StatusTables, OnlyHitAndSkillPointsArePercentagesInAConditionAndFourStatusesNeverInAnOperation)
{
    for (int i = 0; i < g_CharaStatusTable.Size(); ++i)
    {
        const cStatusEntry& row = g_CharaStatusTable[i];
        SCOPED_TRACE(row.m_pszName);
        EXPECT_EQ(row.m_bPercentInCond, (i == 1 || i == 2) ? 1 : 0);
        // キャラID, Z座標 and マーク番号 name things, not amounts.
        EXPECT_EQ(row.m_bPercentInOp, (i >= 5 && i <= 7) ? 0 : 1);
    }
    for (int i = 0; i < g_SystemStatusTable.Size(); ++i)
    {
        EXPECT_EQ(g_SystemStatusTable[i].m_bPercentInCond, 0) << i;
        EXPECT_EQ(g_SystemStatusTable[i].m_bPercentInOp, 1) << i;
    }
}

struct cStatusSpot
{
    const cStatusTable* m_pTable;
    int m_nIndex;
    const char* m_pszName;
    int m_nLow;
    int m_nHigh;
};

// Status numbers are stored in projects: a few rows by number, the ends of both lists among them.
TEST(StatusTables, SpotRows)
{
    const cStatusSpot aSpots[] = {
        {&g_CharaStatusTable, 0, "キャラ変数", -999999, 999999},
        {&g_CharaStatusTable, 1, "HP", 0, 999999},
        {&g_CharaStatusTable, 6, "Z座標", 0, 8},
        {&g_CharaStatusTable, 10, "体当たりの衝撃", -20, 20},
        {&g_CharaStatusTable, 14, "倒したら獲得するスコア", -999999, 999999},
        {&g_SystemStatusTable, 0, "時間", 0, 999},
        {&g_SystemStatusTable, 2, "縦スクロール速度", -480, 480},
        {&g_SystemStatusTable, 4, "残り人数", 0, 99},
    };
    for (const cStatusSpot& spot : aSpots)
    {
        const cStatusEntry& row = (*spot.m_pTable)[spot.m_nIndex];
        SCOPED_TRACE(spot.m_pszName);
        EXPECT_STREQ(row.m_pszName, spot.m_pszName);
        EXPECT_EQ(row.m_nLow, spot.m_nLow);
        EXPECT_EQ(row.m_nHigh, spot.m_nHigh);
    }
}

// Every list ends in its empty text, and each listed text is found at its own code.
void ExpectListEnds(const cTextTable& table, int nCount)
{
    EXPECT_EQ(table.Count(), nCount);
    ASSERT_EQ(table.Size(), nCount + 1);
    EXPECT_STREQ(table.At(nCount), "");
    for (int i = 0; i < nCount; ++i)
        EXPECT_EQ(table.Find(table[i]), i) << table[i];
}

TEST(StatusTables, ObjectAndOperandListsEndInTheirEmptyText)
{
    const struct
    {
        const cTextTable* m_pTable;
        int m_nCount;
    } aLists[] = {
        {&g_SelfTargetTable, 5},    {&g_SelfTargetSysTable, 6},  {&g_HeroTargetTable, 5},
        {&g_HeroTargetSysTable, 6}, {&g_LeftKindTable, 2},       {&g_OperandKindTable, 4},
        {&g_VarScopeTable, 2},      {&g_CalcModeTable, 3},       {&g_OnOnlyTable, 1},
        {&g_ScrollModeTable, 2},    {&g_CharaSituationTable, 5},
    };
    for (const auto& list : aLists)
        ExpectListEnds(*list.m_pTable, list.m_nCount);
}

TEST(StatusTables, TheObjectListsAgreeWithTheSystemOwner)
{
    // The "Sys" lists are the plain ones with "システム" at the system owner's index.
    const cTextTable* aPairs[][2] = {{&g_SelfTargetTable, &g_SelfTargetSysTable},
                                     {&g_HeroTargetTable, &g_HeroTargetSysTable}};
    for (const auto& pair : aPairs)
    {
        ASSERT_EQ(pair[0]->Count(), STATUS_OWNER_SYSTEM);
        for (int i = 0; i < STATUS_OWNER_SYSTEM; ++i)
            EXPECT_STREQ((*pair[1])[i], (*pair[0])[i]);
        EXPECT_STREQ((*pair[1])[STATUS_OWNER_SYSTEM], "システム");
    }
    EXPECT_STREQ(g_SelfTargetTable[0], "自分");
    EXPECT_STREQ(g_HeroTargetTable[0], "主人公");
    for (int i = 1; i < STATUS_OWNER_SYSTEM; ++i)
        EXPECT_STREQ(g_SelfTargetTable[i], g_HeroTargetTable[i]);
}

TEST(StatusTables, TheLeftSideKindsAreTheAssignableOperandKinds)
{
    // A status or a variable is assigned to; a constant or a random number only read.
    for (int i = 0; i < g_LeftKindTable.Count(); ++i)
        EXPECT_EQ(g_OperandKindTable.Find(g_LeftKindTable[i]), i + 2) << g_LeftKindTable[i];
    EXPECT_STREQ(g_OperandKindTable[0], "定数");
    EXPECT_STREQ(g_OperandKindTable[1], "乱数");
    EXPECT_STREQ(g_VarScopeTable[1], "ステージ変数");
    EXPECT_STREQ(g_CalcModeTable[1], "最大値に対する％で指定");
}

TEST(StatusTables, TheObjectSelectsTheStatusList)
{
    for (int nObject = 0; nObject < STATUS_OWNER_SYSTEM; ++nObject)
        EXPECT_EQ(&StatusList(nObject), &g_CharaStatusTable) << nObject;
    EXPECT_EQ(&StatusList(STATUS_OWNER_SYSTEM), &g_SystemStatusTable);
    EXPECT_STREQ(StatusList(STATUS_OWNER_SYSTEM)[4].m_pszName, "残り人数");
}

TEST(StatusTables, AStatusNumberOutsideTheListHasNoRow)
{
    EXPECT_EQ(g_CharaStatusTable.Find(15), nullptr);
    EXPECT_EQ(g_SystemStatusTable.Find(5), nullptr);
    EXPECT_EQ(g_SystemStatusTable.Find(-1), nullptr);
    EXPECT_STREQ(g_CharaStatusTable[255].m_pszName, "");
    EXPECT_EQ(g_CharaStatusTable[255].m_nHigh, 0);
}

TEST(StatusTables, EveryStateRowHasOneChoicePerValue)
{
    ASSERT_EQ(g_CharaStateTable.Size(), 7);
    std::set<std::string> names;
    for (int i = 0; i < g_CharaStateTable.Size(); ++i)
    {
        const cChoiceEntry& row = g_CharaStateTable[i];
        SCOPED_TRACE(row.Name());
        EXPECT_STRNE(row.Name(), "");
        EXPECT_TRUE(names.insert(row.Name()).second) << "a name given twice";
        EXPECT_LE(row.Lowest(), row.Highest());
        EXPECT_EQ(row.Spare(), row.Lowest());
        EXPECT_EQ(row.ChoiceCount(), row.Highest() - row.Lowest() + 1);
        for (int k = 0; k < row.ChoiceCount(); ++k)
        {
            EXPECT_STRNE(row.Choice(k), "");
            EXPECT_STREQ(row.ChoiceOfValue(row.Lowest() + k), row.Choice(k));
        }
        EXPECT_STREQ(row.ChoiceOfValue(row.Lowest() - 1), "");
        EXPECT_STREQ(row.ChoiceOfValue(row.Highest() + 1), "");
        EXPECT_STREQ(row.Choice(row.ChoiceCount()), "");
    }
    EXPECT_EQ(g_CharaStateTable.Find(7), nullptr);
    EXPECT_STREQ(g_CharaStateTable[7].Name(), "");
    EXPECT_EQ(g_CharaStateTable[7].ChoiceCount(), 0);
    EXPECT_EQ(&CharaStateTable, &g_CharaStateTable);
}

TEST(StatusTables, SpotStateRows)
{
    const cChoiceEntry& vanish = g_CharaStateTable[0];
    EXPECT_STREQ(vanish.Name(), "消滅");
    EXPECT_EQ(&vanish.Choices(), &g_OnOnlyTable);
    const cChoiceEntry& fly = g_CharaStateTable[3];
    EXPECT_STREQ(fly.Name(), "飛行");
    EXPECT_EQ(fly.Highest(), 3);
    EXPECT_STREQ(fly.Choice(3), "ON (ブロックに当たると即死)");
    EXPECT_STREQ(g_CharaStateTable[4].Choice(2), "ON (ショットがすり抜ける)");
    EXPECT_STREQ(g_CharaStateTable[6].Name(), "オートスクロールとシンクロ");
    EXPECT_EQ(&g_CharaStateTable[6].Choices(), &g_CharaStateTable[2].Choices());
}

// 巨大化 stores 1 for "しない" and 10 for "×100"; 消滅 stores 0 for its single choice.
TEST(StatusTables, StoredStateValuesMapToChoices)
{
    EXPECT_STREQ(g_CharaStateTable[5].ChoiceOfValue(1), "しない");
    EXPECT_STREQ(g_CharaStateTable[5].ChoiceOfValue(10), "×100");
    EXPECT_STREQ(g_CharaStateTable[5].ChoiceOfValue(11), "");
    EXPECT_STREQ(g_CharaStateTable[5].ChoiceOfValue(0), "");
    EXPECT_STREQ(g_CharaStateTable[0].ChoiceOfValue(0), "ON");
    // A combo bound to a row's choices lists the source table up to its empty end.
    EXPECT_EQ(g_CharaStateTable[5].Choices().Count(), 10);
}

TEST(StatusTables, ScrollAxesAreEmptyUntilSetUp)
{
    cChoiceEntry aRows[2];
    EXPECT_STREQ(aRows[0].Name(), "");
    EXPECT_EQ(aRows[0].ChoiceCount(), 0);
    EXPECT_STREQ(aRows[1].Choice(0), "");
    EXPECT_EQ(aRows[1].Choices().Count(), 0);

    InitScrollAxisTable(aRows);
    const char* const apszNames[] = {"横スクロール", "縦スクロール"};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_STREQ(aRows[i].Name(), apszNames[i]);
        EXPECT_EQ(aRows[i].Lowest(), 0);
        EXPECT_EQ(aRows[i].Highest(), 1);
        ASSERT_EQ(aRows[i].ChoiceCount(), 2);
        EXPECT_STREQ(aRows[i].Choice(0), "主人公の位置に合わせてスクロール");
        EXPECT_STREQ(aRows[i].Choice(1), "オートスクロール");
    }
    InitScrollAxisTable(nullptr);
}

// Owners 0 to 4 see the seven character states, the system owner the two scroll axes of the global
// table once start-up has filled it.
TEST(StatusTables, TheObjectSelectsTheStateList)
{
    InitScrollAxisTable(g_ScrollAxisTable);
    for (int nObject = 0; nObject < STATUS_OWNER_SYSTEM; ++nObject)
        EXPECT_EQ(StateList(nObject).Size(), 7) << nObject;
    const cChoiceTable system = StateList(STATUS_OWNER_SYSTEM);
    ASSERT_EQ(system.Size(), 2);
    EXPECT_STREQ(system[0].Name(), "横スクロール");
    EXPECT_STREQ(system[1].ChoiceOfValue(1), "オートスクロール");
    EXPECT_EQ(system.Find(2), nullptr);
}

} // namespace
