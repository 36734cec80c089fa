// The editor settings, "e_data\EditConfig.dat" of older versions and the shared shown flags.
#include "project/edit_config.h"

#include "record_test_files.h"

#include <gtest/gtest.h>

namespace
{
// Changed builds settings that can be told from the defaults; WriteOldFile puts settings on disk
// in an older layout, ready for Load.
class cEditConfigTest : public cRecordFileTest
{
protected:
    // "EditConfig.dat" as a writer of that version laid it out: placements only from version 130.
    static void WriteOldFile(EditConfig& config, int nVersion)
    {
        if (nVersion >= 130)
        {
            SaveAs(config, "EditConfig.dat", nVersion);
            return;
        }
        {
            cWriteAsVersion version(nVersion);
            FILE* fp = CreateRecordFile("EditConfig.dat");
            // A failed ASSERT returns from this helper only, so the test that called it runs on.
            ASSERT_NE(fp, nullptr);
            // The qualified call writes just the base record's part, so no placements follow it in
            // the file.
            config.cRecord::Write(fp);
            CloseRecordFile(fp);
        }
        // Registers the members for the current version again, since a test may go on using the
        // same settings: one writes them at 100 and then at 197.
        config.RegisterMembers(g_nCurrentVersion);
    }

    // Settings in which every member differs from its default.
    static EditConfig Changed()
    {
        EditConfig config;
        // The values 100 to 116 go out in the order of the list, and the expectations lean on that
        // order: m_nBlockSheetPage is fourth and gets 103, m_nConvLineOut sixteenth and gets 115.
        // A member put in the middle shifts those behind it.
        int nValue = 100;
        for (int* pn : {&config.m_nStatusBarHeight, &config.m_nToolBarHeight, &config.m_nNewStagePalette,
                        &config.m_nBlockSheetPage, &config.m_nCharaSheetPage, &config.m_nItemSheetPage,
                        &config.m_nSizeChangeX, &config.m_nSizeChangeY, &config.m_nEditIfPlaced,
                        &config.m_nEditBeforePlace, &config.m_nAutoWorldNo, &config.m_nConvTrans,
                        &config.m_nConvTransColor, &config.m_nConvReplaceLine, &config.m_nConvLineIn,
                        &config.m_nConvLineOut, &config.m_nConvOverwrite})
            *pn = nValue++;
        config.m_strLastStage = "data\\vexa\\Stage1.vexa_779";
        config.m_strNewStageTemplate = "data\\vexa\\Base.vexa_779";
        config.m_strNewStagePaletteFile = "data\\jorp\\P.jorp";
        config.m_strConvOutput = "bmp\\out";
        for (int i = 0; i < WNDPOS_COUNT; ++i)
        {
            // m_nShown keeps its default of 1 in each placement, so the palettes of one kind
            // already agree and the sharing changes nothing in a round trip.
            config.m_WndPos[i].m_nSaved = 1;
            config.m_WndPos[i].m_nX = 10 + i;
        }
        return config;
    }
};
} // namespace

TEST_F(cEditConfigTest, NewSettingsHaveTheirDefaults)
{
    EditConfig config;
    EXPECT_EQ(config.m_nStatusBarHeight, 20);
    EXPECT_EQ(config.m_nToolBarHeight, 28);
    EXPECT_EQ(config.m_nNewStagePalette, 1);
    EXPECT_EQ(config.m_nEditBeforePlace, 1);
    EXPECT_EQ(config.m_nAutoWorldNo, 1);
    EXPECT_EQ(config.m_nConvTrans, 1);
    EXPECT_EQ(config.m_nConvLineIn, 1);
    EXPECT_EQ(config.m_nConvLineOut, 15);
    EXPECT_EQ(config.m_nConvOverwrite, 0);
    EXPECT_EQ(config.m_strNewStageTemplate, "data\\vexa\\Default.vexa_***");
    EXPECT_EQ(config.m_strConvOutput, "bmp\\convert");
    for (const cWndPos& pos : config.m_WndPos)
    {
        EXPECT_EQ(pos.m_nSaved, 0);
        EXPECT_EQ(pos.m_nShown, 1);
    }
}

TEST_F(cEditConfigTest, CurrentFileHoldsEveryMemberAndElevenPlacements)
{
    EditConfig config = Changed();
    const std::string strBytes = RecordBytes(config);
    // The file opens with the count of integers, which follow at four bytes each in bytes 4 to 71.
    // The count of strings therefore stands at 4 * 18 = 72.
    EXPECT_EQ(WordAt(strBytes, 0), 17);
    EXPECT_EQ(WordAt(strBytes, 4), 100);      // status bar height first
    EXPECT_EQ(WordAt(strBytes, 4 * 17), 116); // overwrite input last
    EXPECT_EQ(WordAt(strBytes, 4 * 18), 4);   // strings
    EditConfig read = RoundTrip(config);
    EXPECT_EQ(read, config);
}

TEST_F(cEditConfigTest, OlderFilesKeepTheDefaultsOfWhatTheyLack)
{
    EditConfig written = Changed();
    // 100 lies above 94 and below 130, so the file has the sheet pages but neither the new stage
    // palette nor the placements.
    WriteOldFile(written, 100);
    EditConfig read;
    ASSERT_EQ(read.Load("EditConfig.dat"), 1);
    EXPECT_EQ(read.m_nStatusBarHeight, 20);
    EXPECT_EQ(read.m_nToolBarHeight, 28);
    EXPECT_EQ(read.m_nNewStagePalette, 1);  // from 130
    EXPECT_EQ(read.m_nBlockSheetPage, 103); // above 94
    EXPECT_EQ(read.m_nSizeChangeX, 0);
    EXPECT_EQ(read.m_nConvLineOut, 115);
    EXPECT_EQ(read.m_strLastStage, written.m_strLastStage);
    EXPECT_EQ(read.m_strConvOutput, "bmp\\out");
    for (const cWndPos& pos : read.m_WndPos)
        EXPECT_EQ(pos, cWndPos());

    // Values that a file before 198 or 288 lacks are set, whatever the settings held before.
    WriteOldFile(written, 197);
    // Starts from changed settings, so a default found after the load must have been set by it:
    // m_nSizeChangeX, for example, goes from 106 to 0.
    EditConfig held = Changed();
    ASSERT_EQ(held.Load("EditConfig.dat"), 1);
    EXPECT_EQ(held.m_nSizeChangeX, 0);
    EXPECT_EQ(held.m_nSizeChangeY, 0);
    EXPECT_EQ(held.m_nStatusBarHeight, 20);
    EXPECT_EQ(held.m_WndPos[WNDPOS_WORLD_MAP].m_nX, 18);
}

TEST_F(cEditConfigTest, OnlyVersion130HoldsTheExtraString)
{
    for (int nVersion : {128, 129, 130, 131})
    {
        SCOPED_TRACE(nVersion);
        EditConfig written = Changed();
        // Set again on each pass, because the string is global and outlives the settings of one
        // pass.
        g_strDiscard = "discarded";
        WriteOldFile(written, nVersion);
        EditConfig read;
        ASSERT_EQ(read.Load("EditConfig.dat"), 1);
        EXPECT_EQ(read.m_strLastStage, written.m_strLastStage);
        EXPECT_EQ(read.m_strConvOutput, "bmp\\out");
        if (nVersion >= 130)
        {
            EXPECT_EQ(read.m_strNewStagePaletteFile, "data\\jorp\\P.jorp");
        }
    }
}

TEST_F(cEditConfigTest, PalettesOfOneKindAreShownTogether)
{
    EditConfig written;
    // The flags are chosen so that the block palette's flag must be the one that wins. The common
    // kind holds 0, 1 and the default 1 and ends as 0; the stage kind holds 1, the default 1 and 0
    // and ends as 1. Taking the last, the larger or the smaller flag would fail one of the two.
    written.m_WndPos[WNDPOS_COMMON_BLOCK].m_nShown = 0;
    written.m_WndPos[WNDPOS_COMMON_CHARA].m_nShown = 1;
    written.m_WndPos[WNDPOS_STAGE_BLOCK].m_nShown = 1;
    written.m_WndPos[WNDPOS_STAGE_ITEM].m_nShown = 0;
    // Written without the sharing, as a file of another build could hold them.
    {
        FILE* fp = CreateRecordFile("EditConfig.dat");
        ASSERT_NE(fp, nullptr);
        written.cRecord::Write(fp);
        for (cWndPos& pos : written.m_WndPos)
            pos.Write(fp);
        CloseRecordFile(fp);
    }
    EditConfig read;
    ASSERT_EQ(read.Load("EditConfig.dat"), 1);
    for (int i : {WNDPOS_COMMON_BLOCK, WNDPOS_COMMON_CHARA, WNDPOS_COMMON_ITEM})
        EXPECT_EQ(read.m_WndPos[i].m_nShown, 0) << i;
    for (int i : {WNDPOS_STAGE_BLOCK, WNDPOS_STAGE_CHARA, WNDPOS_STAGE_ITEM})
        EXPECT_EQ(read.m_WndPos[i].m_nShown, 1) << i;
}
