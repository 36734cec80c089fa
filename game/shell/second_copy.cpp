#include "game/shell/second_copy.h"

#include "common/logs.h"

#include <cstring>

namespace
{

constexpr const char* kCaption = "二重起動";
// How long the first game has to end by itself after it was asked to close.
constexpr DWORD kCloseWaitMs = 5000;
// How long a game ended by force has to be gone.
constexpr DWORD kKillWaitMs = 500;

void CloseMutex(HANDLE hMutex)
{
    ReleaseMutex(hMutex);
    CloseHandle(hMutex);
}

// The first game is asked to close through its window, so that it saves and shuts down in order,
// and is waited for a bounded time. Only a program that is still running then, and whose file is a
// game (its string 1 reads "GAME"), is ended by force. True when it has ended.
bool EndFirstGame(HWND hFirst)
{
    DWORD dwProcessId = 0;
    GetWindowThreadProcessId(hFirst, &dwProcessId);
    if (!dwProcessId)
        return false;
    HANDLE hProcess =
        OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, dwProcessId);
    if (!hProcess)
        return false;
    PostMessageA(hFirst, WM_CLOSE, 0, 0);
    bool bEnded = WaitForSingleObject(hProcess, kCloseWaitMs) == WAIT_OBJECT_0;
    if (!bEnded)
    {
        char szPath[MAX_PATH] = {};
        DWORD dwSize = sizeof szPath;
        if (QueryFullProcessImageNameA(hProcess, 0, szPath, &dwSize) && IsGameProgram(szPath) &&
            TerminateProcess(hProcess, 0))
            bEnded = WaitForSingleObject(hProcess, kKillWaitMs) == WAIT_OBJECT_0;
    }
    CloseHandle(hProcess);
    return bEnded;
}

} // namespace

bool IsGameProgram(const char* pszPath)
{
    HMODULE hModule = LoadLibraryExA(pszPath, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!hModule)
        return false;
    char text[16] = {};
    const int n = LoadStringA(reinterpret_cast<HINSTANCE>(hModule), 1, text, sizeof text);
    FreeLibrary(hModule);
    return n == 4 && std::strcmp(text, "GAME") == 0;
}

bool CheckSecondCopy(HANDLE* phMutex)
{
    *phMutex = nullptr;
    SetLastError(0);
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, "ゲーム");
    if (!hMutex || GetLastError() != ERROR_ALREADY_EXISTS)
    {
        *phMutex = hMutex;
        return true;
    }
    const int nAnswer = MessageBoxA(nullptr,
                                    "既に起動しています。\n実行中のプログラムを閉じて再起動しますか？\n\n"
                                    "Running this program now. Restart?",
                                    kCaption, MB_YESNO);
    if (nAnswer != IDYES)
    {
        CloseMutex(hMutex);
        return false;
    }
    if (HWND hFirst = FindWindowA("Mossgrove", nullptr))
    {
        // A program that neither ends when its window is closed nor is a game is left running and
        // this copy ends.
        if (!EndFirstGame(hFirst))
        {
            WriteReport("%s", "プログラムの終了に失敗しました。");
            MessageBoxA(nullptr, "プログラムの終了に失敗しました。", kCaption, MB_OK);
            CloseMutex(hMutex);
            return false;
        }
    }
    *phMutex = hMutex;
    return true;
}
