// Block characters: characters whose entry makes them solid, moving blocks. The others are pushed
// out of them, land on and ride them, bump their heads on them and are crushed by them.
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/stage_chara.h"

namespace
{

// The block characters the others collide with: present in the stage and alive.
bool IsLiveBlockChara(const cStageChara& chara)
{
    return chara.m_Entry.m_cBlock != 0 && !chara.m_bDead && chara.m_bActive;
}

// Inclusive overlap of two boxes given by their edges.
bool Overlaps(double l1, double t1, double r1, double b1, double l2, double t2, double r2, double b2)
{
    return l1 <= r2 && l2 <= r1 && t1 <= b2 && t2 <= b1;
}

bool OverlapsBox(const cStageChara& block, const cChara& chara)
{
    return Overlaps(block.m_dX, block.m_dY, block.m_dRight, block.m_dBottom, chara.m_dX, chara.m_dY,
                    chara.m_dRight, chara.m_dBottom);
}

} // namespace

int cGameScene::IsOnBlockChara(cChara& chara)
{
    return IsOverBlockChara(chara, chara.m_nId);
}

int cGameScene::IsOverBlockChara(cChara& chara, int nIgnoreId)
{
    if (chara.m_bFlying && chara.m_byBlockMode == 0)
        return 0;
    for (const cStageChara& block : g_StageCharas)
    {
        if (!IsLiveBlockChara(block) || block.m_nId == chara.m_nId || block.m_nId == nIgnoreId)
            continue;
        if (OverlapsBox(block, chara))
            return 1;
    }
    return 0;
}
