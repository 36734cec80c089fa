// Automation strings and variants, as the diagnostics provider hands its properties out.
//
// A BSTR is a UTF-16 text with its length in bytes (a 32-bit count) stored just before the first
// character and a zero after the last; it is made by SysAllocString and freed by SysFreeString. A
// VARIANT is a typed value: its vt names which member holds it. VariantInit makes one empty;
// VariantClear frees what it owns (a BSTR's text) and makes it empty again.
#pragma once

#include "windef.h"
#include "winerror.h"

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;
typedef OLECHAR* BSTR;

typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

// The value types the layer's objects hand out.
enum VARENUM
{
    VT_EMPTY = 0,
    VT_I4 = 3,
    VT_BSTR = 8,
    VT_BOOL = 11,
    VT_UI4 = 19,
};

#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)

typedef struct tagVARIANT
{
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union
    {
        LONG lVal;
        ULONG ulVal;
        VARIANT_BOOL boolVal;
        BSTR bstrVal;
    };
} VARIANT;
typedef VARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;

// A copy of the zero-terminated text; null for a null text or when memory runs out.
BSTR SysAllocString(const OLECHAR* psz);
// The first cch characters of psz (or cch zeros when psz is null), then a zero.
BSTR SysAllocStringLen(const OLECHAR* psz, UINT cch);
// Null is allowed.
void SysFreeString(BSTR bstr);
// Characters, not counting the closing zero; 0 for null.
UINT SysStringLen(BSTR bstr);

void VariantInit(VARIANTARG* pvarg);
// DISP_E_BADVARTYPE for a type this layer does not know (the variant is then left as it was).
HRESULT VariantClear(VARIANTARG* pvarg);
