// The stage clear, game wait, message, warp and target dialogs from their templates through the real
// selector (and as the item chooser builds them): new-command defaults shown and stored, the
// enabling rules, the message's OK on the parallel flag, the renames and the stage browse.
#include "editor/commands/cmd_dlg_parts.h"
#include "editor/commands/cmd_event_dlgs.h"
#include "editor/commands/cmd_select_dlg.h"
#include "vocab/arrange_table.h"
#include "project/project_paths.h"
#include "project/stage.h"
#include "project/var_names.h"
#include "support/check_click.h"
#include "support/commands_fixture.h"

#include <testhost_window.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace dlgtest;
using cmdtest::cCommandsTest;
using cmdtest::Tick;

// Runs each dialog with known variable names and puts the real ones back afterwards. The common
// list names entry 1 and the stage list entry 2, so "001 扉" on row 0 and "002 面" on row 1 show
// both the source list and that entry 0 is not listed.
class EventDlgs : public cCommandsTest
{
protected:
    void SetUp() override
    {
        cCommandsTest::SetUp();
        InstallCommandDialogs2();
        m_vSavedCommon = g_vVarName;
        m_vSavedStage = g_Stage.m_vVarName;
        g_vVarName.assign(kCommonVarCount, cVarName());
        g_vVarName[1].m_strName = "扉";
        g_Stage.m_vVarName.assign(1000, cVarName());
        g_Stage.m_vVarName[2].m_strName = "面";
    }
    void TearDown() override
    {
        // The globals are restored before the base fixture is torn down, as the rename test
        // changes these lists in place.
        g_vVarName = m_vSavedCommon;
        g_Stage.m_vVarName = m_vSavedStage;
        cCommandsTest::TearDown();
    }
    // An existing command of the type with its parameters.
    static cEdCmd Existing(int nType)
    {
        cEdCmd cmd = NewCmd();
        cmd.m_cType = static_cast<unsigned char>(nType);
        // Sized from the parameter table and filled with zeros, so a test may write through At()
        // and set just the parameters it cares about.
        cmd.m_vnParam.assign(static_cast<size_t>(CmdParamCount(0, nType)), 0);
        return cmd;
    }

    cVector<cVarName> m_vSavedCommon;
    cVector<cVarName> m_vSavedStage;
};

// One new-command case. m_nButton is pressed in the selector and m_nTemplate is the dialog that
// must open; m_Shown runs while that dialog is up and may operate it, so m_Stored checks the
// defaults together with those changes. m_nType only labels a failure.
struct cEventNewCase
{
    int m_nType;
    int m_nButton;
    int m_nTemplate;
    std::function<void(HWND)> m_Shown;
    std::function<void(const cEdCmd&)> m_Stored;
};

TEST_F(EventDlgs, NewCommandsShowAndStoreTheirDefaults)
{
    const std::vector<cEventNewCase> cases = {
        {CMD_STAGE_CLEAR, 1283, IDD_CMD_STAGE_CLEAR,
         [](HWND h)
         {
             EXPECT_EQ(CaptionOf(h), "ステージクリア");
             EXPECT_EQ(ComboLine(h, 1313, ComboSel(h, 1313)), "次のステージへ");
             EXPECT_EQ(Text(h, 1314), "1");
             EXPECT_EQ(ComboLine(h, 1324, ComboSel(h, 1324)), "右向き");
             for (int nId : {1313, 1438, 1437})
                 EXPECT_TRUE(Enabled(h, nId)) << nId;
             for (int nId : {1314, 1247, 1248, 1320, 1322, 1324, 1316, 1318})
                 EXPECT_FALSE(Enabled(h, nId)) << nId;
             // Row 2 is the choice that takes a stage file: it enables the path box 1247 and its
             // browse button 1248, leaves the number 1314 disabled, and is stored as the leading 2
             // below.
             Choose(h, 1313, 2);
             EXPECT_TRUE(Enabled(h, 1247));
             EXPECT_TRUE(Enabled(h, 1248));
             EXPECT_FALSE(Enabled(h, 1314));
             Tick(h, 1438);
             EXPECT_TRUE(Enabled(h, 1320));
             EXPECT_TRUE(Enabled(h, 1324));
             Tick(h, 1437);
             EXPECT_TRUE(Enabled(h, 1318));
         },
         [](const cEdCmd& c)
         {
             EXPECT_EQ(c.m_vnParam, (cVector<int>{2, 1, 1, 0, 0, 1, 0, 0, 1}));
             EXPECT_EQ(c.m_bParallel, 0);
         }},
        {CMD_GAME_WAIT, 1284, IDD_CMD_GAME_WAIT, [](HWND h) { EXPECT_EQ(Text(h, 1113), "20"); },
         [](const cEdCmd& c)
         {
             EXPECT_EQ(c.m_vnParam, (cVector<int>{20}));
             EXPECT_EQ(c.m_bParallel, 0);
         }},
        {CMD_MESSAGE, 1285, IDD_CMD_MESSAGE,
         [](HWND h)
         {
             EXPECT_TRUE(Checked(h, 1231)) << "shown until a key: the game pauses";
             EXPECT_FALSE(Enabled(h, 1231));
             EXPECT_FALSE(Enabled(h, 1113));
             EXPECT_FALSE(Enabled(h, 1236));
             EXPECT_FALSE(Enabled(h, 1206));
             EXPECT_FALSE(Enabled(h, 1458));
             EXPECT_EQ(ComboLine(h, 1046, 0), "001 扉");
             EXPECT_EQ(ComboLine(h, 1050, 1), "002 面");
             Type(h, 1002, "やあ");
         },
         [](const cEdCmd& c)
         {
             EXPECT_EQ(c.m_strText, "やあ");
             // Index 6 is the erase mode, 0 for "until a key"; index 7 keeps the time 30 although
             // its box 1113 is disabled; index 8 is the pause. With the pause at 1 the parallel
             // flag is stored as 0, even though this is a new command opened like the others.
             EXPECT_EQ(c.m_vnParam, (cVector<int>{0, 0, 0, 0, 0, 1, 0, 30, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0}));
             EXPECT_EQ(c.m_bParallel, 0);
         }},
        {CMD_WARP, 1286, IDD_CMD_WARP,
         [](HWND h)
         {
             EXPECT_EQ(Text(h, 1122), "2");
             EXPECT_FALSE(Enabled(h, 1135));
             Choose(h, 1127, 5);
             // The mirror boxes are ticked while row 0 allows them, so that the switch to row 1
             // has something to clear. Disabling them alone would still store the flips.
             Choose(h, 1129, 0);
             EXPECT_TRUE(Enabled(h, 1144));
             Tick(h, 1144);
             Tick(h, 1145);
             EXPECT_TRUE(Checked(h, 1144));
             Choose(h, 1129, 1);
             EXPECT_FALSE(Checked(h, 1144)) << "absolute coordinates mirror nothing";
             EXPECT_FALSE(Enabled(h, 1145));
             EXPECT_FALSE(Enabled(h, 1122));
         },
         [](const cEdCmd& c)
         {
             // A warp keeps its values in the movement part, not in m_vnParam, so the part is
             // asserted before it is read. The distance is still 2 although its box was disabled
             // when OK was pressed.
             ASSERT_NE(c.Move(), nullptr);
             EXPECT_EQ(c.Move()->m_cSetType, 5);
             EXPECT_EQ(c.Move()->m_cTargetType, 1);
             EXPECT_EQ(c.Move()->m_sDistance, 2);
             EXPECT_EQ(c.Move()->m_bFlipX, 0);
             EXPECT_EQ(c.Move()->m_bFlipY, 0);
             EXPECT_EQ(c.m_bParallel, 1);
         }},
        {CMD_SET_TARGET, 1287, IDD_CMD_TARGET,
         [](HWND h)
         {
             EXPECT_EQ(ComboLine(h, 1429, ComboSel(h, 1429)), "1 キャラ変数-1");
             for (int nId : {1391, 1261, 1397, 1395, 1263, 1398, 1429, 1477, 1479, 1392, 1393, 1396, 1394})
                 EXPECT_FALSE(Enabled(h, nId)) << nId;
             // Walks the dependent controls one at a time: row 3 enables 1261 but not 1391,
             // ticking 1397 takes 1261 away again, 1398 opens 1477, and row 2 opens 1391.
             Choose(h, 1390, 3);
             EXPECT_FALSE(Enabled(h, 1391));
             EXPECT_TRUE(Enabled(h, 1261));
             EXPECT_FALSE(Enabled(h, 1263));
             Tick(h, 1397);
             EXPECT_FALSE(Enabled(h, 1261)) << "every side";
             Tick(h, 1398);
             EXPECT_TRUE(Enabled(h, 1477));
             Choose(h, 1390, 2);
             EXPECT_TRUE(Enabled(h, 1391));
         },
         [](const cEdCmd& c)
         {
             EXPECT_EQ(c.m_vnParam, (cVector<int>{0, 2, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0}));
             EXPECT_EQ(c.m_bParallel, 1);
         }},
    };
    for (const cEventNewCase& c : cases)
    {
        SCOPED_TRACE(c.m_nType);
        // A fresh command for each case, so nothing chosen in one dialog can pass for a default of
        // the next.
        cEdCmd cmd = NewCmd();
        cDialogSteps steps;
        // Selector button, checks inside the opened dialog, then OK. If the button opened another
        // template, the second step would not find its dialog.
        steps.Press(IDD_CMD_SELECT, c.m_nButton).On(c.m_nTemplate, c.m_Shown).Press(c.m_nTemplate, 1000);
        EXPECT_EQ(RunSelector(cmd, 1, steps), 1);
        EXPECT_EQ(cmd.m_sTime, 0);
        c.m_Stored(cmd);
    }
}

TEST_F(EventDlgs, MessageRuleFollowsEraseTimeAndFlash)
{
    cEdCmd cmd = Existing(CMD_MESSAGE);
    // Starts from a mode with an erase time: mode 2 at index 6 enables the time box, which shows
    // the 50 of index 7, and index 8 ticks the pause.
    cmd.m_vnParam.At(6) = 2;
    cmd.m_vnParam.At(7) = 50;
    cmd.m_vnParam.At(8) = 1;
    cDialogSteps steps;
    steps
        .On(IDD_CMD_MESSAGE,
            [](HWND h)
            {
                EXPECT_TRUE(Enabled(h, 1113));
                EXPECT_TRUE(Enabled(h, 1231));
                // Ticking 1239 overwrites the time with 1 and locks the box. Unticking unlocks it
                // but does not bring the 50 back, which is why index 7 is stored as 1 at the end.
                Tick(h, 1239);
                EXPECT_EQ(Text(h, 1113), "1") << "one frame";
                EXPECT_FALSE(Enabled(h, 1113));
                Tick(h, 1239);
                EXPECT_TRUE(Enabled(h, 1113));
                EXPECT_EQ(Text(h, 1113), "1");

                // While 1237 is ticked the text and its layout, erase and pause controls are all
                // disabled, but 1457 and the common variable combo with its rename button stay
                // usable. 1458 follows 1457 alone.
                Tick(h, 1237);
                for (int nId : {1002, 1235, 1236, 1115, 1238, 1232, 1206, 1210, 1040, 1048, 1234, 1456, 1233,
                                1113, 1239, 1231})
                    EXPECT_FALSE(Enabled(h, nId)) << nId;
                EXPECT_TRUE(Enabled(h, 1457));
                EXPECT_TRUE(Enabled(h, 1046));
                EXPECT_TRUE(Enabled(h, 1378));
                EXPECT_FALSE(Enabled(h, 1458));
                Tick(h, 1457);
                EXPECT_TRUE(Enabled(h, 1458));
                Tick(h, 1237);
                EXPECT_TRUE(Enabled(h, 1113));
                EXPECT_TRUE(Enabled(h, 1456));

                // A chain of two: 1235 enables 1236, and only ticking 1236 enables 1115.
                Tick(h, 1235);
                EXPECT_TRUE(Enabled(h, 1236));
                EXPECT_FALSE(Enabled(h, 1115));
                Tick(h, 1236);
                EXPECT_TRUE(Enabled(h, 1115));
                Choose(h, 1232, 8);
                EXPECT_TRUE(Enabled(h, 1206));

                // Choosing this mode must clear the pause as well as lock it, since a tick left in
                // a disabled box would still be stored.
                Choose(h, 1233, 1);
                EXPECT_FALSE(Checked(h, 1231)) << "until the stage ends: no pause";
                EXPECT_FALSE(Enabled(h, 1231));
            })
        .Press(IDD_CMD_MESSAGE, 1000);
    EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
    // The pause and the parallel flag are stored as opposites: 0 and 1 here, 1 and 0 after the
    // second run.
    EXPECT_EQ(cmd.m_vnParam.At(8), 0);
    EXPECT_EQ(cmd.m_bParallel, 1);
    EXPECT_EQ(cmd.m_vnParam.At(7), 1);
    EXPECT_EQ(cmd.m_vnParam.At(12), 1);

    // Back to "until a key": the rule ticks the pause, which OK stores.
    cDialogSteps again;
    again.On(IDD_CMD_MESSAGE, [](HWND h) { Choose(h, 1233, 0); }).Press(IDD_CMD_MESSAGE, 1000);
    // Runs on the command the first run stored, so it starts with the pause at 0 and shows that
    // the mode change alone sets it again.
    EXPECT_EQ(RunSelector(cmd, 0, again), 1);
    EXPECT_EQ(cmd.m_vnParam.At(8), 1);
    EXPECT_EQ(cmd.m_bParallel, 0);
}

TEST_F(EventDlgs, MessageRenamesWriteOnlyTheCommonNames)
{
    // The checks below use this path literally, so a different entry in the path table has to stop
    // the test here.
    ASSERT_STREQ(g_lpszPath[PATH_VAR_NAMES], "data\\GValInfo.dat");
    cEdCmd cmd = Existing(CMD_MESSAGE);
    cDialogSteps steps;
    steps
        .On(IDD_CMD_MESSAGE,
            [](HWND h)
            {
                // Sets the combo to no selection; the rename button then has no entry to work on
                // and must beep instead of opening the name dialog.
                SendMessageA(GetDlgItem(h, 1046), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
                // The beep counter is a running total, so the check compares it with the value
                // just before the press.
                const int nBeeps = PlatformTest_BeepCount();
                Tick(h, 1378);
                EXPECT_EQ(PlatformTest_BeepCount(), nBeeps + 1) << "no variable chosen";
                // Row 1 of the stage combo is entry 2, because the list starts at entry 1. The
                // rename through 1051 must therefore change m_vVarName[2].
                Choose(h, 1050, 1);
            })
        .Press(IDD_CMD_MESSAGE, 1051)
        .On(102,
            [](HWND h)
            {
                Type(h, 1003, "面変数");
                Click(h, 1000);
            })
        .On(IDD_CMD_MESSAGE,
            [this](HWND h)
            {
                EXPECT_EQ(ComboLine(h, 1050, 1), "002 面変数");
                // Tested before any common name is changed; after the second rename the file
                // exists and this could no longer be told.
                EXPECT_FALSE(Exists("data/GValInfo.dat")) << "the stage's names go with the stage";
                // Row 6 is entry 7, shown as "007", and is the index read back from the file at
                // the end.
                Choose(h, 1046, 6);
            })
        .Press(IDD_CMD_MESSAGE, 1378)
        .On(102,
            [](HWND h)
            {
                Type(h, 1003, "鍵");
                Click(h, 1000);
            })
        .On(IDD_CMD_MESSAGE,
            [this](HWND h)
            {
                EXPECT_EQ(ComboLine(h, 1046, 6), "007 鍵");
                EXPECT_TRUE(Exists("data/GValInfo.dat")) << "written before the dialog closes";
            })
        .Press(IDD_CMD_MESSAGE, 1001);
    // The dialog is cancelled, yet both renames stay: they take effect when the name dialog
    // closes, independently of the message command.
    EXPECT_EQ(RunSelector(cmd, 0, steps), 0);
    EXPECT_EQ(g_Stage.m_vVarName[2].m_strName, "面変数");
    cVector<cVarName> vRead;
    // Reads the file back instead of the global list, which proves the name reached the disk; the
    // count is asserted first so that index 7 exists.
    ASSERT_TRUE(LoadVarNameList(vRead, "data\\GValInfo.dat"));
    ASSERT_GT(vRead.Count(), 7);
    EXPECT_EQ(vRead[7].m_strName, "鍵");
}

TEST_F(EventDlgs, StageClearBrowseStoresARelativePathOnOkOnly)
{
    MakeFolder("data/vexa");
    // The file has to exist for the chooser to accept its name.
    WriteBytes("data/vexa/stage-2.vexa_779", "x");
    // The same browse is ended once with OK (1000) and once with Cancel (1001): the path box shows
    // the chosen file both times, but only OK may copy it to the command.
    for (const int nEnd : {1000, 1001})
    {
        SCOPED_TRACE(nEnd);
        cEdCmd cmd = Existing(CMD_STAGE_CLEAR);
        // Mode 2 is the one that enables the path box and the browse button, so without it the
        // press on 1248 could not open the chooser.
        cmd.m_vnParam.At(0) = 2;
        cmd.m_strText = "old.vexa_779";
        cDialogSteps steps;
        steps.Press(IDD_CMD_STAGE_CLEAR, 1248)
            .OnBox("ステージファイルの選択",
                   [](HWND)
                   {
                       // Only the bare file name is entered, so the data\vexa part of the
                       // resulting path comes from the folder the chooser opens in.
                       PlatformTest_CompositionResult("stage-2.vexa_779");
                       PlatformTest_TypeKey(VK_RETURN);
                   })
            .On(IDD_CMD_STAGE_CLEAR,
                [](HWND h) { EXPECT_EQ(Text(h, 1247), ".\\data\\vexa\\stage-2.vexa_779"); })
            .Press(IDD_CMD_STAGE_CLEAR, nEnd);
        EXPECT_EQ(RunSelector(cmd, 0, steps), nEnd == 1000 ? 1 : 0);
        EXPECT_EQ(cmd.m_strText, nEnd == 1000 ? ".\\data\\vexa\\stage-2.vexa_779" : "old.vexa_779");
    }

    // A cancelled chooser changes nothing.
    cEdCmd cmd = Existing(CMD_STAGE_CLEAR);
    cmd.m_vnParam.At(0) = 2;
    cmd.m_strText = "old.vexa_779";
    cDialogSteps steps;
    // Escape closes just the chooser; the stage dialog stays open and is then confirmed, so the
    // result is 1 and the old path is written back unchanged.
    steps.Press(IDD_CMD_STAGE_CLEAR, 1248)
        .OnBox("ステージファイルの選択", [](HWND) { PlatformTest_TypeKey(VK_ESCAPE); })
        .On(IDD_CMD_STAGE_CLEAR, [](HWND h) { EXPECT_EQ(Text(h, 1247), "old.vexa_779"); })
        .Press(IDD_CMD_STAGE_CLEAR, 1000);
    EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
    EXPECT_EQ(cmd.m_strText, "old.vexa_779");
}

TEST_F(EventDlgs, ItemCommandsBuildTheSameClassesAndAWarpGetsItsMove)
{
    // An item warp (item type 5) of an older kind without its movement part.
    cEdCmd cmd = NewCmd();
    cmd.m_cFamily = CMD_FAMILY_ITEM;
    // Item types lie 15 below their character twins, so the warp, character type 20, becomes item
    // type 5.
    cmd.m_cType = CMD_WARP - ITEM_CMD_TYPE_OFFSET;
    // Removes the part that the warp dialog edits, to show that the dialog supplies one.
    cmd.m_spMove.reset();
    cEditTarget target;
    target.m_pRecord = &cmd;
    target.m_bNew = 0;
    const cCmdDlgRow* pRow = FindCmdDlgRow(IDD_CMD_WARP);
    ASSERT_NE(pRow, nullptr);
    // The factory returns a dialog made with new, which the test owns and deletes after the modal
    // run.
    cCmdDlgBase* pDlg = pRow->m_pfnMake(IDD_CMD_WARP, m_pPage, target, &m_Registry, &m_Anchor);
    ASSERT_NE(dynamic_cast<cCmdWarpDlg*>(pDlg), nullptr);
    // Checked before DoModal: the part is made while the dialog is constructed, so its controls
    // have something to bind to.
    ASSERT_NE(cmd.Move(), nullptr) << "bound to a part of its own";
    cDialogSteps steps;
    steps.On(IDD_CMD_WARP, [](HWND h) { Type(h, 1122, "9"); }).Press(IDD_CMD_WARP, 1000);
    int nResult = -1;
    // DoModal blocks until the dialog closes, so it is called inside Run, which plays the prepared
    // steps meanwhile.
    steps.Run([&] { nResult = pDlg->DoModal(0); });
    delete pDlg;
    EXPECT_EQ(nResult, 1);
    // Read after the dialog is deleted, so the movement part has to belong to the command and not
    // to the dialog.
    EXPECT_EQ(cmd.Move()->m_sDistance, 9);
    EXPECT_EQ(cmd.m_cFamily, CMD_FAMILY_ITEM);
}

} // namespace

namespace
{

// Every item type 2..24 opens the class of character type + 15 from its template, sized from the
// item table, and a new item command takes its defaults on OK.
TEST_F(EventDlgs, EveryItemTypeRunsItsCharacterTwinsDialog)
{
    // SetUp does not fill the arrange table in this fixture, so it is done here before the dialogs
    // are opened.
    InitArrangeTable();
    for (int nItemType = 2; nItemType < ITEMCMD_TYPES; ++nItemType)
    {
        // The template is looked up by the character type: item type 2 asks for 2 + 15 = 17, and
        // item type 24 for 39.
        const int nTemplate = CmdDlgTemplate(nItemType + ITEM_CMD_TYPE_OFFSET);
        SCOPED_TRACE(nTemplate);
        const cCmdDlgRow* pRow = FindCmdDlgRow(nTemplate);
        ASSERT_NE(pRow, nullptr);
        cEdCmd cmd = NewCmd();
        cmd.m_cFamily = CMD_FAMILY_ITEM;
        cmd.m_cType = static_cast<unsigned char>(nItemType);
        cEditTarget target;
        target.m_pRecord = &cmd;
        target.m_bNew = 1;
        cCmdDlgBase* pDlg = pRow->m_pfnMake(nTemplate, m_pPage, target, &m_Registry, &m_Anchor);
        ASSERT_NE(pDlg, nullptr);
        // The parameters are already sized when the factory returns, and by the item family's
        // count, not by that of the character twin whose dialog is used.
        EXPECT_EQ(cmd.m_vnParam.Count(), CmdParamCount(CMD_FAMILY_ITEM, nItemType));
        cDialogSteps steps;
        steps.Press(nTemplate, 1000);
        int nResult = -1;
        steps.Run([&] { nResult = pDlg->DoModal(0); });
        delete pDlg;
        EXPECT_EQ(nResult, 1);
        EXPECT_EQ(cmd.m_cFamily, CMD_FAMILY_ITEM);
        // The twin's number serves only to find the dialog; the command must keep its own item
        // type, for example 5 and not 20.
        EXPECT_EQ(cmd.m_cType, nItemType);
    }
}

} // namespace

namespace
{

// The message keeps 29 lines of 39 characters (a double-byte one counting one); the stage path 260
// characters.
TEST_F(EventDlgs, TextLimitsOfTheMessageAndTheStagePath)
{
    cEdCmd message = Existing(CMD_MESSAGE);
    // One character over the line limit of 39, while the 39 wide characters below take twice as
    // many bytes and must still fit. Together they show that characters are counted, not bytes.
    std::string strLong(40, 'a');
    std::string strWide;
    for (int i = 0; i < 39; ++i)
        strWide += "あ";
    std::string strLines;
    // Thirty line breaks, more than 29 lines can hold.
    for (int i = 0; i < 30; ++i)
        strLines += "b\r\n";
    std::vector<std::string> vShown;
    cDialogSteps steps;
    steps
        .On(IDD_CMD_MESSAGE,
            [&](HWND h)
            {
                Type(h, 1002, strWide);
                // Each Type call replaces the whole text, so every reading shows the effect of one
                // limit alone. The readings are kept and compared after the dialog has closed.
                vShown.push_back(Text(h, 1002));
                Type(h, 1002, strLong);
                vShown.push_back(Text(h, 1002));
                Type(h, 1002, strLines);
                vShown.push_back(Text(h, 1002));
            })
        .Press(IDD_CMD_MESSAGE, 1000);
    EXPECT_EQ(RunSelector(message, 0, steps), 1);
    // Stops here if the step did not run to its end, since the next lines index the three
    // readings.
    ASSERT_EQ(vShown.size(), 3u);
    EXPECT_EQ(vShown[0], strWide) << "39 double-byte characters fit a line";
    EXPECT_NE(vShown[1], strLong) << "a 40th character does not";
    EXPECT_NE(vShown[2], strLines) << "nor a 30th line";

    cEdCmd clear = Existing(CMD_STAGE_CLEAR);
    clear.m_vnParam.At(0) = 2;
    // One character more than the path may hold; the dialog must cut it and still accept OK.
    const std::string strPath(261, 'p');
    cDialogSteps path;
    path.On(IDD_CMD_STAGE_CLEAR, [&](HWND h) { Type(h, 1247, strPath); }).Press(IDD_CMD_STAGE_CLEAR, 1000);
    EXPECT_EQ(RunSelector(clear, 0, path), 1);
    EXPECT_LE(clear.m_strText.size(), 260u);
}

TEST_F(EventDlgs, ReturnInTheMessageTextBreaksTheLineAndLeavesTheDialogOpen)
{
    cEdCmd cmd = Existing(CMD_MESSAGE);
    cmd.m_strText.clear();
    cDialogSteps steps;
    // Keys go to the focused control, so the text box needs the focus before the first one. Each
    // key is a step of its own and the text is read only after the last.
    steps.On(IDD_CMD_MESSAGE, [](HWND h) { SetFocus(GetDlgItem(h, 1002)); })
        .Then([] { PlatformTest_TypeKey('A'); })
        .Then([] { PlatformTest_TypeKey(VK_RETURN); })
        .Then([] { PlatformTest_TypeKey('B'); })
        .On(IDD_CMD_MESSAGE, [](HWND h) { EXPECT_EQ(Text(h, 1002), "a\r\nb"); })
        .Press(IDD_CMD_MESSAGE, 1000);
    // The result 1 comes from the OK pressed at the end. Had Return acted as the default button,
    // the dialog would have closed before 'B' and the later steps would have found no dialog.
    EXPECT_EQ(RunSelector(cmd, 0, steps), 1);
    EXPECT_EQ(cmd.m_strText, "a\r\nb");
}

} // namespace
