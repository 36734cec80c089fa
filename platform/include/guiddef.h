// Globally unique identifiers: the names of COM interfaces (IIDs) and classes.
#pragma once

#include "windef.h"

// Identifiers are passed by const reference and compared by value, so separately defined copies of
// one identifier match.
typedef struct _GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID;
typedef GUID IID;
typedef GUID* LPGUID;
typedef const GUID* LPCGUID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;

// The members take 4 + 2 + 2 + 8 bytes with no padding; a DWORD as wide as 64-bit Linux's long
// would stop the build here.
static_assert(sizeof(GUID) == 16, "GUID layout");

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 && a.Data4[0] == b.Data4[0] &&
           a.Data4[1] == b.Data4[1] && a.Data4[2] == b.Data4[2] && a.Data4[3] == b.Data4[3] &&
           a.Data4[4] == b.Data4[4] && a.Data4[5] == b.Data4[5] && a.Data4[6] == b.Data4[6] &&
           a.Data4[7] == b.Data4[7];
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
// IID is an alias of GUID, so this overload compares interface ids too.
inline bool operator==(REFGUID a, REFGUID b)
{
    return IsEqualGUID(a, b);
}
