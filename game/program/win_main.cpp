// The entry of Game: logs, one copy at a time, the main window, the start-up, the game thread and the
// UI thread's message loop until the window is gone.
#include "common/logs.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "game/files/globals.h"
#include "game/shell/game_main.h"
#include "game/shell/game_window.h"
#include "game/shell/second_copy.h"
#include "game/shell/startup.h"

#include <windows.h>

#include <cstdio>

namespace
{

constexpr DWORD kMainStyle =
    WS_POPUP | WS_BORDER | WS_DLGFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// How often a worker is asked to end at the program's end, each ask a bounded wait (about 10 s in all).
constexpr int kWorkerQuitRounds = 50;

void CloseMutex(HANDLE hMutex)
{
    if (!hMutex)
        return;
    ReleaseMutex(hMutex);
    CloseHandle(hMutex);
}

} // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow)
{
    // 1: the report file beside the game (the error log stays off).
    SetErrorLog(false, "EC_Game.txt");
    char szReport[MAX_PATH];
    std::snprintf(szReport, sizeof szReport, "%s", "Report_Game.txt");
    MakeAbsolutePath(szReport);
    if (!SetReportFile(szReport))
    {
        // A folder that cannot be written keeps nothing of what the user does: say so, and end as a
        // failed start.
        ErrorBox("%s を作成できません！\nフォルダに書き込めないため起動できません。\n"
                 "書き込みのできるフォルダで起動してください。",
                 szReport);
        return 1;
    }
    WriteReport("App : ver %s", "779");
    LogSystemInfo();
    // 2
    g_bStartedByEditor = nCmdShow == SW_SHOW ? 1 : 0;
    // 3: one game at a time.
    HANDLE hMutex = nullptr;
    if (!CheckSecondCopy(&hMutex))
        return 0;
    // 4: the window class.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = &GameWndThunk;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(101));
    wc.hIconSm = wc.hIcon;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    wc.lpszClassName = "Mossgrove";
    if (!RegisterClassExA(&wc))
    {
        CloseMutex(hMutex);
        return 0;
    }
    // 5-6: the window, 640 x 480 of client area, centred.
    g_MainWnd.m_hInstance = hInstance;
    g_MainWnd.SetSizeLimits(640, 480, 100, 100, 640, 480, kMainStyle, 0, 0, 0, 0, 0);
    HWND hWnd = CreateWindowExA(0, "Mossgrove", "", kMainStyle, 100, 100, g_MainWnd.m_rcWindowSize.right,
                                g_MainWnd.m_rcWindowSize.bottom, nullptr, nullptr, hInstance, nullptr);
    if (!hWnd)
    {
        ErrorMessage("ウインドウが生成出来ません！");
        CloseMutex(hMutex);
        return 0;
    }
    g_MainWnd.m_hWnd = hWnd;
    g_MainWnd.CenterOnDesktop();
    InstallGameRoutes(hWnd);
    // 7-8: the editor hears of the start; the start-up.
    if (g_bStartedByEditor.load())
        NotifyEditorStart();
    // A close that arrived while start-up ran (a box's loop, the start dialog) has destroyed the
    // window already: the game does not start then.
    if (!InitGame(lpCmdLine, nCmdShow) || !IsWindow(hWnd))
    {
        UnInitGame();
        if (g_bStartedByEditor.load())
            NotifyEditorEnd(0);
        CloseMutex(hMutex);
        return 0;
    }
    // 9: the game thread; its queue exists once it has run.
    g_bInitDone = 1;
    if (!thGame.Start(&GameLoop, nullptr))
    {
        WriteReportAndLog("thGame を開始できません。");
        DestroyWindow(hWnd);
    }
    else
        while (!PostThreadMessageA(thGame.GetThreadId(), WM_APP, 0, 0))
            Sleep(1);
    // 10: the UI loop; every pass sleeps 1 ms. With nothing to retrieve it waits for the next
    // message (a request of the game thread, input, a timer, the window system's next due look)
    // instead of looking again every millisecond for nothing.
    MSG msg{};
    for (;;)
    {
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
                break;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        else
            WaitMessage();
        Sleep(1);
    }
    // 11: the close has ended the workers; a quit that came another way must not leave one running
    // over what UnInitGame releases. A worker in a long piece of work (a scene's start-up on a slow
    // machine) outlasts one bounded quit: it is asked again, and one that never ends leaves what it
    // works on to the process's end rather than have it released under it.
    bool bWorkersEnded = true;
    for (cThread* pThread : {&g_StageLoadThread, &thPause, &g_ResultThread, &thGame})
    {
        for (int nRound = 0; !pThread->Quit() && nRound < kWorkerQuitRounds; ++nRound)
        {
        }
        bWorkersEnded = bWorkersEnded && !pThread->IsRunning();
    }
    if (bWorkersEnded)
        UnInitGame();
    else
        WriteReportAndLog(
            "WinMain : a worker thread did not end; the game's resources are left to the process's end");
    WriteErrorLog("UnInitGame後");
    CloseMutex(hMutex);
    WriteErrorLog("ReleaseMutex後");
    return static_cast<int>(msg.wParam);
}
