#include "kernel/kobject.h"

#include "kernel/handle_table.h"

#include <windows.h>

namespace plat
{
namespace
{

// Handle values are multiples of four, as on Windows, and never reused within a run. Never
// destroyed: handles may be closed at exit.
cHandleTable<HANDLE, cKObject>& KernelTable()
{
    static auto* pTable = new cHandleTable<HANDLE, cKObject>(cHandleSpace{0x100, 4});
    return *pTable;
}

thread_local DWORD t_dwLastError = 0;

} // namespace

HANDLE AddHandle(std::shared_ptr<cKObject> object)
{
    return KernelTable().Add(std::move(object));
}

std::shared_ptr<cKObject> LookupHandle(HANDLE h)
{
    return KernelTable().Find(h);
}

bool RemoveHandle(HANDLE h)
{
    return KernelTable().Remove(h);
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
