/*
 * Supplies the names, speed notes and parameter descriptions of the character and screen effects.
 * Each effect family has three parallel arrays, tied together by the kind number alone. Names and
 * notes start at kind 1 and parameters at kind 0, so kind 12 has its name and note at position 11
 * but its parameters at entries 60 to 64. A new kind needs a name, a note, five parameter entries
 * and a higher kind count in the header. The assertions after the arrays stop the build when these
 * sizes disagree.
 */
#include "vocab/effect_tables.h"

namespace
{

// Position i is kind i + 1: "破裂" at 0 is kind 1 and "ぼかし" at 15 is kind 16. The order has to match
// both s_CharaEffectNote and the blocks of s_CharaEffectParam.
constexpr const char* const s_CharaEffectName[] = {
    "破裂", "分割（横）", "分割（縦）", "波（横）", "波（縦）", "点滅",     "回転A",  "回転B", "回転（奥）",
    "円",   "拡大",       "レンズ",     "色変化",   "半透明",   "モザイク", "ぼかし", ""};

// Each note is two lines: the speed with Direct3D drawing, then without it.
constexpr const char* NOTE_NONE = "Direct3D有効時：\nDirect3D無効時：";
// The line break separates the two drawing modes, so a changed text should keep both lines and
// their headings.
constexpr const char* NOTE_RATHER_SLOW = "Direct3D有効時：やや遅い\nDirect3D無効時：やや遅い";
constexpr const char* NOTE_FAST = "Direct3D有効時：速い\nDirect3D無効時：速い";

// One note for each name, in the same order. The two rotation notes refer to each other: A and B
// are the same with Direct3D, while without it A favours speed and B precision for huge
// characters. From "色変化" on, the lines for drawing without Direct3D also depend on the colour
// depth of the screen.
constexpr const char* const s_CharaEffectNote[] = {
    NOTE_NONE,                                                                        // 破裂
    NOTE_NONE,                                                                        // 分割（横）
    NOTE_NONE,                                                                        // 分割（縦）
    NOTE_RATHER_SLOW,                                                                 // 波（横）
    NOTE_RATHER_SLOW,                                                                 // 波（縦）
    NOTE_FAST,                                                                        // 点滅
    "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：巨大キャラには実行速度重視", // 回転A
    "Direct3D有効時：回転Aと回転Bは同じ\nDirect3D無効時：やや遅い。巨大キャラには描画精度重視", // 回転B
    NOTE_NONE,                                                                       // 回転（奥）
    NOTE_RATHER_SLOW,                                                                // 円
    NOTE_NONE,                                                                       // 拡大
    "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅い",                                  // レンズ
    "Direct3D有効時：\nDirect3D無効時：画面が8bit色→精度悪い、16bit色以上→やや遅い", // 色変化
    "Direct3D有効時：\nDirect3D無効時：画面が8bit色→精度悪い、16bit色以上→遅過ぎ",   // 半透明
    "Direct3D有効時：遅い\nDirect3D無効時：画面が16bit色以上だと遅い",               // モザイク
    "Direct3D有効時：遅い\nDirect3D無効時：画面が16bit色以上でのみ有効。遅い",       // ぼかし
    ""};

// Numbered separately from the character effects, although many names recur: "点滅" is kind 8 here
// but 6 there, and "モザイク" is 13 here but 15 there. Only "円", "拡大" and "レンズ" have the same number,
// 10 to 12, in both.
constexpr const char* const s_ScrEffectName[] = {
    "移動", "振動（横）", "振動（縦）", "分割（横）", "分割（縦）", "波（横）", "波（縦）",
    "点滅", "回転",       "円",         "拡大",       "レンズ",     "モザイク", ""};

// Speeds are given for the screen effects themselves and differ from those of character effects
// with the same name: "拡大" has no remark there but is rather slow without Direct3D here.
constexpr const char* const s_ScrEffectNote[] = {
    NOTE_NONE,                                                             // 移動
    NOTE_NONE,                                                             // 振動（横）
    NOTE_NONE,                                                             // 振動（縦）
    NOTE_NONE,                                                             // 分割（横）
    NOTE_NONE,                                                             // 分割（縦）
    NOTE_RATHER_SLOW,                                                      // 波（横）
    NOTE_RATHER_SLOW,                                                      // 波（縦）
    NOTE_FAST,                                                             // 点滅
    "Direct3D有効時：\nDirect3D無効時：遅い",                              // 回転
    NOTE_RATHER_SLOW,                                                      // 円
    "Direct3D有効時：\nDirect3D無効時：やや遅い",                          // 拡大
    "Direct3D有効時：遅過ぎ\nDirect3D無効時：遅過ぎ",                      // レンズ
    "Direct3D有効時：遅過ぎ\nDirect3D無効時：画面が16bit色以上だと遅過ぎ", // モザイク
    ""};

// Kinds that share their parameters with another kind store them again in their own five entries.
constexpr cParamLabel s_CharaEffectParam[] = {
    // 0: no effect
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    // 1 破裂
    {"実行時間(1/10s)", 1, 9999, 5},
    {"開始位置(dot)", 0, 999, 0},
    {"終了位置(dot)", 0, 999, 32},
    s_UnusedParam,
    s_UnusedParam,
    // 2 分割（横）
    {"実行時間(1/10s)", 1, 9999, 5},
    {"開始位置(dot)", 0, 999, 0},
    {"終了位置(dot)", 0, 999, 32},
    {"分割数", 2, 16, 4},
    s_UnusedParam,
    // 3 分割（縦）
    {"実行時間(1/10s)", 1, 9999, 5},
    {"開始位置(dot)", 0, 999, 0},
    {"終了位置(dot)", 0, 999, 32},
    {"分割数", 2, 16, 4},
    s_UnusedParam,
    // 4 波（横）
    {"実行時間(1/10s)", 1, 9999, 5},
    {"開始幅(dot)", 0, 999, 0},
    {"終了幅(dot)", 0, 999, 32},
    {"波の数", 2, 16, 2},
    {"波の粗さ(dot)", 1, 4, 2},
    // 5 波（縦）
    {"実行時間(1/10s)", 1, 9999, 5},
    {"開始幅(dot)", 0, 999, 0},
    {"終了幅(dot)", 0, 999, 32},
    {"波の数", 2, 16, 2},
    {"波の粗さ(dot)", 1, 4, 2},
    // 6 点滅
    {"実行時間(1/10s)", 1, 9999, 10},
    {"点滅間隔(1/60s)", 1, 9999, 2},
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    // 7 回転A
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始角度", 0, 9999, 0},
    {"終了角度", 0, 9999, 1440},
    s_UnusedParam,
    s_UnusedParam,
    // 8 回転B
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始角度", 0, 9999, 0},
    {"終了角度", 0, 9999, 1440},
    s_UnusedParam,
    s_UnusedParam,
    // 9 回転（奥）
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始位置(dot)", 0, 9999, 0},
    {"終了位置(dot)", 0, 9999, 256},
    s_UnusedParam,
    s_UnusedParam,
    // 10 円
    {"実行時間(1/10s)", 1, 9999, 5},
    {"開始半径(dot)", 0, 32, 32},
    {"終了半径(dot)", 0, 32, 0},
    {"円の粗さ(dot)", 1, 4, 2},
    s_UnusedParam,
    // 11 拡大
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始幅(dot)", 0, 320, 32},
    {"終了幅(dot)", 0, 320, 64},
    s_UnusedParam,
    s_UnusedParam,
    // 12 レンズ
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始距離", 0, 100, 100},
    {"終了距離", 0, 100, 5},
    {"ズレX(dot)", -16, 16, 0},
    {"ズレY(dot)", -16, 16, 0},
    // 13 色変化
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始合成度", 1, 4, 1},
    {"終了合成度", 1, 4, 1},
    {"色", 16, 207, 16},
    s_UnusedParam,
    // 14 半透明
    {"実行時間(1/10s)", 1, 9999, 10},
    {"点滅間隔(1/60s)", 1, 9999, 9999},
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    // 15 モザイク
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始強度", 1, 16, 1},
    {"終了強度", 1, 16, 8},
    s_UnusedParam,
    s_UnusedParam,
    // 16 ぼかし
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始強度", 1, 4, 1},
    {"終了強度", 1, 4, 4},
    s_UnusedParam,
    s_UnusedParam,
};

// Each entry gives label, minimum, maximum and default, and s_UnusedParam fills a block up to five
// so that the next kind still starts at a multiple of five. Parameter 3 of kind 6, the wave count,
// is entry 33. Times use two units: the defaults of "点滅" are 10 tenths, one second of running, and
// 10 sixtieths, a sixth of a second between blinks. Many limits follow a 640 by 480 area, as in
// "移動", whose defaults go from (0, 0) to (640, 0).
constexpr cParamLabel s_ScrEffectParam[] = {
    // 0: no effect
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    // 1 移動
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始座標X(dot)", -640, 640, 0},
    {"開始座標Y(dot)", -480, 480, 0},
    {"終了座標X(dot)", -640, 640, 640},
    {"終了座標Y(dot)", -480, 480, 0},
    // 2 振動（横）
    {"実行時間(1/10s)", 1, 9999, 10},
    {"振動幅(dot)", 1, 640, 4},
    {"振動回数", 1, 9999, 4},
    s_UnusedParam,
    s_UnusedParam,
    // 3 振動（縦）
    {"実行時間(1/10s)", 1, 9999, 10},
    {"振動幅(dot)", 1, 480, 4},
    {"振動回数", 1, 9999, 4},
    s_UnusedParam,
    s_UnusedParam,
    // 4 分割（横）
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始位置(dot)", 0, 640, 0},
    {"終了位置(dot)", 0, 640, 640},
    {"分割数", 2, 240, 15},
    s_UnusedParam,
    // 5 分割（縦）
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始位置(dot)", 0, 480, 0},
    {"終了位置(dot)", 0, 480, 480},
    {"分割数", 2, 320, 20},
    s_UnusedParam,
    // 6 波（横）
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始幅(dot)", 0, 640, 0},
    {"終了幅(dot)", 0, 640, 640},
    {"波の数", 2, 240, 4},
    {"波の粗さ(dot)", 1, 48, 8},
    // 7 波（縦）
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始幅(dot)", 0, 480, 0},
    {"終了幅(dot)", 0, 480, 480},
    {"波の数", 2, 320, 4},
    {"波の粗さ(dot)", 1, 64, 10},
    // 8 点滅
    {"実行時間(1/10s)", 1, 9999, 10},
    {"点滅間隔(1/60s)", 1, 9999, 10},
    s_UnusedParam,
    s_UnusedParam,
    s_UnusedParam,
    // 9 回転
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始角度", 0, 9999, 0},
    {"終了角度", 0, 9999, 1440},
    s_UnusedParam,
    s_UnusedParam,
    // 10 円
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始半径(dot)", 0, 640, 640},
    {"終了半径(dot)", 0, 640, 0},
    {"円の粗さ(dot)", 1, 48, 8},
    s_UnusedParam,
    // 11 拡大
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始幅(dot)", 0, 6400, 640},
    {"終了幅(dot)", 0, 6400, 1280},
    s_UnusedParam,
    s_UnusedParam,
    // 12 レンズ
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始距離", 0, 1500, 1500},
    {"終了距離", 0, 1500, 5},
    {"ズレX(dot)", -320, 320, 0},
    {"ズレY(dot)", -240, 240, 0},
    // 13 モザイク
    {"実行時間(1/10s)", 1, 9999, 10},
    {"開始強度", 1, 240, 1},
    {"終了強度", 1, 240, 60},
    s_UnusedParam,
    s_UnusedParam,
};

// 17 kinds of five entries make 85. Only the total is checked: an entry missing from one kind and
// one too many in a later kind would cancel out and shift everything between them.
static_assert(sizeof(s_CharaEffectParam) / sizeof(s_CharaEffectParam[0]) ==
              CHARA_EFFECT_KINDS * EFFECT_PARAMS_PER_KIND);
// 14 kinds of five entries make 70.
static_assert(sizeof(s_ScrEffectParam) / sizeof(s_ScrEffectParam[0]) ==
              SCR_EFFECT_KINDS * EFFECT_PARAMS_PER_KIND);
// The two sides count different things that come to the same number: the array has 16 names and a
// closing empty text, the constant kind 0 and 16 real kinds. Leaving out the closing text would
// therefore stop the build as surely as leaving out a name.
static_assert(sizeof(s_CharaEffectName) / sizeof(s_CharaEffectName[0]) == CHARA_EFFECT_KINDS);
static_assert(sizeof(s_CharaEffectNote) / sizeof(s_CharaEffectNote[0]) == CHARA_EFFECT_KINDS);
// 13 names and the closing empty text make 14. The order of the names is not checked, so a swapped
// pair would still build and show the wrong label.
static_assert(sizeof(s_ScrEffectName) / sizeof(s_ScrEffectName[0]) == SCR_EFFECT_KINDS);
static_assert(sizeof(s_ScrEffectNote) / sizeof(s_ScrEffectNote[0]) == SCR_EFFECT_KINDS);

} // namespace

// With constinit the build fails if a table cannot be initialised at compile time, so code that
// runs during the start-up of other static objects can already read it.
constinit const cTextTable g_strCharaEffectName(s_CharaEffectName);
constinit const cTextTable g_strCharaEffectNote(s_CharaEffectNote);
// Entries are found as five times the kind plus the parameter: the wave count of character kind 4
// is parameter 3, entry 23. No 1 is subtracted from the kind, unlike for names and notes.
constinit const cParamTable g_CharaEffectParam(s_CharaEffectParam);
constinit const cTextTable g_strScrEffectName(s_ScrEffectName);
constinit const cTextTable g_strScrEffectNote(s_ScrEffectNote);
constinit const cParamTable g_ScrEffectParam(s_ScrEffectParam);
