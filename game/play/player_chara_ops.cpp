// The player's set-up, its flight and box rules, the scrolling that follows it, its motion, its run
// and jump control, the touched-objects list and the marks and sight mask drawn over the stage.
#include "game/draw/draw.h"
#include "game/draw/effects.h"
#include "game/files/globals.h"
#include "game/flow/key_conds.h"
#include "game/flow/move_routines.h"
#include "game/play/game_scene.h"
#include "game/play/hit_box_place.h"
#include "game/play/numeric.h"
#include "game/play/player_chara.h"
#include "game/play/system_sound.h"
#include "project/system_data.h"

#include <algorithm>

namespace
{

// The box colours of the stage settings ("赤", "緑", "青", "黄", "赤紫", "青紫", "黒", "虹") as
// palette colour numbers: the first of each colour's group of four cycling entries, through which
// the marks step when the palette itself does not cycle.
constexpr int kBoxMarkColours[8] = {208, 212, 216, 220, 224, 228, 232, 236};

int BoxMarkColour(int nIndex)
{
    return nIndex >= 0 && nIndex < 8 ? kBoxMarkColours[nIndex] : kBoxMarkColours[0];
}

// Which of the stage's "show" and "colour" settings describes a mark of each type.
int SettingOfMark(int nType)
{
    switch (nType)
    {
        case 0:
            return cStage::BOX_BLOCK;
        case 1:
            return cStage::BOX_CHARA;
        case 2:
            return cStage::BOX_ITEM;
        default:
            return cStage::BOX_SHOT;
    }
}

// A box of the size (w, h) centred in the 32-dot cell, measured from the block box.
void CentrePlayerBox(cHitBox& box, const int* pnSize, int nGraphOfsX, int nGraphOfsY)
{
    box.m_nW = box.m_nBaseW = pnSize[0];
    box.m_nH = box.m_nBaseH = pnSize[1];
    box.m_nOfsX = box.m_nBaseOfsX = 16 - HalfOf(pnSize[0]) - nGraphOfsX;
    box.m_nOfsY = box.m_nBaseOfsY = 16 - HalfOf(pnSize[1]) - nGraphOfsY;
}

void ScaleBox(cHitBox& box, int nScale)
{
    box.m_nOfsX *= nScale;
    box.m_nOfsY *= nScale;
    box.m_nW *= nScale;
    box.m_nH *= nScale;
}

void ScaleBoxFromBase(cHitBox& box, int nScale)
{
    box.m_nOfsX = nScale * box.m_nBaseOfsX;
    box.m_nOfsY = nScale * box.m_nBaseOfsY;
    box.m_nW = nScale * box.m_nBaseW;
    box.m_nH = nScale * box.m_nBaseH;
}

// A speed of the scroll axis while it has not stopped at its end.
double ScrollSpeedOf(const cScroll& scroll)
{
    return scroll.m_bAtEdge ? 0.0 : scroll.m_dSpeed;
}

// A command parameter; a command read from a damaged file may carry fewer than its type needs.
int ParamOf(const cCmdInst& cmd, int nIndex)
{
    if (cmd.m_pCmd == nullptr || cmd.m_pCmd->m_vnParam.empty())
        return 0;
    return cmd.m_pCmd->m_vnParam.At(nIndex);
}

} // namespace

void cPlayerChara::SetUpPlayer(int nId, const cEdChara& entry, double dHomeX, double dHomeY)
{
    ResetState(&entry, dHomeX, dHomeY, 0);
    if (m_Entry.m_cGiant == 0)
        m_Entry.m_cGiant = 1;

    int nOfsX = 0;
    int nOfsY = 0;
    int nW = 0;
    int nH = 0;
    PlayerBoxOffsets(&nOfsX, &nOfsY, &nW, &nH);
    InitObject(nId, m_Entry.m_cControl, m_Entry.m_cPlayerNo, m_Entry.m_cFaction, m_Entry.m_sGraphic, nullptr,
               0, nOfsX, nOfsY, nW, nH, 32, 32, 1, 0, 0);
    m_pInput = g_Inputs.empty() ? nullptr : &g_Inputs.At(m_Entry.m_cPlayerNo);

    SetFlight(m_Entry.m_cFly, 0);
    SetScale(m_Entry.m_cGiant, 1);

    m_dWalkAccel = 4.0 / g_LoadedStage.m_dSubSteps;
    m_bRight = m_Entry.m_bRight;
    m_bHeadBump = 0;
    m_bNoJump = 0;
    m_nJumpHold = 0;
    m_bJumpArmed = 1;
    m_nBlockAct = 0;
    m_dBlockActX = 0.0;
    m_nBlockActLeft = 0;
    m_nBlockItemWait = 0;

    BuildBoxMarks();
    m_Touched.clear();
    SetFlows(m_Entry.m_vFlow, 0, -1);
}

void cPlayerChara::PlayerBoxOffsets(int* pOfsX, int* pOfsY, int* pW, int* pH) const
{
    const cStage& stage = g_LoadedStage;
    const int nW = stage.m_nHeroBlockBox[m_bFlying ? 2 : 0];
    const int nH = stage.m_nHeroBlockBox[m_bFlying ? 3 : 1];
    *pOfsX = HalfOf(32 - nW);
    *pOfsY = stage.m_nHeroBlockBoxPos[m_bFlying ? 1 : 0] ? 32 - nH : HalfOf(32 - nH);
    *pW = nW;
    *pH = nH;
}

void cPlayerChara::SetFlight(int nFlight, int bApplyScale)
{
    const cStage& stage = g_LoadedStage;
    m_Entry.m_cFly = static_cast<signed char>(nFlight);
    const int bWasFlying = m_bFlying;
    ApplyFlight(nFlight);
    if (m_bFlying != bWasFlying)
    {
        m_nSafeSteps = 2;
        if (!m_bFlying)
        {
            m_dVX = 0.0;
            m_dVY = 0.0;
            m_dInertiaX = 0.0;
            m_dInertiaY = 0.0;
        }
    }

    int nOfsX = 0;
    int nOfsY = 0;
    int nW = 0;
    int nH = 0;
    PlayerBoxOffsets(&nOfsX, &nOfsY, &nW, &nH);
    m_nBoxW = m_nBaseBoxW = nW;
    m_nBoxH = m_nBaseBoxH = nH;
    m_nGraphW = m_nBaseGraphW = 32;
    m_nGraphH = m_nBaseGraphH = 32;
    m_nGraphOfsX = m_nBaseGraphOfsX = nOfsX;
    m_nGraphOfsY = m_nBaseGraphOfsY = nOfsY;

    switch (m_Entry.m_cBodyHitRange)
    {
        case 0:
        {
            const int* pnSize = m_bFlying ? stage.m_nHeroFlyCharaBox : stage.m_nHeroCharaBox;
            SetCellBoxes(stage.m_nHeroCharaBoxPos[m_bFlying ? 1 : 0], pnSize[0], pnSize[1]);
            break;
        }
        case 1:
            SetCellBoxes(0, stage.m_nHeroShotBox[0], stage.m_nHeroShotBox[1]);
            break;
        case 2:
            SetCellBoxes(0, stage.m_nHeroShotCharaBox[0], stage.m_nHeroShotCharaBox[1]);
            break;
        case 3:
            SetCellBoxes(0, 32, 32);
            break;
        default:
            break;
    }
    CentrePlayerBox(m_ShotBox, stage.m_nHeroShotBox, m_nGraphOfsX, m_nGraphOfsY);
    CentrePlayerBox(m_ItemBox, stage.m_nHeroItemBox, m_nGraphOfsX, m_nGraphOfsY);

    if (bApplyScale)
    {
        const int nScale = m_Entry.m_cGiant;
        m_nBoxW *= nScale;
        m_nBoxH *= nScale;
        m_nGraphOfsX *= nScale;
        m_nGraphOfsY *= nScale;
        m_nGraphW *= nScale;
        m_nGraphH *= nScale;
        ScaleBox(m_BodyBox, nScale);
        ScaleBox(m_ShotBox, nScale);
        ScaleBox(m_ItemBox, nScale);
    }
    BuildBoxMarks();
}

void cPlayerChara::BuildBoxMarks()
{
    const cStage& stage = g_LoadedStage;
    m_BoxMarks.clear();
    const int anSizes[4][2] = {{m_nBoxW, m_nBoxH},
                               {m_ItemBox.m_nW, m_ItemBox.m_nH},
                               {m_BodyBox.m_nW, m_BodyBox.m_nH},
                               {m_ShotBox.m_nW, m_ShotBox.m_nH}};
    const int anTypes[4] = {0, 2, 1, 3};
    for (int i = 0; i < 4; ++i)
    {
        const int nSetting = SettingOfMark(anTypes[i]);
        cBoxMark mark;
        mark.m_nType = anTypes[i];
        mark.m_nDisplay = stage.m_nHeroShowBox[nSetting];
        mark.m_nColour = BoxMarkColour(stage.m_nHeroBoxColor[nSetting]);
        mark.m_nW = anSizes[i][0];
        mark.m_nH = anSizes[i][1];
        m_BoxMarks.push_back(mark);
    }
    // Smaller boxes are drawn over larger ones. Equal areas keep the order in which they were
    // appended, so that the drawing never depends on the sort.
    std::stable_sort(
        m_BoxMarks.begin(), m_BoxMarks.end(),
        [](const cBoxMark& a, const cBoxMark& b)
        { return static_cast<long long>(a.m_nW) * a.m_nH > static_cast<long long>(b.m_nW) * b.m_nH; });
}

void cPlayerChara::ScaleBoxes(int nScale)
{
    ScaleBoxFromBase(m_BodyBox, nScale);
    ScaleBoxFromBase(m_ShotBox, nScale);
    ScaleBoxFromBase(m_ItemBox, nScale);
}

void cPlayerChara::PlaceBoxesX()
{
    PlaceHitBoxX(m_BodyBox, m_dX);
    PlaceHitBoxX(m_ShotBox, m_dX);
    PlaceHitBoxX(m_ItemBox, m_dX);
}

void cPlayerChara::PlaceBoxesY()
{
    PlaceHitBoxY(m_BodyBox, m_dY);
    PlaceHitBoxY(m_ShotBox, m_dY);
    PlaceHitBoxY(m_ItemBox, m_dY);
}

namespace
{

// The view follows the player's box centre, inside the scroll range; a range narrower than the
// view keeps it at the range's start.
void FollowOnAxis(cScroll& scroll, double dPos, int nHalfView, int nBox, int nView)
{
    if (scroll.m_bAuto)
        return;
    scroll.m_dPos = dPos - (nHalfView - HalfOf(nBox));
    if (scroll.m_dPos > scroll.m_nMax - nView)
        scroll.m_dPos = scroll.m_nMax - nView;
    if (scroll.m_dPos < scroll.m_nMin)
        scroll.m_dPos = scroll.m_nMin;
}

} // namespace

int cPlayerChara::AfterMoveX()
{
    FollowOnAxis(GameScene().m_ScrollX, m_dX, 320, m_nBoxW, 640);
    return ClampX(m_bFlying ? 0 : 1);
}

int cPlayerChara::AfterMoveY()
{
    FollowOnAxis(GameScene().m_ScrollY, m_dY, 240, m_nBoxH, 480);
    return ClampY(m_bFlying ? 0 : 1);
}

int cPlayerChara::MoveX()
{
    if (m_dForceVX != 0.0)
        m_dVX = m_dForceVX;
    else if (m_dInertiaX != 0.0)
    {
        ApplyFriction(m_dInertiaX, m_bFrictionX);
        if (m_nBlockActLeft != 0 && m_nBlockAct == 3)
        {
            // A speed-change block pushes the inertia speed in the direction it already has.
            const double dPush = m_dWalkAccel / g_LoadedStage.m_dSubSteps / 60.0 * (m_dBlockActX - 1.0);
            if (m_dInertiaX <= 0.0)
            {
                m_dInertiaX -= dPush;
                if (m_dInertiaX > 0.0)
                    m_dInertiaX = 0.0;
            }
            else
            {
                m_dInertiaX += dPush;
                if (m_dInertiaX < 0.0)
                    m_dInertiaX = 0.0;
            }
        }
        m_dVX += m_dInertiaX;
    }
    const double dLimit = g_LoadedStage.m_dSpeedLimitPerSub;
    if (m_dVX > dLimit)
        m_dVX = dLimit;
    else if (m_dVX < -dLimit)
        m_dVX = -dLimit;
    m_dX += m_dVX;
    AfterMoveX();
    return 0;
}

int cPlayerChara::MoveY()
{
    StepVerticalImpact();
    if (m_dForceVY == 0.0 && m_bFlying && m_dInertiaY != 0.0)
    {
        ApplyFriction(m_dInertiaY, m_bFrictionY);
        m_dVY += m_dInertiaY;
    }
    const int nCode = StepY(m_bFlying ? 0 : 2);
    AfterMoveY();
    // Below the stage or at the map's bottom a walking player has fallen out.
    if (!m_bFlying && (nCode == 5 || nCode == 6))
        return 7;
    return nCode;
}

int cPlayerChara::Run(int bDeathOnly)
{
    cGameScene& scene = GameScene();
    scene.m_FlowContext.m_pChara = this;
    scene.m_bCheckHp = 0;

    const cScroll& scrollX = scene.m_ScrollX;
    const cScroll& scrollY = scene.m_ScrollY;
    if (g_SystemData.m_nCompat212)
    {
        if (m_bFlying)
        {
            m_dVX = ScrollSpeedOf(scrollX);
            m_dVY = ScrollSpeedOf(scrollY);
        }
        else
            m_dVX = 0.0;
    }
    else if (m_bScrollSync)
    {
        m_dVX = ScrollSpeedOf(scrollX);
        if (m_bFlying)
            m_dVY = ScrollSpeedOf(scrollY);
    }
    else
    {
        m_dVX = 0.0;
        if (m_bFlying)
            m_dVY = 0.0;
    }

    m_bMoveByCmd = 0;
    m_bFrictionX = 1;
    m_bFrictionY = 1;
    m_bAnimByCmd = 0;
    m_bJumpDone = 0;
    if (m_nSafeSteps > 0)
        --m_nSafeSteps;

    // The queued flow changes ("フローの変更" from items) are every character's deferred list,
    // applied at the end of its own pass.
    if (StepFlows(bDeathOnly, false))
        return 1;
    scene.m_FlowContext = cFlowContext();

    if (!m_bAnimByCmd && m_dInertiaX == 0.0 && m_dInertiaY == 0.0)
        m_Anime.Change(m_bFlying ? 2 : 0, true);
    // The jump key counts as released whenever the jump control did not run.
    if (!m_bJumpDone)
    {
        m_nJumpHold = 0;
        m_bJumpArmed = 1;
        m_bHeadBump = 0;
    }
    return m_nHP <= 0 ? 1 : 0;
}

void cPlayerChara::Jump(cCmdInst* pJump)
{
    if (pJump == nullptr || m_bFlying || m_bJumpDone)
        return;
    cCmdInst& cmd = *pJump;
    const cGameScene& scene = GameScene();
    const cStage& stage = g_LoadedStage;
    const int nMode = ParamOf(cmd, 0);

    const cFlowInst* pFlow = scene.m_FlowContext.m_pFlow;
    const int bKeyConds = pFlow != nullptr && !pFlow->m_vKeyConds.empty();
    int bHeld = 1;
    if (nMode != 0)
    {
        bHeld = 0;
        const cKeyCond* pLast = bKeyConds ? pFlow->m_vKeyConds.back() : nullptr;
        if (pLast != nullptr && m_pInput != nullptr)
            bHeld = KeyCondHeldNow(*m_pInput, *pLast) ? 1 : 0;
    }

    if (nMode == 2)
    {
        const double dPer = stage.m_dSubSteps * 10.0;
        const double dHigh = ParamOf(cmd, 1) / dPer;
        const double dLow = ParamOf(cmd, 3) / dPer;
        const double dSpeed = m_dInertiaX < 0.0 ? -m_dInertiaX : m_dInertiaX;
        const int nHighest = ParamOf(cmd, 2);
        const int nLowest = ParamOf(cmd, 4);
        int nHeight = nLowest;
        if (dSpeed >= dHigh)
            nHeight = nHighest;
        else if (dSpeed > dLow)
            nHeight = TruncToInt((static_cast<double>(nHighest) - nLowest) * dSpeed / dHigh + nLowest);
        cmd.m_dSpeed = JumpSpeed(*this, nHeight);
    }

    const int nN = stage.m_nSubSteps;
    if (bHeld && !m_bNoJump)
    {
        ++m_nJumpHold;
        int bTakeOffTest = 1;
        if (m_nJumpHold >= cmd.m_nTime && (!m_bJumping || m_bRiding) && m_bJumpArmed && !m_bHeadBump &&
            (m_dVY < 0.0 || m_bRiding))
        {
            // Held for the longest time: the jump stops growing.
            m_bJumping = 1;
            m_bJumpArmed = 0;
            bTakeOffTest = 0;
        }
        if (bTakeOffTest && !m_bFalling && m_nJumpHold <= nN && (!m_bJumping || m_bRiding) && m_bJumpArmed &&
            !m_bHeadBump && !m_bCmdJump && !cmd.m_bBegun)
        {
            m_bJumpRising = 1;
            if (!m_bRiding)
            {
                m_dVY = cmd.m_dSpeed;
                cmd.m_bBegun = 1;
                PlayCmdSound(*this, cmd.m_pCmd);
            }
            else if (scene.m_nSubStep == nN)
            {
                // Off a block character only in the frame's last sub-step, when the ride's own
                // motion for the frame is done, and a little faster.
                m_dVY = static_cast<double>(1.02f) * cmd.m_dSpeed;
                m_bRiding = 0;
                cmd.m_bBegun = 1;
                PlayCmdSound(*this, cmd.m_pCmd);
            }
        }
    }
    else
    {
        if (m_nJumpHold > 0 && m_nJumpHold < cmd.m_nTime && !m_bJumping && !m_bHeadBump && !m_bNoJump &&
            !m_bCmdJump)
        {
            // Released early: a short hop.
            m_bRiding = 0;
            if (m_dVY < 0.0)
                m_dVY = 0.3 * m_dVY;
            m_bJumping = 1;
        }
        m_nJumpHold = 0;
        m_bJumpArmed = 1;
        m_bHeadBump = 0;
    }

    if (OnGround() && m_dVY >= 0.0)
    {
        if (!bKeyConds || !bHeld)
        {
            m_nJumpHold = 0;
            m_bJumpArmed = 1;
            m_bHeadBump = 0;
            m_bCmdJump = 0;
            if (bKeyConds)
                cmd.m_nRemain = 0;
            else
                cmd.m_bBegun = 0;
        }
    }
    m_bJumpDone = 1;
}

void cPlayerChara::RememberFloor()
{
    m_pPrevFloor = m_pLastFloor;
}

int cPlayerChara::NotTouched(int nId) const
{
    return m_Touched.count(nId) == 0 ? 1 : 0;
}

void cPlayerChara::ForgetTouched(int nId)
{
    if (!m_Touched.empty())
        m_Touched.erase(nId);
}

void cPlayerChara::Draw(DDSURFACEDATA* pSurface, int bNoStep)
{
    cChara::Draw(pSurface, bNoStep);
    DrawBoxMarks(pSurface);
}

int BoxMarkDrawColour(const cBoxMark& mark)
{
    // The 8-bit palette cycles the colour by itself when colour animation is on; otherwise the mark
    // steps through the four colours of its group, eight drawn frames each.
    if (g_DDConfig.m_nBpp == 8 && g_SystemData.m_nColorAnime)
        return mark.m_nColour;
    return mark.m_nColour + mark.m_nCounter / 8;
}

void cPlayerChara::DrawBoxMarks(DDSURFACEDATA* pSurface)
{
    for (cBoxMark& mark : m_BoxMarks)
    {
        if (mark.m_nDisplay == 0)
            continue;
        int nOfsX = m_nGraphOfsX;
        int nOfsY = m_nGraphOfsY;
        switch (mark.m_nType)
        {
            case 1:
                nOfsX += m_BodyBox.m_nOfsX;
                nOfsY += m_BodyBox.m_nOfsY;
                break;
            case 2:
                nOfsX += m_ItemBox.m_nOfsX;
                nOfsY += m_ItemBox.m_nOfsY;
                break;
            case 3:
                nOfsX += m_ShotBox.m_nOfsX;
                nOfsY += m_ShotBox.m_nOfsY;
                break;
            default:
                break;
        }
        mark.m_nX = nOfsX + m_rcScreen.left;
        mark.m_nY = nOfsY + m_rcScreen.top;
        const DWORD dwColour = static_cast<DWORD>(BoxMarkDrawColour(mark));
        if (mark.m_nDisplay == 1)
            DDFillRect(pSurface, mark.m_nX, mark.m_nY, mark.m_nW, mark.m_nH, dwColour);
        else
            DDDrawFrame(pSurface, mark.m_nX, mark.m_nY, mark.m_nW, mark.m_nH, 1, dwColour);
        if (++mark.m_nCounter >= 32)
            mark.m_nCounter = 0;
    }
}

void cPlayerChara::SightMaskOrigin(int nMaskW, int nMaskH, int* pX, int* pY) const
{
    int nX = HalfOf(nMaskW) - HalfOf(m_nGraphW) - m_rcScreen.left;
    if (m_Entry.m_cSight == 2 || m_Entry.m_cSight == 4)
    {
        const int nDir = GetDirSign();
        nX += nDir * HalfOf(m_nGraphW) - nDir * m_nSightDots;
    }
    int nY = HalfOf(nMaskH) - HalfOf(m_nGraphH) - m_rcScreen.top;
    // Near the stage's edges the window stops at the mask's edges rather than showing past them.
    *pX = std::max(0, std::min(nX, nMaskW - 640));
    *pY = std::max(0, std::min(nY, nMaskH - 480));
}

void cPlayerChara::DrawSightMask(DDSURFACEDATA* pSurface)
{
    if (pSurface == nullptr || m_Entry.m_cSight == 0)
        return;
    DDSURFACEDATA& mask = g_Surfaces[65];
    int nX = 0;
    int nY = 0;
    SightMaskOrigin(mask.m_nWidth, mask.m_nHeight, &nX, &nY);
    DDBlt(pSurface, 0, 0, 640, 480, &mask, nX, nY, 1);
}
