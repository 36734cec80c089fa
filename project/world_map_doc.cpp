/*
 * Keeps the world-map editor's working state and moves it between the two palettes and along the
 * undo history. The live tool fields belong to the active palette; a switch saves them to that
 * palette's slot, loads the other slot and then tells the window. The history is two pairs of
 * parallel stacks, cells beside events: an undo pushes the present lists on the redo pair before
 * it takes the newest undo entry, and a redo does the reverse. The map's lists are handed in by
 * the caller; only the Reset without an argument looks at the global map, for its templates.
 */
#include "project/world_map_doc.h"

#include "common/logs.h"

#include <utility>

cWorldMapDoc g_WorldMapDoc;

namespace
{
uint64_t SystemFreeMemory()
{
    return GetFreeMemory();
}

FreeMemorySource g_pfnFreeMemory = &SystemFreeMemory;

// What a snapshot is taken to need besides its cells: an event and each of its pages.
constexpr uint64_t kEventBytes = 76;
constexpr uint64_t kPageBytes = 16;
} // namespace

cWorldMapDoc::cWorldMapDoc()
    : m_nPaletteMode(0), m_nTool(0), m_nRange(0), m_vnBrush(BRUSH_WIDTH * BRUSH_HEIGHT, 0),
      m_lpCurEvent(nullptr), m_nClipFilled(0), m_nSelect(0),
      m_nPalettePos(0), m_nPickStart{-1, -1}, m_nBrushSize{1, 1},
      m_nPicking(0), m_ToolState{}, m_nChipSelect{0, 0, 0, 0}
{
    // Not over the project's world map: that global may not be built yet, and the editor resets the
    // state over it whenever the world-map editor opens.
    ResetTo(nullptr);
}

void cWorldMapDoc::Reset()
{
    ResetTo(&g_WorldMap.m_cgTemplateList);
}

void cWorldMapDoc::Reset(const cWorldMap& map)
{
    ResetTo(&map.m_cgTemplateList);
}

void cWorldMapDoc::ResetTo(const cVector<cWorldMapEvent>* pTemplates)
{
    m_lpCurEvent = nullptr;
    m_nPaletteMode = MODE_CHIP;
    m_nTool = 0;
    m_nRange = 0;
    m_nSelect = 0;
    m_nPalettePos = 0;
    m_nBrushSize[0] = 1;
    m_nBrushSize[1] = 1;
    m_nPickStart[0] = -1;
    m_nPickStart[1] = -1;
    m_nPicking = 0;
    m_nClipFilled = 0;

    // The event palette opens on its first template, or on nothing when there is none.
    cToolState& event = m_ToolState[MODE_EVENT];
    if (pTemplates != nullptr && !pTemplates->empty())
    {
        event.m_nSelect = 0;
        event.m_nPalettePos = 0;
        event.m_nBrushWidth = 1;
        event.m_nBrushHeight = 1;
        m_PlaceEvent = pTemplates->front();
    }
    else
    {
        // Index −1 and a 0 × 0 brush stand for no selection. m_PlaceEvent is left as it was, so
        // the selection has to be checked before it is placed.
        event.m_nSelect = -1;
        event.m_nPalettePos = -1;
        event.m_nBrushWidth = 0;
        event.m_nBrushHeight = 0;
    }
    ClearHistory();
}

void cWorldMapDoc::SetPaletteMode(int nMode)
{
    if (nMode != MODE_CHIP && nMode != MODE_EVENT)
        return;
    if (nMode != m_nPaletteMode)
    {
        // The save has to come first, since the restore overwrites the same live fields.
        SaveToolState(m_nPaletteMode);
        RestoreToolState(nMode);
    }
    m_nPaletteMode = nMode;
    // Told last, so that the view finds the tool fields already switched; it is told even when the
    // mode stayed the same.
    if (m_lpView != nullptr)
    {
        m_lpView->RefreshPaletteMode(nMode);
        m_lpView->ShowPaletteWindow(nMode);
    }
}

void cWorldMapDoc::TogglePaletteMode()
{
    // From MODE_EVENT (1) the next number, 2, is past the last mode and wraps to MODE_CHIP (0).
    SetPaletteMode(m_nPaletteMode + 1 > MODE_EVENT ? MODE_CHIP : m_nPaletteMode + 1);
}

void cWorldMapDoc::SetTool(int nTool)
{
    m_nTool = nTool;
    // Only tool 0 drops the range; changing to another tool keeps a picked brush in use.
    if (nTool == 0)
        m_nRange = 0;
}

void cWorldMapDoc::SaveToolState(int nSlot)
{
    if (nSlot < 0 || nSlot >= MODE_COUNT)
        return;
    m_ToolState[nSlot] =
        cToolState{m_nTool, m_nRange, m_nSelect, m_nPalettePos, m_nBrushSize[0], m_nBrushSize[1]};
}

void cWorldMapDoc::RestoreToolState(int nSlot)
{
    if (nSlot < 0 || nSlot >= MODE_COUNT)
        return;
    const cToolState& state = m_ToolState[nSlot];
    m_nTool = state.m_nTool;
    m_nRange = state.m_nRange;
    m_nSelect = state.m_nSelect;
    m_nPalettePos = state.m_nPalettePos;
    m_nBrushSize[0] = state.m_nBrushWidth;
    m_nBrushSize[1] = state.m_nBrushHeight;
}

uint64_t cWorldMapDoc::EstimateSnapshotSize(const cVector<int>& cells, const cVector<cWorldMapEvent>& events)
{
    // Four bytes for each cell entry, spare ones included. A 20 × 15 map has pitch 32, so 480
    // entries or 1920 bytes; one event with two pages adds 76 + 2 × 16, which makes 2028.
    uint64_t nBytes = 4 * static_cast<uint64_t>(cells.size());
    for (const cWorldMapEvent& event : events)
        nBytes += kEventBytes + kPageBytes * static_cast<uint64_t>(event.m_cgPageList.size());
    return nBytes;
}

int cWorldMapDoc::PushSnapshot(cList<cVector<int>>& cellStack, cList<cVector<cWorldMapEvent>>& eventStack,
                               const cVector<int>& cells, const cVector<cWorldMapEvent>& events)
{
    if (g_pfnFreeMemory() <= EstimateSnapshotSize(cells, events))
    {
        ClearHistory();
        return 0;
    }
    // Checked before the push, so a stack never grows past three by this path: a fourth snapshot
    // drops the first. Cells and events are dropped together to keep the two stacks in step.
    if (cellStack.size() >= HISTORY_DEPTH)
    {
        cellStack.pop_front();
        if (!eventStack.empty())
            eventStack.pop_front();
    }
    cellStack.push_back(cells);
    eventStack.push_back(events);
    return 1;
}

void cWorldMapDoc::Step(cList<cVector<int>>& fromCells, cList<cVector<cWorldMapEvent>>& fromEvents,
                        cList<cVector<int>>& toCells, cList<cVector<cWorldMapEvent>>& toEvents,
                        cVector<int>& cells, cVector<cWorldMapEvent>& events)
{
    if (fromCells.empty())
        return;
    // The present lists are saved before they are replaced, so that the step can be reversed. On 0
    // all four stacks have been emptied, fromCells too, so nothing is left to step to and the map
    // stays as it is.
    if (!PushSnapshot(toCells, toEvents, cells, events))
        return;
    // Moved rather than copied, because the entry is popped right after.
    cells = std::move(fromCells.back());
    fromCells.pop_back();
    if (!fromEvents.empty())
    {
        events = std::move(fromEvents.back());
        fromEvents.pop_back();
    }
    m_lpCurEvent = nullptr;
}

void cWorldMapDoc::Undo(cVector<int>& cells, cVector<cWorldMapEvent>& events)
{
    Step(m_UndoCells, m_UndoEvents, m_RedoCells, m_RedoEvents, cells, events);
}

void cWorldMapDoc::Redo(cVector<int>& cells, cVector<cWorldMapEvent>& events)
{
    Step(m_RedoCells, m_RedoEvents, m_UndoCells, m_UndoEvents, cells, events);
}

void cWorldMapDoc::ClearHistory()
{
    m_UndoCells.clear();
    m_UndoEvents.clear();
    m_RedoCells.clear();
    m_RedoEvents.clear();
}

FreeMemorySource cWorldMapDoc::SetFreeMemorySource(FreeMemorySource pfnSource)
{
    const FreeMemorySource pfnOld = g_pfnFreeMemory;
    g_pfnFreeMemory = pfnSource != nullptr ? pfnSource : &SystemFreeMemory;
    return pfnOld;
}
