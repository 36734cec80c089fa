// Background music on one or more channels from a table of songs: each song plays through the Ogg
// player module ("Vox.dll", beside the program) or through the MIDI file player, chosen by its
// file's extension.
#pragma once

#include "common/midi.h"

#include <vox.h>
#include <windows.h>

#include <vector>

// The Ogg player module: one player per channel, made by its export "CreateVox".
class cVox
{
public:
    cVox() = default;
    cVox(const cVox&) = delete;
    cVox& operator=(const cVox&) = delete;
    ~cVox() { Release(); }

    // Loads "Vox.dll" from the program's own folder (never a search path: a module of that name
    // elsewhere is not ours) and finds "CreateVox". False, with the error box, when either fails.
    bool Init();
    // Replaces the players by nCount new ones. False (out of memory) when one cannot be made.
    bool CreatePlayers(int nCount);
    // Stops what plays, closes the channel's player and loads the file into it; plays it, looping
    // or once. False for a null or empty path or a file the player cannot load.
    bool Play(int nChannel, const char* pszPath, bool bLoop);
    void Stop();
    // Releases every player and frees the module; harmless when done already.
    void Release();

    int GetPlaying() const { return m_nPlaying; }
    int GetCount() const { return m_nPlayers; }
    IVoxPlayer* GetPlayer(int n) const { return n >= 0 && n < m_nPlayers ? m_ppPlayers[n] : nullptr; }

private:
    void ReleasePlayers();

    IVoxPlayer** m_ppPlayers = nullptr;
    int m_nPlayers = 0;
    int m_nPlaying = -1;
    HMODULE m_hModule = nullptr;
    LPCREATEVOX m_pfnCreate = nullptr;
};

class cMusic
{
public:
    typedef char tOggPath[MAX_PATH];
    typedef char tMidiPath[264];
    enum eKind
    {
        kUndetermined = 0,
        kOgg = 1,
        kMidi = 2,
    };

    cMusic() = default;
    cMusic(const cMusic&) = delete;
    cMusic& operator=(const cMusic&) = delete;
    ~cMusic() { Close(); }

    // The tables belong to the caller and stay alive while this is used; SetSong writes into them.
    // False, not ready and silent, when the Ogg player module cannot be had.
    bool Init(int nChannels, tOggPath* pOggPaths, tMidiPath* pMidiPaths, int nSongs);
    bool SetChannels(int nCount);
    // Records a song: "mid"/"MID" as MIDI (under the extension "mid"), "ogg"/"OGG" as Ogg; other
    // extensions (also in mixed case) go to both slots undetermined and give false, as does a path
    // without extension (both slots emptied).
    bool SetSong(int nSong, const char* pszPath);
    // Plays a song on a channel; nothing when it is the current song and bForce is 0.
    bool Play(int nChannel, int nSong, int nLoop, int nPauseOthers, int bForce);
    void Stop();
    void Close();

    bool IsReady() const { return m_bReady != 0; }
    int GetCurrentSong() const { return m_nCurrentSong; }
    int GetSongKind(int nSong) const
    {
        return nSong >= 0 && nSong < static_cast<int>(m_vnKinds.size()) ? m_vnKinds[nSong] : -1;
    }
    int GetBackEnd(int nChannel) const
    {
        return nChannel >= 0 && nChannel < static_cast<int>(m_vnBackEnds.size()) ? m_vnBackEnds[nChannel]
                                                                                 : -1;
    }
    cVox& Vox() { return m_Vox; }
    cMidiList& MidiList() { return m_MidiList; }

private:
    int m_bReady = 0;
    cVox m_Vox;
    tOggPath* m_pOggPaths = nullptr;
    cMidiList m_MidiList;
    tMidiPath* m_pMidiPaths = nullptr;
    int m_nCurrentSong = -1;
    std::vector<int> m_vnKinds;
    std::vector<int> m_vnBackEnds;
};
