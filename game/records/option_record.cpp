/*
 * Keeps a handful of option values in step with their file: the registered member list drives the
 * base read, after which each number is checked against its range. The name has no such check.
 */
#include "game/records/option_record.h"

namespace
{

// An outside value becomes the default, not the nearest bound: a volume of 11 reads as 7, not 10.
void KeepInRange(int& nValue, int nLow, int nHigh, int nDefault)
{
    if (nValue < nLow || nValue > nHigh)
        nValue = nDefault;
}

} // namespace

cOptionRecord::cOptionRecord()
{
    Register(g_nCurrentVersion);
    SetDefault();
}

cOptionRecord::cOptionRecord(const cOptionRecord& src)
    : cRecord(src), m_nPalette(src.m_nPalette), m_nMusicOn(src.m_nMusicOn),
      m_nSoundVolume(src.m_nSoundVolume), m_nRankMode(src.m_nRankMode), m_strFixedName(src.m_strFixedName)
{
    // The list holds member addresses, so a copy registers its own members; entries taken from src
    // would point into src.
    Register(g_nCurrentVersion);
}

cOptionRecord& cOptionRecord::operator=(const cOptionRecord& src)
{
    if (this != &src)
    {
        cRecord::operator=(src);
        m_nPalette = src.m_nPalette;
        m_nMusicOn = src.m_nMusicOn;
        m_nSoundVolume = src.m_nSoundVolume;
        m_nRankMode = src.m_nRankMode;
        m_strFixedName = src.m_strFixedName;
        Register(g_nCurrentVersion);
    }
    return *this;
}

void cOptionRecord::RegisterMembers(int)
{
    ClearMembers();
    AddInt(&m_nPalette);
    AddInt(&m_nMusicOn);
    AddInt(&m_nSoundVolume);
    AddInt(&m_nRankMode);
    AddString(&m_strFixedName);
}

void cOptionRecord::SetDefault()
{
    Clear();
    m_nMusicOn = 1;
    m_nSoundVolume = 7;
    m_strFixedName = "aaa";
}

void cOptionRecord::Read(FILE* fp)
{
    cRecord::Read(fp);
    KeepInRange(m_nPalette, 0, 23, 0);
    KeepInRange(m_nMusicOn, 0, 1, 1);
    KeepInRange(m_nSoundVolume, 0, 10, 7);
    KeepInRange(m_nRankMode, 0, 3, 0);
}
