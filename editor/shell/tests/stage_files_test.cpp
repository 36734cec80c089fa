// Opening, saving and closing stages in a scratch project folder: the overwrite and save-as roads,
// the older file of a stage, failing writes, damaged and hostile files, the stage palette files, the
// save question of the window's close and the refresh entry points.
#include "common/path_helpers.h"
#include "editor/shell/stage_commands.h"
#include "editor/shell/tests/stage_wnd_fixture.h"
#include "project/stage_file.h"

#include <gtest/gtest.h>

namespace
{

using namespace stagetest;

// Adds nothing to cStageWndTest; it gives the tests below a suite name of their own.
class StageFiles : public cStageWndTest
{
};

TEST_F(StageFiles, OverwriteWritesOnlyAChangedStageAndLeavesNoBackup)
{
    MakeOpenStage("data\\vexa\\a.vexa_779");
    WriteBytes("data/vexa/a.vexa_779", ReadBytes("data/vexa/a.vexa_779") + ""); // as saved
    const std::string strSaved = ReadBytes("data/vexa/a.vexa_779");
    cStageEditWnd& wnd = Open();
    // Unchanged: nothing is written (a marker byte appended by hand stays).
    WriteBytes("data/vexa/a.vexa_779", strSaved + "x");
    // The result is 1 although nothing is written. The added byte is not part of the stage in
    // memory, so a real write would have removed it.
    EXPECT_EQ(wnd.SaveStage(1), 1);
    EXPECT_EQ(ReadBytes("data/vexa/a.vexa_779"), strSaved + "x");

    // The changed mark is set by hand after the block is placed, and it is this mark that lets the
    // save write.
    PlaceBlock(9, 9, 3);
    g_StageDoc.m_bStageChanged = 1;
    Command(ID_SAVE_KEY);
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 0);
    EXPECT_EQ(g_StageDoc.m_bCommonChanged, 0);
    // The same save leaves the common palette on disk beside the stage, and after success no copy
    // remains in the work folder.
    EXPECT_TRUE(Exists("data/CommonPalette.cjorp"));
    EXPECT_FALSE(Exists("data/work/a.vexa_779"));
    // The file is read into a separate stage, so the block found there comes from the disk and not
    // from g_Stage.
    cStage reread;
    ASSERT_TRUE(reread.Load("data\\vexa\\a.vexa_779"));
    EXPECT_EQ(reread.m_vBlock[static_cast<size_t>(reread.CellIndex(9, 9))].m_sGraphic, 3);
}

TEST_F(StageFiles, AFailingWriteKeepsTheOldFileAndTheMarks)
{
    MakeOpenStage("data\\vexa\\a.vexa_779");
    const std::string strSaved = ReadBytes("data/vexa/a.vexa_779");
    // A backup that an earlier failed save left gives way.
    WriteBytes("data/work/a.vexa_779", "old backup");
    cStageEditWnd& wnd = Open();
    // Fails the save at the opening, the writing and the closing of the file in turn. The result
    // must be the same each time: the old file untouched, the changed mark still set and one
    // message.
    for (int nWhere : {PLATFORMTEST_FAIL_OPEN, PLATFORMTEST_FAIL_WRITE, PLATFORMTEST_FAIL_CLOSE})
    {
        SCOPED_TRACE(nWhere);
        PlaceBlock(9, 9, 3);
        g_StageDoc.m_bStageChanged = 1;
        // The fault covers only the stage folder, so the copy into data\work that comes before the
        // write still succeeds.
        PlatformTest_FailWrites("data\\vexa", nWhere);
        cErrorBoxAnswer errors;
        EXPECT_EQ(wnd.SaveStage(1), 0);
        // Lifted before the checks, so that the next pass starts with working writes.
        PlatformTest_ClearWriteFaults();
        ASSERT_EQ(errors.m_vTexts.size(), 1u);
        EXPECT_NE(errors.m_vTexts[0].find("ステージファイル data\\vexa\\a.vexa_779 の保存に失敗しました！"),
                  std::string::npos);
        EXPECT_EQ(ReadBytes("data/vexa/a.vexa_779"), strSaved);
        // The copy taken before the write stays, whole, as the backup of a failed save does.
        EXPECT_EQ(ReadBytes("data/work/a.vexa_779"), strSaved);
        // No half-written temporary file may stay beside the stage.
        EXPECT_FALSE(Exists("data/vexa/a.vexa_779.tmp"));
        EXPECT_EQ(g_StageDoc.m_bStageChanged, 1);
        EXPECT_EQ(g_StageDoc.m_strPath, "data\\vexa\\a.vexa_779");
    }
}

TEST_F(StageFiles, SavingAnOlderVersionAsksForTheNameAndHandlesTheOlderFile)
{
    struct cCase
    {
        int nOption;
        bool bLeft, bMoved;
    };
    // Option 0 moves the older file into old_ver, 1 leaves it in place and 2 removes it, so that
    // with 2 it is found in neither folder.
    for (const cCase& c : {cCase{0, false, true}, cCase{1, true, false}, cCase{2, false, false}})
    {
        SCOPED_TRACE(c.nOption);
        g_PrjOption.m_nOldVerStage = c.nOption;
        // Clears what the pass before left, so that only the older file exists when the save
        // starts. On the first pass there is nothing to delete, and that result is ignored.
        DeleteFileA("data\\vexa\\x.vexa_779");
        DeleteFileA("data\\vexa\\old_ver\\x.vexa_754");
        WriteBytes("data/vexa/x.vexa_754", "older");
        g_StageDoc.m_bOpen = 1;
        // The path has the older extension, so even the plain save key has to ask for a name.
        g_StageDoc.m_strPath = "data\\vexa\\x.vexa_754";
        g_StageDoc.m_bStageChanged = 1;
        PlaceHero(1, 1);
        Open();
        m_vShown.clear();
        // An empty name in the script accepts what the dialog proposes, here the old base name
        // with the current extension. The script must be given with the command, since the dialog
        // holds up the command until it is answered.
        Command(ID_SAVE_KEY, {ChooseFile(m_vShown, "保存先のファイルの選択", "")});
        ASSERT_EQ(m_vShown.size(), 1u);
        EXPECT_EQ(m_vShown[0].m_strCaption, "保存先のファイルの選択");
        EXPECT_EQ(m_vShown[0].m_strText, "x.vexa_779");
        // The path chosen in the dialog is kept relative to the project folder, with a leading
        // dot.
        EXPECT_EQ(g_StageDoc.m_strPath, ".\\data\\vexa\\x.vexa_779");
        EXPECT_EQ(g_StageDoc.m_bStageChanged, 0);
        EXPECT_TRUE(Exists("data/vexa/x.vexa_779"));
        EXPECT_EQ(Exists("data/vexa/x.vexa_754"), c.bLeft);
        EXPECT_EQ(Exists("data/vexa/old_ver/x.vexa_754"), c.bMoved);
        m_pWnd.reset();
    }
}

TEST_F(StageFiles, SavingOverTheOlderFileItselfNeverDeletesIt)
{
    // Option 2 would delete the older file after a save. Here that file is also the target, so
    // deleting it would lose the stage just written.
    g_PrjOption.m_nOldVerStage = 2;
    WriteBytes("data/vexa/x.vexa_754", "older");
    g_StageDoc.m_bOpen = 1;
    g_StageDoc.m_strPath = "data\\vexa\\x.vexa_754";
    g_StageDoc.m_bStageChanged = 1;
    PlaceHero(1, 1);
    Open();
    const std::string strSame = WinPath("data\\vexa\\x.vexa_754");
    // The replace question of the save dialog (captioned as the dialog) is answered Yes.
    Command(ID_SAVE_KEY, {ChooseFile(m_vShown, "保存先のファイルの選択", strSame.c_str()),
                          Answer(m_vShown, "保存先のファイルの選択", IDYES)});
    EXPECT_EQ(g_StageDoc.m_strPath, ".\\data\\vexa\\x.vexa_754");
    ASSERT_TRUE(Exists("data/vexa/x.vexa_754"));
    // The file must not only exist: the changed content shows that the stage was really written
    // over it.
    EXPECT_NE(ReadBytes("data/vexa/x.vexa_754"), "older");
}

TEST_F(StageFiles, SaveAsAlwaysAsksWithAnEmptyNameAndKeepsTheLaterPlayer)
{
    MakeOpenStage("data\\vexa\\a.vexa_779");
    PlaceHero(20, 20, 2); // a second hero, later in row order
    Open();
    m_vShown.clear();
    const std::string strNew = WinPath("data\\vexa\\b.vexa_779");
    // The plain save key would write straight to the current path; this command opens the dialog
    // although the stage already has a current file, and it proposes no name.
    Command(ID_SAVE_AS, {ChooseFile(m_vShown, "保存先のファイルの選択", strNew.c_str())});
    ASSERT_EQ(m_vShown.size(), 1u);
    EXPECT_EQ(m_vShown[0].m_strText, "");
    EXPECT_EQ(g_StageDoc.m_strPath, ".\\data\\vexa\\b.vexa_779");
    cStage reread;
    ASSERT_TRUE(reread.Load("data\\vexa\\b.vexa_779"));
    int nHeroes = 0;
    // Empty cells are left out before IsHero is asked, so a cell without a character is never
    // counted as a player.
    for (const cEdChara& c : reread.m_vChara)
        nHeroes += !c.IsEmpty() && c.IsHero();
    EXPECT_EQ(nHeroes, 1);
    // Graphic 2 belongs to the hero placed at (20, 20), so of the two it is the later one in row
    // order that survives the save.
    EXPECT_EQ(reread.m_vChara[static_cast<size_t>(reread.CellIndex(20, 20))].m_sGraphic, 2);
    EXPECT_TRUE(Exists("data/vexa/a.vexa_779")) << "the file saved from is kept";

    // No player: the warning, and the stage is saved all the same.
    g_Stage.Reset();
    // The stage is now empty, but the document keeps its path, so the save key needs no file
    // dialog and the warning is the only box.
    g_Stage.SetSize(32, 32, 0, 0);
    g_StageDoc.m_bStageChanged = 1;
    m_vShown.clear();
    Command(ID_SAVE_KEY, {Answer(m_vShown, "警告", IDOK)});
    ASSERT_EQ(m_vShown.size(), 1u);
    EXPECT_EQ(m_vShown[0].m_strCaption, "警告");
    EXPECT_EQ(m_vShown[0].m_strText, "まだプレイヤーが配置されていないので遊ぶことはできません！");
    // The cleared mark shows that the save went through after the warning.
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 0);
}

TEST_F(StageFiles, ACancelledDialogWarnsWhenTheFileWasRenamed)
{
    MakeOpenStage("data\\vexa\\a.vexa_779");
    Open();
    m_vShown.clear();
    // A null name in the script cancels the dialog.
    Command(ID_OPEN, {ChooseFile(m_vShown, "読み込むファイルの選択", nullptr)});
    EXPECT_EQ(m_vShown.size(), 1u) << "the file is still there: no warning";
    // Renamed behind the editor's back: the path the document holds now leads to no file, which is
    // what brings up the second box.
    MoveFileExA("data\\vexa\\a.vexa_779", "data\\vexa\\renamed.vexa_779", 0);
    m_vShown.clear();
    Command(ID_OPEN,
            {ChooseFile(m_vShown, "読み込むファイルの選択", nullptr), Answer(m_vShown, "警告", IDOK)});
    ASSERT_EQ(m_vShown.size(), 2u);
    EXPECT_EQ(m_vShown[1].m_strCaption, "警告");
    // Only the first 30 bytes are compared. Both texts are cut at the same byte, so it does not
    // matter whether the cut falls inside a character.
    EXPECT_EQ(m_vShown[1].m_strText.substr(0, 30),
              std::string("現在編集中のステージのファイル名が変更された可能性があります。").substr(0, 30));
    // The editor only warns: it neither follows the new name nor asks for a reload.
    EXPECT_EQ(g_StageDoc.m_strPath, "data\\vexa\\a.vexa_779");
    EXPECT_TRUE(Requests().empty());
}

TEST_F(StageFiles, OpeningReplacesTheStageOnlyWhenTheFileLoads)
{
    // The stage to open.
    PlaceHero(5, 6);
    PlaceBlock(1, 2, 9);
    // The name and block 9 at (1, 2) mark this stage, so that it can be told from the edited one
    // at the end.
    g_Stage.m_strName = "opened";
    ASSERT_TRUE(g_Stage.Save("data\\vexa\\b.vexa_779"));
    // The stage being edited.
    g_Stage.Reset();
    g_Stage.SetSize(32, 32, 0, 0);
    MakeOpenStage("data\\vexa\\a.vexa_779");
    g_StageDoc.m_bStageChanged = 1;
    Open();
    // The block and the undo step give the edited stage a state of its own, so that a load which
    // fails halfway would be noticed.
    PlaceBlock(9, 9, 4);
    m_pWnd->PushUndo(LAYER_BLOCK);

    // A damaged file without a backup, and a hostile one, leave everything as it was.
    const std::string strGood = ReadBytes("data/vexa/b.vexa_779");
    WriteBytes("data/vexa/cut.vexa_779", strGood.substr(0, strGood.size() / 2));
    std::string strHostile = strGood;
    // The first 8 bytes stay as they were and the next ones, up to byte 399, become 0xFF, so this
    // file still begins like a good one.
    for (size_t i = 8; i < strHostile.size() && i < 400; ++i)
        strHostile[i] = static_cast<char>(0xFF);
    WriteBytes("data/vexa/hostile.vexa_779", strHostile);
    for (const char* pszName : {"cut.vexa_779", "hostile.vexa_779"})
    {
        SCOPED_TRACE(pszName);
        const std::string strPath = WinPath((std::string("data\\vexa\\") + pszName).c_str());
        cErrorBoxAnswer errors;
        Command(ID_OPEN, {ChooseFile(m_vShown, "読み込むファイルの選択", strPath.c_str())});
        ASSERT_EQ(errors.m_vTexts.size(), 1u);
        EXPECT_NE(errors.m_vTexts[0].find("の読み込みに失敗しました！"), std::string::npos);
        EXPECT_TRUE(IsWindow(m_Parent.m_hWnd)) << "the editor goes on";
        EXPECT_EQ(g_StageDoc.m_strPath, "data\\vexa\\a.vexa_779");
        EXPECT_EQ(g_StageDoc.m_bOpen, 1);
        EXPECT_EQ(g_StageDoc.m_bStageChanged, 1);
        // The undo step, the path, the changed mark and both blocks must survive, so the load may
        // not touch the current stage until the new file has been read as a whole.
        EXPECT_EQ(g_StageDoc.m_nUndoCount, 1);
        EXPECT_EQ(BlockAt(9, 9), 4);
        EXPECT_EQ(BlockAt(4, 5), 7);
        EXPECT_TRUE(Requests().empty());
    }

    // A damaged file with a backup is repaired from it and opened.
    WriteBytes("data/work/cut.vexa_779", strGood);
    {
        // The backup is found by the same file name in data\work. The script therefore has a
        // second step for the repair message that follows the file dialog.
        const std::string strPath = WinPath("data\\vexa\\cut.vexa_779");
        Command(ID_OPEN, {ChooseFile(m_vShown, "読み込むファイルの選択", strPath.c_str()),
                          Answer(m_vShown, "ファイルの復旧", IDOK)});
    }
    EXPECT_EQ(g_StageDoc.m_strPath, ".\\data\\vexa\\cut.vexa_779");
    EXPECT_EQ(g_Stage.m_strName, "opened");
    EXPECT_EQ(BlockAt(1, 2), 9);
    // Block 4 of the former stage is gone, and its history went with it, since those undo steps
    // would not fit the new stage.
    EXPECT_EQ(BlockAt(9, 9), 0);
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 0);
    EXPECT_EQ(g_StageDoc.m_nUndoCount, 0);
    // The request arrives through the message queue, so it can be seen only after pumping. One
    // single request of kind 1 is expected.
    PumpMessages();
    EXPECT_EQ(Requests(), std::vector<WPARAM>{1});
}

TEST_F(StageFiles, AStageThatOnlyItsBackupHoldsIsOfferedAgainAndOpens)
{
    PlaceHero(5, 6);
    g_Stage.m_strName = "backed up";
    ASSERT_TRUE(g_Stage.Save("data\\vexa\\b.vexa_779"));
    const std::string strWhole = ReadBytes("data/vexa/b.vexa_779");
    // A save stopped by an older build left the stage in "data\work\" alone; a copy being made
    // there and a cut backup are no stages to put back.
    WriteBytes("data/work/b.vexa_779", strWhole);
    // Three files lie in the work folder: a whole backup, a copy under its temporary name and a
    // backup cut to 100 bytes. Only the first may be put back.
    WriteBytes("data/work/.c.vexa_779.mgcopy", strWhole);
    WriteBytes("data/work/d.vexa_779", strWhole.substr(0, 100));
    DeleteFileA("data\\vexa\\b.vexa_779");
    g_Stage.Reset();
    g_Stage.SetSize(32, 32, 0, 0);
    MakeOpenStage("data\\vexa\\a.vexa_779");
    Open();
    const std::string strPath = WinPath("data\\vexa\\b.vexa_779");
    m_vShown.clear();
    // The answers stand in the order of the boxes: the repair message comes before the file
    // dialog, so the restored stage is already there to be chosen.
    Command(ID_OPEN, {Answer(m_vShown, "ファイルの復旧", IDOK),
                      ChooseFile(m_vShown, "読み込むファイルの選択", strPath.c_str())});
    ASSERT_GE(m_vShown.size(), 1u);
    EXPECT_EQ(m_vShown[0].m_strCaption, "ファイルの復旧");
    EXPECT_NE(m_vShown[0].m_strText.find("破損ファイル data\\vexa\\b.vexa_779 を復旧しました！"),
              std::string::npos)
        << m_vShown[0].m_strText;
    // The restored file equals the saved bytes exactly, and its backup is gone from the work
    // folder, so it will not be offered a second time.
    EXPECT_EQ(ReadBytes("data/vexa/b.vexa_779"), strWhole);
    EXPECT_FALSE(Exists("data/work/b.vexa_779"));
    EXPECT_FALSE(Exists("data/vexa/.c.vexa_779.mgcopy"));
    EXPECT_FALSE(Exists("data/vexa/d.vexa_779"));
    EXPECT_EQ(g_Stage.m_strName, "backed up");
    EXPECT_EQ(g_StageDoc.m_strPath, ".\\data\\vexa\\b.vexa_779");
}

TEST_F(StageFiles, StagePaletteFilesRoundTripAndAFailedLoadKeepsThePalettes)
{
    g_StageDoc.m_bOpen = 1;
    // Four entries with a graphic in the last one: both the count and the content have to come
    // back from the file.
    g_Stage.m_vBlockPalette.resize(4);
    g_Stage.m_vBlockPalette[3].m_sGraphic = 33;
    cStageEditWnd& wnd = Open();
    const std::string strFile = WinPath("data\\jorp\\p.jorp");
    Command(ID_SAVE_PALETTE, {ChooseFile(m_vShown, "保存先のファイルの選択", strFile.c_str())});
    ASSERT_TRUE(Exists("data/jorp/p.jorp"));

    // Cut down to two entries, so that the four found after loading cannot be left over from
    // before.
    g_Stage.m_vBlockPalette.resize(2);
    g_StageDoc.m_bStageChanged = 1;
    Command(ID_LOAD_PALETTE, {ChooseFile(m_vShown, "読み込むファイルの選択", strFile.c_str())});
    ASSERT_EQ(g_Stage.m_vBlockPalette.size(), 4u);
    EXPECT_EQ(g_Stage.m_vBlockPalette[3].m_sGraphic, 33);
    EXPECT_EQ(g_StageDoc.m_bStageChanged, 1) << "the command marks the stage after its reset";
    PumpMessages();
    EXPECT_EQ(Requests(), std::vector<WPARAM>{1});

    // A file that is no palette file: the message, the palettes as they were, and the editor goes on.
    WriteBytes("data/jorp/bad.jorp", std::string("\x0b\x03\x00\x00\xff\xff\xff\x7f", 8));
    Requests().clear();
    cErrorBoxAnswer errors;
    const std::string strBad = WinPath("data\\jorp\\bad.jorp");
    // Starts at -1, so the 0 expected below has to come from the call.
    int nLoaded = -1;
    // The method is called directly and not through its command, because the test needs its return
    // value.
    dlgtest::cDialogSteps()
        .Then(ChooseFile(m_vShown, "読み込むファイルの選択", strBad.c_str()))
        .Run([&] { nLoaded = wnd.LoadStagePalette(); });
    EXPECT_EQ(nLoaded, 0);
    ASSERT_EQ(errors.m_vTexts.size(), 1u);
    EXPECT_NE(errors.m_vTexts[0].find("ステージパレットファイル"), std::string::npos);
    EXPECT_NE(errors.m_vTexts[0].find("bad.jorp の読み込みに失敗しました！"), std::string::npos);
    // The palettes loaded before are still there, so a failed load must not have emptied or
    // resized them.
    EXPECT_EQ(g_Stage.m_vBlockPalette.size(), 4u);
    EXPECT_TRUE(IsWindow(m_Parent.m_hWnd));
}

TEST_F(StageFiles, TheCloseQuestionKeepsTheWindowUnlessNothingIsLost)
{
    struct cCase
    {
        int bStage, bCommon;
        std::vector<int> answers; // IDYES, IDNO, IDCANCEL; 0: Yes with the save dialog cancelled
        int nResult;
        bool bStageWritten, bCommonWritten;
    };
    // The stage is asked about first and the common palette second; a result of 1 lets the window
    // close. A cancel ends the questions at once, and a Yes whose save dialog is cancelled counts
    // the same: {1, 1, {0}} gives 0 without ever asking about the common palette.
    const cCase cases[] = {
        {0, 0, {}, 1, false, false},
        {1, 0, {IDYES}, 1, true, false},
        {1, 0, {IDNO}, 1, false, false},
        {1, 0, {IDCANCEL}, 0, false, false},
        {0, 1, {IDYES}, 1, false, true},
        {0, 1, {IDNO}, 1, false, false},
        {0, 1, {IDCANCEL}, 0, false, false},
        {1, 1, {IDYES, IDYES}, 1, true, true},
        {1, 1, {IDNO, IDCANCEL}, 0, false, false},
        {1, 1, {IDCANCEL}, 0, false, false},
        {1, 1, {0}, 0, false, false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.bStage << c.bCommon << " answers " << c.answers.size());
        // Removed for each case, so that finding the file afterwards proves that this case wrote
        // it.
        DeleteFileA("data\\CommonPalette.cjorp");
        g_Stage.Reset();
        g_Stage.SetSize(32, 32, 0, 0);
        // A stage without a current-version file: a Yes asks for its name.
        const bool bAsks = !c.answers.empty() && c.answers[0] == 0;
        if (bAsks)
        {
            // The document names an older-version file that this test never writes, which brings
            // both the save dialog and, after its cancel, the warning about the missing file.
            PlaceHero(1, 1);
            g_StageDoc.m_bOpen = 1;
            g_StageDoc.m_strPath = "data\\vexa\\o.vexa_754";
        }
        else
            MakeOpenStage("data\\vexa\\a.vexa_779");
        const std::string strBefore = bAsks ? "" : ReadBytes("data/vexa/a.vexa_779");
        // Makes the stage in memory differ from its file, so that a save shows in the bytes. The
        // marks are set afterwards and decide alone which questions come.
        PlaceBlock(9, 9, 2);
        g_StageDoc.m_bStageChanged = c.bStage;
        g_StageDoc.m_bCommonChanged = c.bCommon;
        cStageEditWnd& wnd = Open();
        dlgtest::cDialogSteps steps;
        m_vShown.clear();
        for (int nAnswer : c.answers)
        {
            if (nAnswer == 0)
            {
                steps.Then(Answer(m_vShown, "保存確認", IDYES));
                steps.Then(ChooseFile(m_vShown, "保存先のファイルの選択", nullptr));
                // The stage's own file is not there: the cancelled dialog is followed by the warning.
                steps.Then(Answer(m_vShown, "警告", IDOK));
            }
            else
                steps.Then(Answer(m_vShown, "保存確認", nAnswer));
        }
        int nResult = -1;
        steps.Run([&] { nResult = wnd.ConfirmSave(); });
        EXPECT_EQ(nResult, c.nResult);
        // The single 0 answer stands for three boxes, the question, the file dialog and the
        // warning, hence the 2 added to the count.
        EXPECT_EQ(m_vShown.size(), c.answers.size() + (bAsks ? 2 : 0));
        // The first case shows no box, so there is no first entry to look at.
        if (!c.answers.empty())
        {
            EXPECT_EQ(m_vShown[0].m_strCaption, "保存確認");
        }
        if (!bAsks)
        {
            // The file counts as written when its bytes differ from those read before the block
            // was placed.
            EXPECT_EQ(ReadBytes("data/vexa/a.vexa_779") != strBefore, c.bStageWritten);
        }
        EXPECT_EQ(Exists("data/CommonPalette.cjorp"), c.bCommonWritten);
        m_pWnd.reset();
    }

    // Through the window's close: a cancel keeps the editor.
    MakeOpenStage("data\\vexa\\a.vexa_779");
    g_StageDoc.m_bStageChanged = 1;
    Open();
    // The close is sent from inside the script, because the call does not return until the
    // question has been answered.
    dlgtest::cDialogSteps()
        .Then(Answer(m_vShown, "保存確認", IDCANCEL))
        .Run([&] { SendMessageA(Wnd(), WM_CLOSE, 0, 0); });
    PumpMessages();
    EXPECT_TRUE(IsWindow(Wnd()));
    EXPECT_TRUE(IsWindow(m_Parent.m_hWnd));
}

TEST_F(StageFiles, EntryEditsReturnToTheirPaletteWithTheEditedEntry)
{
    g_StageDoc.m_bOpen = 1;
    cStageEditWnd& wnd = Open();
    g_Stage.m_vCharaPalette.resize(3);
    g_Stage.m_vCharaPalette[2].m_sGraphic = 44;
    g_CommonPalette.m_vChara.resize(3);
    g_CommonPalette.m_vChara[2].m_sGraphic = 55;
    // Entry 2 is selected in both palettes. Their graphics 44 and 55 tell from which of the two
    // the pen was filled.
    g_StageDoc.m_nSelEntry = 2;
    g_StageDoc.m_vPenCharas.assign(1, cEdChara());
    // A pen taken from the stage palette gets its inherit source from this option and its inherit
    // index from the selected entry; here both are 2.
    g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_STAGE_PLACE][cPrjOption::KIND_CHARA] = 2;

    g_StageDoc.m_nEditContext = EDIT_STAGE_PALETTE;
    wnd.AfterCharaEdit();
    EXPECT_EQ(g_StageDoc.m_vPenCharas[0].m_sGraphic, 44);
    EXPECT_EQ(g_StageDoc.m_vPenCharas[0].m_cInheritSrc, 2);
    EXPECT_EQ(g_StageDoc.m_vPenCharas[0].m_sInheritIndex, 2);

    // The other palette has an option of its own. Set to 0, it shows that the source is read anew
    // and that the 2 of the first edit does not stay.
    g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_COMMON_PLACE][cPrjOption::KIND_CHARA] = 0;
    g_StageDoc.m_nEditContext = EDIT_COMMON_PALETTE;
    wnd.AfterCharaEdit();
    EXPECT_EQ(g_StageDoc.m_vPenCharas[0].m_sGraphic, 55);
    EXPECT_EQ(g_StageDoc.m_vPenCharas[0].m_cInheritSrc, 0);

    // The default entries of the project options touch no pen; a block edit returns to the palette
    // kind the document remembers.
    g_StageDoc.m_nEditContext = EDIT_DEFAULT_ENTRY;
    // A mark that is in neither palette: if it survives the call, the pen was left alone.
    g_StageDoc.m_vPenCharas[0].m_sGraphic = 1;
    wnd.AfterCharaEdit();
    EXPECT_EQ(g_StageDoc.m_vPenCharas[0].m_sGraphic, 1);
    // SetPaletteMode makes kind 1 the remembered one. SwitchPaletteMode then moves to 0 without
    // changing that memory, so the end of the block edit leads back to 1.
    g_StageDoc.SetPaletteMode(1);
    g_StageDoc.SwitchPaletteMode(0);
    wnd.AfterBlockEdit();
    EXPECT_EQ(g_StageDoc.m_nPaletteMode, 1);

    // The stage settings sheet: the history sized anew, the stage editor in charge again.
    g_Stage.m_nUndoSteps = 4;
    // Stands for the settings sheet being in charge, so that the 0 checked below has to come from
    // AfterStageSettings.
    g_AppWnd.m_nMode = 1;
    wnd.AfterStageSettings();
    EXPECT_EQ(g_AppWnd.m_nMode, 0);
    // The depth may not exceed the 4 steps now set for the stage.
    EXPECT_LE(g_StageDoc.HistoryDepth(), 4);
}

} // namespace
