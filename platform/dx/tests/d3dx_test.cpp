// D3DX: BMP textures with their colour key, damaged pictures, and fonts drawn at once or through a
// sprite.
#include "../dx_present.h"

#include "testsupport/rle_pictures.h"

#include <d3dx9.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// Writes the low byte first, as BMP fields are stored: 0x1234 becomes 34 12. Nothing is grown or
// checked, so the buffer must already hold at least at + 2 bytes.
void Put16(std::vector<BYTE>& b, size_t at, uint16_t v)
{
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
}
// The four-byte counterpart of Put16, low byte first; the damaged-picture test also uses it to
// overwrite single header fields of a finished file.
void Put32(std::vector<BYTE>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = BYTE(v >> (8 * i));
}

// A bottom-up 24-bit BMP of 0x00RRGGBB pixels (rows top-down), with gap bytes between the headers
// and the rows as some writers leave.
std::vector<BYTE> Bmp24(int w, int h, const std::vector<DWORD>& px, uint32_t gap = 0)
{
    // BMP rows are padded to a multiple of four bytes: 2 pixels take 6 bytes and a stride of 8, 3
    // pixels take 9 and a stride of 12. The 54 is the 14-byte file header plus the 40-byte info
    // header. The buffer starts zeroed, so padding, gap and the header fields not set below,
    // compression among them, read as 0.
    const uint32_t stride = (w * 3 + 3) & ~3u, off = 54 + gap;
    std::vector<BYTE> b(off + stride * h, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, off);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(w));
    Put32(b, 22, static_cast<uint32_t>(h));
    Put16(b, 26, 1);
    Put16(b, 28, 24);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            DWORD c = px[y * w + x];
            // A positive height means the bottom row comes first in the file, so row y lands at h
            // - 1 - y: with two rows, row 0 goes last. Bytes are stored blue, green, red, which is
            // the low-to-high order of 0x00RRGGBB.
            size_t at = off + (h - 1 - y) * stride + x * 3;
            b[at] = BYTE(c), b[at + 1] = BYTE(c >> 8), b[at + 2] = BYTE(c >> 16);
        }
    return b;
}

// Owns the Direct3D objects for one test and reads pixels back from textures and the back buffer.
// Declare it first in a test and release whatever was created from the device before it goes out
// of scope, because the destructor expects no reference to remain.
class cD3DXDevice
{
public:
    cD3DXDevice()
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        // Lit and Frame lock the back buffer directly, which Direct3D allows only when the swap
        // chain was created with this flag.
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        EXPECT_EQ(D3D_OK, d3d->CreateDevice(0, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(0x7001),
                                            D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev));
        // GetBackBuffer adds a reference to the surface, which the destructor gives back.
        dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    }
    ~cD3DXDevice()
    {
        back->Release();
        // Release returns the references left, so 0 here shows that the test leaked nothing that
        // keeps the device alive. The back buffer has to go before this check.
        EXPECT_EQ(0u, dev->Release());
        d3d->Release();
    }
    // Reads one texel of level 0 as a 32-bit value, so it suits 32-bit formats only; the 16-bit
    // case below locks its texture itself. Coordinates are not checked against the texture's size.
    DWORD Texel(IDirect3DTexture9* t, UINT x, UINT y)
    {
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(D3D_OK, t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY));
        // Pitch counts bytes, not texels, so the row is found through a byte pointer before the
        // cast to DWORD.
        DWORD v = reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch)[x];
        t->UnlockRect(0);
        return v;
    }
    // The whole back buffer.
    std::vector<DWORD> Frame()
    {
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(D3D_OK, back->LockRect(&lr, nullptr, D3DLOCK_READONLY));
        D3DSURFACE_DESC desc{};
        back->GetDesc(&desc);
        std::vector<DWORD> out;
        // Copying row by row leaves out any bytes the pitch adds after the visible width, so two
        // frames can be compared with ==. The unused top byte of X8R8G8B8 is copied as it is.
        for (UINT y = 0; y < desc.Height; ++y)
        {
            const DWORD* row =
                reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch);
            out.insert(out.end(), row, row + desc.Width);
        }
        back->UnlockRect();
        return out;
    }
    // Pixels of the back buffer that are not black inside rc.
    int Lit(RECT rc, DWORD* pSome = nullptr)
    {
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(D3D_OK, back->LockRect(&lr, nullptr, D3DLOCK_READONLY));
        int n = 0;
        for (LONG y = rc.top; y < rc.bottom; ++y)
            for (LONG x = rc.left; x < rc.right; ++x)
            {
                // The mask drops the undefined top byte of X8R8G8B8, which could otherwise make a
                // black pixel count as lit.
                DWORD v =
                    reinterpret_cast<const DWORD*>(static_cast<const BYTE*>(lr.pBits) + y * lr.Pitch)[x] &
                    0xFFFFFF;
                if (v && pSome)
                    *pSome = v;
                n += v != 0;
            }
        back->UnlockRect();
        return n;
    }
    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    IDirect3DSurface9* back = nullptr;
};

TEST(D3DXTexture, TheColourKeyBecomesTransparentBlackAndTheRestIsOpaque)
{
    cD3DXDevice d;
    const DWORD M = 0xFF00FF; // the key colour
    // With a gap of 6 the rows begin at byte 60 and the file is 60 + 2 * 12 = 84 bytes. A loader
    // that assumed rows at 54 instead of reading the offset field would get shifted colours.
    std::vector<BYTE> bmp = Bmp24(3, 2, {0x102030, M, 0x405060, M, 0x708090, 0xA0B0C0}, 6);
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "dx_keyed.bmp";
    FILE* f = std::fopen(file.string().c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(bmp.data(), 1, bmp.size(), f);
    std::fclose(f);

    IDirect3DTexture9* t = nullptr;
    D3DXIMAGE_INFO info{};
    // A larger texture than the picture, without scaling: the rest is transparent black.
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileExA(d.dev, file.string().c_str(), 4, 4, 1, 0, D3DFMT_A8R8G8B8,
                                                   D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT,
                                                   0xFF000000 | M, &info, nullptr, &t));
    // The info describes the picture in the file, 3 x 2 and 24 bits, not the 4 x 4 A8R8G8B8
    // texture made from it.
    EXPECT_EQ(3u, info.Width);
    EXPECT_EQ(2u, info.Height);
    EXPECT_EQ(D3DFMT_R8G8B8, info.Format);
    // The key passed above carries alpha 0xFF because D3DX compares the full ARGB value, and
    // pixels of a file without alpha count as opaque. Both M pixels become 0, alpha included,
    // while 0x102030 becomes 0xFF102030.
    const DWORD expect[4][4] = {
        {0xFF102030, 0, 0xFF405060, 0}, {0, 0xFF708090, 0xFFA0B0C0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x)
            EXPECT_EQ(expect[y][x], d.Texel(t, x, y)) << x << "," << y;
    t->Release();

    // The same data from memory, in 16 bits and scaled to twice the size.
    ASSERT_EQ(D3D_OK, D3DXCreateTextureFromFileInMemoryEx(
                          d.dev, bmp.data(), static_cast<UINT>(bmp.size()), 6, 4, 1, 0, D3DFMT_A1R5G5B5,
                          D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0xFF000000 | M, nullptr, nullptr, &t));
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(D3D_OK, t->LockRect(0, &lr, nullptr, D3DLOCK_READONLY));
    const WORD* row0 = static_cast<const WORD*>(lr.pBits);
    // At double width, texels 0 and 1 come from the first pixel, 2 and 3 from the keyed second
    // one. 0x102030 in 1-5-5-5 is 0x8000 | 2 << 10 | 4 << 5 | 6 = 0x8886; the keyed texels lose
    // the alpha bit too and are 0.
    EXPECT_EQ(0x8000 | (0x10 >> 3) << 10 | (0x20 >> 3) << 5 | (0x30 >> 3), row0[1]);
    EXPECT_EQ(0u, row0[2]);
    EXPECT_EQ(0u, row0[3]);
    t->UnlockRect(0);
    t->Release();
    std::filesystem::remove(file);
}

TEST(D3DXTexture, DamagedAndMissingPicturesFailCleanly)
{
    cD3DXDevice d;
    // Two rows of 8 bytes after a 54-byte header make 70 bytes. The cases below each spoil a copy
    // of this in one way.
    std::vector<BYTE> good = Bmp24(2, 2, {1, 2, 3, 4});
    std::vector<std::vector<BYTE>> bad;
    bad.push_back({'B'});
    bad.push_back(std::vector<BYTE>(good.begin(), good.begin() + 20)); // cut inside the header
    bad.push_back(std::vector<BYTE>(good.begin(), good.end() - 4));    // rows cut short
    std::vector<BYTE> huge = good;
    // Three times this width does not fit in 32 bits, so a size computed in 32-bit arithmetic
    // would wrap and could look small enough to pass.
    Put32(huge, 18, 0x7FFFFFFF); // a picture far larger than its file
    Put32(huge, 22, 0x7FFFFFFF);
    bad.push_back(huge);
    std::vector<BYTE> offset = good;
    // The rows take 16 bytes, and 0xFFFFFFF0 + 16 wraps to exactly 0 in 32 bits, so a check that
    // adds offset and size in 32 bits would miss this one.
    Put32(offset, 10, 0xFFFFFFF0); // rows beyond the end
    bad.push_back(offset);
    std::vector<BYTE> magic = good;
    magic[0] = 'P';
    bad.push_back(magic);
    for (size_t i = 0; i < bad.size(); ++i)
    {
        // Starts as a non-null value that is never dereferenced, so the check after the call
        // proves that a failed load writes null to the output.
        IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_EQ(D3DXERR_INVALIDDATA,
                  D3DXCreateTextureFromFileInMemoryEx(
                      d.dev, bad[i].data(), static_cast<UINT>(bad[i].size()), 0, 0, 1, 0, D3DFMT_UNKNOWN,
                      D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr, nullptr, &t))
            << "case " << i;
        EXPECT_EQ(nullptr, t);
    }
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(D3DXERR_INVALIDDATA,
              D3DXCreateTextureFromFileExA(d.dev, "no\\such\\picture.bmp", 0, 0, 1, 0, D3DFMT_UNKNOWN,
                                           D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, nullptr,
                                           nullptr, &t));
    // Blank textures: a render target, and sizes beyond the device's cut down.
    ASSERT_EQ(D3D_OK, D3DXCreateTexture(d.dev, 100, 60, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                        D3DPOOL_DEFAULT, &t));
    // Neither 100 nor 60 is a power of two; a texture rounded up for an older device would report
    // 128 x 64 here.
    D3DSURFACE_DESC desc{};
    t->GetLevelDesc(0, &desc);
    EXPECT_EQ(100u, desc.Width) << "the device takes any size";
    EXPECT_EQ(60u, desc.Height);
    EXPECT_EQ(static_cast<DWORD>(D3DUSAGE_RENDERTARGET), desc.Usage);
    t->Release();
}

// Every texel of a texture made from the file in memory at its own size, with no colour key; the
// reported source format.
std::vector<DWORD> Texels(cD3DXDevice& d, const std::string& file, D3DFORMAT& source)
{
    std::vector<DWORD> texels;
    IDirect3DTexture9* t = nullptr;
    D3DXIMAGE_INFO info{};
    EXPECT_EQ(D3D_OK, D3DXCreateTextureFromFileInMemoryEx(
                          d.dev, file.data(), static_cast<UINT>(file.size()), 0, 0, 1, 0, D3DFMT_X8R8G8B8,
                          D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info, nullptr, &t));
    if (!t)
        return texels;
    source = info.Format;
    // The loop runs over the picture's own size from the info, so texels a larger texture might
    // add are not read.
    for (UINT y = 0; y < info.Height; ++y)
        for (UINT x = 0; x < info.Width; ++x)
            texels.push_back(d.Texel(t, x, y));
    t->Release();
    return texels;
}

TEST(D3DXTexture, RunLengthEncodedFilesGiveTheTexelsOfTheirTwinsAndDamagedRunsFail)
{
    cD3DXDevice d;
    for (const rletest::cTwin& twin : rletest::kTwins)
    {
        D3DFORMAT rleFormat = D3DFMT_UNKNOWN, plainFormat = D3DFMT_UNKNOWN;
        const std::vector<DWORD> rle = Texels(d, rletest::DataBytes(twin.m_pszRle), rleFormat);
        const std::vector<DWORD> plain = Texels(d, rletest::DataBytes(twin.m_pszPlain), plainFormat);
        // Two failed loads would both give empty vectors and compare equal, so this check is what
        // makes the next one meaningful.
        EXPECT_FALSE(rle.empty()) << twin.m_pszRle;
        EXPECT_TRUE(rle == plain) << twin.m_pszRle;
        // Run-length encoding is a matter of storage: both twins are expected to report the
        // palette format although their texels were read as X8R8G8B8.
        EXPECT_EQ(D3DFMT_P8, rleFormat);
        EXPECT_EQ(D3DFMT_P8, plainFormat);
    }
    for (const rletest::cDamage& damage : rletest::DamagedRuns())
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(D3DXERR_INVALIDDATA,
                  D3DXCreateTextureFromFileInMemoryEx(d.dev, damage.m_strFile.data(),
                                                      static_cast<UINT>(damage.m_strFile.size()), 0, 0, 1, 0,
                                                      D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                      D3DX_DEFAULT, 0, nullptr, nullptr, &t))
            << damage.m_pszWhat;
        EXPECT_EQ(nullptr, t);
    }
}

// A 2 x 1 picture of 16 or 32 bits with bit fields, in the short header (masks after it) or the
// longer one that also holds an alpha mask.
std::vector<BYTE> BitfieldBmp(int bits, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha,
                              uint32_t headerSize)
{
    // The pixels start at 14 + 40 + 12 = 66 with the short header and at 122 or 138 with headers
    // of 108 or 124 bytes, which include the masks. The stride of 8 is exactly two 32-bit pixels;
    // two 16-bit pixels use its first 4 bytes.
    const uint32_t stride = 8, off = 14 + headerSize + (headerSize == 40 ? 12 : 0);
    std::vector<BYTE> b(off + stride, 0);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    Put32(b, 10, off);
    Put32(b, 14, headerSize);
    Put32(b, 18, 2);
    Put32(b, 22, 1);
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<uint16_t>(bits));
    Put32(b, 30, BI_BITFIELDS);
    // The colour masks sit at 54, 58 and 62 in both forms, because 54 is the end of a 40-byte
    // header and also the place of the mask fields inside a longer one. Only the alpha mask
    // depends on the size: in the short form, byte 66 is already pixel data.
    Put32(b, 54, red);
    Put32(b, 58, green);
    Put32(b, 62, blue);
    if (headerSize >= 56)
        Put32(b, 66, alpha);
    for (uint32_t i = 0; i < stride; ++i)
        b[off + i] = BYTE(0x11 * (i + 1));
    return b;
}

TEST(D3DXTexture, TheSourceFormatIsTheFilesOwn)
{
    cD3DXDevice d;
    // The bit count alone does not settle the format: 16 bits may be 5-6-5, 5-5-5 or 1-5-5-5, and
    // the masks decide. A zero alpha mask gives the X format and a non-zero one the A format.
    const struct
    {
        const char* m_pszWhat;
        std::vector<BYTE> m_File;
        D3DFORMAT m_eFormat;
    } cases[] = {
        {"5-6-5", BitfieldBmp(16, 0xF800, 0x07E0, 0x001F, 0, 40), D3DFMT_R5G6B5},
        {"5-6-5, long header", BitfieldBmp(16, 0xF800, 0x07E0, 0x001F, 0, 108), D3DFMT_R5G6B5},
        {"5-5-5", BitfieldBmp(16, 0x7C00, 0x03E0, 0x001F, 0, 40), D3DFMT_X1R5G5B5},
        {"1-5-5-5", BitfieldBmp(16, 0x7C00, 0x03E0, 0x001F, 0x8000, 124), D3DFMT_A1R5G5B5},
        {"8-8-8 with an alpha mask", BitfieldBmp(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, 108),
         D3DFMT_A8R8G8B8},
        {"8-8-8 without one", BitfieldBmp(32, 0xFF0000, 0xFF00, 0xFF, 0, 108), D3DFMT_X8R8G8B8},
        {"8-8-8, short header", BitfieldBmp(32, 0xFF0000, 0xFF00, 0xFF, 0, 40), D3DFMT_X8R8G8B8},
        {"24 bits", Bmp24(2, 1, {1, 2}), D3DFMT_R8G8B8},
    };
    for (const auto& c : cases)
    {
        IDirect3DTexture9* t = nullptr;
        D3DXIMAGE_INFO info{};
        ASSERT_EQ(D3D_OK,
                  D3DXCreateTextureFromFileInMemoryEx(
                      d.dev, c.m_File.data(), static_cast<UINT>(c.m_File.size()), 0, 0, 1, 0, D3DFMT_A8R8G8B8,
                      D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, 0, &info, nullptr, &t))
            << c.m_pszWhat;
        // The texture is requested as A8R8G8B8 in every case, so a loader that reported the
        // texture's format instead of the file's would fail on the others.
        EXPECT_EQ(c.m_eFormat, info.Format) << c.m_pszWhat;
        t->Release();
    }
}

D3DXFONT_DESCA FontDesc(int height)
{
    D3DXFONT_DESCA fd{};
    fd.Height = height;
    fd.Weight = FW_NORMAL;
    fd.MipLevels = 1;
    fd.CharSet = SHIFTJIS_CHARSET;
    // The name and its terminator must fit in the fixed FaceName array of LF_FACESIZE, 32, bytes,
    // as strcpy does not check.
    std::strcpy(fd.FaceName, "ＭＳ ゴシック");
    return fd;
}

TEST(D3DXFont, TextIsMeasuredAndDrawnInItsColourAtOnceOrAtTheSpritesEnd)
{
    cD3DXDevice d;
    ID3DXFont* font = nullptr;
    D3DXFONT_DESCA fd = FontDesc(16);
    ASSERT_EQ(D3D_OK, D3DXCreateFontIndirectA(d.dev, &fd, &font));
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateSprite(d.dev, &sprite));
    d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);

    // An empty rectangle at (10, 10): DT_CALCRECT extends its right and bottom to fit the text,
    // and the result later serves as the bounds for the drawn glyphs.
    RECT calc{10, 10, 10, 10};
    int h = font->DrawTextA(nullptr, "Ab漢", -1, &calc, DT_CALCRECT, 0xFFFFFFFF);
    EXPECT_GT(h, 10);
    EXPECT_GT(calc.right - calc.left, 16);
    EXPECT_EQ(0, d.Lit(RECT{0, 0, 100, 100})) << "measuring draws nothing";

    // This rectangle stays empty, so DT_NOCLIP is needed; clipping to it would remove the whole
    // text.
    RECT at{10, 10, 10, 10};
    DWORD some = 0;
    EXPECT_GT(font->DrawTextA(nullptr, "Ab漢", -1, &at, DT_NOCLIP, 0xFF00FF00), 0);
    int lit = d.Lit(RECT{0, 0, 100, 100}, &some);
    EXPECT_GT(lit, 20);
    // The count over the 100 x 100 area equals the count inside calc, so no lit pixel lies between
    // the two.
    EXPECT_EQ(lit, d.Lit(calc)) << "the glyphs lie inside the measured rectangle";
    EXPECT_EQ(0u, some & 0xFF00FF) << "green only";

    // Through a sprite: nothing until End, which needs to have been begun inside a scene.
    EXPECT_EQ(D3DERR_INVALIDCALL, sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE));
    ASSERT_EQ(D3D_OK, d.dev->BeginScene());
    ASSERT_EQ(D3D_OK, sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE));
    // Placed at y = 50, clear of the first text at y = 10, so that rows 45 to 79 stay black until
    // the sprite is flushed.
    RECT at2{10, 50, 10, 50};
    font->DrawTextA(sprite, "Ab", -1, &at2, DT_NOCLIP, 0xFFFF0000);
    EXPECT_EQ(0, d.Lit(RECT{0, 45, 100, 80}));
    ASSERT_EQ(D3D_OK, sprite->End());
    EXPECT_GT(d.Lit(RECT{0, 45, 100, 80}), 10);
    ASSERT_EQ(D3D_OK, d.dev->EndScene());

    // After a lost device the font and sprite keep working.
    EXPECT_EQ(D3D_OK, font->OnLostDevice());
    EXPECT_EQ(D3D_OK, sprite->OnLostDevice());
    // Clearing removes both earlier texts, so the pixels counted next can only come from the draw
    // after OnLostDevice.
    d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    font->DrawTextA(nullptr, "Ab", -1, &at2, DT_NOCLIP, 0xFFFF0000);
    EXPECT_GT(d.Lit(RECT{0, 45, 100, 80}), 10);
    // Both must be released before d is destroyed, whose destructor expects the device's count to
    // reach 0.
    sprite->Release();
    font->Release();
}

// A font keeps what it drew: a text drawn again, in another colour, after other texts in its place
// or after so many others that it was let go, comes out as a font that never drew before draws it.
TEST(D3DXFont, ATextDrawnAgainIsDrawnAsAtItsFirstDrawing)
{
    cD3DXDevice d;
    D3DXFONT_DESCA fd = FontDesc(16);
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateFontIndirectA(d.dev, &fd, &font));
    struct cDraw
    {
        const char* m_pszText;
        RECT m_rc;
        DWORD m_dwFormat;
        D3DCOLOR m_nColor;
    };
    // Clears first, so that the frame holds this one text on black, and returns the height with
    // the whole back buffer. DrawTextA takes a pointer to a modifiable rectangle, so it gets a
    // copy and the step stays reusable.
    const auto draw = [&](ID3DXFont* f, const cDraw& c)
    {
        d.dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        RECT rc = c.m_rc;
        const int h = f->DrawTextA(nullptr, c.m_pszText, -1, &rc, c.m_dwFormat, c.m_nColor);
        return std::make_pair(h, d.Frame());
    };
    // Draws the same step with a font created just for it from the same description, which gives
    // the reference result free of anything the long-lived font has kept.
    const auto fresh = [&](const cDraw& c)
    {
        ID3DXFont* other = nullptr;
        EXPECT_EQ(D3D_OK, D3DXCreateFontIndirectA(d.dev, &fd, &other));
        auto out = draw(other, c);
        other->Release();
        return out;
    };
    // The first four steps change one thing at a time against the first: other text of equal
    // length in the same place, a half-transparent red, then a start 5 pixels further left. The
    // last two draw a centred two-line text without and with clipping.
    std::vector<cDraw> steps = {
        {"FPS60(12)", RECT{495, 463, 640, 480}, DT_LEFT, 0xFFFFFFFF},
        {"FPS59(13)", RECT{495, 463, 640, 480}, DT_LEFT, 0xFFFFFFFF},
        {"FPS60(12)", RECT{495, 463, 640, 480}, DT_LEFT, 0x80FF0000},
        {"FPS60(12)", RECT{490, 463, 640, 480}, DT_LEFT, 0xFFFFFFFF},
        {"漢字の\n二行", RECT{600, 10, 700, 60}, DT_NOCLIP | DT_CENTER, 0xFF00FF00},
        {"漢字の\n二行", RECT{600, 10, 700, 60}, DT_CENTER, 0xFF00FF00},
    };
    // Enough other texts to let the first ones go, then the first again.
    std::vector<std::string> others;
    // The strings are completed before any step takes its c_str(): growing the vector later could
    // move them and leave the steps with dangling pointers. For the same reason others must
    // outlive the loop over the steps.
    for (int i = 0; i < 40; ++i)
        others.push_back("count " + std::to_string(i));
    for (const std::string& t : others)
        steps.push_back({t.c_str(), RECT{10, 10, 200, 40}, DT_LEFT, 0xFFFFFFFF});
    // Step 46, after 6 special steps and 40 fillers, repeats step 0.
    steps.push_back(steps.front());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        // Both draws clear and use the same back buffer, so each frame is copied out before the
        // next draw replaces it. Comparing whole frames also catches stray pixels outside the
        // text's rectangle.
        const auto got = draw(font, steps[i]);
        const auto want = fresh(steps[i]);
        EXPECT_EQ(got.first, want.first) << "step " << i;
        EXPECT_TRUE(got.second == want.second) << "step " << i << ": " << steps[i].m_pszText;
    }
    font->Release();
}

} // namespace
