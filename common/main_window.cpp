#include "common/main_window.h"

#include <atomic>

namespace
{

// Atomics: the checked containers report bad indexes from any thread (stage loader, game thread).
std::atomic<HWND> g_hMainWnd{nullptr};
std::atomic<MainWindowCloser> g_pfnMainWindowCloser{&PostCloseToWindow};

} // namespace

void SetMainWindow(HWND hWnd)
{
    g_hMainWnd.store(hWnd);
}

HWND GetMainWindow()
{
    return g_hMainWnd.load();
}

void PostCloseToWindow(HWND hWnd)
{
    // Before a main window exists there is nothing to close; a post without a window would land in
    // the calling thread's own queue instead.
    if (hWnd)
        PostMessageA(hWnd, WM_CLOSE, 0, 0);
}

MainWindowCloser SetMainWindowCloser(MainWindowCloser pfnCloser)
{
    return g_pfnMainWindowCloser.exchange(pfnCloser ? pfnCloser : &PostCloseToWindow);
}

void RequestMainWindowClose()
{
    g_pfnMainWindowCloser.load()(GetMainWindow());
}
