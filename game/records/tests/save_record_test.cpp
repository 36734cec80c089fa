// The progress record: reset, copies, the file layout with its version gates, validation against the
// project and damaged files.
#include "game/records/save_record.h"

#include "testsupport/byte_builder.h"
#include "project/system_data.h"
#include "project/tests/record_test_files.h"
#include "project/world_map.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// The global world map and system data that reading and writing validate against, at known sizes.
class SaveRecordTest : public cRecordFileTest
{
protected:
    // The globals are copied before they are overwritten; the other way round, TearDown would put
    // the test sizes back instead of the values found here.
    void SetUp() override
    {
        cRecordFileTest::SetUp();
        m_savedMap = g_WorldMap;
        m_nSavedWorlds = g_SystemData.m_nChallengeWorlds;
        // The cases count on these numbers: 39 and 29 are the last cells on the map, (3, 4) is
        // where a position off the map is sent, and five worlds fix the length of the stage
        // results.
        g_WorldMap.m_nWidth = 40;
        g_WorldMap.m_nHeight = 30;
        g_WorldMap.m_nStartX = 3;
        g_WorldMap.m_nStartY = 4;
        g_SystemData.m_nChallengeWorlds = 5;
    }
    // Runs after a failed assertion too, so a test may change the globals itself, as the one that
    // lowers the number of worlds to 2 does, without disturbing the next.
    void TearDown() override
    {
        g_WorldMap = m_savedMap;
        g_SystemData.m_nChallengeWorlds = m_nSavedWorlds;
        cRecordFileTest::TearDown();
    }

    // Sets values that differ from a new record's in numbers, strings, lists and the nested
    // character, so that a member lost in a copy, a reset or a file shows up in a comparison.
    static cSaveRecord MakeProgress()
    {
        cSaveRecord record;
        record.m_nSpare = 2;
        record.m_vnSpare[24] = 1;
        record.m_vSaveChara[0].m_nValue[1] = 8;
        record.m_vSaveChara[0].m_Chara.m_sGraphic = 2;
        record.m_vSaveChara[0].m_Chara.m_nHp = 40;
        record.m_nWorldX = 12;
        record.m_nWorldY = 7;
        record.m_vnStageFlag[3] = 1;
        // The last of the 1001 variables, so a list that is one entry short is noticed.
        record.m_vnCommonVar[1000] = -77;
        record.m_strStagePath = "data\\vexa\\w01-1.vexa_779";
        record.m_strStageName = "w01.";
        record.m_nEntryFlag = 1;
        record.m_nEntryVar = 12;
        record.m_nEntryValue = 34;
        record.m_nLives = 3;
        record.m_nScore = 4500;
        record.m_nResultTotal[3] = 6;
        record.m_nEventKind = 2;
        record.m_nReturned = 1;
        record.m_nWorldPosX = 5;
        record.m_nWorldPosY = 6;
        record.m_vStageScore.resize(1);
        record.m_vStageScore[0].m_strStageName = "w01.";
        record.m_vStageScore[0].m_nBestScore = 300;
        record.m_nOpenStage = 3;
        // Five matches the number of worlds from SetUp. With another length, validation would
        // resize the list and a record read back would no longer equal the one written.
        record.m_vStageResult.resize(5);
        record.m_vStageResult[1].m_nCleared = 1;
        record.m_nAutoSave = 1;
        record.m_stSaveTime.wYear = 2007;
        record.m_stSaveTime.wMinute = 5;
        record.m_strRankName = "ABC";
        record.m_nRestartValue = 9;
        return record;
    }

    cWorldMap m_savedMap;
    int m_nSavedWorlds = 0;
};

TEST_F(SaveRecordTest, NewRecordIsANewGame)
{
    cSaveRecord record;
    EXPECT_EQ(record.m_vnSpare, cVector<int>(25, 0));
    ASSERT_EQ(record.m_vSaveChara.size(), 1u);
    EXPECT_EQ(record.m_vSaveChara[0], cSaveChara());
    ASSERT_EQ(record.m_vnStageFlag.size(), 1000u);
    EXPECT_EQ(record.m_vnStageFlag[0], 1);
    EXPECT_EQ(record.m_vnStageFlag[1], 0);
    EXPECT_EQ(record.m_vnCommonVar, cVector<int>(1001, 0));
    EXPECT_EQ(record.m_nOpenStage, 1);
    EXPECT_EQ(record.m_nSaveSlot, -1);
    EXPECT_EQ(record.m_strRankName, "aaa");
    EXPECT_EQ(record.GetMemberCount(), 35);
    EXPECT_EQ(record.GetStringCount(), 3);

    cSaveRecord played = MakeProgress();
    played.Reset();
    const SYSTEMTIME saveTime = played.m_stSaveTime;
    EXPECT_EQ(saveTime.wYear, 2007); // the save time survives a reset
    // The save time is levelled first so that the comparison with a new record can cover
    // everything else that MakeProgress changed.
    played.m_stSaveTime = record.m_stSaveTime;
    EXPECT_EQ(played, record);
}

TEST_F(SaveRecordTest, WrittenAndReadBackEqual)
{
    cSaveRecord record = MakeProgress();
    const cSaveRecord read = RoundTrip(record);
    EXPECT_EQ(read, record);
    // These single values do not rely on operator==, so they would still catch a loss in a member
    // that the comparison overlooked.
    EXPECT_EQ(read.m_vSaveChara[0].m_Chara.m_nHp, 40);
    EXPECT_EQ(read.m_vnCommonVar[1000], -77);
    EXPECT_EQ(read.m_stSaveTime.wMinute, 5);
}

TEST_F(SaveRecordTest, SnapshotIsAFullIndependentCopy)
{
    cSaveRecord live = MakeProgress();
    cSaveRecord snapshot;
    snapshot = live;
    EXPECT_EQ(snapshot, live);
    // One change goes into a list of the record and one into a list element's own array. Both must
    // stay 0 in the snapshot, which fails if the assignment shares storage at either level.
    live.m_vnCommonVar[0] = 1;
    live.m_vSaveChara[0].m_nValue[0] = 1;
    EXPECT_EQ(snapshot.m_vnCommonVar[0], 0);
    EXPECT_EQ(snapshot.m_vSaveChara[0].m_nValue[0], 0);
}

TEST_F(SaveRecordTest, LayoutAfterTheRecord)
{
    cSaveRecord record = MakeProgress();
    const std::string strBytes = RecordBytes(record);
    // These bytes begin at the member count, without the version word: 4 bytes of count and 35
    // numbers put the string count at offset 144.
    size_t nPos = 4 + 35 * 4;
    EXPECT_EQ(WordAt(strBytes, nPos), 3); // strings
    nPos += 4;
    // Each string takes a length word, its text and one closing byte, so "ABC" fills 4 + 3 + 1 = 8
    // bytes.
    for (const std::string* pStr : {&record.m_strStagePath, &record.m_strStageName, &record.m_strRankName})
        nPos += 4 + pStr->size() + 1;
    // SYSTEMTIME is eight 16-bit fields, hence the step of 16 bytes. MakeProgress sets no month,
    // so the bytes after the year do not disturb the value read.
    EXPECT_EQ(WordAt(strBytes, nPos), 2007); // save time: year, then month
    nPos += 16;
    EXPECT_EQ(WordAt(strBytes, nPos), 25); // spare list
    EXPECT_EQ(WordAt(strBytes, nPos + 4 + 24 * 4), 1);
    nPos += 4 + 25 * 4;
    EXPECT_EQ(WordAt(strBytes, nPos), 1); // saved characters
    // The character is framed like a record of its own: the 5 stands where the member count
    // belongs, and the second number after it, at offset 12, is m_nValue[1] with its 8.
    EXPECT_EQ(WordAt(strBytes, nPos + 4), 5);
    EXPECT_EQ(WordAt(strBytes, nPos + 12), 8);
    // The tail: stage flags and common variables, the variables last.
    const size_t nEnd = strBytes.size();
    // Measured from the end, which avoids adding up the lists in between. The variables take a
    // count and 1001 words, 1002 * 4 bytes, and the flags before them a count and 1000 words.
    EXPECT_EQ(WordAt(strBytes, nEnd - 1002 * 4), 1001);
    EXPECT_EQ(WordAt(strBytes, nEnd - 4), -77);
    EXPECT_EQ(WordAt(strBytes, nEnd - 1002 * 4 - 1001 * 4), 1000);
}

TEST_F(SaveRecordTest, RegistrationFollowsTheFileVersion)
{
    struct Case
    {
        int nVersion;
        int nMembers;
        int nStrings;
    };
    // 758 adds three, 182 two, 166/169/190/194/679 one each, 191 two, 678 three; 724 a string.
    for (const Case& c : {Case{165, 20, 2}, Case{166, 21, 2}, Case{189, 24, 2}, Case{190, 25, 2},
                          Case{191, 27, 2}, Case{194, 28, 2}, Case{677, 28, 2}, Case{678, 31, 2},
                          Case{724, 32, 3}, Case{758, 35, 3}, Case{779, 35, 3}})
    {
        cSaveRecord record;
        // The constructor has already registered the current 35 members, so registering again must
        // replace that list; adding to it would make every count here too large.
        record.RegisterMembers(c.nVersion);
        EXPECT_EQ(record.GetMemberCount(), c.nMembers) << c.nVersion;
        EXPECT_EQ(record.GetStringCount(), c.nStrings) << c.nVersion;
    }
}

TEST_F(SaveRecordTest, OldFilesAreMigrated)
{
    cSaveRecord record = MakeProgress();
    // Set to 0 because a file older than 166 is expected to give 1, which shows that the value
    // comes from the migration and not from the record written.
    record.m_nMusicAction = 0;
    record.m_vnSpare.assign(25, 7);

    // Neighbouring versions show where a gate lies: 190 already carries m_nReturned but not the
    // world position, which comes back as 0 here and as 5 and 6 from 191.
    const cSaveRecord v190 = RoundTrip(record, 190);
    EXPECT_EQ(v190.m_nReturned, 1);
    EXPECT_EQ(v190.m_nWorldPosX, 0);
    EXPECT_EQ(v190.m_nEventKind, 0);

    const cSaveRecord v191 = RoundTrip(record, 191);
    EXPECT_EQ(v191.m_nReturned, 1);
    EXPECT_EQ(v191.m_nWorldPosX, 5);
    EXPECT_EQ(v191.m_nWorldPosY, 6);
    EXPECT_EQ(v191.m_nEventKind, 0);

    const cSaveRecord v165 = RoundTrip(record, 165);
    EXPECT_EQ(v165.m_nMusicAction, 1);
    EXPECT_EQ(v165.m_nAutoSave, 0);
    EXPECT_EQ(v165.m_nResultTotal[3], 0);

    // Up to version 500 the spare list reads as all ones whatever the file held; from 501 the
    // stored sevens are kept. The fill of 7 differs from both 1 and the new record's 0.
    EXPECT_EQ(RoundTrip(record, 500).m_vnSpare, cVector<int>(25, 1));
    EXPECT_EQ(RoundTrip(record, 501).m_vnSpare, cVector<int>(25, 7));

    // Before 754 there were 1000 common variables: the file's are kept, and the variable that came
    // with 754 starts at 0, so that every variable number reads on an old progress too.
    const cSaveRecord v753 = RoundTrip(record, 753);
    // An assertion rather than an expectation, because the next line indexes entry 1000 and would
    // run past a shorter list.
    ASSERT_EQ(v753.m_vnCommonVar.size(), 1001u);
    EXPECT_EQ(v753.m_vnCommonVar[1000], 0);
    EXPECT_EQ(v753.m_nEntryFlag, 0); // before 758 the entry action is not stored
    EXPECT_EQ(RoundTrip(record, 754).m_vnCommonVar.size(), 1001u);
    EXPECT_EQ(RoundTrip(record, 758).m_nEntryValue, 34);
}

TEST_F(SaveRecordTest, ReadingAndWritingKeepTheRecordInsideTheProject)
{
    struct Case
    {
        int nX, nY;
        int nExpectX, nExpectY;
    };
    // Each axis is judged alone: (40, 29) becomes (3, 29), since only x is off the map, and (0,
    // 30) becomes (0, 4). Cell 0 is valid and stays.
    for (const Case& c : {Case{39, 29, 39, 29}, Case{40, 29, 3, 29}, Case{0, 30, 0, 4}, Case{-1, -1, 3, 4}})
    {
        cSaveRecord record;
        record.m_nWorldX = c.nX;
        record.m_nWorldY = c.nY;
        record.Validate();
        EXPECT_EQ(record.m_nWorldX, c.nExpectX);
        EXPECT_EQ(record.m_nWorldY, c.nExpectY);
    }

    cSaveRecord record;
    // A list shorter than the number of worlds grows to five and keeps its entries, with new
    // results at the end, while the open stage 7 comes down to 5.
    record.m_vStageResult.resize(3);
    record.m_vStageResult[2].m_nBestScore = 70;
    record.m_nOpenStage = 7;
    record.Validate();
    ASSERT_EQ(record.m_vStageResult.size(), 5u);
    EXPECT_EQ(record.m_vStageResult[2].m_nBestScore, 70);
    EXPECT_EQ(record.m_vStageResult[4], cStageResult());
    EXPECT_EQ(record.m_nOpenStage, 5);

    // The project shrinks after the record was made, so the trip through the file must cut the
    // results from five to two and lower the open stage with them.
    g_SystemData.m_nChallengeWorlds = 2;
    const cSaveRecord read = RoundTrip(record);
    EXPECT_EQ(read.m_vStageResult.size(), 2u);
    EXPECT_EQ(read.m_nOpenStage, 2);
}

TEST_F(SaveRecordTest, StageScoreIsAddedOrRaised)
{
    cSaveRecord record;
    record.m_strStagePath = "data\\vexa\\w02-1.vexa_779";
    record.m_strStageName = "w02.";
    record.m_nEntryVar = 4;
    record.m_nScore = 100;
    // The first call for a stage adds a row that takes over the path and entry variable. Later
    // calls with the same stage find that row again, so the list stays at one entry.
    record.AddStageScore();
    ASSERT_EQ(record.m_vStageScore.size(), 1u);
    EXPECT_EQ(record.m_vStageScore[0].m_strStagePath, record.m_strStagePath);
    EXPECT_EQ(record.m_vStageScore[0].m_nEntryVar, 4);
    EXPECT_EQ(record.m_nBestTotal, 100);

    record.m_nScore = 80; // lower: nothing changes
    record.AddStageScore();
    EXPECT_EQ(record.m_vStageScore[0].m_nBestScore, 100);
    record.m_nScore = 130;
    record.AddStageScore();
    EXPECT_EQ(record.m_vStageScore[0].m_nBestScore, 130);
    // With a single stage the total equals its best score, so it moves from 100 to 130 when the
    // row is raised.
    EXPECT_EQ(record.m_nBestTotal, 130);
    EXPECT_EQ(record.m_vStageScore.size(), 1u);
}

TEST_F(SaveRecordTest, AFileOfShortListsReadsWithTheSizesAGameIndexesUpTo)
{
    // After the record (35 numbers, 3 strings) and the save time: each list with its count, as a
    // file cut short or changed by hand may hold them.
    auto Lists = [](int nSpare, int nCharas, int nFlags, int nVars)
    {
        cBytes b;
        b.I32(nSpare);
        for (int i = 0; i < nSpare; ++i)
            b.I32(1);
        // No character body follows the count, so nCharas must be 0. The two zeros after it are
        // the empty lists before the flags, the second being the stage results.
        b.I32(nCharas).I32(0).I32(0).I32(nFlags);
        for (int i = 0; i < nFlags; ++i)
            b.I32(1);
        b.I32(nVars);
        for (int i = 0; i < nVars; ++i)
            b.I32(7);
        return b.Get();
    };
    // Slot 120 and ranking kind 9 name nothing; the marker's cell before a world lies off the map.
    cBytes record;
    record.I32(779).I32(35);
    for (int i = 0; i < 35; ++i)
    {
        // The keys are places in the order of registration, so inserting or moving a member in the
        // current version means changing them as well.
        static const std::map<int, int> kValues = {{24, 500}, {25, -2}, {27, 120}, {30, 9}};
        const auto it = kValues.find(i);
        record.I32(it != kValues.end() ? it->second : 0);
    }
    record.I32(3).Str("").Str("").Str("").Text(std::string(16, '\0'));
    struct
    {
        const char* pszName;
        std::string strFile;
    } cases[] = {
        // A slot of 48 zero bytes: version 0, no members, no strings, every list empty.
        {"zeroed", std::string(48, '\0')},
        {"empty lists", record.Get() + Lists(0, 0, 0, 0)},
        {"short lists", record.Get() + Lists(3, 0, 12, 40)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        WriteBytes("short.dat", c.strFile);
        // Starts from a played record, so lists left over from before the read are in play as
        // well.
        cSaveRecord read = MakeProgress();
        FILE* fp = OpenRecordFile("short.dat");
        ASSERT_NE(fp, nullptr);
        read.Read(fp);
        // Short lists are not damage. The file is accepted and filled up, unlike the files of the
        // next test, whose contents are dropped altogether.
        EXPECT_FALSE(IsRecordFileDamaged(fp));
        CloseRecordFile(fp);
        EXPECT_GE(read.m_vnSpare.size(), 25u);
        EXPECT_GE(read.m_vSaveChara.size(), 1u);
        EXPECT_GE(read.m_vnStageFlag.size(), 1000u);
        EXPECT_GE(read.m_vnCommonVar.size(), 1001u);
        EXPECT_GE(read.m_nSaveSlot, -1);
        EXPECT_LT(read.m_nSaveSlot, 99);
        EXPECT_GE(read.m_nResultIndex, 0);
        EXPECT_LT(read.m_nResultIndex, 5);
        // The cast turns a negative cell into a huge number, -2 into 4294967294, so one comparison
        // checks both ends of the range.
        EXPECT_LT(static_cast<unsigned>(read.m_nWorldPosX), 40u);
        EXPECT_LT(static_cast<unsigned>(read.m_nWorldPosY), 30u);
    }
    // What the file held is kept; the entries it lacked are new ones.
    WriteBytes("short.dat", record.Get() + Lists(3, 0, 12, 40));
    cSaveRecord read;
    ASSERT_EQ(read.Load("short.dat"), 1);
    // Each pair looks at the last entry from the file and the first one added: three spare values
    // end at index 2, twelve flags at 11 and forty variables at 39.
    EXPECT_EQ(read.m_vnSpare[2], 1);
    EXPECT_EQ(read.m_vnSpare[3], 0);
    EXPECT_EQ(read.m_vnStageFlag[11], 1);
    EXPECT_EQ(read.m_vnStageFlag[12], 0);
    EXPECT_EQ(read.m_vnCommonVar[39], 7);
    EXPECT_EQ(read.m_vnCommonVar[1000], 0);
    EXPECT_EQ(read.m_nSaveSlot, -1);
    EXPECT_EQ(read.m_nResultIndex, 0);
    // A cell off the map is replaced by the marker's current position, not by the map's start.
    EXPECT_EQ(read.m_nWorldPosX, read.m_nWorldX);
    EXPECT_EQ(read.m_nWorldPosY, read.m_nWorldY);
}

TEST_F(SaveRecordTest, DamagedFileReadsAsANewGame)
{
    cSaveRecord record = MakeProgress();
    ASSERT_EQ(record.Save("good.dat"), 1);
    const std::string strGood = ReadBytes("good.dat");

    // A hostile count for the stage results (the tables after them: 1000 stage flags and 1001
    // common variables, each with its count; five results of 16 bytes), cut-off tails and a file of
    // its version word alone.
    const size_t nResults = strGood.size() - (4 + 1001 * 4) - (4 + 1000 * 4) - (4 + 5 * 16);
    // Confirms that the computed offset really is the count of five results. If the layout
    // changes, the test stops here instead of overwriting some other word.
    ASSERT_EQ(WordAt(strGood, nResults), 5);
    std::string strHostile = strGood;
    strHostile.replace(nResults, 4, std::string(cBytes().I32(0x7fffffff)));
    const std::string aFiles[] = {strHostile, strGood.substr(0, strGood.size() - 2),
                                  strGood.substr(0, strGood.size() / 2), strGood.substr(0, 4)};
    for (const std::string& strFile : aFiles)
    {
        WriteBytes("bad.dat", strFile);
        // The played record must be gone after the failed read, save time included. Reset alone
        // would leave the year 2007 behind and the comparison with a new record would fail.
        cSaveRecord read = MakeProgress();
        FILE* fp = OpenRecordFile("bad.dat");
        ASSERT_NE(fp, nullptr);
        read.Read(fp);
        // Asked while the file is still open, because the damage is looked up by its FILE pointer.
        EXPECT_TRUE(IsRecordFileDamaged(fp));
        CloseRecordFile(fp);
        EXPECT_EQ(read, cSaveRecord());
    }
}

} // namespace
