/*
 * Implements events as kernel objects with one signalled flag, shared by setters and waiters under
 * the common wait lock. Creation wraps the object in a handle; setting or resetting resolves that
 * handle, stores the flag under the lock and, for a set only, then notifies waiters, who claim the
 * event through TryAcquire.
 */
#include "kernel/kobject.h"
#include "kernel/wait.h"

#include <windows.h>

namespace plat
{
namespace
{

class cEvent : public cKObject
{
public:
    cEvent(bool bManualReset, bool bSignalled) : m_bManualReset(bManualReset), m_bSignalled(bSignalled) {}

    bool IsWaitable() const override { return true; }
    // Takes no lock itself, so the caller must hold WaitLock(); otherwise two waiters could both
    // pass on one auto-reset signal.
    bool TryAcquire() override
    {
        if (!m_bSignalled)
            return false;
        if (!m_bManualReset)
            m_bSignalled = false; // an auto-reset event releases one waiter per SetEvent
        return true;
    }

    const bool m_bManualReset;
    bool m_bSignalled; // guarded by the wait lock
};

BOOL SetState(HANDLE hEvent, bool bSignalled)
{
    std::shared_ptr<cEvent> event = LookupHandleAs<cEvent>(hEvent);
    if (!event)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(WaitLock());
        event->m_bSignalled = bSignalled;
    }
    if (bSignalled)
        NotifyWaiters();
    return TRUE;
}

} // namespace
} // namespace plat

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL bManualReset, BOOL bInitialState, LPCSTR lpName)
{
    if (lpName)
    {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    SetLastError(ERROR_SUCCESS);
    return plat::AddHandle(std::make_shared<plat::cEvent>(bManualReset != FALSE, bInitialState != FALSE));
}

BOOL SetEvent(HANDLE hEvent)
{
    return plat::SetState(hEvent, true);
}

BOOL ResetEvent(HANDLE hEvent)
{
    return plat::SetState(hEvent, false);
}
