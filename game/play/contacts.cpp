// The contact pass of a sub-step: shots against characters, characters against characters, shots
// against shots, and the kill that every contact death goes through.
//
// The pass walks lists that change under it: shots go out of play as they hit, and a death's flows
// may fire shots and summon characters. The faction lists are linked lists of stable addresses, so
// a walk stays valid as long as it steps past a node before erasing it.
#include "game/files/globals.h"
#include "game/flow/targets.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/items.h"
#include "game/play/act_state.h"
#include "game/play/box_grid.h"
#include "game/play/shot_obj.h"
#include "game/play/system_sound.h"
#include "game/records/runtime_utils.h"
#include "project/flow.h"
#include "project/stage.h"
#include "project/system_data.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace
{
constexpr int kSoundHit = 7;
constexpr int kSoundKill = 9;
constexpr int kInvinciblePassShots = 2;

bool OffScreenBlocks(const cGameObj& obj)
{
    return g_LoadedStage.m_nNoDamageOffScreen != 0 && !obj.m_bOnScreen;
}

bool InHitList(const cShotObj& shot, int nId)
{
    return shot.m_HitList.Contains(nId);
}

// A shot that can change anything: power, impact or an item to give.
bool IsEffective(const cShotObj& shot)
{
    return shot.m_Shot.m_nPower != 0 || shot.m_Shot.m_cImpact != 0 ||
           shot.m_Shot.m_cItemPalette != ITEMSOURCE_NONE;
}

bool IsBlockChara(const cChara& chara)
{
    return chara.m_Entry.m_cBlock != 0;
}

bool HasBodyAttack(const cChara& chara)
{
    return chara.m_Entry.m_nBodyAttack != 0 || chara.m_Entry.m_cBodyImpact != 0;
}

bool BlockBoxesOverlap(const cGameObj& a, const cGameObj& b)
{
    return a.m_dX <= b.m_dRight && b.m_dX <= a.m_dRight && a.m_dY <= b.m_dBottom && b.m_dY <= a.m_dBottom;
}

// The boxes of one character list in list order, taken once for many walks over the list and filed
// in a grid, so that a walk tests the few boxes near its rectangle instead of every character's. The
// walks of one pass share the boxes of a list (every shot list meets the same character list): a
// meeting that ran commands in any walk counts in the pass's run count, and every list takes its
// boxes again before its next walk. The boxes
// stand as long as no character's commands run: a meeting, its damage, knock-back and reports and the flows
// they start move no character and change no list. A death (its flows run) or a shot's item (its commands
// run) may; the walk then goes on over the list itself, and the next walk takes the boxes again.
class cListBoxes
{
public:
    using cNode = cList<cChara*>::iterator;

    // What meeting a character did: looked only, acted without moving anything, or ran commands;
    // a value above 0 is the pass's result, which ends the walk.
    static constexpr int kLooked = -2;
    static constexpr int kActed = -1;
    static constexpr int kRan = 0;

    cListBoxes(cList<cChara*>& list, cHitBox cChara::*pBox, int& nRuns)
        : m_List(list), m_pBox(pBox), m_nRuns(nRuns)
    {
    }

    // Meets, in list order, every character whose box may overlap the rectangle (read anew for
    // every character: the meetings may move its owner). 0, or the first result above 0.
    template <class F> int Walk(const cRectD& rc, F&& meet)
    {
        if (m_bStale || m_nTakenAt != m_nRuns)
            Take();
        // The grid gives the boxes the rectangle overlaps as they stand now, in list order.
        m_Grid.Query(m_Boxes, rc, m_Met);
        for (const uint32_t i : m_Met)
        {
            if (!rc.Overlaps(m_Boxes[i]))
                continue;
            const cNode node = m_Nodes[i];
            const int r = meet(**node);
            if (r > 0)
                return r;
            if (r == kRan)
            {
                ++m_nRuns;
                for (cNode it = std::next(node); it != m_List.end(); ++it)
                    if (const int rLive = meet(**it); rLive > 0)
                        return rLive;
                return 0;
            }
        }
        return 0;
    }

private:
    void Take()
    {
        m_Nodes.clear();
        m_Boxes.clear();
        m_Nodes.reserve(m_List.size());
        m_Boxes.reserve(m_List.size());
        for (cNode it = m_List.begin(); it != m_List.end(); ++it)
        {
            m_Nodes.push_back(it);
            m_Boxes.push_back((*it)->*m_pBox);
        }
        m_Grid.Build(m_Boxes);
        m_bStale = false;
        m_nTakenAt = m_nRuns;
    }

    cList<cChara*>& m_List;
    cHitBox cChara::*m_pBox;
    int& m_nRuns;
    int m_nTakenAt = 0;
    bool m_bStale = true;
    std::vector<cNode> m_Nodes;
    std::vector<cRectD> m_Boxes;
    cBoxGrid m_Grid;
    std::vector<uint32_t> m_Met;
};

// P meets R: P's trigger 4, naming R, or the summoner of an attack R, who hears of the hit too.
void ReportTouch(cChara& p, cChara& r)
{
    if (r.m_bReportToOwner && r.m_pOwner)
    {
        cChara& owner = *r.m_pOwner;
        p.ScanFlows(FLOWTRIGGER_HIT_CHARA, &owner, 0);
        owner.ScanFlows(FLOWTRIGGER_ATTACK_HIT, &p, r.m_byReportKey);
    }
    else
        p.ScanFlows(FLOWTRIGGER_HIT_CHARA, &r, 0);
}
} // namespace

int cGameScene::KillChara(cChara& chara)
{
    if (chara.m_nControl == 0)
        return 2;
    if (chara.m_bDead)
        return 0;
    return chara.Die();
}

namespace
{
// The item a shot carries, given to player 1 as a runtime item made for the moment from its entry.
// 0, or the item commands' 1 or 2, which end the pass.
int GiveShotItem(const cShotObj& shot)
{
    if (shot.m_Shot.m_cItemPalette == 0 || g_PlayerCharas.empty())
        return 0;
    cEdItem* pEntry = GetItemEntry(g_CommonPalette.m_vItem, g_LoadedStage.m_vItemPalette,
                                   static_cast<signed char>(shot.m_Shot.m_cItemPalette), shot.m_Shot.m_sItem);
    if (pEntry == nullptr)
        return 0;
    cEdItem entry = *pEntry;
    cActState item;
    item.Assign(0, entry, 1);
    return RunItemCommands(&item, g_PlayerCharas.At(0));
}

// Asks for what a walk over a shot list reads of the shot after this one: the walk meets every shot
// of a crowded stage once for each faction, and the shots lie all over memory.
void PrefetchNextShot(const cList<cShotObj*>& shotList, cList<cShotObj*>::const_iterator it)
{
    if (it == shotList.end() || ++it == shotList.end())
        return;
    const cShotObj* pNext = *it;
    __builtin_prefetch(&pNext->m_bOnScreen);
    __builtin_prefetch(&pNext->m_bSpent);
    __builtin_prefetch(&pNext->m_DamageBox);
}

// Characters against one shot list and one character list. 0 to go on, else the pass's result.
int ShotsAgainstCharas(cGameScene& scene, cList<cShotObj*>& shotList, cListBoxes& boxes)
{
    const bool bOldNoEffectPass = g_SystemData.m_nCompat759Shot != 0;
    for (auto shotIt = shotList.begin(); shotIt != shotList.end();)
    {
        PrefetchNextShot(shotList, shotIt);
        cShotObj& shot = **shotIt;
        if (shot.m_bSpent || OffScreenBlocks(shot))
        {
            ++shotIt;
            continue;
        }
        bool bRemove = false;
        const bool bEffective = IsEffective(shot);
        const auto meet = [&](cChara& chara)
        {
            if (OffScreenBlocks(chara) || !chara.m_bActive || chara.m_bDead ||
                chara.m_Entry.m_cInvincible == kInvinciblePassShots)
                return cListBoxes::kLooked;
            if (!shot.m_DamageBox.Overlaps(chara.m_ShotBox) || InHitList(shot, chara.m_nId))
                return cListBoxes::kLooked;
            if (bEffective && chara.m_nHitImmune > 0)
                return cListBoxes::kLooked;
            chara.ScanFlows(FLOWTRIGGER_HIT_SHOT, shot.m_pOwner, 0);
            if (shot.m_pOwner && shot.m_bAttack)
                shot.m_pOwner->ScanFlows(FLOWTRIGGER_ATTACK_HIT, &chara, shot.m_byFlowId);
            if (!bEffective && bOldNoEffectPass)
                return cListBoxes::kActed;
            const int bKilled = chara.TakeShotHit(shot);
            chara.ReportShotHit(shot);
            if (bKilled)
            {
                if (chara.m_nControl != 0)
                    PlaySystemSound(kSoundKill);
                const int r = scene.KillChara(chara);
                if (r == 1 || r == 2)
                    return r;
            }
            else
            {
                PlaySystemSound(kSoundHit);
                if (bEffective)
                    StartDamageInvincibility(chara);
            }
            const bool bPierces =
                IsBlockChara(chara) ? shot.m_Shot.m_bPierceBlockChara != 0 : shot.m_Shot.m_bPierceChara != 0;
            if (!shot.m_bShot || bPierces)
                shot.m_HitList.push_back(chara.m_nId);
            else
                bRemove = true;
            if (const int r = GiveShotItem(shot))
                return r;
            return bKilled || shot.m_Shot.m_cItemPalette != 0 ? cListBoxes::kRan : cListBoxes::kActed;
        };
        if (const int r = boxes.Walk(shot.m_DamageBox, meet))
            return r;
        // Stepped only now: a shot that a death's flow fired meanwhile is met in this walk too.
        ++shotIt;
        if (bRemove)
            RemoveShot(scene.m_Shots, &shot);
    }
    return 0;
}

int CharasAgainstCharas(cGameScene& scene, cList<cChara*>& listI, cListBoxes& boxes)
{
    const bool bOldOrder = g_SystemData.m_nCompat759Damage != 0;
    const auto takesPart = [](const cChara& c)
    { return c.m_bActive && !c.m_bDead && !IsBlockChara(c) && !OffScreenBlocks(c); };
    for (cChara* pP : listI)
    {
        cChara& p = *pP;
        const auto meet = [&](cChara& r)
        {
            // P is looked at again for every R: a death's flows may have changed it.
            if (!takesPart(p) || !takesPart(r) || !p.m_BodyBox.Overlaps(r.m_BodyBox))
                return cListBoxes::kLooked;
            const bool bPHit = !p.IsImmuneTo(r);
            const bool bRHit = !r.IsImmuneTo(p);
            if (bPHit)
                ReportTouch(p, r);
            if (bRHit)
                ReportTouch(r, p);
            const bool bPDamaged = bPHit && HasBodyAttack(r);
            const bool bRDamaged = bRHit && HasBodyAttack(p);
            int bKilledP = 0;
            int bKilledR = 0;
            if (bPDamaged)
            {
                bKilledP = p.TakeBodyHit(r);
                if (bOldOrder)
                    p.ReportBodyHit(r);
            }
            if (bRDamaged)
            {
                bKilledR = r.TakeBodyHit(p);
                if (bOldOrder)
                    r.ReportBodyHit(p);
            }
            if (!bOldOrder)
            {
                if (bPDamaged)
                    p.ReportBodyHit(r);
                if (bRDamaged)
                    r.ReportBodyHit(p);
            }
            if (bPDamaged || bRDamaged)
                PlaySystemSound(kSoundHit);
            bool bDied = false;
            const auto settle = [&](cChara& hurt, cChara& attacker, int bKilled)
            {
                if (!bKilled)
                {
                    hurt.AddImmunity(attacker);
                    return 0;
                }
                if (hurt.m_nControl != 0)
                    PlaySystemSound(kSoundKill);
                bDied = true;
                const int res = scene.KillChara(hurt);
                return res == 1 || res == 2 ? res : 0;
            };
            if (bPDamaged)
                if (const int res = settle(p, r, bKilledP))
                    return res;
            if (bRDamaged)
                if (const int res = settle(r, p, bKilledR))
                    return res;
            return bDied ? cListBoxes::kRan : cListBoxes::kActed;
        };
        if (const int r = boxes.Walk(p.m_BodyBox, meet))
            return r;
    }
    return 0;
}

// One shot list against a later one: shots that vanish on shots meet by their strengths. Only such
// shots meet: when the later list holds none (bAnyVanishesK false), a shot that does not vanish
// meets none of it.
void ShotsAgainstShots(cShotList& shots, cList<cShotObj*>& listJ, cList<cShotObj*>& listK, bool bAnyVanishesK)
{
    for (auto rIt = listJ.begin(); rIt != listJ.end();)
    {
        cShotObj& r = **rIt;
        ++rIt;
        if (!bAnyVanishesK && r.m_Shot.m_bVanishOnShot == 0)
            continue;
        bool bRemoveR = false;
        for (auto sIt = listK.begin(); sIt != listK.end();)
        {
            cShotObj& s = **sIt;
            ++sIt;
            const bool bRVanishes = r.m_Shot.m_bVanishOnShot != 0;
            const bool bSVanishes = s.m_Shot.m_bVanishOnShot != 0;
            if ((!bRVanishes && !bSVanishes) || !BlockBoxesOverlap(r, s))
                continue;
            bool bRemoveS = false;
            if (bRVanishes && bSVanishes)
            {
                const int nR = r.m_Shot.m_cVanishValue;
                const int nS = s.m_Shot.m_cVanishValue;
                if (nS <= nR)
                    bRemoveS = true;
                if (nS >= nR)
                    bRemoveR = true;
            }
            else if (bRVanishes)
                bRemoveR = true;
            else
                bRemoveS = true;
            if (bRemoveS)
                RemoveShot(shots, &s);
        }
        if (bRemoveR)
            RemoveShot(shots, &r);
    }
}
} // namespace

int cGameScene::ProcessContacts()
{
    m_bInContacts = 1;
    const auto finish = [this](int r)
    {
        m_bInContacts = 0;
        return r;
    };

    bool bShotPhase = g_LoadedStage.m_nShotHitPrecision == 0;
    if (!bShotPhase)
    {
        // Outside the sub-step loop there is no schedule to follow: the shots are checked.
        const int nIndex = m_nSubStep - 1;
        bShotPhase =
            nIndex < 0 || nIndex >= m_ShotCheckSubSteps.Count() || m_ShotCheckSubSteps.At(nIndex) != 0;
    }
    // The pass's run count and each faction's boxes, taken when first walked.
    int nRuns = 0;
    std::optional<cListBoxes> aBoxes[kFactionCount];
    const auto boxesOf = [&](int nFaction, cHitBox cChara::*pBox) -> cListBoxes&
    {
        std::optional<cListBoxes>& boxes = aBoxes[nFaction];
        if (!boxes)
            boxes.emplace(m_FactionCharas.At(nFaction), pBox, nRuns);
        return *boxes;
    };
    if (bShotPhase)
    {
        for (int s = 0; s < kFactionCount; ++s)
        {
            for (int c = 0; c < kFactionCount; ++c)
            {
                if (c == s || m_FactionShots.At(s).empty() || m_FactionCharas.At(c).empty())
                    continue;
                if (const int r =
                        ShotsAgainstCharas(*this, m_FactionShots.At(s), boxesOf(c, &cChara::m_ShotBox)))
                    return finish(r);
            }
        }
    }

    for (auto it = m_Shots.begin(); it != m_Shots.end();)
    {
        if (it->m_bSpent)
            it = RemoveShot(m_Shots, it);
        else
            ++it;
    }

    // The characters meet by their body boxes.
    for (std::optional<cListBoxes>& boxes : aBoxes)
        boxes.reset();
    for (int i = 0; i < kFactionCount; ++i)
    {
        for (int j = i + 1; j < kFactionCount; ++j)
        {
            if (m_FactionCharas.At(i).empty() || m_FactionCharas.At(j).empty())
                continue;
            if (const int r =
                    CharasAgainstCharas(*this, m_FactionCharas.At(i), boxesOf(j, &cChara::m_BodyBox)))
                return finish(r);
        }
    }

    // Which lists hold a shot that vanishes on shots, looked at once: the walks below only take
    // shots out, so a list without one gets none, and one with one is merely walked in full.
    bool abAnyVanishes[kFactionCount] = {};
    for (int k = 0; k < kFactionCount; ++k)
        abAnyVanishes[k] =
            std::any_of(m_FactionShots.At(k).begin(), m_FactionShots.At(k).end(),
                        [](const cShotObj* pShot) { return pShot->m_Shot.m_bVanishOnShot != 0; });
    for (int j = 0; j < kFactionCount; ++j)
        for (int k = j + 1; k < kFactionCount; ++k)
            if (!m_FactionShots.At(j).empty() && !m_FactionShots.At(k).empty() &&
                (abAnyVanishes[j] || abAnyVanishes[k]))
                ShotsAgainstShots(m_Shots, m_FactionShots.At(j), m_FactionShots.At(k), abAnyVanishes[k]);

    return finish(0);
}
