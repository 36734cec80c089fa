// The synthesiser rendering a dense MIDI stream (16 channels, chords every eighth note) for ten
// seconds of output, as a fraction of real time.
#include <testsound.h>
#include <windows.h>

#include <time.h>

#include <cstdio>
#include <vector>

static double NowSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

int main()
{
    HMIDISTRM hStream = nullptr;
    UINT uDevice = MIDI_MAPPER;
    if (midiStreamOpen(&hStream, &uDevice, 1, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR)
    {
        std::printf("no synthesiser\n");
        return 1;
    }
    MIDIPROPTIMEDIV div{sizeof div, 96};
    midiStreamProperty(hStream, reinterpret_cast<LPBYTE>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV);
    // 10 s at 120 bpm = 20 quarter notes = 40 eighths; each eighth: 16 channels x 4 notes on, then off.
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
    MIDIHDR hdr{};
    hdr.lpData = reinterpret_cast<LPSTR>(events.data());
    hdr.dwBufferLength = hdr.dwBytesRecorded = static_cast<DWORD>(events.size() * 4);
    midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(hStream), &hdr, sizeof hdr);
    midiStreamOut(hStream, &hdr, sizeof hdr);
    midiStreamRestart(hStream);
    const DWORD nFrames = PlatformTest_SoundRate() * 10;
    std::vector<SHORT> out(2048);
    const double dStart = NowSeconds();
    for (DWORD done = 0; done < nFrames; done += 1024)
        PlatformTest_PullSound(out.data(), 1024);
    const double dTook = NowSeconds() - dStart;
    std::printf("dense MIDI, 10 s of 44.1 kHz stereo: %.3f s, %.4f of real time\n", dTook, dTook / 10.0);
    midiOutReset(reinterpret_cast<HMIDIOUT>(hStream));
    midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(hStream), &hdr, sizeof hdr);
    midiStreamClose(hStream);
    return 0;
}
