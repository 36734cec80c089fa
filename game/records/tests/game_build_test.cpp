// The game's build of the project records: the start-up settings and what they change in reading.
#include "game/records/game_build.h"

#include "common/main_window.h"
#include "project/build_settings.h"
#include "project/chara_entry.h"
#include "project/flow.h"
#include "project/prj_option.h"
#include "project/stage.h"
#include "project/tests/cmd_test_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Every test starts from the editor's settings and leaves them so.
class GameBuildTest : public cTempFolderTest
{
protected:
    // The record version, the stripping of carriage returns and the record build are program-wide,
    // so a test that switched to the game's settings would change what the next test reads. They
    // are put back before the base class cleans up.
    void TearDown() override
    {
        SetRecordVersion(779, false);
        SetEditorRecordBuild();
        cTempFolderTest::TearDown();
    }

    // The id is what the tests recognise a flow by after a read has dropped some of its
    // neighbours.
    static cEdFlow MakeFlow(unsigned char bTestOnly, unsigned char cId)
    {
        cEdFlow flow;
        flow.m_bTestOnly = bTestOnly;
        flow.m_cId = cId;
        return flow;
    }

    cDatabaseSizes m_Sizes;
};

TEST_F(GameBuildTest, StartUpSwitchesOnTheGamesDifferences)
{
    // The argument tells whether the editor started the game: false removes the test-only flows,
    // true keeps them.
    SetGameRecordSettings(false);
    EXPECT_EQ(g_nCurrentVersion, 779);
    EXPECT_TRUE(g_bStripCR);
    EXPECT_TRUE(g_RecordBuild.m_bDropFlowMemos);
    EXPECT_TRUE(g_RecordBuild.m_bRemoveTestOnlyFlows);
    EXPECT_FALSE(g_RecordBuild.m_bStageDefaultSized);
    EXPECT_FALSE(g_RecordBuild.m_bProjectDefaultEntries);

    // Called on top of the first call without a reset between, so the switch has to be turned off
    // again, not just left alone.
    SetGameRecordSettings(true);
    EXPECT_FALSE(g_RecordBuild.m_bRemoveTestOnlyFlows);
}

TEST_F(GameBuildTest, FlowReadByTheGameLosesItsMemoAndCarriageReturns)
{
    cEdFlow flow;
    // The carriage return lets the editor's read below prove two things at once: the memo is kept,
    // and nothing is stripped from it.
    flow.m_strMemo = "a\r\nb";
    cEdCmd cmd = MakeCmd(CMD_FAMILY_CHARA, CMD_JUMP, {1, 2, 3, 4, 5});
    flow.m_vCmd.push_back(cmd);
    SaveAtVersion(flow, "flow.dat", 779);

    // Read before the switch to the game's settings, since the settings in force at the time of
    // the read decide what happens to the memo.
    cEdFlow editorRead;
    LoadRecord(editorRead, "flow.dat");
    EXPECT_EQ(editorRead.m_strMemo, "a\r\nb");

    SetGameRecordSettings(false);
    cEdFlow gameRead;
    LoadRecord(gameRead, "flow.dat");
    EXPECT_EQ(gameRead.m_strMemo, "");
    ASSERT_EQ(gameRead.m_vCmd.size(), 1u);

    // Written back by the game, the memo is the empty string.
    SaveAtVersion(gameRead, "again.dat", 779);
    // The version word is at 0 and the member count at 4. The ten members fill the ten bytes from
    // 8, so the string count is at 18 and the length of the first string at 22. An empty string
    // has length 1.
    const std::vector<unsigned char> vBytes = FileBytes("again.dat");
    EXPECT_EQ(WordAt(vBytes, 4), 10);     // member count
    EXPECT_EQ(WordAt(vBytes, 8 + 10), 1); // string count
    EXPECT_EQ(WordAt(vBytes, 8 + 14), 1); // the memo: empty
}

TEST_F(GameBuildTest, CarriageReturnsAreStrippedFromEveryStringTheGameReads)
{
    cEdFlow flow;
    flow.m_strMemo = "x\r\r\ny\r";
    SaveAtVersion(flow, "flow.dat", 779);
    // Turns on stripping alone. With the game's full settings the memo would be dropped and there
    // would be no string left to check.
    SetRecordVersion(779, true);
    cEdFlow read;
    LoadRecord(read, "flow.dat");
    // Each carriage return goes, also a doubled one and one without a line feed after it, while
    // the line feed stays.
    EXPECT_EQ(read.m_strMemo, "x\ny");
}

TEST_F(GameBuildTest, RemoveTestOnlyFlowsKeepsTheOthersInOrder)
{
    struct Case
    {
        std::vector<int> vnTestOnly;
        std::vector<int> vnKeptIds;
    };
    // Ids count from 1, so flags {1, 0, 1, 1, 0} leave flows 2 and 5. Neighbouring test-only flows
    // are included because a removal that steps on after erasing would miss the second of them.
    const Case aCases[] = {
        {{}, {}},        {{0, 0, 0}, {1, 2, 3}}, {{1, 1, 0}, {3}},
        {{1, 1, 1}, {}}, {{0, 1, 0, 1}, {1, 3}}, {{1, 0, 1, 1, 0}, {2, 5}},
    };
    for (const Case& c : aCases)
    {
        cFlowList vFlow;
        for (size_t i = 0; i < c.vnTestOnly.size(); ++i)
            vFlow.push_back(
                MakeFlow(static_cast<unsigned char>(c.vnTestOnly[i]), static_cast<unsigned char>(i + 1)));
        RemoveTestOnlyFlows(vFlow);
        std::vector<int> vnIds;
        for (const cEdFlow& flow : vFlow)
            vnIds.push_back(flow.m_cId);
        EXPECT_EQ(vnIds, c.vnKeptIds);
    }
}

TEST_F(GameBuildTest, ChangeFlowCommandDropsTestOnlyFlowsUnlessStartedByTheEditor)
{
    // Written under the editor's settings, so the file holds all three flows and any loss happens
    // in reading.
    cEdCmd cmd = MakeCmd(CMD_FAMILY_ITEM, ITEMCMD_CHANGE_FLOW);
    cmd.m_vFlow.push_back(MakeFlow(1, 1));
    cmd.m_vFlow.push_back(MakeFlow(1, 2));
    cmd.m_vFlow.push_back(MakeFlow(0, 3));
    SaveAtVersion(cmd, "cmd.dat", 779);

    struct Case
    {
        bool bGame;
        bool bStartedByEditor;
        size_t nFlows;
    };
    // The editor's case must stay first: the loop never goes back to the editor's settings, so a
    // later one would read with the game's.
    for (const Case& c : {Case{false, false, 3}, Case{true, true, 3}, Case{true, false, 1}})
    {
        if (c.bGame)
            SetGameRecordSettings(c.bStartedByEditor);
        cEdCmd read;
        LoadRecord(read, "cmd.dat");
        // Stops the test on a wrong count, so that back() is not called on an empty list.
        ASSERT_EQ(read.m_vFlow.size(), c.nFlows);
        EXPECT_EQ(read.m_vFlow.back().m_cId, 3);
    }
}

TEST_F(GameBuildTest, CharacterDropsTestOnlyFlowsUnlessStartedByTheEditor)
{
    cEdChara chara;
    chara.m_sGraphic = 3;
    chara.m_vFlow.push_back(MakeFlow(1, 1));
    chara.m_vFlow.push_back(MakeFlow(1, 2));
    chara.m_vFlow.push_back(MakeFlow(0, 3));
    SaveAtVersion(chara, "chara.dat", 779);

    struct Case
    {
        bool bGame;
        bool bStartedByEditor;
        std::vector<int> vnIds;
    };
    for (const Case& c : {Case{false, false, {1, 2, 3}}, Case{true, true, {1, 2, 3}}, Case{true, false, {3}}})
    {
        SCOPED_TRACE(testing::Message() << c.bGame << c.bStartedByEditor);
        // Puts the record build back each round, so that a case does not inherit the switches of
        // the one before it.
        SetEditorRecordBuild();
        if (c.bGame)
            SetGameRecordSettings(c.bStartedByEditor);
        cEdChara read;
        LoadRecord(read, "chara.dat");
        std::vector<int> vnIds;
        for (const cEdFlow& flow : read.m_vFlow)
            vnIds.push_back(flow.m_cId);
        EXPECT_EQ(vnIds, c.vnIds);
    }
}

TEST_F(GameBuildTest, GameStageStartsWithoutSizeAndNamesAndTakesThemFromItsFile)
{
    cStage editor;
    EXPECT_EQ(editor.m_nWidth, 20);
    EXPECT_EQ(editor.m_nHeight, 15);
    EXPECT_EQ(editor.m_nWidthDots, 640);
    // 32 x 15 = 480 blocks, not 20 x 15 = 300: the size of the list does not follow from m_nWidth.
    EXPECT_EQ(editor.m_vBlock.size(), 32u * 15u);
    EXPECT_EQ(editor.m_vVarName.size(), 1000u);
    // Marks the last of the 1000 names, so that finding it after the load shows the list was read
    // to its end.
    editor.m_vVarName[999].m_strName = "最後";
    ASSERT_EQ(editor.Save("stage.dat"), 1);

    SetGameRecordSettings(false);
    // Constructed after the switch, because the defaults depend on the settings in force at
    // construction; the editor's stage above keeps its values.
    cStage game;
    EXPECT_EQ(game.m_nWidth, 0);
    EXPECT_EQ(game.m_nHeight, 0);
    EXPECT_EQ(game.m_nWidthDots, 0);
    EXPECT_TRUE(game.m_vBlock.empty());
    EXPECT_TRUE(game.m_vChara.empty());
    EXPECT_TRUE(game.m_vItem.empty());
    EXPECT_TRUE(game.m_vVarName.empty());
    // Every other default is the editor's.
    EXPECT_EQ(game.m_nFrameRate, editor.m_nFrameRate);
    EXPECT_EQ(game.m_nUndoSteps, 1);
    EXPECT_EQ(game.m_vBlockPalette.size(), 1u);
    EXPECT_EQ(game.m_vScrollLayer.size(), 1u);
    EXPECT_EQ(game.m_vnRanking, editor.m_vnRanking);

    ASSERT_EQ(game.Load("stage.dat"), 1);
    EXPECT_EQ(game.m_nWidth, 20);
    EXPECT_EQ(game.m_nHeight, 15);
    EXPECT_EQ(game.m_vBlock.size(), 32u * 15u);
    ASSERT_EQ(game.m_vVarName.size(), 1000u);
    EXPECT_EQ(game.m_vVarName[999].m_strName, "最後");
}

TEST_F(GameBuildTest, ShortPalettesGrowWithTheProjectsEntriesOnlyInTheEditor)
{
    // The program's context is first used here in the editor's form and then switched: it must
    // follow the settings, not keep what it saw first.
    const cPrjOption saved = g_PrjOption;
    // Values that differ from a plain character's, so an entry carrying them must have come from
    // the project's options.
    g_PrjOption.m_DefChara.m_strName = "既定";
    g_PrjOption.m_DefChara.m_nHp = 77;

    struct Case
    {
        bool bGame;
        short sGraphic;
        const char* pszName;
    };
    // The editor's case is repeated after the game's to show that the context follows a switch in
    // both directions.
    for (const Case& c : {Case{false, 1, "既定"}, Case{true, 0, ""}, Case{false, 1, "既定"}})
    {
        SCOPED_TRACE(c.bGame);
        SetEditorRecordBuild();
        if (c.bGame)
            SetGameRecordSettings(false);
        EXPECT_EQ(ProjectEntryContext().m_pOption != nullptr, !c.bGame);
        cStage stage;
        // Validate brings each of the three palettes to two entries in both builds; what differs
        // is how entry 1 is filled. The editor gives it graphic 1 and the project's defaults, the
        // game leaves graphic 0 and an empty name.
        stage.Validate();
        ASSERT_EQ(stage.m_vCharaPalette.size(), 2u);
        EXPECT_EQ(stage.m_vCharaPalette[1].m_sGraphic, c.sGraphic);
        EXPECT_EQ(stage.m_vCharaPalette[1].m_strName, c.pszName);
        EXPECT_EQ(stage.m_vCharaPalette[1].m_nHp, c.bGame ? cEdChara().m_nHp : 77);
        ASSERT_EQ(stage.m_vBlockPalette.size(), 2u);
        EXPECT_EQ(stage.m_vBlockPalette[1].m_sGraphic, c.sGraphic);
        ASSERT_EQ(stage.m_vItemPalette.size(), 2u);
        EXPECT_EQ(stage.m_vItemPalette[1].m_sGraphic, c.sGraphic);
    }
    g_PrjOption = saved;
}

} // namespace
