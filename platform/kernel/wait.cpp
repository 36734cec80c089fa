#include "kernel/wait.h"

#include <synchapi.h>

namespace plat
{

std::mutex& WaitLock()
{
    static std::mutex* lock = new std::mutex; // never destroyed: threads may wait during exit
    return *lock;
}

std::condition_variable& WaitChanged()
{
    static std::condition_variable* changed = new std::condition_variable;
    return *changed;
}

void NotifyWaiters()
{
    WaitChanged().notify_all();
}

cDeadline::cDeadline(DWORD dwMilliseconds)
    : m_bInfinite(dwMilliseconds == INFINITE),
      m_tEnd(std::chrono::steady_clock::now() + std::chrono::milliseconds(m_bInfinite ? 0 : dwMilliseconds))
{
}

bool cDeadline::Wait(std::unique_lock<std::mutex>& lock) const
{
    if (m_bInfinite)
    {
        WaitChanged().wait(lock);
        return true;
    }
    return WaitChanged().wait_until(lock, m_tEnd) == std::cv_status::no_timeout || !Passed();
}

bool cDeadline::Passed() const
{
    return !m_bInfinite && std::chrono::steady_clock::now() >= m_tEnd;
}

} // namespace plat

#include "kernel/mutex.h"
#include "kernel/thread.h"
#include "kernel/thread_state.h"

#include <windows.h>

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    plat::CheckSuspend();
    plat::CurrentThreadId(); // a mutex's owner is known by its id, which must exist before the wait lock
    std::shared_ptr<plat::cKObject> object = plat::ThreadFromHandle(hHandle);
    if (!object)
        object = plat::LookupHandle(hHandle);
    if (!object || !object->IsWaitable())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    auto* mutex = dynamic_cast<plat::cMutex*>(object.get());
    DWORD dwResult = WAIT_TIMEOUT;
    {
        std::unique_lock<std::mutex> lock(plat::WaitLock());
        plat::cDeadline deadline(dwMilliseconds);
        for (;;)
        {
            if (object->TryAcquire())
            {
                dwResult = mutex && mutex->TakeAbandonedLocked() ? WAIT_ABANDONED : WAIT_OBJECT_0;
                break;
            }
            if (dwMilliseconds == 0 || !deadline.Wait(lock))
                break;
        }
    }
    plat::CheckSuspend();
    return dwResult;
}
