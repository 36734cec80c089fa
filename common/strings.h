// Helpers for the byte strings (code page 932) that every record holds.
#pragma once

#include <cstdarg>
#include <string>

#define MG_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))

// The string takes a copy of the text and its own text is returned; a null text empties the string
// and gives null.
const char* AssignString(std::string& str, const char* pszText);

// printf-style formatting into the string. Results up to 5119 bytes go through a 5120-byte buffer on
// the stack; longer ones are formatted whole rather than cut, since a cut could split a double-byte
// character and silently lose text. Returns the string's text.
const char* FormatString(std::string& str, const char* pszFormat, ...) MG_PRINTF_FORMAT(2, 3);
const char* FormatStringV(std::string& str, const char* pszFormat, va_list args);

// Formats the same way and appends the result.
void AppendFormat(std::string& str, const char* pszFormat, ...) MG_PRINTF_FORMAT(2, 3);

// The string's text; an empty string gives an empty text, never null.
inline const char* CStr(const std::string& str)
{
    return str.c_str();
}

// The target becomes equal to the source.
void AssignStrOrEmpty(std::string& strTarget, const std::string& strSource);
