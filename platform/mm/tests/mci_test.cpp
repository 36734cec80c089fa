// MCI devices: "waveaudio" plays its file's samples into the output from a position, stops and
// seeks; "sequencer" plays a MIDI file; damaged files and unknown devices are refused.
#include "testsupport/sound_images.h"
#include "testsupport/sound_output.h"
#include "testsupport/temp_folder.h"

#include <cstring>

namespace
{

class MciTest : public cTempFolderTest
{
protected:
    MCIERROR OpenDevice(const char* pszType, const char* pszFile, MCIDEVICEID& wId)
    {
        MCI_OPEN_PARMSA open{};
        open.lpstrDeviceType = pszType;
        open.lpstrElementName = pszFile;
        const MCIERROR err = mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT,
                                             reinterpret_cast<DWORD_PTR>(&open));
        wId = open.wDeviceID;
        return err;
    }
    static MCIERROR Play(MCIDEVICEID wId, DWORD dwFrom)
    {
        MCI_PLAY_PARMS play{};
        play.dwFrom = dwFrom;
        return mciSendCommandA(wId, MCI_PLAY, MCI_FROM, reinterpret_cast<DWORD_PTR>(&play));
    }
};

// 44100 Hz mono 16 bits: sample i is i * 3, so a position can be read off the output.
std::string RampWave(int nSamples)
{
    std::vector<int16_t> v(static_cast<size_t>(nSamples));
    for (int i = 0; i < nSamples; ++i)
        v[static_cast<size_t>(i)] = static_cast<int16_t>(i * 3);
    return Riff(cBytes().Chunk("fmt ", PcmFormatBody(1, 16, 44100)).Chunk("data", Samples16(v)).Get());
}

TEST_F(MciTest, WaveaudioPlaysFromAPositionStopsAndSeeks)
{
    WriteBytes("ramp.wav", RampWave(8820));
    MCIDEVICEID wId = 0;
    ASSERT_EQ(OpenDevice("WaveAudio", "ramp.wav", wId), 0u);
    EXPECT_NE(wId, 0u);
    ASSERT_EQ(Play(wId, 100), 0u); // 100 ms: sample 4410
    auto out = Pull(10);
    EXPECT_EQ(out[0], 4410 * 3);
    EXPECT_EQ(out[1], 4410 * 3); // mono on both sides
    EXPECT_EQ(out[18], 4419 * 3);
    ASSERT_EQ(mciSendCommandA(wId, MCI_STOP, 0, 0), 0u);
    EXPECT_TRUE(AllSilent(Pull(100)));
    // Play without MCI_FROM goes on where it stopped; after a seek to the start, from 0.
    ASSERT_EQ(mciSendCommandA(wId, MCI_PLAY, 0, 0), 0u);
    EXPECT_EQ(Pull(1)[0], 4420 * 3);
    MCI_SEEK_PARMS seek{};
    ASSERT_EQ(mciSendCommandA(wId, MCI_SEEK, MCI_SEEK_TO_START, reinterpret_cast<DWORD_PTR>(&seek)), 0u);
    EXPECT_TRUE(AllSilent(Pull(10))); // a seek stops
    ASSERT_EQ(mciSendCommandA(wId, MCI_PLAY, 0, 0), 0u);
    EXPECT_EQ(Pull(2)[2], 3);
    // It ends at its end: 200 ms.
    Pull(8820);
    EXPECT_TRUE(AllSilent(Pull(10)));
    EXPECT_EQ(Play(wId, 201), static_cast<MCIERROR>(MCIERR_OUTOFRANGE));
    ASSERT_EQ(mciSendCommandA(wId, MCI_CLOSE, 0, 0), 0u);
    EXPECT_EQ(mciSendCommandA(wId, MCI_PLAY, 0, 0), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
}

TEST_F(MciTest, SequencerPlaysTheFileThroughTheSynthesiser)
{
    // Two tracks; the second's note comes a quarter (22050 frames at 96 ticks, 120 bpm) later.
    const std::string t0 = Vlq(0) + "\xFF\x51\x03\x07\xA1\x20" + Vlq(0) + "\xFF\x2F" + std::string(1, '\0');
    const std::string t1 =
        Vlq(0) + "\x90\x3C\x40" + Vlq(96) + "\x3E\x40" + Vlq(0) + "\xFF\x2F" + std::string(1, '\0');
    WriteBytes("song.mid", MidiFile(1, 96, {t0, t1}));
    MCIDEVICEID wId = 0;
    ASSERT_EQ(OpenDevice("sequencer", "song.mid", wId), 0u);
    PlatformTest_RecordMidi(TRUE);
    ASSERT_EQ(Play(wId, 0), 0u);
    Pull(30000);
    std::vector<PLATFORMTEST_MIDIMSG> got(16);
    got.resize(PlatformTest_TakeMidi(got.data(), 16));
    PlatformTest_RecordMidi(FALSE);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].dwMessage, 0x403C90u);
    EXPECT_EQ(got[1].dwMessage, 0x403E90u); // running status
    EXPECT_EQ(got[1].dwFrame - got[0].dwFrame, 22050u);
    EXPECT_EQ(mciSendCommandA(wId, MCI_CLOSE, 0, 0), 0u);
}

TEST_F(MciTest, SequencerTimesAnSmpteDivisionByItsFrames)
{
    // 29.97 frames of 100 ticks, and a tempo that must not count: 2997 ticks are one second.
    const std::string track = Vlq(0) + "\xFF\x51\x03\x0F\x42\x40" + Vlq(0) + "\x90\x3C\x40" + Vlq(2997) +
                              "\x3E\x40" + Vlq(0) + "\xFF\x2F" + std::string(1, '\0');
    WriteBytes("smpte.mid", MidiFile(0, 0xE364, {track}));
    MCIDEVICEID wId = 0;
    ASSERT_EQ(OpenDevice("sequencer", "smpte.mid", wId), 0u);
    PlatformTest_RecordMidi(TRUE);
    ASSERT_EQ(Play(wId, 0), 0u);
    Pull(50000);
    std::vector<PLATFORMTEST_MIDIMSG> got(16);
    got.resize(PlatformTest_TakeMidi(got.data(), 16));
    PlatformTest_RecordMidi(FALSE);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(static_cast<double>(got[1].dwFrame - got[0].dwFrame), 44100.0, 1.0);
    EXPECT_EQ(mciSendCommandA(wId, MCI_CLOSE, 0, 0), 0u);
}

TEST_F(MciTest, RefusesWhatCannotBePlayed)
{
    const std::string end = Vlq(0) + "\xFF\x2F" + std::string(1, '\0');
    WriteBytes("adpcm.wav",
               Riff(cBytes().Chunk("fmt ", PcmFormatBody(1, 4, 22050, 0x11)).Chunk("data", "abcd").Get()));
    WriteBytes("cut.wav", RampWave(100).substr(0, 60));
    WriteBytes("format2.mid", MidiFile(2, 96, {end}));
    WriteBytes("past.mid", MidiFile(0, 96, {end}).substr(0, 20));
    WriteBytes("vlq.mid", MidiFile(0, 96, {"\xFF\xFF\xFF\xFF\x7F\x90\x3C\x40" + end}));
    WriteBytes("nostatus.mid", MidiFile(0, 96, {Vlq(0) + "\x3C\x40" + end}));
    WriteBytes("longmeta.mid", MidiFile(0, 96, {Vlq(0) + "\xFF\x01\x7F" + "ab"}));
    // Divisions the format does not define: no ticks, an SMPTE rate of 2, no ticks a frame.
    WriteBytes("ticks0.mid", MidiFile(0, 0, {end}));
    WriteBytes("fps2.mid", MidiFile(0, 0xFEE0, {end}));
    WriteBytes("frame0.mid", MidiFile(0, 0xE200, {end}));
    struct
    {
        const char* type;
        const char* file;
        MCIERROR expected;
    } cases[] = {
        {"waveaudio", "missing.wav", MCIERR_FILE_NOT_FOUND},
        {"waveaudio", "adpcm.wav", MCIERR_INVALID_FILE},
        {"waveaudio", "cut.wav", MCIERR_INVALID_FILE},
        {"sequencer", "format2.mid", MCIERR_INVALID_FILE},
        {"sequencer", "past.mid", MCIERR_INVALID_FILE},
        {"sequencer", "vlq.mid", MCIERR_INVALID_FILE},
        {"sequencer", "nostatus.mid", MCIERR_INVALID_FILE},
        {"sequencer", "longmeta.mid", MCIERR_INVALID_FILE},
        {"sequencer", "ticks0.mid", MCIERR_INVALID_FILE},
        {"sequencer", "fps2.mid", MCIERR_INVALID_FILE},
        {"sequencer", "frame0.mid", MCIERR_INVALID_FILE},
        {"cdaudio", "cut.wav", MCIERR_INVALID_DEVICE_NAME},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        MCIDEVICEID wId = 77;
        EXPECT_EQ(OpenDevice(c.type, c.file, wId), c.expected);
    }
    EXPECT_EQ(mciSendCommandA(0, MCI_PLAY, 0, 0), static_cast<MCIERROR>(MCIERR_INVALID_DEVICE_ID));
    EXPECT_EQ(mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE, 0),
              static_cast<MCIERROR>(MCIERR_NULL_PARAMETER_BLOCK));
}

TEST(MciErrorTextTest, KnownNumbersHaveTextsCutOnCharacters)
{
    char text[512];
    EXPECT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, text, sizeof text));
    EXPECT_STREQ(text, "指定されたファイルが見つかりません。");
    EXPECT_TRUE(mciGetErrorStringA(MMSYSERR_NODRIVER, text, sizeof text));
    EXPECT_GT(std::strlen(text), 0u);
    char small[4];
    EXPECT_TRUE(mciGetErrorStringA(MCIERR_FILE_NOT_FOUND, small, sizeof small));
    EXPECT_STREQ(small, "指"); // one double-byte character fits, the half of the next does not
    EXPECT_FALSE(mciGetErrorStringA(12345, text, sizeof text));
    EXPECT_STREQ(text, "");
}

} // namespace
