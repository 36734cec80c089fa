// Drawing: bitmaps and DIB sections, device contexts, blits and raster operations, pens, brushes,
// lines and rectangles, logical palettes, fonts and text.
//
// The few drawing calls that Windows keeps with the window manager (FillRect, DrawTextA) and the
// bitmap half of LoadImageA are declared here too, beside the drawing they are made of.
#pragma once

#include "windef.h"

MG_DECLARE_HANDLE(HBITMAP);
MG_DECLARE_HANDLE(HBRUSH);
MG_DECLARE_HANDLE(HPEN);
MG_DECLARE_HANDLE(HFONT);
MG_DECLARE_HANDLE(HPALETTE);

// ---- Colours -------------------------------------------------------------------------------------

// A COLORREF holds red in its low byte, then green, then blue.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) (LOBYTE(rgb))
#define GetGValue(rgb) (LOBYTE(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) (LOBYTE((rgb) >> 16))

#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL
#define HGDI_ERROR ((HGDIOBJ)(LONG_PTR)-1)

typedef struct tagRGBQUAD
{
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagRGBTRIPLE
{
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagPALETTEENTRY
{
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

typedef struct tagLOGPALETTE
{
    WORD palVersion; // 0x300
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

// ---- Bitmaps -------------------------------------------------------------------------------------

typedef struct tagBITMAP
{
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *LPBITMAP;

#define BI_RGB 0L
#define BI_RLE8 1L
#define BI_RLE4 2L
#define BI_BITFIELDS 3L

typedef struct tagBITMAPINFOHEADER
{
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // negative: the rows run top-down
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO
{
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
typedef struct tagBITMAPFILEHEADER
{
    WORD bfType; // "BM"
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)

static_assert(sizeof(BITMAPINFOHEADER) == 40 && sizeof(RGBQUAD) == 4 && sizeof(BITMAPFILEHEADER) == 14,
              "file layouts");

#define DIB_RGB_COLORS 0

// Bits 0-31 of a new section are zero. hSection must be null (no file mappings here).
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, VOID** ppvBits, HANDLE hSection,
                         DWORD offset);
// The colour table of the DIB section selected into hdc; the number of entries read or written.
UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq);
UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq);

#define IMAGE_BITMAP 0
#define LR_DEFAULTCOLOR 0x0000
#define LR_LOADFROMFILE 0x0010
#define LR_CREATEDIBSECTION 0x2000

// With LR_LOADFROMFILE, name is a path (code page 932, Windows form) of a BMP file; a file that is
// short, inconsistent or of a form Windows does not load gives null. cx and cy nonzero scale the
// picture to that size. Without LR_CREATEDIBSECTION the bitmap is a device bitmap of the display's
// format, whose bits GetObjectA does not show.
HANDLE LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad);

// ---- Objects -------------------------------------------------------------------------------------

typedef struct tagLOGPEN
{
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL

typedef struct tagLOGBRUSH
{
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

#define LF_FACESIZE 32

typedef struct tagLOGFONTA
{
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *LPLOGFONTA;

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define SYSTEM_FONT 13
#define DEFAULT_GUI_FONT 17

HGDIOBJ GetStockObject(int i);
// A bitmap that is selected into a device context cannot be deleted; a pen, brush or font that is
// selected stays usable by that context until it is replaced. Stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ ho);
// Fills a BITMAP, LOGPEN, LOGBRUSH, LOGFONTA or (for a palette) a WORD entry count; with pv null,
// answers the size needed. 0 for a handle that is not a drawing object.
int GetObjectA(HANDLE h, int c, LPVOID pv);

// ---- Device contexts -----------------------------------------------------------------------------

// A memory DC starts with a 1x1 monochrome bitmap selected, the black pen, the white brush and the
// system font; text black, background white and opaque.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
// Returns the object of the same kind that was selected before, or null on failure (a bitmap already
// selected into another DC, a handle that is not a drawing object).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);

#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMCOLORS 24
#define RASTERCAPS 38
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104

#define RC_BITBLT 0x0001
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800

int GetDeviceCaps(HDC hdc, int index);

#define TRANSPARENT 1
#define OPAQUE 2

// Each returns the previous value (CLR_INVALID or 0 for a bad DC).
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF SetBkColor(HDC hdc, COLORREF color);
int SetBkMode(HDC hdc, int mode);

// ---- Blits ---------------------------------------------------------------------------------------

// Ternary raster operations: bits 16-23 are the truth table over pattern (0xF0), source (0xCC) and
// destination (0xAA). Every one of the 256 is carried out.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// A negative width or height on one side mirrors: the rectangle then runs from x (or y) back over
// |extent| pixels, x + extent + 1 being its other end. Scaling picks the nearest source pixel.
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                int wSrc, int hSrc, DWORD rop);
// The selected brush as the pattern of a raster operation that uses no source.
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);

// ---- Pens, brushes, shapes -----------------------------------------------------------------------

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

// Styled pens wider than one pixel draw solid, as Windows draws them.
HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
// Draws from the current position up to, not including, (x, y), and moves there.
BOOL LineTo(HDC hdc, int x, int y);
// Outlined with the pen and filled with the brush; the right and bottom edges are exclusive.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC hdc, int x, int y);

// ---- Palettes ------------------------------------------------------------------------------------

HPALETTE CreatePalette(const LOGPALETTE* plpal);
// The entry with the smallest squared distance in red, green and blue; the first of equals.
UINT GetNearestPaletteIndex(HPALETTE h, COLORREF color);

// ---- Fonts and text ------------------------------------------------------------------------------

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SHIFTJIS_CHARSET 128

#define OUT_DEFAULT_PRECIS 0
#define CLIP_DEFAULT_PRECIS 0

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30

// A positive height is the character cell (ascent plus descent), a negative one the em size, 0 a
// default size; a width of 0 keeps the face's proportions. The face name is code page 932. Glyphs
// are smoothed for ANTIALIASED_QUALITY and CLEARTYPE_QUALITY (as grey levels) and drawn in one
// colour, without smoothing, for every other quality and on palette bitmaps.
HFONT CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                  DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);
HFONT CreateFontIndirectA(const LOGFONTA* lplf);

#define TMPF_FIXED_PITCH 0x01 // set for a variable pitch font, as Windows defines it
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

typedef struct tagTEXTMETRICA
{
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *LPTEXTMETRICA;

// Text is code page 932: a lead byte and its trail byte (which may be 0x5C, "\") are one character.
// c is a count of bytes. The text's cell starts at (x, y); an opaque background fills the cell.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);

#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800

// cchText -1 takes the text up to its terminating zero. Lines end at "\r\n", "\n" or "\r" unless
// DT_SINGLELINE; DT_WORDBREAK also breaks at spaces and between double-byte characters to keep
// lines inside the rectangle. "&" underlines the next character ("&&" draws one "&") unless
// DT_NOPREFIX. DT_VCENTER and DT_BOTTOM apply to single lines. DT_CALCRECT only measures: it sets
// the rectangle's right and bottom edges. Returns the height of the text.
int DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format);
