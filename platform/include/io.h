// The C runtime's low-level file calls on a stream's descriptor.
#pragma once

#include <cstdio>

// The descriptor under a stream; -1 (errno EBADF) for a stream that has none of its own.
int _fileno(FILE* stream);
// Writes what the system holds of the descriptor's file to the disk, as FlushFileBuffers does for a
// handle: 0 once it is there, -1 with errno on failure. Flush the stream first.
int _commit(int fd);
// The length in bytes of the file under a descriptor, as the descriptor sees it now; -1 (errno set)
// for a bad descriptor or one that has no length (a pipe, a device).
long long _filelengthi64(int fd);
