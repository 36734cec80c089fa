/*
 * Pins win_rand to the number sequence of the Windows C runtime by comparing the first draws from
 * several seeds with fixed lists. Further tests show that the generator's state belongs to the
 * calling thread, and that win_randstate returns a value which, given to win_srand, continues the
 * sequence from that point.
 */
#include <windows.h>
#include <wincrt.h>

#include "testsupport/bounded_wait.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

std::vector<int> Draw(int n)
{
    std::vector<int> values;
    for (int i = 0; i < n; ++i)
        values.push_back(win_rand());
    return values;
}

struct cSeedCase
{
    unsigned int uSeed;
    std::vector<int> first;
};

class CrtRand : public ::testing::TestWithParam<cSeedCase>
{
};

// The sequences of the Windows C runtime, which recorded replays were made with.
TEST_P(CrtRand, ReproducesTheWindowsSequence)
{
    win_srand(GetParam().uSeed);
    EXPECT_EQ(Draw(static_cast<int>(GetParam().first.size())), GetParam().first);
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, CrtRand,
    ::testing::Values(cSeedCase{1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}},
                      cSeedCase{0, {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285, 10450, 30612}},
                      cSeedCase{12345, {7584, 19164, 25795, 22125, 5828}},
                      cSeedCase{0xFFFFFFFFu, {35, 29739, 3374, 11141, 31308}}));

TEST(CrtRandState, ValuesStayInRangeAndEachThreadStartsAtSeedOne)
{
    win_srand(999);
    for (int v : Draw(1000))
        ASSERT_TRUE(v >= 0 && v <= WIN_RAND_MAX);

    // The state is the thread's own: another thread begins at seed 1 whatever this one did.
    static std::vector<int> s_otherThread;
    // CreateThread takes a plain function pointer, so the lambda cannot capture and hands its
    // draws over in a static vector. That vector is read only after the wait has shown that the
    // thread ended.
    HANDLE h = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD
        {
            s_otherThread = Draw(3);
            return 0;
        },
        nullptr, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(h, kSignalBoundMs), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(h);
    EXPECT_EQ(s_otherThread, (std::vector<int>{41, 18467, 6334}));

    win_srand(1);
    EXPECT_EQ(win_rand(), 41) << "this thread's sequence was not disturbed";
}

TEST(CrtRandState, TheStateReadsWithoutDrawingAndSeedsTheSameSequence)
{
    win_srand(777);
    EXPECT_EQ(win_randstate(), 777u);
    win_rand();
    const unsigned int uState = win_randstate();
    // One draw advances the state once, wrapping at 32 bits. From seed 1 the same step gives
    // 2745024, and 2745024 >> 16 is 41, the first value listed for that seed.
    EXPECT_EQ(uState, 777u * 214013u + 2531011u);
    EXPECT_EQ(win_randstate(), uState) << "reading draws nothing";
    const std::vector<int> next = Draw(5);
    win_srand(uState);
    EXPECT_EQ(Draw(5), next);
}

} // namespace
