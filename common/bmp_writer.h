// Writing BMP files: 8 bits with a 256-entry colour table, or 24 bits. The pictures the editor and
// the game load are this form (bottom-up rows, each padded to a multiple of 4 bytes, no compression).
#pragma once

#include <windows.h>

#include <string>

// A picture held in memory: nHeight rows of nWidth pixels from the top row down, packed without
// padding; one colour-table index per pixel at 8 bits, blue, green, red per pixel at 24 bits.
struct cBmpImage
{
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBpp = 8;
    const BYTE* m_pPixels = nullptr;
    const RGBQUAD* m_pColours = nullptr; // 256 entries, 8 bits only
};

// The whole file as bytes; empty when the picture is not one a file can hold (a size that is not
// positive or too large, another depth, missing pixels or colours).
std::string EncodeBmp(const cBmpImage& image);

// Writes the file beside its target and puts it in place only once every byte was written: false on
// any failure, the old file (if any) then untouched.
bool WriteBmpFile(const char* lpPath, const cBmpImage& image);
