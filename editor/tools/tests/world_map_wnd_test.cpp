// The world-map window on the null host: opened through the stage editor's command, painted and
// picked with the mouse, undone and redone at the history's limits, events placed, cut, copied and
// pasted through the view's menu, cleared, resized through the settings, saved and closed with its
// questions, and its picture read back from the view's surface.
#include "editor/tools/tests/support/world_map_fixture.h"

#include "editor/tools/world_event_dlg.h"
#include "editor/tools/world_map_set_dlg.h"
#include "project/project_paths.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/window_picture.h"

#include <algorithm>

namespace
{

using namespace worldmaptest;

// The world numbers of the placed events at a cell's first page, in list order.
std::string PlacedAt(int x, int y)
{
    std::string s;
    for (const cWorldMapEvent& e : g_WorldMap.m_cgEventList)
        if (e.m_nX == x && e.m_nY == y)
            s += e.m_strName + ":" + std::to_string(e.m_cgPageList.At(0).m_nWorldNo) + " ";
    return s;
}

using cWorldMapWndTest = cWorldMapTest;

TEST_F(cWorldMapWndTest, OpensOverHiddenWindowsInWorldMapModeAndGivesThemBackWhenClosed)
{
    cWorldMapWnd& w = OpenMap();
    ASSERT_TRUE(IsWindow(w.m_hWnd));
    EXPECT_EQ(stagetest::Text(w.m_hWnd), "ワールドマップ");
    EXPECT_EQ(g_AppWnd.m_nMode, 1);
    EXPECT_FALSE(IsWindowVisible(Wnd()));
    EXPECT_FALSE(IsWindowEnabled(Wnd()));
    EXPECT_EQ(m_pWnd->m_pWorldMapWnd, &w);
    // The chip palette opens with it.
    ASSERT_NE(cChipPaletteWnd::s_pInstance, nullptr);
    EXPECT_TRUE(IsWindowVisible(cChipPaletteWnd::s_pInstance->m_hWnd));
    EXPECT_EQ(w.m_nPaletteKind, cWorldMapDoc::MODE_CHIP);
    EXPECT_FALSE(MenuGrey(GetMenu(w.m_hWnd), ID_WM_SAVE));
    EXPECT_TRUE(MenuGrey(GetMenu(w.m_hWnd), ID_WM_UNDO));
    EXPECT_FALSE(ButtonEnabled(ID_WM_UNDO));

    // Nothing changed: the close asks nothing.
    MapCommand(ID_WM_EXIT);
    PumpMessages();
    EXPECT_FALSE(IsWindow(w.m_hWnd));
    EXPECT_EQ(cChipPaletteWnd::s_pInstance, nullptr);
    EXPECT_EQ(g_AppWnd.m_nMode, 0);
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    EXPECT_TRUE(IsWindowEnabled(Wnd()));
    EXPECT_TRUE(g_EditConfig.m_WndPos[WNDPOS_WORLD_MAP].m_nSaved);
}

TEST_F(cWorldMapWndTest, ARightDragPicksTheBrushAndPaintingStopsAtTheMapsEdge)
{
    OpenMap();
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 20; ++x)
            g_WorldMap.SetCell(x, y, (x + y * 20) % 10);
    const cWorldMap before = g_WorldMap;
    PickCells(5, 3, 2, 6);
    const cWorldMapDoc& doc = g_WorldMapDoc;
    EXPECT_EQ(doc.m_nBrushSize[0], 4);
    EXPECT_EQ(doc.m_nBrushSize[1], 4);
    EXPECT_EQ(doc.m_nSelect, -1);
    EXPECT_EQ(doc.m_nRange, 0) << "the pick ends with the tool set again";
    for (int j = 0; j < 4; ++j)
    {
        EXPECT_EQ(doc.m_vnBrush.At(j), g_WorldMap.GetCell(2 + j, 3)) << j;
        EXPECT_EQ(doc.m_vnBrush.At(3 * cWorldMapDoc::BRUSH_WIDTH + j), g_WorldMap.GetCell(2 + j, 6)) << j;
    }
    EXPECT_EQ(before.m_cgCellList, g_WorldMap.m_cgCellList) << "picking changes no cell";

    ClickCell(18, 13);
    cWorldMap expected = before;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            expected.SetCell(18 + j, 13 + i, before.GetCell(2 + j, 3 + i));
    EXPECT_EQ(expected.m_cgCellList, g_WorldMap.m_cgCellList);
    EXPECT_EQ(WorldMapChanged(), 1);
}

TEST_F(cWorldMapWndTest, APickPastTheMapLeavesNothingToPaintThere)
{
    cWorldMapWnd& w = OpenMap();
    // A view a little narrower than the map scrolls by one cell and then shows part of the cell
    // past the map's right edge.
    RECT rc{};
    GetWindowRect(w.m_hWnd, &rc);
    SetWindowPos(w.m_hWnd, nullptr, 0, 0, rc.right - rc.left - 16, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    PumpMessages();
    ASSERT_EQ(w.m_rcView.right, 640 - 16);
    w.m_ScrollH.SetPos(1, TRUE);
    SendMessageA(w.m_hWnd, WM_HSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(w.m_ScrollH.m_hWnd));
    ASSERT_EQ(w.m_nScrollX, 1);
    g_WorldMap.SetCell(19, 2, 3);
    PickCells(18, 2, 19, 2);
    EXPECT_EQ(g_WorldMapDoc.m_nBrushSize[0], 2);
    EXPECT_EQ(g_WorldMapDoc.m_vnBrush.At(0), 3);
    EXPECT_EQ(g_WorldMapDoc.m_vnBrush.At(1), -1) << "the cell past the map";
    const cVector<int> cells = g_WorldMap.m_cgCellList;
    ClickCell(18, 5);
    cVector<int> expected = cells;
    expected.At(19 + (5 << g_WorldMap.m_nPitch_Shift)) = 3;
    EXPECT_EQ(expected, g_WorldMap.m_cgCellList) << "the entries past the map paint nothing";
}

TEST_F(cWorldMapWndTest, AnEmptyChipSlotPaintsNothing)
{
    OpenMap();
    const cVector<int> cells = g_WorldMap.m_cgCellList;
    cChipPaletteWnd& palette = *cChipPaletteWnd::s_pInstance;
    // Row 1 of two rows of five holds chips 5 to 9; the palette has ten chips, so slot 12 is
    // empty only past them: the row below is not shown, the slot past the last chip is chosen by
    // state.
    MoveTo(palette, 4 * 32 + 3, 32 + 3);
    Button(VK_LBUTTON, true);
    Button(VK_LBUTTON, false);
    EXPECT_EQ(g_WorldMapDoc.m_nSelect, 9);
    g_WorldMap.m_cgChipList.resize(7);
    ClickCell(3, 3);
    EXPECT_EQ(cells, g_WorldMap.m_cgCellList);
    EXPECT_EQ(StatusText(palette.m_hStatusBar), "");
}

TEST_F(cWorldMapWndTest, UndoKeepsThreeStepsAndAnEditEmptiesRedo)
{
    cWorldMapWnd& w = OpenMap();
    HMENU hMenu = GetMenu(w.m_hWnd);
    g_WorldMapDoc.m_vnBrush.At(0) = 1;
    std::vector<cVector<int>> states{g_WorldMap.m_cgCellList};
    for (int i = 0; i < 4; ++i)
    {
        ClickCell(5 + i, 5);
        states.push_back(g_WorldMap.m_cgCellList);
    }
    EXPECT_FALSE(MenuGrey(hMenu, ID_WM_UNDO));
    EXPECT_TRUE(MenuGrey(hMenu, ID_WM_REDO));
    for (int i = 0; i < 3; ++i)
    {
        MapCommand(ID_WM_UNDO_KEY);
        EXPECT_EQ(g_WorldMap.m_cgCellList, states[static_cast<size_t>(3 - i)]) << i;
    }
    EXPECT_TRUE(MenuGrey(hMenu, ID_WM_UNDO));
    EXPECT_FALSE(ButtonEnabled(ID_WM_UNDO));
    EXPECT_TRUE(ButtonEnabled(ID_WM_REDO));
    MapCommand(ID_WM_UNDO);
    EXPECT_EQ(g_WorldMap.m_cgCellList, states[1]) << "the fourth undo does nothing";

    MapCommand(ID_WM_REDO);
    EXPECT_EQ(g_WorldMap.m_cgCellList, states[2]);
    ClickCell(1, 1);
    EXPECT_TRUE(MenuGrey(hMenu, ID_WM_REDO));
    EXPECT_FALSE(ButtonEnabled(ID_WM_REDO));
    const cVector<int> after = g_WorldMap.m_cgCellList;
    MapCommand(ID_WM_REDO_KEY);
    EXPECT_EQ(after, g_WorldMap.m_cgCellList);

    // Memory too short for a snapshot empties the whole history.
    cWorldMapDoc::SetFreeMemorySource(&Nothing);
    ClickCell(2, 2);
    EXPECT_TRUE(g_WorldMapDoc.m_UndoCells.empty());
    EXPECT_TRUE(MenuGrey(hMenu, ID_WM_UNDO));
}

TEST_F(cWorldMapWndTest, AnyPressAsksAtTheCloseAndTheAnswersSaveReloadOrStay)
{
    cWorldMapWnd& w = OpenMap();
    const std::string strBefore = ReadFile("data/WorldMap.dat");
    const cWorldMap loaded = g_WorldMap;
    // A right click outside event mode changes nothing but counts.
    ClickCell(4, 4, VK_RBUTTON);
    EXPECT_EQ(loaded, g_WorldMap);
    EXPECT_EQ(WorldMapChanged(), 1);

    MapCommand(ID_WM_EXIT, {stagetest::Answer(m_vShown, "保存確認", IDCANCEL)});
    ASSERT_EQ(m_vShown.size(), 1u);
    EXPECT_EQ(m_vShown[0].m_strCaption, "保存確認");
    EXPECT_EQ(m_vShown[0].m_strText, "ワールドマップが変更された可能性があります。\n保存しますか？");
    EXPECT_TRUE(IsWindow(w.m_hWnd));

    // No: the file is read again, so the map in memory is the saved one.
    g_WorldMap.SetCell(5, 5, 0);
    g_WorldMap.m_cgEventList.clear();
    MapCommand(ID_WM_EXIT, {stagetest::Answer(m_vShown, "保存確認", IDNO)});
    PumpMessages();
    EXPECT_FALSE(IsWindow(w.m_hWnd));
    EXPECT_EQ(loaded, g_WorldMap);
    EXPECT_EQ(strBefore, ReadFile("data/WorldMap.dat"));
}

TEST_F(cWorldMapWndTest, SaveWritesTheMapAndAFailedSaveKeepsTheFlagAndTheWindow)
{
    cWorldMapWnd& w = OpenMap();
    g_WorldMapDoc.m_vnBrush.At(0) = 2;
    ClickCell(3, 3);
    PlatformTest_FailWrites("data", PLATFORMTEST_FAIL_WRITE);
    const std::string strBefore = ReadFile("data/WorldMap.dat");
    {
        cErrorBoxAnswer answer;
        MapCommand(ID_WM_SAVE_KEY);
        PumpMessages();
        ASSERT_EQ(answer.m_vTexts.size(), 1u);
    }
    EXPECT_EQ(WorldMapChanged(), 1);
    EXPECT_EQ(strBefore, ReadFile("data/WorldMap.dat"));
    // Yes at the close with the write failing: the window stays.
    {
        cErrorBoxAnswer answer;
        MapCommand(ID_WM_EXIT, {stagetest::Answer(m_vShown, "保存確認", IDYES)});
        PumpMessages();
    }
    EXPECT_TRUE(IsWindow(w.m_hWnd));
    EXPECT_EQ(WorldMapChanged(), 1);

    PlatformTest_ClearWriteFaults();
    MapCommand(ID_WM_EXIT, {stagetest::Answer(m_vShown, "保存確認", IDYES)});
    PumpMessages();
    EXPECT_FALSE(IsWindow(MapWnd()));
    EXPECT_EQ(WorldMapChanged(), 0);
    EXPECT_EQ(ReadFile("data/WorldMap.dat"), SavedBytes(g_WorldMap));
    EXPECT_EQ(g_WorldMap.GetCell(3, 3), 2);
}

// Each edit of the map, made as the first change after the map opens: one undo (the tool bar's
// button) gives back the map as it was before, with nothing left to undo, and one redo (Ctrl+Y)
// the map as the edit left it.
TEST_F(cWorldMapWndTest, EveryEditIsUndoneInOneStepFromTheFirstChangeAndRedone)
{
    auto throughDialog = [](std::function<void()> open)
    {
        dlgtest::cDialogSteps steps;
        steps.On(IDD_WORLD_EVENT, [](HWND hDlg) { dlgtest::Type(hDlg, IDC_WE_NAME, "edited"); })
            .Press(IDD_WORLD_EVENT, 1000);
        steps.Run(open);
    };
    auto drag = [](int x1, int x2, int y)
    {
        MoveToCell(x1, y);
        Button(VK_LBUTTON, true);
        for (int x = x1 + 1; x <= x2; ++x)
            MoveToCell(x, y);
        MoveToCell(x2, y + 1);
        Button(VK_LBUTTON, false);
    };
    auto atCursor = [](int x, int y, int nCommand)
    {
        MoveToCell(x, y);
        MapCommand(nCommand);
    };
    struct cCase
    {
        const char* m_pszName;
        bool m_bEvents;         // made in event mode
        int m_nEditIfPlaced;    // "配置済みなら編集"
        int m_nEditBeforePlace; // "配置直前に編集"
        std::function<void()> m_Edit;
    };
    const cCase cases[] = {
        {"pen, a click", false, 0, 0, [] { ClickCellAtOnce(5, 5); }},
        {"pen, a drag", false, 0, 0, [&] { drag(1, 3, 6); }},
        {"event placed", true, 0, 0, [] { ClickCellAtOnce(6, 2); }},
        {"events placed by a drag", true, 0, 0, [&] { drag(5, 6, 4); }},
        {"event placed through its dialog", true, 0, 1,
         [&] { throughDialog([] { ClickCellAtOnce(7, 2); }); }},
        {"placed event edited", true, 1, 0, [&] { throughDialog([] { ClickCellAtOnce(2, 2); }); }},
        {"event cut", true, 0, 0, [&] { atCursor(2, 2, ID_WM_CUT); }},
        {"event pasted", true, 0, 0,
         [&]
         {
             atCursor(2, 2, ID_WM_COPY);
             atCursor(8, 8, ID_WM_PASTE);
         }},
        {"new event from the menu", true, 0, 0,
         [&]
         {
             MoveToCell(9, 3);
             throughDialog([] { MapCommand(ID_WM_NEW); });
         }},
        {"event deleted", true, 0, 0, [&] { atCursor(2, 2, ID_WM_DELETE); }},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        g_WorldMap.m_cgEventList.clear();
        g_WorldMap.PlaceEvent(World(1, "a"), 2, 2);
        g_WorldMap.m_cgTemplateList.At(0) = World(5, "t");
        g_EditConfig.m_nEditIfPlaced = c.m_nEditIfPlaced;
        g_EditConfig.m_nEditBeforePlace = c.m_nEditBeforePlace;
        cWorldMapWnd& w = OpenMap();
        HMENU hMenu = GetMenu(w.m_hWnd);
        g_WorldMapDoc.m_vnBrush.At(0) = 1;
        if (c.m_bEvents)
        {
            ClickToolButton(ID_WM_EVENT_BUTTON);
            ASSERT_NE(cEventPaletteWnd::s_pInstance, nullptr);
            cEventPaletteWnd::s_pInstance->m_List.m_Ctrl.SelectOnly(0, 1);
            cEventPaletteWnd::s_pInstance->UpdateSelection();
        }
        // The mouse starts away from the cells the edits use.
        MoveToCell(12, 12);
        const cWorldMap before = g_WorldMap;
        ASSERT_TRUE(MenuGrey(hMenu, ID_WM_UNDO));
        c.m_Edit();
        const cWorldMap after = g_WorldMap;
        ASSERT_FALSE(before.m_cgCellList == after.m_cgCellList && before.m_cgEventList == after.m_cgEventList)
            << "the edit changes the map";
        EXPECT_FALSE(MenuGrey(hMenu, ID_WM_UNDO));
        ClickToolButton(ID_WM_UNDO);
        EXPECT_EQ(before.m_cgCellList, g_WorldMap.m_cgCellList);
        EXPECT_EQ(before.m_cgEventList, g_WorldMap.m_cgEventList);
        EXPECT_TRUE(MenuGrey(hMenu, ID_WM_UNDO)) << "the edit was one step";
        EXPECT_FALSE(ButtonEnabled(ID_WM_UNDO));
        EXPECT_TRUE(ButtonEnabled(ID_WM_REDO));
        MapCommand(ID_WM_REDO_KEY);
        EXPECT_EQ(after.m_cgCellList, g_WorldMap.m_cgCellList);
        EXPECT_EQ(after.m_cgEventList, g_WorldMap.m_cgEventList);
        // Closed without saving, so that the next case starts from the project's map.
        MapCommand(ID_WM_EXIT, {stagetest::Answer(m_vShown, "保存確認", IDNO)});
        PumpMessages();
        ASSERT_FALSE(IsWindow(w.m_hWnd));
    }
}

TEST_F(cWorldMapWndTest, PlacingReplacesAndNumbersWorldsWhenAsked)
{
    OpenMap();
    g_WorldMap.m_cgEventList.clear();
    g_WorldMap.PlaceEvent(World(1, "a"), 2, 2);
    g_WorldMap.PlaceEvent(World(2, "b"), 3, 2);
    g_WorldMap.m_cgTemplateList.At(0) = World(7, "t");
    MapCommand(ID_WM_EVENT_BUTTON);
    ASSERT_NE(cEventPaletteWnd::s_pInstance, nullptr);
    EXPECT_EQ(cChipPaletteWnd::s_pInstance, nullptr);
    EXPECT_EQ(Map().m_nPaletteKind, cWorldMapDoc::MODE_EVENT);
    cEventPaletteWnd& palette = *cEventPaletteWnd::s_pInstance;
    palette.m_List.m_Ctrl.SelectOnly(0, 1);
    palette.UpdateSelection();
    EXPECT_EQ(g_WorldMapDoc.m_nSelect, 0);

    // Without automatic numbers the template's number stays.
    ClickCell(5, 5);
    EXPECT_EQ(PlacedAt(5, 5), "t:7 ");
    // With them the next free number, the replaced event's own number being free again.
    g_EditConfig.m_nAutoWorldNo = 1;
    ClickCell(2, 2);
    EXPECT_EQ(PlacedAt(2, 2), "t:1 ");
    EXPECT_EQ(g_WorldMap.m_cgEventList.back().m_nX, 2) << "the new event goes to the end";
    ClickCell(6, 6);
    EXPECT_EQ(PlacedAt(6, 6), "t:3 ");
    EXPECT_EQ(g_WorldMap.m_cgEventList.Count(), 4);

    // Placing is undone as a whole.
    MapCommand(ID_WM_UNDO);
    EXPECT_EQ(PlacedAt(6, 6), "");
    EXPECT_EQ(g_WorldMap.m_cgEventList.Count(), 3);
}

TEST_F(cWorldMapWndTest, TheViewsMenuCutsCopiesPastesAndDeletesAtTheCursor)
{
    OpenMap();
    g_WorldMap.m_cgEventList.clear();
    g_WorldMap.PlaceEvent(World(4, "a"), 2, 2);
    MapCommand(ID_WM_EVENT_MODE);
    Frame();
    std::vector<std::string> vGrey;
    auto menuStep = [&vGrey](int nDown)
    {
        return [&vGrey, nDown]
        {
            HMENU hMenu = Map().m_hPopupMenu;
            std::string s;
            for (int nId : {ID_WM_EDIT_EVENT, ID_WM_CUT, ID_WM_COPY, ID_WM_PASTE, ID_WM_NEW, ID_WM_DELETE})
                s += MenuGrey(hMenu, nId) ? '0' : '1';
            vGrey.push_back(s);
            if (nDown < 0)
            {
                PlatformTest_TypeKey(VK_ESCAPE);
                return;
            }
            for (int i = 0; i < nDown; ++i)
                PlatformTest_TypeKey(VK_DOWN);
            PlatformTest_TypeKey(VK_RETURN);
        };
    };
    auto rightClick = [this](int x, int y, std::function<void()> step)
    {
        MoveToCell(x, y);
        Button(VK_RBUTTON, true);
        Frame();
        dlgtest::cDialogSteps()
            .OnMenu([step](HWND) { step(); })
            .Run(
                [this]
                {
                    PlatformTest_MouseButton(VK_RBUTTON, FALSE);
                    Frame();
                    PumpMessages();
                });
    };
    // Over an empty cell with nothing held: only "新規作成"; dismissed, the cursor stack is as before.
    rightClick(5, 5, menuStep(-1));
    ASSERT_EQ(vGrey.size(), 1u);
    EXPECT_EQ(vGrey[0], "000010");
    EXPECT_EQ(g_MapCursor.m_vCells.Count(), 1);

    // Over the event: copy (edit, cut, copy, ...: the third item).
    rightClick(2, 2, menuStep(3));
    EXPECT_EQ(vGrey[1], "111011");
    EXPECT_EQ(g_WorldMapDoc.m_nClipFilled, 1);
    EXPECT_EQ(g_WorldMapDoc.m_ClipEvent.m_strName, "a");
    EXPECT_EQ(g_MapCursor.m_vCells.Count(), 1);

    // Paste at an empty cell, automatic numbers off: the copy keeps its number.
    rightClick(7, 3, menuStep(1));
    EXPECT_EQ(vGrey[2], "000110");
    EXPECT_EQ(PlacedAt(7, 3), "a:4 ");
    // Cut the original, then delete the copy.
    rightClick(2, 2, menuStep(2));
    EXPECT_EQ(PlacedAt(2, 2), "");
    EXPECT_EQ(cEventPaletteWnd::s_pInstance->m_List.m_Ctrl.m_vClip.Count(), 1);
    rightClick(7, 3, menuStep(6));
    EXPECT_EQ(PlacedAt(7, 3), "");
    EXPECT_TRUE(g_WorldMap.m_cgEventList.empty());
    // Each of them is one step back.
    MapCommand(ID_WM_UNDO);
    EXPECT_EQ(PlacedAt(7, 3), "a:4 ");
}

TEST_F(cWorldMapWndTest, ClearsAskFirstAndAreUndone)
{
    OpenMap();
    const cWorldMap before = g_WorldMap;
    MapCommand(ID_WM_CLEAR_CHIPS, {stagetest::Answer(m_vShown, "データクリアの確認", IDNO)});
    EXPECT_EQ(before, g_WorldMap);
    MapCommand(ID_WM_CLEAR_CHIPS, {stagetest::Answer(m_vShown, "データクリアの確認", IDYES)});
    EXPECT_TRUE(std::all_of(g_WorldMap.m_cgCellList.begin(), g_WorldMap.m_cgCellList.end(),
                            [](int n) { return n == 0; }));
    MapCommand(ID_WM_CLEAR_EVENTS, {stagetest::Answer(m_vShown, "データクリアの確認", IDYES)});
    EXPECT_TRUE(g_WorldMap.m_cgEventList.empty());
    ASSERT_EQ(m_vShown.size(), 3u);
    EXPECT_EQ(m_vShown[0].m_strCaption, "データクリアの確認");
    EXPECT_EQ(m_vShown[0].m_strText, "全てのマップチップをクリアしますか？");
    EXPECT_EQ(m_vShown[2].m_strText, "全てのイベントをクリアしますか？");
    MapCommand(ID_WM_UNDO);
    MapCommand(ID_WM_UNDO);
    EXPECT_EQ(before, g_WorldMap);
}

TEST_F(cWorldMapWndTest, SettingsShrinkTheMapDropTheEventsOutsideAndTheHistory)
{
    cWorldMapWnd& w = OpenMap();
    g_WorldMap.SetSize(30, 20);
    g_WorldMap.m_nStartX = 25;
    g_WorldMap.m_nStartY = 18;
    g_WorldMap.PlaceEvent(World(9, "far"), 22, 3);
    g_WorldMapDoc.m_vnBrush.At(0) = 1;
    ClickCell(1, 1);
    ASSERT_FALSE(g_WorldMapDoc.m_UndoCells.empty());
    bool bHidden = false;
    MapCommand(ID_WM_SETTINGS, {dlgtest::DialogStep(IDD_WORLD_MAP_SET,
                                                    [&](HWND hDlg)
                                                    {
                                                        bHidden = !IsWindowVisible(w.m_hWnd);
                                                        SetDlgItemTextA(hDlg, IDC_WS_WIDTH, "20");
                                                        SetDlgItemTextA(hDlg, IDC_WS_HEIGHT, "15");
                                                        SendMessageA(hDlg, WM_COMMAND, 1000, 0);
                                                    })});
    PumpMessages();
    EXPECT_TRUE(bHidden);
    EXPECT_TRUE(IsWindowVisible(w.m_hWnd));
    EXPECT_TRUE(IsWindowEnabled(w.m_hWnd));
    EXPECT_EQ(g_WorldMap.m_nWidth, 20);
    EXPECT_EQ(g_WorldMap.m_nHeight, 15);
    EXPECT_EQ(g_WorldMap.m_nStartX, 19);
    EXPECT_EQ(g_WorldMap.m_nStartY, 14);
    EXPECT_EQ(PlacedAt(22, 3), "");
    EXPECT_TRUE(g_WorldMapDoc.m_UndoCells.empty());
    EXPECT_TRUE(MenuGrey(GetMenu(w.m_hWnd), ID_WM_UNDO));
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE;
    GetScrollInfo(w.m_ScrollH.BarWindow(), w.m_ScrollH.BarKind(), &si);
    EXPECT_EQ(si.nMax, 19);
}

TEST_F(cWorldMapWndTest, TheViewShowsChipsEventsGridCursorAndStatus)
{
    cWorldMapWnd& w = OpenMap();
    g_WorldMap.m_bUseBackBmp = 0;
    g_WorldMap.m_cgEventList.clear();
    g_WorldMap.PlaceEvent(World(12, "n"), 1, 0);
    MoveToCell(3, 2);
    w.OnPaint();
    const cBitmap& chips = g_Bitmap[PIC_WORLD_CHIP];
    const int nChip = g_WorldMap.GetCell(0, 0);
    const int g = g_WorldMap.m_cgChipList.At(nChip).m_nGraphic;
    EXPECT_EQ(Pixel(10, 10), GetPixel(chips.m_hDC, g % 5 * 32 + 10, g / 5 * 32 + 10));
    EXPECT_EQ(Pixel(0, 5), RGB(255, 255, 255)) << "the grid";
    EXPECT_EQ(Pixel(32 + 15, 1 + 8), RGB(255, 255, 0)) << "the event's frame";
    // The 2-dot pen runs over the cell's left edge.
    EXPECT_EQ(Pixel(3 * 32 - 1, 2 * 32 + 10), RGB(128, 0, 255)) << "the cursor";
    EXPECT_NE(Pixel(3 * 32 + 2, 2 * 32 + 10), RGB(128, 0, 255)) << "no further";
    EXPECT_EQ(StatusText(w.m_hStatusBar), "座標 (3,2)");
    // The status bar lies under the view's bars along the window's bottom and shows its text.
    PumpMessages();
    RECT rcClient{};
    GetClientRect(w.m_hWnd, &rcClient);
    const RECT rcStatus = RectInParent(w.m_hStatusBar);
    EXPECT_EQ(rcStatus.top, RectInParent(GetDlgItem(w.m_hWnd, 1008)).bottom);
    EXPECT_EQ(rcStatus.bottom, rcClient.bottom);
    EXPECT_EQ(RectInParent(GetDlgItem(w.m_hWnd, 1009)).top, RectInParent(w.m_hToolBar).bottom);
    EXPECT_GT(DotsWith(ReadWindowPicture(w.m_hWnd), GetSysColor(COLOR_BTNTEXT), rcStatus), 40);

    // While a pick is held the cursor takes the pick's colour and spans it.
    MoveToCell(1, 1);
    Button(VK_RBUTTON, true);
    MoveToCell(3, 2);
    EXPECT_EQ(Pixel(1 * 32 - 1, 1 * 32 + 10), RGB(255, 0, 128));
    EXPECT_EQ(Pixel(1 * 32 - 1, 2 * 32 + 10), RGB(255, 0, 128)) << "down to the cursor's row";
    Button(VK_RBUTTON, false);

    // A chip or an event row the file names past the sheets draws nothing and reads nothing outside.
    g_WorldMap.m_cgChipList.At(nChip).m_nGraphic = 10000;
    g_WorldMap.m_cgEventList.At(0).m_cgPageList.At(0).m_nGraphic = 10000;
    w.OnPaint();
    EXPECT_EQ(Pixel(10, 10), GetPixel(w.m_CtrlPicture.m_Surface.m_hDC, 10, 10));
}

TEST_F(cWorldMapWndTest, AnotherProgramInFrontHidesNothingAndTheIdleStepFocusesTheMapAgain)
{
    cWorldMapWnd& w = OpenMap();
    HWND hPalette = cChipPaletteWnd::s_pInstance->m_hWnd;
    // The application window as the program has it, over the fixture's stand-in.
    g_AppWnd.m_pStageEditWnd = m_pWnd.get();
    const HWND hSavedApp = g_AppWnd.m_hWnd;
    // A game started beside the editor takes the front: the map stays where the user can reach it.
    g_AppWnd.HandleMessage(m_Parent.m_hWnd, WM_ACTIVATEAPP, FALSE, 1);
    EXPECT_EQ(g_bActive, 0);
    EXPECT_TRUE(IsWindowVisible(w.m_hWnd));
    EXPECT_TRUE(IsWindowVisible(hPalette));
    EXPECT_FALSE(IsWindowVisible(Wnd())) << "the stage editor window stays hidden";
    EXPECT_FALSE(IsIconic(m_Parent.m_hWnd));
    g_AppWnd.HandleMessage(m_Parent.m_hWnd, WM_ACTIVATEAPP, TRUE, 1);
    EXPECT_TRUE(IsWindowVisible(w.m_hWnd));
    EXPECT_TRUE(IsWindowVisible(hPalette));
    EXPECT_FALSE(IsWindowVisible(Wnd()));
    EXPECT_EQ(g_bReactivated, 1);

    SetFocus(hPalette);
    PostMessageA(m_Parent.m_hWnd, WM_NULL, 0, 0);
    AppIdle();
    EXPECT_EQ(GetFocus(), w.m_hWnd);
    EXPECT_EQ(g_bReactivated, 0);
    g_AppWnd.m_pStageEditWnd = nullptr;
    g_AppWnd.m_hWnd = hSavedApp;
    g_bActive = 0;
}

TEST_F(cWorldMapWndTest, SpaceSwitchesThePaletteAndEachModeKeepsItsSelection)
{
    cWorldMapWnd& w = OpenMap();
    g_WorldMapDoc.m_nSelect = 3;
    MapCommand(ID_WM_SPACE);
    EXPECT_EQ(g_WorldMapDoc.m_nPaletteMode, cWorldMapDoc::MODE_EVENT);
    EXPECT_EQ(w.m_nPaletteKind, cWorldMapDoc::MODE_EVENT);
    EXPECT_TRUE(GetMenuState(GetMenu(w.m_hWnd), ID_WM_EVENT_MODE, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_EQ(g_WorldMapDoc.m_nSelect, 0) << "the first template";
    SendMessageA(w.m_hWnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(g_WorldMapDoc.m_nPaletteMode, cWorldMapDoc::MODE_CHIP);
    EXPECT_EQ(g_WorldMapDoc.m_nSelect, 3);
    EXPECT_NE(cChipPaletteWnd::s_pInstance, nullptr);
}

} // namespace
