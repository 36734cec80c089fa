// One game at a time: the named mutex "ゲーム", and what a second start does about the first.
#pragma once

#include <windows.h>

// True when the start goes on; *phMutex then holds the mutex, kept open until the end. False when
// this copy ends (the player said No, or the first could not be ended), the mutex closed.
bool CheckSecondCopy(HANDLE* phMutex);

// Whether the program file is a Game: its string 1 is "GAME", read from the file as data (nothing of
// it runs). A second copy ends only such a program by force.
bool IsGameProgram(const char* pszPath);
