/*
 * Lets the user edit a list of flows, either a character's or an item command's. The records live
 * in the page's own copy, m_Work, and pass through the flow list into m_Flow, the one flow that
 * the checks, combos, texts and three sub-lists are bound to. ShowCurrentFlow carries data out to
 * the controls and StoreCurrentFlow carries it back, so an operation that changes the current flow
 * must reload and skip the store. OnCommand makes that choice for each command. The result leaves
 * the page through SyncPages when a character page loses activation, or through the item's flow
 * list on OK.
 */
#include "editor/palette/flow_page.h"

#include "common/message_box.h"
#include "editor/commands/cmd_dlg_base.h"
#include "editor/commands/cmd_select_dlg.h"
#include "editor/commands/cmd_text.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/palette/cond_text.h"
#include "editor/palette/key_cond_dlg.h"
#include "editor/shell/stage_doc.h"
#include "project/key_cond.h"
#include "project/palette_context.h"
#include "vocab/flow_tables.h"
#include "vocab/move_shot_tables.h"

#include <prsht.h>

namespace
{

constexpr int IDC_INHERIT = 1024;
constexpr int IDC_TEST = 1046;
constexpr int IDC_FLOWS = 1082;
constexpr int IDC_FLOW_CONDS = 1086;
constexpr int IDC_TIMING = 1089;
constexpr int IDC_KEYCONDS = 1094;
constexpr int IDC_ID = 1096;
constexpr int IDC_FLOW_GROUP = 1097;
constexpr int IDC_TARGET_NO = 1098;
constexpr int IDC_NOTE = 1417;
constexpr int IDC_TARGET = 1418;
constexpr int kFlowFlag = 36;

// The flow page has one inherit box; its group is every control of the flows (EnableFlowGroup).
const cInheritBoxGroup kFlowGroup[1] = {{IDC_INHERIT, kFlowFlag, {}}};

// The timings whose character can be made a target.
bool TimingHasPartner(int nTiming)
{
    // Timings 16 to 20 are included at both ends, so 20 has a partner and 21 has none. For a
    // timing without one, OnTimingChanged clears the target tick as well as disabling it.
    switch (nTiming)
    {
        case 1:
        case 2:
        case 4:
        case 7:
            return true;
        default:
            return nTiming >= 16 && nTiming <= 20;
    }
}

// The controls the inherit box leaves alone: itself, the page's frame and the dialog's buttons.
bool OutsideFlowGroup(WORD wId)
{
    // EnableFlowGroup works by exclusion: a control added to the page belongs to the group unless
    // its ID is listed here. The inherit box must stay in the list, or ticking it would disable
    // the very box needed to untick it.
    switch (wId)
    {
        case IDC_INHERIT:
        case IDC_PREV:
        case IDC_NEXT:
        case IDC_NO_LABEL:
        case IDC_PREVIEW:
        case IDC_OK:
        case IDC_CANCEL:
        case IDC_TEST:
            return true;
        default:
            return false;
    }
}

} // namespace

cCtrl* FlowPageCmdAnchor()
{
    // The address points into the live page, so it must not be kept after the page is gone.
    return cCharaFlowPage::s_pInstance ? &cCharaFlowPage::s_pInstance->m_CmdList.m_Ctrl : nullptr;
}

cCtrl* FlowPageCondAnchor()
{
    cCharaFlowPage* pPage = cCharaFlowPage::s_pInstance;
    // Null in the character use and while the page has no window, so the caller must be ready for
    // a null result.
    return pPage && pPage->ItemUse() && pPage->m_hWnd ? &pPage->m_CondList.m_Ctrl : nullptr;
}

// Builds a head with the frame range, then adds "name mark " for each pressed key and cuts the
// last two bytes. With frames 5 to 30, pressed keys named A and B and a mark "+", the text grows
// to "5～30 ： A + B + " and is cut to "5～30 ： A + B ".
void KeyCondLineText(std::string& str, int, const cKeyCond* pKeyCond)
{
    // Cleared before the null test, so a missing record gives an empty line and not the text left
    // in the buffer.
    str.clear();
    if (!pKeyCond)
        return;
    const cKeyCond& key = *pKeyCond;
    if (key.m_bInfinite)
        str = "1～∞ ： ";
    else
        AppendFormat(str, "%s%d～%d ： ", "", key.m_sFrameMin, key.m_sFrameMax);
    // The length of the head guards the cut at the end: with no pressed key nothing was added, and
    // without the guard the two bytes would come off the head itself.
    const size_t nHead = str.size();
    const char* pszMark = KeyCondJudgeMarks.At(key.m_cJudge);
    // A key the stored vector does not reach counts as not tested.
    for (int i = 0; i < KEYCOND_SLOTS && i < key.m_vcKey.Count(); ++i)
        if (key.m_vcKey.At(i) == KEYSTATE_PRESSED)
            AppendFormat(str, "%s %s ", KeyCondShortNames.At(i), pszMark);
    // The mark after the last key goes, with the space before it: the mark is one byte.
    if (str.size() >= nHead + 2)
        str.resize(str.size() - 2);
}

void cCharaFlowPage::FlowLineText(std::string& str, int, const cEdFlow* pFlow)
{
    str.clear();
    if (!pFlow)
        return;
    AppendFormat(str, "×%d %s %s", pFlow->m_vCmd.Count(), g_FlowGroupTable.At(pFlow->m_cGroup),
                 g_FlowIdTable.At(pFlow->m_cId));
}

// The stage document's m_pItemFlowList decides the window kind here and the use below, so the
// opener must set it before constructing the page. The item use also writes through that pointer
// on OK.
cCharaFlowPage::cCharaFlowPage(cDlg* pParent, cWindowList* pRegistry)
    : cCharaPageBase(IDD_FLOW_PAGE, pParent, pRegistry, 3, kFlowGroup, 1,
                     // An item's flow list is edited in a modal dialog of its own.
                     g_StageDoc.m_pItemFlowList ? 1 : cWndBase::kKindPage)
{
    TakeInstance(this);
    // An item's flow page runs inside the item window, whose finders come back when it ends.
    m_pfnPrevCondAnchor = g_pfnEntryCondAnchor;
    // Both old finders are saved before either is replaced; otherwise the destructor would put
    // back this page's own functions.
    m_pfnPrevCmdAnchor = g_pfnCmdListAnchor;
    g_pfnEntryCondAnchor = &EntryCondAnchor;
    g_pfnCmdListAnchor = &FlowPageCmdAnchor;
    // OnCommand searches these entries in its default branch, after the command list's buttons
    // have had their turn, and runs the first one that matches.
    m_Handlers[0].Set(cCtrl::kTypeButton, IDC_PREV, &cCharaFlowPage::OnPrev);
    m_Handlers[1].Set(cCtrl::kTypeButton, IDC_NEXT, &cCharaFlowPage::OnNext);
    m_Handlers[2].Set(cCtrl::kTypeCombo, IDC_TIMING, &cCharaFlowPage::OnTimingChanged);
    m_Handlers[3].Set(cCtrl::kTypeCheck, IDC_TARGET, &cCharaFlowPage::OnTargetChanged);
    // The use follows what runs the page: the flow-change dialog of an item hands over the flow list
    // it edits, every other opener is the character data window. Neither can leave the page
    // unbound: without a character it edits a default one.
    m_bItemUse = g_StageDoc.m_pItemFlowList ? 1 : 0;
    SetupFlows(m_bItemUse ? nullptr : g_StageDoc.m_pEditChara);
}

cCharaFlowPage::~cCharaFlowPage()
{
    // Only the page that is the current instance gives the finders back, and only where its own
    // function is still installed, so a finder set by someone else later is left alone. The test
    // needs s_pInstance and therefore precedes DropInstance.
    if (s_pInstance == this)
    {
        if (g_pfnCmdListAnchor == &FlowPageCmdAnchor)
            g_pfnCmdListAnchor = m_pfnPrevCmdAnchor;
        if (g_pfnEntryCondAnchor == &EntryCondAnchor)
            g_pfnEntryCondAnchor = m_pfnPrevCondAnchor;
    }
    DropInstance(this);
}

void cCharaFlowPage::SetupFlows(cEdChara* pEntry)
{
    if (pEntry)
    {
        // The default flow is added to the caller's character too, not just to the copy taken
        // below.
        if (pEntry->m_vFlow.empty())
            pEntry->m_vFlow.push_back(cEdFlow());
        // From here on the page edits the copy, and the caller's record is no longer touched by
        // this page's controls.
        m_Work = *pEntry;
    }
    else if (m_bItemUse && g_StageDoc.m_pItemFlowList)
        m_Work.m_vFlow = *g_StageDoc.m_pItemFlowList;
    // Catches what the branches above leave empty: an item list without flows, or no source at
    // all. The flow list then has a first line for the caret.
    if (m_Work.m_vFlow.empty())
        m_Work.m_vFlow.push_back(cEdFlow());
    // The bindings below hold addresses of fields inside m_Flow. Moving to another flow therefore
    // overwrites the contents of m_Flow and needs no new binding, but m_Flow must stay the same
    // object as long as the controls exist.
    cEdFlow& f = m_Flow;
    BindInheritBoxes();
    // Only the flow list gets a detail record, m_Flow, which LoadDetail and StoreDetail exchange
    // with the line under the caret. The other three pass null, and their records are edited
    // through dialogs on the work vectors.
    kListSetupFlow.Bind(m_FlowList.m_Bind, &m_Work.m_vFlow, &m_vFlowWork, &m_Flow, &FlowLineText);
    kListSetupFlowCond.Bind(m_CondList.m_Bind, &f.m_vCond, &m_vCondWork, nullptr, &MakeCondText);
    kListSetupKeyCond.Bind(m_cgKeyCondList.m_Bind, &f.m_vKeyCond, &m_vKeyCondWork, nullptr, &KeyCondLineText);
    kListSetupCmd.Bind(m_CmdList.m_Bind, &f.m_vCmd, &m_vCmdWork, nullptr, &CharaCmdLineText);
    // Positions in these tables matter: OnTimingChanged and OnTargetChanged take the target check
    // as m_vChecks[1], the timing as m_vUByteCombos[1] and the group as m_vUByteCombos[2].
    // Reordering the entries means changing those methods too.
    m_vChecks.resize(4);
    m_vChecks[0].m_Bind.Set(1416, &f.m_bTestOnly);
    m_vChecks[1].m_Bind.Set(IDC_TARGET, &f.m_bTimingTarget);
    m_vChecks[2].m_Bind.Set(1088, &f.m_bLatch);
    m_vChecks[3].m_Bind.Set(1433, &f.m_bHoldRepeat);
    m_vUByteEdits.resize(1);
    m_vUByteEdits[0].m_Bind.Set(1081, &f.m_cKeyEase, static_cast<unsigned char>(0),
                                static_cast<unsigned char>(15), 1090, static_cast<unsigned char>(1));
    m_vTexts.resize(1);
    m_vTexts[0].m_Bind.Set(1468, &f.m_strMemo, 200, 0);
    m_vUByteCombos.resize(5);
    m_vUByteCombos[0].m_Bind.Set(IDC_ID, &f.m_cId, g_FlowIdTable.Data(), 0);
    m_vUByteCombos[1].m_Bind.Set(IDC_TIMING, &f.m_cTrigger, g_FlowTimingTable.Data(), 0);
    m_vUByteCombos[2].m_Bind.Set(IDC_FLOW_GROUP, &f.m_cGroup, g_FlowGroupTable.Data(), 0);
    m_vUByteCombos[3].m_Bind.Set(IDC_TARGET_NO, &f.m_cTimingTarget, g_TargetNoTable.Data(), 0);
    m_vUByteCombos[4].m_Bind.Set(1087, &f.m_cJudge, g_CondJudgeTable.Data(), 0);
    m_vPictures.resize(1);
    m_vPictures[0].m_Bind.Set(IDC_PREVIEW, kCellDots, kCellDots);
    BindButtons(
        {1066, 1067, 1083, 1084, 1085, 1091, 1092, 1093, 1068, 1070, 1069, IDC_OK, IDC_CANCEL, IDC_TEST});
    // The call from the constructor comes before the window exists and only binds; OnInitDialog
    // adds the controls later. A call on an open page goes on and attaches the existing controls
    // to the new bindings.
    if (!m_hWnd)
        return;
    AttachListCtrl(m_FlowList);
    AttachCtrls(m_vInherit);
    AttachListCtrl(m_CondList);
    AttachListCtrl(m_cgKeyCondList);
    AttachListCtrl(m_CmdList);
    AttachCtrls(m_vChecks);
    AttachCtrls(m_vUByteEdits);
    AttachCtrls(m_vTexts);
    AttachCtrls(m_vUByteCombos);
}

void cCharaFlowPage::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (m_bItemUse)
        SetWindowTextA(m_hWnd, "フローデータ");
    // The flow list first: its caret loads the current flow, which the other lists then show.
    AddListCtrl(m_FlowList);
    AddCtrls(m_vInherit);
    AddListCtrl(m_CondList);
    AddListCtrl(m_cgKeyCondList);
    AddListCtrl(m_CmdList);
    AddCtrls(m_vChecks);
    AddCtrls(m_vUByteEdits);
    AddCtrls(m_vTexts);
    AddCtrls(m_vUByteCombos);
    AddCtrls(m_vPictures);
    AddCtrls(m_vButtons);
    AddCtrls(m_vStatics);
    kListSetupFlow.SetUpIds(m_FlowList.m_Ctrl);
    kListSetupFlowCond.SetUpIds(m_CondList.m_Ctrl);
    kListSetupKeyCond.SetUpIds(m_cgKeyCondList.m_Ctrl);
    kListSetupCmd.SetUpIds(m_CmdList.m_Ctrl);
    if (HWND hPicture = GetDlgItem(m_hWnd, 1006))
        ShowWindow(hPicture, SW_HIDE);
    // GetDlgItem returns null for an ID the dialog does not have, so an absent control is simply
    // passed over.
    auto hide = [this](int nId)
    {
        if (HWND hItem = GetDlgItem(m_hWnd, nId))
            ShowWindow(hItem, SW_HIDE);
    };
    // The item use has one flow list and no character around it: nothing to step to, preview or
    // inherit from. The character use hides the buttons instead, as its data leaves the page on
    // PSN_KILLACTIVE and not on OK.
    if (m_bItemUse)
    {
        for (const int nId : {IDC_NO_LABEL, IDC_PREV, IDC_NEXT, IDC_PREVIEW, IDC_INHERIT})
            hide(nId);
    }
    else
    {
        hide(IDC_OK);
        hide(IDC_CANCEL);
        InitCommon();
    }
    // The controls are filled first, then the first flow is selected, and only then can
    // ShowCurrentFlow load the flow under the caret.
    cDlg::DataToCtrls();
    m_FlowList.m_Ctrl.SelectOnly(0, 1);
    ShowCurrentFlow();
    // "変更" of the flow-change command: the flow's ID is not the one to choose here.
    if (m_bItemUse && g_StageDoc.m_nItemFlowArg1 == 1)
        EnableId(IDC_ID, false);
    // Set after all the filling. Until then OnCommand stops after the base class, so notifications
    // raised while the controls are being filled cannot write half-filled values back into the
    // flow.
    m_bReady = 1;
    OnPaint();
}

void cCharaFlowPage::ShowCurrentFlow()
{
    // Must come first: it brings the flow under the caret into m_Flow, which the next line shows
    // in every control but the flow list.
    m_FlowList.m_Ctrl.LoadDetail();
    DataToCtrlsExcept(&m_FlowList.m_Ctrl);
    // The old positions in the three sub-lists belonged to the flow shown before, so each starts
    // again at its first line.
    m_CondList.m_Ctrl.SelectOnly(0, 0);
    m_cgKeyCondList.m_Ctrl.SelectOnly(0, 0);
    m_CmdList.m_Ctrl.SelectOnly(0, 0);
    // This switches the whole group on or off at once. The handlers must follow it, so that they
    // can disable again what the flow's timing rules out.
    EnableFlowGroup();
    if (!m_bItemUse)
        EnableInheritBoxes();
    else
        RunHandlers();
}

void cCharaFlowPage::EnableFlowGroup()
{
    const bool bTicked = BoxTicked(0);
    for (cCtrl* pCtrl : m_vCtrls)
        if (!OutsideFlowGroup(pCtrl->m_wId) && pCtrl->m_nType != cCtrl::kTypeScroll)
            pCtrl->Enable(!bTicked);
}

void cCharaFlowPage::RunHandlers()
{
    RunChangeHandlers(this, m_Handlers);
}

void cCharaFlowPage::OnSetActive()
{
    // Setup may have replaced m_Work while another page was shown. The flow list is therefore
    // filled from it again before the current flow is loaded and the other controls follow.
    m_FlowList.m_Ctrl.DataToCtrl();
    m_FlowList.m_Ctrl.LoadDetail();
    DataToCtrlsExcept(&m_FlowList.m_Ctrl);
    EnableFlowGroup();
    EnableInheritBoxes();
    ShowNumber();
    OnPaint();
}

void cCharaFlowPage::OnTimingChanged()
{
    // Read from the combo and not from m_Flow, because OnCommand runs this handler before
    // StoreCurrentFlow. Timing 0 leaves the group free and clears the target; timing 4 sets the
    // group to 0 and locks it but allows a target; timing 21 shows its note and locks both.
    const int nTiming = m_vUByteCombos[1].m_Ctrl.GetData();
    // The blank wipes the note of the timing chosen before.
    const char* pszNote = " ";
    if (nTiming == 3)
        pszNote = "※実行時間0の並列実行コマンド（P-0）のみ実行可";
    else if (nTiming == 21)
        pszNote = "※移動・アクション系以外の並列実行コマンド（P-）のみ実行可";
    SetDlgItemTextA(m_hWnd, IDC_NOTE, pszNote);
    // With the inherit box ticked the note still follows the timing, but going on would enable
    // controls that EnableFlowGroup has just disabled.
    if (BoxTicked(0))
        return;
    cCtrlCombo<unsigned char>& group = m_vUByteCombos[2].m_Ctrl;
    if (nTiming == 0)
        group.Enable(true);
    else
    {
        group.SetData(0);
        group.Enable(false);
    }
    cCtrlCheck<unsigned char>& target = m_vChecks[1].m_Ctrl;
    if (TimingHasPartner(nTiming))
        target.Enable(true);
    else
    {
        target.SetCheck(0);
        target.Enable(false);
    }
    // The tick may just have been cleared above, so the target number is brought into line with it
    // here.
    OnTargetChanged();
}

void cCharaFlowPage::OnTargetChanged()
{
    if (BoxTicked(0))
        return;
    EnableId(IDC_TARGET_NO, m_vChecks[1].m_Ctrl.GetCheck() == BST_CHECKED);
}

void cCharaFlowPage::StoreCurrentFlow()
{
    // The order is the data's path: controls into m_Flow, m_Flow into the line under the caret,
    // then the flow list into m_Work. Turned round, the older values would be written back.
    cDlg::CtrlsToData();
    m_FlowList.m_Ctrl.StoreDetail();
    m_FlowList.m_Ctrl.CtrlToData();
}

void cCharaFlowPage::StepAndRefresh(int nDelta)
{
    // When no step was made, the shown flow and its selection stay as they are.
    if (!Step(nDelta))
        return;
    // The character stepped to has flows of its own, so the selection starts at its first one.
    m_FlowList.m_Ctrl.SelectOnly(0, 1);
    ShowCurrentFlow();
}

void cCharaFlowPage::EditCommand(bool bNew)
{
    cListCtrl<cEdCmd>& list = m_CmdList.m_Ctrl;
    if (!bNew)
    {
        EditRecordAtCaret<cCmdSelectDlg>(list, m_vCmdWork, kListSetupCmd, m_pRegistry);
        return;
    }
    // A new command goes before the line under the caret; without a selected line there is none.
    if (list.GetCurSel() == -1)
        return;
    InsertRecordAtCaret<cCmdSelectDlg>(list, m_vCmdWork, kListSetupCmd, m_pRegistry);
}

// Pasted records may have been copied where other palettes were in force, so their references are
// checked against the current ones. Pasted flows are corrected in the work vector and then loaded
// into m_Flow; a pasted command is corrected in its own work vector. A negative index means there
// is no line to correct.
void cCharaFlowPage::ValidatePasted(bool bFlows)
{
    const cEntryContext& palettes = CurrentEntryContext();
    if (bFlows)
    {
        if (const int nIndex = m_FlowList.m_Ctrl.GetCurIndex(); nIndex >= 0)
            m_vFlowWork.At(nIndex).ValidatePaletteRefs(palettes);
        m_FlowList.m_Ctrl.LoadDetail();
    }
    else if (const int nIndex = m_CmdList.m_Ctrl.GetCurIndex(); nIndex >= 0)
        m_vCmdWork.At(nIndex).ValidatePaletteRefs(palettes);
    m_Flow.ValidatePaletteRefs(palettes);
}

void cCharaFlowPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    if (!m_bReady)
        return;
    cListCtrl<cEdFlow>& flows = m_FlowList.m_Ctrl;
    cListCtrl<cCond>& conds = m_CondList.m_Ctrl;
    cListCtrl<cKeyCond>& keys = m_cgKeyCondList.m_Ctrl;
    cListCtrl<cEdCmd>& cmds = m_CmdList.m_Ctrl;
    const WORD wId = LOWORD(wParam);
    const WORD wCode = HIWORD(wParam);
    // A change of the flow list itself shows another flow: nothing of the shown one is written back.
    bool bFlowListOp = false;
    switch (wId)
    {
        case IDC_FLOWS:
            if (wCode == LBN_SELCHANGE)
            {
                // The clicked line has to be saved as the selection before ShowCurrentFlow loads
                // from the caret.
                flows.SaveSel();
                ShowCurrentFlow();
                bFlowListOp = true;
            }
            break;
        case 1066:
            if (wCode == BN_CLICKED)
            {
                flows.InsertItem();
                ShowCurrentFlow();
                bFlowListOp = true;
            }
            break;
        case 1067:
            if (wCode == BN_CLICKED)
            {
                flows.DeleteItems(-1, 0);
                // The store at the end is skipped for this operation, so the shortened list is
                // handed to m_Work here.
                flows.CtrlToData();
                ShowCurrentFlow();
                bFlowListOp = true;
            }
            break;
        case IDC_FLOW_CONDS:
            if (wCode == LBN_SELCHANGE)
                conds.SaveSel();
            else if (wCode == LBN_DBLCLK)
                EditCondAtCaret(conds, m_vCondWork, m_pRegistry, 1);
            break;
        case 1084:
            if (wCode == BN_CLICKED)
                EditCondAtCaret(conds, m_vCondWork, m_pRegistry, 1);
            break;
        case 1083:
        case 40106:
        case 40034:
            // Only the button's ID is tested for a click. The other two IDs pass with whatever
            // code they carry: WM_COMMAND has 0 in the high word for a menu and 1 for an
            // accelerator, so a test for BN_CLICKED, which is 0, would drop the accelerator.
            if (wId != 1083 || wCode == BN_CLICKED)
                InsertCondAtCaret(conds, m_vCondWork, m_pRegistry, 1);
            break;
        case 1085:
            if (wCode == BN_CLICKED)
                conds.DeleteItems(-1, 0);
            break;
        case IDC_KEYCONDS:
            if (wCode == LBN_SELCHANGE)
                keys.SaveSel();
            else if (wCode == LBN_DBLCLK)
                EditRecordAtCaret<cKeyCondDlg>(keys, m_vKeyCondWork, kListSetupKeyCond, m_pRegistry);
            break;
        case 1092:
            if (wCode == BN_CLICKED)
                EditRecordAtCaret<cKeyCondDlg>(keys, m_vKeyCondWork, kListSetupKeyCond, m_pRegistry);
            break;
        case 1091:
        case 40111:
        case 40036:
            // Same rule as for the basic conditions: the click test applies to the button alone.
            if (wId != 1091 || wCode == BN_CLICKED)
                InsertRecordAtCaret<cKeyCondDlg>(keys, m_vKeyCondWork, kListSetupKeyCond, m_pRegistry);
            break;
        case 1093:
            if (wCode == BN_CLICKED)
                keys.DeleteItems(-1, 0);
            break;
        case IDC_OK:
            if (m_bItemUse && wCode == BN_CLICKED)
            {
                // The flow on screen is stored first, so that the list copied out below contains
                // its latest values. The return after Close skips the rest of the method, which
                // would go on using the page's controls.
                StoreCurrentFlow();
                if (g_StageDoc.m_pItemFlowList)
                    *g_StageDoc.m_pItemFlowList = m_Work.m_vFlow;
                Close(1);
                return;
            }
            break;
        case IDC_CANCEL:
            if (m_bItemUse && wCode == BN_CLICKED)
            {
                // Nothing has to be undone: the edits went into m_Work, and the item's own list is
                // written only on OK.
                Close(0);
                return;
            }
            break;
        case IDC_TEST:
            if (wCode == BN_CLICKED)
                DebugBox("m_cgKeyCondList.m_Ctrl.GetCurSel() = %d", keys.GetCurSel());
            break;
        case IDC_INHERIT:
            if (wCode == BN_CLICKED)
            {
                // Ticking applies the inheritance at once and shows the first flow of the result.
                // Unticking leaves the flows as they are and only sets the controls' state again
                // below.
                if (BoxTicked(0))
                {
                    ApplyInheritNow();
                    flows.SelectOnly(0, 1);
                    ShowCurrentFlow();
                }
                EnableFlowGroup();
                RunHandlers();
                bFlowListOp = true;
            }
            break;
        default:
            if (OnCmdListButtons(this, &cCharaFlowPage::EditCommand, cmds, wId, wCode, 40119, 40101))
                break;
            for (const cHandlerEntry<cCharaFlowPage>& entry : m_Handlers)
                if (entry.Matches(wParam))
                {
                    (this->*entry.m_pfnHandler)();
                    // Stepping has already loaded another character's flow, so there is nothing of
                    // the old one left to store at the end.
                    if (entry.m_wId == IDC_PREV || entry.m_wId == IDC_NEXT)
                        bFlowListOp = true;
                    break;
                }
            break;
    }
    // Reached after the switch for commands of every kind: each list is asked in turn whether the
    // accelerator or menu command is its own.
    if (flows.OnAccelCommand(wParam) || flows.OnMenuCommand(wParam))
    {
        // Validation comes before CtrlToData, so that m_Work receives the corrected flow.
        if (wId == 40040 || wId == 40007)
            ValidatePasted(true);
        flows.CtrlToData();
        flows.Refill();
        ShowCurrentFlow();
        bFlowListOp = true;
    }
    if (conds.OnAccelCommand(wParam) || conds.OnMenuCommand(wParam))
        conds.Refill();
    if (keys.OnAccelCommand(wParam) || keys.OnMenuCommand(wParam))
        keys.Refill();
    if (cmds.OnAccelCommand(wParam) || cmds.OnMenuCommand(wParam))
    {
        // Here bFlowListOp stays as it was, so the corrected commands reach the flow through
        // StoreCurrentFlow below.
        if (wId == 40117 || wId == 40096)
            ValidatePasted(false);
        cmds.Refill();
    }
    if (!bFlowListOp)
        StoreCurrentFlow();
    RestoreListSel();
    NotifyChanged();
}

void cCharaFlowPage::OnPaint()
{
    // The item use hides the preview box and has no character to draw.
    if (!m_bItemUse)
        DrawInto(IDC_PREVIEW, m_Work);
}

int cCharaFlowPage::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The base class handles each message first; its result is kept for FinishPageMessage, which
    // the cases that return TRUE below do not reach.
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    // The first list that has a menu and lies under the point opens it, and the search ends there
    // so that one click cannot open two.
    if (WantsPopup())
        for (cListCtrlBase* pList : {static_cast<cListCtrlBase*>(&m_FlowList.m_Ctrl),
                                     static_cast<cListCtrlBase*>(&m_CondList.m_Ctrl),
                                     static_cast<cListCtrlBase*>(&m_cgKeyCondList.m_Ctrl),
                                     static_cast<cListCtrlBase*>(&m_CmdList.m_Ctrl)})
            if (pList->m_hPopupMenu && pList->HitTest(m_ptPopup))
            {
                TrackPopupMenu(pList->m_hPopupMenu);
                break;
            }
    switch (uMsg)
    {
        case WM_INITDIALOG:
            // The lists start with the records kept in the stage document, so what was copied in
            // one flow page can be pasted in a later one. They go back only on WM_DESTROY, hence a
            // page opened while this one is still alive does not get its newest copies.
            m_FlowList.m_Ctrl.AssignRecords(g_StageDoc.m_vClipFlows);
            m_CondList.m_Ctrl.AssignRecords(g_StageDoc.m_vClipFlowConds);
            m_cgKeyCondList.m_Ctrl.AssignRecords(g_StageDoc.m_vClipKeyConds);
            m_CmdList.m_Ctrl.AssignRecords(g_StageDoc.m_vClipCmds);
            return TRUE;
        case WM_DESTROY:
            g_StageDoc.m_vClipFlows = m_FlowList.m_Ctrl.m_vClip;
            g_StageDoc.m_vClipFlowConds = m_CondList.m_Ctrl.m_vClip;
            g_StageDoc.m_vClipKeyConds = m_cgKeyCondList.m_Ctrl.m_vClip;
            g_StageDoc.m_vClipCmds = m_CmdList.m_Ctrl.m_vClip;
            return TRUE;
        case WM_NOTIFY:
        {
            const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
            if (pHeader && pHeader->code == PSN_KILLACTIVE)
            {
                // PSN_KILLACTIVE arrives before the property sheet leaves the page. The shown flow
                // must be in m_Work by then, as SyncPages is given m_Work as this page's state.
                StoreCurrentFlow();
                if (cCharaDataWnd* pWnd = g_StageDoc.m_pCharaDataWnd)
                    pWnd->SyncPages(m_Work, m_nPageIndex);
                // A dialog procedure returns a notification's answer through DWLP_MSGRESULT, and
                // returning TRUE makes it count. FALSE lets the sheet change pages.
                SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, FALSE);
                return TRUE;
            }
            break;
        }
        default:
            break;
    }
    return FinishPageMessage(hWnd, uMsg, lParam, nResult);
}
