// The SDL host on SDL's own display-less video driver: windows are made, shown, titled in UTF-8 and
// given their pixels without a display; keys and text arrive as SDL gives them; the signals keep
// their meaning.
#include "testsupport/bounded_wait.h"

#include <platform_startup.h>
#include <windows.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

LRESULT CALLBACK PaintRed(HWND h, UINT u, WPARAM w, LPARAM l)
{
    if (u == WM_PAINT)
    {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(h, &ps);
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(hdc, &ps.rcPaint, red);
        DeleteObject(red);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, u, w, l);
}

bool StartOnDummyDriver()
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Sound too: the machine's devices are no part of these tests, and probing them (ALSA loads and
    // drops a dozen plug-ins) takes most of their time, many times over under ThreadSanitizer.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("MOSSGROVE_HOST");
    return PlatformStartup(PLATFORM_HOST_SDL) != FALSE;
}

void PumpFor(DWORD dwMs)
{
    MSG msg;
    const DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < dwMs)
    {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
}

TEST(SdlHost, WindowsComeAndGoOnSdlsDummyDriver)
{
    ASSERT_TRUE(StartOnDummyDriver());
    WNDCLASSA wc{};
    wc.lpfnWndProc = PaintRed;
    wc.lpszClassName = "MgSdlSmoke";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND h = CreateWindowExA(0, "MgSdlSmoke", "モスグローブ", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100,
                             200, 150, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    HWND owned = CreateWindowExA(0, "MgSdlSmoke", "ダイアログ", WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 120,
                                 80, 60, h, nullptr, nullptr, nullptr);
    MSG msg;
    DWORD dwStart = GetTickCount();
    while (GetTickCount() - dwStart < 300)
    {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    }
    SetWindowTextA(h, "エラー");
    MoveWindow(h, 50, 60, 300, 200, TRUE);
    ShowWindow(h, SW_MINIMIZE);
    ShowWindow(h, SW_RESTORE);
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    DestroyWindow(owned);
    DestroyWindow(h);
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_FALSE(IsWindow(h));
}

std::string g_strTyped;

LRESULT CALLBACK RecordChars(HWND h, UINT u, WPARAM w, LPARAM l)
{
    if (u == WM_CHAR)
    {
        g_strTyped += static_cast<char>(w);
        return 0;
    }
    return DefWindowProcA(h, u, w, l);
}

void PushKey(SDL_Scancode scan, SDL_Keycode sym, Uint16 mod, bool bDown)
{
    SDL_Event e{};
    e.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scan;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void PushText(const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Shift goes down before the letter, and SDL queues the letter's text behind the letter's key: each
// character is typed once, by its own key.
TEST(SdlHost, ShiftedAndPlainKeysTypeEachCharacterOnce)
{
    ASSERT_TRUE(StartOnDummyDriver());
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordChars;
    wc.lpszClassName = "MgSdlChars";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND h = CreateWindowExA(0, "MgSdlChars", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    SetForegroundWindow(h);
    SetFocus(h);
    PumpFor(100);
    g_strTyped.clear();

    PushKey(SDL_SCANCODE_A, SDLK_a, KMOD_NONE, true);
    PushText("a");
    PushKey(SDL_SCANCODE_A, SDLK_a, KMOD_NONE, false);
    PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, true);
    PushKey(SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT, true);
    PushText("S");
    PushKey(SDL_SCANCODE_S, SDLK_s, KMOD_LSHIFT, false);
    PushKey(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LSHIFT, true);
    PushText("_");
    PushKey(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LSHIFT, false);
    PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, false);
    PumpFor(200);
    EXPECT_EQ(g_strTyped, "aS_");
    DestroyWindow(h);
}

// Under a desktop that gives the focus on click, the click that focused a palette must still select
// its entry, and a window must stay the one the desktop placed and was told the owner of: SDL would
// otherwise drop that click and re-create each window behind a GPU texture at its first present.
// Both are SDL's choices at start-up; its display-less driver shows neither, so the choices are
// checked here.
TEST(SdlHost, FocusingClicksPassAndWindowsKeepTheirOwnSurface)
{
    ASSERT_TRUE(StartOnDummyDriver());
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
    const char* pszAcceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    ASSERT_NE(pszAcceleration, nullptr);
    EXPECT_STREQ(pszAcceleration, "0");
}

SDL_Window* SdlWindowTitled(const char* pszTitle)
{
    for (Uint32 id = 1; id < 1000; ++id)
        if (SDL_Window* p = SDL_GetWindowFromID(id); p && std::string(SDL_GetWindowTitle(p)) == pszTitle)
            return p;
    return nullptr;
}

void PushMoved(SDL_Window* pWindow, int x, int y)
{
    SDL_SetWindowPosition(pWindow, x, y);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MOVED;
    e.window.windowID = SDL_GetWindowID(pWindow);
    e.window.data1 = x;
    e.window.data2 = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

bool WindowEventsTaken()
{
    PumpFor(1);
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 0;
}

// A newly shown window waits for the desktop to place it before the program hears of its place:
// a place the desktop chose itself (not its frame's shift, which the display-less driver never
// makes) is kept and told once that wait is over.
TEST(SdlHost, APlaceTheDesktopChoseAtTheFirstShowIsKeptAndTold)
{
    ASSERT_TRUE(StartOnDummyDriver());
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MgSdlPlaced";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND h = CreateWindowExA(0, "MgSdlPlaced", "placed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    RECT rcAsked;
    ASSERT_TRUE(GetWindowRect(h, &rcAsked));
    SDL_Window* pWindow = nullptr;
    ASSERT_TRUE(EventuallyTrue(
        [&]
        {
            PumpFor(1);
            return (pWindow = SdlWindowTitled("placed")) != nullptr;
        }));
    // The desktop puts the window elsewhere, as a desktop that places windows itself does.
    PushMoved(pWindow, 333, 222);
    RECT rc{};
    EXPECT_TRUE(EventuallyTrue(
        [&]
        {
            PumpFor(1);
            GetWindowRect(h, &rc);
            return rc.left != rcAsked.left || rc.top != rcAsked.top;
        }));
    POINT ptClient{0, 0};
    ClientToScreen(h, &ptClient);
    EXPECT_EQ(ptClient.x, 333);
    EXPECT_EQ(ptClient.y, 222);
    int x = 0, y = 0;
    SDL_GetWindowPosition(pWindow, &x, &y);
    EXPECT_EQ(x, 333);
    EXPECT_EQ(y, 222);
    DestroyWindow(h);
}

// A desktop that takes its frame off a window it no longer shows reports the window one frame up and
// left: the program's hidden window stays where the program put it, and comes back there.
TEST(SdlHost, AHiddenWindowKeepsItsPlaceWhenTheDesktopMovesIt)
{
    ASSERT_TRUE(StartOnDummyDriver());
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "MgSdlHidden";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND h = CreateWindowExA(0, "MgSdlHidden", "hidden", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    SDL_Window* pWindow = nullptr;
    ASSERT_TRUE(EventuallyTrue(
        [&]
        {
            PumpFor(1);
            return (pWindow = SdlWindowTitled("hidden")) != nullptr;
        }));
    RECT rcShown;
    ASSERT_TRUE(GetWindowRect(h, &rcShown));
    ShowWindow(h, SW_HIDE);
    ASSERT_TRUE(EventuallyTrue(
        [&] { return WindowEventsTaken() && !(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_SHOWN); }));
    int x = 0, y = 0;
    SDL_GetWindowPosition(pWindow, &x, &y);
    PushMoved(pWindow, x - 1, y - 20);
    ASSERT_TRUE(EventuallyTrue(WindowEventsTaken));
    RECT rc{};
    GetWindowRect(h, &rc);
    EXPECT_EQ(rc.left, rcShown.left);
    EXPECT_EQ(rc.top, rcShown.top);
    ShowWindow(h, SW_SHOWNA);
    ASSERT_TRUE(EventuallyTrue(
        [&] { return WindowEventsTaken() && (SDL_GetWindowFlags(pWindow) & SDL_WINDOW_SHOWN); }));
    GetWindowRect(h, &rc);
    EXPECT_EQ(rc.left, rcShown.left);
    EXPECT_EQ(rc.top, rcShown.top);
    DestroyWindow(h);
}

std::string g_strButtons; // the right button as the window's messages and the idle work saw it

LRESULT CALLBACK RecordButtons(HWND h, UINT u, WPARAM w, LPARAM l)
{
    if (u == WM_RBUTTONDOWN || u == WM_RBUTTONUP)
        g_strButtons += u == WM_RBUTTONDOWN ? "message down, " : "message up, ";
    return DefWindowProcA(h, u, w, l);
}

void PushButton(SDL_Window* pWindow, bool bDown)
{
    SDL_Event e{};
    e.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(pWindow);
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = 50;
    e.button.y = 40;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// A program that reads the buttons in its idle work between messages (the editor's popup menus
// open on a release seen there): a press and its release that the desktop hands over in one go, as
// a quick tap does, reach the idle work one at a time, the release before its message.
TEST(SdlHost, AQuickClicksPressAndReleaseEachReachTheIdleWorkBeforeTheirMessages)
{
    ASSERT_TRUE(StartOnDummyDriver());
    WNDCLASSA wc{};
    wc.lpfnWndProc = RecordButtons;
    wc.lpszClassName = "MgSdlButtons";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND h = CreateWindowExA(0, "MgSdlButtons", "buttons", WS_POPUP | WS_VISIBLE, 100, 100, 200, 150, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    SDL_Window* pWindow = nullptr;
    ASSERT_TRUE(EventuallyTrue(
        [&]
        {
            PumpFor(1);
            return (pWindow = SdlWindowTitled("buttons")) != nullptr;
        }));
    PumpFor(20);
    g_strButtons.clear();
    PushButton(pWindow, true);
    PushButton(pWindow, false);
    bool bHeld = false;
    EXPECT_TRUE(EventuallyTrue(
        [&]
        {
            MSG msg;
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            else if (const bool bNow = (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0; bNow != bHeld)
            {
                g_strButtons += bNow ? "idle down, " : "idle up, ";
                bHeld = bNow;
            }
            return g_strButtons.find("message up") != std::string::npos;
        }));
    EXPECT_EQ(g_strButtons, "idle down, message down, idle up, message up, ");
    DestroyWindow(h);
}

// Ctrl+C in the terminal and a kill end the program: SDL's start-up must not take the signals over
// (it would turn them into a quit event that nothing here asks for).
TEST(SdlHost, TerminationSignalsStillEndTheProgram)
{
    ASSERT_TRUE(StartOnDummyDriver());
    for (int nSignal : {SIGTERM, SIGINT})
    {
        struct sigaction now
        {
        };
        ASSERT_EQ(sigaction(nSignal, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << nSignal;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            raise(nSignal);
            _exit(0);
        }
        int nStatus = 0;
        ASSERT_EQ(waitpid(child, &nStatus, 0), child);
        EXPECT_TRUE(WIFSIGNALED(nStatus) && WTERMSIG(nStatus) == nSignal) << "signal " << nSignal;
    }
}

} // namespace
