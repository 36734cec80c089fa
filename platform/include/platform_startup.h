// The start of a program: which host shows its windows, and the show command it was started with.
#pragma once

#include "windef.h"

#define PLATFORM_HOST_SDL 0
#define PLATFORM_HOST_NULL 1

// Called once by each program before its first window (tests need not call it: they get the null
// host). MOSSGROVE_HOST=null in the environment forces the null host. FALSE when the SDL host
// cannot start (no display); the program then shows its error and ends.
BOOL PlatformStartup(int nHost);

// The show command the program was started with, as WinMain's nCmdShow: what the starting program
// gave ShellExecuteA, else SW_SHOWNORMAL, as for a program started from the desktop.
int PlatformShowCommand();
