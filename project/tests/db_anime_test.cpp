/*
 * Checks how animations and animation sets are stored and what happens to those from older files.
 * RecordBytes gives the bytes of a record without a version word, while SaveAs writes a file that
 * starts with one. RoundTrip writes a record at a chosen version and reads it back, so the fix-ups
 * for that version show in the result. The version limits covered are 55 for the sample members,
 * 119 for the flying offset and 128 for the states of a set.
 */
#include "project/db_anime.h"

#include "testsupport/byte_builder.h"
#include "project/record_lists.h"
#include "record_test_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class AnimeTest : public cRecordFileTest
{
};

// Gives each frame values of its own, so that a swapped or lost frame shows up. With three frames
// the numbers are 10, 11, 12, the times 20, 21, 22 and the commands 0, 1, 0.
cEdAnime MakeAnime(const char* pszName, int nFrames)
{
    cEdAnime anime;
    anime.m_strName = pszName;
    anime.m_sSampleNo = 17;
    anime.m_cSampleKind = 3;
    anime.m_sSampleStart = 5;
    anime.m_vFrame.resize(static_cast<size_t>(nFrames));
    for (int i = 0; i < nFrames; ++i)
    {
        anime.m_vFrame.At(i).m_nFrame = 10 + i;
        anime.m_vFrame.At(i).m_nTime = 20 + i;
        anime.m_vFrame.At(i).m_nRunCmd = i % 2;
    }
    return anime;
}

// Reduces a set to the names of its states in order, which lets a whole set be compared with a
// short list.
std::vector<std::string> StateNames(const cEdAnimeSet& set)
{
    std::vector<std::string> names;
    for (const cEdAnime& anime : set.m_vAnime)
        names.push_back(anime.m_strName);
    return names;
}

TEST_F(AnimeTest, DefaultAnimationIsWrittenAsTheFortyOneBytesOfItsLayout)
{
    cEdAnime anime;
    // A record is the count of its numeric members, their values, the count of its strings, the
    // strings, then its list. The members here are 2, 1 and 2 bytes wide, and an empty string is
    // just the word 1. That gives 4 + 5 + 4 + 4 + 4 + 20 = 41 bytes, the last 20 being the one
    // frame.
    const std::string strExpected = cBytes()
                                        .I32(3)
                                        .I16(0)
                                        .I8(1)
                                        .I16(0) // sample number, kind, start
                                        .I32(1)
                                        .I32(1) // one string, empty name
                                        .I32(1) // one frame
                                        .I32(3)
                                        .I32(0)
                                        .I32(1)
                                        .I32(0)
                                        .I32(0); // frame 0, time 1, no command, no string
    EXPECT_EQ(RecordBytes(anime), strExpected);
    EXPECT_EQ(strExpected.size(), 41u);
}

TEST_F(AnimeTest, RecordsWrittenAtTheCurrentVersionReadBackEqual)
{
    cEdAnime anime = MakeAnime("歩き", 3);
    EXPECT_EQ(RoundTrip(anime), anime);

    cEdAnimeSet set;
    set.m_strName = "セット";
    set.m_nInvincibleOffset = 11;
    set.m_nBlockOffset = 12;
    set.m_nFlyOffset = 13;
    // Puts an animation with two frames in place of the default third state, so that the nested
    // lists are written and read too.
    set.m_vAnime.At(2) = MakeAnime("飛ぶ", 2);
    const cEdAnimeSet read = RoundTrip(set);
    EXPECT_EQ(read, set);
    // MakeAnime gives frame 1 the time 20 + 1.
    EXPECT_EQ(read.m_vAnime.At(2).m_vFrame.At(1).m_nTime, 21);

    // Equality looks into the lists: a frame that differs makes the records differ.
    cEdAnimeSet changed = set;
    changed.m_vAnime.At(2).m_vFrame.At(1).m_nFrame = 99;
    EXPECT_NE(changed, set);
}

TEST_F(AnimeTest, DefaultsOfAnimationsAndSets)
{
    const cEdAnime anime;
    EXPECT_EQ(anime.m_cSampleKind, 1);
    ASSERT_EQ(anime.m_vFrame.size(), 1u);
    EXPECT_EQ(anime.m_vFrame.At(0).m_nTime, 1);

    const cEdAnimeSet set;
    EXPECT_EQ(set.m_nInvincibleOffset, 4);
    EXPECT_EQ(set.m_nBlockOffset, 8);
    EXPECT_EQ(set.m_nFlyOffset, 0);
    EXPECT_EQ(StateNames(set), (std::vector<std::string>{"立ち", "立ち移動", "飛行", "飛行移動"}));
}

TEST_F(AnimeTest, AnimationOlderThan55HasNoSampleAndKeepsTheDefaultOne)
{
    cEdAnime anime = MakeAnime("古い", 2);
    SaveAs(anime, "old.dat", 54);
    const std::string strBytes = ReadBytes("old.dat");
    // The word after the version is the count of numeric members.
    EXPECT_EQ(WordAt(strBytes, 4), 0); // no numeric member at all

    cEdAnime read;
    ASSERT_EQ(read.Load("old.dat"), 1);
    // MakeAnime set 17, 3 and 5, but none of them reached the file, so the values are those of a
    // new animation.
    EXPECT_EQ(read.m_cSampleKind, 1);
    EXPECT_EQ(read.m_sSampleNo, 0);
    EXPECT_EQ(read.m_sSampleStart, 0);
    EXPECT_EQ(read.m_strName, "古い");
    EXPECT_TRUE(ListsEqual(read.m_vFrame, anime.m_vFrame));
}

// The names of the states in a file of the given version, and those the set must have after
// reading.
struct sAnimeSetCase
{
    int nVersion;
    std::vector<std::string> stored;
    std::vector<std::string> expected;
};

TEST_F(AnimeTest, OldSetsAreBroughtToTheirFourStates)
{
    // In the cases up to 127 the set is brought to two states and the two flying ones are added.
    // At 118 the names C, D and E are dropped; at 127 the single A first gets a second state
    // without a name. From 128 on the states stay as stored, whether there are two or five.
    const sAnimeSetCase cases[] = {
        {110, {"A", "B"}, {"A", "B", "飛行", "飛行移動"}},
        {118, {"A", "B", "C", "D", "E"}, {"A", "B", "飛行", "飛行移動"}},
        {125, {"A", "B", "C", "D"}, {"A", "B", "飛行", "飛行移動"}},
        {125, {"A", "B", "C", "D", "E"}, {"A", "B", "飛行", "飛行移動"}},
        {127, {"A"}, {"A", "", "飛行", "飛行移動"}},
        {128, {"A", "B", "C", "D", "E"}, {"A", "B", "C", "D", "E"}},
        {779, {"A", "B"}, {"A", "B"}},
    };
    for (const sAnimeSetCase& c : cases)
    {
        SCOPED_TRACE(c.nVersion);
        cEdAnimeSet set;
        // A new set already holds its four default states; without this the stored names would
        // come after them.
        set.m_vAnime.clear();
        for (const std::string& strName : c.stored)
            set.m_vAnime.push_back(MakeAnime(strName.c_str(), 2));
        // The version given here is the one the record is written as, and the reading applies the
        // fix-ups for it.
        const cEdAnimeSet read = RoundTrip(set, c.nVersion);
        EXPECT_EQ(StateNames(read), c.expected);
        // Stored states keep their frames; added ones are default animations.
        EXPECT_TRUE(ListsEqual(read.m_vAnime.At(0).m_vFrame, set.m_vAnime.At(0).m_vFrame));
        // Only when the set grew is its last state surely an added one. Stored states have two
        // frames and a default animation has one.
        if (c.stored.size() < c.expected.size())
        {
            EXPECT_EQ(read.m_vAnime.back().m_vFrame.size(), 1u);
        }
    }
}

TEST_F(AnimeTest, SetOlderThan119HasNoFlyingOffset)
{
    cEdAnimeSet set;
    set.m_nInvincibleOffset = 40;
    set.m_nBlockOffset = 80;
    set.m_nFlyOffset = 7;

    // 118 is the last version without the offset: the 7 is lost and the default 0 remains, while
    // the two older offsets are kept.
    const cEdAnimeSet old = RoundTrip(set, 118);
    EXPECT_EQ(old.m_nInvincibleOffset, 40);
    EXPECT_EQ(old.m_nBlockOffset, 80);
    EXPECT_EQ(old.m_nFlyOffset, 0);

    // 119 is the first version that stores it.
    EXPECT_EQ(RoundTrip(set, 119).m_nFlyOffset, 7);
}

} // namespace
