/*
 * Formats printf-style text into std::string and assigns C strings that may be null. Both
 * formatting paths build their result in a separate string through AppendFormatV, then swap or
 * append it. A failed format yields no text: FormatStringV leaves its target empty, AppendFormat
 * leaves it unchanged.
 */
#include "common/strings.h"

#include <cstdio>

namespace
{

// Appends the formatted text to str (which the caller may have emptied).
void AppendFormatV(std::string& str, const char* pszFormat, va_list args)
{
    char szBuffer[5120];
    // vsnprintf consumes its va_list, so each pass takes a fresh copy.
    va_list argsCopy;
    va_copy(argsCopy, args);
    const int nLength = std::vsnprintf(szBuffer, sizeof(szBuffer), pszFormat, argsCopy);
    va_end(argsCopy);
    if (nLength < 0)
        return;
    // nLength excludes the terminating zero: 5119 characters still fit, 5120 take the second pass.
    if (static_cast<size_t>(nLength) < sizeof(szBuffer))
    {
        str.append(szBuffer, static_cast<size_t>(nLength));
        return;
    }
    const size_t nOld = str.size();
    // One extra byte for vsnprintf's zero, cut off again below.
    str.resize(nOld + static_cast<size_t>(nLength) + 1);
    va_copy(argsCopy, args);
    std::vsnprintf(&str[nOld], static_cast<size_t>(nLength) + 1, pszFormat, argsCopy);
    va_end(argsCopy);
    str.resize(nOld + static_cast<size_t>(nLength));
}

} // namespace

const char* AssignString(std::string& str, const char* pszText)
{
    // Null empties the target and comes back as null, so callers can still tell it from "".
    if (!pszText)
    {
        str.clear();
        return nullptr;
    }
    str.assign(pszText);
    return str.c_str();
}

const char* FormatStringV(std::string& str, const char* pszFormat, va_list args)
{
    // Formatted aside first: an argument may be the target's own text.
    std::string strResult;
    AppendFormatV(strResult, pszFormat, args);
    str.swap(strResult);
    return str.c_str();
}

const char* FormatString(std::string& str, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatStringV(str, pszFormat, args);
    va_end(args);
    return str.c_str();
}

void AppendFormat(std::string& str, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    // Formatted aside, since an argument may point into str, which growing could reallocate.
    std::string strResult;
    AppendFormatV(strResult, pszFormat, args);
    va_end(args);
    str += strResult;
}

void AssignStrOrEmpty(std::string& strTarget, const std::string& strSource)
{
    if (strSource.empty())
        strTarget.clear();
    else
        strTarget = strSource;
}
