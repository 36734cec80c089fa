/*
 * Reads and writes single pixels at depths from 1 to 32 bits and translates their values between
 * surface formats. A raw value from ReadPixel goes through PixelToColor to a COLORREF, and through
 * ColorToPixel to the raw value WritePixel stores; cPixelConverter joins the two middle steps and
 * remembers answers where a colour table is involved. Coordinates are not checked here, so callers
 * must clip first.
 */
#include "gdi/pixel_surface.h"

#include <bit>
#include <cstring>

namespace plat
{
namespace
{

int Shift(DWORD mask)
{
    // countr_zero(0) is 32, and shifting a DWORD that far is undefined, so an absent channel
    // shifts by 0.
    return mask ? std::countr_zero(mask) : 0;
}

int Bits(DWORD mask)
{
    return std::popcount(mask);
}

// Widens a channel of n bits to eight by repeating its bits, so that full scale stays full scale.
BYTE Expand(DWORD value, int n)
{
    if (n <= 0)
        return 0;
    if (n >= 8)
        return static_cast<BYTE>(value >> (n - 8));
    // For 5 bits, 10110 (22) becomes 10110 10110 after two rounds; dropping the 2 surplus low bits
    // leaves 10110101 (181). All ones gives 255 and zero stays 0.
    DWORD out = 0;
    int have = 0;
    while (have < 8)
    {
        out = (out << n) | value;
        have += n;
    }
    return static_cast<BYTE>(out >> (have - 8));
}

BYTE PixelChannel(DWORD value, DWORD mask)
{
    return Expand((value & mask) >> Shift(mask), Bits(mask));
}

// Narrowing keeps the top bits of each channel, as GDI does for 16-bit pixels.
DWORD PlacePixel(BYTE c, DWORD mask)
{
    int n = Bits(mask);
    if (n == 0)
        return 0;
    // With the red mask 0x7C00, 200 >> 3 = 25 is placed at bit 10 as 0x6400. Channels wider than 8
    // bits are filled from the top, leaving their low bits zero.
    DWORD v = n >= 8 ? static_cast<DWORD>(c) << (n - 8) : static_cast<DWORD>(c) >> (8 - n);
    return (v << Shift(mask)) & mask;
}

COLORREF TableColor(const RGBQUAD& q)
{
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

} // namespace

void SetDefaultMasks(cPixelSurface& s)
{
    if (s.m_nBitCount == 16)
    {
        s.m_dwRedMask = 0x7C00;
        s.m_dwGreenMask = 0x03E0;
        s.m_dwBlueMask = 0x001F;
    }
    else if (s.m_nBitCount == 32 || s.m_nBitCount == 24)
    {
        s.m_dwRedMask = 0xFF0000;
        s.m_dwGreenMask = 0x00FF00;
        s.m_dwBlueMask = 0x0000FF;
    }
}

DWORD ReadPixel(const cPixelSurface& s, LONG x, LONG y)
{
    const BYTE* row = s.Row(y);
    switch (s.m_nBitCount)
    {
        case 1:
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            return (row[x >> 3] >> (7 - (x & 7))) & 1;
        case 4:
            return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        case 8:
            return row[x];
        case 16:
        {
            WORD w;
            // memcpy reads the value without requiring the row to be aligned for a WORD.
            std::memcpy(&w, row + x * 2, 2);
            return w;
        }
        case 24:
        {
            const BYTE* p = row + x * 3;
            return p[0] | (p[1] << 8) | (p[2] << 16);
        }
        case 32:
        {
            DWORD d;
            std::memcpy(&d, row + x * 4, 4);
            return d;
        }
    }
    return 0;
}

void WritePixel(const cPixelSurface& s, LONG x, LONG y, DWORD value)
{
    BYTE* row = s.Row(y);
    switch (s.m_nBitCount)
    {
        case 1:
        {
            BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
            // Below 8 bits, neighbours share a byte, so it is read, changed in part and written
            // back; two threads must not write pixels of the same byte at once.
            row[x >> 3] = (value & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
            break;
        }
        case 4:
        {
            BYTE& b = row[x >> 1];
            b = (x & 1) ? ((b & 0xF0) | (value & 0x0F)) : ((b & 0x0F) | ((value & 0x0F) << 4));
            break;
        }
        case 8:
            row[x] = static_cast<BYTE>(value);
            break;
        case 16:
        {
            WORD w = static_cast<WORD>(value);
            std::memcpy(row + x * 2, &w, 2);
            break;
        }
        case 24:
        {
            BYTE* p = row + x * 3;
            p[0] = static_cast<BYTE>(value);
            p[1] = static_cast<BYTE>(value >> 8);
            p[2] = static_cast<BYTE>(value >> 16);
            break;
        }
        case 32:
            std::memcpy(row + x * 4, &value, 4);
            break;
    }
}

COLORREF PixelToColor(const cPixelSurface& s, DWORD value)
{
    // A table may be shorter than the depth allows, so an index past its end reads as black.
    if (s.IsIndexed())
        return value < static_cast<DWORD>(s.m_nColors) ? TableColor(s.m_pColors[value]) : RGB(0, 0, 0);
    if (s.m_nBitCount == 24)
        return RGB(value >> 16, value >> 8, value);
    return RGB(PixelChannel(value, s.m_dwRedMask), PixelChannel(value, s.m_dwGreenMask),
               PixelChannel(value, s.m_dwBlueMask));
}

int NearestColorIndex(const COLORREF* colors, int count, COLORREF color)
{
    int best = 0;
    // -1 means no candidate yet. The strict comparison below lets the lowest index win a tie, and
    // an empty list returns 0.
    long bestDistance = -1;
    for (int i = 0; i < count; ++i)
    {
        long dr = static_cast<long>(GetRValue(colors[i])) - GetRValue(color);
        long dg = static_cast<long>(GetGValue(colors[i])) - GetGValue(color);
        long db = static_cast<long>(GetBValue(colors[i])) - GetBValue(color);
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance)
        {
            best = i;
            bestDistance = d;
            if (d == 0)
                break;
        }
    }
    return best;
}

DWORD ColorToPixel(const cPixelSurface& s, COLORREF color)
{
    if (s.IsIndexed())
    {
        COLORREF table[256];
        int n = s.m_nColors < 256 ? s.m_nColors : 256;
        for (int i = 0; i < n; ++i)
            table[i] = TableColor(s.m_pColors[i]);
        return n ? static_cast<DWORD>(NearestColorIndex(table, n, color)) : 0;
    }
    BYTE r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    if (s.m_nBitCount == 24)
        return b | (g << 8) | (r << 16);
    return PlacePixel(r, s.m_dwRedMask) | PlacePixel(g, s.m_dwGreenMask) | PlacePixel(b, s.m_dwBlueMask);
}

cPixelConverter::cPixelConverter(const cPixelSurface& from, const cPixelSurface& to) : m_From(from), m_To(to)
{
    if (from.IsIndexed() && to.IsIndexed())
    {
        // Indexes can pass unchanged if the source table is the start of the target table and the
        // target depth is no smaller: black and white at 1 bit into an 8-bit table beginning
        // black, white.
        bool same = from.m_nColors <= to.m_nColors;
        for (int i = 0; same && i < from.m_nColors; ++i)
            same = TableColor(from.m_pColors[i]) == TableColor(to.m_pColors[i]);
        m_bIdentity = same && from.m_nBitCount <= to.m_nBitCount;
    }
    else if (!from.IsIndexed() && !to.IsIndexed())
    {
        m_bIdentity = from.m_nBitCount == to.m_nBitCount && from.m_dwRedMask == to.m_dwRedMask &&
                      from.m_dwGreenMask == to.m_dwGreenMask && from.m_dwBlueMask == to.m_dwBlueMask;
    }
    if (m_bIdentity)
        return;
    // -1 marks an index not yet converted. Answers are kept for the converter's life, so the
    // colour tables must not change meanwhile.
    if (from.IsIndexed())
        m_Index.assign(static_cast<size_t>(1) << from.m_nBitCount, -1);
    else if (to.IsIndexed())
        m_Cache.assign(4096, cEntry{0, 0, false});
}

DWORD cPixelConverter::Convert(DWORD value)
{
    if (m_bIdentity)
        return value;
    if (!m_Index.empty())
    {
        int64_t& known = m_Index[value & (m_Index.size() - 1)];
        if (known < 0)
            known = ColorToPixel(m_To, PixelToColor(m_From, value));
        return static_cast<DWORD>(known);
    }
    if (!m_Cache.empty())
    {
        // Each value has one slot, found by folding its high bits into the low 12: 0x123456 gives
        // 0x456 ^ 0x123 ^ 0x001 = 0x574. A different value in the slot is overwritten. m_bUsed is
        // needed because 0 is a valid key.
        cEntry& e = m_Cache[(value ^ (value >> 12) ^ (value >> 20)) & 4095];
        if (!e.m_bUsed || e.m_dwKey != value)
            e = cEntry{value, ColorToPixel(m_To, PixelToColor(m_From, value)), true};
        return e.m_dwValue;
    }
    return ColorToPixel(m_To, PixelToColor(m_From, value));
}

} // namespace plat
