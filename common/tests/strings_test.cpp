/*
 * Checks the string helpers by their exact results: null and empty input, lengths around 5120, and
 * arguments that point into the string being written. Each test builds its own strings, so none
 * depends on another.
 */
#include "common/strings.h"

#include <gtest/gtest.h>

TEST(Strings, AssignStringCopiesTextAndNullEmpties)
{
    std::string str = "old";
    // Null comes back as null although str is emptied, so the result is not always str.c_str().
    EXPECT_EQ(AssignString(str, nullptr), nullptr);
    EXPECT_EQ(str, "");

    const char* pszText = "モスグローブ";
    const char* pszResult = AssignString(str, pszText);
    EXPECT_EQ(str, pszText);
    EXPECT_EQ(pszResult, str.c_str());
    EXPECT_NE(pszResult, pszText);
}

TEST(Strings, FormatStringKeepsResultsAroundTheBufferSizeWhole)
{
    for (size_t nLength : {size_t(0), size_t(5119), size_t(5120), size_t(12000)})
    {
        const std::string strText(nLength, 'x');
        std::string str = "previous";
        FormatString(str, "%s", strText.c_str());
        EXPECT_EQ(str, strText) << nLength;

        std::string strAppended = "ab";
        // The digit makes the formatted text one longer: length 5119 gives 5120 characters here.
        AppendFormat(strAppended, "%s%d", strText.c_str(), 7);
        EXPECT_EQ(strAppended, "ab" + strText + "7") << nLength;
    }
}

TEST(Strings, FormatStringMayUseTheTargetAsArgument)
{
    std::string str = "abc";
    // Both pointers are taken before the call, so str's old text must be read before it is
    // overwritten.
    FormatString(str, "[%s|%s]", str.c_str(), str.c_str());
    EXPECT_EQ(str, "[abc|abc]");

    std::string strLong(6000, 'y');
    FormatString(strLong, "%s!", strLong.c_str());
    EXPECT_EQ(strLong, std::string(6000, 'y') + "!");

    AppendFormat(str, "%s", str.c_str());
    EXPECT_EQ(str, "[abc|abc][abc|abc]");
}

TEST(Strings, CStrAndAssignStrOrEmpty)
{
    const std::string strEmpty;
    ASSERT_NE(CStr(strEmpty), nullptr);
    EXPECT_STREQ(CStr(strEmpty), "");
    EXPECT_STREQ(CStr(std::string("表示")), "表示");

    std::string strTarget = "kept?";
    AssignStrOrEmpty(strTarget, strEmpty);
    EXPECT_EQ(strTarget, "");
    AssignStrOrEmpty(strTarget, "ソース");
    EXPECT_EQ(strTarget, "ソース");
}
