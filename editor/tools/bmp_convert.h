// The conversion of one 256-colour bitmap to the project's colours: each pixel becomes the nearest
// colour of the reference palette among the numbers game pictures may use (0 and 16..207), with the
// editor settings' transparent and line colours substituted first; the output carries the reference
// palette with the editor palette's line colours (10..15) and fixed colours (208..239).
//
// The input is anyone's file: it is refused, nothing written, unless it is a plain uncompressed
// 8-bit bitmap whose colour table and rows lie inside it. A valid input with a short colour table,
// a longer information header or a gap before its rows is written with consistent headers (40-byte
// information header, 256 colours, rows at 1078); the headers of a plain input are kept as read.
// The output is written whole beside its place and then put there, so a failure leaves an old file
// of its name (the input itself, when overwriting) as it was.
#pragma once

#include <cstdint>

// 1 on success; 0 after one error box.
int ConvertBitmap(const char* pszOutput, const char* pszInput);

// The colour number a reference-palette match n is written as: the numbers games reserve (0, the
// line colours 1..15, the fixed colours 208..255) are moved into the usable range.
int FixConvertedIndex(int n);
