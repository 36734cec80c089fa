// The palette services the scenes call every frame: the 8-bit palette and blend table of the
// player's colour choice, and colour cycling (palette rotation under DirectDraw at 8 bits, pulsing
// tints under Direct3D).
#pragma once

#include <d3d9.h>
#include <windows.h>

// The 8-bit palette's blend table: the palette index of the half-way mix of two palette colours,
// loaded with the palette of the colour choice.
inline constexpr int kBlendTableBytes = 65536;
extern BYTE g_BlendTable[kBlendTableBytes];

// Under DirectDraw at 8 bits per pixel: the blend table "bmp\hbt\hbt%02d.dat" of the colour, the
// palette "bmp\plt\Palette.bmp" with its twelve colour groups (entries 16 to 207) arranged for the
// colour, into the working palette and the display's palette. 0 after a failure (an error box for a
// missing blend table), else 1; 1 at once under any other display.
int LoadHbtPalette(int nColor);

// A tint of the play code: a colour and the Direct3D colour operation it is applied with.
struct cCycleTint
{
    D3DCOLOR m_dwColor;
    int m_nColorOp;
};
// Tints 1 to 9 (index 0 is no tint and stays zero), refilled by every Direct3D step of CyclePalette.
inline constexpr int kCycleTintCount = 9;
extern cCycleTint g_CycleTints[kCycleTintCount + 1];

// One step of colour cycling. DirectDraw: with the system data's colour switch on at 8 bits per
// pixel, every 6th call rotates each of the eight groups of four entries 208 to 239 by one. Direct3D:
// every call moves the nine pulse values by the system data's speed and rebuilds the tints.
void CyclePalette();
// The cycling state back to its start: the call counter at 0, the nine values at 0 and rising, the
// hue at 0, the tints cleared.
void ResetPaletteCycle();

inline constexpr int PINGPONG_RISING = 0;
inline constexpr int PINGPONG_FALLING = 1;

// Moves the value by the step in its direction, turning back at the bounds so that it never leaves
// them: a rising value that reaches high or more is taken back by the step and falls from then on
// (0); a falling value at low or less is taken back and rises from then on (1, a fall completed);
// otherwise 0. A negative step counts as 0.
int PingPong(int* lpnValue, int* lpnDirection, int nStep, int nLow, int nHigh);
