// COM's per-thread bracket, the creation of the layer's in-process classes, automation strings and
// variants.
#include "kernel/com.h"

#include <dxdiag.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace plat
{
namespace
{

// CoInitialize calls of this thread not yet ended by CoUninitialize.
thread_local unsigned t_nComInits = 0;

// One row of the class table: CoCreateInstance compares the id and calls the function beside it.
struct cComClass
{
    const CLSID* m_pClsid;
    pfnCreateComObject m_pfnCreate;
};

// Searched from the front, so the first matching id wins. A class without a row here ends in
// REGDB_E_CLASSNOTREG.
const cComClass kClasses[] = {
    {&CLSID_DxDiagProvider, &CreateDxDiagProvider},
};

// A BSTR's block: the byte count, the characters, a closing zero. The count sits right before the
// characters, which start 8 bytes into the block so that they keep the allocator's alignment.
constexpr size_t kBstrHeader = 8;

BSTR AllocBstr(const OLECHAR* psz, size_t cch)
{
    // Dividing the limit instead of multiplying cch keeps the test itself from overflowing. With
    // 2-byte characters the largest count is 2147483642, whose block of 8 + 2147483643 * 2 bytes
    // still fits in 32 bits.
    if (cch > (UINT32_MAX - kBstrHeader) / sizeof(OLECHAR) - 1)
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(kBstrHeader + (cch + 1) * sizeof(OLECHAR)));
    if (!block)
        return nullptr;
    BSTR text = reinterpret_cast<BSTR>(block + kBstrHeader);
    const uint32_t cb = static_cast<uint32_t>(cch * sizeof(OLECHAR));
    std::memcpy(block + kBstrHeader - sizeof cb, &cb, sizeof cb);
    // Without a source the characters are zeroed but the length stays cch, so
    // SysAllocStringLen(nullptr, n) gives a buffer to fill in.
    if (psz)
        std::memcpy(text, psz, cch * sizeof(OLECHAR));
    else
        std::memset(text, 0, cch * sizeof(OLECHAR));
    text[cch] = 0;
    return text;
}

} // namespace
} // namespace plat

HRESULT CoInitialize(LPVOID pvReserved)
{
    if (pvReserved)
        return E_INVALIDARG;
    // Repeated calls return S_FALSE but still count, so each needs its own CoUninitialize.
    return plat::t_nComInits++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize()
{
    // A surplus call is ignored; the unsigned count would otherwise wrap, and the thread would
    // pass for initialized.
    if (plat::t_nComInits > 0)
        --plat::t_nComInits;
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (plat::t_nComInits == 0)
        return CO_E_NOTINITIALIZED;
    for (const plat::cComClass& c : plat::kClasses)
    {
        if (!IsEqualGUID(*c.m_pClsid, rclsid))
            continue;
        if (!(dwClsContext & CLSCTX_INPROC_SERVER))
            return REGDB_E_CLASSNOTREG;
        if (pUnkOuter)
            return CLASS_E_NOAGGREGATION;
        return c.m_pfnCreate(riid, ppv);
    }
    return REGDB_E_CLASSNOTREG;
}

BSTR SysAllocString(const OLECHAR* psz)
{
    if (!psz)
        return nullptr;
    size_t n = 0;
    while (psz[n])
        ++n;
    return plat::AllocBstr(psz, n);
}

BSTR SysAllocStringLen(const OLECHAR* psz, UINT cch)
{
    return plat::AllocBstr(psz, cch);
}

void SysFreeString(BSTR bstr)
{
    // The pointer handed out lies kBstrHeader bytes into the block, and free needs the block's
    // start.
    if (bstr)
        std::free(reinterpret_cast<unsigned char*>(bstr) - plat::kBstrHeader);
}

UINT SysStringLen(BSTR bstr)
{
    if (!bstr)
        return 0;
    uint32_t cb;
    std::memcpy(&cb, reinterpret_cast<unsigned char*>(bstr) - sizeof cb, sizeof cb);
    // The stored count is in bytes and excludes the closing zero; embedded zeros count as
    // characters.
    return cb / sizeof(OLECHAR);
}

void VariantInit(VARIANTARG* pvarg)
{
    if (!pvarg)
        return;
    std::memset(pvarg, 0, sizeof *pvarg);
    pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg)
{
    if (!pvarg)
        return E_INVALIDARG;
    switch (pvarg->vt)
    {
        case VT_EMPTY:
        case VT_I4:
        case VT_BOOL:
        case VT_UI4:
            break;
        case VT_BSTR:
            SysFreeString(pvarg->bstrVal);
            break;
        default:
            // An unknown type is left untouched, since what it holds can't be released here.
            return DISP_E_BADVARTYPE;
    }
    // Back to VT_EMPTY, so that a second clear doesn't free the same string again.
    VariantInit(pvarg);
    return S_OK;
}
