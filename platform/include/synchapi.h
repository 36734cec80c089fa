// Events, mutexes, waits and Sleep.
#pragma once

#include "minwinbase.h"

#define INFINITE 0xFFFFFFFF

#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)
// WAIT_TIMEOUT (258) is in winerror.h.

// lpName must be null: events are only shared through their handles here (ERROR_NOT_SUPPORTED
// otherwise).
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCSTR lpName);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);

// A named mutex (code page 932 name, case-sensitive, at most 120 bytes) is one object within the
// process and is seen by every process of the same user: when another handle to the name is open
// here or in another process, the call succeeds with GetLastError() == ERROR_ALREADY_EXISTS and
// bInitialOwner is ignored. Ownership is per process: waits and ReleaseMutex order the threads of
// this process only.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
// Fails with ERROR_NOT_OWNER unless the calling thread owns the mutex.
BOOL ReleaseMutex(HANDLE hMutex);

// Thread handles (signalled once the thread ended), events and mutexes. WAIT_ABANDONED when the
// mutex's previous owner ended without releasing it (the caller owns it now). Time-outs count real
// time, also while tests drive the manual clock of testhost.h.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);

// Sleep(0) gives the rest of the time slice to other threads. See testhost.h for the manual clock.
void Sleep(DWORD dwMilliseconds);
