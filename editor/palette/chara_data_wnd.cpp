/*
 * Edits a character entry in a sheet of four pages, each with its own working copy of the
 * character; SyncPages carries one page's copy to the others. Page 1, implemented here, binds its
 * controls to its copy and leaves the common page work, such as stepping and message handling, to
 * its base. Its own part is the control kind, which decides which controls may be used and is
 * checked again after each inheritance or step. The sheet registers itself in g_StageDoc, where
 * EntryCondAnchor finds the condition list that matches the current page.
 */
#include "editor/palette/chara_data_wnd.h"

#include "common/message_box.h"
#include "common/window_list.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/block_data_wnd.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/palette/cond_text.h"
#include "editor/palette/flow_page.h"
#include "editor/palette/item_data_wnd.h"
#include "editor/shell/editor_app.h"
#include "editor/shell/entry_draw.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/window_openers.h"
#include "project/common_palette.h"
#include "project/edit_config.h"
#include "project/no_label.h"
#include "project/stage.h"
#include "vocab/flow_tables.h"
#include "vocab/palette_tables.h"

#include <prsht.h>

#include <new>

// Each row holds the box id, its number counted from 0 and the controls that belong to it. The row
// count 9 is passed to the base separately in the constructor, so a new row needs both places
// changed. The controls of rows 4 and 6 appear again in kComputerOnly, which must follow any
// change to them.
const cInheritBoxGroup CharaPage1Groups[9] = {
    {1024, 0, {1002}},
    {1025, 1, {1256, 1257}},
    {1026, 2, {1261}},
    {1027, 3, {1263}},
    {1028, 4, {1044, 1041, 1042, 1043, 1255, 1051}},
    {1029, 5, {1052}},
    {1030, 6, {1259}},
    {1031, 7, {1040, 1046, 1053}},
    {1032, 8, {1048, 1050, 1055}},
};

namespace
{

constexpr int IDC_CONTROL = 1256;
constexpr int IDC_PLAYER_NO = 1257;
constexpr int IDC_FACING = 1052;
constexpr int IDC_CLONES = 1259;
constexpr int IDC_CONTROL_BOX = 1025;
// Applied to both sides of zero, so the four offset edits accept -640 to 640.
constexpr int kOffsetLimit = 640;

// The two control sets the control kind decides, each by the box whose group it begins.
constexpr WORD kComputerOnly[2][6] = {{1044, 1041, 1042, 1043, 1255, 1051}, {1259}};

} // namespace

// Asks the document at each call, so the answer follows the open window and its current tab. A
// character window is preferred if both kinds are registered, and null means that neither is open.
cCtrl* EntryCondAnchor()
{
    // A character: its appearance conditions while page 1 is current, else the flow page's basic
    // conditions. An item: its appearance conditions while page 1 is current, else those of the flow
    // page its flow-change command runs.
    if (cCharaDataWnd* pWnd = g_StageDoc.m_pCharaDataWnd)
    {
        // Tab 0 is page 1 by the order in CreatePages. Pages 2 and 3, tabs 1 and 2, therefore also
        // lead to the flow page's list.
        if (pWnd->m_pPage1 && pWnd->GetCurPage() == 0)
            return &pWnd->m_pPage1->m_CondList.m_Ctrl;
        return pWnd->m_pFlowPage ? &pWnd->m_pFlowPage->m_CondList.m_Ctrl : nullptr;
    }
    if (cItemDataWnd* pWnd = g_StageDoc.m_pItemDataWnd)
    {
        if (pWnd->m_pPage1 && pWnd->GetCurPage() == 0)
            return &pWnd->m_pPage1->m_CondList.m_Ctrl;
        return FlowPageCondAnchor();
    }
    return nullptr;
}

// ---- cEntryRecordKind<cEdChara> --------------------------------------------------------------

void cEntryRecordKind<cEdChara>::Draw(cBitmap& surface, const cEdChara& chara)
{
    DrawCharaCell(surface, 0, 0, chara, false);
}

// ---- cCharaPage1 -----------------------------------------------------------------------------

cCharaPage1::cCharaPage1(cDlg* pParent, cWindowList* pRegistry)
    : cRecordPage1Base(IDD_CHARA_PAGE1, pParent, pRegistry, CharaPage1Groups, 9)
{
    TakeInstance(this);
    g_pfnEntryCondAnchor = &EntryCondAnchor;
    const int kButton = cCtrl::kTypeButton;
    const int kCombo = cCtrl::kTypeCombo;
    m_Handlers[0].Set(kButton, IDC_PREV, &cCharaPage1::OnPrev);
    m_Handlers[1].Set(kButton, IDC_NEXT, &cCharaPage1::OnNext);
    m_Handlers[2].Set(kCombo, IDC_INHERIT_PALETTE, &cCharaPage1::OnInheritPaletteChanged);
    m_Handlers[3].Set(kCombo, IDC_INHERIT_ENTRY, &cCharaPage1::OnInheritEntryChanged);
    m_Handlers[4].Set(kCombo, IDC_CONTROL, &cCharaPage1::OnControlKind);
    m_Handlers[5].Set(cCtrl::kTypeCheck, IDC_FACING, &cCharaPage1::OnFacing);
    m_Handlers[6].Set(cCtrl::kTypeValueEdit, IDC_CLONES, &cCharaPage1::OnNothing);
    // A character without flows gains its default flow in the target itself, kept even when the
    // window is cancelled: the flow page always has a flow to show.
    if (cEdChara* pTarget = g_StageDoc.m_pEditChara; pTarget && pTarget->m_vFlow.empty())
        pTarget->m_vFlow.push_back(cEdFlow());
    m_vPalette = PaletteOfMode();
    m_pvPalette = &m_vPalette;
    // Must follow the flow check above: Setup copies the target, and the working copy needs the
    // added flow too.
    Setup(g_StageDoc.m_pEditChara);
}

cCharaPage1::~cCharaPage1()
{
    // Unhooks the anchor only if this page is still the registered one, and does so before
    // DropInstance gives up the registration this test relies on.
    if (g_pfnEntryCondAnchor == &EntryCondAnchor && s_pInstance == this)
        g_pfnEntryCondAnchor = nullptr;
    DropInstance(this);
}

// Copies the record first, because all bindings below are addresses inside m_Work. Other methods
// use table positions: DrawPreview takes the facing from m_vChecks[1] and EnableByControlKind the
// control kind from m_vSByteCombos[1]. Without a window it stops after binding, as it does when
// the constructor calls it; with one it attaches the controls again.
void cCharaPage1::Setup(cEdChara* pEntry)
{
    if (!pEntry)
        return;
    m_Work = *pEntry;
    cEdChara& w = m_Work;
    BindInheritBoxes();
    m_vChecks.resize(4);
    m_vChecks[0].m_Bind.Set(1051, &w.m_bCondLatch);
    m_vChecks[1].m_Bind.Set(IDC_FACING, &w.m_bRight);
    m_vChecks[2].m_Bind.Set(1053, &w.m_bMirrorX);
    m_vChecks[3].m_Bind.Set(1055, &w.m_bMirrorY);
    m_vByteEdits.resize(3);
    // These byte fields are edited as char; the upper limits 7, 99 and 32 stay below 127, so they
    // fit even where char is signed.
    m_vByteEdits[0].m_Bind.Set(1261, AsChar(w.m_cFaction), char(0), char(7), 1262, char(1));
    m_vByteEdits[1].m_Bind.Set(1263, AsChar(w.m_cCharaId), char(0), char(99), 1264, char(1));
    m_vByteEdits[2].m_Bind.Set(IDC_CLONES, AsChar(w.m_cClone), char(0), char(32), 1260, char(1));
    const short sMin = -kOffsetLimit;
    const short sMax = kOffsetLimit;
    const short sStep = 1;
    m_vShortEdits.resize(4);
    m_vShortEdits[0].m_Bind.Set(1040, &w.m_sOffsetX, sMin, sMax, 1045, sStep);
    m_vShortEdits[1].m_Bind.Set(1046, &w.m_sOffsetXClone, sMin, sMax, 1047, sStep);
    m_vShortEdits[2].m_Bind.Set(1048, &w.m_sOffsetY, sMin, sMax, 1049, sStep);
    m_vShortEdits[3].m_Bind.Set(1050, &w.m_sOffsetYClone, sMin, sMax, 1054, sStep);
    m_vTexts.resize(1);
    m_vTexts[0].m_Bind.Set(1002, &w.m_strName, 20, 0);
    m_vNameCombos.resize(1);
    m_vNameCombos[0].m_Bind.Set(IDC_INHERIT_ENTRY, &w.m_sInheritIndex, &m_vInheritNames, 1);
    m_vSByteCombos.resize(2);
    m_vSByteCombos[0].m_Bind.Set(IDC_INHERIT_PALETTE, &w.m_cInheritSrc, InheritChoices(Mode()), 0);
    m_vSByteCombos[1].m_Bind.Set(IDC_CONTROL, &w.m_cControl, ControlNames.Data(), 0);
    m_vUByteCombos.resize(2);
    m_vUByteCombos[0].m_Bind.Set(IDC_PLAYER_NO, &w.m_cPlayerNo, PlayerNoNames.Data(), 0);
    m_vUByteCombos[1].m_Bind.Set(1255, &w.m_cCondType, g_CondJudgeTable.Data(), 0);
    m_vPictures.resize(1);
    m_vPictures[0].m_Bind.Set(IDC_PREVIEW, kCellDots, kCellDots);
    BindButtons({1041, 1042, 1043});
    kListSetupCond.Bind(m_CondList.m_Bind, &w.m_vCond, &m_vCondWork, nullptr, &MakeCondText);
    FillInheritEntries();
    if (!m_hWnd)
        return;
    AttachPage1Ctrls();
}

// A source other than 1 or 2 names no palette and leaves the former names in the vector.
void cCharaPage1::FillInheritEntries()
{
    if (m_Work.m_cInheritSrc == 1)
        MakeNameList(m_vInheritNames, g_CommonPalette.m_vChara);
    else if (m_Work.m_cInheritSrc == 2)
        MakeNameList(m_vInheritNames, g_Stage.m_vCharaPalette);
}

// The values are filled in before the boxes' groups are enabled, and the handlers run last because
// the control kind can restrict those groups further. m_bReady is set only then, so the preview is
// drawn once, from finished controls.
void cCharaPage1::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    AddPage1Ctrls();
    if (Mode() == EDIT_COMMON_PALETTE || Mode() == EDIT_DEFAULT_ENTRY)
    {
        EnableId(IDC_INHERIT_PALETTE, false);
        EnableId(IDC_INHERIT_ENTRY, false);
    }
    cDlg::DataToCtrls();
    EnableInheritGroups();
    RunHandlers();
    m_bReady = 1;
    DrawPreview();
}

void cCharaPage1::RunHandlers()
{
    RunChangeHandlers(this, m_Handlers);
}

void cCharaPage1::OnInheritPaletteChanged()
{
    ChooseInheritPalette(this, m_Handlers, &cCharaPage1::OnInheritPaletteChanged, m_vInheritNames);
    // Comes after the palette choice, which may enable the inherit boxes: in these two modes the
    // control kind is not the user's to change, so its box has to be off again.
    if (Mode() == EDIT_PLACED || Mode() == EDIT_DEFAULT_ENTRY)
        EnableId(IDC_CONTROL_BOX, false);
    ApplyInheritNow();
    // Runs last because the inheritance just applied can bring in a different control kind.
    EnableByControlKind();
}

void cCharaPage1::OnInheritEntryChanged()
{
    ApplyInheritNow();
    EnableByControlKind();
}

// The appearance conditions and the clone count can be used only with control kind 1. A set whose
// inherit box is ticked is passed over, so inherited controls stay disabled: with kind 1 and box
// 1028 ticked, only 1259 is enabled. With another kind and no ticks, both sets are disabled.
void cCharaPage1::EnableByControlKind()
{
    // A placed character and the default one keep the control kind of their source.
    if (Mode() == EDIT_PLACED || Mode() == EDIT_DEFAULT_ENTRY)
        for (const int nId : {IDC_CONTROL, IDC_PLAYER_NO})
            EnableId(nId, false);
    const bool bComputer = m_vSByteCombos[1].m_Ctrl.GetData() == 1;
    for (const auto& set : kComputerOnly)
    {
        if (GroupOfTicked(set[0]))
            continue;
        for (const WORD wId : set)
            if (wId)
                EnableId(wId, bComputer);
    }
}

void cCharaPage1::OnPrev()
{
    // The entry stepped to may have another control kind; a step that did not take place changes
    // nothing.
    if (StepPage1(-1))
        EnableByControlKind();
}

void cCharaPage1::OnNext()
{
    if (StepPage1(1))
        EnableByControlKind();
}

// Draws a changed copy, so the preview never alters the record. Only the facing is read from its
// check box; the rest appears as last stored in m_Work.
void cCharaPage1::DrawPreview()
{
    if (!m_bReady)
        return;
    cEdChara shown = m_Work;
    shown.m_bRight = m_vChecks[1].m_Ctrl.GetCheck() == BST_CHECKED ? 1 : 0;
    DrawInto(IDC_PREVIEW, shown);
}

void cCharaPage1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    OnPage1Command(this, m_Handlers, wParam);
}

int cCharaPage1::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    // The base gets the first chance at a message through WndProc. One that the common page 1 code
    // handles ends here, and the others go on with the base's result.
    if (OnPage1Message(hWnd, uMsg, lParam, &cStageEditWnd::AfterCharaEdit))
        return TRUE;
    return FinishPageMessage(hWnd, uMsg, lParam, nResult);
}

// ---- cCharaDataWnd ---------------------------------------------------------------------------

cCharaDataWnd::cCharaDataWnd(int nMode, cDlg* pOwner, cWindowList* pRegistry, cPropSheet** ppSlot)
    : cPropSheet(nMode, pOwner, pRegistry), m_pOwner(pOwner)
{
    RegisterEntryWindow(this, pRegistry, ppSlot);
    g_StageDoc.m_pCharaDataWnd = this;
}

// The pages go in the reverse order of their making. Each pointer is cleared at once because the
// document still names this window until the end, and EntryCondAnchor would otherwise hand out a
// control of a deleted page.
cCharaDataWnd::~cCharaDataWnd()
{
    delete m_pFlowPage;
    m_pFlowPage = nullptr;
    delete m_pPage3;
    m_pPage3 = nullptr;
    delete m_pPage2;
    m_pPage2 = nullptr;
    delete m_pPage1;
    m_pPage1 = nullptr;
    // The line texts, the condition dialogs and the flow page ask the document which data window is
    // open: it must not keep naming one that is gone.
    if (g_StageDoc.m_pCharaDataWnd == this)
        g_StageDoc.m_pCharaDataWnd = nullptr;
}

// nSource is the position in the array below, 0 to 3, of the page the data comes from; a value
// outside that range updates all pages. Pages not yet made are skipped. Only the working copies
// change here, not what the controls show.
void cCharaDataWnd::SyncPages(const cEdChara& chara, int nSource)
{
    cCharaPageBase* const apPages[kPageCount] = {m_pPage1, m_pPage2, m_pPage3, m_pFlowPage};
    for (int i = 0; i < kPageCount; ++i)
        if (i != nSource && apPages[i])
            apPages[i]->m_Work = chara;
}

void cCharaDataWnd::CreatePages()
{
    // Page 1 is made first because its constructor gives a character without flows its default
    // one, which the flow page made last relies on. The first failure ends the chain and no sheet
    // is shown; pages already made are still deleted by the destructor.
    if (!MakeEntryPage(m_pPage1, m_pOwner, m_pRegistry) || !MakeEntryPage(m_pPage2, m_pOwner, m_pRegistry) ||
        !MakeEntryPage(m_pPage3, m_pOwner, m_pRegistry) || !MakeEntryPage(m_pFlowPage, m_pOwner, m_pRegistry))
        return;
    // This order sets the tab numbers, on which EntryCondAnchor's test for tab 0 depends.
    ShowEntrySheet(*this, {m_pPage1, m_pPage2, m_pPage3, m_pFlowPage}, "キャラデータ",
                   g_EditConfig.m_nCharaSheetPage);
}

void OpenCharaWindow(cDlg* pOwner, cPropSheet*& rpSlot)
{
    OpenEntryWindow<cCharaDataWnd>(pOwner, rpSlot);
}
