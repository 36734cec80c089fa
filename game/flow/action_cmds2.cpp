// Action commands that put objects on the stage or take them off: the shot and the sword, the warp
// and the vanish commands with the removal of a character's descendants and their shots.
#include "game/files/globals.h"
#include "game/flow/chara_cmds.h"
#include "game/flow/move_routines.h"
#include "game/play/chara.h"
#include "game/play/flow_inst.h"
#include "game/play/game_scene.h"
#include "game/play/numeric.h"
#include "game/play/shot_fire.h"
#include "game/play/shot_obj.h"
#include "game/play/system_sound.h"
#include "project/command.h"
#include "project/database.h"
#include "project/move_shot.h"
#include "project/system_data.h"

#include <algorithm>

namespace
{

constexpr int kFactions = 8;
// Summons reach far below in some projects, but a loop of owner links must not recurse for ever.
constexpr int kMaxVanishDepth = 1000;
constexpr int kLinkSummoned = 4;

// Whether the descendants' own shots go with them (the kinds "子以下のショット").
bool s_bVanishShots = false;

cChara* TargetIn(const cChara& chara, int nSlot)
{
    if (nSlot < 0 || nSlot >= chara.m_Targets.Count())
        return nullptr;
    return chara.m_Targets.At(nSlot);
}

int FlowInputDir()
{
    const cFlowInst* pFlow = GameScene().m_FlowContext.m_pFlow;
    return pFlow ? pFlow->m_nInputDir : 0;
}

// A player loses its HP (its death is the play frame's); a computer character is asked to vanish.
void Kill(cChara& victim, const cChara& self)
{
    if (victim.m_nControl == 0)
        victim.m_nHP = 0;
    else
        victim.m_bVanish = 1;
    if (&victim != &self)
        GameScene().m_bCheckHp = 1;
}

// During the contact step the shot lists are being walked: the shot is only marked, the step
// removes it.
void RemoveShotObj(cShotObj* pShot)
{
    cGameScene& scene = GameScene();
    if (scene.m_bInContacts)
    {
        pShot->m_bSpent = 1;
        return;
    }
    RemoveShot(scene.m_Shots, pShot);
}

// Renews what is worked out from m_dX and m_dY after they were set directly. The right and bottom
// edges come first because the cells are read from them. Both edges are inclusive: x 100 with
// width 32 ends at 131.
void UpdateDerived(cChara& chara)
{
    chara.m_dRight = chara.m_dX + chara.m_nBoxW - 1;
    chara.m_dBottom = chara.m_dY + chara.m_nBoxH - 1;
    chara.PlaceBoxesX();
    chara.PlaceBoxesY();
    chara.m_nCellL = CellOf(chara.m_dX);
    chara.m_nCellR = CellOf(chara.m_dRight);
    chara.m_nCellT = CellOf(chara.m_dY);
    chara.m_nCellB = CellOf(chara.m_dBottom);
    chara.UpdateCharaScreenRect();
}

// A move by v in a resolved direction; each axis that changes is followed by its after-move step.
void MoveByDir(cChara& chara, int nDir, double v)
{
    double dX = 0.0, dY = 0.0;
    switch (nDir)
    {
        case MOVEDIR_LEFT:
            dX = -v;
            break;
        case MOVEDIR_RIGHT:
            dX = v;
            break;
        case MOVEDIR_UP:
            dY = -v;
            break;
        case MOVEDIR_DOWN:
            dY = v;
            break;
        case MOVEDIR_LEFT_UP:
            dX = -v * kDiagonal;
            dY = -v * kDiagonal;
            break;
        case MOVEDIR_LEFT_DOWN:
            dX = -v * kDiagonal;
            dY = v * kDiagonal;
            break;
        case MOVEDIR_RIGHT_UP:
            dX = v * kDiagonal;
            dY = -v * kDiagonal;
            break;
        case MOVEDIR_RIGHT_DOWN:
            dX = v * kDiagonal;
            dY = v * kDiagonal;
            break;
        default:
            return;
    }
    // An axis that did not change gets no after-move step; an unknown direction has already
    // returned without moving.
    if (dX != 0.0)
    {
        chara.m_dX += dX;
        chara.AfterMoveX();
    }
    if (dY != 0.0)
    {
        chara.m_dY += dY;
        chara.AfterMoveY();
    }
}

// The position less the graphic's offset is the graphic's left edge: x 108, offset 8 and width 48
// give 100 + 24 = 124.
double GraphCentreX(const cChara& chara)
{
    return chara.m_dX - chara.m_nGraphOfsX + chara.m_nGraphW / 2;
}

double GraphCentreY(const cChara& chara)
{
    return chara.m_dY - chara.m_nGraphOfsY + chara.m_nGraphH / 2;
}

// The warp's new place; false when the setting leaves the character where it is.
bool WarpPlace(cChara& chara, const cEdMove& move)
{
    // Distances count in steps of 16 dots, half a cell, with a share for the clone number:
    // distance 3, clone distance 1 and clone number 2 give (1 * 2 + 3) * 16 = 80.
    const double v = (static_cast<double>(move.m_sDistanceClone) * chara.m_sClone + move.m_sDistance) * 16.0;
    const bool bOldDir = g_SystemData.m_nCompat720 != 0;
    const int nSet = move.m_cSetType;
    if (nSet == 0)
    {
        const int nDir = ResolveMoveDir(chara, move.m_cDir, FlowInputDir(), bOldDir ? chara.m_bFlying : 1);
        MoveByDir(chara, nDir, v);
        return true;
    }
    if (nSet >= 1 && nSet <= 4)
    {
        cChara* pTarget = TargetIn(chara, nSet - 1);
        if (!pTarget)
            return false;
        // The direction is resolved for the target, not for the warping character. Then the
        // centres of the two graphics are laid on each other and the move starts from there: with
        // centres at 200 and 140, m_dX first goes up by 60.
        const int nDir =
            ResolveMoveDir(*pTarget, move.m_cDir, FlowInputDir(), bOldDir ? pTarget->m_bFlying : 1);
        chara.m_dX += GraphCentreX(*pTarget) - GraphCentreX(chara);
        chara.m_dY += GraphCentreY(*pTarget) - GraphCentreY(chara);
        MoveByDir(chara, nDir, v);
        return true;
    }
    if (nSet != 5)
        return false;
    // Cells of 32 dots plus single dots: cell 2 and 5 dots give 69, or -69 when m_bRight is 1 and
    // the flip is set. Target type 1 reads the cell and dots directly, so the flips do not reach
    // it.
    int nX = move.m_sTargetX * 32 + move.m_sTargetDotX;
    int nY = move.m_sTargetY * 32 + move.m_sTargetDotY;
    if (chara.m_bRight == 1)
    {
        if (move.m_bFlipX)
            nX = -nX;
        if (move.m_bFlipY)
            nY = -nY;
    }
    const cGameScene& scene = GameScene();
    switch (move.m_cTargetType)
    {
        case 0:
            chara.m_dX += nX;
            chara.m_dY += nY;
            return true;
        case 1:
            chara.SetBlockPos(move.m_sTargetX, move.m_sTargetY);
            chara.m_dX += move.m_sTargetDotX;
            chara.m_dY += move.m_sTargetDotY;
            return true;
        case 2:
            // Counted from the corner of the view: with the graphic's offset added, it is the
            // graphic's edge, not the position itself, that lands nX dots into the view.
            chara.m_dX = chara.m_nGraphOfsX + scene.m_ScrollX.m_dPos + nX;
            chara.m_dY = chara.m_nGraphOfsY + scene.m_ScrollY.m_dPos + nY;
            return true;
        default:
            return false;
    }
}

} // namespace

int ExecShot(cChara* pChara, cCmdInst* pCmd)
{
    cEdCmd& rec = *pCmd->m_pCmd;
    // The sound and the shots belong to counter 0 alone, while AdvanceRepeat runs on each call,
    // with or without a shot record.
    if (pCmd->m_nCounter == 0 && rec.Shot())
    {
        PlayCmdSound(*pChara, &rec);
        FireShots(*pChara, pCmd, *rec.Shot());
    }
    AdvanceRepeat(*pCmd);
    return 0;
}

int ExecSword(cChara* pChara, cCmdInst* pCmd)
{
    // The counter grows without wrapping: one sword per start of the command.
    const int nCounter = pCmd->m_nCounter++;
    cEdCmd& rec = *pCmd->m_pCmd;
    cEdShot* pShot = rec.Shot();
    if (nCounter != 0 || !pShot)
        return 0;
    PlayCmdSound(*pChara, &rec);
    cVector<cEdSwordType>& types = g_Database.m_vSwordType;
    // Without a sword type or a stroke there is nothing to size the sword by.
    if (types.empty())
        return 0;
    cEdSwordType& type = types.At(pShot->m_cMoveType);
    if (type.m_vPos.empty())
        return 0;
    const cEdSwordPos& first = type.m_vPos.At(0);
    cShotSpawn spawn;
    spawn.m_nW = first.m_nWidth;
    spawn.m_nH = first.m_nHeight;
    cGameScene& scene = GameScene();
    cShotObj shot;
    shot.SetUp(scene.m_nNextShotNo, *pChara, kCmdSword, *pShot, spawn);
    // The link below has to point at the stored object, since the local one is gone on return. The
    // shot number goes up only here, so a start that returned early uses none.
    cShotObj& stored = AddShot(scene.m_Shots, shot);
    ++scene.m_nNextShotNo;
    stored.m_pTarget = nullptr;
    if (stored.m_pOwner)
    {
        // VanishChildShots finds the sword through this pair.
        const cShotLink link{&stored, kLinkSummoned};
        stored.m_pOwner->m_ShotLinks.AddOnce(link);
    }
    return 0;
}

// Tries the new place and goes back when it lies outside the stage or is blocked. Both pins are
// dropped first, even without a move record, so the pin of an earlier warp does not outlast this
// command.
int ExecWarp(cChara& chara, cEdCmd& cmd)
{
    const cEdMove* pMove = cmd.Move();
    chara.m_bPinScreenX = 0;
    chara.m_bPinScreenY = 0;
    if (!pMove)
        return 0;
    const double dX = chara.m_dX, dY = chara.m_dY, dRight = chara.m_dRight, dBottom = chara.m_dBottom;
    if (!WarpPlace(chara, *pMove))
        return 0;
    // The edges, boxes and cells must belong to the new place before it is checked; going back
    // needs a second update for the same reason.
    UpdateDerived(chara);
    if (!chara.IsInStage(0) || GameScene().IsPlaceBlocked(chara))
    {
        chara.m_dX = dX;
        chara.m_dY = dY;
        chara.m_dRight = dRight;
        chara.m_dBottom = dBottom;
        UpdateDerived(chara);
    }
    else if (!chara.m_bFlying)
        chara.m_dVY = 0.0;
    // Only a warp counted from the view pins the character, at the place where it ended up, which
    // after a refused warp is the old one.
    if (pMove->m_cSetType == 5 && pMove->m_cTargetType == 2)
    {
        chara.m_nPinScreenX = chara.m_rcScreen.left;
        chara.m_nPinScreenY = chara.m_rcScreen.top;
        chara.m_bPinScreenX = 1;
        chara.m_bPinScreenY = 1;
    }
    return 0;
}

void VanishChildShots(cChara& chara)
{
    // Removing a shot takes its pair out of the list being read: collect first.
    cVector<cShotObj*> shots;
    for (const cShotLink& link : chara.m_ShotLinks)
        if (link.m_nKind == kLinkSummoned && link.m_pShot && link.m_pShot->m_bActive)
            shots.push_back(link.m_pShot);
    for (cShotObj* pShot : shots)
    {
        // Outside the contact step the pair is taken off before the shot goes. Inside it the shot
        // is merely marked and stays for now, and so does its pair.
        if (!GameScene().m_bInContacts)
        {
            chara.m_ShotLinks.Remove(cShotLink{pShot, kLinkSummoned});
        }
        RemoveShotObj(pShot);
    }
}

// Works depth first: a child's own descendants are dealt with before the child. self is the
// character the command started from, handed down unchanged so that Kill still knows it when a
// loop of links leads back to it. Depths 0 to 1000 are worked and 1001 returns.
void VanishDescendants(cChara& chara, int nDepth, const cChara& self)
{
    if (nDepth > kMaxVanishDepth)
        return;
    cVector<cChara*> children;
    for (const cCharaLink& link : chara.m_BackLinks)
        if (link.m_nKind == kLinkSummoned && link.m_pChara && link.m_pChara->m_bActive)
            children.push_back(link.m_pChara);
    for (cChara* pChild : children)
    {
        if (s_bVanishShots)
            VanishChildShots(*pChild);
        VanishDescendants(*pChild, nDepth + 1, self);
        Kill(*pChild, self);
    }
}

// The starting character is not killed itself, unless the links lead back to it.
void VanishDescendants(cChara& chara, int nDepth)
{
    VanishDescendants(chara, nDepth, chara);
}

// Kinds 0 and 1 take a faction's characters or shots, 2 the descendants, 3 the character's own
// shots, 5 the descendants with their shots, and 4 does the work of 3 and 5. Parameter 2 at 0,
// also when missing, limits kinds 0 and 1 to what is on the screen.
int ExecVanish(cChara& chara, cEdCmd& cmd)
{
    cGameScene& scene = GameScene();
    const int nKind = CmdParam(cmd, 0);
    const int nFaction = CmdParam(cmd, 1);
    const bool bOnScreenOnly = CmdParam(cmd, 2) == 0;
    const bool bFactionOk = nFaction >= 0 && nFaction < kFactions;
    switch (nKind)
    {
        case 0:
        {
            if (!bFactionOk || nFaction >= scene.m_FactionCharas.Count())
                break;
            cVector<cChara*> victims;
            for (cChara* pChara : scene.m_FactionCharas.At(nFaction))
                if (pChara && pChara->m_bActive && (!bOnScreenOnly || pChara->m_bOnScreen))
                    victims.push_back(pChara);
            for (cChara* pChara : victims)
                Kill(*pChara, chara);
            break;
        }
        case 1:
        {
            if (!bFactionOk || nFaction >= scene.m_FactionShots.Count())
                break;
            // Collected first, because outside the contact step RemoveShotObj removes shots at
            // once, which must not happen while a list of them is being read.
            cVector<cShotObj*> shots;
            for (cShotObj* pShot : scene.m_FactionShots.At(nFaction))
                if (pShot && pShot->m_bActive && (!bOnScreenOnly || pShot->m_bOnScreen))
                    shots.push_back(pShot);
            for (cShotObj* pShot : shots)
                RemoveShotObj(pShot);
            break;
        }
        case 2:
            s_bVanishShots = false;
            VanishDescendants(chara, 0);
            break;
        case 3:
            VanishChildShots(chara);
            break;
        case 4:
            VanishChildShots(chara);
            s_bVanishShots = true;
            VanishDescendants(chara, 0);
            break;
        case 5:
            s_bVanishShots = true;
            VanishDescendants(chara, 0);
            break;
        default:
            break;
    }
    // The flag is shared by the whole file. Left set, it would make a later direct call of the
    // two-argument VanishDescendants take the shots as well.
    s_bVanishShots = false;
    return 0;
}
