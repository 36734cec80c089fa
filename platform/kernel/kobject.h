// Kernel objects behind HANDLE values: files, find handles, threads, events, mutexes, processes.
// Internal to the platform layer.
#pragma once

#include <windef.h>

#include <memory>

namespace plat
{

class cKObject
{
public:
    virtual ~cKObject() = default;

    // Waitable objects answer whether they are signalled; for objects that a successful wait consumes
    // (auto-reset events, mutexes) a true answer also takes the signal. Called with the wait lock held.
    virtual bool IsWaitable() const { return false; }
    virtual bool TryAcquire() { return false; }
    // True for objects that something outside the program signals (a process by its end): a wait on
    // one is not idle for the fast clock (wait.h).
    virtual bool EndsFromOutside() const { return false; }
};

// Enters an object into the handle table and returns its new handle.
HANDLE AddHandle(std::shared_ptr<cKObject> object);

// The live object behind a handle, or null when the handle is not open.
std::shared_ptr<cKObject> LookupHandle(HANDLE h);

template <class T> std::shared_ptr<T> LookupHandleAs(HANDLE h)
{
    return std::dynamic_pointer_cast<T>(LookupHandle(h));
}

// Removes a handle from the table; false when it was not open. The object lives on while others hold it.
bool RemoveHandle(HANDLE h);

} // namespace plat
