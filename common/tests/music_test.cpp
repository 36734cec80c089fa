// cMusic with the Ogg player module beside the test program: songs recorded by extension, each
// played by the player its kind names, the fallbacks, and what a failed play leaves.
#include "testsupport/temp_folder.h"

#include "common/music.h"

#include <testsound.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace
{

class MusicTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        std::filesystem::copy_file(std::string(MG_TEST_DATA_DIR) + "/tone.ogg", "tone.ogg");
        std::filesystem::copy_file("tone.ogg", "mixed.Ogg");
        // One note, then its end a quarter later.
        WriteBytes("song.mid", std::string("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x0c"
                                           "\x00\x90\x3c\x40\x60\x80\x3c\x00\x00\xff\x2f\x00",
                                           34));
        std::memset(m_Ogg, 0, sizeof m_Ogg);
        std::memset(m_Midi, 0, sizeof m_Midi);
        ASSERT_TRUE(m_Music.Init(1, m_Ogg, m_Midi, 2));
    }
    void TearDown() override
    {
        m_Music.Close();
        cTempFolderTest::TearDown();
    }
    static int Peak(DWORD nFrames)
    {
        std::vector<SHORT> v(static_cast<size_t>(nFrames) * 2);
        PlatformTest_PullSound(v.data(), nFrames);
        int n = 0;
        for (SHORT s : v)
            n = std::max(n, std::abs(static_cast<int>(s)));
        return n;
    }

    cMusic::tOggPath m_Ogg[2];
    cMusic::tMidiPath m_Midi[2];
    cMusic m_Music;
};

TEST_F(MusicTest, SongsAreRecordedByTheirExtension)
{
    struct
    {
        const char* path;
        bool result;
        int kind;
        const char* ogg;
        const char* midi;
    } cases[] = {
        {"bgm\\a.ogg", true, cMusic::kOgg, "bgm\\a.ogg", ""},
        {"bgm\\a.OGG", true, cMusic::kOgg, "bgm\\a.OGG", ""},
        {"bgm\\b.MID", true, cMusic::kMidi, "", "bgm\\b.mid"},
        {"bgm\\b.mid", true, cMusic::kMidi, "", "bgm\\b.mid"},
        {"bgm\\c.Mid", false, cMusic::kUndetermined, "bgm\\c.Mid", "bgm\\c.Mid"},
        {"bgm\\d.wav", false, cMusic::kUndetermined, "bgm\\d.wav", "bgm\\d.wav"},
        {"bgm\\none", false, cMusic::kUndetermined, "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        std::memset(m_Ogg, 0, sizeof m_Ogg);
        std::memset(m_Midi, 0, sizeof m_Midi);
        EXPECT_EQ(m_Music.SetSong(1, c.path), c.result);
        EXPECT_EQ(m_Music.GetSongKind(1), c.kind);
        EXPECT_STREQ(m_Ogg[1], c.ogg);
        EXPECT_STREQ(m_Midi[1], c.midi);
    }
}

TEST_F(MusicTest, PlaysEachKindOnItsPlayer)
{
    ASSERT_TRUE(m_Music.SetSong(0, "tone.ogg"));
    ASSERT_TRUE(m_Music.Play(0, 0, 1, 0, 1));
    EXPECT_EQ(m_Music.GetBackEnd(0), cMusic::kOgg);
    EXPECT_EQ(m_Music.Vox().GetPlaying(), 0);
    EXPECT_GT(Peak(2000), 4000);

    ASSERT_TRUE(m_Music.SetSong(1, "song.MID"));
    ASSERT_TRUE(m_Music.Play(0, 1, 1, 0, 1));
    EXPECT_EQ(m_Music.GetBackEnd(0), cMusic::kMidi);
    EXPECT_EQ(m_Music.Vox().GetPlaying(), -1); // the Ogg player was stopped
    ASSERT_NE(m_Music.MidiList().GetPlayer(0), nullptr);
    EXPECT_EQ(m_Music.MidiList().GetPlayer(0)->GetState(), cMidi::kPlaying);

    // A mixed-case extension is undetermined: the Ogg player is tried first and takes a real Ogg.
    EXPECT_FALSE(m_Music.SetSong(0, "mixed.Ogg"));
    ASSERT_TRUE(m_Music.Play(0, 0, 0, 0, 1));
    EXPECT_EQ(m_Music.GetBackEnd(0), cMusic::kOgg);
    EXPECT_EQ(m_Music.MidiList().GetPlayer(0)->GetState(), cMidi::kStopped);
}

TEST_F(MusicTest, LoopFlagReachesTheOggPlayer)
{
    // The tone lasts a fifth of a second.
    ASSERT_TRUE(m_Music.SetSong(0, "tone.ogg"));
    ASSERT_TRUE(m_Music.Play(0, 0, 1, 0, 1));
    Peak(44100);
    EXPECT_TRUE(m_Music.Vox().GetPlayer(0)->IsPlaying());
    ASSERT_TRUE(m_Music.Play(0, 0, 0, 0, 1));
    Peak(44100);
    EXPECT_FALSE(m_Music.Vox().GetPlayer(0)->IsPlaying());
}

TEST_F(MusicTest, CurrentSongWithoutForceAndFailedPlays)
{
    ASSERT_TRUE(m_Music.SetSong(0, "tone.ogg"));
    ASSERT_TRUE(m_Music.Play(0, 0, 1, 0, 1));
    m_Music.Stop();
    EXPECT_EQ(Peak(1000), 0);
    EXPECT_TRUE(m_Music.Play(0, 0, 1, 0, 0)); // the current song, not forced: nothing happens
    EXPECT_EQ(Peak(1000), 0);
    ASSERT_TRUE(m_Music.Play(0, 0, 1, 0, 1));
    EXPECT_GT(Peak(1000), 0);

    // Neither player takes "Mid"; the failure stops what played.
    EXPECT_FALSE(m_Music.SetSong(1, "song.Mid"));
    EXPECT_FALSE(m_Music.Play(0, 1, 1, 0, 1));
    EXPECT_EQ(m_Music.GetBackEnd(0), 0);
    EXPECT_EQ(m_Music.GetCurrentSong(), -1);
    EXPECT_EQ(Peak(1000), 0);
    // A missing Ogg file likewise.
    ASSERT_TRUE(m_Music.SetSong(1, "missing.ogg"));
    EXPECT_FALSE(m_Music.Play(0, 1, 1, 0, 1));
}

TEST_F(MusicTest, CloseLeavesItSilentAndNotReady)
{
    ASSERT_TRUE(m_Music.SetSong(0, "tone.ogg"));
    ASSERT_TRUE(m_Music.Play(0, 0, 1, 0, 1));
    m_Music.Close();
    EXPECT_FALSE(m_Music.IsReady());
    EXPECT_EQ(Peak(1000), 0);
    EXPECT_TRUE(m_Music.Play(0, 0, 1, 0, 1)); // not ready: nothing, and true
    EXPECT_EQ(Peak(1000), 0);
}

} // namespace
