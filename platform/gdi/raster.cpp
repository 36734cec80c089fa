#include "gdi/raster.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace plat
{
namespace
{

std::atomic<bool> g_bGeneralRasterOnly{false};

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
// inside the destination's clip and the source's surface. Both run by steps of one, up or down (the
// source by steps of any size when scaling), so the destination positions always form one range.
struct cAxisMap
{
    std::vector<LONG> m_Dst;
    std::vector<LONG> m_Src;

    size_t Size() const { return m_Dst.size(); }
    LONG DstLow() const { return std::min(m_Dst.front(), m_Dst.back()); }
    LONG DstHigh() const { return std::max(m_Dst.front(), m_Dst.back()); }
    // Source and destination both run forwards one position at a time.
    bool Straight() const
    {
        LONG n = static_cast<LONG>(m_Dst.size()) - 1;
        return m_Dst.back() - m_Dst.front() == n && m_Src.back() - m_Src.front() == n;
    }
};

void MapAxis(cAxisMap& map, LONG d0, LONG dn, LONG clipLo, LONG clipHi, LONG s0, LONG sn, LONG srcSize)
{
    LONG dCount = dn < 0 ? -dn : dn;
    LONG sCount = sn < 0 ? -sn : sn;
    map.m_Dst.clear();
    map.m_Src.clear();
    if (dCount == 0 || sCount == 0)
        return;
    map.m_Dst.reserve(dCount);
    map.m_Src.reserve(dCount);
    for (LONG i = 0; i < dCount; ++i)
    {
        LONG d = dn > 0 ? d0 + i : d0 - i;
        if (d < clipLo || d >= clipHi)
            continue;
        LONG j = static_cast<LONG>(static_cast<int64_t>(i) * sCount / dCount);
        LONG s = sn > 0 ? s0 + j : s0 - j;
        if (s < 0 || s >= srcSize)
            continue;
        map.m_Dst.push_back(d);
        map.m_Src.push_back(s);
    }
}

// The bytes a surface's rows occupy, for telling whether two surfaces share memory.
void SurfaceSpan(const cPixelSurface& s, const BYTE*& lo, const BYTE*& hi)
{
    const BYTE* first = s.Row(0);
    const BYTE* last = s.Row(s.m_nHeight - 1);
    lo = std::min(first, last);
    hi = std::max(first, last) + (s.m_nPitch < 0 ? -s.m_nPitch : s.m_nPitch);
}

bool SurfacesOverlap(const cPixelSurface& a, const cPixelSurface& b)
{
    const BYTE *aLo, *aHi, *bLo, *bHi;
    SurfaceSpan(a, aLo, aHi);
    SurfaceSpan(b, bLo, bHi);
    return aLo < bHi && bLo < aHi;
}

// The bytes of a run of pixels from left (inclusive) to right (exclusive) on a row, with the bits of
// its first and last byte that belong to the run (most significant first, as 1- and 4-bit rows
// store pixels; whole bytes from 8 bits up).
struct cByteRun
{
    size_t m_nFirst = 0;
    size_t m_nBytes = 0;
    BYTE m_bHead = 0xFF;
    BYTE m_bTail = 0xFF;
};

cByteRun ByteRun(int bitCount, LONG left, LONG right)
{
    cByteRun run;
    size_t startBit = static_cast<size_t>(left) * bitCount, endBit = static_cast<size_t>(right) * bitCount;
    run.m_nFirst = startBit / 8;
    run.m_nBytes = (endBit + 7) / 8 - run.m_nFirst;
    run.m_bHead = static_cast<BYTE>(0xFF >> (startBit % 8));
    run.m_bTail = static_cast<BYTE>(0xFF << ((8 - endBit % 8) % 8));
    if (run.m_nBytes == 1)
        run.m_bHead = run.m_bTail = static_cast<BYTE>(run.m_bHead & run.m_bTail);
    return run;
}

// d = op(s, d) over n bytes, in blocks of fixed size: g++ vectorises loops of a known count at -O2 and
// leaves loops of unknown length alone there; unrolled, the block is straight vector code. d and s never
// overlap (a source on the same pixels is copied aside first), which the vectorised loop relies on.
template <class tOp> void CombineBytes(BYTE* __restrict d, const BYTE* __restrict s, size_t n, tOp op)
{
    constexpr size_t kBlock = 64;
    size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
#pragma GCC unroll 16
        for (size_t k = 0; k < kBlock; ++k)
            d[i + k] = static_cast<BYTE>(op(s[i + k], d[i + k]));
    for (; i < n; ++i)
        d[i] = static_cast<BYTE>(op(s[i], d[i]));
}

template <class tOp> void CombineRun(BYTE* d, const BYTE* s, const cByteRun& run, tOp op)
{
    size_t n = run.m_nBytes;
    if (run.m_bHead != 0xFF)
    {
        d[0] = static_cast<BYTE>((d[0] & ~run.m_bHead) | (op(s[0], d[0]) & run.m_bHead));
        if (n == 1)
            return;
        ++d;
        ++s;
        --n;
    }
    if (run.m_bTail != 0xFF)
    {
        --n;
        d[n] = static_cast<BYTE>((d[n] & ~run.m_bTail) | (op(s[n], d[n]) & run.m_bTail));
    }
    CombineBytes(d, s, n, op);
}

// The operations that have loops of their own; every other one takes the general path.
bool IsSpecialised(BYTE code)
{
    return code == 0xCC || code == 0x88 || code == 0xEE || code == 0x66;
}

void CombineRow(BYTE code, BYTE* d, const BYTE* s, const cByteRun& run)
{
    switch (code)
    {
        case 0xCC:
            if (run.m_bHead == 0xFF && run.m_bTail == 0xFF)
                std::memcpy(d, s, run.m_nBytes);
            else
                CombineRun(d, s, run, [](auto sv, auto) { return sv; });
            break;
        case 0x88:
            CombineRun(d, s, run, [](auto sv, auto dv) { return sv & dv; });
            break;
        case 0xEE:
            CombineRun(d, s, run, [](auto sv, auto dv) { return sv | dv; });
            break;
        case 0x66:
            CombineRun(d, s, run, [](auto sv, auto dv) { return sv ^ dv; });
            break;
    }
}

// The specialised path: each row of the source is brought into the destination's format and
// position (or used where it lies, when it already is), then combined with the destination row
// byte by byte.
class cRowCopy
{
public:
    cRowCopy(const cPixelSurface& from, const cPixelSurface& to, const cAxisMap& cols)
        : m_From(from), m_To(to), m_Cols(cols), m_Convert(from, to)
    {
        LONG left = cols.DstLow();
        m_Run = ByteRun(to.m_nBitCount, left, left + static_cast<LONG>(cols.Size()));
        int perByte = to.m_nBitCount < 8 ? 8 / to.m_nBitCount : 1;
        m_nPhase = left % perByte;
        m_nLeft = left;
        m_bSameFormat = m_Convert.IsIdentity() && from.m_nBitCount == to.m_nBitCount;
        m_bStraight = cols.Straight();
        // Pixels that keep their place within a byte can be used as the bytes they are.
        m_bBytewise =
            m_bSameFormat && m_bStraight && (to.m_nBitCount >= 8 || cols.m_Src.front() % perByte == m_nPhase);
        m_bOverlap = SurfacesOverlap(from, to);
        m_Line.m_nBitCount = to.m_nBitCount;
        m_Line.m_nWidth = m_nPhase + static_cast<LONG>(cols.Size());
        m_Line.m_nHeight = 1;
        m_Line.m_nPitch = static_cast<LONG>(m_Run.m_nBytes);
    }

    const cByteRun& Run() const { return m_Run; }
    bool Overlap() const { return m_bOverlap; }
    // Whole rows of separate pixels, one after the other in memory on both sides with nothing
    // between them: the rows can be taken as one.
    bool Contiguous(const cAxisMap& rows) const
    {
        LONG pitch = m_To.m_nPitch < 0 ? -m_To.m_nPitch : m_To.m_nPitch;
        return m_bBytewise && !m_bOverlap && rows.Straight() && m_From.m_nPitch == m_To.m_nPitch &&
               m_Run.m_nBytes == static_cast<size_t>(pitch) && m_Run.m_bHead == 0xFF &&
               m_Run.m_bTail == 0xFF && m_Cols.m_Src.front() == 0;
    }

    // The source row sy as destination bytes: in place, or in buffer (m_Run.m_nBytes long).
    const BYTE* Fetch(LONG sy, BYTE* buffer)
    {
        size_t srcFirst = static_cast<size_t>(m_Cols.m_Src.front()) * m_From.m_nBitCount / 8;
        const BYTE* row = m_From.Row(sy);
        if (m_bBytewise)
        {
            if (!m_bOverlap)
                return row + srcFirst;
            std::memcpy(buffer, row + srcFirst, m_Run.m_nBytes);
            return buffer;
        }
        size_t n = m_Cols.Size();
        if (m_bSameFormat && m_From.m_nBitCount >= 8)
        {
            switch (m_From.m_nBitCount)
            {
                case 8:
                    MovePixels<1>(buffer, row);
                    break;
                case 16:
                    MovePixels<2>(buffer, row);
                    break;
                case 24:
                    MovePixels<3>(buffer, row);
                    break;
                case 32:
                    MovePixels<4>(buffer, row);
                    break;
            }
            return buffer;
        }
        m_Line.m_pTop = buffer;
        for (size_t c = 0; c < n; ++c)
            WritePixel(m_Line, m_Cols.m_Dst[c] - m_nLeft + m_nPhase, 0,
                       m_Convert.Convert(ReadPixel(m_From, m_Cols.m_Src[c], sy)));
        return buffer;
    }

private:
    template <size_t tBytes> void MovePixels(BYTE* buffer, const BYTE* row)
    {
        size_t n = m_Cols.Size();
        for (size_t c = 0; c < n; ++c)
            std::memcpy(buffer + static_cast<size_t>(m_Cols.m_Dst[c] - m_nLeft) * tBytes,
                        row + static_cast<size_t>(m_Cols.m_Src[c]) * tBytes, tBytes);
    }

    const cPixelSurface& m_From;
    const cPixelSurface& m_To;
    const cAxisMap& m_Cols;
    cPixelConverter m_Convert;
    cByteRun m_Run;
    LONG m_nLeft = 0;
    LONG m_nPhase = 0;
    bool m_bSameFormat = false;
    bool m_bStraight = false;
    bool m_bBytewise = false;
    bool m_bOverlap = false;
    cPixelSurface m_Line; // a row of the buffer, for pixels written one by one
};

void SpecialisedRop(const cPixelSurface& ds, const cPixelSurface& ss, const cAxisMap& cols,
                    const cAxisMap& rows, BYTE code)
{
    cRowCopy copy(ss, ds, cols);
    const cByteRun& run = copy.Run();
    size_t nRows = rows.Size();
    if (copy.Contiguous(rows))
    {
        bool down = ds.m_nPitch > 0;
        cByteRun all{0, run.m_nBytes * nRows, 0xFF, 0xFF};
        CombineRow(code, ds.Row(down ? rows.m_Dst.front() : rows.m_Dst.back()),
                   ss.Row(down ? rows.m_Src.front() : rows.m_Src.back()), all);
        return;
    }
    if (copy.Overlap() && !rows.Straight())
    {
        // Mirrored or scaled rows on shared pixels: the whole source is read before anything is
        // written, so every row sees the pixels as they were.
        std::vector<BYTE> block(run.m_nBytes * nRows);
        std::vector<const BYTE*> fetched(nRows);
        for (size_t r = 0; r < nRows; ++r)
        {
            BYTE* buffer = block.data() + r * run.m_nBytes;
            const BYTE* in = copy.Fetch(rows.m_Src[r], buffer);
            if (in != buffer)
                std::memcpy(buffer, in, run.m_nBytes);
        }
        for (size_t r = 0; r < nRows; ++r)
            CombineRow(code, ds.Row(rows.m_Dst[r]) + run.m_nFirst, block.data() + r * run.m_nBytes, run);
        return;
    }
    // A scroll on shared pixels runs from the side it moves towards, so that each row is read before
    // the rows above or below it overwrite it; each row goes through the buffer.
    std::vector<BYTE> buffer(run.m_nBytes);
    bool upwards = copy.Overlap() && rows.m_Dst.front() > rows.m_Src.front();
    for (size_t i = 0; i < nRows; ++i)
    {
        size_t r = upwards ? nRows - 1 - i : i;
        const BYTE* in = copy.Fetch(rows.m_Src[r], buffer.data());
        CombineRow(code, ds.Row(rows.m_Dst[r]) + run.m_nFirst, in, run);
    }
}

// The general path: every pixel read, converted, and put through the truth table.
void GeneralRop(const cPixelSurface& ds, const cPixelSurface& ss, const cAxisMap& cols, const cAxisMap& rows,
                BYTE code, DWORD pattern)
{
    cPixelConverter convert(ss, ds);
    DWORD mask = ValueMask(ds.m_nBitCount);
    size_t n = cols.Size();
    // The whole source block is read before anything is written, so a copy onto its own surface
    // (an in-place mirror, an overlapping scroll) sees the pixels as they were.
    std::vector<DWORD> block(n * rows.Size());
    for (size_t r = 0; r < rows.Size(); ++r)
        for (size_t c = 0; c < n; ++c)
            block[r * n + c] = convert.Convert(ReadPixel(ss, cols.m_Src[c], rows.m_Src[r]));
    for (size_t r = 0; r < rows.Size(); ++r)
    {
        LONG dy = rows.m_Dst[r];
        for (size_t c = 0; c < n; ++c)
        {
            DWORD d = code == 0xCC ? 0 : ReadPixel(ds, cols.m_Dst[c], dy);
            WritePixel(ds, cols.m_Dst[c], dy, ApplyRop(code, pattern, block[r * n + c], d) & mask);
        }
    }
}

// Fills a rectangle with one pixel value: from 8 bits up the first row is built and copied to the
// others; 1- and 4-bit rows keep the neighbouring pixels that share the edge bytes.
void FillPattern(const cPixelSurface& s, const RECT& c, DWORD value)
{
    cByteRun run = ByteRun(s.m_nBitCount, c.left, c.right);
    if (s.m_nBitCount < 8)
    {
        BYTE fill =
            static_cast<BYTE>(s.m_nBitCount == 1 ? ((value & 1) ? 0xFF : 0x00) : (value & 0x0F) * 0x11);
        for (LONG y = c.top; y < c.bottom; ++y)
        {
            BYTE* row = s.Row(y) + run.m_nFirst;
            size_t n = run.m_nBytes;
            if (run.m_bHead != 0xFF)
            {
                row[0] = static_cast<BYTE>((row[0] & ~run.m_bHead) | (fill & run.m_bHead));
                if (n == 1)
                    continue;
                ++row;
                --n;
            }
            if (run.m_bTail != 0xFF)
            {
                --n;
                row[n] = static_cast<BYTE>((row[n] & ~run.m_bTail) | (fill & run.m_bTail));
            }
            std::memset(row, fill, n);
        }
        return;
    }
    BYTE* first = s.Row(c.top) + run.m_nFirst;
    size_t bytes = static_cast<size_t>(s.m_nBitCount / 8);
    if (bytes == 1)
        std::memset(first, static_cast<int>(value & 0xFF), run.m_nBytes);
    else
    {
        for (size_t b = 0; b < bytes; ++b)
            first[b] = static_cast<BYTE>(value >> (8 * b));
        // Doubling the filled part keeps whole pixels, as it is always a multiple of one.
        for (size_t done = bytes; done < run.m_nBytes; done *= 2)
            std::memcpy(first + done, first, std::min(done, run.m_nBytes - done));
    }
    for (LONG y = c.top + 1; y < c.bottom; ++y)
        std::memcpy(s.Row(y) + run.m_nFirst, first, run.m_nBytes);
}

} // namespace

void SetGeneralRasterOnly(bool bGeneral)
{
    g_bGeneralRasterOnly = bGeneral;
}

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
    if (!IntersectRects(c, r, view.m_rcClip))
        return;
    const cPixelSurface& s = view.m_Surface;
    if (code == 0x00 || code == 0xFF)
    {
        // Black and white as colours, wherever the colour table keeps them.
        pattern = ColorToPixel(s, code ? RGB(255, 255, 255) : RGB(0, 0, 0));
        code = 0xF0;
    }
    if (code == 0xF0 && !g_bGeneralRasterOnly)
        FillPattern(s, c, pattern);
    else
    {
        DWORD mask = ValueMask(s.m_nBitCount);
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
    const cPixelSurface& ds = dst.m_Surface;
    const cPixelSurface& ss = src->m_Surface;
    cAxisMap cols, rows;
    MapAxis(cols, dst.X(x), dw, dst.m_rcClip.left, dst.m_rcClip.right, src->X(sx), sw, ss.m_nWidth);
    MapAxis(rows, dst.Y(y), dh, dst.m_rcClip.top, dst.m_rcClip.bottom, src->Y(sy), sh, ss.m_nHeight);
    if (cols.Size() == 0 || rows.Size() == 0)
        return;
    if (code == 0x00 || code == 0xFF)
    {
        pattern = ColorToPixel(ds, code ? RGB(255, 255, 255) : RGB(0, 0, 0));
        code = 0xF0;
    }
    if (IsSpecialised(code) && !g_bGeneralRasterOnly)
        SpecialisedRop(ds, ss, cols, rows, code);
    else
        GeneralRop(ds, ss, cols, rows, code, pattern);
    dst.Touch(RECT{cols.DstLow(), rows.DstLow(), cols.DstHigh() + 1, rows.DstHigh() + 1});
}

void ScaleSurface(const cPixelSurface& from, const cPixelSurface& to)
{
    for (LONG y = 0; y < to.m_nHeight; ++y)
    {
        LONG sy = static_cast<LONG>(static_cast<int64_t>(y) * from.m_nHeight / to.m_nHeight);
        for (LONG x = 0; x < to.m_nWidth; ++x)
        {
            LONG sx = static_cast<LONG>(static_cast<int64_t>(x) * from.m_nWidth / to.m_nWidth);
            WritePixel(to, x, y, ReadPixel(from, sx, sy));
        }
    }
}

} // namespace plat
