// Evaluation of conditions: variables, statuses of characters and of the system, the state items and
// predicates of characters, and distances between characters.
#include "game/flow/conditions.h"

#include "common/path_helpers.h"
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/motion.h"
#include "game/records/runtime_utils.h"
#include "project/cond.h"

#include <algorithm>
#include <cmath>

namespace
{

enum
{
    OBJECT_SELF = 0,
    OBJECT_SYSTEM = 5,
};

enum
{
    STATUS_VAR = 0,
    STATUS_HP = 1,
    STATUS_SP = 2,
    STATUS_MAX_HP = 3,
    STATUS_MAX_SP = 4,
    STATUS_ID = 5,
    STATUS_Z = 6,
    STATUS_MARK = 7,
    STATUS_SIGHT = 8,
    STATUS_ATTACK = 9,
    STATUS_IMPACT = 10,
    STATUS_DEFENCE = 11,
    STATUS_RESIST = 12,
    STATUS_STOP = 13,
    STATUS_SCORE = 14,
};

enum
{
    SYSTEM_TIME = 0,
    SYSTEM_SCROLL_X = 1,
    SYSTEM_SCROLL_Y = 2,
    SYSTEM_SCORE = 3,
    SYSTEM_LIVES = 4,
};

inline constexpr int kUnlimitedLives = 999999;

// The character an object code names: targets 1 to 4, else self. Null for an empty target slot.
cChara* ObjectChara(cChara& self, int nObject)
{
    if (nObject >= 1 && nObject <= 4)
        return self.m_Targets.At(nObject - 1);
    return &self;
}

int Variable(int nKind, int nIndex, bool* pbOk)
{
    *pbOk = true;
    if (nKind == 0)
        return g_Progress.m_vnCommonVar.At(nIndex);
    if (nKind == 1)
        return GameScene().m_StageVars.At(nIndex);
    *pbOk = false;
    return 0;
}

int CharaStatus(const cChara& chara, int nStatus, int nVarIndex, bool* pbOk)
{
    *pbOk = true;
    const cEdChara& entry = chara.m_Entry;
    switch (nStatus)
    {
        case STATUS_VAR:
            return chara.m_Vars.At(nVarIndex);
        case STATUS_HP:
            return chara.m_nHP;
        case STATUS_SP:
            return chara.m_nSP;
        case STATUS_MAX_HP:
            return entry.m_nHp;
        case STATUS_MAX_SP:
            return entry.m_nSp;
        case STATUS_ID:
            return entry.m_cCharaId;
        case STATUS_Z:
            return entry.m_cZ;
        case STATUS_MARK:
            return entry.m_sMark;
        case STATUS_SIGHT:
            // A computer character's sight is no status a condition reads.
            if (chara.m_nControl != 0)
                *pbOk = false;
            return entry.m_cSightRange;
        case STATUS_ATTACK:
            return entry.m_nBodyAttack;
        case STATUS_IMPACT:
            return entry.m_cBodyImpact;
        case STATUS_DEFENCE:
            return entry.m_nDefence;
        case STATUS_RESIST:
            return entry.m_cImpactResist;
        case STATUS_STOP:
            return entry.m_sInertiaStop;
        case STATUS_SCORE:
            return entry.m_nScore;
        default:
            *pbOk = false;
            return 0;
    }
}

int SystemValue(int nValue, bool bRight, bool* pbOk)
{
    *pbOk = true;
    const cGameScene& scene = GameScene();
    switch (nValue)
    {
        case SYSTEM_TIME:
            return bRight && scene.m_bNoTimeLimit ? 0 : scene.m_nTimeLeft;
        case SYSTEM_SCROLL_X:
            return g_LoadedStage.m_nAutoScrollSpeedX;
        case SYSTEM_SCROLL_Y:
            return g_LoadedStage.m_nAutoScrollSpeedY;
        case SYSTEM_SCORE:
            return g_Progress.m_nScore;
        case SYSTEM_LIVES:
            return g_Progress.m_nLives;
        default:
            *pbOk = false;
            return 0;
    }
}

// The range a percent right operand is clamped to, by the left operand.
void StatusRange(bool bSystem, bool bVariable, int nStatus, int* pLow, int* pHigh)
{
    *pLow = 0;
    *pHigh = 999999;
    if (bVariable)
    {
        *pLow = -999999;
        return;
    }
    if (bSystem)
    {
        switch (nStatus)
        {
            case SYSTEM_TIME:
                *pHigh = 999;
                break;
            case SYSTEM_SCROLL_X:
            case SYSTEM_SCROLL_Y:
                *pLow = -480;
                *pHigh = 480;
                break;
            case SYSTEM_LIVES:
                *pHigh = 99;
                break;
            default:
                break;
        }
        return;
    }
    switch (nStatus)
    {
        case STATUS_VAR:
            *pLow = -999999;
            break;
        case STATUS_ID:
            *pHigh = 99;
            break;
        case STATUS_Z:
            *pHigh = 7;
            break;
        case STATUS_MARK:
            *pHigh = 119;
            break;
        case STATUS_SIGHT:
            *pHigh = 40;
            break;
        case STATUS_IMPACT:
            *pLow = -20;
            *pHigh = 20;
            break;
        case STATUS_RESIST:
            *pHigh = 20;
            break;
        case STATUS_STOP:
            *pHigh = 200;
            break;
        default:
            break;
    }
}

} // namespace

int CompareShort(int16_t a, int16_t b, unsigned nOperator)
{
    return CompareByOperator(a, b, nOperator);
}

int CompareByte(int8_t a, int8_t b, unsigned nOperator)
{
    return CompareByOperator(a, b, nOperator);
}

bool EvalCondList(cVector<cCond>& conds, int nJudge, cChara& chara)
{
    if (nJudge == 0)
    {
        for (cCond& cond : conds)
            if (!EvalCondition(cond, chara))
                return false;
        return true;
    }
    if (nJudge == 1)
    {
        for (cCond& cond : conds)
            if (EvalCondition(cond, chara))
                return true;
        return false;
    }
    return false;
}

bool EvalCondition(cCond& cond, cChara& chara)
{
    switch (cond.m_cKind)
    {
        case COND_COMMON_VAR:
            return CompareByOperator(g_Progress.m_vnCommonVar.At(cond.m_sLeftVar), cond.m_nValue,
                                     cond.m_cCompare);
        case COND_STAGE_VAR:
            return CompareByOperator(GameScene().m_StageVars.At(cond.m_sLeftVar), cond.m_nValue,
                                     cond.m_cCompare);
        case COND_CHARA_VAR:
            return CompareByOperator(chara.m_Vars.At(cond.m_sLeftVar), cond.m_nValue, cond.m_cCompare);
        case COND_STATUS:
            return EvalStatusCond(cond, chara);
        case COND_STATUS2:
            return EvalStatus2Cond(cond, chara);
        case COND_STATUS3:
            return EvalStatus3Cond(cond, chara);
        case COND_DISTANCE:
            return EvalDistanceCond(cond, chara);
        default:
            return false;
    }
}

bool EvalStatusCond(cCond& cond, cChara& chara)
{
    bool bOk = true;
    int b = 0;
    switch (cond.m_cRightKind)
    {
        case 0:
            b = cond.m_nValue;
            break;
        case 1:
            b = Random(cond.m_nRandMin, cond.m_nRandMax);
            break;
        case 2:
            if (cond.m_cRightObject == OBJECT_SYSTEM)
                b = SystemValue(cond.m_cRightStatus, true, &bOk);
            else
            {
                const cChara* pRight = ObjectChara(chara, cond.m_cRightObject);
                if (!pRight)
                    return false;
                b = CharaStatus(*pRight, cond.m_cRightStatus, cond.m_sRightVar, &bOk);
            }
            break;
        case 3:
            b = Variable(cond.m_cRightVarKind, cond.m_sRightVar, &bOk);
            break;
        default:
            b = 0;
            break;
    }
    if (!bOk)
        return false;
    cond.m_nValue = b;

    int a = 0;
    const bool bVariable = cond.m_cLeftKind == 1;
    const bool bSystem = !bVariable && cond.m_cLeftObject == OBJECT_SYSTEM;
    const int nStatus = cond.m_cLeftStatus;
    if (bVariable)
        a = Variable(cond.m_cLeftVarKind, cond.m_sLeftVar, &bOk);
    else if (bSystem)
        a = SystemValue(nStatus, false, &bOk);
    else
    {
        const cChara* pLeft = ObjectChara(chara, cond.m_cLeftObject);
        if (!pLeft)
            return false;
        // The sight rule is stated for the right operand; the left one follows it, so that a
        // condition reads the same status alike on both sides.
        a = CharaStatus(*pLeft, nStatus, cond.m_sLeftVar, &bOk);
        if (bOk && cond.m_bPercent)
        {
            const int nBase = nStatus == STATUS_HP   ? pLeft->m_Entry.m_nHp
                              : nStatus == STATUS_SP ? pLeft->m_Entry.m_nSp
                                                     : 0;
            b = PercentRound(nBase, b);
        }
    }
    if (!bOk)
        return false;
    if (cond.m_bPercent)
    {
        if (bVariable || bSystem)
            b = 0;
        int nLow = 0, nHigh = 0;
        StatusRange(bSystem, bVariable, nStatus, &nLow, &nHigh);
        b = std::clamp(b, nLow, nHigh);
    }
    if (bSystem && nStatus == SYSTEM_LIVES && a == kUnlimitedLives)
        return false;
    if (!bVariable && !bSystem)
    {
        switch (nStatus)
        {
            case STATUS_ID:
            case STATUS_Z:
            case STATUS_SIGHT:
            case STATUS_IMPACT:
            case STATUS_RESIST:
                return CompareByte(static_cast<int8_t>(a), static_cast<int8_t>(b), cond.m_cCompare);
            case STATUS_MARK:
            case STATUS_STOP:
                return CompareShort(static_cast<int16_t>(a), static_cast<int16_t>(b), cond.m_cCompare);
            default:
                break;
        }
    }
    return CompareByOperator(a, b, cond.m_cCompare);
}

bool EvalStatus2Cond(const cCond& cond, cChara& chara)
{
    int nValue = 0;
    if (cond.m_cLeftObject == OBJECT_SYSTEM)
    {
        if (cond.m_cLeftStatus == 0)
            nValue = g_LoadedStage.m_nScrollModeX;
        else if (cond.m_cLeftStatus == 1)
            nValue = g_LoadedStage.m_nScrollModeY;
        else
            return false;
    }
    else
    {
        const cChara* pChara = ObjectChara(chara, cond.m_cLeftObject);
        if (!pChara)
            return false;
        const cEdChara& entry = pChara->m_Entry;
        switch (cond.m_cLeftStatus)
        {
            case 1:
                nValue = entry.m_bTransparent;
                break;
            case 2:
                nValue = entry.m_bFixedDir;
                break;
            case 3:
                nValue = entry.m_cFly;
                break;
            case 4:
                nValue = entry.m_cInvincible;
                break;
            case 5:
                nValue = entry.m_cGiant;
                break;
            case 6:
                nValue = entry.m_bAutoScrollSync;
                break;
            default:
                return false;
        }
    }
    return CompareByOperator(nValue, cond.m_sLeftVar, cond.m_cCompare);
}

bool EvalStatus3Cond(const cCond& cond, cChara& chara)
{
    const int nPredicate = cond.m_cLeftStatus;
    const cChara* pChara = cond.m_cLeftObject >= 1 && cond.m_cLeftObject <= 4
                               ? chara.m_Targets.At(cond.m_cLeftObject - 1)
                               : &chara;
    bool bResult = false;
    if (!pChara)
    {
        if (nPredicate != 4)
            return false;
    }
    else
    {
        switch (nPredicate)
        {
            case 0:
                bResult = !pChara->m_bRight;
                break;
            case 1:
                bResult = pChara->m_bRight != 0;
                break;
            case 2:
                if (pChara->m_Entry.m_cFly != 0)
                    bResult = false;
                else if (pChara->m_bRiding)
                    bResult = true;
                else
                    bResult = !(pChara->m_bJumpRising || pChara->m_bFalling);
                break;
            case 3:
                bResult = pChara->m_nControl == 0 ? pChara->IsOnScreen() != 0 : pChara->m_bOnScreen != 0;
                break;
            case 4:
                bResult = pChara == &chara || !pChara->m_bDead;
                break;
            default:
                return false;
        }
    }
    return cond.m_cCompare == 1 ? !bResult : bResult;
}

bool EvalDistanceCond(const cCond& cond, cChara& chara)
{
    const int nDistance = cond.m_nValue * 16 + cond.m_sRightVar;
    cChara* pOther = nullptr;
    if (cond.m_cLeftObject == 0)
        pOther = g_PlayerCharas.empty() ? nullptr : &g_PlayerCharas.At(0);
    else if (cond.m_cLeftObject <= 4)
        pOther = chara.m_Targets.At(cond.m_cLeftObject - 1);
    if (!pOther)
        return false;
    bool bWithin = false;
    const int nKind = cond.m_cDistType;
    if (nKind <= 5)
    {
        chara.UpdateCharaScreenRect();
        const bool bVertical = nKind >= 3;
        const int nSide = nKind % 3; // 0 both sides, 1 front, 2 back
        cSpanArgs span;
        span.m_nPos = bVertical ? chara.m_rcScreen.top : chara.m_rcScreen.left;
        span.m_nSize = bVertical ? chara.m_nGraphH : chara.m_nGraphW;
        const bool bAhead = nSide == 1 ? chara.m_bRight != 0 : !chara.m_bRight;
        if (nSide == 0)
        {
            span.m_nBack = span.m_nFront = nDistance;
            span.m_bWhole = 1;
        }
        else if (bAhead)
        {
            span.m_nFront = nDistance;
            span.m_bWhole = 1;
        }
        else
            span.m_nBack = nDistance;
        const int nLow = bVertical ? pOther->m_rcScreen.top : pOther->m_rcScreen.left;
        const int nHigh = bVertical ? pOther->m_rcScreen.bottom : pOther->m_rcScreen.right;
        const int nMargin = bVertical ? pOther->m_nGraphOfsY : pOther->m_nGraphOfsX;
        bWithin = SpanMeets(span, nLow, nHigh, nMargin, bVertical ? 1 : 0, *pOther) != 0;
    }
    else if (nKind == 6)
    {
        const double dx = (chara.m_dX + (chara.m_nBoxW >> 1)) - (pOther->m_dX + (pOther->m_nBoxW >> 1));
        const double dy = (chara.m_dY + (chara.m_nBoxH >> 1)) - (pOther->m_dY + (pOther->m_nBoxH >> 1));
        bWithin = nDistance >= std::sqrt(dx * dx + dy * dy);
    }
    if (cond.m_cCompare == 0)
        return bWithin;
    if (cond.m_cCompare == 1)
        return !bWithin;
    return false;
}
