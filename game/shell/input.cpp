/*
 * Turns the state of the keyboard and joysticks into a direction word and a button word, then
 * filters and remembers them. One of the two poll methods fills m_wDirection, m_wButtons and
 * m_nNumDir; g_KeyConfig.m_bInUse decides which, and the other gives 0. UpdateRepeat and
 * UpdateTrigger then clear bits in those same words, while RecordHistory and UpdateCommandHistory
 * store what they find there. So the order of calls within a frame decides whether the histories
 * hold the controls as held or as filtered.
 */
#include "game/shell/input.h"

#include "game/shell/key_config.h"

#include <climits>

namespace
{

const DWORD kAxisLow = 10000;  // at most this: left or up
const DWORD kAxisHigh = 55535; // at least this: right or down

bool KeyIsDown(int nKey)
{
    return (GetAsyncKeyState(nKey) & 0x8000) != 0;
}

void CountHeldFrame(int32_t& nFrames)
{
    if (nFrames < INT_MAX)
        ++nFrames;
}

// A configured joystick code: an axis code when the stick is that way, and otherwise (any code) a
// mask of its buttons.
bool JoystickCodeMet(const JOYINFOEX& info, WORD wCode)
{
    switch (wCode)
    {
        case KEYCONFIG_AXIS_LEFT:
            if (info.dwXpos <= kAxisLow)
                return true;
            break;
        case KEYCONFIG_AXIS_RIGHT:
            if (info.dwXpos >= kAxisHigh)
                return true;
            break;
        case KEYCONFIG_AXIS_UP:
            if (info.dwYpos <= kAxisLow)
                return true;
            break;
        case KEYCONFIG_AXIS_DOWN:
            if (info.dwYpos >= kAxisHigh)
                return true;
            break;
    }
    // Reached too when the stick is not that way, so code 256 is then tested as button mask 256.
    // Of a mask with several bits, one pressed button is enough.
    return (info.dwButtons & wCode) != 0;
}

// Whether a direction event is pressed for the direction bits.
bool DirEventPressed(int nEvent, WORD wDirection)
{
    // Compared as whole values, so left and up together (5) press events 5 and 9 but not 1 or 3.
    // Left and right together (3) press only event 9.
    static const WORD kExact[INPUT_DIR_EVENTS - 1] = {0, 1, 2, 4, 8, 5, 9, 6, 10};
    if (nEvent == INPUT_DIR_EVENTS - 1)
        return (wDirection & 15) != 0;
    return wDirection == kExact[nEvent];
}

cVector<cVector<cInputEvent>> EmptyHistories(int nCount)
{
    // The full length is set up here because UpdateEventHistory reads entry 0 and drops the last
    // one without checking the size.
    return cVector<cVector<cInputEvent>>(static_cast<size_t>(nCount),
                                         cVector<cInputEvent>(INPUT_EVENT_LENGTH, cInputEvent{0, 0}));
}

} // namespace

cInput::cInput()
    : m_wDirection(0), m_wButtons(0), m_wRawDirections(0), m_aRings{}, m_anRingPos{},
      m_vDirEvents(EmptyHistories(INPUT_DIR_EVENTS)), m_vButtonEvents(EmptyHistories(INPUT_BUTTON_EVENTS)),
      m_nNumDir(0), m_nRepeatX(0), m_nRepeatY(0), m_dwRepeatDelay(0), m_dwRepeatInterval(0),
      m_bTriggerPending(0), m_awJoyButtons{}, m_bJoyPresent(0), m_nJoyRetry(0)
{
}

bool cInput::ReadJoystick(UINT uJoystick, JOYINFOEX* lpInfo, int nRate)
{
    // After a failure the next 2 * nRate calls give false without asking the device: with nRate
    // 60, 120 calls count m_nJoyRetry down to 0 and the 121st reads again.
    if (m_bJoyPresent != 1 && m_nJoyRetry > 0)
    {
        --m_nJoyRetry;
        return false;
    }
    *lpInfo = JOYINFOEX{};
    lpInfo->dwSize = sizeof *lpInfo;
    lpInfo->dwFlags = JOY_RETURNX | JOY_RETURNY | JOY_RETURNBUTTONS;
    if (joyGetPosEx(uJoystick, lpInfo) != JOYERR_NOERROR)
    {
        m_bJoyPresent = 0;
        m_nJoyRetry = 2 * nRate;
        return false;
    }
    m_bJoyPresent = 1;
    return true;
}

int cInput::PollDefault(UINT uJoystick, int nFlags, int nRate)
{
    if (g_KeyConfig.m_bInUse)
        return 0;
    bool bJoyDirection = false;
    bool bJoyButtons = false;
    JOYINFOEX info;
    if ((nFlags & POLL_JOYSTICK) && ReadJoystick(uJoystick, &info, nRate))
    {
        // The number starts at 5, the centre, and moves by 1 across and 3 down: left and up give 5
        // - 1 - 3 = 1, right and down 5 + 1 + 3 = 9.
        m_nNumDir = 5;
        m_wDirection = 0;
        if (info.dwXpos <= kAxisLow)
        {
            m_wDirection |= INPUT_LEFT;
            m_nNumDir -= 1;
        }
        else if (info.dwXpos >= kAxisHigh)
        {
            m_wDirection |= INPUT_RIGHT;
            m_nNumDir += 1;
        }
        if (info.dwYpos <= kAxisLow)
        {
            m_wDirection |= INPUT_UP;
            m_nNumDir -= 3;
        }
        else if (info.dwYpos >= kAxisHigh)
        {
            m_wDirection |= INPUT_DOWN;
            m_nNumDir += 3;
        }
        // Only one of each opposite pair counts here, so the steps cannot cancel out: 5 means a
        // centred stick, which leaves the direction to the keyboard.
        bJoyDirection = m_nNumDir != 5;
        m_wButtons = 0;
        for (int n = 0; n < INPUT_BUTTONS; ++n)
            if (info.dwButtons & m_awJoyButtons[n])
                m_wButtons |= static_cast<uint16_t>(1 << n);
        bJoyButtons = m_wButtons != 0;
    }
    if (nFlags & POLL_KEYBOARD)
    {
        if (!bJoyDirection)
        {
            // Opposite keys may both count: left and right give bits 3 and keypad 5.
            m_nNumDir = 5;
            m_wDirection = 0;
            if (KeyIsDown(VK_LEFT))
            {
                m_wDirection |= INPUT_LEFT;
                m_nNumDir -= 1;
            }
            if (KeyIsDown(VK_RIGHT))
            {
                m_wDirection |= INPUT_RIGHT;
                m_nNumDir += 1;
            }
            if (KeyIsDown(VK_UP))
            {
                m_wDirection |= INPUT_UP;
                m_nNumDir -= 3;
            }
            if (KeyIsDown(VK_DOWN))
            {
                m_wDirection |= INPUT_DOWN;
                m_nNumDir += 3;
            }
        }
        if (!bJoyButtons)
        {
            static const char kKeys[INPUT_BUTTONS] = {'Z', 'X', 'C', 'V', 'A', 'S', 'D', 'F'};
            m_wButtons = 0;
            for (int n = 0; n < INPUT_BUTTONS; ++n)
                if (KeyIsDown(kKeys[n]))
                    m_wButtons |= static_cast<uint16_t>(1 << n);
        }
    }
    return 1;
}

int cInput::PollKeyConfig(int /*nPlayers*/, int nRate)
{
    const cKeyConfig& config = g_KeyConfig;
    if (!config.m_bInUse)
        return 0;
    // The block is checked when it is read; these bounds only keep a block set any other way inside
    // its arrays.
    const int nJoysticks = config.m_nJoysticks < 0                     ? 0
                           : config.m_nJoysticks > KEYCONFIG_JOYSTICKS ? KEYCONFIG_JOYSTICKS
                                                                       : config.m_nJoysticks;
    const int nCount = config.m_nCount > KEYCONFIG_ENTRIES ? KEYCONFIG_ENTRIES : config.m_nCount;
    JOYINFOEX aInfo[KEYCONFIG_JOYSTICKS];
    // Guards aInfo, which is not initialised: an entry whose joystick was not read this frame
    // counts as not pressed.
    bool abRead[KEYCONFIG_JOYSTICKS] = {};
    for (int j = 0; j < nJoysticks; ++j)
        abRead[j] = ReadJoystick(static_cast<UINT>(j), &aInfo[j], nRate);

    // The four direction entries are read whatever the count; the count says how many buttons follow.
    auto active = [&](int nEntry)
    {
        const cKeyConfigEntry& entry = config.m_aEntries[nEntry];
        if (entry.m_nDevice == KEYCONFIG_KEYBOARD)
            return KeyIsDown(entry.m_wCode);
        if (entry.m_nDevice >= 0 && entry.m_nDevice < nJoysticks && abRead[entry.m_nDevice])
            return JoystickCodeMet(aInfo[entry.m_nDevice], entry.m_wCode);
        return false;
    };

    m_wDirection = 0;
    m_wButtons = 0;
    m_nNumDir = 5;
    // Right is asked only when left is not active, and down only when up is not, so opposite
    // controls cannot both set their bits as the keys in PollDefault can.
    if (active(0))
    {
        m_wDirection |= INPUT_LEFT;
        m_nNumDir -= 1;
    }
    else if (active(1))
    {
        m_wDirection |= INPUT_RIGHT;
        m_nNumDir += 1;
    }
    if (active(2))
    {
        m_wDirection |= INPUT_UP;
        m_nNumDir -= 3;
    }
    else if (active(3))
    {
        m_wDirection |= INPUT_DOWN;
        m_nNumDir += 3;
    }
    // Button n comes from entry 4 + n: a count of 12 reaches button 7, a count of 4 or less gives
    // none.
    for (int n = 0; 4 + n < nCount; ++n)
        if (active(4 + n))
            m_wButtons |= static_cast<uint16_t>(1 << n);
    return 1;
}

// Gives button n the joystick's own button bit n. The constructor leaves these masks at 0, with
// which PollDefault finds no joystick button pressed.
void cInput::InitJoyButtons()
{
    for (int n = 0; n < INPUT_BUTTONS; ++n)
        m_awJoyButtons[n] = static_cast<uint16_t>(1 << n);
}

void cInput::SetRepeat(DWORD dwDelay, DWORD dwInterval)
{
    m_dwRepeatDelay = dwDelay;
    m_dwRepeatInterval = dwInterval;
}

void cInput::ClearDirection()
{
    m_wDirection = 0;
    m_nNumDir = 5;
}

void cInput::ClearButtons()
{
    m_wButtons = 0;
}

// Works from the bits as they are now, so after UpdateRepeat it gives the filtered direction while
// m_nNumDir still holds the polled one.
int cInput::GetNumDir() const
{
    int nDir = 5;
    if (m_wDirection & INPUT_LEFT)
        nDir = 4;
    else if (m_wDirection & INPUT_RIGHT)
        nDir = 6;
    if (m_wDirection & INPUT_UP)
        nDir -= 3;
    else if (m_wDirection & INPUT_DOWN)
        nDir += 3;
    return nDir;
}

void cInput::UpdateRepeat()
{
    const uint16_t wPrevious = m_wRawDirections;
    // Kept unfiltered because the code below clears bits of m_wDirection: compared with a filtered
    // word, a key held through a dropped frame would look newly pressed.
    m_wRawDirections = static_cast<uint16_t>((wPrevious << 4) | (m_wDirection & 15));
    // An interval of 0 repeats never: only a count of 0 is a multiple of it.
    auto repeat = [this, wPrevious](uint16_t wAxis, int32_t& nCount)
    {
        if ((m_wRawDirections & wAxis) != (wPrevious & wAxis))
        {
            nCount = 0;
            return;
        }
        CountHeldFrame(nCount);
        const uint32_t dwCount = static_cast<uint32_t>(nCount);
        // The interval counts from the change, not from the end of the delay. With delay 18 and
        // interval 5, the change itself is kept, counts 1 to 19 are dropped, and 20, 25 and 30 are
        // kept.
        const bool bOnInterval = m_dwRepeatInterval ? dwCount % m_dwRepeatInterval == 0 : dwCount == 0;
        if (dwCount < m_dwRepeatDelay || !bOnInterval)
            m_wDirection = static_cast<uint16_t>(m_wDirection & ~wAxis);
    };
    repeat(INPUT_LEFT | INPUT_RIGHT, m_nRepeatX);
    repeat(INPUT_UP | INPUT_DOWN, m_nRepeatY);
}

void cInput::UpdateTrigger(WORD wMask)
{
    if (wMask == 0)
        wMask = 0xFF;
    const uint16_t wHeld = m_wButtons;
    for (int n = 0; n < INPUT_BUTTONS; ++n)
    {
        const uint16_t wBit = static_cast<uint16_t>(1 << n);
        if (!(wMask & wBit))
            continue;
        if (m_bTriggerPending == 1 && (wHeld & wBit))
            m_wButtons = static_cast<uint16_t>(m_wButtons & ~wBit);
        // The first press ends the call with the word untouched, so buttons that go down on the
        // same frame are kept together. On the next frame the flag is 1 and they are cleared while
        // held.
        if ((m_wButtons & wBit) && m_bTriggerPending == 0)
        {
            m_bTriggerPending = 1;
            return;
        }
    }
    // Tests the buttons as they came in, not as cleared above, so the flag falls only once the
    // whole mask is up. One flag serves every mask, so calls with different masks affect one
    // another.
    if (wHeld & wMask)
        m_wButtons = static_cast<uint16_t>(m_wButtons & ~wMask);
    else
        m_bTriggerPending = 0;
}

void cInput::RecordHistory()
{
    const uint16_t awValues[2] = {m_wDirection, m_wButtons};
    for (int r = 0; r < 2; ++r)
    {
        int32_t& nPos = m_anRingPos[r];
        if (awValues[r] == m_aRings[r][nPos].m_wValue)
        {
            CountHeldFrame(m_aRings[r][nPos].m_nFrames);
            continue;
        }
        nPos = (nPos + 1) % INPUT_RING_LENGTH;
        m_aRings[r][nPos] = cInputRun{awValues[r], 1};
    }
}

void cInput::ClearHistory()
{
    for (auto& ring : m_aRings)
        for (cInputRun& run : ring)
            run = cInputRun{0, 0};
    m_anRingPos[0] = m_anRingPos[1] = 0;
}

WORD cInput::GetPastInput(int nRing, int nFramesBack) const
{
    if (nRing < 0 || nRing > 1)
        return 0;
    const cInputRun* lpRing = m_aRings[nRing];
    int nPos = m_anRingPos[nRing];
    // The extra 1 counts the current frame, and 64 bits keep INT_MAX from overflowing. With a
    // newest run of 3 frames, 2 back gives 3 and stays in that run; 3 back gives 4 and steps to
    // the run before.
    int64_t nLeft = static_cast<int64_t>(nFramesBack) + 1;
    // Stepping back over all 32 runs would come round to the newest one again: the walk ends at the
    // oldest run the ring holds.
    for (int nStep = 0; nStep < INPUT_RING_LENGTH - 1 && nLeft > lpRing[nPos].m_nFrames; ++nStep)
    {
        nLeft -= lpRing[nPos].m_nFrames;
        nPos = (nPos + INPUT_RING_LENGTH - 1) % INPUT_RING_LENGTH;
    }
    return lpRing[nPos].m_wValue;
}

void cInput::UpdateEventHistory(cVector<cInputEvent>& history, int nState)
{
    if (nState != history[0].m_nState)
    {
        history.pop_back();
        history.insert(history.begin(), cInputEvent{nState, 1});
    }
    else
        CountHeldFrame(history[0].m_nFrames);
}

void cInput::UpdateCommandHistory()
{
    for (int e = 0; e < INPUT_DIR_EVENTS; ++e)
        UpdateEventHistory(m_vDirEvents.At(e), DirEventPressed(e, m_wDirection) ? 1 : 0);
    for (int e = 0; e < INPUT_BUTTON_EVENTS; ++e)
    {
        // Event 0 is pressed while no button is down, and is split off because e - 1 would shift
        // by -1.
        const bool bPressed = e == 0 ? m_wButtons == 0 : (m_wButtons & (1 << (e - 1))) != 0;
        UpdateEventHistory(m_vButtonEvents.At(e), bPressed ? 1 : 0);
    }
}

void cInput::ResetCommandHistory()
{
    m_vDirEvents = EmptyHistories(INPUT_DIR_EVENTS);
    m_vButtonEvents = EmptyHistories(INPUT_BUTTON_EVENTS);
}
