// Mutex objects: owned by one thread at a time, recursively; abandoned when the owner ends holding it.
#pragma once

#include "kernel/kobject.h"

#include <string>

namespace plat
{

class cMutex : public cKObject
{
public:
    cMutex() = default;
    ~cMutex() override;

    bool IsWaitable() const override { return true; }
    // Takes the mutex for the calling thread: when it is free, already the caller's, or its owner
    // has ended (then it is marked abandoned for the wait to report).
    bool TryAcquire() override;
    // Whether the acquisition just made took over an abandoned mutex; clears the mark.
    bool TakeAbandonedLocked();

    // Guarded by the wait lock.
    DWORD m_dwOwner = 0; // thread id, 0 when free
    DWORD m_dwRecursion = 0;
    bool m_bAbandoned = false;

    // Named mutexes: the name's bytes and the lock file that shows other processes that it is open.
    std::string m_strName;
    int m_fdPresence = -1;
};

} // namespace plat
