// The in-process COM classes of the layer, as CoCreateInstance finds them. Internal to the platform
// layer.
#pragma once

#include <objbase.h>

namespace plat
{

// Creates the object and gives its interface riid in *ppv (E_NOINTERFACE when it has none).
typedef HRESULT (*pfnCreateComObject)(REFIID riid, void** ppv);

// The DirectX diagnostics provider (dx/dxdiag.cpp).
HRESULT CreateDxDiagProvider(REFIID riid, void** ppv);

} // namespace plat
