// The C runtime calls whose behaviour the system relies on in their Windows form.
// Calls that take a path go through the layer's path mapping (Windows path in code page 932 to a
// Linux path); the system's code calls these in place of the C library's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

FILE* win_fopen(const char* path, const char* mode);
int win_remove(const char* path);
int win_rename(const char* oldname, const char* newname);

namespace plat
{
size_t ReadUnlocked(void* buffer, size_t size, size_t count, FILE* stream);
size_t WriteUnlocked(const void* buffer, size_t size, size_t count, FILE* stream);
} // namespace plat

// fread and fwrite without taking the stream's lock, for a stream that one thread uses alone.
//
// The record files move most of their bytes in pieces of a few bytes. A piece that the stream's
// buffer holds (or has room for) is copied there directly, as the C library's own getc and putc
// macros do for one byte; everything else (an empty or full buffer, the end of the file, an error,
// a stream in the other direction) takes the library's call.
inline size_t _fread_nolock(void* buffer, size_t size, size_t count, FILE* stream)
{
#if defined(__GLIBC__)
    if (size != 0 && count != 0 && count <= PTRDIFF_MAX / size &&
        stream->_IO_read_end - stream->_IO_read_ptr >= static_cast<std::ptrdiff_t>(size * count))
    {
        std::memcpy(buffer, stream->_IO_read_ptr, size * count);
        stream->_IO_read_ptr += size * count;
        return count;
    }
#endif
    return plat::ReadUnlocked(buffer, size, count, stream);
}

inline size_t _fwrite_nolock(const void* buffer, size_t size, size_t count, FILE* stream)
{
#if defined(__GLIBC__)
    if (size != 0 && count != 0 && count <= PTRDIFF_MAX / size &&
        stream->_IO_write_end - stream->_IO_write_ptr >= static_cast<std::ptrdiff_t>(size * count))
    {
        std::memcpy(stream->_IO_write_ptr, buffer, size * count);
        stream->_IO_write_ptr += size * count;
        return count;
    }
#endif
    return plat::WriteUnlocked(buffer, size, count, stream);
}

// The stream's next nBytes where its buffer already holds them, else null (nothing is read): a
// reader of many small pieces looks at a piece in place before it knows how long the piece is, and
// then passes the bytes it took with win_stream_skip (never more than it was shown). For a stream
// that one thread uses alone, as above.
inline const unsigned char* win_stream_peek(FILE* stream, size_t nBytes)
{
#if defined(__GLIBC__)
    if (nBytes <= PTRDIFF_MAX &&
        stream->_IO_read_end - stream->_IO_read_ptr >= static_cast<std::ptrdiff_t>(nBytes))
        return reinterpret_cast<const unsigned char*>(stream->_IO_read_ptr);
#else
    (void)stream;
    (void)nBytes;
#endif
    return nullptr;
}

inline void win_stream_skip(FILE* stream, size_t nBytes)
{
#if defined(__GLIBC__)
    stream->_IO_read_ptr += nBytes;
#else
    (void)stream;
    (void)nBytes;
#endif
}

// feof(stream) || ferror(stream) without taking the stream's lock (the same rule as above): the
// record readers ask it before each of their small reads.
inline bool win_stream_ended(FILE* stream)
{
#if defined(__GLIBC__)
    return feof_unlocked(stream) || ferror_unlocked(stream);
#else
    return std::feof(stream) || std::ferror(stream);
#endif
}

// The Windows C runtime's pseudo-random sequence, exactly: replays depend on it.
#define WIN_RAND_MAX 0x7fff
int win_rand();
void win_srand(unsigned int seed);
// The calling thread's state: a replay check compares it frame by frame without drawing.
unsigned int win_randstate();
