#include "editor/tools/code_check.h"

#include "common/message_box.h"
#include "common/path_helpers.h"
#include "project/system_data.h"
#include "vocab/code_core.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// CheckCode sets this to 0 before a check. ParseBrackets and CheckOperators only ever raise it, so
// whoever calls them directly must clear it first to learn anything from it.
int32_t CodeCheckError = 0;

namespace
{

enum
{
    CHECKTOKEN_CONSTANT = 0,
    CHECKTOKEN_VARIABLE = 1,
    CHECKTOKEN_STATUS = 2,
    CHECKTOKEN_SYSTEM = 3,
    CHECKTOKEN_OPERATOR = 4,
};

// What variables, statuses and system values read during a check. Not 0, so that a division by
// one of them is not taken for a division by zero.
constexpr int32_t kCheckDummyValue = 1;

// One check's state: a refused text stops every level at once, and every named store writes to
// the same dummy.
struct cCheckRun
{
    bool m_bRefused = false;
    // Target of every assignment in the check, so real variables stay as they are. Nothing is read
    // back from it: tokens take their value from kCheckDummyValue.
    int32_t m_nDummyStore = kCheckDummyValue;
};

void Flag()
{
    CodeCheckError = 1;
}

// The box appears only for the first refusal of a run, while the outer levels are still returning.
void Refuse(cCheckRun& run, const char* pszMessage)
{
    if (!run.m_bRefused)
        ErrorBox("%s", pszMessage);
    run.m_bRefused = true;
    Flag();
}

// The limit itself is already too long: the longest text admitted has kCodeTextLimit - 1
// characters.
bool AdmitText(cCheckRun& run, size_t nLength)
{
    if (nLength < static_cast<size_t>(kCodeTextLimit))
        return true;
    Refuse(run, kCodeTooLongMessage);
    return false;
}

// The whole text is level 0, and a depth equal to the limit is still admitted.
bool AdmitLevel(cCheckRun& run, int nDepth)
{
    if (nDepth <= kCodeNestingLimit)
        return true;
    Refuse(run, kCodeTooDeepMessage);
    return false;
}

// Declared ahead because Brackets and CheckRand call each other, and Brackets ends in Operators.
int32_t Brackets(cCheckRun& run, const std::string& strText, int nDepth);
int32_t Operators(cCheckRun& run, const std::string& strText);

// The rand call whose "(" is at nOpen and whose ")" is at nClose; false after an error.
bool CheckRand(cCheckRun& run, const std::string& s, size_t nOpen, size_t nClose, int nDepth,
               const std::string& strName, int32_t* pValue)
{
    std::vector<std::string> vArgs;
    SplitCodeArguments(s, nOpen, nClose, vArgs);
    int32_t anArgs[2] = {0, 0};
    // Every argument is checked, even beyond the second, so errors inside surplus arguments are
    // reported as well. Only the first two values are kept.
    for (size_t k = 0; k < vArgs.size(); ++k)
    {
        if (!AdmitLevel(run, nDepth + 1))
            return false;
        // A plain error in an argument yields 0 and the loop goes on; only a refusal stops it
        // here. CodeCheckError still remembers the error.
        const int32_t v = Brackets(run, vArgs[k], nDepth + 1);
        if (run.m_bRefused)
            return false;
        if (k < 2)
            anArgs[k] = v;
    }
    // The number of arguments is judged after their contents, so a call with one or three of them
    // fails here.
    if (vArgs.size() != 2)
    {
        ErrorBox("関数 %s の引数が不正です！", strName.c_str());
        Flag();
        return false;
    }
    *pValue = Random(anArgs[0], anArgs[1]);
    return true;
}

// "2*(3+4)" first evaluates "3+4" to 7, becomes "2*7", and Operators then returns 14. A failed
// check returns 0 as well, so the value alone does not show an error; CodeCheckError does.
int32_t Brackets(cCheckRun& run, const std::string& strText, int nDepth)
{
    if (run.m_bRefused || !AdmitText(run, strText.size()))
        return 0;
    std::string s = strText;
    size_t nPos = 0;
    size_t nWord = 0;
    cCodeBracket bracket;
    while (NextCodeBracket(s, &nPos, &nWord, &bracket))
    {
        // A missing ")" is reported before the name is looked at; a word that names no function
        // is passed over and fails as a constant.
        if (bracket.m_nClose == std::string::npos)
        {
            ErrorBox("%s", "\")\"が見つかりません！");
            Flag();
            return 0;
        }
        int32_t v = 0;
        if (bracket.m_bGroup)
        {
            if (!AdmitLevel(run, nDepth + 1))
                return 0;
            v = Brackets(run, s.substr(bracket.m_nOpen + 1, bracket.m_nClose - bracket.m_nOpen - 1),
                         nDepth + 1);
            if (run.m_bRefused)
                return 0;
        }
        else if (!CheckRand(run, s, bracket.m_nOpen, bracket.m_nClose, nDepth,
                            s.substr(bracket.m_nWord, bracket.m_nOpen - bracket.m_nWord), &v))
            return 0;
        // The longest value, -2147483648, takes 11 characters and the closing zero.
        char szValue[16];
        std::snprintf(szValue, sizeof(szValue), "%d", v);
        // Replaces everything from the word to the ")", so the name of a rand call disappears
        // together with its arguments.
        s.replace(bracket.m_nWord, bracket.m_nClose + 1 - bracket.m_nWord, szValue);
        if (!AdmitText(run, s.size()))
            return 0;
        // The search resumes at the inserted value, since positions behind it have moved with the
        // new length.
        nPos = bracket.m_nWord;
    }
    return Operators(run, s);
}

// A constant as an author writes it: one optional sign, then decimal digits only.
bool IsPlainConstant(const std::string& strWord)
{
    // "-5" and "+12" pass; "-", "12a" and an empty word do not. For an empty word strWord[0] is
    // the closing zero, so the size test below ends the matter.
    size_t i = strWord[0] == '-' || strWord[0] == '+' ? 1 : 0;
    if (i == strWord.size())
        return false;
    for (; i < strWord.size(); ++i)
        if (strWord[i] < '0' || strWord[i] > '9')
            return false;
    return true;
}

// The token of a word; false after an error.
bool CheckToken(cCheckRun& run, const std::string& strWord, cCodeToken* pToken)
{
    int32_t nCode = 0;
    switch (ClassifyCodeWord(strWord.c_str(), &nCode))
    {
        case CODEWORD_OPERATOR:
            pToken->m_nKind = CHECKTOKEN_OPERATOR;
            pToken->m_nOperator = nCode;
            return true;
        case CODEWORD_VARIABLE:
            pToken->m_nKind = CHECKTOKEN_VARIABLE;
            break;
        case CODEWORD_STATUS:
            pToken->m_nKind = CHECKTOKEN_STATUS;
            pToken->m_nStatus = nCode;
            break;
        case CODEWORD_SYSTEM:
            pToken->m_nKind = CHECKTOKEN_SYSTEM;
            pToken->m_nSystem = nCode;
            break;
        default:
            // Whatever ClassifyCodeWord does not recognise ends up here, so the spelling is
            // checked before nCode is accepted as the value.
            if (!IsPlainConstant(strWord))
            {
                ErrorBox("定数 \"%s\" が認識できません！", strWord.c_str());
                Flag();
                return false;
            }
            pToken->m_nKind = CHECKTOKEN_CONSTANT;
            pToken->m_nValue = nCode;
            return true;
    }
    // Variables, statuses and system values all read as 1 and can be assigned to. Constants have
    // returned above without storage, which is how Operators recognises a wrong assignment target.
    pToken->m_nValue = kCheckDummyValue;
    pToken->m_pStorage = &run.m_nDummyStore;
    if (pToken->m_nKind != CHECKTOKEN_VARIABLE)
    {
        pToken->m_nMin = 0;
        pToken->m_nMax = INT_MAX;
    }
    return true;
}

int32_t Operators(cCheckRun& run, const std::string& strText)
{
    if (run.m_bRefused || !AdmitText(run, strText.size()))
        return 0;
    std::vector<cCodeToken> tokens;
    cCodeScanner scanner(strText.c_str());
    cCodePiece piece;
    while (scanner.Next(&piece))
    {
        const std::string strWord(piece.m_pText, piece.m_nLength);
        // An object prefix must name a known object but adds no token, so the word after it is
        // judged by itself.
        if (piece.m_bPrefix)
        {
            if (CodeObjects.Find(strWord.c_str()) < 0)
            {
                ErrorBox("オブジェクト \"%s.\" が認識できません！", strWord.c_str());
                Flag();
                return 0;
            }
            continue;
        }
        cCodeToken token;
        if (!CheckToken(run, strWord, &token))
            return 0;
        tokens.push_back(token);
    }

    // "*", "/" and "%", then "+" and "-", then "=", each level from the left.
    const bool bOld = g_SystemData.m_nCompat751 != 0;
    bool bOperated = false;
    int32_t nResult = 0;
    for (int nLevel = 0; nLevel <= 2; ++nLevel)
    {
        // Each pass reduces the leftmost operator of this level and then searches again from the
        // start. "2+3*4" becomes 2 + 12 at level 0 and 14 at level 1.
        for (;;)
        {
            size_t k = 0;
            while (k < tokens.size() && !(tokens[k].m_nKind == CHECKTOKEN_OPERATOR &&
                                          CodeOperatorLevel(tokens[k].m_nOperator) == nLevel))
                ++k;
            if (k == tokens.size())
                break;
            const int nOperator = tokens[k].m_nOperator;
            // An operator at either end of the list lacks an operand.
            if (k == 0 || k + 1 >= tokens.size())
            {
                ErrorBox("演算子 \"%s\" の使い方が不正です！", CodeOperators[nOperator]);
                Flag();
                return 0;
            }
            const cCodeToken& left = tokens[k - 1];
            const cCodeToken& right = tokens[k + 1];
            int32_t v = 0;
            if (nOperator == CODE_OP_ASSIGN)
            {
                if (left.m_pStorage == nullptr)
                {
                    ErrorBox("%s", "代入先が不正です！");
                    Flag();
                    return 0;
                }
                // The stored value is held within the target's limits, and that limited value is
                // also the result of the assignment.
                v = std::clamp(right.m_nValue, left.m_nMin, left.m_nMax);
                *left.m_pStorage = v;
            }
            else if (!CodeArithmetic(nOperator, left.m_nValue, right.m_nValue, &v))
            {
                ErrorBox("0除算が行われました！(%s)", strText.c_str());
                Flag();
                return 0;
            }
            // The result takes the left operand's place as a plain value without storage, so it
            // cannot be assigned to. In "a=b=c" the left pair is reduced first, and the second "="
            // is then reported.
            cCodeToken result;
            result.m_nValue = v;
            tokens[k - 1] = result;
            // The old reduction leaves the right operand in the list for the next operator.
            const auto first = tokens.begin() + static_cast<std::ptrdiff_t>(k);
            // "2*3*4" normally gives 6*4 = 24. In the old mode the 3 stays behind the 6, the next
            // operator takes it as its left operand, and the result is 3*4 = 12.
            tokens.erase(first, first + (bOld ? 1 : 2));
            nResult = v;
            bOperated = true;
        }
    }
    // The last value calculated is returned and not the last token, because the old mode leaves
    // operands in the list. Without any operator the last token is the value, and an empty text
    // gives 0.
    if (bOperated)
        return nResult;
    return tokens.empty() ? 0 : tokens.back().m_nValue;
}

} // namespace

int CheckCode(const char* pszText, void* pContext)
{
    CodeCheckError = 0;
    // The returned value is ignored, since 0 is also a proper result; only the flag decides.
    ParseBrackets(pszText, pContext);
    return CodeCheckError == 0 ? 1 : 0;
}

int32_t ParseBrackets(const char* pszText, void* /*pContext*/)
{
    cCheckRun run;
    return Brackets(run, pszText != nullptr ? pszText : "", 0);
}

// Checks a text without looking for brackets, so any must have been replaced by their values
// beforehand. Null counts as an empty text.
int32_t CheckOperators(const char* pszText, void* /*pContext*/)
{
    cCheckRun run;
    return Operators(run, pszText != nullptr ? pszText : "");
}
