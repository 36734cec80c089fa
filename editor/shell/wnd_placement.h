// A window's frame kept as a placement of the editor settings, for the windows that reopen where
// they were left.
#pragma once

#include "project/prj_option.h"

#include <windows.h>

// The window's screen position and, with bSize, its size; false, the placement untouched, when the
// window has no frame to read.
inline bool StoreWindowPlacement(HWND hWnd, cWndPos& pos, bool bSize = true)
{
    RECT rc{0, 0, 0, 0};
    if (!hWnd || !GetWindowRect(hWnd, &rc))
        return false;
    pos.m_nSaved = 1;
    pos.m_nX = rc.left;
    pos.m_nY = rc.top;
    if (bSize)
    {
        pos.m_nWidth = rc.right - rc.left;
        pos.m_nHeight = rc.bottom - rc.top;
    }
    return true;
}
