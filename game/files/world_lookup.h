// The front end's question to the world map: which placed event stands on a cell. (Whether a stage
// is placed on the map as a world's stage is cWorldMap::MatchStageEntry.)
#pragma once

#include "project/world_map.h"

// lpnCell points at the cell's x and y, in that order. The first placed event on the cell, in list
// order; null when there is none (or no cell is given).
cWorldMapEvent* FindWorldEventAt(cWorldMap& map, const int* lpnCell);
