// A stage character's set-up from its palette entry, its placement on a cell, and the operations
// through which the play frame moves it, runs it and asks whether it acts.
#include "game/draw/draw.h"
#include "game/files/globals.h"
#include "game/play/chara_graph.h"
#include "game/play/game_scene.h"
#include "game/play/hit_box_place.h"
#include "game/play/numeric.h"
#include "game/play/stage_chara.h"
#include "game/play/system_sound.h"
#include "project/system_data.h"

namespace
{

// The hit-range sizes of the stage, walking or flying: a pair of width and height.
struct cBoxSize
{
    int m_nW;
    int m_nH;
};

// pnPair has to point at the first of two neighbouring ints, width then height, because the
// element after it is read as well.
cBoxSize PairOf(const int* pnPair)
{
    return {pnPair[0], pnPair[1]};
}

} // namespace

// ResetState comes first, since everything after it reads the character's own m_Entry and no
// longer the palette entry passed in. The base values of the hit boxes have to stand before a
// scale is applied, because ScaleBoxes multiplies them.
void cStageChara::SetUpStageChara(int nId, const cEdChara& entry, const cActState* pItem, double dHomeX,
                                  double dHomeY, int nClone)
{
    const cStage& stage = g_LoadedStage;
    ResetState(&entry, dHomeX, dHomeY, nClone);
    // A scale of 0 (older files) means the character's own size.
    if (m_Entry.m_cGiant == 0)
        m_Entry.m_cGiant = 1;

    const int bBlock = m_Entry.m_cBlock != 0;
    const int bFlightSet = m_Entry.m_cFly != 0;
    cBoxSize box{32, 32};
    int nOfsX = 0;
    int nOfsY = 0;
    if (!bBlock)
    {
        // The array holds the walking pair in elements 0 and 1 and the flying pair in 2 and 3. The
        // box is centred across the 32-dot cell. Down the cell it is centred too, or stands on the
        // cell's bottom when the position flag is set: a height of 20 gives an offset of 6 or 12.
        box = PairOf(&stage.m_nEnemyBlockBox[bFlightSet ? 2 : 0]);
        nOfsX = HalfOf(32 - box.m_nW);
        nOfsY = stage.m_nEnemyBlockBoxPos[bFlightSet ? 1 : 0] ? 32 - box.m_nH : HalfOf(32 - box.m_nH);
    }
    InitObject(nId, m_Entry.m_cControl, m_Entry.m_cPlayerNo, m_Entry.m_cFaction, m_Entry.m_sGraphic, nullptr,
               0, nOfsX, nOfsY, box.m_nW, box.m_nH, 32, 32, m_Entry.m_bRight, m_Entry.m_cFly, nClone);

    if (bBlock)
    {
        m_BodyBox = cHitBox();
        m_ShotBox = cHitBox();
        m_ShotBox.m_nW = m_ShotBox.m_nBaseW = 32;
        m_ShotBox.m_nH = m_ShotBox.m_nBaseH = 32;
    }
    else
    {
        // A hit range outside 0 to 3 clears this, and SetCellBoxes is then not called; the shot
        // box below is set either way.
        int bChoose = 1;
        int bBottom = 0;
        cBoxSize body{0, 0};
        switch (m_Entry.m_cBodyHitRange)
        {
            case 0:
                body = PairOf(m_bFlying ? stage.m_nEnemyFlyCharaBox : stage.m_nEnemyCharaBox);
                bBottom = stage.m_nEnemyCharaBoxPos[m_bFlying ? 1 : 0];
                break;
            case 1:
                body = PairOf(stage.m_nEnemyShotBox);
                break;
            case 2:
                body = PairOf(stage.m_nEnemyShotCharaBox);
                break;
            case 3:
                body = {m_nGraphW, m_nGraphH};
                break;
            default:
                bChoose = 0;
                break;
        }
        if (bChoose)
            SetCellBoxes(bBottom, body.m_nW, body.m_nH);
        const cBoxSize shot = PairOf(stage.m_nEnemyShotBox);
        // 16 is the middle of the cell, and taking off the graphic's offset makes the result
        // relative to the graphic: a shot box 16 wide with a graphic offset of -8 gets 16 - 8 + 8
        // = 16. Base and current values start out equal, as at scale 1.
        m_ShotBox.m_nOfsX = m_ShotBox.m_nBaseOfsX = 16 - HalfOf(shot.m_nW) - m_nGraphOfsX;
        m_ShotBox.m_nOfsY = m_ShotBox.m_nBaseOfsY = 16 - HalfOf(shot.m_nH) - m_nGraphOfsY;
        m_ShotBox.m_nW = m_ShotBox.m_nBaseW = shot.m_nW;
        m_ShotBox.m_nH = m_ShotBox.m_nBaseH = shot.m_nH;
    }

    SetScale(m_Entry.m_cGiant, 1);

    m_nHeldPlaced = -1;
    // The character owns a copy of the item, so the caller's may go away afterwards. Without an
    // item, one left from an earlier set-up is dropped.
    if (pItem != nullptr)
        m_pHeldItem = std::make_unique<cActState>(*pItem);
    else
        m_pHeldItem.reset();

    // The value works as two bits, 1 for ignoring Y and 2 for ignoring X. InActionRange hands both
    // flags to IsInView; another value leaves them as they were.
    switch (m_Entry.m_cActRange)
    {
        case 0:
            m_bIgnoreX = 0;
            m_bIgnoreY = 0;
            break;
        case 1:
            m_bIgnoreX = 0;
            m_bIgnoreY = 1;
            break;
        case 2:
            m_bIgnoreX = 1;
            m_bIgnoreY = 0;
            break;
        case 3:
            m_bIgnoreX = 1;
            m_bIgnoreY = 1;
            break;
        default:
            break;
    }
    m_bActedOnce = 0;
    m_nSignCount = 0;

    m_Anime.Set(m_bFlying ? 0 : 1, true);
    SetFlows(m_Entry.m_vFlow, 0, -1);
}

void cStageChara::PlaceAtCell(int nColumn, int nRow)
{
    const cGameScene& scene = GameScene();
    // The map's margin is counted in cells: column 3 with a margin of 10 and a graphic offset of 4
    // gives 13 * 32 + 4 + 0.5 = 420.5.
    m_dX = (nColumn + scene.m_ScrollX.m_nMargin) * 32 + m_nBaseGraphOfsX + 0.5;
    m_dY = (nRow + scene.m_ScrollY.m_nMargin) * 32 + m_nBaseGraphOfsY;
    const int nScale = m_Entry.m_cGiant;
    if (nScale != 1)
    {
        // Keeps a scaled character centred on its cell: at scale 3 with a base width of 32 it
        // moves 32 dots left, so the middle of its 96 dots is where the middle of the 32 was.
        m_dX -= static_cast<double>(nScale - 1) * HalfOf(m_nBaseBoxW);
        ClampX(2);
        Reanchor(nScale, 1);
    }
    AfterMoveX();
    AfterMoveY();
}

void cStageChara::ScaleBoxes(int nScale)
{
    if (m_Entry.m_cBlock)
    {
        // nScale is not applied to a block: both boxes take the whole object box, so m_nBoxW and
        // m_nBoxH must already have the wanted size.
        for (cHitBox* pBox : {&m_BodyBox, &m_ShotBox})
        {
            pBox->m_nOfsX = 0;
            pBox->m_nOfsY = 0;
            pBox->m_nW = m_nBoxW;
            pBox->m_nH = m_nBoxH;
        }
        return;
    }
    for (cHitBox* pBox : {&m_BodyBox, &m_ShotBox})
    {
        // Worked out from the base values and not the current ones, so that scales do not pile up:
        // a base width of 20 set to scale 2 and then 3 ends at 60, not 120.
        pBox->m_nOfsX = nScale * pBox->m_nBaseOfsX;
        pBox->m_nOfsY = nScale * pBox->m_nBaseOfsY;
        pBox->m_nW = nScale * pBox->m_nBaseW;
        pBox->m_nH = nScale * pBox->m_nBaseH;
    }
}

void cStageChara::PlaceBoxesX()
{
    PlaceHitBoxX(m_BodyBox, m_dX);
    PlaceHitBoxX(m_ShotBox, m_dX);
}

void cStageChara::PlaceBoxesY()
{
    PlaceHitBoxY(m_BodyBox, m_dY);
    PlaceHitBoxY(m_ShotBox, m_dY);
}

int cStageChara::AfterMoveX()
{
    return ClampX(2);
}

int cStageChara::AfterMoveY()
{
    return ClampY(2);
}

int cStageChara::MoveX()
{
    // A forced speed replaces the character's own, and inertia is then neither worn down nor
    // added. Run sets m_dVX anew, so inertia added here does not build up in it from one Run to
    // the next.
    if (m_dForceVX != 0.0)
        m_dVX = m_dForceVX;
    else if (m_dInertiaX != 0.0)
    {
        ApplyFriction(m_dInertiaX, m_bFrictionX);
        m_dVX += m_dInertiaX;
    }
    const int nCode = StepX(2);
    AfterMoveX();
    // Stopped at either end of the map: the play frame removes the character.
    return nCode == 3 ? 4 : nCode;
}

int cStageChara::MoveY()
{
    StepVerticalImpact();
    if (m_dForceVY == 0.0 && m_bFlying && m_dInertiaY != 0.0)
    {
        ApplyFriction(m_dInertiaY, m_bFrictionY);
        m_dVY += m_dInertiaY;
    }
    const int nCode = StepY(2);
    AfterMoveY();
    // Code 6 is changed for both kinds of movement, to 8 when flying and 7 when walking. A
    // walker's 3 and a flyer's 5 are returned as they are.
    if (m_bFlying && (nCode == 3 || nCode == 6))
        return 8;
    if (!m_bFlying && (nCode == 5 || nCode == 6))
        return 7;
    return nCode;
}

// Sets the starting speed and the per-run flags, then lets StepFlows act on them, so the order
// matters: a reset after the flows would wipe out what they set. Returns 1 when StepFlows reports
// non-zero or no HP is left, otherwise 0.
int cStageChara::Run(int bDeathOnly)
{
    cGameScene& scene = GameScene();
    scene.m_FlowContext.m_pChara = this;
    scene.m_bCheckHp = 0;

    if (g_SystemData.m_nCompat212 || !m_bScrollSync)
    {
        m_dVX = 0.0;
        if (m_bFlying)
            m_dVY = 0.0;
    }
    else
    {
        // A character tied to the scroll takes the scroll's speed as its own, and stands still on
        // an axis whose scroll is at its edge.
        m_dVX = scene.m_ScrollX.m_bAtEdge ? 0.0 : scene.m_ScrollX.m_dSpeed;
        if (m_bFlying)
            m_dVY = scene.m_ScrollY.m_bAtEdge ? 0.0 : scene.m_ScrollY.m_dSpeed;
    }
    // A walking character keeps its vertical speed: gravity accumulates in it.

    m_bMoveByCmd = 0;
    m_bFrictionX = 1;
    m_bFrictionY = 1;
    if (m_nSafeSteps > 0)
        --m_nSafeSteps;
    // Cleared before the flows and read after them, so that the default animation below does not
    // replace one chosen by a command in this run.
    m_bAnimByCmd = 0;

    if (StepFlows(bDeathOnly))
        return 1;
    scene.m_FlowContext = cFlowContext();

    if (!m_bAnimByCmd && m_dInertiaX == 0.0 && m_dInertiaY == 0.0)
        m_Anime.Change(m_bFlying ? 2 : 0, true);
    return m_nHP <= 0 ? 1 : 0;
}

void cStageChara::Jump(cCmdInst* pJump)
{
    if (pJump == nullptr)
        return;
    cCmdInst& cmd = *pJump;
    const int bAirborne = m_bFalling || m_bHeadBump || m_bCmdJump || m_nNoFloor;
    if (!g_SystemData.m_nCompat747)
    {
        // A jump already begun is not started again; its m_nRemain is left alone until the
        // character is on the ground, and only then set to 0. A jump given up in the air is marked
        // as begun too, though it never got its speed.
        if (cmd.m_bBegun)
        {
            if (OnGround())
            {
                m_bHeadBump = 0;
                m_bCmdJump = 0;
                cmd.m_nRemain = 0;
            }
            return;
        }
        if (bAirborne)
        {
            // A jump asked for in the air waits a while for a floor, then gives up.
            if (cmd.m_nCounter >= 4 * g_LoadedStage.m_nSubSteps)
            {
                cmd.m_bBegun = 1;
                m_bHeadBump = 0;
                m_bCmdJump = 0;
                cmd.m_nRemain = 0;
            }
            return;
        }
    }
    else if (bAirborne)
        return;

    // The take-off replaces the vertical speed instead of adding to it. m_bJumpRising also keeps a
    // walking character active in TestActivity when it leaves its range.
    cmd.m_bBegun = 1;
    PlayCmdSound(*this, cmd.m_pCmd);
    m_dVY = cmd.m_dSpeed;
    m_bJumpRising = 1;
    m_bJumping = 1;
    m_bRiding = 0;
}

// Marks are only set here, never cleared, so the caller has to clear them before a new pass. Every
// character should go through this before the first TestActivity, or one tested early misses the
// mark of a group member that comes later.
int cStageChara::InActionRange(cVector<uint8_t>& groupMarks)
{
    if (IsInView(m_bIgnoreX, m_bIgnoreY))
    {
        m_nActWord = 1;
        if (m_Entry.m_bGroup)
            groupMarks.At(m_Entry.m_sGroupNo) = 1;
        return 1;
    }
    m_nActWord = 0;
    return 0;
}

int cStageChara::TestActivity(const cVector<uint8_t>& groupMarks)
{
    // A walking character that left its range in mid-jump, or falls after having acted, goes on
    // until it lands.
    const int bActs = m_nActWord || (m_Entry.m_bGroup && groupMarks.At(m_Entry.m_sGroupNo)) ||
                      (!m_bFlying && (m_bJumpRising || (m_bActedOnce && m_bFalling)));
    if (!bActs)
        return 0;
    m_bActedOnce = 1;
    if (m_Entry.m_cActCondType == 1)
    {
        // With this condition type, acting once is enough to have both axes ignored in every later
        // range test, until the flags are set up again.
        m_bIgnoreX = 1;
        m_bIgnoreY = 1;
    }
    UpdateScreenRect();
    return 1;
}

int cStageChara::BoxOverlaps(double dLeft, double dTop, double dRight, double dBottom) const
{
    // Edges count as overlapping: a box ending at 32 meets a rectangle that begins at 32.
    return m_dX <= dRight && dLeft <= m_dRight && m_dY <= dBottom && dTop <= m_dBottom ? 1 : 0;
}

void cStageChara::DrawHeldItemSign(DDSURFACEDATA* pSurface)
{
    if (!CarriesItem() || !m_bOnScreen || m_Entry.m_bTransparent)
        return;
    // An item not made yet is drawn as its making would leave it: its entry's graphic in the
    // 32-dot cell of a live item.
    const cActState* pHeld = m_pHeldItem.get();
    if (pHeld ? pHeld->m_Item.m_bTransparent : m_bHeldTransparent)
        return;
    // The sign blinks by counting the calls that get this far: 63 draw nothing, then 64 to 96 draw
    // it, and the count starts over. While the character is off the screen the count stands still.
    ++m_nSignCount;
    if (m_nSignCount < 64)
        return;
    const int nGraphW = pHeld ? pHeld->m_nGraphW : 32;
    const int nGraphH = pHeld ? pHeld->m_nGraphH : 32;
    // With the character's left edge at 100, its width 64 and an item 32 wide, x is 100 + 32 - 8 =
    // 124. The sign is raised above the character's top by half the item's height.
    const int nX = m_rcScreen.left + HalfOf(m_nGraphW) - (nGraphW >> 2);
    const int nY = m_rcScreen.top - HalfOf(nGraphH);
    if (pHeld)
        DrawCharaGraph(pSurface, nX, nY, pHeld->m_Item.m_cGraphicKind, pHeld->m_nGraphic,
                       pHeld->m_Item.m_sFrame);
    else
        DrawCharaGraph(pSurface, nX, nY, m_cHeldGraphicKind, m_sHeldGraphic, m_sHeldFrame);
    if (m_nSignCount >= 96)
        m_nSignCount = 0;
}
