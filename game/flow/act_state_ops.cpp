// The runtime item's operations: its set-up from an item entry, its placement on a cell, the feet
// kept in place as it grows, and its drawing.
#include "game/files/globals.h"
#include "game/flow/flow_setup.h"
#include "game/play/act_state.h"
#include "game/play/chara_graph.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"
#include "game/shell/ini_settings.h"

namespace
{

// The entry's size: 0, from an older file, counts as 1.
int ItemSize(const cEdItem& item)
{
    return item.m_cGiant <= 0 ? 1 : item.m_cGiant;
}

// Stretched copies come from the drawing set only under DirectDraw with the video stretch on and
// more than 256 colours, as for the characters.
bool StretchFromPlainSet()
{
    return lpDTCon == nullptr && g_IniSettings.m_nDD_VideoStretch != 0 && g_DDConfig.m_nBpp != 8;
}

} // namespace

void cActState::Assign(int nNumber, cEdItem& entry, int bActive)
{
    if (entry.m_cGiant == 0)
        entry.m_cGiant = 1;
    m_Item = entry;
    const cStage& stage = g_LoadedStage;
    const int nW = stage.m_nItemCharaBox[0];
    const int nH = stage.m_nItemCharaBox[1];
    InitObject(nNumber, 0, 0, 0, m_Item.m_sGraphic, nullptr, 0, 16 - HalfOf(nW), 16 - HalfOf(nH), nW, nH, 32,
               32, 0, 1, 0);
    m_bScrollSync = 0;
    m_bHeldRelease = bActive;
    if (bActive)
        m_bActive = 1;
    else
        SetScale(ItemSize(m_Item), 1);
    ExpandLoops(m_Item.m_vCmd, "アイテム");
}

void cActState::SetBlockPos(int nColumn, int nRow)
{
    const cGameScene& scene = GameScene();
    m_dX = (nColumn + scene.m_ScrollX.m_nMargin) * 32.0 + m_nBaseGraphOfsX + 0.5;
    m_dY = (nRow + scene.m_ScrollY.m_nMargin) * 32.0 + m_nBaseGraphOfsY;
    const int nSize = ItemSize(m_Item);
    if (nSize != 1)
    {
        m_dX -= (nSize - 1) * HalfOf(m_nBaseBoxW);
        ClampX(2);
        Reanchor(nSize, 1);
    }
    ClampX(2);
    ClampY(2);
}

void cActState::Reanchor(int nNew, int nOld)
{
    if (nNew != nOld)
        m_dY -= static_cast<double>(nNew - nOld) * (m_nBaseBoxH + m_nBaseGraphOfsY);
    ClampY(2);
}

void cActState::Draw(DDSURFACEDATA* lpDst, int bNoStep)
{
    if (m_Item.m_bTransparent)
        return;
    const int nFrame = bNoStep ? m_Anime.Current() : m_Anime.Step();
    UpdateScreenRect();
    cCharaGraph sel;
    cCharaGraph::Select(sel, 2, m_Item.m_cGraphicKind, m_nGraphic, m_Item.m_sFrame, nullptr, nFrame);
    const int nSize = ItemSize(m_Item);
    const int x = m_rcScreen.left;
    const int y = m_rcScreen.top;
    const bool bStretch = sel.m_bSpecial ? nSize != sel.m_nCellMul : nSize > 1;
    if (bStretch)
        DDBltStretch(lpDst, x, y, m_nGraphW, m_nGraphH, sel.m_lpStretchPair[0], sel.m_nSrcX, sel.m_nSrcY,
                     m_nBaseGraphW * sel.m_nCellMul, m_nBaseGraphH * sel.m_nCellMul, 1);
    else
        DDBlt(lpDst, x, y, m_nGraphW, m_nGraphH, sel.m_lpSurface, sel.m_nSrcX, sel.m_nSrcY, 1);
    if (m_Item.m_cMarkMode != 1)
        return;
    const int k = m_Item.m_sMark;
    const int mx = (k / 15) * 32;
    const int my = (k % 15) * 32;
    if (nSize > 1)
        DDBltStretch(lpDst, x, y, m_nGraphW, m_nGraphH,
                     &g_Surfaces[SLOT_MARK + (StretchFromPlainSet() ? 0 : 1)], mx, my, 32, 32, 1);
    else
        DDBlt(lpDst, x, y, 32, 32, &g_Surfaces[SLOT_MARK], mx, my, 1);
}
