/*
 * Supplies the choice texts for block, character and item entries, each list wrapped in a table of
 * its own. Choices are known by position, so the order of texts is fixed by the codes already in
 * use. Several lists come in a full form and shortened forms, and a shortened form does not always
 * number its choices like the full one.
 */
#include "vocab/palette_tables.h"

namespace
{

constexpr const char* const s_StateOffOn[] = {"OFF", "ON", ""};
constexpr const char* const s_OffOn[] = {"OFF", "ON", ""};
// Stage is 0 and common 1 here, while the inheritance and held-item lists put common before stage.
constexpr const char* const s_PaletteKind[] = {"ステージパレット", "コモンパレット", ""};
constexpr const char* const s_Inherit[] = {"継承しない", "コモンパレット", "ステージパレット", ""};
constexpr const char* const s_InheritCommon[] = {"継承しない", "コモンパレット", ""};
// "ステージパレット" is position 1 here but 2 in s_Inherit, so a position from this list has to be
// converted before it is used with the full one. s_InheritCommon needs no conversion, being the
// start of the full list.
constexpr const char* const s_InheritStage[] = {"継承しない", "ステージパレット", ""};
constexpr const char* const s_InheritNone[] = {"継承しない", ""};
constexpr const char* const s_BlockGraphicKind[] = {"ブロック", "キャラ",  "アイテム",
                                                    "ショット", "専用bmp", ""};
constexpr const char* const s_GraphicKind[] = {"ブロック", "キャラ", "アイテム", "ショット", "専用bmp", ""};
constexpr const char* const s_MarkShow[] = {"表示しない", "表示する", "エディターでのみ表示", ""};
constexpr const char* const s_BlockHit[] = {"当たらない", "当たる", "主人公が当たると即死", ""};
// The text shows the faction number itself, one less than its position: "3" is at position 4.
constexpr const char* const s_BlockFaction[] = {"なし", "0", "1", "2", "3", "4", "5", "6", "7", ""};
constexpr const char* const s_BlockAction[] = {"なし",
                                               "ジャンプ X=高さ(hbl)",
                                               "ジャンプ禁止",
                                               "移動速度変更 X=％",
                                               "左移動 X=移動速度",
                                               "右移動 X=移動速度",
                                               ""};
constexpr const char* const s_HeldItem[] = {"なし", "コモンパレット", "ステージパレット", ""};
// The same order as s_HeldItem with the stage choice cut from the end, so 0 and 1 mean the same in
// both.
constexpr const char* const s_HeldItemCommon[] = {"なし", "コモンパレット", ""};
constexpr const char* const s_ItemGetType[] = {"1回だけ取れる", "何回でも取れる", "取れない", ""};

} // namespace

constinit const cTextTable g_StateOffOnTable(s_StateOffOn);
constinit const cTextTable g_OffOnTable(s_OffOn);
constinit const cTextTable PaletteKindNames(s_PaletteKind);
constinit const cTextTable InheritNames(s_Inherit);
constinit const cTextTable InheritCommonNames(s_InheritCommon);
constinit const cTextTable InheritStageNames(s_InheritStage);
constinit const cTextTable InheritNoneNames(s_InheritNone);
constinit const cTextTable BlockGraphicKindNames(s_BlockGraphicKind);
constinit const cTextTable GraphicKindNames(s_GraphicKind);
constinit const cTextTable MarkShowNames(s_MarkShow);
constinit const cTextTable BlockHitNames(s_BlockHit);
constinit const cTextTable BlockFactionNames(s_BlockFaction);
constinit const cTextTable BlockActionNames(s_BlockAction);
constinit const cTextTable HeldItemNames(s_HeldItem);
constinit const cTextTable HeldItemCommonNames(s_HeldItemCommon);
constinit const cTextTable ItemGetTypeNames(s_ItemGetType);
