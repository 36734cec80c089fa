// Run code over a few thousand texts made from a fixed seed out of the language's own pieces
// (keywords, numbers, signs, operators, parentheses, commas, periods, spaces), CP932 pairs, zero
// bytes and long runs: each must keep the target's properties and return in bounded time.
#include "fuzz/fuzz_support.h"
#include "fuzz/targets.h"
#include "testsupport/temp_folder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

namespace
{

std::string g_strCurrent;

void FailGenerated(const char* pszWhat)
{
    ADD_FAILURE() << pszWhat << " for \"" << g_strCurrent << "\"";
}

class RunCodeGenerated : public cTempFolderTest
{
protected:
    void SetUp() override
    {
        cTempFolderTest::SetUp();
        FuzzSetUp();
        m_pfnOld = SetFuzzFailureHandler(&FailGenerated);
    }
    void TearDown() override
    {
        SetFuzzFailureHandler(m_pfnOld);
        cTempFolderTest::TearDown();
    }

    FuzzFailureHandler m_pfnOld = nullptr;
};

const std::vector<std::string>& Pieces()
{
    static const std::vector<std::string> pieces = {
        "rand",   "rand(",      "=",           "+",          "-",        "*",        "/",
        "%",      "my.",        "tg.",         "tg1.",       "tg2.",     "tg3.",     "tg4.",
        "pl.",    "sys.",       "C",           "S",          "C1",       "S999",     "C1001",
        "S1000",  "C-1",        "v1",          "v8",         "hp",       "sp",       "mhp",
        "msp",    "cid",        "z",           "mark",       "sight",    "power",    "imp",
        "def",    "impd",       "stop",        "getsc",      "time",     "scrlx",    "scrly",
        "score",  "life",       "0",           "1",          "7",        "-3",       "+5",
        "999999", "2147483647", "-2147483648", "4294967296", "(",        ")",        ",",
        ".",      " ",          " ",           " ",          "\x82\xA0", "\x95\x5C", std::string(1, '\0'),
        "foo.",   "2.5",        "\t",
    };
    return pieces;
}

std::string MakeText(std::mt19937& random)
{
    const std::vector<std::string>& pieces = Pieces();
    std::string s;
    const int nPieces = static_cast<int>(random() % 40);
    for (int i = 0; i < nPieces; ++i)
    {
        const unsigned nKind = random() % 100;
        if (nKind < 3)
        {
            // A long run of one piece: deep parentheses, long numbers, runs of spaces or calls.
            const std::string& strRun = pieces[random() % pieces.size()];
            const size_t nCount = 100 + random() % 3000;
            for (size_t k = 0; k < nCount && s.size() < 7000; ++k)
                s += strRun;
        }
        else if (nKind < 6)
        {
            // Balanced nesting around a small expression, near the limit.
            const int nDepth = 200 + static_cast<int>(random() % 120);
            const std::string strOpen = random() % 2 ? "(" : "rand(1,";
            std::string strInner;
            for (int k = 0; k < nDepth; ++k)
                strInner += strOpen;
            strInner += "C1 = 2";
            for (int k = 0; k < nDepth; ++k)
                strInner += ")";
            s += strInner;
        }
        else
            s += pieces[random() % pieces.size()];
    }
    return s;
}

// An expression as an author writes one: operands (names with or without an object, numbers,
// parenthesised parts, calls) between operators, split by spaces, so that most texts run and assign.
std::string MakeExpression(std::mt19937& random, int nDepth)
{
    static const char* const apszNames[] = {"C1",    "C2",    "S1",    "S999", "v1",   "v8",    "hp",
                                            "sp",    "mhp",   "msp",   "cid",  "z",    "mark",  "sight",
                                            "power", "imp",   "def",   "impd", "stop", "getsc", "time",
                                            "scrlx", "scrly", "score", "life"};
    static const char* const apszObjects[] = {"",     "",     "",     "my.", "tg.", "tg1.",
                                              "tg2.", "tg3.", "tg4.", "pl.", "sys."};
    static const char* const apszOperators[] = {"=", "=", "+", "-", "*", "/", "%"};
    static const char* const apszNumbers[] = {"0",    "1",      "-1",      "7",          "100",
                                              "-480", "999999", "1000000", "2147483647", "-2147483648"};
    std::string s;
    const int nOperands = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < nOperands; ++i)
    {
        if (i > 0)
            s += std::string(" ") + apszOperators[random() % 7] + " ";
        const unsigned nKind = random() % 10;
        if (nKind < 5)
            s += std::string(apszObjects[random() % 11]) + apszNames[random() % 25];
        else if (nKind < 8 || nDepth > 3)
            s += apszNumbers[random() % 10];
        else if (nKind == 8)
            s += "(" + MakeExpression(random, nDepth + 1) + ")";
        else
            s +=
                "rand(" + MakeExpression(random, nDepth + 1) + "," + MakeExpression(random, nDepth + 1) + ")";
    }
    return s;
}

TEST_F(RunCodeGenerated, EveryTextKeepsTheProperties)
{
    std::mt19937 random(20261216);
    for (int i = 0; i < 3000; ++i)
    {
        const std::string strText = i % 2 ? MakeText(random) : MakeExpression(random, 0);
        std::string strInput(1, static_cast<char>(random() % 32));
        strInput += strText;
        g_strCurrent = strInput.size() > 200 ? strInput.substr(0, 200) + "..." : strInput;
        const DWORD dwStart = GetTickCount();
        FuzzTarget_run_code(reinterpret_cast<const uint8_t*>(strInput.data()), strInput.size());
        const DWORD dwElapsed = GetTickCount() - dwStart;
        // Far above what any text needs, even at -O0 with the sanitizers: only a hang fails.
        EXPECT_LT(dwElapsed, 5000u) << g_strCurrent;
    }
}

} // namespace
