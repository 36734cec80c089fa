#include "game/play/screen_effect_draw.h"

#include "game/draw/effects.h"
#include "game/draw/pixel_effects.h"
#include "game/files/globals.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"
#include "game/shell/ini_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr int kScreenW = 640;
constexpr int kScreenH = 480;
constexpr DWORD kBackColour = 16;
const double kSqrt2 = std::sqrt(2.0);

// Positions and sizes come from database records as large as an int32 holds: truncated, and held
// where a copy's coordinates cannot overflow (far past any screen).
constexpr int kFarDots = 1 << 16;
int Dots(double d)
{
    return std::clamp(TruncToInt(d), -kFarDots, kFarDots);
}

cScrEffectRun& Run(cGameScene& scene)
{
    return scene.m_ScreenEffect;
}

// Parameter i (1 to 5) of the running effect's record.
int Param(cGameScene& scene, int i)
{
    const cEdScrEffect* pRec = Run(scene).m_pRec;
    return pRec ? pRec->m_nParam[i - 1] : 0;
}

// The duration, and a divisor of the kinds that divide by it: a record from a damaged database
// may give 0 or less, which counts as 1 (as the preparation of the effect tables counts it).
int Duration(cGameScene& scene)
{
    return std::max(1, Param(scene, 1));
}

DDSURFACEDATA* Back()
{
    return &g_BackBufferSD;
}

DDSURFACEDATA* Work(int nSlot)
{
    return &g_Surfaces[nSlot];
}

// The frame as drawn so far into the work surface, and the screen cleared for the transform.
void TakeFrame(DDSURFACEDATA* lpWork)
{
    DDBlt(lpWork, 0, 0, kScreenW, kScreenH, Back(), 0, 0, 0);
}

void ClearScreen()
{
    DDFillRect(Back(), 0, 0, kScreenW, kScreenH, kBackColour);
}

// The transform draws the work surface back with the alpha stage off, so that the copied frame
// replaces what is under it.
struct cOpaqueDraw
{
    cOpaqueDraw() { DDSetDrawStateC(1); }
    ~cOpaqueDraw() { DDResetDrawStateC(); }
    cOpaqueDraw(const cOpaqueDraw&) = delete;
    cOpaqueDraw& operator=(const cOpaqueDraw&) = delete;
};

// The kinds that run from 0 to their duration in tenths, and the others over their range.
int StepFromZero(cGameScene& scene, int bFrozen)
{
    if (bFrozen)
        return 0;
    cScrEffectRun& e = Run(scene);
    return e.Step(0, Param(scene, 1), e.m_dSpeed);
}

int StepOverRange(cGameScene& scene, int bFrozen)
{
    if (bFrozen)
        return 0;
    cScrEffectRun& e = Run(scene);
    return e.Step(Param(scene, 2), Param(scene, 3), e.m_dSpeed);
}

// Player 1's centre on the screen; the screen's without a player.
void Centre(int* lpnX, int* lpnY)
{
    if (g_PlayerCharas.empty())
    {
        *lpnX = kScreenW / 2;
        *lpnY = kScreenH / 2;
        return;
    }
    const cPlayerChara& p = g_PlayerCharas.At(0);
    *lpnX = p.m_rcScreen.left + HalfOf(p.m_nGraphW);
    *lpnY = p.m_rcScreen.top + HalfOf(p.m_nGraphH);
}

int DrawNone(cGameScene&, int)
{
    if (lpDTCon && lpDTCon->m_bVirtualBack)
        DDSetVirtualBack(0);
    return 0;
}

int DrawMove(cGameScene& scene, int bFrozen)
{
    cScrEffectRun& e = Run(scene);
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK);
    TakeFrame(lpWork);
    ClearScreen();
    {
        cOpaqueDraw opaque;
        DDBlt(Back(), e.m_nWorkX, e.m_nWorkY, kScreenW, kScreenH, lpWork, 0, 0, 0);
    }
    if (bFrozen)
        return 0;
    const double d = Duration(scene);
    const double v = e.m_dValue;
    const int p2 = Param(scene, 2), p3 = Param(scene, 3), p4 = Param(scene, 4), p5 = Param(scene, 5);
    e.m_nWorkX = Dots(p2 + (static_cast<double>(p4) - p2) / d * v);
    e.m_nWorkY = Dots(p3 + (static_cast<double>(p5) - p3) / d * v);
    return StepFromZero(scene, bFrozen);
}

// The shakes swing the picture by u between -p2 and p2, p3 times over the duration.
void StepShake(cGameScene& scene)
{
    cScrEffectRun& e = Run(scene);
    const double dWidth = Param(scene, 2);
    const double s = (static_cast<double>(Param(scene, 3)) * dWidth * 4.0) / (Duration(scene) * 6.0);
    if (e.m_nWorkX == 0)
    {
        e.m_dValue2 += s;
        if (e.m_dValue2 >= dWidth)
        {
            e.m_dValue2 = dWidth;
            e.m_nWorkX = 1;
        }
    }
    else
    {
        e.m_dValue2 -= s;
        if (e.m_dValue2 <= -dWidth)
        {
            e.m_dValue2 = -dWidth;
            e.m_nWorkX = 0;
        }
    }
}

int DrawShakeX(cGameScene& scene, int bFrozen)
{
    cScrEffectRun& e = Run(scene);
    const double u = e.m_dValue2;
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK);
    TakeFrame(lpWork);
    // Only the strip the shifted picture leaves open.
    if (u > 0)
        DDFillRect(Back(), 0, 0, Dots(u + 1), kScreenH, kBackColour);
    else if (u < 0)
        DDFillRect(Back(), Dots(u + kScreenW), 0, Dots(1 - u), kScreenH, kBackColour);
    {
        cOpaqueDraw opaque;
        DDBlt(Back(), Dots(u), 0, kScreenW, kScreenH, lpWork, 0, 0, 0);
    }
    if (bFrozen)
        return 0;
    StepShake(scene);
    return StepFromZero(scene, bFrozen);
}

int DrawShakeY(cGameScene& scene, int bFrozen)
{
    cScrEffectRun& e = Run(scene);
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK);
    TakeFrame(lpWork);
    ClearScreen();
    {
        cOpaqueDraw opaque;
        DDBlt(Back(), 0, Dots(e.m_dValue2), kScreenW, kScreenH, lpWork, 0, 0, 0);
    }
    if (bFrozen)
        return 0;
    StepShake(scene);
    return StepFromZero(scene, bFrozen);
}

int DrawStrips(cGameScene& scene, int bFrozen, int bColumns)
{
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK);
    TakeFrame(lpWork);
    ClearScreen();
    // "分割数" from a damaged database: 0 or less counts as one strip.
    const int nCount = std::max(1, Param(scene, 4));
    const int nLength = bColumns ? kScreenW : kScreenH;
    const int nThickness = (nLength + nCount - 1) / nCount;
    {
        cOpaqueDraw opaque;
        DDBltStrips(Back(), 0, 0, kScreenW, kScreenH, nThickness, Dots(Run(scene).m_dValue), lpWork, 0, 0, 0,
                    bColumns);
    }
    return StepOverRange(scene, bFrozen);
}

int DrawStripsH(cGameScene& scene, int bFrozen)
{
    return DrawStrips(scene, bFrozen, 0);
}

int DrawStripsV(cGameScene& scene, int bFrozen)
{
    return DrawStrips(scene, bFrozen, 1);
}

int DrawWave(cGameScene& scene, int bFrozen, int bColumns)
{
    cScrEffectRun& e = Run(scene);
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK);
    TakeFrame(lpWork);
    ClearScreen();
    {
        cOpaqueDraw opaque;
        DDBltWaveLines(Back(), 0, 0, kScreenW, kScreenH, Param(scene, 4),
                       std::clamp(e.m_dValue, -1.0 * kFarDots, 1.0 * kFarDots), e.m_nWorkX,
                       std::clamp(Param(scene, 5), -kFarDots, kFarDots), lpWork, 0, 0, 0, bColumns);
    }
    if (bFrozen)
        return 0;
    e.m_nWorkX = e.m_nWorkX + 1 >= 360 ? 0 : e.m_nWorkX + 1;
    return StepOverRange(scene, bFrozen);
}

int DrawWaveH(cGameScene& scene, int bFrozen)
{
    return DrawWave(scene, bFrozen, 0);
}

int DrawWaveV(cGameScene& scene, int bFrozen)
{
    return DrawWave(scene, bFrozen, 1);
}

int DrawBlink(cGameScene& scene, int bFrozen)
{
    cScrEffectRun& e = Run(scene);
    // The background over everything hides the stage in the toggle's first half.
    if (e.m_nWorkY == 0)
    {
        scene.DrawLayers(Back(), 0);
        scene.DrawLayers(Back(), 1);
    }
    if (e.m_nWorkX >= Param(scene, 2))
    {
        e.m_nWorkX = 0;
        e.m_nWorkY = e.m_nWorkY ? 0 : 1;
    }
    if (bFrozen)
        return 0;
    ++e.m_nWorkX;
    return StepFromZero(scene, bFrozen);
}

int DrawRotate(cGameScene& scene, int bFrozen)
{
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK_PIXELS);
    TakeFrame(lpWork);
    ClearScreen();
    {
        cOpaqueDraw opaque;
        DDBltRotate(Back(), kScreenW / 2, kScreenH / 2, kScreenW, kScreenH, kScreenW / 2, kScreenH / 2,
                    TruncToInt(Run(scene).m_dValue), lpWork, 0, 0, 0);
    }
    return StepOverRange(scene, bFrozen);
}

int DrawCircle(cGameScene& scene, int bFrozen)
{
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK);
    TakeFrame(lpWork);
    ClearScreen();
    int cx, cy;
    Centre(&cx, &cy);
    // Far enough on each axis that the circle reaches the screen's farthest edge.
    const int nHalfW = cx >= kScreenW / 2 ? cx : kScreenW - cx;
    const int nHalfH = cy >= kScreenH / 2 ? cy : kScreenH - cy;
    {
        cOpaqueDraw opaque;
        DDBltCircle(Back(), cx, cy, nHalfW, nHalfH, Dots(Run(scene).m_dValue),
                    std::clamp(Param(scene, 4), -kFarDots, kFarDots), lpWork, cx, cy, 0);
    }
    return StepOverRange(scene, bFrozen);
}

int DrawZoom(cGameScene& scene, int bFrozen)
{
    DDSURFACEDATA* lpWork = Work(ScreenStretchSlot());
    TakeFrame(lpWork);
    const double f = Run(scene).m_dValue / kScreenW;
    if (f >= 1.0)
    {
        // A part of the frame around player 1 fills the screen, kept inside the frame.
        int cx, cy;
        Centre(&cx, &cy);
        const double w = kScreenW / f, h = kScreenH / f;
        int x0 = Dots(cx - w / 2);
        if (x0 + Dots(w) > kScreenW - 1)
            x0 = Dots(kScreenW - w);
        if (x0 < 0)
            x0 = 0;
        int y0 = Dots(cy - h / 2);
        if (y0 + Dots(h) > kScreenH - 1)
            y0 = Dots(kScreenH - h);
        if (y0 < 0)
            y0 = 0;
        cOpaqueDraw opaque;
        DDBltStretch(Back(), 0, 0, kScreenW, kScreenH, lpWork, x0, y0, Dots(w), Dots(h), 0);
    }
    else
    {
        ClearScreen();
        const int w = Dots(kScreenW * f), h = Dots(kScreenH * f);
        // A size of nothing or less (a value at or below 0) leaves the screen cleared.
        if (w > 0 && h > 0)
        {
            cOpaqueDraw opaque;
            DDBltStretch(Back(), Dots((kScreenW - kScreenW * f) / 2), Dots((kScreenH - kScreenH * f) / 2), w,
                         h, lpWork, 0, 0, kScreenW, kScreenH, 0);
        }
    }
    return StepOverRange(scene, bFrozen);
}

int DrawLens(cGameScene& scene, int bFrozen)
{
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK_PIXELS);
    TakeFrame(lpWork);
    ClearScreen();
    int cx, cy;
    Centre(&cx, &cy);
    const int e = std::clamp(cx + std::clamp(Param(scene, 4), -kFarDots, kFarDots), -kFarDots, kFarDots);
    const int c = std::clamp(cy + std::clamp(Param(scene, 5), -kFarDots, kFarDots), -kFarDots, kFarDots);
    const int nReachX = e >= kScreenW / 2 ? e : kScreenW - e;
    const int nReachY = c >= kScreenH / 2 ? c : kScreenH - c;
    const double r = kSqrt2 * std::max(nReachX, nReachY);
    {
        cOpaqueDraw opaque;
        DDBltLens(Back(), e, c, Dots(r), Dots(Run(scene).m_dValue), lpWork, e, c, 0, 0);
    }
    return StepOverRange(scene, bFrozen);
}

int DrawMosaic(cGameScene& scene, int bFrozen)
{
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK_PIXELS);
    TakeFrame(lpWork);
    ClearScreen();
    const int n = Dots(Run(scene).m_dValue);
    {
        cOpaqueDraw opaque;
        // Blocks of one dot or less are the picture itself (the mosaic would draw nothing).
        if (n <= 1)
            DDBlt(Back(), 0, 0, kScreenW, kScreenH, lpWork, 0, 0, 0);
        else
            DDBltMosaic(Back(), 0, 0, kScreenW, kScreenH, n, lpWork, 0, 0, 0);
    }
    return StepOverRange(scene, bFrozen);
}
} // namespace

const ScrEffectDrawProc ScrEffectDrawTable[SCR_EFFECT_KINDS] = {
    DrawNone,  DrawMove,  DrawShakeX, DrawShakeY, DrawStripsH, DrawStripsV, DrawWaveH,
    DrawWaveV, DrawBlink, DrawRotate, DrawCircle, DrawZoom,    DrawLens,    DrawMosaic,
};

int ScreenStretchSlot()
{
    return lpDTCon == nullptr && g_IniSettings.m_nDD_VideoStretch != 0 ? SLOT_SCREEN_WORK
                                                                       : SLOT_SCREEN_WORK_PIXELS;
}

void cGameScene::DrawScreenEffect(int bFrozen)
{
    if (m_ScreenEffect.m_sNo == 0)
        return;
    const int nKind = m_ScreenEffect.m_pRec ? m_ScreenEffect.m_pRec->m_nKind : 0;
    int nEnded;
    if (nKind >= 0 && nKind < SCR_EFFECT_KINDS)
        nEnded = ScrEffectDrawTable[nKind](*this, bFrozen);
    else
        // No routine for it (a damaged database), and its run was prepared with nothing to
        // count: ended at its first step.
        nEnded = bFrozen ? 0 : 1;
    if (nEnded == 1)
    {
        m_ScreenEffect.m_sNo = 0;
        DDSetVirtualBack(0);
    }
}
