// The display report and the video-memory figures over the layer's DirectDraw, Direct3D and
// diagnostics provider, and the DirectX version the Direct3D start asks for.
#include "game/shell/directx_version.h"
#include "game/shell/display_info.h"

#include "game/draw/tests/support/draw_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace drawtest;

namespace
{

// Checks the text that the display report and the diagnostics query produce, and the figures
// GetVideoMemory hands back. Each display test starts a drawing mode through a cDrawEnvironment,
// calls the reporting functions and compares what they return or what the report file then holds.
// Report lines are found by position, counted from the end or from a known line, so an added or
// reordered line shifts the later checks. The video memory budget belongs to the platform layer,
// not to the environment, so the tests that set it put it back to 0.
constexpr ULONGLONG kMegabytes64 = 64ull * 1048576;

// The report's lines after its version line and system report: those the display block wrote.
std::vector<std::string> BlockLines()
{
    // Only the blank tail is cut. Callers count back from the end or compare against the line
    // count, so a trailing empty line would shift them.
    std::vector<std::string> lines = cLogCapture::ReportLines();
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& strLine)
{
    // Matches whole lines only. A missing line gives lines.size(), which callers use both ways:
    // less than the size proves presence, equal to it proves absence.
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), strLine) - lines.begin());
}

const cMode& ModeNamed(const char* pszName)
{
    for (const cMode& m : kModes)
        if (std::string(m.m_pszName) == pszName)
            return m;
    // An unknown name gives the first mode instead of a failure, so the names passed in must match
    // the table exactly.
    return kModes[0];
}

TEST(DisplayInfo, DirectDrawReportsItsVideoMemoryAndRateAndNoDiagnostics)
{
    // The layer knows no refresh rate of the desktop, only that of the full-screen mode it sets.
    struct
    {
        const char* pszMode;
        // In bytes, while the report and GetVideoMemory count in megabytes: 64 * 1048576 comes
        // back as "64.000MB" and as 64.
        ULONGLONG cbBudget;
        const char* pszModeLine;
        const char* pszTotal;
        int nTotal;
        const char* pszRate;
    } cases[] = {
        {"DD16Window", kMegabytes64, "Mode : Window", "VRAM Total : 64.000MB", 64, "RR : 0"},
        {"DD16Window", 0, "Mode : Window", "VRAM Total : 0.000MB", 0, "RR : 0"},
        {"DD16Full", kMegabytes64, "Mode : Fullscreen", "VRAM Total : 64.000MB", 64, "RR : 60"},
    };
    for (const auto& c : cases)
    {
        cDrawEnvironment env;
        // The budget is in place before the mode starts, so start-up and report both run under it.
        PlatformTest_SetVideoMemoryBudget(c.cbBudget);
        ASSERT_EQ(env.Start(ModeNamed(c.pszMode)), 1);
        ASSERT_EQ(GetDisplayInfoText(1), 1);
        const std::vector<std::string> lines = BlockLines();
        ASSERT_GE(lines.size(), 5u);
        // The last five lines are mode, depth, total, free and rate; counting from the end makes
        // the length of what precedes them irrelevant.
        const std::vector<std::string> block(lines.end() - 5, lines.end());
        EXPECT_EQ(block[0], c.pszModeLine);
        EXPECT_EQ(block[1], "Bpp : 16");
        EXPECT_EQ(block[2], c.pszTotal);
        // rfind with position 0 can match only at the start, so a result of 0 means "begins with".
        // The amount itself is left open.
        EXPECT_EQ(block[3].rfind("VRAM Free : ", 0), 0u) << block[3];
        // Past the point come three digits and "MB", so the length is the point's index plus 6: in
        // "VRAM Free : 0.000MB" the point is at 13 and the length is 19.
        EXPECT_EQ(block[3].find('.') + 6, block[3].size()) << "three decimals: " << block[3];
        if (!c.cbBudget)
        {
            EXPECT_EQ(block[3], "VRAM Free : 0.000MB");
        }
        EXPECT_EQ(block[4], c.pszRate);
        EXPECT_EQ(IndexOf(lines, "DirectX 9.0c"), lines.size()) << "no diagnostics under DirectDraw";

        // Starting from -1 shows that both values are really written. With a budget of 0 the two
        // bounds below force the free figure to 0 as well.
        int nFree = -1, nTotal = -1;
        GetVideoMemory(&nFree, &nTotal);
        EXPECT_EQ(nTotal, c.nTotal);
        EXPECT_GE(nFree, 0);
        EXPECT_LE(nFree, nTotal);
        PlatformTest_SetVideoMemoryBudget(0);
    }
}

TEST(DisplayInfo, Direct3DReportsTheDiagnosticsAfterTheDepthAndNoVideoMemoryLines)
{
    cDrawEnvironment env;
    PlatformTest_SetVideoMemoryBudget(kMegabytes64);
    ASSERT_EQ(env.Start(ModeNamed("D3D32Full")), 1);
    ASSERT_EQ(GetDisplayInfoText(1), 1);
    const std::vector<std::string> lines = BlockLines();
    const size_t nMode = IndexOf(lines, "Mode : Fullscreen");
    ASSERT_LT(nMode, lines.size());
    // Runs from the mode line to the end of the report, so block[0] is the mode and the
    // diagnostics start at block[2].
    const std::vector<std::string> block(lines.begin() + static_cast<ptrdiff_t>(nMode), lines.end());
    ASSERT_GE(block.size(), 12u);
    EXPECT_EQ(block[1], "Bpp : 32");
    EXPECT_EQ(block[2], "DirectX 9.0c") << "the diagnostics follow the depth";
    EXPECT_EQ(block[3].rfind("TextureMem : ", 0), 0u) << block[3];
    EXPECT_EQ(block[4], "---デバイス0");
    EXPECT_EQ(block[5], "Destination : Software renderer");
    EXPECT_EQ(block[6], "VRAM : 64.0 MB");
    EXPECT_EQ(block[7], "Driver : mgsoft.drv 1.00.0000.0000");
    EXPECT_EQ(block[8], "DDI : 9");
    EXPECT_EQ(block[9].rfind("TextureMaxSize : (", 0), 0u) << block[9];
    EXPECT_EQ(block[10].rfind("TextureMaxBlend : (", 0), 0u) << block[10];
    for (const std::string& s : block)
        EXPECT_EQ(s.find("VRAM Total"), std::string::npos) << s;

    // The capability dump: eleven lines, the later ten indented, the shader lines ending in a blank.
    EXPECT_EQ(block[11].find('\t'), std::string::npos);
    // The dump fills block[11] to block[21]; the first line carries no tab, and these ten each
    // begin with one.
    for (size_t i = 12; i < 22; ++i)
        EXPECT_EQ(block[i].rfind("\t", 0), 0u) << i << ": " << block[i];
    EXPECT_EQ(block[19].back(), ' ');
    EXPECT_EQ(block[20].back(), ' ');

    // The format table: a surface and a texture mark on each of its eleven lines.
    const size_t nTable = IndexOf(lines, "AU-SU？ AU-TE× ");
    ASSERT_LT(nTable, lines.size()) << "generated mipmaps: no surface usage, no texture support";
    const char* const kLabels[] = {"AU", "DE", "DM", "DO", "DY", "NP", "PO", "RT", "RE", "SO", "WR"};
    // The labels stand in table order, so a label's index is its line's offset from nTable: "RE"
    // is the ninth label, hence nTable + 8 below.
    for (size_t i = 0; i < 11; ++i)
        EXPECT_EQ(lines[nTable + i].rfind(std::string(kLabels[i]) + "-SU", 0), 0u) << lines[nTable + i];
    EXPECT_EQ(lines[nTable + 8], "RE-SU○ RE-TE○ ") << "render targets of the screen's format";
    EXPECT_EQ(lines[nTable + 11], "DirectDraw : ○");
    EXPECT_EQ(lines[nTable + 12], "Direct3D : ○");
    EXPECT_EQ(lines[nTable + 13], "AGP : ×");
    // Eleven format lines and three closing ones make 14, so nothing may follow the AGP line.
    EXPECT_EQ(lines.size(), nTable + 14);

    int nFree = -1, nTotal = -1;
    GetVideoMemory(&nFree, &nTotal);
    // Both figures are 0 here although a budget of 64 MB is set, so the zeros come from the mode
    // and not from an empty budget.
    EXPECT_EQ(nFree, 0) << "no DirectDraw, never short of memory";
    EXPECT_EQ(nTotal, 0);
    PlatformTest_SetVideoMemoryBudget(0);
}

TEST(DisplayInfo, WithoutDetailTheDumpAndTableAreLeftOut)
{
    cDrawEnvironment env;
    // No budget is set here; the "n/a" expected below relies on the earlier tests having put it
    // back to 0.
    ASSERT_EQ(env.Start(ModeNamed("D3D16Window")), 1);
    std::string strShort, strLong;
    EXPECT_EQ(GetDxDiagInfoText(&strShort, 0), 1);
    EXPECT_EQ(GetDxDiagInfoText(&strLong, 1), 1);
    EXPECT_EQ(strShort.find("AU-SU"), std::string::npos);
    EXPECT_EQ(strShort.find('\t'), std::string::npos);
    // The detailed text must contain the marker, which shows that its absence from the short text
    // comes from the flag.
    EXPECT_NE(strLong.find("AU-SU"), std::string::npos);
    EXPECT_NE(strShort.find("VRAM : n/a\n"), std::string::npos) << "no budget, no figure";
    EXPECT_NE(strShort.find("AGP : ×\n"), std::string::npos);
    // Found at 0, the version opens the text: the mode and depth lines belong to the report, not
    // to this query.
    EXPECT_EQ(strShort.find("DirectX 9.0c\n"), 0u);
}

TEST(DisplayInfo, NothingIsWrittenWithoutAReportFileOrADirect3DContext)
{
    cDrawEnvironment env;
    ASSERT_EQ(env.Start(ModeNamed("DD32Window")), 1);
    std::string strText = "kept";
    // On failure the caller's string must stay untouched, which the "kept" text shows.
    EXPECT_EQ(GetDxDiagInfoText(&strText, 1), 0) << "DirectDraw runs";
    EXPECT_EQ(strText, "kept");

    // A result of 0 means the file existed and is now gone, so the call below starts without a
    // report.
    ASSERT_EQ(std::remove("Report_Test.txt"), 0);
    EXPECT_EQ(GetDisplayInfoText(1), 0);
    FILE* fp = std::fopen("Report_Test.txt", "rb");
    EXPECT_EQ(fp, nullptr) << "the report file is not made again";
    if (fp)
        std::fclose(fp);

    int nFree = -1, nTotal = -1;
    // Released ahead of the environment's own end, so that GetVideoMemory runs with no drawing
    // mode at all; it must still overwrite both -1 values with 0.
    DDRelease();
    GetVideoMemory(&nFree, &nTotal);
    EXPECT_EQ(nFree, 0);
    EXPECT_EQ(nTotal, 0);
}

TEST(DirectXVersion, TheLeadingDigitsOfTheDriversDdiText)
{
    // Leading zeros are skipped ("009" gives 9) and reading stops at the first other character
    // ("11.1" gives 11). At most eight digits count, so "12345678901" gives 12345678. Text without
    // a leading number, a value of zero and a null pointer all give 99999.
    struct
    {
        const char* pszText;
        int nVersion;
    } cases[] = {
        {"9", 9},         {"9 (or higher)", 9}, {"11.1", 11}, {"10", 10},      {"009", 9},
        {"", 99999},      {"DDI 9", 99999},     {"0", 99999}, {"00 9", 99999}, {"12345678901", 12345678},
        {nullptr, 99999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DirectXVersionFromDdiText(c.pszText), c.nVersion) << (c.pszText ? c.pszText : "(null)");

    // The layer's provider names DDI 9, which lets Direct3D 9 start.
    EXPECT_EQ(GetDirectXVersion(), 9);
}

} // namespace
