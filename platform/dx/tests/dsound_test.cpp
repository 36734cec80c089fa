// DirectSound mixed into the output: samples at a volume and pan, formats and rates, duplicates that
// play on their own over shared samples, one-shot and looping plays, positions and the errors.
#include <dsound.h>
#include <testsound.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// SetVolume, SetPan and SetFrequency each work only on a buffer created with the matching control
// flag. Tests that change these settings rely on this default.
constexpr DWORD kStaticFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                               DSBCAPS_GETCURRENTPOSITION2;

// Draws the next nFrames of mixed output, two samples a frame: left at index 2 * i, right at 2 * i
// + 1. Pulling is what moves the playing buffers forward, so positions are exact and each call
// continues where the last one stopped.
std::vector<SHORT> Pull(DWORD nFrames)
{
    std::vector<SHORT> v(static_cast<size_t>(nFrames) * 2);
    EXPECT_TRUE(PlatformTest_PullSound(v.data(), nFrames));
    return v;
}

class DirectSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(DirectSoundCreate(nullptr, &m_pDs, nullptr), DS_OK);
        // The priority level is needed to set the primary buffer's format; the error test lowers
        // it to see the refusal.
        ASSERT_EQ(m_pDs->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    }
    void TearDown() override
    {
        // The fixture owns every buffer in the list, including duplicates and primaries that tests
        // add themselves. They are released before the DirectSound object.
        for (LPDIRECTSOUNDBUFFER p : m_Buffers)
            p->Release();
        m_pDs->Release();
    }
    // A buffer holding the bytes, in the format given.
    LPDIRECTSOUNDBUFFER Make(int nChannels, int nBits, DWORD dwRate, const std::vector<BYTE>& bytes,
                             DWORD dwFlags = kStaticFlags)
    {
        WAVEFORMATEX wf{WAVE_FORMAT_PCM,
                        static_cast<WORD>(nChannels),
                        dwRate,
                        0,
                        static_cast<WORD>(nChannels * nBits / 8),
                        static_cast<WORD>(nBits),
                        0};
        // Filled in afterwards because it depends on the block size: 2 channels of 16 bits make 4
        // bytes a frame, so 44100 Hz gives 176400 bytes a second.
        wf.nAvgBytesPerSec = dwRate * wf.nBlockAlign;
        DSBUFFERDESC desc{sizeof(DSBUFFERDESC), dwFlags, static_cast<DWORD>(bytes.size()), 0, &wf, {}};
        LPDIRECTSOUNDBUFFER p = nullptr;
        EXPECT_EQ(m_pDs->CreateSoundBuffer(&desc, &p, nullptr), DS_OK);
        if (!p)
            return nullptr;
        void* pv = nullptr;
        DWORD dw = 0;
        // With DSBLOCK_ENTIREBUFFER the offset and size are ignored. The lock starts at the
        // beginning and cannot wrap, so no second pointer is asked for.
        EXPECT_EQ(p->Lock(0, 0, &pv, &dw, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
        EXPECT_EQ(dw, bytes.size());
        std::memcpy(pv, bytes.data(), dw);
        EXPECT_EQ(p->Unlock(pv, dw, nullptr, 0), DS_OK);
        // From this point the fixture holds the reference. Tests use the returned pointer but must
        // not release it.
        m_Buffers.push_back(p);
        return p;
    }
    // Splits each sample low byte first, as PCM data expects: -2000 is 0xF830 and becomes 0x30,
    // 0xF8.
    static std::vector<BYTE> Mono16(const std::vector<int16_t>& v)
    {
        std::vector<BYTE> b;
        for (int16_t s : v)
        {
            b.push_back(static_cast<BYTE>(s & 0xFF));
            b.push_back(static_cast<BYTE>((s >> 8) & 0xFF));
        }
        return b;
    }
    // Frame i holds (i + 1) * nStep, so a sample tells which frame it came from, and frame 0 is
    // not silent. The last value, n * nStep, has to fit in 16 bits; Ramp(64, 400) ends at 25600.
    static std::vector<int16_t> Ramp(int n, int nStep)
    {
        std::vector<int16_t> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            v[static_cast<size_t>(i)] = static_cast<int16_t>((i + 1) * nStep);
        return v;
    }

    LPDIRECTSOUND m_pDs = nullptr;
    std::vector<LPDIRECTSOUNDBUFFER> m_Buffers;
};

TEST_F(DirectSoundTest, VolumeAndPanScaleTheSamples)
{
    const std::vector<int16_t> ramp = Ramp(64, 400);
    LPDIRECTSOUNDBUFFER p = Make(1, 16, 44100, Mono16(ramp));
    ASSERT_EQ(p->SetVolume(-600), DS_OK);
    ASSERT_EQ(p->SetPan(2000), DS_OK); // right of centre: the left side 20 dB down
    ASSERT_EQ(p->Play(0, 0, 0), DS_OK);
    const auto out = Pull(64);
    // Volume is in hundredths of a decibel, and 20 dB is a factor of ten, hence the division by
    // 2000. For -600 the gain is about 0.501: the first sample, 400, comes out near 200 on the
    // right and, another 20 dB down, near 20 on the left.
    const double dGain = std::pow(10.0, -600 / 2000.0);
    for (size_t i = 0; i < ramp.size(); ++i)
    {
        EXPECT_NEAR(out[2 * i], ramp[i] * dGain * 0.1, 1.0) << i;
        EXPECT_NEAR(out[2 * i + 1], ramp[i] * dGain, 1.0) << i;
    }
    LONG l = 0;
    EXPECT_EQ(p->GetVolume(&l), DS_OK);
    EXPECT_EQ(l, -600);
}

TEST_F(DirectSoundTest, FormatsAndRatesComeOutAtTheOutputRate)
{
    // Full volume passes 16-bit samples through unchanged; 8-bit stereo at half the rate holds each
    // frame for two output frames (interpolated between), its sides kept apart.
    LPDIRECTSOUNDBUFFER p16 = Make(1, 16, 44100, Mono16({1000, -2000, 3000}));
    ASSERT_EQ(p16->Play(0, 0, 0), DS_OK);
    // One frame more than the buffer holds: the mono samples appear on both sides, then the ended
    // buffer gives silence.
    auto out = Pull(4);
    EXPECT_EQ(std::vector<SHORT>(out.begin(), out.end()),
              (std::vector<SHORT>{1000, 1000, -2000, -2000, 3000, 3000, 0, 0}));

    // 8-bit samples are unsigned with silence at 0x80, so 0xC0 is 64 above it and becomes 64 * 256
    // = 16384. The three stereo frames at half the output rate last six output frames.
    LPDIRECTSOUNDBUFFER p8 = Make(2, 8, 22050, {0xC0, 0x40, 0xC0, 0x40, 0x80, 0x80});
    ASSERT_EQ(p8->Play(0, 0, 0), DS_OK);
    out = Pull(6);
    EXPECT_EQ(out[0], 16384);  // 0xC0 is half scale
    EXPECT_EQ(out[1], -16384); // 0x40 half scale below
    EXPECT_EQ(out[2], 16384);
    // Output frame 3 falls at source position 1.5, between 0xC0 in frame 1 and 0x80 in frame 2:
    // half of 16384.
    EXPECT_EQ(out[6], 8192); // half-way from 0xC0 to silence
    EXPECT_EQ(out[10], 0);

    // Twice the rate plays twice as fast: a position of 2 frames per output frame.
    LPDIRECTSOUNDBUFFER pFast = Make(1, 16, 44100, Mono16(Ramp(1000, 1)));
    ASSERT_EQ(pFast->SetFrequency(88200), DS_OK);
    ASSERT_EQ(pFast->Play(0, 0, 0), DS_OK);
    Pull(100);
    DWORD dwPlay = 0, dwWrite = 0;
    ASSERT_EQ(pFast->GetCurrentPosition(&dwPlay, &dwWrite), DS_OK);
    // Positions are in bytes, not frames: 100 output frames at two source frames each, times 2
    // bytes.
    EXPECT_EQ(dwPlay, 400u); // 200 frames of 2 bytes
}

TEST_F(DirectSoundTest, OneShotStopsAtTheEndAndLoopingWraps)
{
    LPDIRECTSOUNDBUFFER once = Make(1, 16, 44100, Mono16(Ramp(100, 10)));
    ASSERT_EQ(once->Play(0, 0, 0), DS_OK);
    auto out = Pull(150);
    // Frame 99 is the last of the buffer, 100 * 10. The pull goes on past the end, so the frame
    // after it must be silent.
    EXPECT_EQ(out[2 * 99], 1000);
    EXPECT_EQ(out[2 * 100], 0);
    // A value no status would have, so the zero below must have been written by the call.
    DWORD dwStatus = 99;
    ASSERT_EQ(once->GetStatus(&dwStatus), DS_OK);
    EXPECT_EQ(dwStatus, 0u);

    LPDIRECTSOUNDBUFFER loop = Make(1, 16, 44100, Mono16(Ramp(100, 10)));
    ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    out = Pull(250);
    // 230 is two full passes of 100 plus 30, and frame 30 holds 31 * 10.
    EXPECT_EQ(out[2 * 230], 310); // frame 30 of its third pass
    ASSERT_EQ(loop->GetStatus(&dwStatus), DS_OK);
    EXPECT_EQ(dwStatus, static_cast<DWORD>(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    ASSERT_EQ(loop->Stop(), DS_OK);
    ASSERT_EQ(loop->SetCurrentPosition(20), DS_OK); // frame 10
    // Played without the looping flag this time. Stop keeps the buffer usable, and Play starts
    // from the position just set: byte 20 is frame 10, which holds 110.
    ASSERT_EQ(loop->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Pull(1)[0], 110);
}

// The mix of every format at once, resampled, at a volume and pan, looping and one-shot plays ending
// inside a block, held to its known samples: the mixer's inner loops may be rearranged for speed, but
// what they sound must stay the same to the last bit.
TEST_F(DirectSoundTest, EveryFormatMixesToItsKnownSamples)
{
    // m_dwRate is the rate the buffer is created with; m_dwFrequency is the rate it is then played
    // at, set afterwards.
    struct cCase
    {
        int m_nChannels, m_nBits;
        DWORD m_dwRate, m_dwFrequency;
        LONG m_lVolume, m_lPan;
        bool m_bLoop;
    };
    const cCase cases[] = {{1, 8, 22050, 17000, -300, -2500, true},
                           {2, 8, 11025, 11025, 0, 1200, false},
                           {1, 16, 44100, 30011, -900, 0, false},
                           {2, 16, 22050, 51234, -150, 4000, true},
                           {2, 16, 44100, 44100, -50, -700, false}};
    // A fixed seed with wrapping unsigned arithmetic gives the same bytes on each run. The
    // sequence runs on from one buffer to the next, so reordering the cases changes the samples
    // and the expected value.
    unsigned uSeed = 7;
    for (const cCase& c : cases)
    {
        std::vector<BYTE> bytes(static_cast<size_t>(c.m_nChannels * c.m_nBits / 8) * 1500);
        for (BYTE& b : bytes)
            b = static_cast<BYTE>((uSeed = uSeed * 1103515245u + 12345u) >> 16);
        LPDIRECTSOUNDBUFFER p = Make(c.m_nChannels, c.m_nBits, c.m_dwRate, bytes);
        ASSERT_TRUE(p);
        ASSERT_EQ(p->SetFrequency(c.m_dwFrequency), DS_OK);
        ASSERT_EQ(p->SetVolume(c.m_lVolume), DS_OK);
        ASSERT_EQ(p->SetPan(c.m_lPan), DS_OK);
        ASSERT_EQ(p->Play(0, 0, c.m_bLoop ? DSBPLAY_LOOPING : 0), DS_OK);
    }
    unsigned uHash = 2166136261u;
    // Six blocks of 997 make 5982 frames. The one-shot at 44100 Hz ends after 1500 frames, inside
    // the second block, and the one at 30011 Hz after about 2204, inside the third, so plays end
    // away from block edges.
    for (int nBlock = 0; nBlock < 6; ++nBlock)
        for (SHORT s : Pull(997))
            uHash = (uHash ^ static_cast<unsigned short>(s)) * 16777619u;
    EXPECT_EQ(uHash, 177864520u);
}

TEST_F(DirectSoundTest, DuplicatePlaysOnItsOwnOverTheSameSamples)
{
    LPDIRECTSOUNDBUFFER src = Make(1, 16, 44100, Mono16(Ramp(100, 10)));
    ASSERT_EQ(src->SetVolume(-2000), DS_OK);
    LPDIRECTSOUNDBUFFER dup = nullptr;
    ASSERT_EQ(m_pDs->DuplicateSoundBuffer(src, &dup), DS_OK);
    // Listed with the others so that TearDown releases it.
    m_Buffers.push_back(dup);
    LONG l = 0;
    ASSERT_EQ(dup->GetVolume(&l), DS_OK);
    EXPECT_EQ(l, -2000); // the source's settings at the time
    // Settings are copied when the duplicate is made and are separate from then on: the source
    // keeps its -2000.
    ASSERT_EQ(dup->SetVolume(0), DS_OK);
    ASSERT_EQ(src->GetVolume(&l), DS_OK);
    EXPECT_EQ(l, -2000);

    ASSERT_EQ(dup->SetCurrentPosition(100), DS_OK); // frame 50
    ASSERT_EQ(dup->Play(0, 0, 0), DS_OK);
    auto out = Pull(10);
    // Byte 100 is frame 50, holding 51 * 10. The source was never started, so its position stays
    // at 0.
    EXPECT_EQ(out[0], 510); // only the duplicate sounds
    DWORD dwSrcPos = 1;
    ASSERT_EQ(src->GetCurrentPosition(&dwSrcPos, nullptr), DS_OK);
    EXPECT_EQ(dwSrcPos, 0u);

    // The samples are one: written through the source, heard through the duplicate.
    void* pv = nullptr;
    DWORD dw = 0;
    // The duplicate has played frames 50 to 59, so frame 60, at byte 120, is the next one heard.
    // 12345 is 0x3039, stored low byte first.
    ASSERT_EQ(src->Lock(120, 2, &pv, &dw, nullptr, nullptr, 0), DS_OK);
    static_cast<BYTE*>(pv)[0] = 0x39;
    static_cast<BYTE*>(pv)[1] = 0x30; // 12345
    ASSERT_EQ(src->Unlock(pv, dw, nullptr, 0), DS_OK);
    EXPECT_EQ(Pull(1)[0], 12345); // frame 60
    src->Stop();
    dup->Stop();
}

TEST_F(DirectSoundTest, PrimaryBufferFormatAndGainOverEveryBuffer)
{
    // A primary buffer is described without a size or a format; its format is set later through
    // SetFormat.
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC),
                      DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN,
                      0,
                      0,
                      nullptr,
                      {}};
    LPDIRECTSOUNDBUFFER primary = nullptr;
    ASSERT_EQ(m_pDs->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
    m_Buffers.push_back(primary);
    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    EXPECT_EQ(primary->SetFormat(&wf), DS_OK);
    wf.wFormatTag = 2;
    EXPECT_EQ(primary->SetFormat(&wf), DSERR_BADFORMAT);
    // The primary's pan acts on the whole mix. The buffer below is centred itself, yet its right
    // side comes out silent.
    ASSERT_EQ(primary->SetPan(DSBPAN_LEFT), DS_OK);

    LPDIRECTSOUNDBUFFER p = Make(1, 16, 44100, Mono16({8000, 8000}));
    ASSERT_EQ(p->Play(0, 0, 0), DS_OK);
    const auto out = Pull(1);
    EXPECT_EQ(out[0], 8000);
    EXPECT_EQ(out[1], 0);
    ASSERT_EQ(primary->SetPan(DSBPAN_CENTER), DS_OK);
}

TEST_F(DirectSoundTest, LoudBuffersClipInsteadOfWrapping)
{
    LPDIRECTSOUNDBUFFER a = Make(1, 16, 44100, Mono16({30000, -30000}));
    LPDIRECTSOUNDBUFFER b = Make(1, 16, 44100, Mono16({30000, -30000}));
    a->Play(0, 0, 0);
    b->Play(0, 0, 0);
    const auto out = Pull(2);
    // 30000 + 30000 = 60000 must stop at 32767; kept to 16 bits it would wrap to -5536. The second
    // frame checks the lower limit the same way.
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
}

TEST_F(DirectSoundTest, Errors)
{
    // Created without control flags, so even settings within range are refused, SetPan(0) among
    // them.
    LPDIRECTSOUNDBUFFER p = Make(1, 16, 44100, Mono16({1, 2}), DSBCAPS_STATIC);
    EXPECT_EQ(p->SetVolume(-100), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(p->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(p->SetFrequency(8000), DSERR_CONTROLUNAVAIL);
    LPDIRECTSOUNDBUFFER q = Make(1, 16, 44100, Mono16({1, 2}));
    // Volume runs from -10000 to 0, so these two values lie one step past either end. The pan and
    // frequency below are likewise one past their limits.
    EXPECT_EQ(q->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(q->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(q->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(q->SetFrequency(99), DSERR_INVALIDPARAM);
    // The buffer holds two 16-bit samples, 4 bytes. Position 5 is outside it, and so is a lock
    // starting at byte 4.
    EXPECT_EQ(q->SetCurrentPosition(5), DSERR_INVALIDPARAM);
    void* pv;
    DWORD dw;
    EXPECT_EQ(q->Lock(4, 1, &pv, &dw, nullptr, nullptr, 0), DSERR_INVALIDPARAM);

    WAVEFORMATEX wf{WAVE_FORMAT_PCM, 3, 22050, 0, 3, 8, 0};
    DSBUFFERDESC desc{sizeof(DSBUFFERDESC), kStaticFlags, 100, 0, &wf, {}};
    LPDIRECTSOUNDBUFFER bad = nullptr;
    EXPECT_EQ(m_pDs->CreateSoundBuffer(&desc, &bad, nullptr), DSERR_BADFORMAT);
    // A valid format again, so the next two failures come from the descriptor's byte count and its
    // dwSize.
    wf = WAVEFORMATEX{WAVE_FORMAT_PCM, 1, 22050, 22050, 1, 8, 0};
    desc.dwBufferBytes = 0;
    EXPECT_EQ(m_pDs->CreateSoundBuffer(&desc, &bad, nullptr), DSERR_INVALIDPARAM);
    desc.dwBufferBytes = 100;
    desc.dwSize = 36;
    EXPECT_EQ(m_pDs->CreateSoundBuffer(&desc, &bad, nullptr), DSERR_INVALIDPARAM);
    // None of the three failed calls stored a pointer.
    EXPECT_EQ(bad, nullptr);

    DSBUFFERDESC primary{sizeof(DSBUFFERDESC), DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr, {}};
    LPDIRECTSOUNDBUFFER prim = nullptr;
    ASSERT_EQ(m_pDs->CreateSoundBuffer(&primary, &prim, nullptr), DS_OK);
    m_Buffers.push_back(prim);
    LPDIRECTSOUNDBUFFER dup = nullptr;
    EXPECT_EQ(m_pDs->DuplicateSoundBuffer(prim, &dup), DSERR_INVALIDCALL);
    // Lowered last because the format itself is valid: the refusal below is due to the level
    // alone.
    ASSERT_EQ(m_pDs->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DS_OK);
    EXPECT_EQ(prim->SetFormat(&wf), DSERR_PRIOLEVELNEEDED);
}

} // namespace
