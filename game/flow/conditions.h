// Conditions of flows, appearances and commands: a list judged as a whole, and its single tests.
#pragma once

#include "common/checked_vector.h"

#include <cstdint>

class cChara;
class cCond;

// Judge type 0: every condition holds (an empty list holds); 1: one condition holds (an empty list
// does not), evaluated in order up to the first that holds; any other type never holds.
// A status condition stores its right operand into the record (its constant) as it evaluates.
bool EvalCondList(cVector<cCond>& conds, int nJudge, cChara& chara);
bool EvalCondition(cCond& cond, cChara& chara);
bool EvalStatusCond(cCond& cond, cChara& chara);
bool EvalStatus2Cond(const cCond& cond, cChara& chara);
bool EvalStatus3Cond(const cCond& cond, cChara& chara);
bool EvalDistanceCond(const cCond& cond, cChara& chara);

// The comparisons at the narrower widths: both operands cut to the width first.
int CompareShort(int16_t a, int16_t b, unsigned nOperator);
int CompareByte(int8_t a, int8_t b, unsigned nOperator);
