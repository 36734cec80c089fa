// The keywords of run code ("コードの実行"): function names, operators, object prefixes, variable
// letters, status and system-value names, and the operators' precedence. Lookups compare whole
// texts, case included; only the variable letters are matched against a word's first character.
#pragma once

#include "vocab/text_table.h"

// "rand" (0).
extern const cTextTable CodeFuncNames;
// "=" (0), "+" (1), "-" (2), "*" (3), "/" (4), "%" (5).
extern const cTextTable CodeOperators;
// "my" (0), "tg" (1), "tg1" (2) .. "tg4" (5), "pl" (6), "sys" (7).
extern const cTextTable CodeObjects;
// "C" (0, common variable), "S" (1, stage variable).
extern const cTextTable CodeVarKinds;
// "v1" .. "v8" (0..7), then "hp" (8) to "getsc" (21).
extern const cTextTable CodeStatusNames;
// "time" (0) to "life" (4).
extern const cTextTable CodeSystemNames;

inline constexpr int CODE_OPERATOR_COUNT = 6;
// One level per operator code: 0 ("*", "/", "%") is reduced first, then 1 ("+", "-"), then 2 ("=").
extern const int CodeOpPrecedence[CODE_OPERATOR_COUNT];

// The level of an operator code; -1 for a code that names no operator.
int CodeOperatorLevel(int nOperator);

// The variable kind a word names by its first character; -1 when it names none.
int CodeVarKindOf(const char* pszWord);
