// The world-map editor's state: reset, the two palettes with their tool states, and the undo history
// with its memory limit.
#include "project/world_map_doc.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The free-memory source is a plain function pointer and cannot carry state, so the amount it
// reports is kept in a global that tests set directly.
uint64_t g_nFreeMemory = 0;

uint64_t TestFreeMemory()
{
    return g_nFreeMemory;
}

// Notes the mode of each call in order, which lets tests check how often the document notified its
// view as well as with what.
class cRecordingView : public cWorldMapDocView
{
public:
    void RefreshPaletteMode(int nMode) override { m_Refreshed.push_back(nMode); }
    void ShowPaletteWindow(int nMode) override { m_Shown.push_back(nMode); }

    std::vector<int> m_Refreshed;
    std::vector<int> m_Shown;
};

class cWorldMapDocTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 1 GiB is far more than any snapshot here needs, so pushes succeed unless a test lowers
        // the amount.
        g_nFreeMemory = uint64_t(1) << 30;
        // The source is shared by all documents, so the old one is kept and put back in TearDown.
        // Otherwise later tests would go on reading the fake amount.
        m_pfnOld = cWorldMapDoc::SetFreeMemorySource(&TestFreeMemory);
        m_Doc = std::make_unique<cWorldMapDoc>();
        m_Doc->Reset(m_Map);
        // The view is attached after the reset, so its lists start empty and hold only what the
        // test itself causes.
        m_Doc->SetView(&m_View);
    }
    void TearDown() override { cWorldMapDoc::SetFreeMemorySource(m_pfnOld); }

    // A map state told apart by one cell and the number of placed events.
    void Change(int nMark)
    {
        // The mark goes into one cell and also serves as the event's position, so calls with
        // rising marks from 1 leave as many events as the last mark says.
        m_Map.SetCell(0, 0, nMark);
        m_Map.PlaceEvent(cWorldMapEvent(), nMark, 1);
    }
    void PushUndo()
    {
        // Cells and events go into two parallel histories that must always have the same length,
        // as entry n of both makes up one state.
        m_Doc->PushSnapshot(m_Doc->m_UndoCells, m_Doc->m_UndoEvents, m_Map.m_cgCellList, m_Map.m_cgEventList);
        // A new edit makes the undone states unreachable. Pushing does not clear them, so whoever
        // records an edit has to do it.
        m_Doc->m_RedoCells.clear();
        m_Doc->m_RedoEvents.clear();
    }
    void Undo() { m_Doc->Undo(m_Map.m_cgCellList, m_Map.m_cgEventList); }
    void Redo() { m_Doc->Redo(m_Map.m_cgCellList, m_Map.m_cgEventList); }

    cWorldMap m_Map;
    // Declared before m_Doc, so it is destroyed after it and the document's pointer to the view
    // stays valid for the document's whole life.
    cRecordingView m_View;
    std::unique_ptr<cWorldMapDoc> m_Doc;
    FreeMemorySource m_pfnOld = nullptr;
};
} // namespace

TEST_F(cWorldMapDocTest, ResetOpensOnTheMapChipsAndTheFirstTemplate)
{
    m_Doc->m_nTool = 4;
    m_Doc->m_nSelect = 7;
    m_Doc->m_nClipFilled = 1;
    m_Map.m_cgTemplateList[0].m_strName = "town";
    PushUndo();
    m_Doc->Reset(m_Map);
    EXPECT_EQ(m_Doc->m_nPaletteMode, cWorldMapDoc::MODE_CHIP);
    EXPECT_EQ(m_Doc->m_nTool, 0);
    EXPECT_EQ(m_Doc->m_nSelect, 0);
    EXPECT_EQ(m_Doc->m_nClipFilled, 0);
    EXPECT_EQ(m_Doc->m_nPickStart[0], -1);
    EXPECT_EQ(m_Doc->m_nPickStart[1], -1);
    EXPECT_EQ(m_Doc->m_nBrushSize[0], 1);
    EXPECT_EQ(m_Doc->m_nBrushSize[1], 1);
    EXPECT_EQ(m_Doc->m_PlaceEvent.m_strName, "town");
    EXPECT_TRUE(m_Doc->m_UndoCells.empty());
    // A reference into the document, so the checks after the second Reset see the new values
    // without fetching the state again.
    const cWorldMapDoc::cToolState& event = m_Doc->m_ToolState[cWorldMapDoc::MODE_EVENT];
    EXPECT_EQ(event.m_nSelect, 0);
    EXPECT_EQ(event.m_nBrushWidth, 1);

    // Without templates the event palette opens on nothing.
    m_Map.m_cgTemplateList.clear();
    m_Doc->Reset(m_Map);
    EXPECT_EQ(event.m_nSelect, -1);
    EXPECT_EQ(event.m_nPalettePos, -1);
    EXPECT_EQ(event.m_nBrushWidth, 0);
    EXPECT_EQ(event.m_nBrushHeight, 0);
}

TEST_F(cWorldMapDocTest, EachPaletteKeepsItsOwnToolState)
{
    m_Doc->SetTool(2);
    // Tool 2, selection 5 and brush width 3 belong to the chip palette and are stored away by the
    // switch below.
    m_Doc->m_nSelect = 5;
    m_Doc->m_nBrushSize[0] = 3;
    m_Doc->SetPaletteMode(cWorldMapDoc::MODE_EVENT);
    EXPECT_EQ(m_Doc->m_nPaletteMode, cWorldMapDoc::MODE_EVENT);
    EXPECT_EQ(m_Doc->m_nSelect, 0); // the event palette's state from Reset
    EXPECT_EQ(m_Doc->m_nBrushSize[0], 1);

    // A second call with the same mode saves nothing: the chip palette's state stays as it was left.
    m_Doc->SetTool(6);
    m_Doc->SetPaletteMode(cWorldMapDoc::MODE_EVENT);
    EXPECT_EQ(m_Doc->m_ToolState[cWorldMapDoc::MODE_CHIP].m_nTool, 2);
    EXPECT_EQ(m_Doc->m_nTool, 6);
    // The repeated call saves no state but still notifies the view, which is why there are two
    // entries.
    EXPECT_EQ(m_View.m_Refreshed, (std::vector<int>{1, 1}));
    EXPECT_EQ(m_View.m_Shown, (std::vector<int>{1, 1}));

    // 2 is not one of the two palettes. The call is ignored entirely, without a notice to the
    // view.
    m_Doc->SetPaletteMode(2);
    EXPECT_EQ(m_Doc->m_nPaletteMode, cWorldMapDoc::MODE_EVENT);
    EXPECT_EQ(m_View.m_Refreshed.size(), 2u);

    // Toggling stores tool 6 for the event palette and brings back the chip palette's 2, 5 and 3.
    // The next toggle brings the 6 back.
    m_Doc->TogglePaletteMode();
    EXPECT_EQ(m_Doc->m_nPaletteMode, cWorldMapDoc::MODE_CHIP);
    EXPECT_EQ(m_Doc->m_nTool, 2);
    EXPECT_EQ(m_Doc->m_nSelect, 5);
    EXPECT_EQ(m_Doc->m_nBrushSize[0], 3);
    m_Doc->TogglePaletteMode();
    EXPECT_EQ(m_Doc->m_nPaletteMode, cWorldMapDoc::MODE_EVENT);
    EXPECT_EQ(m_Doc->m_nTool, 6);
}

TEST_F(cWorldMapDocTest, OnlyTheFirstToolClearsTheRange)
{
    m_Doc->m_nRange = 1;
    m_Doc->SetTool(3);
    EXPECT_EQ(m_Doc->m_nRange, 1);
    // Tool 0 drops the selected range, while tool 3 above leaves it alone.
    m_Doc->SetTool(0);
    EXPECT_EQ(m_Doc->m_nRange, 0);
}

TEST_F(cWorldMapDocTest, EstimateCountsCellsEventsAndPages)
{
    cWorldMap map;
    map.PlaceEvent(cWorldMapEvent(), 1, 1);
    map.PlaceEvent(cWorldMapEvent(), 2, 1);
    EXPECT_EQ(cWorldMapDoc::EstimateSnapshotSize(map.m_cgCellList, map.m_cgEventList), 2104u);
    map.m_cgEventList[0].m_cgPageList.resize(3);
    // Cells and the number of events are unchanged, so the extra 32 bytes come only from the pages
    // of the first event.
    EXPECT_EQ(cWorldMapDoc::EstimateSnapshotSize(map.m_cgCellList, map.m_cgEventList), 2136u);
}

TEST_F(cWorldMapDocTest, HistoryKeepsTheThreeNewestSnapshots)
{
    for (int nMark = 1; nMark <= 4; ++nMark)
    {
        Change(nMark);
        PushUndo();
    }
    ASSERT_EQ(m_Doc->m_UndoCells.size(), 3u);
    ASSERT_EQ(m_Doc->m_UndoEvents.size(), 3u);
    // The fourth push drops the oldest state, so the front is the one with mark 2 and its two
    // events.
    EXPECT_EQ(m_Doc->m_UndoCells.front()[0], 2);
    EXPECT_EQ(m_Doc->m_UndoEvents.front().size(), 2u);

    Change(5);
    // Each undo puts the current state on the redo side before it restores: 5, 4 and 3 are stored
    // there while the map goes back to 4, 3 and 2.
    for (int nExpected : {4, 3, 2})
    {
        Undo();
        EXPECT_EQ(m_Map.GetCell(0, 0), nExpected);
        EXPECT_EQ(m_Map.m_cgEventList.size(), static_cast<size_t>(nExpected));
    }
    const cVector<int> cellsBefore = m_Map.m_cgCellList;
    Undo(); // nothing left to undo: nothing changes and nothing is pushed for redo
    EXPECT_EQ(m_Map.m_cgCellList, cellsBefore);
    EXPECT_EQ(m_Doc->m_RedoCells.size(), 3u);

    Redo();
    Redo();
    // Two redos lead from 2 over 3 to 4. The third reaches 5, the state that was never pushed by
    // an edit and exists only because the first undo stored it.
    EXPECT_EQ(m_Map.GetCell(0, 0), 4);
    EXPECT_EQ(m_Map.m_cgEventList.size(), 4u);
    Redo();
    EXPECT_EQ(m_Map.GetCell(0, 0), 5);
    EXPECT_EQ(m_Map.m_cgEventList.size(), 5u);
    EXPECT_TRUE(m_Doc->m_RedoCells.empty());
}

TEST_F(cWorldMapDocTest, UndoForgetsThePlacedEventItPointedInto)
{
    Change(1);
    PushUndo();
    Change(2);
    // Undo replaces the event list, so a pointer to one of its elements would be left dangling if
    // it were not cleared.
    m_Doc->m_lpCurEvent = &m_Map.m_cgEventList[0];
    Undo();
    EXPECT_EQ(m_Doc->m_lpCurEvent, nullptr);
}

TEST_F(cWorldMapDocTest, LowMemoryEmptiesTheWholeHistory)
{
    Change(1);
    PushUndo();
    Change(2);
    PushUndo();
    // Leaves one state on each side, so that the refused push can be seen to empty both.
    Undo();
    ASSERT_FALSE(m_Doc->m_RedoCells.empty());

    // Exactly the estimated size is still too little: a snapshot is only taken when more than that
    // is free.
    g_nFreeMemory = cWorldMapDoc::EstimateSnapshotSize(m_Map.m_cgCellList, m_Map.m_cgEventList);
    EXPECT_EQ(
        m_Doc->PushSnapshot(m_Doc->m_UndoCells, m_Doc->m_UndoEvents, m_Map.m_cgCellList, m_Map.m_cgEventList),
        0);
    EXPECT_TRUE(m_Doc->m_UndoCells.empty());
    EXPECT_TRUE(m_Doc->m_UndoEvents.empty());
    EXPECT_TRUE(m_Doc->m_RedoCells.empty());
    EXPECT_TRUE(m_Doc->m_RedoEvents.empty());

    // An undo whose own push is refused leaves the map as it was.
    g_nFreeMemory = uint64_t(1) << 30;
    PushUndo();
    Change(3);
    // Too little for any snapshot of this map. Undo must first store the current state for redo,
    // and when that is refused it has to stop before touching the map, because the state could not
    // be brought back.
    g_nFreeMemory = 100;
    const cWorldMap before = m_Map;
    Undo();
    EXPECT_EQ(m_Map, before);
    // The refused push empties the histories, so the state pushed just before is gone too and
    // cannot be undone to later.
    EXPECT_TRUE(m_Doc->m_UndoCells.empty());
}

TEST_F(cWorldMapDocTest, MoreThanFourGigabytesFreeIsNotTakenForLittle)
{
    // 4 GiB + 100 bytes: cut to 32 bits it would read as 100 bytes and refuse every snapshot.
    g_nFreeMemory = (uint64_t(1) << 32) + 100;
    Change(1);
    EXPECT_EQ(
        m_Doc->PushSnapshot(m_Doc->m_UndoCells, m_Doc->m_UndoEvents, m_Map.m_cgCellList, m_Map.m_cgEventList),
        1);
    // 4294967396 bytes are free and the estimate is around two thousand, so the snapshot is kept.
    EXPECT_EQ(m_Doc->m_UndoCells.size(), 1u);
}
