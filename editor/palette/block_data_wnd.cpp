/*
 * Edits one block entry on a property page whose controls are bound by address to a working copy,
 * m_Work. The constructor copies the palette of the edit context and Setup copies the record and
 * binds the tables; WM_INITDIALOG then adds the live controls and sets m_bReady, before which
 * commands reach no change handler and nothing is drawn. Control changes go through OnCommand to
 * the handler table, which keeps ranges, enabled states and the two pictures in step. PSN_APPLY
 * reads the controls back and hands the copy to the target. The edit context, the target and the
 * condition clipboard live in g_StageDoc, which also points at the open sheet.
 */
#include "editor/palette/block_data_wnd.h"

#include "common/message_box.h"
#include "common/window_list.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/palette/cond_text.h"
#include "editor/palette/entry_page.h"
#include "editor/palette/graphic_dlg.h"
#include "editor/shell/editor_app.h"
#include "editor/shell/entry_draw.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/window_openers.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/edit_config.h"
#include "project/no_label.h"
#include "project/stage.h"
#include "vocab/flow_tables.h"
#include "vocab/palette_tables.h"

#include <prsht.h>

#include <algorithm>
#include <new>

// Indexed by the value of the action combo. Action 1 allows X from 1 to 20 and starts at 7; action
// 3 allows 0 to 500 and starts at 200. A row whose minimum and maximum are both 0 switches the X
// edit off. Row 0 also serves action values outside 0 to 5, so it has to stay such a row.
const cBlockActionLimit BlockActionLimits[6] = {
    {0, 0, 0}, {1, 20, 7}, {0, 0, 0}, {0, 500, 200}, {1, 200, 30}, {1, 200, 30},
};

// The row number is also the index of the flag in m_bbInherit and the offset of the box from 1024,
// so rows cannot be reordered on their own. Shorter rows are padded with 0, which
// EnableInheritGroup skips.
const WORD BlockInheritGroups[cEdBlock::kGroupCount][6] = {
    {1002},
    {1044, 1041, 1042, 1043, 1255, 1051},
    {1254, 1036, 1446, 1038},
    {1181},
    {1258},
    {1260, 11040, 1445},
    {1259},
    {1262},
    {1263, 1130},
    {1270, 12640},
    {1182},
};

namespace
{

// The inherit boxes have consecutive ids from here, and OnCommand gets the group back by
// subtraction: box 1033 is group 9, whose controls are 1270 and 12640.
constexpr int IDC_FIRST_INHERIT = 1024;
constexpr int IDC_FRAME = 1038;
constexpr int IDC_ACTION_X = 1130;
constexpr int IDC_ACTION = 1263;
constexpr int IDC_ITEM_PALETTE = 1270;
constexpr int IDC_ITEM = 12640;
constexpr short kMaxGraphic = 999;

// Flags a damaged record lacks are bound here, so that every box has a member.
unsigned char s_acNoFlag[cEdBlock::kGroupCount] = {};

// Looks the page up at each call instead of keeping a control pointer, so it answers null once no
// page is registered.
cCtrl* BlockCondAnchor()
{
    return cBlockPage::s_pInstance ? &cBlockPage::s_pInstance->m_CondList.m_Ctrl : nullptr;
}

} // namespace

const char* const* InheritChoices(int nMode)
{
    switch (nMode)
    {
        case EDIT_PLACED:
            return InheritNames.Data();
        case EDIT_STAGE_PALETTE:
            return InheritCommonNames.Data();
        // Reached by the common palette and the default entry, the two modes in which OnInitDialog
        // also disables both inherit combos.
        default:
            return InheritNoneNames.Data();
    }
}

// ---- cBlockPage ------------------------------------------------------------------------------

cBlockPage::cBlockPage(cDlg* pParent, cWindowList* pRegistry)
    : cDlg(IDD_BLOCK_PAGE, pParent, cWndBase::kKindPage, pRegistry)
{
    // The instance is registered before the anchor function is published, because that function
    // reads s_pInstance.
    TakeInstance(this);
    g_pfnBlockCondAnchor = &BlockCondAnchor;
    const int kButton = cCtrl::kTypeButton;
    const int kEdit = cCtrl::kTypeValueEdit;
    const int kCombo = cCtrl::kTypeCombo;
    // The kind decides more than which notification matches: OnInheritPalette walks this table and
    // calls the entries that are not buttons, without testing for a null handler. So all fourteen
    // slots are filled, and a method that opens a dialog or steps to another entry must be entered
    // as a button.
    m_Handlers[0].Set(kButton, IDC_PREV, &cBlockPage::OnPrev);
    m_Handlers[1].Set(kButton, IDC_NEXT, &cBlockPage::OnNext);
    m_Handlers[2].Set(kCombo, IDC_INHERIT_PALETTE, &cBlockPage::OnInheritPalette);
    m_Handlers[3].Set(kCombo, IDC_INHERIT_ENTRY, &cBlockPage::OnInheritEntry);
    m_Handlers[4].Set(kCombo, IDC_GRAPHIC_KIND, &cBlockPage::OnGraphicKind);
    m_Handlers[5].Set(kEdit, IDC_GRAPHIC, &cBlockPage::OnPreviewField);
    m_Handlers[6].Set(kButton, IDC_GRAPHIC_LIST, &cBlockPage::OnGraphicList);
    m_Handlers[7].Set(kEdit, IDC_FRAME, &cBlockPage::OnPreviewField);
    m_Handlers[8].Set(kCombo, IDC_MARK_MODE, &cBlockPage::OnMarkMode);
    m_Handlers[9].Set(kEdit, IDC_MARK, &cBlockPage::OnPreviewField);
    m_Handlers[10].Set(kButton, IDC_MARK_LIST, &cBlockPage::OnMarkList);
    m_Handlers[11].Set(kCombo, IDC_ACTION, &cBlockPage::OnAction);
    m_Handlers[12].Set(kCombo, IDC_ITEM_PALETTE, &cBlockPage::OnItemPalette);
    m_Handlers[13].Set(kCombo, IDC_ITEM, &cBlockPage::OnItem);
    // Stepping works on this copy, so edits made to several entries stay out of the shared palette
    // until Apply. For a placed block and the default block it stays empty.
    if (Mode() == EDIT_STAGE_PALETTE)
        m_vPalette = g_Stage.m_vBlockPalette;
    else if (Mode() == EDIT_COMMON_PALETTE)
        m_vPalette = g_CommonPalette.m_vBlock;
    m_pvPalette = &m_vPalette;
    // There is no window yet, so this call only copies and binds; OnInitDialog adds the controls
    // later.
    Setup(g_StageDoc.m_pEditBlock);
}

cBlockPage::~cBlockPage()
{
    // The pointer is cleared only while this page is still the registered one, so an old page
    // going away cannot unhook its successor. The test reads s_pInstance and therefore has to come
    // before DropInstance.
    if (g_pfnBlockCondAnchor == &BlockCondAnchor && s_pInstance == this)
        g_pfnBlockCondAnchor = nullptr;
    DropInstance(this);
}

int cBlockPage::Mode() const
{
    return g_StageDoc.m_nEditContext;
}

// Works with or without a window: before the dialog exists it only fills the tables, later it also
// attaches the live controls to the new bindings. A null entry leaves the current working copy and
// bindings as they are. The bindings are addresses inside m_Work, so the page object must not be
// moved.
void cBlockPage::Setup(cEdBlock* pEntry)
{
    if (!pEntry)
        return;
    m_Work = *pEntry;
    cEdBlock& w = m_Work;
    const int nMode = Mode();
    m_vInherit.resize(cEdBlock::kGroupCount);
    for (int i = 0; i < cEdBlock::kGroupCount; ++i)
    {
        const size_t n = static_cast<size_t>(i);
        // With nine flags in the record, groups 9 and 10 are bound to s_acNoFlag[9] and
        // s_acNoFlag[10]; what their boxes store there is not part of the record. The other flags
        // are bound by element address, so m_bbInherit must keep its size while bound.
        unsigned char* pFlag = n < w.m_bbInherit.size() ? &w.m_bbInherit[n] : &s_acNoFlag[n];
        m_vInherit[n].m_Bind.Set(IDC_FIRST_INHERIT + i, pFlag);
    }
    m_vChecks.resize(3);
    m_vChecks[0].m_Bind.Set(1051, &w.m_bCondLatch);
    m_vChecks[1].m_Bind.Set(1181, &w.m_bFront);
    m_vChecks[2].m_Bind.Set(1182, &w.m_bSummonLock);
    m_vShortEdits.resize(3);
    // Handlers and the preview reach these edits by position: 0 is the graphic, 1 the frame, 2 the
    // mark. The combo tables below are addressed the same way, so a new entry belongs at the end.
    m_vShortEdits[0].m_Bind.Set(IDC_GRAPHIC, &w.m_sGraphic, static_cast<short>(1), kMaxGraphic, 1037,
                                static_cast<short>(1));
    m_vShortEdits[1].m_Bind.Set(IDC_FRAME, &w.m_sFrame, static_cast<short>(0), kMaxGraphic, 1039,
                                static_cast<short>(1));
    m_vShortEdits[2].m_Bind.Set(IDC_MARK, &w.m_sMark, static_cast<short>(0), static_cast<short>(119), 1047,
                                static_cast<short>(1));
    m_vEdits.resize(1);
    // This wide range holds only until OnAction narrows it to the row of the chosen action.
    m_vEdits[0].m_Bind.Set(IDC_ACTION_X, &w.m_nActionX, -999, 999, 1087, 1);
    m_vTexts.resize(1);
    m_vTexts[0].m_Bind.Set(1002, &w.m_strName, 20, 0);
    m_vNameCombos.resize(2);
    m_vNameCombos[0].m_Bind.Set(IDC_INHERIT_ENTRY, &w.m_sInheritIndex, &m_vInheritNames, 1);
    m_vNameCombos[1].m_Bind.Set(IDC_ITEM, &w.m_sItemIndex, &m_vItemNames, 1);
    const bool bCommonOnly = nMode == EDIT_COMMON_PALETTE || nMode == EDIT_DEFAULT_ENTRY;
    m_vSByteCombos.resize(5);
    m_vSByteCombos[0].m_Bind.Set(IDC_INHERIT_PALETTE, &w.m_cInheritSrc, InheritChoices(nMode), 0);
    m_vSByteCombos[1].m_Bind.Set(IDC_GRAPHIC_KIND, &w.m_cGraphicKind, BlockGraphicKindNames.Data(), 0);
    m_vSByteCombos[2].m_Bind.Set(1259, &w.m_cBlockType, BlockHitNames.Data(), 0);
    m_vSByteCombos[3].m_Bind.Set(1262, &w.m_cIneffectFaction, BlockFactionNames.Data(),
                                 BlockFactionOfPosition(0));
    m_vSByteCombos[4].m_Bind.Set(IDC_ITEM_PALETTE, &w.m_cItemSrc,
                                 bCommonOnly ? HeldItemCommonNames.Data() : HeldItemNames.Data(), 0);
    m_vUByteCombos.resize(4);
    m_vUByteCombos[0].m_Bind.Set(1255, &w.m_cCondType, g_CondJudgeTable.Data(), 0);
    m_vUByteCombos[1].m_Bind.Set(1258, &w.m_bTransparent, g_OffOnTable.Data(), 0);
    m_vUByteCombos[2].m_Bind.Set(IDC_MARK_MODE, &w.m_cMarkMode, MarkShowNames.Data(), 0);
    m_vUByteCombos[3].m_Bind.Set(IDC_ACTION, &w.m_cAction, BlockActionNames.Data(), 0);
    m_vPictures.resize(2);
    m_vPictures[0].m_Bind.Set(1060, kCellDots, kCellDots);
    m_vPictures[1].m_Bind.Set(1070, kCellDots, kCellDots);
    m_vButtons.resize(7);
    const int anButtons[7] = {1041, 1042, 1043, IDC_GRAPHIC_LIST, IDC_MARK_LIST, IDC_PREV, IDC_NEXT};
    for (size_t i = 0; i < 7; ++i)
        m_vButtons[i].m_Bind.SetId(anButtons[i]);
    m_vStatics.resize(1);
    m_vStatics[0].m_Bind.SetId(IDC_NO_LABEL);
    kListSetupCond.Bind(m_CondList.m_Bind, &w.m_vCond, &m_vCondWork, nullptr, &MakeCondText);
    // The name combos are bound to these two vectors, so the names are made before the controls
    // are attached.
    FillNameLists();
    if (!m_hWnd)
        return;
    // Pictures, buttons and statics are not attached again: their bindings hold ids and sizes,
    // nothing that points into the record.
    AttachCtrls(m_vInherit);
    AttachCtrls(m_vChecks);
    AttachCtrls(m_vShortEdits);
    AttachCtrls(m_vEdits);
    AttachCtrls(m_vTexts);
    AttachCtrls(m_vNameCombos);
    AttachCtrls(m_vSByteCombos);
    AttachCtrls(m_vUByteCombos);
    AttachListCtrl(m_CondList);
}

// Source 1 is the common palette, 2 the stage's. With another source the vector keeps its former
// names, which does no harm to the choice because OnInheritPalette and OnItemPalette disable the
// combo in that case.
void cBlockPage::FillNameLists()
{
    if (m_Work.m_cInheritSrc == 1)
        MakeNameList(m_vInheritNames, g_CommonPalette.m_vBlock);
    else if (m_Work.m_cInheritSrc == 2)
        MakeNameList(m_vInheritNames, g_Stage.m_vBlockPalette);
    if (m_Work.m_cItemSrc == 1)
        MakeNameList(m_vItemNames, g_CommonPalette.m_vItem);
    else if (m_Work.m_cItemSrc == 2)
        MakeNameList(m_vItemNames, g_Stage.m_vItemPalette);
}

// The order matters: controls are added before they are enabled or filled, the values go in before
// EnableInheritGroup reads the ticks, and the handlers run after that to apply their own limits.
// m_bReady comes last, so the handlers' many redraw requests do nothing and a single DrawPreview
// follows.
void cBlockPage::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    if (HWND hPicture = GetDlgItem(m_hWnd, IDC_PICTURE))
        ShowWindow(hPicture, SW_HIDE);
    AddCtrls(m_vInherit);
    AddCtrls(m_vChecks);
    AddCtrls(m_vShortEdits);
    AddCtrls(m_vEdits);
    AddCtrls(m_vTexts);
    AddCtrls(m_vNameCombos);
    AddCtrls(m_vSByteCombos);
    AddCtrls(m_vUByteCombos);
    AddCtrls(m_vPictures);
    AddCtrls(m_vButtons);
    AddCtrls(m_vStatics);
    AddListCtrl(m_CondList);
    kListSetupCond.SetUpIds(m_CondList.m_Ctrl);
    m_CondList.m_Ctrl.SelectOnly(0, 0);
    const int nMode = Mode();
    if (nMode == EDIT_COMMON_PALETTE || nMode == EDIT_DEFAULT_ENTRY)
    {
        EnableId(IDC_INHERIT_PALETTE, false);
        EnableId(IDC_INHERIT_ENTRY, false);
    }
    // Only palette entries have a number and neighbours to step to; a placed block and the default
    // block hide the label and both arrows.
    if (nMode == EDIT_STAGE_PALETTE || nMode == EDIT_COMMON_PALETTE)
        ShowNumber();
    else
        for (const int nId : {IDC_NO_LABEL, IDC_PREV, IDC_NEXT})
            if (HWND hItem = GetDlgItem(m_hWnd, nId))
                ShowWindow(hItem, SW_HIDE);
    cDlg::DataToCtrls();
    for (int i = 0; i < cEdBlock::kGroupCount; ++i)
        EnableInheritGroup(i);
    RunHandlers();
    m_bReady = 1;
    DrawPreview();
}

void cBlockPage::ShowNumber()
{
    if (HWND hLabel = GetDlgItem(m_hWnd, IDC_NO_LABEL))
        SetNoLabel(hLabel, g_StageDoc.m_nSelEntry);
}

// The tables hold different control types, so each is searched in turn and the first hit is used.
// Pictures and statics are not searched. An id found nowhere ends in the button lookup.
void cBlockPage::EnableId(int nId, bool bEnable)
{
    if (auto* p = Find(m_vInherit, nId))
        p->m_Ctrl.Enable(bEnable);
    else if (auto* p2 = Find(m_vChecks, nId))
        p2->m_Ctrl.Enable(bEnable);
    else if (auto* p3 = Find(m_vShortEdits, nId))
        p3->m_Ctrl.Enable(bEnable);
    else if (auto* p4 = Find(m_vEdits, nId))
        p4->m_Ctrl.Enable(bEnable);
    else if (auto* p5 = Find(m_vTexts, nId))
        p5->m_Ctrl.Enable(bEnable);
    else if (auto* p6 = Find(m_vNameCombos, nId))
        p6->m_Ctrl.Enable(bEnable);
    else if (auto* p7 = Find(m_vSByteCombos, nId))
        p7->m_Ctrl.Enable(bEnable);
    else if (auto* p8 = Find(m_vUByteCombos, nId))
        p8->m_Ctrl.Enable(bEnable);
    else if (nId == IDC_CONDS)
        m_CondList.m_Ctrl.Enable(bEnable);
    else
        EnableCtrlById(m_vButtons, nId, bEnable);
}

// Covers the signed and unsigned byte combos only. The -1 for an unknown id matches no palette
// source and counts as no mark in DrawPreview.
int cBlockPage::ComboData(int nId)
{
    if (auto* p = Find(m_vSByteCombos, nId))
        return p->m_Ctrl.GetData();
    if (auto* p2 = Find(m_vUByteCombos, nId))
        return p2->m_Ctrl.GetData();
    return -1;
}

// Unticking enables all controls of the group, even one that another choice should keep off. Group
// 8 shows it: both the action combo and X come on, though action 0 has no X. Callers therefore run
// the change handlers afterwards to switch such controls off again.
void cBlockPage::EnableInheritGroup(int nGroup)
{
    if (nGroup < 0 || nGroup >= cEdBlock::kGroupCount)
        return;
    const bool bTicked = m_vInherit[static_cast<size_t>(nGroup)].m_Ctrl.GetCheck() == BST_CHECKED;
    for (const WORD wId : BlockInheritGroups[nGroup])
        if (wId)
            EnableId(wId, !bTicked);
}

// The controls are read first so that the new source, entry and ticks, and anything typed but not
// yet stored, are in m_Work when the inheritance is worked out. Writing back then shows the
// inherited values.
void cBlockPage::ApplyInheritNow()
{
    cDlg::CtrlsToData();
    m_Work.ApplyInherit();
    cDlg::DataToCtrls();
}

void cBlockPage::RunHandlers()
{
    RunChangeHandlers(this, m_Handlers);
}

// Sources 1 and 2 give the entry combo the names of that palette and allow the inherit boxes. For
// other sources nothing can be inherited, so every box is cleared and disabled and the block's own
// controls are opened again.
void cBlockPage::OnInheritPalette()
{
    const int nSource = ComboData(IDC_INHERIT_PALETTE);
    cCtrlCombo<short>& entry = m_vNameCombos[0].m_Ctrl;
    if (nSource == 1 || nSource == 2)
    {
        entry.Enable(true);
        for (auto& box : m_vInherit)
            box.m_Ctrl.Enable(true);
        MakeNameList(m_vInheritNames, nSource == 1 ? g_CommonPalette.m_vBlock : g_Stage.m_vBlockPalette);
        entry.SetList(&m_vInheritNames);
    }
    else
    {
        entry.Enable(false);
        for (auto& box : m_vInherit)
        {
            box.m_Ctrl.SetCheck(0);
            box.m_Ctrl.Enable(false);
        }
        for (int i = 0; i < cEdBlock::kGroupCount; ++i)
            EnableInheritGroup(i);
        // The loop above enabled every group's controls, so the handlers must run to restore the
        // limits the combos impose. This method is left out because it would call itself without
        // end, and buttons because they would step or open a dialog.
        for (const cHandlerEntry<cBlockPage>& handler : m_Handlers)
            if (handler.m_nKind != cCtrl::kTypeButton &&
                handler.m_pfnHandler != &cBlockPage::OnInheritPalette)
                (this->*handler.m_pfnHandler)();
    }
    // Undoes the enabling above in the two modes without an inherit source.
    if (Mode() == EDIT_COMMON_PALETTE || Mode() == EDIT_DEFAULT_ENTRY)
        entry.Enable(false);
    ApplyInheritNow();
}

void cBlockPage::OnInheritEntry()
{
    ApplyInheritNow();
}

void cBlockPage::OnGraphicKind()
{
    if (FollowGraphicKind(this, m_vSByteCombos[1].m_Ctrl, m_vShortEdits[0].m_Ctrl, m_vShortEdits[1].m_Ctrl,
                          IDC_GRAPHIC_LIST, 0, 39, 0, 239))
        DrawPreview();
}

void cBlockPage::OnPreviewField()
{
    DrawPreview();
}

void cBlockPage::OnGraphicList()
{
    PickGraphicInto(m_vShortEdits[0].m_Ctrl, &OpenGraphicDlgByKind, ComboData(IDC_GRAPHIC_KIND), this,
                    &FindCtrlById(m_vButtons, IDC_GRAPHIC_LIST)->m_Ctrl);
}

void cBlockPage::OnMarkMode()
{
    if (FollowMarkMode(this, m_vUByteCombos[2].m_Ctrl, IDC_MARK, IDC_MARK_LIST))
        DrawPreview();
}

void cBlockPage::OnMarkList()
{
    // Marks are picked with the fixed kind 4, while OnGraphicList passes on the kind chosen in its
    // combo.
    PickGraphicInto(m_vShortEdits[2].m_Ctrl, &OpenGraphicDlg, 4, this,
                    &FindCtrlById(m_vButtons, IDC_MARK_LIST)->m_Ctrl);
}

// While group 8 is inherited the combo is disabled, and returning early leaves X disabled as well.
void cBlockPage::OnAction()
{
    cCtrlCombo<unsigned char>& action = m_vUByteCombos[3].m_Ctrl;
    if (!action.IsEnabled())
        return;
    const int nAction = action.GetData();
    const cBlockActionLimit& limit =
        nAction >= 0 && nAction < 6 ? BlockActionLimits[nAction] : BlockActionLimits[0];
    cCtrlEditVal<int>& x = m_vEdits[0].m_Ctrl;
    x.Enable(limit.m_nMin != 0 || limit.m_nMax != 0);
    x.SetRange(limit.m_nMin, limit.m_nMax);
    // The default is set only when the user moves from one action to another. After opening or
    // stepping m_cPrevAction is -1, so a stored X of 55 under action 4 survives, whereas changing
    // from action 1 to 4 sets X to 30. The range is changed first: going from 1 to 3, the default
    // 200 lies outside the old range of 1 to 20.
    if (m_cPrevAction != -1 && m_cPrevAction != nAction)
        x.SetValue(limit.m_nDefault);
    m_cPrevAction = static_cast<signed char>(nAction);
}

// Does nothing while the combo is disabled by its ticked inherit group, so the item combo is not
// enabled behind that tick. A source other than 1 or 2 names no palette, and the item combo goes
// off.
void cBlockPage::OnItemPalette()
{
    cCtrlCombo<signed char>& palette = m_vSByteCombos[4].m_Ctrl;
    if (!palette.IsEnabled())
        return;
    const int nSource = palette.GetData();
    cCtrlCombo<short>& item = m_vNameCombos[1].m_Ctrl;
    if (nSource != 1 && nSource != 2)
    {
        item.Enable(false);
        return;
    }
    item.Enable(true);
    MakeNameList(m_vItemNames, nSource == 1 ? g_CommonPalette.m_vItem : g_Stage.m_vItemPalette);
    item.SetList(&m_vItemNames);
}

void cBlockPage::OnPrev()
{
    Step(-1);
}

void cBlockPage::OnNext()
{
    Step(1);
}

void cBlockPage::Step(int nDelta)
{
    if (Mode() != EDIT_STAGE_PALETTE && Mode() != EDIT_COMMON_PALETTE)
        return;
    cCtrl* pLabel = &m_vStatics[0].m_Ctrl;
    if (!StepBlockEntry(g_StageDoc.m_pEditBlock, g_StageDoc.m_nSelEntry, nDelta, *this, pLabel))
        return;
    // Forgets the action of the entry just left; otherwise OnAction would take the difference
    // between two entries for a user's change and replace the stored X with the default.
    m_cPrevAction = -1;
    m_CondList.m_Ctrl.SelectOnly(0, 0);
    RunHandlers();
}

// Reads the controls and not m_Work, so the pictures follow input that has not been stored yet.
// Both pictures get the same cell, cleared to 0 first so that nothing of the former drawing shows
// through.
void cBlockPage::DrawPreview()
{
    if (!m_bReady)
        return;
    const int nKind = ComboData(IDC_GRAPHIC_KIND);
    const int nGraphic = m_vShortEdits[0].m_Ctrl.ParseText();
    const int nFrame = m_vShortEdits[1].m_Ctrl.ParseText();
    const bool bMark = ComboData(IDC_MARK_MODE) > 0;
    const int nMark = m_vShortEdits[2].m_Ctrl.ParseText();
    for (auto& entry : m_vPictures)
    {
        cCtrlBitmap& picture = entry.m_Ctrl;
        cBitmap& surface = picture.m_Surface;
        if (!surface.m_hDC)
            continue;
        surface.Fill(0);
        DrawMapCell(surface, 0, 0, DRAW_KIND_BLOCK, nKind, nGraphic, nFrame, nullptr, bMark, nMark, false);
        if (picture.m_WindowDc.m_hDC)
            BitBlt(picture.m_WindowDc.m_hDC, 0, 0, surface.m_nWidth, surface.m_nHeight, surface.m_hDC, 0, 0,
                   SRCCOPY);
    }
}

void cBlockPage::OnPaint()
{
    DrawPreview();
}

void cBlockPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    cListCtrl<cCond>& list = m_CondList.m_Ctrl;
    // Nothing is pasted, and the sheet is not told of a change.
    if (RefuseDistancePaste(list, wParam))
        return;
    const WORD wId = LOWORD(wParam);
    // A command the condition list has dealt with goes no further into the page's handlers. Before
    // m_bReady is set, the notifications caused by filling the controls are ignored here too.
    if (!OnAppearanceCondCommand(list, m_vCondWork, m_pRegistry, wParam) && m_bReady)
    {
        if (wId >= IDC_FIRST_INHERIT && wId < IDC_FIRST_INHERIT + cEdBlock::kGroupCount &&
            HIWORD(wParam) == BN_CLICKED)
        {
            const int nGroup = wId - IDC_FIRST_INHERIT;
            // Only ticking fetches values from the source. Unticking leaves the inherited values
            // in place as a starting point and merely lets them be edited.
            if (m_vInherit[static_cast<size_t>(nGroup)].m_Ctrl.GetCheck() == BST_CHECKED)
                ApplyInheritNow();
            EnableInheritGroup(nGroup);
            RunHandlers();
        }
        RunMatchingHandler(this, m_Handlers, wParam);
    }
    if (list.OnAccelCommand(wParam) || list.OnMenuCommand(wParam))
        list.Refill();
    RestoreListSel();
    // PSM_CHANGED marks the page as changed, which enables the sheet's Apply button.
    if (m_hSheet)
        SendMessageA(m_hSheet, PSM_CHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void cBlockPage::RememberPage()
{
    if (m_pSheet)
        g_EditConfig.m_nBlockSheetPage = m_pSheet->GetCurPage();
}

// The controls are read first, so that a value still being typed is part of what is written.
// ApplyEntryEdit gets the palette copy as well as the record, since stepping may have changed
// other entries.
void cBlockPage::Apply()
{
    cDlg::CtrlsToData();
    ApplyEntryEdit(m_Work, g_StageDoc.m_pEditBlock, m_vPalette, LAYER_BLOCK, g_Stage.m_vBlockPalette,
                   g_CommonPalette.m_vBlock, &cStage::RefreshBlockListInherit, &cStage::RefreshBlockInherit);
}

// The base procedure runs first and its result is kept for the end; the cases below then add the
// page's own work. Results of sheet notifications go through DWLP_MSGRESULT, because the return
// value of a dialog procedure only says whether the message was handled.
int cBlockPage::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    cListCtrl<cCond>& list = m_CondList.m_Ctrl;
    if (WantsPopup() && list.m_hPopupMenu && list.HitTest(m_ptPopup))
        TrackPopupMenu(list.m_hPopupMenu);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            // Conditions copied in an earlier window come back from the document here and are
            // stored there again on WM_DESTROY, so they can be pasted from one block to another.
            m_CondList.m_Ctrl.AssignRecords(g_StageDoc.m_vClipConds);
            return TRUE;
        case WM_NOTIFY:
        {
            const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
            if (!pHeader)
                break;
            const UINT nCode = pHeader->code;
            if (nCode == PSN_APPLY)
            {
                RememberPage();
                Apply();
                SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, PSNRET_NOERROR);
            }
            else if (nCode == PSN_RESET)
                RememberPage();
            else if (nCode == PSN_SETACTIVE)
            {
                // Filling the controls from m_Work does not set enabled states or ranges, so the
                // handlers run after it.
                cDlg::DataToCtrls();
                m_CondList.m_Ctrl.Refill();
                RunHandlers();
                if (Mode() == EDIT_STAGE_PALETTE || Mode() == EDIT_COMMON_PALETTE)
                    ShowNumber();
            }
            else if (nCode == PSN_KILLACTIVE)
            {
                cDlg::CtrlsToData();
                // FALSE lets the page lose its activation, which the sheet also asks for before it
                // applies.
                SetWindowLongPtrA(hWnd, DWLP_MSGRESULT, FALSE);
            }
            else
                break;
            return TRUE;
        }
        case WM_CLOSE:
            Close(0);
            return TRUE;
        case WM_DESTROY:
            // After OK and after Cancel alike.
            g_StageDoc.m_vClipConds = m_CondList.m_Ctrl.m_vClip;
            if (g_pMainWnd)
                g_pMainWnd->AfterBlockEdit();
            return TRUE;
        default:
            break;
    }
    if (!nResult)
        return 0;
    if (m_bReady)
        OnPaint();
    return 1;
}

// ---- cBlockDataWnd ---------------------------------------------------------------------------

cBlockDataWnd::cBlockDataWnd(int nMode, cDlg* pOwner, cWindowList* pRegistry, cPropSheet** ppSlot)
    : cPropSheet(nMode, pOwner, pRegistry), m_pOwner(pOwner)
{
    RegisterEntryWindow(this, pRegistry, ppSlot);
    g_StageDoc.m_pBlockDataWnd = this;
}

cBlockDataWnd::~cBlockDataWnd()
{
    // The sheet owns its page, and deleting it here also withdraws the page's condition anchor.
    delete m_pPage;
    m_pPage = nullptr;
    // The document must not keep naming a window that is gone.
    if (g_StageDoc.m_pBlockDataWnd == this)
        g_StageDoc.m_pBlockDataWnd = nullptr;
}

// If the page cannot be made, no sheet is shown. Otherwise it opens on the tab RememberPage stored
// last.
void cBlockDataWnd::CreatePages()
{
    if (!MakeEntryPage(m_pPage, m_pOwner, m_pRegistry))
        return;
    ShowEntrySheet(*this, {m_pPage}, "ブロックデータ", g_EditConfig.m_nBlockSheetPage);
}

void OpenBlockWindow(cDlg* pOwner, cPropSheet*& rpSlot)
{
    OpenEntryWindow<cBlockDataWnd>(pOwner, rpSlot);
}
