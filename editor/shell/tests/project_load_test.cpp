// The project load on a copy of the default project, its failures one file at a time, the
// pictures it builds, and the reopening of the last stage.
#include "common/bitmap.h"
#include "common/bmp_writer.h"
#include "common/record.h"
#include "editor/shell/editor_app.h"
#include "editor/shell/project_load.h"
#include "editor/shell/stage_doc.h"
#include "project/database.h"
#include "project/project_notice.h"
#include "project/stage.h"
#include "project/stage_file.h"
#include "project/var_names.h"
#include "project/world_map.h"
#include "testsupport/bmp_image.h"
#include "testsupport/dialog_script.h"
#include "testsupport/rle_pictures.h"
#include "testsupport/temp_folder.h"

#include <testhost.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Loads a fresh copy of the default project and checks what that leaves in the global pictures,
// variable names and stage document, and how the load ends when a file is missing or damaged. The
// load works on shared state, so the base fixture rebuilds the folder and resets the pictures and
// the document for each test. A helper wraps the call, answers the error boxes and hands their
// texts back. The derived fixture saves a known stage, and its test cuts, replaces or misnames
// that file to follow the reopening through success, repair and failure.
std::vector<std::string> g_Notices;

// Caption and text are joined with a bar, so a single search covers the whole notice; the first
// argument is not kept.
void RecordNotice(int, const char* pszCaption, const char* pszText)
{
    g_Notices.push_back(std::string(pszCaption) + "|" + pszText);
}

// The pixel of an 8-bit picture.
BYTE At(const cBitmap& b, int x, int y)
{
    // Rows are bmWidthBytes apart, which includes their padding, so the pixel width would not do
    // here. Neither x nor y is checked; callers keep them inside the picture.
    return b.m_pBits[static_cast<size_t>(y) * b.m_Bitmap.bmWidthBytes + x];
}

class ProjectLoadTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        // The record version is global and has to be set before any file is read or written; the
        // stage files used below carry the same 779 in their extension.
        SetRecordVersion(779, false);
        InstallEditorRoutes();
        fs::copy(MG_DEFAULT_PROJECT_DIR, Folder(), fs::copy_options::recursive);
        // The load reads from data, so the default files are copied there; the folder default
        // keeps intact copies from which a test can restore them.
        fs::copy(Folder() / "default", Folder() / "data", fs::copy_options::recursive);
        // With every picture released, a handle found after a load must come from that load.
        for (cBitmap& b : g_Bitmap)
            b.Release();
        // The document starts as open and with a path, so the later checks for 0 and an empty path
        // hold only if the load has cleared both.
        g_StageDoc.m_strPath = "x";
        g_StageDoc.m_bOpen = 1;
        g_Notices.clear();
    }

    void TearDown() override
    {
        // The derived fixture sets a notice procedure and a memory figure; both are undone here,
        // so it needs no TearDown of its own.
        SetProjectNoticeProc(nullptr);
        PlatformTest_SetFreePhysicalMemory(FALSE, 0);
        cTempFolderTest::TearDown();
    }

    // LoadProject with every error box answered; the texts of the boxes.
    int Load(std::vector<std::string>* pTexts = nullptr)
    {
        // The object has to live through the load and the message pump, so that a box raised in
        // either is answered instead of holding up the test.
        cErrorBoxAnswer answer;
        const int n = LoadProject();
        PumpMessages();
        if (pTexts)
            *pTexts = answer.m_vTexts;
        return n;
    }
};

TEST_F(ProjectLoadTest, LoadsTheDefaultProjectWithItsPicturesAndSheets)
{
    std::vector<std::string> texts;
    ASSERT_EQ(1, Load(&texts));
    EXPECT_TRUE(texts.empty()) << texts[0];
    EXPECT_EQ(kCommonVarCount, g_vVarName.Count());
    EXPECT_EQ(0, g_StageDoc.m_bOpen);
    EXPECT_TRUE(g_StageDoc.m_strPath.empty());

    // Every picture file loads with the depth it has.
    for (int i = 1; i < PIC_COUNT; ++i)
    {
        // The world map may name no background at all, so this picture has its own check below.
        if (i == PIC_WORLD_BACK)
            continue;
        ASSERT_NE(nullptr, g_Bitmap[i].m_hBitmap) << i;
        // From PIC_SHEET_BLOCK on the pictures are put together from others. Those before it are
        // compared in depth and width with a separate read of the same file.
        if (i < PIC_SHEET_BLOCK)
        {
            cLoadedBmp file;
            ASSERT_TRUE(LoadBmpThroughGdi(PictureTable()[i].szPath, file)) << PictureTable()[i].szPath;
            EXPECT_EQ(file.m_nBpp, g_Bitmap[i].m_Bitmap.bmBitsPixel) << i;
            EXPECT_EQ(file.m_nWidth, g_Bitmap[i].m_nWidth) << i;
        }
    }
    // The background pictures follow the stage and the world map; an empty name releases them.
    if (g_Stage.m_vScrollLayer.empty() || g_Stage.m_vScrollLayer.At(0).m_strPicture.empty())
    {
        EXPECT_EQ(nullptr, g_Bitmap[PIC_BACK].m_hBitmap);
    }
    if (g_WorldMap.m_strBackBmp.empty())
    {
        EXPECT_EQ(nullptr, g_Bitmap[PIC_WORLD_BACK].m_hBitmap);
    }
    else
    {
        // The table's path for this picture is not fixed: after the load it must be the name that
        // the world map gives.
        EXPECT_EQ(g_WorldMap.m_strBackBmp, PictureTable()[PIC_WORLD_BACK].szPath);
    }

    // Pictures 3, 5 ... 17 are 2, 4 ... 16 mirrored cell by cell; 21 is 20 in 16-dot cells.
    const cBitmap& drawn = g_Bitmap[PIC_CHARA_FIRST];
    const cBitmap& mirrored = g_Bitmap[PIC_CHARA_FIRST + 1];
    ASSERT_EQ(8, drawn.m_Bitmap.bmBitsPixel);
    int nDiffer = 0;
    for (int y = 0; y < drawn.m_nHeight; y += 7)
        for (int x = 0; x < 64; ++x)
        {
            // Mirroring works within each 32-dot cell, not across the row: (x / 32) * 32 is the
            // cell's left edge and 31 - x % 32 the column inside it. For x = 35 that is 32 + 31 -
            // 3 = 60.
            EXPECT_EQ(At(drawn, x, y), At(mirrored, (x / 32) * 32 + 31 - x % 32, y)) << x << "," << y;
            nDiffer += At(drawn, x, y) != At(drawn, 31 - x % 32, y);
        }
    EXPECT_GT(nDiffer, 0) << "a symmetric sheet would not show the mirroring";
    const cBitmap& shot = g_Bitmap[PIC_SHOT];
    // Shots are mirrored in 16-dot cells, so column 3 lands at 15 - 3 = 12.
    EXPECT_EQ(At(shot, 3, 5), At(g_Bitmap[PIC_SHOT_MIRRORED], 12, 5));

    // The sheets: 256 x 480, built from the pictures.
    for (int i = PIC_SHEET_BLOCK; i <= PIC_SHEET_MARK; ++i)
    {
        EXPECT_EQ(256, g_Bitmap[i].m_nWidth);
        EXPECT_EQ(480, g_Bitmap[i].m_nHeight);
    }
    const cBitmap& block = g_Bitmap[PIC_BLOCK];
    // The limits keep each sample inside both the picture and the 256 x 480 sheet. The odd steps
    // fall on different places within the cells.
    for (int y = 0; y < std::min(480, block.m_nHeight); y += 13)
        for (int x = 0; x < std::min(256, block.m_nWidth); x += 11)
            ASSERT_EQ(At(block, x, y), At(g_Bitmap[PIC_SHEET_BLOCK], x, y)) << x << "," << y;
    for (int j = 0; j < 8; ++j)
    {
        // Drawn and mirrored characters alternate, so a step of 2 picks the drawn ones. Their
        // first 32 columns stand side by side in the sheet: j = 3 takes the picture at
        // PIC_CHARA_FIRST + 6 and starts at x = 96.
        const cBitmap& chara = g_Bitmap[PIC_CHARA_FIRST + 2 * j];
        for (int y = 0; y < std::min(480, chara.m_nHeight); y += 17)
            for (int x = 0; x < 32; x += 5)
                ASSERT_EQ(At(chara, x, y), At(g_Bitmap[PIC_SHEET_CHARA], 32 * j + x, y)) << j;
        const cBitmap& item = g_Bitmap[PIC_ITEM];
        // The sheet takes every second 32-dot cell of the item picture and closes the gaps: for j
        // = 2, column 135 goes to column 71. A picture too narrow for a cell has nothing to
        // compare there.
        if (64 * j + 31 < item.m_nWidth)
        {
            EXPECT_EQ(At(item, 64 * j + 7, 9), At(g_Bitmap[PIC_SHEET_ITEM], 32 * j + 7, 9)) << j;
        }
    }
    // Shot cell (j 1, k 16) lands at x = 32 + 64 + 8, y = 32 + 8.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(At(shot, 32 + x, 16 * 16 + y), At(g_Bitmap[PIC_SHEET_SHOT], 104 + x, 40 + y));
    EXPECT_EQ(At(g_Bitmap[PIC_MARK], 5, 5), At(g_Bitmap[PIC_SHEET_MARK], 5, 5));
    // The second palette is the file's colour table.
    BYTE second[1024];
    ASSERT_TRUE(LoadPalette(second, "bmp\\plt\\Palette2.bmp"));
    EXPECT_EQ(0, std::memcmp(second, g_RefPalette, sizeof second));
    // Equal addresses mean that both names stand for one palette in memory, so there is no second
    // copy to keep in step.
    EXPECT_EQ(&g_LibPalette[0], &m_Pal[0]);
}

// A character sheet saved run-length encoded (as paint programs save 256-colour pictures) loads as
// its uncompressed twin does, mirrored copy included.
TEST_F(ProjectLoadTest, ARunLengthEncodedCharacterSheetLoadsAsItsTwin)
{
    rletest::CopyTwins(Folder());
    // The encoded sprite takes the place of the first character sheet in the temporary copy, so
    // the load picks it up under the usual name.
    fs::copy_file(Folder() / "sprite_rle8.bmp", Folder() / "bmp" / "Character1.bmp",
                  fs::copy_options::overwrite_existing);
    std::vector<std::string> texts;
    ASSERT_EQ(1, Load(&texts));
    EXPECT_TRUE(texts.empty()) << texts[0];
    // 0 asks for the picture as drawn and 32 for mirroring in 32-dot cells; they belong to the
    // first character picture and the one after it.
    for (int nMirror : {0, 32})
    {
        cBitmap twin;
        ASSERT_TRUE(twin.LoadFile("sprite_plain8.bmp", 8, true, nMirror, 0));
        const cBitmap& loaded = g_Bitmap[PIC_CHARA_FIRST + (nMirror ? 1 : 0)];
        // The sizes have to agree before memcmp, which reads the twin's byte count from both
        // buffers.
        ASSERT_EQ(twin.m_nWidth, loaded.m_nWidth);
        ASSERT_EQ(twin.m_nHeight, loaded.m_nHeight);
        EXPECT_EQ(0, std::memcmp(twin.m_pBits, loaded.m_pBits,
                                 static_cast<size_t>(twin.m_Bitmap.bmWidthBytes) * twin.m_nHeight))
            << "mirror " << nMirror;
    }
}

TEST_F(ProjectLoadTest, EachMissingOrRefusedFileEndsTheLoadWithItsMessage)
{
    struct cCase
    {
        const char* m_pszFile; // Linux path below the project
        bool m_bRemove;        // else its bytes are replaced with a hostile few
        std::string m_strMessage;
    };
    const std::string kCopyHint = "の読み込みに失敗しました！";
    // System.dat stands here both removed and damaged, and both must end in the same message. The
    // palettes and pictures have wordings of their own.
    const cCase cases[] = {
        {"data/GValInfo.dat", true, "data\\GValInfo.dat " + kCopyHint},
        {"data/System.dat", true, "data\\System.dat " + kCopyHint},
        {"data/System.dat", false, "data\\System.dat " + kCopyHint},
        {"data/CommonPalette.cjorp", false, "data\\CommonPalette.cjorp " + kCopyHint},
        {"data/PrjOption.dat", true, "data\\PrjOption.dat " + kCopyHint},
        {"data/WorldMap.dat", false, "data\\WorldMap.dat " + kCopyHint},
        {"bmp/plt/Palette.bmp", true, "パレットの生成に失敗！\nbmp\\plt\\Palette.bmp が見つかりません！"},
        {"bmp/plt/Palette2.bmp", true, "パレットの生成に失敗！\nbmp\\plt\\Palette2.bmp が見つかりません！"},
        {"bmp/Block.bmp", true, "bmp\\Block.bmp が読み込めません！"},
        {"bmp/Item.bmp", false, "bmp\\Item.bmp が読み込めません！"},
        {"bmp/Accessory.bmp", false, "bmp\\Accessory.bmp が読み込めません！"},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszFile);
        // Each case starts from a full data folder, whatever the case before it damaged or the
        // load wrote. Files under bmp lie outside it and are put back from keep at the end of the
        // round.
        fs::remove_all(Folder() / "data");
        fs::copy(Folder() / "default", Folder() / "data", fs::copy_options::recursive);
        const std::string keep = ReadAll(c.m_pszFile);
        if (c.m_bRemove)
            fs::remove(Folder() / c.m_pszFile);
        else
        {
            // A record file whose counts run past its end; a picture whose rows are not there.
            const bool bPicture = std::string(c.m_pszFile).find(".bmp") != std::string::npos;
            // A picture keeps its first 54 bytes, the 14 of the file header and the 40 of the info
            // header, so it still announces its size while only 40 filler bytes follow. The other
            // files keep 18 bytes and end after 58.
            MakeFile(c.m_pszFile, keep.substr(0, bPicture ? 54 : 18) + std::string(40, '\xff'));
        }
        for (cBitmap& b : g_Bitmap)
            b.Release();
        std::vector<std::string> texts;
        EXPECT_EQ(0, Load(&texts));
        // One box and no more: the load must stop at the first failure and not go on to complain
        // about what depends on it.
        ASSERT_EQ(1u, texts.size());
        EXPECT_NE(std::string::npos, texts[0].find(c.m_strMessage)) << texts[0];
        // The first failure wins: the last picture is never reached.
        EXPECT_EQ(nullptr, g_Bitmap[PIC_SHEET_MARK].m_hBitmap);
        MakeFile(c.m_pszFile, keep);
    }
}

TEST_F(ProjectLoadTest, TheVariableNamesAreAlwaysAThousand)
{
    // One name too few and one too many, on either side of the fixed thousand.
    for (int nCount : {999, 1001})
    {
        cVector<cVarName> names(static_cast<size_t>(nCount));
        for (int i = 0; i < nCount; ++i)
            names.At(i).m_strName = "v" + std::to_string(i);
        ASSERT_EQ(1, SaveVarNameList(names, "data\\GValInfo.dat"));
        ASSERT_EQ(1, Load());
        ASSERT_EQ(1000, g_vVarName.Count());
        EXPECT_EQ("v998", g_vVarName.At(998).m_strName);
        // A list of 999 is filled up with an empty name at index 999. A list of 1001 ends in
        // v1000, which is cut off, so v999 stays last.
        EXPECT_EQ(nCount == 999 ? "" : "v999", g_vVarName.At(999).m_strName) << nCount;
    }
}

TEST_F(ProjectLoadTest, TheDefaultStageIsCopiedOnlyWhenTheProjectHasNone)
{
    // With the folder emptied the load finds no stage and has to copy the default one.
    for (const auto& e : fs::directory_iterator(Folder() / "data" / "vexa"))
        fs::remove(e.path());
    const std::string strDefault = ReadAll("default/vexa/Default.vexa_779");
    // The default must have content, or two empty results would match below and prove nothing.
    ASSERT_FALSE(strDefault.empty());
    ASSERT_EQ(1, Load());
    EXPECT_EQ(strDefault, ReadAll("data/vexa/Default.vexa_779"));
    // A stage of the project's own is left as it is.
    MakeFile("data/vexa/Default.vexa_779", "mine");
    ASSERT_EQ(1, Load());
    EXPECT_EQ("mine", ReadAll("data/vexa/Default.vexa_779"));
}

// A 64 x 32 8-bit picture whose left half is colour 3 and right half colour 5, the first column 7.
void WriteSheet(const char* pszPath)
{
    std::vector<BYTE> pixels(64 * 32);
    // Column 0 has a colour of its own to show the mirroring: it moves to column 31 in cells of 32
    // and to column 63 in cells of 64.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[static_cast<size_t>(y) * 64 + x] = x == 0 ? 7 : x < 32 ? 3 : 5;
    std::vector<RGBQUAD> colours(256);
    // Each index gets the grey of its own value, so no two entries share a colour.
    for (int i = 0; i < 256; ++i)
        colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0};
    // The image only points into the two vectors, which must stay alive until the file is written.
    cBmpImage image{64, 32, 8, pixels.data(), colours.data()};
    ASSERT_TRUE(WriteBmpFile(pszPath, image));
}

TEST_F(ProjectLoadTest, SpecialBitmapsSkipEntryZeroAndRefuseCellsOutsideTheirPicture)
{
    WriteSheet("bmp\\chara_sp\\sheet.bmp");
    struct cCase
    {
        int m_bGiant;
        int m_nSize;
        const char* m_pszPath;
        bool m_bLoads;
    };
    // With the giant flag the size counts units of 32 dots: 2 makes cells of 64, exactly the
    // sheet's width, and 3 would need 96. 0x7FFFFFFF times 32 does not fit an int and -4 is no
    // size, so both must be refused too. Without the flag the cells are 32 wide.
    const cCase cases[] = {
        {0, 0, "bmp\\chara_sp\\sheet.bmp", true},   {1, 2, "bmp\\chara_sp\\sheet.bmp", true},
        {1, 3, "bmp\\chara_sp\\sheet.bmp", false},  {1, 0x7FFFFFFF, "bmp\\chara_sp\\sheet.bmp", false},
        {1, -4, "bmp\\chara_sp\\sheet.bmp", false}, {0, 0, "bmp\\chara_sp\\none.bmp", false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_nSize);
        cVector<cEdBmpCharaExc> entries(2);
        // Entry 0 gets a path that would load, so its empty pictures below show that it was
        // skipped and did not fail.
        entries.At(0).m_strPath = "bmp\\chara_sp\\sheet.bmp";
        entries.At(1).m_strPath = c.m_pszPath;
        entries.At(1).m_nGiant = c.m_bGiant;
        entries.At(1).m_nGiantSize = c.m_nSize;
        cBitmapList pictures;
        cErrorBoxAnswer answer;
        EXPECT_EQ(c.m_bLoads ? 1 : 0, LoadCharaSpecialBitmaps(pictures, entries));
        PumpMessages();
        // Each entry has two places, drawn and then mirrored, so entry 1 sits at 2 and 3. The list
        // has its full length even when an entry is refused.
        ASSERT_EQ(4, pictures.Count());
        EXPECT_EQ(nullptr, pictures[0].m_hBitmap) << "entry 0 is never loaded";
        EXPECT_EQ(nullptr, pictures[1].m_hBitmap);
        if (c.m_bLoads)
        {
            EXPECT_TRUE(answer.m_vTexts.empty());
            const int nCell = c.m_bGiant ? 64 : 32;
            EXPECT_EQ(7, At(pictures[2], 0, 4));
            EXPECT_EQ(7, At(pictures[3], nCell - 1, 4)) << "mirrored in cells of " << nCell;
        }
        else
        {
            ASSERT_EQ(1u, answer.m_vTexts.size());
            EXPECT_NE(std::string::npos,
                      answer.m_vTexts[0].find(std::string(c.m_pszPath) + " の読み込みに失敗！"))
                << answer.m_vTexts[0];
        }
    }
}

// Saves a stage 40 wide to disk and then leaves a different one, 20 wide, in memory, so that the
// width shows later whether the file was loaded. It keeps the file's bytes for the test to
// restore, cut short or use as the backup.
class LastStageTest : public ProjectLoadTest
{
protected:
    void SetUp() override
    {
        ProjectLoadTest::SetUp();
        SetProjectNoticeProc(&RecordNotice);
        // Free memory is fixed at 4 GB, so nothing decided from it depends on the machine that
        // runs the test.
        PlatformTest_SetFreePhysicalMemory(TRUE, 1ull << 32);
        g_Stage.Reset();
        g_Stage.SetSize(40, 20, 0, 0);
        g_Stage.m_nUndoSteps = 3;
        g_Stage.m_strName = "saved";
        ASSERT_EQ(1, g_Stage.Save("data\\vexa\\Mine.vexa_779"));
        m_strStage = ReadAll("data/vexa/Mine.vexa_779");
        g_Stage.Reset();
        g_Stage.SetSize(20, 15, 0, 0);
    }
    std::string m_strStage;
};

TEST_F(LastStageTest, OpensTheStageOrLeavesAnEmptyOneClosed)
{
    struct cCase
    {
        const char* m_pszName;
        const char* m_pszPath;
        std::string m_strFile;   // the stage file's bytes ("" none)
        std::string m_strBackup; // "data/work/Mine.vexa_779" ("" none)
        // Also the value expected in m_bOpen; on 0 the document's path must be empty.
        int m_nResult;
        // Tells which stage is in memory: 20 is the one from before the call, 32 the empty one
        // after a failed load, 40 the saved one.
        int m_nWidth;
    };
    // Without its last four bytes the file starts as a proper stage and runs out before its end.
    const std::string damaged = m_strStage.substr(0, m_strStage.size() - 4);
    const cCase cases[] = {
        {"empty path", "", m_strStage, "", 0, 20},
        {"loads", "data\\vexa\\Mine.vexa_779", m_strStage, "", 1, 40},
        {"missing", "data\\vexa\\Gone.vexa_779", m_strStage, "", 0, 32},
        {"damaged, no backup", "data\\vexa\\Mine.vexa_779", damaged, "", 0, 32},
        {"damaged, backup", "data\\vexa\\Mine.vexa_779", damaged, m_strStage, 1, 40},
        {"hostile", "data\\vexa\\Mine.vexa_779", std::string("\x0b\x03\0\0", 4) + std::string(300, '\x7f'),
         "", 0, 32},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        MakeFile("data/vexa/Mine.vexa_779", c.m_strFile);
        // Removing a file that is not there is no error. A backup left from an earlier case would
        // repair a damaged file that is meant to fail.
        fs::remove(Folder() / "data" / "work" / "Mine.vexa_779");
        if (!c.m_strBackup.empty())
            MakeFile("data/work/Mine.vexa_779", c.m_strBackup);
        g_Stage.Reset();
        g_Stage.SetSize(20, 15, 0, 0);
        // Neither value may survive the call: a failure has to empty the path, a success has to
        // set both.
        g_StageDoc.m_strPath = "old";
        g_StageDoc.m_bOpen = 0;
        EXPECT_EQ(c.m_nResult, OpenLastStage(c.m_pszPath));
        EXPECT_EQ(c.m_nWidth, g_Stage.m_nWidth);
        EXPECT_EQ(c.m_nResult, g_StageDoc.m_bOpen);
        EXPECT_EQ(c.m_nResult ? std::string(c.m_pszPath) : "", g_StageDoc.m_strPath);
        if (c.m_nResult)
        {
            EXPECT_EQ("saved", g_Stage.m_strName);
        }
        // The history is sized for the stage as it now is: its steps, its pitch and height.
        const int nDepth = g_Stage.m_nUndoSteps;
        ASSERT_EQ(nDepth, g_StageDoc.HistoryDepth());
        if (nDepth > 0)
        {
            // The cells are counted by the pitch and not by the width, and the product is formed
            // in size_t.
            EXPECT_EQ(static_cast<size_t>(g_Stage.m_nPitch) * g_Stage.m_nHeight, g_StageDoc.m_nHistoryCells);
        }
        EXPECT_EQ(0, g_StageDoc.m_nUndoCount);
    }
    // The repaired file told the user so.
    ASSERT_FALSE(g_Notices.empty());
    // Notices add up over all the cases and the first must be the repair's, so the cases before
    // it, the damaged file without a backup among them, may not have put up a different one.
    EXPECT_NE(std::string::npos, g_Notices[0].find("ファイルの復旧")) << g_Notices[0];
}

} // namespace
