// The game's own frame timing beside the common frame timer, in milliseconds of timeGetTime and kept
// in the same timer record (g_FrameTimer): how long the current frame has taken, a counter for
// actions once every n frames, and the pacing of Direct3D presentation when vertical sync is off.
#pragma once

#include <windows.h>

struct DDSURFACEDATA;

// With bMeasure: the time since the frame's time stamp, stored and returned; without: the stored one.
int ElapsedTime(int bMeasure);

// Mode 0 resets the counter (0); mode 2 asks whether it stands at 0; any other mode counts, and gives
// 1 (the counter back at 0) once the count reaches n.
int FrameSkipCounter(int nMode, DWORD n);

// Whether the next frame at nRate frames per second may be presented: frames are due at exact
// fractions of a second from the start of each second, which restarts from the real time once nRate
// frames have been given. Never sleeps; without a Direct3D device or with no rate every frame is due.
// With bReport and a character sheet it also samples and draws the frame-rate report.
bool LimitFrame(int nRate, int bReport, DDSURFACEDATA* lpSheet);
