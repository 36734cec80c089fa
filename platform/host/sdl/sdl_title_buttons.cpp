// The title-bar buttons of a decorated window on X11. Kept apart from the host, since the X11
// headers that SDL's window-manager information brings define names that clash with the
// Windows-shaped ones.
#include "host/sdl/sdl_title_buttons.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace plat
{

void AskTitleButtons(SDL_Window* pWindow, bool bClose, bool bMinimize, bool bMaximize, bool bResizable)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &wm) || wm.subsystem != SDL_SYSWM_X11)
        return;
    // Xlib as SDL itself uses it: the library the running X11 driver has loaded, found at run time,
    // so that the programs link nothing more.
    using tInternAtom = Atom (*)(Display*, const char*, Bool);
    using tChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
    using tFlush = int (*)(Display*);
    static void* const pXlib = SDL_LoadObject("libX11.so.6");
    if (!pXlib)
        return;
    const auto pfnInternAtom = reinterpret_cast<tInternAtom>(SDL_LoadFunction(pXlib, "XInternAtom"));
    const auto pfnChangeProperty =
        reinterpret_cast<tChangeProperty>(SDL_LoadFunction(pXlib, "XChangeProperty"));
    const auto pfnFlush = reinterpret_cast<tFlush>(SDL_LoadFunction(pXlib, "XFlush"));
    if (!pfnInternAtom || !pfnChangeProperty || !pfnFlush)
        return;
    Display* pDisplay = wm.info.x11.display;
    const Atom hints = pfnInternAtom(pDisplay, "_MOTIF_WM_HINTS", False);
    if (hints == None)
        return;
    // The Motif hints: flags, functions, decorations, input mode, status. Only the functions are
    // given (the frame and its title stay the window manager's), and they name the buttons.
    enum : unsigned long
    {
        kHintsFunctions = 1ul << 0,
        kFuncResize = 1ul << 1,
        kFuncMove = 1ul << 2,
        kFuncMinimize = 1ul << 3,
        kFuncMaximize = 1ul << 4,
        kFuncClose = 1ul << 5,
    };
    unsigned long functions = kFuncMove;
    if (bResizable)
        functions |= kFuncResize;
    if (bMinimize)
        functions |= kFuncMinimize;
    if (bMaximize && bResizable)
        functions |= kFuncMaximize;
    if (bClose)
        functions |= kFuncClose;
    long values[5] = {static_cast<long>(kHintsFunctions), static_cast<long>(functions), 0, 0, 0};
    pfnChangeProperty(pDisplay, wm.info.x11.window, hints, hints, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(values), 5);
    pfnFlush(pDisplay);
#else
    (void)pWindow;
    (void)bClose;
    (void)bMinimize;
    (void)bMaximize;
    (void)bResizable;
#endif
}

} // namespace plat
