/*
 * Binds the controls of the movement dialogs to the fields of a command's movement part and
 * enables only the controls that the chosen modes use. A block dialog's constructor first calls
 * SetNewMoveDefaults, which sets m_pMove, and then the Bind functions, which write through that
 * pointer's fields. After a control change, OnCtrlChanged runs the dialog's direction rules and
 * then the block's rules, reading the controls and not the record. CanApply reads the same
 * controls and refuses a distance and speed whose ratio is too near zero. The circle dialog stands
 * apart, with its own defaults, bindings and enabling rules.
 */
#include "editor/commands/cmd_move_dlgs.h"

#include "common/message_box.h"
#include "editor/controls/dlg_ids.h"
#include "editor/palette/cond_dlgs.h"
#include "vocab/move_shot_tables.h"

#include <cstdio>

namespace
{

// Bounds the target offsets on both sides of zero. Negating a short gives an int, hence the
// short(...) around the lower bound where it is used.
constexpr short kTargetRange = 640;

} // namespace

// Distance 5 at speed 40 gives 80 / 40 = 2.0 in unit 0 and 5 / 40 = 0.125 in unit 1. A negative
// speed makes the result negative.
double DistanceSpeedRatio(int nDistance, int nSpeed, int nUnit)
{
    // Keeps the division defined; the label in OnCtrlChanged then shows 0.00.
    if (nSpeed == 0)
        return 0.0;
    // Only unit 1 is taken as dots; any other value gets the factor 16.
    const int nDots = nUnit == 1 ? nDistance : nDistance * 16;
    // The cast comes before the division; two ints would truncate 5 / 40 to 0.
    return static_cast<double>(nDots) / nSpeed;
}

// With unit 0 and speed 200, distance 1 gives 16 / 200 = 0.08 and is refused, while distance 2
// gives 0.16 and passes.
bool IsRatioAcceptable(int nDistance, int nSpeed, int nUnit)
{
    if (nSpeed == 0)
        return false;
    const double dRatio = DistanceSpeedRatio(nDistance, nSpeed, nUnit);
    // Both limits themselves pass: 20 dots at speed 200 give 0.1. Testing each sign separately
    // keeps backward movement, with its negative speed, acceptable.
    return dRatio >= 0.1 || dRatio <= -0.1;
}

// ---- the movement block ----------------------------------------------------------------------

cCmdMoveBlockDlg::cCmdMoveBlockDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
}

// Has to run before BindMoveBlock, BindTargetOffsets and any use of *m_pMove, since the pointer is
// null until the last line here.
void cCmdMoveBlockDlg::SetNewMoveDefaults()
{
    // Only a new command gets the defaults; an existing one keeps its stored values.
    if (IsNew())
    {
        // Makes the movement part that Move() is dereferenced for two lines below.
        Cmd().NewMove();
        Cmd().m_sTime = 1;
        Cmd().Move()->m_sMaxSpeed = 200;
    }
    // Runs for new and existing commands alike, so the bindings have a movement part to point at
    // in either case.
    m_pMove = &EnsureMove();
}

// Binds what the block dialogs have in common. The bindings keep to the control ids that
// OnCtrlChanged and CanApply read back through Value, so an id changed here has to change there
// too.
void cCmdMoveBlockDlg::BindMoveBlock()
{
    cEdMove& move = *m_pMove;
    // This combo decides which of time, speed and distance are in use; its value is what
    // OnCtrlChanged and CanApply test.
    NewBind(m_vUByteCombos).Set(1126, &move.m_cSpeedSetType, g_MoveBasisTable.Data(), 0);
    BindTiming(true);
    NewBind(m_vShortEdits).Set(1118, &move.m_sSpeed, short(-200), short(200), 1119, short(1));
    NewBind(m_vShortEdits).Set(1120, &move.m_sSpeedClone, short(-200), short(200), 1121, short(1));
    // The range starts at 1, so within it the sign of the distance ÷ speed ratio comes from the
    // speed alone.
    NewBind(m_vShortEdits).Set(1122, &move.m_sDistance, short(1), short(64), 1123, short(1));
    NewBind(m_vShortEdits).Set(11240, &move.m_sDistanceClone, short(-40), short(40), 11270, short(1));
    NewBind(m_vUByteCombos).Set(1131, &move.m_cDistUnit, g_DistUnitTable.Data(), 0);
    // The two statics belong to the ratio display: OnCtrlChanged shows them in mode 2 only and
    // writes the result into 1440.
    NewBind(m_vStatics).SetId(1440);
    NewBind(m_vStatics).SetId(1441);
    NewBind(m_vChecks).Set(1143, &move.m_bInertia);
    NewBind(m_vShortEdits).Set(1139, &move.m_sMaxSpeed, short(0), short(200), 1140, short(1));
    NewBind(m_vDoubleEdits).Set(1141, &move.m_dTurnRate, 0.0, 9.9, 1142, 0.1);
    NewBind(m_vChecks).Set(1400, &move.m_bNoMoveAnime);
    BindAnimeList();
}

// Each axis has two offset fields and a flip check. Only the straight move switches these controls
// on and off, in its OnDirectionChanged; the rush and homing dialogs leave them as bound.
void cCmdMoveBlockDlg::BindTargetOffsets()
{
    cEdMove& move = *m_pMove;
    NewBind(m_vShortEdits).Set(1135, &move.m_sTargetX, short(-kTargetRange), kTargetRange, 1136, short(1));
    NewBind(m_vShortEdits).Set(1137, &move.m_sTargetDotX, short(-kTargetRange), kTargetRange, 1138, short(1));
    NewBind(m_vChecks).Set(1144, &move.m_bFlipX);
    NewBind(m_vShortEdits).Set(1388, &move.m_sTargetY, short(-kTargetRange), kTargetRange, 1389, short(1));
    NewBind(m_vShortEdits).Set(1390, &move.m_sTargetDotY, short(-kTargetRange), kTargetRange, 1391, short(1));
    NewBind(m_vChecks).Set(1145, &move.m_bFlipY);
}

void cCmdMoveBlockDlg::OnCtrlChanged()
{
    OnDirectionChanged();
    const int nSetType = Value(1126);
    // A value outside 0 to 2 leaves these controls as they were.
    if (nSetType >= 0 && nSetType <= 2)
    {
        // Each mode leaves one quantity out: 0 takes time and speed, 1 time and distance, 2 speed
        // and distance. Mode 1, for example, disables 1118 and 1120 and keeps the time and
        // distance controls on.
        const bool bTime = nSetType != 2;
        const bool bSpeed = nSetType != 1;
        const bool bDistance = nSetType != 0;
        EnableId(1113, bTime);
        EnableId(1115, bTime);
        EnableId(1118, bSpeed);
        EnableId(1120, bSpeed);
        EnableId(1122, bDistance);
        EnableId(11240, bDistance);
        EnableId(1131, bDistance);
        ShowId(1440, nSetType == 2);
        ShowId(1441, nSetType == 2);
        if (nSetType == 2)
        {
            char szText[128];
            // Distance 4 in unit 0 at speed 20 shows 64 / 20 as 3.20. The clone fields do not
            // enter the result, as the text itself says.
            std::snprintf(szText, sizeof szText, "距離(dot)÷速度　＝　%0.2lf (※分身は無視)",
                          DistanceSpeedRatio(Value(1122), Value(1118), Value(1131)));
            SetDlgItemTextA(m_hWnd, 1440, szText);
        }
    }
    // The maximum speed and the turn rate can be edited only while inertia is ticked.
    const bool bInertia = Value(1143) != 0;
    EnableId(1139, bInertia);
    EnableId(1141, bInertia);
    EnableId(1263, Value(1400) != 0);
}

// Only mode 2 is checked, because in the other modes either speed or distance is disabled and its
// leftover value must not block the dialog. In mode 2 a speed of 0 is refused for every distance.
bool cCmdMoveBlockDlg::CanApply()
{
    if (Value(1126) != 2 || IsRatioAcceptable(Value(1122), Value(1118), Value(1131)))
        return true;
    ErrorBox("「距離÷速度」を0.10以上、または-0.10以下にして下さい！");
    return false;
}

// ---- 208 -------------------------------------------------------------------------------------

cCmdStraightMoveDlg::cCmdStraightMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                         cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdMoveBlockDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    // Paired with DropInstance in the destructor; the other dialogs here follow the same pattern.
    TakeInstance(this);
    // Must precede the next line, which dereferences m_pMove.
    SetNewMoveDefaults();
    cEdMove& move = *m_pMove;
    BindMoveBlock();
    // Chooses between a direction (0) and a target (1); OnDirectionChanged switches the controls
    // below by it.
    NewBind(m_vUByteCombos).Set(1127, &move.m_cSetType, g_MoveSpecTable.Data(), 0);
    NewBind(m_vUByteCombos).Set(1128, &move.m_cDir, g_DirTable.Data(), 0);
    NewBind(m_vChecks).Set(1398, &move.m_bReverseOnTurn);
    NewBind(m_vUByteCombos).Set(1129, &move.m_cTargetType, g_CoordKind4Table.Data(), 0);
    NewBind(m_vChecks).Set(1397, &move.m_bUseTargetX);
    NewBind(m_vChecks).Set(1149, &move.m_bUseTargetY);
    BindTargetOffsets();
    NewBind(m_vChecks).Set(1146, &move.m_bUntilTarget);
    NewBind(m_vChecks).Set(1147, &move.m_bNoShake);
    NewBind(m_vShortEdits).Set(1130, &move.m_sAngle, short(-kAngleRange), kAngleRange, 1132, short(1));
    NewBind(m_vShortEdits).Set(1133, &move.m_sAngleClone, short(-kAngleRange), kAngleRange, 1134, short(1));
    NewBind(m_vChecks).Set(1150, &move.m_bMirrorTurn);
    NewBind(m_vChecks).Set(1396, &move.m_bNoMoveX);
    NewBind(m_vChecks).Set(1148, &move.m_bNoMoveY);
    NewBind(m_vChecks).Set(1399, &move.m_bKeepFacing);
}

cCmdStraightMoveDlg::~cCmdStraightMoveDlg()
{
    DropInstance(this);
}

// Switches between the direction controls and the target controls. The angle edits 1130 and 1133
// are not touched and so stay usable in both modes.
void cCmdStraightMoveDlg::OnDirectionChanged()
{
    const int nSetType = Value(1127);
    if (nSetType == 0)
    {
        EnableId(1128, true);
        EnableId(1398, true);
        // Covers the target controls including the offset edits and flips, so nothing from mode 1
        // stays enabled.
        for (int nId : {1129, 1397, 1149, 1135, 1137, 1388, 1390, 1144, 1145, 1146, 1147})
            EnableId(nId, false);
        // Depends on the chosen direction here, whereas mode 1 enables it regardless: entry 12
        // turns the check off.
        EnableId(1150, Value(1128) != 12);
    }
    else if (nSetType == 1)
    {
        EnableId(1128, false);
        EnableId(1398, false);
        // The offset edits and flip checks are missing from this list because they depend on the
        // target type and the two use checks, handled next.
        for (int nId : {1129, 1397, 1149, 1146, 1147})
            EnableId(nId, true);
        // Absolute and screen positions do not turn with the character.
        const int nTargetType = Value(1129);
        const bool bFlips = nTargetType != 2 && nTargetType != 3;
        EnableId(1144, bFlips);
        EnableId(1145, bFlips);
        // The ticks are cleared as well as disabled, so a flip set under another target type does
        // not stay checked. An axis that is merely switched off below only has its flip disabled
        // and keeps the tick.
        if (!bFlips)
        {
            SetCheckId(1144, 0);
            SetCheckId(1145, 0);
        }
        // Has to follow the target type rule, because it may only take the flip away. With type 2
        // and X in use, 1135 and 1137 are enabled but 1144 stays off; with type 0 and X unused,
        // all three are off.
        const bool bUseX = Value(1397) != 0;
        EnableId(1135, bUseX);
        EnableId(1137, bUseX);
        if (!bUseX)
            EnableId(1144, false);
        const bool bUseY = Value(1149) != 0;
        EnableId(1388, bUseY);
        EnableId(1390, bUseY);
        if (!bUseY)
            EnableId(1145, false);
        EnableId(1150, true);
    }
}

// ---- 259 -------------------------------------------------------------------------------------

cCmdGroundTurnMoveDlg::cCmdGroundTurnMoveDlg(int nTemplateId, cDlg* pParent, int nKind,
                                             const cEditTarget& target, cWindowList* pRegistry,
                                             cCtrl* pAnchor, int bCentre)
    : cCmdMoveBlockDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    // The block is the whole dialog: OnDirectionChanged stays the empty base version, so only the
    // block's own rules apply.
    TakeInstance(this);
    SetNewMoveDefaults();
    BindMoveBlock();
}

cCmdGroundTurnMoveDlg::~cCmdGroundTurnMoveDlg()
{
    DropInstance(this);
}

// ---- 261 -------------------------------------------------------------------------------------

cCmdRushMoveDlg::cCmdRushMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                 cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdMoveBlockDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    SetNewMoveDefaults();
    cEdMove& move = *m_pMove;
    // Target, offsets and angles are bound together without a mode combo between them, so unlike
    // in the straight move no rule here disables one group in favour of another.
    BindMoveBlock();
    NewBind(m_vUByteCombos).Set(1483, &move.m_cTarget, g_TargetNoTable.Data(), 0);
    BindTargetOffsets();
    NewBind(m_vShortEdits).Set(1130, &move.m_sAngle, short(-kAngleRange), kAngleRange, 1132, short(1));
    NewBind(m_vShortEdits).Set(1133, &move.m_sAngleClone, short(-kAngleRange), kAngleRange, 1134, short(1));
    NewBind(m_vChecks).Set(1150, &move.m_bMirrorTurn);
    BindMoveHolds(move);
}

cCmdRushMoveDlg::~cCmdRushMoveDlg()
{
    DropInstance(this);
}

// ---- 214 -------------------------------------------------------------------------------------

cCmdHomingMoveDlg::cCmdHomingMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdMoveBlockDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    SetNewMoveDefaults();
    cEdMove& move = *m_pMove;
    // Set after SetNewMoveDefaults, which does not touch the radius itself, and only for a new
    // command so that a stored radius survives.
    if (IsNew())
        move.m_sRadius = 0;
    BindMoveBlock();
    NewBind(m_vUByteCombos).Set(1483, &move.m_cTarget, g_TargetNoTable.Data(), 0);
    NewBind(m_vShortEdits).Set(1169, &move.m_sRadius, short(0), short(10), 1170, short(1));
    NewBind(m_vShortEdits).Set(1171, &move.m_sRadiusClone, short(0), short(10), 1172, short(1));
    BindTargetOffsets();
    NewBind(m_vChecks).Set(1147, &move.m_bNoShake);
    BindMoveHolds(move);
}

cCmdHomingMoveDlg::~cCmdHomingMoveDlg()
{
    DropInstance(this);
}

// ---- 262 -------------------------------------------------------------------------------------

cCmdAvoidMoveDlg::cCmdAvoidMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                   cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdMoveBlockDlg(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    TakeInstance(this);
    SetNewMoveDefaults();
    cEdMove& move = *m_pMove;
    BindMoveBlock();
    // The same control and field as in the straight move, but without that dialog's direction
    // rules.
    NewBind(m_vUByteCombos).Set(1128, &move.m_cDir, g_DirTable.Data(), 0);
    NewBind(m_vChecks).Set(1399, &move.m_bKeepFacing);
}

cCmdAvoidMoveDlg::~cCmdAvoidMoveDlg()
{
    DropInstance(this);
}

// ---- 260 -------------------------------------------------------------------------------------

cCmdCircleMoveDlg::cCmdCircleMoveDlg(int nTemplateId, cDlg* pParent, int nKind, const cEditTarget& target,
                                     cWindowList* pRegistry, cCtrl* pAnchor, int bCentre)
    : cCmdDlgBase(nTemplateId, pParent, nKind, target, pRegistry, pAnchor, bCentre)
{
    // Not a block dialog, so there is no m_pMove and the defaults are written out here instead of
    // coming from SetNewMoveDefaults.
    TakeInstance(this);
    cEdCmd& cmd = Cmd();
    if (IsNew())
    {
        cmd.NewMove();
        cEdMove& move = *cmd.Move();
        // Mode 1 starts the dialog with the speed fields enabled and the time fields disabled,
        // matching the speed given below.
        move.m_cSpeedSetType = 1;
        cmd.m_sTime = 1;
        move.m_sSpeed = 20;
        move.m_sAngle = 0;
        // The distance field holds the end angle here: from 0 to 360 at 20 per step is 18 steps,
        // one full turn.
        move.m_sDistance = 360;
        move.m_sRadius = 6;
    }
    // The reference above ends with its block; this one also serves existing commands.
    cEdMove& move = EnsureMove();
    NewBind(m_vUByteCombos).Set(1264, &move.m_cDir, g_RotationTable.Data(), 0);
    NewBind(m_vChecks).Set(1144, &move.m_bFlipX);
    NewBind(m_vChecks).Set(1145, &move.m_bFlipY);
    BindMoveHolds(move);
    NewBind(m_vUByteCombos).Set(1126, &move.m_cSpeedSetType, g_CircleBasisTable.Data(), 0);
    BindTiming(true);
    NewBind(m_vShortEdits).Set(1118, &move.m_sSpeed, short(-180), short(180), 1119, short(1));
    NewBind(m_vShortEdits).Set(1120, &move.m_sSpeedClone, short(-180), short(180), 1121, short(1));
    NewBind(m_vShortEdits).Set(1382, &move.m_sAngle, short(-kAngleRange), kAngleRange, 1383, short(1));
    NewBind(m_vShortEdits).Set(1384, &move.m_sAngleClone, short(-kAngleRange), kAngleRange, 1385, short(1));
    // The same field as the block's distance, but with an angle's range, which may be negative,
    // instead of 1 to 64.
    NewBind(m_vShortEdits).Set(1124, &move.m_sDistance, short(-kAngleRange), kAngleRange, 1125, short(1));
    NewBind(m_vShortEdits)
        .Set(11241, &move.m_sDistanceClone, short(-kAngleRange), kAngleRange, 11271, short(1));
    NewBind(m_vShortEdits).Set(1183, &move.m_sRadius, short(0), short(20), 1184, short(1));
    // Unlike the homing move's 0 to 10, this clone value may be negative.
    NewBind(m_vShortEdits).Set(1386, &move.m_sRadiusClone, short(-20), short(20), 1387, short(1));
    NewBind(m_vChecks).Set(1400, &move.m_bNoMoveAnime);
    BindAnimeList();
}

cCmdCircleMoveDlg::~cCmdCircleMoveDlg()
{
    DropInstance(this);
}

// Time and speed exclude each other: mode 0 enables the time controls, mode 1 the speed controls,
// and another value changes neither. The angles and the radius stay usable in both modes.
void cCmdCircleMoveDlg::OnCtrlChanged()
{
    const int nSetType = Value(1126);
    if (nSetType == 0 || nSetType == 1)
    {
        EnableId(1113, nSetType == 0);
        EnableId(1115, nSetType == 0);
        EnableId(1118, nSetType == 1);
        EnableId(1120, nSetType == 1);
    }
    EnableId(1263, Value(1400) != 0);
}
