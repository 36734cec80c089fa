// Copies of a test's own process, for a test that stops a process at a random moment of its work
// many times over. Not for the programs.
//
// A copy is made in a moment and starts where its maker stands, with everything the maker has built;
// starting the program again costs its whole start-up each time (a large part of a second for a
// sanitized test program) and its set-up again.
#pragma once

#include "windef.h"

// Runs pfnWork(pContext) in a copy of the calling process; the copy ends with the result as its exit
// code and never returns to the caller's code. The copy holds the calling thread alone, so the
// caller must have no other thread (a lock another thread held would stay held in the copy for
// ever): a process that a test started for the purpose. A copy ends with its maker, whenever the
// maker ends, so that no copy outlives a stopped test. The copy's process id (OpenProcess,
// TerminateProcess and the waits take it as any other process of the user's), or 0 when no copy
// could be made.
DWORD PlatformTest_StartCopy(int (*pfnWork)(void* pContext), void* pContext);

// Waits for the end of a copy that this process made and collects it. TRUE with *pbKilled TRUE when
// it was ended from outside (TerminateProcess), or with *pbKilled FALSE and *pdwExitCode its exit
// code when it ended by itself (1 for an end by a fault). FALSE when the id is no copy of ours
// still to be collected.
BOOL PlatformTest_WaitCopy(DWORD dwProcessId, BOOL* pbKilled, DWORD* pdwExitCode);
