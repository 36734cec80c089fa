// The C runtime calls whose behaviour the system relies on in their Windows form.
// Calls that take a path go through the layer's path mapping (Windows path in code page 932 to a
// Linux path); the system's code calls these in place of the C library's own.
#pragma once

#include <cstdio>

FILE* win_fopen(const char* path, const char* mode);
int win_remove(const char* path);
int win_rename(const char* oldname, const char* newname);

// fread and fwrite without taking the stream's lock, for a stream that one thread uses alone.
size_t _fread_nolock(void* buffer, size_t size, size_t count, FILE* stream);
size_t _fwrite_nolock(const void* buffer, size_t size, size_t count, FILE* stream);

// The Windows C runtime's pseudo-random sequence, exactly: replays depend on it.
#define WIN_RAND_MAX 0x7fff
int win_rand();
void win_srand(unsigned int seed);
