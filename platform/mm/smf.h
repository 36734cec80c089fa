// Standard MIDI Files of format 0 and 1 read into one time-ordered list of events, for the
// "sequencer" device. Internal to the platform layer.
#pragma once

#include <windef.h>

#include <vector>

namespace plat
{

struct cSmfEvent
{
    ULONGLONG nTick = 0;
    BYTE status = 0;        // 0x80-0xEF a channel message, 0xF0/0xF7 system exclusive, 0xFF meta
    BYTE d1 = 0, d2 = 0;    // a channel message's data; a meta event's type in d1
    std::vector<BYTE> data; // system exclusive bytes (from F0) or a meta event's payload
};

struct cSmfSong
{
    WORD wDivision = 96;
    std::vector<cSmfEvent> events; // by tick; of equal ticks, lower tracks first, each track in order
};

// Every read stays inside its track chunk and the file: a chunk, length or event that runs past
// either makes the file damaged (false). SMPTE divisions are refused too.
bool ParseSmf(const BYTE* pData, size_t nSize, cSmfSong& song);

} // namespace plat
