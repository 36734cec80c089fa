// The driver's DirectX version, read from the DirectX diagnostics provider.
#include "game/shell/directx_version.h"

#include <dxdiag.h>
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

// A null text is read as an empty one. The scan ends at the first character that is not a digit,
// so "11.1" gives 11.
int DirectXVersionFromDdiText(const char* lpText)
{
    int n = 0;
    for (const char* p = lpText ? lpText : ""; *p >= '0' && *p <= '9'; ++p)
    {
        if (n > 9999999) // no driver names a version this long: stop before the number overflows
            break;
        // The check above lets n reach at most 9999999 here, so the largest result is 99999999,
        // which fits an int.
        n = n * 10 + (*p - '0');
    }
    return n == 0 ? 99999 : n;
}

namespace
{

// COM must already be initialised on the calling thread. A failure at any step leaves 99999 as the
// answer.
int VersionFromProvider()
{
    IDxDiagProvider* lpProvider = nullptr;
    if (FAILED(CoCreateInstance(CLSID_DxDiagProvider, nullptr, CLSCTX_INPROC_SERVER, IID_IDxDiagProvider,
                                reinterpret_cast<void**>(&lpProvider))) ||
        !lpProvider)
        return 99999;
    int nVersion = 99999;
    DXDIAG_INIT_PARAMS params{};
    params.dwSize = DXDIAG_INIT_PARAMS_SIZE_WIN32;
    params.dwDxDiagHeaderVersion = DXDIAG_DX9_SDK_VERSION;
    params.bAllowWHQLChecks = FALSE;
    params.pReserved = nullptr;
    IDxDiagContainer* lpRoot = nullptr;
    IDxDiagContainer* lpDevices = nullptr;
    IDxDiagContainer* lpFirst = nullptr;
    // Each call uses the pointer the previous one delivered, so the chain stops at the first
    // failure and the later pointers stay null for the release tests below.
    if (SUCCEEDED(lpProvider->Initialize(&params)) && SUCCEEDED(lpProvider->GetRootContainer(&lpRoot)) &&
        SUCCEEDED(lpRoot->GetChildContainer(u"DxDiag_DisplayDevices", &lpDevices)))
    {
        DWORD nCount = 0;
        WCHAR szName[64];
        if (SUCCEEDED(lpDevices->GetNumberOfChildContainers(&nCount)) && nCount > 0 &&
            SUCCEEDED(lpDevices->EnumChildContainerNames(0, szName, 64)) &&
            SUCCEEDED(lpDevices->GetChildContainer(szName, &lpFirst)))
        {
            VARIANT var;
            VariantInit(&var);
            if (SUCCEEDED(lpFirst->GetProp(u"szDDIVersionEnglish", &var)) && var.vt == VT_BSTR && var.bstrVal)
            {
                char szText[100] = {};
                // The size passed is one less than the zeroed buffer, so the last byte stays 0 and
                // the text is terminated even when the conversion runs out of room.
                WideCharToMultiByte(CP_ACP, 0, var.bstrVal, -1, szText, sizeof szText - 1, nullptr, nullptr);
                nVersion = DirectXVersionFromDdiText(szText);
            }
            VariantClear(&var);
        }
    }
    if (lpFirst)
        lpFirst->Release();
    if (lpDevices)
        lpDevices->Release();
    if (lpRoot)
        lpRoot->Release();
    lpProvider->Release();
    return nVersion;
}

} // namespace

int GetDirectXVersion()
{
    if (FAILED(CoInitialize(nullptr)))
        return 0;
    // The helper releases its interfaces before it returns, as they must be gone before
    // CoUninitialize.
    int nVersion = VersionFromProvider();
    CoUninitialize();
    return nVersion;
}
