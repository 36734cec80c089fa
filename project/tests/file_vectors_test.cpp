// Files as earlier builds wrote them: the stage, palette and database files under tests/data/ were
// written by the build before the record reader and writer were reworked for speed. Every writer
// must still produce them byte for byte, and every reader must read them to the same state, which
// writing them again shows. MG_WRITE_VECTORS=<folder> writes the files afresh into that folder
// instead of comparing (only for a deliberate change of a format).
#include "project/common_palette.h"
#include "project/database.h"
#include "project/stage_file.h"

#include "record_test_files.h"
#include "stage_test_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>

namespace
{

class FileVectorsTest : public cStageTest
{
protected:
    // A stage with placements on every layer. Characters that hold their item come before and after
    // items that no character holds, and a hero, a character not holding, and a character without an
    // item stand among them, so every branch of the held-item ordinal shows in the file.
    static void FillStage(cStage& stage)
    {
        stage.m_strName = "全層";
        stage.m_nTimeLimit = 300;
        stage.m_dGravity = 0.75;
        stage.m_SubRec[cStage::SUBREC_ITEM].SetAll(1, 2);
        stage.m_vBlockPalette.resize(3);
        stage.m_vBlockPalette[2] = Occupied<cEdBlock>(12, "床");
        stage.m_vCharaPalette.resize(3);
        stage.m_vCharaPalette[2] = Occupied<cEdChara>(7, "敵");
        stage.m_vCharaPalette[2].m_vFlow.resize(2);
        stage.m_vCharaPalette[2].m_vFlow[1].m_cTrigger = FLOWTRIGGER_DAMAGED;
        stage.m_vItemPalette.resize(2);
        stage.m_vItemPalette[1] = Occupied<cEdItem>(8, "鍵");

        for (int x = 0; x < stage.m_nWidth; ++x)
            stage.m_vBlock[stage.CellIndex(x, stage.m_nHeight - 1)] =
                Occupied<cEdBlock>(static_cast<short>(1 + x));
        cEdBlock inherits = Occupied<cEdBlock>(3, "継承");
        inherits.m_cInheritSrc = INHERIT_STAGE;
        inherits.m_sInheritIndex = 2;
        inherits.m_vCond.resize(1);
        stage.m_vBlock[stage.CellIndex(4, 4)] = inherits;

        const int anItem[][2] = {{0, 0}, {4, 0}, {3, 1}, {9, 2}, {1, 5}, {6, 8}, {stage.m_nWidth - 1, 9}};
        for (const auto& xy : anItem)
            stage.m_vItem[stage.CellIndex(xy[0], xy[1])] = Occupied<cEdItem>(static_cast<short>(2 + xy[0]));
        stage.m_vItem[stage.CellIndex(9, 2)].m_vCmd.resize(1);

        cEdChara hero = Occupied<cEdChara>(5, "主人公");
        hero.m_cControl = 0;
        stage.m_vChara[stage.CellIndex(0, 0)] = hero; // on an item, but a hero holds nothing
        cEdChara holder = Occupied<cEdChara>(6, "持つ");
        holder.m_bHoldItem = 1;
        holder.m_vFlow.resize(1);
        stage.m_vChara[stage.CellIndex(4, 0)] = holder;
        stage.m_vChara[stage.CellIndex(3, 1)] = holder;
        cEdChara keeper = holder;
        keeper.m_bHoldItem = 0;
        stage.m_vChara[stage.CellIndex(9, 2)] = keeper;                  // on an item, not holding
        stage.m_vChara[stage.CellIndex(2, 3)] = holder;                  // no item under it
        stage.m_vChara[stage.CellIndex(stage.m_nWidth - 1, 9)] = holder; // the last item
        stage.m_vScrollLayer.resize(2);
        stage.m_vScrollLayer[1].m_strPicture = "picture\\雲.bmp";
        stage.m_vVarName[7].m_strName = "残り";
    }

    static void FillPalettes(cStage& stage, cCommonPalette& common)
    {
        common.m_vBlock = stage.m_vBlockPalette;
        common.m_vChara = stage.m_vCharaPalette;
        common.m_vItem = stage.m_vItemPalette;
        common.m_vChara[1] = Occupied<cEdChara>(9, "共通\r\n");
    }

    // Compares the file written in the scratch folder with the vector of that name, or keeps it
    // as the vector when vectors are being written.
    static void ExpectVector(const std::string& strFile, const std::string& strVector)
    {
        SCOPED_TRACE(strVector);
        const std::string strBytes = ReadBytes(strFile);
        ASSERT_FALSE(strBytes.empty());
        if (const char* pszOut = std::getenv("MG_WRITE_VECTORS"))
        {
            WriteBytes(std::string(pszOut) + "/" + strVector, strBytes);
            return;
        }
        const std::string strExpected = ReadBytes(std::string(MG_TEST_DATA_DIR) + "/" + strVector);
        ASSERT_FALSE(strExpected.empty()) << "missing vector";
        EXPECT_EQ(strBytes.size(), strExpected.size());
        EXPECT_TRUE(strBytes == strExpected)
            << "first difference at byte "
            << std::mismatch(strBytes.begin(), strBytes.end(), strExpected.begin(), strExpected.end()).first -
                   strBytes.begin();
    }

    // Puts the vector in the place of the file just written, so that what is read next is the old
    // build's file (when vectors are being written, the file is the vector).
    static void UseVector(const std::string& strVector, const std::string& strFile)
    {
        if (std::getenv("MG_WRITE_VECTORS") == nullptr)
            std::filesystem::copy_file(std::string(MG_TEST_DATA_DIR) + "/" + strVector, strFile,
                                       std::filesystem::copy_options::overwrite_existing);
    }
};

TEST_F(FileVectorsTest, StageFilesAreWrittenAndReadAsBefore)
{
    struct cCase
    {
        int m_nWidth, m_nHeight, m_nVersion;
        const char* m_pszVector;
        const char* m_pszReadBack; // what the current writer makes of the file once read
    };
    const cCase aCases[] = {
        {20, 15, 779, "stage_layers.vexa_779", "stage_layers.vexa_779"},
        {37, 11, 779, "stage_37x11.vexa_779", "stage_37x11.vexa_779"},
        {20, 15, 172, "stage_layers_172.vexa", "stage_layers_172_read.vexa_779"},
        {20, 15, 200, "stage_layers_200.vexa", "stage_layers_200_read.vexa_779"},
    };
    for (const cCase& c : aCases)
    {
        SCOPED_TRACE(c.m_pszVector);
        cStage stage;
        {
            cEntryContextScope scope(m_Context.WithStage(&stage));
            ASSERT_EQ(stage.SetSize(c.m_nWidth, c.m_nHeight, 0, 0), 1);
            FillStage(stage);
            cWriteAsVersion version(c.m_nVersion);
            ASSERT_EQ(stage.Save("out.vexa"), 1);
        }
        ExpectVector("out.vexa", c.m_pszVector);
        UseVector(c.m_pszVector, "out.vexa");
        cStage read;
        {
            cEntryContextScope scope(m_Context.WithStage(&read));
            ASSERT_EQ(read.Load("out.vexa"), 1);
            ASSERT_EQ(read.Save("again.vexa"), 1);
        }
        ExpectVector("again.vexa", c.m_pszReadBack);
    }
}

TEST_F(FileVectorsTest, PaletteFilesAreWrittenAndReadAsBefore)
{
    FillStage(Stage());
    FillPalettes(Stage(), Common());
    ASSERT_EQ(Stage().SavePaletteFile("p.jorp"), 1);
    ASSERT_EQ(Common().Save("c.cjorp"), 1);
    ExpectVector("p.jorp", "palette.jorp");
    ExpectVector("c.cjorp", "palette.cjorp");
    UseVector("palette.jorp", "p.jorp");
    UseVector("palette.cjorp", "c.cjorp");

    cStage other;
    {
        cEntryContextScope scope(m_Context.WithStage(&other));
        ASSERT_EQ(other.LoadPaletteFile("p.jorp", 0), 1);
        ASSERT_EQ(other.SavePaletteFile("p2.jorp"), 1);
    }
    ExpectVector("p2.jorp", "palette.jorp");
    cCommonPalette common;
    ASSERT_EQ(common.Load("c.cjorp"), 1);
    ASSERT_EQ(common.Save("c2.cjorp"), 1);
    ExpectVector("c2.cjorp", "palette.cjorp");
}

TEST_F(FileVectorsTest, DatabaseFilesAreWrittenAndReadAsBefore)
{
    std::filesystem::create_directories("data/database");
    cDatabase db = ChangedDatabase();
    ASSERT_EQ(db.Save(), 1);
    auto linuxPath = [](int nFile)
    {
        std::string str = DatabaseFilePath(nFile);
        for (char& c : str)
            if (c == '\\')
                c = '/';
        return str;
    };
    for (int i = 0; i < DBFILE_COUNT; ++i)
    {
        ExpectVector(linuxPath(i), "database_" + std::to_string(i) + ".dat");
        UseVector("database_" + std::to_string(i) + ".dat", linuxPath(i));
    }

    cDatabase loaded;
    ASSERT_EQ(loaded.Load(), 1);
    for (int i = 0; i < DBFILE_COUNT; ++i)
        std::filesystem::remove(linuxPath(i));
    ASSERT_EQ(loaded.Save(), 1);
    for (int i = 0; i < DBFILE_COUNT; ++i)
        ExpectVector(linuxPath(i), "database_" + std::to_string(i) + ".dat");
}

} // namespace
