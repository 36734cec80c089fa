// Other processes of the same user: opening one by its id, ending it, waiting for its end.
#pragma once

#include "windef.h"

#define PROCESS_TERMINATE 0x0001
#define SYNCHRONIZE 0x00100000L
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_QUERY_LIMITED_INFORMATION 0x1000
#define PROCESS_ALL_ACCESS 0x001FFFFFL

// A handle to a running process of the same user: waitable (WaitForSingleObject is signalled once it
// has ended), closed with CloseHandle. ERROR_INVALID_PARAMETER when there is no such process (or it
// has ended), ERROR_ACCESS_DENIED when it belongs to another user.
HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
// Ends the process at once (it gets no chance to clean up, as on Windows); the exit code is what
// GetExitCodeProcess reports for a child of ours, otherwise 1 as the end of a killed process.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
// STILL_ACTIVE while it runs.
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// The full path of the process's program in Windows form ("C:\...\Game.exe"), for a handle opened
// with PROCESS_QUERY_INFORMATION or PROCESS_QUERY_LIMITED_INFORMATION (else ERROR_ACCESS_DENIED).
// dwFlags must be 0 (the Windows path form). *lpdwSize gives the buffer's size in bytes and gets the
// path's length without its terminating zero; a buffer too small fails with
// ERROR_INSUFFICIENT_BUFFER. A process that has ended fails with ERROR_INVALID_PARAMETER.
BOOL QueryFullProcessImageNameA(HANDLE hProcess, DWORD dwFlags, LPSTR lpExeName, PDWORD lpdwSize);
