// UTF-8 and UTF-16 coding and the simple case folding that Windows file names and string
// comparisons rely on. Internal to the platform layer.
#pragma once

#include <string>
#include <string_view>

namespace plat
{

// Decodes one UTF-8 sequence at text[i] and advances i past it. Overlong forms, surrogate code
// points, values above U+10FFFF and truncated sequences are invalid: then one byte is consumed and
// false is returned.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);

std::u32string Utf8ToUtf32(std::string_view text); // invalid sequences become U+FFFD
std::string Utf32ToUtf8(std::u32string_view text);

// UTF-16 of one code point; returns the number of units (1 or 2).
int EncodeUtf16(char32_t cp, char16_t out[2]);

// The simple upper case of a code point, as a Windows file system's case table holds it: ASCII,
// Latin-1, Latin Extended-A, Greek, Cyrillic and the full-width Latin letters. Other characters
// are their own upper case.
char32_t UpcaseChar(char32_t c);

// Whether two UTF-8 names are equal without regard to case in the sense of UpcaseChar.
bool NamesEqualNoCase(std::string_view a, std::string_view b);

// The order of names in a folder as NTFS keeps it: by the upper-cased UTF-16 code units.
// Negative, zero or positive.
int CompareNamesNtfs(std::string_view a, std::string_view b);

} // namespace plat
