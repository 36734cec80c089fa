#include "common/thread.h"

#include "common/logs.h"

#include <process.h>

namespace
{

// Quit waits for about 200 ms at most: each poll waits up to 1 ms (the timer resolution both programs
// set) for the thread to end.
const int kQuitPolls = 200;

// Enough for any suspend count the programs build up; a thread that still is suspended after that
// many resumes cannot be resumed at all.
const int kMaxResumes = 128;

} // namespace

cThread::~cThread()
{
    if (m_hThread.load() == nullptr)
        return;
    if (!Quit())
        WriteReport("cThread : thread %u left running at destruction, its handle stays open",
                    m_dwThreadId.load());
}

void cThread::Release(HANDLE hThread, DWORD dwThreadId)
{
    HANDLE hExpected = hThread;
    if (!m_hThread.compare_exchange_strong(hExpected, nullptr))
        return;
    // A thread the owner has started since keeps its id.
    m_dwThreadId.compare_exchange_strong(dwThreadId, 0);
    CloseHandle(hThread);
}

int cThread::Start(Proc lpProc, void* lpArg)
{
    if (HANDLE hOld = m_hThread.load())
    {
        if (WaitForSingleObject(hOld, 0) == WAIT_TIMEOUT)
        {
            WriteErrorLogF("cThread::Start : thread %u still runs", m_dwThreadId.load());
            return 0;
        }
        Release(hOld, m_dwThreadId.load());
    }

    unsigned uThreadId = 0;
    uintptr_t hThread = _beginthreadex(nullptr, 0, lpProc, lpArg, 0, &uThreadId);
    if (hThread == 0)
        return 0;
    m_dwThreadId = uThreadId;
    m_hThread = reinterpret_cast<HANDLE>(hThread);
    return 1;
}

bool cThread::Suspend()
{
    HANDLE hThread = m_hThread.load();
    return hThread == nullptr || SuspendThread(hThread) != static_cast<DWORD>(-1);
}

bool cThread::Resume()
{
    HANDLE hThread = m_hThread.load();
    return hThread == nullptr || ResumeThread(hThread) != static_cast<DWORD>(-1);
}

bool cThread::ResumeFully(HANDLE hThread)
{
    for (int i = 0; i < kMaxResumes; ++i)
    {
        DWORD dwPrevious = ResumeThread(hThread);
        if (dwPrevious == static_cast<DWORD>(-1))
            return false;
        if (dwPrevious <= 1)
            return true;
    }
    return false;
}

bool cThread::Quit(bool bServeSent)
{
    // The handle first: the id that Start stored before it comes with it.
    HANDLE hThread = m_hThread.load();
    if (hThread == nullptr)
        return true;
    const DWORD dwThreadId = m_dwThreadId.load();

    // A suspended thread would never see its WM_QUIT (a thread that has ended needs no resume). When
    // it cannot be resumed the wait below still runs: it may end anyway, and if not it is reported
    // like any thread that ignores the request.
    if (WaitForSingleObject(hThread, 0) == WAIT_TIMEOUT && !ResumeFully(hThread))
        WriteErrorLogF("cThread::Quit : thread %u could not be resumed", dwThreadId);

    WriteErrorLog("Exit A");
    PostThreadMessageA(dwThreadId, WM_QUIT, 0, 0);
    WriteErrorLog("Exit B");
    WriteErrorLog("Exit C");

    // The first post fails while the thread has no queue yet, and a thread may drop a WM_QUIT it
    // peeked past, so the request is repeated with every poll.
    int nPolls = 0;
    while (WaitForSingleObject(hThread, 0) == WAIT_TIMEOUT)
    {
        if (nPolls >= kQuitPolls)
        {
            WriteErrorLog("Exit D");
            WriteReport("cThread::Quit : thread %u did not end after %d polls, left running", dwThreadId,
                        nPolls);
            WriteErrorLogF("cThread::Quit : thread %u did not end after %d polls, left running", dwThreadId,
                           nPolls);
            return false;
        }
        // A poll lasts 1 ms at most: the wait ends as soon as the thread does, so a thread that is
        // about to end costs no more than its end.
        if (WaitForSingleObject(hThread, 1) != WAIT_TIMEOUT)
            break;
        if (bServeSent)
        {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        PostThreadMessageA(dwThreadId, WM_QUIT, 0, 0);
        ++nPolls;
    }

    WriteErrorLog("Exit D");
    Release(hThread, dwThreadId);
    WriteErrorLog("Exit E");
    return true;
}

bool cThread::HasEnded() const
{
    HANDLE hThread = m_hThread.load();
    return hThread == nullptr || WaitForSingleObject(hThread, 0) != WAIT_TIMEOUT;
}

void cThread::WaitEnd()
{
    HANDLE hThread = m_hThread.load();
    if (hThread == nullptr)
        return;
    const DWORD dwThreadId = m_dwThreadId.load();
    // The handle is signalled when the thread ends: no poll is needed, and none delays the return. A
    // Quit of another thread that released it meanwhile has seen the end too.
    WaitForSingleObject(hThread, INFINITE);
    Release(hThread, dwThreadId);
}
