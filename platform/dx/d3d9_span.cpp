// The span path's rows: texels by the column table (or straight from the texture row when the table
// runs one texel a pixel), the texture stage as a multiply and add per channel, and the blend with the
// target. The inner loops run over blocks of eight pixels without branches, so that g++ vectorises
// them at -O2, and a 32-bit target's keyed blocks go sixteen pixels at a time in SSE2; each per-pixel
// formula is the general path's, reordered only where the two are equal for every input (the checks
// below prove those at compile time).
#include "dx/d3d9_span.h"

#include <algorithm>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace plat
{

bool g_bRasterSpans = true;
unsigned long g_nRasterSpanQuads = 0;

namespace
{

constexpr int kSpanChunk = 256;
constexpr int kBlock = 8;

// The general path's rounding of a channel sum, x in 0..2 * 255 * 255.
constexpr DWORD RoundDiv255(DWORD x)
{
    return (x + 127) / 255;
}

constexpr bool Mul8Agrees()
{
    for (DWORD a = 0; a < 256; ++a)
    {
        // Mul8 by 255 and by 0 are the channel itself and zero, so a channel the stage copies and
        // one it sets to a constant are both a multiply and an add.
        if (Mul8(a, 255) != a || Mul8(a, 0) != 0)
            return false;
        for (DWORD b = 0; b < 256; ++b)
        {
            // SRCALPHA / ONE: the general path rounds s a + 255 d once; d is whole, so that is
            // d + round(s a / 255).
            if (RoundDiv255(a * b) != Mul8(a, b) || RoundDiv255(a * b + 255 * 7) != 7 + Mul8(a, b))
                return false;
            // ONE / ONE: round((s + d) 255 / 255) is s + d.
            if (RoundDiv255(255 * a + 255 * b) != a + b)
                return false;
        }
    }
    return true;
}
static_assert(Mul8Agrees(), "the span path's channel arithmetic is the general path's");

// Two channels a multiply (blue with red, green with alpha), as the general path's SRCALPHA /
// INVSRCALPHA blend computes them. For a = 255 it gives s itself: each lane is x 255 + 128, which
// rounds back to x.
inline DWORD AlphaMix(DWORD s, DWORD d, DWORD a)
{
    DWORD ia = 255 - a;
    DWORD rb = (s & 0x00FF00FF) * a + (d & 0x00FF00FF) * ia + 0x00800080;
    DWORD ag = ((s >> 8) & 0x00FF00FF) * a + ((d >> 8) & 0x00FF00FF) * ia + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return ag | rb;
}

constexpr bool AlphaMixOfOpaqueIsTheSource()
{
    for (DWORD x = 0; x < 256; ++x)
    {
        DWORD t = x * 255 + 128;
        if (((t + (t >> 8)) >> 8) != x)
            return false;
    }
    return true;
}
static_assert(AlphaMixOfOpaqueIsTheSource(), "the blend of an opaque source stores the source");

inline DWORD SatAdd(DWORD s, DWORD d, int shift)
{
    return std::min<DWORD>(((s >> shift) & 255) + ((d >> shift) & 255), 255) << shift;
}

inline DWORD SatAddMul(DWORD s, DWORD d, DWORD a, int shift)
{
    return std::min<DWORD>(((d >> shift) & 255) + Mul8((s >> shift) & 255, a), 255) << shift;
}

// One pixel of the blend: raw is the target's stored value, s the stage's result.
template <ePixFormat DF, eSpanBlend B, class tRaw> inline tRaw BlendPixel(tRaw raw, DWORD s)
{
    if constexpr (B == eSpanBlend::Copy)
        return PackArgb<DF>(s);
    else
    {
        DWORD d = LoadArgb<DF>(reinterpret_cast<const BYTE*>(&raw), 0);
        if constexpr (B == eSpanBlend::Alpha)
        {
            // Alpha 0 leaves the stored value as it is, unused bits included.
            DWORD a = s >> 24;
            tRaw mixed = PackArgb<DF>(AlphaMix(s, d, a));
            return a == 0 ? raw : mixed;
        }
        else if constexpr (B == eSpanBlend::Add)
            return PackArgb<DF>(SatAdd(s, d, 0) | SatAdd(s, d, 8) | SatAdd(s, d, 16) | SatAdd(s, d, 24));
        else
        {
            DWORD a = s >> 24;
            return PackArgb<DF>(SatAddMul(s, d, a, 0) | SatAddMul(s, d, a, 8) | SatAddMul(s, d, a, 16) |
                                SatAddMul(s, d, a, 24));
        }
    }
}

// Whether the block's alphas are all 0 or 255: 0 and 255 are the two values a + 1 turns into a
// multiple of 256.
inline bool BlockIsKeyed(const DWORD* __restrict src)
{
    DWORD partial = 0;
    for (int k = 0; k < kBlock; ++k)
        partial |= ((src[k] >> 24) + 1) & 0xFE;
    return partial == 0;
}

// The 32-bit alpha blend sixteen pixels at a time, up to the last whole sixteen; how many it did. A
// colour-keyed picture's blocks (every alpha 0 or 255: a layer's, most sprites') keep the stored value
// under alpha 0 and store the source under 255, which both 32-bit formats store as it is (its alpha
// is already 255): tested and chosen four pixels at a time on the values loaded once, so that a layer's
// row costs a few instructions a pixel. Any other block is blended pixel by pixel. (Eight at a time
// with AVX2 was measured: a busy stage's rows gained a little, the copies and effects drawn next lost
// more.)
template <ePixFormat DF> int BlendKeyedBlocks(DWORD* __restrict dst, const DWORD* __restrict src, int n)
{
    int i = 0;
#ifdef __SSE2__
    const __m128i one = _mm_set1_epi32(1), fe = _mm_set1_epi32(0xFE), zero = _mm_setzero_si128();
    const auto load = [&](int k) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k)); };
    // Zero in every lane whose alpha is 0 or 255.
    const auto unkeyed = [&](__m128i a) { return _mm_and_si128(_mm_add_epi32(a, one), fe); };
    const auto choose = [&](int k, __m128i sv, __m128i a)
    {
        __m128i* d = reinterpret_cast<__m128i*>(dst + k);
        const __m128i keep = _mm_cmpeq_epi32(a, zero);
        _mm_storeu_si128(d,
                         _mm_or_si128(_mm_and_si128(keep, _mm_loadu_si128(d)), _mm_andnot_si128(keep, sv)));
    };
    for (; i + 16 <= n; i += 16)
    {
        const __m128i s0 = load(i), s1 = load(i + 4), s2 = load(i + 8), s3 = load(i + 12);
        const __m128i a0 = _mm_srli_epi32(s0, 24), a1 = _mm_srli_epi32(s1, 24), a2 = _mm_srli_epi32(s2, 24),
                      a3 = _mm_srli_epi32(s3, 24);
        const __m128i acc =
            _mm_or_si128(_mm_or_si128(unkeyed(a0), unkeyed(a1)), _mm_or_si128(unkeyed(a2), unkeyed(a3)));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(acc, zero)) == 0xFFFF)
        {
            choose(i, s0, a0);
            choose(i + 4, s1, a1);
            choose(i + 8, s2, a2);
            choose(i + 12, s3, a3);
            continue;
        }
        for (int k = 0; k < 16; ++k)
            dst[i + k] = BlendPixel<DF, eSpanBlend::Alpha>(dst[i + k], src[i + k]);
    }
#endif
    return i;
}

template <ePixFormat DF, eSpanBlend B> void BlendRow(BYTE* row, LONG x0, int n, const DWORD* __restrict src)
{
    using tRaw = decltype(PackArgb<DF>(0));
    tRaw* __restrict dst = reinterpret_cast<tRaw*>(row) + x0;
    int i = 0;
    if constexpr (B == eSpanBlend::Alpha && (DF == ePixFormat::X8R8G8B8 || DF == ePixFormat::A8R8G8B8))
        i = BlendKeyedBlocks<DF>(dst, src, n);
    for (; i + kBlock <= n; i += kBlock)
    {
        // A colour-keyed picture (a background layer, a sprite) blends with alphas of 0 and 255 only,
        // where the blend is a choice between the stored value and the source: a key test a pixel
        // instead of two multiplies (the checks above prove the blend of those two alphas equal).
        if constexpr (B == eSpanBlend::Alpha)
            if (BlockIsKeyed(src + i))
            {
                for (int k = 0; k < kBlock; ++k)
                    dst[i + k] = (src[i + k] >> 24) != 0 ? PackArgb<DF>(src[i + k]) : dst[i + k];
                continue;
            }
        for (int k = 0; k < kBlock; ++k)
            dst[i + k] = BlendPixel<DF, B>(dst[i + k], src[i + k]);
    }
    for (; i < n; ++i)
        dst[i] = BlendPixel<DF, B>(dst[i], src[i]);
}

// The stage as Mul8 of each channel by m, plus c.
void MulAdd(int n, const DWORD* __restrict src, DWORD m, DWORD c, DWORD* __restrict out)
{
    const DWORD m0 = m & 255, m1 = (m >> 8) & 255, m2 = (m >> 16) & 255, m3 = m >> 24;
    auto px = [&](DWORD t)
    {
        return (Mul8(t & 255, m0) | Mul8((t >> 8) & 255, m1) << 8 | Mul8((t >> 16) & 255, m2) << 16 |
                Mul8(t >> 24, m3) << 24) +
               c;
    };
    int i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (int k = 0; k < kBlock; ++k)
            out[i + k] = px(src[i + k]);
    for (; i < n; ++i)
        out[i] = px(src[i]);
}

template <ePixFormat TF> void FetchByTable(const BYTE* row, const LONG* cols, int n, DWORD* __restrict out)
{
    for (int i = 0; i < n; ++i)
        out[i] = LoadArgb<TF>(row, cols[i]);
}

template <ePixFormat TF> void FetchRun(const BYTE* row, LONG c0, int n, DWORD* __restrict out)
{
    int i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (int k = 0; k < kBlock; ++k)
            out[i + k] = LoadArgb<TF>(row, c0 + i + k);
    for (; i < n; ++i)
        out[i] = LoadArgb<TF>(row, c0 + i);
}

constexpr int kMaxChunks = kMaxSurfaceSide / kSpanChunk + 1;
constexpr int kPrefetchFrom = 64;

// One chunk of one row of a textured quad: its texels, the stage, the blend.
template <ePixFormat DF, eSpanBlend B, ePixFormat TF>
inline void DrawChunk(const cSpanQuad& q, const BYTE* texRow, BYTE* targetRow, LONG xs, int n,
                      const LONG* cols, bool bRun, bool bIdentity, DWORD* __restrict buf,
                      DWORD* __restrict staged)
{
    const DWORD* src;
    if (TF == ePixFormat::A8R8G8B8 && bRun)
        src = reinterpret_cast<const DWORD*>(texRow) + cols[0];
    else if (bRun)
        FetchRun<TF>(texRow, cols[0], n, buf), src = buf;
    else
        FetchByTable<TF>(texRow, cols, n, buf), src = buf;
    if (!bIdentity)
    {
        MulAdd(n, src, q.m_dwMul, q.m_dwAdd, staged);
        src = staged;
    }
    BlendRow<DF, B>(targetRow, xs, n, src);
}

bool IsRun(const LONG* cols, int n)
{
    bool bRun = true;
    for (int i = 1; i < n; ++i)
        bRun &= cols[i] == cols[0] + i;
    return bRun;
}

// The texels of a chunk's row are asked for kPrefetchRows rows before their use (a layer's texture
// comes from memory); a sprite's short rows are left to the processor's own prefetch.
template <ePixFormat TF> void PrefetchChunk(const cSpanQuad& q, LONG py, const LONG* cols, int n)
{
    constexpr size_t cbTexel = sizeof(decltype(PackArgb<TF>(0)));
    if (n >= kPrefetchFrom && py + kPrefetchRows < q.m_nY1)
        PrefetchBytes(q.m_pTexture->Row(q.m_pnRows[py + kPrefetchRows - q.m_nY0]) +
                          static_cast<size_t>(cols[0]) * cbTexel,
                      static_cast<size_t>(n) * cbTexel);
}

template <ePixFormat DF, eSpanBlend B, ePixFormat TF> void DrawT(const cSpanQuad& q)
{
    DWORD buf[kSpanChunk], staged[kSpanChunk];
    const bool bIdentity = q.m_dwMul == 0xFFFFFFFF && q.m_dwAdd == 0;
    const int nChunks = static_cast<int>((q.m_nX1 - q.m_nX0 + kSpanChunk - 1) / kSpanChunk);
    if (nChunks == 1)
    {
        const int n = static_cast<int>(q.m_nX1 - q.m_nX0);
        const bool bRun = IsRun(q.m_pnCols, n);
        for (LONG py = q.m_nY0; py < q.m_nY1; ++py)
        {
            if (bRun)
                PrefetchChunk<TF>(q, py, q.m_pnCols, n);
            DrawChunk<DF, B, TF>(q, q.m_pTexture->Row(q.m_pnRows[py - q.m_nY0]), q.m_pTarget->Row(py),
                                 q.m_nX0, n, q.m_pnCols, bRun, bIdentity, buf, staged);
        }
        return;
    }
    // Wider quads go a row at a time, so that a row of texels is read from one end to the other;
    // whether a chunk's texels are consecutive (read without the table) is found once for all rows.
    bool abRun[kMaxChunks];
    for (int c = 0; c < nChunks; ++c)
        abRun[c] = IsRun(q.m_pnCols + c * kSpanChunk,
                         static_cast<int>(std::min<LONG>(kSpanChunk, q.m_nX1 - q.m_nX0 - c * kSpanChunk)));
    for (LONG py = q.m_nY0; py < q.m_nY1; ++py)
    {
        const BYTE* texRow = q.m_pTexture->Row(q.m_pnRows[py - q.m_nY0]);
        BYTE* targetRow = q.m_pTarget->Row(py);
        for (int c = 0; c < nChunks; ++c)
        {
            const LONG xs = q.m_nX0 + c * kSpanChunk;
            const int n = static_cast<int>(std::min<LONG>(kSpanChunk, q.m_nX1 - xs));
            const LONG* cols = q.m_pnCols + c * kSpanChunk;
            if (abRun[c])
                PrefetchChunk<TF>(q, py, cols, n);
            DrawChunk<DF, B, TF>(q, texRow, targetRow, xs, n, cols, abRun[c], bIdentity, buf, staged);
        }
    }
}

template <ePixFormat DF, eSpanBlend B> void DrawConstantT(const cSpanQuad& q)
{
    if constexpr (B == eSpanBlend::Copy)
    {
        // Every pixel stores the same value.
        using tRaw = decltype(PackArgb<DF>(0));
        const tRaw v = PackArgb<DF>(q.m_dwAdd);
        for (LONG py = q.m_nY0; py < q.m_nY1; ++py)
            std::fill_n(reinterpret_cast<tRaw*>(q.m_pTarget->Row(py)) + q.m_nX0, q.m_nX1 - q.m_nX0, v);
        return;
    }
    DWORD src[kSpanChunk];
    std::fill_n(src, kSpanChunk, q.m_dwAdd);
    for (LONG py = q.m_nY0; py < q.m_nY1; ++py)
        for (LONG xs = q.m_nX0; xs < q.m_nX1; xs += kSpanChunk)
            BlendRow<DF, B>(q.m_pTarget->Row(py), xs,
                            static_cast<int>(std::min<LONG>(kSpanChunk, q.m_nX1 - xs)), src);
}

template <ePixFormat DF, eSpanBlend B> bool DrawB(const cSpanQuad& q)
{
    // A stage that multiplies every channel by zero gives its constant whatever the texels are (a
    // fill drawn as a textured quad): they are not read.
    if (!q.m_pTexture || q.m_dwMul == 0)
    {
        // Blended by an alpha of 255 the constant is stored as it is, and by 0 nothing changes (the
        // checks above prove both), so an opaque fill is a copy.
        if constexpr (B == eSpanBlend::Alpha)
        {
            const DWORD a = q.m_dwAdd >> 24;
            if (a == 0)
                return true;
            if (a == 255)
            {
                DrawConstantT<DF, eSpanBlend::Copy>(q);
                return true;
            }
        }
        DrawConstantT<DF, B>(q);
        return true;
    }
    switch (q.m_pTexture->m_eFormat)
    {
        case ePixFormat::A8R8G8B8:
            DrawT<DF, B, ePixFormat::A8R8G8B8>(q);
            return true;
        case ePixFormat::X8R8G8B8:
            DrawT<DF, B, ePixFormat::X8R8G8B8>(q);
            return true;
        case ePixFormat::R5G6B5:
            DrawT<DF, B, ePixFormat::R5G6B5>(q);
            return true;
        case ePixFormat::X1R5G5B5:
            DrawT<DF, B, ePixFormat::X1R5G5B5>(q);
            return true;
        case ePixFormat::A1R5G5B5:
            DrawT<DF, B, ePixFormat::A1R5G5B5>(q);
            return true;
        default:
            return false;
    }
}

template <ePixFormat DF> bool DrawF(const cSpanQuad& q)
{
    switch (q.m_eBlend)
    {
        case eSpanBlend::Copy:
            return DrawB<DF, eSpanBlend::Copy>(q);
        case eSpanBlend::Alpha:
            return DrawB<DF, eSpanBlend::Alpha>(q);
        case eSpanBlend::Add:
            return DrawB<DF, eSpanBlend::Add>(q);
        default:
            return DrawB<DF, eSpanBlend::AddAlpha>(q);
    }
}

} // namespace

namespace
{

bool DrawQuad(const cSpanQuad& q)
{
    switch (q.m_pTarget->m_eFormat)
    {
        case ePixFormat::A8R8G8B8:
            return DrawF<ePixFormat::A8R8G8B8>(q);
        case ePixFormat::X8R8G8B8:
            return DrawF<ePixFormat::X8R8G8B8>(q);
        case ePixFormat::R5G6B5:
            return DrawF<ePixFormat::R5G6B5>(q);
        case ePixFormat::X1R5G5B5:
            return DrawF<ePixFormat::X1R5G5B5>(q);
        case ePixFormat::A1R5G5B5:
            return DrawF<ePixFormat::A1R5G5B5>(q);
        default:
            return false;
    }
}

} // namespace

bool DrawSpanQuad(const cSpanQuad& q)
{
    bool bDrawn = DrawQuad(q);
    g_nRasterSpanQuads += bDrawn;
    return bDrawn;
}

} // namespace plat
