// "System.ini" through the game's byte-wise reader, with the key table of the project's system data.
#include "fuzz/fuzz_support.h"
#include "game/shell/ini_settings.h"
#include "project/system_data.h"

#include <cstring>

FUZZ_TARGET(system_ini)
{
    UseGameSettings();
    WriteInputFile("System.ini", pData, nSize);
    const cSystemData systemData;
    cIniSettings settings;
    SetIniDefaults(&settings, systemData.m_vIni);
    ReadSystemIni("System.ini", &settings, systemData.m_vIni);
    FuzzCheck(std::memchr(settings.m_szFreeStage, 0, sizeof settings.m_szFreeStage) != nullptr,
              "the free stage path is not terminated");
    RemoveInputFile("System.ini");
    return 0;
}
