#include "game/files/stage_load.h"

#include "common/logs.h"
#include "common/main_window.h"
#include "common/message_box.h"
#include "common/path_helpers.h"
#include "common/record.h"
#include "game/files/game_stage.h"
#include "game/files/globals.h"
#include "project/palette_context.h"
#include "project/project_paths.h"
#include "project/stage_file.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

std::string g_StagePath;
std::atomic<int> g_StageLoaded{0};

namespace game
{
namespace
{
constexpr int kLoadStageEndMark = 123456789;
// Files before this version carry no end mark (or one that no check relied on).
constexpr int kFirstMarkedVersion = 174;
// The version word and the end mark.
constexpr long kMinMarkedBytes = 8;
// A path longer than this fits no path buffer of the game.
constexpr size_t kMaxPathBytes = MAX_PATH - 1;
constexpr int kMaxLoadStageSize = 512;
// A stage file up to this length reads in a millisecond or two.
constexpr long kInlineReadBytes = 1L << 20;

const char kOwnFolder[] = ".\\";
const char kLoadFailure[] = "ステージファイル %s の読み込みに失敗しました！";
const char kDamaged[] = "ステージファイル %s が破損しています！";

// A stage that cannot be played is told to the player and kept in the report, which outlives the
// box.
void TellStageFailure(const char* pszFormat, const char* pszPath)
{
    WriteReport(pszFormat, pszPath);
    ErrorBox(pszFormat, pszPath);
}

struct cLoadJob
{
    HANDLE m_hDone;
    // The caller's context: the entries that the worker reads resolve against the same palettes.
    const cEntryContext* m_pContext;
};

unsigned LoadJobProc(void* lpArg)
{
    cLoadJob& job = *static_cast<cLoadJob*>(lpArg);
    {
        cEntryContextScope scope(*job.m_pContext);
        StageLoadThreadProc();
    }
    SetEvent(job.m_hDone);
    return 0;
}

// Empties the list and gives its storage back.
template <class TList> void Release(TList& list)
{
    TList().swap(list);
}
} // namespace

void CopyStageSettings(cStage& playStage, const cStage& loadedStage)
{
    if (&playStage == &loadedStage)
        return;
    // Members and strings, scroll layers, variable names, the sub-records and the value list, in
    // that order, then nothing of the loaded stage's contents.
    playStage.CopySettingsFrom(loadedStage, 1);
    Release(playStage.m_vBlockPalette);
    Release(playStage.m_vCharaPalette);
    Release(playStage.m_vItemPalette);
    Release(playStage.m_vBlock);
    Release(playStage.m_vChara);
    Release(playStage.m_vItem);
}

namespace
{
// CheckStageFileIntact with the file's length (-1 when it could not be opened or measured).
int CheckIntact(const char* pszPath, long& nSize)
{
    nSize = -1;
    FILE* fp = OpenRecordFile(pszPath);
    if (fp == nullptr)
        return 1;
    const int nVersion = g_nReadVersion;
    // The length first: a file too short for its version word has no version to go by.
    std::clearerr(fp);
    if (std::fseek(fp, 0, SEEK_END) == 0)
        nSize = std::ftell(fp);
    bool bIntact = nSize >= kMinMarkedBytes;
    if (bIntact && nVersion >= kFirstMarkedVersion)
    {
        int nMark = 0;
        bIntact = std::fseek(fp, -4, SEEK_END) == 0 && std::fread(&nMark, 4, 1, fp) == 1 &&
                  nMark == kLoadStageEndMark;
    }
    CloseRecordFile(fp);
    if (bIntact)
        return 1;
    TellStageFailure(kDamaged, pszPath);
    RequestMainWindowClose();
    return 0;
}
} // namespace

int CheckStageFileIntact(const char* pszPath)
{
    long nSize = 0;
    return CheckIntact(pszPath, nSize);
}

int StageLoadThreadProc()
{
    FILE* fp = OpenRecordFile(g_StagePath.c_str());
    if (fp == nullptr)
        return 0;
    const int nVersion = g_nReadVersion;
    g_LoadedStage.Read(fp);
    // A file that ran out or lied about its counts was not read whole: the game cannot play part of
    // a stage. Before the checked end mark a complete file cannot be told from a short one, and is
    // taken as it is; a size that no editor wrote is refused in any version.
    const bool bSized = g_LoadedStage.m_nWidth >= 1 && g_LoadedStage.m_nWidth <= kMaxLoadStageSize &&
                        g_LoadedStage.m_nHeight >= 1 && g_LoadedStage.m_nHeight <= kMaxLoadStageSize;
    const bool bWhole = bSized && (!IsRecordFileDamaged(fp) || nVersion < kFirstMarkedVersion);
    CloseRecordFile(fp);
    if (bWhole)
        g_StageLoaded = 1;
    return 1;
}

int LoadStageThreaded(const char* pszPath, int bFindLatest, cStage* pPlayStage)
{
    if (pszPath == nullptr)
        pszPath = "";
    // Every path of the game fits a buffer of MAX_PATH bytes; a longer one names no file it could
    // open, and an empty one would open the record layer's stand-in file.
    if (*pszPath == '\0' || std::strlen(pszPath) > kMaxPathBytes)
    {
        TellStageFailure(kLoadFailure, pszPath);
        return 0;
    }
    if (bFindLatest)
    {
        std::string strFound;
        // A number that only its backup holds now counts: the repair below puts it back.
        if (!FindLatestStageFile(strFound, pszPath))
            return 0;
        g_StagePath = strFound;
    }
    else
        g_StagePath = pszPath;
    // The relative form names the file from the current folder without the leading ".\" that the
    // conversion gives, as every other stage path of the game does.
    if (MakeRelativePathStr(g_StagePath) && g_StagePath.rfind(".\\", 0) == 0 && g_StagePath != kOwnFolder)
        g_StagePath.erase(0, 2);

    // A file that a stopped save or a broken disk took away is put back from its whole backup first,
    // as the editor does before it opens a stage.
    ::RepairStageFile(g_StagePath.c_str());
    long nSize = -1;
    if (!CheckIntact(g_StagePath.c_str(), nSize))
        return 0;

    g_StageLoaded = 0;
    cLoadJob job{CreateEventA(nullptr, TRUE, FALSE, nullptr), &CurrentEntryContext()};
    // A small file is read here: its read is over sooner than the worker would start, and the
    // window misses nothing meanwhile. The queue is still looked at below, as after a worker's read.
    // A worker still running on the loader's object refuses the load either way, and its end is
    // never waited for here.
    const bool bHere =
        job.m_hDone != nullptr && nSize >= 0 && nSize <= kInlineReadBytes && g_StageLoadThread.HasEnded();
    if (bHere)
        LoadJobProc(&job);
    const bool bStarted = job.m_hDone != nullptr && (bHere || g_StageLoadThread.Start(LoadJobProc, &job));
    if (bStarted)
    {
        for (;;)
        {
            MSG msg;
            const bool bMessage = PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE;
            if (bMessage && msg.message == WM_QUIT)
            {
                WriteErrorLog("msg.message == WM_QUIT");
                // A file read cannot be interrupted: the stage is the worker's until it has ended.
                g_StageLoadThread.WaitEnd();
                CloseHandle(job.m_hDone);
                // Put back for the caller's own loop, which ends its thread on it.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return 0;
            }
            if (bMessage)
            {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            // A short wait while the queue is empty, so that the load does not spin a processor.
            if (WaitForSingleObject(job.m_hDone, bMessage ? 0 : 1) != WAIT_TIMEOUT)
                break;
        }
        // The worker has ended (or is about to); this releases its handle.
        g_StageLoadThread.WaitEnd();
    }
    if (job.m_hDone != nullptr)
        CloseHandle(job.m_hDone);

    if (!g_StageLoaded)
    {
        TellStageFailure(kLoadFailure, g_StagePath.c_str());
        return 0;
    }
    if (!HasPlayer(g_LoadedStage))
    {
        ErrorBox("主人公が配置されていないのでプレイできません！");
        RequestMainWindowClose();
        return 0;
    }
    if (pPlayStage != nullptr)
        CopyStageSettings(*pPlayStage, g_LoadedStage);
    return 1;
}

} // namespace game
