// The replay check: a stored run of the default project's shooting stage (a hero who walks, jumps
// and fires, an enemy whose volleys scatter at random, the goal at the end) played back through
// the play scene must repeat every frame exactly, and so must a run recorded here and played back
// at once. The stored run comes from an ordinary build and the check runs in the sanitizer build
// too, so it also shows that both builds play alike.
//
// The stored run is made again, after a change that is meant to change play, with
//   cmake -S . -B build/rel -G Ninja -DMOSSGROVE_SANITIZE=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
//   ninja -C build/rel game_play_tests
//   MOSSGROVE_RECORD_REPLAY=1 build/rel/game/game_play_tests
//   --gtest_filter=ReplayRegression.RecordTheStoredRun
// from an ordinary build (build/rel as above, build/play as scripts/play makes it, or any build
// without sanitizers). It writes game/play/tests/data/replay/: the replay file, the digest of every
// played frame and the end state. Without the variable that test does nothing.
#include "game/files/globals.h"
#include "game/files/replay_files.h"
#include "game/files/replay_stage.h"
#include "game/play/tests/support/frame_digest.h"
#include "game/play/tests/support/play_project.h"
#include "game/play/tests/support/scene_run.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>
#include <testhost.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace playtest
{
namespace
{

namespace fs = std::filesystem;

constexpr const char* kStage = "data\\vexa\\Shooting.vexa";
constexpr int kMaxFrames = 3000;
// The clock (and so the seed) of the recordings: one with which the enemy's scattered volley hits
// the hero once on the way.
constexpr DWORD kRecordingClock = 1000;

std::string DataFile(const char* pszName)
{
    return std::string(MG_REPLAY_DATA_DIR) + "/" + pszName;
}

std::string ReplayName()
{
    return "Shooting." + ReplayFileExtension();
}

InputScript NoInput()
{
    return [](int) { return cInputWords{}; };
}

class ReplayRegression : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_SavedSystem = g_SystemData;
        m_SavedProgress = g_Progress;
        m_Logs = std::make_unique<cLogCapture>();
        const std::string strFailed = m_Project.Open(MG_DEFAULT_PROJECT_DIR);
        ASSERT_EQ(strFailed, "");
        m_spRun = std::make_unique<cSceneRun>();
        ASSERT_EQ(m_spRun->StartError(), "");
        fs::create_directories("user_data/quib");
    }
    void TearDown() override
    {
        PlatformTest_UseRealClock();
        m_spRun.reset();
        g_Replay.Reset();
        g_PrevReplay.Reset();
        g_SystemData = m_SavedSystem;
        g_Progress = m_SavedProgress;
        m_Logs.reset();
    }

    // The scripted run of the shooting stage as a free stage with recording on, played to its end;
    // the replay saved under the name in the project's replay folder.
    void RecordRun(const std::string& strReplayPath)
    {
        ASSERT_TRUE(m_spRun->StartFreeStage(kStage));
        // A new recording seeds the generator from the clock at the stage's start; a clock that
        // stands still makes every recording of the script the same run, so that a fault it shows
        // shows again.
        PlatformTest_UseManualClock(kRecordingClock);
        const bool bEnded = m_spRun->Run(&ShootingStageScript, kMaxFrames);
        PlatformTest_UseRealClock();
        uint64_t uState = 0, uX = 0, uHp = 0;
        std::string strPlayer = "no player";
        if (!m_spRun->m_Frames.empty())
        {
            for (const cDigestField& f : m_spRun->m_Frames.back().m_Fields)
                if (f.m_strName.rfind("player[0]", 0) == 0)
                {
                    strPlayer = f.m_strName.substr(0, f.m_strName.find('.'));
                    break;
                }
            m_spRun->m_Frames.back().Find("scene.state", uState);
            m_spRun->m_Frames.back().Find(strPlayer + ".x", uX);
            m_spRun->m_Frames.back().Find(strPlayer + ".hp", uHp);
        }
        double dX = 0;
        std::memcpy(&dX, &uX, sizeof dX);
        ASSERT_TRUE(bEnded) << "the scripted run reaches the stage end (" << m_spRun->m_nFramesRun
                            << " frames, " << m_spRun->m_Frames.size() << " played; state " << uState << ", "
                            << strPlayer << " at x " << dX << " with HP " << static_cast<int64_t>(uHp) << ")";
        ASSERT_FALSE(m_spRun->m_Frames.empty());
        cGameReplayStage stage;
        ASSERT_EQ(SaveReplayFile(g_Replay, strReplayPath.c_str(), stage, g_ReplayStartProgress), 1);
    }

    // Playback of the replay until the stage end; the digests of its frames.
    std::vector<cFrameDigest> PlayBack(const std::string& strReplayPath, cFrameDigest& end)
    {
        cSceneRun& run = *m_spRun;
        EXPECT_TRUE(run.StartReplay(strReplayPath.c_str()));
        EXPECT_TRUE(run.Run(NoInput(), kMaxFrames))
            << "playback reaches the stage end (" << run.m_nFramesRun << " frames)";
        end = run.m_Frames.empty() ? cFrameDigest() : run.m_Frames.back();
        return run.m_Frames;
    }

    cSystemData m_SavedSystem;
    cSaveRecord m_SavedProgress;
    std::unique_ptr<cLogCapture> m_Logs;
    cPlayProject m_Project;
    std::unique_ptr<cSceneRun> m_spRun;
};

TEST_F(ReplayRegression, RecordTheStoredRun)
{
    if (!std::getenv("MOSSGROVE_RECORD_REPLAY"))
        GTEST_SKIP() << "records only with MOSSGROVE_RECORD_REPLAY set";
    const std::string strReplay = "user_data\\quib\\" + ReplayName();
    RecordRun(strReplay);
    if (HasFatalFailure())
        return;
    const std::vector<cFrameDigest> recorded = m_spRun->m_Frames;
    fs::create_directories(MG_REPLAY_DATA_DIR);
    ASSERT_TRUE(fs::copy_file("user_data/quib/" + ReplayName(), DataFile(ReplayName().c_str()),
                              fs::copy_options::overwrite_existing));
    ASSERT_TRUE(WriteDigestFile(DataFile("frames.txt"), recorded));
    ASSERT_TRUE(WriteDigestFile(DataFile("end.txt"), {recorded.back()}));
    std::printf("recorded %zu frames to %s\n", recorded.size(), MG_REPLAY_DATA_DIR);
}

TEST_F(ReplayRegression, TheStoredReplayPlaysBackFrameByFrame)
{
    std::vector<cFrameDigest> want, wantEnd;
    ASSERT_TRUE(ReadDigestFile(DataFile("frames.txt"), want));
    ASSERT_TRUE(ReadDigestFile(DataFile("end.txt"), wantEnd));
    ASSERT_EQ(wantEnd.size(), 1u);
    const std::string strReplay = "user_data\\quib\\" + ReplayName();
    ASSERT_TRUE(fs::copy_file(DataFile(ReplayName().c_str()), "user_data/quib/" + ReplayName()));

    cFrameDigest end;
    const std::vector<cFrameDigest> got = PlayBack(strReplay, end);
    EXPECT_EQ(DescribeFirstDifference(want, got), "");
    EXPECT_EQ(DescribeDifference(wantEnd[0], end), "") << "the end state";
}

TEST_F(ReplayRegression, ARunRecordedHerePlaysBackAlike)
{
    const std::string strReplay = "user_data\\quib\\Here." + ReplayFileExtension();
    RecordRun(strReplay);
    if (HasFatalFailure())
        return;
    const std::vector<cFrameDigest> recorded = m_spRun->m_Frames;
    uint64_t uScore = 0;
    ASSERT_TRUE(recorded.back().Find("scene.state", uScore));
    EXPECT_EQ(uScore, 4u) << "the run ends in the stage-end state";

    // The stage drew random numbers: the generator's state moved on while the stage was played.
    uint64_t uFirst = 0, uLast = 0;
    ASSERT_TRUE(recorded.front().Find("random.state", uFirst));
    ASSERT_TRUE(recorded.back().Find("random.state", uLast));
    EXPECT_NE(uFirst, uLast);
    // The hero shot the enemy down and was hit by its volley on the way.
    uint64_t uCharasFirst = 0, uCharasLast = 0, uHpFirst = 0, uHpLast = 0;
    ASSERT_TRUE(recorded.front().Find("scene.charas", uCharasFirst));
    ASSERT_TRUE(recorded.back().Find("scene.charas", uCharasLast));
    EXPECT_EQ(uCharasFirst, 1u);
    EXPECT_EQ(uCharasLast, 0u);
    ASSERT_TRUE(recorded.front().Find("player[0]#0.hp", uHpFirst));
    ASSERT_TRUE(recorded.back().Find("player[0]#0.hp", uHpLast));
    EXPECT_LT(uHpLast, uHpFirst);

    cFrameDigest end;
    const std::vector<cFrameDigest> got = PlayBack(strReplay, end);
    EXPECT_EQ(DescribeFirstDifference(recorded, got), "");
}

} // namespace
} // namespace playtest
