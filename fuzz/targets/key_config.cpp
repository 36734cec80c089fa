// "user_data\KeyConfig.dat", the raw key block, through the start-up's reader.
#include "fuzz/fuzz_support.h"
#include "game/shell/key_config.h"

FUZZ_TARGET(key_config)
{
    UseGameSettings();
    cCloseCount closes;
    const char* const pszPath = "user_data\\KeyConfig.dat";
    WriteInputFile(pszPath, pData, nSize);
    cKeyConfig block;
    SetDefaultKeyConfig(&block);
    if (ReadKeyConfig(pszPath, &block))
    {
        // Whatever the file held, the block the game polls with stays inside its tables.
        FuzzCheck(block.m_nCount >= 0 && block.m_nCount <= KEYCONFIG_ENTRIES,
                  "a key block with too many entries");
        FuzzCheck(block.m_nJoysticks >= 0 && block.m_nJoysticks <= KEYCONFIG_JOYSTICKS,
                  "a key block with too many joysticks");
    }
    FuzzCheck(closes.Requests() == 0, "reading the key configuration asked the game to close");
    RemoveInputFile(pszPath);
    return 0;
}
