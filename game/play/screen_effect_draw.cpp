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
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr DWORD kScreenBackColour = 16;
const double kScreenSqrt2 = std::sqrt(2.0);

// Positions and sizes come from database records as large as an int32 holds: truncated, and held
// where a copy's coordinates cannot overflow (far past any screen).
constexpr int kScreenFarDots = 1 << 16;
int ScreenDots(double d)
{
    return std::clamp(TruncToInt(d), -kScreenFarDots, kScreenFarDots);
}

cScrEffectRun& Run(cGameScene& scene)
{
    return scene.m_ScreenEffect;
}

// Parameter i (1 to 5) of the running effect's record.
int ScreenParam(cGameScene& scene, int i)
{
    const cEdScrEffect* pRec = Run(scene).m_pRec;
    return pRec ? pRec->m_nParam[i - 1] : 0;
}

// The duration, and a divisor of the kinds that divide by it: a record from a damaged database
// may give 0 or less, which counts as 1 (as the preparation of the effect tables counts it).
int Duration(cGameScene& scene)
{
    return std::max(1, ScreenParam(scene, 1));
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
    DDBlt(lpWork, 0, 0, kScreenWidth, kScreenHeight, Back(), 0, 0, 0);
}

void ClearScreen()
{
    DDFillRect(Back(), 0, 0, kScreenWidth, kScreenHeight, kScreenBackColour);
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
    return e.Step(0, ScreenParam(scene, 1), e.m_dSpeed);
}

int StepOverRange(cGameScene& scene, int bFrozen)
{
    if (bFrozen)
        return 0;
    cScrEffectRun& e = Run(scene);
    return e.Step(ScreenParam(scene, 2), ScreenParam(scene, 3), e.m_dSpeed);
}

// Player 1's centre on the screen; the screen's without a player.
void Centre(int* lpnX, int* lpnY)
{
    if (g_PlayerCharas.empty())
    {
        *lpnX = kScreenWidth / 2;
        *lpnY = kScreenHeight / 2;
        return;
    }
    const cPlayerChara& p = g_PlayerCharas.At(0);
    *lpnX = p.m_rcScreen.left + HalfOf(p.m_nGraphW);
    *lpnY = p.m_rcScreen.top + HalfOf(p.m_nGraphH);
}

int DrawScreenNone(cGameScene&, int)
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
        DDBlt(Back(), e.m_nWorkX, e.m_nWorkY, kScreenWidth, kScreenHeight, lpWork, 0, 0, 0);
    }
    if (bFrozen)
        return 0;
    const double d = Duration(scene);
    const double v = e.m_dValue;
    const int p2 = ScreenParam(scene, 2), p3 = ScreenParam(scene, 3), p4 = ScreenParam(scene, 4),
              p5 = ScreenParam(scene, 5);
    e.m_nWorkX = ScreenDots(p2 + (static_cast<double>(p4) - p2) / d * v);
    e.m_nWorkY = ScreenDots(p3 + (static_cast<double>(p5) - p3) / d * v);
    return StepFromZero(scene, bFrozen);
}

// The shakes swing the picture by u between -p2 and p2, p3 times over the duration.
void StepShake(cGameScene& scene)
{
    cScrEffectRun& e = Run(scene);
    const double dWidth = ScreenParam(scene, 2);
    const double s = (static_cast<double>(ScreenParam(scene, 3)) * dWidth * 4.0) / (Duration(scene) * 6.0);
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
        DDFillRect(Back(), 0, 0, ScreenDots(u + 1), kScreenHeight, kScreenBackColour);
    else if (u < 0)
        DDFillRect(Back(), ScreenDots(u + kScreenWidth), 0, ScreenDots(1 - u), kScreenHeight,
                   kScreenBackColour);
    {
        cOpaqueDraw opaque;
        DDBlt(Back(), ScreenDots(u), 0, kScreenWidth, kScreenHeight, lpWork, 0, 0, 0);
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
        DDBlt(Back(), 0, ScreenDots(e.m_dValue2), kScreenWidth, kScreenHeight, lpWork, 0, 0, 0);
    }
    if (bFrozen)
        return 0;
    StepShake(scene);
    return StepFromZero(scene, bFrozen);
}

int DrawScreenStrips(cGameScene& scene, int bFrozen, int bColumns)
{
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK);
    TakeFrame(lpWork);
    ClearScreen();
    // "分割数" from a damaged database: 0 or less counts as one strip.
    const int nCount = std::max(1, ScreenParam(scene, 4));
    const int nLength = bColumns ? kScreenWidth : kScreenHeight;
    const int nThickness = (nLength + nCount - 1) / nCount;
    {
        cOpaqueDraw opaque;
        DDBltStrips(Back(), 0, 0, kScreenWidth, kScreenHeight, nThickness, ScreenDots(Run(scene).m_dValue),
                    lpWork, 0, 0, 0, bColumns);
    }
    return StepOverRange(scene, bFrozen);
}

int DrawScreenStripsH(cGameScene& scene, int bFrozen)
{
    return DrawScreenStrips(scene, bFrozen, 0);
}

int DrawScreenStripsV(cGameScene& scene, int bFrozen)
{
    return DrawScreenStrips(scene, bFrozen, 1);
}

int DrawScreenWave(cGameScene& scene, int bFrozen, int bColumns)
{
    cScrEffectRun& e = Run(scene);
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK);
    TakeFrame(lpWork);
    ClearScreen();
    {
        cOpaqueDraw opaque;
        DDBltWaveLines(Back(), 0, 0, kScreenWidth, kScreenHeight, ScreenParam(scene, 4),
                       std::clamp(e.m_dValue, -1.0 * kScreenFarDots, 1.0 * kScreenFarDots), e.m_nWorkX,
                       std::clamp(ScreenParam(scene, 5), -kScreenFarDots, kScreenFarDots), lpWork, 0, 0, 0,
                       bColumns);
    }
    if (bFrozen)
        return 0;
    e.m_nWorkX = e.m_nWorkX + 1 >= 360 ? 0 : e.m_nWorkX + 1;
    return StepOverRange(scene, bFrozen);
}

int DrawScreenWaveH(cGameScene& scene, int bFrozen)
{
    return DrawScreenWave(scene, bFrozen, 0);
}

int DrawScreenWaveV(cGameScene& scene, int bFrozen)
{
    return DrawScreenWave(scene, bFrozen, 1);
}

int DrawScreenBlink(cGameScene& scene, int bFrozen)
{
    cScrEffectRun& e = Run(scene);
    // The background over everything hides the stage in the toggle's first half.
    if (e.m_nWorkY == 0)
    {
        scene.DrawLayers(Back(), 0);
        scene.DrawLayers(Back(), 1);
    }
    if (e.m_nWorkX >= ScreenParam(scene, 2))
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
        DDBltRotate(Back(), kScreenWidth / 2, kScreenHeight / 2, kScreenWidth, kScreenHeight,
                    kScreenWidth / 2, kScreenHeight / 2, TruncToInt(Run(scene).m_dValue), lpWork, 0, 0, 0);
    }
    return StepOverRange(scene, bFrozen);
}

int DrawScreenCircle(cGameScene& scene, int bFrozen)
{
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK);
    TakeFrame(lpWork);
    ClearScreen();
    int cx, cy;
    Centre(&cx, &cy);
    // Far enough on each axis that the circle reaches the screen's farthest edge.
    const int nHalfW = cx >= kScreenWidth / 2 ? cx : kScreenWidth - cx;
    const int nHalfH = cy >= kScreenHeight / 2 ? cy : kScreenHeight - cy;
    {
        cOpaqueDraw opaque;
        DDBltCircle(Back(), cx, cy, nHalfW, nHalfH, ScreenDots(Run(scene).m_dValue),
                    std::clamp(ScreenParam(scene, 4), -kScreenFarDots, kScreenFarDots), lpWork, cx, cy, 0);
    }
    return StepOverRange(scene, bFrozen);
}

int DrawScreenZoom(cGameScene& scene, int bFrozen)
{
    DDSURFACEDATA* lpWork = Work(ScreenStretchSlot());
    TakeFrame(lpWork);
    const double f = Run(scene).m_dValue / kScreenWidth;
    if (f >= 1.0)
    {
        // A part of the frame around player 1 fills the screen, kept inside the frame.
        int cx, cy;
        Centre(&cx, &cy);
        const double w = kScreenWidth / f, h = kScreenHeight / f;
        int x0 = ScreenDots(cx - w / 2);
        if (x0 + ScreenDots(w) > kScreenWidth - 1)
            x0 = ScreenDots(kScreenWidth - w);
        if (x0 < 0)
            x0 = 0;
        int y0 = ScreenDots(cy - h / 2);
        if (y0 + ScreenDots(h) > kScreenHeight - 1)
            y0 = ScreenDots(kScreenHeight - h);
        if (y0 < 0)
            y0 = 0;
        cOpaqueDraw opaque;
        DDBltStretch(Back(), 0, 0, kScreenWidth, kScreenHeight, lpWork, x0, y0, ScreenDots(w), ScreenDots(h),
                     0);
    }
    else
    {
        ClearScreen();
        const int w = ScreenDots(kScreenWidth * f), h = ScreenDots(kScreenHeight * f);
        // A size of nothing or less (a value at or below 0) leaves the screen cleared.
        if (w > 0 && h > 0)
        {
            cOpaqueDraw opaque;
            DDBltStretch(Back(), ScreenDots((kScreenWidth - kScreenWidth * f) / 2),
                         ScreenDots((kScreenHeight - kScreenHeight * f) / 2), w, h, lpWork, 0, 0,
                         kScreenWidth, kScreenHeight, 0);
        }
    }
    return StepOverRange(scene, bFrozen);
}

int DrawScreenLens(cGameScene& scene, int bFrozen)
{
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK_PIXELS);
    TakeFrame(lpWork);
    ClearScreen();
    int cx, cy;
    Centre(&cx, &cy);
    const int e = std::clamp(cx + std::clamp(ScreenParam(scene, 4), -kScreenFarDots, kScreenFarDots),
                             -kScreenFarDots, kScreenFarDots);
    const int c = std::clamp(cy + std::clamp(ScreenParam(scene, 5), -kScreenFarDots, kScreenFarDots),
                             -kScreenFarDots, kScreenFarDots);
    const int nReachX = e >= kScreenWidth / 2 ? e : kScreenWidth - e;
    const int nReachY = c >= kScreenHeight / 2 ? c : kScreenHeight - c;
    const double r = kScreenSqrt2 * std::max(nReachX, nReachY);
    {
        cOpaqueDraw opaque;
        DDBltLens(Back(), e, c, ScreenDots(r), ScreenDots(Run(scene).m_dValue), lpWork, e, c, 0, 0);
    }
    return StepOverRange(scene, bFrozen);
}

int DrawScreenMosaic(cGameScene& scene, int bFrozen)
{
    DDSURFACEDATA* lpWork = Work(SLOT_SCREEN_WORK_PIXELS);
    TakeFrame(lpWork);
    ClearScreen();
    const int n = ScreenDots(Run(scene).m_dValue);
    {
        cOpaqueDraw opaque;
        // Blocks of one dot or less are the picture itself (the mosaic would draw nothing).
        if (n <= 1)
            DDBlt(Back(), 0, 0, kScreenWidth, kScreenHeight, lpWork, 0, 0, 0);
        else
            DDBltMosaic(Back(), 0, 0, kScreenWidth, kScreenHeight, n, lpWork, 0, 0, 0);
    }
    return StepOverRange(scene, bFrozen);
}
} // namespace

const ScrEffectDrawProc ScrEffectDrawTable[SCR_EFFECT_KINDS] = {
    DrawScreenNone,    DrawMove,        DrawShakeX,      DrawShakeY,       DrawScreenStripsH,
    DrawScreenStripsV, DrawScreenWaveH, DrawScreenWaveV, DrawScreenBlink,  DrawRotate,
    DrawScreenCircle,  DrawScreenZoom,  DrawScreenLens,  DrawScreenMosaic,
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
