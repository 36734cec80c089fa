// The status operation (one value of a variable, the system or a character changed by one of seven
// operators) and the assignment arithmetic it shares with the run code.
#pragma once

#include <cstdint>

class cChara;
class cEdCmd;

// Operators: "＝", "＋", "－", "×", "÷", "÷ X の余り", "X ％".
enum AssignOperator
{
    ASSIGN_SET = 0,
    ASSIGN_ADD = 1,
    ASSIGN_SUB = 2,
    ASSIGN_MUL = 3,
    ASSIGN_DIV = 4,
    ASSIGN_MOD = 5,
    ASSIGN_PERCENT = 6,
};

// The operator applied to the whole values (never wrapping), the result clamped to nLow..nHigh and
// stored at the target's width. Division and remainder by 0 leave the target as it is (still
// clamped); an unknown operator changes nothing but the clamp.
void AssignInt(int32_t& nTarget, int nValue, int nOperator, int nLow, int nHigh);
void AssignShort(int16_t& sTarget, int nValue, int nOperator, int nLow, int nHigh);
void AssignByte(int8_t& cTarget, int nValue, int nOperator, int nLow, int nHigh);

// The command "ステータスの操作" run by self with its 18 integer parameters.
void StatusOperation(cChara& self, const cEdCmd& cmd);
