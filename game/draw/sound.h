// The game's sound effects: one DirectSound device, and for every slot of the sound table a static
// buffer holding a whole PCM WAVE file plus duplicates over the same samples, so that a sound can
// overlap itself. Without a device every call returns at once and the game runs silent.
#pragma once

#include "common/checked_vector.h"

#include <dsound.h>
#include <mmsystem.h>
#include <windows.h>

#include <atomic>

// A WAVE file as read: its format block and its samples (owned until FreeWaveData).
struct WAVEDATA
{
    WAVEFORMATEX m_wfx;
    BYTE* m_lpData;
    DWORD m_dwSize;
};

// The buffers of one slot of the sound table.
struct cSoundEntry
{
    cSoundEntry() = default;
    // Entries are copied only while the table is built (a vector resized to the slot count).
    cSoundEntry(const cSoundEntry& other) { *this = other; }
    cSoundEntry& operator=(const cSoundEntry& other);

    char m_szName[260] = {};
    // Element 0 the loaded buffer, then its duplicates; null while not loaded.
    IDirectSoundBuffer** m_lplpBuffers = nullptr;
    int32_t m_nCount = 0;
    // The buffer the next play takes. The UI thread and the game thread (the menu cursor) both play
    // without a lock, so it is read and moved atomically and bounded before use.
    std::atomic<int32_t> m_nNext{0};
    int32_t m_nReserved[3] = {};
};

// The definition of one slot of the sound table, built by the start-up.
struct cSoundSlot
{
    char m_szPath[260];
    int32_t m_nBuffers; // simultaneous plays
    int32_t m_nVolume;  // hundredths of a decibel: 0 full, -10000 silent
};

// The device state.
extern IDirectSound* lpDirectSound;
extern IDirectSoundBuffer* lpDSPrimary;
extern HWND g_hSoundWnd;
// The vectors given last to LoadSoundTable (ReleaseDirectSound and the menu cursor use them).
extern cVector<cSoundEntry>* g_lpSoundEntries;
extern cVector<cSoundSlot>* g_lpSoundSlots;

// The format and the samples of a PCM WAVE file. Files that are not PCM, or whose chunks are short
// or do not fit the file, are refused (false) with a line in the report and the error log.
bool ReadWaveFile(const char* lpFileName, WAVEDATA* lpWave);
void FreeWaveData(WAVEDATA* lpWave);

bool InitDirectSound(HWND hWnd, DWORD dwSamplesPerSec, WORD wBitsPerSample, WORD wChannels);
void ReleaseDirectSound();
// Loads every entry that has no buffers yet from its slot; a nonzero volume replaces the slots' own.
int LoadSoundTable(cVector<cSoundEntry>& entries, cVector<cSoundSlot>& slots, int nVolume);
bool CreateSoundBuffers(cSoundEntry* lpEntry, const char* lpFileName, int nCount, int nVolume);
void ReleaseSoundEntry(cSoundEntry* lpEntry);
bool LoadSound(IDirectSoundBuffer** lplpBuffer, const char* lpFileName);
// Plays the entry's next buffer from its start (a playing one restarts) and moves on round-robin.
void PlaySoundEffect(cSoundEntry* lpEntry, DWORD dwFlags);
// Sets (or with bRelative adds to the current) volume, clamped to -10000 ... 0; the volume set, 0
// without that buffer.
LONG SetSoundVolume(cSoundEntry* lpEntry, int nIndex, LONG lVolume, int bRelative);
LONG GetSoundVolume(cSoundEntry* lpEntry, int nIndex);
bool DuplicateSound(IDirectSoundBuffer** lplpBuffer, IDirectSoundBuffer* lpSource);
