// Modules. "kernel32.dll" is built into the layer; any other "X.dll" loads the shared object
// "X.so" (from the program's folder, then the current folder, when no folder is given).
#pragma once

#include "windef.h"

HMODULE LoadLibraryA(LPCSTR lpLibFileName);
HMODULE GetModuleHandleA(LPCSTR lpModuleName);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
BOOL FreeLibrary(HMODULE hLibModule);

// Null names the program itself; its path is handed back as "C:\dir\Name.exe".
DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
