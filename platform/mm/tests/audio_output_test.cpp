// The output a host starts: SDL's audio device, or without one a clock that takes the mix in real
// time. Either way sounds keep time, and tests can no longer pull.
#include "../mixer.h"

#include <dsound.h>
#include <testsound.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <stdlib.h>

#include <vector>

namespace
{

// Real time passes until the buffer's position has moved, or the bound is reached.
bool PositionMoves(LPDIRECTSOUNDBUFFER p)
{
    for (int i = 0; i < 5000; ++i)
    {
        DWORD dwPos = 0;
        p->GetCurrentPosition(&dwPos, nullptr);
        if (dwPos > 0)
            return true;
        Sleep(1);
    }
    return false;
}

TEST(AudioOutputTest, DeviceOrClockTakesTheMixInRealTime)
{
    // SDL's dummy device, then a driver that does not exist (no device: the clock).
    for (const char* pszDriver : {"dummy", "none-such"})
    {
        SCOPED_TRACE(pszDriver);
        setenv("SDL_AUDIODRIVER", pszDriver, 1);
        LPDIRECTSOUND pDs = nullptr;
        ASSERT_EQ(DirectSoundCreate(nullptr, &pDs, nullptr), DS_OK);
        WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, 22050, 44100, 2, 16, 0};
        DSBUFFERDESC desc{sizeof desc, DSBCAPS_STATIC, 44100, 0, &wf, {}};
        LPDIRECTSOUNDBUFFER p = nullptr;
        ASSERT_EQ(pDs->CreateSoundBuffer(&desc, &p, nullptr), DS_OK);

        plat::StartSdlAudio();
        EXPECT_FALSE(plat::IsOutputPulled());
        SHORT s[2];
        EXPECT_FALSE(PlatformTest_PullSound(s, 1));
        ASSERT_EQ(p->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
        EXPECT_TRUE(PositionMoves(p));
        p->Stop();
        plat::StopAudio();
        EXPECT_TRUE(plat::IsOutputPulled());
        EXPECT_TRUE(PlatformTest_PullSound(s, 1));
        p->Release();
        pDs->Release();
    }
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
