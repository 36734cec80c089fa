// joyGetPosEx over the host's controllers.
#include "mm/joystick.h"

#include <testsound.h>
#include <windows.h>

#include <mutex>

namespace plat
{
namespace
{

// Holds the state of each joystick id in one table and answers joyGetPosEx from it. Writers
// replace a whole entry with SetJoystickState, and readers get a whole copy from GetJoystickState,
// both under g_JoyLock, so a reader never sees half of an update. PlatformTest_SetJoystick writes
// to the same table.
std::mutex g_JoyLock;
cJoystickState g_Joysticks[kJoystickIds];

} // namespace

void SetJoystickState(UINT uId, const cJoystickState& state)
{
    if (uId >= kJoystickIds)
        return;
    std::lock_guard<std::mutex> guard(g_JoyLock);
    g_Joysticks[uId] = state;
}

cJoystickState GetJoystickState(UINT uId)
{
    std::lock_guard<std::mutex> guard(g_JoyLock);
    // An id out of range reads as a default state: unplugged and centred.
    return uId < kJoystickIds ? g_Joysticks[uId] : cJoystickState();
}

} // namespace plat

UINT joyGetNumDevs()
{
    // The number of ids, not of controllers plugged in.
    return plat::kJoystickIds;
}

MMRESULT joyGetPosEx(UINT uJoyID, LPJOYINFOEX pji)
{
    if (uJoyID >= plat::kJoystickIds)
        return MMSYSERR_BADDEVICEID;
    if (!pji || pji->dwSize != sizeof(JOYINFOEX))
        return MMSYSERR_INVALPARAM;
    const plat::cJoystickState s = plat::GetJoystickState(uJoyID);
    if (!s.m_bPlugged)
        return JOYERR_UNPLUGGED;
    // Fields whose flag is not set keep what the caller had in them.
    const DWORD f = pji->dwFlags;
    if (f & JOY_RETURNX)
        pji->dwXpos = s.m_dwX;
    if (f & JOY_RETURNY)
        pji->dwYpos = s.m_dwY;
    if (f & JOY_RETURNZ)
        pji->dwZpos = s.m_dwZ;
    if (f & JOY_RETURNR)
        pji->dwRpos = s.m_dwR;
    if (f & JOY_RETURNU)
        pji->dwUpos = s.m_dwU;
    if (f & JOY_RETURNV)
        pji->dwVpos = s.m_dwV;
    if (f & JOY_RETURNPOV)
        pji->dwPOV = s.m_dwPov;
    if (f & JOY_RETURNBUTTONS)
    {
        pji->dwButtons = s.m_dwButtons;
        DWORD n = 0;
        // Each pass clears the lowest set bit, so n counts the pressed buttons: 1011 becomes 1010,
        // 1000, then 0, and n is 3.
        for (DWORD b = s.m_dwButtons; b; b &= b - 1)
            ++n;
        pji->dwButtonNumber = n;
    }
    return JOYERR_NOERROR;
}

void PlatformTest_SetJoystick(UINT uJoyID, BOOL bPlugged, DWORD dwX, DWORD dwY, DWORD dwButtons)
{
    // The other axes and the hat keep their centred defaults.
    plat::cJoystickState s;
    s.m_bPlugged = bPlugged != FALSE;
    s.m_dwX = dwX;
    s.m_dwY = dwY;
    s.m_dwButtons = dwButtons;
    plat::SetJoystickState(uJoyID, s);
}
