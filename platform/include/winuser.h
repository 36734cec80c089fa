// Messages and the per-thread message queues.
//
// A thread gets its message queue when it first calls PeekMessageA, GetMessageA, WaitMessage or
// PostMessageA with no window. Until then PostThreadMessageA to it fails with
// ERROR_INVALID_THREAD_ID, as on Windows: a thread that is to receive a message first looks at its
// queue, and a poster retries until the post succeeds. The queue ends with its thread; messages
// still in it are dropped.
#pragma once

#include "windef.h"

#define WM_NULL 0x0000
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_USER 0x0400
#define WM_APP 0x8000

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

typedef struct tagMSG
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time; // GetTickCount when the message was posted
    POINT pt;   // cursor position in screen coordinates when the message was posted
} MSG, *PMSG, *LPMSG;

// The filters: hWnd null takes every message of the thread, (HWND)-1 only those posted without a
// window, a window its messages (and its children's); wMsgFilterMin and wMsgFilterMax both 0 take
// every message number, otherwise the numbers from min to max inclusive. Messages sent from other
// threads are handled inside these calls before they look at the posted ones.
BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Blocks until a message passes the filter: 0 for WM_QUIT, -1 on an invalid window or a null lpMsg,
// otherwise 1.
BOOL GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// Blocks until a message was posted since the thread last looked at its queue, or a message from
// another thread was handled.
BOOL WaitMessage();

// Quota of 10000 waiting messages per queue (ERROR_NOT_ENOUGH_QUOTA), as on Windows.
BOOL PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// With hWnd null, posts to the calling thread's own queue.
BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
