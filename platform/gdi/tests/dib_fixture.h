// A DIB section selected into its own memory DC, with direct access to its pixel values.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Gives a test a bitmap that GDI draws on through dc() while the test reads and writes the same
// pixels directly in memory. The constructor creates the DIB section, selects it into a memory DC
// and works out the row length; the destructor undoes this in reverse. Value and SetValue both go
// through Row, which hides whether rows are stored top-down or bottom-up, so y counts from the
// top. Picture turns the pixels into text rows that a test can compare at once.
class cTestDib
{
public:
    cTestDib(int width, int height, int bitCount, const std::vector<RGBQUAD>& colors = {},
             bool topDown = true)
        : m_nWidth(width), m_nHeight(height), m_nBitCount(bitCount), m_bTopDown(topDown)
    {
        // BITMAPINFO declares room for a single colour, so the buffer is made by hand with space
        // for 256. The colors passed in must not exceed that number.
        std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
        bmi->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bmi->bmiHeader.biWidth = width;
        bmi->bmiHeader.biHeight = topDown ? -height : height;
        bmi->bmiHeader.biPlanes = 1;
        bmi->bmiHeader.biBitCount = static_cast<WORD>(bitCount);
        bmi->bmiHeader.biClrUsed = static_cast<DWORD>(colors.size());
        if (!colors.empty())
            std::memcpy(bmi->bmiColors, colors.data(), colors.size() * sizeof(RGBQUAD));
        void* bits = nullptr;
        m_hBitmap = CreateDIBSection(nullptr, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_pBits = static_cast<BYTE*>(bits);
        m_hDC = CreateCompatibleDC(nullptr);
        m_hOld = SelectObject(m_hDC, m_hBitmap);
        // Must match the padding GDI gives DIB rows, whole 32-bit words: 5 pixels at 8 bits take 8
        // bytes.
        m_nStride = ((width * bitCount + 31) / 32) * 4;
    }

    ~cTestDib()
    {
        // The bitmap has to leave the DC before it can be deleted, so the old one is selected back
        // first.
        SelectObject(m_hDC, m_hOld);
        DeleteDC(m_hDC);
        DeleteObject(m_hBitmap);
    }

    // A copy would free the same DC and bitmap a second time.
    cTestDib(const cTestDib&) = delete;
    cTestDib& operator=(const cTestDib&) = delete;

    HDC dc() const { return m_hDC; }
    HBITMAP bitmap() const { return m_hBitmap; }
    // Does not check y, which must lie between 0 and m_nHeight - 1.
    BYTE* Row(int y) const
    {
        return m_pBits + static_cast<size_t>(m_bTopDown ? y : m_nHeight - 1 - y) * m_nStride;
    }

    // The stored value of a pixel (an index for up to 8 bits; 0x00RRGGBB-style DWORD for 32 bits).
    DWORD Value(int x, int y) const
    {
        const BYTE* row = Row(y);
        switch (m_nBitCount)
        {
            case 1:
                // The leftmost pixel is the top bit: x = 9 reads bit 6 of byte 1.
                return (row[x / 8] >> (7 - x % 8)) & 1;
            case 4:
                return x % 2 ? row[x / 2] & 15 : row[x / 2] >> 4;
            case 8:
                return row[x];
            case 16:
                return row[x * 2] | (row[x * 2 + 1] << 8);
            case 24:
                return row[x * 3] | (row[x * 3 + 1] << 8) | (row[x * 3 + 2] << 16);
        }
        // Reached at 32 bits, the depth without a case above.
        DWORD v;
        std::memcpy(&v, row + x * 4, 4);
        return v;
    }

    // Writes 8, 16, 24 and 32 bits. Any other depth leaves the pixel alone and marks the test as
    // failed, and so does Fill through it.
    void SetValue(int x, int y, DWORD v)
    {
        BYTE* row = Row(y);
        switch (m_nBitCount)
        {
            case 8:
                row[x] = static_cast<BYTE>(v);
                return;
            case 16:
                row[x * 2] = static_cast<BYTE>(v);
                row[x * 2 + 1] = static_cast<BYTE>(v >> 8);
                return;
            case 24:
                row[x * 3] = static_cast<BYTE>(v);
                row[x * 3 + 1] = static_cast<BYTE>(v >> 8);
                row[x * 3 + 2] = static_cast<BYTE>(v >> 16);
                return;
            case 32:
                std::memcpy(row + x * 4, &v, 4);
                return;
        }
        ADD_FAILURE() << "SetValue of " << m_nBitCount << " bits";
    }

    void Fill(DWORD v)
    {
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
                SetValue(x, y, v);
    }

    // The picture as rows of characters, one per pixel value, through a legend ("." for value 0 ...).
    std::vector<std::string> Picture(const std::string& legend) const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < m_nHeight; ++y)
        {
            std::string r;
            for (int x = 0; x < m_nWidth; ++x)
            {
                DWORD v = Value(x, y);
                // A value beyond the legend becomes a question mark, so a stray index shows in the
                // compared picture instead of reading past the string.
                r.push_back(v < legend.size() ? legend[v] : '?');
            }
            rows.push_back(r);
        }
        return rows;
    }

    int m_nWidth, m_nHeight, m_nBitCount;

private:
    bool m_bTopDown;
    HBITMAP m_hBitmap = nullptr;
    HDC m_hDC = nullptr;
    HGDIOBJ m_hOld = nullptr;
    BYTE* m_pBits = nullptr;
    int m_nStride = 0;
};

// A grey-scale table of n entries: entry i is (i, i, i).
inline std::vector<RGBQUAD> GreyTable(int n)
{
    // Entries are bytes, so n should stay within 256; entry 256 would be black again.
    std::vector<RGBQUAD> t(n);
    for (int i = 0; i < n; ++i)
        t[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    return t;
}
