// Standard MIDI Files of format 0 and 1 read into one time-ordered list of events, for the
// "sequencer" device. Internal to the platform layer.
#pragma once

#include <windef.h>

#include <vector>

namespace plat
{

struct cSmfEvent
{
    ULONGLONG m_nTick = 0;
    BYTE m_nStatus = 0;              // 0x80-0xEF a channel message, 0xF0/0xF7 system exclusive, 0xFF meta
    BYTE m_nData1 = 0, m_nData2 = 0; // a channel message's data; a meta event's type in m_nData1
    std::vector<BYTE> m_vData;       // system exclusive bytes (from F0) or a meta event's payload
};

struct cSmfSong
{
    WORD m_wDivision = 96;
    std::vector<cSmfEvent> m_vEvents; // by tick; of equal ticks, lower tracks first, each track in order
};

// Every read stays inside its track chunk and the file: a chunk, length or event that runs past
// either makes the file damaged (false). SMPTE divisions are refused too.
bool ParseSmf(const BYTE* pData, size_t nSize, cSmfSong& song);

} // namespace plat
