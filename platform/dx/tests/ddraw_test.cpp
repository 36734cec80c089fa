// DirectDraw 7: cooperative levels and emulated modes, flipping chains and what the host receives,
// colour-keyed and colour-filling blits at 8, 16 and 32 bits, palettes at the next present, GDI on
// surfaces, lost surfaces, windowed presentation through a clipper, and "video" memory.
#include "../dx_present.h"

#include <ddraw.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

// Makes a made-up handle that serves as a key for looking up frames, not as a real window.
// Different numbers give different handles (1 gives 0x5001), so a test with two display objects
// alive at once can tell their frames apart. The int is widened to pointer size before the cast to
// a handle.
HWND DDrawTestWindow(int n)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x5000 + n));
}

// Zeroes the whole structure first, so fields the caller does not set hold no stray values.
// dwFlags says which fields count: a width and height passed without DDSD_WIDTH and DDSD_HEIGHT
// are stored but not announced as valid.
DDSURFACEDESC2 Desc(DWORD flags, DWORD caps, DWORD w = 0, DWORD h = 0)
{
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    d.dwFlags = flags;
    d.ddsCaps.dwCaps = caps;
    d.dwWidth = w;
    d.dwHeight = h;
    return d;
}

// A DirectDraw object in exclusive full screen at one depth, with a primary and one back buffer.
class cFullScreen
{
public:
    // Uses EXPECT throughout because the ASSERT macros return from the function and cannot be used
    // in a constructor. The steps depend on each other: object, cooperative level, mode, flipping
    // chain, then the back buffer found through the primary.
    explicit cFullScreen(DWORD bpp, HWND hWnd = DDrawTestWindow(1)) : m_hWnd(hWnd)
    {
        // Several tests share the default window, so frames kept from an earlier test must be gone
        // before Frame() looks one up.
        plat::ForgetPresentedFrames();
        EXPECT_EQ(DD_OK,
                  DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr));
        // Must come before the mode and the chain: at the normal level both SetDisplayMode and a
        // primary with back buffers fail with DDERR_NOEXCLUSIVEMODE, as other tests below show.
        EXPECT_EQ(DD_OK,
                  dd->SetCooperativeLevel(hWnd, DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT | DDSCL_FULLSCREEN));
        EXPECT_EQ(DD_OK, dd->SetDisplayMode(640, 480, bpp, 60, 0));
        DDSURFACEDESC2 d =
            Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
        // One CreateSurface call makes both surfaces of the chain. The back buffer is then fetched
        // by its caps, and that pointer carries its own reference, which the destructor gives
        // back.
        d.dwBackBufferCount = 1;
        EXPECT_EQ(DD_OK, dd->CreateSurface(&d, &primary, nullptr));
        DDSCAPS2 caps{DDSCAPS_BACKBUFFER, 0, 0, 0};
        EXPECT_EQ(DD_OK, primary->GetAttachedSurface(&caps, &back));
    }
    // Releases what this object holds and then demands a count of zero. Child objects keep the
    // DirectDraw object alive, so a test that forgets to release an offscreen surface or a clipper
    // fails here. Tests must therefore release their own surfaces before this object goes out of
    // scope.
    ~cFullScreen()
    {
        // Null unless the test called AttachPalette.
        if (pal)
            pal->Release();
        back->Release();
        primary->Release();
        EXPECT_EQ(0u, dd->Release());
    }

    // The caller owns the returned surface and must release it. With bSystem the surface keeps its
    // contents through a display loss and does not count against the video memory budget; both are
    // tested below.
    IDirectDrawSurface7* Offscreen(DWORD w, DWORD h, bool bSystem = false)
    {
        DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT,
                                DDSCAPS_OFFSCREENPLAIN | (bSystem ? DDSCAPS_SYSTEMMEMORY : 0), w, h);
        IDirectDrawSurface7* s = nullptr;
        EXPECT_EQ(DD_OK, dd->CreateSurface(&d, &s, nullptr));
        return s;
    }

    // The vector must hold 256 entries, since CreatePalette reads that many through the bare
    // pointer. Call it at most once per object: pal has room for one reference, and the destructor
    // releases one. The cast is needed because the interface takes a non-const pointer.
    void AttachPalette(const std::vector<PALETTEENTRY>& entries)
    {
        ASSERT_EQ(DD_OK, dd->CreatePalette(DDPCAPS_8BIT | DDPCAPS_ALLOW256,
                                           const_cast<PALETTEENTRY*>(entries.data()), &pal, nullptr));
        ASSERT_EQ(DD_OK, primary->SetPalette(pal));
    }

    // Gives the latest frame presented for this window, with pixels as 0xRRGGBB whatever the
    // surface depth. Without a new present, a second call gives the same picture again, which the
    // palette test relies on.
    plat::cPresentedFrame Frame() const
    {
        plat::cPresentedFrame f;
        EXPECT_TRUE(plat::GetPresentedFrame(m_hWnd, f));
        return f;
    }

    HWND m_hWnd;
    IDirectDraw7* dd = nullptr;
    IDirectDrawSurface7* primary = nullptr;
    IDirectDrawSurface7* back = nullptr;
    IDirectDrawPalette* pal = nullptr;
};

// Pixel values through a lock: Write/Read work at any depth.
void WritePixel(IDirectDrawSurface7* s, LONG x, LONG y, DWORD v)
{
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    // A failed lock leaves before the surface pointer is used. The ASSERT returns from this
    // helper, not from the test that called it.
    ASSERT_EQ(DD_OK, s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr));
    // The pitch is in bytes and may be larger than the visible row, so the row is found on a BYTE
    // pointer. The cast to the pixel type comes afterwards and makes x count pixels: at 16 bits, x
    // = 3 lands on byte 6 of the row.
    BYTE* row = static_cast<BYTE*>(d.lpSurface) + y * d.lPitch;
    switch (d.ddpfPixelFormat.dwRGBBitCount)
    {
        case 8:
            row[x] = static_cast<BYTE>(v);
            break;
        case 16:
            reinterpret_cast<WORD*>(row)[x] = static_cast<WORD>(v);
            break;
        // Stands for 32 bits, the one remaining depth the tests use.
        default:
            reinterpret_cast<DWORD*>(row)[x] = v;
    }
    ASSERT_EQ(DD_OK, s->Unlock(nullptr));
}

// Smaller pixels come back zero-extended, so an 8-bit 0xFD reads as 0x000000FD and compares
// directly with the value written. At 32 bits the top byte is included.
DWORD ReadPixel(IDirectDrawSurface7* s, LONG x, LONG y)
{
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(DD_OK, s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr));
    const BYTE* row = static_cast<const BYTE*>(d.lpSurface) + y * d.lPitch;
    DWORD v = d.ddpfPixelFormat.dwRGBBitCount == 8    ? row[x]
              : d.ddpfPixelFormat.dwRGBBitCount == 16 ? reinterpret_cast<const WORD*>(row)[x]
                                                      : reinterpret_cast<const DWORD*>(row)[x];
    EXPECT_EQ(DD_OK, s->Unlock(nullptr));
    return v;
}

// The value is a raw pixel in the surface's own format: a palette index at 8 bits, a 5-6-5 value
// at 16. A null rectangle fills the whole surface.
void Fill(IDirectDrawSurface7* s, DWORD v, RECT* rc = nullptr)
{
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = v;
    ASSERT_EQ(DD_OK, s->Blt(rc, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx));
}

TEST(DirectDrawSetup, CooperativeLevelsAndModes)
{
    IDirectDraw7* dd = nullptr;
    // An interface other than IDirectDraw7 is refused, even IUnknown.
    EXPECT_EQ(DDERR_INVALIDPARAMS,
              DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IUnknown, nullptr));
    ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr));

    // The order of the rows matters: the last one leaves the object in exclusive full screen,
    // which the modes tried next depend on.
    struct
    {
        DWORD flags;
        HRESULT hr;
    } levels[] = {
        {DDSCL_EXCLUSIVE, DDERR_INVALIDPARAMS},  // exclusive needs full screen
        {DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS}, // and the other way round
        {DDSCL_NORMAL | DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN, DDERR_INVALIDPARAMS},
        {DDSCL_NORMAL, DD_OK},
        {DDSCL_EXCLUSIVE | DDSCL_ALLOWREBOOT | DDSCL_FULLSCREEN, DD_OK},
    };
    for (auto& l : levels)
        EXPECT_EQ(l.hr, dd->SetCooperativeLevel(DDrawTestWindow(2), l.flags)) << l.flags;

    // A rate of 0 leaves the choice to the implementation. The refused rows each differ from an
    // accepted one in a single respect: the rate, the size or the depth.
    struct
    {
        DWORD w, h, bpp, rate;
        HRESULT hr;
    } modes[] = {
        {640, 480, 8, 60, DD_OK},
        {640, 480, 16, 0, DD_OK},
        {640, 480, 32, 60, DD_OK},
        {640, 480, 32, 75, DDERR_INVALIDMODE},
        {800, 600, 32, 0, DDERR_INVALIDMODE},
        {640, 480, 24, 0, DDERR_INVALIDMODE},
    };
    for (auto& m : modes)
        EXPECT_EQ(m.hr, dd->SetDisplayMode(m.w, m.h, m.bpp, m.rate, 0)) << m.bpp << " " << m.rate;
    DWORD hz = 0;
    // The three refused modes came after the last accepted one, so this also shows that a failed
    // SetDisplayMode leaves the current rate alone.
    EXPECT_EQ(DD_OK, dd->GetMonitorFrequency(&hz));
    EXPECT_EQ(60u, hz);

    // Back on the desktop: no mode to set, no refresh rate to know.
    EXPECT_EQ(DD_OK, dd->SetCooperativeLevel(DDrawTestWindow(2), DDSCL_NORMAL));
    EXPECT_EQ(DDERR_NOEXCLUSIVEMODE, dd->SetDisplayMode(640, 480, 32, 0, 0));
    // Cleared so that the 60 read earlier cannot pass for an answer from the failing call.
    hz = 0;
    EXPECT_EQ(DDERR_UNSUPPORTED, dd->GetMonitorFrequency(&hz));
    EXPECT_EQ(0u, hz);
    EXPECT_EQ(0u, dd->Release());
}

TEST(DirectDrawSetup, ChildrenHoldTheObjectSoALeakShowsInItsCount)
{
    cFullScreen fs(16);
    IDirectDrawSurface7* s = fs.Offscreen(8, 8);
    IDirectDrawClipper* clip = nullptr;
    ASSERT_EQ(DD_OK, fs.dd->CreateClipper(0, &clip, nullptr));
    // COM has no call that just reads the count. Release returns the new count, so adding a
    // reference and dropping it again reports the count unchanged.
    fs.dd->AddRef();
    // The creator's, the primary's, the back buffer's, the two above's.
    EXPECT_EQ(5u, fs.dd->Release());
    // Both must go before the test ends, or the zero count checked by the cFullScreen destructor
    // would fail.
    s->Release();
    clip->Release();
    DDPIXELFORMAT pf{};
    pf.dwSize = sizeof pf;
    ASSERT_EQ(DD_OK, fs.back->GetPixelFormat(&pf));
    EXPECT_EQ(16u, pf.dwRGBBitCount);
    // The 5-6-5 layout: five bits of red at the top, six of green, five of blue. The 16-bit values
    // of the keyed blit cases further down are written in it.
    EXPECT_EQ(0xF800u, pf.dwRBitMask);
    EXPECT_EQ(0x07E0u, pf.dwGBitMask);
    EXPECT_EQ(0x001Fu, pf.dwBBitMask);
}

TEST(DirectDrawFlip, TheBackBufferReachesTheHostAndTheBuffersSwap)
{
    cFullScreen fs(32);
    // Two different colours, so the checks can tell which memory is in front after the flip.
    Fill(fs.back, 0x00112233);
    Fill(fs.primary, 0x00445566);
    ASSERT_EQ(DD_OK, fs.primary->Flip(nullptr, DDFLIP_WAIT | DDFLIP_NOVSYNC));
    plat::cPresentedFrame f = fs.Frame();
    ASSERT_EQ(640, f.nWidth);
    ASSERT_EQ(480, f.nHeight);
    EXPECT_TRUE(f.bFullScreen);
    // The first and the last pixel together show that the picture arrived at its full size.
    EXPECT_EQ(0x112233u, f.pixels[0]);
    EXPECT_EQ(0x112233u, f.pixels[640 * 480 - 1]);
    // The back buffer interface now holds what was in front.
    EXPECT_EQ(0x00445566u, ReadPixel(fs.back, 3, 3));
    // Flipping a back buffer, or with a lock open, is refused.
    EXPECT_EQ(DDERR_NOTFLIPPABLE, fs.back->Flip(nullptr, DDFLIP_NOVSYNC));
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    ASSERT_EQ(DD_OK, fs.back->Lock(nullptr, &d, DDLOCK_WAIT, nullptr));
    // The lock is on the back buffer but the flip is asked of the primary: an open lock on one
    // member blocks the whole chain.
    EXPECT_EQ(DDERR_SURFACEBUSY, fs.primary->Flip(nullptr, DDFLIP_NOVSYNC));
    fs.back->Unlock(nullptr);
    // FlipToGDISurface brings the first buffer back in front.
    ASSERT_EQ(DD_OK, fs.dd->FlipToGDISurface());
    // After one flip the memory that began as the primary sits at the back, still holding
    // 0x445566. Bringing it forward also presents it, so the host's frame changes without another
    // Flip.
    EXPECT_EQ(0x445566u, fs.Frame().pixels[0]);
}

// Source: a 20 x 2 picture (wide enough for the kernels' 16-byte steps at every depth) with key
// pixels at (1, 0), (2, 1), (17, 0) and (18, 1); destination filled first.
struct cKeyCase
{
    DWORD bpp;
    // Key, ink and background are raw pixel values at this depth and must all differ. Otherwise a
    // skipped pixel could not be told from a copied one.
    DWORD key;
    DWORD ink;
    DWORD background;
};

class DirectDrawKeyedBlit : public ::testing::TestWithParam<cKeyCase>
{
};

// Builds a source with a few key pixels, blits it through both keyed paths and checks each pixel
// against the same isKey rule that placed them.
TEST_P(DirectDrawKeyedBlit, KeyPixelsLeaveTheDestination)
{
    const cKeyCase c = GetParam();
    cFullScreen fs(c.bpp);
    IDirectDrawSurface7* src = fs.Offscreen(20, 2);
    Fill(src, c.ink);
    // The columns test both the wide steps and the remainder. At 8 bits a row is 20 bytes: one
    // 16-byte step, then four pixels left over that include x = 17 and 18. At 16 bits it is 40
    // bytes, two steps and 8 bytes over; at 32 bits it is 80 bytes, exactly five steps.
    auto isKey = [](LONG x, LONG y)
    { return (y == 0 && (x == 1 || x == 17)) || (y == 1 && (x == 2 || x == 18)); };
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 20; ++x)
            if (isKey(x, y))
                WritePixel(src, x, y, c.key);
    // The low and high ends are equal, so the key range is a single value.
    DDCOLORKEY key{c.key, c.key};
    ASSERT_EQ(DD_OK, src->SetColorKey(DDCKEY_SRCBLT, &key));

    // BltFast with the key, then Blt with DDBLT_KEYSRC, to two places of the back buffer.
    Fill(fs.back, c.background);
    RECT rcSrc{0, 0, 20, 2};
    ASSERT_EQ(DD_OK, fs.back->BltFast(10, 20, src, &rcSrc, DDBLTFAST_SRCCOLORKEY | DDBLTFAST_WAIT));
    // The same 20 x 2 size as the source, so this Blt does not stretch and must give the same
    // pixels as the BltFast.
    RECT rcDst{30, 40, 50, 42};
    ASSERT_EQ(DD_OK, fs.back->Blt(&rcDst, src, &rcSrc, DDBLT_KEYSRC | DDBLT_WAIT, nullptr));
    for (POINT at : {POINT{10, 20}, POINT{30, 40}})
        for (LONG y = 0; y < 2; ++y)
            for (LONG x = 0; x < 20; ++x)
            {
                // Where the source holds the key, the earlier fill must show through: source pixel
                // (1, 0) leaves (11, 20) and (31, 40) at the background value.
                EXPECT_EQ(isKey(x, y) ? c.background : c.ink, ReadPixel(fs.back, at.x + x, at.y + y))
                    << c.bpp << " bits at " << x << "," << y;
            }
    // Without the key every pixel is copied.
    ASSERT_EQ(DD_OK, fs.back->BltFast(50, 50, src, &rcSrc, DDBLTFAST_NOCOLORKEY | DDBLTFAST_WAIT));
    // Column 51 is source pixel (1, 0), a key pixel. The key is still set on the source, so it is
    // the flag on the blit that decides whether it applies.
    EXPECT_EQ(c.key, ReadPixel(fs.back, 51, 50));
    src->Release();
}

// The 8-bit values are palette indexes. No palette is attached, since the test compares stored
// indexes and not colours.
INSTANTIATE_TEST_SUITE_P(Depths, DirectDrawKeyedBlit,
                         ::testing::Values(cKeyCase{8, 0xFD, 0x12, 0x40},
                                           cKeyCase{16, 0xF81F, 0x07E0, 0x001F},
                                           cKeyCase{32, 0x00FF00FF, 0x00102030, 0x00405060}));

TEST(DirectDrawBlit, RectanglesMustFitAndSizesThatDifferStretch)
{
    cFullScreen fs(32);
    IDirectDrawSurface7* src = fs.Offscreen(2, 2);
    // Four distinct values, so each stretched block can be traced to its source pixel.
    WritePixel(src, 0, 0, 1);
    WritePixel(src, 1, 0, 2);
    WritePixel(src, 0, 1, 3);
    WritePixel(src, 1, 1, 4);
    RECT whole{0, 0, 2, 2};
    // Two pixels wide from x = 639 would end at 641, past the 640 pixel edge, and BltFast refuses
    // it instead of trimming it.
    EXPECT_EQ(DDERR_INVALIDRECT, fs.back->BltFast(639, 0, src, &whole, DDBLTFAST_WAIT));
    // Begins one pixel left of the surface. Without a clipper attached, Blt refuses such a
    // rectangle too.
    RECT outside{-1, 0, 1, 2};
    EXPECT_EQ(DDERR_INVALIDRECT, fs.back->Blt(&outside, src, &whole, DDBLT_WAIT, nullptr));
    // No key was ever set on this source, so asking for a keyed copy is an error and not a plain
    // copy.
    EXPECT_EQ(DDERR_NOCOLORKEY, fs.back->BltFast(0, 0, src, &whole, DDBLTFAST_SRCCOLORKEY));

    RECT big{100, 100, 104, 104};
    ASSERT_EQ(DD_OK, fs.back->Blt(&big, src, &whole, DDBLT_WAIT, nullptr));
    // Nearest-pixel stretching without blending: twice the size turns each source pixel into a 2 x
    // 2 block. Destination x = 1 comes from source column 0, and x = 2 from column 1.
    const DWORD expect[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 4; ++x)
            EXPECT_EQ(expect[y][x], ReadPixel(fs.back, 100 + x, 100 + y));

    // Right and bottom are exclusive: the fill covers x 5 to 6 and y 6 to 8. The reads take a
    // pixel just left of it, its last corner, and the one just right of that corner.
    RECT part{5, 6, 7, 9};
    Fill(fs.back, 0);
    Fill(fs.back, 0x00ABCDEF, &part);
    EXPECT_EQ(0u, ReadPixel(fs.back, 4, 6));
    EXPECT_EQ(0x00ABCDEFu, ReadPixel(fs.back, 6, 8));
    EXPECT_EQ(0u, ReadPixel(fs.back, 7, 8));
    src->Release();
}

TEST(DirectDrawPalette, AChangeShowsAtTheNextPresent)
{
    cFullScreen fs(8);
    std::vector<PALETTEENTRY> entries(256, PALETTEENTRY{0, 0, 0, PC_RESERVED});
    entries[5] = PALETTEENTRY{10, 20, 30, PC_RESERVED};
    fs.AttachPalette(entries);
    // Both buffers hold index 5, so whichever is in front after a flip shows that entry. A change
    // in the presented colour can then come only from the palette.
    Fill(fs.back, 5);
    Fill(fs.primary, 5);
    ASSERT_EQ(DD_OK, fs.primary->Flip(nullptr, DDFLIP_NOVSYNC));
    // Entry 5 is 10, 20, 30, which is 0A, 14, 1E in hex. The host gets colours, with the indexes
    // already looked up.
    EXPECT_EQ(0x0A141Eu, fs.Frame().pixels[0]);

    PALETTEENTRY now{200, 100, 50, PC_RESERVED};
    ASSERT_EQ(DD_OK, fs.pal->SetEntries(0, 5, 1, &now));
    EXPECT_EQ(0x0A141Eu, fs.Frame().pixels[0]) << "nothing is shown before the present";
    ASSERT_EQ(DD_OK, fs.primary->Flip(nullptr, DDFLIP_NOVSYNC));
    EXPECT_EQ(0xC86432u, fs.Frame().pixels[0]);

    PALETTEENTRY got[2];
    // Reads entries 4 and 5, so got[1] is the entry just changed.
    ASSERT_EQ(DD_OK, fs.pal->GetEntries(0, 4, 2, got));
    EXPECT_EQ(200, got[1].peRed);
    // Entries 250 to 256 are asked for, but the last one is 255. The range is refused as a whole.
    EXPECT_EQ(DDERR_INVALIDPARAMS, fs.pal->SetEntries(0, 250, 7, got));
}

TEST(DirectDrawDc, GdiDrawsOnSurfacesInTheirColours)
{
    // This object stays alive until the end of the test, alongside the 32-bit one made later, so
    // the two need different windows.
    cFullScreen fs8(8, DDrawTestWindow(3));
    std::vector<PALETTEENTRY> entries(256, PALETTEENTRY{0, 0, 0, 0});
    entries[7] = PALETTEENTRY{255, 0, 0, 0};
    entries[9] = PALETTEENTRY{0, 0, 255, 0};
    fs8.AttachPalette(entries);
    // Has no palette of its own: GDI colours are matched against the palette attached to the
    // primary.
    IDirectDrawSurface7* s = fs8.Offscreen(8, 8);
    HDC hdc = nullptr;
    ASSERT_EQ(DD_OK, s->GetDC(&hdc));
    // A surface gives out one DC at a time, and while it is out the surface cannot be locked
    // either. Pixels can be read back only after ReleaseDC.
    HDC again = nullptr;
    EXPECT_EQ(DDERR_DCALREADYCREATED, s->GetDC(&again));
    DDSURFACEDESC2 d{};
    d.dwSize = sizeof d;
    EXPECT_EQ(DDERR_SURFACEBUSY, s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr));
    // Off by 5 in red and 10 in green from entry 7, while the black entries are 250 away in red.
    // The next colour is 55 from full blue but 200 from black.
    SetPixel(hdc, 2, 3, RGB(250, 10, 0)); // nearest entry: 7
    SetPixel(hdc, 4, 3, RGB(0, 0, 200));  // nearest entry: 9
    ASSERT_EQ(DD_OK, s->ReleaseDC(hdc));
    EXPECT_EQ(DDERR_NODC, s->ReleaseDC(hdc));
    EXPECT_EQ(7u, ReadPixel(s, 2, 3));
    EXPECT_EQ(9u, ReadPixel(s, 4, 3));
    s->Release();

    cFullScreen fs32(32, DDrawTestWindow(4));
    IDirectDrawSurface7* t = fs32.Offscreen(8, 8);
    ASSERT_EQ(DD_OK, t->GetDC(&hdc));
    SetPixel(hdc, 1, 1, RGB(0x12, 0x34, 0x56));
    ASSERT_EQ(DD_OK, t->ReleaseDC(hdc));
    // RGB() puts red in the low byte, giving 0x563412, while the surface keeps red in the high
    // colour byte. GDI drawing must swap them. The mask leaves the unused top byte out of the
    // comparison.
    EXPECT_EQ(0x123456u, ReadPixel(t, 1, 1) & 0xFFFFFF);
    t->Release();
}

TEST(DirectDrawLoss, SurfacesAreLostUntilRestoredAfterTheDisplayReturns)
{
    cFullScreen fs(32, DDrawTestWindow(5));
    IDirectDrawSurface7* video = fs.Offscreen(4, 4);
    IDirectDrawSurface7* system = fs.Offscreen(4, 4, true);
    Fill(video, 0x00777777);
    Fill(system, 0x00888888);

    plat::DisplayLost(DDrawTestWindow(5));
    // The system memory surface reports the loss as well, although its contents survive.
    for (IDirectDrawSurface7* s : {fs.primary, fs.back, video, system})
        EXPECT_EQ(DDERR_SURFACELOST, s->IsLost());
    RECT rc{0, 0, 4, 4};
    EXPECT_EQ(DDERR_SURFACELOST, fs.back->BltFast(0, 0, video, &rc, DDBLTFAST_WAIT));
    EXPECT_EQ(DDERR_SURFACELOST, fs.primary->Flip(nullptr, DDFLIP_NOVSYNC));
    EXPECT_EQ(DDERR_WRONGMODE, video->Restore()) << "not while the display is away";

    plat::DisplayRegained(DDrawTestWindow(5));
    // The display coming back does not repair anything by itself; each surface or chain has to be
    // restored explicitly.
    EXPECT_EQ(DDERR_SURFACELOST, video->IsLost());
    EXPECT_EQ(DD_OK, fs.primary->Restore());
    EXPECT_EQ(DD_OK, fs.back->IsLost()) << "restoring the primary restores its chain";
    EXPECT_EQ(DD_OK, video->Restore());
    EXPECT_EQ(DD_OK, system->Restore());
    EXPECT_EQ(0u, ReadPixel(video, 1, 1)) << "video memory comes back empty";
    // Unlike the video memory surface, this one gets back the pixels it had before the loss.
    EXPECT_EQ(0x00888888u, ReadPixel(system, 1, 1));
    video->Release();
    system->Release();
}

TEST(DirectDrawWindow, BlitsOntoThePrimaryShowTheClientArea)
{
    plat::ForgetPresentedFrames();
    const HWND hWnd = DDrawTestWindow(6);
    // The handle has no real window behind it, so its client area is supplied, in screen
    // coordinates: 420 - 100 = 320 wide and 290 - 50 = 240 high. The presented frame must have
    // this size.
    plat::SetKeptClientRect(hWnd, RECT{100, 50, 420, 290});
    IDirectDraw7* dd = nullptr;
    ASSERT_EQ(DD_OK, DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&dd), IID_IDirectDraw7, nullptr));
    ASSERT_EQ(DD_OK, dd->SetCooperativeLevel(hWnd, DDSCL_NORMAL));
    DDSURFACEDESC2 d =
        Desc(DDSD_CAPS | DDSD_BACKBUFFERCOUNT, DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX);
    d.dwBackBufferCount = 1;
    IDirectDrawSurface7* primary = nullptr;
    // A flipping chain needs exclusive mode. The plain primary created next is what a windowed
    // program uses.
    EXPECT_EQ(DDERR_NOEXCLUSIVEMODE, dd->CreateSurface(&d, &primary, nullptr));
    d = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
    ASSERT_EQ(DD_OK, dd->CreateSurface(&d, &primary, nullptr));
    IDirectDrawClipper* clip = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateClipper(0, &clip, nullptr));
    // Ties the clipper to the window. With it on the primary, blits are kept to that window's
    // client area.
    ASSERT_EQ(DD_OK, clip->SetHWnd(0, hWnd));
    ASSERT_EQ(DD_OK, primary->SetClipper(clip));

    d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 320, 240);
    IDirectDrawSurface7* back = nullptr;
    ASSERT_EQ(DD_OK, dd->CreateSurface(&d, &back, nullptr));
    Fill(back, 0x00203040);
    WritePixel(back, 0, 0, 0x00FFFFFF);
    // The destination reaches past the window: the clipper keeps the blit inside it.
    RECT rcDest{100, 50, 420, 290};
    ASSERT_EQ(DD_OK, primary->Blt(&rcDest, back, nullptr, DDBLT_WAIT, nullptr));
    plat::cPresentedFrame f;
    // The Blt onto the primary is itself the present; no Flip takes place in a window.
    ASSERT_TRUE(plat::GetPresentedFrame(hWnd, f));
    EXPECT_FALSE(f.bFullScreen);
    ASSERT_EQ(320, f.nWidth);
    ASSERT_EQ(240, f.nHeight);
    EXPECT_EQ(0xFFFFFFu, f.pixels[0]);
    EXPECT_EQ(0x203040u, f.pixels[1]);
    // BltFast does no clipping, so a destination with a clipper attached is refused outright.
    EXPECT_EQ(DDERR_BLTFASTCANTCLIP, primary->BltFast(0, 0, back, nullptr, DDBLTFAST_WAIT));
    back->Release();
    clip->Release();
    primary->Release();
    EXPECT_EQ(0u, dd->Release());
}

TEST(DirectDrawMemory, VideoMemoryHasAFigureOnlyWithABudget)
{
    cFullScreen fs(32);
    DDSCAPS2 caps{DDSCAPS_VIDEOMEMORY, 0, 0, 0};
    // Starting values other than zero prove that the failing call still writes zeros to both.
    DWORD total = 123, free = 456;
    EXPECT_EQ(DDERR_NODIRECTDRAWHW, fs.dd->GetAvailableVidMem(&caps, &total, &free));
    EXPECT_EQ(0u, total);
    EXPECT_EQ(0u, free);

    // The budget is set relative to what is already in use, which leaves exactly 100000 bytes free
    // whatever the existing surfaces take.
    plat::SetVideoMemoryBudget(plat::VideoMemoryUsed() + 100000);
    ASSERT_EQ(DD_OK, fs.dd->GetAvailableVidMem(&caps, &total, &free));
    EXPECT_EQ(100000u, free);
    DDSURFACEDESC2 d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 200, 200);
    IDirectDrawSurface7* s = nullptr;
    // At 4 bytes a pixel, 200 x 200 needs 160000 bytes and the budget has 100000. The same surface
    // succeeds in system memory, which is not counted.
    EXPECT_EQ(DDERR_OUTOFVIDEOMEMORY, fs.dd->CreateSurface(&d, &s, nullptr));
    d.ddsCaps.dwCaps |= DDSCAPS_SYSTEMMEMORY;
    ASSERT_EQ(DD_OK, fs.dd->CreateSurface(&d, &s, nullptr)) << "system memory has room";
    s->Release();
    d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 100, 100);
    ASSERT_EQ(DD_OK, fs.dd->CreateSurface(&d, &s, nullptr));
    ASSERT_EQ(DD_OK, fs.dd->GetAvailableVidMem(&caps, &total, &free));
    // 100 x 100 x 4 = 40000 bytes are taken, so 60000 remain.
    EXPECT_EQ(100000u - 40000u, free);
    s->Release();
    // The budget is set through a free function and not on the DirectDraw object, so it is put
    // back before later tests run.
    plat::SetVideoMemoryBudget(0);

    // 100000 x 100000 x 4 is 40,000,000,000 bytes, far beyond 32 bits. Such a size is rejected as
    // a bad parameter before any question of memory.
    d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN, 100000, 100000);
    EXPECT_EQ(DDERR_INVALIDPARAMS, fs.dd->CreateSurface(&d, &s, nullptr));
}

} // namespace
