// What the mixer plays, pulled by the test instead of an audio device.
#pragma once

#include <gtest/gtest.h>
#include <testsound.h>
#include <windows.h>

#include <vector>

// The next frames of the output, left and right interleaved.
inline std::vector<SHORT> Pull(DWORD nFrames)
{
    std::vector<SHORT> v(static_cast<size_t>(nFrames) * 2);
    EXPECT_TRUE(PlatformTest_PullSound(v.data(), nFrames));
    return v;
}

inline bool AllSilent(const std::vector<SHORT>& v)
{
    for (SHORT s : v)
        if (s != 0)
            return false;
    return true;
}
