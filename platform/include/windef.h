// Basic types of the Windows interfaces, with their Windows widths on 64-bit Linux:
// LONG and DWORD are 32 bits, WPARAM/LPARAM/LRESULT are pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

// Supplies the scalar, pointer and handle types, packing macros and small structs that the other
// interface headers build on. Widths that must match Windows use fixed-width integers, because
// long is 64 bits on 64-bit Linux. Integers that may carry a pointer use uintptr_t or intptr_t,
// and the assertions at the end stop the build if the key widths change.
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int INT;
typedef unsigned int UINT;
typedef short SHORT;
typedef unsigned short USHORT;
typedef char CHAR;
typedef unsigned char UCHAR;
// wchar_t is 32 bits on Linux, so wide literals for this type are written u"..." and not L"...".
typedef char16_t WCHAR;
typedef float FLOAT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef uint64_t DWORD64;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef LONG HRESULT;
typedef WORD ATOM;
typedef DWORD COLORREF;

typedef void VOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef BYTE* LPBYTE;
typedef BOOL* LPBOOL;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef LONG* LPLONG;
typedef WORD* LPWORD;
typedef INT* LPINT;

typedef void* HANDLE;
typedef HANDLE* LPHANDLE;

// Each use makes its own struct type, so passing an HMENU where an HWND is expected does not
// compile. The struct is only a tag for the pointer type.
#define MG_DECLARE_HANDLE(name)                                                                              \
    struct name##__                                                                                          \
    {                                                                                                        \
        int unused;                                                                                          \
    };                                                                                                       \
    typedef struct name##__* name

MG_DECLARE_HANDLE(HWND);
MG_DECLARE_HANDLE(HINSTANCE);
MG_DECLARE_HANDLE(HMENU);
MG_DECLARE_HANDLE(HDC);
MG_DECLARE_HANDLE(HGDIOBJ_);
MG_DECLARE_HANDLE(HICON);
MG_DECLARE_HANDLE(HACCEL);
MG_DECLARE_HANDLE(HHOOK);
MG_DECLARE_HANDLE(HRSRC);
typedef HINSTANCE HMODULE;
// Being void*, it accepts an HBITMAP or HPEN without a cast; going back needs one in C++.
typedef void* HGDIOBJ;
typedef void* HGLOBAL;
typedef HICON HCURSOR;

#define CALLBACK
#define WINAPI
#define APIENTRY
#define CONST const

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef NULL
#define NULL nullptr
#endif

#define MAX_PATH 260

#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a)&0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b)&0xff))) << 8))
// The high half is widened to DWORD before the shift, so b = 0x8000 does not overflow a signed
// int.
#define MAKELONG(a, b)                                                                                       \
    ((LONG)(((WORD)((DWORD_PTR)(a)&0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b)&0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xffff))
// The WORD cast drops bits 32 and up: a sign-extended 0xFFFFFFFF80000000 gives 0x8000. The result
// is unsigned, so signed coordinates need a cast to short.
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))

typedef struct tagPOINT
{
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE
{
    LONG cx;
    LONG cy;
} SIZE, *LPSIZE;

typedef struct tagRECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

// The halves overlay QuadPart in little-endian order: HighPart 1 with LowPart 0 reads as
// 4294967296.
typedef union _LARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER, *PLARGE_INTEGER;

typedef union _ULARGE_INTEGER
{
    struct
    {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER, *PULARGE_INTEGER;

// Aligned to 4 bytes only, so combine the halves through ULARGE_INTEGER instead of casting the
// pointer to a 64-bit one.
typedef struct _FILETIME
{
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

typedef INT_PTR(CALLBACK* FARPROC)();

static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4, "Windows widths");
static_assert(sizeof(WPARAM) == sizeof(void*) && sizeof(LPARAM) == sizeof(void*), "pointer-sized");
