// The player's key configuration, "user_data\KeyConfig.dat": a raw 108-byte block (no version word)
// that maps each control to a key or to a joystick axis or button. The game reads it once at start
// and never writes it.
#pragma once

#include <windows.h>

#include <cstdint>

enum
{
    KEYCONFIG_ENTRIES = 12,  // left, right, up, down, then buttons 0 to 7
    KEYCONFIG_KEYBOARD = 8,  // the device of a keyboard entry; 0 to 7 are joystick numbers
    KEYCONFIG_JOYSTICKS = 8, // joysticks that can be polled
    // Joystick axis codes; any other code is a mask of the joystick's buttons.
    KEYCONFIG_AXIS_LEFT = 256,
    KEYCONFIG_AXIS_RIGHT = 512,
    KEYCONFIG_AXIS_UP = 1024,
    KEYCONFIG_AXIS_DOWN = 2048,
};

struct cKeyConfigEntry
{
    int32_t m_nDevice;
    uint16_t m_wCode; // a virtual-key code, or for a joystick an axis code or a button mask
    uint16_t m_wUnused;
};

struct cKeyConfig
{
    cKeyConfigEntry m_aEntries[KEYCONFIG_ENTRIES];
    int32_t m_nCount;     // entries in use
    int32_t m_nJoysticks; // joysticks to poll, from 0 on
    int32_t m_bInUse;     // nonzero: poll with this configuration
};
static_assert(sizeof(cKeyConfig) == 108, "the block is the file");

extern cKeyConfig g_KeyConfig;

// 0 when the file cannot be opened; otherwise reads up to 108 bytes into the block (a shorter file
// leaves the rest as it was) and gives 1. A block that asks for more entries or joysticks than exist,
// or names a joystick it does not poll, is reported and replaced by the defaults.
int ReadKeyConfig(const char* lpFileName, cKeyConfig* lpBlock);
// The keyboard layout: the arrow keys, then Z, X, C, V, A, S, D, F; one joystick; not in use.
void SetDefaultKeyConfig(cKeyConfig* lpBlock);
