#include "game/play/screen_colour.h"

#include "game/draw/effects.h"
#include "game/draw/pixel_effects.h"
#include "game/files/globals.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"
#include "game/shell/palette_cycle.h"
#include "project/command.h"

namespace
{
// The work surface that carries the colour when the scene draws through the virtual back buffer.
constexpr int kColourWorkSlot = 67;

enum eColourBackEnd
{
    BACK_END_DEVICE,  // Direct3D: the colour drawn over the picture
    BACK_END_PALETTE, // DirectDraw at 8 bits: the display's palette mixed toward it
    BACK_END_NONE,    // DirectDraw otherwise: no way to show it
};

eColourBackEnd ColourBackEnd()
{
    if (lpDTCon)
        return BACK_END_DEVICE;
    return g_DDConfig.m_nBpp == 8 ? BACK_END_PALETTE : BACK_END_NONE;
}

// The picture with weight t (255 unchanged), the rest the colour.
void BlendDevice(int t, uint8_t r, uint8_t g, uint8_t b)
{
    if (lpDTCon->m_bVirtualBack)
    {
        DDSURFACEDATA* lpWork = &g_Surfaces[kColourWorkSlot];
        const DWORD dwColour = 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | b;
        DDFillRectColor(lpWork, 0, 0, 640, 480, dwColour);
        DDBltTranslucent(&g_BackBufferSD, 0, 0, 640, 480, lpWork, 0, 0, 0, g_BlendTable, t);
        return;
    }
    DDChangeColorSelf(&g_BackBufferSD, 0, 0, 640, 480, t, r, g, b);
}

void SetDisplayPalette(const PALETTEENTRY* lpEntries)
{
    if (lpDDPalette)
        lpDDPalette->SetEntries(0, 0, 256, const_cast<PALETTEENTRY*>(lpEntries));
}

// Every entry of the working palette mixed toward the colour; the working palette itself stays
// as it is, so that it can be put back.
void BlendPalette(int t, uint8_t r, uint8_t g, uint8_t b)
{
    PALETTEENTRY blended[256];
    DDFadePalette(blended, 0, 255, t, r, g, b, g_WorkPal);
    SetDisplayPalette(blended);
}

void Blend(eColourBackEnd backEnd, int t, uint8_t r, uint8_t g, uint8_t b)
{
    if (backEnd == BACK_END_DEVICE)
        BlendDevice(t, r, g, b);
    else
        BlendPalette(t, r, g, b);
}

int ColourParam(const cEdCmd& cmd, int i)
{
    return i < cmd.m_vnParam.Count() ? cmd.m_vnParam.At(i) : 0;
}
} // namespace

void cScreenColour::Reset()
{
    *this = cScreenColour();
    m_nPrevWeight = 255;
}

void cScreenColour::Set(const cEdCmd& cmd)
{
    Set(ColourParam(cmd, 0), ColourParam(cmd, 1), ColourParam(cmd, 2), ColourParam(cmd, 3),
        ColourParam(cmd, 4), ColourParam(cmd, 5), ColourParam(cmd, 6), ColourParam(cmd, 7));
}

void cScreenColour::Set(int nR, int nG, int nB, int nPercent, int bRestore, int nTime, int bFlash,
                        int nFlashCount)
{
    // Returning needs something to return from: a change still shown (Direct3D), or any colour
    // set in this stage (the palette keeps the last blend).
    const eColourBackEnd backEnd = ColourBackEnd();
    if (bRestore && backEnd == BACK_END_DEVICE && !m_bActive)
        return;
    if (bRestore && backEnd == BACK_END_PALETTE && !m_bHasColour)
        return;
    m_byPrevR = m_byR;
    m_byPrevG = m_byG;
    m_byPrevB = m_byB;
    m_nPrevPercent = m_nPercent;
    m_nPrevWeight = m_nWeight;
    m_byR = static_cast<uint8_t>(nR);
    m_byG = static_cast<uint8_t>(nG);
    m_byB = static_cast<uint8_t>(nB);
    m_nPercent = nPercent;
    m_bRestore = bRestore;
    // A damaged record's time, in 64 bits and held to what an int32 counter reaches.
    const int64_t nFrames = static_cast<int64_t>(nTime) * 6;
    m_nFrames = static_cast<int32_t>(nFrames > INT32_MAX   ? INT32_MAX
                                     : nFrames < INT32_MIN ? INT32_MIN
                                                           : nFrames);
    m_bFlash = bFlash;
    m_nFlashCount = nFlashCount;
    m_bActive = 1;
    m_nCount = 0;
    m_nFlashDone = 0;
    if (!bRestore)
    {
        m_nWeight = 0;
        m_bHasColour = 1;
        return;
    }
    m_byR = m_byPrevR;
    m_byG = m_byPrevG;
    m_byB = m_byPrevB;
    m_nPercent = m_nPrevPercent;
    m_nWeight = m_nPrevWeight;
}

void cGameScene::DrawScreenColour(int bFrozen)
{
    cScreenColour& c = m_ScreenColour;
    if (!c.m_bActive)
        return;
    const eColourBackEnd backEnd = ColourBackEnd();
    if (backEnd == BACK_END_NONE)
    {
        if (!bFrozen)
            c.m_bActive = 0;
        return;
    }
    if (backEnd == BACK_END_PALETTE && bFrozen)
        return;
    const double dShare = c.m_nFrames == 0 ? 1.0 : static_cast<double>(c.m_nCount) / c.m_nFrames;
    const double g = dShare * c.m_nPercent * 2.55;
    if (c.m_bFlash)
    {
        const int t = TruncToInt(255.0 - g);
        c.m_nWeight = t;
        if (c.m_nCount >= c.m_nFrames)
        {
            // The flash has built up: this frame shows the picture as it is.
            if (backEnd == BACK_END_DEVICE)
                BlendDevice(255, c.m_byR, c.m_byG, c.m_byB);
            else
            {
                BlendPalette(t, c.m_byR, c.m_byG, c.m_byB);
                SetDisplayPalette(g_WorkPal);
            }
            if (!bFrozen)
            {
                c.m_nCount = 0;
                if (++c.m_nFlashDone >= c.m_nFlashCount)
                    c.m_bActive = 0;
            }
            return;
        }
        Blend(backEnd, t, c.m_byR, c.m_byG, c.m_byB);
        if (!bFrozen)
            ++c.m_nCount;
        return;
    }
    if (c.m_bRestore)
    {
        const int t =
            c.m_nFrames == 0
                ? 255
                : TruncToInt(static_cast<double>(c.m_nCount) / c.m_nFrames * (255 - c.m_nPrevWeight) +
                             c.m_nPrevWeight);
        c.m_nWeight = t;
        Blend(backEnd, t, c.m_byPrevR, c.m_byPrevG, c.m_byPrevB);
        if (!bFrozen)
        {
            if (c.m_nCount >= c.m_nFrames)
                c.m_bActive = 0;
            else
                ++c.m_nCount;
        }
        return;
    }
    const int t = TruncToInt(255.0 - g);
    c.m_nWeight = t;
    Blend(backEnd, t, c.m_byR, c.m_byG, c.m_byB);
    if (bFrozen)
        return;
    if (c.m_nCount < c.m_nFrames)
    {
        ++c.m_nCount;
        return;
    }
    // Reached: the device keeps drawing a lasting colour every frame, the palette keeps it by
    // itself.
    if (backEnd == BACK_END_PALETTE || c.m_nPercent == 0)
        c.m_bActive = 0;
}
