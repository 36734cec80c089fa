// The menu and status functions over the system data: menu width and left edge, the menu text, the
// box drawn into the back buffer, the low-status test and the count of switched-on flags.
#include "game/files/menu_status.h"

#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "support/game_project.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

void SetTerms(const std::vector<std::string>& terms)
{
    g_SystemData.m_vstrTerm.assign(terms.begin(), terms.end());
}

class cMenuTest : public filestest::cGameFilesTest
{
};

TEST_F(cMenuTest, WidthLeftAndTextOfAMenu)
{
    SetTerms({"つづける", "リトライ", "abc", "", "%s%n", "x\ny"});
    struct cCase
    {
        int m_nFirst, m_nCount, m_bCursor;
        int m_nWidth, m_nLeft;
        const char* m_pszText;
    };
    const cCase cases[] = {
        {0, 2, 1, 5, 280, " つづける\n リトライ\n"},
        {0, 2, 0, 4, 288, "つづける\nリトライ\n"},
        {2, 1, 0, 3, 296, "abc\n"}, // one cell per single-byte character
        {3, 1, 0, 0, 320, "\n"},    // an empty term still takes its line
        {3, 1, 1, 1, 312, " \n"},
        {4, 1, 0, 4, 288, "%s%n\n"}, // a term is text, never a format
        {5, 1, 0, 2, 304, "x\ny\n"}, // line feeds take no cell
        {0, 0, 1, 1, 312, ""},
        {0, -3, 0, 0, 320, ""},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.m_nFirst << " " << c.m_nCount << " " << c.m_bCursor);
        EXPECT_EQ(GetMenuWidth(c.m_nFirst, c.m_nCount, c.m_bCursor), c.m_nWidth);
        EXPECT_EQ(GetMenuLeft(320, c.m_nFirst, c.m_nCount, c.m_bCursor), c.m_nLeft);
        EXPECT_EQ(BuildMenuText(c.m_nFirst, c.m_nCount, c.m_bCursor), c.m_pszText);
    }
    // An odd width truncates toward zero on either side of 0.
    EXPECT_EQ(GetMenuLeft(0, 2, 1, 0), -24);
    EXPECT_EQ(GetMenuLeft(-7, 3, 1, 1), -7 - 8);
}

TEST_F(cMenuTest, TermsOutsideTheListAreReportedAndStandInAsTermZero)
{
    SetTerms({"ab", "c"});
    EXPECT_EQ(BuildMenuText(1, 2, 0), "c\nab\n");
    EXPECT_EQ(cLogCapture::CloseRequests(), 1);
    g_SystemData.m_vstrTerm.clear();
    EXPECT_EQ(GetMenuWidth(0, 3, 1), 1);
    EXPECT_EQ(BuildMenuText(0, 1, 0), "\n");
}

TEST_F(cMenuTest, StatusLowAgainstTheLevelOrItsPercent)
{
    cSysStatusItem& item = g_SystemData.m_vStatus.At(1);
    struct cCase
    {
        int m_bPercent, m_nLevel, m_nValue, m_nMax, m_nLow;
    };
    const cCase cases[] = {
        {1, 33, 33, 100, 1}, {1, 33, 34, 100, 0}, {0, 33, 33, 0, 1}, {0, 33, 34, 0, 0},
        {0, -5, -5, 7, 1},   {0, -5, -4, 7, 0},   {1, 50, 1, 2, 1},  {1, 49, 1, 2, 0},
        {1, 0, 0, 0, 0},     {1, 100, 5, 0, 0},   {1, 0, -1, 0, 1},  {1, 10, INT_MAX, INT_MAX, 0},
        {1, 10, -3, 10, 1},  {1, -50, 5, -10, 1},
    };
    for (const cCase& c : cases)
    {
        item.m_nThresholdUnit = c.m_bPercent;
        item.m_nBarThreshold = c.m_nLevel;
        EXPECT_EQ(IsStatusLow(1, c.m_nValue, c.m_nMax), c.m_nLow)
            << c.m_bPercent << " level " << c.m_nLevel << " value " << c.m_nValue << " of " << c.m_nMax;
    }
}

TEST_F(cMenuTest, CountMenuItemsCountsTheFlagsOfASwitchedOnSet)
{
    cSysFlagSet& set = g_SystemData.m_vRanking.At(2);
    set.m_bbCriteria.assign({0, 1, 0, 7, 1});
    set.m_nRankingOn = 1;
    EXPECT_EQ(CountMenuItems(g_SystemData, 2), 3);
    set.m_nRankingOn = 0;
    EXPECT_EQ(CountMenuItems(g_SystemData, 2), 0);
    set.m_nRankingOn = 1;
    set.m_bbCriteria.assign(4, 0);
    EXPECT_EQ(CountMenuItems(g_SystemData, 2), 0);
    set.m_bbCriteria.clear();
    EXPECT_EQ(CountMenuItems(g_SystemData, 2), 0);
}

// The menu on the null host: one box of font 1 in the back buffer, whatever surface was passed.
TEST_F(cMenuTest, DrawTextListDrawsOneBoxIntoTheBackBuffer)
{
    drawtest::cDrawEnvironment env;
    PlatformTest_SetDesktopRefreshRate(60);
    for (int i = 0; i < 256; ++i)
        g_PalBuf[i] =
            PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
    ASSERT_EQ(
        DDInit(0, env.Window(), 640, 480, 8, 1, 0, 1, 60, 1, g_Surfaces, g_GraphicTable, GRAPHIC_SLOT_COUNT),
        1);
    constexpr DWORD kBoxColor = 5;
    ASSERT_TRUE(DDCreateSurface(&g_Surfaces[45], 640, 480, 0, 0));
    DDFillSurface(&g_Surfaces[45], kBoxColor);
    DDSURFACEDATA other{};
    ASSERT_TRUE(DDCreateSurface(&other, 64, 64, 0, 0));
    DDFillSurface(&other, 9);
    ASSERT_TRUE(CreateFonts(g_Fonts, g_FontDescs, GAME_FONT_COUNT));
    DDFillSurface(&g_BackBufferSD, 0);

    SetTerms({"つづける", "リトライ"});
    const int x = 100, y = 50;
    DrawTextList(&other, x, y, 0, 2, 1);

    using drawtest::PixelAt;
    EXPECT_EQ(PixelAt(&other, 0, 0), 9u) << "the surface argument is not drawn on";
    // The frame lies one pixel around the 80 x 32 box.
    EXPECT_EQ(PixelAt(&g_BackBufferSD, x - 1, y + 10), 240u);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, x + 80, y + 10), 240u);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, x + 10, y + 32), 240u);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, x + 81, y + 10), 0u);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, x + 10, y + 33), 0u);
    // Text in each of the two lines, none in the cursor's cell.
    int anText[2] = {0, 0};
    int nInCursorCell = 0;
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 80; ++i)
        {
            const DWORD c = PixelAt(&g_BackBufferSD, x + i, y + j);
            if (c != kBoxColor)
            {
                ++anText[j / 16];
                if (i < 16)
                    ++nInCursorCell;
            }
        }
    EXPECT_GT(anText[0], 20);
    EXPECT_GT(anText[1], 20);
    EXPECT_EQ(nInCursorCell, 0);

    // Nothing at all for an empty menu.
    DDFillSurface(&g_BackBufferSD, 0);
    DrawTextList(nullptr, x, y, 0, 0, 1);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, x - 1, y + 10), 0u);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, x, y), 0u);

    for (cFont& font : g_Fonts)
        font.Release();
    DDReleaseSurface(&other);
    DDReleaseSurface(&g_Surfaces[45]);
}

} // namespace
