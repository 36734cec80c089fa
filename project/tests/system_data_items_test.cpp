/*
 * Pins down the byte layout of the small records the system data is built from, and what loading
 * does with records stored at older versions. Some tests compare a record's exact bytes; others
 * save it as a chosen version, load it and look at the members. A record is its count of integers
 * and the integers, then its count of texts with a length before each, then its list if it has
 * one.
 */
#include "project/system_data_items.h"

#include "testsupport/byte_builder.h"
#include "record_test_files.h"

#include <gtest/gtest.h>

namespace
{

class SystemItemsTest : public cRecordFileTest
{
};

TEST_F(SystemItemsTest, MenuEntryIsItsFlagAndItsText)
{
    cCmd cmd(1, "セーブ");
    // The length 7 is three two-byte Shift-JIS characters plus the closing zero, which is counted
    // and stored.
    EXPECT_EQ(RecordBytes(cmd),
              std::string(cBytes().I32(1).I32(1).I32(1).I32(7).Text("\x83\x5a\x81\x5b\x83\x75").I8(0)));
    EXPECT_EQ(RoundTrip(cmd), cmd);
    EXPECT_EQ(cCmd().m_nEnabled, 1);
}

TEST_F(SystemItemsTest, FlagSetIsFollowedByItsCriteria)
{
    cSysFlagSet set;
    EXPECT_EQ(RecordBytes(set),
              std::string(cBytes().I32(1).I32(0).I32(0).I32(5).I8(0).I8(0).I8(0).I8(0).I8(0)));

    set.m_nRankingOn = 1;
    set.m_bbCriteria = {1, 0, 1, 1, 0, 1};
    const cSysFlagSet read = RoundTrip(set);
    EXPECT_EQ(read, set);
    EXPECT_EQ(RecordBytes(set),
              std::string(cBytes().I32(1).I32(1).I32(0).I32(6).I8(1).I8(0).I8(1).I8(1).I8(0).I8(1)));
}

TEST_F(SystemItemsTest, StatusItemShowsItsNumberBefore204AndGainsTheThresholdIn587)
{
    cSysStatusItem item;
    item.m_nShow = 1;
    item.m_nSymbol = 1;
    item.m_nMaxDigits = 6;
    item.m_nShowNumber = 0;
    item.m_nBarThreshold = 40;
    item.m_nThresholdUnit = 1;
    item.m_strText = "HP";

    SaveAs(item, "v203.dat", 203);
    // Offset 4 skips the version word at the start of the file, so this word is the record's
    // integer count: 3 at version 203, and 4 at 586 once the show-number flag is stored.
    EXPECT_EQ(WordAt(ReadBytes("v203.dat"), 4), 3);
    SaveAs(item, "v586.dat", 586);
    EXPECT_EQ(WordAt(ReadBytes("v586.dat"), 4), 4);

    cSysStatusItem v203;
    ASSERT_EQ(v203.Load("v203.dat"), 1);
    // The item was saved with 0, but a 203 file has no place for the flag, so loading sets 1.
    EXPECT_EQ(v203.m_nShowNumber, 1);
    EXPECT_EQ(v203.m_nMaxDigits, 6);
    EXPECT_EQ(v203.m_strText, "HP");

    EXPECT_EQ(RoundTrip(item, 204).m_nShowNumber, 0);

    // A record read from 586 keeps what it held for the members that file lacks.
    cSysStatusItem v586;
    // 77 differs from the 40 that was saved, so a kept value cannot be confused with one that was
    // read.
    v586.m_nBarThreshold = 77;
    ASSERT_EQ(v586.Load("v586.dat"), 1);
    EXPECT_EQ(v586.m_nBarThreshold, 77);
    EXPECT_EQ(v586.m_nThresholdUnit, 0);

    EXPECT_EQ(RoundTrip(item), item);
}

TEST_F(SystemItemsTest, SettingAKeyKeepsTheDefaultOfTheOtherKind)
{
    cIniEntry entry;
    entry.m_nIntDefault = 7;
    entry.SetText("FreeStage", "");
    EXPECT_EQ(entry.m_nKind, cIniEntry::KIND_TEXT);
    EXPECT_EQ(entry.m_strKey, "FreeStage");
    EXPECT_EQ(entry.m_strTextDefault, "");
    EXPECT_EQ(entry.m_nIntDefault, 7);

    entry.SetText("FreeStage", "Stage1");
    entry.SetInt("VSync", 2);
    EXPECT_EQ(entry.m_nKind, cIniEntry::KIND_INT);
    EXPECT_EQ(entry.m_nIntDefault, 2);
    EXPECT_EQ(entry.m_strTextDefault, "Stage1");
    EXPECT_EQ(RoundTrip(entry), entry);
}

} // namespace
