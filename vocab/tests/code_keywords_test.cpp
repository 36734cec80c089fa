// Run-code keywords: every list with its codes, the operator levels and the variable letters.
#include "vocab/code_keywords.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Pins the run-code keywords, where a word's position in its list is its code. At and Find must
// undo each other, so a word inserted in the middle of a list shifts the codes after it: "hp" is 8
// because "v1" to "v8" take 0 to 7. The other tests cover exact spelling, the operator levels and
// the letters that mark a variable.
TEST(CodeKeywords, EachListWithItsCodes)
{
    const struct
    {
        const char* m_pszTable;
        const cTextTable* m_pTable;
        std::vector<const char*> m_Texts;
    } aCases[] = {
        {"CodeFuncNames", &CodeFuncNames, {"rand"}},
        {"CodeOperators", &CodeOperators, {"=", "+", "-", "*", "/", "%"}},
        {"CodeObjects", &CodeObjects, {"my", "tg", "tg1", "tg2", "tg3", "tg4", "pl", "sys"}},
        {"CodeVarKinds", &CodeVarKinds, {"C", "S"}},
        {"CodeStatusNames", &CodeStatusNames, {"v1",    "v2",  "v3",  "v4",   "v5",   "v6",   "v7",   "v8",
                                               "hp",    "sp",  "mhp", "msp",  "cid",  "z",    "mark", "sight",
                                               "power", "imp", "def", "impd", "stop", "getsc"}},
        {"CodeSystemNames", &CodeSystemNames, {"time", "scrlx", "scrly", "score", "life"}},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.m_pszTable);
        ASSERT_EQ(c.m_pTable->Count(), static_cast<int>(c.m_Texts.size()));
        for (int i = 0; i < static_cast<int>(c.m_Texts.size()); ++i)
        {
            EXPECT_STREQ(c.m_pTable->At(i), c.m_Texts[i]);
            EXPECT_EQ(c.m_pTable->Find(c.m_Texts[i]), i);
        }
    }
}

// Lookups compare the whole word with its case: "HP" and "hpx" are not status names.
TEST(CodeKeywords, LookupsAreExactAndCaseSensitive)
{
    EXPECT_EQ(CodeStatusNames.Find("hp"), 8);
    EXPECT_EQ(CodeStatusNames.Find("HP"), -1);
    EXPECT_EQ(CodeStatusNames.Find("hpx"), -1);
    EXPECT_EQ(CodeStatusNames.Find("getsc"), 21);
    EXPECT_EQ(CodeObjects.Find("tg1"), 2);
    EXPECT_EQ(CodeObjects.Find("TG1"), -1);
    EXPECT_EQ(CodeFuncNames.Find("Rand"), -1);
    EXPECT_EQ(CodeOperators.Find("=="), -1);
}

TEST(CodeKeywords, OperatorLevels)
{
    // Indexed by operator code: 2 for "=", 1 for "+" and "-", 0 for "*", "/" and "%".
    const int anLevels[] = {2, 1, 1, 0, 0, 0};
    for (int i = 0; i < CODE_OPERATOR_COUNT; ++i)
    {
        EXPECT_EQ(CodeOpPrecedence[i], anLevels[i]) << i;
        EXPECT_EQ(CodeOperatorLevel(i), anLevels[i]) << i;
    }
    // 0 is a real level, so an unknown operator has to give -1. Code 6 is the first past "%".
    EXPECT_EQ(CodeOperatorLevel(-1), -1);
    EXPECT_EQ(CodeOperatorLevel(6), -1);
}

// Any word whose first character is a variable letter names a variable, whatever follows.
TEST(CodeKeywords, VariableLettersMatchTheFirstCharacter)
{
    EXPECT_EQ(CodeVarKindOf("C1"), 0);
    EXPECT_EQ(CodeVarKindOf("S999"), 1);
    EXPECT_EQ(CodeVarKindOf("Cx"), 0);
    EXPECT_EQ(CodeVarKindOf("c1"), -1);
    // The case of the letter keeps names and variables apart: a lower-case "s" leaves "score" free
    // to be found among the system names.
    EXPECT_EQ(CodeVarKindOf("score"), -1);
    EXPECT_EQ(CodeVarKindOf(""), -1);
    EXPECT_EQ(CodeVarKindOf(nullptr), -1);
}

} // namespace
