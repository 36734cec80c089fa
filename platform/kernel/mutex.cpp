#include "kernel/mutex.h"

#include "kernel/runtime_dir.h"
#include "kernel/thread.h"
#include "kernel/wait.h"

#include <windows.h>

#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <unordered_map>

namespace plat
{
namespace
{

// Longer names would not fit a file name in their hexadecimal form.
constexpr size_t kMaxNameBytes = 120;

// The named mutexes open in this process. An entry outlives its mutex for the moment between the
// last handle's release and the mutex's destruction, so a new mutex of that name can take over the
// lock file instead of finding its own dying presence.
struct cNamedEntry
{
    std::weak_ptr<cMutex> m_pMutex;
    cMutex* m_pHolder; // the mutex that holds fdPresence and will close it
};

struct cNames
{
    std::mutex m_Lock;
    std::unordered_map<std::string, cNamedEntry> m_Entries;
};

cNames& Names()
{
    static cNames* names = new cNames;
    return *names;
}

std::string LockFileName(const std::string& name)
{
    static const char kHex[] = "0123456789abcdef";
    std::string file = "mutex-";
    for (unsigned char c : name)
    {
        file += kHex[c >> 4];
        file += kHex[c & 15];
    }
    return file + ".lock";
}

// Whether another process has the name open, decided under the guard lock that every process takes
// for this check, so no two processes can both find themselves first. fd holds a shared lock on
// return: the presence the next process will see.
bool CheckOtherProcesses(int fd, bool* pbOther, DWORD* pdwError)
{
    int guard = OpenRuntimeFile("mutex.guard", pdwError);
    if (guard < 0)
        return false;
    // The guard is held for a few system calls; a peer that keeps it longer is stuck, and the wait
    // for it is bounded.
    auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (flock(guard, LOCK_EX | LOCK_NB) != 0)
    {
        if (std::chrono::steady_clock::now() >= tEnd)
        {
            close(guard);
            *pdwError = ERROR_ACCESS_DENIED;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Only this process can hold an exclusive lock now, so an exclusive attempt fails exactly when a
    // peer holds its shared one.
    *pbOther = flock(fd, LOCK_EX | LOCK_NB) != 0;
    bool bShared = flock(fd, LOCK_SH) == 0;
    close(guard); // releases the guard
    if (!bShared)
    {
        *pdwError = ERROR_ACCESS_DENIED;
        return false;
    }
    return true;
}

HANDLE CreateNamed(BOOL bInitialOwner, const std::string& name)
{
    cNames& names = Names();
    std::shared_ptr<cMutex> existing; // released after the names lock
    std::lock_guard<std::mutex> guard(names.m_Lock);
    auto it = names.m_Entries.find(name);
    if (it != names.m_Entries.end())
    {
        existing = it->second.m_pMutex.lock();
        if (existing)
        {
            HANDLE h = AddHandle(existing);
            SetLastError(ERROR_ALREADY_EXISTS);
            return h;
        }
    }

    auto mutex = std::make_shared<cMutex>();
    mutex->m_strName = name;
    DWORD dwError = 0;
    if (it != names.m_Entries.end())
    {
        // The previous mutex of this name is being destroyed; take over its lock file.
        mutex->m_fdPresence = it->second.m_pHolder->m_fdPresence;
        it->second.m_pHolder->m_fdPresence = -1;
    }
    else
    {
        mutex->m_fdPresence = OpenRuntimeFile(LockFileName(name), &dwError);
        if (mutex->m_fdPresence < 0)
        {
            SetLastError(dwError);
            return nullptr;
        }
    }
    bool bOther = false;
    if (!CheckOtherProcesses(mutex->m_fdPresence, &bOther, &dwError))
    {
        close(mutex->m_fdPresence);
        mutex->m_fdPresence = -1;
        if (it != names.m_Entries.end())
            names.m_Entries.erase(it);
        SetLastError(dwError);
        return nullptr;
    }
    if (bInitialOwner && !bOther)
    {
        mutex->m_dwOwner = CurrentThreadId();
        mutex->m_dwRecursion = 1;
    }
    names.m_Entries[name] = cNamedEntry{mutex, mutex.get()};
    HANDLE h = AddHandle(mutex);
    SetLastError(bOther ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

} // namespace

cMutex::~cMutex()
{
    if (m_strName.empty())
        return;
    cNames& names = Names();
    std::lock_guard<std::mutex> guard(names.m_Lock);
    auto it = names.m_Entries.find(m_strName);
    if (it != names.m_Entries.end() && it->second.m_pHolder == this)
        names.m_Entries.erase(it);
    if (m_fdPresence >= 0)
        close(m_fdPresence); // other processes see the name free again
}

bool cMutex::TryAcquire()
{
    DWORD dwSelf = CurrentThreadId();
    if (m_dwOwner == dwSelf)
    {
        ++m_dwRecursion;
        return true;
    }
    if (m_dwOwner != 0 && FindThread(m_dwOwner))
        return false;
    if (m_dwOwner != 0)
        m_bAbandoned = true; // the owner ended without releasing it
    m_dwOwner = dwSelf;
    m_dwRecursion = 1;
    return true;
}

bool cMutex::TakeAbandonedLocked()
{
    bool bAbandoned = m_bAbandoned;
    m_bAbandoned = false;
    return bAbandoned;
}

} // namespace plat

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL bInitialOwner, LPCSTR lpName)
{
    if (lpName && std::strlen(lpName) > plat::kMaxNameBytes)
    {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    if (lpName && *lpName)
        return plat::CreateNamed(bInitialOwner, lpName);
    auto mutex = std::make_shared<plat::cMutex>();
    if (bInitialOwner)
    {
        mutex->m_dwOwner = plat::CurrentThreadId();
        mutex->m_dwRecursion = 1;
    }
    SetLastError(ERROR_SUCCESS);
    return plat::AddHandle(mutex);
}

BOOL ReleaseMutex(HANDLE hMutex)
{
    std::shared_ptr<plat::cMutex> mutex = plat::LookupHandleAs<plat::cMutex>(hMutex);
    if (!mutex)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD dwSelf = plat::CurrentThreadId();
    {
        std::lock_guard<std::mutex> guard(plat::WaitLock());
        if (mutex->m_dwOwner != dwSelf)
        {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        if (--mutex->m_dwRecursion > 0)
            return TRUE;
        mutex->m_dwOwner = 0;
    }
    plat::NotifyWaiters();
    return TRUE;
}
