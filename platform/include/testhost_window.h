// The null host's controls for tests: input as a user would give it, and the windows' pixels.
// Input goes to the window under the cursor (or with the capture) and to the focus window of the
// active window's thread, and becomes messages when that thread next retrieves messages.
#pragma once

#include "windef.h"

// Screen coordinates.
void PlatformTest_MouseMove(int x, int y);
// VK_LBUTTON, VK_RBUTTON or VK_MBUTTON at the cursor.
void PlatformTest_MouseButton(int vkButton, BOOL bDown);
// Moves to the client point of the window, then presses and releases the button there.
void PlatformTest_Click(HWND hWnd, int x, int y, int vkButton);
void PlatformTest_MouseWheel(int nDelta);
// A key with the character it types on the fixed layout (lpChar null), or the given character (code
// page 932, one character; "" for none).
void PlatformTest_Key(UINT vk, BOOL bDown, LPCSTR lpChar);
// Presses and releases a key.
void PlatformTest_TypeKey(UINT vk);
// The input method: composition text (code page 932) with its caret, then the result ("" cancels).
void PlatformTest_Composition(LPCSTR lpText, int nCursorBytes);
void PlatformTest_CompositionResult(LPCSTR lpText);
// The user closes a top-level window from its frame; the desktop takes the keyboard away from the
// program or gives it to one of its windows.
void PlatformTest_CloseFromFrame(HWND hTop);
void PlatformTest_Deactivate();
void PlatformTest_Activate(HWND hTop);
// Files dropped as a file manager drops them: the names are Linux paths in UTF-8 (relative ones
// are taken from the current folder), the point is in hWnd's client coordinates. The window there
// that accepts files gets WM_DROPFILES when its thread next retrieves messages.
void PlatformTest_DropFiles(HWND hWnd, const char* const* paths, int count, POINT pt);

// A pixel of a window's client area (0x00BBGGRR as COLORREF), or CLR_INVALID outside it.
COLORREF PlatformTest_GetPixel(HWND hWnd, int x, int y);
// The size of the pixels a top-level window keeps (0 x 0: none).
SIZE PlatformTest_StoreSize(HWND hTop);
// The buttons the host is asked to put in a top-level window's title bar (0 for a window whose frame
// the host does not draw).
#define PLATFORMTEST_TITLE_CLOSE 1u
#define PLATFORMTEST_TITLE_MINIMIZE 2u
#define PLATFORMTEST_TITLE_MAXIMIZE 4u
UINT PlatformTest_TitleButtons(HWND hTop);
// How many times a beep was asked for.
int PlatformTest_BeepCount();
// The cursor shape shown now: 0 none, else the IDC_ number.
int PlatformTest_CursorShape();
