// COM: the per-thread library bracket and the creation of the layer's in-process classes.
//
// CoInitialize and CoUninitialize count per thread: the first CoInitialize of a thread gives S_OK,
// each further one S_FALSE, and every successful call needs its CoUninitialize. CoCreateInstance
// works only between them (CO_E_NOTINITIALIZED otherwise) and knows the classes this layer
// provides in-process (the DirectX diagnostics provider, <dxdiag.h>).
#pragma once

#include "oleauto.h"
#include "unknwn.h"

typedef GUID CLSID;
typedef const CLSID& REFCLSID;

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_REMOTE_SERVER 0x10
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)

// pvReserved must be null (E_INVALIDARG otherwise).
HRESULT CoInitialize(LPVOID pvReserved);
// Ends one CoInitialize of the calling thread; without one it does nothing.
void CoUninitialize();

// REGDB_E_CLASSNOTREG for a class the layer does not have or a context without
// CLSCTX_INPROC_SERVER (every class here is in-process); CLASS_E_NOAGGREGATION when pUnkOuter is
// set; E_NOINTERFACE when the object has no interface riid. *ppv is null after any failure.
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, LPVOID* ppv);
