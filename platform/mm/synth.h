// The General MIDI synthesiser behind MIDI streams and the "sequencer" device: FluidSynth with the
// system's General MIDI sound font, rendering into the mixer (never into an audio driver of its own).
// Internal to the platform layer.
#pragma once

#include <windef.h>

#include <memory>
#include <vector>

typedef struct _fluid_synth_t fluid_synth_t;
typedef struct _fluid_hashtable_t fluid_settings_t;

namespace plat
{

class cSynth
{
public:
    // A synthesiser in its reset state: a spare one when there is one, else a new one. Null when
    // FluidSynth or the sound font cannot be had. Loading the sound font takes a while, so closed
    // players give theirs back (Recycle) for the next one.
    static std::unique_ptr<cSynth> Acquire();
    static void Recycle(std::unique_ptr<cSynth> synth);

    ~cSynth();
    cSynth(const cSynth&) = delete;
    cSynth& operator=(const cSynth&) = delete;

    // A short message (status | data1 << 8 | data2 << 16) at frame nFrameInBlock of the block being
    // mixed (for the tests' recording).
    void ShortMessage(DWORD dwMessage, int nFrameInBlock);
    // A system exclusive message from F0 to its F7.
    void SysEx(const BYTE* pData, size_t nSize);
    // Silences every channel; controllers and programs stay.
    void NotesOff();
    void Reset();
    // Adds nFrames stereo frames into pMix.
    void Render(float* pMix, int nFrames);

private:
    cSynth() = default;

    fluid_settings_t* m_pSettings = nullptr;
    fluid_synth_t* m_pSynth = nullptr;
    std::vector<float> m_vfLeft, m_vfRight;
};

// Where the sound font is looked for.
const char* SoundFontPath();

// FluidSynth set up as every synthesiser of the layer is (the mixer's rate, half gain, one core, no
// locking of its own) with the sound font loaded; its settings come back in *ppSettings, to be freed
// after the synthesiser (also when the synthesiser is null). Null when it or the sound font cannot
// be had.
fluid_synth_t* NewFluidSynth(fluid_settings_t** ppSettings);
// A channel message (status | data1 << 8 | data2 << 16) played on pSynth; running status and system
// messages are ignored.
void PlayChannelMessage(fluid_synth_t* pSynth, DWORD dwMessage);

} // namespace plat
