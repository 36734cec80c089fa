// Another program's file read for its resources as data (LoadLibraryExA with
// LOAD_LIBRARY_AS_DATAFILE, LoadStringA): the game's second-copy check and the editor's search for
// the game.
#include "fuzz/fuzz_support.h"
#include "game/shell/second_copy.h"

#include <windows.h>

FUZZ_TARGET(resource)
{
    UseGameSettings();
    // A program file is found as "Other.exe" when it is executable; a file written here is not, so it
    // carries the name itself.
    WriteInputFile("Other.exe", pData, nSize);
    IsGameProgram("Other.exe");
    if (HMODULE hModule = LoadLibraryExA("Other.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE))
    {
        for (UINT uId = 0; uId < 64; ++uId)
        {
            char szText[256] = {};
            const int n = LoadStringA(reinterpret_cast<HINSTANCE>(hModule), uId, szText, sizeof szText);
            FuzzCheck(n >= 0 && n < static_cast<int>(sizeof szText), "a string longer than its buffer");
            // A stored string may hold a zero of its own: the count is what was copied, and a zero
            // follows it.
            FuzzCheck(n == 0 || szText[n] == '\0', "a string read without its terminating zero");
        }
        FreeLibrary(hModule);
    }
    RemoveInputFile("Other.exe");
    return 0;
}
