/*
 * Gives the menus and the ranking panel their initial screen places.
 */
#include "game/play/scene_positions.h"

cScreenPos g_PauseMenuPos = {320, 272};
cScreenPos g_RetryMenuPos = {320, 272};
cScreenPos g_RankPanelPos = {184, 64};
