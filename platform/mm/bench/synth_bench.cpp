// A dense MIDI stream (16 channels, chords every eighth note) rendered for ten seconds of output two
// ways: by FluidSynth called directly with the same sound font, settings and events at the same
// frames (the synthesiser alone), and through midiStream* and the mixer (ours). Each figure is the
// median of several repetitions of the thread's processor time, the two ways taking turns, so that a
// busy machine taking the core away for a while is not counted and drift hits both alike.
#include "mm/synth.h"

#include <testsound.h>
#include <windows.h>

#include <fluidsynth.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

double NowSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

constexpr DWORD kTimeDiv = 96; // ticks a quarter note
constexpr double kTempo = 0.5; // seconds a quarter note, the default 120 bpm
constexpr DWORD kBlock = 1024; // frames the mixer is pulled by
constexpr double kSeconds = 10.0;

// 10 s at 120 bpm = 20 quarter notes = 40 eighths; each eighth: 16 channels x 4 notes on, then off.
std::vector<DWORD> DenseEvents()
{
    std::vector<DWORD> events;
    for (int ch = 0; ch < 16; ++ch)
        events.insert(events.end(), {0u, 0u, static_cast<DWORD>(0xC0 | ch | ((ch * 7) % 128) << 8)});
    for (int step = 0; step < 44; ++step)
    {
        for (int ch = 0; ch < 16; ++ch)
            for (int n = 0; n < 4; ++n)
            {
                const DWORD note = static_cast<DWORD>(36 + (step * 5 + ch * 3 + n * 4) % 60);
                events.insert(events.end(),
                              {0u, 0u, (ch == 9 ? 0x99u : 0x90u | ch) | note << 8 | 100u << 16});
            }
        events.insert(events.end(), {48u, 0u, static_cast<DWORD>(MEVT_NOP) << 24});
        for (int ch = 0; ch < 16; ++ch)
            events.insert(events.end(), {0u, 0u, static_cast<DWORD>(0xB0 | ch | 123 << 8)}); // all notes off
    }
    return events;
}

// FluidSynth by itself: set up as the layer sets up its synthesiser, fed the stream's short messages
// at the frames the stream plays them, rendering in the mixer's blocks.
class cDirectSynth
{
public:
    explicit cDirectSynth(const std::vector<DWORD>& events) : m_Events(events)
    {
        m_pSynth = plat::NewFluidSynth(&m_pSettings);
        m_vfLeft.resize(kBlock);
        m_vfRight.resize(kBlock);
    }
    ~cDirectSynth()
    {
        if (m_pSynth)
            delete_fluid_synth(m_pSynth);
        if (m_pSettings)
            delete_fluid_settings(m_pSettings);
    }
    bool Ready() const { return m_pSynth != nullptr; }

    // False when nothing was sounding at the end, which would make the figure meaningless.
    bool Play(DWORD nFrames)
    {
        fluid_synth_all_notes_off(m_pSynth, -1);
        fluid_synth_all_sounds_off(m_pSynth, -1);
        const double dFramesPerTick = PlatformTest_SoundRate() * kTempo / kTimeDiv;
        size_t nEvent = 0;
        double dNext = 0.0; // frame of the next event
        DWORD nPos = 0;
        while (nPos < nFrames)
        {
            const DWORD nEnd = std::min(nFrames, (nPos / kBlock + 1) * kBlock);
            while (nEvent + 3 <= m_Events.size() && dNext - nPos < 1.0)
            {
                Send(m_Events[nEvent + 2]);
                nEvent += 3;
                if (nEvent + 3 <= m_Events.size())
                    dNext += m_Events[nEvent] * dFramesPerTick;
            }
            DWORD nUntil = nEnd;
            if (nEvent + 3 <= m_Events.size() && dNext < nEnd)
                nUntil = nPos + static_cast<DWORD>(dNext - nPos);
            const int n = static_cast<int>(nUntil - nPos);
            fluid_synth_write_float(m_pSynth, n, m_vfLeft.data(), 0, 1, m_vfRight.data(), 0, 1);
            nPos = nUntil;
        }
        return fluid_synth_get_active_voice_count(m_pSynth) > 0;
    }

private:
    void Send(DWORD dwEvent)
    {
        if (MEVT_EVENTTYPE(dwEvent) == MEVT_SHORTMSG)
            plat::PlayChannelMessage(m_pSynth, dwEvent & 0xFFFFFF);
    }

    const std::vector<DWORD>& m_Events;
    fluid_settings_t* m_pSettings = nullptr;
    fluid_synth_t* m_pSynth = nullptr;
    std::vector<float> m_vfLeft, m_vfRight;
};

} // namespace

int main()
{
    std::vector<DWORD> events = DenseEvents();
    cDirectSynth direct(events);
    HMIDISTRM hStream = nullptr;
    UINT uDevice = MIDI_MAPPER;
    if (!direct.Ready() || midiStreamOpen(&hStream, &uDevice, 1, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
    {
        std::printf("no synthesiser\n");
        return 1;
    }
    MIDIPROPTIMEDIV div{sizeof div, kTimeDiv};
    midiStreamProperty(hStream, reinterpret_cast<LPBYTE>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV);
    MIDIHDR hdr{};
    hdr.lpData = reinterpret_cast<LPSTR>(events.data());
    hdr.dwBufferLength = hdr.dwBytesRecorded = static_cast<DWORD>(events.size() * 4);
    midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(hStream), &hdr, sizeof hdr);

    const DWORD nFrames = static_cast<DWORD>(PlatformTest_SoundRate() * kSeconds);
    std::vector<SHORT> out(2 * kBlock);
    auto ours = [&]
    {
        midiStreamStop(hStream); // back to the first event, every voice silenced
        midiStreamOut(hStream, &hdr, sizeof hdr);
        midiStreamRestart(hStream);
        for (DWORD done = 0; done < nFrames; done += kBlock)
            PlatformTest_PullSound(out.data(), kBlock);
    };
    bool bSounded = true;
    auto alone = [&] { bSounded = direct.Play(nFrames) && bSounded; };
    std::vector<double> oursTook, aloneTook;
    for (int r = 0; r < 5; ++r)
    {
        double start = NowSeconds();
        alone();
        aloneTook.push_back(NowSeconds() - start);
        start = NowSeconds();
        ours();
        oursTook.push_back(NowSeconds() - start);
    }
    if (!bSounded)
    {
        std::printf("the synthesiser alone played nothing\n");
        return 1;
    }
    const double a = Median(aloneTook), o = Median(oursTook);
    std::printf("mm synthesiser alone, dense MIDI 10 s of 44.1 kHz stereo: %.3f s, real time %.0f s, ratio "
                "%.2f%%, the reference of midiStream\n",
                a, kSeconds, 100.0 * a / kSeconds);
    std::printf("mm midiStream, dense MIDI 10 s of 44.1 kHz stereo: %.3f s, synthesiser alone %.3f s, ratio "
                "%.2fx, goal <=1.1x\n",
                o, a, o / a);
    midiStreamStop(hStream);
    midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(hStream), &hdr, sizeof hdr);
    midiStreamClose(hStream);
    return 0;
}
