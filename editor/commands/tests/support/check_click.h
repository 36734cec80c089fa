// A check box or push button clicked as its own click handler does it (BM_CLICK): two clicks of one
// button in a row never become a double-click, whatever the clock says.
#pragma once

#include <windows.h>

namespace cmdtest
{

inline void Tick(HWND hDlg, int nId)
{
    SendMessageA(GetDlgItem(hDlg, nId), BM_CLICK, 0, 0);
}

} // namespace cmdtest
