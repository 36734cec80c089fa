// DirectSound over the mixer: the device and its buffers. Each secondary buffer is a PCM voice;
// duplicates are voices over the same samples; the primary buffer is the gain of them all.
#include "mm/pcm_voice.h"

#include <dsound.h>
#include <testsound.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <new>

namespace plat
{
namespace
{

// The test controls of testsound.h.
std::mutex g_FailLock;
// This switch and the two counters below are read and written under g_FailLock, since tests and
// the program may call from different threads.
bool g_bFailCreate = false;
UINT g_nDuplicateSkip = 0;
UINT g_nDuplicateFail = 0;

// Lets the first calls through and then fails the set number. With a skip of 2 and a count of 1,
// calls one and two pass, the third fails and the fourth passes again. The skips run down only
// while failures are pending.
bool DuplicateShouldFail()
{
    std::lock_guard<std::mutex> guard(g_FailLock);
    if (g_nDuplicateFail == 0)
        return false;
    if (g_nDuplicateSkip > 0)
    {
        --g_nDuplicateSkip;
        return false;
    }
    --g_nDuplicateFail;
    return true;
}

// What a device's buffers share with it, alive as long as any of them.
struct cDeviceShared : cMasterGain
{
    // Atomic because SetCooperativeLevel writes it and a primary buffer's SetFormat reads it
    // without a common lock.
    std::atomic<DWORD> m_dwLevel{0}; // the cooperative level
};

class cSoundBuffer final : public IDirectSoundBuffer
{
public:
    cSoundBuffer(DWORD dwFlags, std::shared_ptr<cDeviceShared> device, std::shared_ptr<cPcmVoice> voice)
        : m_dwFlags(dwFlags), m_pDevice(std::move(device)), m_pVoice(std::move(voice))
    {
        // A secondary buffer joins the mixer's sources as soon as it is made, though its voice
        // must be started by Play. Release takes it out again.
        if (m_pVoice)
            AttachSource(m_pVoice);
    }

    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override
    {
        const ULONG n = --m_nRefs;
        if (n == 0)
        {
            // The voice leaves the mixer's sources before the buffer goes. The primary buffer was
            // never attached, so there is nothing to detach.
            if (m_pVoice)
                DetachSource(m_pVoice.get());
            delete this;
        }
        return n;
    }

    HRESULT GetCurrentPosition(LPDWORD pdwPlay, LPDWORD pdwWrite) override
    {
        DWORD dwPos;
        // The primary buffer acts as a ring of one second. The remainder is taken before
        // multiplying by 4, the bytes of a 16-bit stereo frame: frame kMixRate + 10 is frame 10 of
        // the ring, byte 40.
        if (IsPrimary())
            dwPos = static_cast<DWORD>(MixedFrames() % kMixRate) * 4; // a second of the output's frames
        else
        {
            std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
            dwPos = m_pVoice->BytePos();
        }
        if (pdwPlay)
            *pdwPlay = dwPos;
        // Play and write cursor are the same position here, and either pointer may be null.
        if (pdwWrite)
            *pdwWrite = dwPos;
        return DS_OK;
    }
    HRESULT GetStatus(LPDWORD pdwStatus) override
    {
        if (!pdwStatus)
            return DSERR_INVALIDPARAM;
        if (IsPrimary())
        {
            *pdwStatus = DSBSTATUS_PLAYING | DSBSTATUS_LOOPING; // the output always runs
            return DS_OK;
        }
        // The playing and looping flags are read under one lock, so they belong to the same
        // moment. A stopped voice reports 0 even if it was looping before.
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        *pdwStatus =
            m_pVoice->m_bPlaying ? (DSBSTATUS_PLAYING | (m_pVoice->m_bLooping ? DSBSTATUS_LOOPING : 0)) : 0;
        return DS_OK;
    }
    HRESULT GetVolume(LPLONG plVolume) override
    {
        if (!plVolume)
            return DSERR_INVALIDPARAM;
        // The control flags are fixed at creation: a buffer made without one refuses both the
        // getter and the setter of that control.
        if (!(m_dwFlags & DSBCAPS_CTRLVOLUME))
            return DSERR_CONTROLUNAVAIL;
        *plVolume = Volume();
        return DS_OK;
    }
    HRESULT GetPan(LPLONG plPan) override
    {
        if (!plPan)
            return DSERR_INVALIDPARAM;
        if (!(m_dwFlags & DSBCAPS_CTRLPAN))
            return DSERR_CONTROLUNAVAIL;
        *plPan = Pan();
        return DS_OK;
    }
    HRESULT GetFrequency(LPDWORD pdwFrequency) override
    {
        if (!pdwFrequency)
            return DSERR_INVALIDPARAM;
        if (IsPrimary() || !(m_dwFlags & DSBCAPS_CTRLFREQUENCY))
            return DSERR_CONTROLUNAVAIL;
        // A rate of 0 means that none has been set, so the rate of the samples' own format is
        // reported.
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        *pdwFrequency = m_pVoice->m_dwRate ? m_pVoice->m_dwRate : m_pVoice->m_Format.dwRate;
        return DS_OK;
    }

    // Hands out pointers straight into the samples, in two pieces when the range runs past the
    // end. The voice's mutex is held only while the range is worked out, not until Unlock.
    HRESULT Lock(DWORD dwOffset, DWORD dwBytes, LPVOID* ppv1, LPDWORD pdw1, LPVOID* ppv2, LPDWORD pdw2,
                 DWORD dwFlags) override
    {
        if (IsPrimary())
            return DSERR_PRIOLEVELNEEDED; // only a DSSCL_WRITEPRIMARY program writes the primary buffer
        if (!ppv1 || !pdw1)
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        const DWORD dwSize = static_cast<DWORD>(m_pVoice->m_pSamples->size());
        // The flags override the arguments: the first replaces the offset with the voice's
        // position, the second the length with the whole buffer.
        if (dwFlags & DSBLOCK_FROMWRITECURSOR)
            dwOffset = m_pVoice->BytePos();
        if (dwFlags & DSBLOCK_ENTIREBUFFER)
            dwBytes = dwSize;
        // An offset equal to the size is refused too, so the first piece has at least one byte and
        // the subtraction below can't wrap.
        if (dwOffset >= dwSize || dwBytes > dwSize || dwBytes == 0)
            return DSERR_INVALIDPARAM;
        BYTE* pData = m_pVoice->m_pSamples->data();
        // In a buffer of 1000 bytes, 300 from offset 900 give a first piece of min(300, 1000 -
        // 900) = 100 bytes and a second of 200 at the start of the samples.
        const DWORD dwFirst = std::min(dwBytes, dwSize - dwOffset);
        // The second pair of pointers is needed only if the range wraps. This is tested before
        // anything is written, so a refused call leaves the caller's variables alone.
        if (dwFirst < dwBytes && (!ppv2 || !pdw2))
            return DSERR_INVALIDPARAM;
        *ppv1 = pData + dwOffset;
        *pdw1 = dwFirst;
        if (ppv2)
            *ppv2 = dwFirst < dwBytes ? pData : nullptr;
        if (pdw2)
            *pdw2 = dwBytes - dwFirst;
        return DS_OK;
    }
    // There is nothing to copy back, as the program wrote into the samples themselves. What
    // remains is to check that both pieces lie within them; a null piece passes, which suits a
    // range that did not wrap.
    HRESULT Unlock(LPVOID pv1, DWORD dw1, LPVOID pv2, DWORD dw2) override
    {
        if (IsPrimary())
            return DSERR_INVALIDCALL;
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        const BYTE* pBegin = m_pVoice->m_pSamples->data();
        const BYTE* pEnd = pBegin + m_pVoice->m_pSamples->size();
        auto inside = [&](LPVOID pv, DWORD dw)
        { return !pv || (static_cast<BYTE*>(pv) >= pBegin && static_cast<BYTE*>(pv) + dw <= pEnd); };
        return inside(pv1, dw1) && inside(pv2, dw2) ? DS_OK : DSERR_INVALIDPARAM;
    }
    HRESULT Play(DWORD, DWORD, DWORD dwFlags) override
    {
        if (IsPrimary())
            return (dwFlags & DSBPLAY_LOOPING) ? DS_OK : DSERR_INVALIDPARAM; // it never stops here
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        m_pVoice->m_bPlaying = true;
        // Each call sets looping anew, so playing again without the flag turns a looping voice
        // into one that plays once. The position is not touched: a buffer stopped midway goes on
        // from there unless SetCurrentPosition moves it.
        m_pVoice->m_bLooping = (dwFlags & DSBPLAY_LOOPING) != 0;
        return DS_OK;
    }
    HRESULT SetCurrentPosition(DWORD dwNewPosition) override
    {
        if (IsPrimary())
            return DSERR_INVALIDCALL;
        // The position is changed under the same lock by which GetCurrentPosition and Lock read
        // it.
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        if (dwNewPosition > m_pVoice->m_pSamples->size())
            return DSERR_INVALIDPARAM;
        m_pVoice->SetBytePos(dwNewPosition);
        return DS_OK;
    }
    HRESULT SetFormat(LPCWAVEFORMATEX pcfx) override
    {
        if (!IsPrimary())
            return DSERR_INVALIDCALL;
        if (!pcfx)
            return DSERR_INVALIDPARAM;
        // The levels are ordered numbers, so any from DSSCL_PRIORITY up will do. The level starts
        // at 0, which means the call is refused until SetCooperativeLevel has been called.
        if (m_pDevice->m_dwLevel < DSSCL_PRIORITY)
            return DSERR_PRIOLEVELNEEDED;
        if (!IsPlayablePcm(pcfx->wFormatTag, pcfx->nChannels, pcfx->wBitsPerSample, pcfx->nSamplesPerSec,
                           pcfx->nBlockAlign))
            return DSERR_BADFORMAT;
        m_PrimaryFormat = *pcfx;
        return DS_OK;
    }
    HRESULT SetVolume(LONG lVolume) override
    {
        if (!(m_dwFlags & DSBCAPS_CTRLVOLUME))
            return DSERR_CONTROLUNAVAIL;
        if (lVolume < DSBVOLUME_MIN || lVolume > DSBVOLUME_MAX)
            return DSERR_INVALIDPARAM;
        // Volume and pan are stored as a pair, so the pan in force is passed along unchanged. Pan
        // and SetGain each lock the voice for themselves; std::mutex is not recursive, so this
        // method must not hold that lock around them.
        SetGain(lVolume, Pan());
        return DS_OK;
    }
    HRESULT SetPan(LONG lPan) override
    {
        if (!(m_dwFlags & DSBCAPS_CTRLPAN))
            return DSERR_CONTROLUNAVAIL;
        if (lPan < DSBPAN_LEFT || lPan > DSBPAN_RIGHT)
            return DSERR_INVALIDPARAM;
        SetGain(Volume(), lPan);
        return DS_OK;
    }
    HRESULT SetFrequency(DWORD dwFrequency) override
    {
        if (IsPrimary() || !(m_dwFlags & DSBCAPS_CTRLFREQUENCY))
            return DSERR_CONTROLUNAVAIL;
        // DSBFREQUENCY_ORIGINAL is 0 and lies below the permitted range, so it needs its own test.
        // Stored as it is, it puts the voice back to the rate of its format.
        if (dwFrequency != DSBFREQUENCY_ORIGINAL &&
            (dwFrequency < DSBFREQUENCY_MIN || dwFrequency > DSBFREQUENCY_MAX))
            return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        m_pVoice->m_dwRate = dwFrequency;
        return DS_OK;
    }
    HRESULT Stop() override
    {
        if (IsPrimary())
            return DS_OK; // the output keeps running for the other buffers, as the primary buffer does
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        // Only the playing flag changes; the position stays for the next Play.
        m_pVoice->m_bPlaying = false;
        return DS_OK;
    }

    // The missing voice is what marks the primary buffer. Methods that reach into the voice must
    // ask this first, as there is no lock or sample to use otherwise.
    bool IsPrimary() const { return !m_pVoice; }
    DWORD Flags() const { return m_dwFlags; }
    const std::shared_ptr<cPcmVoice>& Voice() const { return m_pVoice; }

private:
    LONG Volume()
    {
        if (IsPrimary())
            return m_lPrimaryVolume;
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        return m_pVoice->m_lVolume;
    }
    LONG Pan()
    {
        if (IsPrimary())
            return m_lPrimaryPan;
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        return m_pVoice->m_lPan;
    }
    // For the primary buffer the pair is turned into left and right factors in the state shared by
    // the device's voices, which changes them all at once. The raw values are kept as well,
    // because GetVolume and GetPan could not read them back from the factors. A secondary buffer
    // stores the pair in its own voice alone.
    void SetGain(LONG lVolume, LONG lPan)
    {
        if (IsPrimary())
        {
            m_lPrimaryVolume = lVolume;
            m_lPrimaryPan = lPan;
            float fLeft, fRight;
            GainOfVolumePan(lVolume, lPan, fLeft, fRight);
            m_pDevice->fLeft = fLeft;
            m_pDevice->fRight = fRight;
            return;
        }
        std::lock_guard<std::mutex> guard(m_pVoice->m_Lock);
        m_pVoice->m_lVolume = lVolume;
        m_pVoice->m_lPan = lPan;
    }

    // Starts at 1: the reference that the creating call hands to the program.
    std::atomic<ULONG> m_nRefs{1};
    DWORD m_dwFlags;
    // Held by each buffer, so the shared state outlives the device object if the program releases
    // that first.
    std::shared_ptr<cDeviceShared> m_pDevice;
    std::shared_ptr<cPcmVoice> m_pVoice; // null for the primary buffer
    std::atomic<LONG> m_lPrimaryVolume{0}, m_lPrimaryPan{0};
    // The format until SetFormat replaces it: 2 channels of 16 bits make frames of 4 bytes, and
    // 22050 of those are 88200 bytes a second.
    WAVEFORMATEX m_PrimaryFormat{WAVE_FORMAT_PCM, 2, 22050, 88200, 4, 16, 0};
};

class cDirectSound final : public IDirectSound
{
public:
    ULONG AddRef() override { return ++m_nRefs; }
    ULONG Release() override
    {
        const ULONG n = --m_nRefs;
        if (n == 0)
            delete this;
        return n;
    }

    HRESULT CreateSoundBuffer(LPCDSBUFFERDESC pDesc, LPDIRECTSOUNDBUFFER* ppBuffer, LPUNKNOWN pOuter) override
    {
        if (!ppBuffer)
            return DSERR_INVALIDPARAM;
        *ppBuffer = nullptr;
        // Two sizes of the description are accepted, the full one and the shorter one that ends
        // before guid3DAlgorithm. Aggregation by an outer object is refused.
        if (!pDesc || pOuter ||
            (pDesc->dwSize != sizeof(DSBUFFERDESC) &&
             pDesc->dwSize != offsetof(DSBUFFERDESC, guid3DAlgorithm)))
            return DSERR_INVALIDPARAM;
        if (pDesc->dwFlags & DSBCAPS_PRIMARYBUFFER)
        {
            // The primary buffer is made without size or format, and its frequency can't be
            // controlled. Its format is set later through SetFormat.
            if (pDesc->dwBufferBytes != 0 || pDesc->lpwfxFormat || (pDesc->dwFlags & DSBCAPS_CTRLFREQUENCY))
                return DSERR_INVALIDPARAM;
            if (m_bPrimary)
                return DSERR_ALLOCATED; // one primary buffer per device
            m_bPrimary = true;
            *ppBuffer = new cSoundBuffer(pDesc->dwFlags, m_pShared, nullptr);
            return DS_OK;
        }
        const WAVEFORMATEX* f = pDesc->lpwfxFormat;
        if (!f || pDesc->dwBufferBytes < DSBSIZE_MIN || pDesc->dwBufferBytes > DSBSIZE_MAX)
            return DSERR_INVALIDPARAM;
        if (!IsPlayablePcm(f->wFormatTag, f->nChannels, f->wBitsPerSample, f->nSamplesPerSec, f->nBlockAlign))
            return DSERR_BADFORMAT;
        cPcmFormat format;
        format.nChannels = f->nChannels;
        format.nBits = f->wBitsPerSample;
        format.dwRate = f->nSamplesPerSec;
        std::shared_ptr<std::vector<BYTE>> samples;
        try
        {
            // A new buffer holds silence: 8-bit PCM is unsigned with its middle at 0x80, while
            // 16-bit samples are signed and rest at 0.
            samples = std::make_shared<std::vector<BYTE>>(pDesc->dwBufferBytes,
                                                          static_cast<BYTE>(format.nBits == 8 ? 0x80 : 0));
        }
        catch (const std::bad_alloc&)
        {
            return DSERR_OUTOFMEMORY;
        }
        // The voice is tied to the shared state, through which the primary buffer's gain reaches
        // it.
        auto voice = std::make_shared<cPcmVoice>(std::move(samples), format, m_pShared);
        *ppBuffer = new cSoundBuffer(pDesc->dwFlags, m_pShared, std::move(voice));
        return DS_OK;
    }

    // Makes a second voice over the same samples, so bytes written through either buffer are heard
    // in both. Volume, pan and rate start as copies and then go their own ways; position and play
    // state are not taken over.
    HRESULT DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER pOriginal, LPDIRECTSOUNDBUFFER* ppDuplicate) override
    {
        if (!ppDuplicate)
            return DSERR_INVALIDPARAM;
        *ppDuplicate = nullptr;
        // The cast gives null for a null pointer as well as for a buffer of some other class. The
        // primary buffer has no voice to duplicate.
        cSoundBuffer* pSource = dynamic_cast<cSoundBuffer*>(pOriginal);
        if (!pSource || pSource->IsPrimary())
            return DSERR_INVALIDCALL;
        // Asked only after the arguments have passed, so refused calls don't use up a test's skips
        // or failures.
        if (DuplicateShouldFail())
            return DSERR_OUTOFMEMORY;
        const std::shared_ptr<cPcmVoice>& from = pSource->Voice();
        std::shared_ptr<cPcmVoice> voice;
        {
            // The original stays locked while its settings are read, so that the duplicate doesn't
            // get a mixture of old and new ones.
            std::lock_guard<std::mutex> guard(from->m_Lock);
            voice = std::make_shared<cPcmVoice>(from->m_pSamples, from->m_Format, m_pShared);
            voice->m_lVolume = from->m_lVolume;
            voice->m_lPan = from->m_lPan;
            voice->m_dwRate = from->m_dwRate;
        }
        *ppDuplicate = new cSoundBuffer(pSource->Flags(), m_pShared, std::move(voice));
        return DS_OK;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD dwLevel) override
    {
        if (dwLevel < DSSCL_NORMAL || dwLevel > DSSCL_WRITEPRIMARY)
            return DSERR_INVALIDPARAM;
        // The level lives in the shared state because the primary buffer, which has no pointer to
        // this object, checks it in SetFormat.
        m_pShared->m_dwLevel = dwLevel;
        return DS_OK;
    }

private:
    // Private, so that the object can't be deleted from outside and ends through Release.
    ~cDirectSound() = default;

    std::atomic<ULONG> m_nRefs{1};
    bool m_bPrimary = false;
    std::shared_ptr<cDeviceShared> m_pShared = std::make_shared<cDeviceShared>();
};

} // namespace
} // namespace plat

HRESULT DirectSoundCreate(const struct _GUID* pcGuidDevice, LPDIRECTSOUND* ppDS, LPUNKNOWN pUnkOuter)
{
    if (!ppDS)
        return DSERR_INVALIDPARAM;
    *ppDS = nullptr;
    if (pUnkOuter)
        return DSERR_INVALIDPARAM;
    if (pcGuidDevice)
        return DSERR_NODRIVER; // only the default device exists
    {
        // The lock covers only the test of the switch and is released before the device is made.
        std::lock_guard<std::mutex> guard(plat::g_FailLock);
        if (plat::g_bFailCreate)
            return DSERR_NODRIVER;
    }
    *ppDS = new plat::cDirectSound;
    return DS_OK;
}

// The switch stays as set, failing every creation on the default device until it is called with
// FALSE.
void PlatformTest_FailDirectSoundCreate(BOOL bFail)
{
    std::lock_guard<std::mutex> guard(plat::g_FailLock);
    plat::g_bFailCreate = bFail != FALSE;
}

// Replaces whatever was left of an earlier setting instead of adding to it. A count of 0 clears
// the skips too, which turns the failures off.
void PlatformTest_FailDuplicateSoundBuffer(UINT nSkip, UINT nCount)
{
    std::lock_guard<std::mutex> guard(plat::g_FailLock);
    plat::g_nDuplicateSkip = nCount ? nSkip : 0;
    plat::g_nDuplicateFail = nCount;
}
