#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

TEST(Lstr, CompareOrdersAsTheJapaneseWordSort)
{
    struct
    {
        const char* a;
        const char* b;
        int cmp;  // lstrcmpA
        int cmpi; // lstrcmpiA
    } cases[] = {
        {"abc", "abc", 0, 0},     {"a", "B", -1, -1}, // letters without regard to case first, unlike strcmp
        {"a", "A", -1, 0},                            // then lower case before upper case
        {"Ab", "aa", 1, 1},                           // the letters decide before the case does
        {"BMP", "bmp", 1, 0},                         // HasExtension relies on lstrcmpA telling these apart
        {"_a", "a", -1, -1},                          // punctuation before letters
        {"9", "a", -1, -1},                           // digits before letters
        {"~", "0", -1, -1},                           // and punctuation before digits
        {"+", "~", 1, 1},                             // the symbols + < = > come after the other punctuation
        {"10", "9", -1, -1},                          // digits are characters, not numbers
        {"coop", "co-op", 1, 1},                      // a hyphen counts only when all else is equal
        {"co-op", "cop", -1, -1},                     // ... so it does not split "co" from "op"
        {"z", "ｱ", -1, -1},                           // half-width katakana after letters
        {"ｱ", "ア", -1, -1},                          // double-byte characters after single bytes
        {"あ", "ア", -1, -1},                         // and among themselves by code
        {"表", "表a", -1, -1},    {"", "a", -1, -1},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(lstrcmpA(c.a, c.b), c.cmp) << c.a << " / " << c.b;
        EXPECT_EQ(lstrcmpA(c.b, c.a), -c.cmp) << c.b << " / " << c.a;
        EXPECT_EQ(lstrcmpiA(c.a, c.b), c.cmpi) << c.a << " / " << c.b;
        EXPECT_EQ(lstrcmpiA(c.b, c.a), -c.cmpi) << c.b << " / " << c.a;
    }
    // A trail byte in the letter range (ソ = 83 5C, ア = 83 41) is not a letter to fold.
    EXPECT_NE(lstrcmpiA("\x83\x41", "\x83\x61"), 0);
    EXPECT_EQ(lstrcmpA(nullptr, nullptr), 0);
    EXPECT_EQ(lstrcmpA(nullptr, "a"), -1);
}

TEST(Lstr, CompareIsATotalOrderForSorting)
{
    std::vector<std::string> names = {"b", "B", "a-b", "ab", "A", "a", "_", "1", "表", "ｱ", "Ab", "aB"};
    std::sort(names.begin(), names.end(),
              [](const std::string& x, const std::string& y) { return lstrcmpA(x.c_str(), y.c_str()) < 0; });
    EXPECT_EQ(names,
              (std::vector<std::string>{"_", "1", "a", "A", "a-b", "ab", "aB", "Ab", "b", "B", "ｱ", "表"}));
}

TEST(Lstr, CopiesStayInsideTheirBuffers)
{
    char buf[8];
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(lstrcpynA(buf, "abcdefghij", 5), buf);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(buf[5], '#');
    // A double-byte character that does not fit whole is left out, never cut in half.
    EXPECT_STREQ(lstrcpynA(buf, "ab表", 4), "ab");
    EXPECT_STREQ(lstrcpynA(buf, "ab表", 5), "ab表");
    buf[0] = 'x';
    lstrcpynA(buf, "abc", 0);
    EXPECT_EQ(buf[0], 'x');
    EXPECT_STREQ(lstrcpyA(buf, "ソ"), "ソ");
    EXPECT_STREQ(lstrcatA(buf, "ab"), "ソab");
    EXPECT_EQ(lstrlenA(buf), 4);
    EXPECT_EQ(lstrlenA(nullptr), 0);
}

} // namespace
