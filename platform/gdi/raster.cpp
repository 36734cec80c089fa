#include "gdi/raster.h"

#include <cstring>
#include <vector>

namespace plat
{
namespace
{

DWORD ValueMask(int bitCount)
{
    return bitCount >= 32 ? 0xFFFFFFFFu : ((1u << bitCount) - 1);
}

DWORD GenericRop(BYTE code, DWORD p, DWORD s, DWORD d)
{
    DWORD r = 0;
    for (int i = 0; i < 8; ++i)
    {
        if (code & (1 << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r;
}

// One axis of a copy: for each destination position its source position, for the positions that lie
// inside the destination's clip and the source's surface.
struct cAxisMap
{
    std::vector<LONG> dst;
    std::vector<LONG> src;
};

void MapAxis(cAxisMap& map, LONG d0, LONG dn, LONG clipLo, LONG clipHi, LONG s0, LONG sn, LONG srcSize)
{
    LONG dCount = dn < 0 ? -dn : dn;
    LONG sCount = sn < 0 ? -sn : sn;
    map.dst.clear();
    map.src.clear();
    if (dCount == 0 || sCount == 0)
        return;
    map.dst.reserve(dCount);
    map.src.reserve(dCount);
    for (LONG i = 0; i < dCount; ++i)
    {
        LONG d = dn > 0 ? d0 + i : d0 - i;
        if (d < clipLo || d >= clipHi)
            continue;
        LONG j = static_cast<LONG>(static_cast<int64_t>(i) * sCount / dCount);
        LONG s = sn > 0 ? s0 + j : s0 - j;
        if (s < 0 || s >= srcSize)
            continue;
        map.dst.push_back(d);
        map.src.push_back(s);
    }
}

} // namespace

DWORD ApplyRop(BYTE code, DWORD p, DWORD s, DWORD d)
{
    switch (code)
    {
        case 0x00:
            return 0;
        case 0xFF:
            return 0xFFFFFFFFu;
        case 0xCC:
            return s;
        case 0x88:
            return s & d;
        case 0xEE:
            return s | d;
        case 0x66:
            return s ^ d;
        case 0xF0:
            return p;
        case 0x55:
            return ~d;
        case 0x5A:
            return p ^ d;
        case 0x33:
            return ~s;
        case 0xC0:
            return p & s;
        case 0xBB:
            return ~s | d;
        case 0x44:
            return s & ~d;
        case 0x11:
            return ~(s | d);
        case 0xAA:
            return d;
    }
    return GenericRop(code, p, s, d);
}

DWORD PatternValue(const cPixelSurface& s, COLORREF color)
{
    return ColorToPixel(s, color & 0x00FFFFFF);
}

void FillRop(cDrawView& view, const RECT& rc, DWORD pattern, BYTE code)
{
    RECT r{view.X(std::min(rc.left, rc.right)), view.Y(std::min(rc.top, rc.bottom)),
           view.X(std::max(rc.left, rc.right)), view.Y(std::max(rc.top, rc.bottom))};
    RECT c;
    if (!IntersectRects(c, r, view.clip))
        return;
    const cPixelSurface& s = view.s;
    DWORD mask = ValueMask(s.nBitCount);
    if (code == 0x00 || code == 0xFF)
    {
        // Black and white as colours, wherever the colour table keeps them.
        pattern = ColorToPixel(s, code ? RGB(255, 255, 255) : RGB(0, 0, 0));
        code = 0xF0;
    }
    if (code == 0xF0 && s.nBitCount == 32)
    {
        for (LONG y = c.top; y < c.bottom; ++y)
        {
            DWORD* row = reinterpret_cast<DWORD*>(s.Row(y)) + c.left;
            for (LONG x = 0; x < c.right - c.left; ++x)
                row[x] = pattern;
        }
    }
    else if (code == 0xF0 && s.nBitCount == 8)
    {
        for (LONG y = c.top; y < c.bottom; ++y)
            std::memset(s.Row(y) + c.left, static_cast<int>(pattern), c.right - c.left);
    }
    else
    {
        for (LONG y = c.top; y < c.bottom; ++y)
            for (LONG x = c.left; x < c.right; ++x)
                WritePixel(s, x, y, ApplyRop(code, pattern, 0, ReadPixel(s, x, y)) & mask);
    }
    view.Touch(c);
}

void StretchRop(cDrawView& dst, LONG x, LONG y, LONG dw, LONG dh, const cDrawView* src, LONG sx, LONG sy,
                LONG sw, LONG sh, BYTE code, DWORD pattern)
{
    if (!src)
    {
        // No source: the operation fills the destination rectangle, whichever way it runs.
        RECT rc{dw < 0 ? x + dw + 1 : x, dh < 0 ? y + dh + 1 : y, dw < 0 ? x + 1 : x + dw,
                dh < 0 ? y + 1 : y + dh};
        FillRop(dst, rc, pattern, code);
        return;
    }
    const cPixelSurface& ds = dst.s;
    const cPixelSurface& ss = src->s;
    cAxisMap cols, rows;
    MapAxis(cols, dst.X(x), dw, dst.clip.left, dst.clip.right, src->X(sx), sw, ss.nWidth);
    MapAxis(rows, dst.Y(y), dh, dst.clip.top, dst.clip.bottom, src->Y(sy), sh, ss.nHeight);
    if (cols.dst.empty() || rows.dst.empty())
        return;
    if (code == 0x00 || code == 0xFF)
    {
        pattern = ColorToPixel(ds, code ? RGB(255, 255, 255) : RGB(0, 0, 0));
        code = 0xF0;
    }
    cPixelConverter convert(ss, ds);
    DWORD mask = ValueMask(ds.nBitCount);
    size_t n = cols.dst.size();
    bool straight = cols.src.back() - cols.src.front() == static_cast<LONG>(n) - 1 &&
                    cols.dst.back() - cols.dst.front() == static_cast<LONG>(n) - 1 &&
                    cols.src.back() >= cols.src.front() && cols.dst.back() >= cols.dst.front();

    // Separate pixel blocks copied one to one in the same format: straight row operations, the
    // common case of every picture copy.
    if (straight && convert.IsIdentity() && ss.pTop != ds.pTop && ds.nBitCount >= 8 &&
        (code == 0xCC || (ds.nBitCount == 32 && (code == 0x88 || code == 0xEE))))
    {
        size_t bytes = static_cast<size_t>(ds.nBitCount / 8);
        for (size_t r = 0; r < rows.dst.size(); ++r)
        {
            const BYTE* in = ss.Row(rows.src[r]) + cols.src.front() * bytes;
            BYTE* out = ds.Row(rows.dst[r]) + cols.dst.front() * bytes;
            if (code == 0xCC)
            {
                std::memcpy(out, in, n * bytes);
                continue;
            }
            const DWORD* from = reinterpret_cast<const DWORD*>(in);
            DWORD* to = reinterpret_cast<DWORD*>(out);
            if (code == 0x88)
                for (size_t c = 0; c < n; ++c)
                    to[c] &= from[c];
            else
                for (size_t c = 0; c < n; ++c)
                    to[c] |= from[c];
        }
        LONG top = std::min(rows.dst.front(), rows.dst.back()),
             bottom = std::max(rows.dst.front(), rows.dst.back());
        dst.Touch(RECT{cols.dst.front(), top, cols.dst.back() + 1, bottom + 1});
        return;
    }

    // The whole source block is read before anything is written, so a copy onto its own surface
    // (an in-place mirror, an overlapping scroll) sees the pixels as they were.
    std::vector<DWORD> block(n * rows.dst.size());
    for (size_t r = 0; r < rows.dst.size(); ++r)
    {
        DWORD* out = block.data() + r * n;
        LONG syRow = rows.src[r];
        if (straight && convert.IsIdentity() && ss.nBitCount == 32)
        {
            std::memcpy(out, reinterpret_cast<const DWORD*>(ss.Row(syRow)) + cols.src.front(), n * 4);
            continue;
        }
        for (size_t c = 0; c < n; ++c)
            out[c] = convert.Convert(ReadPixel(ss, cols.src[c], syRow));
    }

    for (size_t r = 0; r < rows.dst.size(); ++r)
    {
        const DWORD* in = block.data() + r * n;
        LONG dyRow = rows.dst[r];
        if (straight && ds.nBitCount == 32)
        {
            DWORD* row = reinterpret_cast<DWORD*>(ds.Row(dyRow)) + cols.dst.front();
            switch (code)
            {
                case 0xCC:
                    std::memcpy(row, in, n * 4);
                    break;
                case 0x88:
                    for (size_t c = 0; c < n; ++c)
                        row[c] &= in[c];
                    break;
                case 0xEE:
                    for (size_t c = 0; c < n; ++c)
                        row[c] |= in[c];
                    break;
                default:
                    for (size_t c = 0; c < n; ++c)
                        row[c] = ApplyRop(code, pattern, in[c], row[c]);
                    break;
            }
            continue;
        }
        for (size_t c = 0; c < n; ++c)
        {
            DWORD d = code == 0xCC ? 0 : ReadPixel(ds, cols.dst[c], dyRow);
            WritePixel(ds, cols.dst[c], dyRow, ApplyRop(code, pattern, in[c], d) & mask);
        }
    }
    LONG left = std::min(cols.dst.front(), cols.dst.back()),
         right = std::max(cols.dst.front(), cols.dst.back());
    LONG top = std::min(rows.dst.front(), rows.dst.back()),
         bottom = std::max(rows.dst.front(), rows.dst.back());
    dst.Touch(RECT{left, top, right + 1, bottom + 1});
}

void ScaleSurface(const cPixelSurface& from, const cPixelSurface& to)
{
    for (LONG y = 0; y < to.nHeight; ++y)
    {
        LONG sy = static_cast<LONG>(static_cast<int64_t>(y) * from.nHeight / to.nHeight);
        for (LONG x = 0; x < to.nWidth; ++x)
        {
            LONG sx = static_cast<LONG>(static_cast<int64_t>(x) * from.nWidth / to.nWidth);
            WritePixel(to, x, y, ReadPixel(from, sx, sy));
        }
    }
}

} // namespace plat
