// A voice that plays PCM samples held in memory: what a DirectSound buffer and a "waveaudio" device
// sound through. Several voices may share one block of samples. Internal to the platform layer.
#pragma once

#include "mm/mixer.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace plat
{

struct cPcmFormat
{
    int nChannels = 1;    // 1 or 2
    int nBits = 16;       // 8 (unsigned) or 16 (signed)
    DWORD dwRate = 22050; // frames per second
    int BlockAlign() const { return nChannels * nBits / 8; }
};

// Whether a WAVEFORMATEX-like description is PCM that voices can play.
bool IsPlayablePcm(WORD wTag, int nChannels, int nBits, DWORD dwRate, int nBlockAlign);

// A gain applied on top of a voice's own (the primary buffer's volume and pan).
struct cMasterGain
{
    std::atomic<float> fLeft{1.0f}, fRight{1.0f};
};

// Hundredths of a decibel (-10000 silent) and pan (-10000 left only .. 10000 right only) as the
// amplitudes of the two channels.
void GainOfVolumePan(LONG lVolume, LONG lPan, float& fLeft, float& fRight);

class cPcmVoice : public cMixerSource
{
public:
    cPcmVoice(std::shared_ptr<std::vector<BYTE>> samples, const cPcmFormat& format,
              std::shared_ptr<cMasterGain> master);

    void Mix(float* pMix, int nFrames) override;

    // All under m_Lock.
    std::mutex m_Lock;
    std::shared_ptr<std::vector<BYTE>> m_pSamples;
    cPcmFormat m_Format;
    std::shared_ptr<cMasterGain> m_pMaster;
    bool m_bPlaying = false;
    bool m_bLooping = false;
    ULONGLONG m_nPos = 0;     // frames, 32.32 fixed point
    ULONGLONG m_nEnd = ~0ull; // where a play without looping stops (frames, 32.32)
    DWORD m_dwRate = 0;       // playback rate; m_Format.dwRate when 0
    LONG m_lVolume = 0;
    LONG m_lPan = 0;
    // Runs after the block in which a play without looping reached its end.
    std::function<void()> m_OnEnd;

    DWORD FrameCount() const;
    // Position in bytes and setting it (rounded down to a whole frame, clamped to the end).
    DWORD BytePos() const;
    void SetBytePos(DWORD dwBytes);
};

} // namespace plat
