// Code page conversions between the system's multi-byte text and UTF-16.
#include "kernel/cp932.h"
#include "kernel/unicode.h"

#include <windows.h>

#include <cstring>
#include <string>

namespace plat
{
namespace
{

// Converts text in two steps: the whole input goes into a temporary string through UTF-32 code
// points or single UTF-16 units, then CopyResult measures or copies that string. Both converters
// first reduce the caller's code page number to one of these values and reject bad arguments
// before reading any text. Because the caller's buffer is written only at the end, a strict
// conversion that fails midway leaves it untouched. The lead byte queries at the end use the same
// code page rules.
enum class eCodePage
{
    kUnknown,
    kCp932,
    kUtf8
};

// The system default numbers all lead to 932, so results do not depend on the locale of the Linux
// host.
eCodePage ResolveCodePage(UINT codePage)
{
    switch (codePage)
    {
        case CP_ACP:
        case CP_OEMCP:
        case CP_THREAD_ACP:
        case 932:
            return eCodePage::kCp932;
        case CP_UTF8:
            return eCodePage::kUtf8;
        default:
            return eCodePage::kUnknown;
    }
}

// What code page 932 gives for bytes it does not assign, as Windows reports it (katakana middle dot).
constexpr char16_t kCp932DefaultUnicode = 0x30FB;

// Hands a converted text to a caller's buffer the Windows way.
template <class T> int CopyResult(const std::basic_string<T>& text, T* out, int nOut)
{
    // A zero size is a length query: out is not touched and may be null. The count is in units of
    // T, and includes a terminator only if the converted input had one.
    if (nOut == 0)
        return static_cast<int>(text.size());
    if (text.size() > static_cast<size_t>(nOut))
    {
        // The part that fits is still written, without a terminator. With 3 units and room for 2,
        // the caller gets 2 units and a return value of 0.
        std::memcpy(out, text.data(), static_cast<size_t>(nOut) * sizeof(T));
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, text.data(), text.size() * sizeof(T));
    return static_cast<int>(text.size());
}

int Fail(DWORD dwError)
{
    SetLastError(dwError);
    return 0;
}

} // namespace
} // namespace plat

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar)
{
    const plat::eCodePage cp = plat::ResolveCodePage(CodePage);
    // Minus one is the only negative length allowed, and a null output is accepted only together
    // with size zero, the length query.
    if (cp == plat::eCodePage::kUnknown || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 ||
        cchWideChar < 0 || (!lpWideCharStr && cchWideChar != 0) ||
        static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr))
        return plat::Fail(ERROR_INVALID_PARAMETER);
    // MB_PRECOMPOSED is accepted for 932 but changes nothing below; with UTF-8 it is refused.
    const DWORD dwAllowed =
        cp == plat::eCodePage::kUtf8 ? MB_ERR_INVALID_CHARS : MB_PRECOMPOSED | MB_ERR_INVALID_CHARS;
    if (dwFlags & ~dwAllowed)
        return plat::Fail(ERROR_INVALID_FLAGS);
    const bool bStrict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;

    // With -1 the terminator is converted too, so "A" gives n = 2 and a result of 2. An explicit
    // length may cover zero bytes, which are converted like others.
    const size_t n = cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    const std::string_view in(lpMultiByteStr, n);
    std::u16string out;
    out.reserve(n);
    // The loop has no step of its own: the decoders move i, and must do so for bad bytes too, or
    // the lenient mode would never end.
    for (size_t i = 0; i < n;)
    {
        char32_t c;
        const bool bOk =
            cp == plat::eCodePage::kUtf8 ? plat::DecodeUtf8(in, i, c) : plat::DecodeCp932(in, i, c);
        if (!bOk)
        {
            if (bStrict)
                return plat::Fail(ERROR_NO_UNICODE_TRANSLATION);
            c = cp == plat::eCodePage::kUtf8 ? U'\uFFFD' : plat::kCp932DefaultUnicode;
        }
        // A code point above 0xFFFF takes two units, hence the array size.
        char16_t units[2];
        out.append(units, plat::EncodeUtf16(c, units));
    }
    return plat::CopyResult(out, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar)
{
    const plat::eCodePage cp = plat::ResolveCodePage(CodePage);
    if (cp == plat::eCodePage::kUnknown || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 ||
        cbMultiByte < 0 || (!lpMultiByteStr && cbMultiByte != 0) ||
        static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr))
        return plat::Fail(ERROR_INVALID_PARAMETER);
    if (cp == plat::eCodePage::kUtf8)
    {
        if (dwFlags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS))
            return plat::Fail(ERROR_INVALID_FLAGS);
        if (lpDefaultChar || lpUsedDefaultChar)
            return plat::Fail(ERROR_INVALID_PARAMETER); // UTF-8 has no default character
    }
    else if (dwFlags & ~static_cast<DWORD>(WC_NO_BEST_FIT_CHARS))
        return plat::Fail(ERROR_INVALID_FLAGS);
    // Cleared only after the checks, so a call rejected above leaves the caller's flag as it was.
    // A length query can still set it.
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = FALSE;

    size_t n = static_cast<size_t>(cchWideChar);
    if (cchWideChar == -1)
    {
        n = 0;
        while (lpWideCharStr[n])
            ++n;
        ++n;
    }
    std::string out;
    out.reserve(n * 2);
    if (cp == plat::eCodePage::kUtf8)
    {
        for (size_t i = 0; i < n; ++i)
        {
            char32_t c = lpWideCharStr[i];
            // A pair is joined and its second half skipped by ++i: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600. A high half in the last position has no partner and falls
            // to the next branch.
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && lpWideCharStr[i + 1] >= 0xDC00 &&
                lpWideCharStr[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (lpWideCharStr[++i] - 0xDC00);
            else if (c >= 0xD800 && c <= 0xDFFF)
            {
                if (dwFlags & WC_ERR_INVALID_CHARS)
                    return plat::Fail(ERROR_NO_UNICODE_TRANSLATION);
                c = 0xFFFD;
            }
            plat::AppendUtf8(out, c);
        }
    }
    else
    {
        // The default character is the first character of lpDefaultChar, one or two bytes.
        std::string defaultChar = "?";
        if (lpDefaultChar && *lpDefaultChar)
        {
            // The second byte is read only after a lead byte, so the read stops at the terminator
            // at the latest.
            const size_t len = plat::IsCp932LeadByte(static_cast<unsigned char>(lpDefaultChar[0])) &&
                                       plat::IsCp932TrailByte(static_cast<unsigned char>(lpDefaultChar[1]))
                                   ? 2
                                   : 1;
            defaultChar.assign(lpDefaultChar, len);
        }
        // Each UTF-16 unit is converted on its own, so a character outside the BMP gives two
        // default characters. No best-fit replacements are made: every call behaves as with
        // WC_NO_BEST_FIT_CHARS.
        for (size_t i = 0; i < n; ++i)
        {
            char bytes[2];
            const char16_t u = lpWideCharStr[i];
            // Surrogate halves count as unconvertible without asking the encoder; length 0 selects
            // the default character.
            const int len = (u >= 0xD800 && u <= 0xDFFF) ? 0 : plat::EncodeCp932(u, bytes);
            if (len == 0)
            {
                out += defaultChar;
                if (lpUsedDefaultChar)
                    *lpUsedDefaultChar = TRUE;
            }
            else
                out.append(bytes, len);
        }
    }
    return plat::CopyResult(out, lpMultiByteStr, cbMultiByte);
}

LANGID GetUserDefaultLangID()
{
    return MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
}

BOOL IsDBCSLeadByte(BYTE TestChar)
{
    return plat::IsCp932LeadByte(TestChar) ? TRUE : FALSE;
}

BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar)
{
    // FALSE has two meanings here: only an unknown code page also sets the last error.
    switch (plat::ResolveCodePage(CodePage))
    {
        case plat::eCodePage::kCp932:
            return plat::IsCp932LeadByte(TestChar) ? TRUE : FALSE;
        case plat::eCodePage::kUtf8:
            return FALSE; // UTF-8 is not a double-byte code page
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}
