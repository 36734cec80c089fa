// The command-name tables: names and integer-parameter counts by type, and the lookups by family
// and type that size a command's parameter list.
#include "vocab/command_tables.h"

#include <gtest/gtest.h>

namespace
{

struct cCmdCase
{
    int m_nType;
    const char* m_pszName;
    int m_nCount;
};

const cCmdCase s_CharaCmds[] = {
    {0, "", 0},
    {1, "ウエイト", 0},
    {2, "直線移動", 0},
    {3, "地上折り返し移動", 0},
    {4, "円移動", 0},
    {5, "突撃移動", 0},
    {6, "誘導移動", 0},
    {7, "画面外回避移動", 0},
    {8, "移動の無効化", 0},
    {9, "向き変更", 1},
    {10, "ジャンプ", 5},
    {11, "ショット", 0},
    {12, "ソード", 0},
    {13, "ブロック召喚", 0},
    {14, "キャラ召喚", 0},
    {15, "アイテム召喚", 0},
    {16, "フローの操作", 4},
    {17, "ステージクリア", 9},
    {18, "ゲームウエイト", 1},
    {19, "メッセージ", 18},
    {20, "ワープ", 0},
    {21, "ターゲットの設定", 16},
    {22, "ステータスの操作", 18},
    {23, "ステータスの操作2", 3},
    {24, "消滅", 3},
    {25, "アイテムの取得", 2},
    {26, "グラフィックの変更", 3},
    {27, "基本アニメセットの変更", 1},
    {28, "アニメの実行", 1},
    {29, "エフェクトの実行", 8},
    {30, "キャラエフェクトの実行", 3},
    {31, "画面エフェクトの実行", 3},
    {32, "ピクチャーの表示", 15},
    {33, "画面の色を変更", 8},
    {34, "背景の変更", 2},
    {35, "効果音の再生", 1},
    {36, "BGMの再生", 2},
    {37, "コードの実行", 0},
    {38, "アレンジ", 5},
    {39, "ループ", 2},
};

TEST(CommandTables, CharacterCommandsByType)
{
    ASSERT_EQ(g_CmdNameTable.Size(), 40);
    int nType = 0;
    for (const cCmdNameEntry& entry : g_CmdNameTable)
    {
        const cCmdCase& c = s_CharaCmds[nType];
        SCOPED_TRACE(c.m_nType);
        EXPECT_EQ(nType, c.m_nType);
        EXPECT_STREQ(entry.m_pszName, c.m_pszName);
        EXPECT_EQ(entry.m_nCount, c.m_nCount);
        EXPECT_EQ(CmdParamCount(CMD_FAMILY_CHARA, nType), c.m_nCount);
        ++nType;
    }
    EXPECT_EQ(nType, 40);
    EXPECT_EQ(&CharaCmdTable, &g_CmdNameTable);
}

// Item command t (t >= 2) is character command t + 15 under the same name and count; item command 1
// is the flow change, which has no character twin.
TEST(CommandTables, ItemCommandsMirrorTheCharacterCommands)
{
    ASSERT_EQ(g_ItemCmdNameTable.Size(), 25);
    EXPECT_STREQ(g_ItemCmdNameTable[0].m_pszName, "");
    EXPECT_EQ(g_ItemCmdNameTable[0].m_nCount, 0);
    EXPECT_STREQ(g_ItemCmdNameTable[1].m_pszName, "フローの変更");
    EXPECT_EQ(CmdParamCount(CMD_FAMILY_ITEM, 1), 2);
    for (int t = 2; t < 25; ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_STREQ(g_ItemCmdNameTable[t].m_pszName, g_CmdNameTable[t + ITEM_CMD_TYPE_OFFSET].m_pszName);
        EXPECT_EQ(CmdParamCount(CMD_FAMILY_ITEM, t),
                  CmdParamCount(CMD_FAMILY_CHARA, t + ITEM_CMD_TYPE_OFFSET));
    }
    EXPECT_STREQ(g_ItemCmdNameTable[22].m_pszName, "コードの実行");
    EXPECT_STREQ(g_ItemCmdNameTable[24].m_pszName, "ループ");
}

// A type byte read from a damaged file (or read as signed) finds no row and sizes the list to 0.
TEST(CommandTables, UnknownFamiliesAndTypesHaveNoEntry)
{
    struct
    {
        int m_nFamily;
        int m_nType;
    } const aCases[] = {{0, 40}, {0, -1}, {0, 255}, {1, 25}, {1, -128}, {2, 1}, {-1, 1}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.m_nFamily << "/" << c.m_nType);
        EXPECT_EQ(FindCmdName(c.m_nFamily, c.m_nType), nullptr);
        EXPECT_EQ(CmdParamCount(c.m_nFamily, c.m_nType), 0);
    }
    EXPECT_STREQ(g_CmdNameTable[40].m_pszName, "");
    EXPECT_EQ(g_CmdNameTable[40].m_nCount, 0);
    EXPECT_EQ(FindCmdName(CMD_FAMILY_CHARA, 39), &g_CmdNameTable[39]);
}

} // namespace
