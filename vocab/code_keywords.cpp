/*
 * Holds the run-code word lists, in which a word's position is its code, and two lookups over
 * operators and variable letters. The order of each list is therefore part of its meaning: moving
 * an entry renumbers the words after it.
 */
#include "vocab/code_keywords.h"

namespace
{

constexpr const char* const s_FuncNames[] = {"rand", ""};
constexpr const char* const s_Operators[] = {"=", "+", "-", "*", "/", "%", ""};
constexpr const char* const s_Objects[] = {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys", ""};
constexpr const char* const s_VarKinds[] = {"C", "S", ""};
constexpr const char* const s_StatusNames[] = {
    "v1",  "v2", "v3",   "v4",    "v5",    "v6",  "v7",  "v8",   "hp",   "sp",    "mhp", "msp",
    "cid", "z",  "mark", "sight", "power", "imp", "def", "impd", "stop", "getsc", ""};
constexpr const char* const s_SystemNames[] = {"time", "scrlx", "scrly", "score", "life", ""};

} // namespace

constinit const cTextTable CodeFuncNames(s_FuncNames);
constinit const cTextTable CodeOperators(s_Operators);
constinit const cTextTable CodeObjects(s_Objects);
constinit const cTextTable CodeVarKinds(s_VarKinds);
constinit const cTextTable CodeStatusNames(s_StatusNames);
constinit const cTextTable CodeSystemNames(s_SystemNames);

// In "1+2*3", "*" (code 3) has level 0 and "+" (code 1) has level 1, so the product is reduced
// first.
constinit const int CodeOpPrecedence[CODE_OPERATOR_COUNT] = {2, 1, 1, 0, 0, 0};

int CodeOperatorLevel(int nOperator)
{
    if (nOperator < 0 || nOperator >= CODE_OPERATOR_COUNT)
        return -1;
    return CodeOpPrecedence[nOperator];
}

int CodeVarKindOf(const char* pszWord)
{
    // Turning away the empty word here also means its zero byte can never match an empty table
    // text.
    if (pszWord == nullptr || pszWord[0] == '\0')
        return -1;
    const int nCount = CodeVarKinds.Count();
    for (int i = 0; i < nCount; ++i)
        if (CodeVarKinds[i][0] == pszWord[0])
            return i;
    return -1;
}
