// The project options sheet from the editor's templates, driven through the window list as the
// editor's loop drives it, in a temporary project folder: the enabling of the game path, spot rows
// of the 183 inheritance boxes, the combos that store 0/1 and 0/2, OK and Apply writing
// "data\PrjOption.dat", Cancel writing nothing, the editor's windows back afterwards, and the check
// of the id table.
#include "common/logs.h"
#include "common/main_window.h"
#include "common/window_list.h"
#include "editor/shell/prj_option_wnd.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/window_openers.h"
#include "project/data_error.h"
#include "project/prj_option.h"
#include "testsupport/dialog_script.h"
#include "testsupport/dlg_support.h"
#include "testsupport/log_capture.h"
#include "testsupport/temp_folder.h"

#include <commctrl.h>
#include <testhost_window.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

int g_nAfterCalls = 0;
// The callback is a plain function without arguments, so it finds the fixture's list here; SetUp
// fills this in before it installs the callback.
cWindowList* g_pRegistry = nullptr;

// What the stage editor's refresh does for the sheet: its windows back and enabled.
void AfterOptions()
{
    // The count tells a close, which runs the callback once, from Apply, which leaves it at 0.
    ++g_nAfterCalls;
    g_pRegistry->ShowAll(true);
    g_pRegistry->EnableAll(true);
}

class PrjOptionWnd : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        MakeFolder("data");
        m_hMain = dlgtest::OpenTestMainWindow("MgPrjOptionMain", DefWindowProcA, 0, 0);
        // The options are global, so they go back to their defaults here and again in TearDown; no
        // test starts from what another one stored.
        g_PrjOption.SetDefault();
        g_nAfterCalls = 0;
        g_pRegistry = &m_Registry;
        g_pfnAfterProjectOptions = &AfterOptions;
        // The stage editor window stands in as the sheet's parent and the editor's other window.
        m_pEditor = new dlgtest::cTestDlgOf<5>(IDD_STAGE_OPTION_STANDIN, &m_Registry);
        m_pEditor->CreateModeless(0, true);
        Loop();
        ASSERT_TRUE(IsWindow(m_pEditor->m_hWnd));
    }
    void TearDown() override
    {
        // After OK or Cancel the list has already deleted the sheet and m_pSheet is null. Only a
        // sheet that is still open, as after Apply, is left to destroy here, its window before its
        // object.
        if (m_pSheet)
        {
            m_pSheet->DestroySheetWindow();
            delete m_pSheet;
            m_pSheet = nullptr;
        }
        delete m_pEditor;
        Loop();
        g_pfnAfterProjectOptions = nullptr;
        g_PrjOption.SetDefault();
        dlgtest::CloseTestMainWindow(m_hMain);
        cTempFolderTest::TearDown();
    }

    static constexpr int IDD_STAGE_OPTION_STANDIN = 195;

    // The editor's loop: every message is offered to the window list first.
    void Loop()
    {
        // A closed sheet goes at the next message the list sees.
        PostMessageA(m_hMain, WM_NULL, 0, 0);
        MSG m;
        // Peeking instead of waiting ends the loop as soon as the queue is empty, so a test goes
        // on once everything it set off has been handled.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
        {
            // A message the list has used up must not be dispatched a second time.
            if (m_Registry.PreTranslate(&m))
                continue;
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }

    void Open()
    {
        // m_pSheet is the slot that the opener fills and that is null again once the list has
        // deleted the sheet, so the tests read the sheet's state from it.
        OpenPrjOptionWnd(m_pSheet, m_pEditor, &m_Registry);
        Loop();
        ASSERT_NE(m_pSheet, nullptr);
        ASSERT_TRUE(IsWindow(m_pSheet->m_hSheet));
    }
    HWND Sheet() const { return m_pSheet->m_hSheet; }
    static HWND General(int nId)
    {
        // Without a page the parent is null and GetDlgItem returns null, so a lookup after the
        // page has gone does not go through a null pointer.
        return GetDlgItem(cPrjGeneralPage::s_pInstance ? cPrjGeneralPage::s_pInstance->m_hWnd : nullptr, nId);
    }
    static HWND Inherit(int nId)
    {
        return GetDlgItem(cInheritDefPage::s_pInstance ? cInheritDefPage::s_pInstance->m_hWnd : nullptr, nId);
    }
    void Click(HWND hWnd)
    {
        // The loop after the click lets its effects finish, including the deletion of a sheet that
        // OK or Cancel closed, before the test looks at them.
        PlatformTest_Click(hWnd, 2, 2, VK_LBUTTON);
        Loop();
    }
    // A line chosen as the user's choice arrives: the selection, then its notification.
    void Choose(HWND hCombo, int nLine)
    {
        // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the parent would hear nothing of the
        // choice without the message that follows.
        SendMessageA(hCombo, CB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
        // WM_COMMAND carries the control id in the low word of wParam, the notification code in
        // the high word and the control's handle in lParam.
        SendMessageA(GetParent(hCombo), WM_COMMAND,
                     static_cast<WPARAM>(GetDlgCtrlID(hCombo) | (CBN_SELCHANGE << 16)),
                     reinterpret_cast<LPARAM>(hCombo));
        Loop();
    }
    void ShowInheritPage()
    {
        // Pages count from 0, so 1 is the inheritance page; it is selected before its boxes are
        // looked up, and the assertions make sure that its window exists by then.
        m_pSheet->SetCurPage(1);
        Loop();
        ASSERT_NE(cInheritDefPage::s_pInstance, nullptr);
        ASSERT_TRUE(IsWindow(cInheritDefPage::s_pInstance->m_hWnd));
    }
    static cPrjOption Written()
    {
        // Reading into a fresh object makes a comparison with g_PrjOption test the bytes on disk.
        // The check below cannot be an ASSERT, because those return without a value and this
        // method returns one.
        cPrjOption option;
        EXPECT_EQ(option.LoadFile("data\\PrjOption.dat"), 1);
        return option;
    }

    HWND m_hMain = nullptr;
    cWindowList m_Registry;
    dlgtest::cTestDlgOf<5>* m_pEditor = nullptr;
    cPropSheet* m_pSheet = nullptr;
};

TEST_F(PrjOptionWnd, GeneralPageEnablesThePathByTheSearchFlagAndOkWritesTheFile)
{
    g_PrjOption.m_nAutoGamePath = 1;
    g_PrjOption.m_nOldVerStage = 0;
    Open();
    EXPECT_FALSE(IsWindowVisible(m_pEditor->m_hWnd));
    EXPECT_FALSE(IsWindowEnabled(m_pEditor->m_hWnd));
    char title[64] = "";
    GetWindowTextA(Sheet(), title, sizeof title);
    EXPECT_STREQ(title, "プロジェクトオプション");
    EXPECT_FALSE(IsWindowVisible(General(1006)));

    // The search flag starts at 1, so the path starts disabled, and each click flips it: 1, 0, 1,
    // 0 gives disabled, enabled, disabled, enabled. Three clicks leave the flag at 0 and the path
    // open for the edit below.
    std::vector<bool> enabled = {IsWindowEnabled(General(IDC_PRJ_GAME_PATH)) != 0};
    for (int i = 0; i < 3; ++i)
    {
        Click(General(IDC_PRJ_GAME_AUTO));
        enabled.push_back(IsWindowEnabled(General(IDC_PRJ_GAME_PATH)) != 0);
    }
    EXPECT_EQ(enabled, (std::vector<bool>{false, true, false, true}));
    // The range 0 to -1 selects the whole text, so the next message replaces the path instead of
    // inserting into it.
    SendMessageA(General(IDC_PRJ_GAME_PATH), EM_SETSEL, 0, -1);
    SendMessageA(General(IDC_PRJ_GAME_PATH), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("bin\\Game.exe"));
    Loop();
    Choose(General(IDC_PRJ_OLD_VERSION), 2);
    EXPECT_FALSE(Exists("data/PrjOption.dat")) << "nothing is written before OK";

    Click(GetDlgItem(Sheet(), IDOK));
    EXPECT_EQ(m_pSheet, nullptr) << "the window list deleted the closed sheet";
    EXPECT_EQ(g_PrjOption.m_nAutoGamePath, 0);
    EXPECT_EQ(g_PrjOption.m_strGamePath, "bin\\Game.exe");
    EXPECT_EQ(g_PrjOption.m_nOldVerStage, 2);
    const cPrjOption written = Written();
    // The checks above tie the controls to the global options; this one ties the options to the
    // file.
    EXPECT_EQ(written, g_PrjOption);
    EXPECT_EQ(g_nAfterCalls, 1);
    EXPECT_TRUE(IsWindowVisible(m_pEditor->m_hWnd));
    EXPECT_TRUE(IsWindowEnabled(m_pEditor->m_hWnd));
}

TEST_F(PrjOptionWnd, InheritanceBoxesAndCombosStoreWhatTheirRowsMean)
{
    Open();
    ShowInheritPage();
    EXPECT_FALSE(IsWindowVisible(Inherit(1006)));
    // A box of each kind and case, the rows named in the table's odd places among them.
    struct cRow
    {
        int m_nId;
        int m_nCase;
        int m_nKind;
        // The index into the flags of this case and kind, below s_nGroupCount of the kind.
        int m_nGroup;
    };
    // The ids do not follow the groups: 11301 and 11300 are both block group 9, but of different
    // cases. Each row therefore spells out what its id must mean.
    const std::vector<cRow> rows = {
        {1257, cPrjOption::CASE_STAGE, cPrjOption::KIND_BLOCK, 0},
        {11301, cPrjOption::CASE_STAGE, cPrjOption::KIND_BLOCK, 9},
        {1367, cPrjOption::CASE_COMMON_PLACE, cPrjOption::KIND_BLOCK, 10},
        {11300, cPrjOption::CASE_STAGE_PLACE, cPrjOption::KIND_BLOCK, 9},
        {1371, cPrjOption::CASE_STAGE, cPrjOption::KIND_CHARA, 35},
        {1316, cPrjOption::CASE_COMMON_PLACE, cPrjOption::KIND_CHARA, 20},
        {1373, cPrjOption::CASE_COMMON_PLACE, cPrjOption::KIND_CHARA, 34},
        {1377, cPrjOption::CASE_STAGE_PLACE, cPrjOption::KIND_CHARA, 36},
        {1229, cPrjOption::CASE_STAGE, cPrjOption::KIND_ITEM, 0},
        {1243, cPrjOption::CASE_STAGE, cPrjOption::KIND_ITEM, 1},
        {1364, cPrjOption::CASE_COMMON_PLACE, cPrjOption::KIND_ITEM, 12},
        {1242, cPrjOption::CASE_STAGE_PLACE, cPrjOption::KIND_ITEM, 0},
    };
    // Kept to compare against, so the test holds whatever the defaults are: a clicked flag must be
    // the opposite of its old value, any other flag the same.
    const cPrjOption before = g_PrjOption;
    for (const cRow& row : rows)
    {
        ASSERT_NE(Inherit(row.m_nId), nullptr) << row.m_nId;
        Click(Inherit(row.m_nId));
    }
    // Each kind's three combos: "ステージ" and "コモン→配置" store the line, "ステージ→配置" 0 or 2.
    for (int nKind = 0; nKind < cPrjOption::KIND_COUNT; ++nKind)
        for (int nCase = 0; nCase < cPrjOption::CASE_COUNT; ++nCase)
        {
            // The combo ids are indexed by kind and then case, the option arrays below by case and
            // then kind.
            const HWND hCombo = Inherit(g_InheritComboIds[nKind][nCase]);
            ASSERT_EQ(SendMessageA(hCombo, CB_GETCOUNT, 0, 0), 2);
            Choose(hCombo, (nKind + nCase) % 2 == 0 ? 1 : 0);
        }
    char text[64] = "";
    SendMessageA(Inherit(1256), CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "ステージパレット");

    Click(GetDlgItem(Sheet(), IDC_PROPSHEET_APPLYNOW));
    ASSERT_NE(m_pSheet, nullptr) << "Apply keeps the sheet open";
    for (int nKind = 0; nKind < cPrjOption::KIND_COUNT; ++nKind)
        for (int nCase = 0; nCase < cPrjOption::CASE_COUNT; ++nCase)
        {
            const bool bFirst = (nKind + nCase) % 2 == 0;
            const int nExpected = !bFirst ? 0 : nCase == cPrjOption::CASE_STAGE_PLACE ? 2 : 1;
            EXPECT_EQ(g_PrjOption.m_nDefInheritSource[nCase][nKind], nExpected) << nKind << "/" << nCase;
            const cVector<unsigned char>& flags = g_PrjOption.m_bbDefInheritCheck[nCase][nKind];
            const cVector<unsigned char>& old = before.m_bbDefInheritCheck[nCase][nKind];
            // The size is settled first, since a list that is too short would leave groups
            // uncompared in the loop below.
            ASSERT_EQ(flags.size(), static_cast<size_t>(cPrjOption::s_nGroupCount[nKind]));
            for (int nGroup = 0; nGroup < flags.Count(); ++nGroup)
            {
                bool bClicked = false;
                // A flag counts as clicked only if one row matches its case, kind and group
                // together.
                for (const cRow& row : rows)
                    bClicked |= row.m_nCase == nCase && row.m_nKind == nKind && row.m_nGroup == nGroup;
                // All flags are compared, not just the clicked ones, so a click that lands in a
                // wrong group shows up there too.
                EXPECT_EQ(flags[nGroup] != 0, bClicked ? old[nGroup] == 0 : old[nGroup] != 0)
                    << nKind << "/" << nCase << "/" << nGroup;
            }
        }
    EXPECT_EQ(Written(), g_PrjOption);
    // Apply stores and writes but closes nothing, so the callback has not run yet.
    EXPECT_EQ(g_nAfterCalls, 0);
}

TEST_F(PrjOptionWnd, CancelCopiesAndWritesNothingAndBringsTheWindowsBack)
{
    const cPrjOption before = g_PrjOption;
    Open();
    // A box and a combo are changed on each page, so a page that stored a change before OK would
    // break the comparison with the copy.
    Click(General(IDC_PRJ_GAME_AUTO));
    Choose(General(IDC_PRJ_OLD_VERSION), 1);
    ShowInheritPage();
    Click(Inherit(1257));
    Choose(Inherit(1256), 1);
    Click(GetDlgItem(Sheet(), IDCANCEL));
    EXPECT_EQ(m_pSheet, nullptr);
    EXPECT_EQ(g_PrjOption, before);
    EXPECT_FALSE(Exists("data/PrjOption.dat"));
    // The callback belongs to closing, not to saving: Cancel needs it as well, or the editor would
    // stay hidden.
    EXPECT_EQ(g_nAfterCalls, 1);
    EXPECT_TRUE(IsWindowVisible(m_pEditor->m_hWnd));
    EXPECT_TRUE(IsWindowEnabled(m_pEditor->m_hWnd));
}

TEST_F(PrjOptionWnd, OpeningAgainReplacesTheSheetAndKeepsTheWindowsHidden)
{
    Open();
    // After the second Open m_pSheet points to the new sheet, so the old window can only be asked
    // about through this handle.
    const HWND hFirst = Sheet();
    Open();
    EXPECT_FALSE(IsWindow(hFirst));
    EXPECT_TRUE(IsWindow(Sheet()));
    EXPECT_EQ(g_nAfterCalls, 1) << "the first sheet's general page closed";
    // Closing the first sheet ran the callback, which shows and enables the editor. The new sheet
    // has to hide and disable it after that, or these two checks fail.
    EXPECT_FALSE(IsWindowVisible(m_pEditor->m_hWnd));
    EXPECT_FALSE(IsWindowEnabled(m_pEditor->m_hWnd));
    Click(GetDlgItem(Sheet(), IDCANCEL));
    EXPECT_EQ(m_pSheet, nullptr);
    EXPECT_TRUE(IsWindowVisible(m_pEditor->m_hWnd));
}

TEST_F(PrjOptionWnd, DefaultEntryButtonsOnlyReportWhileTheirWindowsAreMissing)
{
    // Reports go to a file in the temporary folder from here on, so the click must account for its
    // only line.
    ASSERT_EQ(SetReportFile("Report_Test.txt"), 1);
    Open();
    Click(General(IDC_PRJ_DEF_CHARA));
    // No window came up, so the sheet and its page must still take input.
    EXPECT_TRUE(IsWindowEnabled(Sheet()));
    EXPECT_TRUE(IsWindowEnabled(cPrjGeneralPage::s_pInstance->m_hWnd));
    const std::vector<std::string> lines = cLogCapture::Lines("Report_Test.txt");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("キャラ"), std::string::npos);
}

namespace
{

cDlg* g_pOpenerOwner = nullptr;
cPropSheet** g_ppOpenerSlot = nullptr;
int g_nOpenerCalls = 0;

// Stands in for a data window: it opens nothing and notes who asked. The slot arrives by
// reference, so its address shows which pointer the page handed over.
void RecordOpener(cDlg* pOwner, cPropSheet*& rpSlot)
{
    ++g_nOpenerCalls;
    g_pOpenerOwner = pOwner;
    g_ppOpenerSlot = &rpSlot;
}

} // namespace

TEST_F(PrjOptionWnd, DefaultEntryButtonsRunTheInstalledOpenerOnTheDefaultEntry)
{
    ASSERT_EQ(SetReportFile("Report_Test.txt"), 1);
    g_nOpenerCalls = 0;
    // Only the item row is filled; the character button finds none and must fall back to its
    // report in the same run.
    SetWindowOpener(OPEN_ITEM_DATA, OPENER_DATA_WINDOW, &RecordOpener);
    Open();
    Click(General(IDC_PRJ_DEF_ITEM));
    Click(General(IDC_PRJ_DEF_CHARA));
    // The rows are not part of the fixture, so they are taken out again here.
    ClearWindowOpeners();
    EXPECT_EQ(g_nOpenerCalls, 1) << "only the item row is installed";
    EXPECT_EQ(g_pOpenerOwner, cPrjGeneralPage::s_pInstance);
    // Addresses are compared, which shows that the item button passed the page's own slot 2 and
    // not a copy of it.
    EXPECT_EQ(g_ppOpenerSlot, &cPrjGeneralPage::s_pInstance->m_pDefDataWnd[2]);
    EXPECT_EQ(g_StageDoc.m_nEditContext, EDIT_DEFAULT_ENTRY);
    // The document must point at the default item inside g_PrjOption itself.
    EXPECT_EQ(g_StageDoc.m_pEditItem, &g_PrjOption.m_DefItem);
    const std::vector<std::string> lines = cLogCapture::Lines("Report_Test.txt");
    ASSERT_EQ(lines.size(), 1u) << "the character button without its row still reports";
    EXPECT_NE(lines[0].find("キャラ"), std::string::npos);
}

TEST_F(PrjOptionWnd, AWriteThatFailsIsReportedWithTheFileName)
{
    // A folder where the file should be: it cannot be created.
    MakeFolder("data/PrjOption.dat");
    // The lambda below captures nothing and can only reach a static. A static keeps its contents
    // between runs in one process, hence the clear.
    static std::vector<std::string> s_vReported;
    s_vReported.clear();
    const DataErrorRoute pfnOld =
        SetDataErrorRoute([](const char* pszText) { s_vReported.push_back(pszText); });
    Open();
    Click(General(IDC_PRJ_GAME_AUTO));
    Click(GetDlgItem(Sheet(), IDC_PROPSHEET_APPLYNOW));
    // The old route goes back before the expectation, so later reports no longer land in this
    // list.
    SetDataErrorRoute(pfnOld);
    EXPECT_EQ(s_vReported, (std::vector<std::string>{"data\\PrjOption.dat の保存に失敗しました！"}));
}

TEST(InheritIds, TheTableHoldsExactlyTheBoxesAndAShortOneEndsTheProgram)
{
    EXPECT_EQ(CountInheritIds(g_InheritCheckIds), kInheritCheckCount);
    std::vector<int> vSeen(g_InheritCheckIds, g_InheritCheckIds + kInheritCheckCount);
    // Sorting puts equal ids side by side, where adjacent_find sees them; a copy is sorted so that
    // the table keeps its order.
    std::sort(vSeen.begin(), vSeen.end());
    EXPECT_EQ(std::adjacent_find(vSeen.begin(), vSeen.end()), vSeen.end()) << "no id twice";

    // This test has no fixture, so it makes, enters and removes its folder itself.
    const std::string strFolder = MakeTempFolder();
    ASSERT_FALSE(strFolder.empty());
    char szOld[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof szOld, szOld);
    ASSERT_TRUE(SetCurrentDirectoryA(strFolder.c_str()));
    {
        // The inner block ends the capture and the answering of boxes before the folder is left
        // and removed.
        cLogCapture capture;
        EXPECT_TRUE(CheckInheritIds(g_InheritCheckIds));
        EXPECT_EQ(cLogCapture::CloseRequests(), 0);
        // The copy leaves out the first id and runs one entry past the counted ones, so it is one
        // id short but keeps the entry that ends the list.
        std::vector<int> vShort(g_InheritCheckIds + 1, g_InheritCheckIds + kInheritCheckCount + 1);
        cErrorBoxAnswer errors;
        EXPECT_FALSE(CheckInheritIds(vShort.data()));
        EXPECT_EQ(errors.m_vTexts,
                  (std::vector<std::string>{
                      "OK|継承データの数が一致しません！(バグかデータファイルが破損しているかどちらか)|"}));
        EXPECT_EQ(cLogCapture::ReportLines(), (std::vector<std::string>{"継承データの数が一致しません！"}));
        EXPECT_EQ(cLogCapture::CloseRequests(), 1);
    }
    // Windows does not remove a folder that is the current directory of a process, so the old one
    // is restored first.
    SetCurrentDirectoryA(szOld);
    RemoveFolder(strFolder);
}

} // namespace
