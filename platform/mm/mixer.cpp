// The mixer: sources summed in floating point, clipped once into the 16-bit output.
#include "mm/mixer.h"

#include "kernel/path_map.h"

#include <testsound.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

namespace plat
{
namespace
{

struct cMixer
{
    // Held while sources are mixed and while the source list changes.
    std::mutex m_Lock;
    // One output mixes at a time, and its after-mix work runs before the next block starts, so that
    // notices arrive in the order their sounds played.
    std::mutex m_OutputLock;
    std::vector<std::shared_ptr<cMixerSource>> m_vSources;
    std::vector<std::function<void()>> m_vAfterMix; // under lock
    std::vector<float> m_vScratch;
    std::atomic<ULONGLONG> m_nFrames{0};
    std::atomic<bool> m_bPulled{true};
};

cMixer& Mixer()
{
    static cMixer* mixer = new cMixer; // sources may be detached while the process exits
    return *mixer;
}

} // namespace

void AttachSource(const std::shared_ptr<cMixerSource>& source)
{
    cMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.m_Lock);
    m.m_vSources.push_back(source);
}

void DetachSource(const cMixerSource* pSource)
{
    std::shared_ptr<cMixerSource> keep; // freed after the lock is released
    cMixer& m = Mixer();
    std::lock_guard<std::mutex> guard(m.m_Lock);
    auto it = std::find_if(m.m_vSources.begin(), m.m_vSources.end(),
                           [pSource](const std::shared_ptr<cMixerSource>& s) { return s.get() == pSource; });
    if (it != m.m_vSources.end())
    {
        keep = std::move(*it);
        m.m_vSources.erase(it);
    }
}

void PostAfterMix(std::function<void()> work)
{
    Mixer().m_vAfterMix.push_back(std::move(work)); // the mixer's lock is held by the caller's Mix
}

ULONGLONG MixedFrames()
{
    return Mixer().m_nFrames.load();
}

void MixOutput(short* pOut, int nFrames)
{
    if (nFrames <= 0)
        return;
    cMixer& m = Mixer();
    std::lock_guard<std::mutex> output(m.m_OutputLock);
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> guard(m.m_Lock);
        m.m_vScratch.assign(static_cast<size_t>(nFrames) * 2, 0.0f);
        for (const std::shared_ptr<cMixerSource>& s : m.m_vSources)
            s->Mix(m.m_vScratch.data(), nFrames);
        for (size_t i = 0; i < m.m_vScratch.size(); ++i)
        {
            const float f = m.m_vScratch[i];
            pOut[i] = static_cast<short>(std::clamp(std::lround(f * 32768.0f), -32768L, 32767L));
        }
        m.m_nFrames += static_cast<ULONGLONG>(nFrames);
        work.swap(m.m_vAfterMix);
    }
    for (std::function<void()>& w : work)
        w();
}

bool IsOutputPulled()
{
    return Mixer().m_bPulled.load();
}

void SetOutputPulled(bool bPulled)
{
    Mixer().m_bPulled = bPulled;
}

namespace
{

void ApiAttach(cMixerSource* pSource)
{
    AttachSource(std::shared_ptr<cMixerSource>(pSource, [](cMixerSource*) {}));
}

void ApiDetach(cMixerSource* pSource)
{
    DetachSource(pSource);
}

bool ApiMapPath(const char* pszWinPath, char* pszOut, size_t nOutSize)
{
    if (!pszWinPath || !pszOut || nOutSize == 0)
        return false;
    const std::string path = MapPath(pszWinPath);
    if (path.empty() || path.size() + 1 > nOutSize)
        return false;
    std::memcpy(pszOut, path.c_str(), path.size() + 1);
    return true;
}

const cSoundModuleApi kApi = {kSoundModuleApiVersion, kMixRate, &ApiAttach, &ApiDetach, &ApiMapPath};

} // namespace
} // namespace plat

extern "C" __attribute__((visibility("default"), used)) const plat::cSoundModuleApi* MgSoundModuleApi()
{
    return &plat::kApi;
}

DWORD PlatformTest_SoundRate()
{
    return plat::kMixRate;
}

BOOL PlatformTest_PullSound(SHORT* pSamples, DWORD nFrames)
{
    if (!plat::IsOutputPulled() || !pSamples)
        return FALSE;
    // In blocks of the size a device would take, so that sources see the block sizes they get in
    // play.
    while (nFrames > 0)
    {
        const DWORD n = std::min<DWORD>(nFrames, 1024);
        plat::MixOutput(pSamples, static_cast<int>(n));
        pSamples += n * 2;
        nFrames -= n;
    }
    return TRUE;
}
