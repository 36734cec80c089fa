// What the world map shows and lets the marker do: the page of a placed event that applies (its
// appearance conditions against the live progress), whether a world is cleared or may be walked
// through, and the map picture of a view, rendered into the work surface.
#pragma once

#include "project/world_map.h"

class cSaveRecord;

// The work surface that holds the rendered map, and the pictures it is made of.
inline constexpr int WORLDMAP_SLOT_CHIPS = 52;
inline constexpr int WORLDMAP_SLOT_EVENTS = 53;
inline constexpr int WORLDMAP_SLOT_WORK = 67;
// The view: 20 x 15 cells of 32 pixels.
inline constexpr int WORLDMAP_CELL = 32;
inline constexpr int WORLDMAP_VIEW_COLUMNS = 20;
inline constexpr int WORLDMAP_VIEW_ROWS = 15;

// Comparison codes of a page's variable condition.
enum
{
    WMCMP_EQUAL,
    WMCMP_NOT_EQUAL,
    WMCMP_AT_LEAST,
    WMCMP_AT_MOST,
    WMCMP_ABOVE,
    WMCMP_BELOW,
    WMCMP_MULTIPLE,
    WMCMP_NOT_MULTIPLE
};

// The first page whose appearance world is cleared (when it names one), whose variable condition
// holds (when it names a variable) and whose total-score threshold the progress's best-score total
// reaches; null for no event or when no page applies.
cWorldMapEventData* ActivePage(cWorldMapEvent* pEvent, const cSaveRecord& progress);
cWorldMapEventData* ActivePage(cWorldMapEvent* pEvent);
// The progress's world-clear flag of the page's world number is set (null: not cleared).
bool IsCleared(const cWorldMapEventData* pPage, const cSaveRecord& progress);
bool IsCleared(const cWorldMapEventData* pPage);
// A page may be walked through uncleared, or its world is cleared; no page: false.
bool IsPassable(const cWorldMapEventData* pPage);

// The view from cell (nViewX, nViewY) into the work surface: the background colour, the background
// picture when the map uses one, the chips of the cells inside the map and the marks of the placed
// events' active pages. Cells outside the map show the background.
void RenderWorldMap(int nViewX, int nViewY);
