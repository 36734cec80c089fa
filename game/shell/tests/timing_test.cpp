// The game's frame timing on the driven clock: the frame time, the every-n-frames counter, the
// limiter of Direct3D presentation and the pacer of the DirectDraw frame over whole seconds, late
// frames and the 32-bit wrap.
#include "game/shell/timing.h"

#include "common/frame_timer.h"
#include "game/draw/tests/support/draw_fixture.h"

#include <testhost.h>

#include <cmath>
#include <vector>

namespace
{

using drawtest::cDrawEnvironment;
using drawtest::cMode;

class TimingTest : public ::testing::TestWithParam<DWORD>
{
protected:
    void SetUp() override
    {
        g_FrameTimer = cFrameTimer{};
        PlatformTest_UseManualClock(GetParam());
    }
    void TearDown() override
    {
        PlatformTest_UseRealClock();
        g_FrameTimer = cFrameTimer{};
    }

    // The Direct3D device without vertical sync, as the present paces it.
    void StartDirect3D() { ASSERT_EQ(1, m_Env.Start(cMode{"", true, 16, 1}, 0)); }

    // Milliseconds since the start of the test.
    static DWORD Now() { return timeGetTime() - GetParam(); }

    // As the present does: asks until the frame is due, a millisecond at a time; the time it was.
    static DWORD NextFrame(int nRate, int bReport = 0, DDSURFACEDATA* lpSheet = nullptr)
    {
        for (int i = 0; i < 2000 && !LimitFrame(nRate, bReport, lpSheet); ++i)
            PlatformTest_AdvanceClock(1);
        return Now();
    }

    // As the DirectDraw frame asks its pacer: a millisecond at a time; the time it gave the frame.
    static DWORD NextPacedFrame(int nRate)
    {
        for (int i = 0; i < 2000 && !PaceFrameDue(nRate); ++i)
            PlatformTest_AdvanceClock(1);
        return Now();
    }

    cDrawEnvironment m_Env;
};

// A start just below 0xFFFFFFFF wraps the clock inside every test.
INSTANTIATE_TEST_SUITE_P(Starts, TimingTest, ::testing::Values(DWORD(1000), DWORD(0xFFFFFFFFu - 500)));

TEST_P(TimingTest, LimitFrameSchedulesExactFractionsOfEachSecond)
{
    StartDirect3D();
    // The first second starts at the first call; frame k is due 1000 / 60 * k ms after its start (as
    // computed in floating point: frame 15 at 250.00000000000003), and the 60th frame starts the next
    // second, whose first frame is due at once.
    std::vector<DWORD> expected;
    for (DWORD dwSecond : {DWORD(0), DWORD(984)})
        for (int k = 0; k < 60; ++k)
            expected.push_back(dwSecond + static_cast<DWORD>(std::ceil(1000.0 / 60 * k)));
    std::vector<DWORD> granted;
    for (size_t i = 0; i < expected.size(); ++i)
        granted.push_back(NextFrame(60));
    EXPECT_EQ(granted, expected);
    EXPECT_EQ(g_FrameTimer.m_dwLimitSecondStart - GetParam(), 1968u);
    EXPECT_EQ(g_FrameTimer.m_nLimitFrames, 0);

    // Within a millisecond at most one frame of a schedule that is on time.
    EXPECT_TRUE(LimitFrame(60, 0, nullptr));
    EXPECT_FALSE(LimitFrame(60, 0, nullptr));
    PlatformTest_AdvanceClock(16);
    EXPECT_FALSE(LimitFrame(60, 0, nullptr));
    PlatformTest_AdvanceClock(1);
    EXPECT_TRUE(LimitFrame(60, 0, nullptr));
}

TEST_P(TimingTest, ALateFrameCatchesUpWithTheSchedule)
{
    StartDirect3D();
    EXPECT_EQ(NextFrame(60), 0u);
    PlatformTest_AdvanceClock(100); // frames 1 to 6 are due by now
    int nAtOnce = 0;
    while (LimitFrame(60, 0, nullptr) && nAtOnce < 100)
        ++nAtOnce;
    EXPECT_EQ(nAtOnce, 6);
    EXPECT_EQ(NextFrame(60), 117u);

    // Late across the end of the second: the 60th frame restarts the schedule from the real time.
    PlatformTest_AdvanceClock(2000);
    nAtOnce = 0;
    while (LimitFrame(60, 0, nullptr) && nAtOnce < 100)
        ++nAtOnce;
    EXPECT_EQ(nAtOnce, 60 - 8 + 1); // frames 8 to 59, then the first of the new second
    EXPECT_EQ(g_FrameTimer.m_dwLimitSecondStart - GetParam(), 2117u);
    EXPECT_EQ(NextFrame(60), 2117u + 17);
}

TEST_P(TimingTest, LimitFrameWithoutADeviceOrARateIsAlwaysDue)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(LimitFrame(60, 0, nullptr)) << "no device";
    EXPECT_FALSE(g_FrameTimer.m_bLimitStarted);
    ASSERT_EQ(1, m_Env.Start(cMode{"", false, 16, 1}, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(LimitFrame(60, 0, nullptr)) << "DirectDraw";
    DDRelease();
    StartDirect3D();
    for (int nRate : {0, -60})
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(LimitFrame(nRate, 0, nullptr)) << nRate;
    EXPECT_TRUE(LimitFrame(60, 0, nullptr));
    EXPECT_FALSE(LimitFrame(60, 0, nullptr));
}

// The present sleeps a millisecond at a time until the limiter gives the frame, only without
// vertical sync.
TEST_P(TimingTest, TheDirect3DPresentWaitsForTheLimiterWithoutVerticalSync)
{
    StartDirect3D();
    PlatformTest_SetSleepAdvancesClock(TRUE);
    EXPECT_EQ(DDFlip(60, 0, nullptr), 1);
    EXPECT_EQ(Now(), 0u) << "the first frame is due at once";
    EXPECT_EQ(DDFlip(60, 0, nullptr), 1);
    EXPECT_EQ(Now(), 17u);
    EXPECT_EQ(DDFlip(60, 0, nullptr), 1);
    EXPECT_EQ(Now(), 34u);
    PlatformTest_SetSleepAdvancesClock(FALSE);

    DDRelease();
    g_FrameTimer = cFrameTimer{};
    ASSERT_EQ(1, m_Env.Start(cMode{"", true, 16, 1}, 1));
    EXPECT_EQ(DDFlip(60, 0, nullptr), 1);
    EXPECT_EQ(DDFlip(60, 0, nullptr), 1);
    EXPECT_EQ(Now(), 34u);
    EXPECT_FALSE(g_FrameTimer.m_bLimitStarted) << "vertical sync paces the present";
}

// The report samples once per drawn report, however often the frame was not yet due, and shows
// the averages of 16 samples.
TEST_P(TimingTest, TheReportSamplesOncePerPresentedFrame)
{
    StartDirect3D();
    DDSURFACEDATA sheet{};
    ASSERT_TRUE(DDCreateSurface(&sheet, 128, 256, 1, 0));
    DDFillSurface(&sheet, 7);
    DDFillSurface(&g_BackBufferSD, 0);

    for (int nFrame = 0; nFrame < 16; ++nFrame)
    {
        GetTimeStamp();
        PlatformTest_AdvanceClock(3);
        EXPECT_EQ(ElapsedTime(1), 3);
        EXPECT_EQ(g_FrameTimer.m_dwTimeAverage, 0u) << "frame " << nFrame;
        NextFrame(60, 1, &sheet);
        EXPECT_EQ(g_FrameTimer.m_bReportToggle, 1);
    }
    EXPECT_EQ(g_FrameTimer.m_dwTimeAverage, 3u);
    EXPECT_EQ(g_FrameTimer.m_nTimeSample, 0);
    EXPECT_EQ(g_FrameTimer.m_nFpsSample, 0);
    EXPECT_NE(drawtest::PixelAt(&g_BackBufferSD, 0, 16), drawtest::PixelAt(&g_BackBufferSD, 0, 0))
        << "the report's cells from the sheet at (0, 16)";

    // A call that is not due leaves the samples taken and the toggle at 0 until the report is drawn.
    GetTimeStamp();
    EXPECT_FALSE(LimitFrame(60, 1, &sheet));
    EXPECT_EQ(g_FrameTimer.m_bReportToggle, 0);
    EXPECT_EQ(g_FrameTimer.m_nTimeSample, 1);
    EXPECT_FALSE(LimitFrame(60, 1, &sheet));
    EXPECT_EQ(g_FrameTimer.m_nTimeSample, 1);
    // Without the sheet there is no report.
    EXPECT_FALSE(LimitFrame(60, 1, nullptr));
    NextFrame(60);
    EXPECT_EQ(g_FrameTimer.m_bReportToggle, 0);
    EXPECT_EQ(g_FrameTimer.m_nTimeSample, 1);
    DDReleaseSurface(&sheet);
}

TEST_P(TimingTest, ThePacerGivesEachFrameOnceTheTimeOfTheOneBeforeHasPassed)
{
    // Frame n is due from the millisecond after 1000 (n - 1) / 60: 0, 1, 17, 34, 51, 67, ..., a frame
    // early at most, so 60 frames a second over three seconds and their moves to the next second.
    std::vector<DWORD> expected{0};
    for (int n = 1; n < 181; ++n)
        expected.push_back(static_cast<DWORD>((n - 1) * 1000 / 60 + 1));
    std::vector<DWORD> granted;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        granted.push_back(NextPacedFrame(60));
        EXPECT_FALSE(PaceFrameDue(60)) << "a second frame in the same millisecond, frame " << i;
        EXPECT_FALSE(FrameBehindSchedule(60)) << "frame " << i;
    }
    EXPECT_EQ(granted, expected);
    EXPECT_FALSE(g_FrameTimer.m_bLimitStarted) << "the Direct3D limiter keeps its own schedule";
}

TEST_P(TimingTest, ThePacerCatchesUpALateFrameAndDropsALongDelay)
{
    EXPECT_EQ(NextPacedFrame(60), 0u);
    EXPECT_EQ(NextPacedFrame(60), 1u);
    PlatformTest_AdvanceClock(99); // frame 1 took 99 ms: frames 2 to 6 are due by 100 ms
    for (int n = 2; n <= 6; ++n)
    {
        EXPECT_TRUE(FrameBehindSchedule(60)) << "before frame " << n;
        EXPECT_TRUE(PaceFrameDue(60)) << "frame " << n;
    }
    // Frame 6, due at 100 ms, is on time again: the next one waits for its own time.
    EXPECT_FALSE(FrameBehindSchedule(60));
    EXPECT_FALSE(PaceFrameDue(60));
    EXPECT_EQ(NextPacedFrame(60), 101u);

    // A quarter of a second late (frame 8 was due at 133 ms): one frame now, and the next on a
    // schedule that begins with it.
    PlatformTest_AdvanceClock(283);
    EXPECT_TRUE(FrameBehindSchedule(60));
    EXPECT_TRUE(PaceFrameDue(60));
    EXPECT_FALSE(FrameBehindSchedule(60));
    EXPECT_FALSE(PaceFrameDue(60));
    EXPECT_EQ(NextPacedFrame(60), 385u);
    EXPECT_EQ(NextPacedFrame(60), 384u + 17);

    // No frame for so long that the 32-bit clock's difference turns negative: as far behind.
    PlatformTest_AdvanceClock(0x80000000u);
    EXPECT_TRUE(PaceFrameDue(60));
    EXPECT_FALSE(PaceFrameDue(60));
}

TEST_P(TimingTest, ThePacerWithoutARateOrWithANewOne)
{
    for (int nRate : {0, -60})
    {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(PaceFrameDue(nRate)) << nRate;
        EXPECT_FALSE(FrameBehindSchedule(nRate)) << nRate;
    }
    EXPECT_FALSE(FrameBehindSchedule(60)) << "no schedule yet";
    EXPECT_EQ(NextPacedFrame(30), 0u);
    EXPECT_EQ(NextPacedFrame(30), 1u);
    EXPECT_EQ(NextPacedFrame(30), 34u);
    PlatformTest_AdvanceClock(200);
    EXPECT_FALSE(FrameBehindSchedule(60)) << "a schedule at another rate";
    // A new rate starts its schedule at once, from its first frame.
    EXPECT_TRUE(PaceFrameDue(60));
    EXPECT_FALSE(PaceFrameDue(60));
    EXPECT_EQ(NextPacedFrame(60), 235u);
    EXPECT_EQ(NextPacedFrame(60), 251u);
}

TEST_P(TimingTest, ElapsedTimeMeasuresFromTheFrameStamp)
{
    EXPECT_EQ(ElapsedTime(0), 0) << "before any measurement";
    GetTimeStamp();
    PlatformTest_AdvanceClock(700); // across the wrap for the high start
    EXPECT_EQ(ElapsedTime(0), 0) << "only a measurement changes it";
    EXPECT_EQ(ElapsedTime(1), 700);
    PlatformTest_AdvanceClock(5);
    EXPECT_EQ(ElapsedTime(0), 700);
    EXPECT_EQ(ElapsedTime(1), 705);
}

TEST(FrameSkipCounter, CountsResetsAndAsks)
{
    struct cStep
    {
        int nMode;
        DWORD n;
        int nResult;
    };
    struct cCase
    {
        const char* pszName;
        std::vector<cStep> steps;
    } cases[] = {
        {"EveryThird", {{0, 3, 0}, {1, 3, 0}, {1, 3, 0}, {1, 3, 1}, {1, 3, 0}, {1, 3, 0}, {1, 3, 1}}},
        {"OneCountsEveryCall", {{0, 1, 0}, {1, 1, 1}, {1, 1, 1}, {3, 1, 1}}},
        {"ZeroCountsEveryCall", {{0, 0, 0}, {1, 0, 1}, {1, 0, 1}}},
        {"AskingAfterAReset", {{0, 5, 0}, {2, 5, 1}, {2, 5, 1}, {1, 5, 0}, {2, 5, 0}, {1, 5, 0}, {2, 0, 0}}},
        {"AskingAtTheWrap", {{0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {1, 2, 1}, {2, 2, 1}}},
        {"TheLimitIsUnsigned", {{0, 0xFFFFFFFFu, 0}, {1, 0xFFFFFFFFu, 0}, {1, 0xFFFFFFFFu, 0}, {1, 2, 1}}},
        {"ResetAnyTime", {{0, 4, 0}, {1, 4, 0}, {1, 4, 0}, {0, 4, 0}, {2, 4, 1}, {1, 4, 0}}},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(FrameSkipCounter(c.steps[i].nMode, c.steps[i].n), c.steps[i].nResult) << "step " << i;
    }
    FrameSkipCounter(0, 0);
}

} // namespace
