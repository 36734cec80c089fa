// The Ogg player module: Ogg Vorbis decoded with libvorbisfile inside the program's mixer, resampled
// to the output rate as it plays.
#include "mm/mixer.h"

#include <vox.h>

#include <vorbis/vorbisfile.h>

#include <dlfcn.h>

#include <cmath>
#include <mutex>
#include <vector>

namespace
{

const plat::cSoundModuleApi* Api()
{
    static const plat::cSoundModuleApi* api = []() -> const plat::cSoundModuleApi*
    {
        using tGetApi = const plat::cSoundModuleApi* (*)();
        auto get = reinterpret_cast<tGetApi>(dlsym(RTLD_DEFAULT, "MgSoundModuleApi"));
        const plat::cSoundModuleApi* p = get ? get() : nullptr;
        return p && p->m_nVersion == plat::kSoundModuleApiVersion ? p : nullptr;
    }();
    return api;
}

class cOggPlayer final : public IVoxPlayer, public plat::cMixerSource
{
public:
    BYTE Load(LPCSTR pszPath) override;
    void Play() override;
    void Stop() override;
    void Close() override;
    void SetLoop(LONG nCount) override;
    void SetVolume(LONG lVolume) override;
    LONG GetVolume() override;
    void Pause() override;
    BOOL IsPlaying() override;
    void Release() override;

    void Mix(float* pMix, int nFrames) override;

private:
    void CloseLocked();
    void RewindLocked();
    // Decodes more source frames into m_vfSource; false at the end of the song (after its loops) or
    // on an error that ends it.
    bool DecodeLocked();

    std::mutex m_Lock;
    OggVorbis_File m_File{};
    bool m_bOpen = false;
    bool m_bPlaying = false;
    LONG m_nLoops = 0;     // as set
    LONG m_nLoopsLeft = 0; // of this play
    LONG m_lVolume = 0;
    double m_dStep = 1.0;          // source frames per output frame
    std::vector<float> m_vfSource; // decoded stereo frames not yet played
    size_t m_nHead = 0;            // the frame being played
    double m_dFrac = 0.0;          // position between it and the next
    bool m_bSourceEnded = false;
};

BYTE cOggPlayer::Load(LPCSTR pszPath)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    CloseLocked();
    char path[4096];
    if (!pszPath || !*pszPath || !Api()->m_pfnMapPath(pszPath, path, sizeof path))
        return 0;
    if (ov_fopen(path, &m_File) != 0)
        return 0;
    vorbis_info* pInfo = ov_info(&m_File, -1);
    if (!pInfo || pInfo->channels < 1 || pInfo->rate < 1000 || pInfo->rate > 200000)
    {
        ov_clear(&m_File);
        return 0;
    }
    m_dStep = static_cast<double>(pInfo->rate) / plat::kMixRate;
    m_bOpen = true;
    RewindLocked();
    return 1;
}

void cOggPlayer::Play()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_bOpen)
        return;
    if (!m_bPlaying && m_bSourceEnded)
        RewindLocked(); // a song that ended plays again from its start
    m_bPlaying = true;
}

void cOggPlayer::Stop()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_bPlaying = false;
    if (m_bOpen)
        RewindLocked();
}

void cOggPlayer::Close()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    CloseLocked();
}

void cOggPlayer::SetLoop(LONG nCount)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_nLoops = nCount < 0 ? 0 : nCount;
    m_nLoopsLeft = m_nLoops;
}

void cOggPlayer::SetVolume(LONG lVolume)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_lVolume = std::clamp<LONG>(lVolume, -10000, 0);
}

LONG cOggPlayer::GetVolume()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_lVolume;
}

void cOggPlayer::Pause()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    m_bPlaying = false;
}

BOOL cOggPlayer::IsPlaying()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    return m_bPlaying;
}

void cOggPlayer::Release()
{
    Api()->m_pfnDetach(this); // no Mix runs once this returns
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        CloseLocked();
    }
    delete this;
}

void cOggPlayer::CloseLocked()
{
    m_bPlaying = false;
    if (m_bOpen)
        ov_clear(&m_File);
    m_bOpen = false;
    m_vfSource.clear();
    m_nHead = 0;
}

void cOggPlayer::RewindLocked()
{
    ov_raw_seek(&m_File, 0);
    m_vfSource.clear();
    m_nHead = 0;
    m_dFrac = 0.0;
    m_bSourceEnded = false;
    m_nLoopsLeft = m_nLoops;
}

bool cOggPlayer::DecodeLocked()
{
    if (m_bSourceEnded)
        return false;
    // A pass over the song that yields nothing would loop for ever: a song that starts again gives
    // up when the restart produces no frame.
    bool bRestarted = false;
    for (int nTries = 0; nTries < 64; ++nTries)
    {
        float** ppPcm = nullptr;
        int nSection = 0;
        const long n = ov_read_float(&m_File, &ppPcm, 4096, &nSection);
        if (n > 0)
        {
            const vorbis_info* pInfo = ov_info(&m_File, nSection);
            const int nChannels = pInfo ? pInfo->channels : 1;
            for (long i = 0; i < n; ++i)
            {
                const float l = ppPcm[0][i];
                const float r = nChannels > 1 ? ppPcm[1][i] : l;
                m_vfSource.push_back(l);
                m_vfSource.push_back(r);
            }
            return true;
        }
        if (n == OV_HOLE)
            continue; // a gap in the data: decoding goes on after it
        if (n < 0 || bRestarted || m_nLoopsLeft == 0)
            break;
        if (m_nLoopsLeft != VOX_LOOP_FOREVER)
            --m_nLoopsLeft;
        if (ov_raw_seek(&m_File, 0) != 0)
            break;
        bRestarted = true;
    }
    m_bSourceEnded = true;
    return false;
}

void cOggPlayer::Mix(float* pMix, int nFrames)
{
    std::lock_guard<std::mutex> guard(m_Lock);
    if (!m_bOpen || !m_bPlaying)
        return;
    const float fGain = m_lVolume <= -10000 ? 0.0f : std::pow(10.0f, m_lVolume / 2000.0f);
    for (int i = 0; i < nFrames; ++i)
    {
        while (m_nHead + 1 >= m_vfSource.size() / 2 && DecodeLocked())
        {
        }
        const size_t nAvail = m_vfSource.size() / 2;
        if (m_nHead >= nAvail)
        {
            m_bPlaying = false; // the end of the song
            return;
        }
        const size_t nNext = m_nHead + 1 < nAvail ? m_nHead + 1 : m_nHead;
        for (int c = 0; c < 2; ++c)
        {
            const float a = m_vfSource[2 * m_nHead + c];
            const float b = m_vfSource[2 * nNext + c];
            pMix[2 * i + c] += (a + (b - a) * static_cast<float>(m_dFrac)) * fGain;
        }
        m_dFrac += m_dStep;
        const double dWhole = std::floor(m_dFrac);
        m_nHead += static_cast<size_t>(dWhole);
        m_dFrac -= dWhole;
    }
    if (m_nHead > 8192)
    {
        m_vfSource.erase(m_vfSource.begin(), m_vfSource.begin() + static_cast<std::ptrdiff_t>(2 * m_nHead));
        m_nHead = 0;
    }
}

} // namespace

extern "C" __attribute__((visibility("default"))) IVoxPlayer* CreateVox()
{
    const plat::cSoundModuleApi* api = Api();
    if (!api)
        return nullptr;
    cOggPlayer* p = new cOggPlayer;
    api->m_pfnAttach(p);
    return p;
}
