// The game's build of the project records: the start-up settings and what they change in reading.
#include "game/records/game_build.h"

#include "common/main_window.h"
#include "project/build_settings.h"
#include "project/flow.h"
#include "project/tests/cmd_test_files.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Every test starts from the editor's settings and leaves them so.
class GameBuildTest : public cScratchFolderTest
{
protected:
    void TearDown() override
    {
        SetRecordVersion(779, false);
        SetEditorRecordBuild();
        cScratchFolderTest::TearDown();
    }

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
    SetGameRecordSettings(false);
    EXPECT_EQ(g_nCurrentVersion, 779);
    EXPECT_TRUE(g_bStripCR);
    EXPECT_TRUE(g_RecordBuild.m_bDropFlowMemos);
    EXPECT_TRUE(g_RecordBuild.m_bRemoveTestOnlyFlows);
    EXPECT_FALSE(g_RecordBuild.m_bStageDefaultSized);
    EXPECT_FALSE(g_RecordBuild.m_bProjectDefaultEntries);

    SetGameRecordSettings(true);
    EXPECT_FALSE(g_RecordBuild.m_bRemoveTestOnlyFlows);
}

TEST_F(GameBuildTest, FlowReadByTheGameLosesItsMemoAndCarriageReturns)
{
    cEdFlow flow;
    flow.m_strMemo = "a\r\nb";
    cEdCmd cmd = MakeCmd(CMD_FAMILY_CHARA, CMD_JUMP, {1, 2, 3, 4, 5});
    flow.m_vCmd.push_back(cmd);
    SaveAtVersion(flow, "flow.dat", 779);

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
    SetRecordVersion(779, true);
    cEdFlow read;
    LoadRecord(read, "flow.dat");
    EXPECT_EQ(read.m_strMemo, "x\ny");
}

TEST_F(GameBuildTest, RemoveTestOnlyFlowsKeepsTheOthersInOrder)
{
    struct Case
    {
        std::vector<int> vnTestOnly;
        std::vector<int> vnKeptIds;
    };
    const Case aCases[] = {
        {{}, {}},        {{0, 0, 0}, {1, 2, 3}}, {{1, 1, 0}, {3}},
        {{1, 1, 1}, {}}, {{0, 1, 0, 1}, {1, 3}}, {{1, 0, 1, 1, 0}, {2, 5}},
    };
    for (const Case& c : aCases)
    {
        cVector<cEdFlow> vFlow;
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
    for (const Case& c : {Case{false, false, 3}, Case{true, true, 3}, Case{true, false, 1}})
    {
        if (c.bGame)
            SetGameRecordSettings(c.bStartedByEditor);
        cEdCmd read;
        LoadRecord(read, "cmd.dat");
        ASSERT_EQ(read.m_vFlow.size(), c.nFlows);
        EXPECT_EQ(read.m_vFlow.back().m_cId, 3);
    }
}

} // namespace
