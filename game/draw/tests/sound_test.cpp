// Sound effects on the null host: WAVE files read and refused, buffers made and duplicated, plays
// taken round-robin and heard through the pulled mixer, volumes, the sound table, and a game
// without a sound device that stays silent.
#include "game/draw/sound.h"

#include "testsupport/byte_builder.h"
#include "support/draw_fixture.h"

#include <testsound.h>

#include <cstring>
#include <random>

namespace
{

using drawtest::Contains;

// A RIFF WAVE image: the format chunk as given, then the data chunk (its stated size may differ
// from the bytes that follow).
std::string WaveBytes(const std::string& strFormat, const std::string& strSamples, int64_t nDataSize = -1)
{
    // The body is built first because the RIFF size counts what follows the 8-byte header, "WAVE"
    // included.
    cBytes body;
    body.Text("WAVE");
    body.Text("fmt ").I32(static_cast<int64_t>(strFormat.size())).Text(strFormat);
    // Chunks start at even offsets, so an odd format gets a pad byte that its stated size leaves
    // out: 19 bytes are stated as 19 and take 20. The data chunk comes last and gets no pad.
    if (strFormat.size() % 2)
        body.I8(0);
    body.Text("data")
        .I32(nDataSize >= 0 ? nDataSize : static_cast<int64_t>(strSamples.size()))
        .Text(strSamples);
    cBytes file;
    file.Text("RIFF").I32(static_cast<int64_t>(body.Get().size())).Text(body.Get());
    return file.Get();
}

// Gives the 16 bytes of a plain format chunk. The byte rate and block size are derived with
// integer division: the defaults give 22050 and 1, while 4 bits on one channel give 11025 and 0.
std::string PcmFormat(int nTag = WAVE_FORMAT_PCM, int nChannels = 1, int nRate = 22050, int nBits = 8)
{
    cBytes f;
    f.I16(nTag)
        .I16(nChannels)
        .I32(nRate)
        .I32(nRate * nChannels * nBits / 8)
        .I16(nChannels * nBits / 8)
        .I16(nBits);
    return f.Get();
}

// A loud 8-bit square wave.
std::string Samples(size_t nBytes)
{
    std::string s(nBytes, '\0');
    // Eight samples low, then eight high. 8-bit PCM is unsigned with silence at 0x80, so 0x10 and
    // 0xF0 both lie 0x70 away from it.
    for (size_t i = 0; i < nBytes; ++i)
        s[i] = static_cast<char>((i / 8) % 2 ? 0xF0 : 0x10);
    return s;
}

class SoundTest : public ::testing::Test
{
protected:
    // The device and the failure switches outlive a test, so they are put back here even when an
    // ASSERT left the body early. This runs before m_Env is destroyed, so the window still exists
    // during the release.
    void TearDown() override
    {
        ReleaseDirectSound();
        PlatformTest_FailDirectSoundCreate(FALSE);
        PlatformTest_FailDuplicateSoundBuffer(0, 0);
    }

    // Uses the same rate, depth and channel count as PcmFormat's defaults. The result is handed
    // back because one test expects the start to fail.
    bool StartDevice() { return InitDirectSound(m_Env.Window(), 22050, 8, 1); }

    static DWORD Status(IDirectSoundBuffer* lpBuffer)
    {
        DWORD dw = 0;
        lpBuffer->GetStatus(&dw);
        return dw;
    }
    // The play cursor, a byte offset into the buffer. The tests compare offsets to tell which
    // buffer was started earlier.
    static DWORD Position(IDirectSoundBuffer* lpBuffer)
    {
        DWORD dwPlay = 0, dwWrite = 0;
        lpBuffer->GetCurrentPosition(&dwPlay, &dwWrite);
        return dwPlay;
    }
    // The loudest sample of the next frames of the mixer.
    static int Pull(DWORD nFrames)
    {
        // Two 16-bit samples, left and right, per frame.
        std::vector<SHORT> v(2 * nFrames);
        // -1 keeps a failed pull apart from silence, so a test that expects 0 fails instead of
        // passing by accident.
        if (!PlatformTest_PullSound(v.data(), nFrames))
            return -1;
        int nPeak = 0;
        for (SHORT s : v)
            nPeak = std::max(nPeak, std::abs(static_cast<int>(s)));
        return nPeak;
    }

    drawtest::cDrawEnvironment m_Env;
};

TEST_F(SoundTest, WaveFilesThatAreNotPlainPcmOrDoNotFitTheirFileAreRefused)
{
    const char* kBad = "不正なファイルです。";
    const char* kForm = "対応していない形式か、不正なwavファイルです。";
    const char* kNotPcm = "PCM形式以外の形式です。";
    // Format chunks of 16 or 18 bytes are accepted, and the size is checked before the tag. That
    // is why the same 0x11 tag gives kForm with 20 bytes and kNotPcm with 18. The data cases
    // overstate their chunk hugely and by a single byte, 101 for 100, to hold the limit exactly.
    struct cCase
    {
        const char* pszName;
        std::string strBytes;
        const char* pszMessage; // null: refused without a message
    } cases[] = {
        {"text.wav", "not a riff file at all", kBad},
        {"fmt20.wav", WaveBytes(PcmFormat() + std::string("\0\0\0\0", 4), Samples(100)), kForm},
        {"fmt19.wav", WaveBytes(PcmFormat() + std::string("\0\0\0", 3), Samples(100)), kForm},
        {"fmt14.wav", WaveBytes(PcmFormat().substr(0, 14), Samples(100)), kForm},
        {"fmt0.wav", WaveBytes("", Samples(100)), kForm},
        {"adpcm.wav",
         WaveBytes(PcmFormat(0x11, 1, 22050, 4) + std::string("\x02\x00\xf9\x01", 4), Samples(100)), kForm},
        {"adpcm18.wav", WaveBytes(PcmFormat(0x11, 1, 22050, 4) + std::string("\x00\x00", 2), Samples(100)),
         kNotPcm},
        // A data chunk that claims more than the file holds is not found, never sized from its claim.
        {"longdata.wav", WaveBytes(PcmFormat(), Samples(100), 0x7FFFFFF0), nullptr},
        {"shortdata.wav", WaveBytes(PcmFormat(), Samples(100), 101), nullptr},
        {"nodata.wav",
         cBytes().Text("RIFF").I32(4 + 8 + 16).Text("WAVE").Text("fmt ").I32(16).Text(PcmFormat()), nullptr},
    };
    for (const cCase& c : cases)
    {
        drawtest::WriteFile(c.pszName, c.strBytes);
        WAVEDATA wave;
        EXPECT_FALSE(ReadWaveFile(c.pszName, &wave)) << c.pszName;
        // A refused file must leave the caller nothing to free.
        EXPECT_EQ(wave.m_lpData, nullptr) << c.pszName;
        // A message goes to both the report and the error log. The report also names the file,
        // which ties the line to this case.
        if (c.pszMessage)
        {
            EXPECT_TRUE(
                Contains(cLogCapture::ReportLines(), std::string(c.pszName) + " の読み込みに失敗しました…"))
                << c.pszName;
            EXPECT_TRUE(Contains(cLogCapture::ReportLines(), c.pszMessage)) << c.pszName;
            EXPECT_TRUE(Contains(cLogCapture::ErrorLogLines(), c.pszMessage)) << c.pszName;
        }
        else
            EXPECT_FALSE(Contains(cLogCapture::ReportLines(), c.pszName)) << c.pszName;
    }
    WAVEDATA wave;
    EXPECT_FALSE(ReadWaveFile("missing.wav", &wave));

    // The plain file: 16 and 18 bytes of format both read whole.
    for (const std::string& strFormat : {PcmFormat(), PcmFormat() + std::string("\0\0", 2)})
    {
        // 301 is odd and no pad byte follows, so the reader must accept a data chunk that ends
        // exactly at the end of the file.
        drawtest::WriteFile("good.wav", WaveBytes(strFormat, Samples(301)));
        ASSERT_TRUE(ReadWaveFile("good.wav", &wave));
        EXPECT_EQ(wave.m_wfx.wFormatTag, WAVE_FORMAT_PCM);
        EXPECT_EQ(wave.m_wfx.nSamplesPerSec, 22050u);
        EXPECT_EQ(wave.m_wfx.wBitsPerSample, 8);
        // The 16-byte format holds no cbSize, so the reader has to supply the zero itself. The
        // 18-byte one carries it in its last two bytes.
        EXPECT_EQ(wave.m_wfx.cbSize, 0);
        ASSERT_EQ(wave.m_dwSize, 301u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(wave.m_lpData), 301), Samples(301));
        // The same record is filled again in the next round, so the samples are freed first.
        FreeWaveData(&wave);
        EXPECT_EQ(wave.m_lpData, nullptr);
    }
}

TEST_F(SoundTest, DamagedWaveFilesNeverCrashOrHang)
{
    const std::string strGood = WaveBytes(PcmFormat(), Samples(64));
    // The fixed seed makes each run damage the files in the same way, so a failure can be
    // repeated.
    std::mt19937 random(7);
    int nRead = 0;
    for (int i = 0; i < 300; ++i)
    {
        std::string s = strGood;
        const int nChanges = 1 + static_cast<int>(random() % 6);
        for (int k = 0; k < nChanges; ++k)
            s[random() % s.size()] = static_cast<char>(random());
        // Every third file is also cut, to between 0 and size - 1 bytes, which reaches the empty
        // file and headers broken off midway.
        if (i % 3 == 0)
            s.resize(random() % s.size());
        drawtest::WriteFile("damaged.wav", s);
        WAVEDATA wave;
        if (ReadWaveFile("damaged.wav", &wave))
        {
            ++nRead;
            // Whatever the damaged size field claims, the samples read cannot outnumber the bytes
            // of the file.
            EXPECT_LE(wave.m_dwSize, s.size());
            EXPECT_EQ(wave.m_wfx.wFormatTag, WAVE_FORMAT_PCM);
            FreeWaveData(&wave);
        }
    }
    EXPECT_GT(nRead, 0) << "changes to the samples alone still read";
}

TEST_F(SoundTest, PlaysTakeTheBuffersRoundRobinAndAreHeard)
{
    ASSERT_TRUE(StartDevice());
    // One second of sound, so the plays below are still running when their status is checked.
    drawtest::WriteFile("beep.wav", WaveBytes(PcmFormat(), Samples(22050)));
    cSoundEntry entry;
    ASSERT_TRUE(CreateSoundBuffers(&entry, "beep.wav", 3, 0));
    ASSERT_EQ(entry.m_nCount, 3);
    EXPECT_STREQ(entry.m_szName, "beep.wav");
    IDirectSoundBuffer** b = entry.m_lplpBuffers;
    // Duplicates share sample memory but are separate buffers, each with its own position and
    // status.
    ASSERT_NE(b[1], b[0]);
    ASSERT_NE(b[2], b[0]);
    EXPECT_EQ(Pull(256), 0) << "nothing plays before the first play";

    PlaySoundEffect(&entry, 0);
    EXPECT_EQ(entry.m_nNext, 1);
    EXPECT_TRUE(Status(b[0]) & DSBSTATUS_PLAYING);
    EXPECT_FALSE(Status(b[1]) & DSBSTATUS_PLAYING);
    // 0x70 from the centre is 112 * 256 = 28672 in 16 bits, so 1000 leaves a wide margin for the
    // mixer.
    EXPECT_GT(Pull(2048), 1000);
    PlaySoundEffect(&entry, 0);
    PlaySoundEffect(&entry, 0);
    // The index went 1, 2 and then back to 0, which makes b[0] the next to play.
    EXPECT_EQ(entry.m_nNext, 0);
    // Pulled just to move the play cursors; the peak does not matter here.
    Pull(2048);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Status(b[i]) & DSBSTATUS_PLAYING) << i;
    // b[0] has been pulled for 2048 frames more than b[1].
    const DWORD dwFirst = Position(b[0]);
    const DWORD dwSecond = Position(b[1]);
    ASSERT_GT(dwFirst, dwSecond) << "the first has played longest";

    // The fourth play restarts the oldest.
    PlaySoundEffect(&entry, 0);
    EXPECT_EQ(entry.m_nNext, 1);
    // Nothing was pulled since the positions were taken, so a smaller offset can only come from
    // b[0] being rewound, and b[1] must not have moved.
    EXPECT_LT(Position(b[0]), dwSecond);
    EXPECT_GE(Position(b[1]), dwSecond);
    EXPECT_FALSE(Status(b[0]) & DSBSTATUS_LOOPING);

    PlaySoundEffect(&entry, DSBPLAY_LOOPING);
    EXPECT_TRUE(Status(b[1]) & DSBSTATUS_LOOPING);
    // b[1] is looping and would not end by itself, so the silence below shows that the release
    // stopped it.
    ReleaseSoundEntry(&entry);
    EXPECT_EQ(entry.m_lplpBuffers, nullptr);
    EXPECT_EQ(entry.m_nCount, 0);
    PlaySoundEffect(&entry, 0); // nothing left to play
    EXPECT_EQ(Pull(256), 0);
}

TEST_F(SoundTest, VolumesAreSetAbsoluteOrRelativeAndClamped)
{
    ASSERT_TRUE(StartDevice());
    drawtest::WriteFile("beep.wav", WaveBytes(PcmFormat(), Samples(100)));
    cSoundEntry entry;
    // Volumes are hundredths of a decibel, from 0 (full) down to -10000 (silent), so -1300 is 13
    // dB below full.
    ASSERT_TRUE(CreateSoundBuffers(&entry, "beep.wav", 2, -1300));
    EXPECT_EQ(GetSoundVolume(&entry, 0), -1300) << "the volume reaches every buffer";
    EXPECT_EQ(GetSoundVolume(&entry, 1), -1300);

    // Relative cases add to the start and then clamp: -9800 - 500 = -10300 becomes -10000, and
    // -300 + 500 = 200 becomes 0. The flag 2 counts as absolute: a relative change would give
    // -1100, not -800.
    struct cCase
    {
        LONG lStart, lVolume;
        int bRelative;
        LONG lResult;
    } cases[] = {
        {-9800, -500, 1, -10000}, {-300, 200, 1, -100},  {-300, 500, 1, 0},     {-300, -20000, 0, -10000},
        {-300, 300, 0, 0},        {-300, -800, 0, -800}, {-300, -800, 2, -800}, // only 1 is relative
    };
    for (const cCase& c : cases)
    {
        // The start is set absolutely so that a case does not depend on the result of the one
        // before.
        SetSoundVolume(&entry, 1, c.lStart, 0);
        EXPECT_EQ(SetSoundVolume(&entry, 1, c.lVolume, c.bRelative), c.lResult)
            << c.lStart << " " << c.lVolume;
        EXPECT_EQ(GetSoundVolume(&entry, 1), c.lResult);
    }
    EXPECT_EQ(GetSoundVolume(&entry, 0), -1300) << "one buffer at a time";
    // With two buffers index 2 is one past the end. The 0 returned is also the value of full
    // volume, so it does not by itself signal an error.
    EXPECT_EQ(SetSoundVolume(&entry, 2, -100, 0), 0) << "no buffer at that index";
    EXPECT_EQ(SetSoundVolume(&entry, -1, -100, 0), 0);
    EXPECT_EQ(GetSoundVolume(&entry, 2), 0);
    ReleaseSoundEntry(&entry);
}

TEST_F(SoundTest, AFailedDuplicateLeavesTheBuffersMadeAsTheCount)
{
    ASSERT_TRUE(StartDevice());
    drawtest::WriteFile("beep.wav", WaveBytes(PcmFormat(), Samples(4000)));
    // One duplicate succeeds and the next fails: of the four buffers asked for, the original and
    // one copy exist.
    PlatformTest_FailDuplicateSoundBuffer(1, 1);
    cSoundEntry entry;
    // The call reports failure, yet the entry stays usable with what was made and still has to be
    // released.
    EXPECT_FALSE(CreateSoundBuffers(&entry, "beep.wav", 4, 0));
    EXPECT_TRUE(Contains(cLogCapture::ErrorLogLines(), "beep.wavのメモリ共用バッファの生成失敗！"));
    ASSERT_EQ(entry.m_nCount, 2);
    // The round runs over the two buffers that exist, not the four requested.
    for (int nExpected : {1, 0, 1, 0})
    {
        PlaySoundEffect(&entry, 0);
        EXPECT_EQ(entry.m_nNext, nExpected);
    }
    // A next index beyond the count (written by another thread in between) is never read.
    entry.m_nNext = 7;
    PlaySoundEffect(&entry, 0);
    // From 7 the play starts over at buffer 0 and leaves 1 as the next index.
    EXPECT_EQ(entry.m_nNext, 1);
    EXPECT_EQ(SetSoundVolume(&entry, 2, -100, 0), 0);
    ReleaseSoundEntry(&entry);
}

TEST_F(SoundTest, TheTableLoadsEachEmptyEntryOnceAndReleaseFreesItAll)
{
    ASSERT_TRUE(StartDevice());
    drawtest::WriteFile("a.wav", WaveBytes(PcmFormat(), Samples(100)));
    drawtest::WriteFile("b.wav", WaveBytes(PcmFormat(), Samples(100)));
    cVector<cSoundSlot> slots(3);
    std::strcpy(slots[0].m_szPath, "a.wav");
    slots[0].m_nBuffers = 2;
    slots[0].m_nVolume = -500;
    std::strcpy(slots[1].m_szPath, "missing.wav");
    slots[1].m_nBuffers = 1;
    std::strcpy(slots[2].m_szPath, "b.wav");
    slots[2].m_nBuffers = 1;
    slots[2].m_nVolume = -700;
    cVector<cSoundEntry> entries(3);

    // A volume argument of 0 means the slots' own volumes. The result is 1 although one file is
    // missing.
    EXPECT_EQ(LoadSoundTable(entries, slots, 0), 1);
    // The globals hold the addresses of the caller's vectors, not copies, so both must stay alive
    // while the table is in use.
    EXPECT_EQ(g_lpSoundEntries, &entries);
    EXPECT_EQ(g_lpSoundSlots, &slots);
    EXPECT_EQ(entries[0].m_nCount, 2);
    EXPECT_EQ(GetSoundVolume(&entries[0], 1), -500) << "the slot's own volume";
    EXPECT_EQ(entries[1].m_lplpBuffers, nullptr) << "a sound that fails stays silent";
    EXPECT_TRUE(Contains(cLogCapture::ReportLines(), "missing.wav の読み込みに失敗しました！"));
    EXPECT_EQ(entries[2].m_nCount, 1) << "the others still load";

    // A second load keeps what is loaded; the volume argument replaces the slots' own.
    IDirectSoundBuffer* lpKept = entries[0].m_lplpBuffers[0];
    // The file exists now, so the entry that stayed empty can be filled by the second load.
    drawtest::WriteFile("missing.wav", WaveBytes(PcmFormat(), Samples(100)));
    EXPECT_EQ(LoadSoundTable(entries, slots, -3000), 1);
    EXPECT_EQ(entries[0].m_lplpBuffers[0], lpKept);
    // The argument reaches newly made buffers only; an entry already loaded keeps its volume.
    EXPECT_EQ(GetSoundVolume(&entries[0], 0), -500);
    EXPECT_EQ(GetSoundVolume(&entries[1], 0), -3000);

    PlaySoundEffect(&entries[2], 0);
    EXPECT_GT(Pull(64), 0);
    ReleaseDirectSound();
    EXPECT_EQ(lpDirectSound, nullptr);
    for (const cSoundEntry& e : entries)
        EXPECT_EQ(e.m_lplpBuffers, nullptr);
    EXPECT_EQ(Pull(64), 0) << "nothing is left to sound";
}

TEST_F(SoundTest, WithoutADeviceEveryCallReturnsAtOnce)
{
    PlatformTest_FailDirectSoundCreate(TRUE);
    EXPECT_FALSE(StartDevice());
    EXPECT_EQ(lpDirectSound, nullptr);
    EXPECT_TRUE(Contains(cLogCapture::ErrorLogLines(), "DIRECTSOUNDCREATE_ERR!"));

    // Without a device, loading and duplicating report success and leave the pointers null, so a
    // silent game does not see an error. The volume calls answer 0, as they do for a missing
    // buffer.
    drawtest::WriteFile("beep.wav", WaveBytes(PcmFormat(), Samples(100)));
    cSoundEntry entry;
    EXPECT_TRUE(CreateSoundBuffers(&entry, "beep.wav", 3, -100));
    EXPECT_EQ(entry.m_lplpBuffers, nullptr);
    IDirectSoundBuffer* lpBuffer = nullptr;
    EXPECT_TRUE(LoadSound(&lpBuffer, "beep.wav"));
    EXPECT_EQ(lpBuffer, nullptr);
    EXPECT_TRUE(DuplicateSound(&lpBuffer, nullptr));
    PlaySoundEffect(&entry, 0);
    EXPECT_EQ(SetSoundVolume(&entry, 0, -100, 0), 0);
    EXPECT_EQ(GetSoundVolume(&entry, 0), 0);
    cVector<cSoundSlot> slots(1);
    std::strcpy(slots[0].m_szPath, "beep.wav");
    slots[0].m_nBuffers = 1;
    cVector<cSoundEntry> entries(1);
    EXPECT_EQ(LoadSoundTable(entries, slots, 0), 1);
    EXPECT_EQ(entries[0].m_lplpBuffers, nullptr);
    ReleaseDirectSound();
    // 0 and not -1: the mixer can still be pulled and gives silence.
    EXPECT_EQ(Pull(64), 0);

    // The device comes once the failure is gone.
    PlatformTest_FailDirectSoundCreate(FALSE);
    EXPECT_TRUE(StartDevice());
    EXPECT_NE(lpDirectSound, nullptr);
    EXPECT_NE(lpDSPrimary, nullptr);
}

} // namespace
