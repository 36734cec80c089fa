/*
 * Recodes text between UTF-8, UTF-32 and UTF-16 and compares names without regard to case. Reading
 * of UTF-8 goes through DecodeUtf8, whose callers loop until the index reaches the end and so
 * depend on it advancing even when it fails. Both name comparisons fold one code point at a time
 * with UpcaseChar, but they treat invalid bytes differently. No state is kept between calls.
 */
#include "kernel/unicode.h"

namespace plat
{

// The caller must keep i below text.size(), since text[i] is read unchecked. cp is written only on
// success.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& cp)
{
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
    {
        cp = c;
        ++i;
        return true;
    }
    int nTrail;
    char32_t value, minimum;
    // C0 and C1 could only start overlong forms, and F5 and above only values past U+10FFFF, so no
    // range admits them.
    if (c >= 0xC2 && c <= 0xDF)
        nTrail = 1, value = c & 0x1F, minimum = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
        nTrail = 2, value = c & 0x0F, minimum = 0x800;
    else if (c >= 0xF0 && c <= 0xF4)
        nTrail = 3, value = c & 0x07, minimum = 0x10000;
    else
    {
        ++i;
        return false;
    }
    if (i + nTrail >= text.size())
    {
        ++i;
        return false;
    }
    for (int k = 1; k <= nTrail; ++k)
    {
        const unsigned char t = static_cast<unsigned char>(text[i + k]);
        if ((t & 0xC0) != 0x80)
        {
            // Only the lead byte is skipped, so the byte that broke the sequence is decoded
            // afresh: C3 41 gives one failure, then 'A'.
            ++i;
            return false;
        }
        // E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (t & 0x3F);
    }
    // The lead byte alone can't rule these out: E0 80 80 yields 0, below its minimum of 0x800, and
    // ED A0 80 yields the surrogate 0xD800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        ++i;
        return false;
    }
    cp = value;
    i += nTrail + 1;
    return true;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string Utf8ToUtf32(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        char32_t cp;
        // A sequence cut short can give several replacements: a final E2 82 becomes two U+FFFD.
        out += DecodeUtf8(text, i, cp) ? cp : U'\uFFFD';
    }
    return out;
}

std::string Utf32ToUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text)
        AppendUtf8(out, cp);
    return out;
}

int EncodeUtf16(char32_t cp, char16_t out[2])
{
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        cp = 0xFFFD;
    if (cp < 0x10000)
    {
        out[0] = static_cast<char16_t>(cp);
        return 1;
    }
    // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
    cp -= 0x10000;
    out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    return 2;
}

char32_t UpcaseChar(char32_t c)
{
    if (c >= U'a' && c <= U'z')
        return c - 0x20;
    if (c < 0xE0)
        return c;
    if (c <= 0xFE)
        return c == 0xF7 ? c : c - 0x20;
    if (c == 0xFF)
        return 0x178;
    if (c >= 0x100 && c <= 0x17F)
    {
        // Latin Extended-A pairs an upper and a lower letter; the pairing shifts by one in two runs.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
            return (c & 1) ? c : c - 1;
        // Without this exception the pairing below would turn 0x131 into 0x130 and 0x149 into
        // 0x148.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        return (c & 1) ? c - 1 : c;
    }
    // Final sigma 0x3C2 shares the capital 0x3A3 with 0x3C3; subtracting 0x20 would give 0x3A2
    // instead.
    if (c >= 0x3B1 && c <= 0x3C9)
        return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c == 0x3AC)
        return 0x386;
    if (c >= 0x3AD && c <= 0x3AF)
        return c - 0x25;
    if (c == 0x3CC)
        return 0x38C;
    if (c == 0x3CD || c == 0x3CE)
        return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    if (c >= 0xFF41 && c <= 0xFF5A)
        return c - 0x20;
    return c;
}

bool NamesEqualNoCase(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size())
    {
        char32_t ca, cb;
        // Decoding moves i and j, so the starts are kept for comparing raw bytes.
        const size_t i0 = i, j0 = j;
        const bool okA = DecodeUtf8(a, i, ca);
        const bool okB = DecodeUtf8(b, j, cb);
        if (!okA || !okB)
        {
            // Bytes that are not UTF-8 match only themselves.
            if (okA != okB || a[i0] != b[j0])
                return false;
            continue;
        }
        if (UpcaseChar(ca) != UpcaseChar(cb))
            return false;
    }
    // A name that is merely a prefix of the other is not equal.
    return i == a.size() && j == b.size();
}

namespace
{

std::u16string UpcasedUtf16(std::string_view name)
{
    std::u16string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();)
    {
        char32_t cp;
        if (!DecodeUtf8(name, i, cp))
            cp = 0xFFFD;
        char16_t units[2];
        const int n = EncodeUtf16(UpcaseChar(cp), units);
        out.append(units, n);
    }
    return out;
}

} // namespace

int CompareNamesNtfs(std::string_view a, std::string_view b)
{
    // Surrogate units sort below 0xE000, so U+1F600 comes before U+FF21, unlike in code point
    // order.
    const int order = UpcasedUtf16(a).compare(UpcasedUtf16(b));
    if (order != 0)
        return order;
    // Invalid bytes all became U+FFFD above, so this also separates names that differ only in
    // those; zero means identical bytes.
    return a.compare(b); // names that differ only in case still get a fixed order
}

} // namespace plat
