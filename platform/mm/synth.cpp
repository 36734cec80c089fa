// FluidSynth with the General MIDI sound font, quiet and without an audio driver of its own.
#include "mm/synth.h"

#include "mm/mixer.h"

#include <testsound.h>

#include <fluidsynth.h>
#include <unistd.h>

#include <mutex>

namespace plat
{
namespace
{

// Turns MIDI messages into samples added to the mix. cSynth::Acquire hands out a spare synthesiser
// or builds one through NewFluidSynth; ShortMessage and SysEx feed it, Render adds its sound, and
// Recycle resets it and returns it to the shared spares. FluidSynth's own locking is off, so the
// owner must keep calls on one cSynth from overlapping; g_SpareLock guards just the list of
// spares. A separate lock guards the record that ShortMessage fills for the tests.
const char* const kSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                   "/usr/share/sounds/sf2/default-GM.sf2"};

std::mutex g_SpareLock;
// Never deleted, so spares are not torn down during static destruction, and a player closed that
// late can still recycle.
std::vector<std::unique_ptr<cSynth>>* g_pSpares = new std::vector<std::unique_ptr<cSynth>>;

// The tests' record of what reached a synthesiser.
std::mutex g_RecordLock;
bool g_bRecording = false;
ULONGLONG g_nRecordStart = 0;
std::vector<PLATFORMTEST_MIDIMSG> g_Recorded;
constexpr size_t kMaxRecorded = 100000;

// Log functions are global to FluidSynth, so they are replaced once for the process, before
// Acquire builds its first synthesiser.
void QuietLogs()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
                           fluid_set_log_function(level, nullptr, nullptr);
                   });
}

} // namespace

const char* SoundFontPath()
{
    for (const char* p : kSoundFonts)
        if (access(p, R_OK) == 0)
            return p;
    // With no readable font the first path is still returned, so the caller gets a usable string
    // and the load is what fails.
    return kSoundFonts[0];
}

fluid_synth_t* NewFluidSynth(fluid_settings_t** ppSettings)
{
    *ppSettings = new_fluid_settings();
    if (!*ppSettings)
        return nullptr;
    fluid_settings_setnum(*ppSettings, "synth.sample-rate", kMixRate);
    fluid_settings_setnum(*ppSettings, "synth.gain", 0.5);
    fluid_settings_setint(*ppSettings, "synth.threadsafe-api", 0); // each is used under its owner's lock
    fluid_settings_setint(*ppSettings, "synth.cpu-cores", 1);
    fluid_synth_t* pSynth = new_fluid_synth(*ppSettings);
    // Without its font the synthesiser would be mute, so it is given up. The settings stay with
    // the caller, who frees them in either case.
    if (pSynth && fluid_synth_sfload(pSynth, SoundFontPath(), 1) == FLUID_FAILED)
    {
        delete_fluid_synth(pSynth);
        pSynth = nullptr;
    }
    return pSynth;
}

// Unpacks the message from its low byte up: 0x643C90 is a note on for channel 0, key 60, velocity
// 100.
void PlayChannelMessage(fluid_synth_t* pSynth, DWORD dwMessage)
{
    const int status = dwMessage & 0xFF;
    const int d1 = (dwMessage >> 8) & 0x7F;
    const int d2 = (dwMessage >> 16) & 0x7F;
    if (status < 0x80 || status >= 0xF0)
        return;
    const int chan = status & 0x0F;
    switch (status & 0xF0)
    {
        case 0x80:
            fluid_synth_noteoff(pSynth, chan, d1);
            break;
        case 0x90:
            // By MIDI convention a note on with velocity 0 releases the key.
            if (d2 == 0)
                fluid_synth_noteoff(pSynth, chan, d1);
            else
                fluid_synth_noteon(pSynth, chan, d1, d2);
            break;
        case 0xA0:
            fluid_synth_key_pressure(pSynth, chan, d1, d2);
            break;
        case 0xB0:
            fluid_synth_cc(pSynth, chan, d1, d2);
            break;
        case 0xC0:
            fluid_synth_program_change(pSynth, chan, d1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(pSynth, chan, d1);
            break;
        case 0xE0:
            // The bend is 14 bits, low seven first: data 0x00 and 0x40 give 8192, the centre.
            fluid_synth_pitch_bend(pSynth, chan, d1 | (d2 << 7));
            break;
    }
}

std::unique_ptr<cSynth> cSynth::Acquire()
{
    {
        // The lock is held only to take a spare; loading a font happens outside it, so other
        // players need not wait for that.
        std::lock_guard<std::mutex> guard(g_SpareLock);
        if (!g_pSpares->empty())
        {
            std::unique_ptr<cSynth> s = std::move(g_pSpares->back());
            g_pSpares->pop_back();
            return s;
        }
    }
    QuietLogs();
    std::unique_ptr<cSynth> s(new cSynth);
    s->m_pSynth = NewFluidSynth(&s->m_pSettings);
    // Returning null destroys s, whose destructor frees the settings NewFluidSynth left behind.
    if (!s->m_pSynth)
        return nullptr;
    return s;
}

// Resets before the synthesiser is shared, which is what lets Acquire hand a spare out as it is.
// At most four are kept; a further one is freed when the call ends.
void cSynth::Recycle(std::unique_ptr<cSynth> synth)
{
    if (!synth)
        return;
    synth->Reset();
    std::lock_guard<std::mutex> guard(g_SpareLock);
    if (g_pSpares->size() < 4)
        g_pSpares->push_back(std::move(synth));
}

cSynth::~cSynth()
{
    // The synthesiser goes first because it still refers to its settings.
    if (m_pSynth)
        delete_fluid_synth(m_pSynth);
    if (m_pSettings)
        delete_fluid_settings(m_pSettings);
}

void cSynth::ShortMessage(DWORD dwMessage, int nFrameInBlock)
{
    const int status = dwMessage & 0xFF;
    if (status < 0x80 || status >= 0xF0)
        return; // running status and system messages have no meaning to a stream's short event
    {
        std::lock_guard<std::mutex> guard(g_RecordLock);
        if (g_bRecording && g_Recorded.size() < kMaxRecorded)
            g_Recorded.push_back(
                {static_cast<DWORD>(MixedFrames() + static_cast<ULONGLONG>(nFrameInBlock) - g_nRecordStart),
                 dwMessage & 0xFFFFFF});
    }
    PlayChannelMessage(m_pSynth, dwMessage);
}

void cSynth::SysEx(const BYTE* pData, size_t nSize)
{
    // FluidSynth takes the bytes between F0 and F7.
    if (nSize < 2 || pData[0] != 0xF0)
        return;
    // Drops the F0, and the F7 if there is one: of the six bytes F0 7E 7F 09 01 F7, four are
    // passed on.
    size_t n = nSize - 1;
    if (pData[nSize - 1] == 0xF7)
        --n;
    fluid_synth_sysex(m_pSynth, reinterpret_cast<const char*>(pData + 1), static_cast<int>(n), nullptr,
                      nullptr, nullptr, 0);
}

void cSynth::NotesOff()
{
    // Channel -1 means all of them. Notes off alone would let releases ring on, so the sounds are
    // cut as well.
    fluid_synth_all_notes_off(m_pSynth, -1);
    fluid_synth_all_sounds_off(m_pSynth, -1);
}

void cSynth::Reset()
{
    fluid_synth_system_reset(m_pSynth);
}

void cSynth::Render(float* pMix, int nFrames)
{
    if (nFrames <= 0)
        return;
    // FluidSynth writes into these buffers rather than adding to what is there, so each voice
    // renders apart and is then summed into the interleaved mix. As members they keep their
    // capacity from block to block.
    m_vfLeft.assign(static_cast<size_t>(nFrames), 0.0f);
    m_vfRight.assign(static_cast<size_t>(nFrames), 0.0f);
    fluid_synth_write_float(m_pSynth, nFrames, m_vfLeft.data(), 0, 1, m_vfRight.data(), 0, 1);
    for (int i = 0; i < nFrames; ++i)
    {
        pMix[2 * i] += m_vfLeft[static_cast<size_t>(i)];
        pMix[2 * i + 1] += m_vfRight[static_cast<size_t>(i)];
    }
}

} // namespace plat

// Starting and stopping both empty the record, so messages must be taken before recording is
// turned off.
void PlatformTest_RecordMidi(BOOL bRecord)
{
    std::lock_guard<std::mutex> guard(plat::g_RecordLock);
    plat::g_bRecording = bRecord != FALSE;
    plat::g_nRecordStart = plat::MixedFrames();
    plat::g_Recorded.clear();
}

// Hands over the oldest messages first and removes them; what exceeds nMax waits for the next
// call. Recording goes on unchanged.
UINT PlatformTest_TakeMidi(PLATFORMTEST_MIDIMSG* pOut, UINT nMax)
{
    std::lock_guard<std::mutex> guard(plat::g_RecordLock);
    const UINT n = static_cast<UINT>(std::min<size_t>(nMax, plat::g_Recorded.size()));
    for (UINT i = 0; i < n; ++i)
        pOut[i] = plat::g_Recorded[i];
    plat::g_Recorded.erase(plat::g_Recorded.begin(), plat::g_Recorded.begin() + n);
    return n;
}
