// The DirectX diagnostics provider: what the machine's DirectX looks like, as a tree of named
// containers holding named properties. Created with CoCreateInstance (CLSID_DxDiagProvider,
// CLSCTX_INPROC_SERVER, IID_IDxDiagProvider) and filled by Initialize.
//
// The tree describes this layer's software drawing interfaces:
//   "DxDiag_SystemInfo"            the DirectX version the interfaces implement
//   "DxDiag_DisplayDevices"        one child container per display device, named "0", "1", ...
// A child deeper down can be named by a dotted path ("DxDiag_DisplayDevices.0").
#pragma once

#include "objbase.h"

// {A65B8071-3BFE-4213-9A5B-491DA4461CA7}
inline const CLSID CLSID_DxDiagProvider = {
    0xA65B8071, 0x3BFE, 0x4213, {0x9A, 0x5B, 0x49, 0x1D, 0xA4, 0x46, 0x1C, 0xA7}};
// {9C6B4CB0-23F8-49CC-A3ED-45A55000A6D2}
inline const IID IID_IDxDiagProvider = {
    0x9C6B4CB0, 0x23F8, 0x49CC, {0xA3, 0xED, 0x45, 0xA5, 0x50, 0x00, 0xA6, 0xD2}};
// {7D0F462F-4064-4862-BC7F-933E5058C10F}
inline const IID IID_IDxDiagContainer = {
    0x7D0F462F, 0x4064, 0x4862, {0xBC, 0x7F, 0x93, 0x3E, 0x50, 0x58, 0xC1, 0x0F}};

#define DXDIAG_DX9_SDK_VERSION 111
// A name does not fit the caller's buffer (nothing is written then).
#define DXDIAG_E_INSUFFICIENT_BUFFER ((HRESULT)0x8007007AL)

// dwSize: sizeof, or 16 (the structure's size in 32-bit programs); dwDxDiagHeaderVersion:
// DXDIAG_DX9_SDK_VERSION; pReserved: null.
typedef struct _DXDIAG_INIT_PARAMS
{
    DWORD dwSize;
    DWORD dwDxDiagHeaderVersion;
    BOOL bAllowWHQLChecks;
    VOID* pReserved;
} DXDIAG_INIT_PARAMS;
#define DXDIAG_INIT_PARAMS_SIZE_WIN32 16

// Names are compared exactly (case counts). Unknown names and indices give E_INVALIDARG, null
// pointers E_POINTER. A child container is an object of its own: it stays valid after its parent
// and the provider are released.
struct IDxDiagContainer : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetNumberOfChildContainers(DWORD* pdwCount) = 0;
    // The name of child dwIndex with its closing zero into cchContainer characters.
    virtual HRESULT STDMETHODCALLTYPE EnumChildContainerNames(DWORD dwIndex, LPWSTR pwszContainer,
                                                              DWORD cchContainer) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChildContainer(LPCWSTR pwszContainer,
                                                        IDxDiagContainer** ppInstance) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNumberOfProps(DWORD* pdwCount) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumPropNames(DWORD dwIndex, LPWSTR pwszPropName,
                                                    DWORD cchPropName) = 0;
    // pvarProp must hold a valid variant (VariantInit): it is cleared, then given a copy of the
    // value (VT_BSTR, VT_BOOL or VT_UI4), which the caller frees with VariantClear.
    virtual HRESULT STDMETHODCALLTYPE GetProp(LPCWSTR pwszPropName, VARIANT* pvarProp) = 0;

protected:
    ~IDxDiagContainer() = default;
};

struct IDxDiagProvider : IUnknown
{
    // Gathers the information. E_INVALIDARG for parameters other than the above. A second
    // Initialize gathers it again; containers already handed out keep what they held.
    virtual HRESULT STDMETHODCALLTYPE Initialize(DXDIAG_INIT_PARAMS* pParams) = 0;
    // CO_E_NOTINITIALIZED before Initialize.
    virtual HRESULT STDMETHODCALLTYPE GetRootContainer(IDxDiagContainer** ppInstance) = 0;

protected:
    ~IDxDiagProvider() = default;
};

typedef IDxDiagProvider* LPDXDIAGPROVIDER;
typedef IDxDiagContainer* LPDXDIAGCONTAINER;
