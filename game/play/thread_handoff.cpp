#include "game/play/thread_handoff.h"

int HandOffAndWaitEnd(cThread& thread, WPARAM wParam, LPARAM lParam)
{
    if (!thread.IsRunning())
        return 0;
    int bDelivered = 0;
    for (;;)
    {
        if (PostThreadMessageA(thread.GetThreadId(), WM_APP, wParam, lParam))
        {
            bDelivered = 1;
            break;
        }
        // Looked at after the failed post: a thread that ended just before it cannot take it later.
        if (thread.HasEnded())
            break;
        Sleep(0);
    }
    thread.WaitEnd();
    return bDelivered;
}

int RunHandOff(cThread& thread, cThread::Proc lpProc, void* lpArg)
{
    if (!thread.Start(lpProc, lpArg))
        return 0;
    return HandOffAndWaitEnd(thread);
}
