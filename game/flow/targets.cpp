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
        const cCharaLink link{&chara, nSlot};
        cVector<cCharaLink>& links = pHeld->m_BackLinks;
        links.erase(std::remove(links.begin(), links.end(), link), links.end());
        slot = nullptr;
    }
    if (!pTarget)
        return;
    slot = pTarget;
    const cCharaLink link{&chara, nSlot};
    cVector<cCharaLink>& links = pTarget->m_BackLinks;
    if (std::find(links.begin(), links.end(), link) == links.end())
        links.push_back(link);
}

void StartDamageInvincibility(cChara& chara)
{
    const cStage& stage = g_LoadedStage;
    const int nFrames = chara.m_nControl == 0 ? stage.m_nHeroDamageImmunity : stage.m_nEnemyDamageImmunity;
    chara.m_nHitImmune = stage.m_nSubSteps * nFrames;
}
