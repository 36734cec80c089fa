// Conditions: the tests that gate flows, appearances and the commands that carry a condition list,
// and the integer routines that the conditions and the status operation share.
#pragma once

#include "common/checked_vector.h"

#include <cstdint>

class cChara;
class cCond;

// Judge type 0: every condition holds (an empty list holds), stopping at the first that fails;
// type 1: one holds (an empty list does not), stopping at the first that holds; any other type
// never holds. Conditions are evaluated for the character self. A status condition keeps the right
// operand it compared against in its constant, hence the list is not const.
bool EvalCondList(cVector<cCond>& conds, int nJudge, cChara& self);

// One condition of any kind; an unknown kind never holds.
bool EvalCondition(cCond& cond, cChara& self);
bool EvalStatusCond(cCond& cond, cChara& self);
bool EvalStatus2Cond(const cCond& cond, cChara& self);
bool EvalStatus3Cond(const cCond& cond, cChara& self);
bool EvalDistanceCond(const cCond& cond, cChara& self);

// The comparisons at 16 and 8 bits: both operands are cut to the width first.
int CompareShort(int16_t a, int16_t b, unsigned nOperator);
int CompareByte(int8_t a, int8_t b, unsigned nOperator);
// PercentRound for a 16- and an 8-bit base: the same rule (the product taken whole, the result
// rounded half away from zero).
int PercentRoundShort(int16_t sBase, int nPercent);
int PercentRoundByte(int8_t cBase, int nPercent);

int ClampInt(int nValue, int nLow, int nHigh);
int8_t ClampByte(int nValue, int nLow, int nHigh);

// The character statuses that conditions and the status operation name, and the system values.
enum CharaStatus
{
    STATUS_VAR = 0,
    STATUS_HP = 1,
    STATUS_SP = 2,
    STATUS_MAX_HP = 3,
    STATUS_MAX_SP = 4,
    STATUS_CHARA_ID = 5,
    STATUS_Z = 6,
    STATUS_MARK = 7,
    STATUS_SIGHT = 8,
    STATUS_BODY_ATTACK = 9,
    STATUS_BODY_IMPACT = 10,
    STATUS_DEFENCE = 11,
    STATUS_IMPACT_RESIST = 12,
    STATUS_STOP = 13,
    STATUS_SCORE = 14,
};

enum SystemValue
{
    SYSVAL_TIME = 0,
    SYSVAL_SCROLL_SPEED_X = 1,
    SYSVAL_SCROLL_SPEED_Y = 2,
    SYSVAL_SCORE = 3,
    SYSVAL_LIVES = 4,
};

// The object numbers of conditions and the status operation: 0 self, 1 to 4 the target slots, 5 the
// system.
inline constexpr int kObjectSystem = 5;

// The character in target slot nObject (1..4) of self, null for an empty slot or another number.
cChara* TargetOf(cChara& self, int nObject);
// A variable: kind 0 common, 1 stage. False for another kind, or when the list has no element at all
// (an index outside a list that has elements is reported and reads element 0).
bool ReadVariable(int nKind, int nIndex, int* pValue);
int32_t* VariableRef(int nKind, int nIndex);
// The status of a character at its own width, widened to int; an unknown status reads 0. False only
// for a character variable that cannot be read.
bool ReadStatus(const cChara& chara, int nStatus, int nVarIndex, int* pValue);
// The bounds of a status (statuses, then system values when bSystem is set).
void StatusRange(int nStatus, bool bSystem, int* pLow, int* pHigh);
