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

float cPcmVoice::Sample(DWORD dwFrame, int nChannel) const
{
    const BYTE* p = m_pSamples->data() + static_cast<size_t>(dwFrame) * m_Format.BlockAlign();
    if (m_Format.nChannels == 2)
        p += nChannel * (m_Format.nBits / 8);
    if (m_Format.nBits == 8)
        return (static_cast<int>(*p) - 128) / 128.0f;
    return static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0f;
}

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
    const ULONGLONG nStep = (static_cast<ULONGLONG>(dwRate) << 32) / kMixRate;
    const ULONGLONG nTotal = static_cast<ULONGLONG>(dwCount) << 32;
    const ULONGLONG nStop = m_bLooping ? nTotal : std::min(nTotal, m_nEnd);
    for (int i = 0; i < nFrames; ++i)
    {
        if (m_nPos >= nStop)
        {
            if (!m_bLooping)
            {
                m_bPlaying = false;
                m_nPos = 0;
                if (m_OnEnd)
                    PostAfterMix(m_OnEnd);
                return;
            }
            m_nPos %= nTotal;
        }
        const DWORD dwFrame = static_cast<DWORD>(m_nPos >> 32);
        const float fFrac = static_cast<float>(m_nPos & 0xFFFFFFFFu) / 4294967296.0f;
        DWORD dwNext = dwFrame + 1;
        if (dwNext >= dwCount)
            dwNext = m_bLooping ? 0 : dwFrame;
        for (int c = 0; c < 2; ++c)
        {
            const int nChannel = m_Format.nChannels == 2 ? c : 0;
            float f = Sample(dwFrame, nChannel);
            if (fFrac != 0.0f)
                f += (Sample(dwNext, nChannel) - f) * fFrac;
            pMix[2 * i + c] += f * (c == 0 ? fLeft : fRight);
        }
        m_nPos += nStep;
    }
}

} // namespace plat
