// What the window's requests call in modules the shell does not include (the front end's stage
// start, the replay files, the name-entry dialog): each module installs its operation at start-up,
// before the game thread runs. A request whose operation is not installed is reported once and
// answered as cancelled, so the game plays on.
#pragma once

#include <windows.h>

struct cGameServices
{
    // The front end's StartNewGame: starts the stage file (bFindLatest: its newest numbered file).
    bool (*pfnStartNewGame)(const char* pszPath, int bFindLatest) = nullptr;
    // The replay files: loads the replay at the path into g_Replay with its stage and progress.
    bool (*pfnLoadReplayFile)(const char* pszPath) = nullptr;
    // Saves the current (nWhich 0) or the previous (1) replay to the path.
    bool (*pfnSaveReplayFile)(int nWhich, const char* pszPath) = nullptr;
    // The replay save dialog: a path chosen into the buffer (MAX_PATH bytes); false when cancelled.
    bool (*pfnSaveReplayDialog)(HWND hOwner, char* pszPath, const char* pszStageName) = nullptr;
    // The ranking name-entry dialog, modal over the window.
    void (*pfnRunNameEntry)(HWND hOwner) = nullptr;
    // The replay's ranking switch, read after a load.
    int (*pfnReplayRankingOn)() = nullptr;
};

extern cGameServices g_GameServices;
