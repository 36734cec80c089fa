// cMidi: a file merged into one format-0 image, damaged files refused with their report line, and
// the image streamed through its two buffers with loops, pauses and stops; cMidiList's slots.
#include "testsupport/log_capture.h"
#include "testsupport/sound_images.h"
#include "testsupport/temp_folder.h"

#include "common/midi.h"

#include <testsound.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{

std::string Be32(uint32_t n)
{
    return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
}

std::string Bytes(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

const std::string kEnd = Bytes({0xFF, 0x2F, 0x00});

std::string Track(const std::string& events)
{
    return "MTrk" + Be32(static_cast<uint32_t>(events.size())) + events;
}

std::string Image(int nDivision, const std::string& events)
{
    return "MThd" + Be32(6) + Bytes({0, 0, 0, 1, nDivision >> 8, nDivision & 0xFF}) + Track(events);
}

class MidiTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_Logs.emplace(); // its report file in the scratch folder
        PlatformTest_RecordMidi(TRUE);
    }
    void TearDown() override
    {
        PlatformTest_RecordMidi(FALSE);
        m_Logs.reset();
        cTempFolderTest::TearDown();
    }
    // Pulls output in blocks, giving the callback thread its turns, until the condition holds or
    // the bound of output frames is reached.
    template <class F> static bool PullUntil(F condition, DWORD dwMaxFrames)
    {
        std::vector<SHORT> block(2048);
        for (DWORD n = 0; n < dwMaxFrames; n += 1024)
        {
            if (condition())
                return true;
            PlatformTest_PullSound(block.data(), 1024);
            Sleep(1);
        }
        return condition();
    }
    std::vector<PLATFORMTEST_MIDIMSG> m_Got;
    size_t Take()
    {
        PLATFORMTEST_MIDIMSG buf[512];
        UINT n;
        while ((n = PlatformTest_TakeMidi(buf, 512)) > 0)
            m_Got.insert(m_Got.end(), buf, buf + n);
        return m_Got.size();
    }
    size_t Count(DWORD dwMessage)
    {
        Take();
        return static_cast<size_t>(std::count_if(m_Got.begin(), m_Got.end(),
                                                 [dwMessage](const PLATFORMTEST_MIDIMSG& m)
                                                 { return m.dwMessage == dwMessage; }));
    }
    std::optional<cLogCapture> m_Logs;
};

TEST_F(MidiTest, MergesTracksByTimeThenTrackWithExplicitStatus)
{
    // Track 0: a track name with a delta (it must not shift what follows), a tempo.
    // Track 1: running status. Track 2: an event at the same tick as track 1's, and the latest end.
    const std::string t0 = Vlq(10) + Bytes({0xFF, 0x03, 0x01, 'A'}) + Vlq(0) +
                           Bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + Vlq(0) + kEnd;
    const std::string t1 = Vlq(20) + Bytes({0x90, 0x3C, 0x40}) + Vlq(5) + Bytes({0x3E, 0x41}) + Vlq(0) + kEnd;
    const std::string t2 = Vlq(20) + Bytes({0xC1, 0x05}) + Vlq(100) + kEnd;
    WriteBytes("three.mid", MidiFile(1, 480, {t0, t1, t2}));
    cMidi midi("three.mid");
    ASSERT_TRUE(midi.HasSong());
    const std::string expected =
        Image(480, Vlq(10) + Bytes({0xFF, 0x03, 0x01, 'A'}) + Vlq(0) +
                       Bytes({0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) + Vlq(10) + Bytes({0x90, 0x3C, 0x40}) +
                       Vlq(0) + Bytes({0xC1, 0x05}) + Vlq(5) + Bytes({0x90, 0x3E, 0x41}) + Vlq(95) + kEnd);
    const std::vector<BYTE>& image = midi.SongImage();
    EXPECT_EQ(std::string(image.begin(), image.end()), expected);
}

TEST_F(MidiTest, RefusesDamagedFilesWithTheirReportLine)
{
    const std::string note = Vlq(0) + Bytes({0x90, 0x3C, 0x40});
    const std::string good = MidiFile(0, 96, {note + Vlq(0) + kEnd});
    std::string lengthPast = good;
    lengthPast[21] = 0x7F; // the track claims more than the file holds
    std::string header7 = good;
    header7[7] = 7;
    struct
    {
        const char* name;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"format 2", MidiFile(2, 96, {kEnd}), "対応フォーマットが2でない"},
        {"format 3", MidiFile(3, 96, {kEnd}), "対応フォーマットが0または1でない"},
        {"header 7", header7, "標準MIDIでない(6)"},
        {"not MIDI", std::string(40, 'x'), "標準MIDIでない(4)"},
        {"no MTrk", "MThd" + Be32(6) + Bytes({0, 0, 0, 1, 0, 96}) + "XTrk" + Be32(0), "標準MIDIでない(4)"},
        {"empty", "", "標準MIDIでない(4)"},
        {"no track", "MThd" + Be32(6) + Bytes({0, 1, 0, 0, 0, 96}) + Track(""), "トラックがありません"},
        {"length past the file", lengthPast, "トラックが壊れています"},
        {"second track missing", MidiFile(1, 96, {note + kEnd}).replace(11, 1, 1, '\x02'),
         "トラックが壊れています"},
        {"five-byte delta", MidiFile(0, 96, {Bytes({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x40}) + kEnd}),
         "トラックが壊れています"},
        {"data without status", MidiFile(0, 96, {Vlq(0) + Bytes({0x3C, 0x40}) + kEnd}),
         "トラックが壊れています"},
        {"meta past its chunk", MidiFile(0, 96, {Vlq(0) + Bytes({0xFF, 0x01, 0x40, 'a'})}),
         "トラックが壊れています"},
        {"sysex past its chunk", MidiFile(0, 96, {Vlq(0) + Bytes({0xF0, 0x83, 0x00, 0x01})}),
         "トラックが壊れています"},
        {"cut note", MidiFile(0, 96, {Vlq(0) + Bytes({0x90, 0x3C})}), "トラックが壊れています"},
        // A division the format does not define: the first found by the fuzzer an SMPTE rate of 2.
        {"SMPTE at 2 frames a second", MidiFile(0, 0xFEE0, {note + kEnd}), "時間単位が正しくない"},
        {"SMPTE at 0 ticks a frame", MidiFile(0, 0xE700, {note + kEnd}), "時間単位が正しくない"},
        {"no ticks a quarter", MidiFile(0, 0, {note + kEnd}), "時間単位が正しくない"},
        {"sysex larger than a buffer",
         MidiFile(0, 96, {Vlq(0) + Bytes({0xF0}) + Vlq(24000) + std::string(24000, '\x01') + kEnd}),
         "イベントが大きすぎます"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteBytes("bad.mid", c.bytes);
        cMidi midi("bad.mid");
        EXPECT_FALSE(midi.HasSong());
        midi.Play(1); // ignored without a song
        midi.Stop(0);
        const auto lines = cLogCapture::ReportLines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), std::string("Midi bad.mid Init ") + c.line);
    }
    cMidi missing("none.mid");
    EXPECT_FALSE(missing.HasSong());
    EXPECT_EQ(cLogCapture::ReportLines().back(), "Midi none.mid Create ファイルが開けません");
}

TEST_F(MidiTest, AnSmpteDivisionIsKeptAndPlaysByTheFrameClock)
{
    // 25 frames of 40 ticks: 1000 ticks a second whatever the tempo says, so the second note
    // comes half a second (22050 output frames) after the first.
    const std::string events = Vlq(0) + Bytes({0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}) + Vlq(0) +
                               Bytes({0x90, 0x3C, 0x40}) + Vlq(500) + Bytes({0x90, 0x3E, 0x40}) + Vlq(0) +
                               kEnd;
    WriteBytes("smpte.mid", MidiFile(0, 0xE728, {events}));
    cMidi midi("smpte.mid");
    ASSERT_TRUE(midi.HasSong());
    EXPECT_EQ(midi.SongImage()[12], 0xE7);
    EXPECT_EQ(midi.SongImage()[13], 0x28);
    midi.Play(0);
    ASSERT_TRUE(PullUntil([&] { return Take() >= 2; }, 44100 * 10));
    ASSERT_EQ(m_Got.size(), 2u);
    EXPECT_NEAR(static_cast<double>(m_Got[1].dwFrame - m_Got[0].dwFrame), 22050.0, 1.0);
}

TEST_F(MidiTest, StreamsEveryEventThroughBothBuffersInOrder)
{
    // 5000 controller events: more than two buffers hold, so the callback thread must refill them.
    std::string events;
    for (int i = 0; i < 5000; ++i)
        events += Vlq(i % 2) + Bytes({0xB0 | (i % 16), 7, i % 128});
    WriteBytes("many.mid", MidiFile(0, 96, {events + Vlq(0) + kEnd}));
    cMidi midi("many.mid");
    ASSERT_TRUE(midi.HasSong());
    midi.Play(0);
    ASSERT_TRUE(PullUntil([&] { return Take() >= 5000 && midi.GetState() == cMidi::kStopped; }, 44100 * 600));
    ASSERT_EQ(m_Got.size(), 5000u);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(m_Got[static_cast<size_t>(i)].dwMessage,
                  static_cast<DWORD>((0xB0 | (i % 16)) | 7 << 8 | (i % 128) << 16))
            << i;
}

TEST_F(MidiTest, LoopsFromTheStartAndStopsOnRequest)
{
    const DWORD dwOn = 0x403C90, dwOff = 0x003C80;
    WriteBytes("loop.mid", MidiFile(0, 96,
                                    {Vlq(0) + Bytes({0x90, 0x3C, 0x40}) + Vlq(24) +
                                     Bytes({0x80, 0x3C, 0x00}) + Vlq(0) + kEnd}));
    cMidi midi("loop.mid");
    ASSERT_TRUE(midi.HasSong());
    midi.Play(1);
    ASSERT_TRUE(PullUntil([&] { return Count(dwOn) >= 3; }, 44100 * 60));
    EXPECT_EQ(midi.GetState(), cMidi::kPlaying);
    midi.Stop(0);
    EXPECT_EQ(midi.GetState(), cMidi::kStopped);
    const size_t nOn = Count(dwOn);
    PullUntil([] { return false; }, 44100);
    EXPECT_EQ(Count(dwOn), nOn); // nothing after the stop
    EXPECT_GE(Count(dwOff), nOn - 1);

    // Without the loop it plays once and stops rewound; it can be played again from its start.
    midi.Play(0);
    ASSERT_TRUE(
        PullUntil([&] { return Count(dwOn) == nOn + 1 && midi.GetState() == cMidi::kStopped; }, 44100 * 60));
    PullUntil([] { return false; }, 20000);
    EXPECT_EQ(Count(dwOn), nOn + 1);
    midi.Play(0);
    ASSERT_TRUE(PullUntil([&] { return Count(dwOn) == nOn + 2; }, 44100 * 60));
}

TEST_F(MidiTest, PauseResumesWhereItWas)
{
    // Notes a quarter apart: a pause in the middle holds the next one back and resumes it.
    std::string events;
    for (int i = 0; i < 4; ++i)
        events += Vlq(i ? 96 : 0) + Bytes({0x90, 0x40 + i, 0x40});
    WriteBytes("four.mid", MidiFile(0, 96, {events + Vlq(0) + kEnd}));
    cMidi midi("four.mid");
    midi.Play(0);
    ASSERT_TRUE(PullUntil([&] { return Take() >= 2; }, 44100 * 10));
    midi.Stop(1);
    EXPECT_EQ(midi.GetState(), cMidi::kPaused);
    const size_t nBefore = Take();
    PullUntil([] { return false; }, 44100 * 2);
    EXPECT_EQ(Take(), nBefore);
    midi.Play(0);
    ASSERT_TRUE(PullUntil([&] { return Take() >= 4; }, 44100 * 10));
    ASSERT_EQ(m_Got.size(), 4u); // nothing played twice: the first buffer was not queued again
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m_Got[static_cast<size_t>(i)].dwMessage,
                  static_cast<DWORD>(0x90 | (0x40 + i) << 8 | 0x40 << 16));
}

TEST_F(MidiTest, PlayersDestroyedWhileTheirCallbacksAreOnTheWay)
{
    // Each player goes while its end-of-buffer callbacks may still be queued for its thread.
    std::string events;
    for (int i = 0; i < 3000; ++i)
        events += Vlq(0) + Bytes({0xB0, 7, i % 128});
    WriteBytes("burst.mid", MidiFile(0, 96, {events + Vlq(0) + kEnd}));
    // The burst's messages: controller 7 on channel 0, whatever the value.
    auto Heard = [this]
    {
        Take();
        return static_cast<size_t>(std::count_if(m_Got.begin(), m_Got.end(),
                                                 [](const PLATFORMTEST_MIDIMSG& m)
                                                 { return (m.dwMessage & 0xFFFF) == 0x07B0; }));
    };
    std::vector<SHORT> block(2048);
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        cMidi* p = new cMidi("burst.mid");
        ASSERT_TRUE(p->HasSong());
        p->Play(1);
        EXPECT_EQ(p->GetState(), cMidi::kPlaying);
        PlatformTest_PullSound(block.data(), 1024);
        delete p;
        // Gone means silent: whatever its thread or its callbacks still had on the way plays nothing.
        const size_t nAtClose = Heard();
        PlatformTest_PullSound(block.data(), 1024);
        PlatformTest_PullSound(block.data(), 1024);
        EXPECT_EQ(Heard(), nAtClose);
    }
    EXPECT_GT(Heard(), 0u); // the players did play before they went
    // Every teardown call succeeded: a failed one leaves its report line.
    for (const std::string& line : cLogCapture::ReportLines())
        for (const char* pszCall : {" Reset ", " Unprepare ", " Close "})
            EXPECT_EQ(line.find(pszCall), std::string::npos) << line;
}

TEST_F(MidiTest, ListTakesOnlyTheSmallLetterExtension)
{
    WriteBytes("song.mid", MidiFile(0, 96, {Vlq(0) + Bytes({0x90, 0x3C, 0x40}) + Vlq(0) + kEnd}));
    WriteBytes("broken.mid", "MThd");
    cMidiList list;
    list.SetChannels(2);
    EXPECT_FALSE(list.Play(0, "song.MID", 0));
    EXPECT_EQ(list.GetPlayer(0), nullptr);
    EXPECT_FALSE(list.Play(1, "broken.mid", 0));
    ASSERT_NE(list.GetPlayer(1), nullptr); // stays in its slot, silent
    EXPECT_FALSE(list.GetPlayer(1)->HasSong());
    EXPECT_TRUE(list.Play(1, "song.mid", 0));
    EXPECT_EQ(list.GetPlayer(1)->GetState(), cMidi::kPlaying);
    list.StopAll(1);
    EXPECT_EQ(list.GetPlayer(1)->GetState(), cMidi::kPaused);
    EXPECT_TRUE(list.Play(0, "song.mid", 0)); // replaces every player
    EXPECT_EQ(list.GetPlayer(1), nullptr);
}

} // namespace
