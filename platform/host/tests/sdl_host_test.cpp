// The SDL host on SDL's own display-less video driver: windows are made, shown, titled in UTF-8 and
// given their pixels without a display.
#include <platform_startup.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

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

TEST(SdlHost, WindowsComeAndGoOnSdlsDummyDriver)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Sound too: the machine's devices are no part of this test, and probing them (ALSA loads and
    // drops a dozen plug-ins) takes most of its time, many times over under ThreadSanitizer.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("MOSSGROVE_HOST");
    ASSERT_TRUE(PlatformStartup(PLATFORM_HOST_SDL));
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

} // namespace
