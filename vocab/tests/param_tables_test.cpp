// Effect, formation and guidance parameter tables: entry 5k + p (3k + i) of each kind, the unused
// entries empty, and the defaults the game fills into old effect records.
#include "vocab/effect_tables.h"
#include "vocab/move_shot_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Compares the effect, formation and guidance tables with expected rows written out here by hand.
// The row lists hold only the parameters a kind really uses; the checking loops walk the full
// width of each kind and expect an empty item in the remaining places. The two effect lists go
// through ExpectKinds, while formations and guidance have their own loop because their names are
// indexed from kind 0 rather than kind 1. Further tests fix single positions, notes, out-of-range
// lookups and the second names of the tables. The tests only read the tables, so they can run in
// any order.
struct cItem
{
    const char* m_pszLabel;
    int m_nMin;
    int m_nMax;
    int m_nDefault;
};

struct cKindCase
{
    // Multiplied by the number of items per kind, this gives the kind's first entry in the
    // parameter table, so it must match the row's position in the real table.
    int m_nKind;
    const char* m_pszName; // null for kind 0
    // Used parameters in table order, starting at parameter 0. Keep the list no longer than the
    // per-kind count, because the loops read no further.
    std::vector<cItem> m_Items;
};

// Differs from TIME10 only in the default. The label gives tenths of a second, so 5 is half a
// second and 10 a full one.
const cItem TIME5 = {"実行時間(1/10s)", 1, 9999, 5};
const cItem TIME10 = {"実行時間(1/10s)", 1, 9999, 10};

// The row for kind 0 has no name or items but must stay: the expected table size is the number of
// rows times five, here 17 * 5 = 85.
const std::vector<cKindCase> s_CharaKinds = {
    {0, nullptr, {}},
    {1, "破裂", {TIME5, {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}}},
    {2,
     "分割（横）",
     {TIME5, {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4}}},
    {3,
     "分割（縦）",
     {TIME5, {"開始位置(dot)", 0, 999, 0}, {"終了位置(dot)", 0, 999, 32}, {"分割数", 2, 16, 4}}},
    {4,
     "波（横）",
     {TIME5,
      {"開始幅(dot)", 0, 999, 0},
      {"終了幅(dot)", 0, 999, 32},
      {"波の数", 2, 16, 2},
      {"波の粗さ(dot)", 1, 4, 2}}},
    {5,
     "波（縦）",
     {TIME5,
      {"開始幅(dot)", 0, 999, 0},
      {"終了幅(dot)", 0, 999, 32},
      {"波の数", 2, 16, 2},
      {"波の粗さ(dot)", 1, 4, 2}}},
    {6, "点滅", {TIME10, {"点滅間隔(1/60s)", 1, 9999, 2}}},
    {7, "回転A", {TIME10, {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}}},
    {8, "回転B", {TIME10, {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}}},
    {9, "回転（奥）", {TIME10, {"開始位置(dot)", 0, 9999, 0}, {"終了位置(dot)", 0, 9999, 256}}},
    {10,
     "円",
     {TIME5, {"開始半径(dot)", 0, 32, 32}, {"終了半径(dot)", 0, 32, 0}, {"円の粗さ(dot)", 1, 4, 2}}},
    {11, "拡大", {TIME10, {"開始幅(dot)", 0, 320, 32}, {"終了幅(dot)", 0, 320, 64}}},
    {12,
     "レンズ",
     {TIME10,
      {"開始距離", 0, 100, 100},
      {"終了距離", 0, 100, 5},
      {"ズレX(dot)", -16, 16, 0},
      {"ズレY(dot)", -16, 16, 0}}},
    {13, "色変化", {TIME10, {"開始合成度", 1, 4, 1}, {"終了合成度", 1, 4, 1}, {"色", 16, 207, 16}}},
    {14, "半透明", {TIME10, {"点滅間隔(1/60s)", 1, 9999, 9999}}},
    {15, "モザイク", {TIME10, {"開始強度", 1, 16, 1}, {"終了強度", 1, 16, 8}}},
    {16, "ぼかし", {TIME10, {"開始強度", 1, 4, 1}, {"終了強度", 1, 4, 4}}},
};

// Kind numbers are not shared with the character list: the mosaic is kind 13 here and kind 15
// there. With kind 0 there are 14 rows, hence 70 entries.
const std::vector<cKindCase> s_ScrKinds = {
    {0, nullptr, {}},
    {1,
     "移動",
     {TIME10,
      {"開始座標X(dot)", -640, 640, 0},
      {"開始座標Y(dot)", -480, 480, 0},
      {"終了座標X(dot)", -640, 640, 640},
      {"終了座標Y(dot)", -480, 480, 0}}},
    {2, "振動（横）", {TIME10, {"振動幅(dot)", 1, 640, 4}, {"振動回数", 1, 9999, 4}}},
    {3, "振動（縦）", {TIME10, {"振動幅(dot)", 1, 480, 4}, {"振動回数", 1, 9999, 4}}},
    {4,
     "分割（横）",
     {TIME10, {"開始位置(dot)", 0, 640, 0}, {"終了位置(dot)", 0, 640, 640}, {"分割数", 2, 240, 15}}},
    {5,
     "分割（縦）",
     {TIME10, {"開始位置(dot)", 0, 480, 0}, {"終了位置(dot)", 0, 480, 480}, {"分割数", 2, 320, 20}}},
    {6,
     "波（横）",
     {TIME10,
      {"開始幅(dot)", 0, 640, 0},
      {"終了幅(dot)", 0, 640, 640},
      {"波の数", 2, 240, 4},
      {"波の粗さ(dot)", 1, 48, 8}}},
    {7,
     "波（縦）",
     {TIME10,
      {"開始幅(dot)", 0, 480, 0},
      {"終了幅(dot)", 0, 480, 480},
      {"波の数", 2, 320, 4},
      {"波の粗さ(dot)", 1, 64, 10}}},
    {8, "点滅", {TIME10, {"点滅間隔(1/60s)", 1, 9999, 10}}},
    {9, "回転", {TIME10, {"開始角度", 0, 9999, 0}, {"終了角度", 0, 9999, 1440}}},
    {10,
     "円",
     {TIME10, {"開始半径(dot)", 0, 640, 640}, {"終了半径(dot)", 0, 640, 0}, {"円の粗さ(dot)", 1, 48, 8}}},
    {11, "拡大", {TIME10, {"開始幅(dot)", 0, 6400, 640}, {"終了幅(dot)", 0, 6400, 1280}}},
    {12,
     "レンズ",
     {TIME10,
      {"開始距離", 0, 1500, 1500},
      {"終了距離", 0, 1500, 5},
      {"ズレX(dot)", -320, 320, 0},
      {"ズレY(dot)", -240, 240, 0}}},
    {13, "モザイク", {TIME10, {"開始強度", 1, 240, 1}, {"終了強度", 1, 240, 60}}},
};

// Each field has its own EXPECT, so one run reports every field that differs. The label is
// compared as text, and a null label does not equal "", so unused entries must hold an empty
// string.
void ExpectItem(const cParamLabel& label, const cItem& want)
{
    EXPECT_STREQ(label.m_pszLabel, want.m_pszLabel);
    EXPECT_EQ(label.m_nMin, want.m_nMin);
    EXPECT_EQ(label.m_nMax, want.m_nMax);
    EXPECT_EQ(label.m_nDefault, want.m_nDefault);
}

// Walks every kind and every parameter place, so an entry that is filled but not listed fails just
// like a listed one that is wrong. The caller passes the table's own width as nPerKind.
void ExpectKinds(const cParamTable& params, const cTextTable& names, const std::vector<cKindCase>& kinds,
                 int nPerKind)
{
    // An ASSERT, since the loops below index by this size. It leaves only this function; the
    // calling test still runs its remaining checks.
    ASSERT_EQ(params.Size(), static_cast<int>(kinds.size()) * nPerKind);
    // The names start with kind 1 and end with an empty text.
    EXPECT_EQ(names.Count(), static_cast<int>(kinds.size()) - 1);
    for (const cKindCase& kind : kinds)
    {
        SCOPED_TRACE(testing::Message() << "kind " << kind.m_nKind);
        // Kind 0 has no text in the name table; looking it up would ask for index -1.
        if (kind.m_pszName != nullptr)
        {
            // Names are shifted by one against the parameters: kind 1 has its name at index 0 but
            // its parameters from entry 5.
            EXPECT_STREQ(names.At(kind.m_nKind - 1), kind.m_pszName);
        }
        for (int p = 0; p < nPerKind; ++p)
        {
            SCOPED_TRACE(testing::Message() << "item " << p);
            // Kind 13, parameter 2 is entry 13 * 5 + 2 = 67. It has to be a reference, because the
            // next check compares addresses.
            const cParamLabel& label = params[kind.m_nKind * nPerKind + p];
            // Comparing addresses proves that ParamOfKind reaches this very entry. Comparing
            // values would not, as many entries are equally empty.
            EXPECT_EQ(&label, &ParamOfKind(params, nPerKind, kind.m_nKind, p));
            if (p < static_cast<int>(kind.m_Items.size()))
                ExpectItem(label, kind.m_Items[p]);
            else
                ExpectItem(label, {"", 0, 0, 0});
        }
    }
}

TEST(EffectTables, CharacterEffectKindsAndParameters)
{
    ExpectKinds(g_CharaEffectParam, g_strCharaEffectName, s_CharaKinds, EFFECT_PARAMS_PER_KIND);
    // Literal sizes, independent of the list above: if a kind were added to or dropped from both
    // the table and the list, ExpectKinds would still pass but these would not.
    EXPECT_EQ(g_CharaEffectParam.Size(), 85);
    // Size() includes the closing empty text, Count() does not: 17 against 16.
    EXPECT_EQ(g_strCharaEffectName.Size(), 17);
    EXPECT_STREQ(g_strCharaEffectName.At(16), "");
}

TEST(EffectTables, ScreenEffectKindsAndParameters)
{
    ExpectKinds(g_ScrEffectParam, g_strScrEffectName, s_ScrKinds, EFFECT_PARAMS_PER_KIND);
    EXPECT_EQ(g_ScrEffectParam.Size(), 70);
    EXPECT_EQ(g_strScrEffectName.Size(), 14);
}

// The game reads these three entries of each table to complete records written before the roughness
// parameters existed.
TEST(EffectTables, DefaultsTheGameFillsIntoOldRecords)
{
    // Entry 24 is 4 * 5 + 4, the fifth parameter of kind 4; 29 is the same parameter of kind 5.
    // Inserting a kind or parameter before them would move these fixed positions.
    EXPECT_STREQ(g_CharaEffectParam[24].m_pszLabel, "波の粗さ(dot)");
    EXPECT_EQ(g_CharaEffectParam[24].m_nDefault, 2);
    EXPECT_EQ(g_CharaEffectParam[29].m_nDefault, 2);
    // 10 * 5 + 3, the fourth parameter of kind 10. The circle is kind 10 in both tables, so the
    // screen check below uses 53 as well.
    EXPECT_STREQ(g_CharaEffectParam[53].m_pszLabel, "円の粗さ(dot)");
    EXPECT_EQ(g_CharaEffectParam[53].m_nDefault, 2);
    // 6 * 5 + 4, and 39 is 7 * 5 + 4: the wave kinds are 6 and 7 here, not 4 and 5. Their defaults
    // differ, 8 and 10, so one cannot stand in for the other.
    EXPECT_STREQ(g_ScrEffectParam[34].m_pszLabel, "波の粗さ(dot)");
    EXPECT_EQ(g_ScrEffectParam[34].m_nDefault, 8);
    EXPECT_EQ(g_ScrEffectParam[39].m_nDefault, 10);
    EXPECT_STREQ(g_ScrEffectParam[53].m_pszLabel, "円の粗さ(dot)");
    EXPECT_EQ(g_ScrEffectParam[53].m_nDefault, 8);
}

// Array position i belongs to kind i + 1. The last check spells its bytes in hex so that it does
// not depend on how the compiler encodes the Japanese literals.
TEST(EffectTables, NotesPerKind)
{
    // A kind without a remark still has both headings and the line feed; its note is not an empty
    // string.
    const char* const pszNone = "Direct3D有効時：\nDirect3D無効時：";
    const char* const pszRatherSlow = "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い";
    const char* const pszFast = "Direct3D有効時：速い\nDirect3D無効時：速い";
    const char* const apszChara[] = {
        pszNone,
        pszNone,
        pszNone,
        pszRatherSlow,
        pszRatherSlow,
        pszFast,
        "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：巨大キャラには実行速度重視",
        "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：やや遅い。巨大キャラには描画精度重視",
        pszNone,
        pszRatherSlow,
        pszNone,
        "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅い",
        "Direct3D有効時：\nDirect3D無効時：画面が8bit色→精度悪い、16bit色以上→やや遅い",
        "Direct3D有効時：\nDirect3D無効時：画面が8bit色→精度悪い、16bit色以上→遅過ぎ",
        "Direct3D有効時：遅い\nDirect3D無効時：画面が16bit色以上だと遅い",
        "Direct3D有効時：遅い\nDirect3D無効時：画面が16bit色以上でのみ有効。遅い",
    };
    const char* const apszScr[] = {
        pszNone,
        pszNone,
        pszNone,
        pszNone,
        pszNone,
        pszRatherSlow,
        pszRatherSlow,
        pszFast,
        "Direct3D有効時：\nDirect3D無効時：遅い",
        pszRatherSlow,
        "Direct3D有効時：\nDirect3D無効時：やや遅い",
        "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅過ぎ",
        "Direct3D有効時：遅過ぎ\nDirect3D無効時：画面が16bit色以上だと遅過ぎ",
    };
    // Must stop the test on a mismatch, because the loop reads 16 places of both the table and the
    // local array.
    ASSERT_EQ(g_strCharaEffectNote.Count(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_STREQ(g_strCharaEffectNote.At(i), apszChara[i]) << i;
    ASSERT_EQ(g_strScrEffectNote.Count(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_STREQ(g_strScrEffectNote.At(i), apszScr[i]) << i;
    // Byte for byte: the full-width colon and the line feed between the two lines.
    EXPECT_EQ(std::string(g_strCharaEffectNote.At(0)),
              std::string("\x44\x69\x72\x65\x63\x74\x33\x44\x97\x4C\x8C\xF8\x8E\x9E\x81\x46\x0A"
                          "\x44\x69\x72\x65\x63\x74\x33\x44\x96\xB3\x8C\xF8\x8E\x9E\x81\x46"));
}

TEST(EffectTables, KindsAreOneBasedForNamesAndNotes)
{
    EXPECT_STREQ(CharaEffectKindName(1), "破裂");
    EXPECT_STREQ(CharaEffectKindName(16), "ぼかし");
    // Kind 0 would be index -1 and kind 17 index 16, where the closing empty text stands. Both
    // have to give "" rather than a neighbouring name.
    EXPECT_STREQ(CharaEffectKindName(0), "");
    EXPECT_STREQ(CharaEffectKindName(17), "");
    EXPECT_STREQ(CharaEffectKindNote(13),
                 "Direct3D有効時：\nDirect3D無効時：画面が8bit色→精度悪い、16bit色以上→やや遅い");
    EXPECT_STREQ(ScrEffectKindName(13), "モザイク");
    EXPECT_STREQ(ScrEffectKindName(14), "");
    EXPECT_STREQ(ScrEffectKindNote(-3), "");
}

// A parameter number outside 0..4 must not reach the next kind's entries, nor a kind past the end.
TEST(EffectTables, LookupsOutsideAKindGiveAnEmptyItem)
{
    // {1, 5} would land on entry 10, the time of kind 2, if only the sum were checked. {17, 0} and
    // {16, 5} both give 85, the first index past the end, and {-1, 4} gives -1.
    const struct
    {
        int m_nKind;
        int m_nParam;
    } aCases[] = {{1, 5}, {1, -1}, {17, 0}, {-1, 4}, {16, 5}, {1000, 0}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.m_nKind << "/" << c.m_nParam);
        ExpectItem(CharaEffectParam(c.m_nKind, c.m_nParam), {"", 0, 0, 0});
    }
    ExpectItem(ScrEffectParam(14, 0), {"", 0, 0, 0});
    // A valid lookup, entry 67, so that a function returning the empty item for everything would
    // fail here.
    ExpectItem(ScrEffectParam(13, 2), {"終了強度", 1, 240, 60});
}

// Equal addresses show that the second names are references to the same objects, not copies that
// could drift apart.
TEST(EffectTables, SecondNamesReferToTheSameTables)
{
    EXPECT_EQ(&CharaEffectParams, &g_CharaEffectParam);
    EXPECT_EQ(&CharaEffectParamLabels, &g_CharaEffectParam);
    EXPECT_EQ(&CharaEffectNames, &g_strCharaEffectName);
    EXPECT_EQ(&CharaEffectKindNotes, &g_strCharaEffectNote);
    EXPECT_EQ(&ScreenEffectParams, &g_ScrEffectParam);
    EXPECT_EQ(&ScrEffectKindNames, &g_strScrEffectName);
    EXPECT_EQ(&ScreenEffectNotes, &g_strScrEffectNote);
}

// Kinds count from 0 here and each one has a name, which the test also passes to SCOPED_TRACE. A
// kind with no items, such as 4, expects three empty entries.
const std::vector<cKindCase> s_Formations = {
    {0, "直進A", {{"間隔(hbl)", 0, 40, 0}}},
    {1, "直進B", {{"間隔(hbl)", 0, 40, 0}}},
    {2, "拡散", {{"角度", 0, 180, 30}}},
    {3, "落雷", {{"間隔(hbl)", 0, 40, 0}, {"列の数", 1, 50, 1}, {"列の間隔(hbl)", 0, 40, 0}}},
    {4, "爆発", {}},
    {5, "包囲", {{"距離(hbl)", 0, 40, 6}}},
};

// The place of an item depends on the kind: "対象勢力" is item 1 for kind 2 but item 2 for kinds 5 and
// 7.
const std::vector<cKindCase> s_Guidance = {
    {0, "直進", {}},
    {1, "主人公を狙う", {{"軌道変更(hbl)", 0, 40, 0}}},
    {2, "近いキャラを狙う", {{"軌道変更(hbl)", 0, 40, 0}, {"対象勢力", 0, 7, 0}}},
    {3, "ターゲットを狙う", {{"軌道変更(hbl)", 0, 40, 0}}},
    {4, "主人公へ誘導", {{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}}},
    {5,
     "近いキャラへ誘導（対象死亡時、誘導を無効化）",
     {{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"対象勢力", 0, 7, 0}}},
    {6, "ターゲットへ誘導", {{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}}},
    {7,
     "近いキャラへ誘導（対象死亡時、対象を変更）",
     {{"誘導開始(hbl)", 0, 40, 0}, {"誘導終了(hbl)", 0, 999, 999}, {"対象勢力", 0, 7, 0}}},
    {8, "ウェーブ", {{"波の最大(hbl)", 0, 100, 4}, {"波の速度", 0, 100, 4}, {"開始角度", 0, 359, 0}}},
    {9, "落下", {{"軌道変更(hbl)", 0, 40, 0}}},
};

// The item tables are indexed by the kind itself (position in the kind list, from 0).
TEST(ShotTables, FormationAndGuidanceItems)
{
    // Three items per kind: 6 * 3 = 18 formations entries and 10 * 3 = 30 for guidance.
    ASSERT_EQ(g_FormationParamTable.Size(), 18);
    ASSERT_EQ(g_GuidanceParamTable.Size(), 30);
    for (const auto* pKinds : {&s_Formations, &s_Guidance})
    {
        // Tells the lists apart by address, which works because the loop goes over pointers to the
        // originals. The result picks both the name table and the lookup function.
        const bool bFormation = pKinds == &s_Formations;
        const cTextTable& names = bFormation ? g_FormationTable : g_GuidanceTable;
        for (const cKindCase& kind : *pKinds)
        {
            SCOPED_TRACE(kind.m_pszName);
            EXPECT_STREQ(names.At(kind.m_nKind), kind.m_pszName);
            for (int i = 0; i < SHOT_ITEMS_PER_KIND; ++i)
            {
                const cParamLabel& label =
                    bFormation ? FormationParam(kind.m_nKind, i) : GuidanceParam(kind.m_nKind, i);
                if (i < static_cast<int>(kind.m_Items.size()))
                    ExpectItem(label, kind.m_Items[i]);
                else
                    ExpectItem(label, {"", 0, 0, 0});
            }
        }
    }
    // Kind 6 would start at entry 18, just past the end; guidance kind 10 is the same case at 30.
    ExpectItem(FormationParam(6, 0), {"", 0, 0, 0});
    // Item 3 of kind 0 would be entry 3, the interval of kind 1, so the item number needs its own
    // limit.
    ExpectItem(FormationParam(0, 3), {"", 0, 0, 0});
    ExpectItem(GuidanceParam(10, 0), {"", 0, 0, 0});
}

} // namespace
