// PCM voices: linear interpolation to the output rate, per-channel gain from volume and pan.
#include "mm/pcm_voice.h"

#include <windows.h>

#include <cmath>

namespace plat
{

bool IsPlayablePcm(WORD wTag, int nChannels, int nBits, DWORD dwRate, int nBlockAlign)
{
    return wTag == WAVE_FORMAT_PCM && (nChannels == 1 || nChannels == 2) && (nBits == 8 || nBits == 16) &&
           dwRate >= 100 && dwRate <= 200000 && nBlockAlign == nChannels * nBits / 8;
}

void GainOfVolumePan(LONG lVolume, LONG lPan, float& fLeft, float& fRight)
{
    auto amp = [](LONG hundredths)
    { return hundredths <= -10000 ? 0.0f : std::pow(10.0f, hundredths / 2000.0f); };
    const float fGain = amp(lVolume);
    fLeft = fGain * (lPan > 0 ? amp(-lPan) : 1.0f);
    fRight = fGain * (lPan < 0 ? amp(lPan) : 1.0f);
}

cPcmVoice::cPcmVoice(std::shared_ptr<std::vector<BYTE>> samples, const cPcmFormat& format,
                     std::shared_ptr<cMasterGain> master)
    : m_pSamples(std::move(samples)), m_Format(format), m_pMaster(std::move(master))
{
}

DWORD cPcmVoice::FrameCount() const
{
    return static_cast<DWORD>(m_pSamples->size() / static_cast<size_t>(m_Format.BlockAlign()));
}

DWORD cPcmVoice::BytePos() const
{
    return static_cast<DWORD>((m_nPos >> 32) * static_cast<ULONGLONG>(m_Format.BlockAlign()));
}

void cPcmVoice::SetBytePos(DWORD dwBytes)
{
    const ULONGLONG nFrame = std::min<ULONGLONG>(dwBytes / m_Format.BlockAlign(), FrameCount());
    m_nPos = nFrame << 32;
}

namespace
{

template <int nBits> inline float SampleAt(const BYTE* p)
{
    if constexpr (nBits == 8)
        return (static_cast<int>(*p) - 128) / 128.0f;
    else
        return static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
}

// What a block's frames read from a voice.
struct cMixRun
{
    const BYTE* m_pData;
    DWORD m_dwCount;    // frames
    ULONGLONG m_nStep;  // source frames an output frame, 32.32
    ULONGLONG m_nTotal; // m_dwCount, 32.32
    ULONGLONG m_nStop;  // where the play stops or wraps, 32.32
    bool m_bLooping;
    float m_fLeft, m_fRight;
};

// Adds the voice's frames from nPos on to the mix, one format's loop, so that no frame pays for a
// call or a format test; the frames it has mixed (fewer than nFrames when a play without looping
// reached its stop). A mono frame is one sample for both sides.
template <int nBits, int nChannels> int MixRunT(const cMixRun& r, ULONGLONG& nPos, float* pMix, int nFrames)
{
    constexpr size_t kSample = nBits / 8, kFrame = kSample * nChannels;
    ULONGLONG nAt = nPos;
    int i = 0;
    for (; i < nFrames; ++i)
    {
        if (nAt >= r.m_nStop)
        {
            if (!r.m_bLooping)
                break;
            nAt %= r.m_nTotal;
        }
        const DWORD dwFrame = static_cast<DWORD>(nAt >> 32);
        const float fFrac = static_cast<float>(nAt & 0xFFFFFFFFu) / 4294967296.0f;
        DWORD dwNext = dwFrame + 1;
        if (dwNext >= r.m_dwCount)
            dwNext = r.m_bLooping ? 0 : dwFrame;
        const BYTE* p = r.m_pData + dwFrame * kFrame;
        const BYTE* q = r.m_pData + dwNext * kFrame;
        float fL = SampleAt<nBits>(p);
        if (fFrac != 0.0f)
            fL += (SampleAt<nBits>(q) - fL) * fFrac;
        float fR = fL;
        if constexpr (nChannels == 2)
        {
            fR = SampleAt<nBits>(p + kSample);
            if (fFrac != 0.0f)
                fR += (SampleAt<nBits>(q + kSample) - fR) * fFrac;
        }
        pMix[2 * i] += fL * r.m_fLeft;
        pMix[2 * i + 1] += fR * r.m_fRight;
        nAt += r.m_nStep;
    }
    nPos = nAt;
    return i;
}

} // namespace

void cPcmVoice::Mix(float* pMix, int nFrames)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    const DWORD dwCount = FrameCount();
    if (!m_bPlaying || dwCount == 0)
        return;
    float fLeft, fRight;
    GainOfVolumePan(m_lVolume, m_lPan, fLeft, fRight);
    if (m_pMaster)
    {
        fLeft *= m_pMaster->fLeft.load();
        fRight *= m_pMaster->fRight.load();
    }
    const DWORD dwRate = m_dwRate ? m_dwRate : m_Format.dwRate;
    cMixRun r;
    r.m_pData = m_pSamples->data();
    r.m_dwCount = dwCount;
    r.m_nStep = (static_cast<ULONGLONG>(dwRate) << 32) / kMixRate;
    r.m_nTotal = static_cast<ULONGLONG>(dwCount) << 32;
    r.m_nStop = m_bLooping ? r.m_nTotal : std::min(r.m_nTotal, m_nEnd);
    r.m_bLooping = m_bLooping;
    r.m_fLeft = fLeft;
    r.m_fRight = fRight;
    int nMixed;
    if (m_Format.nBits == 8)
        nMixed = m_Format.nChannels == 2 ? MixRunT<8, 2>(r, m_nPos, pMix, nFrames)
                                         : MixRunT<8, 1>(r, m_nPos, pMix, nFrames);
    else
        nMixed = m_Format.nChannels == 2 ? MixRunT<16, 2>(r, m_nPos, pMix, nFrames)
                                         : MixRunT<16, 1>(r, m_nPos, pMix, nFrames);
    if (nMixed < nFrames)
    {
        m_bPlaying = false;
        m_nPos = 0;
        if (m_OnEnd)
            PostAfterMix(m_OnEnd);
    }
}

} // namespace plat
