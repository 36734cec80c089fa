// The input method as windows see it: the host's composition (preedit) text and its result arrive
// as WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION (lParam: which strings changed) and
// WM_IME_ENDCOMPOSITION to the focus window; the strings are read in code page 932 here.
#pragma once

#include "windef.h"

MG_DECLARE_HANDLE(HIMC);

#define GCS_COMPSTR 0x0008
#define GCS_CURSORPOS 0x0080
#define GCS_RESULTSTR 0x0800

#define CFS_DEFAULT 0x0000
#define CFS_RECT 0x0001
#define CFS_POINT 0x0002

#define IMM_ERROR_NODATA (-1)
#define IMM_ERROR_GENERAL (-2)

typedef struct tagCOMPOSITIONFORM
{
    DWORD dwStyle;
    POINT ptCurrentPos;
    RECT rcArea;
} COMPOSITIONFORM, *LPCOMPOSITIONFORM;

// The thread's input context while hWnd is a window of the calling thread; null otherwise.
HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
// GCS_COMPSTR: the text being composed; GCS_RESULTSTR: the last result (the text the composition
// ended with). Bytes copied, or with dwBufLen 0 the bytes needed; no terminating zero. GCS_CURSORPOS:
// the caret's byte offset in the composition. IMM_ERROR_GENERAL for other indexes.
LONG ImmGetCompositionStringA(HIMC hIMC, DWORD dwIndex, LPVOID lpBuf, DWORD dwBufLen);
// Where the composition is drawn (client coordinates of the focus window); the host places its
// candidate list there.
BOOL ImmSetCompositionWindow(HIMC hIMC, LPCOMPOSITIONFORM lpCompForm);
