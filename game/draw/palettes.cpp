// The palette buffers, the palette read from the palette bitmap, the transparent colour, and the
// bridges between palette and pixels on displays without a hardware palette.
#include "game/draw/draw.h"
#include "game/draw/draw_internal.h"
#include "game/draw/loaded_bitmap.h"

#include "common/logs.h"
#include "common/message_box.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

// Moves colours between bitmap files, palette entries and surface pixels, and sets the transparent
// colour, with separate paths for Direct3D (lpDTCon set) and DirectDraw. A palette load takes a
// bitmap's colour table where it can, and at the deeper pixel formats loads the picture as a
// temporary surface and reads a swatch of pixels from it. The transparent colour comes either as
// RGB or from a bitmap's top left pixel, and under Direct3D the second way ends in the first. The
// code relies on g_DDConfig.m_nBpp and g_TexChannels already describing the pixel format in use.
PALETTEENTRY g_PalBuf[256];
PALETTEENTRY g_WorkPal[256];

namespace
{

// Locks a surface for pixel work under either implementation.
class cAnyLock
{
public:
    void* Lock(DDSURFACEDATA* lpSD, LONG& nPitch)
    {
        // Under Direct3D m_lpDD stays null, so the destructor below unlocks nothing itself and the
        // release is left to m_Lock.
        if (lpDTCon)
            return m_Lock.Lock(lpSD, &nPitch);
        DDSURFACEDESC2 desc{};
        void* p = nullptr;
        if (!DDLock(lpSD, &desc, &p, g_DDConfig.m_nBpp) || !p)
            return nullptr;
        // Recorded only once the lock has succeeded, so the destructor does not unlock a surface
        // that this object failed to lock.
        m_lpDD = lpSD;
        nPitch = desc.lPitch;
        return p;
    }
    ~cAnyLock()
    {
        if (m_lpDD && m_lpDD->m_lpDD && m_lpDD->m_lpDD->m_lpSurface)
            m_lpDD->m_lpDD->m_lpSurface->Unlock(nullptr);
    }

private:
    cSurfaceLock m_Lock;
    DDSURFACEDATA* m_lpDD = nullptr;
};

} // namespace

// Returns 0 only for a null buffer or a bitmap that cannot be loaded. A bitmap without a colour
// table, or a swatch surface that cannot be made, still gives 1 and leaves the affected entries as
// they were.
BYTE DDLoadPaletteFromFile(PALETTEENTRY* lpBuffer, const char* lpFileName, int nIgnored)
{
    (void)nIgnored;
    if (!lpBuffer)
        return 0;
    const int nBpp = g_DDConfig.m_nBpp;
    bool bFromTable = false;
    {
        cLoadedBitmap bmp(lpFileName);
        if (!bmp.Ok())
            return 0;
        RGBQUAD colors[256];
        // bFromTable stays false here, so at 16 or 32 bits the swatch is read afterwards on top of
        // these colours. The table's colour survives wherever the swatch pixel is transparent or
        // lies outside the picture.
        if (lpDTCon && bmp.ColorTable(colors))
        {
            for (int i = 0; i < 256; ++i)
                lpBuffer[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, 255};
        }
        else if (!lpDTCon && nBpp == 8 && bmp.ColorTable(colors))
        {
            for (int i = 0; i < 256; ++i)
            {
                // Entries 0 to 9 and 246 to 255 are the twenty that Windows keeps for its system
                // colours on a palettised display; the 236 between them are marked as reserved for
                // the program's own changes.
                const BYTE flags = (i < 10 || i > 245) ? PC_EXPLICIT : PC_RESERVED;
                lpBuffer[i] = PALETTEENTRY{colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue, flags};
            }
            bFromTable = true;
        }
    }
    if (nBpp == 8 && lpDDCon)
    {
        // Without a palette object the colours stay in lpBuffer only, and the call still succeeds.
        if (lpDDPalette)
            lpDDPalette->SetEntries(0, 0, 256, lpBuffer);
    }
    else if (!bFromTable && (nBpp == 16 || nBpp == 24 || nBpp == 32))
    {
        DDSURFACEDATA tmp{};
        // Here 0 from DDCreateSurfaceFromFile means success. The surface lives only long enough
        // for its swatch to be read.
        if (DDCreateSurfaceFromFile(&tmp, lpFileName, 0, nBpp, 1, DTMEMORYTYPE_SYSTEM) == 0)
            DDSetPalette_UnPal(lpBuffer, &tmp);
        DDReleaseSurface(&tmp);
    }
    return 1;
}

void DDSetTransmit(BYTE cbRed, BYTE cbGreen, BYTE cbBlue)
{
    const int nBpp = g_DDConfig.m_nBpp;
    if (lpDTCon)
    {
        // RGBTRIPLE stores blue first, so the components go in reversed.
        lpDTCon->m_rgbTransmit = RGBTRIPLE{cbBlue, cbGreen, cbRed};
        WriteErrorLogF("SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = "
                       "%d,lpDTCon->rgbTransmit.rgbtBlue = %d",
                       cbRed, cbGreen, cbBlue);
        lpDTCon->m_dwClearTexture = 0;
        // The alpha byte is forced to 255, so red 255, green 0, blue 255 becomes 0xFFFF00FF, while
        // the texture clear value above is zero in its alpha as well.
        lpDTCon->m_dwClearBack =
            0xFF000000u | static_cast<DWORD>(cbRed) << 16 | static_cast<DWORD>(cbGreen) << 8 | cbBlue;
        lpDTCon->m_wTransmit_16 = 0;
        if (nBpp == 32)
        {
            lpDTCon->m_wTransmitBack_16 = 0;
            g_DDConfig.m_dwColorKey = 0;
        }
        else if (nBpp == 16)
        {
            const DDCHANNELS& c = g_TexChannels;
            // Components are masked, not scaled: with a mask of 31 a red of 31 packs as 31. The
            // overload taking a file name passes raw channel values that fit this. The alpha bit
            // is set so that the packed colour counts as opaque.
            lpDTCon->m_wTransmitBack_16 = static_cast<WORD>(
                (cbBlue & c.m_nBlueMask) << c.m_nBlueShift | (cbGreen & c.m_nGreenMask) << c.m_nGreenShift |
                (cbRed & c.m_nRedMask) << c.m_nRedShift | (c.m_nAlphaMask & 1) << c.m_nAlphaShift);
        }
        return;
    }
    if (nBpp == 32)
    {
        // The key has a zero top byte, and IsColorKey compares all 32 bits, so a pixel matches
        // only if its own top byte is zero too.
        g_DDConfig.m_dwColorKey = static_cast<DWORD>(cbRed) << 16 | static_cast<DWORD>(cbGreen) << 8 | cbBlue;
        if (lpDDCon)
            lpDDCon->m_rgbTransmit = RGBTRIPLE{cbBlue, cbGreen, cbRed};
    }
    else if (nBpp == 16)
    {
        const DDCHANNELS& c = g_TexChannels;
        // Scales 0 to 255 down to the channel's range and truncates. With a mask of 31, 128
        // becomes 128 * 31 / 255 = 15, which the message below shows spread back as 15 * 255 / 31
        // = 123.
        const DWORD r = cbRed * static_cast<DWORD>(c.m_nRedMask) / 255;
        const DWORD g = cbGreen * static_cast<DWORD>(c.m_nGreenMask) / 255;
        const DWORD b = cbBlue * static_cast<DWORD>(c.m_nBlueMask) / 255;
        const DWORD key = r << c.m_nRedShift | g << c.m_nGreenShift | b << c.m_nBlueShift;
        g_DDConfig.m_dwColorKey = key & 0xFFFF;
        WriteErrorLog("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
        // A zero mask gives 0 instead of a division by zero.
        auto back = [](DWORD v, int nMask) { return nMask ? static_cast<int>(v * 255 / nMask) : 0; };
        DebugBox("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(key), cbRed, cbGreen, cbBlue,
                 back(r, c.m_nRedMask), back(g, c.m_nGreenMask), back(b, c.m_nBlueMask));
    }
}

// Takes the transparent colour from pixel (0, 0) of the bitmap, loaded at the current depth.
// Returns 0 when the surface, the lock or the second load of the bitmap fails. A depth without a
// branch below changes nothing and still returns 1.
int DDSetTransmit(const char* lpFileName)
{
    const int nBpp = g_DDConfig.m_nBpp;
    DDSURFACEDATA tmp{};
    // DDReportError turns the result round: DDCreateSurfaceFromFile gives 0 for success, but 0
    // from DDReportError is the failure case.
    if (DDReportError(DDCreateSurfaceFromFile(&tmp, lpFileName, 0, nBpp, 1, DTMEMORYTYPE_SYSTEM)) == 0)
    {
        WriteErrorLogF("%s 作成失敗！", lpFileName ? lpFileName : "");
        DDReleaseSurface(&tmp);
        return 0;
    }
    int nResult = 1;
    {
        // The lock has a block of its own so that its destructor runs before DDReleaseSurface
        // frees the record it points to.
        cAnyLock lock;
        LONG nPitch = 0;
        void* p = lock.Lock(&tmp, nPitch);
        if (!p)
        {
            WriteErrorLog("Lock 失敗！");
            nResult = 0;
        }
        else if (lpDTCon)
        {
            if (nBpp == 32)
            {
                const DWORD px = *static_cast<const DWORD*>(p);
                DDSetTransmit(static_cast<BYTE>(px >> 16), static_cast<BYTE>(px >> 8), static_cast<BYTE>(px));
            }
            else if (nBpp == 16)
            {
                const WORD px = *static_cast<const WORD*>(p);
                // The RGB overload leaves m_dwColorKey alone at 16 bits under Direct3D, so this
                // raw pixel value remains the key. It is already stored if the bitmap then fails
                // to load.
                g_DDConfig.m_dwColorKey = px;
                cLoadedBitmap bmp(lpFileName);
                RGBQUAD colors[256];
                if (!bmp.Ok())
                    nResult = 0;
                else if (bmp.ColorTable(colors))
                    lpDTCon->m_rgbTransmit16 =
                        RGBTRIPLE{colors[0].rgbBlue, colors[0].rgbGreen, colors[0].rgbRed};
                if (nResult)
                {
                    const DDCHANNELS& c = g_TexChannels;
                    // These are raw channel values from 0 to the mask, not spread to 255, because
                    // the overload masks them and shifts them straight back into place.
                    DDSetTransmit(static_cast<BYTE>((px >> c.m_nRedShift) & c.m_nRedMask),
                                  static_cast<BYTE>((px >> c.m_nGreenShift) & c.m_nGreenMask),
                                  static_cast<BYTE>((px >> c.m_nBlueShift) & c.m_nBlueMask));
                    WriteErrorLogF("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)",
                                   lpDTCon->m_wTransmit_16);
                }
            }
        }
        else
        {
            // DirectDraw keeps the pixel exactly as the surface holds it, so at 8 bits the key is
            // a palette index and not a colour.
            if (nBpp == 8)
                g_DDConfig.m_dwColorKey = *static_cast<const BYTE*>(p);
            else if (nBpp == 16)
                g_DDConfig.m_dwColorKey = *static_cast<const WORD*>(p);
            else if (nBpp == 32)
            {
                const DWORD px = *static_cast<const DWORD*>(p);
                g_DDConfig.m_dwColorKey = px;
                if (lpDDCon)
                    lpDDCon->m_rgbTransmit = RGBTRIPLE{static_cast<BYTE>(px), static_cast<BYTE>(px >> 8),
                                                       static_cast<BYTE>(px >> 16)};
            }
        }
    }
    DDReleaseSurface(&tmp);
    return nResult;
}

// Reads the palette from a swatch of 16 by 16 pixels whose top left corner is at (0, 8): entry 37
// comes from x = 5, y = 10. Every path returns 1, so the result does not show whether anything was
// read. At 8 and 24 bits no entry is written.
int DDSetPalette_UnPal(PALETTEENTRY* lpPalette, DDSURFACEDATA* lpSD)
{
    if (!lpPalette || !lpSD)
        return 1;
    const int nBpp = g_DDConfig.m_nBpp;
    cAnyLock lock;
    LONG nPitch = 0;
    BYTE* p = static_cast<BYTE*>(lock.Lock(lpSD, nPitch));
    if (!p)
    {
        WriteErrorLog("DDSetPalette_UnPal Lock Err");
        return 1;
    }
    // The lock may have followed the record to its mirror or the virtual back buffer: measure that one.
    DDSURFACEDATA* lpLocked = lpSD;
    if (lpDTCon)
    {
        DDResolveMirror(&lpLocked);
        DDMapVirtualBack(&lpLocked);
    }
    const DDCHANNELS& c = g_TexChannels;
    for (int i = 0; i < 256; ++i)
    {
        const int x = i % 16;
        const int y = 8 + i / 16;
        // A picture too small for the swatch keeps the entries it has no pixel for.
        if (x >= lpLocked->m_nWidth || y >= lpLocked->m_nHeight)
            continue;
        // The pitch is in bytes and may exceed the width of the pixels, so rows are stepped on a
        // byte pointer before the cast to a pixel type.
        BYTE* row = p + static_cast<ptrdiff_t>(y) * nPitch;
        PALETTEENTRY& e = lpPalette[i];
        if (nBpp == 16)
        {
            const WORD px = reinterpret_cast<const WORD*>(row)[x];
            const int r = (px >> c.m_nRedShift) & c.m_nRedMask;
            const int g = (px >> c.m_nGreenShift) & c.m_nGreenMask;
            const int b = (px >> c.m_nBlueShift) & c.m_nBlueMask;
            if (lpDTCon)
            {
                // A pixel with zero alpha keeps the entry the caller had there, such as one that
                // DDLoadPaletteFromFile has just filled from the colour table.
                if (((px >> c.m_nAlphaShift) & c.m_nAlphaMask) == 0)
                    continue;
                // Spreads the channel to 0 to 255 with truncation: with a mask of 31, 16 becomes
                // 131 and 31 becomes 255. peFlags is left as it was.
                e.peRed = static_cast<BYTE>(r * 255 / c.m_nRedMask);
                e.peGreen = static_cast<BYTE>(g * 255 / c.m_nGreenMask);
                e.peBlue = static_cast<BYTE>(b * 255 / c.m_nBlueMask);
            }
            else
            {
                e.peRed = static_cast<BYTE>(r);
                e.peGreen = static_cast<BYTE>(g);
                e.peBlue = static_cast<BYTE>(b);
            }
        }
        else if (nBpp == 32)
        {
            const BYTE* q = row + x * 4;
            if (lpDTCon && q[3] == 0)
                continue;
            // The bytes lie in memory as blue, green, red, alpha, and the alpha ends up in
            // peFlags.
            e = PALETTEENTRY{q[2], q[1], q[0], q[3]};
        }
    }
    return 1;
}

// Blends lpPicture with one fixed colour into lpDst as (colour * (256 - nWeight) + picture *
// nWeight) >> 8. Weight 0 gives the plain colour, and 256 gives the picture itself at 32 bits.
// Weights outside 0 to 256 leave the byte range.
int DDFade_UnPal(DDSURFACEDATA* lpDst, int nWeight, BYTE cbRed, BYTE cbGreen, BYTE cbBlue,
                 DDSURFACEDATA* lpPicture)
{
    if (lpDTCon)
    {
        WriteErrorLog("D3DではDDFade_UnPalは未対応");
        return 1;
    }
    if (!lpDst || !lpPicture)
        return 0;
    const int nBpp = g_DDConfig.m_nBpp;
    DDSURFACEDESC2 dd{};
    DDSURFACEDESC2 dp{};
    void* pd = nullptr;
    void* pp = nullptr;
    if (!DDLock(lpDst, &dd, &pd, nBpp) || !pd)
        return 0;
    // If the second lock fails, the first must be given back here, since no lock object does it.
    if (!DDLock(lpPicture, &dp, &pp, nBpp) || !pp)
    {
        lpDst->m_lpDD->m_lpSurface->Unlock(nullptr);
        return 0;
    }
    // Both pictures are aligned at their top left corners and only the area they share is written.
    const int w = std::min(lpDst->m_nWidth, lpPicture->m_nWidth);
    const int h = std::min(lpDst->m_nHeight, lpPicture->m_nHeight);
    const int v = 256 - nWeight;
    const DDCHANNELS& c = g_TexChannels;
    for (int y = 0; y < h; ++y)
    {
        BYTE* rd = static_cast<BYTE*>(pd) + static_cast<ptrdiff_t>(y) * dd.lPitch;
        const BYTE* rp = static_cast<const BYTE*>(pp) + static_cast<ptrdiff_t>(y) * dp.lPitch;
        for (int x = 0; x < w; ++x)
        {
            if (nBpp == 16)
            {
                const WORD px = reinterpret_cast<const WORD*>(rp)[x];
                // Spreads the channel to 8 bits, blends, and scales it back, so the mask must not
                // be zero. With a mask of 31, channel 31, weight 128 and target 0: 255, then 32640
                // >> 8 = 127, then 127 * 31 / 255 = 15.
                auto mix = [&](int nShift, int nMask, int nTarget)
                {
                    const int c8 = ((px >> nShift) & nMask) * 255 / nMask;
                    const int m = (nTarget * v + nWeight * c8) >> 8;
                    return (m * nMask / 255) << nShift;
                };
                reinterpret_cast<WORD*>(rd)[x] = static_cast<WORD>(
                    mix(c.m_nRedShift, c.m_nRedMask, cbRed) | mix(c.m_nGreenShift, c.m_nGreenMask, cbGreen) |
                    mix(c.m_nBlueShift, c.m_nBlueMask, cbBlue));
            }
            else if (nBpp == 32)
            {
                const BYTE* q = rp + x * 4;
                BYTE* o = rd + x * 4;
                // With weight 64, a red of 255 over a black picture gives 255 * 192 >> 8 = 191.
                // Byte 3 of the destination is not written.
                o[2] = static_cast<BYTE>((cbRed * v + nWeight * q[2]) >> 8);
                o[1] = static_cast<BYTE>((cbGreen * v + nWeight * q[1]) >> 8);
                o[0] = static_cast<BYTE>((cbBlue * v + nWeight * q[0]) >> 8);
            }
        }
    }
    lpPicture->m_lpDD->m_lpSurface->Unlock(nullptr);
    lpDst->m_lpDD->m_lpSurface->Unlock(nullptr);
    return 1;
}

// Draws lpSrc's texture over the whole of lpDst, tinted by the given colour; the rectangle
// arguments are ignored. Every path returns 1, including those that draw nothing.
int DDChangeColor(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, DDSURFACEDATA* lpSrc,
                  int nAlpha, BYTE cbRed, BYTE cbGreen, BYTE cbBlue)
{
    (void)x;
    (void)y;
    (void)nWidth;
    (void)nHeight;
    if (!lpDTCon)
    {
        WriteErrorLog("DDrawでは DDChangeColor(DDSURFACEDATA *lpDstSD,int x,int y,int nWidth,int nHeight,int "
                      "nAlpha,BYTE bRed,BYTE bGreen,BYTE bBlue) は未対応");
        return 1;
    }
    if (!lpDst || !lpSrc)
        return 1;
    // Both records are followed before their sizes, textures and buffers are read, so that the
    // ones really drawn are measured.
    DDResolveMirror(&lpDst);
    DDResolveMirror(&lpSrc);
    DDMapVirtualBack(&lpDst);
    DDMapVirtualBack(&lpSrc);
    DTDATA* src = lpSrc->m_lpDT;
    if (!src || !src->m_lpVertexBuffer || lpSrc->m_nTexWidth <= 0 || lpSrc->m_nTexHeight <= 0)
        return 1;
    // Direct3D 9 puts pixel centres at whole coordinates, so the quad is moved by half a pixel: a
    // width of 640 runs from -0.5 to 639.5 and each texel falls on one pixel.
    const float fRight = lpDst->m_nWidth - 0.5f;
    const float fBottom = lpDst->m_nHeight - 0.5f;
    // Dividing the destination's width by the texture's keeps the scale at one to one: 640 pixels
    // of a 1024 texel texture end at 0.625.
    const float fU = static_cast<float>(lpDst->m_nWidth) / static_cast<float>(lpSrc->m_nTexWidth);
    const float fV = static_cast<float>(lpDst->m_nHeight) / static_cast<float>(lpSrc->m_nTexHeight);
    // nAlpha counts transparency: 0 is opaque and 64 gives a diffuse alpha of 191. Only the low
    // eight bits survive the shift, so 256 would wrap round to opaque.
    const D3DCOLOR diffuse = static_cast<DWORD>(255 - nAlpha) << 24 | static_cast<DWORD>(cbRed) << 16 |
                             static_cast<DWORD>(cbGreen) << 8 | cbBlue;
    const cQuadVertex quad[4] = {{-0.5f, -0.5f, 0, 1, diffuse, 0, 0},
                                 {-0.5f, fBottom, 0, 1, diffuse, 0, fV},
                                 {fRight, -0.5f, 0, 1, diffuse, fU, 0},
                                 {fRight, fBottom, 0, 1, diffuse, fU, fV}};
    void* p = nullptr;
    if (FAILED(src->m_lpVertexBuffer->Lock(0, kQuadBytes, &p, 0)))
        return 1;
    std::memcpy(p, quad, sizeof quad);
    src->m_lpVertexBuffer->Unlock();
    if (!DDBeginScene() || !DDSetRenderTarget(0, lpDst))
        return 1;
    // Colour and alpha are both texture times diffuse, so white keeps the texture's colours and
    // darker values dim them.
    lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    lpDevice->SetTexture(0, src->m_lpTexture);
    lpDevice->SetFVF(kQuadFVF);
    lpDevice->SetStreamSource(0, src->m_lpVertexBuffer, 0, sizeof(cQuadVertex));
    lpDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    // Puts the resting target back so that later drawing does not land in lpDst.
    DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
    return 1;
}

int DDChangeColorSelf(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, int nAlpha, BYTE cbRed,
                      BYTE cbGreen, BYTE cbBlue)
{
    return DDChangeColor(lpDst, x, y, nWidth, nHeight, lpDst, nAlpha, cbRed, cbGreen, cbBlue);
}
