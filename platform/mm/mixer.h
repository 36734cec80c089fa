// The process's one sound output. Everything that sounds (sound buffers, MIDI streams, MCI devices,
// the Ogg player module) is a source that the mixer asks for samples, block by block, on whatever
// thread takes the output: the host's audio device, or a test pulling samples (testsound.h).
// Internal to the platform layer, and to modules loaded into the process (see SoundModuleApi).
#pragma once

#include <windef.h>

#include <functional>
#include <memory>

namespace plat
{

// Output format: kMixRate frames per second, two channels.
constexpr int kMixRate = 44100;

class cMixerSource
{
public:
    virtual ~cMixerSource() = default;
    // Adds nFrames stereo frames (left, right interleaved, full scale 1.0) into pMix. Runs with the
    // mixer's lock held: it must not call back into the mixer, and work that may take locks of the
    // layer's callers (callbacks, posted notices) goes through PostAfterMix.
    virtual void Mix(float* pMix, int nFrames) = 0;
};

// Adds a source; it is asked for samples from the next block on.
void AttachSource(const std::shared_ptr<cMixerSource>& source);
// Removes a source. When this returns, no Mix of it runs or will run.
void DetachSource(const cMixerSource* pSource);

// Work to run once the block being mixed is done, on the mixing thread, without the mixer's lock;
// from a source's Mix only. Runs in the order posted.
void PostAfterMix(std::function<void()> work);

// Frames mixed since the process started (the output's clock).
ULONGLONG MixedFrames();

// Mixes the next nFrames frames into pOut as 16-bit stereo and then runs the work posted by the
// sources. The output calls it; so does PlatformTest_PullSound.
void MixOutput(short* pOut, int nFrames);

// The output. Pulled (nothing plays until something pulls) until a host starts another.
//
// StartSdlAudio: the SDL host calls it once SDL is initialised. It opens the default audio device
// through SDL2 and plays the mix there; when no device can be opened, the mix is taken at the pace
// of real time and dropped, so that music and sounds still keep time and end. StopAudio returns to
// pulling (the SDL host calls it before it quits SDL). Both from one thread.
void StartSdlAudio();
void StopAudio();
// Whether the mix is pulled by tests; the outputs switch it.
bool IsOutputPulled();
void SetOutputPulled(bool bPulled);

// What a module loaded into the process (Vox.so) needs of the layer. The module finds it by the
// program's exported symbol "MgSoundModuleApi" (a module linked to a copy of the layer of its own
// would play into a mixer nobody takes samples from).
struct cSoundModuleApi
{
    int m_nVersion; // kSoundModuleApiVersion
    int m_nMixRate;
    void (*m_pfnAttach)(cMixerSource* pSource); // the module keeps ownership
    void (*m_pfnDetach)(cMixerSource* pSource);
    // The Linux path of a Windows path of the system (CP932); false when it cannot be mapped.
    bool (*m_pfnMapPath)(const char* pszWinPath, char* pszOut, size_t nOutSize);
};
constexpr int kSoundModuleApiVersion = 1;

} // namespace plat

extern "C" const plat::cSoundModuleApi* MgSoundModuleApi();
