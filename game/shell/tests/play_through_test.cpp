// Play-throughs of the real Game on a fresh copy of the default project, headless: each is a file of
// game/shell/tests/data/play_through/ with the run's settings and keys, played from the program's
// start to its own end and judged by what the player sees and what lands on disk. A file holds:
//   # a comment                      (a line of its own)
//   frames N                         the run ends after N frames
//   shots K                          every K-th frame is kept as f_NNNNNN.bmp
//   direct3d 0|1                     the drawing implementation (DirectDraw unless given)
//   arg TEXT                         a command-line argument (a stage file played at once)
//   answer CAPTION=BUTTON            a dialog's answer (MOSSGROVE_ANSWERS)
//   F KEY                            KEY pressed at frame F (released two frames later)
//   F-G KEY                          KEY held from frame F until frame G
//   same F G, differs F G            what the kept frames F and G show, for the tests that read it
#include "game/records/save_record.h"
#include "game/shell/tests/support/game_run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace gamerun;

struct cPlayThrough
{
    int m_nFrames = 0;
    int m_nShotEvery = 0;
    std::string m_strDirect3D = "0";
    std::vector<std::string> m_vArgs;
    std::string m_strAnswers;
    std::string m_strKeys; // MOSSGROVE_KEYS
    // Pairs of kept frames that show the same picture (m_bSame) or different ones.
    struct cFramePair
    {
        int m_nFirst, m_nSecond;
        bool m_bSame;
    };
    std::vector<cFramePair> m_vFramePairs;
};

// The play-through of the file, or a failure that says which line is wrong.
::testing::AssertionResult ReadPlayThrough(const std::string& strName, cPlayThrough& play)
{
    std::ifstream in(std::string(MG_PLAY_THROUGH_DIR) + "/" + strName, std::ios::binary);
    if (!in)
        return ::testing::AssertionFailure() << strName << " cannot be read";
    std::vector<std::pair<int, std::string>> keys;
    std::string strLine;
    for (int nLine = 1; std::getline(in, strLine); ++nLine)
    {
        std::istringstream words(strLine);
        std::string strWord, strRest;
        if (!(words >> strWord) || strWord[0] == '#')
            continue;
        std::getline(words >> std::ws, strRest);
        while (!strRest.empty() && (strRest.back() == ' ' || strRest.back() == '\r'))
            strRest.pop_back();
        bool bGood = !strRest.empty();
        if (strWord == "frames")
            play.m_nFrames = std::atoi(strRest.c_str());
        else if (strWord == "shots")
            play.m_nShotEvery = std::atoi(strRest.c_str());
        else if (strWord == "direct3d")
            play.m_strDirect3D = strRest;
        else if (strWord == "arg")
            play.m_vArgs.push_back(strRest);
        else if (strWord == "answer")
            play.m_strAnswers += ";" + strRest;
        else if (strWord == "same" || strWord == "differs")
        {
            cPlayThrough::cFramePair pair{0, 0, strWord == "same"};
            std::istringstream frames(strRest);
            bGood = (frames >> pair.m_nFirst >> pair.m_nSecond) && pair.m_nFirst > 0 && pair.m_nSecond > 0;
            play.m_vFramePairs.push_back(pair);
        }
        else
        {
            int nFirst = 0, nLast = 0;
            char cDash = 0;
            std::istringstream span(strWord);
            span >> nFirst;
            if (span >> cDash)
                bGood = bGood && cDash == '-' && (span >> nLast) && nLast > nFirst;
            else
                nLast = nFirst + 1;
            bGood = bGood && nFirst > 0 && strRest.find_first_of(" ,:") == std::string::npos;
            // A key held is pressed again every two frames, as each press lasts two.
            for (int f = nFirst; bGood && f < nLast; f += 2)
                keys.emplace_back(f, strRest);
        }
        if (!bGood)
            return ::testing::AssertionFailure() << strName << ":" << nLine << ": " << strLine;
    }
    if (play.m_nFrames <= 0)
        return ::testing::AssertionFailure() << strName << " gives no frames";
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& key : keys)
        play.m_strKeys += (play.m_strKeys.empty() ? "" : ",") + std::to_string(key.first) + ":" + key.second;
    return ::testing::AssertionSuccess();
}

// The pixels of a frame picture (bottom row first, three bytes a pixel), without its header.
std::string FramePixels(const std::string& bmp)
{
    return bmp.size() > 54 ? bmp.substr(54) : std::string();
}

class PlayThroughTest : public GameRunTest
{
protected:
    void SetUp() override
    {
        GameRunTest::SetUp();
        // The frames alone show what happens: no frame-rate text.
        SetIni(m_Project, "ShowFps", "0");
    }

    // Runs the play-through file in the project; the run must end by its frames, ask nothing that it
    // does not answer, and report no failure.
    cRunResult Play(const std::string& strName, const fs::path& project, cPlayThrough* pPlay = nullptr)
    {
        cPlayThrough own;
        cPlayThrough& play = pPlay ? *pPlay : own;
        EXPECT_TRUE(ReadPlayThrough(strName, play));
        SetIni(project, "Direct3D", play.m_strDirect3D);
        std::string strArgs;
        for (const std::string& strArg : play.m_vArgs)
            strArgs += " '" + strArg + "'";
        std::string strEnv = "MOSSGROVE_FRAMES=" + std::to_string(play.m_nFrames) + " MOSSGROVE_ANSWERS='" +
                             m_strAnswers + play.m_strAnswers + "'";
        if (play.m_nShotEvery > 0)
            strEnv += " MOSSGROVE_SHOT=f.bmp MOSSGROVE_SHOT_EVERY=" + std::to_string(play.m_nShotEvery);
        if (!play.m_strKeys.empty())
            strEnv += " MOSSGROVE_KEYS=" + play.m_strKeys;
        const cRunResult r = Run(project, strEnv, strArgs);
        EXPECT_EQ(0, r.m_nExit) << strName << "\n" << r.m_strErr;
        EXPECT_EQ(std::string::npos, r.m_strErr.find("unanswered")) << strName << "\n" << r.m_strErr;
        const std::string report = Report(project);
        for (const char* pszFailure :
             {"失敗", "エラー", "err V[", "はこのプログラムにありません", "did not end"})
            EXPECT_EQ(std::string::npos, report.find(pszFailure)) << strName << "\n" << report;
        return r;
    }
    cRunResult Play(const std::string& strName) { return Play(strName, m_Project); }

    std::string Frame(int n) { return FramePixels(Shot(m_Project, n)); }
};

TEST_F(PlayThroughTest, StoryWorldOneIsPlayedToItsEndSavedAndContinued)
{
    Play("story_world1.play");
    const std::string map = Frame(1500);
    EXPECT_TRUE(map != Frame(1300)) << "the world map after the last stage, not the stage again";
    cSaveRecord saved;
    ASSERT_TRUE(saved.Load((m_Project / "user_data" / "story" / "Story01.dat").string().c_str()));
    EXPECT_EQ(saved.m_vnStageFlag.At(1), 1) << "world 1 is marked cleared";
    EXPECT_EQ(saved.m_vnStageFlag.At(2), 0);
    ASSERT_EQ(saved.m_vStageScore.Count(), 1) << "its score is recorded once";
    EXPECT_EQ(saved.m_vStageScore[0].m_nBestScore, saved.m_nBestTotal);

    Play("story_continue.play");
    EXPECT_TRUE(map == Frame(200)) << "CONTINUE shows the world map as it was saved";
}

TEST_F(PlayThroughTest, AChallengeIsClearedEnteredIntoTheRankingAndRecorded)
{
    Play("challenge.play");
    const std::string ranking = Slurp(m_Project / "user_data" / "challenge" / "c01.rkg");
    EXPECT_NE(ranking.find("aaa"), std::string::npos) << "the ranking file holds the entry";
    cSaveRecord challenge;
    ASSERT_TRUE(challenge.Load((m_Project / "user_data" / "challenge" / "Challenge.dat").string().c_str()));
    ASSERT_GE(challenge.m_vStageResult.Count(), 1);
    EXPECT_EQ(challenge.m_vStageResult[0].m_nCleared, 1);
    EXPECT_EQ(challenge.m_nOpenStage, 2) << "the second challenge is offered";
    EXPECT_TRUE(Frame(800) != Frame(480)) << "the stage select after the stage";
}

TEST_F(PlayThroughTest, FreeStagesEndAndTheGameGoesOn)
{
    // The default stage to its goal: the same stage again, then "しゅうりょう" to the title.
    Play("free_default_to_goal.play");
    const std::string title = Frame(40), playing = Frame(150), restarted = Frame(480);
    EXPECT_TRUE(title != playing);
    EXPECT_TRUE(title != restarted) << "the stage started again after its clear";
    EXPECT_TRUE(title == Frame(760)) << "back on the title, the cursor on FREE";
    // The shooting stage to "しゅうりょう".
    Play("free_shooting_quit.play");
    EXPECT_TRUE(Frame(40) != Frame(150));
    EXPECT_TRUE(Frame(40) == Frame(330)) << "back on the title";
}

// Every other stage of the default project from FREE, a file each (free_clear_*.play): played to its
// goal and its clear confirmed, then what follows (the next stage of its world, the same stage again,
// or the title) up to its pause menu's "しゅうりょう", judged by the frames the file names.
std::vector<std::string> FreeClearFiles()
{
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(MG_PLAY_THROUGH_DIR))
        if (e.path().filename().string().rfind("free_clear_", 0) == 0)
            files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

class FreeStagePlayThroughTest : public PlayThroughTest, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(FreeStagePlayThroughTest, PlaysToItsGoalAndEndsWithoutAnError)
{
    cPlayThrough play;
    Play(GetParam(), m_Project, &play);
    EXPECT_FALSE(play.m_vFramePairs.empty()) << "a play-through that names no frames shows nothing";
    for (const cPlayThrough::cFramePair& pair : play.m_vFramePairs)
        EXPECT_EQ(pair.m_bSame, Frame(pair.m_nFirst) == Frame(pair.m_nSecond))
            << (pair.m_bSame ? "same " : "differs ") << pair.m_nFirst << " " << pair.m_nSecond;
}

INSTANTIATE_TEST_SUITE_P(DefaultProject, FreeStagePlayThroughTest, ::testing::ValuesIn(FreeClearFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info)
                         {
                             std::string strName = fs::path(info.param).stem().string();
                             for (char& c : strName)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return strName;
                         });

// The files the Editor wrote for a small game (made_in_the_editor/data), over the default data.
TEST_F(PlayThroughTest, AStageMadeInTheEditorPlays)
{
    fs::copy(m_Project / "default", m_Project / "data", fs::copy_options::recursive);
    fs::copy(fs::path(MG_PLAY_THROUGH_DIR) / "made_in_the_editor" / "data", m_Project / "data",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    cPlayThrough play;
    Play("made_in_the_editor.play", m_Project, &play);
    for (const cPlayThrough::cFramePair& pair : play.m_vFramePairs)
        EXPECT_EQ(pair.m_bSame, Frame(pair.m_nFirst) == Frame(pair.m_nSecond))
            << (pair.m_bSame ? "same " : "differs ") << pair.m_nFirst << " " << pair.m_nSecond;
}

TEST_F(PlayThroughTest, ThePauseMenuShowsTheFrozenStageBehindIt)
{
    Play("pause_frame.play");
    const std::string before = Frame(150), paused = Frame(160);
    ASSERT_EQ(before.size(), 640u * 480u * 3u);
    ASSERT_EQ(paused.size(), before.size());
    // The menu (three rows of 16 dots at y 272, centred on x 320) and its cursor, with a margin.
    auto inMenu = [](int x, int y) { return x >= 240 && x < 400 && y >= 256 && y < 336; };
    int nDiffer = 0, nMenu = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
        {
            const size_t at = (static_cast<size_t>(479 - y) * 640 + x) * 3;
            const bool bSame = std::memcmp(&before[at], &paused[at], 3) == 0;
            if (inMenu(x, y))
                nMenu += !bSame;
            else
                nDiffer += !bSame;
        }
    EXPECT_GT(nMenu, 1000) << "the menu is drawn";
    // Only the enemy's last step differs: the hero, the blocks, the items and the status stay.
    EXPECT_LT(nDiffer, 640 * 480 / 100);
}

class ReplayPlayThroughTest : public PlayThroughTest
{
protected:
    // The replay file played from the title in a project of its own, which holds only that file:
    // the frames of that run.
    std::vector<std::string> PlayBack(const fs::path& replay, const std::string& strProject)
    {
        const fs::path project = CopyProject(strProject);
        SetIni(project, "ShowFps", "0");
        fs::create_directories(project / "user_data" / "quib");
        fs::copy_file(replay, project / "user_data" / "quib" / "play.quib_779");
        Play("replay_playback.play", project);
        std::vector<std::string> played;
        for (int n = 1; n <= 290; ++n)
            played.push_back(FramePixels(Shot(project, n)));
        return played;
    }

    // The recording run's frames nFirst to nLast, each showing a change, are shown by the playback
    // one after the other.
    void ExpectPlayedBack(int nFirst, int nLast, const std::vector<std::string>& played)
    {
        std::vector<std::string> recorded;
        for (int n = nFirst; n <= nLast; ++n)
            recorded.push_back(Frame(n));
        for (size_t i = 1; i < recorded.size(); ++i)
            ASSERT_TRUE(recorded[i - 1] != recorded[i])
                << "every recorded frame shows a change, " << nFirst + i;
        const auto first = std::find(played.begin(), played.end(), recorded.front());
        ASSERT_NE(first, played.end()) << "the playback shows the recorded play from frame " << nFirst;
        const size_t at = static_cast<size_t>(first - played.begin());
        ASSERT_LE(at + recorded.size(), played.size());
        for (size_t i = 0; i < recorded.size(); ++i)
            EXPECT_TRUE(recorded[i] == played[at + i]) << "recorded frame " << nFirst + i;
    }

    fs::path Saved(const char* pszName) const { return m_Project / "user_data" / "quib" / pszName; }
};

TEST_F(ReplayPlayThroughTest, AReplayRecordedInOneRunPlaysBackInAnotherFrameForFrame)
{
    Play("replay_record.play");
    ASSERT_TRUE(fs::exists(Saved("play.quib_779")));
    // The frames of play before the save: walking, a shot, a jump, a second shot.
    ExpectPlayedBack(160, 228, PlayBack(Saved("play.quib_779"), "second"));
}

TEST_F(ReplayPlayThroughTest, TwoReplaysSavedInOneRunEachPlayBackWhatWasPlayed)
{
    Play("replay_record_twice.play");
    std::vector<std::string> saved;
    for (const fs::directory_entry& e : fs::directory_iterator(m_Project / "user_data" / "quib"))
        saved.push_back(e.path().filename().string());
    std::sort(saved.begin(), saved.end());
    // A press held on while its dialog was open saved once.
    ASSERT_EQ(saved, (std::vector<std::string>{"Shooting_00.quib_779", "Shooting_01.quib_779"}));
    ASSERT_TRUE(Slurp(Saved("Shooting_00.quib_779")) != Slurp(Saved("Shooting_01.quib_779")));
    // The first holds the play up to its save, the second the play after the first save as well.
    ExpectPlayedBack(160, 189, PlayBack(Saved("Shooting_00.quib_779"), "first_replay"));
    ExpectPlayedBack(200, 259, PlayBack(Saved("Shooting_01.quib_779"), "second_replay"));
}

// Reads entry 0 of an 8-bit bitmap's colour table, the colour its see-through pixels have, as the
// three bytes of a frame pixel (blue, green, red).
std::string SeeThroughColour(const fs::path& bmp)
{
    const std::string bytes = Slurp(bmp);
    if (bytes.size() < 58)
        return std::string();
    uint32_t nHeader = 0;
    std::memcpy(&nHeader, &bytes[14], 4);
    return bytes.size() >= 14 + nHeader + 3 ? bytes.substr(14 + nHeader, 3) : std::string();
}

class EveryStageTest : public PlayThroughTest
{
protected:
    // Every stage of the default project played at once from the command line for a few frames with
    // the drawing implementation: its last frame is not dominated by the see-through colour.
    void DrawEveryStage(const char* pszDirect3D)
    {
        const std::string magenta = SeeThroughColour(m_Project / "bmp" / "back" / "Hills.bmp");
        ASSERT_EQ(magenta.size(), 3u);
        std::vector<std::string> stages;
        for (const fs::directory_entry& e : fs::directory_iterator(m_Project / "default" / "vexa"))
            stages.push_back(e.path().filename().string());
        std::sort(stages.begin(), stages.end());
        ASSERT_GE(stages.size(), 7u);
        SetIni(m_Project, "Direct3D", pszDirect3D);
        for (const std::string& stage : stages)
        {
            SCOPED_TRACE(stage + " Direct3D=" + pszDirect3D);
            const cRunResult r =
                Run(m_Project, "MOSSGROVE_FRAMES=30 MOSSGROVE_SHOT=last.bmp", "'data\\vexa\\" + stage + "'");
            EXPECT_EQ(0, r.m_nExit) << r.m_strErr;
            const std::string frame = FramePixels(Slurp(m_Project / "last.bmp"));
            ASSERT_EQ(frame.size(), 640u * 480u * 3u);
            size_t nSeeThrough = 0;
            for (size_t i = 0; i < frame.size(); i += 3)
                nSeeThrough += frame.compare(i, 3, magenta) == 0;
            EXPECT_LT(nSeeThrough, frame.size() / 3 / 20) << "pixels of the see-through colour";
        }
    }
};

TEST_F(EveryStageTest, IsDrawnWithoutItsSeeThroughColourUnderDirectDraw)
{
    DrawEveryStage("0");
}

TEST_F(EveryStageTest, IsDrawnWithoutItsSeeThroughColourUnderDirect3D)
{
    DrawEveryStage("1");
}

} // namespace
