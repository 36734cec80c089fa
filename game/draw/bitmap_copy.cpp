// Bitmap files copied into DirectDraw surfaces (converted for the surface's depth, the transparent
// colour protected, mirrored cell by cell), and the palette index maps of both implementations.
#include "game/draw/draw.h"
#include "game/draw/draw_internal.h"
#include "game/draw/loaded_bitmap.h"

#include "common/logs.h"
#include "common/message_box.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace
{

// Reflects index i inside its own cell of a pixels, so cells keep their places and only their
// contents turn round. With a = 32, 0 gives 31 and 33 gives 32 * 2 - 1 - 1 = 62. A cell size of 0
// means no mirroring and returns i.
int MirrorIndex(int i, int a)
{
    return a ? a * (i / a + 1) - (i % a) - 1 : i;
}

// The two sizes printed can be equal, since the caller also comes here when the bitmap has no
// direct bits or is not 8-bit for an 8-bit copy.
void LogSizeMismatch(const char* lpFileName, int nSurfaceWidth, int nSurfaceHeight, const cLoadedBitmap& dib)
{
    WriteErrorLogF("CopyBitmap Err %s Surface(%d,%d) Bmp(%d,%d)", lpFileName, nSurfaceWidth, nSurfaceHeight,
                   static_cast<int>(dib.Info().bmWidth), static_cast<int>(dib.Info().bmHeight));
}

// Both copies that write pixels themselves: every bitmap pixel to its (mirrored) place.
template <class F> void ForEachPlaced(const cLoadedBitmap& dib, int nMirrorWidth, int nMirrorHeight, F place)
{
    const int w = dib.Info().bmWidth;
    const int h = dib.Info().bmHeight;
    for (int y = 0; y < h; ++y)
    {
        const int y2 = MirrorIndex(y, nMirrorHeight);
        if (y2 >= h)
            break;
        const BYTE* row = dib.Row(y);
        for (int x = 0; x < w; ++x)
        {
            const int x2 = MirrorIndex(x, nMirrorWidth);
            if (x2 >= w)
                break;
            place(row, x, x2, y2);
        }
    }
}

// Lets GDI convert between the bitmap's depth and the surface's. Unlike the 16-bit conversion in
// DDCopyBitmap, it does no colour key handling.
bool CopyWithGdi(DDSURFACEDATA* lpSD, const cLoadedBitmap& dib, int nMirrorWidth, int nMirrorHeight)
{
    HDC hdc = nullptr;
    IDirectDrawSurface7* surface = lpSD->m_lpDD->m_lpSurface;
    if (FAILED(surface->GetDC(&hdc)))
        return false;
    const int w = dib.Info().bmWidth;
    const int h = dib.Info().bmHeight;
    const int a = nMirrorWidth;
    const int b = nMirrorHeight;
    if (a > 0 && b > 0)
    {
        // A negative extent makes StretchBlt draw backwards from the given corner, so each cell
        // starts at its last pixel. For cx = 32 and a = 32 it runs from 63 down to 32.
        for (int cy = 0; cy < h; cy += b)
            for (int cx = 0; cx < w; cx += a)
                StretchBlt(hdc, cx + a - 1, cy + b - 1, -a, -b, dib.Dc(), cx, cy, a, b, SRCCOPY);
    }
    else if (a > 0)
    {
        // With one mirrored axis a strip can span the whole other axis, so one loop is enough.
        for (int cx = 0; cx < w; cx += a)
            StretchBlt(hdc, cx + a - 1, 0, -a, h, dib.Dc(), cx, 0, a, h, SRCCOPY);
    }
    else if (b > 0)
    {
        for (int cy = 0; cy < h; cy += b)
            StretchBlt(hdc, 0, cy + b - 1, w, -b, dib.Dc(), 0, cy, w, b, SRCCOPY);
    }
    else
        BitBlt(hdc, 0, 0, w, h, dib.Dc(), 0, 0, SRCCOPY);
    // DirectDraw keeps the surface locked while its DC is out, so this must come before any later
    // lock or blit.
    surface->ReleaseDC(hdc);
    return true;
}

} // namespace

// Fails for a missing surface, a bitmap that does not load, or an index map that cannot be built.
// A size mismatch is only logged on the direct path and the call still returns true.
bool DDCopyBitmap(DDSURFACEDATA* lpSD, const char* lpFileName, int nBpp, int bPalIndex, int nMirrorWidth,
                  int nMirrorHeight)
{
    if (lpDTCon || !lpFileName || !lpFileName[0])
        return true;
    if (!lpSD || !lpSD->m_lpDD || !lpSD->m_lpDD->m_lpSurface)
        return false;
    nMirrorWidth = nMirrorWidth > 0 ? nMirrorWidth : 0;
    nMirrorHeight = nMirrorHeight > 0 ? nMirrorHeight : 0;
    cLoadedBitmap dib(lpFileName);
    if (!dib.Ok())
        return false;
    const int nBitmapBits = dib.Info().bmBitsPixel;
    DDSURFACEDESC2 desc{};
    // DirectDraw rejects a descriptor whose dwSize is not set. The same descriptor later receives
    // the pitch from DDLock.
    desc.dwSize = sizeof desc;
    lpSD->m_lpDD->m_lpSurface->GetSurfaceDesc(&desc);
    const int nSurfaceWidth = static_cast<int>(desc.dwWidth);
    const int nSurfaceHeight = static_cast<int>(desc.dwHeight);
    const bool bSameSize = nSurfaceWidth == dib.Info().bmWidth && nSurfaceHeight == dib.Info().bmHeight;
    bool bCopied = false;
    // Pixels are written directly for 8-bit surfaces, and for 16-bit ones fed from 24 or 32-bit
    // bitmaps; other combinations go through GDI.
    if (nBpp == 8 || (nBpp == 16 && (nBitmapBits == 24 || nBitmapBits == 32)))
    {
        // Pixels written here land only in a surface of the bitmap's own size and layout.
        const bool bFits = bSameSize && dib.HasBits() && (nBpp == 16 || nBitmapBits == 8);
        void* p = nullptr;
        if (!bFits)
            LogSizeMismatch(lpFileName, nSurfaceWidth, nSurfaceHeight, dib);
        else if (DDLock(lpSD, &desc, &p, nBpp) && p)
        {
            BYTE* bits = static_cast<BYTE*>(p);
            const LONG nPitch = desc.lPitch;
            if (nBpp == 8)
            {
                // The bytes are copied unchanged as palette indices; no palette is consulted.
                ForEachPlaced(dib, nMirrorWidth, nMirrorHeight,
                              [&](const BYTE* row, int x, int x2, int y2)
                              { bits[static_cast<ptrdiff_t>(y2) * nPitch + x2] = row[x]; });
            }
            else
            {
                const DDCHANNELS& c = g_TexChannels;
                const RGBTRIPLE key = lpDDCon ? lpDDCon->m_rgbTransmit16 : RGBTRIPLE{};
                const DWORD dwKey = g_DDConfig.m_dwColorKey;
                const int nStep = nBitmapBits / 8;
                ForEachPlaced(dib, nMirrorWidth, nMirrorHeight,
                              [&](const BYTE* row, int x, int x2, int y2)
                              {
                                  // Bitmap pixels of 24 and 32 bits store blue, green, red in that
                                  // order; a fourth byte is ignored.
                                  const BYTE* q = row + x * nStep;
                                  const BYTE b = q[0], g = q[1], r = q[2];
                                  DWORD v;
                                  if (r == key.rgbtRed && g == key.rgbtGreen && b == key.rgbtBlue)
                                      v = dwKey;
                                  else
                                  {
                                      // Scales 0..255 to the channel's range, rounding down: with
                                      // a mask of 31, 200 becomes 200 * 31 / 255 = 24. The masks
                                      // are unshifted, so the shift comes afterwards.
                                      const DWORD bb = b * static_cast<DWORD>(c.m_nBlueMask) / 255;
                                      v = bb << c.m_nBlueShift |
                                          (g * static_cast<DWORD>(c.m_nGreenMask) / 255) << c.m_nGreenShift |
                                          (r * static_cast<DWORD>(c.m_nRedMask) / 255) << c.m_nRedShift;
                                      // No opaque pixel may turn transparent: one step off in blue.
                                      if (v == dwKey)
                                      {
                                          // Stepping down at the maximum keeps the value inside
                                          // the blue field. In 5-6-5 with key 0xF81F, colour (255,
                                          // 3, 255) rounds to the key and is stored as 0xF81E.
                                          const DWORD bb2 =
                                              bb == static_cast<DWORD>(c.m_nBlueMask) ? bb - 1 : bb + 1;
                                          v = (v & ~(static_cast<DWORD>(c.m_nBlueMask) << c.m_nBlueShift)) |
                                              bb2 << c.m_nBlueShift;
                                      }
                                  }
                                  reinterpret_cast<WORD*>(bits + static_cast<ptrdiff_t>(y2) * nPitch)[x2] =
                                      static_cast<WORD>(v);
                              });
            }
            lpSD->m_lpDD->m_lpSurface->Unlock(nullptr);
            bCopied = true;
        }
    }
    else
        bCopied = CopyWithGdi(lpSD, dib, nMirrorWidth, nMirrorHeight) && bSameSize;
    // A record keeps the size of its surface: a bitmap of another size does not make it claim pixels
    // the surface lacks.
    if (bCopied || bSameSize)
    {
        // Both copy paths set bCopied only for equal sizes, so this runs exactly when the sizes
        // agree, even if the copy itself failed.
        lpSD->m_nWidth = dib.Info().bmWidth;
        lpSD->m_nHeight = dib.Info().bmHeight;
    }
    // The request is recorded even when no pixels were copied, because DDReloadBitmap repeats it
    // from these fields and the file name.
    lpSD->m_nMirrorWidth = nMirrorWidth;
    lpSD->m_nMirrorHeight = nMirrorHeight;
    if (lpFileName != lpSD->m_szFileName) // a reload passes the record's own name
    {
        // strncpy adds no terminator when the name fills all 259 characters, so the last byte is
        // set by hand.
        std::strncpy(lpSD->m_szFileName, lpFileName, 259);
        lpSD->m_szFileName[259] = 0;
    }
    if (nBpp != 8 && bPalIndex)
        return DDBuildPalIndex(0, lpSD) != 0;
    // An old map would describe the previous picture, and DDReloadBitmap takes its presence as the
    // wish for a new one.
    delete[] lpSD->m_lpDD->m_lpPalIndex;
    lpSD->m_lpDD->m_lpPalIndex = nullptr;
    return true;
}

// A record with an empty file name counts as reloaded, since DDCopyBitmap returns true for it
// without touching the surface.
BYTE DDReloadBitmap(DDSURFACEDATA* lpSD, int nBpp)
{
    if (lpDTCon)
        return 1;
    if (!lpSD || !lpSD->m_lpDD)
        return 0;
    return DDCopyBitmap(lpSD, lpSD->m_szFileName, nBpp, lpSD->m_lpDD->m_lpPalIndex ? 1 : 0,
                        lpSD->m_nMirrorWidth, lpSD->m_nMirrorHeight)
               ? 1
               : 0;
}

// Locks the surface, finds each pixel's colour in g_PalBuf and stores the entry number in a new
// map owned by the surface's record. The surface must be unlocked on entry. Where entries share a
// colour, the lowest number wins.
int DDBuildPalIndex(int nIgnored, DDSURFACEDATA* lpSD)
{
    (void)nIgnored;
    if (!lpSD)
        return 0;
    const int nBpp = g_DDConfig.m_nBpp;
    cSurfaceLock d3dLock;
    BYTE* p = nullptr;
    LONG nPitch = 0;
    BYTE** lppMap = nullptr;
    bool bColorKey = false;
    if (lpDTCon)
    {
        // Both calls take the pointer's address and may redirect it, so the size and map used
        // below belong to the surface lpSD names afterwards.
        DDResolveMirror(&lpSD);
        DDMapVirtualBack(&lpSD);
        p = static_cast<BYTE*>(d3dLock.Lock(lpSD, &nPitch));
        if (p && lpSD->m_lpDT)
        {
            // Pointing at the record's own field lets the code below replace the map the same way
            // for both implementations.
            lppMap = &lpSD->m_lpDT->m_lpPalIndex;
            bColorKey = lpSD->m_lpDT->m_bColorKey != 0;
        }
    }
    else
    {
        DDSURFACEDESC2 desc{};
        void* q = nullptr;
        if (lpSD->m_lpDD && DDLock(lpSD, &desc, &q, nBpp) && q)
        {
            p = static_cast<BYTE*>(q);
            nPitch = desc.lPitch;
            lppMap = &lpSD->m_lpDD->m_lpPalIndex;
        }
    }
    if (!p || !lppMap)
    {
        OutOfMemory();
        return 0;
    }
    const int nBytes = std::max(1, BytesPerPixel(nBpp));
    // Map rows are as long as the pitch in pixels, not the width: a 16-bit pitch of 1344 bytes
    // gives 672 entries. Whoever reads the map must step by the same amount.
    const int nRow = static_cast<int>(nPitch / nBytes);
    delete[] * lppMap;
    *lppMap = new (std::nothrow) BYTE[static_cast<size_t>(lpSD->m_nHeight) * std::max(nRow, 0)]();
    if (*lppMap)
    {
        const DDCHANNELS& c = g_TexChannels;
        WORD ddColors[256] = {};
        // Converting the palette once lets each 16-bit DirectDraw pixel be compared as a plain
        // WORD.
        if (!lpDTCon && nBpp == 16)
            for (int k = 0; k < 256; ++k)
                ddColors[k] = DDPalToRGB16(&g_PalBuf[k]);
        for (int y = 0; y < lpSD->m_nHeight; ++y)
        {
            const BYTE* row = p + static_cast<ptrdiff_t>(y) * nPitch;
            // The second bound keeps a width larger than the pitch from running into the next row.
            for (int x = 0; x < lpSD->m_nWidth && x < nRow; ++x)
            {
                // A colour in no palette entry maps to 0.
                int nFound = 0;
                if (nBpp == 16)
                {
                    const WORD px = reinterpret_cast<const WORD*>(row)[x];
                    if (lpDTCon)
                    {
                        // A zero pixel on a colour-keyed texture is the transparent one, so it
                        // keeps 0 without a search.
                        if (!(px == 0 && bColorKey))
                        {
                            // Widens the channel back to 0..255, rounding down: 24 of 31 becomes
                            // 197. The entry must equal that value exactly, so one holding 200
                            // does not match.
                            const int r = ((px >> c.m_nRedShift) & c.m_nRedMask) * 255 / c.m_nRedMask;
                            const int g = ((px >> c.m_nGreenShift) & c.m_nGreenMask) * 255 / c.m_nGreenMask;
                            const int b = ((px >> c.m_nBlueShift) & c.m_nBlueMask) * 255 / c.m_nBlueMask;
                            for (int k = 0; k < 256; ++k)
                                if (g_PalBuf[k].peRed == r && g_PalBuf[k].peGreen == g &&
                                    g_PalBuf[k].peBlue == b)
                                {
                                    nFound = k;
                                    break;
                                }
                        }
                    }
                    else
                        for (int k = 0; k < 256; ++k)
                            if (ddColors[k] == px)
                            {
                                nFound = k;
                                break;
                            }
                }
                else if (nBpp == 24 || nBpp == 32)
                {
                    const BYTE* q = row + x * nBytes;
                    for (int k = 0; k < 256; ++k)
                        if (g_PalBuf[k].peRed == q[2] && g_PalBuf[k].peGreen == q[1] &&
                            g_PalBuf[k].peBlue == q[0])
                        {
                            nFound = k;
                            break;
                        }
                }
                (*lppMap)[static_cast<size_t>(y) * nRow + x] = static_cast<BYTE>(nFound);
            }
        }
    }
    // Unlocking comes before the test for a failed allocation, so that path leaves the surface
    // unlocked too.
    if (lpDTCon)
        d3dLock.Unlock();
    else
        lpSD->m_lpDD->m_lpSurface->Unlock(nullptr);
    if (!*lppMap)
    {
        OutOfMemory();
        return 0;
    }
    return 1;
}
