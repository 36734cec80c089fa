/*
 * Checks the conversions between CP932 or UTF-8 bytes and UTF-16: round trips, sizes, bad input
 * and refused arguments. Plain literals here are CP932 at run time, u"" literals are UTF-16, and
 * UTF-8 bytes are written as escapes. Two helpers do the usual pair of calls, one for the size and
 * one for the text, while tests of sizes and errors call the functions directly.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Passes an explicit length, so no terminator is converted or counted. A refused conversion gives
// size 0 and comes back as an empty string, so tests that expect an error call the API themselves.
std::u16string ToWide(UINT cp, const std::string& text, DWORD dwFlags = 0)
{
    const int n = MultiByteToWideChar(cp, dwFlags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string out(static_cast<size_t>(n), u'\0');
    if (n > 0)
    {
        EXPECT_EQ(MultiByteToWideChar(cp, dwFlags, text.data(), static_cast<int>(text.size()), out.data(), n),
                  n);
    }
    return out;
}

// Both calls get the same default character and flag pointer, since the size depends on the
// replacement: a double-byte default takes two bytes where "?" takes one.
std::string ToMulti(UINT cp, const std::u16string& text, BOOL* pbUsedDefault = nullptr,
                    LPCSTR pszDefault = nullptr)
{
    const int n = WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                      pszDefault, pbUsedDefault);
    std::string out(static_cast<size_t>(n), '\0');
    if (n > 0)
    {
        EXPECT_EQ(WideCharToMultiByte(cp, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                                      pszDefault, pbUsedDefault),
                  n);
    }
    return out;
}

TEST(MultiByte, RoundTripsThroughUtf16)
{
    // The samples mix double-byte characters, some with 0x5C as second byte, single-byte katakana
    // and plain ASCII.
    const std::string texts[] = {"エラー", "ステージファイル %s が不正です。", "表\\ソ\\ｱｲｳ", "abc~\\", ""};
    for (const std::string& text : texts)
        for (UINT cp : {static_cast<UINT>(CP_ACP), 932u})
        {
            // A length of zero is an error for these calls, not an empty conversion, so the empty
            // text is left out.
            if (text.empty())
                continue;
            const std::u16string wide = ToWide(cp, text);
            EXPECT_EQ(ToMulti(cp, wide), text) << text;
            // And on through UTF-8 and back.
            const std::string utf8 = ToMulti(CP_UTF8, wide);
            EXPECT_EQ(ToWide(CP_UTF8, utf8), wide) << text;
        }
    EXPECT_EQ(ToWide(CP_ACP, "表ソ"), std::u16string(u"表ソ"));
    EXPECT_EQ(ToWide(CP_UTF8, "\xF0\x9F\x98\x80"), std::u16string(u"\U0001F600")); // a surrogate pair
    EXPECT_EQ(ToMulti(CP_UTF8, u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(MultiByte, SizesAndTerminator)
{
    // -1 converts the terminating zero too and counts it.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "表a", -1, nullptr, 0), 3);
    // The three bytes are two for "表" and one for "a", which gives two UTF-16 units and no
    // terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "表a", 3, nullptr, 0), 2);
    WCHAR buf[8];
    std::fill(std::begin(buf), std::end(buf), u'#');
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "表a", -1, buf, 8), 3);
    EXPECT_EQ(std::u16string(buf, 3), std::u16string(u"表a\0", 3));
    EXPECT_EQ(buf[3], u'#');

    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcd", -1, buf, 4), 0); // room for 4 of the 5
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(buf[4], u'#'); // nothing written past the given size

    // Two bytes for "表", one for "a" and one for the terminator.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"表a", -1, nullptr, 0, nullptr, nullptr), 4);
    char out[4] = {'#', '#', '#', '#'};
    // Three bytes would hold the characters but not the terminator, and that counts as a failure.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"表a", -1, out, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(out[3], '#');
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"表", 1, nullptr, 0, nullptr, nullptr), 3);
}

TEST(MultiByte, InvalidInput)
{
    // Unassigned CP932 gives the code page's default character, or fails when asked to.
    EXPECT_EQ(ToWide(932, "a\x85\x40z"), std::u16string(u"a\u30FBz"));
    SetLastError(0);
    // The flag turns the replacement above into a failure, even when only the size is asked for.
    EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "a\x85\x40", 3, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    // 0xC3 needs a continuation byte. "z" is not one, so only the lead byte is replaced and "z" is
    // kept.
    EXPECT_EQ(ToWide(CP_UTF8, "a\xC3z"), std::u16string(u"a\uFFFDz"));
    EXPECT_EQ(ToWide(CP_UTF8, "\xED\xA0\x80"), std::u16string(u"\uFFFD\uFFFD\uFFFD")); // an encoded surrogate
    // A sequence cut off by the end of the input is invalid too.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC3", 2, nullptr, 0), 0);

    BOOL bUsed = FALSE;
    EXPECT_EQ(ToMulti(932, u"x\u00E9y", &bUsed), "x?y");
    EXPECT_TRUE(bUsed);
    // bUsed is still TRUE from the call before, so this shows that the conversion also writes
    // FALSE.
    EXPECT_EQ(ToMulti(932, u"xy", &bUsed), "xy");
    EXPECT_FALSE(bUsed);
    EXPECT_EQ(ToMulti(932, u"\u00E9", &bUsed, "・"), "・"); // a double-byte default character
    // Half a surrogate pair has no UTF-8 form and becomes U+FFFD, which is EF BF BD.
    EXPECT_EQ(ToMulti(CP_UTF8, std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");

    // The flags allowed depend on the code page: MB_PRECOMPOSED is refused for UTF-8.
    struct
    {
        UINT cp;
        DWORD flags;
        DWORD error;
    } refused[] = {
        {12345, 0, ERROR_INVALID_PARAMETER},
        {CP_UTF8, MB_PRECOMPOSED, ERROR_INVALID_FLAGS},
        {932, 0x100, ERROR_INVALID_FLAGS},
    };
    for (const auto& r : refused)
    {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(r.cp, r.flags, "a", 1, nullptr, 0), 0);
        EXPECT_EQ(GetLastError(), r.error);
    }
    EXPECT_EQ(MultiByteToWideChar(932, 0, "a", 0, nullptr, 0), 0);
    // The loop above left ERROR_INVALID_FLAGS behind, so this value must come from the call just
    // made.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    BOOL bUsedUtf8;
    // UTF-8 has a form for every character, so asking whether a default was used is an error.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, nullptr, &bUsedUtf8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
