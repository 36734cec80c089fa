// The text tables: each list walked to its empty end gives exactly its codes, lookups outside a
// table give an empty text, and the texts are the system's code page 932 bytes.
#include "vocab/command_tables.h"
#include "vocab/flow_tables.h"
#include "vocab/font_table.h"
#include "vocab/move_shot_tables.h"
#include "vocab/palette_tables.h"
#include "vocab/status_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Compares the text tables with expected counts, texts and codes. Most of the work is driven by
// the rows of Cases: a list is walked to its empty end, its length is compared with Count, and
// selected codes are looked up in both directions. The remaining tests cover what such a row can't
// express, such as lists read by position, tables with two names, separate tables of equal
// content, and the exact bytes of a text. Position is the code throughout, so reordering a list
// changes what a stored number means.
struct cListCase
{
    const char* m_pszTable;
    const cTextTable* m_pTable;
    // Choices before the closing empty text, which is not counted: 27 for a list of "-" and the
    // letters A to Z.
    int m_nCount;
    // Pairs of code and text, checked in both directions. The text must not occur earlier in the
    // same list, or Find would give the earlier code.
    std::vector<std::pair<int, const char*>> m_Spots;
};

// Walks a list the way a combo fill does: from code 0 until the first empty text.
std::vector<std::string> Walk(const cTextTable& table)
{
    std::vector<std::string> texts;
    // Stops only at an empty text and knows no size, so a table walked here must have one stored
    // at its end. A table whose entry 0 is empty gives no texts at all.
    for (const char* const* pp = table.Data(); (*pp)[0] != '\0'; ++pp)
        texts.emplace_back(*pp);
    return texts;
}

// The expected lists, one row for each table. A new list needs its name for the failure message,
// its address, its count and a few codes with their texts, best taken where an inserted or lost
// entry would show, such as the last one.
const std::vector<cListCase>& Cases()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid. The rows hold addresses of the tables, not copies, and so the tests see the real
    // ones.
    static const std::vector<cListCase> s_Cases = {
        {"g_FlowIdTable", &g_FlowIdTable, 27, {{0, "-"}, {1, "A"}, {26, "Z"}}},
        {"g_FlowIdAllTable", &g_FlowIdAllTable, 27, {{0, "全て"}, {1, "A"}, {26, "Z"}}},
        {"g_FlowGroupTable", &g_FlowGroupTable, 27, {{0, "-"}, {1, "a"}, {26, "z"}}},
        {"g_FlowTimingTable",
         &g_FlowTimingTable,
         23,
         {{0, "常時"},
          {6, "ブロックキャラに乗っている時"},
          {10, "自分の左右にブロックが当たった時"},
          {16, "主人公に乗られている時"},
          {21, "ステージ開始前"},
          {22, "なし（フローの操作コマンドで実行）"}}},
        {"g_FlowOpCharaTable", &g_FlowOpCharaTable, 5, {{0, "自分"}, {4, "ターゲット4"}}},
        {"g_FlowOpTable", &g_FlowOpTable, 6, {{0, "開始"}, {2, "一時停止"}, {5, "永久停止"}}},
        {"g_FlowOpScopeTable", &g_FlowOpScopeTable, 3, {{1, "このフロー以外全て"}, {2, "指定IDのフロー"}}},
        {"FlowChangeModeNames", &FlowChangeModeNames, 3, {{0, "追加"}, {1, "変更"}, {2, "削除"}}},
        {"FlowDeleteIdNames", &FlowDeleteIdNames, 27, {{0, "全て削除"}, {1, "A"}, {26, "Z"}}},
        {"g_CondJudgeTable", &g_CondJudgeTable, 2, {{1, "1つ以上の条件が真なら成立"}}},
        {"DistTargetNames", &DistTargetNames, 5, {{0, "主人公"}, {4, "ターゲット4"}}},
        {"DistKindNames", &DistKindNames, 7, {{4, "前Y"}, {6, "円"}}},
        {"DistWithinNames", &DistWithinNames, 2, {{0, "以内"}, {1, "外"}}},
        {"RangeShowNames", &RangeShowNames, 3, {{2, "テストプレイ時のみ表示"}}},
        {"RangeColorNames", &RangeColorNames, 8, {{0, "赤"}, {5, "青紫"}, {7, "虹"}}},
        {"g_CompareTable", &g_CompareTable, 8, {{0, "である"}, {3, "以下"}, {7, "の倍数でない"}}},
        {"g_CharaVarNoTable", &g_CharaVarNoTable, 8, {{0, "1 キャラ変数-1"}, {7, "8 キャラ変数-8"}}},
        {"IfNames", &IfNames, 2, {{0, "なら"}, {1, "でないなら"}}},
        {"g_OperatorTable", &g_OperatorTable, 7, {{0, "＝"}, {5, "÷ X の余り"}, {6, "X ％"}}},
        {"ControlNames", &ControlNames, 2, {{1, "コンピューター"}}},
        {"PlayerNoNames", &PlayerNoNames, 1, {{0, "1"}}},
        {"g_FlyModeTable", &g_FlyModeTable, 4, {{0, "OFF"}, {3, "ON (ブロックに当たると即死)"}}},
        {"g_InvincibleModeTable", &g_InvincibleModeTable, 3, {{2, "ON (ショットがすり抜ける)"}}},
        {"CharaOnOffNames", &CharaOnOffNames, 2, {{0, "OFF"}, {1, "ON"}}},
        {"g_ScaleTable", &g_ScaleTable, 10, {{0, "しない"}, {1, "×4"}, {9, "×100"}}},
        {"ScaleOnlyNames", &ScaleOnlyNames, 9, {{0, "×4"}, {8, "×100"}}},
        {"SightKindNames", &SightKindNames, 5, {{4, "キャラの前方に正方形"}}},
        {"BodyBoxNames", &BodyBoxNames, 4, {{0, "キャラ対キャラの当たり判定範囲（推奨）"}, {3, "32×32"}}},
        {"ActionRangeNames", &ActionRangeNames, 4, {{1, "X座標のみ画面内"}, {3, "全範囲"}}},
        {"ActionJudgeNames", &ActionJudgeNames, 3, {{1, "一度範囲かグループが真になると、以後無条件で成立"}}},
        {"g_KeyCondModeTable", &g_KeyCondModeTable, 3, {{2, "1つだけキーが真なら成立"}}},
        {"g_KeyStateTable", &g_KeyStateTable, 3, {{0, "--"}, {1, "押"}, {2, "離"}}},
        {"g_SelfTargetTable", &g_SelfTargetTable, 5, {{0, "自分"}, {1, "ターゲット1"}}},
        {"g_SelfTargetSysTable", &g_SelfTargetSysTable, 6, {{0, "自分"}, {5, "システム"}}},
        {"g_HeroTargetTable", &g_HeroTargetTable, 5, {{0, "主人公"}, {4, "ターゲット4"}}},
        {"g_HeroTargetSysTable", &g_HeroTargetSysTable, 6, {{0, "主人公"}, {5, "システム"}}},
        {"g_LeftKindTable", &g_LeftKindTable, 2, {{0, "ステータス"}, {1, "変数"}}},
        {"g_OperandKindTable", &g_OperandKindTable, 4, {{1, "乱数"}, {3, "変数"}}},
        {"g_VarScopeTable", &g_VarScopeTable, 2, {{1, "ステージ変数"}}},
        {"g_CalcModeTable",
         &g_CalcModeTable,
         3,
         {{1, "最大値に対する％で指定"}, {2, "現在値に対する％で指定"}}},
        {"g_OnOnlyTable", &g_OnOnlyTable, 1, {{0, "ON"}}},
        {"g_ScrollModeTable",
         &g_ScrollModeTable,
         2,
         {{0, "主人公の位置に合わせてスクロール"}, {1, "オートスクロール"}}},
        {"g_CharaSituationTable",
         &g_CharaSituationTable,
         5,
         {{2, "ブロックに乗っている(ブロックキャラも含む)"}, {4, "存在している"}}},
        {"g_ClearDestTable", &g_ClearDestTable, 4, {{0, "次のステージへ"}, {3, "ワールドクリア"}}},
        {"g_ClearFacingTable", &g_ClearFacingTable, 3, {{2, "ステージクリア時の向きと同じ"}}},
        {"g_MsgPosTable", &g_MsgPosTable, 9, {{3, "自分の中心に表示"}, {8, "ステージ座標で指定"}}},
        {"g_MsgTimeTable", &g_MsgTimeTable, 3, {{0, "進行キーが押されるまで表示"}, {2, "時間で指定"}}},
        {"g_ShowPosTable", &g_ShowPosTable, 5, {{1, "キャラの中心に表示"}, {4, "ステージ座標で指定"}}},
        {"g_ShowTimeTable", &g_ShowTimeTable, 3, {{1, "ステージ終了まで表示"}}},
        {"g_TargetKindTable",
         &g_TargetKindTable,
         11,
         {{3, "キャラ（キャラIDで指定）"},
          {6, "子キャラ（条件付き。後で召喚したキャラ優先)"},
          {10, "ターゲット4"}}},
        {"g_TargetRangeTable", &g_TargetRangeTable, 3, {{0, "全範囲（画面内のキャラ優先）"}}},
        {"g_TargetMissTable", &g_TargetMissTable, 2, {{1, "ターゲットを変更しない"}}},
        {"g_VanishKindTable", &g_VanishKindTable, 6, {{5, "子以下のキャラと孫以下のショット"}}},
        {"g_VanishRangeTable", &g_VanishRangeTable, 2, {{0, "画面内"}, {1, "全範囲"}}},
        {"g_ItemPaletteTable", &g_ItemPaletteTable, 2, {{1, "ステージパレット"}}},
        {"g_ItemCommonPaletteTable", &g_ItemCommonPaletteTable, 1, {{0, "コモンパレット"}}},
        {"g_PlayModeTable", &g_PlayModeTable, 3, {{2, "往復実行"}}},
        {"g_ShowHideTable", &g_ShowHideTable, 3, {{2, "反転(表示⇔非表示)"}}},
        {"g_VarScope3Table", &g_VarScope3Table, 3, {{2, "キャラ変数"}}},
        {"g_MoveSpecTable", &g_MoveSpecTable, 2, {{1, "目標座標で指定"}}},
        {"g_WarpSpecTable",
         &g_WarpSpecTable,
         6,
         {{1, "ターゲット1からの方向と距離で指定"}, {5, "目標座標で指定"}}},
        {"g_DirTable", &g_DirTable, 13, {{0, "前"}, {4, "前Y"}, {11, "右下"}, {12, "入力方向"}}},
        {"g_CoordKind4Table", &g_CoordKind4Table, 4, {{0, "配置位置からの相対座標"}, {3, "画面座標"}}},
        {"g_CoordKindTable", &g_CoordKindTable, 3, {{0, "相対座標"}}},
        {"g_TargetNoTable", &g_TargetNoTable, 4, {{0, "ターゲット1"}, {3, "ターゲット4"}}},
        {"g_RotationTable", &g_RotationTable, 4, {{3, "左向きなら左回り、右向きなら右回り"}}},
        {"g_FacingTable",
         &g_FacingTable,
         12,
         {{3, "ターゲット1がいる方の逆を向く"}, {11, "最後にブロックが当たった方の逆を向く"}}},
        {"g_MoveBasisTable", &g_MoveBasisTable, 3, {{2, "速度と距離を指定"}}},
        {"g_CircleBasisTable", &g_CircleBasisTable, 2, {{1, "速度を指定"}}},
        {"g_JumpHeightTable", &g_JumpHeightTable, 3, {{2, "慣性移動速度に応じて高さを決定(主人公のみ有効)"}}},
        {"g_DistUnitTable", &g_DistUnitTable, 2, {{0, "(hbl)で指定"}, {1, "(dot)で指定"}}},
        {"g_FormationTable", &g_FormationTable, 6, {{0, "直進A"}, {5, "包囲"}}},
        {"g_FormationBaseTable", &g_FormationBaseTable, 3, {{0, "ターゲット"}, {2, "自分"}}},
        {"g_GuidanceTable",
         &g_GuidanceTable,
         10,
         {{5, "近いキャラへ誘導（対象死亡時、誘導を無効化）"}, {8, "ウェーブ"}, {9, "落下"}}},
        {"g_BlockSummonModeTable",
         &g_BlockSummonModeTable,
         3,
         {{2, "ブロックがなければ召喚、ブロックがあれば消す"}}},
        {"g_SummonPaletteTable", &g_SummonPaletteTable, 2, {{0, "コモンパレット"}}},
        {"g_SummonCommonPaletteTable", &g_SummonCommonPaletteTable, 1, {{0, "コモンパレット"}}},
        {"g_SummonForceTable", &g_SummonForceTable, 3, {{0, "パレットの設定に準ずる"}, {2, "番号で指定"}}},
        {"g_StateOffOnTable", &g_StateOffOnTable, 2, {{0, "OFF"}, {1, "ON"}}},
        {"g_OffOnTable", &g_OffOnTable, 2, {{0, "OFF"}, {1, "ON"}}},
        {"PaletteKindNames", &PaletteKindNames, 2, {{0, "ステージパレット"}}},
        {"InheritNames", &InheritNames, 3, {{0, "継承しない"}, {2, "ステージパレット"}}},
        {"InheritCommonNames", &InheritCommonNames, 2, {{1, "コモンパレット"}}},
        {"InheritStageNames", &InheritStageNames, 2, {{1, "ステージパレット"}}},
        {"InheritNoneNames", &InheritNoneNames, 1, {{0, "継承しない"}}},
        {"BlockGraphicKindNames", &BlockGraphicKindNames, 5, {{4, "専用bmp"}}},
        {"GraphicKindNames", &GraphicKindNames, 5, {{0, "ブロック"}, {4, "専用bmp"}}},
        {"MarkShowNames", &MarkShowNames, 3, {{2, "エディターでのみ表示"}}},
        {"BlockHitNames", &BlockHitNames, 3, {{2, "主人公が当たると即死"}}},
        {"BlockFactionNames", &BlockFactionNames, 9, {{0, "なし"}, {1, "0"}, {8, "7"}}},
        {"BlockActionNames", &BlockActionNames, 6, {{1, "ジャンプ X=高さ(hbl)"}, {3, "移動速度変更 X=％"}}},
        {"HeldItemNames", &HeldItemNames, 3, {{0, "なし"}, {2, "ステージパレット"}}},
        {"HeldItemCommonNames", &HeldItemCommonNames, 2, {{1, "コモンパレット"}}},
        {"g_FontFaceTable",
         &g_FontFaceTable,
         122,
         {{0, "System"},
          {59, "ＭＳ ゴシック"},
          {60, "ＭＳ Ｐゴシック"},
          {89, "HG丸ｺﾞｼｯｸM-PRO"},
          {121, "Sydnie"}}},
    };
    return s_Cases;
}

TEST(NameLists, EachListWalkedToItsEndGivesItsCodes)
{
    for (const cListCase& c : Cases())
    {
        SCOPED_TRACE(c.m_pszTable);
        // The walk reads the raw array and Count is the table's own answer. Both are compared with
        // the expected number, so an empty text slipped into the middle of a list shortens them
        // and fails.
        const std::vector<std::string> texts = Walk(*c.m_pTable);
        EXPECT_EQ(static_cast<int>(texts.size()), c.m_nCount);
        EXPECT_EQ(c.m_pTable->Count(), c.m_nCount);
        for (const auto& [nCode, pszText] : c.m_Spots)
        {
            EXPECT_STREQ(c.m_pTable->At(nCode), pszText) << "code " << nCode;
            EXPECT_EQ(c.m_pTable->Find(pszText), nCode) << pszText;
        }
        // The closing empty text is stored, and nothing past the listed codes reads as a choice.
        EXPECT_STREQ(c.m_pTable->At(c.m_nCount), "");
        // Unlike the raw array behind Data, At accepts any index and gives an empty text outside
        // the table. Size also counts the closing texts, so it is the first index past the array:
        // 12 for g_ScaleTable, whose Count is 10.
        EXPECT_STREQ(c.m_pTable->At(-1), "");
        EXPECT_STREQ(c.m_pTable->At(c.m_pTable->Size()), "");
        EXPECT_STREQ(c.m_pTable->At(1000000), "");
    }
}

TEST(NameLists, FlowIdsCoverTheAlphabetInOrder)
{
    // Starts at 1 because entry 0 is no letter: it is "-", or the choice that stands for all
    // flows. Code 1 gives 'A' + 0 and code 26 gives 'A' + 25, which is "Z".
    for (int i = 1; i <= 26; ++i)
    {
        const std::string strUpper(1, static_cast<char>('A' + i - 1));
        const std::string strLower(1, static_cast<char>('a' + i - 1));
        // The std::string on one side makes this a comparison of contents; two plain char pointers
        // would be compared by address.
        EXPECT_EQ(g_FlowIdTable.At(i), strUpper);
        EXPECT_EQ(g_FlowIdAllTable.At(i), strUpper);
        EXPECT_EQ(FlowDeleteIdNames.At(i), strUpper);
        EXPECT_EQ(g_FlowGroupTable.At(i), strLower);
    }
}

TEST(NameLists, FactionPositionsStandForFactionMinusOne)
{
    // Position 0 is "なし" and stands for the faction value -1, so the list is shifted by one
    // against the values.
    EXPECT_EQ(BlockFactionOfPosition(0), -1);
    EXPECT_EQ(BlockFactionPosition(-1), 0);
    for (int k = 1; k <= 8; ++k)
    {
        // For k = 3 the list shows "2" and the position converts to faction 2. Storing the
        // position itself would name the next faction up.
        EXPECT_EQ(BlockFactionNames.At(k), std::to_string(k - 1));
        EXPECT_EQ(BlockFactionOfPosition(k), k - 1);
    }
}

// A list whose entry 0 is empty is read by position: the condition kinds have eight fixed entries
// and no closing text, so a walk finds nothing while every kind byte still has its name.
TEST(NameLists, ConditionKindsAreReadByPosition)
{
    // Size counts the stored entries, Count those before the first empty text. Here entry 0 is
    // empty, so they are 8 and 0, and a loop bounded by Count would skip all the kinds.
    EXPECT_EQ(CondKindNames.Size(), 8);
    EXPECT_EQ(CondKindNames.Count(), 0);
    EXPECT_STREQ(CondKindNames.At(0), "");
    EXPECT_STREQ(CondKindNames.At(1), "コモン変数条件");
    EXPECT_STREQ(CondKindNames.At(4), "ステータス条件");
    EXPECT_STREQ(CondKindNames.At(7), "距離条件");
    // Index 8 is outside the table and reads like the empty entry 0, so an empty text alone does
    // not tell whether a kind exists.
    EXPECT_STREQ(CondKindNames.At(8), "");
}

// The size lists keep two empty texts at their end; the walk stops at the first one.
TEST(NameLists, SizeListsStopAtTheFirstOfTheirTwoEndTexts)
{
    // Ten texts and two empty ones make 12, nine and two make 11. The second list lacks the entry
    // "しない", so its codes are one lower for the same size: "×4" is 1 in g_ScaleTable and 0 in
    // ScaleOnlyNames.
    EXPECT_EQ(g_ScaleTable.Size(), 12);
    EXPECT_EQ(ScaleOnlyNames.Size(), 11);
    // Both indexes are below Size, so these are stored empty texts and not the answer for an index
    // outside the table.
    EXPECT_STREQ(g_ScaleTable.At(10), "");
    EXPECT_STREQ(g_ScaleTable.At(11), "");
}

// Lists of the same content that exist twice are separate arrays, each ending in its own text.
TEST(NameLists, ListsOfTheSameContentAreSeparateTables)
{
    // Data gives the address of the array, so this compares storage and not texts. An edit to one
    // list of a pair does not reach the other, and a change meant for both has to be made twice.
    EXPECT_NE(g_OffOnTable.Data(), g_StateOffOnTable.Data());
    EXPECT_NE(g_MsgTimeTable.Data(), g_ShowTimeTable.Data());
    EXPECT_NE(GraphicKindNames.Data(), BlockGraphicKindNames.Data());
}

// The second names the other program's code uses are the same tables, not copies.
TEST(NameLists, SecondNamesReferToTheSameTables)
{
    // Compares addresses, because a copy would hold equal texts and pass any check of contents.
    // With one object behind both names, a change to the table is seen by all code that uses
    // either.
    EXPECT_EQ(&FlowTriggerNames, &g_FlowTimingTable);
    EXPECT_EQ(&FlowIdFilterNames, &g_FlowIdAllTable);
    EXPECT_EQ(&FlightNames, &g_FlyModeTable);
    EXPECT_EQ(&ScaleNames, &g_ScaleTable);
    EXPECT_EQ(&CharaObjectSysNames, &g_SelfTargetSysTable);
    EXPECT_EQ(&TargetSlotNames, &g_TargetNoTable);
    EXPECT_EQ(&EffectRunNames, &g_PlayModeTable);
    EXPECT_EQ(&OnOffNames, &g_OffOnTable);
    // The font list has two further names, and both must lead to the one table.
    EXPECT_EQ(&g_strFontName, &g_FontFaceTable);
    EXPECT_EQ(&FontNameTable, &g_FontFaceTable);
}

TEST(NameLists, FindMatchesWholeTextsWithCase)
{
    EXPECT_EQ(g_DirTable.Find("前"), 0);
    // "前" is the beginning of "前Y", yet each finds its own code, 0 and 4: a match must cover the
    // whole text.
    EXPECT_EQ(g_DirTable.Find("前Y"), 4);
    EXPECT_EQ(g_DirTable.Find("前y"), -1);
    // The closing empty text is stored in the table but is not a choice, so searching for an empty
    // text gives -1 and not the position of the end.
    EXPECT_EQ(g_DirTable.Find(""), -1);
    // A null pointer is allowed and counts as not found.
    EXPECT_EQ(g_DirTable.Find(nullptr), -1);
    EXPECT_EQ(g_FontFaceTable.Find("MS UI Gothic"), 61);
}

TEST(NameLists, AnEmptyTableListsNothing)
{
    const cTextTable empty;
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_STREQ(empty.At(0), "");
    // Even with no entries, Data points to one empty text. That lets a walk like the one in Walk
    // end at once without asking for the size first.
    EXPECT_STREQ(empty.Data()[0], "");
    EXPECT_EQ(empty.Find("OFF"), -1);
}

// The texts are code page 932 at run time: a full-width colon, the multiplication sign, a character
// whose trail byte is 0x5C, half-width katakana.
TEST(NameLists, TextsAreCodePage932Bytes)
{
    // The literal is split before the "4" because a hex escape takes in all hex digits that
    // follow: "\x7E4" would be read as one escape. The bytes are written out so that the test
    // fails if the tables are compiled into another encoding, such as UTF-8.
    EXPECT_EQ(std::string(g_ScaleTable.At(1)), std::string("\x81\x7E"
                                                           "4"));
    // The trail byte 0x5C is the code of an ASCII backslash. Code that goes through these texts
    // byte by byte must step over both bytes of a pair, or it would take the second one for a
    // separator or an escape.
    EXPECT_EQ(std::string(g_ShowHideTable.At(2)),
              std::string("\x94\xBD\x93\x5D\x28\x95\x5C\x8E\xA6\x81\xCC\x94\xF1\x95\x5C\x8E\xA6\x29"));
    // Half-width katakana take one byte, kanji two, so the length in bytes is not the number of
    // characters.
    EXPECT_EQ(std::string(g_FontFaceTable.At(118)),
              std::string("\x48\x47\x50\x91\x6E\x89\x70\xCC\xDF\xDA\xBE\xDE\xDD\xBD\x45\x42"));
    // The full-width letters take two bytes each, but the space between them is the plain 0x20. A
    // font name spelled with ordinary letters or a wide space would not match this entry.
    EXPECT_EQ(std::string(g_FontFaceTable.At(60)),
              std::string("\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E"));
}

} // namespace
