/*
 * Covers the system data record at the current file version, plus the parts of older files whose
 * layout differs. The tests look at three forms of the same data: the bytes of the record alone, a
 * file that starts with a version word, and the record after loading. Loading also repairs what it
 * reads, by filling up short lists and setting music indexes outside the database list to zero.
 * That check uses the global database, so tests that change its music list depend on the fixture
 * to restore it.
 */
#include "project/system_data.h"

#include "testsupport/byte_builder.h"
#include "testsupport/log_capture.h"
#include "project/database.h"
#include "project/record_lists.h"
#include "record_test_files.h"

#include <gtest/gtest.h>

namespace
{

class SystemDataTest : public cRecordFileTest
{
protected:
    void SetUp() override
    {
        cRecordFileTest::SetUp();
        m_pLogs = std::make_unique<cLogCapture>();
    }

    void TearDown() override
    {
        // SetMusicCount changes a global that other tests read as well, so the defaults are put
        // back after each test, whether or not it touched the list.
        g_Database.SetDefault();
        m_pLogs.reset();
        cRecordFileTest::TearDown();
    }

    static void SetMusicCount(int nCount) { g_Database.m_vBgm.resize(static_cast<size_t>(nCount)); }

    // Values unlike the defaults in every member and list.
    static cSystemData MakeChanged()
    {
        cSystemData sys;
        sys.m_strTitle = "冒険";
        sys.m_nScorePer1Up = 5000;
        sys.m_nFont = 59;
        sys.m_cTransG = 177;
        sys.m_nCompat212 = 1;
        sys.m_nDDDepth = 1;
        sys.m_bbStock.At(24) = 1;
        sys.m_bbResetAfterDeath.At(0) = 1;
        sys.m_vStatus.At(2).m_nBarThreshold = 25;
        sys.m_vnInitLives.At(3) = 3;
        sys.m_vnInfiniteLives.At(0) = 0;
        sys.m_vRanking.At(1).m_bbCriteria.At(2) = 0;
        sys.m_vstrTerm.At(28) = "終わり";
        sys.m_vstrSound.At(16) = "wave\\rank.wav";
        // The indexes stay within the default music list. One past its end would be set to zero on
        // saving, and the round trip would no longer compare equal.
        sys.m_vnBgm = {1, 0, 1, 0};
        sys.m_bbBgmLoop.At(2) = 0;
        sys.m_vTitleMenu.At(4).m_nEnabled = 0;
        sys.m_vMapMenu.At(1).m_strText = "自動保存";
        sys.m_vOptionMenu.At(5).m_strText = "戻る";
        sys.m_vstrRankingKind.At(0) = "手動";
        sys.m_vIni.At(INIKEY_FREESTAGE).m_strTextDefault = "Stage1";
        return sys;
    }

    // The offset of the four music indexes (after their count) in a file image.
    static size_t FindMusic(const std::string& strBytes, const std::string& strList)
    {
        // The offset returned is where strList begins, and callers put the count word in front of
        // the four indexes to make the pattern distinctive.
        const size_t nAt = strBytes.find(strList);
        EXPECT_NE(nAt, std::string::npos);
        // A second match would make the offset ambiguous, and a test could then overwrite bytes of
        // some other list.
        EXPECT_EQ(strBytes.find(strList, nAt + 1), std::string::npos);
        return nAt;
    }

    std::unique_ptr<cLogCapture> m_pLogs;
};

TEST_F(SystemDataTest, CurrentFileHoldsFiftyFiveMembersTheTitleAndTheFifteenLists)
{
    cSystemData sys;
    const std::string strBytes = RecordBytes(sys);
    // RecordBytes gives the record without a version word, so the member count is at offset 0. In
    // a saved file it is at offset 4.
    EXPECT_EQ(WordAt(strBytes, 0), 55);
    // 52 integers and the three colour bytes, then the title.
    EXPECT_EQ(WordAt(strBytes, 4 + 52 * 4 + 3), 1);
    // The title is empty, and an empty text is stored as the length 1 with no byte after it. The
    // count of the first list therefore follows directly, at 4 + 208 + 3 + 8 = 223.
    EXPECT_EQ(WordAt(strBytes, 4 + 52 * 4 + 3 + 4), 1);
    EXPECT_EQ(WordAt(strBytes, 4 + 52 * 4 + 3 + 8), SYS_HERO_PROPERTIES);

    const cSystemData def;
    // The lengths stand in the order in which the lists are stored, which is the numbering that
    // other tests use when they speak of list 2, 10 or 14.
    const int lengths[] = {def.m_bbStock.Count(),     def.m_bbResetAfterDeath.Count(), def.m_vStatus.Count(),
                           def.m_vnInitLives.Count(), def.m_vnInfiniteLives.Count(),   def.m_vRanking.Count(),
                           def.m_vstrTerm.Count(),    def.m_vstrSound.Count(),         def.m_vnBgm.Count(),
                           def.m_bbBgmLoop.Count(),   def.m_vTitleMenu.Count(),        def.m_vMapMenu.Count(),
                           def.m_vOptionMenu.Count(), def.m_vstrRankingKind.Count(),   def.m_vIni.Count()};
    // The settings sheet and the game reach entries by position, so a changed length here also
    // concerns the code that indexes the list.
    const int expected[] = {25, 25, 5, 4, 4, 4, 29, 17, 4, 4, 7, 4, 6, 4, 10};
    EXPECT_TRUE(std::equal(std::begin(lengths), std::end(lengths), std::begin(expected)));
}

TEST_F(SystemDataTest, RecordWrittenAtTheCurrentVersionReadsBackEqual)
{
    cSystemData sys = MakeChanged();
    const cSystemData read = RoundTrip(sys);
    EXPECT_EQ(read, sys);
    // Guards the comparison above: two records that both held only defaults would be equal as
    // well.
    EXPECT_NE(read, cSystemData());
    EXPECT_EQ(read.m_cTransG, 177);

    // A list whose positions mean something, read short, gets the missing ones by default: the
    // settings sheet and the game index them by position.
    cSystemData shortened = sys;
    shortened.m_vOptionMenu.pop_back();
    // Only the first index is kept and written. Loading fills the list up to four again with
    // zeros.
    shortened.m_vnBgm.resize(1);
    const cSystemData grown = RoundTrip(shortened);
    ASSERT_EQ(grown.m_vOptionMenu.size(), 6u);
    EXPECT_EQ(grown.m_vOptionMenu.At(5).m_strText, cSystemData().m_vOptionMenu.At(5).m_strText);
    EXPECT_EQ(grown.m_vnBgm, cVector<int>({1, 0, 0, 0}));

    // Copies stand on their own.
    cSystemData copy(sys);
    cSystemData assigned;
    assigned = sys;
    EXPECT_EQ(copy, sys);
    EXPECT_EQ(assigned, sys);
    // Changing a plain member in one copy and a list entry in the other shows that neither the
    // members nor the lists are shared with the source.
    copy.m_nFont = 1;
    assigned.m_vIni.At(0).m_nIntDefault = 9;
    EXPECT_EQ(sys.m_nFont, 59);
    EXPECT_EQ(sys.m_vIni.At(0).m_nIntDefault, 2);
    EXPECT_EQ(RoundTrip(copy).m_nFont, 1);
}

TEST_F(SystemDataTest, MemberCountFollowsTheVersionOfTheFile)
{
    // The count rises from 27 to 28 at version 221 with the integer that is later dropped, and
    // falls from 30 to 29 at 260 when that integer is no longer stored. The three colour bytes
    // count as members too.
    const struct
    {
        int nVersion;
        int nMembers;
    } cases[] = {{186, 15}, {220, 27}, {221, 28}, {230, 30}, {259, 30}, {260, 29}, {670, 40}, {779, 55}};
    cSystemData sys;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nVersion);
        SaveAs(sys, "sys.dat", c.nVersion);
        const std::string strBytes = ReadBytes("sys.dat");
        EXPECT_EQ(WordAt(strBytes, 0), c.nVersion);
        EXPECT_EQ(WordAt(strBytes, 4), c.nMembers);
        cSystemData read;
        EXPECT_EQ(read.Load("sys.dat"), 1);
        // The title comes after all the counted members, so it is only read correctly if the
        // reader consumed exactly as many bytes as the writer stored.
        EXPECT_EQ(read.m_strTitle, sys.m_strTitle);
    }
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
}

TEST_F(SystemDataTest, TheIntegerThatVersions221To259StoreAfterSwitchAIsDropped)
{
    cSystemData sys;
    sys.m_strTitle = "題名";
    sys.m_nCompat212 = 0;
    sys.m_vstrTerm.At(0) = "世界";
    // Saving as version 230 takes the value for the dropped place from this global. 4242 is easy
    // to find again in the bytes.
    g_nDiscard = 4242;
    SaveAs(sys, "v230.dat", 230);
    const std::string strBytes = ReadBytes("v230.dat");
    // Members 1 to 25, the three colour bytes, switch A, then the integer that is dropped.
    EXPECT_EQ(WordAt(strBytes, 8 + 25 * 4 + 3 + 4), 4242);

    cSystemData read;
    ASSERT_EQ(read.Load("v230.dat"), 1);
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);
    EXPECT_EQ(read.m_strTitle, "題名");
    EXPECT_EQ(read.m_nCompat212, 0);
    // Title and terms lie behind the dropped integer. If the reader did not step over it, both
    // would be read four bytes off.
    EXPECT_EQ(read.m_vstrTerm.At(0), "世界");
    // Written again, the file has today's layout without it.
    EXPECT_EQ(WordAt(RecordBytes(read), 0), 55);
    EXPECT_EQ(RecordBytes(read).find(std::string(cBytes().I32(4242))), std::string::npos);
}

TEST_F(SystemDataTest, ListsThatAFileDoesNotHoldAreNotRead)
{
    // The changed values make it visible whether a list came from the file or was left at what the
    // new record and the steps give.
    cSystemData sys = MakeChanged();
    sys.m_vstrRankingKind.At(1) = "なし";
    SaveAs(sys, "v201.dat", 201);

    cSystemData read;
    ASSERT_EQ(read.Load("v201.dat"), 1);
    // The lists after the missing ones come from their place in the file.
    EXPECT_TRUE(ListsEqual(read.m_vTitleMenu, sys.m_vTitleMenu));
    EXPECT_TRUE(ListsEqual(read.m_vOptionMenu, sys.m_vOptionMenu));
    EXPECT_EQ(read.m_vstrSound, sys.m_vstrSound);
    EXPECT_EQ(read.m_vnBgm, sys.m_vnBgm);
    EXPECT_TRUE(ListsEqual(read.m_vMapMenu, sys.m_vMapMenu));
    // Today's table has WindowMode at index 1. The step for files before 286 puts another key in
    // front, which moves it to 2.
    EXPECT_EQ(read.m_vIni.At(2).m_strKey, "WindowMode"); // stored first, then moved by the fix-ups
    // Lists 2, 10 and 14 are those of the record and the fix-ups.
    EXPECT_EQ(read.m_vstrRankingKind, cSystemData().m_vstrRankingKind);
    // The record was saved with a 0 at index 2, and the list after it with a 1 at index 0. Neither
    // shows up, because a 201 file does not hold these lists.
    EXPECT_EQ(read.m_bbBgmLoop, (cVector<unsigned char>{1, 1, 1, 1}));
    EXPECT_EQ(read.m_bbResetAfterDeath, cVector<unsigned char>(25, 0));
    // Read again, it writes today's whole layout.
    EXPECT_EQ(RoundTrip(read), read);
}

TEST_F(SystemDataTest, MusicIndexesPastTheDatabaseListBecomeZero)
{
    // With five entries, 0 to 4 are the valid indexes.
    SetMusicCount(5);
    cSystemData sys;
    // All four are valid on purpose: saving also corrects indexes, so bad ones have to be patched
    // into the finished file to reach the loader. The patch has the same length, which keeps
    // everything behind it in place.
    sys.m_vnBgm = {3, 4, 4, 2};
    ASSERT_EQ(sys.Save("sys.dat"), 1);
    std::string strBytes = ReadBytes("sys.dat");
    const std::string strStored = cBytes().I32(4).I32(3).I32(4).I32(4).I32(2);
    strBytes.replace(FindMusic(strBytes, strStored), strStored.size(),
                     cBytes().I32(4).I32(3).I32(7).I32(-1).I32(2));
    WriteBytes("sys.dat", strBytes);

    cSystemData read;
    ASSERT_EQ(read.Load("sys.dat"), 1);
    // 7 is past the end and -1 is below the start, and both become 0. The valid 3 and 2 stay where
    // they are.
    EXPECT_EQ(read.m_vnBgm, (cVector<int>{3, 0, 0, 2}));

    read.m_vnBgm = {3, 7, -1, 2};
    ASSERT_EQ(read.Save("sys.dat"), 1);
    // Saving corrects the record in memory as well as the file, so a caller sees its own list
    // change.
    EXPECT_EQ(read.m_vnBgm, (cVector<int>{3, 0, 0, 2}));
    // The result is not needed, as the checks inside FindMusic already require the corrected list
    // to be in the file exactly once.
    FindMusic(ReadBytes("sys.dat"), cBytes().I32(4).I32(3).I32(0).I32(0).I32(2));

    // A shorter music list resets what now lies past its end.
    SetMusicCount(3);
    read.m_vnBgm = {3, 2, 1, 0};
    // With three entries only 0 to 2 are valid, so the 3 becomes 0. A caller that shortens the
    // music list has to run this check itself to correct a record already in memory.
    read.CheckMusicIndexes();
    EXPECT_EQ(read.m_vnBgm, (cVector<int>{0, 2, 1, 0}));
}

TEST_F(SystemDataTest, TextListsLoseTheirCarriageReturnsWhenStrippingIsOn)
{
    cSystemData sys;
    sys.m_strTitle = "a\r\nb";
    sys.m_vstrTerm.At(16) = "保存先が\r\n不明";
    ASSERT_EQ(sys.Save("sys.dat"), 1);

    cSystemData editor;
    ASSERT_EQ(editor.Load("sys.dat"), 1);
    EXPECT_EQ(editor.m_vstrTerm.At(16), "保存先が\r\n不明");

    // The second argument turns the stripping on for all records read from here on.
    SetRecordVersion(779, true);
    cSystemData game;
    const int nLoaded = game.Load("sys.dat");
    // Switched off before the result is asserted, because a failed ASSERT leaves the test at once
    // and would keep stripping on for the tests after it.
    SetRecordVersion(779, false);
    ASSERT_EQ(nLoaded, 1);
    EXPECT_EQ(game.m_strTitle, "a\nb");
    EXPECT_EQ(game.m_vstrTerm.At(16), "保存先が\n不明");
}

TEST_F(SystemDataTest, TruncatedFileReadsWithoutHarm)
{
    cSystemData sys = MakeChanged();
    ASSERT_EQ(sys.Save("sys.dat"), 1);
    const std::string strBytes = ReadBytes("sys.dat");
    // The cuts fall inside the version word, among the members, halfway through the file and one
    // byte before its end.
    for (size_t nKeep : {size_t(3), size_t(100), strBytes.size() / 2, strBytes.size() - 1})
    {
        SCOPED_TRACE(nKeep);
        WriteBytes("cut.dat", strBytes.substr(0, nKeep));
        cSystemData read;
        // A file that ends early still counts as loaded. Loading fails only in other cases, so the
        // return value does not tell that data was lost.
        EXPECT_EQ(read.Load("cut.dat"), 1);
        // Whatever was lost, the record writes a whole current file again.
        cSystemData again = RoundTrip(read);
        EXPECT_EQ(again, read);
    }
}

TEST_F(SystemDataTest, DefaultsOfTheKeyTable)
{
    const cSystemData sys;
    // One row per key in table order. A key added to INIKEY_COUNT needs its row here, since a
    // missing one would leave a null pszKey for the comparison below.
    const struct
    {
        const char* pszKey;
        // Written as a number and not by its enumerator. FreeStage is the one key of kind 1, the
        // kind whose default is a text.
        int nKind;
        int nDefault;
    } keys[INIKEY_COUNT] = {{"Direct3D", 0, 2},        {"WindowMode", 0, 0},    {"Bpp", 0, 0},
                            {"VSync", 0, 2},           {"D3D_FontCache", 0, 0}, {"DD_FontCache", 0, 1},
                            {"DD_VideoStretch", 0, 0}, {"ShowFps", 0, 1},       {"FreeStage", 1, 0},
                            {"English", 0, 0}};
    for (int i = 0; i < INIKEY_COUNT; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(sys.m_vIni.At(i).m_strKey, keys[i].pszKey);
        EXPECT_EQ(sys.m_vIni.At(i).m_nKind, keys[i].nKind);
        EXPECT_EQ(sys.m_vIni.At(i).m_nIntDefault, keys[i].nDefault);
        EXPECT_EQ(sys.m_vIni.At(i).m_strTextDefault, "");
    }
}

} // namespace
