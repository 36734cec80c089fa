// The base of every COM interface: reference counting and the query for other interfaces of the
// same object.
#pragma once

#include "guiddef.h"
#include "winerror.h"

#define STDMETHODCALLTYPE

// {00000000-0000-0000-C000-000000000046}
inline const IID IID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// An object lives while its count is above zero; Release returns the count left. QueryInterface
// gives E_NOINTERFACE (and a null pointer) for interfaces the object does not have.
struct IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};
typedef IUnknown* LPUNKNOWN;
