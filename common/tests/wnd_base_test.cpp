// The window base on the null host: routing, layout, placement, the popup's mouse edges, the registry.
#include "common/window_list.h"
#include "common/wnd_base.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <testdraw.h>
#include <testhost_window.h>

namespace
{

// A top-level window made as the system makes its own: a class whose procedure is the static thunk
// of the most derived class, forwarding to the newest object.
template <int N> class cTestWndOf : public cTopWnd
{
public:
    // CreateWindowExA sends messages before it returns a handle, so the object must be reachable
    // through s_pInstance beforehand. The inherited constructors skip this body, which is why
    // tests that pass a position set both members themselves.
    cTestWndOf()
    {
        s_pInstance = this;
        m_pfnClassProc = Thunk;
    }
    using cTopWnd::cTopWnd;

    static INT_PTR CALLBACK Thunk(HWND h, UINT u, WPARAM w, LPARAM l)
    {
        return s_pInstance->DlgProc(h, u, w, l);
    }
    int DlgProc(HWND h, UINT u, WPARAM w, LPARAM l) override
    {
        // A nonzero result means the base handled the message, and the system is then told 0.
        // Everything else gets the default handling.
        int r = WndProc(h, u, w, l);
        return r ? 0 : static_cast<int>(DefWindowProcA(h, u, w, l));
    }
    void OnCreate(WPARAM, LPARAM) override { ++m_nCreates; }
    void OnCommand(WPARAM wParam, LPARAM) override
    {
        ++m_nCommands;
        // Sends a second command while the first is still being handled. If the base let it
        // through, this handler would call itself without end.
        m_nInnerResult = static_cast<int>(SendMessageA(m_hWnd, WM_COMMAND, wParam + 1, 0));
    }

    HWND Create(int x, int y, DWORD dwStyle)
    {
        static bool bRegistered = false;
        if (!bRegistered)
        {
            WNDCLASSA wc{};
            wc.lpfnWndProc = reinterpret_cast<WNDPROC>(Thunk);
            wc.lpszClassName = ClassName();
            RegisterClassA(&wc);
            bRegistered = true;
        }
        // The outer size is read from m_rcWindowSize right after Init, so SetSizeLimits has to be
        // called before Create.
        Init(0, nullptr);
        return CreateWindowExA(0, ClassName(), "", dwStyle, x, y, m_rcWindowSize.right, m_rcWindowSize.bottom,
                               nullptr, nullptr, nullptr, nullptr);
    }

    static const char* ClassName()
    {
        // Each N has its own buffer and so its own window class, such as MgTestWnd1 for N = 1.
        // Being static, the buffer stays valid after the return.
        static char name[16];
        std::snprintf(name, sizeof(name), "MgTestWnd%d", N);
        return name;
    }

    // One pointer per N: windows of two objects with the same N would both forward to the newer
    // object, so tests with two live windows use different N.
    static cTestWndOf* s_pInstance;
    int m_nCreates = 0;
    int m_nCommands = 0;
    // Starts at -1, so a 0 shows that the nested send really returned.
    int m_nInnerResult = -1;
};
template <int N> cTestWndOf<N>* cTestWndOf<N>::s_pInstance = nullptr;
typedef cTestWndOf<0> cTestWnd;

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

class WindowBase : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The test's window objects are gone: what their windows still get goes to a sink.
        static cTestWnd sink;
        static cTestWndOf<1> sink1;
        static cTestWndOf<2> sink2;
        // The sinks' constructors set these pointers only on the first TearDown, so later ones
        // need the assignment. It must precede DestroyWindow, which sends messages through Thunk
        // at once.
        cTestWnd::s_pInstance = &sink;
        cTestWndOf<1>::s_pInstance = &sink1;
        cTestWndOf<2>::s_pInstance = &sink2;
        PlatformTest_MouseButton(VK_LBUTTON, FALSE);
        PlatformTest_MouseButton(VK_RBUTTON, FALSE);
        for (HWND h : m_Made)
            if (IsWindow(h))
                DestroyWindow(h);
        Pump();
    }
    // Notes the handle so that TearDown destroys the window even when an ASSERT leaves the test
    // early.
    HWND Made(HWND h)
    {
        m_Made.push_back(h);
        return h;
    }
    std::vector<HWND> m_Made;
};

TEST_F(WindowBase, ATopWindowGetsItsViewSizedClientAndItsCreateAndDropsNestedCommands)
{
    cTestWnd wnd;
    wnd.SetSizeLimits(640, 480, 100, 100, 640, 480, WS_POPUP | WS_CAPTION | WS_THICKFRAME, 0, 0, 0, 0, 0);
    HWND h = Made(wnd.Create(100, 100, WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(wnd.m_nCreates, 1);
    RECT rc;
    ::GetClientRect(h, &rc);
    EXPECT_EQ(rc.right, 640);
    EXPECT_EQ(rc.bottom, 480) << "the outer size the base computed gives the view its size";

    // A thick frame obeys the limits the base answers in WM_GETMINMAXINFO.
    SetWindowPos(h, nullptr, 0, 0, 2000, 50, SWP_NOMOVE | SWP_NOZORDER);
    ::GetClientRect(h, &rc);
    // The requested 2000 by 50 is cut to the largest client width, 640, and raised to the smallest
    // client height, 100.
    EXPECT_EQ(rc.right, 640);
    EXPECT_EQ(rc.bottom, 100);
    EXPECT_EQ(wnd.m_rcView.right, 640) << "WM_SIZE refreshed the layout";
    EXPECT_EQ(wnd.m_rcView.bottom, 100);

    // 40001 reaches OnCommand and counts 1. The 40002 sent from inside it is dropped, so the count
    // stays at 1.
    SendMessageA(h, WM_COMMAND, 40001, 0);
    EXPECT_EQ(wnd.m_nCommands, 1) << "the command sent from inside OnCommand did not reach it";
    EXPECT_EQ(wnd.m_nInnerResult, 0);
    SendMessageA(h, WM_COMMAND, 40001, 0);
    EXPECT_EQ(wnd.m_nCommands, 2) << "the guard is cleared afterwards";

    cTestWnd::s_pInstance = &wnd;
    // Destroyed while wnd still exists, so the last messages reach a live object.
    DestroyWindow(h);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowBase, TheViewLeavesRoomForToolBarRowsScrollBarsAndTheStatusBar)
{
    // No window is created, as the layout is plain arithmetic on the limits and flags.
    cWndBase wnd;
    wnd.SetSizeLimits(300, 200, 100, 100, 640, 480, 0, 1, 1, 1, 0,
                      cWndBase::kHorzScroll | cWndBase::kVertScroll);
    EXPECT_EQ(wnd.m_rcClient.right, 300 + 17);
    // The view's 200 plus 17 for the horizontal scroll bar, 20 for the status bar and 28 for one
    // tool bar row makes 265.
    EXPECT_EQ(wnd.m_rcClient.bottom, 200 + 17 + 20 + 28);
    EXPECT_EQ(wnd.m_rcView.top, 28);
    EXPECT_EQ(wnd.m_rcView.right, wnd.m_rcClient.right - 17);
    // 265 - 28 - 17 - 20 gives 200 although the top is 28, so bottom holds the view's height and
    // not its lower edge.
    EXPECT_EQ(wnd.m_rcView.bottom, wnd.m_rcClient.bottom - 28 - 17 - 20);
    EXPECT_EQ(wnd.m_rcMinClient.right, 100 + 17);
    EXPECT_EQ(wnd.m_nMarginTop, GetSystemMetrics(SM_CYMENU)) << "the menu flag, no caption in the style yet";
}

TEST_F(WindowBase, InitialPlacementClampsToTheWorkAreaAndIgnoresAHalfStoredPosition)
{
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    struct cCase
    {
        int x, y;
        int expectX, expectY;
        // A stored -1000 in either coordinate means no stored position, and the other coordinate
        // is then ignored too. Any other position is pulled in until the 200 by 100 window fits: x
        // = right - 10 becomes right - 200, and y = bottom becomes bottom - 100.
        bool bMoves;
    } cases[] = {
        {-1000, 50, 0, 0, false},
        {50, -1000, 0, 0, false},
        {-5, 40, 0, 40, true},
        {static_cast<int>(work.right) - 10, 40, static_cast<int>(work.right) - 200, 40, true},
        {60, static_cast<int>(work.bottom), 60, static_cast<int>(work.bottom) - 100, true},
    };
    for (const cCase& c : cases)
    {
        cTestWnd wnd(c.x, c.y);
        cTestWnd::s_pInstance = &wnd;
        wnd.m_pfnClassProc = cTestWnd::Thunk;
        wnd.SetSizeLimits(200, 100, 10, 10, 640, 480, WS_POPUP, 0, 0, 0, 0, 0);
        // No case expects 7, 9, so a window still found there was not moved.
        HWND h = Made(wnd.Create(7, 9, WS_POPUP));
        wnd.m_hWnd = h;
        wnd.PlaceInitial();
        RECT rw;
        GetWindowRect(h, &rw);
        if (c.bMoves)
        {
            EXPECT_EQ(rw.left, c.expectX) << c.x;
            EXPECT_EQ(rw.top, c.expectY) << c.y;
            EXPECT_EQ(wnd.m_nStoredX, c.expectX) << "the stored position takes the clamped value";
        }
        else
        {
            EXPECT_EQ(rw.left, 7) << "left where the system put it";
            EXPECT_EQ(rw.top, 9);
        }
        // The window must go before wnd does at the end of this pass. TearDown then skips the dead
        // handle.
        DestroyWindow(h);
    }
}

TEST_F(WindowBase, CenterOnDesktopKeepsTheSizeAndHalvesTheRoomLeft)
{
    struct cCase
    {
        LONG nDesktopWidth, nDesktopHeight;
        int x, y;
        // Integer division drops the half: 1921 - 200 = 1721 gives 860, and 1081 - 100 = 981 gives
        // 490. For the small desktop, (150 - 200) / 2 = -25 is kept and not clamped to 0.
        LONG nExpectX, nExpectY;
    } cases[] = {
        {1920, 1080, 0, 0, 860, 490},    // (0 + 1920 - 200) / 2, (0 + 1080 - 100) / 2
        {1921, 1081, 0, 0, 860, 490},    // the odd pixel is dropped
        {1920, 1080, 300, 40, 860, 490}, // from anywhere
        {150, 80, 0, 0, -25, -10},       // a window larger than the desktop overhangs on both sides
    };
    for (const cCase& c : cases)
    {
        PlatformTest_SetDesktopSize(c.nDesktopWidth, c.nDesktopHeight);
        cTestWnd wnd(c.x, c.y);
        cTestWnd::s_pInstance = &wnd;
        wnd.m_pfnClassProc = cTestWnd::Thunk;
        wnd.SetSizeLimits(200, 100, 10, 10, 640, 480, WS_POPUP, 0, 0, 0, 0, 0);
        HWND h = Made(wnd.Create(c.x, c.y, WS_POPUP));
        wnd.m_hWnd = h;
        wnd.CenterOnDesktop();
        RECT rw;
        GetWindowRect(h, &rw);
        EXPECT_EQ(rw.left, c.nExpectX) << c.nDesktopWidth;
        EXPECT_EQ(rw.top, c.nExpectY) << c.nDesktopHeight;
        EXPECT_EQ(rw.right - rw.left, 200);
        EXPECT_EQ(rw.bottom - rw.top, 100);
        DestroyWindow(h);
    }
    PlatformTest_ResetDrawControls();
}

TEST_F(WindowBase, ARightButtonHeldFromTheOpeningClickDoesNotBringUpThePopup)
{
    cTestWnd wnd;
    wnd.SetSizeLimits(200, 100, 10, 10, 640, 480, WS_POPUP, 0, 0, 0, 0, 0);
    HWND h = Made(wnd.Create(300, 300, WS_POPUP | WS_VISIBLE));
    Pump();
    ASSERT_EQ(GetActiveWindow(), h);
    wnd.m_bReady = 1;
    POINT inside{350, 350};
    PlatformTest_MouseMove(inside.x, inside.y);
    PlatformTest_MouseButton(VK_RBUTTON, TRUE); // still down from the click that opened the window
    // Samples the mouse and then asks. Clicks are recognised by comparing samples, so a press and
    // its release need a step of their own.
    auto step = [&]
    {
        wnd.GetCursorPos(false, 7);
        return wnd.WantsPopup();
    };
    EXPECT_FALSE(step());
    PlatformTest_MouseButton(VK_RBUTTON, FALSE);
    EXPECT_FALSE(step()) << "the release of the held button arms, it does not open";
    EXPECT_FALSE(step());
    PlatformTest_MouseButton(VK_RBUTTON, TRUE);
    // The press alone opens nothing. It is only remembered in m_bRightDown, and the release seen
    // by the next step completes the click.
    EXPECT_FALSE(step());
    EXPECT_TRUE(wnd.m_Mouse.m_bRightDown);
    PlatformTest_MouseButton(VK_RBUTTON, FALSE);
    EXPECT_TRUE(step()) << "a whole right click opens it";
    EXPECT_EQ(wnd.m_ptPopup.x, inside.x);
    // The request is used up by the step that reported it, so one click cannot open the menu
    // twice.
    EXPECT_FALSE(step()) << "once";
}

TEST_F(WindowBase, TheRegistryHidesAndDisablesEveryWindowAndRestoresThem)
{
    cWindowList list;
    // Both windows live at once, so each needs its own N and with it its own instance pointer.
    cTestWndOf<1> a;
    cTestWndOf<2> b;
    a.SetSizeLimits(50, 50, 10, 10, 640, 480, WS_POPUP, 0, 0, 0, 0, 0);
    b.SetSizeLimits(50, 50, 10, 10, 640, 480, WS_POPUP, 0, 0, 0, 0, 0);
    HWND ha = Made(a.Create(0, 0, WS_POPUP | WS_VISIBLE));
    HWND hb = Made(b.Create(100, 0, WS_POPUP | WS_VISIBLE));
    list.Add(&a);
    list.Add(&b);
    // Adding a registered window again changes nothing, hence the size of 2.
    list.Add(&a);
    EXPECT_EQ(list.Windows().size(), 2u);

    list.ShowAll(false);
    EXPECT_FALSE(IsWindowVisible(ha));
    EXPECT_FALSE(IsWindowVisible(hb));
    list.ShowAll(true);
    EXPECT_TRUE(IsWindowVisible(ha));
    EXPECT_TRUE(IsWindowVisible(hb));

    list.EnableAll(false);
    EXPECT_FALSE(IsWindowEnabled(ha));
    EXPECT_TRUE(GetWindowLongA(hb, GWL_STYLE) & WS_DISABLED);
    EXPECT_TRUE(b.m_dwStyle & WS_DISABLED) << "the base remembers the style it set";
    PlatformTest_Click(ha, 5, 5, VK_LBUTTON);
    Pump();
    list.EnableAll(true);
    EXPECT_TRUE(IsWindowEnabled(ha));
    EXPECT_TRUE(IsWindowEnabled(hb));

    // Removal leaves the window itself alone: a stays visible from the last ShowAll(true), while b
    // is hidden.
    list.Remove(&a);
    list.ShowAll(false);
    EXPECT_TRUE(IsWindowVisible(ha)) << "no longer registered";
    EXPECT_FALSE(IsWindowVisible(hb));
}

} // namespace
