/*
 * Holds the texts and item limits behind the movement, shot and summon choices and wraps them in
 * the tables the header declares. A text's position is the code of its choice, so inserting or
 * reordering texts changes what existing codes mean. The text lists close with an empty text. The
 * item lists have no closing row; a row is found by calculation from the kind's position in the
 * matching text list.
 */
#include "vocab/move_shot_tables.h"

namespace
{

constexpr const char* const s_MoveSet[] = {"方向で指定", "目標座標で指定", ""};
// Positions 1 to 4 equal the number of the target measured from, and 5 takes coordinates.
// Coordinates are 1 in s_MoveSet, so the two codes are not interchangeable.
constexpr const char* const s_WarpSet[] = {"方向と距離で指定",
                                           "ターゲット1からの方向と距離で指定",
                                           "ターゲット2からの方向と距離で指定",
                                           "ターゲット3からの方向と距離で指定",
                                           "ターゲット4からの方向と距離で指定",
                                           "目標座標で指定",
                                           ""};
constexpr const char* const s_Dir[] = {"前", "後",   "左",   "右",   "前Y",  "後Y",      "上",
                                       "下", "左上", "左下", "右上", "右下", "入力方向", ""};
// The extra first choice shifts the others by one against s_CoordKind: "絶対座標" is 2 here and 1
// there.
constexpr const char* const s_CoordKind4[] = {"配置位置からの相対座標", "相対座標", "絶対座標", "画面座標",
                                              ""};
constexpr const char* const s_CoordKind[] = {"相対座標", "絶対座標", "画面座標", ""};
constexpr const char* const s_TargetNo[] = {"ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", ""};
// Choices 2 and 3 depend on which way the character faces and mirror each other.
constexpr const char* const s_Rotation[] = {"右回り", "左回り", "左向きなら右回り、右向きなら左回り",
                                            "左向きなら左回り、右向きなら右回り", ""};
// After the two fixed sides, toward and away alternate: target t has positions 2t and 2t + 1, so
// target 3 has 6 and 7. The last block hit has 10 and 11.
constexpr const char* const s_Facing[] = {"左を向く",
                                          "右を向く",
                                          "ターゲット1がいる方を向く",
                                          "ターゲット1がいる方の逆を向く",
                                          "ターゲット2がいる方を向く",
                                          "ターゲット2がいる方の逆を向く",
                                          "ターゲット3がいる方を向く",
                                          "ターゲット3がいる方の逆を向く",
                                          "ターゲット4がいる方を向く",
                                          "ターゲット4がいる方の逆を向く",
                                          "最後にブロックが当たった方を向く",
                                          "最後にブロックが当たった方の逆を向く",
                                          ""};
// Each choice gives two of time, speed and distance, which fixes the third.
constexpr const char* const s_MoveBasis[] = {"時間と速度を指定", "時間と距離を指定", "速度と距離を指定", ""};
constexpr const char* const s_CircleBasis[] = {"時間を指定", "速度を指定", ""};
constexpr const char* const s_JumpHeight[] = {"高さがキーで調節できない",
                                              "高さがキーで調節できる(主人公のみ有効)",
                                              "慣性移動速度に応じて高さを決定(主人公のみ有効)", ""};
constexpr const char* const s_DistUnit[] = {"(hbl)で指定", "(dot)で指定", ""};

// A position here selects three rows of s_FormationParam, so a new formation needs its three rows
// at the same place there.
constexpr const char* const s_Formation[] = {"直進A", "直進B", "拡散", "落雷", "爆発", "包囲", ""};
constexpr const char* const s_FormationBase[] = {"ターゲット", "主人公", "自分", ""};
// Ten kinds, matched in order by the thirty rows of s_GuidanceParam.
constexpr const char* const s_Guidance[] = {"直進",
                                            "主人公を狙う",
                                            "近いキャラを狙う",
                                            "ターゲットを狙う",
                                            "主人公へ誘導",
                                            "近いキャラへ誘導（対象死亡時、誘導を無効化）",
                                            "ターゲットへ誘導",
                                            "近いキャラへ誘導（対象死亡時、対象を変更）",
                                            "ウェーブ",
                                            "落下",
                                            ""};
constexpr const char* const s_BlockSummonMode[] = {"ブロックを召喚", "ブロックを消す",
                                                   "ブロックがなければ召喚、ブロックがあれば消す", ""};
// Common comes first, the reverse of s_PaletteKind in vocab/palette_tables.cpp. The one-choice
// list below keeps common at 0, so that code means the same in both.
constexpr const char* const s_SummonPalette[] = {"コモンパレット", "ステージパレット", ""};
constexpr const char* const s_SummonCommonPalette[] = {"コモンパレット", ""};
constexpr const char* const s_SummonForce[] = {"パレットの設定に準ずる", "使用者と同じ", "番号で指定", ""};

// Unused rows hold places and must stay, or later formations would read the wrong items. "落雷" is
// formation 3, so its column spacing, item 2, is row 3 * 3 + 2 = 11.
constexpr cParamLabel s_FormationParam[] = {
    // 直進A
    {"間隔(hbl)", 0, 40, 0},
    s_UnusedParam,
    s_UnusedParam,
    // 直進B
    {"間隔(hbl)", 0, 40, 0},
    s_UnusedParam,
    s_UnusedParam,
    // 拡散
    {"角度", 0, 180, 30},
    s_UnusedParam,
    s_UnusedParam,
    // 落雷
    {"間隔(hbl)", 0, 40, 0},
    {"列の数", 1, 50, 1},
    {"列の間隔(hbl)", 0, 40, 0},
    // 爆発
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    // 包囲
    {"距離(hbl)", 0, 40, 6},
    s_UnusedParam,
    s_UnusedParam,
};

// "対象勢力" is not at a fixed item: it is item 1 of kind 2 (row 7) but item 2 of kinds 5 and 7 (rows
// 17 and 23). The kind must be known before an item is read as a faction.
constexpr cParamLabel s_GuidanceParam[] = {
    // 直進
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    // 主人公を狙う
    {"軌道変更(hbl)", 0, 40, 0},
    s_UnusedParam,
    s_UnusedParam,
    // 近いキャラを狙う
    {"軌道変更(hbl)", 0, 40, 0},
    {"対象勢力", 0, 7, 0},
    s_UnusedParam,
    // ターゲットを狙う
    {"軌道変更(hbl)", 0, 40, 0},
    s_UnusedParam,
    s_UnusedParam,
    // 主人公へ誘導
    {"誘導開始(hbl)", 0, 40, 0},
    {"誘導終了(hbl)", 0, 999, 999},
    s_UnusedParam,
    // 近いキャラへ誘導（対象死亡時、誘導を無効化）
    {"誘導開始(hbl)", 0, 40, 0},
    {"誘導終了(hbl)", 0, 999, 999},
    {"対象勢力", 0, 7, 0},
    // ターゲットへ誘導
    {"誘導開始(hbl)", 0, 40, 0},
    {"誘導終了(hbl)", 0, 999, 999},
    s_UnusedParam,
    // 近いキャラへ誘導（対象死亡時、対象を変更）
    {"誘導開始(hbl)", 0, 40, 0},
    {"誘導終了(hbl)", 0, 999, 999},
    {"対象勢力", 0, 7, 0},
    // ウェーブ
    {"波の最大(hbl)", 0, 100, 4},
    {"波の速度", 0, 100, 4},
    {"開始角度", 0, 359, 0},
    // 落下
    {"軌道変更(hbl)", 0, 40, 0},
    s_UnusedParam,
    s_UnusedParam,
};

} // namespace

// A const object at namespace scope is local to its source unless declared extern first, so the
// header's declarations are what let other sources link to these tables.
constinit const cTextTable g_MoveSpecTable(s_MoveSet);
constinit const cTextTable g_WarpSpecTable(s_WarpSet);
constinit const cTextTable g_DirTable(s_Dir);
constinit const cTextTable g_CoordKind4Table(s_CoordKind4);
constinit const cTextTable g_CoordKindTable(s_CoordKind);
constinit const cTextTable g_TargetNoTable(s_TargetNo);
constinit const cTextTable g_RotationTable(s_Rotation);
constinit const cTextTable g_FacingTable(s_Facing);
constinit const cTextTable g_MoveBasisTable(s_MoveBasis);
constinit const cTextTable g_CircleBasisTable(s_CircleBasis);
constinit const cTextTable g_JumpHeightTable(s_JumpHeight);
constinit const cTextTable g_DistUnitTable(s_DistUnit);
constinit const cTextTable g_FormationTable(s_Formation);
constinit const cTextTable g_FormationBaseTable(s_FormationBase);
constinit const cTextTable g_GuidanceTable(s_Guidance);
constinit const cTextTable g_BlockSummonModeTable(s_BlockSummonMode);
constinit const cTextTable g_SummonPaletteTable(s_SummonPalette);
constinit const cTextTable g_SummonCommonPaletteTable(s_SummonCommonPalette);
constinit const cTextTable g_SummonForceTable(s_SummonForce);
constinit const cParamTable g_FormationParamTable(s_FormationParam);
constinit const cParamTable g_GuidanceParamTable(s_GuidanceParam);
