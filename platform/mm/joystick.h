// The joysticks that joyGetPosEx reads: a table the host fills from its game controllers.
// Internal to the platform layer.
#pragma once

#include <windef.h>

namespace plat
{

constexpr UINT kJoystickIds = 16;

struct cJoystickState
{
    bool m_bPlugged = false;
    DWORD m_dwX = 32767, m_dwY = 32767, m_dwZ = 32767, m_dwR = 32767, m_dwU = 32767,
          m_dwV = 32767;    // 0 to 65535
    DWORD m_dwButtons = 0;  // bit n: button n
    DWORD m_dwPov = 0xFFFF; // centred
};

void SetJoystickState(UINT uId, const cJoystickState& state);
cJoystickState GetJoystickState(UINT uId);

// The SDL host calls this from its event pump (the thread that pumps SDL's events): attached
// controllers take the ids 0 to 15 in the order SDL lists them, and their axes and buttons are
// copied into the table. It initialises SDL's joystick subsystem on its first call.
void PollSdlJoysticks();

} // namespace plat
