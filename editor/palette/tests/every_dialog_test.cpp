// Every dialog and page of the editor, opened through the windows and commands a user opens it with,
// over a copy of the default project: each control takes the notification a user's change sends (a
// click, a typed character, a line of a combo or list, an up-down step) and no change reaches a
// control id the dialog's tables lack, which would close the editor. The dialogs that the changes
// open (a page's buttons, a list's editors) are walked in turn; the walk reaches every template of
// the editor's script. And every command dialog, data window, settings page and the database,
// opened on a record and confirmed with OK without a change, leave the record's bytes as they were:
// as the default project stores them, and after an opening that changed every value.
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
#include "project/database.h"
#include "project/prj_option.h"
#include "project/system_data.h"
#include "project/world_map.h"
#include "testsupport/dialog_driver.h"
#include "testsupport/dialog_walk.h"
#include "testsupport/log_capture.h"

#include "common/logs.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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
    struct cErrorLogOn
    {
        cErrorLogOn() { SetErrorLog(true, "EC_Test.txt"); }
        ~cErrorLogOn() { SetErrorLog(false, ""); }
    } logOn;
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
}

// The bytes a record writes.
template <class R> std::string Bytes(R& record)
{
    EXPECT_EQ(record.Save("round_trip.dat"), 1);
    std::ifstream in("round_trip.dat", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The database is stored as its ten lists.
std::string DatabaseBytes()
{
    cDatabase& db = g_Database;
    FILE* fp = fopen("round_trip.dat", "wb");
    EXPECT_NE(fp, nullptr);
    if (!fp)
        return {};
    WriteRecordVector(db.m_vAnimeSet, fp);
    WriteRecordVector(db.m_vAnime, fp);
    WriteRecordVector(db.m_vBmpCharaExc, fp);
    WriteRecordVector(db.m_vSwordType, fp);
    WriteRecordVector(db.m_vEffect, fp);
    WriteRecordVector(db.m_vCharaEffect, fp);
    WriteRecordVector(db.m_vScrEffect, fp);
    WriteRecordVector(db.m_vPicture, fp);
    WriteRecordVector(db.m_vSound, fp);
    WriteRecordVector(db.m_vBgm, fp);
    fclose(fp);
    std::ifstream in("round_trip.dat", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Where two records' bytes part.
std::string Difference(const std::string& strBefore, const std::string& strAfter)
{
    size_t n = 0;
    while (n < strBefore.size() && n < strAfter.size() && strBefore[n] == strAfter[n])
        ++n;
    // The 32-bit words there, as most members are.
    auto word = [](const std::string& str, size_t nAt)
    {
        int32_t w = 0;
        if (nAt + 4 <= str.size())
            std::memcpy(&w, str.data() + nAt, 4);
        return std::to_string(w);
    };
    const size_t nWord = n & ~size_t(3);
    return std::to_string(strBefore.size()) + " bytes before, " + std::to_string(strAfter.size()) +
           " after, first difference at byte " + std::to_string(n) + " (word " + word(strBefore, nWord) +
           " became " + word(strAfter, nWord) + ")";
}

class OpenAndOk : public EveryDialog
{
protected:
    using tAct = std::function<void(HWND)>;
    // The script's ticks go on counting while a step walks a dialog: room for the longest walk.
    static constexpr int kLongStep = 3000;

    // One dialog, window or page: the bytes of the record it edits, and its opening through its
    // opener with the act done on the dialog (a sheet: on the sheet) before OK.
    struct cRow
    {
        std::string m_strName;
        std::function<std::string()> m_Bytes;
        std::function<void(const tAct&)> m_Run;
    };

    // A modal dialog of the template, run by the call: the act, then its OK (1000).
    void RunModal(int nTemplate, const std::function<void()>& call, const tAct& act)
    {
        dlgtest::cDialogSteps steps;
        steps.On(nTemplate,
                 [this, act](HWND h)
                 {
                     act(h);
                     Confirm(h);
                 });
        steps.Run(call, kLongStep);
    }
    // OK (1000) of a modal dialog, with what it asks answered.
    void Confirm(HWND h)
    {
        m_Walk.Answering([h] { dlgtest::Click(h, 1000); });
    }
    // A sheet a call opens into the slot: the act on it, then its OK.
    void RunSheet(const std::function<void()>& open, cPropSheet*& rpSlot, const tAct& act)
    {
        open();
        Loop();
        ASSERT_NE(rpSlot, nullptr);
        act(rpSlot->m_hSheet);
        // What OK asks is answered.
        m_Walk.Answering(
            [&]
            {
                PlatformTest_Click(GetDlgItem(rpSlot->m_hSheet, IDOK), 2, 2, VK_LBUTTON);
                Loop();
                Loop();
            });
        EXPECT_EQ(rpSlot, nullptr) << "OK closes the window";
    }
    // The selector on the command (a new one takes the type's button first).
    void RunSelector(cEdCmd& cmd, bool bNew, int nType, const tAct& act)
    {
        cEditTarget target;
        target.m_pRecord = &cmd;
        target.m_bNew = bNew ? 1 : 0;
        cCmdSelectDlg selector(IDD_CMD_SELECT, m_pWnd.get(), 1, target, &m_List, nullptr, bNew ? 0 : 1);
        dlgtest::cDialogSteps steps;
        if (bNew)
            steps.Press(IDD_CMD_SELECT, nType <= 32 ? 1266 + nType : 1267 + nType);
        steps.On(CmdDlgTemplate(nType),
                 [this, act](HWND h)
                 {
                     act(h);
                     Confirm(h);
                 });
        steps.Run([&] { EXPECT_EQ(selector.DoModal(0), 1); }, kLongStep);
    }
    // The item commands' chooser on the command, over the open item window.
    void RunChooser(cEdCmd& cmd, bool bNew, int nType, const tAct& act)
    {
        cEditTarget target;
        target.m_pRecord = &cmd;
        target.m_bNew = bNew ? 1 : 0;
        cItemCmdSelectDlg chooser(IDD_ITEM_CMD_SELECT, m_pWnd.get(), 1, target, &m_List, nullptr, 1);
        const int nTemplate =
            nType == ITEMCMD_CHANGE_FLOW ? IDD_FLOW_OP : CmdDlgTemplate(nType + ITEM_CMD_TYPE_OFFSET);
        dlgtest::cDialogSteps steps;
        if (bNew)
            steps.Press(IDD_ITEM_CMD_SELECT, nType <= 32 ? 1266 + nType : 1267 + nType);
        steps.On(nTemplate,
                 [this, act](HWND h)
                 {
                     act(h);
                     Confirm(h);
                 });
        steps.Run([&] { EXPECT_EQ(chooser.DoModal(0), 1); }, kLongStep);
    }

    // Opened and confirmed without a change, the record is what it was: as it is stored, and after
    // an opening that changed every control that holds a value.
    void Check(const cRow& row)
    {
        SCOPED_TRACE(row.m_strName);
        const tAct unchanged = [](HWND) {};
        const tAct change = [this](HWND h)
        {
            if (dlgtest::cDialogWalk::IsSheet(h))
                m_Walk.ChangeSheet(h);
            else
                m_Walk.ChangeControls(h);
        };
        const std::string strStored = row.m_Bytes();
        row.m_Run(unchanged);
        const std::string strAfter = row.m_Bytes();
        EXPECT_TRUE(strAfter == strStored) << "as stored: " << Difference(strStored, strAfter);
        row.m_Run(change);
        const std::string strChanged = row.m_Bytes();
        row.m_Run(unchanged);
        const std::string strAgain = row.m_Bytes();
        EXPECT_TRUE(strAgain == strChanged) << "after a change: " << Difference(strChanged, strAgain);
    }

    dlgtest::cDialogWalk m_Walk;
};

TEST_F(OpenAndOk, OpeningAndConfirmingChangesNothing)
{
    // Only the controls that hold values change: a push button would open another editor. What
    // OK asks is confirmed.
    m_Walk.m_bClickButtons = false;
    m_Walk.m_bConfirmBoxes = true;
    // The stage settings edit a stage of the default project, as it is stored.
    ASSERT_EQ(g_Stage.Load("data\\vexa\\Stage1-1.vexa_779"), 1);
    g_StageDoc.InitUndo(g_Stage.m_nUndoSteps, g_Stage.m_nPitch, g_Stage.m_nHeight, 1ull << 32);
    std::vector<cRow> rows;

    // Every character command, made new through the selector; a shot of 拡散 whose unused items hold
    // values besides.
    std::vector<cEdCmd> vCmds(CMD_CHARA_TYPES + 1);
    for (int nType = 1; nType < CMD_CHARA_TYPES; ++nType)
    {
        cEdCmd& cmd = vCmds[static_cast<size_t>(nType)];
        cmd.SetDefault();
        RunSelector(cmd, true, nType, [](HWND) {});
        rows.push_back({"character command " + std::to_string(nType), [&cmd] { return Bytes(cmd); },
                        [this, &cmd, nType](const tAct& act) { RunSelector(cmd, false, nType, act); }});
    }
    cEdCmd& spread = vCmds[CMD_CHARA_TYPES];
    spread.SetDefault();
    RunSelector(spread, true, CMD_SHOT, [](HWND) {});
    ASSERT_NE(spread.Shot(), nullptr);
    spread.Shot()->m_cFormation = 2;
    spread.Shot()->m_asFormParam[0] = 150;
    spread.Shot()->m_asFormParam[1] = 5;
    spread.Shot()->m_asFormParam[2] = 5;
    rows.push_back({"a shot of 拡散 with the items 150, 5, 5", [&spread] { return Bytes(spread); },
                    [this, &spread](const tAct& act) { RunSelector(spread, false, CMD_SHOT, act); }});

    // The entries' data windows, on the common palettes of the default project.
    const struct
    {
        int m_nPalette;
        const char* m_pszName;
    } kEntries[] = {{cStageEditWnd::PAL_COMMON_BLOCK, "block"},
                    {cStageEditWnd::PAL_COMMON_CHARA, "character"},
                    {cStageEditWnd::PAL_COMMON_ITEM, "item"}};
    for (const auto& entry : kEntries)
    {
        cPaletteWnd* pPalette = Palette(entry.m_nPalette);
        ASSERT_NE(pPalette, nullptr);
        cPropSheet*& rpSlot = entry.m_nPalette == cStageEditWnd::PAL_COMMON_BLOCK ? pPalette->m_pBlockDataWnd
                              : entry.m_nPalette == cStageEditWnd::PAL_COMMON_CHARA
                                  ? pPalette->m_pCharaDataWnd
                                  : pPalette->m_pItemDataWnd;
        std::function<std::string()> bytes;
        if (entry.m_nPalette == cStageEditWnd::PAL_COMMON_BLOCK)
            bytes = [] { return Bytes(g_CommonPalette.m_vBlock.At(1)); };
        else if (entry.m_nPalette == cStageEditWnd::PAL_COMMON_CHARA)
            bytes = [] { return Bytes(g_CommonPalette.m_vChara.At(1)); };
        else
            bytes = [] { return Bytes(g_CommonPalette.m_vItem.At(1)); };
        rows.push_back({std::string("the data window of a ") + entry.m_pszName, bytes,
                        [this, pPalette, &rpSlot](const tAct& act)
                        { RunSheet([pPalette] { pPalette->EditEntry(1); }, rpSlot, act); }});
    }

    // The settings and the database.
    const struct
    {
        int m_nCommand;
        const char* m_pszName;
        cPropSheet* cStageEditWnd::*m_pSlot;
        std::function<std::string()> m_Bytes;
    } kSheets[] = {
        {IDM_TOOL_STAGE_SETTINGS, "the stage settings", &cStageEditWnd::m_pStageSheet,
         [] { return Bytes(g_Stage); }},
        {IDM_TOOL_SYSTEM_SETTINGS, "the system settings", &cStageEditWnd::m_pSystemSheet,
         [] { return Bytes(g_SystemData); }},
        {kPrjOption, "the project options", &cStageEditWnd::m_pPrjOptionWnd,
         [] { return Bytes(g_PrjOption); }},
        {IDM_DATABASE, "the database", &cStageEditWnd::m_pDatabaseWnd, &DatabaseBytes},
    };
    for (const auto& sheet : kSheets)
    {
        const int nCommand = sheet.m_nCommand;
        cPropSheet*& rpSlot = (*m_pWnd).*(sheet.m_pSlot);
        rows.push_back({sheet.m_pszName, sheet.m_Bytes, [this, nCommand, &rpSlot](const tAct& act) {
                            RunSheet([this, nCommand] { Command(nCommand); }, rpSlot, act);
                        }});
    }
    rows.push_back({"the stage options", [] { return Bytes(g_Stage); },
                    [this](const tAct& act)
                    {
                        RunModal(
                            195, [this] { Command(kStageOption); }, act);
                    }});

    for (const cRow& row : rows)
        Check(row);

    // The item commands run over an open item window's effect list.
    cPaletteWnd* pItems = Palette(cStageEditWnd::PAL_COMMON_ITEM);
    pItems->EditEntry(1);
    Loop();
    ASSERT_NE(pItems->m_pItemDataWnd, nullptr);
    std::vector<cEdCmd> vItemCmds(cItemCmdSelectDlg::kTypes + 1);
    for (int nType = 1; nType <= cItemCmdSelectDlg::kTypes; ++nType)
    {
        cEdCmd& cmd = vItemCmds[static_cast<size_t>(nType)];
        cmd.SetDefault();
        RunChooser(cmd, true, nType, [](HWND) {});
        Check({"item command " + std::to_string(nType), [&cmd] { return Bytes(cmd); },
               [this, &cmd, nType](const tAct& act) { RunChooser(cmd, false, nType, act); }});
    }
    PlatformTest_Click(GetDlgItem(pItems->m_pItemDataWnd->m_hSheet, IDCANCEL), 2, 2, VK_LBUTTON);
    Loop();
    Loop();

    // The world map's settings.
    Command(IDM_TOOL_WORLD_MAP);
    Loop();
    ASSERT_NE(cWorldMapWnd::s_pInstance, nullptr);
    HWND hMap = cWorldMapWnd::s_pInstance->m_hWnd;
    Check({"the world map settings", [] { return Bytes(g_WorldMap); },
           [this, hMap](const tAct& act)
           {
               RunModal(
                   153, [hMap] { SendMessageA(hMap, WM_COMMAND, ID_WM_SETTINGS, 0); }, act);
           }});
}

} // namespace
