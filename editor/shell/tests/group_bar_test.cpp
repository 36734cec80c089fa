// The character group bar on the null host: made by the stage editor's layout, ticking the groups
// of the placed characters, taking no clicks, passing the stage editor's keys on and keeping its
// place in the editor settings.
#include "editor/shell/group_bar.h"

#include "stage_wnd_fixture.h"
#include "testsupport/window_picture.h"

#include <testdraw.h>
#include <testhost_window.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace stagetest;

class cGroupBarTest : public cStageWndTest
{
protected:
    void SetUp() override
    {
        cStageWndTest::SetUp();
        WriteToolBarImages("e_bmp\\ToolBar_Pen.bmp", 5);
        WriteToolBarImages("e_bmp\\ToolBar_PltEdit.bmp", 2);
        g_StageDoc.m_bOpen = 1;
        g_StageDoc.m_nPaletteMode = 1;
        g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO].m_nShown = 1;
    }
    void TearDown() override
    {
        if (m_pWnd)
        {
            delete m_pWnd->m_pGroupBar;
            m_pWnd->m_pGroupBar = nullptr;
            for (cDlg*& p : m_pWnd->m_pPaletteWnd)
            {
                delete p;
                p = nullptr;
            }
        }
        cStageWndTest::TearDown();
    }
    cCharaGroupBar& Bar()
    {
        if (!m_pWnd)
        {
            Open();
            m_pWnd->Layout();
            PumpMessages();
        }
        return *static_cast<cCharaGroupBar*>(m_pWnd->m_pGroupBar);
    }
    static void PlaceGrouped(int x, int y, unsigned char bGroup, short sGroup)
    {
        cEdChara chara;
        chara.m_sGraphic = 3;
        chara.m_cControl = 1;
        chara.m_bGroup = bGroup;
        chara.m_sGroupNo = sGroup;
        g_Stage.PlaceCharaAt(x, y, chara);
    }
    static void Clear(int x, int y)
    {
        g_Stage.m_vChara[static_cast<size_t>(g_Stage.CellIndex(x, y))] = cEdChara();
    }
    std::vector<int> Ticked()
    {
        std::vector<int> v;
        for (int i = 0; i < cCharaGroupBar::kGroupCount; ++i)
            if (IsDlgButtonChecked(Bar().m_hWnd, cCharaGroupBar::BoxId(i)) == BST_CHECKED)
                v.push_back(i);
        return v;
    }
};

TEST_F(cGroupBarTest, TheLayoutMakesTheBarWithSixtyNumberedBoxesInTwoRows)
{
    cCharaGroupBar& bar = Bar();
    ASSERT_TRUE(IsWindow(bar.m_hWnd));
    EXPECT_EQ(Text(bar.m_hWnd), "キャラのグループ情報");
    EXPECT_TRUE(IsWindowVisible(bar.m_hWnd));
    // Group 0 came after the first forty, the groups past forty after it.
    const std::pair<int, int> ids[] = {{0, 1453},  {1, 1413},  {29, 1441}, {30, 1442},
                                       {40, 1452}, {41, 1454}, {59, 1472}};
    for (const auto& [nGroup, nId] : ids)
    {
        SCOPED_TRACE(nGroup);
        HWND hBox = GetDlgItem(bar.m_hWnd, nId);
        ASSERT_NE(hBox, nullptr);
        EXPECT_EQ(Text(hBox), std::to_string(nGroup));
        EXPECT_EQ(cCharaGroupBar::BoxId(nGroup), nId);
    }
    // Thirty to a row: group 30 starts the lower row below group 0.
    RECT rc0{}, rc29{}, rc30{};
    GetWindowRect(GetDlgItem(bar.m_hWnd, 1453), &rc0);
    GetWindowRect(GetDlgItem(bar.m_hWnd, 1441), &rc29);
    GetWindowRect(GetDlgItem(bar.m_hWnd, 1442), &rc30);
    EXPECT_EQ(rc29.top, rc0.top);
    EXPECT_GT(rc29.left, rc0.left);
    EXPECT_EQ(rc30.left, rc0.left);
    EXPECT_GT(rc30.top, rc0.top);
    // Each number, as the box shows it, stands clear of the box's raised edge (two dots) by a dot
    // or more on either side.
    for (int i = 0; i < cCharaGroupBar::kGroupCount; ++i)
    {
        HWND hBox = GetDlgItem(bar.m_hWnd, cCharaGroupBar::BoxId(i));
        const cWindowPicture pic = ReadWindowPicture(hBox);
        int nLeft = pic.m_nWidth, nRight = -1;
        for (int y = 0; y < pic.m_nHeight; ++y)
            for (int x = 0; x < pic.m_nWidth; ++x)
                if (pic.Is(x, y, GetSysColor(COLOR_BTNTEXT)))
                {
                    nLeft = std::min(nLeft, x);
                    nRight = std::max(nRight, x);
                }
        ASSERT_GE(nRight, 0) << "group " << i << " shows its number";
        EXPECT_GE(nLeft, 3) << "group " << i;
        EXPECT_LE(nRight, pic.m_nWidth - 4) << "group " << i;
    }
    EXPECT_TRUE(Ticked().empty());
    // The close box leaves the bar to the stage editor.
    SendMessageA(bar.m_hWnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(bar.m_hWnd));
}

TEST_F(cGroupBarTest, GroupedCharactersTickJustTheirBoxesAtTheNextRepaint)
{
    PlaceGrouped(1, 1, 1, 5);
    PlaceGrouped(2, 1, 1, 5);
    PlaceGrouped(3, 1, 1, 0);
    PlaceGrouped(4, 1, 1, 59);
    // A group number without "グループあり" marks nothing.
    PlaceGrouped(5, 1, 0, 7);
    // Only damaged records hold these; they mark nothing either.
    PlaceGrouped(6, 1, 1, 60);
    PlaceGrouped(7, 1, 1, -1);
    PlaceGrouped(8, 1, 1, 32767);
    Bar().OnPaint();
    EXPECT_EQ(Ticked(), (std::vector<int>{0, 5, 59}));

    Clear(1, 1);
    m_pWnd->RedrawPalettes();
    EXPECT_EQ(Ticked(), (std::vector<int>{0, 5, 59}));
    Clear(2, 1);
    Clear(4, 1);
    m_pWnd->RedrawPalettes();
    EXPECT_EQ(Ticked(), (std::vector<int>{0}));
}

TEST_F(cGroupBarTest, AClickOnABoxChangesNothing)
{
    PlaceGrouped(1, 1, 1, 2);
    cCharaGroupBar& bar = Bar();
    bar.OnPaint();
    for (int nGroup : {2, 3})
    {
        SCOPED_TRACE(nGroup);
        const std::vector<int> before = Ticked();
        PlatformTest_Click(GetDlgItem(bar.m_hWnd, cCharaGroupBar::BoxId(nGroup)), 3, 3, VK_LBUTTON);
        PumpMessages();
        EXPECT_EQ(Ticked(), before);
        EXPECT_EQ(bar.m_nGroup[nGroup], 0);
    }
}

// What the stage editor window receives from the bar.
std::vector<std::pair<UINT, WPARAM>> g_vForwarded;
WNDPROC g_pfnEditorProc = nullptr;
LRESULT CALLBACK RecordingProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_KEYDOWN || uMsg == WM_COMMAND)
    {
        g_vForwarded.emplace_back(uMsg, wParam);
        // Only the undo is carried out; the others open dialogs and files, tested with the commands.
        if (!(uMsg == WM_COMMAND && LOWORD(wParam) == 40011))
            return 0;
    }
    return CallWindowProcA(g_pfnEditorProc, hWnd, uMsg, wParam, lParam);
}

TEST_F(cGroupBarTest, TheStageEditorsCommandsAndSpaceGoOnAndOthersAreDropped)
{
    cCharaGroupBar& bar = Bar();
    g_vForwarded.clear();
    g_pfnEditorProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(Wnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordingProc)));
    // Ctrl+Z typed while the bar is in front undoes the last stage edit.
    PlaceBlock(1, 1, 5);
    m_pWnd->PushUndo(LAYER_BLOCK);
    PlaceBlock(1, 1, 0);
    SetForegroundWindow(bar.m_hWnd);
    SetFocus(bar.m_hWnd);
    PlatformTest_Key(VK_CONTROL, TRUE, nullptr);
    PlatformTest_TypeKey('Z');
    PlatformTest_Key(VK_CONTROL, FALSE, nullptr);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        if (m_List.PreTranslate(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    EXPECT_EQ(BlockAt(1, 1), 5);
    for (WPARAM wKey : {WPARAM('A'), WPARAM(VK_SPACE)})
        SendMessageA(bar.m_hWnd, WM_KEYDOWN, wKey, 0);
    for (int nId : {40003, 40004, 40005, 40006, 40010, 40133, 40088, 1453})
        SendMessageA(bar.m_hWnd, WM_COMMAND, static_cast<WPARAM>(nId), 0);
    SetWindowLongPtrA(Wnd(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnEditorProc));
    // The undo itself, the space key, then the six other commands of the table; nothing else.
    const std::vector<std::pair<UINT, WPARAM>> expected = {
        {WM_COMMAND, 40011}, {WM_KEYDOWN, VK_SPACE}, {WM_COMMAND, 40003}, {WM_COMMAND, 40004},
        {WM_COMMAND, 40005}, {WM_COMMAND, 40006},    {WM_COMMAND, 40010}, {WM_COMMAND, 40133}};
    EXPECT_EQ(g_vForwarded, expected);
}

TEST_F(cGroupBarTest, TheBarFirstStandsAboveTheEditorAndReopensWhereItWasDestroyed)
{
    PlatformTest_SetDesktopSize(3000, 3000);
    Open();
    MoveWindow(Wnd(), 300, 400, 640, 480, TRUE);
    g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO].m_nSaved = 0;
    m_pWnd->Layout();
    PumpMessages();
    cCharaGroupBar& bar = Bar();
    RECT rc{};
    GetWindowRect(bar.m_hWnd, &rc);
    EXPECT_EQ(rc.left, 308);
    EXPECT_EQ(rc.top, 320);

    MoveWindow(bar.m_hWnd, 120, 130, rc.right - rc.left, rc.bottom - rc.top, TRUE);
    delete m_pWnd->m_pGroupBar;
    m_pWnd->m_pGroupBar = nullptr;
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO];
    EXPECT_EQ(pos.m_nSaved, 1);
    EXPECT_EQ(pos.m_nX, 120);
    EXPECT_EQ(pos.m_nY, 130);
    // The settings file holds it: a fresh load reads the place back.
    g_EditConfig.SetDefault();
    ASSERT_TRUE(g_EditConfig.Load("e_data\\EditConfig.dat"));
    EXPECT_EQ(g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO].m_nX, 120);
    EXPECT_EQ(g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO].m_nY, 130);

    m_pWnd->Layout();
    PumpMessages();
    GetWindowRect(Bar().m_hWnd, &rc);
    EXPECT_EQ(rc.left, 120);
    EXPECT_EQ(rc.top, 130);
    PlatformTest_SetDesktopSize(1920, 1080);
}

// With the editor near the top of the desktop there is no room above it: the bar stands below the
// editor instead, whole on the desktop and clear of the editor's title bar.
TEST_F(cGroupBarTest, WithNoRoomAboveTheEditorTheBarFirstStandsBelowIt)
{
    Open();
    MoveWindow(Wnd(), 50, 50, 640, 480, TRUE);
    g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO].m_nSaved = 0;
    m_pWnd->Layout();
    PumpMessages();
    RECT rcEditor{}, rcBar{}, rcWork{};
    GetWindowRect(Wnd(), &rcEditor);
    GetWindowRect(Bar().m_hWnd, &rcBar);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &rcWork, 0);
    EXPECT_EQ(rcBar.left, 58);
    EXPECT_GE(rcBar.top, rcWork.top);
    EXPECT_LE(rcBar.bottom, rcWork.bottom);
    EXPECT_GT(rcBar.top, rcEditor.bottom) << "the bar covers none of the editor";
    EXPECT_LT(rcBar.top, rcEditor.bottom + 40) << "and stands next to it";
}

} // namespace
