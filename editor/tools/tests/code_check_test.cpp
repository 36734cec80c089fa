// The run-code syntax check: the texts it passes and the boxes, in order, that it shows for the
// others; the old reduction; values without a 32-bit result; and agreement with the game.
#include "editor/tools/code_check.h"

#include "editor/tools/tests/support/tools_fixture.h"
#include "project/system_data.h"
#include "testsupport/code_agreement.h"
#include "vocab/code_core.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

class CodeCheckTest : public toolstest::cToolsTest
{
};

std::string CheckConstBox(const std::string& strWord)
{
    return "定数 \"" + strWord + "\" が認識できません！";
}

std::string CheckOperatorBox(const std::string& strOperator)
{
    return "演算子 \"" + strOperator + "\" の使い方が不正です！";
}

std::string CheckObjectBox(const std::string& strName)
{
    return "オブジェクト \"" + strName + ".\" が認識できません！";
}

const char* const kCheckNoClose = "\")\"が見つかりません！";
const char* const kCheckBadRand = "関数 rand の引数が不正です！";
const char* const kCheckBadTarget = "代入先が不正です！";

// Each text either passes (no boxes) or shows exactly these boxes, in this order.
TEST_F(CodeCheckTest, TextsPassOrShowTheirBoxesInOrder)
{
    const struct
    {
        std::string m_strText;
        std::vector<std::string> m_Boxes;
    } rows[] = {
        {"hp = hp + 10", {}},
        {"sys.time = tg1.v3", {}},
        {"C5 = rand(0,5)", {}},
        {"C5 = rand(0,5,7)", {kCheckBadRand}},
        {"C5 = rand(1)", {kCheckBadRand}},
        {"C5 = rand()", {kCheckBadRand}},
        {"C5 = rand(0,5", {kCheckNoClose}},
        {"C5 = (1 + 2", {kCheckNoClose}},
        {"C5 = ((1)", {kCheckNoClose}},
        {"5 = 3", {kCheckBadTarget}},
        {"C1 = C2 = 3", {kCheckBadTarget}},
        {"C1 = 10 / 0", {"0除算が行われました！(C1 = 10 / 0)"}},
        {"C1 = 10 % (C2 - C3)", {"0除算が行われました！(C1 = 10 % 0)"}},
        {"C1 = 10 / C2", {}},
        {"+ 3", {CheckOperatorBox("+")}},
        {"C1 =", {CheckOperatorBox("=")}},
        {"- 5", {CheckOperatorBox("-")}},
        {"C1 = 2 *", {CheckOperatorBox("*")}},
        {"hp=hp+10", {CheckConstBox("hp=hp+10")}},
        {"rand (0,5)", {CheckConstBox("0,5"), CheckConstBox("rand")}},
        {"foo.hp", {CheckObjectBox("foo")}},
        {"1.5", {CheckObjectBox("1")}},
        {"C1 = 2.5", {CheckObjectBox("2")}},
        {".hp", {CheckObjectBox("")}},
        {"Cabc", {}},
        {"Sx", {}},
        {"HP", {CheckConstBox("HP")}},
        {"-5", {}},
        {"+5", {}},
        {"C1 = 5a", {CheckConstBox("5a")}},
        {"C1 = --5", {CheckConstBox("--5")}},
        {"C1 = foo(1)", {CheckConstBox("foo(1)")}},
        {"C1 = 1)", {CheckConstBox("1)")}},
        {"", {}},
        {"   ", {}},
        // An error inside a bracket or an argument gives 0 outward, and the check goes on.
        {"C1 = rand(1 / 0, foo) + (x)",
         {"0除算が行われました！(1 / 0)", CheckConstBox("foo"), CheckConstBox("x")}},
        {"C1 = (1 / 0) / 2", {"0除算が行われました！(1 / 0)"}},
        {"C1 = 4 / (1 / 0)", {"0除算が行われました！(1 / 0)", "0除算が行われました！(C1 = 4 / 0)"}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE("\"" + row.m_strText + "\"");
        Boxes().clear();
        CodeCheckError = 1;
        EXPECT_EQ(CheckCode(row.m_strText.c_str(), nullptr), row.m_Boxes.empty() ? 1 : 0);
        EXPECT_EQ(CodeCheckError, row.m_Boxes.empty() ? 0 : 1);
        EXPECT_EQ(BoxTexts(), row.m_Boxes);
        for (const toolstest::cToolsBox& box : Boxes())
            EXPECT_EQ(box.m_strCaption, "エラー");
    }
}

// Values, with the new reduction and with the old one where several operators meet.
TEST_F(CodeCheckTest, ValuesUnderBothReductions)
{
    const struct
    {
        const char* m_pszText;
        int32_t m_nNew;
        int32_t m_nOld;
    } rows[] = {
        {"C1 = 1 + 2 * 3", 7, 7},
        {"1 + 2 + 3", 6, 5},
        {"C1 = 2 * 3 + 4", 10, 6},
        {"C1 = 8 / 2 - 1", 3, 4},
        {"20 - 4 - 3 - 2", 11, 1},
        {"C1 = (1 + 2) * (3 + 4)", 21, 21},
        {"12 / 3 % 3", 1, 0},
        {"C1 = 2000000 * 1", 999999, 999999},
        {"hp = -5", 0, 0},
        {"7", 7, 7},
        {"C1", 1, 1},
    };
    for (int nCompat = 0; nCompat <= 1; ++nCompat)
    {
        g_SystemData.m_nCompat751 = nCompat;
        for (const auto& row : rows)
        {
            SCOPED_TRACE(std::string("\"") + row.m_pszText + "\"" + (nCompat ? " (old)" : ""));
            Boxes().clear();
            CodeCheckError = 0;
            EXPECT_EQ(ParseBrackets(row.m_pszText, nullptr), nCompat ? row.m_nOld : row.m_nNew);
            EXPECT_EQ(CodeCheckError, 0);
            EXPECT_TRUE(Boxes().empty());
        }
    }
}

// Results without a 32-bit value wrap instead of trapping (the sanitizers would stop the program).
TEST_F(CodeCheckTest, ResultsBeyond32BitsWrap)
{
    const struct
    {
        const char* m_pszText;
        int32_t m_nValue;
    } rows[] = {
        {"2147483647 + 1", INT32_MIN},
        {"-2147483648 - 1", INT32_MAX},
        {"65536 * 65536", 0},
        {"-2147483648 / -1", INT32_MIN},
        {"-2147483648 % -1", 0},
        {"99999999999", 1215752191},
        {"(2147483647 + 1) * -1", INT32_MIN},
        {"C1 = 2147483647 + 1", -999999},
        {"sys.score = -2147483648 / -1", 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pszText);
        CodeCheckError = 0;
        EXPECT_EQ(ParseBrackets(row.m_pszText, nullptr), row.m_nValue);
        EXPECT_EQ(CodeCheckError, 0);
    }
    for (int i = 0; i < 50; ++i)
    {
        const int32_t v = ParseBrackets("rand(-2147483648,2147483647)", nullptr);
        (void)v;
        EXPECT_EQ(CodeCheckError, 0);
    }
    EXPECT_TRUE(Boxes().empty());
}

// The game's limits: one box for a text too long or too deep, however many levels it has, and no
// recursion beyond the limit (2000 levels of brackets, 600 of calls).
TEST_F(CodeCheckTest, TextsBeyondTheGamesLimitsShowOneBox)
{
    const std::string strDeep = "C1 = " + codeagree::AgreementNest(2000, "(", ")");
    const std::string strDeepRand = "C1 = " + codeagree::AgreementNest(600, "rand(1,", ")");
    const std::string strLong = "C1 = 7" + std::string(kCodeTextLimit - 6, ' ');
    const struct
    {
        const std::string& m_strText;
        const char* m_pszBox;
    } rows[] = {
        {strDeep, kCodeTooDeepMessage},
        {strDeepRand, kCodeTooDeepMessage},
        {strLong, kCodeTooLongMessage},
    };
    for (const auto& row : rows)
    {
        Boxes().clear();
        EXPECT_EQ(CheckCode(row.m_strText.c_str(), nullptr), 0);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{row.m_pszBox});
    }
}

// The texts the game's evaluator is held to as well: what the game runs, the check passes.
TEST_F(CodeCheckTest, AgreesWithTheGame)
{
    for (const codeagree::cAgreementRow& row : codeagree::AgreementRows(kCodeTextLimit, kCodeNestingLimit))
    {
        SCOPED_TRACE("\"" + row.m_strText.substr(0, 60) + "\"");
        EXPECT_EQ(CheckCode(row.m_strText.c_str(), nullptr), row.m_bAccepted ? 1 : 0);
    }
}

} // namespace
