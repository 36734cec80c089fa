#include "../cp932.h"

#include "testsupport/temp_folder.h"

#include <windows.h>

#include <string>

namespace
{

TEST(Cp932, DecodesTrailBytesThatLookLikeSeparators)
{
    EXPECT_EQ(plat::Cp932ToUtf8("\x95\x5C\x8E\xA6"), U8(u8"表示"));
    EXPECT_EQ(plat::Cp932ToUtf8("\x83\x5C\x83\x74\x83\x67"), U8(u8"ソフト"));
    EXPECT_EQ(plat::Cp932ToUtf32("a\\\x83\x5C"), std::u32string(U"a\\ソ"));
    // Half-width katakana are single bytes; 0x5C and 0x7E are the ASCII characters under Windows.
    EXPECT_EQ(plat::Cp932ToUtf8("\xB1\x5C~"), U8(u8"ｱ\\~"));
    EXPECT_EQ(plat::Utf8ToCp932(U8(u8"表示ソｱ")), "表示ソｱ");
}

TEST(Cp932, UnassignedAndBrokenInput)
{
    EXPECT_EQ(plat::Cp932ToUtf32("\x85\x40"), std::u32string(U"\uFFFD")); // an unassigned pair: one character
    EXPECT_EQ(plat::Cp932ToUtf32("\x81"), std::u32string(U"\uFFFD"));     // a lead byte at the end
    EXPECT_EQ(plat::Cp932ToUtf32("\x81\x0A"), std::u32string(U"\uFFFD\n"));
    EXPECT_EQ(plat::Utf8ToCp932(U8(u8"caf\u00e9 \U0001F600")), "caf? ?");
    EXPECT_EQ(plat::Utf8ToCp932("\xC3"), "?"); // broken UTF-8
}

TEST(Cp932, EveryCodeRoundTripsToItsPreferredForm)
{
    int nAssigned = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead)
        for (int trail = 0x40; trail <= 0xFC; ++trail)
        {
            if (!plat::IsCp932LeadByte(lead) || !plat::IsCp932TrailByte(trail))
                continue;
            const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            size_t i = 0;
            char32_t cp;
            if (!plat::DecodeCp932(std::string_view(pair, 2), i, cp))
                continue;
            ++nAssigned;
            char back[2];
            const int n = plat::EncodeCp932(cp, back);
            ASSERT_GT(n, 0) << std::hex << lead << trail;
            size_t j = 0;
            char32_t again;
            ASSERT_TRUE(plat::DecodeCp932(std::string_view(back, n), j, again));
            EXPECT_EQ(again, cp) << std::hex << lead << trail;
        }
    EXPECT_GT(nAssigned, 7000); // JIS X 0208 alone has 6879
    // Characters with several codes take the one Windows writes.
    char out[2];
    ASSERT_EQ(plat::EncodeCp932(U'\u2252', out), 2); // ≒: 81E0, not NEC row 13's 8790
    EXPECT_EQ(std::string(out, 2), "\x81\xE0");
    ASSERT_EQ(plat::EncodeCp932(U'\u7E8A', out), 2); // IBM extension FA5C before NEC-selected ED40
    EXPECT_EQ(std::string(out, 2), "\xFA\x5C");
    ASSERT_EQ(plat::EncodeCp932(U'\u2160', out), 2); // Ⅰ: NEC row 13's 8754 before FA4A
    EXPECT_EQ(std::string(out, 2), "\x87\x54");
}

TEST(Cp932, LeadBytes)
{
    for (int c = 0; c < 256; ++c)
    {
        const bool bLead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(c)) != 0, bLead) << c;
        EXPECT_EQ(IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(c)) != 0, bLead) << c;
        EXPECT_EQ(IsDBCSLeadByteEx(932, static_cast<BYTE>(c)) != 0, bLead) << c;
    }
    EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0xE3));
    SetLastError(0);
    EXPECT_FALSE(IsDBCSLeadByteEx(12345, 0x81));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
