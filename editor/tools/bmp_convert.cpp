/*
 * Turns one 8-bit bitmap into another by renumbering its pixels. ConvertBitmap reads the whole
 * input into memory, CheckConvertInput proves that the colour table and rows lie inside it, and
 * BuildConvertTable works out one output number for each of the 256 input numbers. The output is
 * then put together in memory from headers, palette and renumbered rows and written in one go, so
 * input and output may be the same path. The reference palette, m_Pal and g_EditConfig are read as
 * globals and must be filled beforehand.
 */
#include "editor/tools/bmp_convert.h"

#include "common/logs.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "editor/shell/project_load.h"
#include "project/edit_config.h"

#include <wincrt.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace
{

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr size_t kPlainOffset = kFileHeaderBytes + kInfoHeaderBytes + 256 * 4; // 1078
constexpr int kColours = 256;

// Low byte first; the bytes 36 04 00 00 (hex) give 1078. The casts to unsigned char keep a byte
// above 127 from spreading its sign over the higher bits. The caller must make sure that nAt + 3
// lies inside the string.
uint32_t ReadLe32(const std::string& s, size_t nAt)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(s[nAt])) |
           static_cast<uint32_t>(static_cast<unsigned char>(s[nAt + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[nAt + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[nAt + 3])) << 24;
}

uint16_t ReadLe16(const std::string& s, size_t nAt)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(s[nAt]) | static_cast<unsigned char>(s[nAt + 1])
                                                                          << 8);
}

// Overwrites four bytes that must already be there; the string does not grow.
void WriteLe32(std::string& s, size_t nAt, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[nAt + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The whole file, or false when it cannot be opened or read.
bool ReadConvertInput(const char* pszPath, std::string& strBytes)
{
    FILE* fp = win_fopen(pszPath, "rb");
    if (!fp)
        return false;
    strBytes.clear();
    char buffer[65536];
    size_t nRead = 0;
    while ((nRead = std::fread(buffer, 1, sizeof(buffer), fp)) > 0)
        strBytes.append(buffer, nRead);
    // fread returns 0 both at the end of the file and on an error, and only ferror tells them
    // apart.
    const bool bOk = !std::ferror(fp);
    std::fclose(fp);
    return bOk;
}

// What the checks found out about a valid input.
struct cConvertLayout
{
    // 64 bits wide, so that rows times row bytes, at most 2^31 x 2^31 = 2^62 for the sizes a
    // header can state, cannot overflow in the checks.
    int64_t m_nWidth = 0;
    int64_t m_nRows = 0;
    int64_t m_nRowBytes = 0;
    size_t m_nInfoBytes = 0;
    size_t m_nColours = 0;
    size_t m_nPixels = 0; // where the rows start
    // The headers already describe the output's layout and can be copied as they are.
    bool m_bPlain = false;
};

enum eConvertCheck
{
    CONVERT_OK,
    CONVERT_NOT_8BIT,
    CONVERT_BAD_FILE,
};

// Each check makes the next reads valid: the size test comes before any header field, and the
// table and row limits are compared before anything is read from there.
eConvertCheck CheckConvertInput(const std::string& s, cConvertLayout& layout)
{
    const int64_t nSize = static_cast<int64_t>(s.size());
    if (s.size() < kFileHeaderBytes + kInfoHeaderBytes || s[0] != 'B' || s[1] != 'M')
        return CONVERT_BAD_FILE;
    const uint32_t nInfo = ReadLe32(s, 14);
    if (nInfo < kInfoHeaderBytes || static_cast<int64_t>(kFileHeaderBytes) + nInfo > nSize)
        return CONVERT_BAD_FILE;
    // Tested before compression and size, so a bitmap of another depth gets the message about 256
    // colours and not the one about a damaged file.
    if (ReadLe16(s, 28) != 8)
        return CONVERT_NOT_8BIT;
    const int32_t nWidth = static_cast<int32_t>(ReadLe32(s, 18));
    const int32_t nHeight = static_cast<int32_t>(ReadLe32(s, 22));
    const uint32_t nCompression = ReadLe32(s, 30);
    const uint32_t nUsed = ReadLe32(s, 46);
    if (nCompression != 0 || nWidth <= 0 || nHeight == 0 || nUsed > static_cast<uint32_t>(kColours))
        return CONVERT_BAD_FILE;
    layout.m_nInfoBytes = nInfo;
    // A count of 0 in the header means the full table of 256.
    layout.m_nColours = nUsed == 0 ? kColours : nUsed;
    // With a 40-byte information header and 16 colours the table ends at 14 + 40 + 64 = 118, and
    // the rows may not start before that.
    const int64_t nTableEnd =
        static_cast<int64_t>(kFileHeaderBytes) + nInfo + 4 * static_cast<int64_t>(layout.m_nColours);
    const int64_t nOffset = ReadLe32(s, 10);
    layout.m_nWidth = nWidth;
    // A negative height marks rows stored from the top down. It is widened before the sign
    // changes, because the smallest 32-bit number has no positive counterpart in 32 bits.
    layout.m_nRows = nHeight < 0 ? -static_cast<int64_t>(nHeight) : nHeight;
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives (40 + 31) & ~31 = 64 bits, so 8
    // bytes.
    layout.m_nRowBytes = ((8 * layout.m_nWidth + 31) & ~static_cast<int64_t>(31)) / 8;
    // nOffset is compared with nSize before the subtraction, so the space left for the rows is
    // never negative.
    if (nTableEnd > nSize || nOffset < nTableEnd || nOffset > nSize ||
        layout.m_nRows * layout.m_nRowBytes > nSize - nOffset)
        return CONVERT_BAD_FILE;
    layout.m_nPixels = static_cast<size_t>(nOffset);
    layout.m_bPlain = nInfo == kInfoHeaderBytes && static_cast<size_t>(nOffset) == kPlainOffset &&
                      (nUsed == 0 || nUsed == static_cast<uint32_t>(kColours));
    return CONVERT_OK;
}

// Input colour number -> output colour number, by the options and the nearest reference colour.
bool BuildConvertTable(const std::string& s, const cConvertLayout& layout, unsigned char (&anTable)[kColours])
{
    // LOGPALETTE already contains one entry, so only 255 more are added to its size.
    std::unique_ptr<unsigned char[]> pBuffer(
        new (std::nothrow) unsigned char[sizeof(LOGPALETTE) + (kColours - 1) * sizeof(PALETTEENTRY)]);
    if (!pBuffer)
    {
        OutOfMemory();
        return false;
    }
    auto* pLog = reinterpret_cast<LOGPALETTE*>(pBuffer.get());
    // The version number that Windows expects in a LOGPALETTE.
    pLog->palVersion = 0x300;
    pLog->palNumEntries = kColours;
    PALETTEENTRY* pEntries = pLog->palPalEntry;
    // Both sides take an entry's bytes in their stored order.
    for (int i = 0; i < kColours; ++i)
        pEntries[i] = {g_RefPalette[i].rgbBlue, g_RefPalette[i].rgbGreen, g_RefPalette[i].rgbRed, 0};
    HPALETTE hPalette = CreatePalette(pLog);
    if (!hPalette)
    {
        OutOfMemory();
        return false;
    }
    const EditConfig& config = g_EditConfig;
    const size_t nTable = kFileHeaderBytes + layout.m_nInfoBytes;
    for (int p = 0; p < kColours; ++p)
    {
        // The first matching rule wins: a number that is both the transparent colour and the line
        // colour becomes 0. Numbers set by these two options do not pass through
        // FixConvertedIndex.
        if (config.m_nConvTrans && p == config.m_nConvTransColor)
            anTable[p] = 0;
        else if (config.m_nConvReplaceLine && p == config.m_nConvLineIn)
            anTable[p] = static_cast<unsigned char>(config.m_nConvLineOut);
        else
        {
            // A number past a short colour table has no colour: black.
            unsigned char b[3] = {0, 0, 0};
            if (static_cast<size_t>(p) < layout.m_nColours)
                std::memcpy(b, s.data() + nTable + 4 * static_cast<size_t>(p), 3);
            const UINT n = GetNearestPaletteIndex(hPalette, RGB(b[0], b[1], b[2]));
            // A nearest match is moved out of the reserved numbers, so a pixel does not turn into
            // 0 merely because its colour is close to entry 0.
            anTable[p] = static_cast<unsigned char>(FixConvertedIndex(static_cast<int>(n)));
        }
    }
    // The palette is a GDI object and is not freed on its own; it is needed only for the search.
    DeleteObject(hPalette);
    return true;
}

} // namespace

// The result lies in 16..207 for every n from 0 to 255: 0 gives 52, 7 and 230 give 16, 255 gives
// 31, and 100 stays 100.
int FixConvertedIndex(int n)
{
    if (n == 0)
        return 52;
    if (n == 255)
        return 31;
    if ((n >= 1 && n <= 15) || (n >= 208 && n <= 254))
        return 16;
    return n;
}

int ConvertBitmap(const char* pszOutput, const char* pszInput)
{
    std::string strIn;
    if (!ReadConvertInput(pszInput, strIn))
    {
        ErrorBox("%s のロードに失敗！", pszInput);
        return 0;
    }
    cConvertLayout layout;
    switch (CheckConvertInput(strIn, layout))
    {
        case CONVERT_NOT_8BIT:
            ErrorBox("%s は256色ではありません！", pszInput);
            return 0;
        case CONVERT_BAD_FILE:
            ErrorBox(
                "%s "
                "は変換できないビットマップです！（非圧縮の256色のみ・ファイルが壊れている可能性があります）",
                pszInput);
            return 0;
        default:
            break;
    }
    unsigned char anTable[kColours];
    if (!BuildConvertTable(strIn, layout, anTable))
        return 0;

    const size_t nRowBytes = static_cast<size_t>(layout.m_nRowBytes);
    const size_t nRows = static_cast<size_t>(layout.m_nRows);
    const size_t nPixelBytes = nRowBytes * nRows;
    std::string strOut;
    if (layout.m_bPlain)
        strOut.assign(strIn, 0, kFileHeaderBytes + kInfoHeaderBytes);
    else
    {
        strOut.assign(strIn, 0, kFileHeaderBytes + kInfoHeaderBytes);
        // The fields that depend on the layout: file size, start of the rows, header length, row
        // bytes and colour count. A picture of 5 x 3 has 3 rows of 8 bytes, so the file size
        // becomes 1078 + 24 = 1102.
        WriteLe32(strOut, 2, static_cast<uint32_t>(kPlainOffset + nPixelBytes));
        WriteLe32(strOut, 10, static_cast<uint32_t>(kPlainOffset));
        WriteLe32(strOut, 14, static_cast<uint32_t>(kInfoHeaderBytes));
        WriteLe32(strOut, 34, static_cast<uint32_t>(nPixelBytes));
        WriteLe32(strOut, 46, static_cast<uint32_t>(kColours));
        // The number of important colours may not exceed the table; 0 stands for all of them.
        if (ReadLe32(strOut, 50) > static_cast<uint32_t>(kColours))
            WriteLe32(strOut, 50, 0);
    }
    RGBQUAD aColours[kColours];
    std::memcpy(aColours, g_RefPalette, sizeof(aColours));
    for (int i = 10; i <= 15; ++i)
        aColours[i] = m_Pal[i];
    for (int i = 208; i <= 239; ++i)
    {
        aColours[i] = m_Pal[i];
        WriteErrorLogF("m_Pal[%d] = (%d,%d,%d)", i, m_Pal[i].rgbRed, m_Pal[i].rgbGreen, m_Pal[i].rgbBlue);
    }
    // The 54 header bytes and these 1024 bring the output to 1078, where both kinds of header say
    // that the rows start.
    strOut.append(reinterpret_cast<const char*>(aColours), sizeof(aColours));
    // The rows in file order; the bytes of a row beyond the width (its padding) stay as they are.
    const size_t nFirst = strOut.size();
    // CheckConvertInput has made sure that all these bytes exist in the input.
    strOut.append(strIn, layout.m_nPixels, nPixelBytes);
    const size_t nWidth = static_cast<size_t>(layout.m_nWidth);
    for (size_t y = 0; y < nRows; ++y)
    {
        char* pRow = strOut.data() + nFirst + y * nRowBytes;
        // The cast makes the pixel a number from 0 to 255; as a signed char, anything above 127
        // would index before the table.
        for (size_t x = 0; x < nWidth; ++x)
            pRow[x] = static_cast<char>(anTable[static_cast<unsigned char>(pRow[x])]);
    }
    // Nothing has been written up to here, so every earlier failure leaves the output path
    // untouched.
    if (!WriteFileWhole(pszOutput, strOut))
    {
        ErrorBox("%s のオープンに失敗！", pszOutput);
        return 0;
    }
    return 1;
}
