// Pixel storage and formats shared by the DirectDraw surfaces and the Direct3D resources, the
// conversions to the host's 0x00RRGGBB frames, and the rectangle kernels of the blits. Internal to
// the platform layer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace plat
{

enum class ePixFormat
{
    None,
    P8,       // palette indices
    R5G6B5,   // 16 bits
    X1R5G5B5, // 16 bits, top bit unused
    A1R5G5B5, // 16 bits, top bit opaque
    X8R8G8B8, // 32 bits, top byte unused
    A8R8G8B8, // 32 bits
};

int PixBytes(ePixFormat f);
void PixMasks(ePixFormat f, DWORD& r, DWORD& g, DWORD& b, DWORD& a);

// Surfaces larger than this on a side are refused, so that absurd sizes fail instead of
// allocating.
constexpr LONG kMaxSurfaceSide = 16384;

struct cPixels
{
    ePixFormat m_eFormat = ePixFormat::None;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    LONG m_nPitch = 0; // bytes, rows padded to 4 bytes
    std::vector<BYTE> m_Bytes;

    // False when the size is absurd or the memory cannot be had. The pixels start at zero.
    bool Allocate(ePixFormat f, LONG w, LONG h);
    size_t Size() const { return m_Bytes.size(); }
    BYTE* Row(LONG y) { return m_Bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(m_nPitch); }
    const BYTE* Row(LONG y) const
    {
        return m_Bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(m_nPitch);
    }
};

// ---- Colour conversions ------------------------------------------------------------------------

inline DWORD Expand5(DWORD c)
{
    return (c << 3) | (c >> 2);
}
inline DWORD Expand6(DWORD c)
{
    return (c << 2) | (c >> 4);
}

// A pixel value as 0xAARRGGBB (formats without alpha are opaque).
inline DWORD ToArgb565(uint16_t p)
{
    return 0xFF000000u | Expand5(p >> 11) << 16 | Expand6((p >> 5) & 63) << 8 | Expand5(p & 31);
}
inline DWORD ToArgb1555(uint16_t p, bool bAlpha)
{
    DWORD a = (!bAlpha || (p & 0x8000)) ? 0xFF000000u : 0;
    return a | Expand5((p >> 10) & 31) << 16 | Expand5((p >> 5) & 31) << 8 | Expand5(p & 31);
}
inline uint16_t FromArgb565(DWORD c)
{
    return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}
inline uint16_t FromArgb1555(DWORD c)
{
    return static_cast<uint16_t>(((c >> 16) & 0x8000) | ((c >> 9) & 0x7C00) | ((c >> 6) & 0x03E0) |
                                 ((c >> 3) & 0x001F));
}

// The colour of a pixel value as 0xAARRGGBB; P8 needs the colour table (256 entries).
DWORD PixelToArgb(ePixFormat f, DWORD value, const RGBQUAD* pColors);
// The pixel value for 0xAARRGGBB (P8: the nearest colour of the table).
DWORD ArgbToPixel(ePixFormat f, DWORD argb, const RGBQUAD* pColors);

// The whole of src (or its rectangle rc) as a frame of 0x00RRGGBB pixels.
void ToFrame(const cPixels& src, const RECT& rc, const RGBQUAD* pColors, std::vector<DWORD>& out);

// ---- Rectangle kernels (rectangles already inside both surfaces) --------------------------------

// A layer's picture is read once a frame and comes from memory, faster than the processor's own
// prefetch brings it: the kernels ask for a row of the source this many rows before its use.
constexpr LONG kPrefetchRows = 2;

inline void PrefetchBytes(const BYTE* p, size_t cb)
{
    for (size_t i = 0; i < cb; i += 64)
        __builtin_prefetch(p + i);
    if (cb != 0)
        __builtin_prefetch(p + cb - 1);
}

void FillRect(cPixels& dst, const RECT& rc, DWORD value);
// Same format; the rectangles may overlap when dst and src are the same surface.
void CopyRect(cPixels& dst, LONG x, LONG y, const cPixels& src, const RECT& rcSrc);
// Skips source pixels whose value (masked by keyMask) lies in [keyLow, keyHigh].
void CopyRectKeyed(cPixels& dst, LONG x, LONG y, const cPixels& src, const RECT& rcSrc, DWORD keyLow,
                   DWORD keyHigh, DWORD keyMask);
// Nearest-pixel scaling of rcSrc onto rcDst (dst and src distinct), with or without the key; only
// the part of rcDst inside rcClip is written. Destination pixel x reads source column
// rcSrc.left + ((2 (x - rcDst.left) + 1) sw) / (2 dw): the source pixel under its centre.
void StretchRect(cPixels& dst, const RECT& rcDst, const RECT& rcClip, const cPixels& src, const RECT& rcSrc,
                 bool bKeyed, DWORD keyLow, DWORD keyHigh, DWORD keyMask);

} // namespace plat
