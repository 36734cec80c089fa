// The replay record: run-length coding of the two input words, playback, its layout and damaged files.
#include "game/records/replay.h"

#include "common/main_window.h"
#include "testsupport/byte_builder.h"
#include "project/tests/record_test_files.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{

class ReplayTest : public cRecordFileTest
{
protected:
    // Collects frames until Play returns something other than 0. This moves the replay's play
    // position, so the replay is left at its end and needs Rewind before it can be played again.
    static std::vector<std::pair<int, int>> PlayAll(cReplay& replay)
    {
        std::vector<std::pair<int, int>> vFrames;
        // No test records 0xffff, so a word that Play failed to set would stand out in the first
        // frame.
        WORD w1 = 0xffff, w2 = 0xffff;
        while (replay.Play(w1, w2) == 0)
            vFrames.emplace_back(w1, w2);
        return vFrames;
    }

    static cReplay ReadReplay(const std::string& strFile, bool& bDamaged)
    {
        WriteBytes("replay.dat", strFile);
        cReplay replay;
        // A seed and a frame from before the read: if they survived a damaged file, the replay
        // would not be empty or its seed not 0.
        replay.m_nSeed = 5;
        replay.Record(1, 1);
        FILE* fp = OpenRecordFile("replay.dat");
        replay.Read(fp);
        bDamaged = IsRecordFileDamaged(fp);
        CloseRecordFile(fp);
        return replay;
    }
};

TEST_F(ReplayTest, FramesAreCodedAsRunsPerWord)
{
    // The first word runs 5, 5, 7 and is kept as values 5, 7 with runs 2, 1; the second word has
    // its own pair of lists.
    cReplay replay;
    replay.Record(5, 0);
    replay.Record(5, 0);
    replay.Record(7, 1);
    EXPECT_EQ(replay.m_vwWord1, cVector<WORD>({5, 7}));
    EXPECT_EQ(replay.m_vnRun1, cVector<int>({2, 1}));
    EXPECT_EQ(replay.m_vwWord2, cVector<WORD>({0, 1}));
    EXPECT_EQ(replay.m_vnRun2, cVector<int>({2, 1}));

    const std::vector<std::pair<int, int>> vExpected = {{5, 0}, {5, 0}, {7, 1}};
    EXPECT_EQ(PlayAll(replay), vExpected);
    WORD w1 = 3, w2 = 4;
    EXPECT_EQ(replay.Play(w1, w2), 1);
    EXPECT_EQ(w1, 3); // nothing given once used up
    EXPECT_EQ(w2, 4);
}

TEST_F(ReplayTest, LongRunsSurviveTheFile)
{
    cReplay replay;
    replay.m_nSeed = 123456;
    // 70000 frames do not fit in 16 bits, so a run count cut to a WORD anywhere on the way to the
    // file and back would show. The second word changes after 300 frames: 69700 nines here and one
    // more below make a run of 69701.
    for (int i = 0; i < 70000; ++i)
        replay.Record(0x0102, static_cast<WORD>(i < 300 ? 8 : 9));
    replay.Record(0x0103, 9);
    EXPECT_EQ(replay.m_vnRun1, cVector<int>({70000, 1}));
    EXPECT_EQ(replay.m_vnRun2, cVector<int>({300, 69701}));

    cReplay read = RoundTrip(replay);
    EXPECT_EQ(read, replay);
    const std::vector<std::pair<int, int>> vFrames = PlayAll(read);
    ASSERT_EQ(vFrames.size(), 70001u);
    EXPECT_EQ(vFrames[69999], std::make_pair(0x0102, 9));
    EXPECT_EQ(vFrames[70000], std::make_pair(0x0103, 9));
}

TEST_F(ReplayTest, PlaybackEndsWithTheShorterStream)
{
    cReplay replay;
    replay.Record(1, 1);
    replay.Record(2, 1);
    replay.Record(3, 1);
    // The runs of the first word add up to 3 frames and those of the second now to 2, so playback
    // must stop after 2.
    replay.m_vnRun2[0] = 2; // the second word's stream now ends a frame early
    EXPECT_EQ(PlayAll(replay).size(), 2u);
    // Without this the replay would still stand at its end and the second playback would give no
    // frames.
    replay.Rewind();
    EXPECT_EQ(PlayAll(replay).size(), 2u);
}

TEST_F(ReplayTest, AssignCopiesTheListsAndTheSeed)
{
    cReplay source;
    source.m_nSeed = 77;
    source.Record(4, 5);
    cReplay target;
    target.Record(9, 9);
    WORD w1, w2;
    // Begins playing the target, so that Assign meets a replay already in use as well as one with
    // a frame of its own.
    target.Play(w1, w2);
    target.Assign(source);
    EXPECT_EQ(target, source);
    // Emptying the source afterwards shows that the target holds its own lists.
    source.Reset();
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_EQ(source.m_nSeed, 0);
    EXPECT_FALSE(target.IsEmpty());
}

TEST_F(ReplayTest, LayoutIsTheSeedThenTheFourLists)
{
    cReplay replay;
    replay.m_nSeed = -2;
    replay.Record(0x1234, 0);
    replay.Record(0x1234, 1);
    // One member, the seed, and no strings. Then come the values of both words before the runs of
    // either: 0x1234; 0, 1; then run 2; runs 1, 1. Each list starts with a 32-bit count, values
    // take 16 bits and runs 32.
    EXPECT_EQ(RecordBytes(replay), std::string(cBytes()
                                                   .I32(1)
                                                   .I32(-2)
                                                   .I32(0)
                                                   .I32(1)
                                                   .I16(0x1234)
                                                   .I32(2)
                                                   .I16(0)
                                                   .I16(1)
                                                   .I32(1)
                                                   .I32(2)
                                                   .I32(2)
                                                   .I32(1)
                                                   .I32(1)));
}

TEST_F(ReplayTest, DamagedFileReadsAsNoReplay)
{
    // Version, one member, seed 42, no strings. This part is intact in all the files below, so the
    // damage lies in the lists, yet the seed must be given up with them.
    const cBytes head = cBytes().I32(779).I32(1).I32(42).I32(0);
    // The third file is complete in length, but its first word has two values and a single run, so
    // the lists contradict each other.
    const std::string aFiles[] = {
        // a count far beyond the file
        cBytes(head).I32(0x40000000).I16(1),
        // a negative count
        cBytes(head).I32(1).I16(1).I32(-1),
        // a value without its run
        cBytes(head).I32(2).I16(1).I16(2).I32(1).I16(0).I32(1).I32(5).I32(1).I32(5),
        // cut off inside the runs
        cBytes(head).I32(1).I16(1).I32(1).I16(0).I32(1).I32(5).I32(1),
    };
    for (const std::string& strFile : aFiles)
    {
        bool bDamaged = false;
        cReplay replay = ReadReplay(strFile, bDamaged);
        EXPECT_TRUE(bDamaged);
        EXPECT_TRUE(replay.IsEmpty());
        EXPECT_EQ(replay.m_nSeed, 0);
        WORD w1, w2;
        EXPECT_EQ(replay.Play(w1, w2), 1);
    }

    bool bDamaged = true;
    // The same head with matching lists, 6 for three frames and 0 for three frames, reads
    // undamaged and keeps its seed.
    cReplay replay =
        ReadReplay(cBytes(head).I32(1).I16(6).I32(1).I16(0).I32(1).I32(3).I32(1).I32(3), bDamaged);
    EXPECT_FALSE(bDamaged);
    EXPECT_EQ(replay.m_nSeed, 42);
    EXPECT_EQ(PlayAll(replay).size(), 3u);
}

} // namespace
