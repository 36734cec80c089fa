// The project palette and the tables made from it.
//
// Roles of the entries: 0 transparent, in a colour no other entry has (at 16 and 32 bits the game keys
// on that colour); 15 the editor's mask colour; 16 the fill behind screens and the world map's
// default background; 16 to 207 twelve ramps of 16, dark to light, that the colour option rotates or
// copies; 208 to 239 eight groups of 4 that palette cycling turns; 240 the frame and 241 the text
// colour of the fonts; 255 white.
#pragma once

#include <windows.h>

#include <vector>

enum
{
    PAL_TRANSPARENT = 0,
    PAL_BLACK = 1,
    PAL_WHITE = 2,
    PAL_MASK = 15,
    PAL_SCREEN = 16,
    PAL_RAMPS = 16,
    PAL_CYCLE = 208,
    PAL_FRAME = 240,
    PAL_TEXT = 241,
    PAL_BUTTON_FACE = 242,
    PAL_BUTTON_SHADOW = 243,
    PAL_BUTTON_LIGHT = 244,
};

// The ramps, in palette order.
enum eRamp
{
    RAMP_GREY,
    RAMP_RED,
    RAMP_ORANGE,
    RAMP_YELLOW,
    RAMP_LIME,
    RAMP_GREEN,
    RAMP_TEAL,
    RAMP_CYAN,
    RAMP_SKY,
    RAMP_BLUE,
    RAMP_VIOLET,
    RAMP_BROWN,
    RAMP_COUNT
};

// Entry of a ramp's level (0 darkest to 15 lightest).
inline BYTE Ramp(int nRamp, int nLevel)
{
    return static_cast<BYTE>(PAL_RAMPS + 16 * nRamp + nLevel);
}
// Entry k (0 to 3) of cycling group g (0 to 7).
inline BYTE Cycle(int nGroup, int k)
{
    return static_cast<BYTE>(PAL_CYCLE + 4 * nGroup + k);
}

void BuildPalette(RGBQUAD* pPalette);
// The editor's second palette: the same roles, the ramps in softer colours.
void BuildSecondPalette(RGBQUAD* pPalette);

// The palette that the 8-bit colour option c (0 to 23) makes of the base palette: below 12 the ramps
// rotate by c ramps toward the lower entries, from 12 on every ramp takes the colours of ramp c - 12.
void ColourOptionPalette(const RGBQUAD* pBase, int nColour, RGBQUAD* pOut);

// The 8-bit blend table of a palette: entry a * 256 + b is the entry nearest (squared distance, the
// first of equals, never entry 0) to the channel-wise mean, truncated, of entries a and b.
std::vector<BYTE> BlendTable(const RGBQUAD* pPalette);
