/*
 * Converts between code page 932, UTF-8 and UTF-32 by table lookup. The first conversion that
 * needs a table builds them all: iconv fills the two-byte decoding table, fixed ranges fill the
 * single-byte one, and the encoding table is then made by inverting both. DecodeCp932 and
 * EncodeCp932 handle one character each, and the whole-string functions loop over them and put in
 * a replacement where they fail. In the tables 0 means unassigned, so the character 0 is handled
 * apart in both directions.
 */
#include "kernel/cp932.h"

#include "kernel/unicode.h"

#include <iconv.h>

#include <memory>
#include <vector>

namespace plat
{
namespace
{

// The code page's tables, read once from the C library's CP932 converter (which follows the
// Windows table) and kept as plain arrays: conversions run on every path and every glyph.
struct cCp932Tables
{
    char16_t m_aSingle[256] = {};               // 0 where unassigned (except the byte 0 itself)
    std::vector<char16_t> m_vDbcs;              // by (lead << 8 | trail); 0 where unassigned
    std::vector<unsigned short> m_vFromUnicode; // BMP code point to CP932 code; 0 where none

    cCp932Tables() : m_vDbcs(0x10000, 0), m_vFromUnicode(0x10000, 0)
    {
        // When the converter can't be opened, decode gives 0 for every pair; the single-byte
        // codes, set without it, still work.
        iconv_t cd = iconv_open("UTF-16LE", "CP932");
        auto decode = [&](const char* in, size_t n) -> char16_t
        {
            if (cd == reinterpret_cast<iconv_t>(-1))
                return 0;
            char inBuf[2] = {in[0], n > 1 ? in[1] : '\0'};
            char outBuf[8];
            char* pIn = inBuf;
            char* pOut = outBuf;
            size_t inLeft = n, outLeft = sizeof outBuf;
            // Resets the converter, so a pair that failed leaves no state behind for the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Only a result that uses up the input and is exactly one UTF-16 unit counts; a
            // surrogate pair (4 bytes) would not fit a table entry.
            if (iconv(cd, &pIn, &inLeft, &pOut, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
                sizeof outBuf - outLeft != 2)
                return 0;
            return static_cast<char16_t>(static_cast<unsigned char>(outBuf[0]) |
                                         (static_cast<unsigned char>(outBuf[1]) << 8));
        };
        for (int b = 0; b < 0x80; ++b)
            m_aSingle[b] = static_cast<char16_t>(b);
        // The half-width katakana lie in the same order in both sets: 0xB1 becomes 0xFF61 + 0x10 =
        // 0xFF71.
        for (int b = 0xA1; b <= 0xDF; ++b)
            m_aSingle[b] = static_cast<char16_t>(0xFF61 + (b - 0xA1));
        // Bytes the converter leaves out but Windows' own table assigns, so that they round-trip.
        m_aSingle[0x80] = 0x0080;
        m_aSingle[0xA0] = 0xF8F0;
        m_aSingle[0xFD] = 0xF8F1;
        m_aSingle[0xFE] = 0xF8F2;
        m_aSingle[0xFF] = 0xF8F3;

        for (int lead = 0x81; lead <= 0xFC; ++lead)
        {
            if (!IsCp932LeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail)
            {
                if (!IsCp932TrailByte(static_cast<unsigned char>(trail)))
                    continue;
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                m_vDbcs[(lead << 8) | trail] = decode(pair, 2);
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);

        // Single bytes go in before the pairs, so a character that has both forms encodes as one
        // byte. Byte 0 is left out because a 0 entry means no code.
        for (int b = 0xFF; b >= 1; --b)
            if (m_aSingle[b] != 0 && m_vFromUnicode[m_aSingle[b]] == 0)
                m_vFromUnicode[m_aSingle[b]] = static_cast<unsigned short>(b);
        // First assignment wins; the lead order below is the preference Windows uses for the
        // characters that have two or three codes.
        static const int kLeadOrder[][2] = {{0x81, 0x9F}, {0xE0, 0xEC}, {0xEF, 0xFC}, {0xED, 0xEE}};
        // Leads 0xFA-0xFC come before 0xED-0xEE, so a character found under both keeps the former.
        // Reordering the ranges changes the bytes EncodeCp932 writes.
        for (const auto& range : kLeadOrder)
            for (int lead = range[0]; lead <= range[1]; ++lead)
                for (int trail = 0x40; trail <= 0xFC; ++trail)
                {
                    const char16_t u = m_vDbcs[(lead << 8) | trail];
                    if (u != 0 && m_vFromUnicode[u] == 0)
                        m_vFromUnicode[u] = static_cast<unsigned short>((lead << 8) | trail);
                }
    }
};

const cCp932Tables& Tables()
{
    // A local static is built once, even when several threads make the first call together.
    static const std::unique_ptr<cCp932Tables> tables = std::make_unique<cCp932Tables>();
    return *tables;
}

} // namespace

bool IsCp932LeadByte(unsigned char c)
{
    // The gap 0xA0-0xDF belongs to single bytes, the half-width katakana among them.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool IsCp932TrailByte(unsigned char c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// The caller must ensure i < text.size(). On failure cp is 0 and i has still advanced, so loops
// over damaged text end.
bool DecodeCp932(std::string_view text, size_t& i, char32_t& cp)
{
    const cCp932Tables& t = Tables();
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A lead byte at the end of the text or before an invalid trail byte falls through to the
    // single-byte table, where it is unassigned. For 81 20 the first call fails on 81 alone, and
    // the next one decodes 20 as a space.
    if (IsCp932LeadByte(c) && i + 1 < text.size() &&
        IsCp932TrailByte(static_cast<unsigned char>(text[i + 1])))
    {
        const char16_t u = t.m_vDbcs[(c << 8) | static_cast<unsigned char>(text[i + 1])];
        i += 2;
        cp = u;
        return u != 0;
    }
    ++i;
    cp = t.m_aSingle[c];
    // A zero entry means failure except for byte 0, which really decodes to 0.
    return cp != 0 || c == 0;
}

int EncodeCp932(char32_t cp, char out[2])
{
    if (cp == 0)
    {
        out[0] = '\0';
        return 1;
    }
    // The table has 0x10000 entries; this check also keeps the index below in range.
    if (cp >= 0x10000)
        return 0;
    const unsigned short code = Tables().m_vFromUnicode[cp];
    if (code == 0)
        return 0;
    // Two-byte codes start at 0x8140, so a value below 0x100 is a single byte. 0x82A0 is written
    // as 82 A0.
    if (code < 0x100)
    {
        out[0] = static_cast<char>(code);
        return 1;
    }
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
}

std::u32string Cp932ToUtf32(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        char32_t cp;
        out += DecodeCp932(text, i, cp) ? cp : U'\uFFFD';
    }
    return out;
}

std::string Utf32ToCp932(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char32_t cp : text)
    {
        char bytes[2];
        const int n = EncodeCp932(cp, bytes);
        if (n == 0)
            out += '?';
        else
            out.append(bytes, n);
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view text)
{
    std::string out;
    // Two bytes usually become three. Half-width katakana grow from one byte to three, so the
    // string may still have to grow.
    out.reserve(text.size() * 3 / 2);
    for (size_t i = 0; i < text.size();)
    {
        char32_t cp;
        AppendUtf8(out, DecodeCp932(text, i, cp) ? cp : U'\uFFFD');
    }
    return out;
}

std::string Utf8ToCp932(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        char32_t cp;
        char bytes[2];
        // Malformed UTF-8 and characters without a CP932 code both end as n = 0, and so as '?'.
        const int n = DecodeUtf8(text, i, cp) ? EncodeCp932(cp, bytes) : 0;
        if (n == 0)
            out += '?';
        else
            out.append(bytes, n);
    }
    return out;
}

} // namespace plat
