// Text in one colour on the game's surfaces (code page 932), on a fixed character grid or
// proportional, with an optional letter sheet in place of the letters a to z, and framed boxes for
// text. DirectDraw draws with a GDI font on surface device contexts, Direct3D with a D3DX font and
// sprite. A font on a grid can keep two glyph caches, surfaces of pre-rendered glyphs that are then
// copied like any picture.
#pragma once

#include "game/draw/draw.h"

#include <vector>

// How one of the game's fonts is made.
struct FONTDESC
{
    char m_szFaceName[256];
    int m_nCharWidth;
    int m_nCharHeight;
    int m_nPitch;     // grid cell width; 0: proportional text
    int m_nLinePitch; // height of a text line
    int m_nColor;     // palette number of the text
    int m_nBoxSurface;
    int m_nFrameThickness;
    int m_nFrameColor;
    int m_nLetterSheet;
    int m_nCacheMode; // 0 off, else on
};

// One cached glyph: the character (lead byte high, trail byte low) and its cell.
struct GLYPHNODE
{
    WORD m_wChar;
    int m_nCell;
    int m_x;
    int m_y;
};

class cGlyphCache
{
public:
    static constexpr int kSingleByte = 0;
    static constexpr int kDoubleByte = 1;

    cGlyphCache() = default;
    cGlyphCache(const cGlyphCache&) = delete;
    cGlyphCache& operator=(const cGlyphCache&) = delete;
    ~cGlyphCache() { DDReleaseSurface(&m_SD); }

    // The cache surface of columns x rows cells, colour keyed; false when it cannot be made.
    bool Create(int nKind, int nCellWidth, int nCellHeight, int nColumns, int nRows);
    // The cached glyph of the character, or null.
    const GLYPHNODE* Find(WORD wChar) const;
    // The character in the next free cell (not yet rendered); null when the cache is full.
    const GLYPHNODE* Add(WORD wChar);
    int Count() const { return static_cast<int>(m_Glyphs.size()); }

    int m_nKind = 0;
    int m_nCellWidth = 0;
    int m_nCellHeight = 0;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nCapacity = 0;
    DDSURFACEDATA m_SD{};
    std::vector<GLYPHNODE> m_Glyphs; // in insertion order
};

class cFont : public cListedFont
{
public:
    cFont() = default;
    cFont(const cFont&) = delete;
    cFont& operator=(const cFont&) = delete;
    ~cFont() override;

    // False when the device font (and under Direct3D its sprite) or the work surface cannot be made.
    bool Create(const char* lpFaceName, int nCharWidth, int nCharHeight, int nPitch, int nLinePitch,
                int nColor, DDSURFACEDATA* lpBoxSurface, int nFrameThickness, int nFrameColor,
                DDSURFACEDATA* lpLetterSheet, int nCacheMode);
    // Releases the device font, the caches and the work surface and leaves the global font list.
    void Release();

    // 0 when the scene cannot be begun, else the result of the last copy. bFontLetters draws a to z
    // with the font instead of the letter sheet.
    int DrawText(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bFontLetters = 0);
    int DrawTextF(DDSURFACEDATA* lpDst, int x, int y, const char* lpFormat, ...)
        __attribute__((format(printf, 5, 6)));
    // An x (y) of exactly 10000 centres the box on the background surface.
    void DrawBox(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight);
    void DrawTextBox(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, const char* lpText,
                     int nMargin);
    void DrawTextBoxF(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, const char* lpFormat, ...)
        __attribute__((format(printf, 7, 8)));
    // Fills the surface with colour 0 and draws "0123456789" one digit a cell.
    void DrawDigits(DDSURFACEDATA* lpSD);

    // Proportional width through GDI (the font's GDI font selected into hdc when it has one).
    SIZE MeasureText(HDC hdc, const char* lpText);
    // The grid: the longest line's characters x pitch, the lines x line pitch.
    SIZE MeasureFixed(const char* lpText) const;

    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;
    void RestoreCaches() override;

    int m_nSerial = 0;
    HFONT m_hFont = nullptr;
    ID3DXFont* m_lpD3DFont = nullptr;
    ID3DXSprite* m_lpSprite = nullptr;
    char m_szFaceName[256] = {};
    int m_nCharWidth = 0;
    int m_nCharHeight = 0;
    int m_nPitch = 0;
    int m_nLinePitch = 0;
    int m_nColorNum = 0;
    DWORD m_dwColor = 0; // D3DCOLOR under Direct3D, COLORREF under DirectDraw
    int m_bCentre = 0;
    DDSURFACEDATA m_WorkSD{};
    DDSURFACEDATA* m_lpBoxSurface = nullptr;
    int m_nFrameThickness = 0;
    int m_nFrameColor = 0;
    DDSURFACEDATA* m_lpLetterSheet = nullptr;
    int m_bLetterSheet = 0;
    int m_nCacheMode = 0;
    cGlyphCache* m_lpFastFont_Half = nullptr;
    cGlyphCache* m_lpFastFont_FullAdd = nullptr;

    // The 256 characters put into the double-byte cache when it is made.
    static const char* const kFastSet;

private:
    // The text measured as DrawText lays it out.
    SIZE Measure(DDSURFACEDATA* lpSurfaceForDC, const char* lpText);
    // The glyph pass: glyphs rendered at (x, y) on the target (a device context under DirectDraw, the
    // surface record under Direct3D), cached glyphs copied to (cx, cy) on lpCopyDst.
    int DrawGlyphs(DDSURFACEDATA* lpCopyDst, int cx, int cy, DDSURFACEDATA* lpTarget, HDC hdc, int x, int y,
                   const char* lpText, int bFontLetters);
    void DrawGlyph(DDSURFACEDATA* lpTarget, HDC hdc, int px, int py, const char* lpChar, int nBytes);
    // The letters a to z from the letter sheet.
    int DrawSheetLetters(DDSURFACEDATA* lpDst, int x, int y, const char* lpText);
    // Draws a character into its new cell of the double-byte cache.
    void RenderIntoCache(const GLYPHNODE& node, const char* lpChar);
    void FillSingleByteCache();
    // Lays out the characters in cache order and draws them into the double-byte cache.
    void DrawIntoDoubleByteCache(const std::vector<WORD>& chars);
    void BuildFastSet();
    void ReleaseCaches();
    bool LetterSheetInUse() const;
    // A D3DX text call in the font's colour.
    void D3DText(const char* lpText, int nCount, RECT* lpRect, DWORD dwFormat);
};

// Creates each font from its descriptor; the box and letter-sheet indices name surfaces of the
// drawing layer's surface table. False when one cannot be made.
bool CreateFonts(cFont* lpFonts, const FONTDESC* lpDescs, int nCount);
// Surface i of (pitch x 10) x line pitch of font i with the settings of descriptor i, then the digits.
bool CreateDigitSurfaces(DDSURFACEDATA* lpSurfaces, const DDSURFACEDESC_REC* lpDescs, int nCount,
                         cFont* lpFonts, const FONTDESC* lpFontDescs);
