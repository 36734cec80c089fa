// The slot rows of the load and save screens as pixels, under both implementations of the drawing
// layer: the box, the lines between the rows, the slot numbers, the date line of a used slot and
// the rows past the end of the list.
#include "game/draw/font.h"
#include "game/files/save_slots.h"

#include "common/logs.h"
#include "game/draw/tests/support/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using drawtest::cDrawEnvironment;
using drawtest::cMode;
using drawtest::PixelAt;

using drawtest::Block;

int CountOther(const std::vector<DWORD>& v, DWORD dwA, DWORD dwB)
{
    int n = 0;
    for (DWORD d : v)
        n += d != dwA && d != dwB;
    return n;
}

cSaveSlotInfo UsedSlot(WORD wYear, WORD wMonth, WORD wDay, WORD wHour, WORD wMinute)
{
    cSaveSlotInfo slot;
    slot.m_nUsed = 1;
    slot.m_stSaveTime.wYear = wYear;
    slot.m_stSaveTime.wMonth = wMonth;
    slot.m_stSaveTime.wDay = wDay;
    slot.m_stSaveTime.wHour = wHour;
    slot.m_stSaveTime.wMinute = wMinute;
    return slot;
}

class SlotListDrawTest : public ::testing::TestWithParam<cMode>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_Env.Start(GetParam()), 1);
        // Text is assembled on colour 0, which is the transparent colour, as in the game's palette. The
        // key outlives a start of the layer: at 8 bits it is set back to palette number 0.
        if (!lpDTCon && GetParam().m_nBpp == 8)
            g_DDConfig.m_dwColorKey = 0;
        else if (!lpDTCon)
        {
            SetErrorLog(false, "EC_Test.txt");
            DDSetTransmit(g_PalBuf[0].peRed, g_PalBuf[0].peGreen, g_PalBuf[0].peBlue);
            SetErrorLog(true, "EC_Test.txt");
        }
        // The box background in colour 5; the menu font's grid of 16 x 16 in colour 241.
        ASSERT_TRUE(DDCreateSurface(&m_Env.m_Table[0], 640, 480, 0, 0));
        DDFillSurface(&m_Env.m_Table[0], 5);
        ASSERT_TRUE(m_Font.Create("ＭＳ ゴシック", 0, 16, 16, 16, 241, &m_Env.m_Table[0], 0, 0, nullptr, 0));
        ASSERT_TRUE(DDCreateSurface(&m_Dst, 400, 100, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&m_Other, 400, 100, 0, 0));
        ASSERT_TRUE(DDCreateSurface(&m_Third, 400, 100, 0, 0));
        // The line colour as a pixel of this mode.
        ASSERT_TRUE(DDCreateSurface(&m_LineSample, 4, 4, 0, 0));
        DDFillSurface(&m_LineSample, 240);
        DDFillSurface(&m_Dst, 0);
        DDFillSurface(&m_Other, 0);
        DDFillSurface(&m_Third, 0);
        m_dwBox = PixelAt(&m_Env.m_Table[0], 0, 0);
        m_dwLine = PixelAt(&m_LineSample, 0, 0);
        m_dwEmpty = PixelAt(&m_Third, 0, 0);
    }
    void TearDown() override
    {
        m_Font.Release();
        DDReleaseSurface(&m_Dst);
        DDReleaseSurface(&m_Other);
        DDReleaseSurface(&m_Third);
        DDReleaseSurface(&m_Env.m_Table[0]);
        DDReleaseSurface(&m_LineSample);
    }

    cDrawEnvironment m_Env;
    cFont m_Font;
    DDSURFACEDATA m_Dst{};
    DDSURFACEDATA m_Other{};
    DDSURFACEDATA m_Third{};
    DDSURFACEDATA m_LineSample{};
    DWORD m_dwBox = 0;
    DWORD m_dwLine = 0;
    DWORD m_dwEmpty = 0;
};

TEST_P(SlotListDrawTest, DateLineOfAUsedSlot)
{
    DrawSlotDate(UsedSlot(2007, 1, 2, 9, 5), &m_Dst, 4, 2, m_Font);
    DrawSlotDate(cSaveSlotInfo(), &m_Third, 4, 2, m_Font);
    m_Font.DrawText(&m_Other, 4, 2, "2007/01/02 09:05\n");
    const std::vector<DWORD> drawn = Block(&m_Dst, 0, 0, 300, 40);
    EXPECT_EQ(drawn, Block(&m_Other, 0, 0, 300, 40));
    EXPECT_GT(CountOther(drawn, m_dwEmpty, m_dwEmpty), 20);
    EXPECT_EQ(CountOther(Block(&m_Third, 0, 0, 300, 40), m_dwEmpty, m_dwEmpty), 0)
        << "an unused slot shows nothing";

    DDFillSurface(&m_Other, 0);
    m_Font.DrawText(&m_Other, 4, 2, "2007/01/02 09:06\n");
    EXPECT_NE(drawn, Block(&m_Other, 0, 0, 300, 40)) << "the minute shows";
}

TEST_P(SlotListDrawTest, RowsWithLinesNumbersAndDates)
{
    cVector<cSaveSlotInfo> slots(3, cSaveSlotInfo());
    slots[1] = UsedSlot(2007, 1, 2, 9, 5);
    slots[2] = UsedSlot(2010, 12, 31, 23, 59);
    const int x = 20, y = 10, nRows = 4;
    // From slot 2: rows 0 and 1 hold slots 2 and 3, rows 2 and 3 are past the end of the list.
    DrawSlotList(&m_Dst, x, y, slots, 1, nRows, m_Font);

    const DWORD dwBox = m_dwBox, dwLine = m_dwLine;
    ASSERT_NE(dwBox, dwLine);
    EXPECT_EQ(PixelAt(&m_Dst, x, y), dwBox);
    EXPECT_EQ(PixelAt(&m_Dst, x + 319, y + 16 * nRows - 1), dwBox);
    EXPECT_NE(PixelAt(&m_Dst, x + 320, y), dwBox) << "320 wide";
    EXPECT_NE(PixelAt(&m_Dst, x, y + 16 * nRows), dwBox) << "16 a row";
    for (int i = 0; i < nRows; ++i)
    {
        const int nRowY = y + 16 * i;
        EXPECT_EQ(PixelAt(&m_Dst, x + 300, nRowY + 15), i < nRows - 1 ? dwLine : dwBox) << "row " << i;
        EXPECT_EQ(PixelAt(&m_Dst, x + 300, nRowY + 14), dwBox) << "row " << i;
        const int nNumber = CountOther(Block(&m_Dst, x + 16, nRowY, 48, 15), dwBox, dwLine);
        const int nDate = CountOther(Block(&m_Dst, x + 64, nRowY, 256, 15), dwBox, dwLine);
        EXPECT_EQ(nNumber > 0, i < 2) << "row " << i;
        EXPECT_EQ(nDate > 0, i == 0 || i == 1) << "row " << i;
    }

    // The number and the date are the texts drawn at their places.
    m_Font.DrawBox(&m_Other, x, y, 320, 16 * nRows);
    for (int i = 0; i < nRows - 1; ++i)
        DDFillRect(&m_Other, x, y + 16 * i + 15, 320, 1, 240);
    m_Font.DrawText(&m_Other, x + 16, y, "2");
    m_Font.DrawText(&m_Other, x + 64, y, "2007/01/02 09:05\n");
    m_Font.DrawText(&m_Other, x + 16, y + 16, "3");
    m_Font.DrawText(&m_Other, x + 64, y + 16, "2010/12/31 23:59\n");
    EXPECT_EQ(Block(&m_Dst, 0, 0, 400, 100), Block(&m_Other, 0, 0, 400, 100));
}

TEST_P(SlotListDrawTest, AnEmptyListShowsTheBoxAndLinesOnly)
{
    const cVector<cSaveSlotInfo> none;
    DrawSlotList(&m_Dst, 0, 0, none, 0, 3, m_Font);
    EXPECT_EQ(PixelAt(&m_Dst, 10, 15), m_dwLine);
    EXPECT_EQ(PixelAt(&m_Dst, 10, 47), m_dwBox) << "no line under the last row";
    EXPECT_EQ(CountOther(Block(&m_Dst, 0, 0, 320, 48), m_dwBox, m_dwLine), 0);
}

const cMode kD3D32{"D3D32Window", true, 32, 1};
const cMode kDD8{"DD8Full", false, 8, 0};
const cMode kDD16{"DD16Window", false, 16, 1};

INSTANTIATE_TEST_SUITE_P(Modes, SlotListDrawTest, ::testing::Values(kD3D32, kDD8, kDD16), drawtest::ModeName);

} // namespace
