// lstrcmpA and its kin on code page 932 text.
//
// Windows compares with the locale's word sort. Ours is an approximation by a collation key:
//   1. Primary: characters compared by weight, letters without regard to case. Control characters,
//      the hyphen and the apostrophe carry no primary weight ("co-op" sorts beside "coop"). Then
//      come punctuation and symbols in Windows' order (space ! " # $ % & ( ) * , . / : ; ? @ [ \ ]
//      ^ _ ` { | } ~ + < = >), then digits, then letters, then the other single bytes (half-width
//      katakana) by code, then double-byte characters by their CP932 code.
//   2. Case (lstrcmpA only): at the first letter whose case differs, lower case comes first.
//   3. Last, the bytes themselves, so that only identical texts (for lstrcmpiA: texts that differ
//      only in the case of letters) compare equal.
// Where Windows differs: it weighs full-width letters and digits like their ASCII forms, hiragana
// like katakana, and kana by their reading order rather than by code; it orders kanji by its own
// table (close to, but not exactly, the CP932 code order); and its third level orders the ignored
// characters by position rather than by byte value.
#include "kernel/cp932.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace plat
{
namespace
{

struct cCollationElement
{
    unsigned m_nPrimary;   // 0: ignored at the first level
    unsigned char m_nCase; // 0 lower or caseless, 1 upper
};

constexpr unsigned kDigitBase = 0x100;
constexpr unsigned kLetterBase = 0x200;
constexpr unsigned kOtherSingleBase = 0x300;
constexpr unsigned kDoubleByteBase = 0x10000;

unsigned PunctuationWeight(unsigned char c)
{
    static const char kOrder[] = " !\"#$%&()*,./:;?@[\\]^_`{|}~+<=>";
    const char* p = std::strchr(kOrder, c);
    return p && c ? static_cast<unsigned>(p - kOrder) + 1 : 0;
}

std::vector<cCollationElement> CollationKey(const char* text)
{
    std::vector<cCollationElement> key;
    const size_t n = std::strlen(text);
    for (size_t i = 0; i < n; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        cCollationElement e{0, 0};
        if (IsCp932LeadByte(c) && i + 1 < n && IsCp932TrailByte(static_cast<unsigned char>(text[i + 1])))
        {
            e.m_nPrimary = kDoubleByteBase + ((c << 8) | static_cast<unsigned char>(text[i + 1]));
            ++i;
        }
        else if (c >= '0' && c <= '9')
            e.m_nPrimary = kDigitBase + (c - '0');
        else if (c >= 'a' && c <= 'z')
            e.m_nPrimary = kLetterBase + (c - 'a');
        else if (c >= 'A' && c <= 'Z')
        {
            e.m_nPrimary = kLetterBase + (c - 'A');
            e.m_nCase = 1;
        }
        else if (c >= 0x80)
            e.m_nPrimary = kOtherSingleBase + c;
        else if (c == '-' || c == '\'' || c < 0x20 || c == 0x7F)
            continue;
        else
            e.m_nPrimary = PunctuationWeight(c);
        key.push_back(e);
    }
    return key;
}

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int Compare(const char* a, const char* b, bool bIgnoreCase)
{
    if (!a || !b)
        return a == b ? 0 : (a ? 1 : -1);
    const std::vector<cCollationElement> ka = CollationKey(a), kb = CollationKey(b);
    const size_t common = ka.size() < kb.size() ? ka.size() : kb.size();
    for (size_t i = 0; i < common; ++i)
        if (ka[i].m_nPrimary != kb[i].m_nPrimary)
            return ka[i].m_nPrimary < kb[i].m_nPrimary ? -1 : 1;
    if (ka.size() != kb.size())
        return ka.size() < kb.size() ? -1 : 1;
    if (!bIgnoreCase)
        for (size_t i = 0; i < common; ++i)
            if (ka[i].m_nCase != kb[i].m_nCase)
                return ka[i].m_nCase < kb[i].m_nCase ? -1 : 1;
    for (size_t i = 0;; ++i)
    {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        if (bIgnoreCase)
        {
            // Only single-byte letters fold; the second byte of a character is never a letter to fold.
            ca = (ca >= 'A' && ca <= 'Z') ? ca + 0x20 : ca;
            cb = (cb >= 'A' && cb <= 'Z') ? cb + 0x20 : cb;
        }
        if (ca != cb || ca == 0)
            return Sign(static_cast<int>(ca) - static_cast<int>(cb));
        if (IsCp932LeadByte(static_cast<unsigned char>(a[i])) && a[i + 1] != '\0')
        {
            ++i;
            if (a[i] != b[i])
                return Sign(static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]));
        }
    }
}

} // namespace
} // namespace plat

int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2)
{
    return plat::Compare(lpString1, lpString2, false);
}

int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2)
{
    return plat::Compare(lpString1, lpString2, true);
}

int lstrlenA(LPCSTR lpString)
{
    return lpString ? static_cast<int>(std::strlen(lpString)) : 0;
}

LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2)
{
    if (!lpString1 || !lpString2)
        return nullptr;
    return std::strcpy(lpString1, lpString2);
}

LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength)
{
    if (!lpString1 || !lpString2)
        return nullptr;
    if (iMaxLength <= 0)
        return lpString1;
    int i = 0;
    while (i < iMaxLength - 1 && lpString2[i])
    {
        // A lead byte is copied only together with its second byte.
        if (plat::IsCp932LeadByte(static_cast<unsigned char>(lpString2[i])) && lpString2[i + 1])
        {
            if (i + 2 > iMaxLength - 1)
                break;
            lpString1[i] = lpString2[i];
            lpString1[i + 1] = lpString2[i + 1];
            i += 2;
            continue;
        }
        lpString1[i] = lpString2[i];
        ++i;
    }
    lpString1[i] = '\0';
    return lpString1;
}

LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2)
{
    if (!lpString1 || !lpString2)
        return nullptr;
    return std::strcat(lpString1, lpString2);
}
