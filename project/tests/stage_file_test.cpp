#include "project/stage_file.h"

#include "common/list_block_allocator.h"

#include "cmd_test_files.h"
#include "stage_test_context.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{

class StageFileTest : public cStageTest
{
protected:
    // A stage with something in every part of the file.
    void Fill(cStage& stage)
    {
        stage.m_strName = "ステージ";
        stage.m_nTimeLimit = 123;
        stage.m_vnRanking[2] = 0;
        stage.m_SubRec[cStage::SUBREC_ENEMY].SetAll(1, 4);
        stage.m_vBlockPalette.resize(3);
        stage.m_vBlockPalette[2] = Occupied<cEdBlock>(11, "パレット");
        stage.m_vCharaPalette.resize(2);
        stage.m_vItemPalette.resize(2);
        stage.m_vBlock[stage.CellIndex(1, 2)] = Occupied<cEdBlock>(3);
        stage.m_vBlock[stage.CellIndex(19, 14)] = Occupied<cEdBlock>(4);
        cEdChara hero = Occupied<cEdChara>(5, "主人公");
        hero.m_cControl = 0;
        hero.m_vFlow.resize(1);
        hero.m_vFlow[0].m_cTrigger = FLOWTRIGGER_DAMAGED;
        stage.m_vChara[stage.CellIndex(2, 3)] = hero;
        stage.m_vItem[stage.CellIndex(2, 3)] = Occupied<cEdItem>(6);
        stage.m_vScrollLayer.resize(2);
        stage.m_vScrollLayer[1].m_strPicture = "picture\\背景.bmp";
        stage.m_vScrollLayer[1].m_dExtra[1] = 2.5;
        stage.m_vVarName[999].m_strName = "最後";
    }

    // The stage written as an older writer did, read back into the test's stage.
    void WriteAsAndRead(cStage& stage, int nVersion)
    {
        {
            cWriteAsVersion version(nVersion);
            ASSERT_EQ(stage.Save("old.vexa"), 1);
        }
        stage.RegisterMembers(g_nCurrentVersion);
        ASSERT_EQ(Stage().Load("old.vexa"), 1);
    }

    static int IntAt(const std::string& strBytes, size_t nOffset)
    {
        int n = 0;
        std::memcpy(&n, strBytes.data() + nOffset, 4);
        return n;
    }

    // Two blocks of the test's stage holding stage items 1 and 3, at (1, 1) and (2, 1).
    void PlaceBlocksHoldingItems()
    {
        const int anItemIndex[] = {1, 3};
        for (int i = 0; i < 2; ++i)
        {
            cEdBlock block = Occupied<cEdBlock>(3);
            block.m_cItemSrc = INHERIT_STAGE;
            block.m_sItemIndex = static_cast<short>(anItemIndex[i]);
            Stage().m_vBlock[Stage().CellIndex(1 + i, 1)] = block;
        }
    }

    // Those blocks read with an item palette of two entries: the first keeps its item, the second,
    // beyond the palette, holds none.
    static void ExpectItemsHeldWithinTwoEntries(cStage& read)
    {
        EXPECT_EQ(read.m_vBlock[read.CellIndex(1, 1)].m_cItemSrc, INHERIT_STAGE);
        EXPECT_EQ(read.m_vBlock[read.CellIndex(1, 1)].m_sItemIndex, 1);
        EXPECT_EQ(read.m_vBlock[read.CellIndex(2, 1)].m_cItemSrc, 0);
        EXPECT_EQ(read.m_vBlock[read.CellIndex(2, 1)].m_sItemIndex, 0);
    }

    // The bytes a palette list takes in a stage file.
    template <class T> static std::string PaletteBytes(cVector<T>& list)
    {
        FILE* fp = CreateRecordFile("list.dat");
        WriteRecordVector(list, fp);
        CloseRecordFile(fp);
        return ReadBytes("list.dat").substr(4);
    }
};

TEST_F(StageFileTest, NameCarriesTheWritingVersion)
{
    EXPECT_EQ(StageFileExtension(), "vexa_779");
}

TEST_F(StageFileTest, StageRoundTripsByteForByteAndEndsWithTheMark)
{
    Fill(Stage());
    ASSERT_EQ(Stage().Save("a.vexa_779"), 1);
    const std::string strBytes = ReadBytes("a.vexa_779");
    ASSERT_GE(strBytes.size(), 8u);
    EXPECT_EQ(strBytes.substr(strBytes.size() - 4), std::string("\x15\xCD\x5B\x07", 4));
    EXPECT_EQ(IntAt(strBytes, 0), 779);
    EXPECT_EQ(IntAt(strBytes, 4), 98);

    cStage read;
    {
        cEntryContextScope scope(m_Context.WithStage(&read));
        ASSERT_EQ(read.Load("a.vexa_779"), 1);
        ASSERT_EQ(read.Save("b.vexa_779"), 1);
    }
    EXPECT_EQ(ReadBytes("b.vexa_779"), strBytes);
    EXPECT_EQ(read.m_strName, "ステージ");
    EXPECT_EQ(read.m_vBlockPalette[2].m_strName, "パレット");
    EXPECT_EQ(read.m_vChara[read.CellIndex(2, 3)], Stage().m_vChara[Stage().CellIndex(2, 3)]);
    EXPECT_EQ(read.m_vChara[read.CellIndex(2, 3)].m_sX, 2);
    EXPECT_EQ(read.m_vChara[read.CellIndex(2, 3)].m_sY, 3);
    EXPECT_EQ(read.m_vBlock[read.CellIndex(19, 14)].m_sGraphic, 4);
    EXPECT_DOUBLE_EQ(read.m_vScrollLayer[1].m_dExtra[1], 2.5);
    EXPECT_EQ(read.m_vVarName[999].m_strName, "最後");
    EXPECT_EQ(read.m_SubRec[cStage::SUBREC_ENEMY].m_nMargin[2], 4);
}

// A stage made to be read builds no cells or names ahead, and every file (whole, cut short, of an
// old writer, refused) leaves it as it leaves a new stage: the same bytes when saved again, the same
// result of the threaded load.
TEST_F(StageFileTest, AStageMadeForReadingReadsAsANewStageDoes)
{
    {
        const cStage bare{cStage::cForRead{}};
        EXPECT_TRUE(bare.m_vBlock.empty());
        EXPECT_TRUE(bare.m_vChara.empty());
        EXPECT_TRUE(bare.m_vItem.empty());
        EXPECT_TRUE(bare.m_vVarName.empty());
        EXPECT_EQ(bare.m_vBlockPalette.size(), 1u);
    }
    Fill(Stage());
    ASSERT_EQ(Stage().Save("whole.vexa_779"), 1);
    const std::string strWhole = ReadBytes("whole.vexa_779");
    {
        cWriteAsVersion version(172);
        ASSERT_EQ(Stage().Save("old.vexa_172"), 1);
    }
    Stage().RegisterMembers(g_nCurrentVersion);
    WriteBytes("cut.vexa_779", strWhole.substr(0, 113));
    WriteBytes("half.vexa_779", strWhole.substr(0, strWhole.size() / 2));
    for (const char* pszFile : {"whole.vexa_779", "old.vexa_172", "cut.vexa_779", "half.vexa_779"})
    {
        SCOPED_TRACE(pszFile);
        cStage made;
        cStage bare{cStage::cForRead{}};
        std::string strMade, strBare;
        int nMade = 0, nBare = 0;
        {
            cEntryContextScope scope(m_Context.WithStage(&made));
            made.Load(pszFile);
            ASSERT_EQ(made.Save("made.vexa_779"), 1);
            strMade = ReadBytes("made.vexa_779");
            nMade = cStage().LoadThreaded(pszFile, 0, nullptr);
        }
        {
            cEntryContextScope scope(m_Context.WithStage(&bare));
            bare.Load(pszFile);
            ASSERT_EQ(bare.Save("bare.vexa_779"), 1);
            strBare = ReadBytes("bare.vexa_779");
            nBare = cStage(cStage::cForRead{}).LoadThreaded(pszFile, 0, nullptr);
        }
        EXPECT_EQ(strBare, strMade);
        EXPECT_EQ(nBare, nMade);
    }
}

TEST_F(StageFileTest, PlacedCharacterHoldsTheOrdinalOfItsItem)
{
    cStage& stage = Stage();
    stage.m_vItem[stage.CellIndex(0, 0)] = Occupied<cEdItem>(1);
    stage.m_vItem[stage.CellIndex(5, 0)] = Occupied<cEdItem>(1);
    stage.m_vItem[stage.CellIndex(3, 1)] = Occupied<cEdItem>(1);
    stage.m_vChara[stage.CellIndex(3, 1)] = Occupied<cEdChara>(2);
    cEdChara hero = Occupied<cEdChara>(2);
    hero.m_cControl = 0;
    stage.m_vChara[stage.CellIndex(5, 0)] = hero;
    stage.m_vChara[stage.CellIndex(7, 7)] = Occupied<cEdChara>(2); // no item under it
    ASSERT_EQ(stage.Save("s.vexa_779"), 1);
    EXPECT_EQ(stage.m_vChara[stage.CellIndex(3, 1)].m_nHeldItem, 2);
    EXPECT_EQ(stage.m_vChara[stage.CellIndex(5, 0)].m_nHeldItem, -1);
    EXPECT_EQ(stage.m_vChara[stage.CellIndex(7, 7)].m_nHeldItem, -1);

    cStage read;
    cEntryContextScope scope(m_Context.WithStage(&read));
    ASSERT_EQ(read.Load("s.vexa_779"), 1);
    EXPECT_EQ(read.m_vChara[read.CellIndex(3, 1)].m_nHeldItem, 2);
}

TEST_F(StageFileTest, StageWithoutPlacedItemsWritesACountOfZero)
{
    ASSERT_EQ(Stage().Save("empty.vexa_779"), 1);
    const std::string strBytes = ReadBytes("empty.vexa_779");
    // The end: the item count, one background layer, 1000 names of 12 bytes each, the end mark. The
    // layer: member count, four integers, two doubles, two integers, the two further doubles, the
    // string count and the empty picture.
    const size_t nLayer = 4 + 4 * 4 + 2 * 8 + 2 * 4 + 2 * 8 + 4 + 4;
    const size_t nNames = strBytes.size() - 4 - 1000 * 12 - 4;
    EXPECT_EQ(IntAt(strBytes, nNames), 1000);
    EXPECT_EQ(IntAt(strBytes, nNames - nLayer - 4), 1); // background layers
    EXPECT_EQ(IntAt(strBytes, nNames - nLayer - 8), 0); // placed items
}

TEST_F(StageFileTest, ReadPlacedEntryHoldsWhatInheritanceAndValidationLeave)
{
    // The palette entry has no flows; the placed character inherits them.
    Stage().m_vCharaPalette.resize(2);
    Stage().m_vCharaPalette[1] = Occupied<cEdChara>(3, "元");
    cEdChara placed = Occupied<cEdChara>(3);
    placed.m_cInheritSrc = INHERIT_STAGE;
    placed.m_sInheritIndex = 1;
    placed.m_bbInherit[0] = 1;
    placed.m_bbInherit[36] = 1;
    Stage().m_vChara[Stage().CellIndex(4, 4)] = placed;
    ASSERT_EQ(Stage().Save("i.vexa_779"), 1);

    cStage read;
    cEntryContextScope scope(m_Context.WithStage(&read));
    ASSERT_EQ(read.Load("i.vexa_779"), 1);
    const cEdChara& chara = read.m_vChara[read.CellIndex(4, 4)];
    EXPECT_EQ(chara.m_strName, "元");
    EXPECT_TRUE(chara.m_vFlow.empty());
}

TEST_F(StageFileTest, OldFilesReadWithTheirFixUps)
{
    cStage old;
    cEntryContextScope scope(m_Context.WithStage(&old));
    old.m_vnRanking.assign(3, 1);
    old.m_vVarName.resize(100);
    old.m_vVarName[99].m_strName = "九十九";
    old.m_nHeroCharaBox[0] = 20;
    old.m_nHeroCharaBox[1] = 28;
    old.m_nHeroCharaBoxPos[0] = 1;
    old.m_vBlock[old.CellIndex(2, 2)] = Occupied<cEdBlock>(7);

    Stage().m_nCaptionReady = 1;
    Stage().m_nKeepBgm = 1;
    Stage().m_nHeroBoxColor[cStage::BOX_BLOCK] = 2;
    WriteAsAndRead(old, 150);
    EXPECT_EQ(Stage().m_nHeroFlyCharaBox[0], 20);
    EXPECT_EQ(Stage().m_nHeroFlyCharaBox[1], 28);
    EXPECT_EQ(Stage().m_nHeroCharaBoxPos[0], 0);
    EXPECT_EQ(Stage().m_nBgmLoop, 1);
    EXPECT_EQ(Stage().m_vnRanking, cVector<int>({1, 1, 1, 0, 0}));
    EXPECT_EQ(Stage().m_nKeepBgm, 0);
    EXPECT_EQ(Stage().m_nCaptionReady, 0);
    EXPECT_EQ(Stage().m_nHeroBoxColor[cStage::BOX_BLOCK], 5);
    EXPECT_EQ(Stage().m_nEnemyBlockBox[3], 30);
    EXPECT_EQ(Stage().m_vVarName.size(), 1000u);
    EXPECT_EQ(Stage().m_vVarName[99].m_strName, "九十九");
    EXPECT_EQ(Stage().m_vBlock[Stage().CellIndex(2, 2)].m_sGraphic, 7);

    old.m_vnRanking.assign(5, 1);
    WriteAsAndRead(old, 180);
    EXPECT_EQ(Stage().m_vnRanking, cVector<int>({1, 1, 1, 0, 0}));
    WriteAsAndRead(old, 753);
    EXPECT_EQ(Stage().m_vVarName.size(), 1000u);
    EXPECT_EQ(Stage().m_vnRanking, cVector<int>(5, 1));

    // A list shorter than the five ranking items reads with the missing ones shown.
    old.m_vnRanking.assign(2, 0);
    WriteAsAndRead(old, 753);
    EXPECT_EQ(Stage().m_vnRanking, cVector<int>({0, 0, 1, 1, 1}));
}

TEST_F(StageFileTest, EndMarkFromVersion173AndRepairFrom174)
{
    struct
    {
        int nVersion;
        bool bMark;
        bool bRepaired;
    } const cases[] = {{172, false, false}, {173, true, false}, {174, true, true}, {779, true, true}};
    std::filesystem::create_directories("data/work");
    for (const auto& c : cases)
    {
        cStage stage;
        stage.m_nTimeLimit = c.nVersion;
        {
            cEntryContextScope scope(m_Context.WithStage(&stage));
            cWriteAsVersion version(c.nVersion);
            ASSERT_EQ(stage.Save("s.vexa"), 1);
        }
        const std::string strWhole = ReadBytes("s.vexa");
        EXPECT_EQ(strWhole.substr(strWhole.size() - 4) == std::string("\x15\xCD\x5B\x07", 4), c.bMark);
        // The whole file reads back, the mark included.
        Stage().m_nTimeLimit = 0;
        ASSERT_EQ(Stage().Load("s.vexa"), 1);
        EXPECT_EQ(Stage().m_nTimeLimit, c.nVersion);

        s_vNotices.clear();
        WriteBytes("data/work/s.vexa", strWhole);
        WriteBytes("s.vexa", strWhole.substr(0, strWhole.size() - 1));
        EXPECT_EQ(RepairStageFile("s.vexa"), 1);
        EXPECT_EQ(ReadBytes("s.vexa") == strWhole, c.bRepaired) << c.nVersion;
        EXPECT_EQ(Exists("data/work/s.vexa"), !c.bRepaired);
        ASSERT_EQ(s_vNotices.size(), c.bRepaired ? 1u : 0u);
        if (c.bRepaired)
        {
            EXPECT_EQ(s_vNotices[0].m_strCaption, "ファイルの復旧");
            EXPECT_EQ(s_vNotices[0].m_strText,
                      "破損ファイル s.vexa を復旧しました！\n※ただし、前回の更新内容が保存"
                      "されていない可能性があります…");
        }
    }
}

TEST_F(StageFileTest, TheEndMarkIsTheFilesLastFourBytesWhateverItsLength)
{
    // Files that the stream's first read holds whole and files longer than that; an unmarked file
    // has the mark one byte before its end.
    const std::string strVersion("\x0B\x03\0\0", 4); // 779
    const std::string strMark("\x15\xCD\x5B\x07", 4);
    for (const size_t nBytes : {7, 8, 9, 4096, 65535, 65536, 65537, 200000})
        for (const bool bMarked : {true, false})
        {
            SCOPED_TRACE(std::to_string(nBytes) + (bMarked ? " marked" : " unmarked"));
            std::string strFile = strVersion;
            if (nBytes < 9)
                strFile += std::string(nBytes - strVersion.size(), 'f');
            else if (bMarked)
                strFile += std::string(nBytes - 8, 'f') + strMark;
            else
                strFile += std::string(nBytes - 9, 'f') + strMark + "x";
            if (nBytes == 8 && bMarked)
                strFile = strVersion + strMark;
            ASSERT_EQ(strFile.size(), nBytes);
            WriteBytes("m.vexa_779", strFile);
            EXPECT_EQ(HasStageEndMark("m.vexa_779"), bMarked && nBytes >= 8 ? 1 : 0);
        }
}

TEST_F(StageFileTest, AMissingOrDamagedFileIsRestoredOnlyFromAWholeBackup)
{
    std::filesystem::create_directories("data/work");
    Fill(Stage());
    ASSERT_EQ(Stage().Save("r.vexa_779"), 1);
    const std::string strWhole = ReadBytes("r.vexa_779");
    const std::string strCut = strWhole.substr(0, strWhole.size() - 3);
    enum
    {
        MISSING,
        CUT,
        WHOLE
    };
    struct
    {
        int nFile, nBackup; // the backup MISSING: there is none
        bool bRestored;
    } const cases[] = {{MISSING, WHOLE, true}, {CUT, WHOLE, true},        {MISSING, CUT, false},
                       {CUT, CUT, false},      {MISSING, MISSING, false}, {WHOLE, WHOLE, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nFile) + " " + std::to_string(c.nBackup));
        std::filesystem::remove("r.vexa_779");
        std::filesystem::remove("data/work/r.vexa_779");
        if (c.nFile != MISSING)
            WriteBytes("r.vexa_779", c.nFile == CUT ? strCut : strWhole);
        if (c.nBackup != MISSING)
            WriteBytes("data/work/r.vexa_779", c.nBackup == CUT ? strCut : strWhole);
        s_vNotices.clear();
        EXPECT_EQ(RepairStageFile("r.vexa_779"), 1);
        if (c.bRestored)
        {
            EXPECT_EQ(ReadBytes("r.vexa_779"), strWhole);
            EXPECT_FALSE(Exists("data/work/r.vexa_779"));
            ASSERT_EQ(s_vNotices.size(), 1u);
            EXPECT_EQ(s_vNotices[0].m_strCaption, "ファイルの復旧");
            continue;
        }
        EXPECT_TRUE(s_vNotices.empty());
        EXPECT_EQ(Exists("r.vexa_779"), c.nFile != MISSING);
        EXPECT_EQ(Exists("data/work/r.vexa_779"), c.nBackup != MISSING) << "a backup is never lost";
        if (c.nFile == CUT)
        {
            EXPECT_EQ(ReadBytes("r.vexa_779"), strCut);
        }
    }

    // The editor's open of a stage that only its backup holds opens it.
    std::filesystem::remove("r.vexa_779");
    WriteBytes("data/work/r.vexa_779", strWhole);
    s_vNotices.clear();
    cStage stage;
    {
        cEntryContextScope scope(m_Context.WithStage(&stage));
        EXPECT_EQ(stage.LoadThreaded("r.vexa_779", 0, nullptr), 1);
    }
    EXPECT_EQ(stage.m_strName, "ステージ");
    ASSERT_EQ(s_vNotices.size(), 1u);
    EXPECT_EQ(s_vNotices[0].m_strText,
              "破損ファイル r.vexa_779 を復旧しました！\n※ただし、前回の更新内容が保存"
              "されていない可能性があります…");
}

TEST_F(StageFileTest, TheNewestNumberCountsOneThatOnlyItsWholeBackupHolds)
{
    std::filesystem::create_directories("data/vexa");
    std::filesystem::create_directories("data/work");
    Fill(Stage());
    ASSERT_EQ(Stage().Save("data\\vexa\\n.vexa_779"), 1);
    const std::string strWhole = ReadBytes("data/vexa/n.vexa_779");
    std::filesystem::remove("data/vexa/n.vexa_779");
    struct
    {
        const char* pszName;
        std::vector<std::pair<const char*, std::string>> files; // path, bytes
        const char* pszFound;                                   // "" for none
    } const cases[] = {
        {"nothing", {}, ""},
        {"the file alone", {{"data/vexa/n.vexa_770", strWhole}}, "data\\vexa\\n.vexa_770"},
        {"the backup alone", {{"data/work/n.vexa_779", strWhole}}, "data\\vexa\\n.vexa_779"},
        {"a newer backup than the file",
         {{"data/vexa/n.vexa_770", strWhole}, {"data/work/n.vexa_779", strWhole}},
         "data\\vexa\\n.vexa_779"},
        {"an older backup than the file",
         {{"data/vexa/n.vexa_779", strWhole}, {"data/work/n.vexa_770", strWhole}},
         "data\\vexa\\n.vexa_779"},
        {"a cut backup",
         {{"data/vexa/n.vexa_770", strWhole}, {"data/work/n.vexa_779", strWhole.substr(0, 50)}},
         "data\\vexa\\n.vexa_770"},
        {"another stage's backup",
         {{"data/work/nn.vexa_779", strWhole}, {"data/work/n.vexa_779.mgcopy", strWhole}},
         ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        for (const char* pszFolder : {"data/vexa", "data/work"})
            for (const auto& entry : std::filesystem::directory_iterator(pszFolder))
                std::filesystem::remove(entry.path());
        for (const auto& [pszPath, strBytes] : c.files)
            WriteBytes(pszPath, strBytes);
        std::string strFound = "unchanged";
        EXPECT_EQ(FindLatestStageFile(strFound, "data\\vexa\\n.vexa"), c.pszFound[0] != '\0' ? 1 : 0);
        EXPECT_EQ(strFound, c.pszFound[0] != '\0' ? c.pszFound : "unchanged");
    }

    // The editor's threaded load with the newest-number search puts the backup back and reads it.
    for (const auto& entry : std::filesystem::directory_iterator("data/vexa"))
        std::filesystem::remove(entry.path());
    WriteBytes("data/work/n.vexa_779", strWhole);
    s_vNotices.clear();
    cStage stage;
    {
        cEntryContextScope scope(m_Context.WithStage(&stage));
        EXPECT_EQ(stage.LoadThreaded("data\\vexa\\n.vexa", 1, nullptr), 1);
    }
    EXPECT_EQ(stage.m_strName, "ステージ");
    EXPECT_EQ(ReadBytes("data/vexa/n.vexa_779"), strWhole);
    EXPECT_FALSE(Exists("data/work/n.vexa_779"));
    ASSERT_EQ(s_vNotices.size(), 1u);
    EXPECT_EQ(s_vNotices[0].m_strCaption, "ファイルの復旧");
}

TEST_F(StageFileTest, DamagedFileWithoutBackupIsKeptAndRefused)
{
    Fill(Stage());
    ASSERT_EQ(Stage().Save("d.vexa_779"), 1);
    const std::string strWhole = ReadBytes("d.vexa_779");
    WriteBytes("d.vexa_779", strWhole.substr(0, strWhole.size() - 10));
    EXPECT_EQ(RepairStageFile("d.vexa_779"), 1);
    EXPECT_TRUE(Exists("d.vexa_779"));
    EXPECT_TRUE(s_vNotices.empty());

    cStage stage;
    stage.m_nTimeLimit = 5;
    EXPECT_EQ(stage.LoadThreaded("d.vexa_779", 0, nullptr), 0);
    EXPECT_EQ(stage.m_nTimeLimit, 5);
    ASSERT_EQ(s_vNotices.size(), 1u);
    EXPECT_EQ(s_vNotices[0].m_nKind, NOTICE_ERROR);
    EXPECT_EQ(s_vNotices[0].m_strText, "ステージファイル d.vexa_779 の読み込みに失敗しました！");
}

TEST_F(StageFileTest, HostileBytesNeverCrashTheReader)
{
    Fill(Stage());
    ASSERT_EQ(Stage().Save("h.vexa_779"), 1);
    const std::string strWhole = ReadBytes("h.vexa_779");
    // Every cut, and a byte of every word changed to a large or negative value.
    for (size_t nLength = 0; nLength < strWhole.size(); nLength += 397)
    {
        WriteBytes("cut.vexa_779", strWhole.substr(0, nLength));
        cStage stage;
        stage.Load("cut.vexa_779");
        EXPECT_EQ(stage.m_vBlock.size(), static_cast<size_t>(stage.m_nPitch * stage.m_nHeight));
    }
    for (size_t nPos = 4; nPos + 4 < strWhole.size() && nPos < 4000; nPos += 41)
    {
        std::string strBytes = strWhole;
        strBytes[nPos + 3] = static_cast<char>(0x80 | (nPos & 0x7f));
        WriteBytes("bad.vexa_779", strBytes);
        cStage stage;
        stage.Load("bad.vexa_779");
        ASSERT_EQ(stage.m_vChara.size(), static_cast<size_t>(stage.m_nPitch * stage.m_nHeight)) << nPos;
    }
}

// A further validation of every entry changes no cell of a stage just read: the read's own checks
// of each entry, and the stage's final ones, left nothing for it.
void ExpectNothingLeftToValidate(cStage& stage, const cEntryContext& context, const std::string& strWhat)
{
    const cCellLayer<cEdBlock> blocks = stage.m_vBlock;
    const cCellLayer<cEdChara> charas = stage.m_vChara;
    const cCellLayer<cEdItem> items = stage.m_vItem;
    stage.ValidateEntries(context.WithStage(&stage), true);
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        ASSERT_TRUE(BlocksEqual(stage.m_vBlock[i], blocks[i])) << strWhat << " block " << i;
        ASSERT_EQ(stage.m_vBlock[i].m_cItemSrc, blocks[i].m_cItemSrc) << strWhat << " block " << i;
        ASSERT_EQ(stage.m_vChara[i], charas[i]) << strWhat << " chara " << i;
        ASSERT_EQ(stage.m_vItem[i], items[i]) << strWhat << " item " << i;
    }
}

TEST_F(StageFileTest, APlacedEntryCutOffByTheEndOfTheFileKeepsItsDefaultsForWhatFollows)
{
    cEdChara chara = Occupied<cEdChara>(5, "切れる");
    chara.m_cGiant = 3;
    chara.m_nHp = 55;
    chara.m_sInertiaStop = 20;
    chara.m_nScore = 9;
    chara.m_vFlow.resize(1);
    chara.m_vFlow[0].m_cTrigger = FLOWTRIGGER_DAMAGED;
    Stage().m_vChara[Stage().CellIndex(2, 3)] = chara;
    ASSERT_EQ(Stage().Save("c.vexa_779"), 1);
    const std::string strWhole = ReadBytes("c.vexa_779");
    const size_t nName = strWhole.find("切れる");
    ASSERT_NE(nName, std::string::npos);

    const cEdChara fresh;
    for (size_t nLength = nName - 16; nLength < nName + 160; ++nLength)
    {
        WriteBytes("cut.vexa_779", strWhole.substr(0, nLength));
        cStage read;
        cEntryContextScope scope(m_Context.WithStage(&read));
        read.Load("cut.vexa_779");
        const cEdChara& got = read.m_vChara[read.CellIndex(2, 3)];
        // The members in their file order: those the file held have their values, then the defaults.
        const bool abRead[] = {got.m_cGiant == 3, got.m_nHp == 55, got.m_sInertiaStop == 20,
                               got.m_nScore == 9};
        const bool abDefault[] = {got.m_cGiant == fresh.m_cGiant, got.m_nHp == fresh.m_nHp,
                                  got.m_sInertiaStop == fresh.m_sInertiaStop, got.m_nScore == fresh.m_nScore};
        for (size_t i = 0; i < std::size(abRead); ++i)
        {
            EXPECT_TRUE(abRead[i] || abDefault[i]) << nLength << " member " << i;
            if (i > 0 && !abRead[i - 1])
            {
                EXPECT_TRUE(abDefault[i]) << nLength << " member " << i;
            }
        }
        if (!abRead[3])
        {
            EXPECT_EQ(got.m_nHeldItem, -1) << nLength;
        }
        if (got.m_vFlow.empty() && got.m_nScore == 9)
        {
            EXPECT_EQ(got.m_bHoldItem, fresh.m_bHoldItem) << nLength;
        }
        ExpectNothingLeftToValidate(read, m_Context, "cut at " + std::to_string(nLength));
    }
}

TEST_F(StageFileTest, CellsReferringPastAShortenedPaletteArePutRightByTheRead)
{
    // The item palette has four entries when written, and the file then keeps only its first two, a
    // palette the read does not extend: each reference beyond it is put right as the read takes the
    // cell in, one within it kept.
    Stage().m_vItemPalette.resize(4);
    PlaceBlocksHoldingItems();
    // The commands' item parameters: the palette's first entry, and past its end.
    const int anCmdItem[] = {0, 3};
    cEdChara chara = Occupied<cEdChara>(4);
    chara.m_vFlow.resize(1);
    for (int nItem : anCmdItem)
        chara.m_vFlow[0].m_vCmd.push_back(MakeCmd(CMD_FAMILY_CHARA, CMD_GET_ITEM, {1, nItem}));
    Stage().m_vChara[Stage().CellIndex(1, 1)] = chara;
    cEdItem item = Occupied<cEdItem>(6);
    for (int nItem : anCmdItem)
        item.m_vCmd.push_back(MakeCmd(CMD_FAMILY_ITEM, CMD_GET_ITEM - ITEM_CMD_TYPE_OFFSET, {1, nItem}));
    Stage().m_vItem[Stage().CellIndex(1, 1)] = item;
    ASSERT_EQ(Stage().Save("p.vexa_779"), 1);

    std::string strBytes = ReadBytes("p.vexa_779");
    const std::string strFour = PaletteBytes(Stage().m_vItemPalette);
    Stage().m_vItemPalette.resize(2);
    const size_t nAt = strBytes.find(strFour);
    ASSERT_NE(nAt, std::string::npos);
    strBytes.replace(nAt, strFour.size(), PaletteBytes(Stage().m_vItemPalette));
    WriteBytes("p.vexa_779", strBytes);

    cStage read;
    cEntryContextScope scope(m_Context.WithStage(&read));
    ASSERT_EQ(read.Load("p.vexa_779"), 1);
    ASSERT_EQ(read.m_vItemPalette.size(), 2u);
    ExpectItemsHeldWithinTwoEntries(read);
    const cEdChara& readChara = read.m_vChara[read.CellIndex(1, 1)];
    ASSERT_EQ(readChara.m_vFlow.size(), 1u);
    const cEdItem& readItem = read.m_vItem[read.CellIndex(1, 1)];
    for (const cVector<cEdCmd>* pCmds : {&readChara.m_vFlow[0].m_vCmd, &readItem.m_vCmd})
    {
        ASSERT_EQ(pCmds->size(), 2u);
        EXPECT_EQ((*pCmds)[0].m_vnParam.At(1), 0);
        // Beyond the palette: its first item after the empty one.
        EXPECT_EQ((*pCmds)[1].m_vnParam.At(1), 1);
    }
    ExpectNothingLeftToValidate(read, m_Context, "shortened palette");
}

TEST_F(StageFileTest, CellsReadBeforeTheirPalettesAreExtendedAreValidatedAgainstTheExtendedOnes)
{
    // Every palette long enough to keep the cells' references when written; the file then loses the
    // character and item palettes, which the read extends to their first two entries again.
    Stage().m_vBlockPalette.resize(3);
    Stage().m_vCharaPalette.resize(3);
    Stage().m_vCharaPalette[2] = Occupied<cEdChara>(7, "元");
    Stage().m_vItemPalette.resize(4);
    PlaceBlocksHoldingItems();
    cEdChara chara = Occupied<cEdChara>(4);
    chara.m_cInheritSrc = INHERIT_STAGE;
    chara.m_sInheritIndex = 2;
    chara.m_bbInherit[0] = 1;
    Stage().m_vChara[Stage().CellIndex(1, 1)] = chara;
    cEdItem item = Occupied<cEdItem>(6);
    item.m_cInheritSrc = INHERIT_STAGE;
    item.m_sInheritIndex = 3;
    Stage().m_vItem[Stage().CellIndex(1, 1)] = item;
    ASSERT_EQ(Stage().Save("p.vexa_779"), 1);

    std::string strBytes = ReadBytes("p.vexa_779");
    for (const std::string& strList :
         {PaletteBytes(Stage().m_vCharaPalette), PaletteBytes(Stage().m_vItemPalette)})
    {
        const size_t nAt = strBytes.find(strList);
        ASSERT_NE(nAt, std::string::npos);
        strBytes.replace(nAt, strList.size(), std::string(4, '\0'));
    }
    WriteBytes("p.vexa_779", strBytes);

    cStage read;
    cEntryContextScope scope(m_Context.WithStage(&read));
    ASSERT_EQ(read.Load("p.vexa_779"), 1);
    EXPECT_EQ(read.m_vBlockPalette.size(), 3u);
    EXPECT_EQ(read.m_vCharaPalette.size(), 2u);
    EXPECT_EQ(read.m_vItemPalette.size(), 2u);
    // The held items: one in the extended palette, one beyond it.
    ExpectItemsHeldWithinTwoEntries(read);
    // The sources lay beyond the palettes the cells were read with: given up, with what the file held.
    const cEdChara& readChara = read.m_vChara[read.CellIndex(1, 1)];
    EXPECT_EQ(readChara.m_cInheritSrc, INHERIT_NONE);
    EXPECT_EQ(readChara.m_strName, "元");
    EXPECT_EQ(read.m_vItem[read.CellIndex(1, 1)].m_cInheritSrc, INHERIT_NONE);
    ExpectNothingLeftToValidate(read, m_Context, "extended palettes");
}

// The variable names close the file: a thousand records of one string each, most of them taken in
// place from the stream's buffer. Whole, cut anywhere or damaged, they must read exactly as through
// an unbuffered stream, where every piece is read aside, and write the bytes a record list writes.
TEST_F(StageFileTest, VariableNamesReadAndWriteAsAnyRecordList)
{
    cStage& stage = Stage();
    stage.m_vVarName[0].m_strName = "a";
    stage.m_vVarName[2].m_strName.assign(5000, 'x'); // longer than a piece taken in place
    stage.m_vVarName[3].m_strName = "名前";
    stage.m_vVarName[999].m_strName = "最後";
    ASSERT_EQ(stage.Save("v.vexa_779"), 1);
    const std::string strWhole = ReadBytes("v.vexa_779");

    FILE* fp = CreateRecordFile("list.dat");
    ASSERT_NE(fp, nullptr);
    WriteRecordVector(stage.m_vVarName, fp);
    CloseRecordFile(fp);
    const std::string strList = ReadBytes("list.dat").substr(4); // without the version word
    ASSERT_GT(strWhole.size(), strList.size() + 4);
    const size_t nStart = strWhole.size() - 4 - strList.size();
    ASSERT_EQ(strWhole.substr(nStart, strList.size()), strList);

    auto read = [&](const std::string& strBytes, bool bBuffered, cStage& into)
    {
        WriteBytes("r.vexa_779", strBytes);
        cEntryContextScope scope(m_Context.WithStage(&into));
        FILE* fpRead = OpenRecordFile("r.vexa_779");
        if (fpRead == nullptr)
            return false;
        if (!bBuffered)
            std::setvbuf(fpRead, nullptr, _IONBF, 0);
        into.Read(fpRead);
        const bool bDamaged = IsRecordFileDamaged(fpRead);
        CloseRecordFile(fpRead);
        return bDamaged;
    };
    auto patched = [&](size_t nOffset, int nValue)
    {
        std::string strBytes = strWhole;
        std::memcpy(&strBytes[nStart + nOffset], &nValue, 4);
        return strBytes;
    };
    // Offsets in the list: its count, then name 0 ("a": its two counts, its length), name 1 (empty).
    std::vector<std::pair<std::string, std::string>> cases = {
        {"whole", strWhole},
        {"a member", patched(4, 1)},
        {"two strings", patched(8, 2)},
        {"no string", patched(8, 0)},
        {"length zero", patched(12, 0)},
        {"negative length", patched(12, -1)},
        {"length past the buffer", patched(12, 0x10000)},
        {"length past the file", patched(12, 0x7fffffff)},
        {"length over the next name", patched(12, 14)},
        {"fewer names", patched(0, 3)},
        {"more names", patched(0, 1001)},
    };
    for (size_t nCut = nStart; nCut < strWhole.size(); nCut += nCut < nStart + 64 ? 1 : 331)
        cases.push_back({"cut at " + std::to_string(nCut), strWhole.substr(0, nCut)});
    for (const auto& [strName, strBytes] : cases)
    {
        SCOPED_TRACE(strName);
        cStage buffered(cStage::cForRead{});
        cStage unbuffered(cStage::cForRead{});
        EXPECT_EQ(read(strBytes, true, buffered), read(strBytes, false, unbuffered));
        ASSERT_EQ(buffered.m_vVarName.size(), unbuffered.m_vVarName.size());
        for (size_t i = 0; i < buffered.m_vVarName.size(); ++i)
            ASSERT_EQ(buffered.m_vVarName[i].m_strName, unbuffered.m_vVarName[i].m_strName) << i;
        if (strName == "whole")
        {
            ASSERT_EQ(buffered.m_vVarName.size(), 1000u);
            for (size_t i = 0; i < 1000; ++i)
                ASSERT_EQ(buffered.m_vVarName[i].m_strName, stage.m_vVarName[i].m_strName) << i;
        }
    }
}

// A small stage file is read on the calling thread, a large one by a worker; the load behaves the
// same either way. The large one is made so by its variable names.
void MakeLarge(cStage& stage)
{
    for (cVarName& name : stage.m_vVarName)
        name.m_strName.assign(1100, 'v');
}

TEST_F(StageFileTest, ThreadedLoadFindsTheNewestAndDrainsTheQueue)
{
    for (const bool bLarge : {false, true})
    {
        SCOPED_TRACE(bLarge ? "large" : "small");
        std::filesystem::create_directories("data/vexa");
        cStage older;
        older.m_nTimeLimit = 770;
        cStage newer;
        newer.m_nTimeLimit = 779;
        if (bLarge)
            MakeLarge(newer);
        {
            cEntryContextScope scope(m_Context.WithStage(&older));
            ASSERT_EQ(older.Save("data\\vexa\\s.vexa_770"), 1);
            ASSERT_EQ(newer.Save("data\\vexa\\s.vexa_779"), 1);
        }
        // Past what the calling thread reads itself.
        ASSERT_EQ(std::filesystem::file_size("data/vexa/s.vexa_779") > (1u << 20), bLarge);
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // this thread's queue
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 1, i, 0));

        cStage target;
        EXPECT_EQ(Stage().LoadThreaded("data\\vexa\\s.vexa", 1, &target), 1);
        EXPECT_EQ(Stage().m_strLoadPath, "data\\vexa\\s.vexa_779");
        EXPECT_EQ(Stage().m_bLoadDone, 1);
        EXPECT_EQ(Stage().m_nTimeLimit, 779);
        EXPECT_EQ(Stage().m_vVarName[999].m_strName, newer.m_vVarName[999].m_strName);
        EXPECT_EQ(target.m_nTimeLimit, 779);
        EXPECT_TRUE(target.m_vBlock.empty()); // settings only
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));

        s_vNotices.clear();
        EXPECT_EQ(Stage().LoadThreaded("data\\vexa\\none.vexa", 1, nullptr), 0);
        EXPECT_EQ(Stage().LoadThreaded("data\\vexa\\none.vexa_779", 0, nullptr), 0);
        ASSERT_EQ(s_vNotices.size(), 1u);
        EXPECT_EQ(s_vNotices.back().m_strText,
                  "ステージファイル data\\vexa\\none.vexa_779 の読み込みに失敗しました！");
    }
}

TEST_F(StageFileTest, QuitMessageEndsTheThreadedLoad)
{
    for (const bool bLarge : {false, true})
    {
        SCOPED_TRACE(bLarge ? "large" : "small");
        cStage saved;
        if (bLarge)
            MakeLarge(saved);
        {
            cEntryContextScope scope(m_Context.WithStage(&saved));
            ASSERT_EQ(saved.Save("q.vexa_779"), 1);
        }
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        PostQuitMessage(0);
        cStage stage;
        EXPECT_EQ(stage.LoadThreaded("q.vexa_779", 0, nullptr), 0);
        // The read was let finish before the stage could go.
        EXPECT_EQ(stage.m_vVarName[999].m_strName, saved.m_vVarName[999].m_strName);
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT);
    }
}

TEST_F(StageFileTest, SavingKeepsTheBackupUntilTheNewFileIsWhole)
{
    std::filesystem::create_directories("data/work");
    Stage().m_nTimeLimit = 1;
    ASSERT_EQ(SaveStageFile(Stage(), "k.vexa_779"), 1);
    const std::string strFirst = ReadBytes("k.vexa_779");
    Stage().m_nTimeLimit = 2;
    ASSERT_EQ(SaveStageFile(Stage(), "k.vexa_779"), 1);
    EXPECT_FALSE(Exists("data/work/k.vexa_779"));
    EXPECT_NE(ReadBytes("k.vexa_779"), strFirst);

    // The write aside cannot be made: the old file stays in place and its backup stays too.
    const std::string strSecond = ReadBytes("k.vexa_779");
    std::filesystem::create_directories("k.vexa_779.tmp");
    Stage().m_nTimeLimit = 3;
    EXPECT_EQ(SaveStageFile(Stage(), "k.vexa_779"), 0);
    EXPECT_EQ(ReadBytes("k.vexa_779"), strSecond);
    EXPECT_EQ(ReadBytes("data/work/k.vexa_779"), strSecond);
}

} // namespace

namespace
{

// Reads the file into the stage through the record file calls, so the damage flag can be asked.
bool ReadStageFile(cStage& stage, const char* pszPath)
{
    FILE* fp = OpenRecordFile(pszPath);
    if (fp == nullptr)
        return false;
    stage.Read(fp);
    const bool bDamaged = IsRecordFileDamaged(fp);
    CloseRecordFile(fp);
    return !bDamaged;
}

TEST_F(StageFileTest, StoredLayoutIsCheckedBeforeAnyCellIsComputed)
{
    // Version 100, four members: width 1, pitch 1, shift 32, height 1, and nothing more.
    WriteBytes("shift32.vexa",
               std::string("\x64\0\0\0\x04\0\0\0\x01\0\0\0\x01\0\0\0\x20\0\0\0\x01\0\0\0", 24));
    {
        cStage stage;
        cEntryContextScope scope(m_Context.WithStage(&stage));
        EXPECT_FALSE(ReadStageFile(stage, "shift32.vexa"));
        EXPECT_EQ(stage.m_nWidth, 20);
        EXPECT_EQ(stage.m_nPitchShift, 5);
        EXPECT_EQ(stage.m_vChara.size(), 32u * 15u);
    }

    // A whole file whose stored width, pitch, shift or height cannot be: damaged, the stage the
    // default size and nothing read into its cells.
    Fill(Stage());
    ASSERT_EQ(Stage().Save("good.vexa_779"), 1);
    const std::string strGood = ReadBytes("good.vexa_779");
    struct cLayout
    {
        int m_nWidth, m_nPitch, m_nShift, m_nHeight;
    };
    const cLayout aBad[] = {
        {20, 32, 32, 15},
        {20, 32, -1, 15},
        {20, 32, 31, 15},
        {20, 16, 4, 15},
        {20, 33, 5, 15},
        {20, 0, 5, 15},
        {0, 32, 5, 15},
        {513, 1024, 10, 15},
        {20, 32, 5, 0},
        {20, 32, 5, 513},
        {-3, 32, 5, 15},
        {20, 1 << 17, 17, 15},
        // A size without cells and the greatest height: nothing may walk its rows.
        {0, 32, 5, 0x7fffffff},
        {-3, 32, 5, 0x7fffffff},
    };
    for (const cLayout& layout : aBad)
    {
        SCOPED_TRACE(testing::Message() << layout.m_nWidth << " " << layout.m_nPitch << " " << layout.m_nShift
                                        << " " << layout.m_nHeight);
        std::string strBytes = strGood;
        std::memcpy(&strBytes[8], &layout, sizeof layout);
        WriteBytes("bad.vexa_779", strBytes);
        cStage stage;
        cEntryContextScope scope(m_Context.WithStage(&stage));
        const DWORD dwStart = GetTickCount();
        EXPECT_FALSE(ReadStageFile(stage, "bad.vexa_779"));
        // A read takes a millisecond or two; a walk over the stored size would take seconds.
        EXPECT_LT(GetTickCount() - dwStart, 1000u);
        EXPECT_EQ(stage.m_nWidth, 20);
        EXPECT_EQ(stage.m_nHeight, 15);
        EXPECT_EQ(stage.m_nPitch, 32);
        EXPECT_EQ(stage.m_nPitchShift, 5);
        EXPECT_TRUE(stage.m_vBlock[stage.CellIndex(1, 2)].IsEmpty());
    }
}

TEST_F(StageFileTest, CellsStoredWithAWiderPitchKeepTheirPlaces)
{
    // A 40-wide stage (pitch 64) whose stored width then says 20: the cells are on pitch 64.
    cStage& stage = Stage();
    ASSERT_EQ(stage.SetSize(40, 15, 0, 0), 1);
    stage.m_vBlock[stage.CellIndex(3, 2)] = Occupied<cEdBlock>(3);
    stage.m_vBlock[stage.CellIndex(19, 14)] = Occupied<cEdBlock>(4);
    stage.m_vItem[stage.CellIndex(0, 7)] = Occupied<cEdItem>(6);
    ASSERT_EQ(stage.Save("wide.vexa_779"), 1);
    std::string strBytes = ReadBytes("wide.vexa_779");
    ASSERT_EQ(IntAt(strBytes, 8), 40);
    ASSERT_EQ(IntAt(strBytes, 12), 64);
    const int nWidth = 20;
    std::memcpy(&strBytes[8], &nWidth, 4);
    WriteBytes("wide.vexa_779", strBytes);

    cStage read;
    cEntryContextScope scope(m_Context.WithStage(&read));
    EXPECT_TRUE(ReadStageFile(read, "wide.vexa_779"));
    EXPECT_EQ(read.m_nPitch, 32);
    EXPECT_EQ(read.m_vBlock[read.CellIndex(3, 2)].m_sGraphic, 3);
    EXPECT_EQ(read.m_vBlock[read.CellIndex(19, 14)].m_sGraphic, 4);
    EXPECT_EQ(read.m_vItem[read.CellIndex(0, 7)].m_sGraphic, 6);
    EXPECT_TRUE(read.m_vBlock[0].IsEmpty());
}

TEST_F(StageFileTest, EveryLayerAndBothHeldItemOrdersRoundTrip)
{
    cStage& stage = Stage();
    ASSERT_EQ(stage.SetSize(37, 9, 0, 0), 1);
    // Items everywhere in row 0 and on the diagonal; characters that hold their item stand after
    // items nobody holds and before others, a hero and a non-holder stand on items too.
    for (int x = 0; x < stage.m_nWidth; ++x)
        stage.m_vBlock[stage.CellIndex(x, 8)] = Occupied<cEdBlock>(static_cast<short>(1 + x));
    for (int x = 0; x < stage.m_nWidth; x += 3)
        stage.m_vItem[stage.CellIndex(x, 0)] = Occupied<cEdItem>(static_cast<short>(1 + x));
    for (int i = 1; i < 8; ++i)
        stage.m_vItem[stage.CellIndex(i * 4, i)] = Occupied<cEdItem>(static_cast<short>(40 + i));
    cEdChara holder = Occupied<cEdChara>(2, "持つ");
    holder.m_bHoldItem = 1;
    holder.m_vFlow.resize(1);
    cEdChara keeper = holder;
    keeper.m_bHoldItem = 0;
    cEdChara hero = Occupied<cEdChara>(1, "主人公");
    hero.m_cControl = 0;
    const int anHolder[][2] = {{36, 0}, {3, 0}, {8, 2}, {28, 7}, {12, 3}};
    for (const auto& xy : anHolder)
        stage.m_vChara[stage.CellIndex(xy[0], xy[1])] = holder;
    stage.m_vChara[stage.CellIndex(0, 0)] = hero;
    stage.m_vChara[stage.CellIndex(4, 1)] = keeper;
    stage.m_vChara[stage.CellIndex(5, 5)] = holder; // nothing under it
    ASSERT_EQ(stage.Save("all.vexa_779"), 1);

    // Items in cell order: row 0 has x = 0, 3, ..., 36 (ordinals 0 to 12), then (4,1) 13, (8,2) 14,
    // (12,3) 15, (16,4) 16, (20,5) 17, (24,6) 18, (28,7) 19.
    const struct
    {
        int m_nX, m_nY, m_nHeld;
    } aExpected[] = {{36, 0, 12}, {3, 0, 1},  {8, 2, 14}, {28, 7, 19},
                     {12, 3, 15}, {0, 0, -1}, {4, 1, -1}, {5, 5, -1}};
    for (const auto& e : aExpected)
        EXPECT_EQ(stage.m_vChara[stage.CellIndex(e.m_nX, e.m_nY)].m_nHeldItem, e.m_nHeld)
            << e.m_nX << "," << e.m_nY;

    cStage read;
    cEntryContextScope scope(m_Context.WithStage(&read));
    ASSERT_TRUE(ReadStageFile(read, "all.vexa_779"));
    ASSERT_EQ(read.m_nWidth, 37);
    ASSERT_EQ(read.m_nPitch, 64);
    for (int y = 0; y < read.m_nHeight; ++y)
        for (int x = 0; x < read.m_nWidth; ++x)
        {
            const int nCell = read.CellIndex(x, y);
            EXPECT_EQ(read.m_vBlock[nCell].m_sGraphic, stage.m_vBlock[nCell].m_sGraphic);
            EXPECT_EQ(read.m_vItem[nCell].m_sGraphic, stage.m_vItem[nCell].m_sGraphic);
            EXPECT_EQ(read.m_vChara[nCell], stage.m_vChara[nCell]);
            if (!read.m_vChara[nCell].IsEmpty())
            {
                EXPECT_EQ(read.m_vChara[nCell].m_nHeldItem, stage.m_vChara[nCell].m_nHeldItem)
                    << x << "," << y;
            }
        }
    ASSERT_EQ(read.Save("again.vexa_779"), 1);
    EXPECT_EQ(ReadBytes("again.vexa_779"), ReadBytes("all.vexa_779"));
}

} // namespace

namespace
{

// Layers of many cells take their storage from mappings of their own; they must write,
// read and resize exactly as small ones do, also across the size where the storage changes kind.
TEST_F(StageFileTest, LargeLayersRoundTripAndResizeAcrossTheirStorage)
{
    cStage& stage = Stage();
    ASSERT_EQ(stage.SetSize(300, 40, 0, 0), 1);
    ASSERT_TRUE(cell_layer::IsMapped<cEdBlock>(stage.m_vBlock.capacity()));
    stage.m_vBlock[stage.CellIndex(0, 0)] = Occupied<cEdBlock>(7);
    stage.m_vBlock[stage.CellIndex(299, 39)] = Occupied<cEdBlock>(8);
    stage.m_vItem[stage.CellIndex(150, 20)] = Occupied<cEdItem>(9);
    cEdChara holder = Occupied<cEdChara>(2, "持つ");
    holder.m_bHoldItem = 1;
    holder.m_vFlow.resize(2);
    holder.m_vFlow[1].m_cTrigger = FLOWTRIGGER_DIED;
    stage.m_vChara[stage.CellIndex(150, 20)] = holder;
    stage.m_vChara[stage.CellIndex(299, 0)] = Occupied<cEdChara>(3);
    ASSERT_EQ(stage.Save("large.vexa_779"), 1);
    EXPECT_EQ(stage.m_vChara[stage.CellIndex(150, 20)].m_nHeldItem, 0);

    {
        cStage read;
        cEntryContextScope scope(m_Context.WithStage(&read));
        ASSERT_TRUE(ReadStageFile(read, "large.vexa_779"));
        ASSERT_EQ(read.m_nPitch, 512);
        EXPECT_EQ(read.m_vBlock[read.CellIndex(299, 39)].m_sGraphic, 8);
        EXPECT_EQ(read.m_vChara[read.CellIndex(150, 20)], stage.m_vChara[stage.CellIndex(150, 20)]);
        ASSERT_EQ(read.Save("again.vexa_779"), 1);
        EXPECT_EQ(ReadBytes("again.vexa_779"), ReadBytes("large.vexa_779"));
    }

    // Down to heap-sized layers keeping the bottom right corner, then up again keeping it there.
    ASSERT_EQ(stage.SetSize(20, 15, 1, 1), 1);
    ASSERT_FALSE(cell_layer::IsMapped<cEdBlock>(stage.m_vBlock.capacity()));
    EXPECT_EQ(stage.m_vBlock[stage.CellIndex(19, 14)].m_sGraphic, 8);
    ASSERT_EQ(stage.SetSize(400, 50, 1, 1), 1);
    EXPECT_EQ(stage.m_vBlock[stage.CellIndex(399, 49)].m_sGraphic, 8);
    EXPECT_TRUE(stage.m_vBlock[stage.CellIndex(19, 14)].IsEmpty());
}

// A layer the file fills by a large page's worth is read into storage on large pages, one it fills
// sparsely stays on small ones; a stage read again at its size keeps the layers' storage, and one
// read at a much smaller size gives it up. Every read gives the same cells and bytes.
TEST_F(StageFileTest, ReadLayersTakeStorageAsTheFileFillsThemAndKeepItWhenReadAgain)
{
    cStage& stage = Stage();
    ASSERT_EQ(stage.SetSize(64, 64, 0, 0), 1);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stage.m_vBlock[stage.CellIndex(x, y)] = Occupied<cEdBlock>(static_cast<short>(1 + (x + y) % 50));
    stage.m_vItem[stage.CellIndex(63, 63)] = Occupied<cEdItem>(9);
    stage.m_vChara[stage.CellIndex(5, 6)] = Occupied<cEdChara>(3);
    ASSERT_EQ(stage.Save("full.vexa_779"), 1);
    const std::string strFull = ReadBytes("full.vexa_779");
    ASSERT_EQ(stage.SetSize(20, 15, 0, 0), 1);
    ASSERT_EQ(stage.Save("small.vexa_779"), 1);

    cStage read;
    cEntryContextScope scope(m_Context.WithStage(&read));
    auto expectFull = [&]()
    {
        ASSERT_EQ(read.m_vBlock.size(), 64u * 64u);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(read.m_vBlock[read.CellIndex(x, y)].m_sGraphic, 1 + (x + y) % 50) << x << "," << y;
        EXPECT_EQ(read.m_vItem[read.CellIndex(63, 63)].m_sGraphic, 9);
        EXPECT_EQ(read.m_vChara[read.CellIndex(5, 6)].m_sGraphic, 3);
        ASSERT_EQ(read.Save("again.vexa_779"), 1);
        EXPECT_EQ(ReadBytes("again.vexa_779"), strFull);
    };
    ASSERT_TRUE(ReadStageFile(read, "full.vexa_779"));
    EXPECT_TRUE(read.m_vBlock.HasLargePages());
    EXPECT_FALSE(read.m_vItem.HasLargePages());
    expectFull();

    const cEdBlock* pBlocks = read.m_vBlock.data();
    const cEdItem* pItems = read.m_vItem.data();
    ASSERT_TRUE(ReadStageFile(read, "full.vexa_779"));
    EXPECT_EQ(read.m_vBlock.data(), pBlocks);
    EXPECT_EQ(read.m_vItem.data(), pItems);
    expectFull();

    ASSERT_TRUE(ReadStageFile(read, "small.vexa_779"));
    EXPECT_NE(read.m_vBlock.data(), pBlocks);
    EXPECT_FALSE(cell_layer::IsMapped<cEdBlock>(read.m_vBlock.capacity()));
    ASSERT_EQ(read.Save("again.vexa_779"), 1);
    EXPECT_EQ(ReadBytes("again.vexa_779"), ReadBytes("small.vexa_779"));
}

TEST_F(StageFileTest, TheReadFlowListsShareBlocksThatLiveAsLongAsTheirLists)
{
    cStage& stage = Stage();
    for (int y = 0; y < stage.m_nHeight; ++y)
        for (int x = 0; x < stage.m_nWidth; ++x)
        {
            cEdChara chara = Occupied<cEdChara>(static_cast<short>(1 + x), "敵");
            // A flow without a trigger or anything else is blank, and validation drops it.
            chara.m_vFlow.resize(1 + (x + y) % 3);
            for (cEdFlow& flow : chara.m_vFlow)
                flow.m_cTrigger = static_cast<unsigned char>(1 + (x + y) % (FLOWTRIGGER_COUNT - 1));
            stage.m_vChara[stage.CellIndex(x, y)] = chara;
        }
    stage.m_vCharaPalette.resize(2);
    stage.m_vCharaPalette[1] = Occupied<cEdChara>(9, "パレット");
    stage.m_vCharaPalette[1].m_vFlow.resize(2);
    stage.m_vCharaPalette[1].m_vFlow[0].m_strMemo = "メモ";
    stage.m_vCharaPalette[1].m_vFlow[1].m_cId = 3;
    ASSERT_EQ(stage.Save("flows.vexa_779"), 1);

    const size_t nBlocksBefore = list_block::LiveBlocks();
    cEdChara kept;
    {
        cStage read;
        cEntryContextScope scope(m_Context.WithStage(&read));
        ASSERT_TRUE(ReadStageFile(read, "flows.vexa_779"));
        EXPECT_GT(list_block::LiveBlocks(), nBlocksBefore);
        EXPECT_LE(list_block::LiveBlocks(), nBlocksBefore + 3);
        for (int y = 0; y < read.m_nHeight; ++y)
            for (int x = 0; x < read.m_nWidth; ++x)
            {
                const cEdChara& chara = read.m_vChara[read.CellIndex(x, y)];
                EXPECT_EQ(chara, stage.m_vChara[stage.CellIndex(x, y)]) << x << "," << y;
                EXPECT_TRUE(list_block::IsFromBlock(chara.m_vFlow.data())) << x << "," << y;
            }
        EXPECT_TRUE(list_block::IsFromBlock(read.m_vCharaPalette[1].m_vFlow.data()));
        ASSERT_EQ(read.Save("again.vexa_779"), 1);
        EXPECT_EQ(ReadBytes("again.vexa_779"), ReadBytes("flows.vexa_779"));
        // What leaves the stage keeps its flows: a moved cell its storage in the block.
        kept = std::move(read.m_vChara[read.CellIndex(4, 2)]);
    }
    EXPECT_TRUE(list_block::IsFromBlock(kept.m_vFlow.data()));
    EXPECT_EQ(kept, stage.m_vChara[stage.CellIndex(4, 2)]);
    EXPECT_GT(list_block::LiveBlocks(), nBlocksBefore);
    kept = cEdChara();
    EXPECT_EQ(list_block::LiveBlocks(), nBlocksBefore);
}

} // namespace
