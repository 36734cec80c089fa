// Starting a program through the shell.
#pragma once

#include "windef.h"

// Only the verb "open" (or null) of a program: "X.exe" names the executable "X" (the layer's path
// rules apply), lpParameters is one argument passed as it is (no shell, no splitting), lpDirectory
// the working folder (null: the current one). The child sees nShowCmd as its show command
// (PlatformShowCommand of platform_startup.h), as a program started by the Windows shell does. Like
// Windows, the result is a fake instance: above 32 on success; SE_ERR_FNF / SE_ERR_PNF when the
// program is not found, SE_ERR_ACCESSDENIED when it cannot run, SE_ERR_NOASSOC for other verbs
// and for files that are not programs.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31
HINSTANCE ShellExecuteA(HWND hwnd, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR lpDirectory,
                        INT nShowCmd);
