// The stage's background layers with their own scrolling, player 1's sight mask, the status panel
// and the time-limit digits.
#include "common/ctrl_text.h"
#include "common/message_box.h"
#include "game/draw/effects.h"
#include "game/files/globals.h"
#include "game/files/menu_status.h"
#include "game/play/chara_graph.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"
#include "game/play/system_sound.h"
#include "game/shell/timing.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
// What the screen shows where nothing is drawn.
constexpr DWORD kBackColour = 16;
// A tiled layer never takes more copies than this per axis, whatever its picture's size.
constexpr int kMaxTiles = 1000;

constexpr int kStatusPanelSlot = 46;
constexpr int kSightMaskSlot = 65;
constexpr int kSightStencilSlot = 66;
constexpr int kTimeDigitSlot = 51;
constexpr int kWarnCountSound = 13;
constexpr int kPanelUnlimitedLives = 999999;

enum
{
    PANEL_WORLD_SCORE,
    PANEL_SCORE,
    PANEL_HP,
    PANEL_SP,
    PANEL_LIVES,
    PANEL_ITEMS,
};

DDSURFACEDATA* LayerPicture(int nLayer)
{
    return &g_Surfaces[GRAPHIC_SLOT_FIRST_BACK_LAYER + nLayer];
}

bool HasPixels(const DDSURFACEDATA& sd)
{
    return (sd.m_lpDD != nullptr || sd.m_lpDT != nullptr) && sd.m_nWidth > 0 && sd.m_nHeight > 0;
}

int LayerCount()
{
    return std::min(g_LoadedStage.m_vScrollLayer.Count(), GRAPHIC_BACK_LAYER_COUNT);
}

// The picture's offset of the screen's first dot on one axis, made non-negative.
int Wrap(int nOffset, int nSize)
{
    const int64_t r = static_cast<int64_t>(nOffset) % nSize;
    return static_cast<int>(r < 0 ? r + nSize : r);
}

// The picture repeated over the whole screen from the offset.
void TileLayer(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpPicture, int nOffsetX, int nOffsetY, int bTransparent)
{
    const int w = lpPicture->m_nWidth, h = lpPicture->m_nHeight;
    DDSetBatchMode(0);
    int sy = Wrap(nOffsetY, h);
    int nRowH = h - sy;
    for (int y = 0, nRows = 0; y < kScreenH && nRows < kMaxTiles; ++nRows)
    {
        int sx = Wrap(nOffsetX, w);
        int nColW = w - sx;
        for (int x = 0, nCols = 0; x < kScreenW && nCols < kMaxTiles; ++nCols)
        {
            DDBlt(lpDst, x, y, nColW, nRowH, lpPicture, sx, sy, bTransparent);
            x += nColW;
            sx = 0;
            nColW = w;
        }
        y += nRowH;
        sy = 0;
        nRowH = h;
    }
    DDFlushDrawList();
}

const cSysStatusItem* StatusItem(int nItem)
{
    const cVector<cSysStatusItem>& items = g_SystemData.m_vStatus;
    return nItem < items.Count() ? &items.At(nItem) : nullptr;
}

// The panel's width of a shown item: its symbol or label, then its gauge or digits.
int StatusItemWidth(int nItem, const cSysStatusItem& item)
{
    const int nHead = item.m_nSymbol ? 16 : CountChars(item.m_strText.c_str()) * 16;
    if (nItem == PANEL_HP || nItem == PANEL_SP)
        return nHead + 50;
    return nHead + item.m_nMaxDigits * 16;
}

cPlayerChara* Player1()
{
    return g_PlayerCharas.empty() ? nullptr : &g_PlayerCharas.At(0);
}

void DrawValueItem(DDSURFACEDATA* lpDst, int nItem, const cSysStatusItem& item, int x)
{
    DDSURFACEDATA* lpSheet = &g_Surfaces[SLOT_SYSTEM_SHEET];
    cFont& font = g_Fonts[1];
    const int v = nItem == PANEL_WORLD_SCORE ? g_Progress.m_nScore
                  : nItem == PANEL_SCORE     ? g_Progress.m_nStageScore
                                             : g_Progress.m_nLives;
    const bool bUnlimited = nItem == PANEL_LIVES && v == kPanelUnlimitedLives;
    if (item.m_nSymbol)
    {
        DDBlt(lpDst, x, 3, 16, 16, lpSheet, 16 * nItem, 32, 1);
        if (bUnlimited)
            font.DrawText(lpDst, x + 16, 3, "-");
        else
            font.DrawTextF(lpDst, x + 16, 3, "%d", v);
        return;
    }
    if (bUnlimited)
        font.DrawTextF(lpDst, x, 3, "%s-", item.m_strText.c_str());
    else
        font.DrawTextF(lpDst, x, 3, "%s%d", item.m_strText.c_str(), v);
}

void DrawGaugeItem(DDSURFACEDATA* lpDst, int nItem, const cSysStatusItem& item, int x)
{
    DDSURFACEDATA* lpSheet = &g_Surfaces[SLOT_SYSTEM_SHEET];
    const bool bHP = nItem == PANEL_HP;
    int e;
    if (item.m_nSymbol)
    {
        DDBlt(lpDst, x, 3, 16, 16, lpSheet, bHP ? 32 : 48, 32, 1);
        e = x + 16;
    }
    else
    {
        g_Fonts[1].DrawTextF(lpDst, x, 3, "%s", item.m_strText.c_str());
        e = x + CountChars(item.m_strText.c_str()) * 16;
    }
    const int sx = bHP ? 0 : 64;
    DDBlt(lpDst, e, 3, 50, 16, lpSheet, sx, 128, 1);
    const cPlayerChara* pPlayer = Player1();
    if (!pPlayer)
        return;
    const int nValue = bHP ? pPlayer->m_nHP : pPlayer->m_nSP;
    const int nMax = bHP ? pPlayer->m_Entry.m_nHp : pPlayer->m_Entry.m_nSp;
    // In 64 bits: a value far above its maximum (a status operation can set either) keeps its
    // sign, and the bar is held to its gauge.
    const int64_t nBar = nMax == 0 ? 0 : static_cast<int64_t>(nValue) * 50 / nMax;
    const int nLength = static_cast<int>(std::clamp<int64_t>(nBar, 0, 50));
    const int sy = IsStatusLow(nItem, nValue, nMax) ? 160 : 144;
    if (nLength > 0)
        DDBlt(lpDst, e, 3, nLength, 16, lpSheet, sx, sy, 1);
    if (item.m_nShowNumber)
        g_Fonts[0].DrawTextF(lpDst, e, 6, "%d", nValue);
}
} // namespace

void cGameScene::StepLayerScroll()
{
    const int nLayers = LayerCount();
    for (int i = 0; i < nLayers; ++i)
    {
        cScrollLayer& layer = g_LoadedStage.m_vScrollLayer.At(i);
        const DDSURFACEDATA* lpPicture = LayerPicture(i);
        const double w = lpPicture->m_nWidth, h = lpPicture->m_nHeight;
        // The two doubles after the auto flags: the layer's own offset while it scrolls by itself.
        double& dX = layer.m_dExtra[0];
        double& dY = layer.m_dExtra[1];
        if (layer.m_nAutoScrollX)
        {
            dX -= layer.m_dSpeedX;
            if (dX < 0.0)
                dX += w;
            else if (dX >= w)
                dX -= w;
        }
        if (layer.m_nAutoScrollY)
        {
            dY -= layer.m_dSpeedY;
            if (dY < 0.0)
                dY += h;
            else if (dY >= h)
                dY -= h;
        }
    }
}

void cGameScene::DrawLayers(DDSURFACEDATA* lpDst, int nSide)
{
    const int nLayers = LayerCount();
    if (nSide == 0)
    {
        bool bAnyShown = false;
        for (int i = 0; i < nLayers; ++i)
            bAnyShown = bAnyShown || g_LoadedStage.m_vScrollLayer.At(i).m_nShowAtStart != 0;
        if (!bAnyShown)
        {
            DDFillRect(lpDst, 0, 0, kScreenW, kScreenH, kBackColour);
            return;
        }
    }
    int nDrawn = 0;
    const int nMargin = m_ScrollX.m_nMargin * 32;
    const int nMarginY = m_ScrollY.m_nMargin * 32;
    for (int i = 0; i < nLayers; ++i)
    {
        const cScrollLayer& layer = g_LoadedStage.m_vScrollLayer.At(i);
        if (layer.m_nFront != nSide || !layer.m_nShowAtStart)
            continue;
        if (layer.m_nColorOnly)
        {
            DDFillRect(lpDst, 0, 0, kScreenW, kScreenH, static_cast<DWORD>(layer.m_nColor));
            ++nDrawn;
            continue;
        }
        DDSURFACEDATA* lpPicture = LayerPicture(i);
        if (!HasPixels(*lpPicture))
            continue;
        // Parallax rounds the horizontal scroll position and truncates the vertical one.
        const int x = layer.m_nAutoScrollX
                          ? TruncToInt(layer.m_dExtra[0] + m_ScrollX.m_dPos - nMargin)
                          : TruncToInt((TruncToInt(m_ScrollX.m_dPos + 0.5) - nMargin) * layer.m_dSpeedX);
        const int y = layer.m_nAutoScrollY
                          ? TruncToInt(layer.m_dExtra[1] + m_ScrollY.m_dPos - nMarginY)
                          : TruncToInt((TruncToInt(m_ScrollY.m_dPos) - nMarginY) * layer.m_dSpeedY);
        // The first layer behind covers the screen. Its picture is keyed like every layer's (the
        // hills of the default project are), so what it lets through is the empty stage's colour,
        // not last frame's pixels; copied opaque, it showed its key colour as a solid band.
        if (nSide == 0 && nDrawn == 0)
            DDFillRect(lpDst, 0, 0, kScreenW, kScreenH, kBackColour);
        TileLayer(lpDst, lpPicture, x, y, 1);
        ++nDrawn;
    }
    if (nSide == 0 && nDrawn == 0)
        DDFillRect(lpDst, 0, 0, kScreenW, kScreenH, kBackColour);
}

void cGameScene::BuildSightMask(DDSURFACEDATA* lpMask, DDSURFACEDATA* lpStencil)
{
    const cPlayerChara* pPlayer = Player1();
    // At most 40 half blocks by the records; held there so that a damaged value cannot ask for a
    // surface of any size.
    const int r = pPlayer ? std::clamp(pPlayer->m_nSightDots, 0, 40 * 16) : 0;
    const int nKind = pPlayer ? pPlayer->m_Entry.m_cSight : 0;
    DDReleaseSurface(lpMask);
    DDReleaseSurface(lpStencil);
    const int w = 1280 + 2 * r, h = 960 + 2 * r;
    if (!DDCreateSurface(lpMask, w, h, 1, 0))
    {
        OutOfMemory();
        return;
    }
    DDFillRect(lpMask, 0, 0, w, h, kBackColour);
    if (r == 0)
        return;
    if (nKind != 1 && nKind != 2)
    {
        DDFillRect(lpMask, HalfOf(w) - r, HalfOf(h) - r, 2 * r, 2 * r, 0);
        return;
    }
    if (!DDCreateSurface(lpStencil, 2 * r, 2 * r, 1, 0))
    {
        OutOfMemory();
        return;
    }
    if (g_SystemData.m_nBmpFormat != 0)
        DDFillRectColor(lpStencil, 0, 0, 2 * r, 2 * r, g_DDConfig.m_dwColorKey);
    else
        DDFillRect(lpStencil, 0, 0, 2 * r, 2 * r, 0);
    DDBltCircle(lpMask, HalfOf(w), HalfOf(h), r, r, r, 1, lpStencil, r, r, 0);
}

void cGameScene::RenewSightMask()
{
    const cPlayerChara* pPlayer = Player1();
    if (pPlayer && pPlayer->m_Entry.m_cSight != 0)
        BuildSightMask(&g_Surfaces[kSightMaskSlot], &g_Surfaces[kSightStencilSlot]);
}

void cGameScene::DrawStatus(DDSURFACEDATA* lpDst)
{
    if (!m_bShowStatus)
        return;
    int anWidth[PANEL_ITEMS] = {};
    int nSum = 0, nShown = 0;
    for (int i = 0; i < PANEL_ITEMS; ++i)
    {
        const cSysStatusItem* pItem = StatusItem(i);
        if (!pItem || !pItem->m_nShow)
            continue;
        anWidth[i] = StatusItemWidth(i, *pItem);
        nSum += anWidth[i];
        ++nShown;
    }
    if (nShown == 0)
        return;
    const int nGap = (638 - nSum) / (nShown + 1);
    DDBlt(lpDst, 0, 0, 640, 20, &g_Surfaces[kStatusPanelSlot], 0, 0, 1);
    int x = nGap;
    for (int i = 0; i < PANEL_ITEMS; ++i)
    {
        const cSysStatusItem* pItem = StatusItem(i);
        if (!pItem || !pItem->m_nShow)
            continue;
        if (i == PANEL_HP || i == PANEL_SP)
            DrawGaugeItem(lpDst, i, *pItem, x);
        else
            DrawValueItem(lpDst, i, *pItem, x);
        x += anWidth[i] + nGap;
    }
}

void cGameScene::DrawTimeLimit(DDSURFACEDATA* lpDst, int bWarnSound)
{
    if (m_bNoTimeLimit)
        return;
    DDDrawNumber(lpDst, 272, 24, 32, 32, &g_Surfaces[kTimeDigitSlot], 0, 160, 1, m_nTimeLeft, 3, 1);
    if (bWarnSound && m_nTimeLeft >= 1 && m_nTimeLeft <= g_LoadedStage.m_nWarningTime &&
        FrameSkipCounter(2, 0) == 1)
        PlaySystemSound(kWarnCountSound);
}
