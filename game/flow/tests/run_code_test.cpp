// Run code: the language's own cases (with the old reduction where it gives another result), its
// failures with their messages and what a failed run leaves assigned, and the limits that keep any
// text from overrunning, recursing without end or writing through nothing.
#include "game/flow/tests/support/code_fixture.h"
#include "testsupport/code_agreement.h"
#include "testsupport/log_capture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <string>

namespace
{

using codetest::cCodeTest;

const char* const kBadArgs = "関数 rand の引数が不正です！";
const char* const kBadAssign = "代入先が不正です！";
const char* const kNoClose = "\")\"が見つかりません！";

std::string BadObject(const std::string& strName)
{
    return "オブジェクト \"" + strName + ".\" が認識できません！";
}

std::string DivByZero(const std::string& strText)
{
    return "0除算が行われました！(" + strText + ")";
}

class RunCodeTest : public cCodeTest
{
public:
    using Check = std::function<void(RunCodeTest&)>;

    struct cRow
    {
        std::string m_strText;
        int m_nReturn;        // of RunCode
        bool m_bValue;        // whether the text's value is checked
        int32_t m_nValue;     // of ParseCode
        std::string m_strBox; // the one message shown, or none
        Check m_Check;        // the stores afterwards
        Check m_Prepare;      // before the run, after the reset
    };

    void RunRows(const std::vector<cRow>& rows)
    {
        for (const cRow& row : rows)
        {
            SCOPED_TRACE("\"" + row.m_strText + "\"" + (m_Context.m_bOldRunCode ? " (old)" : ""));
            const int32_t bOld = m_Context.m_bOldRunCode;
            Reset();
            m_Context.m_bOldRunCode = bOld;
            if (row.m_Prepare)
                row.m_Prepare(*this);
            EXPECT_EQ(Run(row.m_strText), row.m_nReturn);
            EXPECT_EQ(CodeError, row.m_nReturn ? 0 : 1);
            if (row.m_strBox.empty())
                EXPECT_TRUE(Boxes().empty()) << Boxes()[0].m_strText;
            else
            {
                ASSERT_EQ(Boxes().size(), 1u);
                EXPECT_EQ(Boxes()[0].m_strText, row.m_strBox);
                EXPECT_EQ(Boxes()[0].m_strCaption, "エラー");
            }
            if (row.m_Check)
                row.m_Check(*this);
            if (row.m_bValue)
            {
                Reset();
                m_Context.m_bOldRunCode = bOld;
                if (row.m_Prepare)
                    row.m_Prepare(*this);
                EXPECT_EQ(Value(row.m_strText), row.m_nValue);
            }
        }
    }

    void NothingChanged()
    {
        EXPECT_EQ(m_CommonVars[1], 4);
        EXPECT_EQ(m_CommonVars[2], 9);
        EXPECT_EQ(m_Me.m_nHP, 50);
        EXPECT_EQ(m_Me.m_HPShow.m_nTimer, 0);
    }
};

TEST_F(RunCodeTest, TheLanguagesCases)
{
    const Check none;
    const std::vector<cRow> rows = {
        {"hp = hp + 10", 1, true, 60, "",
         [](RunCodeTest& t)
         {
             EXPECT_EQ(t.m_Me.m_nHP, 60);
             EXPECT_EQ(t.m_Me.m_HPShow.m_nTimer, 120);
             EXPECT_EQ(t.m_Me.m_HPShow.m_nLength, 30);
             EXPECT_DOUBLE_EQ(t.m_Me.m_HPShow.m_dLoss, 5.0);
         },
         none},
        {"hp = hp + 90", 1, true, 100, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_Me.m_nHP, 100); }, none},
        {"1 + 2 * 3", 1, true, 7, "", none, none},
        {"(1 + 2) * 3", 1, true, 9, "", none, none},
        {"10 - 3 - 2", 1, true, 5, "", none, none},
        {"-7 / 2", 1, true, -3, "", none, none},
        {"7 % -3", 1, true, 1, "", none, none},
        {"-5 + 3", 1, true, -2, "", none, none},
        {"1+2", 1, true, 1, "", none, none},
        {"C1=5", 1, true, 4, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 4); }, none},
        {"C5 = rand(0,5)", 1, false, 0, "",
         [](RunCodeTest& t) { EXPECT_TRUE(t.m_CommonVars[5] >= 0 && t.m_CommonVars[5] <= 5); }, none},
        {"C5 = rand(5,0)", 1, false, 0, "",
         [](RunCodeTest& t) { EXPECT_TRUE(t.m_CommonVars[5] >= 0 && t.m_CommonVars[5] <= 5); }, none},
        {"rand(1)", 0, true, 0, kBadArgs, none, none},
        {"rand(1,2,3)", 0, true, 0, kBadArgs, none, none},
        {"rand()", 0, true, 0, kBadArgs, none, none},
        {"x = 5", 0, true, 0, kBadAssign, none, none},
        {"5 = 3", 0, true, 0, kBadAssign, none, none},
        {"C1 + 1 = 3", 0, true, 0, kBadAssign, [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 4); }, none},
        {"C1 = C2 = 5", 0, true, 0, kBadAssign,
         [](RunCodeTest& t)
         {
             EXPECT_EQ(t.m_CommonVars[1], 9);
             EXPECT_EQ(t.m_CommonVars[2], 9);
         },
         none},
        {"z = 300", 1, true, 7, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_Me.m_Entry.m_cZ, 7); }, none},
        {"cid = -4", 1, true, 0, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_Me.m_Entry.m_cCharaId, 0); }, none},
        {"mhp = 10", 1, true, 10, "",
         [](RunCodeTest& t)
         {
             EXPECT_EQ(t.m_Me.m_Entry.m_nHp, 10);
             EXPECT_EQ(t.m_Me.m_nHP, 10);
         },
         none},
        {"tg1.hp = 0", 0, true, 0, "",
         [](RunCodeTest& t)
         {
             EXPECT_EQ(t.m_aTargets[0].m_nHP, 50);
             EXPECT_EQ(t.m_bCheckHp, 0);
         },
         [](RunCodeTest& t) { t.SetTarget(0, nullptr); }},
        {"tg1.hp = 0", 1, true, 0, "",
         [](RunCodeTest& t)
         {
             EXPECT_EQ(t.m_aTargets[0].m_nHP, 0);
             EXPECT_EQ(t.m_bCheckHp, 1);
             // Another character's HP starts no gauge.
             EXPECT_EQ(t.m_aTargets[0].m_HPShow.m_nTimer, 0);
         },
         none},
        {"life = 5", 1, true, 999999, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_nLives, 999999); },
         [](RunCodeTest& t) { t.m_nLives = 999999; }},
        {"life", 1, true, 0, "", none, [](RunCodeTest& t) { t.m_nLives = 999999; }},
        {"foo.hp", 0, true, 0, BadObject("foo"), none, none},
        {"C1 = 2.5", 1, true, 5, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 5); }, none},
        {"2.5 + 1", 0, true, 0, BadObject("2"), none, none},
        {"5 -3", 1, true, -3, "", none, none},
        {"5 - -3", 1, true, 8, "", none, none},
        {"C1 = (5 / 0) + 1", 0, true, 1, DivByZero("5 / 0"),
         [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 1); }, none},
        {"C1 = 2 * 3 + 4", 1, true, 10, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 10); }, none},
        {"", 1, true, 0, "", [](RunCodeTest& t) { t.NothingChanged(); }, none},
    };
    RunRows(rows);
}

// With the old reduction each operator takes the old right operand as its left one, and "=" gets
// the result of the leftmost operator to its right.
TEST_F(RunCodeTest, TheOldReductionWhereItDiffers)
{
    m_Context.m_bOldRunCode = 1;
    const Check none;
    const std::vector<cRow> rows = {
        {"C1 = 2 * 3 + 4", 1, true, 6, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 6); }, none},
        {"10 - 3 - 2", 1, true, 1, "", none, none},
        {"C1 = 1 + 2 + 3", 1, true, 3, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 3); }, none},
        // The second "=" finds C2 still in the list.
        {"C1 = C2 = 5", 1, true, 5, "",
         [](RunCodeTest& t)
         {
             EXPECT_EQ(t.m_CommonVars[1], 9);
             EXPECT_EQ(t.m_CommonVars[2], 5);
         },
         none},
        // Unchanged: one operator, or the later ones fold into the first one's right operand.
        {"1 + 2 * 3", 1, true, 7, "", none, none},
        {"(1 + 2) * 3", 1, true, 9, "", none, none},
        {"hp = hp + 10", 1, true, 60, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_Me.m_nHP, 60); }, none},
        {"C1 + 1 = 3", 0, true, 0, kBadAssign, none, none},
        {"C1 = (5 / 0) + 1", 0, true, 1, DivByZero("5 / 0"), none, none},
    };
    RunRows(rows);
}

// Every failure with its message, and what the run had assigned before it stays.
TEST_F(RunCodeTest, FailuresAndWhatTheyLeaveAssigned)
{
    const Check none;
    const std::vector<cRow> rows = {
        {"C1 = (1 + 2", 0, true, 0, kNoClose, [](RunCodeTest& t) { t.NothingChanged(); }, none},
        {"C1 = rand(1, 2", 0, true, 0, kNoClose, none, none},
        // An argument's own failure counts as 0 and the call goes on.
        {"C1 = rand((5 / 0), 0)", 0, true, 0, DivByZero("5 / 0"),
         [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 0); }, none},
        {"C3 = (C2 = 3) + (5 % 0)", 0, true, 3, DivByZero("5 % 0"),
         [](RunCodeTest& t)
         {
             EXPECT_EQ(t.m_CommonVars[2], 3);
             EXPECT_EQ(t.m_CommonVars[3], 3);
         },
         none},
        // A failed run starts no gauge, though HP changed.
        {"hp = 10 + (rand(1))", 0, true, 10, kBadArgs,
         [](RunCodeTest& t)
         {
             EXPECT_EQ(t.m_Me.m_nHP, 10);
             EXPECT_EQ(t.m_Me.m_HPShow.m_nTimer, 0);
         },
         none},
        // Only a name that begins its word is a call; any other name leaves its part alone.
        {"C1 = max(1,2)", 1, true, 0, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 0); }, none},
        {"C1=rand(1,2)", 1, true, 4, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 4); }, none},
        // After a token an unknown prefix is dropped; a known one applies to the next word only.
        {"tg2.hp = my.hp", 1, true, 50, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_aTargets[1].m_nHP, 50); },
         none},
        {"tg2.sp = sp + 5", 1, true, 25, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_aTargets[1].m_nSP, 25); },
         none},
        {"bar. hp", 0, true, 0, BadObject("bar"), none, none},
        {"hp bar.", 1, true, 50, "", none, none},
        {".hp", 0, true, 0, BadObject(""), none, none},
        // An empty slot fails for every word of its object, numbers too, and without a message.
        {"C1 = tg3.5", 0, true, 0, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 4); },
         [](RunCodeTest& t) { t.SetTarget(2, nullptr); }},
    };
    RunRows(rows);
}

// The limits that no real expression reaches: each refused text shows one message and changes
// nothing; a text just below a limit runs as any other.
TEST_F(RunCodeTest, LimitsOfLengthAndNesting)
{
    const Check unchanged = [](RunCodeTest& t) { t.NothingChanged(); };
    const Check none;
    const std::string strLong = "C1 = 7" + std::string(kCodeTextLimit - 1 - 6, ' ');
    std::string strGrowing = "C1 = 7";
    while (strGrowing.size() < 4000)
        strGrowing += " (C9)";
    const auto Nested = &codeagree::AgreementNest;
    const std::vector<cRow> rows = {
        {strLong, 1, true, 7, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 7); }, none},
        {strLong + " ", 0, true, 0, kCodeTooLongMessage, unchanged, none},
        {strLong + "(1)", 0, true, 0, kCodeTooLongMessage, unchanged, none},
        // Each "(C9)" grows to eleven bytes when C9 holds the lowest value.
        {strGrowing, 0, true, 0, kCodeTooLongMessage, unchanged,
         [](RunCodeTest& t) { t.m_CommonVars[9] = INT32_MIN; }},
        {strGrowing, 1, true, 7, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 7); }, none},
        {"C1 = " + Nested(kCodeNestingLimit, "(", ")"), 1, true, 1, "",
         [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 1); }, none},
        {"C1 = " + Nested(kCodeNestingLimit + 1, "(", ")"), 0, true, 0, kCodeTooDeepMessage, unchanged, none},
        {"C1 = " + Nested(kCodeNestingLimit, "rand(1,", ")"), 1, true, 1, "",
         [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 1); }, none},
        {"C1 = " + Nested(kCodeNestingLimit + 1, "rand(1,", ")"), 0, true, 0, kCodeTooDeepMessage, unchanged,
         none},
        // A deep text refused inside an argument stops everything after it; the argument before it
        // has been evaluated.
        {"C1 = rand((C2 = 1), " + Nested(kCodeNestingLimit, "(", ")") + ")", 0, true, 0, kCodeTooDeepMessage,
         [](RunCodeTest& t)
         {
             EXPECT_EQ(t.m_CommonVars[1], 4);
             EXPECT_EQ(t.m_CommonVars[2], 1);
         },
         none},
    };
    RunRows(rows);
}

TEST_F(RunCodeTest, ValuesWithoutA32BitResultAndTheWidestRand)
{
    const Check none;
    const std::vector<cRow> rows = {
        {"-2147483648 / -1", 1, true, INT32_MIN, "", none, none},
        {"-2147483648 % -1", 1, true, 0, "", none, none},
        {"2147483647 + 1", 1, true, INT32_MIN, "", none, none},
        {"65536 * 65536", 1, true, 0, "", none, none},
        {"4294967301", 1, true, 5, "", none, none},
        {"rand(-2147483648, 2147483647)", 1, false, 0, "", none, none},
        {"rand(2147483647, -2147483648)", 1, false, 0, "", none, none},
        {"rand(7, 7)", 1, true, 7, "", none, none},
        {"C1 = rand(-2147483648, -2147483648)", 1, true, -999999, "",
         [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], -999999); }, none},
    };
    RunRows(rows);
}

// A status of "sys" or of "pl" without a player names no character: the run fails without a
// message and touches nothing.
TEST_F(RunCodeTest, ObjectsWithoutACharacter)
{
    const Check unchanged = [](RunCodeTest& t)
    {
        t.NothingChanged();
        EXPECT_EQ(t.m_Player.m_nHP, 50);
    };
    const Check none;
    const Check noPlayer = [](RunCodeTest& t) { t.m_Context.m_pPlayer = nullptr; };
    const std::vector<cRow> rows = {
        {"sys.hp = 5", 0, true, 0, "", unchanged, none},
        {"C1 = sys.hp", 0, true, 0, "", unchanged, none},
        {"sys.time = 5", 1, true, 5, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_nTimeLeft, 5); }, none},
        {"sys.C1 = 5", 1, true, 5, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_CommonVars[1], 5); }, none},
        {"pl.hp = 5", 0, true, 0, "", unchanged, noPlayer},
        {"pl.5", 0, true, 0, "", unchanged, noPlayer},
        {"pl.hp = 5", 1, true, 5, "", [](RunCodeTest& t) { EXPECT_EQ(t.m_Player.m_nHP, 5); }, none},
    };
    RunRows(rows);
}

// An operator at either end has a missing operand: the checked access's report, then the end of
// the evaluation, with nothing written.
TEST_F(RunCodeTest, AnOperatorAtEitherEnd)
{
    const struct
    {
        const char* m_pszText;
        const char* m_pszLog;
    } aCases[] = {
        {"= 5", "err V[-1] ( 2 , 48 )"},     {"5 +", "err V[2] ( 2 , 48 )"},
        {"C1 = 5 +", "err V[4] ( 4 , 48 )"}, {"- C1 = 3", "err V[-1] ( 4 , 48 )"},
        {"C1 =", "err V[2] ( 2 , 48 )"},     {"*", "err V[-1] ( 1 , 48 )"},
    };
    static_assert(sizeof(CodeToken) == 48, "the logged element size");
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.m_pszText);
        Reset();
        std::remove("EC_Test.txt");
        cLogCapture capture;
        EXPECT_EQ(Run(c.m_pszText), 0);
        EXPECT_EQ(CodeError, 1);
        EXPECT_TRUE(Boxes().empty());
        EXPECT_EQ(cLogCapture::CloseRequests(), 1);
        EXPECT_EQ(cLogCapture::ErrorLogLines(), std::vector<std::string>{c.m_pszLog});
        NothingChanged();
    }
}

// Each list is checked against its own length; entry 0 stands in for an index outside it.
TEST_F(RunCodeTest, VariableIndexesOutsideTheirLists)
{
    const struct
    {
        const char* m_pszText;
        bool m_bReported;
        int m_nCommonIndex; // of the entry written, -1 for a stage variable
        int m_nStageIndex;
    } aCases[] = {
        {"C1000 = 5", false, 1000, -1}, {"C1001 = 5", true, 0, -1},        {"C-1 = 5", true, 0, -1},
        {"S999 = 5", false, -1, 999},   {"S1000 = 5", true, -1, 0},        {"S = 5", false, -1, 0},
        {"Cx = 5", false, 0, -1},       {"S4294967297 = 5", false, -1, 1},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.m_pszText);
        Reset();
        std::remove("EC_Test.txt");
        cLogCapture capture;
        EXPECT_EQ(Run(c.m_pszText), 1);
        EXPECT_EQ(cLogCapture::CloseRequests(), c.m_bReported ? 1 : 0);
        EXPECT_EQ(cLogCapture::ErrorLogLines().size(), c.m_bReported ? 1u : 0u);
        if (c.m_nCommonIndex >= 0)
            EXPECT_EQ(m_CommonVars[static_cast<size_t>(c.m_nCommonIndex)], 5);
        else
            EXPECT_EQ(m_StageVars[static_cast<size_t>(c.m_nStageIndex)], 5);
    }
}

// The text ends at its first zero byte, whatever the stored string holds after it.
TEST_F(RunCodeTest, ATextEndsAtAZeroByte)
{
    const std::string strText("C1 = 5\0 C2 = 6 (", 16);
    EXPECT_EQ(Run(strText), 1);
    EXPECT_EQ(m_CommonVars[1], 5);
    EXPECT_EQ(m_CommonVars[2], 9);
    EXPECT_TRUE(Boxes().empty());
}

// An author's text of any length goes into a message as an argument, cut to the box's buffer.
TEST_F(RunCodeTest, LongAuthorTextsInMessagesAreCut)
{
    std::string strName;
    while (strName.size() < 4000)
        strName += "%s%n\x82\xA0";
    EXPECT_EQ(Run(strName + ".hp"), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    const std::string& strBox = Boxes()[0].m_strText;
    EXPECT_LT(strBox.size(), 1024u);
    EXPECT_EQ(strBox.rfind("オブジェクト \"%s%n\x82\xA0", 0), 0u);

    Reset();
    std::string strFlat = "1 / 0";
    while (strFlat.size() < 5000)
        strFlat += " %d";
    EXPECT_EQ(Run(strFlat), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_LT(Boxes()[0].m_strText.size(), 1024u);
    EXPECT_EQ(Boxes()[0].m_strText.rfind("0除算が行われました！(1 / 0 %d", 0), 0u);
}

// The texts the editor's syntax check is held to as well: what the game runs, the check passes.
TEST_F(RunCodeTest, AgreesWithTheEditorsCheck)
{
    for (const codeagree::cAgreementRow& row : codeagree::AgreementRows(kCodeTextLimit, kCodeNestingLimit))
    {
        SCOPED_TRACE("\"" + row.m_strText.substr(0, 60) + "\"");
        Reset();
        EXPECT_EQ(Run(row.m_strText), row.m_bAccepted ? 1 : 0);
    }
}

} // namespace
