// The kernel's string calls on code page 932 text.
#pragma once

#include "windef.h"

// Compare as Windows' word sort does under the Japanese locale (see lstr.cpp for where ours
// differs); the result is -1, 0 or 1. lstrcmpiA ignores case.
int lstrcmpA(LPCSTR lpString1, LPCSTR lpString2);
int lstrcmpiA(LPCSTR lpString1, LPCSTR lpString2);

int lstrlenA(LPCSTR lpString);
LPSTR lstrcpyA(LPSTR lpString1, LPCSTR lpString2);
// Copies at most iMaxLength - 1 bytes and always terminates; a double-byte character that does not
// fit whole is left out rather than cut in half.
LPSTR lstrcpynA(LPSTR lpString1, LPCSTR lpString2, int iMaxLength);
LPSTR lstrcatA(LPSTR lpString1, LPCSTR lpString2);
