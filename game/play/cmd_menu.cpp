// The window of a menu of system-data entries (the pause menu), in the game's main font.
#include "project/system_data_items.h"

#include "game/draw/font.h"
#include "game/files/globals.h"

namespace
{
constexpr int kMenuCell = 16;
} // namespace

void cCmd::DrawMenu(DDSURFACEDATA* lpDst, int x, int y, const cVector<cCmd>& menu)
{
    const int nRows = CountEnabled(menu);
    const int nLongest = LongestText(menu);
    if (nLongest == 0)
        return;
    cFont& font = g_Fonts[0];
    font.DrawBox(lpDst, x, y, (nLongest + 1) * kMenuCell, nRows * kMenuCell);
    for (int j = 0; j < nRows; ++j)
        font.DrawText(lpDst, x + kMenuCell, y + j * kMenuCell, menu.At(GetCmdNum(j, menu)).m_strText.c_str());
}
