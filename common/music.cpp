// Background music: the Ogg player module and the MIDI file player behind one song table.
#include "common/music.h"

#include "common/logs.h"
#include "common/path_helpers.h"
#include "common/sound_notice.h"

#include <cstring>
#include <new>

namespace
{

// Copies a path into a slot of nSize bytes; a path that does not fit leaves the slot empty, since a
// cut path names another file.
void CopyPath(char* pszSlot, size_t nSize, const char* pszPath)
{
    const size_t n = std::strlen(pszPath);
    // The terminating zero needs a byte too, so a 264-byte slot takes at most 263 characters.
    if (n >= nSize)
    {
        pszSlot[0] = '\0';
        return;
    }
    std::memcpy(pszSlot, pszPath, n + 1);
}

} // namespace

bool cVox::Init()
{
    // Starting from an empty state lets Init run again without leaking the earlier module handle,
    // and guarantees that m_pfnCreate is null until GetProcAddress succeeds.
    Release();
    // The module beside the program, by its full path.
    char szPath[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    // GetModuleFileNameA returns 0 on failure and the buffer size when it had to cut the path, so
    // both cases skip the load.
    if (n > 0 && n < MAX_PATH)
    {
        StripFileName(szPath);
        // The name adds 7 characters, so a folder part of up to 252 still fits: 252 + 7 = 259,
        // leaving one byte for the zero.
        if (std::strlen(szPath) + std::strlen("Vox.dll") < MAX_PATH)
        {
            std::strcat(szPath, "Vox.dll");
            m_hModule = LoadLibraryA(szPath);
        }
    }
    if (m_hModule)
        m_pfnCreate = reinterpret_cast<LPCREATEVOX>(
            reinterpret_cast<void (*)()>(GetProcAddress(m_hModule, "CreateVox")));
    // A single test covers both a module that did not load and one without the export. The module
    // is freed here, so m_hModule and m_pfnCreate are either both set or both null.
    if (!m_pfnCreate)
    {
        if (m_hModule)
            FreeLibrary(m_hModule);
        m_hModule = nullptr;
        SoundErrorBox("oggの初期化に失敗！");
        return false;
    }
    return true;
}

void cVox::ReleasePlayers()
{
    // Slots can be null when CreatePlayers gave up halfway.
    for (int i = 0; i < m_nPlayers; ++i)
        if (m_ppPlayers[i])
            m_ppPlayers[i]->Release();
    delete[] m_ppPlayers;
    m_ppPlayers = nullptr;
    m_nPlayers = 0;
    m_nPlaying = -1;
}

bool cVox::CreatePlayers(int nCount)
{
    ReleasePlayers();
    if (!m_pfnCreate || nCount < 0)
        return false;
    // The trailing () zeroes the slots, which ReleasePlayers relies on after a partial failure. A
    // count of 0 still allocates one slot, but m_nPlayers stays 0 and GetPlayer never hands it
    // out.
    m_ppPlayers = new (std::nothrow) IVoxPlayer*[nCount > 0 ? nCount : 1]();
    if (!m_ppPlayers)
    {
        SoundOutOfMemory();
        return false;
    }
    // Set before the loop so that players already made are released later even if a following one
    // fails.
    m_nPlayers = nCount;
    for (int i = 0; i < nCount; ++i)
    {
        m_ppPlayers[i] = m_pfnCreate();
        if (!m_ppPlayers[i])
        {
            SoundOutOfMemory();
            return false;
        }
    }
    return true;
}

bool cVox::Play(int nChannel, const char* pszPath, bool bLoop)
{
    if (!pszPath || !*pszPath)
        return false;
    // Only one Ogg channel plays at a time, whichever channel is asked for. From here on the
    // previous song is silent even if the load fails, whereas an empty path returned above without
    // touching it.
    Stop();
    IVoxPlayer* p = GetPlayer(nChannel);
    if (!p)
        return false;
    p->Close();
    if (!p->Load(pszPath))
    {
        m_nPlaying = -1;
        return false;
    }
    p->SetLoop(bLoop ? VOX_LOOP_FOREVER : 0);
    p->Play();
    m_nPlaying = nChannel;
    return true;
}

void cVox::Stop()
{
    // With nothing playing the index is -1, for which GetPlayer gives null.
    if (IVoxPlayer* p = GetPlayer(m_nPlaying))
        p->Stop();
    m_nPlaying = -1;
}

void cVox::Release()
{
    // The players go first because their code lives in the module that is freed next.
    ReleasePlayers();
    if (m_hModule)
        FreeLibrary(m_hModule);
    m_hModule = nullptr;
    m_pfnCreate = nullptr;
}

bool cMusic::Init(int nChannels, tOggPath* pOggPaths, tMidiPath* pMidiPaths, int nSongs)
{
    m_MidiList.Clear();
    if (!m_Vox.Init())
    {
        WriteErrorLog("m_Vox.Init失敗！");
        m_bReady = 0;
        return false;
    }
    // Must come before SetChannels, which does nothing while this is 0.
    m_bReady = 1;
    SetChannels(nChannels);
    m_pOggPaths = pOggPaths;
    m_pMidiPaths = pMidiPaths;
    m_vnKinds.assign(static_cast<size_t>(nSongs > 0 ? nSongs : 0), kUndetermined);
    m_nCurrentSong = -1;
    return true;
}

bool cMusic::SetChannels(int nCount)
{
    // Without the player module SetChannels, SetSong and Play report success and do nothing, so
    // callers carry on in silence.
    if (!m_bReady)
        return true;
    if (nCount < 0)
        nCount = 0;
    m_MidiList.SetChannels(nCount);
    m_Vox.CreatePlayers(nCount); // its failure is reported there and changes nothing here
    m_vnBackEnds.assign(static_cast<size_t>(nCount), 0);
    return true;
}

bool cMusic::SetSong(int nSong, const char* pszPath)
{
    if (!m_bReady)
        return true;
    if (nSong < 0 || nSong >= static_cast<int>(m_vnKinds.size()) || !pszPath)
        return false;
    char* pszOgg = m_pOggPaths[nSong];
    char* pszMidi = m_pMidiPaths[nSong];
    char szExt[MAX_PATH];
    if (!GetExtension(szExt, pszPath))
    {
        pszOgg[0] = pszMidi[0] = '\0';
        m_vnKinds[static_cast<size_t>(nSong)] = kUndetermined;
        return false;
    }
    if (std::strcmp(szExt, "mid") == 0 || std::strcmp(szExt, "MID") == 0)
    {
        // The extension is rewritten because cMidiList::Play accepts only lower-case "mid":
        // "a.MID" is stored as "a.mid". ChangeExtension may write up to MAX_PATH bytes, which the
        // 264-byte slot holds. The song's Ogg slot keeps its old text, which Play ignores for this
        // kind.
        if (!ChangeExtension(pszMidi, pszPath, "mid"))
            pszMidi[0] = '\0';
        m_vnKinds[static_cast<size_t>(nSong)] = kMidi;
        return true;
    }
    if (std::strcmp(szExt, "ogg") == 0 || std::strcmp(szExt, "OGG") == 0)
    {
        CopyPath(pszOgg, sizeof(tOggPath), pszPath);
        m_vnKinds[static_cast<size_t>(nSong)] = kOgg;
        return true;
    }
    CopyPath(pszOgg, sizeof(tOggPath), pszPath);
    CopyPath(pszMidi, sizeof(tMidiPath), pszPath);
    m_vnKinds[static_cast<size_t>(nSong)] = kUndetermined;
    return false;
}

bool cMusic::Play(int nChannel, int nSong, int nLoop, int nPauseOthers, int bForce)
{
    // The channel and nLoop are not compared, so changing them for the current song takes bForce.
    // Stop leaves m_nCurrentSong alone, so restarting the same song after it takes bForce as well.
    if (!m_bReady || (nSong == m_nCurrentSong && !bForce))
        return true;
    if (nSong < 0 || nSong >= static_cast<int>(m_vnKinds.size()) || nChannel < 0 ||
        nChannel >= static_cast<int>(m_vnBackEnds.size()))
        return false;
    m_nCurrentSong = nSong;
    int& nBackEnd = m_vnBackEnds[static_cast<size_t>(nChannel)];
    const char* pszOgg = m_pOggPaths[nSong];
    const char* pszMidi = m_pMidiPaths[nSong];
    switch (m_vnKinds[static_cast<size_t>(nSong)])
    {
        // Ogg is tried first and MIDI only if that fails. The other back end is silenced after the
        // new one has started; nPauseOthers counts only here, as a known Ogg song stops the MIDI
        // players with 0.
        case kUndetermined:
            if (m_Vox.Play(nChannel, pszOgg, nLoop != 0))
            {
                nBackEnd = kOgg;
                m_MidiList.StopAll(nPauseOthers);
                return true;
            }
            if (m_MidiList.Play(nChannel, pszMidi, nLoop))
            {
                nBackEnd = kMidi;
                m_Vox.Stop();
                return true;
            }
            break;
        case kOgg:
            if (m_Vox.Play(nChannel, pszOgg, nLoop != 0))
            {
                nBackEnd = kOgg;
                m_MidiList.StopAll(0);
                return true;
            }
            break;
        case kMidi:
            if (m_MidiList.Play(nChannel, pszMidi, nLoop))
            {
                nBackEnd = kMidi;
                m_Vox.Stop();
                return true;
            }
            break;
    }
    // Nothing could play: both back ends are silenced, and forgetting the current song lets the
    // next call try the same one again without bForce.
    nBackEnd = 0;
    m_nCurrentSong = -1;
    m_Vox.Stop();
    m_MidiList.StopAll(0);
    return false;
}

void cMusic::Stop()
{
    m_MidiList.StopAll(0);
    m_Vox.Stop();
}

void cMusic::Close()
{
    m_Vox.Release();
    m_MidiList.Clear();
    m_bReady = 0;
}
