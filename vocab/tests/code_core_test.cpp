// The run-code core both programs share: the pieces a text falls into, the classification order of
// a word, the number reading with its wrap, and the arithmetic at its edge values.
#include "vocab/code_core.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

// The pieces of a text, prefixes shown with their ".".
std::vector<std::string> Pieces(const char* pszText)
{
    std::vector<std::string> pieces;
    cCodeScanner scanner(pszText);
    cCodePiece piece;
    while (scanner.Next(&piece))
        pieces.push_back(std::string(piece.m_pText, piece.m_nLength) + (piece.m_bPrefix ? "." : ""));
    return pieces;
}

TEST(CodeCore, TextsFallIntoWordsAndPrefixes)
{
    const struct
    {
        const char* m_pszText;
        std::vector<std::string> m_Pieces;
    } aCases[] = {
        {"", {}},
        {"   ", {}},
        {"hp = hp + 10", {"hp", "=", "hp", "+", "10"}},
        // Only a space splits: no operator inside a word ends it.
        {"1+2", {"1+2"}},
        {"C1=5", {"C1=5"}},
        {"  tg1.hp  =  0 ", {"tg1.", "hp", "=", "0"}},
        {"C1 = 2.5", {"C1", "=", "2.", "5"}},
        // An empty prefix, a prefix after a prefix, a prefix at the end.
        {".hp", {".", "hp"}},
        {"my..hp", {"my.", ".", "hp"}},
        {"5 sys.", {"5", "sys."}},
        // Tabs are not spaces; the text ends at its first zero byte.
        {"a\tb c", {"a\tb", "c"}},
        // CP932 pairs stay in their word byte for byte (the 0x5C trail byte of "表" included).
        {"\x95\x5C .\x82\xA0", {"\x95\x5C", ".", "\x82\xA0"}},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(Pieces(c.m_pszText), c.m_Pieces) << '"' << c.m_pszText << '"';
    const char szZero[] = "C1 = 5\0 C2 = 6";
    EXPECT_EQ(Pieces(szZero), (std::vector<std::string>{"C1", "=", "5"}));
}

TEST(CodeCore, WordsAreClassifiedInOrder)
{
    const struct
    {
        const char* m_pszWord;
        CodeWordKind m_eKind;
        int32_t m_nCode;
    } aCases[] = {
        {"=", CODEWORD_OPERATOR, CODE_OP_ASSIGN},
        {"%", CODEWORD_OPERATOR, CODE_OP_MOD},
        {"-", CODEWORD_OPERATOR, CODE_OP_SUB},
        {"+", CODEWORD_OPERATOR, CODE_OP_ADD},
        {"+C1", CODEWORD_NUMBER, 0},
        {"-hp", CODEWORD_NUMBER, 0},
        {"C1", CODEWORD_VARIABLE, 0},
        {"S999", CODEWORD_VARIABLE, 1},
        // Any word starting with a variable letter, even one that reads like a name or a sum.
        {"Cx", CODEWORD_VARIABLE, 0},
        {"C1=5", CODEWORD_VARIABLE, 0},
        {"hp", CODEWORD_STATUS, 8},
        {"getsc", CODEWORD_STATUS, 21},
        {"v1", CODEWORD_STATUS, 0},
        {"time", CODEWORD_SYSTEM, 0},
        {"life", CODEWORD_SYSTEM, 4},
        // Names compare exactly, case included; the rest are numbers.
        {"HP", CODEWORD_NUMBER, 0},
        {"rand", CODEWORD_NUMBER, 0},
        {"-5", CODEWORD_NUMBER, -5},
        {"1+2", CODEWORD_NUMBER, 1},
        {"12abc", CODEWORD_NUMBER, 12},
        {"==", CODEWORD_NUMBER, 0},
    };
    for (const auto& c : aCases)
    {
        int32_t nCode = -12345;
        EXPECT_EQ(ClassifyCodeWord(c.m_pszWord, &nCode), c.m_eKind) << c.m_pszWord;
        EXPECT_EQ(nCode, c.m_nCode) << c.m_pszWord;
    }
}

// Classification reads a word that starts with a digit or a sign and more as a number at once,
// which holds only while no keyword could start that way.
TEST(CodeCore, NoKeywordLooksLikeANumber)
{
    for (const char* pszOperator : CodeOperators)
        EXPECT_EQ(std::string(pszOperator).size(), 1u) << pszOperator;
    for (const cTextTable* pTable :
         {&CodeVarKinds, &CodeStatusNames, &CodeSystemNames, &CodeObjects, &CodeFuncNames})
        for (const char* pszName : *pTable)
            EXPECT_TRUE((pszName[0] >= 'a' && pszName[0] <= 'z') || (pszName[0] >= 'A' && pszName[0] <= 'Z'))
                << pszName;
}

TEST(CodeCore, NumbersReadAsAtolWithA32BitWrap)
{
    const struct
    {
        const char* m_pszText;
        int32_t m_nValue;
    } aCases[] = {
        {"", 0},
        {"x", 0},
        {"-", 0},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MIN},
        {"4294967296", 0},
        {"4294967297", 1},
        {"-4294967297", -1},
        {"99999999999999999999", static_cast<int32_t>(1661992959u)},
        {"+-3", 0},
        {"--3", 0},
        {" \t12", 12},
        {"3.9", 3},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(ReadCodeNumber(c.m_pszText), c.m_nValue) << '"' << c.m_pszText << '"';
    EXPECT_EQ(ReadCodeNumber(nullptr), 0);
}

TEST(CodeCore, ArithmeticWrapsTruncatesAndTraps)
{
    const struct
    {
        int m_nOperator;
        int32_t a, b;
        bool m_bOk;
        int32_t m_nResult;
    } aCases[] = {
        {CODE_OP_ADD, 2, 3, true, 5},
        {CODE_OP_ADD, INT32_MAX, 1, true, INT32_MIN},
        {CODE_OP_SUB, INT32_MIN, 1, true, INT32_MAX},
        {CODE_OP_SUB, 10, -3, true, 13},
        {CODE_OP_MUL, 65536, 65536, true, 0},
        {CODE_OP_MUL, INT32_MIN, -1, true, INT32_MIN},
        {CODE_OP_MUL, 100000, 100000, true, 1410065408},
        {CODE_OP_DIV, -7, 2, true, -3},
        {CODE_OP_DIV, 7, -2, true, -3},
        {CODE_OP_DIV, INT32_MIN, -1, true, INT32_MIN},
        {CODE_OP_DIV, INT32_MIN, 1, true, INT32_MIN},
        {CODE_OP_MOD, 7, -3, true, 1},
        {CODE_OP_MOD, -7, 3, true, -1},
        {CODE_OP_MOD, INT32_MIN, -1, true, 0},
        {CODE_OP_MOD, INT32_MIN, INT32_MAX, true, -1},
        {CODE_OP_DIV, 5, 0, false, 99},
        {CODE_OP_MOD, 5, 0, false, 99},
        {CODE_OP_ASSIGN, 5, 3, false, 99},
        {6, 5, 3, false, 99},
        {-1, 5, 3, false, 99},
    };
    for (const auto& c : aCases)
    {
        int32_t nResult = 99;
        EXPECT_EQ(CodeArithmetic(c.m_nOperator, c.a, c.b, &nResult), c.m_bOk)
            << c.a << " op " << c.m_nOperator << " " << c.b;
        EXPECT_EQ(nResult, c.m_nResult) << c.a << " op " << c.m_nOperator << " " << c.b;
    }
}

// Where a bracket closes and what a call's arguments are, with brackets and commas inside them.
TEST(CodeCore, BracketsCloseAndCallsSplitIntoArguments)
{
    const struct
    {
        const char* m_pszText; // the "(" at the first bracket
        size_t m_nClose;
        std::vector<std::string> m_Args;
    } aCases[] = {
        {"rand(0,5)", 8, {"0", "5"}},
        {"rand()", 5, {}},
        {"rand(,5,)", 8, {"5"}},
        {"rand(rand(1,2), (3,4))", 21, {"rand(1,2)", " (3,4)"}},
        {"rand(0,(5)", std::string::npos, {}},
        {"(1 + (2)) * 3", 8, {"1 + (2)"}},
    };
    for (const auto& c : aCases)
    {
        const std::string s = c.m_pszText;
        const size_t nOpen = s.find('(');
        const size_t nClose = FindCodeClose(s, nOpen);
        EXPECT_EQ(nClose, c.m_nClose) << s;
        if (nClose == std::string::npos)
            continue;
        std::vector<std::string> vArgs = {"stale"};
        SplitCodeArguments(s, nOpen, nClose, vArgs);
        EXPECT_EQ(vArgs, c.m_Args) << s;
    }
}

// The brackets the substitution stage resolves, in order: groups and calls, a "(" without its ")"
// whatever word holds it, and not a "(" after a word that names no function.
TEST(CodeCore, TheSubstitutionFindsGroupsCallsAndUnclosedBrackets)
{
    const struct
    {
        const char* m_pszText;
        std::vector<std::string> m_Found; // word start, "(" and ")" positions, g(roup) or c(all)
    } aCases[] = {
        {"foo(1) (2) rand(3,4)", {"7 7 9 g", "11 15 19 c"}},
        {"C1 = x(1", {"5 6 npos c"}},
        {"Rand(1,2) (", {"10 10 npos g"}},
        {"no brackets", {}},
    };
    for (const auto& c : aCases)
    {
        const std::string s = c.m_pszText;
        std::vector<std::string> found;
        size_t nPos = 0, nWord = 0;
        cCodeBracket b;
        while (NextCodeBracket(s, &nPos, &nWord, &b))
        {
            found.push_back(std::to_string(b.m_nWord) + " " + std::to_string(b.m_nOpen) + " " +
                            (b.m_nClose == std::string::npos ? "npos" : std::to_string(b.m_nClose)) +
                            (b.m_bGroup ? " g" : " c"));
            nPos = b.m_nOpen + 1; // passed over, as no substitution is made here
        }
        EXPECT_EQ(found, c.m_Found) << s;
    }
}

} // namespace
