/*
 * Draws Shift-JIS text onto surfaces, with a D3DX font and sprite under Direct3D and a GDI font
 * under DirectDraw. With a fixed pitch each character gets its own cell, and its picture may come
 * from a single-byte or a double-byte cache; the second grows as new characters turn up. DrawText
 * goes straight to a render target or assembles the text in a work surface and copies it, and
 * lower-case letters can come from a letter sheet in a second pass. Create has to succeed before
 * anything is drawn. After a device loss the device objects are reset and the lost caches are
 * drawn again from their character lists.
 */
#include "game/draw/font.h"

#include "game/draw/effects.h"

#include "common/ctrl_text.h"
#include "common/logs.h"
#include "common/main_window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace
{

// Glyph edges are blended into the target, and the sprite sorts its queue by texture to save
// texture changes.
constexpr DWORD kSpriteFlags = D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE;

// The second byte of a Shift-JIS character lies in 0x40 to 0x7E or 0x80 to 0xFC; 0x7F is left out.
bool IsTrailByte(BYTE b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// The bytes of the character at p: 2 for a lead byte followed by a valid trail byte, else 1.
int CharBytes(const char* p)
{
    const BYTE b = static_cast<BYTE>(p[0]);
    // IsDBCSLeadByte follows the system's ANSI code page. The test for zero keeps a lead byte at
    // the end of the text from taking the terminator as its pair.
    if (IsDBCSLeadByte(b) && p[1] != 0 && IsTrailByte(static_cast<BYTE>(p[1])))
        return 2;
    return 1;
}

// The first byte goes on top: 0x81, 0x40 gives 0x8140. The BYTE casts keep a signed char from
// spreading its sign bits over the code.
WORD CharCode(const char* p)
{
    return static_cast<WORD>(static_cast<BYTE>(p[0]) << 8 | static_cast<BYTE>(p[1]));
}

bool IsSheetLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// The lines of a text, each at most 511 bytes (the rest of a longer line is not looked at).
template <class F> void ForEachLine(const char* lpText, F&& f)
{
    const char* p = lpText;
    for (;;)
    {
        // A newline byte lies outside the trail byte ranges, so this cannot split a double-byte
        // character. An empty text yields one empty line, and a newline at the end yields one
        // more.
        const char* e = std::strchr(p, '\n');
        const size_t n = e ? static_cast<size_t>(e - p) : std::strlen(p);
        // The line lives in a local buffer, so f must not keep the pointer.
        char szLine[512];
        const size_t nKeep = std::min<size_t>(n, sizeof szLine - 1);
        std::memcpy(szLine, p, nKeep);
        szLine[nKeep] = 0;
        f(szLine);
        if (!e)
            return;
        p = e + 1;
    }
}

} // namespace

const char* const cFont::kFastSet = "０１２３４５６７８９ー～、。．！？「」（）・…※→↑↓←＋－＝○●×ＡＢＣＤＥＦ"
                                    "ＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺａｂｃｄ"
                                    "ｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚあいうえおかきくけこさしすせ"
                                    "そたちつてとなにぬねのはひふへほまみむめもやゆよ"
                                    "らりるれろわをんがぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽぁぃぅ"
                                    "ぇぉっゃゅょアイウエオカキクケコサシスセソタチツ"
                                    "テトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンガギグゲゴザジズ"
                                    "ゼゾダヂヅデトバビブベボヴパピプペポァィゥェォッャ"
                                    "ュョ□■☆★％＆＜＞：";

// ---- Glyph caches ------------------------------------------------------------------------------

bool cGlyphCache::Create(int nKind, int nCellWidth, int nCellHeight, int nColumns, int nRows)
{
    m_nKind = nKind;
    m_nCellWidth = nCellWidth;
    m_nCellHeight = nCellHeight;
    m_nColumns = nColumns;
    m_nRows = nRows;
    m_nCapacity = nColumns * nRows;
    // The old nodes name cells of the earlier surface, so they go before the new one is made.
    m_Glyphs.clear();
    return DDCreateSurface(&m_SD, nCellWidth * nColumns, nCellHeight * nRows, 1, 0);
}

// Searches from the front, so the first of two equal codes wins. Null means the character has no
// cell yet.
const GLYPHNODE* cGlyphCache::Find(WORD wChar) const
{
    for (const GLYPHNODE& node : m_Glyphs)
        if (node.m_wChar == wChar)
            return &node;
    return nullptr;
}

// Gives the character the next free cell, row by row, without drawing it. With 32 columns, an n of
// 33 is column 1 of row 1. Nothing is thrown out to make room, so a full cache returns null and
// the caller has to draw without it.
const GLYPHNODE* cGlyphCache::Add(WORD wChar)
{
    const int n = Count();
    if (n >= m_nCapacity || m_nColumns <= 0)
        return nullptr;
    GLYPHNODE node{wChar, n, (n % m_nColumns) * m_nCellWidth, (n / m_nColumns) * m_nCellHeight};
    m_Glyphs.push_back(node);
    return &m_Glyphs.back();
}

// ---- Creation ----------------------------------------------------------------------------------

cFont::~cFont()
{
    Release();
}

void cFont::Release()
{
    // The font leaves the list first, so nothing walking the list meets a half-released font. Each
    // Create that reaches the list adds an entry, and this erases all of them.
    g_FontList.erase(std::remove(g_FontList.begin(), g_FontList.end(), static_cast<cListedFont*>(this)),
                     g_FontList.end());
    if (m_lpSprite)
        m_lpSprite->Release();
    m_lpSprite = nullptr;
    if (m_lpD3DFont)
        m_lpD3DFont->Release();
    m_lpD3DFont = nullptr;
    if (m_hFont)
        DeleteObject(m_hFont);
    m_hFont = nullptr;
    ReleaseCaches();
    DDReleaseSurface(&m_WorkSD);
    // Create makes a work surface when both pointers of this record are null, so the record is
    // blanked here.
    m_WorkSD = DDSURFACEDATA{};
}

void cFont::ReleaseCaches()
{
    delete m_lpFastFont_Half;
    m_lpFastFont_Half = nullptr;
    delete m_lpFastFont_FullAdd;
    m_lpFastFont_FullAdd = nullptr;
}

// Sets up the font in steps and stops with false at the first failure. What was made by then stays
// in the members and is freed by Release or by the next Create.
bool cFont::Create(const char* lpFaceName, int nCharWidth, int nCharHeight, int nPitch, int nLinePitch,
                   int nColor, DDSURFACEDATA* lpBoxSurface, int nFrameThickness, int nFrameColor,
                   DDSURFACEDATA* lpLetterSheet, int nCacheMode)
{
    // 1. The settings and the text colour.
    std::snprintf(m_szFaceName, sizeof m_szFaceName, "%s", lpFaceName ? lpFaceName : "");
    m_nCharWidth = nCharWidth;
    m_nCharHeight = nCharHeight;
    m_nPitch = nPitch;
    m_nLinePitch = nLinePitch;
    m_nColorNum = nColor;
    m_lpBoxSurface = lpBoxSurface;
    m_nFrameThickness = nFrameThickness;
    m_nFrameColor = nFrameColor;
    m_lpLetterSheet = lpLetterSheet;
    m_bLetterSheet = lpLetterSheet != nullptr ? 1 : 0;
    m_nCacheMode = nCacheMode;
    const PALETTEENTRY& pe = g_PalBuf[nColor & 0xFF];
    // D3DX takes ARGB while GDI takes a COLORREF with red in the lowest byte, so m_dwColor is in a
    // different order on each path.
    if (lpDTCon)
        m_dwColor = 0xFF000000u | DWORD(pe.peRed) << 16 | DWORD(pe.peGreen) << 8 | pe.peBlue;
    else if (g_DDConfig.m_nBpp == 16)
    {
        // The 16-bit palette holds raw channel values.
        auto scale = [](int v, int nMask) { return nMask > 0 ? v * 255 / nMask : v; };
        // Stretches each channel back to 0 to 255: with a mask of 31, 31 gives 255 and 16 gives
        // 131.
        m_dwColor =
            RGB(scale(pe.peRed, g_TexChannels.m_nRedMask), scale(pe.peGreen, g_TexChannels.m_nGreenMask),
                scale(pe.peBlue, g_TexChannels.m_nBlueMask));
    }
    else if (g_DDConfig.m_nBpp != 0)
        m_dwColor = RGB(pe.peRed, pe.peGreen, pe.peBlue);

    // 2. The device font. A second Create replaces the first one's objects.
    if (m_lpSprite)
        m_lpSprite->Release();
    m_lpSprite = nullptr;
    if (m_lpD3DFont)
        m_lpD3DFont->Release();
    m_lpD3DFont = nullptr;
    if (m_hFont)
        DeleteObject(m_hFont);
    m_hFont = nullptr;
    if (lpDTCon)
    {
        D3DXFONT_DESCA desc{};
        desc.Height = nCharHeight;
        // A width of 0 lets the font mapper choose one to suit the height, so nCharWidth counts in
        // the GDI branch alone.
        desc.Width = 0;
        desc.Weight = 400;
        desc.MipLevels = 0;
        desc.Italic = FALSE;
        desc.CharSet = SHIFTJIS_CHARSET;
        // Copies a fixed number of bytes whatever the name's length, so m_szFaceName must be at
        // least that large.
        std::memcpy(desc.FaceName, m_szFaceName, sizeof desc.FaceName - 1);
        desc.FaceName[sizeof desc.FaceName - 1] = 0;
        if (!lpDevice || FAILED(D3DXCreateFontIndirectA(lpDevice, &desc, &m_lpD3DFont)) || !m_lpD3DFont)
        {
            m_lpD3DFont = nullptr;
            WriteErrorLogF("D3DXCreateFont Err (%s)", m_szFaceName);
            return false;
        }
        if (FAILED(D3DXCreateSprite(lpDevice, &m_lpSprite)) || !m_lpSprite)
        {
            m_lpSprite = nullptr;
            WriteErrorLog("D3DXCreateSprite Err");
            return false;
        }
    }
    else
    {
        m_hFont = CreateFontA(nCharHeight, nCharWidth, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                              m_szFaceName);
        if (!m_hFont)
        {
            WriteErrorLogF("CreateFont Err (%s)", m_szFaceName);
            return false;
        }
    }

    // 3. The work surface in which text is assembled.
    if (!m_WorkSD.m_lpDT && !m_WorkSD.m_lpDD)
    {
        if (!DDCreateSurface(&m_WorkSD, g_BackBufferSD.m_nWidth, g_BackBufferSD.m_nHeight, 1, 0))
        {
            WriteErrorLog("DDCreateSurface Font::Work");
            // Without a work surface the game cannot go on, so the main window is asked to close.
            RequestMainWindowClose();
            return false;
        }
    }

    // 4. The serial number, and the restore steps' list.
    if (lpDTCon)
        m_nSerial = static_cast<int>(lpDTCon->m_dwFontCounter++);
    else if (lpDDCon)
        m_nSerial = lpDDCon->m_nFontCounter++;
    g_FontList.push_back(this);

    // 5. The caches.
    ReleaseCaches();
    if (nCacheMode == 0)
        return true;
    // Cache cells are one pitch wide and one line pitch high, and both values are divisors below.
    // The font still works without caches, hence true.
    if (nPitch == 0 || nLinePitch == 0)
    {
        WriteErrorLog("※フォントクラスで文字間が未設定！");
        return true;
    }
    m_lpFastFont_Half = new (std::nothrow) cGlyphCache;
    // Sixteen by sixteen cells give each byte value b its own place, at column b % 16 and row b /
    // 16.
    if (!m_lpFastFont_Half ||
        !m_lpFastFont_Half->Create(cGlyphCache::kSingleByte, nPitch, nLinePitch, 16, 16))
    {
        WriteErrorLog("m_lpFastFont_Half Err");
        RequestMainWindowClose();
        ReleaseCaches();
        return false;
    }
    int nColumns, nRows;
    if (lpDTCon)
    {
        // Fits the sheet into 1024 by 1024 pixels with at most 32 cells a side: a pitch of 24
        // gives 32 columns, a pitch of 40 gives 25.
        nColumns = std::min(1024 / nPitch, 32);
        nRows = std::min(1024 / nLinePitch, 32);
    }
    else
    {
        // Under DirectDraw the glyphs reach the cache through the work surface, which has the back
        // buffer's size, so the grid is kept within that size.
        nColumns = std::min(g_BackBufferSD.m_nWidth / nPitch, 32);
        nRows = std::min(g_BackBufferSD.m_nHeight / nLinePitch, 30);
    }
    m_lpFastFont_FullAdd = new (std::nothrow) cGlyphCache;
    // A pitch larger than the sheet gives 0 columns or rows, which counts as a failure.
    if (!m_lpFastFont_FullAdd || nColumns <= 0 || nRows <= 0 ||
        !m_lpFastFont_FullAdd->Create(cGlyphCache::kDoubleByte, nPitch, nLinePitch, nColumns, nRows))
    {
        WriteErrorLog("m_lpFastFont_FullAdd Err");
        RequestMainWindowClose();
        ReleaseCaches();
        return false;
    }
    FillSingleByteCache();
    BuildFastSet();
    return true;
}

void cFont::FillSingleByteCache()
{
    // Line r holds the bytes 16r to 16r + 15, so every byte lands in its own cell; line 0 stays
    // empty, as it would start with the terminating zero.
    std::string strText;
    for (int r = 0; r < 16; ++r)
    {
        if (r > 0)
            for (int c = 0; c < 16; ++c)
                strText += static_cast<char>(16 * r + c);
        if (r < 15)
            strText += '\n';
    }
    DDSURFACEDATA* lpSD = &m_lpFastFont_Half->m_SD;
    DDFillSurface(lpSD, 0);
    const int nCacheMode = m_nCacheMode;
    const int bLetterSheet = m_bLetterSheet;
    // With caching on, DrawText would copy from the very cache being filled, and with the letter
    // sheet on it would leave the cells of a to z blank. Both settings are put back afterwards.
    m_nCacheMode = 0;
    m_bLetterSheet = 0;
    DrawText(lpSD, 0, 0, strText.c_str());
    m_nCacheMode = nCacheMode;
    m_bLetterSheet = bLetterSheet;
}

// Clears the double-byte cache and draws all given characters in one pass. They must be in the
// order in which Add gave out cells, as the position in the list decides the cell.
void cFont::DrawIntoDoubleByteCache(const std::vector<WORD>& chars)
{
    cGlyphCache* lpCache = m_lpFastFont_FullAdd;
    std::string strText;
    for (size_t i = 0; i < chars.size(); ++i)
    {
        // The line breaks where Add starts a new row: with 32 columns, character 32 opens the
        // second line.
        if (i > 0 && i % static_cast<size_t>(lpCache->m_nColumns) == 0)
            strText += '\n';
        // The high byte goes first, which undoes CharCode.
        strText += static_cast<char>(chars[i] >> 8);
        strText += static_cast<char>(chars[i] & 0xFF);
    }
    DDFillSurface(&lpCache->m_SD, 0);
    const int nCacheMode = m_nCacheMode;
    const int bLetterSheet = m_bLetterSheet;
    // As in FillSingleByteCache, the text must come from the font itself and not from the cache.
    m_nCacheMode = 0;
    m_bLetterSheet = 0;
    DrawText(&lpCache->m_SD, 0, 0, strText.c_str());
    m_nCacheMode = nCacheMode;
    m_bLetterSheet = bLetterSheet;
}

void cFont::BuildFastSet()
{
    cGlyphCache* lpCache = m_lpFastFont_FullAdd;
    std::vector<WORD> chars;
    // Two bytes a character; a last byte without its pair (the fuzz build's literals are UTF-8, three
    // bytes a character) ends the set rather than its terminator being stepped over.
    for (const char* p = kFastSet; p[0] && p[1] && lpCache->Count() < lpCache->m_nCapacity; p += 2)
    {
        // The set holds a character twice: the second takes a cell of its own, as the list grows
        // in order and a lookup takes the first.
        lpCache->Add(CharCode(p));
        chars.push_back(CharCode(p));
    }
    // The loop above only reserves cells; their pictures are drawn here together.
    DrawIntoDoubleByteCache(chars);
}

// Letters are placed by pitch, so a sheet without a fixed pitch is not used, nor is one whose
// surface has not been created.
bool cFont::LetterSheetInUse() const
{
    return m_bLetterSheet && m_lpLetterSheet && (m_lpLetterSheet->m_lpDT || m_lpLetterSheet->m_lpDD) &&
           m_nPitch != 0;
}

// ---- Measuring ---------------------------------------------------------------------------------

SIZE cFont::MeasureFixed(const char* lpText) const
{
    // The width is that of the longest line and the height counts every line, so two lines at a
    // line pitch of 16 give 32 and an empty text is still one line high.
    SIZE size{0, 0};
    int nLines = 0;
    ForEachLine(lpText ? lpText : "",
                [&](const char* lpLine)
                {
                    ++nLines;
                    size.cx = std::max<LONG>(size.cx, CountChars(lpLine) * m_nPitch);
                });
    size.cy = nLines * m_nLinePitch;
    return size;
}

// Without a context the width stays 0, but the height is still right, as it depends on the line
// count alone.
SIZE cFont::MeasureText(HDC hdc, const char* lpText)
{
    SIZE size{0, 0};
    int nLines = 0;
    HGDIOBJ hOld = m_hFont && hdc ? SelectObject(hdc, m_hFont) : nullptr;
    ForEachLine(lpText ? lpText : "",
                [&](const char* lpLine)
                {
                    ++nLines;
                    SIZE line{0, 0};
                    if (hdc && lpLine[0] &&
                        GetTextExtentPoint32A(hdc, lpLine, static_cast<int>(std::strlen(lpLine)), &line))
                        size.cx = std::max(size.cx, line.cx);
                });
    // The old font goes back before the context is given up, since GDI cannot delete a font that
    // is still selected.
    if (hOld)
        SelectObject(hdc, hOld);
    size.cy = nLines * m_nLinePitch;
    return size;
}

SIZE cFont::Measure(DDSURFACEDATA* lpSurfaceForDC, const char* lpText)
{
    // A fixed pitch needs no device context, so this comes before any is fetched.
    if (m_nPitch != 0)
        return MeasureFixed(lpText);
    // Direct3D has no GDI font: a memory context's default font measures.
    if (lpDTCon || !lpSurfaceForDC || !lpSurfaceForDC->m_lpDD || !lpSurfaceForDC->m_lpDD->m_lpSurface)
    {
        HDC hdc = CreateCompatibleDC(nullptr);
        const SIZE size = MeasureText(hdc, lpText);
        if (hdc)
            DeleteDC(hdc);
        return size;
    }
    IDirectDrawSurface7* lpSurface = lpSurfaceForDC->m_lpDD->m_lpSurface;
    HDC hdc = nullptr;
    // When the surface gives no context the result has a width of 0 and the correct height.
    if (FAILED(lpSurface->GetDC(&hdc)))
        return MeasureText(nullptr, lpText);
    const SIZE size = MeasureText(hdc, lpText);
    lpSurface->ReleaseDC(hdc);
    return size;
}

// ---- Drawing -----------------------------------------------------------------------------------

void cFont::D3DText(const char* lpText, int nCount, RECT* lpRect, DWORD dwFormat)
{
    m_lpD3DFont->DrawTextA(m_lpSprite, lpText, nCount, lpRect, dwFormat, m_dwColor);
}

// Draws one character straight from the font inside the cell at px, py. Under DirectDraw hdc must
// already hold the font, colour and background mode.
void cFont::DrawGlyph(DDSURFACEDATA* lpTarget, HDC hdc, int px, int py, const char* lpChar, int nBytes)
{
    int gx, gy;
    if (m_bCentre)
    {
        SIZE size{0, 0};
        if (lpDTCon)
        {
            RECT rc{0, 0, 0, 0};
            // DT_CALCRECT measures the glyph into rc and draws nothing.
            m_lpD3DFont->DrawTextA(m_lpSprite, lpChar, nBytes, &rc, DT_CALCRECT, m_dwColor);
            size.cx = rc.right - rc.left;
            size.cy = rc.bottom - rc.top;
        }
        else
            GetTextExtentPoint32A(hdc, lpChar, nBytes, &size);
        // Centres the glyph in its cell: a glyph 10 wide in a pitch of 24 starts 12 - 5 = 7 pixels
        // in.
        gx = px + (m_nPitch >> 1) - (static_cast<int>(size.cx) >> 1);
        gy = py + (m_nLinePitch >> 1) - (static_cast<int>(size.cy) >> 1);
    }
    else if (nBytes == 1)
    {
        // Single-byte glyphs get a small inset instead: a pitch of 16 and a line pitch of 32 move
        // them 2 right and 1 down.
        gx = px + (m_nPitch >> 3);
        gy = py + (m_nLinePitch >> 4) - 1;
    }
    else
    {
        gx = px;
        gy = py;
    }
    if (!lpDTCon)
    {
        TextOutA(hdc, gx, gy, lpChar, nBytes);
        return;
    }
    // With DT_NOCLIP only the top left corner matters, so an empty rectangle is enough.
    RECT rc{gx, gy, gx, gy};
    if (m_nCacheMode)
    {
        // With caching no sprite bracket is open around the pass: each glyph brings its own.
        if (!DDBeginScene() || !DDSetRenderTarget(0, lpTarget))
            return;
        m_lpSprite->Begin(kSpriteFlags);
        D3DText(lpChar, nBytes, &rc, DT_NOCLIP);
        m_lpSprite->End();
        DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
        return;
    }
    D3DText(lpChar, nBytes, &rc, DT_NOCLIP);
}

// Draws one newly added double-byte character into its cell, in the middle of a DrawGlyphs pass.
// The cell is still blank from the clearing in DrawIntoDoubleByteCache, so nothing is erased
// first.
void cFont::RenderIntoCache(const GLYPHNODE& node, const char* lpChar)
{
    DDSURFACEDATA* lpSD = &m_lpFastFont_FullAdd->m_SD;
    if (lpDTCon)
    {
        if (!DDBeginScene() || !DDSetRenderTarget(0, lpSD))
            return;
        // This sprite bracket is safe from nesting, as DrawText opens none of its own while the
        // caches are in use.
        m_lpSprite->Begin(kSpriteFlags);
        RECT rc{node.m_x, node.m_y, node.m_x, node.m_y};
        D3DText(lpChar, 2, &rc, DT_NOCLIP);
        m_lpSprite->End();
        DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
        return;
    }
    if (!lpSD->m_lpDD || !lpSD->m_lpDD->m_lpSurface)
        return;
    // At 8 bits GDI maps the colour onto the nearest entry of the palette: the text colour's entry
    // holds its own colour for the call.
    const int nEntry = m_nColorNum & 0xFF;
    if (g_DDConfig.m_nBpp == 8 && lpDDPalette)
        lpDDPalette->SetEntries(0, nEntry, 1, &g_PalBuf[nEntry]);
    HDC hdc = nullptr;
    if (SUCCEEDED(lpSD->m_lpDD->m_lpSurface->GetDC(&hdc)))
    {
        HGDIOBJ hOld = SelectObject(hdc, m_hFont);
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, m_dwColor);
        TextOutA(hdc, node.m_x, node.m_y, lpChar, 2);
        SelectObject(hdc, hOld);
        lpSD->m_lpDD->m_lpSurface->ReleaseDC(hdc);
    }
    // The entry goes back to the working palette's colour once GDI has drawn.
    if (g_DDConfig.m_nBpp == 8 && lpDDPalette)
        lpDDPalette->SetEntries(0, nEntry, 1, &g_WorkPal[nEntry]);
}

// Cached glyphs are copied to lpCopyDst from cx, cy, and the others are drawn on lpTarget from x,
// y. Under DirectDraw these are two surfaces, the destination and the work surface. The result is
// that of the last cached copy, or 1 when there was none.
int cFont::DrawGlyphs(DDSURFACEDATA* lpCopyDst, int cx, int cy, DDSURFACEDATA* lpTarget, HDC hdc, int x,
                      int y, const char* lpText, int bFontLetters)
{
    int nResult = 1;
    if (lpDTCon)
        DDSetBatchMode(1);
    // Without a fixed pitch the font spaces the characters itself, so whole lines are passed on,
    // and neither the caches nor the letter sheet take part.
    if (m_nPitch == 0)
    {
        int py = y;
        ForEachLine(lpText,
                    [&](const char* lpLine)
                    {
                        if (lpDTCon)
                        {
                            RECT rc{x, py, x, py};
                            D3DText(lpLine, -1, &rc, DT_NOCLIP);
                        }
                        else
                            TextOutA(hdc, x, py, lpLine, static_cast<int>(std::strlen(lpLine)));
                        py += m_nLinePitch;
                    });
    }
    else
    {
        const bool bCache = m_nCacheMode != 0 && m_lpFastFont_Half && m_lpFastFont_FullAdd;
        // With the sheet in use, a to z are left as gaps here and DrawSheetLetters fills them
        // later. A non-zero bFontLetters draws them from the font instead.
        const bool bSheet = !bFontLetters && LetterSheetInUse();
        int ox = 0, oy = 0;
        for (const char* p = lpText; *p;)
        {
            const int nBytes = CharBytes(p);
            if (nBytes == 2)
            {
                const WORD wChar = CharCode(p);
                const GLYPHNODE* lpNode = nullptr;
                // A space needs no picture, so it takes up no cell of the cache.
                if (bCache && wChar != 0x8140) // the full-width space
                {
                    // A missing character is added and drawn at first use. If the cache is full
                    // lpNode stays null and the glyph is drawn without it.
                    lpNode = m_lpFastFont_FullAdd->Find(wChar);
                    if (!lpNode)
                    {
                        lpNode = m_lpFastFont_FullAdd->Add(wChar);
                        if (lpNode)
                            RenderIntoCache(*lpNode, p);
                    }
                }
                if (lpNode)
                    nResult = DDBlt(lpCopyDst, cx + ox, cy + oy, m_nPitch, m_nLinePitch,
                                    &m_lpFastFont_FullAdd->m_SD, lpNode->m_x, lpNode->m_y, 1);
                else
                    DrawGlyph(lpTarget, hdc, x + ox, y + oy, p, 2);
                // Single and double-byte characters both advance by one pitch, so at a pitch of 12
                // the third character starts at 24.
                ox += m_nPitch;
                p += 2;
                continue;
            }
            const char c = *p++;
            if (c == ' ' || (bSheet && IsSheetLetter(c)))
                ox += m_nPitch;
            else if (c == '\n')
            {
                ox = 0;
                oy += m_nLinePitch;
            }
            else
            {
                if (bCache)
                {
                    // The cast keeps bytes above 127 from giving a negative cell. The letter A,
                    // 65, is at column 1 of row 4.
                    const int b = static_cast<BYTE>(c);
                    nResult =
                        DDBlt(lpCopyDst, cx + ox, cy + oy, m_nPitch, m_nLinePitch, &m_lpFastFont_Half->m_SD,
                              (b % 16) * m_nPitch, (b / 16) * m_nLinePitch, 1);
                }
                else
                    DrawGlyph(lpTarget, hdc, x + ox, y + oy, &c, 1);
                ox += m_nPitch;
            }
        }
    }
    // Ends the batch opened at the top; it has to run before the caller changes the target or
    // copies the surface.
    if (lpDTCon)
        DDFlushDrawList();
    return nResult;
}

// Places the letters a to z from the sheet. The advance for every other character must stay the
// same as in DrawGlyphs, or the letters miss the gaps left for them.
int cFont::DrawSheetLetters(DDSURFACEDATA* lpDst, int x, int y, const char* lpText)
{
    if (!LetterSheetInUse())
        return 1;
    int nResult = 1;
    if (lpDTCon)
        DDSetBatchMode(0);
    int ox = 0, oy = 0;
    for (const char* p = lpText; *p;)
    {
        const int nBytes = CharBytes(p);
        const char c = *p;
        p += nBytes;
        if (nBytes == 1 && c == '\n')
        {
            ox = 0;
            oy += m_nLinePitch;
            continue;
        }
        // The sheet is one row of cells starting at a, so c is taken from 2 * m_nPitch.
        if (nBytes == 1 && IsSheetLetter(c))
            nResult = DDBlt(lpDst, x + ox, y + oy, m_nPitch, m_nLinePitch, m_lpLetterSheet,
                            m_nPitch * (c - 'a'), 0, 1);
        ox += m_nPitch;
    }
    if (lpDTCon)
        DDFlushDrawList();
    return nResult;
}

// Text takes one of three ways: straight onto a Direct3D render target, through the work surface
// for other Direct3D surfaces, or through GDI on the work surface under DirectDraw. Returns 0 when
// the font or a surface is not ready.
int cFont::DrawText(DDSURFACEDATA* lpDst, int x, int y, const char* lpText, int bFontLetters)
{
    if (!lpDst || !lpText)
        return 0;
    const bool bCache = m_nCacheMode != 0 && m_lpFastFont_Half && m_lpFastFont_FullAdd;
    if (lpDTCon)
    {
        if (!m_lpD3DFont || !m_lpSprite)
            return 0;
        // The memory type below must be that of the surface really drawn on, so the record is
        // resolved first.
        DDResolveMirror(&lpDst);
        DDMapVirtualBack(&lpDst);
        if (!lpDst->m_lpDT)
            return 0;
        int nResult;
        if (lpDst->m_lpDT->m_dwMemoryType == DTMEMORYTYPE_VIDEO_RT)
        {
            // Without caches one target and one sprite bracket serve the whole text, which saves
            // opening them for each glyph.
            if (!bCache)
            {
                if (!DDBeginScene())
                    return 0;
                DDSetRenderTarget(0, lpDst);
                m_lpSprite->Begin(kSpriteFlags);
            }
            nResult = DrawGlyphs(lpDst, x, y, lpDst, nullptr, x, y, lpText, bFontLetters);
            // The sprite holds its queue until End, so this must come before the sheet letters and
            // before the target changes.
            if (!bCache)
                m_lpSprite->End();
            if (!bFontLetters)
                nResult = DrawSheetLetters(lpDst, x, y, lpText);
            if (!bCache)
                DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
            return nResult;
        }
        // Any other destination: assembled in the work surface, then copied.
        const SIZE size = Measure(nullptr, lpText);
        // Colour 0 is the transparent one here, so the final copy leaves out all that the text did
        // not cover. Only the measured part is cleared, and only that part is copied.
        DDFillRect(&m_WorkSD, 0, 0, size.cx, size.cy, 0);
        if (!bCache)
        {
            if (!DDBeginScene())
                return 0;
            DDSetRenderTarget(0, &m_WorkSD);
            m_lpSprite->Begin(kSpriteFlags);
        }
        DrawGlyphs(&m_WorkSD, 0, 0, &m_WorkSD, nullptr, 0, 0, lpText, bFontLetters);
        if (!bCache)
            m_lpSprite->End();
        if (!bFontLetters)
            DrawSheetLetters(&m_WorkSD, 0, 0, lpText);
        if (!bCache)
            DDSetRenderTarget(0, lpDTCon->m_lpRestTarget);
        return DDBlt(lpDst, x, y, size.cx, size.cy, &m_WorkSD, 0, 0, 1);
    }

    if (!m_hFont || !m_WorkSD.m_lpDD || !m_WorkSD.m_lpDD->m_lpSurface)
        return 0;
    // Measuring may fetch and release a context of the same surface, so it must be over before
    // GetDC below. The clearing must too, as a surface cannot be filled while its context is held.
    const SIZE size = Measure(&m_WorkSD, lpText);
    DDFillRect(&m_WorkSD, 0, 0, size.cx, size.cy, 0);
    IDirectDrawSurface7* lpWork = m_WorkSD.m_lpDD->m_lpSurface;
    HDC hdc = nullptr;
    if (FAILED(lpWork->GetDC(&hdc)))
        return 0;
    HGDIOBJ hOld = SelectObject(hdc, m_hFont);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, m_dwColor);
    // Cached glyphs are copied straight to the destination while the work surface's context is held.
    DrawGlyphs(lpDst, x, y, &m_WorkSD, hdc, 0, 0, lpText, bFontLetters);
    // The context locks the work surface, so it is released before the copy. That copy is
    // transparent and leaves the cached glyphs already on the destination visible.
    SelectObject(hdc, hOld);
    lpWork->ReleaseDC(hdc);
    int nResult = DDBlt(lpDst, x, y, size.cx, size.cy, &m_WorkSD, 0, 0, 1);
    // Sheet letters go straight onto the destination, after the copy.
    if (!bFontLetters)
        nResult = DrawSheetLetters(lpDst, x, y, lpText);
    return nResult;
}

int cFont::DrawTextF(DDSURFACEDATA* lpDst, int x, int y, const char* lpFormat, ...)
{
    // Formatted text is cut to 255 bytes, terminator not counted.
    char szText[256];
    va_list args;
    va_start(args, lpFormat);
    std::vsnprintf(szText, sizeof szText, lpFormat, args);
    va_end(args);
    return DrawText(lpDst, x, y, szText);
}

// Lays the digits out in one row, so with a fixed pitch digit d starts at d * m_nPitch.
void cFont::DrawDigits(DDSURFACEDATA* lpSD)
{
    DDFillSurface(lpSD, 0);
    DrawText(lpSD, 0, 0, "0123456789");
}

// ---- Boxes ---------------------------------------------------------------------------------------

namespace
{

// An x or y of exactly 10000 centres the box on the background surface.
void CentreBox(const DDSURFACEDATA* lpBackground, int& x, int& y, int nWidth, int nHeight)
{
    if (!lpBackground)
        return;
    // A box 200 wide on a background of 640 starts at 320 - 100 = 220. The background's size
    // counts here, not that of the destination.
    if (x == 10000)
        x = (lpBackground->m_nWidth >> 1) - (nWidth >> 1);
    if (y == 10000)
        y = (lpBackground->m_nHeight >> 1) - (nHeight >> 1);
}

} // namespace

// Draws nothing without a box surface, whereas DrawTextBox still draws its text.
void cFont::DrawBox(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight)
{
    if (!m_lpBoxSurface)
        return;
    CentreBox(m_lpBoxSurface, x, y, nWidth, nHeight);
    DDBltFrame(lpDst, x, y, nWidth, nHeight, m_lpBoxSurface, m_nFrameThickness, m_nFrameColor);
}

void cFont::DrawTextBox(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, const char* lpText,
                        int nMargin)
{
    if (!lpText)
        lpText = "";
    // A size of 0 is taken from the text. The margin is added once, so text 100 wide with a margin
    // of 8 gives 108. This has to come before the centring, which needs the final size.
    if (nWidth == 0 || nHeight == 0)
    {
        const SIZE size = Measure(&m_WorkSD, lpText);
        if (nWidth == 0)
            nWidth = nMargin + static_cast<int>(size.cx);
        if (nHeight == 0)
            nHeight = static_cast<int>(size.cy);
    }
    if (m_lpBoxSurface)
    {
        // Changes x and y, which place the text below as well. The box is drawn first so that the
        // text lies on top.
        CentreBox(m_lpBoxSurface, x, y, nWidth, nHeight);
        DDBltFrame(lpDst, x, y, nWidth, nHeight, m_lpBoxSurface, m_nFrameThickness, m_nFrameColor);
    }
    DrawText(lpDst, x + nMargin, y, lpText);
}

void cFont::DrawTextBoxF(DDSURFACEDATA* lpDst, int x, int y, int nWidth, int nHeight, const char* lpFormat,
                         ...)
{
    // Formatted text is cut to 511 bytes, and the box is drawn without a margin.
    char szText[512];
    va_list args;
    va_start(args, lpFormat);
    std::vsnprintf(szText, sizeof szText, lpFormat, args);
    va_end(args);
    DrawTextBox(lpDst, x, y, nWidth, nHeight, szText, 0);
}

// ---- Device loss -----------------------------------------------------------------------------------

namespace
{

// The font's and the sprite's answer to a device loss or reset: the font's result, else the sprite's.
template <class F> HRESULT ForDeviceObjects(ID3DXFont* lpFont, ID3DXSprite* lpSprite, F call)
{
    HRESULT hr = 0;
    if (lpFont)
        hr = call(lpFont);
    // The sprite is called even when the font failed, so both objects are told of the change. A
    // null object is skipped.
    if (lpSprite)
    {
        const HRESULT hrSprite = call(lpSprite);
        if (hr == 0)
            hr = hrSprite;
    }
    return hr;
}

} // namespace

// D3DX objects hold device resources that block a reset, so this has to run before the device is
// reset and OnResetDevice after it.
HRESULT cFont::OnLostDevice()
{
    return ForDeviceObjects(m_lpD3DFont, m_lpSprite, [](auto* p) { return p->OnLostDevice(); });
}

HRESULT cFont::OnResetDevice()
{
    return ForDeviceObjects(m_lpD3DFont, m_lpSprite, [](auto* p) { return p->OnResetDevice(); });
}

namespace
{

// Restores a lost DirectDraw surface; true when it was lost.
bool RestoreIfLost(DDSURFACEDATA& sd)
{
    if (!sd.m_lpDD || !sd.m_lpDD->m_lpSurface || sd.m_lpDD->m_lpSurface->IsLost() != DDERR_SURFACELOST)
        return false;
    // Restore brings back the surface's memory but not its picture, so the caller must draw the
    // contents again.
    sd.m_lpDD->m_lpSurface->Restore();
    return true;
}

} // namespace

// Redraws the caches whose surfaces were lost. The node lists are kept, so each character returns
// to the cell it had, including those added during play.
void cFont::RestoreCaches()
{
    std::vector<WORD> chars;
    if (m_lpFastFont_FullAdd)
        for (const GLYPHNODE& node : m_lpFastFont_FullAdd->m_Glyphs)
            chars.push_back(node.m_wChar);
    if (lpDTCon)
    {
        if (m_lpFastFont_Half && m_lpFastFont_Half->m_SD.m_bLost)
        {
            FillSingleByteCache();
            // The mark is cleared after the redraw, so the next call does not repeat the work.
            m_lpFastFont_Half->m_SD.m_bLost = 0;
        }
        if (m_lpFastFont_FullAdd && m_lpFastFont_FullAdd->m_SD.m_bLost)
        {
            DrawIntoDoubleByteCache(chars);
            m_lpFastFont_FullAdd->m_SD.m_bLost = 0;
        }
        return;
    }
    // The work surface comes first, because refilling the caches draws through it. Its own
    // contents need no redraw, as DrawText clears what it uses.
    RestoreIfLost(m_WorkSD);
    if (m_lpFastFont_Half && RestoreIfLost(m_lpFastFont_Half->m_SD))
        FillSingleByteCache();
    if (m_lpFastFont_FullAdd && RestoreIfLost(m_lpFastFont_FullAdd->m_SD))
        DrawIntoDoubleByteCache(chars);
}

// ---- The game's fonts ------------------------------------------------------------------------------

namespace
{

// An index outside the table, such as -1, gives null, which a font takes as having no box or no
// letter sheet.
DDSURFACEDATA* TableSurface(int nIndex)
{
    if (!g_DDConfig.m_lpSurfaceTable || nIndex < 0 || nIndex >= g_DDConfig.m_nSurfaceCount)
        return nullptr;
    return &g_DDConfig.m_lpSurfaceTable[nIndex];
}

} // namespace

// Creates font i from description i and stops at the first failure, leaving the fonts before it
// created.
bool CreateFonts(cFont* lpFonts, const FONTDESC* lpDescs, int nCount)
{
    for (int i = 0; i < nCount; ++i)
    {
        const FONTDESC& d = lpDescs[i];
        if (!lpFonts[i].Create(d.m_szFaceName, d.m_nCharWidth, d.m_nCharHeight, d.m_nPitch, d.m_nLinePitch,
                               d.m_nColor, TableSurface(d.m_nBoxSurface), d.m_nFrameThickness,
                               d.m_nFrameColor, TableSurface(d.m_nLetterSheet), d.m_nCacheMode))
            return false;
    }
    return true;
}

// Makes one digit sheet per font, ten cells wide and one line high. The fonts must have been
// created from the same descriptions, as the cell size comes from lpFontDescs and the drawing from
// lpFonts.
bool CreateDigitSurfaces(DDSURFACEDATA* lpSurfaces, const DDSURFACEDESC_REC* lpDescs, int nCount,
                         cFont* lpFonts, const FONTDESC* lpFontDescs)
{
    for (int i = 0; i < nCount; ++i)
    {
        const DDSURFACEDESC_REC& d = lpDescs[i];
        if (!DDCreateSurface(&lpSurfaces[i], lpFontDescs[i].m_nPitch * 10, lpFontDescs[i].m_nLinePitch,
                             d.m_bColorKey, d.m_nMemory, d.m_nMemoryType, d.m_lpShared))
            return false;
        lpFonts[i].DrawDigits(&lpSurfaces[i]);
    }
    return true;
}
