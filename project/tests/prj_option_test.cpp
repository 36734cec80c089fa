// The project options, "data\PrjOption.dat" of older versions with their fix-ups, and window
// placements.
#include "project/prj_option.h"

#include "testsupport/log_capture.h"
#include "record_test_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
constexpr int B = cPrjOption::KIND_BLOCK;
constexpr int C = cPrjOption::KIND_CHARA;
constexpr int I = cPrjOption::KIND_ITEM;
constexpr int A_STAGE = cPrjOption::CASE_STAGE;
constexpr int B_COMMON = cPrjOption::CASE_COMMON_PLACE;
constexpr int C_STAGE = cPrjOption::CASE_STAGE_PLACE;

// Flags that trace where each old flag ends up: entry i holds nFirst + i.
cVector<unsigned char> Markers(int nCount, int nFirst)
{
    cVector<unsigned char> bb;
    for (int i = 0; i < nCount; ++i)
        bb.push_back(static_cast<unsigned char>(nFirst + i));
    return bb;
}

class cPrjOptionTest : public cRecordFileTest
{
protected:
    // "PrjOption.dat" as a writer of that version laid it out.
    static void WriteOldFile(cPrjOption& option, int nVersion)
    {
        {
            cWriteAsVersion version(nVersion);
            FILE* fp = CreateRecordFile("PrjOption.dat");
            ASSERT_NE(fp, nullptr);
            option.cRecord::Write(fp);
            if (nVersion >= 120)
            {
                option.m_DefBlock.Write(fp);
                option.m_DefChara.Write(fp);
                option.m_DefItem.Write(fp);
            }
            if (nVersion > 70 && nVersion < 130)
            {
                cWndPos pos;
                for (int i = 0; i < 11; ++i)
                    pos.Write(fp);
            }
            if (nVersion >= 50)
                for (int nCase = 0; nCase < cPrjOption::CASE_COUNT; ++nCase)
                {
                    if (nCase == B_COMMON && nVersion < 70)
                        continue;
                    for (int nKind = 0; nKind < cPrjOption::KIND_COUNT; ++nKind)
                    {
                        const cVector<unsigned char>& bb = option.m_bbDefInheritCheck[nCase][nKind];
                        WriteRecordCount(fp, bb.Count());
                        fwrite(bb.data(), 1, bb.size(), fp);
                    }
                }
            CloseRecordFile(fp);
        }
        option.RegisterMembers(g_nCurrentVersion);
        option.m_DefBlock.RegisterMembers(g_nCurrentVersion);
        option.m_DefChara.RegisterMembers(g_nCurrentVersion);
        option.m_DefItem.RegisterMembers(g_nCurrentVersion);
    }

    // Default entries that differ from the kinds' defaults in the record, the head's extras and the
    // kind's list.
    static void SetEntries(cPrjOption& option)
    {
        option.m_DefBlock.m_strName = "床";
        option.m_DefBlock.m_sFrame = 3;
        option.m_DefBlock.m_cBlockType = 2;
        option.m_DefBlock.m_vCond.resize(1);
        option.m_DefChara.m_strName = "敵";
        option.m_DefChara.m_nHp = 50;
        option.m_DefChara.m_sGraphic = 7;
        option.m_DefChara.m_vFlow.resize(2);
        option.m_DefChara.m_vFlow[0].m_cId = 4;
        option.m_DefChara.m_vFlow[1].m_strMemo = "メモ";
        option.m_DefItem.m_strName = "鍵";
        option.m_DefItem.m_cMarkMode = 1;
        option.m_DefItem.m_sMark = 9;
    }

    // The logs go to the test's own folder, which exists only from here on.
    void SetUp() override
    {
        cRecordFileTest::SetUp();
        m_Logs.emplace();
    }
    void TearDown() override
    {
        m_Logs.reset();
        cRecordFileTest::TearDown();
    }

    std::optional<cLogCapture> m_Logs;
};
} // namespace

TEST_F(cPrjOptionTest, NewOptionsFindTheGameAndInheritOnPlacing)
{
    cPrjOption option;
    EXPECT_EQ(option.m_nAutoGamePath, 1);
    EXPECT_EQ(option.m_strGamePath, "");
    EXPECT_EQ(option.m_nOldVerStage, 0);
    const int nSource[3] = {0, 1, 2};
    for (int nCase = 0; nCase < 3; ++nCase)
        for (int nKind = 0; nKind < 3; ++nKind)
        {
            EXPECT_EQ(option.m_nDefInheritSource[nCase][nKind], nSource[nCase]);
            EXPECT_EQ(option.m_bbDefInheritCheck[nCase][nKind].Count(), cPrjOption::s_nGroupCount[nKind]);
        }
    EXPECT_EQ(option.m_bbDefInheritCheck[A_STAGE][C], cVector<unsigned char>(37, 0));
    for (int nCase : {B_COMMON, C_STAGE})
    {
        cVector<unsigned char> bbBlock(11, 1), bbChara(37, 1), bbItem(13, 1);
        bbBlock[1] = bbItem[1] = 0;
        bbChara[4] = bbChara[5] = bbChara[33] = bbChara[35] = 0;
        EXPECT_EQ(option.m_bbDefInheritCheck[nCase][B], bbBlock);
        EXPECT_EQ(option.m_bbDefInheritCheck[nCase][C], bbChara);
        EXPECT_EQ(option.m_bbDefInheritCheck[nCase][I], bbItem);
    }
    // The default entries are the kinds' defaults showing picture 1, so a new entry is not empty.
    cEdBlock block;
    block.m_sGraphic = 1;
    EXPECT_EQ(option.m_DefBlock.m_sGraphic, 1);
    EXPECT_EQ(option.m_DefBlock.m_cBlockType, block.m_cBlockType);
    EXPECT_EQ(option.m_DefBlock.m_bbInherit, cVector<unsigned char>(11, 0));
    cEdChara chara;
    chara.m_sGraphic = 1;
    EXPECT_EQ(option.m_DefChara, chara);
    EXPECT_FALSE(option.m_DefChara == cEdChara());
    cEdItem item;
    item.m_sGraphic = 1;
    EXPECT_EQ(option.m_DefItem, item);
}

TEST_F(cPrjOptionTest, VersionFiftyHoldsFlagsButNoSources)
{
    cPrjOption written;
    written.m_nAutoGamePath = 0;
    written.m_strGamePath = "..\\Game.exe";
    for (int nKind = 0; nKind < 3; ++nKind)
    {
        written.m_nDefInheritSource[A_STAGE][nKind] = 1;
        written.m_bbDefInheritCheck[A_STAGE][nKind] =
            cVector<unsigned char>(cPrjOption::s_nGroupCount[nKind], 1);
        written.m_bbDefInheritCheck[C_STAGE][nKind] =
            cVector<unsigned char>(cPrjOption::s_nGroupCount[nKind], 0);
    }
    WriteOldFile(written, 50);

    cPrjOption read;
    ASSERT_EQ(read.LoadFile("PrjOption.dat"), 1);
    EXPECT_EQ(read.m_nAutoGamePath, 0);
    EXPECT_EQ(read.m_strGamePath, "..\\Game.exe");
    EXPECT_EQ(read.m_nDefInheritSource[A_STAGE][C], 0); // not in the file: the default
    // The block vectors gained group 5 (version 87 and before): 0 for a stage entry, 1 for the others.
    EXPECT_EQ(read.m_bbDefInheritCheck[A_STAGE][B][4], 1);
    EXPECT_EQ(read.m_bbDefInheritCheck[A_STAGE][B][5], 0);
    EXPECT_EQ(read.m_bbDefInheritCheck[C_STAGE][B][5], 1);
    EXPECT_EQ(read.m_bbDefInheritCheck[C_STAGE][B][4], 0);
    // The vector B was not in the file; it keeps the defaults, reshaped like the others.
    EXPECT_EQ(read.m_bbDefInheritCheck[B_COMMON][B].Count(), 11);
    EXPECT_EQ(read.m_bbDefInheritCheck[B_COMMON][B][5], 1);
}

TEST_F(cPrjOptionTest, OlderFilesGainTheirFlagGroupsInOrder)
{
    // Each version gets the inserts of every fix-up above it; a character vector of markers shows
    // where each old flag went (the last ones fall off the end).
    struct cCharaCase
    {
        int nVersion;
        int nStored;              // flags in the file
        std::vector<int> inserts; // positions of the groups added since, in fix-up order
    };
    const cCharaCase charaCases[] = {
        {80, 30, {14, 3, 27, 24, 21}}, // short vectors of version 80 and before are padded first
        {87, 37, {14, 3, 27, 24, 21}}, {104, 37, {3, 27, 24, 21}},
        {105, 37, {27, 24, 21}},       {119, 37, {27, 24, 21}},
    };
    for (const cCharaCase& c : charaCases)
    {
        SCOPED_TRACE(c.nVersion);
        cPrjOption written;
        for (int nCase = 0; nCase < 3; ++nCase)
            written.m_bbDefInheritCheck[nCase][C] = Markers(c.nStored, 100);
        WriteOldFile(written, c.nVersion);

        cPrjOption read;
        ASSERT_EQ(read.LoadFile("PrjOption.dat"), 1);
        for (int nCase = 0; nCase < 3; ++nCase)
        {
            cVector<unsigned char> expected = Markers(c.nStored, 100);
            expected.resize(37, 0);
            for (int nPos : c.inserts)
            {
                expected.insert(expected.begin() + nPos, nCase == A_STAGE ? 0 : 1);
                expected.pop_back();
            }
            EXPECT_EQ(read.m_bbDefInheritCheck[nCase][C], expected) << nCase;
        }
    }
}

TEST_F(cPrjOptionTest, OldWindowPositionsAreReadAndDropped)
{
    cPrjOption written;
    written.m_strGamePath = "game.exe";
    written.m_bbDefInheritCheck[C_STAGE][I] = Markers(13, 40);
    written.m_nOldVerStage = 2;
    WriteOldFile(written, 100);

    cPrjOption read;
    read.m_nOldVerStage = 2;
    ASSERT_EQ(read.LoadFile("PrjOption.dat"), 1);
    EXPECT_EQ(read.m_strGamePath, "game.exe");
    EXPECT_EQ(read.m_bbDefInheritCheck[C_STAGE][I], Markers(13, 40));
    EXPECT_EQ(read.m_nOldVerStage, 0); // below 142: the recommended handling
}

TEST_F(cPrjOptionTest, CurrentFileHoldsTheDefaultEntriesBetweenRecordAndFlags)
{
    cPrjOption written;
    written.m_strGamePath = "g.exe";
    written.m_nOldVerStage = 1;
    SetEntries(written);
    written.m_bbDefInheritCheck[B_COMMON][C] = Markers(37, 10);
    ASSERT_EQ(written.SaveFile("PrjOption.dat"), 1);
    const std::string strFile = ReadBytes("PrjOption.dat");

    // Version word, then the record: 11 numbers (no discarded ones from 130 on) and the path.
    ASSERT_GE(strFile.size(), 66u);
    EXPECT_EQ(WordAt(strFile, 0), 779);
    EXPECT_EQ(WordAt(strFile, 4), 11);
    EXPECT_EQ(WordAt(strFile, 8 + 9 * 4), 1);  // auto-detect
    EXPECT_EQ(WordAt(strFile, 8 + 10 * 4), 1); // old-version handling
    EXPECT_EQ(WordAt(strFile, 52), 1);         // string count
    EXPECT_EQ(WordAt(strFile, 56), 6);
    EXPECT_EQ(strFile.substr(60, 6), std::string("g.exe\0", 6));
    // The three entries as their classes write them, then all nine flag vectors.
    std::string strExpected = strFile.substr(0, 66);
    strExpected += RecordBytes(written.m_DefBlock);
    strExpected += RecordBytes(written.m_DefChara);
    strExpected += RecordBytes(written.m_DefItem);
    for (const auto& bbCase : written.m_bbDefInheritCheck)
        for (const cVector<unsigned char>& bb : bbCase)
        {
            const int32_t nCount = bb.Count();
            strExpected.append(reinterpret_cast<const char*>(&nCount), 4);
            strExpected.append(reinterpret_cast<const char*>(bb.data()), bb.size());
        }
    EXPECT_EQ(strFile, strExpected);

    cPrjOption read;
    ASSERT_EQ(read.LoadFile("PrjOption.dat"), 1);
    EXPECT_EQ(read, written);
    EXPECT_EQ(read.m_DefBlock.m_strName, "床");
    EXPECT_EQ(read.m_DefBlock.m_cBlockType, 2);
    EXPECT_EQ(read.m_DefBlock.m_vCond.size(), 1u);
    ASSERT_EQ(read.m_DefChara.m_vFlow.size(), 2u);
    EXPECT_EQ(read.m_DefChara.m_vFlow[1].m_strMemo, "メモ");
    EXPECT_EQ(read.m_DefItem.m_sMark, 9);
    // A changed entry makes the options differ: the comparison looks at every kind.
    read.m_DefBlock.m_sFrame = 4;
    EXPECT_NE(read, written);
}

TEST_F(cPrjOptionTest, DefaultEntriesNeverInheritAfterReading)
{
    cPrjOption written;
    written.m_DefBlock.m_bbInherit.assign(11, 1);
    written.m_DefChara.m_bbInherit.assign(37, 1);
    written.m_DefItem.m_bbInherit.assign(13, 1);
    ASSERT_EQ(written.SaveFile("PrjOption.dat"), 1);

    cPrjOption read;
    ASSERT_EQ(read.LoadFile("PrjOption.dat"), 1);
    EXPECT_EQ(read.m_DefBlock.m_bbInherit, cVector<unsigned char>(11, 0));
    EXPECT_EQ(read.m_DefChara.m_bbInherit, cVector<unsigned char>(37, 0));
    EXPECT_EQ(read.m_DefItem.m_bbInherit, cVector<unsigned char>(13, 0));
}

TEST_F(cPrjOptionTest, EntriesComeFromVersion120AndTheWindowPositionsBefore130)
{
    // The inherit flags after the entries and window positions show that each version's extras were
    // read to their end; below 120 the entries are the defaults.
    for (int nVersion : {100, 119, 120, 129, 130, 200})
    {
        SCOPED_TRACE(nVersion);
        cPrjOption written;
        written.m_strGamePath = "game.exe";
        SetEntries(written);
        written.m_bbDefInheritCheck[C_STAGE][I] = Markers(13, 40);
        WriteOldFile(written, nVersion);

        cPrjOption read;
        ASSERT_EQ(read.LoadFile("PrjOption.dat"), 1);
        EXPECT_EQ(read.m_strGamePath, "game.exe");
        EXPECT_EQ(read.m_bbDefInheritCheck[C_STAGE][I], Markers(13, 40));
        const cPrjOption defaults;
        if (nVersion < 120)
        {
            EXPECT_EQ(read.m_DefBlock.m_strName, "");
            EXPECT_EQ(read.m_DefChara, defaults.m_DefChara);
            EXPECT_EQ(read.m_DefItem, defaults.m_DefItem);
        }
        else
        {
            EXPECT_EQ(read.m_DefBlock.m_strName, "床");
            EXPECT_EQ(read.m_DefChara.m_strName, "敵");
            EXPECT_EQ(read.m_DefChara.m_nHp, 50);
            EXPECT_EQ(read.m_DefItem.m_strName, "鍵");
        }
        // Written again, an old file becomes a current one with its entries.
        ASSERT_EQ(read.SaveFile("again.dat"), 1);
        cPrjOption again;
        ASSERT_EQ(again.LoadFile("again.dat"), 1);
        EXPECT_EQ(again, read);
    }
}

TEST_F(cPrjOptionTest, DamagedFileLeavesTheOptionsAsTheyWere)
{
    cPrjOption written;
    SetEntries(written);
    ASSERT_EQ(written.SaveFile("PrjOption.dat"), 1);
    const std::string strFile = ReadBytes("PrjOption.dat");
    // Cut inside each entry and inside the last flag vector.
    const size_t nBlockAt = 4 + 56;
    const size_t nCharaAt = nBlockAt + RecordBytes(written.m_DefBlock).size();
    const size_t nItemAt = nCharaAt + RecordBytes(written.m_DefChara).size();
    for (size_t nCut : {nBlockAt + 10, nCharaAt + 30, nItemAt - 1, nItemAt + 12, strFile.size() - 1})
    {
        SCOPED_TRACE(nCut);
        ASSERT_LT(nCut, strFile.size());
        WriteBytes("PrjOption.dat", strFile.substr(0, nCut));
        cPrjOption option;
        option.m_strGamePath = "kept";
        option.m_DefChara.m_strName = "kept";
        const cPrjOption before = option;
        EXPECT_EQ(option.LoadFile("PrjOption.dat"), 0);
        EXPECT_EQ(option, before);
        EXPECT_EQ(cLogCapture::CloseRequests(), 0);
    }
}

TEST_F(cPrjOptionTest, SaveReplacesTheFileOrReportsItsFailure)
{
    WriteBytes("PrjOption.dat", std::string(68, '\x01'));
    cPrjOption option;
    option.m_strGamePath = "new";
    EXPECT_EQ(option.SaveFile("PrjOption.dat"), 1);
    cPrjOption read;
    ASSERT_EQ(read.LoadFile("PrjOption.dat"), 1);
    EXPECT_EQ(read.m_strGamePath, "new");

    EXPECT_EQ(option.SaveFile("missing\\PrjOption.dat"), 0);
    const auto lines = cLogCapture::ReportLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "missing\\PrjOption.dat の保存に失敗しました！");
}

TEST_F(cPrjOptionTest, WindowPlacementsOfEachVersionStayOnTheScreen)
{
    struct cCase
    {
        int nVersion;
        int nSaved, nShown; // as read into a default placement
    };
    for (cCase c : {cCase{71, 0, 1}, cCase{72, 1, 1}, cCase{121, 1, 1}, cCase{122, 1, 0}})
    {
        SCOPED_TRACE(c.nVersion);
        cWndPos pos;
        pos.m_nSaved = 1;
        pos.m_nX = 40;
        pos.m_nY = 30;
        pos.m_nWidth = 300;
        pos.m_nShown = 0;
        SaveAs(pos, "pos.dat", c.nVersion);
        cWndPos read;
        ASSERT_EQ(read.Load("pos.dat"), 1);
        EXPECT_EQ(read.m_nSaved, c.nSaved);
        EXPECT_EQ(read.m_nShown, c.nShown);
        EXPECT_EQ(read.m_nX, 40);
        EXPECT_EQ(read.m_nWidth, 300);
    }

    cWndPos pos;
    pos.m_nX = -200;
    pos.m_nY = 5000;
    SaveAs(pos, "pos.dat", 779);
    cWndPos read;
    ASSERT_EQ(read.Load("pos.dat"), 1);
    EXPECT_EQ(read.m_nX, 0);
    EXPECT_EQ(read.m_nY, 5000); // no screen size known yet
    SetWndPosScreenLimits(1024, 740);
    ASSERT_EQ(read.Load("pos.dat"), 1);
    EXPECT_EQ(read.m_nX, 0);
    EXPECT_EQ(read.m_nY, 740);
    SetWndPosScreenLimits(-1, -1);
}
