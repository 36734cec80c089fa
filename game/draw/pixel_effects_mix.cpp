// The three per-pixel effects the Direct3D device can draw as one quad: colour change, translucent
// copy and rotation. On locked pixels a source whose mirror setting flips an axis is read backward
// along it, so that both Direct3D paths show the same picture.
#include "game/draw/pixel_effects.h"
#include "game/draw/pixel_effect_frame.h"

#include <cmath>

using namespace pixfx;

namespace
{

// Radians in one degree, so DDBltRotate can take whole degrees: 90 becomes about 1.5708.
constexpr double kMixDegree = 0.017453292519943278;

// op(destination pixel, source pixel) for every offset of the w x h rectangle that lands in the
// destination and whose source pixel lies in the source record.
template <class T, class Op>
void EachPixel(const cPixelFrame& frame, int dx, int dy, int w, int h, cAxis ax, cAxis ay, Op op)
{
    // Clipping happens once, before the loops: the offsets 0 to h are cut first to those that land
    // in the destination, then to those whose source row exists. Offsets stay relative to the
    // rectangle's own corner, so cutting the left or top edge moves the source start along with
    // it: with dy = -3 the first offset is 3, drawn in row 0 and read from source offset 3. The
    // loops below do no bounds checks and rely on these two spans.
    const cSpan rows = ay.Inside(cSpan{0, h}.Inside(dy, frame.DstHeight()), frame.SrcHeight());
    const cSpan cols = ax.Inside(cSpan{0, w}.Inside(dx, frame.DstWidth()), frame.SrcWidth());
    if (rows.Empty() || cols.Empty())
        return;
    // The 64-bit counters keep sums such as dx + j from overflowing when the caller passes extreme
    // coordinates.
    for (int64_t i = rows.m_nFirst; i < rows.m_nEnd; ++i)
    {
        T* out = frame.DstRow<T>(dy + i);
        const T* in = frame.SrcRow<T>(ay.At(i));
        // The direction is chosen once per row, outside the pixel loop. Read backward, the origin
        // is one past the first pixel taken: origin 20 gives 19, 18, 17 for offsets 0, 1, 2. This
        // has to agree with ay.At, which does the same job for rows.
        if (ax.m_bBackward)
            for (int64_t j = cols.m_nFirst; j < cols.m_nEnd; ++j)
                op(out[dx + j], in[ax.m_nOrigin - 1 - j]);
        else
            for (int64_t j = cols.m_nFirst; j < cols.m_nEnd; ++j)
                op(out[dx + j], in[ax.m_nOrigin + j]);
    }
}

// The source's axes after the mirror adjustment: a negative size reads backward.
cAxis AxisOf(int nOrigin, int nSize)
{
    // The sign alone is used. The number of pixels comes from the w and h given to EachPixel or
    // RotatePixels, so a size of zero counts as forward.
    return cAxis{nOrigin, nSize < 0};
}

// ---- Colour change -----------------------------------------------------------------------------

int DeviceFactorAlpha(int nStrength)
{
    // The share of the source, out of 255, that the device keeps; the rest comes from the target
    // colour. Strength 1 keeps about half, and strengths from 5 up keep nothing, which paints the
    // flat target colour. Strengths of 0 and below would also land in the default case, so
    // ColorChangeD3D returns before asking.
    switch (nStrength)
    {
        case 1:
            return 128;
        case 2:
            return 80;
        case 3:
            return 48;
        case 4:
            return 16;
        default:
            return 0;
    }
}

// The share of the source kept on locked pixels, used by MixTable from strength 2 up. Each step
// halves the one before, as repeated half-way moves would: strength 3 keeps 32, about one eighth.
// The values for 2 and 3 are not those of DeviceFactorAlpha, so the two tables can't be merged
// without changing the picture.
int LockedWeight(int nStrength)
{
    switch (nStrength)
    {
        case 1:
            return 128;
        case 2:
            return 64;
        case 3:
            return 32;
        case 4:
            return 16;
        default:
            return 0;
    }
}

// The Direct3D locked mix of one channel value s toward c, for every s up to the mask: each channel
// of a pixel depends on its own value only, so a table gives every pixel the same arithmetic.
void MixTable(int* pTable, int nMask, int c, int nStrength, float f, float fTerm)
{
    // Strength 1 is an integer average rounded down; the others compute s * f + fTerm and drop the
    // fraction. With strength 2, f is about 0.251, so s = 200 and c = 100 give 50.2 + 74.9 = 125.
    // At strength 5 and above f is 0 and each entry becomes c. pTable needs nMask + 1 entries.
    for (int s = 0; s <= nMask; ++s)
        pTable[s] = nStrength == 1 ? (s + c) >> 1 : static_cast<int>(static_cast<float>(s) * f + fTerm);
}

// s moved half-way toward c, n times. Once a step changes nothing no later step does, so a huge n
// costs no more than the few steps that change the value.
int HalveToward(int s, int c, int64_t n)
{
    // 200 moved toward 100 three times goes 150, 125, 112. Because the shift rounds down, a value
    // coming from below stops one short of the target (99 toward 100 stays 99), while one from
    // above reaches it. With n of zero or less s comes back unchanged.
    for (int64_t k = 0; k < n; ++k)
    {
        const int t = (s + c) >> 1;
        if (t == s)
            break;
        s = t;
    }
    return s;
}

// v replaced n times by its blend-table entry toward colour c. The walk over 256 indices repeats
// within 256 steps; the steps after it has entered its cycle are taken modulo the cycle's length.
BYTE RepeatLookup(const BYTE* lpTable, BYTE v, int c, int64_t n)
{
    // Holds, for each index, the step at which the walk first stood on it, or -1 if it has not
    // been there yet.
    int seen[256];
    std::fill(seen, seen + 256, -1);
    for (int64_t k = 0; k < n; ++k)
    {
        // Standing on an index for the second time closes the cycle, whose length is k - seen[v].
        // If an index met at step 2 returns at step 5 and n is 100, the cycle is 3 long and (100 -
        // 5) % 3 = 2 lookups finish the job. A table entry that maps to itself is a cycle of
        // length 1 and leaves nothing to do.
        if (seen[v] >= 0)
        {
            const int64_t nLeft = (n - k) % (k - seen[v]);
            for (int64_t m = 0; m < nLeft; ++m)
                v = lpTable[v * 256 + c];
            return v;
        }
        seen[v] = static_cast<int>(k);
        // The current value picks the row of 256 and the target colour the column. c must already
        // be cut to 0..255, which ColorChangeDD does before calling.
        v = lpTable[v * 256 + c];
    }
    // Reached when the n steps ran out before any index came round again.
    return v;
}

bool ColorChangeD3D(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy,
                    int bTransparent, const PALETTEENTRY& target, int nStrength)
{
    // This has to come before the weights are looked up: both weight functions answer 0 for such
    // strengths, which would fill the rectangle with the target colour instead of leaving the
    // destination alone.
    if (nStrength <= 0)
        return true;
    int sw = w, sh = h;
    // Runs while lpSrc is still the caller's record, since FollowRecord gets the pointer's address
    // and can replace it. The adjusted sw and sh may be negative and carry the mirroring; w and h
    // stay as passed and size the destination.
    DDApplyMirror(lpSrc, &sx, &sy, &sw, &sh);
    FollowRecord(&lpDst);
    FollowRecord(&lpSrc);
    if (UsesDeviceQuad(lpDst, lpSrc))
    {
        cQuadVertex quad[4];
        RectQuad(quad, lpSrc, dx, dy, w, h, sx, sy, sw, sh, 0xFFFFFFFF);
        // Packed as alpha, red, green, blue: strength 1 toward pure red gives 0x80FF0000. The
        // alpha byte is the blend weight, not the opacity of the result.
        const DWORD dwFactor = static_cast<DWORD>(DeviceFactorAlpha(nStrength)) << 24 |
                               static_cast<DWORD>(target.peRed) << 16 |
                               static_cast<DWORD>(target.peGreen) << 8 | target.peBlue;
        DrawEffectQuad(lpDst, lpSrc, quad,
                       [dwFactor]
                       {
                           lpDevice->SetRenderState(D3DRS_TEXTUREFACTOR, dwFactor);
                           // BLENDFACTORALPHA computes texture * a + factor * (1 - a), with a
                           // taken from the factor's top byte. The alpha stage passes the
                           // texture's own alpha through, so the mix changes colour and leaves the
                           // picture's transparency as it was.
                           lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_BLENDFACTORALPHA);
                           lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
                           lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
                           lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
                           lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
                       });
        return true;
    }
    cPixelFrame frame;
    if (!frame.Lock(lpDst, lpSrc))
        return false;
    const int nBpp = g_DDConfig.m_nBpp;
    // Tested after the lock, so a failed lock reports false at whatever depth is set.
    if (nBpp != 16 && nBpp != 32)
        return true;
    const DDCHANNELS& t = g_TexChannels;
    // Multiplying by about 1/255 turns the weight into a fraction: 128 becomes roughly 0.502.
    const float f = static_cast<float>(LockedWeight(nStrength) * 0.003921569);
    // The target is scaled from 0..255 to the texture's channel range, because the tables are
    // indexed by raw channel values. With a channel maximum of 31, a palette red of 128 becomes
    // 128 * 31 / 255 = 15.
    const int cr = target.peRed * t.m_nRedMask / 255;
    const int cg = target.peGreen * t.m_nGreenMask / 255;
    const int cb = target.peBlue * t.m_nBlueMask / 255;
    int red[256], green[256], blue[256];
    // The cap at 255 keeps MixTable inside the 256-entry arrays, whatever the channel maximum is.
    MixTable(red, std::min(t.m_nRedMask, 255), cr, nStrength, f, (1.0f - f) * static_cast<float>(cr));
    MixTable(green, std::min(t.m_nGreenMask, 255), cg, nStrength, f, (1.0f - f) * static_cast<float>(cg));
    MixTable(blue, std::min(t.m_nBlueMask, 255), cb, nStrength, f, (1.0f - f) * static_cast<float>(cb));
    const bool bOpacity = bTransparent == 1;
    const cAxis ax = AxisOf(sx, sw), ay = AxisOf(sy, sh);
    if (nBpp == 32)
    {
        // The new pixel is built on 0xFF000000 and takes nothing from the old destination value,
        // so this branch overwrites where TranslucentD3D mixes.
        EachPixel<DWORD>(frame, dx, dy, w, h, ax, ay,
                         [&](DWORD& o, DWORD s)
                         {
                             if (bOpacity && IsTransparentD3D32(s))
                                 return;
                             o = WithRgb(0xFF000000u, red[(s >> 16) & 0xFF], green[(s >> 8) & 0xFF],
                                         blue[s & 0xFF]);
                         });
        return true;
    }
    if (IsFullScreenBack16(frame.Dst()))
    {
        // The six-bit green: the plain sum at strength 1, the computed value doubled otherwise.
        int green6[256];
        // Doubling the average would lose its lowest bit, which the wider green can hold: s = 10
        // and cg = 21 give 31 as a sum, but (31 >> 1) * 2 = 30.
        for (int s = 0; s <= std::min(t.m_nGreenMask, 255); ++s)
            green6[s] = nStrength == 1 ? s + cg : green[s] * 2;
        EachPixel<WORD>(frame, dx, dy, w, h, ax, ay,
                        [&](WORD& o, WORD s)
                        {
                            if (bOpacity && IsTransparentD3D16(s))
                                return;
                            o = PackBack16(red[Channel(s, t.m_nRedShift, t.m_nRedMask)],
                                           green6[Channel(s, t.m_nGreenShift, t.m_nGreenMask)],
                                           blue[Channel(s, t.m_nBlueShift, t.m_nBlueMask)]);
                        });
        return true;
    }
    EachPixel<WORD>(frame, dx, dy, w, h, ax, ay,
                    [&](WORD& o, WORD s)
                    {
                        if (bOpacity && IsTransparentD3D16(s))
                            return;
                        o = PackTexture16(red[Channel(s, t.m_nRedShift, t.m_nRedMask)],
                                          green[Channel(s, t.m_nGreenShift, t.m_nGreenMask)],
                                          blue[Channel(s, t.m_nBlueShift, t.m_nBlueMask)], true);
                    });
    return true;
}

// The DirectDraw version: strength is a repeat count here, not an index into a weight table. Each
// unit moves the pixel half-way to the target once more, through the blend table at 8 bits and
// through HalveToward at 16 and 32.
bool ColorChangeDD(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy,
                   int bTransparent, const BYTE* lpBlendTable, int nColor, const PALETTEENTRY& target,
                   int nStrength)
{
    // Strength 0 leaves the destination as it is; it does not copy the source.
    if (nStrength == 0)
        return true;
    cPixelFrame frame;
    if (!frame.Lock(lpDst, lpSrc))
        return false;
    const int nBpp = g_DDConfig.m_nBpp;
    const bool bOpacity = bTransparent == 1;
    // The mirror setting is not consulted on this path, so both axes read forward.
    const cAxis ax{sx, false}, ay{sy, false};
    if (nBpp == 8)
    {
        // Without a blend table there is nothing to mix with.
        if (!lpBlendTable)
            return true;
        // Each index is worked out the first time a pixel uses it and reused for the rest of the
        // rectangle. The results hold for this colour and strength alone, which is why they live
        // on the stack and not between calls.
        BYTE result[256];
        bool bKnown[256] = {};
        const int c = nColor & 0xFF;
        EachPixel<BYTE>(frame, dx, dy, w, h, ax, ay,
                        [&](BYTE& o, BYTE s)
                        {
                            if (bOpacity && IsColorKey(s))
                                return;
                            if (!bKnown[s])
                            {
                                result[s] = RepeatLookup(lpBlendTable, s, c, nStrength);
                                bKnown[s] = true;
                            }
                            o = result[s];
                        });
        return true;
    }
    if (nBpp == 16)
    {
        const DDCHANNELS& t = g_TexChannels;
        // The mix is done on the palette's 0..255 scale: m_Up lifts a channel value to it,
        // HalveToward works there, and m_Down brings the result back. Halving on the coarse
        // channel scale would stall after fewer steps.
        const cScale16 sr(t.m_nRedMask), sg(t.m_nGreenMask), sb(t.m_nBlueMask);
        int red[256], green[256], blue[256];
        for (int v = 0; v < 256; ++v)
        {
            red[v] = sr.m_Down[HalveToward(sr.m_Up[v], target.peRed, nStrength)];
            green[v] = sg.m_Down[HalveToward(sg.m_Up[v], target.peGreen, nStrength)];
            blue[v] = sb.m_Down[HalveToward(sb.m_Up[v], target.peBlue, nStrength)];
        }
        EachPixel<WORD>(frame, dx, dy, w, h, ax, ay,
                        [&](WORD& o, WORD s)
                        {
                            if (bOpacity && IsColorKey(s))
                                return;
                            // Source and result share the texture layout, so the channels go back
                            // with the same shifts they were read with.
                            o = static_cast<WORD>(
                                red[Channel(s, t.m_nRedShift, t.m_nRedMask)] << t.m_nRedShift |
                                green[Channel(s, t.m_nGreenShift, t.m_nGreenMask)] << t.m_nGreenShift |
                                blue[Channel(s, t.m_nBlueShift, t.m_nBlueMask)] << t.m_nBlueShift);
                        });
        return true;
    }
    if (nBpp == 32)
    {
        BYTE red[256], green[256], blue[256];
        for (int v = 0; v < 256; ++v)
        {
            red[v] = static_cast<BYTE>(HalveToward(v, target.peRed, nStrength));
            green[v] = static_cast<BYTE>(HalveToward(v, target.peGreen, nStrength));
            blue[v] = static_cast<BYTE>(HalveToward(v, target.peBlue, nStrength));
        }
        EachPixel<DWORD>(frame, dx, dy, w, h, ax, ay,
                         [&](DWORD& o, DWORD s)
                         {
                             if (bOpacity && IsColorKey(s))
                                 return;
                             // The old destination pixel is the base here, where the Direct3D path
                             // starts from 0xFF000000.
                             o = WithRgb(o, red[(s >> 16) & 0xFF], green[(s >> 8) & 0xFF], blue[s & 0xFF]);
                         });
    }
    return true;
}

// ---- Translucent copy --------------------------------------------------------------------------

bool TranslucentD3D(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy,
                    int bTransparent, int nAlpha)
{
    int sw = w, sh = h;
    DDApplyMirror(lpSrc, &sx, &sy, &sw, &sh);
    FollowRecord(&lpDst);
    FollowRecord(&lpSrc);
    if (UsesDeviceQuad(lpDst, lpSrc))
    {
        cQuadVertex quad[4];
        // Inverting the transparency gives the opacity for the vertex colour: 0 becomes 0xFF, and
        // 128 becomes 0x7F, about half. The shift leaves only the low byte of nAlpha in play, so
        // 256 acts like 0.
        RectQuad(quad, lpSrc, dx, dy, w, h, sx, sy, sw, sh, static_cast<DWORD>(~nAlpha) << 24 | 0x00FFFFFFu);
        const bool bRestored =
            DrawEffectQuad(lpDst, lpSrc, quad,
                           []
                           {
                               // Multiplying by the white vertex colour leaves the texture's
                               // colour alone, while its alpha is scaled by the opacity. Holes in
                               // the picture therefore stay holes: alpha 0 times anything is 0.
                               lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
                               lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
                               lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                               lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                               lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
                               lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                           });
        // Puts the alpha stage back to the texture's alpha alone, so a later draw that doesn't set
        // this stage itself won't be scaled by its vertex alpha.
        if (bRestored)
        {
            lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        }
        return true;
    }
    cPixelFrame frame;
    if (!frame.Lock(lpDst, lpSrc))
        return false;
    const int nBpp = g_DDConfig.m_nBpp;
    const bool bOpacity = bTransparent == 1;
    const cAxis ax = AxisOf(sx, sw), ay = AxisOf(sy, sh);
    const DDCHANNELS& t = g_TexChannels;
    // The locked branches below average and do not look at nAlpha. Channels are separated before
    // adding, because the sum of two bytes can reach 510 and would carry into the neighbouring
    // channel: 200 and 101 give 301 >> 1 = 150.
    if (nBpp == 32)
        EachPixel<DWORD>(frame, dx, dy, w, h, ax, ay,
                         [bOpacity](DWORD& o, DWORD s)
                         {
                             if (bOpacity && IsTransparentD3D32(s))
                                 return;
                             o = WithRgb(0xFF000000u, (((s >> 16) & 0xFF) + ((o >> 16) & 0xFF)) >> 1,
                                         (((s >> 8) & 0xFF) + ((o >> 8) & 0xFF)) >> 1,
                                         ((s & 0xFF) + (o & 0xFF)) >> 1);
                         });
    else if (nBpp == 16 && IsFullScreenBack16(frame.Dst()))
    {
        // The destination has the back buffer's layout and the source the texture's, so each is
        // unpacked with its own shifts and masks. Source green is doubled to match the back
        // buffer's wider green: source 20 over destination 30 gives (30 + 40) >> 1 = 35.
        const DDCHANNELS& b = g_BackChannels;
        EachPixel<WORD>(
            frame, dx, dy, w, h, ax, ay,
            [&](WORD& o, WORD s)
            {
                if (bOpacity && IsTransparentD3D16(s))
                    return;
                o = PackBack16(
                    (Channel(s, t.m_nRedShift, t.m_nRedMask) + Channel(o, b.m_nRedShift, b.m_nRedMask)) >> 1,
                    (Channel(o, b.m_nGreenShift, b.m_nGreenMask) +
                     Channel(s, t.m_nGreenShift, t.m_nGreenMask) * 2) >>
                        1,
                    (Channel(s, t.m_nBlueShift, t.m_nBlueMask) + Channel(o, b.m_nBlueShift, b.m_nBlueMask)) >>
                        1);
            });
    }
    else if (nBpp == 16)
        EachPixel<WORD>(
            frame, dx, dy, w, h, ax, ay,
            [&](WORD& o, WORD s)
            {
                if (bOpacity && IsTransparentD3D16(s))
                    return;
                o = PackTexture16(
                    (Channel(s, t.m_nRedShift, t.m_nRedMask) + Channel(o, t.m_nRedShift, t.m_nRedMask)) >> 1,
                    (Channel(s, t.m_nGreenShift, t.m_nGreenMask) +
                     Channel(o, t.m_nGreenShift, t.m_nGreenMask)) >>
                        1,
                    (Channel(s, t.m_nBlueShift, t.m_nBlueMask) + Channel(o, t.m_nBlueShift, t.m_nBlueMask)) >>
                        1,
                    true);
            });
    return true;
}

bool TranslucentDD(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx, int sy,
                   int bTransparent, const BYTE* lpBlendTable)
{
    cPixelFrame frame;
    if (!frame.Lock(lpDst, lpSrc))
        return false;
    const int nBpp = g_DDConfig.m_nBpp;
    const bool bOpacity = bTransparent == 1;
    const cAxis ax{sx, false}, ay{sy, false};
    if (nBpp == 8)
    {
        if (!lpBlendTable)
            return true;
        // Index 0, not the colour key, is the hole on both sides here.
        EachPixel<BYTE>(frame, dx, dy, w, h, ax, ay,
                        [bOpacity, lpBlendTable](BYTE& o, BYTE s)
                        {
                            if (bOpacity && s == 0)
                                return;
                            // The old destination index picks the row and the source index the
                            // column: 3 under 7 reads entry 775. An empty destination takes the
                            // source index unmixed.
                            o = o == 0 ? s : lpBlendTable[o * 256 + s];
                        });
    }
    else if (nBpp == 16)
    {
        const DDCHANNELS& t = g_TexChannels;
        const cScale16 sr(t.m_nRedMask), sg(t.m_nGreenMask), sb(t.m_nBlueMask);
        // Averages two channel values on the wider scale of cScale16 and converts back once, so
        // rounding to the channel's range happens after the mix.
        auto mix = [](const cScale16& k, unsigned a, unsigned b)
        { return k.m_Down[(k.m_Up[a] + k.m_Up[b]) >> 1]; };
        EachPixel<WORD>(
            frame, dx, dy, w, h, ax, ay,
            [&](WORD& o, WORD s)
            {
                if (bOpacity && IsColorKey(s))
                    return;
                // A destination pixel equal to the colour key counts as empty and takes the source
                // whole. Averaging would blend the key colour itself into the picture and leave a
                // pixel that no longer matches the key.
                if (IsColorKey(o))
                {
                    o = s;
                    return;
                }
                o = static_cast<WORD>(
                    mix(sr, Channel(s, t.m_nRedShift, t.m_nRedMask), Channel(o, t.m_nRedShift, t.m_nRedMask))
                        << t.m_nRedShift |
                    mix(sg, Channel(s, t.m_nGreenShift, t.m_nGreenMask),
                        Channel(o, t.m_nGreenShift, t.m_nGreenMask))
                        << t.m_nGreenShift |
                    mix(sb, Channel(s, t.m_nBlueShift, t.m_nBlueMask),
                        Channel(o, t.m_nBlueShift, t.m_nBlueMask))
                        << t.m_nBlueShift);
            });
    }
    else if (nBpp == 32)
        EachPixel<DWORD>(frame, dx, dy, w, h, ax, ay,
                         [bOpacity](DWORD& o, DWORD s)
                         {
                             if (bOpacity && IsColorKey(s))
                                 return;
                             // The same rule as at 16 bits, but the pixel is rebuilt through
                             // WithRgb on the old destination value instead of being assigned
                             // outright.
                             if (IsColorKey(o))
                                 o = WithRgb(o, (s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF);
                             else
                                 o = WithRgb(o, (((s >> 16) & 0xFF) + ((o >> 16) & 0xFF)) >> 1,
                                             (((s >> 8) & 0xFF) + ((o >> 8) & 0xFF)) >> 1,
                                             ((s & 0xFF) + (o & 0xFF)) >> 1);
                         });
    return true;
}

// ---- Rotation ----------------------------------------------------------------------------------

void RotateQuad(DDSURFACEDATA* lpDst, DDSURFACEDATA* lpSrc, int cx, int cy, int w, int h, int px, int py,
                double dTheta, int sx, int sy, int sw, int sh)
{
    const auto C = static_cast<float>(std::cos(dTheta));
    const auto S = static_cast<float>(std::sin(dTheta));
    // The half pixel lines texels up with pixels, since Direct3D 9 and earlier put pixel centres
    // at whole coordinates. For a centred pivot (w = 64, px = 32) the second term is 0 and fx is
    // cx - 0.5.
    const float fx =
        (static_cast<float>(cx) - 0.5f) + static_cast<float>(static_cast<int64_t>(px) - (w >> 1));
    const float fy =
        (static_cast<float>(cy) - 0.5f) + static_cast<float>(static_cast<int64_t>(py) - (h >> 1));
    const float tw = static_cast<float>(lpSrc->m_nTexWidth);
    const float th = static_cast<float>(lpSrc->m_nTexHeight);
    // Texture coordinates are fractions of the texture's size. A negative sw makes u1 smaller than
    // u0, which mirrors the picture without touching the corners: sx = 64, sw = -32 in a texture
    // 128 wide runs from 0.5 to 0.25.
    const float u0 = static_cast<float>(sx) / tw;
    const float u1 = static_cast<float>(static_cast<int64_t>(sx) + sw) / tw;
    const float v0 = static_cast<float>(sy) / th;
    const float v1 = static_cast<float>(static_cast<int64_t>(sy) + sh) / th;
    // Vertex colour and both stage operations come from the current drawing settings in lpDTCon,
    // so a rotated picture follows the same tint and fade settings, unlike the fixed ones of the
    // other two effects.
    const D3DCOLOR dwDiffuse = lpDTCon->m_dwDrawDiffuse;
    auto corner = [&](int64_t ux, int64_t uy, float u, float v)
    {
        // Turns an offset from the pivot. As y grows downward, a positive angle goes clockwise: at
        // 90 degrees the offset (10, 0) becomes (0, 10), so what lay to the right ends up below.
        const float x = fx + static_cast<float>(ux) * C - static_cast<float>(uy) * S;
        const float y = fy + static_cast<float>(ux) * S + static_cast<float>(uy) * C;
        return cQuadVertex{x, y, 0, 1, dwDiffuse, u, v};
    };
    // Edges relative to the pivot. The right and bottom edges are w - px and h - py, one more than
    // the last pixel's offset, because a quad's edge encloses its last pixel; RotatePixels works
    // on pixels and subtracts 1.
    const int64_t l = -static_cast<int64_t>(px), r = static_cast<int64_t>(w) - px;
    const int64_t t = -static_cast<int64_t>(py), b = static_cast<int64_t>(h) - py;
    // Top-left, bottom-left, top-right, bottom-right: the order in which a triangle strip forms a
    // rectangle.
    const cQuadVertex quad[4] = {corner(l, t, u0, v0), corner(l, b, u0, v1), corner(r, t, u1, v0),
                                 corner(r, b, u1, v1)};
    const int nColorOp = lpDTCon->m_dwDrawColorOp, nAlphaOp = lpDTCon->m_dwDrawAlphaOp;
    DrawEffectQuad(lpDst, lpSrc, quad,
                   [nColorOp, nAlphaOp]
                   {
                       lpDevice->SetTextureStageState(0, D3DTSS_COLOROP, static_cast<DWORD>(nColorOp));
                       lpDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
                       lpDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
                       lpDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, static_cast<DWORD>(nAlphaOp));
                       lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
                       lpDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
                   });
}

// The bounding box of the rotated rectangle and the inverse map of each of its points that lands
// in the destination, in 10-bit fixed point; the pixel is copied unchanged.
template <class T>
void RotatePixels(const cPixelFrame& frame, int cx, int cy, int w, int h, int px, int py, double dTheta,
                  cAxis ax, cAxis ay, bool bOpacity)
{
    // Fixed point with 1024 as one; the cast drops the fraction, so the cosine of 30 degrees
    // becomes 886. The 64-bit type leaves room for the products with coordinates.
    const auto C = static_cast<int64_t>(std::cos(dTheta) * 1024);
    const auto S = static_cast<int64_t>(std::sin(dTheta) * 1024);
    int64_t nMinX = INT64_MAX, nMaxX = INT64_MIN, nMinY = INT64_MAX, nMaxY = INT64_MIN;
    // Turning the four corner pixels forward gives the box that can hold the picture. X and Y
    // count from the unrotated rectangle's corner, with the pivot at (px, py).
    for (const int64_t ux : {-static_cast<int64_t>(px), static_cast<int64_t>(w) - 1 - px})
        for (const int64_t uy : {-static_cast<int64_t>(py), static_cast<int64_t>(h) - 1 - py})
        {
            const int64_t X = ((ux * C - uy * S) >> 10) + px;
            const int64_t Y = ((ux * S + uy * C) >> 10) + py;
            nMinX = std::min(nMinX, X);
            nMaxX = std::max(nMaxX, X);
            nMinY = std::min(nMinY, Y);
            nMaxY = std::max(nMaxY, Y);
        }
    // The turn by the opposite angle, leading from a destination point back to its source pixel.
    // Working in this direction gives each destination pixel at most one source pixel and leaves
    // no gaps, which copying source pixels forward would.
    const auto Ci = static_cast<int64_t>(std::cos(-dTheta) * 1024);
    const auto Si = static_cast<int64_t>(std::sin(-dTheta) * 1024);
    // The box's points whose destination pixel (cx + X - px, cy + Y - py) lies in the destination.
    const cSpan rows = cSpan{nMinY - 2, nMaxY + 2}.Inside(static_cast<int64_t>(cy) - py, frame.DstHeight());
    // The box is widened a little because the truncated sine and cosine and the shift can put a
    // corner slightly off. Surplus points cost nothing but time: the tests in the loop drop them.
    const cSpan cols = cSpan{nMinX - 2, nMaxX + 2}.Inside(static_cast<int64_t>(cx) - px, frame.DstWidth());
    const int64_t nSrcWidth = frame.SrcWidth(), nSrcHeight = frame.SrcHeight();
    for (int64_t Y = rows.m_nFirst; Y < rows.m_nEnd; ++Y)
    {
        const int64_t dy = Y - py;
        T* out = frame.DstRow<T>(cy + dy);
        // The products' sums move by C' and S' from one X to the next; they are exact, and the
        // shift applies to the whole sum as before.
        int64_t nU = cols.m_nFirst * Ci - px * Ci - dy * Si;
        int64_t nV = dy * Ci + cols.m_nFirst * Si - px * Si;
        for (int64_t X = cols.m_nFirst; X < cols.m_nEnd; ++X, nU += Ci, nV += Si)
        {
            // With a 3 x 3 picture, pivot (1, 1) and 90 degrees, Ci is 0 and Si is -1024. The
            // point X = 2, Y = 1 has nU = 0 and nV = -1024, so u = 1 and v = 0: the middle of the
            // right side shows the middle of the top.
            const int64_t u = (nU >> 10) + px;
            const int64_t v = (nV >> 10) + py;
            // Keeps to the requested rectangle, so neighbouring pictures in the same source don't
            // show at the corners. It also makes a zero or negative w or h draw nothing.
            if (u < 0 || u >= w || v < 0 || v >= h)
                continue;
            const int64_t su = ax.At(u), sv = ay.At(v);
            // The rectangle itself may reach past the source's edge. Rotated rows have no fixed
            // source span to clip beforehand, as EachPixel does, so each point is checked.
            if (su < 0 || su >= nSrcWidth || sv < 0 || sv >= nSrcHeight)
                continue;
            const T s = frame.SrcRow<T>(sv)[su];
            if (bOpacity && IsColorKey(s))
                continue;
            out[cx + (X - px)] = s;
        }
    }
}

} // namespace

bool DDBltColorChange(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx,
                      int sy, int bTransparent, const PALETTEENTRY* lpPalette, const BYTE* lpBlendTable,
                      int nColor, int nStrength)
{
    // Without a palette the colour comes from g_WorkPal. The mask keeps the index within 256
    // entries, so -1 reads entry 255.
    const PALETTEENTRY& target = (lpPalette ? lpPalette : g_WorkPal)[nColor & 0xFF];
    // lpDTCon being set is what selects the Direct3D path, here and in the two effects below. That
    // path mixes by arithmetic or on the device and has no use for the blend table.
    if (lpDTCon)
        return ColorChangeD3D(lpDst, dx, dy, w, h, lpSrc, sx, sy, bTransparent, target, nStrength);
    return ColorChangeDD(lpDst, dx, dy, w, h, lpSrc, sx, sy, bTransparent, lpBlendTable, nColor, target,
                         nStrength);
}

bool DDBltTranslucent(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx,
                      int sy, int bTransparent, const BYTE* lpBlendTable, int nAlpha)
{
    // Each path takes one of the last two parameters: Direct3D the transparency, DirectDraw the
    // blend table.
    if (lpDTCon)
        return TranslucentD3D(lpDst, dx, dy, w, h, lpSrc, sx, sy, bTransparent, nAlpha);
    return TranslucentDD(lpDst, dx, dy, w, h, lpSrc, sx, sy, bTransparent, lpBlendTable);
}

bool DDBltTranslucentHalf(DDSURFACEDATA* lpDst, int dx, int dy, int w, int h, DDSURFACEDATA* lpSrc, int sx,
                          int sy, int bTransparent, const BYTE* lpBlendTable)
{
    return DDBltTranslucent(lpDst, dx, dy, w, h, lpSrc, sx, sy, bTransparent, lpBlendTable, 128);
}

bool DDBltRotate(DDSURFACEDATA* lpDst, int cx, int cy, int w, int h, int px, int py, int nAngle,
                 DDSURFACEDATA* lpSrc, int sx, int sy, int bTransparent)
{
    // Must precede the mirror adjustment and the reading of the source's texture size, both of
    // which work on lpSrc. A null record counts as nothing to draw, hence success.
    if (!lpDst || !lpSrc)
        return true;
    const double dTheta = nAngle * kMixDegree;
    // Under DirectDraw these stay as passed, so positive sizes make both axes below read forward.
    int sw = w, sh = h;
    if (lpDTCon)
    {
        DDApplyMirror(lpSrc, &sx, &sy, &sw, &sh);
        FollowRecord(&lpDst);
        FollowRecord(&lpSrc);
        if (UsesDeviceQuad(lpDst, lpSrc))
        {
            RotateQuad(lpDst, lpSrc, cx, cy, w, h, px, py, dTheta, sx, sy, sw, sh);
            return true;
        }
    }
    cPixelFrame frame;
    if (!frame.Lock(lpDst, lpSrc))
        return false;
    const cAxis ax = AxisOf(sx, sw), ay = AxisOf(sy, sh);
    const bool bOpacity = bTransparent == 1;
    // The depth selects the pixel type alone; since rotation copies pixels without mixing, 8 bits
    // needs no blend table.
    switch (g_DDConfig.m_nBpp)
    {
        case 8:
            RotatePixels<BYTE>(frame, cx, cy, w, h, px, py, dTheta, ax, ay, bOpacity);
            break;
        case 16:
            RotatePixels<WORD>(frame, cx, cy, w, h, px, py, dTheta, ax, ay, bOpacity);
            break;
        case 32:
            RotatePixels<DWORD>(frame, cx, cy, w, h, px, py, dTheta, ax, ay, bOpacity);
            break;
        default:
            break;
    }
    return true;
}
