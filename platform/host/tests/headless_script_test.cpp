// The headless run's script against a window whose thread is slow to look at its queue: each input
// step must be handled before the next one moves the pointer on or a sent call overtakes it.
#include "../headless.h"

#include <commctrl.h>
#include <testhost.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int kCheckPresses = 1;
constexpr int kStartChain = 2;
constexpr int kChainLink = 3;
constexpr int kCheckChain = 4;
constexpr int kChainLength = 5;

struct cPress
{
    UINT m_uMsg = 0;
    POINT m_ptCursor{0, 0}; // client coordinates, read while the message is handled
    bool m_bHeld = false;   // the button's state as the program reads it then
};

std::vector<cPress> g_vPresses;
int g_nChain = 0;
std::string g_strFault;

// What the script below must have produced by the time its call arrives.
std::string CheckPresses()
{
    // The button as read while the message is handled (-1: not checked; a double click's four
    // changes arrive together, so its presses find the button released already).
    const struct
    {
        UINT m_uMsg;
        int m_nX, m_nY;
        int m_nHeld;
    } expected[] = {
        {WM_LBUTTONDOWN, 10, 10, 1}, {WM_LBUTTONUP, 10, 10, 0},      {WM_RBUTTONDOWN, 30, 20, 1},
        {WM_MOUSEMOVE, 90, 70, 1},   {WM_RBUTTONUP, 90, 70, 0},      {WM_LBUTTONDOWN, 50, 60, -1},
        {WM_LBUTTONUP, 50, 60, -1},  {WM_LBUTTONDBLCLK, 50, 60, -1}, {WM_LBUTTONUP, 50, 60, 0},
    };
    // The moves while the right button is held, one for each position.
    std::vector<cPress> seen;
    for (const cPress& p : g_vPresses)
        if (p.m_uMsg != WM_MOUSEMOVE || (p.m_bHeld && (seen.empty() || seen.back().m_uMsg != WM_MOUSEMOVE ||
                                                       seen.back().m_ptCursor.x != p.m_ptCursor.x ||
                                                       seen.back().m_ptCursor.y != p.m_ptCursor.y)))
            seen.push_back(p);
    char line[160];
    std::string fault;
    if (seen.size() != std::size(expected))
    {
        std::snprintf(line, sizeof line, "%zu presses and releases seen, %zu expected; ", seen.size(),
                      std::size(expected));
        fault += line;
    }
    for (size_t i = 0; i < std::min(seen.size(), std::size(expected)); ++i)
        if (seen[i].m_uMsg != expected[i].m_uMsg || seen[i].m_ptCursor.x != expected[i].m_nX ||
            seen[i].m_ptCursor.y != expected[i].m_nY ||
            (expected[i].m_nHeld >= 0 && seen[i].m_bHeld != (expected[i].m_nHeld == 1)))
        {
            std::snprintf(line, sizeof line, "#%zu: message 0x%X at (%ld, %ld) held %d; ", i, seen[i].m_uMsg,
                          static_cast<long>(seen[i].m_ptCursor.x), static_cast<long>(seen[i].m_ptCursor.y),
                          seen[i].m_bHeld);
            fault += line;
        }
    return fault;
}

void NotePress(HWND hWnd, UINT uMsg, int vkButton)
{
    cPress p;
    p.m_uMsg = uMsg;
    GetCursorPos(&p.m_ptCursor);
    ScreenToClient(hWnd, &p.m_ptCursor);
    p.m_bHeld = (GetAsyncKeyState(vkButton) & 0x8000) != 0;
    g_vPresses.push_back(p);
}

LRESULT CALLBACK ProbeProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
            NotePress(hWnd, uMsg, VK_LBUTTON);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEMOVE:
            NotePress(hWnd, uMsg, VK_RBUTTON);
            return 0;
        case WM_COMMAND:
            switch (LOWORD(wParam))
            {
                case kCheckPresses:
                    g_strFault += CheckPresses();
                    return 0;
                case kStartChain:
                case kChainLink:
                    // Each link posts the next before it returns: the queue is never empty between.
                    if (++g_nChain < kChainLength)
                        PostMessageA(hWnd, WM_COMMAND, kChainLink, 0);
                    return 0;
                case kCheckChain:
                    if (g_nChain != kChainLength)
                        g_strFault += "the call came after " + std::to_string(g_nChain) + " of " +
                                      std::to_string(kChainLength) + " posted commands; ";
                    DestroyWindow(hWnd);
                    return 0;
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

// The child of the test: runs the script beside a window whose thread looks at its queue only
// every 40 ms, as a busy program would; exits 0 when every check held.
[[noreturn]] void RunScriptedProbe()
{
    // Its own title: a window another run left registered must not be taken for it.
    const std::string kTitle = "script probe " + std::to_string(GetCurrentProcessId());
    const std::string script = "program=host_tests;wait=title:" + kTitle + ";click=title:" + kTitle +
                               ",10,10;down=title:" + kTitle + ",30,20,R;move=title:" + kTitle +
                               ",90,70;up=title:" + kTitle + ",90,70,R;move=title:" + kTitle +
                               ",150,100;dblclick=title:" + kTitle + ",50,60;move=title:" + kTitle +
                               ",200,150;call=title:" + kTitle + ",1;command=title:" + kTitle +
                               ",2;idle=title:" + kTitle + ",30000;call=title:" + kTitle + ",4";
    setenv("MOSSGROVE_SCRIPT", script.c_str(), 1);
    setenv("MOSSGROVE_WATCHDOG", "120", 1);
    if (!plat::StartHeadlessRun())
        _exit(10);
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ScriptProbe";
    if (!RegisterClassA(&wc))
        _exit(11);
    HWND hWnd = CreateWindowExA(0, "ScriptProbe", kTitle.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                400, 300, nullptr, nullptr, wc.hInstance, nullptr);
    if (!hWnd)
        _exit(12);
    MSG msg;
    for (;;)
    {
        // Not a synchronisation: the slowness that lets a script run ahead of the window.
        Sleep(40);
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            break;
        DispatchMessageA(&msg);
    }
    if (!g_strFault.empty())
        std::fprintf(stderr, "probe: %s\n", g_strFault.c_str());
    std::fflush(stderr);
    _exit(g_strFault.empty() ? 0 : 1);
}

TEST(HeadlessScript, InputStepsAreHandledBeforeTheNextStepAndIdleWaitsOutPostedWork)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunScriptedProbe(), testing::ExitedWithCode(0), "");
}

// A box whose answer is SCRIPT waits for the script, which clicks its second button.
[[noreturn]] void RunScriptedBox()
{
    const std::string kCaption = "scripted box " + std::to_string(GetCurrentProcessId());
    setenv("MOSSGROVE_ANSWERS", (kCaption + "=SCRIPT").c_str(), 1);
    setenv("MOSSGROVE_SCRIPT",
           ("program=host_tests;wait=title:" + kCaption + ",30000;click=title:" + kCaption + "@" +
            std::to_string(IDNO) + ",5,5")
               .c_str(),
           1);
    setenv("MOSSGROVE_WATCHDOG", "120", 1);
    if (!plat::StartHeadlessRun())
        _exit(10);
    const int nAnswer = MessageBoxA(nullptr, "Which?", kCaption.c_str(), MB_YESNO);
    _exit(nAnswer == IDNO ? 0 : 20 + nAnswer);
}

TEST(HeadlessScript, ABoxLeftToTheScriptTakesTheScriptsClick)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunScriptedBox(), testing::ExitedWithCode(0), "");
}

// A window with an up-down whose press takes a second of the program's clock to handle, as on a
// busy machine: the arrow's repeat is due by the time the press has been handled.
constexpr int kSpinId = 100;
constexpr int kCheckSpin = 1;
WNDPROC g_pfnSpinProc = nullptr;
std::string g_strSpinFault;

LRESULT CALLBACK SlowPressSpinProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const LRESULT nResult = CallWindowProcA(g_pfnSpinProc, hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_LBUTTONDOWN)
        PlatformTest_AdvanceClock(1000);
    return nResult;
}

LRESULT CALLBACK SpinHostProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
        case WM_COMMAND:
            if (LOWORD(wParam) == kCheckSpin)
            {
                // Three quick clicks step three times; a press held past the first delay repeats.
                const LRESULT nPos = SendDlgItemMessageA(hWnd, kSpinId, UDM_GETPOS32, 0, 0);
                if (nPos != 5)
                    g_strSpinFault = "the arrow stepped " + std::to_string(nPos) + " times, 5 expected";
                DestroyWindow(hWnd);
                return 0;
            }
            break;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}

[[noreturn]] void RunScriptedSpin()
{
    const std::string kTitle = "script spin " + std::to_string(GetCurrentProcessId());
    const std::string kArrow = "title:" + kTitle + "@" + std::to_string(kSpinId) + ",5,3";
    const std::string script = "program=host_tests;wait=title:" + kTitle + ";click=" + kArrow +
                               ";click=" + kArrow + ";click=" + kArrow + ";down=" + kArrow + ";up=" + kArrow +
                               ";call=title:" + kTitle + "," + std::to_string(kCheckSpin);
    setenv("MOSSGROVE_SCRIPT", script.c_str(), 1);
    setenv("MOSSGROVE_WATCHDOG", "120", 1);
    if (!plat::StartHeadlessRun())
        _exit(10);
    // The program's clock moves only when a press is handled.
    PlatformTest_UseManualClock(10000);
    WNDCLASSA wc{};
    wc.lpfnWndProc = SpinHostProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ScriptSpinHost";
    if (!RegisterClassA(&wc))
        _exit(11);
    HWND hWnd = CreateWindowExA(0, "ScriptSpinHost", kTitle.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                100, 400, 300, nullptr, nullptr, wc.hInstance, nullptr);
    HWND hSpin =
        hWnd ? CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE, 20, 20, 20, 40, hWnd,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSpinId)), wc.hInstance, nullptr)
             : nullptr;
    if (!hSpin)
        _exit(12);
    SendMessageA(hSpin, UDM_SETRANGE32, 0, 100);
    SendMessageA(hSpin, UDM_SETPOS32, 0, 0);
    g_pfnSpinProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hSpin, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SlowPressSpinProc)));
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    if (!g_strSpinFault.empty())
        std::fprintf(stderr, "spin: %s\n", g_strSpinFault.c_str());
    std::fflush(stderr);
    _exit(g_strSpinFault.empty() ? 0 : 1);
}

TEST(HeadlessScript, AClickStepsAnUpDownOnceHoweverLateItsReleaseComes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RunScriptedSpin(), testing::ExitedWithCode(0), "");
}

} // namespace
