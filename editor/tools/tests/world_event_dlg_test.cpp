// The world event dialog and the world-map settings on the null host, each run as the editor runs
// it (from the event palette's "編集" and the map's settings command): the enabling by type and
// variable, the preview's column, Cancel leaving the event while a renamed variable is saved at
// once, OK with its step back; the settings' ranges, the background's reload and a path too long.
#include "editor/tools/tests/support/world_map_fixture.h"

#include "editor/shell/input_dlgs.h"
#include "editor/tools/world_event_dlg.h"
#include "editor/tools/world_map_set_dlg.h"
#include "project/project_paths.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/log_capture.h"

#include <cstdio>
#include <string>

namespace
{

using namespace worldmaptest;

// Opens the map with its event palette and selects template 0, the event most tests edit. The
// dialog is modal, so work inside it is passed as steps: they run while the command that opened it
// is still waiting, and the tests check the results after it returns.
class cWorldEventDlgTest : public cWorldMapTest
{
protected:
    void SetUp() override
    {
        cWorldMapTest::SetUp();
        // Taken after the base set-up, which loads the project and with it the variable names.
        m_vSavedNames = g_vVarName;
        OpenMap();
        MapCommand(ID_WM_EVENT_MODE);
        ASSERT_NE(cEventPaletteWnd::s_pInstance, nullptr);
        // Selecting the line in the control does not by itself tell the palette, hence the update
        // call. The edit command works on this selection.
        cEventPaletteWnd::s_pInstance->m_List.m_Ctrl.SelectOnly(0, 1);
        cEventPaletteWnd::s_pInstance->UpdateSelection();
    }
    void TearDown() override
    {
        // One test renames a variable, and the names are global.
        g_vVarName = m_vSavedNames;
        cWorldMapTest::TearDown();
    }
    // The dialog on template 0 with the steps run inside it.
    static void EditTemplate(std::vector<cScript::cStep> steps)
    {
        // SendMessage returns only when the dialog has closed, so the steps have to end with one
        // that closes it.
        dlgtest::cDialogSteps(std::move(steps))
            .Run([] { SendMessageA(cEventPaletteWnd::s_pInstance->m_hWnd, WM_COMMAND, IDC_EVENT_EDIT, 0); });
        PumpMessages();
    }
    // A step inside the event dialog once it is up.
    static cScript::cStep OnEvent(std::function<void()> act)
    {
        return dlgtest::DialogStep(IDD_WORLD_EVENT, [act](HWND) { act(); });
    }
    // Valid only inside a step, while the dialog is up. Item, Choose, Type and Line all depend on
    // it.
    static cWorldEventDlg& Dlg() { return *cWorldEventDlg::s_pInstance; }
    static HWND Item(int nId) { return GetDlgItem(Dlg().m_hWnd, nId); }
    static void Choose(int nComboId, int nLine)
    {
        HWND hCombo = Item(nComboId);
        // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a user's choice would
        // cause is sent after it. Without it the dialog would not react to the new line.
        SendMessageA(hCombo, CB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
        SendMessageA(Dlg().m_hWnd, WM_COMMAND, MAKELONG(nComboId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(hCombo));
    }
    // Setting an edit's text raises its change notification by itself, so nothing more is sent
    // here, unlike in Choose.
    static void Type(int nEditId, const char* pszText) { SetDlgItemTextA(Dlg().m_hWnd, nEditId, pszText); }
    static std::string Line(int nListId, int nLine)
    {
        char buf[256] = "";
        SendMessageA(Item(nListId), LB_GETTEXT, static_cast<WPARAM>(nLine), reinterpret_cast<LPARAM>(buf));
        return buf;
    }

    cVector<cVarName> m_vSavedNames;
};

TEST_F(cWorldEventDlgTest, ARoadShowsWorldNumberZeroAndDisablesTheWorldFields)
{
    // Starts as a world with number 5, so the 0 seen later must come from the change to a road.
    g_WorldMap.m_cgTemplateList.At(0) = World(5, "t");
    std::string strLine;
    bool abWorld[6] = {}, abRoad[6] = {};
    const int anIds[6] = {IDC_WE_WORLD_NO,  IDC_WE_WORLD_NAME, IDC_WE_STAGE,
                          IDC_WE_VARIATION, IDC_WE_PASS,       IDC_WE_GAME_CLEAR};
    // The step only records what it sees. The values are checked after the dialog has closed, and
    // the locals it captures outlive it.
    EditTemplate({OnEvent(
                      [&]
                      {
                          for (int i = 0; i < 6; ++i)
                              abWorld[i] = IsWindowEnabled(Item(anIds[i]));
                          Choose(IDC_WE_TYPE, 1);
                          for (int i = 0; i < 6; ++i)
                              abRoad[i] = IsWindowEnabled(Item(anIds[i]));
                          strLine = Line(IDC_WE_PAGES, 0);
                      }),
                  Press(IDD_WORLD_EVENT, 1000)});
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE(abWorld[i]) << anIds[i];
        EXPECT_FALSE(abRoad[i]) << anIds[i];
    }
    EXPECT_EQ(strLine, "1 ワールド番号 0");
    EXPECT_EQ(g_WorldMap.m_cgTemplateList.At(0).m_cgPageList.At(0).m_nType, 1);
    // OK stores the 0 as well, so the 5 is gone from the event and not just hidden in the list.
    EXPECT_EQ(g_WorldMap.m_cgTemplateList.At(0).m_cgPageList.At(0).m_nWorldNo, 0);
}

TEST_F(cWorldEventDlgTest, TheConditionVariableEnablesValueAndComparison)
{
    // bVarOff starts as true and the "on" flags as false, the opposite of what is expected, so a
    // step that never ran would fail the test.
    bool bOff[2] = {}, bOn[2] = {}, bVarOff = true, bVarOn = false;
    EditTemplate({OnEvent(
                      [&]
                      {
                          bOff[0] = IsWindowEnabled(Item(IDC_WE_COND_VALUE));
                          bOff[1] = IsWindowEnabled(Item(IDC_WE_COND_CMP));
                          bVarOff = IsWindowEnabled(Item(IDC_WE_VAR_VAR));
                          Choose(IDC_WE_COND_VAR, 3);
                          // BM_CLICK toggles the check and notifies the dialog as a user's click
                          // does, so the dependent combo is enabled before the next lines read it.
                          SendMessageA(Item(IDC_WE_VARIATION), BM_CLICK, 0, 0);
                          bOn[0] = IsWindowEnabled(Item(IDC_WE_COND_VALUE));
                          bOn[1] = IsWindowEnabled(Item(IDC_WE_COND_CMP));
                          bVarOn = IsWindowEnabled(Item(IDC_WE_VAR_VAR));
                      }),
                  Press(IDD_WORLD_EVENT, 1000)});
    EXPECT_FALSE(bOff[0]);
    EXPECT_FALSE(bOff[1]);
    EXPECT_TRUE(bOn[0]);
    EXPECT_TRUE(bOn[1]);
    EXPECT_FALSE(bVarOff);
    EXPECT_TRUE(bVarOn);
    const cWorldMapEventData& page = g_WorldMap.m_cgTemplateList.At(0).m_cgPageList.At(0);
    EXPECT_EQ(page.m_nCondVar, 3);
    EXPECT_EQ(page.m_bVariation, 1);
}

TEST_F(cWorldEventDlgTest, WorldNumberZeroTakesThePreviewFromTheRightColumn)
{
    COLORREF numbered = 0, unnumbered = 0;
    // The sheet the preview is drawn from: cells of 32 pixels, one row for each graphic, numbered
    // worlds in the left column and unnumbered in the right.
    const cBitmap& sheet = g_Bitmap[PIC_WORLD_EVENT];
    EditTemplate({OnEvent(
                      [&]
                      {
                          Choose(IDC_WE_GRAPHIC, 2);
                          Type(IDC_WE_WORLD_NO, "3");
                          // The middle of the preview, read straight after typing. For graphic 2
                          // it must match the sheet at x 16, y 2 * 32 + 16 = 80; with number 0 the
                          // x becomes 48.
                          numbered = GetPixel(Dlg().m_Preview.m_Surface.m_hDC, 16, 16);
                          Type(IDC_WE_WORLD_NO, "0");
                          unnumbered = GetPixel(Dlg().m_Preview.m_Surface.m_hDC, 16, 16);
                      }),
                  Press(IDD_WORLD_EVENT, 1001)});
    EXPECT_EQ(numbered, GetPixel(sheet.m_hDC, 16, 2 * 32 + 16));
    EXPECT_EQ(unnumbered, GetPixel(sheet.m_hDC, 32 + 16, 2 * 32 + 16));
    // Without this a sheet with two equal columns would let the test pass whichever column was
    // used.
    EXPECT_NE(numbered, unnumbered);
}

TEST_F(cWorldEventDlgTest, CancelLeavesTheEventWhileARenamedVariableIsSavedAtOnce)
{
    const cWorldMapEvent before = g_WorldMap.m_cgTemplateList.At(0);
    // Removed first, so loading it at the end proves that it was written during this test.
    std::remove("data/GValInfo.dat");
    EditTemplate({OnEvent(
                      []
                      {
                          // Three kinds of change to throw away: the name, an inserted page and
                          // the condition variable. The variable chosen here is also the one the
                          // name button renames next.
                          Type(IDC_WE_NAME, "changed");
                          SendMessageA(Item(IDC_WE_INSERT), BM_CLICK, 0, 0);
                          Choose(IDC_WE_COND_VAR, 2);
                      }),
                  // The name dialog runs inside the click's command; its own step follows.
                  OnEvent([] { PostMessageA(Item(IDC_WE_COND_VAR_NAME), BM_CLICK, 0, 0); }),
                  dlgtest::DialogStep(IDD_STRING_INPUT,
                                      [](HWND hName)
                                      {
                                          // 1000 is the name dialog's OK. The new name is accepted
                                          // here, before the event dialog around it is cancelled.
                                          SetDlgItemTextA(hName, IDC_INPUT_EDIT, "難易度");
                                          SendMessageA(hName, WM_COMMAND, 1000, 0);
                                      }),
                  Press(IDD_WORLD_EVENT, 1001)});
    // Compares the whole event, so the page inserted in the dialog must be gone too.
    EXPECT_EQ(before, g_WorldMap.m_cgTemplateList.At(0));
    EXPECT_EQ(g_vVarName.At(2).m_strName, "難易度");
    cVector<cVarName> saved;
    // The list is read into a separate variable, so this checks the file and not the names in
    // memory.
    ASSERT_TRUE(LoadVarNameList(saved, "data\\GValInfo.dat"));
    EXPECT_EQ(saved.At(2).m_strName, "難易度");
}

TEST_F(cWorldEventDlgTest, OkPushesAStepForAPlacedEventAndNewPlacesOneAtTheCursor)
{
    g_WorldMap.m_cgEventList.clear();
    g_WorldMap.PlaceEvent(World(2, "p"), 3, 3);
    // The state both undo steps must lead back to, with the event still named "p".
    const cVector<cWorldMapEvent> before = g_WorldMap.m_cgEventList;
    // The command takes its cell from the pointer, so the pointer has to be moved there first.
    MoveToCell(3, 3);
    MapCommand(ID_WM_EDIT_EVENT, {OnEvent([] { Type(IDC_WE_NAME, "q"); }), Press(IDD_WORLD_EVENT, 1000)});
    PumpMessages();
    EXPECT_EQ(g_WorldMap.FindEventAt(3, 3)->m_strName, "q");
    EXPECT_FALSE(g_WorldMapDoc.m_UndoEvents.empty());

    MoveToCell(6, 2);
    // Cell 6, 2 is empty, so the accepted dialog adds a second event instead of changing the
    // first.
    MapCommand(ID_WM_NEW, {Press(IDD_WORLD_EVENT, 1000)});
    PumpMessages();
    ASSERT_NE(g_WorldMap.FindEventAt(6, 2), nullptr);
    EXPECT_EQ(g_WorldMap.m_cgEventList.Count(), 2);
    // The first undo takes away the new event, the second gives "q" its old name "p" back.
    MapCommand(ID_WM_UNDO);
    MapCommand(ID_WM_UNDO);
    EXPECT_EQ(before, g_WorldMap.m_cgEventList);
}

// The dialog as a user reaches it: the map opened by the stage editor's menu command, the tool
// bar's event button and the palette's options clicked, and a left click on a cell of the view.
class cWorldEventByMouse : public cWorldMapTest
{
protected:
    static constexpr int kOkButton = 1000;
    static constexpr int kCancelButton = 1001;

    static void ClickOption(int nId)
    {
        // A real click at 3, 3 inside the option, so the palette sets the setting itself and the
        // tests can check that it did.
        PlatformTest_Click(GetDlgItem(cEventPaletteWnd::s_pInstance->m_hWnd, nId), 3, 3, VK_LBUTTON);
        PumpMessages();
    }
    // A left click on the cell; the dialog it opens is answered by the steps.
    static void ClickCellInto(int x, int y, dlgtest::cDialogSteps& steps)
    {
        MoveToCell(x, y);
        // The press opens the dialog and does not return until it closes, so it has to happen
        // inside Run. The release comes after that, with no dialog left to take it.
        steps.Run([] { Button(VK_LBUTTON, true); });
        Button(VK_LBUTTON, false);
    }
};

TEST_F(cWorldEventByMouse, TheDialogOpensBeforePlacingAndOnAPlacedEventWithoutClosingTheEditor)
{
    g_WorldMap.m_cgEventList.clear();
    g_WorldMap.m_cgTemplateList.At(0) = World(2, "t");
    OpenMap();
    // Set up before the first dialog, so it counts the close requests of the whole test.
    cCloseRequestCount closes;
    ClickToolButton(ID_WM_EVENT_BUTTON);
    ASSERT_NE(cEventPaletteWnd::s_pInstance, nullptr) << "the E button shows the event palette";
    ClickOption(IDC_EVENT_EDIT_BEFORE);
    ASSERT_EQ(g_EditConfig.m_nEditBeforePlace, 1);

    // Placing: the dialog shows the template, takes the user's edits and the event is placed with them.
    std::string strShownName, strShownNo;
    bool bStageEnabled = false;
    // The steps run in the order they are added: the first reads and fills the dialog, the second
    // presses OK.
    dlgtest::cDialogSteps place;
    place
        .On(IDD_WORLD_EVENT,
            [&](HWND hDlg)
            {
                // Read before anything is typed, so these are the values the dialog was opened
                // with.
                strShownName = dlgtest::Text(hDlg, IDC_WE_NAME);
                strShownNo = dlgtest::Text(hDlg, IDC_WE_WORLD_NO);
                bStageEnabled = dlgtest::Enabled(hDlg, IDC_WE_STAGE);
                dlgtest::Type(hDlg, IDC_WE_NAME, "first");
                dlgtest::Type(hDlg, IDC_WE_WORLD_NAME, "forest");
                dlgtest::Type(hDlg, IDC_WE_STAGE, "data\\vexa\\Forest.vexa_779");
                dlgtest::Type(hDlg, IDC_WE_WORLD_NO, "4");
            })
        .Press(IDD_WORLD_EVENT, kOkButton);
    ClickCellInto(4, 3, place);
    EXPECT_EQ(closes.Requests(), 0) << "building the dialog asks nothing of the main window";
    EXPECT_EQ(strShownName, "t");
    EXPECT_EQ(strShownNo, "2");
    EXPECT_TRUE(bStageEnabled);
    // The pointer is used only up to the next placing or undo, as both change the event list it
    // points into.
    const cWorldMapEvent* pPlaced = g_WorldMap.FindEventAt(4, 3);
    ASSERT_NE(pPlaced, nullptr);
    EXPECT_EQ(pPlaced->m_strName, "first");
    const cWorldMapEventData& page = pPlaced->m_cgPageList.At(0);
    EXPECT_EQ(page.m_strWorldName, "forest");
    EXPECT_EQ(page.m_strStage, "data\\vexa\\Forest.vexa_779");
    EXPECT_EQ(page.m_nWorldNo, 4);
    EXPECT_EQ(page.m_nType, 0);
    EXPECT_EQ(g_WorldMap.m_cgTemplateList.At(0).m_strName, "t") << "the template stays as it was";

    // Cancel before placing places nothing.
    dlgtest::cDialogSteps cancel;
    cancel.Press(IDD_WORLD_EVENT, kCancelButton);
    // The "before placing" option is still on, so this click opens the dialog too.
    ClickCellInto(6, 3, cancel);
    EXPECT_EQ(g_WorldMap.FindEventAt(6, 3), nullptr);

    // Editing the placed one: its own values are shown and the edit is stored into it.
    ClickOption(IDC_EVENT_EDIT_PLACED);
    ASSERT_EQ(g_EditConfig.m_nEditIfPlaced, 1);
    std::string strPlacedName, strPlacedStage;
    dlgtest::cDialogSteps edit;
    // The name is only read and the stage alone is changed, so the name "first" shows that the
    // dialog opened on the placed event and not on template "t".
    edit.On(IDD_WORLD_EVENT,
            [&](HWND hDlg)
            {
                strPlacedName = dlgtest::Text(hDlg, IDC_WE_NAME);
                strPlacedStage = dlgtest::Text(hDlg, IDC_WE_STAGE);
                dlgtest::Type(hDlg, IDC_WE_STAGE, "data\\vexa\\Cave.vexa_779");
            })
        .Press(IDD_WORLD_EVENT, kOkButton);
    ClickCellInto(4, 3, edit);
    EXPECT_EQ(closes.Requests(), 0);
    EXPECT_EQ(strPlacedName, "first");
    EXPECT_EQ(strPlacedStage, "data\\vexa\\Forest.vexa_779");
    // Still one event: the edit went into the one at 4, 3 and did not place another on top of it.
    ASSERT_EQ(g_WorldMap.m_cgEventList.Count(), 1);
    EXPECT_EQ(g_WorldMap.FindEventAt(4, 3)->m_cgPageList.At(0).m_strStage, "data\\vexa\\Cave.vexa_779");

    // Saved with Ctrl+S, the map file holds the event as the game's world map reads it: a world
    // numbered 4 that enters the stage named.
    MapCommand(ID_WM_SAVE_KEY);
    // A separate map loaded from the file, so the checks don't see the map in memory.
    cWorldMap saved;
    ASSERT_EQ(saved.LoadFile(), 1);
    const cWorldMapEvent* pSaved = saved.FindEventAt(4, 3);
    ASSERT_NE(pSaved, nullptr);
    EXPECT_EQ(pSaved->m_cgPageList.At(0).m_strStage, "data\\vexa\\Cave.vexa_779");
    EXPECT_EQ(pSaved->m_cgPageList.At(0).m_nWorldNo, 4);
    EXPECT_EQ(pSaved->m_cgPageList.At(0).m_nType, 0);

    // Each OK is one step back: the edit, then the placing.
    MapCommand(ID_WM_UNDO);
    // After the first undo the event is still there with the stage it was placed with. The second
    // one removes it. The cancelled dialog left no step in between.
    EXPECT_EQ(g_WorldMap.FindEventAt(4, 3)->m_cgPageList.At(0).m_strStage, "data\\vexa\\Forest.vexa_779");
    MapCommand(ID_WM_UNDO);
    EXPECT_EQ(g_WorldMap.FindEventAt(4, 3), nullptr);
    EXPECT_TRUE(IsWindow(MapWnd()));
}

using cWorldMapSetDlgTest = cWorldMapTest;

TEST_F(cWorldMapSetDlgTest, TheSizeIsKeptInItsRangeAndTheBackgroundReloads)
{
    OpenMap();
    // Released first, so a bitmap found at the end can only come from a reload.
    g_Bitmap[PIC_WORLD_BACK].Release();
    int nWidth = 0, nHeight = 0;
    MapCommand(ID_WM_SETTINGS, {dlgtest::DialogStep(IDD_WORLD_MAP_SET,
                                                    [](HWND hDlg)
                                                    {
                                                        // One value above the range and one below it: 500 is
                                                        // stored as 200, and 3 as 15.
                                                        SetDlgItemTextA(hDlg, IDC_WS_WIDTH, "500");
                                                        SetDlgItemTextA(hDlg, IDC_WS_HEIGHT, "3");
                                                        SendMessageA(hDlg, WM_COMMAND, 1000, 0);
                                                    })});
    PumpMessages();
    nWidth = g_WorldMap.m_nWidth;
    nHeight = g_WorldMap.m_nHeight;
    EXPECT_EQ(nWidth, 200);
    EXPECT_EQ(nHeight, 15);
    EXPECT_NE(g_Bitmap[PIC_WORLD_BACK].m_hBitmap, nullptr) << "the background is loaded again";
}

TEST_F(cWorldMapSetDlgTest, ABackgroundPathTooLongForThePictureTableIsRefused)
{
    OpenMap();
    const cWorldMap before = g_WorldMap;
    // 4 + 300 + 4 = 308 characters.
    const std::string strLong = "bmp\\" + std::string(300, 'a') + ".bmp";
    std::vector<std::string> texts;
    MapCommand(ID_WM_SETTINGS,
               {dlgtest::DialogStep(IDD_WORLD_MAP_SET,
                                    [&](HWND hDlg)
                                    {
                                        // The path is put into the record and pushed to the
                                        // control from there, in place of typing it. OK then reads
                                        // it back from the control.
                                        g_WorldMap.m_strBackBmp = strLong;
                                        cWorldMapSetDlg::s_pInstance->m_Back.m_Ctrl.DataToCtrl();
                                        SendMessageA(hDlg, WM_COMMAND, 1000, 0);
                                    }),
                dlgtest::BoxStep("エラー",
                                 [&](HWND hBox)
                                 {
                                     // The box's window text is its caption, which is why the
                                     // expected text below is the same word the step looks for.
                                     texts.push_back(stagetest::Text(hBox));
                                     EndDialog(hBox, IDOK);
                                 }),
                Press(IDD_WORLD_MAP_SET, 1001)});
    // The refused OK leaves the settings dialog open, so the last step had to cancel it before the
    // command could return.
    PumpMessages();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "エラー");
    // The refused settings must not have touched the cells of the map.
    EXPECT_EQ(before.m_cgCellList, g_WorldMap.m_cgCellList);
}

} // namespace
