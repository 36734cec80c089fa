/*
 * Builds the two-page sheet that edits one item record. Each page copies g_StageDoc.m_pEditItem
 * into its own m_Work and binds its controls to that copy, so the pointer must be set before the
 * pages are made. SyncPages carries a record from one page to the other. The pages also install
 * global anchor hooks that tell other dialogs which list to stand over, and their destructors take
 * the hooks back. Stepping to another entry runs through the page's Setup again, with the window
 * already there.
 */
#include "editor/palette/item_data_wnd.h"

#include "common/message_box.h"
#include "common/window_list.h"
#include "editor/commands/cmd_dlg_base.h"
#include "editor/commands/cmd_text.h"
#include "editor/commands/db_name_list.h"
#include "editor/commands/sound_preview.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/block_data_wnd.h"
#include "editor/palette/chara_data_wnd.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/palette/cond_text.h"
#include "editor/palette/flow_page.h"
#include "editor/palette/graphic_dlg.h"
#include "editor/palette/item_cmd_select.h"
#include "editor/shell/editor_app.h"
#include "editor/shell/entry_draw.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "editor/shell/window_openers.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/edit_config.h"
#include "project/stage.h"
#include "vocab/flow_tables.h"
#include "vocab/palette_tables.h"

#include <prsht.h>

#include <new>

// Each row ties an inheritance box to a flag number and the controls it governs. Flag numbers run
// on across the sheet, 0 to 7 here and 8 to 12 on page 2.
const cInheritBoxGroup ItemPage1Groups[8] = {
    {1024, 0, {1002}},
    {1025, 1, {1044, 1041, 1042, 1043, 1255, 1051}},
    {1026, 2, {1040}},
    {1027, 3, {1048}},
    {1028, 4, {1254, 1036, 1446, 1038}},
    {1029, 5, {1256}},
    {1030, 6, {1258}},
    {1031, 7, {1260, 11040, 1445}},
};

// The box IDs start at 1024 again because each page is a window of its own; the flag number tells
// the rows of the two pages apart.
const cInheritBoxGroup ItemPage2Groups[5] = {
    {1024, 8, {1266}},
    {1025, 9, {1265}},
    {1026, 10, {1177}},
    {1027, 11, {1131}},
    {1028, 12, {1068, 1070, 1069, 1095}},
};

namespace
{

constexpr int IDC_ITEM_FRAME = 1038;
constexpr int IDC_SOUND = 1131;
constexpr int kItemOffsetLimit = 640;

} // namespace

cCtrl* ItemCmdAnchor()
{
    // The flow page's list wins only while that page is used for an item. s_pInstance is read
    // after FlowPageCmdAnchor has given a list, so the order of the two tests matters.
    if (cCtrl* pFlowList = FlowPageCmdAnchor(); pFlowList && cCharaFlowPage::s_pInstance->ItemUse())
        return pFlowList;
    // Gives null when page 2 does not exist, so callers can get no anchor at all.
    return cItemPage2::s_pInstance ? &cItemPage2::s_pInstance->m_CmdList.m_Ctrl : nullptr;
}

// ---- cEntryRecordKind<cEdItem> ---------------------------------------------------------------

void cEntryRecordKind<cEdItem>::Draw(cBitmap& surface, const cEdItem& item)
{
    DrawItemCell(surface, 0, 0, item, false);
}

// ---- cItemPage1 ------------------------------------------------------------------------------

cItemPage1::cItemPage1(cDlg* pParent, cWindowList* pRegistry)
    : cRecordPage1Base(IDD_ITEM_PAGE1, pParent, pRegistry, ItemPage1Groups, 8)
{
    TakeInstance(this);
    g_pfnEntryCondAnchor = &EntryCondAnchor;
    const int kButton = cCtrl::kTypeButton;
    const int kEdit = cCtrl::kTypeValueEdit;
    const int kCombo = cCtrl::kTypeCombo;
    // Each row pairs a control type and ID with the method to run for it. The array has 11 places
    // and all are filled here; a new row needs a larger array in the class.
    m_Handlers[0].Set(kButton, IDC_PREV, &cItemPage1::OnPrev);
    m_Handlers[1].Set(kButton, IDC_NEXT, &cItemPage1::OnNext);
    m_Handlers[2].Set(kCombo, IDC_INHERIT_PALETTE, &cItemPage1::OnInheritPalette);
    m_Handlers[3].Set(kCombo, IDC_INHERIT_ENTRY, &cItemPage1::OnInheritEntry);
    m_Handlers[4].Set(kCombo, IDC_GRAPHIC_KIND, &cItemPage1::OnGraphicKind);
    m_Handlers[5].Set(kEdit, IDC_GRAPHIC, &cItemPage1::OnPreviewField);
    m_Handlers[6].Set(kButton, IDC_GRAPHIC_LIST, &cItemPage1::OnGraphicList);
    m_Handlers[7].Set(kEdit, IDC_ITEM_FRAME, &cItemPage1::OnPreviewField);
    m_Handlers[8].Set(kCombo, IDC_MARK_MODE, &cItemPage1::OnMarkMode);
    m_Handlers[9].Set(kEdit, IDC_MARK, &cItemPage1::OnPreviewField);
    m_Handlers[10].Set(kButton, IDC_MARK_LIST, &cItemPage1::OnMarkList);
    m_vPalette = PaletteOfMode();
    m_pvPalette = &m_vPalette;
    // Setup comes last because it binds to the state prepared above. While the page has no window
    // it only makes the binds and leaves the controls alone.
    Setup(g_StageDoc.m_pEditItem);
}

cItemPage1::~cItemPage1()
{
    // The hook is released only by the current page and only if it still holds this function. It
    // also stays while a character data window is open. The test needs s_pInstance, so it comes
    // before DropInstance.
    if (g_pfnEntryCondAnchor == &EntryCondAnchor && s_pInstance == this && !g_StageDoc.m_pCharaDataWnd)
        g_pfnEntryCondAnchor = nullptr;
    DropInstance(this);
}

void cItemPage1::Setup(cEdItem* pEntry)
{
    // Without an entry the page keeps its former copy and binds.
    if (!pEntry)
        return;
    // Assigning into the member keeps m_Work at the same address, so binds made to its plain
    // fields in an earlier call still point at the right place.
    m_Work = *pEntry;
    cEdItem& w = m_Work;
    BindInheritBoxes();
    m_vChecks.resize(1);
    m_vChecks[0].m_Bind.Set(1051, &w.m_bCondLatch);
    m_vByteEdits.resize(1);
    m_vByteEdits[0].m_Bind.Set(1256, AsChar(w.m_cZ), char(0), char(7), 1257, char(1));
    const short sStep = 1;
    m_vShortEdits.resize(5);
    m_vShortEdits[0].m_Bind.Set(IDC_GRAPHIC, &w.m_sGraphic, short(1), short(999), 1037, sStep);
    m_vShortEdits[1].m_Bind.Set(IDC_ITEM_FRAME, &w.m_sFrame, short(0), short(999), 1039, sStep);
    m_vShortEdits[2].m_Bind.Set(IDC_MARK, &w.m_sMark, short(0), short(119), 1047, sStep);
    m_vShortEdits[3].m_Bind.Set(1040, &w.m_sOffsetX, short(-kItemOffsetLimit), short(kItemOffsetLimit), 1045,
                                sStep);
    m_vShortEdits[4].m_Bind.Set(1048, &w.m_sOffsetY, short(-kItemOffsetLimit), short(kItemOffsetLimit), 1049,
                                sStep);
    m_vTexts.resize(1);
    m_vTexts[0].m_Bind.Set(1002, &w.m_strName, 20, 0);
    m_vNameCombos.resize(1);
    m_vNameCombos[0].m_Bind.Set(IDC_INHERIT_ENTRY, &w.m_sInheritIndex, &m_vInheritNames, 1);
    m_vSByteCombos.resize(2);
    m_vSByteCombos[0].m_Bind.Set(IDC_INHERIT_PALETTE, &w.m_cInheritSrc, InheritChoices(Mode()), 0);
    m_vSByteCombos[1].m_Bind.Set(IDC_GRAPHIC_KIND, &w.m_cGraphicKind, GraphicKindNames.Data(), 0);
    m_vUByteCombos.resize(3);
    m_vUByteCombos[0].m_Bind.Set(1255, &w.m_cCondType, g_CondJudgeTable.Data(), 0);
    m_vUByteCombos[1].m_Bind.Set(1258, &w.m_bTransparent, g_OffOnTable.Data(), 0);
    m_vUByteCombos[2].m_Bind.Set(IDC_MARK_MODE, &w.m_cMarkMode, MarkShowNames.Data(), 0);
    m_vPictures.resize(2);
    m_vPictures[0].m_Bind.Set(1060, kCellDots, kCellDots);
    m_vPictures[1].m_Bind.Set(1070, kCellDots, kCellDots);
    BindButtons({1041, 1042, 1043, IDC_GRAPHIC_LIST, IDC_MARK_LIST});
    kListSetupCond.Bind(m_CondList.m_Bind, &w.m_vCond, &m_vCondWork, nullptr, &MakeCondText);
    // Source 1 lists the common palette's items and source 2 the stage's. The names are gathered
    // before the controls are attached below, since the entry combo is bound to this list.
    if (w.m_cInheritSrc == 1)
        MakeNameList(m_vInheritNames, g_CommonPalette.m_vItem);
    else if (w.m_cInheritSrc == 2)
        MakeNameList(m_vInheritNames, g_Stage.m_vItemPalette);
    // On the first call there may be no window yet, and OnInitDialog adds the controls later. On a
    // later call they exist and are attached to the new binds.
    if (!m_hWnd)
        return;
    AttachPage1Ctrls();
}

void cItemPage1::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    AddPage1Ctrls();
    // The common palette and the default item do not choose a source to inherit from, so both
    // combos are locked in these modes.
    if (Mode() == EDIT_COMMON_PALETTE || Mode() == EDIT_DEFAULT_ENTRY)
    {
        EnableId(IDC_INHERIT_PALETTE, false);
        EnableId(IDC_INHERIT_ENTRY, false);
    }
    cDlg::DataToCtrls();
    EnableInheritGroups();
    // The handlers run before m_bReady is set, so a DrawPreview they reach returns at once. The
    // preview is drawn explicitly after the flag is set; swapping those two lines would leave it
    // undrawn here.
    RunHandlers();
    m_bReady = 1;
    DrawPreview();
}

void cItemPage1::RunHandlers()
{
    RunChangeHandlers(this, m_Handlers);
}

void cItemPage1::OnInheritPalette()
{
    // Nothing to inherit from clears page 2's five flags too.
    ChooseInheritPalette(this, m_Handlers, &cItemPage1::OnInheritPalette, m_vInheritNames);
    // Applied after the source choice, so the entry list and the shown values follow the new
    // source. Choosing another entry ends in the same call.
    ApplyInheritNow();
}

void cItemPage1::OnGraphicKind()
{
    if (FollowGraphicKind(this, m_vSByteCombos[1].m_Ctrl, m_vShortEdits[0].m_Ctrl, m_vShortEdits[1].m_Ctrl,
                          IDC_GRAPHIC_LIST, 0, 39, 0, 239))
        DrawPreview();
}

void cItemPage1::OnGraphicList()
{
    // The kind comes from the combo and not from m_Work, so the chooser shows the sheet of the
    // kind on screen. For kind 4 the opener returns 0 and the edit keeps its number.
    PickGraphicInto(m_vShortEdits[0].m_Ctrl, &OpenGraphicDlgByKind, m_vSByteCombos[1].m_Ctrl.GetData(), this,
                    &FindCtrlById(m_vButtons, IDC_GRAPHIC_LIST)->m_Ctrl);
}

void cItemPage1::OnMarkMode()
{
    if (FollowMarkMode(this, m_vUByteCombos[2].m_Ctrl, IDC_MARK, IDC_MARK_LIST))
        DrawPreview();
}

void cItemPage1::OnMarkList()
{
    // Marks are always on sheet 4, so this goes straight to OpenGraphicDlg; OpenGraphicDlgByKind
    // would take 4 as a kind without a sheet and open nothing.
    PickGraphicInto(m_vShortEdits[2].m_Ctrl, &OpenGraphicDlg, 4, this,
                    &FindCtrlById(m_vButtons, IDC_MARK_LIST)->m_Ctrl);
}

void cItemPage1::DrawPreview()
{
    if (!m_bReady)
        return;
    // The preview overlays the live control values on a copy, so typing changes the picture
    // without touching m_Work. Fields not read from a control below, such as the offsets, come
    // from m_Work as it stands.
    cEdItem shown = m_Work;
    shown.m_cGraphicKind = static_cast<signed char>(m_vSByteCombos[1].m_Ctrl.GetData());
    shown.m_sGraphic = m_vShortEdits[0].m_Ctrl.ParseText();
    shown.m_sFrame = m_vShortEdits[1].m_Ctrl.ParseText();
    shown.m_cMarkMode = static_cast<unsigned char>(m_vUByteCombos[2].m_Ctrl.GetData());
    shown.m_sMark = m_vShortEdits[2].m_Ctrl.ParseText();
    DrawInto(1060, shown);
    DrawInto(1070, shown);
}

void cItemPage1::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    // Nothing is pasted, and the sheet is not told of a change.
    if (RefuseDistancePaste(m_CondList.m_Ctrl, wParam))
        return;
    OnPage1Command(this, m_Handlers, wParam);
}

int cItemPage1::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    // The common dialog handling has already run by now, and the page handling follows.
    // AfterItemEdit is passed in as the stage window's follow-up for item edits, which lets the
    // shared page code serve this record type.
    if (OnPage1Message(hWnd, uMsg, lParam, &cStageEditWnd::AfterItemEdit))
        return TRUE;
    if (uMsg == WM_NOTIFY && OnSheetNotify(hWnd, lParam))
        return TRUE;
    if (uMsg == WM_CLOSE)
    {
        Close(0);
        return TRUE;
    }
    return nResult;
}

// ---- cItemPage2 ------------------------------------------------------------------------------

cItemPage2::cItemPage2(cDlg* pParent, cWindowList* pRegistry)
    : cItemPageBase(IDD_ITEM_PAGE2, pParent, pRegistry, 1, ItemPage2Groups, 5)
{
    TakeInstance(this);
    // Command dialogs opened from this page find the list to stand over through this hook. It
    // names a free function, which looks the page up through s_pInstance at each call.
    g_pfnCmdListAnchor = &ItemCmdAnchor;
    m_Handlers[0].Set(cCtrl::kTypeButton, IDC_PREV, &cItemPage2::OnPrev);
    m_Handlers[1].Set(cCtrl::kTypeButton, IDC_NEXT, &cItemPage2::OnNext);
    // OnSound does nothing; the preview is played from OnCommand, where the notification code can
    // be checked.
    m_Handlers[2].Set(cCtrl::kTypeCombo, IDC_SOUND, &cItemPage2::OnSound);
    Setup(g_StageDoc.m_pEditItem);
}

cItemPage2::~cItemPage2()
{
    // A newer page may have become the current one, so the hook is cleared only when this page is
    // still the instance. DropInstance must follow the test.
    if (g_pfnCmdListAnchor == &ItemCmdAnchor && s_pInstance == this)
        g_pfnCmdListAnchor = nullptr;
    DropInstance(this);
}

void cItemPage2::Setup(cEdItem* pEntry)
{
    if (!pEntry)
        return;
    m_Work = *pEntry;
    cEdItem& w = m_Work;
    // The list gets both the record's commands and m_vCmdWork, the vector that the edit, insert
    // and paste code below works on.
    kListSetupItemCmd.Bind(m_CmdList.m_Bind, &w.m_vCmd, &m_vCmdWork, nullptr, &ItemCmdLineText);
    BindInheritBoxes();
    m_vChecks.resize(1);
    m_vChecks[0].m_Bind.Set(1177, &w.m_bShowOnTake);
    FillDbNameList(m_vSoundNames, g_Database.m_vSound, "なし", 0, 2, 0);
    m_vNameCombos.resize(1);
    m_vNameCombos[0].m_Bind.Set(IDC_SOUND, &w.m_sSound, &m_vSoundNames, 0);
    m_vSByteCombos.resize(1);
    // "しない" stands for 1: a size of n covers n x n cells.
    m_vSByteCombos[0].m_Bind.Set(1266, &w.m_cGiant, g_ScaleTable.Data(), 1);
    m_vUByteCombos.resize(1);
    m_vUByteCombos[0].m_Bind.Set(1265, &w.m_cTakeType, ItemGetTypeNames.Data(), 0);
    m_vPictures.resize(1);
    m_vPictures[0].m_Bind.Set(1060, kCellDots, kCellDots);
    BindButtons({1068, 1070, 1069});
    if (!m_hWnd)
        return;
    // The picture and buttons are left out because their binds hold only IDs and sizes, nothing
    // that changes with the entry.
    AttachListCtrl(m_CmdList);
    AttachCtrls(m_vInherit);
    AttachCtrls(m_vChecks);
    AttachCtrls(m_vNameCombos);
    AttachCtrls(m_vSByteCombos);
    AttachCtrls(m_vUByteCombos);
}

void cItemPage2::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    AddListCtrl(m_CmdList);
    AddCtrls(m_vInherit);
    AddCtrls(m_vChecks);
    AddCtrls(m_vNameCombos);
    AddCtrls(m_vSByteCombos);
    AddCtrls(m_vUByteCombos);
    AddCtrls(m_vPictures);
    AddCtrls(m_vButtons);
    AddCtrls(m_vStatics);
    kListSetupItemCmd.SetUpIds(m_CmdList.m_Ctrl);
    InitCommon();
    cDlg::DataToCtrls();
    // Puts the selection on the first line, so that the edit and insert actions have a place to
    // work from as soon as the page opens.
    m_CmdList.m_Ctrl.SelectOnly(0, 0);
    EnableInheritGroups();
    m_bReady = 1;
    EnableInheritBoxes();
    OnPaint();
}

void cItemPage2::RunHandlers()
{
    RunChangeHandlers(this, m_Handlers);
}

void cItemPage2::OnSetActive()
{
    // Page 1 may have replaced m_Work through SyncPages, which copies the record but touches no
    // control. Everything shown is therefore filled again here, the list included.
    cDlg::DataToCtrls();
    m_CmdList.m_Ctrl.Refill();
    EnableInheritGroups();
    EnableInheritBoxes();
    ShowNumber();
    OnPaint();
}

void cItemPage2::StepAndRefresh(int nDelta)
{
    // When Step reports no move, the selection and controls stay as they are.
    if (!Step(nDelta))
        return;
    m_CmdList.m_Ctrl.SelectOnly(0, 0);
    cDlg::DataToCtrls();
    RunHandlers();
}

void cItemPage2::EditCommand(bool bNew)
{
    cListCtrl<cEdCmd>& list = m_CmdList.m_Ctrl;
    if (!bNew)
    {
        // The chooser is the dialog for both paths. For an existing command it presses its own
        // type button, so the user lands in that command's dialog.
        EditRecordAtCaret<cItemCmdSelectDlg>(list, m_vCmdWork, kListSetupItemCmd, m_pRegistry);
        return;
    }
    // A new command goes in at the caret, so with no selection there is no place for it and
    // nothing opens.
    if (list.GetCurSel() == -1)
        return;
    InsertRecordAtCaret<cItemCmdSelectDlg>(list, m_vCmdWork, kListSetupItemCmd, m_pRegistry);
}

void cItemPage2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    cListCtrl<cEdCmd>& list = m_CmdList.m_Ctrl;
    const WORD wId = LOWORD(wParam);
    const WORD wCode = HIWORD(wParam);
    // The list buttons are tried first, even before the page is ready. The inheritance boxes and
    // handlers wait for m_bReady, so the notifications sent while the controls are being filled do
    // not set them off.
    if (!OnCmdListButtons(this, &cItemPage2::EditCommand, list, wId, wCode, 40042, 40033) && m_bReady)
    {
        if (OnInheritBox(wParam))
            EnableInheritBoxes();
        else
        {
            RunMatchingHandler(this, m_Handlers, wParam);
            // Only a selection change plays the sound, not the combo's other notifications.
            if (wId == IDC_SOUND && wCode == CBN_SELCHANGE)
                PlaySoundPreview(m_hWnd, m_vNameCombos, IDC_SOUND);
        }
    }
    // The menu is asked only when the accelerators did not take the command. The refill below
    // comes after the check of the pasted command, so the line is rebuilt from the checked record.
    if (list.OnAccelCommand(wParam) || list.OnMenuCommand(wParam))
    {
        // A pasted command may name palette entries these palettes do not have.
        if (wId == 40007 || wId == 40040)
            if (const int nIndex = list.GetCurIndex(); nIndex >= 0)
                m_vCmdWork.At(nIndex).ValidatePaletteRefs(CurrentEntryContext());
        list.Refill();
    }
    // Reached for each command, handled or not, so the selection is restored and the change
    // reported even when nothing above applied.
    RestoreListSel();
    NotifyChanged();
}

int cItemPage2::DlgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    const int nResult = WndProc(hWnd, uMsg, wParam, lParam);
    cListCtrl<cEdCmd>& list = m_CmdList.m_Ctrl;
    // The popup opens only when the list has a menu and the point lies on the list.
    if (WantsPopup() && list.m_hPopupMenu && list.HitTest(m_ptPopup))
        TrackPopupMenu(list.m_hPopupMenu);
    switch (uMsg)
    {
        case WM_INITDIALOG:
            // The copied commands live in the stage document, since the list dies with the page.
            // They are loaded here and stored back at WM_DESTROY, so commands copied in one item
            // window can be pasted in the next.
            list.AssignRecords(g_StageDoc.m_vClipItemCmds);
            return TRUE;
        case WM_DESTROY:
            g_StageDoc.m_vClipItemCmds = list.m_vClip;
            return TRUE;
        default:
            break;
    }
    return FinishPageMessage(hWnd, uMsg, lParam, nResult);
}

// ---- cItemDataWnd ----------------------------------------------------------------------------

cItemDataWnd::cItemDataWnd(int nMode, cDlg* pOwner, cWindowList* pRegistry, cPropSheet** ppSlot)
    : cPropSheet(nMode, pOwner, pRegistry), m_pOwner(pOwner)
{
    RegisterEntryWindow(this, pRegistry, ppSlot);
    // Set before CreatePages runs, because the pages and the command chooser look for the open
    // item window here.
    g_StageDoc.m_pItemDataWnd = this;
}

cItemDataWnd::~cItemDataWnd()
{
    // The pages go first, while the document still names this window, so their destructors run
    // with m_pItemDataWnd unchanged.
    delete m_pPage2;
    m_pPage2 = nullptr;
    delete m_pPage1;
    m_pPage1 = nullptr;
    // The effect lines, the command launchers and the condition dialogs ask the document which data
    // window is open: it must not keep naming one that is gone.
    if (g_StageDoc.m_pItemDataWnd == this)
        g_StageDoc.m_pItemDataWnd = nullptr;
}

void cItemDataWnd::SyncPages(const cEdItem& item, int nSource)
{
    // The source is the page that hands over its record, so 0 updates page 2 and 1 updates page 1.
    // A page that is not made yet is skipped.
    if (nSource == 0 && m_pPage2)
        m_pPage2->m_Work = item;
    else if (nSource == 1 && m_pPage1)
        m_pPage1->m_Work = item;
}

void cItemDataWnd::CreatePages()
{
    // Page 2 is not tried when page 1 fails, and without both no sheet is shown. A page already
    // made stays in its member until the destructor deletes it.
    if (!MakeEntryPage(m_pPage1, m_pOwner, m_pRegistry) || !MakeEntryPage(m_pPage2, m_pOwner, m_pRegistry))
        return;
    ShowEntrySheet(*this, {m_pPage1, m_pPage2}, "アイテムデータ", g_EditConfig.m_nItemSheetPage);
}

void OpenItemWindow(cDlg* pOwner, cPropSheet*& rpSlot)
{
    OpenEntryWindow<cItemDataWnd>(pOwner, rpSlot);
}
