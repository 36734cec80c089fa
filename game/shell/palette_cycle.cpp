/*
 * Loads the 8-bit palette for a colour choice and animates colours from frame to frame.
 * LoadHbtPalette arranges the groups in g_PalBuf and copies the result to g_WorkPal, the copy that
 * CycleDirectDraw later rotates and sends to the display. Under Direct3D, CyclePalette instead
 * moves nine pulse values with PingPong and rebuilds g_CycleTints from them. The call counter,
 * pulses and hue live in file-level variables, which ResetPaletteCycle puts back to their start.
 */
#include "game/shell/palette_cycle.h"

#include "common/logs.h"
#include "common/message_box.h"
#include "game/draw/draw.h"
#include "game/draw/effects.h"
#include "project/system_data.h"

#include <cstdio>
#include <cstring>

BYTE g_BlendTable[kBlendTableBytes];
cCycleTint g_CycleTints[kCycleTintCount + 1];

namespace
{

constexpr char kPaletteFile[] = "bmp\\plt\\Palette.bmp";

// The twelve colour groups of sixteen entries from entry 16 on.
constexpr int kGroupFirst = 16;
constexpr int kGroupSize = 16;
constexpr int kGroupCount = 12;
constexpr int kGroupEntries = kGroupSize * kGroupCount; // 192
// Colours 0 to 11 rotate the groups, 12 to 23 repeat one group in all twelve.
constexpr int kLastColor = 2 * kGroupCount - 1;

// The cycled entries: eight groups of four from 208.
constexpr int kCycleFirst = 208;
constexpr int kCycleGroupSize = 4;
constexpr int kCycleGroups = 8;
constexpr int kCycleCalls = 6;

int g_nCycleCalls = 0;
int g_anPulse[kCycleTintCount];
int g_anPulseDir[kCycleTintCount];
int g_nHue = 0;

// Colour 3 shifts by 48, so entry 16 takes the old entry 64, and the last groups wrap round to the
// first. Colour 14 repeats group 2, the old entries 48 to 63, in all twelve groups.
void ArrangeGroups(PALETTEENTRY* lpPal, int nColor)
{
    // The source is copied first, because the loop overwrites entries that later rounds still have
    // to read.
    PALETTEENTRY old[kGroupEntries];
    std::memcpy(old, lpPal + kGroupFirst, sizeof old);
    for (int i = 0; i < kGroupEntries; ++i)
    {
        const int nFrom = nColor < kGroupCount ? (i + kGroupSize * nColor) % kGroupEntries
                                               : kGroupSize * (nColor - kGroupCount) + i % kGroupSize;
        lpPal[kGroupFirst + i] = old[nFrom];
    }
}

D3DCOLOR Opaque(int r, int g, int b)
{
    return D3DCOLOR_ARGB(0xFF, r & 0xFF, g & 0xFF, b & 0xFF);
}

void CycleDirectDraw()
{
    if (!g_SystemData.m_nColorAnime || g_DDConfig.m_nBpp != 8)
        return;
    if (++g_nCycleCalls < kCycleCalls)
        return;
    g_nCycleCalls = 0;
    for (int g = 0; g < kCycleGroups; ++g)
    {
        // Each group turns by one place: a, b, c, d becomes b, c, d, a. The first entry is kept
        // aside because the move overwrites it.
        PALETTEENTRY* p = g_WorkPal + kCycleFirst + g * kCycleGroupSize;
        const PALETTEENTRY first = p[0];
        std::memmove(p, p + 1, (kCycleGroupSize - 1) * sizeof *p);
        p[kCycleGroupSize - 1] = first;
    }
    if (lpDDPalette)
        lpDDPalette->SetEntries(0, kCycleFirst, kCycleGroups * kCycleGroupSize, g_WorkPal + kCycleFirst);
}

void CycleDirect3D()
{
    int v[kCycleTintCount];
    std::memcpy(v, g_anPulse, sizeof v);
    const int nStep = g_SystemData.m_nInvincibleEffectSpeed;
    for (int i = 0; i < kCycleTintCount; ++i)
    {
        const int nTurned = PingPong(&g_anPulse[i], &g_anPulseDir[i], nStep, 0, 255);
        // The hue moves on when the last pulse has finished a fall, so the colour changes near the
        // dark end and not at full brightness.
        if (i == kCycleTintCount - 1 && nTurned)
            g_nHue = (g_nHue + 1) % 4;
    }
    // Each tint shows its value before the step.
    g_CycleTints[1] = {Opaque(v[0], v[0], v[0]), D3DTOP_ADD};
    g_CycleTints[2] = {Opaque(v[1], v[1], v[1]), D3DTOP_SUBTRACT};
    g_CycleTints[3] = {Opaque(v[2], 0, 0), D3DTOP_ADD};
    g_CycleTints[4] = {Opaque(0, v[3], 0), D3DTOP_ADD};
    g_CycleTints[5] = {Opaque(0, 0, v[4]), D3DTOP_ADD};
    g_CycleTints[6] = {Opaque(v[5], v[5], 0), D3DTOP_ADD};
    // The quarter share leans the tint towards another colour: a pulse of 200 gives red 200 and
    // blue 50.
    g_CycleTints[7] = {Opaque(v[6], 0, v[6] / 4), D3DTOP_ADD};
    g_CycleTints[8] = {Opaque(v[7] / 4, 0, v[7]), D3DTOP_ADD};
    static const int kHues[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}};
    const int* h = kHues[g_nHue];
    g_CycleTints[9] = {Opaque(h[0] * v[8], h[1] * v[8], h[2] * v[8]), D3DTOP_ADD};
}

} // namespace

int LoadHbtPalette(int nColor)
{
    // The palette and blend table matter only to an 8-bit DirectDraw display, so any other one
    // counts as a success with nothing loaded.
    if (lpDTCon || !lpDDCon || g_DDConfig.m_nBpp != 8)
        return 1;
    char szName[MAX_PATH];
    std::snprintf(szName, sizeof szName, "bmp\\hbt\\hbt%02d.dat", nColor);
    if (!DDLoadBlendTable(g_BlendTable, szName))
    {
        ErrorBox("%s の読み込みに失敗！", szName);
        return 0;
    }
    if (!DDLoadPaletteFromFile(g_PalBuf, kPaletteFile, 0))
    {
        WriteErrorLog("DDLoadPaletteFromFile失敗");
        return 0;
    }
    // A colour outside the choices (a damaged option file) keeps the groups as loaded, rather than
    // taking colours from outside the palette.
    if (nColor > 0 && nColor <= kLastColor)
        ArrangeGroups(g_PalBuf, nColor);
    std::memcpy(g_WorkPal, g_PalBuf, sizeof g_WorkPal);
    if (lpDDPalette)
        lpDDPalette->SetEntries(0, 0, 255, g_WorkPal);
    return 1;
}

void CyclePalette()
{
    if (lpDTCon)
        CycleDirect3D();
    else
        CycleDirectDraw();
}

void ResetPaletteCycle()
{
    g_nCycleCalls = 0;
    for (int i = 0; i < kCycleTintCount; ++i)
    {
        g_anPulse[i] = 0;
        g_anPulseDir[i] = PINGPONG_RISING;
    }
    g_nHue = 0;
    std::memset(g_CycleTints, 0, sizeof g_CycleTints);
}

// With step 100 between 0 and 255, a value runs 0, 100, 200, stays at 200 for the turning call,
// falls to 100, then stays there for the call that returns 1. The bounds themselves are not
// reached by a step, as touching one already turns the value.
int PingPong(int* lpnValue, int* lpnDirection, int nStep, int nLow, int nHigh)
{
    if (nStep < 0)
        nStep = 0;
    if (*lpnDirection == PINGPONG_RISING)
    {
        *lpnValue += nStep;
        if (*lpnValue >= nHigh)
        {
            *lpnValue -= nStep;
            *lpnDirection = PINGPONG_FALLING;
        }
        return 0;
    }
    *lpnValue -= nStep;
    if (*lpnValue <= nLow)
    {
        *lpnValue += nStep;
        *lpnDirection = PINGPONG_RISING;
        return 1;
    }
    return 0;
}
