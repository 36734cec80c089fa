#include "game/shell/game_window.h"

#include "common/file_dialogs.h"
#include "common/logs.h"
#include "common/message_box.h"
#include "game/draw/draw.h"
#include "game/draw/sound.h"
#include "game/files/globals.h"
#include "game/files/replay_files.h"
#include "game/files/replay_stage.h"
#include "game/files/stage_load.h"
#include "game/shell/game_main.h"
#include "game/shell/game_services.h"
#include "game/shell/ini_settings.h"
#include "game/shell/name_entry_dialog.h"

#include <wincrt.h>

#include <cstdio>
#include <cstring>
#include <string>

std::atomic<int> g_bStartedByEditor{0};
std::atomic<unsigned char> g_bInitDone{0};
std::atomic<int> g_bAppActive{0};
std::atomic<int> g_bNameEntryDone{0};
cWindowRecord g_WindowRecord;
cGameServices g_GameServices;

// ---- Window.dat ------------------------------------------------------------------------------------

cWindowRecord::cWindowRecord()
{
    Register(g_nCurrentVersion);
}

void cWindowRecord::RegisterMembers(int)
{
    ClearMembers();
    AddInt(&m_nX);
    AddInt(&m_nY);
    AddInt(&m_nWidth);
    AddInt(&m_nHeight);
    AddInt(&m_bMaximized);
}

int cWindowRecord::Read(const char* pszPath)
{
    // The file is five numbers in the common framing, 32 bytes; anything else (a cut or foreign
    // file) keeps the placement the window has.
    FILE* f = win_fopen(pszPath, "rb");
    if (!f)
        return 0;
    unsigned char bytes[33] = {};
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    std::fclose(f);
    auto at = [&](int i)
    {
        return static_cast<int32_t>(bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16) |
                                    (static_cast<uint32_t>(bytes[i + 3]) << 24));
    };
    if (n != 32 || at(4) != 5 || at(28) != 0 || at(0) <= 0 || at(0) > g_nCurrentVersion)
        return 0;
    cWindowRecord read;
    if (!read.Load(pszPath))
        return 0;
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    m_nX = clamp(read.m_nX, 0, GetSystemMetrics(SM_CXFULLSCREEN));
    m_nY = clamp(read.m_nY, 0, GetSystemMetrics(SM_CYFULLSCREEN));
    // The client size within the window's own limits (100 x 100 to 640 x 480).
    m_nWidth = clamp(read.m_nWidth, 100, 640);
    m_nHeight = clamp(read.m_nHeight, 100, 480);
    m_bMaximized = read.m_bMaximized ? 1 : 0;
    return 1;
}

// ---- Notices to the editor --------------------------------------------------------------------------

namespace
{

void SendNotice(ULONG_PTR dwKind, int32_t nValue)
{
    HWND hEditor = FindWindowA("Mossgrove_Editor", "モスグローブ");
    if (!hEditor)
        return;
    int32_t value = nValue;
    COPYDATASTRUCT cds;
    cds.dwData = dwKind;
    cds.cbData = sizeof value;
    cds.lpData = &value;
    SendMessageA(hEditor, WM_COPYDATA, reinterpret_cast<WPARAM>(g_MainWnd.m_hWnd),
                 reinterpret_cast<LPARAM>(&cds));
}

void ReportMissingService(const char* pszWhat)
{
    WriteReport("%s はこのプログラムにありません。", pszWhat);
}

} // namespace

void NotifyEditorStart()
{
    SendNotice(1, 1);
}

void NotifyEditorEnd(int nValue)
{
    SendNotice(0, nValue);
}

// ---- Requests -------------------------------------------------------------------------------------

namespace
{

bool IsReplayName(const char* pszPath)
{
    const char* name = std::strrchr(pszPath, '\\');
    name = name ? name + 1 : pszPath;
    const char* dot = std::strrchr(name, '.');
    if (!dot || std::strlen(dot + 1) < 5)
        return false;
    const std::string ext(dot + 1, 5);
    return lstrcmpiA(ext.c_str(), "quib_") == 0;
}

void OnNameEntry(HWND hWnd)
{
    DDSetDialogMode(1);
    SuspendWorkerThreads();
    // The options' ranking name, or the play scene's entry name (three characters and the zero).
    cPlayScene* pPlay = g_pGameScene.load();
    std::string strEntry = pPlay ? pPlay->EntryName() : "";
    std::string* lpName =
        NameEntryTarget(g_GameMain.m_nLastTitleMenuKind.load(), pPlay ? &strEntry : nullptr);
    RunNameEntryDialog(hWnd, lpName);
    if (pPlay && lpName == &strEntry)
        std::snprintf(pPlay->EntryName(), kEntryNameBytes, "%s", strEntry.c_str());
    DDSetDialogMode(0);
    ResumeWorkerThreads();
    g_bNameEntryDone = 1;
}

// The replay files' stage part over the loaded and the play stage.
cGameReplayStage& ReplayStage()
{
    static cGameReplayStage s_Stage;
    return s_Stage;
}

// A replay chosen where a stage file was asked for: false when it is refused.
bool LoadReplay(const char* pszPath)
{
    // A replay that cannot be played has been told of and changed nothing: the title stays.
    if (!LoadReplayFile(g_Replay, pszPath, ReplayStage(), g_Progress))
        return false;
    g_StagePath = pszPath;
    return true;
}

void OnLoadStage(HWND hWnd)
{
    const bool bEnglish = g_IniSettings.m_nEnglish != 0;
    char path[MAX_PATH] = {};
    DDSetDialogMode(1);
    const int bChosen = ChooseOpenFiles(
        hWnd, path, sizeof path, "data\\vexa\\", bEnglish ? "Load stage file" : "ステージファイルの読み込み",
        "StageFile ( *.vexa_*;*.quib_* )\0*.vexa_*;*.quib_*\0\0", "vexa_*;quib_*", false, nullptr);
    DDSetDialogMode(0);
    int bResult = 0;
    if (bChosen)
    {
        if (IsReplayName(path))
        {
            // A replay chosen here plays as a replay: the stage loader would call it damaged.
            if (LoadReplay(path))
            {
                g_GameMain.m_nGameMode = 3;
                g_GameMain.m_nLastTitleMenuKind = 4;
                g_GameMain.m_nRankingOn = g_Progress.m_nRankSwitch;
                bResult = 1;
            }
        }
        else if (g_GameServices.pfnStartNewGame)
        {
            if (!g_GameServices.pfnStartNewGame(path, 0))
                PostMessageA(hWnd, WM_CLOSE, 0, 0);
            bResult = 1;
        }
        else
            ReportMissingService("ステージの開始");
    }
    g_bDialogResult = bResult;
    g_bDialogDone = 1;
}

void OnLoadReplay()
{
    HandleReplayLoadRequest(g_Replay, ReplayStage(), g_Progress, g_StagePath, g_IniSettings.m_nEnglish != 0);
}

void OnSaveReplay(WPARAM wParam)
{
    const bool bPrevious = wParam == 1;
    HandleReplaySaveRequest(bPrevious ? g_PrevReplay : g_Replay, ReplayStage(),
                            bPrevious ? g_PrevReplayStartProgress : g_ReplayStartProgress, g_Progress,
                            g_IniSettings.m_nEnglish != 0);
}

void OnSound(WPARAM wParam)
{
    if (g_SoundEntries.empty())
        return;
    // The checked access reports a bad number and asks the game to close; entry 0 sounds instead.
    PlaySoundEffect(&g_SoundEntries.At(static_cast<int>(wParam)), 0);
}

void OnMusic(WPARAM wParam, LPARAM lParam)
{
    if (wParam > 4)
        return;
    const int nSlot = static_cast<int>(wParam);
    int nMusic = 0;
    int bLoop = 1;
    if (nSlot < 4)
    {
        nMusic = g_SystemData.m_vnBgm.empty() ? 0 : g_SystemData.m_vnBgm.At(nSlot);
        bLoop = g_SystemData.m_bbBgmLoop.empty() ? 1 : g_SystemData.m_bbBgmLoop.At(nSlot);
        if (nMusic == 0)
        {
            g_Music.Stop();
            return;
        }
    }
    else
    {
        // The stage's music is remembered in the progress record (its music number and loop flag).
        nMusic = static_cast<int>(lParam);
        g_Progress.m_nMessageValue = nMusic;
        bLoop = g_Progress.m_nMusicAction;
    }
    if (g_Database.m_vBgm.empty())
        return;
    g_Music.SetSong(nSlot, g_Database.m_vBgm.At(nMusic).m_strPath.c_str());
    if (nSlot == 4 && nMusic == 0)
    {
        g_Music.Stop();
        return;
    }
    g_Music.Play(0, nSlot, bLoop, 0, 1);
}

// Set while the window ends the worker threads, which it waits for handling what they send it.
std::atomic<bool> g_bClosing{false};

// What a worker thread asks of the window while it closes: nothing is shown or played, and a
// requester that waits for its answer hears that nothing was chosen. False for any other message.
bool AnswerWhileClosing(UINT uMsg)
{
    switch (uMsg)
    {
        case WM_GAME_NAME_ENTRY:
            g_bNameEntryDone = 1;
            return true;
        case WM_GAME_LOAD_STAGE:
        case WM_GAME_LOAD_REPLAY:
        case WM_GAME_SAVE_REPLAY:
            FinishDialogRequest(0);
            return true;
        case WM_GAME_SOUND:
        case WM_GAME_MUSIC:
        case WM_GAME_RESET_DEVICE:
            return true;
        default:
            return false;
    }
}

} // namespace

// ---- Closing --------------------------------------------------------------------------------------

void CloseGameWindow(HWND hWnd)
{
    // A close asked for while the threads end (by a thread whose send was just handled) is this one.
    if (g_bClosing.load())
        return;
    // The threads are ended below; a thread held by the name-entry dialog could not see its quit.
    if (WorkerThreadsSuspended())
        ResumeWorkerThreads();
    if (g_IniSettings.m_nWindowMode != 0 && g_bInitDone.load() && !IsIconic(hWnd))
    {
        RECT rc{0, 0, 0, 0};
        GetWindowRect(hWnd, &rc);
        g_WindowRecord.m_nX = rc.left;
        g_WindowRecord.m_nY = rc.top;
        g_WindowRecord.m_nWidth = g_MainWnd.m_rcClient.right - g_MainWnd.m_rcClient.left;
        g_WindowRecord.m_nHeight = g_MainWnd.m_rcClient.bottom - g_MainWnd.m_rcClient.top;
        g_WindowRecord.m_bMaximized = IsZoomed(hWnd) ? 1 : 0;
        g_WindowRecord.Save(kWindowRecordPath);
    }
    if (thPause.IsRunning())
    {
        WriteErrorLog("WM_CLOSE thPause.m_hThread");
        if (cPlayScene* pPlay = g_pGameScene.load())
            pPlay->SetQuit();
        PostThreadMessageA(thPause.GetThreadId(), WM_QUIT, 0, 0);
        return;
    }
    WriteErrorLog("WM_CLOSE 成功！");
    g_Music.Stop();
    // A thread may be sending to this window (a sound, the music, a dialog) when it is asked to end:
    // the waits handle such a send, or the thread could not see its quit until the wait gave up.
    g_bClosing = true;
    g_StageLoadThread.Quit(true);
    thPause.Quit(true);
    g_ResultThread.Quit(true);
    WriteErrorLog("thPause.Exit()");
    thGame.Quit(true);
    WriteErrorLog("thGame.Exit()");
    DestroyWindow(hWnd);
    g_bClosing = false;
}

// ---- The window procedure -------------------------------------------------------------------------

LRESULT CALLBACK GameWndThunk(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return GameWndProc(hWnd, uMsg, wParam, lParam);
}

LRESULT GameWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (g_bClosing.load() && AnswerWhileClosing(uMsg))
        return 0;
    const bool bDirect3D = g_DDConfig.m_bDirect3D != 0;
    switch (uMsg)
    {
        case WM_CREATE:
            g_MainWnd.m_hWnd = hWnd;
            g_MainWnd.m_bReady = 1;
            return 0;
        case WM_DESTROY:
            WriteErrorLog("WM_DESTROY");
            g_MainWnd.m_hWnd = nullptr;
            g_DDConfig.m_hWnd = nullptr;
            if (g_bStartedByEditor.load())
                NotifyEditorEnd(1);
            PostQuitMessage(0);
            return 0;
        case WM_MOVE:
        {
            RECT rc{0, 0, 0, 0};
            ::GetClientRect(hWnd, &rc);
            POINT a{rc.left, rc.top}, b{rc.right, rc.bottom};
            ClientToScreen(hWnd, &a);
            ClientToScreen(hWnd, &b);
            g_ClientRect = RECT{a.x, a.y, b.x, b.y};
            return 0;
        }
        case WM_SIZE:
            g_MainWnd.m_hWnd = hWnd;
            g_MainWnd.RefreshLayout();
            return 0;
        case WM_PAINT:
            if (bDirect3D)
                break;
            {
                PAINTSTRUCT ps;
                BeginPaint(hWnd, &ps);
                if (g_bInitDone.load() && g_PrimarySD.m_lpDD && g_PrimarySD.m_lpDD->m_lpSurface &&
                    g_BackBufferSD.m_lpDD && g_BackBufferSD.m_lpDD->m_lpSurface)
                {
                    RECT rc = g_ClientRect;
                    g_PrimarySD.m_lpDD->m_lpSurface->Blt(&rc, g_BackBufferSD.m_lpDD->m_lpSurface, nullptr,
                                                         DDBLT_WAIT, nullptr);
                }
                EndPaint(hWnd, &ps);
            }
            return 0;
        case WM_CLOSE:
            CloseGameWindow(hWnd);
            return 0;
        case WM_ACTIVATEAPP:
            if (!g_bAppActive.load() && wParam && bDirect3D && g_DDConfig.m_nWindowMode == 0)
                SendMessageA(hWnd, WM_GAME_RESET_DEVICE, 0, 0);
            g_bAppActive = static_cast<int>(wParam);
            return 0;
        case WM_GETMINMAXINFO:
            if (bDirect3D)
                break;
            g_MainWnd.FillMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_ESCAPE)
                PostMessageA(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_COMMAND:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
            return 0;
        case WM_PALETTECHANGED:
            if (reinterpret_cast<HWND>(wParam) == hWnd)
                return 0;
            [[fallthrough]];
        case WM_QUERYNEWPALETTE:
            if (!bDirect3D && lpDDPalette && g_PrimarySD.m_lpDD && g_PrimarySD.m_lpDD->m_lpSurface)
                g_PrimarySD.m_lpDD->m_lpSurface->SetPalette(lpDDPalette);
            return 0;
        case WM_GAME_NAME_ENTRY:
            OnNameEntry(hWnd);
            return 0;
        case WM_GAME_LOAD_STAGE:
            OnLoadStage(hWnd);
            return 0;
        case WM_GAME_LOAD_REPLAY:
            OnLoadReplay();
            return 0;
        case WM_GAME_SAVE_REPLAY:
            OnSaveReplay(wParam);
            return 0;
        case WM_GAME_SOUND:
            OnSound(wParam);
            return 0;
        case WM_GAME_MUSIC:
            OnMusic(wParam, lParam);
            return 0;
        case WM_GAME_RESET_DEVICE:
            DDRestoreSurface();
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hWnd, uMsg, wParam, lParam);
}
