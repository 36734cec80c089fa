// The world-map editor's palettes on the null host: the chip palette's click with its scroll bar and
// status line, the event palette's templates (the extra line, insert and its cancel, the count, the
// hand-off of a cut template to the map's menu), and the options it keeps.
#include "editor/tools/tests/support/world_map_fixture.h"

#include "editor/shell/input_dlgs.h"
#include "editor/tools/world_event_dlg.h"

#include <testhost_window.h>

#include <cstring>

namespace
{

using namespace worldmaptest;

class cMapPalettesTest : public cWorldMapTest
{
protected:
    cEventPaletteWnd& OpenEvents()
    {
        OpenMap();
        MapCommand(ID_WM_EVENT_MODE);
        EXPECT_NE(cEventPaletteWnd::s_pInstance, nullptr);
        return *cEventPaletteWnd::s_pInstance;
    }
    // A command of the event palette, with the steps (each naming its dialog) answering what it
    // opens.
    static void PaletteCommand(int nId, std::vector<cScript::cStep> steps = {})
    {
        HWND hWnd = cEventPaletteWnd::s_pInstance->m_hWnd;
        if (steps.empty())
        {
            SendMessageA(hWnd, WM_COMMAND, static_cast<WPARAM>(nId), 0);
            return;
        }
        dlgtest::cDialogSteps(std::move(steps))
            .Run([&] { SendMessageA(hWnd, WM_COMMAND, static_cast<WPARAM>(nId), 0); });
    }
    // Types the text into the edit of the template's dialog once it is up.
    static cScript::cStep TypeInto(int nTemplateId, int nEditId, const char* pszText)
    {
        return dlgtest::DialogStep(nTemplateId, [=](HWND hDlg) { SetDlgItemTextA(hDlg, nEditId, pszText); });
    }
    static std::vector<std::string> Lines(HWND hList)
    {
        std::vector<std::string> v;
        const int n = static_cast<int>(SendMessageA(hList, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i)
        {
            char buf[256] = "";
            SendMessageA(hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
            v.push_back(buf);
        }
        return v;
    }
};

TEST_F(cMapPalettesTest, AChipClickOnAScrolledPaletteSelectsByRowAndShowsTheName)
{
    for (int i = 10; i < 15; ++i)
    {
        cWorldMapChip chip;
        chip.m_nGraphic = i;
        chip.m_strName = "chip" + std::to_string(i);
        g_WorldMap.m_cgChipList.push_back(chip);
    }
    OpenMap();
    cChipPaletteWnd& p = *cChipPaletteWnd::s_pInstance;
    EXPECT_EQ(p.m_rcView.right, 160);
    EXPECT_EQ(p.m_rcView.bottom, 64);
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE;
    GetScrollInfo(p.m_ScrollV.BarWindow(), p.m_ScrollV.BarKind(), &si);
    EXPECT_EQ(si.nMax, 2);
    EXPECT_EQ(si.nPage, 2u);
    p.m_ScrollV.SetPos(1, TRUE);
    SendMessageA(p.m_hWnd, WM_VSCROLL, SB_ENDSCROLL, reinterpret_cast<LPARAM>(p.m_ScrollV.m_hWnd));
    ASSERT_EQ(p.m_nTopRow, 1);
    MoveTo(p, 3, 3);
    Button(VK_LBUTTON, true);
    Button(VK_LBUTTON, false);
    EXPECT_EQ(g_WorldMapDoc.m_nSelect, 5);
    EXPECT_EQ(g_WorldMapDoc.m_nBrushSize[0], 1);
    EXPECT_EQ(g_WorldMapDoc.m_vnBrush.At(0), 5);
    EXPECT_EQ(StatusText(p.m_hStatusBar), "5 : " + g_WorldMap.m_cgChipList.At(5).m_strName);
    EXPECT_EQ(GetPixel(p.m_CtrlPicture.m_Surface.m_hDC, 0, 10), RGB(127, 0, 255))
        << "the frame at the top-left";

    MoveTo(p, 4 * 32 + 3, 32 + 3);
    Button(VK_LBUTTON, true);
    Button(VK_LBUTTON, false);
    EXPECT_EQ(g_WorldMapDoc.m_nSelect, 14);
    EXPECT_EQ(StatusText(p.m_hStatusBar), "14 : chip14");
    // The painting takes the chip.
    ClickCell(4, 4);
    EXPECT_EQ(g_WorldMap.GetCell(4, 4), 14);
}

// The chip palette is as narrow as its five chips and has no system menu: the desktop's title bar
// has no buttons for it (its title showed cut in the middle between three of them), and the title,
// in the desktop's font (commonly larger and bold: a quarter more is allowed), fits the window.
TEST_F(cMapPalettesTest, TheChipPalettesTitleHasItsWholeBar)
{
    OpenMap();
    ASSERT_NE(cChipPaletteWnd::s_pInstance, nullptr);
    HWND hPalette = cChipPaletteWnd::s_pInstance->m_hWnd;
    EXPECT_EQ(PlatformTest_TitleButtons(hPalette), 0u);
    char szTitle[64] = "";
    GetWindowTextA(hPalette, szTitle, sizeof szTitle);
    EXPECT_STREQ(szTitle, "マップチップパレット");
    HDC dc = GetDC(hPalette);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(hPalette, WM_GETFONT, 0, 0)));
    SIZE title{};
    GetTextExtentPoint32A(dc, szTitle, static_cast<int>(std::strlen(szTitle)), &title);
    SelectObject(dc, old);
    ReleaseDC(hPalette, dc);
    RECT rc{};
    GetWindowRect(hPalette, &rc);
    EXPECT_GE(rc.right - rc.left, title.cx * 5 / 4) << "the title is " << title.cx << " dots";
}

TEST_F(cMapPalettesTest, AFreshMapListsItsDefaultTemplateAndTheExtraLineSelectsNothing)
{
    g_WorldMap.SetDefault();
    g_WorldMapDoc.Reset();
    cEventPaletteWnd& p = OpenEvents();
    HWND hList = GetDlgItem(p.m_hWnd, IDC_EVENT_TEMPLATES);
    const std::vector<std::string> lines = Lines(hList);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1 デフォルト");
    EXPECT_EQ(g_WorldMapDoc.m_nSelect, 0);
    p.m_List.m_Ctrl.SelectOnly(1, 1);
    SendMessageA(p.m_hWnd, WM_COMMAND, MAKELONG(IDC_EVENT_TEMPLATES, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(hList));
    EXPECT_EQ(g_WorldMapDoc.m_nSelect, -1);
    EXPECT_EQ(g_WorldMapDoc.m_nBrushSize[0], 0);
    const size_t nBefore = g_WorldMap.m_cgEventList.size();
    ClickCell(5, 5);
    EXPECT_EQ(g_WorldMap.m_cgEventList.size(), nBefore) << "nothing to place";
}

TEST_F(cMapPalettesTest, InsertRunsTheEventDialogAndItsCancelTakesTheTemplateAway)
{
    cEventPaletteWnd& p = OpenEvents();
    const cVector<cWorldMapEvent> before = g_WorldMap.m_cgTemplateList;
    PaletteCommand(IDC_EVENT_INSERT, {Press(IDD_WORLD_EVENT, 1001)});
    EXPECT_EQ(before, g_WorldMap.m_cgTemplateList);

    PaletteCommand(IDC_EVENT_INSERT,
                   {TypeInto(IDD_WORLD_EVENT, IDC_WE_NAME, "新しい"), Press(IDD_WORLD_EVENT, 1000)});
    ASSERT_EQ(g_WorldMap.m_cgTemplateList.size(), before.size() + 1);
    EXPECT_EQ(g_WorldMap.m_cgTemplateList.At(0).m_strName, "新しい");
    EXPECT_EQ(Lines(GetDlgItem(p.m_hWnd, IDC_EVENT_TEMPLATES)).at(0), "1 新しい");
}

TEST_F(cMapPalettesTest, TheCountTakesOneToNinetyNine)
{
    OpenEvents();
    PaletteCommand(IDC_EVENT_COUNT,
                   {TypeInto(IDD_VALUE_INPUT, IDC_INPUT_EDIT, "5"), Press(IDD_VALUE_INPUT, 1000)});
    EXPECT_EQ(g_WorldMap.m_cgTemplateList.Count(), 5);
    EXPECT_EQ(g_WorldMap.m_cgTemplateList.At(4).m_cgPageList.Count(), 1)
        << "a new template is a default event";
    PaletteCommand(IDC_EVENT_COUNT,
                   {TypeInto(IDD_VALUE_INPUT, IDC_INPUT_EDIT, "100"), Press(IDD_VALUE_INPUT, 1000)});
    EXPECT_LE(g_WorldMap.m_cgTemplateList.Count(), 99);
    PaletteCommand(IDC_EVENT_COUNT,
                   {TypeInto(IDD_VALUE_INPUT, IDC_INPUT_EDIT, "2"), Press(IDD_VALUE_INPUT, 1000)});
    EXPECT_EQ(g_WorldMap.m_cgTemplateList.Count(), 2);
}

TEST_F(cMapPalettesTest, ACutTemplateIsWhatTheMapsPastePlaces)
{
    cEventPaletteWnd& p = OpenEvents();
    HWND hList = GetDlgItem(p.m_hWnd, IDC_EVENT_TEMPLATES);
    p.m_List.m_Ctrl.SelectOnly(1, 1);
    const std::string strName = g_WorldMap.m_cgTemplateList.At(1).m_strName;
    const int nBefore = g_WorldMap.m_cgTemplateList.Count();
    SetFocus(hList);
    PaletteCommand(40009);
    EXPECT_EQ(g_WorldMap.m_cgTemplateList.Count(), nBefore - 1);
    ASSERT_EQ(g_WorldMapDoc.m_nClipFilled, 1);
    EXPECT_EQ(g_WorldMapDoc.m_ClipEvent.m_strName, strName);
    MoveToCell(8, 9);
    MapCommand(ID_WM_PASTE);
    ASSERT_NE(g_WorldMap.FindEventAt(8, 9), nullptr);
    EXPECT_EQ(g_WorldMap.FindEventAt(8, 9)->m_strName, strName);
}

TEST_F(cMapPalettesTest, TheOptionsAreStoredAsTheyAreClicked)
{
    cEventPaletteWnd& p = OpenEvents();
    for (int nId : {IDC_EVENT_EDIT_PLACED, IDC_EVENT_AUTO_NUMBER})
    {
        SendMessageA(GetDlgItem(p.m_hWnd, nId), BM_CLICK, 0, 0);
        PumpMessages();
    }
    EXPECT_EQ(g_EditConfig.m_nEditIfPlaced, 1);
    EXPECT_EQ(g_EditConfig.m_nEditBeforePlace, 0);
    EXPECT_EQ(g_EditConfig.m_nAutoWorldNo, 1);

    // Editing placed events: a click on one opens the dialog on it, and its OK is the step back.
    g_WorldMap.m_cgEventList.clear();
    g_WorldMap.PlaceEvent(World(3, "placed"), 4, 4);
    const cWorldMap before = g_WorldMap;
    // The click moves, presses and releases with the messages handled between, so the dialog it
    // opens comes up a while after the steps begin.
    dlgtest::cDialogSteps({TypeInto(IDD_WORLD_EVENT, IDC_WE_NAME, "edited"), Press(IDD_WORLD_EVENT, 1000)})
        .Run(
            []
            {
                ClickCell(4, 4);
                PumpMessages();
            });
    EXPECT_EQ(g_WorldMap.FindEventAt(4, 4)->m_strName, "edited");
    MapCommand(ID_WM_UNDO);
    EXPECT_EQ(before.m_cgEventList, g_WorldMap.m_cgEventList);
}

} // namespace

namespace
{

using cMapPalettesMenuTest = cMapPalettesTest;

TEST_F(cMapPalettesMenuTest, ARightClickOnATemplateOpensTheListsMenu)
{
    cEventPaletteWnd& p = OpenEvents();
    HWND hList = GetDlgItem(p.m_hWnd, IDC_EVENT_TEMPLATES);
    const int nBefore = g_WorldMap.m_cgTemplateList.Count();
    const std::string strSecond = g_WorldMap.m_cgTemplateList.At(1).m_strName;
    bool bMenu = false;
    RECT rc{};
    GetWindowRect(hList, &rc);
    PlatformTest_MouseMove(rc.left + 10, rc.top + 2 + 12 + 4);
    PumpMessages();
    PlatformTest_MouseButton(VK_RBUTTON, TRUE);
    PumpMessages();
    dlgtest::cDialogSteps()
        .OnMenu(
            [&](HWND)
            {
                bMenu = true;
                PlatformTest_TypeKey(VK_DOWN);
                PlatformTest_TypeKey(VK_RETURN);
            })
        .Run(
            []
            {
                PlatformTest_MouseButton(VK_RBUTTON, FALSE);
                PumpMessages();
            });
    ASSERT_TRUE(bMenu);
    EXPECT_EQ(g_WorldMap.m_cgTemplateList.Count(), nBefore - 1) << "the first item cuts the line clicked";
    EXPECT_EQ(g_WorldMapDoc.m_nClipFilled, 1);
    EXPECT_EQ(g_WorldMapDoc.m_ClipEvent.m_strName, strSecond) << "the second line was under the click";
}

} // namespace
