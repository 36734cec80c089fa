// Every dialog and page of the editor, opened through the windows and commands a user opens it with,
// over a copy of the default project: each control takes the notification a user's change sends (a
// click, a typed character, a line of a combo or list, an up-down step) and no change reaches a
// control id the dialog's tables lack, which would close the editor. The dialogs that the changes
// open (a page's buttons, a list's editors) are walked in turn; the walk reaches every template of
// the editor's script.
#include "editor/commands/cmd_dlg_parts.h"
#include "editor/commands/cmd_select_dlg.h"
#include "editor/palette/item_cmd_select.h"
#include "editor/palette/window_install.h"
#include "editor/shell/palette_wnd.h"
#include "editor/shell/project_load.h"
#include "editor/shell/tests/stage_wnd_fixture.h"
#include "editor/shell/window_openers.h"
#include "editor/database/database_wnd.h"
#include "editor/tools/bmp_conv_dlg.h"
#include "editor/tools/map_palettes.h"
#include "editor/tools/stage_sheet.h"
#include "editor/tools/system_sheet.h"
#include "editor/tools/world_map_wnd.h"
#include "project/command.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/dialog_walk.h"
#include "testsupport/log_capture.h"

#include "common/logs.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace
{

using namespace stagetest;
using dlgtest::cDialogWalk;

// The ids of the tests' own templates start here.
constexpr int kFirstTestTemplate = 9000;

// The stage editor's menu commands of its own dialogs (the shell's command table, whose names the
// editor's resource script takes for its accelerators).
constexpr int kNewStage = 40079;
constexpr int kStageOption = 40085;
constexpr int kPrjOption = 40062;
constexpr int kViewGroup = 40150;

// The notice shown while a stage is made, read or written (132) has no control a user changes.
const std::set<int> kNothingToChange = {132};

class EveryDialog : public cStageWndTest
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        cStageWndTest::SetUp();
        fs::copy(MG_DEFAULT_PROJECT_DIR, Folder(),
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
        fs::copy(Folder() / "default", Folder() / "data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        for (const char* pszBar :
             {"e_bmp\\ToolBar_Pen.bmp", "e_bmp\\ToolBar_PltEdit.bmp", "e_bmp\\ToolBar_WorldPalette.bmp"})
            WriteToolBarImages(pszBar, 5);
        {
            cErrorBoxAnswer answer;
            ASSERT_EQ(1, LoadProject());
            PumpMessages();
        }
        g_EditConfig.SetDefault();
        g_StageDoc.m_bOpen = 1;
        g_StageDoc.m_nPaletteMode = 0;
        for (int nPlacement : {WNDPOS_STAGE_BLOCK, WNDPOS_COMMON_BLOCK})
            g_EditConfig.m_WndPos[nPlacement].m_nShown = 1;
        InstallEditorWindows();
        InstallCommandDialogs2();
        Open();
        m_pWnd->Layout();
        PumpMessages();
    }
    void TearDown() override
    {
        if (m_pWnd)
        {
            for (cPropSheet** ppSheet : {&m_pWnd->m_pStageSheet, &m_pWnd->m_pDatabaseWnd,
                                         &m_pWnd->m_pSystemSheet, &m_pWnd->m_pPrjOptionWnd})
                if (*ppSheet)
                    DestroyHeldSheet(*ppSheet);
            delete m_pWnd->m_pWorldMapWnd;
            m_pWnd->m_pWorldMapWnd = nullptr;
            for (cDlg*& p : m_pWnd->m_pPaletteWnd)
            {
                delete p;
                p = nullptr;
            }
        }
        Loop();
        ClearWindowOpeners();
        g_AppWnd.m_nMode = 0;
        cStageWndTest::TearDown();
    }
    void Loop()
    {
        if (m_pWnd && m_pWnd->m_hWnd)
            PostMessageA(Wnd(), WM_NULL, 0, 0);
        dlgtest::RunLoop(&m_List);
    }
    cPaletteWnd* Palette(int nWhich) const
    {
        return static_cast<cPaletteWnd*>(m_pWnd->m_pPaletteWnd[nWhich]);
    }
    // A sheet that a command leaves open: its pages walked, then cancelled.
    void WalkAndCancel(cDialogWalk& walk, cPropSheet*& rpSheet)
    {
        ASSERT_NE(rpSheet, nullptr);
        walk.ChangeSheet(rpSheet->m_hSheet);
        if (rpSheet && IsWindow(rpSheet->m_hSheet))
            PlatformTest_Click(GetDlgItem(rpSheet->m_hSheet, IDCANCEL), 2, 2, VK_LBUTTON);
        Loop();
        Loop();
    }
    // The templates of the editor's script.
    static std::set<int> EditorTemplates()
    {
        std::set<int> ids;
        for (int nId = 1; nId < kFirstTestTemplate; ++nId)
            if (FindResourceA(nullptr, MAKEINTRESOURCEA(nId), RT_DIALOG))
                ids.insert(nId);
        return ids;
    }
};

TEST_F(EveryDialog, EveryControlTakesAUsersChangeWithoutReachingAMissingId)
{
    // The missing-id report shows its box only while the error log is on.
    SetErrorLog(true, "EC_Test.txt");
    cCloseRequestCount closes;
    cDialogWalk walk;

    // The stage editor window with its group bar, its palettes with their menus' dialogs, and the
    // data windows of a palette entry of each kind.
    walk.ChangeControls(Wnd());
    Command(kViewGroup);
    Loop();
    ASSERT_NE(m_pWnd->m_pGroupBar, nullptr);
    walk.ChangeControls(m_pWnd->m_pGroupBar->m_hWnd);
    const int anPalettes[] = {cStageEditWnd::PAL_STAGE_BLOCK, cStageEditWnd::PAL_STAGE_CHARA,
                              cStageEditWnd::PAL_STAGE_ITEM};
    for (int nWhich : anPalettes)
    {
        SCOPED_TRACE(nWhich);
        cPaletteWnd* pPalette = Palette(nWhich);
        ASSERT_NE(pPalette, nullptr);
        walk.ChangeControls(pPalette->m_hWnd);
        for (WPARAM wMenu : {40088, 40089})
            walk.Answering([&] { SendMessageA(pPalette->m_hWnd, WM_COMMAND, wMenu, 0); });
        Loop();
        pPalette->EditEntry(1);
        Loop();
        cPropSheet*& rpSheet = nWhich == cStageEditWnd::PAL_STAGE_BLOCK   ? pPalette->m_pBlockDataWnd
                               : nWhich == cStageEditWnd::PAL_STAGE_CHARA ? pPalette->m_pCharaDataWnd
                                                                          : pPalette->m_pItemDataWnd;
        if (nWhich == cStageEditWnd::PAL_STAGE_ITEM && rpSheet)
        {
            // The item commands' chooser runs over the open item window's effect list. A click on a
            // type's button closes it when the type's dialog ends, so each opening walks it one
            // button further.
            for (int nType = 1; nType <= cItemCmdSelectDlg::kTypes; ++nType)
            {
                cEdCmd cmd;
                cmd.SetDefault();
                cEditTarget target;
                target.m_pRecord = &cmd;
                target.m_bNew = 1;
                cItemCmdSelectDlg chooser(IDD_ITEM_CMD_SELECT, m_pWnd.get(), 1, target, &m_List, nullptr, 1);
                walk.Answering([&] { chooser.DoModal(0); });
            }
        }
        WalkAndCancel(walk, rpSheet);
    }

    // Every character command through the selector, as the flow page's command list runs it for a
    // new command: one button further at each opening.
    for (int nType = 1; nType < CMD_CHARA_TYPES; ++nType)
    {
        cEdCmd cmd;
        cmd.SetDefault();
        cEditTarget target;
        target.m_pRecord = &cmd;
        target.m_bNew = 1;
        cCmdSelectDlg selector(IDD_CMD_SELECT, m_pWnd.get(), 1, target, &m_List, nullptr, 0);
        walk.Answering([&] { selector.DoModal(0); });
    }

    // The stage editor's commands: the modal ones answered as they open, the sheets they leave open.
    for (int nId : {kNewStage, kStageOption, static_cast<int>(IDM_TOOL_BMP_CONV)})
    {
        walk.Answering([&] { Command(nId); });
        Loop();
    }
    for (int nId : {kPrjOption, static_cast<int>(IDM_TOOL_STAGE_SETTINGS),
                    static_cast<int>(IDM_TOOL_SYSTEM_SETTINGS), static_cast<int>(IDM_DATABASE)})
    {
        SCOPED_TRACE(nId);
        walk.Answering([&] { Command(nId); });
        Loop();
        cPropSheet*& rpSheet = nId == kPrjOption                 ? m_pWnd->m_pPrjOptionWnd
                               : nId == IDM_TOOL_STAGE_SETTINGS  ? m_pWnd->m_pStageSheet
                               : nId == IDM_TOOL_SYSTEM_SETTINGS ? m_pWnd->m_pSystemSheet
                                                                 : m_pWnd->m_pDatabaseWnd;
        WalkAndCancel(walk, rpSheet);
    }

    // The world map with its palettes, its settings and the event dialog its event palette opens.
    walk.Answering([&] { Command(IDM_TOOL_WORLD_MAP); });
    Loop();
    ASSERT_NE(cWorldMapWnd::s_pInstance, nullptr);
    HWND hMap = cWorldMapWnd::s_pInstance->m_hWnd;
    walk.Answering([&] { SendMessageA(hMap, WM_COMMAND, ID_WM_SETTINGS, 0); });
    walk.ChangeControls(hMap);
    SendMessageA(hMap, WM_COMMAND, ID_WM_CHIP_MODE, 0);
    Loop();
    ASSERT_NE(cChipPaletteWnd::s_pInstance, nullptr);
    walk.ChangeControls(cChipPaletteWnd::s_pInstance->m_hWnd);
    SendMessageA(hMap, WM_COMMAND, ID_WM_EVENT_MODE, 0);
    Loop();
    ASSERT_NE(cEventPaletteWnd::s_pInstance, nullptr);
    walk.ChangeControls(cEventPaletteWnd::s_pInstance->m_hWnd);
    Loop();

    EXPECT_EQ(closes.Requests(), 0);
    EXPECT_EQ(dlgtest::MissingIdBoxes(walk), 0);
    for (const std::string& str : walk.m_vBoxTexts)
        if (str.find("が見つかりません") != std::string::npos)
            ADD_FAILURE() << str;
    // A change that closes its own dialog leaves the rest of it unwalked.
    for (const std::string& str : walk.m_vClosedBy)
        ADD_FAILURE() << "closed by its own control: " << str;
    std::ostringstream missed;
    for (int nId : EditorTemplates())
        if (!walk.m_Walked.count(nId) && !kNothingToChange.count(nId))
            missed << nId << " ";
    EXPECT_EQ(missed.str(), "") << "templates the walk did not reach";
    SetErrorLog(false, "");
}

} // namespace
