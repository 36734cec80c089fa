// The system colours: the classic scheme, and one brush per colour that lives for the whole run.
#include "gdi/gdi_surface.h"
#include "user/window_manager.h"

#include <mutex>

namespace plat
{
namespace
{

const COLORREF kColors[] = {
    RGB(200, 200, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
};
constexpr int kColorCount = static_cast<int>(sizeof(kColors) / sizeof(kColors[0]));

COLORREF Source(int index)
{
    return index >= 0 && index < kColorCount ? kColors[index] : 0;
}

struct cRegistration
{
    cRegistration() { SetSysColorSource(Source); }
};

} // namespace

void RegisterSysColors()
{
    static cRegistration once;
}

} // namespace plat

DWORD GetSysColor(int nIndex)
{
    return plat::Source(nIndex);
}

HBRUSH GetSysColorBrush(int nIndex)
{
    if (nIndex < 0 || nIndex >= plat::kColorCount)
        return nullptr;
    static std::mutex lock;
    static HBRUSH brushes[plat::kColorCount] = {};
    std::lock_guard<std::mutex> guard(lock);
    if (!brushes[nIndex])
        brushes[nIndex] = CreateSolidBrush(plat::kColors[nIndex]);
    return brushes[nIndex];
}
