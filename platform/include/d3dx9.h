// The Direct3D helpers the system uses: textures (blank, or from BMP files and BMP data in memory),
// fonts drawn with the layer's GDI text, and sprites that batch a font's text between Begin and End.
#pragma once

#include "d3d9.h"
#include "wingdi.h"

#define D3DX_DEFAULT ((UINT)-1)
#define D3DX_DEFAULT_NONPOW2 ((UINT)-2)

// Scaling filters: D3DX_FILTER_NONE keeps the picture's pixels as they are (a larger texture gets
// transparent black around them, a smaller one the top-left part); every other filter scales to
// the texture's size by the nearest pixel.
#define D3DX_FILTER_NONE (1 << 0)
#define D3DX_FILTER_POINT (2 << 0)
#define D3DX_FILTER_LINEAR (3 << 0)
#define D3DX_FILTER_TRIANGLE (4 << 0)
#define D3DX_FILTER_BOX (5 << 0)

#define D3DXERR_INVALIDDATA MAKE_D3DHRESULT(2905)

typedef enum _D3DXIMAGE_FILEFORMAT
{
    D3DXIFF_BMP = 0,
    D3DXIFF_FORCE_DWORD = 0x7fffffff
} D3DXIMAGE_FILEFORMAT;

typedef struct _D3DXIMAGE_INFO
{
    UINT Width;
    UINT Height;
    UINT Depth;
    UINT MipLevels;
    D3DFORMAT Format; // of the file's pixels: P8, R8G8B8, X8R8G8B8, X1R5G5B5 or R5G6B5
    D3DRESOURCETYPE ResourceType;
    D3DXIMAGE_FILEFORMAT ImageFileFormat;
} D3DXIMAGE_INFO;

// Width and height of 0 or D3DX_DEFAULT take 256; levels of 0 or D3DX_DEFAULT the whole chain (one
// level for render targets and dynamic textures); D3DFMT_UNKNOWN takes A8R8G8B8. Sizes above 4096
// are cut to 4096.
HRESULT WINAPI D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels,
                                 DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture);

// Width and height of 0, D3DX_DEFAULT or D3DX_DEFAULT_NONPOW2 take the picture's; D3DFMT_UNKNOWN takes
// X8R8G8B8, or A8R8G8B8 when a colour key is given. Pixels equal to ColorKey (0xAARRGGBB; BMP
// pixels are opaque) become transparent black; 0 keys nothing. Lower mip levels take the nearest
// pixel of the picture. pPalette, when not null, receives the colours of a palette picture. A
// missing, damaged or foreign file gives D3DXERR_INVALIDDATA.
HRESULT WINAPI D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Width,
                                            UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                            D3DPOOL Pool, DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                            IDirect3DTexture9** ppTexture);
HRESULT WINAPI D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData,
                                                   UINT SrcDataSize, UINT Width, UINT Height, UINT MipLevels,
                                                   DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                                   DWORD MipFilter, D3DCOLOR ColorKey,
                                                   D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                                   IDirect3DTexture9** ppTexture);

#define D3DXSPRITE_ALPHABLEND (1 << 4)
#define D3DXSPRITE_SORT_TEXTURE (1 << 5)

// Collects the text of fonts drawn through it between Begin and End, and draws it at End into the
// render target current then: blended by the text's coverage and colour alpha with
// D3DXSPRITE_ALPHABLEND, copied where the glyphs are otherwise. Begin needs an open scene.
struct ID3DXSprite : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Begin(DWORD Flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE End() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;

protected:
    ~ID3DXSprite() = default;
};
typedef ID3DXSprite* LPD3DXSPRITE;

typedef struct _D3DXFONT_DESCA
{
    INT Height;
    UINT Width;
    UINT Weight;
    UINT MipLevels;
    BOOL Italic;
    BYTE CharSet;
    BYTE OutputPrecision;
    BYTE Quality;
    BYTE PitchAndFamily;
    CHAR FaceName[LF_FACESIZE];
} D3DXFONT_DESCA;

// Text in code page 932, laid out as GDI's DrawTextA lays it out (the format flags are its DT_
// flags), smoothed, in the colour given (0xAARRGGBB).
struct ID3DXFont : IUnknown
{
    // Without a sprite the text is drawn at once into the device's render target. Returns the
    // text's height, 0 on failure.
    virtual INT STDMETHODCALLTYPE DrawTextA(ID3DXSprite* pSprite, LPCSTR pString, INT Count, LPRECT pRect,
                                            DWORD Format, D3DCOLOR Color) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnLostDevice() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnResetDevice() = 0;

protected:
    ~ID3DXFont() = default;
};
typedef ID3DXFont* LPD3DXFONT;

HRESULT WINAPI D3DXCreateFontIndirectA(IDirect3DDevice9* pDevice, const D3DXFONT_DESCA* pDesc,
                                       ID3DXFont** ppFont);
HRESULT WINAPI D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite);
