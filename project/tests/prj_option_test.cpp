// The project options, "data\PrjOption.dat" of older versions with their fix-ups, and window
// placements.
#include "project/prj_option.h"

#include "common/tests/support/log_capture.h"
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
    // "PrjOption.dat" as a writer of that version laid it out (no version from 120 on: those files
    // hold the default palette entries).
    static void WriteOldFile(cPrjOption& option, int nVersion)
    {
        ASSERT_LT(nVersion, 120);
        {
            cWriteAsVersion version(nVersion);
            FILE* fp = CreateRecordFile("PrjOption.dat");
            ASSERT_NE(fp, nullptr);
            option.cRecord::Write(fp);
            if (nVersion > 70)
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

TEST_F(cPrjOptionTest, FilesWithDefaultEntriesAreRefusedNotMisread)
{
    // This build has no palette entry classes yet: a current file is refused whole and a save is
    // refused and reported, leaving the old file untouched.
    WriteBytes("PrjOption.dat", std::string("\x0b\x03\x00\x00", 4) + std::string(64, '\x01'));
    cPrjOption option;
    option.m_strGamePath = "kept";
    const cPrjOption before = option;
    EXPECT_EQ(option.LoadFile("PrjOption.dat"), 0);
    EXPECT_EQ(option, before);
    EXPECT_EQ(cLogCapture::CloseRequests(), 0);

    EXPECT_EQ(option.SaveFile("PrjOption.dat"), 0);
    EXPECT_EQ(ReadBytes("PrjOption.dat").size(), 68u);
    const auto lines = cLogCapture::ReportLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "PrjOption.dat の保存に失敗しました！");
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
