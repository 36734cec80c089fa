// The editor's off-screen pictures: a DIB section in its own memory DC, optionally with a mask of
// the same size for transparent drawing, a current pen and a font; and the library palette that
// 8-bit pictures are shown with.
#pragma once

#include "common/strings.h"

#include <windows.h>

// What Load takes. The path "E" asks for an empty picture of the given size and depth.
struct cBitmapParam
{
    char szPath[MAX_PATH];
    int nBpp;
    int bMask;
    int nMirrorWidth;
    int nMirrorHeight;
    int nWidth;
    int nHeight;
};

class cBitmap
{
public:
    cBitmap();
    ~cBitmap();
    cBitmap(const cBitmap&) = delete;
    cBitmap& operator=(const cBitmap&) = delete;

    // A top-down DIB of 8, 24 or 32 bits (8 bits take the library palette with entry 0 black and
    // entry 255 white), filled white; the mask pair too when bMask.
    bool Create(int nWidth, int nHeight, int nBpp, bool bMask);
    // An 8, 24 or 32-bit BMP file (or "E"), mirrored cell by cell when a mirror size is given, with
    // its mask made from the transparent colours. Failures show their message and return false.
    bool Load(const cBitmapParam& param);
    bool LoadFile(const char* lpPath, int nBpp, bool bMask, int nMirrorWidth, int nMirrorHeight);
    void Release();

    // Copies from the source; through its mask (SRCAND, then the picture SRCPAINT) when it has one
    // and bNoMask is false.
    void Blt(int x, int y, int nWidth, int nHeight, const cBitmap& src, int sx, int sy, bool bNoMask);
    void StretchBlt(int x, int y, int nWidth, int nHeight, const cBitmap& src, int sx, int sy, int sw, int sh,
                    bool bNoMask);

    // One horizontal line per row in a solid one-pixel pen, which stays selected.
    void Fill(COLORREF color);
    void FillRGB(const BYTE* pBgr);

    bool SetPen(int nStyle, int nWidth, COLORREF color);
    void DeletePen();
    void Line(int x1, int y1, int x2, int y2);
    void FrameRect(int x, int y, int nWidth, int nHeight);
    void Grid(int x, int y, int nWidth, int nHeight, int nCellWidth, int nCellHeight, COLORREF color);

    bool CreateFont(const char* lpFace, int nCharWidth, int nCharHeight);
    // Line by line at y, y + 20, y + 40, ...; lines end at a line feed.
    void DrawText(int x, int y, const char* lpText, COLORREF color, int nBkMode);

    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    HGDIOBJ m_hOldBitmap = nullptr;
    BITMAP m_Bitmap{};
    BYTE* m_pBits = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    HFONT m_hFont = nullptr;
    HDC m_hMaskDC = nullptr;
    HBITMAP m_hMaskBitmap = nullptr;
    HGDIOBJ m_hOldMaskBitmap = nullptr;
    BYTE* m_pMaskBits = nullptr;
    HPEN m_hPen = nullptr;
    HGDIOBJ m_hOldPen = nullptr;
    DWORD m_dwReserved[2] = {0, 0};
};

// Formats into 256 bytes (longer output is cut) and draws it in white on a transparent background.
void DrawTextF(cBitmap& bitmap, int x, int y, const char* lpFormat, ...) MG_PRINTF_FORMAT(4, 5);

// The 256 colour-table entries (blue, green, red, reserved) of a BMP file into pOut (1024 bytes).
bool LoadPalette(BYTE* pOut, const char* lpPath);
// How a program shows a picture that cannot be loaded besides the error log (the game's error box);
// null: the log only. Returns the route set before.
typedef void (*LoadErrorRoute)(const char* pszText);
LoadErrorRoute SetLoadErrorRoute(LoadErrorRoute pfnRoute);
bool LoadLibraryPalette(const char* lpPath);

// The library palette and the colours that make pictures transparent.
extern RGBQUAD g_LibPalette[256];
extern RGBQUAD g_LibTransColour;     // of 8-bit pictures
extern int g_nLibTransIndex;         // the first palette entry of that colour
extern int g_nLibMaskIndex;          // the first palette entry of the mask colour
extern RGBTRIPLE g_LibTransColour24; // of 24 and 32-bit pictures

// A colour with no equal palette entry leaves the index as it was.
void SetTransparentColour(const BYTE* pColour);
void SetMaskColour(const BYTE* pColour);
void SetTransparentColour24(const BYTE* pColour);
