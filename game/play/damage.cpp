// A character hurt, given its grace, dying: the damage of a body attack or a shot against the
// defence, the hit spark and knock-back, the reports to the character's flows and to the owner of
// an attack, and the death itself.
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/effect_anim.h"
#include "game/play/game_scene.h"
#include "game/play/items.h"
#include "game/play/shot_obj.h"
#include "project/flow.h"
#include "project/stage.h"

#include <cstdint>

namespace
{
constexpr int64_t kMaxDamage = 999999;
constexpr int64_t kMaxScore = 999999;

// The HP change of an attack of power p against the defence: a positive power is cut by the
// defence and never heals; zero or less is used as it is (a negative power heals whatever the
// defence). As a change of HP: minus the damage, held within int.
int DamageDelta(int nPower, int nDefence)
{
    int64_t d = nPower;
    if (nPower > 0)
    {
        d = static_cast<int64_t>(nPower) - nDefence;
        if (d < 0)
            d = 0;
        if (d > kMaxDamage)
            d = kMaxDamage;
    }
    const int64_t delta = -d;
    return delta > INT32_MAX ? INT32_MAX : static_cast<int>(delta);
}

void StartHitSpark(int nEffect, const cRectD& own, const cRectD& attacker, int nScale)
{
    if (nEffect == 0)
        return;
    cEffectRun spark;
    spark.SetHit(nEffect, own, attacker, nScale);
    GameScene().m_Effects.push_back(spark);
}

// The general grace (G) and the per-attacker grace (A) of the character's side, in frames.
int GeneralGrace(const cChara& chara)
{
    return chara.m_nControl == 0 ? g_LoadedStage.m_nHeroDamageImmunity : g_LoadedStage.m_nEnemyDamageImmunity;
}

int AttackerGrace(const cChara& chara)
{
    return chara.m_nControl == 0 ? g_LoadedStage.m_nHeroSameCharaImmunity
                                 : g_LoadedStage.m_nEnemySameCharaImmunity;
}
} // namespace

void cChara::AddImmunity(const cChara& attacker)
{
    const int nSubSteps = g_LoadedStage.m_nSubSteps;
    m_nHitImmune = GeneralGrace(*this) * nSubSteps;
    // A second touch by the same attacker adds a second entry: each runs out on its own.
    m_ImmuneFrom.push_back(cImmunity{attacker.m_nId, AttackerGrace(*this) * nSubSteps});
}

void cChara::CountDownImmunity()
{
    m_nHitImmune -= 1;
    if (m_nHitImmune <= 0)
        m_nHitImmune = 0;
    m_ImmuneFrom.CountDown();
}

int cChara::IsHitImmune() const
{
    return m_nHitImmune > 0 ? 1 : 0;
}

int cChara::IsImmuneTo(const cChara& attacker) const
{
    if (m_nHitImmune > 0)
        return 1;
    return m_ImmuneFrom.Holds(attacker.m_nId) ? 1 : 0;
}

int cChara::TakeBodyHit(const cChara& attacker)
{
    const int bKilled = ChangeHP(DamageDelta(attacker.m_Entry.m_nBodyAttack, m_Entry.m_nDefence), 0, 1);
    // A killing blow still shows its spark and still knocks the character back.
    StartHitSpark(attacker.m_Entry.m_sBodyEffect, m_BodyBox, attacker.m_BodyBox, attacker.m_Entry.m_cGiant);
    ImpactFromAttacker(attacker);
    return bKilled;
}

int cChara::TakeShotHit(const cShotObj& shot)
{
    const int bKilled = ChangeHP(DamageDelta(shot.m_Shot.m_nPower, m_Entry.m_nDefence), 0, 1);
    StartHitSpark(shot.m_Shot.m_sEffect, m_ShotBox, shot.m_DamageBox, shot.m_Shot.m_cEnlarge);
    ImpactFromShot(shot);
    return bKilled;
}

void cChara::ReportBodyHit(cChara& attacker)
{
    // An attack that reports to its summoner names the summoner; any other body attack names itself.
    cChara* pOwner = attacker.m_bReportToOwner ? attacker.m_pOwner : nullptr;
    const auto report = [&](int nOwnTrigger, int nOwnerTrigger)
    {
        if (pOwner)
        {
            ScanFlows(nOwnTrigger, pOwner, 0);
            pOwner->ScanFlows(nOwnerTrigger, this, attacker.m_byReportKey);
        }
        else
            ScanFlows(nOwnTrigger, &attacker, 0);
    };
    if (attacker.m_Entry.m_nBodyAttack != 0)
        report(FLOWTRIGGER_DAMAGED, FLOWTRIGGER_ATTACK_DAMAGED);
    if (attacker.m_Entry.m_cBodyImpact != 0)
        report(FLOWTRIGGER_IMPACTED, FLOWTRIGGER_ATTACK_IMPACTED);
}

void cChara::ReportShotHit(const cShotObj& shot)
{
    // A shot always names its owner (none for a shot without one); the owner hears of it only when
    // the shot is an attack.
    cChara* pOwner = shot.m_pOwner;
    const auto report = [&](int nOwnTrigger, int nOwnerTrigger)
    {
        ScanFlows(nOwnTrigger, pOwner, 0);
        if (pOwner && shot.m_bAttack)
            pOwner->ScanFlows(nOwnerTrigger, this, shot.m_byFlowId);
    };
    if (shot.m_Shot.m_nPower != 0)
        report(FLOWTRIGGER_DAMAGED, FLOWTRIGGER_ATTACK_DAMAGED);
    if (shot.m_Shot.m_cImpact != 0)
        report(FLOWTRIGGER_IMPACTED, FLOWTRIGGER_ATTACK_IMPACTED);
}

int cChara::Die()
{
    TriggerFlows(FLOWTRIGGER_DIED);
    Run(1);
    int64_t nScore = static_cast<int64_t>(g_Progress.m_nStageScore) + m_Entry.m_nScore;
    if (nScore < 0)
        nScore = 0;
    if (nScore > kMaxScore)
        nScore = kMaxScore;
    g_Progress.m_nStageScore = static_cast<int>(nScore);
    // A carried item gives its commands to player 1 (an empty or inactive item gives nothing).
    int r = 0;
    if (cActState* pItem = GetHeldItem(); pItem != nullptr && !g_PlayerCharas.empty())
        r = RunItemCommands(pItem, g_PlayerCharas.At(0));
    if (GameScene().m_nResult == 1 || r == 1)
    {
        // A stage clear is pending: the stage end follows with the character alive and linked.
        return 1;
    }
    Unlink();
    m_bDead = 1;
    m_Effect.Start(m_Entry.m_sDeathEffect, m_Entry.m_cDeathEffectRun, 0);
    return 0;
}
