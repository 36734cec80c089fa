// Windows: creation and destruction order, subclassing, window longs, properties, text, geometry.
#include "support/window_fixture.h"

#include <gtest/gtest.h>
#include <testhost_window.h>

#include <cstring>

namespace
{

// The recorder is shared by the whole program, so TearDown has to empty it even when an assertion
// ends a test early.
class Windows : public ::testing::Test
{
protected:
    void TearDown() override { CleanUpWindows(); }
};

TEST_F(Windows, CreationSendsTheMessagesInWindowsOrderAndMinusOneFromCreateFails)
{
    HWND h = CreateWindowExA(0, RecordingClass(), "t", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    // The list is both the filter and the expected result: Sequence drops other messages, and what
    // is left must match in order, with no message repeated.
    std::vector<UINT> expected{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
    EXPECT_EQ(Recorder().Sequence(h, expected), expected);
    EXPECT_FALSE(IsWindowVisible(h)) << "no WS_VISIBLE";

    // Answering WM_CREATE with -1 makes the creation fail. The handler stays in place until
    // TearDown and applies to each window of the class.
    Recorder().m_Handler = [](HWND, UINT u, WPARAM, LPARAM, LRESULT* r)
    {
        if (u != WM_CREATE)
            return false;
        *r = -1;
        return true;
    };
    HWND refused = MakeTopWindow(0, 0, 10, 10);
    EXPECT_EQ(refused, nullptr);
    // There is no handle to filter by, so this counts over all windows. The first window is still
    // alive, which leaves the refused one as the only source.
    EXPECT_EQ(Recorder().Count(WM_NCDESTROY), 1) << "the refused window is destroyed again";

    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(Windows, DestroyGoesParentFirstForDestroyAndChildFirstForNcDestroyAndOwnedWindowsGoToo)
{
    HWND top = MakeTopWindow(0, 0, 100, 100);
    HWND child = MakeChild(top, 1, 0, 0, 50, 50);
    HWND grandchild = MakeChild(child, 2, 0, 0, 10, 10);
    // With WS_POPUP the parent argument makes top the owner: the new window is not a child, but it
    // is destroyed together with top.
    HWND owned =
        CreateWindowExA(0, RecordingClass(), "owned", WS_POPUP, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
    EXPECT_EQ(GetParent(owned), top) << "GetParent names the owner of a top-level window";
    EXPECT_EQ(GetWindow(owned, GW_OWNER), top);
    Recorder().m_Messages.clear();

    // Posted and not sent, so the close takes the way through the message loop to DefWindowProcA.
    PostMessageA(top, WM_CLOSE, 0, 0);
    PumpMessages(); // the default of WM_CLOSE destroys it
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(grandchild));
    EXPECT_FALSE(IsWindow(owned));
    std::vector<HWND> destroys, ncdestroys;
    for (const cRecorded& r : Recorder().m_Messages)
    {
        if (r.uMsg == WM_DESTROY)
            destroys.push_back(r.hWnd);
        if (r.uMsg == WM_NCDESTROY)
            ncdestroys.push_back(r.hWnd);
    }
    // The owned window is finished first. Then WM_DESTROY runs from the top window down to the
    // grandchild, and WM_NCDESTROY runs back up from the grandchild to the top.
    EXPECT_EQ(destroys, (std::vector<HWND>{owned, top, child, grandchild}));
    EXPECT_EQ(ncdestroys, (std::vector<HWND>{owned, grandchild, child, top}));
    EXPECT_FALSE(PostMessageA(top, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    // SendMessageA has no separate failure result; a dead handle simply yields 0.
    EXPECT_EQ(SendMessageA(top, WM_USER, 0, 0), 0);
}

// A subclass as the system's code writes them: it keeps the previous procedure, handles what it
// wants and passes the rest on; on WM_DESTROY it puts the old procedure back.
WNDPROC g_pfnOld = nullptr;
// Counts the WM_USER + 7 messages that SubclassProc answers. It outlives a test, so the test that
// uses it sets it to 0 first.
int g_nSubclassed = 0;

LRESULT CALLBACK SubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == WM_USER + 7)
    {
        ++g_nSubclassed;
        return 1234;
    }
    // The old procedure gets this WM_DESTROY through the call below and the later WM_NCDESTROY
    // directly, since by then the window no longer points here.
    if (uMsg == WM_DESTROY)
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_pfnOld));
    return CallWindowProcA(g_pfnOld, hWnd, uMsg, wParam, lParam);
}

TEST_F(Windows, SubclassingThroughTheWindowProcedureChainsToTheOldProcedure)
{
    HWND h = MakeTopWindow(0, 0, 50, 50);
    g_nSubclassed = 0;
    // The call swaps the procedure and returns the previous one. SubclassProc passes messages on
    // through g_pfnOld, so it has to be set before the next message reaches the window.
    g_pfnOld = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
    ASSERT_NE(g_pfnOld, nullptr);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(h, GWLP_WNDPROC)), SubclassProc);

    EXPECT_EQ(SendMessageA(h, WM_USER + 7, 0, 0), 1234);
    EXPECT_EQ(g_nSubclassed, 1);
    EXPECT_EQ(Recorder().Count(WM_USER + 7), 0) << "handled by the subclass alone";

    Recorder().m_Messages.clear();
    SetWindowTextA(h, "abc");
    EXPECT_EQ(Recorder().Count(WM_SETTEXT, h), 1) << "passed on to the class procedure";
    char text[8] = {};
    EXPECT_EQ(GetWindowTextA(h, text, sizeof(text)), 3);
    EXPECT_STREQ(text, "abc");

    // Posted messages reach the subclass as well: DispatchMessageA calls the current procedure.
    PostMessageA(h, WM_USER + 7, 0, 0);
    PumpMessages();
    EXPECT_EQ(g_nSubclassed, 2);

    DestroyWindow(h);
    EXPECT_EQ(Recorder().Count(WM_NCDESTROY, h), 1) << "the restored class procedure saw the end";
}

TEST_F(Windows, WindowLongsKeepTheirWidthsAndRefuseWhatALongCannotHold)
{
    HWND h = MakeTopWindow(0, 0, 10, 10);
    // 0 can also be a valid window long, so only the error code shows that the index was refused.
    EXPECT_EQ(GetWindowLongA(h, GWLP_WNDPROC), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << "a pointer does not fit a LONG";
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & (WS_POPUP | WS_VISIBLE),
              WS_POPUP | WS_VISIBLE);

    Recorder().m_Messages.clear();
    // The return value is the style before the change, hence without WS_DISABLED, though the
    // window is disabled by the time it is checked.
    LONG old = SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | WS_DISABLED);
    EXPECT_FALSE(old & WS_DISABLED);
    EXPECT_FALSE(IsWindowEnabled(h)) << "the style bit is the enabled state";
    EXPECT_EQ(Recorder().Sequence(h, {WM_STYLECHANGING, WM_STYLECHANGED}),
              (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));

    // Set and then cleared by reading the style back, so the bit has to survive the first call and
    // go with the second.
    SetWindowLongA(h, GWL_EXSTYLE, WS_EX_CONTEXTHELP);
    SetWindowLongA(h, GWL_EXSTYLE, GetWindowLongA(h, GWL_EXSTYLE) & ~WS_EX_CONTEXTHELP);
    EXPECT_EQ(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_CONTEXTHELP, 0);

    // The value needs 41 bits, so a path that cut it to 32 would give back something else. It is
    // only stored and compared, not used as a module.
    HINSTANCE hInst = reinterpret_cast<HINSTANCE>(static_cast<LONG_PTR>(0x12345678abcLL));
    SetWindowLongPtrA(h, GWLP_HINSTANCE, reinterpret_cast<LONG_PTR>(hInst));
    EXPECT_EQ(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(h, GWLP_HINSTANCE)), hInst) << "all 64 bits";
    // Offset 0 is the first extra byte of a window. RecordingClass leaves cbWndExtra at 0, so even
    // this offset is out of range.
    EXPECT_EQ(GetWindowLongA(h, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX)) << "the class has no extra bytes";
}

TEST_F(Windows, PropertiesAreFoundWithoutRegardToCaseAndGoWithTheWindow)
{
    HWND h = MakeTopWindow(0, 0, 10, 10);
    int a = 0, b = 0;
    EXPECT_TRUE(SetPropA(h, "DLG_CLASS", &a));
    EXPECT_TRUE(SetPropA(h, "cHook", &b));
    EXPECT_EQ(GetPropA(h, "dlg_class"), &a);
    // A third spelling of the first name: it must overwrite the value &a and not add a second
    // property beside it.
    EXPECT_TRUE(SetPropA(h, "Dlg_Class", &b));
    EXPECT_EQ(GetPropA(h, "DLG_CLASS"), &b) << "the same property, replaced";
    // RemovePropA returns the value it takes away, and here too the case differs from the one used
    // to set it.
    EXPECT_EQ(RemovePropA(h, "CHOOK"), &b);
    EXPECT_EQ(GetPropA(h, "cHook"), nullptr);
    DestroyWindow(h);
    // The handle is dead now, so reading finds nothing and setting is refused.
    EXPECT_EQ(GetPropA(h, "DLG_CLASS"), nullptr);
    EXPECT_FALSE(SetPropA(h, "x", &a));
}

TEST_F(Windows, TextIsCutWithoutSplittingADoubleByteCharacter)
{
    HWND h = MakeTopWindow(0, 0, 10, 10);
    SetWindowTextA(h, "aエラー");
    // One byte for 'a' and two for each of the other three characters: 1 + 3 * 2 = 7.
    EXPECT_EQ(GetWindowTextLengthA(h), 7);
    char buf[5];
    // Five bytes leave room for four and the terminator. 'a' and one character take 3; the next
    // would need bytes 4 and 5, so the copy stops at 3 and not in the middle of it.
    EXPECT_EQ(GetWindowTextA(h, buf, sizeof(buf)), 3) << "'a' and one two-byte character fit, not the second";
    EXPECT_EQ(std::strcmp(buf, "aエ"), 0);
    // A buffer of one byte has room for the terminator alone, which must still be written.
    EXPECT_EQ(GetWindowTextA(h, buf, 1), 0);
    EXPECT_EQ(buf[0], 0);
}

TEST_F(Windows, FramesAndCoordinatesFollowTheStyle)
{
    // The differences show what each style adds. A caption adds 19 at the top beyond the frame,
    // with the fixed frame (22 - 3) as with the thick one (23 - 4). The last case has 5 on each
    // side, the frame and the client edge together.
    struct cCase
    {
        DWORD dwStyle;
        DWORD dwExStyle;
        RECT expected; // the window rectangle around a client area of (0, 0, 100, 50)
    } cases[] = {
        {WS_POPUP, 0, {0, 0, 100, 50}},
        {WS_POPUP | WS_BORDER, 0, {-1, -1, 101, 51}},
        {WS_POPUP | WS_CAPTION, 0, {-3, -22, 103, 53}},
        {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, {-4, -23, 104, 54}},
        {WS_POPUP | WS_DLGFRAME, WS_EX_CLIENTEDGE, {-5, -5, 105, 55}},
    };
    for (const cCase& c : cases)
    {
        RECT r{0, 0, 100, 50};
        AdjustWindowRectEx(&r, c.dwStyle, FALSE, c.dwExStyle);
        EXPECT_EQ(r.left, c.expected.left) << std::hex << c.dwStyle;
        EXPECT_EQ(r.top, c.expected.top) << std::hex << c.dwStyle;
        EXPECT_EQ(r.right, c.expected.right) << std::hex << c.dwStyle;
        EXPECT_EQ(r.bottom, c.expected.bottom) << std::hex << c.dwStyle;

        // A window created with that outer size gets that client area.
        HWND h = CreateWindowExA(c.dwExStyle, RecordingClass(), "", c.dwStyle, 200, 100, r.right - r.left,
                                 r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        RECT rc;
        GetClientRect(h, &rc);
        EXPECT_EQ(rc.right, 100);
        EXPECT_EQ(rc.bottom, 50);
        POINT p{0, 0};
        ClientToScreen(h, &p);
        // The client area starts inside the frame, so the negative offsets are subtracted: for the
        // WS_CAPTION case the origin is at 200 + 3 = 203 and 100 + 22 = 122.
        EXPECT_EQ(p.x, 200 - c.expected.left);
        EXPECT_EQ(p.y, 100 - c.expected.top);
        DestroyWindow(h);
    }

    HWND top = MakeTopWindow(100, 200, 300, 300);
    HWND child = MakeChild(top, 1, 10, 20, 100, 100, WS_BORDER);
    HWND inner = MakeChild(child, 2, 5, 5, 20, 20);
    POINT p{0, 0};
    ClientToScreen(inner, &p);
    // The parts are the place of top, the place of child in it, the one-pixel border of child, and
    // the place of inner: 116 across and 226 down.
    EXPECT_EQ(p.x, 100 + 10 + 1 + 5);
    EXPECT_EQ(p.y, 200 + 20 + 1 + 5);
    RECT rw;
    GetWindowRect(child, &rw);
    // The window rectangle includes the border, so no extra pixel is added: 100 + 10 = 110 on the
    // left, 200 + 20 + 100 = 320 at the bottom.
    EXPECT_EQ(rw.left, 110);
    EXPECT_EQ(rw.bottom, 320);
    POINT q{0, 0};
    // From one client area to another the position of top on the screen drops out, which leaves 10
    // + 1 + 5 and 20 + 1 + 5.
    MapWindowPoints(inner, top, &q, 1);
    EXPECT_EQ(q.x, 16);
    EXPECT_EQ(q.y, 26);
    // p still holds the screen position of inner's client origin, so the way back must end at 0.
    ScreenToClient(inner, &p);
    EXPECT_EQ(p.x, 0);
}

// The host's window manager is asked for the title-bar buttons a caption has on Windows: a window
// without a system menu has none and leaves its title the whole bar (the world map's chip palette,
// as narrow as its chips, showed its title cut between three buttons), a dialog its close button,
// a frame window the boxes its style names; a window whose frame the host does not draw, none.
TEST_F(Windows, TheTitleBarHasTheButtonsTheStyleGivesIt)
{
    const struct
    {
        // The exact set is compared, so a button too many fails just as a missing one does.
        DWORD m_dwStyle;
        UINT m_uButtons;
    } cases[] = {
        {WS_OVERLAPPEDWINDOW,
         PLATFORMTEST_TITLE_CLOSE | PLATFORMTEST_TITLE_MINIMIZE | PLATFORMTEST_TITLE_MAXIMIZE},
        {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, PLATFORMTEST_TITLE_CLOSE | PLATFORMTEST_TITLE_MINIMIZE},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, PLATFORMTEST_TITLE_CLOSE},
        {WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0},
        {WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0}, // the boxes sit on the system menu
        {WS_POPUP | WS_SYSMENU, 0},
    };
    for (const auto& c : cases)
    {
        HWND h = CreateWindowExA(0, RecordingClass(), "t", c.m_dwStyle, 10, 20, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(PlatformTest_TitleButtons(h), c.m_uButtons) << std::hex << c.m_dwStyle;
        DestroyWindow(h);
    }
}

TEST_F(Windows, SizingSendsSizeAndMoveAndAThickFrameObeysItsLimits)
{
    // A popup with only a thick frame has 4 pixels of frame on each side, which the client sizes
    // below rely on.
    HWND h = MakeTopWindow(0, 0, 200, 200, WS_THICKFRAME);
    // Writes the limits but returns false, so DefWindowProcA still gets the message afterwards.
    Recorder().m_Handler = [](HWND, UINT u, WPARAM, LPARAM l, LRESULT*)
    {
        if (u == WM_GETMINMAXINFO)
        {
            auto* mmi = reinterpret_cast<MINMAXINFO*>(l);
            mmi->ptMinTrackSize = POINT{150, 120};
            mmi->ptMaxTrackSize = POINT{400, 300};
        }
        return false;
    };
    Recorder().m_Messages.clear();
    // Both sizes break a limit: 1000 is cut to the maximum of 400 and 50 is raised to the minimum
    // of 120. The position is taken as given.
    SetWindowPos(h, nullptr, 30, 40, 1000, 50, SWP_NOZORDER);
    RECT rw;
    GetWindowRect(h, &rw);
    EXPECT_EQ(rw.right - rw.left, 400);
    EXPECT_EQ(rw.bottom - rw.top, 120);
    EXPECT_EQ(rw.left, 30);
    ASSERT_EQ(Recorder().Count(WM_SIZE, h), 1);
    for (const cRecorded& r : Recorder().m_Messages)
        if (r.uMsg == WM_SIZE)
        {
            EXPECT_EQ(r.wParam, static_cast<WPARAM>(SIZE_RESTORED));
            // WM_SIZE carries the client size, which is the window less 4 pixels of frame on each
            // side: 392 x 112.
            EXPECT_EQ(LOWORD(r.lParam), 400 - 8);
            EXPECT_EQ(HIWORD(r.lParam), 120 - 8);
        }
    EXPECT_EQ(Recorder().Count(WM_MOVE, h), 1);

    Recorder().m_Messages.clear();
    // These are the place and the size the limits have already led to, so the window must not be
    // told of a new size.
    MoveWindow(h, 30, 40, 400, 120, TRUE);
    EXPECT_EQ(Recorder().Count(WM_SIZE, h), 0) << "nothing changed";

    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsIconic(h));
    // Minimizing must not overwrite the remembered rectangle: restoring brings back the place and
    // the limited width of 400.
    GetWindowRect(h, &rw);
    EXPECT_EQ(rw.left, 30) << "back where it was";
    EXPECT_EQ(rw.right - rw.left, 400);

    RECT work;
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_GT(work.right, 640) << "the test desktop is not the game's 640 x 480";
}

} // namespace
