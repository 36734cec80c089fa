/*
 * Draws screen effects with the drawing layer's fills and copies: fades, frames, numbers from a
 * digit sheet, and pictures cut into strips, waves, quarters, a turning card or a circle. The copy
 * effects work out rectangles and send them through EffectCopy, which passes them to DDBlt or
 * DDBltStretch. The strips, waves, quarters and circle bracket their pieces with BeginBatch and
 * EndBatch, which act under Direct3D alone. The fades are driven by the caller: each call makes
 * one step, and an angle kept in a global carries the progress until a call returns 1.
 */
#include "game/draw/effects.h"

#include "game/draw/draw_internal.h"

#include <wincrt.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// The fades keep their place between calls here, with one angle for each direction and
// implementation. Fade-out runs from 90 down to 0 and fade-in from 0 up to 90; the sine of the
// angle is the share of the picture still visible. The initial values also mark a fade that has
// not begun, which the DirectDraw branches test by exact comparison, so the ends must be assigned
// as exact constants.
double g_dFadeOutAngleD3D = 90.0;
double g_dFadeOutAngleDD = 90.0;
double g_dFadeInAngleD3D = 0.0;
double g_dFadeInAngleDD = 0.0;

namespace
{

// Degrees to radians for the fades and the wave lines.
constexpr double kDegree = 0.017453292519943295;

// Null while nothing is recorded. The vector belongs to the caller of DDRecordEffectCopies and
// must outlive the recording, since EffectCopy appends to it.
std::vector<DDEFFECTCOPY>* g_lpRecord = nullptr;

// Every copy of the effects: recorded for the tests, then made.
void EffectCopy(DDSURFACEDATA* lpDst, int dx, int dy, int dw, int dh, DDSURFACEDATA* lpSrc, int sx, int sy,
                int sw, int sh, int bTransparent, bool bStretch)
{
    if (g_lpRecord)
        g_lpRecord->push_back(DDEFFECTCOPY{dx, dy, dw, dh, sx, sy, sw, sh, lpSrc});
    // DDBlt takes no source size, so sw and sh matter to the stretched copy alone.
    if (bStretch)
        DDBltStretch(lpDst, dx, dy, dw, dh, lpSrc, sx, sy, sw, sh, bTransparent);
    else
        DDBlt(lpDst, dx, dy, dw, dh, lpSrc, sx, sy, bTransparent);
}

void PlainCopy(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy,
               int bTransparent)
{
    EffectCopy(lpDst, dx, dy, w, h, lpSrc, sx, sy, w, h, bTransparent, false);
}

// Under Direct3D this selects sort mode 0 for the draw list, and EndBatch flushes it. In the
// effects that use the pair, the early returns come before BeginBatch, so a started batch is
// flushed on every path.
void BeginBatch()
{
    if (lpDTCon)
        DDSetBatchMode(0);
}

void EndBatch()
{
    if (lpDTCon)
        DDFlushDrawList();
}

// The black quad of the Direct3D fades over the picture; alpha 255 - s. 0 when the scene or the
// target cannot be set.
int DrawFadeQuad(double dAngle)
{
    // At 90 degrees s is 255 and the quad's alpha 0, so the picture is untouched; at 30 degrees s
    // is 127 and alpha 128; at 0 degrees alpha is 255, full black.
    const int s = static_cast<int>(std::sin(dAngle * kDegree) * 255.0);
    DDSURFACEDATA* lpPicture = &g_BackBufferSD;
    // The picture may live in the virtual back buffer, so the record is mapped before its size,
    // target and vertex buffer are used.
    DDMapVirtualBack(&lpPicture);
    DTDATA* dt = lpPicture->m_lpDT;
    if (!dt || !lpDevice)
        return 0;
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpPicture))
        return 0;
    const D3DCOLOR dwColor = static_cast<D3DCOLOR>(255 - s) << 24;
    // Direct3D 9 puts pixel centres on whole coordinates, so the quad is shifted by half a pixel
    // to cover the pixels exactly.
    const float l = -0.5f, t = -0.5f;
    const float r = lpPicture->m_nWidth - 0.5f, b = lpPicture->m_nHeight - 0.5f;
    const float tu =
        lpPicture->m_nTexWidth > 0 ? static_cast<float>(lpPicture->m_nWidth) / lpPicture->m_nTexWidth : 1.0f;
    const float tv = lpPicture->m_nTexHeight > 0
                         ? static_cast<float>(lpPicture->m_nHeight) / lpPicture->m_nTexHeight
                         : 1.0f;
    // The corners run left top, left bottom, right top, right bottom, the order a two-triangle
    // strip needs to fill the rectangle.
    const cQuadVertex quad[4] = {{l, t, 0, 1, dwColor, 0, 0},
                                 {l, b, 0, 1, dwColor, 0, tv},
                                 {r, t, 0, 1, dwColor, tu, 0},
                                 {r, b, 0, 1, dwColor, tu, tv}};
    void* p = nullptr;
    // If the buffer cannot be locked, nothing is drawn but the result is still 1, so the fade
    // moves on.
    if (dt->m_lpVertexBuffer && SUCCEEDED(dt->m_lpVertexBuffer->Lock(0, kQuadBytes, &p, 0)))
    {
        std::memcpy(p, quad, sizeof quad);
        dt->m_lpVertexBuffer->Unlock();
        // Colour and alpha both come from the vertex diffuse alone, so whatever texture is set has
        // no influence on the quad.
        lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
        lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        lpDevice->SetFVF(kQuadFVF);
        lpDevice->SetStreamSource(0, dt->m_lpVertexBuffer, 0, sizeof(cQuadVertex));
        lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }
    // The quad was drawn into the picture's own target, so the resting target is put back for the
    // drawing that follows.
    DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
    return 1;
}

// The DirectDraw picture step: the palette (8 bits) or the saved picture mixed toward the colour.
void FadeStepDD(double dAngle, PALETTEENTRY* lpPalette, int nFirst, int nLast, BYTE cbRed, BYTE cbGreen,
                BYTE cbBlue, const PALETTEENTRY* lpSource)
{
    // The weight runs from 0, the plain colour, to 256, the unchanged picture. It reaches 256 and
    // not 255 so that the shift by 8 in the mixing gives back the source value exactly.
    const int nWeight = static_cast<int>(std::sin(dAngle * kDegree) * 256.0);
    const int nBpp = g_DDConfig.m_nBpp;
    if (nBpp == 8)
    {
        DDFadePalette(lpPalette, nFirst, nLast, nWeight, cbRed, cbGreen, cbBlue, lpSource);
        // DDFadePalette clamped only its own copies of the range, so the same limits are applied
        // again before the entries are handed to the palette; an empty range is not sent.
        nFirst = std::max(nFirst, 0);
        nLast = std::min(nLast, 255);
        if (lpDDPalette && nFirst <= nLast)
            lpDDPalette->SetEntries(0, nFirst, nLast - nFirst + 1, &lpPalette[nFirst]);
    }
    else if (nBpp == 16 || nBpp == 24 || nBpp == 32)
        DDFade_UnPal(&g_BackBufferSD, nWeight, cbRed, cbGreen, cbBlue, &g_FadeWorkSD);
}

void SaveFadePicture()
{
    // At 8 bits the fade changes palette entries and leaves the pixels alone, so no copy is
    // needed. At greater depths each step mixes from this saved picture and not from the previous
    // step, which keeps rounding errors from piling up.
    if (g_DDConfig.m_nBpp > 8)
        DDBlt(&g_FadeWorkSD, 0, 0, g_FadeWorkSD.m_nWidth, g_FadeWorkSD.m_nHeight, &g_BackBufferSD, 0, 0, 0);
}

} // namespace

// Passing null ends the recording. New entries are added after those already in the vector, which
// is not cleared here.
void DDRecordEffectCopies(std::vector<DDEFFECTCOPY>* lpRecord)
{
    g_lpRecord = lpRecord;
}

// ---- Fades ---------------------------------------------------------------------------------------

BYTE DDFadeOut(PALETTEENTRY* lpPalette, int nFirst, int nLast, BYTE cbRed, BYTE cbGreen, BYTE cbBlue,
               double dStep, const PALETTEENTRY* lpSource, BYTE bRestart)
{
    // The reference makes the steps below update the global of the active implementation.
    double& dAngle = lpDTCon ? g_dFadeOutAngleD3D : g_dFadeOutAngleDD;
    if (lpDTCon)
    {
        // A nonzero bRestart jumps to the last angle: this call draws the finished black, sets the
        // angle back to 90 and returns 1.
        if (bRestart)
            dAngle = 0.0;
        // The angle has not moved yet, so a step that could not be drawn is tried again on the
        // next call. The Direct3D fade is always toward black; the colour and palette arguments
        // are not used.
        if (!DrawFadeQuad(dAngle))
            return 0;
    }
    else
    {
        // This must come before the restart test and the step: the first step overwrites the back
        // buffer, and the restart changes the angle that marks the beginning.
        if (dAngle == 90.0)
            SaveFadePicture();
        if (bRestart)
            dAngle = 0.0;
        FadeStepDD(dAngle, lpPalette, nFirst, nLast, cbRed, cbGreen, cbBlue, lpSource);
    }
    // The angle is tested after drawing, so the final state is shown before 1 is returned. With a
    // step of 30 the calls draw 90, 60, 30 and 0 degrees, and the fourth returns 1.
    if (dAngle > 0.0)
    {
        dAngle -= dStep;
        if (dAngle < 0.0)
            dAngle = 0.0;
        return 0;
    }
    // Set ready for the next fade-out, which then saves a new picture under DirectDraw.
    dAngle = 90.0;
    return 1;
}

// The mirror of DDFadeOut: the angle climbs from 0 to 90, and a nonzero bRestart shows the full
// picture at once and returns 1.
BYTE DDFadeIn(PALETTEENTRY* lpPalette, int nFirst, int nLast, BYTE cbRed, BYTE cbGreen, BYTE cbBlue,
              double dStep, const PALETTEENTRY* lpSource, BYTE bRestart)
{
    double& dAngle = lpDTCon ? g_dFadeInAngleD3D : g_dFadeInAngleDD;
    if (lpDTCon)
    {
        if (bRestart)
            dAngle = 90.0;
        if (!DrawFadeQuad(dAngle))
            return 0;
    }
    else
    {
        // The back buffer must already hold the picture to fade in, because it is saved here
        // before the first step covers it with the colour.
        if (dAngle == 0.0)
            SaveFadePicture();
        if (bRestart)
            dAngle = 90.0;
        FadeStepDD(dAngle, lpPalette, nFirst, nLast, cbRed, cbGreen, cbBlue, lpSource);
    }
    if (dAngle < 90.0)
    {
        dAngle += dStep;
        if (dAngle > 90.0)
            dAngle = 90.0;
        return 0;
    }
    dAngle = 0.0;
    return 1;
}

// Mixes from lpSource into lpPalette, so the two should be separate arrays when called step by
// step; with one array each step would mix colours that are already mixed.
void DDFadePalette(PALETTEENTRY* lpPalette, int nFirst, int nLast, int nWeight, BYTE cbRed, BYTE cbGreen,
                   BYTE cbBlue, const PALETTEENTRY* lpSource)
{
    if (!lpPalette || !lpSource)
        return;
    nFirst = std::max(nFirst, 0);
    nLast = std::min(nLast, 255);
    for (int i = nFirst; i <= nLast; ++i)
    {
        const PALETTEENTRY& s = lpSource[i];
        PALETTEENTRY& d = lpPalette[i];
        // With weight 64, colour 100 and source 200 this gives (100 * 192 + 64 * 200) >> 8 = 125.
        // For weights from 0 to 256 the result stays within a byte.
        d.peRed = static_cast<BYTE>((cbRed * (256 - nWeight) + nWeight * s.peRed) >> 8);
        d.peGreen = static_cast<BYTE>((cbGreen * (256 - nWeight) + nWeight * s.peGreen) >> 8);
        d.peBlue = static_cast<BYTE>((cbBlue * (256 - nWeight) + nWeight * s.peBlue) >> 8);
        d.peFlags = 1; // reserved for palette animation
    }
}

// ---- Frames, boxes, numbers ------------------------------------------------------------------------

void DDDrawFrame(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nThickness, DWORD dwPalNum)
{
    // The frame lies inside the given rectangle. The side bars run the full height, so the corners
    // are filled twice in the same colour.
    DDBeginFillBatch();
    DDFillRect(lpDst, x, y, nWidth, nThickness, dwPalNum);
    DDFillRect(lpDst, x, y + nHeight - nThickness, nWidth, nThickness, dwPalNum);
    DDFillRect(lpDst, x, y, nThickness, nHeight, dwPalNum);
    DDFillRect(lpDst, x + nWidth - nThickness, y, nThickness, nHeight, dwPalNum);
    DDEndFillBatch();
}

void DDBltFrame(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpBackground,
                int nThickness, DWORD dwPalNum)
{
    DDBlt(lpDst, x, y, nWidth, nHeight, lpBackground, 0, 0, 0);
    // The frame goes around the picture, not over it: a picture at x 10, 100 wide, with thickness
    // 2 gets a frame from x 8, 104 wide.
    DDDrawFrame(lpDst, x - nThickness, y - nThickness, nWidth + 2 * nThickness, nHeight + 2 * nThickness,
                nThickness, dwPalNum);
}

void DDDrawNumber(DDSURFACEDATA* lpDst, int x, int y, int nDigitWidth, int nDigitHeight,
                  DDSURFACEDATA* lpSheet, int nSheetX, int nSheetY, int bTransparent, int nValue,
                  int nMinDigits, int bCentre)
{
    // A negative value has no digit on the sheet.
    if (nValue < 0)
        return;
    char szDigits[16];
    const int n = std::snprintf(szDigits, sizeof szDigits, "%d", nValue);
    if (n < nMinDigits)
    {
        // Missing digits become space on the left, not zeros. With 8-pixel digits, a minimum of 5
        // and the value 42, the number moves right by 24 pixels, or 12 when centred. Longer
        // numbers are not cut and run on to the right.
        const int nShift = nDigitWidth * (nMinDigits - n);
        x += bCentre ? nShift / 2 : nShift;
    }
    for (int i = 0; i < n; ++i)
    {
        // The sheet holds the digits 0 to 9 side by side, so 4 is found four digit widths right of
        // nSheetX.
        PlainCopy(lpDst, x, y, nDigitWidth, nDigitHeight, lpSheet,
                  nSheetX + nDigitWidth * (szDigits[i] - '0'), nSheetY, bTransparent);
        x += nDigitWidth;
    }
}

// ---- Copy effects ----------------------------------------------------------------------------------

void DDBltStrips(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nStrip, int nOffset,
                 DDSURFACEDATA* lpSrc, int sx, int sy, int bTransparent, int bColumns)
{
    if (nStrip == 0)
    {
        PlainCopy(lpDst, x, y, nWidth, nHeight, lpSrc, sx, sy, bTransparent);
        return;
    }
    // Only whole strips are copied: an extent of 100 with strips of 30 gives 3 strips, and the
    // last 10 pixels are not drawn.
    const int n = (bColumns ? nWidth : nHeight) / nStrip;
    BeginBatch();
    for (int k = 0; k < n; ++k)
    {
        // Even strips move by nOffset and odd ones the opposite way, across the direction of the
        // cut; the source position stays unshifted.
        const int d = k % 2 == 0 ? nOffset : -nOffset;
        const int a = k * nStrip;
        if (bColumns)
            PlainCopy(lpDst, x + a, y + d, nStrip, nHeight, lpSrc, sx + a, sy, bTransparent);
        else
            PlainCopy(lpDst, x + d, y + a, nWidth, nStrip, lpSrc, sx, sy + a, bTransparent);
    }
    EndBatch();
}

void DDBltWaveLines(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nWaves,
                    double dAmplitude, double dPhase, int nLineSize, DDSURFACEDATA* lpSrc, int sx, int sy,
                    int bTransparent, int bColumns)
{
    if (nLineSize <= 0)
        return;
    const int nExtent = bColumns ? nWidth : nHeight;
    if (nExtent <= 0)
        return;
    // The angle grows band by band by the same step, summed, not multiplied out.
    const double dStep = 360.0 * nLineSize / nExtent;
    double dAngle = dPhase;
    BeginBatch();
    for (int a = 0; a < nExtent; a += nLineSize)
    {
        // The step is added before use, so the first band already stands one step past dPhase.
        // With an extent of 100, bands of 25, one wave, amplitude 10 and phase 0, the angles are
        // 90, 180, 270 and 360 and the offsets 10, 0, -10 and 0.
        dAngle += dStep;
        // The last band is shortened to what is left, so the whole extent is covered.
        const int n = std::min(nLineSize, nExtent - a);
        const int d = static_cast<int>(dAmplitude * std::sin(nWaves * kDegree * dAngle));
        if (bColumns)
            PlainCopy(lpDst, x + a, y + d, n, nHeight, lpSrc, sx + a, sy, bTransparent);
        else
            PlainCopy(lpDst, x + d, y + a, nWidth, n, lpSrc, sx, sy + a, bTransparent);
    }
    EndBatch();
}

void DDBltFlip(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpFront, int fsx,
               int fsy, DDSURFACEDATA* lpBack, int bsx, int bsy, int nSrcWidth, int nSrcHeight,
               int bTransparent, int nStep, int nDirection)
{
    if (nDirection != 0 && nDirection != 1)
        return;
    const int nExtent = nDirection == 0 ? nWidth : nHeight;
    // Half the extent is the number of steps from full size to edge-on. It is the divisor below,
    // so 0 has to be handled first.
    const int u = nExtent / 2;
    if (u == 0)
    {
        // Too narrow to turn: the front as it is.
        EffectCopy(lpDst, x, y, nWidth, nHeight, lpFront, fsx, fsy, nSrcWidth, nSrcHeight, bTransparent,
                   true);
        return;
    }
    // v is the amount taken off each side. It grows during one half-extent of steps and shrinks
    // during the next: for an extent of 100, step 49 gives 49, step 50 gives 49 and step 99 gives
    // 0.
    int v = nStep % u;
    if ((nStep / u) % 2 != 0)
        v = u - 1 - v;
    // The side changes when the card is thinnest. For an extent of 100, steps 0 to 49 show the
    // front, 50 to 149 the back and 150 to 199 the front again, so a full turn takes 200 steps.
    const bool bBack = ((nStep + u) / nExtent) % 2 != 0;
    DDSURFACEDATA* lpSrc = bBack ? lpBack : lpFront;
    const int ssx = bBack ? bsx : fsx, ssy = bBack ? bsy : fsy;
    if (nDirection == 0)
        EffectCopy(lpDst, x + v, y, nWidth - 2 * v, nHeight, lpSrc, ssx, ssy, nSrcWidth, nSrcHeight,
                   bTransparent, true);
    else
        EffectCopy(lpDst, x, y + v, nWidth, nHeight - 2 * v, lpSrc, ssx, ssy, nSrcWidth, nSrcHeight,
                   bTransparent, true);
}

void DDBltBurst(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx,
                int sy, int nGap, int bTransparent)
{
    const int w = nWidth >> 1, h = nHeight >> 1;
    // An odd width (height) leaves its odd pixel to the right (bottom) quarters.
    const int rw = nWidth - w, bh = nHeight - h;
    BeginBatch();
    // Each quarter moves outward by nGap on both axes, so the opening between neighbours is twice
    // nGap; a gap of 0 gives the whole picture.
    PlainCopy(lpDst, x - nGap, y - nGap, w, h, lpSrc, sx, sy, bTransparent);
    PlainCopy(lpDst, x + w + nGap, y - nGap, rw, h, lpSrc, sx + w, sy, bTransparent);
    PlainCopy(lpDst, x - nGap, y + h + nGap, w, bh, lpSrc, sx, sy + h, bTransparent);
    PlainCopy(lpDst, x + w + nGap, y + h + nGap, rw, bh, lpSrc, sx + w, sy + h, bTransparent);
    EndBatch();
}

void DDBltCircle(DDSURFACEDATA* lpDst, int cx, int cy, int nHalfWidth, int nHalfHeight, int nRadius,
                 int nLineHeight, DDSURFACEDATA* lpSrc, int scx, int scy, int bTransparent)
{
    if (nRadius <= 0 || nLineHeight <= 0 || !lpSrc)
        return;
    // The mirrors are resolved first because the source's width limits the spans below.
    DDResolveMirror(&lpDst);
    DDResolveMirror(&lpSrc);
    const int nLeft = std::max(scx - nHalfWidth, 0);
    const int nRight = std::min(scx + nHalfWidth, lpSrc->m_nWidth);
    // Kept in 64 bits because the square of a radius above 46340 does not fit in an int.
    const int64_t r2 = static_cast<int64_t>(nRadius) * nRadius;
    const bool bStretch = lpDTCon != nullptr;
    // Copies one run of rows, with its half width taken at distance m from the centre. For radius
    // 10 and m 6 the root of 100 - 36 gives 8, so the span is 16 pixels wide.
    auto Span = [&](int nRow, int nRows, int64_t m)
    {
        const int64_t d = r2 - m * m;
        int hw = d > 0 ? static_cast<int>(std::sqrt(static_cast<double>(d))) : 0;
        if (hw >= nRadius)
            hw = nRadius - 1;
        const int s0 = std::max(scx - hw, nLeft);
        const int s1 = std::min(scx + hw, nRight);
        if (s1 <= s0)
            return;
        // When the left side is cut off, the destination moves right by the same amount, so the
        // remaining pixels keep their place in the circle.
        const int dx = cx - hw + (s0 - (scx - hw));
        EffectCopy(lpDst, dx, cy + nRow, s1 - s0, nRows, lpSrc, s0, scy + nRow, s1 - s0, nRows, bTransparent,
                   bStretch);
    };
    BeginBatch();
    if (nLineHeight == 1)
    {
        // Rows at or beyond +half height draw nothing, and none below -half height: start and stop
        // inside both, so a huge radius costs no more than the rows shown.
        const int nTop = std::min(nRadius - 1, nHalfHeight - 1);
        const int nBottom = std::max(-nRadius, -nHalfHeight);
        for (int i = nTop; i >= nBottom; --i)
            Span(i, 1, i);
    }
    else
    {
        // Bands from radius - line height down in steps of the line height; the first band that
        // reaches into -half height is the last, and the bands above +half height are skipped
        // (computed, not walked).
        int64_t i = static_cast<int64_t>(nRadius) - nLineHeight;
        // Whole steps are taken off, so the bands keep their positions. With radius 100, bands of
        // 10 and half height 35, i goes from 90 straight to 30.
        if (i >= nHalfHeight)
            i -= ((i - nHalfHeight) / nLineHeight + 1) * nLineHeight;
        for (; i >= -static_cast<int64_t>(nRadius) && i + nLineHeight > -static_cast<int64_t>(nHalfHeight);
             i -= nLineHeight)
        {
            const int64_t t = std::max<int64_t>(i, -nHalfHeight);
            const int64_t b = std::min<int64_t>(i + nLineHeight, nHalfHeight);
            // The band is cropped to the half height, but its width still comes from the middle of
            // the uncropped band, so cropping does not change the outline.
            if (b > t)
                Span(static_cast<int>(t), static_cast<int>(b - t), i + nLineHeight / 2);
        }
    }
    EndBatch();
}

bool DDLoadBlendTable(BYTE* lpTable, const char* lpFileName)
{
    // The Direct3D branch needs no table: it reports success and leaves lpTable untouched.
    if (lpDTCon)
        return true;
    FILE* fp = win_fopen(lpFileName, "rb");
    if (!fp)
        return false;
    std::vector<BYTE> buffer(65536);
    const size_t nRead = std::fread(buffer.data(), 1, buffer.size(), fp);
    std::fclose(fp);
    // lpTable must have room for 65536 bytes. The file is read into a buffer first, so a short
    // file fails without changing the table; bytes beyond that size are ignored.
    if (nRead != buffer.size())
        return false;
    std::memcpy(lpTable, buffer.data(), buffer.size());
    return true;
}
