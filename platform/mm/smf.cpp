// Standard MIDI File reading, bounded by the chunk being read.
#include "mm/smf.h"

#include <algorithm>

namespace plat
{
namespace
{

// Turns the bytes of a MIDI file into one list of events ordered by tick. ParseSmf checks the
// header, walks the chunks and hands each track to ReadTrack as a cReader, whose m_nPos and m_nEnd
// bound its reads, then merges the tracks with a sort. A read that would cross the bound returns
// false, and that fails the whole parse. SmfTicksToFrames later turns ticks into output frames and
// relies on a division that IsValidSmfDivision accepts.
struct cReader
{
    const BYTE* m_p;
    size_t m_nPos;
    size_t m_nEnd;

    bool Byte(BYTE& b)
    {
        if (m_nPos >= m_nEnd)
            return false;
        b = m_p[m_nPos++];
        return true;
    }
    // Seven bits a byte, highest first, with the top bit set on all but the last: 81 48 gives (1
    // << 7) | 0x48 = 200.
    bool Vlq(DWORD& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i)
        {
            BYTE b;
            if (!Byte(b))
                return false;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false; // longer than the four bytes a quantity may have
    }
    bool Bytes(std::vector<BYTE>& out, DWORD n)
    {
        // m_nPos never passes m_nEnd, so the subtraction cannot wrap, and a huge n is refused
        // before anything is copied.
        if (n > m_nEnd - m_nPos)
            return false;
        out.insert(out.end(), m_p + m_nPos, m_p + m_nPos + n);
        m_nPos += n;
        return true;
    }
};

DWORD Be32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) << 24 | static_cast<DWORD>(p[1]) << 16 | static_cast<DWORD>(p[2]) << 8 |
           p[3];
}

// Takes the reader by value, so the caller moves past the chunk by its length, not by where the
// events ended; bytes after an end event are ignored.
bool ReadTrack(cReader r, std::vector<cSmfEvent>& out)
{
    ULONGLONG nTick = 0;
    BYTE running = 0;
    while (r.m_nPos < r.m_nEnd)
    {
        DWORD dwDelta;
        if (!r.Vlq(dwDelta))
            return false;
        nTick += dwDelta;
        cSmfEvent e;
        e.m_nTick = nTick;
        BYTE b;
        if (!r.Byte(b))
            return false;
        if (b < 0x80)
        {
            if (!running)
                return false; // data where no status was ever given
            e.m_nStatus = running;
            // The byte was already the first data byte of a message that reuses the last status,
            // so it is put back to be read as such.
            --r.m_nPos;
        }
        else
            e.m_nStatus = b;
        // Meta events leave the running status as it was, unlike system exclusive ones, which
        // clear it.
        if (e.m_nStatus == 0xFF)
        {
            DWORD n;
            if (!r.Byte(e.m_nData1) || !r.Vlq(n) || !r.Bytes(e.m_vData, n))
                return false;
            const bool bEnd = e.m_nData1 == 0x2F;
            out.push_back(std::move(e));
            if (bEnd)
                return true;
            continue;
        }
        if (e.m_nStatus == 0xF0 || e.m_nStatus == 0xF7)
        {
            DWORD n;
            if (!r.Vlq(n))
                return false;
            // The length in the file does not count the F0, so it is put back in front of the
            // data. An F7 event keeps just the bytes that follow its length.
            if (e.m_nStatus == 0xF0)
                e.m_vData.push_back(0xF0);
            if (!r.Bytes(e.m_vData, n))
                return false;
            running = 0;
            out.push_back(std::move(e));
            continue;
        }
        if (e.m_nStatus >= 0xF0)
            return false; // other system messages have no place in a file
        running = e.m_nStatus;
        if (!r.Byte(e.m_nData1))
            return false;
        // Program change (C0) and channel pressure (D0) carry one data byte; the mask catches
        // both, as 0xC5 and 0xD5 both give 0xC0. m_nData2 then stays 0.
        if ((e.m_nStatus & 0xE0) != 0xC0 && !r.Byte(e.m_nData2))
            return false;
        out.push_back(std::move(e));
    }
    return true; // a track without its end event ends with its chunk
}

} // namespace

// Also keeps zero out of the divisor in SmfTicksToFrames. 0xE728, for example, is valid: the high
// byte is -25 and the low byte 40, so 1000 ticks a second.
bool IsValidSmfDivision(WORD wDivision)
{
    if (!(wDivision & 0x8000))
        return wDivision != 0;
    const int nFps = -static_cast<signed char>(wDivision >> 8);
    return (nFps == 24 || nFps == 25 || nFps == 29 || nFps == 30) && (wDivision & 0xFF) != 0;
}

double SmfTicksToFrames(ULONGLONG nTicks, WORD wDivision, DWORD dwTempo, int nRate)
{
    if (wDivision & 0x8000)
    {
        const int nFps = -static_cast<signed char>(wDivision >> 8);
        const double dFps = nFps == 29 ? 29.97 : nFps; // drop-frame, as the stream takes it
        return static_cast<double>(nTicks) * nRate / (dFps * (wDivision & 0xFF));
    }
    // With 96 ticks a quarter note and a tempo of 500000, 96 ticks at 44100 Hz last 22050 frames.
    return static_cast<double>(nTicks) * nRate * (dwTempo / 1e6) / wDivision;
}

// The events are cleared first and filled only at the end, so a false return leaves the song
// without events, though m_wDivision may already be set.
bool ParseSmf(const BYTE* pData, size_t nSize, cSmfSong& song)
{
    song.m_vEvents.clear();
    if (nSize < 14 || Be32(pData) != 0x4D546864 || Be32(pData + 4) < 6) // "MThd"
        return false;
    const size_t nHeader = 8 + static_cast<size_t>(Be32(pData + 4));
    if (nHeader > nSize)
        return false;
    const int nFormat = pData[8] << 8 | pData[9];
    const int nTracks = pData[10] << 8 | pData[11];
    song.m_wDivision = static_cast<WORD>(pData[12] << 8 | pData[13]);
    // Format 2 is refused: its tracks are separate sequences, not parts to be merged on one time
    // line.
    if (nFormat > 1 || nTracks == 0 || !IsValidSmfDivision(song.m_wDivision))
        return false;
    struct cTagged
    {
        int m_nTrack;
        size_t m_nIndex;
        cSmfEvent m_Event;
    };
    std::vector<cTagged> all;
    size_t nPos = nHeader;
    for (int t = 0; t < nTracks; ++t)
    {
        // Chunks other than tracks are skipped, as readers of the format do.
        for (;;)
        {
            // nPos never exceeds nSize, so comparing with what remains cannot wrap as adding an
            // untrusted length could.
            if (nSize - nPos < 8)
                return false;
            const DWORD dwLen = Be32(pData + nPos + 4);
            if (dwLen > nSize - nPos - 8)
                return false;
            if (Be32(pData + nPos) == 0x4D54726B) // "MTrk"
                break;
            nPos += 8 + dwLen;
        }
        const DWORD dwLen = Be32(pData + nPos + 4);
        std::vector<cSmfEvent> track;
        if (!ReadTrack(cReader{pData, nPos + 8, nPos + 8 + dwLen}, track))
            return false;
        for (size_t i = 0; i < track.size(); ++i)
            all.push_back({t, i, std::move(track[i])});
        nPos += 8 + dwLen;
    }
    // At equal ticks track 0 comes first, so a tempo change there precedes the notes of later
    // tracks. Stability keeps the order within a track, where a note off and a note on may share a
    // tick.
    std::stable_sort(all.begin(), all.end(),
                     [](const cTagged& a, const cTagged& b)
                     {
                         if (a.m_Event.m_nTick != b.m_Event.m_nTick)
                             return a.m_Event.m_nTick < b.m_Event.m_nTick;
                         return a.m_nTrack < b.m_nTrack;
                     });
    song.m_vEvents.reserve(all.size());
    for (cTagged& t : all)
        song.m_vEvents.push_back(std::move(t.m_Event));
    return true;
}

} // namespace plat
