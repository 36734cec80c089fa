// The application window's messages, on an editor started in this program over a copy of the
// default project: the quit question, the swallowed system commands, minimising and restoring, the
// game's notices from a second process, and the rebuild of the stage editor window.
#include "common/dlg.h"
#include "common/main_window.h"
#include "common/prop_sheet.h"
#include "common/window_list.h"
#include "editor/shell/app_wnd.h"
#include "editor/shell/editor_app.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/palette_wnd.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/stage.h"
#include "testsupport/bounded_wait.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/temp_folder.h"

#include <commctrl.h>
#include <testdraw.h>
#include <testhost.h>
#include <testhost_window.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace fs = std::filesystem;

constexpr const char* kSendVariable = "MG_NOTICE_SEND";
constexpr const char* kBeaconClass = "MgNoticeBeacon";

// Ends the quit question with the answer and keeps its caption.
dlgtest::tAct Answer(std::string& caption, int nAnswer)
{
    return [&caption, nAnswer](HWND hBox)
    {
        caption = dlgtest::CaptionOf(hBox);
        EndDialog(hBox, nAnswer);
    };
}

class AppWndTest : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        fs::copy(MG_DEFAULT_PROJECT_DIR, Folder(), fs::copy_options::recursive);
        fs::copy(Folder() / "default", Folder() / "data", fs::copy_options::recursive);
        // The notices from another process meet this one in a runtime folder of its own.
        UseProcessRuntimeFolder();
        PlatformTest_SetFreePhysicalMemory(TRUE, 1ull << 31);
        static const bool bRegistered = RegisterEditorClass(GetModuleHandleA(nullptr));
        ASSERT_TRUE(bRegistered);
        cDlg::SetScrollBarIds(1008, 1009);
        g_EditorApp.m_hInstance = GetModuleHandleA(nullptr);
        InstallEditorRoutes();
        ASSERT_TRUE(InitApp());
        m_hApp = g_AppWnd.m_hWnd;
        ASSERT_NE(nullptr, m_hApp);
        ASSERT_NE(nullptr, g_pMainWnd);
        PumpMessages();
    }

    void TearDown() override
    {
        if (IsWindow(m_hApp))
            DestroyWindow(m_hApp);
        delete g_AppWnd.m_pStageEditWnd;
        g_AppWnd.m_pStageEditWnd = nullptr;
        g_pMainWnd = nullptr;
        PumpMessages();
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        {
        }
        g_Mci.Destroy();
        g_Music.Close();
        g_bStartupDone = g_bActive = g_bReactivated = g_bTestPlayRunning = 0;
        SetMainWindow(nullptr);
        PlatformTest_SetFreePhysicalMemory(FALSE, 0);
        PlatformTest_SetDesktopSize(1920, 1080);
        cTempFolderTest::TearDown();
    }

    HWND StageWindow() const { return g_pMainWnd ? g_pMainWnd->m_hWnd : nullptr; }

    // A second process sends this editor's window one notice of each kind in turn (four bytes of
    // value 1) while this thread pumps. After each notice it tells the beacon window, whose handler
    // runs afterNotice with the notice's index before the sender goes on, so each step waits for
    // the one before it and one process serves them all. Its exit status.
    int SendFromAnotherProcess(const std::vector<int>& vKinds, std::function<void(int)> afterNotice)
    {
        static const bool bRegistered = []
        {
            WNDCLASSA wc{};
            wc.lpfnWndProc = &BeaconProc;
            wc.lpszClassName = kBeaconClass;
            return RegisterClassA(&wc) != 0;
        }();
        EXPECT_TRUE(bRegistered);
        s_AfterNotice = std::move(afterNotice);
        HWND hBeacon =
            CreateWindowExA(0, kBeaconClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(nullptr, hBeacon);
        std::string strKinds;
        for (int nKind : vKinds)
            strKinds += (strKinds.empty() ? "" : ",") + std::to_string(nKind);
        const std::string self = fs::read_symlink("/proc/self/exe").string();
        const fs::path rc = Folder() / "sender_rc.txt";
        const std::string cmd = "env MOSSGROVE_HOST=null " + std::string(kSendVariable) + "=" + strKinds +
                                " '" + self + "' --gtest_filter=NoticeSender.Sends >'" +
                                (Folder() / "sender_out.txt").string() + "' 2>&1; echo $? >'" + rc.string() +
                                "'";
        std::atomic<bool> bDone{false};
        std::thread t(
            [&]
            {
                std::system(cmd.c_str());
                bDone = true;
            });
        while (!bDone.load())
        {
            PumpMessages();
            Sleep(1);
        }
        t.join();
        PumpMessages();
        DestroyWindow(hBeacon);
        s_AfterNotice = nullptr;
        const int nStatus = std::atoi(Slurp(rc).c_str());
        if (nStatus != 0)
            ADD_FAILURE() << Slurp(Folder() / "sender_out.txt");
        return nStatus;
    }
    static LRESULT CALLBACK BeaconProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg != WM_COPYDATA)
            return DefWindowProcA(hWnd, uMsg, wParam, lParam);
        const auto* pData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (pData && s_AfterNotice)
            s_AfterNotice(static_cast<int>(pData->dwData));
        return 1;
    }
    static inline std::function<void(int)> s_AfterNotice;

    HWND m_hApp = nullptr;
};

TEST_F(AppWndTest, EscapeAsksTheQuitQuestionAndYesEndsTheLoop)
{
    std::string caption;
    dlgtest::cDialogSteps()
        .OnBox("終了確認", Answer(caption, IDNO))
        .Run(
            [&]
            {
                SendMessageA(m_hApp, WM_KEYDOWN, VK_ESCAPE, 0);
                PumpMessages();
            });
    EXPECT_EQ("終了確認", caption);
    EXPECT_TRUE(IsWindow(m_hApp)) << "a declined question leaves everything as it was";
    dlgtest::cDialogSteps()
        .OnBox("終了確認", Answer(caption, IDYES))
        .Run(
            [&]
            {
                PostMessageA(m_hApp, WM_KEYDOWN, VK_ESCAPE, 0);
                MSG msg;
                while (IsWindow(m_hApp) && GetMessageA(&msg, nullptr, 0, 0) > 0)
                    DispatchMessageA(&msg);
            });
    EXPECT_FALSE(IsWindow(m_hApp));
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "WM_DESTROY ends the loop";
    EXPECT_EQ(0u, msg.wParam);
}

TEST_F(AppWndTest, SystemCommandsAreSwallowedAndRestoreBringsTheEditorBack)
{
    SendMessageA(m_hApp, WM_SYSCOMMAND, SC_CLOSE, 0);
    SendMessageA(m_hApp, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    PumpMessages();
    EXPECT_TRUE(IsWindow(m_hApp));
    EXPECT_FALSE(IsIconic(m_hApp));

    // The user minimised the stage editor: it hid itself and its palettes and minimised this window.
    SendMessageA(StageWindow(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    PumpMessages();
    ASSERT_TRUE(g_pMainWnd->m_bMinimized);
    EXPECT_FALSE(IsWindowVisible(StageWindow()));
    EXPECT_TRUE(IsIconic(m_hApp));
    g_bReactivated = 0;
    SendMessageA(m_hApp, WM_SYSCOMMAND, SC_RESTORE, 0);
    PumpMessages();
    EXPECT_FALSE(IsIconic(m_hApp));
    EXPECT_TRUE(IsWindowVisible(StageWindow()));
    EXPECT_FALSE(g_pMainWnd->m_bMinimized);
    EXPECT_TRUE(g_bReactivated);
}

TEST_F(AppWndTest, TheStageEditorWindowCarriesItsMenuAndBars)
{
    HWND hStage = StageWindow();
    // With no stage open the undo item is greyed.
    HMENU hMenu = GetMenu(hStage);
    ASSERT_NE(nullptr, hMenu);
    EXPECT_TRUE(GetMenuState(hMenu, 40052, MF_BYCOMMAND) & MF_GRAYED);
    HWND hStatus = g_pMainWnd->m_hStatusBar;
    ASSERT_NE(nullptr, hStatus);
    SendMessageA(hStatus, SB_SIMPLE, TRUE, 0);
    SendMessageA(hStatus, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>("ステージ"));
    char text[64] = {};
    SendMessageA(hStatus, SB_GETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ("ステージ", text);
    HWND hTools = g_pMainWnd->m_hToolBar;
    ASSERT_NE(nullptr, hTools);
    EXPECT_TRUE(SendMessageA(hTools, TB_CHECKBUTTON, 40049, TRUE));
    EXPECT_NE(0, SendMessageA(hTools, TB_ISBUTTONCHECKED, 40049, 0));
    EXPECT_EQ(0, SendMessageA(hTools, TB_ISBUTTONCHECKED, 40048, 0)) << "one of a check group";
}

TEST_F(AppWndTest, TheHostsCloseButtonDoesNothing)
{
    PlatformTest_CloseFromFrame(m_hApp);
    PumpMessages();
    EXPECT_TRUE(IsWindow(m_hApp));
    EXPECT_TRUE(IsWindow(StageWindow()));
}

TEST_F(AppWndTest, TheIdleStepStopsWhileTheGameHoldsTheScreenAndGivesTheFocusBack)
{
    RECT rc{};
    ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &rc));
    EXPECT_FALSE(rc.right == 640 && rc.bottom == 480) << "the null host's desktop is larger by default";
    // Each step first waits for a message; one is waiting.
    g_bActive = 1;
    g_bReactivated = 1;
    SetFocus(m_hApp);
    PostMessageA(m_hApp, WM_NULL, 0, 0);
    AppIdle();
    EXPECT_EQ(1, g_bActive);
    EXPECT_EQ(0, g_bReactivated);
    EXPECT_EQ(StageWindow(), GetAncestor(GetFocus(), GA_ROOT))
        << "the stage editor (or its view) has the focus";
    PumpMessages();

    // The game switched the display to 640 x 480: the editor goes inactive until it is activated.
    PlatformTest_SetDesktopSize(640, 480);
    ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &rc));
    EXPECT_EQ(640, rc.right);
    EXPECT_EQ(480, rc.bottom);
    g_bReactivated = 1;
    PostMessageA(m_hApp, WM_NULL, 0, 0);
    AppIdle();
    EXPECT_EQ(0, g_bActive);
    EXPECT_EQ(1, g_bReactivated) << "the step ended before giving the focus back";
    PumpMessages();
    PlatformTest_SetDesktopSize(1920, 1080);
    SendMessageA(m_hApp, WM_ACTIVATEAPP, 1, 1234);
    EXPECT_EQ(1, g_bActive);
}

// A data window as the idle step sees it: a sheet whose current page counts its repaints.
class cCountingPage : public cDlg
{
public:
    cCountingPage() : cDlg(0, nullptr, 0, nullptr) {}
    void OnPaint() override { ++m_nPaints; }
    int m_nPaints = 0;
};

TEST_F(AppWndTest, TheIdleStepRepaintsThePageOfEachPalettesDataWindowOfItsKind)
{
    cWindowList sheets;
    cCountingPage blockPage, charaPage, strayPage;
    cPropSheet blockSheet(1, nullptr, &sheets), charaSheet(1, nullptr, &sheets),
        straySheet(1, nullptr, &sheets);
    cPropSheet *pBlockHolder = &blockSheet, *pCharaHolder = &charaSheet, *pStrayHolder = &straySheet;
    sheets.AddSheet(&blockSheet, &pBlockHolder);
    sheets.AddSheet(&charaSheet, &pCharaHolder);
    sheets.AddSheet(&straySheet, &pStrayHolder);
    for (cPropSheet* pSheet : {&blockSheet, &charaSheet, &straySheet})
        pSheet->m_pRegistryKey = pSheet;
    blockSheet.AddPage(&blockPage);
    charaSheet.AddPage(&charaPage);
    straySheet.AddPage(&strayPage);
    auto* pStageBlocks = static_cast<cPaletteWnd*>(g_pMainWnd->m_pPaletteWnd[cStageEditWnd::PAL_STAGE_BLOCK]);
    auto* pCommonCharas =
        static_cast<cPaletteWnd*>(g_pMainWnd->m_pPaletteWnd[cStageEditWnd::PAL_COMMON_CHARA]);
    ASSERT_NE(pStageBlocks, nullptr);
    ASSERT_NE(pCommonCharas, nullptr);
    pStageBlocks->m_pBlockDataWnd = &blockSheet;
    pCommonCharas->m_pCharaDataWnd = &charaSheet;
    // A block palette's item slot is not its kind's: the step leaves it alone.
    pStageBlocks->m_pItemDataWnd = &straySheet;
    PostMessageA(m_hApp, WM_NULL, 0, 0);
    AppIdle();
    pStageBlocks->m_pBlockDataWnd = nullptr;
    pStageBlocks->m_pItemDataWnd = nullptr;
    pCommonCharas->m_pCharaDataWnd = nullptr;
    EXPECT_EQ(blockPage.m_nPaints, 1);
    EXPECT_EQ(charaPage.m_nPaints, 1);
    EXPECT_EQ(strayPage.m_nPaints, 0);
    PumpMessages();
}

TEST_F(AppWndTest, ActivationOfTheProgramRestoresOrHides)
{
    struct cCase
    {
        const char* m_pszName;
        WPARAM m_wParam;
        LPARAM m_lParam;
        int m_bMinimized; // the stage editor's flag before
        bool m_bShownAfter;
        bool m_bIconicAfter;
        int m_bActiveAfter; // minimising changes the placement, which counts as active again
    };
    const cCase cases[] = {
        {"own notice, inactive", 0, 0, 1, true, false, 0},
        {"own notice, active", 1, 0, 1, true, false, 1},
        {"another program, not minimised", 0, 1234, 0, true, false, 0},
        {"another program, minimised", 0, 1234, 1, false, true, 1},
        {"back from another program", 1, 1234, 1, true, false, 1},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.m_pszName);
        g_pMainWnd->m_bMinimized = c.m_bMinimized;
        if (c.m_wParam && c.m_lParam)
            g_pMainWnd->HidePalettes(); // as the minimised editor left itself
        g_bActive = !c.m_wParam;
        SendMessageA(m_hApp, WM_ACTIVATEAPP, c.m_wParam, c.m_lParam);
        PumpMessages();
        EXPECT_EQ(c.m_bActiveAfter, g_bActive);
        EXPECT_EQ(c.m_bShownAfter, IsWindowVisible(StageWindow()) != FALSE);
        EXPECT_EQ(c.m_bIconicAfter, IsIconic(m_hApp) != FALSE);
        ShowWindow(m_hApp, SW_RESTORE);
        g_pMainWnd->ShowPalettes();
        PumpMessages();
    }
    // A placement change makes the window tell itself that it is active.
    g_bActive = 0;
    SendMessageA(m_hApp, WM_WINDOWPOSCHANGING, 0, 0);
    EXPECT_EQ(1, g_bActive);
}

TEST_F(AppWndTest, OnlyTheEndOfThisEditorsTestPlayEmptiesTheHistory)
{
    struct cCase
    {
        const char* m_pszName;
        int m_nKind;
        int m_cbData;
        bool m_bStage;
        int m_bTestPlay;
        bool m_bEmptied;
    };
    // Only four-byte notices cross between programs: these come from another process.
    const std::vector<cCase> remote = {
        {"end of test play", 0, 4, true, 1, true},   {"end, no stage", 0, 4, false, 1, false},
        {"end, no test play", 0, 4, true, 0, false}, {"start", 1, 4, true, 1, false},
        {"other kind", 7, 4, true, 1, false},
    };
    // These come from within (null data, one byte, a null pointer).
    const cCase local[] = {
        {"end without data", 0, 0, true, 1, true},
        {"end with a short value", 0, 1, true, 1, true},
        {"end with a null pointer", 0, 4, true, 1, true},
    };
    g_Stage.m_nUndoSteps = 2;
    g_StageDoc.InitUndo(g_Stage.m_nUndoSteps, g_Stage.m_nPitch, g_Stage.m_nHeight);
    auto prepare = [&](const cCase& c)
    {
        g_StageDoc.m_strPath = c.m_bStage ? "data\\vexa\\Default.vexa_779" : "";
        g_StageDoc.m_nUndoCount = 1;
        g_StageDoc.m_nRedoCount = 1;
        g_bTestPlayRunning = c.m_bTestPlay;
        SetActiveWindow(m_hApp);
    };
    auto check = [&](const cCase& c)
    {
        SCOPED_TRACE(c.m_pszName);
        EXPECT_EQ(c.m_bEmptied ? 0 : 1, g_StageDoc.m_nUndoCount);
        EXPECT_EQ(c.m_bEmptied ? 0 : 1, g_StageDoc.m_nRedoCount);
        const bool bEnded = c.m_nKind == 0 && c.m_bTestPlay;
        EXPECT_EQ(bEnded ? 0 : c.m_bTestPlay, g_bTestPlayRunning);
        if (bEnded)
        {
            EXPECT_EQ(StageWindow(), GetActiveWindow());
        }
    };
    std::vector<int> vKinds;
    for (const cCase& c : remote)
        vKinds.push_back(c.m_nKind);
    size_t nChecked = 0;
    prepare(remote[0]);
    EXPECT_EQ(0, SendFromAnotherProcess(vKinds,
                                        [&](int nIndex)
                                        {
                                            ASSERT_EQ(static_cast<size_t>(nIndex), nChecked);
                                            check(remote[nChecked]);
                                            if (++nChecked < remote.size())
                                                prepare(remote[nChecked]);
                                        }));
    EXPECT_EQ(remote.size(), nChecked) << "every notice arrived, in order";
    for (const cCase& c : local)
    {
        // The receiver never reads the value, so neither a null pointer nor a short value can make
        // it read outside what the sender gave.
        prepare(c);
        char cByte = 1;
        COPYDATASTRUCT cds{static_cast<ULONG_PTR>(c.m_nKind), static_cast<DWORD>(c.m_cbData),
                           c.m_cbData == 1 ? &cByte : nullptr};
        EXPECT_EQ(0, SendMessageA(m_hApp, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
        PumpMessages();
        check(c);
    }
    // A notice without its structure is ignored, and every answer is 0.
    g_bTestPlayRunning = 1;
    EXPECT_EQ(0, SendMessageA(m_hApp, WM_COPYDATA, 0, 0));
    EXPECT_EQ(1, g_bTestPlayRunning);
}

TEST_F(AppWndTest, TheRebuildKeepsExactlyThePathAndTheTwoFlags)
{
    cStageEditWnd* pOld = g_pMainWnd;
    g_StageDoc.m_strPath = "data\\vexa\\Default.vexa_779";
    g_StageDoc.m_bOpen = 1;
    g_StageDoc.m_bStageChanged = 1;
    g_StageDoc.m_bCommonChanged = 1;
    g_StageDoc.m_nPaletteMode = 2;
    g_StageDoc.m_nPen = 3;
    g_StageDoc.m_nPenW = 4;
    g_StageDoc.m_bClipValid = 1;
    g_MapCursor.m_nCount = 5;
    PostMessageA(m_hApp, WM_USER, 2, 0);
    PumpMessages();
    EXPECT_EQ(pOld, g_pMainWnd) << "only wParam 1 rebuilds";
    PostMessageA(m_hApp, WM_USER, 1, 0);
    PumpMessages();
    ASSERT_NE(nullptr, g_pMainWnd);
    EXPECT_EQ(g_AppWnd.m_pStageEditWnd, g_pMainWnd);
    EXPECT_TRUE(IsWindow(g_pMainWnd->m_hWnd));
    EXPECT_EQ("data\\vexa\\Default.vexa_779", g_StageDoc.m_strPath);
    EXPECT_EQ(1, g_StageDoc.m_bOpen);
    EXPECT_EQ(1, g_StageDoc.m_bStageChanged);
    EXPECT_EQ(0, g_StageDoc.m_bCommonChanged);
    EXPECT_EQ(0, g_StageDoc.m_nPaletteMode);
    EXPECT_EQ(0, g_StageDoc.m_nPen);
    EXPECT_EQ(1, g_StageDoc.m_nPenW);
    EXPECT_EQ(0, g_StageDoc.m_bClipValid);
    EXPECT_EQ(0, g_MapCursor.m_nCount);
}

// The second process of the notice test: sends the notices of the kinds kSendVariable lists, each
// followed by its index to the test's beacon, and exits. Run alone, it has nothing to do.
TEST(NoticeSender, Sends)
{
    const char* pszKinds = std::getenv(kSendVariable);
    if (!pszKinds)
        GTEST_SKIP() << "the sending side of AppWndTest";
    HWND hEditor = nullptr, hBeacon = nullptr;
    ASSERT_TRUE(EventuallyTrue(
        [&]
        {
            hEditor = FindWindowA(kEditorClassName, kEditorTitle);
            hBeacon = FindWindowA(kBeaconClass, nullptr);
            return hEditor && hBeacon;
        },
        30000));
    std::istringstream in(pszKinds);
    int nKind = 0;
    char cComma = 0;
    for (int i = 0; in >> nKind; ++i, in >> cComma)
    {
        int32_t nValue = 1;
        COPYDATASTRUCT cds{static_cast<ULONG_PTR>(nKind), sizeof nValue, &nValue};
        EXPECT_EQ(0, SendMessageA(hEditor, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)));
        COPYDATASTRUCT done{static_cast<ULONG_PTR>(i), sizeof nValue, &nValue};
        ASSERT_EQ(1, SendMessageA(hBeacon, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&done)))
            << "the test took notice " << i;
    }
}

} // namespace
