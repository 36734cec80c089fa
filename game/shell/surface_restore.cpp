/*
 * Brings lost DirectDraw surfaces back. RestoreSurfaces leaves at once unless the primary surface
 * is lost; then DDRestore runs, and the global record containers go through the RestoreSurface
 * overloads. The container forms hand each record to the single-record form, while the digit
 * surfaces take their picture from a font instead of a file. The first failure stops the walk, so
 * later records stay as they were.
 */
#include "game/shell/surface_restore.h"

#include "common/logs.h"
#include "game/draw/font.h"
#include "game/files/globals.h"

#include <cstring>

namespace
{

// A null record or a null pointer on the way to the surface counts as not lost, so callers may use
// those pointers once this returns true.
bool IsLost(const DDSURFACEDATA* lpSD)
{
    return lpSD && lpSD->m_lpDD && lpSD->m_lpDD->m_lpSurface &&
           lpSD->m_lpDD->m_lpSurface->IsLost() == DDERR_SURFACELOST;
}

bool HasFile(const DDSURFACEDATA* lpSD)
{
    return lpSD->m_szFileName[0] && std::strcmp(lpSD->m_szFileName, "E") != 0;
}

} // namespace

bool RestoreSurface(DDSURFACEDATA* lpSD)
{
    if (!IsLost(lpSD))
        return true;
    lpSD->m_lpDD->m_lpSurface->Restore();
    if (lpSD->m_bSystemMemory)
        return true;
    lpSD->m_bLost = 1;
    // A surface made blank has no file to read again: its owner draws it anew on seeing the flag.
    if (!HasFile(lpSD))
        return true;
    return DDReloadBitmap(lpSD, g_DDConfig.m_nBpp) != 0;
}

bool RestoreSurface(cVector<DDSURFACEDATA>& records)
{
    for (DDSURFACEDATA& sd : records)
        if (!RestoreSurface(&sd))
            return false;
    return true;
}

bool RestoreSurface(cList<DDSURFACEDATA>& records)
{
    for (DDSURFACEDATA& sd : records)
        if (!RestoreSurface(&sd))
            return false;
    return true;
}

// lpRecords[i] is drawn with lpFonts[i], so both arrays need nCount elements. m_bLost is not set
// here, as the digits are redrawn on the spot.
bool RestoreSurface(DDSURFACEDATA* lpRecords, cFont* lpFonts, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        DDSURFACEDATA* lpSD = &lpRecords[i];
        if (!IsLost(lpSD))
            continue;
        lpSD->m_lpDD->m_lpSurface->Restore();
        if (!lpSD->m_bSystemMemory)
            lpFonts[i].DrawDigits(lpSD);
    }
    return true;
}

int RestoreSurfaces()
{
    if (lpDTCon)
        return 1;
    if (!IsLost(&g_PrimarySD))
        return 1;
    DDRestore();
    if (!RestoreSurface(g_CharaBmpSurfaces) || !RestoreSurface(g_EffectSurfaces) ||
        !RestoreSurface(g_SwordSurfaces) || !RestoreSurface(g_PictureSurfaces) ||
        !RestoreSurface(g_SceneSurfaces) || !RestoreSurface(g_MsgWinSurfaces))
        return 0;
    if (!g_MsgWinSurfaces.empty())
        WriteErrorLogF("if ( !RestoreSurface(Off_Msg) ) Off_Msg[0].bLost = %d",
                       g_MsgWinSurfaces.front().m_bLost);
    if (!RestoreSurface(g_DigitSurfaces, g_Fonts, GAME_FONT_COUNT))
        return 0;
    return 1;
}
