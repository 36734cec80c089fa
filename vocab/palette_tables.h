// Palette entry vocabulary: the choices that block, character and item entries store as codes
// (inheritance, graphic sheet, mark, block reaction, faction, block action, held item).
#pragma once

#include "vocab/text_table.h"

// "OFF", "ON". Two lists of this content exist: the state table's "向き固定" and
// "オートスクロールとシンクロ" take the first, "透明" and the entry pages' on/off choices the second.
extern const cTextTable g_StateOffOnTable;
extern const cTextTable g_OffOnTable;
inline constexpr const cTextTable& OnOffNames = g_OffOnTable;

// Which palette an entry lies in. Neither program reads it.
extern const cTextTable PaletteKindNames;

// Where an entry inherits its settings from; the variants where only the common palette, only the
// stage palette or nothing may be named.
extern const cTextTable InheritNames;
extern const cTextTable InheritCommonNames;
extern const cTextTable InheritStageNames;
extern const cTextTable InheritNoneNames;

// The sheet a graphic comes from. Two lists of this content exist: the block page's, and the one of
// the character and item pages, the animation pages and the command "グラフィックの変更".
extern const cTextTable BlockGraphicKindNames;
extern const cTextTable GraphicKindNames;
inline constexpr const cTextTable& g_GraphicKindTable = GraphicKindNames;

// Whether an entry's mark is drawn.
extern const cTextTable MarkShowNames;
// How a block meets a character.
extern const cTextTable BlockHitNames;
// The faction a block lets pass: position 0 "なし" (the record stores -1), position k the faction
// k - 1.
extern const cTextTable BlockFactionNames;
// The faction number a block record stores for a position of BlockFactionNames, and back.
constexpr int BlockFactionOfPosition(int nPosition)
{
    return nPosition - 1;
}
constexpr int BlockFactionPosition(int nFaction)
{
    return nFaction + 1;
}
// What a block does to the player on it; codes 1, 3, 4 and 5 use the block's action value X.
extern const cTextTable BlockActionNames;
// The palette of an item a block holds (or a shot or sword gives); the common-palette-only variant.
extern const cTextTable HeldItemNames;
extern const cTextTable HeldItemCommonNames;
// How often an item can be taken: once, any number of times, never.
extern const cTextTable ItemGetTypeNames;
