// Pages 2 and 3 of the character data window: the display and the state, the abilities, the action
// condition and the rewards.
#include "editor/commands/db_name_list.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/chara_data_wnd.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/palette/graphic_dlg.h"
#include "editor/shell/stage_doc.h"
#include "project/database.h"
#include "vocab/command_tables.h"
#include "vocab/flow_tables.h"
#include "vocab/palette_tables.h"

#include <prsht.h>

#include <algorithm>

// Each row gives an inherit box, its group number and the controls the box covers; unused places
// in a row are zero. The group numbers run on across the pages, 9 to 22 here and 23 to 35 on page
// 3, so a row added at the end here would clash with page 3's first one unless those numbers move
// too.
const cInheritBoxGroup CharaPage2Groups[14] = {
    {1024, 9, {1254, 1036, 1446, 1038}},
    {1025, 10, {1263}},
    {1026, 11, {1256}},
    {1027, 12, {1258}},
    {1028, 13, {1270, 1452, 1186}},
    {1029, 14, {1264, 1179}},
    {1030, 15, {1260, 11040, 1445}},
    {1031, 16, {1059}},
    {1032, 17, {1265}},
    {1033, 18, {1261, 1271}},
    {1034, 19, {1262}},
    {1035, 20, {1266}},
    {11036, 21, {1061}},
    {1041, 22, {1267, 1268}},
};

// Ids count within one dialog only: 1024 is the first box on both pages, and 1061 is the HP edit
// here but the auto scroll check on page 2. EnableByControlKind asks for the groups of 1257, 1180,
// 1071 and 1077, so these must stay covered by the rows that hold them.
const cInheritBoxGroup CharaPage3Groups[13] = {
    {1024, 23, {1061}},  {1025, 24, {1063}},       {1026, 25, {1231}},       {1027, 26, {1065}},
    {1028, 27, {1067}},  {1029, 28, {1230}},       {1030, 29, {1081}},       {1031, 30, {1069}},
    {1032, 31, {1259}},  {1033, 32, {1257, 1078}}, {1034, 33, {1180, 1079}}, {1035, 34, {1071}},
    {11036, 35, {1077}},
};

namespace
{

constexpr int IDC_GRAPHIC_OFFSET = 1038;
constexpr int IDC_ANIME_SET = 1263;
constexpr int IDC_FLY = 1265;
constexpr int IDC_INVINCIBLE = 1261;
constexpr int IDC_BLOCK = 1262;
constexpr int IDC_SIGHT = 1267;
constexpr int IDC_SIGHT_RANGE = 1268;
// The inherit box of the row {1034, 19, {1262}}, which EnableByControlKind reads directly. Page 3
// uses the same number for another box.
constexpr int IDC_BLOCK_BOX = 1034;
constexpr int IDC_SIGHT_BOX = 1041;
constexpr int IDC_GRAPHIC_BOX = 1024;

// Page 3.
constexpr int IDC_GROUP = 1180;
constexpr int IDC_GROUP_NO = 1079;
constexpr int IDC_GROUP_BOX = 1034;
constexpr int IDC_ACT_RANGE = 1257;
constexpr int IDC_HOLD_ITEM = 1077;
// The sets a player character does without, each decided by the box whose group it begins.
constexpr WORD kPage3ComputerOnly[4][2] = {{1257, 1078}, {1180, 1079}, {1071}, {1077}};

// A command on page 2 or 3 once it is ready: an inherit box (the enabling by control kind and the
// boxes follow), else the first handler it matches; the sheet told of the change.
template <class P, size_t N>
void OnPageCommand(P* pPage, const cHandlerEntry<P> (&handlers)[N], WPARAM wParam)
{
    // Filling the controls sends notifications of its own, an edit's EN_CHANGE for one.
    // OnInitDialog sets m_bReady only after the data is shown, so these neither run a handler nor
    // mark the sheet as changed.
    if (!pPage->m_bReady)
        return;
    // An inherit box can open controls that the control kind must keep shut, so the rule of the
    // control kind is applied again after each click on one.
    if (pPage->OnInheritBox(wParam))
    {
        pPage->EnableByControlKind();
        pPage->EnableInheritBoxes();
    }
    else
        RunMatchingHandler(pPage, handlers, wParam);
    // Reached by every command once the page is ready, whether or not a handler matched. A control
    // without a handler therefore still reports its change to the sheet.
    pPage->NotifyChanged();
}

} // namespace

// ---- cCharaPage2 -----------------------------------------------------------------------------

cCharaPage2::cCharaPage2(cDlg* pParent, cWindowList* pRegistry)
    : cCharaPageBase(IDD_CHARA_PAGE2, pParent, pRegistry, 1, CharaPage2Groups, 14)
{
    TakeInstance(this);
    const int kButton = cCtrl::kTypeButton;
    const int kEdit = cCtrl::kTypeValueEdit;
    const int kCombo = cCtrl::kTypeCombo;
    // The table is declared with 13 slots and all of them are set here; another handler needs a
    // larger array in the class as well. A handler belongs to a control type and an id together.
    m_Handlers[0].Set(kButton, IDC_PREV, &cCharaPage2::OnPrev);
    m_Handlers[1].Set(kButton, IDC_NEXT, &cCharaPage2::OnNext);
    m_Handlers[2].Set(kCombo, IDC_GRAPHIC_KIND, &cCharaPage2::OnGraphicKindChanged);
    m_Handlers[3].Set(kEdit, IDC_GRAPHIC, &cCharaPage2::OnPreviewField);
    m_Handlers[4].Set(kEdit, IDC_GRAPHIC_OFFSET, &cCharaPage2::OnPreviewField);
    m_Handlers[5].Set(kEdit, IDC_MARK, &cCharaPage2::OnPreviewField);
    m_Handlers[6].Set(kCombo, IDC_FLY, &cCharaPage2::OnPreviewField);
    m_Handlers[7].Set(kCombo, IDC_INVINCIBLE, &cCharaPage2::OnPreviewField);
    m_Handlers[8].Set(kCombo, IDC_BLOCK, &cCharaPage2::OnPreviewField);
    m_Handlers[9].Set(kButton, IDC_GRAPHIC_LIST, &cCharaPage2::OnPickGraphic);
    m_Handlers[10].Set(kCombo, IDC_MARK_MODE, &cCharaPage2::OnMarkKindChanged);
    m_Handlers[11].Set(kButton, IDC_MARK_LIST, &cCharaPage2::OnPickMark);
    m_Handlers[12].Set(kCombo, IDC_SIGHT, &cCharaPage2::OnSightChanged);
    // In a constructor the call goes to this class's own Setup. Without a window yet it only
    // copies the record and binds the fields; OnInitDialog later adds the controls from these
    // bindings.
    Setup(g_StageDoc.m_pEditChara);
}

cCharaPage2::~cCharaPage2()
{
    DropInstance(this);
}

// Copies the record into m_Work and points every binding at a field of that copy, so the controls
// never write to the caller's record. It may be called again for another record: with a window
// present, the existing controls are attached to the new bindings at the end. A null entry leaves
// the page as it was.
void cCharaPage2::Setup(cEdChara* pEntry)
{
    if (!pEntry)
        return;
    m_Work = *pEntry;
    cEdChara& w = m_Work;
    BindInheritBoxes();
    m_vChecks.resize(3);
    m_vChecks[0].m_Bind.Set(1186, &w.m_bStartEffectLoop);
    m_vChecks[1].m_Bind.Set(1059, &w.m_bFixedDir);
    m_vChecks[2].m_Bind.Set(1061, &w.m_bAutoScrollSync);
    m_vByteEdits.resize(2);
    m_vByteEdits[0].m_Bind.Set(1256, AsChar(w.m_cZ), char(0), char(7), 1257, char(1));
    m_vByteEdits[1].m_Bind.Set(IDC_SIGHT_RANGE, AsChar(w.m_cSightRange), char(0), char(40), 1269, char(1));
    m_vShortEdits.resize(3);
    m_vShortEdits[0].m_Bind.Set(IDC_GRAPHIC, &w.m_sGraphic, short(1), short(999), 1037, short(1));
    m_vShortEdits[1].m_Bind.Set(IDC_GRAPHIC_OFFSET, &w.m_sGraphicOffset, short(-999), short(999), 1039,
                                short(1));
    m_vShortEdits[2].m_Bind.Set(IDC_MARK, &w.m_sMark, short(0), short(119), 1047, short(1));
    m_vNameCombos.resize(3);
    m_vNameCombos[0].m_Bind.Set(IDC_ANIME_SET, &w.m_sAnimeSet, &m_vAnimeSetNames, 0);
    m_vNameCombos[1].m_Bind.Set(1270, &w.m_sStartEffect, &m_vEffectNames, 0);
    m_vNameCombos[2].m_Bind.Set(1264, &w.m_sDeathEffect, &m_vEffectNames, 0);
    // Other methods reach the controls by their place in these tables, not by id: DrawPreview
    // reads signed combos 0, 1, 2 and 4, unsigned combo 3, short edits 0 to 2 and name combo 0,
    // and OnSightChanged reads signed combo 6. A reordering here has to be followed there.
    m_vSByteCombos.resize(7);
    m_vSByteCombos[0].m_Bind.Set(IDC_GRAPHIC_KIND, &w.m_cGraphicKind, GraphicKindNames.Data(), 0);
    m_vSByteCombos[1].m_Bind.Set(IDC_FLY, &w.m_cFly, g_FlyModeTable.Data(), 0);
    m_vSByteCombos[2].m_Bind.Set(IDC_INVINCIBLE, &w.m_cInvincible, g_InvincibleModeTable.Data(), 0);
    m_vSByteCombos[3].m_Bind.Set(1271, &w.m_cInvincibleEffect, InvincibleEffectNames.Data(), 0);
    m_vSByteCombos[4].m_Bind.Set(IDC_BLOCK, &w.m_cBlock, CharaOnOffNames.Data(), 0);
    // "しない" stands for 1: a size of n covers n x n cells.
    m_vSByteCombos[5].m_Bind.Set(1266, &w.m_cGiant, g_ScaleTable.Data(), 1);
    m_vSByteCombos[6].m_Bind.Set(IDC_SIGHT, &w.m_cSight, SightKindNames.Data(), 0);
    m_vUByteCombos.resize(4);
    m_vUByteCombos[0].m_Bind.Set(1258, &w.m_bTransparent, g_OffOnTable.Data(), 0);
    m_vUByteCombos[1].m_Bind.Set(1452, &w.m_cStartEffectRun, g_PlayModeTable.Data(), 0);
    m_vUByteCombos[2].m_Bind.Set(1179, &w.m_cDeathEffectRun, g_PlayModeTable.Data(), 0);
    m_vUByteCombos[3].m_Bind.Set(IDC_MARK_MODE, &w.m_cMarkMode, MarkShowNames.Data(), 0);
    // Pictures and buttons hold no field of the record, so the attaching at the end leaves them
    // out.
    m_vPictures.resize(2);
    m_vPictures[0].m_Bind.Set(1060, kCellDots, kCellDots);
    m_vPictures[1].m_Bind.Set(1070, kCellDots, kCellDots);
    BindButtons({IDC_GRAPHIC_LIST, IDC_MARK_LIST});
    // The name combos were bound to the addresses of the two name vectors, so the lines can be
    // filled in afterwards, but this has to happen before the controls are attached.
    FillLists();
    if (!m_hWnd)
        return;
    AttachCtrls(m_vInherit);
    AttachCtrls(m_vChecks);
    AttachCtrls(m_vByteEdits);
    AttachCtrls(m_vShortEdits);
    AttachCtrls(m_vNameCombos);
    AttachCtrls(m_vSByteCombos);
    AttachCtrls(m_vUByteCombos);
}

void cCharaPage2::FillLists()
{
    FillDbNameList(m_vAnimeSetNames, g_Database.m_vAnimeSet, nullptr, 0, 2, 1);
    // Both effect combos, start and death, share this one list, which comes from the character
    // effects and not from the effect table that page 3 uses.
    FillDbNameList(m_vEffectNames, g_Database.m_vCharaEffect, "なし", 0, 3, 0);
}

void cCharaPage2::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    AddCtrls(m_vInherit);
    AddCtrls(m_vChecks);
    AddCtrls(m_vByteEdits);
    AddCtrls(m_vShortEdits);
    AddCtrls(m_vNameCombos);
    AddCtrls(m_vSByteCombos);
    AddCtrls(m_vUByteCombos);
    AddCtrls(m_vPictures);
    AddCtrls(m_vButtons);
    AddCtrls(m_vStatics);
    InitCommon();
    cDlg::DataToCtrls();
    EnableInheritGroups();
    // Set after DataToCtrls, so that filling the controls runs no handlers, and before
    // DrawPreview, which returns at once while the page is not ready.
    m_bReady = 1;
    EnableInheritBoxes();
    EnableByControlKind();
    DrawPreview();
}

// Needed after values were loaded by code: setting a combo's selection from the program sends no
// CBN_SELCHANGE, so the controls that depend on it would keep the state of the previous entry.
void cCharaPage2::RunHandlers()
{
    RunChangeHandlers(this, m_Handlers);
}

// Another page may have changed the shared record since this one was last shown, so the copy is
// put into the controls again. The control kind has no control on this page and can only have
// changed elsewhere, hence EnableByControlKind on every activation, after the inherit groups so
// that its rule has the last word.
void cCharaPage2::OnSetActive()
{
    cDlg::DataToCtrls();
    EnableInheritGroups();
    EnableByControlKind();
    EnableInheritBoxes();
    ShowNumber();
    DrawPreview();
}

template <class T> int cCharaPage2::ComboData(cVector<cCtrlEntry<cCtrlCombo<T>>>& combos, int nId)
{
    auto* pEntry = FindCtrlById(combos, nId);
    return pEntry ? pEntry->m_Ctrl.GetData() : 0;
}

void cCharaPage2::OnGraphicKindChanged()
{
    // An inherited kind keeps the ranges it has.
    if (!GroupOfTicked(IDC_GRAPHIC_KIND))
        FollowGraphicKind(this, m_vSByteCombos[0].m_Ctrl, m_vShortEdits[0].m_Ctrl, m_vShortEdits[1].m_Ctrl,
                          IDC_GRAPHIC_LIST, -19, 19, -239, 239);
    DrawPreview();
}

void cCharaPage2::OnPickGraphic()
{
    // The picker opens for the kind now chosen in the combo, not the one in m_Work, which may be
    // older. The button is looked up by id and has to be among those given to BindButtons.
    PickGraphicInto(m_vShortEdits[0].m_Ctrl, &OpenGraphicDlgByKind, m_vSByteCombos[0].m_Ctrl.GetData(), this,
                    &FindCtrlById(m_vButtons, IDC_GRAPHIC_LIST)->m_Ctrl);
}

void cCharaPage2::OnMarkKindChanged()
{
    FollowMarkMode(this, m_vUByteCombos[3].m_Ctrl, IDC_MARK, IDC_MARK_LIST);
    DrawPreview();
}

void cCharaPage2::OnPickMark()
{
    // Marks have no kind combo to read: the argument that OnPickGraphic takes from the combo is
    // the fixed 4 here.
    PickGraphicInto(m_vShortEdits[2].m_Ctrl, &OpenGraphicDlg, 4, this,
                    &FindCtrlById(m_vButtons, IDC_MARK_LIST)->m_Ctrl);
}

void cCharaPage2::OnSightChanged()
{
    cCtrlCombo<signed char>& sight = m_vSByteCombos[6].m_Ctrl;
    // While the group is inherited its controls are left as the inherit box set them.
    if (GroupOfTicked(IDC_SIGHT))
        return;
    // The game gives a computer no sight of its own: only a player character has one to set.
    if (m_Work.m_cControl != 0)
    {
        // Both controls are shut for any control kind but 0, whatever the sight combo holds.
        EnableId(IDC_SIGHT, false);
        EnableId(IDC_SIGHT_RANGE, false);
        return;
    }
    EnableId(IDC_SIGHT, true);
    // The range opens only with a sight chosen: control kind 0 with sight 0 leaves the combo open
    // and the range shut, with sight 1 both are open.
    EnableId(IDC_SIGHT_RANGE, sight.GetData() != 0);
}

void cCharaPage2::EnableByControlKind()
{
    // A ticked box means an inherited value, and the combo stays as the inheritance left it. The
    // lookup relies on box 1034 being a row of CharaPage2Groups.
    if (FindCtrlById(m_vInherit, IDC_BLOCK_BOX)->m_Ctrl.GetCheck() == BST_CHECKED)
        return;
    // "ブロック" is a computer's behaviour.
    EnableId(IDC_BLOCK, m_Work.m_cControl == 1);
}

// Step answers false when there is no other entry to show, and nothing is refreshed then.
// Otherwise the inherit groups come first, because the handlers and the control kind rule ask
// which groups are ticked.
void cCharaPage2::StepAndRefresh(int nDelta)
{
    if (!Step(nDelta))
        return;
    EnableInheritGroups();
    RunHandlers();
    EnableByControlKind();
    EnableInheritBoxes();
}

void cCharaPage2::DrawPreview()
{
    // Handlers may call this before the controls exist or hold their data; reading them then would
    // draw a wrong character.
    if (!m_bReady)
        return;
    // A copy of the record takes the values now in the controls, so the preview follows each edit
    // while m_Work stays as it was. Fields not set below are drawn with their value in m_Work.
    cEdChara shown = m_Work;
    shown.m_cGraphicKind = static_cast<signed char>(m_vSByteCombos[0].m_Ctrl.GetData());
    shown.m_sGraphic = m_vShortEdits[0].m_Ctrl.ParseText();
    shown.m_sGraphicOffset = m_vShortEdits[1].m_Ctrl.ParseText();
    shown.m_sAnimeSet = static_cast<short>(m_vNameCombos[0].m_Ctrl.GetData());
    shown.m_cFly = static_cast<signed char>(m_vSByteCombos[1].m_Ctrl.GetData());
    shown.m_cInvincible = static_cast<signed char>(m_vSByteCombos[2].m_Ctrl.GetData());
    shown.m_cBlock = static_cast<signed char>(m_vSByteCombos[4].m_Ctrl.GetData());
    shown.m_cMarkMode = static_cast<unsigned char>(m_vUByteCombos[3].m_Ctrl.GetData());
    shown.m_sMark = m_vShortEdits[2].m_Ctrl.ParseText();
    DrawInto(1060, shown);
    DrawInto(1070, shown);
}

void cCharaPage2::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    OnPageCommand(this, m_Handlers, wParam);
}

// ---- cCharaPage3 -----------------------------------------------------------------------------

cCharaPage3::cCharaPage3(cDlg* pParent, cWindowList* pRegistry)
    : cCharaPageBase(IDD_CHARA_PAGE3, pParent, pRegistry, 2, CharaPage3Groups, 13)
{
    TakeInstance(this);
    m_Handlers[0].Set(cCtrl::kTypeButton, IDC_PREV, &cCharaPage3::OnPrev);
    m_Handlers[1].Set(cCtrl::kTypeButton, IDC_NEXT, &cCharaPage3::OnNext);
    // The entries with OnNothing match their control but do no work; OnPageCommand tells the sheet
    // of the change after any of them.
    m_Handlers[2].Set(cCtrl::kTypeCombo, IDC_ACT_RANGE, &cCharaPage3::OnNothing);
    m_Handlers[3].Set(cCtrl::kTypeCheck, IDC_GROUP, &cCharaPage3::OnGroupChanged);
    m_Handlers[4].Set(cCtrl::kTypeCheck, IDC_HOLD_ITEM, &cCharaPage3::OnNothing);
    Setup(g_StageDoc.m_pEditChara);
}

cCharaPage3::~cCharaPage3()
{
    DropInstance(this);
}

// Works as on page 2: the copy first, then bindings into the copy, and the controls attached again
// only if the window exists. The value controls are bound here by fixed slots, of which
// OnGroupChanged relies on check 0 being the group check.
void cCharaPage3::Setup(cEdChara* pEntry)
{
    if (!pEntry)
        return;
    m_Work = *pEntry;
    cEdChara& w = m_Work;
    BindInheritBoxes();
    m_vChecks.resize(2);
    m_vChecks[0].m_Bind.Set(IDC_GROUP, &w.m_bGroup);
    m_vChecks[1].m_Bind.Set(IDC_HOLD_ITEM, &w.m_bHoldItem);
    m_vByteEdits.resize(2);
    m_vByteEdits[0].m_Bind.Set(1067, AsChar(w.m_cBodyImpact), char(-20), char(20), 1068, char(1));
    m_vByteEdits[1].m_Bind.Set(1069, AsChar(w.m_cImpactResist), char(0), char(20), 1070, char(1));
    m_vShortEdits.resize(2);
    m_vShortEdits[0].m_Bind.Set(1259, &w.m_sInertiaStop, short(0), short(200), 1260, short(1));
    m_vShortEdits[1].m_Bind.Set(IDC_GROUP_NO, &w.m_sGroupNo, short(0), short(59), 1080, short(1));
    m_vEdits.resize(5);
    // The lowest HP is 1, so a character cannot be given none, while SP and defence may be 0. Body
    // attack and score may also be negative.
    m_vEdits[0].m_Bind.Set(1061, &w.m_nHp, 1, kValueLimit, 1062, 1);
    m_vEdits[1].m_Bind.Set(1063, &w.m_nSp, 0, kValueLimit, 1064, 1);
    m_vEdits[2].m_Bind.Set(1065, &w.m_nBodyAttack, -kValueLimit, kValueLimit, 1066, 1);
    m_vEdits[3].m_Bind.Set(1081, &w.m_nDefence, 0, kValueLimit, 1082, 1);
    m_vEdits[4].m_Bind.Set(1071, &w.m_nScore, -kValueLimit, kValueLimit, 1072, 1);
    m_vNameCombos.resize(1);
    m_vNameCombos[0].m_Bind.Set(1230, &w.m_sBodyEffect, &m_vEffectNames, 0);
    m_vSByteCombos.resize(3);
    m_vSByteCombos[0].m_Bind.Set(1231, &w.m_cBodyHitRange, BodyBoxNames.Data(), 0);
    m_vSByteCombos[1].m_Bind.Set(IDC_ACT_RANGE, &w.m_cActRange, ActionRangeNames.Data(), 0);
    m_vSByteCombos[2].m_Bind.Set(1078, &w.m_cActCondType, ActionJudgeNames.Data(), 0);
    m_vPictures.resize(1);
    m_vPictures[0].m_Bind.Set(1060, kCellDots, kCellDots);
    BindButtons({});
    FillEffects();
    if (!m_hWnd)
        return;
    AttachCtrls(m_vInherit);
    AttachCtrls(m_vChecks);
    AttachCtrls(m_vByteEdits);
    AttachCtrls(m_vShortEdits);
    AttachCtrls(m_vEdits);
    AttachCtrls(m_vNameCombos);
    AttachCtrls(m_vSByteCombos);
}

void cCharaPage3::FillEffects()
{
    // This list comes from g_Database.m_vEffect and page 2's from m_vCharaEffect, so the same
    // effect number names different entries on the two pages.
    FillDbNameList(m_vEffectNames, g_Database.m_vEffect, "なし", 0, 2, 0);
}

void cCharaPage3::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnInitDialog(wParam, lParam);
    AddCtrls(m_vInherit);
    AddCtrls(m_vChecks);
    AddCtrls(m_vByteEdits);
    AddCtrls(m_vShortEdits);
    AddCtrls(m_vEdits);
    AddCtrls(m_vNameCombos);
    AddCtrls(m_vSByteCombos);
    AddCtrls(m_vPictures);
    AddCtrls(m_vButtons);
    AddCtrls(m_vStatics);
    InitCommon();
    cDlg::DataToCtrls();
    EnableInheritGroups();
    m_bReady = 1;
    EnableByControlKind();
    EnableInheritBoxes();
    // Draws m_Work as it stands; unlike page 2, this page does not lay the values of its controls
    // over it.
    OnPaint();
}

void cCharaPage3::RunHandlers()
{
    RunChangeHandlers(this, m_Handlers);
}

void cCharaPage3::OnSetActive()
{
    cDlg::DataToCtrls();
    EnableInheritGroups();
    EnableByControlKind();
    EnableInheritBoxes();
    ShowNumber();
    OnPaint();
}

void cCharaPage3::OnGroupChanged()
{
    cCtrlCheck<unsigned char>& group = m_vChecks[0].m_Ctrl;
    // A disabled check belongs to a character whose control kind has no group, and a ticked
    // inherit box to an inherited one; in both cases the number field is not this handler's to
    // switch.
    if (!group.IsEnabled() || GroupOfTicked(IDC_GROUP))
        return;
    EnableId(IDC_GROUP_NO, group.GetCheck() == BST_CHECKED);
}

// Opens four sets of controls for control kind 1 and shuts them for any other. With kind 0 and
// only the score's box 1035 ticked, 1257, 1078, 1180, 1079 and 1077 are shut and 1071 is left
// alone. The short sets are filled up with 0, which is no id and is skipped.
void cCharaPage3::EnableByControlKind()
{
    const bool bComputer = m_Work.m_cControl == 1;
    for (const auto& set : kPage3ComputerOnly)
    {
        if (GroupOfTicked(set[0]))
            continue;
        for (const WORD wId : set)
            if (wId)
                EnableId(wId, bComputer);
    }
}

void cCharaPage3::StepAndRefresh(int nDelta)
{
    if (!Step(nDelta))
        return;
    EnableInheritGroups();
    RunHandlers();
    EnableByControlKind();
    EnableInheritBoxes();
}

void cCharaPage3::OnCommand(WPARAM wParam, LPARAM lParam)
{
    cDlg::OnCommand(wParam, lParam);
    OnPageCommand(this, m_Handlers, wParam);
}
