#include "kernel/thread.h"

#include "kernel/message_queue.h"
#include "kernel/thread_state.h"
#include "kernel/wait.h"

#include <windows.h>
#include <process.h>

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <unordered_map>

namespace plat
{
namespace
{

// Ids are multiples of four as on Windows, and never reused within a run: a late PostThreadMessageA
// to an ended thread (a quit request repeated while the thread ends) must not reach a newer thread.
std::atomic<DWORD> g_dwNextId{0x104};

DWORD NewThreadId()
{
    return g_dwNextId.fetch_add(4);
}

struct cRegistry
{
    std::mutex m_Lock;
    std::unordered_map<DWORD, std::shared_ptr<cThreadObject>> m_Live;
};

cRegistry& Registry()
{
    static cRegistry* registry = new cRegistry; // never destroyed: threads end during exit
    return *registry;
}

void RegisterThread(const std::shared_ptr<cThreadObject>& thread)
{
    cRegistry& r = Registry();
    {
        std::lock_guard<std::mutex> guard(r.m_Lock);
        r.m_Live[thread->Id()] = thread;
    }
    CountThreadStarted();
}

void Unregister(DWORD dwId)
{
    std::shared_ptr<cThreadObject> victim; // released outside the registry lock
    cRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.m_Lock);
    auto it = r.m_Live.find(dwId);
    if (it != r.m_Live.end())
    {
        victim = std::move(it->second);
        r.m_Live.erase(it);
    }
}

// The end of a thread is a suspension point like any other: a suspended thread does not end. Once it
// commits to end, its id stops resolving, its queue closes and waiters on its handle are released.
void FinishThread(const std::shared_ptr<cThreadObject>& thread, DWORD dwExitCode)
{
    {
        std::unique_lock<std::mutex> lock(thread->m_SuspendLock);
        thread->m_Resumed.wait(lock, [&] { return thread->m_dwSuspendCount == 0; });
        thread->m_bEnding = true;
    }
    Unregister(thread->Id());
    std::shared_ptr<cMessageQueue> queue; // destroyed after the wait lock is released
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        queue = std::move(thread->m_pQueue);
        if (queue)
            queue->CloseLocked();
        thread->m_dwExitCode = dwExitCode;
        thread->m_bEnded = true;
    }
    NotifyWaiters();
    CountThreadEnded();
}

// Holds the calling thread's object; for threads the layer did not create, its destruction at the
// thread's end is how the layer learns of that end.
struct cSelf
{
    std::shared_ptr<cThreadObject> m_pThread;
    ~cSelf()
    {
        if (m_pThread)
        {
            std::shared_ptr<cThreadObject> thread = std::move(m_pThread);
            FinishThread(thread, 0);
        }
    }
};

thread_local cSelf t_self;

struct cStart
{
    std::shared_ptr<cThreadObject> m_pThread;
    std::function<DWORD()> m_Proc;
};

void* ThreadMain(void* pArg)
{
    std::unique_ptr<cStart> start(static_cast<cStart*>(pArg));
    t_self.m_pThread = start->m_pThread;
    CheckSuspend(); // a thread created suspended waits here for its first ResumeThread
    DWORD dwExitCode = start->m_Proc();
    std::shared_ptr<cThreadObject> thread = std::move(t_self.m_pThread);
    start.reset();
    FinishThread(thread, dwExitCode);
    return nullptr;
}

// Creates and starts a thread; null with the error code (ERROR_NOT_ENOUGH_MEMORY) when the system
// has no thread to give.
HANDLE StartThread(SIZE_T dwStackSize, std::function<DWORD()> proc, bool bSuspended, DWORD* pdwId)
{
    auto thread = std::make_shared<cThreadObject>(NewThreadId(), bSuspended ? 1 : 0);
    RegisterThread(thread);
    HANDLE h = AddHandle(thread);
    auto* start = new cStart{thread, std::move(proc)};

    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    size_t defaultSize = 0;
    pthread_attr_getstacksize(&attr, &defaultSize);
    if (dwStackSize > defaultSize)
        pthread_attr_setstacksize(&attr, (dwStackSize + 0xFFFF) & ~static_cast<SIZE_T>(0xFFFF));
    pthread_t handle;
    int rc = pthread_create(&handle, &attr, ThreadMain, start);
    pthread_attr_destroy(&attr);
    if (rc != 0)
    {
        delete start;
        Unregister(thread->Id());
        CountThreadEnded();
        RemoveHandle(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (pdwId)
        *pdwId = thread->Id();
    return h;
}

HANDLE const kCurrentThreadPseudoHandle = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

} // namespace

cThreadObject::cThreadObject(DWORD dwId, DWORD dwSuspendCount)
    : m_dwExitCode(STILL_ACTIVE), m_dwSuspendCount(dwSuspendCount), m_dwSuspendHint(dwSuspendCount),
      m_dwId(dwId)
{
}

std::shared_ptr<cThreadObject> CurrentThread()
{
    if (!t_self.m_pThread)
    {
        t_self.m_pThread = std::make_shared<cThreadObject>(NewThreadId(), 0);
        RegisterThread(t_self.m_pThread);
    }
    return t_self.m_pThread;
}

bool CallingThreadCounted()
{
    return t_self.m_pThread != nullptr;
}

DWORD CurrentThreadId()
{
    if (t_self.m_pThread)
        return t_self.m_pThread->Id();
    return CurrentThread()->Id();
}

std::shared_ptr<cThreadObject> FindThread(DWORD dwId)
{
    cRegistry& r = Registry();
    std::lock_guard<std::mutex> guard(r.m_Lock);
    auto it = r.m_Live.find(dwId);
    return it == r.m_Live.end() ? nullptr : it->second;
}

std::shared_ptr<cThreadObject> ThreadFromHandle(HANDLE h)
{
    if (h == kCurrentThreadPseudoHandle)
        return CurrentThread();
    return LookupHandleAs<cThreadObject>(h);
}

void CheckSuspend()
{
    cThreadObject* self = t_self.m_pThread.get();
    if (!self || self->m_dwSuspendHint.load(std::memory_order_acquire) == 0)
        return;
    std::unique_lock<std::mutex> lock(self->m_SuspendLock);
    self->m_Resumed.wait(lock, [&] { return self->m_dwSuspendCount == 0; });
}

} // namespace plat

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId)
{
    if (!lpStartAddress || (dwCreationFlags & ~static_cast<DWORD>(CREATE_SUSPENDED)) != 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return plat::StartThread(
        dwStackSize, [lpStartAddress, lpParameter] { return lpStartAddress(lpParameter); },
        (dwCreationFlags & CREATE_SUSPENDED) != 0, lpThreadId);
}

uintptr_t _beginthreadex(void*, unsigned stack_size, unsigned(WINAPI* start_address)(void*), void* arglist,
                         unsigned initflag, unsigned* thrdaddr)
{
    if (!start_address || (initflag & ~static_cast<unsigned>(CREATE_SUSPENDED)) != 0)
    {
        errno = EINVAL;
        return 0;
    }
    DWORD dwId = 0;
    HANDLE h = plat::StartThread(
        stack_size, [start_address, arglist] { return static_cast<DWORD>(start_address(arglist)); },
        (initflag & CREATE_SUSPENDED) != 0, &dwId);
    if (!h)
    {
        errno = EAGAIN;
        return 0;
    }
    if (thrdaddr)
        *thrdaddr = dwId;
    return reinterpret_cast<uintptr_t>(h);
}

HANDLE GetCurrentThread()
{
    return plat::kCurrentThreadPseudoHandle;
}

DWORD GetCurrentThreadId()
{
    return plat::CurrentThreadId();
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode)
{
    std::shared_ptr<plat::cThreadObject> thread = plat::ThreadFromHandle(hThread);
    if (!thread)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!lpExitCode)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(plat::WaitLock());
    *lpExitCode = thread->m_dwExitCode;
    return TRUE;
}

DWORD SuspendThread(HANDLE hThread)
{
    std::shared_ptr<plat::cThreadObject> thread = plat::ThreadFromHandle(hThread);
    if (!thread)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    DWORD dwPrevious;
    {
        std::lock_guard<std::mutex> guard(thread->m_SuspendLock);
        if (thread->m_bEnding)
        {
            SetLastError(ERROR_ACCESS_DENIED);
            return static_cast<DWORD>(-1);
        }
        if (thread->m_dwSuspendCount >= MAXIMUM_SUSPEND_COUNT)
        {
            SetLastError(ERROR_SIGNAL_REFUSED);
            return static_cast<DWORD>(-1);
        }
        dwPrevious = thread->m_dwSuspendCount++;
        thread->m_dwSuspendHint.store(thread->m_dwSuspendCount, std::memory_order_release);
    }
    plat::CheckSuspend(); // a thread that suspends itself stops here
    return dwPrevious;
}

// Resuming a thread that has ended is harmless and reports a count of 0.
DWORD ResumeThread(HANDLE hThread)
{
    std::shared_ptr<plat::cThreadObject> thread = plat::ThreadFromHandle(hThread);
    if (!thread)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    std::lock_guard<std::mutex> guard(thread->m_SuspendLock);
    DWORD dwPrevious = thread->m_dwSuspendCount;
    if (dwPrevious > 0)
    {
        --thread->m_dwSuspendCount;
        thread->m_dwSuspendHint.store(thread->m_dwSuspendCount, std::memory_order_release);
        if (thread->m_dwSuspendCount == 0)
            thread->m_Resumed.notify_all();
    }
    return dwPrevious;
}

BOOL TerminateThread(HANDLE hThread, DWORD)
{
    SetLastError(plat::ThreadFromHandle(hThread) ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
    return FALSE;
}
