// Test play: the search for the game program and the time of the last start.
#pragma once

#include <windows.h>

// The multimedia time (timeGetTime) of the last start that got past the running check.
extern DWORD g_dwLaunchTime;

// A start within this many milliseconds of the last one is taken for the same request.
constexpr DWORD kRepeatedStartMs = 3000;

// The game program into pszBuffer (MAX_PATH bytes): with the project option "自動で取得" the first
// program of the current folder, as the listing gives it, whose string 1 is "GAME"; else the
// stored path when it names a file. 1 when found, else 0 with the buffer empty. The programs are
// read as data only: none of them runs.
int FindGameProgram(char* pszBuffer);

// Whether a module read as data (or the program itself) is the game: its string table's string 1 in
// the user's language is "GAME", exactly.
bool IsGameModule(HMODULE hModule);
