// One player's controls, read once per frame from the keyboard and a joystick or through the key
// configuration, and the forms derived from them: the keypad direction number, menu key repeat,
// one-shot buttons, a run-length history of the last frames and per-control press histories for
// command inputs.
#pragma once

#include "common/checked_vector.h"

#include <windows.h>

#include <mmsystem.h>

#include <cstdint>

// Direction bits; button n is bit 1 << n (with the default keys button 0 is Z, 1 X, 2 C, 3 V, 4 A,
// 5 S, 6 D, 7 F).
enum
{
    INPUT_LEFT = 1,
    INPUT_RIGHT = 2,
    INPUT_UP = 4,
    INPUT_DOWN = 8,
    INPUT_BUTTONS = 8,
    INPUT_RING_LENGTH = 32,
    INPUT_EVENT_LENGTH = 32,
    INPUT_DIR_EVENTS = 10,
    INPUT_BUTTON_EVENTS = 9,
};

// Poll flags of PollDefault.
enum
{
    POLL_JOYSTICK = 1,
    POLL_KEYBOARD = 2,
};

// One run of equal values in a history ring.
struct cInputRun
{
    uint16_t m_wValue;
    int32_t m_nFrames;
};

// One run of equal state in an event history: pressed (1) or released (0) for that many frames.
struct cInputEvent
{
    int32_t m_nState;
    int32_t m_nFrames;
};

class cInput
{
public:
    // Everything zero, every event history 32 entries of (0, 0).
    cInput();

    // 0 while the key configuration is in use (nothing changes); else reads the joystick (flags bit
    // 1) and the keyboard (bit 2), the keyboard standing in for whatever the joystick did not give.
    int PollDefault(UINT uJoystick, int nFlags, int nRate);
    // 0 while the key configuration is not in use; else reads the controls it maps (for one player).
    int PollKeyConfig(int nPlayers, int nRate);

    void InitJoyButtons();
    void SetRepeat(DWORD dwDelay, DWORD dwInterval);
    void ClearDirection();
    void ClearButtons();
    // The keypad number 1 to 9 of the direction bits (left wins over right, up over down).
    int GetNumDir() const;

    // Menu key repeat: a direction is kept on the frame it changes, then only from the delay on at
    // every interval; each axis counts on its own.
    void UpdateRepeat();
    // One-shot buttons of the mask (0: all eight): a press is kept on one frame, and no button of
    // the mask is kept again until all of them have been up for a frame.
    void UpdateTrigger(WORD wMask);

    // Ring 0 takes the direction word, ring 1 the button word.
    void RecordHistory();
    void ClearHistory();
    // The value of the ring k frames ago (0: this frame); beyond the runs the ring holds, its oldest.
    WORD GetPastInput(int nRing, int nFramesBack) const;

    void UpdateCommandHistory();
    void ResetCommandHistory();

    // A replay records exactly these two words, so they come first.
    uint16_t m_wDirection;
    uint16_t m_wButtons;
    // The direction bits before repeat filtering, four frames of 4 bits, the newest lowest.
    uint16_t m_wRawDirections;
    cInputRun m_aRings[2][INPUT_RING_LENGTH];
    int32_t m_anRingPos[2]; // the newest run of each ring
    // Newest run at index 0. Direction events: 0 no direction, 1 to 8 exactly left, right, up, down,
    // left-up, left-down, right-up, right-down, 9 any direction. Button events: 0 no button, 1 to 8
    // buttons 0 to 7.
    cVector<cVector<cInputEvent>> m_vDirEvents;
    cVector<cVector<cInputEvent>> m_vButtonEvents;
    int32_t m_nNumDir;
    int32_t m_nRepeatX;
    int32_t m_nRepeatY;
    uint32_t m_dwRepeatDelay;
    uint32_t m_dwRepeatInterval;
    int32_t m_bTriggerPending;
    uint16_t m_awJoyButtons[INPUT_BUTTONS]; // the joystick buttons that stand for button n
    int32_t m_bJoyPresent;
    int32_t m_nJoyRetry; // frames before a failed joystick is read again

private:
    // Reads a joystick unless a failed read is still waiting for its retry; both fields are shared by
    // every joystick of this input.
    bool ReadJoystick(UINT uJoystick, JOYINFOEX* lpInfo, int nRate);
    static void UpdateEventHistory(cVector<cInputEvent>& history, int nState);
};
