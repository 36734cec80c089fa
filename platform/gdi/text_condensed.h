// Text drawn with its characters closer together than the font spaces them. Internal to the platform
// layer.
#pragma once

#include <windows.h>

namespace plat
{

// DrawTextA, with the lines broken as in a box nDen / nNum times as wide and every character's pen
// position scaled by nNum / nDen (nNum <= nDen), the glyphs themselves unchanged; DT_CALCRECT gives
// the condensed extent.
int DrawTextCondensed(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format, int nNum, int nDen);

} // namespace plat
