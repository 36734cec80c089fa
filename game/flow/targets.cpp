/*
 * Keeps a slot and the back-links of the character it points to in step: the old holder's link
 * goes before the new one is added.
 */
#include "game/flow/targets.h"

#include "game/files/globals.h"
#include "game/play/chara.h"

#include <algorithm>

void SetTargetSlot(cChara& chara, int nSlot, cChara* pTarget, int bClearWhenNone)
{
    if (!bClearWhenNone && !pTarget)
        return;
    cChara*& slot = chara.m_Targets.At(nSlot);
    if (cChara* pHeld = slot)
    {
        pHeld->m_BackLinks.Remove(cCharaLink{&chara, nSlot});
        slot = nullptr;
    }
    if (!pTarget)
        return;
    slot = pTarget;
    pTarget->m_BackLinks.AddOnce(cCharaLink{&chara, nSlot});
}

void StartDamageInvincibility(cChara& chara)
{
    const cStage& stage = g_LoadedStage;
    const int nFrames = chara.m_nControl == 0 ? stage.m_nHeroDamageImmunity : stage.m_nEnemyDamageImmunity;
    // The stage counts in frames, the character in sub-steps: 60 frames at 2 sub-steps give 120.
    chara.m_nHitImmune = stage.m_nSubSteps * nFrames;
}
