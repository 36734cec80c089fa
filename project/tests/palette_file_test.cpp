/*
 * Checks that palettes survive a trip through a file, both for a stage's palette file and for the
 * common palette file, and that a bad file fails without changing the stage. The tests fill
 * palettes in memory, save them or write the records by hand, then compare a second object or the
 * raw bytes. The entry context supplies the default block and the current stage, so a test that
 * swaps either one opens its scope before saving or loading.
 */
#include "project/common_palette.h"
#include "project/stage.h"

#include "stage_test_context.h"

#include <gtest/gtest.h>

namespace
{

class PaletteFileTest : public cStageTest
{
protected:
    // Slot 0 stays default-constructed in each list and real entries start at 1. The lists differ
    // in length (4, 2 and 3), so a reader that mixed them up would be noticed. Block i gets
    // graphic 10 + i, which gives 11, 12 and 13.
    void FillPalettes(cStage& stage)
    {
        stage.m_vBlockPalette.resize(4);
        for (int i = 1; i < 4; ++i)
            stage.m_vBlockPalette[i] = Occupied<cEdBlock>(static_cast<short>(10 + i), "ブロック");
        stage.m_vCharaPalette.resize(2);
        stage.m_vCharaPalette[1] = Occupied<cEdChara>(3, "キャラ");
        stage.m_vCharaPalette[1].m_vFlow.resize(1);
        stage.m_vCharaPalette[1].m_vFlow[0].m_cId = 2;
        stage.m_vItemPalette.resize(3);
        // The trailing CR LF is deliberate: after loading, the name is expected to end in a lone
        // LF.
        stage.m_vItemPalette[2] = Occupied<cEdItem>(4, "アイテム\r\n");
    }
};

TEST_F(PaletteFileTest, CommonPaletteWithAnEmptyListReadsAsTwoEntries)
{
    cEdBlock defBlock = Occupied<cEdBlock>(21, "既定");
    m_Context.m_pDefBlock = &defBlock;
    cEntryContextScope scope(m_Context);
    Common().m_vBlock.clear();
    Common().m_vChara.resize(3);
    Common().m_vChara[2] = Occupied<cEdChara>(6);
    ASSERT_EQ(Common().Save("c.cjorp"), 1); // the write completes the lists first
    EXPECT_EQ(Common().m_vBlock.size(), 2u);

    // A file that an old writer left with an empty list.
    FILE* fp = CreateRecordFile("empty.cjorp");
    // The first two zero counts form the empty leading record; the third is the block list's own
    // count.
    WriteRecordCount(fp, 0);
    WriteRecordCount(fp, 0);
    WriteRecordCount(fp, 0);
    WriteRecordVector(Common().m_vChara, fp);
    WriteRecordCount(fp, 0);
    CloseRecordFile(fp);

    cCommonPalette read;
    ASSERT_EQ(read.Load("empty.cjorp"), 1);
    ASSERT_EQ(read.m_vBlock.size(), 2u);
    EXPECT_TRUE(read.m_vBlock[0].IsEmpty());
    // The missing entry 1 is filled from the context's default block, hence graphic 21.
    EXPECT_EQ(read.m_vBlock[1].m_sGraphic, 21);
    EXPECT_EQ(read.m_vBlock[1].m_strName, "既定");
    EXPECT_EQ(read.m_vChara.size(), 3u);
    EXPECT_EQ(read.m_vChara[2].m_sGraphic, 6);
    EXPECT_EQ(read.m_vItem.size(), 2u);
}

TEST_F(PaletteFileTest, CommonPaletteEntriesNeverInherit)
{
    Common().m_vItem.resize(3);
    Common().m_vItem[1] = Occupied<cEdItem>(5, "一");
    cEdItem& item = Common().m_vItem[2];
    item = Occupied<cEdItem>(6, "二");
    item.m_cInheritSrc = INHERIT_COMMON;
    item.m_sInheritIndex = 1;
    item.m_bbInherit.assign(13, 0);
    item.m_bbInherit[4] = 1;
    // Entry 0 is always the empty entry, whatever the file holds.
    Common().m_vItem[0] = Occupied<cEdItem>(9);
    {
        FILE* fp = CreateRecordFile("c.cjorp");
        // The qualified call bypasses any override, and the lists are then written as they stand,
        // so the occupied entry 0 really reaches the file.
        Common().cRecord::Write(fp);
        WriteRecordVector(Common().m_vBlock, fp);
        WriteRecordVector(Common().m_vChara, fp);
        WriteRecordVector(Common().m_vItem, fp);
        CloseRecordFile(fp);
    }
    cCommonPalette read;
    ASSERT_EQ(read.Load("c.cjorp"), 1);
    ASSERT_EQ(read.m_vItem.size(), 3u);
    EXPECT_TRUE(read.m_vItem[0].IsEmpty());
    // Reading clears the 13 flags, including the set flag 4, but keeps the source and index.
    EXPECT_EQ(read.m_vItem[2].m_bbInherit, cVector<unsigned char>(13, 0));
    EXPECT_EQ(read.m_vItem[2].m_cInheritSrc, INHERIT_COMMON);
    EXPECT_EQ(read.m_vItem[2].m_sInheritIndex, 1);
    EXPECT_EQ(read.m_vItem[2].m_strName, "二");
}

TEST_F(PaletteFileTest, StagePaletteFileReplacesAnotherStagesPalettes)
{
    FillPalettes(Stage());
    ASSERT_EQ(Stage().SavePaletteFile("p.jorp"), 1);

    cStage other;
    const cEntryContext context = m_Context.WithStage(&other);
    cEntryContextScope scope(context);
    cEdBlock& placed = other.m_vBlock[other.CellIndex(2, 2)];
    placed = Occupied<cEdBlock>(1);
    placed.m_cInheritSrc = INHERIT_STAGE;
    placed.m_sInheritIndex = 3;
    // With flag 2 set, the placed block takes its graphic from stage palette entry 3, so loading
    // must change it from 1 to 10 + 3 = 13.
    placed.m_bbInherit[2] = 1;
    ASSERT_EQ(other.LoadPaletteFile("p.jorp", 1), 1);
    EXPECT_EQ(other.m_vBlockPalette.size(), 4u);
    EXPECT_EQ(other.m_vCharaPalette[1], Stage().m_vCharaPalette[1]);
    EXPECT_EQ(other.m_vItemPalette[2].m_strName, "アイテム\n");
    EXPECT_EQ(other.m_vBlock[other.CellIndex(2, 2)].m_sGraphic, 13);
}

TEST_F(PaletteFileTest, CommonPaletteFileIsTheStagePaletteFilePlusAnEmptyRecord)
{
    FillPalettes(Stage());
    ASSERT_EQ(Stage().SavePaletteFile("p.jorp"), 1);
    Common().m_vBlock = Stage().m_vBlockPalette;
    Common().m_vChara = Stage().m_vCharaPalette;
    Common().m_vItem = Stage().m_vItemPalette;
    ASSERT_EQ(Common().Save("c.cjorp"), 1);
    const std::string strStage = ReadBytes("p.jorp");
    const std::string strCommon = ReadBytes("c.cjorp");
    // The extra 8 bytes are the empty record's two zero counts. They follow the 4-byte version
    // word, so the lists start at offset 12 here and at offset 4 in the stage file.
    ASSERT_EQ(strCommon.size(), strStage.size() + 8);
    EXPECT_EQ(strCommon.substr(4, 8), std::string(8, '\0'));
    EXPECT_EQ(strCommon.substr(12), strStage.substr(4));
}

TEST_F(PaletteFileTest, DamagedOrMissingPaletteFilesLeaveTheStageAlone)
{
    FillPalettes(Stage());
    ASSERT_EQ(Stage().SavePaletteFile("p.jorp"), 1);
    const std::string strWhole = ReadBytes("p.jorp");
    cStage other;
    cEntryContextScope scope(m_Context.WithStage(&other));
    // Lengths run 0, 5, 10 and so on, staying below the full size, so each file tried is
    // incomplete.
    for (size_t nLength = 0; nLength < strWhole.size(); nLength += 5)
    {
        WriteBytes("cut.jorp", strWhole.substr(0, nLength));
        EXPECT_EQ(other.LoadPaletteFile("cut.jorp", 0), 0) << nLength;
        // One entry is what the untouched stage has; a partly applied load would show the saved 4.
        ASSERT_EQ(other.m_vBlockPalette.size(), 1u);
        ASSERT_EQ(other.m_vItemPalette.size(), 1u);

        cCommonPalette common;
        common.Load("cut.jorp"); // a common palette read of any bytes stays whole
        EXPECT_GE(common.m_vBlock.size(), 2u);
    }
    EXPECT_EQ(other.LoadPaletteFile("missing.jorp", 0), 0);
    EXPECT_EQ(other.SavePaletteFile("no_folder\\p.jorp"), 0);
}

} // namespace
