#include "common/anim_seq.h"

#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

const int32_t kHold = AnimFrameEntry::kHold;
const int32_t kLoop = AnimFrameEntry::kLoop;
const int32_t kJump = AnimFrameEntry::kJump;

// A bad index of the checked access writes its line and asks the main window to close; the capture
// tells whether the sequencer read past a list.
class AnimSeqTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        m_pLogs = std::make_unique<cLogCapture>();
    }
    void TearDown() override
    {
        m_pLogs.reset();
        cTempFolderTest::TearDown();
    }

    // Loads the animations and returns what the given number of steps show.
    std::vector<int32_t> Run(const cVector<AnimFrameList>& vAnimations, int nSteps)
    {
        m_Seq.SetAnimations(vAnimations);
        return Steps(nSteps);
    }
    std::vector<int32_t> Steps(int nSteps)
    {
        std::vector<int32_t> vShown;
        for (int i = 0; i < nSteps; ++i)
            vShown.push_back(m_Seq.Step());
        return vShown;
    }

    static int CloseRequests() { return cLogCapture::CloseRequests(); }

    cAnimSeq m_Seq;
    std::unique_ptr<cLogCapture> m_pLogs;
};

TEST_F(AnimSeqTest, LoopReturnsToFrameZeroOnEveryDurationTick)
{
    m_Seq.SetAnimations({{{5, 3, 0}, {kLoop, 0, 0}}});
    for (int i = 1; i <= 9; ++i)
    {
        EXPECT_EQ(m_Seq.Step(), 5) << "step " << i;
        EXPECT_EQ(m_Seq.GetFrame(), 0) << "step " << i;
        EXPECT_EQ(m_Seq.GetTicks(), i % 3) << "step " << i;
    }
    EXPECT_EQ(CloseRequests(), 0);
}

TEST_F(AnimSeqTest, FramesShowForTheirDurationsInOrder)
{
    // Frame 0 is on screen before the first step, so it is returned by one step less than its length.
    std::vector<int32_t> vExpected = {1, 2, 3, 3, 3, 1, 1, 2, 3};
    EXPECT_EQ(Run({{{1, 2, 0}, {2, 1, 0}, {3, 3, 0}, {kLoop, 0, 0}}}, 9), vExpected);
    EXPECT_EQ(CloseRequests(), 0);
}

TEST_F(AnimSeqTest, HoldKeepsThePreviousFrameForEver)
{
    std::vector<int32_t> vShown = Run({{{5, 2, 0}, {kHold, 0, 0}}}, 100);
    EXPECT_EQ(vShown, std::vector<int32_t>(100, 5));
    EXPECT_EQ(m_Seq.GetFrame(), 0);
    EXPECT_EQ(CloseRequests(), 0);

    // A hold after several frames keeps the last picture, not the first.
    vShown = Run({{{1, 1, 0}, {2, 1, 0}, {kHold, 0, 0}}}, 5);
    EXPECT_EQ(vShown, (std::vector<int32_t>{2, 2, 2, 2, 2}));
    EXPECT_EQ(m_Seq.GetFrame(), 1);
}

TEST_F(AnimSeqTest, JumpStartsTheNamedAnimationEvenAfterALockedFrame)
{
    cVector<AnimFrameList> vAnimations(5, AnimFrameList{{0, 1, 0}, {kLoop, 0, 0}});
    vAnimations[0] = {{7, 1, 1}, {kJump, 4, 1}};
    vAnimations[4] = {{9, 2, 0}, {8, 1, 0}, {kLoop, 0, 0}};
    m_Seq.SetAnimations(vAnimations);

    EXPECT_EQ(m_Seq.Step(), 9);
    EXPECT_EQ(m_Seq.GetAnimation(), 4);
    EXPECT_EQ(m_Seq.GetFrame(), 0);
    EXPECT_EQ(m_Seq.GetTicks(), 0);
    EXPECT_EQ(Steps(4), (std::vector<int32_t>{9, 8, 9, 9}));
    EXPECT_EQ(CloseRequests(), 0);
}

TEST_F(AnimSeqTest, SetIsRefusedDuringALockedFrameUnlessForced)
{
    m_Seq.SetAnimations({{{5, 10, 1}, {6, 10, 0}, {kLoop, 0, 0}}, {{7, 1, 0}, {kLoop, 0, 0}}});
    m_Seq.Step();

    EXPECT_FALSE(m_Seq.Set(1, false));
    EXPECT_EQ(m_Seq.GetAnimation(), 0);
    EXPECT_EQ(m_Seq.GetFrame(), 0);
    EXPECT_EQ(m_Seq.GetTicks(), 1);

    EXPECT_TRUE(m_Seq.Set(1, true));
    EXPECT_EQ(m_Seq.GetAnimation(), 1);
    EXPECT_EQ(m_Seq.GetTicks(), 0);
    EXPECT_EQ(m_Seq.Current(), 7);

    // An unlocked frame lets a plain Set through.
    m_Seq.SetAnimations({{{5, 10, 1}, {6, 10, 0}, {kLoop, 0, 0}}, {{7, 1, 0}, {kLoop, 0, 0}}});
    Steps(10);
    ASSERT_EQ(m_Seq.Current(), 6);
    EXPECT_TRUE(m_Seq.Set(1, false));
    EXPECT_EQ(m_Seq.Current(), 7);
}

TEST_F(AnimSeqTest, OtherNegativeValuesAreShownAsPictures)
{
    // -4 is no code of the sequencer; the game's effect tables use it to mark the end.
    EXPECT_EQ(Run({{{5, 1, 0}, {-4, 100, 0}}}, 3), (std::vector<int32_t>{-4, -4, -4}));
    EXPECT_EQ(m_Seq.GetFrame(), 1);
}

TEST_F(AnimSeqTest, RunningPastAListsEndIsReportedAndShowsFrameZero)
{
    EXPECT_EQ(m_Seq.Current(), 0);
    EXPECT_EQ(Run({{{5, 1, 0}, {6, 1, 0}}}, 1), std::vector<int32_t>{6});
    EXPECT_EQ(CloseRequests(), 0);
    EXPECT_EQ(m_Seq.Step(), 5);
    EXPECT_GE(CloseRequests(), 1);
    EXPECT_EQ(m_Seq.GetFrame(), 2);
    std::string strLine = "err V[2] ( 2 , " + std::to_string(sizeof(AnimFrameEntry)) + " )";
    ASSERT_FALSE(cLogCapture::ReportLines().empty());
    EXPECT_EQ(cLogCapture::ReportLines().front(), strLine);
}

TEST_F(AnimSeqTest, JumpToAMissingAnimationIsReported)
{
    EXPECT_EQ(Run({{{5, 1, 0}, {kJump, 9, 0}}}, 1), std::vector<int32_t>{5});
    EXPECT_EQ(m_Seq.GetAnimation(), 9);
    EXPECT_GE(CloseRequests(), 1);
    std::string strLine = "err V[9] ( 1 , " + std::to_string(sizeof(AnimFrameList)) + " )";
    ASSERT_FALSE(cLogCapture::ReportLines().empty());
    EXPECT_EQ(cLogCapture::ReportLines().front(), strLine);
}

TEST_F(AnimSeqTest, WithoutFramesNothingIsShownAndNothingThrows)
{
    EXPECT_EQ(m_Seq.Step(), 0);
    EXPECT_EQ(m_Seq.Current(), 0);
    EXPECT_TRUE(m_Seq.Set(3, false));

    // An animation without frames (an empty list in the editor) shows picture 0.
    EXPECT_EQ(Run({AnimFrameList{}}, 2), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(CloseRequests(), 0);
}

TEST_F(AnimSeqTest, SetAnimationsCopiesAndRestarts)
{
    cVector<AnimFrameList> vAnimations = {{{1, 5, 0}, {kLoop, 0, 0}}, {{2, 5, 0}, {kLoop, 0, 0}}};
    m_Seq.SetAnimations(vAnimations);
    m_Seq.Set(1, true);
    m_Seq.Step();

    m_Seq.SetAnimations(vAnimations);
    EXPECT_EQ(m_Seq.GetAnimation(), 0);
    EXPECT_EQ(m_Seq.GetFrame(), 0);
    EXPECT_EQ(m_Seq.GetTicks(), 0);

    vAnimations[0][0].m_nPattern = 99;
    EXPECT_EQ(m_Seq.Current(), 1);
}

TEST_F(AnimSeqTest, LoadFramesTakesEachArrayUpToItsFirstCodeAndCutsTheLockToOneByte)
{
    // Frames after the terminator belong to no animation; an array that starts with its terminator
    // gives that animation the one frame.
    const AnimFrameTriple walk[] = {{4, 2, 0x101}, {5, 2, 0}, {kLoop, 0, 0}, {77, 1, 0}};
    const AnimFrameTriple stand[] = {{kHold, 0, 0}, {88, 1, 0}};
    const AnimFrameTriple* const table[] = {walk, stand, nullptr};
    m_Seq.Set(1, true);
    m_Seq.LoadFrames(table);
    EXPECT_EQ(m_Seq.GetAnimation(), 0);
    EXPECT_EQ(m_Seq.GetFrame(), 0);
    EXPECT_EQ(m_Seq.Current(), 4);
    // 0x101 keeps its low byte, 1: the first frame is locked.
    EXPECT_FALSE(m_Seq.Set(1, false));
    EXPECT_EQ(Steps(6), (std::vector<int32_t>{4, 5, 5, 4, 4, 5}));

    ASSERT_TRUE(m_Seq.Set(1, true));
    EXPECT_EQ(m_Seq.Current(), kHold);
    EXPECT_EQ(CloseRequests(), 0);

    // A lock flag of 0x100 has no low byte set: not locked.
    const AnimFrameTriple loose[] = {{6, 2, 0x100}, {kLoop, 0, 0}};
    const AnimFrameTriple* const table2[] = {loose, nullptr};
    m_Seq.LoadFrames(table2);
    EXPECT_TRUE(m_Seq.Set(0, false));

    // Animation 1 is gone: the checked access reports the bad index with this build's element size.
    m_Seq.Set(1, true);
    m_Seq.Current();
    EXPECT_EQ(CloseRequests(), 1);
    const std::string strLine = "err V[1] ( 1 , " + std::to_string(sizeof(AnimFrameList)) + " )";
    bool bFound = false;
    for (const std::string& s : cLogCapture::ErrorLogLines())
        bFound = bFound || s == strLine;
    EXPECT_TRUE(bFound) << strLine;

    // A null table changes nothing.
    m_Seq.Set(0, true);
    m_Seq.LoadFrames(nullptr);
    EXPECT_EQ(m_Seq.Current(), 6);
}

TEST_F(AnimSeqTest, ChangeGoesOnWithThePlayingAnimationAndHonoursTheLock)
{
    m_Seq.SetAnimations({{{1, 2, 0}, {2, 2, 1}, {kLoop, 0, 0}}, {{9, 2, 0}, {kLoop, 0, 0}}});
    Steps(3); // frame 1 (locked), one tick into it
    ASSERT_EQ(m_Seq.GetFrame(), 1);
    ASSERT_EQ(m_Seq.GetTicks(), 1);

    // The playing animation is not restarted, lock or not.
    EXPECT_TRUE(m_Seq.Change(0, false));
    EXPECT_EQ(m_Seq.GetFrame(), 1);
    EXPECT_EQ(m_Seq.GetTicks(), 1);

    EXPECT_FALSE(m_Seq.Change(1, false));
    EXPECT_EQ(m_Seq.GetAnimation(), 0);
    EXPECT_EQ(m_Seq.GetFrame(), 1);

    EXPECT_TRUE(m_Seq.Change(1, true));
    EXPECT_EQ(m_Seq.GetAnimation(), 1);
    EXPECT_EQ(m_Seq.GetFrame(), 0);
    EXPECT_EQ(m_Seq.GetTicks(), 0);
    EXPECT_EQ(m_Seq.Current(), 9);
}

} // namespace
