/*
 * Runs the modeless project options sheet, from opening it to saving the options. OpenPrjOptionWnd
 * hides the editor's windows and makes a cPrjOptionWnd, which owns two pages whose controls are
 * bound straight to fields of g_PrjOption. Edits stay in the controls until the sheet sends
 * PSN_APPLY; PageNotify then calls the sheet's Apply, which copies the controls back and saves the
 * file. Each page's dialog procedure finds its object through a static s_pInstance, so one page of
 * each class can receive messages at a time. The general page's WM_DESTROY runs the hook that ends
 * the session.
 */
#include "editor/shell/prj_option_wnd.h"

#include "common/file_dialogs.h"
#include "common/logs.h"
#include "common/main_window.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "common/window_list.h"
#include "editor/controls/dlg_ids.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/window_openers.h"

#include <commctrl.h>

#include <new>

void (*g_pfnAfterProjectOptions)() = nullptr;

// clang-format off
const int g_InheritCheckIds[] = {
    // block
    1257, 1258, 1259, 1260, 1261, 1262, 1263, 1264, 1265, 11301, 1366,
    1307, 1308, 1309, 1310, 1311, 1312, 1313, 1314, 1315, 1328, 1367,
    1188, 1189, 1190, 1191, 1192, 1193, 1194, 1195, 1196, 11300, 1365,
    // character
    1268, 1269, 1270, 1271, 1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283,
    1284, 1285, 1286, 1287, 1288, 1289, 1290, 1291, 1292, 1293, 1294, 1295, 1296, 1297, 1298, 1299,
    1301, 1303, 1369, 1371, 1375,
    1330, 1331, 1332, 1333, 1334, 1335, 1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344, 1345,
    1346, 1347, 1348, 1349, 1316, 1317, 1318, 1319, 1320, 1321, 1322, 1323, 1324, 1325, 1326, 1327,
    1329, 1370, 1373, 1374, 1376,
    1197, 1198, 1199, 1200, 1201, 1202, 1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212,
    1213, 1214, 1215, 1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223, 1224, 1225, 1226, 1227, 1228,
    1300, 1302, 1368, 1372, 1377,
    // item
    1229, 1243, 1244, 1245, 1246, 1247, 1248, 1249, 1250, 1251, 1252, 1253, 1363,
    1350, 1351, 1352, 1353, 1354, 1355, 1356, 1357, 1358, 1359, 1360, 1361, 1364,
    1242, 1231, 1232, 1233, 1234, 1235, 1236, 1237, 1238, 1239, 1240, 1241, 1362,
    -1,
};
// clang-format on

const int g_InheritComboIds[cPrjOption::KIND_COUNT][cPrjOption::CASE_COUNT] = {
    {1255, 1304, 1256},
    {1266, 1305, 1267},
    {1230, 1306, 1254},
};

const char* const g_OldVerStageTexts[] = {
    "旧バージョンのステージファイルを「old_ver」フォルダへ移動(推奨)",
    "旧バージョンのステージファイルをそのまま残す",
    "旧バージョンのステージファイルを削除",
    "",
};
const char* const g_InheritCommonTexts[] = {"継承しない", "コモンパレット", ""};
const char* const g_InheritStageTexts[] = {"継承しない", "ステージパレット", ""};

namespace
{

// The data values of the "ステージ→配置" lines: a stage palette source is 2.
cVector<int> g_vStagePlaceValues = {0, 2};

// Both pages call this while initialising. A dialog template without the picture control gives a
// null handle and nothing happens.
void HidePicture(HWND hPage)
{
    if (HWND hPicture = GetDlgItem(hPage, IDC_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
}

// The page's part of the sheet's notifications: PSN_APPLY applies the sheet.
int PageNotify(cDlg* pPage, HWND hWnd, LPARAM lParam)
{
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    // Any other notification returns 0, which makes the page's DlgProc fall back to the result of
    // WndProc.
    if (!pHeader || pHeader->code != static_cast<UINT>(PSN_APPLY))
        return 0;
    // The cast yields null for a page whose sheet is of another class or not set; nothing is saved
    // then, but the notification is still answered.
    if (auto* pSheet = dynamic_cast<cPrjOptionWnd*>(pPage->m_pSheet))
        pSheet->Apply();
    // A dialog procedure hands back a notification's result through DWLP_MSGRESULT, and the sheet
    // reads it only when the procedure returns nonzero. PSNRET_NOERROR accepts the changes, so OK
    // can close the sheet.
    SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, PSNRET_NOERROR);
    return 1;
}

// PSM_CHANGED makes the sheet enable its Apply button for this page. Both pages send it at the end
// of OnCommand.
void TellOptionSheetChanged(cDlg* pPage)
{
    if (pPage->m_hSheet)
        SendMessageA(pPage->m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(pPage->m_hWnd), 0);
}

} // namespace

// The table must end with -1, since the loop has no other bound.
int CountInheritIds(const int* pIds)
{
    int nCount = 0;
    while (pIds[nCount] != -1)
        ++nCount;
    return nCount;
}

// The inheritance page walks the table with a running index and no bound check, so the length is
// verified first. The expected total is three cases of 11 block, 37 character and 13 item rows: 3
// * 61 = 183.
bool CheckInheritIds(const int* pIds)
{
    if (CountInheritIds(pIds) == kInheritCheckCount)
        return true;
    ErrorBox("継承データの数が一致しません！(バグかデータファイルが破損しているかどちらか)");
    WriteReport("継承データの数が一致しません！");
    // The editor's closer destroys the main window at once, which ends the program.
    RequestMainWindowClose();
    return false;
}

// ---- cPrjGeneralPage -------------------------------------------------------------------------

cPrjGeneralPage::cPrjGeneralPage(cDlg* pParent, cWindowList* pRegistry)
    : cDlg(IDD_PRJ_GENERAL, pParent, cWndBase::kKindPage, pRegistry)
{
    // Set in the constructor so that the static procedure already has its object when the window's
    // first message arrives.
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    m_GamePath.m_Bind.Set(IDC_PRJ_GAME_PATH, &g_PrjOption.m_strGamePath, MAX_PATH, 0);
    m_GameAuto.m_Bind.Set(IDC_PRJ_GAME_AUTO, &g_PrjOption.m_nAutoGamePath);
    m_OldVersion.m_Bind.Set(IDC_PRJ_OLD_VERSION, &g_PrjOption.m_nOldVerStage, g_OldVerStageTexts, 0);
    const int anButtons[4] = {IDC_PRJ_GAME_BROWSE, IDC_PRJ_DEF_BLOCK, IDC_PRJ_DEF_CHARA, IDC_PRJ_DEF_ITEM};
    for (int i = 0; i < 4; ++i)
        m_Buttons[i].m_Bind.SetId(anButtons[i]);
}

cPrjGeneralPage::~cPrjGeneralPage()
{
    // A default entry's window must not outlive the slot that holds it.
    for (cPropSheet*& pSlot : m_pDefDataWnd)
        DestroyHeldSheet(pSlot);
    // The window has to go while this object is still a whole cPrjGeneralPage and s_pInstance
    // still points to it; otherwise WM_DESTROY would not reach DlgProc and the closing hook would
    // not run.
    DestroyIfOpen();
    // The pointer is cleared only if it is still this page's, so a page made later keeps its
    // messages.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cPrjGeneralPage::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cPrjGeneralPage::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_NOTIFY:
            return PageNotify(this, hWnd, lParam) ? TRUE : nResult;
        // Only the general page has this case, so the hook runs once per closing even when both
        // pages have windows. After OK, PSN_APPLY has come earlier and g_PrjOption already holds
        // the new values.
        case WM_DESTROY:
            // The sheet is closing, after OK as after Cancel.
            if (g_pfnAfterProjectOptions)
                g_pfnAfterProjectOptions();
            return TRUE;
        default:
            return nResult;
    }
}

void cPrjGeneralPage::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    HidePicture(m_hWnd);
    AddCtrl(m_GamePath);
    AddCtrl(m_GameAuto);
    AddCtrl(m_OldVersion);
    for (auto& button : m_Buttons)
        AddCtrl(button);
    DataToCtrls();
    // Must follow DataToCtrls, because it reads the check box itself.
    UpdateEnabling();
}

void cPrjGeneralPage::UpdateEnabling()
{
    // The box is asked rather than g_PrjOption.m_nAutoGamePath, which does not change until Apply.
    // A checked box disables the path edit.
    if (m_GameAuto.m_Ctrl.m_hWnd)
        m_GamePath.m_Ctrl.Enable(SendMessageA(m_GameAuto.m_Ctrl.m_hWnd, BM_GETCHECK, 0, 0) != BST_CHECKED);
}

void cPrjGeneralPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD wChanged = ChangedCtrlId(wParam);
    switch (LOWORD(wParam))
    {
        case IDC_PRJ_GAME_BROWSE:
            if (HIWORD(wParam) == BN_CLICKED)
                BrowseGame();
            break;
        case IDC_PRJ_DEF_BLOCK:
        case IDC_PRJ_DEF_CHARA:
        case IDC_PRJ_DEF_ITEM:
        {
            if (HIWORD(wParam) != BN_CLICKED)
                break;
            // The three button ids are consecutive: 1431 - 1430 = 1 is the character entry. The
            // same number indexes kKinds and m_pDefDataWnd and is added to OPEN_BLOCK_DATA, so all
            // of them must keep the order block, character, item.
            const int nKind = LOWORD(wParam) - IDC_PRJ_DEF_BLOCK;
            if (!OpenDefaultDataWnd(nKind))
            {
                static const char* const kKinds[] = {"ブロック", "キャラ", "アイテム"};
                WriteReport("%sのデフォルト設定のデータウインドウはまだありません", kKinds[nKind]);
            }
            break;
        }
        default:
            cDlg::OnCommand(wParam, lParam);
            break;
    }
    if (wChanged)
        UpdateEnabling();
    TellOptionSheetChanged(this);
}

bool cPrjGeneralPage::OpenDefaultDataWnd(int nKind)
{
    const int nCommand = OPEN_BLOCK_DATA + nKind;
    // Tested before the document is touched, so a missing opener leaves the current edit context
    // as it was.
    if (!FindWindowOpener(nCommand, OPENER_DATA_WINDOW))
        return false;
    cStageDoc& doc = g_StageDoc;
    doc.m_nEditContext = EDIT_DEFAULT_ENTRY;
    // Exactly one of the three pointers is set and the others are cleared, so no entry from an
    // earlier edit stays behind. They point into g_PrjOption itself, not at a copy.
    doc.m_pEditBlock = nKind == 0 ? &g_PrjOption.m_DefBlock : nullptr;
    doc.m_pEditChara = nKind == 1 ? &g_PrjOption.m_DefChara : nullptr;
    doc.m_pEditItem = nKind == 2 ? &g_PrjOption.m_DefItem : nullptr;
    return RunWindowOpener(nCommand, OPENER_DATA_WINDOW, this, m_pDefDataWnd[nKind]);
}

void cPrjGeneralPage::BrowseGame()
{
    // The filter is a list of zero-terminated pairs closed by an empty string; the literal's own
    // terminator supplies that last zero.
    static const char kFilter[] = "ExeFile ( *.exe )\0*.exe\0";
    char szPath[MAX_PATH] = "";
    if (!ChooseOpenFiles(m_hWnd, szPath, sizeof szPath, ".\\", "ゲームプログラムの選択", kFilter, "exe",
                         false, nullptr))
        return;
    // The path is rewritten in place; if that fails, the edit keeps its old text.
    if (!MakeRelativePath(szPath))
        return;
    // Into the edit only: Apply takes it, Cancel forgets it.
    m_GamePath.m_Ctrl.SetText(szPath);
}

// ---- cInheritDefPage -------------------------------------------------------------------------

cInheritDefPage::cInheritDefPage(cDlg* pParent, cWindowList* pRegistry)
    : cDlg(IDD_INHERIT_DEF, pParent, cWndBase::kKindPage, pRegistry)
{
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
}

cInheritDefPage::~cInheritDefPage()
{
    // Destroyed here, while the vectors that hold its controls still exist.
    DestroyIfOpen();
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cInheritDefPage::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

int cInheritDefPage::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_NOTIFY:
            return PageNotify(this, hWnd, lParam) ? TRUE : nResult;
        default:
            return nResult;
    }
}

void cInheritDefPage::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    HidePicture(m_hWnd);
    // On a mismatch the page is left without bound controls, as the main window is already being
    // closed.
    if (!CheckInheritIds(g_InheritCheckIds))
        return;

    // One entry per flag: the vectors must not move while the controls point into them.
    m_vChecks.clear();
    m_vChecks.reserve(kInheritCheckCount);
    m_vCombos.clear();
    m_vCombos.reserve(static_cast<size_t>(cPrjOption::KIND_COUNT) * cPrjOption::CASE_COUNT);
    // Runs on across all kinds and cases without a reset. The block part takes 3 * 11 ids, so the
    // first character box gets index 33, id 1268. The rows come from s_nGroupCount, so a changed
    // group count needs a matching change in the id table and in kInheritCheckCount.
    int nId = 0;
    for (int nKind = 0; nKind < cPrjOption::KIND_COUNT; ++nKind)
    {
        const int nGroups = cPrjOption::s_nGroupCount[nKind];
        for (int nCase = 0; nCase < cPrjOption::CASE_COUNT; ++nCase)
        {
            // The options are indexed case first, then kind, while g_InheritComboIds is indexed
            // kind first.
            cVector<unsigned char>& bbFlags = g_PrjOption.m_bbDefInheritCheck[nCase][nKind];
            // A flag set read short still gets a box for every group.
            if (bbFlags.Count() < nGroups)
                bbFlags.resize(static_cast<size_t>(nGroups), 0);
            for (int nRow = 0; nRow < nGroups; ++nRow)
            {
                m_vChecks.emplace_back();
                // The box keeps the address of its flag, so the resize above has to come first,
                // and the flag vectors must not be resized while the page is open.
                m_vChecks.back().m_Bind.Set(g_InheritCheckIds[nId++], &bbFlags[static_cast<size_t>(nRow)]);
            }

            m_vCombos.emplace_back();
            cComboBind<int>& bind = m_vCombos.back().m_Bind;
            int* pSource = &g_PrjOption.m_nDefInheritSource[nCase][nKind];
            // Only this case gets a value table: its second line stands for 2, as {0, 2} is read
            // by line position.
            if (nCase == cPrjOption::CASE_STAGE_PLACE)
            {
                bind.Set(g_InheritComboIds[nKind][nCase], pSource, g_InheritStageTexts, 0);
                bind.SetTable(&g_vStagePlaceValues);
            }
            else
                bind.Set(g_InheritComboIds[nKind][nCase], pSource, g_InheritCommonTexts, 0);
        }
    }
    AddCtrls(m_vChecks);
    AddCtrls(m_vCombos);
    DataToCtrls();
}

void cInheritDefPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    TellOptionSheetChanged(this);
}

// ---- cPrjOptionWnd ---------------------------------------------------------------------------

cPrjOptionWnd::cPrjOptionWnd(int nMode, cDlg* pParent, cWindowList* pRegistry, cPropSheet** ppHolder)
    : cPropSheet(nMode, pParent, pRegistry), m_pParentDlg(pParent)
{
    m_pRegistryKey = this;
    // Without a window list the sheet works unregistered.
    if (pRegistry)
        pRegistry->AddSheet(static_cast<cPropSheet*>(this), ppHolder);
}

cPrjOptionWnd::~cPrjOptionWnd()
{
    // The pages belong to the sheet and are deleted before the base destructor runs. Either may be
    // null if Create never ran or ran out of memory.
    delete m_pGeneralPage;
    m_pGeneralPage = nullptr;
    delete m_pInheritPage;
    m_pInheritPage = nullptr;
}

void cPrjOptionWnd::Create()
{
    m_pGeneralPage = new (std::nothrow) cPrjGeneralPage(m_pParentDlg, m_pRegistry);
    m_pInheritPage = new (std::nothrow) cInheritDefPage(m_pParentDlg, m_pRegistry);
    if (!m_pGeneralPage || !m_pInheritPage)
    {
        OutOfMemory();
        return;
    }
    AddPage(m_pGeneralPage);
    AddPage(m_pInheritPage);
    // The pages have to be added before the base makes the sheet from them.
    cPropSheet::Create();
    if (m_hSheet)
        SetWindowTextA(m_hSheet, "プロジェクトオプション");
}

void cPrjOptionWnd::Apply()
{
    // PSN_APPLY reaches every page that was made, so this may run twice: the second copies the same
    // controls and writes the same file.
    if (m_pGeneralPage && m_pGeneralPage->m_hWnd)
        m_pGeneralPage->CtrlsToData();
    // A page without a window is skipped, so its options keep their present values and are saved
    // unchanged.
    if (m_pInheritPage && m_pInheritPage->m_hWnd)
        m_pInheritPage->CtrlsToData();
    g_PrjOption.SaveFile();
}

void OpenPrjOptionWnd(cPropSheet*& pHolder, cDlg* pParent, cWindowList* pRegistry)
{
    // A sheet still open goes first: its closing page brings the windows back, which the new
    // sheet hides again.
    DestroyHeldSheet(pHolder);
    if (pRegistry)
    {
        // Done before the new sheet is constructed, because its constructor adds it to this same
        // list and it would be hidden and disabled with the rest.
        pRegistry->ShowAll(false);
        pRegistry->EnableAll(false);
    }
    auto* pSheet = new (std::nothrow) cPrjOptionWnd(1, pParent, pRegistry, &pHolder);
    if (!pSheet)
    {
        OutOfMemory();
        return;
    }
    pHolder = pSheet;
    pSheet->Create();
}
