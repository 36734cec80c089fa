// Virtual memory: large zero-filled blocks straight from the system, for storage of many megabytes
// that the program fills itself (a stage's layers of cells).
#pragma once

#include "windef.h"

#define MEM_COMMIT 0x00001000
#define MEM_RESERVE 0x00002000
#define MEM_RELEASE 0x00008000
#define MEM_LARGE_PAGES 0x20000000

#define PAGE_READWRITE 0x04

// Only the form the system uses: a new block (lpAddress null) reserved and committed at once
// (MEM_RESERVE | MEM_COMMIT, and MEM_LARGE_PAGES if it likes) with PAGE_READWRITE. Its bytes read
// zero until written. Blocks of a megabyte and more, and those of any size that add
// MEM_LARGE_PAGES, are placed on 2 MB boundaries, rounded up to whole 2 MB and backed by large pages
// where the system has them, so that filling one costs a few page faults instead of one every 4 KB.
// (Windows would ask the size of a MEM_LARGE_PAGES block in whole large pages; here any size is
// fine.) Any other form fails with ERROR_INVALID_PARAMETER, a block the address space cannot hold
// with ERROR_NOT_ENOUGH_MEMORY.
LPVOID VirtualAlloc(LPVOID lpAddress, SIZE_T dwSize, DWORD flAllocationType, DWORD flProtect);
// MEM_RELEASE of a block VirtualAlloc gave, with dwSize 0; anything else fails with
// ERROR_INVALID_PARAMETER and frees nothing.
BOOL VirtualFree(LPVOID lpAddress, SIZE_T dwSize, DWORD dwFreeType);
