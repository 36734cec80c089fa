// The game's other user records: options, ranking tables and the save-slot index.
#include "game/records/option_record.h"
#include "game/records/rank_table.h"
#include "game/records/save_record.h"
#include "game/records/save_slot_info.h"

#include "testsupport/byte_builder.h"
#include "project/tests/record_test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

class UserRecordsTest : public cRecordFileTest
{
protected:
    // Takes the used entries in table order, so a comparison checks the ranking itself and skips
    // the places of the twenty that are still free.
    static std::vector<int> Values(const cRankTable& table)
    {
        std::vector<int> vn;
        for (const cRankEntry& entry : table.m_vEntry)
            if (entry.m_nUsed)
                vn.push_back(entry.m_nValue);
        return vn;
    }
};

TEST_F(UserRecordsTest, OptionRecordDefaultsAndLayout)
{
    cOptionRecord option;
    // A count of four numbers, then palette 0, music 1, volume 7 and rank mode 0, then one string.
    // The version word is not part of these bytes, which is why the file built by hand in the next
    // test starts with one.
    EXPECT_EQ(RecordBytes(option),
              std::string(cBytes().I32(4).I32(0).I32(1).I32(7).I32(0).I32(1).Str("aaa")));
    option.m_nPalette = 23;
    option.m_strFixedName = "ZZZ";
    const cOptionRecord read = RoundTrip(option);
    EXPECT_EQ(read.m_nPalette, 23);
    EXPECT_EQ(read.m_strFixedName, "ZZZ");
}

TEST_F(UserRecordsTest, OptionFileValuesOutsideTheirRangesTakeTheirDefaults)
{
    struct cCase
    {
        int m_nPalette, m_nMusic, m_nVolume, m_nRankMode;
        int m_nWantPalette, m_nWantMusic, m_nWantVolume, m_nWantRankMode;
    };
    // A value out of range is replaced by its default, not moved to the nearest limit: volume 11
    // becomes 7 and not 10.
    const cCase cases[] = {
        {23, 0, 10, 3, 23, 0, 10, 3}, // the largest values stay
        {0, 1, 0, 0, 0, 1, 0, 0},     // the smallest too
        {24, 2, 11, 4, 0, 1, 7, 0},   // one past the top of each
        {-1, -1, -1, -1, 0, 1, 7, 0}, // one below the bottom
        {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN, 0, 1, 7, 0},
        {5, 7, 3, 2, 5, 1, 3, 2}, // one bad member leaves the others as read
    };
    for (const cCase& c : cases)
    {
        WriteBytes("Option.dat", cBytes()
                                     .I32(779)
                                     .I32(4)
                                     .I32(c.m_nPalette)
                                     .I32(c.m_nMusic)
                                     .I32(c.m_nVolume)
                                     .I32(c.m_nRankMode)
                                     .I32(1)
                                     .Str("xyz")
                                     .Get());
        cOptionRecord read;
        read.m_nSoundVolume = 3; // a file's values replace what the record held
        ASSERT_EQ(read.Load("Option.dat"), 1);
        EXPECT_EQ(read.m_nPalette, c.m_nWantPalette) << c.m_nPalette;
        EXPECT_EQ(read.m_nMusicOn, c.m_nWantMusic) << c.m_nMusic;
        EXPECT_EQ(read.m_nSoundVolume, c.m_nWantVolume) << c.m_nVolume;
        EXPECT_EQ(read.m_nRankMode, c.m_nWantRankMode) << c.m_nRankMode;
        EXPECT_EQ(read.m_strFixedName, "xyz");
    }
}

TEST_F(UserRecordsTest, NewRankingListRanksEachKindInItsOrder)
{
    cRankTableList list;
    ASSERT_EQ(list.m_vTable.size(), 5u);
    for (cRankTable& table : list.m_vTable)
    {
        EXPECT_EQ(table.m_vEntry.size(), 20u);
        // The lower value goes in first, so a table that merely appended would give 5, 9 and fail
        // in every kind except table 2, which ranks low values first.
        table.Insert("aaa", 5);
        table.Insert("bbb", 9);
    }
    const std::vector<int> vHigher = {9, 5}, vLower = {5, 9};
    EXPECT_EQ(Values(list.m_vTable[0]), vHigher);
    EXPECT_EQ(Values(list.m_vTable[1]), vHigher);
    EXPECT_EQ(Values(list.m_vTable[2]), vLower);
    EXPECT_EQ(Values(list.m_vTable[3]), vHigher);
    EXPECT_EQ(Values(list.m_vTable[4]), vHigher);
    cRankTableList fresh;
    // A reset list is 16 bytes of framing and five tables of 16 + 20 × 20.
    EXPECT_EQ(RecordBytes(fresh).size(), 2096u - 4);
}

TEST_F(UserRecordsTest, RankTableKeepsTwentyAndEqualValuesRankBelow)
{
    cRankTable table;
    // With 0 the lowest value ranks first, so "1st" with 1000 ends up last and the two 900s stay
    // in the order they came.
    table.m_nDescending = 0;
    table.Insert("1st", 1000);
    table.Insert("2nd", 900);
    table.Insert("3rd", 900);
    EXPECT_EQ(table.m_vEntry[0].m_strName, "2nd");
    EXPECT_EQ(table.m_vEntry[1].m_strName, "3rd");
    EXPECT_EQ(table.m_vEntry[2].m_strName, "1st");

    // Seventeen of the tens fill the free places and the last three push out 1000 and both 900s.
    // The table is then full of tens, so 2000 finds no place and the insert must change nothing.
    for (int i = 0; i < 20; ++i)
        table.Insert("x", 10);
    EXPECT_EQ(table.FindPos(2000), -1);
    const cRankTable full = table;
    table.Insert("late", 2000);
    EXPECT_EQ(table, full);
    EXPECT_EQ(table.m_vEntry.size(), 20u);
}

TEST_F(UserRecordsTest, RankingFileRoundTripsAndOldFilesGainFiveTables)
{
    cRankTableList list;
    list.m_vTable[2].Insert("名前", 12345);
    EXPECT_EQ(RoundTrip(list), list);

    cRankTableList old;
    old.m_vTable.resize(3);
    old.m_vTable[0].Insert("a", 1);
    // Every old table gets 0, so the 1 expected in tables 3 and 4 can only come from the tables
    // added on reading, not from copies of the stored ones.
    for (cRankTable& table : old.m_vTable)
        table.m_nDescending = 0;
    const cRankTableList read = RoundTrip(old, 180);
    ASSERT_EQ(read.m_vTable.size(), 5u);
    EXPECT_EQ(read.m_vTable[0], old.m_vTable[0]);
    EXPECT_EQ(read.m_vTable[3].m_nDescending, 1);
    EXPECT_EQ(read.m_vTable[4].m_nDescending, 1);
    EXPECT_EQ(Values(read.m_vTable[4]), std::vector<int>());
}

TEST_F(UserRecordsTest, SaveSlotIndexStartsUnusedAndTakesASavedRecord)
{
    cVector<cSaveSlotInfo> vSlots = MakeSaveSlotList();
    ASSERT_EQ(vSlots.size(), 99u);
    for (const cSaveSlotInfo& slot : vSlots)
        EXPECT_EQ(slot.m_nUsed, 0);

    cSaveRecord record;
    record.m_stSaveTime.wYear = 2007;
    record.m_stSaveTime.wMonth = 1;
    record.m_stSaveTime.wDay = 2;
    // Index 98 is the last of the 99 slots.
    vSlots[98].SetFrom(record);
    EXPECT_EQ(vSlots[98].m_nUsed, 1);
    EXPECT_EQ(vSlots[98].m_stSaveTime.wDay, 2);
    // One number, the used mark, and no strings: the save time is set in the slot but does not
    // appear in these bytes.
    EXPECT_EQ(RecordBytes(vSlots[98]), std::string(cBytes().I32(1).I32(1).I32(0)));
}

} // namespace
