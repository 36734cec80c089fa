// The damage check and repair of stage files, and the threaded load that runs them first.
#include "common/logs.h"
#include "common/path_helpers.h"
#include "common/strings.h"
#include "common/thread.h"
#include "project/project_notice.h"
#include "project/stage_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Damaged files are told apart from complete ones from this version on.
constexpr int kFirstCheckedVersion = 174;
// A stage file up to this length reads in a millisecond or two: the threaded load reads it on the
// calling thread.
constexpr long kInlineReadBytes = 1L << 20;

struct cStageLoadJob
{
    cStage* m_pStage;
    const cEntryContext* m_pContext;
    // Set when the worker is done, after m_bFinished: the waiting thread wakes at once instead of at
    // its next poll.
    HANDLE m_hDone = nullptr;
    std::atomic<bool> m_bFinished{false};
};

unsigned StageLoadProc(void* lpArg)
{
    cStageLoadJob& job = *static_cast<cStageLoadJob*>(lpArg);
    {
        cEntryContextScope scope(*job.m_pContext);
        cStage& stage = *job.m_pStage;
        FILE* fp = OpenRecordFile(stage.m_strLoadPath.c_str());
        if (fp != nullptr)
        {
            const int nVersion = g_nReadVersion;
            stage.Read(fp);
            // A file that ran out or lied about its lengths was not read whole. Files before the
            // end mark cannot be told apart from complete ones and are read as they are.
            const bool bDamaged = IsRecordFileDamaged(fp) && nVersion >= kFirstCheckedVersion;
            CloseRecordFile(fp);
            if (!bDamaged)
                stage.m_bLoadDone = 1;
        }
    }
    job.m_bFinished.store(true, std::memory_order_release);
    if (job.m_hDone != nullptr)
        SetEvent(job.m_hDone);
    return 0;
}

// Until the worker is done, or 1 ms at most.
void WaitForWorker(const cStageLoadJob& job)
{
    if (job.m_hDone != nullptr)
        WaitForSingleObject(job.m_hDone, 1);
    else
        Sleep(1);
}

void ReportStageLoadFailure(const char* pszPath)
{
    std::string strText;
    FormatString(strText, "ステージファイル %s の読み込みに失敗しました！", pszPath);
    ProjectNotice(NOTICE_ERROR, "エラー", strText.c_str());
}
} // namespace

namespace
{
// What the end-mark check of a stage file found.
struct cEndMarkCheck
{
    bool m_bMarked = true;
    // The file's length; -1 when it could not be opened or measured.
    long m_nSize = -1;
};

cEndMarkCheck CheckEndMark(const char* pszPath)
{
    cEndMarkCheck check;
    FILE* fp = OpenRecordFile(pszPath);
    if (fp == nullptr)
        return check;
    const int nVersion = g_nReadVersion;
    std::clearerr(fp);
    const long long nLength = RecordFileLength(fp);
    if (nLength >= 0 && nLength <= LONG_MAX)
        check.m_nSize = static_cast<long>(nLength);
    if (nVersion >= kFirstCheckedVersion)
    {
        // Checked independently of the version word: a file shorter than eight bytes has no end
        // mark of its own. The reader stands after the version word, and the buffer that read it
        // holds the rest of most files whole, mark included, where a seek to the end would read the
        // file again.
        int nMark = 0;
        bool bMarkRead = false;
        if (check.m_nSize >= 8)
        {
            const size_t nRest = static_cast<size_t>(check.m_nSize) - 4;
            if (const unsigned char* p = win_stream_peek(fp, nRest))
            {
                std::memcpy(&nMark, p + nRest - 4, 4);
                bMarkRead = true;
            }
            else
                bMarkRead = std::fseek(fp, -4, SEEK_END) == 0 && std::fread(&nMark, 4, 1, fp) == 1;
        }
        check.m_bMarked = bMarkRead && nMark == kStageEndMark;
    }
    CloseRecordFile(fp);
    return check;
}

// RepairStageFile, and then what the end-mark check finds in the file at the path: the check of the
// repair itself where the file it checked is the one that stays.
cEndMarkCheck RepairAndCheck(const char* pszPath)
{
    if (*pszPath == '\0')
        return CheckEndMark(pszPath);
    // A file that is gone is repaired as a damaged one is: a save that was stopped by an older build
    // (or by hand) may have left its stage only in the backup.
    const bool bMissing = GetFileAttributesA(pszPath) == INVALID_FILE_ATTRIBUTES;
    if (!bMissing)
    {
        const cEndMarkCheck check = CheckEndMark(pszPath);
        if (check.m_bMarked)
            return check;
    }
    std::string strName = pszPath;
    StripFolderStr(strName);
    const std::string strBackup = std::string("data\\work\\") + strName;
    // Without a whole backup nothing replaces the file, so it stays as it is: a damaged backup would
    // only trade one damaged file for another.
    const DWORD dwBackup = GetFileAttributesA(strBackup.c_str());
    if (dwBackup == INVALID_FILE_ATTRIBUTES || (dwBackup & FILE_ATTRIBUTE_DIRECTORY) ||
        !CheckEndMark(strBackup.c_str()).m_bMarked)
        return CheckEndMark(pszPath);
    // The backup takes the damaged file's place in one step, so that the path never holds nothing.
    if (!MoveFileExA(strBackup.c_str(), pszPath, MOVEFILE_COPY_ALLOWED | MOVEFILE_REPLACE_EXISTING))
    {
        if (!bMissing)
            ProjectNotice(NOTICE_ERROR, "エラー", "破損ファイルの削除に失敗しました！");
        return CheckEndMark(pszPath);
    }
    std::string strText;
    FormatString(
        strText,
        "破損ファイル %s を復旧しました！\n※ただし、前回の更新内容が保存されていない可能性があります…",
        pszPath);
    ProjectNotice(NOTICE_INFO, "ファイルの復旧", strText.c_str());
    return CheckEndMark(pszPath);
}
} // namespace

int HasStageEndMark(const char* pszPath)
{
    return CheckEndMark(pszPath).m_bMarked ? 1 : 0;
}

int RepairStageFile(const char* pszPath)
{
    if (pszPath != nullptr && *pszPath != '\0')
        RepairAndCheck(pszPath);
    return 1;
}

namespace
{
// The number of a name that a stage save gives its backup ("<name>.vexa_" and three digits); -1 for
// whatever else the folder holds (a copy being made), which is no backup.
int BackupNumber(const char* pszName)
{
    const char* pszDot = std::strrchr(pszName, '.');
    if (!pszDot || pszDot == pszName || std::strncmp(pszDot, ".vexa_", 6) != 0 || std::strlen(pszDot) != 9)
        return -1;
    int nNumber = 0;
    for (int i = 6; i < 9; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(pszDot[i])))
            return -1;
        nNumber = nNumber * 10 + (pszDot[i] - '0');
    }
    return nNumber;
}
} // namespace

int FindLatestStageFile(std::string& strOut, const std::string& strName)
{
    std::string strFound;
    const bool bFound = FindLatestNumberedStr(strFound, strName, "vexa");
    const int nFound = bFound ? BackupNumber(strFound.c_str()) : -1;
    // "<folder><name>.vexa", whose numbered files the backups are looked for among.
    char szBase[MAX_PATH];
    if (strName.size() < MAX_PATH && strName.find('\0') == std::string::npos &&
        ChangeExtension(szBase, strName.c_str(), "vexa"))
    {
        char szFolder[MAX_PATH];
        std::memcpy(szFolder, szBase, sizeof szFolder);
        StripFileName(szFolder);
        const std::string strFolder = szFolder;
        std::string strFile = szBase;
        StripFolderStr(strFile);
        int nBest = nFound;
        std::string strBest;
        WIN32_FIND_DATAA fd;
        HANDLE hFind = FindFirstFileA(("data\\work\\" + strFile + "_???").c_str(), &fd);
        if (hFind != INVALID_HANDLE_VALUE)
        {
            do
            {
                const int nNumber = BackupNumber(fd.cFileName);
                if (nNumber <= nBest || (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    continue;
                // Only a number above the newest file there: a file of its own number would have
                // been found, so this one is gone, and the backup must be whole to take its place.
                const std::string strPath = strFolder + fd.cFileName;
                if (strPath.size() >= MAX_PATH ||
                    !HasStageEndMark((std::string("data\\work\\") + fd.cFileName).c_str()))
                    continue;
                nBest = nNumber;
                strBest = strPath;
            } while (FindNextFileA(hFind, &fd));
            FindClose(hFind);
        }
        if (!strBest.empty())
        {
            strOut = strBest;
            return 1;
        }
    }
    if (!bFound)
        return 0;
    strOut = strFound;
    return 1;
}

void RestoreMissingStages()
{
    std::vector<std::string> vNames;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA("data\\work\\*.vexa_*", &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && BackupNumber(fd.cFileName) >= 0)
            vNames.push_back(fd.cFileName);
    while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
    for (const std::string& strName : vNames)
    {
        const std::string strPath = "data\\vexa\\" + strName;
        if (GetFileAttributesA(strPath.c_str()) == INVALID_FILE_ATTRIBUTES)
            RepairStageFile(strPath.c_str());
    }
}

int cStage::LoadThreaded(const char* pszName, int bFindNewest, cStage* pTarget)
{
    std::string strPath;
    if (bFindNewest)
    {
        if (pszName == nullptr || !FindLatestStageFile(strPath, pszName))
            return 0;
    }
    else
        strPath = pszName != nullptr ? pszName : "";
    m_strLoadPath = strPath;
    // A damaged file that no backup replaced is refused before it touches the stage.
    const cEndMarkCheck check = RepairAndCheck(m_strLoadPath.c_str());
    if (!check.m_bMarked)
    {
        ReportStageLoadFailure(m_strLoadPath.c_str());
        return 0;
    }

    m_bLoadDone = 0;
    // A small file is read here: its read is over sooner than a thread would start, and the window
    // misses nothing meanwhile. The queue is still looked at below, as after a worker's read.
    const bool bHere = check.m_nSize >= 0 && check.m_nSize <= kInlineReadBytes;
    cStageLoadJob job;
    job.m_pStage = this;
    job.m_pContext = &CurrentEntryContext();
    job.m_hDone = bHere ? nullptr : CreateEventA(nullptr, TRUE, FALSE, nullptr);
    cThread thread;
    // The event goes with the worker's end; a worker that did not end may still set it, so its
    // handle stays open then, as the thread's own does.
    struct cCloseEvent
    {
        HANDLE m_h;
        const cThread& m_Thread;
        ~cCloseEvent()
        {
            if (m_h != nullptr && !m_Thread.IsRunning())
                CloseHandle(m_h);
        }
    } closeEvent{job.m_hDone, thread};
    if (bHere)
        StageLoadProc(&job);
    else if (!thread.Start(StageLoadProc, &job))
    {
        ReportStageLoadFailure(m_strLoadPath.c_str());
        return 0;
    }
    // The queue is looked at before the worker's end, so that a quit already waiting is seen even
    // when the file reads faster than this thread comes round.
    bool bQuit = false;
    // A paint request stays in the queue until its window is painted: one that is dropped is
    // answered as an empty paint, or the queue would never run empty (the stage may be in the
    // middle of its load, so nothing is drawn now), and the window is repainted once the load is
    // over.
    std::vector<HWND> vUnpainted;
    for (;;)
    {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            if (msg.message == WM_QUIT)
            {
                WriteErrorLog("msg.message == WM_QUIT");
                bQuit = true;
                thread.Quit();
                break;
            }
            if (msg.message == WM_PAINT && msg.hwnd)
            {
                PAINTSTRUCT ps;
                BeginPaint(msg.hwnd, &ps);
                EndPaint(msg.hwnd, &ps);
                if (std::find(vUnpainted.begin(), vUnpainted.end(), msg.hwnd) == vUnpainted.end())
                    vUnpainted.push_back(msg.hwnd);
            }
        }
        else if (job.m_bFinished.load(std::memory_order_acquire))
            break;
        else
            WaitForWorker(job);
    }
    for (HWND hWnd : vUnpainted)
        if (IsWindow(hWnd))
            InvalidateRect(hWnd, nullptr, FALSE);
    if (bQuit)
    {
        // A file read cannot be interrupted; the job and the stage stay in use until it ends.
        while (!job.m_bFinished.load(std::memory_order_acquire))
            WaitForWorker(job);
        thread.Quit();
        return 0;
    }
    thread.Quit();
    if (!m_bLoadDone)
    {
        ReportStageLoadFailure(m_strLoadPath.c_str());
        return 0;
    }
    if (pTarget != nullptr)
        pTarget->CopySettingsFrom(*this, 1);
    return 1;
}
