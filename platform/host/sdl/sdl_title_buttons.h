// The buttons a window manager puts in a decorated window's title bar. Internal to the platform layer.
#pragma once

struct SDL_Window;

namespace plat
{

// Asks the desktop's window manager for the title-bar buttons the window's style gives it (and
// for the sizing frame when it is resizable), through the Motif hints most X11 window managers
// honour: a button the window has no use for takes room from its title. Nothing is asked of other
// video drivers, which decorate windows their own way.
void AskTitleButtons(SDL_Window* pWindow, bool bClose, bool bMinimize, bool bMaximize, bool bResizable);

} // namespace plat
