// Thread objects: what the layer knows of each thread that it created or that called into it.
// Threads the layer did not create (the main thread, threads of the C++ library) get their object on
// their first call that needs one and lose it when they end.
#pragma once

#include "kernel/kobject.h"

#include <windef.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace plat
{

class cMessageQueue;

class cThreadObject : public cKObject
{
public:
    cThreadObject(DWORD dwId, DWORD dwSuspendCount);

    DWORD Id() const { return m_dwId; }

    // Signalled once the thread has ended.
    bool IsWaitable() const override { return true; }
    bool TryAcquire() override { return m_bEnded; }

    // Guarded by the wait lock.
    bool m_bEnded = false;
    DWORD m_dwExitCode;
    std::shared_ptr<cMessageQueue> m_pQueue; // created on the thread's first look at its queue

    // Suspension. m_dwSuspendCount and m_bEnding are guarded by m_SuspendLock; m_dwSuspendHint mirrors
    // the count so that the checkpoint costs one load while nobody suspends the thread.
    std::mutex m_SuspendLock;
    std::condition_variable m_Resumed;
    DWORD m_dwSuspendCount;
    bool m_bEnding = false; // committed to end: can no longer be suspended
    std::atomic<DWORD> m_dwSuspendHint;

private:
    DWORD m_dwId;
};

// The calling thread's object, made on first use.
std::shared_ptr<cThreadObject> CurrentThread();
DWORD CurrentThreadId();
// Whether the calling thread has its object (the fast clock counts it, wait.h).
bool CallingThreadCounted();

// A thread that has not ended, by id; null otherwise.
std::shared_ptr<cThreadObject> FindThread(DWORD dwId);

// The thread behind a handle, the pseudo handle of GetCurrentThread included; null when it is none.
std::shared_ptr<cThreadObject> ThreadFromHandle(HANDLE h);

} // namespace plat
