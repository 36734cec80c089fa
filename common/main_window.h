// The library-wide main window: the window each program registers after creating it (the editor's
// hidden application window, the game's window), and the way a fatal error asks the program to end.
//
// The program ends through its main window rather than at the point of the error, so that the
// message loop can shut everything down in order. How the window is closed is a setting that each
// program fills in at start-up: the editor destroys its window at once, the game posts WM_CLOSE (the
// default). Tests replace the closer to observe the request.
#pragma once

#include <windows.h>

void SetMainWindow(HWND hWnd);
HWND GetMainWindow();

typedef void (*MainWindowCloser)(HWND hWnd);

// Posts WM_CLOSE to the window; the default closer. Without a main window (null) it does nothing,
// and a window that no longer exists makes the post fail harmlessly.
void PostCloseToWindow(HWND hWnd);

// Installs the closer; null restores PostCloseToWindow. Returns the closer that was installed before,
// so that a caller (a test) can put it back.
MainWindowCloser SetMainWindowCloser(MainWindowCloser pfnCloser);

// Asks the program to end: calls the closer with the main window. Any thread may call it.
void RequestMainWindowClose();
