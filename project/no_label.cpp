// Kept apart from the records, so that code which only reads and writes project files does not
// bring in the window layer.
#include "project/no_label.h"

#include <cstdio>

void SetNoLabel(HWND hWnd, int nNumber)
{
    char szText[32];
    std::snprintf(szText, sizeof(szText), "No.%d", nNumber);
    SetWindowTextA(hWnd, szText);
}
