// Other programs' windows (remote_window.cpp). Internal to the platform layer.
#pragma once

#include <windows.h>

namespace plat
{

// The size of the one notice programs send each other with WM_COPYDATA (a 32-bit value); a notice
// of any other size is refused by the receiver.
constexpr DWORD kCopyDataBytes = 4;
// What a sender may hand over at most.
constexpr DWORD kMaxCopyDataBytes = 4096;

// A top-level window of this program by class (without regard to case) and title.
bool LocalFindWindow(LPCSTR lpClassName, LPCSTR lpWindowName, HWND* phWnd);
// Starts answering other programs; called when the first top-level window is made.
void StartWindowListener();

} // namespace plat
