// Mixing 32 looping sound buffers for ten seconds of output, as a fraction of real time: the median
// of several repetitions of the thread's processor time, so that a busy machine taking the core away
// for a while is not counted.
#include <dsound.h>
#include <testsound.h>
#include <windows.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Measures what the mixer costs under a fixed load. main creates 32 sound buffers of varied
// format, volume, pan and playback rate, starts them looping, then pulls their mixed output
// through PlatformTest_PullSound in blocks of 1024 frames. NowSeconds reads the processor time of
// the calling thread, so the figure covers only mixing done inside those calls on this thread. The
// buffers must be playing before the first pull, and they stay alive until the result is printed.
static double NowSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

int main()
{
    LPDIRECTSOUND pDs = nullptr;
    if (FAILED(DirectSoundCreate(nullptr, &pDs, nullptr)))
        return 1;
    pDs->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
    std::vector<LPDIRECTSOUNDBUFFER> buffers;
    for (int i = 0; i < 32; ++i)
    {
        // Mixed formats and rates, so that the resampling paths are measured too.
        WAVEFORMATEX wf{WAVE_FORMAT_PCM,
                        static_cast<WORD>(1 + i % 2),
                        static_cast<DWORD>(i % 3 ? 22050 : 44100),
                        0,
                        0,
                        static_cast<WORD>(i % 4 < 2 ? 16 : 8),
                        0};
        // For i = 0 (mono, 16 bits, 44100 Hz) a frame is 2 bytes and a second 88200 bytes. That is
        // also the buffer's size, so each buffer loops after one second at its format's own rate.
        wf.nBlockAlign = static_cast<WORD>(wf.nChannels * wf.wBitsPerSample / 8);
        wf.nAvgBytesPerSec = wf.nSamplesPerSec * wf.nBlockAlign;
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC),
                          DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY,
                          wf.nAvgBytesPerSec,
                          0,
                          &wf,
                          {}};
        LPDIRECTSOUNDBUFFER p = nullptr;
        if (FAILED(pDs->CreateSoundBuffer(&desc, &p, nullptr)))
            return 1;
        void* pv = nullptr;
        DWORD dw = 0;
        p->Lock(0, 0, &pv, &dw, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
        // The values stay within 68 to 188, so they fit a byte; 16-bit buffers take them in pairs
        // as samples.
        for (DWORD b = 0; b < dw; ++b)
            static_cast<BYTE*>(pv)[b] = static_cast<BYTE>(128 + 60 * std::sin(b * 0.05 * (i + 1)));
        p->Unlock(pv, dw, nullptr, 0);
        p->SetVolume(-600);
        p->SetPan((i % 5 - 2) * 2000);
        // From 11025 Hz to 42025 Hz (i = 31), a different rate for each buffer.
        p->SetFrequency(11025 + 1000 * static_cast<DWORD>(i));
        p->Play(0, 0, DSBPLAY_LOOPING);
        buffers.push_back(p);
    }
    const double dSeconds = 10.0;
    const DWORD nFrames = static_cast<DWORD>(PlatformTest_SoundRate() * dSeconds);
    std::vector<SHORT> out(2048);
    // One block before the timing starts, so that work done only on the first pull is not
    // measured.
    PlatformTest_PullSound(out.data(), 1024);
    std::vector<double> took;
    for (int r = 0; r < 5; ++r)
    {
        const double dStart = NowSeconds();
        // Whole blocks only: at 44100 Hz, 441000 frames take 431 pulls, which is 441344 frames.
        for (DWORD done = 0; done < nFrames; done += 1024)
            PlatformTest_PullSound(out.data(), 1024);
        took.push_back(NowSeconds() - dStart);
    }
    std::sort(took.begin(), took.end());
    const double dTook = took[took.size() / 2];
    std::printf(
        "mm mixer 32 voices, 10 s of 44.1 kHz stereo: %.3f s, real time %.0f s, ratio %.2f%%, goal <=1.5%%\n",
        dTook, dSeconds, 100.0 * dTook / dSeconds);
    for (LPDIRECTSOUNDBUFFER p : buffers)
        p->Release();
    pDs->Release();
    return 0;
}
