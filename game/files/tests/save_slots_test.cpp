// The story slots and the challenge file: slot names, saving into a slot, reading slots and the
// challenge file aside, the lives rule, the ranking kind and the slot list over real files.
#include "game/files/save_slots.h"

#include "common/main_window.h"
#include "game/records/save_record.h"
#include "project/system_data.h"
#include "project/tests/record_test_files.h"
#include "project/world_map.h"
#include "testsupport/dialog_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{

// Gives the file tests a world map of 40 by 30, five challenge worlds and the two save folders,
// and puts the global map and system data back afterwards. Progress, WriteProgress and CutFile
// then make the whole or damaged files that a test reads back.
class SaveSlotsTest : public cRecordFileTest
{
protected:
    void SetUp() override
    {
        cRecordFileTest::SetUp();
        // Both globals are copied before the lines below change them. With the order turned round,
        // TearDown would restore the test's own values and later tests in the same process would
        // run with them.
        m_savedMap = g_WorldMap;
        m_savedSystem = g_SystemData;
        g_WorldMap.m_nWidth = 40;
        g_WorldMap.m_nHeight = 30;
        g_SystemData.m_nChallengeWorlds = 5;
        MakeFolder("user_data/story");
        MakeFolder("user_data/challenge");
    }
    void TearDown() override
    {
        g_WorldMap = m_savedMap;
        g_SystemData = m_savedSystem;
        cRecordFileTest::TearDown();
    }

    // Makes a record with limited lives, 4 at the start and 4 in reserve. The score and the year
    // are the caller's marks, by which a test can tell one save from another.
    static cSaveRecord Progress(int nScore, WORD wYear)
    {
        cSaveRecord record;
        record.m_nScore = nScore;
        record.m_nLives = 4;
        record.m_nStartLives = 4;
        record.m_stSaveTime.wYear = wYear;
        record.m_stSaveTime.wMonth = 3;
        record.m_vStageResult.resize(5);
        return record;
    }
    // The record comes by value, so saving works on a copy and the caller's record stays as it
    // was. ASSERT_EQ needs a void function; on failure it leaves this helper, not the test that
    // called it.
    static void WriteProgress(cSaveRecord record, const char* lpPath) { ASSERT_EQ(record.Save(lpPath), 1); }
    // A whole file cut before its last bytes: the reader runs into its end.
    static void CutFile(std::string strPath, size_t nKeep)
    {
        // Lets callers pass either form of the path, with backslashes as the game writes it or
        // with slashes.
        std::replace(strPath.begin(), strPath.end(), '\\', '/');
        const char* lpPath = strPath.c_str();
        std::string strBytes = ReadBytes(lpPath);
        // The file must be longer than the part kept. If it were not, substr would return the
        // whole content and the damaged case would quietly test an intact file.
        ASSERT_GT(strBytes.size(), nKeep);
        WriteBytes(lpPath, strBytes.substr(0, nKeep));
    }

    cWorldMap m_savedMap;
    cSystemData m_savedSystem;
};

TEST(StorySlotPath, SlotNumberHasTwoDigitsFromOne)
{
    const struct
    {
        int nSlot;
        const char* lpPath;
    } kCases[] = {
        {0, "user_data\\story\\Story01.dat"},
        {8, "user_data\\story\\Story09.dat"},
        {9, "user_data\\story\\Story10.dat"},
        {98, "user_data\\story\\Story99.dat"},
    };
    // The slot index counts from 0 and the file number from 1: index 8 gives "09" with a leading
    // zero, index 9 gives "10" without one.
    for (const auto& c : kCases)
    {
        char szPath[MAX_PATH] = {};
        MakeStorySlotPath(szPath, c.nSlot);
        EXPECT_STREQ(szPath, c.lpPath) << c.nSlot;
    }
}

TEST_F(SaveSlotsTest, StampWritesTheSlotAndMarksItsEntry)
{
    cVector<cSaveSlotInfo> slots = MakeSaveSlotList();
    // Year 0 cannot be mistaken for the clock's year, so the year found after Stamp must have been
    // written by Stamp.
    cSaveRecord record = Progress(1200, 0);
    SYSTEMTIME before;
    GetLocalTime(&before);
    ASSERT_EQ(record.Stamp(4, slots), 1);
    EXPECT_TRUE(Exists("user_data/story/Story05.dat"));
    // The clock is read once here and again inside Stamp, so the finer fields may differ between
    // the two readings. The year is enough to show that local time was taken.
    EXPECT_EQ(record.m_stSaveTime.wYear, before.wYear) << "stamped with the local time";
    EXPECT_EQ(slots[4].m_nUsed, 1);
    // SYSTEMTIME is eight WORDs without padding, so comparing the bytes compares every field of
    // the time.
    EXPECT_EQ(std::memcmp(&slots[4].m_stSaveTime, &record.m_stSaveTime, sizeof(SYSTEMTIME)), 0);
    EXPECT_EQ(slots[3].m_nUsed, 0);

    cSaveRecord read;
    ASSERT_EQ(read.LoadSlot(4), 1);
    EXPECT_EQ(read.m_nScore, 1200);
    EXPECT_EQ(std::memcmp(&read.m_stSaveTime, &record.m_stSaveTime, sizeof(SYSTEMTIME)), 0);
}

TEST_F(SaveSlotsTest, StampThatCannotWriteIsReportedAndKeepsTheOldSlot)
{
    cVector<cSaveSlotInfo> slots = MakeSaveSlotList();
    WriteProgress(Progress(10, 2001), "user_data\\story\\Story01.dat");
    const std::string strOld = ReadBytes("user_data/story/Story01.dat");
    // Nothing can be written beside the slot: a folder stands where its new file would be made.
    MakeFolder("user_data/story/Story01.dat.tmp");
    cSaveRecord record = Progress(99, 2007);
    // Neither result of Stamp is -1, so the check for 0 below cannot pass on the starting value.
    int nResult = -1;
    {
        // The answer object must exist while Stamp runs, because the failed write brings up an
        // error box. Its scope ends before the remaining checks.
        cErrorBoxAnswer answer;
        nResult = record.Stamp(0, slots);
        ASSERT_EQ(answer.m_vTexts.size(), 1u);
        EXPECT_NE(answer.m_vTexts[0].find("user_data\\story\\Story01.dat"), std::string::npos)
            << answer.m_vTexts[0];
    }
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(slots[0].m_nUsed, 0) << "the header is not refreshed";
    EXPECT_EQ(record.m_stSaveTime.wYear, 2007) << "no save, no new save time";
    EXPECT_EQ(ReadBytes("user_data/story/Story01.dat"), strOld);
}

TEST_F(SaveSlotsTest, RefusedSlotAndChallengeFilesLeaveTheRecordUnchanged)
{
    WriteProgress(Progress(10, 2001), "user_data\\story\\Story02.dat");
    CutFile("user_data/story/Story02.dat", 200);
    WriteProgress(Progress(10, 2001), "user_data\\challenge\\Challenge.dat");
    CutFile("user_data/challenge/Challenge.dat", 40);
    WriteBytes("user_data/story/Story03.dat", ""); // not even a version word

    const cSaveRecord original = Progress(555, 1999);
    // Index 1 is Story02, cut to 200 bytes; index 2 is the empty Story03; index 7 is Story08,
    // which was never written.
    for (int nSlot : {1, 2, 7})
    {
        // A fresh copy for each slot, so that a change made by one refused load is not carried
        // into the next.
        cSaveRecord record = original;
        EXPECT_EQ(record.LoadSlot(nSlot), 0) << nSlot;
        EXPECT_EQ(record, original) << nSlot;
    }
    cSaveRecord record = original;
    EXPECT_EQ(record.LoadChallenge(), 0) << "damaged";
    EXPECT_EQ(record, original);
    std::filesystem::remove(Folder() / "user_data" / "challenge" / "Challenge.dat");
    EXPECT_EQ(record.LoadChallenge(), 0) << "missing";
    EXPECT_EQ(record, original);
}

TEST_F(SaveSlotsTest, LoadingAppliesTheLivesRuleOfItsMode)
{
    // Saved while lives were unlimited.
    cSaveRecord saved = Progress(0, 2001);
    saved.m_nStartLives = cSaveRecord::kUnlimitedLives;
    saved.m_nLives = cSaveRecord::kUnlimitedLives;
    WriteProgress(saved, "user_data\\story\\Story01.dat");
    WriteProgress(saved, "user_data\\challenge\\Challenge.dat");
    // The first entry belongs to the story and the second to the challenge. Their values differ,
    // and the switches of the two further modes are on, so reading the wrong entry would give
    // other lives than the 3 and 7 expected.
    g_SystemData.m_vnInitLives.assign({3, 7, 5, 99});
    g_SystemData.m_vnInfiniteLives.assign({0, 0, 1, 1});

    cSaveRecord story;
    ASSERT_EQ(story.LoadSlot(0), 1);
    EXPECT_EQ(story.m_nLives, 3) << "the story's initial lives";
    EXPECT_EQ(story.m_nStartLives, cSaveRecord::kUnlimitedLives) << "the lives at the start stay";
    cSaveRecord challenge;
    ASSERT_EQ(challenge.LoadChallenge(), 1);
    EXPECT_EQ(challenge.m_nLives, 7) << "the challenge's initial lives";
}

TEST(LivesRule, PerModeAndSwitch)
{
    const int kInf = cSaveRecord::kUnlimitedLives;
    const struct
    {
        int nMode;
        int nInfinite; // the mode's switch
        int nStartLives, nLives;
        int nWantStart, nWantLives;
    } kCases[] = {
        {0, 1, 2, 3, kInf, kInf},    // unlimited now: both become unlimited
        {1, 1, 2, 3, kInf, kInf},    //
        {0, 0, kInf, kInf, kInf, 6}, // saved unlimited, limited now: the mode's initial lives
        {1, 0, 1, kInf, 1, 8},       //
        {0, 0, 2, 3, 2, 3},          // limited then and now: kept
        {1, 0, kInf, 4, kInf, 4},    // only the lives in reserve count
    };
    cSystemData systemData;
    systemData.m_vnInitLives.assign({6, 8, 5, 99});
    for (const auto& c : kCases)
    {
        // The system data is shared by the cases, so the switches are set anew before the case's
        // own value goes in. Otherwise the 1 from the first two cases would stay on for the
        // limited ones.
        systemData.m_vnInfiniteLives.assign({0, 0, 1, 1});
        systemData.m_vnInfiniteLives[static_cast<size_t>(c.nMode)] = c.nInfinite;
        cSaveRecord record;
        record.m_nStartLives = c.nStartLives;
        record.m_nLives = c.nLives;
        // For example, mode 1 with its switch off and unlimited lives in reserve takes the initial
        // 8, while the 1 life at the start is kept.
        record.ApplyLivesRule(c.nMode, systemData);
        EXPECT_EQ(record.m_nStartLives, c.nWantStart) << c.nMode << " " << c.nLives;
        EXPECT_EQ(record.m_nLives, c.nWantLives) << c.nMode << " " << c.nLives;
    }
}

TEST(StepRankKind, MovesOverTheEnabledKinds)
{
    const struct
    {
        std::vector<unsigned char> flags;
        int nKind, nSteps, nWant;
    } kCases[] = {
        {{0, 1, 0, 1, 0}, 3, 1, 1},  // 4 and 0 are skipped
        {{0, 1, 0, 1, 0}, 1, -1, 3}, // backwards over 0 and 4
        {{0, 1, 0, 1, 0}, 1, 2, 1},  // twice round the two
        {{1, 1, 1, 1, 1}, 4, 1, 0},  // 4 wraps to 0
        {{1, 1, 1, 1, 1}, 0, -1, 4}, // -1 wraps to 4
        {{0, 0, 1, 0, 0}, 0, 0, 2},  // no steps: to the first enabled from the current one
        {{0, 0, 1, 0, 0}, 2, 0, 2},  // no steps on an enabled kind: stays
        {{0, 0, 0, 0, 0}, 3, 1, 3},  // nothing enabled: unchanged
        {{0, 1}, 1, 1, 1},           // a short list: the kinds it lacks are off
        {{1, 0}, 3, -1, 0},          //
        {{0, 0, 1, 0, 0}, 9, 0, 2},  // a kind outside 0 to 4 comes back into the range
        {{0, 0, 1, 0, 0}, -5, -1, 2},
    };
    // Disabled kinds do not use up a step. From 3 with 1 and 3 enabled, one step passes 4, wraps
    // to 0, passes that too and stops at 1; two steps from 1 go to 3 and back to 1.
    for (const auto& c : kCases)
    {
        cSystemData systemData;
        // The flags go into entry 1 because StepRankKind is called for mode 1 below.
        systemData.m_vRanking.At(1).m_bbCriteria = cVector<unsigned char>(c.flags.begin(), c.flags.end());
        cSaveRecord record;
        record.m_nResultIndex = c.nKind;
        record.StepRankKind(1, c.nSteps, systemData);
        EXPECT_EQ(record.m_nResultIndex, c.nWant) << "kind " << c.nKind << " steps " << c.nSteps;
    }
}

TEST(StepRankKind, AModeWithoutSettingsChangesNothing)
{
    cSystemData systemData;
    // One entry remains, so mode 2 lies past the end of the list and mode -1 before its start. The
    // kind begins at 3 so that a reset to 0 would show.
    systemData.m_vRanking.resize(1);
    cSaveRecord record;
    record.m_nResultIndex = 3;
    record.StepRankKind(2, 1, systemData);
    EXPECT_EQ(record.m_nResultIndex, 3);
    record.StepRankKind(-1, 1, systemData);
    EXPECT_EQ(record.m_nResultIndex, 3);
}

TEST_F(SaveSlotsTest, SlotListOverPresentMissingAndDamagedFiles)
{
    WriteProgress(Progress(1, 2003), "user_data\\story\\Story01.dat");
    WriteProgress(Progress(2, 2005), "user_data\\story\\Story03.dat");
    WriteProgress(Progress(3, 2006), "user_data\\story\\Story99.dat");
    CutFile("user_data/story/Story03.dat", 100);
    cVector<cSaveSlotInfo> slots = MakeSaveSlotList();
    slots[1].m_nUsed = 1; // a slot whose file went away since the list was made
    // Load corrects the entries in both directions: it marks slots 0 and 98, whose files are
    // whole, and clears the mark set by hand on slot 1.
    cSaveList::Load(slots);
    ASSERT_EQ(slots.size(), 99u);
    EXPECT_EQ(slots[0].m_nUsed, 1);
    EXPECT_EQ(slots[0].m_stSaveTime.wYear, 2003);
    EXPECT_EQ(slots[1].m_nUsed, 0) << "missing";
    EXPECT_EQ(slots[2].m_nUsed, 0) << "damaged";
    EXPECT_EQ(slots[98].m_nUsed, 1);
    EXPECT_EQ(slots[98].m_stSaveTime.wYear, 2006);
    // Counting over the whole list also catches a mark on a slot that has no check of its own; the
    // two expected are slots 0 and 98.
    int nUsed = 0;
    for (const cSaveSlotInfo& slot : slots)
        nUsed += slot.m_nUsed;
    EXPECT_EQ(nUsed, 2);
}

} // namespace
