/*
 * Defines the option texts for flows and their conditions, for character settings and for key
 * conditions. Each array of texts is wrapped in one table object, and a choice is identified by
 * its position, so the order within a list must not change. Several lists describe the same things
 * with different numbering, among them colours, sizes and target slots, and their codes cannot be
 * exchanged. Most lists close with an empty text; the condition kinds instead begin with one.
 */
#include "vocab/flow_tables.h"

namespace
{

// "-" at position 0 means no ID, so the letters count from 1: "C" is 3 and "Z" is 26.
constexpr const char* const s_FlowId[] = {"-", "A", "B", "C", "D", "E", "F", "G", "H", "I",
                                          "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
                                          "T", "U", "V", "W", "X", "Y", "Z", ""};
// Same letter positions as s_FlowId; only position 0 differs, standing for all flows instead of
// none.
constexpr const char* const s_FlowIdAll[] = {"全て", "A", "B", "C", "D", "E", "F", "G", "H", "I",
                                             "J",    "K", "L", "M", "N", "O", "P", "Q", "R", "S",
                                             "T",    "U", "V", "W", "X", "Y", "Z", ""};
// Lower case sets groups apart from flow IDs on screen, though both use 1 to 26 for their letters.
constexpr const char* const s_FlowGroup[] = {"-", "a", "b", "c", "d", "e", "f", "g", "h", "i",
                                             "j", "k", "l", "m", "n", "o", "p", "q", "r", "s",
                                             "t", "u", "v", "w", "x", "y", "z", ""};

// 23 timings, codes 0 to 22. Combined cases come before their parts: 10 is a block touching on the
// left or right, 11 the left alone and 12 the right alone, and 13 to 15 do the same for above and
// below. The last, 22, has no trigger of its own and leaves the start to the flow operation
// command.
constexpr const char* const s_FlowTiming[] = {"常時",
                                              "ダメージを受けた時",
                                              "衝撃を受けた時",
                                              "死亡した時",
                                              "キャラに当たった時",
                                              "ブロックキャラに当たった時",
                                              "ブロックキャラに乗っている時",
                                              "ショットに当たった時",
                                              "アイテムに当たった時",
                                              "ブロックに当たった時",
                                              "自分の左右にブロックが当たった時",
                                              "自分の左にブロックが当たった時",
                                              "自分の右にブロックが当たった時",
                                              "自分の上下にブロックが当たった時",
                                              "自分の上にブロックが当たった時",
                                              "自分の下にブロックが当たった時",
                                              "主人公に乗られている時",
                                              "キャラに乗られている時",
                                              "アタックでダメージを与えた時",
                                              "アタックで衝撃を与えた時",
                                              "アタックを当てた時",
                                              "ステージ開始前",
                                              "なし（フローの操作コマンドで実行）",
                                              ""};

// Position 0 is the character itself here but the player in s_DistTarget; the four target slots
// are 1 to 4 in both.
constexpr const char* const s_FlowOpChara[] = {"自分",        "ターゲット1", "ターゲット2",
                                               "ターゲット3", "ターゲット4", ""};
constexpr const char* const s_FlowOp[] = {"開始", "終了", "一時停止", "再開", "削除", "永久停止", ""};
constexpr const char* const s_FlowOpScope[] = {"このフロー", "このフロー以外全て", "指定IDのフロー", ""};

// The empty text in front takes code 0, which puts the seven real kinds at 1 to 7. Removing it
// would turn every stored kind into its neighbour.
constexpr const char* const s_CondKind[] = {"",
                                            "コモン変数条件",
                                            "ステージ変数条件",
                                            "キャラ変数条件",
                                            "ステータス条件",
                                            "ステータス条件2",
                                            "ステータス条件3",
                                            "距離条件"};
constexpr const char* const s_CondJudge[] = {"全ての条件が真なら成立", "1つ以上の条件が真なら成立", ""};

constexpr const char* const s_DistTarget[] = {"主人公",      "ターゲット1", "ターゲット2",
                                              "ターゲット3", "ターゲット4", ""};
constexpr const char* const s_DistKind[] = {"横", "前", "後", "縦", "前Y", "後Y", "円", ""};
constexpr const char* const s_DistWithin[] = {"以内", "外", ""};
constexpr const char* const s_RangeShow[] = {"表示しない", "表示する", "テストプレイ時のみ表示", ""};
// Not the numbering of s_InvincibleEffect: red to blue-violet are 0 to 5 here and 3 to 8 there,
// and black is 6 here but 2 there.
constexpr const char* const s_RangeColor[] = {"赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹", ""};
// The opposites are not all neighbours. 0 and 1 negate each other, as do 6 and 7, but the opposite
// of "以上" (2) is "より下" (5) and that of "以下" (3) is "より上" (4).
constexpr const char* const s_Compare[] = {"である", "でない",       "以上",         "以下", "より上",
                                           "より下", "の倍数である", "の倍数でない", ""};
// The number in the text is one more than the position: "1 キャラ変数-1" is code 0 and "8 キャラ変数-8" is
// code 7.
constexpr const char* const s_CharaVarNo[] = {"1 キャラ変数-1", "2 キャラ変数-2", "3 キャラ変数-3",
                                              "4 キャラ変数-4", "5 キャラ変数-5", "6 キャラ変数-6",
                                              "7 キャラ変数-7", "8 キャラ変数-8", ""};
constexpr const char* const s_If[] = {"なら", "でないなら", ""};

constexpr const char* const s_Control[] = {"プレイヤー", "コンピューター", ""};
constexpr const char* const s_PlayerNo[] = {"1", ""};
// Code 0 is off and 1 to 3 are all on, differing in what a block does: it is passed through, it
// stops the character, or it kills at once. A test for flying therefore has to accept any nonzero
// code, not just 1.
constexpr const char* const s_FlyMode[] = {"OFF", "ON (ブロックをすり抜ける)", "ON (ブロックに当たる)",
                                           "ON (ブロックに当たると即死)", ""};
constexpr const char* const s_InvincibleMode[] = {"OFF", "ON (ショットが当たる)", "ON (ショットがすり抜ける)",
                                                  ""};
constexpr const char* const s_CharaOnOff[] = {"OFF", "ON", ""};
constexpr const char* const s_InvincibleEffect[] = {"なし", "白",   "黒",   "赤",  "緑", "青",
                                                    "黄",   "赤紫", "青紫", "4色", ""};
// Both size lists close with two empty texts.
constexpr const char* const s_Scale[] = {"しない", "×4",  "×9",  "×16",  "×25", "×36",
                                         "×49",    "×64", "×81", "×100", "",    ""};
// Without the "しない" entry each size sits one lower than in s_Scale. The factors are the squares of
// 2 to 10, so position p holds (p + 2) squared: position 5 is ×49, which is position 6 in s_Scale.
constexpr const char* const s_ScaleOnly[] = {"×4",  "×9",  "×16",  "×25", "×36", "×49",
                                             "×64", "×81", "×100", "",    ""};
constexpr const char* const s_SightKind[] = {"画面内全て",           "キャラを中心とした円形",
                                             "キャラの前方に円形",   "キャラを中心とした正方形",
                                             "キャラの前方に正方形", ""};
constexpr const char* const s_BodyBox[] = {"キャラ対キャラの当たり判定範囲（推奨）",
                                           "キャラ対ショットの当たり判定範囲",
                                           "ショット対キャラの当たり判定範囲", "32×32", ""};
constexpr const char* const s_ActionRange[] = {"画面内", "X座標のみ画面内", "Y座標のみ画面内", "全範囲", ""};
// Code 1 latches: once range or group has been true, the condition holds from then on. Code 2 is
// the exact opposite of code 0, as it needs both to be false.
constexpr const char* const s_ActionJudge[] = {"範囲かグループが真なら成立",
                                               "一度範囲かグループが真になると、以後無条件で成立",
                                               "範囲とグループが偽なら成立", ""};

// Code 2 asks for exactly one key, so two true keys satisfy code 1 but not code 2.
constexpr const char* const s_KeyCondMode[] = {"全てのキーが真なら成立", "1つ以上のキーが真なら成立",
                                               "1つだけキーが真なら成立", ""};
constexpr const char* const s_KeyState[] = {"--", "押", "離", ""};
// Diagonals are entries of their own, 5 to 8, not combinations of the single arrows at 1 to 4. The
// letters from 11 on follow the keyboard rows, Z X C V and then A S D F, not the alphabet.
constexpr const char* const s_KeyShort[] = {"方n", "←", "→", "↑", "↓", "←↑", "←↓", "→↑", "→↓", "方向",
                                            "アn", "Z", "X", "C", "V", "A",  "S",  "D",  "F",  ""};
// The middle mark is the half-width dot; the full-width "・" would be a different character.
constexpr const char* const s_KeyJudgeMark[] = {"+", "･", "/", ""};

} // namespace

constinit const cTextTable g_FlowIdTable(s_FlowId);
constinit const cTextTable g_FlowIdAllTable(s_FlowIdAll);
constinit const cTextTable g_FlowGroupTable(s_FlowGroup);
constinit const cTextTable g_FlowTimingTable(s_FlowTiming);
constinit const cTextTable g_FlowOpCharaTable(s_FlowOpChara);
constinit const cTextTable g_FlowOpTable(s_FlowOp);
constinit const cTextTable g_FlowOpScopeTable(s_FlowOpScope);
// The table's positions equal the condition kinds directly, with no 1 to subtract as for the
// effect names.
constinit const cTextTable CondKindNames(s_CondKind);
constinit const cTextTable g_CondJudgeTable(s_CondJudge);
constinit const cTextTable DistTargetNames(s_DistTarget);
constinit const cTextTable DistKindNames(s_DistKind);
constinit const cTextTable DistWithinNames(s_DistWithin);
constinit const cTextTable RangeShowNames(s_RangeShow);
constinit const cTextTable RangeColorNames(s_RangeColor);
constinit const cTextTable g_CompareTable(s_Compare);
constinit const cTextTable g_CharaVarNoTable(s_CharaVarNo);
constinit const cTextTable IfNames(s_If);
constinit const cTextTable ControlNames(s_Control);
constinit const cTextTable PlayerNoNames(s_PlayerNo);
constinit const cTextTable g_FlyModeTable(s_FlyMode);
constinit const cTextTable g_InvincibleModeTable(s_InvincibleMode);
constinit const cTextTable CharaOnOffNames(s_CharaOnOff);
constinit const cTextTable InvincibleEffectNames(s_InvincibleEffect);
constinit const cTextTable g_ScaleTable(s_Scale);
constinit const cTextTable ScaleOnlyNames(s_ScaleOnly);
constinit const cTextTable SightKindNames(s_SightKind);
constinit const cTextTable BodyBoxNames(s_BodyBox);
constinit const cTextTable ActionRangeNames(s_ActionRange);
constinit const cTextTable ActionJudgeNames(s_ActionJudge);
constinit const cTextTable g_KeyCondModeTable(s_KeyCondMode);
constinit const cTextTable KeyCondShortNames(s_KeyShort);
constinit const cTextTable KeyCondJudgeMarks(s_KeyJudgeMark);
constinit const cTextTable g_KeyStateTable(s_KeyState);
