// Threads: creation, identity, exit codes, suspension.
//
// Suspension is cooperative: SuspendThread raises the thread's suspend count, and the thread stops at
// its next call into the layer (a wait, Sleep, message retrieval, a clock, a file or drawing call)
// until the count is back at 0. A suspended thread does not end: its return from the thread
// procedure is such a call too. A thread suspending itself stops inside SuspendThread.
//
// No thread is ever killed: TerminateThread fails (see below), so every loop must watch its quit
// signal.
#pragma once

#include "minwinbase.h"

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID lpThreadParameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
#define MAXIMUM_SUSPEND_COUNT 0x7f

// The handle is a waitable object, signalled when the thread has ended; the thread runs on when the
// handle is closed. dwStackSize is a minimum: a smaller request than the system's default gets the
// default. dwCreationFlags accepts 0 and CREATE_SUSPENDED. Thread ids are never reused within a run,
// so a message posted to the id of an ended thread cannot reach a newer thread.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);

// A pseudo handle that means "the calling thread" wherever a thread handle is taken.
HANDLE GetCurrentThread();
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// STILL_ACTIVE while the thread runs, then the value its procedure returned.
BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode);

// Both return the previous suspend count, or (DWORD)-1 with GetLastError set: ERROR_INVALID_HANDLE,
// ERROR_ACCESS_DENIED for a thread that has ended, ERROR_SIGNAL_REFUSED past MAXIMUM_SUSPEND_COUNT.
DWORD SuspendThread(HANDLE hThread);
DWORD ResumeThread(HANDLE hThread);

// Always fails with ERROR_ACCESS_DENIED (ERROR_INVALID_HANDLE for a handle that is not a thread):
// cutting a thread off would leave its locks held and its objects half-changed. Callers report the
// thread that did not end and leave what it uses alone.
BOOL TerminateThread(HANDLE hThread, DWORD dwExitCode);
