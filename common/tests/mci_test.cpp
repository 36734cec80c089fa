// cMci: previews by file extension, the table of devices and which one plays.
#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include "common/mci.h"

#include <testsound.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// A 44100 Hz mono 16-bit WAVE file whose sample i is nBase + i, so the output shows what plays.
std::string RampWave(int nBase, int nSamples)
{
    // Samples are stored low byte first, as WAVE requires. nBase + nSamples - 1 must fit 16 bits;
    // the largest used here is 5000 + 4409 = 9409.
    std::string data;
    for (int i = 0; i < nSamples; ++i)
    {
        const int16_t s = static_cast<int16_t>(nBase + i);
        data.push_back(static_cast<char>(s & 0xFF));
        data.push_back(static_cast<char>((s >> 8) & 0xFF));
    }
    auto le32 = [](uint32_t n) { return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; };
    // The lengths of 4 are given because the strings contain zero bytes, which would end them
    // early. 88200 is the byte rate, 44100 samples of 2 bytes.
    const std::string fmt = std::string("fmt ") + le32(16) + std::string("\x01\x00\x01\x00", 4) +
                            le32(44100) + le32(88200) + std::string("\x02\x00\x10\x00", 4);
    // The RIFF size counts all that follows it: for 4410 samples, 4 + 24 + 8 + 8820 = 8856 bytes.
    const std::string body = "WAVE" + fmt + "data" + le32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

SHORT FirstSample()
{
    // One pulled frame is two samples, left and right. Each call moves playback on by that frame,
    // and silence reads as 0.
    SHORT s[2] = {};
    EXPECT_TRUE(PlatformTest_PullSound(s, 1));
    return s[0];
}

class MciTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        WriteBytes("a.wav", RampWave(1000, 4410));
        WriteBytes("b.wav", RampWave(5000, 4410));
        // A MIDI file of one note, for the sequencer.
        WriteBytes("song.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x0c"
                                           "\x00\x90\x3c\x40\x60\x80\x3c\x00\x00\xff\x2f\x00",
                                           34));
        m_Mci.Init();
    }
    void TearDown() override
    {
        // Devices are closed before the scratch folder with their files is torn down.
        m_Mci.Destroy();
        cTempFolderTest::TearDown();
    }
    cLogCapture m_Logs;
    cMci m_Mci;
};

TEST_F(MciTest, PlayFileChoosesTheDeviceByExtension)
{
    // The null pointer ends the list, as no count is passed.
    const char* files[] = {"a.wav", nullptr};
    ASSERT_TRUE(m_Mci.Open("waveaudio", files));
    // An extension is accepted in all lower or all upper case, but not mixed. "song.MID" is also
    // rewritten to "song.mid" in the caller's buffer, while "b.WAV" stays as given.
    struct
    {
        const char* path;
        int expected;
        const char* after;
    } cases[] = {
        {"b.wav", 1, "b.wav"},
        {"b.WAV", 1, "b.WAV"},
        {"song.MID", 1, "song.mid"},
        {"song.Mid", 0, "song.Mid"},
        {"b.Wav", 0, "b.Wav"},
        {"noext", 0, "noext"},
        {"missing.wav", 0, "missing.wav"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        char szPath[MAX_PATH];
        // PlayFile may change the path in place, so each case works on a writable copy.
        std::strcpy(szPath, c.path);
        EXPECT_EQ(m_Mci.PlayFile(nullptr, 0, szPath, 0), c.expected);
        EXPECT_STREQ(szPath, c.after);
    }
    const auto log = cLogCapture::ErrorLogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "ChangeSound失敗！ missing.wav"), log.end());
}

TEST_F(MciTest, PlayingOneEntryStopsAndRewindsTheOther)
{
    const char* files[] = {"a.wav", "missing.wav", "b.wav", nullptr};
    // A missing file does not fail the call. It keeps its place in the table with device id 0, so
    // b.wav is still entry 2.
    ASSERT_TRUE(m_Mci.Open("waveaudio", files));
    ASSERT_EQ(m_Mci.GetCount(), 3);
    EXPECT_NE(m_Mci.GetDeviceId(0), 0u);
    EXPECT_EQ(m_Mci.GetDeviceId(1), 0u); // cleared, the others usable
    EXPECT_NE(m_Mci.GetDeviceId(2), 0u);

    m_Mci.Play(nullptr, 0, false, false, 0);
    EXPECT_EQ(FirstSample(), 1000);
    std::vector<SHORT> skip(2000);
    // 1000 frames are 2000 samples. Entry 0 now stands 1001 frames in, so resuming without a
    // rewind would give 2001 below.
    PlatformTest_PullSound(skip.data(), 1000);
    m_Mci.Play(nullptr, 2, false, false, 50); // 50 ms in
    EXPECT_EQ(m_Mci.GetCurrent(), 2);
    // 50 ms at 44100 Hz is 2205 samples, so the ramp reads 7205.
    EXPECT_EQ(FirstSample(), 5000 + 2205);
    // Entry 0 was stopped and rewound: resuming it starts at its beginning.
    m_Mci.Play(nullptr, 0, false, true, 0);
    EXPECT_EQ(FirstSample(), 1000);
    m_Mci.Stop(true);
    EXPECT_EQ(m_Mci.GetCurrent(), -1);
    EXPECT_EQ(FirstSample(), 0);
}

TEST_F(MciTest, StopLogsOnlyWhenSomethingIsCurrent)
{
    const char* files[] = {"a.wav", nullptr};
    ASSERT_TRUE(m_Mci.Open("waveaudio", files));
    // Stopping with no current entry writes nothing, so the single line checked below comes from
    // the second Stop.
    m_Mci.Stop(false);
    EXPECT_TRUE(cLogCapture::ErrorLogLines().empty());
    m_Mci.Play(nullptr, 0, false, false, 0);
    m_Mci.Stop(false);
    const auto log = cLogCapture::ErrorLogLines();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Stop成功！ mr =        0 stop =0");
    EXPECT_EQ(FirstSample(), 0);
}

TEST_F(MciTest, DisabledPlaysNothingAndSucceeds)
{
    const char* files[] = {"a.wav", nullptr};
    ASSERT_TRUE(m_Mci.Open("waveaudio", files));
    // The fixture calls Destroy again at the end, so it has to bear a second call.
    m_Mci.Destroy();
    EXPECT_FALSE(m_Mci.IsEnabled());
    EXPECT_EQ(m_Mci.GetCount(), 0);
    char szPath[MAX_PATH] = "b.wav";
    // With the player disabled PlayFile reports success, so callers do not take missing sound for
    // an error; the silent output shows that nothing played.
    EXPECT_EQ(m_Mci.PlayFile(nullptr, 0, szPath, 0), 1);
    EXPECT_EQ(FirstSample(), 0);
}

} // namespace
