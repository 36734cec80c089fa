// Status and state tables: the rows with their ranges and flags, the choices of each state, and the
// lists an object index selects.
#include "vocab/status_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const cStatusEntry s_CharaStatus[] = {
    {"キャラ変数", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"HP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"SP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"最大HP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"最大SP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"キャラID", 0, 99, -99, 99, 0, 0, 0},
    {"Z座標", 0, 8, -8, 8, 0, 0, 0},
    {"マーク番号", 0, 119, -121, 119, 0, 0, 0},
    {"視界範囲(hbl)", 0, 40, -40, 40, 0, 0, 1},
    {"体当たりの威力", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"体当たりの衝撃", -20, 20, -20, 20, 0, 0, 1},
    {"防御力", 0, 999999, -999999, 999999, 0, 0, 1},
    {"衝撃耐性", 0, 20, -20, 20, 0, 0, 1},
    {"止まりやすさ", 0, 200, -200, 200, 0, 0, 1},
    {"倒したら獲得するスコア", -999999, 999999, -999999, 999999, 0, 0, 1},
};

const cStatusEntry s_SystemStatus[] = {
    {"時間", 0, 999, -999, 999, 0, 0, 1},
    {"横スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"縦スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"スコア", 0, 999999, -999999, 999999, 0, 0, 1},
    {"残り人数", 0, 99, -99, 99, 0, 0, 1},
};

void ExpectRows(const cStatusTable& table, const cStatusEntry* pExpected, int nCount)
{
    ASSERT_EQ(table.Size(), nCount);
    for (int i = 0; i < nCount; ++i)
    {
        SCOPED_TRACE(i);
        const cStatusEntry& row = table[i];
        const cStatusEntry& want = pExpected[i];
        EXPECT_STREQ(row.m_pszName, want.m_pszName);
        EXPECT_EQ(row.m_nLow, want.m_nLow);
        EXPECT_EQ(row.m_nHigh, want.m_nHigh);
        EXPECT_EQ(row.m_nOperandLow, want.m_nOperandLow);
        EXPECT_EQ(row.m_nOperandHigh, want.m_nOperandHigh);
        EXPECT_EQ(row.m_nReserved, 0);
        EXPECT_EQ(row.m_bPercentInCond, want.m_bPercentInCond);
        EXPECT_EQ(row.m_bPercentInOp, want.m_bPercentInOp);
    }
}

TEST(StatusTables, CharacterStatusesAndSystemValues)
{
    ExpectRows(g_CharaStatusTable, s_CharaStatus, 15);
    ExpectRows(g_SystemStatusTable, s_SystemStatus, 5);
    EXPECT_EQ(&StatusKindTable, &g_CharaStatusTable);
    EXPECT_EQ(&SystemValueTable, &g_SystemStatusTable);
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

struct cStateCase
{
    const char* m_pszName;
    int m_nLowest;
    int m_nHighest;
    std::vector<const char*> m_Choices;
};

TEST(StatusTables, CharacterStatesWithTheirChoices)
{
    const cStateCase aCases[] = {
        {"消滅", 0, 0, {"ON"}},
        {"透明", 0, 1, {"OFF", "ON"}},
        {"向き固定", 0, 1, {"OFF", "ON"}},
        {"飛行",
         0,
         3,
         {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)", "ON (ブロックに当たると即死)"}},
        {"無敵", 0, 2, {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)"}},
        {"巨大化", 1, 10, {"しない", "×4", "×9", "×16", "×25", "×36", "×49", "×64", "×81", "×100"}},
        {"オートスクロールとシンクロ", 0, 1, {"OFF", "ON"}},
    };
    ASSERT_EQ(g_CharaStateTable.Size(), 7);
    for (int i = 0; i < 7; ++i)
    {
        const cStateCase& c = aCases[i];
        const cChoiceEntry& row = g_CharaStateTable[i];
        SCOPED_TRACE(c.m_pszName);
        EXPECT_STREQ(row.Name(), c.m_pszName);
        EXPECT_EQ(row.Lowest(), c.m_nLowest);
        EXPECT_EQ(row.Highest(), c.m_nHighest);
        EXPECT_EQ(row.Spare(), c.m_nLowest);
        ASSERT_EQ(row.ChoiceCount(), static_cast<int>(c.m_Choices.size()));
        // One choice per value from lowest to highest.
        EXPECT_EQ(row.ChoiceCount(), c.m_nHighest - c.m_nLowest + 1);
        for (int k = 0; k < row.ChoiceCount(); ++k)
        {
            EXPECT_STREQ(row.Choice(k), c.m_Choices[k]);
            EXPECT_STREQ(row.ChoiceOfValue(c.m_nLowest + k), c.m_Choices[k]);
        }
        EXPECT_STREQ(row.ChoiceOfValue(c.m_nLowest - 1), "");
        EXPECT_STREQ(row.ChoiceOfValue(c.m_nHighest + 1), "");
    }
    EXPECT_EQ(&CharaStateTable, &g_CharaStateTable);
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
