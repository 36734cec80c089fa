/*
 * Builds a BMP file in memory and hands it over to be written as a whole. EncodeBmp checks the
 * picture, works out the sizes, then appends the file header, the info header, the colour table at
 * 8 bits and the rows, in the order the file needs. The numbers go out byte by byte, so struct
 * packing plays no part in the layout. WriteBmpFile takes an empty result as a refusal and leaves
 * the disk alone.
 */
#include "common/bmp_writer.h"

#include "common/path_helpers.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// The largest side accepted: a row of it still fits the 32-bit sizes of the headers many times.
constexpr int kMaxSide = 32768;

// Low byte first, as BMP stores its numbers: 0x1234 goes out as 34 12.
void Put16(std::string& out, unsigned n)
{
    out.push_back(static_cast<char>(n & 0xFF));
    out.push_back(static_cast<char>((n >> 8) & 0xFF));
}

void Put32(std::string& out, uint32_t n)
{
    Put16(out, n & 0xFFFF);
    Put16(out, n >> 16);
}
} // namespace

std::string EncodeBmp(const cBmpImage& image)
{
    const int nBpp = image.m_nBpp;
    if (image.m_nWidth <= 0 || image.m_nHeight <= 0 || image.m_nWidth > kMaxSide ||
        image.m_nHeight > kMaxSide || (nBpp != 8 && nBpp != 24) || image.m_pPixels == nullptr ||
        (nBpp == 8 && image.m_pColours == nullptr))
        return std::string();

    const size_t nPixelBytes = static_cast<size_t>(nBpp / 8);
    const size_t nRowBytes = nPixelBytes * static_cast<size_t>(image.m_nWidth);
    // Rounds the row up to a multiple of 4: 5 pixels at 24 bits are 15 bytes, and (15 + 3) with
    // the low two bits cleared gives 16, so one padding byte follows.
    const size_t nStride = (nRowBytes + 3) & ~static_cast<size_t>(3);
    const size_t nTableBytes = nBpp == 8 ? 256 * sizeof(RGBQUAD) : 0;
    // The pixels start at 14 + 40 = 54 bytes, or at 1078 with the 1024-byte colour table.
    const size_t nOffset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + nTableBytes;
    const size_t nImageBytes = nStride * static_cast<size_t>(image.m_nHeight);

    std::string out;
    out.reserve(nOffset + nImageBytes);
    out += "BM";
    Put32(out, static_cast<uint32_t>(nOffset + nImageBytes));
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(nOffset));

    Put32(out, sizeof(BITMAPINFOHEADER));
    Put32(out, static_cast<uint32_t>(image.m_nWidth));
    Put32(out, static_cast<uint32_t>(image.m_nHeight)); // positive: bottom-up
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(nBpp));
    Put32(out, BI_RGB);
    Put32(out, static_cast<uint32_t>(nImageBytes));
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, nBpp == 8 ? 256 : 0);
    Put32(out, 0);

    for (size_t i = 0; nBpp == 8 && i < 256; ++i)
    {
        const RGBQUAD& c = image.m_pColours[i];
        out.push_back(static_cast<char>(c.rgbBlue));
        out.push_back(static_cast<char>(c.rgbGreen));
        out.push_back(static_cast<char>(c.rgbRed));
        out.push_back(0);
    }

    const std::string padding(nStride - nRowBytes, '\0');
    // The height was written positive, so the last row of the top-down source has to come first.
    for (int y = image.m_nHeight - 1; y >= 0; --y)
    {
        out.append(reinterpret_cast<const char*>(image.m_pPixels) + static_cast<size_t>(y) * nRowBytes,
                   nRowBytes);
        out += padding;
    }
    return out;
}

bool WriteBmpFile(const char* lpPath, const cBmpImage& image)
{
    const std::string strBytes = EncodeBmp(image);
    return !strBytes.empty() && WriteFileWhole(lpPath, strBytes);
}
