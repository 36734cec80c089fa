/*
 * Holds the vocabulary of status and state commands: whom they address, how a value is calculated,
 * and which statuses and states exist with their limits. StatusList and StateList choose between
 * the character's and the system's table by the object code. State rows point to their value
 * texts, some of which live in the flow and palette tables. The system's state rows are the
 * exception to constant data: InitScrollAxisTable fills them at run time, before they can be used.
 */
#include "vocab/status_tables.h"

#include "vocab/flow_tables.h"
#include "vocab/palette_tables.h"

namespace
{

constexpr const char* const s_SelfTarget[] = {"自分",        "ターゲット1", "ターゲット2",
                                              "ターゲット3", "ターゲット4", ""};
// "システム" is added at the end, so 0 to 4 mean the same with and without it, and target n stays at
// position n.
constexpr const char* const s_SelfTargetSys[] = {
    "自分", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム", ""};
constexpr const char* const s_HeroTarget[] = {"主人公",      "ターゲット1", "ターゲット2",
                                              "ターゲット3", "ターゲット4", ""};
constexpr const char* const s_HeroTargetSys[] = {
    "主人公", "ターゲット1", "ターゲット2", "ターゲット3", "ターゲット4", "システム", ""};

constexpr const char* const s_LeftKind[] = {"ステータス", "変数", ""};
// Status and variable are 2 and 3 here but 0 and 1 in s_LeftKind, because constant and random come
// first.
constexpr const char* const s_OperandKind[] = {"定数", "乱数", "ステータス", "変数", ""};
constexpr const char* const s_VarScope[] = {"コモン変数", "ステージ変数", ""};
constexpr const char* const s_CalcMode[] = {"通常の計算", "最大値に対する％で指定", "現在値に対する％で指定",
                                            ""};

constexpr const char* const s_Operator[] = {"＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％", ""};

// The second pair of numbers is the operand's range. It reaches as far below zero as above, as in
// -8 to 8 for "Z座標", except for "マーク番号". Rows are found by position, so new ones belong at the
// end.
constexpr cStatusEntry s_CharaStatus[] = {
    {"キャラ変数", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"HP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"SP", 0, 999999, -999999, 999999, 0, 1, 1},
    {"最大HP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"最大SP", 0, 999999, -999999, 999999, 0, 0, 1},
    {"キャラID", 0, 99, -99, 99, 0, 0, 0},
    {"Z座標", 0, 8, -8, 8, 0, 0, 0},
    // The operand's low end is -121, not -119: projects were made against this range, so it stays.
    {"マーク番号", 0, 119, -121, 119, 0, 0, 0},
    {"視界範囲(hbl)", 0, 40, -40, 40, 0, 0, 1},
    {"体当たりの威力", -999999, 999999, -999999, 999999, 0, 0, 1},
    {"体当たりの衝撃", -20, 20, -20, 20, 0, 0, 1},
    {"防御力", 0, 999999, -999999, 999999, 0, 0, 1},
    {"衝撃耐性", 0, 20, -20, 20, 0, 0, 1},
    {"止まりやすさ", 0, 200, -200, 200, 0, 0, 1},
    {"倒したら獲得するスコア", -999999, 999999, -999999, 999999, 0, 0, 1},
};

constexpr cStatusEntry s_SystemStatus[] = {
    {"時間", 0, 999, -999, 999, 0, 0, 1},
    {"横スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"縦スクロール速度", -480, 480, -480, 480, 0, 0, 1},
    {"スコア", 0, 999999, -999999, 999999, 0, 0, 1},
    {"残り人数", 0, 99, -99, 99, 0, 0, 1},
};

constexpr const char* const s_OnOnly[] = {"ON", ""};
constexpr const char* const s_ScrollMode[] = {"主人公の位置に合わせてスクロール", "オートスクロール", ""};
constexpr const char* const s_CharaSituation[] = {
    "左向き", "右向き", "ブロックに乗っている(ブロックキャラも含む)", "画面内にいる", "存在している", ""};

} // namespace

constinit const cTextTable g_SelfTargetTable(s_SelfTarget);
constinit const cTextTable g_SelfTargetSysTable(s_SelfTargetSys);
constinit const cTextTable g_HeroTargetTable(s_HeroTarget);
constinit const cTextTable g_HeroTargetSysTable(s_HeroTargetSys);
constinit const cTextTable g_LeftKindTable(s_LeftKind);
constinit const cTextTable g_OperandKindTable(s_OperandKind);
constinit const cTextTable g_VarScopeTable(s_VarScope);
constinit const cTextTable g_CalcModeTable(s_CalcMode);
constinit const cTextTable g_OperatorTable(s_Operator);
constinit const cStatusTable g_CharaStatusTable(s_CharaStatus);
constinit const cStatusTable g_SystemStatusTable(s_SystemStatus);
constinit const cTextTable g_OnOnlyTable(s_OnOnly);
constinit const cTextTable g_ScrollModeTable(s_ScrollMode);
constinit const cTextTable g_CharaSituationTable(s_CharaSituation);

namespace
{

// The rows refer to their value lists by address, which is fixed before any code runs, so the
// table is complete however the program's objects are ordered.
constinit const cChoiceEntry s_CharaState[] = {
    {"消滅", 0, 0, g_OnOnlyTable},
    {"透明", 0, 1, g_OffOnTable},
    {"向き固定", 0, 1, g_StateOffOnTable},
    {"飛行", 0, 3, g_FlyModeTable},
    {"無敵", 0, 2, g_InvincibleModeTable},
    {"巨大化", 1, 10, g_ScaleTable},
    {"オートスクロールとシンクロ", 0, 1, g_StateOffOnTable},
};

} // namespace

// "巨大化" runs from 1 to 10 over ten texts, so its text is at value - 1: value 1 is "しない" and value
// 10 the ninth size. The other states start at 0 and use the value as position.
constinit const cChoiceTable g_CharaStateTable(s_CharaState);

// Not const, because InitScrollAxisTable writes the rows later.
constinit cChoiceEntry g_ScrollAxisTable[2];

// The caller must pass room for two rows; null leaves everything unchanged. Both axes share one
// list of modes.
void InitScrollAxisTable(cChoiceEntry* pRows)
{
    if (pRows == nullptr)
        return;
    pRows[0].Set("横スクロール", 0, 1, g_ScrollModeTable);
    pRows[1].Set("縦スクロール", 0, 1, g_ScrollModeTable);
}

// Any code other than STATUS_OWNER_SYSTEM gets the character table, so an unknown object is not
// reported.
const cStatusTable& StatusList(int nObject)
{
    return nObject == STATUS_OWNER_SYSTEM ? g_SystemStatusTable : g_CharaStatusTable;
}

// Returned by value because the system's table is built on the spot over g_ScrollAxisTable, and a
// reference to it would dangle.
cChoiceTable StateList(int nObject)
{
    if (nObject == STATUS_OWNER_SYSTEM)
        return cChoiceTable(g_ScrollAxisTable);
    return g_CharaStateTable;
}
