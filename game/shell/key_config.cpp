/*
 * Loads and checks the block that maps controls to keys and joystick codes, and supplies the
 * layout that replaces a rejected one. ReadKeyConfig fills the caller's block from the file, tests
 * it with WithinLimits and, if that fails, passes it to SetDefaultKeyConfig. A file that cannot be
 * opened leaves the block untouched.
 */
#include "game/shell/key_config.h"

#include "common/logs.h"

#include <wincrt.h>

#include <cstdio>
#include <cstring>

cKeyConfig g_KeyConfig;

namespace
{

// Polling trusts the block: more entries than the block holds would be read past its end, and a
// joystick number it does not poll could never be pressed.
bool WithinLimits(const cKeyConfig& block)
{
    if (block.m_nCount < 0 || block.m_nCount > KEYCONFIG_ENTRIES)
        return false;
    if (block.m_nJoysticks < 0 || block.m_nJoysticks > KEYCONFIG_JOYSTICKS)
        return false;
    for (int i = 0; i < block.m_nCount; ++i)
    {
        const int32_t nDevice = block.m_aEntries[i].m_nDevice;
        // The keyboard is device 8, which the joystick range would refuse, so it is let through
        // first.
        if (nDevice != KEYCONFIG_KEYBOARD && (nDevice < 0 || nDevice >= block.m_nJoysticks))
            return false;
    }
    return true;
}

} // namespace

int ReadKeyConfig(const char* lpFileName, cKeyConfig* lpBlock)
{
    FILE* fp = win_fopen(lpFileName, "rb");
    if (!fp)
        return 0;
    std::fread(lpBlock, 1, sizeof *lpBlock, fp);
    std::fclose(fp);
    if (!WithinLimits(*lpBlock))
    {
        WriteReport("%s のキー設定が不正なため、初期設定を使います", lpFileName);
        SetDefaultKeyConfig(lpBlock);
    }
    return 1;
}

void SetDefaultKeyConfig(cKeyConfig* lpBlock)
{
    static const uint16_t kCodes[KEYCONFIG_ENTRIES] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, 'Z', 'X',
                                                       'C',     'V',      'A',   'S',     'D', 'F'};
    std::memset(lpBlock, 0, sizeof *lpBlock);
    for (int i = 0; i < KEYCONFIG_ENTRIES; ++i)
    {
        lpBlock->m_aEntries[i].m_nDevice = KEYCONFIG_KEYBOARD;
        lpBlock->m_aEntries[i].m_wCode = kCodes[i];
    }
    lpBlock->m_nCount = KEYCONFIG_ENTRIES;
    lpBlock->m_nJoysticks = 1;
    // With this at 0 cInput::PollDefault does the reading, and it asks for these same keys itself.
    lpBlock->m_bInUse = 0;
}
