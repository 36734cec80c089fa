// The test controls of testdraw.h as the drawing interfaces consult them. Internal to the platform
// layer.
#pragma once

#include <testdraw.h>

namespace plat
{

// Counts the call; true when it is to fail now.
bool TestCallFails(ePlatformTestCall eCall);
// The caps a test put in place of the device's own.
void ApplyTestCaps(D3DCAPS9& c);
bool TestDirect3DCreate9Fails();
// 0 when not known.
DWORD DesktopRefreshRate();

} // namespace plat
