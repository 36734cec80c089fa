// The requests that the game's worker threads make of the main window: dialogs, file dialogs and
// sounds must run on the thread that owns the window, so the game thread sends a message and waits.
//
// A file-dialog request (stage file, replay load, replay save) is answered through two flags: the
// window's handler sets g_bDialogResult (1 when a file was chosen and processed) and then
// g_bDialogDone. The requester clears g_bDialogDone before sending and waits for it.
#pragma once

#include <windows.h>

#include <atomic>

// The requests of the worker threads (SendMessage to the main window).
inline constexpr UINT WM_GAME_NAME_ENTRY = WM_USER + 1;     // 1025
inline constexpr UINT WM_GAME_LOAD_STAGE = WM_USER + 2;     // 1026
inline constexpr UINT WM_GAME_LOAD_REPLAY = WM_USER + 3;    // 1027
inline constexpr UINT WM_GAME_SAVE_REPLAY = WM_USER + 4;    // 1028: wParam 0 the current, 1 the previous
inline constexpr UINT WM_GAME_SOUND = WM_USER + 5;          // 1029: wParam the sound table index
inline constexpr UINT WM_GAME_MUSIC = WM_USER + 6;          // 1030: wParam 0 to 4, lParam music for 4
inline constexpr UINT WM_GAME_RESET_DEVICE = WM_USER + 100; // 1124

extern std::atomic<int> g_bDialogDone;
extern std::atomic<int> g_bDialogResult;

// The requester's side of a file-dialog request: clears g_bDialogDone, sends the request to the main
// window and waits 1 ms at a time until the handler has set g_bDialogDone; then g_bDialogResult.
// 0 at once when there is no main window, and the wait ends when the window goes away, so that a
// request made while the program shuts down cannot hang the thread.
int RequestDialog(UINT uMsg, WPARAM wParam);

// The handler's side: the result, then the done flag.
void FinishDialogRequest(int bResult);
