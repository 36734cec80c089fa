/*
 * Passes a worker thread's request to the main window and blocks that thread until the handler
 * reports back.
 */
#include "game/shell/dialog_requests.h"

#include "common/main_window.h"

std::atomic<int> g_bDialogDone{0};
std::atomic<int> g_bDialogResult{0};

int RequestDialog(UINT uMsg, WPARAM wParam)
{
    const HWND hMain = GetMainWindow();
    g_bDialogDone = 0;
    if (!hMain || !IsWindow(hMain))
        return 0;
    SendMessageA(hMain, uMsg, wParam, 0);
    while (!g_bDialogDone)
    {
        if (!IsWindow(hMain))
            return 0;
        Sleep(1);
    }
    return g_bDialogResult ? 1 : 0;
}

void FinishDialogRequest(int bResult)
{
    // Stored before the done flag, since the requester reads the result as soon as it sees that
    // flag.
    g_bDialogResult = bResult ? 1 : 0;
    g_bDialogDone = 1;
}
