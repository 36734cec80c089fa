// The screen effects as drawn on the null host: each routine's picture after half its run against
// a small golden sample of the screen (8-bit DirectDraw, whose pixels are palette numbers), the
// advance of each kind frame by frame, frozen frames, the end, and damaged records.
#include "game/files/globals.h"
#include "game/files/runtime_tables.h"
#include "game/play/screen_effect_draw.h"
#include "support/stage_draw_fixture.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

using drawtest::cMode;
using drawtest::PixelAt;
using playtest::cCharaSpec;

const cMode kEffectDD8 = {"DD8Full", false, 8, 0};
const cMode kEffectD3D32 = {"D3D32Window", true, 32, 1};

// The frame before the effect: 4 x 4 blocks of their own colour.
int PictureColour(int x, int y)
{
    return 20 + ((x / 4) * 5 + (y / 4) * 11) % 200;
}

class cScreenEffectTest : public playtest::cStageDrawTest
{
protected:
    void SetUp() override
    {
        cStageDrawTest::SetUp();
        m_pLogs = std::make_unique<cLogCapture>();
        g_Database.m_vScrEffect.assign(1, cEdScrEffect());
        g_Database.m_vScrEffect[0].m_nKind = 0;
    }
    void TearDown() override
    {
        ScrEffectTemplates.clear();
        ScrEffectTemplatesRev.clear();
        g_Database = cDatabase();
        cStageDrawTest::TearDown();
        m_pLogs.reset();
    }

    void Start(const cMode& mode)
    {
        StartDrawing(mode);
        MakeSlot(SLOT_SCREEN_WORK, 640, 480, 0, 0);
        MakeSlot(SLOT_SCREEN_WORK_PIXELS, 640, 480, 0, 0);
        // Player 1's centre at (216, 166).
        cPlayerChara& player = AddPlayer(cCharaSpec{});
        player.m_rcScreen = {200, 150, 231, 181};
        player.m_nGraphW = 32;
        player.m_nGraphH = 32;
        // The source picture, drawn once and copied into the back buffer every frame.
        ASSERT_TRUE(DDCreateSurface(&m_Picture, 640, 480, 0, 0));
        for (int y = 0; y < 480; y += 4)
            for (int x = 0; x < 640; x += 4)
                DDFillRect(&m_Picture, x, y, 4, 4, static_cast<DWORD>(PictureColour(x, y)));
    }

    void TearDownPicture()
    {
        DDReleaseSurface(&m_Picture);
        m_Picture = DDSURFACEDATA{};
    }

    // The effect of the kind and parameters started forward, once.
    void StartEffect(int nKind, std::array<int, 5> p)
    {
        cEdScrEffect rec;
        rec.m_nKind = nKind;
        for (int i = 0; i < 5; ++i)
            rec.m_nParam[i] = p[i];
        g_Database.m_vScrEffect.push_back(rec);
        g_Database.m_vScrEffectRev = g_Database.m_vScrEffect;
        BuildScrEffectTemplates(ScrEffectTemplates, ScrEffectTemplatesRev);
        Scene().m_ScreenEffect.Start(g_Database.m_vScrEffect.Count() - 1, 0, 0);
    }

    // One frame: the stage's picture, then the effect over it.
    void Frame(int bFrozen = 0)
    {
        DDBlt(&g_BackBufferSD, 0, 0, 640, 480, &m_Picture, 0, 0, 0);
        Scene().DrawScreenEffect(bFrozen);
    }

    // The screen sampled every 16 dots from (3, 3): 30 lines of 40 palette numbers.
    static std::string Sample()
    {
        std::ostringstream out;
        for (int y = 3; y < 480; y += 16)
        {
            for (int x = 3; x < 640; x += 16)
            {
                char sz[4];
                std::snprintf(sz, sizeof sz, "%02x", static_cast<unsigned>(PixelAt(&g_BackBufferSD, x, y)));
                out << sz;
            }
            out << '\n';
        }
        return out.str();
    }

    // The sample against its golden file; MG_UPDATE_GOLDEN=1 writes the file instead.
    static void ExpectGolden(const std::string& strName)
    {
        const std::string strPath = std::string(MG_TEST_DATA_DIR) + "/screen_effects/" + strName + ".txt";
        const std::string strActual = Sample();
        if (std::getenv("MG_UPDATE_GOLDEN"))
        {
            std::ofstream(strPath, std::ios::binary) << strActual;
            return;
        }
        std::ifstream in(strPath, std::ios::binary);
        ASSERT_TRUE(in.good()) << strPath;
        std::stringstream want;
        want << in.rdbuf();
        EXPECT_EQ(strActual, want.str()) << strName;
    }

    cScrEffectRun& Run() { return Scene().m_ScreenEffect; }

    std::unique_ptr<cLogCapture> m_pLogs;
    DDSURFACEDATA m_Picture{};
};

TEST_F(cScreenEffectTest, EachKindsPictureHalfWayThroughItsRun)
{
    struct cCase
    {
        const char* m_pszName;
        int m_nKind;
        std::array<int, 5> m_Params;
    };
    const cCase kCases[] = {
        {"move", 1, {10, 0, 0, 64, -32}},       {"shake_x", 2, {10, 8, 2, 0, 0}},
        {"shake_y", 3, {10, 8, 2, 0, 0}},       {"strips_h", 4, {10, 0, 40, 6, 0}},
        {"strips_v", 5, {10, 0, 40, 6, 0}},     {"wave_h", 6, {10, 0, 20, 2, 8}},
        {"wave_v", 7, {10, 0, 20, 2, 8}},       {"rotate", 9, {10, 0, 90, 0, 0}},
        {"circle", 10, {10, 400, 0, 4, 0}},     {"zoom_in", 11, {10, 640, 1280, 0, 0}},
        {"zoom_out", 11, {10, 640, 320, 0, 0}}, {"lens", 12, {10, 200, 50, 0, 0}},
        {"mosaic", 13, {10, 1, 33, 0, 0}},
    };
    Start(kEffectDD8);
    for (const cCase& c : kCases)
    {
        StartEffect(c.m_nKind, c.m_Params);
        for (int i = 0; i < 30; ++i)
            Frame();
        ASSERT_NE(Run().m_sNo, 0) << c.m_pszName << " still runs";
        ExpectGolden(c.m_pszName);
        Run().m_sNo = 0;
    }
    TearDownPicture();
}

TEST_F(cScreenEffectTest, MoveAndShakeAdvanceFrameByFrame)
{
    Start(kEffectDD8);
    // From (0, 0) toward (64, -32) over a second: the position is taken before each step.
    StartEffect(1, {10, 0, 0, 64, -32});
    for (int i = 0; i < 30; ++i)
        Frame();
    // After 30 steps of 1/6 the value is 5: 64 / 10 x 5 and -32 / 10 x 5 (of the 29th value
    // 29/6: trunc(30.93), trunc(-15.46)).
    EXPECT_EQ(Run().m_nWorkX, 30);
    EXPECT_EQ(Run().m_nWorkY, -15);
    // The screen shows the picture where the position stood when the frame was drawn.
    Frame();
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 40, 40), static_cast<DWORD>(PictureColour(40 - 30, 40 + 15)));
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 10, 40), 16u) << "the uncovered part is colour 16";

    // The horizontal shake: 2 swings of 8 dots over 60 frames, 64 / 60 dots a frame; only the
    // strip it uncovers is cleared.
    StartEffect(2, {10, 8, 2, 0, 0});
    Frame();
    EXPECT_DOUBLE_EQ(Run().m_dValue2, 64.0 / 60);
    for (int i = 0; i < 7; ++i)
        Frame();
    EXPECT_EQ(Run().m_dValue2, 8.0) << "held at the width";
    EXPECT_EQ(Run().m_nWorkX, 1) << "and turning back";
    Frame();
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 7, 100), 16u);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 8, 100), static_cast<DWORD>(PictureColour(0, 100)));
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 639, 100), static_cast<DWORD>(PictureColour(631, 100)));
    TearDownPicture();
}

TEST_F(cScreenEffectTest, FrozenFramesDrawWithoutAdvancingAndTheEndStopsTheEffect)
{
    Start(kEffectDD8);
    // 0 to 60 at 1 a frame: the 61st step passes the end.
    StartEffect(4, {10, 0, 60, 6, 0});
    Frame(1);
    Frame(1);
    EXPECT_EQ(Run().m_dValue, 0.0);
    int nFrames = 0;
    while (Run().m_sNo != 0 && nFrames < 1000)
    {
        Frame();
        ++nFrames;
    }
    EXPECT_EQ(nFrames, 61);
    // Ended: the next frame is left as the stage drew it.
    Frame();
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 100, 100), static_cast<DWORD>(PictureColour(100, 100)));

    // The wave's phase moves only on unfrozen frames.
    StartEffect(6, {10, 0, 20, 2, 8});
    Frame(1);
    EXPECT_EQ(Run().m_nWorkX, 0);
    Frame();
    EXPECT_EQ(Run().m_nWorkX, 1);
    Run().m_nWorkX = 359;
    Frame();
    EXPECT_EQ(Run().m_nWorkX, 0);
    TearDownPicture();
}

TEST_F(cScreenEffectTest, BlinkShowsTheBackgroundAlternately)
{
    Start(kEffectDD8);
    cScrollLayer layer;
    layer.SetDefault();
    layer.m_nShowAtStart = 1;
    layer.m_nColorOnly = 1;
    layer.m_nColor = 30;
    layer.m_nFront = 0;
    g_LoadedStage.m_vScrollLayer.assign(1, layer);
    StartEffect(8, {10, 5, 0, 0, 0});
    std::string strSeen;
    for (int i = 0; i < 24; ++i)
    {
        Frame(i == 7 ? 1 : 0);
        strSeen += PixelAt(&g_BackBufferSD, 100, 100) == 30u ? 'B' : 'S';
    }
    // The toggle flips once the counter reaches 5; the frozen frame (the 8th) draws as its
    // neighbours but does not count.
    EXPECT_EQ(strSeen, "BBBBBBSSSSSSBBBBBSSSSSBB");
    TearDownPicture();
}

TEST_F(cScreenEffectTest, DamagedRecordsNeverDivideByZero)
{
    Start(kEffectDD8);
    // A duration of 0: the move and the shakes count it as 1; a strip count of 0 is one strip.
    StartEffect(1, {0, 0, 0, 64, -32});
    for (int i = 0; i < 10 && Run().m_sNo != 0; ++i)
    {
        Frame();
        EXPECT_GE(Run().m_nWorkX, 0);
        EXPECT_LE(Run().m_nWorkX, 64);
        EXPECT_LE(Run().m_nWorkY, 0);
        EXPECT_GE(Run().m_nWorkY, -32);
    }
    StartEffect(2, {0, 8, 2, 0, 0});
    Frame();
    EXPECT_TRUE(Run().m_dValue2 == Run().m_dValue2) << "no NaN";
    EXPECT_LE(Run().m_dValue2, 8.0);
    StartEffect(4, {10, 0, 40, 0, 0});
    Frame();
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 100, 100), static_cast<DWORD>(PictureColour(100, 100)))
        << "one strip at offset 0";
    // A kind without a routine ends at its first step.
    StartEffect(40, {10, 0, 40, 0, 0});
    Frame(1);
    EXPECT_NE(Run().m_sNo, 0);
    Frame();
    EXPECT_EQ(Run().m_sNo, 0);
    TearDownPicture();
}

TEST_F(cScreenEffectTest, DeviceMovesThePictureThroughTheVirtualBackBuffer)
{
    Start(kEffectD3D32);
    const DWORD dwEmpty = Colour(16);
    StartEffect(1, {1, 0, 0, 64, 0});
    DDSetVirtualBack(1);
    for (int i = 0; i < 4; ++i)
        Frame();
    // The fourth step took the position from the value 3/6: trunc(64 x 3/6) = 32.
    EXPECT_EQ(Run().m_nWorkX, 32);
    DDSetVirtualBack(1);
    Frame();
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 20, 100), dwEmpty);
    EXPECT_EQ(PixelAt(&g_BackBufferSD, 100, 100), PixelAt(&m_Picture, 100 - 32, 100));
    // The end switches the virtual back buffer off.
    while (Run().m_sNo != 0)
        Frame();
    EXPECT_EQ(lpDTCon->m_bVirtualBack, 0);
    TearDownPicture();
}

} // namespace
