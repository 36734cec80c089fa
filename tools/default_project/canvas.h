// The tool's pictures while they are drawn: 8-bit pixels in the project palette, 0 the transparent
// index, and the letters it draws itself (a 5 x 7 dot face of its own), so that no outside font or
// picture takes part.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class cCanvas
{
public:
    cCanvas(int nWidth, int nHeight, BYTE nFill = 0);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    BYTE At(int x, int y) const { return m_vPixels[static_cast<size_t>(y) * m_nWidth + x]; }
    // Points outside the picture are left out.
    void Set(int x, int y, BYTE nIndex);
    void Fill(int x, int y, int nWidth, int nHeight, BYTE nIndex);
    void Frame(int x, int y, int nWidth, int nHeight, BYTE nIndex);
    void Disc(int cx, int cy, int nRadius, BYTE nIndex);
    void Line(int x1, int y1, int x2, int y2, BYTE nIndex);
    // Text of the letters 0x20 to 0x7E at nScale dots per letter dot;
    // each letter takes 6 x 8 letter dots. Returns the width drawn.
    int Text(int x, int y, const char* lpText, BYTE nIndex, int nScale = 1);
    static int TextWidth(const char* lpText, int nScale = 1);
    // The same text with a one-dot outline round every letter.
    void OutlinedText(int x, int y, const char* lpText, BYTE nIndex, BYTE nOutline, int nScale = 1);
    // Copies a region of another canvas; with bTransparent index 0 is not copied.
    void Blt(int x, int y, const cCanvas& src, int sx, int sy, int nWidth, int nHeight,
             bool bTransparent = false, bool bMirror = false);

    // Writes the picture as an 8-bit BMP file with the palette as its colour table.
    bool Save(const char* lpPath, const RGBQUAD* pPalette) const;

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<BYTE> m_vPixels;
};
