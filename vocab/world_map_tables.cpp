/*
 * Backs the two extern views with file-local text arrays.
 */
#include "vocab/world_map_tables.h"

namespace
{
// Position is the code; Count() gives 3, Size() 4 with the closing empty text.
constexpr const char* const s_EventType[] = {"ワールド", "道", "壁", ""};
constexpr const char* const s_GameClear[] = {"しない", "2周目へ突入", "タイトルへ戻る", ""};
} // namespace

constinit const cTextTable g_WorldEventTypeTable(s_EventType);
constinit const cTextTable g_GameClearTable(s_GameClear);
