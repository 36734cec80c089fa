// Controls that tests use to drive the sound output and the joysticks. Not for the programs.
//
// Until a host opens an audio device, the process's sound output is pulled: nothing plays and no
// stream moves on until something takes samples with PlatformTest_PullSound. So a test decides how
// much sound time passes, and MIDI streams, MCI devices and sound buffers advance exactly that far.
#pragma once

#include "mmsystem.h"

// Samples per second of the output (stereo, 16 bits).
DWORD PlatformTest_SoundRate();
// Mixes the next nFrames frames (left, right interleaved) into pSamples (2 * nFrames values) and
// delivers the notifications they caused (MIDI callbacks, MCI notices) before it returns. FALSE
// while a host's device takes the output instead.
BOOL PlatformTest_PullSound(SHORT* pSamples, DWORD nFrames);

// The short MIDI messages that reach the synthesiser while recording is on, with the output frame
// at which each sounded (frames counted by PlatformTest_PullSound since the recording started).
typedef struct
{
    DWORD dwFrame;
    DWORD dwMessage; // status | data1 << 8 | data2 << 16
} PLATFORMTEST_MIDIMSG;
void PlatformTest_RecordMidi(BOOL bRecord);
// Moves up to nMax recorded messages, oldest first, into pOut and forgets them; the number moved.
UINT PlatformTest_TakeMidi(PLATFORMTEST_MIDIMSG* pOut, UINT nMax);

// A controller at joystick id: plugged in with its axes and buttons, or unplugged.
void PlatformTest_SetJoystick(UINT uJoyID, BOOL bPlugged, DWORD dwX, DWORD dwY, DWORD dwButtons);

// While set, DirectSoundCreate fails (DSERR_NODRIVER), as on a machine without a sound device.
void PlatformTest_FailDirectSoundCreate(BOOL bFail);
// After nSkip more DuplicateSoundBuffer calls succeed, the next nCount fail (DSERR_OUTOFMEMORY)
// without doing anything; nCount 0 ends the failures.
void PlatformTest_FailDuplicateSoundBuffer(UINT nSkip, UINT nCount);
