// The stage drawing's parts that walk the scene's lists and the block map: the block cells, the
// picture windows with their surfaces, and the window surfaces that the stage set-up resets.
#include "game/files/globals.h"
#include "game/play/block_map.h"
#include "game/play/chara_graph.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"

#include <iterator>

void cGameScene::ClearPictures()
{
    DDReleaseSurfaceList(g_PictureSurfaces);
    g_PictureSurfaces.clear();
    g_PictureDescs.clear();
    m_Pictures.clear();
}

void cGameScene::ClearMsgSurfaces()
{
    DDReleaseSurfaceList(g_MsgWinSurfaces);
    g_MsgWinSurfaces.clear();
    g_MsgWinDescs.clear();
}

void cGameScene::DrawPictures(DDSURFACEDATA* lpDst, int nSide, int bFrozen)
{
    // The three lists hold one entry per window in the same order. Should the surface lists ever
    // fall short, a window past their end draws without a surface and takes nothing with it.
    auto itSurface = g_PictureSurfaces.begin();
    auto itDesc = g_PictureDescs.begin();
    for (auto it = m_Pictures.begin(); it != m_Pictures.end();)
    {
        const bool bSurface = itSurface != g_PictureSurfaces.end();
        const bool bDesc = itDesc != g_PictureDescs.end();
        if (it->m_bInFront != nSide || it->Draw(lpDst, bSurface ? &*itSurface : nullptr, bFrozen) != 1)
        {
            ++it;
            if (bSurface)
                ++itSurface;
            if (bDesc)
                ++itDesc;
            continue;
        }
        it = m_Pictures.erase(it);
        if (bSurface)
        {
            DDReleaseSurface(&*itSurface);
            itSurface = g_PictureSurfaces.erase(itSurface);
        }
        if (bDesc)
            itDesc = g_PictureDescs.erase(itDesc);
    }
}

void cEdBlock::DrawCell(DDSURFACEDATA* lpDst, int x, int y) const
{
    cCharaGraph sel;
    cCharaGraph::Select(sel, 0, m_cGraphicKind, m_sGraphic, m_sFrame, nullptr, 0);
    if (sel.m_lpSurface)
        DDBlt(lpDst, x, y, 32, 32, sel.m_lpSurface, sel.m_nSrcX, sel.m_nSrcY, 1);
    // Mark mode 2 shows the mark in the editor only.
    if (m_cMarkMode == 1)
    {
        const int m = m_sMark;
        DDBlt(lpDst, x, y, 32, 32, &g_Surfaces[SLOT_MARK], m / 15 * 32, m % 15 * 32, 1);
    }
}

void cGameScene::DrawBlocks(DDSURFACEDATA* lpDst, int nLayer)
{
    const int sx = TruncToInt(m_ScrollX.m_dPos), sy = TruncToInt(m_ScrollY.m_dPos);
    const int nColumns = m_ScrollX.m_nMapCells, nRows = m_ScrollY.m_nMapCells;
    const int nShift = m_ScrollX.m_nPitchShift;
    DDSetBatchMode(1);
    DDRegisterBatchSource(&g_Surfaces[SLOT_MARK]);
    for (int r = 0; r < 16; ++r)
    {
        const int nRow = (sy >> 5) + r;
        if (nRow < 0 || nRow >= nRows)
            continue;
        for (int c = 0; c < 21; ++c)
        {
            const int nColumn = (sx >> 5) + c;
            if (nColumn < 0 || nColumn >= nColumns)
                continue;
            BlockCell& cell = g_BlockMap.At(nColumn + (nRow << nShift));
            const cEdBlock& block = cell.Entry();
            // A block without a graphic or a transparent one still collides; it is only not drawn.
            // The conditions are asked before the transparency: asking may latch them.
            if (block.m_sGraphic == 0 || block.m_bFront != nLayer || !CheckBlockConds(cell) ||
                block.m_bTransparent)
                continue;
            block.DrawCell(lpDst, 32 * c - (sx & 31), 32 * r - (sy & 31));
        }
    }
    DDFlushDrawList();
}
