/*
 * Loads PCM WAVE files into DirectSound buffers and plays them. LoadSoundTable pairs each entry
 * with the slot at the same index; CreateSoundBuffers then fills the first buffer through
 * LoadSound and ReadWaveFile and adds the rest with DuplicateSound. PlaySoundEffect later rotates
 * through those buffers. The functions share lpDirectSound, whose null value means there is no
 * sound, so InitDirectSound has to succeed before a table is loaded, and ReleaseDirectSound frees
 * the registered entries before the device.
 */
#include "game/draw/sound.h"

#include "common/logs.h"

#include <cstring>
#include <new>

IDirectSound* lpDirectSound = nullptr;
IDirectSoundBuffer* lpDSPrimary = nullptr;
HWND g_hSoundWnd = nullptr;
cVector<cSoundEntry>* g_lpSoundEntries = nullptr;
cVector<cSoundSlot>* g_lpSoundSlots = nullptr;

namespace
{

// The format fields every PCM file has (the 16 bytes before cbSize).
constexpr DWORD kPcmFormatBytes = 16;

// Closes the file and always returns false, so a caller can report, clean up and fail in one
// return statement. lpFormat must hold exactly one %s, which takes the file name.
bool RefuseWave(HMMIO hmmio, const char* lpFormat, const char* lpFileName)
{
    WriteReportAndLog(lpFormat, lpFileName);
    mmioClose(hmmio, 0);
    return false;
}

} // namespace

// Written by hand because std::atomic cannot be copied. Only the pointer to the buffer array is
// copied and no reference is added, so after copying a loaded entry both name the same buffers and
// just one of them may be released.
cSoundEntry& cSoundEntry::operator=(const cSoundEntry& other)
{
    std::memcpy(m_szName, other.m_szName, sizeof m_szName);
    m_lplpBuffers = other.m_lplpBuffers;
    m_nCount = other.m_nCount;
    m_nNext.store(other.m_nNext.load(std::memory_order_relaxed), std::memory_order_relaxed);
    std::memcpy(m_nReserved, other.m_nReserved, sizeof m_nReserved);
    return *this;
}

// Walks RIFF, then fmt, then data, and closes the file on every path. On failure m_lpData stays
// null, so the caller has nothing to free.
bool ReadWaveFile(const char* lpFileName, WAVEDATA* lpWave)
{
    std::memset(lpWave, 0, sizeof *lpWave);
    HMMIO hmmio = mmioOpenA(const_cast<char*>(lpFileName), nullptr, MMIO_READ | MMIO_ALLOCBUF);
    if (!hmmio)
        return false;

    MMCKINFO ckRiff{};
    ckRiff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(hmmio, &ckRiff, nullptr, MMIO_FINDRIFF) != 0)
        return RefuseWave(hmmio, "%s の読み込みに失敗しました…\n不正なファイルです。", lpFileName);

    MMCKINFO ck{};
    ck.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(hmmio, &ck, &ckRiff, MMIO_FINDCHUNK) != 0)
    {
        mmioClose(hmmio, 0);
        return false;
    }
    // A format block shorter than PCM's fields would leave the format half read; one of 19 bytes or
    // more is no PCM format this reader knows.
    if (ck.cksize < kPcmFormatBytes || ck.cksize > sizeof(WAVEFORMATEX) ||
        mmioRead(hmmio, reinterpret_cast<char*>(&lpWave->m_wfx), static_cast<LONG>(ck.cksize)) !=
            static_cast<LONG>(ck.cksize))
    {
        // A short read may have filled part of the format, so it is cleared before failing.
        std::memset(&lpWave->m_wfx, 0, sizeof lpWave->m_wfx);
        return RefuseWave(hmmio,
                          "%s の読み込みに失敗しました…\n対応していない形式か、不正なwavファイルです。\n"
                          "本ソフトではPCM形式のみ再生できます。",
                          lpFileName);
    }
    if (lpWave->m_wfx.wFormatTag != WAVE_FORMAT_PCM)
        return RefuseWave(hmmio,
                          "%s の読み込みに失敗しました…\nPCM形式以外の形式です。\n"
                          "本ソフトではPCM形式のみ再生できます。",
                          lpFileName);

    // Leaves the fmt chunk so that the next search starts at a chunk boundary. The search runs
    // forward from there: chunks between fmt and data are skipped, and a data chunk placed before
    // fmt is not found.
    if (mmioAscend(hmmio, &ck, 0) != 0)
    {
        mmioClose(hmmio, 0);
        return false;
    }
    ck = MMCKINFO{};
    ck.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(hmmio, &ck, &ckRiff, MMIO_FINDCHUNK) != 0)
    {
        mmioClose(hmmio, 0);
        return false;
    }
    // The reader finds only chunks that lie inside the file, so the size is bounded by the file; a
    // buffer cannot hold more than DSBSIZE_MAX anyway.
    if (ck.cksize > DSBSIZE_MAX)
    {
        mmioClose(hmmio, 0);
        return false;
    }
    // An empty data chunk still gets one byte, so success always comes with a non-null pointer,
    // while m_dwSize stays 0.
    BYTE* lpData = new (std::nothrow) BYTE[ck.cksize ? ck.cksize : 1];
    if (!lpData)
    {
        mmioClose(hmmio, 0);
        return false;
    }
    if (mmioRead(hmmio, reinterpret_cast<char*>(lpData), static_cast<LONG>(ck.cksize)) !=
        static_cast<LONG>(ck.cksize))
    {
        delete[] lpData;
        mmioClose(hmmio, 0);
        return false;
    }
    mmioClose(hmmio, 0);
    // Ownership passes to the caller only once all the samples have been read.
    lpWave->m_lpData = lpData;
    lpWave->m_dwSize = ck.cksize;
    return true;
}

// May be called again on the same structure, since the pointer is null after the first call. The
// format is left as it was.
void FreeWaveData(WAVEDATA* lpWave)
{
    delete[] lpWave->m_lpData;
    lpWave->m_lpData = nullptr;
    lpWave->m_dwSize = 0;
}

// Each failing step releases what was made before it and leaves lpDirectSound null, which the
// other functions take as running silent. A second call needs ReleaseDirectSound first, as the
// pointers are overwritten.
bool InitDirectSound(HWND hWnd, DWORD dwSamplesPerSec, WORD wBitsPerSample, WORD wChannels)
{
    if (FAILED(DirectSoundCreate(nullptr, &lpDirectSound, nullptr)))
    {
        lpDirectSound = nullptr;
        WriteErrorLog("DIRECTSOUNDCREATE_ERR!");
        return false;
    }
    // Priority level is what permits SetFormat on the primary buffer below.
    if (FAILED(lpDirectSound->SetCooperativeLevel(hWnd, DSSCL_PRIORITY)))
    {
        WriteErrorLog("SETCOOPERATIVELEVEL_ERR!");
        lpDirectSound->Release();
        lpDirectSound = nullptr;
        return false;
    }
    // A primary buffer is described without size or format; its format is set afterwards through
    // SetFormat.
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
    if (FAILED(lpDirectSound->CreateSoundBuffer(&desc, &lpDSPrimary, nullptr)))
    {
        WriteErrorLog("CREATESOUNDBUFFER_ERR!");
        lpDSPrimary = nullptr;
        lpDirectSound->Release();
        lpDirectSound = nullptr;
        return false;
    }
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = wChannels;
    wfx.nSamplesPerSec = dwSamplesPerSec;
    wfx.wBitsPerSample = wBitsPerSample;
    // For 16-bit stereo this gives 2 * (16 / 8) = 4 bytes a frame, and at 44100 frames a second
    // 176400 bytes a second.
    wfx.nBlockAlign = static_cast<WORD>(wChannels * (wBitsPerSample / 8));
    wfx.nAvgBytesPerSec = dwSamplesPerSec * wfx.nBlockAlign;
    wfx.cbSize = 18;
    lpDSPrimary->SetFormat(&wfx);
    g_hSoundWnd = hWnd;
    g_lpSoundEntries = nullptr;
    g_lpSoundSlots = nullptr;
    return true;
}

void ReleaseDirectSound()
{
    if (!lpDirectSound)
        return;
    // Must run while lpDirectSound is still set, because ReleaseSoundEntry does nothing without
    // it. The registered vector must therefore still exist at this point.
    if (g_lpSoundEntries)
        for (int i = 0; i < g_lpSoundEntries->Count(); ++i)
            ReleaseSoundEntry(&g_lpSoundEntries->At(i));
    if (lpDSPrimary)
        lpDSPrimary->Release();
    lpDSPrimary = nullptr;
    lpDirectSound->Release();
    lpDirectSound = nullptr;
    g_lpSoundEntries = nullptr;
    g_lpSoundSlots = nullptr;
}

// The addresses of both vectors are kept, so they must outlive the device or be replaced by
// another call. Returns 1 even when single sounds fail; those entries stay without buffers, and a
// later call tries them again.
int LoadSoundTable(cVector<cSoundEntry>& entries, cVector<cSoundSlot>& slots, int nVolume)
{
    if (!lpDirectSound)
        return 1;
    g_lpSoundEntries = &entries;
    g_lpSoundSlots = &slots;
    for (int i = 0; i < entries.Count(); ++i)
    {
        cSoundEntry& entry = entries.At(i);
        if (entry.m_lplpBuffers)
            continue;
        const cSoundSlot& slot = slots.At(i);
        CreateSoundBuffers(&entry, slot.m_szPath, slot.m_nBuffers, nVolume ? nVolume : slot.m_nVolume);
    }
    return 1;
}

bool CreateSoundBuffers(cSoundEntry* lpEntry, const char* lpFileName, int nCount, int nVolume)
{
    if (!lpDirectSound)
        return true;
    // Buffers an entry still holds would be lost by the clearing below.
    ReleaseSoundEntry(lpEntry);
    *lpEntry = cSoundEntry{};
    if (nCount < 1)
        nCount = 1;
    // The trailing parentheses set every element to null, so places not yet filled can be told
    // from real buffers.
    lpEntry->m_lplpBuffers = new (std::nothrow) IDirectSoundBuffer*[static_cast<size_t>(nCount)]();
    if (!lpEntry->m_lplpBuffers)
    {
        WriteErrorLogF("%sのメモリ確保失敗！", lpFileName);
        return false;
    }
    if (!LoadSound(&lpEntry->m_lplpBuffers[0], lpFileName))
    {
        delete[] lpEntry->m_lplpBuffers;
        lpEntry->m_lplpBuffers = nullptr;
        return false;
    }
    // The count follows the buffers made, so that a failure below leaves a playable entry.
    lpEntry->m_nCount = 1;
    // If 4 buffers are wanted and the one at index 2 fails, m_nCount stays 2 and playing
    // alternates between buffers 0 and 1.
    for (int i = 1; i < nCount; ++i)
    {
        if (!DuplicateSound(&lpEntry->m_lplpBuffers[i], lpEntry->m_lplpBuffers[0]))
        {
            WriteErrorLogF("%sのメモリ共用バッファの生成失敗！", lpFileName);
            return false;
        }
        lpEntry->m_nCount = i + 1;
    }
    // The entry was cleared above and the last byte is never written, so a path cut to 259
    // characters is still terminated.
    std::strncpy(lpEntry->m_szName, lpFileName, sizeof lpEntry->m_szName - 1);
    // Zero is full volume, which a new buffer already has, so nothing needs setting.
    if (nVolume != 0)
        for (int i = 0; i < nCount; ++i)
            SetSoundVolume(lpEntry, i, nVolume, 0);
    return true;
}

// Releases the duplicates from the last down, then the loaded buffer. The fields are reset, so a
// second call returns at once.
void ReleaseSoundEntry(cSoundEntry* lpEntry)
{
    if (!lpDirectSound || !lpEntry->m_lplpBuffers)
        return;
    for (int i = lpEntry->m_nCount - 1; i >= 1; --i)
        if (lpEntry->m_lplpBuffers[i])
            lpEntry->m_lplpBuffers[i]->Release();
    if (lpEntry->m_nCount >= 1 && lpEntry->m_lplpBuffers[0])
        lpEntry->m_lplpBuffers[0]->Release();
    delete[] lpEntry->m_lplpBuffers;
    lpEntry->m_lplpBuffers = nullptr;
    lpEntry->m_nCount = 0;
    lpEntry->m_nNext = 0;
}

bool LoadSound(IDirectSoundBuffer** lplpBuffer, const char* lpFileName)
{
    if (!lpDirectSound)
        return true;
    WAVEDATA wave;
    if (!ReadWaveFile(lpFileName, &wave))
    {
        WriteReportAndLog("%s の読み込みに失敗しました！", lpFileName);
        return false;
    }
    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                   DSBCAPS_GETCURRENTPOSITION2;
    desc.dwBufferBytes = wave.m_dwSize;
    desc.lpwfxFormat = &wave.m_wfx;
    if (FAILED(lpDirectSound->CreateSoundBuffer(&desc, lplpBuffer, nullptr)))
    {
        *lplpBuffer = nullptr;
        WriteErrorLogF("%s生成失敗！", lpFileName);
        FreeWaveData(&wave);
        return false;
    }
    void* lpAudio1 = nullptr;
    void* lpAudio2 = nullptr;
    DWORD dwBytes1 = 0, dwBytes2 = 0;
    // Locking the whole buffer from offset 0 yields a single block, so only the first pointer is
    // filled.
    if (SUCCEEDED(
            (*lplpBuffer)->Lock(0, 0, &lpAudio1, &dwBytes1, &lpAudio2, &dwBytes2, DSBLOCK_ENTIREBUFFER)))
    {
        // The smaller of the two sizes keeps the copy inside both the locked block and the samples
        // read.
        std::memcpy(lpAudio1, wave.m_lpData, dwBytes1 < wave.m_dwSize ? dwBytes1 : wave.m_dwSize);
        (*lplpBuffer)->Unlock(lpAudio1, dwBytes1, lpAudio2, dwBytes2);
    }
    FreeWaveData(&wave);
    return true;
}

void PlaySoundEffect(cSoundEntry* lpEntry, DWORD dwFlags)
{
    if (!lpDirectSound || !lpEntry->m_lplpBuffers || lpEntry->m_nCount < 1)
        return;
    const int32_t nCount = lpEntry->m_nCount;
    int32_t nNext = lpEntry->m_nNext.load(std::memory_order_relaxed);
    // With 3 buffers the plays take 0, 1, 2, 0; an index of 5 would start again at 0 instead of
    // reading past the array.
    if (nNext < 0 || nNext >= nCount)
        nNext = 0;
    lpEntry->m_nNext.store(nNext + 1 >= nCount ? 0 : nNext + 1, std::memory_order_relaxed);
    IDirectSoundBuffer* lpBuffer = lpEntry->m_lplpBuffers[nNext];
    if (!lpBuffer)
        return;
    // Play on a buffer that is already playing does not rewind it, hence the stop and the move to
    // position 0.
    lpBuffer->Stop();
    lpBuffer->SetCurrentPosition(0);
    lpBuffer->Play(0, 0, dwFlags);
}

LONG SetSoundVolume(cSoundEntry* lpEntry, int nIndex, LONG lVolume, int bRelative)
{
    if (!lpDirectSound || !lpEntry->m_lplpBuffers || nIndex < 0 || nIndex >= lpEntry->m_nCount ||
        !lpEntry->m_lplpBuffers[nIndex])
        return 0;
    IDirectSoundBuffer* lpBuffer = lpEntry->m_lplpBuffers[nIndex];
    // Only the value 1 means relative. At -9500, a change of -1000 gives -10500, which is clamped
    // to -10000.
    if (bRelative == 1)
    {
        LONG lCurrent = 0;
        lpBuffer->GetVolume(&lCurrent);
        lVolume += lCurrent;
    }
    if (lVolume < DSBVOLUME_MIN)
        lVolume = DSBVOLUME_MIN;
    if (lVolume > DSBVOLUME_MAX)
        lVolume = DSBVOLUME_MAX;
    lpBuffer->SetVolume(lVolume);
    return lVolume;
}

// A result of 0 means either full volume or that there is no such buffer.
LONG GetSoundVolume(cSoundEntry* lpEntry, int nIndex)
{
    if (!lpDirectSound || !lpEntry->m_lplpBuffers || nIndex < 0 || nIndex >= lpEntry->m_nCount ||
        !lpEntry->m_lplpBuffers[nIndex])
        return 0;
    LONG lVolume = 0;
    lpEntry->m_lplpBuffers[nIndex]->GetVolume(&lVolume);
    return lVolume;
}

// The duplicate shares the source's sample memory but has its own play position and volume, which
// is what lets one sound overlap itself.
bool DuplicateSound(IDirectSoundBuffer** lplpBuffer, IDirectSoundBuffer* lpSource)
{
    if (!lpDirectSound)
        return true;
    if (FAILED(lpDirectSound->DuplicateSoundBuffer(lpSource, lplpBuffer)))
    {
        *lplpBuffer = nullptr;
        return false;
    }
    return true;
}
