#include "kernel/kobject.h"

#include <windows.h>

#include <mutex>
#include <unordered_map>

namespace plat
{
namespace
{

struct cHandleTable
{
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<cKObject>> objects;
    uintptr_t next = 0x100;
};

cHandleTable& Table()
{
    static cHandleTable* table = new cHandleTable; // never destroyed: handles may be closed at exit
    return *table;
}

thread_local DWORD t_dwLastError = 0;

} // namespace

HANDLE AddHandle(std::shared_ptr<cKObject> object)
{
    cHandleTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    // Handle values are multiples of four, as on Windows, and never reused within a run.
    uintptr_t value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<cKObject> LookupHandle(HANDLE h)
{
    cHandleTable& t = Table();
    std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
    return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE h)
{
    std::shared_ptr<cKObject> victim; // released outside the lock: a destructor may close other handles
    cHandleTable& t = Table();
    {
        std::lock_guard<std::mutex> guard(t.lock);
        auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
        if (it == t.objects.end())
            return false;
        victim = std::move(it->second);
        t.objects.erase(it);
    }
    return true;
}

} // namespace plat

DWORD GetLastError()
{
    return plat::t_dwLastError;
}

void SetLastError(DWORD dwErrCode)
{
    plat::t_dwLastError = dwErrCode;
}

BOOL CloseHandle(HANDLE hObject)
{
    if (!plat::RemoveHandle(hObject))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
