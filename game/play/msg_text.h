// Byte-string helpers shared by the message windows and run code: a text cut at its first zero byte,
// and a part of a text by byte position.
#pragma once

#include <string>

// Cuts the text at its first zero byte (texts built byte by byte may carry one) and gives its length
// in bytes. Longer texts stay whole: the string needs no fixed buffer, and a cut could split a
// double-byte character.
int StrSyncLen(std::string& str);

// The nCount bytes of the text from byte nStart on. A negative start shortens the count by as much
// and starts at 0; a start at or past the end gives an empty text; a count of 0 gives an empty text;
// a count of -1, or one that reaches past the end, takes the rest of the text. Any other negative
// count (also one that a negative start took below 0) gives an empty text.
std::string StrMid(const std::string& str, int nStart, int nCount);
