// The syntax check of run code ("コードの実行") that the code-command dialog runs on OK: the text is
// parsed and evaluated as the game would run it, over dummy values, and every problem met is shown
// in its own error box (one text can show several: an error inside a bracket or an argument gives 0
// to the enclosing level, which goes on with it). The grammar is the game's; the checker refuses
// more, so that a text it passes also means what its author wrote:
//   - a constant is one optional sign and decimal digits, nothing else;
//   - an operator without an operand on either side is reported by name;
//   - every object prefix must be one of the object names.
// Texts and nesting beyond the game's limits (vocab/code_core.h) are refused with the game's
// messages, so no text can make the check recurse without end.
#pragma once

#include <cstdint>

// One element of the token list of a bracket-free text.
struct cCodeToken
{
    int32_t m_nKind = 0;           // 0 constant or computed value, 1 variable, 2 status, 3 system, 4 operator
    int32_t m_nValue = 0;          // the value the token stands for
    int32_t* m_pStorage = nullptr; // where "=" writes; null for kind 0
    int32_t m_nSize = 4;           // "=" writes a 32-bit value
    int32_t m_nOperator = 0;       // the operator code (kind 4)
    int32_t m_nMin = -999999;      // the bounds "=" clamps to
    int32_t m_nMax = 999999;
    int32_t m_nStatus = 0; // the status code (kind 2)
    int32_t m_nSystem = 0; // the system-value code (kind 3)
    int32_t m_nObject = 0; // always 0 here: the prefix is checked, then dropped
};

// Set by every reported problem; cleared by CheckCode.
extern int32_t CodeCheckError;

// 1 when the text passes, else 0 (after showing each problem). The context is passed on, unused.
int CheckCode(const char* pszText, void* pContext);
// The value of a text after its brackets and rand calls are resolved, 0 after an error.
int32_t ParseBrackets(const char* pszText, void* pContext);
// The value of a text without brackets, 0 after an error.
int32_t CheckOperators(const char* pszText, void* pContext);
