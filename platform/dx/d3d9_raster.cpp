// Triangle set-up, spans and the per-span pixel stages: texel fetch, the texture stage's colour and
// alpha operations, and the blend with the target. Each stage is a tight loop over a span of up to
// kChunk pixels, chosen once per span by format and operation, so no pixel pays for a decision.
#include "dx/d3d9_raster.h"
#include "dx/d3d9_span.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace plat
{

namespace
{

// Draws triangles and axis-aligned rectangles into a pixel buffer in memory. RasterTriangle and
// RasterQuad turn away unsupported formats and culled faces, then build a cTriangle that lives for
// one primitive. Its Planes must run before Span, SpanRect or Stage, which read the attribute
// planes and flags it sets. For a triangle, whole-number edge functions give the pixel range of
// each row, and Span takes that range in chunks through fetch, stage and blend. A rectangle needs
// no edges and may go to DrawSpanQuad in one piece, with Span as the fallback.
constexpr int kChunk = 256;
constexpr int kSubBits = 8;          // positions snapped to 1/256 pixel
// The bound also keeps the integer maths in range: 2^21 pixels are 2^29 snapped units, differences
// reach 2^30 and their products 2^60, which fits in 64 bits.
constexpr float kGuard = 2097152.0f; // 2^21: the guard band; triangles reaching beyond are skipped

// C++ division rounds towards zero, so a negative inexact quotient needs one less: -7 / 2 gives -3
// with remainder -1, and the result is -4.
inline int64_t FloorDiv(int64_t a, int64_t b) // b > 0
{
    int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// Rounding up is rounding down with the sign turned twice: for 7 and 2, FloorDiv(-7, 2) is -4, so
// the result is 4.
inline int64_t CeilDiv(int64_t a, int64_t b)
{
    return -FloorDiv(-a, b);
} // b > 0

// ---- Texel fetch -------------------------------------------------------------------------------

inline LONG Address(int64_t t, LONG size, DWORD mode)
{
    // Maps a texel index, which may be negative or past the end, into 0 to size - 1; size must be
    // above zero.
    switch (mode)
    {
        case D3DTADDRESS_CLAMP:
            return static_cast<LONG>(std::clamp<int64_t>(t, 0, size - 1));
        case D3DTADDRESS_MIRROR:
        {
            // The pattern repeats every 2 * size texels, its second half running backwards. The
            // remainder of a negative number is negative in C++, hence the addition and second
            // remainder. With size 4, t = 5 gives 7 - 5 = 2, and t = -1 gives p = 7 and texel 0.
            int64_t p = ((t % (2 * size)) + 2 * size) % (2 * size);
            return static_cast<LONG>(p < size ? p : 2 * size - 1 - p);
        }
        // Every other mode wraps: with size 4, t = -1 becomes -1 + 4 = 3.
        default:
            return static_cast<LONG>(((t % size) + size) % size);
    }
}

// U and V are texel coordinates in 32.32 fixed point, stepping by dU and dV a pixel.
template <ePixFormat F>
void FetchT(const cPixels& t, int64_t U, int64_t dU, int64_t V, int64_t dV, int n, DWORD au, DWORD av,
            DWORD* out)
{
    // The coordinates change in equal steps, so their extremes lie at the first and last pixel. If
    // both ends are inside the texture, so is everything between, and the per-pixel Address calls
    // can be left out.
    int64_t U1 = U + dU * (n - 1), V1 = V + dV * (n - 1);
    bool bInside = std::min(U, U1) >= 0 && (std::max(U, U1) >> 32) < t.m_nWidth && std::min(V, V1) >= 0 &&
                   (std::max(V, V1) >> 32) < t.m_nHeight;
    if (bInside && dV == 0)
    {
        // V stays the same along the span, so the row pointer is found once.
        const BYTE* row = t.Row(static_cast<LONG>(V >> 32));
        for (int i = 0; i < n; ++i, U += dU)
            out[i] = LoadArgb<F>(row, static_cast<LONG>(U >> 32));
    }
    else if (bInside)
    {
        for (int i = 0; i < n; ++i, U += dU, V += dV)
            out[i] = LoadArgb<F>(t.Row(static_cast<LONG>(V >> 32)), static_cast<LONG>(U >> 32));
    }
    else
    {
        // Some pixel may fall outside, so each coordinate goes through its address mode. The shift
        // by 32 rounds down for negative values too, which wrap and mirror rely on.
        for (int i = 0; i < n; ++i, U += dU, V += dV)
            out[i] = LoadArgb<F>(t.Row(Address(V >> 32, t.m_nHeight, av)), Address(U >> 32, t.m_nWidth, au));
    }
}

typedef void (*tFetch)(const cPixels&, int64_t, int64_t, int64_t, int64_t, int, DWORD, DWORD, DWORD*);

// Null means the format cannot be a texture. RasterTriangle and RasterQuad test for that first, so
// Span calls the pointer unchecked.
tFetch FetchFor(ePixFormat f)
{
    switch (f)
    {
        case ePixFormat::A8R8G8B8:
            return FetchT<ePixFormat::A8R8G8B8>;
        case ePixFormat::X8R8G8B8:
            return FetchT<ePixFormat::X8R8G8B8>;
        case ePixFormat::R5G6B5:
            return FetchT<ePixFormat::R5G6B5>;
        case ePixFormat::X1R5G5B5:
            return FetchT<ePixFormat::X1R5G5B5>;
        case ePixFormat::A1R5G5B5:
            return FetchT<ePixFormat::A1R5G5B5>;
        default:
            return nullptr;
    }
}

// ---- Texture stage -----------------------------------------------------------------------------

struct cChannelOp
{
    // The loops below set this from a template argument, so the compiler knows its value and can
    // take the switch out of the loop.
    DWORD op;
    // Arguments and result are single channels from 0 to 255. Only the default case reads s, the
    // blending alpha.
    inline DWORD operator()(DWORD a, DWORD b, DWORD s) const
    {
        switch (op)
        {
            case D3DTOP_SELECTARG1:
                return a;
            case D3DTOP_SELECTARG2:
                return b;
            case D3DTOP_MODULATE:
                return Mul8(a, b);
            case D3DTOP_MODULATE2X:
                return std::min<DWORD>(2 * Mul8(a, b), 255);
            case D3DTOP_MODULATE4X:
                return std::min<DWORD>(4 * Mul8(a, b), 255);
            case D3DTOP_ADD:
                return std::min<DWORD>(a + b, 255);
            case D3DTOP_ADDSIGNED:
                // 128 counts as zero: 100 and 50 give 22, while 60 and 50 would give -18 and are
                // held at 0. The sum is made in signed int because a DWORD would wrap below zero.
                return static_cast<DWORD>(std::clamp<int>(int(a) + int(b) - 128, 0, 255));
            case D3DTOP_SUBTRACT:
                // The comparison keeps the unsigned difference from wrapping: 10 less 20 is 0.
                return a > b ? a - b : 0;
            default: // the three blends by an alpha
                // s weighs a, and the rest up to 255 weighs b, so with s = 0 the first argument
                // adds nothing.
                return std::min<DWORD>(Mul8(a, s) + Mul8(b, 255 - s), 255);
        }
    }
};

// The colour (red, green, blue) of out from arguments a and b; s holds the blending alpha per pixel
// for the blend operations.
template <DWORD OP> void ColorLoop(int n, const DWORD* a, const DWORD* b, const DWORD* s, DWORD* out)
{
    cChannelOp f{OP};
    for (int i = 0; i < n; ++i)
    {
        // s is null for operations that take no blending alpha; the 0 used instead is never read
        // by them.
        DWORD x = a[i], y = b[i], k = s ? s[i] >> 24 : 0;
        // The top byte is left zero, ready for AlphaLoop or the diffuse alpha to be ORed in.
        out[i] = f((x >> 16) & 255, (y >> 16) & 255, k) << 16 | f((x >> 8) & 255, (y >> 8) & 255, k) << 8 |
                 f(x & 255, y & 255, k);
    }
}

// Adds the alpha to pixels ColorLoop has already written. It ORs into out, so it must come second
// and run once; over a top byte that is not zero, two alphas would mix.
template <DWORD OP> void AlphaLoop(int n, const DWORD* a, const DWORD* b, const DWORD* s, DWORD* out)
{
    cChannelOp f{OP};
    for (int i = 0; i < n; ++i)
        out[i] |= f(a[i] >> 24, b[i] >> 24, s ? s[i] >> 24 : 0) << 24;
}

typedef void (*tOpLoop)(int, const DWORD*, const DWORD*, const DWORD*, DWORD*);

tOpLoop ColorLoopFor(DWORD op)
{
    switch (op)
    {
        case D3DTOP_SELECTARG1:
            return ColorLoop<D3DTOP_SELECTARG1>;
        case D3DTOP_SELECTARG2:
            return ColorLoop<D3DTOP_SELECTARG2>;
        case D3DTOP_MODULATE:
            return ColorLoop<D3DTOP_MODULATE>;
        case D3DTOP_MODULATE2X:
            return ColorLoop<D3DTOP_MODULATE2X>;
        case D3DTOP_MODULATE4X:
            return ColorLoop<D3DTOP_MODULATE4X>;
        case D3DTOP_ADD:
            return ColorLoop<D3DTOP_ADD>;
        case D3DTOP_ADDSIGNED:
            return ColorLoop<D3DTOP_ADDSIGNED>;
        case D3DTOP_SUBTRACT:
            return ColorLoop<D3DTOP_SUBTRACT>;
        default:
            // The three blend operations share one loop, since they differ only in where s comes
            // from, and Stage chooses that. DISABLE must be dealt with before this call, or it
            // would blend as well.
            return ColorLoop<D3DTOP_BLENDFACTORALPHA>;
    }
}

tOpLoop AlphaLoopFor(DWORD op)
{
    switch (op)
    {
        case D3DTOP_SELECTARG1:
            return AlphaLoop<D3DTOP_SELECTARG1>;
        case D3DTOP_SELECTARG2:
            return AlphaLoop<D3DTOP_SELECTARG2>;
        case D3DTOP_MODULATE:
            return AlphaLoop<D3DTOP_MODULATE>;
        case D3DTOP_MODULATE2X:
            return AlphaLoop<D3DTOP_MODULATE2X>;
        case D3DTOP_MODULATE4X:
            return AlphaLoop<D3DTOP_MODULATE4X>;
        case D3DTOP_ADD:
            return AlphaLoop<D3DTOP_ADD>;
        case D3DTOP_ADDSIGNED:
            return AlphaLoop<D3DTOP_ADDSIGNED>;
        case D3DTOP_SUBTRACT:
            return AlphaLoop<D3DTOP_SUBTRACT>;
        default:
            // Shared by the three alpha blends for the same reason as in ColorLoopFor.
            return AlphaLoop<D3DTOP_BLENDFACTORALPHA>;
    }
}

// ---- Blend with the target ---------------------------------------------------------------------

// The factor of one channel (shift 0, 8, 16 or 24) for a blend setting.
inline DWORD Factor(DWORD blend, DWORD s, DWORD d, int shift)
{
    // Factors run from 0 to 255, with 255 as one, so the caller divides its sum of products by
    // 255.
    DWORD sa = s >> 24, da = d >> 24;
    DWORD sc = shift == 24 ? sa : (s >> shift) & 255, dc = shift == 24 ? da : (d >> shift) & 255;
    switch (blend)
    {
        case D3DBLEND_ZERO:
            return 0;
        case D3DBLEND_ONE:
            return 255;
        case D3DBLEND_SRCCOLOR:
            return sc;
        case D3DBLEND_INVSRCCOLOR:
            return 255 - sc;
        case D3DBLEND_SRCALPHA:
            return sa;
        case D3DBLEND_INVSRCALPHA:
            return 255 - sa;
        case D3DBLEND_DESTALPHA:
            return da;
        case D3DBLEND_INVDESTALPHA:
            return 255 - da;
        case D3DBLEND_DESTCOLOR:
            return dc;
        default: // D3DBLEND_INVDESTCOLOR
            return 255 - dc;
    }
}

template <ePixFormat F>
void BlendT(BYTE* row, LONG x0, int n, const DWORD* src, bool bBlend, DWORD sb, DWORD db)
{
    // The target has no part in the result here, so it is never read.
    if (!bBlend || (sb == D3DBLEND_ONE && db == D3DBLEND_ZERO))
    {
        for (int i = 0; i < n; ++i)
            StoreArgb<F>(row, x0 + i, src[i]);
        return;
    }
    if (sb == D3DBLEND_SRCALPHA && db == D3DBLEND_INVSRCALPHA)
    {
        // Two channels a multiply: red with blue and alpha with green, each lane below 2^16.
        for (int i = 0; i < n; ++i)
        {
            DWORD s = src[i], a = s >> 24;
            if (a == 0)
                continue; // the target keeps its colour and its alpha
            // Full alpha gives the target a weight of 0, so the source pixel is stored unchanged.
            if (a == 255)
            {
                StoreArgb<F>(row, x0 + i, s);
                continue;
            }
            DWORD d = LoadArgb<F>(row, x0 + i), ia = 255 - a;
            // Each lane holds at most 255 * 255 + 128 = 65153, because the two weights add up to
            // 255, so nothing carries into the lane above. The 128 in each lane is for rounding.
            DWORD rb = (s & 0x00FF00FF) * a + (d & 0x00FF00FF) * ia + 0x00800080;
            DWORD ag = ((s >> 8) & 0x00FF00FF) * a + ((d >> 8) & 0x00FF00FF) * ia + 0x00800080;
            // Divides both lanes by 255, rounded to nearest, without a division. For source 200,
            // target 100 and alpha 128 the lane is 25600 + 12700 + 128 = 38428; adding its high
            // byte, 150, gives 38578, and the shift leaves 150.
            rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
            // The same division, but alpha and green belong in the upper byte of their lanes, so
            // the last shift is dropped and the mask keeps those bytes.
            ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
            StoreArgb<F>(row, x0 + i, ag | rb);
        }
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        DWORD s = src[i], d = LoadArgb<F>(row, x0 + i), out = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            // One rounding of the whole sum, as the shortcut above rounds.
            DWORD x = ((s >> shift) & 255) * Factor(sb, s, d, shift) +
                      ((d >> shift) & 255) * Factor(db, s, d, shift);
            // The limit matters for factors that add up to more than one: with ONE and ONE, 200
            // and 100 come to 300 and are stored as 255.
            out |= std::min<DWORD>((x + 127) / 255, 255) << shift;
        }
        StoreArgb<F>(row, x0 + i, out);
    }
}

typedef void (*tBlend)(BYTE*, LONG, int, const DWORD*, bool, DWORD, DWORD);

// Also the test for a drawable target: null marks a format that cannot be drawn to, and the entry
// points check it before any Span.
tBlend BlendFor(ePixFormat f)
{
    switch (f)
    {
        case ePixFormat::A8R8G8B8:
            return BlendT<ePixFormat::A8R8G8B8>;
        case ePixFormat::X8R8G8B8:
            return BlendT<ePixFormat::X8R8G8B8>;
        case ePixFormat::R5G6B5:
            return BlendT<ePixFormat::R5G6B5>;
        case ePixFormat::X1R5G5B5:
            return BlendT<ePixFormat::X1R5G5B5>;
        case ePixFormat::A1R5G5B5:
            return BlendT<ePixFormat::A1R5G5B5>;
        default:
            return nullptr;
    }
}

// ---- Triangles ---------------------------------------------------------------------------------

struct cPlane // f(x, y) = f0 + dx (x - x0) + dy (y - y0)
{
    // m_dF0 is the value at the first vertex, so At must be given the origin Planes used, m_dX0
    // and m_dY0.
    double m_dF0 = 0, m_dDx = 0, m_dDy = 0;
    double At(double x, double y, double x0, double y0) const
    {
        return m_dF0 + m_dDx * (x - x0) + m_dDy * (y - y0);
    }
};

struct cEdge
{
    // With the other two fields it makes E = m_nA * px + m_nB * Ys + m_nC, where px counts whole
    // pixels and Ys is in 1/256 pixel. A pixel is inside when E >= 0 for all three edges.
    int64_t m_nA; // step of E per pixel in x
    int64_t m_nB; // E's part per unit of snapped y
    // Holds the constant part, less 1 on edges that do not own the pixels lying exactly on them.
    int64_t m_nC;
};

// Carries one primitive from its vertices to the target. Draw or DrawRect works out the coverage,
// Planes fills in the shared state, and the const methods and Span read it.
class cTriangle
{
public:
    cTriangle(const cRasterSetup& s) : m_S(s) {}
    void Draw(const cRasterVertex* v[3]);
    // An axis-aligned rectangle whose attributes the plane through v[0..2] describes: the pixels
    // whose centres lie in [x0, x1) x [y0, y1) of the snapped corners, as its two triangles would
    // draw them.
    void DrawRect(const cRasterVertex* v[3], int64_t X0, int64_t Y0, int64_t X1, int64_t Y1);

private:
    void Planes(const cRasterVertex* const v[3], const int64_t X[3], const int64_t Y[3]);
    // x1 is one past the last pixel, and the range must already be clipped to the target, as Span
    // does not check it.
    void Span(LONG y, LONG x0, LONG x1);
    // The texture stage over n pixels of texels and diffuse colours: its result, in out or in one
    // of the inputs; t1 to t3 are work space.
    const DWORD* Stage(int n, const DWORD* tex, const DWORD* dif, DWORD* out, DWORD* t1, DWORD* t2,
                       DWORD* t3) const;
    // The rectangle's pixels (inside the target) by the span path; false when it cannot draw them.
    bool SpanRect(LONG x0, LONG x1, LONG y0, LONG y1) const;
    // Returns one of the inputs when it can be used as it is, and otherwise fills and returns tmp.
    const DWORD* Arg(DWORD arg, bool bAlpha, const DWORD* tex, const DWORD* dif, int n, DWORD* tmp) const;

    // Held by reference, so the set-up has to outlive this object.
    const cRasterSetup& m_S;
    double m_dX0 = 0, m_dY0 = 0;
    // The colour planes are filled only when the vertices differ in diffuse colour; otherwise
    // m_dwFlat holds the colour.
    cPlane m_U, m_V, m_W, m_C[4]; // u and v in texels (times w when perspective), w, colours
    bool m_bPerspective = false;
    bool m_bFlatColor = true;
    DWORD m_dwFlat = 0;
    // When false, Span gives the stage white texels and leaves the texture unread.
    bool m_bNeedTex = false;
    bool m_bTexIsResult = false; // the stage gives the texel as it is
};

// Finds the covered pixels row by row from edge functions over snapped whole-number positions, so
// two triangles that share an edge leave no gap along it and draw no pixel twice. It may swap
// entries in the caller's array v.
void cTriangle::Draw(const cRasterVertex* v[3])
{
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i)
    {
        // Must precede the rounding: llround has no defined result for NaN, infinity or a value
        // too large for it.
        if (!std::isfinite(v[i]->m_fX) || !std::isfinite(v[i]->m_fY) || std::fabs(v[i]->m_fX) > kGuard ||
            std::fabs(v[i]->m_fY) > kGuard)
            return;
        X[i] = std::llround(static_cast<double>(v[i]->m_fX) * (1 << kSubBits));
        Y[i] = std::llround(static_cast<double>(v[i]->m_fY) * (1 << kSubBits));
    }
    // Twice the signed area. Zero means no pixels, and Planes would divide by it.
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0)
        return;
    if (area < 0)
    {
        // Reordering makes the area positive, so that the inside lies on the E >= 0 side of all
        // three edges. The vertices are swapped too, to keep each colour and texture coordinate
        // with its position.
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        std::swap(v[1], v[2]);
        area = -area;
    }
    const cPixels& t = *m_S.m_pTarget;
    const int64_t one = 1 << kSubBits;
    cEdge e[3];
    for (int i = 0; i < 3; ++i)
    {
        int j = (i + 1) % 3;
        int64_t A = Y[i] - Y[j], B = X[j] - X[i];
        // With y growing downwards and the area positive, an edge going up (A > 0) is a left edge,
        // and a level edge going right is a top edge. These own the pixels exactly on them.
        bool bTopLeft = A > 0 || (A == 0 && B > 0);
        // Scaled because E is stepped by whole pixels while A is per 1/256 pixel.
        e[i].m_nA = A * one;
        e[i].m_nB = B;
        // E is a whole number, so taking 1 away turns E >= 0 into E > 0: a pixel centre exactly on
        // a right or bottom edge is left to the neighbouring triangle.
        e[i].m_nC = -(A * X[i] + B * Y[i]) + (bTopLeft ? 0 : -1);
    }
    int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    // Pixel centres lie at whole coordinates, so a top at 10.5, snapped to 2688, starts at row 11.
    // The bounds are then clipped to the target.
    LONG y0 = static_cast<LONG>(std::max<int64_t>(CeilDiv(minY, one), 0));
    LONG y1 = static_cast<LONG>(std::min<int64_t>(FloorDiv(maxY, one), t.m_nHeight - 1));
    LONG bx0 = static_cast<LONG>(std::max<int64_t>(CeilDiv(minX, one), 0));
    LONG bx1 = static_cast<LONG>(std::min<int64_t>(FloorDiv(maxX, one), t.m_nWidth - 1));
    if (y0 > y1 || bx0 > bx1)
        return;

    Planes(v, X, Y);

    for (LONG py = y0; py <= y1; ++py)
    {
        int64_t Ys = int64_t(py) << kSubBits;
        int64_t lo = bx0, hi = bx1;
        for (const cEdge& ed : e)
        {
            int64_t s = ed.m_nB * Ys + ed.m_nC; // E(px) = a px + s >= 0
            // Each edge moves one end of the range. With a = 512 and s = -1200 the first pixel is
            // 1200 / 512 rounded up, 3: E is 336 there and -176 at pixel 2. A level edge keeps or
            // empties the whole row, and an emptied range stays empty because later edges only
            // narrow it.
            if (ed.m_nA > 0)
                lo = std::max(lo, CeilDiv(-s, ed.m_nA));
            else if (ed.m_nA < 0)
                hi = std::min(hi, FloorDiv(s, -ed.m_nA));
            else if (s < 0)
                hi = lo - 1;
        }
        // hi is the last covered pixel, while Span wants one past it.
        if (lo <= hi)
            Span(py, static_cast<LONG>(lo), static_cast<LONG>(hi) + 1);
    }
}

void cTriangle::Planes(const cRasterVertex* const v[3], const int64_t X[3], const int64_t Y[3])
{
    const int64_t one = 1 << kSubBits;
    // Attribute planes over the snapped positions.
    double x[3], y[3];
    // Uses the snapped positions, so that the attributes fit the same triangle the coverage was
    // computed from.
    for (int i = 0; i < 3; ++i)
        x[i] = double(X[i]) / one, y[i] = double(Y[i]) / one;
    // Not zero, because both callers have returned on a zero area.
    double D = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    m_dX0 = x[0];
    m_dY0 = y[0];
    auto plane = [&](double f0, double f1, double f2)
    {
        cPlane p;
        p.m_dF0 = f0;
        // Solves for the plane through three values. With corners (0,0), (10,0), (0,10) and values
        // 0, 255, 0, D is 100, the x slope 2550 / 100 = 25.5 and the y slope 0.
        p.m_dDx = ((f1 - f0) * (y[2] - y[0]) - (f2 - f0) * (y[1] - y[0])) / D;
        p.m_dDy = ((f2 - f0) * (x[1] - x[0]) - (f1 - f0) * (x[2] - x[0])) / D;
        return p;
    };
    // Equal values at all three corners need no perspective; w is then 1 and Span skips the
    // division.
    m_bPerspective = !(v[0]->m_fRhw == v[1]->m_fRhw && v[1]->m_fRhw == v[2]->m_fRhw);
    double w[3];
    for (int i = 0; i < 3; ++i)
        w[i] = m_bPerspective ? static_cast<double>(v[i]->m_fRhw) : 1.0;
    double tw = m_S.m_pTexture ? m_S.m_pTexture->m_nWidth : 1,
           th = m_S.m_pTexture ? m_S.m_pTexture->m_nHeight : 1;
    // With perspective, u itself is not linear across the screen but u times w is, so the products
    // are interpolated and Span divides by w at each pixel. The texture size is multiplied in so
    // that the planes count texels.
    m_U = plane(v[0]->m_fU * tw * w[0], v[1]->m_fU * tw * w[1], v[2]->m_fU * tw * w[2]);
    m_V = plane(v[0]->m_fV * th * w[0], v[1]->m_fV * th * w[1], v[2]->m_fV * th * w[2]);
    m_W = plane(w[0], w[1], w[2]);
    m_bFlatColor = v[0]->m_dwDiffuse == v[1]->m_dwDiffuse && v[1]->m_dwDiffuse == v[2]->m_dwDiffuse;
    m_dwFlat = v[0]->m_dwDiffuse;
    if (!m_bFlatColor)
        for (int k = 0; k < 4; ++k)
        {
            // k runs over alpha, red, green and blue, at shifts 24, 16, 8 and 0; Span packs them
            // back in the same order.
            int sh = 24 - 8 * k;
            m_C[k] = plane(((v[0]->m_dwDiffuse >> sh) & 255) * w[0], ((v[1]->m_dwDiffuse >> sh) & 255) * w[1],
                           ((v[2]->m_dwDiffuse >> sh) & 255) * w[2]);
        }

    // What the stage needs. MODULATE of the texture by opaque white diffuse is the texel itself.
    auto usesTex = [](DWORD a) { return (a & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
    const bool bColorOn = m_S.m_dwColorOp != D3DTOP_DISABLE;
    m_bNeedTex = m_S.m_pTexture && bColorOn &&
                 (usesTex(m_S.m_dwColorArg1) || usesTex(m_S.m_dwColorArg2) || usesTex(m_S.m_dwAlphaArg1) ||
                  usesTex(m_S.m_dwAlphaArg2) || m_S.m_dwColorOp == D3DTOP_BLENDTEXTUREALPHA ||
                  m_S.m_dwAlphaOp == D3DTOP_BLENDTEXTUREALPHA);
    // The argument is compared whole, so one with a modifier does not count: complemented white
    // would be black. CURRENT equals the diffuse colour because there is only one stage.
    auto isWhiteDiffuse = [&](DWORD a)
    { return m_bFlatColor && m_dwFlat == 0xFFFFFFFF && (a == D3DTA_DIFFUSE || a == D3DTA_CURRENT); };
    bool bColorIsTex = (m_S.m_dwColorOp == D3DTOP_SELECTARG1 && m_S.m_dwColorArg1 == D3DTA_TEXTURE) ||
                       (m_S.m_dwColorOp == D3DTOP_MODULATE && m_S.m_dwColorArg1 == D3DTA_TEXTURE &&
                        isWhiteDiffuse(m_S.m_dwColorArg2));
    bool bAlphaIsTex = (m_S.m_dwAlphaOp == D3DTOP_SELECTARG1 && m_S.m_dwAlphaArg1 == D3DTA_TEXTURE) ||
                       (m_S.m_dwAlphaOp == D3DTOP_MODULATE && m_S.m_dwAlphaArg1 == D3DTA_TEXTURE &&
                        isWhiteDiffuse(m_S.m_dwAlphaArg2));
    // Both the colour and the alpha must pass through unchanged. Span then leaves the diffuse
    // buffer unfilled, so Stage must return the texels without reading it.
    m_bTexIsResult = m_bNeedTex && bColorIsTex && bAlphaIsTex;
}

// The corners X0 to Y1 are in 1/256 pixel and give the coverage; v only gives the attribute
// planes. The caller must have checked that the positions are finite and within kGuard.
void cTriangle::DrawRect(const cRasterVertex* v[3], int64_t X0, int64_t Y0, int64_t X1, int64_t Y1)
{
    const int64_t one = 1 << kSubBits;
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i)
    {
        X[i] = std::llround(static_cast<double>(v[i]->m_fX) * one);
        Y[i] = std::llround(static_cast<double>(v[i]->m_fY) * one);
    }
    if ((X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]) == 0)
        return;
    Planes(v, X, Y);
    const cPixels& t = *m_S.m_pTarget;
    // Both ends round up, which makes the range half-open. Edges at 10 and 20 cover pixels 10 to
    // 19, and a neighbour starting at 20 takes the next one, with no overlap.
    LONG x0 = static_cast<LONG>(std::max<int64_t>(CeilDiv(X0, one), 0));
    LONG x1 = static_cast<LONG>(std::min<int64_t>(CeilDiv(X1, one), t.m_nWidth));
    LONG y0 = static_cast<LONG>(std::max<int64_t>(CeilDiv(Y0, one), 0));
    LONG y1 = static_cast<LONG>(std::min<int64_t>(CeilDiv(Y1, one), t.m_nHeight));
    if (x0 >= x1 || y0 >= y1)
        return;
    // A false result from SpanRect sends the whole rectangle through the general path below.
    if (g_bRasterSpans && SpanRect(x0, x1, y0, y1))
        return;
    for (LONG py = y0; py < y1; ++py)
        Span(py, x0, x1);
}

namespace
{

// One channel group (colour or alpha, at shift) of the stage as Mul8(texel, m) + c: false unless the
// operation copies a texture channel, sets a constant, or multiplies the two, with arguments
// without modifiers. Arguments other than the texture and the factor read the diffuse colour, as
// the general path's do.
bool ChannelForm(DWORD op, DWORD a1, DWORD a2, DWORD dif, DWORD tf, int shift, DWORD& m, DWORD& c)
{
    auto arg = [&](DWORD a, bool& bTex, DWORD& k)
    {
        // k is worked out for a texture argument too, but is not used then.
        bTex = a == D3DTA_TEXTURE;
        k = ((a == D3DTA_TFACTOR ? tf : dif) >> shift) & 255;
        return (a & ~D3DTA_SELECTMASK) == 0;
    };
    bool bTex1, bTex2;
    DWORD k1, k2;
    // Both arguments are tested even if the operation reads one, so a modifier on the unused one
    // also sends the rectangle to the general path.
    if (!arg(a1, bTex1, k1) || !arg(a2, bTex2, k2))
        return false;
    switch (op)
    {
        case D3DTOP_SELECTARG2:
            // The second argument takes the place of the first, and the case below handles both
            // selections.
            bTex1 = bTex2, k1 = k2;
            [[fallthrough]];
        case D3DTOP_SELECTARG1:
            // A copied texel is texel * 255 / 255 + 0; a constant is texel * 0 + k1.
            m = bTex1 ? 255 : 0;
            c = bTex1 ? 0 : k1;
            return true;
        case D3DTOP_MODULATE:
            // Texture times texture has no constant multiplier, so this form cannot express it.
            if (bTex1 && bTex2)
                return false;
            // The constant argument becomes the multiplier: texture times a diffuse channel of 128
            // gives m = 128 and c = 0. With two constants the product is found here and goes into
            // c.
            m = bTex1 ? k2 : bTex2 ? k1 : 0;
            c = bTex1 || bTex2 ? 0 : Mul8(k1, k2);
            return true;
        default:
            return false;
    }
}

} // namespace

// Describes the rectangle to DrawSpanQuad as texel * multiplier + addend, one blend kind and two
// tables of texel positions. Each false returned here comes before any drawing, so the caller can
// still take the general path.
bool cTriangle::SpanRect(LONG x0, LONG x1, LONG y0, LONG y1) const
{
    // Multiplier and addend are single values for the whole rectangle, so the colour may not vary,
    // and the stepped texel tables do not allow for perspective.
    if (m_bPerspective || !m_bFlatColor)
        return false;
    cSpanQuad q;
    q.m_pTarget = m_S.m_pTarget;
    q.m_nX0 = x0, q.m_nX1 = x1, q.m_nY0 = y0, q.m_nY1 = y1;
    const DWORD sb = m_S.m_dwSrcBlend, db = m_S.m_dwDestBlend;
    if (!m_S.m_bBlend || (sb == D3DBLEND_ONE && db == D3DBLEND_ZERO))
        q.m_eBlend = eSpanBlend::Copy;
    else if (sb == D3DBLEND_SRCALPHA && db == D3DBLEND_INVSRCALPHA)
        q.m_eBlend = eSpanBlend::Alpha;
    else if (sb == D3DBLEND_ONE && db == D3DBLEND_ONE)
        q.m_eBlend = eSpanBlend::Add;
    else if (sb == D3DBLEND_SRCALPHA && db == D3DBLEND_ONE)
        q.m_eBlend = eSpanBlend::AddAlpha;
    else
        return false;

    if (!m_bNeedTex)
    {
        // The stage sees white texels (or none): its result is one colour, found by the general
        // path's own stage.
        DWORD tex = 0xFFFFFFFF, dif = m_dwFlat, out = 0, t1, t2, t3;
        // One pixel through Stage is enough, since every pixel has the same inputs; a multiplier
        // of 0 leaves just this colour.
        q.m_dwAdd = *Stage(1, &tex, &dif, &out, &t1, &t2, &t3);
        q.m_dwMul = 0;
        return DrawSpanQuad(q);
    }
    DWORD mc = 0, cc = 0, ma = 0, ca = 0;
    // When the texel is already the result, q keeps the multiplier and addend it was constructed
    // with.
    if (!m_bTexIsResult)
    {
        if (!ChannelForm(m_S.m_dwColorOp, m_S.m_dwColorArg1, m_S.m_dwColorArg2, m_dwFlat,
                         m_S.m_dwTextureFactor, 0, mc, cc))
            return false;
        for (int shift = 8; shift < 24; shift += 8)
        {
            DWORD m, c;
            // The result needs no check: whether the form exists depends on the operation and
            // arguments, not on the shift, and blue has already passed.
            ChannelForm(m_S.m_dwColorOp, m_S.m_dwColorArg1, m_S.m_dwColorArg2, m_dwFlat,
                        m_S.m_dwTextureFactor, shift, m, c);
            mc |= m << shift, cc |= c << shift;
        }
        // A disabled alpha operation passes the diffuse alpha on, as Stage does.
        if (m_S.m_dwAlphaOp == D3DTOP_DISABLE)
            ma = 0, ca = m_dwFlat >> 24;
        else if (!ChannelForm(m_S.m_dwAlphaOp, m_S.m_dwAlphaArg1, m_S.m_dwAlphaArg2, m_dwFlat,
                              m_S.m_dwTextureFactor, 24, ma, ca))
            return false;
        q.m_dwMul = mc | ma << 24;
        q.m_dwAdd = cc | ca << 24;
    }

    // The texel of a pixel by the general path's expressions (see Span): u per span chunk from its
    // first pixel, stepped in 32.32 fixed point, v likewise. When u does not change down the
    // rectangle and v not along it (the planes of an axis-aligned quad whose texture follows its
    // sides), every row reads the same texel columns and every pixel of a row the same texel row,
    // so two tables hold them all.
    if (m_U.m_dDy != 0 || m_V.m_dDx != 0)
        return false;
    const cPixels& tex = *m_S.m_pTexture;
    const double k32 = 4294967296.0;
    // Kept between calls to save allocations. q points into them, so it is good only until the
    // next call on this thread resizes them.
    thread_local std::vector<LONG> cols, rows;
    cols.resize(static_cast<size_t>(x1 - x0));
    rows.resize(static_cast<size_t>(y1 - y0));
    // Must round and clamp as Span does, or the two paths could pick different texels at a texel
    // border.
    const int64_t dU = std::llround(std::clamp(m_U.m_dDx, -1e6, 1e6) * k32);
    for (LONG xs = x0; xs < x1; xs += kChunk)
    {
        int n = static_cast<int>(std::min<LONG>(kChunk, x1 - xs));
        // Started afresh at each chunk because Span does so too; one long run of steps would
        // gather different rounding. Any row will do for y, as u does not change down the
        // rectangle.
        int64_t U = std::llround(std::clamp(m_U.At(xs, y0, m_dX0, m_dY0), -1e9, 1e9) * k32);
        for (int i = 0; i < n; ++i, U += dU)
            cols[static_cast<size_t>(xs - x0 + i)] = Address(U >> 32, tex.m_nWidth, m_S.m_dwAddressU);
    }
    for (LONG py = y0; py < y1; ++py)
    {
        // Taken at x0 for the whole row, because v does not change along it.
        int64_t V = std::llround(std::clamp(m_V.At(x0, py, m_dX0, m_dY0), -1e9, 1e9) * k32);
        rows[static_cast<size_t>(py - y0)] = Address(V >> 32, tex.m_nHeight, m_S.m_dwAddressV);
    }
    q.m_pTexture = &tex;
    q.m_pnCols = cols.data();
    q.m_pnRows = rows.data();
    return DrawSpanQuad(q);
}

const DWORD* cTriangle::Arg(DWORD arg, bool bAlpha, const DWORD* tex, const DWORD* dif, int n,
                            DWORD* tmp) const
{
    const DWORD* base;
    switch (arg & D3DTA_SELECTMASK)
    {
        case D3DTA_TEXTURE:
            base = tex;
            break;
        case D3DTA_TFACTOR:
            // A constant is spread over n pixels so that the loops can read it like any other
            // argument.
            std::fill_n(tmp, n, m_S.m_dwTextureFactor);
            base = tmp;
            break;
        default: // diffuse, and current (the diffuse colour at the first stage)
            base = dif;
            break;
    }
    DWORD mods = arg & (D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE);
    // AlphaLoop reads only the top byte, so copying alpha into the colour channels would change
    // nothing for it.
    if (!mods || (bAlpha && mods == D3DTA_ALPHAREPLICATE))
        return base;
    // For the texture factor base is tmp itself; that works because each element is read before it
    // is overwritten.
    for (int i = 0; i < n; ++i)
    {
        DWORD c = base[i];
        // Repeats the alpha in all four bytes: 0x80 becomes 0x80808080.
        if (!bAlpha && (mods & D3DTA_ALPHAREPLICATE))
            c = (c >> 24) * 0x01010101u;
        if (mods & D3DTA_COMPLEMENT)
            c = ~c;
        tmp[i] = c;
    }
    return tmp;
}

// Colour comes first and alpha is added to it. The returned pointer may be tex, dif or out, so the
// caller must use it and not assume out was written.
const DWORD* cTriangle::Stage(int n, const DWORD* tex, const DWORD* dif, DWORD* out, DWORD* t1, DWORD* t2,
                              DWORD* t3) const
{
    const DWORD* result = out;
    // A disabled colour operation turns off the whole stage, alpha included, and the diffuse
    // colour passes through.
    if (m_S.m_dwColorOp == D3DTOP_DISABLE)
        result = dif;
    else if (m_bTexIsResult)
        result = tex;
    else
    {
        auto blendAlpha = [&](DWORD op) -> const DWORD*
        {
            switch (op)
            {
                case D3DTOP_BLENDDIFFUSEALPHA:
                    return dif;
                case D3DTOP_BLENDTEXTUREALPHA:
                    return tex;
                case D3DTOP_BLENDFACTORALPHA:
                    // Needs its own buffer, since t1 and t2 may be holding the two arguments at
                    // the same time.
                    std::fill_n(t3, n, m_S.m_dwTextureFactor);
                    return t3;
                default:
                    return nullptr;
            }
        };
        const DWORD* a = Arg(m_S.m_dwColorArg1, false, tex, dif, n, t1);
        const DWORD* b = Arg(m_S.m_dwColorArg2, false, tex, dif, n, t2);
        ColorLoopFor(m_S.m_dwColorOp)(n, a, b, blendAlpha(m_S.m_dwColorOp), out);
        if (m_S.m_dwAlphaOp == D3DTOP_DISABLE)
        {
            for (int i = 0; i < n; ++i)
                out[i] |= dif[i] & 0xFF000000u;
        }
        else
        {
            // t1 and t2 can be used again here, because the colour loop has finished with them.
            a = Arg(m_S.m_dwAlphaArg1, true, tex, dif, n, t1);
            b = Arg(m_S.m_dwAlphaArg2, true, tex, dif, n, t2);
            AlphaLoopFor(m_S.m_dwAlphaOp)(n, a, b, blendAlpha(m_S.m_dwAlphaOp), out);
        }
    }
    return result;
}

void cTriangle::Span(LONG py, LONG x0, LONG x1)
{
    DWORD tex[kChunk], dif[kChunk], out[kChunk], t1[kChunk], t2[kChunk], t3[kChunk];
    cPixels& target = *m_S.m_pTarget;
    BYTE* row = target.Row(py);
    // Chosen once for the span. Neither pointer is tested before its call; the entry points have
    // already refused formats without a function.
    tBlend blend = BlendFor(target.m_eFormat);
    tFetch fetch = m_S.m_pTexture ? FetchFor(m_S.m_pTexture->m_eFormat) : nullptr;
    for (LONG xs = x0; xs < x1; xs += kChunk)
    {
        // A span of 600 pixels runs as 256, 256 and 88, so the fixed buffers are never overrun.
        int n = static_cast<int>(std::min<LONG>(kChunk, x1 - xs));
        double fx = xs, fy = py;
        // Diffuse colour.
        if (!m_bTexIsResult && m_bFlatColor)
            std::fill_n(dif, n, m_dwFlat);
        else if (!m_bTexIsResult)
            for (int i = 0; i < n; ++i)
            {
                // The planes hold colour times w when there is perspective, and dividing by w
                // gives the colour back.
                double px = fx + i, w = m_bPerspective ? m_W.At(px, fy, m_dX0, m_dY0) : 1.0;
                DWORD c = 0;
                for (int k = 0; k < 4; ++k)
                {
                    double val = m_C[k].At(px, fy, m_dX0, m_dY0) / w;
                    // A centre on the edge of the triangle can come out slightly beyond 0 or 255
                    // through rounding; unclamped, it would spill into the neighbouring channel.
                    c |= static_cast<DWORD>(std::clamp(std::lround(val), 0L, 255L)) << (24 - 8 * k);
                }
                dif[i] = c;
            }
        // Texels.
        if (m_bNeedTex)
        {
            if (!m_bPerspective)
            {
                // Worked out anew for each chunk, so the rounding error of the fixed-point step
                // grows over 256 pixels at most.
                double u = m_U.At(fx, fy, m_dX0, m_dY0), v = m_V.At(fx, fy, m_dX0, m_dY0);
                const double k32 = 4294967296.0;
                // The limits keep 32.32 within 64 bits: 1e9 * 2^32 is about 4.3e18, and 256 steps
                // of 1e6 add about 1.1e18, below the maximum of about 9.2e18.
                int64_t U = std::llround(std::clamp(u, -1e9, 1e9) * k32);
                int64_t V = std::llround(std::clamp(v, -1e9, 1e9) * k32);
                int64_t dU = std::llround(std::clamp(m_U.m_dDx, -1e6, 1e6) * k32);
                int64_t dV = std::llround(std::clamp(m_V.m_dDx, -1e6, 1e6) * k32);
                fetch(*m_S.m_pTexture, U, dU, V, dV, n, m_S.m_dwAddressU, m_S.m_dwAddressV, tex);
            }
            else
            {
                for (int i = 0; i < n; ++i)
                {
                    double px = fx + i, w = m_W.At(px, fy, m_dX0, m_dY0);
                    double u = std::clamp(m_U.At(px, fy, m_dX0, m_dY0) / w, -1e9, 1e9);
                    double v = std::clamp(m_V.At(px, fy, m_dX0, m_dY0) / w, -1e9, 1e9);
                    // The division by w makes the steps uneven, so each pixel is fetched alone,
                    // with n = 1 and no step. floor matters for negative values: -0.25 must become
                    // texel -1, not 0.
                    fetch(*m_S.m_pTexture, static_cast<int64_t>(std::floor(u)) * 4294967296LL, 0,
                          static_cast<int64_t>(std::floor(v)) * 4294967296LL, 0, 1, m_S.m_dwAddressU,
                          m_S.m_dwAddressV, tex + i);
                }
            }
        }
        else
        {
            // White leaves the other argument unchanged in a MODULATE.
            std::fill_n(tex, n, 0xFFFFFFFFu);
        }
        const DWORD* result = Stage(n, tex, dif, out, t1, t2, t3);
        blend(row, xs, n, result, m_S.m_bBlend, m_S.m_dwSrcBlend, m_S.m_dwDestBlend);
    }
}

} // namespace

// An operation accepted here needs its own case in cChannelOp and in both loop selectors, unless
// it is DISABLE or one of the alpha blends, which the defaults cover.
bool IsKnownTextureOp(DWORD op)
{
    switch (op)
    {
        case D3DTOP_DISABLE:
        case D3DTOP_SELECTARG1:
        case D3DTOP_SELECTARG2:
        case D3DTOP_MODULATE:
        case D3DTOP_MODULATE2X:
        case D3DTOP_MODULATE4X:
        case D3DTOP_ADD:
        case D3DTOP_ADDSIGNED:
        case D3DTOP_SUBTRACT:
        case D3DTOP_BLENDDIFFUSEALPHA:
        case D3DTOP_BLENDTEXTUREALPHA:
        case D3DTOP_BLENDFACTORALPHA:
            return true;
    }
    return false;
}

bool IsKnownBlend(DWORD blend)
{
    // Relies on the ten factors having consecutive values. Anything higher would be taken for
    // INVDESTCOLOR by Factor's default case.
    return blend >= D3DBLEND_ZERO && blend <= D3DBLEND_INVDESTCOLOR;
}

void RasterTriangle(const cRasterSetup& s, const cRasterVertex& a, const cRasterVertex& b,
                    const cRasterVertex& c, bool bOddInStrip)
{
    if (!s.m_pTarget || !BlendFor(s.m_pTarget->m_eFormat) ||
        (s.m_pTexture && !FetchFor(s.m_pTexture->m_eFormat)))
        return;
    const cRasterVertex* v[3] = {&a, &b, &c};
    // Every second triangle of a strip winds the other way; swapping two corners gives it the
    // winding of the rest, so culling treats the strip as one surface.
    if (bOddInStrip)
        std::swap(v[0], v[1]);
    if (s.m_dwCull != D3DCULL_NONE)
    {
        // Widened to double before subtracting, to keep small areas far from the origin from
        // losing their sign. The order of the corners matters, so this follows the strip swap.
        double area = (double(v[1]->m_fX) - v[0]->m_fX) * (double(v[2]->m_fY) - v[0]->m_fY) -
                      (double(v[2]->m_fX) - v[0]->m_fX) * (double(v[1]->m_fY) - v[0]->m_fY);
        // On a screen whose y grows downwards a positive area runs clockwise.
        if ((s.m_dwCull == D3DCULL_CW && area > 0) || (s.m_dwCull == D3DCULL_CCW && area < 0))
            return;
    }
    cTriangle t(s);
    t.Draw(v);
}

// Returns true when the quad is dealt with, even if nothing was drawn, and false when the caller
// has to draw it as two triangles.
bool RasterQuad(const cRasterSetup& s, const cRasterVertex* q)
{
    if (!s.m_pTarget || !BlendFor(s.m_pTarget->m_eFormat) ||
        (s.m_pTexture && !FetchFor(s.m_pTexture->m_eFormat)))
        return true;
    // DrawRect does not check positions itself, so it depends on this test. Equal rhw and diffuse
    // at all corners also mean no perspective and one flat colour.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(q[i].m_fX) || !std::isfinite(q[i].m_fY) || std::fabs(q[i].m_fX) > kGuard ||
            std::fabs(q[i].m_fY) > kGuard || q[i].m_fRhw != q[0].m_fRhw ||
            q[i].m_dwDiffuse != q[0].m_dwDiffuse)
            return false;
    // Strip order: q[1] and q[2] end the shared diagonal, so q[0] and q[3] are opposite corners;
    // the sides run either down-then-right or right-then-down.
    const cRasterVertex &a = q[0], &b = q[1], &c = q[2], &d = q[3];
    // Exact equality is wanted: the slightest slant, in position or texture, needs the triangle
    // path.
    bool bDownFirst = a.m_fX == b.m_fX && c.m_fX == d.m_fX && a.m_fY == c.m_fY && b.m_fY == d.m_fY &&
                      a.m_fU == b.m_fU && c.m_fU == d.m_fU && a.m_fV == c.m_fV && b.m_fV == d.m_fV;
    bool bRightFirst = a.m_fX == c.m_fX && b.m_fX == d.m_fX && a.m_fY == b.m_fY && c.m_fY == d.m_fY &&
                       a.m_fU == c.m_fU && b.m_fU == d.m_fU && a.m_fV == b.m_fV && c.m_fV == d.m_fV;
    if (!bDownFirst && !bRightFirst)
        return false;
    // One test serves for both halves, because the two triangles of a rectangle face the same way.
    if (s.m_dwCull != D3DCULL_NONE)
    {
        double area = (double(b.m_fX) - a.m_fX) * (double(c.m_fY) - a.m_fY) -
                      (double(c.m_fX) - a.m_fX) * (double(b.m_fY) - a.m_fY);
        if ((s.m_dwCull == D3DCULL_CW && area > 0) || (s.m_dwCull == D3DCULL_CCW && area < 0))
            return true;
    }
    const double one = 1 << kSubBits;
    // a and d are opposite corners but may come in either order, as in a mirrored quad, hence min
    // and max.
    int64_t X0 = std::llround(std::min(a.m_fX, d.m_fX) * one),
            X1 = std::llround(std::max(a.m_fX, d.m_fX) * one);
    int64_t Y0 = std::llround(std::min(a.m_fY, d.m_fY) * one),
            Y1 = std::llround(std::max(a.m_fY, d.m_fY) * one);
    // Three corners settle the planes; the fourth agrees with them because position and texture
    // coordinates run along the sides.
    const cRasterVertex* v[3] = {&a, &b, &c};
    cTriangle t(s);
    t.DrawRect(v, X0, Y0, X1, Y1);
    return true;
}

// The colour is converted to the target's format once and then filled in, without the texture
// stage or blending.
void RasterClear(cPixels& target, const RECT& rc, DWORD argb)
{
    FillRect(target, rc, ArgbToPixel(target.m_eFormat, argb, nullptr));
}

} // namespace plat
