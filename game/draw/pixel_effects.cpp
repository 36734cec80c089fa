// The per-pixel effects' shared frame, and the three effects that always work on locked pixels:
// blur, mosaic and lens.
#include "game/draw/pixel_effects.h"
#include "game/draw/pixel_effect_frame.h"

#include "common/logs.h"

#include <cmath>
#include <vector>

namespace pixfx
{

// Carries out blur, mosaic and lens directly on locked pixels, and supplies the pixel frame and
// the quad corners that other effects share. Each effect checks its arguments, follows both
// records to the ones really shown under Direct3D, locks them through cPixelFrame, and then picks
// the pixel type, transparency test and packing from the colour depth and the device. The loops
// work on offsets relative to the effect's rectangle or centre, and clip these against the
// destination and the source before forming a row pointer. The frame's destructor releases the
// locks on every way out, so sizes and row pointers are only good while the frame lives.
bool cPixelFrame::Lock(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc)
{
    // A frame may be locked again, so any earlier lock is given up first.
    Unlock();
    // At least 1, because the pitches below are divided by it.
    const int nBytes = std::max(1, BytesPerPixel(g_DDConfig.m_nBpp));
    LONG nDstPitch = 0;
    m_pDst = static_cast<BYTE*>(m_DstLock.Lock(lpDst, &nDstPitch));
    if (!m_pDst)
    {
        m_DstLock.Unlock();
        return false;
    }
    // The lock may have gone to another record than the one passed in, so the sizes are taken from
    // the record it reports.
    m_lpDst = m_DstLock.Record();
    // Starts as the destination's pitch because the shared case takes no second lock that would
    // fill it in.
    LONG nSrcPitch = nDstPitch;
    if (lpSrc == lpDst)
        m_pSrc = m_pDst;
    else
    {
        m_pSrc = static_cast<const BYTE*>(m_SrcLock.Lock(lpSrc, &nSrcPitch));
        if (!m_pSrc)
        {
            Unlock();
            return false;
        }
    }
    const DDSURFACEDATA* lpSrcRecord = lpSrc == lpDst ? m_lpDst : m_SrcLock.Record();
    // Turns bytes into pixels, since DstRow and SrcRow step typed pointers: at 32 bits a pitch of
    // 2560 bytes becomes 640. The type given to those templates must therefore match the colour
    // depth.
    m_nDstPitch = nDstPitch / nBytes;
    m_nSrcPitch = nSrcPitch / nBytes;
    m_nDstWidth = m_lpDst->m_nWidth;
    m_nDstHeight = m_lpDst->m_nHeight;
    m_nSrcWidth = lpSrcRecord->m_nWidth;
    m_nSrcHeight = lpSrcRecord->m_nHeight;
    return true;
}

// Runs from Lock, from its failure path and from the destructor, so it has to be harmless when
// repeated. Sizes and pitches keep their old values; only the pointers are reset.
void cPixelFrame::Unlock()
{
    m_SrcLock.Unlock();
    m_DstLock.Unlock();
    m_pDst = nullptr;
    m_pSrc = nullptr;
    m_lpDst = nullptr;
}

// sw and sh may be negative for a mirrored axis: sx = 100, sw = -50 on a texture 200 wide runs u
// from 0.5 down to 0.25, which flips the picture. The texture sizes must not be zero.
void RectQuad(cQuadVertex (&quad)[4], const DDSURFACEDATA* lpSrc, int dx, int dy, int w, int h, int sx,
              int sy, int sw, int sh, D3DCOLOR dwDiffuse)
{
    const float tw = static_cast<float>(lpSrc->m_nTexWidth);
    const float th = static_cast<float>(lpSrc->m_nTexHeight);
    // The half pixel lines texels up with Direct3D 9 pixel centres: dx = 10 and w = 20 give edges
    // at 9.5 and 29.5.
    const float l = static_cast<float>(dx) - 0.5f;
    const float t = static_cast<float>(dy) - 0.5f;
    // Added in 64 bits so that a large position plus a large extent cannot overflow an int.
    const float r = static_cast<float>(static_cast<int64_t>(dx) + w) - 0.5f;
    const float b = static_cast<float>(static_cast<int64_t>(dy) + h) - 0.5f;
    const float u0 = static_cast<float>(sx) / tw;
    const float u1 = static_cast<float>(static_cast<int64_t>(sx) + sw) / tw;
    const float v0 = static_cast<float>(sy) / th;
    const float v1 = static_cast<float>(static_cast<int64_t>(sy) + sh) / th;
    // The corners go top left, bottom left, top right, bottom right, the order a triangle strip of
    // two triangles needs.
    quad[0] = cQuadVertex{l, t, 0, 1, dwDiffuse, u0, v0};
    quad[1] = cQuadVertex{l, b, 0, 1, dwDiffuse, u0, v1};
    quad[2] = cQuadVertex{r, t, 0, 1, dwDiffuse, u1, v0};
    quad[3] = cQuadVertex{r, b, 0, 1, dwDiffuse, u1, v1};
}

} // namespace pixfx

using namespace pixfx;

namespace
{

// ---- Blur --------------------------------------------------------------------------------------

struct cSums
{
    // Channel totals over a set of pixels. Pixels skipped as transparent or lying outside the
    // source are in neither the totals nor the count, so they do not darken the average.
    int64_t m_nRed = 0;
    int64_t m_nGreen = 0;
    int64_t m_nBlue = 0;
    int64_t m_nCount = 0;

    // nSign is 1 for a column entering the box and -1 for one leaving it.
    void Add(const cSums& s, int nSign)
    {
        m_nRed += nSign * s.m_nRed;
        m_nGreen += nSign * s.m_nGreen;
        m_nBlue += nSign * s.m_nBlue;
        m_nCount += nSign * s.m_nCount;
    }
};

// sum / n, unsigned and truncating. A box's count changes only at the rectangle's edges, so the
// division becomes a multiplication by a reciprocal kept for the count: floor(s x m / 2^32) with
// m = floor(2^32 / n) + 1 is exactly floor(s / n) while s < floor(2^32 / n) (so s x n < 2^32 and
// s x m < 2^64); larger sums divide.
struct cDivision
{
    // Must stay declared first: members are initialised in this order and the other two are
    // computed from it.
    uint64_t m_nDivisor;
    uint64_t m_nMultiplier;
    uint64_t m_nLimit;

    // n must be above zero, since both initialisers divide by it.
    explicit cDivision(int64_t n)
        : m_nDivisor(static_cast<uint64_t>(n)), m_nMultiplier((uint64_t{1} << 32) / m_nDivisor + 1),
          m_nLimit((uint64_t{1} << 32) / m_nDivisor)
    {
    }
    // For n = 3 the multiplier is 1431655766; a sum of 100 gives 143165576600 >> 32 = 33, the same
    // as 100 / 3 truncated.
    unsigned operator()(int64_t nSum) const
    {
        const auto s = static_cast<uint64_t>(nSum);
        if (s < m_nLimit)
            return static_cast<unsigned>((s * m_nMultiplier) >> 32);
        return static_cast<unsigned>(s / m_nDivisor);
    }
};

// The blur's columns of box sums, kept between calls so that a frame of blurs allocates nothing.
std::vector<cSums>& ColumnSums()
{
    // One buffer for each thread, so blurs on different threads do not disturb each other's sums.
    // Its contents mean nothing between calls, because BlurPixels resets them with assign.
    static thread_local std::vector<cSums> s_Columns;
    return s_Columns;
}

// The box average of every pixel, by running sums: a column's sum over the box's rows moves down one
// row at a time, and the box's sum moves right one column at a time. Sums are exact, so the result is
// that of adding every pixel of every box.
template <class T, class Split, class Write>
void BlurPixels(const cPixelFrame& frame, int dx, int dy, int w, int h, int rx, int ry, int sx, int sy,
                bool bOpacity, bool (*pfnTransparent)(T), Split split, Write write)
{
    // Offsets inside the rectangle whose source pixel lies in the source record: only these count.
    const cSpan rows = cSpan{0, h}.Inside(sy, frame.SrcHeight());
    const cSpan cols = cSpan{0, w}.Inside(sx, frame.SrcWidth());
    // Centres that land in the destination.
    const cSpan outRows = rows.Inside(dy, frame.DstHeight());
    const cSpan outCols = cols.Inside(dx, frame.DstWidth());
    // Has to come before the buffer is sized: with at least one centre and radii of 1 or more, the
    // column range below cannot be empty or negative.
    if (outRows.Empty() || outCols.Empty())
        return;
    // The columns any box of these centres reaches.
    const int64_t nColFirst = std::max(cols.m_nFirst, outCols.m_nFirst - rx);
    // A box covers columns c - rx to c + rx - 1, so it is 2 * rx wide and not centred exactly:
    // with rx = 2, centre 10 covers 8 to 11. The last centre is m_nEnd - 1, which gives this
    // exclusive end.
    const int64_t nColEnd = std::min(cols.m_nEnd, outCols.m_nEnd - 1 + rx);
    std::vector<cSums>& columns = ColumnSums();
    columns.assign(static_cast<size_t>(nColEnd - nColFirst), cSums{});
    auto addRow = [&](int64_t r, int nSign)
    {
        const T* row = frame.SrcRow<T>(sy + r);
        for (int64_t c = nColFirst; c < nColEnd; ++c)
        {
            const T px = row[sx + c];
            if (bOpacity && pfnTransparent(px))
                continue;
            // The buffer starts at nColFirst, not at the rectangle's left edge, so every index is
            // shifted by it.
            cSums& s = columns[static_cast<size_t>(c - nColFirst)];
            unsigned red, green, blue;
            split(px, red, green, blue);
            s.m_nRed += nSign * static_cast<int64_t>(red);
            s.m_nGreen += nSign * static_cast<int64_t>(green);
            s.m_nBlue += nSign * static_cast<int64_t>(blue);
            s.m_nCount += nSign;
        }
    };
    // Rows r - ry to r + ry - 1 (and columns likewise), cut to those that count.
    const int64_t r0 = outRows.m_nFirst;
    // Fills the column sums for the first output row only: with ry = 2 and r0 = 10 these are rows
    // 8 to 11.
    for (int64_t r = std::max(rows.m_nFirst, r0 - ry); r < std::min(rows.m_nEnd, r0 + ry); ++r)
        addRow(r, 1);
    for (int64_t r = r0; r < outRows.m_nEnd; ++r)
    {
        // Moves the window down by one row: going from 10 to 11 with ry = 2 takes out row 8 and
        // brings in row 12. The first row is skipped because the loop above has already filled it.
        if (r > r0)
        {
            // A row cut off above the counted range was never added, so it must not be taken out
            // either.
            if (r - 1 - ry >= rows.m_nFirst)
                addRow(r - 1 - ry, -1);
            if (r - 1 + ry < rows.m_nEnd)
                addRow(r - 1 + ry, 1);
        }
        const T* centreRow = frame.SrcRow<T>(sy + r);
        T* out = frame.DstRow<T>(dy + r);
        const int64_t c0 = outCols.m_nFirst;
        cSums box;
        // Only a starting value; it is replaced as soon as a box has a count other than 1.
        cDivision divide(1);
        // The box's sum is built afresh for each output row, because the column sums have moved on
        // since the last one.
        for (int64_t c = std::max(nColFirst, c0 - rx); c < std::min(nColEnd, c0 + rx); ++c)
            box.Add(columns[static_cast<size_t>(c - nColFirst)], 1);
        for (int64_t c = c0; c < outCols.m_nEnd; ++c)
        {
            if (c > c0)
            {
                // The same sliding step as for the rows, now over columns. Both tests keep the
                // index within the buffer.
                if (c - 1 - rx >= nColFirst)
                    box.Add(columns[static_cast<size_t>(c - 1 - rx - nColFirst)], -1);
                if (c - 1 + rx < nColEnd)
                    box.Add(columns[static_cast<size_t>(c - 1 + rx - nColFirst)], 1);
            }
            // A transparent centre leaves the destination pixel alone, even when its box holds
            // visible colours. The box was moved before this test, so skipping does not upset the
            // running sum.
            if (bOpacity && pfnTransparent(centreRow[sx + c]))
                continue;
            // An empty box has no average, and cDivision cannot be built for zero.
            if (box.m_nCount == 0)
                continue;
            if (static_cast<uint64_t>(box.m_nCount) != divide.m_nDivisor)
                divide = cDivision(box.m_nCount);
            // Held by reference because write also receives the old pixel, whose top byte some
            // callers keep.
            T& d = out[dx + c];
            d = write(d, divide(box.m_nRed), divide(box.m_nGreen), divide(box.m_nBlue));
        }
    }
}

// Gives the key test a WORD parameter, so that it fits the same function pointer as
// IsTransparentD3D16.
bool IsColorKey16(WORD px)
{
    return IsColorKey(px);
}

// ---- Mosaic ------------------------------------------------------------------------------------

// The blocks whose rows (columns) reach the destination: block indices [first, end) along an axis
// of length n blocks of the rectangle's extent, for destination offsets [lo, hi).
cSpan BlockSpan(cSpan landing, int64_t n)
{
    // Without this the formula below would still name a block: for [0, 0) and n = 8, -1 / 8 + 1 is
    // 1.
    if (landing.Empty())
        return cSpan{0, 0};
    // Offsets [5, 17) with n = 8 give 5 / 8 = 0 and 16 / 8 + 1 = 3, so blocks 0, 1 and 2. The span
    // must not start below zero, since the division truncates towards zero.
    return cSpan{landing.m_nFirst / n, (landing.m_nEnd - 1) / n + 1};
}

// ---- Lens --------------------------------------------------------------------------------------

// Whether t (truncated to i) lies clearly away from every integer, where trunc cannot change.
inline bool ClearOfInteger(double t, int64_t i)
{
    const double f = std::fabs(t - static_cast<double>(i)); // 0 to 1
    // The margin grows with t because a double's rounding error does too. 7.25 passes, while a
    // value at 8.0 fails and is left to the extended path.
    return std::min(f, 1.0 - f) > 1e-9 * (1.0 + std::fabs(t));
}

// trunc(a / z + 0.5) and trunc(b / z + 0.5) with z = sqrt(z2), the root and the quotients in
// extended precision. Double precision gives the same result unless the sum lies within a hair of
// an integer, where the extended one decides; bFast says the integers are exact in a double.
inline void LensOffset(int64_t z2, int64_t a, int64_t b, bool bFast, int64_t& u, int64_t& v)
{
    if (bFast)
    {
        // One root and one reciprocal: the few ulps this costs stay far inside the margin below.
        const double r = 1.0 / std::sqrt(static_cast<double>(z2));
        // Adding a half and truncating rounds positive offsets to the nearest integer but moves
        // negative ones towards zero: -2.3 becomes -1. The extended path below has to round in the
        // same way.
        const double tu = static_cast<double>(a) * r + 0.5;
        const double tv = static_cast<double>(b) * r + 0.5;
        const auto iu = static_cast<int64_t>(tu), iv = static_cast<int64_t>(tv);
        // Both offsets must be clear; if either is doubtful, both are computed again.
        if (ClearOfInteger(tu, iu) && ClearOfInteger(tv, iv))
        {
            u = iu;
            v = iv;
            return;
        }
    }
    // z2 must be above zero. LensPixels sees to that: F is at least r, so the difference is never
    // negative, and it does not call here when it is zero.
    const long double z = std::sqrt(static_cast<long double>(z2));
    u = static_cast<int64_t>(static_cast<long double>(a) / z + 0.5L);
    v = static_cast<int64_t>(static_cast<long double>(b) / z + 0.5L);
}

// The disc's pixels inside the destination. put(destination pixel, source pixel) draws or skips and
// gives false when the source pixel counts as missing (the clear flag then clears the pixel).
template <class T, class Put>
void LensPixels(const cPixelFrame& frame, int cx, int cy, int r, int64_t d, int64_t F, int scx, int scy,
                bool bClear, Put put)
{
    const int64_t r2 = static_cast<int64_t>(r) * r;
    const int64_t F2 = F * F;
    // Only the square's rows and columns inside the destination are visited.
    const cSpan square{-static_cast<int64_t>(r), static_cast<int64_t>(r) + 1};
    const cSpan rows = square.Inside(cy, frame.DstHeight());
    const cSpan cols = square.Inside(cx, frame.DstWidth());
    const int64_t nSrcWidth = frame.SrcWidth(), nSrcHeight = frame.SrcHeight();
    // F below 2^26: F², x × d and y × d are exact in a double.
    const bool bFast = F < (int64_t{1} << 26);
    for (int64_t y = rows.m_nFirst; y < rows.m_nEnd; ++y)
    {
        T* row = frame.DstRow<T>(cy + y);
        for (int64_t x = cols.m_nFirst; x < cols.m_nEnd; ++x)
        {
            const int64_t nDist2 = x * x + y * y;
            // The corners of the square outside the disc are kept, or cleared when bClear is set.
            if (nDist2 > r2)
            {
                if (bClear)
                    row[cx + x] = 0;
                continue;
            }
            int64_t u = x, v = y;
            // Equal squares would mean dividing by zero, so the pixel keeps its own offset. With r
            // = 5 and d = 1, F truncates to 5, and the rim point (3, 4) takes this way.
            if (F2 != nDist2)
                LensOffset(F2 - nDist2, x * d, y * d, bFast, u, v);
            // With r = 30, d = 40 and F = 50, x = 10 on the middle row gives 400 / 48.99 + 0.5,
            // truncated to 8, so the centre is enlarged. At the rim x = 30 gives 1200 / 40 = 30,
            // which meets the surroundings without a step.
            const int64_t px = scx + u, py = scy + v;
            // The source position is bent for each pixel, so it cannot be clipped in advance as
            // the destination is.
            if (px < 0 || px >= nSrcWidth || py < 0 || py >= nSrcHeight)
            {
                if (bClear)
                    row[cx + x] = 0;
                continue;
            }
            if (!put(row[cx + x], frame.SrcRow<T>(py)[px]) && bClear)
                row[cx + x] = 0;
        }
    }
}

} // namespace

// Returns false only when a lock fails. A zero radius returns true without copying anything, so
// the destination is not given an unblurred picture either.
bool DDBltBlur(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, int rx, int ry, DDSURFACEDATA* lpSrc,
               int sx, int sy, int bTransparent)
{
    if (rx == 0 || ry == 0)
        return true;
    if (lpDTCon)
    {
        // Followed before the lock, because the frame compares the two pointers to notice a source
        // that is also the destination.
        FollowRecord(&lpDst);
        FollowRecord(&lpSrc);
    }
    cPixelFrame frame;
    if (!frame.Lock(lpDst, lpSrc))
        return false;
    const int nBpp = g_DDConfig.m_nBpp;
    if (nBpp == 8)
    {
        WriteErrorLogF("8ビットぼかしは不可能！");
        return true;
    }
    // A negative radius has an empty box: nothing is counted, nothing written.
    if ((nBpp != 16 && nBpp != 32) || rx < 0 || ry < 0)
        return true;
    // Only the exact value 1 switches transparency on; other non-zero values do not.
    const bool bOpacity = bTransparent == 1;
    const DDCHANNELS& t = g_TexChannels;
    if (nBpp == 16)
    {
        // The channels stay in their own range, without being spread to 255, so the averages can
        // be packed straight back.
        auto split = [&t](WORD px, unsigned& r, unsigned& g, unsigned& b)
        {
            r = Channel(px, t.m_nRedShift, t.m_nRedMask);
            g = Channel(px, t.m_nGreenShift, t.m_nGreenMask);
            b = Channel(px, t.m_nBlueShift, t.m_nBlueMask);
        };
        // Direct3D judges a pixel by its own alpha bits, DirectDraw by comparing it with the
        // global colour key.
        bool (*pfnTransparent)(WORD) = lpDTCon ? IsTransparentD3D16 : IsColorKey16;
        // The back buffer has six bits of green where the texture format has five, so the averaged
        // green is doubled: 31 becomes 62.
        if (IsFullScreenBack16(frame.Dst()))
            BlurPixels<WORD>(frame, dx, dy, w, h, rx, ry, sx, sy, bOpacity, pfnTransparent, split,
                             [](WORD, unsigned r, unsigned g, unsigned b)
                             { return PackBack16(r, g * 2, b); });
        else
        {
            // Under Direct3D the alpha bit is set so that blurred pixels count as opaque; under
            // DirectDraw it stays clear.
            const bool bAlpha = lpDTCon != nullptr;
            BlurPixels<WORD>(frame, dx, dy, w, h, rx, ry, sx, sy, bOpacity, pfnTransparent, split,
                             [bAlpha](WORD, unsigned r, unsigned g, unsigned b)
                             { return PackTexture16(r, g, b, bAlpha); });
        }
        return true;
    }
    auto split = [](DWORD px, unsigned& r, unsigned& g, unsigned& b)
    {
        r = (px >> 16) & 0xFF;
        g = (px >> 8) & 0xFF;
        b = px & 0xFF;
    };
    bool (*pfnTransparent)(DWORD) = lpDTCon ? IsTransparentD3D32 : IsColorKey;
    // Direct3D writes an alpha of 255, while DirectDraw keeps the top byte of the destination
    // pixel.
    if (lpDTCon)
        BlurPixels<DWORD>(frame, dx, dy, w, h, rx, ry, sx, sy, bOpacity, pfnTransparent, split,
                          [](DWORD, unsigned r, unsigned g, unsigned b)
                          { return WithRgb(0xFF000000u, r, g, b); });
    else
        BlurPixels<DWORD>(frame, dx, dy, w, h, rx, ry, sx, sy, bOpacity, pfnTransparent, split,
                          [](DWORD d, unsigned r, unsigned g, unsigned b) { return WithRgb(d, r, g, b); });
    return true;
}

// Fills n by n blocks with one colour each. Under Direct3D and at 8 bits that colour is the
// block's top left source pixel; under DirectDraw at 16 and 32 bits it is the average of the
// block. A block size of zero or less does nothing and returns true.
bool DDBltMosaic(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, int n, DDSURFACEDATA* lpSrc, int sx,
                 int sy, int bTransparent)
{
    if (n <= 0)
        return true;
    if (lpDTCon)
    {
        FollowRecord(&lpDst);
        FollowRecord(&lpSrc);
    }
    cPixelFrame frame;
    if (!frame.Lock(lpDst, lpSrc))
        return false;
    const int nBpp = g_DDConfig.m_nBpp;
    if (nBpp != 8 && nBpp != 16 && nBpp != 32)
        return true;
    const bool bOpacity = bTransparent == 1;
    // Negative extents become empty spans, so no block is visited.
    const cSpan rect{0, std::max(h, 0)};
    const cSpan rectCols{0, std::max(w, 0)};
    // Only blocks with a pixel landing in the destination are looked at.
    const cSpan blockRows = BlockSpan(rect.Inside(dy, frame.DstHeight()), n);
    const cSpan blockCols = BlockSpan(rectCols.Inside(dx, frame.DstWidth()), n);
    const cSpan srcRows = rect.Inside(sy, frame.SrcHeight());
    const cSpan srcCols = rectCols.Inside(sx, frame.SrcWidth());
    const bool bBack16 = IsFullScreenBack16(frame.Dst());
    const DDCHANNELS& t = g_TexChannels;
    // Built once for the call, as the averaging branch looks up three entries for every pixel.
    const cScale16 red(t.m_nRedMask), green(t.m_nGreenMask), blue(t.m_nBlueMask);

    // Fills the block's pixels inside the rectangle and the destination with value(old pixel).
    auto fill = [&](int64_t by, int64_t bx, auto value)
    {
        using T = decltype(value(0));
        // T is the type the lambda returns, so each lambda must return exactly the pixel type, or
        // the row would be stepped wrongly. The last block may be partial: with w = 20 and n = 8
        // it covers columns 16 to 19.
        const cSpan rows = cSpan{by, std::min<int64_t>(by + n, h)}.Inside(dy, frame.DstHeight());
        const cSpan cols = cSpan{bx, std::min<int64_t>(bx + n, w)}.Inside(dx, frame.DstWidth());
        for (int64_t r = rows.m_nFirst; r < rows.m_nEnd; ++r)
        {
            T* out = frame.DstRow<T>(dy + r);
            for (int64_t c = cols.m_nFirst; c < cols.m_nEnd; ++c)
                out[dx + c] = value(out[dx + c]);
        }
    };
    // The block's pixels inside the rectangle and the source record.
    auto blockSource = [&](int64_t by, int64_t bx, cSpan& rows, cSpan& cols)
    {
        rows = cSpan{std::max(by, srcRows.m_nFirst), std::min(by + n, srcRows.m_nEnd)};
        cols = cSpan{std::max(bx, srcCols.m_nFirst), std::min(bx + n, srcCols.m_nEnd)};
        return !rows.Empty() && !cols.Empty();
    };

    for (int64_t kr = blockRows.m_nFirst; kr < blockRows.m_nEnd; ++kr)
        for (int64_t kc = blockCols.m_nFirst; kc < blockCols.m_nEnd; ++kc)
        {
            // Blocks are counted from the rectangle's origin and not from the visible edge, so the
            // pattern holds still when part of the rectangle lies outside the destination.
            const int64_t by = kr * n, bx = kc * n;
            const bool bCornerInside = by >= srcRows.m_nFirst && by < srcRows.m_nEnd &&
                                       bx >= srcCols.m_nFirst && bx < srcCols.m_nEnd;
            if (lpDTCon || nBpp == 8)
            {
                // The one sampled pixel must exist, so a block whose corner lies outside the
                // source is left out entirely, even if other pixels of it lie inside.
                if (!bCornerInside)
                    continue;
                if (nBpp == 8)
                {
                    const BYTE v = frame.SrcRow<BYTE>(sy + by)[sx + bx];
                    if (!(bOpacity && IsColorKey(v)))
                        fill(by, bx, [v](BYTE) { return v; });
                }
                else if (nBpp == 16)
                {
                    const WORD v = frame.SrcRow<WORD>(sy + by)[sx + bx];
                    if (bOpacity && IsTransparentD3D16(v))
                        continue;
                    const WORD out = bBack16 ? TextureToBack16(v) : v;
                    fill(by, bx, [out](WORD) { return out; });
                }
                else
                {
                    const DWORD v = frame.SrcRow<DWORD>(sy + by)[sx + bx];
                    if (bOpacity && IsTransparentD3D32(v))
                        continue;
                    const DWORD out = v | 0xFF000000u;
                    fill(by, bx, [out](DWORD) { return out; });
                }
                continue;
            }
            cSpan rows, cols;
            // A block partly outside the source is averaged over the part inside, yet the colour
            // fills the whole block.
            if (!blockSource(by, bx, rows, cols))
                continue;
            uint64_t sr = 0, sg = 0, sb = 0, nCount = 0;
            for (int64_t r = rows.m_nFirst; r < rows.m_nEnd; ++r)
            {
                if (nBpp == 16)
                {
                    const WORD* row = frame.SrcRow<WORD>(sy + r);
                    for (int64_t c = cols.m_nFirst; c < cols.m_nEnd; ++c)
                    {
                        const WORD px = row[sx + c];
                        if (bOpacity && IsColorKey(px))
                            continue;
                        // Channels are spread to 0 to 255 before averaging, which keeps fractions
                        // that raw values would lose. With a mask of 31, channels 31 and 10 become
                        // 255 and 82, average 168, and return as 168 * 31 / 255 = 20.
                        sr += red.m_Up[Channel(px, t.m_nRedShift, t.m_nRedMask)];
                        sg += green.m_Up[Channel(px, t.m_nGreenShift, t.m_nGreenMask)];
                        sb += blue.m_Up[Channel(px, t.m_nBlueShift, t.m_nBlueMask)];
                        ++nCount;
                    }
                }
                else
                {
                    const DWORD* row = frame.SrcRow<DWORD>(sy + r);
                    for (int64_t c = cols.m_nFirst; c < cols.m_nEnd; ++c)
                    {
                        const DWORD px = row[sx + c];
                        if (bOpacity && IsColorKey(px))
                            continue;
                        sr += (px >> 16) & 0xFF;
                        sg += (px >> 8) & 0xFF;
                        sb += px & 0xFF;
                        ++nCount;
                    }
                }
            }
            // Every pixel matched the key, so there is nothing to average and the block stays as
            // it is.
            if (nCount == 0)
                continue;
            const auto ar = static_cast<unsigned>(sr / nCount);
            const auto ag = static_cast<unsigned>(sg / nCount);
            const auto ab = static_cast<unsigned>(sb / nCount);
            if (nBpp == 16)
            {
                const WORD v =
                    static_cast<WORD>(red.m_Down[ar] << t.m_nRedShift | green.m_Down[ag] << t.m_nGreenShift |
                                      blue.m_Down[ab] << t.m_nBlueShift);
                // With transparency on, an average that happens to equal the key is treated as
                // transparent and not written.
                if (bOpacity && IsColorKey(v))
                    continue;
                fill(by, bx, [v](WORD) { return v; });
            }
            else
            {
                if (bOpacity && IsColorKey(ar << 16 | ag << 8 | ab))
                    continue;
                fill(by, bx, [ar, ag, ab](DWORD d) { return WithRgb(d, ar, ag, ab); });
            }
        }
    return true;
}

// Draws a disc of radius r around (cx, cy), each pixel fetched from a bent position around (scx,
// scy). False means a negative r or d, a shape rejected below, or a failed lock. bClear takes
// effect only at 32 bits under Direct3D.
bool DDBltLens(DDSURFACEDATA* lpDst, int cx, int cy, int r, int d, DDSURFACEDATA* lpSrc, int scx, int scy,
               int bTransparent, int bClear)
{
    if (r < 0 || d < 0)
        return false;
    const int64_t r2 = static_cast<int64_t>(r) * r;
    const int64_t d2 = static_cast<int64_t>(d) * d;
    // The sphere's radius, truncated to an integer: r = 30 and d = 40 give 50. The squares are
    // formed in 64 bits because they can exceed an int.
    const auto F = static_cast<int64_t>(std::sqrt(static_cast<long double>(r2 + d2)));
    // Rejects discs too small for their depth: r = 0 gives F = d, and r = 1 with d = 5 truncates
    // to 5. No lock is held yet at this point.
    if (d >= F)
        return false;
    if (lpDTCon)
    {
        FollowRecord(&lpDst);
        FollowRecord(&lpSrc);
    }
    cPixelFrame frame;
    if (!frame.Lock(lpDst, lpSrc))
        return false;
    const int nBpp = g_DDConfig.m_nBpp;
    const bool bOpacity = bTransparent == 1;
    if (nBpp == 8)
        LensPixels<BYTE>(frame, cx, cy, r, d, F, scx, scy, false,
                         [](BYTE& o, BYTE s)
                         {
                             // Here, as in the DirectDraw branches below, the key is tested
                             // whatever bTransparent says.
                             if (!IsColorKey(s))
                                 o = s;
                             return true;
                         });
    else if (nBpp == 16 && lpDTCon)
    {
        const bool bBack16 = IsFullScreenBack16(frame.Dst());
        LensPixels<WORD>(frame, cx, cy, r, d, F, scx, scy, false,
                         [bOpacity, bBack16](WORD& o, WORD s)
                         {
                             if (!(bOpacity && IsTransparentD3D16(s)))
                                 o = bBack16 ? TextureToBack16(s) : s;
                             return true;
                         });
    }
    else if (nBpp == 16)
        LensPixels<WORD>(frame, cx, cy, r, d, F, scx, scy, false,
                         [](WORD& o, WORD s)
                         {
                             if (!IsColorKey(s))
                                 o = s;
                             return true;
                         });
    else if (nBpp == 32 && lpDTCon)
        LensPixels<DWORD>(frame, cx, cy, r, d, F, scx, scy, bClear == 1,
                          [](DWORD& o, DWORD s)
                          {
                              // False tells LensPixels that the source pixel is missing, so the
                              // destination is cleared if bClear is set and kept if it is not.
                              if (IsTransparentD3D32(s))
                                  return false;
                              o = s;
                              return true;
                          });
    else if (nBpp == 32)
        LensPixels<DWORD>(frame, cx, cy, r, d, F, scx, scy, false,
                          [](DWORD& o, DWORD s)
                          {
                              if (!IsColorKey(s))
                                  o = s;
                              return true;
                          });
    // A depth without a branch above draws nothing and still reports success.
    return true;
}
