/*
 * Defines the command names with their parameter counts, and the option texts that the command
 * dialogs offer. A lookup goes from the family to one of two name tables and from there to the row
 * of the type. In both the name tables and the option lists the position is the code a command
 * record stores, so reordering a row or inserting one before others changes what existing records
 * mean. Lists that look alike still number their choices differently, so a code is only meaningful
 * with its own list.
 */
#include "vocab/command_tables.h"

namespace
{

// Each row pairs a name with the count that CmdParamCount returns. Row 0 stands for the empty type
// and keeps "ウエイト" at type 1. A count of 0 is also valid for real commands, such as "コードの実行" at
// type 37.
constexpr cCmdNameEntry s_CmdNames[] = {
    {"", 0},
    {"ウエイト", 0},
    {"直線移動", 0},
    {"地上折り返し移動", 0},
    {"円移動", 0},
    {"突撃移動", 0},
    {"誘導移動", 0},
    {"画面外回避移動", 0},
    {"移動の無効化", 0},
    {"向き変更", 1},
    {"ジャンプ", 5},
    {"ショット", 0},
    {"ソード", 0},
    {"ブロック召喚", 0},
    {"キャラ召喚", 0},
    {"アイテム召喚", 0},
    {"フローの操作", 4},
    {"ステージクリア", 9},
    {"ゲームウエイト", 1},
    {"メッセージ", 18},
    {"ワープ", 0},
    {"ターゲットの設定", 16},
    {"ステータスの操作", 18},
    {"ステータスの操作2", 3},
    {"消滅", 3},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 1},
    {"エフェクトの実行", 8},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 15},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
    {"アレンジ", 5},
    {"ループ", 2},
};

// From row 2 on, names and counts must stay equal to those 15 rows further down in s_CmdNames:
// item type 4, "メッセージ" with 18 parameters, matches character type 19. A change to a shared command
// has to be made in both tables.
constexpr cCmdNameEntry s_ItemCmdNames[] = {
    {"", 0},
    {"フローの変更", 2},
    {"ステージクリア", 9},
    {"ゲームウエイト", 1},
    {"メッセージ", 18},
    {"ワープ", 0},
    {"ターゲットの設定", 16},
    {"ステータスの操作", 18},
    {"ステータスの操作2", 3},
    {"消滅", 3},
    {"アイテムの取得", 2},
    {"グラフィックの変更", 3},
    {"基本アニメセットの変更", 1},
    {"アニメの実行", 1},
    {"エフェクトの実行", 8},
    {"キャラエフェクトの実行", 3},
    {"画面エフェクトの実行", 3},
    {"ピクチャーの表示", 15},
    {"画面の色を変更", 8},
    {"背景の変更", 2},
    {"効果音の再生", 1},
    {"BGMの再生", 2},
    {"コードの実行", 0},
    {"アレンジ", 5},
    {"ループ", 2},
};

constexpr const char* const s_FlowChangeMode[] = {"追加", "変更", "削除", ""};
// Deleting all flows takes position 0, so the letters run from "A" at 1 to "Z" at 26, the same
// numbering as the flow ID lists in flow_tables.cpp.
constexpr const char* const s_FlowDeleteId[] = {"全て削除", "A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                "J",        "K", "L", "M", "N", "O", "P", "Q", "R", "S",
                                                "T",        "U", "V", "W", "X", "Y", "Z", ""};

constexpr const char* const s_ClearDest[] = {"次のステージへ", "番号で指定", "パスで指定", "ワールドクリア",
                                             ""};
constexpr const char* const s_ClearFacing[] = {"左向き", "右向き", "ステージクリア時の向きと同じ", ""};

constexpr const char* const s_MsgPos[] = {
    "画面中央に表示",   "自分の上に表示",     "自分の下に表示", "自分の中心に表示",   "主人公の上に表示",
    "主人公の下に表示", "主人公の中心に表示", "画面座標で指定", "ステージ座標で指定", ""};
constexpr const char* const s_MsgTime[] = {"進行キーが押されるまで表示", "ステージ終了まで表示", "時間で指定",
                                           ""};

// These positions are not those of s_MsgPos: screen coordinates are code 3 here but 7 there, and
// stage coordinates 4 here but 8 there.
constexpr const char* const s_ShowPos[] = {"画面中央に表示", "キャラの中心に表示", "主人公の中心に表示",
                                           "画面座標で指定", "ステージ座標で指定", ""};
// The same texts as the message times, kept as a list of its own.
constexpr const char* const s_ShowTime[] = {"進行キーが押されるまで表示", "ステージ終了まで表示",
                                            "時間で指定", ""};

// The four target slots are codes 7 to 10 here, whereas the flow operation and distance lists in
// flow_tables.cpp number them 1 to 4.
constexpr const char* const s_TargetKind[] = {"主人公",
                                              "自分",
                                              "最も近いキャラ",
                                              "キャラ（キャラIDで指定）",
                                              "親キャラ（自分を召喚したキャラ）",
                                              "子キャラ（最後に召喚したキャラ）",
                                              "子キャラ（条件付き。後で召喚したキャラ優先)",
                                              "ターゲット1",
                                              "ターゲット2",
                                              "ターゲット3",
                                              "ターゲット4",
                                              ""};
constexpr const char* const s_TargetRange[] = {"全範囲（画面内のキャラ優先）", "全範囲", "画面内", ""};
constexpr const char* const s_TargetMiss[] = {"ターゲット無し", "ターゲットを変更しない", ""};

constexpr const char* const s_VanishKind[] = {"キャラ",
                                              "ショット",
                                              "子以下のキャラ",
                                              "子のショット",
                                              "子以下のキャラと子以下のショット",
                                              "子以下のキャラと孫以下のショット",
                                              ""};
// "画面内" is code 0 here but 2 in s_TargetRange, while "全範囲" is 1 in both.
constexpr const char* const s_VanishRange[] = {"画面内", "全範囲", ""};

constexpr const char* const s_ItemPalette[] = {"コモンパレット", "ステージパレット", ""};
// The common palette keeps code 0, as in s_ItemPalette, so the stored value means the same
// whichever of the two lists was offered.
constexpr const char* const s_ItemCommonPalette[] = {"コモンパレット", ""};

constexpr const char* const s_PlayMode[] = {"通常実行", "反転実行", "往復実行", ""};
constexpr const char* const s_ShowHide[] = {"表示", "非表示", "反転(表示⇔非表示)", ""};
// Counted from 0, whereas the condition kinds in flow_tables.cpp give the same three variable
// scopes the codes 1 to 3.
constexpr const char* const s_VarScope3[] = {"コモン変数", "ステージ変数", "キャラ変数", ""};

} // namespace

constinit const cCmdNameTable g_CmdNameTable(s_CmdNames);
constinit const cCmdNameTable g_ItemCmdNameTable(s_ItemCmdNames);

constinit const cTextTable FlowChangeModeNames(s_FlowChangeMode);
constinit const cTextTable FlowDeleteIdNames(s_FlowDeleteId);
constinit const cTextTable g_ClearDestTable(s_ClearDest);
constinit const cTextTable g_ClearFacingTable(s_ClearFacing);
constinit const cTextTable g_MsgPosTable(s_MsgPos);
constinit const cTextTable g_MsgTimeTable(s_MsgTime);
constinit const cTextTable g_ShowPosTable(s_ShowPos);
constinit const cTextTable g_ShowTimeTable(s_ShowTime);
constinit const cTextTable g_TargetKindTable(s_TargetKind);
constinit const cTextTable g_TargetRangeTable(s_TargetRange);
constinit const cTextTable g_TargetMissTable(s_TargetMiss);
constinit const cTextTable g_VanishKindTable(s_VanishKind);
constinit const cTextTable g_VanishRangeTable(s_VanishRange);
constinit const cTextTable g_ItemPaletteTable(s_ItemPalette);
constinit const cTextTable g_ItemCommonPaletteTable(s_ItemCommonPalette);
constinit const cTextTable g_PlayModeTable(s_PlayMode);
constinit const cTextTable g_ShowHideTable(s_ShowHide);
constinit const cTextTable g_VarScope3Table(s_VarScope3);

const cCmdNameEntry* FindCmdName(int nFamily, int nType)
{
    if (nFamily == CMD_FAMILY_CHARA)
        return g_CmdNameTable.Find(nType);
    if (nFamily == CMD_FAMILY_ITEM)
        return g_ItemCmdNameTable.Find(nType);
    // A family byte other than 0 or 1 ends here, so callers have to expect null.
    return nullptr;
}

int CmdParamCount(int nFamily, int nType)
{
    const cCmdNameEntry* pEntry = FindCmdName(nFamily, nType);
    // The 0 for an unknown type looks the same as a known command without parameters; a caller
    // that must tell them apart has to ask FindCmdName for null.
    return pEntry != nullptr ? pEntry->m_nCount : 0;
}
