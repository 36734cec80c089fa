// The message boxes of the sound and music code: the library's boxes, whose texts also go to the
// report file (and the error log), one line each.
#pragma once

#include "common/strings.h"

// As ErrorBox: the formatted text, shown to the user. Returns 1 (the box's OK).
int SoundErrorBox(const char* pszFormat, ...) MG_PRINTF_FORMAT(1, 2);

// As OutOfMemory: "メモリが不足しています！", then the program is asked to end through its main window.
int SoundOutOfMemory();
