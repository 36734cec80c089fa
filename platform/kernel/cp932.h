// Code page 932 conversions used inside the platform layer (paths, glyph lookup, window titles,
// input method text). Everything above the layer keeps CP932 bytes.
#pragma once

#include <string>
#include <string_view>

namespace plat
{

// True for the bytes that start a two-byte character of code page 932 (0x81-0x9F, 0xE0-0xFC).
bool IsCp932LeadByte(unsigned char c);

// True for the bytes that may follow a lead byte (0x40-0x7E, 0x80-0xFC). A backslash (0x5C) is
// one of them: after a lead byte it is half of a character, not a path separator.
bool IsCp932TrailByte(unsigned char c);

// Decodes the character at text[i] and advances i past it. A lead byte followed by a valid trail
// byte always consumes both, even when the pair is not assigned; a lead byte without a valid trail
// byte consumes itself. Returns false for bytes or pairs that the code page does not assign.
bool DecodeCp932(std::string_view text, size_t& i, char32_t& cp);

// The CP932 bytes of a code point (1 or 2, written to out), or 0 when the code page has none.
// Characters with two codes take the one Windows writes (JIS X 0208 before the NEC row 13, the IBM
// extension rows 0xFA-0xFC before their NEC-selected copies in 0xED-0xEE).
int EncodeCp932(char32_t cp, char out[2]);

// Characters that cannot be converted become U+FFFD when decoding and '?' when encoding.
std::u32string Cp932ToUtf32(std::string_view text);
std::string Utf32ToCp932(std::u32string_view text);
std::string Cp932ToUtf8(std::string_view text);
std::string Utf8ToCp932(std::string_view text);

} // namespace plat
