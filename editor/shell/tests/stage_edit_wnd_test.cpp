// The stage editor window on the null host, made from the editor's own template and menu: its
// title and placement, the menu and tool bar states with and without a stage, the scroll origin at
// creation, the wheel and WM_SIZE, minimising, the accelerator keys, and what its destruction
// writes.
#include "common/bmp_writer.h"
#include "common/window_list.h"
#include "editor/shell/app_wnd.h"
#include "editor/shell/stage_commands.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/edit_config.h"
#include "project/prj_option.h"
#include "project/stage.h"
#include "testsupport/dialog_script.h"
#include "testsupport/temp_folder.h"

#include <commctrl.h>
#include <gtest/gtest.h>
#include <testhost_window.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// The window with its commands and repaints recorded.
class cRecordingWnd : public cStageEditWnd
{
public:
    using cStageEditWnd::cStageEditWnd;
    // The commands of the table are only recorded: what they do (dialogs, boxes, test play) is
    // tested with the commands themselves.
    void OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // Ids outside the range from kFirstCommand to kLastCommand still reach the real handler.
        // Both kinds are then recorded, so a test that compares m_vCommands sees one that arrives
        // twice.
        if (LOWORD(wParam) < kFirstCommand || LOWORD(wParam) > kLastCommand)
            cStageEditWnd::OnCommand(wParam, lParam);
        m_vCommands.push_back(LOWORD(wParam));
    }
    // Replaces the painting of the base class, so nothing is drawn; a test takes the count before
    // an action and expects it to have grown afterwards.
    void OnPaint() override { ++m_nPaints; }

    // The low words of wParam in order of arrival; the notification code in the high word is
    // dropped.
    std::vector<WORD> m_vCommands;
    int m_nPaints = 0;
};

// Leaves everything to the default procedure, under which a WM_CLOSE destroys the window.
LRESULT CALLBACK ParentProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// Writes a strip of nImages grey pictures, each 16 x 15 pixels. The ASSERT inside ends only this
// helper: the failure is recorded, but SetUp goes on to its next line.
void WriteToolBarImages(const char* lpPath, int nImages)
{
    const int nWidth = 16 * nImages;
    // A row takes 48 bytes per picture, which is already a multiple of four, so the buffer needs
    // no padding between rows: three pictures make 144 x 15 = 2160 bytes.
    std::vector<BYTE> pixels(static_cast<size_t>(nWidth) * 15 * 3, 0x80);
    cBmpImage image;
    image.m_nWidth = nWidth;
    image.m_nHeight = 15;
    image.m_nBpp = 24;
    // Points into the local vector, which therefore has to outlive the WriteBmpFile call.
    image.m_pPixels = pixels.data();
    ASSERT_TRUE(WriteBmpFile(lpPath, image));
}

// Gives each test a scratch folder, an application window as owner and freshly reset globals. The
// editor window itself is not made in SetUp, because a test first sets up the stage, document and
// options that the window reads while it is created, and then calls Open().
class StageEditWnd : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        cDlg::SetScrollBarIds(1008, 1009);
        MakeFolder("data");
        MakeFolder("e_bmp");
        WriteToolBarImages("e_bmp\\ToolBar_Palette.bmp", 3);
        WriteToolBarImages("e_bmp\\ToolBar_TestPlay.bmp", 2);
        WNDCLASSA wc{};
        wc.lpfnWndProc = &ParentProc;
        wc.lpszClassName = "MgStageEditParent";
        // The result is not checked: the class stays registered after a test, so for a later test
        // in the same process this call fails and the first registration goes on serving.
        RegisterClassA(&wc);
        // A visible popup of one pixel far out at (9999, 9999). It owns the editor window, and the
        // minimise and close tests look at what becomes of it.
        m_Parent.m_hWnd = CreateWindowExA(0, "MgStageEditParent", "", WS_POPUP | WS_VISIBLE, 9999, 9999, 1, 1,
                                          nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Parent.m_hWnd, nullptr);
        // These globals outlive a test, so each is put back before the next window reads it. The
        // empty 32 x 32 stage is larger than the full view of 20 x 15 cells.
        g_EditConfig.SetDefault();
        g_PrjOption.SetDefault();
        g_StageDoc.Reset();
        g_StageDoc.ClearHistory();
        g_Stage.Reset();
        g_Stage.SetSize(32, 32, 0, 0);
    }
    // The order matters: the editor window goes first, while the parent, the globals and the
    // scratch folder still exist, because its destruction stores the placement and writes the
    // project options. The parent may be gone already, as after the close test, hence the IsWindow
    // check.
    void TearDown() override
    {
        m_pWnd.reset();
        if (IsWindow(m_Parent.m_hWnd))
            DestroyWindow(m_Parent.m_hWnd);
        // The handle is dead by now, so the cTopWnd member must not keep it.
        m_Parent.m_hWnd = nullptr;
        PumpMessages();
        g_pMainWnd = nullptr;
        g_StageDoc.Reset();
        cTempFolderTest::TearDown();
    }

    // Creates the window from the current globals and handles the messages this leaves behind.
    // make_unique builds the new object before the old one is released, so a test that opens twice
    // resets m_pWnd in between.
    cRecordingWnd& Open()
    {
        m_pWnd = std::make_unique<cRecordingWnd>(104, &m_Parent, 1, &m_List);
        m_pWnd->CreateModeless(0, true);
        // Set only after CreateModeless, so the global does not yet point to this window while it
        // is being created.
        g_pMainWnd = m_pWnd.get();
        PumpMessages();
        return *m_pWnd;
    }
    HWND Wnd() const { return m_pWnd->m_hWnd; }
    // For an id that the menu lacks, GetMenuState gives 0xFFFFFFFF. With those bits set
    // MenuEnabled reads false but MenuChecked reads true, so a wrong id can pass a check for a
    // tick.
    UINT MenuState(UINT uId) const { return GetMenuState(GetMenu(Wnd()), uId, MF_BYCOMMAND); }
    bool MenuEnabled(UINT uId) const { return !(MenuState(uId) & (MF_GRAYED | MF_DISABLED)); }
    bool MenuChecked(UINT uId) const { return (MenuState(uId) & MF_CHECKED) != 0; }
    // TB_GETSTATE gives -1 for an id without a button, and that reads as both enabled and checked;
    // the tests that expect a cleared state are the ones that notice a missing button.
    int ButtonState(int nId) const
    {
        return static_cast<int>(SendMessageA(m_pWnd->m_hToolBar, TB_GETSTATE, static_cast<WPARAM>(nId), 0));
    }
    bool ButtonEnabled(int nId) const { return (ButtonState(nId) & TBSTATE_ENABLED) != 0; }
    bool ButtonChecked(int nId) const { return (ButtonState(nId) & TBSTATE_CHECKED) != 0; }
    // Reads the range, page and position of a bar in one call.
    static SCROLLINFO Bar(const cCtrlScroll& bar)
    {
        SCROLLINFO si{};
        si.fMask = SIF_ALL;
        bar.GetInfo(si);
        return si;
    }
    // Puts a character with graphic 1 and control 0 on the cell, which the centring of the view
    // takes for the player.
    static void PlacePlayer(int x, int y)
    {
        cEdChara hero;
        hero.m_sGraphic = 1;
        hero.m_cControl = 0;
        g_Stage.PlaceCharaAt(x, y, hero);
    }
    static std::string Title(HWND hWnd)
    {
        char text[512] = "";
        GetWindowTextA(hWnd, text, sizeof text);
        return text;
    }

    // Members are destroyed in reverse order, so m_pWnd would go before the list and the parent
    // whose addresses it was given. Keep it last.
    cTopWnd m_Parent;
    cWindowList m_List;
    std::unique_ptr<cRecordingWnd> m_pWnd;
};

TEST_F(StageEditWnd, TitleShowsTheStagePath)
{
    // Starts from another mode, so that the 0 expected below has to come from opening the window.
    g_AppWnd.m_nMode = 1;
    cRecordingWnd& wnd = Open();
    EXPECT_EQ(g_AppWnd.m_nMode, 0) << "the stage editor is in charge";
    EXPECT_EQ(Title(Wnd()), "モスグローブ");
    g_StageDoc.m_strPath = "data\\vexa\\ステージ1.vexa_779";
    // The path was assigned directly to the member, so the title has to be rebuilt by an explicit
    // call. It is then the program name, two spaces and the path.
    wnd.UpdateTitle();
    EXPECT_EQ(Title(Wnd()), "モスグローブ  data\\vexa\\ステージ1.vexa_779");
    EXPECT_EQ(GetWindow(Wnd(), GW_OWNER), m_Parent.m_hWnd);
}

TEST_F(StageEditWnd, OpensAtTheDefaultPlaceOrTheStoredOne)
{
    Open();
    RECT rc{};
    GetWindowRect(Wnd(), &rc);
    EXPECT_EQ(rc.left, 50);
    EXPECT_EQ(rc.top, 50);
    // The full view: 20 x 15 cells between the bars.
    EXPECT_EQ(m_pWnd->m_rcView.right, 640);
    EXPECT_EQ(m_pWnd->m_rcView.bottom, 480);
    RECT rcView{};
    GetWindowRect(GetDlgItem(Wnd(), 1006), &rcView);
    EXPECT_EQ(rcView.right - rcView.left, 640);
    EXPECT_EQ(rcView.bottom - rcView.top, 480);
    // The left and top of m_rcView are a position in client coordinates, so they are mapped to the
    // screen before they are compared with the control's rectangle; right and bottom were compared
    // with its width and height above.
    POINT corner{m_pWnd->m_rcView.left, m_pWnd->m_rcView.top};
    ClientToScreen(Wnd(), &corner);
    EXPECT_EQ(rcView.left, corner.x);
    EXPECT_EQ(rcView.top, corner.y);
    // Destroying the first window stores its own placement in the same entry that is filled below.
    // Done later, it would overwrite the values of the test.
    m_pWnd.reset();

    cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_MAIN];
    // Marks the entry as holding a stored placement. The width and height that go with it are
    // those of the whole window, frame included, as GetWindowRect shows below.
    pos.m_nSaved = 1;
    pos.m_nX = 120;
    pos.m_nY = 90;
    pos.m_nWidth = 500;
    pos.m_nHeight = 400;
    Open();
    GetWindowRect(Wnd(), &rc);
    EXPECT_EQ(rc.left, 120);
    EXPECT_EQ(rc.top, 90);
    EXPECT_EQ(rc.right - rc.left, 500);
    EXPECT_EQ(rc.bottom - rc.top, 400);
}

TEST_F(StageEditWnd, DestructionStoresThePlacementAndWritesTheProjectOptions)
{
    g_PrjOption.m_strGamePath = "game\\Game.exe";
    Open();
    SetWindowPos(Wnd(), nullptr, 70, 80, 600, 420, SWP_NOZORDER | SWP_NOACTIVATE);
    // Releasing the object is enough to store the placement and write the file; no WM_CLOSE is
    // sent. TearDown has not run yet either, so the null g_pMainWnd checked next comes from the
    // destruction.
    m_pWnd.reset();
    EXPECT_EQ(g_pMainWnd, nullptr);
    const cWndPos& pos = g_EditConfig.m_WndPos[WNDPOS_MAIN];
    EXPECT_EQ(pos.m_nSaved, 1);
    EXPECT_EQ(pos.m_nX, 70);
    EXPECT_EQ(pos.m_nY, 80);
    EXPECT_EQ(pos.m_nWidth, 600);
    EXPECT_EQ(pos.m_nHeight, 420);
    // A fresh object is loaded, so the path found in it can only have come from the file and not
    // from g_PrjOption.
    cPrjOption read;
    ASSERT_EQ(read.Load("data\\PrjOption.dat"), 1);
    EXPECT_EQ(read.m_strGamePath, "game\\Game.exe");
}

TEST_F(StageEditWnd, CommandsWaitForAStage)
{
    struct cCase
    {
        int m_bOpen;
        int m_nMode;
    };
    const UINT always[] = {40079, 40074, 40129, 40063, 40064, 40122, 40062, 40131, 40061};
    const UINT needStage[] = {40130, 40076, 40077, 40052, 40053, 40054, 40055, 40056,
                              40057, 40058, 40059, 40013, 40083, 40084, 40085, 40060};
    // No stage with kind 0, then an open stage with kinds 1 and 2. The trace shows ten times the
    // open flag plus the kind, so 12 means an open stage with kind 2.
    for (const cCase c : {cCase{0, 0}, cCase{1, 1}, cCase{1, 2}})
    {
        SCOPED_TRACE(c.m_bOpen * 10 + c.m_nMode);
        g_StageDoc.m_bOpen = c.m_bOpen;
        g_StageDoc.m_nPaletteMode = c.m_nMode;
        // The undo items follow the history, which is empty here.
        g_StageDoc.m_nUndoCount = g_StageDoc.m_nRedoCount = c.m_bOpen;
        // Both history counts equal m_bOpen by now, so with an open stage there is one step each
        // way, and 40052 and 40053 come out enabled like the rest of needStage.
        Open();
        for (UINT id : always)
            EXPECT_TRUE(MenuEnabled(id)) << id;
        for (UINT id : needStage)
            EXPECT_EQ(MenuEnabled(id), c.m_bOpen != 0) << id;
        for (int id : {40079, 40074, 40134})
            EXPECT_TRUE(ButtonEnabled(id)) << id;
        for (int id : {40077, 40052, 40053, 40048, 40049, 40050, 40081})
            EXPECT_EQ(ButtonEnabled(id), c.m_bOpen != 0) << id;
        // Kind i has the menu item 40054 + i and the button 40048 + i. The menu tick follows the
        // kind even without a stage, while the button also needs an open one: {0, 0} ticks 40054
        // but leaves 40048 up, and {1, 2} marks both 40056 and 40050.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(MenuChecked(40054 + i), i == c.m_nMode);
            EXPECT_EQ(ButtonChecked(40048 + i), c.m_bOpen && i == c.m_nMode);
        }
        // The next case sets other document values and needs a window created from them, since no
        // update method is called here.
        m_pWnd.reset();
    }
}

TEST_F(StageEditWnd, ViewChecksFollowTheBlockFlags)
{
    // Only the middle flag is set, so a tick that went to the wrong one of the three items would
    // show.
    g_EditConfig.m_WndPos[WNDPOS_COMMON_BLOCK].m_nShown = 0;
    g_EditConfig.m_WndPos[WNDPOS_STAGE_BLOCK].m_nShown = 1;
    g_EditConfig.m_WndPos[WNDPOS_GROUP_INFO].m_nShown = 0;
    Open();
    EXPECT_FALSE(MenuChecked(40148));
    EXPECT_TRUE(MenuChecked(40149));
    EXPECT_FALSE(MenuChecked(40150));
}

TEST_F(StageEditWnd, UndoButtonsFollowTheHistory)
{
    g_StageDoc.m_bOpen = 1;
    cRecordingWnd& wnd = Open();
    EXPECT_FALSE(ButtonEnabled(40052));
    EXPECT_FALSE(MenuEnabled(40052));
    g_StageDoc.m_nUndoCount = 1;
    // The tool bar and the menu are refreshed by separate methods, so a change of the history
    // needs both calls.
    wnd.UpdateUndoButtons();
    wnd.UpdateUndoMenu();
    EXPECT_TRUE(ButtonEnabled(40052));
    EXPECT_TRUE(MenuEnabled(40052));
    EXPECT_FALSE(ButtonEnabled(40053));
    EXPECT_FALSE(MenuEnabled(40053));
    g_StageDoc.m_nUndoCount = 0;
    // A count of 2 enables the redo items just as a count of 1 enabled undo: what matters is that
    // it is not zero.
    g_StageDoc.m_nRedoCount = 2;
    wnd.UpdateUndoButtons();
    wnd.UpdateUndoMenu();
    EXPECT_FALSE(ButtonEnabled(40052));
    EXPECT_TRUE(ButtonEnabled(40053));
    EXPECT_TRUE(MenuEnabled(40053));
}

TEST_F(StageEditWnd, TheDocumentsKindSwitchMovesTheChecks)
{
    g_StageDoc.m_bOpen = 1;
    Open();
    // No method of the window is called here: the document's own switch has to move the ticks from
    // 40054 and 40048 to 40056 and 40050.
    g_StageDoc.SetPaletteMode(2);
    EXPECT_TRUE(MenuChecked(40056));
    EXPECT_FALSE(MenuChecked(40054));
    EXPECT_TRUE(ButtonChecked(40050));
    EXPECT_FALSE(ButtonChecked(40048));
}

TEST_F(StageEditWnd, TheViewStartsCentredOnThePlayer)
{
    struct cCase
    {
        int m_nWidth, m_nHeight, m_nPlayerX, m_nPlayerY;
        int m_nOriginX, m_nOriginY;
    };
    // The origin is the player's cell less 10 columns and 7 rows, held between 0 and the stage
    // size less the 20 x 15 view. (50, 40) gives (40, 33). (99, 59) would give (89, 52) and is
    // held at (80, 45). On the 30 x 10 stage column 25 gives 15, held at 10, and the row stays 0
    // because the stage is lower than the view.
    const cCase cases[] = {
        {100, 60, -1, -1, 0, 0}, // no player
        {100, 60, 3, 2, 0, 0},     {100, 60, 50, 40, 40, 33},
        {100, 60, 99, 59, 80, 45}, {10, 8, 5, 5, 0, 0}, // smaller than the view: never a negative origin
        {30, 10, 25, 9, 10, 0},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_nPlayerX * 1000 + c.m_nPlayerY);
        g_Stage.Reset();
        g_Stage.SetSize(c.m_nWidth, c.m_nHeight, 0, 0);
        if (c.m_nPlayerX >= 0)
            PlacePlayer(c.m_nPlayerX, c.m_nPlayerY);
        cRecordingWnd& wnd = Open();
        // The window keeps its origin apart from the positions of the bars, so both are checked.
        EXPECT_EQ(wnd.m_nScrollX, c.m_nOriginX);
        EXPECT_EQ(wnd.m_nScrollY, c.m_nOriginY);
        EXPECT_EQ(wnd.m_ScrollH.GetPos(), c.m_nOriginX);
        EXPECT_EQ(wnd.m_ScrollV.GetPos(), c.m_nOriginY);
        m_pWnd.reset();
    }
}

TEST_F(StageEditWnd, TheWheelScrollsByItsDirectionAndCtrl)
{
    // Large enough that nine cells back and one cell on from (40, 33) stay inside the range;
    // otherwise the limits would hide the step being tested.
    g_Stage.SetSize(100, 60, 0, 0);
    PlacePlayer(50, 40); // the origin starts at (40, 33)
    struct cCase
    {
        int m_nWheelDir;
        WORD m_wKeys;
        short m_sDelta;
        int m_nDX, m_nDY;
    };
    // Direction 0 scrolls across and 1 scrolls down, and Ctrl swaps the two. The step comes from
    // whole notches of 120: 240 moves two cells back, 60 moves none.
    const cCase cases[] = {
        {0, 0, 360, -3, 0},  // three notches away from the user: three cells left
        {0, 0, -120, 1, 0},  // toward the user: one cell right
        {0, 0, -600, 1, 0},  // however many notches
        {0, 0, 1200, 1, 0},  // ten notches away count as one toward
        {0, 0, 1080, -9, 0}, // nine still scroll nine
        {0, 0, 60, 0, 0},    // less than a notch
        {0, MK_CONTROL, 240, 0, -2},
        {1, 0, 240, 0, -2},
        {1, 0, -240, 0, 1},
        {1, MK_CONTROL, 120, -1, 0},
    };
    cRecordingWnd& wnd = Open();
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_sDelta);
        g_Stage.m_nWheelDir = c.m_nWheelDir;
        // Only the bars are put back between the cases, so the expected values rest on the new
        // origin being counted from the bar positions.
        wnd.m_ScrollH.SetPos(40, TRUE);
        wnd.m_ScrollV.SetPos(33, TRUE);
        const int nPaints = wnd.m_nPaints;
        // The delta goes through WORD so that a negative one fits the high half of wParam: -120
        // becomes 0xFF88. No messages are pumped before the checks, so the repaint has to happen
        // while this message is handled, even for the 60 that moves nothing.
        SendMessageA(Wnd(), WM_MOUSEWHEEL,
                     static_cast<WPARAM>(MAKELONG(c.m_wKeys, static_cast<WORD>(c.m_sDelta))), 0);
        EXPECT_EQ(wnd.m_nScrollX, 40 + c.m_nDX);
        EXPECT_EQ(wnd.m_nScrollY, 33 + c.m_nDY);
        EXPECT_EQ(wnd.m_ScrollH.GetPos(), 40 + c.m_nDX);
        EXPECT_EQ(wnd.m_ScrollV.GetPos(), 33 + c.m_nDY);
        EXPECT_GT(wnd.m_nPaints, nPaints) << "the view is drawn again";
    }
}

TEST_F(StageEditWnd, TheWheelFromTheHostReachesTheView)
{
    g_Stage.SetSize(100, 60, 0, 0);
    g_Stage.m_nWheelDir = 1;
    cRecordingWnd& wnd = Open();
    // The wheel now comes from the host and not from a direct message, so the window must be in
    // front with the focus and the pointer must lie over the view.
    SetForegroundWindow(Wnd());
    SetFocus(Wnd());
    RECT rc{};
    GetWindowRect(GetDlgItem(Wnd(), 1006), &rc);
    PlatformTest_MouseMove(rc.left + 100, rc.top + 100);
    PlatformTest_MouseWheel(-120);
    PumpMessages();
    EXPECT_EQ(wnd.m_nScrollY, 1);
    // Two notches back from row 1 would lead to row -1; the origin stops at 0.
    PlatformTest_MouseWheel(240);
    PumpMessages();
    EXPECT_EQ(wnd.m_nScrollY, 0);
    EXPECT_EQ(wnd.m_nScrollX, 0);
}

TEST_F(StageEditWnd, SizingSetsTheRangesAndPages)
{
    g_Stage.SetSize(100, 60, 0, 0);
    cRecordingWnd& wnd = Open();
    // Compares the ranges, the pages, the size of the view control and its drawing surface. The
    // range ends at the last cell, so 100 x 60 cells give 99 and 59, and the page is the number of
    // whole cells in view.
    auto check = [&](int nPageX, int nPageY)
    {
        const SCROLLINFO h = Bar(wnd.m_ScrollH), v = Bar(wnd.m_ScrollV);
        EXPECT_EQ(h.nMin, 0);
        EXPECT_EQ(h.nMax, 99);
        EXPECT_EQ(static_cast<int>(h.nPage), nPageX);
        EXPECT_EQ(v.nMin, 0);
        EXPECT_EQ(v.nMax, 59);
        EXPECT_EQ(static_cast<int>(v.nPage), nPageY);
        RECT rc{};
        GetClientRect(GetDlgItem(Wnd(), 1006), &rc);
        EXPECT_EQ(rc.right, wnd.m_rcView.right);
        EXPECT_EQ(rc.bottom, wnd.m_rcView.bottom);
        EXPECT_EQ(wnd.m_CtrlPicture.m_Surface.m_nWidth, wnd.m_rcView.right);
        EXPECT_EQ(wnd.m_CtrlPicture.m_Surface.m_nHeight, wnd.m_rcView.bottom);
    };
    check(20, 15);
    // With a page of 20 the last useful origin of 100 columns is 80, so 95 lies beyond it. The
    // checks at the end therefore compare the origin with what the bar holds and not with a fixed
    // number.
    wnd.m_ScrollH.SetPos(95, TRUE);
    // Smaller: a 400 x 300 view shows 12 x 9 cells.
    RECT rcWnd{}, rcClient{};
    // SetWindowPos takes the outer size, so the frame and the client area beside the view are
    // measured here and added to the wanted 400 x 300. At 32 pixels a cell that shows 12.5 x 9.4
    // cells, of which only the whole ones count.
    GetWindowRect(Wnd(), &rcWnd);
    GetClientRect(Wnd(), &rcClient);
    const int nFrameX = (rcWnd.right - rcWnd.left) - rcClient.right;
    const int nFrameY = (rcWnd.bottom - rcWnd.top) - rcClient.bottom;
    const int nExtraX = rcClient.right - wnd.m_rcView.right;
    const int nExtraY = rcClient.bottom - wnd.m_rcView.bottom;
    SetWindowPos(Wnd(), nullptr, 0, 0, 400 + nExtraX + nFrameX, 300 + nExtraY + nFrameY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    EXPECT_EQ(wnd.m_rcView.right, 400);
    EXPECT_EQ(wnd.m_rcView.bottom, 300);
    check(12, 9);
    // The origin is what the bar holds now.
    EXPECT_EQ(wnd.m_nScrollX, wnd.m_ScrollH.GetPos());
    EXPECT_EQ(wnd.m_nScrollY, wnd.m_ScrollV.GetPos());
}

TEST_F(StageEditWnd, ScrollBarsMoveTheOrigin)
{
    g_Stage.SetSize(100, 60, 0, 0);
    cRecordingWnd& wnd = Open();
    // The bars are child controls, so lParam carries the handle of the bar. A page is the 20
    // columns in view and a line is one cell.
    SendMessageA(Wnd(), WM_HSCROLL, SB_PAGERIGHT, reinterpret_cast<LPARAM>(wnd.m_ScrollH.m_hWnd));
    EXPECT_EQ(wnd.m_nScrollX, 20);
    SendMessageA(Wnd(), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(wnd.m_ScrollV.m_hWnd));
    EXPECT_EQ(wnd.m_nScrollY, 1);
}

TEST_F(StageEditWnd, MinimisingHidesEverythingButTheApplicationWindow)
{
    g_StageDoc.m_bOpen = 1;
    cRecordingWnd& wnd = Open();
    ASSERT_TRUE(IsWindowVisible(Wnd()));
    // The window hides itself without becoming an icon, and its owner is the one that is
    // minimised. m_bMinimized records this, and ShowPalettes brings the window back later.
    SendMessageA(Wnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    PumpMessages();
    EXPECT_EQ(wnd.m_bMinimized, 1);
    EXPECT_FALSE(IsWindowVisible(Wnd()));
    EXPECT_FALSE(IsIconic(Wnd()));
    EXPECT_TRUE(IsIconic(m_Parent.m_hWnd));
    // What the application window's restore does.
    ShowWindow(m_Parent.m_hWnd, SW_RESTORE);
    wnd.ShowPalettes();
    EXPECT_TRUE(IsWindowVisible(Wnd()));
    // Other system commands keep their default handling.
    SendMessageA(Wnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(IsWindowVisible(Wnd()));
}

TEST_F(StageEditWnd, ClosingEndsTheApplicationWindow)
{
    Open();
    // Taken beforehand, because the close ends the window and its member may not hold the handle
    // afterwards. SetUp left no unsaved changes, so no save question interrupts the close.
    HWND hWnd = Wnd();
    SendMessageA(hWnd, WM_CLOSE, 0, 0);
    PumpMessages();
    EXPECT_FALSE(IsWindow(m_Parent.m_hWnd));
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(g_pMainWnd, nullptr);
}

TEST_F(StageEditWnd, KeysReachTheWindowThroughItsTable)
{
    g_StageDoc.m_bOpen = 1;
    cRecordingWnd& wnd = Open();
    SetForegroundWindow(Wnd());
    SetFocus(Wnd());
    // The view holds the focus; the keys reach the window through its keyboard hook, once each.
    EXPECT_EQ(GetFocus(), GetDlgItem(Wnd(), 1006));
    // Plays one keystroke with its modifiers held around it, empties the message queue and returns
    // a copy of the commands recorded for this keystroke alone.
    auto typed = [&](std::vector<UINT> mods, UINT vk)
    {
        wnd.m_vCommands.clear();
        for (UINT m : mods)
            PlatformTest_Key(m, TRUE, nullptr);
        PlatformTest_Key(vk, TRUE, nullptr);
        PlatformTest_Key(vk, FALSE, nullptr);
        for (UINT m : mods)
            PlatformTest_Key(m, FALSE, nullptr);
        MSG msg;
        // The queue is emptied here by hand, because each message has to be offered to the window
        // list first, as in a main loop. One that the list has handled is not dispatched as well.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (m_List.PreTranslate(&msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return wnd.m_vCommands;
    };
    // The whole vector is compared, so a key that gave its command twice would fail as surely as
    // one that gave none.
    EXPECT_EQ(typed({VK_CONTROL}, 'Z'), (std::vector<WORD>{40011}));
    EXPECT_EQ(typed({VK_CONTROL}, 'Y'), (std::vector<WORD>{40010}));
    EXPECT_EQ(typed({VK_CONTROL}, 'N'), (std::vector<WORD>{40003}));
    EXPECT_EQ(typed({}, VK_F5), (std::vector<WORD>{40165}));
    EXPECT_EQ(typed({}, VK_F7), (std::vector<WORD>{40133}));
}

} // namespace
