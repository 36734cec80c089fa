// The per-pixel effects' tests: the modes the effects handle, records made for the locked and the
// device paths, whole-record pixel access with one lock, and the pixel values of each mode.
#pragma once

#include "game/draw/pixel_effects.h"
#include "support/draw_fixture.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

namespace pixtest
{

using drawtest::cMode;

// Direct3D 16 bits in a window, 16 bits full screen (drawing onto the R5G6B5 back buffer), 32 bits;
// DirectDraw 8, 16 and 32 bits.
inline const cMode kEffectModes[] = {
    {"D3D16Window", true, 16, 1}, {"D3D16Full", true, 16, 0}, {"D3D32", true, 32, 1},
    {"DD8", false, 8, 0},         {"DD16", false, 16, 1},     {"DD32", false, 32, 1},
};

// A table of the blend table's entries a x 256 + b: the index half-way between a and b.
inline std::vector<BYTE> HalfWayTable()
{
    std::vector<BYTE> table(65536);
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            table[static_cast<size_t>(a) * 256 + b] = static_cast<BYTE>((a + b) >> 1);
    return table;
}

class cPixelTest : public ::testing::TestWithParam<cMode>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(1, m_Env.Start(GetParam()));
        if (!lpDTCon)
        {
            if (Bpp() == 8)
                g_DDConfig.m_dwColorKey = 5;
            else if (Bpp() == 16)
                g_DDConfig.m_dwColorKey = 0xF81F;
            else
                DDSetTransmit(255, 0, 255);
        }
        else
            g_DDConfig.m_dwColorKey = 0;
        m_Table = HalfWayTable();
    }
    void TearDown() override
    {
        for (DDSURFACEDATA& sd : m_Records)
            DDReleaseSurface(&sd);
    }

    bool D3D() const { return GetParam().m_bDirect3D; }
    int Bpp() const { return GetParam().m_nBpp; }
    // Direct3D 16 bits onto the full screen's back buffer.
    bool FullBack() const { return D3D() && Bpp() == 16 && GetParam().m_nWindowMode == 0; }

    // A record of the size; under Direct3D a texture of the memory type (system memory: the effects
    // work on locked pixels), under DirectDraw a video or system surface.
    DDSURFACEDATA* Make(int w, int h, int nMemType = DTMEMORYTYPE_SYSTEM, int nMemory = 0)
    {
        m_Records.emplace_back();
        DDSURFACEDATA* lpSD = &m_Records.back();
        EXPECT_TRUE(DDCreateSurface(lpSD, w, h, 0, nMemory, nMemType));
        return lpSD;
    }
    // The source of a locked-path effect.
    DDSURFACEDATA* Source(int w, int h) { return Make(w, h, DTMEMORYTYPE_SYSTEM, 1); }
    // The destination of a locked-path effect: the back buffer in full screen at 16 bits under
    // Direct3D, a render-target texture otherwise (a video surface under DirectDraw).
    DDSURFACEDATA* Dest(int w, int h)
    {
        if (FullBack())
            return &g_BackBufferSD;
        return Make(w, h, DTMEMORYTYPE_VIDEO_RT, 0);
    }

    // Every pixel of the record through one lock: fn(x, y) gives the value.
    static void Paint(DDSURFACEDATA* lpSD, const std::function<DWORD(int, int)>& fn)
    {
        cSurfaceLock lock;
        LONG nPitch = 0;
        BYTE* p = static_cast<BYTE*>(lock.Lock(lpSD, &nPitch));
        ASSERT_NE(p, nullptr);
        for (int y = 0; y < lpSD->m_nHeight; ++y)
            for (int x = 0; x < lpSD->m_nWidth; ++x)
                Poke(p + static_cast<ptrdiff_t>(y) * nPitch, x, fn(x, y));
    }
    static void Fill(DDSURFACEDATA* lpSD, DWORD v)
    {
        Paint(lpSD, [v](int, int) { return v; });
    }
    // The record's pixels, row by row.
    static std::vector<DWORD> Pixels(DDSURFACEDATA* lpSD)
    {
        std::vector<DWORD> v;
        cSurfaceLock lock;
        LONG nPitch = 0;
        const BYTE* p = static_cast<const BYTE*>(lock.Lock(lpSD, &nPitch));
        EXPECT_NE(p, nullptr);
        if (!p)
            return v;
        for (int y = 0; y < lpSD->m_nHeight; ++y)
            for (int x = 0; x < lpSD->m_nWidth; ++x)
                v.push_back(Peek(p + static_cast<ptrdiff_t>(y) * nPitch, x));
        return v;
    }
    static DWORD At(DDSURFACEDATA* lpSD, int x, int y) { return drawtest::PixelAt(lpSD, x, y); }
    static void Set(DDSURFACEDATA* lpSD, int x, int y, DWORD v) { drawtest::SetPixelAt(lpSD, x, y, v); }

    // An opaque source pixel of channels r, g, b (each at most 31, so that every format holds it).
    DWORD Rgb(unsigned r, unsigned g, unsigned b) const
    {
        if (Bpp() == 32)
            return (D3D() ? 0xFF000000u : 0u) | r << 16 | g << 8 | b;
        const DDCHANNELS& c = g_TexChannels;
        DWORD v = r << c.m_nRedShift | g << c.m_nGreenShift | b << c.m_nBlueShift;
        if (D3D())
            v |= 0x8000u;
        return v;
    }
    // What a computed colour r, g, b becomes in the destination whose old pixel was old.
    DWORD Computed(unsigned r, unsigned g, unsigned b, DWORD old = 0) const
    {
        if (FullBack())
            return r << 11 | (g * 2) << 5 | b;
        if (Bpp() == 32)
            return (D3D() ? 0xFF000000u : old & 0xFF000000u) | r << 16 | g << 8 | b;
        return Rgb(r, g, b);
    }
    // What a copied source pixel becomes in the destination (green doubled on the R5G6B5 back
    // buffer).
    DWORD Copied(DWORD v) const
    {
        if (!FullBack())
            return v;
        return ((v >> 10) & 31) << 11 | ((v >> 5) & 31) << 6 | (v & 31);
    }
    // A pixel different for each place (x, y below 16), opaque and not the colour key.
    DWORD Code(int x, int y) const
    {
        if (Bpp() == 8)
            return static_cast<DWORD>(16 + (y * 13 + x) % 200);
        if (Bpp() == 16)
            return (D3D() ? 0x8000u : 0u) | static_cast<DWORD>(y) << 5 | static_cast<DWORD>(x);
        return (D3D() ? 0xFF000000u : 0u) | static_cast<DWORD>(y) << 8 | static_cast<DWORD>(x) | 0x100000u;
    }
    // A fill of the destination that no effect's result equals by chance.
    DWORD Background() const
    {
        if (Bpp() == 8)
            return 250;
        return Bpp() == 16 ? (D3D() ? 0xFFFFu : 0x7BEFu) : (D3D() ? 0xFF7F7F7Fu : 0x00707070u);
    }
    DWORD Key() const { return g_DDConfig.m_dwColorKey; }

    drawtest::cDrawEnvironment m_Env;
    std::list<DDSURFACEDATA> m_Records;
    std::vector<BYTE> m_Table;

private:
    static void Poke(BYTE* row, int x, DWORD v)
    {
        switch (g_DDConfig.m_nBpp)
        {
            case 8:
                row[x] = static_cast<BYTE>(v);
                break;
            case 16:
                reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(v);
                break;
            default:
                reinterpret_cast<DWORD*>(row)[x] = v;
        }
    }
    static DWORD Peek(const BYTE* row, int x)
    {
        switch (g_DDConfig.m_nBpp)
        {
            case 8:
                return row[x];
            case 16:
                return reinterpret_cast<const WORD*>(row)[x];
            default:
                return reinterpret_cast<const DWORD*>(row)[x];
        }
    }
};

} // namespace pixtest
