// Icons loaded from resources, for the hosts (a window's icon) and the message box. Internal to the
// platform layer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace plat
{

// An icon's picture as 0xAARRGGBB values, rows top-down; the AND mask of the icon is the alpha of
// pictures that carry none of their own. False for a handle that is no icon.
bool GetIconPixels(HICON hIcon, int& nWidth, int& nHeight, std::vector<uint32_t>& argb);

} // namespace plat
