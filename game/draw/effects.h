// Screen fades, framed boxes, numbers from a digit sheet and the copy effects of the play scene's
// character and screen effects. Each copy effect draws one frame's picture for its parameters.
#pragma once

#include "game/draw/draw.h"

#include <vector>

// The fade state between calls, in degrees: a fade abandoned half way goes on from its angle.
extern double g_dFadeOutAngleD3D; // 90 at start
extern double g_dFadeOutAngleDD;  // 90 at start
extern double g_dFadeInAngleD3D;  // 0 at start
extern double g_dFadeInAngleDD;   // 0 at start

// One step of the fade of the back buffer to (out) or from (in) the colour (black under Direct3D);
// 1 when the fade has ended. The step is the angle moved per call.
BYTE DDFadeOut(PALETTEENTRY* lpPalette, int nFirst, int nLast, BYTE cbRed, BYTE cbGreen, BYTE cbBlue,
               double dStep, const PALETTEENTRY* lpSource, BYTE bRestart);
BYTE DDFadeIn(PALETTEENTRY* lpPalette, int nFirst, int nLast, BYTE cbRed, BYTE cbGreen, BYTE cbBlue,
              double dStep, const PALETTEENTRY* lpSource, BYTE bRestart);
// The source entries first to last mixed toward the colour: weight 256 keeps them, 0 gives the colour.
void DDFadePalette(PALETTEENTRY* lpPalette, int nFirst, int nLast, int nWeight, BYTE cbRed, BYTE cbGreen,
                   BYTE cbBlue, const PALETTEENTRY* lpSource);

void DDDrawFrame(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nThickness, DWORD dwPalNum);
// The background's top-left part with a frame around it, outside the rectangle.
void DDBltFrame(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpBackground,
                int nThickness, DWORD dwPalNum);
void DDDrawNumber(DDSURFACEDATA* lpDst, int x, int y, int nDigitWidth, int nDigitHeight,
                  DDSURFACEDATA* lpSheet, int nSheetX, int nSheetY, int bTransparent, int nValue,
                  int nMinDigits, int bCentre);
void DDBltStrips(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nStrip, int nOffset,
                 DDSURFACEDATA* lpSrc, int sx, int sy, int bTransparent, int bColumns);
void DDBltWaveLines(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nWaves,
                    double dAmplitude, double dPhase, int nLineSize, DDSURFACEDATA* lpSrc, int sx, int sy,
                    int bTransparent, int bColumns);
void DDBltFlip(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpFront, int fsx,
               int fsy, DDSURFACEDATA* lpBack, int bsx, int bsy, int nSrcWidth, int nSrcHeight,
               int bTransparent, int nStep, int nDirection);
void DDBltBurst(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc, int sx,
                int sy, int nGap, int bTransparent);
void DDBltCircle(DDSURFACEDATA* lpDst, int cx, int cy, int nHalfWidth, int nHalfHeight, int nRadius,
                 int nLineHeight, DDSURFACEDATA* lpSrc, int scx, int scy, int bTransparent);
// The 8-bit blend table (65,536 bytes) from its file; Direct3D needs none (true). False, table
// unchanged, when the file cannot be opened or is shorter.
bool DDLoadBlendTable(BYTE* lpTable, const char* lpFileName);

// The geometry of the copy effects, for the tests: the copies an effect makes, in order.
struct DDEFFECTCOPY
{
    int m_dx, m_dy, m_dw, m_dh;
    int m_sx, m_sy, m_sw, m_sh;
    DDSURFACEDATA* m_lpSrc;
};
void DDRecordEffectCopies(std::vector<DDEFFECTCOPY>* lpRecord);
