/*
 * Turns an x, y pair into the map's own cell search; no pair finds nothing.
 */
#include "game/files/world_lookup.h"

cWorldMapEvent* FindWorldEventAt(cWorldMap& map, const int* lpnCell)
{
    if (lpnCell == nullptr)
        return nullptr;
    return map.FindEventAt(lpnCell[0], lpnCell[1]);
}
