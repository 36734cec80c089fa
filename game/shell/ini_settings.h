// The settings of "System.ini": how the game draws, whether it shows its frame rate, whether its
// dialogs are in English, and a stage to start at once. The key names and their defaults come from
// the project's system data, so a project carries its own defaults; the file only overrides them.
#pragma once

#include "common/checked_vector.h"
#include "project/system_data_items.h"

#include <cstdint>

struct cIniSettings
{
    int32_t m_nDirect3D;        // 0 DirectDraw 7, 1 Direct3D 9, 2 or more: ask at start
    int32_t m_nWindowMode;      // 0 full screen, 1 window, 2 resizable window (Direct3D)
    int32_t m_nBpp;             // 8, 16 or 32; 0 chosen at start
    int32_t m_nVSync;           // 0 off, 1 on, 2 automatic
    int32_t m_nD3D_FontCache;   // glyph-cache mode under Direct3D
    int32_t m_nDD_FontCache;    // the same under DirectDraw
    int32_t m_nDD_VideoStretch; // stretched copies from the plain surfaces under DirectDraw
    int32_t m_nShowFps;         // 0 none, 1 boxed text, 2 plain text
    int32_t m_nEnglish;         // nonzero: English dialog texts
    char m_szFreeStage[260];    // code page 932; empty: start with the title
};

extern cIniSettings g_IniSettings;

// The defaults of the key table: its positions 0 to 7 give the numbers, position 8 the stage path
// (whatever that entry's kind); English is always 0. A position the table lacks gives 0 or "".
void SetIniDefaults(cIniSettings* lpSettings, const cVector<cIniEntry>& keys);

// Reads the file (1) or fails (0) when it cannot be opened or ends before an "Exit" line or a zero
// byte; settings read before a failure stay, so the caller restores the defaults then. Each line is
// key=value: blanks, tabs and carriage returns inside a key are dropped, the value ends at a blank,
// tab, '/', line feed or zero byte, and what follows it on the line is read as a line of its own.
int ReadSystemIni(const char* lpFileName, cIniSettings* lpSettings, const cVector<cIniEntry>& keys);
