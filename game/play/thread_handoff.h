// Handing the game thread's work to a helper thread (the pause and result threads, the message
// command's wait): the helper is woken with WM_APP and the game thread blocks until it has ended.
#pragma once

#include "common/thread.h"

#include <windows.h>

// Posts WM_APP (wParam, lParam) to the thread until its queue takes it, retrying only while the
// thread runs: a thread that ends before it ever looks at its queue (it saw a quit flag at once)
// can never take the message, and waiting for that would hang the caller. Then waits until the
// thread has ended and releases it. 1 when the message was delivered, 0 when the thread had ended
// (or never ran) first.
int HandOffAndWaitEnd(cThread& thread, WPARAM wParam = 0, LPARAM lParam = 0);

// Starts the procedure on the thread and hands off to it as above; 0 when the thread cannot be
// started or ended before taking the message.
int RunHandOff(cThread& thread, cThread::Proc lpProc, void* lpArg);
