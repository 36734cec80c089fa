// Pixel formats, conversions to frames and the rectangle kernels of the blits. The kernels run
// per row on plain arrays of the pixel type, so the compiler can vectorise the copies and the
// colour-key selects.
#include "dx/dx_pixels.h"

#include <algorithm>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace plat
{

// The zero for None makes Allocate refuse the format, and matches no case in the kernels'
// switches, so they do nothing.
int PixBytes(ePixFormat f)
{
    switch (f)
    {
        case ePixFormat::P8:
            return 1;
        case ePixFormat::R5G6B5:
        case ePixFormat::X1R5G5B5:
        case ePixFormat::A1R5G5B5:
            return 2;
        case ePixFormat::X8R8G8B8:
        case ePixFormat::A8R8G8B8:
            return 4;
        case ePixFormat::None:
            break;
    }
    return 0;
}

void PixMasks(ePixFormat f, DWORD& r, DWORD& g, DWORD& b, DWORD& a)
{
    // Cleared first, so P8 and None return four zero masks and formats without alpha a zero alpha
    // mask.
    r = g = b = a = 0;
    switch (f)
    {
        case ePixFormat::R5G6B5:
            r = 0xF800, g = 0x07E0, b = 0x001F;
            break;
        case ePixFormat::A1R5G5B5:
            // Only the alpha mask differs from X1R5G5B5; the colour masks come from the case
            // below.
            a = 0x8000;
            [[fallthrough]];
        case ePixFormat::X1R5G5B5:
            r = 0x7C00, g = 0x03E0, b = 0x001F;
            break;
        case ePixFormat::A8R8G8B8:
            a = 0xFF000000;
            [[fallthrough]];
        case ePixFormat::X8R8G8B8:
            r = 0x00FF0000, g = 0x0000FF00, b = 0x000000FF;
            break;
        default:
            break;
    }
}

bool cPixels::Allocate(ePixFormat f, LONG w, LONG h)
{
    int bpp = PixBytes(f);
    // A refusal here leaves the pixels already held as they were. The side limit also keeps the
    // pitch small: at most 16384 * 4 = 65536 bytes.
    if (bpp == 0 || w <= 0 || h <= 0 || w > kMaxSurfaceSide || h > kMaxSurfaceSide)
        return false;
    // Rounds up to a multiple of four: three 16-bit pixels take 6 bytes, and (6 + 3) & ~3 gives 8.
    LONG pitch = (w * bpp + 3) & ~3;
    try
    {
        m_Bytes.assign(static_cast<size_t>(pitch) * static_cast<size_t>(h), 0);
    }
    catch (const std::bad_alloc&)
    {
        m_Bytes.clear();
        return false;
    }
    m_eFormat = f;
    m_nWidth = w;
    m_nHeight = h;
    m_nPitch = pitch;
    return true;
}

DWORD PixelToArgb(ePixFormat f, DWORD v, const RGBQUAD* pColors)
{
    switch (f)
    {
        case ePixFormat::P8:
        {
            // Without a table the index is read as a grey level: 0x80 becomes 0xFF808080.
            if (!pColors)
                return 0xFF000000u | (v & 0xFF) * 0x010101u;
            // The mask keeps the index inside the 256 entries, whatever the upper bits of v hold.
            const RGBQUAD& q = pColors[v & 0xFF];
            return 0xFF000000u | DWORD(q.rgbRed) << 16 | DWORD(q.rgbGreen) << 8 | q.rgbBlue;
        }
        case ePixFormat::R5G6B5:
            return ToArgb565(static_cast<uint16_t>(v));
        case ePixFormat::X1R5G5B5:
            return ToArgb1555(static_cast<uint16_t>(v), false);
        case ePixFormat::A1R5G5B5:
            return ToArgb1555(static_cast<uint16_t>(v), true);
        case ePixFormat::X8R8G8B8:
            // The unused byte may hold anything, so it is overwritten to read as opaque.
            return v | 0xFF000000u;
        case ePixFormat::A8R8G8B8:
            return v;
        case ePixFormat::None:
            break;
    }
    return 0;
}

DWORD ArgbToPixel(ePixFormat f, DWORD c, const RGBQUAD* pColors)
{
    switch (f)
    {
        case ePixFormat::P8:
        {
            // A weighted grey, the counterpart of the table-less case in PixelToArgb. The weights
            // add up to 256, so the shift brings the sum back to 0..255: white gives 255, pure red
            // 255 * 77 >> 8 = 76.
            if (!pColors)
                return (((c >> 16) & 0xFF) * 77 + ((c >> 8) & 0xFF) * 150 + (c & 0xFF) * 29) >> 8;
            int best = 0;
            long bestDist = 0x7FFFFFFF;
            for (int i = 0; i < 256; ++i)
            {
                long dr = long((c >> 16) & 0xFF) - pColors[i].rgbRed;
                long dg = long((c >> 8) & 0xFF) - pColors[i].rgbGreen;
                long db = long(c & 0xFF) - pColors[i].rgbBlue;
                long d = dr * dr + dg * dg + db * db;
                // The comparison is strict, so among equally near colours the lowest index wins.
                // The greatest possible distance, 3 * 255 * 255 = 195075, is below the starting
                // value, so entry 0 is always taken first.
                if (d < bestDist)
                    bestDist = d, best = i;
            }
            return static_cast<DWORD>(best);
        }
        case ePixFormat::R5G6B5:
            return FromArgb565(c);
        case ePixFormat::X1R5G5B5:
            // The unused top bit is always written as 1, whatever alpha c has.
            return FromArgb1555(c | 0xFF000000u);
        case ePixFormat::A1R5G5B5:
            // Alpha shrinks to its top bit: 0x80 and above becomes opaque, anything lower
            // transparent.
            return FromArgb1555(c);
        case ePixFormat::X8R8G8B8:
            return c | 0xFF000000u;
        case ePixFormat::A8R8G8B8:
            return c;
        case ePixFormat::None:
            break;
    }
    return 0;
}

void ToFrame(const cPixels& src, const RECT& rc, const RGBQUAD* pColors, std::vector<DWORD>& out)
{
    LONG w = rc.right - rc.left, h = rc.bottom - rc.top;
    // Sized, not filled: every pixel is written below, black where the rectangle leaves the source.
    out.resize(static_cast<size_t>(std::max<LONG>(w, 0)) * static_cast<size_t>(std::max<LONG>(h, 0)));
    // Converts each palette entry once, so that a P8 pixel costs one lookup. For other formats the
    // table stays unset and is not read.
    DWORD table[256];
    if (src.m_eFormat == ePixFormat::P8)
        for (int i = 0; i < 256; ++i)
            table[i] = PixelToArgb(ePixFormat::P8, static_cast<DWORD>(i), pColors) & 0xFFFFFF;
    for (LONG y = 0; y < h; ++y)
    {
        LONG sy = rc.top + y;
        // Rows of the frame are packed, w pixels apart, unlike the padded rows of the source.
        DWORD* d = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        if (sy < 0 || sy >= src.m_nHeight)
        {
            std::fill_n(d, w, 0);
            continue;
        }
        const BYTE* row = src.Row(sy);
        // The columns that fall inside the source; the others are black. The format is chosen once
        // a row, as a frame is converted every time it is shown.
        const LONG x0 = std::min<LONG>(w, std::max<LONG>(0, -rc.left));
        // With rc.left = -10, a width of 660 and a source 640 wide, x0 is 10 and x1 is 650,
        // leaving ten black columns on each side. The outer maximum covers a rectangle wholly
        // right of the source: x1 then equals x0 and the second fill blackens the row.
        const LONG x1 = std::max<LONG>(x0, std::min<LONG>(w, src.m_nWidth - rc.left));
        std::fill(d, d + x0, 0);
        std::fill(d + x1, d + w, 0);
        switch (src.m_eFormat)
        {
            case ePixFormat::P8:
                // x starts at x0, which is at least -rc.left, so the source column is never
                // negative.
                for (LONG x = x0; x < x1; ++x)
                    d[x] = table[row[rc.left + x]];
                break;
            case ePixFormat::R5G6B5:
            {
                const uint16_t* in = reinterpret_cast<const uint16_t*>(row);
                for (LONG x = x0; x < x1; ++x)
                    d[x] = ToArgb565(in[rc.left + x]) & 0xFFFFFF;
                break;
            }
            case ePixFormat::X1R5G5B5:
            case ePixFormat::A1R5G5B5:
            {
                const uint16_t* in = reinterpret_cast<const uint16_t*>(row);
                // Both formats share the loop because the alpha byte is masked off anyway.
                for (LONG x = x0; x < x1; ++x)
                    d[x] = ToArgb1555(in[rc.left + x], false) & 0xFFFFFF;
                break;
            }
            case ePixFormat::X8R8G8B8:
            case ePixFormat::A8R8G8B8:
            {
                const DWORD* in = reinterpret_cast<const DWORD*>(row);
                // Declared outside the vector block so that the plain loop carries on where it
                // stopped, or does the whole row without SSE2.
                LONG x = x0;
#ifdef __SSE2__
                // The top byte cleared four pixels at a time: a frame is converted every time it is
                // shown.
                const __m128i rgb = _mm_set1_epi32(0xFFFFFF);
                // Loads and stores are unaligned because the rectangle may begin at any column.
                // For columns 0 to 9 two steps cover 0 to 7 and the plain loop does 8 and 9.
                for (; x + 4 <= x1; x += 4)
                    _mm_storeu_si128(
                        reinterpret_cast<__m128i*>(d + x),
                        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + rc.left + x)),
                                      rgb));
#endif
                for (; x < x1; ++x)
                    d[x] = in[rc.left + x] & 0xFFFFFF;
                break;
            }
            case ePixFormat::None:
                std::fill(d + x0, d + x1, 0);
                break;
        }
    }
}

namespace
{

template <class T> void FillT(cPixels& dst, const RECT& rc, T v)
{
    // The row pointer is cast before rc.left is added, so the offset counts pixels, not bytes.
    for (LONG y = rc.top; y < rc.bottom; ++y)
        std::fill_n(reinterpret_cast<T*>(dst.Row(y)) + rc.left, rc.right - rc.left, v);
}

#ifdef __SSE2__
// The overloads are chosen by the pixel type of the argument, which lets KeyedT use one body for
// all three sizes.
inline __m128i Splat(uint8_t v)
{
    return _mm_set1_epi8(static_cast<char>(v));
}
inline __m128i Splat(uint16_t v)
{
    return _mm_set1_epi16(static_cast<short>(v));
}
inline __m128i Splat(uint32_t v)
{
    return _mm_set1_epi32(static_cast<int>(v));
}
// Lanes that are equal come back as all ones, the others as zero, ready to serve as a select mask.
template <class T> inline __m128i CmpEq(__m128i a, __m128i b)
{
    if constexpr (sizeof(T) == 1)
        return _mm_cmpeq_epi8(a, b);
    else if constexpr (sizeof(T) == 2)
        return _mm_cmpeq_epi16(a, b);
    else
        return _mm_cmpeq_epi32(a, b);
}
#endif

template <class T>
void KeyedT(cPixels& dst, LONG x, LONG y, const cPixels& src, const RECT& rc, DWORD lo, DWORD hi, DWORD mask)
{
    const LONG w = rc.right - rc.left;
    const T tmask = static_cast<T>(mask), tlo = static_cast<T>(lo);
    // The width of the key range in the pixel type. Zero means a single key value, which takes the
    // faster path below.
    const T range = static_cast<T>(hi - lo);
    const LONG h = rc.bottom - rc.top;
    for (LONG j = 0; j < h; ++j)
    {
        const T* s = reinterpret_cast<const T*>(src.Row(rc.top + j)) + rc.left;
        T* d = reinterpret_cast<T*>(dst.Row(y + j)) + x;
        // Asks only for the bytes the rectangle covers, and not for rows past its end.
        if (j + kPrefetchRows < h)
            PrefetchBytes(src.Row(rc.top + j + kPrefetchRows) + static_cast<size_t>(rc.left) * sizeof(T),
                          static_cast<size_t>(w) * sizeof(T));
        // The masked pixel is compared with the whole of tlo, so a key with bits outside the mask
        // matches nothing here.
        if (range == 0)
        {
            LONG i = 0;
#ifdef __SSE2__
            // Sixteen bytes at a time: lanes equal to the key keep the destination.
            const __m128i vmask = Splat(tmask), vkey = Splat(tlo);
            // A step is 16, 8 or 4 pixels, by pixel size. A row of 21 one-byte pixels takes one
            // step and leaves five to the loop below.
            for (; i + LONG(16 / sizeof(T)) <= w; i += LONG(16 / sizeof(T)))
            {
                __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
                __m128i m = CmpEq<T>(_mm_and_si128(p, vmask), vkey);
                // Takes the old pixel where the mask is set and the source pixel elsewhere. All
                // sixteen bytes are stored, so keyed pixels are rewritten with their own value.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                                 _mm_or_si128(_mm_and_si128(m, old), _mm_andnot_si128(m, p)));
            }
#endif
            for (; i < w; ++i)
            {
                T p = s[i];
                d[i] = static_cast<T>(p & tmask) == tlo ? d[i] : p;
            }
        }
        else
        {
            for (LONG i = 0; i < w; ++i)
            {
                T p = s[i];
                // One unsigned comparison tests both ends, as values below tlo wrap round to large
                // ones. For one-byte pixels and a key of 10 to 12, 11 gives 1 and is skipped,
                // while 9 gives 255 and is copied. The outer cast is essential: the subtraction is
                // otherwise done in int for small types, and -1 would pass as inside the range.
                d[i] = static_cast<T>(static_cast<T>(p & tmask) - tlo) <= range ? d[i] : p;
            }
        }
    }
}

template <class T>
void StretchT(cPixels& dst, const RECT& rd, const RECT& clip, const cPixels& src, const RECT& rs, bool bKeyed,
              DWORD lo, DWORD hi, DWORD mask)
{
    // 64 bits wide, so that the products below have room even when the destination rectangle
    // reaches far outside the clip.
    const int64_t dw = rd.right - rd.left, dh = rd.bottom - rd.top;
    const int64_t sw = rs.right - rs.left, sh = rs.bottom - rs.top;
    LONG x0 = std::max(rd.left, clip.left), x1 = std::min(rd.right, clip.right);
    LONG y0 = std::max(rd.top, clip.top), y1 = std::min(rd.bottom, clip.bottom);
    // Also protects the divisions: an empty destination rectangle leaves no columns or rows, so dw
    // and dh are above zero from here on.
    if (x0 >= x1 || y0 >= y1)
        return;
    // The source column is the same in each row, so the divisions are done once per column.
    std::vector<LONG> cols(static_cast<size_t>(x1 - x0));
    // Positions count from rd.left, not from the clip, so a clipped stretch picks the same pixels
    // as a full one. Two columns onto four read 0, 0, 1, 1; four onto two read 1 and 3. The
    // quotient stays below sw, as 2n + 1 is less than 2 dw.
    for (LONG x = x0; x < x1; ++x)
        cols[static_cast<size_t>(x - x0)] =
            rs.left + static_cast<LONG>(((2 * (x - rd.left) + 1) * sw) / (2 * dw));
    const T tmask = static_cast<T>(mask), tlo = static_cast<T>(lo), range = static_cast<T>(hi - lo);
    for (LONG y = y0; y < y1; ++y)
    {
        LONG sy = rs.top + static_cast<LONG>(((2 * (y - rd.top) + 1) * sh) / (2 * dh));
        const T* s = reinterpret_cast<const T*>(src.Row(sy));
        T* d = reinterpret_cast<T*>(dst.Row(y));
        for (LONG x = x0; x < x1; ++x)
        {
            T p = s[cols[static_cast<size_t>(x - x0)]];
            // The same wrap-round range test as in KeyedT, but keyed pixels are left unwritten.
            // Without bKeyed the key values play no part.
            if (!bKeyed || static_cast<T>(static_cast<T>(p & tmask) - tlo) > range)
                d[x] = p;
        }
    }
}

} // namespace

void FillRect(cPixels& dst, const RECT& rc, DWORD value)
{
    // The value is a raw pixel of the surface's format, cut down to the pixel's size; a colour
    // must go through ArgbToPixel first.
    switch (PixBytes(dst.m_eFormat))
    {
        case 1:
            FillT<uint8_t>(dst, rc, static_cast<uint8_t>(value));
            break;
        case 2:
            FillT<uint16_t>(dst, rc, static_cast<uint16_t>(value));
            break;
        case 4:
            FillT<uint32_t>(dst, rc, value);
            break;
    }
}

void CopyRect(cPixels& dst, LONG x, LONG y, const cPixels& src, const RECT& rc)
{
    const size_t cb = static_cast<size_t>(rc.right - rc.left) * static_cast<size_t>(PixBytes(src.m_eFormat));
    const LONG h = rc.bottom - rc.top;
    const size_t sx = static_cast<size_t>(rc.left) * static_cast<size_t>(PixBytes(src.m_eFormat));
    const size_t dx = static_cast<size_t>(x) * static_cast<size_t>(PixBytes(dst.m_eFormat));
    // Upwards when the copy moves down within one surface, so no row is read after it was written.
    bool bUp = &dst == &src && y > rc.top;
    for (LONG k = 0; k < h; ++k)
    {
        // Moving four rows down by one takes j through 3, 2, 1, 0: row 3 is read before row 2 is
        // written over it.
        LONG j = bUp ? h - 1 - k : k;
        // The rows themselves may overlap when a copy shifts sideways within one surface, which
        // memcpy would not allow.
        std::memmove(dst.Row(y + j) + dx, src.Row(rc.top + j) + sx, cb);
    }
}

void CopyRectKeyed(cPixels& dst, LONG x, LONG y, const cPixels& src, const RECT& rc, DWORD lo, DWORD hi,
                   DWORD mask)
{
    if (&dst == &src)
    {
        // Overlapping keyed copies within one surface read a copy of the source.
        cPixels copy = src;
        // The copy is a different object, so the second call goes straight on to the kernels.
        CopyRectKeyed(dst, x, y, copy, rc, lo, hi, mask);
        return;
    }
    // The destination's pixel size is used to read the source as well, so both surfaces must have
    // the same format.
    switch (PixBytes(dst.m_eFormat))
    {
        case 1:
            KeyedT<uint8_t>(dst, x, y, src, rc, lo, hi, mask);
            break;
        case 2:
            KeyedT<uint16_t>(dst, x, y, src, rc, lo, hi, mask);
            break;
        case 4:
            KeyedT<uint32_t>(dst, x, y, src, rc, lo, hi, mask);
            break;
    }
}

void StretchRect(cPixels& dst, const RECT& rd, const RECT& clip, const cPixels& src, const RECT& rs,
                 bool bKeyed, DWORD lo, DWORD hi, DWORD mask)
{
    if (&dst == &src)
    {
        // Scaling within one surface could read pixels it has already written, so the whole source
        // is copied first.
        cPixels copy = src;
        StretchRect(dst, rd, clip, copy, rs, bKeyed, lo, hi, mask);
        return;
    }
    switch (PixBytes(dst.m_eFormat))
    {
        case 1:
            StretchT<uint8_t>(dst, rd, clip, src, rs, bKeyed, lo, hi, mask);
            break;
        case 2:
            StretchT<uint16_t>(dst, rd, clip, src, rs, bKeyed, lo, hi, mask);
            break;
        case 4:
            StretchT<uint32_t>(dst, rd, clip, src, rs, bKeyed, lo, hi, mask);
            break;
    }
}

} // namespace plat
