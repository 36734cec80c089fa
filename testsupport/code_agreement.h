// Run-code texts on which the game's evaluator and the editor's syntax check must agree: each is
// either run without a failure by the game (over its test world: common variables 1 and 2 set,
// every target present) and passed by the check, or refused by both. Texts that only the check
// refuses (words the game reads as 0, unknown prefixes after a value) are not here.
#pragma once

#include <string>
#include <vector>

namespace codeagree
{

struct cAgreementRow
{
    std::string m_strText;
    bool m_bAccepted;
};

// Brackets or rand calls inside one another, nCount deep around "1".
inline std::string AgreementNest(int nCount, const std::string& strOpen, const std::string& strClose)
{
    std::string s;
    for (int i = 0; i < nCount; ++i)
        s += strOpen;
    s += "1";
    for (int i = 0; i < nCount; ++i)
        s += strClose;
    return s;
}

inline std::vector<cAgreementRow> AgreementRows(int nTextLimit, int nNestingLimit)
{
    return {
        {"", true},
        {"   ", true},
        {"hp = hp + 10", true},
        {"sys.time = tg1.v3", true},
        {"C5 = rand(0,5)", true},
        {"C1 = 1 + 2 * 3", true},
        {"C1 = (C2 + 3) * -2", true},
        {"S3 = rand(rand(1,2), (4))", true},
        {"C1 = rand(5,-5)", true},
        {"pl.sp = my.mhp", true},
        {"tg4.z = 3 % 2", true},
        {"C1 = 10 / C2", true},
        {"Cabc", true},
        {"C1 = 2147483647 + 1", true},
        {"C1 = -2147483648 / -1", true},
        {"C1 = -2147483648 % -1", true},
        {"C1 = 99999999999", true},
        {"sys.score = 65536 * 65536", true},
        {"C1 = rand(-2147483648,2147483647)", true},
        {"C5 = rand(0,5,7)", false},
        {"C5 = rand(1)", false},
        {"C5 = rand()", false},
        {"C5 = rand(0,5", false},
        {"C5 = (1 + 2", false},
        {"5 = 3", false},
        {"C1 = C2 = 3", false},
        {"C1 = 10 / 0", false},
        {"C1 = 10 % (2 - 2)", false},
        {"+ 3", false},
        {"- 5", false},
        {"C1 =", false},
        {"foo.hp", false},
        {"1.5", false},
        {"C1 = " + AgreementNest(nNestingLimit, "(", ")"), true},
        {"C1 = " + AgreementNest(nNestingLimit + 1, "(", ")"), false},
        {"C1 = " + AgreementNest(nNestingLimit, "rand(1,", ")"), true},
        {"C1 = " + AgreementNest(nNestingLimit + 1, "rand(1,", ")"), false},
        {"C1 = 7" + std::string(static_cast<size_t>(nTextLimit - 1 - 6), ' '), true},
        {"C1 = 7" + std::string(static_cast<size_t>(nTextLimit - 6), ' '), false},
    };
}

} // namespace codeagree
