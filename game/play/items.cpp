// The item pick-up and the deaths that the play frame reaps: an item's command list on the
// character that takes it, and the kills whose results begin the stage end.
//
// An item's command list may fire shots, add items and start flows that summon characters while
// the item walk runs. The stage's items and characters stay in lists of stable addresses, so a walk
// stays valid as long as it steps past a node before erasing it; the player remembers the items
// it stands on by their stage-unique numbers, never by address, as an item taken and destroyed may
// leave its storage to a new one.
#include "game/play/items.h"

#include "game/files/globals.h"
#include "game/play/act_state.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/player_chara.h"
#include "game/play/stage_chara.h"
#include "game/play/system_sound.h"
#include "project/flow.h"
#include "project/system_data.h"

namespace
{
constexpr int kTakeOnce = 0;
constexpr int kTakeEveryTouch = 1;
constexpr int kTakeNever = 2;
constexpr int kSoundPlayerDeath = 8;
constexpr int kItemSoundKill = 9;
constexpr int kStateStageEnd = 4;

cRectD BlockBox(const cGameObj& obj)
{
    cRectD box;
    box.m_dLeft = obj.m_dX;
    box.m_dTop = obj.m_dY;
    box.m_dRight = obj.m_dRight;
    box.m_dBottom = obj.m_dBottom;
    return box;
}

cPlayerChara* ItemsPlayerOne()
{
    return g_PlayerCharas.empty() ? nullptr : &g_PlayerCharas.At(0);
}

// Out of play at once (no link to it is left, no faction walk meets it, its node goes), keeping
// the place of the character walk that the deaths run under.
cStageCharaList::iterator EraseReaped(cGameScene& scene, cStageCharaList::iterator it,
                                      cGameScene::cCharaWalk* pWalk)
{
    if (pWalk && pWalk->m_Node == it)
    {
        ++pWalk->m_Node;
        pWalk->m_bMoved = 1;
    }
    return scene.EraseChara(it);
}
} // namespace

int RunItemCommands(cActState* pItem, cChara& chara)
{
    if (!pItem || pItem->m_Item.m_cTakeType == kTakeNever || !pItem->m_bActive)
        return 0;
    cEdItem& item = pItem->m_Item;
    if (item.m_bShowOnTake)
        chara.PopupAt(item.m_cGraphicKind, item.m_sGraphic, item.m_sFrame);
    PlayDbSound(item.m_sSound);
    return chara.RunCmdList(item.m_vCmd);
}

int cGameScene::ProcessItems(cPlayerChara& player)
{
    for (auto it = g_StageItems.begin(); it != g_StageItems.end();)
    {
        cActState& item = *it;
        const int nTakeType = item.m_Item.m_cTakeType;
        if (!item.m_bActive || item.m_bPresent || nTakeType == kTakeNever)
        {
            ++it;
            continue;
        }
        if (!player.m_ItemBox.Overlaps(BlockBox(item)))
        {
            // Left: the next touch takes it again.
            if (nTakeType == kTakeEveryTouch)
                player.ForgetTouched(item.m_nId);
            ++it;
            continue;
        }
        player.TriggerFlows(FLOWTRIGGER_HIT_ITEM);
        if (nTakeType == kTakeEveryTouch)
        {
            if (!player.NotTouched(item.m_nId))
            {
                ++it;
                continue;
            }
            player.m_Touched.insert(item.m_nId);
        }
        cPlayerChara* pTaker = ItemsPlayerOne();
        const int r = pTaker ? RunItemCommands(&item, *pTaker) : 0;
        // Stepped only after the commands ran: an item they added is met in this walk too.
        if (nTakeType == kTakeOnce)
            it = g_StageItems.erase(it);
        else
            ++it;
        if (r != 0)
            return r;
    }
    return 0;
}

int cGameScene::KillCharaAndEnd(cChara& chara)
{
    const int r = KillChara(chara);
    if (r == 1)
    {
        BeginStageEnd();
        m_nState = kStateStageEnd;
    }
    else if (r == 2)
    {
        PlaySystemSound(kSoundPlayerDeath);
        cPlayerChara* pPlayer = ItemsPlayerOne();
        if (pPlayer && pPlayer->Die() == 1)
        {
            BeginStageEnd();
            m_nState = kStateStageEnd;
        }
    }
    return r;
}

int cGameScene::ReapHpDeaths(cCharaWalk* pWalk)
{
    cPlayerChara* pPlayer = ItemsPlayerOne();
    if (pPlayer && pPlayer->m_nHP <= 0)
    {
        PlaySystemSound(kSoundPlayerDeath);
        if (pPlayer->Die() == 1)
        {
            BeginStageEnd();
            m_nState = kStateStageEnd;
        }
        return 1;
    }
    const bool bDeathEffect = g_SystemData.m_nDeathEffectByCmd != 0;
    for (auto it = g_StageCharas.begin(); it != g_StageCharas.end();)
    {
        cStageChara& chara = *it;
        if (chara.m_bVanish)
        {
            it = EraseReaped(*this, it, pWalk);
            continue;
        }
        // A character whose death already runs is not killed again, nor heard dying again.
        if (chara.m_nHP > 0 || (bDeathEffect && chara.m_bDead))
        {
            ++it;
            continue;
        }
        const int r = KillCharaAndEnd(chara);
        if (bDeathEffect)
        {
            if (r == 1)
            {
                EraseReaped(*this, it, pWalk);
                return 1;
            }
            // Its death runs in the lists.
            PlaySystemSound(kItemSoundKill);
            ++it;
        }
        else
            it = EraseReaped(*this, it, pWalk);
        if (r != 0)
            return 1;
    }
    return 0;
}
