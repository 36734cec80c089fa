// The entries of the progress record: their layout, version gates and copies.
#include "game/records/progress_entries.h"

#include "testsupport/byte_builder.h"
#include "project/record_lists.h"
#include "project/tests/record_test_files.h"

#include <gtest/gtest.h>

namespace
{

class ProgressEntriesTest : public cRecordFileTest
{
};

TEST_F(ProgressEntriesTest, DefaultStageScoreIsFourIntsAndTwoEmptyStrings)
{
    cStageScore score;
    // Four members, all 0, then two strings of length 1, which is how an empty string is stored.
    // The bytes carry no version word.
    EXPECT_EQ(RecordBytes(score),
              std::string(cBytes().I32(4).I32(0).I32(0).I32(0).I32(0).I32(2).I32(1).I32(1)));
}

TEST_F(ProgressEntriesTest, StageScoreGainsItsNameAndEntryActionAt759)
{
    cStageScore score;
    score.RegisterMembers(758);
    EXPECT_EQ(score.GetMemberCount(), 1);
    EXPECT_EQ(score.GetStringCount(), 1);
    // Registering again replaces the earlier list: the count becomes 4, not 1 + 4 = 5.
    score.RegisterMembers(759);
    EXPECT_EQ(score.GetMemberCount(), 4);
    EXPECT_EQ(score.GetStringCount(), 2);
}

TEST_F(ProgressEntriesTest, StageScoreOfAnOldFileTakesItsNameFromThePath)
{
    cStageScore score;
    // Path and name differ on purpose; otherwise a name taken from the path would look the same as
    // one read from the file.
    score.m_strStagePath = "data\\vexa\\w01.";
    score.m_strStageName = "other";
    score.m_nEntryFlag = 1;
    score.m_nEntryVar = 7;
    score.m_nBestScore = 1234;
    for (int nVersion : {758, 759})
    {
        // At 758 the best score and the path are all that is stored, so the name is filled from
        // the path and the entry flag stays at 0. At 759 the whole score comes back.
        const cStageScore read = RoundTrip(score, nVersion);
        EXPECT_EQ(read.m_strStagePath, score.m_strStagePath);
        EXPECT_EQ(read.m_nBestScore, 1234);
        if (nVersion == 758)
        {
            EXPECT_EQ(read.m_strStageName, score.m_strStagePath);
            EXPECT_EQ(read.m_nEntryFlag, 0);
        }
        else
        {
            EXPECT_EQ(read, score);
        }
    }
}

TEST_F(ProgressEntriesTest, SaveCharaWritesItsValuesThenItsCharacter)
{
    cSaveChara saved;
    EXPECT_EQ(saved.m_Chara, cEdChara());
    for (int nValue : saved.m_nValue)
        EXPECT_EQ(nValue, 0);

    saved.m_nValue[0] = 11;
    saved.m_nValue[4] = -5;
    saved.m_Chara.m_sGraphic = 3;
    saved.m_Chara.m_nHp = 250;
    const std::string strBytes = RecordBytes(saved);
    // 28 bytes are seven words: the member count 5, the five values and the string count 0. The
    // character's own record follows.
    EXPECT_EQ(strBytes.substr(0, 28),
              std::string(cBytes().I32(5).I32(11).I32(0).I32(0).I32(0).I32(-5).I32(0)));

    const cSaveChara read = RoundTrip(saved);
    EXPECT_EQ(read, saved);
    EXPECT_EQ(read.m_Chara.m_nHp, 250);
}

TEST_F(ProgressEntriesTest, ListCopyGivesIndependentElements)
{
    cVector<cSaveChara> vSource(2);
    vSource[0].m_Chara.m_sGraphic = 4;
    vSource[0].m_Chara.m_nHp = 10;
    vSource[1].m_nValue[2] = 9;
    // Longer than the source, so the copy also has to shrink the list.
    cVector<cSaveChara> vTarget(3);
    CopyRecordList(vTarget, vSource);
    ASSERT_EQ(vTarget.size(), 2u);
    EXPECT_EQ(vTarget, vSource);

    vTarget[0].m_Chara.m_nHp = 99;
    EXPECT_EQ(vSource[0].m_Chara.m_nHp, 10);
    // The copy reads and writes its own members, not the source's.
    const std::string strBytes = RecordBytes(vTarget[1]);
    // The member count is at 0 and the values start at 4, so m_nValue[2] is at 4 + 2 x 4 = 12.
    EXPECT_EQ(WordAt(strBytes, 12), 9);
}

TEST_F(ProgressEntriesTest, StageResultRoundTrips)
{
    cStageResult result;
    result.m_nCleared = 1;
    result.m_nBestScore = 500;
    EXPECT_EQ(RecordBytes(result), std::string(cBytes().I32(2).I32(1).I32(500).I32(0)));
    EXPECT_EQ(RoundTrip(result), result);
}

} // namespace
