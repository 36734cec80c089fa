/*
 * Works on the text of a code: it tells what a word means, reads numbers, calculates, and finds
 * pieces, brackets and arguments. Arithmetic wraps at 32 bits instead of overflowing. The
 * functions keep no state of their own; a scan's position lives in the cCodeScanner object or in
 * the variables the caller passes to NextCodeBracket, which uses FindCodeClose to pair its
 * brackets.
 */
#include "vocab/code_core.h"

#include <climits>

const char* const kCodeTooLongMessage = "コードが長すぎます！（5120バイト未満にしてください）";
const char* const kCodeTooDeepMessage = "括弧の入れ子が深すぎます！";

CodeWordKind ClassifyCodeWord(const char* pszWord, int32_t* pCode)
{
    // Every keyword begins with a letter or is a one-byte operator, so a word that begins with a
    // digit, or with a sign and more, can only be a number: most words of a text, read without a
    // walk through the tables.
    const char c = pszWord[0];
    // A lone "+" or "-" fails the test of the second byte and goes on to the operator table, while
    // "-5" is read as a number here.
    if ((c >= '0' && c <= '9') || ((c == '-' || c == '+') && pszWord[1] != '\0'))
    {
        *pCode = ReadCodeNumber(pszWord);
        return CODEWORD_NUMBER;
    }
    // The order of the lookups decides the kind of a word found in more than one table: operator,
    // variable, status, then system.
    int nCode = CodeOperators.Find(pszWord);
    if (nCode >= 0)
    {
        *pCode = nCode;
        return CODEWORD_OPERATOR;
    }
    nCode = CodeVarKindOf(pszWord);
    if (nCode >= 0)
    {
        *pCode = nCode;
        return CODEWORD_VARIABLE;
    }
    nCode = CodeStatusNames.Find(pszWord);
    if (nCode >= 0)
    {
        *pCode = nCode;
        return CODEWORD_STATUS;
    }
    nCode = CodeSystemNames.Find(pszWord);
    if (nCode >= 0)
    {
        *pCode = nCode;
        return CODEWORD_SYSTEM;
    }
    *pCode = ReadCodeNumber(pszWord);
    // A word no table knows still counts as a number; without leading digits it reads as 0.
    return CODEWORD_NUMBER;
}

// Reads up to the first non-digit, so "12ab" gives 12, and null or no digits give 0. Too large a
// number wraps: "4294967297" gives 1.
int32_t ReadCodeNumber(const char* pszText)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText);
    if (p == nullptr)
        return 0;
    // The C locale's white space, as atol skips it.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool bNegative = false;
    // Either sign is stepped over, but only one, so "--5" gives 0.
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    uint32_t nValue = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        nValue = nValue * 10u + static_cast<uint32_t>(*p - '0');
    if (bNegative)
        nValue = 0u - nValue;
    return static_cast<int32_t>(nValue);
}

// On false, for a zero divisor or an unknown operator, *pResult is left untouched.
bool CodeArithmetic(int nOperator, int32_t a, int32_t b, int32_t* pResult)
{
    const uint32_t ua = static_cast<uint32_t>(a);
    const uint32_t ub = static_cast<uint32_t>(b);
    switch (nOperator)
    {
        case CODE_OP_ADD:
            *pResult = static_cast<int32_t>(ua + ub);
            return true;
        case CODE_OP_SUB:
            *pResult = static_cast<int32_t>(ua - ub);
            return true;
        case CODE_OP_MUL:
            *pResult = static_cast<int32_t>(ua * ub);
            return true;
        // INT32_MIN / -1 does not fit in 32 bits and is undefined in C++, so it is answered apart;
        // the remainder by -1 likewise.
        case CODE_OP_DIV:
            if (b == 0)
                return false;
            *pResult = a == INT32_MIN && b == -1 ? INT32_MIN : a / b;
            return true;
        case CODE_OP_MOD:
            if (b == 0)
                return false;
            *pResult = b == -1 ? 0 : a % b;
            return true;
        default:
            return false;
    }
}

// The piece points into the scanned text and has no terminator, so m_nLength must be used. "ab.cd"
// gives "ab" with m_bPrefix set, then "cd" without it.
bool cCodeScanner::Next(cCodePiece* pPiece)
{
    while (*m_pNext == ' ')
        ++m_pNext;
    if (*m_pNext == '\0')
        return false;
    const char* pStart = m_pNext;
    while (*m_pNext != '\0' && *m_pNext != ' ' && *m_pNext != '.')
        ++m_pNext;
    pPiece->m_pText = pStart;
    pPiece->m_nLength = static_cast<size_t>(m_pNext - pStart);
    pPiece->m_bPrefix = *m_pNext == '.';
    if (pPiece->m_bPrefix)
        ++m_pNext;
    return true;
}

// nOpen is the index of the opening bracket itself. In "(a(b)c)" from 0, the inner pair raises and
// lowers the depth, and the result is 6.
size_t FindCodeClose(const std::string& strText, size_t nOpen)
{
    int nDepth = 0;
    for (size_t j = nOpen + 1; j < strText.size(); ++j)
    {
        if (strText[j] == '(')
            ++nDepth;
        else if (strText[j] == ')')
        {
            if (nDepth == 0)
                return j;
            --nDepth;
        }
    }
    return std::string::npos;
}

// "(a,(b,c),d)" gives "a", "(b,c)" and "d". Empty arguments are dropped, so "(a,,b)" gives only
// two.
void SplitCodeArguments(const std::string& strText, size_t nOpen, size_t nClose,
                        std::vector<std::string>& vArgs)
{
    vArgs.clear();
    std::string strArg;
    int nLevel = 0;
    // nClose is included because the closing bracket is what stores the last argument.
    for (size_t k = nOpen + 1; k <= nClose && k < strText.size(); ++k)
    {
        const char c = strText[k];
        if (c == '(')
            ++nLevel;
        else if (c == ')' && nLevel > 0)
            --nLevel;
        else if ((c == ',' || c == ')') && nLevel == 0)
        {
            if (!strArg.empty())
                vArgs.push_back(strArg);
            strArg.clear();
            if (c == ')')
                break;
            continue;
        }
        strArg += c;
    }
}

// Stops at a group, a known function's bracket or an unclosed one. *pnPos is left on the bracket,
// so the caller must move it before the next call or get the same one again.
bool NextCodeBracket(const std::string& strText, size_t* pnPos, size_t* pnWord, cCodeBracket* pBracket)
{
    size_t i = *pnPos;
    while (i < strText.size())
    {
        const char c = strText[i];
        if (c == ' ')
        {
            *pnWord = ++i;
            continue;
        }
        if (c != '(')
        {
            ++i;
            continue;
        }
        pBracket->m_nWord = *pnWord;
        pBracket->m_nOpen = i;
        pBracket->m_nClose = FindCodeClose(strText, i);
        // A bracket that starts its word, with no name before it, is a group.
        pBracket->m_bGroup = i == *pnWord;
        if (pBracket->m_nClose == std::string::npos || pBracket->m_bGroup ||
            CodeFuncNames.Find(strText.substr(*pnWord, i - *pnWord).c_str()) >= 0)
        {
            *pnPos = i;
            return true;
        }
        ++i;
    }
    *pnPos = i;
    return false;
}
