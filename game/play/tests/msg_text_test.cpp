// The byte-string helpers of message windows and run code: a part of a text by position, and a text
// cut at its first zero byte.
#include "game/play/msg_text.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(MsgText, MidTakesTheBytesItIsAskedForAndNeverReadsPastTheEnd)
{
    struct cCase
    {
        int m_nStart, m_nCount;
        const char* m_pszWant;
    } cases[] = {
        {0, 3, "abc"}, {2, 2, "cd"}, {4, -1, "efgh"},      {5, 99, "fgh"}, {0, -1, "abcdefgh"},
        {-2, 4, "ab"}, {-4, 4, ""},  {-6, 4, ""},          {8, 1, ""},     {9, -1, ""},
        {3, 0, ""},    {1, -2, ""},  {-3, -1, "abcdefgh"},
    };
    const std::string strText = "abcdefgh";
    for (const cCase& c : cases)
        EXPECT_EQ(StrMid(strText, c.m_nStart, c.m_nCount), c.m_pszWant) << c.m_nStart << "," << c.m_nCount;
    EXPECT_EQ(StrMid(std::string("ab\0cd", 5), 1, -1), "b") << "a zero byte ends the text";
}

TEST(MsgText, SyncLenCutsAtTheFirstZeroByteAndKeepsLongTextsWhole)
{
    std::string strText("ab\0cd", 5);
    EXPECT_EQ(StrSyncLen(strText), 2);
    EXPECT_EQ(strText, "ab");
    std::string strLong(6000, 'x');
    EXPECT_EQ(StrSyncLen(strLong), 6000);
    std::string strEmpty;
    EXPECT_EQ(StrSyncLen(strEmpty), 0);
}

} // namespace
