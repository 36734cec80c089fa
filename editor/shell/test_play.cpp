// Test play: the editor finds the game program in the project folder, makes sure that the stage on
// disk is the one on screen, and starts the game on it through the shell. The game's end notice
// (the application window) closes the run again.
#include "editor/shell/test_play.h"

#include "common/message_box.h"
#include "editor/shell/app_wnd.h"
#include "editor/shell/editor_app.h"
#include "editor/shell/stage_doc.h"
#include "editor/shell/stage_edit_wnd.h"
#include "project/prj_option.h"
#include "project/stage.h"

#include <mmsystem.h>
#include <shellapi.h>
#include <windows.h>

#include <cstring>
#include <string>

DWORD g_dwLaunchTime = 0;

namespace
{

bool CopyPath(char* pszBuffer, const char* pszPath)
{
    const size_t nLength = std::strlen(pszPath);
    if (nLength >= MAX_PATH)
        return false;
    std::memcpy(pszBuffer, pszPath, nLength + 1);
    return true;
}

} // namespace

bool IsGameModule(HMODULE hModule)
{
    // Block 1 holds strings 0 to 15, each a count of UTF-16 units followed by the units.
    HRSRC hInfo = FindResourceExA(hModule, RT_STRING, MAKEINTRESOURCEA(1), GetUserDefaultLangID());
    if (!hInfo)
        return false;
    HGLOBAL hData = LoadResource(hModule, hInfo);
    const auto* pBytes = static_cast<const unsigned char*>(hData ? LockResource(hData) : nullptr);
    const DWORD cbBytes = SizeofResource(hModule, hInfo);
    if (!pBytes)
        return false;
    size_t nAt = 0;
    auto count = [&](WORD& nUnits)
    {
        if (nAt + 2 > cbBytes)
            return false;
        std::memcpy(&nUnits, pBytes + nAt, 2);
        nAt += 2;
        return static_cast<size_t>(nUnits) * 2 <= cbBytes - nAt;
    };
    WORD nUnits = 0;
    if (!count(nUnits))
        return false;
    nAt += static_cast<size_t>(nUnits) * 2;
    if (!count(nUnits) || nUnits != 4)
        return false;
    static constexpr char16_t kGame[] = u"GAME";
    return std::memcmp(pBytes + nAt, kGame, 8) == 0;
}

int FindGameProgram(char* pszBuffer)
{
    pszBuffer[0] = '\0';
    if (!g_PrjOption.m_nAutoGamePath)
    {
        if (CopyPath(pszBuffer, g_PrjOption.m_strGamePath.c_str()) && !g_PrjOption.m_strGamePath.empty() &&
            GetFileAttributesA(pszBuffer) != INVALID_FILE_ATTRIBUTES)
            return 1;
        pszBuffer[0] = '\0';
        return 0;
    }
    char szFolder[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof szFolder, szFolder);
    const std::string strPattern = std::string(szFolder) + "\\*.exe";
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA(strPattern.c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    int nFound = 0;
    do
    {
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // Only the program's resources are read from its file: a program of the folder that the
        // user never chose to run is never run by looking at it, and one that cannot be read so
        // is passed over.
        HMODULE hModule = LoadLibraryExA(data.cFileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (!hModule)
            continue;
        const bool bGame = IsGameModule(hModule);
        FreeLibrary(hModule);
        if (bGame && CopyPath(pszBuffer, data.cFileName))
            nFound = 1;
    } while (!nFound && FindNextFileA(hFind, &data));
    FindClose(hFind);
    return nFound;
}

void cStageEditWnd::TestPlay(int bWholeGame)
{
    char szGame[MAX_PATH] = "";
    if (!FindGameProgram(szGame))
    {
        ErrorBox("%s", "ゲームプログラムが見つかりません！");
        return;
    }
    const DWORD dwNow = timeGetTime();
    if (g_bTestPlayRunning)
    {
        // Unsigned: the difference stays right across the wrap of the millisecond clock.
        if (dwNow - g_dwLaunchTime < kRepeatedStartMs)
            return;
        ErrorBox("%s",
                 "二重起動はできません！\n二重起動でないのにこのエラーが出る場合はエディタープログラムとゲー"
                 "ムプログラムのバージョンが合っていない可能性があります。");
        return;
    }
    g_dwLaunchTime = dwNow;
    g_bTestPlayRunning = 1;
    if (g_StageDoc.m_bOpen)
    {
        int nX = 0, nY = 0;
        if (g_StageDoc.m_strPath.empty())
        {
            g_bTestPlayRunning = 0;
            ErrorBox("%s",
                     "ステージファイルのパスが無効です！\n1度はステージを保存しないと、テストプレイは実行で"
                     "きません！");
            return;
        }
        if (!g_Stage.GetPlayerPos(nX, nY))
        {
            g_bTestPlayRunning = 0;
            ShowMessageOwned(m_hWnd, "プレイヤーが配置されていません！", "エラー", MB_OK | MB_ICONERROR);
            return;
        }
        if (!SaveStage(1))
        {
            g_bTestPlayRunning = 0;
            ErrorBox("%s", "ステージファイルのパスが無効です！\n1度ステージを保存する必要があります！");
            return;
        }
        // The game reads the common palette from its file too: a palette that could not be
        // written would give it another palette than the one on screen.
        if (!SaveCommonPalette())
        {
            g_bTestPlayRunning = 0;
            return;
        }
        g_StageDoc.m_bStageChanged = 0;
        ClearUndo();
    }
    HWND hOwner = m_hParent;
    const char* pszParameters = bWholeGame ? nullptr : g_StageDoc.m_strPath.c_str();
    const auto nResult =
        reinterpret_cast<INT_PTR>(ShellExecuteA(hOwner, "open", szGame, pszParameters, nullptr, SW_SHOW));
    if (nResult <= 32)
    {
        g_bTestPlayRunning = 0;
        ErrorBoxOwned(hOwner, "%s", "ゲームプログラムが呼び出せません！");
    }
    g_bActive = 0;
}
