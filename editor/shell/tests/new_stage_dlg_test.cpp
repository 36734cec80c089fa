// The new-stage dialog from the editor's template, in a temporary project folder: the defaults of a
// new stage, the newest version of a template, the four palette sources, the settings kept across a
// restart, the enabling of the palette path, and the failures that leave the open stage as it was.
#include "common/main_window.h"
#include "common/safe_delete.h"
#include "common/window_list.h"
#include "editor/shell/input_dlgs.h"
#include "editor/shell/new_stage_dlg.h"
#include "editor/shell/stage_doc.h"
#include "project/common_palette.h"
#include "project/edit_config.h"
#include "project/palette_context.h"
#include "project/prj_option.h"
#include "project/stage.h"
#include "testsupport/dlg_support.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/temp_folder.h"

#include <testhost.h>
#include <testhost_window.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

// The OK button's id in the dialog's template. The tests write Cancel's id as a plain 1001.
constexpr int IDC_OK = 1000;

// Looks for a part, not the whole text, because an error box may say more than the expected
// sentence. An empty list gives false.
bool Contains(const std::vector<std::string>& texts, const std::string& strPart)
{
    for (const std::string& s : texts)
        if (s.find(strPart) != std::string::npos)
            return true;
    return false;
}

// Replaces the palette with nCount entries, counting entry 0, which stays a default one. A count
// of 4 therefore names entries 1 to 3, each with its own index as graphic number, so a test can
// tell where a copied entry came from.
template <class T> void NamePalette(cVector<T>& v, int nCount, const std::string& strPrefix)
{
    v.assign(static_cast<size_t>(nCount), T());
    for (int i = 1; i < nCount; ++i)
    {
        v[static_cast<size_t>(i)].m_strName = strPrefix + std::to_string(i);
        v[static_cast<size_t>(i)].m_sGraphic = static_cast<short>(i);
    }
}

// Fixture that starts each test with a stage already open, so that success shows as its
// replacement and failure as its survival. SetUp fills the global settings, common palette, stage
// and document; a test then sets the choices in g_EditConfig and starts the dialog through Run or
// a script of its own. RunNewStageDlg returns 1 when a new stage was made and 0 otherwise. Because
// the state is global, TearDown has to clear it for the next test.
class NewStageDlg : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, since the folders below are made inside its temporary one.
        cTempFolderTest::SetUp();
        MakeFolder("data/vexa");
        MakeFolder("data/jorp");
        MakeFolder("e_data");
        m_hMain = dlgtest::OpenTestMainWindow("MgNewStageMain", DefWindowProcA, 0, 0);
        // Reports 2 GiB of free memory whatever the machine has; TearDown switches this off again.
        // InitUndo below is given the same amount.
        PlatformTest_SetFreePhysicalMemory(TRUE, 1ull << 31);

        g_PrjOption.SetDefault();
        g_EditConfig.SetDefault();
        g_CommonPalette.SetDefault();
        NamePalette(g_CommonPalette.m_vBlock, 4, "common block ");
        NamePalette(g_CommonPalette.m_vChara, 3, "common chara ");
        NamePalette(g_CommonPalette.m_vItem, 3, "common item ");

        // The stage open before: a name, a placed block, its file, unsaved edits and one undo step.
        g_StageDoc.Reset();
        g_Stage.Reset();
        // The width 24, the name, block 3, the path and the change flag are the values that
        // ExpectOpenStageKept compares, so change them in both places.
        g_Stage.SetSize(24, 16, 0, 0);
        g_Stage.m_strName = "open stage";
        g_Stage.m_vBlock[3].m_sGraphic = 5;
        g_StageDoc.m_bOpen = 1;
        g_StageDoc.m_strPath = "data\\vexa\\Open.vexa_779";
        g_StageDoc.m_bStageChanged = 1;
        g_Stage.m_nUndoSteps = 2;
        g_StageDoc.InitUndo(2, g_Stage.m_nPitch, g_Stage.m_nHeight, 1ull << 31);
        // One snapshot brings m_nUndoCount to 1. A kept stage still shows that 1, while a new
        // stage shows 0.
        g_StageDoc.PushSnapshot(LAYER_ALL, g_StageDoc.m_vUndoBlocks, g_StageDoc.m_vUndoCharas,
                                g_StageDoc.m_vUndoItems, g_Stage.m_vBlock, g_Stage.m_vChara, g_Stage.m_vItem,
                                g_StageDoc.m_nUndoCount, g_StageDoc.m_vUndoFlags);
    }
    void TearDown() override
    {
        // The dialog object goes before the main window and the globals it worked with.
        SafeDelete(m_pHolder);
        PumpMessages();
        g_StageDoc.ClearHistory();
        g_StageDoc.Reset();
        g_Stage.Reset();
        PlatformTest_SetFreePhysicalMemory(FALSE, 0);
        dlgtest::CloseTestMainWindow(m_hMain);
        cTempFolderTest::TearDown();
    }

    // A stage file with that name and as many block palette entries.
    static void WriteStage(const char* pszPath, const char* pszName, int nBlocks, int nWidth = 20)
    {
        cStage stage;
        // Makes this local stage the current one for palette entries while it is filled and saved,
        // in place of whichever was current before. Declared after the stage, the scope ends
        // before the stage is destroyed.
        cEntryContextScope scope(CurrentEntryContext().WithStage(&stage));
        stage.SetSize(nWidth, 15, 0, 0);
        stage.m_strName = pszName;
        NamePalette(stage.m_vBlockPalette, nBlocks, "template block ");
        ASSERT_EQ(stage.Save(pszPath), 1);
    }

    static HWND Dlg() { return cNewStageDlg::s_pInstance ? cNewStageDlg::s_pInstance->m_hWnd : nullptr; }
    static HWND Item(int nId) { return GetDlgItem(Dlg(), nId); }

    // Runs the dialog: the steps after it opened, then OK, then the answer to the question (when
    // nAnswer is not 0). Error boxes are answered and kept.
    int Run(std::function<void()> before = {}, int nAnswer = 0)
    {
        dlgtest::cDialogSteps steps;
        // Preparation and click are two separate steps on the same dialog, so input queued by the
        // first can be handled before OK is pressed.
        steps
            .On(IDD_NEW_STAGE,
                [&](HWND)
                {
                    if (before)
                        before();
                })
            .On(IDD_NEW_STAGE, [](HWND) { PlatformTest_Click(Item(IDC_OK), 3, 3, VK_LBUTTON); });
        if (nAnswer)
            steps.OnBox("新規作成の確認",
                        [&](HWND hBox)
                        {
                            // Keeps the box's caption, not its message; the tests compare it with
                            // the caption they expect.
                            m_strQuestion = dlgtest::CaptionOf(hBox);
                            EndDialog(hBox, nAnswer);
                        });
        // Neither result of the runner, so a run that did not get that far cannot pass for success
        // or cancel.
        int nResult = -1;
        steps.Run([&] { nResult = RunNewStageDlg(m_pHolder, nullptr, &m_Registry); });
        return nResult;
    }

    // The open stage, its file, its flags and its history as SetUp left them.
    void ExpectOpenStageKept(const char* pszCase)
    {
        EXPECT_EQ(g_Stage.m_strName, "open stage") << pszCase;
        EXPECT_EQ(g_Stage.m_nWidth, 24) << pszCase;
        EXPECT_EQ(g_Stage.m_vBlock[3].m_sGraphic, 5) << pszCase;
        EXPECT_EQ(g_StageDoc.m_strPath, "data\\vexa\\Open.vexa_779") << pszCase;
        EXPECT_EQ(g_StageDoc.m_bStageChanged, 1) << pszCase;
        EXPECT_EQ(g_StageDoc.m_nUndoCount, 1) << pszCase;
    }

    HWND m_hMain = nullptr;
    cWindowList m_Registry;
    // The runner's slot for its dialog, passed again on a second run in the same test and freed in
    // TearDown.
    cDlg* m_pHolder = nullptr;
    // Stays empty when no question came up, which a test can check as well.
    std::string m_strQuestion;
};

// Three stages: OK builds the default stage, a fresh EditConfig reads the saved choices from disk,
// and a second run of the dialog must show them.
TEST_F(NewStageDlg, NoTemplateGivesTheDefaultStageAndTheSettingsOutliveARestart)
{
    g_EditConfig.m_strNewStageTemplate.clear();
    g_EditConfig.m_nNewStagePalette = NEWPAL_EMPTY;
    // The empty source does not read this file, so it need not exist; the path must still be saved
    // and shown again.
    g_EditConfig.m_strNewStagePaletteFile = "data\\jorp\\none.jorp";
    EXPECT_EQ(Run({}, IDYES), 1);
    EXPECT_EQ(m_strQuestion, "新規作成の確認");

    EXPECT_EQ(g_Stage.m_nWidth, 20);
    EXPECT_EQ(g_Stage.m_nHeight, 15);
    EXPECT_EQ(g_Stage.m_strName, "");
    for (const cEdBlock& block : g_Stage.m_vBlock)
        ASSERT_TRUE(block.IsEmpty());
    // The validation that ends the sequence gives each palette its entry 1.
    EXPECT_EQ(g_Stage.m_vBlockPalette.size(), 2u);
    EXPECT_EQ(g_Stage.m_vCharaPalette.size(), 2u);
    EXPECT_EQ(g_Stage.m_vItemPalette.size(), 2u);
    EXPECT_EQ(g_Stage.m_vVarName.size(), 1000u);
    EXPECT_EQ(g_Stage.m_nTimeLimitOn, 0);
    EXPECT_EQ(g_Stage.m_nTimeLimit, 200);
    EXPECT_EQ(g_Stage.m_nWarningTime, 20);
    EXPECT_DOUBLE_EQ(g_Stage.m_dGravity, 0.4);
    EXPECT_EQ(g_Stage.m_nFrameRate, 60);
    EXPECT_EQ(g_Stage.m_nHitLevel, 10);
    EXPECT_EQ(g_Stage.m_nShotHitPrecision, 0);
    EXPECT_EQ(g_Stage.m_nZOrderOn, 1);
    EXPECT_EQ(g_Stage.m_nNoDamageOffScreen, 1);
    EXPECT_EQ(g_Stage.m_nStatusWindow, 1);
    EXPECT_EQ(g_Stage.m_nNoKeyWaitAfterClear, 0);
    EXPECT_EQ(g_Stage.m_nCaptionStage, 0);
    EXPECT_EQ(g_Stage.m_nCaptionReady, 1);
    EXPECT_EQ(g_Stage.m_nCaptionClear, 1);
    EXPECT_EQ(g_Stage.m_nCaptionGameOver, 1);
    EXPECT_EQ(g_Stage.m_nHeroDamageImmunity, 0);
    EXPECT_EQ(g_Stage.m_nHeroSameCharaImmunity, 30);
    EXPECT_EQ(g_Stage.m_nEnemyDamageImmunity, 0);
    EXPECT_EQ(g_Stage.m_nEnemySameCharaImmunity, 30);
    EXPECT_EQ(g_Stage.m_nUndoSteps, 1);
    ASSERT_EQ(g_Stage.m_vScrollLayer.size(), 1u);
    EXPECT_EQ(g_Stage.m_vScrollLayer[0].m_nColorOnly, 1);
    EXPECT_EQ(g_Stage.m_vnRanking, (cVector<int>{1, 1, 1, 1, 1}));

    EXPECT_EQ(g_StageDoc.m_bOpen, 1);
    EXPECT_EQ(g_StageDoc.m_strPath, "");
    // SetUp left one undo step.
    EXPECT_EQ(g_StageDoc.m_nUndoCount, 0) << "the old stage's history is gone";

    // A restart reads the choices back, and the dialog shows them.
    EditConfig restarted;
    // Loaded into a separate object, so the values come from the file and not from the settings
    // still in memory.
    ASSERT_EQ(restarted.Load("e_data\\EditConfig.dat"), 1);
    EXPECT_EQ(restarted.m_strNewStageTemplate, "");
    EXPECT_EQ(restarted.m_nNewStagePalette, NEWPAL_EMPTY);
    EXPECT_EQ(restarted.m_strNewStagePaletteFile, "data\\jorp\\none.jorp");
    // Wiping the settings first means the dialog can show the old choices only if Load brought
    // them back.
    g_EditConfig.SetDefault();
    ASSERT_EQ(g_EditConfig.Load("e_data\\EditConfig.dat"), 1);
    std::string strShown;
    LRESULT nSel = -1;
    cScript script({[] {},
                    [&]
                    {
                        char buf[300] = "";
                        GetWindowTextA(Item(IDC_NEW_PALETTE_FILE), buf, sizeof buf);
                        strShown = buf;
                        // The list's lines stand in the order of the NEWPAL values, so the
                        // selected index is compared with the constant directly.
                        nSel = SendMessageA(Item(IDC_NEW_PALETTE_SOURCE), CB_GETCURSEL, 0, 0);
                        PlatformTest_Click(Item(1001), 3, 3, VK_LBUTTON);
                    }});
    EXPECT_EQ(RunNewStageDlg(m_pHolder, nullptr, &m_Registry), 0);
    EXPECT_EQ(strShown, "data\\jorp\\none.jorp");
    EXPECT_EQ(nSel, NEWPAL_EMPTY);
}

// Of Tmpl's versions 120 and 500 the higher one is loaded. Other has the still higher 779 but a
// different name, so it must not be taken. Name, width and palette size differ between the files,
// so a wrong choice shows.
TEST_F(NewStageDlg, TheNewestVersionOfTheTemplateIsLoadedWithItsPalettes)
{
    WriteStage("data\\vexa\\Tmpl.vexa_120", "old version", 5);
    WriteStage("data\\vexa\\Tmpl.vexa_500", "newest version", 4, 40);
    WriteStage("data\\vexa\\Other.vexa_779", "another name", 3);
    // With no stage open there is nothing to ask about, so Run gets no answer.
    g_StageDoc.m_bOpen = 0;
    g_EditConfig.m_strNewStageTemplate = "data\\vexa\\Tmpl.vexa_***";
    g_EditConfig.m_nNewStagePalette = NEWPAL_TEMPLATE;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(m_strQuestion, "") << "no stage was open: no question";
    EXPECT_EQ(g_Stage.m_strName, "newest version");
    EXPECT_EQ(g_Stage.m_nWidth, 40);
    ASSERT_EQ(g_Stage.m_vBlockPalette.size(), 4u);
    EXPECT_EQ(g_Stage.m_vBlockPalette[3].m_strName, "template block 3");
    // The layer is sized by the pitch, not by the visible width.
    EXPECT_EQ(g_Stage.m_vBlock.size(), static_cast<size_t>(g_Stage.m_nPitch * g_Stage.m_nHeight));
    EXPECT_EQ(g_StageDoc.m_bOpen, 1);
    EXPECT_EQ(g_StageDoc.m_strPath, "");
}

TEST_F(NewStageDlg, CommonPaletteCopiesGetTheStageCaseInheritanceWithTheirOwnIndex)
{
    g_EditConfig.m_strNewStageTemplate.clear();
    g_EditConfig.m_nNewStagePalette = NEWPAL_COMMON;
    // Gives the common entry 0 a name that would show up in the new stage if that entry were
    // copied too.
    g_CommonPalette.m_vBlock[0].m_strName = "not the default";
    // Blocks of a stage get inheritance source 1 with only the name flag set, while characters get
    // source 0 below. The two kinds together show that the setting is read per kind.
    g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_STAGE][cPrjOption::KIND_BLOCK] = 1;
    cVector<unsigned char>& bbFlags =
        g_PrjOption.m_bbDefInheritCheck[cPrjOption::CASE_STAGE][cPrjOption::KIND_BLOCK];
    bbFlags.assign(11, 0);
    bbFlags[0] = 1; // the name
    g_PrjOption.m_nDefInheritSource[cPrjOption::CASE_STAGE][cPrjOption::KIND_CHARA] = 0;
    EXPECT_EQ(Run({}, IDYES), 1);

    ASSERT_EQ(g_Stage.m_vBlockPalette.size(), 4u);
    EXPECT_EQ(g_Stage.m_vBlockPalette[0].m_strName, "") << "entry 0 is the kind's default";
    for (int i = 1; i < 4; ++i)
    {
        const cEdBlock& block = g_Stage.m_vBlockPalette[static_cast<size_t>(i)];
        EXPECT_EQ(block.m_cInheritSrc, 1) << i;
        // Each copy refers to its own place in the common palette: entry 2 holds index 2.
        EXPECT_EQ(block.m_sInheritIndex, i) << i;
        EXPECT_EQ(block.m_strName, "common block " + std::to_string(i)) << i;
        ASSERT_EQ(block.m_bbInherit.size(), 11u);
        EXPECT_EQ(block.m_bbInherit[0], 1);
        EXPECT_EQ(block.m_bbInherit[1], 0);
    }
    ASSERT_EQ(g_Stage.m_vCharaPalette.size(), 3u);
    EXPECT_EQ(g_Stage.m_vCharaPalette[2].m_cInheritSrc, 0);
    // Source 0 switches off the inheritance only; the entry itself is still copied.
    EXPECT_EQ(g_Stage.m_vCharaPalette[2].m_strName, "common chara 2");
}

TEST_F(NewStageDlg, PaletteFileSourceReadsTheThreePalettes)
{
    {
        // The source stage lives only in this block, so the dialog can get the palettes from the
        // file alone. The counts 3, 5 and 2 differ, so lists read in the wrong order would show.
        cStage source;
        NamePalette(source.m_vBlockPalette, 3, "file block ");
        NamePalette(source.m_vCharaPalette, 5, "file chara ");
        NamePalette(source.m_vItemPalette, 2, "file item ");
        ASSERT_EQ(source.SavePaletteFile("data\\jorp\\Shared.jorp"), 1);
    }
    g_EditConfig.m_strNewStageTemplate.clear();
    g_EditConfig.m_nNewStagePalette = NEWPAL_FILE;
    g_EditConfig.m_strNewStagePaletteFile = "data\\jorp\\Shared.jorp";
    EXPECT_EQ(Run({}, IDYES), 1);
    ASSERT_EQ(g_Stage.m_vCharaPalette.size(), 5u);
    EXPECT_EQ(g_Stage.m_vCharaPalette[4].m_strName, "file chara 4");
    ASSERT_EQ(g_Stage.m_vBlockPalette.size(), 3u);
    EXPECT_EQ(g_Stage.m_vBlockPalette[2].m_strName, "file block 2");
    EXPECT_EQ(g_Stage.m_vItemPalette.size(), 2u);
}

TEST_F(NewStageDlg, FailuresAndADeclinedQuestionLeaveTheOpenStageAsItWas)
{
    // A template whose file ends early and a palette file that does not hold its lists.
    WriteStage("data\\vexa\\Broken.vexa_779", "broken", 3);
    {
        const std::string strBytes = ReadBytes("data/vexa/Broken.vexa_779");
        // Half of the bytes remain: the file is found by name but ends before its data does.
        WriteBytes("data/vexa/Broken.vexa_779", strBytes.substr(0, strBytes.size() / 2));
    }
    // The length 8 is needed because the bytes contain zeros; without it the string would stop
    // after the first two.
    WriteBytes("data/jorp/Cut.jorp", std::string("\x0b\x03\x00\x00\xe8\x03\x00\x00", 8));

    struct cCase
    {
        const char* m_pszName;
        const char* m_pszTemplate;
        int m_nSource;
        const char* m_pszPaletteFile;
        int m_nAnswer;
        const char* m_pszMessage; // part of the error box; null: none
    };
    // The first case stops at the question. The other four answer yes and fail afterwards, so the
    // open stage must survive even a confirmed start. A template cut short gives the same message
    // as a missing one, while the palette file has a message for each.
    const std::vector<cCase> cases = {
        {"declined", "", NEWPAL_EMPTY, "", IDNO, nullptr},
        {"palette file missing", "", NEWPAL_FILE, "data\\jorp\\Missing.jorp", IDYES,
         "ステージパレットファイル data\\jorp\\Missing.jorp が見つかりません！"},
        {"no template file", "data\\vexa\\Nothing.vexa_***", NEWPAL_TEMPLATE, "", IDYES,
         "ステージファイル data\\vexa\\Nothing.vexa_*** が見つかりません！"},
        {"template cut short", "data\\vexa\\Broken.vexa_***", NEWPAL_TEMPLATE, "", IDYES,
         "ステージファイル data\\vexa\\Broken.vexa_*** が見つかりません！"},
        {"palette file unreadable", "", NEWPAL_FILE, "data\\jorp\\Cut.jorp", IDYES,
         "ステージパレットファイル data\\jorp\\Cut.jorp の読み込みに失敗しました！"},
    };
    // SetUp does not run between the cases, so each one relies on the stage the previous case left
    // untouched.
    for (const cCase& c : cases)
    {
        g_EditConfig.m_strNewStageTemplate = c.m_pszTemplate;
        g_EditConfig.m_nNewStagePalette = c.m_nSource;
        g_EditConfig.m_strNewStagePaletteFile = c.m_pszPaletteFile;
        m_strQuestion.clear();
        // A new collector for each case, so a message from an earlier case cannot satisfy this
        // one.
        cErrorBoxAnswer errors;
        EXPECT_EQ(Run({}, c.m_nAnswer), 0) << c.m_pszName;
        EXPECT_EQ(m_strQuestion, "新規作成の確認") << c.m_pszName;
        if (c.m_pszMessage)
            EXPECT_TRUE(Contains(errors.m_vTexts, c.m_pszMessage)) << c.m_pszName;
        else
            EXPECT_TRUE(errors.m_vTexts.empty()) << c.m_pszName;
        ExpectOpenStageKept(c.m_pszName);
        EXPECT_EQ(g_StageDoc.m_bOpen, 1) << c.m_pszName;
        // A failure must also take down its windows: no message window stays up and the registry
        // is empty again.
        EXPECT_EQ(g_pMessageWnd, nullptr) << c.m_pszName;
        EXPECT_TRUE(m_Registry.Windows().empty()) << c.m_pszName;
    }
}

// Looks three times at the path edit and the browse button: disabled under the empty source,
// enabled under the file source, and disabled again under the common palette.
TEST_F(NewStageDlg, ThePaletteFileControlsFollowTheSource)
{
    g_EditConfig.m_nNewStagePalette = NEWPAL_EMPTY;
    std::vector<int> enabled; // 1311 and 1312 after opening, after choosing the file source, after leaving it
    auto Look = [&]
    {
        enabled.push_back(IsWindowEnabled(Item(IDC_NEW_PALETTE_FILE)) ? 1 : 0);
        enabled.push_back(IsWindowEnabled(Item(IDC_NEW_PALETTE_BROWSE)) ? 1 : 0);
    };
    auto Choose = [](int nLine)
    {
        SendMessageA(Item(IDC_NEW_PALETTE_SOURCE), CB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the test sends it by hand: the
        // control's id in the low word, the notification in the high word. Without it the dialog
        // would not learn of the new choice.
        SendMessageA(Dlg(), WM_COMMAND, static_cast<WPARAM>(IDC_NEW_PALETTE_SOURCE | (CBN_SELCHANGE << 16)),
                     reinterpret_cast<LPARAM>(Item(IDC_NEW_PALETTE_SOURCE)));
    };
    cScript script({[] {},
                    [&]
                    {
                        Look();
                        Choose(NEWPAL_FILE);
                        Look();
                        Choose(NEWPAL_COMMON);
                        Look();
                        PlatformTest_CloseFromFrame(Dlg());
                    }});
    EXPECT_EQ(RunNewStageDlg(m_pHolder, nullptr, &m_Registry), 0);
    EXPECT_EQ(enabled, (std::vector<int>{0, 0, 1, 1, 0, 0}));
    // The last choice was NEWPAL_COMMON, so a dialog that stored its controls on closing would
    // fail here.
    EXPECT_EQ(g_EditConfig.m_nNewStagePalette, NEWPAL_EMPTY) << "closing copies nothing";
    ExpectOpenStageKept("closed");
}

TEST_F(NewStageDlg, BrowsingPutsTheRelativePathIntoTheEditAndOkIntoTheSettings)
{
    WriteStage("data\\vexa\\Tmpl.vexa_500", "newest version", 3);
    // Differs from the file chosen later, so the test can tell a kept setting from a replaced one.
    g_EditConfig.m_strNewStageTemplate = "data\\vexa\\Default.vexa_***";
    g_EditConfig.m_nNewStagePalette = NEWPAL_TEMPLATE;
    std::string strShown;
    // The browse button's file dialog chooses the template, then OK (with its question answered)
    // or Cancel.
    auto Browse = [&](bool bOk)
    {
        // The steps run after this lambda has returned, so the one that needs bOk captures it by
        // value; strShown belongs to the test body and may be captured by reference.
        dlgtest::cDialogSteps steps;
        steps
            .On(IDD_NEW_STAGE,
                [](HWND) { PlatformTest_Click(Item(IDC_NEW_TEMPLATE_BROWSE), 3, 3, VK_LBUTTON); })
            .OnBox("ステージの選択",
                   [](HWND)
                   {
                       // The file name goes in as composed text, and Return then confirms the file
                       // dialog.
                       PlatformTest_CompositionResult("Tmpl.vexa_500");
                       PlatformTest_TypeKey(VK_RETURN);
                   })
            .On(IDD_NEW_STAGE,
                [&, bOk](HWND)
                {
                    // By now the file dialog has closed and the edit holds its result, relative to
                    // the project folder and starting with a dot.
                    char buf[300] = "";
                    GetWindowTextA(Item(IDC_NEW_TEMPLATE), buf, sizeof buf);
                    strShown = buf;
                    PlatformTest_Click(Item(bOk ? IDC_OK : 1001), 3, 3, VK_LBUTTON);
                });
        // Added for OK only, since Cancel brings up no question.
        if (bOk)
            steps.OnBox("新規作成の確認", [](HWND hBox) { EndDialog(hBox, IDYES); });
        return steps;
    };
    // On Cancel the edit has already shown the new path, but the setting keeps the old one.
    Browse(false).Run([&] { EXPECT_EQ(RunNewStageDlg(m_pHolder, nullptr, &m_Registry), 0); });
    EXPECT_EQ(strShown, ".\\data\\vexa\\Tmpl.vexa_500");
    EXPECT_EQ(g_EditConfig.m_strNewStageTemplate, "data\\vexa\\Default.vexa_***")
        << "Cancel forgets the choice";
    ExpectOpenStageKept("cancelled");
    // The same choice with OK: the path goes into the settings exactly as the edit showed it, and
    // the stage is loaded from that file.
    Browse(true).Run([&] { EXPECT_EQ(RunNewStageDlg(m_pHolder, nullptr, &m_Registry), 1); });
    EXPECT_EQ(g_EditConfig.m_strNewStageTemplate, ".\\data\\vexa\\Tmpl.vexa_500");
    EXPECT_EQ(g_Stage.m_strName, "newest version");
}

} // namespace
