// The MIDI file player: one Standard MIDI File (format 0 or 1) merged into one format-0 image in
// memory and fed to a MIDI stream in two buffers, refilled from the player's own callback thread.
// cMidiList keeps one player per music channel.
#pragma once

#include "common/thread.h"

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

class cMidi
{
public:
    // Reads and normalises the file, then opens the stream with the first buffer queued and paused.
    // A file that cannot be read, or that is not a well-formed format 0 or 1 file, is reported and
    // leaves a player without a song, which ignores every call.
    explicit cMidi(const char* pszPath);
    cMidi(const cMidi&) = delete;
    cMidi& operator=(const cMidi&) = delete;
    // Ends and joins the callback thread first, then resets and closes the stream.
    ~cMidi();

    // Starts or resumes; at the song's end it starts again while nLoop is set.
    void Play(int nLoop);
    // 0: stop and rewind (the start is queued again for the next Play); 1: pause while playing.
    void Stop(int nPause);

    bool HasSong() const { return !m_vbSong.empty(); }
    // The normalised image: "MThd", 6, format 0, 1 track, the division, "MTrk", the events.
    const std::vector<BYTE>& SongImage() const { return m_vbSong; }
    enum eState
    {
        kStopped = 0,
        kPlaying = 1,
        kPaused = 2,
    };
    int GetState();

    static constexpr int kBufferSize = 24000;
    static constexpr int kFirstEvent = 22;
    // Files above this size are refused: no song comes near it, and the merge's memory grows with it.
    static constexpr DWORD kMaxFileSize = 2u << 20;

private:
    bool LoadFile();
    bool CheckHeader(const std::vector<BYTE>& vbFile);
    bool Normalise(const std::vector<BYTE>& vbFile);
    void Open();
    void FillBuffer();
    void OnPosition(const MIDIHDR* pHeader);
    void Report(const char* pszWhat, MMRESULT mr);
    static unsigned ThreadProc(void* pArg);

    std::vector<BYTE> m_vbSong;
    std::string m_strPath;
    int m_nCurrent = 0;
    HMIDISTRM m_hStream = nullptr;
    MIDIHDR m_Headers[2]{};
    std::vector<BYTE> m_vbBuffers[2];
    BYTE m_nBuffers = 2;
    int m_nBufferSize = kBufferSize;
    int m_nReadPos = kFirstEvent;
    int m_nState = kStopped;
    cThread m_Thread;
    int m_nLoop = 0;
    // The UI thread's calls and the callback thread's work on the same state.
    std::recursive_mutex m_Lock;
};

class cMidiList
{
public:
    cMidiList() = default;
    cMidiList(const cMidiList&) = delete;
    cMidiList& operator=(const cMidiList&) = delete;
    ~cMidiList() { Clear(); }

    // Stop (nPause) of every player.
    void StopAll(int nPause);
    // Pauses and deletes every player, then plays the file on the channel with a new player. The
    // extension must be exactly "mid". False when it is not, or the file gives no song (that player
    // stays in its slot, silent).
    bool Play(int nChannel, const char* pszPath, int nLoop);

    // One slot per channel (new ones empty) and the channels' values.
    void SetChannels(int nCount);
    // Deletes every player and empties both vectors.
    void Clear();
    cMidi* GetPlayer(int nChannel) const
    {
        return nChannel >= 0 && nChannel < static_cast<int>(m_vpPlayers.size()) ? m_vpPlayers[nChannel]
                                                                                : nullptr;
    }

private:
    void DeleteAll();

    std::vector<cMidi*> m_vpPlayers;
    std::vector<int> m_vnChannelValues;
};
