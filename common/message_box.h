// The message boxes of both programs: errors captioned "エラー", boxes with any caption, the debug
// box that shows only while the error log is on, the out-of-memory box, the quit question and the
// wait cursor.
//
// While the game draws full screen an ordinary box could not be seen; the drawing layer then
// registers its own way of showing a box (over the full-screen display), and ShowMessage and
// ShowMessageOwned go through it. Its answer is 1 when it showed the box, 0 when it could not.
#pragma once

#include "common/strings.h"

#include <windows.h>

int ShowMessage(const char* lpText, const char* lpCaption, UINT uType);
int ShowMessageOwned(HWND hOwner, const char* lpText, const char* lpCaption, UINT uType);
int ErrorMessage(const char* lpText);
// Formatted into a 1024-byte buffer; a longer text is cut at 1023 bytes, never inside a
// double-byte character.
int ErrorBox(const char* lpFormat, ...) MG_PRINTF_FORMAT(1, 2);
int ErrorBoxOwned(HWND hOwner, const char* lpFormat, ...) MG_PRINTF_FORMAT(2, 3);
// As ErrorBox while the error log is enabled; otherwise nothing, and 0.
int DebugBox(const char* lpFormat, ...) MG_PRINTF_FORMAT(1, 2);
// "メモリが不足しています！", then WM_CLOSE to the main window; the posting's result.
int OutOfMemory();
// "終了しますか？" with Yes and No; true for Yes.
bool ConfirmQuit(HWND hOwner);
void BeginWaitCursor();
void EndWaitCursor();

// The drawing layer's full-screen route: pfnIsFullScreen tells whether it runs full screen now,
// pfnShow shows the box there. Null removes the route.
struct cFullScreenBoxRoute
{
    bool (*pfnIsFullScreen)();
    int (*pfnShow)(const char* lpText, const char* lpCaption, UINT uType);
};
void SetFullScreenBoxRoute(const cFullScreenBoxRoute* pRoute);
