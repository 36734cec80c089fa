/*
 * Builds the dialogs that edit the shot part of a command, for shots, swords and three kinds of
 * summons. A constructor first obtains the part through TakeShot, gives a new command its
 * defaults, fills the name lists, and then ties control ids to fields of the part with their
 * ranges. Later steps read the controls by id and enable, disable or refill the ones that depend
 * on them. TakeShot has to come first, because the binding and list helpers all work through
 * m_pShot. Palette lists remember which palette they show, so that ordinary changes do not reload
 * them.
 */
#include "editor/commands/cmd_shot_dlgs.h"

#include "editor/commands/db_name_list.h"
#include "editor/controls/dlg_ids.h"
#include "editor/controls/page_helpers.h"
#include "editor/palette/cond_dlgs.h"
#include "editor/palette/graphic_dlg.h"
#include "editor/shell/project_load.h"
#include "editor/shell/stage_doc.h"
#include "project/common_palette.h"
#include "project/database.h"
#include "project/stage.h"
#include "vocab/flow_tables.h"
#include "vocab/move_shot_tables.h"

namespace
{

// "取得アイテム": the codes are 0 none, 1 the common palette, 2 the stage palette.
constexpr const char* const kItemPalettes[] = {"なし", "コモンパレット", "ステージパレット", ""};
// The position in the list is the stored code, so leaving out the stage palette at the end keeps
// codes 0 and 1 the same in both lists.
constexpr const char* const kItemPalettesCommon[] = {"なし", "コモンパレット", ""};

constexpr short kOffsetRange = 640;
// Labels and edits pair up by position: label 1151 belongs to edit 1041, which is bound to
// m_asFormParam[0]. Reordering one array alone would put a caption beside the wrong parameter.
constexpr int kFormLabels[3] = {1151, 1152, 1153};
constexpr int kFormEdits[3] = {1041, 1042, 1043};
constexpr int kMoveLabels[3] = {1154, 1155, 1156};
// These ids are not consecutive, so the order here is what ties label 1155 to edit 1058 and
// m_asMoveParam[1].
constexpr int kMoveEdits[3] = {1044, 1058, 1060};

// The byte edits take a char pointer while the part stores signed char, a distinct type of the
// same size. The result points at the field itself, not at a copy, so the part must outlive the
// control bound to it.
char* Byte(signed char& c)
{
    return reinterpret_cast<char*>(&c);
}

} // namespace

// ---- the shot part ---------------------------------------------------------------------------

cCmdShotPartDlg::cCmdShotPartDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                 cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
}

// Has to run before any other helper that touches the part. The returned reference and m_pShot
// name the same object, so defaults written through one are seen through the other.
cEdShot& cCmdShotPartDlg::TakeShot(bool bEffect)
{
    cEdCmd& cmd = Cmd();
    if (IsNew())
    {
        cmd.NewShot();
        cmd.m_sAnime = 1;
        cmd.m_sSound = 1;
        if (bEffect)
            cmd.Shot()->m_sEffect = 1;
    }
    // Runs for old commands too: besides supplying an absent part, it sets the pointer that
    // BindEffectList, BindItemPalette and the summon helpers dereference without a check.
    m_pShot = &EnsureShot();
    return *m_pShot;
}

void cCmdShotPartDlg::BindEffectList()
{
    // The lines are kept in a member because the combo is given their address, which a local list
    // would not survive.
    FillDbNameList(m_vEffectLines, g_Database.m_vEffect, "なし", 0, 2, 0);
    NewBind(m_vShortCombos).Set(1230, &m_pShot->m_sEffect, &m_vEffectLines, 0);
}

void cCmdShotPartDlg::BindItemPalette()
{
    const bool bCommonEntry = g_StageDoc.m_nEditContext == EDIT_COMMON_PALETTE;
    NewBind(m_vUByteCombos)
        .Set(1270, &m_pShot->m_cItemPalette, bCommonEntry ? kItemPalettesCommon : kItemPalettes, 0);
    // The first list is chosen from the stored field, since this runs while the dialog is still
    // being built. With palette 0 no list is made and the item combo starts without names.
    if (m_pShot->m_cItemPalette == 1)
        MakeNameList(m_vItemLines, g_CommonPalette.m_vItem);
    else if (m_pShot->m_cItemPalette == 2)
        MakeNameList(m_vItemLines, g_Stage.m_vItemPalette);
    // Records what the list holds now. If the command was stored with palette 2, the first
    // ApplyItemPalette finds 2 already shown and skips the reload; choosing 1 then differs and
    // loads the common items.
    m_nItemLinesPalette = m_pShot->m_cItemPalette;
    NewBind(m_vShortCombos).Set(12640, &m_pShot->m_sItem, &m_vItemLines, 1);
}

// Callers may run this on every control change, because an unchanged palette returns at once. The
// caller owns both the lines and the record of the shown palette, and the two must be passed as a
// matching pair.
template <class E>
void cCmdShotPartDlg::ShowPaletteEntries(int nComboId, int& nShownPalette, int nPalette,
                                         const cVector<E>& entries, cVector<std::string>& lines)
{
    if (nShownPalette == nPalette)
        return;
    // Stored before the reload, so a nested call for the same palette would stop at the check
    // above.
    nShownPalette = nPalette;
    SetComboNameList(m_vShortCombos, nComboId, lines, entries);
}

// Reads the palette from the control, not from the field, so it follows the choice on screen. It
// relies on BindItemPalette having set the record of the listed palette.
void cCmdShotPartDlg::ApplyItemPalette()
{
    switch (Value(1270))
    {
        // The list and its record stay as they are, so going from 2 to 0 and back to 2 only
        // enables the combo again, without a reload.
        case 0:
            EnableId(12640, false);
            break;
        case 1:
            EnableId(12640, true);
            ShowPaletteEntries(12640, m_nItemLinesPalette, 1, g_CommonPalette.m_vItem, m_vItemLines);
            break;
        case 2:
            EnableId(12640, true);
            ShowPaletteEntries(12640, m_nItemLinesPalette, 2, g_Stage.m_vItemPalette, m_vItemLines);
            break;
        // A value outside 0 to 2 leaves both the enabled state and the list untouched.
        default:
            break;
    }
}

// The template body is in this source file, so other source files can link only against the
// element types instantiated here. A palette of another entry type needs its own line.
template void cCmdShotPartDlg::ShowPaletteEntries(int, int&, int, const cVector<cEdBlock>&,
                                                  cVector<std::string>&);
template void cCmdShotPartDlg::ShowPaletteEntries(int, int&, int, const cVector<cEdChara>&,
                                                  cVector<std::string>&);
template void cCmdShotPartDlg::ShowPaletteEntries(int, int&, int, const cVector<cEdItem>&,
                                                  cVector<std::string>&);

// ---- 209 -------------------------------------------------------------------------------------

cCmdShotDlg::cCmdShotDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdShotPartDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    const bool bNew = IsNew();
    cEdShot& shot = TakeShot(true);
    // These come after TakeShot, which creates the part they are stored in and has already set
    // animation, sound and effect to 1.
    if (bNew)
    {
        shot.m_sGraphic = 1;
        cmd.m_sTime = 1;
        shot.m_sSpeed = 20;
        shot.m_nPower = 1;
        shot.m_bPierceBlock = 1;
        shot.m_cZ = 3;
    }
    BindTiming(true);
    // The limits 1 to 120 also bound what OnPaint looks up in the picture sheet, so a wider range
    // needs a sheet with more cells.
    NewBind(m_vShortEdits).Set(1036, &shot.m_sGraphic, short(1), short(120), 1037, short(1));
    NewBind(m_vButtons).SetId(1446);
    NewBind(m_vBitmaps).Set(1070, 16, 16);
    NewBind(m_vChecks).Set(1147, &shot.m_bTransparent);
    NewBind(m_vByteEdits).Set(1256, Byte(shot.m_cZ), char(0), char(7), 1257, char(1));
    NewBind(m_vSByteCombos).Set(12641, &shot.m_cFormation, g_FormationTable.Data(), 0);
    // The three parameter edits keep one range of 0 to 999 for all formations; ApplyFormation
    // later settles what they show for the chosen one.
    NewBind(m_vShortEdits).Set(1041, &shot.m_asFormParam[0], short(0), short(999), 1051, short(1));
    NewBind(m_vShortEdits).Set(1042, &shot.m_asFormParam[1], short(0), short(999), 1052, short(1));
    NewBind(m_vShortEdits).Set(1043, &shot.m_asFormParam[2], short(0), short(999), 1056, short(1));
    // 127 is the largest value a signed char holds, so the limit cannot be raised without widening
    // the field.
    NewBind(m_vByteEdits).Set(1069, Byte(shot.m_cCount), char(1), char(127), 1071, char(1));
    NewBind(m_vByteEdits).Set(1259, Byte(shot.m_cClones), char(0), char(20), 1260, char(1));
    NewBind(m_vUByteCombos).Set(1128, &shot.m_cDir, g_DirTable.Data(), 0);
    NewBind(m_vUByteCombos).Set(1136, &shot.m_cFormBase, g_FormationBaseTable.Data(), 0);
    NewBind(m_vChecks).Set(1063, &shot.m_bAimTarget);
    NewBind(m_vUByteCombos).Set(1484, &shot.m_cAimTarget, g_TargetNoTable.Data(), 0);
    NewBind(m_vShortEdits).Set(1130, &shot.m_sAngle, short(-kAngleRange), kAngleRange, 1132, short(1));
    NewBind(m_vShortEdits).Set(1133, &shot.m_sAngleClone, short(-kAngleRange), kAngleRange, 1134, short(1));
    NewBind(m_vChecks).Set(1158, &shot.m_bMirrorTurn);
    NewBind(m_vShortEdits).Set(11135, &shot.m_sSpread, short(0), short(180), 11136, short(1));
    NewBind(m_vChecks).Set(1062, &shot.m_bPosByAngle);
    // Negating a short gives an int, so the lower limit is cast back to match the type of the
    // other arguments. The edit accepts -640 to 640.
    NewBind(m_vShortEdits).Set(1040, &shot.m_sOffsetX, short(-kOffsetRange), kOffsetRange, 1045, short(1));
    NewBind(m_vShortEdits)
        .Set(1046, &shot.m_sOffsetXClone, short(-kOffsetRange), kOffsetRange, 1047, short(1));
    NewBind(m_vChecks).Set(1053, &shot.m_bFlipX);
    NewBind(m_vShortEdits).Set(1048, &shot.m_sOffsetY, short(-kOffsetRange), kOffsetRange, 1049, short(1));
    NewBind(m_vShortEdits)
        .Set(1050, &shot.m_sOffsetYClone, short(-kOffsetRange), kOffsetRange, 1054, short(1));
    NewBind(m_vChecks).Set(1055, &shot.m_bFlipY);
    BindAnimeList();
    BindSoundList();
    NewBind(m_vChecks).Set(1435, &cmd.m_bMuteOffScreen);
    NewBind(m_vByteEdits).Set(1261, Byte(shot.m_cFaction), char(0), char(7), 1262, char(1));
    NewBind(m_vChecks).Set(1148, &shot.m_bUserFaction);
    NewBind(m_vSByteCombos).Set(1266, &shot.m_cEnlarge, g_ScaleTable.Data(), 1);
    // The sword dialog stores its sword type in this same field, so the number means a guidance
    // kind only for this command.
    NewBind(m_vUByteCombos).Set(1265, &shot.m_cMoveType, g_GuidanceTable.Data(), 0);
    NewBind(m_vShortEdits).Set(1044, &shot.m_asMoveParam[0], short(0), short(999), 1057, short(1));
    NewBind(m_vShortEdits).Set(1058, &shot.m_asMoveParam[1], short(0), short(999), 1059, short(1));
    NewBind(m_vShortEdits).Set(1060, &shot.m_asMoveParam[2], short(0), short(999), 1061, short(1));
    NewBind(m_vUByteCombos).Set(1483, &shot.m_cMoveTarget, g_TargetNoTable.Data(), 0);
    NewBind(m_vChecks).Set(1064, &shot.m_bSyncScroll);
    NewBind(m_vShortEdits).Set(1118, &shot.m_sSpeed, short(-200), short(200), 1119, short(1));
    NewBind(m_vShortEdits).Set(1120, &shot.m_sSpeedClone, short(-200), short(200), 1121, short(1));
    NewBind(m_vChecks).Set(1177, &shot.m_bUseAccel);
    NewBind(m_vShortEdits).Set(1126, &shot.m_sAccel, short(-200), short(200), 1127, short(1));
    NewBind(m_vShortEdits).Set(1129, &shot.m_sAccelClone, short(-200), short(200), 1135, short(1));
    NewBind(m_vChecks).Set(1176, &shot.m_bUseRange);
    NewBind(m_vShortEdits).Set(1122, &shot.m_sRange, short(0), short(64), 1123, short(1));
    // The clone value may be negative, from -40 to 40, although the range above it starts at 0.
    // The life pair below follows the same pattern.
    NewBind(m_vShortEdits).Set(11240, &shot.m_sRangeClone, short(-40), short(40), 11270, short(1));
    NewBind(m_vChecks).Set(1157, &shot.m_bNoVanishAtEnd);
    NewBind(m_vChecks).Set(1393, &shot.m_bUseLife);
    NewBind(m_vShortEdits).Set(1394, &shot.m_sLife, short(1), short(999), 1395, short(1));
    NewBind(m_vShortEdits).Set(11241, &shot.m_sLifeClone, short(-99), short(99), 11271, short(1));
    NewBind(m_vChecks).Set(1146, &shot.m_bVanishOnShot);
    NewBind(m_vByteEdits).Set(1124, Byte(shot.m_cVanishValue), char(1), char(9), 1125, char(1));
    NewBind(m_vChecks).Set(1149, &shot.m_bPierceBlock);
    NewBind(m_vChecks).Set(1150, &shot.m_bPierceChara);
    NewBind(m_vChecks).Set(1159, &shot.m_bPierceBlockChara);
    NewBind(m_vIntEdits).Set(1065, &shot.m_nPower, -999999, 999999, 1066, 1);
    NewBind(m_vByteEdits).Set(1067, Byte(shot.m_cImpact), char(-20), char(20), 1068, char(1));
    BindEffectList();
    NewBind(m_vChecks).Set(1160, &shot.m_bAttack);
    NewBind(m_vUByteCombos).Set(1231, &shot.m_cAttackFlow, g_FlowIdAllTable.Data(), 0);
    BindItemPalette();
}

cCmdShotDlg::~cCmdShotDlg()
{
    DropInstance(this);
}

// Decides whether the target combo 1484 can be used. Formations 3 and 5 need 0 in combo 1136,
// formation 4 never uses it, and the others follow check 1063. Since the answer depends on those
// two controls as well as on the formation, OnCtrlChanged calls this too.
void cCmdShotDlg::ApplyAimTarget(int nFormation)
{
    if (nFormation == 3 || nFormation == 5)
        EnableId(1484, Value(1136) == 0);
    else if (nFormation == 4)
        EnableId(1484, false);
    else
        EnableId(1484, Value(1063) != 0);
}

// Runs when the formation is first shown or newly selected, not on every change, because it
// overwrites check 1063 for formations 3, 4 and 5.
void cCmdShotDlg::ApplyFormation()
{
    const int nFormation = Value(12641);
    // 落雷 and 包囲 always aim at their object, 爆発 spreads all round.
    if (nFormation == 3 || nFormation == 5)
    {
        EnableId(1063, false);
        SetCheckId(1063, 1);
    }
    else if (nFormation == 4)
    {
        EnableId(1063, false);
        SetCheckId(1063, 0);
    }
    else
        EnableId(1063, true);
    ApplyAimTarget(nFormation);
    EnableId(1062, nFormation == 0 || nFormation == 2);
    EnableId(1136, nFormation == 3 || nFormation == 5);
    ApplyItemTable(*this, g_FormationParamTable, nFormation, m_byFormShown, kFormLabels, kFormEdits);
}

void cCmdShotDlg::ApplyGuidance()
{
    const int nGuidance = Value(1265);
    // Only guidance kinds 3 and 6 make use of the target combo.
    EnableId(1483, nGuidance == 3 || nGuidance == 6);
    ApplyItemTable(*this, g_GuidanceParamTable, nGuidance, m_byMoveShown, kMoveLabels, kMoveEdits);
}

// OnCtrlChanged does not apply the parameter tables, so the values the dialog opens with get
// theirs here. Afterwards OnDlgCommand does it when one of the two combos changes.
void cCmdShotDlg::AfterFirstChange()
{
    ApplyFormation();
    ApplyGuidance();
}

// Recomputes each dependent control from the current values, whichever control changed. The steps
// do not build on one another, so a new rule can be added without regard to order.
void cCmdShotDlg::OnCtrlChanged()
{
    const int nFormation = Value(12641);
    // Outside 0 to 5 there is no formation to judge by, and 1484 keeps its state. Without the test
    // such a value would fall into the branch that follows check 1063.
    if (nFormation >= 0 && nFormation <= 5)
        ApplyAimTarget(nFormation);
    // The faction number is open only while the user's own faction is not taken instead.
    EnableId(1261, Value(1148) == 0);
    const bool bAccel = Value(1177) != 0;
    EnableId(1126, bAccel);
    EnableId(1129, bAccel);
    const bool bRange = Value(1176) != 0;
    EnableId(1122, bRange);
    EnableId(11240, bRange);
    EnableId(1157, bRange);
    const bool bLife = Value(1393) != 0;
    EnableId(1394, bLife);
    EnableId(11241, bLife);
    EnableId(1124, Value(1146) != 0);
    EnableId(1231, Value(1160) != 0);
    ApplyItemPalette();
}

bool cCmdShotDlg::OnDlgCommand(WPARAM wParam)
{
    // Sees every command before the ids are sorted out, so the sound preview also works for
    // controls this method does not handle.
    PreviewSoundOn(wParam);
    const WORD wId = LOWORD(wParam);
    const WORD wCode = HIWORD(wParam);
    if (wId == 1446 && wCode == BN_CLICKED)
    {
        // The picker works on a local copy. The edit changes only if the picker reports success,
        // so a cancelled choice leaves the number alone.
        short sGraphic = static_cast<short>(Value(1036));
        if (OpenGraphicDlgByKind(&sGraphic, 3, this, CtrlById(1446)))
            if (auto* pEdit = dynamic_cast<cCtrlEditVal<short>*>(CtrlById(1036)))
                pEdit->SetValue(sGraphic);
        return true;
    }
    // Until the dialog is ready, selection messages are passed on as unhandled and do not reapply
    // the tables.
    if (!m_bReady || wCode != CBN_SELCHANGE)
        return false;
    if (wId == 12641)
    {
        ApplyFormation();
        return true;
    }
    if (wId == 1265)
    {
        ApplyGuidance();
        return true;
    }
    return false;
}

void cCmdShotDlg::OnPaint()
{
    // Painting can be asked for before the controls exist, and the code below takes the first
    // bitmap without a further test.
    if (!m_bReady || m_vBitmaps.empty() || m_vCtrls.empty())
        return;
    cCtrlBitmap& picture = m_vBitmaps[0].m_Ctrl;
    cBitmap& surface = picture.m_Surface;
    if (!surface.m_hDC)
        return;
    const int nGraphic = Value(1036);
    surface.Fill(0);
    // The sheet holds 30 graphics per column, with columns 32 pixels apart and rows 16. Graphic 31
    // gives column 1 and row 1, so the source is (32, 16); graphic 120 gives column 4 and row 0,
    // so (128, 0). Only 16 of the 32 pixels across are copied.
    surface.Blt(0, 0, 16, 16, g_Bitmap[PIC_SHOT], 32 * (nGraphic / 30), 16 * (nGraphic % 30), true);
    // The cell is composed off screen and copied to the window in one step, so the cleared
    // background does not show in between.
    if (picture.m_WindowDc.m_hDC)
        BitBlt(picture.m_WindowDc.m_hDC, 0, 0, 16, 16, surface.m_hDC, 0, 0, SRCCOPY);
}

// ---- 224 -------------------------------------------------------------------------------------

cCmdSwordDlg::cCmdSwordDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                           cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdShotPartDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    const bool bNew = IsNew();
    cEdShot& shot = TakeShot(true);
    // A new sword starts out piercing blocks and characters, with power 10; a new shot pierces
    // blocks only and has power 1.
    if (bNew)
    {
        shot.m_bPierceBlock = 1;
        shot.m_bPierceChara = 1;
        shot.m_bVanishOnShot = 0;
        shot.m_nPower = 10;
        shot.m_cZ = 3;
    }
    // Passes false where the shot dialog passes true. The time in edit 1113 comes from the sword
    // type instead, through ShowSwordTime.
    BindTiming(false);
    NewBind(m_vByteEdits).Set(1261, Byte(shot.m_cFaction), char(0), char(7), 1262, char(1));
    NewBind(m_vChecks).Set(1148, &shot.m_bUserFaction);
    // No name for an empty choice is passed, unlike in the effect list, as a sword needs a type.
    FillDbNameList(m_vSwordLines, g_Database.m_vSwordType, nullptr, 0, 2, 0);
    // The sword type is kept in m_cMoveType, the field that holds the guidance kind in the shot
    // dialog.
    NewBind(m_vUByteCombos).Set(1221, &shot.m_cMoveType, &m_vSwordLines, 0);
    NewBind(m_vSByteCombos).Set(1266, &shot.m_cEnlarge, g_ScaleTable.Data(), 1);
    NewBind(m_vIntEdits).Set(1065, &shot.m_nPower, -999999, 999999, 1066, 1);
    NewBind(m_vByteEdits).Set(1067, Byte(shot.m_cImpact), char(-20), char(20), 1068, char(1));
    BindEffectList();
    NewBind(m_vChecks).Set(1160, &shot.m_bAttack);
    NewBind(m_vUByteCombos).Set(1231, &shot.m_cAttackFlow, g_FlowIdAllTable.Data(), 0);
    BindItemPalette();
    NewBind(m_vChecks).Set(1147, &shot.m_bTransparent);
    NewBind(m_vByteEdits).Set(1256, Byte(shot.m_cZ), char(0), char(7), 1257, char(1));
    BindAnimeList();
    BindSoundList();
    NewBind(m_vChecks).Set(1435, &cmd.m_bMuteOffScreen);
}

cCmdSwordDlg::~cCmdSwordDlg()
{
    DropInstance(this);
}

// Looks the time up in the database by the type selected in combo 1221 and puts it in the edit. It
// must run again whenever that selection changes, or the edit would show the previous type's time.
void cCmdSwordDlg::ShowSwordTime()
{
    if (auto* pEdit = dynamic_cast<cCtrlEditVal<short>*>(CtrlById(1113)))
        pEdit->SetValue(g_Database.GetSwordTypeTime(static_cast<short>(Value(1221))));
}

void cCmdSwordDlg::AfterFirstChange()
{
    ShowSwordTime();
}

void cCmdSwordDlg::OnCtrlChanged()
{
    EnableId(1261, Value(1148) == 0);
    EnableId(1231, Value(1160) != 0);
    ApplyItemPalette();
}

bool cCmdSwordDlg::OnDlgCommand(WPARAM wParam)
{
    PreviewSoundOn(wParam);
    // Only a new sword type needs work beyond OnCtrlChanged; other commands are reported as
    // unhandled.
    if (ShownSelChange(wParam, 1221))
    {
        ShowSwordTime();
        return true;
    }
    return false;
}

// ---- the summons -----------------------------------------------------------------------------

cCmdSummonDlg::cCmdSummonDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                             cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdShotPartDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
}

// Must be called for existing commands as well, since the TakeShot call inside is what sets
// m_pShot for the summon dialogs. No effect default is asked for, because they bind no effect
// combo.
void cCmdSummonDlg::SetNewSummonDefaults()
{
    const bool bNew = IsNew();
    cEdShot& shot = TakeShot(false);
    if (bNew)
    {
        Cmd().m_sTime = 1;
        shot.m_sSummonEntry = 1;
    }
}

// Uses the same two fields as the shot dialog's range but other controls and limits: there the
// range is 0 to 64 on edit 1122, here 1 to 9999 on 1394, an id the shot dialog gives to its life
// value.
void cCmdSummonDlg::BindSummonRange(bool bNew)
{
    cEdShot& shot = *m_pShot;
    if (bNew)
    {
        shot.m_bNoScore = 1;
        shot.m_bUseRange = 1;
        shot.m_sRange = 100;
    }
    NewBind(m_vChecks).Set(1393, &shot.m_bUseRange);
    NewBind(m_vShortEdits).Set(1394, &shot.m_sRange, short(1), short(9999), 1395, short(1));
}

void cCmdSummonDlg::ApplySummonRange()
{
    EnableId(1394, Value(1393) != 0);
}

// Expects m_pShot to be set and m_vSummonLines to be filled, so the constructors call
// SetNewSummonDefaults and FillSummonList first.
void cCmdSummonDlg::BindSummonCommon()
{
    cEdCmd& cmd = Cmd();
    cEdShot& shot = *m_pShot;
    // An entry of the common palette gets the shorter table, so it cannot refer to entries of a
    // stage.
    const bool bCommonEntry = g_StageDoc.m_nEditContext == EDIT_COMMON_PALETTE;
    NewBind(m_vUByteCombos)
        .Set(1379, &shot.m_cSummonPalette,
             (bCommonEntry ? g_SummonCommonPaletteTable : g_SummonPaletteTable).Data(), 0);
    NewBind(m_vShortCombos).Set(1385, &shot.m_sSummonEntry, &m_vSummonLines, 1);
    NewBind(m_vSByteCombos).Set(12641, &shot.m_cFormation, g_FormationTable.Data(), 0);
    NewBind(m_vShortEdits).Set(1041, &shot.m_asFormParam[0], short(0), short(999), 1051, short(1));
    NewBind(m_vShortEdits).Set(1042, &shot.m_asFormParam[1], short(0), short(999), 1052, short(1));
    NewBind(m_vShortEdits).Set(1043, &shot.m_asFormParam[2], short(0), short(999), 1056, short(1));
    NewBind(m_vByteEdits).Set(1069, Byte(shot.m_cCount), char(1), char(127), 1071, char(1));
    NewBind(m_vUByteCombos).Set(1128, &shot.m_cDir, g_DirTable.Data(), 0);
    NewBind(m_vUByteCombos).Set(1136, &shot.m_cFormBase, g_FormationBaseTable.Data(), 0);
    NewBind(m_vUByteCombos).Set(1484, &shot.m_cAimTarget, g_TargetNoTable.Data(), 0);
    NewBind(m_vShortEdits).Set(1040, &shot.m_sOffsetX, short(-kOffsetRange), kOffsetRange, 1045, short(1));
    NewBind(m_vChecks).Set(1053, &shot.m_bFlipX);
    NewBind(m_vShortEdits).Set(1048, &shot.m_sOffsetY, short(-kOffsetRange), kOffsetRange, 1049, short(1));
    NewBind(m_vChecks).Set(1055, &shot.m_bFlipY);
    BindTiming(true);
    BindAnimeList();
    BindSoundList();
    NewBind(m_vChecks).Set(1435, &cmd.m_bMuteOffScreen);
}

// Makes the first list from the stored palette, before combo 1379 is bound. The codes differ from
// those of the item palette: here 0 is common and 1 is stage, there 1 is common and 2 is stage.
template <class E> void cCmdSummonDlg::FillSummonList(const cVector<E>& common, const cVector<E>& stage)
{
    const int nPalette = m_pShot->m_cSummonPalette;
    if (nPalette == 0)
        MakeNameList(m_vSummonLines, common);
    else if (nPalette == 1)
        MakeNameList(m_vSummonLines, stage);
    m_nSummonLinesPalette = nPalette;
}

template <class E>
void cCmdSummonDlg::ShowSummonEntriesOf(int nPalette, const cVector<E>& common, const cVector<E>& stage)
{
    // Other values, such as an empty selection, keep the present list. Both lists are references
    // of one type, so the choice between them copies nothing.
    if (nPalette == 0 || nPalette == 1)
        ShowPaletteEntries(1385, m_nSummonLinesPalette, nPalette, nPalette == 0 ? common : stage,
                           m_vSummonLines);
}

void cCmdSummonDlg::ApplyTarget(int nFormation)
{
    EnableId(1484, nFormation == 3 || nFormation == 5);
}

// Reaches the target rule through the virtual ApplyTarget, so the character dialog's stricter
// version applies without a change here.
void cCmdSummonDlg::ApplyFormation()
{
    const int nFormation = Value(12641);
    EnableId(1136, nFormation == 3 || nFormation == 5);
    ApplyTarget(nFormation);
    ApplyItemTable(*this, g_FormationParamTable, nFormation, m_byFormShown, kFormLabels, kFormEdits);
}

// This waits until the dialog is built; called from the base constructor, ApplyTarget would not
// reach the derived version.
void cCmdSummonDlg::AfterFirstChange()
{
    ApplyFormation();
}

bool cCmdSummonDlg::OnDlgCommand(WPARAM wParam)
{
    PreviewSoundOn(wParam);
    if (ShownSelChange(wParam, 12641))
    {
        ApplyFormation();
        return true;
    }
    return false;
}

// ---- 258 -------------------------------------------------------------------------------------

cCmdSummonBlockDlg::cCmdSummonBlockDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdSummonDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    const bool bNew = IsNew();
    // Comes before the dereference of m_pShot on the next line, which is null until this call.
    SetNewSummonDefaults();
    cEdShot& shot = *m_pShot;
    if (bNew)
    {
        shot.m_bFailOnHero = 0;
        shot.m_bFailOnEnemy = 1;
        shot.m_bFlipX = 1;
    }
    FillSummonList(g_CommonPalette.m_vBlock, g_Stage.m_vBlockPalette);
    // Control ids have a meaning only within one dialog: 1129 is the summon mode here, the faction
    // mode in the character summon and an acceleration edit in the shot dialog.
    NewBind(m_vUByteCombos).Set(1129, &shot.m_cSummonMode, g_BlockSummonModeTable.Data(), 0);
    NewBind(m_vChecks).Set(1054, &shot.m_bFailOnHero);
    NewBind(m_vChecks).Set(1057, &shot.m_bFailOnEnemy);
    BindSummonCommon();
}

cCmdSummonBlockDlg::~cCmdSummonBlockDlg()
{
    DropInstance(this);
}

void cCmdSummonBlockDlg::ShowSummonEntries(int nPalette)
{
    ShowSummonEntriesOf(nPalette, g_CommonPalette.m_vBlock, g_Stage.m_vBlockPalette);
}

void cCmdSummonBlockDlg::OnCtrlChanged()
{
    const int nMode = Value(1129);
    // A mode outside 0 to 2 leaves the four controls as they are.
    if (nMode >= 0 && nMode <= 2)
    {
        // Erasing needs no block to summon.
        const bool bSummons = nMode != 1;
        for (int nId : {1379, 1385, 1054, 1057})
            EnableId(nId, bSummons);
    }
    // The list follows the palette even while its combo is disabled, so it is already right when
    // the mode changes back.
    ShowSummonEntries(Value(1379));
}

// ---- 256 -------------------------------------------------------------------------------------

cCmdSummonCharaDlg::cCmdSummonCharaDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                       cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdSummonDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    const bool bNew = IsNew();
    SetNewSummonDefaults();
    cEdShot& shot = *m_pShot;
    FillSummonList(g_CommonPalette.m_vChara, g_Stage.m_vCharaPalette);
    BindSummonRange(bNew);
    NewBind(m_vUByteCombos).Set(1129, &shot.m_cFactionMode, g_SummonForceTable.Data(), 0);
    // The upper limit is 8 here, while the shot and sword dialogs stop at 7.
    NewBind(m_vByteEdits).Set(1261, Byte(shot.m_cFaction), char(0), char(8), 1262, char(1));
    NewBind(m_vChecks).Set(1382, &shot.m_bReverseFacing);
    NewBind(m_vChecks).Set(1160, &shot.m_bAttack);
    NewBind(m_vUByteCombos).Set(1231, &shot.m_cAttackFlow, g_FlowIdAllTable.Data(), 0);
    NewBind(m_vChecks).Set(1381, &shot.m_bNoScore);
    BindSummonCommon();
}

cCmdSummonCharaDlg::~cCmdSummonCharaDlg()
{
    DropInstance(this);
}

void cCmdSummonCharaDlg::ShowSummonEntries(int nPalette)
{
    ShowSummonEntriesOf(nPalette, g_CommonPalette.m_vChara, g_Stage.m_vCharaPalette);
}

void cCmdSummonCharaDlg::ApplyTarget(int nFormation)
{
    EnableId(1484, (nFormation == 3 || nFormation == 5) && Value(1136) == 0);
}

void cCmdSummonCharaDlg::OnCtrlChanged()
{
    ShowSummonEntries(Value(1379));
    ApplySummonRange();
    const int nFactionMode = Value(1129);
    // The faction number counts only in mode 2; modes 0 and 1 disable its edit.
    if (nFactionMode >= 0 && nFactionMode <= 2)
        EnableId(1261, nFactionMode == 2);
    EnableId(1231, Value(1160) != 0);
    // Repeated on each change because this dialog's target rule also reads combo 1136, whose
    // selection does not pass through ApplyFormation.
    ApplyTarget(Value(12641));
}

// ---- 257 -------------------------------------------------------------------------------------

cCmdSummonItemDlg::cCmdSummonItemDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdSummonDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    const bool bNew = IsNew();
    SetNewSummonDefaults();
    if (bNew)
        m_pShot->m_bFlipX = 1;
    FillSummonList(g_CommonPalette.m_vItem, g_Stage.m_vItemPalette);
    BindSummonRange(bNew);
    BindSummonCommon();
}

cCmdSummonItemDlg::~cCmdSummonItemDlg()
{
    DropInstance(this);
}

void cCmdSummonItemDlg::ShowSummonEntries(int nPalette)
{
    ShowSummonEntriesOf(nPalette, g_CommonPalette.m_vItem, g_Stage.m_vItemPalette);
}

// The target combo needs no step here: the inherited rule depends on the formation alone, and
// OnDlgCommand handles that selection.
void cCmdSummonItemDlg::OnCtrlChanged()
{
    ShowSummonEntries(Value(1379));
    ApplySummonRange();
}
