// The outputs a host starts: an SDL2 audio device, or, without one, a clock that takes the mix at the
// pace of real time.
#include "mm/mixer.h"

#include <SDL.h>

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace plat
{
namespace
{

SDL_AudioDeviceID g_Device = 0;
std::thread g_Clock;
std::atomic<bool> g_bClockQuit{false};

void SDLCALL DeviceCallback(void*, Uint8* pStream, int nLen)
{
    MixOutput(reinterpret_cast<short*>(pStream), nLen / 4);
}

ULONGLONG MonotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000000000ull + static_cast<ULONGLONG>(ts.tv_nsec);
}

// Mixes what real time asks for every 10 ms and drops it.
void ClockLoop()
{
    std::vector<short> block;
    const ULONGLONG nStart = MonotonicNs();
    ULONGLONG nDone = 0;
    while (!g_bClockQuit)
    {
        const ULONGLONG nDue = (MonotonicNs() - nStart) * static_cast<ULONGLONG>(kMixRate) / 1000000000ull;
        while (nDone < nDue)
        {
            const int n = static_cast<int>(std::min<ULONGLONG>(nDue - nDone, 1024));
            block.resize(static_cast<size_t>(n) * 2);
            MixOutput(block.data(), n);
            nDone += static_cast<ULONGLONG>(n);
        }
        timespec wait{0, 10 * 1000 * 1000};
        nanosleep(&wait, nullptr);
    }
}

} // namespace

void StartSdlAudio()
{
    if (g_Device || g_Clock.joinable())
        return;
    SetOutputPulled(false);
    // A host that lives for the whole run never stops its output itself: stop it at exit, before the
    // clock thread's object is destroyed, so no thread is left running into the process's end.
    static const bool bStopAtExit = std::atexit(&StopAudio) == 0;
    (void)bStopAtExit;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0)
    {
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = &DeviceCallback;
        SDL_AudioSpec have{};
        g_Device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0); // SDL converts to the device
        if (g_Device)
        {
            SDL_PauseAudioDevice(g_Device, 0);
            return;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    g_bClockQuit = false;
    g_Clock = std::thread(&ClockLoop);
}

void StopAudio()
{
    if (g_Device)
    {
        SDL_CloseAudioDevice(g_Device);
        g_Device = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (g_Clock.joinable())
    {
        g_bClockQuit = true;
        g_Clock.join();
    }
    SetOutputPulled(true);
}

} // namespace plat
