#include "common/frame_timer.h"

#include <gtest/gtest.h>
#include <testhost.h>

namespace
{

// The frame helpers read timeGetTime only; the manual clock makes every millisecond the tests' own.
class FrameTimerTest : public ::testing::TestWithParam<DWORD>
{
protected:
    void SetUp() override { PlatformTest_UseManualClock(GetParam()); }
    void TearDown() override { PlatformTest_UseRealClock(); }

    cFrameTimer m_Timer;
};

// A start near 0xFFFFFFFF puts the 32-bit wrap of timeGetTime inside every test.
INSTANTIATE_TEST_SUITE_P(Starts, FrameTimerTest, ::testing::Values(DWORD(1000), DWORD(0xFFFFFF00u)));

TEST_P(FrameTimerTest, WaitFrameGrantsOneFrameEvery16MsAt60)
{
    EXPECT_TRUE(m_Timer.WaitFrame(60)); // the first frame is due at once
    int nGranted = 1;
    for (int ms = 1; ms <= 1000; ++ms)
    {
        PlatformTest_AdvanceClock(1);
        // A tight loop: several tries within the same millisecond grant at most one frame.
        int nThisMs = 0;
        for (int i = 0; i < 3; ++i)
            nThisMs += m_Timer.WaitFrame(60);
        EXPECT_LE(nThisMs, 1);
        if (nThisMs)
        {
            EXPECT_EQ(ms % 16, 0) << "granted at " << ms << " ms";
        }
        nGranted += nThisMs;
    }
    EXPECT_EQ(nGranted, 63); // at 0, 16, ..., 992 ms: about 62 a second, not 60
}

TEST_P(FrameTimerTest, WaitFrameDoesNotCatchUpLateFrames)
{
    EXPECT_TRUE(m_Timer.WaitFrame(60));
    PlatformTest_AdvanceClock(100); // six frames late
    EXPECT_TRUE(m_Timer.WaitFrame(60));
    EXPECT_FALSE(m_Timer.WaitFrame(60));
    PlatformTest_AdvanceClock(15);
    EXPECT_FALSE(m_Timer.WaitFrame(60));
    PlatformTest_AdvanceClock(1);
    EXPECT_TRUE(m_Timer.WaitFrame(60));
}

TEST_P(FrameTimerTest, WaitFrameAtRateZeroIsAlwaysDue)
{
    EXPECT_TRUE(m_Timer.WaitFrame(60));
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(m_Timer.WaitFrame(0));
    // Rate 0 leaves the pacer's due time alone.
    EXPECT_FALSE(m_Timer.WaitFrame(60));
}

TEST_P(FrameTimerTest, CountFramesPublishesOncePerSecond)
{
    EXPECT_EQ(m_Timer.CountFrames(0), 0); // starts the first window
    for (int i = 0; i < 60; ++i)
    {
        PlatformTest_AdvanceClock(16);
        EXPECT_EQ(m_Timer.CountFrames(1), 0) << "call " << i;
    }
    PlatformTest_AdvanceClock(999 - 60 * 16);
    EXPECT_EQ(m_Timer.CountFrames(1), 0); // 999 ms: still the first window, 61 counted
    PlatformTest_AdvanceClock(1);
    EXPECT_EQ(m_Timer.CountFrames(1), 61); // closes the window, itself not counted
    EXPECT_EQ(m_Timer.CountFrames(0), 61);

    // The next window starts at the closing call and counts from zero.
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(m_Timer.CountFrames(1), 61);
    PlatformTest_AdvanceClock(999);
    EXPECT_EQ(m_Timer.CountFrames(1), 61);
    PlatformTest_AdvanceClock(1);
    EXPECT_EQ(m_Timer.CountFrames(1), 31);
}

TEST_P(FrameTimerTest, CountFramesWithoutTheFlagNeitherCountsNorCloses)
{
    m_Timer.CountFrames(1);
    m_Timer.CountFrames(1);
    PlatformTest_AdvanceClock(5000);
    EXPECT_EQ(m_Timer.CountFrames(0), 0);
    EXPECT_EQ(m_Timer.CountFrames(1), 2);
}

// The program-wide state is fresh in each test process; only this test touches it.
TEST(FrameTimerGlobalTest, TheProgramWideHelpersKeepOneState)
{
    PlatformTest_UseManualClock(5000);
    EXPECT_TRUE(WaitFrame(60));
    EXPECT_FALSE(WaitFrame(60));
    PlatformTest_AdvanceClock(16);
    EXPECT_TRUE(WaitFrame(60));

    EXPECT_EQ(CountFrames(0), 0);
    CountFrames(1);
    CountFrames(1);
    PlatformTest_AdvanceClock(1000);
    EXPECT_EQ(CountFrames(1), 2);
    EXPECT_EQ(CountFrames(0), 2);
    PlatformTest_UseRealClock();
}

} // namespace
