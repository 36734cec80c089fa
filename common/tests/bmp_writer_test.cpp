/*
 * Checks the BMP encoder from both sides: pictures written to a file must load back unchanged
 * through GDI, and the encoded bytes must have the expected headers and row order. EncodeBmp gives
 * the file's bytes and WriteBmpFile puts them on disk. The images passed in have their top row
 * first and no padding, while the file is bottom-up and padded. The last test covers refused
 * images and what happens to a file that already exists.
 */
#include "common/bmp_writer.h"

#include "testsupport/bmp_image.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

namespace
{

// The three channels differ, so swapped ones are noticed: entry 200 has blue 200, green 55 and red
// 100.
std::array<RGBQUAD, 256> Ramp()
{
    std::array<RGBQUAD, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    return colours;
}

class BmpWriter : public cTempFolderTest
{
};

TEST_F(BmpWriter, EightAndTwentyFourBitPicturesLoadBackPixelForPixel)
{
    // Widths whose rows need 1, 2 and 3 padding bytes at 8 bits, and odd row lengths at 24 bits.
    const auto colours = Ramp();
    for (int nBpp : {8, 24})
        for (int nWidth : {1, 3, 5, 6})
        {
            SCOPED_TRACE(testing::Message() << nBpp << " bits, width " << nWidth);
            const int nHeight = 3;
            std::vector<BYTE> pixels(static_cast<size_t>(nWidth) * nHeight * (nBpp / 8));
            // At most 54 bytes are made here and no two are equal, as 37 is odd, so any misplaced
            // byte shows up.
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<BYTE>(i * 37 + 11);
            const cBmpImage image{nWidth, nHeight, nBpp, pixels.data(), colours.data()};
            ASSERT_TRUE(WriteBmpFile("pic.bmp", image));

            const std::string strFile = ReadBytes("pic.bmp");
            // Width 5 at 24 bits has 15 bytes, padded to 16, so three rows make a file of 54 + 48
            // = 102 bytes.
            const size_t nStride = (static_cast<size_t>(nWidth) * nBpp / 8 + 3) / 4 * 4;
            EXPECT_EQ(strFile.size(), 54 + (nBpp == 8 ? 1024u : 0u) + nStride * nHeight);

            cLoadedBmp loaded;
            ASSERT_TRUE(LoadBmpThroughGdi("pic.bmp", loaded));
            EXPECT_EQ(loaded.m_nWidth, nWidth);
            EXPECT_EQ(loaded.m_nHeight, nHeight);
            EXPECT_EQ(loaded.m_nBpp, nBpp);
            EXPECT_EQ(loaded.m_vPixels, pixels) << "row 0 of the image is the top row of the picture";
            if (nBpp == 8)
                for (int i = 0; i < 256; ++i)
                {
                    EXPECT_EQ(loaded.m_vColours[i].rgbRed, colours[i].rgbRed);
                    EXPECT_EQ(loaded.m_vColours[i].rgbGreen, colours[i].rgbGreen);
                    EXPECT_EQ(loaded.m_vColours[i].rgbBlue, colours[i].rgbBlue);
                }
        }
}

TEST_F(BmpWriter, TheFileIsBottomUpWithTheHeadersAPictureLoaderExpects)
{
    const auto colours = Ramp();
    const BYTE pixels[] = {1, 2, 3, 4}; // 2 x 2: top row 1 2, bottom row 3 4
    const std::string strFile = EncodeBmp(cBmpImage{2, 2, 8, pixels, colours.data()});
    ASSERT_EQ(strFile.size(), 54u + 1024u + 8u);
    auto u32 = [&](size_t at)
    {
        uint32_t n = 0;
        // Copied out because fields such as the one at offset 2 are not aligned for a direct
        // 32-bit read.
        std::memcpy(&n, strFile.data() + at, 4);
        return n;
    };
    EXPECT_EQ(strFile.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), strFile.size());
    EXPECT_EQ(u32(10), 54u + 1024u) << "pixels right after the colour table";
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(static_cast<int32_t>(u32(22)), 2) << "a positive height: bottom-up rows";
    EXPECT_EQ(u32(30), 0u) << "no compression";
    EXPECT_EQ(u32(46), 256u);
    // The bottom row 3 4 comes first, and each row has two zero bytes of padding. The length 8 is
    // given because the text contains zeros.
    EXPECT_EQ(strFile.substr(54 + 1024), std::string("\x03\x04\0\0\x01\x02\0\0", 8));
}

TEST_F(BmpWriter, PicturesNoFileCanHoldAreRefusedAndAFailedWriteLeavesTheOldFile)
{
    const auto colours = Ramp();
    const BYTE pixels[4] = {};
    // In turn: no width, no height, an unsupported depth, no pixels, 8 bits without colours, and a
    // negative width.
    const cBmpImage refused[] = {
        {0, 2, 8, pixels, colours.data()},  {2, 0, 8, pixels, colours.data()},
        {2, 2, 16, pixels, colours.data()}, {2, 2, 8, nullptr, colours.data()},
        {2, 2, 8, pixels, nullptr},         {-1, 2, 24, pixels, nullptr},
    };
    for (const cBmpImage& image : refused)
    {
        EXPECT_TRUE(EncodeBmp(image).empty());
        EXPECT_FALSE(WriteBmpFile("x.bmp", image));
    }
    EXPECT_FALSE(Exists("x.bmp"));

    WriteBytes("old.bmp", "old");
    // The refusal must come before the existing file is touched.
    EXPECT_FALSE(WriteBmpFile("old.bmp", refused[0]));
    EXPECT_EQ(ReadBytes("old.bmp"), "old");
    // A missing folder makes the write fail; it is not created.
    EXPECT_FALSE(WriteBmpFile("missing\\x.bmp", cBmpImage{2, 2, 8, pixels, colours.data()}));
    EXPECT_FALSE(Exists("missing"));

    // A written file replaces the old one whole.
    ASSERT_TRUE(WriteBmpFile("old.bmp", cBmpImage{2, 2, 8, pixels, colours.data()}));
    EXPECT_EQ(ReadBytes("old.bmp").size(), 54u + 1024u + 8u);
    // No temporary file may stay behind after a successful write.
    EXPECT_FALSE(Exists("old.bmp.tmp"));
}

} // namespace
