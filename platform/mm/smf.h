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
    WORD m_wDivision = 96;            // ticks per quarter note, or with the top bit set an SMPTE division
    std::vector<cSmfEvent> m_vEvents; // by tick; of equal ticks, lower tracks first, each track in order
};

// Every read stays inside its track chunk and the file: a chunk, length or event that runs past
// either makes the file damaged (false). So does a division the format does not define (below).
bool ParseSmf(const BYTE* pData, size_t nSize, cSmfSong& song);

// A division the format defines: a nonzero count of ticks per quarter note, or an SMPTE division
// whose high byte is minus 24, 25, 29 (29.97 drop-frame) or 30 frames per second and whose low byte
// is a nonzero count of ticks per frame.
bool IsValidSmfDivision(WORD wDivision);

// How many frames at nRate frames per second nTicks ticks last at the tempo (microseconds per
// quarter note), which an SMPTE division does not follow. The division must be valid.
double SmfTicksToFrames(ULONGLONG nTicks, WORD wDivision, DWORD dwTempo, int nRate);

} // namespace plat
