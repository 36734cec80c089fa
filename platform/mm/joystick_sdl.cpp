// The SDL host's game controllers as the joystick table.
#include "mm/joystick.h"

#include <SDL.h>

#include <vector>

namespace plat
{
namespace
{

// Polls SDL's controllers and copies their state into the joystick table. g_Open keeps the open
// controllers from one poll to the next, and a controller's place in it is its joystick id, so
// when one goes away those after it move down an id. The list has no lock of its own and relies on
// the polls coming from one thread.
std::vector<SDL_Joystick*> g_Open;

// Shifts SDL's range of -32768 to 32767 up to 0 to 65535; an axis the controller lacks reads as
// centred.
DWORD Axis(SDL_Joystick* j, int n)
{
    if (n >= SDL_JoystickNumAxes(j))
        return 32767;
    return static_cast<DWORD>(SDL_JoystickGetAxis(j, n) + 32768);
}

} // namespace

void PollSdlJoysticks()
{
    // Runs on the first call only; if it fails, later polls return at once without another try.
    static bool bInit = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!bInit)
        return;
    SDL_JoystickUpdate();
    // Forget controllers that went away, open new ones, then give ids in list order.
    std::vector<SDL_Joystick*> keep;
    for (SDL_Joystick* j : g_Open)
    {
        if (SDL_JoystickGetAttached(j))
            keep.push_back(j);
        else
            SDL_JoystickClose(j);
    }
    g_Open.swap(keep);
    const int nCount = SDL_NumJoysticks();
    for (int i = 0; i < nCount && g_Open.size() < kJoystickIds; ++i)
    {
        // A device index shifts as controllers come and go, so the instance id tells whether this
        // one is open already.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        bool bKnown = false;
        for (SDL_Joystick* j : g_Open)
            bKnown = bKnown || SDL_JoystickInstanceID(j) == id;
        if (!bKnown)
            if (SDL_Joystick* j = SDL_JoystickOpen(i))
                g_Open.push_back(j);
    }
    // All ids are written, so one that has lost its controller goes back to unplugged.
    for (UINT u = 0; u < kJoystickIds; ++u)
    {
        cJoystickState s;
        if (u < g_Open.size())
        {
            SDL_Joystick* j = g_Open[u];
            s.m_bPlugged = true;
            s.m_dwX = Axis(j, 0);
            s.m_dwY = Axis(j, 1);
            s.m_dwZ = Axis(j, 2);
            s.m_dwR = Axis(j, 3);
            s.m_dwU = Axis(j, 4);
            s.m_dwV = Axis(j, 5);
            // The button mask has 32 bits, and a shift by 32 or more would be undefined.
            const int nButtons = std::min(SDL_JoystickNumButtons(j), 32);
            for (int b = 0; b < nButtons; ++b)
                if (SDL_JoystickGetButton(j, b))
                    s.m_dwButtons |= 1u << b;
            if (SDL_JoystickNumHats(j) > 0)
            {
                const Uint8 hat = SDL_JoystickGetHat(j, 0);
                // Indexed by SDL's hat bits (up 1, right 2, down 4, left 8), giving hundredths of
                // a degree: up and right is 3, so 4500. Opposite directions together read as
                // centred.
                static const DWORD kPov[16] = {0xFFFF, 0,     9000,   4500,   18000, 0xFFFF, 13500,  0xFFFF,
                                               27000,  31500, 0xFFFF, 0xFFFF, 22500, 0xFFFF, 0xFFFF, 0xFFFF};
                s.m_dwPov = kPov[hat & 15];
            }
        }
        SetJoystickState(u, s);
    }
}

} // namespace plat
