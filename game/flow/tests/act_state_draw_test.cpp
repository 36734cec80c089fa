// The runtime item drawn on the null host and read back as pixels: its cell at its screen position,
// the mark over it, nothing for a transparent item, and a grown item stretched over its size.
#include "game/draw/tests/support/draw_fixture.h"
#include "game/files/globals.h"
#include "game/files/graphic_table.h"
#include "game/play/act_state.h"
#include "game/play/chara_graph.h"
#include "game/play/tests/support/play_fixture.h"

namespace
{

using namespace drawtest;

class cActStateDrawTest : public playtest::cPlaySceneTest
{
protected:
    void SetUp() override
    {
        cPlaySceneTest::SetUp();
        PlatformTest_SetDesktopRefreshRate(60);
        PlatformTest_SetDesktopDepth(32);
        ASSERT_TRUE(DDInit(0, m_Env.Window(), 640, 480, 32, 1, 1, 1, 60, 1, g_Surfaces, g_GraphicTable,
                           GRAPHIC_SLOT_COUNT));
        // Every pixel of a sheet is a colour of its own place (never the transparent 0); the mark sheet
        // differs from the item sheet.
        WriteSheet("items.bmp", 0x00100000u);
        WriteSheet("marks.bmp", 0x00800000u);
        for (int i = 0; i < 2; ++i)
        {
            ASSERT_EQ(DDCreateSurfaceFromFile(&g_Surfaces[SLOT_ITEM + i], "items.bmp", 1, 32, i), 0);
            ASSERT_EQ(DDCreateSurfaceFromFile(&g_Surfaces[SLOT_MARK + i], "marks.bmp", 1, 32, i), 0);
        }
        ASSERT_TRUE(DDCreateSurface(&m_Dst, 640, 480, 0, 0, DTMEMORYTYPE_VIDEO_RT));
        DDFillSurface(&m_Dst, 5);
        g_LoadedStage.m_nItemCharaBox[0] = 28;
        g_LoadedStage.m_nItemCharaBox[1] = 28;
    }
    void TearDown() override
    {
        DDReleaseSurface(&m_Dst);
        for (DDSURFACEDATA& sd : g_Surfaces)
            DDReleaseSurface(&sd);
        for (DDSURFACEDATA& sd : g_Surfaces)
            sd = DDSURFACEDATA{};
        cPlaySceneTest::TearDown();
    }

    static void WriteSheet(const char* pszName, DWORD dwBase)
    {
        std::vector<DWORD> pixels(480 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x)
                pixels[y * 480 + x] = dwBase + (x << 8) % 0x10000 + (y % 256) + 1;
        WriteFile(pszName, BmpBytes(480, 480, 24, pixels, {}));
    }

    // An item of graphic number n on the stage cell, its screen rectangle refreshed by the draw.
    cActState Item(int nGraphic, int nSize, int nMark, int bTransparent)
    {
        cEdItem entry;
        entry.m_sGraphic = static_cast<short>(nGraphic);
        entry.m_cGiant = static_cast<signed char>(nSize);
        entry.m_cMarkMode = nMark >= 0 ? 1 : 0;
        entry.m_sMark = static_cast<short>(nMark < 0 ? 0 : nMark);
        entry.m_bTransparent = static_cast<unsigned char>(bTransparent);
        cActState item;
        item.Assign(3, entry, 0);
        item.SetBlockPos(12, 12);
        return item;
    }

    cDrawEnvironment m_Env;
    DDSURFACEDATA m_Dst{};
};

TEST_F(cActStateDrawTest, TheCellAndTheMarkLandAtTheScreenPosition)
{
    const DWORD dwBack = PixelAt(&m_Dst, 639, 479);
    cActState item = Item(16, 1, -1, 0);
    item.Draw(&m_Dst, 1);
    const int x0 = item.m_rcScreen.left, y0 = item.m_rcScreen.top;
    ASSERT_GE(x0, 0);
    ASSERT_GE(y0, 0);
    // Graphic 16: column 1 of the item sheet (64 dots a column), row 1.
    for (int d : {0, 7, 31})
        EXPECT_EQ(PixelAt(&m_Dst, x0 + d, y0 + d), PixelAt(&g_Surfaces[SLOT_ITEM], 64 + d, 32 + d)) << d;
    EXPECT_EQ(PixelAt(&m_Dst, x0 + 32, y0), dwBack) << "one cell wide";

    DDFillSurface(&m_Dst, 5);
    cActState marked = Item(16, 1, 17, 0);
    marked.Draw(&m_Dst, 1);
    // Mark 17: column 1, row 2 of the mark sheet.
    for (int d : {0, 31})
        EXPECT_EQ(PixelAt(&m_Dst, x0 + d, y0 + d), PixelAt(&g_Surfaces[SLOT_MARK], 32 + d, 64 + d)) << d;

    DDFillSurface(&m_Dst, 5);
    cActState hidden = Item(16, 1, 17, 1);
    hidden.Draw(&m_Dst, 1);
    EXPECT_EQ(PixelAt(&m_Dst, x0 + 5, y0 + 5), dwBack) << "a transparent item draws nothing";
}

TEST_F(cActStateDrawTest, AGrownItemIsStretchedOverItsSize)
{
    const DWORD dwBack = PixelAt(&m_Dst, 639, 479);
    cActState item = Item(0, 3, -1, 0);
    item.Draw(&m_Dst, 1);
    const int x0 = item.m_rcScreen.left, y0 = item.m_rcScreen.top;
    EXPECT_EQ(item.m_nGraphW, 96);
    ASSERT_GE(x0, 0);
    ASSERT_GE(y0, 0);
    EXPECT_EQ(PixelAt(&m_Dst, x0 + 1, y0 + 1), PixelAt(&g_Surfaces[SLOT_ITEM], 0, 0));
    EXPECT_EQ(PixelAt(&m_Dst, x0 + 94, y0 + 94), PixelAt(&g_Surfaces[SLOT_ITEM], 31, 31));
    EXPECT_NE(PixelAt(&m_Dst, x0 + 95, y0 + 95), dwBack) << "drawn over three cells";
    EXPECT_EQ(PixelAt(&m_Dst, x0 + 96, y0 + 95), dwBack);
}

} // namespace
