// The output a host starts: SDL's audio device, or without one a clock that takes the mix in real
// time. Either way sounds keep time, and tests can no longer pull.
#include "../mixer.h"
#include "testsupport/temp_folder.h"

#include <dsound.h>
#include <testsound.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>
#include <stdlib.h>

#include <cmath>
#include <string>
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

// SDL's disk driver writes what the device plays to a file: the samples of a playing buffer must
// arrive there, at the buffer's pitch, with silence where nothing plays.
TEST(AudioOutputTest, DeviceReceivesTheMix)
{
    const std::string dir = MakeTempFolder();
    ASSERT_FALSE(dir.empty());
    const std::string file = dir + "/out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);

    LPDIRECTSOUND pDs = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &pDs, nullptr), DS_OK);
    // One second of a 441 Hz square wave (100 frames a period) at 44.1 kHz, mono.
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
    DSBUFFERDESC desc{sizeof desc, DSBCAPS_STATIC, 88200, 0, &wf, {}};
    LPDIRECTSOUNDBUFFER p = nullptr;
    ASSERT_EQ(pDs->CreateSoundBuffer(&desc, &p, nullptr), DS_OK);
    void* pData = nullptr;
    DWORD cb = 0;
    ASSERT_EQ(p->Lock(0, 88200, &pData, &cb, nullptr, nullptr, 0), DS_OK);
    auto* pSamples = static_cast<SHORT*>(pData);
    for (DWORD i = 0; i < cb / 2; ++i)
        pSamples[i] = (i % 100) < 50 ? 12000 : -12000;
    p->Unlock(pData, cb, nullptr, 0);

    plat::StartSdlAudio();
    ASSERT_FALSE(plat::IsOutputPulled()) << "the disk device did not open";
    Sleep(200);
    ASSERT_EQ(p->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    Sleep(400);
    p->Stop();
    Sleep(200);
    plat::StopAudio();
    p->Release();
    pDs->Release();
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::vector<short> out;
    if (FILE* f = fopen(file.c_str(), "rb"))
    {
        short buf[4096];
        size_t n;
        while ((n = fread(buf, sizeof(short), 4096, f)) > 0)
            out.insert(out.end(), buf, buf + n);
        fclose(f);
    }
    RemoveFolder(dir);
    ASSERT_GT(out.size(), 2u * 44100 / 2) << "the device took less than half a second";

    // The loudest stretch is the tone: its sign changes twice a period in both channels.
    size_t nFirst = out.size(), nLast = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (std::abs(out[i]) > 1000)
        {
            nFirst = std::min(nFirst, i);
            nLast = i;
        }
    ASSERT_LT(nFirst, nLast) << "nothing audible reached the device";
    EXPECT_GT(nFirst, 2u * 44100 / 20) << "sound before the buffer played";
    const size_t nFrames = (nLast - nFirst) / 2;
    // 0.4 s of play; a loaded machine may stretch it but never shrinks it below a few periods.
    EXPECT_GT(nFrames, 44100u / 10);
    EXPECT_LT(nFrames, 44100u * 3);
    int nChanges = 0;
    for (size_t i = nFirst + 2; i <= nLast; i += 2)
        if ((out[i] > 0) != (out[i - 2] > 0) && out[i] != 0 && out[i - 2] != 0)
            ++nChanges;
    const double dHz = nChanges / 2.0 / (static_cast<double>(nFrames) / 44100.0);
    EXPECT_NEAR(dHz, 441.0, 20.0);
    for (size_t i = nFirst; i + 1 <= nLast; i += 2)
        ASSERT_EQ(out[i], out[i + 1]) << "a mono buffer at the centre plays alike on both sides";
}

} // namespace
