// The game's own frame timing beside the common frame timer, in milliseconds of timeGetTime and kept
// in the same timer record (g_FrameTimer): how long the current frame has taken, a counter for
// actions once every n frames, the pacing of Direct3D presentation when vertical sync is off, and
// the pacing of the DirectDraw frame.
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

// Whether the next DirectDraw frame at nRate frames per second may start. Frame n's time is
// 1000 n / nRate ms after the schedule began, and it may start once the time of frame n - 1 has
// passed, so the frames after one that ended late start at once until they are back on time: over
// the schedule never more than one frame ahead, and no frame lost to a late one. A frame a quarter
// of a second or more behind begins a new schedule instead of a burst of the frames missed; so does a
// change of the rate. Never sleeps; with no rate every frame is due.
bool PaceFrameDue(int nRate);

// Whether the frame being drawn is behind that schedule: the frame after it is already due, so
// waiting for the display's next vertical blank would only put the next frames further back.
bool FrameBehindSchedule(int nRate);
