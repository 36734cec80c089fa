// Message boxes: the system's box, or the drawing layer's while it runs full screen.
#include "common/message_box.h"

#include "common/logs.h"
#include "common/main_window.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace
{

// Shows message boxes either through MessageBoxA or, while a registered route reports full screen,
// through that route. The formatted boxes build their text in FormatInto, and ShowMessageOwned
// picks the way anew at each call. g_pRoute is null without a route and otherwise points at
// g_Route, the copy kept here. ConfirmQuit bypasses the route and calls MessageBoxA itself.
std::atomic<const cFullScreenBoxRoute*> g_pRoute{nullptr};
cFullScreenBoxRoute g_Route;

constexpr size_t kFormatBuffer = 1024;

// vsnprintf cuts at the byte; a cut that leaves a lead byte at the end drops it too.
void FormatInto(char (&buf)[kFormatBuffer], const char* lpFormat, va_list args)
{
    const int n = std::vsnprintf(buf, sizeof buf, lpFormat, args);
    if (n < 0)
    {
        buf[0] = '\0';
        return;
    }
    if (static_cast<size_t>(n) >= sizeof buf)
    {
        size_t i = 0, keep = 0;
        // The walk starts at the front because a trail byte can have a lead byte's value, so the
        // end alone can't be judged. With 1022 single bytes and then a lead byte at index 1022,
        // 1022 + 2 exceeds 1023, and the text ends at 1022.
        while (i < sizeof buf - 1)
        {
            const size_t step = IsDBCSLeadByte(static_cast<BYTE>(buf[i])) ? 2 : 1;
            if (i + step > sizeof buf - 1)
                break;
            i += step;
            keep = i;
        }
        buf[keep] = '\0';
    }
}

} // namespace

void SetFullScreenBoxRoute(const cFullScreenBoxRoute* pRoute)
{
    if (pRoute)
    {
        // The copy is filled before the pointer to it is published, and the caller's struct need
        // not outlive the call.
        g_Route = *pRoute;
        g_pRoute.store(&g_Route);
    }
    else
        g_pRoute.store(nullptr);
}

int ShowMessageOwned(HWND hOwner, const char* lpText, const char* lpCaption, UINT uType)
{
    const cFullScreenBoxRoute* route = g_pRoute.load();
    // A route with either function missing counts as none; hOwner has no effect on the route.
    if (route && route->pfnIsFullScreen && route->pfnShow && route->pfnIsFullScreen())
        return route->pfnShow(lpText, lpCaption, uType);
    return MessageBoxA(hOwner, lpText, lpCaption, uType);
}

int ShowMessage(const char* lpText, const char* lpCaption, UINT uType)
{
    return ShowMessageOwned(GetActiveWindow(), lpText, lpCaption, uType);
}

int ErrorMessage(const char* lpText)
{
    return ShowMessage(lpText, "エラー", MB_OK);
}

int ErrorBox(const char* lpFormat, ...)
{
    char buf[kFormatBuffer];
    va_list args;
    va_start(args, lpFormat);
    FormatInto(buf, lpFormat, args);
    va_end(args);
    return ErrorMessage(buf);
}

int ErrorBoxOwned(HWND hOwner, const char* lpFormat, ...)
{
    char buf[kFormatBuffer];
    va_list args;
    va_start(args, lpFormat);
    FormatInto(buf, lpFormat, args);
    va_end(args);
    return ShowMessageOwned(hOwner, buf, "エラー", MB_OK);
}

int DebugBox(const char* lpFormat, ...)
{
    if (!IsErrorLogEnabled())
        return 0;
    char buf[kFormatBuffer];
    va_list args;
    va_start(args, lpFormat);
    FormatInto(buf, lpFormat, args);
    va_end(args);
    return ErrorMessage(buf);
}

int OutOfMemory()
{
    ErrorMessage("メモリが不足しています！");
    return PostMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
}

bool ConfirmQuit(HWND hOwner)
{
    return MessageBoxA(hOwner, "終了しますか？\n", "終了確認", MB_YESNO) == IDYES;
}

void BeginWaitCursor()
{
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
}

void EndWaitCursor()
{
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
}
