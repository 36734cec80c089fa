// Conditions of flows, appearances and commands, evaluated for one character.
#include "game/flow/conditions.h"

#include "common/path_helpers.h"
#include "game/files/globals.h"
#include "game/play/chara.h"
#include "game/play/game_scene.h"
#include "game/play/motion.h"
#include "game/play/numeric.h"
#include "game/play/player_chara.h"
#include "game/records/runtime_utils.h"
#include "project/cond.h"
#include "project/stage.h"

#include <cmath>

namespace
{

// A checked read that cannot throw: an empty list has no element to stand in for a bad index.
template <class List> bool ReadElement(const List& list, int nIndex, int* pValue)
{
    // On failure the value behind pValue stays as it was, so callers must test the result or
    // supply their own fallback.
    if (list.empty())
        return false;
    *pValue = list.At(nIndex);
    return true;
}

// An unknown system value reads 0 instead of failing the condition, so this routine has no failure
// result. The side of the comparison matters for the time alone.
int ReadSystemValue(int nValue, bool bRightOperand)
{
    const cGameScene& scene = GameScene();
    switch (nValue)
    {
        case SYSVAL_TIME:
            // Without a time limit a right operand sees 0, while a left operand still sees
            // m_nTimeLeft as it stands.
            return bRightOperand && scene.m_bNoTimeLimit ? 0 : scene.m_nTimeLeft;
        case SYSVAL_SCROLL_SPEED_X:
            return g_LoadedStage.m_nAutoScrollSpeedX;
        case SYSVAL_SCROLL_SPEED_Y:
            return g_LoadedStage.m_nAutoScrollSpeedY;
        case SYSVAL_SCORE:
            return g_Progress.m_nStageScore;
        case SYSVAL_LIVES:
            return g_Progress.m_nLives;
        default:
            return 0;
    }
}

// The widths at which a status compares.
enum Width
{
    WIDTH_INT,
    WIDTH_SHORT,
    WIDTH_BYTE,
};

// The width follows the left operand's status alone; the right operand is then cut to it, whatever
// it was read from. A status missing here compares at full int width.
Width StatusWidth(int nStatus)
{
    switch (nStatus)
    {
        case STATUS_CHARA_ID:
        case STATUS_Z:
        case STATUS_SIGHT:
        case STATUS_BODY_IMPACT:
        case STATUS_IMPACT_RESIST:
            return WIDTH_BYTE;
        case STATUS_MARK:
        case STATUS_STOP:
            return WIDTH_SHORT;
        default:
            return WIDTH_INT;
    }
}

// The other character of a distance condition: player 1 for object 0, else a target.
const cChara* DistanceParty(cChara& self, int nObject)
{
    // Object 0 means player 1 only in distance conditions; in the status conditions it means the
    // character itself. TargetOf would return null for 0, so this case has to come first.
    if (nObject == 0)
        return g_PlayerCharas.empty() ? nullptr : &g_PlayerCharas[0];
    return TargetOf(self, nObject);
}

} // namespace

cChara* TargetOf(cChara& self, int nObject)
{
    // The test for numbers below 1 must precede the cast: a negative number turned into size_t
    // would become huge. Slots count from 1, so object 1 is m_Targets[0], and the list may be
    // shorter than kTargetSlots.
    if (nObject < 1 || nObject > kTargetSlots || static_cast<size_t>(nObject) > self.m_Targets.size())
        return nullptr;
    return self.m_Targets[static_cast<size_t>(nObject - 1)];
}

bool ReadVariable(int nKind, int nIndex, int* pValue)
{
    if (nKind == 0)
        return ReadElement(g_Progress.m_vnCommonVar, nIndex, pValue);
    if (nKind == 1)
        return ReadElement(GameScene().m_StageVars, nIndex, pValue);
    return false;
}

// Gives null in the cases where ReadVariable gives false. The pointer leads into the list itself,
// so a write through it changes the variable, and it must not be kept while the list may be
// resized.
int32_t* VariableRef(int nKind, int nIndex)
{
    cVector<int32_t>* pList = nKind == 0   ? &g_Progress.m_vnCommonVar
                              : nKind == 1 ? &GameScene().m_StageVars
                                           : nullptr;
    if (pList == nullptr || pList->empty())
        return nullptr;
    return &pList->At(nIndex);
}

// HP and SP come from the character's running values, their maxima and the other named statuses
// from its entry. nVarIndex counts for STATUS_VAR only; when that read fails, pValue is left
// untouched.
bool ReadStatus(const cChara& chara, int nStatus, int nVarIndex, int* pValue)
{
    const cEdChara& e = chara.m_Entry;
    switch (nStatus)
    {
        case STATUS_VAR:
            return ReadElement(chara.m_Vars, nVarIndex, pValue);
        case STATUS_HP:
            *pValue = chara.m_nHP;
            break;
        case STATUS_SP:
            *pValue = chara.m_nSP;
            break;
        case STATUS_MAX_HP:
            *pValue = e.m_nHp;
            break;
        case STATUS_MAX_SP:
            *pValue = e.m_nSp;
            break;
        case STATUS_CHARA_ID:
            *pValue = e.m_cCharaId;
            break;
        case STATUS_Z:
            *pValue = e.m_cZ;
            break;
        case STATUS_MARK:
            *pValue = e.m_sMark;
            break;
        case STATUS_SIGHT:
            *pValue = e.m_cSightRange;
            break;
        case STATUS_BODY_ATTACK:
            *pValue = e.m_nBodyAttack;
            break;
        case STATUS_BODY_IMPACT:
            *pValue = e.m_cBodyImpact;
            break;
        case STATUS_DEFENCE:
            *pValue = e.m_nDefence;
            break;
        case STATUS_IMPACT_RESIST:
            *pValue = e.m_cImpactResist;
            break;
        case STATUS_STOP:
            *pValue = e.m_sInertiaStop;
            break;
        case STATUS_SCORE:
            *pValue = e.m_nScore;
            break;
        default:
            *pValue = 0;
            break;
    }
    return true;
}

// Statuses and system values share numbers, so bSystem must tell them apart: 1 is HP with 0 to
// 999999 in one set and the horizontal scroll speed with -480 to 480 in the other. Cases set only
// the bounds that differ from the starting pair.
void StatusRange(int nStatus, bool bSystem, int* pLow, int* pHigh)
{
    int nLow = 0, nHigh = 999999;
    if (bSystem)
    {
        switch (nStatus)
        {
            case SYSVAL_TIME:
                nHigh = 999;
                break;
            case SYSVAL_SCROLL_SPEED_X:
            case SYSVAL_SCROLL_SPEED_Y:
                nLow = -480;
                nHigh = 480;
                break;
            case SYSVAL_LIVES:
                nHigh = 99;
                break;
            default:
                break;
        }
    }
    else
    {
        switch (nStatus)
        {
            case STATUS_VAR:
                nLow = -999999;
                break;
            case STATUS_CHARA_ID:
                nHigh = 99;
                break;
            case STATUS_Z:
                nHigh = 7;
                break;
            case STATUS_MARK:
                nHigh = 119;
                break;
            case STATUS_SIGHT:
                nHigh = 40;
                break;
            case STATUS_BODY_IMPACT:
                nLow = -20;
                nHigh = 20;
                break;
            case STATUS_IMPACT_RESIST:
                nHigh = 20;
                break;
            case STATUS_STOP:
                nHigh = 200;
                break;
            default:
                break;
        }
    }
    *pLow = nLow;
    *pHigh = nHigh;
}

// The cut happens in the parameters, before the comparison widens both again: 40000 passed as an
// int16_t arrives as -25536.
int CompareShort(int16_t a, int16_t b, unsigned nOperator)
{
    return CompareByOperator(a, b, nOperator);
}

int CompareByte(int8_t a, int8_t b, unsigned nOperator)
{
    return CompareByOperator(a, b, nOperator);
}

// The 16-bit base widens to int on the call, so the product is not held to 16 bits: 50 percent of
// 25 is 12.5 and gives 13, and of -25 gives -13.
int PercentRoundShort(int16_t sBase, int nPercent)
{
    return PercentRound(sBase, nPercent);
}

int PercentRoundByte(int8_t cBase, int nPercent)
{
    return PercentRound(cBase, nPercent);
}

int ClampInt(int nValue, int nLow, int nHigh)
{
    if (nValue < nLow)
        return nLow;
    if (nValue > nHigh)
        return nHigh;
    return nValue;
}

// The clamp has to run on the int before the narrowing: 300 held to 0..20 gives 20, whereas
// narrowing first would turn it into 44. The bounds themselves must fit into 8 bits.
int8_t ClampByte(int nValue, int nLow, int nHigh)
{
    return static_cast<int8_t>(ClampInt(nValue, nLow, nHigh));
}

// The order of the list has effects beyond speed: evaluating a status condition may draw a random
// number and overwrites its constant, and conditions after the deciding one are not evaluated at
// all.
bool EvalCondList(cVector<cCond>& conds, int nJudge, cChara& self)
{
    if (nJudge == 0)
    {
        for (cCond& cond : conds)
            if (!EvalCondition(cond, self))
                return false;
        return true;
    }
    if (nJudge == 1)
    {
        for (cCond& cond : conds)
            if (EvalCondition(cond, self))
                return true;
        return false;
    }
    return false;
}

// A variable that cannot be read fails the condition under every operator, an inequality included,
// because the comparison is never reached.
bool EvalCondition(cCond& cond, cChara& self)
{
    int a = 0;
    switch (cond.m_cKind)
    {
        case COND_COMMON_VAR:
        case COND_STAGE_VAR:
            // The condition's kind is translated to ReadVariable's numbering, 0 for common and 1
            // for stage variables.
            if (!ReadVariable(cond.m_cKind == COND_COMMON_VAR ? 0 : 1, cond.m_sLeftVar, &a))
                return false;
            return CompareByOperator(a, cond.m_nValue, cond.m_cCompare) != 0;
        case COND_CHARA_VAR:
            if (!ReadElement(self.m_Vars, cond.m_sLeftVar, &a))
                return false;
            return CompareByOperator(a, cond.m_nValue, cond.m_cCompare) != 0;
        case COND_STATUS:
            return EvalStatusCond(cond, self);
        case COND_STATUS2:
            return EvalStatus2Cond(cond, self);
        case COND_STATUS3:
            return EvalStatus3Cond(cond, self);
        case COND_DISTANCE:
            return EvalDistanceCond(cond, self);
        default:
            return false;
    }
}

// The right operand is settled and stored before the left one is looked at, so a random number is
// drawn even if the left side then cannot be read. The left operand decides the percent base, the
// bounds and the width of the comparison.
bool EvalStatusCond(cCond& cond, cChara& self)
{
    // The right operand.
    int b = 0;
    switch (cond.m_cRightKind)
    {
        case 0:
            // Storing b back further down leaves this constant unchanged; for the other kinds
            // m_nValue is replaced at each evaluation that gets that far.
            b = cond.m_nValue;
            break;
        case 1:
            b = Random(cond.m_nRandMin, cond.m_nRandMax);
            break;
        case 2:
            if (cond.m_cRightObject == kObjectSystem)
                b = ReadSystemValue(cond.m_cRightStatus, true);
            else
            {
                cChara* pObj = &self;
                // Numbers outside 1 to 4 that are not the system fall back to the character
                // itself, while an empty target slot fails the condition.
                if (cond.m_cRightObject >= 1 && cond.m_cRightObject <= 4)
                    pObj = TargetOf(self, cond.m_cRightObject);
                if (pObj == nullptr)
                    return false;
                // A computer character's sight is its own business.
                if (cond.m_cRightStatus == STATUS_SIGHT && pObj->m_nControl != 0)
                    return false;
                if (!ReadStatus(*pObj, cond.m_cRightStatus, cond.m_sRightVar, &b))
                    return false;
            }
            break;
        case 3:
            // An unreadable variable counts as 0 on the right side, but on the left side it fails
            // the condition.
            if (!ReadVariable(cond.m_cRightVarKind, cond.m_sRightVar, &b))
                b = 0;
            break;
        default:
            b = 0;
            break;
    }
    // What is kept is the operand before any percent conversion: with 30 percent of 250 HP the
    // constant holds 30, not 75.
    cond.m_nValue = b;

    // The left operand, with the percent base and the bounds that go with it.
    int a = 0;
    // Only HP and SP set a base. For any other left operand it stays 0, and a percent right
    // operand then comes out as 0.
    int nBase = 0;
    // These bounds remain in force for a variable on the left; a status or system value replaces
    // them through StatusRange.
    int nLow = -999999, nHigh = 999999;
    bool bCharaStatus = false;
    int nStatus = cond.m_cLeftStatus;
    bool bLives = false;
    if (cond.m_cLeftKind == 1)
    {
        if (!ReadVariable(cond.m_cLeftVarKind, cond.m_sLeftVar, &a))
            return false;
    }
    else if (cond.m_cLeftKind == 0)
    {
        if (cond.m_cLeftObject == kObjectSystem)
        {
            a = ReadSystemValue(nStatus, false);
            StatusRange(nStatus, true, &nLow, &nHigh);
            bLives = nStatus == SYSVAL_LIVES;
        }
        else
        {
            cChara* pObj = &self;
            if (cond.m_cLeftObject >= 1 && cond.m_cLeftObject <= 4)
                pObj = TargetOf(self, cond.m_cLeftObject);
            if (pObj == nullptr)
                return false;
            // The right operand's sight rule holds for the left one too: a status reads alike on
            // both sides of a comparison.
            if (nStatus == STATUS_SIGHT && pObj->m_nControl != 0)
                return false;
            if (!ReadStatus(*pObj, nStatus, cond.m_sLeftVar, &a))
                return false;
            StatusRange(nStatus, false, &nLow, &nHigh);
            if (nStatus == STATUS_HP)
                nBase = pObj->m_Entry.m_nHp;
            else if (nStatus == STATUS_SP)
                nBase = pObj->m_Entry.m_nSp;
            // Marks that m_cLeftStatus really names a character status. For variables and system
            // values StatusWidth must not be asked, since the number means something else there.
            bCharaStatus = true;
        }
    }
    else
        return false;

    // The right operand is taken as a percentage of the left character's maximum: 33 percent of
    // 250 HP is 82.5, rounded to 83, then held to the bounds of the status.
    if (cond.m_bPercent)
        b = ClampInt(PercentRound(nBase, b), nLow, nHigh);

    // Unlimited lives on the left satisfy no comparison, not even "greater" or "not equal". On the
    // right side the number is compared as it is.
    if (bLives && a >= cSaveRecord::kUnlimitedLives)
        return false;
    // At byte width a right operand of 258 is compared as 2, so values outside the width of the
    // left status wrap around instead of saturating.
    const Width width = bCharaStatus ? StatusWidth(nStatus) : WIDTH_INT;
    switch (width)
    {
        case WIDTH_BYTE:
            return CompareByte(static_cast<int8_t>(a), static_cast<int8_t>(b), cond.m_cCompare) != 0;
        case WIDTH_SHORT:
            return CompareShort(static_cast<int16_t>(a), static_cast<int16_t>(b), cond.m_cCompare) != 0;
        default:
            return CompareByOperator(a, b, cond.m_cCompare) != 0;
    }
}

// Status numbers mean different things by object: 0 and 1 are the two scroll directions for the
// system, 1 to 6 the entry's settings for a character. An unknown number fails under every
// operator.
bool EvalStatus2Cond(const cCond& cond, cChara& self)
{
    int a = 0;
    if (cond.m_cLeftObject == kObjectSystem)
    {
        const cGameScene& scene = GameScene();
        if (cond.m_cLeftStatus == 0)
            a = scene.m_ScrollX.m_bAuto ? 1 : 0;
        else if (cond.m_cLeftStatus == 1)
            a = scene.m_ScrollY.m_bAuto ? 1 : 0;
        else
            return false;
    }
    else
    {
        cChara* pObj = &self;
        if (cond.m_cLeftObject >= 1 && cond.m_cLeftObject <= 4)
            pObj = TargetOf(self, cond.m_cLeftObject);
        if (pObj == nullptr)
            return false;
        const cEdChara& e = pObj->m_Entry;
        switch (cond.m_cLeftStatus)
        {
            case 1:
                a = e.m_bTransparent;
                break;
            case 2:
                a = e.m_bFixedDir;
                break;
            case 3:
                a = e.m_cFly;
                break;
            case 4:
                a = e.m_cInvincible;
                break;
            case 5:
                a = e.m_cGiant;
                break;
            case 6:
                a = e.m_bAutoScrollSync;
                break;
            default:
                return false;
        }
    }
    // In this kind of condition m_sLeftVar holds the constant to compare with, not a variable
    // index.
    return CompareByOperator(a, cond.m_sLeftVar, cond.m_cCompare) != 0;
}

bool EvalStatus3Cond(const cCond& cond, cChara& self)
{
    const int nObject = cond.m_cLeftObject;
    // Unlike the other status conditions there is no system object here, so 5 also means the
    // character itself.
    const bool bSelf = nObject == 0 || nObject > 4;
    const cChara* pObj = bSelf ? &self : TargetOf(self, nObject);
    bool bPredicate = false;
    if (pObj == nullptr)
    {
        // An empty slot still reaches the last line for status 4, with the predicate false: the
        // plain test fails and the negated one holds. Other statuses fail both ways.
        if (cond.m_cLeftStatus != 4)
            return false;
    }
    else
    {
        switch (cond.m_cLeftStatus)
        {
            case 0:
                bPredicate = !pObj->m_bRight;
                break;
            case 1:
                bPredicate = pObj->m_bRight != 0;
                break;
            case 2:
                // The order decides: flying rules the state out even while riding, and riding
                // grants it even while the character is rising or falling.
                if (pObj->m_Entry.m_cFly != 0)
                    bPredicate = false;
                else if (pObj->m_bRiding)
                    bPredicate = true;
                else
                    bPredicate = !(pObj->m_bJumpRising || pObj->m_bFalling);
                break;
            case 3:
                // With m_nControl 0 the position is asked for now; otherwise the flag kept in the
                // character answers. The range display chooses in the same way.
                bPredicate = pObj->m_nControl == 0 ? pObj->IsOnScreen() != 0 : pObj->m_bOnScreen != 0;
                break;
            case 4:
                bPredicate = bSelf || !pObj->m_bDead;
                break;
            default:
                bPredicate = false;
                break;
        }
    }
    // Only 1 negates; any other operator number takes the predicate as it is.
    return cond.m_cCompare == 1 ? !bPredicate : bPredicate;
}

// Types 0 to 2 test a horizontal band, 3 to 5 a vertical one and 6 a circle. Without another
// character the condition fails even when negated.
bool EvalDistanceCond(const cCond& cond, cChara& self)
{
    const cChara* pOther = DistanceParty(self, cond.m_cLeftObject);
    if (pOther == nullptr)
        return false;
    // Half blocks and dots; the record's own ranges keep this far from overflowing.
    const int64_t nDist = static_cast<int64_t>(cond.m_nValue) * 16 + cond.m_sRightVar;
    // The sum is formed in 64 bits and limited before the cast: 3 half blocks and 8 dots give 56.
    // DrawRange limits it alike, so the edges shown match the distance tested here.
    const int D = static_cast<int>(nDist < -0x3fffffff  ? -0x3fffffff
                                   : nDist > 0x3fffffff ? 0x3fffffff
                                                        : nDist);
    bool bWithin = false;
    const int nKind = cond.m_cDistType;
    if (nKind <= 5)
    {
        // The span below starts from self's screen rectangle, so that must be brought up to date
        // first. The other character's rectangle is used as it was last set.
        self.UpdateCharaScreenRect();
        const bool bVertical = nKind >= 3;
        cSpanArgs span;
        span.m_nPos = bVertical ? self.m_rcScreen.top : self.m_rcScreen.left;
        span.m_nSize = bVertical ? self.m_nGraphH : self.m_nGraphW;
        const int nSide = nKind % 3; // 0 both sides, 1 front, 2 back
        // The span's front is the side of growing coordinates, not the side the character faces.
        // Type 1 facing right and type 2 facing left both reach right; in the vertical types the
        // same facing flag chooses down or up.
        const bool bAhead = nSide == 1 ? self.m_bRight != 0 : !self.m_bRight;
        if (nSide == 0)
        {
            span.m_nBack = D;
            span.m_nFront = D;
            // Only the band to both sides is marked whole. The range display shows the difference:
            // both sides reach D beyond the two edges, one side runs from the centre to D beyond
            // the far edge.
            span.m_bWhole = 1;
        }
        else if (bAhead)
            span.m_nFront = D;
        else
            span.m_nBack = D;
        const int nOtherLow = bVertical ? pOther->m_rcScreen.top : pOther->m_rcScreen.left;
        const int nOtherHigh = bVertical ? pOther->m_rcScreen.bottom : pOther->m_rcScreen.right;
        const int nMargin = bVertical ? pOther->m_nGraphOfsY : pOther->m_nGraphOfsX;
        bWithin = SpanMeets(span, nOtherLow, nOtherHigh, nMargin, bVertical ? 1 : 0, *pOther) != 0;
    }
    else if (nKind == 6)
    {
        // The circle goes from box centre to box centre in stage positions, so no screen rectangle
        // is needed. Offsets of 30 and 40 dots give 50, which a D of 50 just reaches; a negative D
        // reaches nothing.
        const double dx = (self.m_dX + HalfOf(self.m_nBoxW)) - (pOther->m_dX + HalfOf(pOther->m_nBoxW));
        const double dy = (self.m_dY + HalfOf(self.m_nBoxH)) - (pOther->m_dY + HalfOf(pOther->m_nBoxH));
        bWithin = D >= std::sqrt(dx * dx + dy * dy);
    }
    // An unknown distance type leaves bWithin false and so passes the negated test; an operator
    // other than 0 or 1 never holds.
    if (cond.m_cCompare == 0)
        return bWithin;
    if (cond.m_cCompare == 1)
        return !bWithin;
    return false;
}
