// The world-map editor's working state: the active palette with one saved tool state per palette, the
// tool and brush, the event to place, the event clipboard, and the undo and redo history of the map's
// cells and placed events.
#pragma once

#include "common/checked_list.h"
#include "common/checked_vector.h"
#include "project/world_map.h"

#include <cstdint>
#include <string>

// What the state asks of the world-map window when the active palette changes; the window implements
// it and registers itself while it exists.
class cWorldMapDocView
{
public:
    virtual ~cWorldMapDocView() = default;
    // The menu check marks and tool bar buttons of the two palettes, the active one checked.
    virtual void RefreshPaletteMode(int nMode) = 0;
    // Shows the palette window of the mode (0 map chips, 1 events) in place of the other one; an open
    // one stays as it is.
    virtual void ShowPaletteWindow(int nMode) = 0;
};

// Bytes of physical memory available now; the history sizes itself by it.
typedef uint64_t (*FreeMemorySource)();

class cWorldMapDoc
{
public:
    enum
    {
        MODE_CHIP,
        MODE_EVENT,
        MODE_COUNT
    };
    static constexpr int BRUSH_WIDTH = 200; // the largest map
    static constexpr int BRUSH_HEIGHT = 150;
    static constexpr int HISTORY_DEPTH = 3; // snapshots per stack

    struct cToolState
    {
        int m_nTool;
        int m_nRange;
        int m_nSelect;
        int m_nPalettePos;
        int m_nBrushWidth;
        int m_nBrushHeight;
    };

    std::string m_strText; // a text the world-map editor keeps with its state; empty at the start
    int m_nPaletteMode;    // MODE_*
    int m_nTool;
    int m_nRange; // 1 while a right-button range pick is in progress or its result is the brush
    // Chip numbers of a range pick, row r and column c at r × BRUSH_WIDTH + c.
    cVector<int> m_vnBrush;
    cWorldMapEvent m_PlaceEvent;  // what the event tool places
    cWorldMapEvent* m_lpCurEvent; // the placed event the window works on; null: none
    int m_nClipFilled;            // 1 when m_ClipEvent holds an event
    cWorldMapEvent m_ClipEvent;
    int m_nSelect;       // chip kind, or template index in event mode; −1: none
    int m_nPalettePos;   // list position of the active palette
    int m_nPickStart[2]; // column, row
    int m_nBrushSize[2]; // width, height in cells
    int m_nPicking;      // 1 while the right button is held
    cToolState m_ToolState[MODE_COUNT];
    // The chip palette's selected rectangle: column, row, width and height; none at the start.
    int m_nChipSelect[4];

    cList<cVector<int>> m_UndoCells;
    cList<cVector<cWorldMapEvent>> m_UndoEvents;
    cList<cVector<int>> m_RedoCells;
    cList<cVector<cWorldMapEvent>> m_RedoEvents;

    cWorldMapDoc();

    // The state of a freshly opened world-map editor over the map (the project's by default).
    void Reset();
    void Reset(const cWorldMap& map);

    void SetView(cWorldMapDocView* pView) { m_lpView = pView; }

    void SetPaletteMode(int nMode);
    void TogglePaletteMode();
    void SetTool(int nTool);
    void SaveToolState(int nSlot);
    void RestoreToolState(int nSlot);

    // The bytes a snapshot of the two lists is taken to need, counted in 64 bits so that neither a
    // large map nor a machine with much free memory wraps the comparison.
    static uint64_t EstimateSnapshotSize(const cVector<int>& cells, const cVector<cWorldMapEvent>& events);
    // Stores copies of the lists on the two stacks, dropping the oldest beyond HISTORY_DEPTH. When the
    // free memory is not above the estimate the whole history is emptied instead and the result is 0.
    int PushSnapshot(cList<cVector<int>>& cellStack, cList<cVector<cWorldMapEvent>>& eventStack,
                     const cVector<int>& cells, const cVector<cWorldMapEvent>& events);
    // Step the world map's cells and placed events back or forward. The current placed event is
    // dropped: it pointed into the list that was replaced.
    void Undo(cVector<int>& cells, cVector<cWorldMapEvent>& events);
    void Redo(cVector<int>& cells, cVector<cWorldMapEvent>& events);
    void ClearHistory();

    // Replaces where the free memory figure comes from (tests); null restores the system's figure.
    // Returns the source installed before.
    static FreeMemorySource SetFreeMemorySource(FreeMemorySource pfnSource);

private:
    // Reset over a template list; null stands for a map without templates.
    void ResetTo(const cVector<cWorldMapEvent>* pTemplates);
    void Step(cList<cVector<int>>& fromCells, cList<cVector<cWorldMapEvent>>& fromEvents,
              cList<cVector<int>>& toCells, cList<cVector<cWorldMapEvent>>& toEvents, cVector<int>& cells,
              cVector<cWorldMapEvent>& events);

    cWorldMapDocView* m_lpView = nullptr;
};

// The world-map editor's state.
extern cWorldMapDoc g_WorldMapDoc;
