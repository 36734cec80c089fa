// Code page 932 conversions used inside the platform layer (paths, glyph lookup, window titles,
// input method text). Everything above the layer keeps CP932 bytes.
#pragma once

#include <string>
#include <string_view>

namespace plat
{

// True for the bytes that start a two-byte character of code page 932 (0x81-0x9F, 0xE0-0xFC).
bool IsCp932LeadByte(unsigned char c);

// Characters that cannot be converted become U+FFFD when decoding and '?' when encoding.
std::u32string Cp932ToUtf32(std::string_view text);
std::string Utf32ToCp932(std::u32string_view text);
std::string Cp932ToUtf8(std::string_view text);
std::string Utf8ToCp932(std::string_view text);

} // namespace plat
