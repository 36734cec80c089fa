// The stages of one sub-step of play: lifetimes, the motion of block characters, player 1 and the
// other characters with their block collision and deaths, the shots, the removal of what left the
// play, and the block under player 1 with its action and its held item.
//
// A character's run may summon others (appended to the list, so the walk meets them in the same
// sub-step) and mark others for death; the walks keep their place by stepping past a node before
// it is erased, and no character is touched after its node went.
#include "common/logs.h"
#include "game/files/globals.h"
#include "game/flow/move_routines.h"
#include "game/play/game_scene.h"
#include "game/play/items.h"
#include "game/play/system_sound.h"
#include "game/records/runtime_utils.h"
#include "project/flow.h"
#include "project/system_data.h"

#include <cmath>

namespace
{
constexpr int kStepSoundKill = 9;
constexpr int kSoundJumpBlock = 10;
constexpr int kUnlimitedLife = 2147483647;

// The actions of a block under player 1.
constexpr int kBlockJump = 1;
constexpr int kBlockNoJump = 2;
constexpr int kBlockSpeed = 3;
constexpr int kBlockLeft = 4;
constexpr int kBlockRight = 5;

// MoveX's and MoveY's codes for a character: stopped at the map's end, fell out walking, left the
// map flying.
constexpr int kMoveStoppedAtEnd = 4;
constexpr int kMoveFellOut = 7;
constexpr int kMoveLeftMap = 8;
constexpr int kDies = 2;

using cCharaNode = cStageCharaList::iterator;

bool IsBlockCharaStep(const cChara& chara)
{
    return chara.m_Entry.m_cBlock != 0;
}

bool IsCrushed(const cChara& chara)
{
    return (chara.m_bPushL && chara.m_bPushR) || (chara.m_bPushU && chara.m_bPushD);
}

// A character its own command killed: with the death effect on it stays for its death display
// (unless its death ended the stage), otherwise it goes at once. True when the death ends the frame.
bool EndCommandDeath(cGameScene& scene, cCharaNode& it, bool bDeathEffect)
{
    const int r = scene.KillCharaAndEnd(*it);
    if (bDeathEffect)
    {
        if (r == 1)
        {
            scene.EraseChara(it);
            return true;
        }
        PlaySystemSound(kStepSoundKill);
        ++it;
    }
    else
        it = scene.EraseChara(it);
    return r != 0;
}

// The end of a character's step: its death (which may end the frame: true), its removal or the
// decay of its inertia; the walk moves on past it.
bool EndCharaStep(cGameScene& scene, cCharaNode& it, bool bDead, bool bRemove)
{
    cStageChara& chara = *it;
    if (bDead)
    {
        PlaySystemSound(kStepSoundKill);
        const int r = scene.KillCharaAndEnd(chara);
        if (r == 1)
        {
            scene.EraseChara(it);
            return true;
        }
        if (r != 0)
            return true;
        ++it;
    }
    else if (bRemove)
        it = scene.EraseChara(it);
    else
    {
        chara.DecayImpactX();
        chara.DecayImpactY();
        ++it;
    }
    return false;
}
} // namespace

void cGameScene::CountLifetimes()
{
    for (cCharaNode it = g_StageCharas.begin(); it != g_StageCharas.end();)
    {
        cStageChara& chara = *it;
        if (!chara.m_bDead && chara.m_nLife != kUnlimitedLife)
        {
            chara.m_nLife -= 1;
            if (chara.m_nLife < 0)
            {
                it = EraseChara(it);
                continue;
            }
        }
        ++it;
    }
    for (auto it = g_StageItems.begin(); it != g_StageItems.end();)
    {
        cActState& item = *it;
        if (item.m_nLife != kUnlimitedLife)
        {
            item.m_nLife -= 1;
            if (item.m_nLife < 0)
            {
                it = g_StageItems.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void cGameScene::PrepareMotion(cPlayerChara& player)
{
    for (cStageChara& chara : g_StageCharas)
    {
        chara.CountDownImmunity();
        chara.ClearPushWords();
        chara.SavePosition();
    }
    player.CountDownImmunity();
    player.ClearPushWords();
    player.SavePosition();
    player.RememberFloor();
}

int cGameScene::StepBlockCharas()
{
    const bool bDeathEffect = g_SystemData.m_nDeathEffectByCmd != 0;
    for (cCharaNode it = g_StageCharas.begin(); it != g_StageCharas.end();)
    {
        cStageChara& chara = *it;
        if (!IsBlockCharaStep(chara) || chara.m_bDead || !chara.m_bActive || !chara.m_bActs)
        {
            ++it;
            continue;
        }
        chara.TriggerFlows(FLOWTRIGGER_ALWAYS);
        if (chara.Run(0) != 0)
        {
            // A command killed it.
            if (EndCommandDeath(*this, it, bDeathEffect))
                return kFrameEnds;
            continue;
        }
        if (m_bCheckHp)
        {
            // The deaths may take this character out, and the ones after it: the walk goes on
            // with the first one after it still in the stage.
            cCharaWalk walk{it};
            if (ReapHpDeaths(&walk))
                return kFrameEnds;
            if (walk.m_bMoved)
            {
                it = walk.m_Node;
                continue;
            }
        }
        bool bDead = false, bRemove = false;
        if (chara.MoveX() == kMoveStoppedAtEnd)
            bRemove = true;
        if (CheckBlockX(chara) == kDies)
            bDead = true;
        chara.ApplyCharaGravity();
        const int nMoveY = chara.MoveY();
        if (nMoveY == kMoveFellOut)
            bDead = true;
        else if (nMoveY == kMoveLeftMap)
            bRemove = true;
        if (CheckBlockY(chara) == kDies)
            bDead = true;

        if (EndCharaStep(*this, it, bDead, bRemove))
            return kFrameEnds;
    }
    return kFrameGoesOn;
}

int cGameScene::StepPlayer(cPlayerChara& player)
{
    player.TriggerFlows(FLOWTRIGGER_ALWAYS);
    if (player.Run(0) != 0)
        return kFrameDeath;
    if (m_nResult == 1)
        return kFrameClear;
    if (m_nResult == 2)
        return kFrameDeath;
    if (m_bCheckHp && ReapHpDeaths())
        return kFrameEnds;
    ApplyBlockEffect(player);
    if (player.m_bRiding)
        CarryRider(player);

    // Each death names its cause in the error log, for the stage's author.
    auto dies = [](const char* pszCause)
    {
        WriteErrorLog(pszCause);
        return kFrameDeath;
    };
    player.MoveX();
    ClampScreenX(player);
    if (CheckBlockX(player) == kDies)
        return dies("Dead 1");
    ClampScreenX(player);
    player.ApplyCharaGravity();
    if (player.MoveY() == kMoveFellOut)
        return dies("Dead 2");
    if (ClampScreenY(player) == kDies)
        return dies("Dead 3");
    if (CheckBlockY(player) == kDies)
        return dies("Dead 4");
    if (ClampScreenY(player) == kDies)
        return dies("Dead 5");

    // Crushing and the block characters' pushes are forgiven while the player's safe steps run
    // (after a change of flight, or a block put over it).
    auto crushed = [&player]()
    {
        if (!IsCrushed(player) || player.m_nSafeSteps != 0)
            return false;
        WriteErrorLogF("Player[P1].LRUD = %d,%d,%d,%d", player.m_bPushL, player.m_bPushR, player.m_bPushU,
                       player.m_bPushD);
        player.RestorePosition();
        return true;
    };
    auto unforgiven = [&player](int r) { return r == kDies && !player.m_bDead && player.m_nSafeSteps == 0; };
    if (crushed())
        return dies("Dead SP");
    if (unforgiven(ProcessBlockCharas(player)))
        return dies("Dead 6");
    if ((player.m_bPushL || player.m_bPushR) && unforgiven(RecheckBlockX(player)))
        return dies("Dead 7");
    if ((player.m_bPushU || player.m_bPushD) && unforgiven(RecheckBlockY(player)))
        return dies("Dead 8");
    if (crushed())
        return dies("Dead 9");
    player.DecayImpactX();
    player.DecayImpactY();
    return kFrameGoesOn;
}

int cGameScene::StepOtherCharas()
{
    const bool bDeathEffect = g_SystemData.m_nDeathEffectByCmd != 0;
    // Every character of the walk collides with every block character: their index is kept for
    // the walk instead of each character looking through the whole list.
    struct cKeepBlockIndex
    {
        cGameScene& m_Scene;
        explicit cKeepBlockIndex(cGameScene& scene) : m_Scene(scene)
        {
            m_Scene.m_bBlockIndexKept = 1;
            m_Scene.m_bBlockIndexStale = 1;
        }
        ~cKeepBlockIndex() { m_Scene.m_bBlockIndexKept = 0; }
        cKeepBlockIndex(const cKeepBlockIndex&) = delete;
        cKeepBlockIndex& operator=(const cKeepBlockIndex&) = delete;
    } keep(*this);
    for (cCharaNode it = g_StageCharas.begin(); it != g_StageCharas.end();)
    {
        cStageChara& chara = *it;
        if (IsBlockCharaStep(chara) || chara.m_bDead || !chara.m_bActive || !chara.m_bActs)
        {
            ++it;
            continue;
        }
        chara.TriggerFlows(FLOWTRIGGER_ALWAYS);
        if (chara.Run(0) != 0)
        {
            if (chara.m_bVanish)
            {
                it = EraseChara(it);
                continue;
            }
            if (EndCommandDeath(*this, it, bDeathEffect))
                return kFrameEnds;
            continue;
        }
        if (m_bCheckHp)
        {
            // The deaths may take this character out, and the ones after it: the walk goes on
            // with the first one after it still in the stage.
            cCharaWalk walk{it};
            if (ReapHpDeaths(&walk))
                return kFrameEnds;
            if (walk.m_bMoved)
            {
                it = walk.m_Node;
                continue;
            }
        }
        if (chara.m_bRiding)
            CarryRider(chara);
        bool bDead = false, bRemove = false;
        if (chara.MoveX() == kMoveStoppedAtEnd)
            bRemove = true;
        if (CheckBlockX(chara) == kDies)
            bDead = true;
        chara.ApplyCharaGravity();
        const int nMoveY = chara.MoveY();
        if (nMoveY == kMoveFellOut)
            bDead = true;
        else if (nMoveY == kMoveLeftMap)
            bRemove = true;
        if (CheckBlockY(chara) == kDies)
            bDead = true;
        if (ProcessBlockCharas(chara) == kDies)
            bDead = true;
        RecheckBlockX(chara);
        RecheckBlockY(chara);
        if (IsCrushed(chara))
            bDead = true;

        if (EndCharaStep(*this, it, bDead, bRemove))
            return kFrameEnds;
    }
    return kFrameGoesOn;
}

void cGameScene::StepShots()
{
    const bool bFirstSubStep = m_nSubStep == 1;
    for (auto it = m_Shots.begin(); it != m_Shots.end();)
    {
        cShotObj& shot = *it;
        // A crowded stage's shots lie all over memory: what the step reads first of the next shot
        // is asked for while this one steps.
        if (const auto next = std::next(it); next != m_Shots.end())
            next->PrefetchStep();
        if (shot.Step() == 1)
        {
            it = RemoveShot(m_Shots, it);
            continue;
        }
        shot.ApplyGravity();
        shot.MoveY();
        shot.MoveX();
        // The removal areas are looked at once a frame; a sword stays with its owner wherever it is.
        if (bFirstSubStep && shot.m_bShot)
        {
            const int nArea = shot.m_nControl == 0 ? cStage::SUBREC_HERO_SHOT : cStage::SUBREC_ENEMY_SHOT;
            if (shot.OutsideArea(g_LoadedStage.m_SubRec[nArea]))
            {
                it = RemoveShot(m_Shots, it);
                continue;
            }
        }
        if (shot.HitsBlock() == 1)
        {
            it = RemoveShot(m_Shots, it);
            continue;
        }
        ++it;
    }
}

void cGameScene::CullOutsideAreas()
{
    if (m_bCullCharas || m_bCullBlockCharas)
    {
        for (cCharaNode it = g_StageCharas.begin(); it != g_StageCharas.end();)
        {
            cStageChara& chara = *it;
            const bool bBlock = IsBlockCharaStep(chara);
            const bool bCulled = bBlock ? m_bCullBlockCharas != 0 : m_bCullCharas != 0;
            const int nArea = bBlock ? cStage::SUBREC_ENEMY_BLOCK : cStage::SUBREC_ENEMY;
            if (bCulled && !chara.m_bDead && chara.m_bActive &&
                chara.OutsideArea(g_LoadedStage.m_SubRec[nArea]))
                it = EraseChara(it);
            else
                ++it;
        }
    }
    if (m_bCullItems)
    {
        const cStageSubRec& area = g_LoadedStage.m_SubRec[cStage::SUBREC_ITEM];
        for (auto it = g_StageItems.begin(); it != g_StageItems.end();)
        {
            if (it->OutsideArea(area))
                it = g_StageItems.erase(it);
            else
                ++it;
        }
    }
}

int cGameScene::ApplyBlockEffect(cPlayerChara& player)
{
    if (player.m_bFlying)
        return 0;
    const cStage& stage = g_LoadedStage;
    if (player.m_pFloor != nullptr && player.m_nBlockActLeft == 0 &&
        BlockHitKind(*player.m_pFloor, player.m_nFaction) != 0)
    {
        const cEdBlock& block = player.m_pFloor->Entry();
        const int nX = block.m_nActionX;
        switch (block.m_cAction)
        {
            case kBlockJump:
            {
                PlaySystemSound(kSoundJumpBlock);
                const double dSpeed = JumpSpeed(player, nX);
                player.m_dVY = dSpeed;
                player.m_bJumping = 1;
                player.m_bJumpRising = 1;
                player.m_bJumpArmed = 0;
                // The sub-steps to the apex; without gravity there is none, and the hold is one frame.
                const double dG = stage.m_dGravityPerSub2;
                double dHold = stage.m_dSubSteps;
                if (dG > 0.0)
                    dHold -= dSpeed / dG;
                dHold = std::trunc(dHold);
                player.m_nJumpHold = dHold >= 2147483647.0 ? 2147483647
                                     : dHold <= 0.0        ? 0
                                                           : static_cast<int>(dHold);
                break;
            }
            case kBlockNoJump:
                player.m_bNoJump = 1;
                break;
            case kBlockSpeed:
                player.m_nBlockAct = kBlockSpeed;
                player.m_dBlockActX = nX * 0.01;
                player.m_nBlockActLeft = stage.m_nSubSteps;
                break;
            case kBlockLeft:
            case kBlockRight:
                player.m_nBlockAct = block.m_cAction;
                player.m_dBlockActX = nX * 0.1 / stage.m_dSubSteps;
                player.m_nBlockActLeft = stage.m_nSubSteps;
                break;
            default:
                break;
        }
        if (block.m_cAction != kBlockNoJump)
            player.m_bNoJump = 0;
    }
    if (player.m_nBlockActLeft != 0)
    {
        switch (player.m_nBlockAct)
        {
            case kBlockSpeed:
                player.m_dVX *= player.m_dBlockActX;
                break;
            case kBlockLeft:
                player.m_dVX -= player.m_dBlockActX;
                if (player.m_dInertiaX > 0.0)
                    player.m_dInertiaX = 0.0;
                break;
            case kBlockRight:
                player.m_dVX += player.m_dBlockActX;
                if (player.m_dInertiaX < 0.0)
                    player.m_dInertiaX = 0.0;
                break;
            default:
                break;
        }
        player.m_nBlockActLeft -= 1;
        if (player.m_nBlockActLeft <= 0)
        {
            player.m_nBlockActLeft = 0;
            if (player.m_dVY >= 0.0)
                player.m_dVY += 1.0;
        }
    }
    return 0;
}

int cGameScene::RunFloorBlockItem(cPlayerChara& player)
{
    if (player.m_bFlying)
        return 0;
    bool bRan = false;
    if (player.m_pFloor != nullptr && player.m_pFloor->Entry().m_cItemSrc != 0 &&
        player.m_nBlockItemWait == 0 && BlockHitKind(*player.m_pFloor, player.m_nFaction) != 0)
    {
        const cEdBlock& block = player.m_pFloor->Entry();
        cEdItem* pEntry = GetItemEntry(g_CommonPalette.m_vItem, g_LoadedStage.m_vItemPalette,
                                       block.m_cItemSrc, block.m_sItemIndex);
        if (pEntry != nullptr)
        {
            // A runtime item made for the moment: the block keeps its item for the next time.
            cEdItem entry = *pEntry;
            cActState item;
            item.Assign(0, entry, 1);
            if (const int r = RunItemCommands(&item, g_PlayerCharas.At(0)))
                return r;
            player.m_nBlockItemWait = g_LoadedStage.m_nSubSteps * 60;
            bRan = true;
        }
    }
    if (player.m_nBlockItemWait != 0)
    {
        if (player.m_bFalling)
            player.m_nBlockItemWait = 0;
        else
        {
            player.m_nBlockItemWait -= 1;
            if (player.m_nBlockItemWait < 0)
                player.m_nBlockItemWait = 0;
            // Stepping onto another block ends the wait at once.
            if (!bRan && player.m_pFloor != nullptr && player.m_pLastFloor != player.m_pPrevFloor)
            {
                player.m_nBlockItemWait = 0;
                if (player.m_dVY >= 0.0)
                    player.m_dVY += 1.0;
            }
        }
    }
    return 0;
}
