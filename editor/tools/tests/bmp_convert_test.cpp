// The bitmap conversion: the index fix-up over a palette set here, the option substitutions, the
// output's colours, padding and headers, valid inputs of unusual layout, hostile files refused
// without output, and the overwrite that a failed write leaves whole.
#include "editor/tools/bmp_convert.h"

#include "editor/shell/project_load.h"
#include "editor/tools/tests/support/tools_fixture.h"
#include "project/edit_config.h"
#include "testsupport/byte_builder.h"

#include <gtest/gtest.h>
#include <testhost.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using ConvColour = std::array<unsigned char, 3>; // bytes in stored order

// An 8-bit bitmap file; every field can be set wrong.
struct cConvBmpSpec
{
    int32_t m_nWidth = 5;
    int32_t m_nHeight = 2;
    int m_nBits = 8;
    uint32_t m_nCompression = 0;
    uint32_t m_nInfoBytes = 40;
    std::vector<ConvColour> m_vColours;
    uint32_t m_nUsed = 0;   // the header's count
    uint32_t m_nGap = 0;    // bytes between the colours and the rows
    int64_t m_nOffset = -1; // -1: where the rows are
    std::string m_strRows;
    const char* m_pszMagic = "BM";
    size_t m_nCut = 0; // bytes taken off the end
};

std::string ConvBmpFile(const cConvBmpSpec& spec)
{
    const uint32_t nTable = 4 * static_cast<uint32_t>(spec.m_vColours.size());
    const uint32_t nOffset = spec.m_nOffset >= 0 ? static_cast<uint32_t>(spec.m_nOffset)
                                                 : 14 + spec.m_nInfoBytes + nTable + spec.m_nGap;
    cBytes b;
    b.Text(spec.m_pszMagic)
        .I32(14 + spec.m_nInfoBytes + nTable + spec.m_nGap + spec.m_strRows.size())
        .I32(0)
        .I32(nOffset);
    b.I32(spec.m_nInfoBytes).I32(spec.m_nWidth).I32(spec.m_nHeight).I16(1).I16(spec.m_nBits);
    b.I32(spec.m_nCompression).I32(static_cast<int64_t>(spec.m_strRows.size())).I32(2835).I32(2835);
    b.I32(spec.m_nUsed).I32(0);
    std::string s = b.Get();
    s.append(spec.m_nInfoBytes - 40, '\x7E');
    for (const ConvColour& c : spec.m_vColours)
        s += std::string{static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2]), 0};
    s.append(spec.m_nGap, '\x55');
    s += spec.m_strRows;
    s.resize(s.size() - spec.m_nCut);
    return s;
}

std::string ConvBytes(std::initializer_list<int> bytes)
{
    std::string s;
    for (int n : bytes)
        s.push_back(static_cast<char>(n));
    return s;
}

// Reference colours the inputs name, each with bytes in an order that shows a swap.
const ConvColour kRefBlack = {0, 0, 0};       // entry 0: comes out as 52
const ConvColour kRefWhite = {255, 255, 255}; // entry 255: 31
const ConvColour kRefLine = {10, 200, 30};    // entry 5: a line colour, 16
const ConvColour kRefUsable = {100, 50, 25};  // entry 100: stays
const ConvColour kRefFixed = {0, 40, 200};    // entry 220: a fixed colour, 16
const ConvColour kRefOther = {30, 200, 10};   // entry 120: kRefLine with red and blue swapped

class BmpConvertTest : public toolstest::cToolsTest
{
protected:
    void SetUp() override
    {
        cToolsTest::SetUp();
        for (int i = 0; i < 256; ++i)
        {
            g_RefPalette[i] = {250, 5, 250, 0};
            m_Pal[i] = {static_cast<BYTE>(i), static_cast<BYTE>(i ^ 0x55), 3, 0};
        }
        SetRef(0, kRefBlack);
        SetRef(255, kRefWhite);
        SetRef(5, kRefLine);
        SetRef(100, kRefUsable);
        SetRef(220, kRefFixed);
        SetRef(120, kRefOther);
        g_EditConfig.m_nConvTrans = 1;
        g_EditConfig.m_nConvTransColor = 7;
        g_EditConfig.m_nConvReplaceLine = 1;
        g_EditConfig.m_nConvLineIn = 9;
        g_EditConfig.m_nConvLineOut = 15;
    }

    static void SetRef(int n, const ConvColour& c) { g_RefPalette[n] = {c[0], c[1], c[2], 0}; }

    // Input colours 0..9: the six reference colours, then 7 (transparent) and 9 (line) of any colour.
    static std::vector<ConvColour> InputColours()
    {
        return {kRefBlack, kRefWhite, kRefLine,  kRefUsable, kRefFixed,
                kRefOther, {1, 2, 3}, {4, 5, 6}, {7, 8, 9},  {9, 9, 9}};
    }

    // Rows of width 5 (8 bytes each, three of padding that must stay).
    static std::string InputRows()
    {
        return ConvBytes({0, 1, 2, 3, 4, 0xAB, 0xCD, 0xEF, 7, 9, 5, 2, 0, 0x11, 0x22, 0x33});
    }
    static std::string ExpectedRows()
    {
        return ConvBytes({52, 31, 16, 100, 16, 0xAB, 0xCD, 0xEF, 0, 15, 120, 16, 52, 0x11, 0x22, 0x33});
    }

    // The colour table every output carries.
    static std::string ExpectedColours()
    {
        std::string s;
        for (int i = 0; i < 256; ++i)
        {
            const bool bOwn = (i >= 10 && i <= 15) || (i >= 208 && i <= 239);
            const RGBQUAD& q = bOwn ? m_Pal[i] : g_RefPalette[i];
            s += std::string{static_cast<char>(q.rgbBlue), static_cast<char>(q.rgbGreen),
                             static_cast<char>(q.rgbRed), static_cast<char>(q.rgbReserved)};
        }
        return s;
    }

    static cConvBmpSpec PlainSpec()
    {
        cConvBmpSpec spec;
        spec.m_vColours = InputColours();
        spec.m_vColours.resize(256, ConvColour{250, 5, 250});
        spec.m_strRows = InputRows();
        return spec;
    }
};

TEST(BmpConvertFixUp, ReservedNumbersMoveIntoTheUsableRange)
{
    const struct
    {
        int m_nMatch;
        int m_nOut;
    } rows[] = {{0, 52}, {1, 16}, {15, 16}, {16, 16}, {17, 17}, {207, 207}, {208, 16}, {254, 16}, {255, 31}};
    for (const auto& row : rows)
        EXPECT_EQ(FixConvertedIndex(row.m_nMatch), row.m_nOut) << row.m_nMatch;
}

TEST_F(BmpConvertTest, APlainFileTakesThePaletteAndKeepsItsHeadersAndPadding)
{
    const std::string strIn = ConvBmpFile(PlainSpec());
    WriteBytes("in.bmp", strIn);
    ASSERT_EQ(ConvertBitmap("out.bmp", "in.bmp"), 1);
    EXPECT_TRUE(Boxes().empty());
    const std::string strOut = ReadBytes("out.bmp");
    ASSERT_EQ(strOut.size(), 1078u + 16u);
    EXPECT_EQ(strOut.substr(0, 54), strIn.substr(0, 54));
    EXPECT_EQ(strOut.substr(54, 1024), ExpectedColours());
    EXPECT_EQ(strOut.substr(1078), ExpectedRows());
    EXPECT_EQ(ReadBytes("in.bmp"), strIn);

    // The transparent test comes first when both options name the same colour; without the
    // options the two colours are matched like any other.
    g_EditConfig.m_nConvLineIn = 7;
    ASSERT_EQ(ConvertBitmap("out.bmp", "in.bmp"), 1);
    EXPECT_EQ(static_cast<unsigned char>(ReadBytes("out.bmp")[1078 + 8]), 0);
    g_EditConfig.m_nConvTrans = 0;
    g_EditConfig.m_nConvReplaceLine = 0;
    ASSERT_EQ(ConvertBitmap("out.bmp", "in.bmp"), 1);
    // Colour 7 (4, 5, 6) lies nearest to black.
    EXPECT_EQ(static_cast<unsigned char>(ReadBytes("out.bmp")[1078 + 8]), 52);
}

// Valid files of another layout give the same pixels under consistent headers.
TEST_F(BmpConvertTest, UnusualLayoutsGetConsistentHeaders)
{
    cConvBmpSpec shortTable;
    shortTable.m_vColours = InputColours();
    shortTable.m_nUsed = static_cast<uint32_t>(shortTable.m_vColours.size());
    shortTable.m_strRows = InputRows();
    cConvBmpSpec gap = PlainSpec();
    gap.m_nGap = 6;
    cConvBmpSpec longHeader = PlainSpec();
    longHeader.m_nInfoBytes = 108;
    cConvBmpSpec topDown = PlainSpec();
    topDown.m_nHeight = -2;
    const struct
    {
        const char* m_pszName;
        cConvBmpSpec m_Spec;
        uint32_t m_nUsed; // a plain file's header stays as it was
    } rows[] = {{"short colour table", shortTable, 256},
                {"gap", gap, 256},
                {"long header", longHeader, 256},
                {"top-down, plain", topDown, 0}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        const std::string strIn = ConvBmpFile(row.m_Spec);
        WriteBytes("in.bmp", strIn);
        ASSERT_EQ(ConvertBitmap("out.bmp", "in.bmp"), 1);
        const std::string strOut = ReadBytes("out.bmp");
        ASSERT_EQ(strOut.size(), 1078u + 16u);
        cBytes expected;
        expected.Text("BM").I32(1078 + 16).I32(0).I32(1078);
        expected.I32(40).I32(5).I32(row.m_Spec.m_nHeight).I16(1).I16(8).I32(0).I32(16).I32(2835).I32(2835);
        expected.I32(row.m_nUsed).I32(0);
        EXPECT_EQ(strOut.substr(0, 54), expected.Get());
        EXPECT_EQ(strOut.substr(54, 1024), ExpectedColours());
        EXPECT_EQ(strOut.substr(1078), ExpectedRows());
    }
}

// Each hostile file is refused with one box and no output, and the next file converts.
TEST_F(BmpConvertTest, HostileFilesAreRefusedWithoutOutput)
{
    const std::string kBad =
        "bad.bmp は変換できないビットマップです！（非圧縮の256色のみ・ファイルが壊れている可能性があります）";
    const std::string kNot8 = "bad.bmp は256色ではありません！";
    std::vector<std::pair<const char*, cConvBmpSpec>> cases;
    const auto Add = [&](const char* pszName, auto change)
    {
        cConvBmpSpec spec = PlainSpec();
        change(spec);
        cases.emplace_back(pszName, spec);
    };
    Add("magic", [](cConvBmpSpec& s) { s.m_pszMagic = "MB"; });
    Add("24 bits", [](cConvBmpSpec& s) { s.m_nBits = 24; });
    Add("RLE8", [](cConvBmpSpec& s) { s.m_nCompression = 1; });
    Add("more than 256 colours", [](cConvBmpSpec& s) { s.m_nUsed = 300; });
    Add("truncated rows", [](cConvBmpSpec& s) { s.m_nCut = 3; });
    Add("offset past the end", [](cConvBmpSpec& s) { s.m_nOffset = 5000; });
    Add("offset inside the headers", [](cConvBmpSpec& s) { s.m_nOffset = 20; });
    Add("zero width", [](cConvBmpSpec& s) { s.m_nWidth = 0; });
    Add("negative width", [](cConvBmpSpec& s) { s.m_nWidth = -5; });
    Add("zero height", [](cConvBmpSpec& s) { s.m_nHeight = 0; });
    Add("rows beyond 32 bits",
        [](cConvBmpSpec& s)
        {
            s.m_nWidth = 0x7FFFFFF0;
            s.m_nHeight = INT32_MIN;
        });
    Add("header beyond the file",
        [](cConvBmpSpec& s)
        {
            s.m_nInfoBytes = 40;
            s.m_nCut = 16 + 1024 + 20;
        });
    const std::string strGood = ConvBmpFile(PlainSpec());
    WriteBytes("good.bmp", strGood);
    for (const auto& [pszName, spec] : cases)
    {
        SCOPED_TRACE(pszName);
        Boxes().clear();
        WriteBytes("bad.bmp", ConvBmpFile(spec));
        EXPECT_EQ(ConvertBitmap("out_bad.bmp", "bad.bmp"), 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{spec.m_nBits == 24 ? kNot8 : kBad});
        EXPECT_FALSE(Exists("out_bad.bmp"));
        EXPECT_EQ(ConvertBitmap("out_good.bmp", "good.bmp"), 1);
        EXPECT_EQ(Boxes().size(), 1u);
    }
    Boxes().clear();
    EXPECT_EQ(ConvertBitmap("out.bmp", "missing.bmp"), 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"missing.bmp のロードに失敗！"});
}

// Overwriting goes through a file beside the input: a failed write reports the output and leaves
// the input whole.
TEST_F(BmpConvertTest, AFailedOverwriteLeavesTheInputWhole)
{
    const std::string strIn = ConvBmpFile(PlainSpec());
    WriteBytes("in.bmp", strIn);
    PlatformTest_FailWrites("in.bmp.tmp", PLATFORMTEST_FAIL_WRITE);
    EXPECT_EQ(ConvertBitmap("in.bmp", "in.bmp"), 0);
    PlatformTest_ClearWriteFaults();
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"in.bmp のオープンに失敗！"});
    EXPECT_EQ(ReadBytes("in.bmp"), strIn);
    EXPECT_EQ(ConvertBitmap("in.bmp", "in.bmp"), 1);
    EXPECT_EQ(ReadBytes("in.bmp").substr(1078), ExpectedRows());
}

} // namespace
