/*
 * Computes 256-entry colour tables from a few fixed colours, and the lookup tables that follow
 * from them. The base and the second palette come from one builder and differ only in how far the
 * ramp and cycling colours are pulled toward grey. A finished palette can then have its ramps
 * rearranged for a colour option, and the result feeds the blend table, which has to be computed
 * again for each arrangement because it stores entry numbers. Callers supply room for 256 entries.
 */
#include "palette.h"

#include <algorithm>
#include <cstring>

namespace
{
// Channels are expected to stay within 0 to 255, since Quad narrows them to bytes without
// clamping.
struct cRgb
{
    int m_nRed;
    int m_nGreen;
    int m_nBlue;
};

RGBQUAD Quad(const cRgb& c)
{
    return RGBQUAD{static_cast<BYTE>(c.m_nBlue), static_cast<BYTE>(c.m_nGreen), static_cast<BYTE>(c.m_nRed),
                   0};
}

// Goes nNum / nDen of the way from a to b; the division comes last and truncates toward zero, so 0
// gives a and nNum equal to nDen gives exactly b.
cRgb Mix(const cRgb& a, const cRgb& b, int nNum, int nDen)
{
    return {a.m_nRed + (b.m_nRed - a.m_nRed) * nNum / nDen,
            a.m_nGreen + (b.m_nGreen - a.m_nGreen) * nNum / nDen,
            a.m_nBlue + (b.m_nBlue - a.m_nBlue) * nNum / nDen};
}

// The full colour of each ramp; its levels run from near black through it to near white.
const cRgb g_Hue[RAMP_COUNT] = {
    {128, 128, 128}, {220, 32, 32},  {240, 128, 24}, {240, 216, 40}, {150, 220, 40}, {40, 176, 64},
    {32, 160, 144},  {48, 200, 224}, {80, 150, 240}, {48, 72, 216},  {150, 72, 208}, {150, 96, 56},
};

// The groups that palette cycling turns: water, fire, sparkles, grass, magic, lights, ice, shadow.
const cRgb g_Cycle[8][4] = {
    {{24, 72, 176}, {40, 104, 208}, {72, 144, 232}, {40, 104, 208}},
    {{200, 40, 16}, {240, 112, 24}, {255, 200, 64}, {240, 112, 24}},
    {{255, 255, 160}, {240, 208, 64}, {200, 150, 24}, {240, 208, 64}},
    {{40, 120, 40}, {64, 160, 48}, {104, 200, 72}, {64, 160, 48}},
    {{120, 40, 200}, {176, 80, 232}, {224, 150, 248}, {176, 80, 232}},
    {{255, 64, 64}, {64, 255, 64}, {64, 64, 255}, {255, 255, 64}},
    {{200, 232, 248}, {160, 208, 240}, {224, 248, 255}, {160, 208, 240}},
    {{16, 16, 32}, {40, 40, 64}, {72, 72, 104}, {40, 40, 64}},
};

void Build(RGBQUAD* pPalette, int nSoften)
{
    const cRgb black{0, 0, 0}, white{255, 255, 255}, grey{128, 128, 128};
    // Entry 0: a colour no drawing uses.
    pPalette[PAL_TRANSPARENT] = Quad({255, 0, 255});
    // The order is fixed by the enum: PAL_BLACK is entry 1 and PAL_WHITE entry 2.
    const cRgb basics[14] = {{0, 0, 0},     {255, 255, 255}, {255, 0, 0},     {0, 255, 0}, {0, 0, 255},
                             {255, 255, 0}, {0, 255, 255},   {128, 0, 0},     {0, 128, 0}, {0, 0, 128},
                             {128, 128, 0}, {0, 128, 128},   {192, 192, 192}, {64, 64, 64}};
    for (int i = 0; i < 14; ++i)
        pPalette[1 + i] = Quad(basics[i]);
    pPalette[PAL_MASK] = Quad(black);
    // Must run before PAL_SCREEN is set: that is also level 0 of the grey ramp, which would
    // otherwise stay at 16, 16, 16.
    for (int r = 0; r < RAMP_COUNT; ++r)
    {
        // With nSoften 1 the red hue 220, 32, 32 becomes 197, 56, 56.
        const cRgb hue = Mix(g_Hue[r], grey, nSoften, 4);
        for (int l = 0; l < 16; ++l)
        {
            // Level 7 is the full hue and level 15 stops at 8/10 of the way to white: unsoftened
            // red runs from 27, 4, 4 through 220, 32, 32 to 248, 210, 210.
            const cRgb c = l < 8 ? Mix(black, hue, l + 1, 8) : Mix(hue, white, l - 7, 10);
            pPalette[Ramp(r, l)] = Quad(c);
        }
    }
    // The screen fill: the darkest grey, black.
    pPalette[PAL_SCREEN] = Quad(black);
    for (int g = 0; g < 8; ++g)
        for (int k = 0; k < 4; ++k)
            pPalette[Cycle(g, k)] = Quad(Mix(g_Cycle[g][k], grey, nSoften, 4));
    pPalette[PAL_FRAME] = Quad({232, 232, 255});
    pPalette[PAL_TEXT] = Quad(white);
    pPalette[PAL_BUTTON_FACE] = Quad({192, 192, 192});
    pPalette[PAL_BUTTON_SHADOW] = Quad({128, 128, 128});
    pPalette[PAL_BUTTON_LIGHT] = Quad(white);
    // Ten greys from 23 to 231, between black and white.
    for (int i = 245; i < 255; ++i)
        pPalette[i] = Quad(Mix(black, white, i - 244, 11));
    pPalette[255] = Quad(white);
    // No other entry may take the transparent colour.
    for (int i = 1; i < 256; ++i)
        if (std::memcmp(&pPalette[i], &pPalette[0], 3) == 0)
            pPalette[i].rgbBlue = static_cast<BYTE>(pPalette[i].rgbBlue - 1);
}
} // namespace

void BuildPalette(RGBQUAD* pPalette)
{
    Build(pPalette, 0);
}

void BuildSecondPalette(RGBQUAD* pPalette)
{
    Build(pPalette, 1);
}

void ColourOptionPalette(const RGBQUAD* pBase, int nColour, RGBQUAD* pOut)
{
    // pOut must not overlap pBase, which is still read after entries of pOut change.
    std::copy(pBase, pBase + 256, pOut);
    if (nColour < 12)
        for (int i = 16; i < 208; ++i)
            pOut[i] = pBase[16 + (i - 16 + 16 * nColour) % 192];
    else
        for (int i = 16; i < 208; ++i)
            pOut[i] = pBase[16 * (nColour - 11) + (i - 16) % 16];
}

std::vector<BYTE> BlendTable(const RGBQUAD* pPalette)
{
    std::vector<BYTE> vTable(65536);
    for (int a = 0; a < 256; ++a)
        for (int b = a; b < 256; ++b)
        {
            const int r = (pPalette[a].rgbRed + pPalette[b].rgbRed) / 2;
            const int g = (pPalette[a].rgbGreen + pPalette[b].rgbGreen) / 2;
            const int bl = (pPalette[a].rgbBlue + pPalette[b].rgbBlue) / 2;
            int nBest = 1;
            int nBestDistance = 1 << 30;
            // Stopping at distance 0 is sound because a later entry could only tie. White with
            // itself (255, 255) thus yields entry 2.
            for (int i = 1; i < 256 && nBestDistance != 0; ++i)
            {
                const int dr = pPalette[i].rgbRed - r, dg = pPalette[i].rgbGreen - g,
                          db = pPalette[i].rgbBlue - bl;
                const int d = dr * dr + dg * dg + db * db;
                if (d < nBestDistance)
                {
                    nBestDistance = d;
                    nBest = i;
                }
            }
            vTable[static_cast<size_t>(a) * 256 + b] = static_cast<BYTE>(nBest);
            vTable[static_cast<size_t>(b) * 256 + a] = static_cast<BYTE>(nBest);
        }
    return vTable;
}
