/*
 * Runs the stage settings property sheet and its basic page, from opening the sheet to writing the
 * result into g_Stage. The page's constructor binds controls to stage fields, OnInitDialog
 * attaches them and fills them, and the labels and enabling are then worked out from what the
 * controls show, not from the stage. OK or Apply arrives as PSN_APPLY at the basic page, which has
 * the sheet apply its pages; the basic page also carries out a size change. Window messages reach
 * the page through a static instance pointer, so an old sheet has to be gone before a new one is
 * built.
 */
#include "editor/tools/stage_sheet.h"

#include "common/logs.h"
#include "common/message_box.h"
#include "common/music.h"
#include "common/strings.h"
#include "common/window_list.h"
#include "editor/commands/db_name_list.h"
#include "editor/controls/dlg_ids.h"
#include "editor/shell/editor_records.h"
#include "editor/shell/input_dlgs.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/window_openers.h"
#include "project/database.h"
#include "project/edit_config.h"
#include "project/project_paths.h"
#include "project/stage.h"
#include "vocab/settings_tables.h"
#include "vocab/status_tables.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <new>

namespace
{

// One integer edit for the constructor's table: the edit's id, the id of its spin control, the
// bound field and the accepted range.
struct cValueRow
{
    int m_nId;
    int m_nSpinId;
    int* m_pValue;
    int m_nMin;
    int m_nMax;
};

struct cCheckRow
{
    int m_nId;
    int* m_pValue;
};

// Builds a layer's line for the list: a mark for whether it shows at the start, then its colour
// number or picture name. A layer hidden at the start with colour 5 reads "‐ 色番号5"; a null layer
// gives an empty line.
void BackLayerLine(std::string& str, int, const cScrollLayer* pLayer)
{
    if (!pLayer)
    {
        str.clear();
        return;
    }
    str = pLayer->m_nShowAtStart ? "○" : "‐";
    std::string strRest;
    if (pLayer->m_nColorOnly)
        FormatString(strRest, " 色番号%d", pLayer->m_nColor);
    else
        FormatString(strRest, " %s", pLayer->m_strPicture.c_str());
    str += strRest;
}

// Whole kilobytes, rounded down (1023 bytes give 0), capped at the largest 32-bit value because
// the label prints them with %9u.
unsigned SaturatedKb(uint64_t nBytes)
{
    return static_cast<unsigned>(std::min<uint64_t>(nBytes / 1024, 0xFFFFFFFFu));
}

} // namespace

// Example with a step of 10 MB and 50 MB available: 20 MB are needed, and the remaining 30 MB hold
// 3 further steps.
cMemoryEstimate EstimateMemory(int nWidth, int nHeight)
{
    g_StageDoc.ClearHistory();
    cMemoryEstimate estimate;
    const uint64_t nStep = cStageDoc::StepBytes(nWidth, nHeight);
    estimate.m_nNeeded = 2 * nStep;
    estimate.m_nAvailable = cStageDoc::StepBytes(g_Stage.m_nWidth, g_Stage.m_nHeight) + GetFreeMemory();
    // Both tests guard the next line: a zero step would divide by zero, and with too little memory
    // the unsigned subtraction would wrap to a huge count. In either case m_nAffordable stays 0.
    if (nStep != 0 && estimate.m_nAvailable >= estimate.m_nNeeded)
        estimate.m_nAffordable = (estimate.m_nAvailable - estimate.m_nNeeded) / nStep;
    return estimate;
}

// ---- shared page mechanics ------------------------------------------------------------------

void HideStagePagePicture(HWND hPage)
{
    if (HWND hPicture = GetDlgItem(hPage, IDC_TOOL_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
}

void TellStageSheetChanged(cDlg* pPage)
{
    // PSM_CHANGED enables the sheet's Apply button; without a sheet handle there is nobody to
    // tell.
    if (pPage->m_hSheet)
        SendMessageA(pPage->m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(pPage->m_hWnd), 0);
}

// PSN_SETACTIVE: the code of the sheet's notification, or 0 for any other message.
int SheetNotifyCode(LPARAM lParam)
{
    // The PSN_ codes are negative numbers kept in an unsigned field, so callers must compare
    // against the constant cast to int as well.
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    return pHeader ? static_cast<int>(pHeader->code) : 0;
}

// ---- cStageBasicPage ------------------------------------------------------------------------

namespace
{

// The ranges of the four scroll limit edits, in the stage's limit order (left, right, top, bottom).
constexpr int kLimitRanges[cStage::LIMIT_COUNT][2] = {{0, 492}, {19, 511}, {0, 497}, {14, 511}};

} // namespace

// Only sets up bindings; no window exists yet. The bound addresses lie in g_Stage, g_EditConfig
// and this object, so they must stay valid for as long as the page does.
cStageBasicPage::cStageBasicPage(cDlg* pParent, cWindowList* pRegistry)
    : cStagePage(IDD_STAGE_BASIC, pParent, cWndBase::kKindPage, pRegistry)
{
    // DialogProc finds the page through this pointer, so it has to be set before the window is
    // created. A second page built while this one is open would take over its messages.
    s_pInstance = this;
    m_pfnClassProc = &DialogProc;
    cStage& stage = g_Stage;
    m_nWidth = stage.m_nWidth;
    m_nHeight = stage.m_nHeight;

    kListSetupBackLayers.Bind(m_BackList.m_Bind, &stage.m_vScrollLayer, &m_vBackWork, nullptr,
                              &BackLayerLine);
    m_Name.m_Bind.Set(IDC_STAGE_NAME, &stage.m_strName, 30, 1);

    // The four limit edits must keep ids two apart, 11214 to 11220, in the stage's limit order:
    // UpdateEnables computes them from the first one.
    const cValueRow aValues[] = {
        {IDC_STAGE_WIDTH, 11212, &m_nWidth, 1, 512},
        {IDC_STAGE_HEIGHT, 11166, &m_nHeight, 1, 512},
        {11214, 11215, &stage.m_nScrollLimit[cStage::LIMIT_LEFT], kLimitRanges[0][0], kLimitRanges[0][1]},
        {11216, 11217, &stage.m_nScrollLimit[cStage::LIMIT_RIGHT], kLimitRanges[1][0], kLimitRanges[1][1]},
        {11218, 11219, &stage.m_nScrollLimit[cStage::LIMIT_TOP], kLimitRanges[2][0], kLimitRanges[2][1]},
        {11220, 11221, &stage.m_nScrollLimit[cStage::LIMIT_BOTTOM], kLimitRanges[3][0], kLimitRanges[3][1]},
        {1256, 1257, &stage.m_nAutoScrollSpeedX, -480, 480},
        {1259, 1260, &stage.m_nAutoScrollSpeedY, -480, 480},
        {IDC_STAGE_TIME_LIMIT, 1261, &stage.m_nTimeLimit, 1, 999},
        {IDC_STAGE_WARN_TIME, 1270, &stage.m_nWarningTime, 0, 999},
        {1273, 1274, &stage.m_nHeroDamageImmunity, 0, 9999},
        {1275, 1276, &stage.m_nHeroSameCharaImmunity, 1, 9999},
        {1277, 1278, &stage.m_nEnemyDamageImmunity, 0, 9999},
        {1279, 1280, &stage.m_nEnemySameCharaImmunity, 1, 9999},
    };
    m_vValues.resize(std::size(aValues));
    for (size_t i = 0; i < std::size(aValues); ++i)
    {
        const cValueRow& row = aValues[i];
        m_vValues[i].m_Bind.Set(row.m_nId, row.m_pValue, row.m_nMin, row.m_nMax, row.m_nSpinId, 1);
    }
    // Gravity is a double, so it has an entry of its own outside the integer edits of m_vValues.
    m_Gravity.m_Bind.Set(11223, &stage.m_dGravity, 0.1, 1.0, 11168, 0.1);

    FillDbNameList(m_vBgmTexts, g_Database.m_vBgm, "なし", 0, 3, 0);
    EditConfig& config = g_EditConfig;
    // The positions matter: PlayBgm reads the music combo as m_vCombos[2]. The last two combos
    // belong to the editor settings and not to the stage.
    m_vCombos.resize(5);
    m_vCombos[0].m_Bind.Set(1263, &stage.m_nScrollModeX, g_ScrollModeTable.Data(), 0);
    m_vCombos[1].m_Bind.Set(1264, &stage.m_nScrollModeY, g_ScrollModeTable.Data(), 0);
    m_vCombos[2].m_Bind.Set(IDC_STAGE_BGM, &stage.m_nBgm, &m_vBgmTexts, 0);
    m_vCombos[3].m_Bind.Set(IDC_STAGE_RESIZE_X, &config.m_nSizeChangeX, g_ResizeXTable.Data(), 0);
    m_vCombos[4].m_Bind.Set(IDC_STAGE_RESIZE_Y, &config.m_nSizeChangeY, g_ResizeYTable.Data(), 0);

    // A file gives the ranking items in a list of its own length; every box needs its element.
    if (stage.m_vnRanking.Count() < 5)
        stage.m_vnRanking.resize(5, 1);
    // The last five rows point at elements of m_vnRanking, so the resize above must come first,
    // and the list must not be resized while the page is bound to it. The ids of the limit boxes
    // (1265 to 1268) and ranking boxes (1316 to 1320) must stay consecutive, because UpdateEnables
    // counts through them.
    const cCheckRow aChecks[] = {
        {1265, &stage.m_nScrollLimitOn[cStage::LIMIT_LEFT]},
        {1266, &stage.m_nScrollLimitOn[cStage::LIMIT_RIGHT]},
        {1267, &stage.m_nScrollLimitOn[cStage::LIMIT_TOP]},
        {1268, &stage.m_nScrollLimitOn[cStage::LIMIT_BOTTOM]},
        {IDC_STAGE_TIME_LIMIT_ON, &stage.m_nTimeLimitOn},
        {1284, &stage.m_nStatusWindow},
        {1448, &stage.m_nBgmLoop},
        {1449, &stage.m_nKeepBgm},
        {IDC_STAGE_NO_WAIT, &stage.m_nNoKeyWaitAfterClear},
        {1271, &stage.m_nStatusFromStock},
        {1272, &stage.m_nStatusToStock},
        {1281, &stage.m_nCaptionStage},
        {1288, &stage.m_nCaptionReady},
        {1282, &stage.m_nCaptionClear},
        {1283, &stage.m_nCaptionGameOver},
        {1316, &stage.m_vnRanking[0]},
        {1317, &stage.m_vnRanking[1]},
        {1318, &stage.m_vnRanking[2]},
        {1319, &stage.m_vnRanking[3]},
        {1320, &stage.m_vnRanking[4]},
    };
    m_vChecks.resize(std::size(aChecks));
    for (size_t i = 0; i < std::size(aChecks); ++i)
        m_vChecks[i].m_Bind.Set(aChecks[i].m_nId, aChecks[i].m_pValue);

    // Labels and buttons that carry no data. They are registered so that they can be looked up by
    // id, as UpdateEnables does for the four hidden-width labels.
    const int anPlain[] = {IDC_STAGE_MEMORY,           IDC_STAGE_UNDO_WARNING,     IDC_STAGE_HIDDEN_FIRST,
                           IDC_STAGE_HIDDEN_FIRST + 1, IDC_STAGE_HIDDEN_FIRST + 2, IDC_STAGE_HIDDEN_FIRST + 3,
                           IDC_STAGE_BGM_PLAY,         IDC_STAGE_BACK_INSERT,      IDC_STAGE_BACK_EDIT,
                           IDC_STAGE_BACK_DELETE};
    m_vPlain.resize(std::size(anPlain));
    for (size_t i = 0; i < std::size(anPlain); ++i)
        m_vPlain[i].m_Bind.SetId(anPlain[i]);
}

cStageBasicPage::~cStageBasicPage()
{
    // Comes before the instance pointer is cleared: WM_DESTROY must still find the page, or the
    // music would play on and AfterStageSettings would not be called.
    DestroyIfOpen();
    // The comparison keeps a page that has since taken the pointer from losing it.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

INT_PTR CALLBACK cStageBasicPage::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return s_pInstance ? s_pInstance->DlgProc(hWnd, uMsg, wParam, lParam) : FALSE;
}

// The base handles a message first, which is how OnInitDialog and OnCommand get run; the switch
// then adds what the page needs and otherwise passes on the base's result.
int cStageBasicPage::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    cListCtrl<cScrollLayer>& list = m_BackList.m_Ctrl;
    if (WantsPopup() && list.m_hPopupMenu && list.HitTest(m_ptPopup))
        TrackPopupMenu(list.m_hPopupMenu);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            return TRUE;
        case WM_DESTROY:
            // After OK and after Cancel alike.
            g_Music.Stop();
            if (g_pMainWnd)
                g_pMainWnd->AfterStageSettings();
            return TRUE;
        case WM_CLOSE:
            Close(0);
            return TRUE;
        case WM_NOTIFY:
        {
            const int nCode = SheetNotifyCode(lParam);
            if (nCode == static_cast<int>(PSN_APPLY))
            {
                // The basic page alone answers: it applies all three pages.
                if (auto* pSheet = dynamic_cast<cStageSheet*>(m_pSheet))
                    pSheet->ApplyAll();
                // Set on each OK or Apply, even when no value differs.
                g_StageDoc.m_bStageChanged = 1;
                // A dialog procedure hands back a notification's result through DWLP_MSGRESULT;
                // the TRUE returned below only says that the message was handled.
                SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, PSNRET_NOERROR);
                return TRUE;
            }
            if (nCode == static_cast<int>(PSN_SETACTIVE))
            {
                OnActivate();
                return TRUE;
            }
            return nResult;
        }
        default:
            return nResult;
    }
}

// The order matters: controls are attached before DataToCtrls fills them, and the estimate, the
// hidden widths and the enabling come after it because they read the controls.
void cStageBasicPage::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    HideStagePagePicture(m_hWnd);
    AddListCtrl(m_BackList);
    kListSetupBackLayers.SetUpIds(m_BackList.m_Ctrl);
    AddCtrl(m_Name);
    AddCtrls(m_vValues);
    AddCtrl(m_Gravity);
    AddCtrls(m_vCombos);
    AddCtrls(m_vChecks);
    AddCtrls(m_vPlain);
    OnActivate();
    m_BackList.m_Ctrl.SetCurSel(0, 1);
    DataToCtrls();
    ShowMemoryEstimate();
    ShowHiddenWidths();
    UpdateEnables();
    // Set last, so that notifications sent while the edits are being filled do not make OnCommand
    // recompute labels from half-filled controls.
    m_bInitialised = 1;
}

// Gives the box's state on screen, which may be ahead of the bound field until Apply; false while
// there is no window.
bool cStageBasicPage::IsChecked(int nId) const
{
    return m_hWnd && IsDlgButtonChecked(m_hWnd, nId) == BST_CHECKED;
}

// Parses the text now in the edit, so the labels follow typing before anything is applied. An id
// that is not in m_vValues gives 0.
int cStageBasicPage::EditValue(int nId)
{
    if (cCtrlEntry<cCtrlEditVal<int>>* pEntry = FindCtrlById(m_vValues, nId))
        return pEntry->m_Ctrl.ParseText();
    return 0;
}

// Goes by the boxes on screen, so a click takes effect before Apply. For i = 2, box 1267 governs
// edit 11218 and label 1431.
void cStageBasicPage::UpdateEnables()
{
    if (!m_hWnd)
        return;
    for (int i = 0; i < 4; ++i)
    {
        const bool bOn = IsChecked(IDC_STAGE_LIMIT_CHECK_FIRST + i);
        EnableCtrlById(m_vValues, IDC_STAGE_LIMIT_FIRST + 2 * i, bOn);
        EnableCtrlById(m_vPlain, IDC_STAGE_HIDDEN_FIRST + i, bOn);
    }
    const bool bTime = IsChecked(IDC_STAGE_TIME_LIMIT_ON);
    EnableCtrlById(m_vValues, IDC_STAGE_TIME_LIMIT, bTime);
    EnableCtrlById(m_vValues, IDC_STAGE_WARN_TIME, bTime);
    // A stage that skips the wait after its clear cannot enter the ranking.
    const bool bRanking = !IsChecked(IDC_STAGE_NO_WAIT);
    for (int i = 0; i < 5; ++i)
        EnableCtrlById(m_vChecks, IDC_STAGE_RANK_FIRST + i, bRanking);
}

// Calls EstimateMemory and so empties the undo history too: that happens when the page opens and
// again whenever a size edit changes.
void cStageBasicPage::ShowMemoryEstimate()
{
    const cMemoryEstimate estimate = EstimateMemory(EditValue(IDC_STAGE_WIDTH), EditValue(IDC_STAGE_HEIGHT));
    std::string str;
    FormatString(str, "%9u KB\r\n%9u KB\r\n", SaturatedKb(estimate.m_nNeeded),
                 SaturatedKb(estimate.m_nAvailable));
    SetDlgItemTextA(m_hWnd, IDC_STAGE_MEMORY, str.c_str());
    const int nUndo = g_Stage.m_nUndoSteps;
    str.clear();
    // Warns only when the stage's undo count no longer fits: 20 steps with room for 12 shows "20 →
    // 12". The cast to int cannot overflow, since the value is below nUndo. Otherwise the empty
    // string clears an earlier warning.
    if (nUndo > 0 && estimate.m_nAffordable < static_cast<uint64_t>(nUndo))
        FormatString(str, "※元に戻せる回数 %d → %d", nUndo, static_cast<int>(estimate.m_nAffordable));
    SetDlgItemTextA(m_hWnd, IDC_STAGE_UNDO_WARNING, str.c_str());
}

// Limits are first held inside the stage, leaving at least 20 columns or 15 rows beyond the left
// or top one. At width 100, a left limit of 200 counts as 80; a right limit of 94 hides 100 - 94 -
// 1 = 5 blocks, and one of 511 counts as 99 and hides none.
void cStageBasicPage::ShowHiddenWidths()
{
    const int nWidth = EditValue(IDC_STAGE_WIDTH);
    const int nHeight = EditValue(IDC_STAGE_HEIGHT);
    const int nLeft = std::min(EditValue(11214), nWidth - 20);
    const int nRight = std::min(EditValue(11216), nWidth - 1);
    const int nTop = std::min(EditValue(11218), nHeight - 15);
    const int nBottom = std::min(EditValue(11220), nHeight - 1);
    const int anHidden[4] = {nLeft, nWidth - nRight - 1, nTop, nHeight - nBottom - 1};
    std::string str;
    for (int i = 0; i < 4; ++i)
    {
        FormatString(str, "隠れる幅 %d(bl)", anHidden[i]);
        SetDlgItemTextA(m_hWnd, IDC_STAGE_HIDDEN_FIRST + i, str.c_str());
    }
}

void cStageBasicPage::PlayBgm()
{
    const int nLine = m_vCombos[2].m_Ctrl.GetData();
    const cVector<cEdBgm>& vBgm = g_Database.m_vBgm;
    if (nLine <= 0 || nLine >= vBgm.Count())
        return;
    // Play is tried only once SetSong has succeeded; a failure of either shows the same message.
    // The music goes on until it is replaced or the page is destroyed.
    if (!g_Music.SetSong(0, vBgm.At(nLine).m_strPath.c_str()) || !g_Music.Play(0, 0, 1, 0, 1))
        ErrorBox("読み込み失敗！");
}

// The new layer goes into the work list before the dialog opens, because cBackDlg edits an
// existing layer in place. Cancel therefore has to take it out again.
void cStageBasicPage::InsertLayer()
{
    cListCtrl<cScrollLayer>& list = m_BackList.m_Ctrl;
    if (!list.InsertItem())
        return;
    const int nIndex = list.GetCurIndex();
    if (nIndex < 0)
        return;
    // The dialog holds a pointer into m_vBackWork, so the list must not change until DoModal
    // returns.
    cBackDlg dlg(this, m_pRegistry, m_vBackWork.PtrAt(nIndex));
    if (dlg.DoModal(0) == IDOK)
    {
        list.Refill();
        list.SelectNext(1);
        return;
    }
    list.SelectOnly(nIndex, 0);
    list.DeleteItems(nIndex, 1);
}

// Serves the edit button and a double click alike. Cancel leaves the layer untouched, so the lines
// are rebuilt only after OK.
void cStageBasicPage::EditLayer()
{
    cListCtrl<cScrollLayer>& list = m_BackList.m_Ctrl;
    const int nIndex = list.GetCurIndex();
    if (nIndex < 0)
        return;
    cBackDlg dlg(this, m_pRegistry, m_vBackWork.PtrAt(nIndex));
    if (dlg.DoModal(0) == IDOK)
        list.Refill();
}

void cStageBasicPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    cListCtrl<cScrollLayer>& list = m_BackList.m_Ctrl;
    const WORD wId = LOWORD(wParam);
    const WORD wCode = HIWORD(wParam);
    const WORD wChanged = ChangedCtrlId(wParam);
    switch (wId)
    {
        case IDC_STAGE_BGM_PLAY:
            if (wCode == BN_CLICKED)
                PlayBgm();
            break;
        case IDC_STAGE_BACK_INSERT:
            if (wCode == BN_CLICKED)
                InsertLayer();
            break;
        case IDC_STAGE_BACK_EDIT:
            if (wCode == BN_CLICKED)
                EditLayer();
            break;
        case IDC_STAGE_BACK_DELETE:
            if (wCode == BN_CLICKED)
                list.DeleteItems(-1, 0);
            break;
        case IDC_STAGE_BACK_LIST:
            if (wCode == LBN_SELCHANGE)
                list.SaveSel();
            else if (wCode == LBN_DBLCLK)
                EditLayer();
            break;
        case 1265:
        case 1266:
        case 1267:
        case 1268:
        case 11214:
        case 11216:
        case 11218:
        case 11220:
            // Limit changes arriving during OnInitDialog are skipped; it calls ShowHiddenWidths
            // itself once the edits are filled.
            if (m_bInitialised)
                ShowHiddenWidths();
            break;
        case IDC_STAGE_WIDTH:
        case IDC_STAGE_HEIGHT:
            // EN_UPDATE comes when the edit already holds the new text, so EditValue reads the new
            // size. The filter also keeps focus changes from running the estimate, which would
            // empty the undo history.
            if (m_bInitialised && wCode == EN_UPDATE)
            {
                ShowMemoryEstimate();
                ShowHiddenWidths();
            }
            break;
        default:
            break;
    }
    if (m_bInitialised && wChanged)
        UpdateEnables();
    // Accelerator and menu commands can alter the work list without passing through the cases
    // above, so the lines are rebuilt here.
    if (list.OnAccelCommand(wParam) || list.OnMenuCommand(wParam))
        list.Refill();
    RestoreListSel();
    // Reached for any command, so merely selecting a layer also marks the sheet changed.
    TellStageSheetChanged(this);
}

// Hides the base's Apply, which is not virtual: ApplyAll gets this version because m_pBasicPage
// has the page's own type. A call through a cStagePage pointer would only copy the controls.
void cStageBasicPage::Apply()
{
    // The file gets the settings as they stood: the directions chosen now reach it on the next
    // Apply, which the sheet runs at once.
    g_EditConfig.Save(g_lpszPath[PATH_EDIT_CONFIG]);
    cStage& stage = g_Stage;
    int anStored[cStage::LIMIT_COUNT];
    // Must precede CtrlsToData, which overwrites the limits because the edits are bound to the
    // stage's own fields.
    std::copy(std::begin(stage.m_nScrollLimit), std::end(stage.m_nScrollLimit), anStored);
    CtrlsToData();
    // A stage stores 0 for the right and bottom limits while they are off, below what the edits
    // accept: a limit that stays off and was not moved from what the page showed keeps its stored
    // value, so that opening the settings and OK leave the stage as it was.
    for (int i = 0; i < cStage::LIMIT_COUNT; ++i)
    {
        // A right limit stored as 0 is shown as 19, the lowest its edit takes. If it is still off
        // and still 19, the 0 is put back; if the user typed 30 or switched the limit on, the new
        // value stays.
        const int nShown = std::clamp(anStored[i], kLimitRanges[i][0], kLimitRanges[i][1]);
        if (!stage.m_nScrollLimitOn[i] && stage.m_nScrollLimit[i] == nShown)
            stage.m_nScrollLimit[i] = anStored[i];
    }
    // The edits accept sizes from 1, but a stage is at least 20 x 15 blocks: a width of 5 becomes
    // 20 here.
    m_nWidth = std::max(m_nWidth, 20);
    m_nHeight = std::max(m_nHeight, 15);
    // Also ends the second round of ApplyAll after a successful resize, so the stage is not
    // resized twice.
    if (m_nWidth == stage.m_nWidth && m_nHeight == stage.m_nHeight)
        return;
    // Frees the undo steps before the free memory is measured below.
    g_StageDoc.ClearHistory();
    const uint64_t nStep = cStageDoc::StepBytes(m_nWidth, m_nHeight);
    // One larger side is enough: going from 100 x 100 to 200 x 20 counts as growing although the
    // area shrinks. The test that follows asks for two steps of free memory alone, without the
    // current layers that EstimateMemory counts in.
    const bool bGrows = m_nWidth > stage.m_nWidth || m_nHeight > stage.m_nHeight;
    if (bGrows && static_cast<uint64_t>(GetFreeMemory()) < 2 * nStep)
    {
        // The stage keeps its size and the page the requested one: the next Apply tries again.
        ErrorBox("メモリ不足により、サイズの変更に失敗しました！");
        return;
    }
    ShowMessageWnd(this, m_pRegistry, "サイズを変更しています...", "ステージサイズの変更", this, 1, 1);
    const int bDone =
        stage.SetSize(m_nWidth, m_nHeight, g_EditConfig.m_nSizeChangeX, g_EditConfig.m_nSizeChangeY);
    // Closed before the result is checked, so an error box does not come up beside the progress
    // window.
    CloseMessageWnd();
    // SetSize changes nothing when it fails, so the editor goes on with the stage as it was.
    if (!bDone)
        ErrorBox("メモリ不足により、サイズの変更に失敗しました！");
}

// ---- cStageSheet ----------------------------------------------------------------------------

cStageSheet::cStageSheet(int nMode, cDlg* pParent, cWindowList* pRegistry, cPropSheet** ppHolder)
    : cPropSheet(nMode, pParent, pRegistry), m_pParentDlg(pParent)
{
    m_pRegistryKey = this;
    if (pRegistry)
        pRegistry->AddSheet(static_cast<cPropSheet*>(this), ppHolder);
}

// The sheet owns its pages. Deleting null is harmless, so this also cleans up after a Create that
// ran out of memory partway.
cStageSheet::~cStageSheet()
{
    delete m_pBasicPage;
    m_pBasicPage = nullptr;
    delete m_pAdvPage;
    m_pAdvPage = nullptr;
    delete m_pAdv2Page;
    m_pAdv2Page = nullptr;
}

// Kept apart from the constructor so that OpenStageSheet can store the sheet in its slot first.
// The order of the AddPage calls is the order of the tabs.
void cStageSheet::Create()
{
    m_pBasicPage = new (std::nothrow) cStageBasicPage(m_pParentDlg, m_pRegistry);
    m_pAdvPage = new (std::nothrow) cStageAdvPage(m_pParentDlg, m_pRegistry);
    m_pAdv2Page = new (std::nothrow) cStageAdv2Page(m_pParentDlg, m_pRegistry);
    // Checked before any page is added, so the sheet never gets only some of its pages; those
    // already made are left to the destructor.
    if (!m_pBasicPage || !m_pAdvPage || !m_pAdv2Page)
    {
        OutOfMemory();
        return;
    }
    AddPage(m_pBasicPage);
    AddPage(m_pAdvPage);
    AddPage(m_pAdv2Page);
    cPropSheet::Create();
    if (m_hSheet)
        SetWindowTextA(m_hSheet, "ステージの設定");
}

void cStageSheet::ApplyAll()
{
    // Twice: the basic page saves the editor settings before it copies its controls, so only the
    // second round writes the resize directions chosen now.
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        // A property sheet normally creates a page's window when its tab is first shown. A page
        // never visited has no controls to read, so it is skipped and its settings stay as they
        // are.
        if (m_pBasicPage && m_pBasicPage->m_hWnd)
            m_pBasicPage->Apply();
        if (m_pAdvPage && m_pAdvPage->m_hWnd)
            m_pAdvPage->Apply();
        if (m_pAdv2Page && m_pAdv2Page->m_hWnd)
            m_pAdv2Page->Apply();
    }
}

// Replaces whatever sheet rpSlot holds. Without an owner there is no window list, and no windows
// are hidden or disabled.
void OpenStageSheet(cDlg* pOwner, cPropSheet*& rpSlot)
{
    cWindowList* pRegistry = pOwner ? pOwner->m_pRegistry : nullptr;
    // A sheet still open goes first: its closing page brings the windows back, which the new
    // sheet hides again.
    DestroyHeldSheet(rpSlot);
    if (pRegistry)
    {
        pRegistry->ShowAll(false);
        pRegistry->EnableAll(false);
    }
    auto* pSheet = new (std::nothrow) cStageSheet(1, pOwner, pRegistry, &rpSlot);
    if (!pSheet)
    {
        OutOfMemory();
        return;
    }
    // Filled before Create, so the slot already names the new sheet while its pages are being set
    // up.
    rpSlot = pSheet;
    pSheet->Create();
}
