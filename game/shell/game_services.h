// What the window's requests call in modules the shell does not include (the front end's stage
// start): each module installs its operation at start-up,
// before the game thread runs. A request whose operation is not installed is reported once and
// answered as cancelled, so the game plays on.
#pragma once

#include <windows.h>

struct cGameServices
{
    // The front end's StartNewGame: starts the stage file (bFindLatest: its newest numbered file).
    bool (*pfnStartNewGame)(const char* pszPath, int bFindLatest) = nullptr;
};

extern cGameServices g_GameServices;
