// The entry editors show the index of the edited palette entry in a label.
#pragma once

#include <windows.h>

// Sets the window's text to "No.%d" with the number.
void SetNoLabel(HWND hWnd, int nNumber);
