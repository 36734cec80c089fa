// The world event dialog's two fixed lists: what a page of an event is, and what clearing its world
// does to the game.
#pragma once

#include "vocab/text_table.h"

// "ワールド", "道", "壁" (codes 0 to 2).
extern const cTextTable g_WorldEventTypeTable;
// "しない", "2周目へ突入", "タイトルへ戻る" (codes 0 to 2).
extern const cTextTable g_GameClearTable;
