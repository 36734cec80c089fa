// D3DX textures: blank ones, and ones from BMP files or BMP data in memory, decoded by the layer's
// GDI (so a damaged file fails the same way LoadImageA fails on it), with the colour key turned into
// transparent black.
#include "dx/d3d9_internal.h"

#include "gdi/gdi_surface.h"

#include <d3dx9.h>
#include <wincrt.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace
{

using namespace plat;

// No picture of the layer is larger; the file's size bounds what it can ask for.
constexpr size_t kMaxFileBytes = (256u << 20) + (1u << 20);
// Larger sides are cut to this and not refused: 5000 becomes 4096.
constexpr UINT kMaxSide = 4096;

uint32_t ReadTexture32(const BYTE* p)
{
    // Put together byte by byte, lowest first, so p needs no alignment. The top byte is widened to
    // unsigned before the shift, so that it cannot run into an int's sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t ReadTexture16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// A BMP file as GDI's packed DIB: the headers and colour table, then the rows from where the file
// header says they start.
bool PackDib(const BYTE* p, size_t n, std::vector<BYTE>& out)
{
    // The 14-byte file header and the shortest information header, 12 bytes, must be there before
    // their fields are read.
    if (n < 14 + 12 || p[0] != 'B' || p[1] != 'M')
        return false;
    uint32_t offBits = ReadTexture32(p + 10);
    const BYTE* dib = p + 14;
    size_t cb = n - 14;
    uint32_t headerSize = ReadTexture32(dib);
    if (headerSize < 12 || headerSize > cb)
        return false;
    uint64_t tableEnd = headerSize;
    if (headerSize == 12)
    {
        uint16_t bits = ReadTexture16(dib + 10);
        // The short header has colour entries of 3 bytes, and the table is always full: 8 bits
        // give 12 + 768 = 780.
        tableEnd += bits <= 8 ? (uint64_t(3) << bits) : 0;
    }
    else
    {
        if (headerSize < 40)
            return false;
        uint16_t bits = ReadTexture16(dib + 14);
        uint32_t compression = ReadTexture32(dib + 16), used = ReadTexture32(dib + 32);
        // With the 40-byte header the three channel masks follow it; longer headers contain them,
        // so nothing is added there.
        if (headerSize == 40 && compression == BI_BITFIELDS)
            tableEnd += 12;
        // A count of 0 means a full table for 8 bits or fewer: at 4 bits, 40 + 4 * 16 = 104. The
        // cap of 256 entries keeps a huge count from the file out of the sum.
        uint64_t entries = used ? used : (bits <= 8 ? (uint64_t(1) << bits) : 0);
        tableEnd += 4 * std::min<uint64_t>(entries, 256);
    }
    // The rows follow the table directly, so the data is already packed. An 8-bit file with offset
    // 1078 is the usual case: 1078 - 14 = 40 + 1024. An offset of 1 to 13 wraps to a huge 64-bit
    // value and is turned down below.
    if (offBits == 0 || uint64_t(offBits) - 14 == tableEnd)
    {
        out.assign(dib, dib + cb);
        return true;
    }
    // Refuses rows that would start inside the headers or the table, or beyond the end of the
    // file, and a table that is longer than the data. The two copies below rely on this.
    if (offBits < 14 || uint64_t(offBits) - 14 < tableEnd || offBits > n || tableEnd > cb)
        return false;
    out.assign(dib, dib + tableEnd);
    out.insert(out.end(), p + offBits, p + n);
    return true;
}

struct cImage
{
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    D3DFORMAT m_eFormat = D3DFMT_UNKNOWN; // the file's own pixel format, as the source information tells it
    std::vector<DWORD> m_vArgb;           // opaque 0xFFRRGGBB, top-down
    std::vector<RGBQUAD> m_vColors;
};

// The format of a packed DIB's pixels: its bit count, and for 16 and 32 bits its colour masks and the
// alpha mask of the longer headers. Masks no format of the layer has give the format of the bit
// count alone.
D3DFORMAT SourceFormat(const BYTE* dib, size_t n)
{
    const uint32_t headerSize = ReadTexture32(dib);
    const int bits = headerSize == 12 ? ReadTexture16(dib + 10) : ReadTexture16(dib + 14);
    if (bits <= 8)
        return D3DFMT_P8;
    if (bits == 24)
        return D3DFMT_R8G8B8;
    uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    // The masks lie at bytes 40 to 51 in both layouts, right behind a 40-byte header or inside a
    // longer one, so one read serves both.
    if (headerSize >= 40 && ReadTexture32(dib + 16) == BI_BITFIELDS && n >= 52)
    {
        red = ReadTexture32(dib + 40);
        green = ReadTexture32(dib + 44);
        blue = ReadTexture32(dib + 48);
    }
    if (headerSize >= 56 && n >= 56)
        alpha = ReadTexture32(dib + 52);
    if (bits == 16)
    {
        if (red == 0xF800 && green == 0x07E0 && blue == 0x001F)
            return D3DFMT_R5G6B5;
        if (red == 0x7C00 && green == 0x03E0 && blue == 0x001F && alpha == 0x8000)
            return D3DFMT_A1R5G5B5;
        // Also the answer for 16 bits without masks, where all four are still 0.
        return D3DFMT_X1R5G5B5;
    }
    // A red mask of 0 stands for no masks given. Without an alpha mask, as with the 40-byte
    // header, a 32-bit file counts as X8R8G8B8.
    const bool bStandard = red == 0 || (red == 0xFF0000 && green == 0xFF00 && blue == 0xFF);
    return bStandard && alpha == 0xFF000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
}

// Packs the file, lets GDI decode it and copies the result into img as top-down pixels. On false
// img may be partly filled and must not be used.
bool DecodeBmp(const BYTE* p, size_t n, cImage& img)
{
    std::vector<BYTE> packed;
    try
    {
        if (!PackDib(p, n, packed))
            return false;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    HBITMAP hbm = CreateBitmapFromPackedDib(packed.data(), packed.size(), true);
    if (!hbm)
        return false;
    img.m_eFormat = SourceFormat(packed.data(), packed.size());
    cPixelSurface s;
    bool ok = GetBitmapSurface(hbm, s) && s.m_nWidth > 0 && s.m_nHeight > 0;
    if (ok)
    {
        img.m_nWidth = s.m_nWidth;
        img.m_nHeight = s.m_nHeight;
        // The colours are copied out because the surface belongs to the bitmap, which is deleted
        // before returning.
        if (s.m_pColors)
            img.m_vColors.assign(s.m_pColors, s.m_pColors + s.m_nColors);
        // Caught here, and turned into ok = false, so that the bitmap is still deleted below.
        try
        {
            img.m_vArgb.resize(static_cast<size_t>(s.m_nWidth) * static_cast<size_t>(s.m_nHeight));
        }
        catch (const std::bad_alloc&)
        {
            ok = false;
        }
        for (LONG y = 0; ok && y < s.m_nHeight; ++y)
            for (LONG x = 0; x < s.m_nWidth; ++x)
            {
                COLORREF c = PixelToColor(s, ReadPixel(s, x, y));
                // COLORREF keeps red in the lowest byte, so the channels change places: 0x000000FF
                // becomes 0xFFFF0000. Alpha is set to 255 for every pixel, whatever the file
                // holds.
                img.m_vArgb[static_cast<size_t>(y) * s.m_nWidth + x] =
                    0xFF000000u | DWORD(GetRValue(c)) << 16 | DWORD(GetGValue(c)) << 8 | GetBValue(c);
            }
    }
    DeleteObject(hbm);
    return ok;
}

HRESULT TextureFromImage(IDirect3DDevice9* pDevice, const cImage& img, UINT w, UINT h, UINT levels,
                         DWORD usage, D3DFORMAT f, D3DPOOL pool, DWORD filter, D3DCOLOR key,
                         D3DXIMAGE_INFO* pInfo, PALETTEENTRY* pPalette, IDirect3DTexture9** pp)
{
    // All three values mean the picture's own width; it is not rounded up to a power of two.
    if (w == 0 || w == D3DX_DEFAULT || w == D3DX_DEFAULT_NONPOW2)
        w = static_cast<UINT>(img.m_nWidth);
    if (h == 0 || h == D3DX_DEFAULT || h == D3DX_DEFAULT_NONPOW2)
        h = static_cast<UINT>(img.m_nHeight);
    w = std::min(w, kMaxSide);
    h = std::min(h, kMaxSide);
    // For CreateTexture, 0 levels asks for the full mipmap chain.
    if (levels == D3DX_DEFAULT)
        levels = 0;
    // A colour key needs a format with alpha, or the keyed pixels would come out black instead of
    // transparent.
    if (f == D3DFMT_UNKNOWN)
        f = key ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    IDirect3DTexture9* pTex = nullptr;
    HRESULT hr = pDevice->CreateTexture(w, h, levels, usage, f, pool, &pTex, nullptr);
    if (FAILED(hr))
        return hr;
    auto* tex = static_cast<cD3DTexture*>(pTex);
    // Only the filter's low byte counts, and only as none or some: every filter other than
    // D3DX_FILTER_NONE samples the nearest pixel.
    const bool bScale = (filter & 0xFF) != D3DX_FILTER_NONE;
    for (UINT level = 0; level < tex->GetLevelCount(); ++level)
    {
        cPixels& px = tex->Level(level)->Pixels();
        const int bpp = PixBytes(px.m_eFormat);
        for (LONG y = 0; y < px.m_nHeight; ++y)
        {
            BYTE* row = px.Row(y);
            for (LONG x = 0; x < px.m_nWidth; ++x)
            {
                // Texel (x, y) of this level as a texel of level 0, then as a picture pixel.
                int64_t x0 = int64_t(x) << level, y0 = int64_t(y) << level;
                int64_t sx = x0, sy = y0;
                if (bScale)
                {
                    // Maps the texel's centre, in integers. For a picture 4 wide on a texture 8
                    // wide, x0 = 5 gives 11 * 4 / 16 = 2, and the last texel, x0 = 7, gives 60 /
                    // 16 = 3, still inside.
                    sx = ((2 * x0 + 1) * img.m_nWidth) / (2 * int64_t(w));
                    sy = ((2 * y0 + 1) * img.m_nHeight) / (2 * int64_t(h));
                }
                DWORD c = 0; // outside the picture: transparent black
                if (sx < img.m_nWidth && sy < img.m_nHeight)
                {
                    c = img.m_vArgb[static_cast<size_t>(sy) * img.m_nWidth + static_cast<size_t>(sx)];
                    // The whole value is compared, and decoded pixels have alpha 255: 0xFFFF00FF
                    // keys out magenta, while 0x00FF00FF matches nothing. A key of 0 switches
                    // keying off.
                    if (key && c == key)
                        c = 0;
                }
                DWORD v = ArgbToPixel(px.m_eFormat, c, nullptr);
                if (bpp == 4)
                    reinterpret_cast<DWORD*>(row)[x] = v;
                else
                    reinterpret_cast<uint16_t*>(row)[x] = static_cast<uint16_t>(v);
            }
        }
    }
    // Describes the picture and not the texture: one 100 wide stretched to 128 is still reported
    // as 100.
    if (pInfo)
    {
        pInfo->Width = static_cast<UINT>(img.m_nWidth);
        pInfo->Height = static_cast<UINT>(img.m_nHeight);
        pInfo->Depth = 1;
        pInfo->MipLevels = 1;
        pInfo->Format = img.m_eFormat;
        pInfo->ResourceType = D3DRTYPE_TEXTURE;
        pInfo->ImageFileFormat = D3DXIFF_BMP;
    }
    // The caller's array must hold 256 entries, as unused ones are zeroed. For a picture without a
    // colour table it is left untouched.
    if (pPalette && !img.m_vColors.empty())
    {
        std::memset(pPalette, 0, 256 * sizeof(PALETTEENTRY));
        for (size_t i = 0; i < img.m_vColors.size() && i < 256; ++i)
            pPalette[i] = PALETTEENTRY{img.m_vColors[i].rgbRed, img.m_vColors[i].rgbGreen,
                                       img.m_vColors[i].rgbBlue, 0xFF};
    }
    *pp = pTex;
    return D3D_OK;
}

} // namespace

HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels,
                                 DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture)
{
    plat::cDxCall call;
    if (!pDevice || !ppTexture)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    // A side not given becomes 256, since there is no picture to take it from.
    auto side = [](UINT v) { return v == 0 || v == D3DX_DEFAULT ? 256u : std::min(v, kMaxSide); };
    if (MipLevels == D3DX_DEFAULT)
        MipLevels = 0;
    if (Format == D3DFMT_UNKNOWN)
        Format = D3DFMT_A8R8G8B8;
    return pDevice->CreateTexture(side(Width), side(Height), MipLevels, Usage, Format, Pool, ppTexture,
                                  nullptr);
}

HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                                   UINT SrcDataSize, UINT Width, UINT Height, UINT MipLevels,
                                                   DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                                   DWORD MipFilter, D3DCOLOR ColorKey,
                                                   D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                                   IDirect3DTexture9** ppTexture)
{
    plat::cDxCall call;
    (void)MipFilter; // lower levels are sampled from the picture by the nearest pixel
    // Cleared before the arguments are checked, so that a failing call leaves a null pointer
    // wherever it can.
    if (ppTexture)
        *ppTexture = nullptr;
    if (!pDevice || !pSrcData || !ppTexture)
        return D3DERR_INVALIDCALL;
    cImage img;
    if (!DecodeBmp(static_cast<const BYTE*>(pSrcData), SrcDataSize, img))
        return D3DXERR_INVALIDDATA;
    return TextureFromImage(pDevice, img, Width, Height, MipLevels, Usage, Format, Pool, Filter, ColorKey,
                            pSrcInfo, pPalette, ppTexture);
}

HRESULT WINAPI D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Width,
                                            UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                            D3DPOOL Pool, DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                            IDirect3DTexture9** ppTexture)
{
    if (!pDevice || !pSrcFile || !ppTexture)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    std::vector<BYTE> data;
    FILE* f = win_fopen(pSrcFile, "rb");
    if (!f)
        return D3DXERR_INVALIDDATA;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(f) : -1;
    // Empty files and failed seeks, where size is -1, are refused. The upper limit also keeps the
    // size within a UINT for the call at the end.
    ok = size > 0 && static_cast<size_t>(size) <= kMaxFileBytes && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok)
    {
        // An allocation failure is caught so that the file is closed before the function returns.
        try
        {
            data.resize(static_cast<size_t>(size));
            ok = std::fread(data.data(), 1, data.size(), f) == data.size();
        }
        catch (const std::bad_alloc&)
        {
            ok = false;
        }
    }
    std::fclose(f);
    if (!ok)
        return D3DXERR_INVALIDDATA;
    return D3DXCreateTextureFromFileInMemoryEx(pDevice, data.data(), static_cast<UINT>(data.size()), Width,
                                               Height, MipLevels, Usage, Format, Pool, Filter, MipFilter,
                                               ColorKey, pSrcInfo, pPalette, ppTexture);
}
