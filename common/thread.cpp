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
    if (m_hThread == nullptr)
        return;
    if (!Quit())
        WriteReport("cThread : thread %u left running at destruction, its handle stays open", m_dwThreadId);
}

int cThread::Start(Proc lpProc, void* lpArg)
{
    if (m_hThread != nullptr)
    {
        if (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT)
        {
            WriteErrorLogF("cThread::Start : thread %u still runs", m_dwThreadId);
            return 0;
        }
        CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_dwThreadId = 0;
    }

    unsigned uThreadId = 0;
    uintptr_t hThread = _beginthreadex(nullptr, 0, lpProc, lpArg, 0, &uThreadId);
    if (hThread == 0)
        return 0;
    m_hThread = reinterpret_cast<HANDLE>(hThread);
    m_dwThreadId = uThreadId;
    return 1;
}

bool cThread::Suspend()
{
    return m_hThread == nullptr || SuspendThread(m_hThread) != static_cast<DWORD>(-1);
}

bool cThread::Resume()
{
    return m_hThread == nullptr || ResumeThread(m_hThread) != static_cast<DWORD>(-1);
}

bool cThread::ResumeFully()
{
    for (int i = 0; i < kMaxResumes; ++i)
    {
        DWORD dwPrevious = ResumeThread(m_hThread);
        if (dwPrevious == static_cast<DWORD>(-1))
            return false;
        if (dwPrevious <= 1)
            return true;
    }
    return false;
}

bool cThread::Quit(bool bServeSent)
{
    if (m_hThread == nullptr)
        return true;

    // A suspended thread would never see its WM_QUIT (a thread that has ended needs no resume). When
    // it cannot be resumed the wait below still runs: it may end anyway, and if not it is reported
    // like any thread that ignores the request.
    if (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT && !ResumeFully())
        WriteErrorLogF("cThread::Quit : thread %u could not be resumed", m_dwThreadId);

    WriteErrorLog("Exit A");
    PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
    WriteErrorLog("Exit B");
    WriteErrorLog("Exit C");

    // The first post fails while the thread has no queue yet, and a thread may drop a WM_QUIT it
    // peeked past, so the request is repeated with every poll.
    int nPolls = 0;
    while (WaitForSingleObject(m_hThread, 0) == WAIT_TIMEOUT)
    {
        if (nPolls >= kQuitPolls)
        {
            WriteErrorLog("Exit D");
            WriteReport("cThread::Quit : thread %u did not end after %d polls, left running", m_dwThreadId,
                        nPolls);
            WriteErrorLogF("cThread::Quit : thread %u did not end after %d polls, left running", m_dwThreadId,
                           nPolls);
            return false;
        }
        // A poll lasts 1 ms at most: the wait ends as soon as the thread does, so a thread that is
        // about to end costs no more than its end.
        if (WaitForSingleObject(m_hThread, 1) != WAIT_TIMEOUT)
            break;
        if (bServeSent)
        {
            MSG msg;
            PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        PostThreadMessageA(m_dwThreadId, WM_QUIT, 0, 0);
        ++nPolls;
    }

    WriteErrorLog("Exit D");
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_dwThreadId = 0;
    WriteErrorLog("Exit E");
    return true;
}

bool cThread::HasEnded() const
{
    return m_hThread == nullptr || WaitForSingleObject(m_hThread, 0) != WAIT_TIMEOUT;
}

void cThread::WaitEnd()
{
    if (m_hThread == nullptr)
        return;
    // The handle is signalled when the thread ends: no poll is needed, and none delays the return.
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    m_dwThreadId = 0;
}
