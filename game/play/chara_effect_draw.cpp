/*
 * Draws a character's selected cell through the routine for its running effect, then steps that
 * effect. DrawCharaEffect takes the kind from the effect's record and calls the table entry of
 * that number; the routine draws if bDraw is set, advances unless bNoStep, and returns 1 at the
 * end, when the caller has to clear the effect number. Cells that differ in size from the
 * character are mostly stretched into a shared work surface first and transformed from there. That
 * surface holds one picture at a time, so each routine must copy it out before anything else draws
 * into it.
 */
#include "game/play/chara_effect_draw.h"

#include "game/draw/effects.h"
#include "game/draw/pixel_effects.h"
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/numeric.h"
#include "game/shell/palette_cycle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
const double kSqrt2 = std::sqrt(2.0);

// The sizes and distances an effect draws with come from database records as large as an int32
// holds: truncated, and held where a copy's coordinates cannot overflow (far past any screen).
constexpr int kFarDots = 1 << 16;
int Dots(double d)
{
    return std::clamp(TruncToInt(d), -kFarDots, kFarDots);
}

// The picture an effect transforms, at the character's screen size: the cell
// itself, or for a scaled character its stretched copy in the work surface.
struct cScreenSource
{
    // The picture's top left corner is at (m_nX, m_nY) in this surface: the cell's place in its
    // sheet, or (0, 0) for the stretched copy.
    DDSURFACEDATA* m_lpSrc;
    int m_nX;
    int m_nY;
    double m_dScale; // what the effect's sizes are multiplied by
};

cScreenSource ScreenSource(const cChara& chara, const cCharaGraph& sel, int bTint)
{
    // A special bitmap whose cells already match the scale is also read directly, and its effect
    // sizes stay unmultiplied.
    if (!IsDrawnScaled(chara, sel))
        return {sel.m_lpSurface, sel.m_nSrcX, sel.m_nSrcY, 1.0};
    DDSURFACEDATA* lpWork = CharaWorkSurface();
    DrawScaledToWork(lpWork, 0, 0, chara, sel, bTint);
    // The copy is at screen size, so distances must grow with it: at scale 3 an effect value of 10
    // moves things 30 dots.
    return {lpWork, 0, 0, static_cast<double>(CharaScale(chara))};
}

int Left(const cChara& c)
{
    return c.m_rcScreen.left;
}
int Top(const cChara& c)
{
    return c.m_rcScreen.top;
}
int CentreX(const cChara& c)
{
    return c.m_rcScreen.left + HalfOf(c.m_nGraphW);
}
int CentreY(const cChara& c)
{
    return c.m_rcScreen.top + HalfOf(c.m_nGraphH);
}

// The cell's own size: a special bitmap's cells are m times the base graphic.
int CellW(const cChara& c, const cCharaGraph& sel)
{
    return sel.m_nCellMul * c.m_nBaseGraphW;
}
int CellH(const cChara& c, const cCharaGraph& sel)
{
    return sel.m_nCellMul * c.m_nBaseGraphH;
}

const cEdCharaEffect* Record(const cChara& c)
{
    return c.m_Effect.m_pRec;
}
int EffectParam(const cChara& c, int i)
{
    const cEdCharaEffect* pRec = Record(c);
    // A missing record reads as 0 for each parameter. The index is not checked, so it must lie
    // within m_nParam.
    return pRec ? pRec->m_nParam[i] : 0;
}
double Value(const cChara& c)
{
    return c.m_Effect.m_dValue;
}

// The routines call this after drawing, so a frame shows the value from before its step. A held
// effect returns 0 and therefore cannot finish.
int Advance(cChara& chara, int bNoStep)
{
    return bNoStep ? 0 : chara.m_Effect.Step();
}

// For the rotate and flip copies, which are given no tint argument here. The tint is set as
// drawing state instead, so each call needs a ResetTint after the copy, or later drawing would
// keep the tint.
void SetTint(const cCharaGraph& sel)
{
    if (!sel.m_bTint)
        return;
    DDSetDrawStateA(static_cast<D3DCOLOR>(sel.m_anTint[0]));
    DDSetDrawStateB(sel.m_anTint[1]);
}

void ResetTint(const cCharaGraph& sel)
{
    if (!sel.m_bTint)
        return;
    DDResetDrawStateA();
    DDResetDrawStateB();
}

// Routine 0's picture, also shown by the blinking kind.
void DrawPlain(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel)
{
    const int x = Left(chara), y = Top(chara);
    const int w = chara.m_nGraphW, h = chara.m_nGraphH;
    const int* lpTint = sel.m_bTint ? sel.m_anTint : nullptr;
    if (IsDrawnScaled(chara, sel))
    {
        // A scaled cell is stretched from the first picture of the stretch pair, an unscaled one
        // is copied from m_lpSurface; where the one needed is null, nothing is drawn.
        DDSURFACEDATA* lpSrc = sel.m_lpStretchPair[0];
        if (!lpSrc)
            return;
        if (lpTint)
            DDBltState(lpDst, x, y, w, h, lpSrc, sel.m_nSrcX, sel.m_nSrcY, CellW(chara, sel),
                       CellH(chara, sel), 1, lpTint);
        else
            DDBltStretch(lpDst, x, y, w, h, lpSrc, sel.m_nSrcX, sel.m_nSrcY, CellW(chara, sel),
                         CellH(chara, sel), 1);
        return;
    }
    if (!sel.m_lpSurface)
        return;
    if (lpTint)
        DDBltParam(lpDst, x, y, w, h, sel.m_lpSurface, sel.m_nSrcX, sel.m_nSrcY, 1, lpTint);
    else
        DDBlt(lpDst, x, y, w, h, sel.m_lpSurface, sel.m_nSrcX, sel.m_nSrcY, 1);
}

// The blinking kinds: the frame counter in m_nWork1 flips the toggle in
// m_nWork2 whenever it reaches the interval, which a damaged record may give as
// 0 or less: then it flips every step.
void StepBlink(cChara& chara, int bNoStep)
{
    if (bNoStep)
        return;
    cCharaEffectRun& e = chara.m_Effect;
    // With an interval of 3 the counter goes 1, 2, then reaches 3, returns to 0 and flips the
    // toggle, so each state lasts three steps.
    if (++e.m_nWork1 >= EffectParam(chara, 1))
    {
        e.m_nWork1 = 0;
        e.m_nWork2 = e.m_nWork2 ? 0 : 1;
    }
}

int DrawNone(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int, int bDraw)
{
    if (bDraw)
        DrawPlain(chara, lpDst, sel);
    // No effect is running here, so there is nothing to finish, whether or not this is a step.
    return 0;
}

int DrawBurst(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    if (bDraw && sel.m_lpSurface)
    {
        const cScreenSource src = ScreenSource(chara, sel, 1);
        DDBltBurst(lpDst, Left(chara), Top(chara), chara.m_nGraphW, chara.m_nGraphH, src.m_lpSrc, src.m_nX,
                   src.m_nY, Dots(Value(chara) * src.m_dScale), 1);
    }
    return Advance(chara, bNoStep);
}

int DrawStrips(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw,
               int bColumns)
{
    if (bDraw && sel.m_lpSurface)
    {
        const cScreenSource src = ScreenSource(chara, sel, 1);
        // "分割数" from a damaged database: 0 or less counts as one strip.
        const int nCount = std::max(1, EffectParam(chara, 3));
        const int h = chara.m_nGraphH;
        // Rounded up so that nCount strips cover the full height: 32 dots in 5 strips gives (32 +
        // 4) / 5 = 7, four strips of 7 and a last one of 4. The sum is taken in 64 bits because a
        // damaged record may hold a count near the int limit.
        const int nThickness = h > 0 ? static_cast<int>((static_cast<int64_t>(h) + nCount - 1) / nCount) : 0;
        DDBltStrips(lpDst, Left(chara), Top(chara), chara.m_nGraphW, h, nThickness,
                    Dots(Value(chara) * src.m_dScale), src.m_lpSrc, src.m_nX, src.m_nY, 1, bColumns);
    }
    return Advance(chara, bNoStep);
}

int DrawStripsH(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    return DrawStrips(chara, lpDst, sel, bNoStep, bDraw, 0);
}

int DrawStripsV(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    return DrawStrips(chara, lpDst, sel, bNoStep, bDraw, 1);
}

int DrawWave(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw,
             int bColumns)
{
    if (bDraw && sel.m_lpSurface)
    {
        const cScreenSource src = ScreenSource(chara, sel, 1);
        const int nThickness = Dots(EffectParam(chara, 4) * src.m_dScale);
        // A thickness that truncates to 0 or is negative draws nothing, but the phase and the
        // effect below still advance.
        if (nThickness > 0)
            DDBltWaveLines(lpDst, Left(chara), Top(chara), chara.m_nGraphW, chara.m_nGraphH,
                           EffectParam(chara, 3),
                           std::clamp(Value(chara) * src.m_dScale, -1.0 * kFarDots, 1.0 * kFarDots),
                           chara.m_Effect.m_nWork1, nThickness, src.m_lpSrc, src.m_nX, src.m_nY, 1, bColumns);
    }
    if (!bNoStep)
    {
        cCharaEffectRun& e = chara.m_Effect;
        // The wave's phase runs from 0 to 359 and wraps, one per step, apart from the value that
        // Step advances. It is held with the rest of the effect when bNoStep is set.
        e.m_nWork1 = e.m_nWork1 + 1 >= 360 ? 0 : e.m_nWork1 + 1;
    }
    return Advance(chara, bNoStep);
}

int DrawWaveH(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    return DrawWave(chara, lpDst, sel, bNoStep, bDraw, 0);
}

int DrawWaveV(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    return DrawWave(chara, lpDst, sel, bNoStep, bDraw, 1);
}

int DrawBlink(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    // Drawn while the toggle is set, the opposite of DrawHalf. The toggle is stepped after
    // drawing, so a flip shows in the next frame.
    if (bDraw && chara.m_Effect.m_nWork2)
        DrawPlain(chara, lpDst, sel);
    // Outside the bDraw test, so a character that is not drawn keeps its blinking rhythm.
    StepBlink(chara, bNoStep);
    return Advance(chara, bNoStep);
}

int DrawRotateB(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    if (bDraw && sel.m_lpSurface)
    {
        // The tint goes on the turned copy, not on the work copy before it.
        const cScreenSource src = ScreenSource(chara, sel, 0);
        const int w = chara.m_nGraphW, h = chara.m_nGraphH;
        // The state must be set around this one copy only: set before ScreenSource, it would also
        // be in force while the work copy is made.
        SetTint(sel);
        DDBltRotate(lpDst, CentreX(chara), CentreY(chara), w, h, HalfOf(w), HalfOf(h),
                    TruncToInt(Value(chara)), src.m_lpSrc, src.m_nX, src.m_nY, 1);
        ResetTint(sel);
    }
    return Advance(chara, bNoStep);
}

int DrawRotateA(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    // DrawRotateB advances the effect itself, so its result is returned directly; going on to the
    // Advance below would step it twice.
    if (lpDTCon)
        return DrawRotateB(chara, lpDst, sel, bNoStep, bDraw);
    if (bDraw && sel.m_lpSurface)
    {
        const int nAngle = TruncToInt(Value(chara));
        if (IsDrawnScaled(chara, sel))
        {
            // Turned at the cell's own size into a square that holds every angle,
            // then stretched to the character's size.
            const int sw = CellW(chara, sel), sh = CellH(chara, sel);
            // The side is the cell's diagonal: a 32-dot cell gives 45, from 45.25 truncated.
            const int nSide = TruncToInt(sw * kSqrt2);
            DDSURFACEDATA* lpWork = CharaWorkSurface();
            // The turned cell leaves the corners of the square uncovered, and without the fill
            // they would keep an earlier picture.
            DDFillRect(lpWork, 0, 0, nSide, nSide, 0);
            DDBltRotate(lpWork, HalfOf(nSide), HalfOf(nSide), sw, sh, HalfOf(sw), HalfOf(sh), nAngle,
                        sel.m_lpSurface, sel.m_nSrcX, sel.m_nSrcY, 1);
            // The square grows in the same proportion as the cell: for a 32-dot cell shown at 64
            // dots, 45 becomes 90. Centring it on the character keeps the turning point in place.
            const int nOut = TruncToInt(kSqrt2 * chara.m_nGraphW);
            DDBltStretch(lpDst, CentreX(chara) - HalfOf(nOut), CentreY(chara) - HalfOf(nOut), nOut, nOut,
                         lpWork, 0, 0, nSide, nSide, 1);
        }
        else
        {
            const int w = chara.m_nGraphW, h = chara.m_nGraphH;
            DDBltRotate(lpDst, CentreX(chara), CentreY(chara), w, h, HalfOf(w), HalfOf(h), nAngle,
                        sel.m_lpSurface, sel.m_nSrcX, sel.m_nSrcY, 1);
        }
    }
    return Advance(chara, bNoStep);
}

int DrawRotateDepth(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    // The flip is given both pictures of the pair, front and back, so with either missing nothing
    // is drawn, though the effect still advances.
    if (bDraw && sel.m_lpStretchPair[0] && sel.m_lpStretchPair[1])
    {
        // A sheet's mirror is mirrored cell by cell in place: the back shows the
        // same cell.
        SetTint(sel);
        DDBltFlip(lpDst, Left(chara), Top(chara), chara.m_nGraphW, chara.m_nGraphH, sel.m_lpStretchPair[0],
                  sel.m_nSrcX, sel.m_nSrcY, sel.m_lpStretchPair[1], sel.m_nSrcX, sel.m_nSrcY,
                  CellW(chara, sel), CellH(chara, sel), 1, Dots(Value(chara)), 0);
        ResetTint(sel);
    }
    return Advance(chara, bNoStep);
}

int DrawCircle(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    if (bDraw && sel.m_lpSurface)
    {
        const cScreenSource src = ScreenSource(chara, sel, 1);
        // The circle copy is given centres, not corners, on both sides, so the source corner is
        // moved by the same half sizes that CentreX and CentreY add on the screen.
        const int hw = HalfOf(chara.m_nGraphW), hh = HalfOf(chara.m_nGraphH);
        DDBltCircle(lpDst, CentreX(chara), CentreY(chara), hw, hh, Dots(Value(chara) * src.m_dScale),
                    Dots(EffectParam(chara, 3) * src.m_dScale), src.m_lpSrc, src.m_nX + hw, src.m_nY + hh, 1);
    }
    return Advance(chara, bNoStep);
}

int DrawZoom(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    if (bDraw && sel.m_lpStretchPair[0])
    {
        const int w = chara.m_nGraphW, h = chara.m_nGraphH;
        DDSURFACEDATA* lpSrc = sel.m_lpStretchPair[0];
        int sx = sel.m_nSrcX, sy = sel.m_nSrcY;
        int g;
        if (IsDrawnScaled(chara, sel))
        {
            DDSURFACEDATA* lpWork = CharaWorkSurface();
            DrawScaledToWork(lpWork, 0, 0, chara, sel, 1);
            lpSrc = lpWork;
            // The work copy starts at the surface's corner, so the cell's position in its sheet no
            // longer applies.
            sx = sy = 0;
            g = HalfOf(Dots((Value(chara) - 32.0) * CharaScale(chara)));
        }
        else
            g = Dots(Value(chara) - 32.0);
        // A value of 32 is the unchanged size. For an unscaled 32-dot graphic, 48 gives g = 16:
        // the picture starts 8 dots further left and up and is 48 dots wide, so it grows about its
        // centre. Below 32, g is negative and it shrinks the same way.
        DDBltStretch(lpDst, Left(chara) - HalfOf(g), Top(chara) - HalfOf(g), w + g, h + g, lpSrc, sx, sy, w,
                     h, 1);
    }
    return Advance(chara, bNoStep);
}

int DrawLens(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    if (bDraw && sel.m_lpSurface)
    {
        const bool bScaled = IsDrawnScaled(chara, sel);
        const int s = bScaled ? CharaScale(chara) : 1;
        // Multiplied as doubles, because a record's int32 times the scale could overflow before
        // Dots limits it.
        const int ox = Dots(static_cast<double>(EffectParam(chara, 3)) * s),
                  oy = Dots(static_cast<double>(EffectParam(chara, 4)) * s);
        const int m = std::max(std::abs(ox), std::abs(oy));
        const int w = chara.m_nGraphW, h = chara.m_nGraphH;
        // The radius reaches from the moved lens centre to the graphic's far corner, less the
        // truncated fraction: for a 32-dot graphic and a larger offset of 8 it is 1.414 * (8 + 16)
        // = 33.9, so 33.
        const int r = TruncToInt(kSqrt2 * (m + HalfOf(w)));
        const int d = Dots(Value(chara) * s);
        // The graphic centred in a square cleared to colour 0, which the lens draws from. The lens
        // reads r around the centre moved by the offsets, so the square reaches 2r from its centre
        // (4r across); DirectDraw with a display other than 16 bits draws from a square of 2r.
        const bool bWideSquare = lpDTCon || g_DDConfig.m_nBpp == 16;
        // Half the square's side, and the graphic's centre within it: for r = 33 the wide square
        // is 132 dots across with its centre at 66, the other 66 across with its centre at 33.
        const int c = bWideSquare ? 2 * r : r;
        DDSURFACEDATA* lpSquare = &g_Surfaces[SLOT_CHARA_WORK_PIXELS];
        // DrawScaledToWork clears only the graphic's own rectangle, so the border that the lens
        // also reads has to be cleared here.
        DDFillRect(lpSquare, 0, 0, 2 * c, 2 * c, 0);
        DrawScaledToWork(lpSquare, c - HalfOf(w), c - HalfOf(h), chara, sel, 0);
        // The same offsets move the centre here and in the square (c + ox, c + oy), which keeps
        // the lens picture lined up with the character.
        const int cx = CentreX(chara) + ox, cy = CentreY(chara) + oy;
        if (bWideSquare)
        {
            // The lens into a second square, which goes to the screen with the tint.
            DDSURFACEDATA* lpOut = CharaWorkSurface();
            DDFillRect(lpOut, 0, 0, 2 * r, 2 * r, 0);
            DDBltLens(lpOut, r, r, r, d, lpSquare, c + ox, c + oy, 1,
                      lpDTCon && g_DDConfig.m_nBpp == 32 ? 1 : 0);
            if (sel.m_bTint)
                DDBltParam(lpDst, cx - r, cy - r, 2 * r, 2 * r, lpOut, 0, 0, 1, sel.m_anTint);
            else
                DDBlt(lpDst, cx - r, cy - r, 2 * r, 2 * r, lpOut, 0, 0, 1);
        }
        else
            DDBltLens(lpDst, cx, cy, r, d, lpSquare, c + ox, c + oy, 1, 0);
    }
    return Advance(chara, bNoStep);
}

int DrawColour(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    if (bDraw && sel.m_lpSurface)
    {
        const cScreenSource src = ScreenSource(chara, sel, 1);
        // The mask keeps the record's colour number within 0 to 255 for the table lookup: 257
        // becomes 1 and -1 becomes 255.
        DDBltPalTable(lpDst, Left(chara), Top(chara), chara.m_nGraphW, chara.m_nGraphH, src.m_lpSrc, src.m_nX,
                      src.m_nY, 1, g_PalBuf, g_BlendTable, EffectParam(chara, 3) & 0xFF,
                      TruncToInt(Value(chara)));
    }
    return Advance(chara, bNoStep);
}

int DrawHalf(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    // Drawn while the toggle is clear; in the other phase the character is not shown at all.
    if (bDraw && sel.m_lpSurface && !chara.m_Effect.m_nWork2)
    {
        const cScreenSource src = ScreenSource(chara, sel, 1);
        DDBltHalf(lpDst, Left(chara), Top(chara), chara.m_nGraphW, chara.m_nGraphH, src.m_lpSrc, src.m_nX,
                  src.m_nY, 1, g_BlendTable);
    }
    StepBlink(chara, bNoStep);
    return Advance(chara, bNoStep);
}

int DrawMosaic(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    if (bDraw && sel.m_lpSurface)
    {
        DDSURFACEDATA* lpWork = CharaWorkSurface();
        // Goes through the work surface even when unscaled, as DrawScaledToWork then hands over to
        // DrawToWork. The mosaic can so read from (0, 0) in both cases.
        DrawScaledToWork(lpWork, 0, 0, chara, sel, 1);
        DDBltMosaic(lpDst, Left(chara), Top(chara), chara.m_nGraphW, chara.m_nGraphH, Dots(Value(chara)),
                    lpWork, 0, 0, 1);
    }
    return Advance(chara, bNoStep);
}

int DrawBlur(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    if (bDraw && sel.m_lpSurface)
    {
        const cScreenSource src = ScreenSource(chara, sel, 1);
        // One value serves as both blur sizes, or as the amount of the colour change on an 8-bit
        // display.
        const int v = Dots(Value(chara));
        const int x = Left(chara), y = Top(chara), w = chara.m_nGraphW, h = chara.m_nGraphH;
        // An 8-bit display cannot blur: the colour change toward colour 31 stands
        // in.
        if (g_DDConfig.m_nBpp == 8)
            DDBltPalTable(lpDst, x, y, w, h, src.m_lpSrc, src.m_nX, src.m_nY, 1, g_PalBuf, g_BlendTable, 31,
                          v);
        else
            DDBlurMosaic(lpDst, x, y, w, h, v, v, src.m_lpSrc, src.m_nX, src.m_nY, 1);
    }
    return Advance(chara, bNoStep);
}
} // namespace

// Indexed by the record's kind, so the order is fixed: 7 is DrawRotateA, 8 DrawRotateB, 11
// DrawZoom. A new kind needs its routine at its own number and a larger CHARA_EFFECT_KINDS; an
// entry left out would be null and would still be called.
const CharaEffectDrawProc CharaEffectDrawTable[CHARA_EFFECT_KINDS] = {
    DrawNone,  DrawBurst,   DrawStripsH, DrawStripsV,     DrawWaveH,  DrawWaveV,
    DrawBlink, DrawRotateA, DrawRotateB, DrawRotateDepth, DrawCircle, DrawZoom,
    DrawLens,  DrawColour,  DrawHalf,    DrawMosaic,      DrawBlur,
};

int DrawCharaEffect(cChara& chara, DDSURFACEDATA* lpDst, const cCharaGraph& sel, int bNoStep, int bDraw)
{
    const cCharaEffectRun& e = chara.m_Effect;
    // An effect number of 0 or a missing record falls back to kind 0, the plain picture that does
    // not end.
    const int nKind = e.m_sNo != 0 && e.m_pRec != nullptr ? e.m_pRec->m_nKind : 0;
    if (nKind >= 0 && nKind < CHARA_EFFECT_KINDS)
        return CharaEffectDrawTable[nKind](chara, lpDst, sel, bNoStep, bDraw);
    // No routine for it, and its run was prepared with nothing to count: ended at
    // once.
    DrawNone(chara, lpDst, sel, bNoStep, bDraw);
    // DrawNone's own 0 is dropped: returned as it is, it would leave the effect running for good.
    // A held frame still returns 0.
    return bNoStep ? 0 : 1;
}

int CharaScale(const cChara& chara)
{
    // Zero and negative values count as 1, so sizes multiplied by the scale cannot vanish or turn
    // negative through it.
    return std::max<int>(1, chara.m_Entry.m_cGiant);
}

bool IsDrawnScaled(const cChara& chara, const cCharaGraph& sel)
{
    // A cell multiple of 2 on a character of scale 1 counts as well, and is then shrunk rather
    // than enlarged.
    return CharaScale(chara) != sel.m_nCellMul;
}

DDSURFACEDATA* CharaWorkSurface()
{
    // One surface shared by every caller: the next effect to use it overwrites the picture.
    return &g_Surfaces[SLOT_CHARA_WORK];
}

void DrawToWork(DDSURFACEDATA* lpWork, int x, int y, const cChara& chara, const cCharaGraph& sel, int bTint)
{
    // Returns before the fill, so without a picture the work surface keeps what it held.
    if (!sel.m_lpSurface)
        return;
    const int sw = CellW(chara, sel), sh = CellH(chara, sel);
    // The fill removes the last picture from exactly the area about to be drawn; the rest of the
    // surface is left alone, and a caller that reads beyond the cell must clear that itself.
    DDFillRect(lpWork, x, y, sw, sh, 0);
    if (bTint && sel.m_bTint)
        DDBltParam(lpWork, x, y, sw, sh, sel.m_lpSurface, sel.m_nSrcX, sel.m_nSrcY, 1, sel.m_anTint);
    else
        DDBlt(lpWork, x, y, sw, sh, sel.m_lpSurface, sel.m_nSrcX, sel.m_nSrcY, 1);
}

void DrawScaledToWork(DDSURFACEDATA* lpWork, int x, int y, const cChara& chara, const cCharaGraph& sel,
                      int bTint)
{
    if (!IsDrawnScaled(chara, sel))
    {
        // The cell is already at the character's size here, so a plain copy does and the stretch
        // pair is not needed.
        DrawToWork(lpWork, x, y, chara, sel, bTint);
        return;
    }
    DDSURFACEDATA* lpSrc = sel.m_lpStretchPair[0];
    if (!lpSrc)
        return;
    const int w = chara.m_nGraphW, h = chara.m_nGraphH;
    const int sw = CellW(chara, sel), sh = CellH(chara, sel);
    // Cleared at the character's size, the area the stretch fills, not at the size of the source
    // cell.
    DDFillRect(lpWork, x, y, w, h, 0);
    if (bTint && sel.m_bTint)
        DDBltState(lpWork, x, y, w, h, lpSrc, sel.m_nSrcX, sel.m_nSrcY, sw, sh, 1, sel.m_anTint);
    else
        DDBltStretch(lpWork, x, y, w, h, lpSrc, sel.m_nSrcX, sel.m_nSrcY, sw, sh, 1);
}
