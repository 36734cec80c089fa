// The MIDI file player: reading and merging the file, and streaming the merged image.
#include "common/midi.h"

#include "common/logs.h"
#include "common/path_helpers.h"

#include <algorithm>
#include <cstring>

namespace
{

// Plays a standard MIDI file through the Windows stream API. LoadFile checks the file, and
// Normalise merges its tracks into a one-track image, m_vbSong. Open starts a message thread,
// opens the stream to post to it and queues the first buffer. FillBuffer turns the image into
// stream events from m_nReadPos on; position callbacks reach OnPosition on that thread, which
// refills or handles the song's end. Playback state is shared with the caller's thread under the
// recursive m_Lock. cMidiList owns the players, one slot per channel.
DWORD Be32(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) << 24 | static_cast<DWORD>(p[1]) << 16 | static_cast<DWORD>(p[2]) << 8 |
           p[3];
}

// Reads a variable-length quantity of at most four bytes below nEnd; false past nEnd or when longer.
bool ReadVlq(const BYTE* p, size_t& nPos, size_t nEnd, DWORD& dwValue)
{
    dwValue = 0;
    for (int i = 0; i < 4; ++i)
    {
        if (nPos >= nEnd)
            return false;
        const BYTE b = p[nPos++];
        // Seven bits per byte, highest group first: 0x81 0x48 gives 1 * 128 + 72 = 200.
        dwValue = (dwValue << 7) | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// Collects the groups lowest first and writes them out reversed: 200 becomes 0x48, 0x81 in tmp and
// 0x81 0x48 in the output. Bits above the 28th would be lost, so callers clamp to 0x0FFFFFFF.
void WriteVlq(std::vector<BYTE>& out, DWORD v)
{
    BYTE tmp[4];
    int n = 0;
    tmp[n++] = static_cast<BYTE>(v & 0x7F);
    while ((v >>= 7) && n < 4)
        tmp[n++] = static_cast<BYTE>(0x80 | (v & 0x7F));
    while (n > 0)
        out.push_back(tmp[--n]);
}

// One event of a track: its time, and its status followed by the file's bytes of its data.
struct cTrackEvent
{
    // Ticks since the start of the song, not since the previous event; 64 bits keep long sums of
    // deltas from wrapping.
    ULONGLONG nTime;
    int nTrack;
    BYTE status;
    DWORD dwData;  // offset of the data in the file
    DWORD dwCount; // bytes of data (for F0/F7 and FF including their lengths and type)
};

} // namespace

// A failed load or open is logged, not thrown; Play and Stop then do nothing, as they test for
// both a song and a stream.
cMidi::cMidi(const char* pszPath) : m_strPath(pszPath ? pszPath : "")
{
    if (LoadFile())
        Open();
}

cMidi::~cMidi()
{
    if (m_Thread.IsRunning())
    {
        // The thread works on this object: it must have ended before anything here is freed.
        // Quit waits a bounded time; a slow machine only makes it ask again.
        int nTries = 0;
        while (!m_Thread.Quit())
            if (++nTries == 1)
                WriteReportAndLog("Midi %s Thread 終了待ち", m_strPath.c_str());
    }
    if (m_hStream)
    {
        // The reset makes the driver hand back buffers it still has queued; unpreparing a queued
        // header fails, and the buffers must outlive the driver's use of them.
        Report("Reset", midiOutReset(reinterpret_cast<HMIDIOUT>(m_hStream)));
        for (MIDIHDR& h : m_Headers)
            if (h.dwFlags & MHDR_PREPARED)
                Report("Unprepare",
                       midiOutUnprepareHeader(reinterpret_cast<HMIDIOUT>(m_hStream), &h, sizeof h));
        Report("Close", midiStreamClose(m_hStream));
        m_hStream = nullptr;
    }
}

// Returns at once on success, so a multimedia call can be wrapped in it directly and only failures
// reach the log.
void cMidi::Report(const char* pszWhat, MMRESULT mr)
{
    if (mr == MMSYSERR_NOERROR)
        return;
    char szText[512];
    mciGetErrorStringA(mr, szText, sizeof szText);
    WriteReportAndLog("Midi %s %s %s", m_strPath.c_str(), pszWhat, szText);
}

int cMidi::GetState()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    return m_nState;
}

bool cMidi::LoadFile()
{
    HANDLE hFile = CreateFileA(m_strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        WriteReportAndLog("Midi %s Create ファイルが開けません", m_strPath.c_str());
        return false;
    }
    const DWORD dwSize = GetFileSize(hFile, nullptr);
    if (dwSize == INVALID_FILE_SIZE || dwSize > kMaxFileSize)
    {
        CloseHandle(hFile);
        WriteReportAndLog("Midi %s Create ファイルが大きすぎます", m_strPath.c_str());
        return false;
    }
    std::vector<BYTE> vbFile(dwSize);
    DWORD dwRead = 0;
    // An empty file skips the read, and CheckHeader then refuses it for having fewer than 4 bytes.
    const BOOL bRead = dwSize == 0 || ReadFile(hFile, vbFile.data(), dwSize, &dwRead, nullptr);
    CloseHandle(hFile);
    if (!bRead || dwRead != dwSize)
    {
        WriteReportAndLog("Midi %s Create ファイルが開けません", m_strPath.c_str());
        return false;
    }
    // The order matters: Normalise reads the track count and division without a size check,
    // relying on the 18 bytes CheckHeader has established.
    return CheckHeader(vbFile) && Normalise(vbFile);
}

bool cMidi::CheckHeader(const std::vector<BYTE>& vbFile)
{
    const char* pszPath = m_strPath.c_str();
    if (vbFile.size() < 4 || std::memcmp(vbFile.data(), "MThd", 4) != 0)
    {
        WriteReportAndLog("Midi %s Init 標準MIDIでない(4)", pszPath);
        return false;
    }
    if (vbFile.size() < 8 || Be32(&vbFile[4]) != 6)
    {
        WriteReportAndLog("Midi %s Init 標準MIDIでない(6)", pszPath);
        return false;
    }
    const int nFormat = vbFile.size() >= 10 ? vbFile[8] << 8 | vbFile[9] : -1;
    // Format 2 holds independent sequences, which can't be merged on one time line.
    if (nFormat == 2)
    {
        WriteReportAndLog("Midi %s Init 対応フォーマットが2でない", pszPath);
        return false;
    }
    if (nFormat < 0 || nFormat > 2)
    {
        WriteReportAndLog("Midi %s Init 対応フォーマットが0または1でない", pszPath);
        return false;
    }
    if (vbFile.size() < 18 || std::memcmp(&vbFile[14], "MTrk", 4) != 0)
    {
        WriteReportAndLog("Midi %s Init 標準MIDIでない(4)", pszPath);
        return false;
    }
    // The division goes to the stream unchanged: one the format does not define (no ticks, or an
    // SMPTE frame rate other than 24, 25, 29.97 and 30) gives no time to play the song by.
    const int nDivision = vbFile[12] << 8 | vbFile[13];
    // In an SMPTE division the high byte is the negated frame rate and the low byte the ticks per
    // frame: 0xE728 has 0xE7 = -25, so 25 frames of 40 ticks.
    const int nFps = -static_cast<signed char>(vbFile[12]);
    const bool bSmpte = (nDivision & 0x8000) != 0;
    if (bSmpte ? (nFps != 24 && nFps != 25 && nFps != 29 && nFps != 30) || vbFile[13] == 0 : nDivision == 0)
    {
        WriteReportAndLog("Midi %s Init 時間単位が正しくない", pszPath);
        return false;
    }
    return true;
}

// Works in three passes: parse each track into events with absolute times, sort them by time, then
// write them as a format 0 image with fresh delta times. Damage in any track rejects the whole
// song before m_vbSong is touched, so a refused file leaves it as it was.
bool cMidi::Normalise(const std::vector<BYTE>& vbFile)
{
    const char* pszPath = m_strPath.c_str();
    const BYTE* p = vbFile.data();
    const size_t nSize = vbFile.size();
    const int nTracks = p[10] << 8 | p[11];
    if (nTracks == 0)
    {
        WriteReportAndLog("Midi %s Init トラックがありません", pszPath);
        return false;
    }
    auto damaged = [pszPath]
    {
        WriteReportAndLog("Midi %s Init トラックが壊れています", pszPath);
        return false;
    };
    std::vector<cTrackEvent> events;
    ULONGLONG nLatest = 0;
    // The first track chunk follows the 8-byte chunk head and 6 bytes of header data.
    size_t nChunk = 14;
    for (int t = 0; t < nTracks; ++t)
    {
        // Every read stays inside the track's chunk, and the chunk inside the file.
        if (nSize - nChunk < 8)
            return damaged();
        const DWORD dwLen = Be32(p + nChunk + 4);
        // Written as a subtraction, so that a huge length can't wrap round and pass; the test
        // above guarantees the 8 bytes subtracted here.
        if (dwLen > nSize - nChunk - 8)
            return damaged();
        size_t nPos = nChunk + 8;
        const size_t nEnd = nPos + dwLen;
        ULONGLONG nTime = 0;
        // Zero means no status yet. Channel messages set it, and it starts afresh with each track.
        BYTE running = 0;
        bool bEnded = false;
        while (nPos < nEnd && !bEnded)
        {
            DWORD dwDelta;
            if (!ReadVlq(p, nPos, nEnd, dwDelta) || nPos >= nEnd)
                return damaged();
            nTime += dwDelta;
            BYTE status = p[nPos];
            if (status < 0x80)
            {
                if (!running)
                    return damaged(); // data with no status before it
                // nPos stays put, since the byte just read is already the first data byte.
                status = running;
            }
            else
                ++nPos;
            // For a meta event the data begins at its type, for F0/F7 at its length, so the merge
            // can copy the bytes unchanged after the status.
            const size_t nData = nPos;
            if (status == 0xFF)
            {
                DWORD dwCount;
                if (nPos >= nEnd)
                    return damaged();
                const BYTE type = p[nPos++];
                if (!ReadVlq(p, nPos, nEnd, dwCount) || dwCount > nEnd - nPos)
                    return damaged();
                nPos += dwCount;
                if (type == 0x2F)
                {
                    bEnded = true; // the tracks' own end events give way to one for the song
                    nLatest = std::max(nLatest, nTime);
                    continue;
                }
            }
            else if (status == 0xF0 || status == 0xF7)
            {
                DWORD dwCount;
                if (!ReadVlq(p, nPos, nEnd, dwCount) || dwCount > nEnd - nPos)
                    return damaged();
                // A message that can never fit into one stream buffer could never be played.
                if (12 + ((dwCount + 1 + 3) & ~3u) > static_cast<DWORD>(kBufferSize))
                {
                    WriteReportAndLog("Midi %s Init イベントが大きすぎます", pszPath);
                    return false;
                }
                nPos += dwCount;
            }
            else if (status > 0xF0)
            {
                // System common and real-time messages have no place in a file, and no length the
                // merge could copy them by.
                return damaged();
            }
            else
            {
                // Statuses 0xC0 to 0xDF (program change, channel pressure) carry one data byte,
                // the other channel messages two: 0xD3 & 0xE0 is 0xC0, while 0x93 & 0xE0 is 0x80.
                const size_t nBytes = (status & 0xE0) == 0xC0 ? 1 : 2;
                if (nBytes > nEnd - nPos)
                    return damaged();
                for (size_t i = 0; i < nBytes; ++i)
                    if (p[nPos + i] >= 0x80)
                        return damaged();
                nPos += nBytes;
                running = status;
            }
            events.push_back({nTime, t, status, static_cast<DWORD>(nData), static_cast<DWORD>(nPos - nData)});
        }
        // Also covers a track that runs out without an end event; its last event then counts as
        // its end.
        nLatest = std::max(nLatest, nTime);
        nChunk = nEnd;
    }
    // Equal times keep the order of the tracks, and each track its own order.
    std::stable_sort(events.begin(), events.end(),
                     [](const cTrackEvent& a, const cTrackEvent& b) { return a.nTime < b.nTime; });

    std::vector<BYTE>& out = m_vbSong;
    out.clear();
    const BYTE header[22] = {'M', 'T',   'h',   'd', 0,   0,   0,   6, 0, 0, 0,
                             1,   p[12], p[13], 'M', 'T', 'r', 'k', 0, 0, 0, 0};
    out.assign(header, header + sizeof header);
    ULONGLONG nPrev = 0;
    for (const cTrackEvent& e : events)
    {
        // Turns absolute times back into deltas: events at 0, 96, 96 and 200 are written with 0,
        // 96, 0 and 104. The status is written out for every event, so FillBuffer need not handle
        // running status.
        WriteVlq(out, static_cast<DWORD>(std::min<ULONGLONG>(e.nTime - nPrev, 0x0FFFFFFF)));
        nPrev = e.nTime;
        out.push_back(e.status);
        out.insert(out.end(), p + e.dwData, p + e.dwData + e.dwCount);
    }
    // The single end event sits at the latest end of all tracks, which keeps any silence after the
    // last note.
    WriteVlq(out, static_cast<DWORD>(std::min<ULONGLONG>(nLatest - nPrev, 0x0FFFFFFF)));
    out.insert(out.end(), {0xFF, 0x2F, 0x00});
    const DWORD dwTrack = static_cast<DWORD>(out.size() - kFirstEvent);
    // The track length is known only now; it goes, high byte first, into the four zero bytes the
    // header left for it.
    out[18] = static_cast<BYTE>(dwTrack >> 24);
    out[19] = static_cast<BYTE>(dwTrack >> 16);
    out[20] = static_cast<BYTE>(dwTrack >> 8);
    out[21] = static_cast<BYTE>(dwTrack);
    return true;
}

// Runs OnPosition for each position callback until WM_QUIT or an error ends the loop. Other
// messages, such as the WM_APP that Open posts as a probe, are dropped.
unsigned cMidi::ThreadProc(void* pArg)
{
    cMidi* self = static_cast<cMidi*>(pArg);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the queue the stream posts to
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        if (msg.message == MM_MOM_POSITIONCB)
            self->OnPosition(reinterpret_cast<const MIDIHDR*>(msg.lParam));
    return 0;
}

void cMidi::Open()
{
    for (int i = 0; i < m_nBuffers; ++i)
    {
        m_vbBuffers[i].assign(static_cast<size_t>(m_nBufferSize), 0);
        m_Headers[i] = MIDIHDR{};
        m_Headers[i].lpData = reinterpret_cast<LPSTR>(m_vbBuffers[i].data());
        m_Headers[i].dwBufferLength = static_cast<DWORD>(m_nBufferSize);
        m_Headers[i].dwUser = static_cast<DWORD_PTR>(i);
    }
    m_nCurrent = 0;
    // The thread comes before the stream because midiStreamOpen needs its id as the target of the
    // callbacks.
    if (!m_Thread.Start(&cMidi::ThreadProc, this))
    {
        WriteReportAndLog("Midi %s Thread スレッドを作れません", m_strPath.c_str());
        return;
    }
    // The thread has its queue once a post to it succeeds.
    for (int nTries = 0; nTries < 10000 && !PostThreadMessageA(m_Thread.GetThreadId(), WM_APP, 0, 0);
         ++nTries)
        Sleep(1);
    UINT uDevice = MIDI_MAPPER;
    MMRESULT mr = midiStreamOpen(&m_hStream, &uDevice, 1, m_Thread.GetThreadId(), 0, CALLBACK_THREAD);
    if (mr != MMSYSERR_NOERROR)
    {
        m_hStream = nullptr;
        Report("Open", mr);
        return;
    }
    // The time division can be set only while the stream is stopped, as it is right after opening;
    // it must be in place before anything plays.
    MIDIPROPTIMEDIV div{sizeof div, static_cast<DWORD>(m_vbSong[12] << 8 | m_vbSong[13])};
    Report("Property",
           midiStreamProperty(m_hStream, reinterpret_cast<LPBYTE>(&div), MIDIPROP_SET | MIDIPROP_TIMEDIV));
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_nReadPos = kFirstEvent;
    m_nState = kStopped;
    // Queued buffers stay silent until midiStreamRestart, so the song's opening is ready before
    // Play is called.
    FillBuffer();
}

// Converts events from m_nReadPos until the buffer is full or the song ends, queues the buffer and
// switches to the next one. It does nothing when the image is used up or the next buffer is still
// queued, since the driver may be reading that one.
void cMidi::FillBuffer()
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    const size_t nImage = m_vbSong.size();
    MIDIHDR& h = m_Headers[m_nCurrent];
    if (!m_hStream || static_cast<size_t>(m_nReadPos) >= nImage || (h.dwFlags & MHDR_INQUEUE))
        return;
    BYTE* pBuf = m_vbBuffers[m_nCurrent].data();
    std::memset(pBuf, 0, static_cast<size_t>(m_nBufferSize));
    const BYTE* p = m_vbSong.data();
    size_t nPos = static_cast<size_t>(m_nReadPos);
    size_t nOut = 0;
    size_t nLastWritten = SIZE_MAX;
    DWORD dwCarry = 0;         // delta times of the meta events left out
    size_t nCarryStart = nPos; // where the events left out began
    bool bRoom = false;
    // Writes one 12-byte stream event: delta time, a stream id that must be zero, and the event
    // word. The bytes of a long message follow it.
    auto put = [&](DWORD dwDelta, DWORD dwEvent)
    {
        std::memcpy(pBuf + nOut, &dwDelta, 4);
        std::memset(pBuf + nOut + 4, 0, 4);
        std::memcpy(pBuf + nOut + 8, &dwEvent, 4);
        nLastWritten = nOut;
        nOut += 12;
    };
    while (nPos < nImage)
    {
        size_t q = nPos;
        DWORD dwDelta = 0;
        if (!ReadVlq(p, q, nImage, dwDelta) || q >= nImage)
            break;
        const BYTE status = p[q++];
        DWORD dwEvent = 0;
        bool bSkip = false, bEnd = false;
        const BYTE* pLong = nullptr;
        DWORD dwLong = 0;
        if (status == 0xF0 || status == 0xF7)
        {
            DWORD dwCount = 0;
            ReadVlq(p, q, nImage, dwCount);
            pLong = p + q;
            dwLong = dwCount;
            q += dwCount;
            // The low 24 bits give the message length, plus one for the status byte, which the
            // file's count leaves out.
            dwEvent = static_cast<DWORD>(MEVT_LONGMSG) << 24 | (dwCount + 1);
        }
        else if (status == 0xFF)
        {
            const BYTE type = p[q++];
            DWORD dwCount = 0;
            ReadVlq(p, q, nImage, dwCount);
            if (type == 0x2F)
            {
                // A short message with bytes FF 2F 00 and the callback flag; OnPosition knows the
                // song's end by these low 24 bits.
                dwEvent = MEVT_F_CALLBACK | 0x002FFF;
                bEnd = true;
            }
            else if (type == 0x51 && dwCount == 3)
                dwEvent = static_cast<DWORD>(MEVT_TEMPO) << 24 | p[q] << 16 | p[q + 1] << 8 | p[q + 2];
            else
                bSkip = true;
            q += dwCount;
        }
        else if ((status & 0xE0) == 0xC0)
        {
            dwEvent = status | p[q] << 8;
            q += 1;
        }
        else
        {
            // The status goes in the lowest byte and the data above it: 90 3C 64 becomes
            // 0x00643C90.
            dwEvent = status | p[q] << 8 | p[q + 1] << 16;
            q += 2;
        }
        if (bSkip)
        {
            if (dwCarry == 0)
                nCarryStart = nPos;
            // Dropping the event must not drop its time: skipped deltas of 10 and 20 before a note
            // with delta 5 give the note 35.
            dwCarry += dwDelta;
            nPos = q;
            continue;
        }
        // Long data is padded to a multiple of 4: with dwLong 5, the status and data make 6 bytes,
        // padded to 8, so 20 are needed in all.
        const size_t nNeed = 12 + (pLong ? ((dwLong + 1 + 3) & ~3u) : 0);
        if (nOut + nNeed > static_cast<size_t>(m_nBufferSize))
        {
            bRoom = true;
            // dwCarry is local to this call, so going on from the present event would lose the
            // skipped time and play the rest early.
            if (dwCarry)
                nPos = nCarryStart; // the left-out events are read again with the next buffer
            break;
        }
        put(dwDelta + dwCarry, dwEvent);
        dwCarry = 0;
        if (pLong)
        {
            pBuf[nOut] = status;
            std::memcpy(pBuf + nOut + 1, pLong, dwLong);
            nOut += (dwLong + 1 + 3) & ~3u;
        }
        nPos = q;
        if (bEnd)
            break;
    }
    // The callback on the last event is what prompts OnPosition to fill another buffer. The song's
    // final buffer doesn't need it, because its end event already carries the flag.
    if (bRoom && nLastWritten != SIZE_MAX)
    {
        DWORD dwEvent;
        std::memcpy(&dwEvent, pBuf + nLastWritten + 8, 4);
        dwEvent |= MEVT_F_CALLBACK;
        std::memcpy(pBuf + nLastWritten + 8, &dwEvent, 4);
    }
    // Once the end event is written this equals the image size, and further calls return early
    // until Stop rewinds.
    m_nReadPos = static_cast<int>(nPos);
    h.dwBytesRecorded = static_cast<DWORD>(nOut);
    // midiOutPrepareHeader requires the flags to be zero on entry.
    h.dwFlags = 0;
    h.dwOffset = 0;
    h.lpNext = nullptr;
    h.reserved = 0;
    Report("Prepare", midiOutPrepareHeader(reinterpret_cast<HMIDIOUT>(m_hStream), &h, sizeof h));
    Report("Out", midiStreamOut(m_hStream, &h, sizeof h));
    m_nCurrent = (m_nCurrent + 1) % m_nBuffers;
}

void cMidi::OnPosition(const MIDIHDR* pHeader)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    // Checked before the header is read, so a pointer that isn't one of this player's own headers
    // is ignored.
    if (pHeader != &m_Headers[0] && pHeader != &m_Headers[1])
        return;
    DWORD dwEvent = 0;
    // dwOffset locates the event that raised the callback, and its event word lies 8 bytes in. If
    // no whole event fits there, dwEvent stays 0 and is not taken for the end.
    if (pHeader->dwOffset + 12 <= pHeader->dwBytesRecorded)
        std::memcpy(&dwEvent, pHeader->lpData + pHeader->dwOffset + 8, 4);
    if ((dwEvent & 0x00FFFFFF) == 0x002FFF)
    {
        // A notice that was on its way while the UI thread stopped, paused or replayed the song is
        // stale: its buffer is queued again, or the player no longer plays. Acting on it would undo
        // what the UI thread asked for.
        if (m_nState != kPlaying || (pHeader->dwFlags & MHDR_INQUEUE))
            return;
        // Stop rewinds and queues the opening again, then Play restarts the stream. Both take
        // m_Lock again while it is held here, which is why it has to be recursive.
        Stop(0);
        if (m_nLoop)
            Play(1);
    }
    else if (static_cast<size_t>(m_nReadPos) < m_vbSong.size())
        FillBuffer();
}

void cMidi::Play(int nLoop)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_vbSong.empty() || !m_hStream)
        return;
    // Set before the test for playing, so a call during playback still changes whether the song
    // repeats.
    m_nLoop = nLoop;
    if (m_nState == kPlaying)
        return;
    Report("Restart", midiStreamRestart(m_hStream));
    const bool bFromPause = m_nState == kPaused;
    m_nState = kPlaying;
    // From a stop this queues a second buffer behind the one Open or Stop prepared, so that one
    // can play while the other is refilled. After a pause the queued buffers are still there.
    if (!bFromPause && static_cast<size_t>(m_nReadPos) < m_vbSong.size())
        FillBuffer();
}

void cMidi::Stop(int nPause)
{
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    if (m_vbSong.empty() || !m_hStream)
        return;
    if (nPause == 0)
    {
        // Stopping makes the driver return its queued buffers, which frees them for the FillBuffer
        // below; a pause leaves them queued with the position kept.
        Report("Stop", midiStreamStop(m_hStream));
        m_nState = kStopped;
        m_nReadPos = kFirstEvent;
        FillBuffer();
    }
    else if (m_nState == kPlaying)
    {
        Report("Pause", midiStreamPause(m_hStream));
        m_nState = kPaused;
    }
}

void cMidiList::StopAll(int nPause)
{
    for (cMidi* p : m_vpPlayers)
        if (p)
            p->Stop(nPause);
}

// The slots stay in place, set to null so that StopAll and later deletions skip them. Each delete
// waits for that player's thread to end.
void cMidiList::DeleteAll()
{
    for (cMidi*& p : m_vpPlayers)
    {
        delete p;
        p = nullptr;
    }
}

bool cMidiList::Play(int nChannel, const char* pszPath, int nLoop)
{
    // Silences and frees every channel, so one song plays at a time; this happens even when the
    // new request is then refused.
    StopAll(1);
    DeleteAll();
    char szExt[MAX_PATH];
    if (!pszPath || !GetExtension(szExt, pszPath) || std::strcmp(szExt, "mid") != 0)
        return false;
    if (nChannel < 0 || nChannel >= static_cast<int>(m_vpPlayers.size()))
        return false;
    cMidi* p = new cMidi(pszPath);
    m_vpPlayers[static_cast<size_t>(nChannel)] = p;
    // A player whose file failed to load stays in its slot until the next Play, DeleteAll or a
    // shrinking SetChannels frees it.
    if (!p->HasSong())
        return false;
    p->Play(nLoop);
    return true;
}

void cMidiList::SetChannels(int nCount)
{
    const size_t n = static_cast<size_t>(std::max(nCount, 0));
    // Players beyond the new count are freed before resize drops their pointers: going from 4 to 2
    // deletes slots 2 and 3. Slots 0 and 1 keep their players, but every channel value returns to
    // 0.
    for (size_t i = n; i < m_vpPlayers.size(); ++i)
        delete m_vpPlayers[i];
    m_vpPlayers.resize(n, nullptr);
    m_vnChannelValues.assign(n, 0);
}

void cMidiList::Clear()
{
    // The list holds raw pointers, so the players must be deleted before the vector is emptied.
    DeleteAll();
    m_vpPlayers.clear();
    m_vnChannelValues.clear();
}
