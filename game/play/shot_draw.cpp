// The drawing of shots and swords: a shot's 16-dot cell of the shot sheet for its facing, a sword's
// frame of its sword type's bitmap for its facing, stretched when the object is scaled.
#include "game/files/globals.h"
#include "game/play/chara_graph.h"
#include "game/play/shot_obj.h"
#include "game/shell/ini_settings.h"
#include "project/database.h"

namespace
{
constexpr int kShotSheet = 20; // 21: mirrored in 16-dot cells, for a shot facing right
constexpr int kShotCell = 16;

int ShotScale(const cShotObj& shot)
{
    return shot.m_Shot.m_cEnlarge > 1 ? shot.m_Shot.m_cEnlarge : 1;
}

// Under DirectDraw with video stretching, stretched copies come from the plain surfaces.
bool ShotStretchFromDrawingSet()
{
    return lpDTCon == nullptr && g_IniSettings.m_nDD_VideoStretch != 0 && g_DDConfig.m_nBpp != 8;
}

void DrawShotCell(cShotObj& shot, DDSURFACEDATA* lpDst, int bFrozen, int k)
{
    const int f = bFrozen ? shot.m_Anime.Current() : shot.m_Anime.Step();
    const int g = shot.m_nGraphic;
    const int sx = (f + (g / 30) * 2) * kShotCell;
    const int sy = (g % 30) * kShotCell;
    const int nSheet = kShotSheet + (shot.m_bRight ? 1 : 0);
    const int x = shot.m_rcScreen.left, y = shot.m_rcScreen.top;
    if (k > 1)
    {
        const int nSlot = ShotStretchFromDrawingSet() ? nSheet : AltGraphicIndex(nSheet, 1);
        DDBltStretch(lpDst, x, y, shot.m_nGraphW, shot.m_nGraphH, &g_Surfaces[nSlot], sx, sy,
                     shot.m_nBaseGraphW, shot.m_nBaseGraphH, 1);
    }
    else
        DDBlt(lpDst, x, y, shot.m_nBaseGraphW, shot.m_nBaseGraphH, &g_Surfaces[AltGraphicIndex(nSheet, 0)],
              sx, sy, 1);
}

void DrawSwordFrame(cShotObj& shot, DDSURFACEDATA* lpDst, int k)
{
    const cVector<cEdSwordType>& types = g_Database.m_vSwordType;
    if (types.empty())
        return;
    const int nType = shot.m_Shot.m_cMoveType;
    const cVector<cEdSwordPos>& frames = types.At(nType).m_vPos;
    if (shot.m_nStep < 0 || shot.m_nStep >= frames.Count())
        return;
    const cEdSwordPos& q = frames.At(shot.m_nStep);
    // Four surfaces per sword type: left and right as drawn, then both again for stretched copies.
    const int nPlain = nType * 4 + (shot.m_bRight ? 1 : 0);
    const int x = shot.m_rcScreen.left, y = shot.m_rcScreen.top;
    if (k > 1)
    {
        const int nSlot = ShotStretchFromDrawingSet() ? nPlain : nPlain + 2;
        DDBltStretch(lpDst, x, y, shot.m_nGraphW, shot.m_nGraphH, &g_SwordSurfaces.At(nSlot), q.m_nSrcX,
                     q.m_nSrcY, q.m_nWidth, q.m_nHeight, 1);
    }
    else
        DDBlt(lpDst, x, y, q.m_nWidth, q.m_nHeight, &g_SwordSurfaces.At(nPlain), q.m_nSrcX, q.m_nSrcY, 1);
}
} // namespace

void cShotObj::Draw(DDSURFACEDATA* lpDst, int bFrozen)
{
    if (m_Shot.m_bTransparent)
        return;
    UpdateScreenRect();
    const int k = ShotScale(*this);
    if (m_bShot)
        DrawShotCell(*this, lpDst, bFrozen, k);
    else
        DrawSwordFrame(*this, lpDst, k);
}
