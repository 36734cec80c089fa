// The status operation and the assignment arithmetic, and the HP and SP changes with their gauges.
#include "game/flow/status_op.h"

#include "common/path_helpers.h"
#include "game/files/globals.h"
#include "game/flow/conditions.h"
#include "game/flow/move_routines.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/records/runtime_utils.h"
#include "project/command.h"
#include "project/stage.h"

namespace
{

// Every operator in 64 bits: a product of two 32-bit values always fits, so nothing wraps before
// the clamp.
int64_t Apply(int64_t t, int v, int nOperator)
{
    switch (nOperator)
    {
        case ASSIGN_SET:
            return v;
        case ASSIGN_ADD:
            return t + v;
        case ASSIGN_SUB:
            return t - v;
        case ASSIGN_MUL:
            return t * v;
        case ASSIGN_DIV:
            // The quotient drops its fraction towards zero and the remainder takes the sign of t:
            // -7 divided by 2 gives -3, remainder -1.
            return v != 0 ? t / v : t;
        case ASSIGN_MOD:
            return v != 0 ? t % v : t;
        case ASSIGN_PERCENT:
            return PercentRound(static_cast<int>(t), v);
        default:
            return t;
    }
}

int64_t Clamp64(int64_t n, int nLow, int nHigh)
{
    if (n < nLow)
        return nLow;
    if (n > nHigh)
        return nHigh;
    return n;
}

// A parameter of the command; a record with fewer parameters than its type has reads through the
// checked access, and one with none reads 0.
int CheckedParam(const cEdCmd& cmd, int nIndex)
{
    if (cmd.m_vnParam.empty())
        return 0;
    return cmd.m_vnParam.At(nIndex);
}

bool IsInvincible(const cChara& chara)
{
    return chara.m_Entry.m_cInvincible != 0;
}

// The status of a character as a source value; false ends the command.
bool SourceStatus(cChara& chara, int nStatus, int nVarIndex, int* pValue)
{
    // Sight is readable only while m_nControl is 0. The false ends the whole command, so the
    // destination keeps its value instead of receiving a 0.
    if (nStatus == STATUS_SIGHT && chara.m_nControl != 0)
        return false;
    // Reading the stop value also recomputes m_dFriction of the source character, so this read has
    // a side effect on a character that is otherwise only looked at.
    if (nStatus == STATUS_STOP)
        chara.m_dFriction = StopToFriction(chara.m_Entry.m_sInertiaStop);
    return ReadStatus(chara, nStatus, nVarIndex, pValue);
}

int SourceSystemValue(int nValue)
{
    const cGameScene& scene = GameScene();
    switch (nValue)
    {
        case SYSVAL_TIME:
            // Without a time limit the source value is 0, whatever m_nTimeLeft holds.
            return scene.m_bNoTimeLimit ? 0 : scene.m_nTimeLeft;
        case SYSVAL_SCROLL_SPEED_X:
            return g_LoadedStage.m_nAutoScrollSpeedX;
        case SYSVAL_SCROLL_SPEED_Y:
            return g_LoadedStage.m_nAutoScrollSpeedY;
        case SYSVAL_SCORE:
            return g_Progress.m_nStageScore;
        case SYSVAL_LIVES:
            // The unlimited marker is not passed on as a number: it reads as 0, the same as having
            // no lives left.
            return g_Progress.m_nLives >= cSaveRecord::kUnlimitedLives ? 0 : g_Progress.m_nLives;
        default:
            return 0;
    }
}

// Turns v from a percentage into an amount of the current value. PercentRound takes the base
// first, hence the swapped arguments. With 200 stored and v 10 it yields 20, so an addition then
// ends at 220.
int PercentOf(int v, int nCurrent)
{
    return PercentRound(nCurrent, v);
}

// Picks the store, turns a percentage into an amount, then assigns within the range StatusRange
// gives for system values. An unknown nWhich returns before anything is written.
void ChangeSystemValue(int nWhich, int v, int nOperator, bool bPercent)
{
    cGameScene& scene = GameScene();
    int32_t* pTarget = nullptr;
    int nLow = 0, nHigh = 0;
    StatusRange(nWhich, true, &nLow, &nHigh);
    switch (nWhich)
    {
        case SYSVAL_TIME:
            pTarget = &scene.m_nTimeLeft;
            break;
        case SYSVAL_SCROLL_SPEED_X:
            pTarget = &g_LoadedStage.m_nAutoScrollSpeedX;
            break;
        case SYSVAL_SCROLL_SPEED_Y:
            pTarget = &g_LoadedStage.m_nAutoScrollSpeedY;
            break;
        case SYSVAL_SCORE:
            pTarget = &g_Progress.m_nStageScore;
            break;
        case SYSVAL_LIVES:
            // Unlimited lives stay as they are under every operator. Otherwise taking one away
            // would turn the marker into a large but finite count.
            if (g_Progress.m_nLives >= cSaveRecord::kUnlimitedLives)
                return;
            pTarget = &g_Progress.m_nLives;
            break;
        default:
            return;
    }
    if (bPercent)
        v = PercentOf(v, *pTarget);
    AssignInt(*pTarget, v, nOperator, nLow, nHigh);
    // The stage's field alone does not reach the scrolling axis, so the clamped result is handed
    // on to it. m_bAuto is passed back as it stands, which changes the speed without asking for a
    // different switch state.
    if (nWhich == SYSVAL_SCROLL_SPEED_X)
        scene.m_ScrollX.SetSpeed(scene.m_ScrollX.m_bAuto, *pTarget);
    else if (nWhich == SYSVAL_SCROLL_SPEED_Y)
        scene.m_ScrollY.SetSpeed(scene.m_ScrollY.m_bAuto, *pTarget);
}

// The clamp must come before the cast: 300 cast straight to a byte would wrap to 44, while clamped
// to an upper limit of 100 it stores 100. The caller's limits therefore have to fit T.
template <class T> void AssignAtWidth(T& target, int64_t nResult, int nLow, int nHigh)
{
    target = static_cast<T>(Clamp64(nResult, nLow, nHigh));
}

} // namespace

void AssignInt(int32_t& nTarget, int nValue, int nOperator, int nLow, int nHigh)
{
    AssignAtWidth(nTarget, Apply(nTarget, nValue, nOperator), nLow, nHigh);
}

// The percent operator goes through the rounding made for this width; the other operators share
// the 64-bit arithmetic, so 30000 + 10000 reaches the clamp as 40000 and not as a negative short.
void AssignShort(int16_t& sTarget, int nValue, int nOperator, int nLow, int nHigh)
{
    const int64_t n =
        nOperator == ASSIGN_PERCENT ? PercentRoundShort(sTarget, nValue) : Apply(sTarget, nValue, nOperator);
    AssignAtWidth(sTarget, n, nLow, nHigh);
}

void AssignByte(int8_t& cTarget, int nValue, int nOperator, int nLow, int nHigh)
{
    const int64_t n =
        nOperator == ASSIGN_PERCENT ? PercentRoundByte(cTarget, nValue) : Apply(cTarget, nValue, nOperator);
    AssignAtWidth(cTarget, n, nLow, nHigh);
}

// The source value is worked out completely before the destination is looked up, so a source that
// cannot be read ends the command with nothing assigned. Parameter 6 chooses the kind of source
// and parameter 0 the kind of destination.
void StatusOperation(cChara& self, const cEdCmd& cmd)
{
    // 1. The value.
    int v = 0;
    switch (CheckedParam(cmd, 6))
    {
        case 0:
            v = CheckedParam(cmd, 7);
            break;
        case 1:
            v = Random(CheckedParam(cmd, 8), CheckedParam(cmd, 9));
            break;
        case 2:
        {
            const int nObject = CheckedParam(cmd, 12);
            if (nObject == kObjectSystem)
                v = SourceSystemValue(CheckedParam(cmd, 13));
            else
            {
                // Objects 1 to 4 are targets and may be absent; any other number that is not the
                // system falls back to self.
                cChara* pSource = nObject >= 1 && nObject <= 4 ? TargetOf(self, nObject) : &self;
                if (pSource == nullptr ||
                    !SourceStatus(*pSource, CheckedParam(cmd, 13), CheckedParam(cmd, 11), &v))
                    return;
            }
            break;
        }
        case 3:
            // A variable that cannot be read counts as 0 and the command goes on, unlike a missing
            // character, which ends it. A plain set would then store 0.
            if (!ReadVariable(CheckedParam(cmd, 10), CheckedParam(cmd, 11), &v))
                v = 0;
            break;
        default:
            break;
    }
    const bool bPercent = CheckedParam(cmd, 14) != 0;
    const int nOperator = CheckedParam(cmd, 5);

    // 2. A variable.
    if (CheckedParam(cmd, 0) == 1)
    {
        int32_t* pVar = VariableRef(CheckedParam(cmd, 1), CheckedParam(cmd, 2));
        if (pVar == nullptr)
            return;
        // The percentage is taken of the destination's own value, and must be resolved before the
        // operator is applied.
        if (bPercent)
            v = PercentOf(v, *pVar);
        AssignInt(*pVar, v, nOperator, -999999, 999999);
        return;
    }
    if (CheckedParam(cmd, 0) != 0)
        return;

    // 3. A system value.
    const int nObject = CheckedParam(cmd, 3);
    // The same parameter is a system value number when the object is the system, and a character
    // status otherwise.
    const int nStatus = CheckedParam(cmd, 4);
    if (nObject == kObjectSystem)
    {
        ChangeSystemValue(nStatus, v, nOperator, bPercent);
        return;
    }

    // 4. A status of self or a target.
    cChara* pChara = nObject >= 1 && nObject <= 4 ? TargetOf(self, nObject) : &self;
    if (pChara == nullptr)
        return;
    cChara& c = *pChara;
    // Parameter 17 makes the command respect invincibility. The test covers every status and both
    // directions, so a gain is held back too; variables and system values have returned before it.
    if (CheckedParam(cmd, 17) != 0 && IsInvincible(c))
        return;
    cEdChara& e = c.m_Entry;
    int nLow = 0, nHigh = 0;
    StatusRange(nStatus, false, &nLow, &nHigh);
    // HP and SP are left out because parameter 15 gives them their own percent modes below;
    // converting here as well would apply a percentage twice.
    if (bPercent && nStatus != STATUS_HP && nStatus != STATUS_SP)
    {
        int nCurrent = 0;
        if (!ReadStatus(c, nStatus, CheckedParam(cmd, 2), &nCurrent))
            return;
        v = PercentOf(v, nCurrent);
    }
    bool bHpChanged = false;
    switch (nStatus)
    {
        case STATUS_VAR:
            if (c.m_Vars.empty())
                return;
            AssignInt(c.m_Vars.At(CheckedParam(cmd, 2)), v, nOperator, -999999, 999999);
            break;
        case STATUS_HP:
        case STATUS_SP:
        {
            const bool bHp = nStatus == STATUS_HP;
            const int nCurrent = bHp ? c.m_nHP : c.m_nSP;
            const int nMax = bHp ? e.m_nHp : e.m_nSp;
            int32_t nNew = nCurrent;
            bool bChange = true;
            // Mode 0 uses v as an amount, 1 as a percentage of the maximum, 2 as a percentage of
            // the current value. Subtracting 25 from 80 of 200 leaves 55, 30 or 60 respectively.
            // Any other mode gives a change of 0.
            switch (CheckedParam(cmd, 15))
            {
                case 0:
                    break;
                case 1:
                    v = PercentRound(nMax, v);
                    break;
                case 2:
                    v = PercentRound(nCurrent, v);
                    break;
                default:
                    bChange = false;
                    break;
            }
            if (bChange)
                AssignInt(nNew, v, nOperator, 0, 999999);
            // ChangeHP and ChangeSP take a difference, so the result of the operator is turned
            // back into one. They also apply the character's maximum, which the 0..999999 clamp
            // above does not know.
            const int nDelta = static_cast<int>(static_cast<int64_t>(nNew) - nCurrent);
            if (bHp)
            {
                // Forced, since the choice about invincibility was already made through parameter
                // 17.
                c.ChangeHP(nDelta, 1, CheckedParam(cmd, 16));
                bHpChanged = true;
            }
            else
                c.ChangeSP(nDelta, CheckedParam(cmd, 16));
            break;
        }
        case STATUS_MAX_HP:
            AssignInt(e.m_nHp, v, nOperator, nLow, nHigh);
            // A lowered maximum pulls the current value down with it; a raised one does not refill
            // it. No gauge is started here.
            if (c.m_nHP > e.m_nHp)
                c.m_nHP = e.m_nHp;
            // The new maximum may have cut HP, so the death check at the end has to consider this
            // case too.
            bHpChanged = true;
            break;
        case STATUS_MAX_SP:
            AssignInt(e.m_nSp, v, nOperator, nLow, nHigh);
            if (c.m_nSP > e.m_nSp)
                c.m_nSP = e.m_nSp;
            break;
        case STATUS_CHARA_ID:
            AssignByte(e.m_cCharaId, v, nOperator, nLow, nHigh);
            break;
        case STATUS_Z:
            AssignByte(e.m_cZ, v, nOperator, nLow, nHigh);
            break;
        case STATUS_MARK:
            AssignShort(e.m_sMark, v, nOperator, nLow, nHigh);
            break;
        case STATUS_SIGHT:
            if (c.m_nControl != 0)
                return;
            AssignByte(e.m_cSightRange, v, nOperator, nLow, nHigh);
            // m_nSightDots is derived from the range and has to be refreshed before the mask is
            // renewed.
            c.m_nSightDots = HblToDots(e.m_cSightRange);
            if (g_pGameScene)
                GameScene().RenewSightMask();
            break;
        case STATUS_BODY_ATTACK:
            AssignInt(e.m_nBodyAttack, v, nOperator, -999999, 999999);
            break;
        case STATUS_BODY_IMPACT:
            AssignByte(e.m_cBodyImpact, v, nOperator, nLow, nHigh);
            break;
        case STATUS_DEFENCE:
            AssignInt(e.m_nDefence, v, nOperator, nLow, nHigh);
            break;
        case STATUS_IMPACT_RESIST:
            AssignByte(e.m_cImpactResist, v, nOperator, nLow, nHigh);
            break;
        case STATUS_STOP:
            AssignShort(e.m_sInertiaStop, v, nOperator, nLow, nHigh);
            c.m_dFriction = StopToFriction(e.m_sInertiaStop);
            break;
        case STATUS_SCORE:
            AssignInt(e.m_nScore, v, nOperator, -999999, 999999);
            break;
        // An unknown status leaves before the HP check.
        default:
            return;
    }

    // 5. A target brought down to no HP is removed by the play frame.
    if (bHpChanged && &c != &self && c.m_nHP < 1)
        GameScene().m_bCheckHp = 1;
}

// Call it after m_nHP holds its new value, with the change that led there. The bar is 50 long at
// full HP: falling from 200 to 150 of 200 gives length 37, loss -12.5 and a step of one sixtieth
// of that loss.
void cChara::StartHPGauge(int nDelta)
{
    const int nMax = m_Entry.m_nHp;
    // Protects the divisions below from a maximum of 0.
    if (nMax <= 0)
        return;
    m_HPShow.m_nTimer = 120;
    m_HPShow.m_nLength = static_cast<int32_t>(static_cast<int64_t>(m_nHP) * 50 / nMax);
    m_HPShow.m_dLoss = nDelta * 50.0 / nMax;
    m_HPShow.m_dLossStep = m_HPShow.m_dLoss / 60;
}

void cChara::StartSPGauge(int nDelta)
{
    const int nMax = m_Entry.m_nSp;
    if (nMax <= 0)
        return;
    m_SPShow.m_nTimer = 120;
    m_SPShow.m_nLength = static_cast<int32_t>(static_cast<int64_t>(m_nSP) * 50 / nMax);
    m_SPShow.m_dLoss = nDelta * 50.0 / nMax;
    m_SPShow.m_dLossStep = m_SPShow.m_dLoss / 60;
}

// Returns 1 when HP ends at 0, otherwise 0. Unless forced, an invincible character refuses losses
// and zero changes but still accepts gains.
int cChara::ChangeHP(int nDelta, int bForced, int bGauge)
{
    if (!bForced && nDelta <= 0 && IsInvincible(*this))
        return 0;
    const int nMax = m_Entry.m_nHp;
    int64_t d = nDelta;
    // A gain is cut to the room left, so the gauge shows what was really added: 190 of 200 plus 50
    // becomes a change of 10.
    if (d > 0 && d > static_cast<int64_t>(nMax) - m_nHP)
        d = static_cast<int64_t>(nMax) - m_nHP;
    // A negative maximum is treated as 0 to keep the clamp's limits in order.
    m_nHP = static_cast<int32_t>(Clamp64(m_nHP + d, 0, nMax < 0 ? 0 : nMax));
    // At 0 HP the caller gets its 1 and no gauge is started.
    if (m_nHP == 0)
        return 1;
    if (bGauge && d != 0)
        StartHPGauge(static_cast<int>(d));
    return 0;
}

// Works like ChangeHP but has no invincibility test and reports nothing; reaching 0 SP can still
// start the gauge.
void cChara::ChangeSP(int nDelta, int bGauge)
{
    const int nMax = m_Entry.m_nSp;
    int64_t d = nDelta;
    if (d > 0 && d > static_cast<int64_t>(nMax) - m_nSP)
        d = static_cast<int64_t>(nMax) - m_nSP;
    m_nSP = static_cast<int32_t>(Clamp64(m_nSP + d, 0, nMax < 0 ? 0 : nMax));
    if (nMax <= 0)
        return;
    if (bGauge && d != 0)
        StartSPGauge(static_cast<int>(d));
}
