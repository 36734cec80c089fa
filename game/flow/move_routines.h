// The move routines' unit conversions and jump arithmetic, shared by the flow set-up, the status
// operation and the characters' own jumps.
#pragma once

class cChara;

// Half blocks to dots.
int HblToDots(int nHbl);
// The "stop" status (0..200) as the friction taken off an inertia speed per sub-step.
double StopToFriction(int nStop);
// The start speed (dots per sub-step, negative is upwards) of a jump nHeight half blocks high under
// the stage's gravity; a player-controlled character jumps a little lower the stronger the gravity.
double JumpSpeed(const cChara& chara, int nHeight);
// The duration in tenths of a second of a jump nHeight half blocks high.
int JumpTime(const cChara& chara, int nHeight);
