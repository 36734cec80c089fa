/*
 * Decides which page of a world map event applies under the current progress, and draws a view of
 * the map from those decisions. ActivePage tests the pages in list order, and its result feeds
 * IsCleared, IsPassable and the event marks. The overloads without a progress argument use
 * g_Progress, as does RenderWorldMap, so a picture already rendered does not follow later changes
 * of progress until it is rendered again.
 */
#include "game/shell/world_map_rules.h"

#include "game/files/globals.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{

bool VariableHolds(const cWorldMapEventData& page, const cSaveRecord& progress)
{
    // Variable number 0 means the page has no variable condition.
    if (page.m_nCondVar == 0)
        return true;
    const int64_t v = progress.m_vnCommonVar.At(page.m_nCondVar);
    const int64_t n = page.m_nCondValue;
    switch (page.m_nCondCmp)
    {
        case WMCMP_EQUAL:
            return v == n;
        case WMCMP_NOT_EQUAL:
            return v != n;
        case WMCMP_AT_LEAST:
            return v >= n;
        case WMCMP_AT_MOST:
            return v <= n;
        case WMCMP_ABOVE:
            return v > n;
        case WMCMP_BELOW:
            return v < n;
        // In 64 bits: the magnitude of the smallest int does not fit an int.
        case WMCMP_MULTIPLE:
            // A divisor of 0 is caught before the remainder is taken: everything counts as a
            // multiple of it, and the opposite test below fails. The sign does not matter: -6 is a
            // multiple of 3.
            return n == 0 || std::llabs(v) % n == 0;
        case WMCMP_NOT_MULTIPLE:
            return n != 0 && std::llabs(v) % n != 0;
        // An unknown comparison code fails, so the page does not apply.
        default:
            return false;
    }
}

} // namespace

cWorldMapEventData* ActivePage(cWorldMapEvent* pEvent, const cSaveRecord& progress)
{
    if (pEvent == nullptr)
        return nullptr;
    // The first page that passes all three tests wins, so the order of the list is the priority.
    // The pointer returned refers into the event's own list and lasts only as long as that element
    // does.
    for (cWorldMapEventData& page : pEvent->m_cgPageList)
    {
        if (page.m_nCondWorld > 0 && progress.m_vnStageFlag.At(page.m_nCondWorld) == 0)
            continue;
        if (!VariableHolds(page, progress))
            continue;
        if (progress.m_nBestTotal < page.m_nCondScore)
            continue;
        return &page;
    }
    return nullptr;
}

cWorldMapEventData* ActivePage(cWorldMapEvent* pEvent)
{
    return ActivePage(pEvent, g_Progress);
}

bool IsCleared(const cWorldMapEventData* pPage, const cSaveRecord& progress)
{
    return pPage != nullptr && progress.m_vnStageFlag.At(pPage->m_nWorldNo) != 0;
}

bool IsCleared(const cWorldMapEventData* pPage)
{
    return IsCleared(pPage, g_Progress);
}

bool IsPassable(const cWorldMapEventData* pPage)
{
    // Uses the live progress, through the one-argument IsCleared.
    return pPage != nullptr && (pPage->m_bPassUncleared != 0 || IsCleared(pPage));
}

void RenderWorldMap(int nViewX, int nViewY)
{
    DDSURFACEDATA* lpWork = &g_Surfaces[WORLDMAP_SLOT_WORK];
    const cWorldMap& map = g_WorldMap;
    const int nViewWidth = WORLDMAP_VIEW_COLUMNS * WORLDMAP_CELL;
    const int nViewHeight = WORLDMAP_VIEW_ROWS * WORLDMAP_CELL;
    DDFillRect(lpWork, 0, 0, nViewWidth, nViewHeight, static_cast<DWORD>(map.m_nBackColor));
    if (map.m_bUseBackBmp)
    {
        // The picture's top-left corner lies on cell (0, 0) of the map.
        const int dx = nViewX < 0 ? -WORLDMAP_CELL * nViewX : 0;
        // A negative view start shifts the picture's destination, a positive one its source:
        // nViewX = -2 gives dx 64 and sx 0, nViewX = 3 gives dx 0 and sx 96. The rows work alike.
        const int sx = nViewX < 0 ? 0 : WORLDMAP_CELL * nViewX;
        const int dy = nViewY < 0 ? -WORLDMAP_CELL * nViewY : 0;
        const int sy = nViewY < 0 ? 0 : WORLDMAP_CELL * nViewY;
        DDBlt(lpWork, dx, dy, nViewWidth, nViewHeight, &g_Surfaces[GRAPHIC_SLOT_WORLD_BACK], sx, sy, 0);
    }

    DDSURFACEDATA* lpChips = &g_Surfaces[WORLDMAP_SLOT_CHIPS];
    DDSetBatchMode(0);
    for (int row = 0; row < WORLDMAP_VIEW_ROWS; ++row)
    {
        const int y = nViewY + row;
        if (y < 0 || y >= map.m_nHeight)
            continue;
        for (int column = 0; column < WORLDMAP_VIEW_COLUMNS; ++column)
        {
            const int x = nViewX + column;
            if (x < 0 || x >= map.m_nWidth)
                continue;
            // Rows are a power of two apart in the cell list: with a shift of 7, cell (3, 2) is at
            // 3 + 256 = 259.
            const int nCell = std::clamp(x, 0, map.m_nWidth - 1) +
                              (std::clamp(y, 0, map.m_nHeight - 1) << map.m_nPitch_Shift);
            const int nGraphic = map.m_cgChipList.At(map.m_cgCellList.At(nCell)).m_nGraphic;
            // The chip picture has five chips to a row: graphic 12 is copied from column 2, row 2,
            // at (64, 64).
            DDBlt(lpWork, WORLDMAP_CELL * column, WORLDMAP_CELL * row, WORLDMAP_CELL, WORLDMAP_CELL, lpChips,
                  (nGraphic % 5) * WORLDMAP_CELL, (nGraphic / 5) * WORLDMAP_CELL, 1);
        }
    }
    // The chips are flushed before the events begin, which keeps the marks on top of them.
    DDFlushDrawList();

    DDSURFACEDATA* lpEvents = &g_Surfaces[WORLDMAP_SLOT_EVENTS];
    DDSetBatchMode(0);
    for (cWorldMapEvent& event : g_WorldMap.m_cgEventList)
    {
        const int column = event.m_nX - nViewX;
        const int row = event.m_nY - nViewY;
        if (column < 0 || column >= WORLDMAP_VIEW_COLUMNS || row < 0 || row >= WORLDMAP_VIEW_ROWS)
            continue;
        const cWorldMapEventData* pPage = ActivePage(&event);
        if (pPage == nullptr)
            continue;
        // The mark picture has a row for each graphic, uncleared at the left and cleared beside
        // it: graphic 3 of a cleared world comes from (32, 96).
        DDBlt(lpWork, column * WORLDMAP_CELL, row * WORLDMAP_CELL, WORLDMAP_CELL, WORLDMAP_CELL, lpEvents,
              IsCleared(pPage) ? WORLDMAP_CELL : 0, WORLDMAP_CELL * pPage->m_nGraphic, 1);
    }
    DDFlushDrawList();
}
